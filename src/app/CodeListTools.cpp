#include "app/CodeListTools.h"

#include "common/SuzUnit.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/Prompt.h"
#include "platform/ResetRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Shoes {

int DiapBegin = 0;
int DiapEnd = 0;
int CountParts = 0;

int CompareDescKode(const QString& a, const QString& b)
{
    const int r = SUZ_Unit::CompareStrAsc(a, b);
    return r < 0 ? 1 : r > 0 ? -1 : 0;
}

int CompareNumDesc(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const qlonglong x = a.trimmed().toLongLong(&okA);
    const qlonglong y = b.trimmed().toLongLong(&okB);
    if (!okA || !okB)
        return 0;
    return x < y ? 1 : x > y ? -1 : 0;
}

namespace {

// The keys of the Russian layout and what the same keys give in the US layout.
const QString& layoutSource()
{
    static const QString s = u"йцукенгшщзхъфывапролджэячсмитьбюё"
                             u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ"
                             u".,?\u201D"_s;
    return s;
}

const QString& layoutTarget()
{
    static const QString s = u"qwertyuiop[]asdfghjkl;'zxcvbnm,.`"
                             u"QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>~"
                             u"/?&\""_s;
    return s;
}

// A text is converted only when it holds one of the Cyrillic letters of the table
// or the right double quotation mark: full stops and commas alone are ordinary
// code characters.
bool needsRepair(const QString& text)
{
    const QString& src = layoutSource();
    const qsizetype letters = 66;
    for (const QChar c : text) {
        if (c == QChar(0x201D) || src.left(letters).contains(c))
            return true;
    }
    return false;
}

} // namespace

bool RusToEng(QString& text)
{
    if (text.isEmpty() || !needsRepair(text))
        return false;
    const QString& src = layoutSource();
    const QString& dst = layoutTarget();
    for (QChar& c : text) {
        const qsizetype i = src.indexOf(c);
        if (i >= 0)
            c = dst.at(i);
    }
    return true;
}

QString InvertRegister(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
        else if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
    }
    return out;
}

} // namespace Shoes

namespace CodeListTools {

namespace {

// The character's byte in windows-1251; '?' for one the code page lacks, as the
// text comparer counts it.
quint64 cp1251Code(QChar c)
{
    static const std::vector<quint8> table = [] {
        std::vector<quint8> t(0x10000, quint8('?'));
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString chars = platform::fromCp1251(all);
        for (int b = 0; b < 256; ++b)
            t[chars.at(b).unicode()] = quint8(b);
        return t;
    }();
    return table[c.unicode()];
}

// One character against another in windows-1251 order.
int compareChar(QChar x, QChar y)
{
    const quint64 a = cp1251Code(x), b = cp1251Code(y);
    return a < b ? -1 : a > b ? 1 : 0;
}

// The cells compared as if each were followed by "@", in windows-1251 order: a code
// that is the start of a longer one sorts as it would before a separator. Cells
// that differ only in characters the code page lacks are told apart by their
// character codes, so equal means the same cell.
int compareKeys(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            if (const int r = compareChar(a[i], b[i]))
                return r;
        }
    }
    if (a.size() != b.size()) {
        const QChar separator(u'@');
        const QChar next = a.size() < b.size() ? b[n] : a[n];
        int r = next == separator ? 0 : compareChar(separator, next);
        if (r == 0) // the shorter text ends first
            r = -1;
        return a.size() < b.size() ? r : -r;
    }
    const int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// A row as lines: each cell followed by a line break.
QString rowText(const platform::StringGridModel& m, int row)
{
    QString text;
    for (int c = 0; c < m.gridColCount(); ++c) {
        text += m.cell(c, row);
        text += u"\r\n"_s;
    }
    return text;
}

} // namespace

