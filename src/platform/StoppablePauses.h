#pragma once

namespace platform {

// Within its scope, the fixed pauses that would only wait (pumpWait with Pause::Waits)
// may be stopped as Pause::Stoppable ones are, by Esc or the panel's button: for a
// pause made through a hook that passes no kind (one a test replaces to record the
// pauses). Scopes nest; each tells of the pauses stopped within it.
class StoppablePauses
{
public:
    StoppablePauses();
    ~StoppablePauses();
    StoppablePauses(const StoppablePauses&) = delete;
    StoppablePauses& operator=(const StoppablePauses&) = delete;

    // Whether the user stopped a pause made within the scope.
    bool stopped() const;

private:
    bool m_outerStopped;
};

} // namespace platform
