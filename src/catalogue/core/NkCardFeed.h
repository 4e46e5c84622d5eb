#pragma once
#include "catalogue/core/NkProfile.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class StringGrid;
}

// The card feed: the JSON documents that create or change product cards in the
// national catalogue, built by the profile's attribute tables from the working
// table, the set table or the card editors. Every document is written by the JSON
// writer member by member in the catalogue's key order, so a text with a quote, a
// backslash or a control character stays valid JSON.
namespace NkCardFeed {

struct Built
{
    QString feed;    // the document; empty when refused or when there is nothing to send
    QString refusal; // why nothing may be sent (a row's fault); empty when built
};

// The working table (rows 1 to the last): one card object per row. A blank size type
// of a row whose attribute asks for it becomes "---" in the table too. A row that
// `inTableLayout` says is not laid out as the table was added by the card editor: it
// goes as the one-card document of the editors it was taken from (`rowEditors`).
//
// A row may carry the document of the card the editors held when it was added or
// corrected (`carried`: the row's one-card document, empty for none): the row's object
// then also gets every attribute of that card its own cells do not give, and a row of a
// card read from the catalogue goes as that card's change (its good id in the head).
Built tableFeed(const NkProfile::Profile& profile, platform::StringGrid& grid, int moderation,
                const std::function<bool(int row)>& inTableLayout = {},
                const std::function<QString(int row)>& carried = {});
// What a workbook of the working table does not give back: for each row, what the
// table's send would carry for it (its cells and the document it carries, as tableFeed
// reads them) that the row's first `keptColumns` cells alone do not give, the columns a
// workbook opened again holds: "good_id" when the row names a catalogue card, then the
// attribute ids, in the send's order. Rows that lose nothing are left out; the table
// itself is not changed.
QMap<int, QStringList> lostInWorkbook(const NkProfile::Profile& profile, const platform::StringGrid& grid,
                                      int keptColumns, const std::function<bool(int row)>& inTableLayout,
                                      const std::function<QString(int row)>& carried);
// The set table: one set object per row with a set GTIN, its members the row and the
// following rows without one. Empty without any set row.
Built setFeed(const NkProfile::Profile& profile, const platform::StringGrid& grid, int moderation);

// What the card editors hold for the document of one card.
struct Editors
{
    std::function<QString(const QString& control)> text; // the text a control shows
    std::function<QDate(const QString& control)> date;   // a date editor's date
    std::function<bool(const QString& control)> ticked;  // a switch
    // Whether the user sees the control whatever the optional switch ("cbNotMandat")
    // says: its value goes whether or not that switch is ticked. None: no control is.
    std::function<bool(const QString& control)> inSight;
    QString type; // the card type: "Единица товара", "Комплект", "Набор", "Техническая карточка"
    QString goodId;                         // an existing card's id; empty for a new card
    QString gtin;                           // the GTIN box
    QString group;                          // the group box's text (its first four characters are the group)
    QString code;                           // the TN VED editor
    QString brand;                          // the brand
    QString name;                           // the card name
    QString category;                       // the category id; empty for none
    QList<QPair<QString, QString>> members; // a set's members: GTIN, quantity
    // An existing card as it was read: the ids of the attributes it held (an attribute
    // the document adds by the code alone goes only when the card held it), and the
    // permits it held without a date (date editor -> number), which go back so.
    std::optional<QSet<QString>> held;
    QHash<QString, QString> undated;
};
// `unlisted`, when given, gets the editors whose typed text the document leaves out,
// being no entry of their list (a country typed rather than chosen).
Built cardFeed(const NkProfile::Profile& profile, const Editors& editors, int moderation,
               QStringList* unlisted = nullptr);
// The editors a working-table row was added from (the profile's row cells), read back
// from its cells: an editor the row keeps nothing of reads blank, a switch is ticked
// where its cell holds "ДА", the group is the first four digits of the code.
Editors rowEditors(const NkProfile::Profile& profile, const platform::StringGrid& grid, int row);

// The GTINs of a generation answer into the working table: each to the first unit or
// kit row without one, in order; GTINs beyond those rows are dropped, and an answer
// that does not parse changes nothing.
void FillDraftGtins(const NkProfile::Profile& profile, platform::StringGrid& grid, const QString& answer);
// The same for the set table: each to the first set row without a set GTIN.
void FillDraftGtinsNabor(const NkProfile::Profile& profile, platform::StringGrid& grid,
                         const QString& answer);

// Every text of a document for the catalogue made as a card read from the catalogue
// holds it (NkCardAnswers::CardText): what was typed, pasted or brought by a workbook's
// cell leaves without the control and invisible characters the read drops, and no
// longer than the longest value the catalogue takes, so that the catalogue gets the
// words the user saw. Every document the card forms build passes here (the feeds above,
// the packaging levels').
void CleanTexts(nlohmann::ordered_json& document);
// A document's text as it leaves for the catalogue, after whatever a group's own step
// changed in it: its texts made as CleanTexts makes them. A document that needs nothing
// (or is no JSON) comes back as it was written. Every feed posted passes here.
QString Outgoing(const QString& document);

// Whether the condition is the optional details' switch ("Дополнительные реквизиты")
// ticked.
bool isOptionalSwitch(const NkProfile::FeedCondition& c);

// A permit value: the number, ":::" and the date of a dd.mm.yyyy text as yyyy-mm-dd;
// empty when the number or date is blank or the date does not convert.
QString permitValue(const QString& number, const QString& date);

} // namespace NkCardFeed
