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
//   GET  /api/v3/true-api/mods/list?productGroups  {"result":[places of the group]}
//   POST /api/v3/true-api/mods/add                 the add answer set (by default
//        {"results":[{"code":201,"count":1}]}); the bodies are recorded
class FakePlaces
{
public:
    FakePlaces(FakeHttpService& http, std::function<bool(const QString& token)> accepts);

    // The places of a group: objects with "fiasId", "address", "kpp" (any may be missing).
    void setPlaces(const QString& group, const nlohmann::ordered_json& places);
    void setAddAnswer(int status, const nlohmann::ordered_json& answer);
    QList<QByteArray> added() const;

private:
    std::function<bool(const QString&)> m_accepts;
    mutable std::mutex m_mutex;
    std::map<QString, nlohmann::ordered_json> m_places;
    int m_addStatus = 200;
    nlohmann::ordered_json m_addAnswer;
    QList<QByteArray> m_added;
};

} // namespace testsupport
