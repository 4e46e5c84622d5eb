#include "app/Markirovka.h"

#include "marketplaces/FbsForm.h"
#include "platform/Guarded.h"

#include <QAction>
#include <QButtonGroup>

void TMarkirovka::connectWithdrawal()
{
    // The document of a marketplace report names the code of the row clicked last.
    cisWB = edCisWB;
    connect(rgPriceItems, &QButtonGroup::idClicked, this,
            platform::guarded([this](int unit) { rgPriceClick(unit); }));
    connect(mmFBS, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::mmFBSClick));
    connect(sbFBS, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::sbFBSClick));
}

void TMarkirovka::mmFBSClick()
{
    if (!FbsForm)
        return;
    // Whatever the window throws stays there.
    try {
        FbsForm->ShowModal();
    } catch (...) {
    }
}

void TMarkirovka::sbFBSClick()
{
    mmFBSClick();
}
