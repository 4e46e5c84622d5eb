#pragma once
#include <QDialog>

namespace platform {

// Reports each activation of a window once: the activation that follows the show
// handler is not reported again when the window system activates the window right
// after it, so the activation handlers' work is not done twice.
class ActivationTracker
{
public:
    // The show handler ran; the window counts as active from here.
    void shown() { m_active = true; }
    void closed() { m_active = false; }
    // An activation change; true when the activation handler is to run. A window
    // becomes active again only after another window of the program was: coming back
    // from another program (`toOwnWindow` false when the activation left) is no new
    // activation, so what the handler fills does not overwrite what the user typed.
    bool changed(bool activeNow, bool visible, bool toOwnWindow = true)
    {
        if (!activeNow) {
            if (toOwnWindow)
                m_active = false;
            return false;
        }
        if (m_active || !visible)
            return false;
        m_active = true;
        return true;
    }

private:
    bool m_active = false;
};

// Base of the system's secondary windows. A window is created once, hidden, and
// shown modally or not when a command asks for it; its show, activation and close
// events reach the handlers FormShow, FormActivate and FormClose, which the
// windows override.
class TForm : public QDialog
{
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // Shows the window modally and returns its modal result.
    int ShowModal();

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& c) { setWindowTitle(c); }

    // Puts the window's client area at `at`. The window system's own move places the
    // frame, which it knows only once a window has been framed: a window placed so at
    // each showing would open the second time a frame's width lower and to the right.
    void move(const QPoint& at);
    void move(int x, int y) { move(QPoint(x, y)); }

    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormClose() {}

    // Makes the window no larger than the available area of its screen (the screen
    // of its owner) and moves it inside that area. Runs after the show and
    // activation handlers, which may place the window themselves.
    void keepOnScreen();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    // Places the window again once the window manager has framed and placed it: a
    // manager that puts a new window elsewhere than asked would otherwise leave it
    // there, or push its foot off the screen.
    void placeWhenFramed();
    // Centres the window's client area over the window it belongs to (or its screen),
    // as a dialog opens, the same way at every showing.
    void centreOverOwner();

    bool m_closing = false;
    bool m_placing = false;
    ActivationTracker m_activation;
};

} // namespace platform
