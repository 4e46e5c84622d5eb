/*
 * Works the check boxes of the order options window and checks their states, the stored settings
 * and the effects on the order tab and the session window. init() starts a session for each row,
 * and createForms() has to run before a form pointer is used. Stored settings are written before
 * the forms are made, and the product group goes into the shared Shoes::KodTG before FormShow(),
 * because the boxes expected afterwards depend on both. Later changes go through setChecked(), so
 * the window's own handlers run and may change further boxes.
 */
#include "app/Forms.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "orders/OptionSUZform.h"
#include "orders/SuzOrders.h"
#include "platform/Cp1251.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The extended order options: loading, saving with its checks, and the check boxes'
// chained handlers, which run whenever a box changes, also when the window sets it.
class TestOptionSUZ : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    void writeIni(const QString& text)
    {
        // Rows are written with bare \n; a \r\n already in the text would turn into \r\r\n here.
        // An empty text gives an empty file, which is how the rows without keys start.
        QString crlf = text;
        crlf.replace(u"\n"_s, u"\r\n"_s);
        home->write(u"Textorian.ini"_s, platform::toCp1251(crlf));
    }
    // Looks up by object name and gives null when none matches, so names in the data rows must
    // match the window's exactly.
    QCheckBox* box(const QString& name) const { return OptionSUZform->findChild<QCheckBox*>(name); }
    // "name=1" for a ticked box, "name=0" for a clear one, "+" appended when enabled.
    QStringList states(const QStringList& names) const
    {
        QStringList out;
        for (const QString& name : names) {
            // isEnabled() is also false when a parent of the box is disabled, so a missing "+" can
            // come from the group around it.
            QCheckBox* b = box(name);
            out << name + (b->isChecked() ? u"=1"_s : u"=0"_s) + (b->isEnabled() ? u"+"_s : QString());
        }
        return out;
    }

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // Each row: the group, the stored settings, the boxes changed after showing (name
    // and state, in order) and the states of the boxes named afterwards.
    void chainedHandlers_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("expected");
        // Loading a state a box already has runs no handler: the name boxes stay as at start.
        QTest::newRow("no keys: folder and date ticked")
            << u"lp"_s << QString() << QStringList()
            << QStringList{u"cbMyFolder=1+"_s, u"cbName=0"_s, u"cbInn=0"_s, u"cbDate=1"_s};
        // Both boxes start clear, so the tick on cbDate is a real change: it ticks cbMyFolder as
        // well, and the three name boxes end up enabled, unlike in the row above.
        QTest::newRow("ticking the date ticks the folder box")
            << u"lp"_s << u"[Application]\nSuz_myFolder=0\nSuz_fileDate=0\n"_s << QStringList{u"cbDate=1"_s}
            << QStringList{u"cbMyFolder=1+"_s, u"cbName=0+"_s, u"cbInn=0+"_s, u"cbDate=1+"_s};
        // With no keys cbDate is the only ticked name box, so clearing it leaves none; cbMyFolder
        // is cleared but stays enabled, so it can be ticked again.
        QTest::newRow("clearing the last name box clears the folder box")
            << u"lp"_s << QString() << QStringList{u"cbDate=0"_s}
            << QStringList{u"cbMyFolder=0+"_s, u"cbName=0"_s, u"cbInn=0"_s, u"cbDate=0"_s};
        // Renaming stops once the third box is cleared. The Lp and Radio boxes keep their ticks,
        // so the chain stays within the toys boxes.
        QTest::newRow("clearing the last part box stops renaming")
            << u"toys"_s << QString()
            << QStringList{u"cbNameToys=0"_s, u"cbArtikulToys=0"_s, u"cbMaterialToys=0"_s}
            << QStringList{u"cbNewNameTovar=0+"_s, u"cbNameToys=0"_s, u"cbNameLp=1"_s, u"cbNameRadio=1"_s};
        // cbNameLp stays ticked although Nameshoes=0 is stored: with NewNameFile at 0 the part
        // keys are not applied.
        QTest::newRow("stored renaming off leaves the parts unloaded")
            << u"shoes"_s << u"[SUZ]\nNewNameFile=0\nNameshoes=0\n"_s << QStringList()
            << QStringList{u"cbNewNameTovar=0+"_s, u"cbNameLp=1"_s, u"cbColorLp=1"_s};
        // NewNameFile is left out and renaming still comes up ticked, so the stored 0, 1 and 1 do
        // reach the three part boxes.
        QTest::newRow("radio parts in their stored order")
            << u"radio"_s << u"[SUZ]\nNameRadio=0\nArtikulRadio=1\nBrandRadio=1\n"_s << QStringList()
            << QStringList{u"cbNewNameTovar=1+"_s, u"cbNameRadio=0+"_s, u"cbArtikulRadio=1+"_s,
                           u"cbBrandRadio=1+"_s};
        QTest::newRow("other group: renaming off, the part boxes stay disabled")
            << u"tires"_s << QString() << QStringList{u"cbNameLp=0"_s}
            << QStringList{u"cbNewNameTovar=1+"_s, u"cbNameLp=0"_s, u"cbColorLp=1"_s};
    }
    void chainedHandlers()
    {
        QFETCH(QString, group);
        QFETCH(QString, ini);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, expected);
        writeIni(ini);
        createForms();
        Shoes::KodTG = group;
        OptionSUZform->FormShow();
        for (const QString& change : changes) {
            const QStringList parts = change.split(u'=');
            // "cbDate=0" splits into the box name and its state. setChecked() also works on a
            // disabled box, so a row can change one that a user could not click.
            box(parts[0])->setChecked(parts[1] == u"1"_s);
        }
        QStringList names;
        // Takes the names from the expected states, "cbInn=0+" giving "cbInn", so both lists have
        // the same boxes in the same order.
        for (const QString& e : expected)
            names << e.section(u'=', 0, 0);
        QCOMPARE(states(names), expected);
        const bool renaming = group != u"tires"_s;
        // isHidden() tells whether the group itself was hidden; isVisible() would also be false
        // while its window is not shown, and this test does not call show().
        QCOMPARE(OptionSUZform->gbNameFile->isHidden(), !renaming);
    }

    // A failed check stores nothing and keeps the window open; a passing one stores
    // every option and applies the closing of all orders.
    void saveChecksStoresAndApplies()
    {
        createForms();
        Shoes::KodTG = u"toys"_s;
        OptionSUZform->show();
        OptionSUZform->FormShow();
        for (QCheckBox* b : {OptionSUZform->cbNameToys, OptionSUZform->cbArtikulToys})
            b->setChecked(false);
        OptionSUZform->cbNewNameTovar->setChecked(true);
        // Clearing the last part box also clears cbNewNameTovar, so it is ticked again below. That
        // leaves renaming on with no part chosen, the state the save has to refuse.
        OptionSUZform->cbMaterialToys->setChecked(false);
        OptionSUZform->cbNewNameTovar->setChecked(true);

        QVERIFY(!OptionSUZform->SpeedButton1Click());
        // Compares the whole list, so exactly one message may have appeared by now.
        QCOMPARE(prompt->texts(),
                 QStringList{u"Вы выбрали опцию переименования файлов заказов но не указали \r\n"
                             u"из каких данных формировать название (Наименование, артикул, "
                             u"материал?)"_s});
        // The refused save ticks the name and article boxes itself and leaves material clear, so
        // the next save can pass and stores NameToys as 1 and MaterialToys as 0.
        QVERIFY(OptionSUZform->cbNameToys->isChecked() && OptionSUZform->cbArtikulToys->isChecked());
        QVERIFY(!OptionSUZform->cbMaterialToys->isChecked());
        QVERIFY(AppSettings::read(u"SUZ"_s, u"NewNameFile"_s).isEmpty());
        QVERIFY(OptionSUZform->isVisible());

        OptionSUZform->cbKillZakaz->setChecked(true);
        OptionSUZform->cbDialog->setChecked(true);
        // cbDate is the only ticked name box at this point, so clearing it clears cbMyFolder too;
        // ticking cbInn next brings the folder box back, hence Suz_myFolder is expected as 1.
        OptionSUZform->cbDate->setChecked(false);
        OptionSUZform->cbInn->setChecked(true);
        QVERIFY(OptionSUZform->SpeedButton1Click());
        QVERIFY(!OptionSUZform->isVisible());
        const QList<QPair<QString, QString>> written = {{u"Application/Suz_dialog"_s, u"1"_s},
                                                        {u"Application/Suz_myFolder"_s, u"1"_s},
                                                        {u"Application/Suz_fileInn"_s, u"1"_s},
                                                        {u"Application/Suz_fileDate"_s, u"0"_s},
                                                        {u"Application/Suz_notPablic"_s, u"0"_s},
                                                        {u"SUZ/NewNameFile"_s, u"1"_s},
                                                        {u"SUZ/NameToys"_s, u"1"_s},
                                                        {u"SUZ/MaterialToys"_s, u"0"_s}};
        // Each key is split at its slash: "SUZ/NameToys" reads NameToys from section SUZ.
        for (const auto& [key, value] : written)
            QCOMPARE(AppSettings::read(key.section(u'/', 0, 0), key.section(u'/', 1)), value);
        QVERIFY(!orderTab()->sbClozeAllZakaz->isHidden());
        QCOMPARE(orderTab()->gbZakaz->height(), 212);
        // Unpublished cards not allowed: the session window's box is ticked and locked.
        QVERIFY(SUZ_Form->cbOnlyPub->isChecked() && !SUZ_Form->cbOnlyPub->isEnabled());

        // Shown again, the window reads back what it stored.
        OptionSUZform->cbDialog->setChecked(false);
        // cbDialog was cleared without saving, so its tick can only return from the stored
        // Suz_dialog=1.
        OptionSUZform->FormShow();
        QVERIFY(OptionSUZform->cbDialog->isChecked());
        QVERIFY(!OptionSUZform->cbMaterialToys->isChecked());
        QVERIFY(!OptionSUZform->gbNameTovarToys->isHidden());
        // grab() renders the window even though the save has closed it. The picture has a fixed
        // name in the temporary folder, so each run replaces the last, and a failed write fails
        // the test.
        QVERIFY(OptionSUZform->grab().save(QDir::temp().filePath(u"orders-options.png"_s)));
    }
};

TEXTORIAN_TEST_MAIN(TestOptionSUZ)
#include "tst_optionsuz.moc"
