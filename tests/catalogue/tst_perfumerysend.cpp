#include "CardFormHost.h"
#include "PickerTests.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/perfumery/NC_perfum_frm.h"
#include "catalogue/perfumery/PerfumProfile.h"
#include "catalogue/perfumery/perfumery_OpisanieFRM.h"
#include "common/ExchangeLog.h"
#include "operator/Signing.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/CmsCheck.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;
using Cells = QMap<int, QString>;

// A perfume as the editor writes its row: a quoted name, a declaration with its date.
Cells perfume()
{
    return {{0, u"3303"_s},
            {1, u"Духи \"Роза\", объем 50 мл"_s},
            {2, u"Chanel"_s},
            {3, u"мл"_s},
            {4, u"50"_s},
            {5, u"ФЛАКОН"_s},
            {6, u"СТЕКЛО"_s},
            {7, u"ДУХИ"_s},
            {8, u"3303001000"_s},
            {9, u"ТР ТС 009/2011"_s},
            {10, u"FR"_s},
            {11, u"4600000000017"_s},
            {12, u"Единица товара"_s},
            {13, u"ЖЕНСКИЙ"_s},
            {15, u"ДС-1"_s},
            {16, u"05.04.2023"_s}};
}

Cells with(Cells cells, const Cells& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        cells[it.key()] = it.value();
    return cells;
}

// The perfume's attributes in the order the table sends them.
const QString kAttrs =
    u"\"good_attrs\":[{\"attr_id\":2716,\"attr_value\":\"50\",\"attr_value_type\":\"мл\"},"
    u"{\"attr_id\":2710,\"attr_value\":\"ФЛАКОН\"},{\"attr_id\":2713,\"attr_value\":\"СТЕКЛО\"},"
    u"{\"attr_id\":13933,\"attr_value\":\"3303001000\"},"
    u"{\"attr_id\":13836,\"attr_value\":\"ТР ТС 009/2011\"},{\"attr_id\":2630,\"attr_value\":\"FR\"},"
    u"{\"attr_id\":38,\"attr_value\":\"ЖЕНСКИЙ\"},"
    u"{\"attr_id\":23557,\"attr_value\":\"ДС-1:::2023-04-05\"},"
    u"{\"attr_id\":1034,\"attr_value\":\"ДУХИ\"}]}"_s;
const QString kHead = u"\"moderation\":1,\"tnved\":\"3303\",\"brand\":\"Chanel\","
                      u"\"good_name\":\"Духи \\\"Роза\\\", объем 50 мл\","_s;

// The perfumery form with the controls these tests drive opened to them.
class PerfumForm : public TNC_perfum_frm
{
public:
    using TNkCardForm::ACcbCountry;
    using TNkCardForm::ApiKeyGS;
    using TNkCardForm::cbStatusNK;
    using TNkCardForm::edFeed;
    using TNkCardForm::mmErr;
    using TNkCardForm::sgNK;
    using TNkCardForm::switches;
};

// The kit's form on the perfumery profile with other limits: what a later group of
// the same frame is, its GTIN portions opened to the test.
class KitForm : public TNkCardForm
{
public:
    explicit KitForm(NkProfile::Profile p) : TNkCardForm(std::move(p)) { finishBuild(); }
    using TNkCardForm::askForMissingGtins;
    using TNkCardForm::sgNK;
};

} // namespace

