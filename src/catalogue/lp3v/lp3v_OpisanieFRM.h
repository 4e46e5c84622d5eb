#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of the third clothing wave: the headings of chapters 42, 61, 62,
// 64 and 65 the wave marks, with their subheadings and ten-digit codes.
class Tlp3v_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tlp3v_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tlp3v_OpisanieFRM* lp3v_OpisanieFRM;
