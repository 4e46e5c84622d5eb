/*
 * Times two separate things under a temporary home: creating and first painting a marketplace
 * window, and writing a batch of order rows into the OZON base twice. The window part finishes,
 * with every form destroyed, before the base is opened, so the early return on a failed connection
 * leaves no window behind. Both writes use the same rows with one field changed in between, which
 * makes the second an update of the first.
 */
#include "BenchHome.h"
#include "app/Forms.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

// The marketplace window: created hidden with the program's windows and shown on
// demand; 10,000 order rows written into the OZON base in one batch, then updated.
namespace bench {

void runFbsBench()
{
    TempHome home;
    QDir().mkpath(FbsUnit::MarketplaceFolder(FbsUnit::Marketplace::Ozon));
    // The program's windows around it, as at start; a second window of its own is timed.
    createForms();
    QElapsedTimer timer;
    timer.start();
    auto* window = new TFbsForm;
    window->hide();
    const qint64 created = timer.elapsed();
    timer.restart();
    window->show();
    // repaint draws at once instead of waiting for the event loop, and processEvents then handles
    // what showing the window queued, so both fall inside the figure.
    window->repaint();
    QCoreApplication::processEvents();
    std::printf("fbs: window created %lld ms, first shown and painted %lld ms (floor to beat: 150 ms)\n",
                static_cast<long long>(created), static_cast<long long>(timer.elapsed()));
    window->hide();
    delete window;
    destroyForms();

    auto base = FbsUnit::ConnectMarketplaceBase(FbsUnit::Marketplace::Ozon);
    if (!base) {
        std::printf("fbs: the OZON base did not open\n");
        return;
    }
    QList<QVariantMap> rows;
    rows.reserve(10000);
    // The padded index makes each order number unique: i = 42 gives 0123456789-00042-1 and the
    // qr_zakaz value 90000042.
    for (int i = 0; i < 10000; ++i)
        rows << QVariantMap{
            {QStringLiteral("zakaz"), QStringLiteral("0123456789-%1-1").arg(i, 5, 10, QLatin1Char('0'))},
            {QStringLiteral("qr_zakaz"), QStringLiteral("%1").arg(90000000 + i)},
            {QStringLiteral("dm_ki"),
             QStringLiteral("0104601234567890215%1").arg(i, 8, 10, QLatin1Char('0'))},
            {QStringLiteral("dm_kiz"), QStringLiteral("\x1d"
                                                      "93abcd")},
            {QStringLiteral("status_kiz"), QString()},
            {QStringLiteral("inn"), QStringLiteral("7707083893")}};
    timer.restart();
    const bool inserted = base->upsertAll(QStringLiteral("oz_cz"), rows);
    const qint64 insertMs = timer.elapsed();
    // Only dm_ki changes. The order numbers stay as they were, so the second pass meets rows that
    // already exist. The loop runs before the restart and is not timed.
    for (QVariantMap& row : rows)
        row[QStringLiteral("dm_ki")] = QString();
    timer.restart();
    const bool updated = base->upsertAll(QStringLiteral("oz_cz"), rows);
    // Times are printed even when a write fails, so a figure counts only if "ok" stands beside it.
    std::printf(
        "fbs: 10,000 oz_cz upserts inserting %lld ms (%s), updating %lld ms (%s) (floor to beat: 1000 ms)\n",
        static_cast<long long>(insertMs), inserted ? "ok" : "FAILED", static_cast<long long>(timer.elapsed()),
        updated ? "ok" : "FAILED");
}

} // namespace bench
