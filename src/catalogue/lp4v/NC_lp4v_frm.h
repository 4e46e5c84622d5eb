#pragma once
#include "catalogue/core/NkCardForm.h"

// The card form of the fourth clothing wave ("ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ": protective
// clothing, gloves, protective headwear, life jackets): the kit with the wave's profile.
class TNC_lp4v_frm : public TNkCardForm
{
    Q_OBJECT
public:
    explicit TNC_lp4v_frm(QWidget* parent = nullptr);
};
extern TNC_lp4v_frm* NC_lp4v_frm;
