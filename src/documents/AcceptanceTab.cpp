/*
 * Creates one document page through DocumentTabKit, then looks up its index in the tab widget to
 * hide it.
 */
#include "documents/AcceptanceTab.h"

#include "documents/DocumentTabKit.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

void TAcceptanceTab::buildAcceptanceTab(QTabWidget* pages)
{
    tsPriemka = DocumentTabKit::tab(pages, "tsPriemka", u"Приемка"_s);
    // The acceptance tab is never shown.
    pages->setTabVisible(pages->indexOf(tsPriemka), false);
}
