#pragma once
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// xmllint (package libxml2-utils) as the independent judge of the UPD files the program
// writes: it decodes a file by its own declaration and refuses bytes that do not match
// it, a second declaration and anything else that is not well-formed XML.
namespace xmllint {

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty();
}

inline const char* kMissing =
    "xmllint is not installed (package libxml2-utils): the UPD files cannot be checked";

// Empty when xmllint reads the file, else its complaint (or why it did not run).
inline QString problems(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish: ") + p.errorString();
    const QString complaint = QString::fromUtf8(p.readAllStandardError());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return complaint.isEmpty() ? QStringLiteral("xmllint failed") : complaint;
    return complaint; // a warning counts too
}

} // namespace xmllint
