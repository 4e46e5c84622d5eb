#include "platform/Form.h"

#include "platform/FormPlacement.h"

#include "platform/FrameExtents.h"
#include "platform/Guarded.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLayout>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// The screen's area where a window belongs: its owner's screen while the owner shows.
std::optional<QRect> areaFor(const QWidget& w)
{
    const QWidget* anchor = w.parentWidget() && w.parentWidget()->isVisible() ? w.parentWidget() : &w;
    if (QScreen* screen = anchor->screen())
        return screen->availableGeometry();
    return std::nullopt;
}

// The frame the window manager gives the window: as it announces it, or Qt's where
// none is announced (none at all before the window is framed).
QSize frameExtra(const QWidget& w)
{
    return windowFrame(w).size() - w.size();
}

// Moves the window, frame included, inside `area` as far as its size lets it. The
// client area is placed, so the frame counted is the one the window manager draws.
void moveInside(QWidget& w, const QRect& area)
{
    const QRect frame = windowFrame(w);
    QPoint at = frame.topLeft();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        w.setGeometry(QRect(w.geometry().topLeft() + (at - frame.topLeft()), w.size()));
}

// How a window was placed since it was last shown, kept beside the window.
class Placement : public QObject
{
public:
    explicit Placement(TForm* form) : QObject(form) { setObjectName(QStringLiteral("placement")); }

    static Placement& of(const TForm& form)
    {
        auto* p = form.findChild<Placement*>(QStringLiteral("placement"), Qt::FindDirectChildrenOnly);
        return p ? *p : *new Placement(const_cast<TForm*>(&form));
    }

    void shown()
    {
        settled = moved = pending = asked = false;
        placedFrame = QSize();
        shownAt = QRect();
    }

    // The show handler and the activation after it run.
    bool showing = false;
    // Placed with the frame the window manager gave it, once per showing: a later change
    // of the frame (a maximise, a restore) is the window manager's and places nothing,
    // and a move from here on is someone's.
    bool settled = false;
    // The user moved the window since it was shown: it stays where it was put.
    bool moved = false;
    // A placement is queued and has not run yet.
    bool pending = false;
    // The window manager was asked to answer once it has placed the mapped window.
    bool asked = false;
    // The window manager's mapping and answers reach the window (kept across showings).
    bool watching = false;
    // The frame's extent (title bar and borders) and its top left corner when the window
    // was last placed.
    QSize placedFrame;
    QPoint placedAt;
    // Where the show put the window's client area.
    QRect shownAt;
};

// Widens a box's drop-down list as it opens, before the window system shows it, to
// its longest entry (as far as the screen lets it): entries that differ only at their
// ends are told apart, however narrow the box.
class WholeEntries : public QObject
{
public:
    explicit WholeEntries(QComboBox* box) : QObject(box), m_box(box)
    {
        setObjectName(QStringLiteral("wholeEntries"));
    }

