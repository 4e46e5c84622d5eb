#include "catalogue/core/PermitDocuments.h"
#include "common/ExchangeLog.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/FakeOperator.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QProgressBar>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {
const QString kInn = u"7701234567"_s;
const QString kToken = u"operator-token-0123456789"_s;
const QString kDress = u"04601234567890"_s;
const QString kLetter = u"04601111111118"_s; // its card names it with 13 digits
const QString kSet = u"04602222222226"_s;
const QString kUnknown = u"04609999999999"_s;

QString gtin(int n)
{
    return u"046000000000"_s + QString::number(n).rightJustified(2, u'0');
}
} // namespace

// The permit-document fill over a grid of GTINs against the fake catalogue: the
// portions asked, the values written from the cards, the questions after a failed
// portion and the second pass; and the lookup of one document in the register.
class TestPermitFill : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<testsupport::FakeCatalogue> catalogue;
    std::unique_ptr<platform::StringGrid> sgRd;
    std::unique_ptr<QProgressBar> progress;
    QList<int> fitted;

    void setCountNK(const QString& value)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        ini.WriteString(kInn, u"CountNK"_s, value);
    }
    // The grid: titles, then one row per GTIN; `ready` rows are marked in column 5.
    void grid(const QStringList& gtins, const QStringList& ready = {})
    {
        sgRd->setColCount(7);
        sgRd->setRowCount(int(gtins.size()) + 1);
        for (int i = 0; i < gtins.size(); ++i) {
            sgRd->setCells(0, i + 1, gtins[i]);
            if (ready.contains(gtins[i]))
                sgRd->setCells(5, i + 1, u"ДА"_s);
        }
    }
    NK_ALL::RdFill fill()
    {
        NK_ALL::RdFill f;
        f.sgRd = sgRd.get();
        f.progress = progress.get();
        f.fitColumn = [this](int col) { fitted << col; };
        f.token = kToken;
        f.inn = kInn;
        return f;
    }
    QStringList row(int r) const { return sgRd->Rows(r).mid(0, 7); }
    // The "gtins" of each card request, as asked.
    QStringList asked() const
    {
        QStringList out;
        for (const auto& r : http->requests())
            out << r.path + u'?' + r.param(u"gtins"_s);
        return out;
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<testsupport::FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        sgRd = std::make_unique<platform::StringGrid>();
        progress = std::make_unique<QProgressBar>();
        fitted.clear();
    }
    void cleanup()
    {
        SUZ_Unit::setLogEnabled(false);
        sgRd.reset();
        progress.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    void portionSize_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("portion");
        QTest::newRow("unset") << kInn << QString() << 25;
        QTest::newRow("0") << kInn << u"0"_s << 1;
        QTest::newRow("7") << kInn << u"7"_s << 7;
        QTest::newRow("100") << kInn << u"100"_s << 25;
        QTest::newRow("letters") << kInn << u"abc"_s << 25;
        QTest::newRow("blank INN") << u"  "_s << u"3"_s << 25;
    }
    void portionSize()
    {
        QFETCH(QString, inn);
        QFETCH(QString, stored);
        QFETCH(int, portion);
        if (!stored.isEmpty())
            setCountNK(stored);
        QCOMPARE(NK_ALL::CountNK(inn), portion);
    }

    // 26 distinct GTINs (and duplicates) in portions of 25: one request of 25 and one
    // of 1, each GTIN once; then the GTIN not ready is asked alone; the titles and the
    // column widths last.
    void portionsAndSecondPass()
    {
        QStringList gtins;
        for (int n = 26; n >= 1; --n)
            gtins << gtin(n);
        gtins << gtin(3) << gtin(17);
        QStringList ready = gtins;
        ready.removeAll(gtin(9));
        grid(gtins, ready);
        NK_ALL::FillSgRd(fill());

        QStringList first25;
        for (int n = 1; n <= 25; ++n)
            first25 << gtin(n);
        QCOMPARE(asked(), (QStringList{u"/v3/feed-product?"_s + first25.join(u';'),
                                       u"/v3/feed-product?"_s + gtin(26), u"/v3/feed-product?"_s + gtin(9)}));
        QCOMPARE(row(0), NK_ALL::RdTitles());
        QCOMPARE(fitted, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        QVERIFY(progress->isHidden());
        QCOMPARE(progress->value(), 0);
        QVERIFY(prompt->texts().isEmpty());
    }

    // The values of the cards: a permit value with its date, one without ":::", a
    // refusal letter, a 13-digit GTIN in the card; a GTIN without a card stays empty.
    void valuesFromCards()
    {
        for (const QString& name : {u"dress"_s, u"letter"_s, u"set"_s})
            catalogue->store().add(testsupport::CardStore::fixture(name));
        grid({kDress, kLetter, kSet, kUnknown}, {kDress, kLetter, kSet, kUnknown});
        sgRd->setCells(3, 3, u"01.01.2020"_s); // an earlier date the value without one empties
        NK_ALL::FillSgRd(fill());
        QCOMPARE(http->count(), 1);
        QCOMPARE(row(1), (QStringList{kDress, u"Сертификат соответствия"_s, u"ЕАЭС RU С-RU.АБ12.В.00123/24"_s,
                                      u"05.03.2024"_s, u"6204430000"_s, u"ДА"_s,
                                      u"Платье женское \"Лето\" синее"_s}));
        QCOMPARE(row(2), (QStringList{kLetter, u"Отказное письмо"_s, u"ОП-17/2024:::2024-01-10"_s, QString(),
                                      u"6111209000"_s, u"ДА"_s, u"Носки детские"_s}));
        QCOMPARE(row(3),
                 (QStringList{kSet, u"Декларация о соответствии"_s, u"ЕАЭС N RU Д-RU.РА01.В.55555/23"_s,
                              QString(), QString(), u"ДА"_s, u"Набор полотенец"_s}));
        QCOMPARE(row(4), (QStringList{kUnknown, {}, {}, {}, {}, u"ДА"_s, {}}));
    }

    // A card whose GTIN is in no row (another kind of identifier, another GTIN) is
    // dropped; no row changes.
    void cardWithoutRowIsDropped()
    {
        grid({kDress});
        const QStringList before = row(1);
        NK_ALL::ParseRdNK(
            *sgRd, u"{\"result\":[{\"identified_by\":[{\"type\":\"sku\",\"value\":\"04601234567890\"}],"
                   "\"good_name\":\"Чужое\"},{\"identified_by\":[{\"type\":\"gtin\",\"value\":"
                   "\"4609999999999\"}],\"good_name\":\"Другое\"}]}"_s);
        QCOMPARE(row(1), before);
        NK_ALL::ParseRdNK(*sgRd, u"not json"_s);
        NK_ALL::ParseRdNK(*sgRd, u"{\"result\":{}}"_s);
        QCOMPARE(row(1), before);
    }

    // Another producer's card: the own-card request is refused, the same list is asked
    // of any card.
    void othersCardAskedAgain()
    {
        catalogue->store().add(testsupport::CardStore::fixture(u"others"_s), false);
        grid({u"04603333333334"_s}, {u"04603333333334"_s});
        NK_ALL::FillSgRd(fill());
        QCOMPARE(asked(),
                 (QStringList{u"/v3/feed-product?04603333333334"_s, u"/v3/product?04603333333334"_s}));
        QCOMPARE(sgRd->Cells(1, 1), u"Свидетельство о гос. регистрации"_s);
        QCOMPARE(sgRd->Cells(3, 1), u"31.01.2024"_s);
    }

    // A failed portion asks whether to go on: Yes drops it and goes on, No ends the
    // fill (no second pass); the titles are still written.
    void failedPortionYesThenNo()
    {
        setCountNK(u"1"_s);
        catalogue->store().add(testsupport::CardStore::fixture(u"dress"_s));
        const testsupport::FakeResponse failed = testsupport::FakeResponse::json(
            json{{"result", json{{"errors", json::array({json{{"message", "Сбой каталога"}}})}}}}, 500);
        testsupport::FakeResponse plain;
        plain.status = 500;
        plain.body = "oops";
        http->replySequence(u"GET"_s, u"/v3/feed-product"_s,
                            {failed,
                             testsupport::FakeResponse::json(json{
                                 {"result", json::array({testsupport::CardStore::fixture(u"dress"_s)})}}),
                             plain});
        http->replySequence(u"GET"_s, u"/v3/product"_s, {failed, plain});
        grid({u"04600000000001"_s, kDress, u"04600000000003"_s, u"04600000000004"_s});
        prompt->expectAnswer(platform::ModalResult::Yes);
        prompt->expectAnswer(platform::ModalResult::No);
        NK_ALL::FillSgRd(fill());
        // In GTIN order: 01 fails (Yes), 03 brings the dress's card, 04 fails (No).
        QCOMPARE(asked(),
                 (QStringList{u"/v3/feed-product?04600000000001"_s, u"/v3/product?04600000000001"_s,
                              u"/v3/feed-product?04600000000003"_s, u"/v3/feed-product?04600000000004"_s,
                              u"/v3/product?04600000000004"_s}));
        const auto requests = prompt->requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].text, u"ОШИБКА (500)!\r\nСбой каталога\r\n\r\nПродолжить заполнение?"_s);
        QCOMPARE(requests[0].caption, u"Ошибка получения реквизитов"_s);
        QCOMPARE(requests[0].type, platform::MsgType::Error);
        QCOMPARE(requests[0].buttons, platform::Button::Yes | platform::Button::No);
        QCOMPARE(
            requests[1].text,
            u"ОШИБКА (500)!\r\nНе удалось получить реквизиты по ГТИН из каталога\r\nПродолжить заполнение?"_s);
        QCOMPARE(sgRd->Cells(2, 2), u"ЕАЭС RU С-RU.АБ12.В.00123/24"_s);
        QCOMPARE(row(0), NK_ALL::RdTitles());
    }

    // The last portion's failure is told without the question; an unreachable
    // catalogue has its own text.
    void lastPortionFails()
    {
        http->noAnswer(u"GET"_s, u"/v3/feed-product"_s);
        grid({u"04600000000001"_s, u"04600000000002"_s});
        NK_ALL::FillSgRd(fill());
        QCOMPARE(prompt->texts(),
                 QStringList{u"ОШИБКА!\r\nНациональный каталог не доступен или отсутствует интернет"_s});
        QCOMPARE(prompt->requests().first().buttons, platform::Buttons(platform::Button::OK));
        QVERIFY(!http->requests().isEmpty());
        for (const auto& r : http->requests())
            QCOMPARE(r.path, u"/v3/feed-product"_s); // no answer: any card is not asked
        QCOMPARE(row(0), NK_ALL::RdTitles());
    }

    // A grid without GTIN rows asks nothing and writes nothing.
    void emptyGrid()
    {
        grid({});
        NK_ALL::FillSgRd(fill());
        QCOMPARE(http->count(), 0);
        QCOMPARE(sgRd->Cells(0, 0), QString());
    }

    // The lookup: the body by the JSON writer (a typed quote stays a string's quote),
    // the bearer line, and the log record in its own order with the token masked.
    void registerLookup()
    {
        testsupport::FakeOperator op;
        auto products = std::make_shared<testsupport::ProductData>();
        products->store = catalogue->sharedStore();
        products->tokens << kToken;
        products->permits.insert(u"ЕАЭС RU С-RU.АБ12.В.00123/24"_s,
                                 testsupport::CardStore::fixture(u"permit"_s));
        testsupport::addProductRoutes(op, products);
        home->pointHostAt(u"TrueApi"_s, op.http());
        SUZ_Unit::setLogEnabled(true);

        const NK_ALL::Answer found = NK_ALL::RdListTrueApi(
            u"CONFORMITY_CERTIFICATE"_s, u"ЕАЭС RU С-RU.АБ12.В.00123/24"_s, u"2024-03-05"_s, kToken);
        QCOMPARE(found.code, 200);
        QVERIFY(found.text.contains(u"Действует"_s));
        const NK_ALL::Answer typed =
            NK_ALL::RdListTrueApi(u"CONFORMITY_DECLARATION"_s, u"12\"34\\"_s, u"2024-01-01"_s, kToken);
        QCOMPARE(typed.code, 200);
        QCOMPARE(products->bodies.last(),
                 QByteArray("{\"documents\":[{\"type\":\"CONFORMITY_DECLARATION\",\"number\":"
                            "\"12\\\"34\\\\\",\"dateFrom\":\"2024-01-01\"}]}"));
        const auto r = op.http().last();
        QCOMPARE(r.path, u"/api/v4/true-api/rd/list"_s);
        QCOMPARE(r.header("Authorization"), "Bearer " + kToken.toLatin1());
        QCOMPARE(r.header("Keep-Alive"), QByteArray("120"));

        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        QVERIFY2(log.contains(u"Method: POST\r\nRequest: "_s + op.baseUrl() +
                              u"/api/v4/true-api/rd/list\r\nDocument: {\"documents\":"_s),
                 qPrintable(log));
        QVERIFY(
            log.contains(u"\r\nContent-Type: application/json; charset=UTF-8\r\nConnection: keep-alive\r\n"
                         "Headers: Authorization: Bearer "_s));
        QVERIFY(!log.contains(kToken));
    }

    // The card request's log record ends its header lines with one CR LF more.
    void cardRequestRecord()
    {
        SUZ_Unit::setLogEnabled(true);
        NK_ALL::RequestCardsByGtins(kDress + u';' + kSet, false, kToken);
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        const QString start = u"Method: GET\r\nRequest: "_s + http->baseUrl() + u"/v3/product?gtins="_s +
                              kDress + u';' + kSet +
                              u"\r\nContent-Type: application/json; charset=UTF-8\r\n"
                              "Connection: keep-alive\r\nHeaders: Authorization: Bearer "_s;
        QVERIFY2(log.contains(start), qPrintable(log));
        const qsizetype at = log.indexOf(start) + start.size();
        QVERIFY2(log.mid(at).section(u"\r\n"_s, 1, 1).isEmpty(), qPrintable(log.mid(at, 80)));
        QVERIFY(!log.contains(kToken));
    }
};

TEXTORIAN_TEST_MAIN(TestPermitFill)
#include "tst_permitfill.moc"
