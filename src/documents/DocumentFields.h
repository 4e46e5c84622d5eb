#pragma once
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>

namespace platform {
class StringGrid;
} // namespace platform

// Rules of the document fields of the main window's tabs, apart from the fields.
namespace DocumentFields {

// The cancellation of a receipt withdrawal: {"inn":…,"lk_gtin_receipt_id":…,"version":1}, UTF-8.
QByteArray receiptCancelDocument(const QString& inn, const QString& receiptId);

// A key typed into a price: "," and "." become `separator` (dropped when the text
// holds one already), digits and backspace pass; a null QChar drops the key.
QChar priceKey(const QString& text, QChar key, QChar separator);
// A price as the field keeps it on leaving: two decimals after `separator`; an
// empty or unreadable text gives zero. Read with `separator` (or a point) as the
// decimal mark, whatever the system locale says.
QString priceOnLeave(const QString& text, QChar separator);

// Length of the exporter's INN for the importer country's position in cbOKSM
// (Belarus, Kyrgyzstan, Kazakhstan, Armenia); 0 for none.
int exporterInnLength(int country);

// The date of a declaration number (customs office/DDMMYY/registration number, 23
// characters with "/" at the 9th or the 16th): the DDMMYY part read as a date of the
// 2000s; an invalid date when the number has another form or names no real day.
QDate declarationDate(const QString& number);

// The first row from `from` on with a cell of column 1 or later that contains
// `text`, -1 when none does.
int findRow(const platform::StringGrid& grid, const QString& text, int from);

} // namespace DocumentFields
