#include "common/ExchangeLog.h"

#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/HttpRequest.h"
#include "platform/ResetRegistry.h"

#include <QFile>
#include <QRegularExpression>

#include <atomic>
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
    platform::HttpRequest::setExchangeLog(
        {[] { return LogEnabled(); }, [](const QString& text, bool request) { printlog(text, request); }});
}

QString maskSecrets(const QString& text)
{
    using QRE = QRegularExpression;
    // Header lines, also when they follow "Headers: " on the same line.
    static const QRE header(
        QStringLiteral(R"(\b(Authorization|clientToken|X-Signature|Api-Key)[ \t]*:[ \t]*([^\r\n"]*))"),
        QRE::CaseInsensitiveOption);
    static const QRE scheme(QStringLiteral(R"(^(\w+)([ \t]+)(\S.*)$)"));
    static const QRE jsonMember(
        QStringLiteral(
            R"re("(token|uuidToken|signature|clientToken|access_token|refresh_token|apikey|api_key)"\s*:\s*"((?:[^"\\]|\\.)*)")re"),
        QRE::CaseInsensitiveOption);
    static const QRE query(QStringLiteral(R"([?&](apikey|api_key|userKey|token)=([^&\s#"]*))"),
                           QRE::CaseInsensitiveOption);

    QString out = replaceGroup(text, header, 2, [](const QRegularExpressionMatch& m) {
        const QString value = m.captured(2);
        if (m.captured(1).compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0) {
            const QRegularExpressionMatch s = scheme.match(value);
            if (s.hasMatch()) {
                const bool apiKey = s.captured(1).compare(QLatin1String("Token"), Qt::CaseInsensitive) == 0;
                return s.captured(1) + s.captured(2) + hide(s.captured(3), apiKey ? 0 : kKeep);
            }
        }
        return hide(value);
    });
    out = replaceGroup(out, jsonMember, 2,
                       [](const QRegularExpressionMatch& m) { return hide(m.captured(2)); });
    out = replaceGroup(out, query, 2, [](const QRegularExpressionMatch& m) { return hide(m.captured(2)); });
    return out;
}

bool printlog(const QString& text, bool request)
{
    const QString record = now().toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss")) +
                           (request ? QStringLiteral(" --> ") : QStringLiteral(" <-- ")) + maskSecrets(text) +
                           QStringLiteral("\r\n") + QString(33, request ? u'=' : u'-') +
                           QStringLiteral("\r\n\r\n");
    const QByteArray bytes = platform::toCp1251(record);

    std::lock_guard lock(g_fileMutex);
    QFile file(LogFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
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
