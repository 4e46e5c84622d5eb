#include "app/PendingForms.h"

Tbio_OpisanieFRM* bio_OpisanieFRM = nullptr;
Tbio_OpisanieFRM::Tbio_OpisanieFRM(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("bio_OpisanieFRM"));
}

TNC_bio_frm* NC_bio_frm = nullptr;
TNC_bio_frm::TNC_bio_frm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("NC_bio_frm"));
}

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
