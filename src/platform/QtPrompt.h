#pragma once
#include "platform/Prompt.h"

namespace platform {

// The program's prompt: Qt dialogs, centred on the main window, Russian button texts.
class QtPrompt : public Prompt
{
public:
    PromptAnswer ask(const PromptRequest& request) override;
};

} // namespace platform
