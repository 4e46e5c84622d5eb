/*
 * Imitates the operator's sign-in and account services on an HTTP service of its own. A client
 * fetches a uuid with random text, returns the text signed, and gets a token that authorised()
 * then requires on the EDO, balance and prequest routes. Tests steer the answers through setters
 * and read back tokens, refusals and documents. These members are shared between the test and the
 * request handlers, so they are accessed under m_mutex; authorised() and signIn() lock it
 * themselves and must be called without it held.
 */
#include "support/FakeOperator.h"

#include "support/CmsCheck.h"
#include "support/FakeOperatorCodes.h"

#include <QRandomGenerator>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <memory>

namespace testsupport {

namespace {

using json = nlohmann::ordered_json;

FakeResponse refusal(int status, const QString& message)
{
    return FakeResponse::json(json{{"error_message", message.toStdString()}}, status);
}

// The result is an object whatever the client sent; broken JSON becomes an empty one, whose
// members then read as missing.
json parseBody(const QByteArray& body)
{
    json j = json::parse(body.toStdString(), nullptr, false);
    return j.is_object() ? j : json::object();
}

// A missing member and one that is not a string both give a null QString, so callers need only
// isEmpty().
QString member(const json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QByteArray randomText()
{
    // sizeof counts the closing zero byte as well, so one is subtracted: 37 - 1 = 36 characters,
    // and bounded() yields indexes 0 to 35.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray text;
    for (int i = 0; i < 30; ++i)
        text += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return text;
}

} // namespace

// The handlers capture this, so they rely on the fake's members while requests are being served.
FakeOperator::FakeOperator(int port) : m_http(port)
{
    m_http.allowUnmatched(false);
    m_http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/true-api/auth/key"),
              [this](const RecordedRequest&) {
                  const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                  const QByteArray data = randomText();
                  {
                      // Each request adds its own pair, so several sign-ins may be open at once.
                      // The text is kept because signIn() compares the signed content with it.
                      std::lock_guard lock(m_mutex);
                      m_issued.insert(uuid, data);
                  }
                  return FakeResponse::json(json{{"uuid", uuid.toStdString()}, {"data", data.toStdString()}});
              });
    // Both sign-in routes share signIn(); the flag marks the certificate route, which can be
    // switched off and can offer organisations.
    m_http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/auth/cert/"),
              [this](const RecordedRequest& r) { return signIn(r, true); });
    m_http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/auth/simpleSignIn"),
              [this](const RecordedRequest& r) { return signIn(r, false); });
    m_http.on(QStringLiteral("GET"), QStringLiteral("/api/v4/true-api/edo/inn/[0-9]+"),
              [this](const RecordedRequest& r) {
                  // Checked before the lock below, because authorised() takes the same mutex.
                  if (!authorised(r))
                      return refusal(401, QStringLiteral("Доступ запрещен"));
                  // The part after the last slash, digits only by the route's pattern:
                  // ".../edo/inn/7700000000" gives "7700000000".
                  const QString inn = r.path.section(u'/', -1);
                  std::lock_guard lock(m_mutex);
                  if (!m_edoIds.contains(inn))
                      return refusal(404, QStringLiteral("Участник не найден"));
                  return FakeResponse::json(
                      json{{"id", m_edoIds.value(inn).toStdString()}, {"inn", inn.toStdString()}});
              });
    m_http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/true-api/elk/product-groups/balance(/all)?"),
              [this](const RecordedRequest& r) {
                  if (!authorised(r))
                      return refusal(401, QStringLiteral("Доступ запрещен"));
                  std::lock_guard lock(m_mutex);
                  return FakeResponse::json(
                      json{{"contractId", m_contractId.toStdString()}, {"balance", m_balance}});
              });
    m_http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/elk/crm-api/prequests"),
              [this](const RecordedRequest& r) {
                  if (!authorised(r))
                      return refusal(401, QStringLiteral("Доступ запрещен"));
                  const json body = parseBody(r.body);
                  // The values must be JSON strings: "amount": "100" passes, while the number 100
                  // reads as missing and is refused with 400.
                  if (member(body, "contractId").isEmpty() || !member(body, "sendto").contains(u'@') ||
                      member(body, "amount").isEmpty())
                      return refusal(400, QStringLiteral("Неверные параметры запроса"));
                  {
                      // The contract must be the one given to setBalance().
                      std::lock_guard lock(m_mutex);
                      if (member(body, "contractId") != m_contractId)
                          return refusal(400, QStringLiteral("Лицевой счет не найден"));
                  }
                  return FakeResponse::json(json::object());
              });
    addCodeRoutes(*this);
}

// Gives a test a working token without a sign-in, by adding it to the list that authorised()
// searches.
QString FakeOperator::issueToken()
{
    const QString token =
        QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QUuid::createUuid().toString(QUuid::Id128);
    std::lock_guard lock(m_mutex);
    m_tokens << token;
    return token;
}

void FakeOperator::setAuthCert(bool available)
{
    std::lock_guard lock(m_mutex);
    m_authCert = available;
}

// The pairs are name, then INN. A non-empty list also changes how the certificate sign-in treats
// the uuid, see signIn().
void FakeOperator::setOrganisations(const QList<QPair<QString, QString>>& organisations)
{
    std::lock_guard lock(m_mutex);
    m_organisations = organisations;
}

// Concerns simpleSignIn only; the certificate route does not ask for an INN.
void FakeOperator::setRequireInn(bool require)
{
    std::lock_guard lock(m_mutex);
    m_requireInn = require;
}

