/*
 * Drives a bicycle card form and its TN VED picker by filling editors, calling handlers directly
 * and then reading the grid, the lists and the recorded prompts. Before a test, init builds both
 * windows, connects them to small callbacks and runs the form's show handler; cleanup releases
 * them before the session ends. A group has to be chosen before the other fields, because choosing
 * it refills the code, category, kind and card type lists. The check and row tests mostly start
 * from enterValid, which enters a card that passes, and then spoil or change single fields.
 */
#include "CardFormHost.h"
#include "PickerTests.h"
#include "catalogue/bicycle/NC_bicycle_frm.h"
#include "catalogue/bicycle/bicycle_OpisanieFRM.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkTnVedTree.h"
#include "platform/StringGrid.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The INN that the callback given to wireCardHost returns in these tests.
const QString kInn = u"7707083893"_s;
// Both GTINs have 13 digits; the set test puts a 0 before kGtin2 to get the 14-digit form.
const QString kGtin1 = u"4601234567890"_s;
const QString kGtin2 = u"4601234567906"_s;
// A country as the box holds it, with number, name and letter codes in one text. The form takes
// different parts of it: "Россия" for the composed name and "RU" for column 29 of a row.
const QString kRussia = u"643: РОССИЯ (RU|RUS)"_s;

} // namespace

// The bicycle card form driven through its handlers: the panels, lists and card
// types of its four TN VED groups, the composed name, the card check in its order,
// the rows it writes, updates and loads back, and its TN VED picker.
class TestBicycleForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<Tbicycle_OpisanieFRM> picker;
    std::unique_ptr<TNC_bicycle_frm> owner;
    // The object that owner holds, as a plain pointer for short access. It is valid only from init
    // to cleanup.
    TNC_bicycle_frm* form = nullptr;
    // The last code the picker handed to its mainPick callback; empty means that nothing has been
    // picked in this test.
    QString mainCode;

    // Finds the group by the start of its list text, since an entry may hold more than the four
    // digits. QComboBox signals a change only when the index differs, so choosing the current
    // group again triggers nothing, and a code without a match leaves the choice as it was.
    void chooseGroup(const QString& code)
    {
        for (int i = 0; i < form->cbTnved_G->count(); ++i)
            if (form->cbTnved_G->itemText(i).startsWith(code))
                form->cbTnved_G->setCurrentIndex(i);
    }
    // The type must be in the list at this moment: findText returns -1 for a missing one, which
    // deselects the box. "Набор" therefore needs group 9503 first.
    void chooseType(const QString& type)
    {
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(type));
        // Setting an index from code does not emit QComboBox's activated signal, which is kept for
        // the user's choices, so the handler is called here.
        form->cbTovarGtinSelect();
    }
    QStringList types() const
    {
        QStringList out;
        for (int i = 0; i < form->cbTovarGtin->count(); ++i)
            out << form->cbTovarGtin->itemText(i);
        return out;
    }
    // A card of the group that passes the check: the group's first code from its list.
    void enterValid(const QString& group)
    {
        // The group comes first because changing it refills the code list from which the next line
        // takes entry 0. Kind, brakes and shock absorber are not entered here, so a passing check
        // relies on the values the form itself puts there.
        chooseGroup(group);
        form->edTNVED->setCurrentIndex(0);
        form->acGtinBox->setEditText(kGtin1);
        form->ACcbBrand->setEditText(u"Вектор"_s);
        form->edRama->setText(u"19"_s);
        form->edMassa->setText(u"14,5"_s);
        form->edArtikul->setText(u"X-100"_s);
        form->edObod->setText(u"26"_s);
        form->edProfil->setText(u"2,1"_s);
        // The power matters to 8711 alone: the check of 8712 passes over an empty one, and the
        // rows of 8712 and 8714 leave the engine columns 19 to 21 empty.
        form->edPover->setText(u"250"_s);
    }
    QStringList rowCells(int row) const
    {
        QStringList out;
        for (int c = 0; c < form->sgNK->ColCount(); ++c)
            out << form->sgNK->Cells(c, row);
        return out;
    }
    void clickRow(int row)
    {
        // The handler takes no row number, so the grid's current row has to be set before it is
        // called.
        form->sgNK->setRow(row);
        form->sgNKClick();
    }
    // Gives the numbers of the non-empty columns in rising order. It stops before CarriedColumn,
    // so the card that a row carries past the table's own columns is not counted.
    QStringList filledColumns(int row) const
    {
        QStringList out;
        for (int c = 0; c < NkCardKit::CarriedColumn(*form->sgNK); ++c)
            if (!form->sgNK->Cells(c, row).isEmpty())
                out << QString::number(c);
        return out;
    }

