/*
 * Builds the JSON documents that send cards to the catalogue, from the working table, from the
 * table of sets or from the card form's editors. The builders gather an array of card objects and
 * pass it to `arranged`, which cleans the texts, puts the members in the group's order and writes
 * the text out. What goes into a card is steered by the profile: its attribute lists carry
 * conditions, value forms and refusal texts, which `allHold` and `formed` work out for table and
 * editors alike. One refused card stops its whole document, and the caller gets the reason instead
 * of a feed. Table rows outside the table layout are read as if they were editors, and
 * `lostInWorkbook` runs the table builder on single rows to compare what they would send.
 */
#include "catalogue/core/NkCardFeed.h"

#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardKit.h"
#include "platform/DisplayText.h"
#include "platform/StringGrid.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;
using ojson = nlohmann::ordered_json;

namespace NkCardFeed {

namespace {

std::string s(const QString& text)
{
    return text.toStdString();
}

QString dump(const ojson& doc)
{
    // The replace handler turns bytes that are not valid UTF-8 into the replacement character;
    // with the default handler the writer would throw on them. The indent of -1 keeps the document
    // on one line.
    return QString::fromStdString(doc.dump(-1, ' ', false, ojson::error_handler_t::replace));
}

// The object with the members `order` names first, in that order, then the others as
// they were built.
ojson inOrder(const ojson& object, const QStringList& order)
{
    // With no order given for the group the members stay as they were built.
    if (order.isEmpty() || !object.is_object())
        return object;
    // An ordered object writes its members in the order of insertion, so building it anew is what
    // sets the order. With the order b, a the object {a, c, b} comes out as {b, a, c}; a name the
    // object lacks is passed over and not added.
    ojson out = ojson::object();
    for (const QString& name : order)
        if (const auto it = object.find(name.toStdString()); it != object.end())
            out[it.key()] = it.value();
    // Members outside the order follow at the end. The spaced mark is one of these unless the
    // order names it, so it survives until the text is written.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!out.contains(it.key()))
            out[it.key()] = it.value();
    return out;
}

// The member that marks an attribute to be written spaced; no catalogue key begins
// with a blank, and the writer drops it.
constexpr const char* kSpaced = " spaced";

std::string dumped(const ojson& value)
{
    return value.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

// An attribute as the writer gives it, or, marked spaced, with one blank before
// "attr_value" (a string value's quotes are escaped, so the first such key is the member).
std::string attributeText(const ojson& a)
{
    if (!a.is_object() || !a.contains(kSpaced))
        return dumped(a);
    // The mark is taken off a copy, so that it does not reach the text while the document itself
    // stays as it was.
    ojson plain = a;
    plain.erase(kSpaced);
    std::string text = dumped(plain);
    // The search includes the comma before the key, and the blank goes in right after that comma:
    // {"attr_id":5,"attr_value":"x"} becomes {"attr_id":5, "attr_value":"x"}. An object whose
    // first member is "attr_value" has no such comma and is written without the blank.
    if (const auto at = text.find(",\"attr_value\":"); at != std::string::npos)
        text.insert(at + 1, 1, ' ');
    return text;
}

// The document's text: the JSON writer's, the cards' attributes one by one so that
// those marked spaced keep their blank.
QString written(const ojson& doc)
{
    // A first pass looks for a marked attribute. Without one the library writes the whole
    // document, and the assembly by hand below is not needed.
    bool spaced = false;
    for (const ojson& card : doc)
        if (const auto it = card.find("good_attrs"); card.is_object() && it != card.end() && it->is_array())
            for (const ojson& a : *it)
                spaced = spaced || (a.is_object() && a.contains(kSpaced));
    if (!spaced)
        return dump(doc);
    // From here the text is put together piece by piece, since the library's writer cannot place a
    // blank before a single member. The brackets are written as those of an array, so the document
    // has to be a list of cards.
    std::string out = "[";
    for (const ojson& card : doc) {
        if (out.size() > 1)
            out += ',';
        if (!card.is_object()) {
            out += dumped(card);
            continue;
        }
        out += '{';
        for (auto it = card.begin(); it != card.end(); ++it) {
            if (it != card.begin())
                out += ',';
            // The key goes through the writer as a JSON string of its own, which gives it its
            // quotes and escapes.
            out += dumped(ojson(it.key())) + ':';
            if (it.key() != "good_attrs" || !it->is_array()) {
                out += dumped(*it);
                continue;
            }
            out += '[';
            for (auto a = it->begin(); a != it->end(); ++a) {
                if (a != it->begin())
                    out += ',';
                out += attributeText(*a);
            }
            out += ']';
        }
        out += '}';
    }
    return QString::fromStdString(out + "]");
}

// CleanTexts, telling whether any text changed.
bool cleaned(ojson& value)
{
    bool changed = false;
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get_ref<const std::string&>());
        // Comparing the lengths is enough: CardText drops characters or cuts the text, so a text
        // of the same length is one it left alone. Texts past kMaxValueChars are therefore
        // shortened on their way out too.
        if (const QString clean = NkCardAnswers::CardText(text); clean.size() != text.size()) {
            value = s(clean);
            changed = true;
        }
    } else if (value.is_structured()) {
        // The call stands before the `||` on purpose. The other way round, the first changed item
        // would short-circuit the rest and leave them uncleaned. Member names of objects are not
        // touched, just their values.
        for (ojson& item : value)
            changed = cleaned(item) || changed;
    }
    return changed;
}

} // namespace

void CleanTexts(ojson& value)
{
    cleaned(value);
}

QString Outgoing(const QString& document)
{
    ojson doc = ojson::parse(document.toStdString(), nullptr, false);
    // A text that does not parse, or one with nothing to clean, goes back exactly as it came. That
    // also keeps the blanks before "attr_value", which parsing and writing anew would lose.
    if (doc.is_discarded() || !cleaned(doc))
        return document;
    return written(doc);
}

