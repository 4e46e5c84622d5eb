/*
 * Runs the write-off and return code on plain field structs and compares what comes back with
 * texts written out in full. A table-driven test pairs a _data slot, whose rows Qt Test feeds one
 * at a time, with a slot that fills the struct, puts in the row's values and calls one function.
 * The check tests also compare the prompts the fixture recorded, so a refusal is tested as result,
 * focus and message together. The return file test goes one step further: it writes the bytes into
 * the session's home and lets a Python script parse them. The last test works on a grid in memory.
 */
#include "documents/Return.h"
#include "documents/WriteOff.h"
#include "platform/StringGrid.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The double quote is what JSON has to escape. kPlain next to it shows that a code without special
// characters passes unchanged and that two codes are joined with a comma.
const QString kQuoted = u"0104601234567890215a\"b"_s;
const QString kPlain = u"0104601234567890215Bcd"_s;

// The JSON texts of the tables write an escaped quote as "^", which keeps them raw
// string literals that every tool reads.
QByteArray J(QByteArray text)
{
    // text is a copy, so the table's row stays as written. a^b becomes a\"b with the backslash in
    // it, as JSON spells it. Since each ^ is replaced, an expected text cannot hold one of its
    // own.
    return text.replace('^', "\\\"");
}

// The INN, the name and the number have spaces at both ends while the expected documents hold them
// trimmed, so each document row covers the trimming too. The initializer is positional: INN,
// reason, kind, name, date, number.
WriteOff::Fields killFields()
{
    return {u" 7707083893 "_s,       u"Утрата"_s,       WriteOff::kActKind,
            u" Акт \"списания\" "_s, QDate(2024, 4, 3), u" 15 "_s};
}

// The name is filled in for each kind, although some documents do not write it: a row whose
// expected text lacks the name proves that it was left out. The tests overwrite docKind, paid and
// the name as they need.
Return::Fields returnFields(const QString& kind)
{
    return {u" 7707083893 "_s, kind, u"Кассовый чек"_s, u"Ч-\"1\""_s, QDate(2026, 12, 5),
            u"Акт \"А\""_s,    true};
}

} // namespace

// Makes both enums known to Qt's meta type system, through which addColumn and QFETCH handle a
// column's type. The macro has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(WriteOff::Field)
Q_DECLARE_METATYPE(Return::Field)

