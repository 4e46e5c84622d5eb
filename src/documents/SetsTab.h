#pragma once
#include "common/MainParts.h"
#include "documents/GroupTables.h"

class QTabWidget;
class QWidget;

// The tab "Наборы" of the sets; its grid and commands come with the sets' work.
class TSetsTab : public virtual TMainParts
{
public:
    // Builds the tab as the next page of `pages`.
    void buildSetsTab(QTabWidget* pages);
    // The group switch: the tab is hidden for the groups without sets.
    void applySetsGroup(const GroupTables::Layout& layout);

    QWidget* tsNabor = nullptr;
};
