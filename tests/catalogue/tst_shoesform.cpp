/*
 * Fills the editors of the footwear card form, runs its handlers and compares table cells, prompt
 * texts, colours and focus with literal values. Qt Test calls init and cleanup around each test
 * row, so a test begins with a new session, a new code picker and a new form. Tests that need a
 * complete card call enterValid and then change what they examine. Where a handler asks a
 * question, the answer has to be queued on the prompt before the handler runs. The table tests add
 * a row first, then update it or load it back into the editors.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "catalogue/shoes/ShoesMatter.h"
#include "catalogue/shoes/shoes_OpisanieFRM.h"
#include "platform/StringGrid.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Returned by the callback that init hands to wireCardHost; the tests below compare nothing with
// it.
const QString kInn = u"7707083893"_s;
// Thirteen digits, which the card check accepts. The refused case appends one more digit to this
// value.
const QString kGtin1 = u"4601234567890"_s;
// Must differ from kGtin1: the form refuses a GTIN already in the table, and the load test uses it
// as the cell value that must not reach the editor.
const QString kGtin2 = u"4601234567906"_s;
// Background of the code box while its code stands refused or merely confirmed; compared with the
// palette's Base colour.
const QColor kPink(0xFF, 0xDD, 0xDD);

// The fields of the card check, in the order the check asks for them.
const QStringList kCheckOrder = {u"name"_s,   u"brand"_s, u"gtin"_s,  u"article"_s, u"code"_s, u"kind"_s,
                                 u"colour"_s, u"size"_s,  u"upper"_s, u"lining"_s,  u"sole"_s};

} // namespace

// The footwear card form driven through its handlers: the card check in its order,
// a card added to the working table, a row updated and loaded back, the group
// change and the materials dictionary, against a temp home and the scripted prompt.
class TestShoesForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_shoes_frm> owner;
    // The form's tnvedNodes callback reads through this pointer, so the picker has to live as long
    // as the form can call it.
    std::unique_ptr<Tshoes_OpisanieFRM> picker;
    // Not owning: points at the object held by owner, the same one the global NC_shoes_frm points
    // at during a test.
    TNC_shoes_frm* form = nullptr;

    // Selects the group whose text begins with the code, as in "6402: Прочая обувь…". A code that
    // matches nothing leaves the selection alone, and choosing the current group again emits no
    // change signal, so nothing is reset.
    void chooseGroup(const QString& code)
    {
        for (int i = 0; i < form->cbTnved_G->count(); ++i)
            if (form->cbTnved_G->itemText(i).startsWith(code))
                form->cbTnved_G->setCurrentIndex(i);
    }
    // A card that passes the check: group 6404, its first code.
    void enterValid()
    {
        // Has to come first: a group change resets kind, colour, size and code, and would
        // overwrite what is typed below. Colour and code are not typed here; they stay at the
        // group's own ЧЕРНЫЙ and 6404110000.
        chooseGroup(u"6404"_s);
        form->acGtinBox->setEditText(kGtin1);
        form->ACcbBrand->setEditText(u"Ботекс"_s);
        form->edArtikul->setText(u"A-17"_s);
        form->ACcbVid->setEditText(u"КРОССОВКИ"_s);
        form->ACcbSize->setEditText(u"41,5"_s);
        form->edVerch->setEditText(u"Текстиль"_s);
        form->edPodkladka->setEditText(u"Натуральная кожа"_s);
        form->edPodosva->setEditText(u"ЭВА"_s);
        // Written exactly as the list entry, because the table takes CN from such a text, while a
        // country typed freely is left out of the card.
        form->ACcbCountry->setEditText(u"156: КИТАЙ (CN|CHN)"_s);
        // findText gives -1 for a text not in the list, which would leave the box without a
        // selection and the category cell empty.
        form->cbKategoriya->setCurrentIndex(form->cbKategoriya->findText(u"Обувь спортивная"_s));
    }
    // QApplication::focusWidget is null while no window of the application is active, so the focus
    // checks need the form shown and activated first.
    void showActive()
    {
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    // Reads the columns from 0 up to, but not including, the first carried one. With that at 28,
    // the result has 28 cells and its index is the column number.
    QStringList rowCells(int row) const
    {
        QStringList out;
        // The table as the user sees it: what the row carries out of sight left aside.
        for (int c = 0; c < NkCardKit::CarriedColumn(*form->sgNK); ++c)
            out << form->sgNK->Cells(c, row);
        return out;
    }
    void clickRow(int row)
    {
        // The row is selected before the handler is called, since setting it stands in for the
        // mouse press and the handler loads the selected row.
        form->sgNK->setRow(row);
        form->sgNKClick();
    }

private slots:
    void init()
    {
        startSession();
        picker = std::make_unique<Tshoes_OpisanieFRM>();
        owner = std::make_unique<TNC_shoes_frm>();
        form = owner.get();
        NC_shoes_frm = form;
        wireCardHost(*form, [] { return kInn; });
        // Looks picker up at the time of the call, not now, so replacing or resetting picker
        // changes what the form gets.
        form->host.tnvedNodes = [this] { return picker->nodeTexts(); };
        form->FormShow();
    }
    void cleanup()
    {
        // The form goes before the picker because its callback dereferences the picker. The plain
        // pointers are cleared afterwards so that nothing keeps the address of a destroyed form,
        // and the session ends last.
        owner.reset();
        picker.reset();
        form = nullptr;
        NC_shoes_frm = nullptr;
        endSession();
    }

    // ---- the check of one card

    void checkRefusesInOrder_data()
    {
        // Name of the earliest spoiled field; it must be an entry of kCheckOrder, since its
        // position there decides what else is spoiled.
        QTest::addColumn<QString>("first");
        // Text typed into the code box. With "kind" in the first column, a text here selects the
        // unknown-code case and an empty one leaves the valid code alone.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // Object name of the widget expected to hold the focus; an empty string skips the focus
        // check.
        QTest::addColumn<QString>("focus"); // "popup:" a list dropped down
        // Messages are compared as whole strings, so the 29 blanks that indent the second line
        // count as much as the words.
        const QString gtinQuestion = u"Для создания (редактирования) товара необходимо указать ГТИН.\r\n"_s +
                                     QString(29, u' ') + u"Сгенерировать новый ГТИН?"_s;
        QTest::newRow("name") << u"name"_s << QString() << u"Необходимо указать название товара"_s
                              << u"mmNK"_s;
        QTest::newRow("brand") << u"brand"_s << QString() << u"Необходимо указать товарный знак"_s
                               << u"ACcbBrand"_s;
        QTest::newRow("a GTIN of 14 digits is missing")
            << u"gtin"_s << QString() << gtinQuestion << u"acGtinBox"_s;
        QTest::newRow("article") << u"article"_s << QString() << u"Необходимо заполнить артикул"_s
                                 << u"edArtikul"_s;
        QTest::newRow("no code") << u"code"_s << QString() << u"Необходимо выбрать ТН ВЭД 10"_s
                                 << u"edTNVED"_s;
        QTest::newRow("code of nine digits")
            << u"code"_s << u"640391910"_s << u"Код ТН ВЭД должен быть десятизначным"_s << u"edTNVED"_s;
        // Spoils kind and the fields after it as well, yet expects the question about the code
        // alone: this proves that an unknown code is asked about before the kind is looked at.
        QTest::newRow("code not in the tree")
            << u"kind"_s << u"6403999999"_s
            << u"ВНИМАНИЕ!!!\r\nКод ТН ВЭД, который Вы указали, не найден в справочнике.\r\n"
               u"  Вы уверены, что хотите оставить такой код 6403999999 ?"_s
            << QString();
        QTest::newRow("kind") << u"kind"_s << QString() << u"Необходимо выбрать вид изделия"_s
                              << u"popup:ACcbVid"_s;
        QTest::newRow("colour") << u"colour"_s << QString() << u"Необходимо выбрать цвет изделия"_s
                                << u"popup:ACcbColor"_s;
        QTest::newRow("size") << u"size"_s << QString() << u"Необходимо указать размер"_s << u"ACcbSize"_s;
        QTest::newRow("upper") << u"upper"_s << QString() << u"Необходимо указать материал верха"_s
                               << u"edVerch"_s;
        QTest::newRow("lining") << u"lining"_s << QString() << u"Необходимо указать материал подкладки"_s
                                << u"edPodkladka"_s;
        QTest::newRow("sole") << u"sole"_s << QString() << u"Необходимо указать материал подошвы"_s
                              << u"edPodosva"_s;
    }
    // The field named first and every field the check asks after it are spoiled: the
    // message shows which one the check asks first.
    void checkRefusesInOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        showActive();
        enterValid();
        // Marks the name as the user's own. Without it the form composes the name from the other
        // editors, and spoiling those would overwrite the blanked name.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Кроссовки"_s);
        // For "upper", at index 8, this gives upper, lining and sole; the eight fields before it
        // stay valid, so the check has to get past them to reach the expected message.
        const QStringList spoiled = kCheckOrder.mid(kCheckOrder.indexOf(first));
        // True for the one data row that starts at the kind but carries a code, 6403999999.
        const bool codeAsked = !code.isEmpty() && first == u"kind"_s;
        // Blanks and line breaks instead of an empty text: the check has to treat them as no name.
        // Brand, article and colour are spoiled with blanks for the same reason.
        if (spoiled.contains(u"name"_s))
            form->mmNK->setPlainText(u" \r\n "_s);
        if (spoiled.contains(u"brand"_s))
            form->ACcbBrand->setEditText(u"  "_s);
        // Makes fourteen digits, 46012345678901, which the check answers with the same question as
        // for a GTIN not given.
        if (spoiled.contains(u"gtin"_s))
            form->acGtinBox->setEditText(kGtin1 + u"1"_s);
        if (spoiled.contains(u"article"_s))
            form->edArtikul->setText(u" "_s);
        // Types nothing for the rows from "name" to "no code", nine digits for the length case,
        // and the unknown code when the question about it is expected.
        if (spoiled.contains(u"code"_s) || codeAsked)
            form->edTNVED->setEditText(code);
        if (spoiled.contains(u"kind"_s))
            form->ACcbVid->setEditText(QString());
        if (spoiled.contains(u"colour"_s))
            form->ACcbColor->setEditText(u" "_s);
        if (spoiled.contains(u"size"_s))
            form->ACcbSize->setEditText(QString());
        if (spoiled.contains(u"upper"_s))
            form->edVerch->setEditText(QString());
        if (spoiled.contains(u"lining"_s))
            form->edPodkladka->setEditText(QString());
        if (spoiled.contains(u"sole"_s))
            form->edPodosva->setEditText(QString());
        // These two refusals are questions, so an answer must be waiting before the check runs;
        // Cancel makes the check fail. The other refusals are plain messages and get no answer
        // queued.
        if (first == u"gtin"_s || codeAsked)
            prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        // One text and no more: the check stops at the first bad field although the later ones are
        // spoiled too.
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(form->PageControl1->currentIndex(), 0);
        const bool codeRefused = first == u"code"_s || codeAsked;
        // Compares two booleans, so it fails both when a refused code is not marked and when
        // another refusal turns the box pink.
        QCOMPARE(form->edTNVED->palette().color(QPalette::Base) == kPink, codeRefused);
        if (focus.startsWith(u"popup:"_s)) {
            // Drops the six characters of "popup:", so "popup:ACcbVid" looks up the box named
            // ACcbVid.
            auto* box = form->findChild<QComboBox*>(focus.mid(6));
            QVERIFY(box);
            // Polls, as the list may open only once events are processed. It is closed again so
            // that no popup is left open when the form is destroyed.
            QTRY_VERIFY(box->view()->isVisible());
            box->hidePopup();
        } else if (!focus.isEmpty()) {
            // Evaluated repeatedly while waiting, and there may be no focus widget in between; the
            // empty name then stands for none instead of a null pointer being read.
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                         focus);
        }
    }

    void checkPassesKnownAndConfirmedCodes_data()
    {
        // An empty string keeps the code that choosing group 6404 put in.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("asked");
        QTest::newRow("the group's first code") << QString() << false;
        // Its node has a blank before the colon: not pickable, but known.
        QTest::newRow("code of the node that cannot be picked") << u"6403519100"_s << false;
        QTest::newRow("unknown code kept on OK") << u"6403999999"_s << true;
    }
    void checkPassesKnownAndConfirmedCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, asked);
        enterValid();
        if (!code.isEmpty())
            form->edTNVED->setEditText(code);
        // Queued for the unknown code alone; for the two known codes the check must pass without
        // asking, as the count of texts below confirms.
        if (asked)
            prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckKartNK());
        QCOMPARE(prompt->texts().size(), asked ? 1 : 0);
        // A code from the tree is followed by its description in the box, so the first ten
        // characters are compared.
        QCOMPARE(form->edTNVED->currentText().left(10), code.isEmpty() ? u"6404110000"_s : code);
        // A confirmed code stays pink until it is changed.
        QCOMPARE(form->edTNVED->palette().color(QPalette::Base) == kPink, asked);
        form->edTNVED->setEditText(u"6404110000"_s);
        QVERIFY(form->edTNVED->palette().color(QPalette::Base) != kPink);
    }

    // ---- the group change

    void groupChangeResetsKindColourSizeAndCode_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("kind");
        // The code that the group puts in by itself; empty for 6403, which shows the pNoTnVed
        // panel instead.
        QTest::addColumn<QString>("code");
        QTest::newRow("6401") << u"6401"_s << u"ГАЛОШИ"_s << u"6401100000"_s;
        QTest::newRow("6402") << u"6402"_s << u"БОТИНКИ"_s << u"6402121000"_s;
        QTest::newRow("6403 offers the wizard") << u"6403"_s << u"ТУФЛИ"_s << QString();
        QTest::newRow("6404") << u"6404"_s << u"ТАПОЧКИ"_s << u"6404110000"_s;
        QTest::newRow("6405") << u"6405"_s << u"САБО"_s << u"6405100001"_s;
    }
    void groupChangeResetsKindColourSizeAndCode()
    {
        QFETCH(QString, group);
        QFETCH(QString, kind);
        QFETCH(QString, code);
        // From another group, with other values typed.
        chooseGroup(group == u"6402"_s ? u"6405"_s : u"6402"_s);
        // These four values differ from what the expected group sets, for instance size 36 against
        // 40, so a reset that did not happen cannot pass unnoticed.
        form->ACcbVid->setEditText(u"УГГИ"_s);
        form->ACcbColor->setEditText(u"СИНИЙ"_s);
        form->ACcbSize->setEditText(u"36"_s);
        form->edTNVED->setEditText(u"1234567890"_s);
        // A real change of index: 6402 is reached from 6405 and the other groups from 6402.
        // Setting the same index again would not trigger the reset.
        chooseGroup(group);
        QCOMPARE(form->ACcbVid->currentText(), kind);
        QCOMPARE(form->ACcbColor->currentText(), u"ЧЕРНЫЙ"_s);
        QCOMPARE(form->ACcbSize->currentText(), u"40"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), code);
        // The form is not shown in this test, so isVisible would be false for any child; isHidden
        // tells whether the panel itself was hidden.
        QCOMPARE(form->pNoTnVed->isHidden(), !code.isEmpty());
        QCOMPARE(form->unitList(u"ListVid"_s).size(), 117);
        // The name is composed anew from the kind, with its first letter kept and the rest in
        // lower case: ГАЛОШИ begins it as "Галоши".
        QVERIFY(form->mmNK->toPlainText().startsWith(kind.left(1) + kind.mid(1).toLower()));
    }

    // ---- rows of the working table

    void addWritesTheRowAndTheMaterials()
    {
        enterValid();
        form->cbNotMandat->setChecked(true);
        // setChecked does not emit clicked, so the click handler is called by hand after the state
        // is set. The same goes for cbNoSert below.
        form->cbNotMandatClick();
        // The blanks at both ends must be gone from column 16; the supplier's code further down
        // checks the same for column 27.
        form->edSGR->setText(u" RU.77.01.34.008.Е.000123.01.20 "_s);
        form->edDS->setText(u"ЕАЭС N RU Д-CN.РА01.В.12345/24"_s);
        form->tDS->setDate(QDate(2024, 3, 5));
        form->edSS->clear();
        // A date without a certificate number: column 20 must stay empty, while the declaration,
        // which has its number, puts 05.03.2024 into column 18.
        form->tSS->setDate(QDate(2024, 4, 6));
        form->cbNoSert->setChecked(true);
        form->cbNoSertClick();
        form->edOtkP->setCurrentIndex(2);
        form->edProduser->setText(u"ООО Обувь"_s);
        form->edKodProd->setText(u" 77-1 "_s);
        form->sbSaveGtinClick();
        QCOMPARE(prompt->texts(), QStringList());
        // Adding a card turns the table from the card list into the working table.
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 28);
        // The title row counts too, so one card makes two rows, while lbItog counts cards and
        // shows 1.
        QCOMPARE(form->sgNK->RowCount(), 2);
        const QString name = form->mmNK->toPlainText();
        // Composed by the form: kind, brand, upper material, colour, size and article. Lining and
        // sole are not part of it, and upper material and colour go into lower case.
        QCOMPARE(name, u"Кроссовки Ботекс, текстиль, цвет черный, размер 41,5, Артикул A-17"_s);
        // One entry for each column from 0 to 27, in order; a column added to or taken from the
        // table shifts the entries after it.
        const QStringList expected = {u"6404"_s,
                                      name,
                                      u"Ботекс"_s,
                                      u"Артикул"_s,
                                      u"A-17"_s,
                                      u"КРОССОВКИ"_s,
                                      u"ЧЕРНЫЙ"_s,
                                      u"41,5"_s,
                                      u"Текстиль"_s,
                                      u"Натуральная кожа"_s,
                                      u"ЭВА"_s,
                                      u"6404110000"_s,
                                      u"CN"_s,
                                      kGtin1,
                                      u"Единица товара"_s,
                                      QString(),
                                      u"RU.77.01.34.008.Е.000123.01.20"_s,
                                      u"ЕАЭС N RU Д-CN.РА01.В.12345/24"_s,
                                      u"05.03.2024"_s,
                                      QString(),
                                      QString(), // no certificate number: no date
                                      u"Обувь спортивная"_s,
                                      QString(), // a new card
                                      u"ОРТОПЕДИЧЕСКАЯ ОБУВЬ"_s,
                                      QString(),
                                      u"ООО Обувь"_s,
                                      QString(),
                                      u"77-1"_s};
        QCOMPARE(rowCells(1), expected);
        QCOMPARE(form->lbItog->text(), u"1"_s);
        // The materials went into the dictionary and the boxes' lists, in order.
        QCOMPARE(ShoesMatter::read(), (QStringList{u"Текстиль"_s, u"Натуральная кожа"_s, u"ЭВА"_s}));
        // The sole box offers the upper and lining materials as well: the three boxes share one
        // dictionary.
        QCOMPARE(form->edPodosva->count(), 3);
        QCOMPARE(form->edPodosva->itemText(2), u"ЭВА"_s);

        // The same GTIN again is refused; another one makes a second row.
        form->sbSaveGtinClick();
        QCOMPARE(prompt->lastText(),
                 u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s);
        QCOMPARE(form->sgNK->RowCount(), 2);
        form->acGtinBox->setEditText(kGtin2);
        // A material not yet in the dictionary; it must be appended at the end, after the three
        // stored by the first card.
        form->edPodosva->setEditText(u"Резина"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->lbItog->text(), u"2"_s);
        QCOMPARE(ShoesMatter::read().last(), u"Резина"_s);
    }

    void addLeavesATypedCountryOut()
    {
        enterValid();
        form->ACcbCountry->setEditText(u"Китай"_s);
        form->sbSaveGtinClick();
        // Ends with a full stop, whereas the update's message about the country has none; both are
        // compared exactly.
        QCOMPARE(
            prompt->texts(),
            QStringList{
                u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s});
        // The row is added in spite of the message: its country is empty but the GTIN is in the
        // next column.
        QCOMPARE(form->sgNK->Cells(12, 1), QString());
        QCOMPARE(form->sgNK->Cells(13, 1), kGtin1);
    }

    void updateWritesTheSelectedRow()
    {
        enterValid();
        form->cbNotMandat->setChecked(true);
        form->cbNotMandatClick();
        form->edImporter->setText(u"ООО Ввоз"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->Cells(26, 1), u"ООО Ввоз"_s);
        // Loads the row into the editors first, so that the update writes back the row's own
        // values along with the changed ones.
        clickRow(1);
        // Size and country changed, the optional page given up: its columns stay.
        form->ACcbSize->setEditText(u"37-37,5"_s);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->cbNotMandat->setChecked(false);
        form->cbNotMandatClick();
        // Goes through the button instead of its handler, so the button must be enabled and
        // connected: click does nothing on a disabled one.
        form->sbCorrect->click();
        QCOMPARE(form->sgNK->Cells(7, 1), u"37-37,5"_s);
        QCOMPARE(form->sgNK->Cells(12, 1), u"RU"_s);
        QCOMPARE(form->sgNK->Cells(26, 1), u"ООО Ввоз"_s);
        QVERIFY(form->sgNK->Cells(1, 1).contains(u"размер 37-37,5"_s));
        // A typed country keeps the row's; an emptied one empties it.
        form->ACcbCountry->setEditText(u"италия"_s);
        form->sbCorrect->click();
        QCOMPARE(prompt->lastText(),
                 u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка"_s);
        // RU is what the previous update stored; the refused text neither replaces nor clears it.
        QCOMPARE(form->sgNK->Cells(12, 1), u"RU"_s);
        form->ACcbCountry->setEditText(QString());
        form->sbCorrect->click();
        QCOMPARE(form->sgNK->Cells(12, 1), QString());
        QCOMPARE(form->sgNK->RowCount(), 2);
    }

    void loadPutsEachColumnBack_data()
    {
        // The table column whose cell is overwritten before the row is loaded; the rest of the row
        // stays as enterValid made it.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("cell");
        // Object name of the editor, looked up with findChild, so renaming a widget in the form
        // breaks the matching data row.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0 group without its change")
            << 0 << u"6402"_s << u"cbTnved_G"_s
            << u"6402: Прочая обувь с подошвой и с верхом из резины или пластмассы"_s;
        QTest::newRow("1 name, kept while own") << 1 << u"Туфли летние"_s << u"mmNK"_s << u"Туфли летние"_s;
        // The cell's blanks are trimmed on the way back into the editor, as for the lining below.
        QTest::newRow("2 brand") << 2 << u" Ботекс "_s << u"ACcbBrand"_s << u"Ботекс"_s;
        QTest::newRow("3 model") << 3 << u"Модель"_s << u"cbArtikul"_s << u"Модель"_s;
        QTest::newRow("3 anything else") << 3 << u"артикул"_s << u"cbArtikul"_s << u"Модель / Артикул"_s;
        QTest::newRow("4 article") << 4 << u"A-1"_s << u"edArtikul"_s << u"A-1"_s;
        QTest::newRow("5 kind") << 5 << u"САБО"_s << u"ACcbVid"_s << u"САБО"_s;
        QTest::newRow("6 colour") << 6 << u"СИНИЙ"_s << u"ACcbColor"_s << u"СИНИЙ"_s;
        QTest::newRow("7 size") << 7 << u"37,5"_s << u"ACcbSize"_s << u"37,5"_s;
        QTest::newRow("8 upper") << 8 << u"Замша"_s << u"edVerch"_s << u"Замша"_s;
        QTest::newRow("9 lining") << 9 << u" Мех "_s << u"edPodkladka"_s << u"Мех"_s;
        QTest::newRow("10 sole") << 10 << u"ТЭП"_s << u"edPodosva"_s << u"ТЭП"_s;
        QTest::newRow("11 code of the tree")
            << 11 << u"6403591100"_s << u"edTNVED"_s
            << u"6403591100: Прочая обувь с верхом из кожи и с союзкой из ремешков или имеющая одну или "
               u"более "
               u"перфораций, с подошвой из натуральной кожи и каблуком более 3 см"_s;
        // The node's text, with its blank before the colon, is shown unchanged, so the lookup must
        // not depend on a colon right after the ten digits.
        QTest::newRow("11 code of the node with a blank")
            << 11 << u"6403519100"_s << u"edTNVED"_s
            << u"6403519100 : Прочая обувь с верхом из кожи и на подошве из натуральной кожи, с длиной "
               u"стельки "
               u"менее 24 см, закрывающая лодыжку"_s;
        // Without a node there is no description to add, and the bare code is kept.
        QTest::newRow("11 code in no node") << 11 << u"6403999999"_s << u"edTNVED"_s << u"6403999999"_s;
        // The reverse of adding: the two letters in the cell find the full list entry again.
        QTest::newRow("12 country") << 12 << u"CN"_s << u"ACcbCountry"_s << u"156: КИТАЙ (CN|CHN)"_s;
        QTest::newRow("13 GTIN not loaded") << 13 << kGtin2 << u"acGtinBox"_s << kGtin1;
        QTest::newRow("14 card type not loaded")
            << 14 << u"Техническая карточка"_s << u"cbTovarGtin"_s << u"Единица товара"_s;
        QTest::newRow("16 registration") << 16 << u"RU.1"_s << u"edSGR"_s << u"RU.1"_s;
        QTest::newRow("17 declaration") << 17 << u"ДС-1"_s << u"edDS"_s << u"ДС-1"_s;
        QTest::newRow("18 its date") << 18 << u"05.03.2024"_s << u"tDS"_s << u"05.03.2024"_s;
        // February has no 31st day, so the editor gets 01.01.2000, the same date that a cleared
        // card shows.
        QTest::newRow("18 a date that does not convert")
            << 18 << u"31.02.2024"_s << u"tDS"_s << u"01.01.2000"_s;
        QTest::newRow("19 certificate") << 19 << u"СС-1"_s << u"edSS"_s << u"СС-1"_s;
        QTest::newRow("20 its date") << 20 << u"06.04.2024"_s << u"tSS"_s << u"06.04.2024"_s;
        // The cell holds the first nine characters of the entry, and these are enough to select
        // it.
        QTest::newRow("21 category by its beginning")
            << 21 << u"Обувь дом"_s << u"cbKategoriya"_s << u"Обувь домашняя"_s;
        QTest::newRow("22 card id not loaded") << 22 << u"123"_s << u"edGoodId"_s << QString();
        QTest::newRow("23 reason") << 23 << u"ОРТОПЕДИЧЕСКАЯ ОБУВЬ"_s << u"edOtkP"_s
                                   << u"ОРТОПЕДИЧЕСКАЯ ОБУВЬ"_s;
        QTest::newRow("25 producer") << 25 << u"ООО Обувь"_s << u"edProduser"_s << u"ООО Обувь"_s;
        QTest::newRow("26 importer") << 26 << u"ООО Ввоз"_s << u"edImporter"_s << u"ООО Ввоз"_s;
        QTest::newRow("27 supplier's code") << 27 << u"77-1"_s << u"edKodProd"_s << u"77-1"_s;
    }
    void loadPutsEachColumnBack()
    {
        QFETCH(int, col);
        QFETCH(QString, cell);
        QFETCH(QString, editor);
        QFETCH(QString, shown);
        enterValid();
        form->sbSaveGtinClick();
        // Written straight into the table, past the form's checks, so cells that the form would
        // not produce itself can be tried.
        form->sgNK->setCells(col, 1, cell);
        // Other editors than the row's.
        chooseGroup(u"6401"_s);
        // On for the name's row alone; for the other columns the name must be composed anew from
        // the loaded values.
        form->ckbMy->setChecked(col == 1);
        // A known value for the column 13 row: the cell then holds kGtin2, and the editor must
        // still show kGtin1 after the click.
        form->acGtinBox->setEditText(kGtin1);
        clickRow(1);
        QWidget* w = form->findChild<QWidget*>(editor);
        QVERIFY(w);
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(w))
            text = box->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            text = edit->text();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            text = memo->toPlainText();
        else if (auto* date = qobject_cast<QDateEdit*>(w))
            text = date->date().toString(u"dd.MM.yyyy"_s);
        QCOMPARE(text, shown);
        // A filled cell in one of these columns opens the optional page on loading. The dates in
        // 18 and 20 do not: column 18 expects the box off, column 19 expects it on.
        const bool optional = col == 16 || col == 17 || col == 19 || col == 23 || col >= 25;
        QCOMPARE(form->cbNotMandat->isChecked(), optional);
        // A reason in column 23 also means that there is no certificate, so that box is checked
        // with it.
        QCOMPARE(form->cbNoSert->isChecked(), col == 23);
        QCOMPARE(form->PageControl1->currentIndex(), 0);
        if (col == 0)
            // The group was chosen without its change: the code list is still 6401's.
            QVERIFY(form->edTNVED->itemText(0).startsWith(u"6401100000"_s));
        // With column 5 the kind becomes САБО and the name begins with it, hence the exception.
        if (col != 1)
            QVERIFY(form->mmNK->toPlainText().startsWith(u"Кроссовки Ботекс"_s) || col == 5);
    }

    // Each showing fills the size list anew: every size once, 37 with its special case.
    void sizesOnceAfterAnotherShowing()
    {
        // The second showing, after the one in init. If sizes were added to the old list, the
        // count would exceed 119 and duplicates would turn up.
        form->FormShow();
        QCOMPARE(form->ACcbSize->count(), 119);
        QStringList sizes;
        for (int i = 0; i < form->ACcbSize->count(); ++i)
            sizes << form->ACcbSize->itemText(i);
        // removeDuplicates returns how many entries it took out, so 0 means that the sizes were
        // already distinct.
        QCOMPARE(sizes.removeDuplicates(), 0);
        QCOMPARE(sizes.mid(sizes.indexOf(u"37"_s), 4),
                 (QStringList{u"37"_s, u"37-37,5"_s, u"37,5"_s, u"37-38"_s}));
    }

    // A new card: the editors emptied, the group, category and article kind kept.
    void clearingKeepsGroupCategoryAndArticleKind()
    {
        enterValid();
        // Entry 0 is "Модель", not the "Артикул" that an added card gets otherwise, so keeping it
        // can be told from resetting it.
        form->cbArtikul->setCurrentIndex(0);
        form->ckbMy->setChecked(true);
        form->cbTovarGtin->setCurrentIndex(1);
        form->edGoodId->setText(u"123"_s);
        form->edSGR->setText(u"RU.1"_s);
        form->edDS->setText(u"ДС-1"_s);
        form->edSS->setText(u"СС-1"_s);
        form->cbNoSert->setChecked(true);
        form->cbNoSertClick();
        form->ClearKartNK();
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"6404"_s));
        QCOMPARE(form->cbKategoriya->currentText(), u"Обувь спортивная"_s);
        QCOMPARE(form->cbArtikul->currentText(), u"Модель"_s);
        QCOMPARE(form->cbTovarGtin->currentIndex(), 0);
        // A braced list needs one element type, so the two boxes of a derived class are cast to
        // QComboBox*. Group, category and article kind are absent because clearing keeps them.
        for (QComboBox* box :
             {static_cast<QComboBox*>(form->ACcbVid), static_cast<QComboBox*>(form->ACcbColor),
              form->ACcbSize, form->edVerch, form->edPodkladka, form->edPodosva, form->ACcbBrand,
              form->acGtinBox, form->edTNVED, form->ACcbCountry, form->edOtkP})
            QVERIFY2(box->currentText().isEmpty(), qPrintable(box->objectName()));
        for (QLineEdit* edit : {form->edArtikul, form->edGoodId, form->edSGR, form->edDS, form->edSS})
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        QCOMPARE(form->mmNK->toPlainText(), QString());
        QVERIFY(!form->ckbMy->isChecked());
        QVERIFY(!form->cbNoSert->isChecked());
        // Hidden together with the cleared cbNoSert, which governs whether a reason can be chosen.
        QVERIFY(form->edOtkP->isHidden());
        QCOMPARE(form->tDS->date(), QDate(2000, 1, 1));
        QCOMPARE(form->tSS->date(), QDate(2000, 1, 1));
    }

    void screenshotOfAComposedCard()
    {
        // A fixed size, so that the pictures do not depend on the form's default dimensions.
        form->resize(1240, 800);
        form->show();
        // Waits until the window is really on screen before anything is captured.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        enterValid();
        form->sbSaveGtinClick();
        QCOMPARE(form->mmNK->toPlainText(),
                 u"Кроссовки Ботекс, текстиль, цвет черный, размер 41,5, Артикул A-17"_s);
        testsupport::screenshot(form, u"shoes_form.png"_s);
        chooseGroup(u"6403"_s);
        // isVisible can be used here, unlike in the group change test, because the form is shown.
        QVERIFY(form->pNoTnVed->isVisible());
        testsupport::screenshot(form, u"shoes_form_6403.png"_s);
    }
};

// The .moc file is included after the class because a class with Q_OBJECT defined in a source
// file, not a header, needs its generated code in the same translation unit.
TEXTORIAN_TEST_MAIN(TestShoesForm)
#include "tst_shoesform.moc"
