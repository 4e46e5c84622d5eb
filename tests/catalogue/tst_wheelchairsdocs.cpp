/*
 * Drives the medical-device card form through its handlers and checks what reaches a fake
 * catalogue over a fake HTTP service. Most tests fill either the attribute table or the one-card
 * editors, call a save, check or sign handler, then compare the recorded feeds, uploads and
 * requests with the expected JSON, prompts and ini entries. The form, the catalogue and the HTTP
 * service are built anew for each test, so feed numbering starts again at feed-1. The prompt
 * fixture is shared state: an answer has to be queued before the handler that asks, and its record
 * cleared before texts are compared.
 */
#include "CardFormHost.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"
#include "operator/Signing.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// The card host reports this INN, and newGtinAndTechgtin reads the techgtin flag from the ini
// section of the same name, so both sides have to use this one constant.
const QString kInn = u"7707083893"_s; // passes the INN check

// The attribute table's titles (the heading 6302 names columns 7 to 10 otherwise).
const QStringList kTitles{u"Код ТНВЭД"_s,
                          u"Полное наименование товара"_s,
                          u"Товарный знак"_s,
                          u"Арт.Тип"_s,
                          u"Артикул"_s,
                          u"Вид изделия"_s,
                          u"Цвет"_s,
                          u"Целевой пол"_s,
                          u"Тип размера"_s,
                          u"Размер"_s,
                          u"Состав"_s,
                          u"ТН ВЭД 10"_s,
                          u"Регламент/Стандарт"_s,
                          u"Страна"_s,
                          u"ГТИН"_s,
                          u"Признак"_s,
                          u"Свидетельство о ГР"_s,
                          u"Декларация о соответствии"_s,
                          u"Дата ДС"_s,
                          u"Сертификат соответствия"_s,
                          u"Дата СС"_s,
                          u"Производитель"_s,
                          u"Импортер"_s,
                          u"Код товара"_s,
                          u"Рост"_s,
                          u"Id товара"_s,
                          u"Возраст"_s,
                          u"Отказное письмо"_s};

// One attribute-table row from column values (the others blank).
QStringList row(const QMap<int, QString>& cells)
{
    // The size matches kTitles and the column count in setTable. Keys have to lie between 0 and
    // 27, because indexing a QStringList does not grow it.
    QStringList out(28);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        out[it.key()] = it.value();
    // Columns that were not given stay as empty strings, which is how the tests express a missing
    // GTIN, size type or composition.
    return out;
}

// A plain unit row of heading 9021 with a GTIN.
QStringList unitRow(const QString& gtin, const QString& colour = u"ЧЕРНЫЙ"_s)
{
    // The default colour is one that CheckTabNK accepts without a question, so tests of other
    // rules get no colour prompt. Column 8, the size type, is left blank on purpose and reaches
    // the feed as "---".
    return row({{0, u"9021"_s},
                {1, u"Трость опорная"_s},
                {2, u"Ортоника"_s},
                {5, u"ТРОСТЬ"_s},
                {6, colour},
                {12, u"ГОСТ"_s},
                {13, u"RU"_s},
                {14, gtin},
                {15, u"Товар"_s}});
}

} // namespace

// The medical-device form's bulk exchange: the attribute table's check with the GTINs
// it generates, the feed built from the table byte for byte at the fake catalogue, and
// the publication of the waiting cards in signed packets.
class TestWheelchairsDocs : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on a reference to *http, so it has to be created after the HTTP service and destroyed
    // before it.
    std::unique_ptr<FakeCatalogue> catalogue;
    std::unique_ptr<TNC_wheelchairs_frm> form;
    // Milliseconds of each pause the form asked for, in order. It belongs to the test object,
    // which outlives a single test, hence the clearing in init.
    QList<int> pauses;

    // Puts a table into the grid directly, without loading a file. Grid row 0 holds the titles and
    // data row r goes to grid row r + 1, so 501 cards make 502 grid rows. Tests that work on the
    // catalogue's card list fill the grid through sbGetAllClick instead.
    void setTable(const QList<QStringList>& rows)
    {
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(28);
        g.setRowCount(int(rows.size()) + 1);
        g.setRows(0, kTitles);
        for (int r = 0; r < rows.size(); ++r)
            g.setRows(r + 1, rows.at(r));
        form->ModeNK = u"TK"_s;
    }
    // Returns copies of the recorded requests in the order they were made, so first() and last()
    // mean the earliest and the latest. The path has to match exactly; the query string is kept
    // apart from it, as the API key check in tableFeedRefusalAndKey shows. Callers using first()
    // or last() need at least one match.
    QList<testsupport::RecordedRequest> requestsTo(const QString& path) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == path)
                out << r;
        return out;
    }

    // A card of the editors: the group, the category, and what every card names.
    void describe(const QString& group, const QString& category)
    {
        form->cbTnved_G->setCurrentIndex(form->cbTnved_G->findText(group, Qt::MatchStartsWith));
        // The editor takes a bare code or a code followed by ": " and a name. For the second form
        // the document carries the ten digits alone: "4015120001: Перчатки хирургические" is sent
        // as "4015120001". Any group other than 3926 gets the glove code.
        form->edTNVED->setEditText(group == "3926"_L1 ? u"3926909709"_s
                                                      : u"4015120001: Перчатки хирургические"_s);
        const int at = form->cbKategoriya->findText(category);
        // QVERIFY returns from the function it stands in, so a missing category ends this helper
        // with the test marked as failed, while the calling test goes on with its next line.
        QVERIFY(at >= 0);
        form->cbKategoriya->setCurrentIndex(at);
        // The handler runs before the fields below are filled, so they hold the values given here
        // whatever the handler does to the editors.
        form->cbKategoriyaChange();
        form->ACcbBrand->setEditText(u"Ортоника"_s);
        form->edKolUpak->setText(u"100"_s);
        form->mmSostav->setPlainText(u"нитрил"_s);
        form->edRegMed->setText(u"РЗН 2019/8641:::SK-1"_s);
        form->edSrokSlug->setText(u"5"_s);
        // The two-letter code in the brackets is what the document carries: this text gives
        // attribute 2630 the value "RU". A country typed without the brackets gives no such
        // attribute, which oneCardDocuments checks.
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Перчатки \"Нитрил\""_s);
    }
    // Selects the kind of card by its caption and runs the form's handler for it. Tests that
    // compare a GTIN set the GTIN box after this call, so the result does not depend on what the
    // handler does to the box.
    void chooseKind(const QString& kind)
    {
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
    }
    // Needs at least one feed received, since last() must not be called on an empty list. The
    // bytes are decoded as UTF-8 so that they can be compared with Cyrillic literals.
    QString lastFeed() const { return QString::fromUtf8(catalogue->feeds().last()); }

