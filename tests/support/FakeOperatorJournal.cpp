/*
 * Serves receipts, documents, codes and unload tasks from a JournalData that the test fills and
 * may change while the server runs. Each handler checks the header and, where it reads one, the
 * body, then locks the data's mutex and picks or pages elements straight from the stored JSON. The
 * handlers share ownership of the data but only refer to the fake, which must outlive them. A
 * caller that touches the data after the routes are added has to hold the same mutex.
 * sampleDocuments supplies ready elements for the documents list.
 */
#include "support/FakeOperatorJournal.h"

#include "support/FakeOperatorCodes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

using json = nlohmann::ordered_json;

// A size above 7 means at least one character follows "Bearer ". The token is not compared with
// the issued ones, so a test can use these routes without signing in.
bool bearer(const RecordedRequest& r)
{
    return r.header("Authorization").startsWith("Bearer ") && r.header("Authorization").size() > 7;
}

FakeResponse refusal(int status, const char* message)
{
    return FakeResponse::json(json{{"error_message", message}}, status);
}

// Gives an empty string for a value that is no object, a missing key or a member that is not a
// string, so odd test data is passed over and does not throw inside a handler.
std::string str(const json& j, const char* key)
{
    const auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

void addJournalRoutes(FakeOperator& fake, std::shared_ptr<JournalData> data)
{
    FakeHttpService& http = fake.http();
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/receipt/search"),
            [data](const RecordedRequest& r) {
                if (!bearer(r))
                    return refusal(401, "Доступ запрещен");
                const json body = json::parse(r.body.toStdString(), nullptr, false);
                if (!body.is_object() || !body.contains("filter"))
                    return refusal(400, "Неверный запрос");
                const json& filter = body["filter"];
                const std::string from = filter["sourceDocDate"].value("from", "");
                const std::string to = filter["sourceDocDate"].value("to", "");
                const json types = filter["details"].value("receiptTypes", json::array());
                std::lock_guard lock(data->mutex);
                json chosen = json::array();
                for (const json& e : data->receipts) {
                    const std::string when = e["details"].value("documentDateTime", "");
                    // Dates are compared as text, which follows time only while both sides use the
                    // same ISO form. Both bounds are included, but a bare "2026-12-13" as the
                    // upper one leaves out "2026-12-13T10:15:00.000Z", since the longer text sorts
                    // after its own prefix.
                    if (when < from || when > to)
                        continue;
                    // Only the first type of the filter is compared; an empty or absent list lets
                    // every type through.
                    if (!types.empty() && types.front() != e["details"].value("receiptType", ""))
                        continue;
                    chosen.push_back(e);
                }
                const std::string token = body["pagination"].value("pageToken", "");
                // Drops the five characters of "page-", so "page-2" gives 2; no token means page
                // 0.
                const int page = token.empty() ? 0 : std::stoi(token.substr(5));
                json answer;
                answer["results"] = json::array();
                // Pages are cut from the filtered receipts, so the filter must stay the same from
                // page to page. With 5 matches and a pageSize of 2, page 0 holds elements 0 and 1
                // and names "page-1", page 1 holds 2 and 3 and names "page-2", and page 2 holds
                // element 4 and has no token, as 6 is not below 5.
                for (int i = page * data->pageSize; i < int(chosen.size()) && i < (page + 1) * data->pageSize;
                     ++i)
                    answer["results"].push_back(chosen[size_t(i)]);
                if ((page + 1) * data->pageSize < int(chosen.size()))
                    answer["nextPageToken"] = "page-" + std::to_string(page + 1);
                return FakeResponse::json(answer);
            });
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v4/true-api/doc/list"),
            [data](const RecordedRequest& r) {
                if (!bearer(r))
                    return refusal(401, "Доступ запрещен");
                QStringList types;
                // The parameters are walked one by one because "documentType" may be repeated;
                // each value given is accepted.
                for (const auto& [name, value] : r.params)
                    if (name == QStringLiteral("documentType"))
                        types << value;
                std::lock_guard lock(data->mutex);
                json answer;
                answer["results"] = json::array();
                for (const json& e : data->documents)
                    if (types.isEmpty() || types.contains(QString::fromStdString(str(e, "type"))))
                        answer["results"].push_back(e);
                return FakeResponse::json(answer);
            });
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v4/true-api/receipt/list"),
            [data](const RecordedRequest& r) {
                if (!bearer(r))
                    return refusal(401, "Доступ запрещен");
                const std::string group = r.param("pg").toStdString();
                std::lock_guard lock(data->mutex);
                json answer;
                answer["results"] = json::array();
                for (const json& e : data->soldCodes)
                    if (str(e, "productGroup") == group)
                        answer["results"].push_back(e);
                return FakeResponse::json(answer);
            });
    // This route stands in front of the code routes' document info, so it answers for
    // the documents the fake took as well.
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v4/true-api/(doc|receipt)/[^/]+/info"),
            [data, &fake](const RecordedRequest& r) {
                if (!bearer(r))
                    return refusal(401, "Доступ запрещен");
                const std::string id = r.path.section(u'/', -2, -2).toStdString();
                const bool receipt = r.path.contains(QStringLiteral("/receipt/"));
                {
                    // The inner block releases the lock before the fake is asked for its own
                    // documents, so the journal's mutex is not held during that call.
                    std::lock_guard lock(data->mutex);
                    for (const json& e : receipt ? data->receipts : data->documents) {
                        // Receipts are known by "did" inside "details", documents by "number" at
                        // the top level.
                        const std::string own = receipt ? str(e["details"], "did") : str(e, "number");
                        if (own == id) {
                            // A copy, so that the added "id" does not end up in the stored element
                            // and in later list answers.
                            json doc = e;
                            doc["id"] = id;
                            return FakeResponse::json(json::array({doc}));
                        }
                    }
                }
                if (auto taken = takenDocumentInfo(fake, QString::fromStdString(id)))
                    return *taken;
                return refusal(404, "Документ не найден");
            });
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v4/true-api/cises/search"),
            [data](const RecordedRequest& r) {
                if (!bearer(r))
                    return refusal(401, "Доступ запрещен");
                const json body = json::parse(r.body.toStdString(), nullptr, false);
                if (!body.is_object() || !body.contains("pagination"))
                    return refusal(400, "Неверный запрос");
                const std::string after = body["pagination"].value("sgtin", "");
                std::lock_guard lock(data->mutex);
                // A later page names the first element of the page before it.
                size_t start = 0;
                // With 5 codes and a pageSize of 2, the first page holds codes 0 and 1. Naming
                // code 0 starts the next at 2, and naming code 2 starts the last at 4. A value
                // that matches no code starts again from the beginning.
                for (size_t i = 0; i < data->codes.size(); ++i)
                    if (str(data->codes[i], "sgtin") == after)
                        start = i + size_t(data->pageSize);
                json answer;
                answer["result"] = json::array();
                size_t i = start;
                for (; i < data->codes.size() && i < start + size_t(data->pageSize); ++i)
                    answer["result"].push_back(data->codes[i]);
                // Also true when there are no codes, or when start already lies past the end and
                // the loop adds nothing.
                answer["isLastPage"] = i >= data->codes.size();
                return FakeResponse::json(answer);
            });
    http.on(QStringLiteral("POST"), QStringLiteral("/api/v3/true-api/dispenser/tasks"),
            [data](const RecordedRequest& r) {
                if (!bearer(r))
                    return refusal(401, "Доступ запрещен");
                const json body = json::parse(r.body.toStdString(), nullptr, false);
                // "params" has to be a string, so a nested JSON object in its place is refused.
                if (!body.is_object() || !body.contains("params") || !body["params"].is_string())
                    return refusal(400, "Неверный запрос");
                std::lock_guard lock(data->mutex);
                // Counted under the lock, so simultaneous requests get different ids, the first
                // being "task-1". The new task is not added to data->tasks: the results route
                // lists only what the test put there.
                ++data->created;
                json task{{"id", "task-" + std::to_string(data->created)},
                          {"name", body.value("name", "")},
                          {"createDate", "2026-12-13T10:15:00.000Z"},
                          {"currentStatus", "PREPARATION"},
                          {"orgInn", "7701234567"},
                          {"periodicity", body.value("periodicity", "")},
                          {"productGroupCode", body.value("productGroupCode", "")},
                          {"timeoutSecs", 86400}};
                return FakeResponse::json(task);
            });
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/true-api/dispenser/results"),
            [data](const RecordedRequest& r) {
                if (!bearer(r))
                    return refusal(401, "Доступ запрещен");
                std::lock_guard lock(data->mutex);
                return FakeResponse::json(json{{"list", data->tasks}});
            });
    http.on(QStringLiteral("GET"), QStringLiteral("/api/v3/true-api/dispenser/results/[^/]+/file"),
            [data](const RecordedRequest& r) {
                if (!bearer(r))
                    return refusal(401, "Доступ запрещен");
                const QString id = r.path.section(u'/', -2, -2);
                std::lock_guard lock(data->mutex);
                // Asked separately from the value, so an archive stored with no bytes is still
                // answered with its empty body and not with 404.
                if (!data->archives.contains(id))
                    return refusal(404, "Выгрузка не найдена");
                FakeResponse answer;
                answer.body = data->archives.value(id);
                answer.contentType = QStringLiteral("application/zip");
                return answer;
            });
}

json sampleDocuments()
{
    json out = json::array();
    const QDir dir(QStringLiteral(TEST_DATA_DIR "/documents"));
    // Sorted by name, so the order of the documents does not depend on the file system. A missing
    // folder gives an empty array.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        json doc = json::parse(f.readAll().toStdString(), nullptr, false);
        // A file may hold the document itself or the one-element array that an info route answers
        // with. An array of any other size stays an array and is dropped by the check below, as is
        // text that does not parse.
        if (doc.is_array() && doc.size() == 1)
            doc = doc.front();
        // "number" is required because the info route finds a document by it.
        if (doc.is_object() && doc.contains("number"))
            out.push_back(std::move(doc));
    }
    return out;
}

} // namespace testsupport
