#include "BenchMemory.h"
#include "app/CodeStatus.h"
#include "common/ExchangeLog.h"
#include "operator/CisQueries.h"
#include "platform/PaintPause.h"
#include "platform/StringGrid.h"
#include "support/FakeHttpService.h"
#include "support/FakeOperatorCodes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <QScopeGuard>

#include <atomic>
#include <cstdio>
#include <optional>

// The status check of 100,000 codes against a fake operator that answers at once:
// the blocks of 1,000 codes requested, their answers parsed and written into the
// code grid, and how the time splits between the three.
namespace bench {

namespace {

constexpr int kCodes = 100000;

} // namespace

void runStatusBench()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("TEXTORIAN_HOME");
    qputenv("TEXTORIAN_HOME", home.path().toLocal8Bit());
    SUZ_Unit::setLogEnabled(false);

    testsupport::FakeHttpService fake;
    std::atomic<qint64> serverNs{0};
    fake.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/info"),
            [&serverNs](const testsupport::RecordedRequest& r) {
                QElapsedTimer t;
                t.start();
                const auto done = qScopeGuard([&] { serverNs += t.nsecsElapsed(); });
                nlohmann::ordered_json answer = nlohmann::ordered_json::array();
                for (const auto& c : nlohmann::json::parse(r.body.toStdString()))
                    answer.push_back(
                        testsupport::defaultCisInfo(QString::fromStdString(c.get<std::string>())));
                testsupport::FakeResponse response = testsupport::FakeResponse::json(answer);
                // The operator's own content type; the fake then sends the answer as it is,
                // without compressing it on the way.
                response.contentType = QStringLiteral("application/json;charset=UTF-8");
                return response;
            });
    QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Hosts]\r\nTrueApi=" + fake.baseUrl().toLatin1() + "\r\n");
    ini.close();

    platform::StringGrid sgKod, sgKodZ;
    sgKod.resize(1200, 800);
    sgKod.show();
    sgKod.setColCount(3);
    sgKod.setRowCount(kCodes);
    sgKod.beginUpdate();
    for (int i = 0; i < kCodes; ++i) {
        sgKod.setCells(0, i, QString::number(i + 1));
        // "01", a GTIN of one of a thousand products, "21" and a serial.
        sgKod.setCells(1, i,
                       QStringLiteral("010460000000") + QString::number(i % 1000).rightJustified(4, u'0') +
                           QStringLiteral("21") + QString::number(1000000000000LL + i));
    }
    sgKod.endUpdate();

    const long rssBefore = statusKb("VmRSS");
    const bool peakReset = resetPeak();
    CisQueries::rangeTimes() = {};
    CodeStatus::Hooks hooks;
    hooks.request = [&](int first, int last, int& code) {
        return CisQueries::InfoRangeCISTrueApi({sgKod, sgKodZ}, first, last, false, code, QStringLiteral("t"),
                                               false);
    };
    hooks.continueAfterError = [](int) { return true; };
    QElapsedTimer timer;
    timer.start();
    // As the main window's check does: the shown grid paints every few hundred
    // milliseconds while the blocks are asked, and once at the end.
    std::optional<platform::PaintPause> paintPause(std::in_place, sgKod);
    hooks.blockDone = [&](int nextRow) {
        sgKod.setRow(nextRow);
        paintPause->tick();
    };
    const CodeStatus::Outcome out = CodeStatus::checkBlocks(kCodes, hooks);
    CodeStatus::markNotFound(sgKod);
    CodeStatus::setStatusTitles(sgKodZ, false);
    paintPause.reset();
    QCoreApplication::processEvents(); // the grid's change notice and a paint
    const qint64 totalMs = timer.elapsed();
    const CisQueries::RangeTimes times = CisQueries::rangeTimes();

    int filled = 0;
    for (int i = 0; i < kCodes; ++i)
        filled += sgKod.Cells(7, i).isEmpty() ? 0 : 1;
    std::printf("status: %d codes, %d filled, %d requests, code %d\n", kCodes, filled, fake.count(),
                out.code);
    std::printf("status: %-26s %8lld ms (target < 10000)\n", "total", static_cast<long long>(totalMs));
    std::printf("status: %-26s %8lld ms\n", "requests and answers", static_cast<long long>(times.requestMs));
    std::printf("status: %-26s %8lld ms\n", "  of which the fake's work",
                static_cast<long long>(serverNs / 1000000));
    std::printf("status: %-26s %8lld ms\n", "JSON parsing", static_cast<long long>(times.parseMs));
    std::printf("status: %-26s %8lld ms\n", "grid filling", static_cast<long long>(times.fillMs));
    std::printf("status: %-26s %8.1f MB%s (target < 400)\n", "peak RSS", double(statusKb("VmHWM")) / 1024.0,
                peakReset ? "" : " (since start)");
    std::printf("status: %-26s %8.1f MB\n", "RSS before the check", double(rssBefore) / 1024.0);

    if (oldHome.isEmpty())
        qunsetenv("TEXTORIAN_HOME");
    else
        qputenv("TEXTORIAN_HOME", oldHome);
}

} // namespace bench
