#include "BenchCurlFloor.h"
#include "BenchHome.h"
#include "BenchMemory.h"
#include "app/CodeStatus.h"
#include "common/ExchangeLog.h"
#include "operator/CisInfoList.h"
#include "operator/CisQueries.h"
#include "platform/JsonText.h"
#include "platform/PaintPause.h"
#include "platform/StringGrid.h"
#include "support/FakeHttpService.h"
#include "support/FakeOperatorCodes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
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
constexpr int kBlock = 1000;

// The members of an element's "cisInfo" that the grid's row takes as text.
const char* const kInfoTexts[] = {
    "requestedCis", "cis",          "status",         "parent",       "statusEx",      "withdrawReason",
    "ownerInn",     "productName",  "productGroup",   "agentInn",     "brand",         "gtin",
    "emissionType", "turnoverType", "packageType",    "ownerName",    "producerName",  "producerInn",
    "emissionDate", "tnVedEaes",    "expirationDate", "markWithdraw", "quantityInPack"};

// Every answer read as the status check reads it (nlohmann from the bytes), each
// element's texts taken as QString; the total length of the texts, so both readers
// can be seen to agree.
qint64 readWithNlohmann(const std::vector<QByteArray>& answers)
{
    using platform::jsontext::member;
    using platform::jsontext::text;
    qint64 length = 0;
    for (const QByteArray& answer : answers) {
        const nlohmann::json list = platform::jsontext::parseOrDiscarded(answer);
        for (const nlohmann::json& element : list) {
            const nlohmann::json& info = member(element, "cisInfo");
            for (const char* key : kInfoTexts)
                length += text(info, key).size();
            length += text(element, "errorMessage").size();
        }
    }
    return length;
}

// The same, through the check's own reader.
qint64 readWithCheck(const std::vector<QByteArray>& answers)
{
    qint64 length = 0;
    for (const QByteArray& answer : answers)
        for (const CisQueries::CisInfo& i :
             CisQueries::readCisInfoList(answer).value_or(std::vector<CisQueries::CisInfo>{}))
            for (const QString* t :
                 {&i.requestedCis,   &i.cis,          &i.status,         &i.parent,       &i.statusEx,
                  &i.withdrawReason, &i.ownerInn,     &i.productName,    &i.productGroup, &i.agentInn,
                  &i.brand,          &i.gtin,         &i.emissionType,   &i.turnoverType, &i.packageType,
                  &i.ownerName,      &i.producerName, &i.producerInn,    &i.emissionDate, &i.tnVedEaes,
                  &i.expirationDate, &i.markWithdraw, &i.quantityInPack, &i.errorMessage})
                length += t->size();
    return length;
}

// The status answers of the check parsed again, away from the network: nlohmann
// against the check's own reader, on the same bytes.
void compareParsers(const platform::StringGrid& grid)
{
    std::vector<QByteArray> answers;
    qint64 bytes = 0;
    for (int first = 0; first < kCodes; first += kBlock) {
        nlohmann::ordered_json answer = nlohmann::ordered_json::array();
        for (int row = first; row < std::min(kCodes, first + kBlock); ++row)
            answer.push_back(testsupport::defaultCisInfo(grid.Cells(1, row)));
        answers.push_back(QByteArray::fromStdString(answer.dump()));
        bytes += answers.back().size();
    }
    QElapsedTimer timer;
    timer.start();
    const qint64 nlohmannLength = readWithNlohmann(answers);
    const double nlohmannMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("status: %-26s %8.1f ms for %.1f MB of %zu answers\n", "nlohmann parse and read", nlohmannMs,
                double(bytes) / 1e6, answers.size());
    timer.restart();
    const qint64 checkLength = readWithCheck(answers);
    const double checkMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("status: %-26s %8.1f ms (%.1fx faster)%s\n", "the check's reader (simdjson)", checkMs,
                nlohmannMs / checkMs, checkLength == nlohmannLength ? "" : " DIFFERENT TEXTS");
}

} // namespace

