// The profile section of the main window's attribute fetch: how a code gives its GTIN
// key and the scratch table's fixed columns, attribute columns and free columns.
#include "catalogue/core/NkProfileReader.h"

using namespace Qt::StringLiterals;

namespace NkProfile::reader {

namespace {

// Every column of the scratch table must be below kFetchColumns, whose last valid index is one
// less than the count.
int column(const json& v, const char* what)
{
    return integer(v, what, 0, kFetchColumns - 1);
}

// Ties one field of a card to a column. Only the names in the list are accepted, so a new field
// has to be added there as well.
FetchField field(const json& v)
{
    const json& o = object(v, "fields");
    FetchField f;
    f.field = text(o.value("field", json()), "field");
    static const QStringList known{u"gtin"_s,           u"name"_s,        u"brand"_s,
                                   u"cardKind"_s,       u"markingKind"_s, u"status"_s,
                                   u"detailedStatus"_s, u"goodId"_s,      u"category"_s};
    if (!known.contains(f.field))
        refuse(u"fields: неизвестное поле карточки"_s);
    f.col = column(o.value("col", json()), "col");
    optional(o, "title", f.title);
    return f;
}

// Ties one attribute id to its column, with an optional second column for the type.
FetchAttr attr(const json& v)
{
    const json& o = object(v, "attrs");
    FetchAttr a;
    a.id = integer(o.value("id", json()), "id", 1, 1 << 30);
    a.col = column(o.value("col", json()), "col");
    if (has(o, "typeCol"))
        a.typeCol = column(o["typeCol"], "typeCol");
    optional(o, "typeTitle", a.typeTitle);
    optional(o, "permit", a.permit);
    optional(o, "once", a.once);
    optional(o, "prefix", a.prefix);
    // Tested after all keys are read, because `permit` needs typeCol: a permit entry without a
    // type column at 0 or above is refused.
    if (a.permit && a.typeCol < 0)
        refuse(u"attrs: у разрешительного документа нет колонки даты"_s);
    return a;
}

} // namespace

void readFetch(const json& v, Profile& p)
{
    const json& o = object(v, "fetch");
    // Starts from the profile's present settings, not from defaults, so a section that gives only
    // keyLength changes only that.
    Fetch f = p.fetch;
    // A given list replaces the inherited one; without the clear the old entries would stay. The
    // same holds for fields and attrs.
    if (has(o, "skipLengths")) {
        f.skipLengths.clear();
        for (const json& item : array(o["skipLengths"], "skipLengths"))
            f.skipLengths << integer(item, "skipLengths", 0, 1000);
    }
    optional(o, "dropFirstOf", f.dropFirstOf, 0, 1000);
    optional(o, "keepLength", f.keepLength, 0, 1000);
    optional(o, "keyFrom", f.keyFrom, 0, 1000);
    // The key needs at least one character, while the other numbers of this group may be 0.
    optional(o, "keyLength", f.keyLength, 1, 1000);
    if (has(o, "fields")) {
        f.fields.clear();
        for (const json& item : array(o["fields"], "fields"))
            f.fields << field(item);
    }
    if (has(o, "attrs")) {
        f.attrs.clear();
        for (const json& item : array(o["attrs"], "attrs"))
            f.attrs << attr(item);
    }
    optional(o, "freeFrom", f.freeFrom, 0, kFetchColumns - 1);
    optional(o, "freeTo", f.freeTo, 0, kFetchColumns - 1);
    // Checks the final pair, even if one end was inherited: with freeTo at 40, a new freeFrom of
    // 45 is refused. Equal ends are accepted and leave one free column.
    if (f.freeFrom > f.freeTo)
        refuse(u"freeFrom: свободные колонки пусты"_s);
    optional(o, "gtinRows", f.gtinRows);
    optional(o, "portion", f.portion, 0, 25);
    optional(o, "progressPortion", f.progressPortion, 0, 25);
    optional(o, "answerErrors", f.answerErrors);
    p.fetch = std::move(f);
}

} // namespace NkProfile::reader
