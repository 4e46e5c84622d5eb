/*
 * Ties the toolbar's scanner command to the modal scanner window, and offers small helpers that
 * show the grid's row count and delete the selected row through sbDelClick.
 */
#include "app/Markirovka.h"

#include "app/Skan.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QAction>
#include <QLineEdit>

void TMarkirovka::connectScanner()
{
    connect(sbSkaner, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::sbSkanerClick));
}

void TMarkirovka::sbSkanerClick()
{
    if (platform::isBusy() || !frmSkan)
        return;
    frmSkan->ShowModal();
}

void TMarkirovka::showCodeCount()
{
    edK->setText(QString::number(sgKod->RowCount()));
}

void TMarkirovka::deleteSelectedCodeRow()
{
    sbDelClick();
}
