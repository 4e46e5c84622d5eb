#pragma once
#include "aggregation/AggregationPart.h"
#include "aggregation/SetsTab.h"
#include "app/ScannerPart.h"
#include "common/MainParts.h"
#include "documents/DocumentTabs.h"
#include "marketplaces/MarketplacesPart.h"
#include "operator/TokenState.h"
#include "platform/Form.h"
#include "printing/PrintTab.h"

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
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class QGroupBox;
class QPlainTextEdit;

// The main window: tool bar, participant panel, one tab per job and the grid of
// marking codes. It is created first and lives until the program ends. It is
// composed of the subsystems' parts (see TMainParts): it builds the frame and the
// shared controls, and each part builds and handles its own tab.
class TTokenThread;
namespace AppSettings {
struct Key;
}

class TMarkirovka : public QMainWindow,
                    public virtual TMainParts,
                    public TPrintTab,
                    public TMarketplacesPart,
                    public TDocumentTabs,
                    public TAggregationPart,
                    public TSetsTab,
                    public TScannerPart
{
    Q_OBJECT
public:
    // Whole: built at once, handlers run when shown. FirstLook (the program's start):
    // what the first frame shows only, the rest in completeStart() right after it.
    enum class Start
    {
        Whole,
        FirstLook
    };
    explicit TMarkirovka(QWidget* parent = nullptr, Start start = Start::Whole);
    void completeStart();
    bool startPending() const { return m_startPending; }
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
    // "Честный знак" and "Прямая работа с ГИС МТ (Честный знак)": the operator session window.
    void N4Click();
    void sbChZClick();

    // ---- Product-group switch (Markirovka_Groups.cpp) ----
    // Sets the group of the caption in cbGrupp and rebuilds the document tabs for it.
    void cbGruppSelect() override;
    // Selects in cbGrupp the group the user chose last, the first caption when the
    // list offers none of that name.
    void selectLastGroup();
    // The group's catalogue windows, by the caption in cbGrupp (TitleNkForm by the
    // given one); a caption without its windows does nothing.
    void TitleNkForm(const QString& caption);
    void nNKClick();
    void CreateAnalog(const QString& gtin);
    void btnTNVEDClick();
    // True when the code stands in the current group's TN VED picker.
    bool CheckTNVED(const QString& code) const;
    void setPickedTnVed(const QString& code, const QString& hint) override;
    void nAnalogAddClick();
    void connectGroupCommands();
    // Grid pop-up "Создать аналогичный товар".
    QAction* nAnalogAdd = nullptr;
    // ---- end of product-group switch ----

    // Cancels the withdrawal of the given receipt: the cancellation document goes to the
    // operator through the session window, which reports the result itself
    // (Markirovka_Documents.cpp).
    void LK_GTIN_RECEIPT_CANCEL(const QString& receiptId) override;
    // Grid pop-up "Проверить в ГИС МТ": the information and history of the selected
    // row's code from the operator, in the code information window.
    void N9Click();

    // "Поиск в таблице": the next row from Shoes::SearchRow on holding the text
    // (Markirovka_Search.cpp).
    void sbSearchClick();
    void connectSearch();
    // Enables the commands that fit the grid's content, and the two switches of
    // direct exchange with the operator; their rules come with the token work.
    void EnableButton();
    // EnableButton, then GoodToken while an operator token is held.
    void refreshCommandState() override;
    void GoodToken() override;
    void BadToken() override;
    // The sets tab's ways to the introduction and print tabs (Markirovka_Tabs.cpp).
    void showIntroductionOfRemains() override;
    void showPrintTab() override;
    // Signatures with the stored certificate ([CRPT] ThumbPrint) over the text's
    // single-byte bytes. CreateSignTrueApi (attached, for the token renewal) reports a
    // missing certificate only through its result (OperatorToken::kNoStoredCertificate)
    // and any other failure as empty; CreateSign (detached) shows the message and
    // gives empty, and lets a failure of the key (platform::SigningError) through.
    QString CreateSignTrueApi(const QString& text);
    QString CreateSign(const QString& text);
    // The operator token: tmrToken's tick and the end of a renewal.
    void tmrTokenTimer();
    void TokenThreadDone(const TTokenThread& thread);
    // The tab-change guard: no change while a long operation runs.
    static bool PageControl1Changing();
    // Lays out the code grid and its header at their first state.
    void InitGrid();

    // Participant INN field: key filter, validity colour, name lookup.
    static bool INN_CZKeyPress(QChar key);
    void INN_CZChange();
    void BitBtn6Click();

    // Helpers the other windows call.
    bool CheckINN(const QString& inn) const;
    QString SearchNameFromINN(const QString& inn) override;
    QString NewNamberSF(const QString& inn, const QString& docNamber);

    // The main window to the parts.
    QWidget* mainForm() override { return this; }

    // ---- Code grid mechanics (Markirovka_Grid.cpp) ----
    void CorrektColumn() override;
    void AutoSizeGridColumn(platform::StringGrid* grid, int col) override;
    // Removes one row (0-based) of any string grid; a grid keeps at least one row.
    void DeleteARow(platform::StringGrid* grid, int row) override;
    void btnClearClick() override;
    bool askRowRange(int& first, int& last) override;
    int splitCodeFile() override;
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
    // The full-code column: column 3 holds code and tail joined while it is ticked.
    void cbAddFullCodeClick();
    // ---- end of code grid mechanics ----

    // ---- Code file import (Markirovka_Import.cpp) ----
    // "Открыть файл с кодами маркировки": the open dialog, then OpenCodeFiles.
    void OpenFileExecute() override;
    // The marketplace assembly-task window, from the menu and the tool bar (both
    // hidden at start).
    void mmFBSClick();
    void sbFBSClick();
    // Reads the chosen files as the dialog's filter (1 to 7) says into the grid.
    void OpenCodeFiles(const QStringList& files, int filterIndex);
    QString AddGS(const QString& code) const;
    // Menu item "Файл" / "Открыть файл с кодами маркировки".
    QAction* nFileOpen = nullptr;
    // ---- end of code file import ----

    // ---- Code status and product data (Markirovka_Status.cpp) ----
    // "Проверить статус кодов": status of every code from the operator, in blocks.
    void btnCheckClick() override;
    // "Заполнить таблицу по сохраненным GTIN".
    void btnFillGTINClick();
    // "Заполнить таблицу данными из ГС1".
    void btnCheckGSClick();
    // "Просмотр КМ в упаковках": the packages' contents replace the grid.
    void nViwAgregatClick() override;
    // "Просмотр документа": the receipt of the selected row, to the exchange log.
    void nShowDocClick();
    // "Открыть файл с дополнительными реквизитами": label columns from a csv file.
    void nDopRekClick();
    // "Обрезать криптохвост".
    void cbTailClick();
    QAction* nDopRek = nullptr;
    QAction* nViwAgregat = nullptr;
    QAction* nShowDoc = nullptr;
    // ---- end of code status ----
    // ---- Codes from label PDF and EPS files (Markirovka_Pdf.cpp) ----
    // "Импорт кодов из pdf": the codes of one PDF, also saved beside it.
    void pdf1Click();
    // "Загрузить несколько файлов pdf": the codes of several PDFs, each saved beside it.
    void pdfallClick();
    // "Преобразовать eps в pdf и csv": the conversion window over the chosen EPS files.
    void epspdf1Click();
    // "Групповое создание этикеток": the batch label PDF window, modally.
    void pdf2Click();
    QAction* pdf1 = nullptr;
    QAction* pdfall = nullptr;
    QAction* epspdf1 = nullptr;
    QAction* pdf2 = nullptr;
    // ---- end of codes from label files ----

    // ---- Code list tools (Markirovka_Tools.cpp) ----
    void SortKode(platform::StringGrid* grid, int col, bool ask, int& count) override;
    void nDubleClickClick();
    void nRusEngClick();
    void nRegisterClick();
    void N11Click();
    // Grid pop-up "Проверить в ГС1 РУС": the selected row's product in the national catalogue.
    void N1rus1Click();
    // Caption of the code-information window, which shows the row's product card.
    void setCodeInfoCaption(const QString& caption);
    // Menu items of "Опции".
    QAction* nDuble = nullptr;
    QAction* nRusEng = nullptr;
    QAction* nRegister = nullptr;
    QAction* N11 = nullptr;
    // ---- end of code list tools ----

    // ---- Scanners (Markirovka_Scanner.cpp) ----
    // "Сканировать этикетки": the scan window, unless a long operation runs.
    void sbSkanerClick();
    void showCodeCount() override;
    void deleteSelectedCodeRow() override;
    void connectScanner();
    // ---- end of scanners ----
    // ---- Grid exchange with spreadsheets, TSD and UPD files (Markirovka_Exchange.cpp) ----
    // "Сохранить таблицу в Excel": the whole grid with its titles as an xlsx workbook.
    void sbSaveXlsxClick() override;
    // "Импорт таблицы из Excel": a column of codes or a table into the grid.
    void Excel1Click() override;
    // "Просмотр файла выгрузки из ТСД": the codes of a terminal's unload file.
    void nTSDClick();
    // "Изменить налоговую ставку в xml УПД": a UPD file into the outgoing UPD window.
    void xml1Click();
    QString askFileToOpen(const QString& caption, const QString& filter,
                          const AppSettings::Key& folderKey) override;
    void showUpdFile(const QString& fileName, const QString& key) override;
    QAction* Excel1 = nullptr;
    QAction* nTSD = nullptr;
    QAction* xml1 = nullptr;
    // ---- end of grid exchange ----

    // ---- Menu and tool-bar commands (Markirovka_Commands.cpp) ----
    // "Работа с отчетами, актами и УПД от Wildberries": WildBerriz1Click unless busy.
    void sbWBClick();
    // "Работа с документами от OZON": an OZON report into the grid for a withdrawal,
    // or an OZON UPD into the UPD editor.
    void OZON1Click();
    // An OZON report was read into the grid: it is withdrawn as a distance sale, the
    // withdrawal tab filled from its first row.
    void ozonReportToWithdrawal();
    // "Работа с отчетами и УПД от Ozon": OZON1Click unless busy.
    void sbOzonClick();
    // "Просмотр файла выгрузки из ККТ *.crpt": a cash register's archive export.
    void crpt1Click();
    // "Сохранить коды маркировки как...(csv,txt,xlsx)": the grid's codes as a file.
    void nSaveKMClick();
    // "Сохранить данные всей таблицы": the grid's xlsx save.
    void nSaveCSVClick();
    // Leaving INN_CZ: the participant's name into edPolz.
    void INN_CZExit();
    QAction* WildBerriz1 = nullptr;
    QAction* OZON1 = nullptr;
    QAction* crpt1 = nullptr;
    QAction* nSaveKM = nullptr;
    QAction* nSaveCSV = nullptr;
    // ---- end of menu and tool-bar commands ----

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
    QWidget* pUOT;
    QPushButton* BitBtn6;
    QPushButton* sbSettings;

    // Document area.
    QWidget* pViborDoc;
    QCheckBox* cbAddFullCode;
    QTabWidget* PageControl1;

    // Main menu.
    QMenu* mFile;
    QMenu* mCZ;
    QMenu* mNK;
    QMenu* mOptions;
    QMenu* mHelp;
    // The code grid's pop-up menu, offered while the grid holds codes.
    QMenu* pmCZ;
    QAction* mmFBS;
    QAction* nAbout;
    QAction* N8;
    QAction* nUpdate;

    // Timers.
    QTimer* tmrShow;
    QTimer* tmrToken;
    // The last error of a token renewal, written by the renewal thread; not shown.
    QLineEdit* edThreadError;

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
    void buildHiddenTabs();
    // What the first frame shows, filled as the show and activation handlers fill it.
    void showFirstLook();
    // The FBS command hidden; the participant's INN and user name from the settings.
    void showParticipant();
    void runShowHandlers(); // the show handler and the first activation, once
    // The withdrawal tab's links to the marketplace panel and the assembly-task openers.
    void connectWithdrawal();
    void buildGrid();
    void buildStatus();
    void buildMenu();
    void buildStatusCommands();
    // The grid exchange's menu items (in Файл and Опции) and tool-bar button.
    void buildExchangeCommands();
    // The menu items and tool-bar buttons of Markirovka_Commands.cpp, connected.
    void buildMainCommands();
    // An open dialog of one file starting in the folder remembered under `folderKey`,
    // which then remembers the chosen file's folder; empty when cancelled.
    static QString chooseFile(const QString& caption, const QString& filter,
                              const AppSettings::Key& folderKey);
    void readParticipantStartup();
    void readReceiptStartup();
    void readShipmentStartup();
    void readAdminValues();
    void focusStart();
    void runTokenAction(TokenState::Action action);
    void startTokenRenewal();
    TokenState::GridView tokenGridView() const;
    // The kinds of the code grid that the main window's own commands load.
    void registerGridKinds();
    void applyTokenCommands(const TokenState::Commands& commands);

    bool m_shown = false;
    bool m_startPending = false;
    platform::ActivationTracker m_activation;
    bool m_destroyed = false;
};

extern TMarkirovka* Markirovka;
