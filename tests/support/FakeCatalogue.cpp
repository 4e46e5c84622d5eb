/*
 * Serves canned answers of a goods catalogue and of the operator's product routes, so that tests
 * can steer and inspect them from memory. Handlers registered on the HTTP service check the
 * credentials first, then answer from the card store, which both sets of routes can share. Setters
 * change what the handlers read, under the same mutex, so a test can reconfigure the service
 * between requests. A posted feed is recorded, gets an id, and after keepFeeds() also changes the
 * stored cards and the list of goods. The catalogue's handlers capture the object itself, so it
 * has to outlive the requests they serve.
 */
#include "support/FakeCatalogue.h"

#include "support/FakeOperator.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace testsupport {

namespace {

using json = nlohmann::ordered_json;

std::string text(const QString& s)
{
    return s.toStdString();
}

// A GTIN as 14 digits: shorter values get leading zeros.
QString gtin14(QString gtin)
{
    // "4601234567893" becomes "04601234567893", so 13-digit and 14-digit spellings meet under one
    // key. An empty value becomes fourteen zeros, and one longer than 14 characters stays as it
    // is.
    gtin = gtin.trimmed();
    while (gtin.size() < 14)
        gtin.prepend(u'0');
    return gtin;
}

// Takes the first identifier of type "gtin" and pads it to 14 digits. The result is empty when the
// card has no such entry or is not an object at all; keepFeed() relies on this to skip an edit
// whose good_id matched nothing.
QString gtinOf(const json& card)
{
    const auto it = card.find("identified_by");
    if (it == card.end() || !it->is_array())
        return {};
    for (const json& id : *it)
        if (id.is_object() && id.value("type", std::string()) == "gtin")
            return gtin14(QString::fromStdString(id.value("value", std::string())));
    return {};
}

// The body goes out exactly as given, which suits the HTML pages, the PNG and the bare "{}" as
// well as ready JSON.
FakeResponse answer(int status, const QByteArray& body,
                    const QString& type = QStringLiteral("application/json"))
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.contentType = type;
    return r;
}

// Checks the form alone: "Bearer " is 7 characters, so a size above 7 means that some token
// follows. The token's value is not compared with anything, unlike in knownToken() for the
// operator's routes.
bool bearer(const RecordedRequest& r)
{
    return r.header("Authorization").startsWith("Bearer ") && r.header("Authorization").size() > 7;
}

// The catalogue's refusal shape: result.errors is an array holding one object with the message.
// The operator's routes refuse in another shape, see refused().
FakeResponse errors(int status, const std::string& message)
{
    return FakeResponse::json(json{{"result", json{{"errors", json::array({json{{"message", message}}})}}}},
                              status);
}

// The GTINs a card request names: "gtin" or "gtins" (";"-separated).
QStringList askedGtins(const RecordedRequest& r)
{
    // A single "gtin" wins over "gtins" when both are sent. Empty pieces are dropped, so "a;;b"
    // asks for two cards.
    const QString one = r.param(QStringLiteral("gtin"));
    if (!one.isEmpty())
        return {one};
    return r.param(QStringLiteral("gtins")).split(u';', Qt::SkipEmptyParts);
}

} // namespace

// Files the card under the GTIN it names itself. No lock is taken here because set() takes it.
void CardStore::add(const json& card, bool own)
{
    set(gtinOf(card), card, own);
}

// The key is padded here and in find(), so a card can be looked up in either spelling. A second
// card with the same GTIN replaces the first, ownership flag included.
void CardStore::set(const QString& gtin, const json& card, bool own)
{
    std::lock_guard lock(mutex);
    cards.insert(gtin14(gtin), Card{card, own});
}

void CardStore::clear()
{
    std::lock_guard lock(mutex);
    cards.clear();
}

// Returns a copy, so the caller can go on using the card after the lock is released, even if it is
// replaced or cleared meanwhile.
std::optional<CardStore::Card> CardStore::find(const QString& gtin) const
{
    std::lock_guard lock(mutex);
    const auto it = cards.constFind(gtin14(gtin));
    if (it == cards.cend())
        return std::nullopt;
    return *it;
}

// A snapshot: callers loop over it without holding the store's mutex and may call the store again
// from inside the loop.
QList<CardStore::Card> CardStore::all() const
{
    std::lock_guard lock(mutex);
    return cards.values();
}

