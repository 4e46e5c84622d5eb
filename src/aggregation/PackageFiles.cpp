/*
 * Reads code files and terminal unloads, separates codes from their check tails, works out how
 * units fill packages and writes the package table. The bytes from readFile suit linesOf, whose
 * lines suit packageCodeLines and then splitPackageLine, while readTerminalUnload takes raw bytes
 * and splits the lines itself. Lines of 17 characters or fewer are dropped on both paths. No state
 * is kept between calls.
 */
#include "aggregation/PackageFiles.h"

#include "platform/DelimitedText.h"

#include "common/MainHelpers.h"
#include "platform/Cp1251.h"
#include "platform/Xlsx.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PackageFiles {

namespace {

// Positions count from 1. Past the end mid returns a shorter text, so the test fails without a
// bounds check.
bool at(const QString& s, qsizetype pos1, QStringView what)
{
    return s.mid(pos1 - 1, what.size()) == what;
}

// The tail of a line of the 83/127/90-character forms: its identifier groups 91 and 92
// each behind a group separator.
bool splitKeyTail(const QString& line, qsizetype codeLength, CodeTail& out)
{
    // Group 91 takes six characters with its identifier, so 92 must start right after them. On a
    // mismatch out stays as the caller set it.
    const QString rest = line.mid(codeLength);
    if (!rest.startsWith(u"91"_s) || rest.mid(6, 2) != u"92"_s)
        return false;
    out.code = line.left(codeLength);
    out.tail = kGS + rest.left(6) + kGS + rest.mid(6);
    return true;
}

QString momentText(const QDateTime& moment)
{
    return moment.toString(u"dd.MM.yyyy_hh.mm.ss"_s);
}

} // namespace

