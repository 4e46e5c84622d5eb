#include "catalogue/lp4v/NC_lp4v_frm.h"

#include "catalogue/lp4v/Lp4vProfile.h"

TNC_lp4v_frm* NC_lp4v_frm = nullptr;

TNC_lp4v_frm::TNC_lp4v_frm(QWidget* parent) : TNkCardForm(Lp4vProfile::make(), parent)
{
    finishBuild();
}
