// The readers of the order station's answers: a sent report, its status, its receipt,
// the order list and an order's status. None may crash, hang or convert a number its
// type cannot hold; a report id taken is one of the characters an id has, and an
// order's counts taken are whole numbers.
#include "orders/OrderList.h"
#include "orders/OrderStation.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const SUZ_Unit::ReportSent sent =
        SUZ_Unit::ReadReportAnswer(SUZ_Unit::ReportKind::Utilisation, 200, answer);
    for (const QChar c : sent.reportId)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
            __builtin_trap();
    (void)SUZ_Unit::ReadReportAnswer(SUZ_Unit::ReportKind::Dropout, 400, answer);
    (void)SUZ_Unit::ReadReportInfo(200, answer);
    (void)SUZ_Unit::ReadReceipts(200, answer, QStringLiteral("doc"));
    (void)SUZ_Unit::ReadReceipts(400, answer, QString());
    (void)SUZ_Unit::SuzErrorDescription(answer);
    (void)OrderList::ReadOrderList(200, answer, QStringLiteral("lp"),
                                   QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    const OrderList::StatusResult status = OrderList::ReadOrderStatus(200, answer);
    if (status.line) {
        for (const QString& count : {status.line->total, status.line->passed, status.line->available}) {
            bool whole = false;
            (void)count.toInt(&whole);
            if (!whole)
                __builtin_trap();
        }
    }
    (void)OrderList::ReadOrderStatus(400, answer);
    return 0;
}
