/*
 * Builds the requests to the card catalogue and reads its answers. The list side asks for one page
 * by offset, and ParseProductList appends the cards that pass the heading filter. The publication
 * side is a chain: the body from DocumentRequestBody goes out with RequestCardDocuments,
 * ReadDocuments takes the XML from the answer, BuildSignedCardArray has each document signed
 * through a callback, SendSignedCards posts the array and ReadSignAnswer splits the reply. Nothing
 * is remembered between calls, so the caller carries each result to the next step.
 */
#include "catalogue/core/NkCardList.h"

#include "platform/JsonNumber.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace NkCardList {

namespace {

const QString kCrLf = u"\r\n"_s;

// A card's text field; a field longer than this is cut (names run to a few hundred
// characters).
constexpr qsizetype kMaxField = 4000;

QString field(const json& object, const char* key)
{
    return jt::text(object, key).left(kMaxField);
}

QString entities(QString text)
{
    return text.replace(u'"', u"&quot;"_s);
}

} // namespace

QString ProductListUrl(const QString& base, int offset, const Query& q)
{
    // The space between date and time is written as "%20" by hand; the other values go into the
    // address as they stand.
    QString url = base + u"/v4/product-list?limit="_s + QString::number(q.limit) + u"&offset="_s +
                  QString::number(offset) + u"&from_date="_s + q.startDate.toString(u"yyyy-MM-dd"_s) +
                  u"%20"_s + q.startTime.toString(u"HH:mm:ss"_s) + u"&to_date="_s +
                  q.stopDate.toString(u"yyyy-MM-dd"_s) + u"%20"_s + q.stopTime.toString(u"HH:mm:ss"_s);
    if (!q.status.isEmpty())
        url += u"&good_status="_s + q.status;
    return url;
}

NK_ALL::Answer RequestProductList(const QString& base, int offset, const Query& q)
{
    NK_ALL::Request r;
    r.method = u"GET"_s;
    r.url = ProductListUrl(base, offset, q);
    r.auth = NK_ALL::Auth::ApiKeyElseBearer;
    r.apikey = q.apikey;
    r.token = q.token;
    r.keepAliveTimeout = 300;
    return NK_ALL::Send(r);
}

