/*
 * Runs the card form of computers and phones on top of the shared card kit, with the chosen
 * category as its centre. A category change refills the kinds, the TN VED and OKPD2 suggestions
 * and the visible panels from profile lists, then has the name composed again. The constructor
 * builds the group's editors and hangs this form's work on the kit's steps: composing the name,
 * checking, writing, loading and clearing. Whether the card kind is a set decides which editors
 * show and which checks run. Column 28 of the working table is filled here, both when a row is
 * written and when it is corrected.
 */
#include "catalogue/gadgets/NC_gadgets_frm.h"

#include "catalogue/core/NkEditorTools.h"
#include "catalogue/gadgets/GadgetsProfile.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_gadgets_frm* NC_gadgets_frm = nullptr;

namespace {

// Stands for a missing number in edFNN and edRRPP: both start with it, and checkLast puts it back
// into an empty one.
const QString kAbsent = u"ОТСУТСТВУЕТ"_s;

// The working table's column this form writes itself.
constexpr int kAttach = 28;

// The fields the categories with properties require, in the order they are asked.
struct Required
{
    // Exactly one of the two member pointers is set in each entry; checkLast takes the box when
    // edit is null. Member pointers let one static table serve whichever form instance runs the
    // check.
    QLineEdit* TNC_gadgets_frm::*edit;
    QComboBox* TNC_gadgets_frm::*box;
    const char16_t* message;
};

// The box's list replaced by `items`, its text kept.
void dropDownWith(QComboBox* box, const QStringList& items)
{
    // The text is taken before clear(), which wipes it. A text missing from items gives index -1,
    // which empties the edit line, so setEditText comes last to restore what the user typed.
    // Blocked signals keep listeners from seeing the passing empty states.
    const QString text = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(int(items.indexOf(text)));
    box->setEditText(text);
}

// The box keeps only its text, chosen; it no longer completes typed text from a list.
void narrowToText(QComboBox* box)
{
    // Must be read before clear() for the same reason as above. The undo of this is dropDownWith,
    // which brings the whole list back at the next drop-down.
    const QString text = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(text);
    box->setCurrentIndex(0);
}

} // namespace

