// The readers of the order station's and the operator's answers on the tab
// "Нанесение": the receipt document, the places of activity, the registration of a
// place, the VETIS places and the suggestion service's address. None may crash or
// hang, whatever the text; a code found in the receipt is one of its elements.
#include "documents/PlacesOfActivity.h"
#include "documents/ReportList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 5) {
    case 0: {
        const auto results = ReportList::receiptResults(text);
        QStringList codes;
        for (const auto& r : results)
            codes << r.first;
        const ReportList::CodeIndex index(codes);
        for (const auto& r : results)
            if (index.rowOf(r.first) < 0 || codes.at(index.rowOf(r.first)) != r.first)
                __builtin_trap();
        // A receipt read whole names a code in every element, the same as above.
        if (const auto whole = ReportList::readReceipt(text))
            if (whole->isEmpty() || *whole != results ||
                std::any_of(whole->cbegin(), whole->cend(), [](const auto& r) { return r.first.isEmpty(); }))
                __builtin_trap();
        break;
    }
    case 1:
        PlacesOfActivity::placesOf(text);
        PlacesOfActivity::errorMessageOf(text);
        break;
    case 2:
        PlacesOfActivity::readAddAnswer({200, text});
        break;
    case 3:
        PlacesOfActivity::readVetisAnswer({data[0] % 2 ? 200 : 400, text});
        break;
    default: {
        bool parsed = false;
        PlacesOfActivity::fiasIdOf(text, parsed);
        break;
    }
    }
    return 0;
}
