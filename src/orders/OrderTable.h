#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class TSUZ_Form;

// The order table's files and tools on the session window: the order list opened
// from a workbook or a ";" text into the new-order grid (an unload file on the tab
// "Выгрузки"), the order grid saved as a workbook, the search in the card list, and
// the clearing and line deletion of the new-order grid. It connects its handlers to
// the session window's buttons; it shows nothing of its own.
class TOrderTable : public QWidget
{
    Q_OBJECT
public:
    explicit TOrderTable(TSUZ_Form& form);

    // The order form's code type and "Создать заказ (ы)", which the import reads and
    // sets; bound by the order entry part.
    void bindOrderEntry(QComboBox* cbTipKM, QAbstractButton* btnZakasCreate);

    // "Открыть Excel файл с данными для заказа кодов маркировки".
    void sbOpenXlsClick();
    // A workbook order list into sgNew; false when it cannot be read or the user
    // declined to order without cards.
    bool OpenXLSX_Suz(const QString& fileName);
    // A ";" order list ("GTIN;quantity" lines) into sgNew.
    void OpenTxtSuz(const QString& fileName);
    // "Сохранить в формате Excel": the order grid as a workbook.
    void sbSaveGtinXlsClick();
    // The search of the card list by edSearch and cbSearch.
    void sbSearchClick();
    void cbSearchDropDown();
    // "Очистить таблицу" and "Удалить строку" of the new-order grid.
    void sbClearZClick();
    void sbDelStringClick();
    // Clears the order mark of the first card row with the GTIN.
    void UnmarkZakazRow(const QString& gtin);

private:
    QString codeType() const;
    void chooseCodeType(const QString& text);
    void enableCreate(bool on);
    // Makes sure the order grid shows the card list; true when it has cards.
    bool showCardList();
    void showSavedCardList();
    void fitNewColumns();

    TSUZ_Form& m_form;
    QPointer<QComboBox> m_cbTipKM;
    QPointer<QAbstractButton> m_btnZakasCreate;
};

// Creates the order table's tools on the session window.
void installOrderTable(TSUZ_Form& form);
// The installed order table tools, or null.
TOrderTable* orderTable();
