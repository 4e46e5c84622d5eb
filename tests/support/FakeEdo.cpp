/*
 * Imitates the operator's electronic document routes on the fake operator's HTTP service:
 * journals, contents, printed forms, uploads and signatures. The constructor registers handlers
 * that share one mutex-guarded data object with the setters and getters, so a test can change
 * answers and inspect requests while the server runs. An incoming document is signed in steps:
 * post an event, fetch the content made for it, then post a detached signature over exactly those
 * bytes. An outgoing one is uploaded first, which stores it and lists it as a draft, and is then
 * signed over the stored bytes. Journal entries and document bodies are held apart, so one can
 * exist without the other.
 */
#include "support/FakeEdo.h"

#include "platform/Cp1251.h"
#include "support/CmsCheck.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

#include <nlohmann/json.hpp>

namespace testsupport {

namespace {

const QString kIncoming = QStringLiteral("incoming-documents");

FakeResponse status(int code, const char* body)
{
    FakeResponse r;
    r.status = code;
    r.body = body;
    return r;
}

// Both directions share one item layout; only the key of the other party differs, "sender" for
// incoming and "recipient" for outgoing documents.
nlohmann::ordered_json journal(const QList<FakeEdo::Entry>& entries, bool incoming)
{
    auto items = nlohmann::ordered_json::array();
    for (const FakeEdo::Entry& e : entries) {
        nlohmann::ordered_json item;
        item["id"] = e.id.toStdString();
        item["number"] = e.number.toStdString();
        item["date"] = e.date;
        item["create_time_stamp"] = e.created;
        item["total_price"] = e.totalPrice;
        item["total_vat_amount"] = e.totalVat;
        item["type"] = e.type;
        item["status"] = e.status;
        item[incoming ? "sender" : "recipient"] = {{"name", e.partyName.toStdString()},
                                                   {"inn", e.partyInn.toStdString()}};
        items.push_back(item);
    }
    // The count is the size of the list passed in, which the journal route has already cut to the
    // requested limit.
    return {{"items", items}, {"count", entries.size()}};
}

// Hundredths of a rouble ("272.00", "272,5") as kopecks; 0 for a text that is none.
qint64 kopecks(QString sum)
{
    sum.replace(u',', u'.');
    bool ok = false;
    const double value = sum.toDouble(&ok);
    // Rounding is needed because the product may fall just below the whole number: "1.15" times
    // 100 can come out as 114.999…, which truncation would make 114 instead of 115. "272,5" gives
    // 27250.
    return ok ? qRound64(value * 100) : 0;
}

// The journal entry of an uploaded UPD, read from its XML as the service reads it:
// number and date, the buyer, the totals and the type by format and function. What
// the document lacks stays empty.
FakeEdo::Entry entryOfUpload(const QString& id, const QByteArray& document, qint64 now)
{
    FakeEdo::Entry e;
    e.id = id;
    e.status = 0; // a draft until it is signed
    e.created = now;
    // The upload time stands in until a valid document date is read, so an entry without one still
    // has a date.
    e.date = now;
    // The encoding is looked for in the first 200 bytes, where the XML declaration stands. The
    // reader then gets decoded text and need not know the code page.
    const QString text = document.left(200).contains("windows-1251") ? platform::fromCp1251(document)
                                                                     : QString::fromUtf8(document);
    QXmlStreamReader xml(text);
    // These flags mark that the reader is inside the buyer or the total tax element. Without them
    // the seller's organisation data or the tax of a single goods line, which use the same element
    // names, could be taken for the buyer's or the total.
    bool buyer = false, totalTax = false;
    QString version, function;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"СвПокуп")
            buyer = false;
        if (xml.isEndElement() && xml.name() == u"СумНалВсего")
            totalTax = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto name = xml.name();
        if (name == u"Файл") {
            version = a.value(QStringLiteral("ВерсФорм")).toString();
        } else if (name == u"Документ") {
            function = a.value(QStringLiteral("Функция")).toString();
        } else if (name == u"СвСчФакт") {
            // The number and the date can each stand under one of two attribute names; the first
            // is preferred and the second read only when the first is absent.
            e.number = a.hasAttribute(QStringLiteral("НомерДок"))
                           ? a.value(QStringLiteral("НомерДок")).toString()
                           : a.value(QStringLiteral("НомерСчФ")).toString();
            const QString date = a.hasAttribute(QStringLiteral("ДатаДок"))
                                     ? a.value(QStringLiteral("ДатаДок")).toString()
                                     : a.value(QStringLiteral("ДатаСчФ")).toString();
            const QDate day = QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
            if (day.isValid())
                e.date = day.startOfDay(Qt::UTC).toSecsSinceEpoch();
        } else if (name == u"СвПокуп") {
            buyer = true;
        } else if (buyer && name == u"СвЮЛУч") {
            e.partyName = a.value(QStringLiteral("НаимОрг")).toString();
            e.partyInn = a.value(QStringLiteral("ИННЮЛ")).toString();
        } else if (buyer && name == u"СвИП") {
            // A sole proprietor's element carries only the tax number; the name comes from the
            // nested name element handled below.
            e.partyInn = a.value(QStringLiteral("ИННФЛ")).toString();
        } else if (buyer && name == u"ФИО" && e.partyName.isEmpty()) {
            e.partyName = QStringLiteral("ИП ") + a.value(QStringLiteral("Фамилия")).toString() + u' ' +
                          a.value(QStringLiteral("Имя")).toString() + u' ' +
                          a.value(QStringLiteral("Отчество")).toString();
        } else if (name == u"ВсегоОпл") {
            e.totalPrice = kopecks(a.value(QStringLiteral("СтТовУчНалВсего")).toString());
        } else if (name == u"СумНалВсего") {
            totalTax = true;
        } else if (totalTax && name == u"СумНал") {
            // readElementText moves the reader to the end of this element, so the loop goes on
            // behind it and still meets the end tag that clears totalTax.
            e.totalVat = kopecks(xml.readElementText(QXmlStreamReader::SkipChildElements));
        }
    }
    // The type is a base by format version plus an offset by function. Version 5.03 with СЧФДОП
    // gives 520 + 4 = 524; another version with СЧФ gives 500 + 2 = 502. Any other function, or
    // none, leaves the base.
    const int base = version.startsWith(QStringLiteral("5.03")) ? 520 : 500;
    e.type = base + (function == QStringLiteral("СЧФДОП") ? 4 : function == QStringLiteral("СЧФ") ? 2 : 0);
    return e;
}

