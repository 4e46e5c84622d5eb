/*
 * Compares the texts, rows and request bodies made for the document journal, and the result of
 * reading an incoming UPD, with fixed expected values. Where a table helps, functions come in
 * pairs: Qt Test calls the one ending in _data first and then runs its partner once for each row.
 * QFETCH takes the columns by name, so names and types must agree on both sides. The tests call
 * the functions directly, without a window or a server, and share no state, so their order does
 * not matter.
 */
#include "edo/EdoLite.h"
#include "edo/EdoTables.h"
#include "edo/IncomingUpd.h"
#include "platform/Cp1251.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Unit_EDO;

namespace {

// A file that cannot be opened gives an empty array instead of an error, so a wrong path shows up
// later, as a failed check on the content.
QByteArray dataFile(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR) + u"/edo/"_s + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The journal's texts and the incoming UPD reader.
class TestEdoLite : public QObject
{
    Q_OBJECT

private slots:
    void kopecks_data()
    {
        // The value is a whole number of kopecks held as text. Its last two digits become the
        // fraction and a short value is filled up with zeros, so "5" gives 0.05, and an empty
        // value counts as zero.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("5") << u"5"_s << u"0.05"_s;
        QTest::newRow("100") << u"100"_s << u"1.00"_s;
        QTest::newRow("987654") << u"987654"_s << u"9876.54"_s;
        QTest::newRow("missing") << u""_s << u"0.00"_s;
        // A correction can lower a sum: the sign stays in front of the digits.
        QTest::newRow("-5") << u"-5"_s << u"-0.05"_s;
        // The sign is not counted as a digit: -12345 splits into -123 and 45.
        QTest::newRow("-12345") << u"-12345"_s << u"-123.45"_s;
    }
    void kopecks()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(EdoLite::KopecksText(value), text);
    }

    void vocabularies_data()
    {
        // One number is looked up in three separate lists, so each row needs three expected texts.
        // Code 5, for example, is unknown as a type but has a status text in both directions, and
        // the two differ.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("outgoing");
        const QString unknownType = u"Неизвестный документ"_s, unknown = u"Неизвестный статус"_s;
        QTest::newRow("0") << 0 << unknownType << unknown << u"Черновик"_s;
        QTest::newRow("1") << 1 << unknownType << unknown << u"Отправлен"_s;
        QTest::newRow("5: е in the incoming text")
            << 5 << unknownType << u"Отклонен"_s << u"Подписан с расхождениями"_s;
        // Code 15 is spelled with ё and code 5 with е. The comparison is exact, so evening out the
        // spelling on one side only breaks the test.
        QTest::newRow("15: ё") << 15 << unknownType << u"Отклонён (запрос просмотрен)"_s
                               << u"Подписан с расхождениями (запрос просмотрен)"_s;
        QTest::newRow("9 outgoing only") << 9 << unknownType << unknown << u"Ошибка в подписи"_s;
        QTest::newRow("-10000") << -10000 << u"Акт сверки взаимных расчетов"_s << unknown << unknown;
        QTest::newRow("103") << 103 << unknownType
                             << u"Ошибка обработки (Документ не содержит Кодов Маркировки)"_s
                             << u"Ошибка обработки (Документ не содержит Кодов Маркировки)"_s;
        QTest::newRow("504") << 504 << u"УПД с функцией СЧФДОП (Счёт-фактура+Накладная)"_s << unknown
                             << unknown;
        // Codes 523, 803 and 806 are in none of the three lists. They must give the "unknown"
        // texts, not an empty string or the text of a neighbouring code.
        QTest::newRow("523") << 523 << unknownType << unknown << unknown;
        QTest::newRow("803") << 803 << unknownType << unknown << unknown;
        QTest::newRow("806") << 806 << unknownType << unknown << unknown;
        QTest::newRow("825")
            << 825
            << u"УПДи с функцией СЧФДОП титул покупателя (Счёт-фактура исправленный + Накладная) "
               u"(ЕД-7-26/970@)"_s
            << unknown << unknown;
    }
    void vocabularies()
    {
        QFETCH(int, code);
        QFETCH(QString, type);
        QFETCH(QString, incoming);
        QFETCH(QString, outgoing);
        QCOMPARE(EdoLite::EDO_TipDok(code), type);
        QCOMPARE(EdoLite::EDO_StatusDokInput(code), incoming);
        QCOMPARE(EdoLite::EDO_StatusDokOutput(code), outgoing);
    }

