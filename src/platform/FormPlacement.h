#pragma once

class QRect;

namespace platform {

class TForm;

// Where a window stands is the user's once it is on the screen: a window is placed
// when it is shown, when the window manager first frames it, or when it would leave
// the screen; never while the window manager holds it maximised, full-screen or
// minimised, and never once the user has moved it.

// Whether `form` may be placed now.
bool mayPlace(const TForm& form);

// True while the show handler and the activation that follows it run: the one
// activation at which a window places itself (a later one, after a box the user
// answered, leaves the window where it stands).
bool placingAtShow(const TForm& form);

// Puts `form` over `where` (the client area of the window it opens over, as the
// windows that cover the main window ask) while it is being shown; an activation after
// that (a box the user answered closed, a coming back from another window) leaves it
// where it stands, at its size.
void placeOverAtShow(TForm& form, const QRect& where);

// True once the window manager has framed the window shown last and the window has
// taken its place in that frame: from then on only the user or the screen moves it.
bool placedInFrame(const TForm& form);

} // namespace platform
