// The card forms' profile reader over arbitrary files: a file is taken whole or
// refused whole, and what it takes stays within the reader's bounds.
#include "catalogue/core/NkProfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    NkProfile::Profile profile;
    const NkProfile::Profile before = profile;
    QString error;
    if (!NkProfile::read(bytes, profile, &error)) {
        if (error.isEmpty() || profile.headings.size() != before.headings.size())
            __builtin_trap();
        return 0;
    }
    for (const auto& list : std::as_const(profile.lists))
        if (list.size() > NkProfile::kMaxItems)
            __builtin_trap();
    for (const NkProfile::Heading& h : std::as_const(profile.headings))
        if (h.text.size() > NkProfile::kMaxText)
            __builtin_trap();
    (void)profile.heading(QStringLiteral("6302"));
    (void)profile.list(QStringLiteral("ListVid"));
    // A second file over the first, as the group's files are read.
    (void)NkProfile::read(bytes, profile, &error);
    return 0;
}
