#pragma once
#include "common/CodeGridCommands.h"
#include "common/CodeGridHost.h"
#include "common/LabelPrintHost.h"
#include "common/MainWindowHost.h"
#include "common/ProgressHost.h"
#include "common/ShipmentHost.h"
#include "documents/ShipmentTab.h"
#include "documents/WithdrawalTab.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace platform {
struct XlsxBook;
struct XlsxSheet;
} // namespace platform

// The marketplace subsystem's part of the main window: the report panel of the
// withdrawal tab, on which a Wildberries or OZON report read into the code grid is
// checked and withdrawn, with its protocol memo and its price-unit switch. It fills
// the withdrawal and shipment tabs it shares with the document tabs.
class TMarketplacesPart : public virtual TMainWindowHost,
                          public virtual TCodeGridHost,
                          public virtual TCodeGridCommands,
                          public virtual TProgressHost,
                          public virtual TLabelPrintHost,
                          public virtual TShipmentHost,
                          public virtual TWithdrawalTab,
                          public virtual TShipmentTab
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
    // Loads a Wildberries workbook, lists its sheets in CBList and reads the one
    // chosen first; false when it has no sheet. The workbook stays loaded until the
    // next file, so that another sheet can be chosen.
    bool OpenXLSX(const QString& path, QString* why = nullptr);
    // Reads the sheet chosen in CBList into the code grid.
    void CBListSelect();
    // "Контроль": the report's codes checked stage by stage, with the protocol in
    // mmWB and in a file beside the program.
    void sbCheckWBClick();
    // "Вывод": one distance-sale document per receipt of the checked report, their
    // processing results on request, and the sending protocol.
    void sbVivodWBClick();

    // The moment the protocols are named and dated by.
    std::function<QDateTime()> reportClock = [] { return QDateTime::currentDateTime(); };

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
    // The loaded workbook's sheets, and the supply's QR code found in it.
    QComboBox* CBList = nullptr;
    QLineEdit* edPostavka = nullptr;

private:
    // An acceptance act into the code grid and the shipment tab with a UPD draft;
    // false when the sheet is no act.
    bool readAcceptanceAct(const QList<QStringList>& sheet, int columnCount);
    // A buyout notice's lines into the UPD editor, shown; false when the sheet is no
    // notice.
    bool readBuyoutNotice(const QList<QStringList>& sheet);
    // A sheet that is no act nor notice, read as a Wildberries sales report.
    void readWbReport(const platform::XlsxSheet& sheet);
    // The rows into the code grid, `columns` wide (one empty row when there are none).
    void putReportRows(const QList<QStringList>& rows, int columns);
    // The report grid's columns fitted (the narrow ones hidden), titled over the
    // visible ones, and the header grid following.
    void layoutReportColumns(const QStringList& titles);
    // A row's code, receipt, price and date into the withdrawal tab's fields.
    void rowToFields(int row);

    // The grid's rows as a table, and a table back into the grid.
    QList<QStringList> reportRows() const;
    // The protocol shown in mmWB and saved beside the program, named by the report's
    // marketplace and the moment of saving: the line saying where, or that it could not
    // be saved, follows it.
    void saveProtocol(const QStringList& lines, bool wildberries, const QString& saved,
                      const QString& notSaved);
    // The control found nothing to withdraw (its stage has emptied the grid): "Вывод"
    // disabled; the report's panel stays with the protocol that says why.
    void nothingToWithdraw();
    // Every operation "-": the codes handed to the withdrawal tab's own document.
    void handReportToWithdrawalTab();
    // The report grid's column titles after the status check.
    QStringList checkedTitles() const;

    // The sending protocol saved (appended to the file of the same day).
    void saveSendingProtocol(const QStringList& lines, bool wildberries);
    // The processing results of the documents sent; false when the operator could
    // not be reached.
    bool readProcessingResults(QStringList& protocol);

    std::unique_ptr<platform::XlsxBook> m_book;
};