TNC_gadgets_frm::TNC_gadgets_frm(QWidget* parent) : TNkCardForm(GadgetsProfile::make(), parent)
{
    // The profile belongs to this form: make() read it afresh for the base class, which is
    // complete by now.
    const NkProfile::Profile& p = profile();
    cbArtikul = platform::controls::list(TabSheet1, "cbArtikul", p.list(u"articleKinds"_s));
    cbArtikul->setCurrentIndex(0);
    edArtikul = platform::controls::edit(TabSheet1, "edArtikul");
    edArtikul->setMaxLength(50);
    acOKPD = platform::make<NkDropDownBox>(TabSheet1, "acOKPD");
    acOKPD->setEditable(true);
    edFNN = platform::controls::edit(TabSheet1, "edFNN");
    edFNN->setText(kAbsent);
    edRRPP = platform::controls::edit(TabSheet1, "edRRPP");
    edRRPP->setText(kAbsent);
    pProperty = platform::make<QFrame>(TabSheet1, "pProperty");
    edCpuProduser = platform::controls::edit(TabSheet1, "edCpuProduser");
    edCpuProduser->setPlaceholderText(u"Производитель процессора"_s);
    edCpuModel = platform::controls::edit(TabSheet1, "edCpuModel");
    edCpuModel->setPlaceholderText(u"Модель процессора"_s);
    edDisplay = platform::controls::edit(TabSheet1, "edDisplay");
    cbDisplay = platform::controls::list(TabSheet1, "cbDisplay", p.list(u"displayUnits"_s));
    cbDisplay->setCurrentIndex(0);
    edPZU = platform::controls::edit(TabSheet1, "edPZU");
    cbPzu = platform::controls::list(TabSheet1, "cbPzu", p.list(u"pzuUnits"_s));
    cbPzu->setCurrentIndex(1);
    edOZU = platform::controls::edit(TabSheet1, "edOZU");
    cbOZU = platform::controls::list(TabSheet1, "cbOZU", p.list(u"ozuUnits"_s));
    cbOZU->setCurrentIndex(1);
    cbAutoRD = platform::controls::check(tsDop, "cbAutoRD",
                                         u"Автоприкрепление сведений по РД к кодам идентификации"_s);
    cbAutoRD->setChecked(true);
    sbSearchGTIN = NkCardKit::GtinSearchButton(TabSheet1);
    sbSearchGTIN->setToolTip(u"Заполнить реквизиты по EAN-13 из Национального каталога"_s);
    // The category's codes suggest whatever entry a box keeps after a choice.
    suggestFrom(edTNVED, [this] { return m_tnvedSuggestions; });
    // The lambda reads the member at each call, so a later category change is followed without
    // registering again.
    suggestFrom(acOKPD, [this] { return m_okpdSuggestions; });
    finishBuild();
    // Beside the GTIN box, in the box's own cell, so the card box keeps its columns.
    NkCardKit::PlaceBeside(acGtinBox, sbSearchGTIN);
    hideEditorsNotLaidOut();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    cbNotMandat->setText(u"Дополнительные реквизиты"_s);
    mmNK->setEnabled(false);
    ACcbColor->setEditText(u"ЧЕРНЫЙ"_s);
    // The ground for needing no conformity documents is typed, not chosen.
    edOtkP->setEditable(true);
    // The settings tab asks no times of day.
    dtpStartTime->hide();
    dtpStopTime->hide();
    // Connected after the build, so filling the categories during it does not reach this handler;
    // FormShow makes the first fill itself.
    connect(cbKategoriya, &QComboBox::currentIndexChanged, this,
            guarded([this](int) { cbKategoriyaSelect(); }));
    connect(ckbMy, &QCheckBox::toggled, this, guarded([this](bool) { ckbMyClick(); }));
    connect(sbSearchGTIN, &QPushButton::clicked, this, guarded([this] { sbSearchGTINClick(); }));
    if (auto* tnved = qobject_cast<NkDropDownBox*>(edTNVED))
        tnved->onDropDown = [this] { edTNVEDDropDown(); };
    connect(edTNVED, &QComboBox::activated, this, guarded([this](int) { edTNVEDSelect(); }));
    acOKPD->onDropDown = [this] { acOKPDDropDown(); };
    connect(acOKPD, &QComboBox::activated, this, guarded([this](int) { acOKPDSelect(); }));
    // Only a move to another control is a leave: the kinds' drop-down is not.
    platform::onLeave(ACcbVid, guarded([this] { ACcbVidExit(); }), false);
    connect(ACcbVid, &QComboBox::activated, this, guarded([this](int) { narrowToText(ACcbVid); }));
    // The name is composed anew as the user leaves these boxes or types an own kind.
    for (QWidget* left : {static_cast<QWidget*>(ACcbColor), static_cast<QWidget*>(ACcbCountry),
                          static_cast<QWidget*>(edArtikul)})
        platform::onLeave(left, guarded([this] { UpdateMemo(); }), false);
    // editTextChanged also fires when code sets the text, whereas textEdited, used for the model
    // below, answers to the user's typing alone.
    connect(ACcbVidMy, &QComboBox::editTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    // The model and its kind compose the name as they change.
    connect(edArtikul, &QLineEdit::textEdited, this, guarded([this](const QString&) { UpdateMemo(); }));
    connect(cbArtikul, &QComboBox::activated, this, guarded([this](int) { UpdateMemo(); }));

    // These hooks attach to the kit's steps. At::Before work can stop a step by clearing run.ok;
    // At::After work builds on what the kit has just done, as composeRest does with the finished
    // first part of the name.
    onStep(Step::ComposeName, At::After, [this](StepRun&) { composeRest(); });
    onStep(Step::CheckCard, At::Before, [this](StepRun& run) { checkFirst(run); });
    onStep(Step::CheckCard, At::After, [this](StepRun& run) { checkLast(run); });
    onStep(Step::WriteRow, At::After, [this](StepRun& run) {
        // Whether the permit documents go with the codes, said only where there are some.
        platform::StringGrid& g = *sgNK;
        // With the box unticked, or with both edDS and edSS blank, this hook leaves the cell as it
        // is.
        if (kAttach < g.ColCount() && cbNotMandat->isChecked() &&
            (!edDS->text().trimmed().isEmpty() || !edSS->text().trimmed().isEmpty()))
            g.setCells(kAttach, run.row, cbAutoRD->isChecked() ? u"ДА"_s : u"НЕТ"_s);
    });
    onStep(Step::LoadRow, At::Before, [this](StepRun& run) {
        // A set's row has the set editor's columns, not the card editors'.
        const NkProfile::CardKind* kind = profile().cardKind(sgNK->Cells(11, run.row).trimmed());
        if (kind && kind->set)
            run.ok = false;
    });
    onStep(Step::LoadRow, At::After, [this](StepRun& run) {
        // An empty cell, or one holding something other than ДА, unticks the box; case and outer
        // spaces do not matter. The name is composed after the editors have their loaded values.
        cbAutoRD->setChecked(sgNK->Cells(kAttach, run.row).trimmed().toUpper() == u"ДА"_s);
        UpdateMemo();
    });
    onStep(Step::CardKind, At::After, [this](StepRun&) {
        // isHidden tells whether the box itself was hidden. isVisible would also be false while
        // the form or its tab is not showing, and the button would vanish with it.
        sbSearchGTIN->setVisible(!acGtinBox->isHidden());
        // Unit cards and sets show different panels, so the category is applied again. This also
        // puts the code, OKPD2 and kind boxes back to the category's first entries.
        if (!cbKategoriya->currentText().isEmpty())
            FillVidByKategoriya(cbKategoriya->currentText());
    });
    onStep(Step::ClearCard, At::After, [this](StepRun&) {
        // edFNN and edRRPP become empty here, not ОТСУТСТВУЕТ; checkLast restores that word when
        // the card is checked.
        for (QLineEdit* e : {edArtikul, edFNN, edRRPP, edCpuProduser, edCpuModel, edDisplay, edPZU, edOZU})
            e->clear();
        acOKPD->clear();
        acOKPD->setEditText(QString());
        // The colours' list goes with the card; the box drops the colours down again.
        ACcbColor->clear();
        ACcbColor->setEditText(QString());
        // Index -1 leaves no unit chosen, so for a category with properties checkLast asks for
        // both memory units again. cbDisplay and cbAutoRD keep their state.
        for (QComboBox* b : {cbArtikul, cbPzu, cbOZU})
            b->setCurrentIndex(-1);
    });
}

void TNC_gadgets_frm::FormShow()
{
    // Both values are taken before the base call, so whatever it does to FirstShow and ModeNK, the
    // first showing is still recognised and the earlier mode can be put back.
    const bool first = FirstShow;
    const QString mode = ModeNK;
    TNkCardForm::FormShow();
    if (!first)
        return;
    ModeNK = mode;
    cbKategoriyaSelect();
}

bool TNC_gadgets_frm::ticked(const char* name) const
{
    // A name absent from switches gives a null box and counts as not ticked.
    const auto* box = switches.value(QString::fromLatin1(name));
    return box && box->isChecked();
}

bool TNC_gadgets_frm::setKind() const
{
    // A kind text unknown to the profile, an empty one included, gives null and is treated as a
    // unit card.
    const NkProfile::CardKind* kind = profile().cardKind(cbTovarGtin->currentText());
    return kind && kind->set;
}

bool TNC_gadgets_frm::hasProperties(const QString& category) const
{
    // The match is exact, so case and stray spaces in the category count.
    return profile().list(u"propertyCategories"_s).contains(category);
}

// Returns a position in cbKategoriya's list, so the order of the categories in the profile must
// agree with these numbers. For example, 8517130000 gives 3. A code not compared here, a shorter
// or empty one too, gives 4.
int TNC_gadgets_frm::categoryOfCode(const QString& code)
{
    if (code == "8471300000"_L1)
        return 0;
    if (code == "8517130000"_L1)
        return 3;
    if (code == "8517110000"_L1)
        return 5;
    return 4;
}

void TNC_gadgets_frm::takeTnVedPick(const QString& code)
{
    const int item = categoryOfCode(code);
    // A list shorter than the item leaves the form as it was.
    if (item >= cbKategoriya->count())
        return;
    {
        // The signal is blocked and the handler called by hand below, so the lists are filled
        // exactly once, even when this category was already chosen and no index change would be
        // signalled.
        const QSignalBlocker quiet(cbKategoriya);
        cbKategoriya->setCurrentIndex(item);
    }
    cbKategoriyaSelect();
}

void TNC_gadgets_frm::applyHeadingLayout(const NkProfile::Heading* heading)
{
    Q_UNUSED(heading);
    // The categories are in the list now; the one shown gives its vocabulary.
    cbKategoriyaSelect();
}

void TNC_gadgets_frm::cbKategoriyaSelect()
{
    // An empty category keeps the lists and panels of the previous one.
    if (!cbKategoriya->currentText().isEmpty())
        FillVidByKategoriya(cbKategoriya->currentText());
}

void TNC_gadgets_frm::FillVidByKategoriya(const QString& category)
{
    const NkProfile::Profile& p = profile();
    // The list names are a prefix, a space and the category text: a category X reads "kinds X",
    // "tnved X" and "okpd X". Renaming a category in the profile therefore means renaming its
    // three lists too.
    unitList(u"ListVid"_s) = p.list(u"kinds "_s + category);
    const bool set = setKind();
    if (QWidget* model = control(u"pArtikul"_s))
        model->setVisible(!set);
    pProperty->setVisible(!set && hasProperties(category));
    // An empty list ends with index -1, an empty text and an empty hint, so nothing of the former
    // category stays behind.
    const auto fill = [](QComboBox* box, const QStringList& items, bool hint) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(items.isEmpty() ? -1 : 0);
        box->setEditText(items.value(0));
        if (hint)
            box->setToolTip(items.value(0));
    };
    // Kept in members as well, because a choice narrows the box to one entry and the next
    // drop-down needs the full list.
    m_tnvedSuggestions = p.list(u"tnved "_s + category);
    m_okpdSuggestions = p.list(u"okpd "_s + category);
    fill(edTNVED, m_tnvedSuggestions, true);
    fill(acOKPD, m_okpdSuggestions, true);
    {
        const QSignalBlocker quiet(ACcbVid);
        // The box gets the first kind as text and no list entries; ListVid, set at the top, must
        // already belong to this category.
        ACcbVid->clear();
        ACcbVid->setEditText(unitList(u"ListVid"_s).value(0));
    }
    // Long entries show their beginning: the code.
    for (QComboBox* box : {edTNVED, static_cast<QComboBox*>(acOKPD), static_cast<QComboBox*>(ACcbVid)})
        if (box->lineEdit())
            box->lineEdit()->setCursorPosition(0);
    // Comes last, once all the boxes hold the new category's values, since the fills above ran
    // with their signals blocked.
    UpdateMemo();
}

