/*
 * Checks the JSON bodies built for utilisation, division and dropout reports, the validation of
 * marking codes, and the local record of sent reports, by comparing results with literal expected
 * values. Most checks are table driven: a slot with the suffix _data fills rows, and Qt Test calls
 * the slot of the same name once per row, which fetches the columns by name. The remaining slots
 * walk through one scenario, where the order of calls matters, as with the polling state and the
 * growing report list. Nothing is sent over a network; server answers are passed in as strings.
 * The slots share only the constants for the separator and the tail, so each can be run alone.
 */
#include "documents/ReportList.h"
#include "documents/UtilisationReports.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace UtilisationReports;

namespace {

const QString GS = QString(QChar(29));

// A well-formed code of the length a group expects, and a full tail.
QString codeOf(int length, const QString& serial = u"5abc"_s)
{
    // The fixed start is 16 characters, the 21 two more and the default serial four, 22 in total.
    // codeOf(31) therefore adds nine x characters, and a length below 22 would cut into the
    // serial.
    QString c = u"0104600000000017"_s + u"21"_s + serial;
    while (c.size() < length)
        c += u'x';
    return c.left(length);
}
// The tail begins with a separator and has a second one between the 91 and 92 parts. Both are
// needed for checkCode() to accept this form, as the tail rows of codeChecks_data() show.
const QString kTail = GS + u"91EE10"_s + GS + u"92dGVzdA=="_s;

} // namespace

