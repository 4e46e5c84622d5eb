#include "labels/PdfJoin.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace labels {

namespace {

// Bounds of one part: the parts are the program's own files of a few hundred pages.
constexpr qint64 kMaxPartBytes = qint64(1) << 30;
constexpr int kMaxObjects = 10'000'000;

bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return std::strchr("()<>[]{}/%", c) != nullptr && c != '\0';
}

bool isDigits(const char* p, const char* end)
{
    if (p == end)
        return false;
    for (; p < end; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

// One object of a part: where it lies in the file.
struct Span
{
    int number = 0;
    qint64 from = 0;
    qint64 to = 0;
};

// A part read whole: its objects by their places, and what its trailer names.
struct Part
{
    QByteArray bytes;
    std::vector<Span> objects; // in file order
    int size = 0;              // the trailer's /Size
    int root = 0;
    int info = 0;
    int pages = 0; // the page tree node of the catalog
    int pageCount = 0;
};

// The number of the indirect reference "N 0 R" that follows `key` in `text`, 0 when none.
int referenceAfter(const QByteArray& text, const char* key)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return 0;
    const char* p = text.constData() + at + qsizetype(std::strlen(key));
    const char* end = text.constData() + text.size();
    while (p < end && isWhite(*p))
        ++p;
    int n = 0;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9' && n < kMaxObjects)
        n = n * 10 + (*p++ - '0');
    return p > digits ? n : 0;
}

int integerAfter(const QByteArray& text, const char* key)
{
    return referenceAfter(text, key);
}

const Span* findObject(const Part& part, int number)
{
    for (const Span& s : part.objects)
        if (s.number == number)
            return &s;
    return nullptr;
}

bool readPart(const QString& path, Part& part, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPartBytes) {
        if (error)
            *error = QStringLiteral("Не удалось прочитать часть PDF %1").arg(path);
        return false;
    }
    part.bytes = file.readAll();
    const QByteArray& b = part.bytes;
    const auto fail = [&] {
        if (error)
            *error = QStringLiteral("Часть PDF %1 повреждена").arg(path);
        return false;
    };
    const qsizetype startxref = b.lastIndexOf("startxref");
    if (startxref < 0)
        return fail();
    bool ok = false;
    const qint64 xref = b.mid(startxref + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= b.size() || !b.mid(xref).startsWith("xref"))
        return fail();
    // "xref", one subsection "0 N", then N entries of 20 bytes.
    qsizetype line = b.indexOf('\n', xref);
    const qsizetype lineEnd = line < 0 ? -1 : b.indexOf('\n', line + 1);
    if (lineEnd < 0)
        return fail();
    const QList<QByteArray> head = b.mid(line + 1, lineEnd - line - 1).trimmed().split(' ');
    const int count = head.size() == 2 && head[0] == "0" ? head[1].toInt(&ok) : 0;
    if (!ok || count < 1 || count > kMaxObjects || lineEnd + 1 + qint64(count) * 20 > b.size())
        return fail();
    for (int i = 1; i < count; ++i) {
        const char* entry = b.constData() + lineEnd + 1 + qsizetype(i) * 20;
        if (entry[17] != 'n')
            continue;
        const qint64 offset = QByteArray(entry, 10).toLongLong(&ok);
        if (!ok || offset <= 0 || offset >= xref)
            return fail();
        part.objects.push_back({i, offset, 0});
    }
    std::sort(part.objects.begin(), part.objects.end(),
              [](const Span& a, const Span& c) { return a.from < c.from; });
    for (size_t i = 0; i < part.objects.size(); ++i)
        part.objects[i].to = i + 1 < part.objects.size() ? part.objects[i + 1].from : xref;
    part.size = count;
    const QByteArray trailer =
        b.mid(lineEnd + 1 + qint64(count) * 20, startxref - lineEnd - 1 - qint64(count) * 20);
    part.root = referenceAfter(trailer, "/Root");
    part.info = referenceAfter(trailer, "/Info");
    const Span* root = findObject(part, part.root);
    if (!root)
        return fail();
    part.pages = referenceAfter(b.mid(root->from, root->to - root->from), "/Pages");
    const Span* pages = findObject(part, part.pages);
    if (!pages)
        return fail();
    part.pageCount = integerAfter(b.mid(pages->from, pages->to - pages->from), "/Count");
    return true;
}

