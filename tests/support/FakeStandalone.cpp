#include "support/FakeStandalone.h"

#include "support/FakeCatalogue.h"
#include "support/FakeOperatorJournal.h"
#include "support/FakeOrderStationCodes.h"
#include "support/FakeOrderStationCreate.h"
#include "support/FakeWarehouse.h"

namespace testsupport {

FakeStandalone::FakeStandalone(const Options& options) : m_op(options.port)
{
    if (!m_op.http().isListening())
        return;
    // Requests without a route are answered 404; nothing fails here.
    m_op.http().allowUnmatched();
    m_op.setRequireInn(options.requireInn);
    // The order station and the national catalogue on the same port: point [Hosts] SUZ
    // and NationalCatalog there too. The order station accepts the client tokens of its
    // sign-in only and answers the order list with a sample of two groups and the
    // orders it took.
    m_orders = std::make_unique<FakeOrderStation>(m_op.http());
    addOrderCreateRoutes(*m_orders, m_op.http(), std::make_shared<OrderCreation>());
    // The journal lists the sample documents of every type the document viewer shows
    // and answers each by its number, and the documents sent to the fake by their ids.
    m_journal = std::make_shared<JournalData>();
    m_journal->documents = sampleDocuments();
    addJournalRoutes(m_op, m_journal);
    addOrderCodeRoutes(*m_orders, m_op.http(), std::make_shared<OrderCodesData>());
    // The national catalogue's sample cards (the dress with its permit certificate, a
    // refusal letter, a set and another producer's jacket), and the operator's product
    // information and permit-register routes over them. Its GTIN generation hands out
    // new GTINs every time, and the cards of the feeds it takes join the own cards and
    // the list, so that a card sent by hand reads back.
    m_orders->catalogue().addSamples();
    m_orders->catalogue().generateFresh();
    m_orders->catalogue().keepFeeds();
    // The set holds two dresses and the product of the letter: its codes downloaded
    // from the order station are set codes to the code information, not formed yet.
    const QString setGtin = QStringLiteral("04602222222226");
    if (auto card = m_orders->catalogue().store().find(setGtin)) {
        card->card["set_gtins"] = nlohmann::ordered_json::array(
            {{{"gtin", "04601234567890"}, {"quantity", 2}}, {{"gtin", "04601111111118"}, {"quantity", 1}}});
        m_orders->catalogue().store().add(card->card);
    }
    m_op.setSetGtins({setGtin});
    m_products = std::make_shared<ProductData>();
    m_products->store = m_orders->catalogue().sharedStore();
    m_products->permits.insert(QStringLiteral("ЕАЭС RU С-RU.АБ12.В.00123/24"),
                               CardStore::fixture(QStringLiteral("permit")));
    // The participant's card lists: 1,500 published clothing cards.
    m_products->products = clothingProducts(1500);
    addProductRoutes(m_op, m_products);
    // The virtual warehouse holds balances of three groups, whose product information
    // product/info answers.
    m_warehouse = std::make_shared<WarehouseData>();
    addWarehouseSamples(*m_warehouse, *m_products);
    addWarehouseRoutes(m_op, m_warehouse);
    // The places of activity take the operator's tokens: every group has the sample
    // place, and the places added join it. The suggestion service (point [Hosts] DaData
    // here) takes the token given, set as [Hosts] DaDataToken; its sample address has
    // the FIAS id a new place is registered with.
    FakeOperator* op = &m_op;
    m_places = std::make_unique<FakePlaces>(
        m_op.http(), [op](const QString& token) { return op->issuedTokens().contains(token); });
    m_places->addSamples();
    m_suggestions = std::make_unique<FakeSuggestions>(m_op.http(), options.suggestToken);
    m_suggestions->addSamples();
    // The EDO lite ids of the sample parties (the outgoing UPD window asks for them).
    m_op.setEdoId(QStringLiteral("7707083893"), QStringLiteral("2LT-7707083893-0001"));
    m_op.setEdoId(QStringLiteral("500100732259"), QStringLiteral("2LT-500100732259-0001"));
    // EDO lite holds one outgoing UPD (FakeEdo::sampleOutgoingId(), listed in the
    // outgoing journal with the UPDs uploaded) and two incoming ones in its journal; its
    // own API answers on this port too (point [Hosts] EDO here).
    m_edo = std::make_unique<FakeEdo>(m_op);
    m_edo->addSamples();
    FakeEdo::Entry sample;
    sample.id = FakeEdo::sampleOutgoingId();
    sample.number = QStringLiteral("УПД-17");
    sample.totalPrice = 27200;
    sample.totalVat = 2200;
    sample.partyName = QStringLiteral("ООО \"ИНТЕРНЕТ РЕШЕНИЯ\"");
    sample.partyInn = QStringLiteral("7704217370");
    sample.type = 524;
    sample.status = 4;
    sample.date = 1772668800;    // 2026-03-05 00:00 UTC
    sample.created = 1772780825; // 2026-03-06 09:07:05 UTC
    m_edo->addOutgoingEntry(sample);
    // The marketplaces' seller APIs under roots of their own on this port, taking the
    // sample credentials (FakeOzon::sampleClientId/sampleApiKey, FakeWildberries::sampleToken).
    m_ozon = std::make_unique<FakeOzon>(m_op.http());
    m_wb = std::make_unique<FakeWildberries>(m_op.http());
}

FakeStandalone::~FakeStandalone() = default;

} // namespace testsupport
