#pragma once
#include "common/CodeGridHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "documents/GroupTables.h"
#include "documents/WriteOff.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Списание": the reason, the participant's primary document and the send
// button of the write-off.
class TWriteoffTab : public virtual TMainWindowHost,
                     public virtual TCodeGridHost,
                     public virtual TParticipantHost
{
public:
    // Builds the tab as the next page of `pages`.
    void buildWriteoffTab(QTabWidget* pages);
    // The group switch: the tab is hidden for the groups without write-offs.
    void applyWriteoffGroup(const GroupTables::Layout& layout);

    // Checks, asks and sends the write-off of the grid's codes.
    void sbKillClick();
    // The values that passed the checks, which the document is built from, or nothing.
    std::optional<WriteOff::Fields> CheckKill();
    // The number's colour: light pink while empty.
    void DocKillChange();
    // The document's name only for the kind "Прочее".
    void cbVidAktSelect();

    QWidget* tsWriteoff = nullptr;
    QLineEdit* DocKill = nullptr;
    QDateEdit* DateKill = nullptr;
    QComboBox* cbReason = nullptr;
    QComboBox* cbVidAkt = nullptr;
    QLineEdit* edNamePD = nullptr;
    QPushButton* sbKillXml = nullptr;
    QPushButton* sbKill = nullptr;
};
