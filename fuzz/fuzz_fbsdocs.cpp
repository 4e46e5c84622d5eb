// The answers the marketplace window's operator documents read: the OZON returns
// list, the operator's code information of many codes and its errors, a document's
// processing result, and the price texts the documents are built from.
#include "marketplaces/FbsDocs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const FbsUnit::OzonReturn& r :
         FbsUnit::ReadOzonReturns(answer).value_or(QList<FbsUnit::OzonReturn>{}))
        if (r.product.isNull())
            __builtin_trap();
    FbsUnit::ReadCisInfos(answer);
    FbsUnit::CisErrorsText(answer);
    for (const int code : {200, 404, 500})
        FbsUnit::DocResultNotice(code, answer);
    // A price is never negative, and the roubles text always has its two kopeck digits.
    const std::optional<qint64> kopecks = FbsUnit::PriceKopecks(answer);
    if (kopecks && *kopecks < 0)
        __builtin_trap();
    const QString roubles = FbsUnit::PriceRoubles(answer, QChar(','));
    if (roubles.size() < 4 || roubles.at(roubles.size() - 3) != QChar(','))
        __builtin_trap();
    return 0;
}
