#include "common/ExchangeLog.h"

#include "common/AppSettings.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/HttpRequest.h"
#include "platform/ResetRegistry.h"

#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <climits>
#include <mutex>

namespace SUZ_Unit {

namespace {

std::atomic<bool> g_enabled{false};
std::mutex g_fileMutex; // one record at a time, whichever thread writes
std::mutex g_clockMutex;
std::function<QDateTime()> g_clock;

// The option off and the system clock, as at start.
[[maybe_unused]] const bool g_resetJoined = platform::ResetRegistry::add([] {
    g_enabled.store(false);
    std::lock_guard lock(g_clockMutex);
    g_clock = nullptr;
});

QDateTime now()
{
    std::lock_guard lock(g_clockMutex);
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

constexpr int kKeep = 6;

QString hide(const QString& secret, int keep = kKeep)
{
    if (secret.isEmpty())
        return secret;
    if (keep <= 0 || secret.size() <= 2 * keep)
        return QStringLiteral("***");
    return secret.left(keep) + QStringLiteral("***");
}

// Replaces the captured group `group` of every match by what `mask` makes of it.
QString replaceGroup(const QString& text, const QRegularExpression& re, int group,
                     const std::function<QString(const QRegularExpressionMatch&)>& mask)
{
    QString out;
    qsizetype pos = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(group) == 0)
            continue;
        out += QStringView(text).mid(pos, m.capturedStart(group) - pos);
        out += mask(m);
        pos = m.capturedEnd(group);
    }
    out += QStringView(text).mid(pos);
    return out;
}

} // namespace

QString LogFilePath()
{
    return platform::homePath(QStringLiteral("GridLog.txt"));
}

bool LogFileExists()
{
    return QFile::exists(LogFilePath());
}

bool LogEnabled()
{
    return g_enabled.load();
}

void setLogEnabled(bool on)
{
    installExchangeLog();
    g_enabled.store(on);
}

void initLogOption()
{
    setLogEnabled(LogFileExists());
}

void installExchangeLog()
{
    platform::HttpRequest::setLimits([] {
        platform::HttpRequest::Limits limits;
        const int seconds = AppSettings::readInt(AppSettings::HostRequestDeadline);
        const int megabytes = AppSettings::readInt(AppSettings::HostMaxAnswerMB);
        if (seconds > 0)
            limits.deadlineMs = seconds >= INT_MAX / 1000 ? INT_MAX : seconds * 1000;
        if (megabytes > 0)
            limits.maxAnswerBytes = qint64(megabytes) << 20;
        return limits;
    });
    platform::HttpRequest::setExchangeLog(
        {[] { return LogEnabled(); }, [](const QString& text, bool request) { printlog(text, request); }});
}

