/*
 * Plays a user at the clothing card form and the TN VED picker: fills editors, calls the handlers
 * directly, then reads back the table, the recorded prompts, the settings file and saved
 * workbooks. A fresh session and form are made for each test, so a test builds all the state it
 * needs. The form's mode text decides what the table's rows mean: TK for full cards, AL for a list
 * fetched from the catalogue, NABOR for sets. Tests that skip the editors therefore set the mode
 * and the grid's size by hand. Answers and file names for dialogs must be queued before the
 * handler that asks for them is called.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkEditorTools.h"
#include "catalogue/core/NkTnVedTree.h"
#include "catalogue/core/NkWorkbooks.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "catalogue/lp/lp_OpisanieFRM.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Also the name of the form's section in Textorian.ini and the tail of the file names proposed on
// saving, so tests that check either build on this value.
const QString kInn = u"7707083893"_s;
// Three different GTINs of thirteen digits. They must stay distinct, because a repeated one is
// refused as a duplicate, and thirteen digits long, because the order list puts one zero in front.
const QString kGtin1 = u"4601234567890"_s;
const QString kGtin2 = u"4601234567906"_s;
const QString kGtin3 = u"4601234567913"_s;

// What a test wants of the clothing editors; an empty text leaves the editor blank.
struct Card
{
    // The defaults fill what the check asks of a unit card, so a plain Card{} passes it, and a
    // test blanks or changes just the field it is about.
    QString type = u"Единица товара"_s;
    QString gtin = kGtin1;
    QString name = u"Брюки мужские"_s;
    QString brand = u"Бренд"_s;
    QString article = u"A-1"_s;
    QString size = u"48"_s;
    QString composition = u"Хлопок 100%"_s;
    // Left empty, the kind makes enter() skip the kind editors altogether, so own has an effect
    // only together with a kind.
    QString kind;
    QString own;
};

// Cards that differ in nothing but the GTIN can be added one after another without meeting the
// duplicate refusal.
Card withGtin(const QString& gtin)
{
    Card c;
    c.gtin = gtin;
    return c;
}

// A technical card has no GTIN of its own.
Card technical()
{
    Card c;
    c.type = u"Техническая карточка"_s;
    c.gtin.clear();
    return c;
}

// Finds the first entry whose text begins with the code, since the entries carry a description
// after it. Returns -1 when there is none, and setCurrentIndex(-1) then clears the choice instead
// of reporting a wrong code.
int groupIndex(const QComboBox& groups, const QString& code)
{
    for (int i = 0; i < groups.count(); ++i)
        if (groups.itemText(i).startsWith(code))
            return i;
    return -1;
}

} // namespace

// The single-card editor of the clothing form, its set editor, its workbooks and the
// TN VED picker, driven through their handlers against the settings file, the fake
// catalogue and workbooks that openpyxl writes and reads.
class TestCardEditor : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_lp_frm> owner;
    // Plain pointer into owner, valid from makeForm() to cleanup().
    TNC_lp_frm* form = nullptr;

    // Builds the form and puts it on the global NC_lp_frm before FormShow runs. The picker tests
    // pass no form to the picker, so the global has to point at the living form here and be
    // cleared when the form goes.
    void makeForm()
    {
        owner = std::make_unique<TNC_lp_frm>();
        form = owner.get();
        NC_lp_frm = form;
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
    }
    // Changes the heading through the combo box itself. enter() leaves the heading alone, so a
    // test that needs another one calls this first.
    void chooseGroup(const QString& code)
    {
        form->cbTnved_G->setCurrentIndex(groupIndex(*form->cbTnved_G, code));
    }
    // Fills the editors in a fixed order. The card type goes first, because its select handler
    // changes the form around it: a technical card hides the GTIN box, a set opens the member
    // panel. The handler is called by hand, as setting an index from code is not a user's choice.
    void enter(const Card& c)
    {
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(c.type));
        form->cbTovarGtinSelect();
        // With an empty kind these three editors are not touched, so a kind entered by an earlier
        // call on the same form stays there.
        if (!c.kind.isEmpty()) {
            form->ACcbVid->setEditText(c.kind);
            form->ACcbVidSelect();
            form->ACcbVidMy->setEditText(c.own);
        }
        form->acGtinBox->setEditText(c.gtin);
        // Ticked before the name goes in, so that the form keeps the name given here; a row
        // brought back from the table needs the same tick to keep its name.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(c.name);
        form->ACcbBrand->setEditText(c.brand);
        form->edArtikul->setText(c.article);
        form->ACcbSize->setEditText(c.size);
        form->mmSostav->setPlainText(c.composition);
    }
    // Keyboard focus goes to an active window, so tests that look at focus or type keys call this
    // first. A failing QVERIFY leaves just this helper; the calling test carries on.
    void showActive()
    {
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    QString path(const QString& name) const { return home->file(name); }
    // Has a Python script read the saved file and return it as JSON, so a save is judged by
    // another reader than the form's own. An error becomes a warning, since QVERIFY cannot be used
    // in a function with a return value; the test then fails at its comparisons on the object it
    // gets back.
    QJsonObject readBook(const QString& file)
    {
        QString error;
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return doc.object();
    }
    // Has a Python script write one of its named tables (wide, sets, site, tnved, dates) to the
    // file. The names are a contract with the script, so a new kind has to be added there too.
    void writeBook(const QString& kind, const QString& file)
    {
        QString error;
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {kind, file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // QJsonValue::toString gives an empty text for a value that is no string. A null cell thus
    // equals a blank one, and a quantity compared as "2" must have been stored as text, for a
    // number would come out empty.
    static QStringList rowTexts(const QJsonArray& row)
    {
        QStringList out;
        for (const QJsonValue& v : row)
            out << v.toString();
        return out;
    }

private slots:
    // Qt Test runs this before each test function and, in the data-driven ones, before each row,
    // so no table, mode or queued answer passes from one to the next. The session opens first,
    // because building and showing the form already happens inside it.
    void init()
    {
        startSession();
        makeForm();
    }
    // Runs after a failed test as well. The write failure is lifted first, so that a test which
    // set one and stopped early cannot spoil the saves of those that follow.
    void cleanup()
    {
        platform::testing::clearWriteFailure();
        // The form goes while its session is still open, the reverse of the order in init(), and
        // both plain pointers are cleared so that nothing reaches a destroyed form.
        owner.reset();
        form = nullptr;
        NC_lp_frm = nullptr;
        endSession();
    }

    // ---- the check of one card

    void checkRefusesInOrder_data()
    {
        // blank lists the fields to empty, split at the commas. An empty message means that the
        // check has to pass, and an empty focus skips the focus test.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // This row gives a kind that the reference list lacks and leaves the own kind empty, the
        // one combination that makes the own kind obligatory here.
        QTest::newRow("own kind") << u"Единица товара"_s << u"own"_s
                                  << u"Необходимо заполнить собственный вид изделия"_s << u"ACcbVidMy"_s;
        QTest::newRow("name") << u"Единица товара"_s << u"name"_s << u"Необходимо указать название товара"_s
                              << u"mmNK"_s;
        QTest::newRow("brand") << u"Комплект"_s << u"brand"_s << u"Необходимо указать товарный знак"_s
                               << u"ACcbBrand"_s;
        // Three fields are blank at once and just the article is reported. This row and the next
        // fix the order article, size, composition; a row with one blank could not show it.
        QTest::newRow("article before size") << u"Единица товара"_s << u"article,size,composition"_s
                                             << u"Необходимо заполнить артикул"_s << u"edArtikul"_s;
        QTest::newRow("size before composition") << u"Единица товара"_s << u"size,composition"_s
                                                 << u"Необходимо заполнить размер"_s << u"ACcbSize"_s;
        QTest::newRow("composition") << u"Техническая карточка"_s << u"composition"_s
                                     << u"Необходимо заполнить состав изделия"_s << u"mmSostav"_s;
        QTest::newRow("set without article passes")
            << u"Набор"_s << u"article,size,composition"_s << QString() << QString();
    }
    // Empties the named fields, runs the check and compares its result, its message and the editor
    // that receives the focus. The check stops at its first objection, so exactly one message is
    // expected whatever else is blank.
    void checkRefusesInOrder()
    {
        QFETCH(QString, type);
        QFETCH(QString, blank);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        showActive();
        Card c;
        c.type = type;
        const QStringList blanks = blank.split(u',');
        if (blanks.contains(u"own"_s))
            c.kind = u"НЕТ В СПРАВОЧНИКЕ"_s;
        // Spaces and line breaks alone have to count as no name, so the text is deliberately not
        // empty.
        if (blanks.contains(u"name"_s))
            c.name = u" \r\n "_s;
        if (blanks.contains(u"brand"_s))
            c.brand.clear();
        // Two spaces, for the same reason as with the name: the article is judged without its
        // surrounding blanks.
        if (blanks.contains(u"article"_s))
            c.article = u"  "_s;
        if (blanks.contains(u"size"_s))
            c.size.clear();
        if (blanks.contains(u"composition"_s))
            c.composition.clear();
        enter(c);
        // For a set the name and the GTIN are written once more after all other editors, so the
        // check sees these values whatever the earlier steps of enter() did to them.
        if (type == u"Набор"_s) {
            form->mmNK->setPlainText(c.name);
            form->acGtinBox->setEditText(c.gtin);
        }
        const bool passed = form->CheckKartNK();
        QCOMPARE(passed, message.isEmpty());
        // Compares the whole list of messages, so a second message after the expected one fails
        // the row too.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Focus can arrive a moment after the call, hence the retrying comparison. The conditional
        // covers the time when no widget has focus and focusWidget() is null.
        if (!focus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                         focus);
    }

    void checkAsksForAGtinAndGenerates_data()
    {
        // noun is the genitive the question needs, as in "Комплект" giving "комплекта". The
        // technical card has no row, because it needs no GTIN and the check does not ask for one.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("noun");
        QTest::newRow("unit") << u"Единица товара"_s << u"товара"_s;
        QTest::newRow("kit") << u"Комплект"_s << u"комплекта"_s;
        QTest::newRow("set") << u"Набор"_s << u"набора"_s;
    }
    // Goes through the question twice on the same card. Cancel has to leave the catalogue
    // uncalled; OK has to fetch one GTIN, put it in the box and let the same check run on to
    // success.
    void checkAsksForAGtinAndGenerates()
    {
        QFETCH(QString, type);
        QFETCH(QString, noun);
        // The catalogue works on top of this service, so the service is declared first and
        // destroyed last.
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.setDrafts({kGtin2});
        home->pointHostAt(u"NationalCatalog"_s, http);
        Card c;
        c.type = type;
        // Three digits are no GTIN, so the check must treat this text like an empty box.
        c.gtin = u"123"_s;
        enter(c);
        form->mmNK->setPlainText(c.name);
        // The text is compared to the letter, including the 29 spaces that indent the second line.
        const QString question = u"Для создания (редактирования) "_s + noun +
                                 u" необходимо указать ГТИН.\r\n"_s + QString(29, u' ') +
                                 u"Сгенерировать новый ГТИН?"_s;
        // Cancel: no request, the check fails.
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(catalogue.generateCalls(), 0);
        // OK: one GTIN generated into the box, and the check goes on and passes.
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckKartNK());
        QCOMPARE(prompt->texts(), (QStringList{question, question}));
        QCOMPARE(catalogue.generateCalls(), 1);
        QCOMPARE(form->acGtinBox->currentText(), kGtin2);
        // Read from the settings file after the handler has finished. A successful generation
        // stores "0" under the INN; a refused one stores "1", as
        // generationWithoutDraftsTurnsToTechnicalCards shows.
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        QCOMPARE(ini.ReadString(kInn, u"techgtin"_s, QString()), u"0"_s);
    }

    // A disabled GTIN box marks a card that exists in the catalogue. Refusing to change it fails
    // the check, but also unlocks and empties the box, so the editors can go on as a new card;
    // agreeing lets the check pass.
    void checkAsksBeforeChangingAnExistingCard()
    {
        enter(Card{});
        form->acGtinBox->setEnabled(false); // as for a card loaded from the catalogue
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QVERIFY(form->acGtinBox->isEnabled());
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QCOMPARE(prompt->lastText(), u"Вы действительно хотите внести изменения в существующую карточку?"_s);
        // The Cancel above emptied and unlocked the box, so the state of a loaded card has to be
        // set up again before the second answer.
        form->acGtinBox->setEditText(kGtin1);
        form->acGtinBox->setEnabled(false);
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckKartNK());
    }

    // With no draft to be had, the form shows the catalogue's reason with its own advice below,
    // switches the card type itself and hides both GTIN controls. The settings then remember that
    // this INN works with technical cards.
    void generationWithoutDraftsTurnsToTechnicalCards()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.setDrafts({}, u"Превышен лимит генерации GTIN"_s);
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->sbGenerateGTINClick();
        QCOMPARE(prompt->lastText(), QString(8, u' ') +
                                         u"Превышен лимит генерации GTIN\r\n"
                                         u"Но Вы можете создавать технические карточки для перемаркировки"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        // isHidden() is used because the form is not shown here: isVisible() would be false for a
        // child of an unshown window whatever its own state.
        QVERIFY(form->acGtinBox->isHidden());
        QVERIFY(form->sbGenerateGTIN->isHidden());
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        QCOMPARE(ini.ReadString(kInn, u"techgtin"_s, QString()), u"1"_s);
        // A technical card has no GTIN: the check asks for none.
        enter(technical());
        QVERIFY(form->CheckKartNK());
    }

    // Checks the filter as keys arrive, not on a finished text, so the window must be active and
    // the box focused.
    void theGtinBoxTakesThirteenDigits()
    {
        showActive();
        QLineEdit* edit = form->acGtinBox->lineEdit();
        form->acGtinBox->setFocus();
        QTRY_VERIFY(form->acGtinBox->hasFocus());
        // The letter and the space are dropped, which leaves sixteen digits, 4601234567890123; the
        // first thirteen stay and the last three are refused. The Backspace afterwards shows that
        // a full box can still be edited.
        QTest::keyClicks(form->acGtinBox, u"46a0 1234567890123"_s);
        QCOMPARE(edit->text(), u"4601234567890"_s);
        QTest::keyClick(form->acGtinBox, Qt::Key_Backspace);
        QCOMPARE(edit->text(), u"460123456789"_s);
    }

    // ---- adding cards to the working table

    void addingCleansTheNameAndRefusesDuplicates()
    {
        Card c;
        // A backslash becomes a slash and a line feed becomes a space, so the stored name is a
        // single line.
        c.name = u"Брюки \\ мужские\nлетние"_s;
        enter(c);
        form->sbSaveGtinClick();
        // The first card turns the empty table into one of mode TK; the row count of 2 is the
        // title row and the card.
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        // Cells takes the column first and the row second: (1, 1) is the name and (14, 1) the GTIN
        // of the first card.
        QCOMPARE(form->sgNK->Cells(1, 1), u"Брюки / мужские летние"_s);
        QCOMPARE(form->sgNK->Cells(14, 1), kGtin1);
        QCOMPARE(form->sgNK->Cells(15, 1), u"Единица товара"_s);
        QCOMPARE(form->sgNK->Cells(0, 0), u"Гр.ТНВЭД"_s);
        QCOMPARE(form->sgNK->Cells(0, 1), form->cbTnved_G->currentText().left(4));
        // Card{} brings kGtin1 again. Its name differs from the stored one, so the refusal rests
        // on the GTIN alone.
        enter(Card{});
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(),
                 u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        // Technical cards carry no GTIN and are never duplicates.
        for (int i = 0; i < 2; ++i) {
            // Two identical technical cards are both added, which takes the table from 2 rows to
            // 4, and the message count below stays at the one duplicate.
            enter(technical());
            form->sbSaveGtinClick();
        }
        QCOMPARE(form->sgNK->RowCount(), 4);
        QCOMPARE(prompt->texts().size(), 1);
    }

    // Linen (6302) and clothing have different column layouts. Column 8 is the textile type for
    // linen and the size system for clothing, and size and composition change places in columns 9
    // and 10. A mixed table would put values under the wrong titles, so the kind already there
    // decides and the other is refused.
    void linenAndClothingNeverMix()
    {
        enter(Card{});
        form->sbSaveGtinClick();
        // enter() does not touch the heading, so it stays at 6302 for the second linen card below,
        // after the table has been cleared.
        chooseGroup(u"6302"_s);
        enter(withGtin(kGtin2));
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(), u"В таблице не могут одновременно находиться белье и одежда"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        // The other way round.
        form->ClearSgNk();
        enter(withGtin(kGtin2));
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->Cells(0, 1), u"6302"_s);
        // The title row has to follow the heading of the first card; this title belongs to the
        // linen layout.
        QCOMPARE(form->sgNK->Cells(8, 0), u"Тип текстиля"_s);
        chooseGroup(u"6203"_s);
        enter(withGtin(kGtin3));
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(prompt->texts().size(), 2);
    }

    // A fetched list is no card table: its nine columns begin with a number, the GTIN and the
    // name. Adding a card therefore drops the two listed rows and starts anew, leaving the title
    // and the card, 2 rows where there were 3.
    void aLinenCardReplacesAFetchedList()
    {
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(3);
        form->sgNK->setRows(1, {u"1"_s, u"04600000000017"_s, u"Платье"_s});
        form->sgNK->setRows(2, {u"2"_s, u"04600000000024"_s, u"Юбка"_s});
        form->ModeNK = u"AL"_s;
        chooseGroup(u"6302"_s);
        enter(withGtin(kGtin2));
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 31);
        QCOMPARE(form->sgNK->Cells(0, 1), u"6302"_s);
        // These are menu actions, so isVisible() holds their own state even while the window is
        // not shown. Deleting a card is offered in the card table, and N1 is withdrawn with the
        // list.
        QVERIFY(form->nDelKart->isVisible());
        QVERIFY(!form->N1->isVisible());
    }

    // Adds two cards with the same optional entries, once with the page unticked and once ticked,
    // so any difference between the rows comes from the tick.
    void optionalColumnsOnlyWithThePageTicked()
    {
        const auto addWith = [&](bool ticked, const QString& gtin) {
            enter(withGtin(gtin));
            form->cbNotMandat->setChecked(ticked);
            form->edDS->setText(u"ДС-1"_s);
            form->tDS->setDate(QDate(2023, 5, 17));
            // The certificate number is cleared while its date is set, to show that a date without
            // a number is not written.
            form->edSS->clear();
            form->tSS->setDate(QDate(2023, 6, 1));
            form->edProduser->setText(u"Фабрика"_s);
            form->sbSaveGtinClick();
        };
        addWith(false, kGtin1);
        addWith(true, kGtin2);
        // Columns 20 and 21 hold the declaration and its date, 23 the date of the certificate and
        // 24 the manufacturer.
        QCOMPARE(form->sgNK->Cells(20, 1), QString());
        QCOMPARE(form->sgNK->Cells(24, 1), QString());
        QCOMPARE(form->sgNK->Cells(20, 2), u"ДС-1"_s);
        QCOMPARE(form->sgNK->Cells(21, 2), u"17.05.2023"_s);
        QCOMPARE(form->sgNK->Cells(23, 2), QString()); // no certificate number, no date
        QCOMPARE(form->sgNK->Cells(24, 2), u"Фабрика"_s);
    }

    // With "Требования подтверждения соответствия отсутствуют" ticked only the reason
    // goes into the row: the permits typed before the box was ticked are given up.
    void aGivenUpPermitStaysOutOfTheRow()
    {
        // Types the permits first and decides about the box afterwards, since the point is what
        // becomes of entries that are already there.
        const auto addWith = [&](bool noPermit, const QString& gtin) {
            enter(withGtin(gtin));
            form->cbNotMandat->setChecked(true);
            form->edSGR->setText(u"СГР-1"_s);
            form->edDS->setText(u"ДС-1"_s);
            form->tDS->setDate(QDate(2023, 5, 17));
            form->edSS->setText(u"СС-1"_s);
            form->tSS->setDate(QDate(2023, 6, 1));
            // setChecked does not emit clicked, so the handler is called by hand. The call that
            // leaves the box unticked runs it too.
            form->cbNoSert->setChecked(noPermit);
            form->cbNoSertClick();
            // A reason is chosen for both cards. Column 18 of the second row still stays empty, so
            // the reason goes into the table just when the box is ticked.
            form->edOtkP->setCurrentIndex(2);
            form->sbSaveGtinClick();
        };
        addWith(true, kGtin1);
        addWith(false, kGtin2);
        // Collects columns 18 to 23: the reason, the registration number, then number and date of
        // the declaration and number and date of the certificate.
        const auto permits = [&](int row) {
            QStringList cells;
            for (int c = 18; c <= 23; ++c)
                cells << form->sgNK->Cells(c, row);
            return cells;
        };
        QCOMPARE(permits(1), (QStringList{form->edOtkP->itemText(2), {}, {}, {}, {}, {}}));
        QCOMPARE(permits(2),
                 (QStringList{{}, u"СГР-1"_s, u"ДС-1"_s, u"17.05.2023"_s, u"СС-1"_s, u"01.06.2023"_s}));
    }

    // The TN VED cell of an added card is the first ten characters of the code typed
    // or picked, however short the code.
    void anAddedCardKeepsItsTnved_data()
    {
        // A short code is kept as it is, without padding. Blanks around it go, so " 6203 " gives
        // "6203", and the text after the tenth character of a picked entry is cut, so "6101201000:
        // пальто, полупальто" gives "6101201000".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::newRow("ten digits") << u"6203120000"_s << u"6203120000"_s;
        QTest::newRow("nine digits") << u"620312000"_s << u"620312000"_s;
        QTest::newRow("the heading alone") << u" 6203 "_s << u"6203"_s;
        QTest::newRow("picker text") << u"6101201000: пальто, полупальто"_s << u"6101201000"_s;
    }
    void anAddedCardKeepsItsTnved()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        enter(Card{});
        // Typed after enter(), which leaves this editor alone, and before the save that cuts the
        // code.
        form->edTNVED->setEditText(typed);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(11, 1), cell);
    }

    // A country typed by hand counts as not chosen, even when the word is a country's name. This
    // is a warning and no refusal: the card is added with column 16 empty.
    void aCountryMustBeChosen()
    {
        enter(Card{});
        form->ACcbCountry->setEditText(u"РОССИЯ"_s);
        form->sbSaveGtinClick();
        QCOMPARE(
            prompt->texts(),
            QStringList{
                u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s});
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(16, 1), QString());
    }

    // Set rows have seven columns and a layout of their own. In this mode the handler must answer
    // with a message and leave both the size of the table and its rows alone.
    void aCardIsNotAddedToTheSetTable()
    {
        form->ModeNK = u"NABOR"_s;
        form->sgNK->setColCount(7);
        form->sgNK->setRowCount(2);
        enter(Card{});
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->ColCount(), 7);
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(prompt->texts().size(), 1);
    }

    // Once a card is added its GTIN is spent: it leaves the drop-down list, and the next one
    // becomes current, ready for the next card.
    void theUsedGtinLeavesTheList()
    {
        form->acGtinBox->addItems({kGtin1, kGtin2, kGtin3});
        enter(withGtin(kGtin1));
        form->sbSaveGtinClick();
        QCOMPARE(form->acGtinBox->count(), 2);
        QCOMPARE(form->acGtinBox->itemText(0), kGtin2);
        QCOMPARE(form->acGtinBox->currentText(), kGtin2);
    }

    // ---- a row back into the editors

    void aRowComesBackIntoItsEditors()
    {
        // A row of 31 empty cells, in the column order of the card table; just the cells that
        // matter are filled.
        QStringList row(31);
        row[0] = u"6203"_s;
        row[1] = u"Брюки мужские, цвет синий"_s;
        row[2] = u"Бренд"_s;
        row[3] = u"Модель"_s;
        row[4] = u"M-7"_s;
        row[5] = u"БРЮКИ"_s;
        row[6] = u"СИНИЙ"_s;
        row[7] = u"МУЖСКОЙ"_s;
        // Written in small letters on purpose: the size system has to be matched without regard to
        // case and come back as "РОССИЯ".
        row[8] = u"россия"_s;
        row[9] = u"52"_s;
        row[10] = u"Шерсть 100%"_s;
        // Taken from the profile, so the test follows it when the codes change. The fourth code is
        // used because an editor resting at its first entry would then be noticed.
        row[11] = form->profile().heading(u"6203"_s)->codes.at(3).left(10);
        row[12] = u"ТР ТС 007/2011"_s;
        row[14] = kGtin1;
        // A card row cannot carry a set, whose members live in another table. This type comes back
        // as a technical card, and so does the empty type of the linen row in
        // aLinenRowSetsItsSubtype.
        row[15] = u"Набор"_s;
        row[16] = u"BR"_s;
        row[17] = form->profile().list(u"categoriesClothing"_s).at(2);
        row[20] = u"ДС-2"_s;
        // Has the form of a date, but February has no 31st, so it must be read as no date.
        row[21] = u"31.02.2023"_s;
        row[24] = u"Фабрика"_s;
        row[29] = u"77"_s;
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, row);
        form->ModeNK = u"TK"_s;
        form->ckbMy->setChecked(true); // the table's own names are kept
        // Selecting the row in code is not enough; sgNKClick, called next, is what loads it into
        // the editors.
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(form->cbTnved_G->currentText().left(4), u"6203"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), row[11]);
        QCOMPARE(form->cbKategoriya->currentText(), row[17]);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        QCOMPARE(form->mmNK->toPlainText(), row[1]);
        QCOMPARE(form->cbArtikul->currentIndex(), 0);
        QCOMPARE(form->edArtikul->text(), u"M-7"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"БРЮКИ"_s);
        QVERIFY(form->cbPol->currentText().startsWith(u"МУЖСКОЙ"_s));
        QCOMPARE(form->acCbSizeType->currentText(), u"РОССИЯ"_s);
        QCOMPARE(form->ACcbSize->currentText(), u"52"_s);
        QCOMPARE(form->mmSostav->toPlainText(), u"Шерсть 100%"_s);
        QCOMPARE(form->cbStandart->currentIndex(), 0);
        QCOMPARE(form->acGtinBox->currentText(), kGtin1);
        // Brazil by its alpha-2 code, not an entry whose alpha-3 code holds "BR".
        QVERIFY2(form->ACcbCountry->currentText().contains(u"(BR|BRA)"_s),
                 qPrintable(form->ACcbCountry->currentText()));
        QCOMPARE(form->edDS->text(), u"ДС-2"_s);
        // A cell that is no date leaves the date empty, never today.
        QVERIFY(!NkCardKit::DateOf(form->tDS).isValid());
        QCOMPARE(form->edProduser->text(), u"Фабрика"_s);
        QCOMPARE(form->edGoodId->text(), u"77"_s);
        // The filled optional cells tick the box and open the extra page, which would otherwise
        // hide values that the row carries.
        QVERIFY(form->cbNotMandat->isChecked());
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsDop)));
    }

    void aLinenRowSetsItsSubtype()
    {
        const NkProfile::Heading* linen = form->profile().heading(u"6302"_s);
        // The row has no column for the subtype, so the form has to find it from the code. A code
        // of the second subtype must therefore give index 1.
        const QString code = linen->subtypes.at(1).codes.first().left(10);
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {u"6302"_s, u"Скатерть"_s, u"Бренд"_s, u"Артикул"_s, u"S-1"_s, u"СКАТЕРТЬ"_s,
                                u"БЕЛЫЙ"_s, u"ВЗРОСЛЫЙ"_s, u"ЛЕН"_s, u"Лен 100%"_s, u"150x200"_s, code});
        form->ModeNK = u"TK"_s;
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(form->cbTip6302->currentIndex(), 1);
        QCOMPARE(form->edTNVED->currentText().left(10), code);
        QCOMPARE(form->ACcbTextil->currentText(), u"ЛЕН"_s);
        QCOMPARE(form->mmSostav->toPlainText(), u"Лен 100%"_s);
        QCOMPARE(form->ACcbSize->currentText(), u"150x200"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        // The row ends at column 11, so there is no optional value and the box stays unticked.
        QVERIFY(!form->cbNotMandat->isChecked());
    }

    void catalogueRowsSetThePopUp()
    {
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(3);
        // Column 5 holds the status, which decides what the pop-up menu offers: a draft brings N2,
        // a card awaiting signature brings N4, and the other action is hidden in both cases.
        form->sgNK->setRows(1, {u"1"_s, kGtin1, u"a"_s, u""_s, u""_s, u"Черновик"_s});
        form->sgNK->setRows(2, {u"2"_s, kGtin2, u"b"_s, u""_s, u""_s, u"Ожидает подписания"_s});
        form->ModeNK = u"AL"_s;
        form->sgNK->setRow(1);
        form->sgNKClick();
        QVERIFY(form->N2->isVisible());
        QVERIFY(!form->N4->isVisible());
        form->sgNK->setRow(2);
        form->sgNKClick();
        QVERIFY(!form->N2->isVisible());
        QVERIFY(form->N4->isVisible());
    }

    // ---- sorting, deleting, colours

    void aTitleClickSortsAndRenumbersTheList()
    {
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(4);
        // The fixed title row is what the sort must leave in place; the check of column 2 below
        // therefore includes its empty title cell.
        form->sgNK->setFixedRows(1);
        form->sgNK->setRows(1, {u"1"_s, u"3"_s, u"в"_s});
        form->sgNK->setRows(2, {u"2"_s, u"1"_s, u"а"_s});
        form->sgNK->setRows(3, {u"3"_s, u"2"_s, u"б"_s});
        form->ModeNK = u"AL"_s;
        // Takes the column and the row of the click; row 0 is the title row, so this sorts by
        // name.
        form->sgNKMouseUp(2, 0);
        QCOMPARE(form->sgNK->Cols(2), (QStringList{QString(), u"а"_s, u"б"_s, u"в"_s}));
        // The numbers do not travel with their rows. Sorting alone would give 2, 3, 1 here, so the
        // column is written anew afterwards.
        QCOMPARE(form->sgNK->Cols(0).mid(1), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        // A click on a data cell does not sort.
        form->sgNKMouseUp(1, 2);
        QCOMPARE(form->sgNK->Cols(2).mid(1), (QStringList{u"а"_s, u"б"_s, u"в"_s}));
    }

    void deletingRows()
    {
        enter(Card{});
        form->sbSaveGtinClick();
        enter(withGtin(kGtin2));
        form->sbSaveGtinClick();
        // Row 1 is the first card below the title. After the deletion the second card moves up
        // into its place, and the total counts cards, not grid rows.
        form->sgNK->setRow(1);
        form->nDelKartClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(14, 1), kGtin2);
        QCOMPARE(form->lbItog->text(), u"1"_s);
        // The only card row: the whole table is cleared.
        form->sgNK->setRow(1);
        form->nDelKartClick();
        // Deleting the last card goes further than removing its row: the grid shrinks to one empty
        // cell and the total is blanked, so no titles are left over an empty table.
        QCOMPARE(form->sgNK->RowCount(), 1);
        QCOMPARE(form->sgNK->ColCount(), 1);
        QCOMPARE(form->sgNK->Cells(0, 0), QString());
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->lbItog->text(), QString());
        // Clearing asks in mode TK while cards are there.
        enter(Card{});
        form->sbSaveGtinClick();
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->cbClearNKClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbClearNKClick();
        QCOMPARE(form->sgNK->RowCount(), 1);
    }

    // Samples painted pixels, because the row colours exist on the screen and not in the cells.
    // The five statuses stand in rows 1 to 5 in the order of the colours compared below.
    void statusColoursOnScreen()
    {
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(6);
        const QStringList statuses = {u"Требует изменений"_s, u"В архиве"_s, u"Ожидает подписания"_s,
                                      u"Черновик"_s, u"На модерации"_s};
        for (int r = 1; r <= 5; ++r)
            form->sgNK->setRows(r, {QString::number(r), u"0460000000001"_s + QString::number(r),
                                    u"Карточка"_s, QString(), QString(), statuses.at(r - 1)});
        form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        form->ModeNK = u"AL"_s;
        form->sgNK->setShowGrid(true);
        form->AutoSizeSgNK(0);
        form->sgNK->setRow(1);
        // Selection and current cell are removed, since their highlight would be painted over the
        // colour being sampled.
        form->sgNK->clearSelection();
        form->sgNK->setCurrentIndex({});
        form->resize(1240, 900);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QImage image = form->sgNK->viewport()->grab().toImage();
        // Grid rows count the title and the model's rows do not, so the fixed rows are taken off
        // for the index. The sample lies three pixels inside the right edge at half height, away
        // from the grid line and from a short text at the left.
        const auto colourOf = [&](int row) {
            const QModelIndex at = form->sgNK->model()->index(row - form->sgNK->FixedRows(), 2);
            const QRect cell = form->sgNK->visualRect(at);
            return image.pixelColor(cell.right() - 3, cell.center().y());
        };
        QCOMPARE(colourOf(1), QColor(255, 0, 0));
        // An archived card takes the button colour of the current palette, so it is compared with
        // the palette and not with fixed numbers.
        QCOMPARE(colourOf(2), form->palette().color(QPalette::Button));
        QCOMPARE(colourOf(3), QColor(204, 255, 204));
        QCOMPARE(colourOf(4), QColor(255, 255, 170));
        QCOMPARE(colourOf(5), QColor(255, 221, 221));
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            form->grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"NC_lp_frm_colours.png"_s));
        form->hide();
    }

    // Sets a value in many editors at once, then clears them, so an editor that ClearKartNK
    // forgets would show its old value.
    void aNewCardStartsFromEmptyEditors()
    {
        enter(Card{});
        // Entry 2 of the card types is the set, which opens the member panel; the panel has to be
        // closed and its member row emptied as well.
        form->cbTovarGtin->setCurrentIndex(2);
        form->cbTovarGtinSelect();
        form->sgNabor->setRows(1, {kGtin1, u"1"_s, u"Член"_s});
        form->edGoodId->setText(u"77"_s);
        form->cbNoSert->setChecked(true);
        form->cbAge->setCurrentIndex(3);
        form->tDS->setDate(QDate(2024, 1, 2));
        form->ClearKartNK();
        // Type and heading go back to no choice at all, while the age returns to its first entry
        // and the declaration date to a fixed day rather than today.
        QCOMPARE(form->cbTovarGtin->currentIndex(), -1);
        QCOMPARE(form->cbTnved_G->currentIndex(), -1);
        QCOMPARE(form->edTNVED->count(), 0);
        QCOMPARE(form->mmNK->toPlainText(), QString());
        QCOMPARE(form->edArtikul->text(), QString());
        QCOMPARE(form->edGoodId->text(), QString());
        QVERIFY(!form->ckbMy->isChecked());
        QVERIFY(!form->cbNoSert->isChecked());
        QCOMPARE(form->cbAge->currentIndex(), 0);
        QCOMPARE(form->tDS->date(), QDate(2020, 1, 1));
        QCOMPARE(form->sgNabor->Cells(0, 1), QString());
        QVERIFY(form->pSostavNabor->isHidden());
    }

    // ---- free GTINs

    void freeGtinsFillUnitAndKitRowsInOrder()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        // One of the free GTINs is in the table already.
        catalogue.setFree({kGtin1, kGtin2, kGtin3});
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Row by row: 1 is a unit and gets kGtin2, since kGtin1 already stands in row 4; 2 is
        // technical and is passed over; 3 is a kit and gets kGtin3; 4 keeps its own; 5 finds
        // nothing left and stays empty.
        const QStringList types = {u"Единица товара"_s, u"Техническая карточка"_s, u"Комплект"_s,
                                   u"Единица товара"_s, u"Единица товара"_s};
        const QStringList gtins = {QString(), QString(), QString(), kGtin1, QString()};
        form->sgNK->setColCount(31);
        form->sgNK->setRowCount(6);
        for (int r = 1; r <= 5; ++r) {
            form->sgNK->setCells(14, r, gtins.at(r - 1));
            form->sgNK->setCells(15, r, types.at(r - 1));
        }
        form->ModeNK = u"TK"_s;
        form->sbMyGtinClick();
        QCOMPARE(form->sgNK->Cols(14).mid(1), (QStringList{kGtin2, QString(), kGtin3, kGtin1, QString()}));
        // Both usable GTINs went into rows and the third is in the table already, so none remains
        // to be offered in the box.
        QCOMPARE(form->acGtinBox->count(), 0);
        QCOMPARE(form->sgNK->ColWidths(14), 90);
        const testsupport::RecordedRequest r = http.last();
        QCOMPARE(r.query, u"exist=1"_s);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        // With the participant's key, the key and no bearer line.
        catalogue.setApiKey(u"key-1"_s);
        // The key replaces the bearer header and does not join it: it travels in the query, and
        // the header has to be absent.
        form->ApiKeyGS = u"key-1"_s;
        form->sbMyGtinClick();
        QCOMPARE(http.last().query, u"exist=1&apikey=key-1"_s);
        QCOMPARE(http.last().header("Authorization"), QByteArray());
    }

    // A set begins at a row with a name in column 1, and the rows with a member's GTIN in column 5
    // belong to the set above. Only a beginning row takes a GTIN in column 0. Row 3 holds kGtin1
    // already, so row 1 receives kGtin2 and the member row stays blank.
    void freeGtinsFillSetRows()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.setFree({kGtin1, kGtin2});
        home->pointHostAt(u"NationalCatalog"_s, http);
        form->ModeNK = u"NABOR"_s;
        form->sgNK->setColCount(7);
        form->sgNK->setRowCount(4);
        form->sgNK->setRows(1, {QString(), u"Набор 1"_s});
        form->sgNK->setRows(2, {QString(), QString(), QString(), QString(), QString(), kGtin3, u"1"_s});
        form->sgNK->setRows(3, {kGtin1, u"Набор 2"_s});
        form->sbMyGtinClick();
        QCOMPARE(form->sgNK->Cols(0).mid(1), (QStringList{kGtin2, QString(), kGtin1}));
    }

    // ---- the set editor

    void setMembersFromTheCardList()
    {
        // Members are taken from the current row of the fetched list, so the test first lays out
        // such a list and then moves between its rows.
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(3);
        form->sgNK->setRows(1, {u"1"_s, kGtin1, u"Наволочка"_s});
        form->sgNK->setRows(2, {u"2"_s, kGtin2, u"Простыня"_s});
        form->ModeNK = u"AL"_s;
        form->sgNK->setRow(1);
        form->nAddNaborClick(); // a unit card: nothing
        QCOMPARE(form->sgNabor->Cells(0, 1), QString());
        form->cbTovarGtin->setCurrentIndex(2);
        form->cbTovarGtinSelect();
        QCOMPARE(form->sgNabor->Rows(0), (QStringList{u"ГТИН"_s, u"Кол-во"_s, u"Название"_s}));
        for (int i = 0; i < 3; ++i)
            form->nAddNaborClick();
        // Adding the same card three times raises its quantity to 3 in a single row. The count of
        // 2 also shows that the first member fills the empty row that was there, instead of going
        // below it.
        QCOMPARE(form->sgNabor->RowCount(), 2);
        QCOMPARE(form->sgNabor->Rows(1), (QStringList{kGtin1, u"3"_s, u"Наволочка"_s}));
        QVERIFY(!form->sbSaveTabNabor->isHidden());
        QCOMPARE(form->PageControl1->width(), 468);
        // The only member deleted: the title row and one empty row.
        form->sgNabor->setRow(1);
        // The member grid keeps one empty row under its title when the last member goes. The save
        // and clear buttons disappear with it, but the panel stays, because the card is still a
        // set.
        form->sbDelTovarNaborClick();
        QCOMPARE(form->sgNabor->RowCount(), 2);
        QCOMPARE(form->sgNabor->Rows(1), (QStringList{QString(), QString(), QString()}));
        QVERIFY(form->sbSaveTabNabor->isHidden());
        QVERIFY(form->sbClearNabor->isHidden());
        QVERIFY(!form->pSostavNabor->isHidden());
        // Clearing empties several members.
        form->nAddNaborClick();
        form->sgNK->setRow(2);
        form->nAddNaborClick();
        QCOMPARE(form->sgNabor->RowCount(), 3);
        form->sbClearNaborClick();
        QCOMPARE(form->sgNabor->RowCount(), 2);
        QCOMPARE(form->sgNabor->Cells(0, 1), QString());
    }

    // Saves a set of three members and reads the workbook back through Python, checking both the
    // layout and the look of the sheet.
    void aSetTemplateReadsBack()
    {
        form->cbTovarGtin->setCurrentIndex(2);
        form->cbTovarGtinSelect();
        for (const QString& g : {kGtin1, kGtin2, kGtin3}) {
            // Appends an empty row, which is then filled as the last one. The grid began with an
            // empty member row of its own, so that one is left in front and has to be deleted
            // after the loop.
            form->sbAddTovarNaborClick();
            const int row = form->sgNabor->RowCount() - 1;
            form->sgNabor->setRows(row, {g, u"2"_s, u"Член"_s});
        }
        form->sgNabor->deleteRow(1); // the design's empty first member row
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->mmNK->setPlainText(u"Набор белья"_s);
        form->ACcbBrand->setEditText(u"Бренд"_s);
        const QString code = form->edTNVED->currentText();
        const QString file = path(u"наборы.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveTabNaborClick();
        QCOMPARE(prompt->requests().first().fileName, u"Описание наборов для НК Textorian ИНН "_s + kInn);
        const QJsonObject book = readBook(file);
        const QJsonObject sheet = book[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания наборов"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        // The title and one row per member. The set's own GTIN, name, brand and code share the row
        // of the first member, and the rows of the others leave those columns empty.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rowTexts(rows[0].toArray()), form->profile().layouts.value(u"NABOR"_s).titles);
        QCOMPARE(rowTexts(rows[1].toArray()), (QStringList{u"4600000000017"_s, u"Набор белья"_s, u"Бренд"_s,
                                                           code.left(10), QString(), kGtin1, u"2"_s}));
        QCOMPARE(rowTexts(rows[3].toArray()),
                 (QStringList{QString(), QString(), QString(), QString(), QString(), kGtin3, u"2"_s}));
        QVERIFY(sheet[u"a1"_s].toObject()[u"bold"_s].toBool());
        QCOMPARE(sheet[u"a1"_s].toObject()[u"border"_s].toArray().first().toString(), u"thin"_s);
        QCOMPARE(sheet[u"b2"_s].toObject()[u"border"_s].toArray().first().toString(), u"thin"_s);
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        QCOMPARE(book[u"company"_s].toString(), u"Textorian"_s);
        // 60 pixels in Excel's character units.
        const double width = sheet[u"cols"_s].toObject()[u"0"_s].toObject()[u"width"_s].toDouble();
        // A column of 60 pixels, with digits 7 pixels wide and 5 pixels of padding, is (60 - 5) /
        // 7 = 7.86 units, or 60 / 7 = 8.57 without padding; the range admits either way of
        // counting.
        QVERIFY2(width > 7.5 && width < 8.6, qPrintable(QString::number(width)));
    }

    // The name is asked for before the brand, and a brand of one space counts as missing. Both
    // attempts end before a file is asked for, so no file name is queued.
    void aSetTemplateNeedsNameAndBrand()
    {
        form->cbTovarGtin->setCurrentIndex(2);
        form->cbTovarGtinSelect();
        form->sbSaveTabNaborClick();
        form->mmNK->setPlainText(u"Набор"_s);
        form->ACcbBrand->setEditText(u" "_s);
        form->sbSaveTabNaborClick();
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Вы не указали название набора"_s, u"Вы не указали товарный знак набора"_s}));
    }

    // ---- workbooks

    void cardTablesOpen_data()
    {
        // rows and cols are the size of the grid after opening, with the title row counted: 3 rows
        // are two cards. The refused template leaves the grid at 1 by 1.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QString>("message");
        QTest::newRow("40 columns load 32") << u"wide"_s << u"TK"_s << 3 << 32 << QString();
        QTest::newRow("set rows") << u"sets"_s << u"NABOR"_s << 4 << 7 << QString();
        QTest::newRow("site template")
            << u"site"_s << u"TK"_s << 1 << 1
            << u"Вы открыли шаблон, предназначенный для загрузки на сайте честного знака\r\n"
               u"Работа с этим файлом не поддерживается. Сделайте шаблон из программы"_s;
        QTest::newRow("Tnved with another A3") << u"tnved"_s << u"TK"_s << 4 << 2 << QString();
    }
    // Opens one workbook of each kind and checks the mode that the form works out from its
    // content, the size of the table and the message.
    void cardTablesOpen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(QString, message);
        const QString file = path(u"book.xlsx"_s);
        writeBook(kind, file);
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, mode);
        QCOMPARE(form->sgNK->RowCount(), rows);
        QCOMPARE(form->sgNK->ColCount(), cols);
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (kind == "sets"_L1) {
            // The empty member row went; the row with a quantity alone stayed.
            QCOMPARE(form->sgNK->Cols(6).mid(1), (QStringList{u"2"_s, u"1"_s, u"1"_s}));
            // The total counts sets, so three rows of members still give 1.
            QCOMPARE(form->lbItog->text(), u"1"_s);
        }
        if (kind == "wide"_L1) {
            QCOMPARE(form->sgNK->Cells(31, 2), u"r1c31"_s);
            // Opening a table ticks the box, because the names in the file have to survive when a
            // row is loaded into the editors.
            QVERIFY(form->ckbMy->isChecked());
            QCOMPARE(form->lbItog->text(), u"2"_s);
        }
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        // The folder is remembered for each kind, the refused template included.
        QCOMPARE(ini.ReadString(u"Application"_s, u"PathNC"_s, QString()), QFileInfo(file).absolutePath());
    }

    void dateCellsOpenAsDates()
    {
        const QString file = path(u"dates.xlsx"_s);
        writeBook(u"dates"_s, file);
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->sgNK->Cells(21, 1), u"17.05.2023"_s);
        // The ten-character text in column 23 comes through as it stands; the rewriting concerns
        // the longer form with a time, as the second half of the test shows.
        QCOMPARE(form->sgNK->Cells(23, 1), u"2023-05-17"_s);
        // The reader's 19-character form is rewritten too.
        QList<QStringList> rows = {QStringList(31), QStringList(31)};
        rows[1][0] = u"6203"_s;
        rows[1][21] = u"2023-05-17T00:00:00"_s;
        // Works on the rows in place. Row 0 stands for the titles, so the date to be rewritten is
        // in row 1.
        NkWorkbooks::rewriteDates(rows);
        QCOMPARE(rows[1][21], u"17.05.2023"_s);
    }

    // A workbook the form cannot take is told with the reason as the user opens it,
    // and the table stays as it was: never an empty table in silence.
    void anUnreadableWorkbookChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a workbook") << u"broken"_s << u"не является книгой xlsx"_s;
        QTest::newRow("a sheet of no row") << u"empty"_s << u"нет ни одной строки"_s;
        QTest::newRow("rows without a card") << u"blank"_s << u"нет ни одной строки"_s;
    }
    // Puts a card into the table first, so there is something to lose, then opens a file that
    // yields no rows. The card must still be there, and one message must give the reason.
    void anUnreadableWorkbookChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        enter(Card{});
        form->sbSaveGtinClick();
        const QString file = path(kind + u".xlsx"_s);
        if (kind == "broken"_L1) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Begins like a zip archive, so a look at the first four bytes is not enough to tell
            // that it is no workbook.
            f.write("PK\x03\x04 not a workbook");
        } else {
            platform::XlsxWriter book;
            book.addSheet(u"Описания товаров"_s);
            // One lone cell gives the sheet a row, yet nothing in it makes a card, so the reason
            // must be the same as for a sheet without rows.
            if (kind == "blank"_L1)
                book.setCell(3, 5, u"только пятый столбец"_s);
            QString error;
            QVERIFY2(book.save(file, &error), qPrintable(error));
        }
        prompt->expectFile(file);
        // Presses the real button instead of calling the handler, so the connection between the
        // two is covered as well.
        form->sbOpenXLSX->click();
        QCOMPARE(prompt->texts().size(), 1);
        const QString told = prompt->texts().first();
        QVERIFY2(told.startsWith(u"Не удалось прочитать xlsx-файл\r\n"_s) && told.contains(reason),
                 qPrintable(told));
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(14, 1), kGtin1);
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        // The folder is remembered although the file was refused.
        QCOMPARE(ini.ReadString(u"Application"_s, u"PathNC"_s, QString()), QFileInfo(file).absolutePath());
    }

    // The same button writes two different sheets. Mode TK gives the complete card table, mode AL
    // a list of three columns for ordering codes.
    void savedTablesReadBack()
    {
        enter(Card{});
        form->sbSaveGtinClick();
        const QString cards = path(u"cards.xlsx"_s);
        prompt->expectFile(cards);
        form->sbSaveXlsxClick();
        QCOMPARE(prompt->requests().last().fileName, u"Описание товаров для НК Textorian ИНН "_s + kInn);
        QJsonObject sheet = readBook(cards)[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания товаров"_s);
        QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rowTexts(rows[1].toArray()).at(14), kGtin1);
        // The grid is wider than this, as a card is carried in the columns past the table's own
        // 31; those must not reach the file.
        QCOMPARE(rowTexts(rows[0].toArray()).size(), 31);
        QVERIFY(sheet[u"a1"_s].toObject()[u"bold"_s].toBool());
        // No border on the title cell, unlike the sets' sheet, which has thin lines.
        QCOMPARE(sheet[u"a1"_s].toObject()[u"border"_s].toArray().first().toString(), QString());

        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(3);
        form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        form->sgNK->setRows(1, {u"1"_s, kGtin1, u"Платье"_s});
        form->sgNK->setRows(2, {u"2"_s, QString(), u"Юбка"_s});
        form->ModeNK = u"AL"_s;
        const QString list = path(u"list.xlsx"_s);
        prompt->expectFile(list);
        form->sbSaveXlsxClick();
        sheet = readBook(list)[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Gtin для заказов"_s);
        rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rowTexts(rows[0].toArray()),
                 (QStringList{u"Кол-во"_s, form->sgNK->Cells(1, 0), form->sgNK->Cells(2, 0)}));
        // The quantity is left empty, and the GTIN gets a zero in front to make fourteen digits.
        // The row without a GTIN below shows that the zero is written even then, giving "0".
        QCOMPARE(rowTexts(rows[1].toArray()), (QStringList{QString(), u"0"_s + kGtin1, u"Платье"_s}));
        QCOMPARE(rowTexts(rows[2].toArray()), (QStringList{QString(), u"0"_s, u"Юбка"_s}));
    }

    // The GTIN list for code orders the form just saved, opened again: refused with a
    // message, no row of it in the table or the editors, the window on the screen.
    void aSavedOrderListIsRefused()
    {
        showActive();
        // A tall window that still fits a screen 1024 pixels high, and the long name in the row
        // below puts pressure on its layout when the refusal rebuilds the table.
        form->setGeometry(QRect(0, 0, 1280, 1000));
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        form->sgNK->setRows(1, {u"1"_s, kGtin1, u"Платье женское летнее с длинным рукавом, цвет синий"_s});
        form->ModeNK = u"AL"_s;
        const QString list = path(u"list.xlsx"_s);
        prompt->expectFile(list);
        form->sbSaveXlsxClick();
        const QString name = form->mmNK->toPlainText();

        prompt->expectFile(list);
        form->sbOpenXLSXClick();
        QCOMPARE(prompt->lastText(),
                 u"Вы открыли список GTIN для заказа кодов, сохраненный из списка карточек\r\n"
                 u"Его открывают в окне заказа кодов. Здесь открываются описания товаров и "
                 u"наборов"_s);
        // This refusal clears the table, in contrast to an unreadable workbook, which leaves it as
        // it was.
        QCOMPARE(form->sgNK->RowCount(), 1);
        QCOMPARE(form->mmNK->toPlainText(), name);
        QVERIFY(form->acGtinBox->currentText() != u"0"_s + kGtin1);
        // Lets pending layout and resize events take effect, so the frame is measured after the
        // window has settled.
        QApplication::processEvents();
        QVERIFY2(form->frameGeometry().bottom() < 1024,
                 qPrintable(QString::number(form->frameGeometry().bottom())));
    }

    void aFailedWriteLeavesNoFile()
    {
        enter(Card{});
        form->sbSaveGtinClick();
        const QString file = path(u"cards.xlsx"_s);
        // Has to come after the card is added and before the save, so that it is the workbook's
        // write that breaks off.
        platform::testing::failWritesAfter(100);
        prompt->expectFile(file);
        form->sbSaveXlsxClick();
        QVERIFY(prompt->lastText().startsWith(u"Ошибка: "_s));
        QVERIFY(!QFile::exists(file));
        // The pattern has a second star so that a temporary file with something after .xlsx in its
        // name is found too, not just the target.
        QCOMPARE(QDir(home->path()).entryList({u"*.xlsx*"_s}, QDir::Files), QStringList());
    }

    // A save the system refuses says why in Russian, with the path: no folder, the
    // name taken by a folder, the sets' table alike.
    void aRefusedSaveSaysWhyInRussian()
    {
        // Both refusals come from the file system, not from the table, so one valid card serves
        // for the two saves.
        enter(Card{});
        form->sbSaveGtinClick();
        const QString missing = path(u"нет такой папки/cards.xlsx"_s);
        prompt->expectFile(missing);
        form->sbSaveXlsxClick();
        QCOMPARE(prompt->lastText(), u"Ошибка: Не удалось сохранить файл \""_s + missing + u"\": папки \""_s +
                                         path(u"нет такой папки"_s) + u"\" нет"_s);
        // A folder with the very name of the workbook blocks the save; its message has to differ
        // from that of the missing folder.
        QVERIFY(QDir(home->path()).mkdir(u"занято.xlsx"_s));
        prompt->expectFile(path(u"занято.xlsx"_s));
        form->sbSaveXlsxClick();
        QCOMPARE(prompt->lastText(), u"Ошибка: Не удалось сохранить файл \""_s + path(u"занято.xlsx"_s) +
                                         u"\": под этим именем уже есть папка"_s);
    }

    // ---- the picker

    void pickerTreeMatchesTheGroups()
    {
        Tlp_OpisanieFRM picker;
        // This total, the 279 pickable codes below and the line count in theSavedTreeIsTheResource
        // describe the same tree resource, so a change to the resource means changing them
        // together.
        QCOMPARE(picker.nodes().size(), 430);
        int codes = 0;
        for (const NkTnVedTree::Node& n : picker.nodes())
            codes += NkTnVedTree::pickable(n.text) ? 1 : 0;
        QCOMPARE(codes, 279);
        // Every code of the card form's headings stands in the tree, and the heading
        // nodes carry the group box's texts.
        const QStringList texts = picker.nodeTexts();
        for (const NkProfile::Heading& h : form->profile().headings) {
            // 4304 is exempt because the tree has no node with its heading text: its code stands
            // directly under chapter 43.
            QVERIFY2(h.code == "4304"_L1 || texts.contains(h.text), qPrintable(h.text));
            // A heading can have codes of its own and further ones in its subtypes; both lists are
            // joined so that neither escapes the search.
            QStringList all = h.codes;
            for (const NkProfile::Subtype& s : h.subtypes)
                all += s.codes;
            for (const QString& code : all)
                QVERIFY2(texts.contains(code), qPrintable(code));
        }
        QVERIFY(picker.RichEdit1->toPlainText().contains(u"ДЛЯ СПРАВКИ!!!"_s));
        QVERIFY(picker.RichEdit1->toPlainText().contains(
            u"43: Натуральный и искусственный мех; изделия из него"_s));
    }

    void pickingACode_data()
    {
        // parent is the text of the node above the code, which the hint must begin with. Left
        // empty, it marks a node that cannot be picked, such as a heading.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("formOpen");
        QTest::addColumn<QString>("parent");
        QTest::newRow("6101, card form open")
            << u"6101201000"_s << true << u"61012: Из хлопчатобумажной пряжи"_s;
        QTest::newRow("6101, card form closed")
            << u"6101201000"_s << false << u"61012: Из хлопчатобумажной пряжи"_s;
        QTest::newRow("4304 under its chapter")
            << u"4304000000"_s << true << u"43: Натуральный и искусственный мех; изделия из него"_s;
        QTest::newRow("heading 6302") << u"6302"_s << true << QString();
    }
    // Double-clicks a node and follows the code to its two receivers. The callback gets code and
    // hint whether the card form is open or not; the form itself changes only while it is shown.
    void pickingACode()
    {
        QFETCH(QString, code);
        QFETCH(bool, formOpen);
        QFETCH(QString, parent);
        Tlp_OpisanieFRM picker;
        QString mainCode;
        QString mainHint;
        picker.mainPick = [&](const QString& c, const QString& h) {
            mainCode = c;
            mainHint = h;
        };
        // Starts from a heading that none of the picked codes belongs to, so a change of heading
        // can be told from no change.
        chooseGroup(u"6203"_s);
        if (formOpen)
            form->show();
        const QString before = form->edTNVED->currentText();
        // The colon after the code keeps "6302" from matching a longer code that begins with the
        // same digits.
        int index = -1;
        for (int i = 0; i < picker.nodes().size(); ++i)
            if (picker.nodes().at(i).text.startsWith(code + u':'))
                index = i;
        QVERIFY(index >= 0);
        const QString text = picker.nodes().at(index).text;
        picker.show();
        picker.selectNode(index);
        picker.TreeView1DblClick();
        // A node that cannot be picked leaves the picker open, calls nobody and changes nothing.
        // The form may still be shown on this early return; cleanup() destroys it.
        if (parent.isEmpty()) {
            QVERIFY(picker.isVisible());
            QCOMPARE(mainCode, QString());
            QCOMPARE(form->edTNVED->currentText(), before);
            return;
        }
        QVERIFY(!picker.isVisible());
        QCOMPARE(mainCode, code);
        QCOMPARE(mainHint, parent + u"  "_s + text);
        if (formOpen) {
            QVERIFY(form->cbTnved_G->currentText().startsWith(code.left(4)));
            QCOMPARE(form->edTNVED->currentText(), text);
            QCOMPARE(form->edTNVED->toolTip(), text);
        } else {
            QVERIFY(form->cbTnved_G->currentText().startsWith(u"6203"_s));
        }
        form->hide();
    }

    // The saved tree must equal the resource byte for byte, in Windows-1251 with CRLF line ends,
    // so the text must not be converted on the way.
    void theSavedTreeIsTheResource()
    {
        Tlp_OpisanieFRM picker;
        const QString file = path(u"tree.txt"_s);
        prompt->expectFile(file);
        picker.SpeedButton2Click();
        QCOMPARE(prompt->requests().first().fileName, u"ТН ВЭД Textorian"_s);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QFile resource(u":/catalogue/lp/tnved_tree.txt"_s);
        QVERIFY(resource.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QCOMPARE(bytes, resource.readAll());
        // One line per node, with its depth given by leading tabs: 6101201000 has three, below 61,
        // 6101 and 61012.
        QCOMPARE(bytes.count("\r\n"), 430);
        QVERIFY(bytes.contains("\t\t\t6101201000:"));
        QVERIFY(bytes.contains(platform::toCp1251(u"43: Натуральный и искусственный мех"_s)));
        // A failed write shows its message and leaves no file.
        const QString other = path(u"other.txt"_s);
        platform::testing::failWritesAfter(10);
        prompt->expectFile(other);
        picker.SpeedButton2Click();
        QCOMPARE(prompt->lastText(), u"Ошибка создания файла"_s);
        QVERIFY(!QFile::exists(other));
    }

    void treeTextsAreBounded_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("nodes");
        // Three lines with no, one and two tabs give three nodes. -1 in the other rows means that
        // the text has to be refused.
        QTest::newRow("two levels") << QByteArray("61: a\r\n\t6101: b\r\n\t\t6101201000: c\r\n") << 3;
        // Goes from no tab straight to two, so the second line has no node at depth one to hang
        // from.
        QTest::newRow("a node without parent") << QByteArray("61: a\r\n\t\t6101: b\r\n") << -1;
        QTest::newRow("too deep") << (QByteArray("a\n") + QByteArray(13, '\t') + "b\n") << -1;
        // One byte over the limit, the smallest text that its size alone must get refused.
        QTest::newRow("too large") << QByteArray(NkTnVedTree::kMaxBytes + 1, 'a') << -1;
    }
    void treeTextsAreBounded()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, nodes);
        QList<NkTnVedTree::Node> read;
        QCOMPARE(NkTnVedTree::read(text, read), nodes >= 0);
        // A refused text must leave no nodes behind, even when its first line was good, so -1 is
        // compared as 0.
        QCOMPARE(int(read.size()), std::max(nodes, 0));
    }

    // ---- on screen

    void screenshots()
    {
        // Compares nothing: it saves pictures for a person to look at, and is skipped unless the
        // variable names a folder.
        if (!qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            QSKIP("screenshots only when TEXTORIAN_SCREENSHOTS names a folder");
        const QDir dir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"));
        form->FormActivate();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        for (int t = 0; t < 4; ++t) {
            form->cbTovarGtin->setCurrentIndex(t);
            form->cbTovarGtinSelect();
            // Gives the set two members. The first goes into the empty row the grid starts with,
            // and the second needs a row added before it can be written.
            if (t == 2) {
                form->sgNabor->setRows(1, {kGtin1, u"2"_s, u"Наволочка белая"_s});
                form->sbAddTovarNaborClick();
                form->sgNabor->setRows(2, {kGtin2, u"1"_s, u"Простыня белая"_s});
            }
            form->grab().save(dir.filePath(u"NC_lp_frm_type%1.png"_s.arg(t)));
        }
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        // The heading is chosen before the card is entered and saved, so the picture shows the
        // table in its linen layout.
        chooseGroup(u"6302"_s);
        enter(Card{});
        form->sbSaveGtinClick();
        form->grab().save(dir.filePath(u"NC_lp_frm_linen_row.png"_s));
        form->hide();
        Tlp_OpisanieFRM picker;
        picker.resize(1000, 800);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.TreeView1->expandAll();
        picker.selectNode(7);
        picker.grab().save(dir.filePath(u"lp_OpisanieFRM.png"_s));
    }
};

// Supplies the program's entry point. The class with Q_OBJECT is defined in a .cpp, so its moc
// output has to be included after the definition, at the very end.
TEXTORIAN_TEST_MAIN(TestCardEditor)
#include "tst_cardeditor.moc"