QStringList FakeOperator::issuedTokens() const
{
    std::lock_guard lock(m_mutex);
    return m_tokens;
}

QString FakeOperator::lastSignerInn() const
{
    std::lock_guard lock(m_mutex);
    return m_lastSignerInn;
}

// The INN sent in the body of the last successful sign-in, empty if it had none; lastSignerInn()
// is the one read from the signature.
QString FakeOperator::lastSignInInn() const
{
    std::lock_guard lock(m_mutex);
    return m_lastInn;
}

// Reasons are added by signIn() as it refuses; the bare 404 of a switched-off certificate route
// adds none.
QStringList FakeOperator::refusals() const
{
    std::lock_guard lock(m_mutex);
    return m_refusals;
}

QList<FakeOperator::TakenDocument> FakeOperator::takenDocuments() const
{
    std::lock_guard lock(m_mutex);
    return m_taken;
}

void FakeOperator::recordDocument(const TakenDocument& taken)
{
    std::lock_guard lock(m_mutex);
    m_taken.append(taken);
}

void FakeOperator::setSetGtins(const QStringList& gtins)
{
    std::lock_guard lock(m_mutex);
    m_setGtins = gtins;
}

bool FakeOperator::isSetGtin(const QString& gtin) const
{
    std::lock_guard lock(m_mutex);
    return m_setGtins.contains(gtin);
}

void FakeOperator::setEdoId(const QString& inn, const QString& id)
{
    std::lock_guard lock(m_mutex);
    m_edoIds.insert(inn, id);
}

// The amount goes out in kopecks as given, so 12345 stands for 123.45 roubles. Setting both values
// under one lock keeps a balance answer from mixing old and new.
void FakeOperator::setBalance(const QString& contractId, qint64 kopecks)
{
    std::lock_guard lock(m_mutex);
    m_contractId = contractId;
    m_balance = kopecks;
}

// The content must match byte for byte, and a message from which no content can be taken counts as
// a mismatch.
bool FakeOperator::verifyAttached(const QByteArray& base64, const QByteArray& content)
{
    const std::optional<QByteArray> signedContent = cms::attachedContent(base64);
    return signedContent && *signedContent == content;
}

// The checks run from route to uuid to signature to INN, and the uuid is removed only after all
// have passed, so a refused attempt can be repeated with the same uuid.
FakeResponse FakeOperator::signIn(const RecordedRequest& request, bool authCert)
{
    const json body = parseBody(request.body);
    const QString uuid = member(body, "uuid");
    const QByteArray signature = member(body, "data").toLatin1();
    const QString inn = member(body, "inn");

    // Held to the end, so looking up a uuid and spending it are one step: two simultaneous
    // requests cannot both use up the same one.
    std::lock_guard lock(m_mutex);
    // Runs with the mutex already held, so it writes m_refusals directly and must not lock.
    const auto refuse = [&](int status, const QString& reason) {
        m_refusals << reason;
        return refusal(status, reason);
    };
    // Looks like a route that does not exist: a 404 with no content type and no error object.
    if (authCert && !m_authCert) {
        FakeResponse missing;
        missing.status = 404;
        missing.contentType.clear();
        return missing;
    }
    if (!m_issued.contains(uuid))
        return refuse(401, QStringLiteral("Неизвестный или использованный uuid"));
    if (!verifyAttached(signature, m_issued.value(uuid)))
        return refuse(401, QStringLiteral("Подпись не прошла проверку"));
    // Only the presence of an INN is checked, not whether it is among the organisations.
    if (!authCert && m_requireInn && inn.isEmpty())
        return refuse(400, QStringLiteral("Укажите в запросе inn организации"));

    // The uuid is spent on a token, unless the user works under a power of attorney
    // and signs in again with the chosen INN; a refusal for a missing INN leaves it
    // usable too, so the client can repeat the sign-in with the INN.
    const bool choiceFollows = authCert && !m_organisations.isEmpty();
    // With organisations set, the certificate sign-in keeps the uuid and the following
    // simpleSignIn removes it; a third attempt is then refused as unknown.
    if (!choiceFollows)
        m_issued.remove(uuid);
    const QString token =
        QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QUuid::createUuid().toString(QUuid::Id128);
    // The token works at once, even when a choice of organisation is still to follow.
    m_tokens << token;
    // Reached only on success, so a refused attempt leaves the previous values for the test to
    // read.
    m_lastInn = inn;
    m_lastSignerInn = cms::signerInn(signature);
    json answer{{"token", token.toStdString()}};
    if (authCert) {
        // Sent as false when there are no organisations, while the list itself is then left out.
        answer["mchdUser"] = !m_organisations.isEmpty();
        if (!m_organisations.isEmpty()) {
            json orgs = json::array();
            for (const auto& [name, orgInn] : m_organisations)
                orgs.push_back(json{{"fullName", name.toStdString()}, {"inn", orgInn.toStdString()}});
            answer["organisations"] = orgs;
        }
    }
    return FakeResponse::json(answer);
}

bool FakeOperator::authorised(const RecordedRequest& request) const
{
    const QByteArray auth = request.header("Authorization");
    if (!auth.startsWith("Bearer "))
        return false;
    std::lock_guard lock(m_mutex);
    // Skips the 7 characters of "Bearer " and looks for an exact match among the issued tokens;
    // the token's own content is not examined.
    return m_tokens.contains(QString::fromLatin1(auth.mid(7)));
}

} // namespace testsupport
