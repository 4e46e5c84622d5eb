#pragma once
#include <QElapsedTimer>
#include <QFile>
#include <QtGlobal>

#include <malloc.h>
#include <sys/resource.h>

namespace testsupport {

// The peak resident memory of this process so far, in bytes.
inline qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

namespace detail {
// A "VmXXX:  N kB" line of /proc/self/status, in bytes; -1 when it is not there.
inline qint64 statusBytes(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
} // namespace detail

// Starts a fresh peak of resident memory and returns the resident size now. Freed
// heap pages are handed back first, so that memory taken after this raises the peak
// even where the allocator reuses what it freed before. -1 where the system cannot
// reset its peak.
inline qint64 restartPeakResident()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    return detail::statusBytes("VmRSS:");
}

// The peak resident memory since restartPeakResident().
inline qint64 peakResidentSinceRestart()
{
    return detail::statusBytes("VmHWM:");
}

// The peak memory one call raises while every byte the allocator hands out is
// touched at once (glibc's perturbation), so a buffer reserved for a reader's bound
// shows in the peak even where the reader never writes into it. -1 where the system
// cannot reset its peak.
class TouchedPeak
{
public:
    TouchedPeak()
    {
        mallopt(M_PERTURB, 0x5a);
        m_before = restartPeakResident();
    }
    ~TouchedPeak() { mallopt(M_PERTURB, 0); }
    TouchedPeak(const TouchedPeak&) = delete;
    TouchedPeak& operator=(const TouchedPeak&) = delete;
    bool available() const { return m_before >= 0; }
    qint64 addedBytes() const { return peakResidentSinceRestart() - m_before; }

private:
    qint64 m_before = -1;
};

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
