#include "support/FakeHttpService.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <httplib.h>
#pragma GCC diagnostic pop

#include <nlohmann/json.hpp>

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <QtDebug>
#include <QtTest/QTest>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace testsupport {

namespace {

// Shuts down the accepted connections of our port: all of them, or the one from the
// given client port. httplib does not hand its sockets to the handlers, so they are
// found among the process's open descriptors by their addresses. A shut-down socket
// ends httplib's wait for the next request at once and makes its write fail, which it
// answers by closing the connection.
void shutDownConnections(int localPort, int remotePort = -1)
{
    std::vector<int> fds;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* e = readdir(dir)) {
            char* end = nullptr;
            const long fd = std::strtol(e->d_name, &end, 10);
            if (end != e->d_name && *end == '\0')
                fds.push_back(int(fd));
        }
        closedir(dir);
    }
    for (const int fd : fds) {
        struct stat st
        {
        };
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        sockaddr_in local{}, peer{};
        socklen_t len = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != localPort)
            continue;
        len = sizeof peer;
        // The listening socket has no peer and is left alone.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0)
            continue;
        if (remotePort >= 0 && ntohs(peer.sin_port) != remotePort)
            continue;
        ::shutdown(fd, SHUT_RDWR);
    }
}

QString decodeQueryPart(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

// httplib adds the connection's addresses to the request headers; they were not sent.
bool isAddedByServer(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

RecordedRequest toRecord(const httplib::Request& req, bool withBody)
{
    RecordedRequest r;
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromUtf8(req.path.data(), qsizetype(req.path.size()));
    const auto q = req.target.find('?');
    if (q != std::string::npos) {
        const QByteArray raw = QByteArray::fromStdString(req.target.substr(q + 1));
        r.query = QString::fromUtf8(raw);
        for (const QByteArray& part : raw.split('&')) {
            if (part.isEmpty())
                continue;
            const qsizetype eq = part.indexOf('=');
            if (eq < 0)
                r.params.append({decodeQueryPart(part), QString()});
            else
                r.params.append({decodeQueryPart(part.left(eq)), decodeQueryPart(part.mid(eq + 1))});
        }
    }
    for (const auto& [name, value] : req.headers)
        if (!isAddedByServer(name))
            r.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    if (withBody)
        r.body = QByteArray::fromStdString(req.body);
    // httplib parses form data into its parts and keeps no body: the body is put
    // together again from the parts, each with its name, file name and content type.
    if (withBody && r.body.isEmpty() && !req.files.empty()) {
        const QByteArray type = QByteArray::fromStdString(req.get_header_value("Content-Type"));
        const QByteArray delimiter = "--" + type.mid(type.indexOf("boundary=") + 9);
        for (const auto& [name, part] : req.files) {
            r.body += delimiter + "\r\nContent-Disposition: form-data; name=\"" +
                      QByteArray::fromStdString(name) + "\"; filename=\"" +
                      QByteArray::fromStdString(part.filename) +
                      "\"\r\ncontent-type: " + QByteArray::fromStdString(part.content_type) + "\r\n\r\n" +
                      QByteArray::fromStdString(part.content) + "\r\n";
        }
        r.body += delimiter + "--\r\n";
    }
    r.remotePort = req.remote_port;
    return r;
}

bool methodMatches(const QString& routeMethod, const QString& method)
{
    return routeMethod.compare(method, Qt::CaseInsensitive) == 0 ||
           (method == QLatin1String("HEAD") &&
            routeMethod.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0);
}

bool pathMatches(const QString& pattern, const QString& path)
{
    if (pattern == path)
        return true;
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.isValid() && re.match(path).hasMatch();
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString RecordedRequest::param(const QString& name) const
{
    for (const auto& [n, v] : params)
        if (n == name)
            return v;
    return {};
}

FakeResponse FakeResponse::json(const nlohmann::ordered_json& value, int status)
{
    FakeResponse answer;
    answer.status = status;
    answer.body = QByteArray::fromStdString(value.dump());
    answer.contentType = QStringLiteral("application/json");
    return answer;
}

FakeHttpService::FakeHttpService() : FakeHttpService(0) {}

FakeHttpService::FakeHttpService(int port) : m_server(std::make_unique<httplib::Server>())
{
    // A client that gives up (a time-out test) must not kill the test with SIGPIPE when
    // the answer is written to its closed connection.
    std::signal(SIGPIPE, SIG_IGN);
    // Small answers go out at once, not held back for the client's acknowledgement.
    m_server->set_tcp_nodelay(true);
    // A connection serves as many requests as the operator's own front servers let it,
    // not the library's five, so that a long walk of requests keeps one connection.
    m_server->set_keep_alive_max_count(1000);
    // A port the last run served on is taken again at once, though its connections
    // linger in the kernel for a minute after it ended; a port a running service
    // listens on is still refused (no SO_REUSEPORT, which would let two listen at once).
    m_server->set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    m_serve = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest request = toRecord(req, m_keepBodies);
        record(request);
        const FakeResponse answer = dispatch(request);
        if (answer.delayMs > 0)
            holdBack(answer.delayMs);
        if (answer.noAnswer) {
            shutDownConnections(req.local_port, req.remote_port);
            res.status = 500;
            return;
        }
        res.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            res.set_header(name.toStdString(), value.toStdString());
        if (!answer.contentType.isEmpty())
            res.set_content(answer.body.toStdString(), answer.contentType.toStdString());
        else
            res.body = answer.body.toStdString();
    };
    const std::string any = ".*";
    m_server->Get(any, m_serve)
        .Post(any, m_serve)
        .Put(any, m_serve)
        .Patch(any, m_serve)
        .Delete(any, m_serve)
        .Options(any, m_serve);
    // httplib asks for its worker pool once its accept loop is about to run: from then
    // on stop() ends it, so the constructor waits for that moment.
    m_server->new_task_queue = [this]() -> httplib::TaskQueue* {
        {
            std::lock_guard lock(m_mutex);
            m_running = true;
        }
        m_cv.notify_all();
        return new httplib::ThreadPool(8);
    };

    if (port > 0)
        m_port = m_server->bind_to_port("127.0.0.1", port) ? port : -1;
    else
        m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        qWarning("FakeHttpService: cannot bind a port on 127.0.0.1");
        m_port = -1;
        return;
    }
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        {
            std::lock_guard lock(m_mutex);
            m_running = true;
        }
        m_cv.notify_all();
    });
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_running; });
}

