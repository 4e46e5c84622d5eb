/*
 * Times a whole control run in process and divides it by the time curl needs for the same status
 * requests. Generated rows pass three local stages and go into sgKod; the block walk then works on
 * that grid through the hooks, and the rows are read back from it for the status stages and the
 * protocol. One timer runs throughout and its readings are subtracted, so where each reading is
 * taken decides what its figure covers. Curl runs last because its requests are counted by the
 * same fake.
 */
#include "BenchCurlFloor.h"
#include "BenchHome.h"
#include "app/CodeStatus.h"
#include "common/ExchangeLog.h"
#include "marketplaces/ReportControl.h"
#include "marketplaces/ReportImport.h"
#include "operator/CisQueries.h"
#include "platform/PaintPause.h"
#include "platform/StringGrid.h"
#include "support/FakeHttpService.h"
#include "support/FakeOperatorCodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

// "Контроль" of a Wildberries report of 100,000 codes against a fake operator that
// answers at once: the report's own stages (repeats, characters, receipts), the status
// blocks asked as the main window asks them, the status stages and the protocol file;
// against curl sending the same status requests, the requests' own time.
namespace bench {

namespace {

constexpr int kCodes = 100000;
// Used only for the curl floor. It has to lead to as many requests as the walk makes, or the count
// check at the end rejects the floor.
constexpr int kBlock = 1000;
const QString kInn = QStringLiteral("7700000001"); // the fake's owner of every code

} // namespace

void runMpControlBench()
{
    std::printf("mpcontrol\n");
    TempHome home;
    SUZ_Unit::setLogEnabled(false);
    testsupport::FakeHttpService fake;
    fake.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/info"),
            [](const testsupport::RecordedRequest& r) {
                // One entry is returned for each requested code, in the order of the request.
                nlohmann::ordered_json answer = nlohmann::ordered_json::array();
                for (const auto& c : nlohmann::json::parse(r.body.toStdString()))
                    answer.push_back(
                        testsupport::defaultCisInfo(QString::fromStdString(c.get<std::string>())));
                testsupport::FakeResponse response = testsupport::FakeResponse::json(answer);
                response.contentType = QStringLiteral("application/json;charset=UTF-8");
                return response;
            });
    QFile ini(QDir(home.path()).filePath(QStringLiteral("Textorian.ini")));
    // The fake's address is known only once it exists, so the hosts file is written here, ahead of
    // the first status request.
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Hosts]\r\nTrueApi=" + fake.baseUrl().toLatin1() + "\r\n");
    ini.close();

    // The report as the import leaves it: number, code, receipt, operation.
    ReportControl::Table rows;
    rows.reserve(kCodes);
    for (int i = 0; i < kCodes; ++i) {
        QStringList r(ReportImport::kWbColumns);
        r[0] = QString::number(i + 1);
        // The serial carries i itself, so no two codes are equal although the GTIN part repeats
        // every 1,000 rows: i = 1234 gives 0104600000000234, then 21 and 1000000001234.
        r[1] = QStringLiteral("010460000000") + QString::number(i % 1000).rightJustified(4, u'0') +
               QStringLiteral("21") + QString::number(1000000000000LL + i);
        // Three neighbouring rows share a receipt: rows 0 to 2 get R0, and the last row, 99999,
        // gets R33333 alone.
        r[5] = QStringLiteral("R") + QString::number(i / 3);
        r[9] = QStringLiteral("Вывод из оборота");
        rows.append(r);
    }
    platform::StringGrid sgKod, sgKodZ;
    // The grid is given a real size and shown, so that its painting is part of the measured time.
    sgKod.resize(1200, 800);
    sgKod.show();

    QElapsedTimer timer;
    timer.start();
    QStringList protocol = ReportControl::head(true, QStringLiteral("report.xlsx"), kCodes);
    protocol << ReportControl::removeRepeats(rows);
    protocol << ReportControl::removeBadCharacters(rows);
    protocol << ReportControl::removeWithoutReceipt(rows);
    sgKod.beginUpdate();
    sgKod.setColCount(ReportImport::kWbColumns);
    // Sized by what the stages left in rows, whereas the walk below is given kCodes. The two agree
    // only while the generated rows pass all three stages.
    sgKod.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        sgKod.setRows(r, rows[r]);
    sgKod.endUpdate();
    const qint64 stagesMs = timer.elapsed();

    CodeStatus::Hooks hooks;
    // Held in an optional so that it can be destroyed at a chosen point, before the grid is
    // marked, rather than at the end of the function.
    std::optional<CisQueries::RangeFetcher> ahead(std::in_place, QStringLiteral("t"), false);
    // The hooks capture the grids, ahead and paintPause by reference, so neither optional may be
    // reset before checkBlocks has returned.
    hooks.request = [&](int first, int last, int& code) {
        return CisQueries::InfoRangeCISTrueApi({sgKod, sgKodZ}, first, last, true, code, QStringLiteral("t"),
                                               false, &*ahead, CodeStatus::nextBlockLast(last, kCodes));
    };
    // Answers yes to any error, so the bench never waits for a person.
    hooks.continueAfterError = [](int) { return true; };
    std::optional<platform::PaintPause> paintPause(std::in_place, sgKod);
    hooks.blockDone = [&](int nextRow) {
        sgKod.setRow(nextRow);
        paintPause->tick();
    };
    const CodeStatus::Outcome out = CodeStatus::checkBlocks(kCodes, hooks);
    ahead.reset();
    CodeStatus::markNotFound(sgKod, out.unchecked);
    paintPause.reset();
    // Pending events are handled before the clock is read, which charges queued repaints to the
    // walk and not to the stage after it.
    QCoreApplication::processEvents();
    const qint64 walkMs = timer.elapsed() - stagesMs;

    // The table is rebuilt from the grid because rows was copied into it before the walk and knows
    // nothing of what was written there since.
    ReportControl::Table checked;
    checked.reserve(sgKod.RowCount());
    for (int r = 0; r < sgKod.RowCount(); ++r)
        checked.append(sgKod.Rows(r));
    protocol << ReportControl::statusStages(checked, kInn);
    QFile file(QDir(home.path()).filePath(QStringLiteral("Proverka_WB.txt")));
    // An empty protocol counts as not saved too, since the write must return more than zero bytes.
    const bool saved =
        file.open(QIODevice::WriteOnly) && file.write(ReportControl::protocolBytes(protocol)) > 0;
    file.close();
    const qint64 totalMs = timer.elapsed();

    std::printf("mpcontrol: %d codes, %lld to withdraw, %d requests, code %d%s\n", kCodes,
                static_cast<long long>(checked.size()), fake.count(), out.code,
                saved ? "" : ", PROTOCOL NOT SAVED");
    std::printf("mpcontrol: %-28s %8lld ms\n", "the report's stages", static_cast<long long>(stagesMs));
    std::printf("mpcontrol: %-28s %8lld ms\n", "the status blocks", static_cast<long long>(walkMs));
    // This figure is the remainder: with stages 200, walk 900 and total 1300 ms it prints 200.
    std::printf("mpcontrol: %-28s %8lld ms\n", "status stages and protocol",
                static_cast<long long>(totalMs - stagesMs - walkMs));
    std::printf("mpcontrol: %-28s %8lld ms\n", "total", static_cast<long long>(totalMs));
    // Taken before curl starts, because the fake goes on counting. If the walk made 100 requests,
    // the count must stand at exactly 200 afterwards; otherwise curl did different work and no
    // ratio is printed.
    const int asked = fake.count();
    const double floorMs = curlFloor(
        sgKod, kCodes, kBlock, fake.baseUrl() + QStringLiteral("/api/v3/true-api/cises/info"), home.path());
    if (floorMs < 0 || fake.count() != asked * 2)
        std::printf("mpcontrol: curl floor failed (%d requests)\n", fake.count() - asked);
    else
        std::printf("mpcontrol: %-28s %8.1f ms: ratio %.2f (target < 3.0)\n", "curl, the same requests",
                    floorMs, double(totalMs) / floorMs);
}

} // namespace bench
