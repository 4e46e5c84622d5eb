#include "app/PendingForms.h"

TNC_furslp_frm* NC_furslp_frm = nullptr;
TNC_furslp_frm::TNC_furslp_frm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("NC_furslp_frm"));
}

Tfurslp_OpisanieFRM* furslp_OpisanieFRM = nullptr;
Tfurslp_OpisanieFRM::Tfurslp_OpisanieFRM(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("furslp_OpisanieFRM"));
}