FakeHttpService::~FakeHttpService()
{
    // A test that failed already has its report; the rest must not pass silently.
    if (!QTest::currentTestFailed() && std::uncaught_exceptions() == 0) {
        const QString p = problems();
        if (!p.isEmpty()) {
            if (QTest::currentTestFunction())
                QTest::qFail(qPrintable(p), __FILE__, __LINE__);
            else
                qCritical("%s", qPrintable(p));
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) {
        m_server->stop();
        // Idle keep-alive connections would otherwise hold the workers for seconds.
        shutDownConnections(m_port);
        m_thread.join();
    }
}

QString FakeHttpService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FakeHttpService::on(const QString& method, const QString& pathPattern, Handler handler)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_routes, [&](const Route& r) {
        return r.method.compare(method, Qt::CaseInsensitive) == 0 && r.pattern == pathPattern;
    });
    m_routes.push_back({method, pathPattern, std::move(handler), std::make_shared<std::atomic<int>>(0)});
}

void FakeHttpService::reply(const QString& method, const QString& pathPattern, int status,
                            const QByteArray& body, const QString& contentType)
{
    replyAfter(0, method, pathPattern, status, body, contentType);
}

void FakeHttpService::replyAfter(int delayMs, const QString& method, const QString& pathPattern, int status,
                                 const QByteArray& body, const QString& contentType)
{
    FakeResponse answer;
    answer.status = status;
    answer.body = body;
    answer.contentType = contentType;
    answer.delayMs = delayMs;
    on(method, pathPattern, [answer](const RecordedRequest&) { return answer; });
}

