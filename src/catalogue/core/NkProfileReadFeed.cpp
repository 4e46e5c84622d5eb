// The profile sections of the exchanges: the feed documents, the working table's
// check, the attributes export and the table-check tools.
#include "catalogue/core/NkProfileReader.h"

using namespace Qt::StringLiterals;

namespace NkProfile::reader {

namespace {

// Reads one condition of a feed attribute. The kind is checked first; the operands are then read
// whatever the kind is, so each kind finds its own among col, editor, cols, editors and values.
FeedCondition condition(const json& v)
{
    const json& o = object(v, "if");
    FeedCondition c;
    c.kind = text(o.value("kind", json()), "kind");
    // Besides the kinds the profile header tells: "noneOf" (the source's trimmed text
    // is none of `values`), "ticked" and "unticked" (a switch of the editors), "blank"
    // (it is blank), "anyFilled" (a column of `cols` or an editor of `editors` is filled),
    // "noPrefix" (it begins with none of `values`: a code box that shows its text too),
    // "length" (its trimmed text is as long as one of `values`).
    static const QStringList kinds{u"present"_s, u"prefix"_s,    u"cardKind"_s, u"category"_s, u"allFilled"_s,
                                   u"word"_s,    u"noneOf"_s,    u"oneOf"_s,    u"ticked"_s,   u"unticked"_s,
                                   u"blank"_s,   u"anyFilled"_s, u"noPrefix"_s, u"length"_s};
    // A misspelt kind is turned down while the profile is read, not left to a condition that no
    // comparison would recognise. A new kind has to be added to the list above before a profile
    // can use it.
    if (!kinds.contains(c.kind))
        refuse(u"if: неизвестное условие"_s);
    if (has(o, "col"))
        c.col = integer(o["col"], "col", 0, 1000);
    if (has(o, "editor"))
        c.editor = text(o["editor"], "editor");
    // Column numbers of a condition go up to 1000, as do the feed's other columns, whereas the row
    // cells of the card editor stop at 500.
    if (has(o, "cols"))
        for (const json& item : array(o["cols"], "cols"))
            c.cols << integer(item, "cols", 0, 1000);
    if (has(o, "editors"))
        c.editors = texts(o["editors"], "editors");
    if (has(o, "values"))
        c.values = texts(o["values"], "values");
    if (has(o, "anyCase"))
        c.anyCase = boolean(o["anyCase"], "anyCase");
    return c;
}

} // namespace

// Fills a fresh Feed and assigns it to the profile last. Absent keys therefore take the defaults
// of Feed, not the values of an earlier feed section, and a refusal on the way leaves p.feed as it
// was.
void readFeed(const json& v, Profile& p)
{
    const json& o = object(v, "feed");
    Feed f;
    // Writes to `out` only when the key is there, so a missing column keeps the default of its
    // member. It accepts nothing below 0; the columns that may be given as -1 are read separately
    // below. The attrs lambda further down uses it too.
    const auto column = [&](const json& obj, const char* key, int& out) {
        if (has(obj, key))
            out = integer(obj[key], key, 0, 1000);
    };
    if (has(o, "columns")) {
        const json& c = object(o["columns"], "columns");
        // A group whose table holds no TN VED group names -1.
        if (has(c, "group"))
            f.colGroup = integer(c["group"], "group", -1, 1000);
        column(c, "name", f.colName);
        column(c, "brand", f.colBrand);
        column(c, "code", f.colCode);
        column(c, "gtin", f.colGtin);
        column(c, "kind", f.colKind);
        // A group without categories or without a card-id column names -1.
        if (has(c, "category"))
            f.colCategory = integer(c["category"], "category", -1, 1000);
        if (has(c, "goodId"))
            f.colGoodId = integer(c["goodId"], "goodId", -1, 1000);
        column(c, "kindOfCard", f.colKindOfCard);
    }
    if (has(o, "setColumns")) {
        const json& c = object(o["setColumns"], "setColumns");
        column(c, "gtin", f.setGtin);
        column(c, "name", f.setName);
        column(c, "brand", f.setBrand);
        column(c, "code", f.setCode);
        column(c, "composition", f.setComposition);
        column(c, "member", f.setMember);
        column(c, "quantity", f.setQuantity);
    }
    if (has(o, "setAttrs")) {
        const json& c = object(o["setAttrs"], "setAttrs");
        // Attribute ids start at 1 and may reach 1 << 30, which is 1073741824 and still fits an
        // int; shifting by 31 would not.
        const auto id = [&](const char* key, int& out) {
            if (has(c, key))
                out = integer(c[key], key, 1, 1 << 30);
        };
        id("composition", f.attrComposition);
        id("flag", f.attrSetFlag);
        id("sum", f.attrSetSum);
    }
    if (has(o, "notListed"))
        f.notListed = text(o["notListed"], "notListed");
    if (has(o, "noPermitSwitch"))
        f.noPermitSwitch = text(o["noPermitSwitch"], "noPermitSwitch");
    // Each pair maps one group to another: a pair of "a" and "b" stores "b" under the key "a".
    if (has(o, "groupAs"))
        for (const auto& [from, to] : pairs(o["groupAs"], "groupAs"))
            f.groupAs.insert(from, to);
    if (has(o, "variants"))
        for (const auto& [group, name] : pairs(o["variants"], "variants"))
            f.variants.insert(group, name);
    if (has(o, "tableCodeGroups"))
        f.tableCodeGroups = texts(o["tableCodeGroups"], "tableCodeGroups");
    if (has(o, "cardCodeGroups"))
        f.cardCodeGroups = texts(o["cardCodeGroups"], "cardCodeGroups");
    // Turns a JSON list into feed attributes; the table and card lists both pass through it, so a
    // new key added here works for both. `what` names the list in the checks. It calls column and
    // condition, and attributes keep their document order.
    const auto attrs = [&](const json& list, const char* what) {
        QList<FeedAttr> out;
        for (const json& item : array(list, what)) {
            const json& a = object(item, what);
            FeedAttr x;
            // The id is the only required key of an attribute. Everything else is read when
            // present and otherwise stays as FeedAttr sets it.
            x.id = integer(a.value("id", json()), "id", 1, 1 << 30);
            column(a, "col", x.col);
            column(a, "typeCol", x.typeCol);
            column(a, "dateCol", x.dateCol);
            optional(a, "editor", x.editor);
            optional(a, "take", x.take);
            optional(a, "typeEditor", x.typeEditor);
            optional(a, "typeText", x.typeText);
            optional(a, "dateEditor", x.dateEditor);
            optional(a, "variant", x.variant);
            optional(a, "when", x.when);
            if (has(a, "dashBlankType"))
                x.dashBlankType = boolean(a["dashBlankType"], "dashBlankType");
            optional(a, "form", x.form);
            optional(a, "constant", x.constant);
            optional(a, "map", x.map);
            if (has(a, "spaced"))
                x.spaced = boolean(a["spaced"], "spaced");
            optional(a, "refuse", x.refuse);
            // Besides the forms the profile header tells: "mapOrSame" (the map's entry;
            // none: the text as taken).
            static const QStringList forms{QString(),      u"constant"_s, u"map"_s,
                                           u"mapOrSame"_s, u"number"_s,   u"date"_s};
            // The check runs even when the key is absent, so the default form has to be in the
            // list as well; the empty string is there for an attribute that names no form.
            if (!forms.contains(x.form))
                refuse(u"form: неизвестная форма значения"_s);
            // The inner loop variable hides the outer `item`, but `a` was bound before and still
            // refers to the attribute being read.
            if (has(a, "if"))
                for (const json& item : array(a["if"], "if"))
                    x.conditions << condition(item);
            out << x;
        }
        return out;
    };
    // Maps a kind of document to a list of texts. Keys outside the five known kinds are refused,
    // so a typing slip cannot pass as an order that nothing looks up.
    if (has(o, "order")) {
        static const QStringList kinds{u"table"_s, u"set"_s, u"card"_s, u"attr"_s, u"member"_s};
        const json& order = object(o["order"], "order");
        for (auto it = order.begin(); it != order.end(); ++it) {
            const QString kind = QString::fromStdString(it.key());
            if (!kinds.contains(kind))
                refuse(u"order: неизвестный вид документа"_s);
            f.order.insert(kind, texts(it.value(), "order"));
        }
    }
    // The two attribute lists have the same shape and are told apart only by the key they are read
    // from.
    if (has(o, "table"))
        f.table = attrs(o["table"], "table");
    if (has(o, "card"))
        f.card = attrs(o["card"], "card");
    if (has(o, "wholeCode"))
        f.wholeCode = boolean(o["wholeCode"], "wholeCode");
    if (has(o, "shortCodes"))
        f.shortCodes = texts(o["shortCodes"], "shortCodes");
    if (has(o, "categoryNeedsId"))
        f.categoryNeedsId = boolean(o["categoryNeedsId"], "categoryNeedsId");
    if (has(o, "uncategorisedKinds"))
        f.uncategorisedKinds = texts(o["uncategorisedKinds"], "uncategorisedKinds");
    if (has(o, "categoriesFor"))
        f.categoriesFor = texts(o["categoriesFor"], "categoriesFor");
    optional(o, "categoryEditor", f.categoryEditor);
    if (has(o, "headAsShown"))
        f.headAsShown = boolean(o["headAsShown"], "headAsShown");
    optional(o, "tableEnd", f.tableEnd);
    if (has(o, "countedMembers"))
        f.countedMembers = boolean(o["countedMembers"], "countedMembers");
    // The last step on purpose: every check above has passed by now.
    p.feed = f;
}

// Adds named maps to those the profile already holds. Other sections here replace their part of
// the profile as a whole; this one replaces only a map whose name comes again and keeps the rest.
void readMaps(const json& v, Profile& p)
{
    // The loop compares an iterator taken from object's result with v.end(), so object has to
    // return v itself by reference and not a copy.
    for (auto it = object(v, "maps").begin(); it != v.end(); ++it) {
        QHash<QString, QString> map;
        // Within one map a repeated source text overwrites the earlier entry, since QHash keeps
        // one value per key.
        for (const auto& [from, to] : assignments(it.value(), "map"))
            map.insert(from, to);
        p.maps.insert(QString::fromStdString(it.key()), map);
    }
}

// Replaces p.tableCheck with a fresh TableCheck in which only the keys given in the section differ
// from the defaults.
void readTableCheck(const json& v, Profile& p)
{
    const json& o = object(v, "tableCheck");
    TableCheck t;
    // The limits and the batch size start at 1, so none of them can be set to zero by a profile;
    // the pause below may be 0.
    if (has(o, "maxCards"))
        t.maxCards = integer(o["maxCards"], "maxCards", 1, 100000);
    if (has(o, "maxSets"))
        t.maxSets = integer(o["maxSets"], "maxSets", 1, 100000);
    if (has(o, "gtinBatch"))
        t.gtinBatch = integer(o["gtinBatch"], "gtinBatch", 1, 10000);
    if (has(o, "gtinPause"))
        t.gtinPause = integer(o["gtinPause"], "gtinPause", 0, 600000);
    if (has(o, "paidOrderTitles"))
        t.paidOrderTitles = texts(o["paidOrderTitles"], "paidOrderTitles");
    if (has(o, "colourList"))
        t.colourList = text(o["colourList"], "colourList");
    if (has(o, "kinds"))
        t.kinds = texts(o["kinds"], "kinds");
    // The columns are appended to whatever list TableCheck starts with; nothing is cleared first.
    if (has(o, "upperCols"))
        for (const json& c : array(o["upperCols"], "upperCols"))
            t.upperCols << integer(c, "upperCols", 0, 500);
    // Here -1 is accepted besides real column numbers, unlike the upper-case columns above, which
    // start at 0.
    if (has(o, "ownKindCol"))
        t.ownKindCol = integer(o["ownKindCol"], "ownKindCol", -1, 500);
    if (has(o, "rowChecks"))
        t.rowChecks = boolean(o["rowChecks"], "rowChecks");
    if (has(o, "rowKinds"))
        t.rowKinds = texts(o["rowKinds"], "rowKinds");
    if (has(o, "categoriesChecked"))
        t.categoriesChecked = boolean(o["categoriesChecked"], "categoriesChecked");
    if (has(o, "permitDates"))
        t.permitDates = boolean(o["permitDates"], "permitDates");
    // Each rule ties a column and a list of values to a second column, `need`, and a text. Rules
    // keep their document order.
    if (has(o, "fillRules"))
        for (const json& item : array(o["fillRules"], "fillRules")) {
            const json& r = object(item, "fillRules");
            TableCheck::FillRule rule;
            // The fallback -1 lies outside the range 0 to 500 passed with it, so a rule without
            // `col` fails the range check instead of pointing at column 0. `need` works the same
            // way, while missing values become an empty list and a missing text an empty string.
            rule.col = integer(r.value("col", json(-1)), "fillRules.col", 0, 500);
            rule.values = texts(r.value("values", json::array()), "fillRules.values");
            rule.need = integer(r.value("need", json(-1)), "fillRules.need", 0, 500);
            rule.text = text(r.value("text", json("")), "fillRules.text");
            t.fillRules << rule;
        }
    p.tableCheck = t;
}

// Fills a fresh Rek from attributes, fields, word tables and sizes, then replaces p.rek. Most
// column numbers go through optInt, which sets the member in either case.
void readRek(const json& v, Profile& p)
{
    const json& o = object(v, "rek");
    Rek k;
    // Returns the value when the key is there and `def` when it is not; `def` itself is not
    // range-checked. A written value must lie within -1 to 255, so a profile may also spell out
    // -1, the fallback used for the columns of attributes and fields.
    const auto optInt = [](const json& obj, const char* key, int def) {
        return has(obj, key) ? integer(obj[key], key, -1, 255) : def;
    };
    if (has(o, "attrs"))
        for (const json& item : array(o["attrs"], "rek.attrs")) {
            const json& a = object(item, "rek.attrs");
            RekAttr r;
            r.id = text(a.value("id", json()), "id");
            if (has(a, "how"))
                r.how = text(a["how"], "how");
            // The assignment happens even for an absent key, so the -1 given here decides the
            // result, not the initial value in RekAttr.
            r.col = optInt(a, "col", -1);
            r.typeCol = optInt(a, "typeCol", -1);
            r.alsoCol = optInt(a, "alsoCol", -1);
            if (has(a, "heading"))
                r.heading = text(a["heading"], "heading");
            r.headingCol = optInt(a, "headingCol", -1);
            k.attrs << r;
        }
    if (has(o, "headingAttr"))
        k.headingAttr = text(o["headingAttr"], "headingAttr");
    if (has(o, "headingLength"))
        k.headingLength = integer(o["headingLength"], "headingLength", 0, 20);
    if (has(o, "linenHeading"))
        k.linenHeading = text(o["linenHeading"], "linenHeading");
    // These three take their defaults from this code, 10, 0 and 30, so changing the initial values
    // in Rek would have no effect on a profile that has the section. Leaving out statusCol gives
    // column 30.
    k.emptyFields = optInt(o, "emptyFields", 10);
    k.lineEmptyFields = optInt(o, "lineEmptyFields", 0);
    k.statusCol = optInt(o, "statusCol", 30);
    if (has(o, "columns"))
        k.columns = integer(o["columns"], "columns", 16, 255);
    // A portion holds at least 1, which keeps code that steps by it from standing still, and at
    // most 25.
    if (has(o, "portion"))
        k.portion = integer(o["portion"], "portion", 1, 25);
    optional(o, "lineEnd", k.lineEnd);
    // Assignments are stored one by one under their source text; kindWords below is built the same
    // way.
    if (has(o, "countryAliases"))
        for (const auto& [from, to] : assignments(o["countryAliases"], "countryAliases"))
            k.countryAliases.insert(from, to);
    if (has(o, "kindWords"))
        for (const auto& [from, to] : assignments(o["kindWords"], "kindWords"))
            k.kindWords.insert(from, to);
    // Only the name is required. A field has two ordinary columns and a separate linen take and
    // column, all of which fall back on their own when not given.
    if (has(o, "fields"))
        for (const json& item : array(o["fields"], "rek.fields")) {
            const json& f = object(item, "rek.fields");
            RekField r;
            r.name = text(f.value("name", json()), "name");
            if (has(f, "quotedName"))
                r.quotedName = boolean(f["quotedName"], "quotedName");
            if (has(f, "take"))
                r.take = text(f["take"], "take");
            r.col = optInt(f, "col", -1);
            r.col2 = optInt(f, "col2", -1);
            optional(f, "ownWhen", r.ownWhen);
            if (has(f, "linenTake"))
                r.linenTake = text(f["linenTake"], "linenTake");
            r.linenCol = optInt(f, "linenCol", -1);
            k.fields << r;
        }
    p.rek = k;
}

// Reads the settings of the table tools into a fresh Tools. The column numbers are compared with
// the table width only at the end, because `columns` and the numbers may each come from the
// profile or from the defaults.
void readTools(const json& v, Profile& p)
{
    const json& o = object(v, "tools");
    Tools t;
    if (has(o, "clientTitles"))
        t.clientTitles = texts(o["clientTitles"], "clientTitles");
    if (has(o, "copies"))
        for (const json& item : array(o["copies"], "copies")) {
            // is_array is asked first because an object with two keys also has size 2. The line
            // below indexes both elements and counts on refuse not returning for anything but a
            // pair.
            if (!item.is_array() || item.size() != 2)
                refuse(u"copies: не пара"_s);
            // The order within the pair is kept: [3, 7] is stored as 3 first and 7 second.
            t.copies.append({integer(item[0], "copies", 0, 255), integer(item[1], "copies", 0, 255)});
        }
    if (has(o, "emptied"))
        for (const json& item : array(o["emptied"], "emptied"))
            t.emptied << integer(item, "emptied", 0, 255);
    // The column number arrives as text on the left side of an assignment, so it has to be
    // converted before it can serve as a key.
    if (has(o, "titles"))
        for (const auto& [col, title] : assignments(o["titles"], "titles")) {
            bool ok = false;
            // toInt gives 0 for text that is no number, which would look like column 0; `ok` tells
            // the two apart. "12" is stored under 12, while "abc" and "256" are refused.
            const int c = col.toInt(&ok);
            if (!ok || c < 0 || c > 255)
                refuse(u"titles: не номер колонки"_s);
            t.titles.insert(c, title);
        }
    if (has(o, "countryAliases"))
        for (const auto& [from, to] : assignments(o["countryAliases"], "countryAliases"))
            t.countryAliases.insert(from, to);
    if (has(o, "headings"))
        t.headings = texts(o["headings"], "headings");
    // The width may be at most 255, so the last index is at most 254; that is why single column
    // numbers in this section end at 254.
    if (has(o, "columns"))
        t.columns = integer(o["columns"], "columns", 16, 255);
    optional(o, "regulation", t.regulation);
    optional(o, "sizeSwitch", t.sizeSwitch);
    optional(o, "kindList", t.kindList);
    optional(o, "countries", t.countries);
    optional(o, "colours", t.colours);
    optional(o, "colourPrefix", t.colourPrefix);
    optional(o, "colourSwitch", t.colourSwitch);
    if (has(o, "colourColumn"))
        t.colourColumn = integer(o["colourColumn"], "colourColumn", 0, 254);
    optional(o, "composition", t.composition);
    if (has(o, "gtinColumn"))
        t.gtinColumn = integer(o["gtinColumn"], "gtinColumn", 0, 254);
    if (has(o, "idColumn"))
        t.idColumn = integer(o["idColumn"], "idColumn", 0, 254);
    optional(o, "style", t.style);
    // Tested after the optional read, so the default style must be one of the two words as well.
    // The message says the way of working is unknown.
    if (t.style != "clothing"_L1 && t.style != "order"_L1)
        refuse(u"tools: неизвестный способ"_s);
    // Like the lambda in readFeed, but the caller gives the lowest accepted number. Absent keys
    // leave the member alone.
    const auto column = [&](const char* name, int& col, int least) {
        if (has(o, name))
            col = integer(o[name], name, least, 254);
    };
    column("quantityCol", t.quantityCol, 0);
    column("nameCol", t.nameCol, 0);
    column("brandCol", t.brandCol, 0);
    column("unitCol", t.unitCol, 0);
    column("volumeCol", t.volumeCol, 0);
    column("countryCol", t.countryCol, 0);
    column("kindCol", t.kindCol, 0);
    column("regulationCol", t.regulationCol, 0);
    // The only column in this run that may be -1; the others start at 0.
    column("originalNameCol", t.originalNameCol, -1);
    column("orderColumns", t.orderColumns, 0);
    // A present list replaces the default one, and an empty array therefore empties it. An absent
    // key returns early, before the clear, and keeps the default.
    const auto columnList = [&](const char* name, QList<int>& cols) {
        if (!has(o, name))
            return;
        cols.clear();
        for (const json& item : array(o[name], name))
            cols << integer(item, name, 0, 254);
    };
    columnList("trimmedCols", t.trimmedCols);
    columnList("upperCols", t.upperCols);
    optional(o, "kindText", t.kindText);
    optional(o, "regulationEditor", t.regulationEditor);
    optional(o, "brandSwitch", t.brandSwitch);
    optional(o, "volumeSwitch", t.volumeSwitch);
    if (has(o, "countryColumn"))
        t.countryColumn = integer(o["countryColumn"], "countryColumn", 0, 254);
    optional(o, "technicalWord", t.technicalWord);
    if (has(o, "reportOrder")) {
        t.reportOrder = texts(o["reportOrder"], "reportOrder");
        // as_const keeps the loop from detaching the shared list, as it only reads. Each word must
        // be one of the three reports, and the refused word is added to the message. Repeated
        // words are not refused here.
        for (const QString& r : std::as_const(t.reportOrder))
            if (r != "countries"_L1 && r != "colours"_L1 && r != "kinds"_L1)
                refuse(u"reportOrder: неизвестный отчет "_s + r);
    }
    optional(o, "unknownCountryAsTyped", t.unknownCountryAsTyped);
    optional(o, "hideCheckAfter", t.hideCheckAfter);
    optional(o, "exactColumns", t.exactColumns);
    optional(o, "pagesBelowTotal", t.pagesBelowTotal);
    optional(o, "firstFailureDescribed", t.firstFailureDescribed);
    // Indexes count from 0, so a number equal to the width is already outside: with columns at 16
    // the last column is 15, and a gtinColumn of 16 is refused. The test also covers defaults, so
    // narrowing the table alone can trigger it.
    if (t.gtinColumn >= t.columns || t.idColumn >= t.columns || t.countryColumn >= t.columns)
        refuse(u"tools: колонка за пределами таблицы"_s);
    p.tools = t;
}

} // namespace NkProfile::reader
