/*
 * Builds fiscal archives in memory, from whole documents down to single tag-length-value items,
 * and compares what the reader makes of them with exact texts. The dictionary and the vocabularies
 * are asked directly, and single values go through the renderer. Whole archives go through
 * readArchive, whose Reading carries a success flag, a message, the report's lines and the rows of
 * codes. The tree is then built over such a report, so its expected nodes follow from the report's
 * line order. Further tests hold the reader to its limits on lines, characters and memory.
 */
#include "CrptBuilder.h"
#include "fiscal/FileCRPT.h"
#include "fiscal/FiscalReport.h"
#include "fiscal/FiscalTags.h"
#include "fiscal/ReportTree.h"
#include "support/Bounded.h"
#include "support/TestMain.h"

#include <QtTest>

#include <malloc.h>

using namespace Qt::StringLiterals;
using namespace FileCRPT;

namespace {

// Pads on the right to the report's column and never cuts: a text already longer than `width`
// comes back whole, as leftJustified does by default.
QString pad(const QString& text, int width)
{
    return text.leftJustified(width, u' ');
}

const QString kHyphens = u"   ----------------------"_s;
// One byte, 0x1D, the group separator. The report shows it as "?", while the code rows must keep
// it.
const QByteArray kGs(1, char(29));

// A receipt of two items: one with a product code (1162), one with a code's text
// (1305 inside 1163) that carries group separators; then the fiscal sign.
QByteArray receipt(uint32_t number, uint32_t time = crpt::kReceiptTime)
{
    using namespace crpt;
    // Numbers are little-endian: 12345 is 39 30 00 and reads as 123,45. In the quantity the first
    // byte counts the decimals, so 03 E8 03 is 1000 with three decimals, shown as 1,000.
    const QByteArray milk = text(1030, u"Молоко"_s) + item(1079, le(12345, 3)) + item(1023, "\x03\xE8\x03") +
                            productCode(0x444D, 4601234567890ULL, "ABCDEFGHIJKLM");
    // No quantity here, unlike the first item, so this item takes fewer lines. The expected line
    // counts of the report and of the tree depend on that.
    const QByteArray bread = text(1030, u"Хлеб"_s) + item(1079, le(5000, 2)) +
                             item(1163, item(1305, "010460123456789021XYZ" + kGs + "91EE06" + kGs + "92abc"));
    // The sign's last four bytes, 12 34 56 78, are read big-endian, unlike the other numbers:
    // 0x12345678 is 305419896, shown with ten digits as 0305419896.
    return document(3, item(1012, le(time, 4)) + item(1040, le(number, 4)) + item(1059, milk) +
                           item(1059, bread) + item(1077, QByteArray::fromHex("000012345678")));
}

} // namespace