void FakeHttpService::replyJson(const QString& method, const QString& pathPattern,
                                const nlohmann::ordered_json& value, int status)
{
    const FakeResponse answer = FakeResponse::json(value, status);
    on(method, pathPattern, [answer](const RecordedRequest&) { return answer; });
}

void FakeHttpService::replySequence(const QString& method, const QString& pathPattern,
                                    QList<FakeResponse> replies)
{
    if (replies.isEmpty())
        replies.append(FakeResponse{});
    auto next = std::make_shared<std::atomic<int>>(0);
    on(method, pathPattern, [replies = std::move(replies), next](const RecordedRequest&) {
        const int n = next->fetch_add(1);
        return replies.at(qMin(n, int(replies.size()) - 1));
    });
}

int FakeHttpService::hits(const QString& method, const QString& pathPattern) const
{
    std::lock_guard lock(m_mutex);
    for (const Route& r : m_routes)
        if (r.method.compare(method, Qt::CaseInsensitive) == 0 && r.pattern == pathPattern)
            return r.hits->load();
    return 0;
}

QStringList FakeHttpService::unmatched() const
{
    std::lock_guard lock(m_mutex);
    return m_unmatched;
}

void FakeHttpService::dropBodies()
{
    m_keepBodies = false;
    // A handler that reads the body itself takes the POST requests before the plain
    // ones, which get the body whole in one string first.
    m_server->Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& content) {
        content([](const char*, size_t) { return true; });
        m_serve(req, res);
    });
}

void FakeHttpService::allowUnmatched(bool allow)
{
    std::lock_guard lock(m_mutex);
    m_allowUnmatched = allow;
}

QString FakeHttpService::problems() const
{
    std::lock_guard lock(m_mutex);
    if (m_allowUnmatched || m_unmatched.isEmpty())
        return {};
    return QStringLiteral("fake HTTP service on port %1 got requests it has no route for:\n  ").arg(m_port) +
           m_unmatched.join(QStringLiteral("\n  "));
}

bool FakeHttpService::verifyDone(std::source_location where)
{
    const QString p = problems();
    {
        std::lock_guard lock(m_mutex);
        m_unmatched.clear();
    }
    if (p.isEmpty())
        return true;
    QTest::qFail(qPrintable(p), where.file_name(), int(where.line()));
    return false;
}

void FakeHttpService::noAnswer(const QString& method, const QString& pathPattern)
{
    on(method, pathPattern, [](const RecordedRequest&) {
        FakeResponse answer;
        answer.noAnswer = true;
        return answer;
    });
}

FakeResponse FakeHttpService::dispatch(RecordedRequest& request)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
            if (methodMatches(it->method, request.method) && pathMatches(it->pattern, request.path)) {
                handler = it->handler;
                it->hits->fetch_add(1);
                break;
            }
        }
        if (!handler)
            m_unmatched << request.method + QLatin1Char(' ') + request.path;
    }
    if (!handler) {
        FakeResponse notFound;
        notFound.status = 404;
        notFound.contentType.clear();
        return notFound;
    }
    return handler(request);
}

void FakeHttpService::record(const RecordedRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_requests.append(request);
    for (QEventLoop* loop : m_waiters)
        QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void FakeHttpService::holdBack(int delayMs)
{
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return m_stopping; });
}

QList<RecordedRequest> FakeHttpService::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

RecordedRequest FakeHttpService::last() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
}

int FakeHttpService::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

void FakeHttpService::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

bool FakeHttpService::waitForRequests(int n, int timeoutMs)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    {
        std::lock_guard lock(m_mutex);
        if (m_requests.size() >= n)
            return true;
        // Each new request wakes the loop to check the count again.
        m_waiters.push_back(&loop);
    }
    timer.start(timeoutMs);
    while (count() < n && timer.isActive())
        loop.exec();
    {
        // Wake-ups still queued for the loop are discarded with it.
        std::lock_guard lock(m_mutex);
        std::erase(m_waiters, &loop);
    }
    return count() >= n;
}

} // namespace testsupport
