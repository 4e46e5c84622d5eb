/*
 * Signs a document, posts it to the service and turns the result into text for the user. Submit
 * does the signing and the exchange without showing anything and reports through an Outcome; the
 * two handler routines wrap it with messages. NewDocTrueApi hands the new id or an error text back
 * to its caller, while CreateDocTrueApi tells the user itself and, on request, waits and asks for
 * the processing status. A failed key leaves both handlers as an exception, whereas the other
 * failures travel in the Outcome.
 */
#include "operator/DocSubmission.h"

#include "common/Hosts.h"
#include "common/SuzUnit.h"
#include "operator/Vocabularies.h"
#include "platform/CertificateStore.h"
#include "platform/Cp1251.h"
#include "platform/HttpRequest.h"
#include "platform/JsonWriter.h"
#include "platform/Prompt.h"
#include "platform/Wait.h"

#include <QStringDecoder>
#include <QUrl>

#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

namespace DocSubmission {

namespace {

using json = nlohmann::json;
const QString kCrLf = QStringLiteral("\r\n");

// The document as text for the exchange log: its bytes are UTF-8, or single-byte
// text not yet converted; either way the log shows its letters.
QString documentText(const QByteArray& document)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(document);
    // decode() converts only when its result becomes a QString, so hasError() must be asked after
    // the line above.
    return utf8.hasError() ? platform::fromCp1251(document) : text;
}

// Anything but an object becomes an empty object, so callers can look up members of an unreadable
// answer as if they were absent.
json parseObject(const QString& text)
{
    json j = platform::jsontext::parseOrDiscarded(text);
    return j.is_object() ? j : json::object();
}

// Standard base64 with padding, written into `out`, which has room for it; a second
// whole copy of a large document is not made.
void base64Into(const QByteArray& data, char* out)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Read as unsigned bytes: a negative char would spread its sign bits over the neighbouring
    // bytes of the group.
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        // Three bytes form one 24-bit number that is cut into four 6-bit indexes: "Man" is
        // 0x4D616E, which gives 19, 22, 5, 46 and so "TWFu". The top index needs no mask, as
        // nothing lies above bit 23.
        const unsigned v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | in[i + 2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    // One or two bytes remain. The missing bits count as zero and "=" fills the group to four
    // characters: "M" gives "TQ==", "Ma" gives "TWE=".
    if (i < n) {
        const bool two = i + 1 < n;
        const unsigned v = (unsigned(in[i]) << 16) | (two ? unsigned(in[i + 1]) << 8 : 0u);
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = two ? kAlphabet[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
}

} // namespace

QByteArray SubmissionBody(const QByteArray& document, const QString& signature, const QString& type,
                          const QString& format)
{
    // The document can run to tens of megabytes: its base64 is written straight into the
    // body (base64 needs no JSON escaping) instead of passing through a JSON tree and
    // several whole copies. The two short members still go through the JSON writer.
    const auto quoted = [](const QString& text) {
        return QByteArray::fromStdString(platform::jsonQuoted(text));
    };
    const QByteArray signatureJson = quoted(signature);
    const QByteArray typeJson = quoted(type);
    const QByteArray formatJson = quoted(format);
    // The fragments fit around the values: the three short values bring their own quotes from the
    // JSON writer, while the quotes around the base64 stand at the end of kDocument and the start
    // of kSignature.
    static constexpr char kFormat[] = R"({"document_format":)";
    static constexpr char kDocument[] = R"(,"product_document":")";
    static constexpr char kSignature[] = R"(","signature":)";
    static constexpr char kType[] = R"(,"type":)";
    // sizeof counts the terminating zero of a literal, hence the two subtractions; head must be
    // the exact offset at which the base64 starts.
    const qsizetype head =
        qsizetype(sizeof kFormat) - 1 + formatJson.size() + qsizetype(sizeof kDocument) - 1;
    // Four characters for each started group of three bytes: 3 bytes give 4, 4 bytes give 8, an
    // empty document gives 0. It must agree with what base64Into writes.
    const qsizetype encoded = (document.size() + 2) / 3 * 4;
    QByteArray body;
    // The whole size is reserved up front so that neither the resize nor the later appends move a
    // large body. The sum is slightly generous, since two terminating zeros are counted.
    body.reserve(head + encoded + qsizetype(sizeof kSignature) + signatureJson.size() +
                 qsizetype(sizeof kType) + typeJson.size() + 1);
    body.append(kFormat).append(formatJson).append(kDocument);
    // The resize opens a gap whose bytes are not initialised; base64Into then fills it completely,
    // and the appends continue right behind it.
    body.resize(head + encoded);
    base64Into(document, body.data() + head);
    body.append(kSignature).append(signatureJson).append(kType).append(typeJson).append('}');
    return body;
}

