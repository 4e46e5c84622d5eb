/*
 * Checks the window-free aggregation code by calling it directly with small tables, sheets and
 * operator answers and comparing exact results. Inputs are literals or JSON fixtures, and the
 * tests share only the separator string gs, so none depends on another having run. Two of them are
 * table driven: a _data function fills named rows, and the function of the same name runs once per
 * row. The ATK file is checked twice, first as raw bytes and then through a Python script that
 * reads it back, so writer and reader do not share their escaping rules.
 */
#include "aggregation/AggregationDocs.h"
#include "aggregation/Atk.h"
#include "operator/Vocabularies.h"
#include "platform/Xlsx.h"
#include "support/FakeOperatorCodes.h"
#include "support/Python.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
namespace Docs = AggregationDocs;

// What the package and ATK tabs read and write without a window: the packages of a
// table, mass-aggregation sheets, package contents and lists from the operator, the
// ATK checks and the ATK formation file.
class TestPackageData : public QObject
{
    Q_OBJECT

    const QString gs = QString(QChar(29));

private slots:
    // A package whose rows are not adjacent is one package with all its rows, listed
    // where it first appears; blank package cells belong to none.
    void packagesOfATable()
    {
        // " B " and "B" must fall into one package, so cells are compared trimmed. Rows count from
        // 0 and the blank cell still uses up number 3, which is why C is found at row 4.
        const QStringList column{u"A"_s, u" B "_s, u"A"_s, u""_s, u"C"_s, u"B"_s};
        const QList<Docs::Package> packages = Docs::listPackages(column);
        QCOMPARE(packages.size(), 3);
        QCOMPARE(packages[0].code, u"A"_s);
        QCOMPARE(packages[0].rows, (QList<int>{0, 2}));
        QCOMPARE(packages[1].code, u"B"_s);
        QCOMPARE(packages[1].rows, (QList<int>{1, 5}));
        QCOMPARE(packages[2].rows, (QList<int>{4}));
    }

