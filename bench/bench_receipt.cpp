/*
 * Runs the two halves of the final processing on one visible grid and reports time and peak
 * memory. Codes are generated by codeOf both for the grid and for the receipt, so every receipt
 * line has a row to match. The matching timer covers parsing, indexing and filling column 4; the
 * total timer also covers the status blocks and pending events. The peak is reset after the test
 * data is built, though memory still held at that point remains in the figure.
 */
#include "BenchHome.h"
#include "BenchMemory.h"
#include "common/ExchangeLog.h"
#include "documents/ReportList.h"
#include "operator/CisQueries.h"
#include "platform/StringGrid.h"
#include "support/FakeHttpService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>

// The final processing of a 30,000-code report against a fake operator that answers
// at once: the receipt document read and matched to the grid, then the codes'
// statuses asked for in 30 blocks of 1,000.
namespace bench {

namespace {

constexpr int kCodes = 30000;

QString codeOf(int i)
{
    // i = 1234 gives 0104600000000234, then 21 and 1000000001234. The serial alone keeps the codes
    // distinct, as the GTIN part repeats after 1,000.
    return QStringLiteral("010460000000") + QString::number(i % 1000).rightJustified(4, u'0') +
           QStringLiteral("21") + QString::number(1000000000000LL + i);
}

} // namespace

void runReceiptBench()
{
    bench::TempHome home;
    SUZ_Unit::setLogEnabled(false);

    testsupport::FakeHttpService fake;
    fake.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/short/list"),
            [](const testsupport::RecordedRequest& r) {
                nlohmann::ordered_json answer = nlohmann::ordered_json::array();
                // Every code asked for is reported as APPLIED, in the order of the request.
                for (const auto& c : nlohmann::json::parse(r.body.toStdString()))
                    answer.push_back({{"result", {{"cis", c.get<std::string>()}, {"status", "APPLIED"}}}});
                return testsupport::FakeResponse::json(answer);
            });
    QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Hosts]\r\nTrueApi=" + fake.baseUrl().toLatin1() + "\r\n");
    ini.close();

    platform::StringGrid sgKod, sgKodZ;
    sgKod.resize(1200, 800);
    sgKod.show();
    // Five columns are needed because the receipt's description goes into column 4; the code is in
    // column 1.
    sgKod.setColCount(5);
    sgKod.setRowCount(kCodes);
    sgKod.beginUpdate();
    for (int i = 0; i < kCodes; ++i) {
        sgKod.setCells(0, i, QString::number(i + 1));
        sgKod.setCells(1, i, codeOf(i));
    }
    sgKod.endUpdate();
    // The receipt names the codes in the reverse order, so no match is found early.
    nlohmann::json list = nlohmann::json::array();
    for (int i = kCodes - 1; i >= 0; --i)
        list.push_back({{"cis", codeOf(i).toStdString()}, {"description", "Обработан успешно"}});
    // The content field is itself a string of JSON, so the list is dumped once on its own and
    // again inside the outer object. A reader has to parse twice.
    const QString document =
        QString::fromStdString(nlohmann::json{{"content", nlohmann::json{{"cisList", list}}.dump()}}.dump());

    // The outcome is kept for the last line: if the reset fails, the peak is that of the whole
    // process life and is labelled so.
    const bool peakReset = resetPeak();
    QElapsedTimer total;
    total.start();
    QElapsedTimer matching;
    matching.start();
    const auto results = ReportList::receiptResults(document);
    // The index is built once from the code column, so each receipt line needs a lookup and not a
    // pass over 30,000 rows.
    const ReportList::CodeIndex index(sgKod.Cols(1));
    sgKod.beginUpdate();
    int matched = 0;
    // A negative row means the grid lacks the code; such a line is skipped and not counted.
    for (const auto& [cis, description] : results)
        if (const int row = index.rowOf(cis); row >= 0) {
            sgKod.setCells(4, row, description);
            ++matched;
        }
    sgKod.endUpdate();
    const qint64 matchMs = matching.elapsed();
    for (const auto& [first, last] : ReportList::statusBlocks(kCodes))
        CisQueries::InfoStatusAllCIS({sgKod, sgKodZ}, first, last, QStringLiteral("t"), false);
    // Queued events are handled before the total is read, so repaints caused by the blocks are
    // included.
    QCoreApplication::processEvents();
    const qint64 totalMs = total.elapsed();

    std::printf("receipt: %d codes, %d matched, %d status requests\n", kCodes, matched, fake.count());
    std::printf("receipt: %-26s %8lld ms (target < 100)\n", "matching", static_cast<long long>(matchMs));
    std::printf("receipt: %-26s %8lld ms (target < 3000)\n", "total", static_cast<long long>(totalMs));
    // VmHWM is in kB, so 153600 prints as 150.0 MB. If the field cannot be read, statusKb gives -1
    // and the figure shows as about zero.
    std::printf("receipt: %-26s %8.1f MB%s (target < 200)\n", "peak RSS", double(statusKb("VmHWM")) / 1024.0,
                peakReset ? "" : " (since start)");
}

} // namespace bench
