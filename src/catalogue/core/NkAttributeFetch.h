#pragma once
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkProfile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QProgressBar;

namespace platform {
class StringGrid;
}

// The main window's attribute fetch ("Заполнить таблицу данными из ГС1") that every
// group's card form serves: the GTIN keys of the code grid's codes, the cards of those
// GTINs asked for in portions, laid out in a scratch table of the fetch's own (the card
// form's working table is not touched) and copied beside each code whose own key
// names them. The group's profile says what differs (NkProfile::Fetch).
namespace NkAttributeFetch {

// Scratch column c goes into code-grid column c + kGridOffset.
inline constexpr int kGridOffset = 4;
// The bounds of one answer: cards and attributes of a card beyond these are left out.
inline constexpr int kMaxCards = 1000;
inline constexpr int kMaxAttrs = 2000;

// The GTIN key of a code (trimmed): none (empty) for a blank code or one of a skipped
// length; otherwise the code's cut by the profile.
QString KeyOf(const NkProfile::Fetch& fetch, const QString& code);
// The key a card's GTIN ("identified_by") matches: padded with "0" to 13 characters,
// and a 14-digit GTIN that begins with "0" without that digit.
QString CardKey(const QString& gtin);
// The distinct keys of column 1 of every grid row, sorted.
QStringList Keys(const NkProfile::Fetch& fetch, const platform::StringGrid& sgKod);

// The scratch table: kFetchColumns columns, row 0 the titles, row 1 the attribute id
// behind each attribute column, then one row per key in the keys' order.
class Table
{
public:
    explicit Table(const QStringList& keys);
    int rowCount() const { return int(m_rows.size()); }
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    const QStringList& row(int row) const { return m_rows.at(row); }
    // The row of a key; -1 when it has none.
    int rowOf(const QString& key) const { return m_keyRows.value(key, -1); }
    // Whether a card reached the key's row (its name column is filled).
    bool hasCard(int row, const NkProfile::Fetch& fetch) const;

private:
    QList<QStringList> m_rows;
    QHash<QString, int> m_keyRows;
};

// Lays the cards of one answer ({"result":[cards]}) into the table. An answer that is
// no JSON or has no "result" array adds nothing; a card whose GTIN has no row still
// titles the columns it names.
void ParseAllRekvizit(const NkProfile::Profile& profile, const QString& answer, Table& table);

// One catalogue request for a ";"-separated list of GTINs: the participant's own cards
// or any published card.
using Request = std::function<NK_ALL::Answer(const QString& list, bool own)>;

// One pass over keys: portions of `portion` keys, each asked for as own cards and, after
// an answer other than 200, as any cards. A failed portion asks whether to go on (No
// ends the pass with false); a failed closing portion says why and ends it with false.
// `step` runs before each request.
bool GetRekvizitPortion(const NkProfile::Profile& profile, const QStringList& keys, int portion,
                        const Request& request, Table& table, const std::function<void()>& step);

// The table into the code grid: columns 5 on emptied and both grids given kFetchColumns
// columns; each row whose code's own key has a card row takes that row from column
// kGridOffset on, and the header grid its titles with their label-field tags.
void CopyToCodeGrid(const NkProfile::Fetch& fetch, const Table& table, platform::StringGrid& sgKod,
                    platform::StringGrid& sgKodZ);
// The code-grid rows without a name (column 5) after the copy.
int RowsWithoutData(const platform::StringGrid& sgKod);

// What the whole fetch works with: the main window's grids, its progress bar (may be
// null) and column fitting (may be empty), the portion size and the request (the
// catalogue's by default, with `token`).
struct Target
{
    platform::StringGrid* sgKod = nullptr;
    platform::StringGrid* sgKodZ = nullptr;
    QProgressBar* progress = nullptr;
    std::function<void()> fitColumns;
    int portion = 25;
    QString token;
    Request request;
};

// The whole fetch: the keys, the first pass in portions, the second pass one key at a
// time for the keys left without a card, the copy into the code grid and the message
// about codes left without data. Nothing is copied when no card came.
void GetAllRekvizitGS(const NkProfile::Profile& profile, const Target& target);

} // namespace NkAttributeFetch
