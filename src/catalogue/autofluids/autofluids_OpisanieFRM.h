#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of motor oils and vehicle fluids: the seven codes of chapters 27, 34 and 38 with the
// headings above them.
class Tautofluids_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tautofluids_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tautofluids_OpisanieFRM* autofluids_OpisanieFRM;
