/*
 * Posts one query to the suggestion service and flattens the XML reply into texts keyed by element
 * path. Request checks the token, builds the body with RequestBody and gives a reply of status 200
 * to ParseAnswer. No value from the parser becomes BadXml, an empty map stays NoHit and a filled
 * map is a Hit. The functions here keep nothing between calls.
 */
#include "common/Suggestions.h"

#include "common/Hosts.h"
#include "platform/HttpRequest.h"

#include <QStringList>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace Suggestions {

// Escaping keeps the request well-formed: the query "A&B" travels as "A&amp;B".
QByteArray RequestBody(const QString& query)
{
    return (u"<req><query>"_s + query.toHtmlEscaped() + u"</query></req>\r\n"_s).toUtf8();
}

// Inside the first suggestions element, path and texts grow and shrink together, one entry for
// each open element, so texts.last() belongs to the last name in path.
std::optional<QHash<QString, QString>> ParseAnswer(const QString& text)
{
    if (text.size() > kMaxBytes)
        return std::nullopt;
    QXmlStreamReader xml(text);
    QHash<QString, QString> fields;
    QStringList path;     // below the first suggestions element
    QList<QString> texts; // the text gathered in each open element of the path
    int depth = 0;
    int suggestionsSeen = 0;
    bool inFirst = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxDepth)
                return std::nullopt;
            // The document element has depth 1, so suggestions counts at depth 2 only. The counter
            // stops a second one from being entered.
            if (inFirst) {
                path << xml.name().toString();
                texts << QString();
            } else if (depth == 2 && xml.name() == u"suggestions" && suggestionsSeen++ == 0) {
                inFirst = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (inFirst) {
                // With no inner element open, this end tag closes suggestions itself.
                if (path.isEmpty()) {
                    inFirst = false;
                } else {
                    // An element is stored when it closes, since its text is complete only then. A
                    // nested "name/full" holding "X" is stored first, then "name", also with "X",
                    // because a child's text is added to its parent's.
                    const QString key = path.join(u'/');
                    if (!fields.contains(key)) {
                        if (fields.size() >= kMaxFields)
                            return std::nullopt;
                        fields.insert(key, texts.last());
                    }
                    const QString inner = texts.takeLast();
                    path.removeLast();
                    if (!texts.isEmpty())
                        texts.last() += inner;
                }
            }
            break;
        case QXmlStreamReader::Characters:
            if (inFirst && !texts.isEmpty())
                texts.last() += xml.text();
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so a truncated reply is told from a complete one here.
    if (xml.hasError())
        return std::nullopt;
    return fields;
}

Answer Request(Service service, const QString& query)
{
    Answer a;
    const QString token = Hosts::SuggestionsToken();
    if (token.isEmpty()) {
        a.outcome = Outcome::NoToken;
        return a;
    }
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.MimeType = u"application/xml"_s;
    http.Headers << u"HTTPOptions: [hoKeepOrigProtocol]"_s << u"Accept: application/xml"_s
                 << u"Authorization: Token "_s + token;
    http.Document = RequestBody(query);
    http.Log = false;
    http.MaxAnswerBytes = kMaxBytes;
    const QString path = service == Service::Party ? u"/suggestions/api/4_1/rs/findById/party"_s
                                                   : u"/suggestions/api/4_1/rs/suggest/address"_s;
    http.HTTPMethod(u"POST"_s, Hosts::Suggestions() + path);
    // Set before the status test, so a NoHit after a failed request still carries its status.
    a.resultCode = http.ResultCode;
    if (http.ResultCode != 200)
        return a;
    const QString answer = http.ResponseText();
    if (answer == u"<SuggestResponse/>")
        return a;
    const auto fields = ParseAnswer(answer);
    if (!fields) {
        a.outcome = Outcome::BadXml;
        return a;
    }
    // Well-formed, but no suggestion: no hit.
    if (fields->isEmpty())
        return a;
    a.fields = *fields;
    a.outcome = Outcome::Hit;
    return a;
}

QString NoTokenMessage()
{
    return u"Не задан ключ сервиса подсказок DaData.\r\nУкажите его в файле настроек Textorian.ini: "
           u"раздел [Hosts], ключ DaDataToken"_s;
}

} // namespace Suggestions
