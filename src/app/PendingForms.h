#pragma once
#include "platform/Form.h"

// Windows created at start whose work comes with later parts of the system. Each is
// its own class with its own typed global instance, through which the rest of the
// program already reaches it (never by a lookup of its object name).
//
// Rule: a placeholder here never gains members beyond its constructor. Its first
// real caller moves it into its subsystem's folder as its own file (named after the
// class without the T), and the caller adds the members there.

// STAND-IN(the food-supplements TN VED picker, src/catalogue/bio): an empty hidden window.
class Tbio_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tbio_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tbio_OpisanieFRM* bio_OpisanieFRM;

// STAND-IN(the food-supplements card form, src/catalogue/bio): an empty hidden window.
class TNC_bio_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_bio_frm(QWidget* parent = nullptr);
};
extern TNC_bio_frm* NC_bio_frm;

// STAND-IN(the antiseptics TN VED picker, src/catalogue/antiseptic): an empty hidden window.
class Tantiseptic_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tantiseptic_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tantiseptic_OpisanieFRM* antiseptic_OpisanieFRM;

// STAND-IN(the antiseptics card form, src/catalogue/antiseptic): an empty hidden window.
class TNC_antiseptic_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_antiseptic_frm(QWidget* parent = nullptr);
};
extern TNC_antiseptic_frm* NC_antiseptic_frm;

// STAND-IN(the household-chemicals card form, src/catalogue/chemistry): an empty hidden window.
class TNC_chemistry_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_chemistry_frm(QWidget* parent = nullptr);
};
extern TNC_chemistry_frm* NC_chemistry_frm;

// STAND-IN(the household-chemicals TN VED picker, src/catalogue/chemistry): an empty hidden window.
class Tchemistry_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tchemistry_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tchemistry_OpisanieFRM* chemistry_OpisanieFRM;