// A file that cannot be opened gives an empty object. Malformed JSON gives a discarded value
// instead of an exception, because the parser is called with exceptions off.
json CardStore::fixture(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/catalogue/") + name + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return json::object();
    return json::parse(f.readAll().toStdString(), nullptr, false);
}

// Without a store the catalogue makes its own. Passing one in lets other routes, such as those of
// addProductRoutes(), answer from the same cards.
FakeCatalogue::FakeCatalogue(FakeHttpService& http, std::shared_ptr<CardStore> store)
    : m_http(http), m_store(store ? std::move(store) : std::make_shared<CardStore>())
{
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");
    m_http.on(post, QStringLiteral("/v3/generate-gtins"), [this](const RecordedRequest& r) {
        // Order of the checks: no credentials gives 400, both give 400 unless
        // acceptKeyWithBearer() allowed it, and a wrong one gives 401. When both are allowed, the
        // apikey is the one compared and the bearer header is not looked at.
        const bool hasKey = !r.param(QStringLiteral("apikey")).isEmpty();
        const bool hasBearer = r.hasHeader("Authorization");
        std::lock_guard lock(m_mutex);
        // Counted before the checks, so refused calls are in generateCalls() too.
        ++m_generateCalls;
        if (!hasKey && !hasBearer)
            return errors(400, "Укажите либо apikey, либо токен");
        if (hasKey && hasBearer && !m_keyWithBearer)
            return errors(400, "Укажите либо apikey, либо токен");
        if (hasKey ? r.param(QStringLiteral("apikey")) != m_apikey : !bearer(r))
            return errors(401, "Не авторизован");
        json drafts = json::array();
        // This branch returns before the quantity is noted, so asking for existing GTINs does not
        // show up in generateQuantities().
        if (r.param(QStringLiteral("exist")) == QStringLiteral("1")) {
            // The participant's GTINs generated before and not yet described.
            for (const QString& gtin : m_free)
                drafts.push_back(json{{"gtin", text(gtin)}});
            return FakeResponse::json(json{{"result", json{{"drafts", drafts}}}});
        }
        // A missing or non-numeric quantity reads as 0, which yields no drafts and therefore the
        // error text below.
        const int quantity = r.param(QStringLiteral("quantity")).toInt();
        m_generateQuantities << quantity;
        if (m_generateFresh) {
            // New GTINs every time, as the catalogue's generation gives them; they
            // stay among the free ones until a card describes them.
            for (int i = 0; i < quantity && i < 100; ++i) {
                // The counter runs on across calls, so a later request does not get the same GTINs
                // again. One call yields at most 100: asking for 250 gives 100 drafts.
                const QString gtin = freshGtin(m_freshCount++);
                m_free << gtin;
                drafts.push_back(json{{"gtin", text(gtin)}});
            }
        }
        // The configured drafts are not used up: asking for 5 with 3 configured gives those 3, and
        // the next call gives them again.
        for (int i = 0; i < quantity && i < m_drafts.size() && !m_generateFresh; ++i)
            drafts.push_back(json{{"gtin", text(m_drafts[i])}});
        // Running out of drafts is reported by an "error" beside the empty list, not by an error
        // status.
        json result{{"drafts", drafts}};
        if (drafts.empty())
            result["error"] = text(m_draftError);
        return FakeResponse::json(json{{"result", result}});
    });
    m_http.on(post, QStringLiteral("/v3/feed"), [this](const RecordedRequest& r) {
        // A bearer token xor the participant's apikey.
        const QString key = r.param(QStringLiteral("apikey"));
        std::lock_guard lock(m_mutex);
        // Both credentials at once give 400, while none at all falls through to the 401 below;
        // generate-gtins answers 400 in that case.
        if (!key.isEmpty() && r.hasHeader("Authorization") && !m_keyWithBearer)
            return errors(400, "Укажите либо apikey, либо токен");
        if (key.isEmpty() ? !bearer(r) : key != m_apikey)
            return errors(401, "Не авторизован");
        // Recorded before the format is checked, so feeds() also shows bodies refused as
        // malformed. They count for the ids as well: if the first body is refused, the next feed
        // becomes "feed-2".
        m_feeds << r.body;
        // accept() has to come first, because this form of parse() throws on malformed input.
        if (!json::accept(r.body.toStdString()) || !json::parse(r.body.toStdString()).is_array())
            return errors(400, "Неверный формат фида");
        const QString id = QStringLiteral("feed-%1").arg(m_feeds.size());
        m_takenFeeds << id;
        // keepFeed() expects m_mutex to be held, as it is here since the credentials check.
        if (m_keepFeeds)
            keepFeed(json::parse(r.body.toStdString()));
        return FakeResponse::json(json{{"result", json{{"feed_id", text(id)}}}});
    });
    // The permit lookup: its test sends a body that is no JSON object, refused so.
    m_http.on(post, QStringLiteral("/v4/rd-info"), [this](const RecordedRequest& r) {
        if (!bearer(r))
            return errors(401, "Не авторизован");
        return errors(400, "Неверный формат запроса");
    });
    m_http.on(get, QStringLiteral("/v3/feed-moderation"), [this](const RecordedRequest& r) {
        if (!bearer(r))
            return errors(401, "Не авторизован");
        const QString id = r.param(QStringLiteral("good_id"));
        std::lock_guard lock(m_mutex);
        // A product is known when a moderation error was set for its id, even without a card, or
        // when an own card carries the id.
        bool known = m_moderationErrors.contains(id);
        // A numeric good_id dumps as its plain digits, which is what the request parameter is
        // compared with. A card without one dumps as "null".
        for (const CardStore::Card& c : m_store->all())
            known = known || (c.own && QString::fromStdString(c.card.value("good_id", json()).dump()) == id);
        if (!known)
            return errors(404, "Карточка не найдена");
        json result{{"good_id", id.toLongLong()}};
        if (m_moderationErrors.contains(id))
            result["error"] = text(m_moderationErrors.value(id));
        return FakeResponse::json(json{{"result", result}});
    });
    m_http.on(get, QStringLiteral("/v3/feed-status"), [this](const RecordedRequest& r) {
        if (!bearer(r))
            return errors(401, "Не авторизован");
        std::lock_guard lock(m_mutex);
        const QString id = r.param(QStringLiteral("feed_id"));
        // A status set by the test comes first and works for ids that no feed was given.
        if (m_feedStatus.contains(id))
            return FakeResponse::json(json{{"result", m_feedStatus.value(id)}});
        // A feed taken and given no status of its own waits for moderation.
        if (m_takenFeeds.contains(id))
            return FakeResponse::json(json{{"result", json{{"status", "Received"}}}});
        return errors(404, "Фид не найден");
    });
    // Shared by the two card routes, which copy it into their handlers. The steps run in order:
    // credentials, configured failures, rate limit, then the cards. The mutex is taken in short
    // blocks and is free again during the lookup, so a fallback may call back into this object
    // without a deadlock.
    const auto cards = [this](const RecordedRequest& r, bool ownOnly) {
        {
            // The participant's apikey stands for the token.
            const QString key = r.param(QStringLiteral("apikey"));
            std::lock_guard lock(m_mutex);
            if (key.isEmpty() ? !bearer(r) : key != m_apikey)
                return errors(401, "Не авторизован");
        }
        {
            std::lock_guard lock(m_mutex);
            // The first asked GTIN with a configured failure decides the whole answer, even if the
            // other cards could be served. This comes before the rate limit, so such a request
            // does not use up a limited answer.
            for (const QString& gtin : askedGtins(r)) {
                const auto failing = m_failingCards.constFind(gtin14(gtin));
                if (failing == m_failingCards.cend())
                    continue;
                // Status 0 stands for a request that gets no answer at all.
                if (*failing != 0)
                    return errors(*failing, "Внутренняя ошибка сервера");
                FakeResponse dropped;
                dropped.noAnswer = true;
                return dropped;
            }
        }
        if (!ownOnly) {
            std::lock_guard lock(m_mutex);
            // Each limited answer lowers the count: after limitRate(3, ...) three requests get 429
            // and the fourth is served. The own-cards route skips this block.
            if (m_limited > 0) {
                --m_limited;
                FakeResponse limited = errors(429, "Превышен лимит запросов");
                if (!m_retryAfter.isEmpty())
                    limited.headers.append({"retry-after", m_retryAfter.toUtf8()});
                limited.headers.append({QByteArray("X-RateLimit-Limit"), QByteArray("10")});
                return limited;
            }
        }
        json found = json::array();
        for (const QString& gtin : askedGtins(r)) {
            const auto card = m_store->find(gtin);
            if (card) {
                // One foreign card refuses the whole request on the own-cards route, including the
                // own cards already found.
                if (ownOnly && !card->own)
                    return errors(403, "Карточка принадлежит другому производителю");
                found.push_back(card->card);
            } else if (!ownOnly && m_store->fallback) {
                found.push_back(m_store->fallback(gtin));
            }
        }
        // When no card was found the answer is an empty object with status 200, without a "result"
        // key. GTINs missing among others that were found are just left out.
        if (found.empty())
            return answer(200, "{}");
        return FakeResponse::json(json{{"result", found}});
    };
    m_http.on(get, QStringLiteral("/v3/product"),
              [cards](const RecordedRequest& r) { return cards(r, false); });
    m_http.on(get, QStringLiteral("/v3/feed-product"),
              [cards](const RecordedRequest& r) { return cards(r, true); });
    m_http.on(get, QStringLiteral("/goods/[0-9]+"), [this](const RecordedRequest& r) {
        const QString gtin = r.path.section(u'/', -1);
        if (!m_store->find(gtin))
            return answer(404, "<html><body>Не найдено</body></html>", QStringLiteral("text/html"));
        return answer(200, "<html><body>Карточка " + gtin.toUtf8() + "</body></html>",
                      QStringLiteral("text/html; charset=utf-8"));
    });
    // The card's picture: a small drawing of a dress, as PNG.
    QImage picture(160, 200, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background is painted before the drawing.
    picture.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 80, 170));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({QPoint(60, 20), QPoint(100, 20), QPoint(110, 70), QPoint(145, 185),
                                QPoint(15, 185), QPoint(50, 70)}));
    }
    // The bytes must be complete before the route below is registered, because its handler takes a
    // copy of them at that moment.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Any numeric name gets this same picture, whether or not the store has the card; the /goods/
    // page answers 404 for an unknown one.
    m_http.on(get, QStringLiteral("/img/[0-9]+\\.png"),
              [png](const RecordedRequest&) { return answer(200, png, QStringLiteral("image/png")); });
    addListRoutes();
}

