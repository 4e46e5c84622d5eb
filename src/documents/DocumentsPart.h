#pragma once
#include "common/MainParts.h"
#include "documents/GroupTables.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QVBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The circulation documents' commands on the main window's document tabs: the
// rows that create a document file and send the document to the operator, the
// utilisation report button, the shipment button, and the volume-sort switch and
// panel. The command enabling and the direct-exchange switches show, hide, enable
// and size them by name; the documents themselves come with their own windows.
class TDocumentsPart : public virtual TMainParts
{
public:
    // Adds the command rows to the document tabs of `pages`, found by their names
    // (tsUtilisation, tsIntroduse, tsShipment, tsReceipt, tsWriteoff, tsReturn,
    // tsRemark, tsKorrekt, tsFasovka); a tab that is missing is skipped.
    void buildDocumentCommands(QTabWidget* pages);
    // Adds the document tabs with their fields to `pages` (DocumentTabs.cpp).
    void buildDocumentTabs(QTabWidget* pages);

    // The group switch on the document tabs: the base state, then the group's changes.
    void applyGroupLayout(const GroupTables::Layout& layout);
    // "Объемно-сортовой учет" on the shipment tab.
    void cbOSUClick();
    // The tab-change guard: no change while a long operation runs.
    static bool PageControl1Changing();
    // Key filter of the alcohol content: at most one point and one digit after it.
    void edAlkKeyPress(QChar& key);
    // The permit-document switch of the re-marking tab.
    void cbSertDocClick();

    // Field rules of the document tabs (DocumentFields.cpp): colours and key filters.
    void connectDocumentFields();
    // The importer country sets the exporter INN's length.
    void cbOKSMChange();
    // The return type sets the return tab's panels.
    void cbTipDokReturnChange();
    // The shipment button's caption by the EAEU switch, while the grid holds codes.
    void cbEDOClick();
    // The withdrawal price keeps two decimals.
    void edPriceWBExit();
    // The place-of-activity fields by the kind of participant: an organisation (an
    // INN of 10 characters) has the KPP panels beside narrower FIAS lists.
    void ChangeYUL_FL();
    // Recipient and buyer INN: key filter, colour and the name of a valid INN.
    void innKeyPress(QLineEdit* field, QLineEdit* name, QChar& key, bool recipient);
    void INN_ResivExit();
    // The volume-sort panel under the code grid, hidden until the mode is on.
    QWidget* buildVolumeSortPanel();

    // Empties the volume-sort grid: no fixed rows or columns, one cell, no grid
    // lines, hidden columns; hides its row tools and search, empties its caption,
    // and updates the commands.
    void ClearSgOsu();
    // The mode is on and the volume-sort grid holds a GTIN in row 1, column 2.
    bool volumeSortHasValue() const;

    // "Выбывшие по чекам": the codes sold through the participant's own receipts, by
    // the return's sale kind and up to its date, into the code grid.
    void sbSaleClick();

    // File and send buttons of each document row (the send button beside the file
    // button; the direct-exchange switch moves and sizes both).
    QPushButton* sbOtchet = nullptr;
    QCheckBox* cbCheckUtil = nullptr;
    QPushButton* btnVvodOborotXML = nullptr;
    QPushButton* btnGisSendVvod = nullptr;
    QCheckBox* sbSertGS = nullptr;
    QPushButton* btnSheepGoods = nullptr;
    QPushButton* sbVivodXml = nullptr;
    QPushButton* sbVivod = nullptr;
    QWidget* pNameDocVivod = nullptr;
    QWidget* pDopVivod = nullptr;
    QWidget* pDopKKT = nullptr;
    QWidget* pSposobOSU = nullptr;
    QCheckBox* cboxOSU = nullptr;
    QPushButton* sbKillXml = nullptr;
    QPushButton* sbKill = nullptr;
    QPushButton* sbReturnXML = nullptr;
    QPushButton* sbReturn = nullptr;
    QPushButton* sbSale = nullptr;
    QPushButton* sbRemarkXML = nullptr;
    QPushButton* cbRemark = nullptr;
    QPushButton* cbCisChange = nullptr;
    QCheckBox* cbAddFasovka = nullptr;