// The perfumery working table sent to the catalogue: the documents byte for byte at
// the fake, the packet limit, the GTINs asked for at once (and in portions on the
// same frame), the form's own feed status, the pop-up's checked sending; signing in
// packets over the exact documents; the order-table tools; the TN VED picker.
class TestPerfumerySend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    std::unique_ptr<PerfumForm> form;
    QList<int> pauses;

    template <typename Form> void table(Form& f, const QList<Cells>& rows)
    {
        QStringList titles = f.profile().layouts.value(u"TK"_s).titles;
        titles << QString();
        f.ModeNK = u"TK"_s;
        f.sgNK->setColCount(int(titles.size()));
        f.sgNK->setRowCount(int(rows.size()) + 1);
        f.sgNK->setRows(0, titles);
        for (int r = 0; r < rows.size(); ++r) {
            f.sgNK->setRows(r + 1, QStringList(titles.size()));
            for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
                f.sgNK->setCells(it.key(), r + 1, it.value());
        }
    }
    void table(const QList<Cells>& rows) { table(*form, rows); }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            out << form->sgNK->Cells(col, r);
        return out;
    }
    QJsonObject readBook(const QString& file)
    {
        QString error;
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return doc.object();
    }
    void writeBook(const QString& kind, const QString& file)
    {
        QString error;
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {kind, file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    static QStringList rowTexts(const QJsonValue& row)
    {
        QStringList out;
        for (const QJsonValue& v : row.toArray())
            out << v.toString();
        return out;
    }
    QList<testsupport::RecordedRequest> requestsTo(const QString& path) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : http->requests())
            if (r.path == path)
                out << r;
        return out;
    }

