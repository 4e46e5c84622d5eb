/*
 * Checks the lookup tables and text converters used for electronic documents: region names, units
 * of measure, decimal points, XML and JSON escaping, and windows-1251 output. Each table-driven
 * slot has a partner with the suffix _data; Qt Test runs the partner first, then the slot once per
 * row, and QFETCH takes the columns by name and type. Every check calls a plain function on
 * literal input, so no row depends on another.
 */
#include "edo/EdoTables.h"
#include "platform/Cp1251.h"
#include "support/TestMain.h"

#include <QtTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

class TestEdoTables : public QObject
{
    Q_OBJECT

private slots:
    void regions_data()
    {
        // The two lookups treat a code they lack differently: RegionName gives an empty string,
        // KodRegion a fixed text for an unknown region. Codes 91 and 92 are known to KodRegion
        // alone.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("upd");
        QTest::addColumn<QString>("address");
        QTest::newRow("77") << 77 << u"г. Москва"_s << u"Москва город"_s;
        QTest::newRow("91 only read") << 91 << QString() << u"Крым республика"_s;
        // The blank at the end belongs to the expected value: QCOMPARE is exact, so trimming the
        // table would fail here.
        QTest::newRow("92 trailing blank") << 92 << QString() << u"Севастополь город "_s;
        QTest::newRow("99 trailing blank")
            << 99 << u"Иные территории, включая город и космодром Байконур"_s << u"Байконур город "_s;
        QTest::newRow("1 first") << 1 << u"Республика Адыгея (Адыгея)"_s << u"Адыгея республика"_s;
        QTest::newRow("0") << 0 << QString() << u"Не известный регион"_s;
        QTest::newRow("85 in neither") << 85 << QString() << u"Не известный регион"_s;
        QTest::newRow("negative") << -5 << QString() << u"Не известный регион"_s;
        QTest::newRow("past the table") << 100 << QString() << u"Не известный регион"_s;
    }
    void regions()
    {
        QFETCH(int, code);
        QFETCH(QString, upd);
        QFETCH(QString, address);
        QCOMPARE(EDO_OUT::RegionName(code), upd);
        QCOMPARE(EDO_OUT::KodRegion(code), address);
    }

    void units_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("кг") << u"кг"_s << u"166"_s << u"Килограмм"_s;
        QTest::newRow("КГ") << u"КГ"_s << u"166"_s << u"Килограмм"_s;
        QTest::newRow("Кг") << u"Кг"_s << u"166"_s << u"Килограмм"_s;
        QTest::newRow("кор") << u"кор"_s << u"8751"_s << u"Коробка"_s;
        // The short form has its own code, but the full word falls to the default, 796, as do an
        // empty unit and one with a blank before it.
        QTest::newRow("коробка") << u"коробка"_s << u"796"_s << u"шт"_s;
        QTest::newRow("шт") << u"шт"_s << u"796"_s << u"шт"_s;
        QTest::newRow("empty") << QString() << u"796"_s << u"шт"_s;
        QTest::newRow("л") << u"л"_s << u"112"_s << u"Литр"_s;
        QTest::newRow("упак") << u"упак"_s << u"778"_s << u"Упаковка"_s;
        QTest::newRow("blank around") << u" кг"_s << u"796"_s << u"шт"_s;
    }
    void units()
    {
        QFETCH(QString, unit);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(EDO_OUT::OkeiCode(unit), code);
        // Both lookups must agree on the code, since callers may use either.
        QCOMPARE(EDO_OUT::OkeiCodeName(unit).code, code);
        QCOMPARE(EDO_OUT::OkeiCodeName(unit).name, name);
    }

    void dotDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << u"12,50"_s << QChar(u',') << u"12.50"_s;
        QTest::newRow("point") << u"12.50"_s << QChar(u',') << u"12.50"_s;
        QTest::newRow("blanks kept") << u"1 250,00"_s << QChar(u',') << u"1 250.00"_s;
        QTest::newRow("other locale separator") << u"7·5"_s << QChar(u'·') << u"7.5"_s;
        // A comma becomes a point even when the separator passed in is another character.
        QTest::newRow("comma with another separator") << u"7,5"_s << QChar(u'·') << u"7.5"_s;
    }
    void dotDecimal()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        QCOMPARE(EDO_OUT::DotDecimal(text, separator), expected);
    }

    void escapes()
    {
        // The ampersand of text that is already escaped is escaped again, so &amp; comes out as
        // &amp;amp; and reads back as it was typed.
        QCOMPARE(EDO_OUT::XMLtoString(u"a&b\"c<d>e'f&amp;"_s), u"a&amp;b&quot;c&lt;d&gt;e&apos;f&amp;amp;"_s);
        QCOMPARE(EDO_OUT::QuotToEntity(u"\"a\" & b"_s), u"&quot;a&quot; & b"_s);
        // A long text with its quote near the end, and the characters JSON must escape:
        // the result, put between quotes, parses back to the text.
        const QString text = QString(300, u'x') + u"\"y\\z\u001d\n"_s;
        const QString escaped = EDO_OUT::JSONtoString(text);
        QVERIFY(escaped.contains(u"x\\\"y"_s));
        QVERIFY(escaped.contains(u"\\u001d"_s));
        const auto back = nlohmann::json::parse(u"\""_s.append(escaped).append(u'"').toStdString());
        QCOMPARE(QString::fromStdString(back.get<std::string>()), text);
    }

    // The file's bytes: windows-1251 where the code page has the character, a character
    // reference where it does not.
    void cp1251Xml()
    {
        // The literal is split because a hex escape takes every hex digit after it: written
        // together, \xDF and the letter a would be one number. The emoji is two UTF-16 units but
        // must give one reference, 128512.
        QCOMPARE(platform::toCp1251Xml(u"Яa€Ω😀"_s), QByteArray("\xDF"
                                                               "a\x88&#937;&#128512;"));
        // Half of a surrogate pair is no character and cannot be referenced in XML, so U+FFFD,
        // 65533, takes its place.
        QCOMPARE(platform::toCp1251Xml(QString(QChar(0xD800)) + u'b'), QByteArray("&#65533;b"));
    }
};

TEXTORIAN_TEST_MAIN(TestEdoTables)
#include "tst_edotables.moc"
