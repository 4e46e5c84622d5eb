// The readers of the marketplace reports a seller opens: any workbook is read as a
// Wildberries report, an OZON report, an acceptance act and a buyout notice without
// fault, and every row they give is as wide as the grid they fill; the operator's
// answers about a withdrawal document give a text.
#include "marketplaces/ReportActs.h"
#include "marketplaces/ReportImport.h"
#include "marketplaces/ReportWithdrawal.h"
#include "platform/Xlsx.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0) {
        const QString answer =
            QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
        ReportWithdrawal::statusText(answer);
        ReportWithdrawal::refusalText(answer);
        ReportWithdrawal::documentIdOf(answer);
        return 0;
    }
    platform::XlsxBook book;
    if (!platform::readXlsx(fuzz::writeInput(data + 1, size - 1, ".xlsx"), book))
        return 0;
    ReportImport::chosenSheet(ReportImport::sheetTitles(book));
    ReportImport::supplyQr(book);
    for (const platform::XlsxSheet& sheet : book.sheets) {
        const ReportImport::Table table = ReportImport::sheetTable(sheet);
        for (const QStringList& r :
             ReportImport::wbReport(table, sheet.columnCount, QStringLiteral("lp")).rows)
            if (r.size() != ReportImport::kWbColumns)
                __builtin_trap();
        for (const QStringList& r : ReportImport::ozonReport(table, sheet.columnCount))
            if (r.size() < 10)
                __builtin_trap();
        const QDate today(2026, 1, 1);
        const ReportActs::Act act = ReportActs::recogniseAct(table, today);
        if (act.isAct())
            for (const QStringList& r : ReportActs::actRows(table, sheet.columnCount, act.kizColumn,
                                                            act.kizRow, QStringLiteral("lp"))
                                            .rows)
                if (r.size() != 12)
                    __builtin_trap();
        const ReportActs::Notice notice = ReportActs::recogniseNotice(table, today);
        if (notice.found)
            ReportActs::noticeLines(table, notice.headerRow, QString(), u',');
    }
    return 0;
}
