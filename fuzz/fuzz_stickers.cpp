// The sticker files of the marketplaces: the numbers read from a sticker PDF's text
// by each marketplace's rules, and the name a downloaded label file is saved under,
// whatever the text or address holds.
#include "marketplaces/FbsStickers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const FbsUnit::Marketplace m : {FbsUnit::Marketplace::Wb, FbsUnit::Marketplace::Ozon})
        for (const QString& number : FbsUnit::StickerNumbers(text, m))
            if (number.isEmpty() || number.contains(u'\n') || number.contains(u'\r'))
                __builtin_trap();
    // A label file's name never leaves its folder: safe characters only, no leading dot.
    const QString name = FbsUnit::LabelFileName(text);
    if (!name.endsWith(QStringLiteral(".pdf")) || name.startsWith(u'.') || name.size() > 124)
        __builtin_trap();
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_' && c != u'-')
            __builtin_trap();
    return 0;
}
