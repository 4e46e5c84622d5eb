#pragma once
#include "common/MainParts.h"
#include "documents/GroupTables.h"
#include "documents/VolumeSortPart.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Отгрузка": the recipient, the document, the EAEU and EDO switches, the
// volume-sort switch and the send button. It shares the volume-sort mode with the
// withdrawal tab.
class TShipmentTab : public virtual TMainParts, public virtual TVolumeSortPart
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

    QWidget* tsShipment = nullptr;
    QLineEdit* edName_Resiv = nullptr;
    QLineEdit* INN_Resiv = nullptr;
    QLineEdit* DocNamber = nullptr;
    QDateEdit* dtpShipment = nullptr;
    QCheckBox* cbNameWB = nullptr;
    QCheckBox* cbEDO = nullptr;
    QWidget* pEaEsShip = nullptr;
    QCheckBox* ckbEaES = nullptr;
    QWidget* pEAES = nullptr;
    QComboBox* cbContryEAES = nullptr;
    QWidget* pOsuShip = nullptr;
    QCheckBox* cbOSU = nullptr;
    QPushButton* btnSheepGoods = nullptr;

private:
    // A recipient INN of neither marketplace names no goods from an act.
    void recipientChanged(const QString& inn);
};
