#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of the fourth clothing wave: the headings of protective clothing,
// gloves, belts and protective headwear with their subheadings and ten-digit codes.
// A code whose heading has no item of its own in the group box takes the gloves item,
// or the belts item for leather belts.
class Tlp4v_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tlp4v_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tlp4v_OpisanieFRM* lp4v_OpisanieFRM;
