/*
 * Drives the bio form TNC_bio_frm through its own widgets and handlers, then compares what comes
 * out: texts, table rows, prompts, the saved workbook and the ini file. Before every test function
 * and data row, init opens a session and builds a new form on a host whose INN is kInn; cleanup
 * takes both down in reverse order. chooseGroup, chooseCode and fillCard bring the editors to a
 * known state, and from there the tests follow a card into row 1 of sgNK, back into the editors
 * and out to files. The recorded prompts and the home folder come from the PromptFixture base, so
 * a test reads messages and files there and not on a screen.
 */
#include "CardFormHost.h"
#include "catalogue/bio/NC_bio_frm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "common/Shoes.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Used in three roles: the INN the host hands to the form, the ini section where that
// participant's settings lie, and the tail of the file name suggested for a workbook. The JSON in
// productLines repeats the digits as a literal, so a change here does not reach it.
const QString kInn = u"7707083893"_s;

// Copies the box's texts in their order, so one QCOMPARE checks count, order and wording together;
// an empty box gives an empty list.
QStringList items(const QComboBox* box)
{
    // An index loop, because QComboBox offers its entries by position and not as a list.
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// The supplements form's vocabulary, its name, the editors' filters and computed values,
// the row that an added card writes and reads back, and the card check.
class TestBioForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_bio_frm> form;

    // Finds the group by the start of its heading, so the four digits are enough, and then runs
    // the form's change handler by hand. That handler is what refills the codes, the category and
    // the product types.
    void chooseGroup(const QString& heading)
    {
        const int at = form->cbTnved_G->findText(heading, Qt::MatchStartsWith);
        // QVERIFY returns from this helper and not from the test that called it. After a miss the
        // caller runs on with the old group, so the first failure reported is the one to read.
        QVERIFY(at >= 0);
        form->cbTnved_G->setCurrentIndex(at);
        form->cbTnved_GChange();
    }
    // Searches only the codes now in the box, which belong to the group chosen last, so
    // chooseGroup has to run first. For example, 1212999509 is looked up after the group 1212.
    void chooseCode(const QString& code)
    {
        const int at = form->edTNVED->findText(code, Qt::MatchStartsWith);
        QVERIFY(at >= 0);
        form->edTNVED->setCurrentIndex(at);
        form->edTNVEDSelect();
    }
    // A whole unit card, as a user fills the first page.
    void fillCard()
    {
        // The group comes first because it sets the code, category and type that the rest of the
        // card relies on: 2923 leads to the code 2923200000 and the type L-КАРНИТИН, as the row in
        // rowRoundTrip shows.
        chooseGroup(u"2923"_s);
        form->ACcbBrand->setEditText(u"Без товарного знака"_s);
        form->edVolume->setText(u"500"_s);
        form->edFormVip->setText(u"КАПСУЛЫ"_s);
        form->edSrok->setText(u"24"_s);
        // Index 2 is "мес", which rowRoundTrip expects beside the 24 in the row.
        form->cbEdSrok->setCurrentIndex(2);
        form->mUslovia->setPlainText(u"В сухом месте"_s);
        form->edGost->setText(u"12345-2020"_s);
        form->edSGR->setText(u"RU.77.99.11.003.R.001234.01.23"_s);
        form->mSostav->setPlainText(u"Лецитин"_s);
        form->edOblast->setPlainText(u"Источник фосфолипидов"_s);
        form->mRekom->setPlainText(u"По 1 капсуле в день"_s);
        // The 13 digits stay as typed and end up in column 26 of the row, without a leading zero.
        form->acGtinBox->setEditText(u"4600000000017"_s);
    }

private slots:
    void init()
    {
        // The session has to stand before the form is built, since the form's settings are read
        // from the session's home folder.
        startSession();
        form = std::make_unique<TNC_bio_frm>();
        // The host is wired before FormActivate, because activation reads the settings from the
        // section named by the INN. Tests that need another participant replace form->host.inn
        // later.
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
        form->FormShow();
    }
    void cleanup()
    {
        // The form goes first, while the session it was built in still stands.
        form.reset();
        endSession();
    }

    // The vocabulary: 22 groups, the category ids (exact names only), 69 pack types and
    // the 96 materials shared with the soft-drinks form.
    void vocabulary()
    {
        QCOMPARE(form->cbTnved_G->count(), 22);
        QCOMPARE(form->cbTnved_G->currentText().left(4), u"1204"_s);
        QVERIFY(form->cbTnved_G->itemText(3).startsWith(u"1212: Плоды рожкового дерева"_s));
        // The heading is too long to write out, so its start and its full length of 255 characters
        // stand for it.
        QCOMPARE(form->cbTnved_G->itemText(3).size(), 255);
        QCOMPARE(form->edTNVED->currentText(),
                 u"1204009000: Прочие семена льна, дробленые или недробленые"_s);
        QCOMPARE(form->cbTipTNVed->currentText(), u"СЕМЕНА ЛЬНА"_s);
        QCOMPARE(items(form->cbTovarGtin),
                 (QStringList{u"Единица товара"_s, u"Набор"_s, u"Техническая карточка"_s}));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->KindToCategoryId(u"Семена льна"_s), u"239091"_s);
        // The same name in lower case finds nothing and gives an empty id. The table check refuses
        // a category spelled this way, as the "category in lower case" row of tableCheck_data
        // shows.
        QCOMPARE(form->KindToCategoryId(u"семена льна"_s), QString());
        QCOMPARE(form->KindToCategoryId(u"Кондитерские изделия (БАД)"_s), u"30097"_s);
        QCOMPARE(form->profile().categories.size(), 15);
        QCOMPARE(form->unitList(u"ListVid"_s).size(), 69);
        QCOMPARE(form->unitList(u"ListVid"_s).first(), u"АМПУЛА"_s);
        QCOMPARE(form->unitList(u"ListVid"_s).last(), u"НЕТ В СПРАВОЧНИКЕ"_s);
        QCOMPARE(form->unitList(u"ListMaterial"_s).size(), 96);
        // Neither activated nor shown: only its profile is needed, to compare the two material
        // lists entry by entry.
        TNC_softdrinks_frm drinks;
        QCOMPARE(form->profile().list(u"ListMaterial"_s), drinks.profile().list(u"ListMaterial"_s));
        QCOMPARE(form->ACcbVid->currentText(), u"ПАКЕТ ПРЯМОУГОЛЬНЫЙ"_s);
        QCOMPARE(form->AcCbBox->currentText(), u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s);
        // A chosen pack type narrows the list; dropping it down offers all 69 again.
        form->ACcbVidDropDown();
        QCOMPARE(form->ACcbVid->count(), 69);
        form->AcCbBox->onDropDown();
        QCOMPARE(form->AcCbBox->count(), 96);
        // Emitting activated stands for a user's pick. The index 3 counts in the full list of 96,
        // so the drop-down above has to come first; afterwards the box holds the picked material
        // alone.
        emit form->AcCbBox->activated(3);
        QCOMPARE(items(form->AcCbBox), QStringList{u"АЛЮМИНИЙ"_s});
        form->AcCbBox->onDropDown();
        QCOMPARE(form->AcCbBox->count(), 96);
    }

    // Each group's codes, categories and product types; only 1212 opens the category
    // and its code chooses between two.
    void groups_data()
    {
        // A row names the group and an optional code, then what the form must show: the number of
        // codes, the category, whether it can be changed, and the product types with the first of
        // them.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code"); // chosen after the group; empty: none
        QTest::addColumn<int>("codes");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("types");
        QTest::addColumn<QString>("firstType");
        QTest::newRow("1212") << u"1212"_s << QString() << 2 << u"Водные растительного происхождения (БАД)"_s
                              << true << 4 << u"ВАРЕНО-МОРОЖЕНЫЕ ВОДНЫЕ ВОДОРОСЛИ"_s;
        // The second code of the same group moves the card to another category, and the type list
        // changes with it from 4 entries to 20.
        QTest::newRow("1212 other code")
            << u"1212"_s << u"1212999509"_s << 2 << u"Биологически активные добавки (БАД)"_s << true << 20
            << u"L-КАРНИТИН"_s;
        // Picking 1212210000 by hand gives the same category and the same 4 types as choosing the
        // group alone.
        QTest::newRow("1212 back") << u"1212"_s << u"1212210000"_s << 2
                                   << u"Водные растительного происхождения (БАД)"_s << true << 4
                                   << u"ВАРЕНО-МОРОЖЕНЫЕ ВОДНЫЕ ВОДОРОСЛИ"_s;
        // This group and 1806 differ in their codes, 3 against 5, yet share a category and so the
        // same 74 types: the types follow the category and not the group.
        QTest::newRow("1704") << u"1704"_s << QString() << 3 << u"Кондитерские изделия (БАД)"_s << false << 74
                              << u"БЕЗЕ"_s;
        QTest::newRow("1806") << u"1806"_s << QString() << 5 << u"Кондитерские изделия (БАД)"_s << false << 74
                              << u"БЕЗЕ"_s;
        QTest::newRow("2936") << u"2936"_s << QString() << 14 << u"Биологически активные добавки (БАД)"_s
                              << false << 20 << u"L-КАРНИТИН"_s;
        QTest::newRow("1515") << u"1515"_s << QString() << 4 << u"Растительное масло (БАД)"_s << false << 60
                              << u"МАСЛО АБРИКОСОВОЕ"_s;
        QTest::newRow("2202") << u"2202"_s << QString() << 1 << u"Напитки безалкогольные (БАД)"_s << false
                              << 22 << u"КАКАО"_s;
    }
    void groups()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        QFETCH(int, codes);
        QFETCH(QString, category);
        QFETCH(bool, open);
        QFETCH(int, types);
        QFETCH(QString, firstType);
        chooseGroup(group);
        // An empty code leaves whatever the group itself selected, so those rows check the
        // default.
        if (!code.isEmpty())
            chooseCode(code);
        QCOMPARE(form->edTNVED->count(), codes);
        QCOMPARE(form->cbKategoriya->currentText(), category);
        QCOMPARE(form->cbKategoriya->isEnabled(), open);
        // A closed category box holds just its one value; an open one offers both of the group's
        // categories.
        QCOMPARE(form->cbKategoriya->count(), open ? 2 : 1);
        // The type list is rebuilt for the category, and its first entry becomes the current type,
        // which the next line checks.
        QCOMPARE(form->unitList(u"ListTipProd"_s).size(), types);
        QCOMPARE(form->cbTipTNVed->currentText(), firstType);
    }

    // A category outside the table offers one blank product type.
    void unknownCategory()
    {
        // The result is one entry holding a blank, not an empty list, so a box filled from it
        // still has something to select.
        QCOMPARE(form->productTypes(u"Прочее"_s), QStringList{u" "_s});
        // A category the table does hold, to show that the blank above comes from the missing
        // name.
        QCOMPARE(form->productTypes(u"Кофе (БАД)"_s).size(), 3);
    }

    // The composed name: the prefix, the type, the brand after a blank, the parts by
    // their switches and the end text.
    void name_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<bool>("pack");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        // The parts are joined with a comma and a blank, and type, pack and release form are put
        // in lower case: "ЛЕЦИТИН", "500" with "мг" and "КАПСУЛЫ" become "лецитин, 500 мг,
        // капсулы". The brand field holds the text for no brand, so it adds nothing.
        QTest::newRow("defaults") << u"Биологически активная добавка"_s << u"Без товарного знака"_s << false
                                  << QString()
                                  << u"Биологически активная добавка, лецитин, 500 мг, капсулы"_s;
        // " НЕТ " also means no brand, so neither the blanks around it nor the case of the letters
        // may count.
        QTest::newRow("no brand in any case")
            << u"Биологически активная добавка"_s << u" НЕТ "_s << false << QString()
            << u"Биологически активная добавка, лецитин, 500 мг, капсулы"_s;
        // The brand belongs to the type and follows it after a blank, without a comma of its own.
        QTest::newRow("brand after a blank")
            << u"Биологически активная добавка"_s << u"Эвалар"_s << false << QString()
            << u"Биологически активная добавка, лецитин Эвалар, 500 мг, капсулы"_s;
        // With no prefix the type opens the name and takes the capital letter: "Лецитин" here,
        // "лецитин" in the rows with a prefix.
        QTest::newRow("no prefix") << QString() << u"без товарного знака"_s << false << QString()
                                   << u"Лецитин, 500 мг, капсулы"_s;
        // The pack goes between the type and the volume, and the end text comes last after its own
        // comma.
        QTest::newRow("pack and end") << u"БАД"_s << u"Без товарного знака"_s << true << u"60 шт."_s
                                      << u"БАД, лецитин, флакон, 500 мг, капсулы, 60 шт."_s;
    }
    void name()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, brand);
        QFETCH(bool, pack);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        chooseGroup(u"2923"_s);
        // Dropping the list down offers every type of the category again, so ЛЕЦИТИН can be found
        // although another type is current. The emitted signal then stands for the user's pick.
        form->cbTipTNVed->onDropDown();
        emit form->cbTipTNVed->activated(form->cbTipTNVed->findText(u"ЛЕЦИТИН"_s));
        form->switches.value(u"cbUpak"_s)->setChecked(pack);
        form->edPrefiks->setText(prefix);
        form->edFinish->setText(end);
        // Set for all rows, though only the row with the pack switch on has "флакон" in its name:
        // the switch decides, not the field being filled.
        form->ACcbVid->setEditText(u"ФЛАКОН"_s);
        // Index 0 is "мг", the unit that stands after 500 in the expected names.
        form->cbEi->setCurrentIndex(0);
        form->edFormVip->setText(u"КАПСУЛЫ"_s);
        form->edVolume->setText(u"500"_s);
        form->ACcbBrand->setEditText(brand);
        // Nothing asks for the name to be composed; it has to follow from the edits above, the
        // brand being the last of them.
        QCOMPARE(form->mmNK->toPlainText(), expected);
        // The own name is left alone.
        form->ckbMy->setChecked(true);
        // With ckbMy checked this new brand must not reach the name, so the text expected below is
        // the same as before.
        form->ACcbBrand->setEditText(u"Другой"_s);
        QCOMPARE(form->mmNK->toPlainText(), expected);
    }

    // The computed volume multiplies the three dimensions with "." as separator.
    void computedVolume_data()
    {
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<QString>("volume");
        // 2.5 x 4 x 10 is 100, written without a point or trailing zeros; the fractions below give
        // 0.5 x 0.5 x 3 = 0.75.
        QTest::newRow("2.5 x 4 x 10") << QStringList{u"2.5"_s, u"4"_s, u"10"_s} << u"100"_s;
        QTest::newRow("fractions") << QStringList{u"0.5"_s, u"0.5"_s, u"3"_s} << u"0.75"_s;
        // When a size is blank or is no number, nothing is computed and the volume field keeps the
        // text it had.
        QTest::newRow("one blank") << QStringList{u"2"_s, u" "_s, u"3"_s} << u"keep"_s;
        QTest::newRow("no number") << QStringList{u"2"_s, u"x"_s, u"3"_s} << u"keep"_s;
    }
    void computedVolume()
    {
        QFETCH(QStringList, sizes);
        QFETCH(QString, volume);
        // The marker goes in before the sizes, because changing a size is what starts the
        // calculation. If "keep" is still there at the end, the form did not write to the field.
        form->edVolum->setText(u"keep"_s);
        form->edWidth->setText(sizes[0]);
        form->edHeigh->setText(sizes[1]);
        form->edDepth->setText(sizes[2]);
        QCOMPARE(form->edVolum->text(), volume);
    }

    // Keys typed into the filtered fields, as the user types them.
    void keyFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // In the size and weight fields a comma is turned into a point as it is typed, which suits
        // the volume calculation, where "." is the separator.
        QTest::newRow("width comma is a point") << u"edWidth"_s << u"2,5"_s << u"2.5"_s;
        // Key by key: "2", "." and "5" pass, the second "." is refused, "1" passes, and the last
        // "," would become another point and is refused too, which leaves "2.51".
        QTest::newRow("width one point") << u"edWidth"_s << u"2.5.1,"_s << u"2.51"_s;
        QTest::newRow("width letters") << u"edWidth"_s << u"1a-2"_s << u"12"_s;
        QTest::newRow("gross weight") << u"edBrutto"_s << u"0,5"_s << u"0.5"_s;
        // A second minus is dropped. The next row shows that plus, comma and point may each appear
        // once in the same temperature field.
        QTest::newRow("temperature signs once") << u"edMinT"_s << u"--5"_s << u"-5"_s;
        QTest::newRow("temperature each sign") << u"edMaxT"_s << u"+2,5."_s << u"+2,5."_s;
        // Here comma and point stay as typed and each may appear once, so only the second comma of
        // "1,.2," is lost.
        QTest::newRow("humidity both separators") << u"edMinWet"_s << u"1,.2,"_s << u"1,.2"_s;
        QTest::newRow("humidity no sign") << u"edMaxWet"_s << u"-7"_s << u"7"_s;
        QTest::newRow("share digits") << u"edDolya"_s << u"2a5"_s << u"25"_s;
    }
    void keyFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // The field is found by its object name, so the names in the data rows must match those
        // the form gives its editors.
        auto* edit = form->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->clear();
        // keyClicks sends one key event per character, as a keyboard does. setText would put the
        // text in without passing the key filter.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), expected);
    }

    // The TN VED box passes digits and the clipboard's keys only.
    void codeKeys()
    {
        form->edTNVED->setEditText(QString());
        QTest::keyClicks(form->edTNVED, u"a"_s);
        QCOMPARE(form->edTNVED->currentText(), QString());
        QTest::keyClicks(form->edTNVED, u"12a"_s);
        // Only the start is compared, which leaves room for the box to complete the digits to one
        // of its entries.
        QVERIFY(form->edTNVED->currentText().startsWith(u"12"_s));
        QVERIFY(!form->edTNVED->currentText().contains(u'a'));
    }

    // The share: up to 100; more is refused and set back to 0.
    void share()
    {
        form->edDolya->clear();
        // Typed and not set, because the share is carried over to udXc as keys are released.
        // rowRoundTrip uses setText and so has to call edDolyaKeyUp itself.
        QTest::keyClicks(form->edDolya, u"5"_s);
        QCOMPARE(form->udXc->value(), 5);
        form->edDolya->clear();
        // The digits arrive one by one: 1 and 10 are accepted, and 101 is the first value over the
        // limit, so a single message is expected. Field and counter then both go back to 0.
        QTest::keyClicks(form->edDolya, u"101"_s);
        QCOMPARE(prompt->texts(), QStringList{u"Процентная доля не может быть больше 100%"_s});
        QCOMPARE(form->udXc->value(), 0);
        QCOMPARE(form->edDolya->text(), u"0"_s);
    }

    // The memos grow while edited and shrink when left; the storage keeps its
    // placeholder while empty.
    void growingMemos()
    {
        // Shown first, so that the layout has given the boxes the heights measured below.
        form->show();
        const int left = form->gbSostav->height();
        QVERIFY(left >= 36);
        // Left, the memo still shows one whole line.
        QVERIFY(form->mSostav->viewport()->height() >= form->mSostav->fontMetrics().lineSpacing());
        const int panel = form->pBigRek->height();
        form->growMemo(form->mSostav, true);
        // Growing adds 64 pixels to the group box, and the panel around it grows by the same
        // amount, so the neighbouring boxes lose nothing.
        QCOMPARE(form->gbSostav->height(), left + 64);
        QCOMPARE(form->pBigRek->height(), panel + 64);
        form->growMemo(form->mSostav, false);
        QCOMPARE(form->pBigRek->height(), panel);
        // The placeholder is real text in the memo, with a leading blank, and toPlainText returns
        // it. Entering the memo removes it, and leaving the memo empty puts it back.
        QCOMPARE(form->mUslovia->toPlainText(), u" Условия хранения:"_s);
        form->growMemo(form->mUslovia, true);
        QCOMPARE(form->mUslovia->toPlainText(), QString());
        QCOMPARE(form->pUslovia->height(), 60);
        form->growMemo(form->mUslovia, false);
        QCOMPARE(form->mUslovia->toPlainText(), u" Условия хранения:"_s);
    }

    // The veterinary panel follows its switch on the first page only; the optional tab
    // its switch.
    void panels()
    {
        // The window has to be shown, since isVisible is false for every child of a hidden window.
        form->show();
        QVERIFY(!form->pVetDop->isVisible());
        form->ckbVetis->setChecked(true);
        QVERIFY(form->pVetDop->isVisible());
        // The index stays valid while the tab is hidden: hiding a tab does not remove its page.
        const int dop = form->PageControl1->indexOf(form->tsDop);
        QVERIFY(!form->PageControl1->isTabVisible(dop));
        // click() emits clicked as a user's press does, while setChecked would emit only toggled.
        form->cbNotMandat->click();
        QVERIFY(form->PageControl1->isTabVisible(dop));
        form->PageControl1->setCurrentIndex(dop);
        QVERIFY(!form->pVetDop->isVisible());
        QVERIFY(!form->pBigRek->isVisible());
        form->PageControl1->setCurrentIndex(0);
        QVERIFY(form->pVetDop->isVisible());
        QVERIFY(form->pBigRek->isVisible());
    }

    // The check's first failure in its order, with its message.
    void check_data()
    {
        // The first column is the object name of the editor to be blanked, except for "vet", which
        // selects the veterinary case in check.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("volume") << u"edVolume"_s
                                << u"Необходимо указать объём / массу нетто единицы потребления"_s;
        QTest::newRow("shelf life") << u"edSrok"_s << u"Необходимо указать срок годности"_s;
        QTest::newRow("storage") << u"mUslovia"_s << u"Необходимо указать условия хранения"_s;
        QTest::newRow("certificate")
            << u"edSGR"_s << u"Необходимо указать номер свидетельства о государственной регистрации"_s;
        QTest::newRow("recommendations")
            << u"mRekom"_s << u"Необходимо заполнить рекомендации по употреблению"_s;
        QTest::newRow("vet share") << u"vet"_s << u"Необходимо указать долю в % подконтрольного продукта"_s;
    }
    void check()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        // Starting from a complete card, the one thing missing is what the row takes away, so the
        // message can be tied to it.
        fillCard();
        if (field == "vet"_L1) {
            // The veterinary switch makes further fields necessary. Mass and product are filled in
            // here, so that only the share is left to be refused.
            form->ckbVetis->setChecked(true);
            form->edMassa->setText(u"2"_s);
            form->edXC_tovar->setText(u"Рыбий жир"_s);
        } else if (auto* edit = form->findChild<QLineEdit*>(field)) {
            // Blanks, and in the memos blanks with line ends, must count as empty.
            edit->setText(u"  "_s);
        } else {
            form->findChild<QPlainTextEdit*>(field)->setPlainText(u" \r\n"_s);
        }
        QVERIFY(!form->CheckKartNK());
        // Exactly one message: the check stops at its first failure and does not list the rest.
        QCOMPARE(prompt->texts(), QStringList{message});
    }

    // A name with a line break goes on one line; a backslash becomes a slash.
    void checkCleans()
    {
        fillCard();
        // The user's own name has to be switched on first, otherwise the form could compose its
        // name over the text set below.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u" Лецитин\nкапсулы 1\\2 "_s);
        // The check also rewrites the memo: the outer blanks go, the line break becomes a blank,
        // and "1\2", written with an escaped backslash in the literal, becomes "1/2".
        QVERIFY(form->CheckKartNK());
        QCOMPARE(form->mmNK->toPlainText(), u"Лецитин капсулы 1/2"_s);
    }

    // An added card's row, its share with "%", and the row read back into the editors;
    // a veterinary card, a country from the list and a quantity.
    void rowRoundTrip()
    {
        fillCard();
        form->ckbVetis->setChecked(true);
        form->edMassa->setText(u"2"_s);
        // Index 1 is "г", the unit the row holds next to the mass of 2.
        form->cbMassa->setCurrentIndex(1);
        form->edXC_tovar->setText(u"Рыбий жир"_s);
        form->edDolya->setText(u"25"_s);
        // setText sends no key events, so the handler is called to carry the 25 into udXc; the row
        // then writes it as "25%".
        form->edDolyaKeyUp();
        form->edXC->setText(u"guid-entity"_s);
        form->edXS_adr->setText(u"guid-plant"_s);
        form->edKolUpak->setText(u"60"_s);
        form->cbColUpak->setCurrentIndex(0);
        form->cbNotMandat->click();
        // The whole list entry is chosen, but the row stores only "RU"; reading the row back has
        // to find the full entry again.
        form->ACcbCountry->setCurrentIndex(form->ACcbCountry->findText(u"643: РОССИЯ (RU|RUS)"_s));
        form->cbBad->setChecked(true);
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 33);
        // Compares the 33 visible columns and leaves out what the row carries beyond them.
        const QStringList row = form->sgNK->Rows(1).mid(0, 33);
        // The place in this list is the column number, and other tests rely on it: 0 is the code,
        // 1 the name, 12 the composition, 26 the GTIN, 27 the kind and 28 the category. A column
        // put in between would shift tableCheck and workbook as well.
        const QStringList expected{u"2923200000"_s,
                                   form->mmNK->toPlainText(),
                                   u"Без товарного знака"_s,
                                   u"мг"_s,
                                   u"500"_s,
                                   u"КАПСУЛЫ"_s,
                                   u"ПАКЕТ ПРЯМОУГОЛЬНЫЙ"_s,
                                   u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s,
                                   u"L-КАРНИТИН"_s,
                                   u"ДА"_s,
                                   u"Источник фосфолипидов"_s,
                                   u"По 1 капсуле в день"_s,
                                   u"Лецитин"_s,
                                   u"мес"_s,
                                   u"24"_s,
                                   u"В сухом месте"_s,
                                   u"ГОСТ"_s,
                                   u"12345-2020"_s,
                                   u"RU.77.99.11.003.R.001234.01.23"_s,
                                   u"ДА"_s,
                                   u"г"_s,
                                   u"2"_s,
                                   u"25%"_s,
                                   u"Рыбий жир"_s,
                                   u"guid-entity"_s,
                                   u"guid-plant"_s,
                                   u"4600000000017"_s,
                                   u"Единица товара"_s,
                                   u"Биологически активные добавки (БАД)"_s,
                                   QString(),
                                   u"RU"_s,
                                   u"60"_s,
                                   u"шт."_s};
        QCOMPARE(row, expected);
        QCOMPARE(form->sgNK->Cells(22, 0), u"Тип"_s);

        // Emptying the editors first makes sure that the values checked after the click come from
        // the row and are not left over from fillCard.
        form->ClearKartNK();
        QVERIFY(form->ckbMy->isChecked());
        QVERIFY(!form->ckbVetis->isChecked());
        QCOMPARE(form->udXc->value(), 0);
        form->sgNK->setRow(1);
        // setRow only moves the selection here, so the click handler is called to load the row
        // into the editors.
        form->sgNKClick();
        // The row has no column for the group; it is found again from the code, 2923200000 leading
        // to 2923.
        QCOMPARE(form->cbTnved_G->currentText().left(4), u"2923"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), u"2923200000"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ПАКЕТ ПРЯМОУГОЛЬНЫЙ"_s);
        QCOMPARE(form->cbTipTNVed->currentText(), u"L-КАРНИТИН"_s);
        QCOMPARE(form->cbEdSrok->currentText(), u"мес"_s);
        QCOMPARE(form->cbMassa->currentText(), u"г"_s);
        QVERIFY(form->ckbVetis->isChecked());
        // The "25%" of the row is turned back into the number 25.
        QCOMPARE(form->udXc->value(), 25);
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        QVERIFY(form->cbNotMandat->isChecked());
        QCOMPARE(form->edKolUpak->text(), u"60"_s);
        // Corrected unchanged, the row stays as it was.
        form->sbCorrectClick();
        QCOMPARE(form->sgNK->Rows(1).mid(0, 33), expected);
        form->resize(1280, 1000);
        form->show();
        form->growMemo(form->mSostav, true);
        testsupport::screenshot(form.get(), u"bio-form-vet.png"_s);
    }

    // The table check: the kinds, the code length, the categories and the name's length.
    void tableCheck_data()
    {
        // Each row spoils one cell of a good table: its column, the value put there and the whole
        // message expected.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // The message quotes the row number, counted from 1 below the heading, and the kind found
        // there.
        QTest::newRow("set row")
            << 27 << u"Набор"_s
            << u"Для маркировки допустимо создание карточек товаров и технических карточек \r\nПервая строка "
               u"с "
               u"неверным признаком 1 Признак: Набор\r\nИсправьте ошибки в шаблоне и загрузите его заново"_s;
        // The right code 2923200000 with its last digit gone, so the length is what fails.
        QTest::newRow("nine digits")
            << 0 << u"292320000"_s
            << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите "
               u"заново"_s;
        QTest::newRow("category in lower case")
            << 28 << u"семена льна"_s
            << u"В таблице указаны не допустимые категории (семена льна)\r\nИсправьте таблицу и загрузите заново"_s;
        // 251 characters is one more than the limit, the shortest name that must be refused.
        QTest::newRow("long name")
            << 1 << QString(251, u'я')
            << u"Максимальная длина наименования 250 символов\r\nИсправьте таблицу и загрузите "
               u"заново"_s;
    }
    void tableCheck()
    {
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(QString, message);
        fillCard();
        form->sbSaveGtinClick();
        // Drops whatever was recorded while the card was saved, so the list compared below holds
        // only what CheckTabNK says.
        prompt->clearRecord();
        // Written straight into the table, because the editors' own check stands between the user
        // and such values; a loaded file can bring them in without it.
        form->sgNK->setCells(col, 1, value);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{message});
    }

    // Search is case-insensitive in this form.
    void searchIgnoresCase()
    {
        fillCard();
        form->sbSaveGtinClick();
        // The card holds the word as "Лецитин" in its composition, so a search that respected case
        // would miss it.
        form->edSearch->setText(u"лецитин"_s);
        form->sbSearchClick();
        QCOMPARE(form->sgNK->Row(), 1);
    }

    // The table saved under a name with the group code and opened again: a line break
    // in a cell comes back as a blank, the row loads into the editors.
    void workbook()
    {
        // The group code ends up in the suggested file name, between the program's name and the
        // INN.
        Shoes::KodTG = u"bio"_s;
        fillCard();
        form->sbSaveGtinClick();
        // The line break goes into the cell directly, to see what the trip through the file does
        // to it.
        form->sgNK->setCells(12, 1, u"Лецитин\nсоевый"_s);
        const QString file = home->file(u"bio.xlsx"_s);
        // Prepares the answer to the next file dialog. Saving and opening each ask once, so it is
        // set again before the file is opened.
        prompt->expectFile(file);
        form->sbSaveXlsxClick();
        QCOMPARE(prompt->requests().last().fileName, u"Описание товаров для НК Textorian bio ИНН "_s + kInn);
        // The table is emptied, so that the row checked below can only come from the file.
        form->ClearSgNk();
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The heading row and one card.
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(12, 1), u"Лецитин соевый"_s);
        // The GTIN comes back as text with all of its 13 digits, not as a number in another
        // notation.
        QCOMPARE(form->sgNK->Cells(26, 1), u"4600000000017"_s);
        QCOMPARE(form->mSostav->toPlainText(), u"Лецитин соевый"_s);
    }

    // The session window's product lines: the raw status, the technical card before the
    // set, a storage condition of two lines on one line; an archived card gives none.
    void productLines()
    {
        // The first product has both isSet and isTechGtin true, to show which one wins; it also
        // has quotes in its name and a line break in its storage conditions. The second is
        // archived and carries nothing else but its GTIN.
        const QString answer =
            u"{\"results\":[{\"gtin\":\"04600000000017\",\"name\":\"Лён \\\"Б\\\"\",\"brand\":\"Фирма\",\"productType\":\"ЛЕЦИТИН\",\"packageType\":\"ФЛАКОН\",\"packMaterial\":\"СТЕКЛО\",\"releaseForm\":\"КАПСУЛЫ\",\"unitVolumeWeight\":\"500 мг\",\"expireDuration\":\"24 мес\",\"inn\":\"7707083893\",\"country\":\"РОССИЯ\",\"tnVedCode10\":\"2923200000\",\"structure\":\"Лецитин\",\"recommendForUse\":\"По 1\",\"applicationArea\":\"Омега\",\"storageConditions\":\"Сухо\\nТемно\",\"goodStatus\":\"published\",\"isSet\":true,\"isTechGtin\":true},{\"gtin\":\"04600000000024\",\"goodStatus\":\"archived\"}]}"_s;
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(answer, false, false, lines, gtins));
        // The line starts with a running number and the bare GTIN; the other fields are quoted and
        // parted by semicolons. Quotes inside a name become &quot;, since a plain one would end
        // the field early.
        QCOMPARE(lines,
                 QStringList{u"1;04600000000017;\"Лён &quot;Б&quot;\";\"Фирма\";\"ЛЕЦИТИН\";\"ФЛАКОН\";"
                             u"\"СТЕКЛО\";\"КАПСУЛЫ\";\"500 мг\";\"24 мес\";\"7707083893\";\"РОССИЯ\";"
                             u"\"2923200000\";\"Лецитин\";\"По 1\";\"Омега\";\"Сухо Темно\";"
                             u"\"published\";\"Техническая карточка\""_s});
        // The archived GTIN is missing from this list too, so both lists stay in step.
        QCOMPARE(gtins, QStringList{u"04600000000017"_s});
    }

    // The settings page with no participant shows the form's defaults, leaves the key in
    // use as it was; with a participant the stop date stays as the user left it, while
    // an activation always asks up to today.
    void settingsPage()
    {
        {
            // The inner block ends the writer's life before the form is activated and reads the
            // same file.
            MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
            ini.WriteStrings(kInn, {{u"dateStartGS"_s, u"15.03.2021"_s},
                                    {u"dateStopGS"_s, u"01.01.2024"_s},
                                    {u"apikeyGS"_s, u"key-42"_s}});
        }
        // A second activation after the one in init, which ran before the file had these values.
        form->FormActivate();
        QCOMPARE(form->ApiKeyGS, u"key-42"_s);
        QCOMPARE(form->dtpStartGS->date(), QDate(2021, 3, 15));
        // The stored stop date 01.01.2024 is passed over in favour of today, while the stored
        // start date above is taken.
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());

        // A date that is neither today nor the stored one, so that a reload from either source
        // would show.
        form->dtpStopGS->setDate(QDate(2024, 6, 30));
        form->sbSettingsGSClick();
        QCOMPARE(form->PageControl1->currentWidget(), form->tsSettings);
        QCOMPARE(form->dtpStopGS->date(), QDate(2024, 6, 30));
        QCOMPARE(form->edApiKey->text(), u"key-42"_s);
        QVERIFY(form->cboxApiKey->isChecked());

        // An INN made of blanks counts as no participant.
        form->host.inn = [] { return u"   "_s; };
        // Differs from the default of 1 January 2023, so the reset can be seen.
        form->dtpStartGS->setDate(QDate(2022, 2, 2));
        form->sbSettingsGSClick();
        QCOMPARE(form->dtpStartGS->date(), QDate(2023, 1, 1));
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
        QCOMPARE(form->edApiKey->text(), QString());
        // isHidden tells whether the field itself was hidden. The form is not shown in this test,
        // so isVisible would be false in any case.
        QVERIFY(form->edApiKey->isHidden());
        QVERIFY(!form->cboxApiKey->isChecked());
        QCOMPARE(form->ApiKeyGS, u"key-42"_s);
    }

    // Saving needs no participant and refuses none: the name's switches and texts always
    // go into the group's section; the start date and a typed key only with an INN; a
    // blank key never replaces the stored one.
    void savingSettings_data()
    {
        // Each row gives the INN and the typed key, then the start date and key expected in the
        // file and the key the form must go on using.
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("storedStart");
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QString>("keyInUse");
        QTest::newRow("no INN") << u"  "_s << u"new-key"_s << QString() << QString() << u"old-key"_s;
        // The key is stored and used without the blanks around it, "key-7".
        QTest::newRow("INN, key typed")
            << kInn << u" key-7 "_s << u"01.02.2024"_s << u"key-7"_s << u"key-7"_s;
        QTest::newRow("INN, key blank") << kInn << u" "_s << u"01.02.2024"_s << u"old-key"_s << u"old-key"_s;
        QTest::newRow("INN the check refuses")
            << u"123"_s << QString() << u"01.02.2024"_s << u"old-key"_s << u"old-key"_s;
    }
    void savingSettings()
    {
        QFETCH(QString, inn);
        QFETCH(QString, key);
        QFETCH(QString, storedStart);
        QFETCH(QString, storedKey);
        QFETCH(QString, keyInUse);
        const QString section = inn.trimmed();
        // With a participant an old key is stored first, so the rows with a blank key can show
        // that it survives. Without one there is no section to write to.
        if (!section.isEmpty()) {
            MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
            ini.WriteString(section, u"apikeyGS"_s, u"old-key"_s);
        }
        form->ApiKeyGS = u"old-key"_s;
        form->host.inn = [inn] { return inn; };
        // The page is opened before its fields are changed, because opening it fills them from the
        // INN and the settings.
        form->sbSettingsGSClick();
        form->switches.value(u"cbBrand"_s)->setChecked(false);
        form->switches.value(u"cbUpak"_s)->setChecked(true);
        form->edPrefiks->setText(u"БАД"_s);
        form->edFinish->setText(u"в капсулах"_s);
        form->cboxApiKey->setChecked(true);
        form->edApiKey->setText(key);
        form->dtpStartGS->setDate(QDate(2024, 2, 1));
        form->sbSaveGSClick();

        // Saving goes through without a prompt, also for the INN "123".
        QCOMPARE(prompt->texts(), QStringList());
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        QCOMPARE(form->PageControl1->currentIndex(), 0);
        QCOMPARE(form->ApiKeyGS, keyInUse);
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        // The two switches changed above appear as 0 and 1; the other three were not touched and
        // are stored as 1.
        const QList<std::pair<QString, QString>> names{
            {u"BrandNK"_s, u"0"_s},       {u"PackNK"_s, u"1"_s},     {u"FormaNK"_s, u"1"_s},
            {u"VolumeNK"_s, u"1"_s},      {u"TipTovarNK"_s, u"1"_s}, {u"PrefixNK"_s, u"БАД"_s},
            {u"EndNK"_s, u"в капсулах"_s}};
        for (const auto& [name, value] : names)
            QCOMPARE(ini.ReadString(u"bio"_s, name, u"<none>"_s), value);
        // The file is searched as raw bytes, so a date or key written under an unexpected section
        // name would be found too.
        if (section.isEmpty()) {
            // Nothing but the group's section: no start date, no key anywhere.
            QFile file(home->file(u"Textorian.ini"_s));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            QVERIFY(!text.contains("dateStartGS"));
            QVERIFY(!text.contains("apikeyGS"));
            return;
        }
        QCOMPARE(ini.ReadString(section, u"dateStartGS"_s, QString()), storedStart);
        QCOMPARE(ini.ReadString(section, u"apikeyGS"_s, QString()), storedKey);
        QCOMPARE(ini.ReadString(section, u"dateStopGS"_s, u"<none>"_s), u"<none>"_s);
    }

    // At 1280x1024 the editor, the memos grown as the user clicks them, the veterinary
    // panel and the card table all fit, and none lies over another.
    void layoutFits()
    {
        // The window at the size of the screen it is made for, whatever screen the
        // test runs on.
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->resize(1280, 1024);
        form->show();
        // Set again because a window may be given another size when it is shown.
        form->resize(1280, 1024);
        fillCard();
        form->ckbVetis->setChecked(true);
        // Applies the pending layout at once; otherwise the sizes below could still be those from
        // before the card was filled.
        form->layout()->activate();
        // The switches' captions show whole; the memos start one line high.
        for (QCheckBox* box : {form->ckbVetis, form->cbBad, form->ckbMy, form->cbNotMandat})
            QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->objectName()));
        // The height at rest, taken before the clicks, is the base for the grown height checked at
        // the end.
        const int left = form->gbSostav->height();
        for (QPlainTextEdit* memo : {form->mSostav, form->edOblast, form->mRekom})
            QVERIFY(memo->viewport()->height() >= memo->fontMetrics().lineSpacing());
        testsupport::screenshot(form.get(), u"bio-form-veterinary.png"_s);
        // The click goes to the viewport, the part of a QPlainTextEdit that receives the mouse.
        for (QPlainTextEdit* memo : {form->mSostav, form->edOblast, form->mRekom, form->mUslovia})
            QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        form->layout()->activate();
        // A layout that needs more room than the screen shows it in its minimum size, even when
        // the window itself was set to 1280x1024.
        QVERIFY(form->minimumSizeHint().width() <= 1280);
        QVERIFY(form->minimumSizeHint().height() <= 1024);
        // Maps each widget to the form's coordinates, since the parts may have different parents
        // and their own positions could not be compared.
        const auto area = [this](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
        const QList<QWidget*> parts{form->pVetDop, form->pBigRek, form->sgNK, form->PageControl1};
        for (QWidget* w : parts) {
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
            QVERIFY2(form->rect().contains(area(w)), qPrintable(w->objectName()));
        }
        // Starting j after i takes each pair once and never a widget with itself: 6 pairs for the
        // 4 parts.
        for (qsizetype i = 0; i < parts.size(); ++i)
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                QVERIFY2(!area(parts[i]).intersects(area(parts[j])),
                         qPrintable(parts[i]->objectName() + u" / "_s + parts[j]->objectName()));
        // Each grown memo shows its box whole, and the table keeps rows to show.
        for (QGroupBox* box : {form->gbSostav, form->gbOblast, form->gbRek})
            QCOMPARE(box->height(), left + 64);
        // Room for at least five rows of default height, so the grown memos do not squeeze the
        // table away.
        QVERIFY(form->sgNK->height() >= 5 * form->sgNK->verticalHeader()->defaultSectionSize());
        testsupport::screenshot(form.get(), u"bio-form-grown.png"_s);
    }

    // The form with the optional tab shown.
    void optionalTabShot()
    {
        form->resize(1280, 1024);
        form->show();
        // The click makes the optional tab available, and only then is it made current.
        form->cbNotMandat->click();
        form->PageControl1->setCurrentWidget(form->tsDop);
        QVERIFY(form->cbStandart->count() == 5);
        // Only the page's own boxes show, none over another.
        QList<QWidget*> shown;
        // Direct children only: boxes inside another box lie over it by nature and would fail the
        // overlap test.
        for (QWidget* w : form->tsDop->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                shown << w;
        // Without this lower limit the loop below would pass on an empty page with nothing
        // compared.
        QVERIFY(shown.size() >= 3);
        // These widgets share one parent, so their geometries can be compared as they are, without
        // the mapping layoutFits needs.
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + u" / "_s + shown[j]->objectName()));
        testsupport::screenshot(form.get(), u"bio-form-optional.png"_s);
    }
};

// The generated moc file is included at the end because the class with Q_OBJECT is defined in this
// source file and not in a header; the generated code needs its full definition above it.
TEXTORIAN_TEST_MAIN(TestBioForm)
#include "tst_bioform.moc"