bool ParseProductList(const QString& answer, const QStringList& headings, int& total, QList<CardLine>& lines,
                      bool* noGoods, bool anywhere)
{
    // Set before any return, so it stays true for an unreadable answer as well as for an empty
    // list; the return value tells the two apart.
    if (noGoods)
        *noGoods = true;
    const std::optional<json> doc = jt::parse(answer);
    if (!doc)
        return false;
    const json& result = jt::member(*doc, "result");
    if (!result.is_object())
        return false;
    const json& t = jt::member(result, "total");
    // A total beyond an int is kept as the largest int, so the caller refuses it by name;
    // a fraction or a number no whole type holds makes the answer unreadable.
    long long n = 0;
    if (!t.is_null() && !platform::jsontext::wholeNumber(t, n))
        return false;
    // A null total leaves n at 0, and a negative one is raised to 0.
    total = int(std::clamp<long long>(n, 0, std::numeric_limits<int>::max()));
    const json& goods = jt::member(result, "goods");
    // No goods is a readable answer: `total` is set, and `lines` keeps what earlier calls
    // appended.
    if (!goods.is_array() || goods.empty())
        return true;
    // Checked before the loop, so a refused answer adds no lines.
    if (goods.size() > size_t(kMaxGoods))
        return false;
    if (noGoods)
        *noGoods = false;
    for (const json& g : goods) {
        const QString tnved = field(g, "tnved");
        // Every text contains the empty one, so a blank heading is passed over here; otherwise it
        // would let in every card.
        const bool held = anywhere && std::any_of(headings.cbegin(), headings.cend(), [&](const QString& h) {
                              return !h.isEmpty() && tnved.contains(h);
                          });
        // A subheading of five to nine digits lists the codes that begin with it, and so
        // does any beginning written with a closing "*" (a whole chapter: "64*").
        const bool under = std::any_of(headings.cbegin(), headings.cend(), [&](const QString& h) {
            // "64*" is compared as "64". The length test keeps a lone "*" from becoming an empty
            // beginning that matches every code.
            if (h.size() > 1 && h.endsWith(u'*'))
                return tnved.startsWith(QStringView(h).chopped(1));
            // Headings of four and of ten digits are left to the test below, which compares the
            // code's first four digits and the whole code.
            return h.size() > 4 && h.size() < 10 && tnved.startsWith(h);
        });
        if (!held && !under && !headings.contains(tnved.left(4)) && !headings.contains(tnved))
            continue;
        // A heading listed whole beside ten-digit codes of its own lists of its full codes
        // only those; its shorter codes still pass.
        const bool narrowed = tnved.size() == 10 && headings.contains(tnved.left(4)) &&
                              std::any_of(headings.cbegin(), headings.cend(), [&](const QString& h) {
                                  return h.size() == 10 && h.startsWith(tnved.left(4));
                              });
        if (narrowed && !headings.contains(tnved))
            continue;
        CardLine line;
        line.gtin = field(g, "gtin");
        line.name = entities(field(g, "good_name"));
        line.brand = entities(field(g, "brand_name"));
        line.status = field(g, "good_status");
        const json& detailed = jt::member(g, "good_detailed_status");
        // Kept as JSON text, so status words can be searched for in it; a null stays empty instead
        // of becoming the word "null".
        line.detailed =
            detailed.is_null() ? QString() : QString::fromStdString(detailed.dump()).left(kMaxField);
        line.goodId = field(g, "good_id");
        // Trimmed first, because a leading space would make section 0 empty and move the date into
        // the time. Without a space inside, the time is empty.
        const QString updated = field(g, "updated_date").trimmed();
        line.date = updated.section(u' ', 0, 0);
        line.time = updated.section(u' ', 1, 1);
        lines.append(line);
    }
    return true;
}

QString overLargeTotal(int total)
{
    // Empty text means the total is accepted; `kMaxTotal` itself still passes.
    if (total <= kMaxTotal)
        return {};
    return u"Ответ национального каталога не принят: количество карточек "_s + QString::number(total) +
           u" больше допустимого ("_s + QString::number(kMaxTotal) + u")"_s;
}

QString ErrorLines(const QString& answer, QString* total)
{
    const std::optional<json> doc = jt::parse(answer);
    // An answer that does not parse goes on as an empty document, so the code below needs no
    // branch of its own for it.
    const json& result = doc ? jt::member(*doc, "result") : jt::member(json(), "result");
    if (total)
        *total = jt::text(result, "total");
    const json& errors = jt::member(result, "errors");
    // Without a list of errors, the result itself is read as the message.
    if (!errors.is_array() || errors.empty())
        return jt::text(result).left(kMaxField);
    QString out;
    int n = 0;
    for (const json& e : errors) {
        // At most 100 messages are taken, each already cut by field(), which bounds the text at
        // 100 * (4000 + 2) characters.
        if (++n > 100)
            break;
        out += field(e, "message") + kCrLf;
    }
    return out;
}

// ---------------------------------------------------------------- publication

QByteArray DocumentRequestBody(const QStringList& gtins)
{
    ojson body;
    // Started as an array, so an empty list of GTINs is sent as [] and not as null.
    ojson list = ojson::array();
    for (const QString& g : gtins)
        list.push_back(g.toStdString());
    body["gtins"] = list;
    body["publicationAgreement"] = true;
    return QByteArray::fromStdString(body.dump());
}

