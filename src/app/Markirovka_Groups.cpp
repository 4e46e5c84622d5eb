/*
 * Adapts the main window to the product group chosen in cbGrupp and opens the forms that belong to
 * it. The group's caption is turned into a row by GroupTables::indexOf, and that row selects both
 * the table entry and the slot in GroupForms::groupSlots, so the two must keep the same order.
 * cbGruppSelect applies the layout to the tabs, stores the choice and reloads saved fields; the
 * other commands look the group up again when they run. connectCodeGrid creates nAnalogAdd, so it
 * has to run before a group is selected or connectGroupCommands is called.
 */
#include "app/Markirovka.h"

#include "common/AppSettings.h"
#include "common/GroupForms.h"
#include "common/Shoes.h"
#include "documents/GroupTables.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// An unknown caption, or a row beyond kSlots, gives a default Slot, so callers test the form
// pointer before using it.
GroupForms::Slot formsOf(const QString& caption)
{
    const int row = GroupTables::indexOf(caption);
    return row >= 0 && row < GroupForms::kSlots ? GroupForms::groupSlots[size_t(row)] : GroupForms::Slot{};
}

} // namespace

void TMarkirovka::cbGruppSelect()
{
    // These values stand for a caption that is not in the table; a known group replaces XmlGrupp
    // and the empty layout below.
    Shoes::GruppReady = true;
    Shoes::XmlGrupp = true;
    ClearSgOsu();

    static const GroupTables::Layout none;
    const GroupTables::Layout* layout = &none;
    const int row = GroupTables::indexOf(cbGrupp->currentText(), true);
    if (row >= 0) {
        const GroupTables::Caption& c = GroupTables::captions()[size_t(row)];
        Shoes::KodTG = c.kodTG;
        Shoes::XmlGrupp = c.xmlGrupp;
        layout = &GroupTables::layoutOf(c.kodTG);
    }
    // Each tab takes the group's layout. A current tab that is hidden passes to the
    // next shown tab on its right: the sets tab, right of the write-off tab, first.
    applyUtilisationGroup(*layout);
    applyIntroductionGroup(*layout);
    applyShipmentGroup(*layout);
    applyWithdrawalGroup(*layout);
    applySetsGroup(layout->hideNabor);
    applyWriteoffGroup(*layout);
    fillPackageTypes(GroupTables::packagesOf(*layout));
    applyReturnGroup(*layout);
    applyRemarkGroup(*layout);
    applyCorrectionGroup(*layout);
    sbNkGS->setEnabled(true);
    mNK->menuAction()->setVisible(true);
    nAnalogAdd->setVisible(!layout->hideAnalog);

    {
        // The block ends the ini object's life before the saved fields are read further down.
        MyIniFiles::TIniFile ini(platform::settingsFile());
        AppSettings::write(ini, AppSettings::LastGrupp, cbGrupp->currentText());
    }
    readStickerExtras(false);
    const bool extras = !cbProduction->currentText().isEmpty() || !cbGender->currentText().isEmpty();
    cbOstatki->setChecked(extras);
    // setChecked signals only a change of state, so the handler is called directly to bring the
    // fields into line even when the box already had this value.
    cbOstatkiClick();

    ReadVvodIni();
    cbPrichinaChange();
    cbVidSrokSelect();
    ChangeYUL_FL();
    // The order matters: clearing after ReadModIni would wipe the values it has just loaded.
    ClearModFields();
    ReadModIni();
}

void TMarkirovka::selectLastGroup()
{
    // findText returns -1 when the saved caption is missing from the list, and the first group is
    // taken instead.
    const int last = cbGrupp->findText(AppSettings::read(AppSettings::LastGrupp));
    cbGrupp->setCurrentIndex(last >= 0 ? last : 0);
}

void TMarkirovka::TitleNkForm(const QString& caption)
{
    if (GroupForms::CardForm* form = formsOf(caption).card)
        form->TitleSgKod();
}

void TMarkirovka::nNKClick()
{
    if (GroupForms::CardForm* form = formsOf(cbGrupp->currentText()).card)
        form->ShowModal();
}

// Prepares a copy of the product card for gtin in the current group's form. Nothing happens for a
// group without a card form, and the form opens only if NewTechKart reports success.
void TMarkirovka::CreateAnalog(const QString& gtin)
{
    const QString caption = cbGrupp->currentText();
    GroupForms::CardForm* form = formsOf(caption).card;
    if (!form)
        return;
    // A card form was found for this caption, so the row is valid and can index the table
    // directly.
    const int row = GroupTables::indexOf(caption);
    if (GroupTables::captions()[size_t(row)].showBeforeAnalog)
        form->FormShow();
    if (form->NewTechKart(gtin))
        form->ShowModal();
}

void TMarkirovka::btnTNVEDClick()
{
    if (GroupForms::TnVedPicker* picker = formsOf(cbGrupp->currentText()).picker)
        picker->ShowModal();
}

// Tests code against the texts of the current group's picker; a group that is unknown or has no
// picker accepts no code.
bool TMarkirovka::CheckTNVED(const QString& code) const
{
    const int row = GroupTables::indexOf(cbGrupp->currentText(), true);
    if (row < 0)
        return false;
    const GroupForms::TnVedPicker* picker = GroupForms::groupSlots[size_t(row)].picker;
    return picker && GroupTables::CheckTNVED(picker->nodeTexts(), code);
}

void TMarkirovka::setPickedTnVed(const QString& code, const QString& hint)
{
    // The introduction, re-marking and correction tabs all take the picked code; the
    // last two had been marked as wrong and are plain again.
    for (QLineEdit* e : {edTnVED, edTnVedRemark, edTnVedKorr}) {
        e->setText(code);
        e->setToolTip(hint);
    }
    Shoes::PaintRequired(edTnVedRemark, false);
    Shoes::PaintRequired(edTnVedKorr, false);
}

void TMarkirovka::nAnalogAddClick()
{
    const int row = sgKod->Row();
    QString code = sgKod->Cells(1, row).trimmed();
    // An SSCC has 18 digits, or 20 with its 00 prefix. This test must precede the cut below, which
    // would otherwise take a 20-character SSCC for a marking code.
    if (code.size() == 18 || code.size() == 20) {
        platform::prompt().showMessage(
            QStringLiteral("В ГС1 РУС отсутствует информация об SSCC-упаковках\nСоздать копию карточки "
                           "товара не получится."));
        return;
    }
    // A full code starts with 01 and a 14-digit GTIN; skipping three characters drops the 01 and
    // the GTIN's first digit. For example, 010460123456789321... becomes 4601234567893. Codes of
    // up to 16 characters pass unchanged.
    if (code.size() > 16)
        code = code.mid(3, 13);
    CreateAnalog(code);
}

void TMarkirovka::connectGroupCommands()
{
    // The three buttons share one handler because the picker depends on the group, not on the tab
    // the button is on.
    for (QPushButton* b : {btnTNVED, sbTnVedRemafk, sbSpravTNVed})
        connect(b, &QPushButton::clicked, this, platform::guarded(this, &TMarkirovka::btnTNVEDClick));
    // Opening the menu is itself the command: the card form is shown from aboutToShow.
    connect(mNK, &QMenu::aboutToShow, this, platform::guarded(this, &TMarkirovka::nNKClick));
    connect(sbNkGS, &QAction::triggered, this, platform::guarded([this] {
                if (!platform::isBusy())
                    nNKClick();
            }));
    connect(nAnalogAdd, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nAnalogAddClick));
}
