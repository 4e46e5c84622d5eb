#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardList.h"
#include "documents/PlacesOfActivity.h"
#include "edo/EdoLite.h"
#include "edo/UpdSend.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorToken.h"
#include "support/FakeOperatorJournal.h"
#include "support/FakeStandalone.h"
#include "support/FakeSuggestions.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QFile>
#include <QSet>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The roads the README offers against the standalone fake's services, each walked with
// the program's own requests and readers, after a sign-in as the user makes it.
class TestStandaloneRoads : public QObject, testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeStandalone> fake;
    std::unique_ptr<testsupport::ThrowawaySigner> signer;
    QString token;

    static bool validGtin(const QString& gtin)
    {
        // Thirteen digits: the card editor refuses a GTIN of any other length.
        if (gtin.size() != 13)
            return false;
        int sum = 0;
        for (int k = 0; k < 12; ++k)
            sum += (gtin.at(k).unicode() - '0') * (k % 2 == 0 ? 1 : 3);
        return (10 - sum % 10) % 10 == gtin.at(12).unicode() - '0';
    }

private slots:
    void init()
    {
        startSession();
        fake = std::make_unique<testsupport::FakeStandalone>(testsupport::FakeStandalone::Options{});
        QVERIFY(fake->isListening());
        const QString base = fake->baseUrl();
        home->write(u"Textorian.ini"_s,
                    ("[Hosts]\r\nTrueApi=" + base + "\r\nSUZ=" + base + "\r\nNationalCatalog=" + base +
                     "\r\nEDO=" + base + "\r\nDaData=" + base +
                     "\r\nDaDataToken=0123456789abcdef0123456789abcdef01234567\r\n")
                        .toUtf8());
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s));
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
        const OperatorToken::RenewResult r = OperatorToken::renew(
            [this](const QByteArray& data, bool attached) { return signer->sign(data, attached); }, {});
        QVERIFY2(r.ok(), qPrintable(r.error));
        token = r.token;
    }
    void cleanup()
    {
        fake.reset();
        signer.reset();
        endSession();
    }

    // "Узнать результат" of a document just sent: the fake's journal, which lists its
    // sample documents, answers for the documents it took as well.
    void resultOfASentDocument()
    {
        const QByteArray document = R"({"participant_inn":"7707083893","products":[]})";
        const QByteArray body =
            DocSubmission::SubmissionBody(document, signer->sign(document, false), u"LP_INTRODUCE_GOODS"_s);
        const SUZ_Unit::TrueApiAnswer created =
            DocSubmission::PostDocument(document, body, u"lp"_s, token, false);
        QCOMPARE(created.code, 201);
        const QString id = created.answer;
        const SUZ_Unit::TrueApiAnswer status = DocSubmission::GetDocForId(id, false, false, token, false);
        QCOMPARE(status.code, 200);
        QCOMPARE(DocSubmission::StatusMessage(u"Ввод в оборот"_s, id, status),
                 u"Документ Ввод в оборот № "_s + id + u" успешно обработан"_s);
        // A sample of the journal is still read by its number.
        const QString sample =
            QString::fromStdString(testsupport::sampleDocuments().front().value("number", std::string()));
        QCOMPARE(DocSubmission::GetDocForId(sample, false, false, token, false).code, 200);
    }

    // GTIN generation hands out new valid GTINs every time; a feed taken has a status.
    void catalogueGeneratesGtinsAndTellsFeedStatus()
    {
        QSet<QString> seen;
        for (int round = 0; round < 2; ++round) {
            const NK_ALL::Answer a = NK_ALL::GenerateGtinsNK(3, QString(), token);
            QCOMPARE(a.code, 200);
            const auto doc = nlohmann::json::parse(a.text.toStdString());
            QVERIFY2(!doc["result"].contains("error"), qPrintable(a.text));
            QCOMPARE(doc["result"]["drafts"].size(), size_t(3));
            for (const auto& d : doc["result"]["drafts"]) {
                const QString gtin = QString::fromStdString(d["gtin"].get<std::string>());
                QVERIFY2(validGtin(gtin), qPrintable(gtin));
                QVERIFY2(!seen.contains(gtin), qPrintable(gtin));
                seen << gtin;
            }
        }

        const NK_ALL::Answer feed = NK_ALL::PostFeed(u"[{\"is_kit\":false}]"_s, token);
        QCOMPARE(feed.code, 200);
        const QString feedId = QString::fromStdString(
            nlohmann::json::parse(feed.text.toStdString())["result"]["feed_id"].get<std::string>());
        QCOMPARE(NK_ALL::FeedStatusText(feedId, token), u"Статус фида: На модерации"_s);
    }

    // A card sent by hand reads back: the new card of a feed joins the participant's list
    // and the own cards under its GTIN, and a change sent by its good_id replaces its
    // name and attributes there.
    void cardSentReadsBackAndTakesItsChange()
    {
        const QString gtin = fake->orders().catalogue().freshGtin(999);
        const auto listed = [this](const QString& heading) {
            NkCardList::Query q;
            q.token = token;
            const NK_ALL::Answer page = NkCardList::RequestProductList(fake->baseUrl(), 0, q);
            int total = 0;
            QList<NkCardList::CardLine> lines;
            NkCardList::ParseProductList(page.text, {heading}, total, lines);
            return lines;
        };
        const auto card = [this, gtin] {
            NK_ALL::Request r;
            r.url = fake->baseUrl() + u"/v3/feed-product?gtin="_s + gtin;
            r.auth = NK_ALL::Auth::Bearer;
            r.token = token;
            const NK_ALL::Answer a = NK_ALL::Send(r);
            const auto doc = nlohmann::json::parse(a.text.toStdString(), nullptr, false);
            return doc.contains("result") ? doc["result"][0] : nlohmann::json();
        };

        const QString feed =
            uR"([{"gtin":"%1","moderation":0,"tnved":"9503","brand":"Мишутка",)"
            uR"("good_name":"Игрушка мягкая","good_attrs":[{"attr_id":13933,"attr_value":"9503004100"},)"
            uR"({"attr_id":2630,"attr_value":"RU"}]}])"_s.arg(gtin);
        QCOMPARE(NK_ALL::PostFeed(feed, token).code, 200);
        QList<NkCardList::CardLine> lines = listed(u"9503"_s);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].gtin, u'0' + gtin);
        QCOMPARE(lines[0].brand, u"Мишутка"_s);
        QCOMPARE(lines[0].status, u"draft"_s);
        nlohmann::json sent = card();
        QCOMPARE(sent.value("brand_name", std::string()), std::string("Мишутка"));
        QCOMPARE(sent["good_attrs"][1]["attr_id"], nlohmann::json("2630"));
        QCOMPARE(sent["good_attrs"][1]["attr_value"], nlohmann::json("RU"));

        const QString change =
            uR"([{"good_id":%1,"moderation":1,"good_name":"Игрушка мягкая, медведь",)"
            uR"("good_attrs":[{"attr_id":13933,"attr_value":"9503004100"},)"
            uR"({"attr_id":2630,"attr_value":"CN"}]}])"_s.arg(QString::fromStdString(sent["good_id"].dump()));
        QCOMPARE(NK_ALL::PostFeed(change, token).code, 200);
        lines = listed(u"9503"_s);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].name, u"Игрушка мягкая, медведь"_s);
        QCOMPARE(lines[0].status, u"moderation"_s);
        sent = card();
        QCOMPARE(sent["good_attrs"][1]["attr_value"], nlohmann::json("CN"));
        QCOMPARE(sent.value("brand_name", std::string()), std::string("Мишутка"));
    }

    // A place of activity: the group lists the sample place; the sample address has a
    // FIAS id, and the place registered with it joins the list.
    void placesOfActivity()
    {
        PlacesOfActivity::Answer list = PlacesOfActivity::GetModList(token, u"lp"_s, false);
        QCOMPARE(list.code, 200);
        QList<PlacesOfActivity::Place> places = PlacesOfActivity::placesOf(list.text);
        QCOMPARE(places.size(), 1);
        QCOMPARE(places.first().fiasId.size(), 36);

        const PlacesOfActivity::Answer suggested =
            PlacesOfActivity::suggestAddress(u"г Москва, ул Тверская, д 1"_s);
        QCOMPARE(suggested.code, 200);
        bool parsed = false;
        const QString fias = PlacesOfActivity::fiasIdOf(suggested.text, parsed);
        QVERIFY(parsed);
        QCOMPARE(fias, testsupport::FakeSuggestions::sampleFiasId());

        const PlacesOfActivity::Added added = PlacesOfActivity::readAddAnswer(PlacesOfActivity::addMod(
            token, PlacesOfActivity::addBody(u"shoes"_s, u"770701002"_s, fias), false));
        QVERIFY2(added.ok, qPrintable(added.message));
        places = PlacesOfActivity::placesOf(PlacesOfActivity::GetModList(token, u"shoes"_s, false).text);
        QCOMPARE(places.size(), 2);
        QCOMPARE(places.last().fiasId, fias);
        QCOMPARE(places.last().kpp, u"770701002"_s);
    }

    // The outgoing EDO journal lists the sample UPD, and an uploaded UPD heads it as a
    // draft with its number, buyer and totals until its signature sends it.
    void outgoingEdoJournalListsUploads()
    {
        const auto journal = [this] {
            const EdoLite::Answer a =
                EdoLite::OutgoingJournal(EdoLite::OutgoingUrl(u"100"_s, false, 0, 0), token);
            bool ok = false;
            const std::vector<EdoLite::Row> rows = EdoLite::OutgoingRows(a.text(), &ok);
            return ok && a.code == 200 ? rows : std::vector<EdoLite::Row>{};
        };
        std::vector<EdoLite::Row> rows = journal();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].value(9), testsupport::FakeEdo::sampleOutgoingId());

        QFile file(QStringLiteral(TEST_DATA_DIR "/edo/501_org_invoice_codes.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray upd = file.readAll();
        const QString id = EDO_OUT::PostOutgoingEDO(upd, u"ON_NSCHFDOPPRMARK.xml"_s, token);
        QVERIFY2(!id.isEmpty() && !id.startsWith(u"Ошибка"_s), qPrintable(id));
        rows = journal();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].mid(1),
                 (QStringList{u"УПД-17"_s, u"05.03.2026"_s, u"АО \"Покупатель\""_s, u"7736207543"_s,
                              EdoLite::EDO_TipDok(504), EdoLite::EDO_StatusDokOutput(0), u"1044.00"_s,
                              u"44.00"_s, id}));

        QString message;
        const QByteArray held = EDO_OUT::GetOutgoingContentEDO(id, token);
        QCOMPARE(held, upd);
        QVERIFY2(EDO_OUT::PostOutgoingSignature(id, signer->sign(held, false), token, message),
                 qPrintable(message));
        QCOMPARE(journal()[0].value(6), EdoLite::EDO_StatusDokOutput(1));
    }
};

TEXTORIAN_TEST_MAIN(TestStandaloneRoads)
#include "tst_standaloneroads.moc"
