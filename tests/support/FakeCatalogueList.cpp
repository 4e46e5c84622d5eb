// The national catalogue's card list and publication routes of the fake.
#include "platform/Cp1251.h"
#include "support/CmsCheck.h"
#include "support/FakeCatalogue.h"

namespace testsupport {

namespace {

using json = nlohmann::ordered_json;

// The default -1 leaves "total" out of the answer, while 0 or more is written, so a 413 can tell
// the client how many cards matched.
FakeResponse refusal(int status, const std::string& message, int total = -1)
{
    json result{{"errors", json::array({json{{"message", message}}})}};
    if (total >= 0)
        result["total"] = total;
    return FakeResponse::json(json{{"result", result}}, status);
}

bool hasBearer(const RecordedRequest& r)
{
    // "Bearer " is seven characters long, so a header with the prefix and no token does not count.
    // The token's value is not compared with anything here.
    return r.header("Authorization").startsWith("Bearer ") && r.header("Authorization").size() > 7;
}

std::string str(const QString& s)
{
    return s.toStdString();
}

} // namespace

json FakeCatalogue::listedGood(const QString& gtin, const QString& name, const QString& status,
                               const QStringList& detailed, long long goodId, const QString& tnved,
                               const QString& brand, const QString& updated)
{
    // Built as an array first, so a card without detailed statuses still carries an empty list
    // rather than null.
    json words = json::array();
    for (const QString& d : detailed)
        words.push_back(str(d));
    return json{{"gtin", str(gtin)},
                {"good_id", goodId},
                {"good_name", str(name)},
                {"brand_name", str(brand)},
                {"good_status", str(status)},
                {"good_detailed_status", words},
                {"updated_date", str(updated)},
                {"tnved", str(tnved)}};
}

// Card number i determines the GTIN, the name and the good id, so calls with ranges of `first`
// that do not overlap give distinct cards: (2, 5) makes numbers 5 and 6, with ids 100005 and
// 100006.
std::vector<json> FakeCatalogue::waitingGoods(int count, int first)
{
    std::vector<json> out;
    for (int i = first; i < first + count; ++i) {
        const QString body = QStringLiteral("460%1").arg(i, 9, 10, QLatin1Char(u'0'));
        int sum = 0;
        // Weights 1 and 3 alternate from the left over the twelve digits without the leading zero.
        // Number 0 gives 4*1 + 6*3 = 22, so the check digit is 8 and the GTIN 04600000000008.
        // Number 6 gives 40, where the outer % 10 turns 10 into 0.
        for (int k = 0; k < body.size(); ++k)
            sum += (body.at(k).unicode() - '0') * (k % 2 == 0 ? 1 : 3);
        const QString gtin = u'0' + body + QChar(u'0' + (10 - sum % 10) % 10);
        out.push_back(listedGood(gtin, QStringLiteral("Платье женское %1").arg(i),
                                 QStringLiteral("moderation"), {QStringLiteral("notsigned")}, 100000 + i));
    }
    return out;
}

std::vector<json> FakeCatalogue::goodsOfCodes(const QStringList& codes, int count, int first)
{
    std::vector<json> out = waitingGoods(count, first);
    // The turn starts at the first code in each call, whatever `first` is. With codes 6204 and
    // 6109100000 the cards alternate between 6204000000 and 6109100000; an empty list leaves the
    // default code of listedGood.
    for (size_t i = 0; i < out.size() && !codes.isEmpty(); ++i) {
        // A heading stands for a code of its own: the heading and six zeros.
        const QString code = codes.at(qsizetype(i) % codes.size());
        out[i]["tnved"] = str(code.size() == 4 ? code + QStringLiteral("000000") : code);
    }
    return out;
}

void FakeCatalogue::setListed(std::vector<json> goods)
{
    std::lock_guard lock(m_mutex);
    m_listed = std::move(goods);
}

void FakeCatalogue::setTooMany(int total)
{
    std::lock_guard lock(m_mutex);
    m_tooMany = total;
}

void FakeCatalogue::failList(int status)
{
    std::lock_guard lock(m_mutex);
    m_listFailure = status;
}

void FakeCatalogue::failDocuments(int count, int status)
{
    std::lock_guard lock(m_mutex);
    // Only document requests that pass the authorisation and the body check use up this count.
    m_documentFailures = count;
    m_documentStatus = status;
}

void FakeCatalogue::refuseUploads(int count)
{
    std::lock_guard lock(m_mutex);
    m_uploadFailures = count;
}

QList<QByteArray> FakeCatalogue::uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

int FakeCatalogue::signaturesVerified() const
{
    std::lock_guard lock(m_mutex);
    return m_verified;
}

int FakeCatalogue::signaturesRefused() const
{
    std::lock_guard lock(m_mutex);
    return m_refusedSignatures;
}

QByteArray FakeCatalogue::documentOf(const QString& goodId) const
{
    std::lock_guard lock(m_mutex);
    // Takes m_mutex itself, so a caller must not hold it. An id no document was handed out for
    // gives an empty array.
    return m_documents.value(goodId);
}

// The document route stores each text it hands out in m_documents, and the signing route later
// compares uploads with it, so a document must be requested before its signature can pass. The
// handlers keep `this`, so the fake must live as long as the service may call them.
void FakeCatalogue::addListRoutes()
{
    // The apikey xor a bearer token; the reason of a refusal, or empty.
    const auto authorised = [this](const RecordedRequest& r) -> std::string {
        const QString key = r.param(QStringLiteral("apikey"));
        const bool bearer = hasBearer(r);
        // The two sides are equal when both credentials are present or both are missing, so
        // exactly one of them gets past this line.
        if (key.isEmpty() == !bearer)
            return "Укажите либо apikey, либо токен";
        // The lock ends with this lambda. Handlers call it before taking m_mutex themselves, since
        // locking the same std::mutex twice on one thread is not allowed.
        std::lock_guard lock(m_mutex);
        if (!key.isEmpty() && key != m_apikey)
            return "Не авторизован";
        return {};
    };
    m_http.on(
        QStringLiteral("GET"), QStringLiteral("/v4/product-list"),
        [this, authorised](const RecordedRequest& r) {
            if (const std::string why = authorised(r); !why.empty())
                return refusal(401, why);
            std::lock_guard lock(m_mutex);
            // Tested before the set list failure, so the 413 wins when both are set.
            if (m_tooMany > 0)
                return refusal(413, "Слишком много карточек в ответе", m_tooMany);
            if (m_listFailure > 0)
                return refusal(m_listFailure, "Сбой каталога");
            const QString status = r.param(QStringLiteral("good_status"));
            // The pointers refer into m_listed and stay valid because the lock is held until the
            // page has been copied.
            std::vector<const json*> matching;
            for (const json& g : m_listed)
                if (status.isEmpty() || g.value("good_status", std::string()) == str(status))
                    matching.push_back(&g);
            const size_t offset = size_t(std::max(0, r.param(QStringLiteral("offset")).toInt()));
            // A missing or unreadable limit becomes 0 and is raised to 1, so such a request gets a
            // single card. With five matching cards, offset 4 and limit 3, the page holds one card
            // while "total" stays 5.
            const size_t limit = size_t(std::clamp(r.param(QStringLiteral("limit")).toInt(), 1, 1000));
            json goods = json::array();
            for (size_t i = offset; i < matching.size() && i < offset + limit; ++i)
                goods.push_back(*matching[i]);
            return FakeResponse::json(json{{"result", json{{"total", matching.size()}, {"goods", goods}}}});
        });
    m_http.on(QStringLiteral("POST"), QStringLiteral("/v3/feed-product-document"),
              [this, authorised](const RecordedRequest& r) {
                  if (const std::string why = authorised(r); !why.empty())
                      return refusal(401, why);
                  // Parsing without exceptions turns malformed text into a discarded value, which
                  // fails is_object() below and is answered 400.
                  const json body = json::parse(r.body.toStdString(), nullptr, false);
                  if (!body.is_object() || !body.value("publicationAgreement", false) ||
                      !body.contains("gtins") || !body["gtins"].is_array())
                      return refusal(400, "Неверный запрос");
                  std::lock_guard lock(m_mutex);
                  if (m_documentFailures > 0) {
                      --m_documentFailures;
                      if (m_documentStatus != 200)
                          return refusal(m_documentStatus, "Сбой выдачи документов");
                      return FakeResponse::json(json{{"result", json{{"xmls", json::array()}}}});
                  }
                  json xmls = json::array();
                  // Documents come in the order of the requested GTINs. A GTIN that is not listed
                  // is passed over without an error, so "xmls" may be shorter than the request.
                  for (const json& gtin : body["gtins"]) {
                      for (const json& g : m_listed) {
                          if (!gtin.is_string() || g.value("gtin", std::string()) != gtin.get<std::string>())
                              continue;
                          // good_id is stored as a number; dump() gives its plain digits, which
                          // serve as the string id here and as the key in m_documents.
                          const std::string id = g["good_id"].dump();
                          // A long document with Cyrillic text and CR LF line ends.
                          std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<card good_id=\"" +
                                            id + "\">\r\n<name>" + g.value("good_name", std::string()) +
                                            "</name>\r\n";
                          for (int i = 0; i < 8; ++i)
                              xml += "<attr n=\"" + std::to_string(i) + "\">Состав: хлопок 100%</attr>\r\n";
                          xml += "</card>\r\n";
                          m_documents.insert(QString::fromStdString(id), QByteArray::fromStdString(xml));
                          xmls.push_back(json{{"goodId", id}, {"xml", xml}});
                      }
                  }
                  return FakeResponse::json(json{{"result", json{{"xmls", xmls}}}});
              });
    m_http.on(
        QStringLiteral("POST"), QStringLiteral("/v3/feed-product-sign-pkcs"),
        [this](const RecordedRequest& r) {
            if (r.header("Content-encoding") != "base64")
                return refusal(400, "Ожидается Content-encoding: base64");
            if (!hasBearer(r))
                return refusal(401, "Не авторизован");
            {
                // The upload is recorded before the set failure is applied, so uploads() also
                // holds those answered 500, but not those turned away for their headers. The block
                // ends the lock because documentOf takes it again below.
                std::lock_guard lock(m_mutex);
                m_uploads << r.body;
                if (m_uploadFailures > 0) {
                    --m_uploadFailures;
                    return refusal(500, "Сбой публикации");
                }
            }
            const json list = json::parse(r.body.toStdString(), nullptr, false);
            if (!list.is_array())
                return refusal(400, "Неверный запрос");
            json done = json::array();
            json failed = json::array();
            for (const json& item : list) {
                const std::string id = item.value("goodId", std::string());
                // Malformed base64 decodes to an empty array under this option, and an empty
                // document is never taken as issued.
                const QByteArray xml =
                    QByteArray::fromBase64(QByteArray::fromStdString(item.value("base64Xml", std::string())),
                                           QByteArray::AbortOnBase64DecodingErrors);
                const QByteArray signature =
                    QByteArray::fromStdString(item.value("signature", std::string()));
                // The document as handed out, or in the single-byte code page the one-card
                // signing converts it to.
                const QByteArray handed = documentOf(QString::fromStdString(id));
                // The test for empty text matters for an unknown id: documentOf then returns an
                // empty array, which would otherwise equal an empty upload.
                const bool issued =
                    !xml.isEmpty() && (handed == xml || platform::toCp1251(QString::fromUtf8(handed)) == xml);
                const bool good = issued && cms::verifyDetached(signature, xml);
                // Taken only after documentOf and the signature check, and anew for each element.
                std::lock_guard lock(m_mutex);
                if (good) {
                    ++m_verified;
                    done.push_back(id);
                } else {
                    ++m_refusedSignatures;
                    failed.push_back(json{{"goodId", id}, {"message", "Подпись не прошла проверку"}});
                }
            }
            // The status stays 200 even when elements failed; the client has to read "errors" to
            // learn which ones.
            return FakeResponse::json(json{{"result", json{{"signed", done}, {"errors", failed}}}});
        });
}

} // namespace testsupport
