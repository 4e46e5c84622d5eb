#pragma once
#include <QString>

class QWidget;
namespace SUZ_Unit {
struct ParticipantSession;
}

// The order part of the session window: the tab "  СУЗ  " with the order form, the
// new-order grid and the order list, which the order subsystem builds into the window
// when the windows are created. This is what the window and the subsystems above the
// operator ask of it: the session guard, the report transport, the options window and
// its share of the window's showing, activation and tab switch. What the order part
// does in the session grid it registers as grid modes (SessionGrid.h). The session
// window reaches the part through the global SuzOrders only.
class TSuzOrderPart
{
public:
    virtual ~TSuzOrderPart() = default;

    // The session guard; true when the order station confirmed the session.
    virtual bool btnProverkaClick() = 0;
    // Report transport: each shows its own messages and gives "" on failure.
    virtual QString NewReportApplication(const QString& body) = 0;
    virtual QString KillReportApplication(const QString& body) = 0;
    virtual QString ReportInfo(const QString& reportId) = 0;
    // The explanation of the receipt; docId is set to the receipt document's id
    // when one is found.
    virtual QString GetReceipts(const QString& reportId, QString& docId) = 0;
    virtual QString GetDocument(const QString& reportId, const QString& docId) = 0;
    // Shows the extended order options window.
    virtual void sbOptionSuzClick() = 0;
    // The order form's options of the current product group.
    virtual void SetGruppOptions() = 0;

    // ---- the window's events, in the order part's share
    // Activation, after the participant's session has been read: the order buttons as
    // the session allows, an empty new-order grid reset, the fields of the release
    // method.
    virtual void formActivate() = 0;
    // The participant's stored order options (payment type and release method), read
    // with the session at activation.
    virtual void sessionRead(const SUZ_Unit::ParticipantSession& session) = 0;
    // Showing: the group's options and the extended order options.
    virtual void formShow() = 0;
    // The main window's product group differs from the one shown: the new-order grid
    // and the GTIN box start empty.
    virtual void groupChanged() = 0;
    // After a tab switch to `page`; `wasZakaz` when the grid showed the order list
    // before the switch.
    virtual void tabChanged(QWidget* page, bool wasZakaz) = 0;
};

// The installed order part; null until the windows are created.
extern TSuzOrderPart* SuzOrders;
