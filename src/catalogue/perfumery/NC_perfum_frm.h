#pragma once
#include "catalogue/core/NkCardForm.h"

class QLineEdit;
class QPushButton;

// The card form of perfume and toilet water ("ДУХИ И ТУАЛЕТНАЯ ВОДА", heading 3303):
// the kit with the perfumery profile, the perfumery editors and what the perfumery
// card reads back from a table row and from the catalogue.
class TNC_perfum_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_perfum_frm(QWidget* parent = nullptr);

    void FormShow() override;
    // The packet limit, the card kinds, backslashes as "/" and the missing unit GTINs.
    bool CheckTabNK() override;
    // A set card is not corrected from the editors; a row keeps its country when the
    // box is empty or was typed rather than chosen, and holds a gender only.
    void sbCorrectClick() override;
    // The perfumery type chooses the ten-digit code, then the name is composed anew.
    void cbTipTNVedChange();
    // The form's own feed-status request: with the API key where one is set; a code
    // other than 0 and 200 shows nothing.
    void sbStatusFeedClick() override;
    // The cards of heading 3303 into the catalogue's upload template, written beside
    // the program as "IMPORT_TNVED_3303.xlsx".
    void sbXlsClick();

    // ---- the perfumery editors
    QComboBox* ACcbStandart = nullptr;
    NkDropDownBox* AcCbBox = nullptr; // the packaging material
    QComboBox* cbTipTNVed = nullptr;  // the perfumery type
    QComboBox* cbArtikul = nullptr;   // the volume's unit
    QLineEdit* edVolume = nullptr;
    QComboBox* cbPol = nullptr;
    QPushButton* sbXls = nullptr; // "Сохранить в шаблон для загрузки в НК"

protected:
    void buildPages() override;

private:
    void loadRow(int row);
    void clearCard();

    // A row or a card is being put into the editors: their changes compose no name.
    bool m_loading = false;
    bool m_rowLoaded = false;
};
extern TNC_perfum_frm* NC_perfum_frm;
