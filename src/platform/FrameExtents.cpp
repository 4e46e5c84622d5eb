#include "platform/FrameExtents.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <thread>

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

std::optional<QMargins> readExtents(Display* d, unsigned long window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, extentsAtom(d), 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) != Success)
        return std::nullopt;
    std::optional<QMargins> extents;
    if (data && type == XA_CARDINAL && format == 32 && count == 4) {
        // Xlib hands 32-bit properties as longs: left, right, top, bottom.
        const auto* v = reinterpret_cast<const long*>(data);
        if (v[0] >= 0 && v[1] >= 0 && v[2] >= 0 && v[3] >= 0 && v[0] < 1000 && v[1] < 1000 && v[2] < 1000 &&
            v[3] < 1000)
            extents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    if (data)
        XFree(data);
    return extents;
}

// Whether the running window manager answers a request for frame extents (it says so
// among the EWMH features it supports).
bool managerAnswersRequests(Display* d)
{
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool answers = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !answers; ++i)
            answers = atoms[i] == request;
    }
    if (data)
        XFree(data);
    return answers;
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

    void watch(unsigned long window, FrameExtentsWatch* watch) { m_watches.insert(window, watch); }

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
    if (waitMs <= 0)
        return;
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
    if (auto* existing = window->findChild<FrameExtentsWatch*>(name, Qt::FindDirectChildrenOnly))
        return existing;
    auto* watch = new FrameExtentsWatch(window);
    watch->setObjectName(name);
    if (display()) {
        if (const unsigned long id = static_cast<unsigned long>(window->winId()))
            ExtentsFilter::instance().watch(id, watch);
    }
    return watch;
}

} // namespace platform
