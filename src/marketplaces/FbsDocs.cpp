/*
 * Prepares the documents that return marking codes to circulation or withdraw them, sends them,
 * and turns the answers into texts for the user. Returnable and Withdrawable decide which rows
 * qualify, GroupsOf lists the product groups of the chosen rows, and one of the two document
 * builders makes the JSON that SendDocTrueApi submits under a single group. ReturnReasons and
 * WithdrawalReasons explain the rows that did not qualify and must keep to the same conditions as
 * those two predicates. The code also builds the OZON returns and code-information requests and
 * reads their answers. Apart from the submission nothing here has an effect outside its result.
 */
#include "marketplaces/FbsDocs.h"

#include "marketplaces/FbsText.h"
#include "marketplaces/FbsWbJson.h"
#include "marketplaces/ProductCost.h"
#include "operator/DocSubmission.h"
#include "platform/JsonText.h"

#include <QRegularExpression>
#include <QSet>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;
using ojson = nlohmann::ordered_json;

namespace FbsUnit {

namespace {

// Compared with the rows' texts character for character, both in the predicates and in the counts
// of reasons.
const QString kWithdrawn = u"ВЫБЫЛ"_s;
const QString kInCirculation = u"В ОБОРОТЕ"_s;
const QString kDistance = u"Дистанционная продажа"_s;

// The elements of a code-information answer: the answer itself when it is an array,
// its "results" otherwise.
const nlohmann::json& elementsOf(const nlohmann::json& j)
{
    // The result is a reference, so the parsed answer must outlive its use. It may be something
    // other than an array, which the caller has to check.
    return j.is_array() ? j : jt::member(j, "results");
}

QString countLine(int count, const QString& reason)
{
    return QString::number(count) + u"\t"_s + reason;
}

} // namespace

// Accepts 1 to 40 Latin letters, digits and underscores: "lp" passes, while "a/b" and an empty
// text do not. The expression is compiled once, on the first call.
bool IsGroupCode(const QString& group)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_]{1,40}$"_s);
    return plain.match(group).hasMatch();
}

// One string carries both outcomes: the document's id on success, otherwise a text for the user.
// The caller has to tell them apart by the content.
QString SendDocTrueApi(const QByteArray& document, const QString& group, const QString& type,
                       const QString& token, const Signing::Signer& signer, bool log)
{
    // The group comes from the operator's code answer and goes into the address: only
    // a plain group code may.
    if (!IsGroupCode(group))
        return u"Ошибка! Товарная группа \""_s + group + u"\" не распознана, документ не отправлен"_s;
    const DocSubmission::Outcome outcome = DocSubmission::Submit(
        {.document = document, .type = type, .group = group, .token = token, .signer = signer, .log = log});
    switch (outcome.failure) {
    case DocSubmission::Failure::None:
        return outcome.id;
    // A missing certificate and a failed signature give the user the same text.
    case DocSubmission::Failure::CertificateNotFound:
    case DocSubmission::Failure::SigningFailed:
        return DocSubmission::kNoSignature;
    case DocSubmission::Failure::NoAnswer:
        return u"Ошибка! "_s + DocSubmission::kNoServer;
    // A refusal leaves the switch for the text below, which needs the answer's code and its
    // description.
    case DocSubmission::Failure::Refused:
        break;
    }
    return u"Ошибка! ("_s + QString::number(outcome.code) + u") Описание:  \r\n"_s +
           DocSubmission::ErrorText(outcome.answer);
}

