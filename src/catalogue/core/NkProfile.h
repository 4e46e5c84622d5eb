#pragma once
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What one product group's card form is made of, as data: every card form is the
// kit's code (TNkCardForm) driven by one profile, and a group differs from another
// by its profile first and by an override only where a table cannot say it. A
// profile is read from the group's JSON files (resources/catalogue/<group>/), which
// the group's own class may complete in code.
namespace NkProfile {

// How a status word is looked for in the catalogue's text.
enum class Match
{
    Exact,           // the whole text equals the word
    Substring,       // the text contains the word
    SubstringNoCase, // the text contains the word, letter case ignored
};

struct StatusTable
{
    Match match = Match::Exact;
    QList<QPair<QString, QString>> words; // status word -> text, in the order tested
    QString other;                        // single word: no word matched
    bool otherAsIs = false;               // single word: no word matched gives the word itself
    QString joiner;                       // several words: between the texts found
    QString none;                         // several words: none found
    bool first = false;                   // several words: only the first found, in the table's order
};

// The colours of a card-list row, chosen by the text of its status column. A colour
// is "#rrggbb" or one of the desktop's roles "buttonShadow", "buttonFace".
// A rule with a column of its own (`col`) holds only while that column reads one of
// `holds` too, and with no `texts` whatever the status says: some groups paint a row
// archived by its single status (column 4) as well.
struct StatusColour
{
    QStringList texts;
    QString text;
    QString back;
    int col = -1;
    QStringList holds;
};

struct Layout
{
    QStringList titles;
    int fixedCols = 0;
    // A named variant replaces the titles of some columns (the linen columns 7-10).
    QHash<QString, QMap<int, QString>> variants;
    // Columns whose title is written only while the column is shown: a hidden empty
    // column stays hidden.
    QList<int> titledWhenShown;
};

// One part of the composed card name.
struct NamePart
{
    QString part;       // "kind", "gender", "brand", "text", "article", "country"
    QString editor;     // the control that holds the part
    QString own;        // kind: the own-kind control used when the kind is not listed
    QString notListed;  // kind: the kind (in its first-upper form) that means "not listed"
    QString kindEditor; // article: the control of the article kind
    QString switchName; // the settings switch that admits the part; empty: always
    QString prefix;     // put before the part
    // "lower" or empty (as typed); article: the article kind lower-case unless "asTyped"
    QString transform;
    // A blank part adds nothing, not even its prefix; kind: a blank kind does not
    // end the name, the parts after it still follow.
    bool skipBlank = false;
    QStringList drop; // brand: lower-case texts that are left out
};

// A name-part switch of the settings tab with its key.
struct Switch
{
    QString control;
    QString caption;
    QString key;
    bool def = false;
    bool standard = false; // its state after "Стандартные настройки" (the default unless told)
};

struct Settings
{
    // "participant": the section named by the participant's INN; "group": the section
    // named by the group code.
    QString section = QStringLiteral("participant");
    QStringList keys;                 // the card-form keys this group keeps
    QHash<QString, QString> defaults; // key -> default, over the key table's own
    // The keys of the card-list date window.
    QString startKey = QStringLiteral("dateStartGS");
    QString stopKey = QStringLiteral("dateStopGS");
    // A save with the key edit blank keeps the stored key and the key in use.
    bool keyKeptWhenBlank = false;
    // A saved key equal to the participant's INN is stored but not used: the requests
    // keep the key (or the token) they had.
    bool keyUnlessInn = false;
    // The stop date is the settings page's alone: activation leaves the picker as it
    // is and a save does not write it.
    bool stopOnPageOnly = false;
    // A save writes the stop date too; false: the stop date chosen serves the next
    // requests only, and the stored one (or today) comes back at the next activation.
    bool stopSaved = true;
    // The settings need no participant: a save refuses no missing or wrong INN (without
    // an INN it stores only the name-part switches kept in the group's section, and a key
    // saved is used trimmed), and activation reads those switches whatever the INN.
    // false: a save refuses a missing or wrong INN, and the form then closes.
    bool innOptional = false;
    int countMax = 25;
    // The settings page shows the count of cards a request for attributes; false for
    // a group that keeps none.
    bool countShown = true;
    QList<Switch> switches;
    // "group": the name-part switches are kept in the section named by the group code
    // while the other keys stay in `section`; empty: beside the other keys.
    QString switchSection;
};

// One cell of a working-table row written from an editor.
struct Cell
{
    int col = 0;
    QString editor;
    // "trim", "asShown", "first4", "first10" (the first ten characters of the trimmed
    // text; a correction of a row writes it only when the text is longer than nine
    // characters, else the cell keeps its value), "alpha2", "alpha2Listed" (a correction
    // writes only a country chosen from the list: a blank box leaves the cell, a typed
    // one is refused with a warning), "date" (the control's date as dd.mm.yyyy), "map"
    QString take = QStringLiteral("trim");
    // Written only when this control's trimmed text is not empty (a date beside its
    // number) or this check box is ticked.
    QString onlyIf;
    // Written empty while this check box is ticked (a permit number the user gave up).
    QString unlessChecked;
    // take "map": the text's entry in the profile's map of this name (the working
    // table's word for a list item); a text the map lacks is written as it is.
    QString map;
};

struct RowFromEditors
{
    QList<Cell> cells;
    QHash<QString, QList<Cell>> variants; // by the layout variant; "" the default
    QString optionalSwitch;               // the check box that admits `optional`
    QList<Cell> optional;
    // A group whose working table also takes rows in the layout of the catalogue's
    // attributes (the attribute view, a workbook of that layout) corrects such a row
    // with these cells instead; empty: every row is corrected with `cells`.
    QList<Cell> tableCells;
};

// A refusal of the card check: the control whose trimmed text must not be empty,
// the message shown and, there, the focus.
struct Required
{
    QString control;
    QString message;
};

// The check of the card held in the editors, as data: the steps the kit runs in
// order (own kind, name, brand, GTIN, then the fields a unit card needs).
struct CardCheck
{
    QString kindControl;                      // the kind; `notListed` there asks for the own kind
    QString notListed;                        // the kind's entry "not in the list"
    Required ownKind;                         // the own kind's control and message
    Required name;                            // cleaned of line breaks and backslashes first
    Required brand;                           // the same
    QList<QPair<QString, QString>> gtinNouns; // card type -> the noun of the GTIN question
    // The GTIN question with "%1" for the noun; empty: the kit's wording.
    QString gtinQuestion;
    QList<int> gtinLengths{13}; // the GTIN lengths taken without the question
    QList<Required> unitFields; // asked of every card but a set, in this order
    // Open list boxes whose value the catalogue takes only from their list: a text typed
    // that is no entry is refused with the message, on every road.
    QList<Required> listed;
    // Headings whose cards never share a working table with the others' (the
    // table's column 0 holds the heading), and the refusal.
    QStringList apartHeadings;
    QString apartMessage;
};

// One editor filled back from a cell of a working-table row.
struct LoadCell
{
    int col = 0;
    QString editor;
    // "text" the trimmed cell; "group" the first heading item beginning with it, then
    // the heading switch; "tnved" the code box (and the linen subtype); "prefix" the
    // first item beginning with it ("prefixUpper": with the cell upper-cased), none
    // when none; "item" the item of that text among `items` (all when empty), else
    // item `otherwise`; "type" as "item", then the card type's layout; "kind" the
    // kind and its own-kind row; "country" the first country entry holding
    // "(" + cell + "|"; "reason" the reason and the no-permit switch; "date" a
    // dd.mm.yyyy date (today when it does not convert), only for a non-blank cell.
    QString how = QStringLiteral("text");
    QStringList items;
    int otherwise = -1;
};

struct RowToEditors
{
    QList<LoadCell> cells;                    // in the order they are put back
    QHash<QString, QList<LoadCell>> variants; // by the layout variant, after `cells`
    QList<LoadCell> after;                    // after the variant's cells
    QStringList optionalWhenAny;              // any of these filled ticks the optional page
};

struct Request
{
    QString auth = QStringLiteral("apiKeyElseBearer");
    QString log; // the exchange-log record by its name; empty: the request's usual one
    int timeout = 300;
    QString decode = QStringLiteral("utf8");
};

struct Sizes
{
    int hideBelow = 20;
    int rowHeight = 18;
    int countryBoxWide = 345;
    int countryBoxNarrow = 249;
    int addButtonWide = 448;
    int addButtonNarrow = 412;
    // The add button's width while the table holds no card row; 0: addButtonWide.
    int addButtonEmpty = 0;
    int pageWidth = 468; // the editor pages; the set members may widen them
    // A splitter between the editor and the table: the editor keeps pageWidth at
    // least, and these editor boxes take the group panel's width less the margin.
    bool splitter = false;
    int splitterMargin = 107;
    QStringList splitterFollowers;
    // The packaging levels: a row chosen widens the pages to the first five columns
    // plus `packMargin`, at least `packLeast`; leaving the table sets them back to
    // `packRest`.
    int packMargin = 40;
    int packLeast = 468;
    int packRest = 468;
};

struct Flags
{
    bool sets = false;
    bool packagingTable = false;
    bool tools = false;
    bool rekvizity = false;
    bool titleSort = false;
};

// The lists a TN VED heading offers: names of vocabularies and the category chosen.
struct HeadingLists
{
    QString kinds;
    QString genders;
    QString categories;
    int selected = 0;
};

struct Subtype
{
    QString name;
    QStringList codes;
    QList<QPair<QString, QString>> sample; // control -> value
};

struct Heading
{
    QString code; // four digits; empty for an item that groups codes of several headings
    QString text; // the item of the group box
    QString lists;
    QStringList codes;
    QList<QPair<QString, QString>> sample;
    QList<Subtype> subtypes;
};

// A condition on which a feed attribute is sent. Its source is a working-table
// column (`col`) or an editor (`editor`); in the other document the source is blank.
struct FeedCondition
{
    // "present" (the source's trimmed text is not blank), "prefix" (it begins with one
    // of `values`), "cardKind" (the card kind is one of `values`), "category" (the
    // category's name is one of `values`), "allFilled" (every column of `cols` and
    // editor of `editors` is filled), "word" (the source holds one of `values`, letter
    // case ignored), "ticked" (the editors' switch `editor` is ticked; never in the table),
    // "oneOf" (it is one of `values`)
    QString kind;
    int col = -1;
    QString editor;
    QList<int> cols;
    QStringList editors;
    QStringList values;
    // "oneOf" and "noneOf" compare without regard to letter case.
    bool anyCase = false;
};

// One attribute of a card in the feed, from a working-table cell or an editor.
struct FeedAttr
{
    int id = 0;
    int col = -1;   // the value's column (working table)
    QString editor; // the value's control (the editors)
    // "trim" (the text trimmed), "asShown", "first10" (the first ten characters),
    // "alpha2" (the two letters before the "|" of a country entry), "yesNo" ("ДА" while
    // the switch `editor` is ticked, else "НЕТ"); the working table's cells are taken
    // trimmed or "asShown"
    QString take = QStringLiteral("trim");
    int typeCol = -1;           // "attr_value_type" from a column
    QString typeEditor;         // ... or a control's text
    QString typeText;           // ... or this text
    bool dashBlankType = false; // a blank type column becomes "---", in the table too
    int dateCol = -1;           // a permit: value + ":::" + the date as yyyy-mm-dd
    QString dateEditor;
    // "" every card, a variant name ("linen") or "!" + name (every card but those)
    QString variant;
    // "always", "notBlank", "notListed" (the kind is the "not listed" entry),
    // "twoLetters" (the trimmed value is two characters long), "hasBar" (the trimmed
    // value holds "|"), "noPermit" (the no-permit switch ticked and the value not
    // blank; the attributes marked `permit` are then left out), "permit" (not blank
    // and no "noPermit" attribute went out)
    QString when = QStringLiteral("always");
    QList<FeedCondition> conditions; // all must hold
    // The value's form: "" the text as taken, "constant" (`constant`), "map" (the
    // entry of the taken text in the profile's map `map`; none: not sent), "number"
    // (a JSON number; not a number: not sent), "date" (a dd.mm.yyyy text as
    // yyyy-mm-dd; no date: not sent)
    QString form;
    QString constant;
    QString map;
    // Written with a blank between the comma after "attr_id" and "attr_value": the
    // catalogue reads some attributes only so.
    bool spaced = false;
    // A value that its form refuses (or a permit whose date does not convert) refuses
    // the whole document with this text, "%1" the text that did not convert; empty:
    // the attribute is left out.
    QString refuse;
};

// The feed documents of a group: where the card head comes from and the attribute
// tables of the working table and of the editors.
struct Feed
{
    // working-table columns of the head
    int colGroup = 0, colName = 1, colBrand = 2, colCode = 11, colGtin = 14, colKind = 15, colCategory = 17,
        colGoodId = 29;
    int colKindOfCard = 5;            // the kind of product (for "notListed")
    QString notListed;                // the kind that asks for the own kind
    QHash<QString, QString> groupAs;  // a group sent as another code
    QStringList tableCodeGroups;      // groups that send column colCode as it stands
    QStringList cardCodeGroups;       // groups that send the TN VED editor's code
    QHash<QString, QString> variants; // group -> variant name
    QList<FeedAttr> table;
    QList<FeedAttr> card;
    // the set table's columns
    int setGtin = 0, setName = 1, setBrand = 2, setCode = 3, setComposition = 4, setMember = 5,
        setQuantity = 6;
    int attrComposition = 16271, attrSetFlag = 23768, attrSetSum = 23821;
    QString noPermitSwitch; // the editors' "no permit needed" switch
    // The member order of the documents' objects by kind: "table", "set" and "card"
    // (a card of that document), "attr" (an attribute), "member" (a set's member).
    // The members named come first, in this order, the others after them as built;
    // none named: as built.
    QHash<QString, QStringList> order;
    // The head's "tnved" is the ten-digit code (the table's code column, the first ten
    // characters of the TN VED editor) for every group, and the table's group column
    // is not read; false: the group, or the code for the groups named above.
    bool wholeCode = false;
    // A code beginning with one of these goes into the head as its first four digits
    // (the attribute of the code keeps all ten).
    QStringList shortCodes;
    // "categories" only when the category has an id; false: a named category without
    // one sends an empty array.
    bool categoryNeedsId = false;
    // The table's card kinds that never carry "categories".
    QStringList uncategorisedKinds;
    // The card kinds (the kit's words) that always carry "categories", in the table and
    // in the one card: an empty array for a blank category or one without an id; the
    // other kinds never do. Empty: the rules above.
    QStringList categoriesFor;
    // The editor of the one card's category name.
    QString categoryEditor = QStringLiteral("cbKategoriya");
    // The table's head (GTIN, code, brand, name) goes as the cells hold it; false: trimmed.
    bool headAsShown = false;
    // Written after the table's document (a line break the catalogue expects).
    QString tableEnd;
    // A set's members without a quantity or with the quantity "0" are left out of the
    // one card; a set left without members is refused.
    bool countedMembers = false;
};

// One attribute of a catalogue card put into the editors.
struct AttrLoad
{
    QString id;
    QString editor;
    // "text", "kind", "size" (the size and its system `editor2`), "prefix" (no item,
    // then the first beginning with the value), "age" (as "prefix", and `editor2`
    // item 0, then its first item beginning with the value), "permit" (number and the
    // date editor `editor2`), "reason" (ticks the no-permit switch for the type "ДА"),
    // "article" (the article and its kind `editor2`), "country" (the country entry
    // of the alpha-2 code), "countryText" (the value, then the first country entry
    // that holds it anywhere), "listPrefix" (the first entry of the unit list `editor2`
    // beginning with the value, else the value), "typed" (the value, and the item of
    // `editor2` by the value's type among `items`), "valueItem" (the item by the value
    // among `items`), "tick" (a check box ticked for "ДА"), "listEntry" (the box's first
    // entry beginning with the value, else the value as typed), "countryEntry" (the
    // country entry the value names, by code or name; none leaves the box as it was)
    QString how = QStringLiteral("text");
    QString editor2;
    QStringList items;
    // "typed", "valueItem": the item for a type or value not among `items`; -1 none,
    // -2 the value itself as the box's text.
    int otherwise = -1;
    // The attribute tells that the card describes its optional attributes ("country":
    // only when an entry of the list matched).
    bool optional = false;
    // The value is put with the editor's signals blocked: its change handler would
    // overwrite another value of the card (a type that chooses the code).
    bool quiet = false;
};

// The limits of the table checks.
struct TableCheck
{
    int maxCards = 500;
    int maxSets = 100;
    int gtinBatch = 100;
    int gtinPause = 5000;
    QStringList paidOrderTitles; // the titles of columns 0.. of a paid-order table
    QString colourList;          // the vocabulary the colours are checked against
    // A group of its own card kinds (the industrial-marking groups) checks its rows by
    // these instead: each row of one of the kinds with a 10-character code; the
    // columns trimmed and put in capitals in every row; the own-kind column a row of a
    // kind not listed must fill (-1: none); no backslash or line break in any cell;
    // GTINs for the rows of a kind that has one. Empty: the kit's check.
    QStringList kinds;
    // The kit's check too trims and capitalises these columns in every row, in place of
    // the kind, colour and gender of the new cards.
    QList<int> upperCols;
    int ownKindCol = -1;
    // false: the kit's check leaves the rows' kinds, categories, code lengths, own
    // kinds and permit dates alone (a table that holds none of them where the kit's
    // check looks); the paid-order, size, cleaning, colour and GTIN steps stay.
    bool rowChecks = true;
    // The card kinds a row of the kit's check may name; empty: unit, kit and technical card.
    QStringList rowKinds;
    // Every row's category must have a catalogue id.
    bool categoriesChecked = true;
    // A row whose column `col` (trimmed) holds one of `values` must fill column `need`,
    // else the message named `text` at that row; the rules run in order, just before
    // the own-kind step of the kit's check (which looks at `ownKindCol`, or column 13
    // where the profile names none, and only for a group with a "not listed" kind).
    struct FillRule
    {
        int col = -1;
        QStringList values;
        int need = -1;
        QString text;
    };
    QList<FillRule> fillRules;
    // A permit number needs its date, and the date must convert; false: the group sends
    // its table without asking (a date that does not convert leaves its permit out).
    bool permitDates = true;
};

// The group's views for other windows: the code grid's titles of the card columns,
// the session window's card-list titles, and the card lines of its list.
struct Views
{
    QStringList codeGridTitles; // a hidden column keeps its old title
    QStringList sessionTitles;
    int alwaysTitledTo = 2;       // columns 0 to this one are always titled
    int titledUnlessHiddenTo = 7; // then to this one when not hidden
    int narrowerHidden = 10;      // later ones only when wider than this; narrower ones hidden
    QString productGroupId;       // the operator's id of the group
    // The four-digit headings the group lists whole, the ten-digit codes it lists of
    // the headings it does not list whole (beside a heading listed whole: the only
    // ten-character codes of it listed), and the subheadings (five to nine digits)
    // whose codes it lists.
    QStringList tnVedGroups;
    // The session window's list keeps only the cards of those headings (unless asked
    // for every heading); false: every card of the group id.
    bool sessionByHeading = true;
    // The answer's members of a card line after the running number and the GTIN;
    // "@status" is the status text of goodStatus, "@kind" the card kind ("@kindTechFirst":
    // a technical card before a kit before a set), "@kindMarking"
    // the card kind told with the industrial-marking cards, "@kindLevel" the card kind
    // with a group pack ("level" "inner-pack") told apart, "@kindOwn" productKind or,
    // for a kind not in the vocabulary, productKindOther.
    QStringList lineFields;
    // The fields whose double quotes become the closing typographic quote, so that a
    // name like 'Кресло "Комфорт"' stays readable in the list file.
    QStringList curlyQuotes;
    // Cards of every product group and heading give lines (only their status decides).
    bool everyCard = false;
    // A card's heading is the first four characters of its tnVedCode10 alone (its
    // tnVedCode may name another heading than the code).
    bool headingFromCode10 = false;
};

// One attribute of a catalogue card that the attributes export writes into the
// working table.
struct RekAttr
{
    QString id;
    // "text" (the value into `col`, its type into `typeCol`, the value again into
    // `alsoCol`), "country" (the alpha-2 code of the country entry into `col`),
    // "permit" (number:::yyyy-mm-dd: the number into `col`, the date as dd.mm.yyyy
    // into `alsoCol`), "code" (the value into `col`, and its first four characters into
    // column 0 when no heading attribute filled it)
    QString how = QStringLiteral("text");
    int col = -1;
    int typeCol = -1;
    int alsoCol = -1;
    // When column 0 holds this heading the value goes to `headingCol` instead.
    QString heading;
    int headingCol = -1;
};

// One field of a GTIN-list line written by the export.
struct RekField
{
    QString name;
    bool quotedName = false; // the header writes the name in double quotes
    // "zero", "gtin" (padded to 14 with "0"), "plain", "quoted", "quotedEsc" (double
    // quotes as "&quot;"), "quotedPair" (`col` + " " + `col2`), "quotedPairEsc" (the
    // same, the double quotes of `col2` as "&quot;"), "quotedOwn" (`col`, or `col2`
    // when `col` reads `ownWhen`), "countryEntry" (the
    // country entry holding "(" + code + "|", quoted), "inn", "quotedInn"
    QString take = QStringLiteral("plain");
    int col = -1; // -1: empty
    int col2 = -1;
    QString ownWhen;
    // The same for the heading `Rek::linenHeading`.
    QString linenTake;
    int linenCol = -1;
};

// The attributes export of the card list.
struct Rek
{
    QList<RekAttr> attrs;
    QString headingAttr;     // fills column 0 first
    int headingLength = 0;   // ... cut to this many characters (0: whole)
    QString linenHeading;    // the heading of the alternative columns and fields
    int emptyFields = 10;    // the empty fields closing the header line
    int lineEmptyFields = 0; // ... and each card's line
    int statusCol = 30;      // the card's status text in the working table
    int columns = 31;        // the working table the list becomes
    int portion = 0;         // cards asked at a time (0: the portion setting)
    QString lineEnd;         // closes each card's line after its fields
    // The card type's word in the working table by the kit's name of it ("Единица
    // товара", "Комплект", "Набор", "Техническая карточка"); a name not listed is
    // written as it is.
    QHash<QString, QString> kindWords;
    QHash<QString, QString> countryAliases; // upper-cased country text -> the list's name
    QList<RekField> fields;
};

// The table-check tools of a client's order table.
struct Tools
{
    QStringList clientTitles;               // the first titles of a client's order table
    QList<QPair<int, int>> copies;          // whole columns copied, from -> to, in this order
    QList<int> emptied;                     // columns emptied after the copies
    QMap<int, QString> titles;              // the converted table's titles
    QHash<QString, QString> countryAliases; // upper-cased country -> the list's name
    QStringList headings;                   // the headings whose catalogue cards tool "2" matches
    int columns = 31;                       // the converted table's columns at least
    QString regulation;                     // an empty regulation's text (empty: the standard box's first)
    QString sizeSwitch = QStringLiteral("cbRazmer"); // the switch of the name's size part
    QString kindList = QStringLiteral("ListVid");    // the kinds allowed (empty: none is)
    bool countries = true;                           // countries turned into codes and checked
    bool colours = true;                             // colours checked against the colour list
    int gtinColumn = 14, idColumn = 29;              // where tool "2" writes a card's GTIN and id
    // The name's part after the brand: the prefix and the lower-cased column, switched.
    QString colourPrefix = QStringLiteral(", цвет ");
    int colourColumn = 6;
    QString colourSwitch = QStringLiteral("cbColor");
    bool composition = true; // the name's part ", состав: " with column 10
    // "clothing" (the steps above) or "order" (a client's order of perfumery-like cards:
    // trimmed and upper-cased columns, the technical-card kind, a composed name, the
    // country's code, then the count and the merge of rows of the same name).
    QString style = QStringLiteral("clothing");
    // The order style's columns and values.
    int quantityCol = 0, nameCol = 1, brandCol = 2, unitCol = 3, volumeCol = 4, countryCol = 10, kindCol = 12;
    QList<int> trimmedCols{3, 4, 5, 6};
    QList<int> upperCols{5, 6, 7};
    QString kindText = QStringLiteral("Техническая карточка");
    int orderColumns = 0;     // the table's columns after the tool (0: as it has)
    int originalNameCol = -1; // the name as it was (-1: not kept, and nothing before a comma is cut)
    int regulationCol = 9;
    QString regulationEditor; // an empty regulation takes this editor's text (empty: left)
    QString brandSwitch = QStringLiteral("cbBrand"), volumeSwitch = QStringLiteral("cbVolume");
    int countryColumn = 13; // the client's country: the name's last part, then its code
    // The card type every row of tool "1" becomes.
    QString technicalWord = QStringLiteral("Тех. Карточка");
    // The reports of values outside their lists, in this order: "countries", "colours", "kinds".
    QStringList reportOrder{QStringLiteral("countries"), QStringLiteral("colours"), QStringLiteral("kinds")};
    // A country that no entry of the list holds stays as the client wrote it; false: it
    // stays upper-cased.
    bool unknownCountryAsTyped = false;
    bool hideCheckAfter = true; // tool "1" hides its button when it is done
    // Tool "2" gives the table exactly `columns` columns (a wider table loses the rest);
    // false: at least that many.
    bool exactColumns = false;
    // Tool "2" asks further pages while their offset stays below the total; false: one
    // further page per full thousand of the total.
    bool pagesBelowTotal = false;
    // Tool "2"'s failed first page is told with "Описание: " before the code's text, as a
    // later page's is.
    bool firstFailureDescribed = true;
};

// One cell of a grid on an editor page: a control or a caption.
struct PageCell
{
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    QString control;
    QString text;
};

// One item of an editor page, laid out top to bottom.
struct PageItem
{
    // "row" (a caption, then `controls` side by side), "group" (a new group box titled
    // `caption` holding `items`), "into" (the existing control `name` holding `items`,
    // or the row when `controls` are given), "grid" (the existing control `name`
    // holding `cells`), "control" (the existing control `name` as it is), "stretch"
    QString kind;
    QString caption;
    QString label;           // row: an existing label in place of the caption
    QString name;            // row: the row's name; into, grid, control: the existing control
    QStringList controls;    // row
    bool stretchEnd = false; // row: room after its controls
    int spacing = -1;        // group, into, grid: between their items (-1: the style's)
    int margin = -1;         // grid: around its cells (-1: the style's)
    QList<PageItem> items;   // group, into
    QList<PageCell> cells;   // grid
};

// The editor pages' layout: their items by page, and the sizes the layout gives.
struct Pages
{
    QHash<QString, QList<PageItem>> items; // by page: "TabSheet1", "tsDop"
    QHash<QString, int> spacing;           // by page
    int captionWidth = 0;                  // a row's caption at least so wide
    QHash<QString, int> heights, widths;   // fixed sizes by control
    // Every list box asks room for this many characters, whatever its items (0: for its
    // items), and those of `listLengths` for their own count.
    int compactLists = 0;
    QHash<QString, int> listLengths;
};

// One card kind of the kind list (cbTovarGtin) and its layout.
struct CardKind
{
    QString name;     // the list's item
    QString title;    // the card box's title
    bool gtin = true; // the GTIN box with its label and the generate and free-GTIN buttons shown
    // The set editor: the member panel shown; the own name ticked and hidden, the name
    // emptied; the add button, the second page, the unit rows and the optional part hidden.
    bool set = false;
    QStringList shows; // the group's own controls this kind shows ...
    QStringList hides; // ... and hides
    // The working-table columns a row of this kind fills from the editors; empty: every
    // column the row has.
    QList<int> columns;
    // A set kind whose members, added from the card list, must begin with this GTIN
    // prefix (or, `memberPrefixBarred`, must not); refused with `memberRefusal`.
    // Empty: only "Набор" takes members, any GTIN.
    QString memberPrefix;
    bool memberPrefixBarred = false;
    QString memberRefusal;
};

// The group's controls shown exactly while the TN VED heading chosen is one of
// `headings` (by its first four digits).
struct HeadingPanel
{
    QStringList headings;
    QStringList controls;
};

// The small differences between groups' forms that their Parts repeat, each with
// the clothing form's behaviour as the default.
struct Switches
{
    QString clearMode = QStringLiteral("TK"); // the mode ClearSgNk leaves; "keep": the mode it found
    bool searchNoCase = true;                 // the table search ignores letter case
    bool filterExact = false;  // the status filter takes rows whose status equals the item, not holds it
    bool askBeforeList = true; // ask before a fetched list replaces a working table
    // "Подписать все карточки": first shows the rows awaiting signature through the
    // status filter, and fetches the cards' attributes after the last packet.
    bool signFiltersFirst = true;
    bool signFetchesAfter = true;
    bool wholeDay = false;     // the list is asked from 00:00:00 to 23:59:59, not the time pickers
    int listPagePause = 1000;  // between the pages of the card list (ms)
    bool resizeColumns = true; // the user may widen and narrow the card table's columns
    // A title click sorts by one joined key per row (the cell, "@", then every cell
    // followed by a line break) rather than by the cell with ties by the row.
    bool sortJoinedKey = false;
    // "Отправить все на модерацию" on the working table first writes each row's
    // heading from its ten-digit code into the group column; false: the group column
    // is sent as the table holds it.
    bool groupFromCode = true;
    // The start date of the card-list requests when no setting gives one: at activation,
    // on the settings page and by "Стандартные настройки" (dd.mm.yyyy); empty: the
    // settings default of dateStartGS.
    QString startAtActivation, startOnPage, startStandard;
    // The card kinds whose working-table rows take a generated or free GTIN.
    QStringList gtinKinds{QStringLiteral("Единица товара"), QStringLiteral("Комплект")};
    // The card kinds whose working-table rows take the participant's free GTINs
    // ("Заполнить доступными "); empty: `gtinKinds`.
    QStringList freeGtinKinds;
    // The operator site's upload template opened as a card workbook (A2 "Tnved", A3
    // "value"): "refuse" (said so, the table emptied), "technical" (its rows as
    // technical cards: the template's three head rows dropped, `templateTitles`
    // written, `templateEmptied` emptied and `templateKind` into the kind column) or
    // "plain" (taken as any table) or "dropHead" (said so, its three head rows dropped
    // and the rest taken as a card table). The template is known by `siteTemplateColumn`
    // of rows 1 and 2.
    QString siteTemplate = QStringLiteral("refuse");
    int siteTemplateColumn = 0;
    QMap<int, QString> templateTitles;
    QList<int> templateEmptied;
    QString templateKind = QStringLiteral("Тех. карточка");
    // A template whose first card names one of these headings in column 0 has columns
    // of its own: its titles, emptied columns and kind column replace the ones above.
    struct TemplateLayout
    {
        QMap<int, QString> titles;
        QList<int> emptied;
        int kindCol = -1; // -1: the feed's kind column
    };
    QHash<QString, TemplateLayout> templateHeadings;
    // The column "Заполнить" writes the chosen country into; -1: the row's cell of
    // the country editor ("alpha2").
    int countryFillColumn = -1;
    // "Заполнить" asks before it writes only while the table holds more than one card
    // row; false: it always asks.
    bool countryAskMany = false;
    // An opened card workbook: its rows blank in all these columns are dropped, and the
    // dates of these columns (yyyy-mm-ddThh:nn:ss) rewritten as dd.mm.yyyy.
    QList<int> sheetBlankColumns{0, 1, 2};
    QList<int> sheetDateColumns{21, 23};
    // The card list: ask before it replaces a working table even when that is empty;
    // keep a first page's card whose TN VED holds a listed heading anywhere (later
    // pages: begins with it); ask before more than one page is read (Cancel: the first
    // page alone); show the moderation panel after a list for cards that need changes too.
    bool askWhenEmpty = false;
    bool firstPageAnywhere = false;
    bool askManyCards = false;
    bool moderateErrorsOnList = false;
    // The card list asks total div 1000 further pages whatever the total (an empty page
    // after exactly 1000 cards) and always shows its bar; false: further pages only for
    // more than 1000 cards.
    bool listEveryPage = false;
    // The last of the further pages asks only for the cards left (total mod 1000); false:
    // every page asks for a whole page.
    bool lastPageRest = false;
    // A workbook wider than the cap (maxSheetColumns) is read with this many columns;
    // 0: cut to the cap.
    int sheetColumnsOver = 0;
    // The first page's failure, no answer included, is told as a later page's is: its
    // code and the code's text, without the catalogue's own messages.
    bool listErrorsDescribed = false;
    // A later page's failure says "Описание: " between its code and the code's text;
    // false: the text follows the code directly.
    bool laterPageDescribed = true;
    // The mode the first showing leaves: "TK", or "keep" (the mode it found).
    QString firstShowMode = QStringLiteral("TK");
    // At activation a blank stored start date gives the key's default, while an absent
    // INN and an unreadable date give `startAtActivation`.
    bool blankStartIsDefault = false;
    // The card list's entities are turned back whatever their letter case.
    bool unescapeNoCase = false;
    // The table check's answer without new GTINs is told rather than passed over.
    bool draftGtinsTold = false;
    // A card-list cell left empty (a date without a time, say) holds one blank.
    bool listBlankCells = false;
    // The card list's rows offer "Удалить из таблицы" in the pop-up; false: a listed card
    // is never taken out of the list by hand.
    bool listDeletes = true;
    // "Стандартные настройки": "ask" (the question, then saved), "askFirst" (the question
    // before the defaults reach the page: No leaves the page as it was), "blank" (no question:
    // the date window and the key are written blank and the key is no longer used) or
    // "save" (no question: the key no longer used, the defaults saved as a save would).
    QString standard = QStringLiteral("ask");
    // A public card refused with 429 and no retry-after: the seconds to wait told
    // (-1: told as an error of its code; -2: its body read as a card answer; -3: nothing
    // told).
    int retryWait = -1;
    // A looked-up card without a GTIN ("identified_by"): "read" into the editor as an
    // existing card, "refuse" as an answer of the wrong shape, "open" with the GTIN box
    // left empty and open for one.
    QString cardWithoutGtin = QStringLiteral("read");
    // A card opened from the list empties the editor before its look-up, so a read that
    // fails leaves no earlier card there; false: the editor is set back once the card
    // came, and a failed read leaves the card being edited as it was.
    bool listReadClearsFirst = false;
    // A list that keeps no card of the group after its pages also tells the status of
    // the last feed sent (a first page without any card always does).
    bool emptyListFeedStatus = true;
    // A list that filled the table tells the status of the last feed sent too.
    bool filledListFeedStatus = true;
    // A first page without any card tells the status of the last feed sent.
    bool noGoodsFeedStatus = true;
    // Without an INN the portion size goes back to its default at activation.
    bool countResetWithoutInn = false;
    // The pauses before a sent feed's status (ms), by what sent it: "allModeration",
    // "drafts", "oneCard", "popupModeration"; a sending not named waits the kit's time.
    QHash<QString, int> statusWaits;
    int statusWait(const QString& sending, int kitWait) const { return statusWaits.value(sending, kitWait); }
    // What a signed packet's answer says: "published" ("Карточки успешно опубликованы,
    // подписаны [..]" with the errors) or "signed" (the signed ids, then the errors
    // only when there are some, each list without its brackets).
    QString signedWords = QStringLiteral("published");
    // "Подписать" on one card signs its document as the catalogue sent it (UTF-8), not
    // in the single-byte code page.
    bool signOneAsReceived = false;
    // The pages go back to their packaging rest width after the levels were sent
    // (unless no answer came).
    bool packRestAfterSend = false;
    // An analogue card (NewTechKart) becomes a technical card with its GTIN box shut;
    // false: it keeps the kind of the card read, its GTIN box open for a GTIN of its own.
    bool analogTechnical = true;
    // One GTIN refused by the generator ("oneGtinRefused" told): the card becomes a
    // technical card (and `techgtin` is stored) or stays as it is.
    bool refusedGtinTechnical = true;
    // The participant's free GTINs ("Заполнить доступными"): asked with the bearer
    // token even where the API key is set, and given to the table's rows lacking one;
    // false: only taken out of the list where the table holds them.
    bool freeGtinsBearer = false;
    bool freeGtinsFillRows = true;
    // The pop-up's "На модерацию" on the working table checks the table and asks first,
    // as the all-to-moderation button does (unchecked, a table the check would refuse went out).
    bool popupChecks = false;
    // The document requests of the signing close their body with a line break: the
    // all-cards command's packets, and the one card's request.
    bool signAllLineEnd = false;
    bool signOneLineEnd = true;
    // The one card's document errors are told one a line with CR LF, not LF alone.
    bool signErrorsCrLf = false;
    // "Подписать все карточки": the bar counts every row holding the waiting status
    // (not only those that say exactly so), and the results window keeps the lines of
    // earlier runs.
    bool signCountsHolding = false;
    bool signKeepsResults = false;
    // "РЕКВИЗИТЫ" empties the packaging levels' table first.
    bool rekClearsPackaging = false;
    // A double click on the GTIN box opens it again after a catalogue card shut it.
    bool gtinBoxUnlocks = false;
    // An opened workbook with the set table's titles becomes the set table; false: it
    // is read as any card table.
    bool setWorkbooks = true;
    // An accepted feed's id is also kept in "feed.ini".
    bool feedFile = true;
    // The name memo is open only while the own-name box is ticked (the name is composed
    // otherwise); false: it is always open.
    bool ownNameUnlocks = false;
    // The one-card buttons compose the card's name before they check the card.
    bool nameBeforeOneCard = false;
    // A card sent to moderation by its id: the feed the catalogue opens for it goes into
    // the feed box (else the answer's error is told), so its status can be asked.
    bool moderationKeepsFeed = false;
    // "Сохранить все в черновиках" checks the table and asks before it sends; false: it
    // sends the table as it stands.
    bool draftAllChecked = true;
    // "Сохранить все в черновиках" sends the working table only: with the card list
    // shown it sends nothing and only asks for the status of the last feed.
    bool draftAllWorkingOnly = false;
    // The sendings ("allModeration", "drafts") whose question is a confirmation rather
    // than a warning.
    QStringList confirmSendings;
    // The editors filled from a catalogue card found by the GTIN box's code
    // (sbSearchGTINClick): the lengths the box's text may have (else the text
    // "searchGtinLength" is told), the kind of lookup (GetOneTovarGS1), and whether the
    // editors are emptied first.
    QList<int> searchGtinLengths{13};
    int searchGtinKind = 2;
    bool searchGtinClears = true;
    // "Обновить" (sbCorrect) writes the row's heading column from the first four
    // characters of the trimmed TN VED code rather than from the group box, whose items
    // need not begin with a heading.
    bool correctionHeadingFromCode = false;
};

// The main window's attribute fetch ("Заполнить таблицу данными из ГС1"): the card
// data of the code grid's GTINs laid out in a scratch table of kFetchColumns columns
// (row 0 the titles, row 1 the attribute ids, then one row per GTIN key) and copied
// beside each code. What differs between groups: how a code gives its key, the
// fixed columns and the attributes with columns of their own.
inline constexpr int kFetchColumns = 100;

// A field of the card object itself in a fixed column of the scratch table.
struct FetchField
{
    // "gtin" (the key), "name", "brand", "cardKind", "markingKind" (with the
    // industrial-marking kinds), "status", "detailedStatus", "goodId", "category"
    QString field;
    int col = 0;
    QString title;
};

// A catalogue attribute with a column of its own: its value, and beside it the
// value's type or, for a permit document (number ":::" yyyy-mm-dd), the date.
struct FetchAttr
{
    int id = 0;
    int col = 0;
    int typeCol = -1;    // the second column, none when -1
    QString typeTitle;   // the second column's fixed title
    bool permit = false; // number and date "dd.mm.yyyy"; a value without ":::" writes nothing
    bool once = false;   // a card's later entries of this id are further attributes
    QString prefix;      // put before the value (a blank before a size)
};

struct Fetch
{
    QList<int> skipLengths{18, 20, 25}; // codes of these lengths give no key
    int dropFirstOf = 14;               // a code of this length loses its first character (0: none)
    int keepLength = 13;                // a text of this length then is the key (0: none)
    int keyFrom = 3, keyLength = 13;    // any other text: this cut of it
    QList<FetchField> fields;           // empty: the kit's (key, name, brand, 91 to 95)
    QList<FetchAttr> attrs;
    int freeFrom = 30, freeTo = 90; // the columns further attributes take, in order
    // GTIN rows (a 13- or 14-character code) take the card's name into column 2 and
    // the grid's titles of a GTIN list.
    bool gtinRows = false;
    // Keys asked for at a time, whatever the participant's portion setting (0: that
    // setting).
    int portion = 0;
    // The progress bar's portions count this many keys each, whatever the portion
    // size (0: the portion size).
    int progressPortion = 0;
    // A refused portion is told by the answer's own error messages ("fetchErrorOf",
    // "fetchNoCards" when it has none) rather than by the answer's text.
    bool answerErrors = false;
};

struct Profile
{
    // identity
    QString className, objectName, unitName, caption, groupCaption, groupCode;
    QHash<QString, Layout> layouts; // "TK", "AL", "NABOR"
    StatusTable single, multi;
    // The detailed status of the attribute views; without words of its own the
    // several-words table serves. Its "otherAsIs" gives back a text with no word found.
    StatusTable listed;
    QList<StatusColour> colours;
    int statusColumn = 5;
    QStringList filterItems;
    // The status filter's items after a fetch, in this order, each when the list holds it.
    QStringList offeredItems;
    QStringList requestItems;
    int requestSelected = 0;
    QList<QPair<QString, QString>> categories; // name -> id
    Settings settings;
    QList<NamePart> nameParts;
    RowFromEditors row;
    RowToEditors load;
    CardCheck check;
    int maxSheetColumns = 32; // of a workbook opened into the card table
    QHash<QString, Request> requests;
    Sizes sizes;
    Flags flags;
    Switches switches;
    // By the kind list's item; the kit's own are clothing's four kinds.
    QList<CardKind> cardKinds{
        {QStringLiteral("Единица товара"),
         QStringLiteral("Карточка товара"),
         true,
         false,
         {},
         {},
         {},
         {},
         false,
         {}},
        {QStringLiteral("Комплект"),
         QStringLiteral("Карточка комплекта"),
         true,
         false,
         {},
         {},
         {},
         {},
         false,
         {}},
        {QStringLiteral("Набор"), QStringLiteral("Карточка набора"), true, true, {}, {}, {}, {}, false, {}},
        {QStringLiteral("Техническая карточка"),
         QStringLiteral("Техническая карточка"),
         false,
         false,
         {},
         {},
         {},
         {},
         false,
         {}},
    };
    QList<HeadingPanel> headingPanels;
    Pages pages;                                  // none: the kit's own layout of its frame's editors
    QString httpNoAnswer;                         // empty: the client's own text of code 0
    QHash<QString, QStringList> lists;            // the vocabularies by name
    QHash<QString, QHash<QString, QString>> maps; // the mapped vocabularies by name: text -> value
    QHash<QString, HeadingLists> headingLists;
    QString fallbackLists;
    int defaultHeading = 0;
    QList<Heading> headings;
    // What the card editors show when the form opens (control -> text; a list's entry of
    // that text): a new card's defaults, which a card read does not keep where it holds
    // no value of its own.
    QList<QPair<QString, QString>> startValues;
    // The list a box suggests from as the user types (control -> a list of the unit's or
    // the profile's; a name of neither: the box's own entries), where it is not the list
    // of the box's own name; a base's entries stay unless the profile names the box.
    QHash<QString, QString> suggestLists;
    Feed feed;
    QList<AttrLoad> cardLoad;
    TableCheck tableCheck;
    QHash<QString, QString> texts; // the messages of the checks and exchanges by name
    Views views;
    Rek rek;
    Tools tools;
    Fetch fetch;

