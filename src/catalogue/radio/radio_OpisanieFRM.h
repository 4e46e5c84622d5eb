#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of radio electronics: the tree of the lamp, luminaire, switch and
// semiconductor headings down to their ten-digit codes, with the codes of those
// headings that are not marked shown but not pickable. A pick goes into the radio
// card form only when the code's group leaves one category to choose.
class Tradio_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tradio_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tradio_OpisanieFRM* radio_OpisanieFRM;
