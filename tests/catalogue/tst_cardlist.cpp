/*
 * Drives a whole TNC_lp_frm through its click handlers and compares what comes out: requests
 * recorded by the loopback service, grid cells, prompts, pauses and files under the fixture's home
 * directory. The init slot builds the session, service, fake catalogue and signer anew for each
 * test and the form after them, because the form's signing callback needs the signer's thumbprint.
 * Tests of the list and publication load goods through list(), usually clear the records, click
 * and compare. The table-check tests put a client's table straight into the grid with
 * clientTable(). The page parser and ApplyCard are also called directly, with the form supplying
 * just its profile.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardList.h"
#include "catalogue/core/NkCardRek.h"
#include "catalogue/core/NkWorkbooks.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "common/GtinList.h"
#include "common/Shoes.h"
#include "operator/Signing.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/CmsCheck.h"
#include "support/FakeCatalogue.h"
#include "support/HostileHttpServer.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// The same value is handed to the form by the host wiring, keys the stored CountNK setting and
// goes into the path of the GTIN list file, so a test that writes that setting or reads that file
// must use it too.
const QString kInn = u"7707083893"_s;
using Cells = QMap<int, QString>;

// Gives the offsets in the order the requests were recorded, so one comparison checks the number
// of pages, their order and that no page was asked twice.
QStringList offsetsOf(const testsupport::FakeHttpService& http, const QString& path)
{
    QStringList out;
    for (const testsupport::RecordedRequest& r : http.requests())
        if (r.path == path)
            out << r.param(u"offset"_s);
    return out;
}

// Paths must be equal, not merely begin alike: "/v3/feed-product" would otherwise also count the
// requests to "/v3/feed-product-document" and "/v3/feed-product-sign-pkcs".
QList<testsupport::RecordedRequest> requestsTo(const testsupport::FakeHttpService& http, const QString& path)
{
    QList<testsupport::RecordedRequest> out;
    for (const testsupport::RecordedRequest& r : http.requests())
        if (r.path == path)
            out << r;
    return out;
}

// A card of the catalogue as the own-card lookup answers it.
json storeCard(const QString& gtin, long long goodId, const json& attrs, const json& extra = json::object())
{
    // One category name begins with a code and the other does not. Tests of the category cell
    // depend on this pair: with both present, the plain "Платья" is the one expected.
    json card{{"identified_by", json::array({json{{"type", "gtin"}, {"value", gtin.toStdString()}}})},
              {"good_id", goodId},
              {"good_name", "Платье \"Лето\" женское"},
              {"brand_name", "Ромашка"},
              {"good_status", "published"},
              {"categories", json::array({json{{"cat_id", 1}, {"cat_name", "30 Одежда"}},
                                          json{{"cat_id", 2}, {"cat_name", "Платья"}}})},
              {"good_attrs", attrs}};
    // Runs after the defaults, so a key already in the card is replaced ("good_name" of the linen
    // card, or the whole "categories" array), while a new one such as "is_kit" is added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        card[it.key()] = it.value();
    return card;
}

// Lets a data table carry a card as a QByteArray column; cardAttributesFillTheRow puts the text
// inside a result array before it is parsed.
QByteArray dumped(const json& value)
{
    return QByteArray::fromStdString(value.dump());
}

// The id becomes a JSON number and the value stays text. std::stoi throws on an id that does not
// begin with a number. Without a type the "attr_value_type" key is left out altogether, not sent
// as null.
json attr(const char* id, const char* value, const char* type = nullptr)
{
    json a{{"attr_id", std::stoi(id)}, {"attr_value", value}};
    if (type)
        a["attr_value_type"] = type;
    return a;
}

} // namespace

// The clothing form's card list, publication and attributes export against the fake
// catalogue over loopback, with signatures checked by the fake and by openssl.
class TestCardList : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_lp_frm> owner;
    // Borrowed from owner and null between tests; cleanup clears it together with the global
    // NC_lp_frm.
    TNC_lp_frm* form = nullptr;
    // Must outlive the catalogue, which is built on a reference to it; both the declaration order
    // and cleanup keep to this.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    std::unique_ptr<testsupport::ThrowawaySigner> signer;
    // Milliseconds of each wait the form asked for, in order. The form's pause is replaced by a
    // recorder, so paced runs finish without waiting.
    QList<int> pauses;
    QList<int> maxima; // the progress bar's maximum at each move

    // The callbacks are put in place before FormShow and FormActivate, so whatever these two set
    // off already meets the test's host, signer and pause. The global NC_lp_frm is set first, so
    // it points to the form under test from then on.
    void makeForm()
    {
        owner = std::make_unique<TNC_lp_frm>();
        form = owner.get();
        NC_lp_frm = form;
        wireCardHost(*form, [] { return kInn; });
        // Copied into the callback by value, so signing needs the installed certificate but not
        // the signer object.
        const QString thumbprint = signer->thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        form->pause = [this](int ms) { pauses << ms; };
        // valueChanged is emitted when the value really changes, so the first entry is the maximum
        // in force at the bar's first move, even if a later stage of the same click sets another.
        // With the form as context object, the connection ends with the form.
        QObject::connect(form->pb1, &QProgressBar::valueChanged, form,
                         [this](int) { maxima << form->pb1->maximum(); });
        form->FormShow();
        form->FormActivate();
    }
    // Goes the way a user does: choose a status, then press the button. The status must be a text
    // of the combo box, because findText gives -1 for any other and that would leave nothing
    // selected. If the grid holds a working table, a confirmation comes up, and its answer must be
    // queued before this call.
    void list(std::vector<json> goods, const QString& status = u"Любой статус"_s)
    {
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(form->cbStatusNK->findText(status));
        form->sbGetAllClick();
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            out << form->sgNK->Cells(col, r);
        return out;
    }
    // An upload's body is a JSON array with one entry per signed card, so the array's length is
    // the packet's size.
    QList<int> uploadSizes() const
    {
        QList<int> out;
        for (const QByteArray& u : catalogue->uploads())
            out << int(json::parse(u.toStdString()).size());
        return out;
    }

private slots:
    // Qt Test runs this before each data row as well as each plain test, so no row sees the grid,
    // prompts or requests of the one before. A QVERIFY failing here keeps the test function from
    // running.
    void init()
    {
        startSession();
        pauses.clear();
        Shoes::KodTG = u"lp"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        // From here on the form's catalogue requests go to the loopback service;
        // overLargeTotalRefused later overwrites the same setting with another server.
        home->pointHostAt(u"NationalCatalog"_s, *http);
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer->isValid());
        // The form's callback names the certificate by thumbprint alone, so the certificate has to
        // be in place under the session's home before anything is signed.
        QVERIFY(signer->installInto(home->file(u"Certificates"_s)));
        makeForm();
    }
    // Takes things down from the user to the used: the form first, as its callbacks and signals
    // write into this object, then the catalogue before the service it is built on, and the
    // session last, since the signer's keys lie in its home directory.
    void cleanup()
    {
        owner.reset();
        form = nullptr;
        NC_lp_frm = nullptr;
        catalogue.reset();
        http.reset();
        signer.reset();
        endSession();
    }

    // ---- the card list

    void pagesFollowTheTotal_data()
    {
        // The page size is 1000. A total of exactly 1000 must not ask for an empty second page,
        // 1001 needs a second page for one card, and 2500 takes three.
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("offsets");
        QTest::newRow("1000") << 1000 << QStringList{u"0"_s};
        QTest::newRow("1001") << 1001 << QStringList{u"0"_s, u"1000"_s};
        QTest::newRow("2500") << 2500 << QStringList{u"0"_s, u"1000"_s, u"2000"_s};
    }
    void pagesFollowTheTotal()
    {
        QFETCH(int, total);
        QFETCH(QStringList, offsets);
        list(FakeCatalogue::waitingGoods(total));
        QCOMPARE(offsetsOf(*http, u"/v4/product-list"_s), offsets);
        // Row 0 holds the titles, so the row count is one more than the cards, and the last card
        // sits in row number total with that same number in its first cell.
        QCOMPARE(form->sgNK->RowCount(), total + 1);
        QCOMPARE(form->sgNK->Cells(0, total), QString::number(total));
        QCOMPARE(form->lbItog->text(), QString::number(total));
        // The wait falls between pages, not after the last: three offsets for 2500 cards give two
        // pauses of 1000, and a single page gives none.
        QCOMPARE(pauses, QList<int>(offsets.size() - 1, 1000));
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->sgNkShad->RowCount(), total + 1);
        // isVisibleTo tells whether the widget would show if the form did, so the check holds
        // without a window on the screen.
        QVERIFY(!form->pb1->isVisibleTo(form));
    }

    // Three goods arrive and the one with a 6403 code is dropped, as the clothing form takes
    // clothing and linen headings. The double space and the quotes in the first name must reach
    // the cell unchanged.
    void cellsComeWholeAndOtherGroupsStayOut()
    {
        list({FakeCatalogue::listedGood(u"04600000000011"_s, u"Платье  \"Лето\" с поясом"_s, u"published"_s,
                                        {u"published"_s}, 11, u"6204420000"_s, u"Бренд \"Р\" и К"_s),
              FakeCatalogue::listedGood(u"04600000000028"_s, u"Ботинки"_s, u"published"_s, {u"published"_s},
                                        12, u"6403990000"_s),
              FakeCatalogue::listedGood(u"04600000000035"_s, u"Простыня"_s, u"moderation"_s,
                                        {u"notsigned"_s, u"errors"_s}, 13, u"6302100000"_s)});
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->Rows(0), form->profile().layouts.value(u"AL"_s).titles);
        QCOMPARE(
            form->sgNK->Rows(1),
            (QStringList{u"1"_s, u"04600000000011"_s, u"Платье  \"Лето\" с поясом"_s, u"Бренд \"Р\" и К"_s,
                         u"Опубликована"_s, u"Опубликована"_s, u"11"_s, u"2024-03-05"_s, u"10:11:12"_s}));
        // Numbers are given to the rows kept, not to the goods received: the linen card is third
        // in the answer and second in the grid.
        QCOMPARE(form->sgNK->Cells(0, 2), u"2"_s);
        // The answer has "notsigned" before "errors", but the cell puts the text for "errors"
        // first, so the cell's order is not the answer's.
        QCOMPARE(form->sgNK->Cells(5, 2), u"Требует изменений, Ожидает подписания"_s);
        QStringList offered;
        for (int i = 0; i < form->cbStatOtbor->count(); ++i)
            offered << form->cbStatOtbor->itemText(i);
        // The filter offers single statuses, never the joined text of a cell, with "Любой статус"
        // at the top. The linen card therefore adds two entries.
        QCOMPARE(offered, (QStringList{u"Любой статус"_s, u"Опубликована"_s, u"Ожидает подписания"_s,
                                       u"Требует изменений"_s}));
        // One card waiting for a signature is enough to show the signing panel, even beside a
        // published one.
        QVERIFY(form->pSignAll->isVisibleTo(form));
        QVERIFY(form->pStatNK->isVisibleTo(form));
        QVERIFY(form->sbRek->isVisibleTo(form));
    }

    void requestCarriesStatusDatesAndKey_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("apikey");
        QTest::addColumn<QString>("goodStatus");
        // "Any status" has to leave the parameter out of the query, so the expected good_status is
        // empty.
        QTest::newRow("any status, bearer") << u"Любой статус"_s << QString() << QString();
        QTest::newRow("drafts, apikey") << u"Черновик"_s << u"key-1"_s << u"draft"_s;
        // A key of spaces counts as no key: the request must fall back to the bearer token and not
        // send the spaces.
        QTest::newRow("archived, blank key") << u"В архиве"_s << u"   "_s << u"archived"_s;
    }
    void requestCarriesStatusDatesAndKey()
    {
        QFETCH(QString, status);
        QFETCH(QString, apikey);
        QFETCH(QString, goodStatus);
        catalogue->setApiKey(apikey);
        form->ApiKeyGS = apikey;
        form->dtpStartGS->setDate(QDate(2021, 2, 3));
        form->dtpStopGS->setDate(QDate(2024, 5, 6));
        form->dtpStartTime->setTime(QTime(1, 2, 3));
        form->dtpStopTime->setTime(QTime(23, 59, 59));
        // With no goods to return, the click ends in the message that names the chosen status,
        // while the request has still been sent and recorded.
        list({}, status);
        QCOMPARE(prompt->lastText(), u"У Вас нет карточек в статусе: "_s + status);
        const testsupport::RecordedRequest r = http->last();
        // A literal prefix fixes the parameter order and the encoding together: the space between
        // date and time becomes %20, and the colons stay as they are.
        QVERIFY(r.query.startsWith(
            u"limit=1000&offset=0&from_date=2021-02-03%2001:02:03&to_date=2024-05-06%2023:59:59"_s));
        QCOMPARE(r.param(u"good_status"_s), goodStatus);
        // Looks at the raw query because param() compared with an empty string could not tell a
        // missing parameter from one sent with no value.
        QCOMPARE(r.query.contains(u"good_status"_s), !goodStatus.isEmpty());
        const bool keyed = !apikey.trimmed().isEmpty();
        QCOMPARE(r.param(u"apikey"_s), keyed ? apikey : QString());
        // The two ways of identifying exclude each other: a request with an apikey has no
        // Authorization header, and one without a key has it.
        QCOMPARE(r.hasHeader("Authorization"), !keyed);
    }

    // Replacing a working table needs consent. On Cancel nothing may be sent, and the mode and the
    // cells must stay, or the user's unsaved work would be gone.
    void cancelKeepsTheWorkingTable()
    {
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(2);
        form->sgNK->setCells(1, 1, u"Моя карточка"_s);
        // The answer is queued before the click because the prompt comes up inside the handler.
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbGetAllClick();
        QVERIFY(prompt->texts().first().startsWith(
            u"        Вы уверены, что хотите запросить карточки из НК?"_s));
        QCOMPARE(http->count(), 0);
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->Cells(1, 1), u"Моя карточка"_s);
    }

    // The detailed status picks the panel, "notsigned" for signing and "draft" for moderation, but
    // an archived card opens neither, whatever its detailed status says.
    void bulkPanelsFollowTheStatuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("detailed");
        QTest::addColumn<bool>("sign");
        QTest::addColumn<bool>("moderate");
        QTest::newRow("waiting") << u"moderation"_s << QStringList{u"notsigned"_s} << true << false;
        QTest::newRow("archived waiting") << u"archived"_s << QStringList{u"notsigned"_s} << false << false;
        QTest::newRow("draft") << u"draft"_s << QStringList{u"draft"_s} << false << true;
        QTest::newRow("archived draft") << u"archived"_s << QStringList{u"draft"_s} << false << false;
    }
    void bulkPanelsFollowTheStatuses()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, detailed);
        QFETCH(bool, sign);
        QFETCH(bool, moderate);
        list({FakeCatalogue::listedGood(u"04600000000011"_s, u"Платье"_s, status, detailed, 11)});
        QCOMPARE(form->pSignAll->isVisibleTo(form), sign);
        QCOMPARE(form->pModerat->isVisibleTo(form), moderate);
    }

    void tooManyCardsOpenTheSettings()
    {
        catalogue->setTooMany(5400);
        list({});
        QCOMPARE(prompt->lastText(),
                 u"Слишком много карточек в ответе\r\nКоличество Ваших карточек в Национальном "
                 u"каталоге 5400\r\nИзмените диапазон дат запроса в настройках и повторите запрос"_s);
        // The user is told to change the dates in the settings, so the tab must be both visible in
        // the tab bar and the current page.
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        QCOMPARE(form->PageControl1->currentWidget(), form->tsSettings);
    }

    void failingLaterPageIsReportedAndSkipped()
    {
        catalogue->setListed(FakeCatalogue::waitingGoods(1500));
        // The first answer claims a total of 1500 but brings three goods, which makes the form ask
        // for a second page; that one fails with 502. Canned answers replace the fake catalogue's
        // own for this path.
        http->replySequence(
            u"GET"_s, u"/v4/product-list"_s,
            {testsupport::FakeResponse::json(json{{"result", json{{"total", 1500},
                                                                  {"goods",
                                                                   [] {
                                                                       json g = json::array();
                                                                       for (const json& x :
                                                                            FakeCatalogue::waitingGoods(3))
                                                                           g.push_back(x);
                                                                       return g;
                                                                   }()}}}}),
             testsupport::FakeResponse::json(json::object(), 502)});
        form->sbGetAllClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Ошибка (502) при запросе карточек. Описание: "_s + form->HttpResultText(502)});
        // The titles and the three cards of the good page: a failed later page does not throw away
        // what has already arrived.
        QCOMPARE(form->sgNK->RowCount(), 4);
    }

    // A total no participant has is refused with its message before any page beyond
    // the first is asked: followed, it would ask the catalogue a million times.
    void overLargeTotalRefused()
    {
        // The total still fits a signed 32-bit int (the largest is 2147483647), so the refusal has
        // to come from the limit of 1000000 named in the message, not from a failed number
        // conversion.
        const json answer{{"result", json{{"total", 1000000000}, {"goods", FakeCatalogue::waitingGoods(1)}}}};
        testsupport::HostileHttpServer server(testsupport::HostileHttpServer::Behaviour::Whole,
                                              QByteArray::fromStdString(answer.dump()));
        // Written over the address set in init, so the click reaches this server. The test clicks
        // directly and does not use list(), whose goods would go to the fake catalogue that is no
        // longer asked.
        AppSettings::write(AppSettings::HostNationalCatalog, server.url());
        form->sbGetAllClick();
        QCOMPARE(prompt->texts(), QStringList{u"Ответ национального каталога не принят: количество карточек "
                                              u"1000000000 больше допустимого (1000000)"_s});
        QCOMPARE(server.requests(), 1);
        // Just the titles: the single card that came with the refused total is not shown either.
        QCOMPARE(form->sgNK->RowCount(), 1);
    }

    // ---- publication

    void waitingCardsAreSignedInPackets_data()
    {
        // Packets hold ten cards. With 25 the last packet is a partial one of five and the run
        // ends with a message; with 20 the last packet is full and no message is expected.
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("packets");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("25") << 25 << QList<int>{10, 10, 5}
                            << QStringList{u"Все карточки успешно подписаны"_s};
        QTest::newRow("20") << 20 << QList<int>{10, 10} << QStringList{};
    }
    void waitingCardsAreSignedInPackets()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, packets);
        QFETCH(QStringList, messages);
        list(FakeCatalogue::waitingGoods(count));
        // The records are emptied after the list is loaded, so the counts below belong to the
        // signing run alone and not to the listing.
        prompt->clearRecord();
        pauses.clear();
        maxima.clear();
        form->sbSignAllClick();
        QCOMPARE(uploadSizes(), packets);
        QCOMPARE(catalogue->signaturesVerified(), count);
        QCOMPARE(catalogue->signaturesRefused(), 0);
        QCOMPARE(prompt->texts(), messages);
        // The result window gets one such line per packet, not per card.
        QCOMPARE(form->mmErr->toPlainText().count(u"Карточки успешно опубликованы, подписаны ["_s),
                 packets.size());
        QVERIFY(!form->pErr->isVisibleTo(form));
        // The first move belongs to the signing stage, where the maximum is the number of waiting
        // cards. The export that follows may set its own maximum, so the last entry would not do.
        QCOMPARE(maxima.value(0), count);
        // 500 before each signing and 1000 after each full packet's upload.
        QCOMPARE(pauses.count(500), packets.size());
        // Integer division counts the full packets: 25 / 10 and 20 / 10 both give 2, and the
        // packet of five brings no such pause.
        QCOMPARE(pauses.count(1000), count / 10);
        // The attributes export follows the run.
        QCOMPARE(form->ModeNK, u"TK"_s);
        // Rounds up to portions of 25: (25 + 24) / 25 and (20 + 24) / 25 both give 1.
        QCOMPARE(requestsTo(*http, u"/v3/feed-product"_s).size(), (count + 24) / 25);
    }

    void uploadsCarryBase64WithoutBreaksAndVerifyingSignatures()
    {
        list(FakeCatalogue::waitingGoods(3));
        prompt->clearRecord();
        form->sbSignAllClick();
        const QList<QByteArray> uploads = catalogue->uploads();
        QCOMPARE(uploads.size(), 1);
        // A line break in the body would mean that the base64 text was wrapped by its encoder.
        QVERIFY(!uploads.first().contains('\n') && !uploads.first().contains('\r'));
        const json array = json::parse(uploads.first().toStdString());
        const json& first = array.at(0);
        // ordered_json keeps the keys as they were sent, so this checks the order on the wire. The
        // sorting nlohmann::json would always put "base64Xml" first.
        QCOMPARE(first.begin().key(), std::string("goodId"));
        const QByteArray xml =
            QByteArray::fromBase64(QByteArray::fromStdString(first["base64Xml"].get<std::string>()));
        QCOMPARE(xml, catalogue->documentOf(QString::fromStdString(first["goodId"].get<std::string>())));
        // Makes sure the sample can show the faults looked for. It has CRLF line ends that must
        // survive the round trip, and 300 bytes make 400 base64 characters, well past the 64 or 76
        // at which encoders commonly wrap.
        QVERIFY(xml.contains("\r\n") && xml.size() > 300);
        // The signature covers the decoded XML, not its base64 text. openssl gives an opinion
        // independent of the fake catalogue's own check.
        QVERIFY(testsupport::cms::opensslVerifiesDetached(
            QByteArray::fromStdString(first["signature"].get<std::string>()), xml, home->path()));
        const auto upload = requestsTo(*http, u"/v3/feed-product-sign-pkcs"_s).first();
        QCOMPARE(upload.header("Content-encoding"), QByteArray("base64"));
        QCOMPARE(upload.header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // A card whose statuses include "notsigned" among others is signed with the rest, but the
    // progress maximum counts the cards whose sole status it is: eleven go out as 10 and 1, while
    // the maximum is 10.
    void containedStatusSignsButDoesNotCount()
    {
        std::vector<json> goods = FakeCatalogue::waitingGoods(11);
        goods[4]["good_detailed_status"] = json::array({"notsigned", "errors"});
        list(goods);
        prompt->clearRecord();
        maxima.clear();
        form->sbSignAllClick();
        QCOMPARE(uploadSizes(), (QList<int>{10, 1}));
        QCOMPARE(maxima.value(0), 10);
    }

    // The key replaces the bearer token for fetching the documents, yet the upload of signatures
    // carries the token even when a key is set.
    void apikeyGoesToTheDocumentsAndBearerToTheUpload()
    {
        catalogue->setApiKey(u"key-7"_s);
        form->ApiKeyGS = u"key-7"_s;
        list(FakeCatalogue::waitingGoods(2));
        prompt->clearRecord();
        form->sbSignAllClick();
        const auto documents = requestsTo(*http, u"/v3/feed-product-document"_s);
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents.first().query, u"apikey=key-7"_s);
        QVERIFY(!documents.first().hasHeader("Authorization"));
        // Both sides are compared as text, so the order of the keys and of the GTINs counts too.
        // waitingGoods(1, 1) yields the second waiting card.
        QCOMPARE(json::parse(documents.first().body.toStdString()).dump(),
                 json({{"gtins", json::array({FakeCatalogue::waitingGoods(1)[0]["gtin"],
                                              FakeCatalogue::waitingGoods(1, 1)[0]["gtin"]})},
                       {"publicationAgreement", true}})
                     .dump());
        QCOMPARE(requestsTo(*http, u"/v3/feed-product-sign-pkcs"_s).first().header("Authorization"),
                 QByteArray("Bearer operator-token"));
        QCOMPARE(catalogue->signaturesVerified(), 2);
    }

    // The exchange log keeps the apikey of the list and document requests masked and
    // records the publication bodies after "Document".
    void logMasksTheApikey()
    {
        catalogue->setApiKey(u"secret-key-314159"_s);
        form->ApiKeyGS = u"secret-key-314159"_s;
        // Switched on before the list is loaded, so the log holds the list request as well as the
        // publication.
        SUZ_Unit::setLogEnabled(true);
        list(FakeCatalogue::waitingGoods(1));
        prompt->clearRecord();
        form->sbSignAllClick();
        SUZ_Unit::setLogEnabled(false);
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        // The emptiness check comes first because an empty log would contain no key either and
        // would pass for the wrong reason. The whole log is printed on failure.
        QVERIFY2(!log.isEmpty() && !log.contains(u"secret-key-314159"_s), qPrintable(log));
        QVERIFY(!log.contains(u"operator-token"_s));
        QVERIFY(log.contains(u"/v4/product-list?limit=1000&offset=0&from_date="_s));
        QVERIFY(log.contains(u"Document{\"gtins\":[\""_s));
        QVERIFY(log.contains(u"Headers: Content-encoding:base64\r\nAuthorization: Bearer "_s));
    }

    void failuresOfAPacket_data()
    {
        QTest::addColumn<int>("documentStatus"); // 0: the signature fails
        QTest::addColumn<bool>("errShown");
        QTest::newRow("documents refused") << 500 << true;
        QTest::newRow("signature failed") << 0 << false;
    }
    // Fifteen cards make two packets. The first one fails, the user answers Cancel, and the run
    // stops there: one question, no upload, and no second packet tried.
    void failuresOfAPacket()
    {
        QFETCH(int, documentStatus);
        QFETCH(bool, errShown);
        list(FakeCatalogue::waitingGoods(15));
        prompt->clearRecord();
        if (documentStatus)
            catalogue->failDocuments(1, documentStatus);
        else
            form->host.sign = [](const QByteArray&) { return QString(); };
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbSignAllClick();
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY(prompt->texts().first().startsWith(u"ВНИМАНИЕ!!!\r\n"_s));
        // The result panel opens for a refusal by the catalogue; a failed signature is reported by
        // the question alone.
        QCOMPARE(form->pErr->isVisibleTo(form), errShown);
        QVERIFY(catalogue->uploads().isEmpty());
        // Still the list mode: the attributes export, which follows a finished run, must not
        // replace the list after a cancelled one.
        QCOMPARE(form->ModeNK, u"AL"_s);
    }

    void refusedOrEmptyPacketsAreNoSuccess_data()
    {
        QTest::addColumn<bool>("emptyDocuments");
        QTest::addColumn<QString>("message");
        QTest::newRow("upload refused")
            << false
            << u"Не все карточки подписаны. Пакетов с ошибкой: 1. Ответы каталога в окне результатов"_s;
        QTest::newRow("no documents") << true << u"Ошибка при подписании карточек"_s;
    }
    // Neither a refused upload nor an answer with nothing to sign may end in the message that all
    // cards are signed, even though no step here asks the user anything.
    void refusedOrEmptyPacketsAreNoSuccess()
    {
        QFETCH(bool, emptyDocuments);
        QFETCH(QString, message);
        list(FakeCatalogue::waitingGoods(5));
        prompt->clearRecord();
        // Status 200 makes the document request succeed while bringing no documents, unlike the
        // 500 used in failuresOfAPacket.
        if (emptyDocuments)
            catalogue->failDocuments(1, 200);
        else
            catalogue->refuseUploads(1);
        form->sbSignAllClick();
        QVERIFY(!prompt->texts().contains(u"Все карточки успешно подписаны"_s));
        QCOMPARE(prompt->lastText(), message);
        if (!emptyDocuments) {
            // The refusal is the sole content of the result window, so no line about successful
            // publication may stand beside it.
            QCOMPARE(form->mmErr->toPlainText(), u"Ошибка (500) "_s + form->HttpResultText(500));
            QVERIFY(form->pErr->isVisibleTo(form));
        }
    }

    void noWaitingCard()
    {
        list({FakeCatalogue::listedGood(u"04600000000011"_s, u"Платье"_s, u"published"_s, {u"published"_s},
                                        11)});
        prompt->clearRecord();
        form->sbSignAllClick();
        QCOMPARE(prompt->texts(), QStringList{u"Нет доступных карточек для публикации"_s});
        // The one request is the listing itself; the signing click finds no waiting card and sends
        // nothing.
        QCOMPARE(http->count(), 1);
    }

    // Signs the selected card alone. The bulk run uploads the XML bytes as the catalogue issued
    // them, whereas here the text is converted to code page 1251 before it is signed and encoded.
    void oneCardIsSignedInTheSingleByteCodePage()
    {
        list(FakeCatalogue::waitingGoods(3));
        prompt->clearRecord();
        // Grid rows count from 1 below the titles, so row 2 is the second card, whose id is
        // 100001.
        form->sgNK->setRow(2);
        form->N4Click();
        const auto documents = requestsTo(*http, u"/v3/feed-product-document"_s);
        QCOMPARE(documents.size(), 1);
        QVERIFY(documents.first().body.endsWith("}\r\n"));
        QCOMPARE(documents.first().header("Authorization"), QByteArray("Bearer operator-token"));
        const json array = json::parse(catalogue->uploads().first().toStdString());
        const QString goodId = QString::fromStdString(array[0]["goodId"].get<std::string>());
        const QByteArray xml =
            QByteArray::fromBase64(QByteArray::fromStdString(array[0]["base64Xml"].get<std::string>()));
        QCOMPARE(xml, platform::toCp1251(QString::fromUtf8(catalogue->documentOf(goodId))));
        // Guards the comparison above: if the document held ASCII text alone, both encodings would
        // be the same bytes and the conversion would go unproved.
        QVERIFY(xml != catalogue->documentOf(goodId));
        // The signature has to match the converted bytes, so conversion must come before signing.
        QCOMPARE(catalogue->signaturesVerified(), 1);
        QCOMPARE(prompt->texts(),
                 QStringList{u"Карточки успешно опубликованы, подписаны [\"100001\"]\r\n, с ошибками []"_s});
    }

    void oneCardAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("not json") << 200 << QByteArray("<html>")
                                  << QStringList{u"Произошла ошибка при разборе ответа. Попробуйте позже."_s};
        QTest::newRow("errors only")
            << 200 << QByteArray(R"({"result":{"xmls":[],"errors":[{"message":"Карточка не найдена"}]}})")
            << QStringList{u"Ошибки при подписании карточек: \nКарточка не найдена\n"_s};
        // A result with neither documents nor errors passes without any message.
        QTest::newRow("nothing") << 200 << QByteArray(R"({"result":{}})") << QStringList{};
        // Holds just the beginning of the text. Qt Test calls the data function before init, when
        // there is no form to ask for the HTTP description, so the test adds the rest.
        QTest::newRow("refused") << 404 << QByteArray("{}") << QStringList{u"Ошибка (404) "_s};
    }
    void oneCardAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, messages);
        list(FakeCatalogue::waitingGoods(1));
        prompt->clearRecord();
        // Set after the list is loaded and for this path alone; the canned answer takes the place
        // of the fake catalogue's document handling.
        http->reply(u"POST"_s, u"/v3/feed-product-document"_s, status, body);
        form->sgNK->setRow(1);
        form->N4Click();
        if (status == 404)
            messages[0] += form->HttpResultText(404);
        QCOMPARE(prompt->texts(), messages);
        QVERIFY(catalogue->uploads().isEmpty());
    }

    // The expected return value tells an unusable page from an empty one: broken JSON, a missing
    // result or too many goods give false, while a result without goods is a valid page with no
    // lines.
    void listPagesBeyondTheirBoundsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("lines");
        QTest::newRow("no json") << QByteArray("{\"result\":") << false << 0;
        QTest::newRow("no result") << QByteArray(R"({"goods":[]})") << false << 0;
        QTest::newRow("no goods") << QByteArray(R"({"result":{"total":0}})") << true << 0;
        QByteArray many = R"({"result":{"total":6000,"goods":[)";
        for (int i = 0; i < 6000; ++i)
            many += (i ? "," : "") + QByteArray(R"({"gtin":"1","tnved":"6204420000"})");
        QTest::newRow("too many goods") << many + "]}}" << false << 0;
        // Odd fields do not spoil a page. The total comes as text, the 6403 good is left out for
        // its heading, and the 6204 good is kept in spite of a non-numeric id and a numeric date,
        // which leaves one line.
        QTest::newRow("other heading, odd fields")
            << QByteArray(
                   R"({"result":{"total":"2","goods":[{"tnved":"6403"},{"tnved":"6204","good_id":"x","updated_date":7}]}})")
            << true << 1;
    }
    void listPagesBeyondTheirBoundsAreRefused()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, read);
        QFETCH(int, lines);
        int total = -1;
        QList<NkCardList::CardLine> got;
        // Called without the form's click, with the headings of the form's profile deciding which
        // goods become lines.
        QCOMPARE(NkCardList::ParseProductList(QString::fromUtf8(page), form->profile().views.tnVedGroups,
                                              total, got),
                 read);
        QCOMPARE(got.size(), lines);
    }

    // ---- attributes export

    void exportAsksInPortions_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("portions");
        QTest::addColumn<int>("maximum");
        // The stored size is capped at 25, so 40 still asks for 25 and 5. The bar's maximum is not
        // the number of portions; the rows agree with the quotient rounded to the nearest whole:
        // 60 / 25 = 2.4 gives 2, 30 / 25 = 1.2 gives 1, and 20 / 7 = 2.86 gives 3.
        QTest::newRow("60 by 25") << 60 << u"25"_s << QList<int>{25, 25, 10} << 2;
        QTest::newRow("stored 40") << 30 << u"40"_s << QList<int>{25, 5} << 1;
        QTest::newRow("by 7") << 20 << u"7"_s << QList<int>{7, 7, 6} << 3;
    }
    void exportAsksInPortions()
    {
        QFETCH(int, cards);
        QFETCH(QString, stored);
        QFETCH(QList<int>, portions);
        QFETCH(int, maximum);
        AppSettings::write(kInn, u"CountNK"_s, stored);
        // The form was already activated in init, before the setting existed, so it is activated
        // again to take up the stored size.
        form->FormActivate();
        list(FakeCatalogue::waitingGoods(cards));
        form->sbRekClick();
        QList<int> asked;
        // The GTINs of a portion travel in one parameter joined by semicolons, so the number of
        // parts is the portion's size.
        for (const auto& r : requestsTo(*http, u"/v3/feed-product"_s))
            asked << int(r.param(u"gtins"_s).split(u';').size());
        QCOMPARE(asked, portions);
        QCOMPARE(form->pb1->maximum(), maximum);
    }

    void cardAttributesFillTheRow_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<Cells>("cells");
        // With both flags set the card is named technical, so that flag outweighs the kit. The
        // category without a leading code fills cell 17, and with no heading or code attribute
        // cell 0 stays empty.
        QTest::newRow("kit and technical")
            << dumped(
                   storeCard(u"4600000000011"_s, 11, json::array(), json{{"is_kit", 1}, {"is_tech_gtin", 1}}))
            << Cells{{15, u"Техническая карточка"_s}, {17, u"Платья"_s}, {0, QString()}};
        // The number and the date are parted by ":::". A value without it fills neither cell 20
        // nor 21, while "С-2:::2023-04-05" gives "С-2" and the date turned round to 05.04.2023.
        QTest::newRow("declaration without separator")
            << dumped(storeCard(
                   u"4600000000011"_s, 11,
                   json::array({attr("23557", "ЕАЭС N RU Д-1"), attr("23561", "С-2:::2023-04-05")})))
            << Cells{{20, QString()}, {21, QString()}, {22, u"С-2"_s}, {23, u"05.04.2023"_s}};
        // The attributes come in the reverse order, the full code before its heading; cell 0 must
        // still end with the heading and cell 11 with the code.
        QTest::newRow("heading before code")
            << dumped(storeCard(u"4600000000011"_s, 11,
                                json::array({attr("13933", "6204420000"), attr("3959", "6204")})))
            << Cells{{0, u"6204"_s}, {11, u"6204420000"_s}};
        // With no heading attribute, cell 0 takes the first four digits of the code, 6302. For
        // this linen heading the composition attribute does not go to cell 10. The size attribute
        // fills two cells, its value and its type.
        QTest::newRow("code alone, linen composition")
            << dumped(storeCard(u"4600000000011"_s, 11,
                                json::array({attr("13933", "6302100000"), attr("2483", "Хлопок"),
                                             attr("35", "44", "РОССИЯ")})))
            << Cells{{0, u"6302"_s}, {9, u"44"_s}, {10, QString()}, {8, u"РОССИЯ"_s}};
        // The country's full name becomes its two-letter code, and the article's type goes to cell
        // 3 beside the value in cell 4. The age group replaces the gender in cell 7 and is also
        // kept in cell 28.
        QTest::newRow("country, article, age over gender")
            << dumped(storeCard(u"4600000000011"_s, 11,
                                json::array({attr("2630", "КНР (КИТАЙСКАЯ НАРОДНАЯ РЕСПУБЛИКА)"),
                                             attr("13914", "A-1", "Модель"), attr("14013", "ЖЕНСКИЙ"),
                                             attr("557", "ВЗРОСЛЫЙ")})))
            << Cells{{16, u"CN"_s}, {3, u"Модель"_s}, {4, u"A-1"_s}, {7, u"ВЗРОСЛЫЙ"_s}, {28, u"ВЗРОСЛЫЙ"_s}};
        // The extra key replaces both default categories with a coded one, so there is no plain
        // name to take and cell 17 keeps what it held. Without flags, cell 15 gets the name of an
        // ordinary unit.
        QTest::newRow("only code categories")
            << dumped(storeCard(u"4600000000011"_s, 11, json::array(),
                                json{{"categories", json::array({json{{"cat_name", "30 Одежда"}}})}}))
            << Cells{{17, u"старое"_s}, {15, u"Единица товара"_s}};
    }
    void cardAttributesFillTheRow()
    {
        QFETCH(QByteArray, card);
        QFETCH(Cells, cells);
        QList<NkCardAnswers::Card> cards;
        QVERIFY(NkCardAnswers::ReadCards(u"{\"result\":["_s + QString::fromUtf8(card) + u"]}"_s, cards));
        // The row starts in the list's layout, with the GTIN in cell 1 and the card id in cell 6.
        // After ApplyCard the name has taken cell 1, and the GTIN and id are expected in cells 14
        // and 29.
        QStringList row(31);
        row[1] = u"4600000000011"_s;
        row[6] = u"11"_s;
        row[17] = u"старое"_s;
        NkCardRek::ApplyCard(form->profile(), cards.first(), u"Опубликована"_s, row);
        QCOMPARE(row[14], u"4600000000011"_s);
        QCOMPARE(row[1], u"Платье \"Лето\" женское"_s);
        QCOMPARE(row[29], u"11"_s);
        QCOMPARE(row[30], u"Опубликована"_s);
        // Compares just the cells a data row names; the others are left unchecked, so a new rule
        // needs its own entry there.
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            QCOMPARE(row[it.key()], it.value());
    }

    void exportAppendsTheGtinListFile()
    {
        // The two cards differ on purpose: the first has a heading, a code and a 13-digit GTIN,
        // the second a linen code without a heading and a 14-digit GTIN, so the file covers both
        // ways of filling a row.
        catalogue->store().add(storeCard(
            u"4600000000011"_s, 11,
            json::array({attr("3959", "6204"), attr("13933", "6204420000"), attr("12", "ПЛАТЬЕ"),
                         attr("36", "КРАСНЫЙ"), attr("14013", "ЖЕНСКИЙ"), attr("35", "44", "РОССИЯ"),
                         attr("2483", "Хлопок \"100\""), attr("13914", "A-1", "Артикул"),
                         attr("2630", "КНР (КИТАЙСКАЯ НАРОДНАЯ РЕСПУБЛИКА)")})));
        json linen =
            storeCard(u"04600000000028"_s, 12,
                      json::array({attr("13933", "6302100000"), attr("557", "ДЕТСКИЙ"), attr("13967", "БЯЗЬ"),
                                   attr("2483", "Лён"), attr("15435", "150x200")}),
                      json{{"good_name", "Простыня"}, {"good_status", "notsigned"}});
        catalogue->store().add(linen);
        // Loads the list again each time, because the export turns the grid into a working table
        // and needs the cards back as its source.
        const auto exportOnce = [this] {
            list({FakeCatalogue::listedGood(u"4600000000011"_s, u"Платье"_s, u"published"_s, {u"published"_s},
                                            11),
                  FakeCatalogue::listedGood(u"04600000000028"_s, u"Простыня"_s, u"published"_s,
                                            {u"published"_s}, 12, u"6302100000"_s)});
            form->sbRekClick();
        };
        exportOnce();
        QCOMPARE(form->sgNK->Rows(0), form->profile().layouts.value(u"REK"_s).titles);
        QCOMPARE(form->sgNK->Cells(16, 1), u"CN"_s);
        const QString path = GtinList::listFile(form->profile().groupCaption, u"lp"_s, kInn);
        QFile golden(QStringLiteral(TEST_DATA_DIR "/catalogue/rek/gtin_list.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QByteArray expected = golden.readAll();
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected);
        // Closed so that the same QFile can be opened again after the second export; opening a
        // file that is already open fails.
        written.close();
        prompt->expectAnswer(platform::ModalResult::OK); // the working table is replaced
        exportOnce();
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The titles up to and including the first CRLF. The second export must add its rows
        // without repeating them, so the file is the first result followed by the same result less
        // this line.
        const QByteArray header = expected.left(expected.indexOf("\r\n") + 2);
        QCOMPARE(written.readAll(), expected + expected.mid(header.size()));
    }

    void failedPortionIsReportedAndLeftOut()
    {
        catalogue->store().add(storeCard(u"04600000000011"_s, 11, json::array({attr("3959", "6204")})));
        // Another producer's card makes its portion refused.
        catalogue->store().add(storeCard(u"04600000000028"_s, 12, json::array()), false);
        catalogue->store().add(storeCard(u"04600000000035"_s, 13, json::array({attr("3959", "6204")})));
        // One card per request, so a refusal touches that card alone and the cards before and
        // after it still come through.
        AppSettings::write(kInn, u"CountNK"_s, u"1"_s);
        form->FormActivate();
        list({FakeCatalogue::listedGood(u"04600000000011"_s, u"A"_s, u"published"_s, {u"published"_s}, 11),
              FakeCatalogue::listedGood(u"04600000000028"_s, u"B"_s, u"published"_s, {u"published"_s}, 12),
              FakeCatalogue::listedGood(u"04600000000035"_s, u"C"_s, u"published"_s, {u"published"_s}, 13)});
        prompt->clearRecord();
        form->sbRekClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Реквизиты получены не для всех карточек: 2 из 3\r\nНе получены:\r\n"
                             u"(403) Карточка принадлежит другому производителю:\r\n"
                             u"04600000000028"_s});
        const QList<QStringList> lines =
            GtinList::readGtinList(GtinList::listFile(form->profile().groupCaption, u"lp"_s, kInn));
        // The titles and the two cards received, in the order of the list, with the refused one
        // left out and no gap in its place.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1).value(1), u"04600000000011"_s);
        QCOMPARE(lines.at(2).value(1), u"04600000000035"_s);
    }

protected:
    // ---- the table-check tools

    // A client's order table: titles and rows of the client's eleven columns.
    void clientTable(const QList<QStringList>& rows)
    {
        // Sets up the working-table mode by hand, so the check tool runs without any catalogue
        // request before it.
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(11);
        form->sgNK->setRowCount(int(rows.size()) + 1);
        form->sgNK->setRows(0, {u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s, u"Бренд"_s, u"Артикул"_s,
                                u"Цвет"_s, u"Тип размера"_s, u"Размер"_s, u"Состав"_s, u"ТН ВЭД"_s,
                                u"Страна"_s});
        for (int r = 0; r < rows.size(); ++r)
            form->sgNK->setRows(r + 1, rows.at(r));
        // The tree the code check searches. 6104420000 and 6204420000 are in it; 6104990000, used
        // by a later data row, is not.
        form->host.tnvedNodes = [] {
            return QStringList{u"6104420000: корень"_s, u"6204420000: Платья из хлопка"_s,
                               u"6104420000: Платья трикотажные"_s};
        };
        // Replaces the whole list of product kinds, so anything but these two, such as "ШТУКА", is
        // unknown to the check.
        form->unitList(u"ListVid"_s) = QStringList{u"ПЛАТЬЕ"_s, u"БРЮКИ"_s};
        prompt->clearRecord();
    }
    // Gives one row in the order of the titles in clientTable. The cells without a parameter are
    // fixed, so two calls that differ in quantity alone describe the same product and can be
    // merged.
    QStringList dress(const QString& quantity, const QString& code = u"6104420000"_s,
                      const QString& colour = u"красный"_s)
    {
        return {quantity,    u"ПЛАТЬЕ"_s, u"ЖЕНСКИЙ"_s,     u"нет"_s, u"A1"_s,   colour,
                u"РОССИЯ"_s, u"44"_s,     u"хлопок 100%"_s, code,     u"Китай"_s};
    }
    // A file that cannot be opened gives the same empty result as an empty file, so a test that
    // needs a file to be absent checks with QFile::exists.
    QByteArray fileBytes(const QString& name) const
    {
        QFile f(home->file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void clientRowBecomesItsWorkingRow()
    {
        clientTable({dress(u"5"_s)});
        form->sbCheckClick();
        // All 31 cells are compared, so those not set below, cell 14 for the GTIN among them, must
        // come out empty.
        QStringList expected(31);
        expected[0] = u"5"_s;
        // The name is composed from kind, gender, colour, size and article and not copied from the
        // client, whose table has no name column.
        expected[1] = u"Платье женское, цвет красный, размер 44, артикул A1"_s;
        expected[2] = u"Без товарного знака"_s;
        expected[3] = u"Артикул"_s;
        expected[4] = u"A1"_s;
        expected[5] = u"ПЛАТЬЕ"_s;
        expected[6] = u"КРАСНЫЙ"_s;
        expected[7] = u"ЖЕНСКИЙ"_s;
        expected[8] = u"РОССИЯ"_s;
        expected[9] = u"44"_s;
        expected[10] = u"хлопок 100%"_s;
        expected[11] = u"6104420000"_s;
        // Taken from the form's own list to avoid a second copy of the long text; the QVERIFY
        // below makes sure that this entry is the regulation meant.
        expected[12] = form->cbStandart->itemText(1);
        expected[13] = u"CN"_s;
        expected[15] = u"Тех. Карточка"_s;
        QVERIFY(expected[12].startsWith(u"ТР ТС 017/2011"_s));
        QCOMPARE(form->sgNK->Rows(1), expected);
        QCOMPARE(form->sgNK->Cells(14, 0), u"ГТИН"_s);
        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Количество кодов в заказе: 5"_s,
                         u"Количество кодов в заказе клиента: 5\r\nКоличество кодов  после  обработки: 5"_s,
                         u"Сохраните таблицу для последующей работы"_s}));
        QVERIFY(!form->sbCheck->isVisibleTo(form));
        // Report files are written for unknown values; here all are known, so none may appear.
        QVERIFY(!QFile::exists(home->file(u"Цвет не возможен.txt"_s)));
    }

    // A client's workbook whose first quantity is 63 leaves the linen heading chosen
    // (the loaded row's group is the first beginning with "63"); the names the tool
    // composes keep their gender words all the same, as the heading has no say there.
    void namesKeepTheGenderWordWhateverTheHeading()
    {
        QStringList trousers = dress(u"2"_s, u"6104420000"_s, u"синий"_s);
        trousers[1] = u"БРЮКИ"_s;
        trousers[2] = u"МУЖСКОЙ"_s;
        clientTable({dress(u"63"_s), trousers});
        NkWorkbooks::Sheet sheet;
        sheet.name = u"Заказ"_s;
        // Row 0 is included, so the workbook carries the titles just as a client's file does.
        for (int r = 0; r < form->sgNK->RowCount(); ++r)
            sheet.rows.append(form->sgNK->Rows(r));
        const QString book = home->file(u"client.xlsx"_s);
        QString error;
        QVERIFY2(NkWorkbooks::write(book, sheet, &error), qPrintable(error));
        prompt->expectFile(book);
        form->sbOpenXLSXClick();
        // Confirms that the setup worked. If loading did not choose the linen heading, the names
        // below would be right without proving anything.
        QVERIFY2(form->cbTnved_G->currentText().startsWith(u"6302"_s),
                 qPrintable(form->cbTnved_G->currentText()));
        QCOMPARE(form->sgNK->Cells(0, 1), u"63"_s);
        prompt->clearRecord();

        form->sbCheckClick();
        QStringList names;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            names << form->sgNK->Cells(1, r);
        // Sorted so that the test does not depend on the order in which the check leaves the rows.
        names.sort();
        QCOMPARE(names, (QStringList{u"Брюки мужские, цвет синий, размер 44, артикул A1"_s,
                                     u"Платье женское, цвет красный, размер 44, артикул A1"_s}));
    }

    void sameProductsMergeAndBadRowsStop_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("code2");
        // The rows differ in quantity alone and become one row of 25, and the totals before and
        // after must agree.
        QTest::newRow("10 + 15")
            << QList<QStringList>{dress(u"10"_s), dress(u"15"_s)}
            << QStringList{u"Количество кодов в заказе: 25"_s,
                           u"Количество кодов в заказе клиента: 25\r\nКоличество кодов  после  обработки: 25"_s,
                           u"Сохраните таблицу для последующей работы"_s}
            << QStringList{u"25"_s} << QString();
        // The word cannot be added, so the total is 7, but its row is kept with the text as it
        // was. The other colour keeps the two rows from being one product.
        QTest::newRow("not a number")
            << QList<QStringList>{dress(u"7"_s), dress(u"семь"_s, u"6104420000"_s, u"синий"_s)}
            << QStringList{u"Не удалось просчитать количество кодов в заказе. Проверьте первую колонку"_s,
                           u"Количество кодов в заказе: 7"_s,
                           u"Количество кодов в заказе клиента: 7\r\nКоличество кодов  после  обработки: 7"_s,
                           u"Сохраните таблицу для последующей работы"_s}
            << QStringList{u"7"_s, u"семь"_s} << QString();
        // A wrong code stops the check at once: there is one message, naming row 2 as the first
        // bad one, and the quantities and the code stay as the client wrote them.
        QTest::newRow("nine digits")
            << QList<QStringList>{dress(u"1"_s), dress(u"1"_s, u"610442000"_s)}
            << QStringList{u"Не все строки содержат 10 знаков ТН ВЭД. Первая (2). Исправьте и попробуйте снова"_s}
            << QStringList{u"1"_s, u"1"_s} << u"610442000"_s;
        // Ten digits that are missing from the tree also stop the check, and the cell is marked
        // with "_НЕТ" so the client can find it.
        QTest::newRow("not in the tree")
            << QList<QStringList>{dress(u"1"_s), dress(u"1"_s, u"6104990000"_s)}
            << QStringList{u"Не все строки содержат допустимый ТН ВЭД. Первая (2). Сохраните таблицу и отправьте клиенту для редактирования"_s}
            << QStringList{u"1"_s, u"1"_s} << u"6104990000_НЕТ"_s;
    }
    void sameProductsMergeAndBadRowsStop()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, quantities);
        QFETCH(QString, code2);
        clientTable(rows);
        form->sbCheckClick();
        QCOMPARE(prompt->texts(), messages);
        QStringList got;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            got << form->sgNK->Cells(0, r);
        QCOMPARE(got, quantities);
        // Left empty by the rows that have no code to check; after the merge, for example, there
        // is no second row at all.
        if (!code2.isEmpty())
            QCOMPARE(form->sgNK->Cells(11, 2), code2);
    }

    void reportFilesListWhatIsNotKnown()
    {
        // One row with three faults: its kind, colour and country are all unknown, so it must show
        // up in each of the three files.
        QStringList mars = dress(u"1"_s, u"6104420000"_s, u"бурый"_s);
        mars[10] = u"Марс"_s;
        mars[1] = u"ШТУКА"_s;
        QStringList anthracite = dress(u"2"_s, u"6104420000"_s, u"антрацитовый"_s);
        anthracite[10] = u"сша"_s;
        QStringList venus = dress(u"3"_s, u"6104420000"_s, u"бурый"_s);
        venus[10] = u"Венера-2"_s;
        clientTable({mars, anthracite, venus});
        // This colour is missing from the list, yet the colour file expected below names "БУРЫЙ"
        // alone, so the check has to accept it by some other way than this list.
        QVERIFY(!form->unitList(u"ListColor"_s).contains(u"АНТРАЦИТОВЫЙ"_s));
        form->sbCheckClick();
        // The report is in capitals, sorted and in code page 1251 with CRLF ends: "ВЕНЕРА-2"
        // stands before "МАРС" although its row comes last.
        QCOMPARE(fileBytes(u"Страны не существуют.txt"_s), platform::toCp1251(u"ВЕНЕРА-2\r\nМАРС\r\n"_s));
        // Two rows have this colour, and it is listed once.
        QCOMPARE(fileBytes(u"Цвет не возможен.txt"_s), platform::toCp1251(u"БУРЫЙ\r\n"_s));
        QCOMPARE(fileBytes(u"Вид изделия кривой.txt"_s), platform::toCp1251(u"ШТУКА\r\n"_s));
        // The country is matched whatever its letter case: "сша" gives US.
        QCOMPARE(form->sgNK->Cells(13, 2), u"US"_s);
        QCOMPARE(
            prompt->texts().mid(0, 3),
            (QStringList{
                u"Не удалось определить страну производства в таблице \r\nВЕНЕРА-2  МАРС   исправьте ее и попробуйте снова"_s,
                u"Цвета отсутствуют в списке допустимых \r\nБУРЫЙ   исправьте их и попробуйте снова"_s,
                u"Вид изделия отсутствуют в списке допустимых \r\nШТУКА   исправьте его и попробуйте снова"_s}));
        // A second run replaces the files whole.
        clientTable({dress(u"1"_s)});
        // Column 10 is the country. Its new unknown name must be the file's whole content, with
        // nothing left from the run before.
        form->sgNK->setCells(10, 1, u"Луна"_s);
        form->sbCheckClick();
        QCOMPARE(fileBytes(u"Страны не существуют.txt"_s), platform::toCp1251(u"ЛУНА\r\n"_s));
    }

    void namesTakeTheCatalogueIds_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QStringList>("offsets");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("2500") << 2500 << QStringList{u"0"_s, u"1000"_s, u"2000"_s} << QStringList{};
        // Here the pages do not stop at the total: 2000 drafts still cause a third request, which
        // comes back empty and brings the message. With 2500 the third page holds 500 cards and no
        // message follows.
        QTest::newRow("2000") << 2000 << QStringList{u"0"_s, u"1000"_s, u"2000"_s}
                              << QStringList{u"У Вас нет черновиков и карточек в статусе: Черновик"_s};
    }
    void namesTakeTheCatalogueIds()
    {
        QFETCH(int, cards);
        QFETCH(QStringList, offsets);
        QFETCH(QStringList, messages);
        std::vector<json> goods = FakeCatalogue::waitingGoods(cards);
        for (json& g : goods)
            g["good_status"] = "draft";
        catalogue->setListed(goods);
        form->cbStatusNK->setCurrentIndex(form->cbStatusNK->findText(u"Черновик"_s));
        // A converted table whose names are those of cards 5, 1500 and 2400 (absent
        // below 2500) and one unknown.
        clientTable({dress(u"1"_s), dress(u"2"_s), dress(u"3"_s), dress(u"4"_s)});
        // The client's table has eleven columns; the matching expects a converted, wider one and
        // itself adds the columns up to 29 that are checked below.
        form->sgNK->setColCount(26);
        const QStringList names{u"Платье женское 5"_s, u"Платье женское 1500"_s, u"Платье женское 2400"_s,
                                u"Юбка"_s};
        for (int r = 0; r < names.size(); ++r)
            form->sgNK->setCells(1, r + 1, names.at(r));
        form->sbPereborClick();
        // Both data rows ask for all three pages, even though the names found so far lie on the
        // first two when there are 2000 cards.
        QCOMPARE(offsetsOf(*http, u"/v4/product-list"_s), offsets);
        QCOMPARE(prompt->texts(), messages);
        QCOMPARE(form->sgNK->Cells(29, 0), u"good_ID"_s);
        QCOMPARE(form->sgNK->Cells(14, 0), u"GTIN"_s);
        QCOMPARE(form->sgNK->Cells(29, 1), u"100005"_s);
        // The catalogue's GTIN is written with a zero in front. The card's number in the goods is
        // also the end of its id: goods[5] is 100005.
        QCOMPARE(form->sgNK->Cells(14, 1),
                 u"0"_s + QString::fromStdString(goods[5]["gtin"].get<std::string>()));
        QCOMPARE(form->sgNK->Cells(29, 2), u"101500"_s);
        QCOMPARE(form->sgNK->Cells(29, 3), cards > 2400 ? u"102400"_s : QString());
        QCOMPARE(form->sgNK->Cells(29, 4), QString());
        // The bulk sending takes a row with a card id as an edit of that card.
        form->sgNK->setRowCount(2);
        form->SaveModerationAll(0);
        const json feed = json::parse(catalogue->feeds().last().toStdString());
        // dump() would put quotes round a string, so this also proves that the id is sent as a
        // number. A missing id would read "null".
        QCOMPARE(feed.at(0).value("good_id", json()).dump(), std::string("100005"));
    }

    // Saves a picture for the eye and compares no content, so it is skipped unless the environment
    // variable names a directory to write to.
    void screenshotOfTheList()
    {
        const QByteArray dir = qgetenv("TEXTORIAN_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("TEXTORIAN_SCREENSHOTS not set");
        catalogue->addSamples();
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        form->resize(1240, 900);
        form->show();
        // The window must really be on the screen before it is grabbed, or the picture could be
        // taken before the layout has settled at the new size.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(form->grab().save(QString::fromLocal8Bit(dir) + u"/card_list.png"_s));
        form->hide();
    }
};

TEXTORIAN_TEST_MAIN(TestCardList)
#include "tst_cardlist.moc"
