#pragma once
#include <QElapsedTimer>
#include <QtGlobal>

#include <sys/resource.h>

namespace testsupport {

// The peak resident memory of this process so far, in bytes.
inline qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Watches one call of a reader of hostile input: how long it took and how far it
// raised the process's peak memory.
class BoundedRun
{
public:
    BoundedRun() : m_peakBefore(peakResidentBytes()) { m_timer.start(); }
    qint64 elapsedMs() const { return m_timer.elapsed(); }
    qint64 addedPeakBytes() const { return peakResidentBytes() - m_peakBefore; }

private:
    qint64 m_peakBefore;
    QElapsedTimer m_timer;
};

} // namespace testsupport

// Fails unless the run ended within `ms` milliseconds and raised the peak memory by
// less than `mb` megabytes.
#define TEXTORIAN_VERIFY_BOUNDED(run, ms, mb)                                                                \
    do {                                                                                                     \
        QVERIFY2((run).elapsedMs() < (ms), qPrintable(QStringLiteral("took %1 ms").arg((run).elapsedMs()))); \
        QVERIFY2((run).addedPeakBytes() < qint64(mb) * 1024 * 1024,                                          \
                 qPrintable(QStringLiteral("peak memory grew by %1 MB").arg((run).addedPeakBytes() >> 20))); \
    } while (false)
