/*
 * Adds the sets page to the tab widget and shows it unless the group's layout sets hideNabor.
 */
#include "documents/SetsTab.h"

#include "documents/DocumentTabKit.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

void TSetsTab::buildSetsTab(QTabWidget* pages)
{
    tsNabor = DocumentTabKit::tab(pages, "tsNabor", u"Наборы"_s);
}

void TSetsTab::applySetsGroup(const GroupTables::Layout& g)
{
    DocumentTabKit::setTabShown(tsNabor, !g.hideNabor);
}
