#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of perfume and toilet water: heading 3303 with its two codes. Its
// pick goes to the main window's TN VED edits only, and it offers no saving of its tree.
class Tperfumery_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tperfumery_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tperfumery_OpisanieFRM* perfumery_OpisanieFRM;