namespace {

// A document's cards, attributes and set members in the group's member order, its
// texts cleaned: every document for the catalogue leaves through here.
QString arranged(const NkProfile::Feed& f, const QString& kind, ojson doc)
{
    // Cleaning runs on the finished document, so it reaches names, brands, codes and attribute
    // values from whichever builder made them.
    CleanTexts(doc);
    const QStringList attr = f.order.value(u"attr"_s);
    const QStringList member = f.order.value(u"member"_s);
    for (ojson& card : doc) {
        // `kind` is the name of the order to use: "table", "set" or "card", one for each builder.
        // A kind without an order gives an empty list, which leaves the card as it was built.
        card = inOrder(card, f.order.value(kind));
        for (const char* list : {"good_attrs", "set_gtins"})
            if (const auto it = card.find(list); it != card.end() && it->is_array())
                for (ojson& item : *it)
                    item = inOrder(item, list == std::string_view("good_attrs") ? attr : member);
    }
    return written(doc);
}

// Tells whether an attribute belongs to the group's variant. A blank variant fits every group, "x"
// fits just the groups of variant x, and "!x" fits the others, among them groups that have no
// variant at all.
bool applies(const NkProfile::FeedAttr& a, const QString& variant)
{
    if (a.variant.isEmpty())
        return true;
    if (a.variant.startsWith(u'!'))
        return a.variant.mid(1) != variant;
    return a.variant == variant;
}

// The type is passed as a pointer so that "no type" and "blank type" stay apart: null leaves
// "attr_value_type" out, while an empty text is sent as an empty member.
ojson attribute(int id, const QString& value, const QString* type)
{
    ojson a;
    a["attr_id"] = id;
    a["attr_value"] = s(value);
    if (type)
        a["attr_value_type"] = s(*type);
    return a;
}

// Takes the value as JSON, so that a number made by `formed` goes out as a number and not as
// quoted text.
ojson attribute(int id, const ojson& value, const QString* type)
{
    ojson a;
    a["attr_id"] = id;
    a["attr_value"] = value;
    if (type)
        a["attr_value_type"] = s(*type);
    return a;
}

// A profile attribute with its value, marked when it is written spaced.
ojson attribute(const NkProfile::FeedAttr& p, const ojson& value, const QString* type)
{
    ojson a = attribute(p.id, value, type);
    if (p.spaced)
        a[kSpaced] = true;
    return a;
}

// Where an attribute's conditions look: a working-table row or the editors; what the
// one document has not is blank.
struct Looked
{
    // `cell` and `editor` are called without a check, so both have to be set, if need be to a
    // function that gives blank. `ticked` may be left unset and then counts as not ticked.
    std::function<QString(int col)> cell;
    std::function<QString(const QString& editor)> editor;
    std::function<bool(const QString& editor)> ticked; // a switch of the editors
    QString kind;                                      // the card kind
    QString category;                                  // the category's name
};

// The column comes first and the editor is looked at when there is no column. A condition that
// names neither reads as blank.
QString sourceText(const Looked& l, int col, const QString& editor)
{
    if (col >= 0)
        return l.cell(col);
    if (!editor.isEmpty())
        return l.editor(editor);
    return {};
}

// Tells whether one condition holds, on the trimmed text of its column or editor. The kinds
// "cardKind" and "category" look at the card as a whole, and the "Filled" ones at their own lists
// of columns and editors.
bool holds(const NkProfile::FeedCondition& c, const Looked& l)
{
    const QString text = sourceText(l, c.col, c.editor).trimmed();
    const auto any = [&](auto test) { return std::any_of(c.values.cbegin(), c.values.cend(), test); };
    if (c.kind == "present"_L1)
        return !text.isEmpty();
    if (c.kind == "blank"_L1)
        return text.isEmpty();
    // Empty values are skipped in the prefix and word tests, because every text starts with and
    // contains the empty text and the test would then hold for anything.
    if (c.kind == "prefix"_L1)
        return any([&](const QString& v) { return !v.isEmpty() && text.startsWith(v); });
    if (c.kind == "cardKind"_L1)
        return c.values.contains(l.kind);
    if (c.kind == "category"_L1)
        return c.values.contains(l.category);
    // An empty pair of lists holds here, while "anyFilled" below fails on it. Table and editors
    // each give blank for the other's sources, so an "allFilled" condition that names a column
    // fails in the editors' document, and one that names an editor fails for a table row.
    if (c.kind == "allFilled"_L1) {
        for (int col : c.cols)
            if (l.cell(col).trimmed().isEmpty())
                return false;
        for (const QString& name : c.editors)
            if (l.editor(name).trimmed().isEmpty())
                return false;
        return true;
    }
    if (c.kind == "anyFilled"_L1) {
        for (int col : c.cols)
            if (!l.cell(col).trimmed().isEmpty())
                return true;
        for (const QString& name : c.editors)
            if (!l.editor(name).trimmed().isEmpty())
                return true;
        return false;
    }
    // A plain search inside the text that does not look for word borders: the value "cot" is found
    // in "Scotland" as well.
    if (c.kind == "word"_L1)
        return any([&](const QString& v) { return !v.isEmpty() && text.contains(v, Qt::CaseInsensitive); });
    // One membership test serves both kinds, with the result turned round for "noneOf". A blank
    // text thus passes "noneOf" unless the list itself holds a blank.
    if (c.kind == "noneOf"_L1 || c.kind == "oneOf"_L1) {
        const bool listed = c.values.contains(text, c.anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return listed == (c.kind == "oneOf"_L1);
    }
    if (c.kind == "noPrefix"_L1)
        return !any([&](const QString& v) { return !v.isEmpty() && text.startsWith(v); });
    // Compares the length of the trimmed text, so the value "10" holds for a text of ten
    // characters. Several lengths may be listed.
    if (c.kind == "length"_L1)
        return any([&](const QString& v) { return text.size() == v.toInt(); });
    if (c.kind == "ticked"_L1)
        return l.ticked && l.ticked(c.editor);
    if (c.kind == "unticked"_L1)
        return !(l.ticked && l.ticked(c.editor));
    // A condition of an unknown kind does not hold, so its attribute is left out and not sent
    // unchecked.
    return false;
}

// With the editors, the optional switch holds back no value of a control the user sees
// without it.
bool allHold(const NkProfile::FeedAttr& a, const Looked& l, const Editors* e = nullptr)
{
    // `seen` needs the editors, their `inSight` function and an editor named by the attribute. The
    // table passes no editors, so there the optional switch counts like any other condition, and
    // as its rows tick nothing, such an attribute is left out.
    const bool seen = e && e->inSight && !a.editor.isEmpty() && e->inSight(a.editor);
    return std::all_of(a.conditions.cbegin(), a.conditions.cend(), [&](const NkProfile::FeedCondition& c) {
        return (seen && isOptionalSwitch(c)) || holds(c, l);
    });
}

// An attribute that no editor and no switch of the user's gives, but the card's code
// alone (a fixed sign of the code's goods): a new card gets it, an existing card keeps
// what it holds.
bool impliedByCode(const NkProfile::FeedAttr& a)
{
    // Conditions on a switch rule the attribute out, since then the user's choice, and not the
    // code alone, decides about it.
    return a.form == "constant"_L1 && a.editor.isEmpty() &&
           std::none_of(a.conditions.cbegin(), a.conditions.cend(), [](const NkProfile::FeedCondition& c) {
               return c.kind == "ticked"_L1 || c.kind == "unticked"_L1;
           });
}

// The attribute's value in its form; none when the attribute is not to be sent.
std::optional<ojson> formed(const NkProfile::Profile& p, const NkProfile::FeedAttr& a, const QString& value)
{
    // An attribute without a form goes as the text it was given. Here blanks at the ends stay if
    // the caller kept them.
    if (a.form.isEmpty())
        return ojson(s(value));
    // The constant ignores the value, so it is sent even when the source is blank; holding it back
    // is up to the conditions and `when`.
    if (a.form == "constant"_L1)
        return ojson(s(a.constant));
    if (a.form == "map"_L1 || a.form == "mapOrSame"_L1) {
        const QHash<QString, QString> map = p.maps.value(a.map);
        const auto it = map.constFind(value.trimmed());
        // The lookup uses the trimmed value. On a miss "map" sends nothing, while "mapOrSame"
        // sends the value as it came, untrimmed.
        if (it == map.constEnd())
            return a.form == "map"_L1 ? std::nullopt : std::optional<ojson>(ojson(s(value)));
        return ojson(s(it.value()));
    }
    // Takes a decimal comma or point: "1,5" becomes the number 1.5 and "12" the whole number 12,
    // written without a fraction. At most fifteen digits before the point keep the whole number
    // well inside its type. Signs, inner blanks and units give no value.
    if (a.form == "number"_L1) {
        QString t = value.trimmed();
        t.replace(u',', u'.');
        static const QRegularExpression numeric(u"^\\d{1,15}(\\.\\d{1,6})?$"_s);
        if (!numeric.match(t).hasMatch())
            return std::nullopt;
        if (!t.contains(u'.'))
            return ojson(t.toULongLong());
        return ojson(t.toDouble());
    }
    // Turns "15.3.2024" into "2024-03-15"; a day the calendar lacks, such as "31.2.2024", gives no
    // value.
    if (a.form == "date"_L1) {
        const QDate d = QDate::fromString(value.trimmed(), u"d.M.yyyy"_s);
        if (!d.isValid())
            return std::nullopt;
        return ojson(s(d.toString(u"yyyy-MM-dd"_s)));
    }
    return std::nullopt;
}

// The flag a card kind is sent with instead of a GTIN (the profile's map "kindFlags");
// empty for the kinds the kit knows.
QString kindFlag(const NkProfile::Profile& p, const QString& kind)
{
    return p.maps.value(u"kindFlags"_s).value(kind);
}

// The set flag's value: the group's (the profile's map "setFeed", "flag") or 1.
unsigned long long setFlagValue(const NkProfile::Profile& p)
{
    return NkCardKit::WholeNumber(p.maps.value(u"setFeed"_s).value(u"flag"_s)).value_or(1);
}

// The card kind a working-table row names, in the kit's words: a table may name its
// kinds its own way (the profile's map "tableKinds").
QString tableKind(const NkProfile::Profile& p, const QString& word)
{
    // A word the map does not list stands for itself.
    return p.maps.value(u"tableKinds"_s).value(word, word);
}

QString variantOf(const NkProfile::Feed& feed, const QString& group)
{
    return feed.variants.value(group);
}

// A ten-digit code as the head sends it: the first four digits of the codes named short.
QString headCode(const NkProfile::Feed& feed, const QString& code)
{
    // With the prefix "12" among the short codes, "1234567890" goes as "1234" and "5678901234"
    // goes whole. A blank prefix is skipped, since it would match every code.
    const bool cut = std::any_of(feed.shortCodes.cbegin(), feed.shortCodes.cend(),
                                 [&](const QString& p) { return !p.isEmpty() && code.startsWith(p); });
    return cut ? code.left(4) : code;
}

// The code a new card of the table is sent with. The cases go by rank: a profile with whole codes
// wins over a group's substitute, that over the groups sent with the row's own code, and what is
// left goes as the bare group number.
QString tableCode(const NkProfile::Feed& feed, const QString& group, const QString& code)
{
    if (feed.wholeCode)
        return headCode(feed, code.trimmed());
    if (feed.groupAs.contains(group))
        return feed.groupAs.value(group);
    if (feed.tableCodeGroups.contains(group))
        return code;
    return group;
}

// The card object of a row with what the editors' document carried for it added: the
// attributes the row's cells do not give, and the change's head of a card that the
// catalogue holds.
void addCarried(ojson& card, const QString& carried)
{
    if (carried.isEmpty())
        return;
    const ojson doc = ojson::parse(carried.toStdString(), nullptr, false);
    if (!doc.is_array() || doc.empty() || !doc[0].is_object())
        return;
    // One row stands for one card, so just the first card of the carried document is read. Text
    // that does not parse, or whose first item is no object, adds nothing.
    const ojson& from = doc[0];
    // A carried id turns the row's new card into a change of the existing one. The object is built
    // anew, so the code, brand, GTIN, categories and kind flags of a new card fall away; the
    // moderation value, the name and the attributes are kept, with the row's name before the
    // carried one.
    if (from.contains("good_id") && !card.contains("good_id")) {
        ojson change;
        change["good_id"] = from["good_id"];
        change["moderation"] = card.value("moderation", ojson(0));
        change["good_name"] =
            card.contains("good_name") ? card["good_name"] : from.value("good_name", ojson(""));
        change["good_attrs"] = card.value("good_attrs", ojson::array());
        card = change;
    }
    const auto it = from.find("good_attrs");
    if (it == from.end() || !it->is_array())
        return;
    // The reference is taken after the card may have been replaced above; taken earlier, it would
    // point into the old object.
    ojson& attrs = card["good_attrs"];
    if (!attrs.is_array())
        attrs = ojson::array();
    // The row's own attributes win: a carried one is added just when its id is not among them. The
    // ids are compared as JSON text, so 5 and "5" count as different. The list is not extended
    // while adding, so several carried attributes of one id all come through.
    std::vector<std::string> given;
    for (const ojson& a : attrs)
        if (a.is_object())
            given.push_back(a.value("attr_id", ojson()).dump());
    for (const ojson& a : *it)
        if (a.is_object() &&
            std::find(given.cbegin(), given.cend(), a.value("attr_id", ojson()).dump()) == given.cend())
            attrs.push_back(a);
}

} // namespace

// Hands the GTINs out in the answer's order, each to the first row of a fitting kind whose GTIN is
// blank. Writing the cell makes that row no longer blank, so the next GTIN goes further down. A
// GTIN that finds no free row is dropped, and row 0, the heading, is passed over.
void FillDraftGtins(const NkProfile::Profile& profile, platform::StringGrid& grid, const QString& answer)
{
    const NkProfile::Feed& f = profile.feed;
    for (const QString& gtin : NkCardAnswers::DraftGtins(answer))
        for (int r = 1; r < grid.RowCount(); ++r) {
            if (profile.switches.gtinKinds.contains(grid.Cells(f.colKind, r)) &&
                grid.Cells(f.colGtin, r).trimmed().isEmpty()) {
                grid.setCells(f.colGtin, r, gtin);
                break;
            }
        }
}

// Here a row qualifies by a set name and a blank set GTIN. Rows without a name are the further
// members of the set above and have to stay blank, because `setFeed` reads a filled GTIN as the
// start of a new set.
void FillDraftGtinsNabor(const NkProfile::Profile& profile, platform::StringGrid& grid, const QString& answer)
{
    const NkProfile::Feed& f = profile.feed;
    for (const QString& gtin : NkCardAnswers::DraftGtins(answer))
        for (int r = 1; r < grid.RowCount(); ++r)
            if (!grid.Cells(f.setName, r).isEmpty() && grid.Cells(f.setGtin, r).trimmed().isEmpty()) {
                grid.setCells(f.setGtin, r, gtin);
                break;
            }
}

// `allHold` waives this condition for an attribute whose editor the user can see.
bool isOptionalSwitch(const NkProfile::FeedCondition& c)
{
    return c.kind == "ticked"_L1 && c.editor == "cbNotMandat"_L1;
}

// Joins number and date as the table's documents are sent: "AB12" with "15.3.2024" gives
// "AB12:::2024-03-15". If either is blank or the date does not read, the result is empty, and the
// caller chooses between leaving out and refusing.
QString permitValue(const QString& number, const QString& date)
{
    if (number.trimmed().isEmpty() || date.trimmed().isEmpty())
        return {};
    const QDate d = QDate::fromString(date.trimmed(), u"d.M.yyyy"_s);
    // The day 30.12.1899 is a valid QDate but counts as no date here.
    if (!d.isValid() || d == QDate(1899, 12, 30))
        return {};
    return number.trimmed() + u":::"_s + d.toString(u"yyyy-MM-dd"_s);
}

namespace {

// One card's object from the editors (or from a row standing for them); nullopt with
// the refusal told in `refusal`.
std::optional<ojson> cardObject(const NkProfile::Profile& profile, const Editors& e, int moderation,
                                QString& refusal, QStringList* unlisted = nullptr)
{
    const auto refused = [&](const QString& why) -> std::optional<ojson> {
        refusal = why;
        return std::nullopt;
    };
    const NkProfile::Feed& f = profile.feed;
    const QString type = e.type;
    // May be null for a kind the profile does not list, hence the checks before each use.
    const NkProfile::CardKind* cardKind = profile.cardKind(type);
    const QString flag = kindFlag(profile, type);
    const bool set = type == u"Набор"_s || (cardKind && cardKind->set);
    const bool kit = type == u"Комплект"_s;
    const bool tech = type == u"Техническая карточка"_s;
    // A kind with a flag of its own in the profile passes without being one of the four named
    // here.
    if (!set && !kit && !tech && flag.isEmpty() && type != u"Единица товара"_s)
        return refused(
            u"Не выбран вид карточки (Единица товара, Комплект, Набор или Техническая карточка)"_s);
    const QHash<QString, QString> setFeed = profile.maps.value(u"setFeed"_s);
    const QString group = e.group.left(4);
    ojson card;
    // A card that has an id goes as a change: id, moderation, name and attributes. Code, brand,
    // GTIN, categories and the kind flags of the other branch are for new cards.
    if (!e.goodId.trimmed().isEmpty()) {
        const auto id = NkCardKit::CardId(e.goodId.trimmed());
        if (!id)
            return refused(u"Id карточки в каталоге ("_s + e.goodId + u") не является числом"_s);
        card["good_id"] = *id;
        card["moderation"] = moderation;
    } else {
        if (!flag.isEmpty())
            card[s(flag)] = 1;
        if (kit)
            card["is_kit"] = 1;
        if (set)
            card["is_set"] = 1;
        // A technical card sends its flag and no GTIN. A kind with a profile flag sends none
        // either, unless it is a set, which carries flag, "is_set" and "gtin" together.
        if (tech)
            card["is_tech_gtin"] = 1;
        else if (flag.isEmpty() || set)
            // A kind without a GTIN box sends its set's GTIN empty.
            card["gtin"] = s(cardKind && !cardKind->gtin ? QString() : e.gtin);
        card["moderation"] = moderation;
        // Same ranking as `tableCode`, but with the editors' own list of groups that send the
        // longer code, and with that code held to ten characters.
        QString code = group;
        if (f.wholeCode)
            code = headCode(f, e.code.left(10));
        else if (f.groupAs.contains(group))
            code = f.groupAs.value(group);
        else if (f.cardCodeGroups.contains(group))
            code = e.code.left(10);
        card["tnved"] = s(code);
        card["brand"] = s(e.brand);
        // If the profile lists kinds for categories, those kinds send the member even without an
        // id, then as an empty list. Without such a list the member goes for cards that are not
        // sets and have an id.
        const auto id = NkCardKit::WholeNumber(e.category);
        if (!f.categoriesFor.isEmpty() ? f.categoriesFor.contains(type) : !set && id)
            card["categories"] = id ? ojson::array({*id}) : ojson::array();
    }
    card["good_name"] = s(e.name);
    ojson attrs = ojson::array();
    // Sets leave the function inside this branch. The profile's list of card attributes is not
    // walked for them; they get their members, the set flag and, lacking members, the composition.
    if (set) {
        // A group whose sets may list no members describes them by their composition.
        const bool described = setFeed.value(u"empty"_s) == u"composition"_s;
        QList<bool> counted(e.members.size(), true);
        // The map "setFeed", "members" "filled": a member counts only with a quantity;
        // a set whose members do not count goes by its composition.
        if (setFeed.value(u"members"_s) == "filled"_L1)
            for (int i = 0; i < e.members.size(); ++i)
                counted[i] =
                    !e.members.at(i).first.trimmed().isEmpty() && !e.members.at(i).second.trimmed().isEmpty();
        // This rule overwrites the marks made above: a member counts when its quantity is neither
        // blank nor "0". With no counted member the card is refused here, even for a group that
        // may describe its sets by composition.
        if (f.countedMembers) {
            for (int i = 0; i < e.members.size(); ++i) {
                const QString quantity = e.members.at(i).second.trimmed();
                counted[i] = !quantity.isEmpty() && quantity != u"0"_s;
            }
            if (!counted.contains(true))
                return refused(u"В наборе нет ни одного товара с количеством больше нуля"_s);
        }
        if (!counted.contains(true) && !described)
            return refused(u"В наборе нет ни одного товара. Добавьте товары набора"_s);
        ojson members = ojson::array();
        for (int i = 0; i < e.members.size(); ++i) {
            if (!counted.at(i))
                continue;
            // The row number in the refusal starts at 1 and counts the skipped members too, so it
            // matches the list the user sees.
            const auto quantity = NkCardKit::WholeNumber(e.members.at(i).second.trimmed());
            if (!quantity)
                return refused(u"В строке "_s + QString::number(i + 1) + u" состава набора количество ("_s +
                               e.members.at(i).second + u") не является числом"_s);
            ojson member;
            member["quantity"] = *quantity;
            member["gtin"] = s(e.members.at(i).first);
            members.push_back(member);
        }
        if (!members.empty())
            card["set_gtins"] = members;
        ojson setFlag;
        setFlag["attr_id"] = f.attrSetFlag;
        // A group may flag the set of the editors otherwise than the sets of its table.
        setFlag["attr_value"] =
            NkCardKit::WholeNumber(setFeed.value(u"cardFlag"_s)).value_or(setFlagValue(profile));
        attrs.push_back(setFlag);
        // Composition and sum stand in for the member list and go just when no member was sent.
        if (members.empty()) {
            const QString composition = e.text(u"mmSostavNabor"_s).trimmed();
            if (!composition.isEmpty())
                attrs.push_back(attribute(f.attrComposition, composition, nullptr));
            const QString sum = e.text(u"edKolNabor"_s).trimmed();
            if (!sum.isEmpty())
                attrs.push_back(attribute(f.attrSetSum, sum, nullptr));
        }
        card["good_attrs"] = attrs;
        return card;
    }
    const QString variant = variantOf(f, group);
    Looked looked;
    // The editors have no table columns, so a condition on a column reads blank here.
    looked.cell = [](int) { return QString(); };
    looked.editor = e.text;
    looked.ticked = e.ticked;
    looked.kind = type;
    looked.category = e.text(f.categoryEditor).trimmed();
    // Set by a "noPermit" attribute and read by the "permit" ones, which are then skipped. This
    // works in the order of the profile's list: a "permit" attribute standing before the
    // "noPermit" one has already been added.
    bool noPermit = false;
    for (const NkProfile::FeedAttr& a : f.card) {
        if (!applies(a, variant) || !allHold(a, looked, &e))
            continue;
        // An existing card gets a sign implied by its code just when it already holds that
        // attribute, so a change does not add it unasked.
        if (e.held && impliedByCode(a) && !e.held->contains(QString::number(a.id)))
            continue;
        // `shown` keeps the editor's text untouched for the takes that need it; `value` starts
        // trimmed. The take "first4", for instance, reads the 4 after the word and keeps the first
        // four characters as shown, leading blanks included.
        const QString shown = e.text(a.editor);
        QString value = shown.trimmed();
        if (a.take == "asShown"_L1)
            value = shown;
        else if (a.take.startsWith(u"first"_s))
            value = shown.left(a.take.mid(5).toInt());
        else if (a.take == "alpha2"_L1)
            value = NkCardKit::CountryCode(shown.trimmed());
        else if (a.take == "yesNo"_L1)
            value = e.ticked && e.ticked(a.editor) ? u"ДА"_s : u"НЕТ"_s;
        if (a.when == "notBlank"_L1 && value.trimmed().isEmpty())
            continue;
        if (a.when == "notListed"_L1 && e.text(profile.check.kindControl).trimmed() != f.notListed)
            continue;
        // The value has to come from a list whose entries hold a bar. Other non-blank text is left
        // out of the card, and its editor is named in `unlisted`, so that the caller can tell the
        // user; a blank is passed over silently.
        if (a.when == "hasBar"_L1 && (shown.trimmed().isEmpty() || !shown.contains(u'|'))) {
            if (unlisted && !shown.trimmed().isEmpty())
                unlisted->append(a.editor);
            continue;
        }
        if (a.when == "noPermit"_L1) {
            if (!e.ticked(f.noPermitSwitch) || value.isEmpty())
                continue;
            noPermit = true;
        }
        // A constant has no value of its own to be blank, so it stays when the editor is empty.
        if (a.when == "permit"_L1 && (noPermit || (value.isEmpty() && a.form != "constant"_L1)))
            continue;
        if (!a.dateEditor.isEmpty()) {
            // A document with a number and no date is refused as the table check does.
            const QDate date = e.date(a.dateEditor);
            // A document noted in `undated` with this very value goes as it is, without a date.
            // Once the value differs, the exemption ends and the missing date refuses the card.
            if (!date.isValid() && !value.isEmpty() && e.undated.value(a.dateEditor) == value) {
                attrs.push_back(attribute(a, ojson(s(value)), nullptr));
                continue;
            }
            if (!date.isValid())
                return refused(
                    profile.text(a.id == 23561 ? u"certificateBadDate"_s : u"declarationBadDate"_s));
            value += u":::"_s + date.toString(u"yyyy-MM-dd"_s);
        }
        QString typeText = a.typeText;
        if (!a.typeEditor.isEmpty())
            typeText = e.text(a.typeEditor);
        // Whether a type is sent depends on the profile naming a source for it, not on the text
        // found there, so a blank type editor still sends an empty type.
        const bool typed = !a.typeEditor.isEmpty() || !a.typeText.isEmpty();
        // A value that does not fit its form refuses the card when the profile has a refusal text
        // and the value is not blank; otherwise the attribute is just left out.
        if (const auto v = formed(profile, a, value))
            attrs.push_back(attribute(a, *v, typed ? &typeText : nullptr));
        else if (!a.refuse.isEmpty() && !value.trimmed().isEmpty())
            return refused(a.refuse.arg(value.trimmed()));
    }
    card["good_attrs"] = attrs;
    return card;
}

} // namespace

// Makes one document of the whole table, one card to a row. The grid is not const because a blank
// type cell may be filled with dashes on the way. `inTableLayout` and `carried` may both be unset:
// then the rows are read by the table's columns and nothing is added to them.
Built tableFeed(const NkProfile::Profile& profile, platform::StringGrid& grid, int moderation,
                const std::function<bool(int row)>& inTableLayout,
                const std::function<QString(int row)>& carried)
{
    const NkProfile::Feed& f = profile.feed;
    ojson doc = ojson::array();
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (inTableLayout && !inTableLayout(row)) {
            // A row the editor added goes as the editor would send its card.
            QString refusal;
            const std::optional<ojson> card =
                cardObject(profile, rowEditors(profile, grid, row), moderation, refusal);
            if (!card)
                return {{}, u"В строке "_s + QString::number(row) + u": "_s + refusal};
            ojson object = *card;
            if (carried)
                addCarried(object, carried(row));
            doc.push_back(object);
            continue;
        }
        // The profile marks a column the table does not have with a negative number, which reads
        // as blank.
        const auto cell = [&](int col) { return col < 0 ? QString() : grid.Cells(col, row); };
        const auto head = [&](int col) { return f.headAsShown ? cell(col) : cell(col).trimmed(); };
        bool isGroup = false;
        const int groupNumber = cell(f.colGroup).trimmed().toInt(&isGroup);
        // The group must be a number other than zero, except in a profile that sends whole codes:
        // there `group` may stay empty, and the code comes from its own column.
        if (!f.wholeCode && (!isGroup || groupNumber == 0))
            return {{}, u"В строке "_s + QString::number(row) + u" указана не существующая группа ТН ВЭД"_s};
        const QString group = isGroup ? QString::number(groupNumber) : QString();
        const QString goodId = cell(f.colGoodId).trimmed();
        ojson card;
        if (!goodId.isEmpty()) {
            const auto id = NkCardKit::CardId(goodId);
            if (!id)
                return {{},
                        u"В строке "_s + QString::number(row) + u" Id в каталоге ("_s + goodId +
                            u") не является числом"_s};
            card["good_id"] = *id;
            card["moderation"] = moderation;
        } else {
            const QString kind = tableKind(profile, cell(f.colKind).trimmed());
            const bool unit = kind == u"Единица товара"_s;
            // Unlike the editors, the table refuses no unknown kind: what is neither flagged, set,
            // kit nor single unit goes as a technical card, which is sent without a GTIN.
            if (const QString flag = kindFlag(profile, kind); !flag.isEmpty())
                card[s(flag)] = 1;
            else if (kind == u"Набор"_s)
                card["is_set"] = 1;
            else if (kind == u"Комплект"_s)
                card["is_kit"] = 1;
            else if (!unit)
                card["is_tech_gtin"] = 1;
            if (unit || kind == u"Набор"_s || kind == u"Комплект"_s)
                card["gtin"] = s(head(f.colGtin));
            card["moderation"] = moderation;
            card["tnved"] = s(f.wholeCode && f.headAsShown ? headCode(f, cell(f.colCode))
                                                           : tableCode(f, group, cell(f.colCode)));
            card["brand"] = s(head(f.colBrand));
            const QString category = cell(f.colCategory).trimmed();
            const auto id = NkCardKit::WholeNumber(NkCardKit::KindToCategoryId(profile, category));
            // Without a list of kinds a category has to be given, its kind must not be among the
            // uncategorised, and an id is demanded just where `categoryNeedsId` says so. Where it
            // does not, a category without an id is sent as an empty list.
            const bool categorised = f.categoriesFor.isEmpty()
                                         ? !category.isEmpty() && !f.uncategorisedKinds.contains(kind) &&
                                               (id || !f.categoryNeedsId)
                                         : f.categoriesFor.contains(kind);
            if (categorised) {
                ojson ids = ojson::array();
                if (id)
                    ids.push_back(*id);
                card["categories"] = ids;
            }
        }
        card["good_name"] = s(head(f.colName));
        const QString variant = variantOf(f, group);
        Looked looked;
        looked.cell = cell;
        looked.editor = [](const QString&) { return QString(); };
        // A row has no switches: "ticked" conditions fail for it and "unticked" ones hold.
        looked.ticked = [](const QString&) { return false; };
        looked.kind = tableKind(profile, cell(f.colKind).trimmed());
        looked.category = cell(f.colCategory).trimmed();
        ojson attrs = ojson::array();
        for (const NkProfile::FeedAttr& a : f.table) {
            if (!applies(a, variant) || !allHold(a, looked))
                continue;
            const QString value = a.take == "asShown"_L1 ? cell(a.col) : cell(a.col).trimmed();
            if (a.when == "notBlank"_L1 && value.isEmpty())
                continue;
            if (a.when == "notListed"_L1 && cell(f.colKindOfCard).trimmed() != f.notListed)
                continue;
            if (a.when == "twoLetters"_L1 && value.size() != 2)
                continue;
            // Number and date come from two cells and go as one value, which skips the form and
            // the type below. If they do not join, a non-blank number refuses the document with
            // the date cell's text when the profile has a refusal; otherwise the attribute is left
            // out.
            if (a.dateCol >= 0) {
                const QString permit = permitValue(value, cell(a.dateCol));
                if (!permit.isEmpty())
                    attrs.push_back(attribute(a, ojson(s(permit)), nullptr));
                else if (!a.refuse.isEmpty() && !value.trimmed().isEmpty())
                    return {{}, a.refuse.arg(cell(a.dateCol))};
                continue;
            }
            QString type = a.typeText;
            if (a.typeCol >= 0) {
                type = cell(a.typeCol).trimmed();
                // The dashes are sent and also written into the table, so the user sees the type
                // that went out.
                if (type.isEmpty() && a.dashBlankType) {
                    type = u"---"_s;
                    grid.setCells(a.typeCol, row, type);
                }
            }
            const bool typed = a.typeCol >= 0 || !a.typeText.isEmpty();
            if (const auto v = formed(profile, a, value))
                attrs.push_back(attribute(a, *v, typed ? &type : nullptr));
            else if (!a.refuse.isEmpty() && !value.trimmed().isEmpty())
                return {{}, a.refuse.arg(value.trimmed())};
        }
        card["good_attrs"] = attrs;
        // Added after the row's own attributes are in place, since `addCarried` keeps those and
        // fills in the rest.
        if (carried)
            addCarried(card, carried(row));
        doc.push_back(card);
    }
    // The profile's ending is put after the JSON text and is not part of it; `lostInWorkbook`
    // takes it off again before parsing. A table with just its heading gives an empty list.
    return {arranged(f, u"table"_s, std::move(doc)) + f.tableEnd, {}};
}