void TNC_gadgets_frm::edTNVEDDropDown()
{
    dropDownWith(edTNVED, m_tnvedSuggestions);
}

void TNC_gadgets_frm::edTNVEDSelect()
{
    // The text is narrowed first, so the hint and the cursor are set on the final entry. Cursor
    // position 0 keeps the code in sight when the entry is longer than the box.
    narrowToText(edTNVED);
    edTNVED->setToolTip(edTNVED->currentText());
    edTNVED->lineEdit()->setCursorPosition(0);
}

void TNC_gadgets_frm::acOKPDDropDown()
{
    dropDownWith(acOKPD, m_okpdSuggestions);
}

void TNC_gadgets_frm::acOKPDSelect()
{
    narrowToText(acOKPD);
    acOKPD->lineEdit()->setCursorPosition(0);
}

void TNC_gadgets_frm::ACcbVidExit()
{
    // Narrowing comes first, so that ACcbVidSelect finds the typed text as the box's chosen item.
    // The activated handler connected in the constructor only narrows.
    narrowToText(ACcbVid);
    ACcbVidSelect();
}

void TNC_gadgets_frm::ckbMyClick()
{
    // While the box is unticked the name cannot be typed; while it is ticked, composeRest leaves
    // the typed name alone.
    mmNK->setEnabled(ckbMy->isChecked());
}

