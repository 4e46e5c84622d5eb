/*
 * Turns the catalogue's JSON answer into a printable report, into the cells of a code-grid row, or
 * into the value of one attribute. Append, FillRow and TnvedOf parse the answer text for
 * themselves and walk the array "result", so they share no state and may be called in any order.
 * Append writes through the caller's report and hands back the links separately, because the
 * report holds just text. The small helpers at the top decide how flags, coloured lines and status
 * lists are read, and Line sets the two-column layout.
 */
#include "catalogue/core/CardReport.h"

#include "common/SuzUnit.h"
#include "operator/Vocabularies.h"
#include "platform/JsonText.h"
#include "platform/StringGrid.h"

using namespace Qt::StringLiterals;

namespace CardReport {

namespace {

using platform::jsontext::member;
using platform::jsontext::text;

// Strict on purpose of type: a JSON true counts, while a missing key, the text "true" or the
// number 1 gives false, and get is not reached for a value that is no boolean.
bool isTrue(const nlohmann::json& object, const char* key)
{
    const nlohmann::json& v = member(object, key);
    return v.is_boolean() && v.get<bool>();
}

// The colour is a state of the report that add works under, so it is put back to kDefault
// afterwards; otherwise the lines that follow would stay coloured. A colour the caller had set
// before is not restored.
void colored(CisReport::Report& report, const QColor& color, const QString& line)
{
    report.color = color;
    report.add(line);
    report.color = CisReport::kDefault;
}

// A status that comes as a list of words is shown as the words.
QString statusText(const nlohmann::json& value)
{
    if (!value.is_array())
        return text(value);
    QStringList words;
    // A list of two words "a" and "b" is shown as "a, b"; an empty list gives an empty text.
    for (const nlohmann::json& w : value)
        words << text(w);
    return words.join(u", "_s);
}

} // namespace

// "Товарный знак:" has 14 characters, so 26 blanks follow and the value starts at the 41st
// character. A label of 40 characters or more gets no blank, and the value follows it directly.
QString Line(const QString& label, const QString& value, bool wrapped)
{
    const QString line = label.leftJustified(40, u' ') + value;
    return wrapped ? SUZ_Unit::WrapReportLine(line) : line;
}

// A single zero goes, however many there are: "04600000000000" becomes "4600000000000" with 13
// characters. A text of another length comes back unchanged.
QString ShownGtin(const QString& gtin)
{
    return gtin.size() == 14 && gtin.startsWith(u'0') ? gtin.mid(1) : gtin;
}

QList<Links> Append(CisReport::Report& report, const QString& answer, const QString& gtin)
{
    QList<Links> links;
    report.add(u" "_s);
    // The size is set once for the whole report and is not put back here, unlike the colour.
    report.size = 12;
    report.add(u"           ИНФОРМАЦИЯ О КАРТОЧКЕ ИЗ ГС1 РУС"_s);
    report.add(u" "_s);
    // This is a comparison of text made before parsing, since an empty object would otherwise end
    // in the structure error below. No card was read, so the list of links stays empty.
    if (answer.trimmed() == u"{}"_s) {
        report.add(u"Глобальный код (штрих-код):         "_s + gtin);
        report.add(u" "_s);
        colored(report, CisReport::kRed, u"ГЛОБАЛЬНЫЙ КОД ТОВАРА НЕ ЗАРЕГИСТРИРОВАН В ГС1!"_s);
        report.add(u" "_s);
        return links;
    }
    // An answer that cannot be parsed is looked up in a null value, so it meets the same check as
    // one whose "result" is missing, no array or empty.
    const auto doc = platform::jsontext::parse(answer);
    const nlohmann::json& cards = doc ? member(*doc, "result") : member(nlohmann::json(), "result");
    if (!cards.is_array() || cards.empty()) {
        colored(report, CisReport::kRed, u"Ошибка в структуре принятых данных"_s);
        return links;
    }
    for (const nlohmann::json& card : cards) {
        report.add(Line(u"Наименование товара:"_s, text(card, "good_name"), true));
        report.add(Line(u"Товарный знак:"_s, text(card, "brand_name"), true));
        report.add(Line(u"ID товара в каталоге:"_s, text(card, "good_id"), true));
        report.add(Line(u"Статус в каталоге:"_s, SUZ_Unit::CardStatusText(text(card, "good_status")), true));
        // The first flag that is true decides: a card marked both as a set and as a kit is shown
        // as a set, and one with no flag as a single item.
        const QString purpose = isTrue(card, "is_set")         ? u"НАБОР"_s
                                : isTrue(card, "is_kit")       ? u"КОМПЛЕКТ"_s
                                : isTrue(card, "is_tech_gtin") ? u"Техническая карточка"_s
                                                               : u"Единица товара"_s;
        report.add(Line(u"Назначение карточки:"_s, purpose, true));
        for (const auto& [label, key] : {std::pair{u"Дата создания карточки:"_s, "create_date"},
                                         std::pair{u"Дата первой публикации:"_s, "first_sign_date"},
                                         std::pair{u"Дата последнего изменения:"_s, "update_date"}}) {
            // A date line is left out when the card has no such date; the lines above are printed
            // even with an empty value.
            const QString value = text(card, key);
            if (!value.isEmpty())
                report.add(Line(label, value, false));
        }
        Links l;
        l.goodUrl = text(card, "good_url");
        l.hasUrl = !l.goodUrl.isEmpty();
        l.goodImg = text(card, "good_img");
        l.hasImg = !l.goodImg.isEmpty();
        // An entry is added even when the card has neither link, so the position in the list stays
        // the position of the card.
        links << l;

        const nlohmann::json& ids = member(card, "identified_by");
        // Both headings belong to this branch: without packaging rows the attributes follow the
        // card's own lines with no heading between.
        if (ids.is_array() && !ids.empty()) {
            colored(report, CisReport::kMaroon,
                    u"-----------------------  Информация об упаковках ---------------------------"_s);
            report.add(QString());
            for (const nlohmann::json& id : ids) {
                report.add(
                    Line(SUZ_Unit::IdentifiedByText(text(id, "type")) + u':', text(id, "value"), true));
                report.add(Line(u"Уровень упаковки:"_s,
                                SUZ_Unit::PackLevelText(text(id, "level")) + u' ' + text(id, "multiplier") +
                                    u" шт."_s,
                                true));
            }
            colored(report, CisReport::kMaroon,
                    u"--------------------------- Реквизиты товара -------------------------------"_s);
            report.add(QString());
        }
        const nlohmann::json& attrs = member(card, "good_attrs");
        if (attrs.is_array())
            for (const nlohmann::json& attr : attrs) {
                // The unit is joined to the value with one blank, as "500" and "г" give "500 г"; a
                // blank unit adds nothing.
                QString value = text(attr, "attr_value");
                const QString unit = text(attr, "attr_value_type").trimmed();
                if (!unit.isEmpty())
                    value += u' ' + unit;
                report.add(Line(text(attr, "attr_name") + u':', value, true));
            }
        const nlohmann::json& members = member(card, "set_gtins");
        // The flag is needed as well as the list: members on a card not marked as a set are not
        // printed.
        if (isTrue(card, "is_set") && members.is_array() && !members.empty()) {
            colored(report, CisReport::kMaroon,
                    u"-----------------------------  Состав набора -------------------------------"_s);
            report.add(QString());
            for (const nlohmann::json& m : members)
                report.add(Line(u"ГТИН:    "_s + text(m, "gtin") + u"    Количество:"_s, text(m, "quantity"),
                                false));
        }
        report.add(QString());
        report.add(u"============================================================================="_s);
        report.add(QString());
    }
    return links;
}

void AppendRateLimit(CisReport::Report& report, int seconds)
{
    colored(report, CisReport::kRed,
            u"ВНИМАНИЕ! ОГРАНИЧЕНИЕ GS1 РУС!!! СЛЕДУЮЩИЙ ЗАПРОС ВОЗМОЖЕН ЧЕРЕЗ "_s +
                QString::number(seconds) + u" сек."_s);
}

// Values are placed by the position of the attribute, not by its name, so a column means the same
// thing in two rows when their cards list the attributes in the same order.
bool FillRow(platform::StringGrid& sgKod, platform::StringGrid& sgKodZ, int row, const QString& answer)
{
    const auto doc = platform::jsontext::parse(answer);
    if (!doc)
        return false;
    const nlohmann::json& cards = member(*doc, "result");
    if (!cards.is_array())
        return false;
    for (const nlohmann::json& card : cards) {
        sgKod.setCells(5, row, text(card, "good_name"));
        sgKod.setCells(4, row, statusText(member(card, "good_detailed_status")));
        const nlohmann::json& attrs = member(card, "good_attrs");
        if (!attrs.is_array())
            return false;
        int i = 0;
        for (const nlohmann::json& attr : attrs) {
            // Attribute 0 goes to column 6 and is titled with the number 4, attribute 1 to column
            // 7 with the number 5. In a grid of 8 columns the third attribute would need column 8,
            // so the loop stops there.
            const int col = i + 6;
            if (col >= sgKod.ColCount())
                break;
            sgKod.setCells(col, row, text(attr, "attr_value"));
            // The header grid has a column count of its own and is checked apart from the code
            // grid, so that a narrower header does not cut the values.
            if (row == 0 && col < sgKodZ.ColCount())
                sgKodZ.setCells(col, 0, text(attr, "attr_name") + u" ("_s + QString::number(i + 4) + u')');
            ++i;
        }
    }
    return true;
}

QString TnvedOf(const QString& answer)
{
    const auto doc = platform::jsontext::parse(answer);
    if (!doc)
        return {};
    const nlohmann::json& cards = member(*doc, "result");
    if (!cards.is_array())
        return {};
    QString tnved;
    for (const nlohmann::json& card : cards) {
        const nlohmann::json& attrs = member(card, "good_attrs");
        if (!attrs.is_array())
            continue;
        // The search does not stop at a match, so a later attribute of that name replaces an
        // earlier one, even with an empty value. Cards without an attribute list are passed over,
        // where FillRow gives up.
        for (const nlohmann::json& attr : attrs)
            if (text(attr, "attr_name") == u"Код ТНВЭД"_s)
                tnved = text(attr, "attr_value");
    }
    return tnved;
}

int RetryAfterSeconds(const QString& value)
{
    // " 30 " gives 30. HTTP also allows a date in this header; such a value is no number and gives
    // 0.
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace CardReport
