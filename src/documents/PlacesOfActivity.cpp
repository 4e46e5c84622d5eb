/*
 * Sends requests to the True API, the address suggestion service and the order station, and turns
 * their answers into plain structures. The sending functions return an Answer whose text is empty
 * when the code is 0, and the reading functions work on that text alone, without any network
 * access. To register a place, addBody builds the text that addMod posts and readAddAnswer judges
 * the result. A FIAS id comes from suggestAddress followed by fiasIdOf, and GetModSuz pairs with
 * readVetisAnswer. No state is kept between calls.
 */
#include "documents/PlacesOfActivity.h"

#include "common/Hosts.h"
#include "platform/HttpRequest.h"
#include "platform/JsonNumber.h"
#include "platform/JsonText.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using platform::jsontext::member;
using platform::jsontext::text;

namespace PlacesOfActivity {

namespace {

// Shared by GetModList and addMod, which differ in method, path and body but use the same bearer
// authorization and JSON type.
Answer trueApi(const QString& method, const QString& path, const QString& token, const QByteArray& body,
               bool log)
{
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.MimeType = u"application/json; charset=UTF-8"_s;
    http.Headers << u"Authorization: Bearer "_s + token;
    http.Document = body;
    http.Log = log;
    http.HTTPMethod(method, Hosts::TrueApi() + path);
    // The response text is read only if there was an answer; code 0 goes out with an empty text.
    return {http.ResultCode, http.ResultCode == 0 ? QString() : http.ResponseText()};
}

// Moves the reader into the first child element of that name of the current element.
bool enterChild(QXmlStreamReader& xml, QStringView name)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == name)
            return true;
        // Skipping the whole subtree keeps the search among direct children: an element of the
        // same name deeper inside a sibling is not matched, and the next read continues after that
        // sibling.
        xml.skipCurrentElement();
    }
    return false;
}

} // namespace

Answer GetModList(const QString& token, const QString& group, bool log)
{
    return trueApi(u"GET"_s, u"/api/v3/true-api/mods/list?productGroups="_s + group, token, {}, log);
}

QList<Place> placesOf(const QString& answer)
{
    QList<Place> places;
    const nlohmann::json j = platform::jsontext::parseOrDiscarded(answer);
    const nlohmann::json& list = member(j, "result");
    // An answer without a "result" array gives an empty list, so a caller cannot tell it from a
    // participant without places.
    if (!list.is_array())
        return places;
    // Each array element gives one place, in the order of the answer; a place is kept even if some
    // of its values are empty.
    for (const nlohmann::json& e : list)
        places.append({text(e, "fiasId"), text(e, "address"), text(e, "kpp")});
    return places;
}

QString errorMessageOf(const QString& answer)
{
    return text(platform::jsontext::parseOrDiscarded(answer), "error_message");
}

QString addBody(const QString& group, const QString& kpp, const QString& fiasId)
{
    // The ordered variant writes keys in the order they are added. For group "g", an empty KPP and
    // FIAS id "x", the body is {"mods":[{"productGroup":["g"],"fiasId":"x"}]}.
    nlohmann::ordered_json mod;
    mod["productGroup"] = nlohmann::ordered_json::array({group.toStdString()});
    if (!kpp.isEmpty())
        mod["kpp"] = kpp.toStdString();
    if (!fiasId.isEmpty())
        mod["fiasId"] = fiasId.toStdString();
    nlohmann::ordered_json body;
    body["mods"] = nlohmann::ordered_json::array({mod});
    return QString::fromStdString(body.dump());
}

Answer addMod(const QString& token, const QString& body, bool log)
{
    return trueApi(u"POST"_s, u"/api/v3/true-api/mods/add"_s, token, body.toUtf8(), log);
}

// Goes from the outside in: no connection, then the HTTP code, then the code and count inside the
// first result. Success needs HTTP 200 together with an inner code 201 and a count above zero.
Added readAddAnswer(const Answer& a)
{
    if (a.code == 0)
        return {false, u"Сервер честного знака не доступен, попробуйте позже"_s};
    if (a.code != 200)
        return {false, u"Ошибка ("_s + QString::number(a.code) + u")."_s + errorMessageOf(a.text)};
    const nlohmann::json j = platform::jsontext::parseOrDiscarded(a.text);
    const nlohmann::json& results = member(j, "results");
    // The emptiness test has to precede front(), which is undefined on an empty array.
    if (!results.is_array() || results.empty())
        return {false, u"Ошибка создания МОД. Попробуйте еще раз"_s};
    // One result is enough, since addBody puts a single place into the request.
    const nlohmann::json& first = results.front();
    // Only whole numbers that fit are read: the conversion of any other number (2e67)
    // has no defined result, and a fraction (201.5) is no code the operator gives.
    long long c = -1;
    // The starting values match neither branch below, so a code or count that is missing or not a
    // number ends at the last return. Code 201 with count 1 succeeds; 201 with count 0 shows the
    // raw answer.
    long long n = 0;
    const nlohmann::json& code = member(first, "code");
    const nlohmann::json& count = member(first, "count");
    if ((code.is_number() && !platform::jsontext::wholeNumber(code, c)) ||
        (count.is_number() && !platform::jsontext::wholeNumber(count, n)))
        return {false, u"Ошибка создания МОД: недопустимое число в ответе"_s};
    // This is the code inside the result, not the HTTP code: here 200 means refusal, with the
    // reason in the group description.
    if (c == 200)
        return {false, u"Ошибка: "_s + text(first, "groupDescription")};
    if (c == 201 && n > 0)
        return {true, {}};
    // The operator said something this program does not know: its answer is shown
    // rather than nothing, so the user is not left guessing.
    return {false, u"Ответ на добавление МОД: "_s + a.text.left(2000)};
}

