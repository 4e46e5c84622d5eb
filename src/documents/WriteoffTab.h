#pragma once
#include "common/MainParts.h"
#include "documents/GroupTables.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Списание": the document's number and date and the rows that create the
// write-off file and send it to the operator.
class TWriteoffTab : public virtual TMainParts
{
public:
    // Builds the tab as the next page of `pages`.
    void buildWriteoffTab(QTabWidget* pages);
    // The group switch: the tab is hidden for the groups without write-offs.
    void applyWriteoffGroup(const GroupTables::Layout& layout);

    QWidget* tsWriteoff = nullptr;
    QLineEdit* DocKill = nullptr;
    QDateEdit* DateKill = nullptr;
    QPushButton* sbKillXml = nullptr;
    QPushButton* sbKill = nullptr;
};
