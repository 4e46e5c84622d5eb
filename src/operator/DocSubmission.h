#pragma once
#include "operator/OperatorToken.h"
#include "operator/Signing.h"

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

// The format of a document built member by member as JSON.
inline const QString kManual = QStringLiteral("MANUAL");

// The submission object, written without blanks: "document_format" (`format`),
// "product_document" the standard Base64 of exactly `document` (one line),
// "signature" and "type", in that order. Every value goes through the JSON writer.
QByteArray SubmissionBody(const QByteArray& document, const QString& signature, const QString& type,
                          const QString& format = kManual);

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

// ---- one submission, with everything it needs handed in

struct Submission
{
    QByteArray document; // signed and sent exactly as held
    QString type;        // "LP_INTRODUCE_GOODS" ...
    QString group;       // the product group the document is filed under
    QString token;       // the operator token of the request
    Signing::Signer signer;
    bool log = false; // whether the exchange goes to the exchange log
    QString format = kManual;
};

enum class Failure
{
    None,
    CertificateNotFound, // no certificate of the store has the signer's thumbprint
    SigningFailed,       // the key could not sign (Outcome::error says why)
    NoAnswer,            // nothing came back
    Refused              // the operator answered with a code other than 201
};

struct Outcome
{
    Failure failure = Failure::None;
    int code = 0;   // the operator's result code; 0 when nothing was sent or answered
    QString id;     // the document id, when the operator took it
    QString answer; // the operator's answer as it came
    QString error;  // why the key could not sign
    bool created() const { return failure == Failure::None; }
};

// Signs exactly `s.document` with the signer's certificate and submits it. Opens no
// window and asks nothing, so worker code may call it; never throws.
Outcome Submit(const Submission& s);

// What the handlers' silent submission reports: the id when the operator took the
// document, otherwise kNoSignature, kNoServer or the operator's error text.
QString OutcomeText(const Outcome& outcome);

// Submit for a handler without a dialog of its own: a missing certificate is told
// (Signing::kCertificateNotFound), a key that cannot sign throws
// platform::SigningError, as every handler's signing does. `code` gets the result
// code; the result is OutcomeText.
QString NewDocTrueApi(const Submission& s, int& code);

// Submit for a handler that tells the user the outcome: the refusal or failure, or
// the question whether to look at the processing status, and then, after
// kStatusWaitMs, that status (of the document, never a receipt). Throws as
// NewDocTrueApi does.
void CreateDocTrueApi(const Submission& s);

} // namespace DocSubmission
