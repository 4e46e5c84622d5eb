/*
 * Extends the kit's card form with the radio electronics editors and joins them to its work
 * through step hooks. The constructor makes the editors, finishes the kit's build, then registers
 * hooks and signals. Choosing a category runs FillVidByKategoriya, which refills kinds, codes,
 * characteristic types and units from the profile; choosing a type runs cbVidPXSelect, which
 * empties the values and refills the units. Row hooks carry the editors to and from sgNK, and the
 * card hook reads the characteristic from catalogue attributes. A type must be set before its
 * values, because setting it clears them.
 */
#include "catalogue/radio/NC_radio_frm.h"

#include "catalogue/core/NkEditorTools.h"
#include "catalogue/radio/RadioProfile.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_radio_frm* NC_radio_frm = nullptr;

namespace {

// Compared with the text chosen in cbVidPX, so it has to match the vocabulary entry character for
// character.
const QString kNoVariable = u"ПЕРЕМЕННАЯ ХАРАКТЕРИСТИКА ОТСУТСТВУЕТ"_s;
const QString kNotListed = u"НЕТ В СПРАВОЧНИКЕ"_s;

// The working table's columns this form writes itself.
enum Col
{
    kKind = 3,
    kOwnKind = 4,
    kOkpd = 7,
    kVariable = 15,
    kMin = 16,
    kMinUnit = 17,
    kMax = 18,
    kMaxUnit = 19,
    kAttach = 26,
};

} // namespace

