#pragma once
#include "platform/Form.h"
#include "printing/LabelFields.h"

#include <array>
#include <functional>
#include <memory>

#include <QMainWindow>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTcpServer;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class QGroupBox;
class QPlainTextEdit;

namespace platform {
class StringGrid;
} // namespace platform
namespace labels {
class DataMatrixEncoder;
class LabelReport;
class VectorSymbol;
} // namespace labels

// The main window: tool bar, participant panel, one tab per job and the grid of
// marking codes. It is created first and lives until the program ends.
class TMarkirovka : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMarkirovka(QWidget* parent = nullptr);
    ~TMarkirovka() override;

    // Life cycle.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void FormDestroy();
    void tmrShowTimer();

    // Commands of the frame.
    void sbSettingsClick();
    void N8Click();

    // Product-group switch: sets the group of the caption in cbGrupp.
    void cbGruppSelect();
    // Enables the commands that fit the grid's content, and the two switches of
    // direct exchange with the operator; their rules come with the token work.
    void EnableButton();
    // EnableButton, then GoodToken while an operator token is held.
    void refreshCommandState();
    void GoodToken();
    void BadToken();
    // Handlers of the document tabs that start-up runs.
    void ReadUtilIni();
    void cbVidSrokSelect();
    void cbPrichinaChange();
    void cbVvodVidChange();
    void cbOstatkiClick();
    void cbOKSMChange();
    // Lays out the code grid and its header at their first state.
    void InitGrid();

    // Participant INN field: key filter, validity colour, name lookup.
    static bool INN_CZKeyPress(QChar key);
    void INN_CZChange();
    void BitBtn6Click();

    // Helpers the other windows call.
    bool CheckINN(const QString& inn) const;
    QString SearchNameFromINN(const QString& inn);
    QString NewNamberSF(const QString& inn, const QString& docNamber);

    // ---- Code grid mechanics (Markirovka_Grid.cpp) ----
    // Fits and aligns both grids: widths, hidden empty columns, titles row.
    void CorrektColumn();
    // Fits one column of any string grid to its widest cell.
    void AutoSizeGridColumn(platform::StringGrid* grid, int col);
    // Removes one row (0-based) of any string grid; a grid keeps at least one row.
    void DeleteARow(platform::StringGrid* grid, int row);
    // Clears the code grid and the fields that depend on it.
    void btnClearClick();
    void sbDelClick();
    void sbDelAllClick();
    // Mark faulty rows "ERROR" and return their numbers (from 1), each followed by ", ".
    QString CheckKM();
    QString CheckCharsKod();
    // The current row was clicked (or reached by keyboard): fills the fields of the open tab.
    void sgKodClick();
    // The header grid follows the horizontal scrolling of the code grid.
    void sgKodTopLeftChanged();
    // A click on a column title sorts the grid by that column.
    void sgKodZMouseUp(int col);
    // Colours of a code grid cell (BackgroundRole / ForegroundRole) by the row's marks.
    QVariant sgKodDrawCell(int col, int row, int role) const;
    // Connects the code grid, its header and the row tools; buildGrid() calls it.
    void connectCodeGrid();
    // ---- end of code grid mechanics ----

    // ---- Code file import (Markirovka_Import.cpp) ----
    // "Открыть файл с кодами маркировки": the open dialog, then OpenCodeFiles.
    void OpenFileExecute();
    // Reads the chosen files as the dialog's filter (1 to 7) says into the grid.
    void OpenCodeFiles(const QStringList& files, int filterIndex);
    QString AddGS(const QString& code) const;
    // Menu item "Файл" / "Открыть файл с кодами маркировки".
    QAction* nFileOpen = nullptr;
    // ---- end of code file import ----

    // ---- Code list tools (Markirovka_Tools.cpp) ----
    void SortKode(platform::StringGrid* grid, int col, bool ask, int& count);
    void nDubleClickClick();
    void nRusEngClick();
    void nRegisterClick();
    void N11Click();
    // Grid pop-up "Проверить в ГС1 РУС": the selected row's product in the national catalogue.
    void N1rus1Click();
    // Menu items of "Опции".
    QAction* nDuble = nullptr;
    QAction* nRusEng = nullptr;
    QAction* nRegister = nullptr;
    QAction* N11 = nullptr;
    // ---- end of code list tools ----

    // ---- Label printing (Markirovka_Print.cpp) ----
    void sbPrintCsvClick();
    void sbPrintPdfClick();
    void sbEdTiketClick();
    // True when the grid's codes may be printed; marks faulty rows otherwise.
    bool CheckBeforePrint();
    // The same for a package print job (grid kind "AgregatPrint").
    bool CheckAgregatPrint();
    void cbRazmChange();
    void cbEAN13Click();
    void sbEANParamClick();
    void cbViewClick();
    void cbNomClick();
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
    labels::LabelReport& labelReport(int position) const;
    labels::LabelReport* frxReportAgregat() const { return m_reports[9].get(); }
    // The fields the label values answer, for the designer's list.
    static QStringList labelFieldNames();
    QPushButton* SpeedButton5;
    // One-label and package print data.
    platform::StringGrid* sgKodData;
    // ---- end of label printing ----

    // Tool bar CoolBar1.
    QToolBar* CoolBar1;
    QAction* sbOpenCsv;
    QAction* btnClear;
    QAction* sbDel;
    QAction* sbDelAll;
    QAction* btnCheck;
    QAction* btnFillGTIN;
    QAction* btnCheckGS;
    QAction* sbChZ;
    QAction* sbNkGS;
    QAction* sbSkaner;
    QAction* sbFullTovar;
    QAction* sbWB;
    QAction* sbOzon;
    QAction* sbSaveXlsx;
    QAction* sbFBS;

    // Participant panel.
    QWidget* pPG_User;
    QWidget* pSearsh;
    QLineEdit* edSearch;
    QPushButton* sbSearch;
    QWidget* pTgGrupp;
    QComboBox* cbGrupp;
    QWidget* pUOT;
    QLineEdit* INN_CZ;
    QPushButton* BitBtn6;
    QLineEdit* edPolz;
    QPushButton* sbSettings;

    // Document area.
    QWidget* pViborDoc;
    QLabel* imgBarcode;
    QLabel* lbItog;
    QCheckBox* cbTail;
    QCheckBox* cbAddFullCode;
    QTabWidget* PageControl1;
    QWidget* tsPrint;
    QWidget* tsUtilisation;
    QWidget* tsShablon;
    QWidget* tsFasovka;
    QWidget* tsIntroduse;
    QWidget* tsShipment;
    QWidget* tsReceipt;
    QWidget* tsWriteoff;
    QWidget* tsPriemka;
    QWidget* tsNabor;
    QWidget* TabSheet6;
    QWidget* TabSheet9;
    QWidget* tsReturn;
    QWidget* tsRemark;
    QWidget* tsKorrekt;

    // Tab "Печать кодов".
    QWidget* pMaket;
    QComboBox* cbRazm;
    QPushButton* sbEdTiket;
    QWidget* Panel9;
    QCheckBox* cbNom;
    QLineEdit* edFirstNMB;
    QCheckBox* cbCZ;
    QLabel* Label7;
    QWidget* Panel24;
    QLineEdit* edN;
    QLabel* Label8;
    QLineEdit* edK;
    QComboBox* cbPrint;
    QCheckBox* cbView;
    QPushButton* sbPrintCsv;
    QPushButton* sbPrintPdf;
    QWidget* pEAN13;
    QCheckBox* cbEAN13;
    QLineEdit* edEan13;
    QPushButton* sbEANParam;
    QCheckBox* cbOstatki;
    QWidget* PanelObuv;
    QComboBox* cbProduction;
    QComboBox* cbGender;
    QLineEdit* edDS3;
    QLineEdit* edDS4;

    // Tab "Нанесение".
    QComboBox* cbRep;
    QComboBox* cbVidSrok;
    QLineEdit* edSrokDay;
    QDateEdit* dtpProduce;
    QDateEdit* dtpSrokGodn;
    QComboBox* acbFias;
    QComboBox* cbBrak;
    QWidget* pAlk;

    // Tab "Ввод в оборот".
    QComboBox* cbVvodVid;
    QLineEdit* eOpisan;
    QDateEdit* dtpVvod;

    // Tab "Отгрузка".
    QLineEdit* edName_Resiv;
    QLineEdit* INN_Resiv;
    QLineEdit* DocNamber;
    QDateEdit* dtpShipment;

    // Tab "Вывод из оборота".
    QComboBox* cbPrichina;
    QComboBox* cbVidDoc;
    QLineEdit* DocVivod;
    QDateEdit* DateSpisan;
    QLineEdit* edPriceWB;
    QComboBox* cbOKSM;
    QLineEdit* edINNexp;
    QLineEdit* edNameDoc;
    QLineEdit* edPokINN;

    // Tab "Списание".
    QLineEdit* DocKill;
    QDateEdit* DateKill;

    // Tab "Возврат в оборот".
    QComboBox* cbTipDokReturn;
    QComboBox* cbVidDokReturn;
    QLineEdit* edNameDokRet;
    QLineEdit* edDokNumberReturn;
    QDateEdit* DateReturn;

    // Tab "Перемаркировка".
    platform::StringGrid* sgOldKod;
    QComboBox* cbReasonRemark;

    // Tab "Корректировка".
    QComboBox* cbVidDocKorr;
    QLineEdit* edNameDokKorr;
    QDateEdit* dtpDateSertKorr;

    // Code grid.
    platform::StringGrid* sgKodZ;
    platform::StringGrid* sgKod;

    // Status and progress.
    QStatusBar* sBar;
    QLabel* sBarPanel0;
    QLabel* sBarPanel1;
    QProgressBar* ProgressBar1;

    // Main menu.
    QMenu* mFile;
    QMenu* mCZ;
    QMenu* mNK;
    QMenu* mOptions;
    QMenu* mHelp;
    QAction* mmFBS;
    QAction* nAbout;
    QAction* N8;
    QAction* nUpdate;

    // Timers.
    QTimer* tmrShow;
    QTimer* tmrToken;
    QTimer* tmOtchet;

    // Phone-scanner listener.
    QTcpServer* ServerSocket1;

    // Every date picker of the document tabs (set to today at show).
    QList<QDateEdit*> documentDates() const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildToolBar();
    void buildParticipantPanel();
    void buildDocumentArea();
    void buildTabs();
    void buildGrid();
    void buildStatus();
    void connectPrintTab();
    bool markPrintFaults(const std::function<QString(int row)>& markOf, bool repaint);
    void createLabelReports();
    LabelFields::LabelInputs labelInputs(int layout, int record);
    // The layout position to print; a template of the folder "Шаблоны" is the user
    // template (position 6) with its file in Shoes::PathMaket.
    int choosePrintLayout();
    void setWholeGridData();
    void startEanSeries(int layout, int firstRecord, int count);
    QString eanOfRecord(int record) const;
    void buildMenu();
    void readStickerExtras(bool withDs);
    void readParticipantStartup();
    void readReceiptStartup();
    void readShipmentStartup();
    void fillPrinters();
    void startComScanner();
    void startPhoneListener();
    void readAdminValues();
    void focusStart();
    bool phoneListenerActive() const;

    std::array<std::unique_ptr<labels::LabelReport>, 10> m_reports;
    std::unique_ptr<labels::DataMatrixEncoder> m_dataMatrix;
    std::shared_ptr<const labels::VectorSymbol> m_symbol; // the symbol in imgBarcode
    QString m_pdfFileName; // proposed to the PDF export until the grid is cleared
    QString m_eanStart;    // edEan13 when the labels of the running EAN-13 series were prepared
    int m_eanFirst = 0;    // first record of that job
    int m_eanOffset = 0;   // 1 when its first label already takes the next code
    bool m_shown = false;
    platform::ActivationTracker m_activation;
    bool m_destroyed = false;
};

extern TMarkirovka* Markirovka;

namespace Shoes {
// Writes the print settings of the print tab to [Sticker].
void SaveStickerIni();
} // namespace Shoes