// Copies one object with its number and every reference in it renumbered: `base`
// is added, except to the numbers `renamed` gives another. Stream data is copied as
// it is. `extra` goes right after the opening "<<" of a dictionary object.
QByteArray renumbered(const Part& part, const Span& span, int base, const std::map<int, int>& renamed,
                      const QByteArray& extra)
{
    const auto newNumber = [&](int old) {
        const auto it = renamed.find(old);
        return it != renamed.end() ? it->second : old + base;
    };
    const char* p = part.bytes.constData() + span.from;
    const char* end = part.bytes.constData() + span.to;
    QByteArray out;
    out.reserve(qsizetype(span.to - span.from) + extra.size() + 16);
    // The header "N G obj".
    const char* header = static_cast<const char*>(std::memchr(p, 'o', size_t(end - p)));
    if (!header || end - header < 3 || std::memcmp(header, "obj", 3) != 0)
        return {};
    out += QByteArray::number(newNumber(span.number)) + " 0 obj";
    p = header + 3;

    struct Token
    {
        qsizetype outFrom = 0; // where its text starts in `out`
        qsizetype length = 0;
        bool integer = false;
    };
    Token last1, last2; // the two tokens before the current one
    bool extraDone = extra.isEmpty();
    while (p < end) {
        const char c = *p;
        if (isWhite(c)) {
            out += c;
            ++p;
            continue;
        }
        Token token;
        token.outFrom = out.size();
        if (c == '(') { // a literal string, nested brackets and escapes
            int depth = 0;
            const char* s = p;
            for (; p < end; ++p) {
                if (*p == '\\') {
                    ++p;
                    continue;
                }
                if (*p == '(')
                    ++depth;
                else if (*p == ')' && --depth == 0) {
                    ++p;
                    break;
                }
            }
            out.append(s, p - s);
        } else if (c == '<' && p + 1 < end && p[1] != '<') { // a hex string
            const char* s = p;
            while (p < end && *p != '>')
                ++p;
            p = std::min(end, p + 1);
            out.append(s, p - s);
        } else if ((c == '<' || c == '>') && p + 1 < end && p[1] == c) {
            out.append(p, 2);
            p += 2;
            if (c == '<' && !extraDone) {
                out += '\n' + extra;
                extraDone = true;
            }
        } else if (c == '%') { // a comment to the line's end
            while (p < end && *p != '\n' && *p != '\r')
                out += *p++;
            continue;
        } else if (isDelimiter(c) && c != '/') {
            out += c;
            ++p;
        } else {
            // A name, a number or a keyword: up to the next white space or delimiter.
            const char* s = p;
            ++p;
            while (p < end && !isWhite(*p) && !isDelimiter(*p))
                ++p;
            const qsizetype length = p - s;
            if (length == 1 && *s == 'R' && last1.integer && last2.integer) {
                // "N G R": N is renumbered, G becomes 0 as in every object here.
                const int old = out.mid(last2.outFrom, last2.length).toInt();
                out.truncate(last2.outFrom);
                out += QByteArray::number(newNumber(old)) + " 0 R";
                last1 = last2 = Token{};
                continue;
            }
            if ((length == 6 && std::memcmp(s, "stream", 6) == 0) ||
                (length == 6 && std::memcmp(s, "endobj", 6) == 0)) {
                // The stream's data and the object's end, as they are.
                out.append(s, end - s);
                return out;
            }
            out.append(s, length);
            token.integer = isDigits(s, p);
        }
        token.length = out.size() - token.outFrom;
        last2 = last1;
        last1 = token;
    }
    return out;
}

class Output
{
public:
    explicit Output(QIODevice& device) : m_device(device) {}
    bool write(const QByteArray& bytes)
    {
        m_ok = m_ok && m_device.write(bytes) == bytes.size();
        m_offset += bytes.size();
        return m_ok;
    }
    qint64 offset() const { return m_offset; }
    bool ok() const { return m_ok; }

private:
    QIODevice& m_device;
    qint64 m_offset = 0;
    bool m_ok = true;
};

} // namespace

bool joinPdfFiles(const QStringList& files, QIODevice& device, QString* error)
{
    if (files.isEmpty()) {
        if (error)
            *error = QStringLiteral("Нет страниц для вывода");
        return false;
    }
    // Object numbers: the new page tree root is 1; each part keeps its own numbers,
    // moved past the parts before it. Each part's page tree becomes a node under the
    // root, so no page needs changing. The parts are read one at a time.
    constexpr int kRoot = 1;
    int base = kRoot;
    int pageTotal = 0;
    int info = 0;
    int catalog = 0;
    std::vector<qint64> offsets(2, -1);
    QByteArray kids;
    Output out(device);
    for (qsizetype i = 0; i < files.size(); ++i) {
        Part part;
        if (!readPart(files[i], part, error))
            return false;
        if (qint64(base) + part.size > kMaxObjects) {
            if (error)
                *error = QStringLiteral("Слишком много объектов PDF");
            return false;
        }
        if (i == 0) {
            out.write(part.bytes.left(part.objects.empty() ? 0 : part.objects.front().from));
            info = part.info + base;
            catalog = part.root + base;
        }
        offsets.resize(size_t(base + part.size), -1);
        for (const Span& span : part.objects) {
            std::map<int, int> renamed;
            QByteArray extra;
            if (span.number == part.pages)
                extra = "/Parent " + QByteArray::number(kRoot) + " 0 R";
            if (i == 0 && span.number == part.root)
                renamed[part.pages] = kRoot;
            const QByteArray object = renumbered(part, span, base, renamed, extra);
            if (object.isEmpty()) {
                if (error)
                    *error = QStringLiteral("Часть PDF %1 повреждена").arg(files[i]);
                return false;
            }
            offsets[size_t(span.number + base)] = out.offset();
            out.write(object);
        }
        kids += QByteArray::number(part.pages + base) + " 0 R\n";
        pageTotal += part.pageCount;
        base += part.size - 1;
    }
    offsets[size_t(kRoot)] = out.offset();
    out.write(QByteArray::number(kRoot) + " 0 obj\n<<\n/Type /Pages\n/Kids\n[\n" + kids + "]\n/Count " +
              QByteArray::number(pageTotal) + "\n>>\nendobj\n");

    const qint64 xref = out.offset();
    const int size = int(offsets.size());
    QByteArray table = "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    table.reserve(table.size() + qsizetype(size) * 20);
    for (int n = 1; n < size; ++n) {
        if (offsets[size_t(n)] < 0)
            table += "0000000000 65535 f \n";
        else
            table += QByteArray::number(offsets[size_t(n)]).rightJustified(10, '0') + " 00000 n \n";
    }
    table += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info " + QByteArray::number(info) +
             " 0 R\n/Root " + QByteArray::number(catalog) + " 0 R\n>>\nstartxref\n" +
             QByteArray::number(xref) + "\n%%EOF\n";
    out.write(table);
    if (!out.ok()) {
        if (error)
            *error = QStringLiteral("Не удалось записать PDF");
        return false;
    }
    return true;
}

} // namespace labels