// Finds, row by row, the attribute ids that a row would send now but not after being saved to a
// workbook and read back. It builds each row's feed twice through `tableFeed` and compares the
// ids. Rows that lose nothing are missing from the result.
QMap<int, QStringList> lostInWorkbook(const NkProfile::Profile& profile, const platform::StringGrid& grid,
                                      int keptColumns, const std::function<bool(int row)>& inTableLayout,
                                      const std::function<QString(int row)>& carried)
{
    QMap<int, QStringList> out;
    // Makes the number 5 and the text "5" the same id, so the comparison does not depend on how a
    // document wrote it.
    const auto textOf = [](const ojson& v) {
        return v.is_string() ? QString::fromStdString(v.get<std::string>())
                             : QString::fromStdString(v.dump());
    };
    // The card a row gives as the send reads it; nothing when the send would refuse it.
    const auto cardOf = [&](const Built& built) {
        if (!built.refusal.isEmpty())
            return ojson();
        const QString text = built.feed.left(built.feed.size() - profile.feed.tableEnd.size());
        const ojson cards = ojson::parse(text.toStdString(), nullptr, false);
        return cards.is_array() && !cards.empty() && cards[0].is_object() ? cards[0] : ojson();
    };
    // The card's own id is listed as "good_id" beside the attribute ids, so losing the link to an
    // existing card is reported too. An id that occurs twice is listed once.
    const auto idsOf = [&](const ojson& card) {
        QStringList ids;
        if (card.is_object() && card.contains("good_id"))
            ids << u"good_id"_s;
        const auto it = card.is_object() ? card.find("good_attrs") : card.end();
        if (card.is_object() && it != card.end() && it->is_array())
            for (const ojson& a : *it)
                if (a.is_object() && !a.value("attr_id", ojson()).is_null() &&
                    !ids.contains(textOf(a["attr_id"])))
                    ids << textOf(a["attr_id"]);
        return ids;
    };
    // Each row alone in a table of its own, once as the table holds it and once as the
    // file gives it back: a fault of one row leaves the others' answers whole, and a
    // blank size type the send fills stays blank in the working table.
    platform::StringGrid scratch;
    // Two rows, because the builder takes row 0 for the heading and starts at row 1.
    scratch.setColCount(grid.ColCount());
    scratch.setRowCount(2);
    scratch.setRows(0, grid.Rows(0));
    for (int row = 1; row < grid.RowCount(); ++row) {
        // The layout is asked for with the row's number in the real table and then fixed in the
        // lambda; the builder would ask about row 1 of the scratch table. The carried document is
        // fetched beforehand for the same reason.
        const bool laidOut = !inTableLayout || inTableLayout(row);
        const auto layout = [laidOut](int) { return laidOut; };
        const QString document = carried ? carried(row) : QString();
        const QStringList cells = grid.Rows(row);
        scratch.setRows(1, cells);
        QStringList held =
            idsOf(cardOf(tableFeed(profile, scratch, 0, layout, [&document](int) { return document; })));
        if (held.isEmpty() && !document.isEmpty()) {
            // A row the send refuses: what it carries is held all the same.
            const ojson doc = ojson::parse(document.toStdString(), nullptr, false);
            if (doc.is_array() && !doc.empty())
                held = idsOf(doc[0]);
        }
        // The file gives back the first `keptColumns` cells. The others are filled with blanks to
        // the full width, so that no text of the first run stays in the scratch row. A negative
        // count keeps nothing.
        QStringList fileCells = cells.mid(0, std::max(keptColumns, 0));
        while (fileCells.size() < cells.size())
            fileCells << QString();
        scratch.setRows(1, fileCells);
        // The carried document is not passed, since the workbook does not hold it. If the
        // shortened row is refused, `given` is empty and everything held counts as lost. With
        // good_id, 5 and 7 held and 5 given, good_id and 7 are reported.
        const QStringList given = idsOf(cardOf(tableFeed(profile, scratch, 0, layout)));
        QStringList lost;
        for (const QString& id : std::as_const(held))
            if (!given.contains(id))
                lost << id;
        if (!lost.isEmpty())
            out.insert(row, lost);
    }
    return out;
}

