/*
 * Runs the program's own request functions over HTTP against a local fake, and checks what its own
 * readers make of the answers. init() gives each slot a new fake, a new signing key and a token
 * from a real sign-in, so nothing a slot sends is seen by the next. The settings file written
 * there leads the requests to the fake. The marketplace slot names its two hosts itself. Slots
 * that change something read the state, send the change and read again, so the order of calls
 * within a slot matters.
 */
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardList.h"
#include "common/AppSettings.h"
#include "documents/PlacesOfActivity.h"
#include "edo/EdoLite.h"
#include "edo/UpdSend.h"
#include "marketplaces/API_WB.h"
#include "marketplaces/FbsRequests.h"
#include "marketplaces/FbsUnit.h"
#include "marketplaces/ThPdf.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorToken.h"
#include "platform/Home.h"
#include "support/FakeOperatorJournal.h"
#include "support/FakeStandalone.h"
#include "support/FakeSuggestions.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QFile>
#include <QSet>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The roads the README offers against the standalone fake's services, each walked with
// the program's own requests and readers, after a sign-in as the user makes it.
class TestStandaloneRoads : public QObject, testsupport::PromptFixture
{
    Q_OBJECT

    const QString kParticipant = u"500100732259"_s;
    // Its address goes into the settings file and into the URLs the slots build, so it has to
    // outlive each request of a slot.
    std::unique_ptr<testsupport::FakeStandalone> fake;
    // Signs the sign-in data as well as the documents. Its key folder lies under the session's
    // home, so it exists only between startSession() and endSession().
    std::unique_ptr<testsupport::ThrowawaySigner> signer;
    // Taken from the sign-in in init(). It belongs to that slot's fake and is replaced before the
    // next slot.
    QString token;

