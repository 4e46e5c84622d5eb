#pragma once
#include <QString>

class QWidget;

namespace platform {

// Creates a control of a window under its parent with its name as objectName, so
// other windows and tests reach it by that name.
template <class W> W* make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace platform
