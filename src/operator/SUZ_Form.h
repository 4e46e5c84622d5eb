#pragma once
#include "operator/CertificateChoice.h"
#include "operator/SessionData.h"
#include "platform/Form.h"
#include <functional>

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QPoint;
class QVBoxLayout;
class QToolButton;
class QWidget;
class TGetRequestThread;

namespace platform {
class StringGrid;
}
namespace CisQueries {
class RangeFetcher;
}

// Unit-level state of the session window.
namespace SUZ_Unit {
extern bool StopFlag; // true while no long listing runs
extern int SortMode;  // title sort of the order grid: 0 none, 1 ascending, 2 descending
// Shows the JSON text of a document or receipt in the document viewer, modally. The
// viewer sits above the operator: the documents part installs it at start-up, and
// nothing is shown before.
inline std::function<void(const QString& text)> ShowDocument;
// The largest document file the viewer opens (bytes).
inline constexpr qint64 kMaxDocumentFile = 256LL * 1024 * 1024;

// Signs in at the order station with the chosen certificate; the client token or
// empty (the reason then in lbErr).
QString GetSuzTokenTrueApi();
} // namespace SUZ_Unit

// "Государственная информационная система мониторинга за оборотом товаров (ГИС МТ)":
// the operator session. It holds the participant's order-station session (kept per
// participant in the section named by the INN), the certificate choice, the account
// balance, the tabs of the operator's services and the session grid sgZakaz with its
// tools. The other subsystems' slices of the window are parts in their folders: the
// order tab "  СУЗ  " (src/orders) is installed where the windows are created and
// reached through SuzOrders (SuzOrderHooks.h); what each slice shows in sgZakaz is a
// grid mode (SessionGrid.h), which the grid's handlers below dispatch to.
class TSUZ_Form : public platform::TForm
{
    Q_OBJECT
public:
    explicit TSUZ_Form(QWidget* parent = nullptr);
    ~TSUZ_Form() override;

    void FormCreate();
    void FormActivate() override;
    void FormShow() override;
    // Tab switch, and the guard asked before it (false refuses the change).
    void PageControl1Change();
    bool PageControl1Changing();

    // Fills the five certificate lists from a listing and selects its entry; without
    // a listing (no certificate store) shows the warning panel and leaves the lists.
    void FillCertificateLists(const std::optional<CertificateChoice::Lists>& listing);
    void cmbCertificatesChange();
    void cmbCertificatesClick();
    void cmbThumbprintChange();
    // The session object (SUZ_Unit::Session) takes the certificate the lists show.
    void rememberChosenCertificate();

    void edOMS_IDKeyPress();
    void edTokenKeyPress();
    void edIdConnectKeyPress();
    void btnGetTokenClick();

    // Signing with the participant's certificate. Each routine signs exactly what it
    // is given (the UTF-8 of a text): never a shared buffer another handler may have
    // rewritten meanwhile.
    // Attached signature with the stored certificate ([CRPT] ThumbPrint) or the
    // chosen one (SUZ_Unit::Session); empty when it fails (the reason in lbErr).
    QString CreateSignTached(const QString& text, bool useStored);
    // True when the TLS libraries are available; otherwise says which package to install.
    bool CheckDll();
    // Detached signature with the chosen certificate, else the stored one; empty
    // when none is found. A failure of the key throws platform::SigningError.
    QString CreateSign(const QString& text);
    // Detached signature of exactly these bytes with the chosen certificate, also
    // kept in Shoes::Signature; nullopt (Shoes::Signature unchanged) when the
    // certificate is not found. A failure of the key throws platform::SigningError.
    std::optional<QString> Create_X_Signature(const QByteArray& text);
    // Detached signature of exactly these bytes, as CreateSign(text) signs its UTF-8.
    QString CreateSign(const QByteArray& data);

    // Code queries with the operator token passed (the exchange only; code 0 without an
    // answer).
    void InfoCIS_Short(const QByteArray& body, const QString& token, int& code, QString& answer);
    void InfoCIS_History(const QString& encodedCis, const QString& token, int& code, QString& answer);
    void InfoCIS_Full(const QByteArray& body, const QString& token, int& code, QString& answer);
    void GetInfoCIS(const QByteArray& body, const QString& token, int& code, QString& answer);
    // Status of rows first..last of the main window's code grid (see CisQueries).
    void InfoStatusAllCIS(int first, int last, const QString& token);
    // With `ahead`, the next block (to nextLast) is asked for while this one is written.
    bool InfoRangeCISTrueApi(int first, int last, const QString& token, int& code,
                             CisQueries::RangeFetcher* ahead = nullptr, int nextLast = -1);
    // Information and history of the code in the selected row of the main window's
    // code grid, shown in the code-information window.
    void btnInfoOneKMClick();
    // The information report of one code into the code-information window (cleared
    // first), and the history report appended below it (each document's status asked
    // with `token`).
    void PrintInfoOneCisTrueApi(const QString& answer, const QString& code);
    void PrintHistoryCisTrueApi(const QString& answer, const QString& token);

