#pragma once
#include "documents/AcceptanceTab.h"
#include "documents/CorrectionTab.h"
#include "documents/IntroductionTab.h"
#include "documents/RemarkTab.h"
#include "documents/ReturnTab.h"
#include "documents/ShipmentTab.h"
#include "documents/UtilisationTabs.h"
#include "documents/VolumeSortPart.h"
#include "documents/WithdrawalTab.h"
#include "documents/WriteoffTab.h"

// Every document tab of the main window, one part each; the main window derives from
// this one class, so a new document tab joins here and the window's header stays as
// it is. The withdrawal and shipment tabs are shared with the marketplace reports,
// which fill them.
class TDocumentTabs : public TUtilisationTabs,
                      public TIntroductionTab,
                      public virtual TVolumeSortPart,
                      public virtual TShipmentTab,
                      public virtual TWithdrawalTab,
                      public TWriteoffTab,
                      public TAcceptanceTab,
                      public TReturnTab,
                      public TRemarkTab,
                      public TCorrectionTab
{
public:
    // The place-of-activity fields of the utilisation and withdrawal tabs by the kind
    // of participant: an organisation (an INN of 10 characters) has the KPP panels
    // beside narrower FIAS lists.
    void ChangeYUL_FL() override;

    // The place fields of both tabs emptied, and loaded from the participant's
    // settings (a marketplace report's place for the withdrawal tab).
    void ClearModFields() override;
    void ReadModIni() override;
    void showIntroduction() override;

    // The withdrawal tab's places: listed (the fields of both tabs emptied first),
    // a new one registered, and the three fields kept on one place.
    bool bbMyModClick() override;
    void bbAddModClick();
    void acbAdresReceiptSelect(int position);
    void acbKppReceiptSelect(int position);
    PlaceFields withdrawalPlace() const { return {acbFiasReceipt, acbKppReceipt, acbAdresReceipt}; }
    // Opens the dialog for a new place with the tab's address.
    void openModDialog(const QString& address) override;
    // Connects the place handlers of the withdrawal tab.
    void connectPlaces();
};
