// The readers behind the outgoing UPD's lines: the operator's and the catalogue's name
// answers, the GTIN list file's name field, the structure check and the removal of
// refused codes from a UPD, and the window's number texts.
#include "FuzzInput.h"

#include "edo/UpdLines.h"
#include "edo/UpdSources.h"
#include "platform/Cp1251.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    UpdSources::ParseCisInfoNames(bytes);
    UpdSources::ParseNkName(bytes);

    const QString path = fuzz::writeInput(data, size, ".txt");
    const QStringList lines = UpdSources::ReadGtinListLines(path);
    for (const QString& line : lines)
        UpdSources::NameFromListLine(line);

    const QString text = platform::fromCp1251(bytes);
    std::vector<UpdLine> table(3);
    for (UpdLine& l : table)
        l[colKiz] = QStringLiteral("5");
    if (UpdSources::CheckStructure(text)) {
        const UpdSources::DropResult r =
            UpdSources::DropRefused(text, {QStringLiteral("k1"), QStringLiteral("k2")}, table);
        // Counts only go down, by at most the two refused codes.
        int sum = 0;
        for (const UpdLine& l : table)
            sum += l[colKiz].toInt();
        if (sum < 13 || (r.changed && !r.error.isEmpty()))
            __builtin_trap();
    }

    UpdLine line;
    const QStringList fields = text.left(200).split(u'|');
    for (int c = 0; c < kUpdColumns && c < fields.size(); ++c)
        line[size_t(c)] = fields[c];
    UpdLines::PereshetNDS(line, size % 2 == 0, u',');
    std::vector<UpdLine> one{line};
    UpdLines::CalkSumm(one, u',');
    return 0;
}
