/*
 * Sends synthetic key strokes to the focused X11 window and reads the lock and layout state. Each
 * public query opens its own display connection, which DisplayPtr closes on every return path.
 * Typing looks each character up in the keyboard map with keyOf and sends it through stroke, which
 * presses and releases the modifiers around the key. keyboardInput() hands out the installed
 * object, or a static X11 one while none is installed.
 */
#include "platform/KeyboardInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

namespace platform {

namespace {
KeyboardInput* g_keyboard = nullptr;

struct DisplayCloser
{
    void operator()(Display* d) const
    {
        if (d)
            XCloseDisplay(d);
    }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A connection of our own to the session's X server; null without one.
DisplayPtr openDisplay()
{
    // XOpenDisplay(nullptr) takes the display name from this variable, so without it no connection
    // is tried.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    return DisplayPtr(XOpenDisplay(nullptr));
}

// One key stroke: the modifiers held down, the key pressed and released, the
// modifiers released in reverse order.
void stroke(Display* d, KeyCode key, std::initializer_list<KeyCode> modifiers)
{
    for (KeyCode m : modifiers)
        XTestFakeKeyEvent(d, m, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    // Reverse order makes the modifiers nest: the last one pressed is the first one released.
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        XTestFakeKeyEvent(d, *it, False, CurrentTime);
}

// The key and whether Shift is needed for a keysym in the current keyboard map;
// key 0 when the map has none.
std::pair<KeyCode, bool> keyOf(Display* d, KeySym sym)
{
    // Finding a key is not enough, since the keysym may sit in another group or level of it. Only
    // the first group's plain and Shift levels are accepted: on a US map 'a' gives its key without
    // Shift, 'A' the same key with Shift.
    const KeyCode key = XKeysymToKeycode(d, sym);
    if (key == 0)
        return {0, false};
    if (XkbKeycodeToKeysym(d, key, 0, 0) == sym)
        return {key, false};
    if (XkbKeycodeToKeysym(d, key, 0, 1) == sym)
        return {key, true};
    return {0, false};
}

XkbStateRec keyboardState(Display* d)
{
    XkbStateRec state{};
    XkbGetState(d, XkbUseCoreKbd, &state);
    return state;
}
} // namespace

bool XKeyboardInput::typeText(const QString& text)
{
    DisplayPtr d = openDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!d || !XTestQueryExtension(d.get(), &event, &error, &major, &minor))
        return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d.get(), &focus, &revert);
    if (focus == None)
        return false;
    // Characters are typed in the first layout group, whatever group is active.
    const XkbStateRec state = keyboardState(d.get());
    // Strokes carry key codes, and the active group decides what they type. keyOf looks only at
    // group 0, so that group is locked for the duration; otherwise a second layout would turn the
    // same keys into other letters.
    if (state.group != 0)
        XkbLockGroup(d.get(), XkbUseCoreKbd, 0);
    const KeyCode shift = XKeysymToKeycode(d.get(), XK_Shift_L);
    const KeyCode control = XKeysymToKeycode(d.get(), XK_Control_L);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 13) {
            stroke(d.get(), XKeysymToKeycode(d.get(), XK_Return), {});
            continue;
        }
        if (u == 29) {
            stroke(d.get(), XKeysymToKeycode(d.get(), XK_bracketright), {control});
            continue;
        }
        // Characters outside printable ASCII are skipped, as are those the map has no key for; the
        // rest of the text is still typed and the result stays true.
        if (u < 0x20 || u > 0x7E)
            continue;
        // Latin-1 keysyms equal the character codes of printable ASCII.
        const auto [key, shifted] = keyOf(d.get(), KeySym(u));
        if (key == 0)
            continue;
        if (shifted)
            stroke(d.get(), key, {shift});
        else
            stroke(d.get(), key, {});
    }
    // Puts the user's layout group back, after the last stroke has been queued.
    if (state.group != 0)
        XkbLockGroup(d.get(), XkbUseCoreKbd, state.group);
    // Waits until the server has processed the queued requests before the connection closes.
    XSync(d.get(), False);
    return true;
}

bool XKeyboardInput::capsLockOn() const
{
    DisplayPtr d = openDisplay();
    return d && (keyboardState(d.get()).locked_mods & LockMask) != 0;
}

bool XKeyboardInput::russianLayout() const
{
    DisplayPtr d = openDisplay();
    if (!d)
        return false;
    const XkbStateRec state = keyboardState(d.get());
    XkbDescPtr desc = XkbAllocKeyboard();
    if (!desc)
        return false;
    bool russian = false;
    if (XkbGetNames(d.get(), XkbGroupNamesMask, desc) == Success && desc->names) {
        // The mask keeps the index within the four group names XKB has.
        const Atom name = desc->names->groups[state.group & 3];
        if (name != None) {
            if (char* text = XGetAtomName(d.get(), name)) {
                russian = QString::fromUtf8(text).contains(QLatin1String("Russian"), Qt::CaseInsensitive);
                XFree(text);
            }
        }
    }
    // With True the whole description is freed, including the names fetched into it.
    XkbFreeKeyboard(desc, 0, True);
    return russian;
}

KeyboardInput& keyboardInput()
{
    static XKeyboardInput x11;
    return g_keyboard ? *g_keyboard : x11;
}

void setKeyboardInput(KeyboardInput* keyboard)
{
    g_keyboard = keyboard;
}

} // namespace platform
