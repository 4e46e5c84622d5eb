/*
 * Tests the shipment rules as plain functions on rows, without a window or a request. The rows
 * pass through them in order: markLocal sets the first marks, statusBatches builds queries from
 * the rows still at "0", readStatusAnswer writes the answers back through a CodeIndex, and
 * markStatus turns status and owner into the final mark. summarize and keepChoices then work on
 * those marks. The last slots check the EAEU document, which takes EaesFields and a list of codes
 * instead of rows. The slots build their own data and share only constants, so their order does
 * not matter.
 */
#include "documents/Shipment.h"
#include "support/TestMain.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace Shipment;

namespace {

const QString kOwn = u"7707083893"_s;
// A and B have the same first 19 characters, so only a comparison of the whole code tells them
// apart.
const QString A = u"0104601234567890215AAAAAAAAAAAA"_s; // 31 characters
const QString B = u"0104601234567890215BBBBBBBBBBBB"_s;

// The JSON texts of the tables write an escaped quote as "^", which keeps them raw
// string literals that every tool reads.
QByteArray J(QByteArray text)
{
    // One "^" becomes a backslash and a quote, so a^b turns into a\"b. A text passed through here
    // cannot hold a "^" of its own.
    return text.replace('^', "\\\"");
}

// Fills only the code and leaves the other fields at the defaults of Row. The tests count on such
// a row being unmarked: summarize finds nothing marked in a fresh one.
std::vector<Row> rowsOf(const QStringList& codes)
{
    std::vector<Row> rows(size_t(codes.size()));
    for (int i = 0; i < codes.size(); ++i)
        rows[size_t(i)].code = codes[i];
    return rows;
}

// Joins the marks in row order, so one comparison checks a whole list and character n belongs to
// rows[n].
QString marks(const std::vector<Row>& rows)
{
    QString out;
    for (const Row& r : rows)
        out += r.mark;
    return out;
}

EaesFields eaes(const QString& country, const QString& gln)
{
    // The values go in by position, and a swap of two strings would still compile: sender INN,
    // receiver INN, country, GLN, number, document date, transfer date. The quotes in the number
    // make the document tests cover escaping too.
    return {u"7707083893"_s, u"BY190000001"_s,   country,           gln,
            u"УПД-\"7\""_s,  QDate(2026, 12, 1), QDate(2026, 12, 3)};
}

} // namespace

// The code check before a shipment to a Wildberries warehouse, without its window:
// the marks before any query, the status queries and their answers, the marks of the
// answered status and the summary; and the EAEU document with its checks.
class TestShipment : public QObject
{
    Q_OBJECT

private slots:
    // One code three times points its repeats at its first row and counts once; an
    // SSCC of 18 or 20 characters passes the length, 23 characters fail it; a
    // Cyrillic letter or a blank fails the characters; a short code that repeats is
    // a repeat in its later rows and too short in its first.
    void marksBeforeAnyQuery()
    {
        std::vector<Row> rows = rowsOf({A, A, u"00046012345000000011"_s, A, u"01046012345678902150000"_s,
                                        u"0104601234567890215Ж00000000000"_s, u"046012345000000011"_s,
                                        u"0104601234567890215B BBBBBBBBBB"_s, u"123"_s, u"123"_s, B});
        rows[10].mark = kOwnerWb; // a mark of an earlier check does not survive
        // The result counts the codes that repeat, not the rows marked for it: A and "123" give 2,
        // although rows 1, 3 and 9 carry the mark "1".
        QCOMPARE(markLocal(rows), 2);
        // Rows 8 and 9 hold the same three characters yet get "3" and "1", so for a later row the
        // repeat is decided before the length.
        QCOMPARE(marks(rows), u"01013202310"_s);
        for (int r : {1, 3}) {
            QCOMPARE(rows[size_t(r)].status, u"ERROR"_s);
            QCOMPARE(rows[size_t(r)].error, u"Повторяющийся код из строки 1"_s);
        }
        // The message counts rows from 1 and the vector from 0: the first "123" is rows[8], so the
        // text names row 9.
        QCOMPARE(rows[9].error, u"Повторяющийся код из строки 9"_s);
        QCOMPARE(rows[4].error, u"Длина кода меньше минимального (24)"_s);
        QCOMPARE(rows[8].error, u"Длина кода меньше минимального (24)"_s);
        QCOMPARE(rows[5].error, u"Не допустимые символы в коде"_s);
        // A row that passes keeps an empty status and error. The status has to stay empty until an
        // answer fills it, because markStatus reads an empty one as "not found".
        QCOMPARE(rows[0].status, QString());
        QCOMPARE(rows[0].error, QString());
    }

