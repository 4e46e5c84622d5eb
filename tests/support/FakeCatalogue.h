#pragma once
#include "support/FakeHttpService.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace testsupport {

class FakeOperator;

// One store of product cards: the participant's own and others', each with its status,
// attributes (permit documents among them), set members and packaging entries as the
// catalogue's card objects hold them. The national catalogue's fake and the operator's
// product routes answer from it. Thread-safe: the routes run on the server's threads.
struct CardStore
{
    struct Card
    {
        nlohmann::ordered_json card; // the catalogue's card object
        bool own = true;
    };

    // Adds (or replaces) a card under its GTIN: the value of its first "gtin" entry in
    // "identified_by", taken as 14 digits (a 13-digit value with a leading "0").
    void add(const nlohmann::ordered_json& card, bool own = true);
    // A card under a GTIN given apart from the card (the order-station tests' cards).
    void set(const QString& gtin, const nlohmann::ordered_json& card, bool own = true);
    void clear();
    // The card of a GTIN (any length up to 14, compared as 14 digits), or nullopt.
    std::optional<Card> find(const QString& gtin) const;
    QList<Card> all() const;
    // The answer for a GTIN the store lacks; empty: the GTIN is unknown ("{}").
    std::function<nlohmann::ordered_json(const QString& gtin)> fallback;

    // A card fixture of TEST_DATA_DIR "/catalogue/<name>.json".
    static nlohmann::ordered_json fixture(const QString& name);
    mutable std::mutex mutex;
    QMap<QString, Card> cards;
};

// A fake of the national catalogue's API on a FakeHttpService, over a card store:
//   POST /v3/generate-gtins?quantity=n  {"result":{"drafts":[{"gtin"}…]}} or {"result":
//        {"drafts":[],"error"}}; authorised by a bearer token xor "apikey" (both: 400)
//   POST /v3/generate-gtins?exist=1     the free GTINs: {"result":{"drafts":[{"gtin"}…]}}
//   POST /v3/feed                      {"result":{"feed_id"}}; the raw bodies are kept, and
//        one that is no JSON array is answered 400; a bearer token xor the apikey; with
//        keepFeeds its cards join the store and the list
//   GET  /v3/feed-moderation?good_id=  {"result":{"good_id"[,"error"]}} for a draft of the
//        store (a card whose good_id it is) or one named by refuseModeration; 404 other ids
//   GET  /v3/feed-status?feed_id       {"result":{"status"[,"error_details"]}}: the status set,
//        "Received" for a feed it took without one; 404 unknown
//   GET  /v3/product?gtin= | ?gtins=a;b   {"result":[cards]} or "{}" when none is known
//   GET  /v3/feed-product?gtin= | ?gtins= the same for own cards; 403 when one is another
//        producer's card; the card requests take a bearer token or the participant's apikey
//   GET  /goods/<gtin>                 the card's page on the catalogue site (404 unknown)
//   GET  /img/<gtin>.png               the card's picture
//   GET  /v4/product-list?limit&offset&from_date&to_date[&good_status][&apikey]  a page of
//        the listed cards {"result":{"total","goods":[…]}}; 413 with "errors" and "total"
//        while tooMany is set; authorised by a bearer token xor the apikey
//   POST /v3/feed-product-document  {"gtins":[…],"publicationAgreement":true} → {"result":
//        {"xmls":[{"goodId","xml"}]}}: a document (Cyrillic text, CR LF lines) per listed
//        card; apikey xor bearer
//   POST /v3/feed-product-sign-pkcs  "Content-encoding: base64" and a bearer token; checks
//        each element's signature over its decoded "base64Xml" and that it is the
//        document handed out; {"result":{"signed":[ids],"errors":[…]}}
// Rate limits: the next n card requests of /v3/product answer 429 with "retry-after"
// among further header lines.
class FakeCatalogue
{
public:
    FakeCatalogue(FakeHttpService& http, std::shared_ptr<CardStore> store = nullptr);

    CardStore& store() { return *m_store; }
    std::shared_ptr<CardStore> sharedStore() { return m_store; }
    QString baseUrl() const { return m_http.baseUrl(); }

    // The GTINs the next generation hands out; none: it answers with an "error".
    void setDrafts(const QStringList& gtins, const QString& error = {});
    // Every generation hands out new GTINs (at most 100 a request), "0460" + a running
    // number from 700000000 + the check digit, which the query "exist=1" then lists as
    // free; setDrafts is ignored from then on.
    void generateFresh();
    static QString freshGtin(int n);
    // The participant's free GTINs the query "exist=1" lists.
    void setFree(const QStringList& gtins);
    int generateCalls() const;
    // The quantities the generation was asked for, in order.
    QList<int> generateQuantities() const;
    // A draft that the moderation request refuses with this error.
    void refuseModeration(const QString& goodId, const QString& error);
    // The apikey the generation, the feed, the list and the documents accept.
    void setApiKey(const QString& apikey);
    // The feed and the generation take the apikey beside a bearer token (a group that
    // sends both).
    void acceptKeyWithBearer(bool accepted);
    // The feeds posted, as received.
    QList<QByteArray> feeds() const;
    // The cards of every feed taken join the own cards and the participant's list, as
    // drafts (or waiting for moderation when the feed asks for it), so that a card sent
    // reads back; a card named by its good_id (an edit) takes the new name, and its
    // attributes become exactly the edit's list: a value the edit drops is gone at the
    // next read, while its GTIN, code, brand and categories stay.
    void keepFeeds();
    // The status answer of a feed id: its "result" object.
    void setFeedStatus(const QString& feedId, const nlohmann::ordered_json& result);
    // The next `count` requests of /v3/product answer 429, with "retry-after: value"
    // unless the value is empty.
    void limitRate(int count, const QString& retryAfter);
    // Every card request (/v3/product, /v3/feed-product) that names this GTIN answers
    // `status` with an "errors" list; 0 drops the connection without an answer.
    void failCardsOf(const QString& gtin, int status);
    // The link of a card's page and picture on this fake.
    QString goodUrl(const QString& gtin) const;
    QString goodImg(const QString& gtin) const;
    // The fixtures as the standalone fake serves them: the own cards (with the links of
    // their page and picture here: a dress, a refusal letter, two sets, a kit and a
    // linen card with every attribute) and one of another producer.
    void addSamples();

