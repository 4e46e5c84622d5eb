#pragma once
#include "operator/SessionHelpers.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {
class StringGrid;
}

// The order list of the session window's order grid without the window: reading the
// order station's answers into the grid's 18 columns, the product columns, the
// status filter, the painting and the order journal.
namespace OrderList {

inline constexpr int kColumns = 18;

// The milk columns follow the extended order options "Наименование", "Упаковка",
// "Вес" and "Жирность".
struct MilkOptions
{
    bool name = false;
    bool pack = false;
    bool weight = false;
    bool fat = false;
};

// "createdTimestamp" shown: its first 10 digits as Unix seconds in Moscow time
// (UTC + 3) as "dd.mm.yyyy hh:nn"; `today` in the short date format when they do not
// read as a number.
QString CreatedText(const QString& timestamp, const QDate& today);

// What the order list answer gives: the lines (18 cells each, an empty field as a
// single blank), or what to tell the user: a message box or the status line.
struct ListResult
{
    std::vector<QStringList> lines;
    QString message; // message box
    QString lbErr;   // status line
};
// Orders of `group` only; a rejected or declined order only while its creation
// plus one day is not earlier than `now`.
ListResult ReadOrderList(int code, const QString& answer, const QString& group, const QDateTime& now);

// Titles of columns 14 and 15 for a group (empty for groups without them; milk
// follows its options).
QStringList AttributeTitles(const QString& group, const MilkOptions& milk);

// Fills columns 12, 14, 15 and 16 of the lines whose GTIN (column 3) is a member of
// the order-products answer (an object keyed by GTIN); an unreadable answer changes
// nothing.
void ApplyProducts(platform::StringGrid& grid, const QString& answer, const QString& group,
                   const MilkOptions& milk);

// The distinct order ids (column 1) of the lines whose name (column 12) is blank.
QStringList OrdersWithoutName(const platform::StringGrid& grid);

// One line's state from an order status answer.
struct StatusLine
{
    QString status;
    QString total;
    QString passed;
    QString available;
    QString reason;
};
struct StatusResult
{
    std::optional<StatusLine> line; // none: the line keeps its values
    bool stop = false;              // the whole check stops
    QString message;                // message box
    QString lbErr;                  // status line
};
StatusResult ReadOrderStatus(int code, const QString& answer);

// The journal "Orders_<group>_<INN>.ini" in the home folder; empty (no journal) when
// the INN fails CheckINN or the group is not a plain word of ASCII letters and digits.
QString JournalPath(const QString& group, const QString& inn);
// A closed line's section is removed; an existing section gets the line's values;
// a missing section is not created.
void UpdateJournal(const QString& path, const QString& orderId, const QString& gtin, const StatusLine& line);

// Status filter: an empty status copies the shadow grid back whole; otherwise the
// grid is rebuilt from the shadow's lines of that status (columns 0 to 16, column 17
// left empty), numbered 1 to n.
void FilterByStatus(const platform::StringGrid& shadow, platform::StringGrid& grid, const QString& status);

// The painting of the order list's rows is the session grid's status colours.
using SUZ_Unit::RowColour;

} // namespace OrderList
