#pragma once
#include "catalogue/core/NkTnVedPicker.h"

// The TN VED picker of clothing and linen: the tree of the codes of chapters 42, 43,
// 61, 62 and 63 that the clothing card form offers.
class Tlp_OpisanieFRM : public TNkTnVedPicker
{
    Q_OBJECT
public:
    explicit Tlp_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tlp_OpisanieFRM* lp_OpisanieFRM;
