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

// Removes what the INI writes of a killed run left in the folder: the program's own
// INI files (settings, feed and report lists, journals, stores) all lie in its home
// folder, and a writer killed while writing any of them leaves "<name>.ini.tmp" and
// "<name>.ini.lock" beside it (see removeWriteLeftovers).
void removeIniWriteLeftovers(const QString& folder);

// Removes the temporary copies that saves through writeUserFile (AtomicFile.h) killed
// while writing left in the folder: each is known by its name and removed only when no
// writer holds it; the user's own files are never taken for one.
void removeUserWriteLeftovers(const QString& folder);

// At start: removes the temporary copies that saves through writeUserFile left in any
// folder when the program was killed while they wrote. Each save notes its copy in the
// home folder while it writes; a copy that a writer still holds stays.
void removeUnfinishedUserWrites();

} // namespace platform
