#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of computers and phones: the two headings with their five
// ten-digit codes. A pick chooses the card form's category of the code; the form's
// own TN VED box then follows the category.
class Tgadgets_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tgadgets_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tgadgets_OpisanieFRM* gadgets_OpisanieFRM;
