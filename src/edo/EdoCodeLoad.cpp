/*
 * Turns ";"-separated code records into rows of the main window's code grid. KeepLineRecords
 * narrows a list in place to one document line, and LoadEdoCodes runs each record through
 * RecordFields, brings it to six cells and writes it as a row. Column widths are measured after
 * the rows are in, then copied to the separate header grid so that the two line up.
 */
#include "edo/EdoCodeLoad.h"

#include "common/CodeGridKind.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "edo/EdoTables.h"
#include "platform/StringGrid.h"

using namespace Qt::StringLiterals;

namespace EDO_OUT {
namespace {

constexpr int kColumns = 6;
constexpr QChar kGs(0x1D);

} // namespace

void KeepLineRecords(QStringList& records, const QString& lineNumber)
{
    // Walks backwards because removeAt moves the later records down by one; a forward walk would
    // skip the record after each removal.
    for (qsizetype i = records.size() - 1; i >= 0; --i)
        if (!records[i].startsWith(lineNumber))
            records.removeAt(i);
    // Each record left begins with the number, so a first ";" at its length means the whole first
    // field equals it: for "1", "12;x" has its ";" at 2, not 1, and goes.
    for (qsizetype i = records.size() - 1; i >= 0; --i)
        if (records[i].indexOf(u';') != lineNumber.size())
            records.removeAt(i);
}

QStringList RecordFields(const QString& record)
{
    QStringList fields;
    fields.reserve(kColumns);
    const qsizetype n = record.size();
    qsizetype i = 0;
    // Each turn reads one field and ends the loop when no separator follows, so "a;" gives "a" and
    // an empty field, and an empty record gives one empty field.
    while (true) {
        if (i < n && record[i] == u'"') {
            // A quoted field: up to its closing quote, a doubled quote standing for one.
            QString field;
            ++i;
            while (i < n) {
                const qsizetype q = record.indexOf(u'"', i);
                // With no closing quote the rest of the record, any ";" included, becomes the last
                // field.
                if (q < 0) {
                    field += QStringView(record).mid(i);
                    i = n;
                    break;
                }
                field += QStringView(record).mid(i, q - i);
                i = q + 1;
                // In "a""b" the quote after a is followed by another, so one quote is added and
                // the scan goes on to b, giving a"b.
                if (i < n && record[i] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    break;
                }
            }
            // Anything after the closing quote up to the separator belongs to the field.
            const qsizetype sep = record.indexOf(u';', i);
            field += QStringView(record).mid(i, (sep < 0 ? n : sep) - i);
            fields << field;
            if (sep < 0)
                break;
            i = sep + 1;
        } else {
            const qsizetype sep = record.indexOf(u';', i);
            fields << record.mid(i, (sep < 0 ? n : sep) - i);
            if (sep < 0)
                break;
            i = sep + 1;
        }
    }
    return fields;
}

bool LoadEdoCodes(TMainParts& main, const QStringList& records, CodeLoadView view)
{
    if (records.isEmpty()) {
        MessageDlgCenter(u"В выбранном документе отсутствуют коды маркировки"_s,
                         platform::MsgType::Information, platform::Button::OK);
        return false;
    }
    main.btnClearClick();
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    platform::StringGrid* grid = main.sgKod;
    platform::StringGrid* head = main.sgKodZ;
    const QString blank = u" "_s;
    grid->beginUpdate();
    grid->setRowCount(int(records.size()));
    grid->setColCount(kColumns);
    grid->setShowGrid(true);
    for (int r = 0; r < int(records.size()); ++r) {
        QStringList f = RecordFields(records[r]);
        // Short records are padded and long ones cut, so the fixed indexes below stay in range.
        while (f.size() < kColumns)
            f << QString();
        f.resize(kColumns);
        // The record's own first field, the line number KeepLineRecords matches on, gives way to
        // the running row number.
        f[0] = QString::number(r + 1);
        // Entities only where there is one: resolving them is the dearest step here.
        if (f[1].contains(u'&'))
            f[1] = SUZ_Unit::XMLtoString(f[1]);
        if (f[2].isEmpty())
            f[2] = blank; // shared, not a new string per row
        if (f[3].contains(u'&'))
            f[3] = SUZ_Unit::XMLtoString(f[3]);
        // Has to follow the entity step: "&amp;" is five characters before it and one after, which
        // would shift the cut at 31. A 40-character code leaves a tail of 9, kept as it is; a tail
        // of 30 becomes GS, 6 characters, GS, 24 characters.
        if (view == CodeLoadView::Reconciliation && f[1].size() >= 32) {
            const QString rest = f[1].mid(31);
            f[1].truncate(31);
            f[2] = rest.size() <= 20 ? rest : kGs + rest.left(6) + kGs + rest.mid(6);
        }
        grid->setRows(r, f);
    }
    grid->endUpdate();

    for (int c = 0; c < kColumns; ++c)
        main.AutoSizeGridColumn(grid, c);
    grid->setColWidths(5, 70);
    head->setColCount(kColumns);
    // Remembered now because the header is autosized again further down, which would lose the fact
    // that the column was hidden.
    const bool tailHidden = grid->ColWidths(2) < 20;
    if (tailHidden) {
        grid->setColWidths(2, -1);
        head->setCells(2, 0, QString());
    }
    for (int c = 0; c < kColumns; ++c)
        head->setColWidths(c, grid->ColWidths(c));
    if (grid->ColWidths(2) < 50)
        head->setCells(2, 0, QString());
    head->setCells(3, 0, u"Наименование товаров"_s);
    head->setCells(4, 0, u"Цена"_s);
    head->setCells(5, 0, u"№ стр"_s);
    if (view == CodeLoadView::CodeView) {
        // The header fits its titles too, and both grids take the wider of the two.
        for (int c = 0; c < kColumns; ++c)
            main.AutoSizeGridColumn(head, c);
        // Autosizing has just given this header column a width; without this the wider-of-two step
        // would bring the hidden column back.
        if (tailHidden)
            head->setColWidths(2, -1);
        for (int c = 0; c < kColumns; ++c) {
            const int width = std::max(grid->ColWidths(c), head->ColWidths(c));
            grid->setColWidths(c, width);
            head->setColWidths(c, width);
        }
    }
    main.refreshCommandState();
    return true;
}

} // namespace EDO_OUT
