#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of bicycles: the tree of headings 8711, 8712, 8714 and 9503 with
// the codes to be marked. A picked code switches the bicycle card form to its group.
class Tbicycle_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tbicycle_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tbicycle_OpisanieFRM* bicycle_OpisanieFRM;
