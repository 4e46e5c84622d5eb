#pragma once
#include "catalogue/core/NkCardForm.h"
#include "platform/StringGrid.h"
#include "support/ScriptedPrompt.h"

#include <QComboBox>
#include <QLatin1String>
#include <QPushButton>
#include <QString>

// The user's way back to a card the catalogue holds: the card list of every status by
// its button (its question about emptying the table answered OK), then a double click
// on the row whose GTIN is this one. False when the list shows no such row.
inline bool openListedCard(TNkCardForm& form, testsupport::ScriptedPrompt& prompt, const QString& gtin)
{
    auto* grid = form.findChild<platform::StringGrid*>(QStringLiteral("sgNK"));
    auto* status = form.findChild<QComboBox*>(QStringLiteral("cbStatusNK"));
    auto* list = form.findChild<QPushButton*>(QStringLiteral("sbGetAll"));
    if (!grid || !status || !list)
        return false;
    const NkProfile::Switches& sw = form.profile().switches;
    if (sw.askBeforeList && form.ModeNK == QLatin1String("TK") && (grid->RowCount() > 1 || sw.askWhenEmpty))
        prompt.expectAnswer(platform::ModalResult::OK);
    status->setCurrentIndex(0);
    list->click();
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->Cells(1, r).endsWith(gtin)) {
            grid->setRow(r);
            emit grid->cellDoubleClicked(1, r);
            return true;
        }
    return false;
}