QByteArray dataFile(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/edo/") + name);
    // A file that cannot be opened gives an empty array and no error. addIncoming then lists the
    // entry without a body, and its content route answers 404.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

FakeEdo::FakeEdo(FakeOperator& op)
{
    // The handlers capture this copy of m_data and not `this`, so they work on the same state as
    // the setters without referring to the FakeEdo object.
    const auto data = m_data;
    FakeOperator* fake = &op;
    // Every route with the token check in front.
    const auto route = [fake](const QString& method, const QString& pattern,
                              std::function<FakeResponse(const RecordedRequest&)> handler) {
        // The handler is wrapped, so it runs only for a token the fake operator has issued;
        // otherwise the answer is 401 and nothing is recorded. mid(7) cuts off the "Bearer "
        // prefix.
        fake->http().on(method, pattern, [fake, handler](const RecordedRequest& r) {
            const QByteArray auth = r.header("Authorization");
            if (!auth.startsWith("Bearer ") ||
                !fake->issuedTokens().contains(QString::fromLatin1(auth.mid(7))))
                return status(401, R"({"error_message":"Доступ запрещен"})");
            return handler(r);
        });
    };

    // One pass for each direction registers the same four routes; `incoming` is captured by value
    // and picks the entries and bodies to answer from.
    for (const bool incoming : {true, false}) {
        const QString dir = incoming ? kIncoming : QStringLiteral("outgoing-documents");
        route(QStringLiteral("GET"), QStringLiteral("/api/v3/true-api/elk/") + dir,
              [data, incoming](const RecordedRequest& r) {
                  std::lock_guard lock(data->mutex);
                  // Affects only incoming requests that give a start date. The same request
                  // without created_from still lists the entries, so a client's fallback to an
                  // unbounded query can be tested.
                  if (incoming && data->emptyInRange && !r.param(QStringLiteral("created_from")).isEmpty()) {
                      FakeResponse empty;
                      empty.body = R"({"items":[],"count":0})";
                      return empty;
                  }
                  const QList<Entry>& all = incoming ? data->incomingEntries : data->outgoingEntries;
                  const int limit = r.param(QStringLiteral("limit")).toInt();
                  // A missing, unreadable or non-positive limit returns the whole journal.
                  return FakeResponse::json(journal(all.mid(0, limit > 0 ? limit : all.size()), incoming));
              });
        route(QStringLiteral("GET"),
              QStringLiteral("/api/v3/true-api/elk/") + dir + QStringLiteral("/[^/]+/content"),
              [data, incoming](const RecordedRequest& r) {
                  // The id is the last path section but one, since the path ends in "/content".
                  const QString id = r.path.section(u'/', -2, -2);
                  std::lock_guard lock(data->mutex);
                  const auto& held = incoming ? data->incoming : data->outgoing;
                  if (!held.contains(id))
                      return status(404, R"({"error_message":"Документ не найден"})");
                  FakeResponse answer;
                  answer.body = held.value(id);
                  answer.contentType = QStringLiteral("application/xml");
                  return answer;
              });
        route(QStringLiteral("GET"),
              QStringLiteral("/api/v3/true-api/edo/") + dir + QStringLiteral("/[^/]+/print"),
              [data, incoming](const RecordedRequest& r) {
                  const QString id = r.path.section(u'/', -2, -2);
                  std::lock_guard lock(data->mutex);
                  // The printed form is the same sample for every document; the lookup only
                  // decides between it and a 404.
                  if (!(incoming ? data->incoming : data->outgoing).contains(id))
                      return status(404, R"({"error_message":"Документ не найден"})");
                  FakeResponse answer;
                  answer.body = samplePdf();
                  answer.contentType = QStringLiteral("application/pdf");
                  return answer;
              });
        route(QStringLiteral("GET"), QStringLiteral("/api/v3/true-api/elk/") + dir + QStringLiteral("/[^/]+"),
              [data, incoming](const RecordedRequest& r) {
                  const QString id = r.path.section(u'/', -1);
                  std::lock_guard lock(data->mutex);
                  if (!(incoming ? data->incoming : data->outgoing).contains(id))
                      return status(404, R"({"error_message":"Документ не найден"})");
                  // Checked after the lookup, so an unknown id is answered 404 whatever the Accept
                  // header says.
                  if (r.header("Accept") != "application/zip")
                      return status(406, R"({"error_message":"Accept"})");
                  FakeResponse answer;
                  answer.body = sampleZip();
                  answer.contentType = QStringLiteral("application/zip");
                  return answer;
              });
    }

    route(QStringLiteral("POST"), QStringLiteral("/api/v1/incoming-documents/[^/]+/events"),
          [data](const RecordedRequest& r) {
              const QString doc = r.path.section(u'/', -2, -2);
              std::lock_guard lock(data->mutex);
              // Recorded before the checks, so eventBodies() also holds refused posts.
              data->eventBodies << r.body;
              if (!data->incoming.contains(doc))
                  return status(404, R"({"error_message":"Документ не найден"})");
              // value() gives false for a document never signed. Posting an event alone does not
              // block another one; the 405 starts once a signature on one of its events has been
              // accepted.
              if (data->signedDocs.value(doc))
                  return status(405, R"({"error":"already signed"})");
              // The number counts all posts so far, refused ones included: after one 404, the
              // first event created is "ev-2".
              const QString id = QStringLiteral("ev-%1").arg(data->eventBodies.size());
              // The buyer's title the service makes: windows-1251 XML naming the event.
              const QByteArray content = platform::toCp1251(
                  QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Файл ИдФайл=\"ON_NSCHFDOPPOK_") +
                  id + QStringLiteral("\"><Документ Событие=\"") + id + QStringLiteral("\" Док=\"") + doc +
                  QStringLiteral("\"/></Файл>"));
              // The exact bytes are kept because the content route hands them out and the
              // signature route verifies against them. Building them again or changing the
              // encoding would break the check.
              data->eventContents.insert(id, content);
              data->eventDocs.insert(id, doc);
              return FakeResponse::json({{"id", id.toStdString()}}, 201);
          });
    route(QStringLiteral("GET"),
          QStringLiteral("/api/v3/true-api/edo/incoming-documents/[^/]+/events/[^/]+/content"),
          [data](const RecordedRequest& r) {
              const QString event = r.path.section(u'/', -2, -2);
              std::lock_guard lock(data->mutex);
              if (!data->eventContents.contains(event))
                  return status(404, R"({"error_message":"Событие не найдено"})");
              FakeResponse answer;
              answer.body = data->eventContents.value(event);
              answer.contentType = QStringLiteral("application/xml");
              return answer;
          });
    route(QStringLiteral("POST"),
          QStringLiteral("/api/v3/true-api/edo/incoming-documents/[^/]+/events/[^/]+/signature"),
          [data](const RecordedRequest& r) {
              const QString event = r.path.section(u'/', -2, -2);
              QByteArray content;
              {
                  // The lock covers just the copy, so other requests are not held up while the
                  // signature is verified.
                  std::lock_guard lock(data->mutex);
                  content = data->eventContents.value(event);
              }
              // An unknown event has empty content and is refused here with the same 400 as a bad
              // signature. The body must be base64 in a single line: a line feed anywhere, even at
              // the end, fails.
              if (content.isEmpty() || r.header("Content-encoding") != "base64" ||
                  !r.header("Content-Type").startsWith("text/plain") || r.body.contains('\n') ||
                  !cms::verifyDetached(r.body, content))
                  return status(400, R"({"error_message":"Подпись не прошла проверку"})");
              std::lock_guard lock(data->mutex);
              ++data->accepted;
              // Marks the document, not the event, as signed, which is what the event route looks
              // up. The configured status changes only the answer sent afterwards.
              data->signedDocs.insert(data->eventDocs.value(event), true);
              FakeResponse answer;
              answer.status = data->signatureStatus;
              answer.body = "{}";
              return answer;
          });

    const QString outgoingDocs = QStringLiteral("/api/v3/true-api/edo/outgoing-documents");
    route(QStringLiteral("POST"), outgoingDocs, [data](const RecordedRequest& r) {
        std::lock_guard lock(data->mutex);
        // Kept before the configured answer is chosen, so refused uploads appear in uploads() and
        // count in the generated ids.
        data->uploads << r.body;
        switch (data->upload) {
        case Upload::TwoErrors:
            return status(400, R"({"errors":[{"error_message":"Неверный формат файла"},)"
                               R"({"error_message":"Не указан покупатель"}]})");
        // A top-level array without an "errors" object. The second message is itself JSON text
        // inside a string, so a client must parse it again to reach the readable part.
        case Upload::BareArray:
            return status(400, R"([{"err_message":"Документ уже загружен"},)"
                               R"({"err_message":"{\"err_message\":\"ИНН покупателя не найден\"}"}])");
        case Upload::NotJson:
            return status(500, "<html>Internal Server Error</html>");
        case Upload::Created:
            break;
        }
        // The document is the part between the part's empty line and the closing delimiter.
        const QByteArray closing = "\r\n------WebKitFormBoundary7MA4YWxkTrZu0gW--\r\n";
        const qsizetype start = r.body.indexOf("\r\n\r\n");
        if (!r.header("Content-Type").startsWith("multipart/form-data; boundary=----WebKitFormBoundary") ||
            start < 0 || !r.body.endsWith(closing))
            return status(400, R"({"errors":[{"error_message":"Не удалось прочитать файл"}]})");
        // Skips the four bytes of the empty line and drops the closing delimiter with its leading
        // CR LF, leaving the document's bytes unchanged; the signature is later checked against
        // them.
        const QByteArray document = r.body.mid(start + 4, r.body.size() - start - 4 - closing.size());
        // An id set by the test serves one successful upload and is then cleared. Later uploads
        // get "out-" and the upload count, so after two refused ones the third is "out-3".
        QString id = data->nextUploadId;
        data->nextUploadId.clear();
        if (id.isEmpty())
            id = QStringLiteral("out-%1").arg(data->uploads.size());
        data->outgoing.insert(id, document);
        // The uploaded document is listed in the outgoing journal, newest first.
        data->outgoingEntries.prepend(entryOfUpload(id, document, QDateTime::currentSecsSinceEpoch()));
        return FakeResponse::json({{"id", id.toStdString()}}, 201);
    });
    // Ids that hold a slash reach these two routes too.
    route(QStringLiteral("POST"), outgoingDocs + QStringLiteral("/.+/signature"),
          [data](const RecordedRequest& r) {
              // The id is whatever stands between the fixed prefix and "/signature", which is 10
              // characters long. Taking a path section instead would cut an id that holds a slash.
              const QString id =
                  r.path.mid(QStringLiteral("/api/v3/true-api/edo/outgoing-documents/").size()).chopped(10);
              QByteArray content;
              {
                  std::lock_guard lock(data->mutex);
                  content = data->outgoing.value(id);
              }
              if (content.isEmpty() || r.header("Content-encoding") != "base64" ||
                  !r.header("Content-Type").startsWith("text/plain") || r.body.contains('\n') ||
                  !cms::verifyDetached(r.body, content))
                  return status(400, R"({"errors":[{"error_message":"Подпись не прошла проверку"}]})");
              std::lock_guard lock(data->mutex);
              // A valid signature is kept even when the configured status is an error, so a test
              // can count repeated attempts.
              data->outgoingSignatures[id] << r.body;
              // A signed draft is sent to its recipient.
              for (Entry& e : data->outgoingEntries)
                  if (e.id == id && e.status == 0 && data->signatureStatus == 201)
                      e.status = 1;
              FakeResponse answer;
              answer.status = data->signatureStatus;
              answer.body = data->signatureStatus == 201
                                ? "{}"
                                : R"({"errors":[{"error_message":"Повторная подпись"}]})";
              return answer;
          });
    route(QStringLiteral("GET"), outgoingDocs + QStringLiteral("/.+/print"),
          [data](const RecordedRequest& r) {
              // Here the suffix cut off is "/print", 6 characters.
              const QString id =
                  r.path.mid(QStringLiteral("/api/v3/true-api/edo/outgoing-documents/").size()).chopped(6);
              std::lock_guard lock(data->mutex);
              if (!data->outgoing.contains(id))
                  return status(404, R"({"error_message":"Документ не найден"})");
              FakeResponse answer;
              answer.body = samplePdf();
              answer.contentType = QStringLiteral("application/pdf");
              return answer;
          });
}