private slots:
    // Qt Test runs this before each test function and again before each data row. The order
    // matters: the session provides home, and the NationalCatalog host is pointed at the fake
    // service before the form exists, so the form has no chance to use another address.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        form = std::make_unique<TNC_wheelchairs_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
        pauses.clear();
        // Replaces the form's waiting with a record of the requested time. Without it the
        // generation in tableCheck would ask for two real waits of 5000 ms.
        form->pause = [this](int ms) { pauses << ms; };
    }
    // Undoes init in reverse: the form goes first, then the catalogue that refers to the HTTP
    // service, then the service. The feed clock is reset with an empty function because it is set
    // through NK_ALL and not owned by the form; a fixed time would otherwise carry over into the
    // next test.
    void cleanup()
    {
        form.reset();
        catalogue.reset();
        http.reset();
        NK_ALL::setFeedClock({});
        endSession();
    }

    // The feed of a table with each special row: a unit whose blank size type goes as
    // "---" (and stays in the table), a declaration with its date and a certificate
    // whose date is none; the linen heading 6302 with its own attributes; 4304 sent as
    // 4304000000; a set of 6112 sent with its ten-digit code; a card of the catalogue
    // sent as a change; a technical card without GTIN.
    void tableFeedByteForByte()
    {
        // Each row takes its own path through the feed builder, chosen by the heading in column 0,
        // the kind in column 15 and the card id in column 25. The first row also has spaces around
        // its GTIN, which have to be trimmed, and "скоро" as the certificate's date, which cannot
        // be read as one.
        setTable({row({{0, u"9021"_s},
                       {1, u"Трость \"Опора\""_s},
                       {2, u"Ортоника"_s},
                       {3, u"Модель"_s},
                       {4, u"T-1"_s},
                       {5, u"ТРОСТЬ"_s},
                       {6, u"ЧЕРНЫЙ"_s},
                       {7, u"УНИСЕКС"_s},
                       {9, u"M"_s},
                       {10, u"алюминий"_s},
                       {11, u"9021109000"_s},
                       {12, u"ГОСТ Р 51261"_s},
                       {13, u"RU"_s},
                       {14, u" 4600000000017 "_s},
                       {15, u"Товар"_s},
                       {16, u"РЗН 2019/8641"_s},
                       {17, u"ЕАЭС RU Д-1"_s},
                       {18, u"05.03.2024"_s},
                       {19, u"СС-2"_s},
                       {20, u"скоро"_s},
                       {21, u"ООО Опора"_s},
                       {23, u"K-7"_s}}),
                  row({{0, u"6302"_s},
                       {1, u"Пеленка"_s},
                       {2, u"Мягкость"_s},
                       {3, u"Артикул"_s},
                       {4, u"P-60"_s},
                       {5, u"ПЕЛЕНКА"_s},
                       {6, u"БЕЛЫЙ"_s},
                       {7, u"ВЗРОСЛЫЙ"_s},
                       {8, u"ХЛОПЧАТОБУМАЖНЫЙ"_s},
                       {9, u"хлопок 100%"_s},
                       {10, u"60x90"_s},
                       {12, u"ТР ТС 017"_s},
                       {14, u"4600000000024"_s},
                       {15, u"Товар"_s},
                       {26, u"ВЗРОСЛЫЙ"_s},
                       {27, u"не требуется"_s}}),
                  row({{0, u"4304"_s},
                       {1, u"Воротник"_s},
                       {2, u"Мех"_s},
                       {8, u"RU"_s},
                       {9, u"48"_s},
                       {14, u"4600000000031"_s},
                       {15, u"Комплект"_s}}),
                  row({{0, u"6112"_s},
                       {1, u"Набор белья"_s},
                       {2, u"Ортоника"_s},
                       {11, u"6112110000"_s},
                       {14, u"4600000000048"_s},
                       {15, u"Набор"_s}}),
                  row({{0, u"9021"_s},
                       {1, u"Трость новая"_s},
                       {2, u"Ортоника"_s},
                       {8, u"RU"_s},
                       {14, u"4600000000055"_s},
                       {15, u"Товар"_s},
                       {25, u"123456"_s}}),
                  row({{0, u"9021"_s}, {1, u"Трость"_s}, {2, u"Ортоника"_s}, {15, u"Тех. карточка"_s}})});
        // Fixes the time that goes into the feed.ini key, so the key can be written out as a
        // literal further down.
        NK_ALL::setFeedClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
        // The argument becomes the "moderation" value of every card in the feed and also chooses
        // the message: 1 reports sending to moderation, 0 reports drafts.
        QCOMPARE(form->SaveModerationAll(1),
                 u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        const QList<QByteArray> feeds = catalogue->feeds();
        QCOMPARE(feeds.size(), 1);
        // The order of keys and attributes is part of the check. In the first card "05.03.2024"
        // turns into 2024-03-05 and joins the declaration number after ":::", while certificate
        // СС-2 is absent because its date is unreadable. The 9021 card keeps "9021" as tnved and
        // carries 9021109000 in attribute 13933; the 6112 set uses its ten digits in both places.
        // For 6302, columns 8, 9 and 10 go to 13967, 2483 and 15435. The card with id 123456
        // begins with good_id and has no gtin, tnved or brand.
        const QByteArray expected =
            "[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"9021\",\"brand\":\"Ортоника\",\"good_"
            "name\":"
            "\"Трость \\\"Опора\\\"\""
            ",\"good_attrs\":["
            "{\"attr_id\":13914,\"attr_value\":\"T-1\",\"attr_value_type\":\"Модель\"},{\"attr_id\":12,"
            "\"attr_value\":\"ТРОСТЬ\"},"
            "{\"attr_id\":36,\"attr_value\":\"ЧЕРНЫЙ\"},{\"attr_id\":14013,\"attr_value\":\"УНИСЕКС\"},"
            "{\"attr_id\":35,\"attr_value\":\"M\",\"attr_value_type\":\"---\"},{\"attr_id\":2483,\"attr_"
            "value\":\"алюминий\"},"
            "{\"attr_id\":2630,\"attr_value\":\"RU\"},{\"attr_id\":23765,\"attr_value\":\"РЗН 2019/8641\"},"
            "{\"attr_id\":23557,\"attr_value\":\"ЕАЭС RU "
            "Д-1:::2024-03-05\"},{\"attr_id\":13933,\"attr_value\":\"9021109000\"},"
            "{\"attr_id\":2503,\"attr_value\":\"ООО Опора\"},{\"attr_id\":13797,\"attr_value\":\"K-7\"},"
            "{\"attr_id\":13836,\"attr_value\":\"ГОСТ Р 51261\"}]},"
            "{\"gtin\":\"4600000000024\",\"moderation\":1,\"tnved\":\"6302\",\"brand\":\"Мягкость\",\"good_"
            "name\":\"Пеленка\",\"good_attrs\":["
            "{\"attr_id\":13914,\"attr_value\":\"P-60\",\"attr_value_type\":\"Артикул\"},{\"attr_id\":12,"
            "\"attr_value\":\"ПЕЛЕНКА\"},"
            "{\"attr_id\":36,\"attr_value\":\"БЕЛЫЙ\"},{\"attr_id\":557,\"attr_value\":\"ВЗРОСЛЫЙ\"},"
            "{\"attr_id\":13967,\"attr_value\":\"ХЛОПЧАТОБУМАЖНЫЙ\"},{\"attr_id\":2483,\"attr_value\":"
            "\"хлопок 100%\"},"
            "{\"attr_id\":15435,\"attr_value\":\"60x90\"},{\"attr_id\":23300,\"attr_value\":\"не "
            "требуется\",\"attr_value_type\":\"ДА\"},"
            "{\"attr_id\":557,\"attr_value\":\"ВЗРОСЛЫЙ\"},{\"attr_id\":13836,\"attr_value\":\"ТР ТС "
            "017\"}]},"
            "{\"is_kit\":1,\"gtin\":\"4600000000031\",\"moderation\":1,\"tnved\":\"4304000000\",\"brand\":"
            "\"Мех\",\"good_name\":\"Воротник\",\"good_attrs\":["
            "{\"attr_id\":13914,\"attr_value\":\"\",\"attr_value_type\":\"\"},{\"attr_id\":12,\"attr_value\":"
            "\"\"},{\"attr_id\":36,\"attr_value\":\"\"},"
            "{\"attr_id\":14013,\"attr_value\":\"\"},{\"attr_id\":35,\"attr_value\":\"48\",\"attr_value_"
            "type\":\"RU\"},"
            "{\"attr_id\":2483,\"attr_value\":\"\"},{\"attr_id\":13836,\"attr_value\":\"\"}]},"
            "{\"is_set\":1,\"gtin\":\"4600000000048\",\"moderation\":1,\"tnved\":\"6112110000\",\"brand\":"
            "\"Ортоника\",\"good_name\":\"Набор белья\",\"good_attrs\":["
            "{\"attr_id\":13914,\"attr_value\":\"\",\"attr_value_type\":\"\"},{\"attr_id\":12,\"attr_value\":"
            "\"\"},{\"attr_id\":36,\"attr_value\":\"\"},"
            "{\"attr_id\":14013,\"attr_value\":\"\"},{\"attr_id\":35,\"attr_value\":\"\",\"attr_value_type\":"
            "\"---\"},"
            "{\"attr_id\":2483,\"attr_value\":\"\"},{\"attr_id\":13933,\"attr_value\":\"6112110000\"},{"
            "\"attr_id\":13836,\"attr_value\":\"\"}]},"
            "{\"good_id\":123456,\"moderation\":1,\"good_name\":\"Трость новая\",\"good_attrs\":["
            "{\"attr_id\":13914,\"attr_value\":\"\",\"attr_value_type\":\"\"},{\"attr_id\":12,\"attr_value\":"
            "\"\"},{\"attr_id\":36,\"attr_value\":\"\"},"
            "{\"attr_id\":14013,\"attr_value\":\"\"},{\"attr_id\":35,\"attr_value\":\"\",\"attr_value_type\":"
            "\"RU\"},"
            "{\"attr_id\":2483,\"attr_value\":\"\"},{\"attr_id\":13836,\"attr_value\":\"\"}]},"
            "{\"is_tech_gtin\":1,\"moderation\":1,\"tnved\":\"9021\",\"brand\":\"Ортоника\",\"good_name\":"
            "\"Трость\",\"good_attrs\":["
            "{\"attr_id\":13914,\"attr_value\":\"\",\"attr_value_type\":\"\"},{\"attr_id\":12,\"attr_value\":"
            "\"\"},{\"attr_id\":36,\"attr_value\":\"\"},"
            "{\"attr_id\":14013,\"attr_value\":\"\"},{\"attr_id\":35,\"attr_value\":\"\",\"attr_value_type\":"
            "\"---\"},"
            "{\"attr_id\":2483,\"attr_value\":\"\"},{\"attr_id\":13836,\"attr_value\":\"\"}]}]";
        QCOMPARE(feeds.first(), expected);
        // The blank size types stay "---" in the table.
        QCOMPARE(form->sgNK->Cells(8, 1), u"---"_s);
        // Cells takes the column first and the row second. Under heading 6302 column 8 does not
        // hold a size type, so its text stays as it was entered.
        QCOMPARE(form->sgNK->Cells(8, 2), u"ХЛОПЧАТОБУМАЖНЫЙ"_s);
        QCOMPARE(form->sgNK->Cells(8, 4), u"---"_s);
        QCOMPARE(form->edFeed->text(), u"feed-1"_s);
        MyIniFiles::TIniFile ini(home->file(u"feed.ini"_s));
        // The key is the fixed clock's time as day.month.year_hour:minute:second followed by
        // "__feed_id"; 10:20:30 on 5 March 2024 gives the literal here.
        QCOMPARE(ini.ReadString(u"active feed"_s, u"05.03.2024_10:20:30__feed_id"_s, QString()), u"feed-1"_s);
        const auto posted = requestsTo(u"/v3/feed"_s);
        // With no API key set on the form, the operator's token authorises the request.
        QCOMPARE(posted.first().header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // A row whose group is no number stops the whole send; with an API key the feed
    // carries the key instead of the bearer token; drafts say so.
    void tableFeedRefusalAndKey()
    {
        // The message counts cards from 1 without the title row, so the second card is "строка 2".
        // The first card is valid and still is not sent: the feed goes out whole or not at all.
        setTable({unitRow(u"4600000000017"_s), row({{0, u"ТРОСТИ"_s}, {15, u"Товар"_s}})});
        QCOMPARE(form->SaveModerationAll(1), u"В строке 2 указана не существующая группа ТН ВЭД"_s);
        QVERIFY(catalogue->feeds().isEmpty());
        setTable({unitRow(u"4600000000017"_s)});
        catalogue->setApiKey(u"key-7"_s);
        // The key has to be set on both sides, in the fake catalogue and in the form, and the two
        // values have to agree.
        form->ApiKeyGS = u"key-7"_s;
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        const auto posted = requestsTo(u"/v3/feed"_s);
        // The recorder still covers the refused attempt above, so a count of one also shows that
        // the refusal happened before any request to this path.
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().query, u"apikey=key-7"_s);
        QVERIFY(!posted.first().hasHeader("Authorization"));
        QVERIFY(catalogue->feeds().first().contains("\"moderation\":0"));
    }

    // The table check: 500 cards pass and 501 do not; a paid-order table is refused;
    // backslashes and line breaks are cleaned in every cell, titles included; unknown
    // colours are asked about; missing GTINs of units and kits are generated 100 at a
    // time with a pause between portions.
    void tableCheck()
    {
        QList<QStringList> rows;
        // All the rows share one GTIN, and the run of 500 below passes, so the check does not
        // object to duplicates.
        for (int i = 0; i < 501; ++i)
            rows << unitRow(u"4600000000017"_s);
        setTable(rows);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Количество карточек в одном пакете не может превышать 500\r\n"
                                              u"Разделите таблицу на части и попробуйте снова"_s});
        // Takes the table from 501 cards to 500, the largest number accepted. The prompt record is
        // cleared next because the refusal text would otherwise still be in it.
        rows.removeLast();
        setTable(rows);
        prompt->clearRecord();
        QVERIFY(form->CheckTabNK());
        QVERIFY(prompt->texts().isEmpty());

        setTable({unitRow(u"4600000000017"_s)});
        // Overwrites the title row while the card row remains valid, so the refusal can come from
        // the titles alone.
        form->sgNK->setRows(0, {u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s});
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts().last(),
                 u"Вы загрузили таблицу для платного заказа. Работа с ней в программе не возможна"_s);

        // QChar(0x5C) is a backslash, which the check turns into "/". Neither colour of these two
        // rows is on the accepted list, so both have to appear in one question rather than in two.
        setTable({unitRow(u"4600000000017"_s, u"ЗЕЛЁНО-"_s + QChar(0x5C) + u"СИНИЙ"_s),
                  unitRow(u"4600000000024"_s, u"ЯНТАРНЫЙ"_s)});
        // A line break in a title cell. Each of its two characters becomes a space, so the cleaned
        // title has two spaces between the words.
        form->sgNK->setCells(1, 0, u"Наименование\r\nтовара"_s);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckTabNK());
        // The question already shows "ЗЕЛЁНО-/СИНИЙ", so cells are cleaned before colours are
        // compared. Cancel makes the check fail.
        QCOMPARE(prompt->texts(),
                 QStringList{u"Цвета отсутствуют в списке допустимых \r\nЗЕЛЁНО-/СИНИЙ  ЯНТАРНЫЙ  \r\n"
                             u"Вы уверены, что хотите их оставить?"_s});
        // The cleaning stays in the grid even though the operator cancelled the check.
        QCOMPARE(form->sgNK->Cells(1, 0), u"Наименование  товара"_s);

        rows.clear();
        for (int i = 0; i < 237; ++i)
            rows << unitRow(QString(), u"БЕЛЫЙ"_s);
        // Index 5 is grid row 6, because the titles take row 0. It makes one of the 237 cards a
        // kit, to show that kits get generated GTINs just as units do.
        rows[5][15] = u"Комплект"_s;
        // A technical card and a set, both without a GTIN. They are neither counted in the
        // question, which says 237 and not 239, nor filled in afterwards.
        rows << row({{0, u"9021"_s}, {15, u"Тех. карточка"_s}}) << row({{0, u"9021"_s}, {15, u"Набор"_s}});
        setTable(rows);
        catalogue->generateFresh();
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\n"
                                              u"Сгенерировать новые для отсутствующих 237?"_s});
        // 237 missing GTINs are asked for as 100 + 100 + 37. Three portions have two gaps between
        // them, hence two pauses and none after the last portion.
        QCOMPARE(catalogue->generateQuantities(), (QList<int>{100, 100, 37}));
        QCOMPARE(pauses, (QList<int>{5000, 5000}));
        // The GTINs are assigned in table order: number n, counted from 0, goes to grid row n + 1.
        // Rows 1, 6 and 237 check the start, the kit and the end of the last portion, so an offset
        // lost between portions would show.
        QCOMPARE(form->sgNK->Cells(14, 1), FakeCatalogue::freshGtin(0));
        QCOMPARE(form->sgNK->Cells(14, 6), FakeCatalogue::freshGtin(5));
        QCOMPARE(form->sgNK->Cells(14, 237), FakeCatalogue::freshGtin(236));
        QCOMPARE(form->sgNK->Cells(14, 238), QString());
        QCOMPARE(form->sgNK->Cells(14, 239), QString());
    }

    // "Подписать все карточки": 25 waiting cards go in packets of 10, 10 and 5, each
    // signature verified over the document's exact bytes; a packet the catalogue
    // refuses is reported and the run does not claim all were signed.
    void signingInPackets_data()
    {
        // How many uploads the fake catalogue turns down before it begins to accept them.
        QTest::addColumn<int>("refused");
        QTest::newRow("all accepted") << 0;
        QTest::newRow("first refused") << 1;
    }
    void signingInPackets()
    {
        QFETCH(int, refused);
        // The key is made for this test and the certificate is installed under the test's own
        // home, so no signer from the machine is involved.
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.isValid());
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        const QString thumbprint = signer.thumbprint();
        // The thumbprint is captured by value, so the function stored in the form does not refer
        // to a local variable of the test.
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        std::vector<json> goods;
        for (const json& g : FakeCatalogue::waitingGoods(25)) {
            // Copied because the loop variable is const; the copy gets a code under heading 9021,
            // the same one the list in popupActions uses.
            json medical = g;
            medical["tnved"] = "9021100000";
            goods.push_back(medical);
        }
        catalogue->setListed(goods);
        catalogue->refuseUploads(refused);
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        // 25 cards and the title row.
        QCOMPARE(form->sgNK->RowCount(), 26);
        prompt->clearRecord();
        form->sbSignAllClick();
        QList<int> sizes;
        // Each upload is a JSON array with one element per signed card, so its length is the
        // packet's size. A refused upload is recorded too, and it is not repeated: both data rows
        // expect the same three packets.
        for (const QByteArray& u : catalogue->uploads())
            sizes << int(json::parse(u.toStdString()).size());
        QCOMPARE(sizes, (QList<int>{10, 10, 5}));
        // A refused upload's signatures are not looked at.
        QCOMPARE(catalogue->signaturesVerified(), 25 - 10 * refused);
        QCOMPARE(catalogue->signaturesRefused(), 0);
        const QString log = form->mmErr->toPlainText();
        if (refused == 0) {
            QCOMPARE(prompt->texts(), QStringList{u"Все карточки успешно подписаны"_s});
            QCOMPARE(log.count(u"Карточки успешно опубликованы, подписаны"_s), 3);
        } else {
            QCOMPARE(prompt->texts(), QStringList{u"Не все карточки подписаны. Пакетов с ошибкой: 1. "
                                                  u"Ответы каталога в окне результатов"_s});
            // The log starts with the refused packet's answer because that packet went first. Two
            // success entries after it show that the run goes on past a refusal.
            QVERIFY(log.startsWith(u"Ошибка (500) "_s));
            QCOMPARE(log.count(u"Карточки успешно опубликованы, подписаны"_s), 2);
        }
    }

    // The card list's pop-up: "На модерацию" for a draft, "Подписать" for a card that
    // waits (its document signed over the bytes the catalogue sent), "Просмотр" reads
    // the participant's own card into the editors.
    void popupActions()
    {
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.isValid());
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        const QString thumbprint = signer.thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        const QStringList gtins{u"04607000000011"_s, u"04607000000028"_s, u"04607000000035"_s};
        // The arrays are written with json::array because nlohmann::json reads a braced list of
        // string-keyed pairs as an object. Here the outer braces build the card, while
        // identified_by and good_attrs have to stay lists even with a single entry.
        json own{{"good_id", 7003},
                 {"good_name", "Ходунки шагающие"},
                 {"brand_name", "Ортоника"},
                 {"identified_by", json::array({{{"type", "gtin"}, {"value", gtins[2].toStdString()}}})},
                 {"good_attrs", json::array({{{"attr_id", 13933}, {"attr_value", "9021109000"}},
                                             {{"attr_id", 2504}, {"attr_value", "Ортоника"}}})}};
        catalogue->store().add(own);
        // The stored draft differs from the participant's published card in id and GTIN alone.
        // Card 7002 is listed below but not stored, as nothing in this test opens it in the
        // editors.
        json draft = own;
        draft["good_id"] = 7001;
        draft["identified_by"][0]["value"] = gtins[0].toStdString();
        catalogue->store().add(draft);
        // What is listed fills the grid, while the store answers when a single card is read. That
        // is why the names differ: card 7003 is "Ходунки" in the list and "Ходунки шагающие" once
        // it has been read.
        catalogue->setListed({FakeCatalogue::listedGood(gtins[0], u"Трость"_s, u"draft"_s, {u"draft"_s}, 7001,
                                                        u"9021100000"_s),
                              FakeCatalogue::listedGood(gtins[1], u"Костыль"_s, u"notsigned"_s,
                                                        {u"notsigned"_s}, 7002, u"9021100000"_s),
                              FakeCatalogue::listedGood(gtins[2], u"Ходунки"_s, u"published"_s,
                                                        {u"published"_s}, 7003, u"9021100000"_s)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        // Makes the card with this GTIN the current row and runs the click handler, so the
        // pop-up's state follows the new row. In the card list the GTIN is in column 1, unlike the
        // attribute table, where it is in column 14. Returns false when no row matches, so a
        // caller's QVERIFY stops the test there.
        const auto select = [this](const QString& gtin) {
            for (int r = 1; r < form->sgNK->RowCount(); ++r)
                if (form->sgNK->Cells(1, r) == gtin) {
                    form->sgNK->setRow(r);
                    form->sgNKClick();
                    return true;
                }
            return false;
        };
        prompt->clearRecord();

        QVERIFY(select(gtins[0]));
        QVERIFY(form->N2->isVisible() && !form->N4->isVisible());
        form->N2Click();
        QCOMPARE(prompt->texts(), QStringList{u"Карточка c ID 7001 успешно отправлена на модерацию"_s});
        QCOMPARE(requestsTo(u"/v3/feed-moderation"_s).last().param(u"good_id"_s), u"7001"_s);

        QVERIFY(select(gtins[1]));
        QVERIFY(form->N4->isVisible() && !form->N2->isVisible());
        prompt->clearRecord();
        form->N4Click();
        QCOMPARE(catalogue->uploads().size(), 1);
        QCOMPARE(catalogue->signaturesVerified(), 1);
        QCOMPARE(catalogue->signaturesRefused(), 0);
        QVERIFY2(prompt->lastText().startsWith(u"Карточки успешно опубликованы, подписаны"_s),
                 qPrintable(prompt->lastText()));

        QVERIFY(select(gtins[2]));
        prompt->clearRecord();
        form->N1Click();
        // The participant's own card is read from this path; newTechnicalCardFromAnyCard expects
        // /v3/product for a card of another producer.
        QCOMPARE(requestsTo(u"/v3/feed-product"_s).last().param(u"gtin"_s), gtins[2]);
        QCOMPARE(form->edGoodId->text(), u"7003"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Ходунки шагающие"_s);
        QCOMPARE(form->acGtinBox->currentText(), gtins[2]);
        // The GTIN of a card that already exists in the catalogue is shown but cannot be edited.
        QVERIFY(!form->acGtinBox->isEnabled());
    }

    // A mask card opened from the list and saved as a change keeps what the catalogue
    // holds: single-use, pack and service life with their units, the use period, the
    // certificate and the size go back as they came.
    void aChangedCardKeepsWhatItRead()
    {
        const QString gtin = u"4607000000042"_s;
        // The card has values with a unit, such as 50 "пара" and 3 "мес", and values without one.
        // A change sends the attributes again, so a field the editors failed to read would come
        // back altered or be missing.
        json mask{
            {"good_id", 7004},
            {"good_name", "Маска лицевая"},
            {"identified_by", json::array({{{"type", "gtin"}, {"value", gtin.toStdString()}}})},
            {"categories", json::array({{{"cat_name", "Маски лицевые для защиты дыхательных путей"}}})},
            {"good_attrs", json::array({{{"attr_id", 13933}, {"attr_value", "3926200000"}},
                                        {{"attr_id", 2504}, {"attr_value", "Ортоника"}},
                                        {{"attr_id", 12}, {"attr_value", "МАСКА ЛИЦЕВАЯ"}},
                                        {{"attr_id", 25}, {"attr_value", "50"}, {"attr_value_type", "пара"}},
                                        {{"attr_id", 676}, {"attr_value", "ДА"}},
                                        {{"attr_id", 2483}, {"attr_value", "полипропилен"}},
                                        {{"attr_id", 15435}, {"attr_value", "L"}},
                                        {{"attr_id", 23513}, {"attr_value", "СРОК СЛУЖБЫ"}},
                                        {{"attr_id", 23555}, {"attr_value", "РЗН 2020/1:::M-1"}},
                                        {{"attr_id", 23515}, {"attr_value", "3"}, {"attr_value_type", "мес"}},
                                        {{"attr_id", 2630}, {"attr_value", "RU"}}})}};
        // The card has to be both stored and listed: the list gives the row to double-click, and
        // the store gives the full card that the double-click reads.
        catalogue->store().add(mask);
        catalogue->setListed({FakeCatalogue::listedGood(gtin, u"Маска лицевая"_s, u"published"_s,
                                                        {u"published"_s}, 7004, u"3926200000"_s)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->Cells(1, 1), gtin);
        form->sgNK->setRow(1);
        form->sgNKDblClick();
        QCOMPARE(form->edGoodId->text(), u"7004"_s);
        prompt->clearRecord();
        // Queued before saving, because the save asks whether to change the existing card and this
        // test needs it to go on.
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue->feeds().size(), 1);
        const json sent = json::parse(catalogue->feeds().last().toStdString());
        // Attributes are looked up by id, so their order does not matter here, unlike in the byte
        // comparison above. The second string is empty when an attribute has no attr_value_type;
        // at() throws if the id or the value itself is missing.
        QMap<int, QPair<QString, QString>> attrs;
        for (const json& a : sent.at(0).at("good_attrs"))
            attrs.insert(a.at("attr_id").get<int>(),
                         {QString::fromStdString(a.at("attr_value").get<std::string>()),
                          QString::fromStdString(a.value("attr_value_type", std::string()))});
        QCOMPARE(sent.at(0).at("good_id").get<int>(), 7004);
        QCOMPARE(attrs.value(676).first, u"ДА"_s);
        // Value and unit are compared together, since "50" with another unit would describe a
        // different pack.
        QCOMPARE(attrs.value(25), (QPair<QString, QString>{u"50"_s, u"пара"_s}));
        QCOMPARE(attrs.value(23515), (QPair<QString, QString>{u"3"_s, u"мес"_s}));
        QCOMPARE(attrs.value(23513).first, u"СРОК СЛУЖБЫ"_s);
        QCOMPARE(attrs.value(23555).first, u"РЗН 2020/1:::M-1"_s);
        QCOMPARE(attrs.value(15435).first, u"L"_s);
        QCOMPARE(attrs.value(2483).first, u"полипропилен"_s);
        QCOMPARE(attrs.value(2630).first, u"RU"_s);
        form->show();
        testsupport::screenshot(form.get(), u"medical_read_back.png"_s);
    }

    // The one-card document: a unit card with its category, pack, size, permit and
    // country; a test tube that is not single-use; a set with its two members and the
    // set attribute only; a card read from the catalogue sent as a change.
    void oneCardDocuments()
    {
        describe(u"4015"_s, u"Перчатки хирургические"_s);
        chooseKind(u"Единица товара"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->mmNK->setPlainText(u"Перчатки \"Нитрил\""_s);
        QCOMPARE(form->SaveModerationOne(0),
                 u"Черновик карточки товара создан успешно. Присвоен feed_id feed-1"_s);
        // The ids, their order and the fixed texts are literal, while %1 to %5 take whatever the
        // form's lists currently show, so the test does not depend on the default choices. The
        // five-argument arg() replaces all markers in one pass, so a "%" inside a list entry is
        // not taken for a marker.
        const QString expected =
            QString::fromUtf8(
                "[{\"gtin\":\"4600000000017\",\"moderation\":0,\"tnved\":\"4015120001\",\"brand\":"
                "\"Ортоника\",\"categories\":[231024],"
                "\"good_name\":"
                "\"Перчатки \\\"Нитрил\\\"\""
                ",\"good_attrs\":[{\"attr_id\":12,\"attr_value\":\"%1\"},"
                "{\"attr_id\":25,\"attr_value\":\"100\",\"attr_value_type\":\"%2\"},{\"attr_id\":2483,\"attr_"
                "value\":\"нитрил\"},"
                "{\"attr_id\":422,\"attr_value\":\"%3\"},{\"attr_id\":23513,\"attr_value\":\"%4\"},"
                "{\"attr_id\":23555,\"attr_value\":\"РЗН 2019/8641:::SK-1\"},"
                "{\"attr_id\":23515,\"attr_value\":\"5\",\"attr_value_type\":\"%5\"},{\"attr_id\":13933,"
                "\"attr_value\":\"4015120001\"},"
                "{\"attr_id\":2630,\"attr_value\":\"RU\"}]}]")
                .arg(form->ACcbVid->currentText(), form->cbColUpak->currentText(),
                     form->acSize->currentText(), form->cbSrokIsp->currentText(),
                     form->cbSrokSlug->currentText());
        QCOMPARE(lastFeed(), expected);
        // Guards the comparison above: with an empty size, %3 would be empty on both sides and the
        // size would go unchecked.
        QVERIFY(!form->acSize->currentText().isEmpty());

        describe(u"3926"_s, u"Пробирки"_s);
        chooseKind(u"Единица товара"_s);
        // Clearing the single-use box has to send an explicit "НЕТ" in attribute 676 rather than
        // leave the attribute out.
        form->ckOdnoras->setChecked(false);
        // There is no "(RU|RUS)" part to take a code from, so attribute 2630 is left out of the
        // document.
        form->ACcbCountry->setEditText(u"РОССИЯ"_s);
        form->SaveModerationOne(1);
        QVERIFY(lastFeed().contains(u"{\"attr_id\":676,\"attr_value\":\"НЕТ\"}"_s));
        QVERIFY(lastFeed().contains(u"\"categories\":[30186]"_s));
        QVERIFY(!lastFeed().contains(u"2630"_s));

        describe(u"4015"_s, u"Перчатки хирургические"_s);
        chooseKind(u"Набор"_s);
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->mmNK->setPlainText(u"Набор перчаток"_s);
        // A title row and two members. Each member row holds a GTIN and a quantity; in the
        // document the quantity comes first and is a number, not a string.
        form->sgNabor->setRowCount(3);
        form->sgNabor->setRows(1, {u"4600000000017"_s, u"2"_s});
        form->sgNabor->setRows(2, {u"4600000000031"_s, u"5"_s});
        form->SaveModerationOne(1);
        // Although describe filled in the pack, material, permit and country, none of them reaches
        // a set's document, and neither does the category. The value of attribute 23768 is an
        // unquoted number, unlike the attribute values of the unit card above.
        QCOMPARE(
            lastFeed(),
            QString::fromUtf8(
                "[{\"is_set\":1,\"gtin\":\"4600000000024\",\"moderation\":1,\"tnved\":\"4015120001\","
                "\"brand\":\"Ортоника\","
                "\"good_name\":\"Набор перчаток\",\"set_gtins\":[{\"quantity\":2,\"gtin\":\"4600000000017\"},"
                "{\"quantity\":5,\"gtin\":\"4600000000031\"}],\"good_attrs\":[{\"attr_id\":23768,\"attr_"
                "value\":10}]}]"));

        describe(u"4015"_s, u"Перчатки хирургические"_s);
        chooseKind(u"Единица товара"_s);
        // A filled card id turns the document into a change: it starts with good_id, and the GTIN,
        // code, brand and category that open a new card's document are not in the part compared
        // here.
        form->edGoodId->setText(u"3080801"_s);
        form->mmNK->setPlainText(u"Перчатки"_s);
        form->SaveModerationOne(0);
        QVERIFY(
            lastFeed().startsWith(QString::fromUtf8("[{\"good_id\":3080801,\"moderation\":0,\"good_name\":"
                                                    "\"Перчатки\",\"good_attrs\":[{\"attr_id\":12,")));
    }

    // A card of another producer read by its GTIN starts a technical card: the model's
    // fields in the editors, no GTIN and no good id, and its document has neither.
    void newTechnicalCardFromAnyCard()
    {
        const QString gtin = u"04607777777774"_s;
        json card{{"good_id", 555001},
                  {"good_name", "Трость опорная \"Шаг\""},
                  {"is_set", 0},
                  {"is_tech_gtin", 0},
                  {"identified_by", json::array({{{"type", "gtin"}, {"value", gtin.toStdString()}}})},
                  {"categories", json::array({{{"cat_name", "Трости и трости-сиденья"}}})},
                  {"good_attrs",
                   json::array({{{"attr_id", 13933}, {"attr_value", "9021109000"}},
                                {{"attr_id", 2504}, {"attr_value", "Ортоника"}},
                                {{"attr_id", 2478}, {"attr_value", "Трость опорная \"Шаг\""}},
                                {{"attr_id", 23557}, {"attr_value", "ЕАЭС RU Д-1:::2024-03-05"}},
                                {{"attr_id", 13914}, {"attr_value", "T-1"}, {"attr_value_type", "Модель"}},
                                {{"attr_id", 2630}, {"attr_value", "RU"}}})}};
        // The card goes in with a second argument of false, unlike the participant's own cards in
        // popupActions, and the read has to come through /v3/product.
        catalogue->store().add(card, false);
        QVERIFY(form->NewTechKart(gtin));
        QCOMPARE(requestsTo(u"/v3/product"_s).size(), 1);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->edGoodId->text(), QString());
        QCOMPARE(form->gbKart->title(), u"Техническая карточка (новая)"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Ортоника"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Трость опорная \"Шаг\""_s);
        // The stored value "ЕАЭС RU Д-1:::2024-03-05" is split at ":::" into the number and the
        // date, the reverse of what the table feed does when it joins them.
        QCOMPARE(form->edDS->text(), u"ЕАЭС RU Д-1"_s);
        QCOMPARE(form->tDS->date(), QDate(2024, 3, 5));
        QCOMPARE(form->edArtikul->text(), u"T-1"_s);
        QCOMPARE(form->cbArtikul->currentIndex(), 0);
        QVERIFY(form->edTNVED->currentText().startsWith(u"9021109000"_s));
        // The stored "RU" is turned back into the full list entry. The entry has to be complete,
        // because saving takes the code from its brackets.
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        form->SaveModerationOne(0);
        QVERIFY(lastFeed().startsWith(
            QString::fromUtf8("[{\"is_tech_gtin\":1,\"moderation\":0,\"tnved\":\"9021109000\",")));
        // The quotes around gtin matter: the document does contain "is_tech_gtin", and a search
        // for the bare word would find it there.
        QVERIFY(!lastFeed().contains(u"good_id"_s) && !lastFeed().contains(u"\"gtin\""_s));
    }

    // A card request limited by the catalogue tells the wait from "retry-after"; a
    // value that is no number tells 0 seconds.
    void rateLimitedRead_data()
    {
        // The header's value goes in as text, so the second row can hold a word. "soon" has to
        // give 0 seconds in the message instead of an error.
        QTest::addColumn<QString>("retryAfter");
        QTest::addColumn<QString>("seconds");
        QTest::newRow("17") << u"17"_s << u"17"_s;
        QTest::newRow("no number") << u"soon"_s << u"0"_s;
    }
    void rateLimitedRead()
    {
        QFETCH(QString, retryAfter);
        QFETCH(QString, seconds);
        catalogue->limitRate(1, retryAfter);
        prompt->expectAnswer(platform::ModalResult::OK);
        // A limited read returns false after its message, so the caller can tell that no card was
        // loaded.
        QVERIFY(!form->GetOneTovarGS1(u"04607777777774"_s, 2));
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1\r\n"
                        u"Следующую карточку получится создать через "_s +
                        seconds + u" сек."_s});
    }

    // A new GTIN: none left turns the editor to technical cards and remembers so for
    // the next start; a GTIN handed out forgets it.
    void newGtinAndTechgtin()
    {
        const auto techgtin = [this] {
            MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
            return ini.ReadString(kInn, u"techgtin"_s, u"<none>"_s);
        };
        // An empty list of drafts makes the catalogue refuse to generate, and the form reports
        // this as the limit being reached.
        catalogue->setDrafts({});
        form->sbGenerateGTINClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Превышен лимит генерации GTIN\r\n"
                             u"Вы можете создавать технические карточки для перемаркировки"_s});
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        QCOMPARE(techgtin(), u"1"_s);
        catalogue->setDrafts({u"4600000000017"_s});
        // The refusal left the editor on technical cards, so the kind is set back to a unit before
        // a GTIN is asked for again.
        chooseKind(u"Единица товара"_s);
        form->sbGenerateGTINClick();
        QCOMPARE(form->acGtinBox->currentText(), u"4600000000017"_s);
        // Forgetting means that "0" is written over the "1"; the entry itself stays in the file.
        QCOMPARE(techgtin(), u"0"_s);
    }
};

// The class carries Q_OBJECT in a source file, so the .moc include has to follow the class
// definition; without it the class's meta-object code would be missing at link time.
TEXTORIAN_TEST_MAIN(TestWheelchairsDocs)
#include "tst_wheelchairsdocs.moc"
