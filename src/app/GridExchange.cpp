/*
 * Carries marking codes between the code grid and outside formats. Incoming cells or bytes become
 * plain strings and rows, which the caller puts into the grid; LoadXlsxToGrid writes to a grid
 * itself. The common thread is the group separator, character 0x1D, which divides a code from its
 * tail: importSheet and splitTsdEntry handle it whether it arrives intact or lost, and importSheet
 * also when escaped. Terminal files pass through tsdEntries first, because splitTsdEntry decides
 * by exact lengths and positions.
 */
#include "app/GridExchange.h"

#include "platform/DelimitedText.h"

#include "app/CodeImport.h"
#include "common/MainHelpers.h"
#include "common/MainParts.h"
#include "platform/Cp1251.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace GridExchange {

namespace {

const QChar GS(0x1D);
// XML 1.0 cannot hold character 0x1D, so a workbook carries it as this text. Each escape makes a
// cell six characters longer, which counts in importSheet's equal-length test.
const QString kEscapedGS = u"_x001D_"_s;

// The characters of `text` at the 1-based position `pos` are `what`.
bool at(const QString& text, int pos, QStringView what)
{
    // A position past the end yields an empty view and so compares unequal; callers need no length
    // check of their own.
    return QStringView(text).mid(pos - 1, what.size()) == what;
}

bool hasGS(const QString& text)
{
    return text.contains(GS) || text.contains(kEscapedGS);
}

} // namespace

bool saveGridXlsx(const QString& fileName, const platform::StringGrid& titles,
                  const platform::StringGrid& grid, QString* error)
{
    platform::XlsxWriter book;
    const int titleStyle = book.addStyle({.bold = true, .centred = true});
    const int cellStyle = book.addStyle({.thinBorder = true});
    book.addSheet(u"Описания товаров"_s);
    const int cols = grid.ColCount();
    for (int c = 0; c < cols; ++c) {
        book.setCell(0, c, titles.Cells(c, 0), titleStyle);
        book.setColumnWidthPixels(c, std::max(grid.ColWidths(c), 0));
    }
    const int rows = grid.RowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            book.setCell(r + 1, c, grid.Cells(c, r), cellStyle);
    }
    book.setPaperSize(9);
    book.setLandscape();
    book.setCompany(u"Textorian"_s);
    return book.save(fileName, error);
}

QList<QStringList> codeRows(const QStringList& codes)
{
    QList<QStringList> rows;
    rows.reserve(codes.size());
    for (const QString& code : codes) {
        // The separator stays as the first character of the tail, so joining the two columns gives
        // back the whole code.
        const qsizetype gs = code.indexOf(GS);
        const QString number = QString::number(rows.size() + 1);
        if (gs < 0)
            rows.append({number, code, QString()});
        else
            rows.append({number, code.left(gs), code.mid(gs)});
    }
    return rows;
}