    // ---- product cards of the True API (ProductRequests.h)
    // The product information of the GTINs, asked with the operator `token`: the
    // result code (the caller's value when no answer came) and the answer.
    void GetInfoGtinTrueApi(const QStringList& gtins, const QString& token, int& code, QString& answer);
    // Tells the failure of a True API request in a message box and in lbErr.
    void PrintErrorTrueApi(const QString& answer, int code);
    void btnEDOClick();
    void sbOptionSuzClick();

    // The order station's session guard and report transport, served by the order
    // part (SuzOrders). Without one the guard fails and the reports give "".
    bool btnProverkaClick();
    QString NewReportApplication(const QString& body);
    QString KillReportApplication(const QString& body);
    QString ReportInfo(const QString& reportId);
    QString GetReceipts(const QString& reportId, QString& docId);
    QString GetDocument(const QString& reportId, const QString& docId);

    // Balance of the current product group, fetched on a worker thread.
    void sbBalansClick();
    void bbSchetClick();
    // Balance requests still running.
    int runningBalanceRequests() const;

    // ---- documents and receipts journal
    void cbTipDocSelect();
    void sbAllDokClick();
    // One page of receipts, asked with the operator `token`, appended below `offset`;
    // `pageToken` becomes the next page's token (unchanged when the page brought
    // none). False when the page failed (the reason in lbErr).
    bool GetReceiptsTrueApi(int offset, const QString& token, QString& pageToken);
    void nViewDocClick();
    // "ПРЕРВАТЬ": the running listing ends before its next page.
    void sbStopClick();

    // ---- own codes search
    void btnGetMyCISClick();
    void GetMyCisTrueApi(const QString& token);
    void TypeEditChange();
    void cbDateEmisClick();
    void cbGtinSelectClick();
    void sbGtinfromFileClick();
    // One page of the participant's package codes: result code (0 without an answer)
    // and the answer.
    int GetOnlyAgregat(const QString& token, QString& answer);
    // The codes sold through the participant's cash receipts by `kind` ("RETAIL" or
    // "REMOTE_SALE") up to the return date (short date text; today when unreadable)
    // into the main code grid.
    void MyCISReturn(const QString& kind, const QString& returnDate, const QString& token);

    // ---- unload tasks
    void sbNewTaskClick();
    void sbAllTaskClick();
    void sbGetTaskClick();
    void sbTask_SgKodClick();

    // The exchange with the operator counts as set up while btnToken shows.
    bool exchangeSetUp() const;

    // ---- the session grid's handlers, run for the active grid mode
    // A click on a row: the menus put away, then the mode's click.
    void sgZakazClick();
    // A double-click on the current cell: the mode's double-click.
    void sgZakazDblClick();
    // A click on a column title: sorts by the column, the order turning from
    // none to ascending to descending.
    void sgZakazMouseUp(int col);

    // ---- header
    QLabel* pGrupp = nullptr;
    QLabel* pINN = nullptr;
    QLabel* pNameUOT = nullptr;

    // ---- order-station data
    QGroupBox* gbCUZ = nullptr;
    QLineEdit* edOMS_ID = nullptr;
    QPushButton* btnProverka = nullptr;
    QLineEdit* edIdConnect = nullptr;
    QToolButton* sbOptionSuz = nullptr;

    // ---- balance
    QFrame* pBalans = nullptr;
    QLineEdit* edLS = nullptr;
    QLabel* lbBalans = nullptr;
    QPushButton* bbSchet = nullptr;

    QTabWidget* PageControl1 = nullptr;

