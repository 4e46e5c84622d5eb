// The reader of the operator's status answers in the code check before a shipment:
// whatever the text, it may not crash or hang, and a row it writes is one whose code
// the answer named.
#include "documents/Shipment.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<Shipment::Row> rows(3);
    rows[0].code = QStringLiteral("0104600000000017215AAAAAAAAAAAA");
    rows[1].code = QStringLiteral("SECOND");
    rows[2].code = rows[0].code;
    const Shipment::CodeIndex index(rows);
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    if (Shipment::readStatusAnswer(answer, rows, index) && !rows[2].status.isEmpty())
        __builtin_trap(); // the first row of a code takes its answer
    Shipment::markStatus(rows, QStringLiteral("7700000001"));
    return 0;
}