SheetImport importSheet(const QList<QStringList>& cells)
{
    // A missing row or cell reads as empty. A sheet of one row therefore has length 0 below and is
    // not taken for a plain column of codes.
    auto col0 = [&](int r) { return r < cells.size() && !cells[r].isEmpty() ? cells[r][0] : QString(); };
    SheetImport out;

    // A column of codes: from row 1 on every non-empty cell of column 0 is one code
    // of the same length, longer than any title would be.
    const int length = int(platform::TrimControls(col0(1)).size());
    bool codes = length > 23;
    for (int r = 2; codes && r < cells.size(); ++r) {
        const QString cell = platform::TrimControls(col0(r));
        codes = cell.isEmpty() || cell.size() == length;
    }
    if (codes) {
        QStringList list;
        for (int r = 0; r < cells.size(); ++r) {
            // Row 0 took no part in the length test: a title of another length is dropped here, a
            // code of the common length is kept.
            const QString cell = platform::TrimControls(col0(r));
            if (cell.isEmpty() || (r == 0 && cell.size() != length))
                continue;
            QString code = cell;
            // Escapes are turned back first; a code that already has a separator stays as it is.
            // Otherwise a question mark before 91, 92 or 93 is taken for a lost separator, and
            // AddGS is the last resort when none was found.
            if (code.contains(kEscapedGS)) {
                code.replace(kEscapedGS, QString(GS));
            } else if (!code.contains(GS)) {
                code.replace(u"?91"_s, QString(GS) + u"91"_s);
                code.replace(u"?92"_s, QString(GS) + u"92"_s);
                code.replace(u"?93"_s, QString(GS) + u"93"_s);
                if (!code.contains(GS))
                    code = Shoes::AddGS(code);
            }
            list.append(code);
        }
        out.rows = codeRows(list);
        return out;
    }

    // Codes whose separators were escaped (the workbook readers turn the escape
    // into the separator itself; a text escape may remain from other writers).
    if (hasGS(col0(0)) || hasGS(col0(1))) {
        // Lengths may differ here; a cell counts as a code if it holds a separator in either form,
        // so titles and blanks drop out.
        QStringList list;
        for (int r = 0; r < cells.size(); ++r) {
            QString cell = col0(r);
            if (!hasGS(cell))
                continue;
            list.append(cell.replace(kEscapedGS, QString(GS)));
        }
        out.rows = codeRows(list);
        return out;
    }

    // A table, such as one this program saved: its first row holds the titles.
    out.table = true;
    out.colCount = 0;
    for (const QStringList& row : cells)
        out.colCount = std::max(out.colCount, int(row.size()));
    out.titles = cells.value(0);
    for (int r = 1; r < cells.size(); ++r) {
        QStringList row = cells[r];
        while (row.size() < out.colCount)
            row.append(QString());
        if (row.size() > 2 && row[2].size() > 8) {
            QString tail = row[2].replace(kEscapedGS, QString(GS));
            // A long tail whose separators were lost: GS "91" key GS "92" crypto code.
            if (tail.startsWith(u"91"_s)) {
                // "91ABCD92..." first gets a separator in front; then index 7 (separator 1, "91"
                // 2, key 4) is where "92" begins and the second one belongs.
                tail.prepend(GS);
                tail.insert(7, GS);
            }
            row[2] = tail;
        }
        if (row.size() > 3 && row[3].size() > 29 && row[3].contains(kEscapedGS))
            row[3].replace(kEscapedGS, QString(GS));
        out.rows.append(row);
    }
    return out;
}

QStringList tsdEntries(const QByteArray& fileBytes)
{
    QByteArray bytes = fileBytes;
    for (const char mark : {'\xEF', '\xBB', '\xBF'}) {
        if (bytes.startsWith(mark))
            bytes.remove(0, 1);
    }
    QStringList entries;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        QByteArray line = platform::TrimControls(bytes.mid(start, end - start));
        // CR LF is one line end and is stepped over as two bytes; a lone CR or LF as one.
        start = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        if (line.size() <= 17)
            continue;
        // This byte goes before the separator test: with the order reversed, a separator behind it
        // would stay at the front.
        if (line.startsWith('\xE8'))
            line.remove(0, 1);
        if (line.startsWith('\x1D'))
            line.remove(0, 1);
        const qsizetype tab = line.indexOf('\t');
        if (tab >= 0)
            line.truncate(tab);
        entries.append(platform::fromCp1251(line));
    }

    static const QRegularExpression digits(u"^[0-9]+$"_s);
    for (QString& entry : entries) {
        // A semicolon elsewhere may belong to the code and is left. An 18-digit entry with a
        // fitting check digit grows to 20 characters, a length splitTsdEntry keeps whole.
        const qsizetype semicolon = entry.indexOf(u';');
        if (semicolon == 18 || semicolon == 20)
            entry.truncate(semicolon);
        // An SSCC of 18 digits read without its application identifier "00".
        if (entry.size() == 18 && digits.match(entry).hasMatch() &&
            Shoes::SsccCheckDigit(u'0' + entry.left(17)) == entry.back())
            entry.prepend(u"00"_s);
    }
    return entries;
}

