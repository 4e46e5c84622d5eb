#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of tyres: the tree of heading 4011 with its subheadings and
// ten-digit codes.
class Ttires_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Ttires_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Ttires_OpisanieFRM* tires_OpisanieFRM;
