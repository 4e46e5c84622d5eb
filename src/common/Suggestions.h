#pragma once
#include <QHash>
#include <QString>

#include <optional>

// The suggestion service ([Hosts] DaData), asked in its XML flavour: a party by INN and
// an address split into its parts. One request routine serves every lookup of the
// program, so all send the same headers and body and read answers the same bounded way.
namespace Suggestions {

enum class Service
{
    Party,   // "/suggestions/api/4_1/rs/findById/party"
    Address, // "/suggestions/api/4_1/rs/suggest/address"
};

// How a request ended.
enum class Outcome
{
    Hit,     // an answer with at least one suggestion, read into `fields`
    NoHit,   // no answer, a status other than 200, or "<SuggestResponse/>"
    NoToken, // [Hosts] DaDataToken is empty: nothing was sent
    BadXml,  // the answer is no well-formed XML (or breaks the reader's bounds)
};

struct Answer
{
    Outcome outcome = Outcome::NoHit;
    int resultCode = 0;
    // The first suggestion's element texts by their path below it, names joined by "/"
    // ("data/name/full_with_opf"); the first element of a path counts. A missing path
    // reads as an empty text through value().
    QHash<QString, QString> fields;
    QString value(const QString& path) const { return fields.value(path); }
};

// The request body: "<req><query>" + the query, XML-escaped, + "</query></req>" + CR LF,
// in UTF-8.
QByteArray RequestBody(const QString& query);

// POSTs the query to the service with the headers "HTTPOptions: [hoKeepOrigProtocol]",
// "Accept: application/xml" and "Authorization: Token " + [Hosts] DaDataToken, in that
// order, content type "application/xml". The exchange is not logged (the token would be).
Answer Request(Service service, const QString& query);

// Reads an answer text: the fields of its first `suggestions` element below the
// document element. Bounded: at most kMaxBytes of text, kMaxDepth levels and kMaxFields
// paths; nullopt when the text is no well-formed XML or breaks a bound. An answer
// without suggestions gives an empty map.
inline constexpr qsizetype kMaxBytes = 4 * 1024 * 1024;
inline constexpr int kMaxDepth = 32;
inline constexpr int kMaxFields = 2000;
std::optional<QHash<QString, QString>> ParseAnswer(const QString& text);

// The message shown when the token is missing: where to set it.
QString NoTokenMessage();

} // namespace Suggestions
