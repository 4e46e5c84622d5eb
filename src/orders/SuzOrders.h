#pragma once
#include "operator/SuzOrderHooks.h"
#include "orders/CodeDownload.h"
#include "orders/OrderList.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TOrderEntry;
class TSUZ_Form;

// The order part of the session window: the tab "  СУЗ  " with the order form
// (TOrderEntry), the group "Работа с заказами" with the order list, its status filter
// and availability check, the code download and the closing of orders; the session
// guard behind "Проверить" and the transport of reports to the order station. It
// builds its tab into the session window and registers its grid modes (the order list
// ZAKAZ; its share of the card lists GTIN, EXCEL and INN_EXCEL); the session window
// and the subsystems above the operator reach it through SuzOrders.
class TSuzOrders : public QWidget, public TSuzOrderPart
{
    Q_OBJECT
public:
    explicit TSuzOrders(TSUZ_Form& form);
    ~TSuzOrders() override;

    bool btnProverkaClick() override;
    QString NewReportApplication(const QString& body) override;
    QString KillReportApplication(const QString& body) override;
    QString ReportInfo(const QString& reportId) override;
    QString GetReceipts(const QString& reportId, QString& docId) override;
    QString GetDocument(const QString& reportId, const QString& docId) override;
    void sbOptionSuzClick() override;
    void SetGruppOptions() override;
    void formActivate() override;
    void sessionRead(const SUZ_Unit::ParticipantSession& session) override;
    void formShow() override;
    void groupChanged() override;
    void tabChanged(QWidget* page, bool wasZakaz) override;
    void cbMetodChange();
    void loadOrderOptions();

    // "Получить статус заказов": the order list of the current group.
    void btnStatusClick();
    // "Проверить доступность КМ": refreshes the lines in progress and the journal.
    void btnAccessClick();
    // Columns 12, 14, 15 and 16 from the products of the orders listed.
    void ProductAttrColumns();
    void cbStatusZakazSelect();
    void N1Click();
    void N2Click();
    void SpeedButton1Click();
    // The extended option "Разрешить множественное закрытие заказов".
    void allowClosingAll(bool on);

    // ---- tab "  СУЗ  "
    QWidget* tsSUZ = nullptr;
    QFrame* Panel4 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;

    QGroupBox* gbZakaz = nullptr;
    QPushButton* btnStatus = nullptr;
    QPushButton* btnAccess = nullptr;
    QPushButton* btnGetKode = nullptr;
    QComboBox* cbViborKod = nullptr; // what "Скачать массив кодов" takes: the order, a sub-order, all
    QPushButton* btnGetKodeTwise = nullptr;
    QToolButton* sbClozeAllZakaz = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QFrame* pStatusZ = nullptr;
    QComboBox* cbStatusZakaz = nullptr;
    QProgressBar* pbStat = nullptr;
    QCheckBox* sbAllZ = nullptr;

    // The pop-up menu of the order and card lists in the session grid.
    QMenu* pmZakaz = nullptr;
    QAction* N1 = nullptr;        // "Получить коды"
    QAction* N2 = nullptr;        // "Копировать"
    QAction* nView = nullptr;     // "Просмотр"
    QAction* pmCloseZ = nullptr;  // "Закрыть подзаказ"
    QAction* DelString = nullptr; // "Удалить из таблицы"
    QAction* nSignZakaz = nullptr;

    // The order form and the new-order grid.
    TOrderEntry* entry = nullptr;

    // ---- code download (SuzOrders_Codes.cpp)
    // "Скачать массив кодов" in the mode of cbViborKod, and "Скачать повторно массив
    // кодов" for the current row.
    void btnGetKodeClick();
    void btnGetKodeTwiseClick();
    // The folder of one run's code files (ending with "/"; empty: stop) and, in mode
    // "Подзаказ" with the save dialog, the name chosen there.
    void GetSaveFolder(QString& fileName, QString& folder);
    // The name of a row's code file in the folder; empty when the path is too long.
    QString SaveCodesFile(const QString& folder, const QString& defaultName, const QString& chosenName);
    CodeDownload::Result GetCodesSuz(const QString& orderId, const QString& gtin, const QString& quantity,
                                     const QString& folder, const QString& fileName);

    // ---- closing (SuzOrders_Closing.cpp)
    void pmCloseZClick();
    void DelStringClick();
    void nSignZakazClick();
    void sbClozeAllZakazClick();

private:
    void buildTab();
    void buildOrderGroup();
    void registerGridModes();
    void showTab();
    // The grid modes' entries: a click and a double-click on a row of the order list
    // and of the card lists.
    void orderRowClick(int row);
    void orderDoubleClick(int col, int row);
    void cardRowClick(int row);
    void cardDoubleClick(int row);
    void documentDoubleClick(int col);
    void connectCodeHandlers();
    bool downloadSessionReady();
    CodeDownload::NameParts nameParts() const;
    void markDownloaded(int row);
    void downloadEnding(const QStringList& ordinary, const QStringList& sets);
    void openOneFile(const QString& path);
    void openSeveralFiles(const QStringList& ordinary, const QStringList& sets);
    QString journalPath() const;
    bool m_closingRuns = false;
    bool m_stopClosing = false;

    QString sendReport(bool utilisation, const QString& body);
    // Runs the guard for an operation that needs the session; false (with the reason
    // told) when the operation must stop.
    bool sessionReady(bool alwaysGuard);
    OrderList::MilkOptions milkOptions() const;
    void fitColumns();

    TSUZ_Form& m_form;
};

// Creates the order part in the session window and installs it as SuzOrders.
void installSuzOrders(TSUZ_Form& form);
// The installed order part, or null.
TSuzOrders* orderTab();
