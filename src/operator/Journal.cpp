/*
 * Builds the requests of the documents and receipts journal and turns the answers into table rows.
 * A choice of the journal list decides which request applies and which type filter goes into it.
 * The same few steps judge an answer of either sort: no answer, a refusal, an unreadable body, an
 * empty list or rows. A receipt search may run over several pages, each answer giving the token
 * that the next request body takes. Nothing is sent or stored here; the caller passes in the
 * dates, the clock and the HTTP code with the answer text.
 */
#include "operator/Journal.h"

#include "operator/Vocabularies.h"

#include <QUrl>

#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace Journal {

namespace {

using platform::jsontext::text;

const QString kNoAnswer = u"Сервер \"Честного знака\" не доступен или отсутствует интернет"_s;
const QString kUnreadable = u" Не удалось разобрать ответ от сервера "_s;

Kind doc(const char16_t* caption, const char* type)
{
    return {QString::fromUtf16(caption), Kind::What::Documents, QString::fromLatin1(type)};
}

Kind receipts(const char16_t* caption, const char* type)
{
    return {QString::fromUtf16(caption), Kind::What::Receipts, QString::fromLatin1(type)};
}

// The "results" array of an answer, or nullptr when the answer holds none.
const json* results(const json& answer)
{
    if (!answer.is_object())
        return nullptr;
    const auto it = answer.find("results");
    // The pointer refers into the answer, so that document must outlive its use.
    return it != answer.end() && it->is_array() ? &*it : nullptr;
}

QString groupsText(const json& details)
{
    const auto it = details.is_object() ? details.find("productGroups") : details.end();
    if (!details.is_object() || it == details.end() || !it->is_array())
        return {};
    QStringList groups;
    // ["a","b"] gives "a,b"; an element that is no string keeps its JSON form, so 7 gives "7".
    for (const json& g : *it)
        groups << (g.is_string() ? QString::fromStdString(g.get<std::string>())
                                 : QString::fromStdString(g.dump()));
    return groups.join(u',');
}

} // namespace

const std::vector<Kind>& Kinds()
{
    // Built once at the first call, so references to the list stay valid. KindFor relies on the
    // order: the first entry is its fallback and the last one is matched by caption.
    static const std::vector<Kind> kinds = {
        doc(u"Все документы", ""),
        receipts(u"Все кассовые чеки", ""),
        doc(u"Описание остатков", "OST_DESCRIPTION"),
        doc(u"Ввод в оборот. Производство РФ", "LP_INTRODUCE_GOODS"),
        doc(u"Ввод в оборот. Импорт", "LP_GOODS_IMPORT"),
        doc(u"Ввод в оборот. Контрактное производство", "LK_CONTRACT_COMMISSIONING"),
        doc(u"Ввод в оборот. Полученных от физических лиц", "LK_INDI_COMMISSIONING"),
        doc(u"Ввод в оборот. Маркировка остатков", "LP_INTRODUCE_OST"),
        doc(u"Ввод в оборот. Трансграничная торговля", "CROSSBORDER"),
        doc(u"Ввод в оборот. На территории стран ЕАЭС", "LP_INTRODUCE_GOODS_CROSSBORDER_CSD"),
        doc(u"Ввод в оборот. Импорт с ФТС", "LP_FTS_INTRODUCE"),
        doc(u"Агрегация", "AGGREGATION_DOCUMENT"),
        doc(u"Раcформирование агрегата", "DISAGGREGATION_DOCUMENT"), // the third letter is a Latin c
        doc(u"Трансформация агрегата", "REAGGREGATION_DOCUMENT"),
        doc(u"Отгрузка", "LP_SHIP_GOODS"),
        doc(u"Отгрузка с выводом из оборота", "LP_SHIP_RECEIPT"),
        doc(u"Отгрузка при трансграничной торговле", "LP_SHIP_GOODS_CROSSBORDER"),
        doc(u"Отмена отгрузки", "LP_CANCEL_SHIPMENT"),
        doc(u"Отмена отгрузки трансграничная", "LP_CANCEL_SHIPMENT_CROSSBORDER"),
        doc(u"Приемка", "LP_ACCEPT_GOODS"),
        doc(u"Перемаркировка", "LK_REMARK"),
        doc(u"Списание не нанесенных КМ", "LK_KM_CANCELLATION"),
        doc(u"Списание нанесенных КМ", "LK_APPLIED_KM_CANCELLATION"),
        doc(u"Возврат в оборот", "LP_RETURN"),
        doc(u"Вывод из оборота", "LK_RECEIPT"),
        doc(u"Формирование АТК", "ATK_AGGREGATION"),
        doc(u"Трансформация АТК", "ATK_TRANSFORMATION"),
        doc(u"Расформирование АТК", "ATK_DISAGGREGATION"),
        receipts(u"Кассовый чек прихода", "RECEIPT"),
        receipts(u"Кассовый чек возврата", "RECEIPT_RETURN"),
        {u"Из файла"_s, Kind::What::File, {}},
    };
    return kinds;
}

