#include "BenchCisHome.h"
#include "BenchMemory.h"
#include "documents/Shipment.h"
#include "operator/CisQueries.h"

#include <QElapsedTimer>

#include <cstdio>

// The code check of a shipment to a Wildberries warehouse over 30,000 codes against a
// fake operator that answers at once: the local marks, 30 status queries of 1,000
// codes, their answers matched to the rows, the status marks and the summary.
namespace bench {

namespace {

constexpr int kShipCodes = 30000;
const QString kParticipant = QStringLiteral("7700000001");

} // namespace

void runShipmentBench()
{
    CisInfoHome home;

    std::vector<Shipment::Row> rows(kShipCodes);
    for (int i = 0; i < kShipCodes; ++i)
        rows[size_t(i)].code = QStringLiteral("010460000000") +
                               QString::number(i % 1000).rightJustified(4, u'0') + QStringLiteral("21") +
                               QString::number(1000000000000LL + i);

    const bool peakReset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    const int repeats = Shipment::markLocal(rows);
    const Shipment::CodeIndex index(rows);
    int requests = 0;
    bool answered = true;
    for (const QByteArray& body : Shipment::statusBatches(rows)) {
        const auto a = CisQueries::GetInfoCIS(body, QStringLiteral("t"), false);
        ++requests;
        answered = answered && a.code == 200 &&
                   Shipment::readStatusAnswer(a.bytes.isEmpty() ? a.answer.toUtf8() : a.bytes, rows, index);
    }
    Shipment::markStatus(rows, kParticipant);
    const Shipment::Summary s = Shipment::summarize(rows, repeats);
    const qint64 totalMs = timer.elapsed();

    std::printf("shipment: %d codes, %d requests, answered %s, %d stay\n", kShipCodes, requests,
                answered ? "yes" : "no", s.stays);
    std::printf("shipment: %-26s %8lld ms (target < 4000)\n", "code check", static_cast<long long>(totalMs));
    std::printf("shipment: %-26s %8.1f MB%s (target < 250)\n", "peak RSS", double(statusKb("VmHWM")) / 1024.0,
                peakReset ? "" : " (since start)");
}

} // namespace bench
