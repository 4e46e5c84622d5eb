#include "support/FakeSuggestions.h"

#include <QXmlStreamReader>

namespace testsupport {

namespace {

QString queryOf(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    if (xml.readNextStartElement() && xml.name() == QStringLiteral("req") && xml.readNextStartElement() &&
        xml.name() == QStringLiteral("query"))
        return xml.readElementText();
    return {};
}

} // namespace

FakeSuggestions::FakeSuggestions(FakeHttpService& http, const QString& token) : m_token(token)
{
    http.on(QStringLiteral("POST"), QStringLiteral("/suggestions/api/4_1/rs/suggest/address"),
            [this](const RecordedRequest& r) { return answer(r, true); });
    http.on(QStringLiteral("POST"), QStringLiteral("/suggestions/api/4_1/rs/findById/party"),
            [this](const RecordedRequest& r) { return answer(r, false); });
}

FakeResponse FakeSuggestions::answer(const RecordedRequest& r, bool address)
{
    FakeResponse out;
    out.contentType = QStringLiteral("application/xml");
    if (r.header("Authorization") != "Token " + m_token.toUtf8()) {
        out.status = 403;
        out.body = "<error>Forbidden</error>";
        return out;
    }
    const QString query = queryOf(r.body);
    std::lock_guard lock(m_mutex);
    m_queries << query;
    const QMap<QString, QByteArray>& answers = address ? m_addresses : m_parties;
    out.body = answers.value(query, QByteArrayLiteral("<SuggestResponse/>"));
    return out;
}

void FakeSuggestions::setAddress(const QString& query, const QByteArray& answer)
{
    std::lock_guard lock(m_mutex);
    m_addresses.insert(query, answer);
}

void FakeSuggestions::setParty(const QString& inn, const QByteArray& answer)
{
    std::lock_guard lock(m_mutex);
    m_parties.insert(inn, answer);
}

QStringList FakeSuggestions::queries() const
{
    std::lock_guard lock(m_mutex);
    return m_queries;
}

QByteArray FakeSuggestions::addressAnswer(const QString& fiasId, const QString& address)
{
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SuggestResponse><suggestions><value>") +
            address.toHtmlEscaped() +
            QStringLiteral("</value><data><postal_code>101000</postal_code><fias_id>") + fiasId +
            QStringLiteral("</fias_id></data></suggestions><suggestions><data><fias_id>") +
            QStringLiteral(
                "00000000-0000-0000-0000-000000000000</fias_id></data></suggestions></SuggestResponse>"))
        .toUtf8();
}

} // namespace testsupport
