#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of antiseptics: headings 3304 and 3808 with the codes under
// which skin antiseptics and disinfectants are marked. Its pick goes to the main
// window's TN VED edits only (the card form has its own two-entry list), and its
// tree can be saved as text.
class Tantiseptic_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tantiseptic_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tantiseptic_OpisanieFRM* antiseptic_OpisanieFRM;
