/*
 * Reads this process's memory figures, in kB, from /proc and resets the kernel's peak counter, so
 * a later VmHWM covers only the work done since.
 */
#include "BenchMemory.h"

#include <QByteArray>
#include <QFile>

namespace bench {

long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the match exact, so a field name that merely begins another one is not taken
    // for it.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    return -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace bench
