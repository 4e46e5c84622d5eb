#pragma once
#include "common/CodeGridCommands.h"
#include "common/CodeGridHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "documents/GroupTables.h"
#include "documents/Remark.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Перемаркировка": the reason, the date, the TN VED of the new codes, the
// permit document, the grid of previous codes and the rows that create the
// re-marking file and send it to the operator.
class TRemarkTab : public virtual TMainWindowHost,
                   public virtual TCodeGridHost,
                   public virtual TCodeGridCommands,
                   public virtual TParticipantHost
{
public:
    // Builds the tab as the next page of `pages`.
    void buildRemarkTab(QTabWidget* pages);
    // The group switch: the group's reasons and permit documents, and whether the
    // previous code is required.
    void applyRemarkGroup(const GroupTables::Layout& layout);

    // Field handlers.
    void cbSertDocClick();
    void cbReasonRemarkChange();
    void cbTnTabClick();
    void edTnVedRemarkKeyPress(QChar& key);
    void cbVidSertSelect();

    // The old-code grid.
    void sgOldKodKeyPress();
    void sbAddRemClick();
    void sbDelRemClick();
    void sbClearRemClick();
    void sbOpenRemClick();

    // Checks, confirms and sends the re-marking document.
    void cbRemarkClick();
    // Checks and writes the re-marking file.
    void sbRemarkXMLClick();
    // The values that passed the checks, the TN VED trimmed, which the document is
    // built from; nothing when it may not be.
    std::optional<Remark::Fields> CheckRemark();

    // The tab's values and the code grid's rows with their old codes.
    Remark::Fields remarkFields() const;
    std::vector<Remark::Row> remarkRows() const;

    QWidget* tsRemark = nullptr;
    QComboBox* cbReasonRemark = nullptr;
    QDateEdit* DateRemark = nullptr;
    QLineEdit* edTnVedRemark = nullptr;
    QPushButton* sbTnVedRemafk = nullptr;
    QCheckBox* cbTnTab = nullptr;
    QCheckBox* cbSertDoc = nullptr;
    QWidget* pSertDoc = nullptr;
    QComboBox* cbVidSert = nullptr;
    QLineEdit* edSgrRemark = nullptr;
    QLabel* lbSgrRemark = nullptr;
    QDateEdit* dtpSgrRemark = nullptr;
    platform::StringGrid* sgOldKod = nullptr;
    QPushButton* sbOpenRem = nullptr;
    QPushButton* sbClearRem = nullptr;
    QPushButton* sbAddRem = nullptr;
    QPushButton* sbDelRem = nullptr;
    QPushButton* sbRemarkXML = nullptr;
    QPushButton* cbRemark = nullptr;

private:
    void renumberOldKod();
    bool m_requiresOldCode = false; // the group requires the previous code
};