QString maskSecrets(const QString& text)
{
    using QRE = QRegularExpression;
    // Header lines, also when they follow "Headers: " on the same line. A marketplace
    // account's "Client-Id" is half of its credentials and is masked as its key is.
    static const QRE header(
        QStringLiteral(
            R"(\b(Authorization|clientToken|X-Signature|Api-Key|Client-Id|Set-Cookie|Cookie)[ \t]*:[ \t]*([^\r\n"]*))"),
        QRE::CaseInsensitiveOption);
    static const QRE cookieValue(QStringLiteral(R"(((?:^|;)\s*[^=;\s]+)=([^;]*))"));
    static const QRE scheme(QStringLiteral(R"(^(\w+)([ \t]+)(\S.*)$)"));
    // A member named for a secret, and any member whose name says it holds a key
    // ("private_key", "privateKey", "secretKey") or a private part. A value the text
    // ends in without its closing quote (a record cut short) is a value all the same.
    static const QRE jsonMember(
        QStringLiteral(
            R"re("(token|uuidToken|signature|clientToken|access_token|refresh_token|password|passwd|passphrase|\w*key|\w*(?:private|secret)\w*)"\s*:\s*"((?:[^"\\]|\\.)*)(?:"|$))re"),
        QRE::CaseInsensitiveOption);
    // A PEM block (a key, also with its line breaks escaped inside a JSON string): its
    // lines are shorter than a signature's run of Base64, so it is masked as a block,
    // up to its end line or the end of the text.
    static const QRE pem(QStringLiteral(R"(-----BEGIN ([A-Z0-9 ]{1,64})-----((?:(?!-----END )[\s\S])*))"));
    // Query values of a URL, and the same pairs of a form body.
    static const QRE query(
        QStringLiteral(
            R"((?:[?&]|(?<=\s)|^)(apikey|api_key|userKey|token|access_token|key|password|passwd|client_secret)=([^&\s#"]*))"),
        QRE::CaseInsensitiveOption);
    // A detached or attached signature wherever it stands (a member of any name, a
    // header, a bare line): Base64 of a DER structure ("MII…") far longer than any
    // identifier.
    static const QRE signature(QStringLiteral(R"((MII[A-Za-z0-9+/]{6})[A-Za-z0-9+/]{90,}={0,2})"));

    QString out = replaceGroup(text, header, 2, [](const QRegularExpressionMatch& m) {
        const QString value = m.captured(2);
        if (m.captured(1).endsWith(QLatin1String("Cookie"), Qt::CaseInsensitive)) {
            // Each cookie keeps its name; its value and the attributes after it go.
            QString masked;
            auto it = cookieValue.globalMatch(value);
            while (it.hasNext()) {
                const QRegularExpressionMatch c = it.next();
                masked += c.captured(1) + QStringLiteral("=***");
                if (m.captured(1).startsWith(QLatin1String("Set"), Qt::CaseInsensitive))
                    break;
            }
            return masked.isEmpty() ? QStringLiteral("***") : masked;
        }
        if (m.captured(1).compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0) {
            const QRegularExpressionMatch s = scheme.match(value);
            if (s.hasMatch()) {
                const bool apiKey = s.captured(1).compare(QLatin1String("Token"), Qt::CaseInsensitive) == 0;
                return s.captured(1) + s.captured(2) + hide(s.captured(3), apiKey ? 0 : kKeep);
            }
        }
        return hide(value);
    });
    out = replaceGroup(out, jsonMember, 2, [](const QRegularExpressionMatch& m) {
        const bool password = m.captured(1).contains(QLatin1String("pass"), Qt::CaseInsensitive) ||
                              m.captured(1).contains(QLatin1String("secret"), Qt::CaseInsensitive) ||
                              m.captured(1).contains(QLatin1String("private"), Qt::CaseInsensitive);
        return hide(m.captured(2), password ? 0 : kKeep);
    });
    out = replaceGroup(out, query, 2, [](const QRegularExpressionMatch& m) {
        const bool password = m.captured(1).contains(QLatin1String("pass"), Qt::CaseInsensitive) ||
                              m.captured(1).contains(QLatin1String("secret"), Qt::CaseInsensitive);
        return hide(m.captured(2), password ? 0 : kKeep);
    });
    out = replaceGroup(out, pem, 2, [](const QRegularExpressionMatch&) { return QStringLiteral("***"); });
    out = replaceGroup(out, signature, 0, [](const QRegularExpressionMatch& m) {
        return m.captured(1).left(kKeep) + QStringLiteral("***");
    });
    return out;
}

QString logRecord(const QString& text, bool request)
{
    return now().toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss")) +
           (request ? QStringLiteral(" --> ") : QStringLiteral(" <-- ")) + maskSecrets(text) +
           QStringLiteral("\r\n") + QString(33, request ? u'=' : u'-') + QStringLiteral("\r\n\r\n");
}

bool printlog(const QString& text, bool request)
{
    const QByteArray bytes = platform::toCp1251(logRecord(text, request));

    std::lock_guard lock(g_fileMutex);
    QFile file(LogFilePath());
    // The log is the user's alone, as the settings are: it holds what was exchanged.
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, owner))
        return false;
    if ((file.permissions() & ~(owner | QFile::ReadUser | QFile::WriteUser)) != 0)
        file.setPermissions(owner);
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

void setLogClock(std::function<QDateTime()> clock)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

} // namespace SUZ_Unit
