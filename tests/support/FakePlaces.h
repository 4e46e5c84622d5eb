#pragma once
#include "support/FakeHttpService.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>

namespace testsupport {

// A fake of the True API's places of activity, added to a FakeHttpService. Requests
// must carry "Authorization: Bearer <token>" with a token `accepts` takes (it runs on
// the server's threads), or they get 401 and "error_message". Routes:
//   GET  /api/v3/true-api/mods/list?productGroups  {"result":[places of the group]}; a
//        group without places of its own has the sample places (none unless addSamples)
//   POST /api/v3/true-api/mods/add                 the add answer set (by default
//        {"results":[{"code":201,"count":1}]}); the bodies are recorded, and while the
//        answer is 200 each place added joins the list of its groups (fiasId, kpp)
class FakePlaces
{
public:
    FakePlaces(FakeHttpService& http, std::function<bool(const QString& token)> accepts);

    // The places of a group: objects with "fiasId", "address", "kpp" (any may be missing).
    void setPlaces(const QString& group, const nlohmann::ordered_json& places);
    void setAddAnswer(int status, const nlohmann::ordered_json& answer);
    QList<QByteArray> added() const;
    // Every group without places of its own has one place of activity: the sample
    // address of the suggestion service with its FIAS id and a KPP.
    void addSamples();

private:
    std::function<bool(const QString&)> m_accepts;
    mutable std::mutex m_mutex;
    void keepAdded(const QByteArray& body);

    std::map<QString, nlohmann::ordered_json> m_places;
    nlohmann::ordered_json m_samples = nlohmann::ordered_json::array();
    int m_addStatus = 200;
    nlohmann::ordered_json m_addAnswer;
    QList<QByteArray> m_added;
};

} // namespace testsupport
