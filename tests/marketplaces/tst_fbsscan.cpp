/*
 * Checks, with fixed inputs and exact expected results, the functions that turn a raw scan into a
 * marking code and then into marketplace requests and user messages. Separators are put back
 * first, then the code is split into identification part and tail, so the later checks work with
 * codes already in that form. Tests with a _data slot run once per row that slot adds; the others
 * walk through their cases in place. Request bodies and messages are compared as whole strings, so
 * even a change in key order, letter case or line ending fails a test.
 */
#include "marketplaces/FbsScan.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QFile>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using FbsUnit::CisInfo;
using FbsUnit::ShipVerdict;

namespace {

const QString G(QChar(29));
const QString kHead = u"0104601234567890"_s + u"21"_s; // GTIN and the serial's key, characters 1-18
// The serial's length decides where the tail may start: 18 + 6 = 24, 18 + 13 = 31 and 18 + 20 = 38
// characters come before it, so the first position of the tail is 25, 32 or 39.
const QString kSerial13 = u"ABCDEFGHIJKLM"_s;
const QString kSerial6 = u"ABCDEF"_s;
const QString kSerial20 = u"ABCDEFGHIJKLMNOPQRST"_s;
const QString kCrypto = u"CRYPTOcryptoCRYPTOcryptoCRYPTOcryptoCRYPTO=="_s;

} // namespace

// The scanned text before it is bound: prefixes, stickers, the separator repair, the
// code's parts, the request bodies and the readers of the answers, the checks' verdicts.
class TestFbsScan : public QObject
{
    Q_OBJECT

private slots:
    // Each rule alone, the order between two rules that both match, a position beyond
    // the end, codes already sound: the repaired code and the tail the base keeps.
    void repairRules_data()
    {
        QTest::addColumn<QString>("scan");
        // The number of the rule expected to match; 0 means that none does and the scan must come
        // back unchanged.
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        const QString head13 = kHead + kSerial13, head6 = kHead + kSerial6, head20 = kHead + kSerial20;
        // The tail begins with its own separator, so identification part and tail joined give the
        // code back without adding anything.
        const QString tail = G + u"91EE10"_s + G + u"92"_s + kCrypto;
        // Head and serial fill characters 1-31, "91EE10" takes 32-37, and "92" therefore starts at
        // 38. With a "?" standing in for each separator, as in rule 2, the second one falls at 39
        // instead, after "?" at 32 and "91EE10" at 33-38.
        QTest::newRow("1 lost at 32 and 38")
            << head13 + u"91EE1092"_s + kCrypto << 1 << head13 + tail << tail;
        QTest::newRow("2 questions at 32 and 39")
            << head13 + u"?91EE10?92"_s + kCrypto << 2 << head13 + tail << tail;
        QTest::newRow("3 lost at 25 and 31") << head6 + u"91EE1092"_s + kCrypto << 3 << head6 + tail << tail;
        QTest::newRow("4 questions at 25 and 32")
            << head6 + u"?91EE10?92"_s + kCrypto << 4 << head6 + tail << tail;
        QTest::newRow("5 lost at 39 and 45")
            << head20 + u"91EE1092"_s + kCrypto << 5 << head20 + tail << tail;
        QTest::newRow("6 questions at 39 and 46")
            << head20 + u"?91EE10?92"_s + kCrypto << 6 << head20 + tail << tail;
        // The short form has one separator and a fixed length: 24 characters, "93" and four more
        // make 30 in all.
        QTest::newRow("7 short crypto at 25")
            << head6 + u"93AbCd"_s << 7 << head6 + G + u"93AbCd"_s << G + u"93AbCd"_s;
        QTest::newRow("8 question at 25")
            << head6 + u"?93AbCd"_s << 8 << head6 + G + u"93AbCd"_s << G + u"93AbCd"_s;
        QTest::newRow("9 short crypto at 32")
            << head13 + u"93AbCd"_s << 9 << head13 + G + u"93AbCd"_s << G + u"93AbCd"_s;
        QTest::newRow("10 question at 32")
            << head13 + u"?93AbCd"_s << 10 << head13 + G + u"93AbCd"_s << G + u"93AbCd"_s;
        // A 20-character serial that holds "91" at 25 and "92" at 31 matches rule 3
        // before rule 5: the first rule in order wins.
        const QString both = kHead + u"ABCDEF91KEY192QRSTUV"_s + u"91EE1092"_s + kCrypto;
        // The serial is "ABCDEF", "91KEY1", "92QRSTUV", 6 + 6 + 8 = 20 characters, so "91" and
        // "92" also stand at 39 and 45 for rule 5. Rule 3 puts separators at 25 and before the
        // "92" that stood at 31; the later pair stays as plain text, and the tail starts at 25.
        QTest::newRow("3 before 5") << both << 3
                                    << kHead + u"ABCDEF"_s + G + u"91KEY1"_s + G + u"92QRSTUV91EE1092"_s +
                                           kCrypto
                                    << G + u"91KEY1"_s + G + u"92QRSTUV91EE1092"_s + kCrypto;
        // "93" where rule 7 wants it, but one character too long.
        QTest::newRow("7 wrong length") << head6 + u"93AbCde"_s << 0 << head6 + u"93AbCde"_s << QString();
        // "91" at 32 but the code ends before 38.
        QTest::newRow("beyond the end") << head13 + u"91EE"_s << 0 << head13 + u"91EE"_s << QString();
        // Character 32 is a separator here, not the "9" of "91", so no rule that looks for lost
        // separators matches.
        QTest::newRow("sound code") << head13 + tail << 0 << head13 + tail << tail;
        QTest::newRow("repaired once, not again") << head13 + tail << 0 << head13 + tail << tail;
        // Without a separator there is nothing to split at: the whole code is the identification
        // part and the tail is empty.
        QTest::newRow("31 characters, no tail") << head13 << 0 << head13 << QString();
    }
    void repairRules()
    {
        QFETCH(QString, scan);
        QFETCH(int, rule);
        QFETCH(QString, code);
        QFETCH(QString, tail);
        QCOMPARE(FbsUnit::RepairRule(scan), rule);
        const QString repaired = FbsUnit::RepairSeparators(scan);
        QCOMPARE(repaired, code);
        // Repairing must be repeatable: a code that passes through it twice must not gain a second
        // set of separators.
        QCOMPARE(FbsUnit::RepairSeparators(repaired), repaired);
        // The tail is cut at the first separator of the repaired code, so a wrongly placed
        // separator shows up here as well.
        QCOMPARE(FbsUnit::SplitCode(repaired).kiz, tail);
        QCOMPARE(FbsUnit::SplitCode(repaired).ki + FbsUnit::SplitCode(repaired).kiz, repaired);
    }