Kind KindFor(int index, const QString& text)
{
    const auto& kinds = Kinds();
    if (text == kinds.back().caption)
        return kinds.back();
    // Position and text must agree, because a typed text can leave an old position behind:
    // position 2 with the text "Агрегация" falls through to the first entry.
    if (index >= 0 && index < int(kinds.size()) && kinds[size_t(index)].caption == text)
        return kinds[size_t(index)];
    return kinds.front();
}

QString ShowDate(const QString& iso)
{
    if (iso.size() < 16)
        return u"Не известно"_s;
    // Cuts the text by position without converting the time zone: "2024-03-05T14:07:09Z" gives
    // "05.03.2024  14:07".
    return iso.mid(8, 2) + u'.' + iso.mid(5, 2) + u'.' + iso.left(4) + u"  "_s + iso.mid(11, 2) + u':' +
           iso.mid(14, 2);
}

QByteArray ReceiptSearchBody(const QDate& from, const QDate& to, const QDate& today, const QDateTime& nowUtc,
                             const QString& kodTG, const QString& receiptType, const QString& pageToken)
{
    // With today as the end date and a clock of 14:07:09.250 UTC the period ends at
    // "T14:07:09.250Z"; an earlier end date runs to the last millisecond of its day.
    const QString end = to == today ? u"T"_s + nowUtc.toUTC().time().toString(u"hh:mm:ss.zzz"_s) + u"Z"_s
                                    : u"T23:59:59.999Z"_s;
    ordered_json details;
    details["productGroups"] = ordered_json::array({kodTG.toStdString()});
    // An empty type means any receipt, so the filter is left out instead of being sent empty.
    if (!receiptType.isEmpty())
        details["receiptTypes"] = ordered_json::array({receiptType.toStdString()});
    ordered_json body;
    body["filter"]["sourceDocDate"]["from"] =
        (from.toString(u"yyyy-MM-dd"_s) + u"T00:00:00.001Z"_s).toStdString();
    body["filter"]["sourceDocDate"]["to"] = (to.toString(u"yyyy-MM-dd"_s) + end).toStdString();
    body["filter"]["details"] = details;
    body["pagination"]["perPage"] = 1000;
    // The first page has no token; later ones pass the nextPageToken of the page read before.
    if (!pageToken.isEmpty())
        body["pagination"]["pageToken"] = pageToken.toStdString();
    return QByteArray::fromStdString(body.dump());
}

QString DocListPath(const QDate& from, const QDate& to, const QString& kodTG, const QString& docType)
{
    // The group code is percent-encoded because it comes from the caller and must not break the
    // query; the other parts are fixed text or digits. One request asks for at most 1000
    // documents, newest first.
    QString path = u"/api/v4/true-api/doc/list?limit=1000&dateFrom="_s + from.toString(u"yyyy-MM-dd"_s) +
                   u"T00:00:00.001Z&dateTo="_s + to.toString(u"yyyy-MM-dd"_s) +
                   u"T23:59:59.999Z&order=DESC&orderColumn=docDate&pageDir=NEXT&pg="_s +
                   QString::fromLatin1(QUrl::toPercentEncoding(kodTG));
    // A type is asked for in three spellings: LP_SHIP_GOODS adds LP_SHIP_GOODS, LP_SHIP_GOODS_XML
    // and LP_SHIP_GOODS_CSV, each as its own documentType parameter.
    if (!docType.isEmpty())
        for (const QString& suffix : {QString(), u"_XML"_s, u"_CSV"_s})
            path += u"&documentType="_s + docType + suffix;
    return path;
}

