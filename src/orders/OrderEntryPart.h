#pragma once
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
namespace platform {
class StringGrid;
}
class TSUZ_Form;

// The order form "Данные для заказа" of the session window's tab "  СУЗ  ": the fields
// of a new line, the new-order grid sgNew with its handlers, the product group's
// options and the creation of the orders with their readiness notice. It builds its
// controls into the tab and connects its handlers there.
class TOrderEntry : public QWidget
{
    Q_OBJECT
public:
    // Builds the form into `tab` and its item "Добавить ГТИН в заказ (F2)" into the
    // grid menu pmZakaz; the new-order panel pSgNew is laid out by the tab.
    TOrderEntry(TSUZ_Form& form, QWidget* tab, QMenu* pmZakaz);

    void SetGruppOptions();
    void cbMetodChange();
    QString TemplateId() const;
    void actionAddGtinZakazExecute();
    void cbTipKMSelect();
    void cbShortClick();
    void cbSposobKMChange();
    void edQuantityExit();
    void edProdInnKeyPress(QChar& key);
    void edProdInnExit();
    void edFIOChange();
    void MenuItem1Click();
    void sgNewDblClick();
    void sgNewClick();

    void btnZakasCreateClick();
    // Sends the bodies in order: "OK" when all were accepted, "Error" at the first
    // refusal. `rows` holds each body's grid lines; after a refusal the lines of the
    // bodies already accepted leave the grid.
    QString CreateOrder(const std::vector<QString>& bodies, const std::vector<std::vector<int>>& rows);
    void tmZakazTimer();
    void tmr2Timer();

    QGroupBox* gbOrderForm = nullptr; // "Данные для заказа"
    QComboBox* cbGtin = nullptr;
    QComboBox* cbMetod = nullptr;
    QComboBox* cbOplata = nullptr;
    QLineEdit* edQuantity = nullptr;
    QCheckBox* cbShort = nullptr;
    QComboBox* cbTipKM = nullptr;
    QComboBox* cbSposobKM = nullptr; // stays disabled
    QFrame* Panel16 = nullptr;       // serial numbers, shown for "Пользователем"
    platform::StringGrid* sgSN = nullptr;
    QGroupBox* gbDopRek = nullptr;
    QLineEdit* edID = nullptr;
    QFrame* pProdInn = nullptr;
    QLineEdit* edProdInn = nullptr;
    QToolButton* btnAddGtin = nullptr; // "Добавить ГТИН в заказ (F2)"
    QPushButton* btnZakasCreate = nullptr;
    QAction* actionAddGtinZakaz = nullptr; // F2
    QMenu* pmNew = nullptr;
    QAction* MenuItem1 = nullptr; // "Удалить"
    QTimer* tmZakaz = nullptr;
    QTimer* tmr2 = nullptr;
    QLineEdit* edZakaz = nullptr; // hidden: the last accepted order's id, for the readiness notice
    // The new-order grid and its panel.
    QFrame* pSgNew = nullptr;
    platform::StringGrid* sgNew = nullptr;
    // The grid menu's item; disabled while an imported card-owner list takes no added lines.
    QAction* AddGtinZakaz = nullptr;

    // The tick count in milliseconds the readiness notice measures with; tests
    // replace it.
    std::function<qint64()> tickCount;

private:
    void showProdInn(bool on);
    void addSetComponents(int setRow);
    void fitColumns();
    void setUpGrid();
    QVariant drawCell(int col, int row, int role) const;

    TSUZ_Form& m_form;
    QWidget* m_tab;
    qint64 m_waitStart = 0;
    // True while an order click runs.
    bool m_sending = false;
    QString m_lastExpected;
};
