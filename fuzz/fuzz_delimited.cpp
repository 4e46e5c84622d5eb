// The delimited-row reader over arbitrary text: whatever it reads, the fields written
// back quoted and joined read again as the same fields.
#include "platform/DelimitedText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const QChar delimiters[] = {u';', u',', u'@', QChar(0x2021)};
    const QChar delimiter = delimiters[data[0] % 4];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QStringList fields = platform::SplitDelimitedRow(text, delimiter);
    QStringList quoted;
    for (QString field : fields)
        quoted << u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
    if (platform::SplitDelimitedRow(quoted.join(delimiter), delimiter) != fields)
        __builtin_trap();
    return 0;
}