    void characterSet82()
    {
        const QString allowed =
            u"!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"_s;
        QCOMPARE(allowed.size(), 82);
        for (QChar c : allowed)
            QVERIFY2(gs1Char82(c), qPrintable(QString(c)));
        // The blank and the group separator 0x1D are refused as well. The escape \x1d ends before
        // Ж because that letter is no hex digit.
        for (QChar c : u" #$@[\\]^`{|}~\x1dЖё"_s)
            QVERIFY2(!gs1Char82(c), qPrintable(QString(c)));
    }

    // The queries take the rows still "0", 1000 rows a batch, as JSON arrays of their
    // non-empty codes; a quote in a code goes through the JSON writer.
    void statusBatchesOfTheRowsStillUnmarked()
    {
        std::vector<Row> rows;
        for (int i = 0; i < 2002; ++i)
            rows.push_back(Row{u"c"_s + QString::number(i), {}, {}, {}, {}, {}, {}, kStays});
        // Row 5 is marked and drops out, so 2002 rows leave 2001 to ask for: batches of 1000, 1000
        // and 1. Row 7 still takes a place in its batch although it has no code to send.
        rows[5].mark = kRepeat;
        rows[6].code = u"a\"b"_s;
        rows[7].code.clear();
        const std::vector<QByteArray> batches = statusBatches(rows);
        QCOMPARE(batches.size(), size_t(3));
        const auto first = nlohmann::json::parse(batches[0].toStdString());
        QCOMPARE(first.size(), size_t(999)); // 1000 rows, one of them without a code
        // With row 5 skipped, the batch starts with rows 0 to 4 and then 6, so the code with the
        // quote is element 5.
        QCOMPARE(QByteArray::fromStdString(first[5].dump()), QByteArray("\"a\\\"b\""));
        QCOMPARE(nlohmann::json::parse(batches[1].toStdString()).size(), size_t(1000));
        QCOMPARE(batches[2], QByteArray("[\"c2001\"]"));
        for (Row& r : rows)
            r.mark = kRepeat;
        QVERIFY(statusBatches(rows).empty());
    }