void runStatusBench()
{
    bench::TempHome home;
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
    qint64 blockNs = 0, betweenNs = 0;
    // As the main window's check does: each next block is asked for on the fetching
    // thread while the grid takes in the one before.
    std::optional<CisQueries::RangeFetcher> ahead(std::in_place, QStringLiteral("t"), false);
    hooks.request = [&](int first, int last, int& code) {
        QElapsedTimer t;
        t.start();
        const bool ok =
            CisQueries::InfoRangeCISTrueApi({sgKod, sgKodZ}, first, last, false, code, QStringLiteral("t"),
                                            false, &*ahead, CodeStatus::nextBlockLast(last, kCodes));
        blockNs += t.nsecsElapsed();
        return ok;
    };
    hooks.continueAfterError = [](int) { return true; };
    QElapsedTimer timer;
    timer.start();
    // As the main window's check does: the shown grid paints every few hundred
    // milliseconds while the blocks are asked, and once at the end.
    std::optional<platform::PaintPause> paintPause(std::in_place, sgKod);
    hooks.blockDone = [&](int nextRow) {
        QElapsedTimer t;
        t.start();
        sgKod.setRow(nextRow);
        paintPause->tick();
        betweenNs += t.nsecsElapsed();
    };
    const CodeStatus::Outcome out = CodeStatus::checkBlocks(kCodes, hooks);
    const qint64 walkMs = timer.elapsed();
    ahead.reset();
    CodeStatus::markNotFound(sgKod);
    CodeStatus::setStatusTitles(sgKodZ, false);
    paintPause.reset();
    QCoreApplication::processEvents(); // the grid's change notice and a paint
    const qint64 totalMs = timer.elapsed();
    const CisQueries::RangeTimes times = CisQueries::rangeTimes();

    int filled = 0;
    for (int i = 0; i < kCodes; ++i)
        filled += sgKod.Cells(7, i).isEmpty() ? 0 : 1;
    QSet<int> connections; // the client's ports: a kept-alive connection serves every block
    for (const testsupport::RecordedRequest& r : fake.requests())
        connections.insert(r.remotePort);
    std::printf("status: %d codes, %d filled, %d requests on %lld connection(s), code %d\n", kCodes, filled,
                fake.count(), static_cast<long long>(connections.size()), out.code);
    std::printf("status: %-26s %8lld ms (target < 10000)\n", "total", static_cast<long long>(totalMs));
    std::printf("status: %-26s %8lld ms\n", "waiting for answers", static_cast<long long>(times.requestMs));
    std::printf("status: %-26s %8lld ms\n", "the fake's work (its thread)",
                static_cast<long long>(serverNs / 1000000));
    std::printf("status: %-26s %8lld ms (on the fetching thread)\n", "JSON parsing",
                static_cast<long long>(times.parseMs));
    std::printf("status: %-26s %8lld ms\n", "grid filling", static_cast<long long>(times.fillMs));
    std::printf("status: %-26s %8lld ms\n", "the rest of each block",
                static_cast<long long>(blockNs / 1000000 - times.requestMs - times.fillMs));
    std::printf("status: %-26s %8lld ms\n", "between blocks (paints)",
                static_cast<long long>(betweenNs / 1000000));
    std::printf("status: %-26s %8lld ms\n", "the walk's own steps",
                static_cast<long long>(walkMs - blockNs / 1000000 - betweenNs / 1000000));
    std::printf("status: %-26s %8lld ms\n", "after the walk", static_cast<long long>(totalMs - walkMs));
    std::printf("status: %-26s %8.1f MB%s (target < 400)\n", "peak RSS", double(statusKb("VmHWM")) / 1024.0,
                peakReset ? "" : " (since start)");
    std::printf("status: %-26s %8.1f MB\n", "RSS before the check", double(rssBefore) / 1024.0);

    const int asked = fake.count();
    const qint64 serverNsBefore = serverNs;
    const double floorMs = curlFloor(
        sgKod, kCodes, kBlock, fake.baseUrl() + QStringLiteral("/api/v3/true-api/cises/info"), home.path());
    if (floorMs < 0 || fake.count() != asked * 2)
        std::printf("status: curl floor failed (%d requests)\n", fake.count() - asked);
    else
        std::printf("status: %-26s %8.1f ms: ratio %.2f (target <= 2.0)\n"
                    "status: %-26s %8lld ms\n",
                    "curl, the same bodies", floorMs, double(totalMs) / floorMs, "  of which the fake's work",
                    static_cast<long long>((serverNs - serverNsBefore) / 1000000));
    compareParsers(sgKod);
}

} // namespace bench
