/*
 * Runs the operator's code queries against a local HTTP fake and checks both ends: the request the
 * fake recorded and what the answer did to the grids, the returned code and the messages. init()
 * gives each test a new fake, new grids and a token from a signed sign-in. A query test then
 * writes codes into rows, registers an answer, calls the query and compares cells. The answer has
 * to be registered first, because the query has finished by the time the call returns. Two tests
 * work on plain text without a request: the date conversion and the reader of the status answer.
 */
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "operator/CisInfoList.h"
#include "operator/CisQueries.h"
#include "operator/OperatorToken.h"
#include "operator/Vocabularies.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The operator's code queries against the fake operator, read into a code grid and
// its header grid.
class TestCisQueries : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // sgKod holds the rows with codes and their results, sgKodZ the column titles. The queries
    // change the column count of sgKod and write titles into sgKodZ, so both are made anew for
    // each test.
    std::unique_ptr<platform::StringGrid> sgKod, sgKodZ;
    QString token;
    const QString kInfo = u"/api/v3/true-api/cises/info"_s;

    // Each code is 01, a 14-digit GTIN, 21 and a serial number. The GTIN in A, 04600000000017,
    // comes back as a column of its own in the status layout.
    static inline const QString A = u"0104600000000017215AAAAAAAAAAAA"_s;
    static inline const QString B = u"0104600000000024215BBBBBBBBBBBB"_s;
    static inline const QString C = u"0104600000000031215CCCCCCCCCCCC"_s;

    CisQueries::Grids grids() { return {*sgKod, *sgKodZ}; }

    // Lays out rows as the queries expect them: the row number in column 0, the code in column 1.
    // Results start at column 3, which is why the default width is 3. At least one row is kept
    // even for an empty list.
    void setCodes(const QStringList& codes, int cols = 3)
    {
        sgKod->setColCount(cols);
        sgKodZ->setColCount(cols);
        sgKod->setRowCount(std::max<int>(1, int(codes.size())));
        for (int i = 0; i < codes.size(); ++i) {
            sgKod->setCells(0, i, QString::number(i + 1));
            sgKod->setCells(1, i, codes[i]);
        }
    }
    // Reads the codes from the body of the latest request, so call it before anything else is
    // sent. A body that is not JSON, or an element that is not text, throws and fails the test.
    QStringList sentCodes() const
    {
        QStringList out;
        for (const auto& c : nlohmann::json::parse(op->http().last().body.toStdString()))
            out << QString::fromStdString(c.get<std::string>());
        return out;
    }
    // Both ends are row indexes from 0 and both are included: range(0, 1) asks for two rows, while
    // range(1, 0) asks for none. The tests preset code to -1, so a value the query did not set is
    // recognisable.
    bool range(int first, int last, int& code, bool marketplace = false)
    {
        return CisQueries::InfoRangeCISTrueApi(grids(), first, last, marketplace, code, token, false);
    }

