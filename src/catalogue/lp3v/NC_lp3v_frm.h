#pragma once
#include "catalogue/core/NkClothingWave.h"

// The card form of the third clothing wave ("ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)": underwear,
// knitwear, children's clothing, hosiery, headwear): the clothing waves' form with the
// wave's profile and its rule for children's clothing.
class TNC_lp3v_frm : public TNkClothingWaveForm
{
    Q_OBJECT
public:
    explicit TNC_lp3v_frm(QWidget* parent = nullptr);

    // A code of heading 6111 (children's knitwear) decides the category itself: its
    // clothing codes are clothing for children of 0 to 3 years, the others the
    // articles of their clothing; the kinds follow.
    void edTNVEDChange6111();
    // The hidden test of the catalogue's linked-GTIN list: the answer only goes to the
    // exchange log. Its button on the settings page is never shown.
    void SpeedButton2Click();

    QPushButton* SpeedButton2 = nullptr;
};
extern TNC_lp3v_frm* NC_lp3v_frm;
