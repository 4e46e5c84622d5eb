/*
 * Builds requests to the electronic document service, sends them, and turns the JSON journals into
 * grid rows. A request usually goes through prepare for the token, record for the log text and run
 * for sending, and comes back as an Answer. Code texts come from two resource files, read once and
 * shared by the lookups. Accepting an incoming document takes several calls in order: EventBody
 * makes the body, PostEvent sends it and yields an event id, EventContent fetches that event's
 * content, and PostSignature sends a signature under the same two ids.
 */
#include "edo/EdoLite.h"

#include "common/Hosts.h"
#include "platform/HttpRequest.h"
#include "platform/JsonNumber.h"
#include "platform/JsonText.h"

#include <QFile>
#include <QHash>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <cmath>

using namespace Qt::StringLiterals;

namespace EdoLite {

namespace {

const QString kCrLf = u"\r\n"_s;

// Texts by numeric code. Statuses have one map per direction, as the same code can read
// differently for incoming and outgoing documents; the two unknown texts stand in for codes absent
// from the maps.
struct Vocabularies
{
    QHash<int, QString> types;
    QHash<int, QString> incoming;
    QHash<int, QString> outgoing;
    QString unknownType;
    QString unknownStatus;
};

// Reports failure through the value: a file that cannot be opened gives an empty object, and
// malformed JSON gives a discarded value, because the last parse argument turns exceptions off.
nlohmann::json readResource(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return nlohmann::json::object();
    return nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
}

const Vocabularies& vocabularies()
{
    // A static local is built on the first call and only once, even with several threads; later
    // calls get the same object.
    static const Vocabularies v = [] {
        Vocabularies out;
        const nlohmann::json types = readResource(u":/edo/doc_types.json"_s);
        for (const auto& t : platform::jsontext::member(types, "types"))
            out.types.insert(t.value("code", 0), QString::fromStdString(t.value("text", std::string())));
        out.unknownType = platform::jsontext::text(types, "unknown");
        const nlohmann::json statuses = readResource(u":/edo/doc_statuses.json"_s);
        for (const auto& s : platform::jsontext::member(statuses, "statuses")) {
            // An entry without a code is filed under -1. One with text for a single direction
            // enters that map alone, so the other direction shows the unknown text.
            const int code = s.value("code", -1);
            if (s.contains("incoming") && s["incoming"].is_string())
                out.incoming.insert(code, QString::fromStdString(s["incoming"].get<std::string>()));
            if (s.contains("outgoing") && s["outgoing"].is_string())
                out.outgoing.insert(code, QString::fromStdString(s["outgoing"].get<std::string>()));
        }
        out.unknownStatus = platform::jsontext::text(statuses, "unknown");
        return out;
    }();
    return v;
}

// An id inside a URL path: percent-encoded, so an id never changes the path.
QString pathPart(const QString& id)
{
    // For example "a/b?c" becomes "a%2Fb%3Fc". The encoded form is plain ASCII, so fromLatin1
    // loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// The result starts with "&", so it can only be appended to a URL that already has a query.
// Seconds are narrowed to 32 unsigned bits and must lie between 0 and 4294967295.
QString dateParams(bool range, qint64 from, qint64 to)
{
    if (!range)
        return {};
    return u"&created_from="_s + QString::number(quint32(from)) + u"&created_to="_s +
           QString::number(quint32(to));
}

using platform::jsontext::wholeNumber;

QString dateText(qint64 seconds)
{
    // The bias is in minutes and gets subtracted, so -180 adds three hours: 0 seconds reads
    // "01.01.1970  03:00:00".
    return EDO_UnixTimeToStr(quint32(seconds), -180);
}

// Here ok tells only whether the answer was a JSON object: it stays true when "items" is missing
// or reading stops early. It may be null. The fill callback adds its cells after the row number
// and returns false for an item it cannot read.
template <class Fill> std::vector<Row> readRows(const QString& answer, bool* ok, Fill fill)
{
    std::vector<Row> rows;
    const nlohmann::json doc = platform::jsontext::parseOrDiscarded(answer.toUtf8());
    if (ok)
        *ok = doc.is_object();
    const nlohmann::json& items = platform::jsontext::member(doc, "items");
    if (!items.is_array())
        return rows;
    for (const nlohmann::json& item : items) {
        Row row;
        row << QString::number(rows.size() + 1);
        // Stops instead of skipping: the rows read so far are kept, and everything from the
        // unreadable item on is left out.
        if (!item.is_object() || !fill(item, row))
            break;
        rows.push_back(row);
    }
    return rows;
}

// Appends to Headers without clearing them, so call it once per request object; a second call
// would add another Authorization line.
platform::HttpRequest& prepare(platform::HttpRequest& http, const QString& token)
{
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.Headers << u"Authorization: Bearer "_s + token;
    return http;
}

// Only builds the text; the caller stores it in LogText. It reads MimeType and the headers as they
// are at that moment, so set both first. The separate withBody flag lets an empty body still get
// its "Body:" line.
QString record(const platform::HttpRequest& http, const QString& method, const QString& url,
               const QString& body = {}, bool withBody = false)
{
    QString r = u"Method: "_s + method + kCrLf + u"Request: "_s + url + kCrLf + u"Content-Type: "_s +
                http.MimeType + kCrLf + u"Connection: keep-alive"_s + kCrLf + u"Headers: "_s +
                http.HeadersText() + kCrLf;
    if (withBody)
        r += u"Body: "_s + body + kCrLf;
    return r;
}

Answer run(platform::HttpRequest& http, const QString& method, const QString& url)
{
    Answer a;
    // On failure the code and body of the request object are not copied, and the caller gets a
    // default Answer.
    if (!http.HTTPMethod(method, url))
        return a;
    a.code = http.ResultCode;
    a.body = http.ResponseBody;
    return a;
}

} // namespace

qint64 DateTimeToUnix(const QDateTime& value)
{
    // Takes the clock reading as UTC, whatever zone the value carries: 03:00 on 1 January 1970
    // gives 10800 even when it was local time in a UTC+3 zone.
    const QDateTime asUtc(value.date(), value.time(), Qt::UTC);
    return asUtc.toSecsSinceEpoch();
}

QDateTime UnixToDateTimeBias(quint32 seconds, int bias)
{
    // Seconds are widened to 64 bits before the bias is taken off, so a small value with a
    // positive bias goes before 1970 and does not wrap round.
    const QDateTime utc =
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(seconds) - qint64(bias) * 60);
    // The shift is already done; the date and time are only relabelled as local, so that
    // formatting does not shift them again.
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

QString EDO_UnixTimeToStr(quint32 seconds, int bias)
{
    // The date takes exactly ten characters, which the row readers rely on when they cut with
    // left(10).
    return UnixToDateTimeBias(seconds, bias).toString(u"dd.MM.yyyy  hh:mm:ss"_s);
}

// Works on the text alone, so there is no rounding or overflow, and digits are not checked. "5" is
// padded to "005" and gives "0.05", "-12345" gives "-123.45", and an empty value gives "0.00".
QString KopecksText(const QString& value)
{
    const bool negative = value.startsWith(u'-');
    QString t = value.mid(negative ? 1 : 0);
    if (t.isEmpty())
        t = u"0"_s;
    // Three digits are needed so that one remains in front of the point.
    while (t.size() < 3)
        t.prepend(u'0');
    t.insert(t.size() - 2, u'.');
    return negative ? u'-' + t : t;
}

QString EDO_TipDok(int code)
{
    const Vocabularies& v = vocabularies();
    return v.types.value(code, v.unknownType);
}

QString EDO_StatusDokInput(int code)
{
    const Vocabularies& v = vocabularies();
    return v.incoming.value(code, v.unknownStatus);
}

QString EDO_StatusDokOutput(int code)
{
    const Vocabularies& v = vocabularies();
    return v.outgoing.value(code, v.unknownStatus);
}

// Anything but a whole number from 1 to 100 becomes "100": "0", "250" and "abc" all do, while " 20
// " gives "20". The trimmed text itself is returned, so it can go into a URL as it stands.
QString NormalCount(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 100 ? text.trimmed() : u"100"_s;
}

// The order must match the cells IncomingRows writes, with the row number from readRows first:
// eleven in both.
QStringList IncomingTitles()
{
    return {u"№"_s,      u"Номер документа"_s, u"Сумма"_s,  u"Отправитель"_s,
            u"ИНН"_s,    u"Тип документа"_s,   u"Статус"_s, u"Дата"_s,
            u"Создан"_s, u"ID документа"_s,    u"Тип"_s};
}

// Ten titles, in the order of OutgoingRows. The date comes third here and the sum eighth, so
// column indexes cannot be shared with the incoming journal.
QStringList OutgoingTitles()
{
    return {u"№"_s,
            u"Номер документа"_s,
            u"Дата"_s,
            u"Получатель"_s,
            u"ИНН"_s,
            u"Тип документа"_s,
            u"Статус документа"_s,
            u"Сумма"_s,
            u"НДС"_s,
            u"ID документа"_s};
}

std::vector<Row> IncomingRows(const QString& answer, bool* ok)
{
    using platform::jsontext::member;
    using platform::jsontext::text;
    return readRows(answer, ok, [](const nlohmann::json& item, Row& row) {
        qint64 type = 0, status = 0, date = 0, created = 0;
        // All four numbers are needed before any cell is added; a missing or non-whole one returns
        // false, which ends the list in readRows.
        if (!wholeNumber(member(item, "type"), type) || !wholeNumber(member(item, "status"), status) ||
            !wholeNumber(member(item, "date"), date) ||
            !wholeNumber(member(item, "create_time_stamp"), created))
            return false;
        const nlohmann::json& sender = member(item, "sender");
        // The type goes in twice: as readable text in the sixth cell and as the raw code in the
        // last.
        row << text(item, "number") << KopecksText(text(item, "total_price")) << text(sender, "name")
            << text(sender, "inn") << EDO_TipDok(int(type)) << EDO_StatusDokInput(int(status))
            << dateText(date).left(10) << dateText(created) << text(item, "id") << text(item, "type");
        return true;
    });
}

std::vector<Row> OutgoingRows(const QString& answer, bool* ok)
{
    using platform::jsontext::member;
    using platform::jsontext::text;
    return readRows(answer, ok, [](const nlohmann::json& item, Row& row) {
        qint64 type = 0, status = 0, date = 0;
        if (!wholeNumber(member(item, "type"), type) || !wholeNumber(member(item, "status"), status) ||
            !wholeNumber(member(item, "date"), date))
            return false;
        const nlohmann::json& recipient = member(item, "recipient");
        row << text(item, "number") << dateText(date).left(10) << text(recipient, "name")
            << text(recipient, "inn") << EDO_TipDok(int(type)) << EDO_StatusDokOutput(int(status))
            << KopecksText(text(item, "total_price")) << KopecksText(text(item, "total_vat_amount"))
            << text(item, "id");
        return true;
    });
}

// Asks for one page from offset 0, sorted by creation time in descending order, so count limits
// how many documents can come back. The count is inserted unencoded, and from and to are ignored
// unless range is set.
QString IncomingUrl(const QString& count, bool range, qint64 from, qint64 to)
{
    return Hosts::TrueApi() +
           u"/api/v3/true-api/elk/incoming-documents?sortBy=created_at&asc=false&limit="_s + count +
           u"&offset=0&page=0&folder=0"_s + dateParams(range, from, to);
}

QString OutgoingUrl(const QString& count, bool range, qint64 from, qint64 to)
{
    return Hosts::TrueApi() +
           u"/api/v3/true-api/elk/outgoing-documents?sortBy=created_at&asc=false&limit="_s + count +
           u"&offset=0&page=0&folder=0"_s + dateParams(range, from, to);
}

Answer OutgoingJournal(const QString& url, const QString& token)
{
    platform::HttpRequest http;
    prepare(http, token);
    // Same layout as record gives, but without the line break at the end.
    http.LogText = u"Method: GET\r\nRequest: "_s + url + kCrLf + u"Content-Type: "_s + http.MimeType + kCrLf +
                   u"Connection: keep-alive"_s + kCrLf + u"Headers: "_s + http.HeadersText();
    return run(http, u"GET"_s, url);
}

// Uses the same address as an Xml Download of an incoming document, but keeps the request's
// default MimeType and sets a log text.
Answer IncomingContent(const QString& id, const QString& token)
{
    platform::HttpRequest http;
    prepare(http, token);
    const QString url = Hosts::TrueApi() + DownloadPath(Kind::Xml, id, true);
    http.LogText = record(http, u"GET"_s, url);
    return run(http, u"GET"_s, url);
}

// The strings fill DownloadTexts by position, so each branch has to keep the same order; swapping
// two would still compile.
DownloadTexts Texts(Kind kind)
{
    switch (kind) {
    case Kind::Xml:
        return {u"Файл документа ЭДО (*.xml)|*.xml"_s,
                u"Cохранение xml-документа"_s,
                u"application/json; charset=UTF-8"_s,
                u".xml"_s,
                u"Xml-документ успешно сохранен в файл "_s,
                u"Не удалось сохранить xml-документ"_s,
                u"Не удалось скачать xml-документ. Попробуйте позже"_s};
    case Kind::Pdf:
        return {u"Файл формата pdf (*.pdf)|*.pdf"_s,
                u"Cохранение документа в формате pdf"_s,
                u"application/pdf"_s,
                u".pdf"_s,
                u"Документ успешно сохранен в файл "_s,
                u"Не удалось сохранить pdf-документ"_s,
                u"Не удалось скачать pdf-документ. Попробуйте позже"_s};
    case Kind::Zip:
        // Zip leaves the switch for the return below it, which gives the function a result on
        // every path.
        break;
    }
    return {u"Файлы архива документооборота ЭДО (*.zip)|*.zip"_s,
            u"Cохранение архива документооборота ЭДО"_s,
            u"application/json; charset=UTF-8"_s,
            u".zip"_s,
            u"Zip-архив успешно сохранен в файл "_s,
            u"Не удалось сохранить zip-архив с документооборотом"_s,
            u"Не удалось скачать zip-архив документооборота. Попробуйте позже"_s};
}

// Returns a path without a host, so callers put Hosts::TrueApi() in front. Pdf lives under "edo/"
// and the other two under "elk/"; Zip is the bare document path with no suffix.
QString DownloadPath(Kind kind, const QString& id, bool incoming)
{
    const QString dir = incoming ? u"incoming-documents/"_s : u"outgoing-documents/"_s;
    switch (kind) {
    case Kind::Xml:
        return u"/api/v3/true-api/elk/"_s + dir + pathPart(id) + u"/content"_s;
    case Kind::Pdf:
        return u"/api/v3/true-api/edo/"_s + dir + pathPart(id) + u"/print"_s;
    case Kind::Zip:
        break;
    }
    return u"/api/v3/true-api/elk/"_s + dir + pathPart(id);
}

Answer Download(Kind kind, const QString& id, bool incoming, const QString& token)
{
    platform::HttpRequest http;
    http.Log = false; // the downloads write no records
    http.MimeType = Texts(kind).contentType;
    prepare(http, token);
    // The Zip path names no format, so this header asks for the archive.
    if (kind == Kind::Zip)
        http.Headers << u"Accept:application/zip"_s;
    return run(http, u"GET"_s, Hosts::TrueApi() + DownloadPath(kind, id, incoming));
}

// Keeps ASCII letters, digits, ".", "_" and "-" and drops the rest: "../a b:1" becomes "..ab1",
// then "ab1". Ids that differ only in dropped characters give the same name.
QString SafeFileName(const QString& id)
{
    QString out;
    for (const QChar c : id)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' ||
            c == u'_' || c == u'-')
            out += c;
    // Done after the filter, because dropping characters can bring a dot to the front, as in
    // "/.a".
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out.isEmpty() ? u"document"_s : out;
}

QString WithExtension(const QString& name, const QString& extension)
{
    // Case is ignored, so "a.XML" gets no second ".xml". The extension must be passed with its
    // dot.
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

// Decides which of the two body shapes EventBody builds. Codes are compared as exact text, so "
// 520" with a space does not match.
bool IsKindB(const QString& docType)
{
    static const QStringList kindB{u"520"_s, u"522"_s, u"524"_s, u"820"_s, u"822"_s, u"824"_s};
    return kindB.contains(docType);
}

// The ordered JSON type writes keys in the order they are assigned here, so moving an assignment
// changes the bytes sent.
QByteArray EventBody(const EventInputs& in)
{
    using J = nlohmann::ordered_json;
    const auto s = [](const QString& t) { return t.toStdString(); };
    J body;
    body["status"] = 4;
    J content;
    if (IsKindB(in.docType)) {
        J acceptance;
        // The code is the string "1" in this shape and the number 1 in the other; the two are not
        // interchangeable in the output.
        acceptance["content_code"] = J{{"code", "1"}};
        acceptance["date"] = in.now;
        content["acceptance"] = acceptance;
        J signer;
        signer["name"] = s(in.name);
        signer["surname"] = s(in.surname);
        signer["patronymic"] = s(in.patronymic);
        signer["position"] = s(in.position);
        signer["way_confirm"] = "1";
        content["signer"] = signer;
    } else {
        J acceptance;
        acceptance["content_code"] = J{{"code", 1}};
        content["acceptance"] = acceptance;
        QString org = in.organisation;
        // The entity becomes part of the value itself; a bare quote would be escaped by the JSON
        // writer as \" instead. This works on a copy, leaving the input unchanged.
        org.replace(u'"', u"&quot;"_s);
        content["author"] = J{{"name", s(org + u", ИНН "_s + in.inn)}};
        J signer;
        signer["name"] = s(in.name);
        signer["surname"] = s(in.surname);
        signer["patronymic"] = s(in.patronymic);
        signer["inn"] = s(in.inn);
        signer["details"] = "";
        signer["authority"] = 2;
        signer["status"] = 4;
        signer["grounds"] = "Должностные обязанности";
        content["signer"] = signer;
    }
    body["content"] = content;
    // The line break counts as part of the body, and PostEvent relies on these two bytes being
    // there.
    return QByteArray::fromStdString(body.dump()) + "\r\n";
}

EventAnswer PostEvent(const QString& docId, const QByteArray& body, const QString& token)
{
    platform::HttpRequest http;
    prepare(http, token);
    http.Document = body;
    const QString url = Hosts::EdoLite() + u"/api/v1/incoming-documents/"_s + pathPart(docId) + u"/events"_s;
    // Leaves the closing line break out of the log; the body must hold at least two bytes for this
    // cut.
    http.LogText = record(http, u"POST"_s, url, QString::fromUtf8(body.chopped(2)), true);
    EventAnswer out;
    const Answer a = run(http, u"POST"_s, url);
    out.code = a.code;
    out.answer = a.text();
    // An event id is read only from a 201 answer. For other codes the caller still has the code
    // and the answer text to show.
    if (a.code == 201) {
        const nlohmann::json doc = platform::jsontext::parseOrDiscarded(a.body);
        out.eventId = platform::jsontext::text(doc, "id");
    }
    return out;
}

QByteArray EventContent(const QString& docId, const QString& eventId, const QString& token)
{
    platform::HttpRequest http;
    prepare(http, token);
    const QString url = Hosts::TrueApi() + u"/api/v3/true-api/edo/incoming-documents/"_s + pathPart(docId) +
                        u"/events/"_s + pathPart(eventId) + u"/content"_s;
    http.LogText = record(http, u"GET"_s, url);
    const Answer a = run(http, u"GET"_s, url);
    // The bytes are passed on without decoding. An empty result can mean a code other than 200 or
    // an empty answer.
    return a.code == 200 ? a.body : QByteArray();
}

int PostSignature(const QString& docId, const QString& eventId, const QString& base64, const QString& token)
{
    platform::HttpRequest http;
    // Set before record runs, so the log shows the type really sent.
    http.MimeType = u"text/plain"_s;
    prepare(http, token);
    http.Headers << u"Content-encoding:base64"_s;
    // Base64 text is ASCII, so the conversion keeps it intact; it is sent still encoded, as the
    // header above declares.
    http.Document = base64.toLatin1();
    const QString url = Hosts::TrueApi() + u"/api/v3/true-api/edo/incoming-documents/"_s + pathPart(docId) +
                        u"/events/"_s + pathPart(eventId) + u"/signature"_s;
    http.LogText = record(http, u"POST"_s, url, base64, true);
    return run(http, u"POST"_s, url).code;
}

QString UnsignedEvent(const QString& token)
{
    platform::HttpRequest http;
    prepare(http, token);
    const QString url = Hosts::TrueApi() + u"/api/v3/true-api/edo/incoming-documents/unsigned-events"_s;
    http.LogText = record(http, u"GET"_s, url);
    const Answer a = run(http, u"GET"_s, url);
    if (a.code != 201)
        return {};
    // The id comes back as text, the form EventContent and PostSignature take.
    return platform::jsontext::text(platform::jsontext::parseOrDiscarded(a.body), "id");
}

} // namespace EdoLite