// An empty error keeps the message set before. The drafts are ignored once generateFresh() has
// been called.
void FakeCatalogue::setDrafts(const QStringList& gtins, const QString& error)
{
    std::lock_guard lock(m_mutex);
    m_drafts = gtins;
    if (!error.isEmpty())
        m_draftError = error;
}

void FakeCatalogue::generateFresh()
{
    std::lock_guard lock(m_mutex);
    m_generateFresh = true;
}

// Builds "460", nine digits and a check digit. The digits are weighted 1, 3, 1, 3 and so on from
// the left. For n = 0 the body is "460700000000", the sum is 4 + 18 + 21 = 43, the check digit is
// 7 and the GTIN is "4607000000007". The outer remainder turns a 10 into 0 when the sum ends in 0.
QString FakeCatalogue::freshGtin(int n)
{
    const QString body = QStringLiteral("460%1").arg(700000000 + n, 9, 10, QLatin1Char(u'0'));
    int sum = 0;
    for (int k = 0; k < body.size(); ++k)
        sum += (body.at(k).unicode() - '0') * (k % 2 == 0 ? 1 : 3);
    // Thirteen digits, as the catalogue's drafts are and as the card editor takes them.
    return body + QChar(u'0' + (10 - sum % 10) % 10);
}

// Makes both card routes fail for requests naming this GTIN: with the given status, or with no
// answer at all when it is 0.
void FakeCatalogue::failCardsOf(const QString& gtin, int status)
{
    std::lock_guard lock(m_mutex);
    m_failingCards.insert(gtin14(gtin), status);
}