    // ---- the card list and publication
    // A listed card as the product list answers it.
    static nlohmann::ordered_json listedGood(const QString& gtin, const QString& name, const QString& status,
                                             const QStringList& detailed, long long goodId,
                                             const QString& tnved = QStringLiteral("6204420000"),
                                             const QString& brand = QStringLiteral("Бренд"),
                                             const QString& updated = QStringLiteral("2024-03-05 10:11:12"));
    // `count` clothing cards waiting for signing: GTINs 0460 + 9 digits + check digit,
    // good ids from 100000 on.
    static std::vector<nlohmann::ordered_json> waitingGoods(int count, int first = 0);
    // As waitingGoods, the TN VED codes taken in turn from `codes` (a four-digit heading
    // as the heading and six zeros).
    static std::vector<nlohmann::ordered_json> goodsOfCodes(const QStringList& codes, int count,
                                                            int first = 0);
    void setListed(std::vector<nlohmann::ordered_json> goods);
    // Answers the list with 413 and this total (0: no longer).
    void setTooMany(int total);
    // Answers the list with this status and an errors list (0: no longer).
    void failList(int status);
    // The next `count` document requests answer `status` (200: an empty "xmls").
    void failDocuments(int count, int status);
    // The next `count` uploads answer 500.
    void refuseUploads(int count);
    // The uploads received, as received; the signatures checked good and bad.
    QList<QByteArray> uploads() const;
    int signaturesVerified() const;
    int signaturesRefused() const;
    // The document handed out for a card id.
    QByteArray documentOf(const QString& goodId) const;

private:
    void addListRoutes();
    void keepFeed(const nlohmann::ordered_json& feed);

    FakeHttpService& m_http;
    std::shared_ptr<CardStore> m_store;
    std::vector<nlohmann::ordered_json> m_listed;
    int m_tooMany = 0;
    int m_listFailure = 0;
    int m_documentFailures = 0;
    int m_documentStatus = 500;
    int m_uploadFailures = 0;
    QList<QByteArray> m_uploads;
    int m_verified = 0;
    int m_refusedSignatures = 0;
    QMap<QString, QByteArray> m_documents;
    mutable std::mutex m_mutex;
    QStringList m_drafts;
    QStringList m_free;
    QString m_draftError = QStringLiteral("Превышен лимит генерации GTIN");
    int m_generateCalls = 0;
    QList<int> m_generateQuantities;
    QMap<QString, QString> m_moderationErrors;
    QString m_apikey;
    bool m_keyWithBearer = false;
    QList<QByteArray> m_feeds;
    QStringList m_takenFeeds;
    QMap<QString, nlohmann::ordered_json> m_feedStatus;
    bool m_generateFresh = false;
    bool m_keepFeeds = false;
    long long m_nextGoodId = 3000001;
    int m_freshCount = 0;
    int m_limited = 0;
    QMap<QString, int> m_failingCards; // GTIN-14 -> status
    QString m_retryAfter;
};

// The operator's product routes on the fake operator, over a card store (own cards)
// or, when `products` holds any, over those product records:
//   GET  /api/v3/product/search?limit&offset&page&pg  {"results":[…],"total"}
//   GET  /api/v4/true-api/product/gtin?includeSubaccount&limit&page&pg  {"results":[{"gtin"}],"total"}
//        (the published ones, `limit` per page)
//   POST /api/v4/true-api/product/info  {"gtins":[…]} → {"results":[…]}: the product
//        information of `infos` for its GTINs, of the records or cards for the others
//   POST /api/v4/true-api/rd/list       {"documents":[{"type","number","dateFrom"}]} →
//        {"result":{"documents":[…]}} of the permit documents set, or {"result":{"errors":[…]}}
// Each asks for a bearer token the fake operator issued or one added to `tokens`.
struct ProductData
{
    std::shared_ptr<CardStore> store;
    mutable std::mutex mutex;
    QStringList tokens;
    // Permit documents of the register by number.
    QMap<QString, nlohmann::ordered_json> permits;
    // Product information by GTIN, answered by product/info as it stands.
    QMap<QString, nlohmann::ordered_json> infos;
    QList<QByteArray> bodies; // bodies of product/info and rd/list, as received
    // Product records as the operator answers them (gtin, goodStatus, productGroupId,
    // name, brand, tnVedCode, …), in the order the search lists them.
    std::vector<nlohmann::ordered_json> products;
    // The next this many product-information requests are answered 500.
    int infoFailures = 0;
    QHash<QString, size_t> productIndex; // gtin -> products index, built at the first lookup
};

// `count` published clothing cards (product group 1, heading 6204) with valid GTINs
// "0460" + a running number of 9 digits + the check digit.
std::vector<nlohmann::ordered_json> clothingProducts(int count);
void addProductRoutes(FakeOperator& op, std::shared_ptr<ProductData> data);

} // namespace testsupport
