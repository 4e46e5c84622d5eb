/*
 * Turns the bytes of an archive into report lines and rows of sold codes, and puts those rows in
 * the main window's code grid. readArchive bounds each record by two neighbouring offsets and
 * takes its items in order: plain ones become a line, structures go through ReportRenderer, whose
 * ItemLines codeRow then searches for a marking code. One renderer serves the whole archive, so
 * what it remembers of a document or a structure must be cleared in the loop. fillCodeGrid runs
 * later, on the finished rows.
 */
#include "fiscal/FileCRPT.h"

#include "common/CodeGridKind.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "fiscal/FiscalReport.h"
#include "platform/StringGrid.h"

#include <algorithm>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace FileCRPT {

namespace {

const QString kDamaged = u"Файл выгрузки из ККТ повреждён: "_s;

// Lowest byte first: 10 02 00 00 gives 0x0210 = 528. The caller makes sure that four bytes exist
// at pos; without the uint8_t casts a byte above 7F could spread its sign over the higher bits.
uint32_t word32(QByteArrayView bytes, qsizetype pos)
{
    return uint32_t(uint8_t(bytes[pos])) | uint32_t(uint8_t(bytes[pos + 1])) << 8 |
           uint32_t(uint8_t(bytes[pos + 2])) << 16 | uint32_t(uint8_t(bytes[pos + 3])) << 24;
}

// The code row of the structured item just rendered, when one of its entries holds
// a marking code; a later entry overrides an earlier one.
bool codeRow(const std::vector<ReportRenderer::ItemLine>& lines, CodeRow& row)
{
    for (const ReportRenderer::ItemLine& line : lines) {
        if (line.text.contains(u"КТ GS1.М"_s)) {
            row[1] = line.code;
        } else if (line.text.size() == 31 && line.text.startsWith(u"01"_s) &&
                   line.text.mid(16, 2) == u"21"_s) {
            // A product code as RenderInnerStructure builds it: 01, a GTIN of 14 digits, 21 and a
            // serial of 13, in all 2 + 14 + 2 + 13 = 31.
            row[1] = line.code;
        } else if (line.text.contains(u"  | Наименование товара"_s)) {
            row[5] = line.text.mid(40);
        } else if (line.text.contains(u"  | Цена за единицу"_s)) {
            row[4] = line.text.mid(40);
        }
    }
    // A name or a price alone makes no row.
    return !row[1].isEmpty();
}

} // namespace

