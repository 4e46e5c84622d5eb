#pragma once

// What the main window offers: the commands that fit the grid's content and the
// operator token, and the tabs brought to the front. TMarkirovka implements it.
class TCommandStateHost
{
public:
    TCommandStateHost() = default;
    TCommandStateHost(const TCommandStateHost&) = delete;
    TCommandStateHost& operator=(const TCommandStateHost&) = delete;
    virtual ~TCommandStateHost() = default;

    // Enables the commands that fit the grid's content and the operator token.
    virtual void refreshCommandState() = 0;
    // The commands of direct exchange with the operator shown (a token is held) or
    // hidden with the token dropped.
    virtual void GoodToken() = 0;
    virtual void BadToken() = 0;
    // The tab "Ввод в оборот" shown for codes that are still to be introduced: in the
    // children's clothing group with the kind "Маркировка остатков".
    virtual void showIntroductionOfRemains() = 0;
    // The tab "Печать кодов" shown.
    virtual void showPrintTab() = 0;
};
