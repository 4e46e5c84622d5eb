#pragma once
#include "support/FakeOperator.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>

namespace testsupport {

// What the journal, own-codes and unload-task routes of the fake operator serve.
// Each route needs an "Authorization: Bearer" header (any token).
//   POST /api/v3/true-api/receipt/search   receipts, pageSize a page, "nextPageToken"
//        "page-<n>" while more follow; a receipt of another type or date than the
//        filter asks is left out
//   GET  /api/v4/true-api/doc/list         documents ("documentType" filters by "type")
//   GET  /api/v4/true-api/receipt/list     the codes of the receipts of group "pg" (an
//        element's "productGroup"), every one whatever was sold when and how
//   GET  /api/v4/true-api/(doc|receipt)/<id>/info   the document or receipt of that id, or a
//        document the fake took (takenDocumentInfo)
//   POST /api/v4/true-api/cises/search     codes, pageSize a page; a later page names the
//        first element of the page before it in "pagination"."sgtin"; "isLastPage" on the last
//   POST /api/v3/true-api/dispenser/tasks  a created task ("id" "task-<n>")
//   GET  /api/v3/true-api/dispenser/results        tasks
//   GET  /api/v3/true-api/dispenser/results/<id>/file   archives[id] as application/zip
struct JournalData
{
    std::mutex mutex;
    int pageSize = 1000;
    nlohmann::ordered_json receipts = nlohmann::ordered_json::array();  // elements of "results"
    nlohmann::ordered_json documents = nlohmann::ordered_json::array(); // elements of "results"
    nlohmann::ordered_json soldCodes = nlohmann::ordered_json::array(); // receipt/list "results"
    nlohmann::ordered_json codes = nlohmann::ordered_json::array();     // elements of "result"
    nlohmann::ordered_json tasks = nlohmann::ordered_json::array();     // elements of "list"
    QMap<QString, QByteArray> archives;
    int created = 0;
};

// Adds the routes to the fake; the data stays shared with the caller.
void addJournalRoutes(FakeOperator& fake, std::shared_ptr<JournalData> data);

// The sample documents of TEST_DATA_DIR "/documents", one small document per type the
// document viewer shows, each listed and answered by its "number".
nlohmann::ordered_json sampleDocuments();

} // namespace testsupport