// The fiscal archive reader, its report and its tag dictionary, over archives built
// item by item.
class TestFiscalReader : public QObject
{
    Q_OBJECT

private slots:
    void dictionary()
    {
        // The six types below add up to the total: 120 + 79 + 57 + 29 + 5 + 4 = 294. A new tag
        // therefore changes the total and one type's count, and a retyped tag changes two types.
        QCOMPARE(TagCount(), 294);
        QCOMPARE(TagCount(u'S'), 120);
        QCOMPARE(TagCount(u'I'), 79);
        QCOMPARE(TagCount(u'T'), 32 + 25); // the 25 document and archive kinds are T too
        QCOMPARE(TagCount(u'R'), 29);
        QCOMPARE(TagCount(u'U'), 5);
        QCOMPARE(TagCount(u'E'), 4);

        // The stored title ends with a backquote and the type's letter. The shown title drops both
        // but keeps the blank before them, which the padding to the column then counts.
        QCOMPARE(TagTitle(1020), u"ИТОГ `R"_s);
        QCOMPARE(ShownTitle(1020), u"ИТОГ "_s);
        // The one title without a blank before the backquote.
        QCOMPARE(TagTitle(1084), u"Доп. реквизит пользователя`T"_s);
        QCOMPARE(ShownTitle(1084), u"Доп. реквизит пользователя"_s);
        QCOMPARE(TagType(1084), u'T');
        QCOMPARE(TagTitle(2000), u"Код маркировки  `S"_s);
        // Different tags may share a shown title, and 1263 and 1178 do so with different types, so
        // a title cannot stand in for the tag number.
        QCOMPARE(ShownTitle(1264), ShownTitle(1179));
        QCOMPARE(ShownTitle(1263), ShownTitle(1178));
        QCOMPARE(TagType(1263), u'S');
        QCOMPARE(TagType(1178), u'U');
        QCOMPARE(TagTitle(1129), u"Счетчики операций \"приход\" `T"_s);
        // A tag outside the dictionary still gets a title with its number and the type S, so its
        // value is rendered as text instead of being refused.
        QCOMPARE(TagTitle(9999), u"Неизвестный ТЕГ (9999) `S"_s);
        QCOMPARE(TagType(9999), u'S');
        // Titles that begin with a Latin letter.
        QCOMPARE(ShownTitle(1199).at(0), u'C');
        QCOMPARE(ShownTitle(2108).at(0), u'M');

        // A kind and the same kind plus 100 give one title here, with a blank in front. The tag's
        // own shown title has its blanks elsewhere, as 107 shows, so the two functions are not
        // interchangeable.
        QCOMPARE(DocumentKindTitle(3), u" Кассовый чек"_s);
        QCOMPARE(DocumentKindTitle(103), u" Кассовый чек"_s);
        QCOMPARE(DocumentKindTitle(7), u" Подтверждение оператора"_s);
        QCOMPARE(DocumentKindTitle(107), u" Подтверждение оператора"_s);
        QCOMPARE(ShownTitle(107), u"Подтверждение оператора "_s);
        QCOMPARE(DocumentKindTitle(121), u" Отчет о текущем состоянии расчетов"_s);
        // Spelled with "ё" here and with "е" in the title of kind 121 above; the texts are
        // compared exactly, so the difference matters.
        QCOMPARE(ShownTitle(21), u" Отчёт о текущем состоянии расчетов "_s);
        // Unlike an unknown tag, an unknown kind yields an empty string, and the report's document
        // line then ends without a title.
        QCOMPARE(DocumentKindTitle(8), QString());
        QCOMPARE(DocumentKindTitle(150), QString());
    }

    void vocabularies()
    {
        // A bit mask: 0x05 has bits 0 and 2 set, and their names are joined with a comma. No bit
        // set gives an empty text.
        QCOMPARE(TaxSystemsText(0x05), u"Общая (ОСН), Упрощенная доход - расход (15%)"_s);
        QCOMPARE(TaxSystemsText(0x20), u"Патент(ПСН)"_s);
        QCOMPARE(TaxSystemsText(0x00), QString());
        // Also a mask, 0x41 being bits 0 and 6, but here a blank follows each name, the last one
        // included.
        QCOMPARE(AgentFlagsText(0x41), u"Банковский агент Другой агент "_s);
        QCOMPARE(CodeKindText(0x450D), u"EAN-13 или UPC-A (45 0D"_s);
        QCOMPARE(CodeKindText(0x444D), u"GS1 Data Matrix (44 4D)"_s);
        // A known code is shown with its two bytes in hexadecimal, an unknown one in decimal: 4660
        // is 0x1234.
        QCOMPARE(CodeKindText(4660), u"Неизвестно (4660)"_s);
        QCOMPARE(SubjectText(0), u"Неизвестный предмет расчета"_s);
        QCOMPARE(SubjectText(33), u"Маркированный товар (ТМ)"_s);
        // The numbering has gaps: 28 is unknown although 33 is known, so a check against the
        // highest number would not be enough.
        QCOMPARE(SubjectText(28), u"Неизвестный предмет расчета"_s);
        // The vocabularies fall back differently on an unknown value: an empty text here, a single
        // blank for yes-no, and words of their own for versions, rates and reasons.
        QCOMPARE(CalculationSignText(0), QString());
        QCOMPARE(YesNoText(2), u" "_s);
        QCOMPARE(FormatVersionText(4), u"1.2"_s);
        QCOMPARE(FormatVersionText(9), u"Не известно"_s);
        QCOMPARE(VatRateText(7), u"Не известная ставка"_s);
        QCOMPARE(PaymentMethodText(4), u"Полный расчет"_s);
        QCOMPARE(ReRegistrationReasonText(9), u"Неизвестная причина"_s);
        QCOMPARE(CorrectionKindText(1), u"По предписанию"_s);
    }