void FakeEdo::setUploadAnswer(Upload answer)
{
    std::lock_guard lock(m_data->mutex);
    m_data->upload = answer;
}

void FakeEdo::setNextUploadId(const QString& id)
{
    std::lock_guard lock(m_data->mutex);
    m_data->nextUploadId = id;
}

QList<QByteArray> FakeEdo::uploads() const
{
    std::lock_guard lock(m_data->mutex);
    return m_data->uploads;
}

QByteArray FakeEdo::outgoing(const QString& id) const
{
    std::lock_guard lock(m_data->mutex);
    return m_data->outgoing.value(id);
}

QList<QByteArray> FakeEdo::outgoingSignatures(const QString& id) const
{
    std::lock_guard lock(m_data->mutex);
    return m_data->outgoingSignatures.value(id);
}

void FakeEdo::addIncoming(const Entry& e, const QByteArray& content)
{
    std::lock_guard lock(m_data->mutex);
    m_data->incomingEntries << e;
    // Without content the entry is only listed: its content, print, archive and event routes
    // answer 404.
    if (!content.isEmpty())
        m_data->incoming.insert(e.id, content);
}

void FakeEdo::addOutgoing(const QString& id, const QByteArray& content)
{
    std::lock_guard lock(m_data->mutex);
    // Stores the body alone; the document can be fetched and signed but appears in the journal
    // only if addOutgoingEntry lists it under the same id.
    m_data->outgoing.insert(id, content);
}

