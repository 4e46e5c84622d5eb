/*
 * Judges the codes of a shipment and builds the EAEU shipment document. The check is a chain over
 * Row::mark: markLocal resets it and judges the text alone, statusBatches makes queries from the
 * rows that still stay, readStatusAnswer fills in the answers through a CodeIndex, and markStatus
 * judges those. Later checks skip a row that already has a verdict, so the first one wins and the
 * order of calls matters. summarize and keepChoices then work on the finished marks. The EAEU part
 * is separate and shares EaesFields between checkEaes and JsonShipEaes.
 */
#include "documents/Shipment.h"

#include "operator/Vocabularies.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace Shipment {

bool wildberriesInn(const QString& inn)
{
    return kWildberriesInns.contains(inn);
}

// The range from % to ? takes in the digits and most punctuation. Space, #, $, @ and control
// characters fail, so a code containing the group separator (U+001D) is refused.
bool gs1Char82(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'!' || u == u'"' || (u >= u'%' && u <= u'?') || (u >= u'A' && u <= u'Z') || u == u'_' ||
           (u >= u'a' && u <= u'z');
}

namespace {

void markError(Row& r, QChar mark, const QString& text)
{
    r.mark = mark;
    r.status = u"ERROR"_s;
    r.error = text;
}

} // namespace

int markLocal(std::vector<Row>& rows)
{
    // Marks from an earlier run would make the steps below skip their rows.
    for (Row& r : rows)
        r.mark = kStays;

    // Repeats: equal codes sit side by side in descending order, the rows of each in
    // their grid order, so the first of a run is the code's first row.
    QStringList codes;
    codes.reserve(qsizetype(rows.size()));
    for (const Row& r : rows)
        codes << r.code;
    // Row numbers are sorted instead of the rows, which keeps the grid order. The sort must be
    // stable so that the first number in a run is the topmost row.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&codes](int a, int b) { return Shoes::CompareDesc(codes, a, b) < 0; });
    int repeats = 0;
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && codes.at(order[j]) == codes.at(order[i]))
            ++j;
        if (j - i > 1) {
            ++repeats;
            const QString text = u"Повторяющийся код из строки "_s + QString::number(order[i] + 1);
            for (size_t k = i + 1; k < j; ++k)
                markError(rows[size_t(order[k])], kRepeat, text);
        }
        i = j;
    }

    for (Row& r : rows) {
        if (r.mark != kStays)
            continue;
        // Lengths 18, 20 and 24 upwards pass, while 19 or 23 fails. An empty code has length 0 and
        // is marked here too.
        const qsizetype n = r.code.size();
        if (n < 24 && n != 18 && n != 20)
            markError(r, kLength, u"Длина кода меньше минимального (24)"_s);
    }
    for (Row& r : rows) {
        if (r.mark != kStays)
            continue;
        if (!std::all_of(r.code.cbegin(), r.code.cend(), gs1Char82))
            markError(r, kChars, u"Не допустимые символы в коде"_s);
    }
    return repeats;
}

std::vector<QByteArray> statusBatches(const std::vector<Row>& rows)
{
    std::vector<QByteArray> batches;
    json batch = json::array();
    int taken = 0;
    for (const Row& r : rows) {
        if (r.mark != kStays)
            continue;
        if (!r.code.isEmpty())
            batch.push_back(r.code.toStdString());
        // Rows are counted, including those with an empty code, so a batch may hold fewer than
        // 1000 codes. With 2500 filled rows the batches hold 1000, 1000 and 500, the last one
        // added after the loop.
        if (++taken == kBatch) {
            if (!batch.empty())
                batches.push_back(QByteArray::fromStdString(batch.dump()));
            batch = json::array();
            taken = 0;
        }
    }
    if (!batch.empty())
        batches.push_back(QByteArray::fromStdString(batch.dump()));
    return batches;
}

