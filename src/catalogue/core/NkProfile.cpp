#include "catalogue/core/NkProfile.h"

#include "platform/JsonText.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using json = nlohmann::json;

static void registerCatalogueCoreResources()
{
    Q_INIT_RESOURCE(catalogue_core);
}

namespace NkProfile {

namespace {

// A member of the wrong form: the whole file is refused.
struct Refused
{
    QString why;
};

[[noreturn]] void refuse(const QString& why)
{
    throw Refused{why};
}

QString text(const json& v, const char* what)
{
    if (!v.is_string())
        refuse(u"%1: не текст"_s.arg(QLatin1String(what)));
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() > size_t(kMaxText) * 4)
        refuse(u"%1: слишком длинный текст"_s.arg(QLatin1String(what)));
    const QString t = QString::fromStdString(s);
    if (t.size() > kMaxText)
        refuse(u"%1: слишком длинный текст"_s.arg(QLatin1String(what)));
    return t;
}

int integer(const json& v, const char* what, int min, int max)
{
    if (!v.is_number_integer())
        refuse(u"%1: не число"_s.arg(QLatin1String(what)));
    const long long n = v.get<long long>();
    if (n < min || n > max)
        refuse(u"%1: вне допустимых границ"_s.arg(QLatin1String(what)));
    return int(n);
}

bool boolean(const json& v, const char* what)
{
    if (!v.is_boolean())
        refuse(u"%1: не логическое значение"_s.arg(QLatin1String(what)));
    return v.get<bool>();
}

const json& array(const json& v, const char* what)
{
    if (!v.is_array())
        refuse(u"%1: не список"_s.arg(QLatin1String(what)));
    if (v.size() > size_t(kMaxItems))
        refuse(u"%1: слишком много элементов"_s.arg(QLatin1String(what)));
    return v;
}

const json& object(const json& v, const char* what)
{
    if (!v.is_object())
        refuse(u"%1: не объект"_s.arg(QLatin1String(what)));
    if (v.size() > size_t(kMaxItems))
        refuse(u"%1: слишком много элементов"_s.arg(QLatin1String(what)));
    return v;
}

QStringList texts(const json& v, const char* what)
{
    QStringList out;
    for (const json& item : array(v, what))
        out << text(item, what);
    return out;
}

// [[a, b], ...]
QList<QPair<QString, QString>> pairs(const json& v, const char* what)
{
    QList<QPair<QString, QString>> out;
    for (const json& item : array(v, what)) {
        if (!item.is_array() || item.size() != 2)
            refuse(u"%1: не пара"_s.arg(QLatin1String(what)));
        out.append({text(item[0], what), text(item[1], what)});
    }
    return out;
}

// {control: value, ...} in the file's order
QList<QPair<QString, QString>> assignments(const json& v, const char* what)
{
    QList<QPair<QString, QString>> out;
    for (auto it = object(v, what).begin(); it != v.end(); ++it)
        out.append({QString::fromStdString(it.key()), text(it.value(), what)});
    return out;
}

bool has(const json& o, const char* key)
{
    return o.contains(key) && !o[key].is_null();
}

Match matchOf(const json& v)
{
    const QString m = text(v, "match");
    if (m == "exact"_L1)
        return Match::Exact;
    if (m == "substring"_L1)
        return Match::Substring;
    if (m == "substringNoCase"_L1)
        return Match::SubstringNoCase;
    refuse(u"match: неизвестный способ"_s);
}

StatusTable statusTable(const json& v, const char* what)
{
    const json& o = object(v, what);
    StatusTable t;
    if (has(o, "match"))
        t.match = matchOf(o["match"]);
    if (has(o, "words"))
        t.words = pairs(o["words"], what);
    if (has(o, "other"))
        t.other = text(o["other"], what);
    if (has(o, "joiner"))
        t.joiner = text(o["joiner"], what);
    if (has(o, "none"))
        t.none = text(o["none"], what);
    return t;
}

Layout layout(const json& v)
{
    const json& o = object(v, "layout");
    Layout l;
    if (has(o, "titles"))
        l.titles = texts(o["titles"], "titles");
    if (has(o, "fixedCols"))
        l.fixedCols = integer(o["fixedCols"], "fixedCols", 0, 10);
    if (has(o, "variants")) {
        for (auto it = object(o["variants"], "variants").begin(); it != o["variants"].end(); ++it) {
            QMap<int, QString> cols;
            for (auto c = object(it.value(), "variant").begin(); c != it.value().end(); ++c) {
                bool ok = false;
                const int col = QString::fromStdString(c.key()).toInt(&ok);
                if (!ok || col < 0 || col >= l.titles.size())
                    refuse(u"variant: неверный номер колонки"_s);
                cols.insert(col, text(c.value(), "variant"));
            }
            l.variants.insert(QString::fromStdString(it.key()), cols);
        }
    }
    return l;
}

QList<Cell> cells(const json& v)
{
    QList<Cell> out;
    for (const json& item : array(v, "cells")) {
        const json& o = object(item, "cell");
        Cell c;
        c.col = integer(o.value("col", json()), "col", 0, 500);
        c.editor = text(o.value("editor", json()), "editor");
        if (has(o, "take"))
            c.take = text(o["take"], "take");
        if (has(o, "onlyIf"))
            c.onlyIf = text(o["onlyIf"], "onlyIf");
        if (has(o, "unlessChecked"))
            c.unlessChecked = text(o["unlessChecked"], "unlessChecked");
        out << c;
    }
    return out;
}

Required required(const json& v, const char* what)
{
    const json& o = object(v, what);
    Required r;
    r.control = text(o.value("control", json()), "control");
    r.message = text(o.value("message", json()), "message");
    return r;
}

QList<LoadCell> loadCells(const json& v)
{
    QList<LoadCell> out;
    for (const json& item : array(v, "load")) {
        const json& o = object(item, "loadCell");
        LoadCell c;
        c.col = integer(o.value("col", json()), "col", 0, 500);
        c.editor = text(o.value("editor", json()), "editor");
        if (has(o, "how"))
            c.how = text(o["how"], "how");
        if (has(o, "items"))
            c.items = texts(o["items"], "items");
        if (has(o, "otherwise"))
            c.otherwise = integer(o["otherwise"], "otherwise", -1, kMaxItems);
        out << c;
    }
    return out;
}

void readInto(const json& root, Profile& p)
{
    object(root, "profile");
    if (has(root, "identity")) {
        const json& o = object(root["identity"], "identity");
        const auto field = [&](const char* key, QString& out) {
            if (has(o, key))
                out = text(o[key], key);
        };
        field("class", p.className);
        field("object", p.objectName);
        field("unit", p.unitName);
        field("caption", p.caption);
        field("groupCaption", p.groupCaption);
        field("groupCode", p.groupCode);
    }
    if (has(root, "layouts"))
        for (auto it = object(root["layouts"], "layouts").begin(); it != root["layouts"].end(); ++it)
            p.layouts.insert(QString::fromStdString(it.key()), layout(it.value()));
    if (has(root, "statuses")) {
        const json& o = object(root["statuses"], "statuses");
        if (has(o, "single"))
            p.single = statusTable(o["single"], "single");
        if (has(o, "multi"))
            p.multi = statusTable(o["multi"], "multi");
        if (has(o, "colours")) {
            p.colours.clear();
            for (const json& item : array(o["colours"], "colours")) {
                const json& c = object(item, "colour");
                StatusColour sc;
                sc.texts = texts(c.value("texts", json::array()), "texts");
                sc.text = text(c.value("text", json("")), "text");
                sc.back = text(c.value("back", json("")), "back");
                p.colours << sc;
            }
        }
        if (has(o, "statusColumn"))
            p.statusColumn = integer(o["statusColumn"], "statusColumn", 0, 500);
        if (has(o, "filter"))
            p.filterItems = texts(o["filter"], "filter");
        if (has(o, "offered"))
            p.offeredItems = texts(o["offered"], "offered");
        if (has(o, "request"))
            p.requestItems = texts(o["request"], "request");
        if (has(o, "requestSelected"))
            p.requestSelected = integer(o["requestSelected"], "requestSelected", 0, kMaxItems);
    }
    if (has(root, "categories"))
        p.categories = pairs(root["categories"], "categories");
    if (has(root, "settings")) {
        const json& o = object(root["settings"], "settings");
        Settings& s = p.settings;
        if (has(o, "section")) {
            s.section = text(o["section"], "section");
            if (s.section != "participant"_L1 && s.section != "group"_L1)
                refuse(u"section: неизвестный раздел"_s);
        }
        if (has(o, "keys"))
            s.keys = texts(o["keys"], "keys");
        if (has(o, "defaults")) {
            s.defaults.clear();
            for (const auto& [key, value] : assignments(o["defaults"], "defaults"))
                s.defaults.insert(key, value);
        }
        if (has(o, "countMax"))
            s.countMax = integer(o["countMax"], "countMax", 1, 10000);
        if (has(o, "switches")) {
            s.switches.clear();
            for (const json& item : array(o["switches"], "switches")) {
                const json& w = object(item, "switch");
                Switch sw;
                sw.control = text(w.value("control", json()), "control");
                sw.caption = text(w.value("caption", json()), "caption");
                sw.key = text(w.value("key", json()), "key");
                sw.def = boolean(w.value("default", json(false)), "default");
                s.switches << sw;
            }
        }
    }
    if (has(root, "nameParts")) {
        p.nameParts.clear();
        for (const json& item : array(root["nameParts"], "nameParts")) {
            const json& o = object(item, "namePart");
            NamePart n;
            n.part = text(o.value("part", json()), "part");
            n.editor = text(o.value("editor", json()), "editor");
            const auto field = [&](const char* key, QString& out) {
                if (has(o, key))
                    out = text(o[key], key);
            };
            field("own", n.own);
            field("notListed", n.notListed);
            field("kindEditor", n.kindEditor);
            field("switch", n.switchName);
            field("prefix", n.prefix);
            field("transform", n.transform);
            if (has(o, "skipBlank"))
                n.skipBlank = boolean(o["skipBlank"], "skipBlank");
            if (has(o, "drop"))
                n.drop = texts(o["drop"], "drop");
            p.nameParts << n;
        }
    }
    if (has(root, "row")) {
        const json& o = object(root["row"], "row");
        RowFromEditors r;
        if (has(o, "cells"))
            r.cells = cells(o["cells"]);
        if (has(o, "variants"))
            for (auto it = object(o["variants"], "variants").begin(); it != o["variants"].end(); ++it)
                r.variants.insert(QString::fromStdString(it.key()), cells(it.value()));
        if (has(o, "optionalSwitch"))
            r.optionalSwitch = text(o["optionalSwitch"], "optionalSwitch");
        if (has(o, "optional"))
            r.optional = cells(o["optional"]);
        p.row = r;
    }
    if (has(root, "load")) {
        const json& o = object(root["load"], "load");
        RowToEditors r;
        if (has(o, "cells"))
            r.cells = loadCells(o["cells"]);
        if (has(o, "variants"))
            for (auto it = object(o["variants"], "variants").begin(); it != o["variants"].end(); ++it)
                r.variants.insert(QString::fromStdString(it.key()), loadCells(it.value()));
        if (has(o, "after"))
            r.after = loadCells(o["after"]);
        if (has(o, "optionalWhenAny"))
            r.optionalWhenAny = texts(o["optionalWhenAny"], "optionalWhenAny");
        p.load = r;
    }
    if (has(root, "check")) {
        const json& o = object(root["check"], "check");
        CardCheck c;
        c.kindControl = text(o.value("kindControl", json("")), "kindControl");
        c.notListed = text(o.value("notListed", json("")), "notListed");
        if (has(o, "ownKind"))
            c.ownKind = required(o["ownKind"], "ownKind");
        if (has(o, "name"))
            c.name = required(o["name"], "name");
        if (has(o, "brand"))
            c.brand = required(o["brand"], "brand");
        if (has(o, "gtinNouns"))
            c.gtinNouns = pairs(o["gtinNouns"], "gtinNouns");
        if (has(o, "unitFields"))
            for (const json& item : array(o["unitFields"], "unitFields"))
                c.unitFields << required(item, "unitField");
        if (has(o, "apartHeadings"))
            c.apartHeadings = texts(o["apartHeadings"], "apartHeadings");
        if (has(o, "apartMessage"))
            c.apartMessage = text(o["apartMessage"], "apartMessage");
        p.check = c;
    }
    if (has(root, "maxSheetColumns"))
        p.maxSheetColumns = integer(root["maxSheetColumns"], "maxSheetColumns", 1, 1000);
    if (has(root, "requests"))
        for (auto it = object(root["requests"], "requests").begin(); it != root["requests"].end(); ++it) {
            const json& o = object(it.value(), "request");
            Request r;
            if (has(o, "auth"))
                r.auth = text(o["auth"], "auth");
            if (has(o, "log"))
                r.log = text(o["log"], "log");
            if (has(o, "timeout"))
                r.timeout = integer(o["timeout"], "timeout", 1, 3600);
            if (has(o, "decode"))
                r.decode = text(o["decode"], "decode");
            p.requests.insert(QString::fromStdString(it.key()), r);
        }
    if (has(root, "sizes")) {
        const json& o = object(root["sizes"], "sizes");
        const auto field = [&](const char* key, int& out) {
            if (has(o, key))
                out = integer(o[key], key, 0, 4000);
        };
        field("hideBelow", p.sizes.hideBelow);
        field("rowHeight", p.sizes.rowHeight);
        field("countryBoxWide", p.sizes.countryBoxWide);
        field("countryBoxNarrow", p.sizes.countryBoxNarrow);
        field("addButtonWide", p.sizes.addButtonWide);
        field("addButtonNarrow", p.sizes.addButtonNarrow);
        field("pageWidth", p.sizes.pageWidth);
    }
    if (has(root, "flags")) {
        const json& o = object(root["flags"], "flags");
        const auto field = [&](const char* key, bool& out) {
            if (has(o, key))
                out = boolean(o[key], key);
        };
        field("sets", p.flags.sets);
        field("packagingTable", p.flags.packagingTable);
        field("tools", p.flags.tools);
        field("rekvizity", p.flags.rekvizity);
        field("titleSort", p.flags.titleSort);
    }
    if (has(root, "feed")) {
        const json& o = object(root["feed"], "feed");
        Feed f;
        const auto column = [&](const json& obj, const char* key, int& out) {
            if (has(obj, key))
                out = integer(obj[key], key, 0, 1000);
        };
        if (has(o, "columns")) {
            const json& c = object(o["columns"], "columns");
            column(c, "group", f.colGroup);
            column(c, "name", f.colName);
            column(c, "brand", f.colBrand);
            column(c, "code", f.colCode);
            column(c, "gtin", f.colGtin);
            column(c, "kind", f.colKind);
            column(c, "category", f.colCategory);
            column(c, "goodId", f.colGoodId);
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
        const auto attrs = [&](const json& list, const char* what) {
            QList<FeedAttr> out;
            for (const json& item : array(list, what)) {
                const json& a = object(item, what);
                FeedAttr x;
                x.id = integer(a.value("id", json()), "id", 1, 1 << 30);
                column(a, "col", x.col);
                column(a, "typeCol", x.typeCol);
                column(a, "dateCol", x.dateCol);
                const auto field = [&](const char* key, QString& out) {
                    if (has(a, key))
                        out = text(a[key], key);
                };
                field("editor", x.editor);
                field("take", x.take);
                field("typeEditor", x.typeEditor);
                field("typeText", x.typeText);
                field("dateEditor", x.dateEditor);
                field("variant", x.variant);
                field("when", x.when);
                if (has(a, "dashBlankType"))
                    x.dashBlankType = boolean(a["dashBlankType"], "dashBlankType");
                out << x;
            }
            return out;
        };
        if (has(o, "table"))
            f.table = attrs(o["table"], "table");
        if (has(o, "card"))
            f.card = attrs(o["card"], "card");
        p.feed = f;
    }
    if (has(root, "cardLoad")) {
        p.cardLoad.clear();
        for (const json& item : array(root["cardLoad"], "cardLoad")) {
            const json& o = object(item, "cardLoad");
            AttrLoad a;
            a.id = text(o.value("id", json()), "id");
            a.editor = text(o.value("editor", json()), "editor");
            if (has(o, "how"))
                a.how = text(o["how"], "how");
            if (has(o, "editor2"))
                a.editor2 = text(o["editor2"], "editor2");
            p.cardLoad << a;
        }
    }
    if (has(root, "tableCheck")) {
        const json& o = object(root["tableCheck"], "tableCheck");
        TableCheck t;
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
        p.tableCheck = t;
    }
    if (has(root, "rek")) {
        const json& o = object(root["rek"], "rek");
        Rek k;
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
        if (has(o, "linenHeading"))
            k.linenHeading = text(o["linenHeading"], "linenHeading");
        k.emptyFields = optInt(o, "emptyFields", 10);
        if (has(o, "countryAliases"))
            for (const auto& [from, to] : assignments(o["countryAliases"], "countryAliases"))
                k.countryAliases.insert(from, to);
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
                if (has(f, "linenTake"))
                    r.linenTake = text(f["linenTake"], "linenTake");
                r.linenCol = optInt(f, "linenCol", -1);
                k.fields << r;
            }
        p.rek = k;
    }
    if (has(root, "tools")) {
        const json& o = object(root["tools"], "tools");
        Tools t;
        if (has(o, "clientTitles"))
            t.clientTitles = texts(o["clientTitles"], "clientTitles");
        if (has(o, "copies"))
            for (const json& item : array(o["copies"], "copies")) {
                if (!item.is_array() || item.size() != 2)
                    refuse(u"copies: не пара"_s);
                t.copies.append({integer(item[0], "copies", 0, 255), integer(item[1], "copies", 0, 255)});
            }
        if (has(o, "emptied"))
            for (const json& item : array(o["emptied"], "emptied"))
                t.emptied << integer(item, "emptied", 0, 255);
        if (has(o, "titles"))
            for (const auto& [col, title] : assignments(o["titles"], "titles")) {
                bool ok = false;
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
        p.tools = t;
    }
    if (has(root, "texts"))
        for (auto it = object(root["texts"], "texts").begin(); it != root["texts"].end(); ++it)
            p.texts.insert(QString::fromStdString(it.key()), text(it.value(), "texts"));
    if (has(root, "views")) {
        const json& o = object(root["views"], "views");
        Views& v = p.views;
        if (has(o, "codeGridTitles"))
            v.codeGridTitles = texts(o["codeGridTitles"], "codeGridTitles");
        if (has(o, "sessionTitles"))
            v.sessionTitles = texts(o["sessionTitles"], "sessionTitles");
        if (has(o, "alwaysTitledTo"))
            v.alwaysTitledTo = integer(o["alwaysTitledTo"], "alwaysTitledTo", -1, kMaxItems);
        if (has(o, "titledUnlessHiddenTo"))
            v.titledUnlessHiddenTo =
                integer(o["titledUnlessHiddenTo"], "titledUnlessHiddenTo", -1, kMaxItems);
        if (has(o, "narrowerHidden"))
            v.narrowerHidden = integer(o["narrowerHidden"], "narrowerHidden", 0, 4000);
        if (has(o, "productGroupId"))
            v.productGroupId = text(o["productGroupId"], "productGroupId");
        if (has(o, "tnVedGroups"))
            v.tnVedGroups = texts(o["tnVedGroups"], "tnVedGroups");
        if (has(o, "lineFields"))
            v.lineFields = texts(o["lineFields"], "lineFields");
    }
    if (has(root, "httpNoAnswer"))
        p.httpNoAnswer = text(root["httpNoAnswer"], "httpNoAnswer");
    if (has(root, "lists"))
        for (auto it = object(root["lists"], "lists").begin(); it != root["lists"].end(); ++it)
            p.lists.insert(QString::fromStdString(it.key()), texts(it.value(), "list"));
    if (has(root, "headingLists"))
        for (auto it = object(root["headingLists"], "headingLists").begin(); it != root["headingLists"].end();
             ++it) {
            const json& o = object(it.value(), "headingList");
            HeadingLists h;
            h.kinds = text(o.value("kinds", json("")), "kinds");
            h.genders = text(o.value("genders", json("")), "genders");
            h.categories = text(o.value("categories", json("")), "categories");
            if (has(o, "selected"))
                h.selected = integer(o["selected"], "selected", 0, kMaxItems);
            p.headingLists.insert(QString::fromStdString(it.key()), h);
        }
    if (has(root, "fallbackLists"))
        p.fallbackLists = text(root["fallbackLists"], "fallbackLists");
    if (has(root, "defaultHeading"))
        p.defaultHeading = integer(root["defaultHeading"], "defaultHeading", 0, kMaxItems);
    if (has(root, "headings")) {
        p.headings.clear();
        for (const json& item : array(root["headings"], "headings")) {
            const json& o = object(item, "heading");
            Heading h;
            h.code = text(o.value("code", json()), "code");
            h.text = text(o.value("text", json()), "text");
            h.lists = text(o.value("lists", json("")), "lists");
            if (has(o, "codes"))
                h.codes = texts(o["codes"], "codes");
            if (has(o, "sample"))
                h.sample = assignments(o["sample"], "sample");
            if (has(o, "subtypes"))
                for (const json& st : array(o["subtypes"], "subtypes")) {
                    const json& so = object(st, "subtype");
                    Subtype s;
                    s.name = text(so.value("name", json()), "name");
                    if (has(so, "codes"))
                        s.codes = texts(so["codes"], "codes");
                    if (has(so, "sample"))
                        s.sample = assignments(so["sample"], "sample");
                    h.subtypes << s;
                }
            p.headings << h;
        }
    }
}

} // namespace

const QStringList& Profile::list(const QString& name) const
{
    static const QStringList none;
    const auto it = lists.constFind(name);
    return it == lists.constEnd() ? none : it.value();
}

const Heading* Profile::heading(const QString& code) const
{
    for (const Heading& h : headings)
        if (h.code == code)
            return &h;
    return nullptr;
}

Request Profile::request(const QString& name) const
{
    return requests.value(name);
}

QString Profile::text(const QString& name) const
{
    return texts.value(name, name);
}

bool read(const QByteArray& bytes, Profile& profile, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (bytes.size() > kMaxFileBytes)
        return fail(u"файл профиля больше допустимого"_s);
    const std::string_view view(bytes.constData(), size_t(bytes.size()));
    if (!platform::jsontext::nestsWithin(view, kMaxDepth))
        return fail(u"файл профиля вложен глубже допустимого"_s);
    const json root = platform::jsontext::parseOrDiscarded(bytes);
    if (root.is_discarded())
        return fail(u"файл профиля не JSON"_s);
    Profile next = profile;
    try {
        readInto(root, next);
    } catch (const Refused& r) {
        return fail(r.why);
    } catch (const json::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    profile = std::move(next);
    return true;
}

bool readFiles(const QStringList& paths, Profile& profile, QString* error)
{
    static const bool registered = (registerCatalogueCoreResources(), true);
    Q_UNUSED(registered);
    for (const QString& path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = u"%1: файл не открывается"_s.arg(QFileInfo(path).fileName());
            return false;
        }
        // One byte more than the bound tells a file that is too large.
        const QByteArray bytes = f.read(kMaxFileBytes + 1);
        QString why;
        if (!read(bytes, profile, &why)) {
            if (error)
                *error = QFileInfo(path).fileName() + u": "_s + why;
            return false;
        }
    }
    return true;
}

const QStringList& countries()
{
    static const QStringList list = [] {
        Profile p;
        QString error;
        if (!readFiles({u":/catalogue/core/countries.json"_s}, p, &error))
            qWarning("country list unreadable: %s", qPrintable(error));
        return p.list(u"countries"_s);
    }();
    return list;
}

} // namespace NkProfile
