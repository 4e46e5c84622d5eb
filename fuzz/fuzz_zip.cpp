// The zip reader over arbitrary archives: every entry unpacked whole and in blocks,
// each within a cap.
#include "FuzzInput.h"

#include <algorithm>

#include "platform/ZipReader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(data, size, ".zip");
    platform::ZipReader zip(path);
    if (!zip.isOpen())
        return 0;
    constexpr qint64 cap = qint64(16) << 20;
    const QStringList names = zip.entryNames();
    for (int i = 0; i < std::min<qsizetype>(names.size(), 32); ++i) {
        bool found = false;
        const QByteArray bytes = zip.entry(names[i], &found, false, cap);
        if (bytes.size() > cap)
            __builtin_trap();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        qint64 written = 0;
        zip.copyEntry(names[i], out, cap, &written);
        if (written > cap)
            __builtin_trap();
    }
    return 0;
}
