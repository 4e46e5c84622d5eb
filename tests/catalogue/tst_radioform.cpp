/*
 * Drives the radio-electronics card form against a fake HTTP catalogue and a temporary home
 * folder, calling the form's handlers directly or clicking its buttons and then checking widgets,
 * grid cells, prompts, stored settings and the requests sent. Each test function, and each row of
 * a data table, starts from a new session, service and catalogue, and builds its form through
 * makeForm or cardForm. The form's grid has three modes, "AL" for the catalogue's list, "TK" for
 * the working table and "NABOR" for sets, and many expectations depend on which one is set before
 * a handler runs. Feeds are compared as whole strings, so the order of the JSON members is part of
 * what is checked. Expected answers to questions are queued on the prompt before the call that
 * asks them.
 */
#include "CardFormHost.h"
#include "ListedCard.h"
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/core/UpakForm.h"
#include "catalogue/radio/NC_radio_frm.h"
#include "catalogue/radio/RadioProfile.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// Serves as the participant's number, as the section name in Textorian.ini and as part of the GTIN
// list file's name. Changing it therefore moves what store and stored address, as well as the
// expected lines of attributeViewAndGtinList.
const QString kInn = u"7707083893"_s; // passes the INN check

using Cells = QList<QPair<int, QString>>;

// Gives dates in the form the settings file and the grid use, so a date editor can be compared
// with a plain literal such as "15.03.2023".
QString day(const QDate& d)
{
    return d.toString(u"dd.MM.yyyy"_s);
}

} // namespace

// The radio-electronics card form: its settings against the settings file, its card
// list against the fake catalogue, its views and its table.
class TestRadioForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Declared after the HTTP service because it is built on a reference to it: members are
    // destroyed in reverse order, so the catalogue goes first here, and cleanup follows the same
    // order by hand.
    std::unique_ptr<FakeCatalogue> catalogue;
    // Read through a lambda each time the form asks, so a test may change it before or after
    // makeForm. The ini helpers keep using kInn whatever this holds.
    QString inn = kInn;
    // Set by the form's markInnWrong callback. init clears it, so a true value comes from the
    // running test.
    bool innMarked = false;
    // Collects the milliseconds the form asks to wait instead of waiting. Tests use it both to see
    // that a pause was asked for and to count the requests it separates: 250 GTINs taken in three
    // requests leave two entries of 5000.
    QList<int> pauses;

    // The callbacks set here come after wireCardHost, so they stand whatever the wiring assigned
    // before. They capture this test object, which means the form must not outlive it. The form is
    // returned neither activated nor shown: a test that needs the stored settings calls
    // FormActivate itself, and one that needs the vocabulary filled calls FormShow.
    std::unique_ptr<TNC_radio_frm> makeForm()
    {
        auto form = std::make_unique<TNC_radio_frm>();
        wireCardHost(*form, [this] { return inn; });
        form->host.groupCaption = [] { return u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s; };
        form->host.markInnWrong = [this] { innMarked = true; };
        form->pause = [this](int ms) { pauses << ms; };
        return form;
    }
    // Writes into the section of kInn. A test calls it before FormActivate, since activation is
    // the step that reads the settings into the widgets. The ini object lives for this call alone,
    // so nothing is held open while the form works on the same file.
    void store(const QString& key, const QString& value)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        ini.WriteString(kInn, key, value);
    }
    QString stored(const QString& key)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(kInn, key, u"<none>"_s);
    }
    // The name is a key of the form's switches, such as "cbBrand", "cbArt" or "cbCountry". The
    // looked-up widget is used at once, so the name has to be one the profile defines.
    static bool ticked(const TNkCardForm& form, const QString& name)
    {
        return form.switches.value(name)->isChecked();
    }
    // A unit card that passes the check, in a form shown once.
    std::unique_ptr<TNC_radio_frm> cardForm()
    {
        // The order matters: activation reads the settings, showing fills the groups and
        // categories, and the category chosen next refills the kind, TN VED and OKPD2 boxes. The
        // values typed below come last, because a later category change would replace them.
        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        // Lamp parts: a category with every type of the variable characteristic.
        choose(*form, u"8539"_s, u"Части ламп и осветительного оборудования"_s);
        // These edits complete a card that passes CheckKartNK: a listed kind, a brand, an article,
        // an OKPD2 code in full form, a TN VED entry and a GTIN. Tests of refusals then spoil one
        // of them, and tests of the feed expect exactly these texts.
        form->ACcbVid->setEditText(u"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ"_s);
        form->ACcbBrand->setEditText(u"Север"_s);
        form->edArtikul->setText(u"T8"_s);
        form->acOKPD->setEditText(u"27.40.39.113 Светильники с светодиодными лампами"_s);
        form->edTNVED->setEditText(u"9405110001: Люстры"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        return form;
    }
    // The group of that heading, then the category, as the user picks them.
    static void choose(TNC_radio_frm& form, const QString& heading, const QString& category)
    {
        // The heading is matched by prefix because the entries read like "9405: Светильники...".
        // The loop does not stop at a hit, so with two matching entries the last would win. With
        // no match the current group stays.
        for (int i = 0; i < form.cbTnved_G->count(); ++i)
            if (form.cbTnved_G->itemText(i).startsWith(heading))
                form.cbTnved_G->setCurrentIndex(i);
        // The change handler is called by hand, as the form's handlers are throughout these tests,
        // and it must run before the category is looked up, since it fills cbKategoriya for the
        // group. An unknown category makes findText return -1, which leaves the box with no
        // choice.
        form.cbTnved_GChange();
        if (!category.isEmpty())
            form.cbKategoriya->setCurrentIndex(form.cbKategoriya->findText(category));
    }
    // Keeps the order of the entries, so comparisons made with it check the order offered to the
    // user as well as the contents.
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Returns the whole row, including any cells past the titled columns. In
    // addedRowFillsTheColumns the row of an added card is wider than the 32 titles, so callers
    // there index cells or take a mid of them.
    static QStringList row(const TNkCardForm& form, int r) { return form.sgNK->Rows(r); }
    // A lamp-torch unit card of the working table as the editor writes it.
    static QStringList baseRow()
    {
        // Columns of the working table as the tests use them: 0 heading, 1 name, 2 brand, 3 kind,
        // 4 own kind, 5 and 6 article and its type, 7 OKPD2, 10 TN VED, 11 card kind, 12 category,
        // 13 country, 14 GTIN, 15 characteristic, 16 to 19 minimum and maximum with units, 22 to
        // 25 documents with dates, 30 card id. Cells not listed below stay empty. With 31 cells
        // the highest valid index is 30.
        QStringList row(31);
        for (const auto& [col, text] : Cells{{0, u"8513"_s},
                                             {1, u"Фонарь \"Луч\""_s},
                                             {2, u"Север"_s},
                                             {3, u"ФОНАРЬ"_s},
                                             {5, u"T8"_s},
                                             {6, u"Артикул"_s},
                                             {7, u"27.40.21.110"_s},
                                             {8, u"ОТСУТСТВУЕТ"_s},
                                             {9, u"ОТСУТСТВУЕТ"_s},
                                             {10, u"8513100000"_s},
                                             {11, u"Единица товара"_s},
                                             {12, u"Фонари"_s},
                                             {13, u"RU"_s},
                                             {14, u"4600000000017"_s}})
            row[col] = text;
        return row;
    }
    // Takes the row by value, so the shared base row is not altered and calls can be nested.
    // Changes apply in order, the later one winning for a repeated column, and each column must
    // lie inside the row: for baseRow that is 0 to 30.
    static QStringList with(QStringList row, const Cells& changes)
    {
        for (const auto& [col, text] : changes)
            row[col] = text;
        return row;
    }
    // Puts rows straight onto the grid as a working table, passing the card editor by. The titles
    // occupy grid row 0, so the list's element 0 lands in grid row 1, and the expected row numbers
    // in the tests are shifted by one in the same way. Calling it again on the same form replaces
    // the table, as tableCheckSizes does.
    void table(TNC_radio_frm& form, const QList<QStringList>& rows)
    {
        form.ModeNK = u"TK"_s;
        platform::StringGrid& g = *form.sgNK;
        g.setColCount(31);
        g.setRowCount(int(rows.size()) + 1);
        g.setRows(0, form.profile().layouts.value(u"TK"_s).titles);
        for (int r = 0; r < rows.size(); ++r)
            g.setRows(r + 1, rows.at(r));
    }

    // A torch card of the catalogue: its packaging levels as "value/multiplier/level",
    // its attributes as "id/value[/type[/gtin]]".
    static json torchCard(const QStringList& levels, const QStringList& attrs,
                          const json& flags = json::object())
    {
        // Each level needs its three parts. "04600000000055/6/inner-pack" becomes value
        // 04600000000055, multiplier 6 and level inner-pack. The first level passed is the trade
        // unit, whose GTIN is the one tests look the card up by.
        json ids = json::array();
        for (const QString& l : levels) {
            const QStringList p = l.split(u'/');
            ids.push_back({{"value", p[0].toStdString()},
                           {"type", "gtin"},
                           {"multiplier", p[1].toInt()},
                           {"level", p[2].toStdString()}});
        }
        json goodAttrs = json::array();
        for (const QString& a : attrs) {
            const QStringList p = a.split(u'/');
            // Value and id are required, type and GTIN optional. "24005/10/шт" gives id 24005,
            // value "10" and type "шт"; "4424/Блок//04600000000055" has an empty third part, so no
            // type is written but the GTIN of the packaging level is. A value containing a slash
            // cannot be expressed in this notation.
            json attr{{"attr_id", p[0].toInt()}, {"attr_value", p[1].toStdString()}};
            if (p.size() > 2 && !p[2].isEmpty())
                attr["attr_value_type"] = p[2].toStdString();
            if (p.size() > 3)
                attr["gtin"] = p[3].toStdString();
            goodAttrs.push_back(attr);
        }
        // The card carries two category names, the first led by an OKPD2 group and the second
        // plain; tests that read the card back expect the plain one, "Фонари". The fixed id 777001
        // means that a second card in the same store must be given another id by the test.
        json card{{"good_id", 777001},
                  {"good_name", "Фонарь Луч"},
                  {"good_status", "published"},
                  {"identified_by", ids},
                  {"categories", json::array({{{"cat_name", "27.40.21 Фонари"}}, {{"cat_name", "Фонари"}}})},
                  {"good_attrs", goodAttrs}};
        // Applied last, so a flag may add a member or replace one set above. Tests use it for
        // "is_sim", "is_set", "is_kit", "is_tech_gtin" and "brand_name".
        for (const auto& [key, value] : flags.items())
            card[key] = value;
        return card;
    }
    // Runs `act` on the packaging dialog that `open` shows and closes it; false when
    // `open` showed none.
    static bool inDialog(const std::function<void()>& open, const std::function<void(TUpakForm&)>& act)
    {
        // A modal dialog blocks the call that opens it, so its handling has to come from inside
        // its own event loop. The zero-interval timer fires there, finds the active modal window
        // and works on it. When the call opens no dialog, the flag stays false and the timer ends
        // with this function.
        bool shown = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<TUpakForm*>(QApplication::activeModalWidget())) {
                // Stopped before the dialog is worked on: the action clicks and types, and if
                // events were processed meanwhile the timer could otherwise start the same action
                // a second time.
                watch.stop();
                shown = true;
                act(*dialog);
                dialog->sbCloseFormClick();
            }
        });
        watch.start();
        open();
        return shown;
    }

    // The rows of the first sheet of a workbook as an independent reader sees them.
    static QList<QStringList> sheetRows(const QString& file)
    {
        // The workbook is read by a Python script rather than by the program's own reader, so an
        // error shared by the program's writer and reader would still show. A failure is printed
        // as a warning and yields an empty list, which makes the caller's comparison fail.
        QString error;
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        QList<QStringList> out;
        for (const QJsonValue& row :
             doc.object()[u"sheets"_s].toArray().first().toObject()[u"rows"_s].toArray()) {
            QStringList cells;
            // QJsonValue::toString gives an empty string for anything that is not a JSON string,
            // so a cell reported as a number or null would appear empty here.
            for (const QJsonValue& v : row.toArray())
                cells << v.toString();
            out << cells;
        }
        return out;
    }

