#include "app/PendingForms.h"

Tantiseptic_OpisanieFRM* antiseptic_OpisanieFRM = nullptr;
Tantiseptic_OpisanieFRM::Tantiseptic_OpisanieFRM(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("antiseptic_OpisanieFRM"));
}

TNC_antiseptic_frm* NC_antiseptic_frm = nullptr;
TNC_antiseptic_frm::TNC_antiseptic_frm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("NC_antiseptic_frm"));
}

TNC_chemistry_frm* NC_chemistry_frm = nullptr;
TNC_chemistry_frm::TNC_chemistry_frm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("NC_chemistry_frm"));
}

Tchemistry_OpisanieFRM* chemistry_OpisanieFRM = nullptr;
Tchemistry_OpisanieFRM::Tchemistry_OpisanieFRM(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("chemistry_OpisanieFRM"));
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
