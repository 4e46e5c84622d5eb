#pragma once
#include "common/CodeGridCommands.h"
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/LabelPrintHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "common/ProgressHost.h"
#include "printing/LabelFields.h"

#include <array>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace labels {
class DataMatrixEncoder;
class LabelReport;
class LabelTemplate;
class VectorSymbol;
} // namespace labels

// The main window's tab "Печать кодов": label reports, the print check, printing,
// PDF export, the designer, the print-history log and the symbol picture beside
// the grid.
class TPrintTab : public virtual TMainWindowHost,
                  public virtual TCodeGridHost,
                  public virtual TCodeGridCommands,
                  public virtual TParticipantHost,
                  public virtual TProgressHost,
                  public virtual TCommandStateHost,
                  public virtual TLabelPrintHost
{
public:
    TPrintTab();
    ~TPrintTab() override;

    // Builds the tab as the next page of `pages`.
    void buildPrintTab(QTabWidget* pages);
    // Builds SpeedButton5, which saves the symbol picture, on `parent`.
    QPushButton* buildSymbolButton(QWidget* parent);

    // Start-up reads: the print settings of [Sticker] when the window is shown, the
    // participant's EAN-13 settings, the printers, and the user templates of the
    // folder "Шаблоны" at each activation.
    void readPrintStartup();
    void readStickerExtras(bool withDs);
    void readEanStartup();
    void fillPrinters();
    void readUserTemplates();
    // Writes the print settings of the tab to [Sticker].
    void SaveStickerIni();
    // The grid was cleared: the PDF export proposes no name of a loaded file.
    void forgetPdfName() { m_pdfFileName.clear(); }

    void sbPrintCsvClick() override;
    // The grid pop-up's "Распечатать", also the scanners' print mode: the label of
    // the selected row alone, in the one-label mode.
    void N2Click();
    // The label of one SSCC through the template file, in the preview: the one-label
    // mode with the SSCC in the one-label grid and the EAN-13 mode 4 while it runs.
    void showSsccLabel(const QString& templateFile, const QString& sscc) override;
    void setFirstLabelNumber(const QString& number) override;
    void addProducers(const QStringList& names) override;
    // One SSCC label per code through the template file, in the preview: the user
    // template's SSCC mode over the one-label grid, the EAN-13 mode 4 while it runs.
    void showSsccLabels(const QString& templateFile, const QStringList& ssccs) override;
    void sbPrintPdfClick();
    // The whole code grid through the label template file into a PDF, without any
    // dialog. NotLoaded when the template cannot be loaded, Failed (with the reason)
    // when the PDF cannot be written.
    enum class TemplatePdf
    {
        Written,
        NotLoaded,
        Failed,
    };
    TemplatePdf exportTemplatePdf(const QString& templateFile, const QString& pdf, QString* error = nullptr);
    void sbEdTiketClick();
    // True when the grid's codes may be printed; marks faulty rows otherwise.
    bool CheckBeforePrint();
    // The same for a package print job (grid kind "AgregatPrint").
    bool CheckAgregatPrint() override;
    void PrepareAgregatPrint() override;
    // Empties the one-label grid, leaving one row.
    void ClearSgKodData();
    void cbRazmChange();
    void cbEAN13Click();
    void sbEANParamClick();
    // The openers of the GTIN card window: the item GTIN1 ("Расширенное описание GTIN")
    // appended to `menu`, and the tool-bar button sbFullTovar.
    void buildGtinOpeners(QMenu* menu, QAction* sbFullTovar);
    void GTIN1Click();
    void sbFullTovarClick();
    void cbViewClick();
    void cbNomClick();
    void cbOstatkiClick();
    // Renumbers column 0 of the grid from the first label number.
    void edFirstNMBExit();
    // Draws the symbol of a DataMatrix payload into imgBarcode.
    void DrawDataMatrix(const QByteArray& payload);
    // "Сохранить DataMatrix, как рисунок".
    void SpeedButton5Click();
    // Events of the label reports.
    void frxReportMarkPrintReport(labels::LabelReport& report);
    void frxReportMarkXAfterPrintReport(labels::LabelReport& report);
    void frxReportMarkPreview(labels::LabelReport& report, QWidget& preview);
    // The label report of a layout position (0..8), and the package report.
    labels::LabelReport& labelReport(int position);
    labels::LabelReport* frxReportAgregat() { return &report(9); }
    // The fields the label values answer, for the designer's list.
    static QStringList labelFieldNames();

    QWidget* tsPrint = nullptr;
    QWidget* pMaket = nullptr;
    QComboBox* cbRazm = nullptr;
    QPushButton* sbEdTiket = nullptr;
    QWidget* Panel9 = nullptr;
    QCheckBox* cbNom = nullptr;
    QLineEdit* edFirstNMB = nullptr;
    QCheckBox* cbCZ = nullptr;
    QLabel* Label7 = nullptr;
    QWidget* Panel24 = nullptr;
    QLineEdit* edN = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* edK = nullptr;
    QComboBox* cbPrint = nullptr;
    QCheckBox* cbView = nullptr;
    QPushButton* sbPrintCsv = nullptr;
    QPushButton* sbPrintPdf = nullptr;
    QWidget* pEAN13 = nullptr;
    QCheckBox* cbEAN13 = nullptr;
    QLineEdit* edEan13 = nullptr;
    QPushButton* sbEANParam = nullptr;
    QAction* GTIN1 = nullptr;
    QCheckBox* cbOstatki = nullptr;
    QWidget* PanelObuv = nullptr;
    QComboBox* cbProduction = nullptr;
    QComboBox* cbGender = nullptr;
    QLineEdit* edDS3 = nullptr;
    QLineEdit* edDS4 = nullptr;
    // Under the symbol picture.
    QPushButton* SpeedButton5 = nullptr;
    // One-label and package print data.
    platform::StringGrid* sgKodData = nullptr;

private:
    void connectPrintTab();
    bool markPrintFaults(const std::function<QString(int row)>& markOf, bool repaint);
    labels::LabelReport& report(int i);
    LabelFields::LabelInputs labelInputs(int layout, int record);
    // The layout position to print; a template of the folder "Шаблоны" is the user
    // template (position 6) with its file in Shoes::PathMaket.
    int choosePrintLayout();
    void setWholeGridData();
    // The user template before a print with preview: the file Shoes::PathMaket, or
    // one the user picks when it is missing. False when the print is not to go on.
    bool loadPreviewTemplate(labels::LabelReport& report);
    // One batch of the package job: the rows of sgKodData through the template,
    // put after the pages prepared before (or starting the report anew).
    void addPackageJobPages(const labels::LabelTemplate& layout, bool clearFirst);
    // The user template before a direct print: the file Shoes::PathMaket when it
    // exists; otherwise the report prints the template it holds.
    bool loadPrintTemplate(labels::LabelReport& report);
    // False, with the error shown, when the series cannot start from edEan13.
    bool startEanSeries(int layout, int firstRecord, int count);
    void commitEanSeries();
    QString eanOfRecord(int record) const;

    std::array<std::unique_ptr<labels::LabelReport>, 10> m_reports;
    std::unique_ptr<labels::DataMatrixEncoder> m_dataMatrix;
    std::shared_ptr<const labels::VectorSymbol> m_symbol; // the symbol in imgBarcode
    QString m_pdfFileName; // proposed to the PDF export until the grid is cleared
    QString m_eanStart;    // edEan13 when the labels of the running EAN-13 series were prepared
    int m_eanFirst = 0;    // first record of that job
    int m_eanOffset = 0;   // 1 when its first label already takes the next code
    QString m_eanAfterJob; // the code edEan13 shows once the prepared job is printed or exported
    int m_eanLastRecord = 0;
};
