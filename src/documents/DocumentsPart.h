#pragma once
#include "common/MainParts.h"

#include <QString>

class QCheckBox;
class QLabel;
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

private:
    void emptyVolumeSortGrid();
};
