/*
 * Exercises the rules of re-marking without a window: cutting old codes, copying card columns,
 * cause names, the JSON and XML builders and the checks before sending. baseFields gives a
 * filled-in form, and the data rows carry Setup callbacks that change the fields or rows their
 * case is about before the builder or CheckRemark runs. Host answers the questions CheckRemark
 * puts to the outside, while the fixture's prompt plays the user, so its answers are queued before
 * the call that asks. Documents are compared as whole text, so member order, escaping and line
 * ends count as well as values.
 */
#include "documents/Remark.h"
#include "platform/StringGrid.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Remark;
using platform::ModalResult;

using Setup = std::function<void(Fields&, std::vector<Row>&)>;
// QTest keeps data columns as QVariant, so the callback type has to be known to Qt's meta-type
// system before addColumn and QFETCH can carry it. The macro belongs outside any namespace, hence
// its place above the anonymous one.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Remark::Row)

namespace {

// Exactly 31 characters, the length cutScanned keeps, so it must come back whole: 19 characters up
// to the 5, then 12 more. The quote among them makes both builders show how they treat it: escaped
// in JSON, left as it is inside CDATA.
const QString N1 = u"0104601234567890215Ab\"cdEFGHIJK"_s;
const QString N2 = u"0104601234567890215newcode0002"_s;
const QString O1 = u"0104601234567890215oldcode0001"_s;

// The form as a starting point: reason 0 becomes KM_SPOILED and sertKind 1 CONFORMITY_DECLARATION.
// sert and tnvedFromCards stay at their defaults, so the permit data filled in here reaches a
// document only when a case sets sert.
Fields baseFields()
{
    Fields f;
    f.inn = u"7707083893"_s;
    f.group = u"lp"_s;
    f.date = QDate(2026, 12, 10);
    f.reason = 0;
    f.tnved = u"6204430000"_s;
    f.sertKind = 1;
    f.sertKindText = u"Декларация о соответствии"_s;
    f.sertNumber = u"Д-1 \"А\""_s;
    f.sertDate = QDate(2026, 1, 15);
    return f;
}

// Answers for CheckRemark without a directory or an operator. known replies for whatever TN VED is
// asked about, and asked counts the status requests so that a test can prove there was just one.
class Host : public CheckHost
{
public:
    bool known = true;
    bool statusAnswered = true;
    std::vector<Row> statuses;
    int asked = 0;
    bool tnvedKnown(const QString&) override { return known; }
    bool checkCodes(std::vector<Row>& rows) override
    {
        // Counted even when no answer follows. On success the caller's rows are replaced as a
        // whole by statuses, so a test has to list a row for each code it passes; on failure they
        // stay untouched.
        ++asked;
        if (statusAnswered)
            rows = statuses;
        return statusAnswered;
    }
};

// A status row that passes the three status checks: applied, emitted for re-marking and with a TN
// VED of ten characters. The old code, second in the aggregate, stays empty.
Row applied(const QString& code, const QString& tnved = u"6204430000"_s)
{
    return {code, QString(), u"НАНЕСЕН"_s, u"Перемаркировка (REMARK)"_s, tnved};
}

} // namespace

// Re-marking without its window: the old codes as scanned or read, the checks in
// their order, the document and the file.
class TestRemark : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