TNC_radio_frm::TNC_radio_frm(QWidget* parent) : TNkCardForm(RadioProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    cbArtikul = platform::controls::list(TabSheet1, "cbArtikul", p.list(u"articleKinds"_s));
    cbArtikul->setCurrentIndex(1);
    edArtikul = platform::controls::edit(TabSheet1, "edArtikul");
    edArtikul->setMaxLength(50);
    acOKPD = platform::controls::list(TabSheet1, "acOKPD", {}, true);
    edFNN = platform::controls::edit(TabSheet1, "edFNN");
    edFNN->setText(u"ОТСУТСТВУЕТ"_s);
    edRRPP = platform::controls::edit(TabSheet1, "edRRPP");
    edRRPP->setText(u"ОТСУТСТВУЕТ"_s);
    gbPeremen = platform::make<QGroupBox>(TabSheet1, "gbPeremen");
    gbPeremen->setTitle(u"Переменная характеристика"_s);
    cbVidPX = platform::controls::list(TabSheet1, "cbVidPX", p.list(u"pxTypes"_s));
    pMinMax = platform::make<QFrame>(TabSheet1, "pMinMax");
    edMinPX = platform::controls::edit(TabSheet1, "edMinPX");
    cbMinPX = platform::controls::list(TabSheet1, "cbMinPX");
    edMaxPX = platform::controls::edit(TabSheet1, "edMaxPX");
    cbMaxPX = platform::controls::list(TabSheet1, "cbMaxPX");
    cbAutoRD = platform::controls::check(tsDop, "cbAutoRD",
                                         u"Автоприкрепление сведений по РД к кодам идентификации"_s);
    cbAutoRD->setChecked(true);
    sbSearchGTIN = NkCardKit::GtinSearchButton(TabSheet1);
    sbSearchGTIN->setToolTip(u"Заполнить реквизиты по ГТИН или EAN-13 из Национального каталога"_s);
    finishBuild();
    // Beside the GTIN box, in the box's own cell, so the card box keeps its columns.
    NkCardKit::PlaceBeside(acGtinBox, sbSearchGTIN);
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    mmNK->setEnabled(false);
    pMinMax->hide();
    // The ground for needing no conformity documents is typed, not chosen.
    edOtkP->setEditable(true);
    edOtkP->setToolTip(u"Например: Письмо об отказе № 123 от 01.02.2024"_s);
    // The kit's colour, standard and fill-country editors are not this group's.
    for (QWidget* w : {static_cast<QWidget*>(ACcbColor), static_cast<QWidget*>(cbStandart),
                       static_cast<QWidget*>(cbContry)})
        w->hide();
    // Chosen by the user or by a row loaded back: the category's vocabulary follows.
    connect(cbKategoriya, &QComboBox::currentIndexChanged, this,
            guarded([this](int) { cbKategoriyaSelect(); }));

    onStep(Step::CheckCard, At::After, [this](StepRun& run) { checkOkpd(run); });
    onStep(Step::WriteRow, At::After, [this](StepRun& run) { writeOwnColumns(run.row); });
    // The card kind is looked up by its name in column 11. A name the profile does not know gives
    // null and lets the row through.
    onStep(Step::LoadRow, At::Before, [this](StepRun& run) {
        // A set's row has the set editor's columns, not the card editors'.
        const NkProfile::CardKind* kind = profile().cardKind(sgNK->Cells(11, run.row).trimmed());
        if (kind && kind->set)
            run.ok = false;
    });
    onStep(Step::LoadRow, At::After, [this](StepRun& run) { loadOwnColumns(run.row); });
    onStep(Step::LoadCard, At::After, [this](StepRun& run) { loadOwnAttrs(*run.card); });
    onStep(Step::CardKind, At::After, [this](StepRun&) {
        // isHidden() tells whether the box itself was hidden, even while the form is not on
        // screen; isVisible() would be false then.
        sbSearchGTIN->setVisible(!acGtinBox->isHidden());
        // A set's name is typed and it takes no further attributes.
        if (!setKind())
            return;
        // Unticking this also keeps writeOwnColumns from writing the attachment column for a set.
        cbNotMandat->setChecked(false);
        mmSostavNabor->setToolTip(
            u"Указываются все компоненты набора с учетом незарегистрированных в системе "
            "товаров.\r\nПример заполнения:\r\nНоски (2 шт.); Майка (1 шт.); Трусы (2 шт.)"_s);
    });
    onStep(Step::ClearCard, At::After, [this](StepRun&) {
        for (QLineEdit* e : {edArtikul, edFNN, edRRPP, edMinPX, edMaxPX})
            e->clear();
        acOKPD->setEditText(QString());
        for (QComboBox* b : {cbArtikul, cbVidPX, cbMinPX, cbMaxPX})
            b->setCurrentIndex(-1);
    });

    connect(sbSearchGTIN, &QPushButton::clicked, this, guarded([this] { sbSearchGTINClick(); }));
    // activated comes from the user's choice alone, so code that sets the type by index has to
    // call cbVidPXSelect itself.
    connect(cbVidPX, &QComboBox::activated, this, guarded([this](int) { cbVidPXSelect(); }));
    connect(ckbMy, &QCheckBox::toggled, this, guarded([this](bool) { ckbMyClick(); }));
}

void TNC_radio_frm::FormShow()
{
    // Both values are read before the kit's FormShow runs, so the code below works with the state
    // from before the call.
    const bool first = FirstShow;
    const QString mode = ModeNK;
    TNkCardForm::FormShow();
    if (!first)
        return;
    ModeNK = mode;
    cbTovarGtin->setCurrentIndex(0);
    cbTovarGtinSelect();
}

bool TNC_radio_frm::OkpdFormat(const QString& entry)
{
    return entry.size() >= 9 && entry.at(2) == u'.' && entry.at(5) == u'.' && entry.at(8) == u'.';
}

bool TNC_radio_frm::setKind() const
{
    // A kind missing from the profile gives null and counts as not a set.
    const NkProfile::CardKind* kind = profile().cardKind(cbTovarGtin->currentText());
    return kind && kind->set;
}

void TNC_radio_frm::checkOkpd(StepRun& run)
{
    // A card the kit has already refused gets no second message, and a set needs no OKPD2 entry.
    if (!run.ok || setKind())
        return;
    if (!OkpdFormat(acOKPD->currentText().trimmed())) {
        MessageDlgCenter(u"ОКПД должен быть в формате XX.XX.XX.XXX"_s, platform::MsgType::Error,
                         platform::Button::OK);
        acOKPD->setFocus();
        run.ok = false;
    }
}

