// The OZON postings' answers: a list page, a ship answer, a carriage answer and an
// exemplar answer, whatever they hold.
#include "marketplaces/FbsPostings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const FbsUnit::OzonPostingsPage page = FbsUnit::ReadOzonPostings(answer);
    // Nothing is read from an answer that is no JSON object.
    if (!page.readable && (!page.postings.isEmpty() || page.hasNext || !page.cursor.isEmpty()))
        __builtin_trap();
    for (const FbsUnit::OzonPosting& p : page.postings)
        if (p.number.size() > answer.size() || p.article.size() > answer.size() + 3)
            __builtin_trap();
    FbsUnit::OzonShipAccepted(answer);
    FbsUnit::OzonAnswerText(answer, "carriage_id", FbsUnit::answer::Kind::Integer);
    FbsUnit::ReadFirstMark(answer);
    return 0;
}