private slots:
    void init()
    {
        startSession();
        pauses.clear();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        form = std::make_unique<PerfumForm>();
        wireCardHost(*form, [] { return kInn; });
        form->host.groupCaption = [] { return u"ДУХИ И ТУАЛЕТНАЯ ВОДА"_s; };
        form->pause = [this](int ms) { pauses << ms; };
        form->FormActivate();
        form->FormShow();
        prompt->clearRecord();
    }
    void cleanup()
    {
        form.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- sending

    // A unit, a set, a technical card and an edit of a card tool "2" found: the heads
    // by kind, "3303" for every row, the attributes in the table's order.
    void documents_data()
    {
        QTest::addColumn<Cells>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unit") << perfume() << u"[{\"gtin\":\"4600000000017\","_s + kHead + kAttrs + u"]"_s;
        QTest::newRow("set") << with(perfume(), {{12, u"Набор"_s}, {0, u"3304"_s}})
                             << u"[{\"is_set\":1,\"gtin\":\"4600000000017\","_s + kHead + kAttrs + u"]"_s;
        QTest::newRow("technical card") << with(perfume(), {{12, u"Техническая карточка"_s}, {11, QString()}})
                                        << u"[{\"is_tech_gtin\":1,"_s + kHead + kAttrs + u"]"_s;
        QTest::newRow("edit") << with(perfume(), {{12, u"Техническая карточка"_s}, {20, u"1234567"_s}})
                              << u"[{\"good_id\":1234567,\"moderation\":1,"
                                 u"\"good_name\":\"Духи \\\"Роза\\\", объем 50 мл\","_s +
                                     kAttrs + u"]"_s;
    }
    void documents()
    {
        QFETCH(Cells, row);
        QFETCH(QString, expected);
        table({row});
        QCOMPARE(form->SaveModerationAll(1),
                 u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()), expected);
        QCOMPARE(form->edFeed->text(), u"feed-1"_s);
        // The perfumery form keeps no file of its feeds.
        QVERIFY(!QFile::exists(home->file(u"feed.ini"_s)));
    }

    // 500 cards go in one document; 501 are refused before anything is asked.
    void aPacketHoldsAtMost500Cards()
    {
        table(QList<Cells>(500, perfume()));
        QVERIFY(form->CheckTabNK());
        QVERIFY(prompt->texts().isEmpty());
        table(QList<Cells>(501, perfume()));
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(),
                 QStringList{u"Количество карточек в одном запросе не может превышать 500\r\n"
                             u"Разделите таблицу на части и попробуйте снова"_s});
        QCOMPARE(http->requests().size(), 0);
    }

    // Perfumery asks for all the missing unit GTINs at once and places them in order;
    // sets and technical cards get none. A generator without GTINs fails the check.
    void missingGtinsAtOnce()
    {
        QStringList gtins;
        for (int i = 0; i < 250; ++i)
            gtins << FakeCatalogue::freshGtin(i);
        catalogue->setDrafts(gtins);
        QList<Cells> rows(250, with(perfume(), {{11, QString()}}));
        rows.insert(1, with(perfume(), {{11, QString()}, {12, u"Набор"_s}}));
        table(rows);
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(catalogue->generateQuantities(), QList<int>{250});
        QVERIFY(pauses.isEmpty());
        const QStringList placed = column(11);
        QCOMPARE(placed.at(0), gtins.at(0));
        QCOMPARE(placed.at(1), QString());
        QCOMPARE(placed.at(2), gtins.at(1));
        QCOMPARE(placed.at(250), gtins.at(249));

        prompt->clearRecord();
        catalogue->setDrafts({}, u"Генерация недоступна"_s);
        table({with(perfume(), {{11, QString()}})});
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(
            prompt->lastText(),
            u"        Генерация недоступна\r\nНо Вы можете создавать технические карточки для перемаркировки"_s);
    }

    // The same frame with a portion of 100: 250 missing GTINs are asked as 100, 100
    // and 50 with a pause of 5 s after each full portion.
    void missingGtinsInPortions()
    {
        catalogue->generateFresh();
        NkProfile::Profile p = PerfumProfile::make();
        p.tableCheck.gtinBatch = 100;
        KitForm kit(p);
        wireCardHost(kit, [] { return kInn; });
        QList<int> kitPauses;
        kit.pause = [&kitPauses](int ms) { kitPauses << ms; };
        table(kit, QList<Cells>(250, with(perfume(), {{11, QString()}})));
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(kit.askForMissingGtins());
        QCOMPARE(catalogue->generateQuantities(), (QList<int>{100, 100, 50}));
        QCOMPARE(kitPauses, (QList<int>{5000, 5000}));
        QCOMPARE(kit.sgNK->Cells(11, 250), FakeCatalogue::freshGtin(249));
    }

    // The form's own feed status: with the API key, the reasons of a refusal one a
    // line, nothing for a code other than 0 and 200.
    void feedStatus()
    {
        catalogue->setApiKey(u"key-1"_s);
        form->ApiKeyGS = u"key-1"_s;
        catalogue->setFeedStatus(u"f-1"_s, {{"status", "Moderated"}});
        catalogue->setFeedStatus(
            u"f-2"_s,
            {{"status", "Rejected"},
             {"error_details",
              {{"commonError", "Ошибка"},
               {"items",
                {{{"gtin", "1"}, {"errors", {{{"text", "Нет бренда"}}, {{"text", "Нет объема"}}}}}}}}}});
        form->edFeed->setText(u"f-1"_s);
        form->sbStatusFeedClick();
        form->edFeed->setText(u"f-2"_s);
        form->sbStatusFeedClick();
        form->edFeed->setText(u"unknown"_s);
        form->sbStatusFeedClick();
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Статус фида: Прошел модерацию"_s,
                              u"Запрос отклонен по причине: \r\nНет бренда\r\nНет объема\r\n"_s}));
        const auto asked = requestsTo(u"/v3/feed-status"_s);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.first().param(u"apikey"_s), u"key-1"_s);
        QCOMPARE(asked.first().param(u"feed_id"_s), u"f-1"_s);
    }

    // "На модерацию" from the pop-up checks the working table and asks first: a table
    // the check refuses is not sent, Cancel sends nothing, OK sends it.
    void popupModerationChecksFirst()
    {
        table({with(perfume(), {{12, u"Комплект"_s}})});
        form->N2Click();
        QVERIFY(catalogue->feeds().isEmpty());
        QVERIFY(prompt->lastText().startsWith(u"Не для всех товаров в таблице заполнен признак карточек"_s));
        prompt->clearRecord();
        table({perfume()});
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->N2Click();
        QVERIFY(catalogue->feeds().isEmpty());
        prompt->expectAnswer(platform::ModalResult::OK);
        form->N2Click();
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(pauses, QList<int>{3000});
        QCOMPARE(prompt->texts().mid(2),
                 (QStringList{u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s,
                              u"Статус фида: На модерации"_s}));
    }

    // "Сохранить все в черновиках" on the card list sends nothing and, after 3 s, shows
    // the status of the last feed.
    void draftsOnTheCardListOnlyTellTheStatus()
    {
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(
            1, {u"1"_s, u"4600000000017"_s, u"Духи"_s, u"Бренд"_s, QString(), u"Черновик"_s, u"501"_s});
        catalogue->setFeedStatus(u"f-1"_s, {{"status", "Signed"}});
        form->edFeed->setText(u"f-1"_s);
        form->sbDraftAllClick();
        QVERIFY(catalogue->feeds().isEmpty());
        QCOMPARE(pauses, QList<int>{3000});
        QCOMPARE(prompt->texts(), QStringList{u"Статус фида: Подписан"_s});
    }

    // ---- signing

    // 23 waiting cards: packets of 10, 10 and 3, each document request closed by CR LF;
    // every signature verifies over the document as handed out; a refused upload is
    // told and the rest are still signed; the signed ids without brackets.
    void signAllInPackets()
    {
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.isValid());
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        const QString thumbprint = signer.thumbprint();
        QList<QByteArray> signedData;
        form->host.sign = [thumbprint, &signedData](const QByteArray& data) {
            signedData << data;
            return Signing::signDocument(thumbprint, data);
        };
        std::vector<json> goods = FakeCatalogue::waitingGoods(23);
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(24);
        for (int i = 0; i < 23; ++i) {
            goods[size_t(i)]["tnved"] = "3303001000";
            QStringList row(9);
            row[1] = QString::fromStdString(goods[size_t(i)]["gtin"].get<std::string>());
            row[5] = u"Ожидает подписания"_s;
            row[6] = QString::number(goods[size_t(i)]["good_id"].get<long long>());
            form->sgNK->setRows(i + 1, row);
        }
        catalogue->setListed(std::move(goods));
        catalogue->refuseUploads(1);
        form->sbSignAllClick();
        const auto documents = requestsTo(u"/v3/feed-product-document"_s);
        QCOMPARE(documents.size(), 3);
        QList<int> sizes;
        for (const auto& d : documents) {
            QVERIFY(d.body.endsWith("}\r\n"));
            sizes << int(json::parse(d.body.toStdString()).at("gtins").size());
        }
        QCOMPARE(sizes, (QList<int>{10, 10, 3}));
        QCOMPARE(catalogue->uploads().size(), 3);
        // The refused packet's ten cards stay unsigned; the others are signed.
        QCOMPARE(catalogue->signaturesVerified(), 13);
        QCOMPARE(catalogue->signaturesRefused(), 0);
        // The bytes signed are the catalogue's own, Cyrillic in UTF-8, and the command
        // line tool verifies the signature over them.
        QCOMPARE(signedData.first(), catalogue->documentOf(u"100000"_s));
        const json upload = json::parse(catalogue->uploads().last().toStdString());
        const QByteArray document =
            QByteArray::fromBase64(QByteArray::fromStdString(upload.at(0).at("base64Xml")));
        QCOMPARE(document, catalogue->documentOf(u"100020"_s));
        QVERIFY(QDir().mkpath(home->file(u"cms"_s)));
        QVERIFY(testsupport::cms::opensslVerifiesDetached(
            QByteArray::fromStdString(upload.at(0).at("signature")), document, home->file(u"cms"_s)));
        const QStringList results = form->mmErr->toPlainText().split(u'\n');
        QCOMPARE(results.size(), 3);
        QCOMPARE(results.at(0), u"Ошибка (500) "_s + form->HttpResultText(500));
        QCOMPARE(results.at(2),
                 u"Карточки \"100020\",\"100021\",\"100022\" успешно подписаны и опубликованы"_s);
        QVERIFY(prompt->lastText().startsWith(u"Не все карточки подписаны"_s));
    }

    // "Подписать" on one card: its request without a line break, the document signed as
    // received, the document errors told one a line.
    void signOne()
    {
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        const QString thumbprint = signer.thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        std::vector<json> goods = FakeCatalogue::waitingGoods(1);
        const QString gtin = QString::fromStdString(goods[0]["gtin"].get<std::string>());
        catalogue->setListed(std::move(goods));
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setCells(1, 1, gtin);
        form->sgNK->setRow(1);
        form->N4Click();
        const auto documents = requestsTo(u"/v3/feed-product-document"_s);
        QCOMPARE(documents.size(), 1);
        QVERIFY(documents.first().body.endsWith("true}"));
        QCOMPARE(catalogue->signaturesVerified(), 1);
        const json upload = json::parse(catalogue->uploads().first().toStdString());
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(upload.at(0).at("base64Xml"))),
                 catalogue->documentOf(u"100000"_s));
        QCOMPARE(prompt->texts(), QStringList{u"Карточки \"100000\" успешно подписаны и опубликованы"_s});
    }

    // The exchange log of the signing: one card's document request leaves only its
    // answer's records; a packet's request and its upload put the body after the header
    // lines; the participant's key never goes with the documents.
    void exchangeLogRecords()
    {
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        const QString thumbprint = signer.thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        std::vector<json> goods = FakeCatalogue::waitingGoods(1);
        const QString gtin = QString::fromStdString(goods[0]["gtin"].get<std::string>());
        catalogue->setListed(std::move(goods));
        form->ApiKeyGS = u"perfume-key-271828"_s;
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {QString(), gtin, {}, {}, {}, u"Ожидает подписания"_s, u"100000"_s, {}, {}});
        form->sgNK->setRow(1);
        SUZ_Unit::setLogEnabled(true);
        const auto readLog = [this] { return platform::fromCp1251(home->read(u"GridLog.txt"_s)); };
        const QString documentsUrl = http->baseUrl() + u"/v3/feed-product-document"_s;

        form->N4Click();
        QCOMPARE(catalogue->signaturesVerified(), 1);
        QString log = readLog();
        QVERIFY2(!log.contains(u"Request: "_s + documentsUrl), qPrintable(log));
        QVERIFY2(QRegularExpression(u" <-- \\{\"result\":[^\r]*\"xmls\""_s).match(log).hasMatch(),
                 qPrintable(log));

        form->sbSignAllClick();
        QCOMPARE(catalogue->signaturesVerified(), 2);
        SUZ_Unit::setLogEnabled(false);
        log = readLog();
        const QString head =
            u"\r\nContent-Type: application/json; charset=UTF-8\r\nConnection: keep-alive\r\n"
            u"Headers: "_s;
        const QRegularExpression documentsRecord(
            QRegularExpression::escape(u" --> Method: POST\r\nRequest: "_s + documentsUrl + head) +
            u"Authorization: Bearer [^\r]*\r\n\r\n"_s +
            QRegularExpression::escape(u"{\"gtins\":[\""_s + gtin +
                                       u"\"],\"publicationAgreement\":true}\r\n\r\n="_s));
        QVERIFY2(documentsRecord.match(log).hasMatch(), qPrintable(log));
        const QRegularExpression uploadRecord(
            QRegularExpression::escape(u" --> Method: POST\r\nRequest: "_s + http->baseUrl() +
                                       u"/v3/feed-product-sign-pkcs"_s + head +
                                       u"Content-encoding:base64\r\n"_s) +
            u"Authorization: Bearer [^\r]*\r\n\r\n\\[\\{\"goodId\":\"100000\",\"base64Xml\":"_s);
        QVERIFY2(uploadRecord.match(log).hasMatch(), qPrintable(log));
        for (const auto& r : requestsTo(u"/v3/feed-product-document"_s))
            QVERIFY2(!r.query.contains(u"apikey"_s), qPrintable(r.query));
    }

    // ---- the order-table tools

    // Tool "1": brands, trimmed and upper-cased columns, the technical-card kind, the
    // name without its part before a comma (kept whole in column 19), the countries'
    // codes, the regulation from the editor, and rows of one name merged.
    void orderTableTool()
    {
        table({{{0, u" 10 "_s},
                {1, u"Арт 1, Духи Роза "_s},
                {2, u""_s},
                {3, u" мл "_s},
                {4, u" 50 "_s},
                {5, u"флакон "_s},
                {7, u"духи"_s},
                {10, u"англия"_s}},
               {{0, u"5"_s}, {1, u"Арт 2, Духи Роза"_s}, {2, u"без ТОВАРНОГО знака"_s}, {9, u"ГОСТ"_s}},
               {{0, u"7"_s}, {1, u"Вода"_s}, {2, u" Dior "_s}, {10, u"США"_s}}});
        form->ACcbStandart->setCurrentIndex(0);
        form->sbCheckClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->ColCount(), 20);
        QCOMPARE(column(0), (QStringList{u"15"_s, u"7"_s}));
        QCOMPARE(column(1), (QStringList{u"Духи Роза"_s, u"Вода"_s}));
        QCOMPARE(column(19), (QStringList{u"Арт 1, Духи Роза"_s, u"Вода"_s}));
        QCOMPARE(column(2), (QStringList{u"Без товарного знака"_s, u"Dior"_s}));
        QCOMPARE(form->sgNK->Rows(1).mid(3, 5),
                 (QStringList{u"мл"_s, u"50"_s, u"ФЛАКОН"_s, QString(), u"ДУХИ"_s}));
        QCOMPARE(column(9),
                 (QStringList{form->ACcbStandart->currentText(), form->ACcbStandart->currentText()}));
        QCOMPARE(column(10), (QStringList{u"GB"_s, u"US"_s}));
        QCOMPARE(column(12), (QStringList{u"Техническая карточка"_s, u"Техническая карточка"_s}));
        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Количество кодов в заказе: 22"_s,
                         u"Количество кодов в заказе клиента: 22\r\nКоличество кодов  после  обработки: 22"_s,
                         u"Сохраните таблицу для последующей работы"_s}));
        form->resize(1280, 800);
        form->show();
        testsupport::screenshot(form.get(), u"NC_perfum_frm_order.png"_s);
    }

    // The name switches add the brand (not "Без товарного знака") and the volume; an
    // unknown country stops the tool with its message.
    void orderToolNameAndCountry()
    {
        form->switches.value(u"cbBrand"_s)->setChecked(true);
        form->switches.value(u"cbVolume"_s)->setChecked(true);
        table({{{0, u"1"_s}, {1, u"Духи"_s}, {2, u"Dior"_s}, {3, u"МЛ"_s}, {4, u"30"_s}, {10, u"FR"_s}},
               {{0, u"1"_s}, {1, u"Вода"_s}, {3, u"л"_s}, {4, u"1"_s}, {10, u"Атлантида"_s}}});
        form->sbCheckClick();
        QCOMPARE(column(1), (QStringList{u"Духи, Dior, 30 мл"_s, u"Вода, 1 л"_s}));
        QCOMPARE(prompt->texts(), QStringList{u"Не удалось определить страну производства в таблице Атлантида"
                                              u" исправьте ее и попробуйте снова"_s});
    }

    // A quantity that is no whole number stops tool "1" before any change.
    void orderToolBadQuantity()
    {
        table({{{0, u"10"_s}, {1, u" Духи "_s}, {2, QString()}}, {{0, u"пять"_s}, {1, u"Вода"_s}}});
        const QList<QStringList> before{form->sgNK->Rows(0), form->sgNK->Rows(1), form->sgNK->Rows(2)};
        form->sbCheckClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не удалось просчитать количество кодов в заказе. Проверьте первую колонку"_s});
        QCOMPARE(form->sgNK->RowCount(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(form->sgNK->Rows(r), before.at(r));
    }

    // Tool "2": a row whose name is a perfumery card's takes its GTIN (with a leading
    // "0") and id, the upper of two rows only; a card of another heading is no match.
    void orderToolLookup()
    {
        catalogue->setListed({FakeCatalogue::listedGood(u"4600000000017"_s, u"Духи \"Роза\""_s, u"draft"_s,
                                                        {u"draft"_s}, 501, u"3303001000"_s),
                              FakeCatalogue::listedGood(u"4600000000024"_s, u"Вода"_s, u"draft"_s,
                                                        {u"draft"_s}, 502, u"3304990000"_s)});
        table({{{1, u"Духи &quot;Роза&quot;"_s}}, {{1, u"Духи &quot;Роза&quot;"_s}}, {{1, u"Вода"_s}}});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbPereborClick();
        QCOMPARE(form->sgNK->Cells(11, 0), u"GTIN"_s);
        QCOMPARE(form->sgNK->Cells(20, 0), u"good_ID"_s);
        QCOMPARE(column(11), (QStringList{u"04600000000017"_s, QString(), QString()}));
        QCOMPARE(column(20), (QStringList{u"501"_s, QString(), QString()}));
    }

    // ---- workbooks

    // The working table saved as it stands; the card list as the order list.
    void savedLayouts()
    {
        table({perfume()});
        const QString cards = home->file(u"cards.xlsx"_s);
        prompt->expectFile(cards);
        form->sbSaveXlsxClick();
        QJsonObject book = readBook(cards);
        QJsonObject sheet = book.value(u"sheets"_s).toArray().at(0).toObject();
        QCOMPARE(sheet.value(u"title"_s).toString(), u"Описания товаров"_s);
        QCOMPARE(rowTexts(sheet.value(u"rows"_s).toArray().at(1)).mid(0, 20), form->sgNK->Rows(1).mid(0, 20));

        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {u"1"_s, u"4600000000017"_s, u"Духи"_s});
        const QString order = home->file(u"order.xlsx"_s);
        prompt->expectFile(order);
        form->sbSaveXlsxClick();
        book = readBook(order);
        sheet = book.value(u"sheets"_s).toArray().at(0).toObject();
        QCOMPARE(sheet.value(u"title"_s).toString(), u"Gtin для заказов"_s);
        const QJsonArray rows = sheet.value(u"rows"_s).toArray();
        QCOMPARE(rowTexts(rows.at(0)), (QStringList{u"Кол-во"_s, u"GTIN"_s, u"Наименование"_s}));
        QCOMPARE(rowTexts(rows.at(1)), (QStringList{QString(), u"04600000000017"_s, u"Духи"_s}));
        QCOMPARE(sheet.value(u"cols"_s).toObject().value(u"0"_s).toObject().value(u"width"_s).toDouble() > 0,
                 true);
    }

    // An opened workbook: at most 20 columns, rows blank in columns 0 and 1 dropped
    // (a name alone keeps its row), a catalogue date text rewritten, another date kept.
    void openedWorkbook()
    {
        const QString file = home->file(u"perfumery.xlsx"_s);
        writeBook(u"perfumery"_s, file);
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->ColCount(), 20);
        QCOMPARE(form->sgNK->RowCount(), 4);
        QCOMPARE(column(1), (QStringList{u"Духи"_s, u"Только название"_s, u"Вода"_s}));
        QCOMPARE(form->sgNK->Cells(16, 1), u"07.10.2024"_s);
        QCOMPARE(form->sgNK->Cells(18, 1), u"2024-10-07"_s);
        QCOMPARE(form->sgNK->Cells(19, 0), u"T19"_s);
    }

    // The catalogue's file of technical cards: told, its three head rows dropped, the
    // columns titled, country and GTIN emptied, every card a technical card.
    void technicalCardFile()
    {
        const QString file = home->file(u"tech.xlsx"_s);
        writeBook(u"perfumerytech"_s, file);
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(prompt->texts().first(), form->profile().text(u"siteTemplateTechnical"_s));
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(column(1), (QStringList{u"Духи"_s, u"Вода"_s}));
        QCOMPARE(form->sgNK->Cells(10, 0), u"Страна"_s);
        QCOMPARE(form->sgNK->Cells(12, 0), u"Признак"_s);
        QCOMPARE(column(10), (QStringList{QString(), QString()}));
        QCOMPARE(column(11), (QStringList{QString(), QString()}));
        QCOMPARE(column(12), (QStringList{u"Техническая карточка"_s, u"Техническая карточка"_s}));
        // Such a table passes the check that refuses kinds the feed does not know.
        QVERIFY(form->CheckTabNK());
    }

    // The upload template: its head rows and merged ranges, then the cards of 3303 from
    // its fifth row (A a number, K "На модерации"), the reference sheet as it is.
    void uploadTemplate()
    {
        table({perfume(), with(perfume(), {{0, u"3304"_s}, {1, u"Крем"_s}}),
               with(perfume(), {{1, u"Вода"_s}})});
        form->sbXlsClick();
        const QString target = home->file(u"IMPORT_TNVED_3303.xlsx"_s);
        QCOMPARE(prompt->texts(),
                 QStringList{u"Шаблон успешно сохранен в файл "_s + QDir::toNativeSeparators(target)});
        QString error;
        const QJsonObject book =
            testsupport::runPythonJson(u"xlsx/read_upload.py"_s, {target}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonArray sheets = book.value(u"sheets"_s).toArray();
        QCOMPARE(sheets.size(), 2);
        const QJsonObject first = sheets.at(0).toObject();
        QCOMPARE(first.value(u"title"_s).toString(), u"IMPORT_TNVED_3303"_s);
        const QJsonArray rows = first.value(u"rows"_s).toArray();
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rowTexts(rows.at(1)),
                 (QStringList{u"Tnved"_s, u"2478"_s, u"2504"_s, u"2716"_s, QString(), u"2710"_s, u"2713"_s,
                              u"1034"_s, u"13933"_s, u"13836"_s, u"status"_s, u"result"_s}));
        QCOMPARE(rowTexts(rows.at(4)),
                 (QStringList{u"3303"_s, u"Духи \"Роза\", объем 50 мл"_s, u"Chanel"_s, u"мл"_s, u"50"_s,
                              u"ФЛАКОН"_s, u"СТЕКЛО"_s, u"ДУХИ"_s, u"3303001000"_s, u"ТР ТС 009/2011"_s,
                              u"На модерации"_s, QString()}));
        QCOMPARE(rowTexts(rows.at(5)).at(1), u"Вода"_s);
        QCOMPARE(book.value(u"a5"_s).toString(), u"int"_s);
        QCOMPARE(first.value(u"merges"_s).toArray(), (QJsonArray{u"D1:E1"_s, u"D2:E2"_s}));
        const QJsonObject refs = sheets.at(1).toObject();
        QCOMPARE(refs.value(u"title"_s).toString(), u"Справочники"_s);
        QCOMPARE(rowTexts(refs.value(u"rows"_s).toArray().at(0)).first(), u"3303 Духи и туалетная вода"_s);

        // A file that cannot be written is told so, never as saved.
        QVERIFY(QFile::remove(target));
        QVERIFY(QDir(home->path()).mkdir(u"IMPORT_TNVED_3303.xlsx"_s));
        prompt->clearRecord();
        form->sbXlsClick();
        QVERIFY(prompt->lastText().startsWith(u"Шаблон не сохранен: "_s));
    }

    // "Заполнить" writes the chosen country's code into every row's country column.
    void countryIntoEveryRow()
    {
        table({perfume(), with(perfume(), {{10, u"IT"_s}})});
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"643: РОССИЯ (RU|RUS)"_s));
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbContryClick();
        QCOMPARE(column(10), (QStringList{u"RU"_s, u"RU"_s}));
    }

    // ---- the TN VED picker

    // Three nodes; the heading is refused, a code goes into the main window's fields
    // with the heading, two blanks and its node as the hint.
    void picker()
    {
        Tperfumery_OpisanieFRM picker;
        QStringList picked;
        picker.mainPick = [&picked](const QString& code, const QString& hint) { picked << code << hint; };
        QCOMPARE(picker.nodes().size(), 3);
        QVERIFY(picker.SpeedButton2->isHidden());
        picker.selectNode(nodeIndex(picker, u"3303:"_s));
        picker.TreeView1DblClick();
        QVERIFY(picked.isEmpty());
        picker.selectNode(nodeIndex(picker, u"3303009000"_s));
        picker.TreeView1DblClick();
        QCOMPARE(picked, (QStringList{u"3303009000"_s,
                                      u"3303:Духи и туалетная вода   3303009000: Туалетная вода"_s}));
        QCOMPARE(NkTnVedTree::write(picker.nodes()), Tperfumery_OpisanieFRM::treeText());
        picker.resize(640, 480);
        testsupport::screenshot(&picker, u"perfumery_OpisanieFRM.png"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestPerfumerySend)
#include "tst_perfumerysend.moc"
