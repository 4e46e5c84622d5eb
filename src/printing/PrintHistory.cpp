#include "printing/PrintHistory.h"

#include "platform/Cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace PrintHistory {

namespace {

constexpr qint64 kChunk = 64 * 1024;

qint64 g_bytesRead = 0;

// What this program wrote last into a log: the file's size after the entry, the
// entry's date and time, and the highest number given to a section of that time
// (1 for the name without a number).
struct LastEntry
{
    qint64 size = 0;
    QString stamp;
    int used = 0;
};

QHash<QString, LastEntry>& lastEntries()
{
    static QHash<QString, LastEntry> entries;
    return entries;
}

QByteArray readAt(QFile& file, qint64 pos, qint64 size)
{
    if (!file.seek(pos))
        return {};
    const QByteArray bytes = file.read(size);
    g_bytesRead += bytes.size();
    return bytes;
}

// The number a section header line gives the time `stamp` ("[stamp]" is 1,
// "[stamp (n)]" is n), or 0 when the line is no section of that time; -1 when it
// is the header of another section.
int headerNumber(QByteArray line, const QByteArray& stamp)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (!line.startsWith('[') || !line.endsWith(']'))
        return 0;
    const QByteArray name = line.mid(1, line.size() - 2);
    if (name == stamp)
        return 1;
    if (name.startsWith(stamp + " (") && name.endsWith(')')) {
        bool ok = false;
        const int n = name.mid(stamp.size() + 2, name.size() - stamp.size() - 3).toInt(&ok);
        if (ok && n >= 2)
            return n;
    }
    return -1;
}

// The highest number of a section of `stamp` in the bytes from `from` to the end.
int highestIn(QFile& file, qint64 from, qint64 size, const QByteArray& stamp)
{
    int used = 0;
    QByteArray carry;
    for (qint64 pos = from; pos < size; pos += kChunk) {
        QByteArray bytes = carry + readAt(file, pos, std::min(kChunk, size - pos));
        const qsizetype end = pos + kChunk >= size ? bytes.size() : bytes.lastIndexOf('\n') + 1;
        carry = bytes.mid(end);
        bytes.truncate(end);
        for (const QByteArray& line : bytes.split('\n'))
            used = std::max(used, headerNumber(line, stamp));
    }
    return used;
}

// The highest number of a section of `stamp` at the end of the file: the lines
// are read backwards until the header of a section of another time.
int highestAtEnd(QFile& file, qint64 size, const QByteArray& stamp)
{
    int used = 0;
    QByteArray carry; // the start of a line whose beginning lies in an earlier chunk
    for (qint64 pos = size; pos > 0;) {
        const qint64 n = std::min(kChunk, pos);
        pos -= n;
        const QByteArray bytes = readAt(file, pos, n) + carry;
        const qsizetype start = pos == 0 ? 0 : bytes.indexOf('\n') + 1;
        if (pos > 0 && start == 0) {
            carry = bytes;
            continue;
        }
        const QList<QByteArray> lines = bytes.mid(start).split('\n');
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            const int number = headerNumber(*line, stamp);
            if (number < 0)
                return used;
            used = std::max(used, number);
        }
        carry = bytes.left(start);
    }
    return used;
}

} // namespace

bool appendEntry(const QString& path, const QString& stamp, const QString& body)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    const QByteArray stampBytes = platform::toCp1251(stamp);
    QFile file(path);
    const qint64 size = file.open(QIODevice::ReadOnly) ? file.size() : 0;

    int used = 0;
    const auto last = lastEntries().constFind(key);
    if (last != lastEntries().cend() && last->size <= size) {
        // Only what another program appended since our last entry is new.
        used = std::max(last->stamp == stamp ? last->used : 0, highestIn(file, last->size, size, stampBytes));
    } else {
        used = highestAtEnd(file, size, stampBytes);
    }
    const QString section = used == 0 ? stamp : stamp + QStringLiteral(" (%1)").arg(used + 1);

    QByteArray entry;
    if (size > 0 && !readAt(file, size - 1, 1).endsWith('\n'))
        entry += "\r\n";
    entry += platform::toCp1251(QLatin1Char('[') + section + QStringLiteral("]\r\n") + body);
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(entry) != entry.size() ||
        !file.flush()) {
        lastEntries().remove(key);
        return false;
    }
    lastEntries().insert(key, {file.size(), stamp, used + 1});
    return true;
}

namespace testing {

qint64 bytesRead()
{
    return g_bytesRead;
}

void resetBytesRead()
{
    g_bytesRead = 0;
}

} // namespace testing

} // namespace PrintHistory