private slots:
    void init()
    {
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        // The host has to point at the fake before the sign-in below, which is already a request
        // to it.
        home->pointHostAt(u"TrueApi"_s, op->http());
        sgKod = std::make_unique<platform::StringGrid>();
        sgKodZ = std::make_unique<platform::StringGrid>();
        // A token of the fake, through its sign-in.
        const testsupport::ThrowawaySigner signer(home->file(u"keys"_s));
        // The sign-in takes two steps: the fake issues a uuid with some data, and the signed data
        // goes back under the same uuid in exchange for the token.
        const auto key = nlohmann::json::parse(SUZ_Unit::GetAuthKeyTrueApi().answer.toStdString());
        const auto signIn = SUZ_Unit::SimpleSignInTrueApi(
            QString::fromStdString(key["uuid"]), signer.sign(QByteArray::fromStdString(key["data"]), true));
        token = QString::fromStdString(nlohmann::json::parse(signIn.answer.toStdString())["token"]);
        QVERIFY(!token.isEmpty());
        // Drops the sign-in requests from the record. Otherwise last() would show one of them if a
        // query sent nothing.
        op->http().clearRequests();
    }
    void cleanup()
    {
        sgKod.reset();
        sgKodZ.reset();
        // noAnswer() has already emptied this pointer when it gets here; reset() on an empty
        // unique_ptr does nothing.
        op.reset();
        endSession();
    }

    void isoDateToStr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The time part is dropped and the date turned round: 2024-03-05T10:11:12.000Z gives
        // 05.03.2024.
        QTest::newRow("with time") << u"2024-03-05T10:11:12.000Z"_s << u"05.03.2024"_s;
        QTest::newRow("date") << u"2024-03-05"_s << u"05.03.2024"_s;
        // One character short of a full yyyy-mm-dd date gives an empty text, not a date put
        // together from what is there.
        QTest::newRow("nine chars") << u"2024-03-5"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void isoDateToStr()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SUZ_Unit::IsoDateToStr(text), expected);
    }

    // Codes go through the JSON writer: a quote, a backslash and the group separator
    // come escaped; codes in a URL are percent-encoded.
    void codesAreEscaped()
    {
        QCOMPARE(SUZ_Unit::CodeArray({}), QByteArray("[]"));
        QCOMPARE(SUZ_Unit::CodeArray({u"01\"2\\3"_s + QChar(0x1d) + u"93ab"_s, u"x"_s}),
                 QByteArray("[\"01\\\"2\\\\3\\u001d93ab\",\"x\"]"));

        // InfoCIS_History takes the code already encoded by its caller. The plus sign is the
        // critical character here: left bare in a query string, it may be decoded as a space and a
        // different code would be looked up.
        const auto a =
            CisQueries::InfoCIS_History(SUZ_Unit::UrlEncodeCis(u"0104600000000017215a+b/c"_s), token, false);
        QCOMPARE(a.code, 200);
        const auto r = op->http().last();
        QCOMPARE(r.param(u"cis"_s), u"0104600000000017215a+b/c"_s);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(r.header("Keep-Alive"), QByteArray("120"));
    }

    // Every column of the status layout from one answer; the element with an empty
    // "cis" fills its row by "requestedCis"; rows are matched, not counted.
    void rangeFillsTheStatusLayout()
    {
        // The fourth row holds only blanks. It lies inside the range 0 to 3 but is left out of the
        // request, so three codes are sent for four rows.
        setCodes({A, B, C, u"   "_s});
        op->http().reply(u"POST"_s, kInfo, 200, testsupport::cisesFixture(u"info_range.json"_s));
        int code = -1;
        QVERIFY(range(0, 3, code));
        QCOMPARE(code, 200);
        QCOMPARE(sentCodes(), (QStringList{A, B, C}));
        QCOMPARE(op->http().last().header("Keep-Alive"), QByteArray("300"));
        // The grid grows from 3 columns to 25: the three it had and the 22 compared below, which
        // take columns 3 to 24.
        QCOMPARE(sgKod->ColCount(), 25);

        const QStringList a = sgKod->Rows(0);
        // Words that come from a vocabulary are expected through the same Vocab and PermitDocName
        // functions, so rewording a vocabulary entry does not break this test. Dates are expected
        // as dd.mm.yyyy and quantities with their unit. The order of the list is the order of the
        // columns.
        QCOMPARE(a.mid(3), (QStringList{Vocab::StatusKM(u"INTRODUCED"_s),
                                        u"УПАКОВАН! ATK=0104600000000017215PACK01"_s,
                                        u"Платье"_s,
                                        u"Ромашка"_s,
                                        u"04600000000017"_s,
                                        Vocab::EmissionType(u"LOCAL"_s),
                                        u"SELLING"_s,
                                        Vocab::TipUpak(u"UNIT"_s),
                                        u"ООО Ромашка"_s,
                                        u"7700000001"_s,
                                        u"АО Фабрика"_s,
                                        u"7700000002"_s,
                                        u"05.03.2024"_s,
                                        u"6204430000"_s,
                                        SUZ_Unit::PermitDocName(u"CONFORMITY_DECLARATION"_s),
                                        u"ЕАЭС N RU Д-RU.1"_s,
                                        u"02.01.2023"_s,
                                        u"lp"_s,
                                        u"31.12.2026"_s,
                                        u"12 шт"_s,
                                        u"ДА"_s,
                                        u"6 шт"_s}));
        // RETIRED with a parent: the reason wins; errorMessage replaces the name.
        QCOMPARE(sgKod->Cells(4, 1), Vocab::LK_Prichina(u"RETAIL"_s));
        QCOMPARE(sgKod->Cells(5, 1), u"Нет описания"_s);
        // Column 22 is where row 0 shows "12 шт". Here the cell must be wholly empty, without even
        // the unit.
        QCOMPARE(sgKod->Cells(22, 1), QString());
        QCOMPARE(sgKod->Cells(4, 2), u"В УПАКОВКЕ (046000000000000017)"_s);
        // The blank row was not asked about, so its status stays empty.
        QCOMPARE(sgKod->Cells(3, 3), QString());
    }

    void marketplaceGridTakesItsColumns()
    {
        // Starts wider than the marketplace layout and marks columns 5 to 15 with "old", so that
        // the check shows both the narrowing from 16 to 14 columns and which cells the query
        // leaves alone.
        setCodes({A, B}, 16);
        for (int c = 5; c < 16; ++c)
            sgKod->setCells(c, 0, u"old"_s);
        op->http().reply(u"POST"_s, kInfo, 200, testsupport::cisesFixture(u"info_range.json"_s));
        int code = -1;
        QVERIFY(range(0, 1, code, true));
        QCOMPARE(sgKod->ColCount(), 14);
        // Columns 5 to 9 keep their old text; the query writes columns 3, 4 and 10 to 13. Column 4
        // says just "УПАКОВАН", while the status layout adds the ATK code for the same answer.
        QCOMPARE(sgKod->Rows(0).mid(3),
                 (QStringList{Vocab::StatusKM(u"INTRODUCED"_s), u"УПАКОВАН"_s, u"old"_s, u"old"_s, u"old"_s,
                              u"old"_s, u"old"_s, u"7700000001"_s, u"Платье"_s, u"lp"_s, u"7700000003"_s}));
        // The status layout shows the retirement reason in this cell for the same answer; the
        // marketplace layout shows that the code is packed.
        QCOMPARE(sgKod->Cells(4, 1), u"УПАКОВАН"_s);
    }

    // A cell with blanks around its code is sent trimmed but not filled; of two rows
    // with one code only the first receives the answer.
    void rowsAreFoundByTheirCellText()
    {
        // No answer is registered, so the fake replies by itself. Row 0 is sent as A, but its cell
        // text is " A " and does not match the returned code. Row 1 is the first exact match and
        // is filled; row 2 stays empty.
        setCodes({u" "_s + A + u" "_s, A, A});
        int code = -1;
        QVERIFY(range(0, 2, code));
        // Duplicates are not removed from the request: three rows give three entries.
        QCOMPARE(sentCodes(), (QStringList{A, A, A}));
        QCOMPARE(sgKod->Cells(3, 0), QString());
        QCOMPARE(sgKod->Cells(3, 1), Vocab::StatusKM(u"INTRODUCED"_s));
        QCOMPARE(sgKod->Cells(3, 2), QString());

        QVERIFY(!range(1, 0, code)); // no rows: "[]"
        // An empty range still sends a request; the false result comes from the answer to it.
        QCOMPARE(op->http().last().body, QByteArray("[]"));
    }

    // Answers that cannot be read leave the grid as it was and say why by their code.
    void unreadableAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // The expected code is 998 for an empty body and 999 for a body with status 200 that gives
        // no list of elements. With an error status, the status itself is returned.
        QTest::addColumn<int>("code");
        // An empty message means that no prompt may appear at all.
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << 200 << QByteArray() << 998 << QString();
        QTest::newRow("no elements") << 200 << QByteArray("[]") << 999 << QString();
        QTest::newRow("not json") << 200 << QByteArray("<html>") << 999 << QString();
        QTest::newRow("object") << 200 << QByteArray(R"({"results":[]})") << 999 << QString();
        QTest::newRow("error_message")
            << 500 << QByteArray(R"({"error_message":"Сбой"})") << 500 << u"Ошибка (500): Сбой"_s;
        QTest::newRow("too many requests") << 429 << testsupport::cisesFixture(u"too_many.json"_s) << 429
                                           << u"Ошибка (429): Превышено допустимое количество запросов"_s;
        QTest::newRow("bad gateway page")
            << 502 << QByteArray("<html>Bad Gateway</html>") << 502 << QString();
    }
    void unreadableAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Six columns differ from the widths the query sets elsewhere (25, 14 and 5), so a layout
        // applied before the answer proved unreadable would show up in ColCount().
        setCodes({A, B}, 6);
        sgKod->setCells(5, 0, u"keep"_s);
        // For 429 the handler supplies the whole response, status included, in place of the fixed
        // reply used for the other rows.
        if (status == 429)
            op->http().on(u"POST"_s, kInfo, [](const auto&) { return testsupport::tooManyRequests(); });
        else
            op->http().reply(u"POST"_s, kInfo, status, answer);
        int got = -1;
        QVERIFY(!range(0, 1, got));
        QCOMPARE(got, code);
        QCOMPARE(sgKod->ColCount(), 6);
        QCOMPARE(sgKod->Cells(5, 0), u"keep"_s);
        QCOMPARE(sgKod->Cells(3, 0), QString());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // How the status answer's reader takes what the operator may send: the last of
    // two members of one name, values other than text as their JSON, elements that
    // are no object as empty, and nothing from an answer that is no list or nests
    // too deep.
    void infoAnswerReading_data()
    {
        // Each row gives the raw answer, the number of elements expected, and the fields of the
        // first element only.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");         // -1: not read
        QTest::addColumn<QStringList>("first"); // code, status, quantity, markWithdraw, error, cert type
        QTest::addColumn<int>("children");
        // The second "cisInfo" replaces the first as a whole, not member by member: "cis":"x" is
        // gone with it, so the code falls back to the requested "y". Within the second one, the
        // later status "C" wins over "B".
        QTest::newRow("duplicates") << QByteArray(
                                           R"([{"errorMessage":"e","cisInfo":{"cis":"x","status":"A"},)"
                                           R"("cisInfo":{"requestedCis":"y","status":"B","status":"C"}}])")
                                    << 1 << QStringList{u"y"_s, u"C"_s, u""_s, u""_s, u"e"_s, u""_s} << 0;
        // The number 6 becomes "6" and false becomes "false", but null becomes empty. The children
        // are counted whatever they are, so [1,[2],{}] gives 3. The certificate type comes from
        // the first document in the list, written as compact JSON.
        QTest::newRow("values as JSON")
            << QByteArray(R"([{"cisInfo":{"cis":"x","quantityInPack":6,"markWithdraw":false,"status":null,)"
                          R"("child":[1,[2],{}],"certDoc":[{"type":{"a":[true]}},{"type":"other"}]}}])")
            << 1 << QStringList{u"x"_s, u""_s, u"6"_s, u"false"_s, u""_s, uR"({"a":[true]})"_s} << 3;
        // All five elements count, so an element of the wrong kind does not shift those after it.
        QTest::newRow("elements not objects")
            << QByteArray(R"([1,"x",null,[],{"cisInfo":"x","errorMessage":"e"}])") << 5
            << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s} << 0;
        QTest::newRow("an object") << QByteArray(R"({"cisInfo":{"cis":"x"}})") << -1 << QStringList() << 0;
        QTest::newRow("cut short") << QByteArray(R"([{"cisInfo":{"cis":"x"})") << -1 << QStringList() << 0;
        QTest::newRow("text after the list") << QByteArray(R"([] [])") << -1 << QStringList() << 0;
        QTest::newRow("not UTF-8") << QByteArray("[\"\xff\"]") << -1 << QStringList() << 0;
        // The repeated part holds kMaxCisInfoElements elements and the closing one makes it one
        // too many. The whole answer is then refused, not cut to the limit.
        QTest::newRow("too many elements")
            << "[" + QByteArray("{},").repeated(int(CisQueries::kMaxCisInfoElements)) + "{}]" << -1
            << QStringList() << 0;
        // The brackets balance, so this is well-formed JSON and is refused for its depth alone.
        // The next row shows that brackets inside a text do not count as nesting.
        QTest::newRow("deep") << QByteArray(300, '[') + QByteArray(300, ']') << -1 << QStringList() << 0;
        QTest::newRow("deep inside a text") << "[\"" + QByteArray(300, '[') + "\"]" << 1
                                            << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s} << 0;
    }
    void infoAnswerReading()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        QFETCH(QStringList, first);
        QFETCH(int, children);
        const auto list = CisQueries::readCisInfoList(answer);
        // Whether the answer was read is settled before the optional is used. Rows with -1 end at
        // the return below, and the remaining rows have at least one element, which front() needs.
        QCOMPARE(list.has_value(), count >= 0);
        if (!list)
            return;
        QCOMPARE(int(list->size()), count);
        const CisQueries::CisInfo& info = list->front();
        QCOMPARE((QStringList{info.code(), info.status, info.quantityInPack, info.markWithdraw,
                              info.errorMessage, info.certType}),
                 first);
        QCOMPARE(info.children, qsizetype(children));
    }

    void perCodeErrorsAreMarked()
    {
        // Starts with 8 columns and ends with 5: the first three, the status and the error
        // description. Unlike an unreadable answer, this one changes the grid although range()
        // returns false.
        setCodes({A, B}, 8);
        op->http().reply(u"POST"_s, kInfo, 403, testsupport::cisesFixture(u"info_errors.json"_s));
        int code = -1;
        QVERIFY(!range(0, 1, code));
        QCOMPARE(code, 403);
        QCOMPARE(sgKod->ColCount(), 5);
        QCOMPARE(sgKodZ->Rows(0).mid(3), (QStringList{u"Статус"_s, u"Описание ошибки"_s}));
        QCOMPARE(sgKod->Rows(1).mid(3), (QStringList{u"ERROR"_s, u"Код не принадлежит участнику lp"_s}));
        // A row for which no error is expected gets no status.
        QCOMPARE(sgKod->Cells(3, 0), QString());
    }

    // A refused token: no message here (the status check reports the failure once),
    // and the token is dropped when it is still the one held, so that it is renewed.
    void refusedTokenIsDroppedWithoutAMessage_data()
    {
        QTest::addColumn<bool>("stillHeld");
        QTest::newRow("the token held") << true;
        QTest::newRow("renewed meanwhile") << false;
    }
    void refusedTokenIsDroppedWithoutAMessage()
    {
        QFETCH(bool, stillHeld);
        setCodes({A});
        // The query is sent with token in both cases. What differs is the token the program holds:
        // the same one, or a newer one that must survive the refusal of the old.
        const QString held = stillHeld ? token : u"renewed-token"_s;
        Shoes::TokenCRPT = held;
        // The date lies far ahead, so the token cannot be dropped merely for having expired.
        Shoes::TokenDate = u"05.03.2099 10:00:00"_s;
        AppSettings::write(AppSettings::TokenCRPT, held);
        AppSettings::write(AppSettings::TokenDate, Shoes::TokenDate);
        op->http().replyJson(u"POST"_s, kInfo, {{"error_message", "Доступ запрещен"}}, 401);
        int code = -1;
        QVERIFY(!range(0, 0, code));
        QCOMPARE(code, 401);
        QCOMPARE(prompt->texts(), QStringList());
        // The held token lives in memory and in the settings, and both have to agree: cleared
        // together, or both left as they were.
        QCOMPARE(Shoes::TokenCRPT, stillHeld ? QString() : held);
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), stillHeld ? QString() : held);
        QCOMPARE(AppSettings::read(AppSettings::TokenDate), stillHeld ? QString() : u"05.03.2099 10:00:00"_s);
    }

    void noAnswer()
    {
        setCodes({A});
        // Destroying the fake closes its port, so the request gets no HTTP answer. That is
        // reported as code 0, which no HTTP status can be.
        op.reset();
        int code = -1;
        QVERIFY(!range(0, 0, code));
        QCOMPARE(code, 0);
    }

    void shortStatusOfARange()
    {
        setCodes({A, u""_s, B}, 2);
        CisQueries::InfoStatusAllCIS(grids(), 0, 2, token, false);
        // The exact bytes are compared: the empty row is sent as "", unlike in the range query,
        // which leaves blank rows out, and a line break follows the list.
        QCOMPARE(op->http().last().body, (u"[\""_s + A + u"\",\"\",\""_s + B + u"\"]\r\n"_s).toLatin1());
        // The grid had 2 columns and is widened to 4, so that the status stands in column 3, as in
        // the other layouts.
        QCOMPARE(sgKod->ColCount(), 4);
        QCOMPARE(sgKodZ->Cells(3, 0), u"Статус"_s);
        QCOMPARE(sgKod->Cells(3, 0), Vocab::StatusKM(u"INTRODUCED"_s));
        QCOMPARE(sgKod->Cells(3, 2), Vocab::StatusKM(u"INTRODUCED"_s));
    }
};

TEXTORIAN_TEST_MAIN(TestCisQueries)
#include "tst_cisqueries.moc"
