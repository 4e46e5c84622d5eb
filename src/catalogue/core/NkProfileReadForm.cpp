// The profile sections of the form itself: identity, table layouts, statuses,
// categories, settings, requests, sizes, flags, messages, views, lists and headings.
#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkProfileReader.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace NkProfile::reader {

namespace {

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
    optional(o, "first", t.first);
    optional(o, "otherAsIs", t.otherAsIs);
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
    if (has(o, "titledWhenShown"))
        for (const json& c : array(o["titledWhenShown"], "titledWhenShown"))
            l.titledWhenShown << integer(c, "titledWhenShown", 0, int(l.titles.size()) - 1);
    return l;
}

} // namespace

void readIdentity(const json& v, Profile& p)
{
    const json& o = object(v, "identity");
    optional(o, "class", p.className);
    optional(o, "object", p.objectName);
    optional(o, "unit", p.unitName);
    optional(o, "caption", p.caption);
    optional(o, "groupCaption", p.groupCaption);
    optional(o, "groupCode", p.groupCode);
}

void readLayouts(const json& v, Profile& p)
{
    for (auto it = object(v, "layouts").begin(); it != v.end(); ++it)
        p.layouts.insert(QString::fromStdString(it.key()), layout(it.value()));
}

void readStatuses(const json& v, Profile& p)
{
    const json& o = object(v, "statuses");
    if (has(o, "single"))
        p.single = statusTable(o["single"], "single");
    if (has(o, "multi"))
        p.multi = statusTable(o["multi"], "multi");
    if (has(o, "list"))
        p.listed = statusTable(o["list"], "list");
    if (has(o, "colours")) {
        p.colours.clear();
        for (const json& item : array(o["colours"], "colours")) {
            const json& c = object(item, "colour");
            StatusColour sc;
            sc.texts = texts(c.value("texts", json::array()), "texts");
            sc.text = text(c.value("text", json("")), "text");
            sc.back = text(c.value("back", json("")), "back");
            optional(c, "col", sc.col, -1, 500);
            if (has(c, "holds"))
                sc.holds = texts(c["holds"], "holds");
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

void readCategories(const json& v, Profile& p)
{
    p.categories = pairs(v, "categories");
}

void readSettings(const json& v, Profile& p)
{
    const json& o = object(v, "settings");
    Settings& s = p.settings;
    if (has(o, "section")) {
        s.section = text(o["section"], "section");
        if (s.section != "participant"_L1 && s.section != "group"_L1)
            refuse(u"section: неизвестный раздел"_s);
    }
    if (has(o, "switchSection")) {
        s.switchSection = text(o["switchSection"], "switchSection");
        if (!s.switchSection.isEmpty() && s.switchSection != "group"_L1)
            refuse(u"switchSection: неизвестный раздел"_s);
    }
    if (has(o, "keys"))
        s.keys = texts(o["keys"], "keys");
    if (has(o, "defaults")) {
        s.defaults.clear();
        for (const auto& [key, value] : assignments(o["defaults"], "defaults"))
            s.defaults.insert(key, value);
    }
    const auto dateKey = [&](const char* name, QString& key) {
        if (!has(o, name))
            return;
        key = text(o[name], name);
        if (!CatalogueSettings::cardKey(key))
            refuse(QString::fromLatin1(name) + u": неизвестный ключ"_s);
    };
    dateKey("startKey", s.startKey);
    dateKey("stopKey", s.stopKey);
    if (has(o, "keyKeptWhenBlank"))
        s.keyKeptWhenBlank = boolean(o["keyKeptWhenBlank"], "keyKeptWhenBlank");
    if (has(o, "keyUnlessInn"))
        s.keyUnlessInn = boolean(o["keyUnlessInn"], "keyUnlessInn");
    if (has(o, "stopOnPageOnly"))
        s.stopOnPageOnly = boolean(o["stopOnPageOnly"], "stopOnPageOnly");
    if (has(o, "stopSaved"))
        s.stopSaved = boolean(o["stopSaved"], "stopSaved");
    if (has(o, "innOptional"))
        s.innOptional = boolean(o["innOptional"], "innOptional");
    if (has(o, "countMax"))
        s.countMax = integer(o["countMax"], "countMax", 1, 10000);
    if (has(o, "countShown"))
        s.countShown = boolean(o["countShown"], "countShown");
    if (has(o, "switches")) {
        s.switches.clear();
        for (const json& item : array(o["switches"], "switches")) {
            const json& w = object(item, "switch");
            Switch sw;
            sw.control = text(w.value("control", json()), "control");
            sw.caption = text(w.value("caption", json()), "caption");
            sw.key = text(w.value("key", json()), "key");
            sw.def = boolean(w.value("default", json(false)), "default");
            sw.standard = boolean(w.value("standard", json(sw.def)), "standard");
            s.switches << sw;
        }
    }
}

void readMaxSheetColumns(const json& v, Profile& p)
{
    p.maxSheetColumns = integer(v, "maxSheetColumns", 1, 1000);
}

void readRequests(const json& v, Profile& p)
{
    for (auto it = object(v, "requests").begin(); it != v.end(); ++it) {
        const json& o = object(it.value(), "request");
        Request r;
        if (has(o, "auth"))
            r.auth = text(o["auth"], "auth");
        if (has(o, "log")) {
            r.log = text(o["log"], "log");
            NK_ALL::LogRecord record;
            if (!NK_ALL::LogRecordNamed(r.log, NK_ALL::LogRecord::None, record))
                refuse(u"log: неизвестная запись протокола: "_s + r.log);
        }
        if (has(o, "timeout"))
            r.timeout = integer(o["timeout"], "timeout", 1, 3600);
        if (has(o, "decode"))
            r.decode = text(o["decode"], "decode");
        p.requests.insert(QString::fromStdString(it.key()), r);
    }
}

void readSizes(const json& v, Profile& p)
{
    const json& o = object(v, "sizes");
    optional(o, "hideBelow", p.sizes.hideBelow, 0, 4000);
    optional(o, "rowHeight", p.sizes.rowHeight, 0, 4000);
    optional(o, "countryBoxWide", p.sizes.countryBoxWide, 0, 4000);
    optional(o, "countryBoxNarrow", p.sizes.countryBoxNarrow, 0, 4000);
    optional(o, "addButtonWide", p.sizes.addButtonWide, 0, 4000);
    optional(o, "addButtonNarrow", p.sizes.addButtonNarrow, 0, 4000);
    optional(o, "addButtonEmpty", p.sizes.addButtonEmpty, 0, 4000);
    optional(o, "pageWidth", p.sizes.pageWidth, 0, 4000);
    if (has(o, "splitter")) {
        const json& splitter = object(o["splitter"], "splitter");
        p.sizes.splitter = true;
        optional(splitter, "margin", p.sizes.splitterMargin, 0, 4000);
        p.sizes.splitterFollowers = texts(splitter["followers"], "followers");
    }
    optional(o, "packMargin", p.sizes.packMargin, 0, 4000);
    optional(o, "packLeast", p.sizes.packLeast, 0, 4000);
    optional(o, "packRest", p.sizes.packRest, 0, 4000);
}

void readFlags(const json& v, Profile& p)
{
    const json& o = object(v, "flags");
    optional(o, "sets", p.flags.sets);
    optional(o, "packagingTable", p.flags.packagingTable);
    optional(o, "tools", p.flags.tools);
    optional(o, "rekvizity", p.flags.rekvizity);
    optional(o, "titleSort", p.flags.titleSort);
}

namespace {

PageItem pageItem(const json& v)
{
    static const QStringList kinds{u"row"_s, u"group"_s, u"into"_s, u"grid"_s, u"control"_s, u"stretch"_s};
    const json& o = object(v, "page item");
    PageItem item;
    item.kind = text(o.value("kind", json()), "kind");
    if (!kinds.contains(item.kind))
        refuse(u"pages: неизвестный вид элемента"_s);
    optional(o, "caption", item.caption);
    optional(o, "label", item.label);
    optional(o, "name", item.name);
    if (has(o, "controls"))
        item.controls = texts(o["controls"], "controls");
    optional(o, "stretchEnd", item.stretchEnd);
    optional(o, "spacing", item.spacing, -1, 100);
    optional(o, "margin", item.margin, -1, 100);
    if (has(o, "items"))
        for (const json& child : array(o["items"], "items"))
            item.items << pageItem(child);
    if (has(o, "cells"))
        for (const json& c : array(o["cells"], "cells")) {
            const json& co = object(c, "cell");
            PageCell cell;
            optional(co, "row", cell.row, 0, 100);
            optional(co, "col", cell.col, 0, 100);
            optional(co, "rowSpan", cell.rowSpan, 1, 100);
            optional(co, "colSpan", cell.colSpan, 1, 100);
            optional(co, "control", cell.control);
            optional(co, "text", cell.text);
            item.cells << cell;
        }
    if (item.kind != "row"_L1 && item.kind != "group"_L1 && item.kind != "stretch"_L1 && item.name.isEmpty())
        refuse(u"pages: элемент без имени элемента формы"_s);
    return item;
}

} // namespace

void readPages(const json& v, Profile& p)
{
    const json& o = object(v, "pages");
    Pages pages;
    static const QStringList pageNames{u"TabSheet1"_s, u"tsDop"_s};
    for (const QString& name : pageNames) {
        const std::string key = name.toStdString();
        if (!has(o, key.c_str()))
            continue;
        const json& page = object(o[key], "page");
        QList<PageItem> items;
        if (has(page, "items"))
            for (const json& item : array(page["items"], "items"))
                items << pageItem(item);
        pages.items.insert(name, items);
        if (has(page, "spacing"))
            pages.spacing.insert(name, integer(page["spacing"], "spacing", 0, 100));
    }
    optional(o, "captionWidth", pages.captionWidth, 0, 2000);
    optional(o, "compactLists", pages.compactLists, 0, 200);
    const auto sizes = [&](const char* key, QHash<QString, int>& out, int max) {
        if (has(o, key))
            for (auto it = object(o[key], key).begin(); it != o[key].end(); ++it)
                out.insert(QString::fromStdString(it.key()), integer(it.value(), key, 0, max));
    };
    sizes("heights", pages.heights, 4000);
    sizes("widths", pages.widths, 4000);
    sizes("listLengths", pages.listLengths, 200);
    p.pages = pages;
}

void readSwitches(const json& v, Profile& p)
{
    const json& o = object(v, "switches");
    Switches& w = p.switches;
    if (has(o, "clearMode")) {
        w.clearMode = text(o["clearMode"], "clearMode");
        if (w.clearMode != "TK"_L1 && w.clearMode != "AL"_L1 && w.clearMode != "NABOR"_L1 &&
            w.clearMode != "keep"_L1)
            refuse(u"clearMode: неизвестный режим"_s);
    }
    if (has(o, "searchNoCase"))
        w.searchNoCase = boolean(o["searchNoCase"], "searchNoCase");
    if (has(o, "filterExact"))
        w.filterExact = boolean(o["filterExact"], "filterExact");
    if (has(o, "askBeforeList"))
        w.askBeforeList = boolean(o["askBeforeList"], "askBeforeList");
    if (has(o, "signFiltersFirst"))
        w.signFiltersFirst = boolean(o["signFiltersFirst"], "signFiltersFirst");
    if (has(o, "signFetchesAfter"))
        w.signFetchesAfter = boolean(o["signFetchesAfter"], "signFetchesAfter");
    if (has(o, "wholeDay"))
        w.wholeDay = boolean(o["wholeDay"], "wholeDay");
    if (has(o, "listPagePause"))
        w.listPagePause = integer(o["listPagePause"], "listPagePause", 0, 600000);
    optional(o, "resizeColumns", w.resizeColumns);
    optional(o, "sortJoinedKey", w.sortJoinedKey);
    optional(o, "groupFromCode", w.groupFromCode);
    const auto date = [&](const char* key, QString& out) {
        optional(o, key, out);
        if (!out.isEmpty() && !QDate::fromString(out, u"dd.MM.yyyy"_s).isValid())
            refuse(u"%1: не дата дд.мм.гггг"_s.arg(QLatin1String(key)));
    };
    date("startAtActivation", w.startAtActivation);
    date("startOnPage", w.startOnPage);
    date("startStandard", w.startStandard);
    if (has(o, "gtinKinds"))
        w.gtinKinds = texts(o["gtinKinds"], "gtinKinds");
    if (has(o, "freeGtinKinds"))
        w.freeGtinKinds = texts(o["freeGtinKinds"], "freeGtinKinds");
    if (has(o, "siteTemplate")) {
        w.siteTemplate = text(o["siteTemplate"], "siteTemplate");
        if (w.siteTemplate != "refuse"_L1 && w.siteTemplate != "technical"_L1 &&
            w.siteTemplate != "plain"_L1 && w.siteTemplate != "dropHead"_L1)
            refuse(u"siteTemplate: неизвестный способ"_s);
    }
    if (has(o, "siteTemplateColumn"))
        w.siteTemplateColumn = integer(o["siteTemplateColumn"], "siteTemplateColumn", 0, 1);
    if (has(o, "templateTitles")) {
        w.templateTitles.clear();
        for (const auto& [col, title] : assignments(o["templateTitles"], "templateTitles")) {
            bool ok = false;
            const int c = col.toInt(&ok);
            if (!ok || c < 0 || c > 500)
                refuse(u"templateTitles: не номер колонки"_s);
            w.templateTitles.insert(c, title);
        }
    }
    const auto columns = [&](const char* key, QList<int>& out) {
        if (!has(o, key))
            return;
        out.clear();
        for (const json& item : array(o[key], key))
            out << integer(item, key, 0, 500);
    };
    columns("templateEmptied", w.templateEmptied);
    optional(o, "templateKind", w.templateKind);
    if (has(o, "templateHeadings"))
        for (auto it = object(o["templateHeadings"], "templateHeadings").begin();
             it != o["templateHeadings"].end(); ++it) {
            const json& h = object(it.value(), "templateHeadings");
            Switches::TemplateLayout layout;
            if (has(h, "titles"))
                for (const auto& [col, title] : assignments(h["titles"], "templateHeadings.titles")) {
                    bool ok = false;
                    const int c = col.toInt(&ok);
                    if (!ok || c < 0 || c > 500)
                        refuse(u"templateHeadings: не номер колонки"_s);
                    layout.titles.insert(c, title);
                }
            if (has(h, "emptied"))
                for (const json& item : array(h["emptied"], "templateHeadings.emptied"))
                    layout.emptied << integer(item, "templateHeadings.emptied", 0, 500);
            if (has(h, "kindCol"))
                layout.kindCol = integer(h["kindCol"], "templateHeadings.kindCol", -1, 500);
            w.templateHeadings.insert(QString::fromStdString(it.key()), layout);
        }
    if (has(o, "countryFillColumn"))
        w.countryFillColumn = integer(o["countryFillColumn"], "countryFillColumn", -1, 500);
    optional(o, "countryAskMany", w.countryAskMany);
    columns("sheetBlankColumns", w.sheetBlankColumns);
    columns("sheetDateColumns", w.sheetDateColumns);
    optional(o, "askWhenEmpty", w.askWhenEmpty);
    optional(o, "firstPageAnywhere", w.firstPageAnywhere);
    optional(o, "askManyCards", w.askManyCards);
    optional(o, "moderateErrorsOnList", w.moderateErrorsOnList);
    optional(o, "listEveryPage", w.listEveryPage);
    optional(o, "lastPageRest", w.lastPageRest);
    optional(o, "sheetColumnsOver", w.sheetColumnsOver, 0, 1000);
    optional(o, "listErrorsDescribed", w.listErrorsDescribed);
    optional(o, "laterPageDescribed", w.laterPageDescribed);
    optional(o, "blankStartIsDefault", w.blankStartIsDefault);
    optional(o, "firstShowMode", w.firstShowMode);
    if (w.firstShowMode != "TK"_L1 && w.firstShowMode != "keep"_L1)
        refuse(u"firstShowMode: неизвестный режим"_s);
    optional(o, "unescapeNoCase", w.unescapeNoCase);
    optional(o, "draftGtinsTold", w.draftGtinsTold);
    optional(o, "listBlankCells", w.listBlankCells);
    optional(o, "listDeletes", w.listDeletes);
    optional(o, "standard", w.standard);
    if (w.standard != "ask"_L1 && w.standard != "askFirst"_L1 && w.standard != "blank"_L1 &&
        w.standard != "save"_L1)
        refuse(u"standard: неизвестный способ"_s);
    optional(o, "retryWait", w.retryWait, -3, 3600);
    optional(o, "cardWithoutGtin", w.cardWithoutGtin);
    if (w.cardWithoutGtin != "read"_L1 && w.cardWithoutGtin != "refuse"_L1 && w.cardWithoutGtin != "open"_L1)
        refuse(u"cardWithoutGtin: неизвестный способ"_s);
    optional(o, "listReadClearsFirst", w.listReadClearsFirst);
    optional(o, "emptyListFeedStatus", w.emptyListFeedStatus);
    optional(o, "filledListFeedStatus", w.filledListFeedStatus);
    optional(o, "noGoodsFeedStatus", w.noGoodsFeedStatus);
    optional(o, "countResetWithoutInn", w.countResetWithoutInn);
    if (has(o, "statusWaits")) {
        const json& waits = object(o["statusWaits"], "statusWaits");
        for (auto it = waits.begin(); it != waits.end(); ++it) {
            const QString sending = QString::fromStdString(it.key());
            if (sending != "allModeration"_L1 && sending != "drafts"_L1 && sending != "oneCard"_L1 &&
                sending != "popupModeration"_L1)
                refuse(u"statusWaits: неизвестная отправка "_s + sending);
            w.statusWaits.insert(sending, integer(it.value(), "statusWaits", 0, 60000));
        }
    }
    optional(o, "signedWords", w.signedWords);
    optional(o, "signOneAsReceived", w.signOneAsReceived);
    optional(o, "packRestAfterSend", w.packRestAfterSend);
    optional(o, "analogTechnical", w.analogTechnical);
    optional(o, "refusedGtinTechnical", w.refusedGtinTechnical);
    optional(o, "freeGtinsBearer", w.freeGtinsBearer);
    optional(o, "freeGtinsFillRows", w.freeGtinsFillRows);
    optional(o, "popupChecks", w.popupChecks);
    optional(o, "signAllLineEnd", w.signAllLineEnd);
    optional(o, "signOneLineEnd", w.signOneLineEnd);
    optional(o, "signErrorsCrLf", w.signErrorsCrLf);
    optional(o, "signCountsHolding", w.signCountsHolding);
    optional(o, "signKeepsResults", w.signKeepsResults);
    optional(o, "rekClearsPackaging", w.rekClearsPackaging);
    optional(o, "gtinBoxUnlocks", w.gtinBoxUnlocks);
    optional(o, "setWorkbooks", w.setWorkbooks);
    optional(o, "feedFile", w.feedFile);
    optional(o, "ownNameUnlocks", w.ownNameUnlocks);
    optional(o, "nameBeforeOneCard", w.nameBeforeOneCard);
    optional(o, "moderationKeepsFeed", w.moderationKeepsFeed);
    optional(o, "draftAllChecked", w.draftAllChecked);
    optional(o, "draftAllWorkingOnly", w.draftAllWorkingOnly);
    if (has(o, "confirmSendings"))
        w.confirmSendings = texts(o["confirmSendings"], "confirmSendings");
    if (has(o, "searchGtinLengths")) {
        w.searchGtinLengths.clear();
        for (const json& item : array(o["searchGtinLengths"], "searchGtinLengths"))
            w.searchGtinLengths << integer(item, "searchGtinLengths", 1, 100);
    }
    optional(o, "searchGtinKind", w.searchGtinKind, 0, 2);
    optional(o, "searchGtinClears", w.searchGtinClears);
    optional(o, "correctionHeadingFromCode", w.correctionHeadingFromCode);
    if (w.signedWords != "published"_L1 && w.signedWords != "signed"_L1)
        refuse(u"signedWords: неизвестный способ"_s);
}

void readTexts(const json& v, Profile& p)
{
    for (auto it = object(v, "texts").begin(); it != v.end(); ++it)
        p.texts.insert(QString::fromStdString(it.key()), text(it.value(), "texts"));
}

void readViews(const json& v, Profile& p)
{
    const json& o = object(v, "views");
    Views& views = p.views;
    if (has(o, "codeGridTitles"))
        views.codeGridTitles = texts(o["codeGridTitles"], "codeGridTitles");
    if (has(o, "sessionTitles"))
        views.sessionTitles = texts(o["sessionTitles"], "sessionTitles");
    if (has(o, "alwaysTitledTo"))
        views.alwaysTitledTo = integer(o["alwaysTitledTo"], "alwaysTitledTo", -1, kMaxItems);
    if (has(o, "titledUnlessHiddenTo"))
        views.titledUnlessHiddenTo =
            integer(o["titledUnlessHiddenTo"], "titledUnlessHiddenTo", -1, kMaxItems);
    if (has(o, "narrowerHidden"))
        views.narrowerHidden = integer(o["narrowerHidden"], "narrowerHidden", 0, 4000);
    optional(o, "everyCard", views.everyCard);
    if (has(o, "productGroupId"))
        views.productGroupId = text(o["productGroupId"], "productGroupId");
    if (has(o, "tnVedGroups"))
        views.tnVedGroups = texts(o["tnVedGroups"], "tnVedGroups");
    optional(o, "sessionByHeading", views.sessionByHeading);
    optional(o, "headingFromCode10", views.headingFromCode10);
    if (has(o, "lineFields"))
        views.lineFields = texts(o["lineFields"], "lineFields");
    if (has(o, "curlyQuotes"))
        views.curlyQuotes = texts(o["curlyQuotes"], "curlyQuotes");
}

void readHttpNoAnswer(const json& v, Profile& p)
{
    p.httpNoAnswer = text(v, "httpNoAnswer");
}

void readLists(const json& v, Profile& p)
{
    for (auto it = object(v, "lists").begin(); it != v.end(); ++it)
        p.lists.insert(QString::fromStdString(it.key()), texts(it.value(), "list"));
}

void readHeadingLists(const json& v, Profile& p)
{
    for (auto it = object(v, "headingLists").begin(); it != v.end(); ++it) {
        const json& o = object(it.value(), "headingList");
        HeadingLists h;
        h.kinds = text(o.value("kinds", json("")), "kinds");
        h.genders = text(o.value("genders", json("")), "genders");
        h.categories = text(o.value("categories", json("")), "categories");
        if (has(o, "selected"))
            h.selected = integer(o["selected"], "selected", 0, kMaxItems);
        p.headingLists.insert(QString::fromStdString(it.key()), h);
    }
}

void readFallbackLists(const json& v, Profile& p)
{
    p.fallbackLists = text(v, "fallbackLists");
}

void readDefaultHeading(const json& v, Profile& p)
{
    p.defaultHeading = integer(v, "defaultHeading", 0, kMaxItems);
}

void readStartValues(const json& v, Profile& p)
{
    p.startValues = assignments(v, "startValues");
}

void readSuggestLists(const json& v, Profile& p)
{
    for (const auto& [box, list] : assignments(v, "suggestLists"))
        p.suggestLists.insert(box, list);
}

void readHeadings(const json& v, Profile& p)
{
    p.headings.clear();
    for (const json& item : array(v, "headings")) {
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

} // namespace NkProfile::reader