// Nothing is returned when code 200 comes with a status other than the three handled here, so the
// caller then has no notice to show.
std::optional<DocNotice> DocResultNotice(int code, const QString& answer)
{
    using platform::BalloonKind;
    const QString info = u"Textorian информация"_s;
    const QString error = u"Textorian ошибка"_s;
    const std::optional<nlohmann::json> parsed = answer::parse(answer, kMaxScanAnswerBytes);
    // A null value takes the place of an answer that could not be parsed, and of an empty list
    // further down, so the same field lookups serve those cases. It is a named object because `j`
    // and `doc` may refer to it until the end.
    const nlohmann::json none;
    const nlohmann::json& j = parsed ? *parsed : none;
    if (code == 200) {
        // An answer of one document may come as a list of it.
        const nlohmann::json& doc = j.is_array() ? (j.empty() ? none : j.front()) : j;
        const QString status = jt::text(doc, "status");
        if (status == u"CHECKED_OK"_s)
            return DocNotice{info, u"Документ возврата в оборот успешно обработан"_s, BalloonKind::Warning};
        if (status == u"WAIT_FOR_CONTINUATION"_s)
            return DocNotice{info, u"Документ возврата в оборот находится на проверке"_s,
                             BalloonKind::Warning};
        if (status == u"CHECKED_NOT_OK"_s)
            return DocNotice{error, jt::text(doc, "errors"), BalloonKind::Error};
        return std::nullopt;
    }
    const QString message = jt::text(j, "error_message");
    // Shortly after sending, the document may not be found yet. This one message is therefore told
    // as processing still going on and not as an error.
    if (message == u"Документ не найден в ГИС МТ"_s)
        return DocNotice{
            info, u"Документ возврата в оборот обрабатывается. Проверьте результат в журнале документов"_s,
            BalloonKind::Warning};
    return DocNotice{error,
                     u"Документ возврата в оборот обработан с ошибкой ("_s + QString::number(code) + u") "_s +
                         message,
                     BalloonKind::Error};
}

// No value means that the answer could not be read; an empty list means that it was read and gave
// no returns.
std::optional<QList<OzonReturn>> ReadOzonReturns(const QString& answer)
{
    const std::optional<nlohmann::json> j = answer::read(answer, {}, kMaxScanAnswerBytes);
    if (!j)
        return std::nullopt;
    QList<OzonReturn> out;
    const nlohmann::json& returns = answer::list(*j, "returns");
    for (const nlohmann::json& r : returns) {
        // An element that is not an object is passed over without losing the rest.
        if (!r.is_object())
            continue;
        const nlohmann::json& product = jt::member(r, "product");
        const nlohmann::json& price = jt::member(product, "price");
        const nlohmann::json& logistic = jt::member(r, "logistic");
        const QString returnDate = jt::text(logistic, "return_date");
        const QString finalMoment = jt::text(logistic, "final_moment");
        // The values are given by position and must follow the order of OzonReturn's fields. A
        // missing date stays an empty text and does not go through DateTimeRu.
        out << OzonReturn{jt::text(r, "posting_number"),
                          jt::text(product, "offer_id") + u"   "_s + jt::text(product, "name"),
                          jt::text(price, "price") + u" "_s + jt::text(price, "currency_code"),
                          OzonReturnTypeName(jt::text(r, "type")),
                          jt::text(r, "return_reason_name"),
                          jt::text(jt::member(r, "place"), "name"),
                          returnDate.isEmpty() ? QString() : DateTimeRu(returnDate),
                          finalMoment.isEmpty() ? QString() : DateTimeRu(finalMoment)};
    }
    return out;
}

// Both days are included in full, in UTC: the same date given twice covers 00:00:00 to 23:59:59 of
// that day. The request starts from the beginning of the list with a limit of 500.
QString OzonReturnsBody(const QDate& from, const QDate& to)
{
    ojson filter;
    // nlohmann reads a braced list of pairs that each begin with a string as an object, so this
    // becomes {"time_from": ..., "time_to": ...}.
    filter["logistic_return_date"] = {
        {"time_from", (from.toString(u"yyyy-MM-dd"_s) + u"T00:00:00Z"_s).toStdString()},
        {"time_to", (to.toString(u"yyyy-MM-dd"_s) + u"T23:59:59Z"_s).toStdString()}};
    filter["return_schema"] = "FBS";
    ojson body;
    body["filter"] = filter;
    body["limit"] = 500;
    body["last_id"] = 0;
    return QString::fromStdString(body.dump());
}

// The body is a bare array holding the `ki` part of each code. Codes without one are left out, so
// the array can be shorter than the input and its positions need not match.
QString CisInfoListBody(const QStringList& codes)
{
    ojson array = ojson::array();
    for (const QString& code : codes) {
        const QString ki = SplitCode(code.trimmed()).ki.trimmed();
        if (!ki.isEmpty())
            array.push_back(ki.toStdString());
    }
    return QString::fromStdString(array.dump());
}