void TNC_gadgets_frm::sbCorrectClick()
{
    // Row 0 and a position beyond the table are refused before anything is written.
    const int row = sgNK->Row();
    if (row < 1 || row >= sgNK->RowCount())
        return;
    // The base call goes first, because the clearing below removes cells from the row it has
    // rewritten; the other way round they could be filled again.
    TNkCardForm::sbCorrectClick();
    platform::StringGrid& g = *sgNK;
    const auto clear = [&](int from, int to) {
        for (int c = from; c <= to && c < g.ColCount(); ++c)
            g.setCells(c, row, QString());
    };
    // The category is read from the row's own column 12, not from the box. An empty cell has no
    // properties, so columns 15 to 21 are emptied.
    if (!hasProperties(g.Cells(12, row)))
        clear(15, 21);
    if (!cbNotMandat->isChecked()) {
        // The country stands on the first page: the row keeps the one the user sees.
        if (!inSightWithoutSwitch(ACcbCountry->objectName()))
            clear(13, 13);
        // The range includes column 28, so the attach mark goes together with the other additional
        // requisites.
        clear(22, 31);
    } else if (kAttach < g.ColCount() &&
               (!edSGR->text().trimmed().isEmpty() || !edDS->text().trimmed().isEmpty() ||
                !edSS->text().trimmed().isEmpty())) {
        // Here edSGR counts as well, so a row with it alone filled also gets ДА or НЕТ. With all
        // three blank the cell stays as it is.
        g.setCells(kAttach, row, cbAutoRD->isChecked() ? u"ДА"_s : u"НЕТ"_s);
    }
    AutoSizeSgNK(0);
}