// Write-off and return into circulation without their windows: the documents byte
// for byte, the return files read back by Python, the checks and the return rows of
// a marketplace report.
class TestWriteOffReturn : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each row of a table as well as around a plain test, so
    // every row has a session of its own. The check tests rely on this, because they compare the
    // whole list of prompts.
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // killFields sets a name for all rows, but the act rows expect none. It appears with the other
    // kind alone, between sourceDocType and sourceDocDate.
    void writeOffDocument_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("act, loss")
            << u"Утрата"_s << WriteOff::kActKind
            << QByteArray(
                   R"({"participantId":"7707083893","dropoutReason":"DAMAGE_LOSS","sntins":["0104601234567890215a^b",)"
                   R"("0104601234567890215Bcd"],"sourceDocType":"DESTRUCTION_ACT","sourceDocDate":"2024-04-03","sourceDocNum":"15"})");
        QTest::newRow("other document, its name escaped")
            << u"Рекламации"_s << WriteOff::kOtherKind
            << QByteArray(
                   R"({"participantId":"7707083893","dropoutReason":"COMPLAINTS","sntins":["0104601234567890215a^b",)"
                   R"("0104601234567890215Bcd"],"sourceDocType":"OTHER","sourceDocName":"Акт ^списания^",)"
                   R"("sourceDocDate":"2024-04-03","sourceDocNum":"15"})");
        // The text has a code of its own, OWN_USE_EXCISE, and does not fall to the OTHER that
        // killReasons expects for an unknown text.
        QTest::newRow("reason outside the list")
            << u"Списание для собственных нужд с уплатой акциза"_s << WriteOff::kActKind
            << QByteArray(
                   R"({"participantId":"7707083893","dropoutReason":"OWN_USE_EXCISE","sntins":["0104601234567890215a^b",)"
                   R"("0104601234567890215Bcd"],"sourceDocType":"DESTRUCTION_ACT","sourceDocDate":"2024-04-03","sourceDocNum":"15"})");
    }
    void writeOffDocument()
    {
        QFETCH(QString, reason);
        QFETCH(QString, kind);
        QFETCH(QByteArray, expected);
        WriteOff::Fields f = killFields();
        f.reason = reason;
        f.kind = kind;
        // Both codes go into one call, so the expected text fixes their order in sntins as well.
        QCOMPARE(Shoes::JsonKill(f, {kQuoted, kPlain}), J(expected));
    }

    void killReasons()
    {
        QCOMPARE(Shoes::KillReasonCode(u"Выбытие до обязательности маркировки"_s), u"BEFORE_MARKING"_s);
        QCOMPARE(Shoes::KillReasonCode(u"Повреждение / брак"_s), u"DEFECT"_s);
        QCOMPARE(Shoes::KillReasonCode(u"Уничтожение"_s), u"DESTRUCTION"_s);
        QCOMPARE(Shoes::KillReasonCode(u"Лабораторные образцы"_s), u"QA_SAMPLES"_s);
        // The match is case-sensitive: Утрата gives DAMAGE_LOSS in writeOffDocument, the same word
        // in lower case gives OTHER, and so does an empty text. A reason reworded in one place
        // alone would therefore change the code silently, without an error.
        QCOMPARE(Shoes::KillReasonCode(u"утрата"_s), u"OTHER"_s);
        QCOMPARE(Shoes::KillReasonCode(QString()), u"OTHER"_s);
    }

    // Each refusal row has a single fault among fields that are otherwise accepted, so message and
    // focus can come from that fault alone. The order in which CheckKill looks at the fields is
    // not pinned down by these rows.
    void writeOffChecks_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<WriteOff::Field>("field");
        using WriteOff::Field;
        // A single space counts as a missing INN, not as a wrong one. The same holds for the blank
        // number and the blank name below.
        QTest::newRow("no INN") << u" "_s << WriteOff::kActKind << QString() << u"1"_s
                                << u"Вы не указали ИНН участника оборота!"_s << Field::INN_CZ;
        // Differs from the valid INN in its last digit, the check digit. The weights 2, 4, 10, 3,
        // 5, 9, 4, 6, 8 over 770708389 give 267, and 267 mod 11 is 3, so 7707083893 passes and an
        // ending of 4 does not.
        QTest::newRow("wrong INN") << u"7707083894"_s << WriteOff::kActKind << QString() << u"1"_s
                                   << u"Введен некорректный ИНН участника оборота"_s << Field::INN_CZ;
        QTest::newRow("no number") << u"7707083893"_s << WriteOff::kActKind << QString() << u" "_s
                                   << u"Вы не указали номер первичного документа"_s << Field::DocKill;
        QTest::newRow("other without name")
            << u"7707083893"_s << WriteOff::kOtherKind << u" "_s << u"1"_s
            << u"Вы не указали название первичного документа"_s << Field::edNamePD;
        // The kind decides whether a name is required: the empty name is accepted here, while the
        // row above is refused for a blank one.
        QTest::newRow("act needs no name")
            << u"7707083893"_s << WriteOff::kActKind << QString() << u"1"_s << QString() << Field::None;
    }
    void writeOffChecks()
    {
        QFETCH(QString, inn);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, message);
        QFETCH(WriteOff::Field, field);
        WriteOff::Fields f = killFields();
        f.inn = inn;
        f.kind = kind;
        f.name = name;
        f.number = number;
        const WriteOff::CheckResult r = WriteOff::CheckKill(f);
        QCOMPARE(r.ok, message.isEmpty());
        QCOMPARE(r.focus, field);
        // For a write-off both INN faults, missing and wrong, set pale, and a missing number or
        // name does not. The return check follows another pattern, so its table has a column for
        // this value.
        QCOMPARE(r.pale, field == WriteOff::Field::INN_CZ);
        // The whole list is compared: a refusal shows exactly one prompt and success shows none,
        // so a second message for the same fault would fail the test too.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void returnDocument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("expected");
        // q and p stop after ki and leave the product open, so that a row can add what its kind
        // writes and then close it. receipt and other bring the closing brace with them, and inn
        // begins with a comma and closes the whole document. Own use, for example, is q, a closing
        // brace, a comma, p and a closing brace, which leaves products holding ki alone.
        const QByteArray q = R"({"ki":"0104601234567890215a^b")";
        const QByteArray p = R"({"ki":"0104601234567890215Bcd")";
        const QByteArray inn = R"(,"trade_participant_inn":"7707083893"})";
        const QByteArray receipt =
            R"(,"primary_document_date":"2026-12-05","primary_document_number":"Ч-^1^","primary_document_type":"RECEIPT"})";
        // The custom name stands between the number and the type and goes with OTHER. The receipt
        // rows set the same name field and expect it to be left out.
        const QByteArray other =
            R"(,"primary_document_date":"2026-12-05","primary_document_number":"Ч-^1^","primary_document_custom_name":"Акт ^А^","primary_document_type":"OTHER"})";
        QTest::newRow("retail, cash receipt")
            << Return::kRetail << u"Кассовый чек"_s << false << u"Акт \"А\""_s
            << R"({"products_list":[)" + q + receipt + "," + p + receipt +
                   R"(],"return_type":"RETAIL_RETURN")" + inn;
        QTest::newRow("retail, other document") << Return::kRetail << u"Прочее"_s << false << u"Акт \"А\""_s
                                                << R"({"products_list":[)" + q + other + "," + p + other +
                                                       R"(],"return_type":"RETAIL_RETURN")" + inn;
        // The remote kind writes paid directly after ki, ahead of the document's fields. Товарный
        // чек gives SALES_RECEIPT, where Кассовый чек gives RECEIPT.
        QTest::newRow("remote, paid")
            << Return::kRemote << u"Товарный чек"_s << true << u"Акт \"А\""_s
            << R"({"products_list":[{"ki":"0104601234567890215a^b","paid":true,"primary_document_date":"2026-12-05",)"
               R"("primary_document_number":"Ч-^1^","primary_document_type":"SALES_RECEIPT"},{"ki":"0104601234567890215Bcd",)"
               R"("paid":true,"primary_document_date":"2026-12-05","primary_document_number":"Ч-^1^","primary_document_type":)"
               R"("SALES_RECEIPT"}],"return_type":"REMOTE_SALE_RETURN")" +
                   inn;
        // Number, date and name are all set, yet an unpaid remote return writes none of them: each
        // product ends after paid.
        QTest::newRow("remote, not paid")
            << Return::kRemote << u"Кассовый чек"_s << false << u"Акт \"А\""_s
            << R"({"products_list":[)" + q + R"(,"paid":false},)" + p +
                   R"(,"paid":false}],"return_type":"REMOTE_SALE_RETURN")" + inn;
        // paid is true and the document fields are filled in, and the expected text has neither:
        // own use takes no notice of them.
        QTest::newRow("own use") << Return::kOwnUse << u"Кассовый чек"_s << true << u"Акт \"А\""_s
                                 << R"({"products_list":[)" + q + "}," + p +
                                        R"(}],"return_type":"OWN_USE_RETURN")" + inn;
        QTest::newRow("not for sale") << Return::kNotForSale << u"Прочее"_s << false << u"Акт \"А\""_s
                                      << R"({"products_list":[)" + q + other + "," + p + other +
                                             R"(],"return_type":"NOT_FOR_SALE_RETURN")" + inn;
        // For a state contract the name field carries the contract id. It is written trimmed and
        // once for the whole document, after return_type, instead of inside each product.
        QTest::newRow("state contract")
            << Return::kStateContract << u"Кассовый чек"_s << false << u" 0123456789012345678901234 "_s
            << R"({"products_list":[)" + q + "}," + p +
                   R"(}],"return_type":"STATE_CONTRACT_RETURN","state_contract_id":"0123456789012345678901234")" +
                   inn;
    }
    void returnDocument()
    {
        QFETCH(QString, kind);
        QFETCH(QString, docKind);
        QFETCH(bool, paid);
        QFETCH(QString, name);
        QFETCH(QByteArray, expected);
        Return::Fields f = returnFields(kind);
        f.docKind = docKind;
        f.paid = paid;
        f.name = name;
        QCOMPARE(Shoes::JsonReturn(f, {kQuoted, kPlain}), J(expected));
    }

    // The return file per kind byte for byte, and what Python's parser reads in it: a
    // code holding the end of a CDATA section and a name with markup survive.
    void returnFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QByteArray>("expected");
        // The file keeps the INN as entered, spaces included, where JsonReturn trims it. The date
        // differs as well: 05.12.2026 in the file, 2026-12-05 in the JSON. Lines end in CRLF.
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<return version=\"1\">\r\n"
                                "    <trade_participant_inn> 7707083893 </trade_participant_inn>\r\n";
        // The code ends in the three characters that would close a CDATA section, so they are
        // split over two sections. The first holds the code up to and including both brackets and
        // is then closed, and the second holds the angle bracket alone. A parser joins the two
        // into the original code.
        const QByteArray ki = "        <product>\r\n"
                              "            <ki><![CDATA[0104601234567890215a\"b]]]]><![CDATA[>]]></ki>\r\n";
        // Outside CDATA the quotes, the ampersand and the angle brackets become entities. The
        // order is not that of the JSON either: here the number precedes the date, and the custom
        // name follows the type.
        const QByteArray document =
            "            <primary_document_number>Ч-&quot;1&quot; &amp; "
            "&lt;2&gt;</primary_document_number>\r\n"
            "            <primary_document_date>05.12.2026</primary_document_date>\r\n";
        const QByteArray tail = "        </product>\r\n    </products_list>\r\n</return>\r\n";
        QTest::newRow("retail, other document")
            << Return::kRetail << u"Прочее"_s << false
            << head + "    <return_type>RETAIL_RETURN</return_type>\r\n    <products_list>\r\n" + ki +
                   document +
                   "            <primary_document_type>OTHER</primary_document_type>\r\n"
                   "            <primary_document_custom_name>Акт "
                   "&lt;А&gt;</primary_document_custom_name>\r\n" +
                   tail;
        QTest::newRow("remote, paid")
            << Return::kRemote << u"Кассовый чек"_s << true
            << head + "    <return_type>REMOTE_SALE_RETURN</return_type>\r\n    <products_list>\r\n" + ki +
                   "            <paid>true</paid>\r\n" + document +
                   "            <primary_document_type>RECEIPT</primary_document_type>\r\n" + tail;
        QTest::newRow("remote, not paid")
            << Return::kRemote << u"Кассовый чек"_s << false
            << head + "    <return_type>REMOTE_SALE_RETURN</return_type>\r\n    <products_list>\r\n" + ki +
                   "            <paid>false</paid>\r\n" + tail;
        // The own-use file has no return_type element, so head runs straight into products_list,
        // and the product holds its code and nothing else.
        QTest::newRow("own use") << Return::kOwnUse << u"Кассовый чек"_s << false
                                 << head + "    <products_list>\r\n" + ki + tail;
    }
    void returnFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, docKind);
        QFETCH(bool, paid);
        QFETCH(QByteArray, expected);
        Return::Fields f = returnFields(kind);
        f.docKind = docKind;
        f.paid = paid;
        // Overrides the values of returnFields with ones that contain each character the expected
        // text shows as an entity.
        f.number = u"Ч-\"1\" & <2>"_s;
        f.name = u"Акт <А>"_s;
        const QString code = u"0104601234567890215a\"b]]>"_s;
        const QByteArray text = Return::returnFile(f, {code});
        QCOMPARE(text, expected);

        const QString path = home->file(u"return.xml"_s);
        // Without QIODevice::Text the CRLF line ends reach the disk unchanged on each platform.
        // The file is closed before the script starts, so that buffered bytes are written by the
        // time Python opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QString error;
        const QJsonObject o = testsupport::runPythonJson(u"return/read_return.py"_s, {path}, &error).object();
        // Checked before any value, because a failed script would otherwise show up as a row of
        // puzzling mismatches.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(o.value(u"root"_s).toString(), u"return"_s);
        QCOMPARE(o.value(u"version"_s).toString(), u"1"_s);
        QCOMPARE(o.value(u"inn"_s).toString(), u" 7707083893 "_s);
        const QJsonObject product = o.value(u"products"_s).toArray().at(0).toObject();
        QCOMPARE(product.value(u"ki"_s).toString(), code);
        // The unpaid remote row and the own-use row write no document. Without the condition a
        // missing key would read as an empty string and fail against f.number.
        if (product.contains(u"primary_document_number"_s))
            QCOMPARE(product.value(u"primary_document_number"_s).toString(), f.number);
        if (product.contains(u"primary_document_custom_name"_s))
            QCOMPARE(product.value(u"primary_document_custom_name"_s).toString(), f.name);
    }

    void returnChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("noCodes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Return::Field>("field");
        QTest::addColumn<bool>("pale");
        using Return::Field;
        const QString inn = u"7707083893"_s;
        const QString number = u"Вы не указали номер первичного документа"_s;
        const QString docName = u"Вы не указали наименование документа возврата в оборот"_s;
        const QString contract = u"Идентификатор государственного контракта должен состоять из 25 цифр"_s;
        // Own use asks for neither number nor name, so noCodes alone causes this refusal. No input
        // field is at fault, hence Field::None.
        QTest::newRow("no codes")
            << Return::kOwnUse << u"Прочее"_s << false << inn << QString() << QString() << true
            << u"Не введено ни одного кода маркировки, возвращать нечего!\r\nСчитайте Data "
               u"Matrix сканером или загрузите из файла"_s
            << Field::None << false;
        // A missing INN gets the focus without pale, a wrong one gets both.
        QTest::newRow("no INN") << Return::kOwnUse << u"Прочее"_s << false << u" "_s << QString() << QString()
                                << false << u"Вы не указали ИНН участника оборота!"_s << Field::INN_CZ
                                << false;
        QTest::newRow("wrong INN") << Return::kOwnUse << u"Прочее"_s << false << u"7707083894"_s << QString()
                                   << QString() << false << u"Введен некорректный ИНН участника оборота"_s
                                   << Field::INN_CZ << true;
        // Together with the next row this ties the number to paid: an absent number passes while
        // paid is false and is refused once it is true. That matches returnDocument, where an
        // unpaid remote return writes no document.
        QTest::newRow("remote unpaid needs no number")
            << Return::kRemote << u"Прочее"_s << false << inn << QString() << QString() << false << QString()
            << Field::None << false;
        QTest::newRow("remote paid needs it")
            << Return::kRemote << u"Кассовый чек"_s << true << inn << u" "_s << QString() << false << number
            << Field::edDokNumberReturn << true;
        QTest::newRow("own use needs nothing") << Return::kOwnUse << u"Прочее"_s << false << inn << QString()
                                               << QString() << false << QString() << Field::None << false;
        QTest::newRow("retail without number")
            << Return::kRetail << u"Кассовый чек"_s << false << inn << QString() << QString() << false
            << number << Field::edDokNumberReturn << true;
        // The number is given, so the refusal can come from the name alone. Прочее is what asks
        // for a name: the row with Товарный чек below passes without one.
        QTest::newRow("retail other without name")
            << Return::kRetail << u"Прочее"_s << false << inn << u"1"_s << QString() << false << docName
            << Field::edNameDokRet << true;
        QTest::newRow("not for sale without name")
            << Return::kNotForSale << u"Прочее"_s << false << inn << u"1"_s << QString() << false << docName
            << Field::edNameDokRet << true;
        QTest::newRow("retail with number") << Return::kRetail << u"Товарный чек"_s << false << inn << u"1"_s
                                            << QString() << false << QString() << Field::None << false;
        // 24 and 26 characters lie on either side of the accepted length, so a limit that is off
        // by one in either direction is caught. The id travels in name, which is why the focus
        // goes to edNameDokRet.
        QTest::newRow("contract id of 24")
            << Return::kStateContract << u"Прочее"_s << false << inn << QString() << QString(24, u'7')
            << false << contract << Field::edNameDokRet << true;
        QTest::newRow("contract id of 26")
            << Return::kStateContract << u"Прочее"_s << false << inn << QString() << QString(26, u'7')
            << false << contract << Field::edNameDokRet << true;
        QTest::newRow("25 letters") << Return::kStateContract << u"Прочее"_s << false << inn << QString()
                                    << QString(25, u'Ж') << false << QString() << Field::None << false;
    }
    void returnChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, docKind);
        QFETCH(bool, paid);
        QFETCH(QString, inn);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(bool, noCodes);
        QFETCH(QString, message);
        QFETCH(Return::Field, field);
        QFETCH(bool, pale);
        // Positional: INN, kind, docKind, number, date, name, paid. Five of the seven are strings,
        // so two swapped ones would still compile and test the wrong field.
        const Return::Fields f{inn, kind, docKind, number, QDate(2026, 12, 5), name, paid};
        const Return::CheckResult r = Return::CheckReturn(f, noCodes);
        QCOMPARE(r.ok, message.isEmpty());
        QCOMPARE(r.focus, field);
        QCOMPARE(r.pale, pale);
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A marketplace report keeps only its return rows, columns 0 to 10, renumbered;
    // a report without one stays as it was.
    void marketplaceReturnRows()
    {
        platform::StringGrid g;
        g.setFixedRows(0);
        g.setColCount(12);
        g.setRowCount(4);
        // The operation goes into column 9 and has to match exactly: row 2 has a leading space and
        // is dropped, which leaves rows 1 and 3.
        const QStringList ops{u"Продажа"_s, u"Возврат в оборот"_s, u" Возврат в оборот"_s,
                              u"Возврат в оборот"_s};
        // Each cell names its origin as row:column, so a value found later tells where it came
        // from. Column 9 is then overwritten with the operation.
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 12; ++c)
                g.setCells(c, r, QString::number(r) + u':' + QString::number(c));
            g.setCells(9, r, ops[r]);
        }
        QVERIFY(Return::keepReturnRows(g));
        QCOMPARE(g.RowCount(), 2);
        // Former row 1 is now row 0. Column 0 holds the new number 1 instead of 1:0, columns 1 to
        // 10 are kept, and column 11 has been emptied, hence the empty string at the end.
        QCOMPARE(g.Rows(0).mid(0, 12),
                 (QStringList{u"1"_s, u"1:1"_s, u"1:2"_s, u"1:3"_s, u"1:4"_s, u"1:5"_s, u"1:6"_s, u"1:7"_s,
                              u"1:8"_s, ops[1], u"1:10"_s, QString()}));
        // Former row 3 follows as number 2, so the numbering counts the kept rows from 1 and
        // ignores their old positions.
        QCOMPARE(g.Cells(0, 1), u"2"_s);
        QCOMPARE(g.Cells(1, 1), u"3:1"_s);

        // With 8 columns there is no column 9 to read. The call returns false and leaves the rows
        // and cells alone, but the grid is 10 columns wide afterwards, so a caller cannot count on
        // the old width.
        platform::StringGrid none;
        none.setFixedRows(0);
        none.setColCount(8);
        none.setRowCount(2);
        none.setCells(1, 0, u"a"_s);
        none.setCells(1, 1, u"b"_s);
        QVERIFY(!Return::keepReturnRows(none));
        QCOMPARE(none.ColCount(), 10);
        QCOMPARE(none.RowCount(), 2);
        QCOMPARE(none.Cells(1, 1), u"b"_s);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included below it,
// where the class is already complete.
TEXTORIAN_TEST_MAIN(TestWriteOffReturn)
#include "tst_writeoffreturn.moc"
