#include "platform/FrameExtents.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status …) would clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xproto.h>

namespace platform {

namespace {

Display* display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

Atom extentsAtom(Display* d)
{
    static Atom atom = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    return atom;
}

// The top-level window's own X window, without creating one for a window not yet
// created.
unsigned long xWindowOf(const QWidget& w)
{
    return w.testAttribute(Qt::WA_WState_Created) ? static_cast<unsigned long>(w.window()->winId()) : 0;
}

// A property of 32-bit items of `window` (Xlib hands them as longs), at most `most`
// of them; none when the window lacks it or holds it of another type.
std::vector<long> readProperty(Display* d, unsigned long window, Atom property, Atom ofType, long most)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(d, window, property, 0, most, False, ofType, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == ofType && format == 32) {
        const auto* v = reinterpret_cast<const long*>(data);
        items.assign(v, v + count);
    }
    if (data)
        XFree(data);
    return items;
}

std::optional<QMargins> readExtents(Display* d, unsigned long window)
{
    // Left, right, top, bottom.
    const std::vector<long> v = readProperty(d, window, extentsAtom(d), XA_CARDINAL, 4);
    if (v.size() != 4 || std::any_of(v.begin(), v.end(), [](long e) { return e < 0 || e >= 1000; }))
        return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Whether the running window manager answers a request for frame extents (it says so
// among the EWMH features it supports).
bool managerAnswersRequests(Display* d)
{
    const std::vector<long> supported =
        readProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 4096);
    const long request = long(XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False));
    return std::find(supported.begin(), supported.end(), request) != supported.end();
}

// Passes the window manager's announcements of frame extents to the watches of the
// windows they concern.
class ExtentsFilter : public QAbstractNativeEventFilter
{
public:
    static ExtentsFilter& instance()
    {
        static ExtentsFilter* filter = [] {
            auto* f = new ExtentsFilter;
            QCoreApplication::instance()->installNativeEventFilter(f);
            return f;
        }();
        return *filter;
    }

    // The window's native window now: one destroyed since (the widget is given a new
    // one when it is shown again after a change of its parent or flags) is dropped.
    void watch(unsigned long window, FrameExtentsWatch* watch)
    {
        m_watches.removeIf(
            [&](const auto& entry) { return entry.value() == watch && entry.key() != window; });
        m_watches.insert(window, watch);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || m_watches.isEmpty())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        void (FrameExtentsWatch::*signal)() = nullptr;
        unsigned long window = 0;
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            window = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
            signal = &FrameExtentsWatch::mapped;
            break;
        case XCB_CONFIGURE_NOTIFY:
            // Only the window manager's own word: a configure it sent, not the server's
            // report of a move inside the frame.
            if (!(event->response_type & 0x80))
                return false;
            window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
            signal = &FrameExtentsWatch::configured;
            break;
        default:
            return false;
        }
        const auto it = m_watches.constFind(window);
        if (it == m_watches.constEnd())
            return false;
        if (FrameExtentsWatch* w = it.value())
            QMetaObject::invokeMethod(w, signal, Qt::QueuedConnection);
        else
            m_watches.remove(window);
        return false;
    }

private:
    QHash<unsigned long, QPointer<FrameExtentsWatch>> m_watches;
};

} // namespace

std::optional<QMargins> frameExtents(const QWidget& window)
{
    Display* d = display();
    const unsigned long id = xWindowOf(window);
    if (!d || !id)
        return std::nullopt;
    return readExtents(d, id);
}

QRect windowFrame(const QWidget& window)
{
    if (const std::optional<QMargins> extents = frameExtents(window))
        return window.geometry().marginsAdded(*extents);
    return window.frameGeometry();
}

void requestFrameExtents(const QWidget& window, int waitMs)
{
    Display* d = display();
    const unsigned long id = xWindowOf(window);
    if (!d || !id || !managerAnswersRequests(d))
        return;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = id;
    request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(d);
    // A bounded wait on the property alone: the window is not yet shown, and running
    // the event loop here would run the program's handlers before it is.
    QElapsedTimer waited;
    waited.start();
    while (!readExtents(d, id) && waited.elapsed() < waitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void askWindowManager(const QWidget& window)
{
    Display* d = display();
    const unsigned long id = xWindowOf(window);
    if (!d || !id)
        return;
    XWindowChanges changes{};
    changes.border_width = 0;
    XConfigureWindow(d, id, CWBorderWidth, &changes);
    XFlush(d);
}

FrameExtentsWatch* frameExtentsWatch(QWidget* window)
{
    static const QString name = QStringLiteral("frameExtentsWatch");
    auto* watch = window->findChild<FrameExtentsWatch*>(name, Qt::FindDirectChildrenOnly);
    if (!watch) {
        watch = new FrameExtentsWatch(window);
        watch->setObjectName(name);
    }
    if (display()) {
        if (const unsigned long id = static_cast<unsigned long>(window->winId()))
            ExtentsFilter::instance().watch(id, watch);
    }
    return watch;
}

} // namespace platform