void TNC_gadgets_frm::composeRest()
{
    // The kit composed the kind and the brand; an empty kind leaves the name empty.
    if (ckbMy->isChecked() || mmNK->toPlainText().isEmpty())
        return;
    // Parts are appended to what stands in mmNK, so this must run once after each fresh composing
    // by the kit; a second run on the same text would add them twice.
    QString name = mmNK->toPlainText();
    if (ticked("cbArt"))
        name += u", "_s + edArtikul->text().trimmed();
    // A phone has no processor, memories or screen: a blank part adds nothing, so its
    // name does not trail empty commas and bare units.
    const auto part = [&](const char* on, QLineEdit* value, const QString& unit) {
        if (ticked(on) && !value->text().trimmed().isEmpty())
            name += u", "_s + value->text().trimmed() + unit;
    };
    // Each part is a comma, the value and its unit. A memory of 512 with the unit ГБ adds ", 512
    // ГБ", and a screen of 15.6 adds a comma, 15.6 and an inch mark.
    part("cbCPU", edCpuModel, QString());
    part("cbNamePZU", edPZU, u' ' + cbPzu->currentText().trimmed());
    part("cbNameOZU", edOZU, u' ' + cbOZU->currentText().trimmed());
    part("cbDiagonal", edDisplay, u"\""_s);
    mmNK->setPlainText(name);
}

