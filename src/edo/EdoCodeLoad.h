#pragma once
#include <QString>
#include <QStringList>

class TMainParts;

// The codes of an EDO document loaded into the main window's code grid, for checking
// them against the goods scanned in (the incoming document's "Сверка кодов" and the
// journal's "Просмотреть и сверить коды"), or for viewing them from the outgoing
// window ("Просмотр кодов").
namespace EDO_OUT {

enum class CodeLoadView
{
    Reconciliation, // long codes split into code and tail
    CodeView        // codes kept whole; the header fitted to its titles as well
};

// Reduces the code records to those of line `lineNumber`: the records that begin with
// it and have their first ";" right after it (line "1" keeps none of line "12").
void KeepLineRecords(QStringList& records, const QString& lineNumber);

// Fills the code grid from the records (six fields each, ";"-separated, fields in
// double quotes): one row per record, the line's number, name and price beside each
// code, XML entities resolved, and the titles in the header grid. An empty list shows
// "В выбранном документе отсутствуют коды маркировки" and leaves the grid alone; false
// then.
bool LoadEdoCodes(TMainParts& main, const QStringList& records, CodeLoadView view);

// Splits a code record into its fields at ";", a double quote enclosing a field.
QStringList RecordFields(const QString& record);

} // namespace EDO_OUT
