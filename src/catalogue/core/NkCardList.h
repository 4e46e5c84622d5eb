#pragma once
#include "catalogue/core/NK_ALL.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

// The participant's own cards as the catalogue lists them (a page of at most 1000 at
// a time), and the publication of the cards that wait for the participant's
// signature: the requests, and bounded readers of their answers that give plain
// values.
namespace NkCardList {

inline constexpr int kPageSize = 1000;
// The bounds of a list page's answer: more goods than this make it unreadable.
inline constexpr int kMaxGoods = 5000;
// The most cards a list is taken for: a total beyond it is no participant's real list,
// and followed page by page it would ask the catalogue up to a million times.
inline constexpr int kMaxTotal = 1'000'000;
// The message refusing an answer whose total is beyond kMaxTotal; empty when it is not.
QString overLargeTotal(int total);
// The bounds of a document answer: documents beyond these make it unreadable.
inline constexpr int kMaxDocuments = 100;
inline constexpr qsizetype kMaxDocumentBytes = 16 * 1024 * 1024;

// What a list request asks for.
struct Query
{
    QDate startDate, stopDate;
    QTime startTime, stopTime;
    QString status; // the good_status word; empty for any status
    QString apikey; // blank: the bearer token goes instead
    QString token;
    int limit = 1000; // the cards a page asks for
};

// The address of one page: limit, offset, the date window and the status parameter
// (the apikey is added by the request).
QString ProductListUrl(const QString& base, int offset, const Query& query);
// One page; code 0 and no answer when none came.
NK_ALL::Answer RequestProductList(const QString& base, int offset, const Query& query);

// One listed card of the form's product group, cell by cell.
struct CardLine
{
    QString gtin;
    QString name;  // with every double quote as "&quot;"
    QString brand; // the same
    QString status;
    QString detailed; // the status array as its JSON text
    QString goodId;
    QString date, time; // the two halves of updated_date
};

// One page's answer: false when it is no JSON, holds no "result" object or goes beyond
// the bounds. `total` gets result.total; `lines` gets the cards whose TN VED code
// begins with one of the four-digit `headings` or a subheading of five to nine digits,
// or is one of its ten-digit codes (a group that lists some codes of a heading only;
// listed beside its whole heading, the heading's other ten-character codes are left
// out), in the answer's order; `noGoods` tells that
// result.goods is missing or empty. With `anywhere` a card whose TN VED holds a heading
// anywhere is kept too.
bool ParseProductList(const QString& answer, const QStringList& headings, int& total, QList<CardLine>& lines,
                      bool* noGoods = nullptr, bool anywhere = false);
// The error lines of a refused request (the message of each result.errors[] element
// followed by CR LF; the text of result when there is no such list) and result.total
// as text.
QString ErrorLines(const QString& answer, QString* total = nullptr);

// ---- publication

// {"gtins":[...],"publicationAgreement":true}
QByteArray DocumentRequestBody(const QStringList& gtins);
// POST /v3/feed-product-document: the apikey in the query when not blank (then no
// bearer line), else the bearer line; the answer kept as the bytes received.
NK_ALL::Answer RequestCardDocuments(const QString& base, const QByteArray& body, const QString& apikey,
                                    const QString& token,
                                    NK_ALL::LogRecord log = NK_ALL::LogRecord::Publication);

struct Document
{
    QString goodId;
    QByteArray xml; // the document's bytes as received (JSON escapes resolved)
};
// The documents of an answer's result.xmls, in order; false when the answer is no JSON,
// has no result.xmls array or goes beyond the bounds. An empty array reads as true
// with no documents.
bool ReadDocuments(const QByteArray& answer, QList<Document>& documents);

// What signing a packet gave.
enum class Signed
{
    Array,   // `array` holds the signed array
    Failed,  // a signature came back empty (the failure mark)
    NoCards, // the answer listed no document
};
// The upload's array: one {"goodId","base64Xml","signature"} per document, Base64
// without line breaks, each signature a detached one over exactly the document's
// bytes.
Signed BuildSignedCardArray(const QList<Document>& documents,
                            const std::function<QString(const QByteArray&)>& sign, QByteArray& array);
// POST /v3/feed-product-sign-pkcs with "Content-encoding:base64" and the bearer line.
NK_ALL::Answer SendSignedCards(const QString& base, const QByteArray& array, const QString& token,
                               NK_ALL::LogRecord log = NK_ALL::LogRecord::Publication);
// result.signed and result.errors of an upload's answer, each as its JSON text.
void ReadSignAnswer(const QString& answer, QString& signedText, QString& errorsText);

} // namespace NkCardList
