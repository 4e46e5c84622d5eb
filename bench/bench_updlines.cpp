/*
 * Times two separate jobs and prints one result line for each. The codes become distinct, then
 * lines, and those lines are named, priced and summed in place, with lambdas standing in for the
 * price store and counting the operator batches. The second job restarts the timer, so filling the
 * grid stays out of its figure.
 */
#include "BenchCisHome.h"
#include "edo/UpdLines.h"
#include "edo/UpdRequests.h"
#include "edo/UpdSources.h"
#include "platform/StringGrid.h"

#include <QElapsedTimer>

#include <cstdio>

// The lines of an outgoing UPD from 100,000 codes of 1,000 GTINs: grouped, named by
// one operator batch of 1,000 codes (a fake answering at once), priced and summed; and
// a 10,000-line table sorted by name.
namespace bench {

void runUpdLinesBench()
{
    CisInfoHome home;

    QStringList codes;
    codes.reserve(100000);
    // The GTIN repeats every 1000 codes while the serial differs each time, so there are 100
    // distinct codes per GTIN.
    for (int i = 0; i < 100000; ++i)
        codes << QStringLiteral("01") + QString::number(4600000000000LL + i % 1000).rightJustified(14, u'0') +
                     QStringLiteral("21") + QString::number(i).rightJustified(13, u'x');
    QElapsedTimer timer;
    timer.start();
    std::vector<UpdLine> lines = UpdSources::LinesFromCodes(UpdSources::DistinctCodes(codes), u',');
    UpdSources::NameSources in;
    in.gridCodes = codes;
    in.defaultSno = QStringLiteral("22%");
    in.store = [](const QString&) {
        EdoSettings::StoreEntry e;
        e.price = QStringLiteral("12.5");
        return e;
    };
    // Captured by reference in the lambda below, so it has to outlive the FillNamesAndPrices call.
    int batches = 0;
    in.cisInfo = [&batches](const QStringList& c) {
        ++batches;
        return EDO_OUT::GetNamesCisInfo(UpdSources::CisInfoBody(c), QStringLiteral("token"));
    };
    UpdSources::FillNamesAndPrices(lines, in);
    const UpdLines::Totals totals = UpdLines::CalkSumm(lines, u',');
    std::printf("updlines: 100,000 codes of 1,000 GTINs into named, priced lines with totals: %lld ms "
                "(%zu lines, %d operator batch(es), total %s)\n",
                static_cast<long long>(timer.elapsed()), lines.size(), batches, qPrintable(totals.summAll));

    platform::StringGrid grid;
    grid.setColCount(kUpdColumns);
    grid.setRowCount(10001);
    for (int r = 1; r <= 10000; ++r) {
        grid.setCells(0, r, QString::number(r));
        // 7919 shares no factor with 10000, so the names are all different and out of order: row 1
        // gets 7919, row 2 gets 5838.
        grid.setCells(2, r, QStringLiteral("Товар %1").arg((r * 7919) % 10000));
        grid.setCells(3, r, QStringLiteral("1,000"));
    }
    timer.restart();
    EDO_OUT::SortGrid(grid, 2, 1);
    std::printf("updlines: 10,000 lines sorted by name: %lld ms\n", static_cast<long long>(timer.elapsed()));
}

} // namespace bench