// Each element of the answer gives a line, whether or not it holds an error message. An answer
// that cannot be parsed or has no list gives an empty text.
QString CisErrorsText(const QString& answer)
{
    const std::optional<nlohmann::json> j = answer::parse(answer, kMaxScanAnswerBytes);
    if (!j)
        return {};
    QString text;
    const nlohmann::json& elements = elementsOf(*j);
    if (!elements.is_array())
        return {};
    for (const nlohmann::json& element : elements) {
        const nlohmann::json& info = jt::member(element, "cisInfo");
        QString cis = jt::text(info, "cis");
        // Falls back to the code as it was requested when the answer does not name the code
        // itself.
        if (cis.isEmpty())
            cis = jt::text(info, "requestedCis");
        text += u"КИЗ "_s + cis + u", Ошибка: "_s + jt::text(element, "errorMessage") + u"\r\n"_s;
    }
    return text;
}

// The inn is compared as given, without trimming, so the caller must pass it without blanks around
// it.
bool Returnable(const CodeRow& row, const QString& inn)
{
    return !row.code.isEmpty() && row.status == kWithdrawn && row.reason == kDistance && row.ownerInn == inn;
}

bool Withdrawable(const CodeRow& row, const QString& inn)
{
    return !row.code.isEmpty() && row.ownerInn == inn && row.status == kInCirculation;
}

// Gives each group once, in sorted order: rows of "shoes", "lp", "lp" and an empty group yield
// "lp", "shoes". `pick` is not asked about rows without a group.
QStringList GroupsOf(const QList<CodeRow>& rows, const std::function<bool(const CodeRow&)>& pick)
{
    QSet<QString> seen;
    QStringList groups;
    for (const CodeRow& row : rows)
        if (!row.group.isEmpty() && pick(row) && !seen.contains(row.group)) {
            seen.insert(row.group);
            groups << row.group;
        }
    groups.sort();
    return groups;
}

QString ReturnReasons(const QList<CodeRow>& rows, const QString& inn)
{
    // A row is counted under the first condition it fails, so the counts add up to the number of
    // rows that are not Returnable. Another owner's code that is still in circulation counts only
    // as foreign.
    int unbound = 0, foreign = 0, notWithdrawn = 0, otherReason = 0;
    for (const CodeRow& row : rows) {
        if (row.code.isEmpty())
            ++unbound;
        else if (row.ownerInn != inn)
            ++foreign;
        else if (row.status != kWithdrawn)
            ++notWithdrawn;
        else if (row.reason != kDistance)
            ++otherReason;
    }
    QStringList lines;
    if (unbound)
        lines << countLine(unbound, u" : КИЗ не привязан к заказу"_s);
    if (foreign)
        lines << countLine(foreign, u" : Вы не являетесь владельцем КИЗ"_s);
    if (notWithdrawn)
        lines << countLine(notWithdrawn, u" : КИЗ в статусе, отличном от ВЫБЫЛ"_s);
    if (otherReason)
        lines << countLine(otherReason, u" : КИЗ выбыли по причине, отличной от дистанционной продажи"_s);
    if (lines.isEmpty())
        return {};
    return u"ПРИЧИНЫ, ПО КОТОРЫМ НЕЛЬЗЯ ВЕРНУТЬ КИЗ В ОБОРОТ\r\n\r\n"_s + lines.join(u"\r\n"_s);
}

QString WithdrawalReasons(const QList<CodeRow>& rows, const QString& inn)
{
    // Mirrors Withdrawable in the same way: a row counted nowhere is one that can be withdrawn.
    int unbound = 0, foreign = 0, notInCirculation = 0;
    for (const CodeRow& row : rows) {
        if (row.code.isEmpty())
            ++unbound;
        else if (row.ownerInn != inn)
            ++foreign;
        else if (row.status != kInCirculation)
            ++notInCirculation;
    }
    QString lines;
    if (unbound)
        lines += countLine(unbound, u" : КИЗ не привязаны к заказу"_s) + u"\r\n"_s;
    if (foreign)
        lines += countLine(foreign, u" : Вы не являетесь владельцем КИЗ"_s) + u"\r\n"_s;
    if (notInCirculation)
        lines += countLine(notInCirculation, u" : КИЗ в статусе, отличном от \"В ОБОРОТЕ\""_s) + u"\r\n"_s;
    if (lines.isEmpty())
        return {};
    // The last letter of the heading is the Latin "A", as the users know the text.
    return u"ПРИЧИНЫ, ПО КОТОРЫМ НЕЛЬЗЯ ВЫВЕСТИ КИЗ ИЗ ОБОРОТA\r\n\r\n"_s + lines;
}