    void count_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // Anything that is not a whole number from 1 to 100 is replaced by 100 and not moved to
        // the nearest limit: 0 gives 100, not 1. The row names put the input in quotes so that the
        // empty one can be seen in the report.
        for (const QString& bad : {u"250"_s, u"0"_s, u"-3"_s, u"abc"_s, u""_s, u"101"_s})
            QTest::newRow(qPrintable(u"'"_s + bad + u"'"_s)) << bad << u"100"_s;
        // Spaces around the number are dropped, and the result is again text.
        QTest::newRow("7") << u" 7 "_s << u"7"_s;
        QTest::newRow("100") << u"100"_s << u"100"_s;
        QTest::newRow("1") << u"1"_s << u"1"_s;
    }
    void count()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(EdoLite::NormalCount(typed), sent);
    }

    // Local dates count as UTC; the display adds the 180 minutes.
    void times()
    {
        // The date is marked as local time, yet the expected value is midnight of 1 January 2026
        // in UTC. The result therefore must not depend on the time zone of the machine that runs
        // the test.
        QCOMPARE(EdoLite::DateTimeToUnix(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime)),
                 qint64(1767225600));
        // The last second of the month: 1767225600 + 31 * 86400 - 1 = 1769903999.
        QCOMPARE(EdoLite::DateTimeToUnix(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59), Qt::LocalTime)),
                 qint64(1769903999));
        // The bias is in minutes and is subtracted, so -180 moves midnight forward to 03:00. Two
        // spaces part the date from the time, and the first ten characters are the date alone.
        QCOMPARE(EdoLite::EDO_UnixTimeToStr(1767225600, -180), u"01.01.2026  03:00:00"_s);
        QCOMPARE(EdoLite::EDO_UnixTimeToStr(1767225600, -180).left(10), u"01.01.2026"_s);
        QCOMPARE(EdoLite::UnixToDateTimeBias(0, 0).date(), QDate(1970, 1, 1));
    }

    // The journal answers: rows as the grid shows them, stopping at an element that
    // cannot be read and never failing on a malformed answer.
    void journalRows()
    {
        // Reading ends at the third element, whose type is "x", so "d" is not reached and
        // "count":4 has no effect. A type may come as a number or, as in "b", as a string of
        // digits.
        const QString answer = QString::fromUtf8(
            R"({"items":[{"id":"a","number":"N1","total_price":98760,"sender":{"name":"ООО","inn":"7701"},)"
            R"("type":504,"status":3,"date":1767225600,"create_time_stamp":1767225600},)"
            R"({"id":"b","number":"N2","total_price":5,"sender":{},"type":"803","status":0,"date":0,)"
            R"("create_time_stamp":0},)"
            R"({"id":"c","number":"N3","type":"x","status":1,"date":0,"create_time_stamp":0},)"
            R"({"id":"d","number":"N4","type":500,"status":1,"date":0,"create_time_stamp":0}],"count":4})");
        const auto rows = EdoLite::IncomingRows(answer);
        QCOMPARE(rows.size(), size_t(2));
        // The order is row number, document number, sum, sender's name, INN, type, status,
        // document date, creation time, id and the type's code. The sum 98760 is in kopecks and
        // shows as 987.60.
        QCOMPARE(rows[0],
                 (QStringList{u"1"_s, u"N1"_s, u"987.60"_s, u"ООО"_s, u"7701"_s,
                              u"УПД с функцией СЧФДОП (Счёт-фактура+Накладная)"_s, u"Требуется подпись"_s,
                              u"01.01.2026"_s, u"01.01.2026  03:00:00"_s, u"a"_s, u"504"_s}));
        // An empty sender or a code outside the lists does not drop the row: it keeps an empty INN
        // and the "unknown" texts, while the type's code stays readable in column 10.
        QCOMPARE(rows[1].mid(4, 3), (QStringList{u""_s, u"Неизвестный документ"_s, u"Неизвестный статус"_s}));
        QCOMPARE(rows[1][10], u"803"_s);
        // Empty text, markup, an array at the root, items of the wrong kind and 300 unclosed
        // brackets must each give no rows in both readers.
        for (const QString& bad : {u""_s, u"<html>"_s, u"[1,2]"_s, u"{\"items\":5}"_s,
                                   u"{\"items\":[[[[]]]]}"_s, QString(300, u'[')})
            QVERIFY(EdoLite::IncomingRows(bad).empty() && EdoLite::OutgoingRows(bad).empty());
        // A number beyond any whole value ends the reading like a missing one.
        QCOMPARE(EdoLite::IncomingRows(
                     uR"({"items":[{"type":504,"status":1e300,"date":0,"create_time_stamp":0}]})"_s)
                     .size(),
                 size_t(0));
        // -1e19 lies below the lowest signed 64-bit value, about -9.22e18, so the range is tested
        // on the negative side too.
        QCOMPARE(EdoLite::OutgoingRows(uR"({"items":[{"type":504.0,"status":-1e19,"date":0}]})"_s).size(),
                 size_t(0));
        // The flag starts as true so that the check proves the reader cleared it. It lets a caller
        // tell an answer that is not JSON from an empty journal.
        bool json = true;
        EdoLite::OutgoingRows(u"not json"_s, &json);
        QVERIFY(!json);
    }

    // The same UPD in UTF-8 and in windows-1251 reads alike.
    void incomingDocument_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("utf-8") << u"incoming_utf8.xml"_s;
        QTest::newRow("windows-1251") << u"incoming_1251.xml"_s;
    }
    void incomingDocument()
    {
        QFETCH(QString, file);
        const QString text = DecodeDocument(dataFile(file));
        // Ends the test here when the file is missing or was decoded with the wrong encoding,
        // before the field checks give less clear failures.
        QVERIFY(text.contains(u"ТаблСчФакт"_s));
        const Document doc = ParseDocument(text, u',');
        QCOMPARE(doc.fileId.value_or(QString()),
                 u"ON_NSCHFDOPPR_2BM-7701234567-770101001_2BM-500100732259_20260101_a1b2"_s);
        QCOMPARE(doc.caption, u"  Счет-фактура № "_s);
        QCOMPARE(doc.number.value_or(QString()), u"УТ-17 от 01.01.2026"_s);
        QCOMPARE(doc.currency.value_or(QString()), u"Валюта: российский рубль, 643"_s);
        // An entrepreneur seller: the full name and the 12-digit INN without KPP.
        QVERIFY(doc.seller && doc.buyer);
        // QVERIFY leaves the function when it fails, so these dereferences run only when both
        // parties were read.
        QCOMPARE(doc.seller->name, u"Сидоров Семён Семёнович"_s);
        QCOMPARE(doc.seller->inn.value_or(QString()), u"500100732259"_s);
        QCOMPARE(doc.buyer->name, u"ООО \"Ромашка\""_s);
        // A company's INN and KPP are joined with a slash, unlike the entrepreneur's INN above,
        // which stands alone.
        QCOMPARE(doc.buyer->inn.value_or(QString()), u"7707083893/770701001"_s);
        // The address whatever the attribute order.
        QCOMPARE(doc.buyer->address, EDO_OUT::KodRegion(77) + u", 101000, Москва, ул. Тверская, д.1, к.5"_s);
        QCOMPARE(doc.lines.size(), size_t(2));
        const Line& first = doc.lines[0];
        QCOMPARE(first[lcName], u"Платье \"Лето\""_s);
        // Amounts are right-aligned to nine characters: "1234,50" has seven, so two spaces go in
        // front. The VAT of a line without VAT is a bare "0,00" with no padding.
        QCOMPARE(first[lcPrice], u"  1234,50"_s);
        QCOMPARE(first[lcVat], u"0,00"_s); // БезНДС
        QCOMPARE(first[lcCodes], u"3"_s);
        QCOMPARE(first[lcArticle], u""_s);
        QCOMPARE(doc.lines[1][lcVat], u"   110,00"_s);
        QCOMPARE(doc.lines[1][lcTotal], u"   610,00"_s);
        QCOMPARE(doc.lines[1][lcCodes], u"0"_s);
        // Three codes of one line, the КИЗ first, a quote as &quot;.
        QCOMPARE(
            doc.records,
            (QStringList{
                u"1;\"0104601234567890215KIZ&quot;00000001\";;\"Платье &quot;Лето&quot;\";\"  1234,50\";1"_s,
                u"1;\"0104601234567890215KIZ000000002\";;\"Платье &quot;Лето&quot;\";\"  1234,50\";1"_s,
                u"1;\"0104601234567890215PACK00000001\";;\"Платье &quot;Лето&quot;\";\"  1234,50\";1"_s}));
    }

    void numbers_data()
    {
        // The input has a point as its decimal separator whatever separator is asked for in the
        // output, so "12,5" is not a number and gives zero. The result is rounded to two decimals:
        // -3.456 becomes -3,46.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1234.5") << u"1234.5"_s << u"  1234,50"_s;
        QTest::newRow("not a number") << u"12,5"_s << u"     0,00"_s;
        QTest::newRow("empty") << u""_s << u"     0,00"_s;
        QTest::newRow("negative") << u"-3.456"_s << u"    -3,46"_s;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(NumberText(text, u','), shown);
    }

    // A region code that is not a number reads as an unknown region.
    void regionNotANumber()
    {
        // "7x" must not be read as region 7. The expected name comes from KodRegion(0), so the
        // test does not fix its wording. A missing INN stays unset, which differs from an empty
        // text.
        const Party p = ReadPartyUPD(u"<СвПокуп><АдрРФ КодРегион=\"7x\" Город=\"Тула\"/></СвПокуп>");
        QCOMPARE(p.address, EDO_OUT::KodRegion(0) + u", Тула"_s);
        QVERIFY(!p.inn);
    }

    // The buyer's title bodies, kind by type.
    void eventBody_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("body");
        // This body carries the organisation and its INN, and the content code as a number. A
        // quote in the organisation's name becomes &quot;, while one in the patronymic is escaped
        // as JSON. Bytes are compared exactly, so the order of keys and the closing CRLF count.
        const QByteArray a =
            R"({"status":4,"content":{"acceptance":{"content_code":{"code":1}},)"
            R"("author":{"name":"ООО &quot;Ромашка&quot;, ИНН 7707083893"},)"
            "\"signer\":{\"name\":\"Иван\",\"surname\":\"Иванов\",\"patronymic\":\"Ива\\\"нович\","
            R"("inn":"7707083893","details":"","authority":2,"status":4,)"
            R"("grounds":"Должностные обязанности"}}})"
            "\r\n";
        // Here the content code is the string "1", and the date and the position are sent, while
        // the organisation and the INN are left out.
        const QByteArray b =
            R"({"status":4,"content":{"acceptance":{"content_code":{"code":"1"},)"
            R"("date":1767225600},"signer":{"name":"Иван","surname":"Иванов",)"
            "\"patronymic\":\"Ива\\\"нович\",\"position\":\"Директор\",\"way_confirm\":\"1\"}}}"
            "\r\n";
        QTest::newRow("504") << u"504"_s << a;
        QTest::newRow("500") << u"500"_s << a;
        QTest::newRow("empty") << u""_s << a;
        QTest::newRow("524") << u"524"_s << b;
        QTest::newRow("820") << u"820"_s << b;
    }
    void eventBody()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, body);
        // The fields are filled by position and the first seven are strings, so two swapped values
        // would still compile. Only the type differs between the rows, and it alone selects the
        // body.
        EdoLite::EventInputs in{type,
                                u"Иван"_s,
                                u"Иванов"_s,
                                u"Ива\"нович"_s,
                                u"Директор"_s,
                                u"ООО \"Ромашка\""_s,
                                u"7707083893"_s,
                                1767225600};
        QCOMPARE(EdoLite::EventBody(in), body);
    }

    void fileNames()
    {
        // Slashes and the leading dots are removed, so the result names a file and not a path. A
        // dot inside the name stays.
        QCOMPARE(EdoLite::SafeFileName(u"../../etc/passwd"_s), u"etcpasswd"_s);
        QCOMPARE(EdoLite::SafeFileName(u"4b0e-1c_01.x"_s), u"4b0e-1c_01.x"_s);
        // The extension is added only when the name does not end with it already.
        QCOMPARE(EdoLite::WithExtension(u"a.xml"_s, u".xml"_s), u"a.xml"_s);
        QCOMPARE(EdoLite::WithExtension(u"ON_NSCHFDOPPR_x"_s, u".xml"_s), u"ON_NSCHFDOPPR_x.xml"_s);
        // The slash in the id is escaped as %2F, which keeps the id a single segment of the path.
        QCOMPARE(EdoLite::DownloadPath(EdoLite::Kind::Zip, u"a/b"_s, false),
                 u"/api/v3/true-api/elk/outgoing-documents/a%2Fb"_s);
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its moc output included after the class, as
// below, or the program does not link.
TEXTORIAN_TEST_MAIN(TestEdoLite)
#include "tst_edolite.moc"
