#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of dietary supplements: the 22 headings, each with its codes
// directly beneath. A pick goes to the main window's TN VED edits and, while the
// supplements card form is shown, into its group and code; the tree can be saved.
class Tbio_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tbio_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
};
extern Tbio_OpisanieFRM* bio_OpisanieFRM;
