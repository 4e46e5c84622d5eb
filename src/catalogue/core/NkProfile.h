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
    QString joiner;                       // several words: between the texts found
    QString none;                         // several words: none found
};

// The colours of a card-list row, chosen by the text of its status column. A colour
// is "#rrggbb" or one of the desktop's roles "buttonShadow", "buttonFace".
struct StatusColour
{
    QStringList texts;
    QString text;
    QString back;
};

struct Layout
{
    QStringList titles;
    int fixedCols = 0;
    // A named variant replaces the titles of some columns (the linen columns 7-10).
    QHash<QString, QMap<int, QString>> variants;
};

// One part of the composed card name.
struct NamePart
{
    QString part;           // "kind", "gender", "brand", "text", "article", "country"
    QString editor;         // the control that holds the part
    QString own;            // kind: the own-kind control used when the kind is not listed
    QString notListed;      // kind: the kind (in its first-upper form) that means "not listed"
    QString kindEditor;     // article: the control of the article kind
    QString switchName;     // the settings switch that admits the part; empty: always
    QString prefix;         // put before the part
    QString transform;      // "lower" or empty (as typed)
    bool skipBlank = false; // a blank part adds nothing, not even its prefix
    QStringList drop;       // brand: lower-case texts that are left out
};

// A name-part switch of the settings tab with its key.
struct Switch
{
    QString control;
    QString caption;
    QString key;
    bool def = false;
};

struct Settings
{
    // "participant": the section named by the participant's INN; "group": the section
    // named by the group code.
    QString section = QStringLiteral("participant");
    QStringList keys;                 // the card-form keys this group keeps
    QHash<QString, QString> defaults; // key -> default, over the key table's own
    int countMax = 25;
    QList<Switch> switches;
};

// One cell of a working-table row written from an editor.
struct Cell
{
    int col = 0;
    QString editor;
    // "trim", "asShown", "first4", "first10IfLonger9", "alpha2", "date" (the
    // control's date as dd.mm.yyyy)
    QString take = QStringLiteral("trim");
    // Written only when this control's trimmed text is not empty (a date beside its
    // number) or this check box is ticked.
    QString onlyIf;
};

struct RowFromEditors
{
    QList<Cell> cells;
    QHash<QString, QList<Cell>> variants; // by the layout variant; "" the default
    QString optionalSwitch;               // the check box that admits `optional`
    QList<Cell> optional;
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
    QList<Required> unitFields;               // asked of every card but a set, in this order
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
    QString log = QStringLiteral("catalogue");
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
    int pageWidth = 468; // the editor pages; the set members may widen them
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
    QString code; // four digits
    QString text; // the item of the group box
    QString lists;
    QStringList codes;
    QList<QPair<QString, QString>> sample;
    QList<Subtype> subtypes;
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
    QStringList tnVedGroups;      // the four-digit headings the group lists
    // The answer's members of a card line after the running number and the GTIN;
    // "@status" is the status text of goodStatus, "@kind" the card kind.
    QStringList lineFields;
};

struct Profile
{
    // identity
    QString className, objectName, unitName, caption, groupCaption, groupCode;
    QHash<QString, Layout> layouts; // "TK", "AL", "NABOR"
    StatusTable single, multi;
    QList<StatusColour> colours;
    int statusColumn = 5;
    QStringList filterItems;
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
    QString httpNoAnswer;              // empty: the client's own text of code 0
    QHash<QString, QStringList> lists; // the vocabularies by name
    QHash<QString, HeadingLists> headingLists;
    QString fallbackLists;
    int defaultHeading = 0;
    QList<Heading> headings;
    Views views;

    const QStringList& list(const QString& name) const;
    const Heading* heading(const QString& code) const;
    Request request(const QString& name) const;
};

// The bounds of a profile file: its size, its nesting, the items of one list and the
// length of one text. A file beyond them is refused whole.
inline constexpr qsizetype kMaxFileBytes = 1024 * 1024;
inline constexpr int kMaxDepth = 8;
inline constexpr int kMaxItems = 5000;
inline constexpr int kMaxText = 2000;

// Reads one profile file into `profile`, over what earlier files put there (the
// members a file names replace the profile's). False, with the reason in `error`,
// for a file beyond the bounds, no JSON object or a member of the wrong form; the
// profile is then unchanged.
bool read(const QByteArray& json, Profile& profile, QString* error = nullptr);
// Reads the files in order; false at the first that fails (its name in `error`).
bool readFiles(const QStringList& paths, Profile& profile, QString* error = nullptr);

// The built-in country list (251 entries "643: РОССИЯ (RU|RUS)").
const QStringList& countries();

} // namespace NkProfile