    void packageLengths_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("fit");
        QTest::addColumn<QList<int>>("refused");
        // An SSCC has 18 digits, or 20 with its "00" identifier in front; 19 is neither and must
        // be refused.
        QTest::newRow("SSCC") << Docs::kSscc << QList<int>{18, 20} << QList<int>{17, 19, 21};
        // 17 and 75 lie just outside the accepted ends 18 and 74, so an off-by-one at either limit
        // fails here.
        QTest::newRow("transport") << Docs::kKitu << QList<int>{18, 40, 74} << QList<int>{17, 75};
        // The group and set lengths are separate values, not a range: 25 and 31 fit, yet 26 and 30
        // between them do not.
        QTest::newRow("group") << Docs::kGroup << QList<int>{24, 25, 31, 38} << QList<int>{18, 26, 39};
        QTest::newRow("set") << Docs::kSet << QList<int>{24, 25, 31, 38} << QList<int>{20, 30};
    }
    void packageLengths()
    {
        QFETCH(QString, type);
        QFETCH(QList<int>, fit);
        QFETCH(QList<int>, refused);
        // The data row names only the type, so the failing length is passed as the message.
        for (int n : fit)
            QVERIFY2(Docs::packageLengthFits(type, n), qPrintable(QString::number(n)));
        for (int n : refused)
            QVERIFY2(!Docs::packageLengthFits(type, n), qPrintable(QString::number(n)));
    }

    // Tails spelled "_x001D_" in either case, or already separators, move to the tail
    // columns; without one the sheet's own third and fourth columns stay; rows with a
    // short first or second cell (titles) are dropped.
    void massAggregationSheet()
    {
        const QString unit = u"0104601234567890215abcdefghijkl"_s;
        const QString package = u"00046012345000000011"_s;
        // Five rows go in and three come out: the title row is too short, and the last row has a
        // package cell of only 10 characters.
        const platform::XlsxSheet sheet = platform::XlsxSheet::fromRows({
            {u"КИ"_s, u"Упаковка"_s},
            {unit + u"_x001D_91EE06_x001d_92abc"_s, package + u"_X001D_93pk"_s},
            {unit + gs + u"91FF"_s, package},
            {unit, package, u"own tail"_s, u"own package tail"_s},
            {unit, u"0004601234"_s},
        });
        const QList<Docs::SheetRow> rows = Docs::readSheet(sheet);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].content, unit);
        // The cell is cut at the first separator, and the later one stays inside the tail as a
        // real character 29, although the two are spelled in different case.
        QCOMPARE(rows[0].contentTail, gs + u"91EE06"_s + gs + u"92abc"_s);
        QCOMPARE(rows[0].package, package);
        QCOMPARE(rows[0].packageTail, gs + u"93pk"_s);
        QCOMPARE(rows[1].contentTail, gs + u"91FF"_s);
        // This row has neither a tail in its package cell nor a fourth column, so the tail is
        // empty rather than missing.
        QCOMPARE(rows[1].packageTail, QString());
        QCOMPARE(rows[2].contentTail, u"own tail"_s);
        QCOMPARE(rows[2].packageTail, u"own package tail"_s);
    }

    // One row per child of every package that has children, with the vocabularies'
    // texts; a package without children adds nothing.
    void packageContents()
    {
        QList<QStringList> rows;
        // The result comes back in two parts: the return value tells why there are no rows, and
        // the list passed in receives them. Each row holds child, package, status, extended status
        // and package type, in that order.
        QCOMPARE(Docs::packageContents(QString::fromUtf8(testsupport::cisesFixture(u"short_packages.json"_s)),
                                       rows),
                 Docs::ContentsFault::None);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QStringList{u"0104601234567890215unit0001"_s, u"00046012345000000011"_s,
                                       Vocab::StatusKM(u"INTRODUCED"_s), Vocab::StatusExtKM(u"EMPTY"_s),
                                       Vocab::TipUpak(u"BOX"_s)}));
        QCOMPARE(rows[2][1], u"0104601234567890215group000000001"_s);
        QCOMPARE(rows[2][2], Vocab::StatusKM(u"WRITTEN_OFF"_s));
        QCOMPARE(rows[2][4], Vocab::TipUpak(u"GROUP"_s));

        // An empty array counts as unreadable, just like a web page. NoPackages is kept for a
        // well-formed answer whose codes have no children, so the two cases can be told apart.
        QCOMPARE(Docs::packageContents(u"[]"_s, rows), Docs::ContentsFault::Unreadable);
        QCOMPARE(Docs::packageContents(u"<html>"_s, rows), Docs::ContentsFault::Unreadable);
        QCOMPARE(Docs::packageContents(uR"([{"result":{"cis":"x","children":[]}}])"_s, rows),
                 Docs::ContentsFault::NoPackages);
    }

    void forbiddenStatuses()
    {
        QCOMPARE(Docs::forbiddenStatuses({u"В ОБОРОТЕ"_s, u"ВЫБЫЛ"_s}), QString());
        // Each refused status is named once, with its first row counted from 1: the second
        // "СПИСАН" in row 4 adds nothing. The lines do not follow table order, as row 3 comes
        // before row 2.
        QCOMPARE(Docs::forbiddenStatuses({u"В ОБОРОТЕ"_s, u"РАСФОРМИРОВАН"_s, u"СПИСАН"_s, u"СПИСАН"_s}),
                 u"В таблице найдены упаковки с не допустимым статусом:\r\nСПИСАН (строка 3)\r\n"
                 u"РАСФОРМИРОВАН (строка 2)\r\n\r\nУдалите их из таблицы и попробуйте снова"_s);
    }

    void packageSearch()
    {
        const QString answer = QString::fromUtf8(testsupport::cisesFixture(u"search_packages.json"_s));
        const Docs::PackageSearch boxes = Docs::packagesOfType(answer, u"BOX"_s);
        // found is not the size of codes: the answer gives 4, but only two of its codes are boxes.
        QCOMPARE(boxes.found, 4);
        QCOMPARE(boxes.codes, (QStringList{u"00046012345000000011"_s, u"00046012345000000028"_s}));
        QCOMPARE(Docs::packagesOfType(answer, u"ATK"_s).codes, QStringList{u"0007701234567000000000012"_s});
        QCOMPARE(Docs::packagesOfType(u"{\"result\":[]}"_s, u"BOX"_s).found, 0);
        // An answer without a result array gives -1, which keeps it apart from a search that truly
        // found 0.
        QCOMPARE(Docs::packagesOfType(u"{}"_s, u"BOX"_s).found, -1);
    }

    void atkChecks_data()
    {
        QTest::addColumn<QString>("atk");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<int>("fault");
        // The 25 characters carry the owner's INN after the three leading zeros: 000, 7701234567,
        // 000000000012.
        const QString own = u"0007701234567000000000012"_s;
        QTest::newRow("own") << own << u"7701234567"_s << int(Atk::Fault::None);
        QTest::newRow("empty") << QString() << u"7701234567"_s << int(Atk::Fault::Empty);
        QTest::newRow("24 characters") << own.left(24) << u"7701234567"_s << int(Atk::Fault::Length);
        QTest::newRow("other owner") << own << u"7707083893"_s << int(Atk::Fault::OtherOwner);
        // The INN is compared as it stands, so one trailing space is enough to make the owner a
        // different one.
        QTest::newRow("INN as typed") << own << u"7701234567 "_s << int(Atk::Fault::OtherOwner);
    }
    void atkChecks()
    {
        QFETCH(QString, atk);
        QFETCH(QString, inn);
        QFETCH(int, fault);
        QCOMPARE(int(Atk::check(atk, inn)), fault);
    }

    // The formation file as an XML parser reads it: the INN and every code, also one
    // that holds "]]>" or "<&".
    void atkFile()
    {
        // "]]>" would close a CDATA section early if written as it is, while "<&" is harmless only
        // inside one.
        const QStringList codes{u"0104601234567890215abc"_s, u"0104601234567890215a]]>b"_s,
                                u"0104601234567890215<&>"_s};
        // The INN is written outside CDATA, so its "<" must be escaped for the file to parse.
        const QByteArray xml = Atk::formationXml(u"77012345<67"_s, codes);
        // Line ends and indents are checked on the bytes, because a parser would not report a
        // change in them.
        QVERIFY(
            xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<atk_aggregation version=\"1\">\r\n"
                           "    <trade_participant_inn>"));
        QVERIFY(
            xml.contains("\r\n        <packing_product>\r\n            <ki><![CDATA[0104601234567890215abc]]>"
                         "</ki>\r\n        </packing_product>\r\n"));
        QVERIFY(xml.endsWith("    </product_list>\r\n</atk_aggregation>\r\n"));
        testsupport::TempHome home;
        const QString file = home.write(u"atk.xml"_s, xml);
        QString error;
        const QJsonDocument parsed = testsupport::runPythonJson(u"xml/read_atk.py"_s, {file}, &error);
        // The script's error is checked first; otherwise a failed run would show up as an empty
        // root name.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject o = parsed.object();
        QCOMPARE(o[u"root"_s].toString(), u"atk_aggregation"_s);
        QCOMPARE(o[u"version"_s].toString(), u"1"_s);
        QCOMPARE(o[u"inn"_s].toString(), u"77012345<67"_s);
        QStringList read;
        for (const QJsonValue& v : o[u"codes"_s].toArray())
            read << v.toString();
        QCOMPARE(read, codes);
        QCOMPARE(Atk::proposedFileName(u"7701234567"_s, QDate(2026, 12, 14)),
                 u"Формирование АТК ИНН 7701234567_14.12.2026"_s);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it in the same
// file for the Q_OBJECT code to link.
TEXTORIAN_TEST_MAIN(TestPackageData)
#include "tst_packagedata.moc"
