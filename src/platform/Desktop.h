#pragma once
#include <QString>
#include <functional>

namespace platform {

// Opens a document in the program the desktop associates with it (a PDF in the
// viewer). False when the desktop could not start one.
bool openDocument(const QString& path);
// Opens a web address in the desktop's browser. False when none could be started.
bool openUrl(const QString& url);

namespace testing {
// Documents and web addresses are handed to `hook` instead of the desktop (empty:
// the desktop again); its answer stands for whether the desktop could open them.
void setOpenDocumentHook(std::function<bool(const QString&)> hook);
} // namespace testing

} // namespace platform
