#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

#include <optional>

class QWidget;

namespace platform {

// The frame a window manager draws around a top-level window, as the manager itself
// announces it (the EWMH frame extents). Qt's own frame geometry is read at moves and
// resizes only: a frame that comes or changes later (openbox frames a new window after
// its first move, drops a maximised window's borders after the resize) leaves it
// stale, or computed from a half-built frame.

// The extents the window manager has announced for `window`; none before it has
// (nor where windows have no such manager, as on the offscreen platform).
std::optional<QMargins> frameExtents(const QWidget& window);

// The window with its frame: the client area grown by the announced extents, or Qt's
// frame geometry where none are announced.
QRect windowFrame(const QWidget& window);

// Asks the window manager to announce the extents it gives (or would give, before the
// window is mapped) `window`, and waits `waitMs` at most for the answer, without
// running the event loop.
void requestFrameExtents(const QWidget& window, int waitMs);

// Asks the window manager to answer about `window` once it has dealt with everything
// asked of it before: a request that changes nothing (the border width the manager
// keeps at zero), which it answers with the window's geometry, after its own placing
// of the window and in order with the program's earlier moves.
void askWindowManager(const QWidget& window);

// Tells what the window manager does with one window.
class FrameExtentsWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // The window was mapped on the screen.
    void mapped();
    // The window manager told the window its geometry (as it does after placing it and
    // when answering a request).
    void configured();
};

// The watch of `window` (created with it, a child of it), following the native window
// the widget has now: asked for again at each showing, it follows the new native window
// a widget may be given between showings. Its signals are emitted from the event loop,
// after Qt has taken in the event.
FrameExtentsWatch* frameExtentsWatch(QWidget* window);

} // namespace platform