    // What a scan is: prefixes dropped, stickers of each marketplace, marking codes.
    void scanKinds()
    {
        const QString code = kHead + kSerial13;
        QCOMPARE(FbsUnit::StripScanPrefix(QChar(232) + G + code), code);
        QCOMPARE(FbsUnit::StripScanPrefix(G + code), code);
        // Just one leading separator is dropped; a second one is kept as part of the text.
        QCOMPARE(FbsUnit::StripScanPrefix(G + G + code), G + code);
        // Each entry gives the answers expected for Wildberries and for OZON. The digit sticker
        // has an upper limit, shown by the pair of 23 digits (accepted) and 24 (refused), and a
        // single letter after digits also rules it out.
        const struct
        {
            QString text;
            bool wb, ozon;
        } stickers[] = {{u"*ABCdef12"_s, true, false},
                        {u"ii123456"_s, false, true},
                        {u"12345678901234567890123"_s, false, true}, // 23 digits
                        {u"123456789012345678901234"_s, false, false},
                        {u"1234a"_s, false, false},
                        {code, false, false}};
        for (const auto& s : stickers) {
            // The second argument picks the marketplace: false asks about Wildberries' stickers,
            // true about OZON's. The text is passed as the message so that a failure names its
            // entry.
            QVERIFY2(FbsUnit::IsSticker(s.text, false) == s.wb, qPrintable(s.text));
            QVERIFY2(FbsUnit::IsSticker(s.text, true) == s.ozon, qPrintable(s.text));
        }
        QCOMPARE(FbsUnit::ShapeOfCode(code), FbsUnit::CodeShape::Marking);
        // The full code has 31 characters; cut to 29 it is too short even though its beginning is
        // right.
        QCOMPARE(FbsUnit::ShapeOfCode(code.left(29)), FbsUnit::CodeShape::TooShort);
        // Length alone is not enough: "01" must open the code and "21" must stand at characters
        // 17-18. Each of these two lines breaks one of the conditions.
        QCOMPARE(FbsUnit::ShapeOfCode(u"02"_s + code.mid(2)), FbsUnit::CodeShape::Foreign);
        QCOMPARE(FbsUnit::ShapeOfCode(code.left(16) + u"10"_s + code.mid(18)), FbsUnit::CodeShape::Foreign);
    }

