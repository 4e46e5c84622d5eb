/*
 * Defines six window classes that so far only set their object names, each with a global pointer
 * that starts as null. No constructor assigns its pointer, so the code that creates a window must
 * store it there before others can reach it.
 */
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
// A parent passed here deletes the window with itself; the plain pointer above is not reset when
// that happens.
TNC_chemistry_frm::TNC_chemistry_frm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("NC_chemistry_frm"));
}

Tchemistry_OpisanieFRM* chemistry_OpisanieFRM = nullptr;
Tchemistry_OpisanieFRM::Tchemistry_OpisanieFRM(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("chemistry_OpisanieFRM"));
}
