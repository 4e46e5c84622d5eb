#pragma once
#include <QChar>
#include <functional>

class QWidget;

namespace platform {

// Offers every character typed into the control to `accept`; a refused character
// is dropped, as the original's key-press handlers did by clearing the key. Keys
// that type nothing (arrows, Home, ...) always pass.
void filterTypedKeys(QWidget* control, std::function<bool(QChar)> accept);

} // namespace platform
