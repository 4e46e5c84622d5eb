#pragma once

class QTabWidget;
class QWidget;

// The tab "Приемка", which the program keeps hidden.
class TAcceptanceTab
{
public:
    // Builds the tab, hidden, as the next page of `pages`.
    void buildAcceptanceTab(QTabWidget* pages);

    QWidget* tsPriemka = nullptr;
};
