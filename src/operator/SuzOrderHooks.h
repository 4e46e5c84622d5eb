#pragma once
#include <QString>

// What the order part of the session window offers the window and the subsystems
// above the operator: the session guard, the report transport and the options
// window. The order subsystem installs its part where the windows are created; the
// session window reaches it through the global SuzOrders only.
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
    // The order form: the options of the current product group, and the fields of
    // the chosen release method.
    virtual void SetGruppOptions() = 0;
    virtual void cbMetodChange() = 0;
    // The stored extended order options, read into their window's boxes.
    virtual void loadOrderOptions() = 0;
};

// The installed order part; null until the windows are created.
extern TSuzOrderPart* SuzOrders;
