#include "catalogue/shoes/ShoesMatter.h"
#include "platform/Cp1251.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;

// The footwear materials dictionary in a fresh home: what is saved is read back in
// order and unchanged, and no material can break the file.
class TestShoesMatter : public QObject
{
    Q_OBJECT

private slots:
    void newMaterialsAppendInOrderOfFirstUse()
    {
        testsupport::TempHome home;
        QVERIFY(ShoesMatter::read().isEmpty());
        QVERIFY(ShoesMatter::save({u"Натуральная кожа"_s, u"Натуральная кожа"_s, u"ПЭТ"_s}));
        QVERIFY(ShoesMatter::save({u"Текстиль"_s, u"  "_s, QString(), u"ПЭТ"_s}));
        // The file's sections compare without case: another case of a saved text adds nothing.
        QVERIFY(ShoesMatter::save({u"НАТУРАЛЬНАЯ КОЖА"_s, u"Резина"_s}));
        QCOMPARE(ShoesMatter::read(),
                 QStringList({u"Натуральная кожа"_s, u"ПЭТ"_s, u"Текстиль"_s, u"Резина"_s}));
        // A plain material stays readable in the file, as the dictionary always was.
        const QString file = platform::fromCp1251(home.read(u"ShoesMatter.ini"_s));
        QVERIFY2(file.contains(u"[Натуральная кожа]\r\nMatter=Натуральная кожа\r\n"_s), qPrintable(file));
    }

    void anyTextRoundTrips_data()
    {
        QTest::addColumn<QString>("material");
        QTest::newRow("bracket") << u"Кожа]\r\n[Matter]x=1"_s;
        QTest::newRow("opening bracket") << u"[Кожа"_s;
        QTest::newRow("line feed") << u"Кожа\nнатуральная"_s;
        QTest::newRow("carriage return") << u"Кожа\rнатуральная"_s;
        QTest::newRow("percent and escape look-alike") << u"Хлопок 100% %005D"_s;
        QTest::newRow("surrounding blanks and quotes") << u" \"Кожа\" "_s;
        QTest::newRow("comment start") << u";Кожа"_s;
        QTest::newRow("outside the code page") << u"Кожа ✓ 皮"_s;
        QTest::newRow("equals") << u"Кожа=Замша"_s;
    }
    void anyTextRoundTrips()
    {
        QFETCH(QString, material);
        testsupport::TempHome home;
        QVERIFY(ShoesMatter::save({u"Замша"_s, material, u"ЭВА"_s}));
        QCOMPARE(ShoesMatter::read(), QStringList({u"Замша"_s, material, u"ЭВА"_s}));
        // Saving it again finds it present.
        QVERIFY(ShoesMatter::save({material}));
        QCOMPARE(ShoesMatter::read().size(), 3);
        QCOMPARE(ShoesMatter::unescape(ShoesMatter::escape(material)), material);
    }
};

TEXTORIAN_TEST_MAIN(TestShoesMatter)
#include "tst_shoesmatter.moc"
