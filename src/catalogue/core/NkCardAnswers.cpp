#include "catalogue/core/NkCardAnswers.h"

#include "platform/JsonText.h"

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;
using json = nlohmann::json;

namespace NkCardAnswers {

namespace {

// The catalogue writes its flags as 1 or as true.
bool flag(const json& card, const char* key)
{
    const json& v = jt::member(card, key);
    return (v.is_boolean() && v.get<bool>()) || (v.is_number_integer() && v.get<long long>() == 1) ||
           (v.is_string() && v.get<std::string>() == "1");
}

const json& result(const std::optional<json>& doc)
{
    static const json none;
    return doc ? jt::member(*doc, "result") : none;
}

} // namespace

bool ReadCards(const QString& answer, QList<Card>& cards)
{
    cards.clear();
    const std::optional<json> doc = jt::parse(answer);
    const json& list = result(doc);
    if (!list.is_array() || list.empty() || list.size() > size_t(kMaxCards))
        return false;
    for (const json& c : list) {
        Card card;
        card.isKit = flag(c, "is_kit");
        card.isSet = flag(c, "is_set");
        card.isTech = flag(c, "is_tech_gtin");
        card.isSim = flag(c, "is_sim");
        const json& ids = jt::member(c, "identified_by");
        if (ids.is_array() && !ids.empty())
            card.gtin = jt::text(ids.front(), "value");
        if (ids.is_array() && ids.size() > size_t(kMaxItems))
            return false;
        if (ids.is_array())
            for (const json& id : ids)
                card.levels.append(
                    {jt::text(id, "value"), jt::text(id, "multiplier"), jt::text(id, "level")});
        card.goodId = jt::text(c, "good_id");
        card.name = jt::text(c, "good_name");
        card.brand = jt::text(c, "brand_name");
        card.status = jt::text(c, "good_status");
        card.tnved = jt::text(c, "tnved");
        const json& members = jt::member(c, "set_gtins");
        const json& categories = jt::member(c, "categories");
        const json& attrs = jt::member(c, "good_attrs");
        for (const json* l : {&members, &categories, &attrs})
            if (l->is_array() && l->size() > size_t(kMaxItems))
                return false;
        if (members.is_array())
            for (const json& m : members)
                card.members.append({jt::text(m, "gtin"), jt::text(m, "quantity")});
        // A category comes as {"cat_id", "cat_name"}; a card answered as it was fed
        // holds the bare ids it was sent with. Without a name the id stands for it.
        if (categories.is_array())
            for (const json& k : categories) {
                const QString name = jt::text(k, "cat_name");
                card.categories << (!name.isEmpty() ? name
                                    : k.is_object() ? jt::text(k, "cat_id")
                                                    : jt::text(k));
            }
        if (attrs.is_array())
            for (const json& a : attrs)
                card.attrs.append({jt::text(a, "attr_id"), jt::text(a, "attr_value"),
                                   jt::text(a, "attr_value_type"), jt::text(a, "gtin")});
        cards << card;
    }
    return true;
}

QString FeedIdOf(const QString& answer)
{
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
    if (error)
        *error = jt::text(r, "error");
    QStringList out;
    const json& drafts = jt::member(r, "drafts");
    if (!drafts.is_array())
        return out;
    for (const json& d : drafts) {
        const QString gtin = jt::text(d, "gtin");
        if (!gtin.isEmpty())
            out << gtin;
    }
    return out;
}

} // namespace NkCardAnswers
