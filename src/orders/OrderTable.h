#pragma once
#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QLineEdit;
class QToolButton;
class TOrderEntry;
class TSUZ_Form;
namespace platform {
class StringGrid;
}

// The order table's files and tools on the session window: the order list opened
// from a workbook or a ";" text into the new-order grid (an unload file on the tab
// "Выгрузки"), the order grid saved as a workbook, the search in the card list, and
// the clearing and line deletion of the new-order grid. It connects its handlers to
// the buttons below the session grid and builds the search panel beside them.
class TOrderTable : public QWidget
{
    Q_OBJECT
public:
    // The order form's new-order grid, code type and "Создать заказ (ы)" are what the
    // import fills, reads and enables.
    TOrderTable(TSUZ_Form& form, TOrderEntry& entry);

    // "Открыть Excel файл с данными для заказа кодов маркировки".
    void sbOpenXlsClick();
    // A workbook order list into sgNew; false when it cannot be read (`error`, when
    // given, then says why: the reader's reason naming the cell or limit) or the user
    // declined to order without cards.
    bool OpenXLSX_Suz(const QString& fileName, QString* error = nullptr);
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

    // ---- search in the card list shown by the session grid
    QFrame* pSearsh = nullptr;
    QLineEdit* edSearch = nullptr;
    QComboBox* cbSearch = nullptr; // item 0 searches every column, the others a column by its title
    QToolButton* sbSearch = nullptr;
    // The unfiltered card list the search filters from.
    platform::StringGrid* sgTovarShad = nullptr;

private:
    void buildSearch();
    QString codeType() const;
    void chooseCodeType(const QString& text);
    void enableCreate(bool on);
    // Makes sure the order grid shows the card list; true when it has cards.
    bool showCardList();
    void showSavedCardList();
    void fitNewColumns();

    TSUZ_Form& m_form;
    TOrderEntry& m_entry;
};

// Creates the order table's tools on the session window.
void installOrderTable(TSUZ_Form& form, TOrderEntry& entry);
// The installed order table tools, or null.
TOrderTable* orderTable();
