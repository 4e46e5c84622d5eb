#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The control of a sales report's codes before their withdrawal: repeats, codes with
// characters outside the GS1 set, rows without a receipt and, after the operator's
// status check, codes unknown to it, of another owner or already out. Each stage
// removes its rows from the table (the code grid's rows) and writes its lines of the
// protocol.
namespace ReportControl {

using Table = QList<QStringList>;

inline const QString kSeparator = QString(31, u'=');
inline const QString kNothingLeft = QStringLiteral("Кодов для вывода не найдено!!!");

// The protocol's head: the report's kind, the file and the number of its codes.
QStringList head(bool wildberries, const QString& fileName, int codes);

// Each stage: the removed codes, the separator, the summary, an empty line.
// Repeats of an earlier row's code (the whole code, never a part of it).
QStringList removeRepeats(Table& rows);
// Codes with a character outside the GS1 character set.
bool gs1Code(const QString& code);
QStringList removeBadCharacters(Table& rows);
// Every operation "-": the report names none.
bool noOperations(const Table& rows);
QStringList removeWithoutReceipt(Table& rows);
// The codes after the operator's status check (status in column 3, owner in column
// 10): unknown, of another owner than `inn`, already out; only the codes to be
// withdrawn stay.
QStringList statusStages(Table& rows, const QString& inn);

// "Proverka_WB_" or "Proverka_OZON_", the moment, ".txt".
QString protocolFileName(bool wildberries, const QDateTime& moment);
// The protocol's lines as the file holds them: windows-1251, each line ended by CR LF.
QByteArray protocolBytes(const QStringList& lines);

} // namespace ReportControl
