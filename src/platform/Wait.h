#pragma once

namespace platform {

// What a fixed pause lets the user do.
enum class Pause
{
    // The window waits (UserWait): the busy cursor, the panel with the time left once
    // the pause has lasted a moment, and the user's input dropped, Esc too.
    Waits,
    // As Waits, and Esc or the panel's button ends the pause early.
    Stoppable,
    // Keeps pace with keys the program itself types into the focused window (the phone
    // scanner's keyboard mode): nothing is shown and the input goes where it is typed.
    TakesInput,
};

// Keeps the windows alive for the given milliseconds: every fixed pause of the
// system goes through here. The pause is multiplied by the wait scale, which
// tests set to 0 so that they never sleep. False when the user ended a Stoppable
// pause early.
bool pumpWait(int ms, Pause kind = Pause::Waits);

// Processes the pending events once, so a long loop keeps the window alive.
void pumpEvents();

void setWaitScale(double scale);
double waitScale();

// Scoped hourglass cursor. While at least one is alive, isBusy() is true and the
// commands that would start another long operation do nothing.
class ScopedHourglass
{
public:
    ScopedHourglass();
    ~ScopedHourglass();
    ScopedHourglass(const ScopedHourglass&) = delete;
    ScopedHourglass& operator=(const ScopedHourglass&) = delete;
};

bool isBusy();

// A control disabled while it has the focus (a button that takes no press while its
// run lasts) hands the focus to no neighbour, which would take the keys meant for it:
// the window keeps the focus, and the control has it back when it is enabled again,
// unless the user put the focus elsewhere meanwhile. Installed once for the program.
void keepFocusOfDisabledControls();

// The user stopped a wait of the operation under way (UserWait): set only while an
// hourglass is up, and cleared when the last one goes, so the rest of that operation
// ends as stopped instead of asking the server again.
bool operationStopped();
void setOperationStopped();

} // namespace platform
