#include "support/FakeStandalone.h"

#include "support/FakeCatalogue.h"
#include "support/FakeOperatorCodes.h"
#include "support/FakeOperatorJournal.h"
#include "support/FakeOrderStationCodes.h"
#include "support/FakeOrderStationCreate.h"
#include "support/FakeWarehouse.h"

#include <QMap>

#include <nlohmann/json.hpp>

#include <mutex>

namespace testsupport {

namespace {

using ojson = nlohmann::ordered_json;

FakeResponse jsonRefusal(int status, const char* body)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// The label tasks OZON was asked for: each task's postings.
struct LabelTasks
{
    std::mutex mutex;
    int next = 70001;
    QMap<int, QStringList> postings;
};

// The digits of a posting number: the text of its label's QR code, which the
// marketplace window takes for an OZON sticker.
QString labelQr(const QString& posting)
{
    QString digits;
    for (const QChar c : posting)
        if (c.isDigit())
            digits += c;
    return digits;
}

void addOzonLabels(FakeHttpService& http, const QString& baseUrl,
                   const std::function<QByteArray(const QList<FakeStandalone::Options::LabelPage>&)>& pdf)
{
    const auto tasks = std::make_shared<LabelTasks>();
    const auto credentials = [](const RecordedRequest& r) {
        return r.header("Client-Id") == FakeOzon::sampleClientId().toUtf8() &&
               r.header("Api-Key") == FakeOzon::sampleApiKey().toUtf8();
    };
    const char* refused =
        R"({"code":16,"message":"Client-Id and Api-Key headers are required","details":[]})";
    http.on(QStringLiteral("POST"), QStringLiteral("/ozon/v3/posting/fbs/package-label/create"),
            [tasks, credentials, refused](const RecordedRequest& r) {
                if (!credentials(r))
                    return jsonRefusal(401, refused);
                const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                QStringList postings;
                if (body.is_object() && body.contains("posting_numbers") &&
                    body["posting_numbers"].is_array())
                    for (const auto& p : body["posting_numbers"])
                        if (p.is_string())
                            postings << QString::fromStdString(p.get<std::string>());
                if (postings.isEmpty())
                    return jsonRefusal(400,
                                       R"({"code":3,"message":"posting_numbers are required","details":[]})");
                std::lock_guard lock(tasks->mutex);
                const int id = tasks->next++;
                tasks->postings.insert(id, postings);
                return FakeResponse::json(
                    {{"result", {{"tasks", {{{"task_id", id}, {"task_type", "big_label"}}}}}}});
            });
    http.on(QStringLiteral("POST"), QStringLiteral("/ozon/v2/posting/fbs/package-label/get"),
            [tasks, credentials, refused, baseUrl](const RecordedRequest& r) {
                if (!credentials(r))
                    return jsonRefusal(401, refused);
                const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                std::string asked;
                if (body.is_object() && body.contains("task_id"))
                    asked = body["task_id"].is_string() ? body["task_id"].get<std::string>()
                                                        : body["task_id"].dump();
                bool number = false;
                const int id = QString::fromStdString(asked).toInt(&number);
                std::lock_guard lock(tasks->mutex);
                if (!number || !tasks->postings.contains(id))
                    return jsonRefusal(404, R"({"code":5,"message":"task not found","details":[]})");
                const QString url = baseUrl + QStringLiteral("/ozon-files/labels-%1.pdf").arg(id);
                return FakeResponse::json(
                    {{"result", {{"status", "completed"}, {"file_url", url.toStdString()}, {"error", ""}}}});
            });
    http.on(QStringLiteral("GET"), QStringLiteral("/ozon-files/labels-[0-9]+\\.pdf"),
            [tasks, pdf](const RecordedRequest& r) {
                const int id = r.path.section(QLatin1Char('-'), -1).chopped(4).toInt();
                QStringList postings;
                {
                    std::lock_guard lock(tasks->mutex);
                    postings = tasks->postings.value(id);
                }
                FakeResponse answer;
                if (postings.isEmpty()) {
                    answer.status = 404;
                    return answer;
                }
                QList<FakeStandalone::Options::LabelPage> pages;
                for (const QString& posting : postings)
                    pages.append({{posting}, labelQr(posting)});
                answer.body = pdf(pages);
                answer.contentType = QStringLiteral("application/pdf");
                return answer;
            });
}

void addWildberriesStickers(FakeHttpService& http,
                            const std::function<QByteArray(const FakeStandalone::Options::LabelPage&)>& png)
{
    http.on(QStringLiteral("POST"), QStringLiteral("/wb-marketplace/(api/)?v3/orders/stickers"),
            [png](const RecordedRequest& r) {
                if (r.header("Authorization") != FakeWildberries::sampleToken().toUtf8())
                    return jsonRefusal(
                        401, R"({"title":"unauthorized","detail":"token is malformed","status":401})");
                const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                ojson stickers = ojson::array();
                if (body.is_object() && body.contains("orders") && body["orders"].is_array())
                    for (const auto& order : body["orders"]) {
                        if (!order.is_number_integer())
                            continue;
                        const QString id = QString::number(order.get<qint64>());
                        const QString partA = id.left(std::max<qsizetype>(1, id.size() - 4));
                        const QString partB = id.right(4);
                        const QString barcode = QLatin1Char('*') + id;
                        const QByteArray picture =
                            png({{QStringLiteral("WB"), partA + QLatin1Char(' ') + partB}, barcode});
                        stickers.push_back({{"orderId", order.get<qint64>()},
                                            {"partA", partA.toStdString()},
                                            {"partB", partB.toStdString()},
                                            {"barcode", barcode.toStdString()},
                                            {"file", picture.toBase64().toStdString()}});
                    }
                if (stickers.empty())
                    return jsonRefusal(
                        400, R"({"title":"bad request","detail":"orders are required","status":400})");
                return FakeResponse::json({{"stickers", stickers}});
            });
}

// The OZON returns of the delivered and the cancelled posting of the sample lists:
// codes bound to them in those lists can be offered back into circulation.
void addOzonReturns(FakeHttpService& http)
{
    http.on(QStringLiteral("POST"), QStringLiteral("/ozon/v1/returns/list"), [](const RecordedRequest& r) {
        if (r.header("Client-Id") != FakeOzon::sampleClientId().toUtf8() ||
            r.header("Api-Key") != FakeOzon::sampleApiKey().toUtf8())
            return jsonRefusal(401, R"({"code":16,"message":"Client-Id and Api-Key headers are required"})");
        const auto item = [](int id, const char* posting, const char* type, const char* reason,
                             const char* offer, const char* name, const char* price, const char* returned,
                             const char* final) {
            return ojson{{"id", id},
                         {"posting_number", posting},
                         {"type", type},
                         {"return_reason_name", reason},
                         {"place", {{"id", 1}, {"name", "ПВЗ Москва, Тверская 1"}}},
                         {"product",
                          {{"sku", 3344556677},
                           {"offer_id", offer},
                           {"name", name},
                           {"price", {{"currency_code", "RUB"}, {"price", price}}}}},
                         {"logistic", {{"return_date", returned}, {"final_moment", final}}}};
        };
        return FakeResponse::json(
            {{"returns",
              {item(2001, "0123456789-0004-1", "ClientReturn", "Не подошёл размер", "TS-M", "Футболка, M",
                    "990.00", "2026-03-03T10:20:00Z", "2026-03-04T12:00:00Z"),
               item(2002, "0123456789-0005-1", "Cancellation", "Передумал", "SK-1", "Носки", "120.00",
                    "2026-03-03T11:00:00Z", "2026-03-04T12:30:00Z")}},
             {"has_next", false}});
    });
}

// The code information of the road: the participant owns every code; the last of the
// documents the fake took that names a code decides its state.
void addParticipantCodes(FakeOperator& op, const QString& participantInn)
{
    FakeOperator* operatorFake = &op;
    op.http().on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/cises/info"),
                 [operatorFake, participantInn](const RecordedRequest& r) {
                     const QByteArray auth = r.header("Authorization");
                     if (!auth.startsWith("Bearer ") ||
                         !operatorFake->issuedTokens().contains(QString::fromLatin1(auth.mid(7))))
                         return jsonRefusal(401, R"({"error_message":"Доступ запрещен"})");
                     const auto asked = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                     if (!asked.is_array())
                         return jsonRefusal(400, R"({"error_message":"Неверный формат запроса"})");
                     QString owner = participantInn;
                     if (owner.isEmpty())
                         owner = operatorFake->lastSignerInn();
                     if (owner.isEmpty())
                         owner = operatorFake->lastSignInInn();
                     const QList<FakeOperator::TakenDocument> taken = operatorFake->takenDocuments();
                     ojson answer = ojson::array();
                     for (const auto& code : asked) {
                         const QString cis =
                             QString::fromStdString(code.is_string() ? code.get<std::string>() : "");
                         if (operatorFake->isSetGtin(cis.mid(2, 14))) {
                             answer.push_back(setCisInfo(cis));
                             continue;
                         }
                         ojson element = defaultCisInfo(cis);
                         ojson& info = element["cisInfo"];
                         if (!owner.isEmpty()) {
                             info["ownerInn"] = owner.toStdString();
                             info["ownerName"] = "Участник " + owner.toStdString();
                         }
                         const QByteArray ki = cis.left(cis.indexOf(QChar(29))).toUtf8();
                         for (qsizetype i = taken.size() - 1; i >= 0 && !ki.isEmpty(); --i) {
                             if (!taken[i].document.contains(ki))
                                 continue;
                             if (taken[i].type == QStringLiteral("LK_RECEIPT")) {
                                 info["status"] = "RETIRED";
                                 info["withdrawReason"] = "DISTANCE";
                             }
                             break;
                         }
                         answer.push_back(element);
                     }
                     return FakeResponse::json(answer);
                 });
}

} // namespace

