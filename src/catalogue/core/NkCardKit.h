#pragma once
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkProfile.h"
#include "platform/Prompt.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class StringGrid;
}

// The card forms' text and table routines, driven by the group's profile. Every
// card form calls these; none holds state of its own.
namespace NkCardKit {

// The text of one status word by the profile's single-word table.
QString CardStatusText(const NkProfile::Profile& profile, const QString& word);
// The texts of the status words a text holds (the catalogue's status array as JSON
// text), in the table's order, joined by its joiner; its "none" text for none.
QString CardStatusesText(const NkProfile::Profile& profile, const QString& text);
// The texts of the status words a detailed status holds, by the profile's list table
// (the several-words table when it has none).
QString CardStatusesList(const NkProfile::Profile& profile, const QString& text);
// The catalogue category id of a category name (exact, case-sensitive); empty for
// an unknown name.
QString KindToCategoryId(const NkProfile::Profile& profile, const QString& name);
// The fixed text of a result code; the profile may name its own text of code 0.
QString HttpResultText(const NkProfile::Profile& profile, int code);
// The GTIN generator's refusal (the message `name` with the catalogue's `reason`); a
// group whose map "gtinRefusal" says "told" "bare" tells the reason alone.
QString GtinRefusalText(const NkProfile::Profile& profile, const QString& name, const QString& reason);
// How a request the profile describes is authorised ("bearer", "apiKeyAndBearer", else
// the apikey when there is one and the token otherwise).
NK_ALL::Auth RequestAuth(const NkProfile::Request& request);
// The exchange-log record the group names for its request `key`; else `fallback`.
NK_ALL::LogRecord RequestLog(const NkProfile::Profile& profile, const QString& key,
                             NK_ALL::LogRecord fallback);
// The text of a result code of a card lookup by GTIN.
QString HttpResultTextGS1(int code);

// A modal dialog of that type and buttons, centred on the main window; the button
// pressed. Questions ask OK and Cancel (OK means yes), refusals OK alone.
platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type,
                                       platform::Buttons buttons);

// True when every character is "0".."9"; true for the empty text.
bool OnlyDigits(const QString& text);
// A text of digits only (at least one, at most 18) as a number; nullopt otherwise. The
// catalogue's ids and quantities are whole numbers, and a text that is none would make
// a document invalid.
std::optional<qulonglong> WholeNumber(const QString& text);
// A catalogue card's id: a whole number above zero of at most 18 digits; nullopt for
// any other text (blank, a sign, a fraction, a word, zero, a number beyond any id).
std::optional<qulonglong> CardId(const QString& text);
// The key rule of a decimal field (a service life, a volume): digits and backspace
// pass, a comma or a point becomes a point and passes only while `text` holds no
// point yet; any other key is dropped (made null).
void DecimalKey(QChar& key, const QString& text);
// The first character upper-case, the rest lower-case.
QString FirstUpper(const QString& text);
// "&lt;", "&gt;", "&amp;", "&apos;" and "&quot;" turned back into their characters,
// each replacement once over the whole text, in that order (so "&amp;quot;" ends as
// a double quote); the entities' letter case as `cs` says.
QString XmlUnescape(const QString& text, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Every double quote as "&quot;".
QString QuotToEntity(const QString& text);

// The alpha-2 code of a country entry ("643: РОССИЯ (RU|RUS)" gives "RU"): the two
// characters before its first "|"; the text itself when it holds no "|".
QString CountryCode(const QString& text);
// The country's name for a card name: without the numeric code in front and the
// letter codes behind, first letter upper-case; empty for 5 characters or fewer.
QString CountryName(const QString& text);
// The gender word a composed name takes after its kind, by the gender list's item (0
// female, 1 male, 2 none, 3 unisex) and the kind's last letter: " женская" after
// "а", "я", "ь" or "х", " женское" after "о" or "е", " женские" after "и" or "ы",
// " женский" otherwise (the male words alike); empty for an empty kind.
QString GenderWord(const QString& kind, int item);

// Rows 1 to the last sorted by the column's cell, ties by the row's cells in order,
// compared as windows-1251 bytes (row 0 stays); with `joinedKey`, as SortGridByJoinedKey
// does. Each sorting gives the order it made: for row 1 on, the former row (less one)
// now there; empty when it sorted nothing.
std::vector<int> SortGridByColumn(platform::StringGrid& grid, int col, bool joinedKey = false);
// Rows 1 to the last in ascending windows-1251 byte order of one key per row: the
// column's cell, "@", then every cell of the row followed by "\r\n". A cell that
// begins another sorts after it when the other goes on with a character below "@"
// ("567" before "56"). Row 0 stays.
std::vector<int> SortGridByJoinedKey(platform::StringGrid& grid, int col);
// Fits each column from `first` on to its widest text (+ the grid line + 10 pixels),
// hides the empty ones, then hides those narrower than `hideBelow`. The columns past a
// working table's own (`CarriedColumn` on) stay hidden.
void FitColumns(platform::StringGrid& grid, int first, int hideBelow);
// The column of the working table from which on its cells are no cells of the table
// (what a workbook's wider sheet brought past the table's own columns); the column
// count when the grid names none. Such cells are not shown, searched, written to a
// workbook or sent; what a row carries out of sight is never kept in a cell.
int CarriedColumn(const platform::StringGrid& grid);
void SetCarriedColumn(platform::StringGrid& grid, int col);

// What the name composition reads of the form.
struct NameSource
{
    std::function<QString(const QString& control)> text; // the text a control shows
    std::function<int(const QString& control)> item;     // a list's chosen item, -1 none
    std::function<bool(const QString& control)> ticked;  // a switch
    // The gender word for the kind as composed and the chosen item of the gender list
    // (a blank and the word, or empty); null: no gender part.
    std::function<QString(const QString& kind, int item)> gender;
    // Whether the user sees the control; null: every control. A part whose control
    // the user cannot see adds nothing: the name holds only what the user can see.
    std::function<bool(const QString& control)> shown;
};
// The card name by the profile's name parts; empty when the kind is empty, unless
// the kind part may be blank.
QString ComposeName(const QList<NkProfile::NamePart>& parts, const NameSource& source);

} // namespace NkCardKit