std::vector<Duplicate> findDuplicates(const platform::StringGrid& grid, int col)
{
    const platform::StringGridModel& m = *grid.gridModel();
    const int n = m.gridRowCount();
    std::vector<Duplicate> found;
    if (n < 2)
        return found;

    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        keys.push_back(m.cell(col, r));

    // Codes of a file mostly share a long start ("01", the GTIN, "21"). The sort
    // compares the 16 characters after the part all keys share, packed into two
    // integers held beside the row index, and reads the texts only on a tie, so it
    // runs over one compact array.
    qsizetype shared = keys[0].size();
    for (int r = 1; r < n && shared > 0; ++r) {
        const QString& k = keys[size_t(r)];
        qsizetype i = 0;
        const qsizetype limit = std::min(shared, k.size());
        while (i < limit && k[i] == keys[0][i])
            ++i;
        shared = i;
    }
    struct Entry
    {
        quint64 hi = 0, lo = 0;
        int row = 0;
    };
    std::vector<Entry> entries(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        const QString& k = keys[size_t(r)];
        Entry& e = entries[size_t(r)];
        e.row = r;
        for (int i = 0; i < 16; ++i) {
            const qsizetype at = shared + i;
            quint64 b = 0; // past the key's end and its "@"
            if (at < k.size())
                b = cp1251Code(k[at]);
            else if (at == k.size())
                b = '@';
            (i < 8 ? e.hi : e.lo) |= b << (8 * (7 - (i % 8)));
        }
    }

    // Descending by key.
    std::sort(entries.begin(), entries.end(), [&keys](const Entry& a, const Entry& b) {
        if (a.hi != b.hi)
            return a.hi > b.hi;
        if (a.lo != b.lo)
            return a.lo > b.lo;
        const int r = compareKeys(keys[size_t(a.row)], keys[size_t(b.row)]);
        return r != 0 ? r > 0 : a.row < b.row;
    });

    // Within a run of equal keys the row texts decide, descending. Runs come in the
    // order of the sorted list, so the duplicates are listed in the order of the walk.
    auto sameKey = [&](const Entry& a, const Entry& b) {
        return a.hi == b.hi && a.lo == b.lo && keys[size_t(a.row)] == keys[size_t(b.row)];
    };
    for (size_t i = 0; i < entries.size();) {
        size_t j = i + 1;
        while (j < entries.size() && sameKey(entries[j], entries[i]))
            ++j;
        if (j - i > 1) {
            std::vector<std::pair<QString, int>> run;
            run.reserve(j - i);
            for (size_t k = i; k < j; ++k)
                run.emplace_back(rowText(m, entries[k].row), entries[k].row);
            std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) {
                return Shoes::CompareDescKode(a.first, b.first) < 0;
            });
            for (size_t k = i + 1; k < j; ++k)
                found.push_back({run[k - i].second, run[k - i - 1].second, keys[size_t(run[k - i].second)]});
        }
        i = j;
    }
    return found;
}

void deleteRows(platform::StringGrid& grid, std::vector<int> rows)
{
    platform::StringGridModel& m = *grid.gridModel();
    const int n = m.gridRowCount();
    std::vector<char> gone(static_cast<size_t>(n), 0);
    bool any = false;
    for (const int r : rows) {
        if (r >= 0 && r < n) {
            gone[size_t(r)] = 1;
            any = true;
        }
    }
    if (!any)
        return;

    m.beginUpdate();
    int kept = 0;
    for (int c = 0; c < m.gridColCount(); ++c) {
        int dst = 0;
        for (int src = 0; src < n; ++src) {
            if (gone[size_t(src)])
                continue;
            if (dst != src)
                m.setCell(c, dst, m.cell(c, src));
            ++dst;
        }
        kept = dst;
    }
    if (kept == 0) {
        // A grid keeps one row: the last one left is emptied.
        for (int c = 0; c < m.gridColCount(); ++c)
            m.setCell(c, 0, QString());
    }
    m.setGridRowCount(std::max(kept, 1));
    m.endUpdate();
}

void renumber(platform::StringGrid& grid)
{
    platform::StringGridModel& m = *grid.gridModel();
    m.beginUpdate();
    for (int r = 0; r < m.gridRowCount(); ++r)
        m.setCell(0, r, QString::number(r + 1));
    m.endUpdate();
}

