#pragma once
#include <QString>

namespace platform {

// Keyboard input to other programs and the state of the keyboard. The program
// installs the X11 one; tests install a recording one.
class KeyboardInput
{
public:
    virtual ~KeyboardInput() = default;

    // Types the text into the window that has the keyboard focus in the desktop
    // session, one key stroke per character; a carriage return is the Enter key and
    // the group separator (29) is Ctrl+]. False, and nothing typed, when no window
    // has the focus or the session takes no synthetic input.
    virtual bool typeText(const QString& text) = 0;
    // Caps Lock is locked on.
    virtual bool capsLockOn() const = 0;
    // The active keyboard layout is Russian.
    virtual bool russianLayout() const = 0;
};

// The X11 session's keyboard, through the XTest extension and the XKB state. Without
// an X11 display (a Wayland session, a headless run) nothing is typed and no lock or
// layout is reported.
class XKeyboardInput : public KeyboardInput
{
public:
    bool typeText(const QString& text) override;
    bool capsLockOn() const override;
    bool russianLayout() const override;
};

// The installed keyboard. Without one installed, the X11 one is used.
KeyboardInput& keyboardInput();
// Installs a keyboard (not owned); nullptr restores the X11 one.
void setKeyboardInput(KeyboardInput* keyboard);

} // namespace platform
