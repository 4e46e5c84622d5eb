// The profile sections of the one-card editor: the parts of the composed name, the
// row written from the editors and loaded back, the card check, a catalogue card
// loaded into the editors.
#include "catalogue/core/NkProfileReader.h"

using namespace Qt::StringLiterals;

namespace NkProfile::reader {

namespace {

// Reads one list of row cells; readRow uses it for its plain, variant, optional and table cells
// alike. Entries stay in document order, and an absent optional key leaves that member at the
// default Cell gives it. For example {"col": 12, "editor": "edName"} sets only the column and the
// editor.
QList<Cell> cells(const json& v)
{
    QList<Cell> out;
    for (const json& item : array(v, "cells")) {
        const json& o = object(item, "cell");
        Cell c;
        // The column and the editor are required: value() turns a missing key into a null json,
        // which then goes through the same check, under the same key name, as a value that is
        // present.
        c.col = integer(o.value("col", json()), "col", 0, 500);
        c.editor = text(o.value("editor", json()), "editor");
        // A const json must not be indexed with a key it does not hold, so has is asked before
        // every o[...] here and in the readers below.
        if (has(o, "take"))
            c.take = text(o["take"], "take");
        if (has(o, "onlyIf"))
            c.onlyIf = text(o["onlyIf"], "onlyIf");
        if (has(o, "unlessChecked"))
            c.unlessChecked = text(o["unlessChecked"], "unlessChecked");
        if (has(o, "map"))
            c.map = text(o["map"], "map");
        out << c;
    }
    return out;
}

// Reads a control together with the message that belongs to it; both keys are required. The
// caller's word in `what` goes only to the object check, while the two members are checked under
// their own key names.
Required required(const json& v, const char* what)
{
    const json& o = object(v, what);
    Required r;
    r.control = text(o.value("control", json()), "control");
    r.message = text(o.value("message", json()), "message");
    return r;
}

// The counterpart of cells for the opposite direction, used by readLoad for the plain, variant and
// after lists.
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
        // The lower bound is -1, so a profile may write that value out as well as a real index.
        if (has(o, "otherwise"))
            c.otherwise = integer(o["otherwise"], "otherwise", -1, kMaxItems);
        out << c;
    }
    return out;
}

} // namespace

// Replaces the whole list of name parts. The parts keep the order of the document, so moving an
// entry in the profile moves it in the list.
void readNameParts(const json& v, Profile& p)
{
    p.nameParts.clear();
    for (const json& item : array(v, "nameParts")) {
        const json& o = object(item, "namePart");
        NamePart n;
        n.part = text(o.value("part", json()), "part");
        n.editor = text(o.value("editor", json()), "editor");
        optional(o, "own", n.own);
        optional(o, "notListed", n.notListed);
        optional(o, "kindEditor", n.kindEditor);
        // The key is a reserved word in C++, so the member that receives it has a different name.
        optional(o, "switch", n.switchName);
        optional(o, "prefix", n.prefix);
        optional(o, "transform", n.transform);
        if (has(o, "skipBlank"))
            n.skipBlank = boolean(o["skipBlank"], "skipBlank");
        if (has(o, "drop"))
            n.drop = texts(o["drop"], "drop");
        p.nameParts << n;
    }
}

// Builds a fresh row and assigns it at the end: keys absent from the section fall back to the
// defaults of RowFromEditors, not to what p.row held before.
void readRow(const json& v, Profile& p)
{
    const json& o = object(v, "row");
    RowFromEditors r;
    if (has(o, "cells"))
        r.cells = cells(o["cells"]);
    // Each key names a variant and its value is a cell list of its own. The loop takes begin from
    // what object returns and end from o["variants"], so object must return that same json by
    // reference; iterators of two different json values cannot be compared.
    if (has(o, "variants"))
        for (auto it = object(o["variants"], "variants").begin(); it != o["variants"].end(); ++it)
            r.variants.insert(QString::fromStdString(it.key()), cells(it.value()));
    if (has(o, "optionalSwitch"))
        r.optionalSwitch = text(o["optionalSwitch"], "optionalSwitch");
    if (has(o, "optional"))
        r.optional = cells(o["optional"]);
    if (has(o, "tableCells"))
        r.tableCells = cells(o["tableCells"]);
    p.row = r;
}

