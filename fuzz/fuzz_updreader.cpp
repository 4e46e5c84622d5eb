// The UPD reader on any windows-1251 text: it fills the window's data by searching for
// names and never reads outside the text.
#include "edo/UpdReader.h"
#include "platform/Cp1251.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        platform::fromCp1251(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    UpdDocument doc;
    doc.now = [] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)); };
    const QStringList records = EDO_OUT::ParseXML(text, doc);
    qsizetype counted = 0;
    for (const UpdLine& line : doc.lines)
        counted += line[colKiz].toInt();
    if (counted != records.size())
        __builtin_trap();
    return 0;
}