void TNC_gadgets_frm::checkFirst(StepRun& run)
{
    // Shows the message, moves the focus to the faulty editor and fails the step. Callers return
    // at once, so the user meets one message at a time; drop also opens the list where a choice is
    // expected.
    const auto refuse = [&](const QString& text, QWidget* at, bool drop) {
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        at->setFocus();
        if (auto* box = qobject_cast<QComboBox*>(at); box && drop)
            box->showPopup();
        run.ok = false;
    };
    if (cbTovarGtin->currentText().isEmpty())
        return refuse(u"Вы не выбрали тип карточки, которую собрались создать"_s, cbTovarGtin, true);
    if (cbKategoriya->currentText().isEmpty())
        return refuse(u"Вы не выбрали категорию создаваемой карточки"_s, cbKategoriya, true);
    const QString tnved = edTNVED->currentText().trimmed();
    if (tnved.isEmpty())
        return refuse(u"Вы не указали ТН ВЭД создаваемой карточки"_s, edTNVED, false);
    // Only the minimum length is tested, so an entry with a description after its code passes,
    // while "8471" is refused.
    if (tnved.size() < 10)
        return refuse(u"ТН ВЭД должен быть 10-и значным"_s, edTNVED, false);
    // Sets end here: their model and OKPD2 boxes are not checked.
    if (setKind())
        return;
    QString model = edArtikul->text();
    // The model is rewritten in place before the kit's own check: "A\5" becomes "A/5", and line
    // breaks become spaces.
    model.replace(u'\\', u'/').replace(u'\n', u' ').replace(u'\r', u' ');
    if (model != edArtikul->text())
        edArtikul->setText(model);
    const QString okpd = acOKPD->currentText().trimmed();
    if (okpd.isEmpty())
        return refuse(u"Необходимо выбрать/заполнить ОКПД"_s, acOKPD, false);
    if (okpd.size() <= 11 || okpd.at(2) != u'.' || okpd.at(5) != u'.' || okpd.at(8) != u'.')
        return refuse(u"ОКПД должен быть в формате XX.XX.XX.XXX"_s, acOKPD, false);
}

void TNC_gadgets_frm::checkLast(StepRun& run)
{
    // A card already refused gets no second message.
    if (!run.ok || setKind())
        return;
    const auto refuse = [&](const QString& text, QWidget* at) {
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        at->setFocus();
        run.ok = false;
    };
    for (QLineEdit* number : {edFNN, edRRPP})
        if (number->text().trimmed().isEmpty()) {
            // The word is filled in and the card still refused, so the user sees the value before
            // accepting it. The next check then passes this field; with both numbers empty, two
            // checks are refused in turn.
            number->setText(kAbsent);
            return refuse(
                number == edFNN
                    ? u"Необходимо заполнить Федеральный номенклатурный номер предмета снабжения (ФНН)"_s
                    : u"Необходимо заполнить номер в реестре российской промышленной продукции"_s,
                number);
        }
    if (!hasProperties(cbKategoriya->currentText()))
        return;
    // The order of the entries is the order of asking, and the first blank one ends the check.
    static const Required required[] = {
        {&TNC_gadgets_frm::edCpuModel, nullptr, u"Необходимо заполнить модель процессора"},
        {&TNC_gadgets_frm::edCpuProduser, nullptr, u"Необходимо заполнить название производителя процессора"},
        {&TNC_gadgets_frm::edDisplay, nullptr, u"Необходимо заполнить размер экрана в дюймах"},
        {&TNC_gadgets_frm::edPZU, nullptr, u"Необходимо заполнить размер встроенной памяти"},
        {nullptr, &TNC_gadgets_frm::cbPzu, u"Необходимо выбрать единицу измерения размера встроенной памяти"},
        {&TNC_gadgets_frm::edOZU, nullptr, u"Необходимо заполнить размер оперативной памяти"},
        {nullptr, &TNC_gadgets_frm::cbOZU,
         u"Необходимо выбрать единицу измерения размера оперативной памяти"},
    };
    for (const Required& r : required) {
        // Both branches are cast to QWidget*, since the conditional operator needs one common
        // type.
        QWidget* at = r.edit ? static_cast<QWidget*>(this->*r.edit) : static_cast<QWidget*>(this->*r.box);
        const QString text = r.edit ? (this->*r.edit)->text() : (this->*r.box)->currentText();
        if (text.trimmed().isEmpty())
            return refuse(QString::fromUtf16(r.message), at);
    }
}