// Blank lines are kept, but a final line feed adds no empty line after it. A CR is dropped only
// directly before the line feed or the end of the data.
QStringList linesOf(const QByteArray& bytes)
{
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QStringList lines;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines << platform::fromCp1251(bytes.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

bool readFile(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return false;
    // One byte more than the limit is requested, so a file that grew after the size test is still
    // noticed.
    bytes = f.read(kMaxFileBytes + 1);
    return bytes.size() <= kMaxFileBytes && f.error() == QFileDevice::NoError;
}

QStringList packageCodeLines(const QStringList& lines)
{
    QStringList taken;
    for (const QString& line : lines) {
        const QString t = platform::TrimControls(line);
        if (t.size() > 17)
            taken << t;
    }
    return taken;
}

CodeTail splitPackageLine(const QString& line, const QString& groupCode)
{
    CodeTail out{line, {}};
    // A separator already in the line outranks the length rules below. The tail keeps it at its
    // front, just as cut puts one there.
    const qsizetype gs = line.indexOf(kGS);
    if (gs >= 0)
        return {line.left(gs), line.mid(gs)};
    const qsizetype n = line.size();
    const auto cut = [&](qsizetype codeLength) {
        out.code = line.left(codeLength);
        out.tail = kGS + line.mid(codeLength);
    };
    const bool beer = groupCode == u"beer"_s || groupCode == u"nabeer"_s;
    switch (n) {
    case 30:
        if (at(line, 25, u"93"))
            cut(24);
        break;
    case 31:
        if (beer && at(line, 26, u"93"))
            cut(25);
        break;
    case 32:
        if (at(line, 27, u"93"))
            cut(26);
        break;
    case 37:
        if (line.startsWith(u"010"_s) && at(line, 32, u"93"))
            cut(31);
        break;
    case 45:
        if (line.startsWith(u"010"_s) && at(line, 39, u"93"))
            cut(38);
        break;
    case 76:
        // 76 is a 24-character code, six characters of group 91 and 46 of group 92; each group
        // gets its own separator.
        if (at(line, 25, u"91") && at(line, 31, u"92")) {
            out.code = line.left(24);
            out.tail = kGS + line.mid(24, 6) + kGS + line.mid(30);
        }
        break;
    case 83:
    case 127:
        splitKeyTail(line, 31, out);
        break;
    case 90:
        splitKeyTail(line, 38, out);
        break;
    default:
        break;
    }
    return out;
}

// With 10 per package, 25 units and 3 packages the capacity is 30: two packages take 20 units,
// leaving one package and 5 units. With 2 packages the capacity is 20, so both fill and 5 units
// remain. The product is taken in 64 bits, so it cannot overflow.
Distribution distribute(int perPackage, int units, int packages)
{
    const qint64 capacity = qint64(perPackage) * packages;
    if (capacity == units)
        return {Distribution::Kind::Exact, packages, units};
    if (capacity > units) {
        const int k = units / perPackage;
        return {Distribution::Kind::Shortage, k, k * perPackage};
    }
    return {Distribution::Kind::Surplus, packages, int(capacity)};
}

QString leftoverPackagesFileName(int count, const QDateTime& moment)
{
    return u"Не использованные коды упаковок_"_s + QString::number(count) + u"шт_"_s + momentText(moment) +
           u".txt"_s;
}

QString leftoverUnitsFileName(int count, const QDateTime& moment)
{
    return u"Не использованные в упаковках вложения_"_s + QString::number(count) + u"шт_"_s +
           momentText(moment) + u".txt"_s;
}

// ---------------------------------------------------------------------------
// Terminal unloads

bool isCheckedSscc(const QString& entry)
{
    const qsizetype n = entry.size();
    if (!isSsccLength(n) || !Shoes::OnlyDigits(entry))
        return false;
    // The check digit is computed over 18 digits: an 18-digit entry gives its first 17 behind a
    // zero, a 20-digit one drops its first and last digit.
    const QString data = n == 18 ? u"0"_s + entry.left(17) : entry.mid(1, 18);
    return Shoes::SsccCheckDigit(data) == entry.back();
}

QString unitWithoutTail(const QString& entry)
{
    const qsizetype gs = entry.indexOf(kGS);
    if (gs >= 0)
        return entry.left(gs);
    const qsizetype n = entry.size();
    if (n == 24 || n == 25)
        return entry;
    if (n == 31)
        return entry.indexOf(u"93"_s) == 25 ? entry.left(25) : entry;
    if (!entry.startsWith(u"01"_s) || !at(entry, 17, u"21"))
        return entry;
    // The pair 91 and 92 is tried before a lone 93, which can also turn up by chance inside a
    // longer tail.
    if (at(entry, 32, u"91") && at(entry, 38, u"92"))
        return entry.left(31);
    if (at(entry, 25, u"91") && at(entry, 31, u"92"))
        return entry.left(24);
    if (at(entry, 32, u"93"))
        return entry.left(31);
    if (at(entry, 25, u"93"))
        return entry.left(24);
    if (at(entry, 26, u"93"))
        return entry.left(25);
    return entry;
}

// Works in two passes: entries are first cleaned and classed, then each unit is given the last
// package code above it. On a fault rows comes back empty.
UnloadFault readTerminalUnload(const QByteArray& bytes, QList<UnloadRow>& rows)
{
    rows.clear();
    // Each byte of the UTF-8 mark that stands in its place at the start.
    qsizetype start = 0;
    for (const char mark : {'\xEF', '\xBB', '\xBF'})
        if (start < bytes.size() && bytes[start] == mark)
            ++start;

    struct Entry
    {
        QString text;
        bool sscc = false;
    };
    QList<Entry> entries;
    bool anySscc = false;
    bool anyUnit = false;
    while (start < bytes.size()) {
        // A line ends at CR, LF or both.
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        QByteArray line = platform::TrimControls(bytes.mid(start, end - start));
        start = end + 1;
        if (line.size() <= 17)
            continue;
        // Leading bytes go first, so the semicolon position below counts from the code's first
        // character.
        if (quint8(line[0]) == 232)
            line.remove(0, 1);
        if (!line.isEmpty() && line[0] == char(29))
            line.remove(0, 1);
        const qsizetype tab = line.indexOf('\t');
        if (tab >= 0)
            line.truncate(tab);
        // A semicolon ends the entry only right behind 18 or 20 characters; elsewhere it may
        // belong to a unit code and stays.
        const qsizetype semicolon = line.indexOf(';');
        if (semicolon == 18 || semicolon == 20)
            line.truncate(semicolon);
        Entry e{platform::fromCp1251(line)};
        e.sscc = isCheckedSscc(e.text);
        anySscc = anySscc || e.sscc;
        anyUnit = anyUnit || !e.sscc;
        entries << e;
    }
    if (!anySscc)
        return UnloadFault::NoSscc;
    if (!anyUnit)
        return UnloadFault::OnlySscc;
    // For the entries A, unit 1, unit 2, B, unit 3 the rows are 1 in A, 2 in A and 3 in B. A unit
    // ahead of the first SSCC gets an empty package.
    QString package;
    rows.reserve(entries.size());
    for (const Entry& e : entries) {
        if (e.sscc)
            package = e.text;
        else
            rows.append({unitWithoutTail(e.text), package});
    }
    return UnloadFault::None;
}

// ---------------------------------------------------------------------------
// The package table

bool savePackageTable(const QString& path, const QList<QStringList>& rows, int widthA, int widthB,
                      QString* error)
{
    platform::XlsxWriter book;
    const int framed = book.addStyle({false, false, true});
    book.addSheet(u"Описания упаковок"_s);
    book.setColumnWidthPixels(0, std::max(widthA, 1));
    book.setColumnWidthPixels(1, std::max(widthB, 100));
    book.setPaperSize(9);
    book.setLandscape();
    book.setCompany(u"Textorian"_s);
    for (const QStringList& row : rows) {
        // The writer keeps the group separator as the format's "_x001D_" escape.
        QStringList cells = row.mid(0, 3);
        // Short rows are filled up to three cells, so the frame covers the same columns in each.
        while (cells.size() < 3)
            cells << QString();
        book.appendRow(cells, framed);
    }
    return book.save(path, error);
}

} // namespace PackageFiles
