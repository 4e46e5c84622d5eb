/*
 * Builds the JSON text that describes goods for the catalogue, either from the rows of the working
 * table or from one card. Both builders make the head as an ordered JSON object, so its keys keep
 * the order of insertion, then drop its closing brace and append the attribute list as text. The
 * result pairs the document with a refusal text. A refusal leaves the document empty, so one bad
 * value stops the whole send. Nothing is kept between calls.
 */
#include "catalogue/softdrinks/SoftdrinksFeed.h"

#include "platform/StringGrid.h"

#include <QDate>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;
using ojson = nlohmann::ordered_json;

namespace SoftdrinksFeed {

namespace {

// Compared exactly, case included, with the trimmed category of column 2. A changed spelling here
// would move juice rows from attributes 15448 and 562 to 23792 and 7.
const QString kJuices = u"Соки и сокосодержащие напитки"_s;
const QString kNotExcise = u"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s;

std::string s(const QString& text)
{
    return text.toStdString();
}

std::string dump(const ojson& value)
{
    // Compact output with Cyrillic left unescaped. The replace handler substitutes U+FFFD for
    // invalid UTF-8, where the default handler would throw.
    return value.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

// One attribute object; `spaced` puts the blank the catalogue's packaging attributes
// carry before "attr_value".
std::string attribute(int id, const QString& value, const QString* type = nullptr, bool spaced = false)
{
    // Assembled as text because the library's compact dump could not put the blank into some
    // attributes only. The value and its type still go through dump(), which quotes them and
    // escapes quotes and line breaks.
    std::string out = "{\"attr_id\":" + std::to_string(id) + (spaced ? ", " : ",") +
                      "\"attr_value\":" + dump(ojson(s(value)));
    if (type)
        out += ",\"attr_value_type\":" + dump(ojson(s(*type)));
    return out + "}";
}

// A permit: its number, ":::" and the date as yyyy-mm-dd; nullopt for a date that is
// none, whose text is then told.
std::optional<QString> permit(const QString& number, const QString& date, QString& refusal)
{
    // Day and month need two digits each, and the day must exist: 05.03.2020 becomes 2020-03-05,
    // while 5.3.2020, 31.02.2020 and an empty date are refused.
    const QDate d = QDate::fromString(date.trimmed(), u"dd.MM.yyyy"_s);
    if (!d.isValid()) {
        refusal = u"'"_s + date + u"' - недопустимая дата"_s;
        return std::nullopt;
    }
    return number.trimmed() + u":::"_s + d.toString(u"yyyy-MM-dd"_s);
}

} // namespace

// Row 0 is never read, and a grid without further rows gives an empty array. The category lookup
// may be an empty function. The first permit date that does not parse ends the build with its
// refusal, whatever rows were already done.
Built tableDocument(const platform::StringGrid& grid, int moderation,
                    const std::function<QString(const QString& category)>& categoryId)
{
    std::string doc = "[";
    for (int row = 1; row < grid.RowCount(); ++row) {
        const auto cell = [&](int col) { return grid.Cells(col, row); };
        const QString kind = cell(24).trimmed();
        ojson head;
        // The kind must match exactly after trimming. Any other text, an empty cell included,
        // marks the row is_tech_gtin and sends it without a GTIN.
        if (kind == u"Набор"_s)
            head["is_set"] = 1;
        else if (kind == u"Комплект"_s)
            head["is_kit"] = 1;
        else if (kind != u"Товар"_s)
            head["is_tech_gtin"] = 1;
        if (kind == u"Товар"_s || kind == u"Набор"_s || kind == u"Комплект"_s)
            head["gtin"] = s(cell(0));
        head["moderation"] = moderation;
        head["tnved"] = s(cell(22));
        if (kind == u"Товар"_s) {
            ojson ids = ojson::array();
            // Calling an empty std::function would throw, hence the test. An id that is empty or
            // not a number leaves "categories" in the head as an empty array.
            const QString id = categoryId ? categoryId(cell(2).trimmed()) : QString();
            bool number = false;
            const qulonglong value = id.toULongLong(&number);
            if (number)
                ids.push_back(value);
            head["categories"] = ids;
        }
        head["brand"] = s(cell(5));
        head["good_name"] = s(cell(3));
        const bool juices = cell(2).trimmed() == kJuices;
        // Kept in a named variable because attribute() takes the value type by address.
        const QString volumeUnit = cell(7);
        std::string attrs;
        const auto add = [&](const std::string& a) {
            if (!attrs.empty())
                attrs += ',';
            attrs += a;
        };
        add(attribute(2478, cell(3)));
        add(attribute(22999, cell(4)));
        add(attribute(2504, cell(5)));
        add(attribute(15281, cell(6)));
        add(attribute(juices ? 15448 : 23792, cell(8), &volumeUnit));
        add(attribute(2710, cell(9), nullptr, true));
        add(attribute(2713, cell(10), nullptr, true));
        add(attribute(juices ? 562 : 7, cell(11)));
        add(attribute(23795, cell(12)));
        add(attribute(23798, cell(13)));
        add(attribute(15305, cell(14)));
        add(attribute(15897, cell(15)));
        add(attribute(23801, cell(16)));
        // Column 17 is sent only when column 16 is exactly "ДА"; this comparison neither trims nor
        // ignores case.
        if (cell(16) == u"ДА"_s)
            add(attribute(23804, cell(17)));
        add(attribute(23807, cell(18)));
        add(attribute(2483, cell(19)));
        // The period in column 21, with its unit from column 20, goes out only for kegs, in
        // whatever case the word is written.
        if (cell(4).trimmed().compare(u"КЕГ"_s, Qt::CaseInsensitive) == 0) {
            const QString periodUnit = cell(20);
            add(attribute(23052, cell(21), &periodUnit));
        }
        add(attribute(13933, cell(22)));
        add(attribute(13796, cell(23).trimmed().isEmpty() ? kNotExcise : cell(23)));
        if (!cell(25).trimmed().isEmpty())
            add(attribute(2630, cell(25)));
        if (!cell(26).trimmed().isEmpty())
            add(attribute(6001, cell(26).trimmed()));
        // Each tuple is an attribute id, the column of the permit's number and the column of its
        // date. An empty number skips the pair even if a date is filled in; a number with an empty
        // date refuses the table.
        for (const auto& [id, number, date] : {std::tuple{23557, 27, 28}, std::tuple{23561, 29, 30}}) {
            if (cell(number).trimmed().isEmpty())
                continue;
            QString refusal;
            const std::optional<QString> value = permit(cell(number), cell(date), refusal);
            if (!value)
                return {{}, refusal};
            add(attribute(id, *value));
        }
        std::string object = dump(head);
        // The comma added after the cut is valid only because the head is never empty:
        // "moderation" is set for every row.
        object.pop_back(); // the head's closing brace: the attributes follow
        // The row number can decide the comma because no row is skipped. A skipped first row would
        // leave a comma right after the opening bracket.
        if (row > 1)
            doc += ',';
        doc += object + ",\"good_attrs\":[" + attrs + "]}";
    }
    doc += "]";
    return {QString::fromStdString(doc) + u"\r\n"_s, {}};
}

namespace {

// A whole number of the document (an id, a quantity): digits only.
std::optional<qulonglong> whole(const QString& text)
{
    const QString t = text.trimmed();
    // Eighteen digits always fit in 64 bits, so the conversion below cannot overflow.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    return t.toULongLong();
}

QString yesNo(bool yes)
{
    return yes ? u"ДА"_s : u"НЕТ"_s;
}

} // namespace

// A card with a catalogue id gets a short head without GTIN, code, brand or categories, whether it
// is a set or a unit. The set flag separately decides whether members or the full attributes
// follow.
Built cardDocument(const Card& c, int moderation)
{
    ojson head;
    const bool known = !c.goodId.trimmed().isEmpty();
    if (known) {
        const std::optional<qulonglong> id = whole(c.goodId);
        if (!id)
            return {{}, u"Id карточки в каталоге ("_s + c.goodId + u") не является числом"_s};
        head["good_id"] = *id;
        head["moderation"] = moderation;
        head["good_name"] = s(c.name);
    } else if (c.set) {
        head["is_set"] = 1;
        head["gtin"] = s(c.gtin);
        head["moderation"] = moderation;
        head["tnved"] = s(c.code);
        head["brand"] = s(c.brand);
        head["good_name"] = s(c.name);
    } else {
        head["gtin"] = s(c.gtin);
        head["moderation"] = moderation;
        head["tnved"] = s(c.code);
        head["brand"] = s(c.brand);
        ojson ids = ojson::array();
        // Unlike a bad catalogue id, a category id that is not a number refuses nothing: the array
        // stays empty.
        if (const std::optional<qulonglong> id = whole(c.categoryId))
            ids.push_back(*id);
        head["categories"] = ids;
        head["good_name"] = s(c.name);
    }
    std::string object = dump(head);
    object.pop_back(); // the head's closing brace: the lists follow
    if (c.set) {
        std::string members;
        for (const auto& [gtin, quantity] : c.members) {
            // Lines with a blank GTIN, a blank quantity or the quantity "0" are passed over, while
            // a quantity such as "1,5" refuses the whole set.
            if (gtin.trimmed().isEmpty() || quantity.trimmed().isEmpty() || quantity.trimmed() == u"0"_s)
                continue;
            const std::optional<qulonglong> n = whole(quantity);
            if (!n)
                return {{}, u"Количество товара "_s + gtin.trimmed() + u" в наборе не является числом"_s};
            ojson m;
            m["quantity"] = *n;
            m["gtin"] = s(gtin);
            if (!members.empty())
                members += ',';
            members += dump(m);
        }
        if (members.empty())
            return {{}, u"В наборе нет ни одного товара с количеством больше нуля"_s};
        return {QString::fromStdString(object + ",\"set_gtins\":[" + members +
                                       "],\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":23}]}]")
                    .prepend(u'['),
                {}};
    }
    std::string attrs;
    const auto add = [&](const std::string& a) {
        if (!attrs.empty())
            attrs += ',';
        attrs += a;
    };
    const QString gmo = c.gmo == u"???"_s ? u"НЕ ОПРЕДЕЛЕНО"_s : c.gmo;
    add(attribute(2478, c.name));
    add(attribute(2504, c.brand));
    // The code is left out for a card the catalogue already knows, here and in attribute 3959
    // below, just as its head omits "tnved".
    if (!known)
        add(attribute(13933, c.code));
    add(attribute(15281, c.type));
    add(attribute(2710, c.vid));
    add(attribute(2713, c.material));
    add(attribute(22999, c.charack));
    add(attribute(c.juices ? 15448 : 23792, c.volume.trimmed(), &c.unit));
    add(attribute(c.juices ? 562 : 7, c.taste));
    add(attribute(2483, c.composition));
    add(attribute(15305, yesNo(c.child)));
    add(attribute(23798, yesNo(c.co2)));
    add(attribute(15897, yesNo(c.specialised)));
    add(attribute(23795, yesNo(c.tonic)));
    add(attribute(23801, yesNo(c.sweet)));
    if (c.sweet)
        add(attribute(23804, c.sweetener));
    add(attribute(23807, c.carbs));
    add(attribute(13796, c.excise ? u"298"_s : kNotExcise));
    if (!known)
        add(attribute(3959, c.code));
    if (c.optional) {
        // The country's code is the two characters just before the first bar: in "ABRU|" the bar
        // is at 4, so "RU" is taken from 2. Without a bar, or with fewer than two characters
        // before it, the attribute is omitted.
        const qsizetype bar = c.country.indexOf(u'|');
        if (bar >= 2)
            add(attribute(2630, c.country.mid(bar - 2, 2)));
        const auto optional = [&](int id, const QString& value, const QString* type = nullptr) {
            // Trimming serves only the blank test; the value itself is sent as entered.
            if (!value.trimmed().isEmpty())
                add(attribute(id, value, type));
        };
        const QString cm = u"см"_s;
        optional(13888, c.age);
        optional(24, c.quality);
        optional(822, gmo);
        optional(629, c.recommendations);
        optional(2487, c.shelfLife, &c.shelfLifeUnit);
        optional(790, c.minT);
        optional(820, c.maxT);
        optional(791, c.minWet);
        optional(13863, c.maxWet);
        optional(2439, c.width, &cm);
        optional(2437, c.height, &cm);
        optional(2438, c.depth, &cm);
        if (c.computedVolume.trimmed() != u"0"_s)
            optional(13756, c.computedVolume);
        if (!c.gross.trimmed().isEmpty()) {
            // A bare number in the document: a text that is none would break it.
            QString t = c.gross.trimmed();
            // A decimal comma is accepted, so "1,25" is sent as 1.25. A sign, an exponent or a
            // separator without digits on both sides refuses the card.
            t.replace(u',', u'.');
            static const QRegularExpression number(u"^\\d{1,15}(\\.\\d{1,6})?$"_s);
            if (!number.match(t).hasMatch())
                return {{}, u"Вес брутто ("_s + c.gross.trimmed() + u") не является числом"_s};
            add("{\"attr_id\":2440,\"attr_value\":" + t.toStdString() + ",\"attr_value_type\":\"кг\"}");
        }
    }
    return {u"["_s + QString::fromStdString(object + ",\"good_attrs\":[" + attrs + "]}]"), {}};
}

} // namespace SoftdrinksFeed
