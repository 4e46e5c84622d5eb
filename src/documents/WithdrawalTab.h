#pragma once
#include "common/MainParts.h"
#include "documents/GroupTables.h"
#include "documents/VolumeSortPart.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Вывод из оборота": the reason, the document, the price, the exporter and
// the buyer, the place of activity, and the rows that create the document file and
// send it to the operator. It shares the volume-sort mode with the shipment tab.
class TWithdrawalTab : public virtual TMainParts, public virtual TVolumeSortPart
{
public:
    // Builds the tab as the next page of `pages`: the fields, and beside them a
    // column of the place of activity, the panel `sidePanel` builds on the page
    // (the marketplace reports), the volume-sort switch and the commands.
    void buildWithdrawalTab(QTabWidget* pages, const std::function<QWidget*(QWidget* page)>& sidePanel);
    // The group switch: the group's reasons, the volume-sort switch off.
    void applyWithdrawalGroup(const GroupTables::Layout& layout);
    // The place of activity by the kind of participant: an organisation has the KPP
    // beside a narrower FIAS list.
    void sizeWithdrawalPlace(bool organisation);

    // The reason sets the tab's fields.
    void cbPrichinaChange();
    // The importer country sets the exporter INN's length.
    void cbOKSMChange();
    // The withdrawal price keeps two decimals.
    void edPriceWBExit();

    QWidget* tsReceipt = nullptr;
    QComboBox* cbPrichina = nullptr;
    QComboBox* cbVidDoc = nullptr;
    QLineEdit* DocVivod = nullptr;
    QDateEdit* DateSpisan = nullptr;
    QLineEdit* edPriceWB = nullptr;
    QComboBox* cbOKSM = nullptr;
    QLineEdit* edINNexp = nullptr;
    QLineEdit* edNameDoc = nullptr;
    QLineEdit* edPokINN = nullptr;
    QLineEdit* edPokName = nullptr;
    QWidget* pFiasAdr = nullptr;
    QComboBox* acbFiasReceipt = nullptr;
    QWidget* pKpp = nullptr;
    QComboBox* acbKppReceipt = nullptr;
    QComboBox* acbAdresReceipt = nullptr;
    QPushButton* bbMyMod = nullptr;
    QPushButton* bbAddMod = nullptr;
    QWidget* pOpisan = nullptr;
    QWidget* pNameDocVivod = nullptr;
    QWidget* pDopVivod = nullptr;
    QWidget* pDopKKT = nullptr;
    QPushButton* sbVivodXml = nullptr;
    QPushButton* sbVivod = nullptr;
};
