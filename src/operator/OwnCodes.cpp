/*
 * Turns a search filter into the JSON bodies of the paged marking-code search, and turns the
 * answers into rows for the code grid. SearchBody joins the filter and the page cursor; ReadPage
 * reads the answer and gives back the sgtin and emission date that the next SearchBody takes,
 * until a last page or an error ends the search. The sold codes follow the same path with one
 * request and no cursor. Nothing here sends a request or keeps state between calls, so the paging
 * loop and the cursor belong to the caller.
 */
#include "operator/OwnCodes.h"

#include "operator/Vocabularies.h"

#include <QUrlQuery>

#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace OwnCodes {

namespace {

using platform::jsontext::text;

// Indexed by Filter::status, so the order must match StatusCaptions: item 3 is "INTRODUCED" here
// and "В обороте" there. Entry 0 means any status and is not sent, because filterJson skips it.
const char* const kStatuses[] = {"",        "EMITTED",     "APPLIED",       "INTRODUCED",
                                 "RETIRED", "WRITTEN_OFF", "DISAGGREGATION"};
// Indexed by Filter::emissionType in the order of EmissionCaptions: item 4 is "CROSSBORDER" here
// and "Ввезён из стран ЕАЭС" there.
const char* const kEmissions[] = {"",       "LOCAL",      "FOREIGN", "REMAINS", "CROSSBORDER",
                                  "REMARK", "COMMISSION", "REAPPLY"};

// An empty text counts as all digits, so the callers test the length or emptiness themselves. Only
// 0 to 9 pass, while QChar::isDigit would also take the digits of other scripts.
bool allDigits(const QString& t)
{
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QStringList StatusCaptions()
{
    return {u"Любой статус"_s, u"Эмитирован"_s, u"Нанесен"_s,      u"В обороте"_s,
            u"Выбыл"_s,        u"Списан"_s,     u"Расформирован"_s};
}

QStringList EmissionCaptions()
{
    return {u"Любой"_s,
            u"Производство РФ"_s,
            u"Ввезён в РФ"_s,
            u"Маркировка остатков"_s,
            u"Ввезён из стран ЕАЭС"_s,
            u"Перемаркировка"_s,
            u"Принят на комиссию от ФЛ"_s,
            u"Вне производства, импорта"_s};
}

QString CheckInn(const QString& inn)
{
    const QString t = inn.trimmed();
    // The empty text is let through first because it means "any INN"; ten digits pass, eleven give
    // the message.
    if (t.isEmpty() || (allDigits(t) && (t.size() == 10 || t.size() == 12)))
        return {};
    return u"ИНН должен состоять из 10 или 12 цифр"_s;
}

QString PadGtin(const QString& gtin)
{
    QString t = gtin.trimmed();
    // A 13-digit code gets one zero in front; a text longer than 14 characters comes back uncut.
    while (t.size() < 14)
        t.prepend(u'0');
    return t;
}

QStringList GtinsFromLines(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        // The length test is what drops blank lines, since allDigits accepts them. Duplicates
        // stay, in the order of the file.
        if ((t.size() == 13 || t.size() == 14) && allDigits(t))
            out << PadGtin(t);
    }
    return out;
}

namespace {

// Only the conditions that were chosen become members, so a default Filter yields just "states"
// with INTRODUCED and "productGroups". The ordered JSON type keeps the members in the order they
// are added here.
ordered_json filterJson(const Filter& f)
{
    ordered_json filter = ordered_json::object();
    // An index outside the table adds no condition instead of reading past the array.
    if (f.status > 0 && f.status < int(std::size(kStatuses)))
        filter["states"] = ordered_json::array({{{"status", kStatuses[f.status]}}});
    if (f.emissionType > 0 && f.emissionType < int(std::size(kEmissions)))
        filter["emissionTypes"] = ordered_json::array({kEmissions[f.emissionType]});
    if (!f.gtins.isEmpty()) {
        filter["gtins"] = ordered_json::array();
        for (const QString& g : f.gtins)
            filter["gtins"].push_back(g.toStdString());
    }
    if (f.packagesOnly)
        filter["haveChildren"] = true;
    // Three states: 1 sends true, 2 sends false, and 0 leaves the member out so that both kinds
    // are found.
    if (f.aggregation == 1 || f.aggregation == 2)
        filter["isAggregated"] = f.aggregation == 1;
    // Both days count in full: the same date in from and to covers that day from 00:00:00.001 to
    // 23:59:59.999.
    if (f.useDates)
        filter["emissionDatePeriod"] = {
            {"from", (f.from.toString(u"yyyy-MM-dd"_s) + u"T00:00:00.001Z"_s).toStdString()},
            {"to", (f.to.toString(u"yyyy-MM-dd"_s) + u"T23:59:59.999Z"_s).toStdString()}};
    // An INN with other characters than digits is dropped without a word, and its length is not
    // tested; the message for the user comes from CheckInn.
    const QString inn = f.inn.trimmed();
    if (!inn.isEmpty() && allDigits(inn))
        // As text: an INN may begin with a zero, which a number would lose.
        filter[f.owner ? "ownerInns" : "producerInns"] = ordered_json::array({inn.toStdString()});
    filter["productGroups"] = ordered_json::array({f.kodTG.toStdString()});
    return filter;
}

// lastSgtin alone decides which page is asked for. When it is empty the date passed in is ignored,
// and the fixed start date goes out with 28 zeros.
ordered_json pagination(const QString& lastEmissionDate, const QString& lastSgtin)
{
    ordered_json p;
    p["perPage"] = 1000;
    p["lastEmissionDate"] =
        lastSgtin.isEmpty() ? std::string("2019-01-01T00:00:00.000Z") : lastEmissionDate.toStdString();
    p["sgtin"] = lastSgtin.isEmpty() ? std::string(28, '0') : lastSgtin.toStdString();
    p["direction"] = 1;
    return p;
}

} // namespace

QByteArray SearchBody(const Filter& filter, const QString& lastEmissionDate, const QString& lastSgtin)
{
    ordered_json body;
    body["filter"] = filterJson(filter);
    body["pagination"] = pagination(lastEmissionDate, lastSgtin);
    return QByteArray::fromStdString(body.dump());
}

QByteArray PackagesBody(const QString& kodTG)
{
    ordered_json body;
    body["filter"]["haveChildren"] = true;
    body["filter"]["productGroups"] = ordered_json::array({kodTG.toStdString()});
    body["pagination"] = pagination({}, {});
    return QByteArray::fromStdString(body.dump());
}

Page ReadPage(int code, const QString& answer)
{
    Page p;
    p.code = code;
    json doc;
    // A failed parse leaves doc null, which is not an object. Below, that makes the raw answer the
    // error text for a code other than 200, and kUnreadablePage for 200.
    try {
        doc = platform::jsontext::parseOrThrow(answer);
    } catch (const json::exception&) {
    }
    if (code != 200) {
        p.error = doc.is_object() ? text(doc, "error_message") : answer;
        if (doc.is_object() && doc.contains("description"))
            p.error += u". Описание: "_s + text(doc, "description");
        return p;
    }
    const auto result = doc.is_object() ? doc.find("result") : doc.end();
    const auto last = doc.is_object() ? doc.find("isLastPage") : doc.end();
    // A page without its list, or whose "isLastPage" is no yes or no, cannot say
    // where the search goes on: it ends the search.
    if (!doc.is_object() || result == doc.end() || !result->is_array() ||
        (last != doc.end() && !last->is_boolean())) {
        p.error = kUnreadablePage;
        return p;
    }
    p.ok = true;
    // A missing "isLastPage" counts as the last page, so the search ends instead of going on
    // without a sign to stop.
    p.isLastPage = last == doc.end() || last->get<bool>();
    for (const json& e : *result) {
        const QString parent = text(e, "parent");
        QString packed;
        if (!parent.isEmpty())
            packed = (parent.size() == 25 ? u"УПАКОВАН! АТК="_s : u"УПАКОВАН! КИТУ="_s) + parent;
        const QString cis = text(e, "cis");
        const QString date = text(e, "emissionDate").trimmed();
        // Cut by position, with no time zone conversion: "2024-03-05T17:45:12" becomes "05.03.2024
        // 17:45". A text of 16 characters or fewer is shown as one blank.
        const QString shownDate = date.size() > 16
                                      ? date.mid(8, 2) + u'.' + date.mid(5, 2) + u'.' + date.left(4) + u' ' +
                                            date.mid(11, 2) + u':' + date.mid(14, 2)
                                      : u" "_s;
        p.rows.push_back({QString(), cis.isEmpty() ? text(e, "uitu") : cis, QString(),
                          Vocab::StatusKM(text(e, "status")), packed, text(e, "productName"),
                          text(e, "ownerName"), text(e, "ownerInn"),
                          Vocab::EmissionType(text(e, "emissionType")), shownDate});
    }
    // The cursor comes from the first element, not the last. An empty page leaves it empty, and an
    // empty sgtin given to SearchBody asks for the first page again.
    if (!result->empty()) {
        p.nextSgtin = text(result->front(), "sgtin");
        p.nextEmissionDate = text(result->front(), "emissionDate");
    }
    return p;
}

QStringList Titles()
{
    return {u"№"_s,
            u"КИ (код идентификации)"_s,
            u"Ключ и код проверки"_s,
            u"Статус"_s,
            u"Расширинный статус"_s,
            u"Наименование (Pr3)"_s,
            u"Владелец (4)"_s,
            u"ИНН (5)"_s,
            u"Тип эмиссии"_s,
            u"Дата эмиссии"_s};
}

QString SoldListPath(const QString& kodTG)
{
    QUrlQuery query;
    query.setQueryItems({{u"limit"_s, u"10000"_s},
                         {u"order"_s, u"DESC"_s},
                         {u"orderColumn"_s, u"docDate"_s},
                         {u"pageDir"_s, u"NEXT"_s},
                         {u"pg"_s, kodTG}});
    return u"/api/v4/true-api/receipt/list?"_s + query.toString(QUrl::FullyEncoded);
}

SoldCodes ReadSoldCodes(int code, const QString& answer)
{
    SoldCodes s;
    // Each failure returns ok = false without a text, unlike ReadPage; ok = true with no rows
    // means that there are no sold codes.
    if (code != 200)
        return s;
    json doc;
    try {
        doc = platform::jsontext::parseOrThrow(answer);
    } catch (const json::exception&) {
        return s;
    }
    const auto results = doc.is_object() ? doc.find("results") : doc.end();
    if (!doc.is_object() || results == doc.end() || !results->is_array())
        return s;
    s.ok = true;
    for (const json& e : *results) {
        const QString changed = text(e, "lastStatusChangeDate");
        const QString uit = text(e, "uit");
        // "2024-03-05" and longer become "05.03.2024"; a shorter text is shown as it came.
        const QString shownDate = changed.size() > 9
                                      ? changed.mid(8, 2) + u'.' + changed.mid(5, 2) + u'.' + changed.left(4)
                                      : changed;
        s.rows.push_back({QString(), uit.isEmpty() ? text(e, "uitu") : uit, QString(),
                          Vocab::StatusKM(text(e, "status")), QString(), text(e, "productName"),
                          text(e, "ownerName"), text(e, "ownerInn"), shownDate});
    }
    return s;
}

QStringList SoldTitles()
{
    // The first eight columns are shared with the search; the ninth is the date, which matches the
    // nine cells of ReadSoldCodes.
    QStringList titles = Titles().mid(0, 8);
    titles << u"Дата (6)"_s;
    return titles;
}

QString NoSoldCodes(const QString& kind)
{
    return u"Коды маркировки проданные "_s + (kind == u"RETAIL"_s ? u"в розницу"_s : u"дистанционно"_s) +
           u" отсутствуют"_s;
}

} // namespace OwnCodes