    // Volume-sort panel.
    QWidget* pOSU = nullptr;
    platform::StringGrid* sgOSU = nullptr;
    QLabel* lbNameTab = nullptr;
    QWidget* pSearchOsu = nullptr;
    QLineEdit* edSearchOSU = nullptr;
    QPushButton* sbSaveGtinXls = nullptr;
    QPushButton* sbOpenXls = nullptr;
    QPushButton* sbClearZ = nullptr;
    QPushButton* sbDelString = nullptr;
    QPushButton* sbMyGtin = nullptr;
    QPushButton* sbKmOsu = nullptr;
    QPushButton* sbSkladOSU = nullptr;

    // Document tabs.
    QWidget* tsUtilisation = nullptr;
    QWidget* tsShablon = nullptr;
    QWidget* tsFasovka = nullptr;
    QWidget* tsIntroduse = nullptr;
    QWidget* tsShipment = nullptr;
    QWidget* tsReceipt = nullptr;
    QWidget* tsWriteoff = nullptr;
    QWidget* tsPriemka = nullptr;
    QWidget* tsNabor = nullptr;
    QWidget* TabSheet6 = nullptr;
    QWidget* TabSheet9 = nullptr;
    QWidget* tsReturn = nullptr;
    QWidget* tsRemark = nullptr;
    QWidget* tsKorrekt = nullptr;

    // Tab "Нанесение".
    QComboBox* cbRep = nullptr;
    QLabel* pReportStatus = nullptr;
    QPushButton* sbKvitance = nullptr;
    QComboBox* cbTipKod = nullptr;
    QWidget* pSrokGodn = nullptr;
    QComboBox* cbVidSrok = nullptr;
    QLineEdit* edSrokDay = nullptr;
    QLabel* lbProduce = nullptr;
    QDateEdit* dtpProduce = nullptr;
    QDateEdit* dtpSrokGodn = nullptr;
    QWidget* pFias = nullptr;
    QComboBox* acbFias = nullptr;
    QWidget* pAdresVib = nullptr;
    QWidget* pFiasUtil = nullptr;
    QComboBox* acbFiasUtil = nullptr;
    QWidget* pKppUtil = nullptr;
    QComboBox* acbKppUtil = nullptr;
    QComboBox* acbAdresUtil = nullptr;
    QWidget* pNambers = nullptr;
    QWidget* pAddFasovka = nullptr;
    QComboBox* cbBrak = nullptr;
    QWidget* pAlk = nullptr;
    QLineEdit* edAlk = nullptr;

    // Tab "Ввод в оборот".
    QComboBox* cbVvodVid = nullptr;
    QLineEdit* eOpisan = nullptr;
    QDateEdit* dtpVvod = nullptr;
    QWidget* pSertVvod = nullptr;
    QComboBox* cbSertSootv = nullptr;
    QPushButton* btnTNVED = nullptr;

    // Tab "Отгрузка".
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

    // Tab "Вывод из оборота".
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
    QWidget* pOpisan = nullptr;
    QVBoxLayout* receiptSideColumn = nullptr;

    // Tab "Списание".
    QLineEdit* DocKill = nullptr;
    QDateEdit* DateKill = nullptr;

    // Tab "Возврат в оборот".
    QComboBox* cbTipDokReturn = nullptr;
    QWidget* pVidRet = nullptr;
    QComboBox* cbVidDokReturn = nullptr;
    QWidget* pDokRet = nullptr;
    QLabel* lbNameDocRet = nullptr;
    QLineEdit* edNameDokRet = nullptr;
    QLineEdit* edDokNumberReturn = nullptr;
    QDateEdit* DateReturn = nullptr;
    QWidget* pDopRet = nullptr;
    QWidget* pCostRet = nullptr;
    QCheckBox* cbCostRet = nullptr;

    // Tab "Перемаркировка".
    platform::StringGrid* sgOldKod = nullptr;
    QComboBox* cbReasonRemark = nullptr;
    QCheckBox* cbSertDoc = nullptr;
    QWidget* pSertDoc = nullptr;
    QComboBox* cbVidSert = nullptr;
    QPushButton* sbTnVedRemafk = nullptr;

    // Tab "Корректировка".
    QWidget* pDeclaration = nullptr;
    QComboBox* cbVidDocKorr = nullptr;
    QLineEdit* edNameDokKorr = nullptr;
    QDateEdit* dtpDateSertKorr = nullptr;
    QWidget* pSrokGodnKor = nullptr;
    QWidget* pVsdKor = nullptr;
    QPushButton* sbSpravTNVed = nullptr;

private:
    void emptyVolumeSortGrid();
};
