#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of natural fur: heading 4303 with its seven ten-digit codes. It
// also saves its tree as a text file.
class Tfurslp_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tfurslp_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tfurslp_OpisanieFRM* furslp_OpisanieFRM;
