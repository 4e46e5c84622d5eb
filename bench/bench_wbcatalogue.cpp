/*
 * Drives the real marketplace window through its click handlers, with its hosts pointed at a local
 * fake. The settings file and the folder come first, then the forms, then the token and the base,
 * since each step relies on the one before. A bare walk through the card pages gives a floor that
 * is subtracted from both catalogue loads. The task list is then loaded twice from fixed answers,
 * and the forms are destroyed at the end.
 */
#include "BenchHome.h"
#include "app/Forms.h"
#include "marketplaces/API_WB.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsCatalogue.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsUnit.h"
#include "platform/StringGrid.h"
#include "support/FakeMarketplaces.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <nlohmann/json.hpp>

#include <cstdio>

// The marketplace window's Wildberries loads against the marketplace's fake: 10,000
// cards in 100 pages loaded and upserted into the base (a first load inserting, a
// second updating), timed beyond the fake's own time for the same pages; 5,000 tasks
// listed with their statuses and recorded.
namespace bench {

namespace {

constexpr int kCards = 10000;
constexpr int kTasks = 5000;

} // namespace

void runWbCatalogueBench()
{
    TempHome home;
    testsupport::FakeHttpService http;
    testsupport::FakeWildberries wb(http);
    wb.setCards(kCards);
    {
        QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Hosts]\r\nWbContent=" + wb.contentRoot().toLatin1() +
                      "\r\nWbMarketplace=" + wb.marketplaceRoot().toLatin1() + "\r\n");
    }
    QDir().mkpath(FbsUnit::MarketplaceFolder(FbsUnit::Marketplace::Wb));
    testsupport::ScriptedPrompt prompt;
    createForms();
    TFbsForm& f = *FbsForm;
    // Replaces the form's waiting with nothing, so pauses do not count in the timings.
    f.pause = [](int) {};
    f.edApiKeyWB->setText(testsupport::FakeWildberries::sampleToken());
    f.ConnectWbBase();
    // With no base there is nothing to load into; the forms are still destroyed before leaving.
    if (!f.wbBase()) {
        std::printf("wbcatalogue: the Wildberries base did not open\n");
        destroyForms();
        return;
    }

    // The floor: the same pages asked for alone.
    QElapsedTimer watch;
    watch.start();
    qint64 nmId = 0;
    QString updatedAt;
    // Makes 101 requests: 100 pages of 100 cards and one more past the last card.
    for (int page = 0; page <= kCards / 100; ++page) {
        int code = 0;
        const QString answer = API_WB::WbApiRequest(QStringLiteral("POST"), wb.contentRoot(),
                                                    QStringLiteral("content/v2/get/cards/list?locale=ru"),
                                                    FbsUnit::WbCardsBody(page == 0, nmId, updatedAt),
                                                    testsupport::FakeWildberries::sampleToken(), code, false);
        const FbsUnit::WbCardsPage read = FbsUnit::ReadWbCards(answer);
        // The two values are the cursor: each answer supplies the position that the next body asks
        // from, so the pages cannot be requested out of order.
        nmId = read.nmID;
        updatedAt = read.updatedAt;
    }
    const qint64 floor = watch.elapsed();

    // The order gives the passes their meaning: the first load fills the base, and the second
    // meets the same cards again.
    for (const char* pass : {"inserted", "updated"}) {
        // Cleared on each pass so that the printed request count belongs to that pass alone.
        http.clearRequests();
        watch.restart();
        f.btnTovarClick();
        const qint64 whole = watch.elapsed();
        // A failed select counts as 0 rows. If the second pass updates instead of adding, both
        // passes print the same number.
        const qsizetype stored =
            f.wbBase()->select(QStringLiteral("Tovar")).value_or(QList<QVariantMap>{}).size();
        std::printf(
            "wbcatalogue: %d cards in %d requests %s: %lld ms, the fake's own %lld ms, beyond it %lld ms "
            "(target < 3000 ms), %lld rows\n",
            kCards, http.count(), pass, static_cast<long long>(whole), static_cast<long long>(floor),
            static_cast<long long>(whole - floor), static_cast<long long>(stored));
    }

    nlohmann::ordered_json tasks = nlohmann::ordered_json::array();
    nlohmann::ordered_json statuses = nlohmann::ordered_json::array();
    // Ids run from 70000001 to 70005000. Task 1 gets article ART-2 and price 107, task 5000 gets
    // ART-5001 and 500007.
    for (int i = 1; i <= kTasks; ++i) {
        tasks.push_back({{"id", 70000000 + i},
                         {"article", "ART-" + std::to_string(i % 10000 + 1)},
                         {"convertedPrice", 100 * i + 7},
                         {"convertedCurrencyCode", 643},
                         {"createdAt", "2026-03-05T10:20:30Z"},
                         {"supplyId", "WB-GI-1234567"}});
        // Carries the same id as the task, which is what links a status to it.
        statuses.push_back({{"id", 70000000 + i}, {"supplierStatus", "confirm"}, {"wbStatus", "waiting"}});
    }
    http.replyJson(QStringLiteral("GET"), QStringLiteral("/wb-marketplace/v3/orders"), {{"orders", tasks}});
    http.replyJson(QStringLiteral("POST"), QStringLiteral("/wb-marketplace/v3/orders/status"),
                   {{"orders", statuses}});
    for (const char* pass : {"recorded", "updated"}) {
        watch.restart();
        f.sbAllZakazClick();
        // Row 0 is the heading, so the count is one less than RowCount and the quoted cell comes
        // from the first task row.
        std::printf("wbcatalogue: %d tasks listed and %s: %lld ms (target < 1000 ms), %d rows, last \"%s\"\n",
                    kTasks, pass, static_cast<long long>(watch.elapsed()), f.sgOzon->RowCount() - 1,
                    qPrintable(f.sgOzon->Cells(2, 1)));
    }
    // Ends the life of the form behind f, while the fake, the prompt and the temporary home still
    // exist.
    destroyForms();
}

} // namespace bench