// The report bodies of the tab "Нанесение", the code checks, the template parts and
// the expiry arithmetic; the list of sent reports and the receipt matching.
class TestUtilisationReports : public QObject
{
    Q_OBJECT

private slots:
    // Column names and types here must match the QFETCH lines in bodies(), since they are looked
    // up by string at run time and a mismatch fails the test, not the build. The extra column
    // carries a switch word, noexpiry or novetis, that bodies() turns into a changed field.
    void bodies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("unit");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("expected");
        const QString sn = u"\"sntins\":[\"0104600000000017215abc\\u001d91EE10\\u001d92dGVzdA==\"]"_s;
        // With unit false the attributes object is missing altogether, although bodies() fills in
        // the dates and the other fields.
        QTest::newRow("lp set: no attributes") << u"util"_s << u"lp"_s << false << u"7707083893"_s
                                               << QString() << u"{\"productGroup\":\"lp\","_s + sn + u"}"_s;
        // The expiry date is set in the input here too, but for lp only the production date is
        // written.
        QTest::newRow("lp unit") << u"util"_s << u"lp"_s << true << u"7707083893"_s << QString()
                                 << u"{\"productGroup\":\"lp\","_s + sn +
                                        u",\"attributes\":{\"productionDate\":\"2026-01-31\"}}"_s;
        QTest::newRow("chemistry")
            << u"util"_s << u"chemistry"_s << true << u"7707083893"_s << QString()
            << u"{\"productGroup\":\"chemistry\","_s + sn +
                   u",\"attributes\":{\"productionDate\":\"2026-01-31\",\"expirationDate\":"
                   u"\"2026-02-28\",\"alcoholVolume\":\"12.5\"}}"_s;
        // Only the expirationDate key disappears; the attributes around it keep their order, which
        // matters because the bodies are compared as text.
        QTest::newRow("chemistry without expiry")
            << u"util"_s << u"chemistry"_s << true << u"7707083893"_s << u"noexpiry"_s
            << u"{\"productGroup\":\"chemistry\","_s + sn +
                   u",\"attributes\":{\"productionDate\":\"2026-01-31\",\"alcoholVolume\":\"12.5\"}}"_s;
        QTest::newRow("bio with VETIS id")
            << u"util"_s << u"bio"_s << true << u"7707083893"_s << QString()
            << u"{\"productGroup\":\"bio\","_s + sn +
                   u",\"attributes\":{\"productionDate\":\"2026-01-31\",\"expirationDate\":\"2026-02-28\","
                   u"\"vetisGuid\":\"9b8f3c2e-1111-4222-8333-444455556666\"}}"_s;
        // The identifier passed for this row consists of two spaces. It counts as empty, so the
        // key is left out instead of being written with a blank value.
        QTest::newRow("bio without VETIS id")
            << u"util"_s << u"bio"_s << true << u"7707083893"_s << u"novetis"_s
            << u"{\"productGroup\":\"bio\","_s + sn +
                   u",\"attributes\":{\"productionDate\":\"2026-01-31\",\"expirationDate\":\"2026-02-28\"}}"_s;
        QTest::newRow("wheelchairs")
            << u"util"_s << u"wheelchairs"_s << true << u"7707083893"_s << QString()
            << u"{\"productGroup\":\"wheelchairs\","_s + sn +
                   u",\"attributes\":{\"productionDate\":\"2026-01-31\",\"expirationDate\":"
                   u"\"2026-02-28\",\"batchNumber\":\"Партия 7\",\"seriesNumber\":\"С-1\"}}"_s;
        // The length of the INN decides between two attributes: 12 digits give fiasId, 10 digits
        // give kpp. Both values are present in the input of both rows, so the choice is made by
        // utilisationBody().
        QTest::newRow("radio, 12-digit INN: fiasId")
            << u"util"_s << u"radio"_s << true << u"500100732259"_s << QString()
            << u"{\"productGroup\":\"radio\","_s + sn +
                   u",\"attributes\":{\"productionDate\":\"2026-01-31\",\"fiasId\":"
                   u"\"0c5b2444-70a0-4932-980c-b4dc0d3f02b5\"}}"_s;
        QTest::newRow("radio, 10-digit INN: kpp")
            << u"util"_s << u"radio"_s << true << u"7707083893"_s << QString()
            << u"{\"productGroup\":\"radio\","_s + sn +
                   u",\"attributes\":{\"productionDate\":\"2026-01-31\",\"kpp\":\"770701001\"}}"_s;
        QTest::newRow("DIVISIONMARK") << u"division"_s << u"radio"_s << true << u"7707083893"_s << QString()
                                      << u"{\"productGroup\":\"radio\",\"utilisationType\":\"DIVISIONMARK\","
                                         u"\"sntins\":[\"0104600000000017215abc"
                                         u"\\u001d91EE10\\u001d92dGVzdA==\\u001e0104600000000099215big\"],"
                                         u"\"attributes\":{\"participantId\":"
                                         u"\"7707083893\"}}"_s;
        QTest::newRow("dropout") << u"dropout"_s << u"shoes"_s << true << QString() << QString()
                                 << u"{\"productGroup\":\"shoes\",\"dropoutReason\":\"EXPIRY\","_s + sn +
                                        u"}"_s;
    }
    void bodies()
    {
        QFETCH(QString, kind);
        QFETCH(QString, group);
        QFETCH(bool, unit);
        QFETCH(QString, inn);
        QFETCH(QString, extra);
        QFETCH(QString, expected);
        // The list holds one code split into its body and its tail; the expected texts show the
        // two joined again.
        const QList<Code> codes{{u"0104600000000017215abc"_s, kTail}};
        QString body;
        if (kind == u"dropout"_s) {
            body = dropoutBody(group, u"EXPIRY"_s, codes);
        } else if (kind == u"division"_s) {
            // The spaces around the INN and the big code are deliberate: the expected body has
            // neither, so divisionMarkBody() must trim both.
            body = divisionMarkBody(group, u" "_s + inn, u" 0104600000000099215big "_s, codes);
        } else {
            // Nearly the same full set of fields is given for every group, so a row shows which of
            // them utilisationBody() picks and which it ignores.
            UtilFields f;
            f.group = group;
            f.unit = unit;
            f.produced = QDate(2026, 1, 31);
            // One month after 31 January 2026 is 28 February 2026, the expirationDate in the
            // expected texts. A change in expiryDate() would thus break these rows as well as
            // expiry().
            f.expires = expiryDate(f.produced, Expiry::Month, 1);
            f.noExpiry = extra == u"noexpiry"_s;
            f.vetisGuid = extra == u"novetis"_s ? u"  "_s : u" 9b8f3c2e-1111-4222-8333-444455556666 "_s;
            // The trailing space must not reach the body: the wheelchairs row expects the batch
            // number without it.
            f.batch = u"Партия 7 "_s;
            f.series = u"С-1"_s;
            f.alcohol = u"12.5"_s;
            f.fiasId = u"0c5b2444-70a0-4932-980c-b4dc0d3f02b5"_s;
            f.kpp = u"770701001"_s;
            f.inn = inn;
            body = utilisationBody(f, codes);
        }
        QCOMPARE(body, expected);
    }

    // A quote in a code is escaped; the body stays one valid JSON text.
    void quoteInCodeIsEscaped()
    {
        // The quote stands inside the serial. The expected literal reads as a backslash and a
        // quote once C++ has processed it, which is how JSON writes a quote within a string.
        const QString body =
            dropoutBody(u"lp"_s, u"DEFECT"_s, {{u"01046000000000172\"5abc"_s, GS + u"93ab"_s}});
        QCOMPARE(
            body,
            u"{\"productGroup\":\"lp\",\"dropoutReason\":\"DEFECT\",\"sntins\":[\"01046000000000172\\\"5abc"
            u"\\u001d93ab\"]}"_s);
    }

    // An empty reason means the code is accepted. In those rows the tailFault value is only a
    // filler, as codeChecks() does not compare it.
    void codeChecks_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("tailFault");
        QTest::newRow("lp good") << u"lp"_s << codeOf(31) << kTail << QString() << false;
        QTest::newRow("lp 30 characters")
            << u"lp"_s << codeOf(30) << kTail << u"Длина кода ТГ lp должна быть 31 символ"_s << false;
        // Replacing the two characters at index 16 keeps the length at 31 and changes only the 21
        // before the serial. The length message is still the expected one, so one reason covers
        // both a wrong length and a wrong layout.
        QTest::newRow("lp without 21") << u"lp"_s << codeOf(31).replace(16, 2, u"22"_s) << kTail
                                       << u"Длина кода ТГ lp должна быть 31 символ"_s << false;
        QTest::newRow("chemistry 24") << u"chemistry"_s << codeOf(24) << kTail << QString() << false;
        QTest::newRow("chemistry 31") << u"chemistry"_s << codeOf(31) << kTail
                                      << u"Длина кода ТГ chemistry должна быть 24 символа"_s << false;
        QTest::newRow("radio 38") << u"radio"_s << codeOf(38) << kTail << QString() << false;
        QTest::newRow("gadgets 31") << u"gadgets"_s << codeOf(31) << kTail
                                    << u"Длина кода ТГ gadgets должна быть 38 символа"_s << false;
        // A separator followed by a space counts as no tail at all, not as a tail with a missing
        // part.
        QTest::newRow("no tail") << u"lp"_s << codeOf(31) << GS + u" "_s
                                 << u"Отсутствует криптографический ключ и код проверки"_s << true;
        QTest::newRow("tail without GS") << u"lp"_s << codeOf(31) << u"91EE10"_s + GS + u"92ab"_s
                                         << u"Отсутствует начальный разделитель GS"_s << true;
        // The tail starts correctly, but the 92 part follows 91EE10 directly, without the second
        // separator that kTail has.
        QTest::newRow("no GS after the key") << u"lp"_s << codeOf(31) << GS + u"91EE1092dGVz"_s
                                             << u"Отсутствует разделитель GS после кода проверки"_s << true;
        // A tail that begins with 93 has a single part, so no second separator is demanded.
        QTest::newRow("short crypto tail 93")
            << u"lp"_s << codeOf(31) << GS + u"93dGVzdA"_s << QString() << false;
    }
    void codeChecks()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        QFETCH(QString, tail);
        QFETCH(QString, reason);
        QFETCH(bool, tailFault);
        const CodeFault f = checkCode(group, code, tail);
        QCOMPARE(f.reason, reason);
        // The flag tells a fault in the tail from one in the code itself, so it has a meaning only
        // when a reason was given.
        if (!reason.isEmpty())
            QCOMPARE(f.tailFault, tailFault);
    }

    // The unit travels through the table as an int and is cast back to Expiry in expiry(). The
    // rows cover dates whose day does not exist in the target month, where the result falls back
    // to that month's last day, and a count of days that crosses a year end.
    void expiry_data()
    {
        QTest::addColumn<QDate>("produced");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("month from 31 January")
            << QDate(2026, 1, 31) << int(Expiry::Month) << 1 << QDate(2026, 2, 28);
        QTest::newRow("month in a leap year")
            << QDate(2028, 1, 31) << int(Expiry::Month) << 1 << QDate(2028, 2, 29);
        QTest::newRow("days") << QDate(2026, 12, 30) << int(Expiry::Day) << 3 << QDate(2027, 1, 2);
        QTest::newRow("year from 29 February")
            << QDate(2028, 2, 29) << int(Expiry::Year) << 1 << QDate(2029, 2, 28);
    }
    void expiry()
    {
        QFETCH(QDate, produced);
        QFETCH(int, kind);
        QFETCH(int, amount);
        QFETCH(QDate, expected);
        QCOMPARE(expiryDate(produced, Expiry(kind), amount), expected);
    }

    // Rows of two production dates make two parts, in the order of their keys, with
    // the codes in grid order and the dates written as yyyy-mm-dd.
    void templateParts()
    {
        // Rows A and C agree in both dates and differ only in the fourth field, x against z. B has
        // another production date and no expiry date, and stands between them so that grouping has
        // to bring A and C together.
        const QList<TemplateRow> rows{
            {{u"A"_s, GS + u"93a"_s}, u"15.03.2026"_s, u"15.03.2027"_s, u"x"_s, u"y"_s},
            {{u"B"_s, GS + u"93b"_s}, u"01.02.2026"_s, QString(), u"x"_s, u"y"_s},
            {{u"C"_s, GS + u"93c"_s}, u"15.03.2026"_s, u"15.03.2027"_s, u"z"_s, u"y"_s},
        };
        // B comes first in the result although A is the first row, because parts are ordered by
        // key and not by appearance. Inside the second part A still precedes C.
        const std::vector<Part> parts = splitParts(u"toys"_s, rows);
        QCOMPARE(parts.size(), size_t(2));
        QCOMPARE(parts[0].sntins, QStringList{u"B"_s + GS + u"93b"_s});
        // The extra parentheses keep the comma inside the braces from being read as a separator of
        // macro arguments.
        QCOMPARE(parts[1].sntins, (QStringList{u"A"_s + GS + u"93a"_s, u"C"_s + GS + u"93c"_s}));
        QCOMPARE(partBody(u"toys"_s, true, u"7707083893"_s, parts[1]),
                 u"{\"productGroup\":\"toys\",\"sntins\":[\"A\\u001d93a\",\"C\\u001d93c\"],\"attributes\":{"
                 u"\"productionDate\":\"2026-03-15\",\"expirationDate\":\"2027-03-15\"}}"_s);
        // Chemistry keys on the alcohol content too; wheelchairs leave out the batch
        // and series, which the template has no column for.
        QCOMPARE(splitParts(u"chemistry"_s, rows).size(), size_t(3));
        const std::vector<Part> wheel = splitParts(u"wheelchairs"_s, rows);
        QCOMPARE(partBody(u"wheelchairs"_s, true, u"7707083893"_s, wheel[0]),
                 u"{\"productGroup\":\"wheelchairs\",\"sntins\":[\"B\\u001d93b\"],\"attributes\":{"
                 u"\"productionDate\":\"2026-02-01\"}}"_s);
        // An absent fiasId is written as an empty string, unlike the empty expiry date above,
        // whose key is dropped. The part was split for toys, which does not matter here as the
        // group is passed to partBody() separately.
        QCOMPARE(partBody(u"radio"_s, true, u"500100732259"_s, parts[0]),
                 u"{\"productGroup\":\"radio\",\"sntins\":[\"B\\u001d93b\"],\"attributes\":{"
                 u"\"productionDate\":\"2026-02-01\",\"fiasId\":\"\"}}"_s);
    }

    // The order station's form of a template date, whatever form the user typed.
    void templateDates_data()
    {
        // Text that is not a real date, or has slashes, gives an empty result. QCOMPARE treats
        // null and empty strings as equal, so these rows do not tell the two apart.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("dd.mm.yyyy") << u"05.01.2025"_s << u"2025-01-05"_s;
        QTest::newRow("d.m.yyyy") << u"5.1.2025"_s << u"2025-01-05"_s;
        QTest::newRow("yyyy-mm-dd") << u"2024-01-05"_s << u"2024-01-05"_s;
        QTest::newRow("no 13th month") << u"01.13.2026"_s << QString();
        QTest::newRow("no 30 February") << u"30.02.2026"_s << QString();
        QTest::newRow("slashes") << u"05/01/2025"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void templateDates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(templateDate(typed), sent);
    }

    // The notEmitted column counts the statuses other than ЭМИТИРОВАН. In the mixed row one of
    // three is emitted, which leaves 2.
    void statusVerdicts_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("notEmitted");
        QTest::newRow("all applied") << QStringList{u"НАНЕСЕН"_s, u"НАНЕСЕН"_s}
                                     << int(StatusVerdict::AllApplied) << 2;
        QTest::newRow("all introduced")
            << QStringList{u"В ОБОРОТЕ"_s} << int(StatusVerdict::AllIntroduced) << 1;
        QTest::newRow("all emitted") << QStringList{u"ЭМИТИРОВАН"_s, u"ЭМИТИРОВАН"_s}
                                     << int(StatusVerdict::AllEmitted) << 0;
        QTest::newRow("one emitted of three")
            << QStringList{u"НАНЕСЕН"_s, u"ЭМИТИРОВАН"_s, u"В ОБОРОТЕ"_s} << int(StatusVerdict::Mixed) << 2;
    }
    void statusVerdicts()
    {
        QFETCH(QStringList, statuses);
        QFETCH(int, verdict);
        QFETCH(int, notEmitted);
        // Starting at -1, a value no row expects, shows that judgeStatuses() really sets the
        // count, even where the result is 0.
        int n = -1;
        QCOMPARE(int(judgeStatuses(statuses, n)), verdict);
        QCOMPARE(n, notEmitted);
    }

    // reports.ini: one line per report in sending order, read back newest first; the
    // code list goes into a Logs folder made when it is missing.
    void reportFiles()
    {
        // The temporary home has to exist before the first ReportList call, because the list is
        // expected to start empty and the Logs path is checked against it.
        testsupport::TempHome home;
        QVERIFY(ReportList::readReports().isEmpty());
        const QDateTime t1(QDate(2026, 3, 1), QTime(9, 5, 7));
        QVERIFY(ReportList::addReport(u"11111111-1111-1111-1111-111111111111"_s, t1));
        QVERIFY(ReportList::readReports().size() == 1);
        // Sixty seconds turn 09:05:07 into 09:06:07, so the two entries differ in time as well as
        // in identifier, and the later one must be read back first.
        QVERIFY(ReportList::addReport(u"22222222-2222-2222-2222-222222222222"_s, t1.addSecs(60)));
        QCOMPARE(ReportList::readReports(),
                 (QStringList{u"22222222-2222-2222-2222-222222222222=01.03.2026_09:06:07"_s,
                              u"11111111-1111-1111-1111-111111111111=01.03.2026_09:05:07"_s}));
        // The identifier is the part before the equals sign, with the leading space removed.
        QCOMPARE(ReportList::reportIdOf(u" 22222222-2222-2222-2222-222222222222=01.03.2026_09:06:07"_s),
                 u"22222222-2222-2222-2222-222222222222"_s);

        // Adding reports must not create the folder; only the call below does. This check has to
        // come before it.
        QVERIFY(!QDir(home.file(u"Logs"_s)).exists());
        const QString path = ReportList::writeReportCodes(u"22222222-2222-2222-2222-222222222222"_s, t1,
                                                          {u"A"_s + GS + u"93a"_s, u"Б"_s});
        // The time in the file name is written with dots where the list entry has colons, since
        // Windows does not allow colons in file names.
        QCOMPARE(
            path,
            home.file(u"Logs/reportcode_22222222-2222-2222-2222-222222222222_01.03.2026_09.05.07.txt"_s));
        QFile f(path);
        // Opened without the Text flag, so line endings are not translated and the comparison sees
        // the bytes as they are on disk.
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The letter Б is expected as the single byte C1, its Windows-1251 code, not as two bytes
        // of UTF-8, and lines end in CR LF. The literal is split after \x1d because a hex escape
        // takes in as many hex digits as follow, and 93a would become part of it.
        QCOMPARE(f.readAll(), QByteArray("A\x1d"
                                         "93a\r\n\xc1\r\n"));
    }

    // The receipt: unreadable documents give nothing; the index keeps a repeated
    // code's first row.
    void receiptMatching()
    {
        // Here the outer document parses and its content string does not; in the next check the
        // outer document itself is broken. Both give an empty list, not an error.
        QVERIFY(ReportList::receiptResults(u"{\"content\":\"not json\"}"_s).isEmpty());
        QVERIFY(ReportList::receiptResults(u"[1,2"_s).isEmpty());
        // The content value is a string that holds a second JSON document, hence the doubled
        // escaping. Each result pairs the code with its description.
        const auto results = ReportList::receiptResults(
            u"{\"content\":\"{\\\"cisList\\\":[{\\\"cis\\\":\\\"B\\\",\\\"description\\\":\\\"Ошибка\\\"}]}\"}"_s);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].first, u"B"_s);
        QCOMPARE(results[0].second, u"Ошибка"_s);
        // A occurs in rows 0 and 2, and rowOf() must answer 0. A code that is not in the list
        // gives -1.
        const ReportList::CodeIndex index({u"A"_s, u"B"_s, u"A"_s});
        QCOMPARE(index.rowOf(u"A"_s), 0);
        QCOMPARE(index.rowOf(u"B"_s), 1);
        QCOMPARE(index.rowOf(u"C"_s), -1);
        using Blocks = QList<std::pair<int, int>>;
        // Blocks have at most 1000 rows, and both ends are inclusive: 2500 rows end with 2000 to
        // 2499. Exactly 1000 rows make one block, with no empty one after it.
        QCOMPARE(ReportList::statusBlocks(2500), (Blocks{{0, 999}, {1000, 1999}, {2000, 2499}}));
        QCOMPARE(ReportList::statusBlocks(1000), (Blocks{{0, 999}}));
    }

    // 1000 ms until a poll meets a status that is not final, then 60 000 ms for good;
    // five failed requests in a row end the polling.
    void polling()
    {
        using Step = ReportList::Polling::Step;
        ReportList::Polling p;
        QCOMPARE(p.interval(), 1000);
        // A final status on the first poll leaves the short interval unchanged.
        QCOMPARE(p.polled(u"SUCCESS"_s), Step::Final);
        QCOMPARE(p.interval(), 1000);
        p.start();
        QCOMPARE(p.polled(u"IN_PROGRESS"_s), Step::Again);
        QCOMPARE(p.interval(), 60000);
        // PARTIALLY ends the polling as SUCCESS does, but the long interval reached before it
        // stays.
        QCOMPARE(p.polled(u"PARTIALLY"_s), Step::Final);
        QCOMPARE(p.interval(), 60000);
        p.start();
        // An empty status stands for a failed request. Four in a row still ask for another poll.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(p.polled(QString()), Step::Again);
        // Any answer from the server clears the count of failures. Without that, the next failure
        // would be the fifth and the loop below would get GiveUp at once.
        QCOMPARE(p.polled(u"PENDING"_s), Step::Again);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(p.polled(QString()), Step::Again);
        // This is the ninth failure since start() but the fifth since PENDING, so the limit counts
        // consecutive failures and not the total.
        QCOMPARE(p.polled(QString()), Step::GiveUp);
    }
};

// The test class is defined in a .cpp file, so the code moc generates for it has to be included
// below the class definition; without it the meta-object would be undefined at link time.
TEXTORIAN_TEST_MAIN(TestUtilisationReports)
#include "tst_utilisationreports.moc"
