#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The participant's GTIN list file "Gtin_<group word>_<INN>.txt" in the home folder,
// and the name of the GTIN description store beside it ("Gtin_<group word>_<INN>.ini").
// The session window writes the list from its card list; the order form, the GTIN
// card window, the main window's fills and the UPD window read it.
//
// A list line holds ";"-separated fields: 0 a running number, 1 the GTIN, 2 the name,
// 3 the brand, further fields by group; line 1 holds the column titles. A double
// quote inside a value is kept as "&quot;", so no quote ever has to be doubled.
namespace GtinList {

// At most this many fields of a line are kept (the readers put their own values
// from column 31 on).
inline constexpr int kListColumns = 60;
// A list file larger than this is not read: a real list of the catalogue's most
// cards stays far below it.
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

// The product-group word of the file names: "lp3v" and "lp4v" for the two clothing
// captions that share the group code "lp", the group code otherwise.
QString groupWord(const QString& groupCaption, const QString& groupCode);
// The store and list files of a participant in the home folder; empty when the
// trimmed INN fails the INN check or the group word is not a plain word, so that no
// typed text can name a file elsewhere.
QString storeFile(const QString& groupCaption, const QString& groupCode, const QString& inn);
QString listFile(const QString& groupCaption, const QString& groupCode, const QString& inn);

// One list line split into its fields: ";" separates, blanks and control characters
// also end an unquoted field and are skipped around the fields, a field that starts
// with a double quote runs to its closing quote (doubled inside for one) and may hold
// ";" and blanks; an empty field still counts; at most 60 fields are kept.
QStringList splitListLine(const QString& line);
// The line of the fields: a field holding a blank, a control character, a double
// quote or ";" is enclosed in double quotes, a double quote inside a value is written
// as "&quot;" and a line break as a blank.
QString joinListLine(const QStringList& fields);
// The list's lines split into fields (the title line first); empty when the file is
// missing, unreadable or larger than kMaxFileBytes. Single-byte text; a file with the
// UTF-8 mark is UTF-8.
QList<QStringList> readGtinList(const QString& path);
// Replaces the list file in one step (single-byte text, CRLF lines): the file is
// written whole or not at all. Refuses an empty path.
bool writeGtinList(const QString& path, const QList<QStringList>& lines, QString* error = nullptr);
// The list's own quote "&quot;" turned back into double quotes in the columns that
// may hold it: 2, 3, 4, 5 and 9, 7 and 8 for the group code "gadgets", and 13 to 16
// for "bio".
void unquoteListFields(QStringList& fields, const QString& groupCode);

} // namespace GtinList
