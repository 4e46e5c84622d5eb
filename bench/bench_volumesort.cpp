/*
 * Runs two timed stages and prints the row count of each. The first turns a plain list of codes
 * into counts. The second goes through the grid: balances are parsed into it, the GTINs for the
 * product request are read back out of it, and the answer is merged into the same rows. The fake's
 * answers are prepared beforehand, with the clock restarted after them, so building the JSON is
 * not measured.
 */
#include "BenchSubmission.h"
#include "common/ExchangeLog.h"
#include "documents/DocumentTabKit.h"
#include "documents/VolumeSort.h"
#include "operator/ProductRequests.h"
#include "platform/StringGrid.h"

#include <QElapsedTimer>

#include <nlohmann/json.hpp>

#include <cstdio>

// Volume-sort accounting: 150,000 codes of 1,000 GTINs (and some package codes)
// counted by GTIN; 10,000 warehouse balances fetched from a fake that answers at once,
// their product information fetched and merged into the grid with its fitting.
namespace bench {

namespace {

constexpr int kCodes = 150000;
constexpr int kBalances = 10000;

void report(const char* what, const QElapsedTimer& watch, const char* target)
{
    std::printf("  %-48s %8lld ms%s\n", what, static_cast<long long>(watch.elapsed()), target);
}

// Pads to 14 digits, so 42 gives 04600000000042.
QString gtinOf(int i)
{
    return QStringLiteral("04600") + QString::number(i).rightJustified(9, u'0');
}

} // namespace

void runVolumeSortBench()
{
    std::printf("volumesort\n");
    SubmissionHome home;
    SUZ_Unit::setLogEnabled(false);

    QStringList codes;
    codes.reserve(kCodes);
    // Every fiftieth entry is a bare 18-digit number, 3,000 in all. As 50 divides 1000, the GTIN
    // numbers 0, 50, up to 950 fall only on those entries, which leaves 980 GTINs with 150 codes
    // each.
    for (int i = 0; i < kCodes; ++i)
        codes << (i % 50 == 0 ? QString::number(146000000000000000LL + i)
                              : QStringLiteral("01") + gtinOf(i % 1000) + QStringLiteral("21") +
                                    QString::number(i).rightJustified(13, u'0'));
    QElapsedTimer watch;
    watch.start();
    const std::vector<VolumeSort::Count> counts = VolumeSort::CountCodes(codes);
    report("150,000 codes as GTIN counts", watch, "  (target < 500)");
    std::printf("  %zu rows\n", counts.size());

    using json = nlohmann::ordered_json;
    json balances = json::array();
    json results = json::array();
    for (int i = 0; i < kBalances; ++i) {
        balances.push_back(json{{"gtin", gtinOf(i).toStdString()}, {"quantity", 1 + i % 70}});
        // One product in ten is put in another group: 1,000 are bio and 9,000 chemistry, the group
        // asked for in the merge.
        results.push_back(json{{"productGroup", i % 10 == 0 ? "bio" : "chemistry"},
                               {"gtin", gtinOf(i).toStdString()},
                               {"name", "Средство моющее " + std::to_string(i)},
                               {"brand", "Чистота"},
                               {"volumeWeight", 500},
                               {"babyFoodProduct", false},
                               {"country", "РОССИЯ"}});
    }
    home.fake().reply(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/warehouse/balance"), 200,
                      QByteArray::fromStdString(json{{"balances", balances}}.dump()));
    home.fake().reply(QStringLiteral("POST"), QStringLiteral("/api/v4/true-api/product/info"), 200,
                      QByteArray::fromStdString(json{{"results", results}}.dump()));

    platform::StringGrid grid;
    watch.restart();
    const VolumeSort::Answer a = VolumeSort::RequestWarehouseBalance(QStringLiteral("token"));
    const VolumeSort::Balances b = VolumeSort::ParseBalances(a.text);
    // The grid is filled inside one update, which is closed before the GTINs are read back.
    grid.beginUpdate();
    grid.setShowGrid(true);
    grid.setColCount(VolumeSort::kWarehouseCols);
    // One row more than the balances, because row 0 is the heading; balance r therefore lands in
    // row r + 1.
    grid.setRowCount(int(b.rows.size()) + 1);
    for (int r = 0; r < int(b.rows.size()); ++r) {
        grid.setCells(0, r + 1, QString::number(r + 1));
        grid.setCells(VolumeSort::kQuantity, r + 1, b.rows[size_t(r)].quantity);
        grid.setCells(VolumeSort::kGtin, r + 1, b.rows[size_t(r)].gtin);
    }
    grid.endUpdate();
    // Takes its GTINs from the grid, so the cells must be filled before this call.
    const SUZ_Unit::TrueApiAnswer info =
        SUZ_Unit::ProductInfoTrueApi(VolumeSort::gtinsOf(grid), QStringLiteral("token"));
    const VolumeSort::Merge merged =
        VolumeSort::FillSkladOsu(grid, info.answer, QStringLiteral("chemistry"),
                                 [&grid](int col) { DocumentTabKit::fitColumn(&grid, col); });
    report("10,000 balances with their product information", watch, "  (target < 1000)");
    // The count leaves out the heading row. It is printed even when the merge did not succeed,
    // with a note to say so.
    std::printf("  %d rows of the group%s\n", grid.RowCount() - 1,
                merged == VolumeSort::Merge::Merged ? "" : " (not merged)");
}

} // namespace bench
