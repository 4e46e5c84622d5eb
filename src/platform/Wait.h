#pragma once

namespace platform {

// Keeps the windows alive for the given milliseconds: every fixed pause of the
// system goes through here. The pause is multiplied by the wait scale, which
// tests set to 0 so that they never sleep.
void pumpWait(int ms);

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

// The user stopped a wait of the operation under way (UserWait): set only while an
// hourglass is up, and cleared when the last one goes, so the rest of that operation
// ends as stopped instead of asking the server again.
bool operationStopped();
void setOperationStopped();

} // namespace platform