int repairLayout(platform::StringGrid& grid)
{
    platform::StringGridModel& m = *grid.gridModel();
    int written = 0;
    m.beginUpdate();
    for (int r = 0; r < m.gridRowCount(); ++r) {
        for (int c = 1; c <= 2; ++c) {
            QString text = m.cell(c, r);
            if (Shoes::RusToEng(text)) {
                m.setCell(c, r, text);
                ++written;
            }
        }
    }
    m.endUpdate();
    return written;
}

void invertRegister(platform::StringGrid& grid)
{
    platform::StringGridModel& m = *grid.gridModel();
    m.beginUpdate();
    for (int r = 0; r < m.gridRowCount(); ++r) {
        for (int c = 1; c <= 2; ++c)
            m.setCell(c, r, Shoes::InvertRegister(m.cell(c, r)));
    }
    m.endUpdate();
}

bool isSscc(const QString& code)
{
    const QString t = code.trimmed();
    return t.size() == 18 || (t.size() == 20 && t.startsWith(u"00"_s));
}

QString catalogueLookupText(const QString& code)
{
    const QString t = code.trimmed();
    if (isSscc(t))
        return {};
    if (t.size() == 29)
        return t.left(13);
    if (t.size() > 16)
        return t.mid(3, 13);
    return t;
}

} // namespace CodeListTools

namespace Drop {

QString SplitFolder;

// The range, the part count and the split folder as at start.
[[maybe_unused]] const bool g_resetJoined = platform::ResetRegistry::add([] {
    Shoes::DiapBegin = Shoes::DiapEnd = Shoes::CountParts = 0;
    SplitFolder.clear();
});

QString FileBaseName(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return {};
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString PartFileName(const QString& fileName, const QString& folder, int number, int parts)
{
    const int width = int(QString::number(parts).size());
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + FileBaseName(fileName).left(14) + u"_N"_s + u"%1"_s.arg(number, width, 10, QChar(u'0')) +
           u".csv"_s;
}

namespace {

// The lines of a file as bytes, split at CR LF, LF or CR, without a UTF-8
// byte-order mark; empty lines are left out.
QList<QByteArray> nonEmptyLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = start; i <= n; ++i) {
        if (i < n && bytes.at(i) != '\r' && bytes.at(i) != '\n')
            continue;
        if (i > start)
            lines.append(bytes.mid(start, i - start));
        if (i + 1 < n && bytes.at(i) == '\r' && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

bool writePart(const QString& path, const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return platform::writeUserFile(path, bytes);
}

} // namespace

bool SplitCodeFile(const QString& fileName, const QString& folder, int partSize,
                   const SplitProgress& progress)
{
    // A size below one cannot make parts.
    if (partSize < 1 || !QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        platform::prompt().showMessage(u"Не удалось открыть файл с кодами маркировки"_s);
        return false;
    }
    file.close();
    const QList<QByteArray> lines = nonEmptyLines(bytes);

    Shoes::CountParts = 0;
    const int count = int(lines.size());
    const int parts = count / partSize + (count % partSize ? 1 : 0);
    if (progress.start)
        progress.start(parts);
    auto finish = [&progress] {
        if (progress.finish)
            progress.finish();
    };

    QList<QByteArray> part;
    part.reserve(partSize);
    for (const QByteArray& line : lines) {
        part.append(line);
        if (part.size() < partSize)
            continue;
        ++Shoes::CountParts;
        if (!writePart(PartFileName(fileName, folder, Shoes::CountParts, parts), part)) {
            finish();
            return false;
        }
        if (progress.step)
            progress.step(Shoes::CountParts);
        part.clear();
    }
    finish();
    if (!part.isEmpty()) {
        ++Shoes::CountParts;
        if (!writePart(PartFileName(fileName, folder, Shoes::CountParts, parts), part))
            return false;
    }
    return true;
}

} // namespace Drop