// Writes every code it is given, unchecked and unchanged; choosing returnable codes of one group
// is up to the caller.
QByteArray ReturnDocument(const QStringList& codes, const QString& inn)
{
    ojson products = ojson::array();
    for (const QString& code : codes)
        products.push_back(ojson{{"ki", code.toStdString()}, {"paid", false}});
    ojson doc;
    doc["products_list"] = products;
    doc["return_type"] = "REMOTE_SALE_RETURN";
    doc["trade_participant_inn"] = inn.trimmed().toStdString();
    return QByteArray::fromStdString(doc.dump());
}

// Expects the amount, two blanks and the currency: "1500.50  RUB" passes "1500.50" on to
// ProductCost. A text without two blanks in a row is taken as the amount whole. "100  USD" gives
// 0, which differs from no value, the sign of an amount that is not a number.
std::optional<qint64> PriceKopecks(const QString& price)
{
    const QString text = price.trimmed();
    const qsizetype blanks = text.indexOf(u"  "_s);
    QString amount = text;
    if (blanks >= 0) {
        if (!text.contains(u"RUB"_s))
            return 0; // another currency is not priced in kopecks
        amount = text.left(blanks);
    }
    // A listed order without an amount counts as sold for nothing.
    if (amount.trimmed().isEmpty())
        return 0;
    return ProductCost::kopecks(amount);
}

QString PriceRoubles(const QString& price, QChar separator)
{
    const qint64 kopecks = PriceKopecks(price).value_or(0);
    // The kopecks are padded to two digits: 150005 with a comma gives "1500,05". A price that
    // cannot be read shows as zero.
    return QString::number(kopecks / 100) + separator + u"%1"_s.arg(kopecks % 100, 2, 10, QChar('0'));
}

// Returns either the document or an error text with an empty document. All the rows given go in,
// so they must be filtered beforehand, and the first row with a bad price or date abandons the
// whole document.
Built DistanceWithdrawalDocument(const QString& inn, const QString& fias, const QString& kpp,
                                 const QDate& today, const QList<CodeRow>& rows)
{
    const QString owner = inn.trimmed();
    ojson doc;
    doc["inn"] = owner.toStdString();
    doc["action"] = "DISTANCE";
    doc["action_date"] = today.toString(u"yyyy-MM-dd"_s).toStdString();
    if (!fias.trimmed().isEmpty())
        doc["fias_id"] = fias.trimmed().toStdString();
    // Ten digits are the INN of an organisation, which has a KPP; a sole trader's INN has twelve,
    // and a KPP entered beside it is left out.
    if (owner.size() == 10 && !kpp.trimmed().isEmpty())
        doc["kpp"] = kpp.trimmed().toStdString();
    ojson products = ojson::array();
    for (const CodeRow& row : rows) {
        const std::optional<qint64> kopecks = PriceKopecks(row.price);
        if (!kopecks)
            return {{}, u"Цена заказа "_s + row.posting + u" не является числом: "_s + row.price};
        // Only the date part is used: "05.03.2024 13:00" is cut to "05.03.2024" and goes out as
        // "2024-03-05T00:00:00.000Z".
        const QDate shipped = QDate::fromString(row.deadline.left(10), u"dd.MM.yyyy"_s);
        if (!shipped.isValid())
            return {{}, u"Срок отгрузки заказа "_s + row.posting + u" не является датой: "_s + row.deadline};
        products.push_back(ojson{{"cis", row.code.toStdString()},
                                 {"product_cost", ProductCost::text(*kopecks)},
                                 {"primary_document_type", "OTHER"},
                                 {"primary_document_number", row.posting.toStdString()},
                                 {"primary_document_date",
                                  (shipped.toString(u"yyyy-MM-dd"_s) + u"T00:00:00.000Z"_s).toStdString()},
                                 {"primary_document_custom_name", "Заказ FBS OZON"}});
    }
    doc["products"] = products;
    return {QByteArray::fromStdString(doc.dump()), {}};
}

} // namespace FbsUnit