// Builds the document from the table of sets, where a set takes one row for its head and first
// member and a further row for each other member. A row with a set GTIN opens a set; the rows
// below with a blank GTIN belong to it.
Built setFeed(const NkProfile::Profile& profile, const platform::StringGrid& grid, int moderation)
{
    const NkProfile::Feed& f = profile.feed;
    const QHash<QString, QString> setFeed = profile.maps.value(u"setFeed"_s);
    ojson doc = ojson::array();
    for (int row = 1; row < grid.RowCount(); ++row) {
        // Member rows were already read with their set by the inner loop. Rows above the first
        // GTIN belong to no set and are passed over.
        if (grid.Cells(f.setGtin, row).isEmpty())
            continue;
        ojson set;
        set["is_set"] = 1;
        set["gtin"] = s(grid.Cells(f.setGtin, row));
        set["moderation"] = moderation;
        const QString code = grid.Cells(f.setCode, row).trimmed();
        set["tnved"] = s(setFeed.value(u"code"_s) == u"whole"_s ? code : code.left(4));
        set["brand"] = s(grid.Cells(f.setBrand, row).trimmed());
        set["good_name"] = s(grid.Cells(f.setName, row).trimmed());
        ojson members = ojson::array();
        unsigned long long sum = 0;
        // The `m == row` test lets the head row in, although its GTIN is filled. With GTINs in
        // rows 1 and 4, the first set takes its members from rows 1, 2 and 3.
        for (int m = row; m < grid.RowCount() && (m == row || grid.Cells(f.setGtin, m).isEmpty()); ++m) {
            const auto quantity = NkCardKit::WholeNumber(grid.Cells(f.setQuantity, m));
            // A member row whose quantity is not a whole number refuses the whole document, and
            // the message names the row of the table.
            if (!quantity)
                return {{},
                        u"В строке "_s + QString::number(m) + u" количество в наборе ("_s +
                            grid.Cells(f.setQuantity, m) + u") не является числом"_s};
            sum += *quantity;
            ojson member;
            member["quantity"] = *quantity;
            member["gtin"] = s(grid.Cells(f.setMember, m));
            members.push_back(member);
        }
        set["set_gtins"] = members;
        ojson attrs = ojson::array();
        const QString composition = grid.Cells(f.setComposition, row).trimmed();
        if (!composition.isEmpty())
            attrs.push_back(attribute(f.attrComposition, composition, nullptr));
        ojson flag;
        flag["attr_id"] = f.attrSetFlag;
        flag["attr_value"] = setFlagValue(profile);
        attrs.push_back(flag);
        // The sum of the quantities goes as text, and a sum of zero is not sent.
        if (sum != 0)
            attrs.push_back(attribute(f.attrSetSum, QString::number(sum), nullptr));
        set["good_attrs"] = attrs;
        doc.push_back(set);
    }
    // With no set in the table both feed and refusal are empty, which the caller can tell from a
    // refused table.
    if (doc.empty())
        return {};
    return {arranged(f, u"set"_s, std::move(doc)), {}};
}