QStringList splitTsdEntry(const QString& e)
{
    const qsizetype n = e.size();
    if (n == 20 || n == 24 || n == 25)
        return {e, QString()};
    if (n == 31) {
        if (e.indexOf(u"93"_s) == 25)
            return {e.left(25), e.mid(25, 6)};
        return {e, QString()};
    }
    const qsizetype gs = e.indexOf(GS);
    if (gs >= 0) {
        // Whatever follows a complete tail is cut off. Separator, "91", 4 characters, separator,
        // "92" and 88 characters make 98; with 44 characters instead they make 54; separator, "93"
        // and 4 characters make 7.
        QString tail = e.mid(gs);
        if (at(tail, 97, u"=="))
            tail.truncate(98);
        // The size test must stand first, as it keeps the two index accesses inside the text.
        if (tail.size() >= 54 && tail[7] == GS && tail[53] == u'=')
            tail.truncate(54);
        if (tail.startsWith(QString(GS) + u"93"_s))
            tail.truncate(7);
        return {e.left(gs), tail};
    }
    if (e.startsWith(u"01"_s) && at(e, 17, u"21")) {
        // Without separators the positions decide: "01", 14 digits, "21" and a 13-character serial
        // fill 31 places, so "91" is at 32 and "92" at 38. The tail lengths are those above less
        // two separators: 96 and 52.
        if (at(e, 32, u"91") && at(e, 38, u"92")) {
            QString tail = e.mid(31);
            if (at(tail, 95, u"=="))
                tail.truncate(96);
            if (tail.size() >= 52 && tail[51] == u'=')
                tail.truncate(52);
            return {e.left(31), tail};
        }
        if (at(e, 25, u"91") && at(e, 31, u"92"))
            return {e.left(24), e.mid(24)};
        // The 13-character serial is tried before those of 6 and 7, since "93" at place 25 or 26
        // could be part of a longer serial.
        if (at(e, 32, u"93"))
            return {e.left(31), e.mid(31, 6)};
        if (at(e, 25, u"93"))
            return {e.left(24), e.mid(24, 6)};
        if (at(e, 26, u"93"))
            return {e.left(25), e.mid(25, 6)};
        return {e, QString()};
    }
    // Two empty strings tell the caller that the entry has no known form.
    return {QString(), QString()};
}

QString updText(const QByteArray& fileBytes)
{
    if (fileBytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(fileBytes.mid(3));
    static const QRegularExpression utf8Declared(uR"(^\s*<\?xml[^>]*encoding\s*=\s*["']utf-8["'])"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps every byte to one character, so the declaration can be searched before the
    // encoding is known.
    const QString head = QString::fromLatin1(fileBytes.left(200));
    if (utf8Declared.match(head).hasMatch())
        return QString::fromUtf8(fileBytes);
    return platform::fromCp1251(fileBytes);
}

} // namespace GridExchange

namespace Shoes {

bool LoadXlsxToGrid(const QString& fileName, TMainParts& main)
{
    platform::XlsxSheet sheet;
    QString error;
    // Reading comes before btnClearClick, so a file that cannot be read leaves the grid as it was.
    if (!platform::readXlsxFirstSheet(fileName, sheet, &error)) {
        platform::prompt().showMessage(u"Ошибка: "_s + error);
        return false;
    }
    {
        main.btnClearClick();
        platform::StringGrid& grid = *main.sgKod;
        const int cols = std::min(sheet.columnCount, 100);
        grid.beginUpdate();
        grid.setColCount(std::max(cols, 1));
        grid.setRowCount(std::max(sheet.rowCount, 1));
        for (const platform::XlsxCell& cell : sheet.cells)
            if (cell.col < cols)
                grid.setCells(cell.col, cell.row, cell.text);
        grid.endUpdate();
    }
    return true;
}

} // namespace Shoes