    // Checks the length and the check digit. For 4601234567893 the first twelve digits give 24 + 3
    // * 31 = 117, and 10 - 7 = 3 matches the last digit.
    static bool validGtin(const QString& gtin)
    {
        // Thirteen digits: the card editor refuses a GTIN of any other length.
        if (gtin.size() != 13)
            return false;
        int sum = 0;
        // Weights run 1, 3, 1, 3 from the left. This holds for thirteen digits only: with a
        // leading zero added, as the product list shows a GTIN, each weight would fall on the
        // wrong digit.
        for (int k = 0; k < 12; ++k)
            sum += (gtin.at(k).unicode() - '0') * (k % 2 == 0 ? 1 : 3);
        // The outer remainder turns 10 into 0 when the sum is a multiple of ten: 4600000000800
        // sums to 30, and its check digit is 0.
        return (10 - sum % 10) % 10 == gtin.at(12).unicode() - '0';
    }

private slots:
    void init()
    {
        // Comes first because the settings file and the key folder below are both placed in home.
        startSession();
        testsupport::FakeStandalone::Options options;
        // The fake reports this INN as the owner of codes, which marketplaceRoad() compares with
        // the same constant.
        options.participantInn = kParticipant;
        // The label files as the makers of the standalone program would paint them,
        // told apart by what they were asked for.
        options.labelPdf = [](const QList<testsupport::FakeStandalone::Options::LabelPage>& pages) {
            // Each page adds a space, its lines joined by a slash, an equals sign and its QR text.
            // marketplaceRoad() compares the whole result, so a change of format here must be made
            // there too.
            QByteArray pdf("%PDF-1.4 labels");
            for (const auto& page : pages)
                pdf += ' ' + page.lines.join(u'/').toUtf8() + '=' + page.qr.toUtf8();
            return pdf;
        };
        // Same scheme for one sticker: the lines "WB" and "1383 3711" with the QR text "*13833711"
        // become "PNG WB/1383 3711=*13833711".
        options.stickerPng = [](const testsupport::FakeStandalone::Options::LabelPage& page) {
            return QByteArray("PNG ") + page.lines.join(u'/').toUtf8() + '=' + page.qr.toUtf8();
        };
        // The options are handed over on construction, so both painters have to be set before
        // this.
        fake = std::make_unique<testsupport::FakeStandalone>(options);
        QVERIFY(fake->isListening());
        const QString base = fake->baseUrl();
        // The address is known only once the fake listens, and the file has to be in place before
        // renew(), which is given no address of its own.
        home->write(u"Textorian.ini"_s,
                    ("[Hosts]\r\nTrueApi=" + base + "\r\nSUZ=" + base + "\r\nNationalCatalog=" + base +
                     "\r\nEDO=" + base + "\r\nDaData=" + base +
                     "\r\nDaDataToken=0123456789abcdef0123456789abcdef01234567\r\n")
                        .toUtf8());
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s));
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
        // renew() calls back for each signature it needs and says whether it should be attached,
        // so the signer must exist by now. An empty token would make later failures hard to read,
        // hence the check on the result first.
        const OperatorToken::RenewResult r = OperatorToken::renew(
            [this](const QByteArray& data, bool attached) { return signer->sign(data, attached); }, {});
        QVERIFY2(r.ok(), qPrintable(r.error));
        token = r.token;
    }
    void cleanup()
    {
        // The fake and the signer go before the session, since the settings and the key folder
        // they are tied to live in its home.
        fake.reset();
        signer.reset();
        endSession();
    }

    // "Узнать результат" of a document just sent: the fake's journal, which lists its
    // sample documents, answers for the documents it took as well.
    void resultOfASentDocument()
    {
        const QByteArray document = R"({"participant_inn":"7707083893","products":[]})";
        // The signature is detached and covers exactly these bytes. The same array therefore goes
        // to sign(), SubmissionBody() and PostDocument(); formatting it again in between would
        // break the match.
        const QByteArray body =
            DocSubmission::SubmissionBody(document, signer->sign(document, false), u"LP_INTRODUCE_GOODS"_s);
        const SUZ_Unit::TrueApiAnswer created =
            DocSubmission::PostDocument(document, body, u"lp"_s, token, false);
        QCOMPARE(created.code, 201);
        // On 201 the answer text is the bare document number, usable as it stands for the status
        // request.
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
        // Lives outside the loop, so the six GTINs must differ across both requests and not just
        // within one.
        QSet<QString> seen;
        for (int round = 0; round < 2; ++round) {
            const NK_ALL::Answer a = NK_ALL::GenerateGtinsNK(3, QString(), token);
            QCOMPARE(a.code, 200);
            const auto doc = nlohmann::json::parse(a.text.toStdString());
            // Looked at apart from the HTTP code, so that an error inside the result shows the
            // answer's text instead of a bare count mismatch.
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
        // Asked of the fake's own catalogue, so the card sent below is a new one and the counts of
        // one line hold.
        const QString gtin = fake->orders().catalogue().freshGtin(999);
        // Reads the participant's list afresh on each call and keeps the lines under one heading.
        // The total is required by the reader but not used here.
        const auto listed = [this](const QString& heading) {
            NkCardList::Query q;
            q.token = token;
            const NK_ALL::Answer page = NkCardList::RequestProductList(fake->baseUrl(), 0, q);
            int total = 0;
            QList<NkCardList::CardLine> lines;
            NkCardList::ParseProductList(page.text, {heading}, total, lines);
            return lines;
        };
        // Reads the own card by GTIN. Parsing without exceptions turns an unreadable answer into a
        // discarded value, which contains nothing, so the caller gets a null card.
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
        // The list gives the GTIN in fourteen digits, so the thirteen sent come back with a zero
        // in front.
        QCOMPARE(lines[0].gtin, u'0' + gtin);
        QCOMPARE(lines[0].brand, u"Мишутка"_s);
        QCOMPARE(lines[0].status, u"draft"_s);
        nlohmann::json sent = card();
        QCOMPARE(sent.value("brand_name", std::string()), std::string("Мишутка"));
        // The id is sent as the number 2630 and comes back as a string. Comparing JSON values
        // keeps the types apart, so a number here would fail. Index 1 relies on the attributes
        // keeping the order they were sent in.
        QCOMPARE(sent["good_attrs"][1]["attr_id"], nlohmann::json("2630"));
        QCOMPARE(sent["good_attrs"][1]["attr_value"], nlohmann::json("RU"));

        // The change names the card by good_id alone, without GTIN or brand. dump() writes the id
        // as JSON, so a number goes in bare and a string would keep its quotes.
        const QString change =
            uR"([{"good_id":%1,"moderation":1,"good_name":"Игрушка мягкая, медведь",)"
            uR"("good_attrs":[{"attr_id":13933,"attr_value":"9503004100"},)"
            uR"({"attr_id":2630,"attr_value":"CN"}]}])"_s.arg(QString::fromStdString(sent["good_id"].dump()));
        QCOMPARE(NK_ALL::PostFeed(change, token).code, 200);
        lines = listed(u"9503"_s);
        // Still one line: the change must land on the existing card, not add a second one.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].name, u"Игрушка мягкая, медведь"_s);
        // The status follows the moderation field of the feed: 0 gave "draft" above, 1 gives
        // "moderation".
        QCOMPARE(lines[0].status, u"moderation"_s);
        sent = card();
        QCOMPARE(sent["good_attrs"][1]["attr_value"], nlohmann::json("CN"));
        // The change left the brand out, so a field not sent has to keep its former value.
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
        // The length of a GUID in text form: 32 hexadecimal digits and four hyphens.
        QCOMPARE(places.first().fiasId.size(), 36);

        const PlacesOfActivity::Answer suggested =
            PlacesOfActivity::suggestAddress(u"г Москва, ул Тверская, д 1"_s);
        QCOMPARE(suggested.code, 200);
        // Starts false so that only fiasIdOf() can make the check below pass.
        bool parsed = false;
        const QString fias = PlacesOfActivity::fiasIdOf(suggested.text, parsed);
        QVERIFY(parsed);
        QCOMPARE(fias, testsupport::FakeSuggestions::sampleFiasId());

        // Registered under "shoes", while the first list was read for "lp". The two places
        // expected below are that group's own sample and this one, which comes last.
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
        // Returns no rows unless the answer both parsed and came with code 200, so a failed
        // request shows up as a wrong row count.
        const auto journal = [this] {
            const EdoLite::Answer a =
                EdoLite::OutgoingJournal(EdoLite::OutgoingUrl(u"100"_s, false, 0, 0), token);
            bool ok = false;
            const std::vector<EdoLite::Row> rows = EdoLite::OutgoingRows(a.text(), &ok);
            return ok && a.code == 200 ? rows : std::vector<EdoLite::Row>{};
        };
        std::vector<EdoLite::Row> rows = journal();
        QCOMPARE(rows.size(), size_t(1));
        // Column 9 of a row holds the document id; column 6, used further down, holds the status
        // text.
        QCOMPARE(rows[0].value(9), testsupport::FakeEdo::sampleOutgoingId());

        QFile file(QStringLiteral(TEST_DATA_DIR "/edo/501_org_invoice_codes.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray upd = file.readAll();
        const QString id = EDO_OUT::PostOutgoingEDO(upd, u"ON_NSCHFDOPPRMARK.xml"_s, token);
        // The one string returned carries either the id or an error text, so an empty value and
        // the error prefix both have to be ruled out before it is used as an id.
        QVERIFY2(!id.isEmpty() && !id.startsWith(u"Ошибка"_s), qPrintable(id));
        rows = journal();
        QCOMPARE(rows.size(), size_t(2));
        // mid(1) drops column 0, so the nine values here are columns 1 to 9, from the number to
        // the id.
        QCOMPARE(rows[0].mid(1),
                 (QStringList{u"УПД-17"_s, u"05.03.2026"_s, u"АО \"Покупатель\""_s, u"7736207543"_s,
                              EdoLite::EDO_TipDok(504), EdoLite::EDO_StatusDokOutput(0), u"1044.00"_s,
                              u"44.00"_s, id}));

        QString message;
        const QByteArray held = EDO_OUT::GetOutgoingContentEDO(id, token);
        // The signature below is made over the content read back, so it covers the uploaded
        // document only if both are the same byte for byte.
        QCOMPARE(held, upd);
        QVERIFY2(EDO_OUT::PostOutgoingSignature(id, signer->sign(held, false), token, message),
                 qPrintable(message));
        QCOMPARE(journal()[0].value(6), EdoLite::EDO_StatusDokOutput(1));
    }

    // The marketplace road by hand: OZON's package labels of the postings asked, the
    // Wildberries stickers of the tasks asked, OZON returns of postings its lists show,
    // and code information naming the participant as the owner, a code withdrawn by a
    // distance sale "RETIRED" with "DISTANCE" until its return into circulation.
    void marketplaceRoad()
    {
        const QString base = fake->baseUrl();
        const QString client = testsupport::FakeOzon::sampleClientId();
        const QString key = testsupport::FakeOzon::sampleApiKey();
        // init() sets no host for OZON, so it is set here, before the first request. The trailing
        // slash is needed because the request paths start without one.
        AppSettings::write(AppSettings::HostOzon, base + u"/ozon/"_s);
        // Every marketplace request writes its HTTP code here, including those made inside info(),
        // so it has to be checked before the next call.
        int code = 0;
        const QString task = FbsUnit::OzonApiRequest(u"v3/posting/fbs/package-label/create"_s,
                                                     uR"({"posting_numbers":["0123456789-0001-1"]})"_s,
                                                     client, key, code, false);
        QCOMPARE(code, 200);
        const auto taskId = nlohmann::json::parse(task.toStdString())["result"]["tasks"][0]["task_id"];
        // Labels come in two steps: the first request gives a task number, this one gives the
        // task's state and the file's address. The fake finishes at once, so a single query is
        // enough and no polling is done.
        const QString state = FbsUnit::OzonApiRequest(
            u"v2/posting/fbs/package-label/get"_s,
            u"{\"task_id\":"_s + QString::fromStdString(taskId.dump()) + u"}"_s, client, key, code, false);
        QCOMPARE(code, 200);
        const auto result = nlohmann::json::parse(state.toStdString())["result"];
        QCOMPARE(result["status"].get<std::string>(), std::string("completed"));
        QString saved;
        auto* download = new ThPdf(QString::fromStdString(result["file_url"].get<std::string>()),
                                   platform::homeDir(), nullptr);
        // Connected before start(), so the signal cannot be missed. With this object as context
        // the lambda runs in the test's own thread, while the wait below keeps the event loop
        // turning.
        connect(download, &ThPdf::saved, this, [&saved](const QString& path) { saved = path; });
        download->start();
        QTRY_VERIFY_WITH_TIMEOUT(!saved.isEmpty(), 20000);
        QFile labels(saved);
        QVERIFY(labels.open(QIODevice::ReadOnly));
        // One posting was asked for, so there is one page. Its QR text is the posting number
        // without hyphens.
        QCOMPARE(labels.readAll(), QByteArray("%PDF-1.4 labels 0123456789-0001-1=012345678900011"));

        // The host is passed as an argument here, so no setting is needed for Wildberries.
        const QString stickers = API_WB::WbApiRequest(
            u"POST"_s, base + u"/wb-marketplace/"_s, u"v3/orders/stickers?type=png&width=58&height=40"_s,
            u"{\"orders\":[13833711]}"_s, testsupport::FakeWildberries::sampleToken(), code, false);
        QCOMPARE(code, 200);
        const auto sticker = nlohmann::json::parse(stickers.toStdString())["stickers"][0];
        QCOMPARE(sticker["orderId"].get<qint64>(), qint64(13833711));
        QCOMPARE(sticker["barcode"].get<std::string>(), std::string("*13833711"));
        // The picture travels as base64 inside the JSON, so it is decoded before the comparison
        // with what stickerPng painted.
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(sticker["file"].get<std::string>())),
                 QByteArray("PNG WB/1383 3711=*13833711"));

        const QString returns =
            FbsUnit::OzonApiRequest(u"v1/returns/list"_s, u"{}"_s, client, key, code, false);
        QCOMPARE(code, 200);
        QStringList returned;
        const nlohmann::json listed = nlohmann::json::parse(returns.toStdString());
        for (const auto& r : listed["returns"])
            returned << QString::fromStdString(r["posting_number"].get<std::string>());
        QCOMPARE(returned, (QStringList{u"0123456789-0004-1"_s, u"0123456789-0005-1"_s}));

        // A GS1 code: 01 and the fourteen-digit GTIN 04601234567890, then 21 and the serial
        // 5abcdefghijkl. It has no characters that need escaping, so it can be pasted into the
        // JSON below.
        const QString cis = u"0104601234567890215abcdefghijkl"_s;
        // Asks the fake anew on each call, so every comparison sees the state after the last
        // document sent.
        const auto info = [&] {
            const QString answer = FbsUnit::CisesInfoRequest(u"[\""_s + cis + u"\"]"_s, token, code);
            return nlohmann::json::parse(answer.toStdString())[0]["cisInfo"];
        };
        QCOMPARE(info()["ownerInn"].get<std::string>(), kParticipant.toStdString());
        QCOMPARE(info()["status"].get<std::string>(), std::string("INTRODUCED"));
        // A failed QCOMPARE returns from this lambda only. The slot is marked as failed but goes
        // on to the status checks after it.
        const auto send = [&](const QByteArray& document, const QString& type) {
            const QByteArray body =
                DocSubmission::SubmissionBody(document, signer->sign(document, false), type);
            QCOMPARE(DocSubmission::PostDocument(document, body, u"lp"_s, token, false).code, 201);
        };
        // The withdrawal names the code as "cis", the return below names the same code as "ki";
        // the two document types have different layouts.
        send(R"({"action":"DISTANCE","products_list":[{"cis":")" + cis.toUtf8() + R"("}]})", u"LK_RECEIPT"_s);
        QCOMPARE(info()["status"].get<std::string>(), std::string("RETIRED"));
        QCOMPARE(info()["withdrawReason"].get<std::string>(), std::string("DISTANCE"));
        send(R"({"products_list":[{"ki":")" + cis.toUtf8() +
                 R"(","paid":false}],"return_type":"REMOTE_SALE_RETURN"})",
             u"LP_RETURN"_s);
        // The same status as at the start, so the return undoes the withdrawal.
        QCOMPARE(info()["status"].get<std::string>(), std::string("INTRODUCED"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file,
// not in a header.
TEXTORIAN_TEST_MAIN(TestStandaloneRoads)
#include "tst_standaloneroads.moc"