private slots:
    // Qt Test calls this before each test function and each data row. The session comes first
    // because it provides the home folder and the prompt. The service must exist before the
    // catalogue built on it, and the host is redirected last, once there is something to answer.
    // The product group code is a global, so it is set again each time.
    void init()
    {
        startSession();
        inn = kInn;
        innMarked = false;
        pauses.clear();
        Shoes::KodTG = u"radio"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    // Undoes init in reverse: the catalogue refers to the service, and the session that owns the
    // home folder is closed after both.
    void cleanup()
    {
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- activation and the settings tab

    void profileIsReadWhole()
    {
        // Counts guard against a profile that loads in part. Other tests lean on these numbers: 32
        // titles is the width of the working table after an opened workbook or an attribute view,
        // 9 that of the card list and 7 that of the set table.
        const NkProfile::Profile& p = RadioProfile::shared();
        QCOMPARE(p.groupCaption, u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        QCOMPARE(p.layouts.value(u"TK"_s).titles.size(), 32);
        QCOMPARE(p.layouts.value(u"AL"_s).titles.size(), 9);
        QCOMPARE(p.layouts.value(u"NABOR"_s).titles.size(), 7);
        QCOMPARE(p.settings.switches.size(), 3);
    }

    // With nothing stored, activation and the settings tab use different start dates: 01.01.2026
    // once the form is active, 01.01.2020 when the tab is opened. The portion is 25, brand and
    // article are ticked, country is not, and no API key is in use.
    void activationWithoutASection()
    {
        auto form = makeForm();
        form->FormActivate();
        QCOMPARE(day(form->dtpStartGS->date()), u"01.01.2026"_s);
        QCOMPARE(form->udKolGs->value(), 25);
        QVERIFY(ticked(*form, u"cbBrand"_s));
        QVERIFY(ticked(*form, u"cbArt"_s));
        QVERIFY(!ticked(*form, u"cbCountry"_s));
        QVERIFY(!form->cboxApiKey->isChecked());
        QVERIFY(form->ApiKeyGS.isEmpty());
        form->sbSettingsGSClick();
        QCOMPARE(form->PageControl1->currentWidget(), form->tsSettings);
        QCOMPARE(day(form->dtpStartGS->date()), u"01.01.2020"_s);
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
    }

    // The stored portion is held between 1 and 25: 40 becomes 25, 0 and -3 become 1, 7 stays. Text
    // that is no number gives the default 25 rather than the minimum. A date is trimmed before it
    // is read, and a blank one or an impossible one such as 31.02.2024 gives the default
    // 01.01.2026.
    void activationReadsTheSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown"); // the start date or the portion after activation
        QTest::newRow("portion above the cap") << u"CountNK"_s << u"40"_s << u"25"_s;
        QTest::newRow("portion zero keeps the minimum") << u"CountNK"_s << u"0"_s << u"1"_s;
        QTest::newRow("portion negative") << u"CountNK"_s << u"-3"_s << u"1"_s;
        QTest::newRow("portion letters") << u"CountNK"_s << u"abc"_s << u"25"_s;
        QTest::newRow("portion kept") << u"CountNK"_s << u"7"_s << u"7"_s;
        QTest::newRow("start kept") << u"dateStartGS"_s << u" 15.03.2023 "_s << u"15.03.2023"_s;
        QTest::newRow("start blank") << u"dateStartGS"_s << u"  "_s << u"01.01.2026"_s;
        QTest::newRow("start not a date") << u"dateStartGS"_s << u"31.02.2024"_s << u"01.01.2026"_s;
    }
    void activationReadsTheSettings()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        store(key, value);
        // Country and brand are stored as the opposite of what an empty section gives, so the
        // checks at the end can tell values that were read from defaults. The article switch is
        // not stored and must keep its default.
        store(u"CountryNK"_s, u"1"_s);
        store(u"BrandNK"_s, u"0"_s);
        auto form = makeForm();
        form->FormActivate();
        // One column serves two kinds of row: the key decides whether the portion or the start
        // date is compared with the expected text.
        const QString seen =
            key == "CountNK"_L1 ? QString::number(form->udKolGs->value()) : day(form->dtpStartGS->date());
        QCOMPARE(seen, shown);
        // The settings after a bad value are still read.
        QVERIFY(ticked(*form, u"cbCountry"_s));
        QVERIFY(!ticked(*form, u"cbBrand"_s));
        QVERIFY(ticked(*form, u"cbArt"_s));
    }

    // The stop date belongs to the settings tab: another form's stored stop date does
    // not narrow the list at activation, and a save does not write one.
    void stopDateIsTheTabsAlone()
    {
        // Stored before activation, so the date is already in the file when the form first shows
        // today's date instead. It appears once the settings tab is opened.
        store(u"dateStopGS"_s, u"01.02.2025"_s);
        auto form = makeForm();
        form->FormActivate();
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
        form->sbSettingsGSClick();
        QCOMPARE(day(form->dtpStopGS->date()), u"01.02.2025"_s);
        // A date different from the stored one is set, so that the file still holding 01.02.2025
        // after the save shows that the stop date is not written. Saving also hides the settings
        // tab and returns to the first page.
        form->dtpStopGS->setDate(QDate(2025, 6, 30));
        form->sbSaveGSClick();
        QCOMPARE(stored(u"dateStopGS"_s), u"01.02.2025"_s);
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        QCOMPARE(form->PageControl1->currentIndex(), 0);
    }

    // Follows the tab in both directions: a stored key is loaded, each widget is changed, the save
    // writes them under their keys, and a second form reads the file afresh. Switches are stored
    // as "1" and "0".
    void saveWritesTheTab()
    {
        store(u"apikeyGS"_s, u"old-key"_s);
        auto form = makeForm();
        form->FormActivate();
        QVERIFY(form->cboxApiKey->isChecked());
        QCOMPARE(form->ApiKeyGS, u"old-key"_s);
        form->sbSettingsGSClick();
        form->dtpStartGS->setDate(QDate(2024, 5, 6));
        form->udKolGs->setValue(12);
        form->switches.value(u"cbCountry"_s)->setChecked(true);
        form->switches.value(u"cbArt"_s)->setChecked(false);
        form->edApiKey->clear(); // an emptied key is written empty and no longer used
        form->sbSaveGSClick();
        QCOMPARE(stored(u"dateStartGS"_s), u"06.05.2024"_s);
        QCOMPARE(stored(u"CountNK"_s), u"12"_s);
        QCOMPARE(stored(u"CountryNK"_s), u"1"_s);
        QCOMPARE(stored(u"ArtikulNK"_s), u"0"_s);
        // The brand switch is not touched here and was not in the file, so "1" shows that a save
        // also writes switches left at their default.
        QCOMPARE(stored(u"BrandNK"_s), u"1"_s);
        QCOMPARE(stored(u"apikeyGS"_s), QString());
        QVERIFY(form->ApiKeyGS.isEmpty());
        // A new form is used because the first one still holds the values in its widgets. Reading
        // 12 and no key here depends on the file alone.
        auto again = makeForm();
        again->FormActivate();
        QVERIFY(!again->cboxApiKey->isChecked());
        QVERIFY(again->ApiKeyGS.isEmpty());
        QCOMPARE(again->udKolGs->value(), 12);
    }

    // The standard values are put into the widgets whichever answer is given; the answer decides
    // whether they are written to the file. After No the tab shows 01.09.2024 and 25 while the
    // file has no start date. After Yes both are stored.
    void standardSettings()
    {
        auto form = makeForm();
        form->FormActivate();
        form->sbSettingsGSClick();
        form->switches.value(u"cbCountry"_s)->setChecked(true);
        form->udKolGs->setValue(3);
        prompt->expectAnswer(platform::ModalResult::No);
        form->sbDefaultGSClick();
        QCOMPARE(prompt->lastText(), u"Вы уверены, что хотите установить стандартные настройки?"_s);
        QCOMPARE(day(form->dtpStartGS->date()), u"01.09.2024"_s);
        QCOMPARE(form->udKolGs->value(), 25);
        QVERIFY(!ticked(*form, u"cbCountry"_s));
        QCOMPARE(stored(u"dateStartGS"_s), u"<none>"_s); // refused: nothing saved
        prompt->expectAnswer(platform::ModalResult::Yes);
        form->sbDefaultGSClick();
        QCOMPARE(stored(u"dateStartGS"_s), u"01.09.2024"_s);
        QCOMPARE(stored(u"CountNK"_s), u"25"_s);
    }

    // The last digit of a ten-digit INN is a check digit. With the usual weights 2, 4, 10, 3, 5,
    // 9, 4, 6, 8 the first nine digits of 770708389 give 14+28+0+21+0+72+12+48+72 = 267, and 267
    // mod 11 is 3. An ending of 4 therefore fails, and the save must stop with a message and the
    // field marked.
    void saveRefusesAWrongInn()
    {
        inn = u"7707083894"_s;
        auto form = makeForm();
        form->sbSaveGSClick();
        QCOMPARE(prompt->lastText(), u"Введен некорректный ИНН участника оборота"_s);
        QVERIFY(innMarked);
        // Either outcome means nothing was saved: no settings file at all, or one without the
        // portion. The file test comes first, so the settings are not opened when there is no
        // file.
        QVERIFY(!QFile::exists(home->file(u"Textorian.ini"_s)) || stored(u"CountNK"_s) == u"<none>"_s);
    }

    // ---- the card list, its views and the table's routines

    void firstShowingKeepsTheList()
    {
        // FormShow is called without FormActivate, so what is checked comes from showing alone:
        // the card list mode, the unit kind, and the captions taken from the host callbacks.
        auto form = makeForm();
        form->FormShow();
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->pGruppNk->text(), u"   РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        QCOMPARE(form->pINN->text(), u" ИНН: "_s + kInn);
        // Clearing the table leaves the mode as it was, whichever it was.
        form->ClearSgNk();
        QCOMPARE(form->ModeNK, u"AL"_s);
        // The mode is switched by hand to show that clearing does not fall back to "AL". The
        // cleared grid is one cell by one cell, not zero, and deletingTheOnlyRowClearsTheTable
        // expects the same state.
        form->ModeNK = u"TK"_s;
        form->ClearSgNk();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 1);
        QCOMPARE(form->sgNK->ColCount(), 1);
        QCOMPARE(form->lbItog->text(), QString());
    }

    // Five goods are listed, of which the headings 9405, 8539 and 8504 belong to this group and
    // 8471 and 6204 do not. Three rows remain under the title, hence a row count of 4 and a total
    // of "3". The first grid column is numbered anew, but the GTINs show which goods were kept.
    void listKeepsTheGroupsHeadings()
    {
        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        std::vector<json> goods;
        const QStringList codes{u"8471300000"_s, u"9405110001"_s, u"8539500000"_s, u"6204420000"_s,
                                u"8504403000"_s};
        // The index is padded to two digits, so the goods carry GTINs ending in 00 to 04. After
        // filtering, grid rows 1, 2 and 3 hold those ending in 01, 02 and 04.
        for (int i = 0; i < codes.size(); ++i)
            goods.push_back(FakeCatalogue::listedGood(u"046000000000%1"_s.arg(i, 2, 10, QChar(u'0')),
                                                      u"Лампа \"Свет %1\" E27"_s.arg(i), u"draft"_s,
                                                      {u"notsigned"_s, u"errors"_s}, 10 + i, codes.at(i)));
        // One kept good gets another status, so that the table holds different statuses and the
        // filter box can be checked to offer those that occur.
        goods[2]["good_detailed_status"] = json::array({"published"});
        catalogue->setListed(std::move(goods));
        form->sbGetAllClick();
        // The status sent is "draft" because the request box stands on "Черновик" when the form is
        // built, as statusFilterItems checks. The date limits run from the first second of the
        // start day to the last second of the stop day, so cards of both days are included.
        const testsupport::RecordedRequest& first = http->requests().first();
        QCOMPARE(first.param(u"good_status"_s), u"draft"_s);
        QVERIFY2(first.param(u"from_date"_s).endsWith(u"00:00:00"_s), qPrintable(first.query));
        QVERIFY2(first.param(u"to_date"_s).endsWith(u"23:59:59"_s), qPrintable(first.query));
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->sgNK->Rows(0), form->profile().layouts.value(u"AL"_s).titles);
        QCOMPARE(form->sgNK->RowCount(), 4); // 8471 (computers) and 6204 are not this group's
        // Cells takes the column first and the row second, here and in all the checks below:
        // column 1 is the GTIN, 2 the name, 5 the status texts.
        QCOMPARE(form->sgNK->Cells(1, 1), u"04600000000001"_s);
        QCOMPARE(form->sgNK->Cells(1, 3), u"04600000000004"_s);
        QCOMPARE(form->sgNK->Cells(2, 1), u"Лампа \"Свет 1\" E27"_s);
        // The fixed order of the texts, not the order of the answer.
        QCOMPARE(form->sgNK->Cells(5, 1), u"Требует изменений, Ожидает подписания"_s);
        QCOMPARE(form->sgNK->Cells(5, 2), u"Опубликована"_s);
        QCOMPARE(form->lbItog->text(), u"3"_s);
        // The offered entries are the general one followed by the statuses present in the listed
        // rows. Draft and archive, for instance, are not offered because no kept card has them.
        QStringList offered;
        for (int i = 0; i < form->cbStatOtbor->count(); ++i)
            offered << form->cbStatOtbor->itemText(i);
        QCOMPARE(offered, (QStringList{u"Любой статус"_s, u"Опубликована"_s, u"Ожидает подписания"_s,
                                       u"Требует изменений"_s}));
        form->resize(1200, 760);
        form->show();
        testsupport::screenshot(form.get(), u"radio_cardlist.png"_s);
    }

    // The totals sit at the edges of a page of 1000 cards: 1000 are expected to take one request,
    // 1001 two, and 2000 three, the last at offset 2000.
    void listPagesFollowTheTotal_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("offsets");
        QTest::newRow("1000") << 1000 << QStringList{u"0"_s};
        QTest::newRow("1001") << 1001 << QStringList{u"0"_s, u"1000"_s};
        QTest::newRow("2000") << 2000 << QStringList{u"0"_s, u"1000"_s, u"2000"_s};
    }
    void listPagesFollowTheTotal()
    {
        QFETCH(int, total);
        QFETCH(QStringList, offsets);
        auto form = makeForm();
        form->FormActivate();
        // Every good gets a TN VED code of this group, since goods of other headings are dropped
        // from the grid and the final row count would no longer equal the total.
        std::vector<json> goods = FakeCatalogue::waitingGoods(total);
        for (json& g : goods)
            g["tnved"] = "9405110001";
        catalogue->setListed(std::move(goods));
        // Index 0 is "Любой статус", so the request does not narrow the list to drafts.
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v4/product-list"_L1)
                asked << r.param(u"offset"_s);
        QCOMPARE(asked, offsets);
        // One pause of 1000 ms falls between two page requests, so there is one fewer than there
        // are requests. For a total of 1000 the expected list is empty.
        QCOMPARE(pauses, QList<int>(offsets.size() - 1, 1000));
        QCOMPARE(form->sgNK->RowCount(), total + 1);
    }

    void titleClickSortsByTheJoinedKey()
    {
        auto form = makeForm();
        platform::StringGrid& g = *form->sgNK;
        // The grid is filled by hand with values chosen for the comparison. The last column's
        // letters travel with their rows and show that whole rows are moved, not single cells.
        form->ModeNK = u"AL"_s;
        g.setColCount(3);
        g.setRowCount(5);
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.setRows(0, {u"№"_s, u"GTIN"_s, u"Наименование"_s});
        g.setRows(1, {u"1"_s, u"56"_s, u"a"_s});
        g.setRows(2, {u"2"_s, u"5"_s, u"b"_s});
        g.setRows(3, {u"3"_s, u"567"_s, u"c"_s});
        g.setRows(4, {u"4"_s, u"Я"_s, u"d"_s});
        // The arguments are the column and the row of the click; row 0 is the title row, which is
        // what asks for sorting.
        form->sgNKMouseUp(1, 0);
        // "567@" before "56@" before "5@": a digit sorts below "@", a letter above.
        QCOMPARE(g.Cols(1).mid(1), (QStringList{u"567"_s, u"56"_s, u"5"_s, u"Я"_s}));
        QCOMPARE(g.Cols(2).mid(1), (QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s}));
        QCOMPARE(g.Cols(0).mid(1), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s})); // renumbered
        QCOMPARE(g.Rows(0), (QStringList{u"№"_s, u"GTIN"_s, u"Наименование"_s}));
        // Equal cells go by the rest of the row.
        g.setRows(1, {u"9"_s, u"1"_s, u"z"_s});
        g.setRows(2, {u"8"_s, u"1"_s, u"y"_s});
        // In the working table the first column is data, not a running number, so it must travel
        // with its row. Rows "9" and "8" share the cell "1" and differ in the last column, "z" and
        // "y"; the joined key puts "y" first, so the first column reads 8, 9.
        form->ModeNK = u"TK"_s;
        form->sgNKMouseUp(1, 0);
        QCOMPARE(g.Cols(0).mid(1, 2), (QStringList{u"8"_s, u"9"_s}));
        // The set table keeps its rows where they are: a set's members follow its head.
        form->ModeNK = u"NABOR"_s;
        // In a set table the set's own cells stand on its first row and its members on the rows
        // below with those cells blank. Sorting would separate members from their set, so the
        // column must read the same after the click.
        const QStringList before = g.Cols(1);
        form->sgNKMouseUp(2, 0);
        QCOMPARE(g.Cols(1), before);
    }

    void codeGridTitles()
    {
        auto form = makeForm();
        platform::StringGrid kod;
        kod.setColCount(22);
        kod.setRowCount(2);
        for (int c = 0; c < 22; ++c)
            kod.setColWidths(c, 40);
        // A width of -1 marks the column as hidden. Its title is set beforehand, so that an
        // overwritten title would be noticed.
        kod.setColWidths(9, -1);
        kod.setCells(9, 0, u"старый"_s);
        NkViews::TitleSgKod(form->profile(), kod);
        // The tag number is the column less two: column 5 is Pr3, 8 is Pr6, 10 is Pr8. The hidden
        // column 9 keeps its old title but still uses up a number, so the tags after it do not
        // shift. The card kind in column 19 bears no tag, and a column past the titles is left
        // empty.
        QCOMPARE(kod.Cells(5, 0), u"Наименование [Pr3]"_s);
        QCOMPARE(kod.Cells(8, 0), u"Артикул/Модель [Pr6]"_s);
        QCOMPARE(kod.Cells(9, 0), u"старый"_s); // hidden: keeps its title
        QCOMPARE(kod.Cells(10, 0), u"№ РПП [Pr8]"_s);
        QCOMPARE(kod.Cells(19, 0), u"Тип карточки"_s);
        QCOMPARE(kod.Cells(20, 0), QString());
    }

    void sessionLines()
    {
        auto form = makeForm();
        json results = json::array();
        // Builds a complete session card in which the GTIN, the status and the group vary. Fields
        // needed by a single case are added to the array element afterwards.
        const auto card = [](const char* gtin, const char* status, const char* group) {
            json c;
            c["gtin"] = gtin;
            c["goodStatus"] = status;
            c["productGroupId"] = group;
            c["name"] = "Лампа \"Свет\"";
            c["brand"] = "Север";
            c["productKind"] = "ЛАМПА СВЕТОДИОДНАЯ";
            c["model"] = "T8";
            c["tnVedCode10"] = "9405110001";
            c["okpd2Group"] = "27.40.39.113";
            c["country"] = "РОССИЯ";
            c["countryAlpha2"] = "RU";
            c["inn"] = "7707083893";
            return c;
        };
        results.push_back(card("04600000000011", "archived", "28"));
        results.push_back(card("04600000000028", "published", "28"));
        results.push_back(card("04600000000035", "published", "31")); // another group
        results.push_back(card("04600000000042", "draft", "28"));
        // The fourth card has a kind outside the list, so its own text "НОЧНИК" must appear in its
        // place. Both flags set make it a marking set, which the end of its line shows.
        results[3]["productKind"] = "НЕТ В СПРАВОЧНИКЕ";
        results[3]["productKindOther"] = "НОЧНИК";
        results[3]["isSim"] = true;
        results[3]["isSet"] = true;
        json answer;
        answer["results"] = results;
        const QString text = QString::fromStdString(answer.dump());
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(text, false, false, lines, gtins));
        // Of four cards two remain: the archived one and the one of group 31 are dropped. The
        // number at the start of a line is the card's place in the answer, 2 and 4, and is not
        // counted anew after dropping. Double quotes inside a text become &quot; because quotes
        // also enclose the fields.
        QCOMPARE(gtins, (QStringList{u"04600000000028"_s, u"04600000000042"_s}));
        QCOMPARE(lines.at(0), u"2;04600000000028;\"Лампа &quot;Свет&quot;\";\"Север\";\"ЛАМПА СВЕТОДИОДНАЯ\";"
                              "\"T8\";\"\";\"\";\"\";\"\";\"9405110001\";\"27.40.39.113\";\"РОССИЯ\";\"RU\";"
                              "\"7707083893\";\"Опубликована\";\"Единица товара\""_s);
        QVERIFY2(lines.at(1).startsWith(u"4;04600000000042;"_s), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).contains(u";\"НОЧНИК\";"_s), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).endsWith(u";\"Черновик\";\"Набор ИМ\""_s), qPrintable(lines.at(1)));
        lines.clear();
        gtins.clear();
        // With the third argument true the draft is dropped as well, leaving the published card.
        QVERIFY(form->ViewGtinNK(text, false, true, lines, gtins));
        QCOMPARE(gtins, QStringList{u"04600000000028"_s});
        // An empty result and a text that is not JSON both return false and add nothing: the
        // single line of the previous call is still the whole list.
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));
        QVERIFY(!form->ViewGtinNK(u"not json"_s, false, false, lines, gtins));
        QCOMPARE(lines.size(), 1);
    }

    // Several flags may be set at once, so the order in which they are judged decides. A kit wins
    // over a set, a technical card over marking. Marking combined with set has a name of its own,
    // and no flag at all means a unit card.
    void cardKindsOfTheSessionList_data()
    {
        QTest::addColumn<bool>("isSet");
        QTest::addColumn<bool>("isKit");
        QTest::addColumn<bool>("isTech");
        QTest::addColumn<bool>("isSim");
        QTest::addColumn<QString>("kind");
        QTest::newRow("unit") << false << false << false << false << u"Единица товара"_s;
        QTest::newRow("set") << true << false << false << false << u"Набор"_s;
        QTest::newRow("kit before set") << true << true << false << false << u"Комплект"_s;
        QTest::newRow("technical before marking")
            << false << false << true << true << u"Техническая карточка"_s;
        QTest::newRow("marking card") << false << false << false << true << u"Карточка ИМ"_s;
        QTest::newRow("marking set") << true << false << false << true << u"Набор ИМ"_s;
    }
    void cardKindsOfTheSessionList()
    {
        QFETCH(bool, isSet);
        QFETCH(bool, isKit);
        QFETCH(bool, isTech);
        QFETCH(bool, isSim);
        QFETCH(QString, kind);
        QCOMPARE(NkViews::MarkingCardKind(isSet, isKit, isTech, isSim), kind);
    }

    // ---- the editor: card kinds, the name, the check, the working table

    void cardKindLayouts_data()
    {
        // Two properties vary independently over the four kinds: whether the catalogue card has a
        // GTIN of its own, and whether it is a set. Marking kinds hide the GTIN box and its
        // generator, set kinds show the member editor and hide the article lines.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("gtin");
        QTest::addColumn<bool>("set");
        QTest::newRow("unit") << u"Единица товара"_s << u"Карточка товара"_s << true << false;
        QTest::newRow("set") << u"Набор"_s << u"Карточка набора"_s << true << true;
        QTest::newRow("marking card")
            << u"Карточка ИМ"_s << u"Карточка индустриальной маркировки (ИМ)"_s << false << false;
        QTest::newRow("marking set") << u"Набор ИМ"_s << u"Карточка набора индустриальной маркировки (ИМ)"_s
                                     << false << true;
    }
    void cardKindLayouts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(bool, gtin);
        QFETCH(bool, set);
        auto form = cardForm();
        // Ticked before the change of kind so that a set can be seen to untick it, while the kinds
        // without members leave it alone.
        form->cbNotMandat->setChecked(true);
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
        QCOMPARE(form->gbKart->title(), title);
        // isHidden is used because the form is not shown yet: isVisible would be false for every
        // child of an unshown window, whereas isHidden reports what was asked of the widget
        // itself.
        QCOMPARE(form->acGtinBox->isHidden(), !gtin);
        QCOMPARE(form->sbGenerateGTIN->isHidden(), !gtin);
        // cardForm had typed a GTIN, so an empty box shows that changing the kind clears it. Tests
        // that go on to use a GTIN after a change of kind type it again for this reason.
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QCOMPARE(form->pNabor->isHidden(), !set);
        QCOMPARE(form->sbSaveGtin->isHidden(), set);
        QCOMPARE(form->control(u"rowFNN"_s)->isHidden(), set);
        QCOMPARE(form->control(u"rowArtikul"_s)->isHidden(), set);
        QCOMPARE(form->cbNotMandat->isChecked(), !set);
        QCOMPARE(form->ckbMy->isChecked(), set);
        QCOMPARE(form->mmNK->isEnabled(), set); // a set's name is typed
        if (set)
            QVERIFY(form->mmSostavNabor->toolTip().startsWith(u"Указываются все компоненты набора"_s));
        form->resize(1200, 820);
        form->show();
        testsupport::screenshot(
            form.get(),
            u"radio_card_"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + u".png"_s);
        // Back to the unit card: its model and number lines return.
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        QVERIFY(!form->control(u"rowArtikul"_s)->isHidden());
        QVERIFY(!form->control(u"rowFNN"_s)->isHidden());
        QVERIFY(!form->acGtinBox->isHidden());
    }

    void composedName_data()
    {
        // The composed name is the kind in sentence case, the brand, the article and the country,
        // each of the last three behind its own switch. "БЕЗ ТОВАРНОГО ЗНАКА" and "Нет" count as
        // no brand. An empty article still leaves its label, including the blank after it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QStringList>("off"); // switches turned off
        QTest::addColumn<QString>("name");
        const QString russia = u"643: РОССИЯ (RU|RUS)"_s;
        QTest::newRow("the example") << u"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ"_s << QString() << u"Север"_s
                                     << u"T8"_s << russia << QStringList{}
                                     << u"Лампа светодиодная трубчатая Север, артикул T8, Россия"_s;
        QTest::newRow("no brand in capitals")
            << u"ЛАМПА"_s << QString() << u"БЕЗ ТОВАРНОГО ЗНАКА"_s << u"A1"_s << russia << QStringList{}
            << u"Лампа, артикул A1, Россия"_s;
        QTest::newRow("brand нет") << u"ЛАМПА"_s << QString() << u"Нет"_s << u"A1"_s << QString()
                                   << QStringList{} << u"Лампа, артикул A1"_s;
        QTest::newRow("switches off") << u"ЛАМПА"_s << QString() << u"Север"_s << u"A1"_s << russia
                                      << QStringList{u"cbBrand"_s, u"cbArt"_s, u"cbCountry"_s} << u"Лампа"_s;
        QTest::newRow("empty article still named")
            << u"ЛАМПА"_s << QString() << u"Север"_s << QString() << QString() << QStringList{}
            << u"Лампа Север, артикул "_s;
        // A kind outside the list is replaced by the user's own text, and without that text there
        // is nothing to build on, so the whole name is empty. The same holds when no kind is
        // chosen, even though brand, article and country are filled in.
        QTest::newRow("own kind") << u"НЕТ В СПРАВОЧНИКЕ"_s << u"ночник детский"_s << u"Север"_s << u"N1"_s
                                  << QString() << QStringList{} << u"Ночник детский Север, артикул N1"_s;
        QTest::newRow("own kind missing") << u"НЕТ В СПРАВОЧНИКЕ"_s << QString() << u"Север"_s << u"N1"_s
                                          << QString() << QStringList{} << QString();
        QTest::newRow("no kind") << QString() << QString() << u"Север"_s << u"N1"_s << russia << QStringList{}
                                 << QString();
        // The country is normally an entry such as "643: РОССИЯ (RU|RUS)", from which "Россия" is
        // taken. A bare "КИТАЙ" of five characters has no code before it and adds nothing.
        QTest::newRow("country of five characters")
            << u"ЛАМПА"_s << QString() << u"Север"_s << u"A1"_s << u"КИТАЙ"_s << QStringList{}
            << u"Лампа Север, артикул A1"_s;
    }
    void composedName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, own);
        QFETCH(QString, brand);
        QFETCH(QString, article);
        QFETCH(QString, country);
        QFETCH(QStringList, off);
        QFETCH(QString, name);
        auto form = cardForm();
        // The country switch is off by default and is ticked first, so that every part can appear.
        // The listed switches are then turned off for the rows that test this.
        form->switches.value(u"cbCountry"_s)->setChecked(true);
        for (const QString& s : off)
            form->switches.value(s)->setChecked(false);
        form->ACcbVid->setEditText(kind);
        form->ACcbVidMy->setEditText(own);
        form->ACcbBrand->setEditText(brand);
        form->edArtikul->setText(article);
        form->ACcbCountry->setEditText(country);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
        // A name typed by hand stays as typed.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Свой текст"_s);
        form->edArtikul->setText(u"X9"_s);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), u"Свой текст"_s);
    }

    // The refusals of the card check, in the order they are tried: each row breaks one
    // thing more than a card that passes.
    void cardCheckRefusals_data()
    {
        // An empty control name leaves the passing card as it is. An empty focus means the row
        // makes no demand on where the focus goes, as for the own kind and the name.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: the card passes
        QTest::addColumn<QString>("focus");
        QTest::newRow("passes") << QString() << QString() << QString() << QString();
        QTest::newRow("own kind") << u"ACcbVid"_s << u"НЕТ В СПРАВОЧНИКЕ"_s
                                  << u"Необходимо заполнить собственный вид изделия"_s << QString();
        QTest::newRow("name") << u"mmNK"_s << u" \r\n "_s << u"Необходимо указать название товара"_s
                              << QString();
        QTest::newRow("brand") << u"ACcbBrand"_s << u"  "_s << u"Необходимо указать товарный знак"_s
                               << u"ACcbBrand"_s;
        QTest::newRow("article") << u"edArtikul"_s << u" "_s << u"Необходимо заполнить артикул"_s
                                 << u"edArtikul"_s;
        QTest::newRow("okpd") << u"acOKPD"_s << QString() << u"Необходимо выбрать/заполнить ОКПД"_s
                              << u"acOKPD"_s;
        QTest::newRow("okpd points elsewhere") << u"acOKPD"_s << u"27.4.039.113 Светильники"_s
                                               << u"ОКПД должен быть в формате XX.XX.XX.XXX"_s << u"acOKPD"_s;
        QTest::newRow("okpd without the last group")
            << u"acOKPD"_s << u"27.40.39"_s << u"ОКПД должен быть в формате XX.XX.XX.XXX"_s << u"acOKPD"_s;
    }
    void cardCheckRefusals()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto form = cardForm();
        // Shown because the test reads which widget holds the focus after a refusal.
        form->show();
        // The name is marked as the user's own before it is typed, otherwise it could be composed
        // anew from the kind and the article and hide the text under test. A row that spoils the
        // name overwrites this text just below.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Лампа\r\nсветодиодная\\T8"_s);
        if (!control.isEmpty())
            form->setTextOf(control, value);
        const bool ok = form->CheckKartNK();
        QCOMPARE(ok, message.isEmpty());
        if (!ok) {
            QCOMPARE(prompt->lastText(), message);
            if (!focus.isEmpty()) {
                QWidget* wanted = form->control(focus);
                // An editable combo box hands the focus to the line edit inside it, so the focused
                // widget may be a descendant of the named control, and both are accepted.
                QWidget* got = form->focusWidget();
                QVERIFY2(got == wanted || wanted->isAncestorOf(got), qPrintable(focus));
            }
        } else {
            // Line breaks become blanks and backslashes "/" before anything else (the
            // memo keeps a typed CR LF as one line break).
            QCOMPARE(form->mmNK->toPlainText(), u"Лампа светодиодная/T8"_s);
        }
    }

    // Three branches of CheckKartNK that depend on the kind of card and on the GTIN box. The same
    // form goes through them in turn, so each part restores the fields the one before it emptied.
    void cardCheckOfTheOtherKinds()
    {
        auto form = cardForm();
        // A set asks neither article nor OKPD2.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор ИМ"_s));
        form->cbTovarGtinSelect();
        form->mmNK->setPlainText(u"Набор ламп"_s);
        form->edArtikul->clear();
        form->acOKPD->setEditText(QString());
        QVERIFY(form->CheckKartNK());
        QVERIFY(prompt->texts().isEmpty());
        // A unit card without a GTIN is asked for one; refused, the check fails.
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        form->edArtikul->setText(u"T8"_s);
        form->acOKPD->setEditText(u"27.40.39.113"_s);
        // The change of kind emptied the GTIN box, and article and OKPD2 are filled again so that
        // the check gets as far as asking about the GTIN. Cancel declines the offer to generate
        // one.
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->lastText(), u"Для создания (редактирования) товара необходимо указать ГТИН.\r\n"_s +
                                         QString(29, u' ') + u"Сгенерировать новый ГТИН?"_s);
        // A catalogue card's GTIN: the change must be confirmed; refused, the box is freed.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Карточка ИМ"_s));
        form->cbTovarGtinSelect();
        // A disabled GTIN box is the sign of a card read from the catalogue, as cardReadBack
        // shows. Refusing the change enables the box again, so the user can go on with another
        // GTIN.
        form->acGtinBox->setEnabled(false);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->lastText(), u"Вы действительно хотите внести изменения в существующую карточку?"_s);
        QVERIFY(form->acGtinBox->isEnabled());
    }

    void addedRowFillsTheColumns()
    {
        auto form = cardForm();
        // The catalogue's list is on the table: a card added replaces it.
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(3);
        form->sgNK->setCells(1, 1, u"04600000000099"_s);
        form->ACcbVidMy->setEditText(u"НОЧНИК"_s); // ignored: the kind is listed
        form->cbVidPX->setCurrentIndex(form->cbVidPX->findText(u"ДЛИНА"_s));
        // The handler fills the two unit boxes for the chosen characteristic. It has to run before
        // a unit is picked below: for length the units are "мм" and "м", with the first one
        // preselected.
        form->cbVidPXSelect();
        QCOMPARE(form->cbMinPX->count(), 2);
        QCOMPARE(form->cbMinPX->currentText(), u"мм"_s);
        // The maximum alone is filled in, with blanks around it. The row is expected to hold it
        // trimmed.
        form->edMaxPX->setText(u" 1200 "_s);
        form->cbMaxPX->setCurrentIndex(form->cbMaxPX->findText(u"м"_s));
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->edDS->setText(u"ЕАЭС N RU Д-RU.001"_s);
        form->tDS->setDate(QDate(2024, 3, 5));
        form->edProduser->setText(u"ООО Свет"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        // Two rows are the title and the new card. The listed cards that stood on the grid are
        // gone and the mode has moved from "AL" to "TK".
        QCOMPARE(form->sgNK->RowCount(), 2);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 32);
        QCOMPARE(form->sgNK->Rows(0).mid(0, 32), form->profile().layouts.value(u"TK"_s).titles);
        const QStringList r = row(*form, 1);
        // The country is chosen, but its switch is off by default, so it is missing from the name
        // while column 13 still carries its code.
        QCOMPARE(r.at(1), u"Лампа светодиодная трубчатая Север, артикул T8"_s);
        QCOMPARE(r.at(2), u"Север"_s);
        QCOMPARE(r.at(3), u"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ"_s);
        QCOMPARE(r.at(4), QString());
        QCOMPARE(r.at(5), u"T8"_s);
        QCOMPARE(r.at(6), u"Артикул"_s);
        QCOMPARE(r.at(7), u"27.40.39.113"_s);
        QCOMPARE(r.at(8), u"ОТСУТСТВУЕТ"_s);
        QCOMPARE(r.at(10), u"9405110001"_s);
        QCOMPARE(r.at(11), u"Единица товара"_s);
        QCOMPARE(r.at(13), u"RU"_s);
        QCOMPARE(r.at(14), u"4600000000017"_s);
        // Columns 15 to 19 are the characteristic, the minimum with its unit and the maximum with
        // its unit. The minimum's unit box stood on "мм", yet without a value neither cell is
        // written.
        QCOMPARE(r.mid(15, 5), (QStringList{u"ДЛИНА"_s, QString(), QString(), u"1200"_s, u"м"_s}));
        QCOMPARE(r.at(20), QString());
        // The declaration is filled and the certificate is not: number and date go to columns 22
        // and 23, while 24 and 25 stay empty rather than holding a date without a document. Column
        // 26 is the state of cbAutoRD as "ДА" or "НЕТ".
        QCOMPARE(r.at(22), u"ЕАЭС N RU Д-RU.001"_s);
        QCOMPARE(r.at(23), u"05.03.2024"_s);
        QCOMPARE(r.at(24), QString());
        QCOMPARE(r.at(25), QString());
        QCOMPARE(r.at(26), u"ДА"_s);
        QCOMPARE(r.at(27), u"ООО Свет"_s);

        // The same GTIN again is refused; a second card of its own GTIN is added.
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(),
                 u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        // A different GTIN lets the card past the duplicate check. Its kind is outside the list,
        // so this time the own kind is taken, trimmed, into column 4, which was empty for the
        // listed kind.
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->ACcbVid->setEditText(u"НЕТ В СПРАВОЧНИКЕ"_s);
        form->ACcbVidMy->setEditText(u" НОЧНИК "_s);
        form->ACcbCountry->setEditText(u"Россия"_s); // typed, not chosen
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        // A country typed without its code yields no two-letter code. The card is added all the
        // same, with column 13 empty, and the user is told.
        QCOMPARE(prompt->lastText(),
                 u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s);
        QCOMPARE(form->sgNK->Cells(4, 2), u"НОЧНИК"_s);
        QCOMPARE(form->sgNK->Cells(13, 2), QString());
        form->resize(1200, 820);
        form->show();
        testsupport::screenshot(form.get(), u"radio_worktable.png"_s);
    }

    // Marking cards carry no GTIN, so two identical ones both have an empty cell in column 14. An
    // empty GTIN must not count as already present, or a second marking card could not be added.
    void markingCardsWithoutGtinsAreNoDuplicates()
    {
        auto form = cardForm();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Карточка ИМ"_s));
        form->cbTovarGtinSelect();
        form->sbSaveGtinClick();
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->Cells(14, 2), QString());
        QCOMPARE(form->sgNK->Cells(11, 2), u"Карточка ИМ"_s);
    }

    // Makes a round trip from the editors to the row and back. Values that differ from the
    // defaults are chosen on purpose, such as an unticked cbAutoRD and the second unit of mass, so
    // that a field that failed to load would stand out.
    void rowLoadsBackIntoTheEditors()
    {
        auto form = cardForm();
        form->cbVidPX->setCurrentIndex(form->cbVidPX->findText(u"МАССА"_s));
        form->cbVidPXSelect();
        form->edMinPX->setText(u"5"_s);
        form->cbMinPX->setCurrentIndex(1);
        form->cbNotMandat->setChecked(true);
        form->edSS->setText(u"СС-1"_s);
        form->tSS->setDate(QDate(2023, 1, 2));
        form->cbAutoRD->setChecked(false);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->Cells(26, 1), u"НЕТ"_s);
        const QStringList written = row(*form, 1);
        // The editors are emptied between writing and loading; without this the checks would pass
        // on the values typed above.
        form->ClearKartNK();
        QCOMPARE(form->edArtikul->text(), QString());
        QCOMPARE(form->cbVidPX->currentIndex(), -1);
        // sgNKClick works on the grid's current row, so the row is selected first.
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->edArtikul->text(), u"T8"_s);
        QCOMPARE(form->cbArtikul->currentText(), u"Артикул"_s);
        QCOMPARE(form->acOKPD->currentText(), u"27.40.39.113"_s);
        QCOMPARE(form->acGtinBox->currentText(), u"4600000000017"_s);
        QCOMPARE(form->cbVidPX->currentText(), u"МАССА"_s);
        QCOMPARE(form->edMinPX->text(), u"5"_s);
        QCOMPARE(form->cbMinPX->currentText(), u"кг"_s);
        QVERIFY(!form->cbAutoRD->isChecked());
        QVERIFY(form->cbNotMandat->isChecked());
        QCOMPARE(form->tSS->date(), QDate(2023, 1, 2));
        QCOMPARE(form->mmNK->toPlainText(), written.at(1));
        // A set's row does not load.
        form->sgNK->setCells(11, 1, u"Набор"_s);
        // The article is changed before the click, because the row still holds "T8": the text
        // staying as typed shows that a row of kind "Набор" is passed over.
        form->edArtikul->setText(u"другой"_s);
        form->sgNKClick();
        QCOMPARE(form->edArtikul->text(), u"другой"_s);
    }

    // A table left with its title alone is not kept: deleting the last card clears the grid to one
    // cell, as ClearSgNk does, and leaves the mode at "TK".
    void deletingTheOnlyRowClearsTheTable()
    {
        auto form = cardForm();
        form->sbSaveGtinClick();
        form->sgNK->setRow(1);
        form->sbDelOneClick();
        QCOMPARE(form->sgNK->RowCount(), 1);
        QCOMPARE(form->sgNK->ColCount(), 1);
        QCOMPARE(form->ModeNK, u"TK"_s);
    }

    // ---- the vocabulary: groups, categories and what each category offers

    void firstShowingAppliesTheLastGroup()
    {
        auto form = makeForm();
        // The groups are there as soon as the form is built. Showing it then picks the last of the
        // nine, 9405, and fills the categories and the lists that depend on them.
        QCOMPARE(form->cbTnved_G->count(), 9);
        form->FormShow();
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"9405: Светильники"_s));
        QCOMPARE(form->cbKategoriya->count(), 11);
        QCOMPARE(form->cbKategoriya->currentText(), u"Люстры, потолочное и настенное оборудование бытовое"_s);
        // The first kind, not the own-kind entry; the first TN VED and OKPD2 entries.
        QCOMPARE(form->ACcbVid->currentText(), u"ЛЮСТРА СВЕТОДИОДНАЯ ДЕКОРАТИВНАЯ"_s);
        QCOMPARE(form->unitList(u"ListVid"_s).size(), 13);
        QCOMPARE(form->unitList(u"ListVid"_s).last(), u"НЕТ В СПРАВОЧНИКЕ"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), u"9405110013"_s);
        QCOMPARE(form->acOKPD->currentText().left(12), u"27.40.25.111"_s);
        // The first category of this group has no variable characteristic, so the box for it is
        // hidden.
        QVERIFY(form->gbPeremen->isHidden());
    }

    void categoryVocabulary_data()
    {
        // An empty TN VED or OKPD2 list means that the row does not compare it, as for the LED
        // modules. Empty types, by contrast, are checked and mean that the characteristic is
        // hidden. The units are those of the first type: "шт" for a quantity, "мм" and "м" for a
        // length.
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("category"); // empty: the group's first
        QTest::addColumn<int>("categories");
        QTest::addColumn<QStringList>("tnved");
        QTest::addColumn<QStringList>("okpd");
        QTest::addColumn<QStringList>("types"); // empty: the characteristic hidden
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QString>("id");
        const QString none = u"ПЕРЕМЕННАЯ ХАРАКТЕРИСТИКА ОТСУТСТВУЕТ"_s;
        QTest::newRow("8537 boards") << u"8537"_s << QString() << 3 << QStringList{u"8537109800"_s}
                                     << QStringList{u"27.12.31.000"_s} << QStringList{} << QStringList{} << 14
                                     << u"231063"_s;
        QTest::newRow("8539 lamp parts")
            << u"8539"_s << u"Части ламп и осветительного оборудования"_s << 13
            << QStringList{u"8539908001"_s, u"8539908002"_s, u"8539908003"_s, u"8539908009"_s}
            << QStringList{u"27.40.41.000"_s}
            << QStringList{u"КОЛИЧЕСТВО"_s, u"ДЛИНА"_s, u"МАССА"_s, u"ОБЪЁМ"_s, none} << QStringList{u"шт"_s}
            << 32 << u"30403"_s;
        // The same category name occurs under 8539 and 9405. The kinds, the types and the category
        // id are the same for both, but the TN VED and OKPD2 codes depend on the group, so the
        // category name alone does not determine them.
        QTest::newRow("9405 lamp parts")
            << u"9405"_s << u"Части ламп и осветительного оборудования"_s << 11
            << QStringList{u"9405920008"_s, u"9405990008"_s}
            << QStringList{u"27.40.25.123"_s, u"22.29.24.000"_s, u"27.40.42.290"_s, u"27.40.25.132"_s}
            << QStringList{u"КОЛИЧЕСТВО"_s, u"ДЛИНА"_s, u"МАССА"_s, u"ОБЪЁМ"_s, none} << QStringList{u"шт"_s}
            << 32 << u"30403"_s;
        QTest::newRow("LED modules by length")
            << u"8539"_s << u"Модули светодиодные (LED)"_s << 13 << QStringList{} << QStringList{}
            << QStringList{u"ДЛИНА"_s, u"КОЛИЧЕСТВО"_s, none} << QStringList{u"мм"_s, u"м"_s} << 9
            << u"239034"_s;
        QTest::newRow("garlands") << u"9405"_s << u"Гирлянды"_s << 11
                                  << QStringList{u"9405310000"_s, u"9405390000"_s}
                                  << QStringList{u"27.40.32.000"_s}
                                  << QStringList{u"ДЛИНА"_s, u"КОЛИЧЕСТВО"_s, none}
                                  << QStringList{u"мм"_s, u"м"_s} << 3 << u"30665"_s;
        QTest::newRow("printed circuits have no id")
            << u"8534"_s << QString() << 1 << QStringList{u"8534001100"_s, u"8534001900"_s, u"8534009000"_s}
            << QStringList{u"26.12.10.000"_s} << QStringList{} << QStringList{} << 20 << QString();
    }
    void categoryVocabulary()
    {
        QFETCH(QString, heading);
        QFETCH(QString, category);
        QFETCH(int, categories);
        QFETCH(QStringList, tnved);
        QFETCH(QStringList, okpd);
        QFETCH(QStringList, types);
        QFETCH(QStringList, units);
        QFETCH(int, kinds);
        QFETCH(QString, id);
        auto form = makeForm();
        form->FormShow();
        choose(*form, heading, category);
        QCOMPARE(form->cbKategoriya->count(), categories);
        const QString chosen = form->cbKategoriya->currentText();
        if (!category.isEmpty())
            QCOMPARE(chosen, category);
        // The entries hold a code followed by its description, so the code alone is cut off for
        // comparison: ten digits for TN VED, twelve characters with the points for OKPD2.
        const auto codes = [](const QComboBox* box, int length) {
            QStringList out;
            for (const QString& item : items(box))
                out << item.left(length);
            return out;
        };
        if (!tnved.isEmpty())
            QCOMPARE(codes(form->edTNVED, 10), tnved);
        if (!okpd.isEmpty())
            QCOMPARE(codes(form->acOKPD, 12), okpd);
        QCOMPARE(items(form->cbVidPX), types);
        QCOMPARE(form->gbPeremen->isHidden(), types.isEmpty());
        QCOMPARE(items(form->cbMinPX), units);
        QCOMPARE(items(form->cbMaxPX), units);
        // The first type is preselected when there is one. An empty box has index -1.
        QCOMPARE(form->cbVidPX->currentIndex(), types.isEmpty() ? -1 : 0);
        QCOMPARE(form->unitList(u"ListVid"_s).size(), kinds);
        QCOMPARE(form->ACcbVid->currentText(), form->unitList(u"ListVid"_s).first());
        // The id is looked up from the category's name. Printed circuits have none, and an empty
        // string is expected rather than a substitute.
        QCOMPARE(form->KindToCategoryId(chosen), id);
        // A set hides the characteristic whatever the category.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        QVERIFY(form->gbPeremen->isHidden());
    }

    // Guards the data the category lists are built from: each category has its own list of kinds
    // under "kinds " plus its name, with a first entry that is not empty and "НЕТ В СПРАВОЧНИКЕ"
    // as the last. Of 36 categories 35 have an id.
    void vocabularyIsWhole()
    {
        const NkProfile::Profile& p = RadioProfile::shared();
        QCOMPARE(p.headings.size(), 9);
        QCOMPARE(p.categories.size(), 36);
        int withId = 0;
        for (const auto& [name, id] : p.categories) {
            withId += id.isEmpty() ? 0 : 1;
            QCOMPARE(p.list(u"kinds "_s + name).last(), u"НЕТ В СПРАВОЧНИКЕ"_s);
            QVERIFY2(!p.list(u"kinds "_s + name).first().isEmpty(), qPrintable(name));
        }
        QCOMPARE(withId, 35);
    }

    // ---- the table's filter and search

    void searchIgnoresCase()
    {
        auto form = makeForm();
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(3);
        g.setRowCount(4);
        g.setFixedRows(1);
        g.setRows(1, {u"1"_s, u"ЛАМПА"_s, u"x"_s});
        g.setRows(2, {u"2"_s, u"Кабель"_s, u"x"_s});
        g.setRows(3, {u"3"_s, u"x"_s, u"лампа настольная"_s});
        form->edSearch->setText(u" Лампа "_s);
        // Each search goes on from the row found before and starts again at the top after the last
        // match: row 1, then row 3, where the match is in another column, then row 1 again. Row 2
        // has no match. The sought text is trimmed, and "Лампа" finds both "ЛАМПА" and "лампа".
        for (int row : {1, 3, 1}) {
            form->sbSearchClick();
            QCOMPARE(g.Row(), row);
        }
    }

    // Two boxes are easily confused: cbStatOtbor narrows the rows already in the grid, cbStatusNK
    // chooses what is asked of the catalogue and offers fewer entries. The second stands on
    // "Черновик" from the start, which is why a list requested without touching it asks for
    // drafts.
    void statusFilterItems()
    {
        auto form = makeForm();
        QStringList items;
        for (int i = 0; i < form->cbStatOtbor->count(); ++i)
            items << form->cbStatOtbor->itemText(i);
        QCOMPARE(items, (QStringList{u"Любой статус"_s, u"Опубликована"_s, u"На модерации"_s,
                                     u"Ожидает подписания"_s, u"Черновик"_s, u"Требует изменений"_s,
                                     u"В архиве"_s}));
        QStringList asked;
        for (int i = 0; i < form->cbStatusNK->count(); ++i)
            asked << form->cbStatusNK->itemText(i);
        QCOMPARE(asked, (QStringList{u"Любой статус"_s, u"Опубликована"_s, u"Черновик"_s, u"В архиве"_s}));
        QCOMPARE(form->cbStatusNK->currentText(), u"Черновик"_s);
    }

    // ---- the table's and the set table's documents

    void cardFeedsByteForByte_data()
    {
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<QString>("feed");
        // The expected feeds are put together from shared pieces: the head, then the category id
        // if the row has one, then the name, then the attributes. A change in the order of the
        // members breaks every row that uses the piece.
        const QString head =
            u"{\"gtin\":\"4600000000017\",\"moderation\":0,\"tnved\":\"8513100000\",\"brand\":\"Север\","_s;
        const QString name = u"\"good_name\":\"Фонарь \\\"Луч\\\"\","_s;
        // Attributes that nearly every card sends, and the columns they come from: 12 from column
        // 3, 13914 from 5 with its type from 6, 3961 from 7, 23819 from 8, 2463 from 9, 13933 from
        // 10. The TN VED code is thus sent twice, as a member of the card and as an attribute.
        const QString common = u"{\"attr_id\":12,\"attr_value\":\"ФОНАРЬ\"},"
                               u"{\"attr_id\":13914,\"attr_value\":\"T8\",\"attr_value_type\":\"Артикул\"},"
                               u"{\"attr_id\":3961,\"attr_value\":\"27.40.21.110\"},"
                               u"{\"attr_id\":23819,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                               u"{\"attr_id\":2463,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                               u"{\"attr_id\":13933,\"attr_value\":\"8513100000\"}"_s;
        const QString country = u",{\"attr_id\":2630,\"attr_value\":\"RU\"}"_s;
        QTest::newRow("unit with a category") << Cells{}
                                              << u"[{"_s + head.mid(1) + u"\"categories\":[30672],"_s + name +
                                                     u"\"good_attrs\":["_s + common + country + u"]}]"_s;
        // An empty category drops the "categories" member altogether. Column 13 must hold a
        // two-letter code to be sent: with the name "РОССИЯ" there is no attribute 2630.
        QTest::newRow("unit without a category, a country name")
            << Cells{{12, QString()}, {13, u"РОССИЯ"_s}}
            << u"["_s + head + name + u"\"good_attrs\":["_s + common + u"]}]"_s;
        QTest::newRow("industrial-marking card: a flag, no GTIN")
            << Cells{{11, u"Карточка ИМ"_s}, {14, QString()}}
            << u"[{\"is_sim\":1,\"moderation\":0,\"tnved\":\"8513100000\",\"brand\":\"Север\","
               u"\"categories\":[30672],"_s +
                   name + u"\"good_attrs\":["_s + common + country + u"]}]"_s;
        // A card id in column 30 makes the document an edit. GTIN, TN VED code, brand and category
        // are left out of the head, while the name and the attributes are sent in full.
        QTest::newRow("a catalogue card changed: its id alone")
            << Cells{{30, u"123456"_s}}
            << u"[{\"good_id\":123456,\"moderation\":0,"_s + name + u"\"good_attrs\":["_s + common + country +
                   u"]}]"_s;
        const QString nominal = u"ФИКСИРОВАННАЯ МОЩНОСТЬ"_s;
        // Fills every optional column. The declaration's number and date join as
        // "Д-1:::2023-05-17", the date turned to year-month-day. The certificate in columns 24 and
        // 25 is expected to give no attribute, its date 31.02.2023 not being in the calendar.
        // Quotes and the backslash in column 27 are escaped as JSON requires.
        QTest::newRow("own kind, variable characteristic, documents, participants")
            << Cells{{3, u"НЕТ В СПРАВОЧНИКЕ"_s},
                     {4, u"ФОНАРЬ НАЛОБНЫЙ"_s},
                     {15, nominal},
                     {16, u"1"_s},
                     {17, u"Вт"_s},
                     {18, u"5"_s},
                     {19, u"Вт"_s},
                     {20, u"Письмо №1 от 01.02.2024"_s},
                     {21, u"СГР-1"_s},
                     {22, u"ЕАЭС RU Д-1"_s},
                     {23, u"17.05.2023"_s},
                     {24, u"С-1"_s},
                     {25, u"31.02.2023"_s},
                     {26, u"ДА"_s},
                     {27, u"ООО \"Свет\"\\Цех"_s},
                     {28, u"Импорт"_s},
                     {29, u"A-1"_s}}
            << u"["_s + head + u"\"categories\":[30672],"_s + name +
                   u"\"good_attrs\":[{\"attr_id\":12,\"attr_value\":\"НЕТ В СПРАВОЧНИКЕ\"},"
                   u"{\"attr_id\":23828,\"attr_value\":\"ФОНАРЬ НАЛОБНЫЙ\"},"
                   u"{\"attr_id\":13914,\"attr_value\":\"T8\",\"attr_value_type\":\"Артикул\"},"
                   u"{\"attr_id\":3961,\"attr_value\":\"27.40.21.110\"},"
                   u"{\"attr_id\":23819,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                   u"{\"attr_id\":2463,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                   u"{\"attr_id\":13933,\"attr_value\":\"8513100000\"},"
                   u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                   u"{\"attr_id\":24003,\"attr_value\":\"ФИКСИРОВАННАЯ МОЩНОСТЬ\"},"
                   u"{\"attr_id\":24004,\"attr_value\":\"1\",\"attr_value_type\":\"Вт\"},"
                   u"{\"attr_id\":24005,\"attr_value\":\"5\",\"attr_value_type\":\"Вт\"},"
                   u"{\"attr_id\":23300,\"attr_value\":\"Письмо №1 от "
                   u"01.02.2024\",\"attr_value_type\":\"ДА\"},"
                   u"{\"attr_id\":23765,\"attr_value\":\"СГР-1\"},"
                   u"{\"attr_id\":23557,\"attr_value\":\"ЕАЭС RU Д-1:::2023-05-17\"},"
                   u"{\"attr_id\":23811,\"attr_value\":\"ДА\"},"
                   u"{\"attr_id\":2503,\"attr_value\":\"ООО \\\"Свет\\\"\\\\Цех\"},"
                   u"{\"attr_id\":2482,\"attr_value\":\"Импорт\"},"
                   u"{\"attr_id\":13797,\"attr_value\":\"A-1\"}]}]"_s;
        // When the characteristic is declared absent, the minimum in columns 16 and 17 is ignored
        // and the type alone goes out. "НЕТ" in column 26 sends nothing, whereas "ДА" above sends
        // attribute 23811.
        QTest::newRow("no variable characteristic: its type alone")
            << Cells{{15, u"ПЕРЕМЕННАЯ ХАРАКТЕРИСТИКА ОТСУТСТВУЕТ"_s},
                     {16, u"1"_s},
                     {17, u"Вт"_s},
                     {26, u"НЕТ"_s}}
            << u"["_s + head + u"\"categories\":[30672],"_s + name + u"\"good_attrs\":["_s + common +
                   country +
                   u",{\"attr_id\":24003,\"attr_value\":\"ПЕРЕМЕННАЯ ХАРАКТЕРИСТИКА ОТСУТСТВУЕТ\"}]}]"_s;
        // A limit is sent as a value with its unit or not at all: the minimum "1" has no unit and
        // is dropped, while the complete maximum is kept.
        QTest::newRow("a minimum without its unit is left out")
            << Cells{{15, nominal}, {16, u"1"_s}, {18, u"5"_s}, {19, u"Вт"_s}}
            << u"["_s + head + u"\"categories\":[30672],"_s + name + u"\"good_attrs\":["_s + common +
                   country +
                   u",{\"attr_id\":24003,\"attr_value\":\"ФИКСИРОВАННАЯ МОЩНОСТЬ\"},"
                   u"{\"attr_id\":24005,\"attr_value\":\"5\",\"attr_value_type\":\"Вт\"}]}]"_s;
    }
    void cardFeedsByteForByte()
    {
        QFETCH(Cells, changes);
        QFETCH(QString, feed);
        auto form = makeForm();
        table(*form, {with(baseRow(), changes)});
        // The argument 0 asks for drafts and appears in the feed as "moderation":0. The returned
        // text carries the id that the fake catalogue gave to the feed.
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()), feed);
        // Checks that the feed request is made with the session's token as a bearer token.
        QCOMPARE(http->last().header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // The group column is the editor's own: a workbook whose first column is empty is
    // sent with the code of its TN VED column, by each way the user sends the table: the
    // two buttons (after their question) and the table's pop-up, which asks nothing.
    void tableWithoutTheGroupColumnIsSent_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("message");
        QTest::newRow("moderation button")
            << u"moderation"_s
            << u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s;
        QTest::newRow("drafts button")
            << u"drafts"_s << u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s;
        QTest::newRow("pop-up")
            << u"popup"_s << u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s;
    }
    void tableWithoutTheGroupColumnIsSent()
    {
        QFETCH(QString, way);
        QFETCH(QString, message);
        auto form = makeForm();
        table(*form, {with(baseRow(), {{0, QString()}})});
        // The pop-up works on the selected row and asks nothing, so no answer is queued for it.
        // The two buttons ask first and need OK.
        if (way == "popup"_L1) {
            form->sgNK->setRow(1);
            form->N2Click();
        } else {
            prompt->expectAnswer(platform::ModalResult::OK);
            if (way == "drafts"_L1)
                form->sbDraftAllClick();
            else
                form->sbAllModerationClick();
        }
        QVERIFY2(prompt->texts().contains(message), qPrintable(prompt->texts().join(u" | "_s)));
        QCOMPARE(catalogue->feeds().size(), 1);
        // The feed is an array even for one card, hence the first element. Its TN VED code must
        // come from column 10, since the group column was emptied above.
        const json card = json::parse(catalogue->feeds().first().toStdString()).at(0);
        QCOMPARE(card.at("tnved").get<std::string>(), std::string("8513100000"));
    }

    // A set: the set row's member first, the running total of the quantities, the
    // group's id as the set flag, the whole code; no composition, no 16271.
    void setFeedByteForByte()
    {
        auto form = makeForm();
        form->ModeNK = u"NABOR"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(7);
        g.setRowCount(5);
        // A set takes as many rows as it has members: its own GTIN, name, brand and code stand on
        // the first row, together with the first member, and are blank on the rows below. The
        // second set, beginning on row 3, has no GTIN but gives a composition text.
        g.setRows(1, {u"4600000000024"_s, u"Набор ламп"_s, u"Север"_s, u"8539520001"_s, QString(),
                      u"04600000000017"_s, u"2"_s});
        g.setRows(2, {QString(), QString(), QString(), QString(), QString(), u"4600000000031"_s, u"3"_s});
        g.setRows(3, {QString(), u"Набор фонарей"_s, u"Север"_s, u"8513100000"_s, u"Фонарь (2 шт.)"_s,
                      u"4600000000048"_s, u"2"_s});
        g.setRows(4, {QString(), QString(), QString(), QString(), QString(), u"4600000000055"_s, u"1"_s});
        // The fake catalogue is given the one GTIN it will hand out, so the number generated for
        // the second set is known in advance.
        catalogue->setDrafts({u"4600000000062"_s});
        prompt->expectAnswer(platform::ModalResult::OK);
        // The check changes the table before anything is sent: the member written with 14 digits
        // loses its leading zero, and the set without a GTIN receives the generated one after the
        // question is answered.
        QVERIFY(form->CheckTabNabor());
        QCOMPARE(
            prompt->texts().first(),
            u"Не для всех наборов в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих 1?"_s);
        QCOMPARE(g.Cells(5, 1), u"4600000000017"_s);
        QCOMPARE(g.Cells(0, 3), u"4600000000062"_s);
        // The totals in attribute 23821 are 2+3 = "5" and 2+1 = "3", sent as strings while each
        // member's quantity is a number. Attribute 16271 appears for the second set, which has a
        // composition text in column 4.
        QCOMPARE(form->SaveSetCards(1),
                 u"Карточки наборов успешно отправлены на модерацию. Присвоен feed_id feed-1"_s);
        QCOMPARE(
            QString::fromUtf8(catalogue->feeds().first()),
            u"[{\"is_set\":1,\"gtin\":\"4600000000024\",\"moderation\":1,\"tnved\":\"8539520001\","
            u"\"brand\":\"Север\",\"good_name\":\"Набор ламп\",\"set_gtins\":[{\"quantity\":2,\"gtin\":"
            u"\"4600000000017\"},{\"quantity\":3,\"gtin\":\"4600000000031\"}],\"good_attrs\":[{\"attr_id\":"
            u"23768,\"attr_value\":28},{\"attr_id\":23821,\"attr_value\":\"5\"}]},"
            u"{\"is_set\":1,\"gtin\":\"4600000000062\",\"moderation\":1,\"tnved\":\"8513100000\","
            u"\"brand\":\"Север\",\"good_name\":\"Набор фонарей\",\"set_gtins\":[{\"quantity\":2,\"gtin\":"
            u"\"4600000000048\"},{\"quantity\":1,\"gtin\":\"4600000000055\"}],\"good_attrs\":[{\"attr_id\":"
            u"16271,\"attr_value\":\"Фонарь (2 шт.)\"},{\"attr_id\":23768,\"attr_value\":28},"
            u"{\"attr_id\":23821,\"attr_value\":\"3\"}]}]"_s);
    }

    void tableCheckRefuses_data()
    {
        // Each row breaks one rule of the table check: a kind of card that is not allowed or is
        // blank, a TN VED code of nine digits instead of ten, and an unlisted kind without the
        // user's own text. The last row also shows that the kind is recognised despite blanks and
        // small letters, and that blanks do not count as an own kind.
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<QString>("message");
        QTest::newRow("a set's kind") << Cells{{11, u"Набор"_s}}
                                      << u"Не для всех товаров в таблице заполнен признак "
                                         u"карточек\r\nУкажите его в колонке \"Признак\" "
                                         u"(Единица товара или Карточка ИМ)"_s;
        QTest::newRow("no kind")
            << Cells{{11, QString()}}
            << u"Не для всех товаров в таблице заполнен признак карточек\r\nУкажите его в "
               u"колонке \"Признак\" (Единица товара или Карточка ИМ)"_s;
        QTest::newRow("nine digits")
            << Cells{{10, u"851310000"_s}}
            << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите "
               u"заново"_s;
        QTest::newRow("not listed without an own kind")
            << Cells{{3, u" нет в справочнике "_s}, {4, u"  "_s}}
            << u"В таблице не указан собственный вид товара для значения НЕТ В СПРАВОЧНИКЕ\r\nИсправьте "
               u"таблицу и "
               u"загрузите заново"_s;
    }
    void tableCheckRefuses()
    {
        QFETCH(Cells, changes);
        QFETCH(QString, message);
        auto form = makeForm();
        // A correct row is put in front of the broken one, so that the selected row 2 shows the
        // check leading the user to the offending card rather than to the first.
        table(*form, {baseRow(), with(baseRow(), changes)});
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(form->sgNK->Row(), 2);
        QVERIFY(catalogue->feeds().isEmpty());
    }

    // Both sides of the limit are tried: 500 cards pass and 501 are refused. The rows are
    // identical, GTIN included, and this check accepts that.
    void tableCheckSizes()
    {
        auto form = makeForm();
        table(*form, QList<QStringList>(500, baseRow()));
        QVERIFY(form->CheckTabNK());
        table(*form, QList<QStringList>(501, baseRow()));
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Количество карточек в одном пакете не может превышать 500\r\n"
                                              u"Разделите таблицу на части и попробуйте снова"_s});
    }

    // Kinds in capitals, no backslash or line break left; 250 missing unit GTINs
    // come in requests of 100, 100 and 50 with a pause between; an industrial-marking
    // card gets none.
    void tableCheckNormalisesAndGenerates()
    {
        auto form = makeForm();
        // All 250 unit rows lack a GTIN. The first also carries texts to be normalised, and a
        // marking card is inserted behind it, so the grid has 251 rows under the title.
        QList<QStringList> rows(250, with(baseRow(), {{14, QString()}}));
        rows[0] = with(rows[0], {{3, u" нет в справочнике"_s},
                                 {4, u"фонарь\\налобный "_s},
                                 {15, u"мощность"_s},
                                 {1, u"Фонарь\r\nЛуч"_s}});
        rows.insert(1, with(baseRow(), {{11, u"Карточка ИМ"_s}, {14, QString()}}));
        table(*form, rows);
        catalogue->generateFresh();
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать "
                                              u"новые для отсутствующих 250?"_s});
        // The missing GTINs are asked for in requests of at most 100: 250 = 100 + 100 + 50. The
        // pause of 5000 ms falls between requests, so three requests leave two pauses.
        QCOMPARE(catalogue->generateQuantities(), (QList<int>{100, 100, 50}));
        QCOMPARE(pauses, (QList<int>{5000, 5000}));
        const platform::StringGrid& g = *form->sgNK;
        QCOMPARE(g.Cells(3, 1), u"НЕТ В СПРАВОЧНИКЕ"_s);
        QCOMPARE(g.Cells(4, 1), u"ФОНАРЬ/НАЛОБНЫЙ"_s);
        QCOMPARE(g.Cells(15, 1), u"МОЩНОСТЬ"_s);
        // Carriage return and line feed each become a blank, so a typed line break leaves two
        // blanks here.
        QCOMPARE(g.Cells(1, 1), u"Фонарь  Луч"_s);
        // The generated numbers are given out in table order, counted from 0. Row 1 gets the
        // first, row 2 is the marking card and is skipped, so row 251 gets number 249, the last
        // one.
        QCOMPARE(g.Cells(14, 1), FakeCatalogue::freshGtin(0));
        QCOMPARE(g.Cells(14, 2), QString());
        QCOMPARE(g.Cells(14, 251), FakeCatalogue::freshGtin(249));
    }

    void tableCheckStopsOnAFailedGeneration()
    {
        auto form = makeForm();
        table(*form, {with(baseRow(), {{14, QString()}})});
        // The fake catalogue has no number to give and answers with a message, which the user must
        // see at the start of the prompt.
        catalogue->setDrafts({}, u"Нет свободных GTIN"_s);
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->CheckTabNK());
        QVERIFY(prompt->lastText().startsWith(u"Нет свободных GTIN\r\n"_s));
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckTabNK());
        // The count stays at one because the second check ends with the question being cancelled,
        // before any request is made.
        QCOMPARE(catalogue->generateCalls(), 1);
    }

    // Members are kept with 13 digits. A 14-digit number is accepted when its first digit is 0,
    // which is then dropped; one starting with 1 would lose information and is refused.
    // "46000000000AB" has the right length but is not numeric.
    void setCheckMemberGtins_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("after"); // empty: refused
        QTest::newRow("14 digits, a leading 0") << u" 04600000000017 "_s << u"4600000000017"_s;
        QTest::newRow("13 digits") << u"4600000000017"_s << u"4600000000017"_s;
        QTest::newRow("14 digits, another first digit") << u"14600000000017"_s << QString();
        QTest::newRow("letters") << u"46000000000AB"_s << QString();
    }
    void setCheckMemberGtins()
    {
        QFETCH(QString, member);
        QFETCH(QString, after);
        auto form = makeForm();
        form->ModeNK = u"NABOR"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(7);
        g.setRowCount(2);
        g.setRows(1,
                  {u"4600000000024"_s, u"Набор"_s, u"Север"_s, u"8513100000"_s, QString(), member, u"1"_s});
        // An empty expected value stands for refusal. In that case exactly one message is shown,
        // and otherwise the member cell must hold the shortened number.
        QCOMPARE(form->CheckTabNabor(), !after.isEmpty());
        if (!after.isEmpty())
            QCOMPARE(g.Cells(5, 1), after);
        else
            QCOMPARE(prompt->texts().size(), 1);
    }

    // ---- the one-card document

    void oneCardFeedsByteForByte_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("extra"); // 0 none, 1 documents and participants, 2 no documents needed
        QTest::addColumn<QString>("feed");
        const QString name = u"\"good_name\":\"Лампа светодиодная трубчатая Север, артикул T8\","_s;
        const QString head = u"\"moderation\":0,\"tnved\":\"9405110001\",\"brand\":\"Север\","
                             u"\"categories\":[30403],"_s +
                             name;
        // The attributes end with the characteristic. The test types a minimum of 10 without a
        // unit, so 24005 for the maximum is present and 24004 is not.
        const QString attrs =
            u"\"good_attrs\":[{\"attr_id\":12,\"attr_value\":\"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ\"},"
            u"{\"attr_id\":13914,\"attr_value\":\"T8\",\"attr_value_type\":\"Артикул\"},"
            u"{\"attr_id\":3961,\"attr_value\":\"27.40.39.113\"},"
            u"{\"attr_id\":23819,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
            u"{\"attr_id\":2463,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"9405110001\"},"
            u"{\"attr_id\":24003,\"attr_value\":\"ДЛИНА\"},"
            u"{\"attr_id\":24005,\"attr_value\":\"120\",\"attr_value_type\":\"мм\"}"_s;
        // The country is chosen on the first page: it goes whether or not the second is ticked.
        const QString country = u",{\"attr_id\":2630,\"attr_value\":\"RU\"}"_s;
        QTest::newRow("unit") << u"Единица товара"_s << 0
                              << u"[{\"gtin\":\"4600000000017\","_s + head + attrs + country + u"]}]"_s;
        QTest::newRow("industrial-marking card")
            << u"Карточка ИМ"_s << 0 << u"[{\"is_sim\":1,"_s + head + attrs + country + u"]}]"_s;
        // The country stands between the documents and the producer in the attribute order, so it
        // cannot simply be appended to the shared piece as in the rows above.
        QTest::newRow("documents, country, producer")
            << u"Единица товара"_s << 1
            << u"[{\"gtin\":\"4600000000017\","_s + head + attrs +
                   u",{\"attr_id\":23557,\"attr_value\":\"Д-1:::2023-05-17\"},"
                   u"{\"attr_id\":23811,\"attr_value\":\"ДА\"},"
                   u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                   u"{\"attr_id\":2503,\"attr_value\":\"ООО \\\"Свет\\\"\"}]}]"_s;
        // The declaration is typed for this row too, but with no documents needed it is left out,
        // and the ground for that goes instead as attribute 23300 with the type "ДА".
        QTest::newRow("no documents needed: the ground alone")
            << u"Единица товара"_s << 2
            << u"[{\"gtin\":\"4600000000017\","_s + head + attrs +
                   u",{\"attr_id\":23300,\"attr_value\":\"Письмо 1\",\"attr_value_type\":\"ДА\"},"
                   u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                   u"{\"attr_id\":2503,\"attr_value\":\"ООО \\\"Свет\\\"\"}]}]"_s;
    }
    void oneCardFeedsByteForByte()
    {
        QFETCH(QString, kind);
        QFETCH(int, extra);
        QFETCH(QString, feed);
        auto form = cardForm();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
        // The fields are filled after the kind is chosen, since choosing clears the GTIN box and
        // may change the others. The GTIN is typed for the marking card as well, and its feed must
        // still go without one.
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->edTNVED->setEditText(u"9405110001: Люстры"_s);
        form->cbVidPX->setCurrentIndex(form->cbVidPX->findText(u"ДЛИНА"_s));
        form->cbVidPXSelect();
        form->edMinPX->setText(u"10"_s); // without a unit: not sent
        form->cbMinPX->setCurrentIndex(-1);
        form->edMaxPX->setText(u" 120 "_s);
        form->cbMaxPX->setCurrentIndex(form->cbMaxPX->findText(u"мм"_s));
        form->ACcbVid->setEditText(u"ЛАМПА СВЕТОДИОДНАЯ ТРУБЧАТАЯ"_s);
        form->acOKPD->setEditText(u"27.40.39.113 Светильники с светодиодными лампами"_s);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Лампа светодиодная трубчатая Север, артикул T8"_s);
        // The documents and the producer are typed on the second page, taken only while it
        // is ticked.
        form->edDS->setText(u"Д-1"_s);
        form->tDS->setDate(QDate(2023, 5, 17));
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->edProduser->setText(u"ООО \"Свет\""_s);
        form->cbNotMandat->setChecked(extra > 0);
        // cbNoSert and the ground are set on top of the ticked second page, so this row differs
        // from the one with documents in nothing but the exemption.
        if (extra == 2) {
            form->cbNoSert->setChecked(true);
            form->edOtkP->setEditText(u"Письмо 1"_s);
        }
        QCOMPARE(form->SaveModerationOne(0),
                 u"Черновик карточки товара создан успешно. Присвоен feed_id feed-1"_s);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()), feed);
    }

    void oneSetCardFeedsByteForByte_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("members");
        QTest::addColumn<QString>("feed");
        const QString tail = u"\"moderation\":1,\"tnved\":\"9405110001\",\"brand\":\"Север\","
                             u"\"good_name\":\"Набор ламп\","_s;
        const QString members = u"\"set_gtins\":[{\"quantity\":2,\"gtin\":\"4600000000031\"},"
                                u"{\"quantity\":1,\"gtin\":\"4600000000048\"}],"_s;
        // The marking set is sent with an empty "gtin" member although the test types one, while a
        // marking card that is no set has no such member at all. With members listed, this
        // document has neither the composition nor the count that the set table's feed sends as
        // 23821.
        QTest::newRow("industrial-marking set: an empty GTIN")
            << u"Набор ИМ"_s << true
            << u"[{\"is_sim\":1,\"is_set\":1,\"gtin\":\"\","_s + tail + members +
                   u"\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":28}]}]"_s;
        QTest::newRow("set without members: its composition")
            << u"Набор"_s << false
            << u"[{\"is_set\":1,\"gtin\":\"4600000000024\","_s + tail +
                   u"\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":28},"
                   u"{\"attr_id\":16271,\"attr_value\":\"Лампа (2 шт.)\"},"
                   u"{\"attr_id\":23821,\"attr_value\":\"2\"}]}]"_s;
    }
    void oneSetCardFeedsByteForByte()
    {
        QFETCH(QString, kind);
        QFETCH(bool, members);
        QFETCH(QString, feed);
        auto form = cardForm();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->edTNVED->setEditText(u"9405110001: Люстры"_s);
        form->mmNK->setPlainText(u"Набор ламп"_s);
        if (members) {
            // Row 0 of the member grid is its title, and the columns are GTIN and quantity. A row
            // count of 1 in the other branch therefore means a set without members, which is when
            // the composition text and the typed number of items are sent.
            form->sgNabor->setRowCount(3);
            form->sgNabor->setCells(0, 1, u"4600000000031"_s);
            form->sgNabor->setCells(1, 1, u"2"_s);
            form->sgNabor->setCells(0, 2, u"4600000000048"_s);
            form->sgNabor->setCells(1, 2, u"1"_s);
        } else {
            form->sgNabor->setRowCount(1);
            form->mmSostavNabor->setPlainText(u"Лампа (2 шт.)"_s);
            form->edKolNabor->setText(u"2"_s);
        }
        QCOMPARE(form->SaveModerationOne(1),
                 u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id feed-1"_s);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()), feed);
    }

    // ---- one card from the catalogue, its packaging levels

    // A country chosen on the first page with "Описывать не обязательные реквизиты"
    // unticked is the card's: the row added keeps it, the one card sent carries it, and a
    // fresh form reading the card back from the list shows it.
    void aCountryGoesWithTheOptionalBoxUnticked()
    {
        // Makes the fake catalogue keep what it is sent, so that the card can be read back by the
        // second form below.
        catalogue->keepFeeds();
        auto form = cardForm();
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->cbNotMandat->setChecked(false);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(13, 1), u"RU"_s);
        // Clears the messages of adding the row, so that the record starts afresh for the sending
        // and the reading back.
        prompt->clearRecord();
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue->feeds().size(), 1);
        QVERIFY2(catalogue->feeds().first().contains("{\"attr_id\":2630,\"attr_value\":\"RU\"}"),
                 catalogue->feeds().first().constData());

        // A fresh form has no country of its own, so the country shown after reading must have
        // come from the catalogue. The feed carried the code "RU", and the box shows the full
        // entry of the vocabulary.
        form = makeForm();
        form->FormActivate();
        form->FormShow();
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
    }

    // A card read from the catalogue fills the editors: its kind by its flags, the
    // group, category, code and OKPD2 entries of the vocabulary, the variable
    // characteristic, the documents; its levels the packaging table.
    void cardReadBack()
    {
        // The inner pack's name is attribute 4424 with the pack's own GTIN; the other attributes
        // describe the trade unit. The declaration is stored as number and date joined by ":::",
        // which has to be taken apart again on reading.
        catalogue->store().add(
            torchCard({u"04600000000017/1/trade-unit"_s, u"04600000000055/6/inner-pack"_s},
                      {u"13933/8513100000"_s, u"3961/27.40.21.110"_s, u"2504/Север"_s, u"12/ФОНАРЬ"_s,
                       u"13914/T8/Модель"_s, u"24003/КОЛИЧЕСТВО"_s, u"24005/10/шт"_s, u"2630/РОССИЯ"_s,
                       u"23557/Д-77:::2024-03-05"_s, u"23811/ДА"_s, u"23819/ФНН-1"_s,
                       u"4424/Блок/"_s + u"/04600000000055"_s}));
        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        // With the second argument 1 the card is asked for among the participant's own, at
        // /v3/feed-product. Tests that pass 2 use the general /v3/product.
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QCOMPARE(http->last().path, u"/v3/feed-product"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->edGoodId->text(), u"777001"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Фонарь Луч"_s);
        // Ticked so that the catalogue's name is kept: with the box clear, the next UpdateMemo
        // would compose a name from the kind, the brand and the article.
        QVERIFY(form->ckbMy->isChecked());
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"8513"_s));
        QCOMPARE(form->cbKategoriya->currentText(), u"Фонари"_s);
        // Bare codes from the catalogue are turned into the vocabulary's entries with their
        // descriptions. The country likewise arrives as "РОССИЯ" and is shown as "643: РОССИЯ
        // (RU|RUS)".
        QCOMPARE(form->edTNVED->currentText(), u"8513100000: Фонари"_s);
        QCOMPARE(form->acOKPD->currentText(), u"27.40.21.110 Фонари"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Север"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ФОНАРЬ"_s);
        QCOMPARE(form->cbArtikul->currentText(), u"Модель"_s);
        QCOMPARE(form->edArtikul->text(), u"T8"_s);
        QCOMPARE(form->edFNN->text(), u"ФНН-1"_s);
        QCOMPARE(form->cbVidPX->currentText(), u"КОЛИЧЕСТВО"_s);
        QCOMPARE(form->edMaxPX->text(), u"10"_s);
        QCOMPARE(form->cbMaxPX->currentText(), u"шт"_s);
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        QCOMPARE(form->edDS->text(), u"Д-77"_s);
        QCOMPARE(form->tDS->date(), QDate(2024, 3, 5));
        QVERIFY(form->cbAutoRD->isChecked());
        QCOMPARE(form->acGtinBox->currentText(), u"04600000000017"_s);
        // The box is locked for a card that exists in the catalogue. CheckKartNK takes this as the
        // sign to ask before changing it.
        QVERIFY(!form->acGtinBox->isEnabled());
        QVERIFY(!form->pUpac->isHidden());
        QCOMPARE(form->sgUpak->Rows(0).mid(0, 5),
                 (QStringList{u"ГТИН"_s, u"Кол-во"_s, u"Тип"_s, u"Наименование упаковки"_s,
                              u"ГТИН в упаковке"_s}));
        // The level names are shown in the user's words: trade-unit as "Потребительская",
        // inner-pack as "Групповая". The trade unit takes the card's name, the pack the name from
        // its own attribute. The sixth column is empty for levels read from the catalogue and
        // holds "Новая" for those added by hand.
        QCOMPARE(form->sgUpak->Rows(1),
                 (QStringList{u"04600000000017"_s, u"1"_s, u"Потребительская"_s, u"Фонарь Луч"_s, {}, {}}));
        QCOMPARE(form->sgUpak->Rows(2),
                 (QStringList{u"04600000000055"_s, u"6"_s, u"Групповая"_s, u"Блок"_s, {}, {}}));
        // The card goes back to the catalogue as an edit of itself.
        QVERIFY(form->SaveModerationOne(0).startsWith(u"Черновик карточки товара создан успешно"_s));
        QVERIFY(QString::fromUtf8(catalogue->feeds().last())
                    .startsWith(u"[{\"good_id\":777001,\"moderation\":0,"_s));
        form->ClearKartNK();
        QVERIFY(form->pUpac->isHidden());
        // The packaging dialog is held in a pointer outside this class and lasts beyond the test,
        // so it is deleted here. Resetting the pointer keeps the next test from reaching a deleted
        // dialog.
        delete UpakForm;
        UpakForm = nullptr;
    }

    // The kind of a card read follows its flags: industrial-marking cards and sets by
    // "is_sim", a technical card chooses none.
    void cardReadBackKinds_data()
    {
        // The flags are JSON text that torchCard merges into the card. An empty kind stands for a
        // box with no choice, expected for a technical card, which is nevertheless read, as its
        // card id shows.
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("kind");
        QTest::newRow("unit") << u"{}"_s << u"Единица товара"_s;
        QTest::newRow("industrial marking") << u"{\"is_sim\":1}"_s << u"Карточка ИМ"_s;
        QTest::newRow("industrial-marking set") << u"{\"is_sim\":1,\"is_set\":1}"_s << u"Набор ИМ"_s;
        QTest::newRow("set") << u"{\"is_set\":1}"_s << u"Набор"_s;
        QTest::newRow("technical card") << u"{\"is_tech_gtin\":1}"_s << QString();
    }
    void cardReadBackKinds()
    {
        QFETCH(QString, flags);
        QFETCH(QString, kind);
        catalogue->store().add(torchCard({u"04600000000017/1/trade-unit"_s}, {u"13933/8513100000"_s},
                                         json::parse(flags.toStdString())));
        auto form = makeForm();
        form->FormShow();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 2));
        QCOMPARE(form->cbTovarGtin->currentText(), kind);
        QCOMPARE(form->edGoodId->text(), u"777001"_s);
    }

    // The search fills the editor from any card of a 13- or 14-character GTIN, after
    // clearing it; another length is refused and asks nothing.
    void foreignGtinSearch()
    {
        // Added with false, which makes it a card of another participant: the search must find it
        // through /v3/product. cardForm already holds an article, so it can be seen whether the
        // editor was cleared.
        catalogue->store().add(
            torchCard({u"04600000000017/1/trade-unit"_s}, {u"13933/8513100000"_s, u"12/ФОНАРЬ"_s}), false);
        auto form = cardForm();
        form->resize(1280, 900);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The search button beside the GTIN box, which still shows a whole GTIN.
        checkSearchBesideGtinBox(form.get(), form->acGtinBox, form->sbSearchGTIN, u"04600000000017"_s);
        // A failed check inside the helper ends the helper alone, so the test has to ask for the
        // failure itself and stop.
        if (QTest::currentTestFailed())
            return;
        // Twelve digits, one short of the shortest accepted length. The refusal must come before
        // the editor is cleared and before any request.
        form->acGtinBox->setEditText(u"460000000001"_s);
        form->sbSearchGTIN->click();
        QCOMPARE(prompt->lastText(), u"Введите ГТИН или EAN-13 для заполнения реквизитов"_s);
        QVERIFY(http->requests().isEmpty());
        QCOMPARE(form->edArtikul->text(), u"T8"_s); // nothing cleared
        form->acGtinBox->setEditText(u"04600000000017"_s);
        form->sbSearchGTIN->click();
        QCOMPARE(http->last().path, u"/v3/product"_s);
        QCOMPARE(http->last().param(u"gtin"_s), u"04600000000017"_s);
        // The card found has no article, so the empty box is the result of clearing and not of
        // loading.
        QCOMPARE(form->edArtikul->text(), QString());
        QCOMPARE(form->mmNK->toPlainText(), u"Фонарь Луч"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ФОНАРЬ"_s);
    }

    // A card of another producer refused for a while: the wait the catalogue names.
    void cardLookupRateLimited()
    {
        catalogue->store().add(torchCard({u"04600000000017/1/trade-unit"_s}, {}), false);
        // The next request is refused with a wait of 30 seconds, and the user is told that number.
        // Cancel gives up instead of waiting, so the lookup returns false.
        catalogue->limitRate(1, u"30"_s);
        auto form = makeForm();
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->GetOneTovarGS1(u"04600000000017"_s, 2));
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1\r\n"
                        u"Следующую карточку получится создать через 30 сек."_s});
        // An unknown GTIN: told as not found, and no analogue card follows.
        QVERIFY(!form->NewTechKart(u"04699999999999"_s));
        QCOMPARE(prompt->texts().last(),
                 u"GTIN 04699999999999 не найден в системе. Попробуйте повторить запрос позже"_s);
    }

    // A refusal for the rate that names no wait carries the card all the same: it is read.
    void rateLimitedWithoutAWait()
    {
        const json card = torchCard({u"04600000000017/1/trade-unit"_s}, {});
        // The canned answer has the status 429 and names no wait, but its body holds the card.
        // Success is then judged by the card and not by the status, and no message is shown.
        http->reply(u"GET"_s, u"/v3/product"_s, 429,
                    QByteArray::fromStdString(json{{"result", json::array({card})}}.dump()));
        auto form = makeForm();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 2));
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(form->edGoodId->text(), u"777001"_s);
    }

    // A new card modelled on any catalogue card is an industrial-marking card of its
    // own: no GTIN, no card id of the model.
    void analogueCard()
    {
        catalogue->store().add(
            torchCard({u"04600000000017/1/trade-unit"_s}, {u"13933/8513100000"_s, u"12/ФОНАРЬ"_s}), false);
        auto form = makeForm();
        form->FormShow();
        // The model's data fill the editor, but what identifies the model is taken away: without
        // the card id, a later save creates a card instead of editing the model. The GTIN box is
        // empty and locked, as a marking card has no GTIN.
        QVERIFY(form->NewTechKart(u"04600000000017"_s));
        QCOMPARE(http->last().path, u"/v3/product"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Карточка ИМ"_s);
        QVERIFY(form->acGtinBox->currentText().isEmpty());
        QVERIFY(!form->acGtinBox->isEnabled());
        QVERIFY(form->edGoodId->text().isEmpty());
        QCOMPARE(form->gbKart->title(), u"Техническая карточка (новая)"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ФОНАРЬ"_s);
    }

    // A transport box added to a card that already has a group pack: the feed carries
    // the trade unit and the new level alone, with its name and contents.
    void packagingLevelSent()
    {
        catalogue->store().add(torchCard({u"04600000000017/1/trade-unit"_s, u"04600000000055/6/inner-pack"_s},
                                         {u"13933/8513100000"_s}));
        // Sets what the fake catalogue answers when the form asks what became of the feed.
        // "Received" is what the user sees as "На модерации".
        catalogue->setFeedStatus(u"feed-1"_s, {{"status", "Received"}});
        auto form = makeForm();
        form->FormShow();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QVERIFY(form->sbUpakModeration->isHidden());
        // The trade unit row opens no dialog.
        form->sgUpak->setRow(1);
        QVERIFY(!inDialog([&] { form->sgUpakDblClick(); }, [](TUpakForm&) {}));
        // The steps follow the dialog's own order: the level, the pack it contains, the generated
        // GTIN, the quantity, the name, and then the button that adds it to the table. The level's
        // handler is called by hand after its index is set.
        QVERIFY(inDialog([&] { form->sbAddUpacClick(); },
                         [&](TUpakForm& d) {
                             d.cbLevel->setCurrentIndex(1);
                             d.cbLevelSelect();
                             d.cbGtinUpak->setCurrentIndex(d.cbGtinUpak->findText(u"04600000000055"_s));
                             d.sbGenerate->click();
                             QTest::keyClicks(d.edKolUpak, u"4"_s);
                             d.mmName->setPlainText(u"Короб \"малый\""_s);
                             d.sbAddTab->click();
                         }));
        // The generated GTIN is the contained pack's number with the leading 0 replaced by 1 and a
        // new check digit. For 1460000000005 the weighted sum is 1·3 + 4·1 + 6·3 + 5·3 = 40, a
        // multiple of ten, so the last digit is 0.
        QCOMPARE(form->sgUpak->Rows(3), (QStringList{u"14600000000050"_s, u"4"_s, u"Транспортная"_s,
                                                     u"Короб \"малый\""_s, u"04600000000055"_s, u"Новая"_s}));
        QVERIFY(!form->sbUpakModeration->isHidden());
        // The group pack already in the catalogue is not sent again. Attribute 4424 names the new
        // level and 13763 gives the GTIN it contains, both tied to the level by its own GTIN.
        form->sbUpakModerationClick();
        QCOMPARE(
            QString::fromUtf8(catalogue->feeds().last()),
            u"[{\"good_id\":777001,\"moderation\":1,\"identified_by\":["
            u"{\"value\":\"04600000000017\",\"type\":\"gtin\",\"multiplier\":1,\"level\":\"trade-unit\"},"
            u"{\"value\":\"14600000000050\",\"type\":\"gtin\",\"multiplier\":4,\"level\":\"box\"}],"
            u"\"good_attrs\":["
            u"{\"attr_id\":4424,\"attr_value\":\"Короб \\\"малый\\\"\",\"gtin\":\"14600000000050\"},"
            u"{\"attr_id\":13763,\"attr_value_type\":\"gtin\",\"attr_value\":\"04600000000055\","
            u"\"gtin\":\"14600000000050\"}]}]"_s);
        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Упаковки успешно созданы и отправлены на модерацию. Присвоен feed_id feed-1"_s,
                         u"Статус фида: На модерации"_s}));
        // The form waits before it asks for the state of the feed it has just sent; the wait is
        // recorded here instead of taking place.
        QVERIFY(pauses.contains(5000));
        form->PageControl1->setTabVisible(form->PageControl1->indexOf(form->tsDop), true);
        form->PageControl1->setCurrentWidget(form->tsDop);
        form->resize(1280, 900);
        testsupport::screenshot(form.get(), u"radio_packaging.png"_s);
        // A level read from the catalogue cannot be taken out; the added one can.
        form->sgUpak->setRow(2);
        form->sbDelUpakClick();
        QCOMPARE(form->sgUpak->RowCount(), 4);
        form->sgUpak->setRow(3);
        form->sgUpakClick();
        form->sbDelUpakClick();
        QCOMPARE(form->sgUpak->RowCount(), 3);
        QVERIFY(form->sbUpakModeration->isHidden());
        delete UpakForm;
        UpakForm = nullptr;
    }

    // The participant's free GTINs go into the empty GTIN cells of the unit rows, or of
    // the set rows, in table order, never twice and never one the table holds.
    void freeGtinsFillTheTable()
    {
        // Three numbers are free, but the first table row already holds the second of them. The
        // empty unit rows thus take the first and the third, and the last row stays empty because
        // the supply has run out. The marking card in between is passed over.
        catalogue->setFree({u"4600000000101"_s, u"4600000000118"_s, u"4600000000125"_s});
        auto form = makeForm();
        form->FormShow();
        table(*form, {with(baseRow(), {{14, u"4600000000118"_s}}), with(baseRow(), {{14, {}}}),
                      with(baseRow(), {{11, u"Карточка ИМ"_s}, {14, {}}}), with(baseRow(), {{14, {}}}),
                      with(baseRow(), {{14, {}}})});
        form->sbMyGtinClick();
        QCOMPARE(http->last().path, u"/v3/generate-gtins"_s);
        QStringList gtins;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            gtins << form->sgNK->Cells(14, r);
        QCOMPARE(gtins, (QStringList{u"4600000000118"_s, u"4600000000101"_s, QString(), u"4600000000125"_s,
                                     QString()}));

        // The set table: the rows with a set name and no set GTIN.
        form->ModeNK = u"NABOR"_s;
        form->sgNK->setColCount(7);
        form->sgNK->setRowCount(4);
        form->sgNK->setRows(
            1, {QString(), u"Набор 1"_s, u"Север"_s, u"9405110001"_s, QString(), u"4600000000017"_s, u"1"_s});
        form->sgNK->setRows(
            2, {QString(), QString(), QString(), QString(), QString(), u"4600000000024"_s, u"2"_s});
        form->sgNK->setRows(
            3, {QString(), u"Набор 2"_s, u"Север"_s, u"9405110001"_s, QString(), u"4600000000017"_s, u"1"_s});
        form->sbMyGtinClick();
        QCOMPARE(form->sgNK->Cells(0, 1), u"4600000000101"_s);
        QCOMPARE(form->sgNK->Cells(0, 2), QString());
        QCOMPARE(form->sgNK->Cells(0, 3), u"4600000000118"_s);
        // An industrial-marking set has no GTIN to ask for.
        const int asked = int(http->requests().size());
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор ИМ"_s));
        form->cbTovarGtinSelect();
        form->sbMyGtinClick();
        QCOMPARE(int(http->requests().size()), asked);
        QVERIFY(!form->acGtinBox->isEnabled());
    }

    // A kit row of the working table takes a free GTIN; a set row does not.
    void freeGtinsPassSetRowsBy()
    {
        // Both rows have an empty GTIN cell and differ in their kind alone. The kit takes the
        // first free number, which shows that the set row did not use one up.
        catalogue->setFree({u"4600000000132"_s, u"4600000000149"_s});
        auto form = makeForm();
        form->FormShow();
        table(*form, {with(baseRow(), {{11, u"Набор"_s}, {14, {}}}),
                      with(baseRow(), {{11, u"Комплект"_s}, {14, {}}})});
        form->sbMyGtinClick();
        QCOMPARE(form->sgNK->Cols(14).mid(1, 2), (QStringList{QString(), u"4600000000132"_s}));
    }

    // ---- the attribute view and the GTIN list file

    // The listed cards become the working table, each row by its card id; every view
    // appends the cards to the participant's GTIN list file under one header.
    void attributeViewAndGtinList()
    {
        // A card with nearly every attribute, so that each column of the working table can be
        // checked. It is flagged both as a kit and as marking, and "Комплект" must win. Its
        // country is a long name in small letters that has to be recognised as CN.
        json own =
            torchCard({u"04600000000017/1/trade-unit"_s},
                      {u"13933/8513100000"_s, u"3961/27.40.21.110"_s, u"12/НЕТ В СПРАВОЧНИКЕ"_s,
                       u"23828/ФОНАРЬ-БРЕЛОК"_s, u"13914/T\"8\"/Модель"_s, u"23819/ФНН-1"_s, u"2463/РПП-2"_s,
                       u"2630/кнр (китайская народная республика)"_s, u"24003/КОЛИЧЕСТВО"_s, u"24005/10/шт"_s,
                       u"23557/Д-77:::2024-03-05"_s, u"23561/С-1"_s, u"23811/ДА"_s},
                      {{"brand_name", "Север"}, {"is_kit", 1}, {"is_sim", 1}});
        own["good_name"] = "Фонарь \"Луч\"";
        catalogue->store().add(own);
        json second = torchCard({u"04600000000024/1/trade-unit"_s}, {u"13933/9405110001"_s}, {{"is_sim", 1}});
        second["good_id"] = 777002;
        catalogue->store().add(second);
        auto form = makeForm();
        form->FormShow();
        // Kept as a function because the view turns the grid into the working table, so the card
        // list has to be rebuilt before the second run.
        const auto list = [&] {
            form->ModeNK = u"AL"_s;
            form->sgNK->setColCount(9);
            form->sgNK->setRowCount(3);
            form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
            form->sgNK->setRows(
                1, {u"1"_s, u"04600000000024"_s, u"Лампа"_s, {}, {}, u"Опубликована"_s, u"777002"_s});
            form->sgNK->setRows(
                2, {u"2"_s, u"04600000000017"_s, u"Фонарь"_s, {}, {}, u"Опубликована"_s, u"777001"_s});
            form->sbRekClick();
        };
        list();
        QCOMPARE(http->last().path, u"/v3/feed-product"_s);
        // The GTINs go in one request, in the order of the list. The two cards stand in the store
        // in the opposite order, and the rows of the result must still follow the list.
        QCOMPARE(http->last().param(u"gtins"_s), u"04600000000024;04600000000017"_s);
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->Cells(1, 0), u"Наименование товара"_s);
        QStringList torch = form->sgNK->Rows(2);
        // Thirty-two columns this time: behind the card id in column 30 comes the status in 31,
        // which baseRow does not have. Any cell not named below is expected to be empty.
        QStringList want(32);
        for (const auto& [col, text] : Cells{{0, u"8513"_s},
                                             {1, u"Фонарь \"Луч\""_s},
                                             {2, u"Север"_s},
                                             {3, u"НЕТ В СПРАВОЧНИКЕ"_s},
                                             {4, u"ФОНАРЬ-БРЕЛОК"_s},
                                             {5, u"T\"8\""_s},
                                             {6, u"Модель"_s},
                                             {7, u"27.40.21.110"_s},
                                             {8, u"ФНН-1"_s},
                                             {9, u"РПП-2"_s},
                                             {10, u"8513100000"_s},
                                             {11, u"Комплект"_s},
                                             {12, u"Фонари"_s},
                                             {13, u"CN"_s},
                                             {14, u"04600000000017"_s},
                                             {15, u"КОЛИЧЕСТВО"_s},
                                             {18, u"10"_s},
                                             {19, u"шт"_s},
                                             {22, u"Д-77"_s},
                                             {23, u"05.03.2024"_s},
                                             {26, u"ДА"_s},
                                             {30, u"777001"_s},
                                             {31, u"Опубликована"_s}})
            want[col] = text;
        QCOMPARE(torch.mid(0, 32), want);
        QCOMPARE(form->sgNK->Cells(11, 1), u"Карточка ИМ"_s);
        QCOMPARE(form->sgNK->Cells(0, 1), u"9405"_s);
        QVERIFY(form->pUpac->isHidden());

        const QString header =
            u"№;GTIN;\"Наименование товара\";\"Товарный знак\";\"Вид товара\";Артикул/Модель;\"№ ФНН\";\"№ "
            u"РПП\";"
            u"\"Переменная характеристика\";Номинал;\"ТН ВЭД\";ОКПД2;Страна;Country;\"ИНН произв.\";Статус;"
            u"\"Тип карточки\";;;;;;;;;;;;;;"_s;
        const QString lamp =
            u"0;04600000000024;\"Фонарь Луч\";\"\";\"\";\" \";\"\";\"\";\"\";\"\";9405110001;;\"\";;"_s +
            kInn + u";\"Опубликована\";\"Карточка ИМ\";"_s;
        // In the file the user's own kind stands in place of "НЕТ В СПРАВОЧНИКЕ", the article
        // follows its type in one field, and quotes become &quot;. The lamp above has neither type
        // nor article, which leaves the single blank between them.
        const QString torchLine =
            u"0;04600000000017;\"Фонарь &quot;Луч&quot;\";\"Север\";\"ФОНАРЬ-БРЕЛОК\";\"Модель "
            u"T&quot;8&quot;\";"
            u"\"ФНН-1\";\"РПП-2\";\"КОЛИЧЕСТВО\";\"10\";8513100000;27.40.21.110;\"156: КИТАЙ (CN|CHN)\";CN;"_s +
            kInn + u";\"Опубликована\";\"Комплект\";"_s;
        // The file is in the cp1251 code page and has to be decoded before it is compared. A file
        // that cannot be opened gives an empty string, which fails the comparison.
        const auto file = [&] {
            QFile f(home->file(u"Gtin_radio_"_s + kInn + u".txt"_s));
            return f.open(QIODevice::ReadOnly) ? platform::fromCp1251(f.readAll()) : QString();
        };
        QCOMPARE(file(), header + u"\r\n"_s + lamp + u"\r\n"_s + torchLine + u"\r\n"_s);
        // A second view adds the cards again.
        list();
        QCOMPARE(file(), header + u"\r\n"_s + lamp + u"\r\n"_s + torchLine + u"\r\n"_s + lamp + u"\r\n"_s +
                             torchLine + u"\r\n"_s);
    }

    // ---- the main window's attribute fetch

    // A GTIN of 14 digits and a marking code of the same good ask once for its 13
    // digits, an SSCC asks nothing; a portion refused as own and as any card asks
    // whether to go on, the second pass asks for each GTIN left alone and stops at
    // the one refused again. The code grid gets
    // the card's columns behind its own, titled with their print tags.
    void mainGridFill()
    {
        // Like the attributes of torchCard, but with a name for each, since the titles added to
        // the code grid come from names such as "Декларация".
        const auto attr = [](int id, const char* name, const char* value, const char* type = nullptr) {
            json a{{"attr_id", id}, {"attr_name", name}, {"attr_value", value}};
            if (type)
                a["attr_value_type"] = type;
            return a;
        };
        json card = torchCard({u"04600000000017/1/trade-unit"_s}, {});
        card["good_attrs"] =
            json::array({attr(12, "Вид товара", "ФОНАРЬ"), attr(13914, "Модель/артикул", "T8", "Модель"),
                         attr(23557, "Декларация", "Д-77:::2024-03-05"),
                         attr(24999, "Количество единиц употребления в потребительской упаковке", "6")});
        catalogue->store().add(card);
        json lamp = torchCard({u"04600000000031/1/trade-unit"_s}, {});
        lamp["good_id"] = 777003;
        catalogue->store().add(lamp);
        // The catalogue answers 500 whenever this GTIN is among those asked, so the whole portion
        // containing it fails, including the good card asked for together with it.
        catalogue->failCardsOf(u"4600000000024"_s, 500);
        platform::StringGrid sgKod, sgKodZ;
        sgKod.setColCount(5);
        sgKod.setRowCount(5);
        // The grid mixes the kinds of code the main window can hold. In "010460000000001721..."
        // the prefix 01 introduces the 14-digit GTIN 04600000000017 and 21 the serial number, so
        // rows 0 and 1 mean the same good. The 18 digits of row 2 are an SSCC. Three distinct
        // GTINs remain, which with a portion of 2 makes two portions.
        sgKod.setRows(0, {u"1"_s, u"04600000000017"_s, u"12"_s});
        sgKod.setRows(1, {u"2"_s, u"010460000000001721abcdefghijklm"_s});
        sgKod.setRows(2, {u"3"_s, u"146000000000501234"_s});
        sgKod.setRows(3, {u"4"_s, u"010460000000002421abcdefghijklm"_s});
        sgKod.setRows(4, {u"5"_s, u"010460000000003121abcdefghijklm"_s});
        sgKodZ.setColCount(5);
        sgKodZ.setRowCount(1);
        QProgressBar progress;
        NkAttributeFetch::Target t;
        t.sgKod = &sgKod;
        t.sgKodZ = &sgKodZ;
        t.progress = &progress;
        t.portion = 2;
        t.token = u"operator-token"_s;
        // The bar's range at each step: the first pass counts portions of 25 whatever
        // the portion asked.
        QList<int> maxima;
        QObject::connect(&progress, &QProgressBar::valueChanged, [&] { maxima << progress.maximum(); });
        // Answers the question whether to go on after the failed portion. With Yes the third GTIN
        // is still fetched, and the second pass follows.
        prompt->expectAnswer(platform::ModalResult::Yes);
        NkAttributeFetch::GetAllRekvizitGS(RadioProfile::shared(), t);
        // After the bar's start at 0, the first pass's two portions and the second
        // pass's two GTINs left.
        QCOMPARE(maxima.mid(1), (QList<int>{1, 1, 2, 2, 2}));
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests())
            asked << r.path + u' ' + r.param(u"gtins"_s);
        // Repeated requests are folded into their first occurrence, so the list shows the order of
        // distinct requests and not how often each was sent: own cards first, then any card, then
        // the next portion, then the GTINs left, one by one.
        asked.removeDuplicates();
        QCOMPARE(asked, (QStringList{u"/v3/feed-product 4600000000017;4600000000024"_s,
                                     u"/v3/product 4600000000017;4600000000024"_s,
                                     u"/v3/feed-product 4600000000031"_s, u"/v3/feed-product 4600000000017"_s,
                                     u"/v3/feed-product 4600000000024"_s, u"/v3/product 4600000000024"_s}));
        const QStringList texts = prompt->texts();
        QCOMPARE(texts.size(), 3);
        // A refusal is told by the catalogue's own messages.
        QCOMPARE(texts.at(0), u"ОШИБКА (500)!\r\nВнутренняя ошибка сервера\r\n\r\nПродолжить заполнение?"_s);
        QCOMPARE(texts.at(1), u"ОШИБКА (500)!\r\nВнутренняя ошибка сервера\r\n"_s);
        QCOMPARE(texts.at(2), u"Не удалось получить данные для всех кодов. Всего 2 шт\r\n"
                              u"Проверьте данные в таблице, если печатаете этикетки"_s);
        // The card's columns start behind the five the grid had. As in codeGridTitles, the tag
        // number is the column less two, here up to Pr31 for column 33. The last columns hold the
        // card's own fields: kind in 95, status in 96, id in 98 and category in 99.
        QCOMPARE(sgKod.ColCount(), 100);
        QCOMPARE(
            sgKodZ.Rows(0).mid(0, 8),
            (QStringList{u"Количество"_s, u"GTIN"_s, u"Наименование товара"_s, u"ИНН Владельца"_s,
                         u"Фильтр"_s, u"Наименование [Pr3]"_s, u"Брэнд [Pr4]"_s, u"Вид товара [Pr5]"_s}));
        QCOMPARE(sgKodZ.Cells(9, 0), u"Модель/артикул [Pr7]"_s);
        QCOMPARE(sgKodZ.Cells(10, 0), u"Тип [Pr8]"_s);
        QCOMPARE(sgKodZ.Cells(28, 0), u"Декларация [Pr26]"_s);
        QCOMPARE(sgKodZ.Cells(29, 0), u"Дата ДС [Pr27]"_s);
        QCOMPARE(sgKodZ.Cells(33, 0), u"В упаковке [Pr31]"_s);
        QCOMPARE(sgKodZ.Cells(95, 0), u"Тип карточки"_s); // the card fields bear no tags
        QCOMPARE(sgKodZ.Cells(96, 0), u"Статус в каталоге"_s);
        // The marking code's row: the card behind the code.
        QCOMPARE(sgKod.Cells(5, 1), u"Фонарь Луч"_s);
        QCOMPARE(sgKod.Cells(7, 1), u"ФОНАРЬ"_s);
        QCOMPARE(sgKod.Cells(10, 1), u"Модель"_s);
        QCOMPARE(sgKod.Cells(28, 1), u"Д-77"_s);
        QCOMPARE(sgKod.Cells(29, 1), u"05.03.2024"_s);
        QCOMPARE(sgKod.Cells(33, 1), u"6"_s);
        QCOMPARE(sgKod.Cells(95, 1), u"Единица товара"_s);
        QCOMPARE(sgKod.Cells(98, 1), u"777001"_s);
        QCOMPARE(sgKod.Cells(99, 1), u"Фонари"_s);
        // The GTIN's row: its quantity, its name and the GTIN's first two digits.
        QCOMPARE(sgKod.Rows(0).mid(0, 6), (QStringList{u"12"_s, u"04600000000017"_s, u"Фонарь Луч"_s,
                                                       QString(), u"46"_s, u"Фонарь Луч"_s}));
        // The SSCC was not asked for and the card of row 3 failed, so both stay without card data,
        // while row 4, fetched after the failure, is filled.
        QVERIFY(sgKod.Cells(5, 2).isEmpty());
        QVERIFY(sgKod.Cells(5, 3).isEmpty());
        QCOMPARE(sgKod.Cells(98, 4), u"777003"_s);
    }

    // ---- workbooks

    // The working table saved and read by an independent reader, then opened back: a
    // sheet wider than the table gives its first 32 columns, a date the reader gives
    // with its time of day becomes dd.mm.yyyy, a row blank in its first columns goes.
    void cardWorkbookRoundTrip()
    {
        auto form = makeForm();
        form->FormShow();
        // The row is made wider than the table's 32 titles, and column 23 holds a date with a time
        // of day, the form to be converted on opening. Column 25 already has the right form and
        // must stay as it is.
        QStringList wide = with(baseRow(), {{23, u"2024-03-05 00:00:00"_s}, {25, u"05.03.2024"_s}});
        while (wide.size() < 40)
            wide << u"x"_s + QString::number(wide.size());
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(40);
        // One row more than is filled, so that the saved sheet may contain a blank row that
        // opening has to drop.
        form->sgNK->setRowCount(3);
        form->sgNK->setRows(0, form->profile().layouts.value(u"TK"_s).titles);
        form->sgNK->setRows(1, wide);
        const QString file = home->file(u"radio.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveXlsxClick();
        const QList<QStringList> rows = sheetRows(file);
        QVERIFY(rows.size() >= 2);
        QCOMPARE(rows.at(0).mid(0, 32), form->profile().layouts.value(u"TK"_s).titles);
        QCOMPARE(rows.at(1), wide);
        // The mode is set to the card list before opening, so "TK" afterwards shows that the
        // layout was chosen from the workbook. The first card is also loaded into the editor, with
        // its name kept as it stands.
        form->ModeNK = u"AL"_s;
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->ColCount(), 32);
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Rows(1), with(wide, {{23, u"05.03.2024"_s}}).mid(0, 32));
        QVERIFY(form->ckbMy->isChecked());
        QCOMPARE(form->mmNK->toPlainText(), u"Фонарь \"Луч\""_s);

        // The card list saves as the GTIN workbook for orders.
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        form->sgNK->setRows(1, {u"1"_s, u"4600000000017"_s, u"Фонарь"_s});
        const QString gtins = home->file(u"gtins.xlsx"_s);
        prompt->expectFile(gtins);
        form->sbSaveXlsxClick();
        // The card list is saved in another form than the working table: the quantity column is
        // left for the user to fill, and a 13-digit GTIN is brought to 14 digits with a leading
        // zero.
        QCOMPARE(sheetRows(gtins), (QList<QStringList>{{u"Кол-во"_s, u"GTIN"_s, u"Наименование"_s},
                                                       {QString(), u"04600000000017"_s, u"Фонарь"_s}}));
    }

    // The set template written from the set editor, read by an independent reader and
    // opened back as the set table: the set on its first row with its first member,
    // the other members below, rows without a member dropped.
    void setTemplateRoundTrip()
    {
        auto form = cardForm();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->edTNVED->setEditText(u"9405110001: Люстры"_s);
        form->ACcbBrand->setEditText(u"Север"_s);
        form->mmNK->setPlainText(u"Набор ламп"_s);
        // The title plus three members. Their quantities are 1, 2 and 3, which makes a swapped row
        // visible and gives the total of 6 checked at the end.
        form->sgNabor->setRowCount(4);
        const QStringList members{u"4600000000031"_s, u"4600000000048"_s, u"4600000000055"_s};
        for (int i = 0; i < members.size(); ++i) {
            form->sgNabor->setCells(0, i + 1, members.at(i));
            form->sgNabor->setCells(1, i + 1, QString::number(i + 1));
        }
        const QString file = home->file(u"sets.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveTabNaborClick();
        const QList<QStringList> rows = sheetRows(file);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0), form->profile().layouts.value(u"NABOR"_s).titles);
        // The first member shares the row with the set itself; the members after it have the first
        // five cells blank. This is the same arrangement that the set table uses on the grid.
        QCOMPARE(rows.at(1), (QStringList{u"4600000000024"_s, u"Набор ламп"_s, u"Север"_s, u"9405110001"_s,
                                          QString(), u"4600000000031"_s, u"1"_s}));
        QCOMPARE(rows.at(3), (QStringList{{}, {}, {}, {}, {}, u"4600000000055"_s, u"3"_s}));
        // Again the mode is reset, so that "NABOR" must come from the workbook's layout. The total
        // under the grid counts sets and not rows, so it reads 1 for four grid rows.
        form->ModeNK = u"AL"_s;
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"NABOR"_s);
        QCOMPARE(form->sgNK->RowCount(), 4);
        QCOMPARE(form->sgNK->Cells(5, 2), u"4600000000048"_s);
        QCOMPARE(form->lbItog->text(), u"1"_s);
        // The set table goes out as the set feed, its quantities summed.
        catalogue->setFeedStatus(u"feed-1"_s, {{"status", "Received"}});
        prompt->expectAnswer(platform::ModalResult::OK);
        // The same button sends cards or sets according to the mode. The end of the feed shows the
        // quantities 1+2+3 added up as "6".
        form->sbAllModerationClick();
        QVERIFY(
            QString::fromUtf8(catalogue->feeds().last())
                .endsWith(
                    u"{\"attr_id\":23768,\"attr_value\":28},{\"attr_id\":23821,\"attr_value\":\"6\"}]}]"_s));
    }

    // Without conformity requirements no permit goes with the codes; with them again
    // the attachment is ticked.
    void noPermitUnticksTheAttachment()
    {
        auto form = cardForm();
        form->cbNotMandat->setChecked(true);
        // The box is ticked and then its handler is called, because the handler is what changes
        // the other controls. The attachment is both unticked and hidden: a hidden tick would
        // still be sent with the card.
        form->cbNoSert->setChecked(true);
        form->cbNoSertClick();
        QVERIFY(!form->cbAutoRD->isChecked());
        QVERIFY(form->cbAutoRD->isHidden());
        QVERIFY(!form->edOtkP->isHidden());
        form->cbNoSert->setChecked(false);
        form->cbNoSertClick();
        QVERIFY(form->cbAutoRD->isChecked());
        QVERIFY(!form->cbAutoRD->isHidden());
    }

    // ---- the set editor

    // A listed card joins a set by the "04" rule of industrial marking; the same card
    // twice is one member of quantity 2; a unit card takes no members.
    void setMembersFollowTheKind_data()
    {
        // The rule looks at the first two digits. "04600000000017" counts as a marking card and
        // "46000000000179" does not, though both have 14 digits. A marking set takes the first and
        // refuses the second, and an ordinary set does the reverse. A unit card takes neither and
        // says nothing.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("refusal"); // empty: added
        QTest::newRow("marking set, marking card") << u"Набор ИМ"_s << u"04600000000017"_s << QString();
        QTest::newRow("marking set, other card")
            << u"Набор ИМ"_s << u"46000000000179"_s
            << u"В карточку набора индустриальной маркировки можно добавлять только товары индустриальной "
               u"маркировки\r\nГТИН таких карточек начинается на 04"_s;
        QTest::newRow("set, marking card")
            << u"Набор"_s << u"04600000000017"_s
            << u"В наборы нельзя добавлять карточки индустриальной маркировки\r\nИзмените тип карточки на "
               u"\"Набор ИМ\""_s;
        QTest::newRow("set, other card") << u"Набор"_s << u"46000000000179"_s << QString();
        QTest::newRow("unit card: nothing") << u"Единица товара"_s << u"04600000000017"_s << QString();
    }
    void setMembersFollowTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, gtin);
        QFETCH(QString, refusal);
        auto form = cardForm();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {u"1"_s, gtin, u"Фонарь"_s});
        form->sgNK->setRow(1);
        // The member grid is cleared first, which leaves its title and one blank row. That is why
        // the row count is 2 both when a card is added and when it is refused.
        form->sbClearNaborClick();
        form->nAddNaborClick();
        // Adding the same card twice must raise the quantity instead of making a second row. For
        // the refused rows it gives the message twice.
        form->nAddNaborClick();
        const bool added = refusal.isEmpty() && kind != u"Единица товара"_s;
        QCOMPARE(form->sgNabor->Rows(1), (added ? QStringList{gtin, u"2"_s, u"Фонарь"_s} : QStringList(3)));
        QCOMPARE(form->sgNabor->RowCount(), 2);
        QCOMPARE(prompt->texts(), (refusal.isEmpty() ? QStringList() : QStringList{refusal, refusal}));
    }

    // ---- drafts of the card list to moderation

    // Every draft of the list goes to moderation by its id: a refusal is shown and the
    // run goes on, a failure is told after the ids that went through; a list without
    // a draft that went through says so.
    void draftsToModeration()
    {
        catalogue->store().add(torchCard({u"04600000000017/1/trade-unit"_s}, {}));
        catalogue->refuseModeration(u"777002"_s, u"Карточка заполнена не полностью"_s);
        auto form = makeForm();
        form->FormShow();
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(6);
        // Column 5 holds the status and column 6 the card id. The rows cover each outcome: 777001
        // goes through, 777002 is refused with a reason, 777009 is unknown to the catalogue and
        // gives 404, and the published card and the one sent back are not drafts.
        form->sgNK->setRows(1, {u"1"_s, u"04600000000017"_s, {}, {}, {}, u"Черновик"_s, u"777001"_s});
        form->sgNK->setRows(2, {u"2"_s, u"04600000000024"_s, {}, {}, {}, u"Опубликована"_s, u"777005"_s});
        form->sgNK->setRows(3, {u"3"_s, u"04600000000031"_s, {}, {}, {}, u"Черновик"_s, u"777002"_s});
        form->sgNK->setRows(4, {u"4"_s, u"04600000000048"_s, {}, {}, {}, u"Черновик"_s, u"777009"_s});
        // A card the catalogue sent back for changes is no draft: it stays.
        form->sgNK->setRows(5,
                            {u"5"_s, u"04600000000055"_s, {}, {}, {}, u"Требует изменений"_s, u"777003"_s});
        // One message tells what went and what did not, each card with its reason.
        form->sbAllModerationClick();
        QCOMPARE(prompt->texts(), QStringList{u"Не все карточки отправлены на модерацию\r\nОтправлены:\r\n"
                                              u"777001\r\nНе отправлены:\r\n"
                                              u"ID 777002: Карточка заполнена не полностью\r\n"
                                              u"ID 777009: Ошибка (404) "_s +
                                              form->HttpResultText(404) + u"\r\n"_s});
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests())
            asked << r.param(u"good_id"_s);
        // One request for each draft, in table order, and none for the other two cards. The
        // refusal of the second does not keep the third from being sent.
        QCOMPARE(asked, (QStringList{u"777001"_s, u"777002"_s, u"777009"_s}));
        // Cuts the table to two cards and turns the remaining draft into a published one, so that
        // no draft is left to send.
        form->sgNK->setRowCount(3);
        form->sgNK->setCells(5, 1, u"Опубликована"_s);
        QCOMPARE(form->SaveModerationDraft(), u"Ни одна из карточек не отправлена на модерацию"_s);
    }

    // "РЕКВИЗИТЫ" asks the listed cards 25 at a time whatever portion the settings keep
    // (that portion serves the main window's attribute fetch).
    void attributeViewPortions()
    {
        // A portion other than 25 is stored and seen to be read, so that requests of 25 cannot be
        // explained by a lost setting.
        store(u"CountNK"_s, u"7"_s);
        auto form = makeForm();
        form->FormActivate();
        QCOMPARE(form->udKolGs->value(), 7);
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(31);
        form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        for (int r = 1; r <= 30; ++r)
            form->sgNK->setRows(r, {QString::number(r),
                                    u"046000000%1"_s.arg(10000 + r),
                                    u"Лампа"_s,
                                    {},
                                    {},
                                    u"Опубликована"_s,
                                    QString::number(777000 + r)});
        form->sbRekClick();
        QList<qsizetype> portions;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v3/feed-product"_L1)
                portions << r.param(u"gtins"_s).split(u';').size();
        // Thirty cards make one full request of 25 and one of 5. With the stored portion there
        // would have been five requests, four of 7 and one of 2.
        QCOMPARE(portions, (QList<qsizetype>{25, 5}));
    }
};

// Supplies the program's entry point for this class. The generated moc file is included after it
// because the class, with its Q_OBJECT macro, is defined in this source file and not in a header.
TEXTORIAN_TEST_MAIN(TestRadioForm)
#include "tst_radioform.moc"
