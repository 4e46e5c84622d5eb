// The card path's routines as named steps: each runs the hooks a group placed around
// or instead of the kit's own work.
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"

#include <QComboBox>

#include <utility>

using namespace Qt::StringLiterals;

void TNkCardForm::onStep(Step step, At at, StepHook hook)
{
    m_stepHooks[size_t(step)][size_t(at)] = std::move(hook);
}

bool TNkCardForm::runStep(StepRun& run, const StepHook& kit)
{
    const auto& hooks = m_stepHooks[size_t(run.step)];
    if (const StepHook& before = hooks[size_t(At::Before)]) {
        before(run);
        if (!run.ok)
            return false;
    }
    const StepHook& instead = hooks[size_t(At::Instead)];
    (instead ? instead : kit)(run);
    if (const StepHook& after = hooks[size_t(At::After)])
        after(run);
    return run.ok;
}

void TNkCardForm::UpdateMemo()
{
    StepRun run{Step::ComposeName};
    runStep(run, [this](StepRun&) { kitComposeName(); });
}

bool TNkCardForm::CheckKartNK()
{
    // The box filters typed keys only: a pasted GTIN comes with blanks or letters. The
    // blanks go; anything but digits never reaches the catalogue. A GTIN of digits is
    // left to the group's check, which asks for a new one when it is too short.
    const NkProfile::CardKind* kind = m_profile.cardKind(cbTovarGtin->currentText());
    if (!acGtinBox->isHidden() && !(kind && !kind->gtin)) {
        const QString gtin = acGtinBox->currentText().trimmed();
        if (gtin != acGtinBox->currentText())
            acGtinBox->setEditText(gtin);
        if (!NkCardKit::OnlyDigits(gtin) || gtin.size() > 14) {
            MessageDlgCenter(u"ГТИН должен состоять из 13 или 14 цифр"_s, platform::MsgType::Error,
                             platform::Button::OK);
            acGtinBox->setFocus();
            return false;
        }
    }
    // A value read from the catalogue that is no value of its kind goes nowhere, on
    // any road, until the user has corrected it.
    if (!readFaultsCorrected())
        return false;
    if (!listedValuesChosen())
        return false;
    StepRun run{Step::CheckCard};
    return runStep(run, [this](StepRun& r) { r.ok = kitCheckCard(); });
}

void TNkCardForm::loadCard(const NkCardAnswers::Card& card)
{
    // Whatever the editors held before (another card, the user's typing), a card read
    // reads into a fresh form's editors.
    const bool fresh = std::exchange(m_resetBeforeLoad, false);
    if (fresh)
        resetToFresh();
    StepRun run{Step::LoadCard};
    run.card = &card;
    runStep(run, [this](StepRun& r) { kitLoadCard(*r.card); });
    readHeld(card, fresh);
    // After the group's own reading too: the switch follows what the editors now hold.
    showOptionalRead(card);
    noteReadFaults(card);
}

void TNkCardForm::cbTovarGtinSelect()
{
    StepRun run{Step::CardKind};
    runStep(run, [this](StepRun&) { kitCardKind(); });
}

void TNkCardForm::ClearSgNk()
{
    StepRun run{Step::ClearTable};
    runStep(run, [this](StepRun&) { kitClearTable(); });
    // Whatever a group's emptying leaves, the rows that follow carry nothing yet.
    m_carried.clear();
}

void TNkCardForm::ClearKartNK()
{
    StepRun run{Step::ClearCard};
    runStep(run, [this](StepRun&) { kitClearCard(); });
    m_readFaults.clear();
    // The packaging levels belong to the card that was in the editor, whoever empties it.
    ClearSgUpak();
}

void TNkCardForm::PageControl1Change()
{
    StepRun run{Step::PageChange};
    runStep(run, [this](StepRun&) { kitPageChange(); });
}
