#include "BenchHome.h"
#include "BenchMemory.h"
#include "common/ExchangeLog.h"
#include "orders/CodeDownload.h"
#include "orders/KodFile.h"
#include "platform/StringGrid.h"
#include "support/FakeHttpService.h"
#include "support/FakeOrderStationCodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>

// The download of one sub-order of 150,000 codes from a fake order station that
// answers at once: the request, reading the answer, writing the code file (and the
// raw copy), then the file opened into the code grid as the window does it.
namespace bench {

namespace {

constexpr int kCodes = 150000;

} // namespace

void runCodeDownloadBench()
{
    bench::TempHome home;
    SUZ_Unit::setLogEnabled(false);

    const QString gtin = QStringLiteral("04600000000017");
    QByteArray answer;
    {
        nlohmann::ordered_json body{
            {"omsId", "oms-1"}, {"codes", nlohmann::ordered_json::array()}, {"blockId", "b1"}};
        for (const QString& code : testsupport::sampleCodes(gtin, kCodes))
            body["codes"].push_back(code.toStdString());
        answer = QByteArray::fromStdString(body.dump());
    }
    testsupport::FakeHttpService fake;
    // The answer is ready before the request comes: the fake's own work plays no part.
    fake.reply(QStringLiteral("GET"), QStringLiteral("/api/v3/codes"), 200, answer,
               QStringLiteral("application/json;charset=UTF-8"));
    QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Hosts]\r\nSUZ=" + fake.baseUrl().toLatin1() + "\r\n");
    ini.close();
    const QString folder = home.filePath(QStringLiteral("KIZ")) + QStringLiteral("/");
    QDir().mkpath(folder);

    platform::StringGrid sgKod;
    sgKod.resize(1200, 800);
    sgKod.show();
    QCoreApplication::processEvents();

    const long rssBefore = statusKb("VmRSS");
    const bool peakReset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    CodeDownload::Result r = CodeDownload::GetCodesSuz(
        {QStringLiteral("oms-1"), QStringLiteral("t")}, QStringLiteral("order-1"), gtin,
        QString::number(kCodes), folder, QStringLiteral("codes.csv"), QDateTime::currentDateTime());
    r.lines.clear();
    r.lines.squeeze();
    QElapsedTimer gridTimer;
    gridTimer.start();
    CodeDownload::FillCodeGrid(sgKod, KodFile::Read(r.result));
    QCoreApplication::processEvents(); // the grid's change notice and a paint
    const qint64 gridMs = gridTimer.elapsed();
    const qint64 totalMs = timer.elapsed();

    std::printf("codedownload: %d codes, %d rows in the grid, code %d, %lld bytes answered\n", kCodes,
                sgKod.RowCount(), r.code, static_cast<long long>(answer.size()));
    std::printf("codedownload: %-26s %8lld ms (target < 5000)\n", "total", static_cast<long long>(totalMs));
    std::printf("codedownload: %-26s %8lld ms\n", "request and answer", static_cast<long long>(r.requestMs));
    std::printf("codedownload: %-26s %8lld ms\n", "JSON parsing", static_cast<long long>(r.parseMs));
    std::printf("codedownload: %-26s %8lld ms\n", "writing (file, raw copy)",
                static_cast<long long>(r.writeMs));
    std::printf("codedownload: %-26s %8lld ms\n", "file into the grid", static_cast<long long>(gridMs));
    std::printf("codedownload: %-26s %8.1f MB%s (target < 300)\n", "peak RSS",
                double(statusKb("VmHWM")) / 1024.0, peakReset ? "" : " (since start)");
    std::printf("codedownload: %-26s %8.1f MB\n", "RSS before the download", double(rssBefore) / 1024.0);
}

} // namespace bench
