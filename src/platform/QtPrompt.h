#pragma once
#include "platform/Prompt.h"

namespace platform {

// The program's prompt: Qt dialogs, centred on the main window, Russian button texts.
class QtPrompt : public Prompt
{
public:
    PromptAnswer ask(const PromptRequest& request) override;
};

// The first plain extension of a Qt filter's masks, the last brackets ("Коды (*.csv
// *.txt)" gives "csv"); none for "*.*". The save dialog adds it to a name typed
// without an extension before it asks about overwriting.
QString defaultSuffix(const QString& qtFilter);

} // namespace platform
