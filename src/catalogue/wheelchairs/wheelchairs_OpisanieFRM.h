#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of medical devices: the 46 nodes of the group's eight headings
// with their subheadings, the codes that can be picked and three that are not marked.
// Its node texts are also the main window's reference of the group's codes.
class Twheelchairs_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Twheelchairs_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Twheelchairs_OpisanieFRM* wheelchairs_OpisanieFRM;
