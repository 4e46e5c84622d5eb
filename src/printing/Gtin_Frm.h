#pragma once
#include "platform/Form.h"
#include "printing/OpisanieGtin.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace platform {
class StringGrid;
} // namespace platform

// "Карточка GTIN": the participant's products of the current group from the GTIN
// list beside their local descriptions from the GTIN description store. One product
// at a time is edited in the card fields, saved or deleted; the list is searched and
// sorted; prices, EAN-13 codes or OZON ids are imported for all listed products.
// A caller that wants the window to open on one product puts its GTIN into edGTIN
// before showing it.
class TGtin_Frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TGtin_Frm(QWidget* parent = nullptr);
    ~TGtin_Frm() override;

    void FormShow() override;
    void FormActivate() override;

    // A data row was chosen: the card shows it.
    void sgGtinClick();
    // A header cell was released: the next sort mode sorts by that column.
    void sgGtinMouseUp(int col);
    void sbSearshClick();
    void sbSaveGtinClick();
    void sbDelGtinClick();
    void sbPriceClick();
    void sbCloseFormClick();
    void edGTINChange();
    // Typing into the price field: "," or "." becomes "," once.
    void edPriceKeyPress(QChar& key);
    void edPriceExit();
    // Typing into the producer INN: a completed INN is checked and looked up.
    void edINN_GTINKeyPress(QChar& key);
    void edINN_GTINExit();
    void mNamePrintChange();

    // Empties the card (the GTIN field keeps its text) and the grid.
    void ClearCard();
    // Whether the card holds anything to save.
    bool HasCardData() const;
    // The titles of the description columns that hold a value, the others hidden.
    void TitleGtinGrid();

    // The sort mode of the header clicks: 0 list order, 1 ascending, 2 descending.
    int sortMode() const { return m_sortMode; }

    // Header strip.
    QLabel* pGruppNk = nullptr;
    QLabel* pINN = nullptr;
    QLabel* pNameUOT = nullptr;
    // GTIN line.
    QLineEdit* edGTIN = nullptr;
    QToolButton* sbSearsh = nullptr;
    QLabel* pNameTovar = nullptr;
    // Command bar.
    QPushButton* sbSaveGtin = nullptr;
    QPushButton* sbDelGtin = nullptr;
    QPushButton* sbPrice = nullptr;
    QComboBox* cbImport = nullptr;
    QPushButton* sbCloseForm = nullptr;
    // Card fields.
    QPlainTextEdit* mNamePrint = nullptr;
    QComboBox* ACcbBrand = nullptr;
    QLineEdit* edINN_GTIN = nullptr;
    QLineEdit* edProduser_GTIN = nullptr;
    QLineEdit* edCountry = nullptr;
    QLineEdit* edAdres = nullptr;
    QLineEdit* edTelefon = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edWww = nullptr;
    QLineEdit* edEan = nullptr;
    QLineEdit* edPicture = nullptr;
    QLineEdit* edPrice = nullptr;
    QComboBox* cbStavka = nullptr;
    QLineEdit* edOzon = nullptr;
    QLineEdit* edArtOzon = nullptr;
    QLineEdit* edKol = nullptr;
    QLineEdit* edDp1Name = nullptr;
    QLineEdit* edDp1Value = nullptr;
    QLineEdit* edDp2Name = nullptr;
    QLineEdit* edDp2Value = nullptr;
    QLineEdit* edDp3Name = nullptr;
    QLineEdit* edDp3Value = nullptr;
    QLineEdit* edDp4Name = nullptr;
    QLineEdit* edDp4Value = nullptr;
    QLineEdit* edDp5Name = nullptr;
    QLineEdit* edDp5Value = nullptr;
    // Grid, description and picture.
    platform::StringGrid* sgGtin = nullptr;
    QPlainTextEdit* mmDeskription = nullptr;
    QLabel* Image1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void connectHandlers();
    // The card field of a description column (31..57); null for the print name,
    // brand, VAT rate and description, which are not line fields.
    QLineEdit* lineOf(int column) const;
    QString cardValue(int column) const;
    void setCardValue(int column, const QString& text);
    OpisanieGtin::CardTexts cardTexts() const;
    // Loads the list and the store into the grid and shows the first or the searched row.
    void loadGrid();
    void showRow(int row);
    void showPicture(const QString& path);
    // Fits one column to its widest cell; hidden when narrower than 10 pixels.
    void AutoSizeCol(int col);
    // The data row holding exactly this GTIN, -1 when none.
    int rowOfGtin(const QString& gtin) const;
    bool checkCard();
    // The row of the saved GTIN takes the card's values.
    void refreshRow(bool priceStored);
    QString storeFile() const;
    QString listFile() const;

    int m_sortMode = 0;
    bool m_loaded = false;
};
extern TGtin_Frm* Gtin_Frm;