private slots:
    // QTest runs this pair around each test function and around each row of a data-driven one, so
    // queued answers and recorded texts belong to a single case.
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void oldCodes()
    {
        // A scan of 83 characters keeps its first 31; 31 stay as they are.
        const QString scan = QString(u'A').repeated(31) + QString(u'b').repeated(52);
        // The scan is 31 + 52 = 83 characters, and the change from A to b falls right at the cut,
        // so a result one character too long would end in b.
        QCOMPARE(cutScanned(scan), QString(u'A').repeated(31));
        QCOMPARE(cutScanned(N1), N1);
        // Only the Russian letters count as typed in the wrong layout.
        QVERIFY(IsRusLetter(u'Ё') && IsRusLetter(u'ё') && IsRusLetter(u'а') && IsRusLetter(u'Я'));
        // Near misses: Latin A looks like its Russian twin, the next two are Cyrillic but not
        // Russian, and U+00C0 has the value that is the byte of А in Windows-1251. A test by
        // shape, by script or by that byte would accept one of them.
        QVERIFY(!IsRusLetter(u'A') && !IsRusLetter(u'і') && !IsRusLetter(u'Ђ') && !IsRusLetter(QChar(0xC0)));
        QVERIFY(hasRusLetter(u"0104601234567890215Аb"_s));
        QVERIFY(!hasRusLetter(N1));

        // A file cut by the group: chemistry to 24, radio to 38, others to 31.
        const QString code44 = u"0104601234567890215"_s + QString(u'x').repeated(25);
        // Mixed line ends, a line shorter than the limits and a repeated code in one file. The
        // results have three entries: CRLF leaves no carriage return behind, the final line end
        // adds no empty code, short lines stay as they are and duplicates are kept.
        const QByteArray file = (code44 + u"\r\n"_s + u"short\n"_s + code44 + u"\r\n"_s).toUtf8();
        QCOMPARE(oldCodesOfFile(file, u"chemistry"_s),
                 (QStringList{code44.left(24), u"short"_s, code44.left(24)}));
        QCOMPARE(oldCodesOfFile(file, u"radio"_s),
                 (QStringList{code44.left(38), u"short"_s, code44.left(38)}));
        QCOMPARE(oldCodesOfFile(file, u"lp"_s), (QStringList{code44.left(31), u"short"_s, code44.left(31)}));
        // Cutting is repeatable: a code already at the 24 characters of its group is returned
        // unchanged.
        QCOMPARE(cutForGroup(code44.left(24), u"chemistry"_s), code44.left(24));
        // A last line without its line end is a code too.
        QCOMPARE(oldCodesOfFile("a\nb", u"lp"_s), (QStringList{u"a"_s, u"b"_s}));
    }

    void copiesCardColumns()
    {
        platform::StringGrid g;
        g.setColCount(3);
        g.setRowCount(2);
        g.setRows(0, {u"1"_s, N1, u"tail"_s});
        // Copies from row 0 to row 1, the source index first. With three columns there is nothing
        // to copy, because the columns concerned start at index 3, so the target row stays empty.
        Shoes::CopyKodRow(g, 0, 1);
        QCOMPARE(g.Rows(1), (QStringList{QString(), QString(), QString()}));
        g.setColCount(6);
        g.setRows(0, {u"1"_s, N1, u"tail"_s, u"В ОБОРОТЕ"_s, QString(), u"Платье"_s});
        g.setRows(1, {u"2"_s, N2, u"t2"_s, u"x"_s, u"y"_s, u"z"_s});
        // Now columns 3 to 5 are taken over and 0 to 2 keep the target's own number, code and
        // tail. An empty source cell is copied too: the y in column 4 gives way to an empty
        // string.
        Shoes::CopyKodRow(g, 0, 1);
        QCOMPARE(g.Rows(1), (QStringList{u"2"_s, N2, u"t2"_s, u"В ОБОРОТЕ"_s, QString(), u"Платье"_s}));
    }

    void causes()
    {
        const QStringList expected = {u"KM_SPOILED"_s,         u"DESCRIPTION_ERRORS"_s, u"RETAIL_RETURN"_s,
                                      u"REMOTE_SALE_RETURN"_s, u"LEGAL_RETURN"_s,       u"INTERNAL_RETURN"_s,
                                      u"EEC_EXPORT_RETURN"_s};
        // The position in the list is the index of the reason, so the order is part of the
        // contract: 0 gives KM_SPOILED and 6 gives EEC_EXPORT_RETURN.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(Shoes::RemarkCauseCode(i), expected[i]);
        // Indexes past either end give an empty string instead of a name; -1 is also what a
        // QComboBox reports when nothing is selected.
        QCOMPARE(Shoes::RemarkCauseCode(7), QString());
        QCOMPARE(Shoes::RemarkCauseCode(-1), QString());
    }

    // The document member by member: old codes only where given, the permit document
    // only with a number, the TN VED of the field or of each code's status.
    void document_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("expected");
        const QString head = u"{\"participant_inn\":\"7707083893\",\"remarking_date\":\"2026-12-10\","_s;
        QTest::newRow("spoiled, no old codes")
            << Setup([](Fields&, std::vector<Row>&) {})
            << head +
                   u"\"remarking_cause\":\"KM_SPOILED\",\"products\":[{\"new_uin\":\"0104601234567890215Ab\\\"cdEFGHIJK\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204430000\"},{\"new_uin\":\"0104601234567890215newcode0002\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204430000\"}]}"_s;
        // Only the first row gets an old code, so the second product has no last_uin although the
        // reason is a description error. The builder does not enforce matching counts; that is
        // left to CheckRemark.
        QTest::newRow("description errors with a permit")
            << Setup([](Fields& f, std::vector<Row>& rows) {
                   f.reason = 1;
                   f.sert = true;
                   rows[0].oldCode = O1;
               })
            << head +
                   u"\"remarking_cause\":\"DESCRIPTION_ERRORS\",\"products\":[{\"last_uin\":\"0104601234567890215oldcode0001\",\"new_uin\":\"0104601234567890215Ab\\\"cdEFGHIJK\",\"remarking_date\":\"2026-12-10\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_DECLARATION\",\"certificate_date\":\"2026-01-15\",\"certificate_number\":\"Д-1 \\\"А\\\"\"}],\"tnved_10\":\"6204430000\"},{\"new_uin\":\"0104601234567890215newcode0002\",\"remarking_date\":\"2026-12-10\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_DECLARATION\",\"certificate_date\":\"2026-01-15\",\"certificate_number\":\"Д-1 \\\"А\\\"\"}],\"tnved_10\":\"6204430000\"}]}"_s;
        // A number of blanks counts as no number: the tick alone must not produce a
        // certificate_document_data block.
        QTest::newRow("permit ticked, number blank")
            << Setup([](Fields& f, std::vector<Row>&) {
                   f.sert = true;
                   f.sertNumber = u"  "_s;
                   f.reason = 6;
               })
            << head +
                   u"\"remarking_cause\":\"EEC_EXPORT_RETURN\",\"products\":[{\"new_uin\":\"0104601234567890215Ab\\\"cdEFGHIJK\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204430000\"},{\"new_uin\":\"0104601234567890215newcode0002\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204430000\"}]}"_s;
        // The field still holds 6204430000, but with tnvedFromCards set each product takes the
        // value of its own row, ending in 1 and 2.
        QTest::newRow("TN VED of each code")
            << Setup([](Fields& f, std::vector<Row>& rows) {
                   f.tnvedFromCards = true;
                   rows[0].tnved = u"6204430001"_s;
                   rows[1].tnved = u"6204430002"_s;
               })
            << head +
                   u"\"remarking_cause\":\"KM_SPOILED\",\"products\":[{\"new_uin\":\"0104601234567890215Ab\\\"cdEFGHIJK\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204430001\"},{\"new_uin\":\"0104601234567890215newcode0002\",\"remarking_date\":\"2026-12-10\",\"tnved_10\":\"6204430002\"}]}"_s;
    }
    void document()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, expected);
        Fields f = baseFields();
        std::vector<Row> rows = {{N1, {}, {}, {}, {}}, {N2, {}, {}, {}, {}}};
        setup(f, rows);
        // JsonRemark returns UTF-8 bytes. Comparing the decoded text, not a parsed object, also
        // pins the order of the members, which a parsed comparison would ignore.
        QCOMPARE(QString::fromUtf8(JsonRemark(f, rows)), expected);
    }

    // The file byte for byte, read back by Python's own parser: text escaped, a "]]>"
    // in a code split over two CDATA sections, UTF-8 throughout.
    void file()
    {
        Fields f = baseFields();
        f.sert = true;
        f.sertNumber = u"РОСС <1> & \"2\""_s;
        // The sequence that would end a CDATA section early. The builder closes the section after
        // "]]" and opens another one before ">", so neither section contains the full terminator
        // and a parser joins them back into the original code.
        const QString tricky = u"0104601234567890215ab]]>cd"_s;
        const std::vector<Row> rows = {{N1, tricky, {}, {}, {}}, {N2, {}, {}, {}, {}}};
        const QByteArray text = RemarkXml(f, rows);
        // Markup characters in the permit number are escaped while its quotes stay plain, as XML
        // allows in element text. The second product has no last_ki element at all, not an empty
        // one.
        const QString expected =
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            u"<remark version=\"7\">\r\n"
            u"    <trade_participant_inn>7707083893</trade_participant_inn>\r\n"
            u"    <remark_date>2026-12-10</remark_date>\r\n"
            u"    <remark_cause>KM_SPOILED</remark_cause>\r\n"
            u"    <products_list>\r\n"
            u"        <product>\r\n"
            u"            <last_ki><![CDATA[0104601234567890215ab]]]]><![CDATA[>cd]]></last_ki>\r\n"
            u"            <new_ki><![CDATA[0104601234567890215Ab\"cdEFGHIJK]]></new_ki>\r\n"
            u"            <tnved_code_10>6204430000</tnved_code_10>\r\n"
            u"            <remark_date>2026-12-10</remark_date>\r\n"
            u"      <certificate_document_data>\r\n"
            u"      <product>\r\n"
            u"      <certificate_type>CONFORMITY_DECLARATION</certificate_type>\r\n"
            u"      <certificate_number>РОСС &lt;1&gt; &amp; \"2\"</certificate_number>\r\n"
            u"      <certificate_date>2026-01-15</certificate_date>\r\n"
            u"      </product>\r\n"
            u"      </certificate_document_data>\r\n"
            u"        </product>\r\n"
            u"        <product>\r\n"
            u"            <new_ki><![CDATA[0104601234567890215newcode0002]]></new_ki>\r\n"
            u"            <tnved_code_10>6204430000</tnved_code_10>\r\n"
            u"            <remark_date>2026-12-10</remark_date>\r\n"
            u"      <certificate_document_data>\r\n"
            u"      <product>\r\n"
            u"      <certificate_type>CONFORMITY_DECLARATION</certificate_type>\r\n"
            u"      <certificate_number>РОСС &lt;1&gt; &amp; \"2\"</certificate_number>\r\n"
            u"      <certificate_date>2026-01-15</certificate_date>\r\n"
            u"      </product>\r\n"
            u"      </certificate_document_data>\r\n"
            u"        </product>\r\n"
            u"    </products_list>\r\n"
            u"</remark>\r\n"_s;
        QCOMPARE(QString::fromUtf8(text), expected);

        const QString path = home->file(u"remark.xml"_s);
        QFile out(path);
        // Opened without QIODevice::Text, since the text already has CRLF line ends and
        // translation on Windows would add a second carriage return.
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
        // Closing flushes the buffer; the Python process started next would otherwise find an
        // incomplete file.
        out.close();
        QString error;
        const QJsonDocument read = testsupport::runPythonJson(u"documents/read_remark.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject o = read.object();
        QCOMPARE(o[u"cause"_s].toString(), u"KM_SPOILED"_s);
        QCOMPARE(o[u"last"_s].toArray().at(0).toString(), tricky);
        // The missing last_ki comes back as null, which keeps the list of old codes aligned with
        // that of the new ones.
        QVERIFY(o[u"last"_s].toArray().at(1).isNull());
        QCOMPARE(o[u"new"_s].toArray().at(0).toString(), N1);
        QCOMPARE(o[u"numbers"_s].toArray().at(1).toString(), f.sertNumber);
    }

    // The checks stop at the first failed rule with its message; the old codes must
    // match the new ones one for one for "Ошибки описания" and for food supplements.
    void checks_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("codeRows");
        QTest::addColumn<int>("oldRows");
        QTest::addColumn<QList<ModalResult>>("answers");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        const Setup none = [](Fields&, std::vector<Row>&) {};
        const QString counts =
            u"При перемаркировке с причиной \"Ошибочное описание\" на каждый новый код требуется "
            u"указать старый\r\nУ Вас в таблице 3 новых кодов и 2 старых. Выровняйте количество"_s;
        // One row with an empty code, not an empty table: a blank line by itself must count as no
        // codes at all.
        QTest::newRow("no codes")
            << Setup([](Fields&, std::vector<Row>& r) { r = {Row{}}; }) << 1 << 2 << QList<ModalResult>{}
            << false
            << u"Не введено ни одного кода маркировки, перемаркировывать нечего!\r\n        "
               u"Считайте Data Matrix сканером или загрузите из csv."_s;
        // The last digit of a ten-digit INN is a check digit. For 770708389 the weighted sum is
        // 267, which leaves 3 modulo 11, so the usual number ends in 3 and this one, ending in 4,
        // is refused.
        QTest::newRow("bad INN") << Setup([](Fields& f, std::vector<Row>&) { f.inn = u"7707083894"_s; }) << 3
                                 << 2 << QList<ModalResult>{} << false
                                 << u"Введен некорректный ИНН участника оборота"_s;
        // Nine digits between two blanks: 11 characters as typed and 9 when trimmed, so neither
        // way of measuring gives ten.
        QTest::newRow("short TN VED")
            << Setup([](Fields& f, std::vector<Row>&) { f.tnved = u" 620443000 "_s; }) << 3 << 2
            << QList<ModalResult>{} << false << u"Вы не указали 10-значный код ТН ВЭД или указали неверный"_s;
        // oldRows includes the heading row of the old-code grid while codeRows is the number of
        // codes. So 3 and 3 means three new codes against 3 - 1 = 2 old ones, and the next case
        // needs 4 to balance.
        QTest::newRow("description errors, 3 new and 2 old")
            << Setup([](Fields& f, std::vector<Row>&) { f.reason = 1; }) << 3 << 3 << QList<ModalResult>{}
            << false << counts;
        QTest::newRow("description errors, 3 and 3")
            << Setup([](Fields& f, std::vector<Row>&) { f.reason = 1; }) << 3 << 4 << QList<ModalResult>{}
            << true << QString();
        // The reason is still 0 here, so it is the group alone that demands old codes; the message
        // is the same as for description errors.
        QTest::newRow("food supplements need old codes")
            << Setup([](Fields& f, std::vector<Row>&) { f.group = u"bio"_s; }) << 3 << 3
            << QList<ModalResult>{} << false << counts;
        QTest::newRow("spoiled without old codes")
            << none << 3 << 2 << QList<ModalResult>{} << true << QString();
        QTest::newRow("unknown TN VED kept") << Setup([](Fields&, std::vector<Row>&) {}) << 3 << 2
                                             << QList<ModalResult>{ModalResult::OK} << true << QString();
    }
    void checks()
    {
        QFETCH(Setup, setup);
        QFETCH(int, codeRows);
        QFETCH(int, oldRows);
        QFETCH(QList<ModalResult>, answers);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        Fields f = baseFields();
        std::vector<Row> rows = {{N1, {}, {}, {}, {}}, {N2, {}, {}, {}, {}}, {O1, {}, {}, {}, {}}};
        setup(f, rows);
        Host host;
        // A queued answer means that the TN VED question is expected, so the directory has to deny
        // the code in those rows and confirm it in the others.
        host.known = answers.isEmpty();
        for (ModalResult a : answers)
            prompt->expectAnswer(a);
        QCOMPARE(CheckRemark(f, rows, codeRows, oldRows, host).ok, ok);
        // The questions asked, then the refusal's message alone.
        QCOMPARE(prompt->texts().size(), answers.size() + (message.isEmpty() ? 0 : 1));
        if (!message.isEmpty())
            QCOMPARE(prompt->lastText(), message);
    }

    // TN VED from the cards: the status of each code is asked and every code must be a
    // re-marking code, applied, with a TN VED of 10 characters.
    void checksOfStatuses_data()
    {
        QTest::addColumn<int>("faulty");
        QTest::addColumn<Row>("row");
        QTest::addColumn<QString>("message");
        const QString tail = u"\r\nУдалите такие коды из таблицы и попробуйте снова"_s;
        // The faulty row always stands second, behind a good one, which is why the messages name
        // row 2: the number counts from one.
        QTest::newRow("emission")
            << 2 << Row{N2, {}, u"НАНЕСЕН"_s, u"Производство РФ (LOCAL)"_s, u"6204430000"_s}
            << u"Не у всех кодов в таблице тип эмиссии \"Перемаркировка\" (первая ошибка в строке 2)"_s +
                   tail;
        QTest::newRow("status")
            << 2 << Row{N2, {}, u"В ОБОРОТЕ"_s, u"Маркировка вне производства (REAPPLY)"_s, u"6204430000"_s}
            << u"Не у всех кодов в таблице допустимый статус \"НАНЕСЕН\" (первая ошибка в строке 2)"_s + tail;
        QTest::newRow("TN VED") << 2 << Row{N2, {}, u"НАНЕСЕН"_s, u"Перемаркировка (REMARK)"_s, u"62044"_s}
                                << u"Не у всех кодов в таблице заполнен ТН ВЭД (первая ошибка в строке 2)"_s +
                                       tail;
        QTest::newRow("all fit") << 0 << applied(N2) << QString();
    }
    void checksOfStatuses()
    {
        QFETCH(int, faulty);
        QFETCH(Row, row);
        QFETCH(QString, message);
        Fields f = baseFields();
        f.tnvedFromCards = true;
        // The rows start without status or TN VED. What the checks judge, and the TN VED found in
        // rows[1] afterwards, comes from the host through the same vector.
        std::vector<Row> rows = {{N1, {}, {}, {}, {}}, {N2, {}, {}, {}, {}}};
        Host host;
        host.statuses = {applied(N1), row};
        prompt->expectAnswer(ModalResult::OK); // take the TN VED from the cards?
        QCOMPARE(CheckRemark(f, rows, 2, 2, host).ok, faulty == 0);
        QCOMPARE(host.asked, 1);
        if (faulty) {
            QCOMPARE(prompt->lastText(), message);
        } else {
            QCOMPARE(rows[1].tnved, u"6204430000"_s);
        }
        // Without a status answer nothing is checked further.
        host.statusAnswered = false;
        // The question about the cards comes before the status request, so it has to be answered
        // again although this request will fail.
        prompt->expectAnswer(ModalResult::OK);
        QVERIFY(!CheckRemark(f, rows, 2, 2, host).ok);
        QCOMPARE(
            prompt->lastText(),
            u"Не удалось проверить статус кодов в таблице\r\nНастройте обмен с ГИС МТ и попробуйте снова"_s);
    }
};

// Q_OBJECT stands in a .cpp here, so the moc file is included below the class, where the full
// declaration is already known.
TEXTORIAN_TEST_MAIN(TestRemark)
#include "tst_remark.moc"
