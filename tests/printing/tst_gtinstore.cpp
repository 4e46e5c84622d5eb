/*
 * Checks the description store: an ini file with one section per GTIN, written by saveDescription
 * and storeImported, cleared by eraseDescription and read back by findDescription. The tests drive
 * these calls inside a session home and then judge the file itself, through dump, single keys or
 * raw bytes. Import runs in three steps: importKindOf turns a caption into a kind, importValues
 * picks the values out of the text, and storeImported writes them. The simulated write failure
 * outlives a single call, so it has to be cleared before the next test.
 */
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "printing/OpisanieGtin.h"
#include "support/PromptFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDir>

using namespace Qt::StringLiterals;
using namespace OpisanieGtin;

namespace {

const QString kInn = u"7707083893"_s;
// Fourteen digits: the leading zero is what padGtin puts before 4601234567893, the 13-digit form
// that also appears in the import rows.
const QString kGtin = u"04601234567893"_s;

// The sections of the store as "section: key=value ..." lines, in file order.
QStringList dump(const QString& file)
{
    // Opened from the path on each call, so what gets compared is the text that reached the file.
    const IniFiles::TIniFile ini(file);
    QStringList sections, out;
    ini.ReadSections(sections);
    for (const QString& s : sections) {
        QStringList values;
        ini.ReadSectionValues(s, values);
        out << s + u": "_s + values.join(u' ');
    }
    return out;
}

// cardText hands back a reference, so columns that are not listed keep whatever a new CardTexts
// holds. The numbers are card columns, and the saving tests tie them to ini keys, for example 31
// to nameprint and 41 to price.
CardTexts card(std::initializer_list<std::pair<int, QString>> values)
{
    CardTexts c;
    for (const auto& [col, text] : values)
        cardText(c, col) = text;
    return c;
}

} // namespace

class TestGtinStore : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    QString store() const { return storeFile(u"ОБУВНЫЕ ТОВАРЫ"_s, u"shoes"_s, kInn); }