private slots:
    void init()
    {
        // The session starts before either window is built and ends after both are gone.
        startSession();
        picker = std::make_unique<Tbicycle_OpisanieFRM>();
        owner = std::make_unique<TNC_bicycle_frm>();
        form = owner.get();
        // Points the global form pointer at this test's form; cleanup sets it back to null, so
        // that the next test starts without the old one.
        NC_bicycle_frm = form;
        wireCardHost(*form, [] { return kInn; });
        picker->mainPick = [this](const QString& code, const QString&) { mainCode = code; };
        // No main window exists here, so the picker gets a null rectangle as its geometry.
        picker->mainGeometry = [] { return QRect(); };
        mainCode.clear();
        // Calls the show handler without putting a window on the screen. Tests that need real
        // visibility or focus call show() themselves.
        form->FormShow();
    }
    void cleanup()
    {
        owner.reset();
        picker.reset();
        form = nullptr;
        NC_bicycle_frm = nullptr;
        endSession();
    }

    // ---- the groups

    void eachGroupHasItsPanelsAndLists_data()
    {
        // "shown" is compared as a whole list, so its order must be the order in which the test
        // asks for the panels. "category" and "kind" are the texts preselected after the group
        // change, and "set" tells whether the type "Набор" is offered.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("codes");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("categories");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<bool>("set");
        // pDvig, the engine's panel, stands first so that all.mid(1) means all six panels but that
        // one, as 8712 and 9503 need it.
        const QStringList all = {u"pDvig"_s,      u"pTormoz"_s, u"pArtikul"_s,
                                 u"pModArtSos"_s, u"pVilka"_s,  u"pAmort"_s};
        QTest::newRow("8711") << u"8711"_s << all << 10 << u"Велосипеды с двигателями"_s << 3
                              << u"ВЕЛОСИПЕД С ДВИГАТЕЛЕМ ВНУТРЕННЕГО СГОРАНИЯ"_s << 2 << false;
        QTest::newRow("8712") << u"8712"_s << all.mid(1) << 2 << u"Велосипеды без двигателя"_s << 21
                              << u"ВЕЛОСИПЕД BMX"_s << 23 << false;
        QTest::newRow("8714 frames") << u"8714"_s << QStringList() << 4 << u"Рамы велосипедные"_s << 4
                                     << u"РАМА ДЛЯ ТРАНСПОРТНОГО ВЕЛОСИПЕДА"_s << 3 << false;
        QTest::newRow("9503 toys") << u"9503"_s << all.mid(1) << 1 << u"Велосипеды транспортные для детей"_s
                                   << 1 << u"ВЕЛОСИПЕД BMX"_s << 23 << true;
    }
    void eachGroupHasItsPanelsAndLists()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, shown);
        QFETCH(int, codes);
        QFETCH(QString, category);
        QFETCH(int, categories);
        QFETCH(QString, kind);
        QFETCH(int, kinds);
        QFETCH(bool, set);
        // isVisible is false for a child of a hidden window, so the form has to be really shown
        // before the panels are asked.
        form->show();
        // Goes through another group first, so that choosing the tested one is a real change even
        // if the form already starts with it. 8711 is reached from 8712, the others from 8711.
        chooseGroup(u"8711"_s == group ? u"8712"_s : u"8711"_s);
        chooseGroup(group);
        QStringList visible;
        for (const QString& name :
             {u"pDvig"_s, u"pTormoz"_s, u"pArtikul"_s, u"pModArtSos"_s, u"pVilka"_s, u"pAmort"_s})
            if (form->findChild<QWidget*>(name)->isVisible())
                visible << name;
        QCOMPARE(visible, shown);
        QCOMPARE(form->edTNVED->count(), codes);
        QVERIFY(form->edTNVED->itemText(0).startsWith(group));
        // The catalogue's list is shown: the group's first code is chosen.
        QCOMPARE(form->edTNVED->currentIndex(), 0);
        QCOMPARE(form->cbKategoriya->count(), categories);
        QCOMPARE(form->cbKategoriya->currentText(), category);
        QCOMPARE(form->ACcbVid->currentText(), kind);
        QCOMPARE(form->unitList(u"ListVid"_s).size(), kinds);
        QCOMPARE(types().contains(u"Набор"_s), set);
        testsupport::screenshot(form, u"bicycle_form_"_s + group + u".png"_s);
        form->hide();
    }

    void categoriesGiveTheirIds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("motor") << u"Велосипеды с электрическим двигателем"_s << u"230919"_s;
        QTest::newRow("shared by 8712 and 9503") << u"Велосипеды транспортные для детей"_s << u"230967"_s;
        QTest::newRow("last of 8712") << u"Рикамбент (лежачий велосипед)"_s << u"234169"_s;
        QTest::newRow("frames") << u"Рамы для специальных велосипедов"_s << u"234143"_s;
        // The lookup compares names exactly: the same words in lower case find nothing, and the
        // result is an empty id instead of an error.
        QTest::newRow("letter case counts") << u"велосипеды bmx"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    // No group is chosen before the lookup, so names that belong to 8711, 8712 and 8714 all have
    // to resolve from the form's first state.
    void categoriesGiveTheirIds()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QCOMPARE(form->KindToCategoryId(name), id);
    }

    // Every showing offers the years 2000 to 2040 and puts 2024 into the year box.
    void theYearsAfterEveryShowing()
    {
        // Another year is entered first, so the 2024 read below can come only from the second
        // FormShow.
        form->acbGod->setEditText(u"2031"_s);
        form->FormShow();
        QCOMPARE(form->acbGod->currentText(), u"2024"_s);
        form->acbGodDropDown();
        // 2000 to 2040 makes 41 years at indexes 0 to 40, and the closing "not classified" entry
        // at index 41 makes 42.
        QCOMPARE(form->acbGod->count(), 42);
        QCOMPARE(form->acbGod->itemText(0), u"2000"_s);
        QCOMPARE(form->acbGod->itemText(40), u"2040"_s);
        QCOMPARE(form->acbGod->itemText(41), u"НЕ КЛАССИФИЦИРОВАНО"_s);
        // Filling the list when it drops down must not disturb the year already in the box.
        QCOMPARE(form->acbGod->currentText(), u"2024"_s);
    }

    // "Набор" comes with 9503 and goes with another group; while it is chosen a group
    // change leaves the lists and the types as they are.
    void aSetOnlyForToyBicycles()
    {
        chooseGroup(u"9503"_s);
        chooseType(u"Набор"_s);
        // isVisibleTo asks whether the panel would show if the form did; the form is not on screen
        // here, so isVisible would be false in either case.
        QVERIFY(form->pNabor->isVisibleTo(form));
        const int codes = form->edTNVED->count();
        // 9503 has one code and 8711 has ten, so an unchanged count proves that the lists were not
        // refilled.
        chooseGroup(u"8711"_s);
        QCOMPARE(form->edTNVED->count(), codes);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Набор"_s);
        // The type has to leave "Набор" first, otherwise the next group change would leave the
        // lists alone as well.
        chooseType(u"Единица товара"_s);
        chooseGroup(u"8712"_s);
        QCOMPARE(types(), (QStringList{u"Единица товара"_s, u"Техническая карточка"_s}));
        QCOMPARE(form->edTNVED->count(), 2);
    }

    // A frame's model or article shows only with the optional page.
    void aFramesArticleIsOptional()
    {
        form->show();
        chooseGroup(u"8714"_s);
        QVERIFY(!form->pArtikul->isVisible());
        form->cbNotMandat->setChecked(true);
        QVERIFY(form->pArtikul->isVisible());
        // Unticking has to hide the panel again, so the switch is tried in both directions.
        form->cbNotMandat->setChecked(false);
        QVERIFY(!form->pArtikul->isVisible());
        form->hide();
    }

    // ---- the name

    void theComposedName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("article");
        QTest::addColumn<bool>("country");
        QTest::addColumn<QString>("name");
        // Shows how the parts are joined: the kind keeps its first capital and is lowered after
        // it, the brand follows without a comma, then come the frame material in lower case, the
        // article with its caption lowered, and the country cut down to its name.
        QTest::newRow("every part")
            << u"ВЕЛОСИПЕД МАУНТИНБАЙК"_s << u"Вектор"_s << u"X-100"_s << true
            << u"Велосипед маунтинбайк Вектор, материал рамы алюминий, артикул X-100, Россия"_s;
        // The brand "НЕТ" means no brand, as "без товарного знака" does in the next row: both
        // leave the brand out of the name. With the country switch off, the name ends at the
        // article.
        QTest::newRow("latin letters lowered too") << u"ВЕЛОСИПЕД BMX"_s << u"НЕТ"_s << u"B1"_s << false
                                                   << u"Велосипед bmx, материал рамы алюминий, артикул B1"_s;
        // An empty article does not remove its part: the caption stays, and the name ends in a
        // space.
        QTest::newRow("no brand, empty article")
            << u"ВЕЛОСИПЕД BMX"_s << u"без товарного знака"_s << QString() << false
            << u"Велосипед bmx, материал рамы алюминий, артикул "_s;
        // The kind begins the name, so without it the result is empty even though brand, article
        // and country are given.
        QTest::newRow("no kind, no name") << QString() << u"Вектор"_s << u"X-100"_s << true << QString();
    }
    void theComposedName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, brand);
        QFETCH(QString, article);
        QFETCH(bool, country);
        QFETCH(QString, name);
        // The group is chosen before the other editors because it preselects a kind and would
        // overwrite an earlier entry.
        chooseGroup(u"8712"_s);
        form->switches.value(u"cbCountry"_s)->setChecked(country);
        form->ACcbCountry->setEditText(kRussia);
        form->cbRama->setCurrentIndex(form->cbRama->findText(u"АЛЮМИНИЙ"_s));
        form->cbArtikul->setEditText(u"Артикул"_s);
        form->ACcbBrand->setEditText(brand);
        form->edArtikul->setText(article);
        form->ACcbVid->setEditText(kind);
        // Composes the name explicitly after the last edit, so the result does not depend on which
        // of the editors update it by themselves.
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
        // The size switch takes no part in the editor's name.
        form->switches.value(u"cbRazmer"_s)->setChecked(false);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    // ---- the check

    void checkRefusesInOrder_data()
    {
        // "spoil" names the fields to break, separated by spaces. Where two are given, the
        // expected message belongs to the one checked first. Together the rows fix this order:
        // frame size before mass, code before kind, kind before brakes, brakes before shock
        // absorber, and both shock absorber and engine power before rim size.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("name") << u"8712"_s << u"mmNK"_s << u"Необходимо указать название товара"_s
                              << u"mmNK"_s;
        QTest::newRow("frame size before mass")
            << u"8712"_s << u"edRama edMassa"_s << u"Необходимо указать размер рамы"_s << u"edRama"_s;
        QTest::newRow("mass") << u"8712"_s << u"edMassa"_s << u"Необходимо указать вес изделия"_s
                              << u"edMassa"_s;
        QTest::newRow("a code typed alone")
            << u"8712"_s << u"typed ACcbVid"_s << u"Выберите или укажите корректный ТН ВЭД из 10 цифр"_s
            << u"edTNVED"_s;
        QTest::newRow("kind") << u"8712"_s << u"ACcbVid acbTormoz"_s << u"Необходимо выбрать вид изделия"_s
                              << u"ACcbVid"_s;
        QTest::newRow("brakes") << u"8712"_s << u"acbTormoz acbAmort"_s
                                << u"Необходимо выбрать тип тормозной системы"_s << u"acbTormoz"_s;
        QTest::newRow("shock absorber") << u"9503"_s << u"acbAmort edObod"_s
                                        << u"Необходимо выбрать тип заднего амортизатора"_s << u"acbAmort"_s;
        QTest::newRow("an engine's power")
            << u"8711"_s << u"edPover edObod"_s << u"Необходимо указать мощность двигателя"_s << u"edPover"_s;
        // Power and rim size are both missing, and the message is about the rim, so the power is
        // not asked of a group without an engine.
        QTest::newRow("no power without an engine")
            << u"8712"_s << u"edPover edObod"_s << u"Необходимо указать размер обода"_s << u"edObod"_s;
        QTest::newRow("tyre profile")
            << u"8712"_s << u"edProfil"_s << u"Необходимо указать ширину профиля шины"_s << u"edProfil"_s;
        // An empty message means that the check passes. Four fields are empty here, yet a frame is
        // accepted because the check asks for none of them in 8714.
        QTest::newRow("a frame ends after its kind")
            << u"8714"_s << u"acbTormoz acbAmort edObod edProfil"_s << QString() << QString();
    }
    void checkRefusesInOrder()
    {
        QFETCH(QString, group);
        QFETCH(QString, spoil);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        form->show();
        form->activateWindow();
        // A window that is not active has no focus widget, so the focus comparison below can work
        // only after activation.
        QVERIFY(QTest::qWaitForWindowActive(form));
        enterValid(group);
        // The name is the user's: a kind left out leaves it.
        form->ckbMy->setChecked(true);
        // Without a name of the user's own, an emptied kind would also empty the composed name,
        // and the check could stop at the name instead of the field under test.
        form->mmNK->setPlainText(u"Велосипед тест"_s);
        for (const QString& name : spoil.split(u' ')) {
            if (name == u"mmNK"_s) {
                form->ckbMy->setChecked(true);
                // Blanks and line breaks alone must count as no name.
                form->mmNK->setPlainText(u" \r\n"_s);
            } else if (name == u"typed"_s) {
                // The first ten characters of an entry are the bare code without its description.
                // This is a correct code, but typed this way it is not an entry of the list, and
                // the check refuses it.
                form->edTNVED->setEditText(form->edTNVED->itemText(0).left(10));
            } else if (auto* edit = form->findChild<QLineEdit*>(name);
                       edit && !edit->parent()->inherits("QComboBox")) {
                // A space instead of an empty text shows that blanks do not count as a value. The
                // parent test in the condition keeps the inner line edit of an editable combo box
                // out of this branch; such boxes are emptied in the next one.
                edit->setText(u" "_s);
            } else if (auto* box = form->findChild<QComboBox*>(name)) {
                box->setEditText(QString());
            } else {
                // A name that matches no editor fails the test at once; otherwise the row would
                // run with nothing spoiled.
                QFAIL(qPrintable(name));
            }
        }
        QCOMPARE(form->CheckKartNK(), message.isEmpty());
        // Exactly one message is expected even where two fields are spoiled, because the check
        // stops at the first refusal.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Focus may move only after events are handled, so the comparison is retried. The row that
        // passes the check names no focus and skips it.
        if (!focus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                         focus);
        form->hide();
    }

    // A set asks for its first member: a GTIN of 13 or 14 digits and a quantity.
    void aSetAsksForItsFirstMember_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("no member") << QString() << u"1"_s
                                   << u"Необходимо указать ГТИН товаров, входящих в состав набора"_s;
        QTest::newRow("twelve digits")
            << u"460123456789"_s << u"1"_s
            << u"ГТИН товаров, входящих в состав набора должен состоять из 13 или 14 символов"_s;
        // This one has the right length of 13 but ends in two letters, so counting characters is
        // not enough.
        QTest::newRow("not digits")
            << u"46012345678AB"_s << u"1"_s
            << u"ГТИН товаров, входящих в состав набора должен состоять из 13 или 14 символов"_s;
        QTest::newRow("no quantity") << kGtin2 << u" "_s
                                     << u"Необходимо указать количество товаров, входящих в состав набора"_s;
        // 0 before the 13 digits of kGtin2 gives the 14-digit form, which is accepted too.
        QTest::newRow("a whole member") << u"0"_s + kGtin2 << u"2"_s << QString();
    }
    void aSetAsksForItsFirstMember()
    {
        QFETCH(QString, gtin);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        chooseGroup(u"9503"_s);
        chooseType(u"Набор"_s);
        // Only the name, the card's GTIN and one member are entered. Frame size, mass and the
        // other bicycle fields are left alone, since the check does not ask a set for them.
        form->mmNK->setPlainText(u"Набор велосипедов"_s);
        form->acGtinBox->setEditText(kGtin1);
        // Row 1 of the member table is the first member, with its GTIN in column 0 and its
        // quantity in column 1.
        form->sgNabor->setCells(0, 1, gtin);
        form->sgNabor->setCells(1, 1, quantity);
        QCOMPARE(form->CheckKartNK(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // ---- rows

    void aRowHoldsTheGroupsColumns_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("filled");
        // The 12 columns that all three groups of this test fill, among them heading, name, brand,
        // kind, frame, mass, code, card type, category and GTIN.
        const QStringList always = {u"0"_s, u"1"_s,  u"2"_s,  u"5"_s,  u"7"_s,  u"8"_s,
                                    u"9"_s, u"22"_s, u"23"_s, u"24"_s, u"25"_s, u"26"_s};
        // Adds article, year, brakes, fork, tyre, rim and shock absorber: 13 more columns, 25 in
        // all. The motor list adds the three engine columns and comes to 28.
        QStringList bicycle =
            always + QStringList{u"3"_s,  u"4"_s,  u"6"_s,  u"10"_s, u"11"_s, u"12"_s, u"13"_s,
                                 u"14"_s, u"15"_s, u"16"_s, u"17"_s, u"18"_s, u"39"_s};
        QStringList motor = bicycle + QStringList{u"19"_s, u"20"_s, u"21"_s};
        // filledColumns counts upwards, so the expected list must be in numeric order; sorting as
        // text would put "10" before "2".
        const auto sorted = [](QStringList l) {
            std::sort(l.begin(), l.end(),
                      [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            return l;
        };
        QTest::newRow("8711 with its engine") << u"8711"_s << sorted(motor);
        QTest::newRow("8712") << u"8712"_s << sorted(bicycle);
        QTest::newRow("8714 leaves most out") << u"8714"_s << sorted(always);
    }
    // The first card added while the list is shown starts a working table of 40 columns.
    void aRowHoldsTheGroupsColumns()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, filled);
        QCOMPARE(form->ModeNK, u"AL"_s);
        enterValid(group);
        form->sbSaveGtinClick();
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 40);
        // Row 0 holds the titles, so one saved card makes two rows.
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(filledColumns(1), filled);
        QCOMPARE(form->sgNK->Cells(0, 1), group);
        // The row takes just the ten digits of the chosen entry, without the description.
        QCOMPARE(form->sgNK->Cells(23, 1), form->edTNVED->itemText(0).left(10));
        QCOMPARE(form->sgNK->Cells(26, 1), kGtin1);
        QCOMPARE(form->sgNK->Cells(39, 0), u"Амортизатор"_s);
        // The same GTIN is refused; an empty box is never a duplicate.
        form->sbSaveGtinClick();
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s});
        QCOMPARE(form->sgNK->RowCount(), 2);
    }

    // The optional columns go into the row with the optional page only.
    void optionalColumnsWithTheOptionalPage()
    {
        enterValid(u"8712"_s);
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(kRussia);
        form->edDS->setText(u"ЕАЭС N RU Д-CN.АБ12.В.00001/24"_s);
        form->tDS->setDate(QDate(2024, 3, 5));
        form->edProduser->setText(u"ООО \"Вело\""_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->Cells(29, 1), u"RU"_s);
        QCOMPARE(form->sgNK->Cells(31, 1), u"ЕАЭС N RU Д-CN.АБ12.В.00001/24"_s);
        QCOMPARE(form->sgNK->Cells(32, 1), u"05.03.2024"_s);
        // Columns 33 and 34 hold the number and date of the other permit. It was not entered, so
        // neither cell is filled.
        QCOMPARE(form->sgNK->Cells(33, 1), QString());
        QCOMPARE(form->sgNK->Cells(34, 1), QString());
        QCOMPARE(form->sgNK->Cells(36, 1), u"ООО \"Вело\""_s);
    }

    // Updating a row without the optional page empties its optional columns and its
    // status; with it, a value left out keeps the row's; other rows stay.
    void updatingARow()
    {
        enterValid(u"8712"_s);
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(kRussia);
        form->edProduser->setText(u"Завод"_s);
        form->sbSaveGtinClick();
        // The second card needs another GTIN, because one already in the table is refused.
        form->acGtinBox->setEditText(kGtin2);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        // The status is written by hand so that the update has something to clear in row 1 and
        // something to leave alone in row 2.
        for (int row : {1, 2})
            form->sgNK->setCells(28, row, u"Черновик"_s);
        // Taken after the status is set, so the comparison at the end covers that cell as well.
        const QStringList second = rowCells(2);
        form->sgNK->setRow(1);
        form->edProduser->clear();
        form->edImporter->setText(u"Импорт"_s);
        form->sbCorrectClick();
        // The status goes even while the optional page is on; the producer, cleared in its editor,
        // keeps the row's value.
        QCOMPARE(form->sgNK->Cells(28, 1), QString());
        QCOMPARE(form->sgNK->Cells(36, 1), u"Завод"_s);
        QCOMPARE(form->sgNK->Cells(37, 1), u"Импорт"_s);
        form->cbNotMandat->setChecked(false);
        form->sbCorrectClick();
        // The range ends at 38 because column 39 is the shock absorber, which belongs to the
        // bicycle groups and not to the optional page.
        for (int col = 28; col <= 38; ++col)
            QVERIFY2(form->sgNK->Cells(col, 1).isEmpty(), qPrintable(QString::number(col)));
        QCOMPARE(rowCells(2), second);
    }

    // A row goes back into the editors as it is: its name, its type (a simplified
    // stock card as a technical one), its group; a simplified card's own row not.
    void loadingARow()
    {
        enterValid(u"8711"_s);
        form->edPover->setText(u"500"_s);
        form->cbPoverEi->setCurrentIndex(1);
        form->sbSaveGtinClick();
        // The form would not compose this name, so finding it in the editor later shows that
        // loading takes the cell as it is.
        form->sgNK->setCells(1, 1, u"Мой велосипед"_s);
        form->sgNK->setCells(24, 1, u"Упрощенная (остатки)"_s);
        // There is no such day, so the date cannot be parsed; the date box is expected to show 1
        // January 2000 after loading.
        form->sgNK->setCells(32, 1, u"31.02.2024"_s);
        // Moves the form to another group and empties the power, so that what is found after the
        // click can come only from the row.
        chooseGroup(u"8714"_s);
        form->edPover->clear();
        clickRow(1);
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"8711"_s));
        QCOMPARE(form->edTNVED->currentIndex(), 0);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        QCOMPARE(types().size(), 3);
        QCOMPARE(form->mmNK->toPlainText(), u"Мой велосипед"_s);
        QCOMPARE(form->edPover->text(), u"500"_s);
        QCOMPARE(form->cbPoverEi->currentText(), u"Вт"_s);
        QCOMPARE(form->tDS->date(), QDate(2000, 1, 1));

        // A simplified stock card's row: column 0 holds "87".
        const int rows = form->sgNK->RowCount();
        // Adds the row straight to the grid, since the form's own save would not put "87" into
        // column 0.
        form->sgNK->setRowCount(rows + 1);
        form->sgNK->setCells(0, rows, u"87"_s);
        form->sgNK->setCells(1, rows, u"Остаток"_s);
        form->sgNK->setCells(4, rows, u"Z-9"_s);
        clickRow(rows);
        // The name still belongs to the row loaded before, which shows that the click on the stock
        // card's row changed nothing.
        QCOMPARE(form->mmNK->toPlainText(), u"Мой велосипед"_s);
        QVERIFY(form->edArtikul->text() != u"Z-9"_s);
    }

    // ---- the session window's card lines

    // Every card but an archived one gives a line of 26 fields, whatever its group; an
    // answer without cards is told.
    void sessionLines()
    {
        // The first card has every field the line needs. The archived one has just a GTIN and a
        // status, and must appear in neither result list.
        const QString answer =
            u"{\"results\":[{\"gtin\":\"04601234567890\",\"name\":\"Велосипед \\\"Лето\\\"\",\"brand\":\""
            u"Вектор\",\"productKind\":\"ВЕЛОСИПЕД BMX\",\"model\":\"X-1\",\"frameMaterial\":\"СТАЛЬ\",\""
            u"frameSize\":\"19 см\",\"productionYear\":\"2024\",\"weightGross\":\"14\",\"brakeSystemType"
            u"\":\"ОБОДНАЯ\",\"frontForkType\":\"ЖЕСТКАЯ\",\"beadSeatDiameter\":\"26\",\"beadSeatDiamete"
            u"rUnit\":\"дюйм\",\"tireProfileWidth\":\"2,1\",\"tireProfileWidthUnit\":\"дюйм\",\"engineTy"
            u"pe\":\"\",\"enginePower\":\"\",\"country\":\"РОССИЯ\",\"countryAlpha2\":\"RU\",\"inn\":\"7"
            u"707083893\",\"tnVedCode\":\"8712\",\"tnVedCode10\":\"8712003000\",\"goodStatus\":\"draft\""
            u",\"id\":\"77\",\"productGroupId\":\"9\",\"isTechGtin\":true},{\"gtin\":\"04601234567906\","
            u"\"goodStatus\":\"archived\"}]}"_s;
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(answer, false, false, lines, gtins));
        QCOMPARE(gtins, QStringList{u"04601234567890"_s});
        // The line starts with the card's number and its GTIN, both unquoted, then come the quoted
        // fields. Quotes inside a value become &quot;, empty engine fields keep their places, the
        // status stays as the answer gives it, and isTechGtin becomes the type text at the end.
        QCOMPARE(lines,
                 QStringList{
                     u"1;04601234567890;\"Велосипед &quot;Лето&quot;\";\"Вектор\";\"ВЕЛОСИПЕД BMX\";\"X-1\";"
                     u"\"СТАЛЬ\";\"19 см\";\"2024\";\"14\";\"ОБОДНАЯ\";\"ЖЕСТКАЯ\";\"26\";\"дюйм\";\"2,1\";"
                     u"\"дюйм\";\"\";\"\";\"РОССИЯ\";\"RU\";\"7707083893\";\"8712\";\"8712003000\";\"draft\";"
                     u"\"77\";\"Техническая карточка\""_s});
        // An empty result list returns false and gives one message; the successful call before it
        // gave none.
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Не удалось получить реквизиты карточек\r\nВоспользуйтесь методами True API"_s});
    }

    // ---- the picker

    void thePickersTree()
    {
        QCOMPARE(picker->nodes().size(), 34);
        QStringList tops;
        for (const NkTnVedTree::Node& n : picker->nodes())
            if (n.level == 0)
                tops << n.text.left(4);
        QCOMPARE(tops, (QStringList{u"8711"_s, u"8712"_s, u"8714"_s, u"9503"_s}));
        QCOMPARE(picker->nodes().last().text, u"9503001009: прочие"_s);
        QCOMPARE(picker->nodes().at(nodeIndex(*picker, u"9503:"_s)).text.size(), 255);
        QVERIFY(picker->RichEdit1->toPlainText().contains(
            u"КОДЫ ТОВАРНОЙ НОМЕНКЛАТУРЫ, ПОДЛЕЖАЩИЕ МАРКИРОВКЕ ДЛЯ ВЕЛОСИПЕДОВ И ВЕЛОСИПЕДНЫХ РАМ"_s));
        // Every code the form offers is a node of the tree.
        for (const NkProfile::Heading& h : form->profile().headings)
            for (const QString& code : h.codes)
                QVERIFY2(nodeIndex(*picker, code.left(10) + u':') >= 0, qPrintable(code));
    }

    // A node not marked does nothing; a frame's code switches the form to 8714 and
    // fills its code box with the node, which the check takes as a code from the list.
    void pickingACode()
    {
        form->show();
        chooseGroup(u"8712"_s);
        picker->show();
        // This heading's text has a space before the colon, unlike the codes that can be picked,
        // so the search text must have it too.
        picker->selectNode(nodeIndex(*picker, u"8711201000 :"_s));
        picker->TreeView1DblClick();
        QVERIFY(picker->isVisible());
        QCOMPARE(mainCode, QString());
        const int index = nodeIndex(*picker, u"8714911004:"_s);
        picker->selectNode(index);
        picker->TreeView1DblClick();
        // A successful pick does three things: it closes the picker, reports the bare code through
        // mainPick and sets the group, code and kind in the form.
        QVERIFY(!picker->isVisible());
        QCOMPARE(mainCode, u"8714911004"_s);
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"8714"_s));
        QCOMPARE(form->edTNVED->currentText(), u"8714911004: из алюминиевых сплавов"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"РАМА ДЛЯ ТРАНСПОРТНОГО ВЕЛОСИПЕДА"_s);
        // The GTIN, frame size and mass are all that is entered by hand; the picked code and the
        // values set with the group must satisfy the rest of the check.
        form->acGtinBox->setEditText(kGtin1);
        form->edRama->setText(u"19"_s);
        form->edMassa->setText(u"2"_s);
        QVERIFY(form->CheckKartNK());
        form->hide();
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a source
// file and not in a header.
TEXTORIAN_TEST_MAIN(TestBicycleForm)
#include "tst_bicycleform.moc"
