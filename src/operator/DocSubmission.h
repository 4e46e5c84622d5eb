#pragma once
#include "operator/OperatorToken.h"

#include <QByteArray>
#include <QString>

// Sending a signed document to the operator and reading its processing status. The
// builders of the documents only build the text and name its type; the signature,
// the submission object and the answers are read here.
namespace DocSubmission {

inline const QString kNoSignature =
    QStringLiteral("Ошибка! Не удалось создать открепленную подпись для документа. Проверьте ЭЦП");
inline const QString kNoServer = QStringLiteral("Сервер Честного знака не доступен или отсутствует интернет");
// The pause between a submission and the first look at its status.
inline constexpr int kStatusWaitMs = 8000;

// The submission object, written without blanks: "document_format" "MANUAL",
// "product_document" the standard Base64 of exactly `document` (one line),
// "signature" and "type", in that order. Every value goes through the JSON writer.
QByteArray SubmissionBody(const QByteArray& document, const QString& signature, const QString& type);

// POST /api/v3/true-api/lk/documents/create?pg=<group> with the operator token; the
// log record carries the document text and the submission object. Code 201 carries
// the document id as the whole answer; 0 means no answer.
SUZ_Unit::TrueApiAnswer PostDocument(const QByteArray& document, const QByteArray& body, const QString& group,
                                     const QString& token, bool log);

// GET /api/v4/true-api/doc/<id>/info, or .../receipt/<id>/info for cash receipts;
// withBody appends "?body=true&content=true".
SUZ_Unit::TrueApiAnswer GetDocForId(const QString& id, bool withBody, bool receipt, const QString& token,
                                    bool log);

// "error_message" of an answer, or "error" when that is empty; empty for an answer
// that is not a JSON object.
QString ErrorText(const QString& answer);

// The message after a refused submission (code other than 201 and 0).
QString CreateErrorMessage(const QString& typeName, int code, const QString& answer);

// The question asked after a submission that the operator took.
QString CreatedQuestion(const QString& typeName, const QString& id);

// The message for a status answer of the document `id`. A status answer that is a
// list is read by its first object; an answer that cannot be read is told with its
// result code.
QString StatusMessage(const QString& typeName, const QString& id, const SUZ_Unit::TrueApiAnswer& status);

} // namespace DocSubmission
