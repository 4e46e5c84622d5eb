/*
 * Builds footwear card names through NkCardKit::ComposeName from the profile's nameParts, with a
 * hash and a list standing in for the editors and switches, so no form is created. A data row
 * holds the editors that differ from a shared sample, the switches that are ticked and the full
 * expected name. The test lays the differences over a fresh sample and compares the whole string.
 * A separate test ties the hand-written default switches to the profile, so the rows that use them
 * follow the real defaults.
 */
#include "catalogue/core/NkCardKit.h"
#include "catalogue/shoes/ShoesProfile.h"
#include "support/TestMain.h"

#include <QHash>

using namespace Qt::StringLiterals;

// The composed footwear card name over states of the editors: the parts, their
// separators and casing, the brands left out and the country cut.
class TestShoesName : public QObject
{
    Q_OBJECT

    using Editors = QHash<QString, QString>;

    // The sample brand is one of the texts that mean no brand, so a row that sets none expects
    // none in the name. The upper-case values exercise the recasing: ЧЕРНЫЙ comes out as "черный".
    static Editors sample()
    {
        return {{u"ACcbVid"_s, u"КРОССОВКИ"_s},
                {u"ACcbBrand"_s, u"Без товарного знака"_s},
                {u"edVerch"_s, u"Натуральная кожа"_s},
                {u"ACcbColor"_s, u"ЧЕРНЫЙ"_s},
                {u"ACcbSize"_s, u"40"_s},
                {u"cbArtikul"_s, u"Артикул"_s},
                {u"edArtikul"_s, u"A-17"_s},
                {u"ACcbCountry"_s, u"643: РОССИЯ (RU|RUS)"_s}};
    }
    // The switches' defaults: material, colour, size and article on, country off.
    static QStringList defaultSwitches()
    {
        // The order counts: the list is compared element by element with the profile's switches.
        return {u"cbMaterial"_s, u"cbColor"_s, u"cbRazmer"_s, u"cbArt"_s};
    }

    // An editor missing from the hash reads as an empty string and a switch missing from the list
    // as off. The lambdas hold references to the arguments, so the source must not outlive this
    // call.
    static QString compose(const Editors& editors, const QStringList& ticked)
    {
        NkCardKit::NameSource source;
        source.text = [&](const QString& c) { return editors.value(c); };
        source.ticked = [&](const QString& c) { return ticked.contains(c); };
        return NkCardKit::ComposeName(ShoesProfile::shared().nameParts, source);
    }

private slots:
    void theSwitchesDefaultsAreTheGroups()
    {
        // cbBrand is passed over whatever its default, because the brand needs no tick in the rows
        // below: it appears there with an empty switch list.
        QStringList on;
        for (const NkProfile::Switch& s : ShoesProfile::shared().settings.switches)
            if (s.def && s.control != "cbBrand"_L1)
                on << s.control;
        QCOMPARE(on, defaultSwitches());
        // The dates and the key are the participant's, the switches the group's.
        QCOMPARE(ShoesProfile::shared().settings.section, u"participant"_s);
        QCOMPARE(ShoesProfile::shared().settings.switchSection, u"group"_s);
    }

    void composedName_data()
    {
        QTest::addColumn<Editors>("changes");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("name");
        const QStringList all = defaultSwitches() << u"cbCountry"_s;
        QTest::newRow("defaults") << Editors{} << defaultSwitches()
                                  << u"Кроссовки, натуральная кожа, цвет черный, размер 40, Артикул A-17"_s;
        // Outer blanks go but the typed casing stays, and the brand follows the kind after a
        // space, not a comma.
        QTest::newRow("brand as typed")
            << Editors{{u"ACcbBrand"_s, u"  ReD Fox "_s}} << QStringList() << u"Кроссовки ReD Fox"_s;
        // The match ignores case, and a brand of blanks alone counts as none.
        for (const QString& none : {u"нет"_s, u"НЕТ"_s, u"-"_s, u"без ТОВАРНОГО знака"_s, u"   "_s})
            QTest::addRow("brand left out: '%s'", qPrintable(none))
                << Editors{{u"ACcbBrand"_s, none}} << QStringList() << u"Кроссовки"_s;
        QTest::newRow("article kind as it stands")
            << Editors{{u"cbArtikul"_s, u"Модель / Артикул"_s}} << QStringList{u"cbArt"_s}
            << u"Кроссовки, Модель / Артикул A-17"_s;
        QTest::newRow("size as it stands") << Editors{{u"ACcbSize"_s, u"37-37,5"_s}}
                                           << QStringList{u"cbRazmer"_s} << u"Кроссовки, размер 37-37,5"_s;
        QTest::newRow("kind first upper") << Editors{{u"ACcbVid"_s, u"пантолеты (ШЛЕПАНЦЫ)"_s}}
                                          << QStringList() << u"Пантолеты (шлепанцы)"_s;
        // The code with its colon and the bracketed tail are cut, then the rest is recased: "643:
        // РОССИЯ (RU|RUS)" gives "Россия".
        QTest::newRow("country cut from the list entry")
            << Editors{} << QStringList{u"cbCountry"_s} << u"Кроссовки, Россия"_s;
        // Only the first letter of the whole country is upper, so the second word goes to lower
        // case.
        QTest::newRow("country of two words") << Editors{{u"ACcbCountry"_s, u"896: ЮЖНАЯ ОСЕТИЯ (OS|OST)"_s}}
                                              << QStringList{u"cbCountry"_s} << u"Кроссовки, Южная осетия"_s;
        QTest::newRow("country typed without code") << Editors{{u"ACcbCountry"_s, u"италия"_s}}
                                                    << QStringList{u"cbCountry"_s} << u"Кроссовки, Италия"_s;
        // The value is six characters long with its blanks and three without, so the limit applies
        // to the trimmed text. "италия" above, with six letters, is kept.
        QTest::newRow("country of five characters or fewer")
            << Editors{{u"ACcbCountry"_s, u" Чад  "_s}} << QStringList{u"cbCountry"_s} << u"Кроссовки"_s;
        QTest::newRow("every part, brand given")
            << Editors{{u"ACcbBrand"_s, u"Ботас"_s}} << all
            << u"Кроссовки Ботас, натуральная кожа, цвет черный, размер 40, Артикул A-17, Россия"_s;
        // A blank kind still composes: the name begins with the next part's separator.
        QTest::newRow("blank kind, brand next")
            << Editors{{u"ACcbVid"_s, QString()}, {u"ACcbBrand"_s, u"Ботас"_s}} << QStringList{u"cbColor"_s}
            << u" Ботас, цвет черный"_s;
        // A kind of blanks counts as empty, so none of its blanks reach the name.
        QTest::newRow("blank kind, colour next")
            << Editors{{u"ACcbVid"_s, u"  "_s}} << QStringList{u"cbColor"_s} << u", цвет черный"_s;
    }
    void composedName()
    {
        QFETCH(Editors, changes);
        QFETCH(QStringList, ticked);
        QFETCH(QString, name);
        Editors editors = sample();
        // An empty value in a row replaces the sample's too, which is how the blank kind is set.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            editors[it.key()] = it.value();
        QCOMPARE(compose(editors, ticked), name);
    }
};

TEXTORIAN_TEST_MAIN(TestShoesName)
#include "tst_shoesname.moc"
