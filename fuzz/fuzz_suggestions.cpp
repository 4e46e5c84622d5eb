// The suggestion service's answers: the bounded reader of the first suggestion and the
// fills of the outgoing UPD window's party and address controls taken from it.
#include "common/Suggestions.h"
#include "edo/EdoParties.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto fields = Suggestions::ParseAnswer(text);
    if (!fields)
        return 0;
    if (fields->size() > Suggestions::kMaxFields)
        __builtin_trap();
    Suggestions::Answer a;
    a.outcome = Suggestions::Outcome::Hit;
    a.fields = *fields;
    for (const bool buyer : {false, true}) {
        for (const QString& inn : {QStringLiteral("7707083893"), QStringLiteral("500100732259")})
            for (const auto& [control, value] : EDO_OUT::PartyFills(a, inn, buyer))
                if (control.isEmpty())
                    __builtin_trap();
        (void)EDO_OUT::AddressFills(a, buyer);
    }
    const auto parts = EDO_OUT::SplitDirector(a.value(QStringLiteral("data/management/name")));
    if (parts[0].contains(u' ') || parts[1].contains(u' '))
        __builtin_trap();
    return 0;
}
