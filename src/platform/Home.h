#pragma once
#include <QString>

namespace platform {

// The program's home folder: the folder of the executable, or the folder named by
// the environment variable TEXTORIAN_HOME when it is set (tests always set it).
// Every settings and working file of the system lies there; nothing else builds
// such paths.
QString homeDir();

// A file or folder inside the home folder.
QString homePath(const QString& name);

// The settings file "Textorian.ini" in the home folder.
QString settingsFile();

} // namespace platform
