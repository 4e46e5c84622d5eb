#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of soft drinks: the 597 nodes of headings 2007, 2008, 2009, 2202
// and 2206 with their subheadings, the codes that can be picked and those that are
// not marked. A pick goes to the main window's TN VED edits only; the card form keeps
// its own code. Its node texts are also the form's display texts of codes.
class Tsoftdrinks_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tsoftdrinks_OpisanieFRM(QWidget* parent = nullptr);

    // The tree as the program carries it (windows-1251, tab-indented, CR LF).
    static QByteArray treeText();
    // Whether a node can be picked: neither a code marked " : " as not subject to
    // marking nor a group node (a colon within its first ten characters).
    static bool pickableNode(const QString& text);
};
extern Tsoftdrinks_OpisanieFRM* softdrinks_OpisanieFRM;
