#pragma once
#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

namespace testsupport {

// Runs a Python 3 script of the test data (`python3 -c <its text> args…`, the name
// relative to TEST_DATA_DIR) with the system's Python, which has the independent
// checkers the tests use (openpyxl). Returns its standard output; on a failed run
// error receives the exit code and standard error and the result is empty.
QByteArray runPython(const QString& scriptName, const QStringList& args, QString* error);

// As runPython, for a script that prints one JSON document.
QJsonDocument runPythonJson(const QString& scriptName, const QStringList& args, QString* error);

} // namespace testsupport
