/*
 * Times one round trip of generated marking codes through the xlsx writer and reader and prints
 * the result as one line. It fills a grid with pseudo-random rows, saves it with a separate title
 * grid into a temporary folder, reads the first sheet back and lays its rows out for the grid. One
 * timer is restarted between the stages, so building the grid counts in none of them.
 */
#include "app/GridExchange.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

// Saving a 100,000-row code grid as an xlsx workbook and reading it back.
namespace bench {

namespace {

constexpr int kRows = 100000;

QString randomChars(QRandomGenerator& random, QStringView alphabet, int count)
{
    // The loop overwrites every character, so no initial fill is needed. bounded() excludes its
    // upper limit, which keeps the index inside the alphabet; the alphabet must not be empty.
    QString out(count, Qt::Uninitialized);
    for (QChar& c : out)
        c = alphabet[random.bounded(int(alphabet.size()))];
    return out;
}

} // namespace

void runXlsxBench()
{
    static const QString digits = QStringLiteral("0123456789");
    static const QString serialChars =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!%&'()*+,-./:;<=>?_\"");
    static const QString cryptoChars =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
    const QChar gs(0x1D);
    // The fixed seed repeats the same rows on each run, so timings stay comparable.
    QRandomGenerator random(20240502);

    platform::StringGrid titles;
    titles.setColCount(4);
    titles.setRowCount(1);
    titles.setCells(0, 0, QStringLiteral("№"));
    titles.setCells(1, 0, QStringLiteral("Код маркировки"));
    titles.setCells(2, 0, QStringLiteral("Криптохвост"));
    titles.setCells(3, 0, QStringLiteral("GTIN"));
    platform::StringGrid grid;
    grid.beginUpdate();
    grid.setColCount(4);
    grid.setRowCount(kRows);
    for (int r = 0; r < kRows; ++r) {
        const QString gtin = QStringLiteral("0460") + randomChars(random, digits, 10);
        grid.setCells(0, r, QString::number(r + 1));
        grid.setCells(
            1, r, QStringLiteral("01") + gtin + QStringLiteral("21") + randomChars(random, serialChars, 13));
        // The leading GS ends the variable-length serial before it. The tail is 1 + 2 + 4 + 1 + 2
        // + 44 = 54 characters.
        grid.setCells(2, r,
                      gs + QStringLiteral("91") + randomChars(random, cryptoChars, 4) + gs +
                          QStringLiteral("92") + randomChars(random, cryptoChars, 44));
        grid.setCells(3, r, gtin);
    }
    grid.endUpdate();
    for (int c = 0; c < 4; ++c)
        grid.setColWidths(c, 60 + 100 * c);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!GridExchange::saveGridXlsx(path, titles, grid, &error)) {
        std::printf("xlsx: saving failed: %s\n", qPrintable(error));
        return;
    }
    const qint64 writeMs = timer.elapsed();

    timer.restart();
    platform::XlsxSheet sheet;
    if (!platform::readXlsxFirstSheet(path, sheet, &error)) {
        std::printf("xlsx: reading failed: %s\n", qPrintable(error));
        return;
    }
    const qint64 readMs = timer.elapsed();
    timer.restart();
    // The time taken by denseRows() is part of this figure too.
    const GridExchange::SheetImport im = GridExchange::importSheet(sheet.denseRows());
    const qint64 importMs = timer.elapsed();

    // The titles take sheet row 0, so grid row 99,999 is sheet row 100,000; the sheet is addressed
    // row first, the grid column first. Column 2 holds GS, which XML 1.0 cannot carry raw, so this
    // cell also tests its escaping.
    const bool same = sheet.rowCount == kRows + 1 && sheet.cell(kRows, 2) == grid.Cells(2, kRows - 1) &&
                      im.rows.size() == kRows;
    std::printf(
        "xlsx: %d rows x 4 columns written in %lld ms (%.1f MB), read back in %lld ms, laid out for the "
        "grid in %lld ms%s\n",
        kRows, static_cast<long long>(writeMs), QFileInfo(path).size() / 1048576.0,
        static_cast<long long>(readMs), static_cast<long long>(importMs), same ? "" : " - CONTENT DIFFERS");
}

} // namespace bench
