// The Wildberries task, status, supply, metadata and catalogue answers, and the OZON
// product answers, whatever they hold.
#include "marketplaces/FbsCatalogue.h"
#include "marketplaces/FbsWbTasks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const FbsUnit::WbTasksAnswer tasks = FbsUnit::ReadWbTasks(answer);
    // Nothing is read from an answer that is no JSON object.
    if (!tasks.readable && !tasks.tasks.isEmpty())
        __builtin_trap();
    // Every task read has a task number: its id goes into request paths.
    for (const FbsUnit::WbTask& t : tasks.tasks)
        if (t.id.size() > answer.size() || t.article.size() > answer.size() || !FbsUnit::IsWbTaskId(t.id))
            __builtin_trap();
    FbsUnit::ReadWbStatuses(answer);
    FbsUnit::ReadWbSupplies(answer);
    const FbsUnit::WbSupplyOrders orders = FbsUnit::ReadWbSupplyOrderIds(answer);
    // A number that is not a task's never makes a body.
    QString body;
    if (FbsUnit::WbOrdersBody(orders.ids, body))
        for (const QString& id : orders.ids)
            if (!FbsUnit::IsWbTaskId(id))
                __builtin_trap();
    FbsUnit::ReadWbOrdersMeta(answer);
    FbsUnit::ReadWbNewSupplyId(answer);
    FbsUnit::ReadWbSupplyQr(answer);
    FbsUnit::ReadWbCards(answer);
    for (const auto kind : {FbsUnit::WbReferenceKind::Colours, FbsUnit::WbReferenceKind::Countries,
                            FbsUnit::WbReferenceKind::Categories})
        FbsUnit::ReadWbReference(answer, kind);
    FbsUnit::ReadOzonProducts(answer);
    FbsUnit::ReadOzonProductInfo(answer);
    FbsUnit::WbPriceText(answer);
    return 0;
}