// These are returned for exist=1. With keepFeeds() on, a GTIN leaves the list when a feed creates
// its card.
void FakeCatalogue::setFree(const QStringList& gtins)
{
    std::lock_guard lock(m_mutex);
    m_free = gtins;
}

int FakeCatalogue::generateCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_generateCalls;
}

// Holds the quantities of calls that passed the credentials check and asked for new GTINs, so it
// can be shorter than generateCalls() suggests.
QList<int> FakeCatalogue::generateQuantities() const
{
    std::lock_guard lock(m_mutex);
    return m_generateQuantities;
}

void FakeCatalogue::refuseModeration(const QString& goodId, const QString& error)
{
    std::lock_guard lock(m_mutex);
    m_moderationErrors.insert(goodId, error);
}

void FakeCatalogue::acceptKeyWithBearer(bool accepted)
{
    std::lock_guard lock(m_mutex);
    m_keyWithBearer = accepted;
}

void FakeCatalogue::setApiKey(const QString& apikey)
{
    std::lock_guard lock(m_mutex);
    m_apikey = apikey;
}

// Works from the next feed on; feeds taken earlier are recorded but not applied to the cards.
void FakeCatalogue::keepFeeds()
{
    std::lock_guard lock(m_mutex);
    m_keepFeeds = true;
}

