/*
 * Turns JSON answers about cards into counts, GTIN lists and semicolon-separated grid lines. The
 * functions keep no state between calls. A grid line and the title row both have 13 columns in the
 * same order: four fixed ones, seven that depend on the product group, then card kind and status.
 * A change to the columns of one therefore has to be made in the other.
 */
#include "catalogue/core/CardLists.h"

#include "common/GtinList.h"
#include "operator/Vocabularies.h"
#include "platform/JsonText.h"

#include <algorithm>
#include <array>
#include <limits>

using namespace Qt::StringLiterals;
using nlohmann::json;
using platform::jsontext::member;
using platform::jsontext::text;

namespace CardLists {

namespace {

// Only a JSON true counts; a missing member, 1 or "true" gives false.
bool flag(const json& card, const char* key)
{
    const json& v = member(card, key);
    return v.is_boolean() && v.get<bool>();
}

// The members of columns 4 to 10 of a group, "" for a column it does not fill.
std::array<const char*, 7> fieldsOf(const QString& kodTG)
{
    if (kodTG == u"grocery"_s)
        return {"productType", "volumeWeight", "packageType", "packMaterial", "", "", ""};
    if (kodTG == u"sweets"_s)
        return {"productType", "netWeight", "packageType", "packMaterial", "filling", "structure", ""};
    if (kodTG == u"nabeer"_s)
        return {"productType",
                "consumerPackageVolume",
                "packageType",
                "packMaterial",
                "volumeFractionEthylAlcohol",
                "",
                ""};
    // Any other group still fills the product type.
    return {"productType", "", "", "", "", "", ""};
}

// An inner quote would end the field early, so it becomes an entity: a"b gives "a&quot;b"; with
// the separator included.
QString quoted(QString value)
{
    return u'"' + value.replace(u"\""_s, u"&quot;"_s) + u"\";"_s;
}

} // namespace

int total(const QString& answer, int fallback)
{
    const json root = platform::jsontext::parseOrDiscarded(answer);
    const json& t = member(root, "total");
    // A negative total becomes 0 and 3000000000 becomes 2147483647, so the cast to int can't
    // overflow. A total sent as a string gives the fallback.
    if (t.is_number_integer())
        return int(std::clamp<long long>(t.get<long long>(), 0, std::numeric_limits<int>::max()));
    return fallback;
}

QStringList gtinsOf(const QString& answer)
{
    QStringList out;
    const json root = platform::jsontext::parseOrDiscarded(answer);
    const json& results = member(root, "results");
    if (!results.is_array())
        return out;
    for (const json& item : results) {
        const QString gtin = text(item, "gtin");
        if (!gtin.isEmpty())
            out << gtin;
    }
    return out;
}

// The last block takes the remainder, as mid stops at the list's end: 2 * kBlock + 1 GTINs give
// three blocks, the last with one. An empty list gives none.
QList<QStringList> blocks(const QStringList& gtins)
{
    QList<QStringList> out;
    for (qsizetype offset = 0; offset < gtins.size(); offset += kBlock)
        out << gtins.mid(offset, kBlock);
    return out;
}

// The order of the tests decides when several flags are set: kit wins over technical card, and
// that over isSim. The set flag only picks between the two names of the last two cases.
QString CardKind(bool isSet, bool isKit, bool isTechGtin, bool isSim)
{
    if (isKit)
        return u"Комплект"_s;
    if (isTechGtin)
        return u"Техническая карточка"_s;
    if (isSim)
        return isSet ? u"Набор ИМ"_s : u"Карточка ИМ"_s;
    return isSet ? u"Набор"_s : u"Единица товара"_s;
}

QStringList TitleGtinGrid(const QString& kodTG)
{
    const bool grocery = kodTG == u"grocery"_s, sweets = kodTG == u"sweets"_s, nabeer = kodTG == u"nabeer"_s;
    const bool packed = grocery || sweets || nabeer;
    return {u"№"_s,
            u"GTIN"_s,
            u"Наименование товара"_s,
            u"Товарный знак"_s,
            u"Тип продукта"_s,
            grocery || sweets ? u"Объем, вес нетто"_s : (nabeer ? u"Объем"_s : QString()),
            packed ? u"Тип упаковки"_s : QString(),
            packed ? u"Материал упаковки"_s : QString(),
            sweets ? u"Начинка"_s : (nabeer ? u"Алкоголь"_s : QString()),
            sweets ? u"Состав"_s : QString(),
            QString(),
            u"Тип карточки"_s,
            u"Статус"_s};
}

// Appends to both lists without clearing them, adding one entry to each per accepted card, so that
// they stay parallel. False means the answer had no results; true can still come with nothing
// added, when the filters drop every card.
bool ParseGtinList(const QString& answer, const QString& kodTG, bool onlyPublished, QStringList& lines,
                   QStringList& gtins)
{
    const json root = platform::jsontext::parseOrDiscarded(answer);
    const json& results = member(root, "results");
    if (!results.is_array() || results.empty())
        return false;
    QString groupId;
    if (kodTG == u"grocery"_s)
        groupId = u"37"_s;
    else if (kodTG == u"nabeer"_s)
        groupId = u"22"_s;
    else if (kodTG == u"sweets"_s)
        groupId = u"45"_s;
    const auto fields = fieldsOf(kodTG);
    int position = 0;
    for (const json& card : results) {
        // Counted before the filters, so a number is the card's place in this answer: with the
        // third card archived the lines run 1, 2, 4.
        ++position;
        if (!card.is_object())
            continue;
        const QString status = text(card, "goodStatus");
        if (status == u"archived"_s || (onlyPublished && status != u"published"_s))
            continue;
        // A group without an id here is not filtered.
        if (!groupId.isEmpty() && text(card, "productGroupId") != groupId)
            continue;
        const QString gtin = text(card, "gtin");
        // A GTIN is digits; anything else is quoted so that it stays one field.
        QString line = QString::number(position) + u';' + GtinList::joinListLine({gtin}) + u';' +
                       quoted(text(card, "name")) + quoted(text(card, "brand"));
        // A column without a member gets a quoted space, which keeps the later columns in place.
        for (const char* field : fields)
            line += quoted(*field ? text(card, field) : u" "_s);
        line += quoted(CardKind(flag(card, "isSet"), flag(card, "isKit"), flag(card, "isTechGtin"),
                                flag(card, "isSim")));
        line += quoted(SUZ_Unit::CardStatusText(status));
        lines << line;
        gtins << gtin;
    }
    return true;
}

} // namespace CardLists