// Works as readRow does, but with load cells: p.load is replaced as a whole once every list has
// been read. The variants loop depends on object returning a reference in the same way.
void readLoad(const json& v, Profile& p)
{
    const json& o = object(v, "load");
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

// Fills a fresh CardCheck and replaces p.check with it, so nothing of an earlier check section
// survives.
void readCheck(const json& v, Profile& p)
{
    const json& o = object(v, "check");
    CardCheck c;
    // These two keys may be left out: the fallback is an empty string instead of the null json
    // used for required keys.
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
    optional(o, "gtinQuestion", c.gtinQuestion);
    // A given list replaces the default lengths instead of adding to them, hence the clear. With
    // [13, 14] exactly those two lengths remain; each must lie within 1 to 14.
    if (has(o, "gtinLengths")) {
        c.gtinLengths.clear();
        for (const json& item : array(o["gtinLengths"], "gtinLengths"))
            c.gtinLengths << integer(item, "gtinLengths", 1, 14);
    }
    if (has(o, "unitFields"))
        for (const json& item : array(o["unitFields"], "unitFields"))
            c.unitFields << required(item, "unitField");
    if (has(o, "listed"))
        for (const json& item : array(o["listed"], "listed"))
            c.listed << required(item, "listed");
    if (has(o, "apartHeadings"))
        c.apartHeadings = texts(o["apartHeadings"], "apartHeadings");
    if (has(o, "apartMessage"))
        c.apartMessage = text(o["apartMessage"], "apartMessage");
    p.check = c;
}

// Unlike readCardKinds, this clears the profile's list first and appends to it directly, so
// reading that stops at a bad entry leaves the earlier entries in p.
void readCardLoad(const json& v, Profile& p)
{
    p.cardLoad.clear();
    for (const json& item : array(v, "cardLoad")) {
        const json& o = object(item, "cardLoad");
        AttrLoad a;
        a.id = text(o.value("id", json()), "id");
        a.editor = text(o.value("editor", json()), "editor");
        if (has(o, "how"))
            a.how = text(o["how"], "how");
        if (has(o, "editor2"))
            a.editor2 = text(o["editor2"], "editor2");
        if (has(o, "items"))
            a.items = texts(o["items"], "items");
        // The range differs from that of the load cells: -2 is accepted here too, and the upper
        // bound is a fixed 100.
        if (has(o, "otherwise"))
            a.otherwise = integer(o["otherwise"], "otherwise", -2, 100);
        if (has(o, "optional"))
            a.optional = boolean(o["optional"], "optional");
        if (has(o, "quiet"))
            a.quiet = boolean(o["quiet"], "quiet");
        p.cardLoad << a;
    }
}

// Collects the kinds in a local list and assigns it after the last entry, so p.cardKinds changes
// only when the whole section has been read.
void readCardKinds(const json& v, Profile& p)
{
    QList<CardKind> kinds;
    for (const json& item : array(v, "cardKinds")) {
        const json& o = object(item, "cardKind");
        CardKind k;
        k.name = text(o.value("name", json()), "name");
        optional(o, "title", k.title);
        optional(o, "gtin", k.gtin);
        optional(o, "set", k.set);
        if (has(o, "shows"))
            k.shows = texts(o["shows"], "shows");
        if (has(o, "hides"))
            k.hides = texts(o["hides"], "hides");
        if (has(o, "columns"))
            for (const json& c : array(o["columns"], "columns"))
                k.columns << integer(c, "columns", 0, 500);
        optional(o, "memberPrefix", k.memberPrefix);
        optional(o, "memberPrefixBarred", k.memberPrefixBarred);
        optional(o, "memberRefusal", k.memberRefusal);
        kinds << k;
    }
    p.cardKinds = kinds;
}

// Both lists of a panel are required, unlike the shows and hides lists of a card kind.
void readHeadingPanels(const json& v, Profile& p)
{
    QList<HeadingPanel> panels;
    for (const json& item : array(v, "headingPanels")) {
        const json& o = object(item, "headingPanel");
        HeadingPanel h;
        h.headings = texts(o.value("headings", json()), "headings");
        h.controls = texts(o.value("controls", json()), "controls");
        panels << h;
    }
    p.headingPanels = panels;
}

} // namespace NkProfile::reader