// Applies a feed item by item: finds the own card or starts a new one, lays the sent fields over
// it, then updates the store and the list entry. The store's mutex is taken inside m_mutex here,
// and the store's methods do not reach back for m_mutex.
void FakeCatalogue::keepFeed(const json& feed)
{
    // Called with m_mutex held.
    const QList<CardStore::Card> known = m_store->all();
    // The snapshot was taken before the loop, so a good_id is matched against the cards as they
    // were before this feed. The lookup by GTIN asks the store itself and does see cards that
    // earlier items added.
    for (const json& item : feed) {
        if (!item.is_object())
            continue;
        json card;
        QString gtin;
        // good_id wins when an item has both keys. Ids are compared as text, so the number 200001
        // and the string "200001" match.
        if (item.contains("good_id")) {
            const auto idText = [](const json& id) {
                return id.is_string() ? id.get<std::string>() : id.dump();
            };
            const std::string id = idText(item["good_id"]);
            for (const CardStore::Card& c : known)
                if (c.own && idText(c.card.value("good_id", json())) == id)
                    card = c.card;
            gtin = gtinOf(card);
        } else if (item.contains("gtin") && item["gtin"].is_string()) {
            gtin = gtin14(QString::fromStdString(item["gtin"].get<std::string>()));
            if (const auto c = m_store->find(gtin); c && c->own)
                card = c->card;
        }
        // Reached with an empty GTIN when the good_id matches no own card or the item names no
        // usable key; such items change nothing.
        if (gtin.isEmpty())
            continue;
        // No own card has this GTIN, so a new one starts with the next id. If the store held
        // another producer's card under it, the add() below replaces that card.
        if (card.is_null()) {
            card = json{
                {"good_id", m_nextGoodId++},
                {"identified_by",
                 json::array({json{
                     {"type", "gtin"}, {"value", text(gtin)}, {"level", "trade-unit"}, {"multiplier", 1}}})}};
            // Free GTINs may be kept with 13 digits, as freshGtin() makes them, or with 14, so
            // both spellings are removed: "4607000000007" and "04607000000007".
            m_free.removeAll(gtin.mid(1));
            m_free.removeAll(gtin);
        }
        // An edit is the card as the catalogue keeps it from then on: its attributes are
        // the edit's list and nothing else, so a value the edit leaves out is gone at the
        // next read; what an edit never carries (the GTIN, the code, the brand and the
        // categories) stays the card's.
        if (item.contains("good_id"))
            card["good_attrs"] = json::array();
        // The fields of the feed as the card answers them: the brand as brand_name, the
        // attribute ids as text, the rest as sent.
        for (auto it = item.begin(); it != item.end(); ++it) {
            // The GTIN and the id are already on the card, and "moderation" only selects the
            // status below.
            if (it.key() == "gtin" || it.key() == "good_id" || it.key() == "moderation")
                continue;
            if (it.key() == "brand")
                card["brand_name"] = it.value();
            else
                card[it.key()] = it.value();
        }
        // The number 13933 becomes the text "13933". This has to happen before the search for the
        // list entry's code, which reads attr_id as a string and would throw on a number.
        if (card.contains("good_attrs") && card["good_attrs"].is_array())
            for (json& a : card["good_attrs"])
                if (a.is_object() && a.contains("attr_id") && a["attr_id"].is_number())
                    a["attr_id"] = a["attr_id"].dump();
        // Set on edits as well, so a published card goes back to moderation or, without
        // "moderation": 1, to draft.
        const std::string status = item.value("moderation", 0) == 1 ? "moderation" : "draft";
        card["good_status"] = status;
        card["good_detailed_status"] = json::array({status});
        m_store->add(card, true);
        // The list entry: the full code of the attributes where the feed has one.
        std::string tnved = card.value("tnved", std::string());
        if (card.contains("good_attrs") && card["good_attrs"].is_array())
            for (const json& a : card["good_attrs"])
                if (a.is_object() && a.value("attr_id", std::string()) == "13933" &&
                    a["attr_value"].is_string())
                    tnved = a["attr_value"].get<std::string>();
        json listed = listedGood(gtin, QString::fromStdString(card.value("good_name", std::string())),
                                 QString::fromStdString(status), {QString::fromStdString(status)},
                                 card["good_id"].get<long long>(), QString::fromStdString(tnved),
                                 QString::fromStdString(card.value("brand_name", std::string())));
        // An entry with the same GTIN is replaced in place, so feeding a card again keeps its
        // position and makes no duplicate.
        const auto same = std::find_if(m_listed.begin(), m_listed.end(), [&](const json& g) {
            return g.value("gtin", std::string()) == text(gtin);
        });
        if (same != m_listed.end())
            *same = listed;
        else
            m_listed.push_back(listed);
    }
}

