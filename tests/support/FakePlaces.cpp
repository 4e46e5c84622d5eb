#include "support/FakePlaces.h"

namespace testsupport {

using json = nlohmann::ordered_json;

FakePlaces::FakePlaces(FakeHttpService& http, std::function<bool(const QString&)> accepts)
    : m_accepts(std::move(accepts))
{
    m_addAnswer = json{{"results", json::array({json{{"code", 201}, {"count", 1}}})}};
    auto refused = [this](const RecordedRequest& r) {
        const QByteArray auth = r.header("Authorization");
        return !auth.startsWith("Bearer ") || !m_accepts(QString::fromUtf8(auth.mid(7)));
    };
    http.on(
        QStringLiteral("GET"), QStringLiteral("/api/v3/true-api/mods/list"),
        [this, refused](const RecordedRequest& r) {
            if (refused(r))
                return FakeResponse::json(json{{"error_message", "Токен недействителен"}}, 401);
            std::lock_guard lock(m_mutex);
            const auto it = m_places.find(r.param(QStringLiteral("productGroups")));
            return FakeResponse::json(json{{"result", it == m_places.end() ? json::array() : it->second}});
        });
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/mods/add"),
            [this, refused](const RecordedRequest& r) {
                if (refused(r))
                    return FakeResponse::json(json{{"error_message", "Токен недействителен"}}, 401);
                std::lock_guard lock(m_mutex);
                m_added << r.body;
                return FakeResponse::json(m_addAnswer, m_addStatus);
            });
}

void FakePlaces::setPlaces(const QString& group, const nlohmann::ordered_json& places)
{
    std::lock_guard lock(m_mutex);
    m_places[group] = places;
}

void FakePlaces::setAddAnswer(int status, const nlohmann::ordered_json& answer)
{
    std::lock_guard lock(m_mutex);
    m_addStatus = status;
    m_addAnswer = answer;
}

QList<QByteArray> FakePlaces::added() const
{
    std::lock_guard lock(m_mutex);
    return m_added;
}

} // namespace testsupport
