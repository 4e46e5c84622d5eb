#include "platform/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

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

// Moves the window, frame included, inside `area` as far as its size lets it.
void moveInside(QWidget& w, const QRect& area)
{
    const QRect frame = w.frameGeometry();
    QPoint at = frame.topLeft();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        w.move(at);
}

} // namespace

TForm::TForm(QWidget* parent) : QDialog(parent)
{
    // Windows of this kind are created once and live until exit.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

int TForm::ShowModal()
{
    return exec();
}

void TForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // The show handler, then the activation handler, in that order, because the
    // windows' start-up reads rely on it; the window system's own activation that
    // follows is not reported twice.
    FormShow();
    m_activation.shown();
    FormActivate();
    keepOnScreen();
}

void TForm::keepOnScreen()
{
    const std::optional<QRect> screenArea = areaFor(*this);
    if (!screenArea)
        return;
    const QRect area = *screenArea;
    // The size the controls ask for now: what the show and activation handlers just
    // showed or filled would otherwise grow the window only after it was placed.
    if (layout())
        layout()->activate();
    // The frame the window system adds around the client area (none before the
    // window was first shown).
    const QRect frame = frameGeometry();
    const QSize extra(frame.width() - width(), frame.height() - height());
    m_placedFrame = extra;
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
}

void TForm::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange &&
        m_activation.changed(isActiveWindow(), isVisible(), QApplication::activeWindow() != nullptr)) {
        FormActivate();
        keepOnScreen();
    }
}

void TForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // A window that grows while shown (a box opened by a click, a panel shown by a
    // switch) grows from where it stands, downwards and to the right: it is placed
    // anew once the window system has given it its new size, so that its foot and its
    // buttons stay on the screen. Only moved: the size is the layout's or the user's.
    placeWhenFramed();
    const bool grew = e->oldSize().isValid() && (e->size().height() > e->oldSize().height() ||
                                                 e->size().width() > e->oldSize().width());
    if (!grew || !isVisible() || m_placing)
        return;
    m_placing = true;
    QTimer::singleShot(0, this, [this] {
        m_placing = false;
        if (const std::optional<QRect> area = areaFor(*this); area && isVisible())
            moveInside(*this, *area);
    });
}

void TForm::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    placeWhenFramed();
}

void TForm::placeWhenFramed()
{
    const QSize frame = frameGeometry().size() - size();
    if (!isVisible() || frame == m_placedFrame)
        return;
    // Only a frame that changed places the window again: where the user moved it stays.
    m_placedFrame = frame;
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            keepOnScreen();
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
