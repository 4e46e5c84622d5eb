#include "catalogue/softdrinks/SoftdrinksFeed.h"

#include "platform/StringGrid.h"

#include <QDate>

#include <nlohmann/json.hpp>

#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;
using ojson = nlohmann::ordered_json;

namespace SoftdrinksFeed {

namespace {

const QString kJuices = u"Соки и сокосодержащие напитки"_s;
const QString kNotExcise = u"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s;

std::string s(const QString& text)
{
    return text.toStdString();
}

std::string dump(const ojson& value)
{
    return value.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

// One attribute object; `spaced` puts the blank the catalogue's packaging attributes
// carry before "attr_value".
std::string attribute(int id, const QString& value, const QString* type = nullptr, bool spaced = false)
{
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
    const QDate d = QDate::fromString(date.trimmed(), u"dd.MM.yyyy"_s);
    if (!d.isValid()) {
        refusal = u"'"_s + date + u"' - недопустимая дата"_s;
        return std::nullopt;
    }
    return number.trimmed() + u":::"_s + d.toString(u"yyyy-MM-dd"_s);
}

} // namespace

Built tableDocument(const platform::StringGrid& grid, int moderation,
                    const std::function<QString(const QString& category)>& categoryId)
{
    std::string doc = "[";
    for (int row = 1; row < grid.RowCount(); ++row) {
        const auto cell = [&](int col) { return grid.Cells(col, row); };
        const QString kind = cell(24).trimmed();
        ojson head;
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
        if (cell(16) == u"ДА"_s)
            add(attribute(23804, cell(17)));
        add(attribute(23807, cell(18)));
        add(attribute(2483, cell(19)));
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
        object.pop_back(); // the head's closing brace: the attributes follow
        if (row > 1)
            doc += ',';
        doc += object + ",\"good_attrs\":[" + attrs + "]}";
    }
    doc += "]";
    return {QString::fromStdString(doc) + u"\r\n"_s, {}};
}

} // namespace SoftdrinksFeed
