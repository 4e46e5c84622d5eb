/*
 * Runs the card editor of medical devices on top of the kit's card form. The constructor builds
 * the group's editors and hooks checks and row handling into the kit's steps, so adding a card
 * passes through checkFields and then finishRow. A change of group or category reshapes the panels
 * and refills the kind, size and TRU lists; a code of 3926 or 4015 first narrows the categories.
 * Reading a row back repeats that chain in order, because each refill replaces choices made before
 * it. The registry lookup adds a model to the certificate number that checkFields demands.
 */
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"

#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkCardRek.h"
#include "catalogue/wheelchairs/MedRegistry.h"
#include "catalogue/wheelchairs/WheelchairsProfile.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::guarded;

// The code picker reads this pointer each time it needs the card form, so it must be null whenever
// no form exists.
TNC_wheelchairs_frm* NC_wheelchairs_frm = nullptr;

namespace {

// Compared with the whole text of the category box, so it must match the profile's category name
// letter for letter.
const QString kProstheses = u"Части и функциональные узлы протезов"_s;

// The controls a category may show or hide; every category starts from this base.
const QStringList kShownAtBase{u"pSize"_s, u"pUpak"_s, u"pSostav"_s};
// Names as setPanel looks them up. A panel that some category shows has to be listed here, or it
// would stay visible after the user moves on to another category.
const QStringList kHiddenAtBase{u"pArtikul"_s,  u"pColor"_s,  u"pPol"_s, u"ckSteril"_s,
                                u"ckOdnoras"_s, u"pVolume"_s, u"pTru"_s, u"pFunk"_s};

// The categories whose cards must name a size.
const QStringList kSized{u"Маски лицевые для защиты дыхательных путей"_s,
                         u"Перчатки медицинские пластмассовые"_s,
                         u"Перчатки хирургические"_s,
                         u"Перчатки стоматологические, ветеринарные, диагностические"_s,
                         u"Перчатки смотровые"_s,
                         u"Пеленки впитывающие для взрослых"_s};

// The editor's rows keep their card type in this column (the attribute table its
// product kind).
constexpr int kEditorTypeColumn = 5;

// Written by finishRow and compared by loadEditorRow; changing one side alone would make saved
// rows read back as unchecked.
const QString kYes = u"ДА"_s;
const QString kNo = u"НЕТ"_s;

// The box layout that holds the widget, searched from the form's own layout.
QBoxLayout* layoutOf(QLayout* root, QWidget* w)
{
    // The recursion passes null for an item that is a widget or a spacer, and it ends here.
    if (!root)
        return nullptr;
    // indexOf sees only direct items, so the layout returned is the one where an index next to the
    // widget is valid.
    if (auto* box = qobject_cast<QBoxLayout*>(root); box && box->indexOf(w) >= 0)
        return box;
    for (int i = 0; i < root->count(); ++i)
        if (QBoxLayout* found = layoutOf(root->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

// Replaces a box's items without signals, so no listener sees the half-filled list. Callers must
// run the follow-up for the new choice themselves, as edTNVEDNarrow does with cbKategoriyaChange.
void refill(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
}

} // namespace

// Creates the group's editors, then calls finishBuild, places the models box, registers the step
// hooks and lastly makes this class's connections. The starting values are set before those
// connections, so they do not reach the handlers connected here.
TNC_wheelchairs_frm::TNC_wheelchairs_frm(QWidget* parent) : TNkCardForm(WheelchairsProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    QWidget* page = TabSheet1;
    cbArtikul = platform::controls::list(page, "cbArtikul", p.list(u"articleKinds"_s));
    // Entry 1 is the one loadRow picks for "Артикул".
    cbArtikul->setCurrentIndex(1);
    edArtikul = platform::controls::edit(page, "edArtikul");
    edArtikul->setMaxLength(50);
    mmSostav = platform::make<QPlainTextEdit>(page, "mmSostav");
    mmSostav->setPlainText(u"Хлопок 100%"_s);
    edKolUpak = platform::controls::edit(page, "edKolUpak");
    edKolUpak->setMaxLength(50);
    cbColUpak = platform::controls::list(page, "cbColUpak", p.list(u"packUnits"_s), true);
    cbColUpak->setCurrentIndex(0);
    ckSteril = platform::controls::check(page, "ckSteril", u"Является стерильным"_s);
    acSize = platform::controls::list(page, "acSize", {}, true);
    edSrokSlug = platform::controls::edit(page, "edSrokSlug");
    edSrokSlug->setMaxLength(50);
    cbSrokSlug = platform::controls::list(page, "cbSrokSlug", p.list(u"lifeUnits"_s));
    cbSrokSlug->setCurrentIndex(2);
    ckOdnoras = platform::controls::check(page, "ckOdnoras", u"Является одноразовым"_s);
    edRegMed = platform::controls::edit(page, "edRegMed");
    edRegMed->setToolTip(u"Регистрационное удостоверение"_s);
    edVolume = platform::controls::edit(page, "edVolume");
    edVolume->setMaxLength(50);
    cbVolume = platform::controls::list(page, "cbVolume", p.list(u"volumeUnits"_s));
    cbVolume->setCurrentIndex(0);
    cbPol = platform::controls::list(page, "cbPol", p.list(u"genders"_s));
    cbPol->setCurrentIndex(0);
    cbSrokIsp = platform::controls::list(page, "cbSrokIsp", p.list(u"usePeriods"_s));
    cbSrokIsp->setCurrentIndex(0);
    acTru = platform::controls::list(page, "acTru");
    acFunk = platform::controls::list(page, "acFunk", p.list(u"purposes"_s), true);
    acFunk->setCurrentIndex(0);
    acSposob = platform::controls::list(page, "acSposob", p.list(u"wearWays"_s), true);
    acSposob->setCurrentIndex(0);
    edRost = platform::controls::edit(tsDop, "edRost");
    cbAge = platform::controls::list(tsDop, "cbAge", p.list(u"ages"_s));
    cbAge->setCurrentIndex(0);
    SpeedButton2 = platform::controls::button(page, "SpeedButton2", u"..."_s);
    SpeedButton2->setToolTip(u"Поиск в реестре Росздравнадзора"_s);
    // The models of a certificate, under the card table until one is picked.
    pBigRek = platform::make<QGroupBox>(this, "pBigRek");
    pBigRek->setTitle(u"Выбор модели из регистрационного удостоверения"_s);
    sgModelZdrav = platform::make<platform::StringGrid>(pBigRek, "sgModelZdrav");
    sgModelZdrav->setColCount(6);
    sgModelZdrav->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgModelZdrav->setMinimumHeight(110);
    auto* models = new QVBoxLayout(pBigRek);
    models->addWidget(sgModelZdrav);
    pBigRek->hide();

    finishBuild();
    // One place after sgNK in the same layout puts the box directly next to the table. If no box
    // layout holds the table, the box remains a child of the form without a place in a layout.
    if (QBoxLayout* table = layoutOf(layout(), sgNK))
        table->insertWidget(table->indexOf(sgNK) + 1, pBigRek);
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    hideEditorsNotLaidOut();
    ACcbBrand->setEditText(u"Без товарного знака"_s);

    // The hooks differ by moment: the check runs before the kit's own and can stop the card
    // through run.ok, finishRow corrects cells the kit has already written, and loadRow replaces
    // the kit's reading because this table mixes two row layouts.
    onStep(Step::CheckCard, At::Before, [this](StepRun& run) { run.ok = checkFields(); });
    onStep(Step::WriteRow, At::After, [this](StepRun& run) { finishRow(run.row); });
    onStep(Step::ClearCard, At::After, [this](StepRun&) { clearEditors(); });
    onStep(Step::LoadRow, At::Instead, [this](StepRun& run) { loadRow(run.row); });
    // The card's category was chosen without refilling its lists; its sizes are the
    // ones the size is read back into, or a change would go out without it.
    onStep(Step::LoadCard, At::After, [this](StepRun& run) {
        // Two lookups: the category text gives its id, and the id gives the key of a size list.
        const QString key =
            profile().maps.value(u"categorySize"_s).value(KindToCategoryId(cbKategoriya->currentText()));
        if (key.isEmpty())
            return;
        // The list must be rebuilt before the loop, since FillSizeByVid resets the size and
        // decides whether the box takes typed text.
        FillSizeByVid(key);
        for (const NkCardAnswers::Attr& a : run.card->attrs)
            if (a.id == "15435"_L1 || a.id == "422"_L1) {
                // A typed size is taken as it is; a list box can only select a size it contains,
                // and findText gives -1, no selection, for others.
                if (acSize->isEditable())
                    acSize->setEditText(a.value);
                else
                    acSize->setCurrentIndex(acSize->findText(a.value));
            }
    });
    // The second page is shown for every card kind but a set.
    onStep(Step::CardKind, At::After, [this](StepRun&) {
        const NkProfile::CardKind* kind = profile().cardKind(cbTovarGtin->currentText());
        PageControl1->setTabVisible(PageControl1->indexOf(tsDop), !(kind && kind->set));
    });
    PageControl1->setTabVisible(PageControl1->indexOf(tsDop), true);

    connect(SpeedButton2, &QPushButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(sgModelZdrav, &platform::StringGrid::cellDoubleClicked, this,
            guarded([this](int, int) { sgModelZdravDblClick(); }));
    // activated fires only when the user picks an entry. Code that sets the category by index has
    // to call cbKategoriyaChange itself.
    connect(cbKategoriya, &QComboBox::activated, this, guarded([this](int) { cbKategoriyaChange(); }));
    // editTextChanged also fires for text set by code, so showCode narrows the categories just as
    // typing does.
    connect(edTNVED, &QComboBox::editTextChanged, this, guarded([this](const QString&) { edTNVEDNarrow(); }));
    // Editors outside the composed name that still recompose it, as the user expects
    // the name to follow every change of the card.
    for (QComboBox* box : {cbColUpak, cbSrokSlug, cbVolume, cbPol})
        connect(box, &QComboBox::currentTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    for (QLineEdit* e : {edSrokSlug, edVolume, edRegMed})
        connect(e, &QLineEdit::textChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
}

void TNC_wheelchairs_frm::FormShow()
{
    // Saved around the kit's showing and put back, so whatever mode that call sets does not last.
    const QString mode = ModeNK;
    TNkCardForm::FormShow();
    ModeNK = mode;
}

void TNC_wheelchairs_frm::cbTnved_GChange()
{
    // The kit's part comes first, because the category read below must be the one left after the
    // group change. A set returns early and keeps the editor as the kit left it. The name is
    // recomposed last, when the first kind is already chosen.
    TNkCardForm::cbTnved_GChange();
    if (const NkProfile::CardKind* kind = profile().cardKind(cbTovarGtin->currentText()); kind && kind->set)
        return;
    FillVidByKategoriya(cbKategoriya->currentText());
    showFirstKind();
    UpdateMemo();
}

void TNC_wheelchairs_frm::cbKategoriyaChange()
{
    // FillVidByKategoriya has to come first: it fills ListVid, which showFirstKind then copies
    // into the kind box.
    FillVidByKategoriya(cbKategoriya->currentText());
    showFirstKind();
}

// Looks for a list named after the full code and falls back to the heading's common list. For
// 4015120000 it tries "categories4015120000", then "categories4015other". A partly typed code with
// no list of its own takes the fallback too. Being static, it reads the shared profile instead of
// a form's.
QStringList TNC_wheelchairs_frm::categoriesOfCode(const QString& code)
{
    const NkProfile::Profile& p = WheelchairsProfile::shared();
    const QString heading = code.left(4);
    if (heading != "3926"_L1 && heading != "4015"_L1)
        return {};
    const QString own = u"categories"_s + code.left(10);
    return p.lists.contains(own) ? p.list(own) : p.list(u"categories"_s + heading + u"other"_s);
}

void TNC_wheelchairs_frm::edTNVEDNarrow()
{
    const QStringList categories = categoriesOfCode(edTNVED->currentText());
    // An empty answer means the code sets no limit, so the current categories and the choice among
    // them stay.
    if (categories.isEmpty())
        return;
    // This runs on each edit of the code, so further typing after "4015" refills the list and
    // returns to its first category.
    refill(cbKategoriya, categories);
    cbKategoriya->setCurrentIndex(0);
    cbKategoriyaChange();
}

void TNC_wheelchairs_frm::setPanel(const QString& name, bool shown)
{
    if (QWidget* w = control(name))
        w->setVisible(shown);
}

void TNC_wheelchairs_frm::FillVidByKategoriya(const QString& category)
{
    // Starts from the base state so nothing of the previous category's panels remains, then
    // applies the category's "shows" and "hides" lists. The hides come last and win if a panel is
    // named in both.
    const NkProfile::Profile& p = profile();
    for (const QString& name : kShownAtBase)
        setPanel(name, true);
    for (const QString& name : kHiddenAtBase)
        setPanel(name, false);
    // Emptied first because only categories with an entry in categoryTru fill it again; codes of
    // the former category must not stay on offer.
    acTru->clear();
    // The id is the suffix of the three list names read below: kinds, shows and hides.
    const QString id = KindToCategoryId(category);
    FillVid(u"kinds"_s + id);
    for (const QString& name : p.list(u"shows"_s + id))
        setPanel(name, true);
    for (const QString& name : p.list(u"hides"_s + id))
        setPanel(name, false);
    if (const QString key = p.maps.value(u"categorySize"_s).value(id); !key.isEmpty())
        FillSizeByVid(key);
    if (const QString tru = p.maps.value(u"categoryTru"_s).value(id); !tru.isEmpty()) {
        refill(acTru, p.list(tru));
        acTru->setCurrentIndex(0);
    }
}

void TNC_wheelchairs_frm::FillSizeByVid(const QString& key)
{
    // Signals stay blocked through the whole rebuild, so listeners of the box do not act on the
    // passing values.
    const QSignalBlocker quiet(acSize);
    acSize->clear();
    const QStringList& sizes = profile().list(u"sizes"_s + key);
    // Gloves are sized from their list; a mask's size is typed.
    acSize->setEditable(sizes.isEmpty());
    acSize->addItems(sizes);
    // A list starts on its first size, while a typed size starts with no selection and an empty
    // text.
    acSize->setCurrentIndex(sizes.isEmpty() ? -1 : 0);
    if (acSize->isEditable())
        acSize->setEditText(QString());
}

void TNC_wheelchairs_frm::showFirstKind()
{
    // Relies on ListVid having been filled for the current category. The blocker ends before
    // ACcbVidSelect, so the choice of the kind is handled once, by that explicit call, after the
    // box is complete.
    const QStringList& kinds = unitList(u"ListVid"_s);
    {
        const QSignalBlocker quiet(ACcbVid);
        ACcbVid->clear();
        ACcbVid->addItems(kinds);
        ACcbVid->setCurrentIndex(kinds.isEmpty() ? -1 : 0);
    }
    ACcbVidSelect();
}

QString TNC_wheelchairs_frm::genderWord(const QString& kind, int item) const
{
    return NkCardKit::GenderWord(kind, item);
}

QList<int> TNC_wheelchairs_frm::packColumns(const QString& categoryId) const
{
    // The profile keeps the columns as text: "11 12 14" gives 11, 12 and 14, and repeated spaces
    // are skipped. A category with no entry gives an empty list, which makes finishRow empty all
    // of columns 11 to 18.
    QList<int> out;
    const QString listed = profile().maps.value(u"categoryColumns"_s).value(categoryId);
    for (const QString& c : listed.split(u' ', Qt::SkipEmptyParts))
        out << c.toInt();
    return out;
}

bool TNC_wheelchairs_frm::checkFields()
{
    // Tells the user, moves the focus to the field at fault and gives false, so each check can
    // return its result directly and only the first failure is reported.
    const auto refuse = [](QWidget* w, const QString& text) {
        platform::prompt().showMessage(text);
        w->setFocus();
        return false;
    };
    if (mmNK->toPlainText().trimmed().isEmpty())
        return refuse(mmNK, u"Необходимо заполнить наименование товара"_s);
    if (ACcbBrand->currentText().trimmed().isEmpty())
        return refuse(ACcbBrand, u"Необходимо заполнить товарный знак"_s);
    const QString permit = edRegMed->text().trimmed();
    if (permit.isEmpty())
        return refuse(edRegMed, u"Необходимо указать номер регистрационного удостоверения Росздравнадзора"_s);
    // Three colons are what sgModelZdravDblClick puts between number and model, so a number typed
    // without a model stops here.
    if (!permit.contains(u":::"_s))
        return refuse(edRegMed,
                      u"Номер регистрационного удостоверения должен состоять из\r\n"
                      u"номера бланка и наименования модели, разделенных тремя двоеточиями, без пробелов\r\n"
                      u"(Пример: 2019/8641:::Кресло-коляска SK-1)"_s);
    if (edSrokSlug->text().trimmed().isEmpty())
        return refuse(edSrokSlug, u"Необходимо указать срок службы товара"_s);
    if (edKolUpak->text().trimmed().isEmpty())
        return refuse(edKolUpak,
                      u"Необходимо указать количество единиц употребления в потребительской упаковке"_s);
    // Size is asked for only in the listed categories, compared by full name; spaces alone count
    // as no size.
    if (kSized.contains(cbKategoriya->currentText()) && acSize->currentText().trimmed().isEmpty())
        return refuse(acSize, u"Необходимо указать размер изделия"_s);
    return true;
}

// Adjusts a row the kit has just written, using the category and check boxes of the editor, not
// the row's own cells. It must therefore run while the editor still holds that card.
void TNC_wheelchairs_frm::finishRow(int row)
{
    const QString category = cbKategoriya->currentText();
    // Column 7 holds the certificate number; prostheses are stored without it, although
    // checkFields still asks for one.
    if (category == kProstheses)
        sgNK->setCells(7, row, QString());
    const QList<int> filled = packColumns(KindToCategoryId(category));
    // With "11 14" as the category's columns, 11 keeps the kit's value, 14 becomes "ДА" or "НЕТ",
    // and 12, 13 and 15 to 18 are emptied. An empty flag thus means the column does not apply,
    // which differs from "НЕТ".
    for (int c = 11; c <= 18; ++c) {
        if (!filled.contains(c))
            sgNK->setCells(c, row, QString());
        else if (c == 14)
            sgNK->setCells(c, row, ckOdnoras->isChecked() ? kYes : kNo);
        else if (c == 15)
            sgNK->setCells(c, row, ckSteril->isChecked() ? kYes : kNo);
    }
}

void TNC_wheelchairs_frm::clearEditors()
{
    for (QLineEdit* e : {edKolUpak, edVolume, edSrokSlug, edRegMed, edArtikul, edRost})
        e->clear();
    mmSostav->clear();
    ckSteril->setChecked(false);
    ckOdnoras->setChecked(false);
    cbAge->setCurrentIndex(0);
    // Index -1 leaves these boxes without a choice, unlike the age box, which returns to its first
    // entry.
    for (QComboBox* box : {cbPol, cbColUpak, cbVolume, cbSrokSlug, cbArtikul})
        box->setCurrentIndex(-1);
    // This removes the entries themselves as well as the choice; they come back when a category
    // with such lists is applied.
    acSize->clear();
    acTru->clear();
}

void TNC_wheelchairs_frm::SpeedButton2Click()
{
    const QString number = edRegMed->text().trimmed();
    if (number.isEmpty()) {
        platform::prompt().showMessage(u"Введите номер регистрационного удостоверения Росздравнадзора"_s);
        edRegMed->setFocus();
        return;
    }
    MedRegistry::Answer answer;
    {
        // The inner block ends the busy cursor before a message is shown or the grid is filled.
        platform::ScopedHourglass busy;
        answer = MedRegistry::Lookup(number);
    }
    // Any outcome other than a list of models ends in a message, and the models box is left as it
    // was.
    if (answer.outcome != MedRegistry::Outcome::Models) {
        platform::prompt().showMessage(MedRegistry::Message(answer, edRegMed->text()));
        return;
    }
    pBigRek->show();
    sgModelZdrav->beginUpdate();
    // One row more than the models, for the titles in row 0: three models make four rows, with the
    // models in rows 1 to 3.
    sgModelZdrav->setRowCount(int(answer.rows.size()) + 1);
    sgModelZdrav->setFixedRows(1);
    sgModelZdrav->setRows(0, MedRegistry::Titles());
    for (int r = 0; r < answer.rows.size(); ++r)
        sgModelZdrav->setRows(r + 1, answer.rows.at(r));
    sgModelZdrav->endUpdate();
    NkCardKit::FitColumns(*sgModelZdrav, 0, 0);
}

void TNC_wheelchairs_frm::sgModelZdravDblClick()
{
    // Row 0 holds the titles, and a row outside the grid means nothing is selected; neither may
    // add to the number.
    const int row = sgModelZdrav->Row();
    if (row < 1 || row >= sgModelZdrav->RowCount())
        return;
    // Column 1 supplies the model, so "2019/8641" becomes "2019/8641:::Кресло-коляска SK-1", the
    // form checkFields accepts.
    edRegMed->setText(edRegMed->text().trimmed() + u":::"_s + sgModelZdrav->Cells(1, row));
    pBigRek->hide();
}

bool TNC_wheelchairs_frm::rowInTableLayout(int row) const
{
    // The editor writes its card type (an item of the type list) where the attribute
    // table has the product kind.
    const QString type = sgNK->Cells(kEditorTypeColumn, row).trimmed();
    // A column 5 text that the profile knows as a card type marks an editor row; other texts are
    // taken as a product kind of the attribute table.
    return !profile().cardKind(type);
}

void TNC_wheelchairs_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    // Decided before the kit's correction rewrites the row, so the answer concerns the layout the
    // row had. Title row 0 and rows outside the table are left out.
    const bool editorRow = row >= 1 && row < sgNK->RowCount() && !rowInTableLayout(row);
    TNkCardForm::sbCorrectClick();
    if (editorRow)
        finishRow(row);
}

QString TNC_wheelchairs_frm::rekVariant() const
{
    // Row 0 is the titles, so the first card is row 1, and the row count is checked before that
    // row is read.
    return sgNK->RowCount() > 1 && sgNK->Cells(0, 1).trimmed() == "6302"_L1 ? u"linen"_s : QString();
}

// Reverses what adding a card wrote, column by column. The boxes that refill others are set first,
// and each refill is called directly where the index is set by code.
void TNC_wheelchairs_frm::loadEditorRow(int row)
{
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    // Text missing from the list is typed into an editable box; in a box that cannot be typed
    // into, the present choice stays.
    const auto choose = [](QComboBox* box, const QString& text) {
        const int at = box->findText(text);
        if (at >= 0)
            box->setCurrentIndex(at);
        else if (box->isEditable())
            box->setEditText(text);
    };
    // The group, the card type, the code and the category first: they refill the
    // lists the kind, the size and the TRU code are then chosen from.
    const QString code = cell(3);
    // Only the heading is compared, so 4015120000 finds the group entry beginning with "4015". The
    // blocker leaves one call of cbTnved_GChange, made after the index is set.
    if (!code.isEmpty())
        for (int i = 0; i < cbTnved_G->count(); ++i)
            if (cbTnved_G->itemText(i).startsWith(code.left(4))) {
                {
                    const QSignalBlocker quiet(cbTnved_G);
                    cbTnved_G->setCurrentIndex(i);
                }
                cbTnved_GChange();
                break;
            }
    if (const int at = cbTovarGtin->findText(cell(kEditorTypeColumn)); at >= 0)
        cbTovarGtin->setCurrentIndex(at);
    cbTovarGtinSelect();
    // Must precede the category: for 3926 and 4015 the new code text refills the category box and
    // selects its first entry, which would overwrite the row's own.
    showCode(code);
    if (const int at = cbKategoriya->findText(cell(6)); at >= 0) {
        cbKategoriya->setCurrentIndex(at);
        cbKategoriyaChange();
    }
    // cbKategoriyaChange has just selected the first kind, so the row's kind is chosen after it.
    choose(ACcbVid, cell(2));
    ACcbVidSelect();
    // The row's name was composed from editors the row does not keep (colour, article):
    // it stays as written.
    ckbMy->setChecked(true);
    // Written after the own-name box is ticked, because the certificate, service life and volume
    // set below still signal UpdateMemo.
    mmNK->setPlainText(sgNK->Cells(0, row));
    ACcbBrand->setEditText(cell(1));
    acGtinBox->setEditText(cell(4));
    edRegMed->setText(cell(7));
    edSrokSlug->setText(cell(8));
    choose(cbSrokSlug, cell(9));
    choose(cbSrokIsp, cell(10));
    edKolUpak->setText(cell(11));
    choose(cbColUpak, cell(12));
    choose(acSize, cell(13));
    // A column that finishRow emptied is not "ДА", so the box is cleared for categories without
    // that flag.
    ckOdnoras->setChecked(cell(14) == kYes);
    ckSteril->setChecked(cell(15) == kYes);
    edVolume->setText(cell(16));
    choose(cbVolume, cell(17));
    choose(acTru, cell(18));
    mmSostav->setPlainText(sgNK->Cells(19, row));
    if (!cell(20).isEmpty())
        choose(ACcbCountry, cell(20));
}

void TNC_wheelchairs_frm::showCode(const QString& code)
{
    if (code.isEmpty())
        return;
    // The code shows as its node of the tree when the tree has one.
    const QStringList nodes = host.tnvedNodes ? host.tnvedNodes() : QStringList();
    QString shown;
    // The search starts at node 1 and stops at the first one containing the code.
    for (int i = 1; i < nodes.size() && shown.isEmpty(); ++i)
        if (nodes.at(i).contains(code))
            shown = nodes.at(i);
    edTNVED->setEditText(shown.isEmpty() ? code : shown);
}

// Sends editor rows to loadEditorRow; the rest reads the attribute table, where the same column
// number means something else: column 5 is the product kind here and the card type there.
void TNC_wheelchairs_frm::loadRow(int row)
{
    if (!rowInTableLayout(row)) {
        loadEditorRow(row);
        return;
    }
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    // The cell may hold only the start of an entry's text; the first entry that begins with it is
    // chosen, and with no match the box keeps its choice.
    const auto firstBeginning = [](QComboBox* box, const QString& text) {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith(text)) {
                box->setCurrentIndex(i);
                return;
            }
    };
    for (int i = 0; i < cbTnved_G->count(); ++i)
        if (cbTnved_G->itemText(i).startsWith(cell(0))) {
            {
                const QSignalBlocker quiet(cbTnved_G);
                cbTnved_G->setCurrentIndex(i);
            }
            cbTnved_GChange();
            break;
        }
    // The attribute table names card types in its own words, so "Товар" has to be turned into
    // "Единица товара" before the box is searched.
    static const QHash<QString, QString> kinds{{u"Товар"_s, u"Единица товара"_s},
                                               {u"Набор"_s, u"Набор"_s},
                                               {u"Тех. карточка"_s, u"Техническая карточка"_s}};
    if (const int at = cbTovarGtin->findText(kinds.value(cell(15))); at >= 0)
        cbTovarGtin->setCurrentIndex(at);
    cbTovarGtinSelect();
    mmNK->setPlainText(sgNK->Cells(1, row));
    ACcbBrand->setEditText(sgNK->Cells(2, row));
    const QString articleKind = cell(3);
    // "Артикул" selects entry 1, "Модель" entry 0, and other texts entry 2.
    cbArtikul->setCurrentIndex(articleKind == u"Артикул"_s ? 1 : articleKind == u"Модель"_s ? 0 : 2);
    edArtikul->setText(cell(4));
    ACcbVid->setEditText(cell(5));
    ACcbColor->setEditText(cell(6));
    firstBeginning(cbPol, cell(7));
    firstBeginning(cbAge, cell(26));
    mmSostav->setPlainText(sgNK->Cells(10, row));
    acGtinBox->setEditText(cell(14));
    edSGR->setText(cell(16));
    // Text that is no real date, such as 31.02.2024, gives today's date. Empty cells are not
    // passed in, so their date editors keep the present value.
    const auto dateOf = [](const QString& text) {
        const QDate d = QDate::fromString(text, u"dd.MM.yyyy"_s);
        return d.isValid() ? d : QDate::currentDate();
    };
    edDS->setText(cell(17));
    if (!cell(18).isEmpty())
        tDS->setDate(dateOf(cell(18)));
    edSS->setText(cell(19));
    if (!cell(20).isEmpty())
        tSS->setDate(dateOf(cell(20)));
    edProduser->setText(cell(21));
    edImporter->setText(cell(22));
    edKodProd->setText(cell(23));
    edRost->setText(cell(24));
    edOtkP->setEditText(cell(27));
    // Column 27 serves twice: its text fills edOtkP, and its presence ticks the box. The click
    // handler is called directly so the form follows the new state.
    cbNoSert->setChecked(!cell(27).isEmpty());
    cbNoSertClick();
    showCode(cell(11));
    // Cleared first, so a cell for which no country entry is found leaves the box blank instead of
    // showing the previous card's country.
    ACcbCountry->setEditText(QString());
    if (const QString entry = NkCardRek::CountryEntryOf(cell(13)); !entry.isEmpty())
        ACcbCountry->setCurrentIndex(ACcbCountry->findText(entry));
}