void TNC_radio_frm::cbVidPXSelect()
{
    edMinPX->clear();
    edMaxPX->clear();
    const QString type = cbVidPX->currentText();
    // Units are listed per type, under the key "pxUnits " followed by the type's own text.
    const QStringList units = profile().list(u"pxUnits "_s + type);
    for (QComboBox* unit : {cbMinPX, cbMaxPX}) {
        const QSignalBlocker quiet(unit);
        unit->clear();
        unit->addItems(units);
        unit->setCurrentIndex(units.isEmpty() ? -1 : 0);
    }
    // The index test covers the case of no type chosen: the empty text differs from kNoVariable
    // and would otherwise show the value line.
    pMinMax->setVisible(type != kNoVariable && cbVidPX->currentIndex() >= 0);
}

void TNC_radio_frm::applyHeadingLayout(const NkProfile::Heading* heading)
{
    // The group's categories are in the list now; the first one's vocabulary follows.
    if (heading && !cbKategoriya->currentText().isEmpty())
        FillVidByKategoriya(cbKategoriya->currentText());
}

void TNC_radio_frm::cbKategoriyaSelect()
{
    if (!cbKategoriya->currentText().isEmpty())
        FillVidByKategoriya(cbKategoriya->currentText());
}

bool TNC_radio_frm::takeTnVedPick()
{
    // With a single category there is nothing to ask, so its vocabulary is filled before the pick
    // is accepted. No category, or several, refuses the pick.
    if (cbKategoriya->count() == 1) {
        cbKategoriyaSelect();
        return true;
    }
    MessageDlgCenter(u"Сначала выберите категорию, а потом ТН ВЭД"_s, platform::MsgType::Information,
                     platform::Button::OK);
    cbKategoriya->showPopup();
    return false;
}

// Refills every editor that depends on the category. Kinds and characteristic types are keyed by
// category alone, codes by group and category: for a group text starting with 8539 and a category
// X the keys are "kinds X", "px X", "tnved 8539 X" and "okpd 8539 X". The units offered at first
// are those of the first type.
void TNC_radio_frm::FillVidByKategoriya(const QString& category)
{
    const NkProfile::Profile& p = profile();
    // A category under two groups has the codes of the group chosen.
    const QString group = cbTnved_G->currentText().left(4) + u' ' + category;
    unitList(u"ListVid"_s) = p.list(u"kinds "_s + category);
    const QStringList tnved = p.list(u"tnved "_s + group);
    const QStringList okpd = p.list(u"okpd "_s + group);
    const QStringList types = p.list(u"px "_s + category);
    const QStringList units = types.isEmpty() ? QStringList() : p.list(u"pxUnits "_s + types.first());
    // writeOwnColumns reads this hidden state to decide whether the characteristic's columns are
    // written.
    gbPeremen->setVisible(!setKind() && !types.isEmpty());
    // Signals are blocked so that refilling a box does not set off its handlers. An empty list
    // leaves index -1, and value(0) then yields an empty text instead of failing.
    const auto fill = [](QComboBox* box, const QStringList& items, bool withText) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(items.isEmpty() ? -1 : 0);
        if (withText) {
            box->setEditText(items.value(0));
            box->setToolTip(items.value(0));
        }
    };
    fill(edTNVED, tnved, true);
    fill(acOKPD, okpd, true);
    fill(cbVidPX, types, false);
    fill(cbMinPX, units, false);
    fill(cbMaxPX, units, false);
    const QSignalBlocker quiet(ACcbVid);
    ACcbVid->clear();
    // The box gets only the first kind as its text; the full list stays in unitList.
    ACcbVid->setEditText(unitList(u"ListVid"_s).value(0));
}

void TNC_radio_frm::ckbMyClick()
{
    // The name can be typed only while the user has chosen to give it himself.
    mmNK->setEnabled(ckbMy->isChecked());
}

