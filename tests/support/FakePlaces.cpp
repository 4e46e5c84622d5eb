/*
 * Answers the list and add routes for places of activity from a map of places per group, with a
 * shared sample list for groups missing from it. A successful add writes into that map, so the
 * next list request shows the new place. Handlers and the test's setters share this state under
 * one mutex, while the token check runs before it is taken. The handlers capture the object
 * itself, which must therefore outlive their use by the HTTP service.
 */
#include "support/FakePlaces.h"

#include "support/FakeSuggestions.h"

namespace testsupport {

using json = nlohmann::ordered_json;

namespace {
std::string text(const QString& s)
{
    return s.toStdString();
}
} // namespace

FakePlaces::FakePlaces(FakeHttpService& http, std::function<bool(const QString&)> accepts)
    : m_accepts(std::move(accepts))
{
    m_addAnswer = json{{"results", json::array({json{{"code", 201}, {"count", 1}}})}};
    auto refused = [this](const RecordedRequest& r) {
        const QByteArray auth = r.header("Authorization");
        // Skips the 7 characters of "Bearer ", so "Bearer abc" passes "abc" to the check.
        return !auth.startsWith("Bearer ") || !m_accepts(QString::fromUtf8(auth.mid(7)));
    };
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/true-api/mods/list"),
            [this, refused](const RecordedRequest& r) {
                if (refused(r))
                    return FakeResponse::json(json{{"error_message", "Токен недействителен"}}, 401);
                std::lock_guard lock(m_mutex);
                const auto it = m_places.find(r.param(QStringLiteral("productGroups")));
                return FakeResponse::json(json{{"result", it == m_places.end() ? m_samples : it->second}});
            });
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/mods/add"),
            [this, refused](const RecordedRequest& r) {
                if (refused(r))
                    return FakeResponse::json(json{{"error_message", "Токен недействителен"}}, 401);
                std::lock_guard lock(m_mutex);
                // Recorded whatever the status, so added() also shows the bodies of refused adds.
                m_added << r.body;
                if (m_addStatus == 200)
                    keepAdded(r.body);
                return FakeResponse::json(m_addAnswer, m_addStatus);
            });
}

// Runs with m_mutex already held by the add handler; locking it here would deadlock. Malformed
// entries are skipped one by one and the rest are kept.
void FakePlaces::keepAdded(const QByteArray& body)
{
    const json j = json::parse(body.toStdString(), nullptr, false);
    if (!j.is_object() || !j.contains("mods") || !j["mods"].is_array())
        return;
    for (const json& mod : j["mods"]) {
        if (!mod.is_object() || !mod.contains("productGroup") || !mod["productGroup"].is_array())
            continue;
        json place = json::object();
        for (const char* key : {"fiasId", "kpp"})
            if (mod.contains(key) && mod[key].is_string())
                place[key] = mod[key];
        for (const json& group : mod["productGroup"]) {
            if (!group.is_string())
                continue;
            const QString name = QString::fromStdString(group.get<std::string>());
            // Once a group has an entry, the list route stops falling back to the samples, so they
            // are copied in first. With one sample, the first add leaves two places.
            if (m_places.find(name) == m_places.end())
                m_places[name] = m_samples;
            m_places[name].push_back(place);
        }
    }
}

void FakePlaces::addSamples()
{
    std::lock_guard lock(m_mutex);
    m_samples = json::array({json{{"fiasId", text(FakeSuggestions::sampleFiasId())},
                                  {"address", "101000, г Москва, ул Тверская, д 1"},
                                  {"kpp", "770701001"}}});
}

void FakePlaces::setPlaces(const QString& group, const nlohmann::ordered_json& places)
{
    // Replaces the whole list, added places included. An empty array still counts as an entry, so
    // the group then lists nothing rather than the samples.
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
