#include "catalogue/lp3v/NC_lp3v_frm.h"

#include "catalogue/lp3v/Lp3vProfile.h"

TNC_lp3v_frm* NC_lp3v_frm = nullptr;

TNC_lp3v_frm::TNC_lp3v_frm(QWidget* parent) : TNkCardForm(Lp3vProfile::make(), parent)
{
    finishBuild();
}
