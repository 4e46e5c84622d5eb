#include "BenchMemory.h"
#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "marketplaces/API_WB.h"
#include "marketplaces/FbsRequests.h"
#include "platform/HttpRequest.h"
#include "support/HostileHttpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>
#include <utility>

// One 200 MB answer taken with the exchange log on, once with its length announced and
// once in chunks: the peak memory the exchange adds over what the process held before,
// against the answer's size. The server makes the answer as it sends it, so what is
// measured is the client's memory alone.
namespace bench {

namespace {

qint64 kAnswer = qint64(200) << 20;
constexpr qint64 kBlock = qint64(1) << 20;

// A JSON answer of exactly kAnswer bytes, a block at a time: a token first, then code lines.
QByteArray block(qint64 offset)
{
    QByteArray out;
    if (offset == 0)
        out = "{\"token\":\"eyJhbGciOiJSUzI1NiJ9.bench-secret-token\",\"codes\":[";
    while (out.size() < kBlock)
        out += "\"0104600000000017215abcdefghijkl\",";
    out.truncate(kBlock);
    if (offset + kBlock >= kAnswer)
        out.replace(out.size() - 3, 3, "\"]}");
    return out;
}

// Serves one request on a listening socket, then closes.
void serveOnce(int listener, bool chunked)
{
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0)
        return;
    testsupport::readRequest(fd);
    const QByteArray head = chunked
                                ? "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                : "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                      QByteArray::number(kAnswer) + "\r\nConnection: close\r\n\r\n";
    bool ok = testsupport::sendAll(fd, head);
    for (qint64 offset = 0; ok && offset < kAnswer; offset += kBlock) {
        const QByteArray data = block(offset);
        ok = testsupport::sendAll(fd, chunked ? testsupport::chunk(data) : data);
    }
    if (ok && chunked)
        testsupport::sendAll(fd, "0\r\n\r\n");
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

// One exchange of the answer through `take`, which returns the code and the bytes received.
using Take = std::function<std::pair<int, qint64>(const QString& url)>;

void takeOne(const QString& logPath, bool chunked, const char* what, const Take& take)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::printf("biganswer: cannot listen\n");
        ::close(listener);
        return;
    }
    std::thread server([listener, chunked] { serveOnce(listener, chunked); });

    const qint64 logBefore = QFileInfo(logPath).size();
    const long before = statusKb("VmRSS");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const auto [code, received] = take(QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(addr.sin_port)));
    const long peak = statusKb("VmHWM");
    server.join();
    ::close(listener);
    const double added = double(peak - before) * 1024.0;
    std::printf("%s %s: code %d, %.0f MB received in %.1f s; the log grew by %lld bytes; peak memory "
                "added %.0f MB = %.2fx the answer\n",
                what, chunked ? "chunked" : "with length", code, double(received) / double(1 << 20),
                double(timer.elapsed()) / 1000.0,
                static_cast<long long>(QFileInfo(logPath).size() - logBefore), added / double(1 << 20),
                added / double(kAnswer));
    std::fflush(stdout);
}

} // namespace

void runBigAnswerBench()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("TEXTORIAN_HOME");
    qputenv("TEXTORIAN_HOME", home.path().toLocal8Bit());
    SUZ_Unit::setLogEnabled(true);
    const QString logPath = SUZ_Unit::LogFilePath();
    const Take take = [](const QString& url) {
        platform::HttpRequest http;
        http.Log = true;
        http.HTTPMethod(QStringLiteral("GET"), url + QStringLiteral("api/v3/codes"));
        return std::pair<int, qint64>(http.ResultCode, http.ResponseBody.size());
    };
    takeOne(logPath, false, "biganswer", take);
    takeOne(logPath, true, "biganswer", take);
    SUZ_Unit::setLogEnabled(false);
    qputenv("TEXTORIAN_HOME", oldHome);
}

void runMpAnswerBench()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("TEXTORIAN_HOME");
    qputenv("TEXTORIAN_HOME", home.path().toLocal8Bit());
    SUZ_Unit::installExchangeLog();
    // The logs are on: their files exist.
    for (const char* log : {"WB", "OZON"}) {
        QFile file(API_WB::MarketplaceLogPath(QString::fromLatin1(log)));
        file.open(QIODevice::WriteOnly);
    }
    const Take wb = [](const QString& url) {
        int code = 0;
        const QString answer =
            API_WB::WbApiRequest(QStringLiteral("GET"), url, QStringLiteral("api/v3/orders"), {},
                                 QStringLiteral("wb-bench-token-0123456789"), code, true);
        return std::pair<int, qint64>(code, answer.size()); // ASCII: characters are bytes
    };
    const Take ozon = [](const QString& url) {
        AppSettings::write(AppSettings::HostOzon, url);
        int code = 0;
        const QString answer = FbsUnit::OzonApiRequest(
            QStringLiteral("v3/posting/fbs/list"), QStringLiteral("{}"), QStringLiteral("123456"),
            QStringLiteral("ozon-bench-key-0123456789"), code, true);
        return std::pair<int, qint64>(code, answer.size()); // ASCII: characters are bytes
    };
    // The sizes in MB, 200 and 40 unless MPANSWER_SIZES lists others ("40" alone
    // spares a slow build the 200 MB runs).
    QList<qint64> sizes{200, 40};
    if (const QByteArray asked = qgetenv("MPANSWER_SIZES"); !asked.isEmpty()) {
        sizes.clear();
        for (const QByteArray& mb : asked.split(','))
            if (mb.toLongLong() > 0)
                sizes << mb.toLongLong();
    }
    for (const qint64 mb : sizes) {
        kAnswer = mb << 20;
        takeOne(API_WB::MarketplaceLogPath(QStringLiteral("WB")), false, "mpanswer Wildberries", wb);
        takeOne(API_WB::MarketplaceLogPath(QStringLiteral("OZON")), false, "mpanswer OZON", ozon);
    }
    qputenv("TEXTORIAN_HOME", oldHome);
}

} // namespace bench
