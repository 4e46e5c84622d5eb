// The GTIN list file reader over arbitrary files: every line split into at most 60
// fields, and each line it reads written and split again to the same fields (a double
// quote then stands as "&quot;").
#include "FuzzInput.h"

#include "common/GtinList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(data, size, ".txt");
    const QList<QStringList> lines = GtinList::readGtinList(path);
    for (const QStringList& fields : lines) {
        if (fields.size() > GtinList::kListColumns)
            __builtin_trap();
        QStringList stored = fields;
        for (QString& f : stored)
            f.replace(QStringLiteral("\""), QStringLiteral("&quot;"))
                .replace(u'\r', u' ')
                .replace(u'\n', u' ');
        if (GtinList::splitListLine(GtinList::joinListLine(fields)) != stored)
            __builtin_trap();
    }
    return 0;
}
