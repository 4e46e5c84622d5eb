#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
struct XlsxSheet;
}

// The Excel template of the utilisation reports without its window: one row per
// GTIN of the code grid with the production date, the expiry date and an extra value,
// written for the user to fill and read back, and its values matched to the codes.
namespace UtilTemplate {

// The template's width: number, GTIN, two dates, the extra value, one more column.
inline constexpr int kColumns = 6;

// The titles of the template grid; "Алкоголь%" in column 4 for chemistry.
QStringList titles(bool chemistry);

// The GTIN of a code: its characters 3 to 16.
inline QString gtinOf(const QString& code)
{
    return code.mid(2, 14);
}

// The template rows below the title: one per GTIN of `codes` (sorted, no repeats):
// number from 1, GTIN, the two dates, `extra` (chemistry's alcohol content, else
// empty) and column 5 of the first code holding the GTIN, when `column5` is given.
QList<QStringList> fillRows(const QStringList& codes, const QStringList& column5, const QString& produced,
                            const QString& expires, const QString& extra);

// A template date as the user may write it, "dd.mm.yyyy", "d.m.yyyy" or
// "yyyy-mm-dd", or as the workbook reader gives a date cell ("yyyy-mm-ddThh:nn:ss",
// "dd.mm.yyyy hh:nn:ss"), blanks around it ignored. An invalid date for any other
// text and for a day the calendar does not have ("01.13.2026").
QDate parseDate(const QString& text);

// A date cell as the grid shows it, "dd.mm.yyyy", when parseDate reads it; the
// empty date of a workbook ("30.12.1899") becomes empty. Anything else is kept as it
// stands, for the check below to name it.
QString dateCell(const QString& text);

// A template date as the order station takes it, "yyyy-mm-dd"; empty when parseDate
// does not read it.
QString isoDate(const QString& text);

// The rows of a filled template's first sheet, the title row first, then every row
// that holds a cell: at most kColumns columns, the date columns 2 and 3 below the
// title rewritten by dateCell.
QList<QStringList> readRows(const platform::XlsxSheet& sheet);

// The values one code takes from the template: columns 2, 3 and 4.
struct Values
{
    QString produced;
    QString expires;
    QString extra;
};

// For every code, the index of the template row (rows below the title, from 0) whose
// GTIN the code holds at its third character; the later of two rows of one GTIN wins.
// -1 for a code without its row. A GTIN cell of digits shorter than 14 (a number
// without its leading zeros) is widened with zeros.
QList<int> matchRows(const QList<QStringList>& templateRows, const QStringList& codes);

// The completeness check of the codes' template values (grid columns 4 and 6): the
// message for the first missing production date or, for chemistry, alcohol
// content; empty when every code has them.
QString missingMessage(const QStringList& produced, const QStringList& alcohol, bool chemistry);

// The date check of the codes' template values (grid columns 4 and 5, the expiry
// date may be empty): the message naming the first code row (from 1) whose date
// parseDate does not read, with the text found; empty when every date reads.
QString badDateMessage(const QStringList& produced, const QStringList& expires);

} // namespace UtilTemplate