Reading readArchive(QByteArrayView bytes, qsizetype maxLines, qsizetype maxChars)
{
    // A refused archive shows nothing of what was read before the fault.
    const auto refused = [](const QString& message) {
        Reading r;
        r.message = message;
        return r;
    };
    if (bytes.size() < 4 || bytes.first(4) != QByteArrayView("CRPT"))
        return refused(u"Файл, который Вы пытаетесь открыть не является файлом выгрузки из ККТ"_s);
    if (bytes.size() < 8)
        return refused(kDamaged + u"нет числа документов"_s);
    // Read as signed, so a count with its top bit set turns negative and is refused below.
    const int32_t entries = int32_t(word32(bytes, 4));
    if (entries == 0)
        return refused(u"В файле нет документов для просмотра"_s);
    // Dividing the space avoids multiplying an unchecked count: 20 bytes leave room for (20 - 8) /
    // 4 = 3 offsets.
    if (entries < 0 || (bytes.size() - 8) / 4 < entries)
        return refused(kDamaged + u"таблица смещений документов выходит за конец файла"_s);
    // Offsets count from here: with 3 entries, 8 + 12 = byte 20.
    const qsizetype base = 8 + 4 * qsizetype(entries);
    const qsizetype dataSize = bytes.size() - base;

    Reading r;
    ReportRenderer renderer;
    ReportLines& report = r.report;
    // Checked after every item: one document may hold millions of them.
    const auto tooLarge = [&] { return report.size() > maxLines || report.textSize() > maxChars; };
    const auto tooLargeMessage = [&] {
        return u"Файл выгрузки из ККТ слишком велик для просмотра: в отчёте больше "_s +
               (report.size() > maxLines ? QString::number(maxLines) + u" строк"_s
                                         : QString::number(maxChars) + u" знаков"_s);
    };
    // The last offset only closes the last record: 3 entries make 2 documents, and a single entry
    // makes an empty report that is still accepted.
    for (int32_t i = 0; i + 1 < entries; ++i) {
        const qsizetype from = word32(bytes, 8 + 4 * qsizetype(i));
        const qsizetype to = word32(bytes, 8 + 4 * qsizetype(i) + 4);
        const QString number = QString::number(i + 1);
        if (from > dataSize || to > dataSize)
            return refused(kDamaged + u"документ "_s + number + u" выходит за конец файла"_s);
        // A record holds at least its kind and length field; an offset below the one
        // before it would read a document over again.
        if (to < from + 4)
            return refused(kDamaged + u"неверное смещение документа "_s + number);
        const QByteArrayView record = bytes.sliced(base + from, to - from);
        const int kind = uint8_t(record[0]) | uint8_t(record[1]) << 8;
        // Only printed; the record's bounds come from the offsets.
        const int lengthField = uint8_t(record[2]) | uint8_t(record[3]) << 8;
        report += documentHead(kind, lengthField);
        // A document's codes carry its own date and number, never another's.
        renderer.LastDocDate.clear();
        renderer.LastDocNumber.clear();

        const QByteArrayView items = record.sliced(4);
        qsizetype pos = 0;
        Item item;
        bool damaged = false;
        // Ends at the end of the record and at a broken item alike; damaged tells them apart after
        // the loop.
        while (nextItem(items, pos, item, damaged)) {
            if (tooLarge())
                return refused(tooLargeMessage());
            if (!isStructure(item.tag)) {
                report += renderer.RenderValue(item.tag, item.value);
                continue;
            }
            // Leftover entries could give this structure the code of the one before.
            renderer.ItemLines.clear();
            renderer.RenderStructure(item.tag, item.value, report);
            if (renderer.damaged)
                break;
            CodeRow row;
            if (codeRow(renderer.ItemLines, row)) {
                // The date and number as met so far in this document; row[0] stays empty until the
                // grid numbers its rows.
                row[2] = renderer.LastDocDate;
                row[3] = renderer.LastDocNumber;
                r.codeRows.push_back(std::move(row));
            }
        }
        if (damaged || renderer.damaged)
            return refused(kDamaged + u"реквизит документа "_s + number + u" выходит за конец документа"_s);
        // The test inside the loop runs before the item is rendered, so the document's last item
        // is caught only here.
        if (tooLarge())
            return refused(tooLargeMessage());
    }
    report.squeeze();
    r.ok = true;
    return r;
}

void fillCodeGrid(TMainParts& main, const std::vector<CodeRow>& rows)
{
    platform::StringGrid* grid = main.sgKod;
    platform::StringGrid* titles = main.sgKodZ;
    if (!rows.empty()) {
        main.btnClearClick();
        CodeGridKind::hold(CodeGridKind::Kind::CZ);
        grid->beginUpdate();
        grid->setColCount(6);
        titles->setColCount(6);
        grid->setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r)
            grid->setRows(r, QStringList(rows[size_t(r)].begin(), rows[size_t(r)].end()));
        grid->endUpdate();
    } else if (CodeGridKind::held() != CodeGridKind::Kind::CZ) {
        return;
    } else if (grid->ColCount() < 6) {
        // A narrower grid of codes is widened, as columns up to 5 are sized and titled below.
        grid->setColCount(6);
        titles->setColCount(6);
    }
    grid->beginUpdate();
    for (int r = 0; r < grid->RowCount(); ++r)
        grid->setCells(0, r, QString::number(r + 1));
    grid->endUpdate();
    // Sized after the numbers are in, and copied to the titles only when final, so both grids stay
    // aligned.
    for (int c = 0; c < grid->ColCount(); ++c)
        main.AutoSizeGridColumn(grid, c);
    if (grid->ColWidths(3) < 60)
        grid->setColWidths(3, 60);
    titles->setCells(2, 0, u"Дата"_s);
    titles->setCells(3, 0, u"Номер"_s);
    titles->setCells(4, 0, u"Цена"_s);
    titles->setCells(5, 0, u"Наименование"_s);
    for (int c = 0; c < grid->ColCount(); ++c)
        titles->setColWidths(c, grid->ColWidths(c));
    main.refreshCommandState();
}

} // namespace FileCRPT
