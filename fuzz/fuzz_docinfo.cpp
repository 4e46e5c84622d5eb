// The document viewer's reading of an operator document, and the re-marking tab's
// reading of a file of old codes. Any input gives a view whose rows fit its columns
// and old codes no longer than the group allows.
#include "documents/Doc_info.h"
#include "documents/Remark.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    const Doc_info::View v = Doc_info::build(text, QStringLiteral("7707083893"));
    for (const QStringList& row : v.rows)
        if (row.size() != v.colCount)
            __builtin_trap();
    if (v.raw && !v.rows.empty())
        __builtin_trap();
    for (const QString& code : Remark::oldCodesOfFile(bytes, QStringLiteral("chemistry")))
        if (code.size() > 24)
            __builtin_trap();
    return 0;
}