// Runs after the kit has written the row. The put helper trims each value and skips a column the
// table does not have.
void TNC_radio_frm::writeOwnColumns(int row)
{
    platform::StringGrid& g = *sgNK;
    const auto put = [&](int col, const QString& value) {
        if (col < g.ColCount())
            g.setCells(col, row, value.trimmed());
    };
    // An own kind counts only while the kind says it is not in the vocabulary.
    put(kOwnKind, ACcbVid->currentText().trimmed() == kNotListed ? ACcbVidMy->currentText() : QString());
    // XX.XX.XX.XXX is 12 characters long, so any description after the code is cut off.
    put(kOkpd, acOKPD->currentText().trimmed().left(12));
    if (!gbPeremen->isHidden()) {
        const QString type = cbVidPX->currentText();
        put(kVariable, type);
        if (type != kNoVariable) {
            // A unit is written only together with its value, since the unit box has a default
            // choice even when no value was typed.
            if (!edMinPX->text().trimmed().isEmpty()) {
                put(kMin, edMinPX->text());
                put(kMinUnit, cbMinPX->currentText());
            }
            if (!edMaxPX->text().trimmed().isEmpty()) {
                put(kMax, edMaxPX->text());
                put(kMaxUnit, cbMaxPX->currentText());
            }
        }
    }
    // The attachment answer is written only when further attributes are on and at least one of the
    // two document editors has text.
    if (cbNotMandat->isChecked() && (!edDS->text().trimmed().isEmpty() || !edSS->text().trimmed().isEmpty()))
        put(kAttach, cbAutoRD->isChecked() ? u"ДА"_s : u"НЕТ"_s);
}

void TNC_radio_frm::loadOwnColumns(int row)
{
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    int type = -1;
    // The cell may hold just the beginning of a type's text; the first entry starting with it
    // wins. An empty cell is left out because every text starts with an empty string.
    if (const QString typed = cell(kVariable); !typed.isEmpty())
        for (int i = 0; i < cbVidPX->count() && type < 0; ++i)
            if (cbVidPX->itemText(i).startsWith(typed))
                type = i;
    cbVidPX->setCurrentIndex(type);
    // Has to come before the values are set: it clears both edits and rebuilds the unit lists that
    // findText searches below.
    cbVidPXSelect();
    edMinPX->setText(cell(kMin));
    // An empty unit cell keeps the first unit, chosen by cbVidPXSelect; a unit not in the list
    // leaves the box without a choice.
    if (!cell(kMinUnit).isEmpty())
        cbMinPX->setCurrentIndex(cbMinPX->findText(cell(kMinUnit)));
    edMaxPX->setText(cell(kMax));
    if (!cell(kMaxUnit).isEmpty())
        cbMaxPX->setCurrentIndex(cbMaxPX->findText(cell(kMaxUnit)));
    // Case does not matter here, and an empty cell unticks the box.
    cbAutoRD->setChecked(cell(kAttach).toUpper() == u"ДА"_s);
}

// Attribute 24003 carries the type, 24004 the minimum and 24005 the maximum, with the unit in the
// attribute's type field. The values rely on 24003 standing earlier in the list, because handling
// it clears both edits and replaces the units.
void TNC_radio_frm::loadOwnAttrs(const NkCardAnswers::Card& card)
{
    for (const NkCardAnswers::Attr& a : card.attrs) {
        if (a.id == "24003"_L1) {
            int at = -1;
            for (int i = 0; i < cbVidPX->count() && at < 0; ++i)
                if (cbVidPX->itemText(i).startsWith(a.value))
                    at = i;
            cbVidPX->setCurrentIndex(at);
            cbVidPXSelect();
        } else if (a.id == "24004"_L1 || a.id == "24005"_L1) {
            const bool min = a.id == "24004"_L1;
            (min ? edMinPX : edMaxPX)->setText(a.value);
            QComboBox* unit = min ? cbMinPX : cbMaxPX;
            unit->setCurrentIndex(unit->findText(a.type));
        }
    }
}
