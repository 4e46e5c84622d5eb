// The answers a scanned code meets on its way to a task: OZON's exemplar validation,
// exemplar and status answers and the operator's code information, whatever they hold.
#include "marketplaces/FbsScan.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const FbsUnit::MarkValidity validity = FbsUnit::ReadMarkValidity(answer);
    // A mark not found is never valid.
    if (validity.valid && !validity.found)
        __builtin_trap();
    const FbsUnit::ExemplarOfPosting exemplar = FbsUnit::ReadExemplarOfPosting(answer);
    if (!exemplar.product && (exemplar.markPossible || !exemplar.exemplarId.isEmpty()))
        __builtin_trap();
    FbsUnit::ReadExemplarStatus(answer);
    const FbsUnit::CisInfo info = FbsUnit::ReadCisInfo(answer);
    if (!info.element && !(info.status.isEmpty() && info.ownerInn.isEmpty()))
        __builtin_trap();
    FbsUnit::JudgeShipment(info, QStringLiteral("7707083893"));
    FbsUnit::ReturnRefusal(info, QStringLiteral("7707083893"));
    FbsUnit::ReadCisError(answer);
    // The scanned text itself: repairing twice changes nothing more.
    const QString repaired = FbsUnit::RepairSeparators(answer);
    if (FbsUnit::RepairSeparators(repaired) != repaired || repaired.size() > answer.size() + 2)
        __builtin_trap();
    return 0;
}
