/*
 * Drives the soft-drinks card form from outside, through its public widgets and click handlers,
 * and compares what comes back in the grid, the prompts, the settings file and written workbooks.
 * Before each test a session, an HTTP service and a fake catalogue are set up, and makeForm or
 * cardForm then builds a form on top of them. Answers for dialogs are queued on the prompt fixture
 * before the click that needs them, and listed goods are handed to the catalogue before the list
 * is fetched. A few tests skip the form and call the view functions on a bare grid or a JSON
 * answer. The grid keeps its titles in row 0, so a table of n cards has n + 1 rows.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/core/NkWorkbooks.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "catalogue/softdrinks/SoftdrinksProfile.h"
#include "common/Shoes.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// Besides being the INN the form is given, this is the section name under which store and stored
// look up keys in the settings file.
const QString kInn = u"7707083893"_s; // passes the INN check

} // namespace

// The soft-drinks card form: its list against the fake catalogue, its views, its
// editor and table, its settings against the settings file and its workbooks.
class TestSoftdrinksForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on a reference to the service above, so it has to be created after it and destroyed
    // before it. The declaration order gives that for member destruction, and cleanup keeps it
    // explicitly.
    std::unique_ptr<FakeCatalogue> catalogue;
    // Kept as a member rather than used as a constant, so that a test can change the INN of a form
    // that already exists.
    QString inn = kInn;

    // Activation comes before showing, and the settings are read during activation. Anything a
    // test wants the form to find in the settings file must therefore be stored before this call.
    std::unique_ptr<TNC_softdrinks_frm> makeForm()
    {
        auto form = std::make_unique<TNC_softdrinks_frm>();
        // The lambda reads the member when the host asks, not when the form is wired. The settings
        // test relies on this: it blanks the INN later and the next activation of the same form
        // sees the blank.
        wireCardHost(*form, [this] { return inn; });
        form->FormActivate();
        form->FormShow();
        return form;
    }
    QString stored(const QString& key) const
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(kInn, key, u"<none>"_s);
    }
    // Writes under kInn even when the member inn has been changed, which lets a test place a key
    // in the file that the form is then expected not to find.
    void store(const QString& key, const QString& value)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        ini.WriteString(kInn, key, value);
    }
    // A unit card that passes the check, in a form shown once.
    std::unique_ptr<TNC_softdrinks_frm> cardForm()
    {
        auto form = makeForm();
        form->sbGenerateGTIN->setEnabled(false);
        // The code is chosen before the type, taste and unit, because choosing a code refills
        // those lists with their own defaults. Set the other way round, the values below could be
        // overwritten.
        form->edTNVED->setCurrentIndex(form->edTNVED->findText(u"2009712001"_s, Qt::MatchStartsWith));
        form->cbTipTNVed->setEditText(u"СОК"_s);
        form->accbSyrie->setEditText(u"ЯБЛОКО"_s);
        form->edVolume->setText(u"1"_s);
        // For juices the units are мл, л, г, кг, so index 1 is л. Together with the type, taste
        // and volume this makes the card's name "Сок яблоко, объем 1 л".
        form->cbEi->setCurrentIndex(1);
        form->edUglevod->setText(u"10"_s);
        form->mSostav->setPlainText(u"яблоки"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        return form;
    }
    // Returns the entries in their order in the box, so a comparison fails on a reordered list as
    // well as on a missing entry.
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Reads the workbook with a Python script instead of the program's own reader, so an error
    // shared by writing and reading cannot hide itself. If the script fails, its message goes to
    // the log and the object comes back empty, which makes the caller's comparisons fail.
    QJsonObject firstSheet(const QString& file)
    {
        QString error;
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return doc.object()[u"sheets"_s].toArray().first().toObject();
    }
    // A JSON value that is not a string becomes an empty string here, so a number in a sheet's row
    // would show up as a blank and not as its digits.
    static QStringList texts(const QJsonValue& row)
    {
        QStringList out;
        for (const QJsonValue& v : row.toArray())
            out << v.toString();
        return out;
    }
    // Starts at row 1 to leave out the title row. A table with titles alone gives an empty list.
    static QStringList column(const TNkCardForm& form, int col)
    {
        QStringList out;
        for (int r = 1; r < form.sgNK->RowCount(); ++r)
            out << form.sgNK->Cells(col, r);
        return out;
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no row sees the
    // settings, requests or prompts of the one before.
    void init()
    {
        startSession();
        inn = kInn;
        // This is state outside the test object, so it is set again for each test rather than once
        // for the run.
        Shoes::KodTG = u"softdrinks"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        // Needs both the session's home and the running service, hence its place at the end. A
        // form made afterwards finds the fake service under this host name.
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    // Takes things down in the reverse of init: the catalogue holds on to the service, and the
    // session's home outlives both.
    void cleanup()
    {
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- the frame

    void frameAndVocabularies()
    {
        const NkProfile::Profile& p = SoftdrinksProfile::shared();
        // The counts below pin the vocabularies and layouts as they are loaded. Adding or removing
        // an entry on purpose means changing the number here as well.
        QCOMPARE(p.groupCaption, u"СОКОВАЯ ПРОДУКЦИЯ"_s);
        QCOMPARE(p.list(u"ListVid"_s).size(), 69);
        QCOMPARE(p.list(u"ListMaterial"_s).size(), 96);
        QCOMPARE(p.list(u"ListMaterial"_s).last(), u"НЕ ПРИМЕНИМО"_s);
        QCOMPARE(p.layouts.value(u"TK"_s).titles.size(), 38);
        QCOMPARE(p.layouts.value(u"AL"_s).titles.size(), 9);
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), u"Карточка товара"_s);
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"БУТЫЛКА"_s);
        QCOMPARE(form->AcCbBox->currentText(), u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s);
        QCOMPARE(form->cbStatusNK->currentText(), u"Черновик"_s);
        // The popup is opened while a material is already chosen, and the box must still offer the
        // full 96 entries, the size of ListMaterial above, and not just those matching the current
        // text.
        form->AcCbBox->showPopup();
        QCOMPARE(form->AcCbBox->count(), 96);
        form->AcCbBox->hidePopup();
    }

    // ---- the card list

    // Only the group's codes are listed: three headings, the kvass subheading, the
    // syrups' subheading and one whole code; the date falls apart at its blank, and
    // an updated date without a time leaves one blank under "Время".
    void listFilterAndSplit()
    {
        auto form = makeForm();
        // The position in this list decides the id: code i is listed with id 100 + i. Near misses
        // stand beside the accepted codes, such as 2202100001 next to 2202100000 and 2202992000
        // next to 2202991100.
        const QStringList codes{u"2009711000"_s, u"2202100000"_s, u"2202100001"_s, u"2202109000"_s,
                                u"2206005901"_s, u"2206100000"_s, u"2202991100"_s, u"2202992000"_s,
                                u"2007101010"_s, u"2008201100"_s, u"0402100000"_s};
        std::vector<json> listed;
        for (int i = 0; i < codes.size(); ++i)
            listed.push_back(FakeCatalogue::listedGood(u"046000000%1"_s.arg(10000 + i), u"Сок №%1"_s.arg(i),
                                                       u"draft"_s, {u"draft"_s}, 100 + i, codes.at(i)));
        // Quotes and the @ sign must come through unchanged, while the entity &amp; has to be
        // decoded to a plain & in the name column.
        listed[0]["good_name"] = "Сок \"Сад\" @ 1 л &amp; Ко";
        listed[0]["updated_date"] = "2024-05-01 12:30:00";
        listed[1]["updated_date"] = "2024-05-02";
        catalogue->setListed(std::move(listed));
        // Replaces the preselected draft status. With this same choice filterAndSearch gets
        // drafts, published and archived goods together.
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        // Column 6 holds the ids, so the gaps show what was dropped: 102 and 103 are 2202100001
        // and 2202109000, 105 is 2206100000, 107 is 2202992000 and 110 is 0402100000. Of the codes
        // starting with 220210 just the exact 2202100000 stays.
        QCOMPARE(column(*form, 6), (QStringList{u"100"_s, u"101"_s, u"104"_s, u"106"_s, u"108"_s, u"109"_s}));
        QCOMPARE(form->sgNK->Cells(2, 1), u"Сок \"Сад\" @ 1 л & Ко"_s);
        QCOMPARE(form->sgNK->Cells(7, 1), u"2024-05-01"_s);
        QCOMPARE(form->sgNK->Cells(8, 1), u"12:30:00"_s);
        QCOMPARE(form->sgNK->Cells(7, 2), u"2024-05-02"_s);
        // One blank and not an empty cell: the part after the split is a single space when the
        // date has no time.
        QCOMPARE(form->sgNK->Cells(8, 2), u" "_s);
        QCOMPARE(form->sgNK->Rows(0), SoftdrinksProfile::shared().layouts.value(u"AL"_s).titles);
        QCOMPARE(form->lbItog->text(), u"6"_s);
        QCOMPARE(form->ModeNK, u"AL"_s);
        // The list asks from the first second of the start day to the last of the stop day.
        const testsupport::RecordedRequest r = http->requests().last();
        // Looks at the last recorded request, so the list must be the latest thing the form asked
        // of the service.
        QVERIFY(r.param(u"from_date"_s).endsWith(u" 00:00:00"_s));
        QVERIFY(r.param(u"to_date"_s).endsWith(u" 23:59:59"_s));
    }

    // ---- settings, filter and search

    // Activation reads the three keys; a save writes the start date and a key that is
    // not blank, never the stop date; the standard settings empty all three unasked.
    void settings()
    {
        // Stored before the form is made, since activation is what reads the keys. The start date,
        // the stop date and the key all differ from the defaults checked further down, so a value
        // that was not read cannot pass by chance.
        store(u"dateStartGS"_s, u"15.03.2023"_s);
        store(u"dateStopGS"_s, u"20.04.2024"_s);
        store(u"apikeyGS"_s, u"key-42"_s);
        auto form = makeForm();
        QCOMPARE(form->dtpStartGS->date(), QDate(2023, 3, 15));
        QCOMPARE(form->dtpStopGS->date(), QDate(2024, 4, 20));
        QCOMPARE(form->ApiKeyGS, u"key-42"_s);
        QVERIFY(form->cboxApiKey->isChecked());
        form->sbSettingsGSClick();
        // All three values are changed before one save, which shows the different treatment of
        // each: the start date is written, the stop date is left alone and the emptied key does
        // not replace key-42.
        form->dtpStartGS->setDate(QDate(2022, 1, 2));
        form->dtpStopGS->setDate(QDate(2024, 5, 6));
        form->edApiKey->clear();
        form->sbSaveGSClick();
        QCOMPARE(stored(u"dateStartGS"_s), u"02.01.2022"_s);
        QCOMPARE(stored(u"dateStopGS"_s), u"20.04.2024"_s);
        QCOMPARE(stored(u"apikeyGS"_s), u"key-42"_s);
        // The key in use stays in step with the file: blanking the edit box and saving does not
        // take key-42 away from the running form.
        QCOMPARE(form->ApiKeyGS, u"key-42"_s);
        // The stop date chosen serves the next list; the next activation reads the stored one.
        catalogue->setListed({});
        // The stop date comes from the control here, 2024-05-06, although the file still says
        // 20.04.2024. The activation after it puts the stored date back into the control.
        form->sbGetAllClick();
        QVERIFY(http->requests().last().param(u"to_date"_s).startsWith(u"2024-05-06"_s));
        form->FormActivate();
        QCOMPARE(form->dtpStopGS->date(), QDate(2024, 4, 20));
        form->sbSettingsGSClick();
        form->sbDefaultGSClick();
        QCOMPARE(prompt->texts().size(), 1); // the empty list's message alone
        for (const QString& key : {u"dateStartGS"_s, u"dateStopGS"_s, u"apikeyGS"_s})
            QCOMPARE(stored(key), QString());
        QVERIFY(form->ApiKeyGS.isEmpty());
        QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        // Without an INN nothing is read.
        store(u"apikeyGS"_s, u"key-43"_s);
        // The new key lies in the file under kInn, so an empty ApiKeyGS proves that the blank INN
        // kept it from being read. An INN made of spaces counts as none, and both dates fall back
        // to their defaults: 2020-01-01 and today.
        inn = u"  "_s;
        form->FormActivate();
        QVERIFY(form->ApiKeyGS.isEmpty());
        QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
    }

    // The filter takes the rows of exactly that status, numbered anew; the search is
    // case-sensitive and starts at the top again after the last row.
    void filterAndSearch()
    {
        auto form = makeForm();
        std::vector<json> listed;
        // Rows 1, 3 and 4 of the grid are the drafts, with ids 100, 102 and 103. Row 5 is archived
        // and gets a name of its own, so the search has a match in the last row.
        const QStringList statuses{u"draft"_s, u"published"_s, u"draft"_s, u"draft"_s, u"archived"_s};
        for (int i = 0; i < statuses.size(); ++i)
            listed.push_back(FakeCatalogue::listedGood(u"046000000%1"_s.arg(10000 + i), u"Морс №%1"_s.arg(i),
                                                       statuses[i], {statuses[i]}, 100 + i, u"2009891100"_s));
        listed[4]["good_name"] = "Квас тёмный";
        catalogue->setListed(std::move(listed));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 6);
        form->cbStatOtbor->setCurrentIndex(form->cbStatOtbor->findText(u"Черновик"_s));
        form->cbStatOtborSelect();
        QCOMPARE(form->sgNK->RowCount(), 4);
        // The numbers run 1 to 3 without gaps while the ids keep theirs, so rows are renumbered
        // after filtering and not copied with their old numbers.
        QCOMPARE(column(*form, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(column(*form, 6), (QStringList{u"100"_s, u"102"_s, u"103"_s}));
        // isVisibleTo asks whether the panel would be visible if the form were, so the check does
        // not depend on the form being on screen.
        QVERIFY(form->pModerat->isVisibleTo(form.get()));
        QCOMPARE(form->lbItog->text(), u"3"_s);
        form->cbStatOtbor->setCurrentIndex(0);
        form->cbStatOtborSelect();
        QCOMPARE(form->sgNK->RowCount(), 6);
        form->edSearch->setText(u"квас"_s);
        form->sbSearchClick();
        // The lower-case word matches nothing, and a search without a match leaves the starting
        // row at 0.
        QCOMPARE(form->SearchRow, 0);
        form->edSearch->setText(u"Квас"_s);
        form->sbSearchClick();
        QCOMPARE(form->sgNK->Row(), 5);
        // SearchRow is where the next search begins, not where the match was. After a hit in row
        // 5, the last one, it goes back to 0.
        QCOMPARE(form->SearchRow, 0);
        // A search row beyond a table that became shorter starts at the top again.
        form->edSearch->setText(u"№3"_s);
        form->sbSearchClick();
        QCOMPARE(form->sgNK->Row(), 4);
        // The match is in row 4 and the next search would begin at row 5. The filter below cuts
        // the table to four rows, so that starting point no longer exists.
        QCOMPARE(form->SearchRow, 5);
        form->cbStatOtbor->setCurrentIndex(form->cbStatOtbor->findText(u"Черновик"_s));
        form->cbStatOtborSelect();
        QCOMPARE(form->sgNK->RowCount(), 4);
        form->edSearch->setText(u"№0"_s);
        form->sbSearchClick();
        // Starting from the stale row 5 would find nothing. The hit in row 1 shows the restart at
        // the top, and the next start moves on to 2.
        QCOMPARE(form->sgNK->Row(), 1);
        QCOMPARE(form->SearchRow, 2);
    }

    // ---- workbooks

    void workbooks()
    {
        auto form = cardForm();
        form->sbSaveGtinClick();
        // Both the GTIN and the volume are changed before the second card is added. The volume is
        // part of the composed name, and a repeated name or a repeated GTIN would be refused by
        // the table.
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->edVolume->setText(u"2"_s);
        form->sbSaveGtinClick();
        // The row as the table shows it (and the workbook gets it).
        const QStringList first = form->sgNK->Rows(1).mid(0, NkCardKit::CarriedColumn(*form->sgNK));
        const QString file = home->file(u"table.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveXlsxClick();
        const auto& asked = prompt->requests();
        // Saving asks for the file name and then shows a message, so the file request is the last
        // but one.
        QVERIFY(asked.size() >= 2);
        QCOMPARE(asked.at(asked.size() - 2).fileName, u"Описание товаров для НК Textorian ИНН "_s + kInn);
        // What the rows carry beyond the workbook's columns is named, row by row.
        QVERIFY2(prompt->lastText().endsWith(u"\r\nСтрока 1: ТН ВЭД ЕАС\r\nСтрока 2: ТН ВЭД ЕАС"_s),
                 qPrintable(prompt->lastText()));
        QJsonObject sheet = firstSheet(file);
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания товаров"_s);
        QJsonArray rows = sheet[u"rows"_s].toArray();
        // The title row and the two cards.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(texts(rows[1]).mid(0, 31), first.mid(0, 31));
        // Opened again: the same rows and titles in the first 31 columns, a working table.
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbClearNKClick();
        QCOMPARE(form->sgNK->RowCount(), 1);
        // Set back by hand so that the switch to the working table further down can be credited to
        // opening the workbook and not to the mode left over from before.
        form->ModeNK = u"AL"_s;
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 3);
        const int columns = form->sgNK->ColCount();
        QCOMPARE(form->sgNK->Rows(1), first.mid(0, columns));
        // The columns that the reopened table lacks were empty in the first place, so comparing
        // the shorter row above loses nothing that was shown.
        QVERIFY(first.mid(columns).join(QString()).isEmpty());
        QCOMPARE(form->sgNK->Cells(0, 0), u"ГТИН"_s);
        QVERIFY(form->ckbMy->isChecked());
        // A sheet of 40 columns is read into 31.
        form->sgNK->setColCount(40);
        for (int c = 0; c < 40; ++c)
            form->sgNK->setCells(c, 1, QString::number(c));
        const QString wide = home->file(u"wide.xlsx"_s);
        prompt->expectFile(wide);
        form->sbSaveXlsxClick();
        QCOMPARE(texts(firstSheet(wide)[u"rows"_s].toArray()[1]).size(), 40);
        prompt->expectFile(wide);
        form->sbOpenXLSXClick();
        QCOMPARE(form->sgNK->ColCount(), 31);
        QCOMPARE(form->sgNK->Cells(30, 1), u"30"_s);
        // A card list: the quantity, the GTIN with a leading "0", the name.
        catalogue->setListed({FakeCatalogue::listedGood(u"4600000000031"_s, u"Морс"_s, u"draft"_s,
                                                        {u"draft"_s}, 7, u"2009891100"_s)});
        // The grid is a working table at this point, and the queued answer lets the catalogue's
        // list replace it.
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        const QString list = home->file(u"list.xlsx"_s);
        prompt->expectFile(list);
        form->sbSaveXlsxClick();
        sheet = firstSheet(list);
        // What a save writes depends on the mode: a card list gives a three-column order sheet
        // under another title, where a working table gave the full descriptions.
        QCOMPARE(sheet[u"title"_s].toString(), u"Gtin для заказов"_s);
        rows = sheet[u"rows"_s].toArray();
        QCOMPARE(texts(rows[0]), (QStringList{u"Кол-во"_s, u"GTIN"_s, u"Наименование"_s}));
        // The quantity is left blank, and the 13-digit 4600000000031 becomes the 14-digit
        // 04600000000031.
        QCOMPARE(texts(rows[1]), (QStringList{QString(), u"04600000000031"_s, u"Морс"_s}));
    }

    // The catalogue's upload workbook of technical cards: said what it is, its three
    // head rows dropped and its cards kept as they stand in the working table.
    void uploadWorkbook()
    {
        auto form = makeForm();
        NkWorkbooks::Sheet sheet;
        sheet.name = u"IMPORT_TNVED_2202"_s;
        // Row 0 gives the titles, rows 1 to 3 are the head rows that get dropped, and row 4 is a
        // full card. The last row has a brand but neither code nor name.
        sheet.rows = {{u"Код ТНВЭД"_s, u"Полное наименование товара"_s, u"Товарный знак"_s},
                      {u"Tnved"_s, u"2478"_s, u"2504"_s},
                      {u"value"_s, u"value"_s, u"value"_s},
                      {QString(), u"Текстовое значение"_s, u"Текстовое значение"_s},
                      {u"2202100000"_s, u"Напиток Лимонад"_s, u"Родник"_s},
                      {QString(), QString(), u"только бренд"_s}};
        const QString book = home->file(u"upload.xlsx"_s);
        QString error;
        QVERIFY2(NkWorkbooks::write(book, sheet, &error), qPrintable(error));
        prompt->expectFile(book);
        form->sbOpenXLSXClick();
        QCOMPARE(
            prompt->lastText(),
            u"Вы открыли файл, предназначенный для загрузки в \"Национальный Каталог\" технических "
            u"карточек\r\nВ таком файле нет информации о стране производства и ГТИН. Он используется для "
            u"перемаркировки"_s);
        QCOMPARE(form->ModeNK, u"TK"_s);
        // Six rows in the file end as two in the grid: the titles and the Лимонад card. The row
        // with a brand alone does not become a card, and the total agrees with 1.
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Rows(0).mid(0, 3), sheet.rows.at(0));
        QCOMPARE(form->sgNK->Rows(1).mid(0, 3), sheet.rows.at(4));
        QCOMPARE(form->lbItog->text(), u"1"_s);
        QVERIFY(form->ckbMy->isChecked());
    }

    // ---- the views

    void codeGridTitles()
    {
        platform::StringGrid grid;
        grid.setColCount(42);
        grid.setRowCount(2);
        // A width of -1 is how these grids mark a hidden column. One hidden column lies among the
        // titled ones and the other is the last of the grid.
        grid.setColWidths(20, -1);
        grid.setColWidths(41, -1);
        grid.setCells(41, 0, u"old"_s);
        NkViews::TitleSgKod(SoftdrinksProfile::shared(), grid);
        QCOMPARE(grid.Cells(0, 0), u"№"_s);
        QCOMPARE(grid.Cells(11, 0), u"Газирование (9)"_s);
        // Columns 19 and 21 are checked because they flank hidden column 20: titles go by column
        // index, so hiding one does not shift the ones after it.
        QCOMPARE(grid.Cells(19, 0), u"Тип карточки"_s);
        QCOMPARE(grid.Cells(21, 0), u"Уровень упаковки"_s);
        QCOMPARE(grid.Cells(40, 0), u"Шаблон этикетки"_s);
        // A hidden column keeps its old title.
        QCOMPARE(grid.Cells(41, 0), u"old"_s);
    }

    // The session window's lines: the group's operator id, no archived card, the
    // published ones alone when asked, 18 fields with the card kind last, a group
    // pack told apart.
    void sessionLines()
    {
        // Builds one product as the service returns it. GTIN, status and group vary, and the other
        // fields are equal, so a difference between two lines can come from those three or from
        // what a test adds afterwards.
        const auto card = [](const char* gtin, const char* status, const char* group) {
            return json{{"gtin", gtin},
                        {"name", "Сок \"Сад\""},
                        {"brand", "Сад"},
                        {"productType", "СОК"},
                        {"packageType", "БУТЫЛКА"},
                        {"packMaterial", "СТЕКЛО"},
                        {"volumeWeight", "1"},
                        {"carbonationMethod", "НЕГАЗИРОВАННЫЙ"},
                        {"inn", "7707083893"},
                        {"country", "РОССИЯ"},
                        {"tnVedCode10", "2009711000"},
                        {"okpd2Group", "10.32"},
                        {"mineralization", ""},
                        {"structure", "яблоки \"сорт\""},
                        {"expireDuration", "12"},
                        {"goodStatus", status},
                        {"productGroupId", group}};
        };
        // Each of the four cards has its own part: a published one that stays, an archived one and
        // one of group 5 that drop out, and a draft that stays unless published cards alone are
        // wanted.
        json results =
            json::array({card("4600000000017", "published", "23"), card("4600000000024", "archived", "23"),
                         card("4600000000031", "draft", "23"), card("4600000000048", "published", "5")});
        json pack = card("4600000000055", "published", "23");
        pack["level"] = "inner-pack";
        results.push_back(pack);
        // Has both the set mark and the pack level. The line is expected to end in "Набор", so the
        // set mark wins over the level.
        json set = card("4600000000062", "published", "23");
        set["isSet"] = true;
        set["level"] = "inner-pack";
        results.push_back(set);
        const QString answer = QString::fromStdString(json{{"results", results}}.dump());
        const NkProfile::Profile& p = SoftdrinksProfile::shared();
        QStringList lines, gtins;
        QVERIFY(NkViews::ViewGtinNK(p, answer, false, false, lines, gtins));
        QCOMPARE(gtins, (QStringList{u"4600000000017"_s, u"4600000000031"_s, u"4600000000055"_s,
                                     u"4600000000062"_s}));
        // The running number and the GTIN stand bare, the other sixteen fields are quoted. A quote
        // inside a value is turned into &quot;, since a plain one would end its field early. An
        // empty value such as the mineralization still keeps its place as "".
        QCOMPARE(lines.first(),
                 u"1;4600000000017;\"Сок &quot;Сад&quot;\";\"Сад\";\"СОК\";\"БУТЫЛКА\";\"СТЕКЛО\";"
                 u"\"1\";\"НЕГАЗИРОВАННЫЙ\";\"7707083893\";\"РОССИЯ\";\"2009711000\";\"10.32\";\"\";"
                 u"\"яблоки &quot;сорт&quot;\";\"12\";\"Опубликована\";\"Единица товара\""_s);
        QVERIFY(lines.at(2).endsWith(u";\"Групповая потреб. упаковка\""_s));
        QVERIFY(lines.at(3).endsWith(u";\"Набор\""_s));
        lines.clear();
        gtins.clear();
        QVERIFY(NkViews::ViewGtinNK(p, answer, false, true, lines, gtins));
        // The draft 4600000000031 falls out, which leaves the published card, the pack and the
        // set. Both lists were cleared first, so the count is that of this call alone.
        QCOMPARE(gtins.size(), 3);
        // No card at all, and cards that are all archived.
        lines.clear();
        QVERIFY(!NkViews::ViewGtinNK(p, u"{\"results\":[]}"_s, false, false, lines, gtins));
        const QString archived = QString::fromStdString(
            json{{"results", json::array({card("4600000000024", "archived", "23")})}}.dump());
        // The result tells whether the answer held cards at all, not whether lines were made from
        // them: an empty answer gives false, while an answer with one archived card gives true and
        // no lines.
        QVERIFY(NkViews::ViewGtinNK(p, archived, false, false, lines, gtins));
        QVERIFY(lines.isEmpty());
    }

    // ---- the editor

    void categoriesByCode_data()
    {
        // In these rows "open" goes with the count: the category box can be changed where the code
        // allows 10 or 11 categories and is locked where there is a single one. For soy drinks the
        // list is one shorter and starts from another category.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("open");
        QTest::newRow("sweet water") << u"2202100000"_s << 11 << u"Соки и сокосодержащие напитки"_s << true;
        QTest::newRow("other drinks") << u"2202991800"_s << 11 << u"Соки и сокосодержащие напитки"_s << true;
        QTest::newRow("soy drinks") << u"2202991100"_s << 10 << u"Напитки безалкогольные"_s << true;
        QTest::newRow("kvass") << u"2206005901"_s << 1 << u"Квас и ферментированные напитки"_s << false;
        QTest::newRow("apple juice") << u"2009712001"_s << 1 << u"Соки и сокосодержащие напитки"_s << false;
        QTest::newRow("jam") << u"2007101010"_s << 1 << u"Соки и сокосодержащие напитки"_s << false;
    }
    void categoriesByCode()
    {
        QFETCH(QString, code);
        QFETCH(int, count);
        QFETCH(QString, selected);
        QFETCH(bool, open);
        auto form = makeForm();
        QCOMPARE(form->edTNVED->count(), 262);
        const int at = form->edTNVED->findText(code, Qt::MatchStartsWith);
        // Checked before use, because findText answers -1 for an unknown code and setting that
        // index would just leave the box without a choice.
        QVERIFY(at >= 0);
        form->edTNVED->setCurrentIndex(at);
        QCOMPARE(form->cbKodKat->count(), count);
        QCOMPARE(form->cbKodKat->currentText(), selected);
        QCOMPARE(form->cbKodKat->isEnabled(), open);
        // A category offered for a code must also translate to an id. An empty id would mean the
        // box and the id table have drifted apart.
        QCOMPARE(form->KindToCategoryId(selected).isEmpty(), false);
    }

    // The category chooses the units, the product types, the fruits or the flavours
    // and the label of the taste.
    void listsByCategory()
    {
        auto form = makeForm();
        // Setting the code by index is enough to refill the lists. For the category box below the
        // test calls the change handler itself.
        form->edTNVED->setCurrentIndex(form->edTNVED->findText(u"2202100000"_s, Qt::MatchStartsWith));
        QCOMPARE(items(form->cbEi), (QStringList{u"мл"_s, u"л"_s, u"г"_s, u"кг"_s}));
        QCOMPARE(form->cbTipTNVed->currentText(), u"СОК"_s);
        QCOMPARE(form->cbTipTNVed->count(), 6);
        QCOMPARE(form->accbSyrie->currentText(), u"ТОМАТ (ПОМИДОР)"_s);
        QCOMPARE(form->accbSyrie->count(), 117);
        QCOMPARE(form->lbVkus->text(), u"Фрукты/овощи: "_s);
        form->cbKodKat->setCurrentIndex(form->cbKodKat->findText(u"Чай холодный"_s));
        form->cbKodKatChange();
        // Going from juices to cold tea takes away г and кг and swaps the fruits for flavours: 117
        // tastes become 56, and the default type changes from СОК to КВАС.
        QCOMPARE(items(form->cbEi), (QStringList{u"мл"_s, u"л"_s}));
        QCOMPARE(form->cbTipTNVed->currentText(), u"КВАС"_s);
        QCOMPARE(form->cbTipTNVed->count(), 16);
        QCOMPARE(form->accbSyrie->currentText(), u"ХЛЕБНЫЙ"_s);
        QCOMPARE(form->accbSyrie->count(), 56);
        QCOMPARE(form->lbVkus->text(), u"Вкус"_s);
        QCOMPARE(form->KindToCategoryId(u"Чай холодный"_s), u"30385"_s);
        // The lookup is case-sensitive, and a name it does not know gives an empty id rather than
        // a default one.
        QCOMPARE(form->KindToCategoryId(u"чай холодный"_s), QString());
    }

    void name_data()
    {
        QTest::addColumn<QStringList>("parts"); // type, taste, brand, volume, unit
        QTest::addColumn<QString>("name");
        // The phrase for "no trademark" leaves the brand out of the name altogether. Type and
        // taste are lowered to one sentence-cased phrase, СОК and ЯБЛОКО giving "Сок яблоко",
        // while a real brand keeps its spelling between commas.
        QTest::newRow("no brand") << QStringList{u"СОК"_s, u"ЯБЛОКО"_s, u"Без товарного знака"_s, u"1"_s,
                                                 u"л"_s}
                                  << u"Сок яблоко, объем 1 л"_s;
        QTest::newRow("nectar") << QStringList{u"НЕКТАР"_s, u"АБРИКОС"_s, u"Без товарного знака"_s, u"0.2"_s,
                                               u"л"_s}
                                << u"Нектар абрикос, объем 0.2 л"_s;
        QTest::newRow("brand") << QStringList{u"КВАС"_s, u"ХЛЕБНЫЙ"_s, u"Очаковский"_s, u"500"_s, u"мл"_s}
                               << u"Квас хлебный, Очаковский, объем 500 мл"_s;
    }
    void name()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, name);
        // The composing function is checked on its own first, then through the editors, where the
        // name has to follow the typed values without any handler being called. A failure of the
        // second check alone points at the wiring.
        QCOMPARE(TNC_softdrinks_frm::ComposeName(parts[0], parts[1], parts[2], parts[3], parts[4]), name);
        auto form = makeForm();
        form->cbTipTNVed->setEditText(parts[0]);
        form->accbSyrie->setEditText(parts[1]);
        form->ACcbBrand->setEditText(parts[2]);
        form->edVolume->setText(parts[3]);
        form->cbEi->setCurrentIndex(form->cbEi->findText(parts[4]));
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    void volume_data()
    {
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<QString>("volume");
        // The volume is the plain product of the three sizes: 10 × 20 × 5.5 = 1100 and 1.5 × 2 ×
        // 0.25 = 0.75. Whole results carry no decimal part.
        QTest::newRow("whole") << QStringList{u"10"_s, u"20"_s, u"5.5"_s} << u"1100"_s;
        QTest::newRow("fraction") << QStringList{u"1.5"_s, u"2"_s, u"0.25"_s} << u"0.75"_s;
        QTest::newRow("not a number") << QStringList{u"10"_s, u"abc"_s, u"2"_s} << u"7"_s;
        QTest::newRow("one blank") << QStringList{u"10"_s, u" "_s, u"2"_s} << u"7"_s;
    }
    void volume()
    {
        QFETCH(QStringList, sizes);
        QFETCH(QString, volume);
        auto form = makeForm();
        // A value that none of the products gives. Where a size is blank or not a number it must
        // still be there at the end, so the old volume is kept and not replaced by 0.
        form->edVolum->setText(u"7"_s);
        form->edWidth->setText(sizes[0]);
        form->edHeigh->setText(sizes[1]);
        form->edDepth->setText(sizes[2]);
        QCOMPARE(form->edVolum->text(), volume);
    }

    // The card check stops at the first failure, in its order.
    void checkOrder_data()
    {
        // Most rows spoil two fields that are checked one after the other and expect the message
        // of the earlier one. That pins the order of the checks, which a single spoilt field could
        // not do.
        QTest::addColumn<QStringList>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("gtin first") << QStringList{u"gtin"_s, u"brand"_s}
                                    << u"Для создания (редактирования) товара необходимо указать ГТИН"_s;
        QTest::newRow("brand before name")
            << QStringList{u"brand"_s, u"name"_s} << u"Необходимо заполнить товарный знак"_s;
        QTest::newRow("name before volume")
            << QStringList{u"name"_s, u"volume"_s} << u"Необходимо заполнить наименование"_s;
        QTest::newRow("volume before carbs")
            << QStringList{u"volume"_s, u"carbs"_s} << u"Необходимо указать объем"_s;
        QTest::newRow("carbs before composition")
            << QStringList{u"carbs"_s, u"composition"_s} << u"Необходимо указать количество углеводов"_s;
        QTest::newRow("composition") << QStringList{u"composition"_s}
                                     << u"Необходимо заполнить состав продукта"_s;
        QTest::newRow("quality before gmo") << QStringList{u"quality"_s, u"gmo"_s}
                                            << u"ОШИБКА! Категорию продукта необходимо выбрать из списка"_s;
        QTest::newRow("gmo") << QStringList{u"gmo"_s}
                             << u"ОШИБКА! Содержание ГМО необходимо выбрать из списка"_s;
    }
    void checkOrder()
    {
        QFETCH(QStringList, blank);
        QFETCH(QString, message);
        auto form = cardForm();
        // Editing the volume normally composes the name anew. The row "name before volume" clears
        // the name and then the volume, and with this box ticked it counts on the name staying
        // empty; a new name would bring up the volume's message instead.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Сок яблочный"_s);
        for (const QString& b : blank) {
            if (b == "gtin"_L1)
                form->acGtinBox->setEditText(u"460000000001"_s);
            else if (b == "brand"_L1)
                form->ACcbBrand->setEditText(u"  "_s);
            else if (b == "name"_L1)
                form->mmNK->clear();
            else if (b == "volume"_L1)
                form->edVolume->clear();
            else if (b == "carbs"_L1)
                form->edUglevod->clear();
            else if (b == "composition"_L1)
                form->mSostav->clear();
            else if (b == "quality"_L1 || b == "gmo"_L1) {
                // Ticked for these two fields alone, whose boxes then get a word that is not in
                // their lists. Typed text is possible in them, so the check has to compare it with
                // the list.
                form->cbNotMandat->setChecked(true);
                (b == "gmo"_L1 ? form->cbGmo : form->cbKategor)->setEditText(u"ДРУГОЕ"_s);
            }
        }
        QVERIFY(!form->CheckKartNK());
        // Exactly one message, although two fields are wrong in most rows: the check ends at the
        // first failure and does not collect them.
        QCOMPARE(prompt->texts(), QStringList{message});
        // A volume with a comma is written with a point once the check passes.
        prompt->clearRecord();
        // A second, untouched form, since the first one has been spoilt. The record was cleared so
        // that the last line can show that a passing check asks nothing.
        auto good = cardForm();
        good->edVolume->setText(u"0,5"_s);
        good->cbNotMandat->setChecked(true);
        good->cbGmo->setEditText(u"НЕТ"_s);
        QVERIFY(good->CheckKartNK());
        QCOMPARE(good->edVolume->text(), u"0.5"_s);
        QVERIFY(prompt->texts().isEmpty());
    }

    // The first card replaces the catalogue's list with a 38-column working table;
    // columns nothing fills stay hidden and untitled; a name or a unit GTIN of the
    // table is refused.
    void addingCards()
    {
        auto form = cardForm();
        catalogue->setListed({FakeCatalogue::listedGood(u"04600000000024"_s, u"Квас"_s, u"draft"_s,
                                                        {u"draft"_s}, 7, u"2202100000"_s)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The same count as before but a different card: the catalogue's row was replaced. Had the
        // card been appended, there would be three rows.
        QCOMPARE(form->sgNK->RowCount(), 2);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 38);
        const QStringList row = form->sgNK->Rows(1);
        QCOMPARE(row.mid(0, 4),
                 (QStringList{u"4600000000017"_s, u"2009712001"_s, u"Соки и сокосодержащие напитки"_s,
                              u"Сок яблоко, объем 1 л"_s}));
        QCOMPARE(row.at(11), u"ЯБЛОКО"_s);
        // Columns 12 to 16 get НЕТ although cardForm never touched what they stand for, so an
        // unset choice is written out as a no and not left empty.
        QCOMPARE(row.mid(12, 5), (QStringList{u"НЕТ"_s, u"НЕТ"_s, u"НЕТ"_s, u"НЕТ"_s, u"НЕТ"_s}));
        QCOMPARE(row.at(22), u"2009712001"_s);
        QCOMPARE(row.at(23), u"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s);
        QCOMPARE(row.at(24), u"Товар"_s);
        QCOMPARE(form->sgNK->Cells(11, 0), u"Фрукты/овощи"_s);
        QCOMPARE(form->sgNK->Cells(0, 0), u"ГТИН"_s);
        // Hidden and untitled go together here. Columns 17, 20, 21, 27 and 28 come up again below,
        // where the keg card fills them, while 25 stays hidden.
        for (int col : {17, 20, 21, 25, 26, 27, 28, 29, 30, 31, 37}) {
            QCOMPARE(form->sgNK->ColWidths(col), -1);
            QVERIFY2(form->sgNK->Cells(col, 0).isEmpty(), qPrintable(QString::number(col)));
        }
        // The same name, then the same GTIN.
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(), u"Вы пытаетесь добавить товар, который уже есть в таблице"_s);
        form->edVolume->setText(u"2"_s);
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(),
                 u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        // A keg card in kvass, sweetened, with its permit: their columns are titled now;
        // the taste column follows the last card's category.
        form->acGtinBox->setEditText(u"4600000000024"_s);
        // The code is changed first because it locks the category to kvass and refills the lists.
        // The keg, sweetener, excise and permit settings follow it.
        form->edTNVED->setCurrentIndex(form->edTNVED->findText(u"2206005901"_s, Qt::MatchStartsWith));
        form->accbCharack->setCurrentIndex(2);
        form->accbCharackSelect();
        form->edSrokKeg->setText(u"12"_s);
        form->cvSladko->setChecked(true);
        form->ckbAkcz->setChecked(true);
        form->cbNotMandat->setChecked(true);
        // The blanks around the number are deliberate: the row must hold it trimmed. The date
        // beside it is written day first, 03.02.2024.
        form->edDS->setText(u" ЕАЭС N RU Д-RU.001 "_s);
        form->tDS->setDate(QDate(2024, 2, 3));
        // A country's bare name is not an entry of the list, whose items look like "643: РОССИЯ
        // (RU|RUS)". The card is still added after the warning, with its country cell empty, so
        // column 25 stays hidden.
        form->ACcbCountry->setEditText(u"РОССИЯ"_s);
        form->edVolume->setText(u"30"_s);
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(),
                 u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s);
        QCOMPARE(form->sgNK->RowCount(), 3);
        const QStringList keg = form->sgNK->Rows(2);
        QCOMPARE(keg.at(2), u"Квас и ферментированные напитки"_s);
        QCOMPARE(keg.at(17), u"ГЛЮКОЗА"_s);
        QCOMPARE(keg.mid(20, 2), (QStringList{u"сут; дн"_s, u"12"_s}));
        QCOMPARE(keg.at(23), u"298"_s);
        QVERIFY(keg.at(25).isEmpty());
        QCOMPARE(keg.mid(27, 2), (QStringList{u"ЕАЭС N RU Д-RU.001"_s, u"03.02.2024"_s}));
        // There is one title for the whole column, so it now reads "Вкус" above the juice in row 1
        // too.
        QCOMPARE(form->sgNK->Cells(11, 0), u"Вкус"_s);
        for (int col : {17, 20, 21, 27, 28})
            QCOMPARE(form->sgNK->Cells(col, 0),
                     SoftdrinksProfile::shared().layouts.value(u"TK"_s).titles.at(col));
        QCOMPARE(form->sgNK->ColWidths(25), -1);
        form->resize(1280, 900);
        testsupport::screenshot(form.get(), u"softdrinks-form.png"_s);
    }

    // A row read back into the editors, and the editors written back into a row.
    void rowsLoadedAndCorrected()
    {
        auto form = cardForm();
        form->sbSaveGtinClick();
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->edVolume->setText(u"2"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        // The cells are changed directly, behind the editors' back, so what appears after the
        // click shows where each editor takes its value from. The name and the country follow the
        // cells, while cbEi still shows л.
        form->sgNK->setCells(7, 2, u"г"_s);
        form->sgNK->setCells(25, 2, u"RU"_s);
        form->sgNK->setCells(3, 2, u"Сок на выбор"_s);
        form->sgNK->setRow(2);
        // The handler works on the current row, so setRow has to come first; the same pair is used
        // again for row 1.
        form->sgNKClick();
        QCOMPARE(form->acGtinBox->currentText(), u"4600000000024"_s);
        QCOMPARE(form->cbEi->currentText(), u"л"_s);
        QVERIFY(form->cbNotMandat->isChecked());
        // The two-letter code in the cell is resolved to the full entry of the list.
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"Сок на выбор"_s);
        QCOMPARE(form->cbKodKat->currentText(), u"Соки и сокосодержащие напитки"_s);
        form->sgNK->setRow(1);
        form->sgNKClick();
        // Row 1 has no country. Loading it has to untick the box and empty the country, or the
        // values loaded from row 2 would be carried into this card.
        QVERIFY(!form->cbNotMandat->isChecked());
        QVERIFY(form->ACcbCountry->currentText().isEmpty());
        // Written back: a typed country leaves the row's country as it was.
        form->sgNK->setCells(25, 1, u"BY"_s);
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(u"ГЕРМАНИЯ"_s);
        form->mSostav->setPlainText(u"яблоки, вода"_s);
        form->sgNK->setRow(1);
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Cells(19, 1), u"яблоки, вода"_s);
        QCOMPARE(form->sgNK->Cells(25, 1), u"BY"_s);
        QCOMPARE(prompt->lastText(),
                 u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s);
        // A set card is not written back.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        // The same row and the same click as before, so the refusal can come just from the card
        // kind chosen above. The composition is compared again to show that the row was left as it
        // was.
        form->sgNK->setRow(1);
        form->sbCorrectClick();
        QCOMPARE(prompt->lastText(), u"Изменение карточки набора из таблицы не возможно"_s);
        QCOMPARE(form->sgNK->Cells(19, 1), u"яблоки, вода"_s);
    }

    void sessionTitles()
    {
        platform::StringGrid grid;
        grid.setColCount(18);
        grid.setRowCount(2);
        QStringList row{u"1"_s, u"4600000000017"_s, u"Сок"_s};
        // Fills columns 3 to 17 and leaves 13 empty. The row must be in the grid before the titles
        // are set, because whether a column is shown depends on what it holds.
        for (int c = 3; c < 18; ++c)
            row << (c == 13 ? QString() : u"значение"_s);
        grid.setRows(1, row);
        NkViews::TitleSUZGrid(SoftdrinksProfile::shared(), grid);
        QCOMPARE(grid.Cells(2, 0), u"Наименование товара"_s);
        QCOMPARE(grid.Cells(8, 0), u"Метод газирования"_s);
        QCOMPARE(grid.Cells(17, 0), u"Тип карточки"_s);
        // An empty column stays hidden and untitled.
        QCOMPARE(grid.ColWidths(13), -1);
        QVERIFY(grid.Cells(13, 0).isEmpty());
    }
};

// The test class is declared in this source and not in a header, so its Qt meta-object code has to
// be pulled in by the .moc include that follows. Without it the Q_OBJECT members would be
// undefined at link time.
TEXTORIAN_TEST_MAIN(TestSoftdrinksForm)
#include "tst_softdrinksform.moc"
