// The medical-device registry's answers: the bounded reader of the models of a
// registration certificate.
#include "catalogue/wheelchairs/MedRegistry.h"

#include <cstddef>
#include <cstdint>

// Parses the same bytes once under status 200 and once under 500, and traps when the resulting
// rows break the bounds on count, width or outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int code : {200, 500}) {
        const MedRegistry::Answer a = MedRegistry::ParseAnswer(code, body);
        if (a.rows.size() > MedRegistry::kMaxModels)
            __builtin_trap();
        // Six cells are not enough: an empty cell at index 0 also traps.
        for (const QStringList& row : a.rows)
            if (row.size() != 6 || row.at(0).isEmpty())
                __builtin_trap();
        // Rows may accompany the Models outcome alone; Models with no rows passes.
        if (a.outcome != MedRegistry::Outcome::Models && !a.rows.isEmpty())
            __builtin_trap();
        (void)MedRegistry::Message(a, QStringLiteral("РЗН 2019/8641"));
    }
    return 0;
}