    const QStringList& list(const QString& name) const;
    const Heading* heading(const QString& code) const;
    // The heading of a group box item: by its first four characters, or, for a heading
    // without a code, by its whole text.
    const Heading* headingOfItem(const QString& item) const;
    Request request(const QString& name) const;
    // The kind of that list item; null for none of the profile's.
    const CardKind* cardKind(const QString& name) const;
    // The load rule of a card attribute by its id; null when the profile reads none.
    const AttrLoad* loadRule(const QString& attrId) const;
    // A message by name: the profile's own, else the kit's; never the name itself.
    QString text(const QString& name) const;
};

// The bounds of a profile file: its size, its nesting, the items of one list and the
// length of one text. A file beyond them is refused whole.
inline constexpr qsizetype kMaxFileBytes = 1024 * 1024;
inline constexpr int kMaxDepth = 8;
inline constexpr int kMaxItems = 5000;
inline constexpr int kMaxText = 2000;

// Reads one profile file into `profile`, over what earlier files put there (the
// members a file names replace the profile's). A file's "base" names a file of the
// kit's resources read just before it (the one the clothing groups share). False,
// with the reason in `error`, for a file beyond the bounds, no JSON object, a member
// of the wrong form or an unknown base; the profile is then unchanged.
bool read(const QByteArray& json, Profile& profile, QString* error = nullptr);
// Reads the files in order; false at the first that fails (its name in `error`).
bool readFiles(const QStringList& paths, Profile& profile, QString* error = nullptr);

// The kit's messages by name, the texts a profile need not repeat; their names are
// every message name the kit asks a profile for.
const QHash<QString, QString>& kitTexts();

// The built-in country list (251 entries "643: РОССИЯ (RU|RUS)").
const QStringList& countries();

} // namespace NkProfile