    // The bodies: Wildberries' separator as \u001D, OZON's as \u001d, both from the
    // JSON writer (a quote or backslash of the code stays JSON); ids bare when digits.
    void bodies()
    {
        const QString code = kHead + kSerial13 + G + u"91EE10"_s + G + u"92ab\"c\\u001d"_s;
        const QString wb = FbsUnit::WbSgtinBody(code);
        QCOMPARE(
            wb,
            u"{\"sgtins\":[\"010460123456789021ABCDEFGHIJKLM\\u001D91EE10\\u001D92ab\\\"c\\\\u001d\"]}"_s);
        // Reading the body back must give the scanned code character for character, whatever the
        // spelling of the escapes.
        QCOMPARE(
            QString::fromStdString(nlohmann::json::parse(wb.toStdString())["sgtins"][0].get<std::string>()),
            code);
        QCOMPARE(
            FbsUnit::OzonValidateBody(u"P-1"_s, kHead + G + u"93x"_s, u"1234567890"_s),
            u"{\"posting_number\":\"P-1\",\"products\":[{\"exemplars\":[{\"marks\":[{\"mark\":"
            "\"010460123456789021\\u001d93x\",\"mark_type\":\"mandatory_mark\"}]}],\"product_id\":1234567890}]}"_s);
        // The exemplar id exceeds 2147483647, the largest signed 32-bit value, so it must not pass
        // through such an integer. Only ids are written bare: the mark "010" is all digits and
        // still stays a string, which keeps its leading zero.
        QCOMPARE(
            FbsUnit::OzonSetMarkBody(u"P-1"_s, u"2719438493"_s, u"010"_s, u"55"_s),
            u"{\"multi_box_qty\":1,\"posting_number\":\"P-1\",\"products\":[{\"exemplars\":[{\"exemplar_id\":"
            "2719438493,\"is_gtd_absent\":true,\"marks\":[{\"mark\":\"010\",\"mark_type\":\"mandatory_mark\"}"
            "]}],"
            "\"product_id\":55}]}"_s);
        // An empty mark removes: no marks. An id that is no number stays JSON.
        QCOMPARE(
            FbsUnit::OzonSetMarkBody(u"P-1"_s, u"27x"_s, QString(), u""_s),
            u"{\"multi_box_qty\":1,\"posting_number\":\"P-1\",\"products\":[{\"exemplars\":[{\"exemplar_id\":"
            "\"27x\",\"is_gtd_absent\":true,\"marks\":[]}],\"product_id\":\"\"}]}"_s);
        // The operator is asked about the identification part alone; the separator and everything
        // after it are left out.
        QCOMPARE(FbsUnit::CisInfoBody(kHead + kSerial13 + G + u"93x"_s),
                 u"[\"010460123456789021ABCDEFGHIJKLM\"]"_s);
    }