    // Each row gives a tag, the raw bytes of its value and the whole expected line, title and
    // trailing blanks included. The rows of one type walk through the lengths it accepts and those
    // it does not.
    void values_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("line");
        const auto row = [](const char* name, int tag, const QByteArray& value, const QString& line) {
            QTest::newRow(name) << tag << value << line;
        };
        // The title column is 40 characters wide. A value of an unusable length leaves just this
        // padded title, so the line still appears in the report.
        const QString total = pad(u"ИТОГ "_s, 40);
        row("amount of 3 bytes", 1020, "\x39\x30\x00"_ba, total + u"123,45"_s);
        row("amount of 1 byte", 1020, "\x07"_ba, total + u"0,07"_s);
        // The fifth byte makes 2^32 hundredths, 4294967296, which takes more than 32 bits to hold.
        row("amount of 5 bytes", 1020, "\x00\x00\x00\x00\x01"_ba, total + u"42949672,96"_s);
        // Amounts are unsigned: 0x80000000 is 2147483648 hundredths, not a negative sum.
        row("amount of 4 bytes, top bit set", 1020, "\x00\x00\x00\x80"_ba, total + u"21474836,48"_s);
        // One to five bytes make an amount; six, or none, leave the value blank.
        row("amount of 6 bytes", 1020, QByteArray(6, '\1'), total);
        row("amount of no byte", 1020, QByteArray(), total);
        const QString quantity = pad(u"Количество "_s, 40);
        row("decimal 1000/10^3", 1023, "\x03\xE8\x03"_ba, quantity + u"1,000"_s);
        row("decimal without decimals", 1023, "\x00\x05"_ba, quantity + u"5"_s);
        // Two decimals, then five bytes holding 2^32. The count of decimals is not part of the
        // number's length, so six bytes are accepted here and seven are not.
        row("decimal of 5 bytes", 1023, "\x02\x00\x00\x00\x00\x01"_ba, quantity + u"42949672,96"_s);
        row("decimal of 7 bytes", 1023, QByteArray(7, '\1'), quantity);
        // The count of decimals alone, with no number after it, shows nothing.
        row("decimal of 1 byte", 1023, "\x02"_ba, quantity);
        // The number is filled with zeros on the left up to its decimals: 1 with twelve of them
        // becomes 0,000000000001.
        row("decimal with 12 decimals", 1023, "\x0C\x01"_ba, quantity + u"0,000000000001"_s);
        const QString shift = pad(u"Номер смены "_s, 40);
        row("integer of 1 byte", 1038, "\xFF"_ba, shift + u"255"_s);
        row("integer of 2 bytes", 1038, "\xFF\xFF"_ba, shift + u"65535"_s);
        // Four bytes are read as signed, while one and two bytes are unsigned: FF is 255 and FF FF
        // is 65535, but four FF give -1.
        row("integer of 4 bytes, signed", 1038, "\xFF\xFF\xFF\xFF"_ba, shift + u"-1"_s);
        // Three bytes are no integer, though they are a valid amount: the accepted lengths depend
        // on the type.
        row("integer of 3 bytes", 1038, "\x01\x02\x03"_ba, shift);
        const QString date = pad(u"Дата, время "_s, 40);
        row("date", 1012, crpt::le(crpt::kReceiptTime, 4), date + u"05.03.2024  14:07:09"_s);
        // 0x80000000 is one more than a signed 32-bit time can hold. It is shown as a plain
        // number, not as a wrong date.
        row("date out of range", 1012, "\x00\x00\x00\x80"_ba, date + u"2147483648"_s);
        row("date of 3 bytes", 1012, "\x01\x02\x03"_ba, date);
        const QString cashier = pad(u"Кассир "_s, 40);
        row("code page 866", 1021, crpt::cp866(u"Иванов И.И."_s), cashier + u"Иванов И.И."_s);
        // Each control byte becomes "?". The literal is split because a hexadecimal escape takes
        // in all the hex digits that follow it, and "b" is one.
        row("control bytes", 1021,
            "a\x1D"
            "b\x01"_ba,
            cashier + u"a?b?"_s);
        // Text ends at the first zero byte, so nothing is left to show here. The _ba literal keeps
        // the zero and what follows it; a plain C string would end there.
        row("text of a zero first byte", 1021, "\x00xyz"_ba, cashier);
        row("bytes", 1078, QByteArray::fromHex("0102A0FF1000"),
            pad(u"Фискальный признак оператора "_s, 40) + u"01 02 A0 FF 10 00 "_s);
        row("unknown tag", 9999, "ab"_ba, pad(u"Неизвестный ТЕГ (9999) "_s, 40) + u"ab"_s);
        // A title longer than 40 is not cut: the value comes right after the title's own last
        // blank.
        row("title longer than the column", 1010, "\x05"_ba,
            u"размер вознаграждения банковского агента (субагента) 5"_s);
        // This tag's column is 38 wide instead of 40, so its value starts two characters earlier
        // than the others.
        row("supplier's phone padded to 38", 1171, "+7"_ba, pad(u"Телефон поставщика "_s, 38) + u"+7"_s);
        // The first two of the six bytes do not reach the number: FF FF is dropped, and 00 00 30
        // 39 is 12345, filled to ten digits.
        row("fiscal sign", 1077, QByteArray::fromHex("FFFF00003039"),
            u"Фискальный признак документа            0000012345"_s);
        // With a length other than six the sign is not computed; the bytes are listed in
        // hexadecimal like any other byte value.
        row("fiscal sign of 5 bytes", 1077, QByteArray::fromHex("0102030405"),
            pad(u"Фискальный признак документа "_s, 40) + u"01 02 03 04 05 "_s);
        row("yes", 1001, "\x01"_ba, u"Торговый автомат (Тег 1001)             1-Да"_s);
        // An absent value stays blank and is not taken for a "no".
        row("yes-no without a value", 1001, QByteArray(), u"Торговый автомат (Тег 1001)             "_s);
        row("format version", 1209, "\x02"_ba, u"Версия ФФД (Тег 1209)                   1.05"_s);
        row("VAT rate", 1199, "\x06"_ba, u"Cтавка НДС                              Без НДС"_s);
        row("calculation sign 0", 1054, "\x00"_ba, u"Признак расчета:                        "_s);
        row("subject 0", 1212, "\x00"_ba,
            u"Признак предмета расчета                Неизвестный предмет расчета"_s);
        // The mask itself is printed before the names, so 0x00 still shows its number although no
        // name follows.
        row("tax systems 0x05", 1055, "\x05"_ba,
            u"Системы налогообложения:                0x05  Общая (ОСН), Упрощенная доход - расход (15%)"_s);
        row("tax systems 0x00", 1062, "\x00"_ba, u"Системы налогообложения:                0x00  "_s);
        row("agent flags", 1222, "\x41"_ba,
            u"Признак агента (субагента):             Банковский агент Другой агент "_s);
    }
    void values()
    {
        QFETCH(int, tag);
        QFETCH(QByteArray, value);
        QFETCH(QString, line);
        // A fresh renderer for each row, so no state of an earlier value can reach this line.
        ReportRenderer renderer;
        QCOMPARE(renderer.RenderValue(uint16_t(tag), value), line);
    }

    // One short receipt, line by line: the head, the date and number, an item with a
    // product code (1162) and one with a code's text (1163 holding 1305), the sign.
    void receiptReport()
    {
        // The four bytes taken off its size below are the kind and the length, two bytes each,
        // which the length field does not count.
        const QByteArray doc = receipt(77);
        const Reading r = readArchive(crpt::archive({doc}));
        QVERIFY2(r.ok, qPrintable(r.message));
        const QStringList expected = {
            u""_s,
            QString(58, u'='),
            u"Документ:                               Кассовый чек"_s,
            u"Длина документа:                        "_s + QString::number(doc.size() - 4),
            pad(u"Дата, время "_s, 40) + u"05.03.2024  14:07:09"_s,
            pad(u"Номер фискального документа "_s, 40) + u"77"_s,
            pad(u"Предмет расчета (тег 1059)"_s, 42),
            kHyphens,
            u"  | "_s + pad(u"Наименование товара "_s, 40) + u"Молоко"_s,
            u"  | "_s + pad(u"Цена за единицу "_s, 40) + u"123,45"_s,
            u"  | "_s + pad(u"Количество "_s, 40) + u"1,000"_s,
            u"  | "_s + pad(u"| Код товарной номенклатуры  (1162)"_s, 39),
            u"  | | Код типа маркировки                   GS1 Data Matrix (44 4D)"_s,
            u"  | | Идентификатор продукта GTIN           04601234567890"_s,
            u"  | | Код идентификации экземпляра          ABCDEFGHIJKLM"_s,
            kHyphens,
            pad(u"Предмет расчета (тег 1059)"_s, 42),
            kHyphens,
            u"  | "_s + pad(u"Наименование товара "_s, 40) + u"Хлеб"_s,
            u"  | "_s + pad(u"Цена за единицу "_s, 40) + u"50,00"_s,
            u"  | "_s + pad(u"| Код товара  (1163)"_s, 39),
            u"  | | "_s + pad(u"КТ GS1.М "_s, 40) + u"010460123456789021XYZ?91EE06?92abc"_s,
            kHyphens,
            u"Фискальный признак документа            0305419896"_s,
        };
        // Sizes first: QCOMPARE leaves the test on a mismatch, so the loop never indexes past a
        // shorter report, and it then stops at the first differing line.
        QCOMPARE(r.report.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(r.report[i], expected[i]);

        // The codes sold, each with the receipt's date and number, the price and name
        // after the four blanks of the title's padding; the code of the text keeps
        // its group separators.
        QCOMPARE(r.codeRows.size(), size_t(2));
        // The code is put together from its parts: "01", the product number filled to 14 digits
        // (04601234567890), "21" and the serial. The first cell is left empty; it takes the row's
        // number in the grid.
        QCOMPARE(r.codeRows[0], (CodeRow{QString(),
                                         u"0104601234567890"
                                         "21ABCDEFGHIJKLM"_s,
                                         u"05.03.2024"_s, u"77"_s, u"    123,45"_s, u"    Молоко"_s}));
        QCOMPARE(r.codeRows[1], (CodeRow{QString(), u"010460123456789021XYZ\u001D91EE06\u001D92abc"_s,
                                         u"05.03.2024"_s, u"77"_s, u"    50,00"_s, u"    Хлеб"_s}));
    }

    void documentsOfTheOffsetTable()
    {
        using namespace crpt;
        // N entries give N - 1 documents; the last entry only closes the last one.
        for (int count : {1, 2, 5}) {
            // Each document carries its own index as the shift number, so a last line of count - 1
            // proves that the final document was read to its end.
            QList<QByteArray> docs;
            for (int i = 0; i < count; ++i)
                docs += document(uint16_t(i == 0 ? 1 : 2), item(1038, le(uint64_t(i), 2)));
            const Reading r = readArchive(archive(docs));
            QVERIFY(r.ok);
            QCOMPARE(r.report.mid(0).count(QString(58, u'=')), count);
            QCOMPARE(r.report.last(), pad(u"Номер смены "_s, 40) + QString::number(count - 1));
        }
        // A single entry closes no document: the archive is read, with nothing to show.
        const Reading none = readArchive(rawArchive(1, {0}, {}));
        // One entry is a valid archive with an empty report and no message, unlike N = 0, which is
        // refused for having no documents.
        QVERIFY(none.ok);
        QVERIFY(none.message.isEmpty());
        QVERIFY(none.report.isEmpty());
        QVERIFY(none.codeRows.empty());
        // A length field that differs from the record's extent is shown, not used.
        const Reading r = readArchive(archive({document(2, item(1038, "\x05"_ba), 999)}));
        QVERIFY(r.ok);
        // The first three lines of a document are the blank, the separator and its title; the
        // length comes fourth. The item is still read whole, although 999 is far beyond it.
        QCOMPARE(r.report.mid(3), (QStringList{u"Длина документа:                        999"_s,
                                               pad(u"Номер смены "_s, 40) + u"5"_s}));
        // An unknown kind has no title.
        QCOMPARE(readArchive(archive({document(77, {})})).report.at(2),
                 u"Документ:                              "_s);
    }

    void codeRows()
    {
        using namespace crpt;
        // A price and a name without a code reach no row; a counter block adds none.
        const QByteArray noCode = item(1059, text(1030, u"Пакет"_s) + item(1079, le(300, 2)));
        const QByteArray counters = item(1157, item(1129, item(1020, le(100, 2))));
        const QByteArray coded = item(1059, productCode(0x444D, 4601234567890ULL, "0000000000001"));
        const Reading r = readArchive(archive({document(
            3, item(1012, le(kReceiptTime, 4)) + item(1040, le(5, 4)) + noCode + coded + counters)}));
        QVERIFY(r.ok);
        QCOMPARE(r.codeRows.size(), size_t(1));
        QCOMPARE(r.codeRows[0], (CodeRow{QString(), u"0104601234567890210000000000001"_s, u"05.03.2024"_s,
                                         u"5"_s, QString(), QString()}));

        // A receipt without its own date and number gives its codes none: neither the
        // document before it in the file nor an earlier reading lends them.
        const QByteArray undated = document(3, coded);
        // receipt(1) gives two rows, so the row of the undated document is the one at index 2.
        const Reading next = readArchive(archive({receipt(1), undated}));
        QCOMPARE(next.codeRows.size(), size_t(3));
        QCOMPARE(next.codeRows[2][2], QString());
        QCOMPARE(next.codeRows[2][3], QString());
        const Reading alone = readArchive(archive({undated}));
        QCOMPARE(alone.codeRows.size(), size_t(1));
        QCOMPARE(alone.codeRows[0][2], QString());
    }

    void refused_data()
    {
        using namespace crpt;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString notArchive = u"Файл, который Вы пытаетесь открыть не является файлом выгрузки из ККТ"_s;
        const QString empty = u"В файле нет документов для просмотра"_s;
        const QString damaged = u"Файл выгрузки из ККТ повреждён: "_s;
        const QString table = damaged + u"таблица смещений документов выходит за конец файла"_s;
        const QByteArray shift = document(2, item(1038, "\x01"_ba));
        // The signature must match in all four letters and in case. The _ba literals keep the zero
        // bytes that a plain C string would lose.
        QTest::newRow("CRXX") << "CRXX\x02\0\0\0"_ba << notArchive;
        QTest::newRow("XRPT") << "XRPT\x02\0\0\0"_ba << notArchive;
        QTest::newRow("CRPt") << "CRPt\x02\0\0\0"_ba << notArchive;
        QTest::newRow("3 bytes") << "CRP"_ba << notArchive;
        QTest::newRow("no count") << "CRPT\x01"_ba << damaged + u"нет числа документов"_s;
        QTest::newRow("N = 0") << rawArchive(0, {}, {}) << empty;
        // A negative count has to fail like one too large, before it is used as a size.
        QTest::newRow("N negative") << rawArchive(-3, {0, 0, 0}, shift) << table;
        QTest::newRow("N beyond the file") << rawArchive(1000000, {0, 8}, shift) << table;
        // Four bytes for each entry come to more than 32 bits can hold, so the table's size must
        // not be computed in 32 bits, where it would wrap.
        QTest::newRow("N of 2^31 - 1") << rawArchive(0x7FFFFFFF, {0, 8}, shift) << table;
        QTest::newRow("table cut short") << rawArchive(3, {0, 8}, {}) << table;
        // Offsets count from the end of the table, where the first record has offset 0. The
        // closing offset here lies one byte beyond the data.
        QTest::newRow("document past the end") << rawArchive(2, {0, uint32_t(shift.size() + 1)}, shift)
                                               << damaged + u"документ 1 выходит за конец файла"_s;
        QTest::newRow("offset of 2^32 - 1")
            << rawArchive(2, {0xFFFFFFFF, 8}, shift) << damaged + u"документ 1 выходит за конец файла"_s;
        // The second record would run backwards, from 9 to 2, and its extent would be negative.
        QTest::newRow("offset below the one before")
            << rawArchive(3, {0, uint32_t(shift.size()), 2}, shift + shift)
            << damaged + u"неверное смещение документа 2"_s;
        QTest::newRow("record pointing at itself")
            << rawArchive(2, {4, 4}, shift) << damaged + u"неверное смещение документа 1"_s;
        // Three bytes cannot hold the four of the kind and the length.
        QTest::newRow("record shorter than its head")
            << rawArchive(2, {0, 3}, shift) << damaged + u"неверное смещение документа 1"_s;
        const QString item1 = damaged + u"реквизит документа 1 выходит за конец документа"_s;
        QTest::newRow("item past its record")
            << archive({document(3, le(1038, 2) + le(10, 2) + "abc")}) << item1;
        // A lone byte is left after a whole item: too short for the next item's tag and length,
        // and not skipped as padding.
        QTest::newRow("item head cut") << archive({document(3, item(1038, "\x01"_ba) + "\x0E")}) << item1;
        QTest::newRow("item past its structure")
            << archive({document(3, item(1059, le(1030, 2) + le(50, 2) + "abc"))}) << item1;
        // An item is bounded by the structure around it, at each depth, and the message still
        // names the document, not the structure.
        QTest::newRow("item past an inner structure")
            << archive({document(3, item(1059, item(1163, le(1305, 2) + le(9, 2) + "01")))}) << item1;
        // The first document is sound, yet the whole archive is refused: refused() expects neither
        // lines nor rows from it.
        QTest::newRow("second document damaged")
            << archive({shift, document(3, le(1038, 2) + le(10, 2))})
            << damaged + u"реквизит документа 2 выходит за конец документа"_s;
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Read from a buffer of exactly the file's size: a read past its end shows under
        // the address sanitizer.
        const std::unique_ptr<char[]> exact(new char[size_t(bytes.size())]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        const Reading r = readArchive(QByteArrayView(exact.get(), bytes.size()));
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QVERIFY(r.report.isEmpty());
        QVERIFY(r.codeRows.empty());
    }

    // A report beyond its bound is refused as a whole.
    void boundedReport()
    {
        const QByteArray bytes = crpt::archive({receipt(1), receipt(2)});
        // The bound is inclusive: exactly this many lines pass, and one fewer allowed refuses the
        // report.
        const qsizetype lines = readArchive(bytes).report.size();
        QVERIFY(readArchive(bytes, lines).ok);
        const Reading r = readArchive(bytes, lines - 1);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, u"Файл выгрузки из ККТ слишком велик для просмотра: в отчёте больше "_s +
                                QString::number(lines - 1) + u" строк"_s);
        QVERIFY(r.report.isEmpty());

        // The characters are bounded as the lines are, inside a document too.
        const QByteArray one = crpt::archive({crpt::document(2, crpt::item(1038, {}).repeated(100))});
        const qsizetype characters = readArchive(one).report.textSize();
        // The line limit stays at its default here, so the refusal below can come from the
        // characters alone.
        QVERIFY(readArchive(one, kMaxReportLines, characters).ok);
        const Reading chars = readArchive(one, kMaxReportLines, characters - 1);
        QVERIFY(!chars.ok);
        QCOMPARE(chars.message, u"Файл выгрузки из ККТ слишком велик для просмотра: в отчёте больше "_s +
                                    QString::number(characters - 1) + u" знаков"_s);
        QVERIFY(chars.report.isEmpty());
    }

    // One document of nothing but empty items: every four bytes make a line of some
    // forty characters. The bound is kept inside the document: the report is refused
    // as soon as it passes it, not after the whole document has taken its memory.
    void oneDocumentOfEmptyItems()
    {
        using namespace crpt;
        constexpr qsizetype kItems = 4'000'000; // a 16 MB file
        // Put together by hand: signature, two entries, offsets 0 and 4 + 4 * kItems, then kind 2
        // and length 0. Two bytes could not hold the real length, and the reader goes by the
        // offsets anyway.
        QByteArray bytes = "CRPT" + le(2, 4) + le(0, 4) + le(4 + 4 * kItems, 4) + le(2, 2) + le(0, 2);
        bytes += item(1038, {}).repeated(kItems);
        // Created after the input is built, so that its 16 MB are there before the reading is
        // measured.
        const testsupport::BoundedRun run;
        const Reading r = readArchive(bytes, 1000);
        QVERIFY(!r.ok);
        QCOMPARE(r.message,
                 u"Файл выгрузки из ККТ слишком велик для просмотра: в отчёте больше 1000 строк"_s);
        QVERIFY(r.report.isEmpty());
        // Rendered in full, 4 million lines of some forty characters at two bytes each would take
        // about 320 MB, so staying below 64 MB shows that the reading stopped early.
        QVERIFY2(run.addedPeakBytes() < qint64(64) * 1024 * 1024,
                 qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(run.addedPeakBytes() >> 20)));
    }

    // The report's lines take about what their characters take: a string and a list
    // slot for each of millions of lines would take more than the text itself.
    void reportTakesAboutItsText()
    {
        QList<QByteArray> docs;
        for (uint32_t i = 0; i < 5000; ++i)
            docs += receipt(i);
        const QByteArray bytes = crpt::archive(docs);
        // Counts the bytes in use in the heap's arena and those in blocks mapped separately. Large
        // buffers usually go to the latter, and the first figure alone would not see them.
        const auto heap = [] {
            const struct mallinfo2 m = mallinfo2();
            return qint64(m.uordblks + m.hblkhd);
        };
        // The dictionary and the titles are made on first use: not the report's.
        QVERIFY(readArchive(crpt::archive({receipt(1)})).ok);
        const qint64 before = heap();
        Reading r = readArchive(bytes);
        QVERIFY(r.ok);
        // Assigning a new vector gives the rows' storage back, whereas clear() would keep the
        // capacity and count it against the report.
        r.codeRows = std::vector<CodeRow>();
        const qint64 taken = heap() - before;
        qint64 characters = 0;
        for (qsizetype i = 0; i < r.report.size(); ++i)
            characters += r.report[i].size();
        // One receipt makes 24 lines, the same as listed in receiptReport, from the blank line to
        // the sign.
        QCOMPARE(r.report.size(), 5000 * 24);
        // A character takes two bytes in UTF-16, and a fifth more is allowed for everything else.
        QVERIFY2(
            taken < characters * 2 * 12 / 10,
            qPrintable(QStringLiteral("%1 KB for %2 KB of text").arg(taken >> 10).arg(characters * 2 >> 10)));
    }

    // The tree: a node per document, its non-empty lines but the separators beneath,
    // and the tail of every line with "Дата, время" on the document's node.
    void tree()
    {
        using namespace crpt;
        const QByteArray opening = document(2, item(1012, le(kReceiptTime, 4)) + item(1038, "\x03"_ba));
        const Reading r = readArchive(archive({opening, receipt(8), document(77, item(1038, "\x04"_ba))}));
        QVERIFY(r.ok);
        ReportTree tree;
        // The tree is handed the report's address. `r` is declared first and so destroyed last,
        // which keeps the report in place for the tree's whole life.
        tree.build(&r.report);
        QCOMPARE(tree.documentCount(), 3);
        QCOMPARE(tree.documentText(0), u"Документ:   Отчёт об открытии смены  05.03.2024  14:07:09"_s);
        QCOMPARE(tree.documentText(1), u"Документ:   Кассовый чек  05.03.2024  14:07:09"_s);
        // Kind 77 has no title and this document has no date line, so the node is left with the
        // bare label.
        QCOMPARE(tree.documentText(2), u"Документ:  "_s);
        QCOMPARE(tree.childTexts(0), r.report.mid(3, 3));
        const QStringList receiptLines = tree.childTexts(1);
        QCOMPARE(receiptLines.first(), r.report.at(9));
        // 24 lines less those three. The date line stays among the children even though its tail
        // is also on the node.
        QCOMPARE(receiptLines.size(), 21);
        QVERIFY(receiptLines.contains(kHyphens));
        QVERIFY(!receiptLines.contains(QString()));
        QCOMPARE(tree.rowCount(tree.index(2, 0)), 2);
        // Five bytes: two of tag, two of length and one of value.
        QCOMPARE(tree.data(tree.index(0, 0, tree.index(2, 0))).toString(),
                 u"Длина документа:                        5"_s);
        // Checks the model's indexes, parents and row counts against each other as it is
        // constructed, and reports a fault as a failure of this test. It needs the tree already
        // built.
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
};

// The class has Q_OBJECT in a .cpp file, so moc's output is included below, after the class is
// complete; without it the meta-object would be undefined at link time.
TEXTORIAN_TEST_MAIN(TestFiscalReader)
#include "tst_fiscalreader.moc"
