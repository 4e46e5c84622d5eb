#pragma once
#include "support/FakeHttpService.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <mutex>

namespace testsupport {

// The marketplaces' seller APIs, added to a FakeHttpService under roots of their own
// (so they share a port with the operator's fakes without their paths meeting). Each
// answers the routes listed in tests/data/marketplaces/<ozon|wb>/routes.json
// ({"service", "method", "path", "file", "status"}) from the small JSON file named
// there, after checking the credentials; the FakeHttpService records every request.
// A request without a route fails the test as every fake's does.

// The OZON seller API, root baseUrl() + "/ozon/". Requests need "Client-Id" and
// "Api-Key" equal to those given, else 401 with an OZON error object. A route with a
// "cursor" answers only the requests whose body has that "cursor" or "last_id" (the
// pages of a list); the postings list has two pages, "" and "page-2", the product list
// two and an empty end.
class FakeOzon
{
public:
    explicit FakeOzon(FakeHttpService& http, const QString& clientId = sampleClientId(),
                      const QString& apiKey = sampleApiKey());
    QString root() const;

    // The exemplar validation ("v5/fbs/posting/product/exemplar/validate") answers each
    // mark of the request back with "valid"; these marks are not valid.
    void rejectMarks(const QStringList& marks);
    // The product list answers `count` generated products ("product_id" 300000001…),
    // 1000 a page after the "last_id" (the number of the page's last product), then a
    // page with none and an empty "last_id"; the attributes request answers each id
    // asked with a name "Товар <id>" and the barcode "46<id>".
    void setProducts(int count);

    static QString sampleClientId() { return QStringLiteral("123456"); }
    static QString sampleApiKey() { return QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"); }

private:
    FakeHttpService& m_http;
    struct Rejected
    {
        std::mutex mutex;
        QStringList marks;
    };
    std::shared_ptr<Rejected> m_rejected = std::make_shared<Rejected>();
};

// The operator's code information ("/api/v3/true-api/cises/info") as the marketplace
// window asks it: one element per code of the request, from the codes the test gives
// (status, withdrawal reason, owner); a code it was not given is unknown, its element
// carries an "errorMessage". Requests need "Authorization: Bearer <token>".
class FakeCodeInfo
{
public:
    FakeCodeInfo(FakeHttpService& http, const QString& token);
    void setCode(const QString& code, const QString& status, const QString& ownerInn,
                 const QString& withdrawReason = QString(),
                 const QString& ownerName = QStringLiteral("ООО Ромашка"),
                 const QString& productGroup = QStringLiteral("lp"));

private:
    struct Codes
    {
        std::mutex mutex;
        QMap<QString, nlohmann::ordered_json> info;
    };
    std::shared_ptr<Codes> m_codes = std::make_shared<Codes>();
};

// The Wildberries APIs: marketplace, content, common and analytics, each under its
// root. Requests need "Authorization" equal to the token given, else 401 with a
// Wildberries error object. limitNext() answers the next request 429 with
// "X-Ratelimit-Retry". A route with a "cursor" answers only the card list requests
// whose cursor "nmID" is that text (none for the first page).
class FakeWildberries
{
public:
    explicit FakeWildberries(FakeHttpService& http, const QString& token = sampleToken());
    QString marketplaceRoot() const;
    QString contentRoot() const;
    QString commonRoot() const;
    QString analyticsRoot() const;

    // The next request is refused with 429 and the header "X-Ratelimit-Retry: <retry>"
    // (none when `retry` is null).
    void limitNext(const QString& retry);
    // The card list answers `count` generated cards ("nmID" 100000001…, "vendorCode"
    // "ART-1"…), `perPage` a page after the cursor's card; with `repeatCursor` every
    // page names the first page's last card as its cursor.
    void setCards(int count, int perPage = 100, bool repeatCursor = false);

    static QString sampleToken()
    {
        return QStringLiteral("eyJhbGciOiJFUzI1NiIsImtpZCI6IjIwMjUwMTAxdjEiLCJ0eXAiOiJKV1QifQ."
                              "eyJzaWQiOiJmYWtlIn0.c2lnbmF0dXJl");
    }

private:
    FakeHttpService& m_http;
    struct Limit
    {
        std::mutex mutex;
        bool armed = false;
        QString retry;
    };
    std::shared_ptr<Limit> m_limit = std::make_shared<Limit>();
};

} // namespace testsupport
