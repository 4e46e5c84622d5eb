/*
 * Finds out whether the site publishes a newer version and swaps the executable for a downloaded
 * one. CheckVersion fetches the published text and hands it to ReadVersion, which lets only a
 * well-formed version through to CompareVersions. For the swap, ReadPublishedHash cuts the
 * expected hash out of its file, and Install compares it with the program's own hash before it
 * touches the disk. No state is kept between calls.
 */
#include "app/SelfUpdate.h"

#include "platform/HttpRequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace SelfUpdate {

bool IsVersion(const QString& text)
{
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'.')
            return false;
    return true;
}

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList x = a.split(u'.');
    const QStringList y = b.split(u'.');
    // Runs to the end of the longer list; value(i) past the end is an empty string, which converts
    // to 0, so 1.2 equals 1.2.0. Parts compare as numbers, so 1.10 is higher than 1.9.
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qulonglong p = x.value(i).toULongLong();
        const qulonglong q = y.value(i).toULongLong();
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

Check ReadVersion(int resultCode, const QByteArray& answer, const QString& own)
{
    Check c;
    c.resultCode = resultCode;
    if (resultCode != 200) {
        c.outcome = Outcome::NoAnswer;
        return c;
    }
    c.published = QString::fromUtf8(answer);
    // A version is digits separated by single dots, nothing else (no line end).
    static const QRegularExpression shape(u"^[0-9]+(\\.[0-9]+)*$"_s);
    // Both tests are needed: the shape refuses 1..2, which IsVersion lets through, while IsVersion
    // refuses a final line feed, which $ in the pattern would tolerate.
    if (own.isEmpty() || c.published.isEmpty() || !IsVersion(c.published) ||
        !shape.match(c.published).hasMatch()) {
        c.outcome = Outcome::Unusable;
        return c;
    }
    const int order = CompareVersions(c.published, own);
    c.outcome = order == 0 ? Outcome::Current : order > 0 ? Outcome::Newer : Outcome::Older;
    return c;
}

Check CheckVersion(const QString& site, const QString& own)
{
    // The settings' built-in address names the reserved ".example" domain: the maker's
    // site has to be set in [Hosts] before there is anything to ask.
    const QString host = QUrl(site.trimmed()).host();
    // An address written without its scheme parses as a path with an empty host, so it ends as
    // NoSite too.
    if (host.isEmpty() || host == u"example"_s || host.endsWith(u".example"_s))
        return {Outcome::NoSite, {}, 0};
    platform::HttpRequest http;
    http.Log = false;
    http.HTTPMethod(u"GET"_s, site + QString::fromLatin1(kVersionPath));
    return ReadVersion(http.ResultCode, http.ResponseBody, own);
}

bool TrustedHashSource(const QString& url)
{
    const QUrl u(url);
    if (u.scheme() == u"https"_s)
        return true;
    if (u.scheme() != u"http"_s)
        return false;
    if (u.host() == u"localhost"_s)
        return true;
    const QHostAddress host(u.host());
    return !host.isNull() && host.isLoopback();
}

QString Sha256Hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QString ReadPublishedHash(const QByteArray& text)
{
    const QString word = QString::fromLatin1(text).simplified().section(u' ', 0, 0).toLower();
    static const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
    return hex.match(word).hasMatch() ? word : QString();
}

QString Install(const QString& exePath, const QByteArray& program, const QString& expectedHash)
{
    // ReadPublishedHash returns an empty text for a malformed hash, so that is refused first. The
    // comparison is case-sensitive: the hash must come in lower case.
    if (expectedHash.isEmpty() || Sha256Hex(program) != expectedHash)
        return u"Контрольная сумма загруженной программы не совпадает с опубликованной"_s;
    const QFileInfo exe(exePath);
    const QDir dir = exe.absoluteDir();
    const QString newPath = dir.filePath(QString::fromLatin1(kNewName));
    const QString oldPath = dir.filePath(QString::fromLatin1(kOldName));
    QSaveFile out(newPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(program) != program.size() || !out.commit())
        return u"Не удалось записать "_s + newPath;
    QFile::setPermissions(newPath,
                          QFile::permissions(exe.absoluteFilePath()) | QFile::ExeOwner | QFile::ReadOwner);
    // The old name must be free, because neither link nor QFile::copy replaces an existing file.
    if (QFile::exists(oldPath) && !QFile::remove(oldPath))
        return u"Не удалось удалить "_s + oldPath;
    // The previous program stays as a second name of the same file; the new one then
    // takes the executable's name in one rename, so that name always points at a
    // complete program, and the running process keeps its own file open meanwhile.
    const QByteArray exeName = QFile::encodeName(exe.absoluteFilePath());
    if (::link(exeName.constData(), QFile::encodeName(oldPath).constData()) != 0 &&
        !QFile::copy(exe.absoluteFilePath(), oldPath))
        return u"Не удалось сохранить "_s + exe.absoluteFilePath();
    // std::rename replaces the existing executable, which QFile::rename would refuse to do.
    if (std::rename(QFile::encodeName(newPath).constData(), exeName.constData()) != 0)
        return u"Не удалось переименовать "_s + newPath;
    return {};
}

} // namespace SelfUpdate
