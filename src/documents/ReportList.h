#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The reports sent to the order station and what comes back for them, without a
// window: the list file of sent reports, the code list of a report, the receipt
// document's results and the polling of the last report's status.
namespace ReportList {

// The sending time as the list keeps it: "dd.mm.yyyy_hh:nn:ss".
QString listTime(const QDateTime& at);

// Adds a sent report to reports.ini in the home folder (one line per report, in
// sending order); false when the file could not be written.
bool addReport(const QString& reportId, const QDateTime& at);
// The report lines of reports.ini ("<id>=<time>"), newest first; empty when the file
// is missing, unreadable or holds only its section line. A file larger than the
// limit is not read.
QStringList readReports();

// Writes the codes of a report (code + tail each, lines ended CR LF, single-byte
// text) as Logs/reportcode_<id>_<dd.mm.yyyy_hh.nn.ss>.txt in the home folder,
// creating the folder when it is missing. The file's path, or empty on failure.
QString writeReportCodes(const QString& reportId, const QDateTime& at, const QStringList& codes);

// The report id of a list line: the first 36 characters of its trimmed text.
QString reportIdOf(const QString& line);

// The final statuses of a report; any other word, and an empty one, is not final.
bool isFinal(const QString& status);

// The results of a receipt document: its member "content" holds JSON text whose
// array "cisList" names each code ("cis") and its result ("description"). Empty when
// the document cannot be read.
QList<std::pair<QString, QString>> receiptResults(const QString& document);
// The same, and nothing when the receipt cannot be read whole: its content is no
// JSON, its list is missing or empty, or an element is no object naming its code.
std::optional<QList<std::pair<QString, QString>>> readReceipt(const QString& document);

// The grid rows by their code (column 1), the first row of a repeated code kept.
class CodeIndex
{
public:
    explicit CodeIndex(const QStringList& codes);
    // The row of the code, -1 when the grid does not hold it.
    int rowOf(const QString& code) const { return m_rows.value(code, -1); }

private:
    QHash<QString, int> m_rows;
};

// The row blocks of the status queries: 1000 rows each, the last ending at the
// last row; one block for a grid of at most 1000 rows.
QList<std::pair<int, int>> statusBlocks(int rows);

// The polling of the last report's status. The first poll of a program run waits
// 1000 ms; once a poll has met a status that is not final, every poll waits 60 000 ms
// for the rest of the run. Five failed status requests in a row end the polling.
class Polling
{
public:
    static constexpr int kFirstWait = 1000;
    static constexpr int kNextWait = 60000;
    static constexpr int kMaxFailures = 5;

    enum class Step
    {
        Again, // poll again after interval()
        Final, // the status is final: take the receipt
        GiveUp // too many failed requests in a row
    };

    int interval() const { return m_latched ? kNextWait : kFirstWait; }
    // A new report starts being polled.
    void start() { m_failures = 0; }
    // The status a poll read (empty when the request failed).
    Step polled(const QString& status);

private:
    bool m_latched = false;
    int m_failures = 0;
};

} // namespace ReportList
