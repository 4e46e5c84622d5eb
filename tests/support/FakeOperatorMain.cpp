// The operator's fake services as a program of their own:
//   textorian_fake_operator --port 8080
// serves on 127.0.0.1 until it is killed. Point [Hosts] TrueApi of the settings file
// at http://127.0.0.1:8080 and set the exchange up with any certificate of the
// home's Certificates folder: the fake accepts every attached signature that
// verifies over the text it issued.
#include "support/FakeCatalogue.h"
#include "support/FakeEdo.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorJournal.h"
#include "support/FakeOrderStation.h"
#include "support/FakeOrderStationCodes.h"
#include "support/FakeOrderStationCreate.h"
#include "support/FakePlaces.h"
#include "support/FakeSuggestions.h"
#include "support/FakeWarehouse.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake operator services on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption inn(QStringLiteral("require-inn"),
                                 QStringLiteral("simpleSignIn asks for an INN (power of attorney)."));
    QCommandLineOption suggestToken(
        QStringLiteral("suggest-token"), QStringLiteral("The token the suggestion service takes."),
        QStringLiteral("token"), QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    parser.addOptions({port, inn, suggestToken});
    parser.process(app);

    testsupport::FakeOperator fake(parser.value(port).toInt());
    if (!fake.http().isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    // Requests without a route are answered 404; nothing fails here.
    fake.http().allowUnmatched();
    fake.setRequireInn(parser.isSet(inn));
    // The order station and the national catalogue on the same port: point [Hosts] SUZ
    // and NationalCatalog there too. The order station accepts the client tokens of its
    // sign-in only and answers the order list with a sample of two groups and the
    // orders it took.
    testsupport::FakeOrderStation orders(fake.http());
    testsupport::addOrderCreateRoutes(orders, fake.http(), std::make_shared<testsupport::OrderCreation>());
    // The journal lists the sample documents of every type the document viewer shows
    // and answers each by its number.
    auto journal = std::make_shared<testsupport::JournalData>();
    journal->documents = testsupport::sampleDocuments();
    testsupport::addJournalRoutes(fake, journal);
    testsupport::addOrderCodeRoutes(orders, fake.http(), std::make_shared<testsupport::OrderCodesData>());
    // The national catalogue's sample cards (the dress with its permit certificate, a
    // refusal letter, a set and another producer's jacket), and the operator's product
    // information and permit-register routes over them.
    orders.catalogue().addSamples();
    // The set holds two dresses and the product of the letter: its codes downloaded
    // from the order station are set codes to the code information, not formed yet.
    const QString setGtin = QStringLiteral("04602222222226");
    if (auto card = orders.catalogue().store().find(setGtin)) {
        card->card["set_gtins"] = nlohmann::ordered_json::array(
            {{{"gtin", "04601234567890"}, {"quantity", 2}}, {{"gtin", "04601111111118"}, {"quantity", 1}}});
        orders.catalogue().store().add(card->card);
    }
    fake.setSetGtins({setGtin});
    auto products = std::make_shared<testsupport::ProductData>();
    products->store = orders.catalogue().sharedStore();
    products->permits.insert(QStringLiteral("ЕАЭС RU С-RU.АБ12.В.00123/24"),
                             testsupport::CardStore::fixture(QStringLiteral("permit")));
    // The participant's card lists: 1,500 published clothing cards.
    products->products = testsupport::clothingProducts(1500);
    testsupport::addProductRoutes(fake, products);
    // The virtual warehouse holds balances of three groups, whose product information
    // product/info answers.
    auto warehouse = std::make_shared<testsupport::WarehouseData>();
    testsupport::addWarehouseSamples(*warehouse, *products);
    testsupport::addWarehouseRoutes(fake, warehouse);
    // The places of activity take the operator's tokens; the suggestion service (point
    // [Hosts] DaData here) takes the token given, set as [Hosts] DaDataToken.
    testsupport::FakePlaces places(
        fake.http(), [&fake](const QString& token) { return fake.issuedTokens().contains(token); });
    testsupport::FakeSuggestions suggestions(fake.http(), parser.value(suggestToken));
    suggestions.addSamples();
    // The EDO lite ids of the sample parties (the outgoing UPD window asks for them).
    fake.setEdoId(QStringLiteral("7707083893"), QStringLiteral("2LT-7707083893-0001"));
    fake.setEdoId(QStringLiteral("500100732259"), QStringLiteral("2LT-500100732259-0001"));
    // EDO lite holds one outgoing UPD (FakeEdo::sampleOutgoingId()) and two incoming ones
    // in its journal; its own API answers on this port too (point [Hosts] EDO here).
    testsupport::FakeEdo edo(fake);
    edo.addSamples();
    std::printf("%s\n", qPrintable(fake.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
