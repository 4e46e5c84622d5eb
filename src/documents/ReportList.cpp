/*
 * Keeps a local record of sent reports and interprets what comes back for them. addReport and
 * readReports meet at one file in the home folder: the first adds a line stamped by listTime, the
 * second returns the lines, and reportIdOf cuts the id out of one. Polling decides from a status,
 * through isFinal, whether to ask again, give up or take the receipt, which readReceipt and
 * receiptResults turn into pairs of code and result.
 */
#include "documents/ReportList.h"

#include "documents/DocumentsSettings.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/JsonText.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ReportList {

namespace {

// reports.ini grows by one short line per report; a file far beyond any real list is
// not read.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

} // namespace

QString listTime(const QDateTime& at)
{
    return at.toString(u"dd.MM.yyyy_HH:mm:ss"_s);
}

bool addReport(const QString& reportId, const QDateTime& at)
{
    MyIniFiles::TIniFile ini(platform::homePath(QString::fromLatin1(DocumentsSettings::ReportsFile)));
    return DocumentsSettings::addReport(ini, reportId, listTime(at));
}

QStringList readReports()
{
    QFile f(platform::homePath(QString::fromLatin1(DocumentsSettings::ReportsFile)));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxListBytes)
        return {};
    QByteArray bytes = f.read(kMaxListBytes);
    // A UTF-8 byte order mark selects UTF-8 and is cut off; without it the bytes are read as code
    // page 1251.
    QString text =
        bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : platform::fromCp1251(bytes);
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // The break after the last line yields an empty element, which would otherwise come out as the
    // newest report after the reversal.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() <= 1)
        return {};
    // The first line is taken as the section line whatever it holds. A section line followed by A
    // and B gives B, A.
    lines.removeFirst();
    std::reverse(lines.begin(), lines.end());
    return lines;
}

QString writeReportCodes(const QString& reportId, const QDateTime& at, const QStringList& codes)
{
    const QString folder = platform::homePath(u"Logs"_s);
    if (!QDir().mkpath(folder))
        return {};
    QByteArray bytes;
    for (const QString& c : codes)
        bytes += platform::toCp1251(c) + "\r\n";
    // The time has dots here and not the colons of listTime, because Windows file names cannot
    // hold colons.
    const QString path =
        folder + u"/reportcode_"_s + reportId + u'_' + at.toString(u"dd.MM.yyyy_HH.mm.ss"_s) + u".txt"_s;
    return platform::writeFileAtomically(path, bytes) ? path : QString();
}

QString reportIdOf(const QString& line)
{
    // The cut relies on ids of exactly 36 characters; a shorter one would bring part of "=time"
    // along.
    return line.trimmed().left(36);
}

bool isFinal(const QString& status)
{
    static const QStringList finals{u"PROCESSED"_s, u"SUCCESS"_s, u"FAILED"_s, u"PARTIALLY"_s, u"REJECTED"_s};
    return finals.contains(status);
}

std::optional<QList<std::pair<QString, QString>>> readReceipt(const QString& document)
{
    using platform::jsontext::member;
    using platform::jsontext::text;
    const nlohmann::json outer = platform::jsontext::parseOrDiscarded(document);
    if (outer.is_discarded())
        return std::nullopt;
    const nlohmann::json content = platform::jsontext::parseOrDiscarded(text(outer, "content"));
    if (content.is_discarded())
        return std::nullopt;
    const nlohmann::json& list = member(content, "cisList");
    if (!list.is_array() || list.empty())
        return std::nullopt;
    QList<std::pair<QString, QString>> out;
    out.reserve(qsizetype(list.size()));
    for (const nlohmann::json& e : list) {
        const nlohmann::json& cis = member(e, "cis");
        // One bad element rejects the receipt, including pairs already collected; receiptResults
        // makes no such test.
        if (!cis.is_string() || cis.get_ref<const std::string&>().empty())
            return std::nullopt;
        out.append({text(cis), text(e, "description")});
    }
    return out;
}

QList<std::pair<QString, QString>> receiptResults(const QString& document)
{
    using platform::jsontext::member;
    using platform::jsontext::text;
    QList<std::pair<QString, QString>> out;
    const nlohmann::json outer = platform::jsontext::parseOrDiscarded(document);
    if (outer.is_discarded())
        return out;
    const nlohmann::json content = platform::jsontext::parseOrDiscarded(text(outer, "content"));
    if (content.is_discarded())
        return out;
    const nlohmann::json& list = member(content, "cisList");
    if (!list.is_array())
        return out;
    out.reserve(qsizetype(list.size()));
    for (const nlohmann::json& e : list)
        out.append({text(e, "cis"), text(e, "description")});
    return out;
}

CodeIndex::CodeIndex(const QStringList& codes)
{
    m_rows.reserve(codes.size());
    // QHash::insert alone would replace the earlier row: for A, B, A it would give A row 2 and not
    // row 0.
    for (int row = 0; row < codes.size(); ++row)
        if (!m_rows.contains(codes.at(row)))
            m_rows.insert(codes.at(row), row);
}

QList<std::pair<int, int>> statusBlocks(int rows)
{
    QList<std::pair<int, int>> blocks;
    if (rows <= 0)
        return blocks;
    // Both ends are inclusive: 2500 rows give 0 to 999, 1000 to 1999 and 2000 to 2499.
    for (int first = 0; first < rows; first += 1000)
        blocks.append({first, std::min(first + 999, rows - 1)});
    return blocks;
}

Polling::Step Polling::polled(const QString& status)
{
    if (isFinal(status)) {
        m_failures = 0;
        return Step::Final;
    }
    // A failed request also switches interval() to the long wait.
    m_latched = true;
    if (status.isEmpty()) {
        // The count stays at the limit after giving up, so without start() the next failure would
        // give up at once.
        if (++m_failures >= kMaxFailures)
            return Step::GiveUp;
    } else {
        m_failures = 0;
    }
    return Step::Again;
}

} // namespace ReportList
