/*
 * Builds a workbook in a temporary home, then times its way back through readXlsx, sheetTable and
 * wbReport into a StringGrid. Writing the workbook is outside the measured time. The clock is
 * started once and not restarted, so each printed figure includes the steps before it, and the
 * last one is the whole that the target applies to.
 */
#include "BenchHome.h"
#include "marketplaces/ReportImport.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

// A Wildberries sales report of 100,000 codes opened into the code grid: the
// workbook read, its 13 columns moved into the grid's 12, the codes normalised and
// cut, the rows put into the grid.
namespace bench {

namespace {

constexpr int kRows = 100000;

// Prints the time since the watch was started, so the cost of one step is its figure less the
// previous one.
void report(const char* what, const QElapsedTimer& watch, const char* target)
{
    std::printf("  %-48s %8lld ms%s\n", what, static_cast<long long>(watch.elapsed()), target);
}

} // namespace

void runMpReportsBench()
{
    std::printf("mpreports\n");
    TempHome home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("report.xlsx"));
    {
        // The block ends the writer's life before the file is read.
        platform::XlsxWriter w;
        w.addSheet(QStringLiteral("КИЗ"));
        QStringList title;
        for (int c = 0; c < 13; ++c)
            title << QStringLiteral("Колонка %1").arg(c);
        w.appendRow(title);
        for (int i = 0; i < kRows; ++i) {
            QStringList r(13);
            r[0] = QStringLiteral("Россия");
            // Runs from 100.5 to 999.5 and then repeats, as i % 900 wraps.
            r[1] = QString::number(100 + i % 900) + QStringLiteral(".5");
            r[2] = QStringLiteral("RUB");
            // The separators are the literal text {GS}, not character 29. For i = 42 the serial
            // after 21 is 5000000000042.
            r[3] = QStringLiteral("0104601234567890215") + QString::number(i).rightJustified(12, u'0') +
                   QStringLiteral("{GS}91EE10{GS}92abcdefgh");
            r[6] = QStringLiteral("Вывод из оборота");
            // Groups the rows in threes: rows 0, 1 and 2 all get 0.
            r[7] = QString::number(i / 3);
            r[8] = QStringLiteral("2024-05-12");
            w.appendRow(r);
        }
        if (!w.save(path))
            return;
    }
    QElapsedTimer watch;
    watch.start();
    platform::XlsxBook book;
    if (!platform::readXlsx(path, book) || book.sheets.isEmpty())
        return;
    const platform::XlsxSheet& sheet = book.sheets.first();
    report("  the workbook read", watch, "");
    const ReportImport::Table table = ReportImport::sheetTable(sheet);
    report("  the sheet as a table", watch, "");
    const ReportImport::Table rows =
        ReportImport::wbReport(table, sheet.columnCount, QStringLiteral("lp")).rows;
    report("  the report's rows", watch, "");
    platform::StringGrid grid;
    grid.beginUpdate();
    grid.setColCount(ReportImport::kWbColumns);
    grid.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        grid.setRows(r, rows[r]);
    grid.endUpdate();
    report("100,000-row report into the grid", watch, "  (target < 2000 ms)");
}

} // namespace bench
