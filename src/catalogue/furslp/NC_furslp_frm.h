#pragma once
#include "catalogue/core/NkCardForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The card form of natural-fur goods ("НАТУРАЛЬНЫЙ МЕХ", heading 4303): the kit with the
// fur profile, the fur editors (kind of product, main kind of fur, dyed fur, gender,
// size and its type, composition, the supplier's name, the consumer's age and the
// attaching of permit data) and what the profile cannot say: the gender word of the
// first word, the fur kind a TN VED code brings, the order of the card check, the
// table check with its fur kinds, and the analogue card that keeps a foreign GTIN.
class TNC_furslp_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_furslp_frm(QWidget* parent = nullptr);

    // A card like the catalogue's card of that GTIN: a unit card of its own, its GTIN
    // kept unless it is a Russian one ("46..."), which the new card must not take.
    bool NewTechKart(const QString& gtin) override;
    // The working table's check: kinds, codes, capitals, clean cells, colours and fur
    // kinds against their lists, and GTINs for the unit cards lacking one.
    bool CheckTabNK() override;
    void sbCorrectClick() override;
    // The TN VED code chosen: the fur kind of the code and the kind "ШУБА" (a set
    // takes neither), and the name composed anew.
    void edTNVEDChangeFur();
    // A GTIN or EAN-13 typed into the GTIN box: the editor filled from any
    // participant's card of it, as a new card of ours.
    void sbSearchGTINClick();
    void ACcbColorSelect();
    void acCbSizeTypeSelect();

    // The fur kind of a ten-digit TN VED code; "АНТИЛОПА" for a code the table lacks.
    static QString furKindOfCode(const QString& code);

    // ---- the fur editors
    QComboBox* cbVidTovar = nullptr; // kind of product
    QCheckBox* cbOkras = nullptr;    // dyed fur
    QComboBox* cbPol = nullptr;
    QComboBox* cbArtikul = nullptr;
    QLineEdit* edArtikul = nullptr;
    NkDropDownBox* acCbSizeType = nullptr;
    QComboBox* ACcbSize = nullptr;
    QPlainTextEdit* mmSostav = nullptr;
    QLabel* lbOtkP = nullptr;
    QCheckBox* cbAutoRD = nullptr;
    QLineEdit* edNameProd = nullptr;
    QComboBox* cbAge = nullptr;
    QPushButton* sbSearchGTIN = nullptr;

protected:
    friend class TestFurslpData;
    friend class TestFurslpSend;
    friend class TestFurslpSets;
    friend class TestFurslpList;

    QString genderWord(const QString& kind, int item) const override;
    void showUnitRows(bool shown) override;
    void buildPages() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fields a unit card must fill, in the check's order, and its TN VED code.
    bool checkFurFields();
    // The dyed box and the attaching of permit data into their cells of `row`.
    void writeTicks(int row);
    void clearFurEditors();
    QString m_lookedUpGtin; // the GTIN of the card read last
    QWidget* rowArtikul = nullptr;
    QWidget* rowSize = nullptr;
    QWidget* rowSostav = nullptr;
};
extern TNC_furslp_frm* NC_furslp_frm;