QList<QByteArray> FakeCatalogue::feeds() const
{
    std::lock_guard lock(m_mutex);
    return m_feeds;
}

// Replaces the "Received" that a taken feed reports by default. Ids follow the order of the feeds,
// so a test can set the status of "feed-1" in advance.
void FakeCatalogue::setFeedStatus(const QString& feedId, const json& result)
{
    std::lock_guard lock(m_mutex);
    m_feedStatus.insert(feedId, result);
}

// Affects /v3/product alone. An empty retryAfter leaves that header out, and a count of 0 ends the
// limit.
void FakeCatalogue::limitRate(int count, const QString& retryAfter)
{
    std::lock_guard lock(m_mutex);
    m_limited = count;
    m_retryAfter = retryAfter;
}

QString FakeCatalogue::goodUrl(const QString& gtin) const
{
    return baseUrl() + QStringLiteral("/goods/") + gtin;
}

QString FakeCatalogue::goodImg(const QString& gtin) const
{
    return baseUrl() + QStringLiteral("/img/") + gtin + QStringLiteral(".png");
}

void FakeCatalogue::addSamples()
{
    for (const QString& name :
         {QStringLiteral("dress"), QStringLiteral("letter"), QStringLiteral("set"),
          QStringLiteral("set_members"), QStringLiteral("kit"), QStringLiteral("linen")}) {
        // The links of the fixture are overwritten so that the page and the picture are fetched
        // from this service.
        json card = CardStore::fixture(name);
        const QString gtin = gtinOf(card);
        card["good_url"] = text(goodUrl(gtin));
        card["good_img"] = text(goodImg(gtin));
        m_store->add(card, true);
    }
    // Stored as another producer's: /v3/product serves it, /v3/feed-product refuses it with 403.
    m_store->add(CardStore::fixture(QStringLiteral("others")), false);
    // The participant's list: cards waiting for signing, published ones, a draft and a
    // footwear card the clothing form leaves out.
    std::vector<json> listed = waitingGoods(12);
    for (const json& g : waitingGoods(6, 100)) {
        json published = g;
        published["good_status"] = "published";
        published["good_detailed_status"] = json::array({"published"});
        listed.push_back(published);
    }
    listed.push_back(listedGood(QStringLiteral("04601234567893"), QStringLiteral("Брюки \"Лето\" мужские"),
                                QStringLiteral("draft"), {QStringLiteral("draft")}, 200001));
    listed.push_back(listedGood(QStringLiteral("04601234567008"), QStringLiteral("Ботинки"),
                                QStringLiteral("published"), {QStringLiteral("published")}, 200002,
                                QStringLiteral("6403990000")));
    setListed(listed);
}

// ---- the operator's product routes

namespace {

// Accepts a token the test put into the data or one the fake operator has issued; a well-formed
// header alone is not enough.
bool knownToken(const FakeOperator& op, const ProductData& data, const RecordedRequest& r)
{
    const QByteArray header = r.header("Authorization");
    if (!header.startsWith("Bearer "))
        return false;
    const QString token = QString::fromLatin1(header.mid(7));
    std::lock_guard lock(data.mutex);
    return data.tokens.contains(token) || op.issuedTokens().contains(token);
}

FakeResponse refused()
{
    return FakeResponse::json(json{{"error_message", "Не авторизован"}}, 401);
}

// Turns a catalogue card into the operator's product record under that API's field names. Fields
// the card lacks become empty strings or false.
json briefOf(const json& card)
{
    return json{{"gtin", text(gtinOf(card))},
                {"name", card.value("good_name", std::string())},
                {"brand", card.value("brand_name", std::string())},
                {"goodStatus", card.value("good_status", std::string())},
                {"isKit", card.value("is_kit", false)},
                {"isSet", card.value("is_set", false)},
                {"isTechGtin", card.value("is_tech_gtin", false)}};
}

} // namespace