void FakeEdo::addOutgoingEntry(const Entry& e)
{
    std::lock_guard lock(m_data->mutex);
    // Appended at the end, while an upload is put in front, so entries set up by a test stay
    // behind later uploads.
    m_data->outgoingEntries << e;
}

void FakeEdo::setEmptyInRange(bool on)
{
    std::lock_guard lock(m_data->mutex);
    m_data->emptyInRange = on;
}

void FakeEdo::setSignatureStatus(int code)
{
    std::lock_guard lock(m_data->mutex);
    m_data->signatureStatus = code;
}

QList<QByteArray> FakeEdo::eventBodies() const
{
    std::lock_guard lock(m_data->mutex);
    return m_data->eventBodies;
}

QByteArray FakeEdo::eventContent(const QString& eventId) const
{
    std::lock_guard lock(m_data->mutex);
    return m_data->eventContents.value(eventId);
}

int FakeEdo::signaturesAccepted() const
{
    std::lock_guard lock(m_data->mutex);
    return m_data->accepted;
}

QByteArray FakeEdo::samplePdf()
{
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
}

QByteArray FakeEdo::sampleZip()
{
    // An empty zip archive: the end-of-central-directory record alone.
    return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
}

void FakeEdo::addSamples()
{
    addOutgoing(sampleOutgoingId(), dataFile(QStringLiteral("503_ozon.xml")));
    Entry e;
    e.id = QStringLiteral("in-utf8-0001");
    e.number = QStringLiteral("УТ-17");
    // In kopecks, as entryOfUpload stores its sums: 12345.50 roubles.
    e.totalPrice = 1234550;
    e.partyName = QStringLiteral("ООО \"Поставщик\"");
    e.partyInn = QStringLiteral("7701234567");
    e.type = 524;
    e.status = 3;
    e.date = 1767225600; // 2026-01-01 00:00 UTC
    e.created = 1767225600;
    addIncoming(e, dataFile(QStringLiteral("incoming_utf8.xml")));
    // The same Entry is reused, so the second document keeps the sums, the party and the dates of
    // the first; only the fields set here differ.
    e.id = QStringLiteral("in-1251-0002");
    e.number = QStringLiteral("УТ-18");
    e.type = 504;
    e.status = 4;
    addIncoming(e, dataFile(QStringLiteral("incoming_1251.xml")));
}

} // namespace testsupport
