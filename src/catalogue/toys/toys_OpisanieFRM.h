#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of games and toys: the headings 9503 and 9504 down to their ten-digit codes.
class Ttoys_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Ttoys_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Ttoys_OpisanieFRM* toys_OpisanieFRM;
