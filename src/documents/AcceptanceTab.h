#pragma once
#include "common/MainParts.h"

class QTabWidget;
class QWidget;

// The tab "Приемка", which the program keeps hidden.
class TAcceptanceTab : public virtual TMainParts
{
public:
    // Builds the tab, hidden, as the next page of `pages`.
    void buildAcceptanceTab(QTabWidget* pages);

    QWidget* tsPriemka = nullptr;
};