FakeStandalone::FakeStandalone(const Options& options) : m_op(options.port)
{
    if (!m_op.http().isListening())
        return;
    // Requests without a route are answered 404; nothing fails here.
    m_op.http().allowUnmatched();
    m_op.setRequireInn(options.requireInn);
    // The order station and the national catalogue on the same port: point [Hosts] SUZ
    // and NationalCatalog there too. The order station accepts the client tokens of its
    // sign-in only and answers the order list with a sample of two groups and the
    // orders it took.
    m_orders = std::make_unique<FakeOrderStation>(m_op.http());
    addOrderCreateRoutes(*m_orders, m_op.http(), std::make_shared<OrderCreation>());
    // The journal lists the sample documents of every type the document viewer shows
    // and answers each by its number, and the documents sent to the fake by their ids.
    m_journal = std::make_shared<JournalData>();
    m_journal->documents = sampleDocuments();
    addJournalRoutes(m_op, m_journal);
    addOrderCodeRoutes(*m_orders, m_op.http(), std::make_shared<OrderCodesData>());
    // The national catalogue's sample cards (the dress with its permit certificate, a
    // refusal letter, a set and another producer's jacket), and the operator's product
    // information and permit-register routes over them. Its GTIN generation hands out
    // new GTINs every time, and the cards of the feeds it takes join the own cards and
    // the list, so that a card sent by hand reads back.
    m_orders->catalogue().addSamples();
    m_orders->catalogue().generateFresh();
    m_orders->catalogue().keepFeeds();
    // The set holds two dresses and the product of the letter: its codes downloaded
    // from the order station are set codes to the code information, not formed yet.
    const QString setGtin = QStringLiteral("04602222222226");
    if (auto card = m_orders->catalogue().store().find(setGtin)) {
        card->card["set_gtins"] = nlohmann::ordered_json::array(
            {{{"gtin", "04601234567890"}, {"quantity", 2}}, {{"gtin", "04601111111118"}, {"quantity", 1}}});
        m_orders->catalogue().store().add(card->card);
    }
    m_op.setSetGtins({setGtin});
    m_products = std::make_shared<ProductData>();
    m_products->store = m_orders->catalogue().sharedStore();
    m_products->permits.insert(QStringLiteral("ЕАЭС RU С-RU.АБ12.В.00123/24"),
                               CardStore::fixture(QStringLiteral("permit")));
    // The participant's card lists: 1,500 published clothing cards.
    m_products->products = clothingProducts(1500);
    addProductRoutes(m_op, m_products);
    // The virtual warehouse holds balances of three groups, whose product information
    // product/info answers.
    m_warehouse = std::make_shared<WarehouseData>();
    addWarehouseSamples(*m_warehouse, *m_products);
    addWarehouseRoutes(m_op, m_warehouse);
    // The places of activity take the operator's tokens: every group has the sample
    // place, and the places added join it. The suggestion service (point [Hosts] DaData
    // here) takes the token given, set as [Hosts] DaDataToken; its sample address has
    // the FIAS id a new place is registered with.
    FakeOperator* op = &m_op;
    m_places = std::make_unique<FakePlaces>(
        m_op.http(), [op](const QString& token) { return op->issuedTokens().contains(token); });
    m_places->addSamples();
    m_suggestions = std::make_unique<FakeSuggestions>(m_op.http(), options.suggestToken);
    m_suggestions->addSamples();
    // The EDO lite ids of the sample parties (the outgoing UPD window asks for them).
    m_op.setEdoId(QStringLiteral("7707083893"), QStringLiteral("2LT-7707083893-0001"));
    m_op.setEdoId(QStringLiteral("500100732259"), QStringLiteral("2LT-500100732259-0001"));
    // EDO lite holds one outgoing UPD (FakeEdo::sampleOutgoingId(), listed in the
    // outgoing journal with the UPDs uploaded) and two incoming ones in its journal; its
    // own API answers on this port too (point [Hosts] EDO here).
    m_edo = std::make_unique<FakeEdo>(m_op);
    m_edo->addSamples();
    FakeEdo::Entry sample;
    sample.id = FakeEdo::sampleOutgoingId();
    sample.number = QStringLiteral("УПД-17");
    sample.totalPrice = 27200;
    sample.totalVat = 2200;
    sample.partyName = QStringLiteral("ООО \"ИНТЕРНЕТ РЕШЕНИЯ\"");
    sample.partyInn = QStringLiteral("7704217370");
    sample.type = 524;
    sample.status = 4;
    sample.date = 1772668800;    // 2026-03-05 00:00 UTC
    sample.created = 1772780825; // 2026-03-06 09:07:05 UTC
    m_edo->addOutgoingEntry(sample);
    // The marketplaces' seller APIs under roots of their own on this port, taking the
    // sample credentials (FakeOzon::sampleClientId/sampleApiKey, FakeWildberries::sampleToken).
    m_ozon = std::make_unique<FakeOzon>(m_op.http());
    m_wb = std::make_unique<FakeWildberries>(m_op.http());
    // The rest of the marketplace road: labels, stickers, returns of listed postings,
    // and codes the participant owns.
    if (options.labelPdf)
        addOzonLabels(m_op.http(), m_op.baseUrl(), options.labelPdf);
    if (options.stickerPng)
        addWildberriesStickers(m_op.http(), options.stickerPng);
    addOzonReturns(m_op.http());
    addParticipantCodes(m_op, options.participantInn);
}

FakeStandalone::~FakeStandalone() = default;

} // namespace testsupport
