/*
 * Checks how a document's JSON text becomes a View, a plain description of table, memo, labels and
 * buttons that can be compared without opening a window. views() takes its documents from fixture
 * files and compares the parts of the View one by one, while header() and wrongShapes() mostly
 * pass short texts written in place. acceptance() follows the data one step further, from the rows
 * of a View into the request that accepts the delivery. The fixtures and the expected rows must be
 * changed together.
 */
#include "documents/Doc_info.h"
#include "support/TestMain.h"

#include <QFile>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace Doc_info;

namespace {

// Many fixtures hold this code in their first product, so changing it here means changing those
// files too.
const QString C1 = u"0104601234567890215codeAAAA001"_s;
const QString C2 = u"0104601234567890215codeAAAA002"_s;

// A file that cannot be opened gives an empty text. views() rejects that before calling build(),
// otherwise a missing fixture could pass for a document without content.
QString fixture(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/documents/") + name + u".json"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The panels and buttons of a view in one text: S save shown, E save enabled, K the
// code choice, P accept, V cancel withdrawal, 5 the package line, M the memo, R raw.
QString flags(const View& v)
{
    QString f;
    // The array fixes the order of the letters, so an expected text must follow it: S, E, K, P, V,
    // 5, M, R. A withdrawal with save shown but disabled, cancel and memo reads "SVM".
    const std::pair<bool, QChar> all[] = {{v.saveVisible, u'S'}, {v.saveEnabled, u'E'}, {v.pKode, u'K'},
                                          {v.pSign, u'P'},       {v.pVozvrat, u'V'},    {v.panel5, u'5'},
                                          {v.pKKT, u'M'},        {v.raw, u'R'}};
    for (const auto& [on, c] : all)
        if (on)
            f += c;
    return f;
}

} // namespace

// The viewer's view of one small document per type: the table's titles and first
// row, the memo, the panels and the buttons, and the raw view where the document has
// nothing of the shape its type expects.
class TestDocInfo : public QObject
{
    Q_OBJECT

private slots:
    void valueTables()
    {
        // The comma goes before the last two digits and short input is filled with zeros: "7"
        // gives 0,07 and an empty text 0,00.
        QCOMPARE(KopecksToRubles(u"7"_s), u"0,07"_s);
        QCOMPARE(KopecksToRubles(u"98765"_s), u"987,65"_s);
        QCOMPARE(KopecksToRubles(QString()), u"0,00"_s);
        // Only the form with a time is turned round to day, month, year; a bare date comes back as
        // it was.
        QCOMPARE(IsoDateToStr(u"2026-03-01T10:15:30Z"_s), u"01.03.2026"_s);
        QCOMPARE(IsoDateToStr(u"2026-03-01"_s), u"2026-03-01"_s);
        // The name tables return an unknown key unchanged, so the user still sees the code itself.
        // Here 643, 9 and X have no entry.
        QCOMPARE(EaesCountryName(u"051"_s), u"Армения (051)"_s);
        QCOMPARE(EaesCountryName(u"643"_s), u"643"_s);
        QCOMPARE(EaesCountryShort(3), u"Казахстан"_s);
        QCOMPARE(EaesCountryShort(9), u"9"_s);
        QCOMPARE(PrimaryDocName(u"UTD"_s), u"Универсальный передаточный документ"_s);
        QCOMPARE(PrimaryDocName(u"X"_s), u"X"_s);
    }