// Only body is sent; document serves the log record, where it appears in readable form beside its
// base64. The group goes into the query as given, so it has to be fit for a URL already.
SUZ_Unit::TrueApiAnswer PostDocument(const QByteArray& document, const QByteArray& body, const QString& group,
                                     const QString& token, bool log)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 100;
    http.Log = log;
    http.Headers << QStringLiteral("Authorization: Bearer ") + token;
    http.Document = body;
    const QString url = Hosts::TrueApi() + QStringLiteral("/api/v3/true-api/lk/documents/create?pg=") + group;
    // The record holds the document twice as text: it is only made when it is written.
    if (log)
        http.LogText = QStringLiteral("Method: POST") + kCrLf + QStringLiteral("Request: ") + url + kCrLf +
                       QStringLiteral("Content-Type: ") + http.MimeType + kCrLf +
                       QStringLiteral("Connection: keep-alive") + kCrLf + QStringLiteral("JSON: ") +
                       documentText(document) + kCrLf + QStringLiteral("Headers: ") + http.HeadersText() +
                       QStringLiteral("Document: ") + QString::fromUtf8(body) + kCrLf;
    http.HTTPMethod(QStringLiteral("POST"), url);
    return {http.ResultCode, http.ResponseText(), http.ResponseBody};
}

SUZ_Unit::TrueApiAnswer GetDocForId(const QString& id, bool withBody, bool receipt, const QString& token,
                                    bool log)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 100;
    http.Log = log;
    http.Headers << QStringLiteral("Authorization: Bearer ") + token;
    // The id is percent-encoded because it is part of the path: a slash in it becomes %2F and
    // cannot split the segment. The log below keeps the plain id.
    QString url =
        Hosts::TrueApi() +
        (receipt ? QStringLiteral("/api/v4/true-api/receipt/") : QStringLiteral("/api/v4/true-api/doc/")) +
        QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral("/info");
    if (withBody)
        url += QStringLiteral("?body=true&content=true");
    http.LogText = QStringLiteral("Method: GET") + kCrLf + QStringLiteral("Request: ") + url + kCrLf +
                   QStringLiteral("Document: ") + id + kCrLf + QStringLiteral("Headers: ") +
                   http.HeadersText();
    http.HTTPMethod(QStringLiteral("GET"), url);
    return {http.ResultCode, http.ResponseText(), http.ResponseBody};
}

QString ErrorText(const QString& answer)
{
    const json j = parseObject(answer);
    const QString message = platform::jsontext::text(j, "error_message");
    // "error_message" wins when both members are present. The result is empty when neither is
    // there or the answer is no JSON object.
    return message.isEmpty() ? platform::jsontext::text(j, "error") : message;
}

QString CreateErrorMessage(const QString& typeName, int code, const QString& answer)
{
    QString text = ErrorText(answer);
    // An answer of another format (a proxy's page, plain text) is shown as it came.
    if (text.isEmpty() && !platform::jsontext::accept(answer))
        text = answer.trimmed().left(1000);
    return QStringLiteral("Ошибка создания документа ") + typeName + QStringLiteral(" (") +
           QString::number(code) + QStringLiteral(") Описание:  ") + kCrLf + text;
}

QString CreatedQuestion(const QString& typeName, const QString& id)
{
    return QStringLiteral("Документ ") + typeName + QStringLiteral(" № ") + id +
           QStringLiteral(" успешно создан в системе") + kCrLf +
           QStringLiteral("Вы хотите узнать результат его обработки?");
}

QString StatusMessage(const QString& typeName, const QString& id, const SUZ_Unit::TrueApiAnswer& status)
{
    const QString failed = QStringLiteral("Не удалось получить результат обработки документа. Ошибка (") +
                           QString::number(status.code) + QStringLiteral(") ");
    if (status.code == 0)
        return kNoServer;
    if (status.code != 200) {
        const QString error = platform::jsontext::text(parseObject(status.answer), "error_message");
        // A document just created may not be findable yet, so this one refusal is told as still
        // being processed. The comparison is with the exact wording of the service.
        if (error == QStringLiteral("Документ не найден в ГИС МТ"))
            return QStringLiteral("Документ обрабатывается. Проверьте результат в журнале документов");
        return failed + error;
    }
    json doc = platform::jsontext::parseOrDiscarded(status.answer);
    // The status may come as a list holding one object. An empty list stays a list and ends in the
    // failure text below, which then names code 200.
    if (doc.is_array() && !doc.empty())
        doc = doc.front();
    if (!doc.is_object())
        return failed;
    const QString state = platform::jsontext::text(doc, "status");
    const QString named = QStringLiteral("Документ ") + typeName + QStringLiteral(" № ") + id;
    if (state == QStringLiteral("CHECKED_OK"))
        return named + QStringLiteral(" успешно обработан");
    if (state == QStringLiteral("WAIT_FOR_CONTINUATION") || state == QStringLiteral("IN_PROGRESS"))
        return named + QStringLiteral(" находится на проверке") + kCrLf +
               QStringLiteral("Проверьте результат обработки в журнале документов");
    // Any other state, including one not listed above, is shown by its name together with the
    // reported errors, one per line; an error that is an object appears as its JSON text.
    QString errors;
    if (const auto it = doc.find("errors"); it != doc.end() && it->is_array())
        for (const json& e : *it)
            errors += (e.is_string() ? QString::fromStdString(e.get<std::string>())
                                     : QString::fromStdString(e.dump())) +
                      kCrLf;
    return QStringLiteral("Статус обработки документа ") + Vocab::StatusDocument(state) + kCrLf + errors;
}

