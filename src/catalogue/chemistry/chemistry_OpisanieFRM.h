#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of cosmetics and household chemicals: its eight headings down to
// their ten-digit codes, the codes not marked shown with their remark.
class Tchemistry_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tchemistry_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tchemistry_OpisanieFRM* chemistry_OpisanieFRM;
