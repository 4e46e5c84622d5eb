// The code file reader over arbitrary files: lines, their code and tail parts, and the
// refusal of control characters before a file is written.
#include "FuzzInput.h"

#include "orders/KodFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(data, size, ".csv");
    bool ok = false;
    const QStringList lines = KodFile::Read(path, &ok);
    for (const QString& line : lines) {
        if (KodFile::CodePart(line) + KodFile::TailPart(line) != line)
            __builtin_trap();
        (void)KodFile::CodeLine(line);
    }
    const QString bad = KodFile::BadCode(lines);
    if (!bad.isEmpty())
        (void)KodFile::BadCodeMessage(bad);
    else if (KodFile::Read(path) != lines) // read twice, the same lines
        __builtin_trap();
    return 0;
}