private slots:
    // Qt Test calls init and cleanup around each test function and, for table-driven ones, around
    // each data row. The comparisons of the whole store count on no sections being left from the
    // row before.
    void init() { startSession(); }
    void cleanup()
    {
        // A failed QVERIFY or QCOMPARE returns from the test at once and would skip a clear
        // written further down in it. Clearing here as well keeps the failure from spreading to
        // later tests.
        platform::testing::clearWriteFailure();
        endSession();
    }

    void padding()
    {
        QCOMPARE(padGtin(u"4601234567893"_s), kGtin);
        QCOMPARE(padGtin(u"1"_s), u"00000000000001"_s);
        // Padding only fills up to 14 characters; a longer text, here 15 digits, comes back whole
        // rather than cut.
        QCOMPARE(padGtin(u"123456789012345"_s), u"123456789012345"_s);
    }

    // ---- saving

    void savesNewSectionInKeyOrder()
    {
        CardTexts c = card({{31, u"Ботинки для печати"_s},
                            {32, u" Бренд "_s},
                            {33, u"Россия"_s},
                            {40, u"4601234567893"_s},
                            {41, u"123456,78"_s},
                            {42, u"22%"_s},
                            {44, u"777"_s},
                            {45, u"1"_s},
                            {56, u" первая\r\nвторая\nтретья "_s},
                            {46, u"Цвет"_s},
                            {47, u"синий"_s}});
        // The last two arguments are the listed name and brand. Both differ from the card here,
        // "Ботинки" against "Ботинки для печати" and "Другой" against "Бренд", so nameprint and
        // brandprint are written.
        QVERIFY(saveDescription(store(), kGtin, c, u"Ботинки"_s, u"Другой"_s));
        // Keys follow the store's own order, not the column numbers: price (41) comes after
        // deskription (56). Outer spaces are dropped, and a line break, \r\n or \n, turns into one
        // space, which keeps the value on a single ini line.
        QCOMPARE(dump(store()),
                 QStringList{kGtin + u": nameprint=Ботинки для печати brandprint=Бренд "
                                     u"country=Россия ean=4601234567893 OzonId=777 quantity=1 "
                                     u"deskription=первая вторая третья price=123456,78 sno=22% "
                                     u"dp1Name=Цвет dp1Value=синий"_s});
        // The price keeps its kopecks however large it is.
        QCOMPARE(findDescription(store(), kGtin).value(41), u"123456,78"_s);
        // Single-byte text on disk.
        QVERIFY(home->read(u"Gtin_shoes_7707083893.ini"_s).contains(platform::toCp1251(u"Россия"_s)));
    }

    void saveRemovesWhatIsBlankOrListed_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("gone");
        // The comparison with the listed name is made on trimmed text: " Ботинки " equals
        // "Ботинки", so the old nameprint has to go rather than be overwritten.
        QTest::newRow("print name as listed") << 31 << u" Ботинки "_s << QStringList{u"nameprint"_s};
        QTest::newRow("brand as listed") << 32 << u"Бренд"_s << QStringList{u"brandprint"_s};
        QTest::newRow("country cleared") << 33 << u"  "_s << QStringList{u"country"_s};
        // The rate and pNDC live and die with the price: a price of zero or blank takes both
        // along, even though the card still carries 5% in column 42.
        QTest::newRow("price zero") << 41 << u"0,00"_s << QStringList{u"price"_s, u"sno"_s, u"pNDC"_s};
        QTest::newRow("price blank") << 41 << QString() << QStringList{u"price"_s, u"sno"_s, u"pNDC"_s};
    }
    void saveRemovesWhatIsBlankOrListed()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QStringList, gone);
        // The section starts with the six keys checked below, so a missing key proves removal.
        // pNDC comes from this text alone, as the card does not set it, and must survive as long
        // as the price does.
        home->write(u"Gtin_shoes_7707083893.ini"_s,
                    platform::toCp1251(u"[04601234567893]\r\nnameprint=Старое\r\nbrandprint=Старый\r\n"
                                       u"country=Китай\r\nprice=10,00\r\nsno=5%\r\npNDC=1\r\n"
                                       u"[04601234567800]\r\ncountry=Китай\r\n"_s));
        CardTexts c =
            card({{31, u"Новое"_s}, {32, u"Новый"_s}, {33, u"Россия"_s}, {41, u"12,00"_s}, {42, u"5%"_s}});
        cardText(c, column) = text;
        QVERIFY(saveDescription(store(), kGtin, c, u"Ботинки"_s, u"Бренд"_s));
        const IniFiles::TIniFile ini(store());
        for (const QString& key :
             {u"nameprint"_s, u"brandprint"_s, u"country"_s, u"price"_s, u"sno"_s, u"pNDC"_s})
            QCOMPARE(ini.ValueExists(kGtin, key), !gone.contains(key));
        // The other product is untouched.
        QCOMPARE(ini.ReadString(u"04601234567800"_s, u"country"_s, QString()), u"Китай"_s);
    }

    void erasesSection()
    {
        QVERIFY(saveDescription(store(), kGtin, card({{31, u"А"_s}, {33, u"Россия"_s}}), {}, {}));
        QVERIFY(saveDescription(store(), u"04601234567800"_s, card({{33, u"Китай"_s}}), {}, {}));
        // The GTIN is trimmed before the lookup; without that the section would not be found and
        // the dump below would still show two products.
        QVERIFY(eraseDescription(store(), u" "_s + kGtin + u" "_s));
        QCOMPARE(dump(store()), QStringList{u"04601234567800: country=Китай"_s});
        QVERIFY(findDescription(store(), kGtin).isEmpty());
        // Erasing what is not there changes nothing.
        QVERIFY(eraseDescription(store(), kGtin));
        QCOMPARE(dump(store()), QStringList{u"04601234567800: country=Китай"_s});
    }

    void failedSaveLeavesStoreAsItWas()
    {
        QVERIFY(saveDescription(store(), kGtin, card({{31, u"А"_s}, {33, u"Россия"_s}}), {}, {}));
        const QByteArray before = home->read(u"Gtin_shoes_7707083893.ini"_s);
        // Stays in force for both the save and the import below, which must each report failure
        // and leave the bytes unchanged.
        platform::testing::failWritesAfter(5);
        QString error;
        QVERIFY(!saveDescription(store(), kGtin, card({{31, u"Б"_s}, {34, u"Завод"_s}}), {}, {}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!storeImported(store(), ImportKind::Ean13, {{kGtin, u"4601234567893"_s}}, {}, &error));
        platform::testing::clearWriteFailure();
        QCOMPARE(home->read(u"Gtin_shoes_7707083893.ini"_s), before);
        // Nothing is left beside the store.
        QCOMPARE(QDir(home->path()).entryList(QDir::Files), QStringList{u"Gtin_shoes_7707083893.ini"_s});
    }

    // ---- import

    void importsValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("stored"); // key=value of kGtin after the import
        // Put before the wanted line in one row and alone in another: 999 must never end up under
        // kGtin.
        const QString other = u"04601234567800;999\n"_s;
        QTest::newRow("price of the 13 digits")
            << u"Цена"_s << other + u"4601234567893;12.5\n"_s << QStringList{u"price=12,50"_s, u"sno=10%"_s};
        QTest::newRow("price of the whole GTIN")
            << u"Цена"_s << u"04601234567893; 7,1 \r\n"_s << QStringList{u"price=7,10"_s, u"sno=10%"_s};
        // A price that cannot be read leaves the stored rate alone too, so 5% stays although the
        // import is given 10%.
        QTest::newRow("price not a number keeps the old one")
            << u"Цена"_s << u"4601234567893;двенадцать\n"_s << QStringList{u"price=1,00"_s, u"sno=5%"_s};
        // The 13 digits may stand anywhere before the semicolon, here after "x ", and the search
        // stops at the first matching line, so the later value 1 is ignored.
        QTest::newRow("first line only")
            << u"EAN13"_s << u"x 4601234567893;2000000000015\n4601234567893;1\n"_s
            << QStringList{u"price=1,00"_s, u"sno=5%"_s, u"ean=2000000000015"_s};
        QTest::newRow("value after the first ;")
            << u"ОЗОН Id"_s << u"4601234567893;12;34\n"_s
            << QStringList{u"price=1,00"_s, u"sno=5%"_s, u"OzonId=12;34"_s};
        QTest::newRow("no line") << u"EAN13"_s << other << QStringList{u"price=1,00"_s, u"sno=5%"_s};
        QTest::newRow("line without ;")
            << u"EAN13"_s << u"4601234567893\n"_s << QStringList{u"price=1,00"_s, u"sno=5%"_s};
    }
    void importsValues()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QStringList, stored);
        home->write(u"Gtin_shoes_7707083893.ini"_s, "[04601234567893]\r\nprice=1,00\r\nsno=5%\r\n");
        const std::optional<ImportKind> k = importKindOf(kind);
        QVERIFY(k);
        // An empty cell of the grid matches nothing.
        const QMap<QString, QString> values = importValues(*k, {kGtin, QString(), u" "_s}, file);
        QVERIFY(storeImported(store(), *k, values, u"10%"_s));
        QStringList got;
        IniFiles::TIniFile(store()).ReadSectionValues(kGtin, got);
        QCOMPARE(got, stored);
        // Neither the other product of the file nor the blank grid cells may get a section of
        // their own.
        QCOMPARE(dump(store()).size(), 1);
    }
};

TEXTORIAN_TEST_MAIN(TestGtinStore)
#include "tst_gtinstore.moc"
