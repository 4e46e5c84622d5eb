#pragma once
#include <QChar>
#include <functional>

class QWidget;

namespace platform {

// Offers every printable character and backspace typed into the control to
// `accept`; a refused character is dropped. Navigation and editing keys (arrows,
// Home, Tab, Enter, Escape, Delete) and Ctrl shortcuts (select all, cut, undo, copy,
// paste) always pass.
void filterTypedKeys(QWidget* control, std::function<bool(QChar)> accept);

// Routes typed characters to a key-press handler that may change the key: the
// handler clears `key` (sets a null QChar) to drop it. Control characters other
// than backspace (copy, paste) pass without reaching the handler.
void routeTypedKeys(QWidget* control, std::function<void(QChar& key)> handler);

// The keys a number field takes: the digits 0 to 9 and backspace.
bool isDigitOrBackspace(QChar key);
// The same, and Ctrl+C and Ctrl+V (characters 3 and 22), for fields that take a
// copied number. (Shortcuts pass the filters anyway; a handler routed typed keys
// may still be given these characters.)
bool isDigitBackspaceOrCopyPaste(QChar key);

// Calls `leave` when the control loses the focus. With `windowSwitchIsLeave` false,
// the window itself losing the focus (a dialog, a pop-up, another program) does not
// count: only a move to another control of the window does.
void onLeave(QWidget* control, std::function<void()> leave, bool windowSwitchIsLeave = true);

} // namespace platform
