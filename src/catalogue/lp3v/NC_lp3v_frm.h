#pragma once
#include "catalogue/core/NkCardForm.h"

// The card form of the third clothing wave ("ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)": underwear,
// knitwear, children's clothing, hosiery, headwear): the kit with the wave's profile.
class TNC_lp3v_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_lp3v_frm(QWidget* parent = nullptr);
};
extern TNC_lp3v_frm* NC_lp3v_frm;