Refusal ReadRefusal(const QString& answer)
{
    Refusal r;
    json doc;
    try {
        doc = platform::jsontext::parseOrThrow(answer);
    } catch (const json::exception&) {
        r.message = answer;
        return r;
    }
    if (!doc.is_object()) {
        r.message = answer;
        return r;
    }
    r.message = text(doc, "error_message");
    const auto errors = doc.find("errors");
    // An element that is no object is added as JSON, so a plain string keeps its quotes:
    // [{"message":"B"},"C"] gives B and "C" on two lines.
    if (errors != doc.end() && errors->is_array())
        for (const json& e : *errors)
            r.errors += (e.is_object() ? text(e, "message") : QString::fromStdString(e.dump())) + u"\r\n"_s;
    return r;
}

namespace {

Page refused(int code, const QString& answer, const QString& prefix)
{
    Page p;
    p.answered = true;
    const Refusal r = ReadRefusal(answer);
    // The prefix must end with the opening bracket, which is closed here: "Ошибка (" and 403 give
    // "Ошибка (403):  " and the message.
    p.lbErr = prefix + QString::number(code) + u"):  "_s + r.message;
    if (!r.errors.isEmpty() && r.errors != r.message)
        p.box = r.errors;
    return p;
}

// Parses a 200 answer; found -1 (and lbErr) when "results" cannot be read.
const json* readResults(const QString& answer, json& doc, Page& p)
{
    p.answered = true;
    try {
        // A parse failure leaves doc as the caller made it, a null value, so results() finds no
        // list and malformed text ends the same way as a missing "results".
        doc = platform::jsontext::parseOrThrow(answer);
    } catch (const json::exception&) {
    }
    const json* list = results(doc);
    if (!list) {
        p.found = -1;
        p.lbErr = kUnreadable;
        return nullptr;
    }
    p.found = int(list->size());
    return list;
}

// The list of one journal page: nullptr, with the page's message set, for no answer,
// a refusal, an answer without "results" or an empty list.
const json* pageList(int code, const QString& answer, const QString& refusedPrefix, const QString& emptyText,
                     json& doc, Page& p)
{
    // Code 0 is the one case that leaves answered false.
    if (code == 0) {
        p.lbErr = kNoAnswer;
        return nullptr;
    }
    if (code != 200) {
        p = refused(code, answer, refusedPrefix);
        return nullptr;
    }
    const json* list = readResults(answer, doc, p);
    // An empty list was still read properly: found is 0, not -1, while ok stays false.
    if (list && list->empty()) {
        p.lbErr = emptyText;
        return nullptr;
    }
    if (list)
        p.ok = true;
    return list;
}

} // namespace

Page ReadReceiptPage(int code, const QString& answer)
{
    Page p;
    // Declared here because the returned list points into it; it has to live until the rows are
    // built.
    json doc;
    const json* list = pageList(code, answer, u"Ошибка ("_s, u" Кассовых чеков не найдено"_s, doc, p);
    if (!list)
        return p;
    p.nextPageToken = text(doc, "nextPageToken");
    for (const json& e : *list) {
        // The const operator[] needs an existing key, hence the contains() test first.
        const json details = e.is_object() && e.contains("details") ? e["details"] : json();
        // The cells follow kReceiptTitles from its second title on, as column 0 is not part of a
        // row; a change of order here needs the same change there.
        p.rows.push_back({text(details, "did"), ShowDate(text(details, "documentDateTime")),
                          Vocab::TypeDocument(text(details, "receiptType")), text(details, "documentNumber"),
                          text(details, "fiscalDriveNumber"), Vocab::StatusDocument(text(e, "status")),
                          groupsText(details)});
    }
    return p;
}

Page ReadDocList(int code, const QString& answer)
{
    Page p;
    json doc;
    const json* list = pageList(code, answer, u"Ошибка получения журнала документов ("_s,
                                u" Документов не найдено"_s, doc, p);
    if (!list)
        return p;
    // Six cells in the order of kDocumentTitles after its first title; the last title is empty and
    // gets no cell.
    for (const json& e : *list)
        p.rows.push_back({text(e, "number"), ShowDate(text(e, "docDate")),
                          Vocab::TypeDocument(text(e, "type")), Vocab::StatusDocument(text(e, "status")),
                          text(e, "senderName"), text(e, "receiverName")});
    return p;
}

} // namespace Journal