    // The answers read leniently: missing parts read as not found, not as valid.
    void answers()
    {
        QCOMPARE(
            FbsUnit::ReadMarkValidity(u"{\"products\":[{\"exemplars\":[{\"marks\":[{\"valid\":true}]}]}]}"_s)
                .valid,
            true);
        // The text "true" is not the boolean true: the field counts as found, but the mark does
        // not count as valid.
        const FbsUnit::MarkValidity invalid = FbsUnit::ReadMarkValidity(
            u"{\"products\":[{\"exemplars\":[{\"marks\":[{\"valid\":\"true\"}]}]}]}"_s);
        QVERIFY(invalid.found && !invalid.valid);
        // An empty object, an array in place of the object, text that is not JSON and an exemplar
        // list with no entries must all end in "not found" without a failure in the reader.
        for (const QString& broken :
             {u"{}"_s, u"[]"_s, u"not json"_s, u"{\"products\":[{\"exemplars\":[]}]}"_s})
            QVERIFY2(!FbsUnit::ReadMarkValidity(broken).found, qPrintable(broken));
        // The id arrives as a JSON number and is handed on as text, the form in which the body
        // builder takes it.
        const FbsUnit::ExemplarOfPosting e = FbsUnit::ReadExemplarOfPosting(
            u"{\"products\":[{\"is_mandatory_mark_possible\":true,\"exemplars\":[{\"exemplar_id\":2719438493}]}]}"_s);
        QVERIFY(e.product && e.markPossible);
        QCOMPARE(e.exemplarId, u"2719438493"_s);
        QVERIFY(!FbsUnit::ReadExemplarOfPosting(u"{\"products\":[]}"_s).product);
        QCOMPARE(FbsUnit::ReadExemplarStatus(u"{\"status\":\"update_available\"}"_s), u"update_available"_s);
        // An object without a status gives an empty string, while an answer that is no object
        // gives no value at all, so a caller can tell the two apart.
        QCOMPARE(FbsUnit::ReadExemplarStatus(u"{}"_s), QString());
        QVERIFY(!FbsUnit::ReadExemplarStatus(u"[]"_s));
        const CisInfo info = FbsUnit::ReadCisInfo(
            u"[{\"cisInfo\":{\"requestedCis\":\"010\",\"status\":\"RETIRED\",\"ownerInn\":\"7707083893\"}}]"_s);
        QVERIFY(info.element);
        QCOMPARE(info.cis, u"010"_s);
        QVERIFY(!FbsUnit::ReadCisInfo(u"[]"_s).element);
        QCOMPARE(FbsUnit::ReadCisError(u"{\"error_message\":\"Нет доступа\"}"_s), u"Нет доступа"_s);
    }

