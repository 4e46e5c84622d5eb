#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The other Wildberries sheets a seller gets besides sales reports: the acceptance
// act (its codes become a shipment by UPD) and the buyout notice (its lines become
// UPD lines with their VAT). Works on plain tables.
namespace ReportActs {

using Table = QList<QStringList>;

// Only sheets of more than this many rows are looked at, over their first 13 rows.
inline constexpr int kHeadRows = 13;

// The Wildberries buyer identities an act names.
inline const QString kWbInn = QStringLiteral("7721546864");
inline const QString kRvbInn = QStringLiteral("9714053621");
inline const QString kWbName = QStringLiteral("ООО \"Вайлдберриз\"");
inline const QString kRvbName = QStringLiteral("ООО \"РВБ\"");

struct Act
{
    bool title = false;
    bool buyer = false;
    int kizColumn = -1;
    int kizRow = -1; // the row of the table's titles
    QString number;
    QDate date;
    QString buyerInn;
    QString buyerName;

    bool isAct() const { return title && buyer && kizColumn >= 0; }
    // Title and buyer but no code column: an act with nothing to ship.
    bool withoutCodes() const { return title && buyer && kizColumn < 0; }
};
// The act's head; a date that does not read is `today`.
Act recogniseAct(const Table& sheet, const QDate& today);

struct ActRows
{
    Table rows;            // the grid's rows, 12 columns, numbered
    int unmarked = 0;      // goods without marking, dropped
    bool packages = false; // a package code (18 or 20 characters) among the codes
};
// The act's goods below its titles row `kizRow` (at least from the second row).
ActRows actRows(const Table& sheet, int columnCount, int kizColumn, int kizRow, const QString& group);

struct Notice
{
    bool found = false;
    QString number;
    QDate date;
    int headerRow = -1;
};
Notice recogniseNotice(const Table& sheet, const QDate& today);

struct UpdLine
{
    QString number;
    QString code;
    QString name;
    QString quantity;
    QString rate;
    QString sum;
    QString vat;
    QString cost;
    QString price;
};
// The notice's lines below its header row up to "Итого:"; `rate` is the
// participant's VAT rate setting, empty for each line's own. Amounts are written with
// two decimals after `separator`.
QList<UpdLine> noticeLines(const Table& sheet, int headerRow, const QString& rate, QChar separator);
// The VAT within a sum at a rate text ("20%"): sum × r / (100 + r); zero for a rate
// that is no percentage.
double vatWithin(double sum, const QString& rate);

} // namespace ReportActs
