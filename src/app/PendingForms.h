#pragma once
#include "platform/Form.h"

// Windows created at start whose work comes with later parts of the system. Each is
// its own class with its own typed global instance, through which the rest of the
// program already reaches it (never by a lookup of its object name).
//
// Rule: a placeholder here never gains members beyond its constructor. Its first
// real caller moves it into its subsystem's folder as its own file (named after the
// class without the T), and the caller adds the members there.

// STAND-IN(the fur card form, src/catalogue/furslp): an empty hidden window.
class TNC_furslp_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_furslp_frm(QWidget* parent = nullptr);
};
extern TNC_furslp_frm* NC_furslp_frm;

// STAND-IN(the fur TN VED picker, src/catalogue/furslp): an empty hidden window.
class Tfurslp_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tfurslp_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tfurslp_OpisanieFRM* furslp_OpisanieFRM;