    static void watch(QComboBox* box)
    {
        if (!box->findChild<QObject*>(QStringLiteral("wholeEntries"), Qt::FindDirectChildrenOnly))
            box->view()->window()->installEventFilter(new WholeEntries(box));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            widen(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void widen(QWidget* popup) const
    {
        const QAbstractItemView* view = m_box->view();
        int widest = 0;
        for (int r = 0; r < m_box->count(); ++r)
            widest = std::max(widest, view->sizeHintForIndex(m_box->model()->index(r, m_box->modelColumn(),
                                                                                   m_box->rootModelIndex()))
                                          .width());
        int need = widest + 2 * view->frameWidth();
        if (m_box->count() > m_box->maxVisibleItems())
            need += view->verticalScrollBar()->sizeHint().width();
        if (const QLayout* l = popup->layout())
            need += l->contentsMargins().left() + l->contentsMargins().right();
        if (const auto* frame = qobject_cast<const QFrame*>(popup))
            need += 2 * frame->frameWidth();
        if (popup->width() >= need)
            return;
        QRect at = popup->geometry();
        at.setWidth(need);
        if (const QScreen* screen = m_box->screen()) {
            const QRect area = screen->availableGeometry();
            at.setWidth(std::min(at.width(), area.width()));
            if (at.right() > area.right())
                at.moveRight(area.right());
        }
        popup->setGeometry(at);
    }

    QComboBox* m_box;
};

} // namespace

bool mayPlace(const TForm& form)
{
    return !Placement::of(form).moved &&
           !(form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

bool placingAtShow(const TForm& form)
{
    return Placement::of(form).showing;
}

void placeOverAtShow(TForm& form, const QRect& where)
{
    if (where.isValid() && placingAtShow(form) && mayPlace(form)) {
        // The least size the controls take now: the one left from before the show
        // handlers ran (the window built with every control showing) would keep the
        // window wider at its first showing than at every later one.
        if (form.layout())
            form.layout()->activate();
        form.setGeometry(where);
    }
}

bool placedInFrame(const TForm& form)
{
    const Placement& placement = Placement::of(form);
    return placement.settled && !placement.pending;
}

TForm::TForm(QWidget* parent) : QDialog(parent)
{
    // Windows of this kind are created once and live until exit.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

int TForm::ShowModal()
{
    return exec();
}

void TForm::move(const QPoint& at)
{
    setGeometry(QRect(at, size()));
}

void TForm::centreOverOwner()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible()) {
        move(owner->geometry().center() - rect().center());
    } else if (QScreen* s = screen()) {
        move(s->availableGeometry().center() - rect().center());
    }
}

void TForm::showEvent(QShowEvent* e)
{
    // A dialog not placed by anyone is centred over its owner. Qt centres it by its
    // frame, which the window system tells only after the first showing, so that each
    // later showing would stand lower and to the right: it is centred by its client
    // area here, and stays unplaced for the next showing as Qt's own centring leaves it.
    const bool centre = !e->spontaneous() && !testAttribute(Qt::WA_Moved);
    if (centre)
        setAttribute(Qt::WA_Moved, true);
    QDialog::showEvent(e);
    if (centre) {
        centreOverOwner();
        setAttribute(Qt::WA_Moved, false);
    }
    if (e->spontaneous())
        return;
    Placement& placement = Placement::of(*this);
    placement.shown();
    // The window is placed with the frame the window manager will draw: asked before
    // the window is mapped, its first frame then lies on the screen and nothing moves
    // it afterwards.
    if (!frameExtents(*this))
        requestFrameExtents(*this, 300);
    // Once mapped, the window manager is asked to answer when it has framed and placed
    // the window: the window then takes its place in that frame.
    FrameExtentsWatch* watch = frameExtentsWatch(this);
    if (!placement.watching) {
        placement.watching = true;
        connect(watch, &FrameExtentsWatch::mapped, this, guarded([this] {
                    Placement& placement = Placement::of(*this);
                    if (isVisible() && !placement.settled) {
                        placement.asked = true;
                        askWindowManager(*this);
                    }
                }));
        connect(watch, &FrameExtentsWatch::configured, this, guarded(this, &TForm::placeWhenFramed));
    }
    // The show handler, then the activation handler, in that order, because the
    // windows' start-up reads rely on it; the window system's own activation that
    // follows is not reported twice.
    // The window takes the size its controls ask for while it is shown and placed
    // (those of the last showing may have been others).
    if (layout())
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    placement.showing = true;
    FormShow();
    m_activation.shown();
    FormActivate();
    placement.showing = false;
    keepOnScreen();
    // From here on what a choice shows takes its room inside the window: the layout no
    // longer grows the window (nor lets it shrink below what it held when placed).
    if (layout()) {
        layout()->activate();
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
    }
    placement.shownAt = geometry();
    for (QComboBox* box : findChildren<QComboBox*>())
        WholeEntries::watch(box);
}

void TForm::keepOnScreen()
{
    const std::optional<QRect> screenArea = areaFor(*this);
    if (!screenArea || !mayPlace(*this))
        return;
    Placement& placement = Placement::of(*this);
    const QRect area = *screenArea;
    // The size the controls ask for now: what the show and activation handlers just
    // showed or filled would otherwise grow the window only after it was placed.
    if (layout())
        layout()->activate();
    // The frame the window system adds around the client area (none before the
    // window manager has said what it draws).
    const QSize extra = frameExtra(*this);
    placement.placedFrame = extra;
    const QSize room = (area.size() - extra).expandedTo(QSize(1, 1));
    if (width() > room.width() || height() > room.height()) {
        // Controls that together want more than the screen holds are squeezed
        // rather than pushed off it.
        if (minimumSizeHint().width() > room.width() || minimumSizeHint().height() > room.height() ||
            minimumWidth() > room.width() || minimumHeight() > room.height()) {
            if (layout())
                layout()->setSizeConstraint(QLayout::SetNoConstraint);
            setMinimumSize(0, 0);
        }
        resize(size().boundedTo(room));
    }
    moveInside(*this, area);
    placement.placedAt = windowFrame(*this).topLeft();
}

void TForm::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange &&
        m_activation.changed(isActiveWindow(), isVisible(), QApplication::activeWindow() != nullptr)) {
        // Activated again (a box the user answered closed over it): the window stays
        // where it stands, unless it would leave the screen.
        FormActivate();
        if (const std::optional<QRect> area = areaFor(*this);
            area && isVisible() && !area->contains(windowFrame(*this)))
            keepOnScreen();
    }
}

void TForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // A window that grows while shown grows from where it stands, downwards and to the
    // right: it is moved back inside the screen once the window system has given it its
    // new size, when its foot would leave the screen. Only moved: the size is the
    // layout's or the user's.
    const bool grew = e->oldSize().isValid() && (e->size().height() > e->oldSize().height() ||
                                                 e->size().width() > e->oldSize().width());
    if (!grew || !isVisible() || m_placing || !mayPlace(*this))
        return;
    m_placing = true;
    QTimer::singleShot(0, this, [this] {
        m_placing = false;
        if (const std::optional<QRect> area = areaFor(*this);
            area && isVisible() && mayPlace(*this) && !area->contains(windowFrame(*this))) {
            moveInside(*this, *area);
            Placement::of(*this).placedAt = windowFrame(*this).topLeft();
        }
    });
}

void TForm::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    // A move the window system reports with the frame the window was placed with, to
    // where the program did not put it, is the user's (a drag by the title bar): the
    // window stays there from now on.
    Placement& placement = Placement::of(*this);
    if (placement.settled && e->spontaneous() && isVisible() && mayPlace(*this) &&
        frameExtra(*this) == placement.placedFrame && windowFrame(*this).topLeft() != placement.placedAt)
        placement.moved = true;
}

void TForm::placeWhenFramed()
{
    Placement& placement = Placement::of(*this);
    // Once per showing, when the window manager has answered after placing the mapped
    // window: the frame a maximise or a restore changes later is the window manager's,
    // and where the user moved the window stays.
    if (!isVisible() || !placement.asked || placement.settled || placement.pending)
        return;
    const QSize frame = frameExtra(*this);
    if (frame.width() < 0 || frame.height() < 0)
        return;
    placement.pending = true;
    QTimer::singleShot(0, this, [this] {
        Placement& placement = Placement::of(*this);
        placement.pending = false;
        if (!isVisible() || placement.settled)
            return;
        // A window manager that puts a new window where it places windows of its own
        // accord (openbox, at the corner) or lets the frame push the window down (icewm)
        // has it back where the show put it, the frame now counted.
        const QRect shownAt = placement.shownAt;
        if (mayPlace(*this) && shownAt.isValid() && geometry().topLeft() != shownAt.topLeft())
            setGeometry(QRect(shownAt.topLeft(), size()));
        keepOnScreen();
        placement.settled = true;
    });
}

void TForm::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    m_activation.closed();
}

void TForm::done(int r)
{
    if (!m_closing) {
        m_closing = true;
        FormClose();
        m_closing = false;
    }
    m_activation.closed();
    QDialog::done(r);
}

} // namespace platform