// insert would replace an earlier entry, hence the test. The index stores positions, so the rows
// must not be reordered or removed while it is in use.
CodeIndex::CodeIndex(const std::vector<Row>& rows)
{
    m_rows.reserve(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        if (!m_rows.contains(rows[i].code))
            m_rows.insert(rows[i].code, int(i));
}

bool readStatusAnswer(const QByteArray& answer, std::vector<Row>& rows, const CodeIndex& index)
{
    namespace jt = platform::jsontext;
    const nlohmann::json results = jt::parseOrDiscarded(answer);
    if (results.is_discarded() || !results.is_array() || results.empty())
        return false;
    for (const nlohmann::json& element : results) {
        const nlohmann::json& info = jt::member(element, "cisInfo");
        const int row = index.rowOf(jt::text(info, "cis"));
        // A code that is not in the grid is passed over; the other elements are still written.
        if (row < 0)
            continue;
        Row& r = rows[size_t(row)];
        // markStatus compares this text literally, so the wording from StatusKM and the wording
        // there must agree.
        r.status = Vocab::StatusKM(jt::text(info, "status"));
        r.ownerInn = jt::text(info, "ownerInn");
        r.ownerName = jt::text(info, "ownerName");
        r.productName = jt::text(info, "productName");
        r.group = jt::text(info, "productGroup");
    }
    return true;
}

void markStatus(std::vector<Row>& rows, const QString& participantInn)
{
    const QString owner = u"Собственник кода "_s;
    // An empty status means not found, so a row must enter the query with its status empty. The
    // owner test comes first and outranks any status; the participant's INN is compared only for
    // codes in circulation.
    for (Row& r : rows) {
        if (r.mark != kStays)
            continue;
        if (r.ownerInn == kWildberriesInns.first())
            markError(r, kOwnerWb, owner + r.ownerName);
        else if (r.status == u"ВЫБЫЛ"_s) {
            // markError is not used here, so the row keeps its real status text instead of
            // "ERROR"; the same goes for kApplied and kStatus.
            r.mark = kWithdrawn;
            r.error = u"КИЗ уже выведен из оборота"_s;
        } else if (r.status.isEmpty())
            markError(r, kNotFound, u"КИЗ не найден в ГИС МТ"_s), r.status = u"НЕ НАЙДЕН"_s;
        else if (r.status == u"НАНЕСЕН"_s) {
            r.mark = kApplied;
            r.error = u"Не допустимый статус КИЗ (НАНЕСЕН)"_s;
        } else if (r.status != u"В ОБОРОТЕ"_s) {
            r.mark = kStatus;
            r.error = u"Не допустимый статус кода ("_s + r.status + u")"_s;
        } else if (r.ownerInn != participantInn)
            markError(r, kOtherOwner, owner + r.ownerName);
    }
}

Summary summarize(const std::vector<Row>& rows, int repeats)
{
    Summary s;
    s.repeats = repeats;
    for (const Row& r : rows) {
        // The digits repeat the values of the mark constants and must change with them.
        switch (r.mark.unicode()) {
        case u'0':
            ++s.stays;
            break;
        case u'2':
            ++s.chars;
            break;
        case u'3':
            ++s.length;
            break;
        case u'4':
            ++s.status;
            break;
        case u'5':
            ++s.otherOwner;
            break;
        case u'6':
            ++s.ownerWb;
            break;
        case u'7':
            ++s.withdrawn;
            break;
        case u'8':
            ++s.notFound;
            break;
        case u'9':
            ++s.applied;
            break;
        // Repeat rows (mark 1) end up here, as their figure comes from markLocal: a code in three
        // rows counts as one repeat, though two rows are marked.
        default:
            break;
        }
    }
    return s;
}

// A false flag puts the rows of that verdict back to kStays, leaving their status and error texts.
// Call summarize first if its counts should still include them.
void keepChoices(std::vector<Row>& rows, bool dropWithdrawn, bool dropOtherOwner)
{
    for (Row& r : rows)
        if ((!dropWithdrawn && r.mark == kWithdrawn) || (!dropOtherOwner && r.mark == kOtherOwner))
            r.mark = kStays;
}

QString countryCode(const QString& country)
{
    if (country == kBelarus)
        return u"112"_s;
    if (country == u"Республика Казахстан"_s)
        return u"398"_s;
    if (country == u"Республика Армения"_s)
        return u"051"_s;
    // JsonShipEaes takes the empty result as a sign to leave the country key out.
    return {};
}

// Reports the first failure; an empty message means the document may go. Exactly 30000 rows still
// pass, and the GLN is checked for Belarus alone.
EaesProblem checkEaes(const EaesFields& f, int rowCount)
{
    if (rowCount > kMaxEaesCodes)
        return {u"Количество кодов в одном документе не должно превышать 30 000"_s, EaesField::None, false};
    if (f.docNum.trimmed().isEmpty())
        return {u"Вы не указали номер первичного документа"_s, EaesField::DocNamber, true};
    if (f.country == kBelarus && f.gln.trimmed().size() != 13)
        return {u"Глобальный номер места нахождения покупателя (GLN) должен быть тринадцати значным"_s,
                EaesField::edGln, true};
    return {};
}

} // namespace Shipment

namespace Shoes {

int CompareDesc(const QStringList& list, int index1, int index2)
{
    // The sign is flipped: for "A" and "B" compare is negative and the result is 1, which puts "B"
    // first in markLocal's sort.
    const int c = QString::compare(list.at(index1), list.at(index2));
    return c < 0 ? 1 : (c > 0 ? -1 : 0);
}

QByteArray JsonShipEaes(const Shipment::EaesFields& f, const QStringList& codes)
{
    // ordered_json keeps the order of insertion, so the assignments below set the order of keys in
    // the text.
    json doc;
    doc["sender_inn"] = f.senderInn.toStdString();
    doc["receiver_inn"] = f.receiverInn.toStdString();
    const QString country = Shipment::countryCode(f.country);
    if (!country.isEmpty())
        doc["receiver_country_code"] = country.toStdString();
    if (f.country == Shipment::kBelarus)
        doc["receiver_gln"] = f.gln.toStdString();
    doc["document_num"] = f.docNum.toStdString();
    doc["document_date"] = f.docDate.toString(u"yyyy-MM-dd"_s).toStdString();
    doc["transfer_date"] = f.transferDate.toString(u"yyyy-MM-dd"_s).toStdString();
    json products = json::array();
    // The nested braces give an object such as {"cis": "..."} per code; without codes, products
    // stays an empty array.
    for (const QString& code : codes)
        products.push_back(json{{"cis", code.toStdString()}});
    doc["products"] = std::move(products);
    return QByteArray::fromStdString(doc.dump());
}

} // namespace Shoes