Outcome Submit(const Submission& s)
{
    Outcome out;
    // The signature is made over the same bytes that SubmissionBody encodes below; changing the
    // document between the two steps would make them disagree. Without a signature nothing is
    // sent.
    const Signing::Result signature = Signing::sign(s.signer.thumbprint, s.document, false);
    if (signature.notFound) {
        out.failure = Failure::CertificateNotFound;
        return out;
    }
    if (!signature.ok()) {
        out.failure = Failure::SigningFailed;
        out.error = signature.error;
        return out;
    }
    const SUZ_Unit::TrueApiAnswer created =
        PostDocument(s.document, SubmissionBody(s.document, signature.signature, s.type, s.format), s.group,
                     s.token, s.log);
    // Code and answer are kept for a refusal too, because the error messages are built from them
    // later.
    out.code = created.code;
    out.answer = created.answer;
    if (created.code == 0)
        out.failure = Failure::NoAnswer;
    else if (created.code != 201)
        out.failure = Failure::Refused;
    else
        out.id = created.answer;
    return out;
}

// The result is an id or an error text with nothing in it to tell them apart, so a caller has to
// look at the failure or the code as well.
QString OutcomeText(const Outcome& outcome)
{
    switch (outcome.failure) {
    case Failure::None:
        return outcome.id;
    case Failure::CertificateNotFound:
    case Failure::SigningFailed:
        return kNoSignature;
    case Failure::NoAnswer:
        return kNoServer;
    case Failure::Refused:
        break;
    }
    return ErrorText(outcome.answer);
}

namespace {

// Submits for a handler: tells a missing certificate, throws when the key fails.
Outcome submitForHandler(const Submission& s)
{
    const Outcome out = Submit(s);
    if (out.failure == Failure::CertificateNotFound)
        platform::prompt().showMessage(Signing::kCertificateNotFound);
    else if (out.failure == Failure::SigningFailed)
        throw platform::SigningError(out.error);
    return out;
}

} // namespace

QString NewDocTrueApi(const Submission& s, int& code)
{
    platform::ScopedHourglass busy;
    platform::pumpEvents();
    // Set before the submission because a signing failure leaves by exception and would skip the
    // assignment below, leaving the caller with an old code.
    code = 0;
    const Outcome out = submitForHandler(s);
    code = out.code;
    return OutcomeText(out);
}

void CreateDocTrueApi(const Submission& s)
{
    platform::ScopedHourglass busy;
    platform::pumpEvents();
    const Outcome out = submitForHandler(s);
    const QString typeName = Vocab::TypeDocument(s.type);
    switch (out.failure) {
    case Failure::None:
        break;
    // A missing certificate has already been reported by submitForHandler, so the user sees this
    // message as a second one.
    case Failure::CertificateNotFound:
    case Failure::SigningFailed:
        platform::prompt().showMessage(kNoSignature);
        return;
    case Failure::NoAnswer:
        platform::prompt().showMessage(kNoServer);
        return;
    case Failure::Refused:
        platform::prompt().showMessage(CreateErrorMessage(typeName, out.code, out.answer));
        return;
    }
    // The document exists on the server by now; declining only gives up the wait for its status
    // and withdraws nothing.
    if (SUZ_Unit::MessageDlgCenter(CreatedQuestion(typeName, out.id), platform::MsgType::Confirmation,
                                   platform::Button::OK | platform::Button::Cancel) !=
        platform::ModalResult::OK)
        return;
    platform::pumpEvents();
    // Esc during the pause: the user no longer waits for the result, as if declined.
    if (!platform::pumpWait(kStatusWaitMs, platform::Pause::Stoppable))
        return;
    // The two false arguments ask the document address rather than the receipt one, and without
    // the content, as only the status and the errors are read. A failed request is worded by
    // StatusMessage too.
    const SUZ_Unit::TrueApiAnswer status = GetDocForId(out.id, false, false, s.token, s.log);
    platform::pumpEvents();
    platform::prompt().showMessage(StatusMessage(typeName, out.id, status));
}

} // namespace DocSubmission
