/*
 * Pairs downloaded code files with product names and prepares them for printing. matchFiles uses
 * gtinOfFile to look up each file's product, and renameFiles then turns the products into unique
 * file names and moves the originals to "old". The caller checks the names with rowsWithBadNames
 * beforehand, because renameFiles uses them as they are. readLines and splitLine later turn a
 * renamed copy into grid cells.
 */
#include "printing/FastPdf.h"

#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace FastPdf {

QList<int> rowsWithBadNames(const QList<QStringList>& gtinRows)
{
    const QString forbidden = QString::fromUtf16(kForbidden);
    QList<int> bad;
    for (int r = 0; r < gtinRows.size(); ++r) {
        // value() gives an empty text for a row without a second column, and such a row counts as
        // good.
        const QString name = gtinRows[r].value(1);
        if (std::any_of(name.begin(), name.end(), [&](QChar c) { return forbidden.contains(c); }))
            bad << r;
    }
    return bad;
}

QString badNamesMessage(const QList<int>& rows)
{
    QStringList chars;
    for (const QChar c : QString::fromUtf16(kForbidden))
        chars << QString(c);
    QStringList numbers;
    for (int r : rows)
        numbers << QString::number(r);
    return u"В названиях товаров ("_s + QString::number(rows.size()) +
           u") присутствуют не допустимые символы "_s + chars.join(u' ') + u'\n' + u"Строка "_s +
           numbers.join(u", "_s) + u'\n' + u"Замените эти символы и попробуйте открыть файл снова"_s;
}

QString gtinOfFile(const QString& name)
{
    static const QString tag = u"_gtin_"_s;
    const qsizetype at = name.indexOf(tag);
    if (at < 0)
        return QString();
    // "a_gtin_01234567890123_b" gives "01234567890123". A name that ends early gives fewer
    // characters.
    return name.mid(at + tag.size(), 14);
}

std::vector<FileRow> matchFiles(const QStringList& names, const QList<QStringList>& gtinRows)
{
    std::vector<FileRow> rows;
    for (const QString& name : names) {
        FileRow row{name, QString(), QString()};
        const QString gtin = gtinOfFile(name);
        if (!gtin.isNull()) {
            for (const QStringList& g : gtinRows) {
                // Texts are compared without padding, so a GTIN that lost its leading zero in the
                // workbook finds no file.
                if (g.value(0) == gtin) {
                    row.product = g.value(1);
                    break;
                }
            }
        }
        // Files without a product get a row too, so rows and names keep the same order and length.
        rows.push_back(row);
    }
    return rows;
}

void renameFiles(const QString& folder, std::vector<FileRow>& rows, QStringList& failed)
{
    const QDir dir(folder);
    QSet<QString> taken;
    for (FileRow& row : rows) {
        if (row.product.isEmpty())
            continue;
        // A name this run gave already, or whose table or PDF an earlier run left in
        // the folder, takes the next free "(n)".
        const auto inUse = [&](const QString& name) {
            return taken.contains(name) || QFileInfo::exists(dir.filePath(name + u".csv"_s)) ||
                   QFileInfo::exists(dir.filePath(name + u".pdf"_s));
        };
        QString target = row.product;
        // Numbering starts at 2: if "Boots" is in use, the next names tried are "Boots (2)" and
        // "Boots (3)".
        for (int n = 2; inUse(target); ++n)
            target = row.product + u" ("_s + QString::number(n) + u')';
        const QString source = dir.filePath(row.name + u".csv"_s);
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            failed << row.name + u".csv"_s;
            continue;
        }
        const QByteArray bytes = in.readAll();
        // Windows does not delete a file that is still open here.
        in.close();
        if (!platform::writeFileAtomically(dir.filePath(u"old/"_s + row.name + u".csv"_s), bytes) ||
            !platform::writeFileAtomically(dir.filePath(target + u".csv"_s), bytes) ||
            !QFile::remove(source)) {
            failed << row.name + u".csv"_s;
            continue;
        }
        taken.insert(target);
        // Reached after all three steps succeeded. A failed row keeps an empty target, which tells
        // the caller to make no PDF of it.
        row.target = target;
    }
}

CodeLine splitLine(const QString& line)
{
    // 31 characters stay whole; 32 become 31 and 1.
    if (line.size() < 32)
        return {line, QString()};
    return {line.left(31), line.mid(31)};
}

bool readLines(const QString& path, QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    lines.clear();
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << platform::fromCp1251(line);
    }
    // A final line break leaves one empty piece after the split. Blank lines elsewhere stay, so
    // the line numbers still match the file.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

} // namespace FastPdf
