#include "aggregation/Sets.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

// Sets: 10,000 sets of 5 units (two of one GTIN, two of another, one of a third)
// assigned from a pool of 50,000 unit codes of these GTINs in shuffled order, the sets
// without a unit marked, and the print list laid out.
namespace bench {

void runSetsBench()
{
    std::printf("sets\n");
    constexpr int kSets = 10000;
    constexpr int kPool = 50000;
    const QStringList gtins{QStringLiteral("04600000000017"), QStringLiteral("04600000000024"),
                            QStringLiteral("04600000000031")};
    // The pool holds the GTINs as the sets need them: two, two and one in five.
    const int share[] = {0, 0, 1, 1, 2};
    QList<Sets::Row> rows;
    rows.reserve(kSets);
    for (int s = 0; s < kSets; ++s) {
        const QString code = QStringLiteral("0104600000000101215") + QString::number(1000000 + s);
        rows << Sets::Row{QString::number(s + 1),
                          code,
                          QStringLiteral("\x1D"
                                         "93abcd"),
                          Sets::kSet,
                          QStringLiteral("Набор"),
                          gtins[0].mid(1),
                          gtins[0].mid(1),
                          gtins[1].mid(1),
                          gtins[1].mid(1),
                          gtins[2].mid(1)};
    }
    QStringList pool;
    QStringList tails;
    pool.reserve(kPool);
    for (int i = 0; i < kPool; ++i) {
        pool << QStringLiteral("01") + gtins[share[i % 5]] + QStringLiteral("215") +
                    QString::number(2000000 + i);
        tails << QStringLiteral("\x1D"
                                "93efgh");
    }
    QRandomGenerator random(105);
    for (qsizetype i = pool.size() - 1; i > 0; --i)
        pool.swapItemsAt(i, random.bounded(int(i + 1)));

    QElapsedTimer watch;
    watch.start();
    const QStringList left = Sets::assignUnits(rows, pool);
    Sets::markIncomplete(rows);
    const QStringList list = Sets::printList(rows, pool, tails);
    std::printf("  %-48s %8lld ms   (target < 1000 ms)\n", "10,000 sets of 5 from 50,000 codes",
                static_cast<long long>(watch.elapsed()));
    if (Sets::countSets(rows) != kSets || list.size() != kSets * 6 || left.size() != kPool - kSets * 5)
        std::printf("  %d sets, %lld print lines, %lld codes left\n", Sets::countSets(rows),
                    static_cast<long long>(list.size()), static_cast<long long>(left.size()));
}

} // namespace bench
