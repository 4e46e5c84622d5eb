/*
 * Runs test scripts in a separate Python process and hands back what they print. runPython() reads
 * the script's text, passes it to the interpreter and returns standard output; runPythonJson()
 * builds on it and parses that output. Failures come back through the optional error string, with
 * an empty result.
 */
#include "support/Python.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace testsupport {

namespace {

// The Debian interpreter, where the deps script installs python3-openpyxl; a
// python3 earlier on PATH (a user's own build) may lack it.
QString interpreter()
{
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo(system).isExecutable() ? system : QStringLiteral("python3");
}

} // namespace

QByteArray runPython(const QString& scriptName, const QStringList& args, QString* error)
{
    // TEST_DATA_DIR must expand to a string literal, since it is joined with the slash at compile
    // time.
    QFile file(QStringLiteral(TEST_DATA_DIR "/") + scriptName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return {};
    }
    const QString script = QString::fromUtf8(file.readAll());
    QProcess process;
    process.start(interpreter(), QStringList{QStringLiteral("-c"), script} + args);
    // A run that does not start, exceeds two minutes, crashes or exits with a non-zero code ends
    // here alike.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("python3 failed (%1): %2")
                         .arg(process.exitCode())
                         .arg(QString::fromUtf8(process.readAllStandardError()) + process.errorString());
        return {};
    }
    return process.readAllStandardOutput();
}

QJsonDocument runPythonJson(const QString& scriptName, const QStringList& args, QString* error)
{
    const QByteArray out = runPython(scriptName, args, error);
    QJsonParseError parse{};
    QJsonDocument doc = QJsonDocument::fromJson(out, &parse);
    // Empty output is not reported, so the message runPython() left for a failed run is not
    // overwritten.
    if (!out.isEmpty() && parse.error != QJsonParseError::NoError && error)
        *error = QStringLiteral("python3 printed no JSON: ") + QString::fromUtf8(out);
    return doc;
}

} // namespace testsupport