QByteArray suggestBody(const QString& address)
{
    QByteArray body;
    // The writer escapes markup characters in the address, so "a&b" goes out as "a&amp;b". No XML
    // declaration is written, as the document start is not requested.
    QXmlStreamWriter xml(&body);
    xml.writeStartElement(u"req"_s);
    xml.writeTextElement(u"query"_s, address);
    xml.writeEndElement();
    return body + "\r\n";
}

// Does not go through trueApi, because this service takes XML and a different authorization
// scheme. There is no log parameter: logging is off for every call.
Answer suggestAddress(const QString& address)
{
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.MimeType = u"application/xml"_s;
    http.Headers << u"HTTPOptions: [hoKeepOrigProtocol]"_s << u"Accept: application/xml"_s
                 << u"Authorization: Token "_s + Hosts::SuggestionsToken();
    http.Document = suggestBody(address);
    http.Log = false; // the token never reaches the log
    http.HTTPMethod(u"POST"_s, Hosts::Suggestions() + u"/suggestions/api/4_1/rs/suggest/address"_s);
    return {http.ResultCode, http.ResultCode == 0 ? QString() : http.ResponseText()};
}

// An empty id with `parsed` true means a well-formed answer without a FIAS id in its first
// suggestion.
QString fiasIdOf(const QString& answer, bool& parsed)
{
    QXmlStreamReader xml(answer);
    QString id;
    // The document element may have any name. Each step enters the first matching child and does
    // not go back, so if the first "suggestions" has no "data", later ones are not tried.
    if (xml.readNextStartElement() && enterChild(xml, u"suggestions") && enterChild(xml, u"data") &&
        enterChild(xml, u"fias_id"))
        id = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    // The whole document must be well-formed, not only the part read.
    while (!xml.atEnd())
        xml.readNext();
    parsed = !xml.hasError();
    // An id already read is dropped when the rest of the document is broken, for example cut off
    // in the middle.
    return parsed ? id : QString();
}

Answer GetModSuz(const QString& omsId, const QString& clientToken, const QString& group, bool log)
{
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    // The token travels in a header of its own here, not as a bearer authorization.
    http.Headers << u"clientToken: "_s + clientToken;
    http.Log = log;
    const QString base = Hosts::OrderStation() + u"/api/v3/mod?omsId="_s + omsId;
    // The logged request line leaves the group out.
    http.LogText = http.requestRecord(u"GET"_s, base);
    http.HTTPMethod(u"GET"_s, base + u"&productGroup="_s + group);
    return {http.ResultCode, http.ResultCode == 0 ? QString() : http.ResponseText()};
}

// The message stays empty only when the answer is 200 with a non-empty list; the caption is set
// just for the case of no places.
VetisResult readVetisAnswer(const Answer& a)
{
    VetisResult r;
    if (a.code == 0) {
        r.message = u"Сервер честного знака не отвечает или отсутствует интернет"_s;
        return r;
    }
    const nlohmann::json j = platform::jsontext::parseOrDiscarded(a.text);
    if (a.code == 200) {
        const nlohmann::json& list = member(j, "manufactureInfo");
        if (!list.is_array() || list.empty()) {
            r.message = u"ОШИБКА! Отправка отчета не возможна\r\nМеста осуществления деятельности не "
                        u"найдены\r\nДобавьте их в личном кабинете честного знака"_s;
            r.caption = u"Запрост мест осуществления деятельности (МОД)"_s;
            return r;
        }
        // Set before filtering, so found can be true while places is empty, when none of the
        // entries belongs to group 17.
        r.found = true;
        for (const nlohmann::json& e : list) {
            const nlohmann::json& g = member(e, "groupId");
            // The type test comes first because get throws on a value that is not a number.
            // Comparing as double accepts 17 and 17.0 but not 17.5, which a conversion to int
            // would cut to 17.
            if (g.is_number() && g.get<double>() == 17)
                r.places.append({text(e, "vetisGuid"), text(e, "address"), text(e, "kpp")});
        }
        return r;
    }
    // Each error adds its own line, those of the whole request before those of single fields. If
    // the body cannot be parsed, the message has just the HTTP code.
    QString errors;
    const nlohmann::json& global = member(j, "globalErrors");
    if (global.is_array())
        for (const nlohmann::json& e : global)
            errors += text(e, "error") + u"\r\n"_s;
    const nlohmann::json& fields = member(j, "fieldErrors");
    if (fields.is_array())
        for (const nlohmann::json& e : fields)
            errors += text(e, "fieldError") + u"\r\n"_s;
    r.message = u"Ошибка ("_s + QString::number(a.code) + u") при выполнении запроса: \r\n"_s + errors;
    return r;
}

} // namespace PlacesOfActivity
