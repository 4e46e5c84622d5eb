#pragma once
#include "platform/KeyboardInput.h"

#include <QStringList>

namespace testsupport {

// The keyboard of the tests: installs itself while it lives, records every text
// typed and reports the Caps Lock and layout state the test sets.
class RecordingKeyboard : public platform::KeyboardInput
{
public:
    RecordingKeyboard() { platform::setKeyboardInput(this); }
    ~RecordingKeyboard() override { platform::setKeyboardInput(nullptr); }
    RecordingKeyboard(const RecordingKeyboard&) = delete;
    RecordingKeyboard& operator=(const RecordingKeyboard&) = delete;

    bool typeText(const QString& text) override
    {
        if (!focused)
            return false;
        typed.append(text);
        return true;
    }
    bool capsLockOn() const override { return capsLock; }
    bool russianLayout() const override { return russian; }

    QStringList typed;
    bool focused = true;
    bool capsLock = false;
    bool russian = false;
};

} // namespace testsupport
