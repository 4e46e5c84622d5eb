#pragma once
#include "common/CodeGridHost.h"
#include "common/LabelPrintHost.h"
#include "common/MainWindowHost.h"
#include "common/ProgressHost.h"
#include "common/ShipmentHost.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The marketplace subsystem's part of the main window: the report panel of the
// withdrawal tab, on which a Wildberries or OZON report read into the code grid is
// checked and withdrawn, with its protocol memo and its price-unit switch.
class TMarketplacesPart : public virtual TMainWindowHost,
                          public virtual TCodeGridHost,
                          public virtual TProgressHost,
                          public virtual TLabelPrintHost,
                          public virtual TShipmentHost
{
public:
    // Registers the Wildberries report's kind of the code grid, and empties it when it
    // goes.
    TMarketplacesPart();
    virtual ~TMarketplacesPart();

    // Builds the report panel pWB on `page` (the withdrawal tab) and returns it for
    // the tab's layout; the hidden code field edCisWB goes on the page itself.
    QWidget* buildMarketplacePanel(QWidget* page);
    // The grid was cleared: the price-unit panel hides and "в рублях" is chosen.
    void resetPriceUnit();

    // "Работа с документами от Wildberries": a Wildberries report, act or UPD into
    // the code grid or the UPD editor.
    void WildBerriz1Click();
    // Reads an OZON report workbook into the code grid, one row per code; true when
    // codes were read. A failure is shown here.
    bool OpenXLSX_Ozon(const QString& path);

    // Report panel.
    QWidget* pWB = nullptr;
    QLabel* imgWB = nullptr;
    QLabel* imgOZ = nullptr;
    QPushButton* sbCheckWB = nullptr;
    QPushButton* sbVivodWB = nullptr;
    // The protocol of the report work; de-duplication without questions lists the
    // removed codes here.
    QPlainTextEdit* mmWB = nullptr;
    // Price-unit panel and its radio group; the group's items have the ids 0
    // ("в рублях") and 1 ("в копейках").
    QWidget* pPriceWB = nullptr;
    QGroupBox* rgPrice = nullptr;
    QButtonGroup* rgPriceItems = nullptr;
    // The code of the report row clicked last.
    QLineEdit* edCisWB = nullptr;
};
