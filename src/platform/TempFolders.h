#pragma once
#include <QString>

namespace platform {

// The program's temporary folders all lie under one root of its own,
// "<temp>/textorian-<user id>" (the user's alone), each named after the process that
// made it, so that the folders of a run that was killed are found and removed at the
// next start.

// The root, created when missing.
QString tempRoot();

// A template for QTemporaryDir (or QTemporaryFile) under the root:
// "<root>/run-<pid>-XXXXXX".
QString tempTemplate();

// Removes the folders under the root whose process has ended.
void removeStaleTempFolders();

} // namespace platform
