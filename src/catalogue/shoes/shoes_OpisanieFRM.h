#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of footwear: the tree of headings 6401 to 6405 with their
// subheadings and ten-digit codes. Its node texts are also the footwear card form's
// reference of known codes.
class Tshoes_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tshoes_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tshoes_OpisanieFRM* shoes_OpisanieFRM;