// Makes the same records for the same count, so a test can work out the GTIN from the index. For i
// = 0 the body is "460000000000", the weighted sum 4 + 18 = 22 and the check digit 8, which gives
// "04600000000008" with the leading zero. The count must not be negative, since it is cast to an
// unsigned size for reserve().
std::vector<json> clothingProducts(int count)
{
    std::vector<json> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::string body = QStringLiteral("460%1").arg(i, 9, 10, QLatin1Char(u'0')).toStdString();
        int sum = 0;
        for (size_t k = 0; k < body.size(); ++k)
            sum += (body[k] - '0') * (k % 2 == 0 ? 1 : 3);
        const std::string gtin = "0" + body + char('0' + (10 - sum % 10) % 10);
        out.push_back(json{{"gtin", gtin},
                           {"goodStatus", "published"},
                           {"productGroupId", "1"},
                           {"tnVedCode", "6204"},
                           {"tnVedCode10", "6204430000"},
                           {"name", "Платье женское " + std::to_string(i + 1)},
                           {"brand", "Ромашка"},
                           {"productKind", "ПЛАТЬЕ"},
                           {"model", "A-" + std::to_string(i + 1)},
                           {"color", "КРАСНЫЙ"},
                           {"size", "44"},
                           {"gender", "ЖЕНСКИЙ"},
                           {"structure", "хлопок 100%"},
                           {"consumerAge", "ВЗРОСЛЫЙ"},
                           {"country", "РОССИЯ"},
                           {"countryAlpha2", "RU"},
                           {"inn", "7707083893"},
                           {"isSet", false},
                           {"isKit", false},
                           {"isTechGtin", false}});
    }
    return out;
}

namespace {

// The product record of a GTIN: the records' own first, then the card store's.
std::optional<json> productOf(ProductData& data, const QString& gtin)
{
    {
        std::lock_guard lock(data.mutex);
        // The index is rebuilt when its size differs from the number of records, which picks up
        // records added or removed since the last lookup. It avoids a scan of a long list for each
        // GTIN of a request.
        if (data.productIndex.size() != qsizetype(data.products.size())) {
            data.productIndex.clear();
            for (size_t i = 0; i < data.products.size(); ++i)
                data.productIndex.insert(
                    QString::fromStdString(data.products[i].value("gtin", std::string())), i);
        }
        // The records are matched by the exact text of the GTIN, while the card store below also
        // finds a 13-digit spelling.
        const auto it = data.productIndex.constFind(gtin);
        if (it != data.productIndex.constEnd())
            return data.products[it.value()];
    }
    // Done after data.mutex is released. Ownership is not checked, so another producer's card is
    // described as well.
    if (data.store)
        if (const auto c = data.store->find(gtin))
            return briefOf(c->card);
    return std::nullopt;
}

} // namespace

