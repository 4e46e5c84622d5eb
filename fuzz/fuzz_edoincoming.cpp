// The incoming-document reader on any bytes: decoded as windows-1251 or UTF-8 and read
// by searching for names; it never reads outside the text and finds one code record
// for each code it counts.
#include "edo/IncomingUpd.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        Unit_EDO::DecodeDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const Unit_EDO::Document doc = Unit_EDO::ParseDocument(text, QLatin1Char(','));
    qsizetype counted = 0;
    for (const Unit_EDO::Line& line : doc.lines)
        counted += line[Unit_EDO::lcCodes].toInt();
    if (counted != doc.records.size())
        __builtin_trap();
    return 0;
}
