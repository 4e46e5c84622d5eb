#pragma once
#include "common/MainParts.h"
#include "documents/GroupTables.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Перемаркировка": the reason, the permit document, the grid of previous
// codes and the rows that create the re-marking file and send it to the operator.
class TRemarkTab : public virtual TMainParts
{
public:
    // Builds the tab as the next page of `pages`.
    void buildRemarkTab(QTabWidget* pages);
    // The group switch: the group's reasons and permit documents, and whether the
    // previous code is required.
    void applyRemarkGroup(const GroupTables::Layout& layout);
    // The permit-document switch.
    void cbSertDocClick();

    QWidget* tsRemark = nullptr;
    platform::StringGrid* sgOldKod = nullptr;
    QComboBox* cbReasonRemark = nullptr;
    QCheckBox* cbSertDoc = nullptr;
    QWidget* pSertDoc = nullptr;
    QComboBox* cbVidSert = nullptr;
    QPushButton* sbTnVedRemafk = nullptr;
    QPushButton* sbRemarkXML = nullptr;
    QPushButton* cbRemark = nullptr;
};
