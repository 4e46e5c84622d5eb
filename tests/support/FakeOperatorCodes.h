#pragma once
#include "support/FakeHttpService.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace testsupport {

class FakeOperator;

// The fake operator's routes for signed documents and code queries:
//   POST /api/v3/true-api/lk/documents/create?pg=   201 with a new document id for a
//        submission object whose detached signature verifies over its decoded
//        "product_document", kept decoded with its type and group (takenDocuments);
//        400 with "error_message" otherwise
//   GET  /api/v4/true-api/doc/<id>/info, /api/v4/true-api/receipt/<id>/info (any id, also empty)
//        [{"number","status":"CHECKED_OK","type"}] for a document it took (the type it
//        was sent as), 404
//        "Документ не найден в ГИС МТ" for any other id
//   POST /api/v3/true-api/cises/info         one element per code of the JSON array (a set
//        code, one of a GTIN given to setSetGtins, as setCisInfo)
//   POST /api/v3/true-api/cises/short/list   one {"result":{"cis","status"}} per code
//   POST /api/v3/true-api/cises/history      [] (no history)
// Every route asks for a token the fake issued. A test replaces a route's answer
// with its own (FakeHttpService answers by the latest route), often a fixture file
// of TEST_DATA_DIR "/cises".
void addCodeRoutes(FakeOperator& op);

// The info answer for a document the fake took ([{"number","status":"CHECKED_OK",
// "type"}] with the type it was sent as), nullopt for any other id. Every route that
// answers document info asks it first, so a document just sent can be looked up.
std::optional<FakeResponse> takenDocumentInfo(const FakeOperator& op, const QString& id);

// The element cises/info gives for a code without a fixture: status "INTRODUCED",
// the GTIN of characters 3 to 16, a product name, owner and producer.
nlohmann::ordered_json defaultCisInfo(const QString& code);

// The element cises/info gives for a set code: "packageType" "SET", the status given
// ("APPLIED" for a set not formed yet) and, for a set already formed, its units as
// "child".
nlohmann::ordered_json setCisInfo(const QString& code, const QString& status = QStringLiteral("APPLIED"),
                                  const QStringList& children = {});

// The operator's answer to too many requests: 429, "Retry-After: 1" and an
// "error_message".

FakeResponse tooManyRequests();

// A fixture of TEST_DATA_DIR "/cises/<name>", read whole (empty when missing).
QByteArray cisesFixture(const QString& name);

} // namespace testsupport
