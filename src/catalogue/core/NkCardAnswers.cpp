/*
 * Turns the catalogue's JSON answers into card records, a feed id, a moderation result and a list
 * of draft GTINs. Each reader parses the answer and takes its "result" through one helper, so a
 * text that does not parse follows the same path as an answer without a result. The texts of a
 * card go through CardText, which bounds their length, while the three smaller readers take theirs
 * uncut. ReadCards alone reports failure, and it refuses oversized lists instead of shortening
 * them.
 */
#include "catalogue/core/NkCardAnswers.h"

#include "platform/DisplayText.h"
#include "platform/JsonText.h"

#include <QHash>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;
using json = nlohmann::json;

namespace NkCardAnswers {

namespace {

// The catalogue writes its flags as 1 or as true.
bool flag(const json& card, const char* key)
{
    const json& v = jt::member(card, key);
    // Only a whole 1 counts among numbers and only the exact "1" among texts: 2, 1.0 and "true" in
    // quotes all give false.
    return (v.is_boolean() && v.get<bool>()) || (v.is_number_integer() && v.get<long long>() == 1) ||
           (v.is_string() && v.get<std::string>() == "1");
}

// The reference may point into `doc`, so the parsed document has to outlive every use of it; the
// static null stands in when parsing failed.
const json& result(const std::optional<json>& doc)
{
    static const json none;
    return doc ? jt::member(*doc, "result") : none;
}

// A member of the card as the card holds it (CardText), the length it came with
// recorded in `cuts` under its name when it was cut.
QString headText(const json& object, const char* key, QList<Cut>* cuts = nullptr)
{
    qsizetype length = 0;
    QString out = CardText(jt::text(object, key), &length);
    if (length > 0 && cuts)
        cuts->append({QString::fromLatin1(key), length});
    return out;
}

QString plainText(const json& value)
{
    return CardText(jt::text(value));
}

QString plainText(const json& object, const char* key)
{
    return CardText(jt::text(object, key));
}

// A card's id as the card holds it; an absent, null or blank one as its JSON text.
QString idText(const json& id)
{
    const QString text = plainText(id);
    // A text of two spaces comes back with its JSON quotes around it and a null as the word null,
    // so such an id still shows what the card held.
    return !text.trimmed().isEmpty() ? text : CardText(QString::fromStdString(id.dump()));
}

} // namespace

QString CardText(const QString& text, qsizetype* length)
{
    return platform::boundedText(text, kMaxValueChars, length);
}

// On false `cards` may already hold the cards read before the refused one, so the list counts only
// after true.
bool ReadCards(const QString& answer, QList<Card>& cards)
{
    cards.clear();
    // Tested before parsing, so an overlong answer never becomes a JSON tree; size() counts UTF-16
    // units here.
    if (answer.size() > kMaxAnswerBytes)
        return false;
    const std::optional<json> doc = jt::parse(answer);
    const json& list = result(doc);
    // An empty list is a failure too, so true means at least one card.
    if (!list.is_array() || list.empty() || list.size() > size_t(kMaxCards))
        return false;
    for (const json& c : list) {
        Card card;
        card.isKit = flag(c, "is_kit");
        card.isSet = flag(c, "is_set");
        card.isTech = flag(c, "is_tech_gtin");
        card.isSim = flag(c, "is_sim");
        const json& ids = jt::member(c, "identified_by");
        // The first identifier gives the card's GTIN whatever its type, and it is also kept as the
        // first of the levels.
        if (ids.is_array() && !ids.empty())
            card.gtin = plainText(ids.front(), "value");
        if (ids.is_array() && ids.size() > size_t(kMaxItems))
            return false;
        if (ids.is_array())
            for (const json& id : ids)
                card.levels.append(
                    {plainText(id, "value"), plainText(id, "multiplier"), plainText(id, "level")});
        card.goodId = idText(jt::member(c, "good_id"));
        card.name = headText(c, "good_name", &card.cuts);
        card.brand = headText(c, "brand_name", &card.cuts);
        card.status = plainText(c, "good_status");
        card.tnved = plainText(c, "tnved");
        const json& members = jt::member(c, "set_gtins");
        const json& categories = jt::member(c, "categories");
        const json& attrs = jt::member(c, "good_attrs");
        // A list over the limit refuses the whole answer, while a member that is no array merely
        // leaves its part of the card empty.
        for (const json* l : {&members, &categories, &attrs})
            if (l->is_array() && l->size() > size_t(kMaxItems))
                return false;
        if (members.is_array())
            for (const json& m : members)
                card.members.append({plainText(m, "gtin"), plainText(m, "quantity")});
        // A category comes as {"cat_id", "cat_name"}; a card answered as it was fed
        // holds the bare ids it was sent with. Without a name the id stands for it.
        if (categories.is_array())
            for (const json& k : categories) {
                const QString name = plainText(k, "cat_name");
                card.categories << (!name.isEmpty() ? name
                                    : k.is_object() ? plainText(k, "cat_id")
                                                    : plainText(k));
            }
        // The value each attribute (of its packaging level) came with first.
        QHash<QPair<QString, QString>, QString> first;
        if (attrs.is_array())
            for (const json& a : attrs) {
                const json& value = jt::member(a, "attr_value");
                Attr attr;
                attr.id = plainText(a, "attr_id");
                attr.value = CardText(jt::text(value), &attr.cutFrom);
                attr.type = plainText(a, "attr_value_type");
                attr.gtin = plainText(a, "gtin");
                attr.name = plainText(a, "attr_name");
                attr.structured = value.is_structured();
                const QPair<QString, QString> key{attr.id, attr.gtin};
                // Later values are compared with the first one, which is never replaced: for A, B,
                // A under one id and GTIN only the second is marked repeated, with A as its other
                // value. The comparison uses the values as CardText returned them.
                if (const auto at = first.constFind(key); at == first.cend())
                    first.insert(key, attr.value);
                else if (*at != attr.value) {
                    attr.repeated = true;
                    attr.other = *at;
                }
                card.attrs.append(attr);
            }
        cards << card;
    }
    return true;
}

QString FeedIdOf(const QString& answer)
{
    // The temporary document lives until the end of this statement, long enough for the text to be
    // taken from it.
    return jt::text(result(jt::parse(answer)), "feed_id");
}

Moderated ModeratedOf(const QString& answer)
{
    const std::optional<json> doc = jt::parse(answer);
    const json& r = result(doc);
    return {jt::text(r, "good_id"), jt::text(r, "error")};
}

QStringList DraftGtins(const QString& answer, QString* error)
{
    const std::optional<json> doc = jt::parse(answer);
    const json& r = result(doc);
    // Set before the drafts are looked at, so the caller gets the error text even when the list
    // comes back empty.
    if (error)
        *error = jt::text(r, "error");
    QStringList out;
    const json& drafts = jt::member(r, "drafts");
    if (!drafts.is_array())
        return out;
    for (const json& d : drafts) {
        const QString gtin = jt::text(d, "gtin");
        // Drafts without a GTIN are passed over; the rest keep the answer's order, duplicates
        // included.
        if (!gtin.isEmpty())
            out << gtin;
    }
    return out;
}

} // namespace NkCardAnswers