    // "first" is only the first row of the table and "rows" the number of rows; "flags" uses the
    // letters of flags() above.
    void views_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("memo");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("caption");
        const QString move = kMoveCaption;
        const QString ki = u"КИ (Код идентификации)"_s;
        // The rows hold GTINs rather than codes, and the button's caption changes with them.
        QTest::newRow("OST_DESCRIPTION")
            << u"ost_description"_s
            << QStringList{u"№"_s, u"GTIN"_s, u"Целевой пол"_s, u"Способ выпуска"_s, u"Код ТН ВЭД"_s}
            << QStringList{u"1"_s, u"04601234567890"_s, u"MALE"_s, u"REMAINS"_s, u"64"_s} << 1
            << QStringList() << u"SE"_s << u"Сохранить GTIN"_s;
        QTest::newRow("LP_INTRODUCE_OST") << u"introduce_ost"_s << QStringList{u"№"_s, ki}
                                          << QStringList{u"1"_s, C1} << 2 << QStringList() << u"SE"_s << move;
        // Raw view without the save button, unlike the other documents without a table below,
        // which keep it and give "SR".
        QTest::newRow("LP_INTRODUCE_OST_XML empty") << u"introduce_ost_empty"_s << QStringList()
                                                    << QStringList() << 0 << QStringList() << u"R"_s << move;
        QTest::newRow("LP_INTRODUCE_GOODS")
            << u"introduce_goods"_s << QStringList{u"№"_s, ki, u"Дата производства"_s, u"Код ТН ВЭД"_s}
            << QStringList{u"1"_s, C1, u"2026-01-01"_s, u"6204430000"_s} << 2 << QStringList() << u"SE"_s
            << move;
        QTest::newRow("EAS_CROSSBORDER_EXPORT")
            << u"crossborder_export"_s << QStringList{u"№"_s, ki, u"Описание"_s, u"Упаковка"_s, u"ГТИН"_s}
            << QStringList{u"1"_s, C1, u"Платье"_s, u"UNIT"_s, u"04601234567890"_s} << 1 << QStringList()
            << u"SE"_s << move;
        // The permits of one code share a single cell, each written as type, number and date.
        QTest::newRow("CIS_INFORMATION_CHANGE")
            << u"cis_change"_s << QStringList{u"№"_s, ki, u"Разрешительные документы"_s}
            << QStringList{u"1"_s, C1,
                           u"Сертификат соответствия № С-1 от 01.02.2026Декларация соответствия №Д-2 от 02.02.2026"_s}
            << 2 << QStringList() << u"SE"_s << move;
        // K appears because a row holds two codes, the nested one and its set, and the user picks
        // which of them to move.
        QTest::newRow("SETS_AGGREGATION")
            << u"sets"_s << QStringList{u"№"_s, u"Код вложения(КИЗ)"_s, u"Код набора (КИН)"_s}
            << QStringList{u"1"_s, C1, u"0104600000000001215SET0001"_s} << 3 << QStringList() << u"SEK"_s
            << move;
        QTest::newRow("CROSSBORDER") << u"crossborder"_s << QStringList{u"№"_s,
                                                                        ki,
                                                                        u"Код ТН ВЭД"_s,
                                                                        u"Разрешительный документ"_s,
                                                                        u"Номер разрешительного документа"_s,
                                                                        u"Дата"_s}
                                     << QStringList{u"1"_s,          C1,
                                                    u"6204430000"_s, u"CONFORMITY_DECLARATION"_s,
                                                    u"Д-1"_s,        u"2026-01-15"_s}
                                     << 2 << QStringList() << u"SE"_s << move;
        // With no names to show the table has no name column at all, and the date is shown as day,
        // month, year.
        QTest::newRow("LK_INDI_COMMISSIONING dates without names")
            << u"indi"_s << QStringList{u"№"_s, ki, u"Дата приемки"_s}
            << QStringList{u"1"_s, C1, u"03.02.2026"_s} << 2 << QStringList() << u"SE"_s << move;
        QTest::newRow("LP_FTS_INTRODUCE_XML")
            << u"fts_xml"_s << QStringList{u"№"_s, ki} << QStringList{u"1"_s, C1} << 1 << QStringList()
            << u"SE"_s << move;
        // The type column has an empty title but still counts: titles and cells must stay equal in
        // number.
        QTest::newRow("LP_FTS_INTRODUCE")
            << u"fts"_s << QStringList{u"№"_s, ki, QString()} << QStringList{u"1"_s, C1, u"UNIT"_s} << 1
            << QStringList() << u"SE"_s << move;
        QTest::newRow("LP_FTS_INTRODUCE_RESPONSE")
            << u"fts_response"_s << QStringList{u"№"_s, ki} << QStringList{u"1"_s, C1} << 2 << QStringList()
            << u"SE"_s << move;
        // The waiting status brings the accept panel (P). Price and tax stay as the document gives
        // them, without the kopeck conversion, and acceptance() reads them back from these cells.
        QTest::newRow("EAS_CROSSBORDER waiting")
            << u"eas_crossborder"_s
            << QStringList{u"№"_s, ki, u"Цена"_s, u"НДС"_s, u"Эмитент"_s, u"Разрешительный документ"_s}
            << QStringList{u"1"_s, C1, u"1500.5"_s, u"250"_s, u"Беларусь"_s, u"ЕАЭС-1 от 31.12.2025"_s} << 2
            << QStringList{u"Экспортер:  ОАО \"Экспорт\"    ID: 190000001"_s,
                           u"Оператор ЕЭАС:  Оператор    ID: 7700000009"_s,
                           u"Получатель:  ООО Ромашка    ИНН: 7707083893"_s}
            << u"SEPM"_s << move;
        QTest::newRow("LP_ACCEPT_GOODS")
            << u"accept_goods"_s << QStringList{u"№"_s, ki, QString(), QString()}
            << QStringList{u"1"_s, C1, u"Платье"_s, u"true"_s} << 1 << QStringList() << u"SE"_s << move;
        // The element without a code is skipped; the numbers keep the positions.
        QTest::newRow("LP_SHIP_GOODS")
            << u"ship_goods"_s << QStringList{u"№"_s, ki, u"Наименование"_s}
            << QStringList{u"1"_s, C1, u"Платье"_s} << 2 << QStringList() << u"SE"_s << move;
        // No code was found, so the table gives way to the raw text; save stays visible but
        // disabled.
        QTest::newRow("LP_SHIP_GOODS without codes")
            << u"ship_nothing"_s << QStringList() << QStringList() << 0 << QStringList() << u"SR"_s << move;
        // Two rows are present, yet save is disabled: the status decides as well as the rows. The
        // cancel panel (V) is offered all the same.
        QTest::newRow("LK_RECEIPT not ok")
            << u"receipt"_s << QStringList{u"№"_s, ki, u"Цена"_s} << QStringList{u"1"_s, C1, u"0,07"_s} << 2
            << QStringList{u"Причина вывода из оборота: Розничная продажа (RETAIL)"_s,
                           u"Первичный документ: Кассовый чек № 77 от 01.02.2026"_s,
                           u"ИНН Покупателя: 7700000001"_s}
            << u"SVM"_s << move;
        // An unfinished document keeps its row on show, but neither save nor the cancel panel can
        // be used.
        QTest::newRow("LP_RETURN in progress")
            << u"return"_s << QStringList{u"№"_s, ki} << QStringList{u"1"_s, C1} << 1 << QStringList()
            << u"S"_s << move;
        // The name and GTIN cells are empty in this row, but their columns stay, so later cells do
        // not shift to the left.
        QTest::newRow("LK_REMARK")
            << u"remark"_s
            << QStringList{u"№"_s,    u"КИ (новый)"_s, u"КИ (старый)"_s, u"Наименование товара"_s,
                           u"ГТИН"_s, u"ТН ВЭД"_s,     u"Дата"_s}
            << QStringList{u"1"_s,         C1,        u"0104601234567890215oldAAAA001"_s,
                           QString(),      QString(), u"6204430000"_s,
                           u"01.03.2026"_s}
            << 2 << QStringList() << u"SEK"_s << move;
        // Reason and description go to the memo, and a filled memo opens its panel (M).
        QTest::newRow("LK_GTIN_RECEIPT")
            << u"gtin_receipt"_s << QStringList{u"№"_s, u"ГТИН (GTIN)"_s, u"Количество"_s}
            << QStringList{u"1"_s, u"04601234567890"_s, u"3"_s} << 1
            << QStringList{u"Причина вывода из оборота: Прочее (OTHER)"_s, u"Описание причины: порча"_s}
            << u"SEM"_s << u"ВЕРНУТЬ В ОБОРОТ"_s;
        // A cancellation has no products, only the id of the document it cancels. The lone number
        // column keeps it a table with no rows instead of a raw view.
        QTest::newRow("LK_RECEIPT_CANCEL")
            << u"receipt_cancel"_s << QStringList{u"№"_s} << QStringList() << 0
            << QStringList{u"Id документа для отмены: rcpt-1"_s} << u"SM"_s << move;
        QTest::newRow("LK_GTIN_RECEIPT_CANCEL")
            << u"gtin_receipt_cancel"_s << QStringList{u"№"_s} << QStringList() << 0
            << QStringList{u"Id документа для отмены: grcpt-1"_s} << u"SM"_s << move;
        QTest::newRow("LK_KM_CANCELLATION")
            << u"km_cancellation"_s << QStringList{u"№"_s, ki, QString()}
            << QStringList{u"1"_s, C1, u"DEFECT"_s} << 1 << QStringList() << u"SE"_s << move;
        // The date in the memo keeps its ISO form here, while the receipt above shows day, month,
        // year.
        QTest::newRow("WRITE_OFF") << u"write_off"_s << QStringList{u"№"_s, ki} << QStringList{u"1"_s, C1}
                                   << 1
                                   << QStringList{u"Причина выбытия: Повреждение / брак"_s,
                                                  u"Адрес выбытия:  г. Москва"_s,
                                                  u"Первичный документ №:  А-1 от 2026-02-01"_s}
                                   << u"SEM"_s << move;
        QTest::newRow("AGGREGATION_DOCUMENT")
            << u"aggregation"_s
            << QStringList{u"№"_s, ki, u"Наименование товара"_s, u"Группа"_s, u"Тип эмиссии"_s}
            << QStringList{u"1"_s, C1, u"Платье"_s,
                           u"Предметы одежды, бельё постельное, столовое, туалетное и кухонное"_s,
                           u"Производство РФ (LOCAL)"_s}
            << 2 << QStringList() << u"SE5"_s << move;
        // Bare codes fill only the first two columns; the other three stay empty under the same
        // titles as in the row above.
        QTest::newRow("AGGREGATION_DOCUMENT_XML of codes")
            << u"aggregation_cises"_s
            << QStringList{u"№"_s, ki, u"Наименование товара"_s, u"Группа"_s, u"Тип эмиссии"_s}
            << QStringList{u"1"_s, C1, QString(), QString(), QString()} << 2 << QStringList() << u"SE5"_s
            << move;
        QTest::newRow("ATK_AGGREGATION") << u"atk"_s << QStringList{u"№"_s, ki} << QStringList{u"1"_s, C1}
                                         << 1 << QStringList() << u"SE5"_s << move;
        QTest::newRow("ATK_TRANSFORMATION")
            << u"atk_transformation"_s << QStringList{u"№"_s, ki, u"Наименование"_s}
            << QStringList{u"1"_s, C1, u"Платье"_s} << 1 << QStringList() << u"SE5"_s << move;
        QTest::newRow("ATK_DISAGGREGATION")
            << u"atk_disaggregation"_s << QStringList{u"№"_s, u"ATK"_s} << QStringList{u"1"_s, u"ATK0003"_s}
            << 1 << QStringList() << u"SE"_s << move;
        QTest::newRow("ATK of the participant's INN only")
            << u"atk_own_inn"_s << QStringList() << QStringList() << 0 << QStringList() << u"SR"_s << move;
        QTest::newRow("UNIVERSAL_CANCEL_DOCUMENT") << u"universal_cancel"_s << QStringList() << QStringList()
                                                   << 0 << QStringList() << u"SR"_s << move;
        // The empty line in the memo parts sender from recipient, and the recipient's line ends
        // after the INN because no KPP is shown for it.
        QTest::newRow("UNIVERSAL_TRANSFER_DOCUMENT")
            << u"upd"_s << QStringList{u"№"_s, ki, u"Наименование товара"_s, u"Артикул"_s, u"Тип кода"_s}
            << QStringList{u"1"_s, C1, u"Платье"_s, u"A-1"_s, u"UNIT"_s} << 1
            << QStringList{u"ОТПРАВИТЕЛЬ: ООО Ромашка  ИНН: 7707083893  КПП: 770701001"_s,
                           u"АДРЕС: г. Москва"_s, QString(), u"ПОЛУЧАТЕЛЬ: ИП Петров  ИНН: 770000000001"_s}
            << u"SEM"_s << move;
        // The check code keeps its group separators (character 29) in front of 91 and 92. They do
        // not print but belong to the code, so the cell must not lose them.
        QTest::newRow("RECEIPT")
            << u"cash_receipt"_s
            << QStringList{u"№"_s, ki, u"Код проверки"_s, u"Наименование товара"_s, u"Цена"_s}
            << QStringList{u"1"_s, C1 + u"1"_s, QString(QChar(29)) + u"91EE06"_s + QChar(29) + u"92abc"_s,
                           u"Платье"_s, u"0,07"_s}
            << 2
            << QStringList{u"Отправитель: ООО Ромашка  ИНН: 7707083893,  КПП: 770701001"_s,
                           u"Адрес расчета: г. Москва  Место расчета: Магазин"_s,
                           u"Фискальный накопитель №: 9999"_s, u"Кассир: Иванова"_s}
            << u"SEM"_s << move;
        // An unknown type is not an error: it gets the number column and no rows, not the raw
        // view.
        QTest::newRow("a type without a table") << u"unknown_type"_s << QStringList{u"№"_s} << QStringList()
                                                << 0 << QStringList() << u"S"_s << move;
        QTest::newRow("an empty body")
            << u"empty_body"_s << QStringList() << QStringList() << 0 << QStringList() << u"SR"_s << move;
        // A document inside an array is taken out and shown like a bare one.
        QTest::newRow("wrapped in brackets")
            << u"wrapped"_s << QStringList{u"№"_s, ki} << QStringList{u"1"_s, C1} << 1 << QStringList()
            << u"SE"_s << move;
        // Text that cannot be parsed still gives a usable View: raw text, no titles and the usual
        // caption.
        QTest::newRow("not JSON") << u"not_json"_s << QStringList() << QStringList() << 0 << QStringList()
                                  << u"SR"_s << move;
    }
    void views()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, first);
        QFETCH(int, rows);
        QFETCH(QStringList, memo);
        QFETCH(QString, flags);
        QFETCH(QString, caption);
        const QString text = fixture(name);
        QVERIFY(!text.isEmpty());
        // The second argument is the participant's own INN.
        const View v = build(text, u"7707083893"_s);
        QCOMPARE(v.titles, titles);
        QCOMPARE(int(v.rows.size()), rows);
        // front() on an empty table would be undefined, so the first row and the column count are
        // compared only when rows are expected. rows is checked just above, which makes this safe
        // to rely on.
        if (rows > 0) {
            QCOMPARE(v.rows.front(), first);
            QCOMPARE(v.colCount, int(titles.size()));
        }
        QCOMPARE(v.memo, memo);
        // The fetched column hides the function of the same name, hence the global qualifier.
        QCOMPARE(::flags(v), flags);
        QCOMPARE(v.saveCaption, caption);
    }

    void header()
    {
        // A date of 15 characters or fewer is shown unchanged after the number.
        View v = build(u"{\"documentId\":\"d-1\",\"docDate\":\"2026-03-01T10:1\",\"type\":\"LP_RETURN\","
                       u"\"downloadStatus\":\" CHECKED_OK \",\"downloadDesc\":\"всё\"}"_s,
                       QString());
        // "2026-03-01T10:1" is exactly 15 characters long, the last length that is not converted;
        // it follows the number with no space.
        QCOMPARE(v.edit1, u"d-12026-03-01T10:1"_s);
        // The status arrives with spaces around it and must be trimmed, or the comparison that
        // colours the label green would miss it.
        QCOMPARE(v.status, u"CHECKED_OK"_s);
        QVERIFY(v.label4Green);
        QVERIFY(v.label4.startsWith(u"СТАТУС: "_s) && v.label4.endsWith(u"  всё"_s));
        // A longer one becomes the date and time.
        v = build(fixture(u"remark"_s), QString());
        QCOMPARE(v.edit1, u"doc-remark  от 01.03.2026 10:15"_s);
        QCOMPARE(v.label1, u"Документ: Перемаркировка (LK_REMARK)  от 01.03.2026 10:15"_s);
        QCOMPARE(v.label5, u"Причина перемаркировки: Испорчен"_s);
        QVERIFY(v.label5Maroon);
        // Errors open the memo.
        v = build(
            u"{\"number\":\"e\",\"status\":\"CHECKED_NOT_OK\",\"type\":\"LP_RETURN\",\"errors\":[\"Код не "
            u"найден\",\"Ещё\"],\"body\":{\"products_list\":[]}}"_s,
            QString());
        // A heading comes first, then one line for each error in the document's order.
        QCOMPARE(v.memo, (QStringList{u"СПИСОК ОШИБОК"_s, u"Код не найден"_s, u"Ещё"_s}));
        QVERIFY(v.pKKT);
        QVERIFY(!v.label4Green);
        // A body given as JSON text reads like an object.
        v = build(u"{\"type\":\"LP_RETURN\",\"body\":\"{\\\"products_list\\\":[{\\\"ki\\\":\\\"X\\\"}]}\"}"_s,
                  {});
        QCOMPARE(v.rows.size(), size_t(1));
        // Cell 0 holds the row number, so the code is in cell 1.
        QCOMPARE(v.rows.front().at(1), u"X"_s);
    }

    // Bodies of the wrong shape never break the view.
    void wrongShapes_data()
    {
        // Each text breaks one expectation of build(): the kind of the body, of the list, of its
        // elements or of a single value, and the last is no complete JSON.
        QTest::addColumn<QString>("text");
        QTest::newRow("array body") << u"{\"type\":\"LK_RECEIPT\",\"body\":[1,2]}"_s;
        QTest::newRow("products not an array")
            << u"{\"type\":\"LK_RECEIPT\",\"body\":{\"products\":{\"cis\":1}}}"_s;
        QTest::newRow("elements not objects")
            << u"{\"type\":\"LK_REMARK\",\"body\":{\"products\":[1,\"x\",null]}}"_s;
        QTest::newRow("numbers as texts")
            << u"{\"type\":\"EAS_CROSSBORDER\",\"number\":5,\"body\":{\"products\":[{\"emission_country_code\":\"x\"}]}}"_s;
        // The body is an array nested 5000 levels deep where an object is expected; the row passes
        // when build() returns from it.
        QTest::newRow("deep") << u"{\"type\":\"WRITE_OFF\",\"body\":"_s + QString(u'[').repeated(5000) +
                                     QString(u']').repeated(5000) + u"}"_s;
        QTest::newRow("a bracket only") << u"["_s;
    }
    void wrongShapes()
    {
        QFETCH(QString, text);
        const View v = build(text, {});
        // The contents do not matter here. What must hold is that a row has as many cells as the
        // table has columns; without rows, returning at all is the result.
        for (const QStringList& r : v.rows)
            QCOMPARE(int(r.size()), v.colCount);
    }

    // The acceptance of a delivery: names only when given, the moment in UTC with
    // "Z", the TN VED only when the product had one, a price that is no number as 0.
    void acceptance()
    {
        const View v = build(fixture(u"eas_crossborder"_s), {});
        std::vector<AcceptedProduct> products;
        // Cells 1, 2 and 3 are code, price and tax in this table, so a change to its columns
        // breaks the acceptance. The TN VED is not shown and is looked up by row index; a row
        // without one yields an empty text, and the request then leaves tnved_code out.
        for (size_t i = 0; i < v.rows.size(); ++i)
            products.push_back(
                {v.rows[i].at(1), v.rows[i].at(2), v.rows[i].at(3), v.tnved.value(qsizetype(i))});
        // The zone is three hours ahead of UTC, so 09:08:07.006 is sent as 06:08:07.006Z, with the
        // milliseconds filled to three digits.
        const QDateTime moment(QDate(2026, 3, 2), QTime(9, 8, 7, 6), QTimeZone(3 * 3600));
        // Note the kinds of values: "accepted" is a text, price and tax are bare numbers. The
        // names and document numbers come from v.cross, and the quotes in the exporter's name are
        // escaped.
        QCOMPARE(
            QString::fromUtf8(AcceptGoods(v.number, v.cross, products, moment)),
            u"{\"release_order_number\":\"doc-eas_crossborder\",\"trade_sender_inn\":\"7700000009\","
            u"\"trade_sender_name\":\"Оператор\",\"trade_recipient_inn\":\"7707083893\",\"trade_recipient_"
            u"name\":"
            u"\"ООО Ромашка\",\"exporter_taxpayer_id\":\"190000001\",\"exporter_name\":\"ОАО "
            u"\\\"Экспорт\\\"\","
            u"\"document_number\":\"ТН-1\",\"document_date\":\"2026-02-01\",\"transfer_date\":\"2026-02-02\","
            u"\"acceptance_date\":\"2026-03-02T06:08:07.006Z\",\"request_type\":\"ACCEPTANCE\",\"release_"
            u"method\":"
            u"\"CROSSBORDER\",\"products\":[{\"uit_code\":\"0104601234567890215codeAAAA001\",\"accepted\":"
            u"\"true\","
            u"\"tnved_code\":\"6204430000\",\"product_cost\":1500.5,\"product_tax\":250},{\"uit_code\":"
            u"\"0104601234567890215codeAAAA002\",\"accepted\":\"true\",\"product_cost\":0,\"product_tax\":0}]}"_s);
        // The id holds a quote to show that it is escaped and not pasted into the text.
        QCOMPARE(QString::fromUtf8(ReceiptCancel(u"7707083893"_s, u"id\"1"_s)),
                 u"{\"inn\":\"7707083893\",\"lk_receipt_id\":\"id\\\"1\"}"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestDocInfo)
#include "tst_docinfo.moc"
