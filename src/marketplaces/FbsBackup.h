#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The copy of the OZON order base: the codes bound to postings (`oz_cz`) as one line
// of JSON in the windows-1251 code page, {"postings":[{"zakaz":…,"qr_zakaz":…,
// "dm_ki":…,"dm_kiz":…},…]}, written on one workstation and read back on another.
namespace FbsUnit {

// The columns the copy carries, in their order.
const QStringList& BackupColumns();

// A copy file longer than this is no copy of ours and is refused unread.
inline constexpr qint64 kMaxBackupBytes = 64LL * 1024 * 1024;

// The copy of the rows (column name -> value): a NULL column is left out of its
// record, an empty text written as one. Control characters, quotes and backslashes
// are escaped, and a character the code page lacks is written as its \u escape so
// that it comes back; the line ends with a line break.
QByteArray BackupText(const QList<QVariantMap>& rows);

// The records of a copy, each with every column of BackupColumns() (a missing one as
// an empty text). Control characters standing raw inside its strings are taken as
// they are. nullopt for anything that is not such a copy: no JSON (a file cut off
// included), nested too deep, longer than kMaxBackupBytes, no "postings" array, an
// element that is no object or a column that is no string.
std::optional<QList<QVariantMap>> ReadBackup(const QByteArray& bytes);

} // namespace FbsUnit