NK_ALL::Answer RequestCardDocuments(const QString& base, const QByteArray& body, const QString& apikey,
                                    const QString& token, NK_ALL::LogRecord log)
{
    NK_ALL::Request r;
    r.method = u"POST"_s;
    r.url = base + u"/v3/feed-product-document"_s;
    r.body = body;
    r.auth = NK_ALL::Auth::ApiKeyElseBearer;
    r.apikey = apikey;
    r.token = token;
    r.keepAliveTimeout = 300;
    r.log = log;
    // ReadDocuments needs the answer's bytes, not decoded text; it checks the same size limit
    // again.
    r.keepBytes = true;
    r.maxAnswerBytes = kMaxDocumentBytes;
    return NK_ALL::Send(r);
}

bool ReadDocuments(const QByteArray& answer, QList<Document>& documents)
{
    // Entries are added while reading, so after a false return the list may hold some of the
    // documents and is not to be used.
    documents.clear();
    if (answer.size() > kMaxDocumentBytes)
        return false;
    // Parsed from the bytes as they came: a document's string is taken byte for byte.
    const json doc = jt::parseOrDiscarded(answer);
    if (doc.is_discarded())
        return false;
    const json& xmls = jt::member(jt::member(doc, "result"), "xmls");
    if (!xmls.is_array() || xmls.size() > size_t(kMaxDocuments))
        return false;
    for (const json& x : xmls) {
        const json& xml = jt::member(x, "xml");
        if (!xml.is_string())
            return false;
        // Not read through field(), which would cut the XML at 4000 characters. The explicit
        // length keeps any zero byte inside the document.
        const std::string& bytes = xml.get_ref<const std::string&>();
        documents.append({field(x, "goodId"), QByteArray(bytes.data(), qsizetype(bytes.size()))});
    }
    return true;
}

Signed BuildSignedCardArray(const QList<Document>& documents,
                            const std::function<QString(const QByteArray&)>& sign, QByteArray& array)
{
    // Filled only after the last document is signed, so any result but Signed::Array leaves it
    // empty.
    array.clear();
    if (documents.isEmpty())
        return Signed::NoCards;
    ojson out = ojson::array();
    for (const Document& d : documents) {
        // Base64 comes without line breaks from here; nothing to strip.
        const QByteArray base64 = d.xml.toBase64();
        // The signature is made over the XML itself, not its base64 form. A missing callback gives
        // an empty signature, which counts as a failure.
        const QString signature = sign ? sign(d.xml) : QString();
        // One failure ends the whole batch; the documents after it are not signed.
        if (signature.isEmpty())
            return Signed::Failed;
        // An ordered object writes its keys as inserted; the plain json type would sort them and
        // put "base64Xml" first.
        ojson item;
        item["goodId"] = d.goodId.toStdString();
        item["base64Xml"] = base64.toStdString();
        item["signature"] = signature.toStdString();
        out.push_back(item);
    }
    array = QByteArray::fromStdString(out.dump());
    return Signed::Array;
}

NK_ALL::Answer SendSignedCards(const QString& base, const QByteArray& array, const QString& token,
                               NK_ALL::LogRecord log)
{
    NK_ALL::Request r;
    r.method = u"POST"_s;
    r.url = base + u"/v3/feed-product-sign-pkcs"_s;
    r.body = array;
    r.headers << u"Content-encoding:base64"_s;
    // Only the token authorises this call; it takes no apikey, unlike RequestCardDocuments.
    r.auth = NK_ALL::Auth::Bearer;
    r.token = token;
    r.keepAliveTimeout = 300;
    r.log = log;
    return NK_ALL::Send(r);
}

void ReadSignAnswer(const QString& answer, QString& signedText, QString& errorsText)
{
    const std::optional<json> doc = jt::parse(answer);
    const json& result = doc ? jt::member(*doc, "result") : jt::member(json(), "result");
    // Both texts are assigned on every call, so nothing from an earlier answer remains, and an
    // answer may fill both.
    signedText = jt::text(result, "signed").left(kMaxField);
    errorsText = jt::text(result, "errors").left(kMaxField);
}

} // namespace NkCardList