    // ---- tab "ГИС МТ"
    QWidget* TabSheet2 = nullptr;
    QFrame* Panel12 = nullptr;
    QFrame* Panel13 = nullptr;
    QLabel* Label12 = nullptr;
    QComboBox* cmbCertificates = nullptr;
    QComboBox* cmbThumbprint = nullptr;
    QComboBox* cmbINN = nullptr;
    QComboBox* cmbPerson = nullptr;
    QComboBox* cmbSerial = nullptr;
    QLineEdit* edFIO = nullptr;
    QPushButton* btnGetToken = nullptr;
    QPushButton* btnToken = nullptr;
    QPushButton* btnInfoOneKM = nullptr;
    QPushButton* sbBalans = nullptr;
    QToolButton* sbGetGtin = nullptr;
    QCheckBox* cbOnlyPub = nullptr;
    QGroupBox* gbDokument = nullptr; // "Документы и кассовые чеки"
    QToolButton* sbAllDok = nullptr;
    QDateEdit* dtDokN = nullptr;
    QDateEdit* dtDokE = nullptr;
    QComboBox* cbTipDoc = nullptr;
    QGroupBox* gbMyCis = nullptr; // "Коды маркировки"
    QFrame* pOtbor = nullptr;
    QComboBox* cbStatKM = nullptr;
    QComboBox* cbTipEmiss = nullptr;
    QComboBox* cbAgr = nullptr;
    QCheckBox* cbKITU = nullptr;
    QLineEdit* InnEdit = nullptr;
    QComboBox* TypeEdit = nullptr;
    QCheckBox* cbDateEmis = nullptr;
    QFrame* pDateEmis = nullptr;
    QDateEdit* dtEmisN = nullptr;
    QCheckBox* cbGtinSelect = nullptr;
    QComboBox* GtEdit = nullptr;
    QToolButton* sbGtinfromFile = nullptr;
    QDateEdit* dtEmisEnd = nullptr;
    QFrame* pGetMyCis = nullptr;
    QToolButton* btnGetMyCIS = nullptr;

    // ---- the session's fields the order tab shows ("Токен СУЗ" and the count of
    // the cards listed); the order part places them on its tab.
    QLineEdit* edToken = nullptr;
    QLabel* pColGtin = nullptr;

    // ---- tab "  ЭДО"
    QWidget* TabSheet3 = nullptr;
    QFrame* pEDO = nullptr;
    QLineEdit* edEDO = nullptr;
    QPushButton* btnEDO = nullptr;
    QGroupBox* gbDocEdo = nullptr;
    QDateEdit* dtEDO_N = nullptr;
    QDateEdit* dtEDO_E = nullptr;

    // ---- tab "Выгрузки"
    QWidget* tsReport = nullptr;
    QComboBox* cbVidTask = nullptr;
    QDateEdit* dtStartViolation = nullptr;
    QDateEdit* dtStopViolation = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QToolButton* sbNewTask = nullptr;
    QToolButton* sbAllTask = nullptr;
    QCheckBox* cbAllTask = nullptr;
    QToolButton* sbGetTask = nullptr;

    // ---- lower area
    platform::StringGrid* sgZakaz = nullptr;
    // The unfiltered copy of a listing, which a filter shows again; cleared with the grid.
    platform::StringGrid* sgZakazShad = nullptr;
    QFrame* pKnopki = nullptr;
    QToolButton* sbSaveGtinXls = nullptr;
    QToolButton* sbOpenXls = nullptr;
    QToolButton* sbClearZ = nullptr;
    QToolButton* sbDelString = nullptr;
    QToolButton* sbTask_SgKod = nullptr;
    QCheckBox* cb1 = nullptr;
    QLabel* lbErr = nullptr;

    // ---- progress of the long listings
    QFrame* pWait = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel* lbKol = nullptr;
    QToolButton* sbStop = nullptr;

    QAction* nViewDoc = nullptr; // "Просмотр" of a journal document

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

signals:
    // A balance answer (or its failure) has been shown.
    void BalanceShown();

private:
    void buildWindow();
    void buildHeader(QVBoxLayout* root);
    void buildSessionBox(QVBoxLayout* root);
    void buildGisTab();
    void buildEdoTab();
    void buildLowerArea(QVBoxLayout* root);
    void connectHandlers();
    void registerGridModes();
    void popUpGridMenu(const QPoint& at);
    void buildJournal(QWidget* gisTab);
    void buildTasks();
    void buildOwnCodes();
    void lockCisSearch(bool locked);
    void listReceipts(const QString& receiptType, const QString& token);
    void listDocuments(const QString& docType, const QString& token);
    void openDocumentFile();
    void showGridTools();
    void stepGauge();
    void readSessionKeys(bool activation);
    void showBalance(const TGetRequestThread& request);
    QString participantInn() const;
    QString groupCaption() const;

    int m_lastTab = 0;
    bool m_cisLocked = false; // an own-codes search runs: the window stays open
    std::vector<std::unique_ptr<TGetRequestThread>> m_balanceRequests;
};
extern TSUZ_Form* SUZ_Form;