Built cardFeed(const NkProfile::Profile& profile, const Editors& e, int moderation, QStringList* unlisted)
{
    QString refusal;
    const std::optional<ojson> card = cardObject(profile, e, moderation, refusal, unlisted);
    if (!card)
        return {{}, refusal};
    // The document is a list even for a single card. The profile's table ending is not added here.
    return {arranged(profile.feed, u"card"_s, ojson::array({*card})), {}};
}

Editors rowEditors(const NkProfile::Profile& profile, const platform::StringGrid& grid, int row)
{
    // Each editor reads the cell the row took from it; an editor the row keeps nothing
    // of reads blank.
    QHash<QString, int> colOf;
    // If the profile names an editor for two columns, the later entry replaces the earlier one.
    for (const NkProfile::Cell& c : profile.row.cells)
        colOf.insert(c.editor, c.col);
    // The grid is held by reference, so the Editors must not outlive it, and reads see the cells
    // as they are at that moment. The column map is copied into the function.
    const auto text = [colOf, &grid, row](const QString& editor) {
        const int col = colOf.value(editor, -1);
        return col < 0 ? QString() : grid.Cells(col, row);
    };
    Editors e;
    e.text = text;
    // An invalid date stands for "none given"; no cell of the row is read for it.
    e.date = [](const QString&) { return QDate(); };
    e.ticked = [text](const QString& editor) { return text(editor).trimmed() == u"ДА"_s; };
    e.type = text(u"cbTovarGtin"_s).trimmed();
    e.gtin = text(u"acGtinBox"_s).trimmed();
    e.code = text(u"edTNVED"_s).trimmed();
    e.group = e.code.left(4);
    e.brand = text(u"ACcbBrand"_s).trimmed();
    e.name = text(u"mmNK"_s).trimmed();
    // The row keeps the category's name, while `cardObject` expects an id, so the name is turned
    // into one here.
    e.category = NkCardKit::KindToCategoryId(profile, text(profile.feed.categoryEditor).trimmed());
    return e;
}

} // namespace NkCardFeed