// The handlers share ownership of the data, so a test can keep its pointer and change the answers
// later. The operator is held by reference and has to outlive the requests.
void addProductRoutes(FakeOperator& op, std::shared_ptr<ProductData> data)
{
    FakeHttpService& http = op.http();
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/product/search"),
            [&op, data](const RecordedRequest& r) {
                if (!knownToken(op, *data, r))
                    return refused();
                json results = json::array();
                int total = 0;
                // A missing limit reads as 0: the results stay empty while the total is still
                // reported.
                const int limit = r.param(QStringLiteral("limit")).toInt();
                if (!data->products.empty()) {
                    // With 25 records, offset=20 and limit=10 give the last 5 and a total of 25.
                    // The card store branch below does not use the offset.
                    const int offset = std::max(0, r.param(QStringLiteral("offset")).toInt());
                    total = int(data->products.size());
                    for (int i = offset; i < total && int(results.size()) < limit; ++i)
                        results.push_back(data->products[size_t(i)]);
                    return FakeResponse::json(json{{"results", results}, {"total", total}});
                }
                for (const CardStore::Card& c : data->store ? data->store->all() : QList<CardStore::Card>{}) {
                    if (!c.own)
                        continue;
                    // Counted before the limit is applied, so the total covers all own cards and
                    // not just those returned.
                    ++total;
                    if (int(results.size()) < limit)
                        results.push_back(briefOf(c.card));
                }
                return FakeResponse::json(json{{"results", results}, {"total", total}});
            });
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v4/true-api/product/gtin"),
            [&op, data](const RecordedRequest& r) {
                if (!knownToken(op, *data, r))
                    return refused();
                json results = json::array();
                int total = 0;
                const int limit = r.param(QStringLiteral("limit")).toInt();
                if (!data->products.empty()) {
                    // Pages count from 0: page=1 with limit=10 returns the published records 10 to
                    // 19. Positions are counted among published records, so drafts in between do
                    // not shift a page.
                    const int first = std::max(0, r.param(QStringLiteral("page")).toInt()) * limit;
                    for (const json& p : data->products) {
                        if (p.value("goodStatus", std::string()) != "published")
                            continue;
                        if (total >= first && total < first + limit)
                            results.push_back(json{{"gtin", p.value("gtin", std::string())}});
                        ++total;
                    }
                    return FakeResponse::json(json{{"results", results}, {"total", total}});
                }
                for (const CardStore::Card& c : data->store ? data->store->all() : QList<CardStore::Card>{}) {
                    if (!c.own || c.card.value("good_status", std::string()) != "published")
                        continue;
                    ++total;
                    if (int(results.size()) < limit)
                        results.push_back(json{{"gtin", text(gtinOf(c.card))}});
                }
                return FakeResponse::json(json{{"results", results}, {"total", total}});
            });
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v4/true-api/product/info"),
            [&op, data](const RecordedRequest& r) {
                if (!knownToken(op, *data, r))
                    return refused();
                {
                    // The body is recorded before a configured failure is answered, so a test sees
                    // the failed attempts too. Each failure lowers the counter: with 2 set, the
                    // third request is served.
                    std::lock_guard lock(data->mutex);
                    data->bodies << r.body;
                    if (data->infoFailures > 0) {
                        --data->infoFailures;
                        return FakeResponse::json(json{{"error_message", "Внутренняя ошибка"}}, 500);
                    }
                }
                const json body = json::parse(r.body.toStdString(), nullptr, false);
                if (!body.is_object() || !body.contains("gtins") || !body["gtins"].is_array())
                    return FakeResponse::json(json{{"error_message", "Неверный запрос"}}, 400);
                json results = json::array();
                for (const json& g : body["gtins"]) {
                    if (!g.is_string())
                        continue;
                    const QString gtin = QString::fromStdString(g.get<std::string>());
                    std::unique_lock lock(data->mutex);
                    // A record set for this GTIN by the test takes precedence over the product
                    // list and the card store.
                    if (data->infos.contains(gtin)) {
                        results.push_back(data->infos.value(gtin));
                        continue;
                    }
                    // productOf() locks the same mutex, so it has to be released first.
                    lock.unlock();
                    if (const auto p = productOf(*data, gtin))
                        results.push_back(*p);
                }
                // Unknown GTINs are left out without an error, so the total can be smaller than
                // the number asked for.
                return FakeResponse::json(json{{"results", results}, {"total", results.size()}});
            });
    http.on(
        QStringLiteral("POST"), QStringLiteral("/api/v4/true-api/rd/list"),
        [&op, data](const RecordedRequest& r) {
            if (!knownToken(op, *data, r))
                return refused();
            std::lock_guard lock(data->mutex);
            data->bodies << r.body;
            const json body = json::parse(r.body.toStdString(), nullptr, false);
            json documents = json::array();
            if (body.is_object() && body.contains("documents") && body["documents"].is_array())
                for (const json& d : body["documents"]) {
                    const QString number = QString::fromStdString(d.value("number", std::string()));
                    if (data->permits.contains(number))
                        documents.push_back(data->permits.value(number));
                }
            // The error is given when none of the numbers is known; if some are, the answer holds
            // those and leaves out the rest. A malformed body also ends here, as it yields no
            // documents.
            if (documents.empty())
                return FakeResponse::json(json{
                    {"result",
                     json{{"errors", json::array({json{{"message", "Документ не найден в реестре"}}})}}}});
            return FakeResponse::json(json{{"result", json{{"documents", documents}}}});
        });
}

} // namespace testsupport
