#pragma once
#include "common/CodeGridHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "common/ProgressHost.h"
#include "common/ShipmentHost.h"
#include "documents/GroupTables.h"
#include "documents/Shipment.h"
#include "documents/VolumeSortPart.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Отгрузка": the recipient, the document, the EAEU and EDO switches, the
// volume-sort switch and the send button. It shares the volume-sort mode with the
// withdrawal tab. A shipment inside Russia opens the UPD editor (after the code check
// for a Wildberries warehouse); one to an EAEU country is sent as the operator's
// document.
class TShipmentTab : public virtual TMainWindowHost,
                     public virtual TCodeGridHost,
                     public virtual TParticipantHost,
                     public virtual TProgressHost,
                     public virtual TShipmentHost,
                     public virtual TVolumeSortPart
{
public:
    // Builds the tab as the next page of `pages`.
    void buildShipmentTab(QTabWidget* pages);
    // The group switch: the EAEU and volume-sort switches the group has.
    void applyShipmentGroup(const GroupTables::Layout& layout);

    // "Объемно-сортовой учет": the mode on or off, the EAEU panel the other way.
    void cbOSUClick();
    // The shipment button's caption by the EAEU switch, while the grid holds codes.
    void cbEDOClick();
    // Leaving the recipient INN: its colour and the recipient's name.
    void INN_ResivExit();

    // The action: the checks, then the UPD editor or the EAEU document.
    void btnSheepGoodsClick();
    // The checks of a shipment inside Russia; saves the recipient and the number.
    bool CheckShipment();
    // The checks of an EAEU shipment; sorts the grid by the code. The values that
    // passed, which the document is built from, or nothing.
    std::optional<Shipment::EaesFields> CheckShipEaes();
    // The EAEU document of the grid's codes.
    QByteArray JsonShipEaes(const Shipment::EaesFields& f) const;
    Shipment::EaesFields eaesFields() const;
    void SaveShipEaesParams();
    // The tab between the domestic and the EAEU mode.
    void ckbEaESClick();
    // The GLN only for Belarus.
    void cbContryEAESSelect();
    // The GLN's colour: 13 characters or not.
    void edGlnKeyUp();
    // The code check before a UPD to a Wildberries warehouse: marks every row, lets
    // the user confirm the summary and removes the codes the UPD may not carry; true
    // when codes remain.
    bool CheckKodShipment();

    QWidget* tsShipment = nullptr;
    QLineEdit* edName_Resiv = nullptr;
    QLineEdit* INN_Resiv = nullptr;
    QLineEdit* receiverInnEdit() override { return INN_Resiv; }
    QLineEdit* docNumberEdit() override { return DocNamber; }
    QDateEdit* docDateEdit() override { return DateDoc; }
    QLineEdit* receiverNameEdit() override { return edName_Resiv; }
    void showShipmentTab() override;
    QLineEdit* DocNamber = nullptr;
    QLabel* lbINN_Resiv = nullptr;
    QDateEdit* DateDoc = nullptr;
    QCheckBox* cbNameWB = nullptr;
    QCheckBox* cbEDO = nullptr;
    QWidget* pEaEsShip = nullptr;
    QCheckBox* ckbEaES = nullptr;
    QWidget* pEAES = nullptr;
    QComboBox* cbContryEAES = nullptr;
    QDateEdit* DateOtgr = nullptr;
    QLabel* lGln = nullptr;
    QLineEdit* edGln = nullptr;
    QWidget* pOsuShip = nullptr;
    QCheckBox* cbOSU = nullptr;
    QPushButton* btnSheepGoods = nullptr;

protected:
    void setShipmentVolumeSort(bool on) override;

private:
    // A recipient INN of neither marketplace names no goods from an act.
    void recipientChanged(const QString& inn);
};