    // The shipping check's verdicts in the order the checks are made.
    void shipVerdicts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // The seller's own INN, the same value that shipVerdicts passes to JudgeShipment; an owner
        // that differs from it is a stranger.
        const QString me = u"7707083893"_s;
        const int pass = int(ShipVerdict::Kind::Pass), refuse = int(ShipVerdict::Kind::Refuse),
                  ask = int(ShipVerdict::Kind::Confirm);
        QTest::newRow("in circulation") << u"INTRODUCED"_s << QString() << me << pass << QString();
        // Both the status and the owner would refuse this code. The expected text is the owner's,
        // which fixes the order of the two checks.
        QTest::newRow("another owner first")
            << u"EMITTED"_s << QString() << u"500100732259"_s << refuse
            << u"Вы отсканировали код, который Вам не принадлежит\r\nВладелец кода ООО Ромашка ИНН "
               u"500100732259\r\n"
               "Отсканируйте другую этикетку"_s;
        QTest::newRow("emitted")
            << u"EMITTED"_s << QString() << me << refuse
            << u"Вы отсканировали код в статусе ЭМИТИРОВАН\r\nВведите код маркировки в оборот, "
               "потом отгружайте"_s;
        QTest::newRow("applied")
            << u"APPLIED"_s << QString() << me << refuse
            << u"Вы отсканировали код в статусе НАНЕСЕН\r\nВведите код маркировки в оборот, "
               "потом отгружайте"_s;
        QTest::newRow("retired otherwise")
            << u"RETIRED"_s << u"RETAIL"_s << me << refuse
            << u"Вы отсканировали код, выбывший по причине Розничная продажа\r\n"
               "Верните код маркировки в оборот, потом отгружайте"_s;
        // The same status as the row above; the withdrawal reason alone turns the refusal into a
        // question.
        QTest::newRow("sold at a distance")
            << u"RETIRED"_s << u"REMOTE_SALE"_s << me << ask
            << u"Вы отсканировали код, выбывший по причине Дистанционная продажа\r\n"
               "Вы уверены, что хотите отгрузить его снова?"_s;
        // This status has no wording of its own and appears in the message as it was received.
        QTest::newRow("written off")
            << u"WRITTEN_OFF"_s << QString() << me << refuse
            << u"Вы пытаетесь отгрузить код в статусе WRITTEN_OFF\r\nОтгрузка возможна "
               "только в статусе \"В ОБОРОТЕ\""_s;
    }
    void shipVerdicts()
    {
        QFETCH(QString, status);
        QFETCH(QString, reason);
        QFETCH(QString, owner);
        QFETCH(int, kind);
        QFETCH(QString, text);
        CisInfo info;
        info.element = true;
        info.status = status;
        info.withdrawReason = reason;
        info.ownerInn = owner;
        // Set for each row, though only the message about another owner shows it.
        info.ownerName = u"ООО Ромашка"_s;
        const ShipVerdict verdict = FbsUnit::JudgeShipment(info, u"7707083893"_s);
        QCOMPARE(int(verdict.kind), kind);
        QCOMPARE(verdict.text, text);
    }

    // The return list: one message with a line per failed condition.
    void returnRefusal()
    {
        CisInfo info;
        info.status = u"RETIRED"_s;
        info.withdrawReason = u"REMOTE_SALE"_s;
        info.ownerInn = u"7707083893"_s;
        // An empty string is the permission: retired, sold at a distance and owned by the seller.
        QCOMPARE(FbsUnit::ReturnRefusal(info, u"7707083893"_s), QString());
        // Reason and owner now both fail, so both lines are expected. The reason's line ends with
        // a line break, the owner's does not.
        info.withdrawReason = u"RETAIL"_s;
        info.ownerInn = u"500100732259"_s;
        info.ownerName = u"ИП Петров"_s;
        const QString bullet(QChar(7));
        QCOMPARE(
            FbsUnit::ReturnRefusal(info, u"7707083893"_s),
            u"Вы не сможете вернуть отсканированный КИЗ в оборот по причинам:\r\n"_s + bullet +
                u" КИЗ выбыл по причине \"Розничная продажа\" а для возврата нужна причина \"Дистанционная "
                "продажа\"\r\n"_s +
                bullet + u" Владельцем КИЗ являетесь не Вы, а ИП Петров ИНН 500100732259"_s);
        // The reason is still "RETAIL", yet only the status line is expected: the reason is
        // weighed only for a code that is retired.
        info.status = u"INTRODUCED"_s;
        info.ownerInn = u"7707083893"_s;
        QCOMPARE(FbsUnit::ReturnRefusal(info, u"7707083893"_s),
                 u"Вы не сможете вернуть отсканированный КИЗ в оборот по причинам:\r\n"_s + bullet +
                     u" КИЗ в статусе В ОБОРОТЕ а для возврата нужен статус ВЫБЫЛ\r\n"_s);
    }

    // The day's scanner log takes one line per scan, the group separator kept.
    void scanLog()
    {
        testsupport::TempHome home;
        // A fixed day with one-digit day and month shows the zero padding and the day-first order
        // of the file name.
        const QDate day(2026, 3, 5);
        FbsUnit::WriteScanLog(u"ii123"_s, day);
        FbsUnit::WriteScanLog(kHead + G + u"93x"_s, day);
        QFile log(FbsUnit::ScanLogPath(day));
        QVERIFY(log.fileName().endsWith(u"/Logs/WBScaner_05.03.2026.txt"_s));
        // Opened without the Text flag, so Qt leaves \r\n as it is and the comparison sees the
        // bytes on disk. The second write must append, or the first line would be gone.
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()), u"ii123\r\n"_s + kHead + G + u"93x\r\n"_s);
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class for its
// meta-object code to be compiled.
TEXTORIAN_TEST_MAIN(TestFbsScan)
#include "tst_fbsscan.moc"
