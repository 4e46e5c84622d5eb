#pragma once
#include <QString>

// The EDO part of the session window: the tab "  ЭДО" with the EDO lite journals,
// which the document-flow subsystem builds into the window when the windows are
// created. What it does in the session grid it registers as grid modes (EDO_IN,
// EDO_OU); the window reaches the part through the global SuzEdo only.
class TSuzEdoPart
{
public:
    virtual ~TSuzEdoPart() = default;
    // "Входящие ЭДО Лайт": the incoming journal into the session grid.
    virtual void cbInputClick() = 0;
    // Shows the content of an operator universal transfer document in the
    // incoming-document window, modally.
    virtual void viewTransferDocument(const QString& content) = 0;
};

// The installed EDO part; null until the windows are created.
inline TSuzEdoPart* SuzEdo = nullptr;