    // An answer writes into the first row of its code; an empty, broken or foreign
    // answer writes nothing and fails.
    void statusAnswerMatchesTheFirstRow()
    {
        std::vector<Row> rows = rowsOf({A, B, A});
        const CodeIndex index(rows);
        const QByteArray answer =
            J(R"([{"cisInfo":{"cis":")" + A.toUtf8() +
              R"(","status":"RETIRED","ownerInn":"7707083893","ownerName":"ООО ^Ромашка^",)"
              R"("productName":"Платье","productGroup":"lp"}},)"
              R"({"cisInfo":{"cis":"UNKNOWN","status":"INTRODUCED"}}])");
        // The second element names a code that no row has. It is passed over and does not make the
        // answer fail.
        QVERIFY(readStatusAnswer(answer, rows, index));
        // The answer's word RETIRED is stored as its Russian status, and that Russian text is what
        // markStatus compares.
        QCOMPARE(rows[0].status, u"ВЫБЫЛ"_s);
        QCOMPARE(rows[0].ownerInn, kOwn);
        QCOMPARE(rows[0].ownerName, u"ООО \"Ромашка\""_s);
        QCOMPARE(rows[0].productName, u"Платье"_s);
        QCOMPARE(rows[0].group, u"lp"_s);
        QCOMPARE(rows[2].status, QString());
        QCOMPARE(rows[1].status, QString());

        // The last text is well-formed JSON, 300 arrays inside each other, but has no object with
        // a code in it.
        for (const QByteArray& bad : {QByteArray("[]"), QByteArray("{}"), QByteArray("[{"), QByteArray(""),
                                      QByteArray(300, '[') + QByteArray(300, ']')}) {
            std::vector<Row> fresh = rowsOf({A});
            QVERIFY2(!readStatusAnswer(bad, fresh, CodeIndex(fresh)), bad.constData());
            QCOMPARE(fresh[0].status, QString());
        }
    }

    void marksOfTheAnsweredStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("column3");
        QTest::addColumn<QString>("column4");
        const QString wb = u"Собственник кода ООО Владелец"_s;
        QTest::newRow("in circulation, own")
            << u"В ОБОРОТЕ"_s << kOwn << u"0"_s << u"В ОБОРОТЕ"_s << QString();
        QTest::newRow("owner Wildberries") << u"В ОБОРОТЕ"_s << u"9714053621"_s << u"6"_s << u"ERROR"_s << wb;
        // The status and the owner both give a reason here, and the owner wins: "6" instead of
        // "7", with ERROR replacing the answered status.
        QTest::newRow("Wildberries before withdrawn")
            << u"ВЫБЫЛ"_s << u"9714053621"_s << u"6"_s << u"ERROR"_s << wb;
        QTest::newRow("withdrawn") << u"ВЫБЫЛ"_s << kOwn << u"7"_s << u"ВЫБЫЛ"_s
                                   << u"КИЗ уже выведен из оборота"_s;
        QTest::newRow("not found") << QString() << QString() << u"8"_s << u"НЕ НАЙДЕН"_s
                                   << u"КИЗ не найден в ГИС МТ"_s;
        QTest::newRow("applied") << u"НАНЕСЕН"_s << kOwn << u"9"_s << u"НАНЕСЕН"_s
                                 << u"Не допустимый статус КИЗ (НАНЕСЕН)"_s;
        QTest::newRow("emitted") << u"ЭМИТИРОВАН"_s << kOwn << u"4"_s << u"ЭМИТИРОВАН"_s
                                 << u"Не допустимый статус кода (ЭМИТИРОВАН)"_s;
        QTest::newRow("other owner") << u"В ОБОРОТЕ"_s << u"7700000001"_s << u"5"_s << u"ERROR"_s << wb;
    }
    void marksOfTheAnsweredStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, owner);
        QFETCH(QString, mark);
        QFETCH(QString, column3);
        QFETCH(QString, column4);
        std::vector<Row> rows = rowsOf({A, B});
        rows[0].status = status;
        rows[0].ownerInn = owner;
        rows[0].ownerName = u"ООО Владелец"_s;
        // A row marked before the query keeps its mark whatever its status.
        rows[1].mark = kLength;
        rows[1].status = u"ERROR"_s;
        markStatus(rows, kOwn);
        QCOMPARE(QString(rows[0].mark), mark);
        QCOMPARE(rows[0].status, column3);
        QCOMPARE(rows[0].error, column4);
        QCOMPARE(rows[1].mark, kLength);
    }

    // The counts of the notice and the user's choices: a cleared box keeps its codes.
    void summaryAndChoices()
    {
        std::vector<Row> rows = rowsOf({A, A, A, B, u"x"_s, u"y"_s, u"z"_s, u"w"_s, u"v"_s, u"u"_s});
        const QString marksIn = u"0117755890"_s;
        for (int i = 0; i < marksIn.size(); ++i)
            rows[size_t(i)].mark = marksIn[i];
        // The number of repeats is passed in from markLocal and not counted from the marks: two
        // rows carry "1", yet repeats stays 1.
        const Summary s = summarize(rows, 1);
        QCOMPARE(s.repeats, 1);
        QCOMPARE(s.withdrawn, 2);
        QCOMPARE(s.otherOwner, 2);
        QCOMPARE(s.notFound, 1);
        QCOMPARE(s.applied, 1);
        QCOMPARE(s.stays, 2);
        QVERIFY(s.anyMarked());
        QVERIFY(!summarize(rowsOf({A}), 0).anyMarked());

        std::vector<Row> keep = rows;
        // The first flag stands for the withdrawn codes and the second for those of another owner.
        // False turns "7" or "5" back into "0", so 0117755890 becomes 0110055890 here.
        keepChoices(keep, false, true);
        QCOMPARE(marks(keep), u"0110055890"_s);
        keep = rows;
        keepChoices(keep, true, false);
        QCOMPARE(marks(keep), u"0117700890"_s);
        keep = rows;
        keepChoices(keep, true, true);
        QCOMPARE(marks(keep), marksIn);
    }

    void wildberriesInns()
    {
        QVERIFY(wildberriesInn(u"9714053621"_s));
        QVERIFY(wildberriesInn(u"7721546864"_s));
        QVERIFY(!wildberriesInn(u" 7721546864"_s));
        QVERIFY(!wildberriesInn(kOwn));
    }

    void compareDesc()
    {
        const QStringList l{u"b"_s, u"a"_s, u"b"_s};
        // Descending order: "a" at index 1 belongs after "b" at index 0, which gives 1; equal
        // texts at different indexes give 0.
        QCOMPARE(Shoes::CompareDesc(l, 1, 0), 1);
        QCOMPARE(Shoes::CompareDesc(l, 0, 1), -1);
        QCOMPARE(Shoes::CompareDesc(l, 0, 2), 0);
    }

    // The EAEU document per destination: the country code by its text, the GLN only
    // for Belarus, and every typed value through the JSON writer.
    void eaesDocument_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("gln");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray tail =
            R"("document_num":"УПД-^7^","document_date":"2026-12-01","transfer_date":)"
            R"("2026-12-03","products":[{"cis":"0104601234567890215a^b"},{"cis":"0104601234567890215x\u001d93"}]})";
        QTest::newRow("Belarus")
            << u"Республика Беларусь"_s << u"4810000000006"_s
            << R"({"sender_inn":"7707083893","receiver_inn":"BY190000001","receiver_country_code":"112","receiver_gln":"4810000000006",)" +
                   tail;
        QTest::newRow("Kazakhstan")
            << u"Республика Казахстан"_s << u"4810000000006"_s
            << R"({"sender_inn":"7707083893","receiver_inn":"BY190000001","receiver_country_code":"398",)" +
                   tail;
        QTest::newRow("Armenia")
            << u"Республика Армения"_s << QString()
            << R"({"sender_inn":"7707083893","receiver_inn":"BY190000001","receiver_country_code":"051",)" +
                   tail;
        // A country text outside the known names drops the country code, and the GLN is left out
        // with it even though one was typed.
        QTest::newRow("a list the switch left")
            << u"Беларусь"_s << u"4810000000006"_s
            << R"({"sender_inn":"7707083893","receiver_inn":"BY190000001",)" + tail;
    }
    void eaesDocument()
    {
        QFETCH(QString, country);
        QFETCH(QString, gln);
        QFETCH(QByteArray, expected);
        // The second literal is split after \x1d because the digits 93 would otherwise be read as
        // part of the hex escape.
        const QStringList codes{u"0104601234567890215a\"b"_s, u"0104601234567890215x\x1d"
                                                              u"93"_s};
        QCOMPARE(Shoes::JsonShipEaes(eaes(country, gln), codes), J(expected));
    }

    void eaesChecks_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("gln");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        const QString tooMany = u"Количество кодов в одном документе не должно превышать 30 000"_s;
        const QString glnText =
            u"Глобальный номер места нахождения покупателя (GLN) должен быть тринадцати значным"_s;
        const QString by = u"Республика Беларусь"_s;
        // 30000 is the last accepted count and 30001 the first refused one. An empty message with
        // field 0 means that the check passed.
        QTest::newRow("30000 codes") << by << u"4810000000006"_s << u"1"_s << 30000 << QString() << 0;
        QTest::newRow("30001 codes") << by << u"4810000000006"_s << u"1"_s << 30001 << tooMany << 0;
        QTest::newRow("no number") << by << u"4810000000006"_s << u" "_s << 1
                                   << u"Вы не указали номер первичного документа"_s
                                   << int(EaesField::DocNamber);
        QTest::newRow("12-digit GLN")
            << by << u"481000000000"_s << u"1"_s << 1 << glnText << int(EaesField::edGln);
        // The blanks around the 13 digits do not count towards the length, whereas a document
        // number made of one blank counts as missing.
        QTest::newRow("GLN in blanks") << by << u" 4810000000006 "_s << u"1"_s << 1 << QString() << 0;
        QTest::newRow("Armenia needs none")
            << u"Республика Армения"_s << QString() << u"1"_s << 1 << QString() << 0;
    }
    void eaesChecks()
    {
        QFETCH(QString, country);
        QFETCH(QString, gln);
        QFETCH(QString, number);
        QFETCH(int, rows);
        QFETCH(QString, message);
        QFETCH(int, field);
        EaesFields f = eaes(country, gln);
        f.docNum = number;
        const EaesProblem p = checkEaes(f, rows);
        QCOMPARE(p.message, message);
        QCOMPARE(int(p.field), field);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc code has to be included here,
// after the class.
TEXTORIAN_TEST_MAIN(TestShipment)
#include "tst_shipment.moc"
