/*
 * Turns the chosen code files into rows of code and tail for the code grid, with layout hints
 * beside them. readFiles is the entry: JSON files go straight to the parser, while all others
 * first become one shared list of trimmed byte lines. The filter, a marker on the first line and,
 * for filter 1, the shape of the longest line then pick the reader that fills the rows. Lines may
 * point into the file buffers, so those must live until a reader has turned them into strings.
 * Failures come back as an Import without content that carries a message.
 */
#include "app/CodeImport.h"

#include "common/MainHelpers.h"
#include "common/SuzUnit.h"
#include "platform/Cp1251.h"
#include "platform/JsonText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The separator as a byte, for work on raw lines; kGS below is the same character for decoded
// text.
constexpr char GS = '\x1d';
const QChar kGS(0x1d);

// The cast matters where char is signed: bytes from 0x80 up would be negative and pass as blanks.
// The limit takes in the group separator 0x1D too, so trimming also removes one that stands at
// either end of a line.
bool blankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

// Text of a line file: UTF-8 when its bytes beyond ASCII form valid UTF-8 (a file
// saved in UTF-8, with or without its byte-order mark), else the single-byte code
// page (a file saved so, or re-saved by a spreadsheet program). Text in that code page practically never
// passes for UTF-8: its Cyrillic letters stand side by side, which UTF-8 never allows. Plain ASCII (every
// code) takes the fast way.
QString lineText(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            // The first byte beyond ASCII settles the matter for the whole text, which is decoded
            // once here. The stateless flag makes a sequence cut off at the end count as an error,
            // so such a text goes to the code page as well.
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            QString text = decoder.decode(bytes);
            return decoder.hasError() ? platform::fromCp1251(bytes.toByteArray()) : text;
        }
    return QString::fromLatin1(bytes);
}

// The result is a view on the caller's bytes, so it is good only as long as those bytes live.
QByteArrayView trimmedView(QByteArrayView s)
{
    while (!s.isEmpty() && blankOrControl(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && blankOrControl(s.back()))
        s.chop(1);
    return s;
}

// Every run of double quotes shrunk to one.
QString singleQuotes(const QString& s)
{
    QString out;
    out.reserve(s.size());
    // The test looks at the previous character of the input, not of the output, so a run of any
    // length leaves just its first quote.
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!(s[i] == u'"' && i > 0 && s[i - 1] == u'"'))
            out.append(s[i]);
    return out;
}

// Quotes of a line exported from Kontur: a run of six becomes three and one of
// four two (groups taken from the left), any other run of two or more one.
QString konturQuotes(const QString& s)
{
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != u'"') {
            out.append(s[i++]);
            continue;
        }
        qsizetype n = 0;
        while (i < s.size() && s[i] == u'"') {
            ++n;
            ++i;
        }
        // The remainders pass from one group size to the next. A run of 11 gives 3 for the six, 2
        // for the four and 1 for the one left over, 6 in all; a run of 8 gives 3 + 1 = 4.
        qsizetype keep = (n / 6) * 3;
        n %= 6;
        keep += (n / 4) * 2;
        n %= 4;
        keep += n >= 2 ? 1 : n;
        out.append(QString(keep, u'"'));
    }
    return out;
}

// Column 1 the first 31 characters, column 2 the rest.
void splitAt31(const QString& text, CodeImport::Row& row)
{
    row.filled = true;
    if (text.size() > 31) {
        row.code = text.left(31);
        row.tail = text.mid(31);
    } else {
        row.code = text;
    }
}

// One row of code and tail, cut after the 31st character.
void addSplitRow(CodeImport::Import& im, const QString& text)
{
    CodeImport::Row row;
    splitAt31(text, row);
    im.rows.push_back(std::move(row));
}

// A line in double quotes loses the opening quote and, when there, the closing one.
bool unquote(QString& s)
{
    if (!s.startsWith(u'"'))
        return false;
    s.remove(0, 1);
    // Tested after the opening quote is gone, so a line that is a single quote becomes empty and
    // is not shortened twice.
    if (s.endsWith(u'"'))
        s.chop(1);
    return true;
}

// Columns 3 and 4 of a tab-separated line: the product name after the second tab
// and the GTIN between the first and the second.
void tabColumns(const QString& s, CodeImport::Row& row)
{
    const qsizetype t1 = s.indexOf(u'\t');
    QString gtin, name;
    if (t1 >= 0) {
        const qsizetype t2 = s.indexOf(u'\t', t1 + 1);
        // With one tab only, everything behind it is the GTIN and the name stays empty.
        gtin = t2 >= 0 ? s.mid(t1 + 1, t2 - t1 - 1) : s.mid(t1 + 1);
        if (t2 >= 0)
            name = s.mid(t2 + 1);
    }
    // The name goes first because extra starts at column 3, although the GTIN comes first in the
    // line. Both entries are set even without a tab.
    row.extra = {name, gtin};
}

using CodeImport::Import;
using CodeImport::Row;

// The content stays None, which tells the caller to show the message and leave the grid alone.
Import failure(const QString& message)
{
    Import im;
    im.message = message;
    return im;
}

const QString kNoCodes = u"Открываемые файлы не содержат кодов маркировки"_s;
const QString kNoCodesXml = u"В выбранном файле отсутствуют коды маркировки"_s;

bool anyFilled(const std::vector<Row>& rows)
{
    for (const Row& r : rows)
        if (r.filled)
            return true;
    return false;
}

// Trailing rows without a number go; one row always stays.
void dropTrailingEmpty(std::vector<Row>& rows)
{
    // Empty rows between filled ones stay, so the rows behind them keep their places.
    while (rows.size() > 1 && !rows.back().filled)
        rows.pop_back();
    if (rows.empty())
        rows.emplace_back();
}

// ---- line files

// The line list of the chosen files: a UTF-16 file taken as its text in UTF-8, a
// UTF-8 byte-order mark at a file's start dropped, lines broken at CR LF, LF or CR, each line trimmed of
// blanks and control characters and kept when 13 bytes or longer. The lines point into `buffers`, which keeps
// the files' bytes. False when a file cannot be read.
bool readLineList(const QStringList& files, std::vector<QByteArray>& buffers, std::vector<QByteArray>& lines)
{
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Growing the vector moves the QByteArray objects but not their heap data, so lines that
        // point into earlier files stay valid.
        buffers.push_back(file.readAll());
        if (file.error() != QFileDevice::NoError)
            return false;
        // The conversion changes the buffer itself and so must come before any pointer into it is
        // taken.
        platform::utf16ToUtf8(buffers.back());
        const QByteArray& data = buffers.back();
        const char* p = data.constData();
        const char* const end = p + data.size();
        if (data.startsWith("\xEF\xBB\xBF"))
            p += 3;
        while (p < end) {
            // CR LF, LF and CR each end a line.
            const char* e = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!e)
                e = end;
            // The search for CR stops at the LF already found, so whichever comes first ends the
            // line.
            if (const void* cr = std::memchr(p, '\r', size_t(e - p)))
                e = static_cast<const char*>(cr);
            const char* b = p;
            const char* t = e;
            // CR LF is stepped over as one line end. In "A", CR, LF, "B" the search lands on the
            // CR and the next line starts two bytes later, at "B".
            p = (e < end && *e == '\r' && e + 1 < end && e[1] == '\n') ? e + 2 : e + 1;
            while (b < t && blankOrControl(*b))
                ++b;
            while (t > b && blankOrControl(t[-1]))
                --t;
            // The limit counts bytes, not characters: seven Cyrillic letters pass in UTF-8 with 14
            // bytes and are dropped in windows-1251 with 7.
            if (t - b < 13)
                continue;
            if (!std::memchr(b, '\0', size_t(t - b))) {
                // fromRawData copies nothing, which spares a second copy of large files but ties
                // the line to its buffer.
                lines.push_back(QByteArray::fromRawData(b, t - b));
                continue;
            }
            // A NUL never belongs to a code; dropping it keeps the rest of the line.
            QByteArray line(b, t - b);
            line.replace('\0', QByteArray());
            line = trimmedView(line).toByteArray();
            // The length is tested again because the dropped NULs may have brought the line under
            // the limit. This line owns its bytes, unlike the raw ones.
            if (line.size() >= 13)
                lines.push_back(std::move(line));
        }
    }
    return true;
}

// "CZ", "1C", "Kontur" or "Atol" for the longest line of the list.
QString fileKindOf(const std::vector<QByteArray>& lines)
{
    // One line speaks for the whole list, even when it comes from several files; of equally long
    // lines the first counts. An empty list gives "CZ".
    const QByteArray* longest = nullptr;
    for (const QByteArray& line : lines)
        if (!longest || line.size() > longest->size())
            longest = &line;
    QString kind = u"CZ"_s;
    if (!longest)
        return kind;
    const QByteArray& s = *longest;
    // 1C writes the escape in capitals, other programs in small letters.
    const int escapes = Shoes::SubStrCount(QByteArrayLiteral("\\u001d"), s.toLower());
    const int tabs = Shoes::SubStrCount(QByteArrayLiteral("\t"), s);
    if (escapes == 2 && tabs == 2)
        kind = u"1C"_s;
    if (escapes != 2 && tabs == 2)
        kind = u"Kontur"_s;
    // An Atol line starts with 14 characters that come again inside the code behind them. This
    // test runs last, so it overrides a "1C" or "Kontur" found by the tabs.
    const QByteArray rest = s.mid(14);
    if (rest.contains(s.left(14)) && Shoes::SubStrCount(QByteArray(1, GS), rest) == 2)
        kind = u"Atol"_s;
    return kind;
}

// Code and tail of one order-station line.
Row splitSuzLine(QByteArrayView line, const QString& kodTG)
{
    // With a separator in the line, the first one marks the cut and the tail keeps it. Without
    // one, the total length and the marks "91", "92" and "93" at fixed places decide; a line that
    // fits no length stays whole in the code.
    const QByteArrayView s = trimmedView(line);
    const QByteArray gs(1, GS);
    // Characters at a position counted from 1.
    auto at = [&s](qsizetype pos, QByteArrayView text) {
        // The length is checked first because sliced must not reach past the end.
        return s.size() >= pos - 1 + text.size() && s.sliced(pos - 1, text.size()) == text;
    };
    // A long tail "91" key "92" crypto code gets its two separators back.
    QByteArray built;
    // The tail may end up as a view into `built`, so `built` has to stay untouched until the row
    // is made. A tail without both marks is returned as it came.
    auto longTail = [&gs, &built](QByteArrayView t) -> QByteArrayView {
        if (!(t.startsWith("91") && t.size() >= 8 && t.sliced(6, 2) == "92"))
            return t;
        built = gs + t.first(6).toByteArray() + gs + t.sliced(6).toByteArray();
        return built;
    };
    QByteArrayView code = s, tail;
    const qsizetype sep = s.indexOf(GS);
    if (sep >= 0) {
        code = s.first(sep);
        tail = s.sliced(sep);
    } else {
        // The short tail "93" + 4 characters behind an identification code of n.
        auto shortTail = [&](qsizetype n) {
            code = s.first(n);
            // The tail is always 6 characters, so each length below is the code plus 6: 24 + 6 =
            // 30, 25 + 6 = 31, 26 + 6 = 32, 31 + 6 = 37.
            built = gs + s.sliced(n, 6).toByteArray();
            tail = built;
        };
        switch (s.size()) {
        case 30:
            if (at(25, "93"))
                shortTail(24);
            break;
        case 31:
            // The same length and mark mean nothing for other product groups, where the line stays
            // whole.
            if (at(26, "93") && (kodTG == u"beer" || kodTG == u"nabeer"))
                shortTail(25);
            break;
        case 32:
            if (at(27, "93"))
                shortTail(26);
            break;
        case 37:
            if (at(32, "93"))
                shortTail(31);
            break;
        case 76:
            if (at(25, "91") && at(31, "92")) {
                // 76 is a code of 24, the "91" part of 6 and a "92" part of 46. The two separators
                // make the tail 54 long.
                code = s.first(24);
                built = gs + s.sliced(24, 6).toByteArray() + gs + s.sliced(30).toByteArray();
                tail = built;
            }
            break;
        case 83:
        case 127:
            // 83 is 31 + 52 and 127 is 31 + 96; the 90 below is 38 + 52. The cut is made by length
            // alone, and longTail adds separators only when it finds its marks.
            code = s.first(31);
            tail = longTail(s.sliced(31));
            break;
        case 90:
            code = s.first(38);
            tail = longTail(s.sliced(38));
            break;
        case 89:
            // Here each separator was written as a three-byte sequence. Two of them bring 89 bytes
            // down to 85, a code of 31 and a tail of 54, so the replacing must come before the
            // cut.
            built = s.toByteArray().replace("\xE2\x86\x94", gs);
            code = QByteArrayView(built).first(std::min<qsizetype>(31, built.size()));
            tail = QByteArrayView(built).sliced(code.size());
            break;
        default:
            break;
        }
    }

    // Toys and vehicle fluids may come as EAN-13 with a text behind it.
    if ((kodTG == u"autofluids" || kodTG == u"toys") && code.size() <= 23 && tail.isEmpty() &&
        code.size() != 13 && code.size() != 14) {
        // For a "0", 13 digits, ";" and "abc" the zero goes first, which puts the ";" at index 13.
        // The code becomes the 13 digits and the tail "abc". Such a tail is plain text without a
        // group separator.
        if (code.startsWith('0'))
            code = code.sliced(1);
        if (code.size() >= 14 && (code[13] == '\t' || code[13] == ' ' || code[13] == ';')) {
            tail = trimmedView(code.sliced(14));
            code = code.first(13);
        }
    }

    Row row;
    row.filled = true;
    // The strings made here own their text, so the views into the line and `built` are no longer
    // needed afterwards.
    row.code = lineText(code);
    row.tail = lineText(tail);
    return row;
}

void readAtol(const std::vector<QByteArray>& lines, Import& im)
{
    im.hideNarrowTail = true;
    for (const QByteArray& line : lines) {
        const QByteArray gtin = line.left(14);
        QByteArray rest = line.mid(14);
        const qsizetype at = rest.indexOf(gtin); // 0-based; the "01" stands at at-2
        // Behind a tab and a quote the repeated GTIN is found at 4, so the quote is at 1 and the
        // cut starts there. Doubled quotes are then halved and the outer pair removed. Without the
        // quote the GTIN is at 3 and the cut starts at 1, on the "01". When it is not found, the
        // rest is taken as it is.
        if (at >= 3 && rest[at - 3] == '"') {
            rest = rest.mid(at - 3).replace("\"\"", "\"");
            rest = rest.mid(1, rest.size() - 2);
        } else if (at >= 2) {
            rest = rest.mid(at - 2);
        }
        Row row;
        splitAt31(lineText(rest), row);
        im.rows.push_back(std::move(row));
    }
}

void readKontur(const std::vector<QByteArray>& lines, bool konturKind, Import& im)
{
    im.colCount = 5;
    im.titles = {{4, u"Код товара (GTIN)"_s}, {3, u"Наименование (Pr3)"_s}};
    for (const QByteArray& line : lines) {
        QString s = lineText(line);
        // The order of the two steps differs and matters. A line that opens with three quotes
        // keeps one of them under konturKind, since one is removed and the other two shrink to
        // one; otherwise the three shrink to one, which is then removed.
        if (s.startsWith(u'"')) {
            if (konturKind)
                s = konturQuotes(s.mid(1));
            else
                s = singleQuotes(s).mid(1);
        }
        Row row;
        row.filled = true;
        row.code = s.left(31);
        const qsizetype tab = s.indexOf(u'\t');
        // The tail ends at the first tab: with the tab at index 85 it has 85 - 31 = 54 characters.
        // A tab at 31 or earlier means there is no tail.
        row.tail = tab < 0 ? s.mid(31) : (tab > 31 ? s.mid(31, tab - 31) : QString());
        if (row.tail.endsWith(u'"'))
            row.tail.chop(1);
        tabColumns(s, row);
        im.rows.push_back(std::move(row));
    }
}

void read1C(const std::vector<QByteArray>& lines, Import& im)
{
    im.colCount = 5;
    im.titles = {{4, u"Код товара (GTIN)"_s}, {3, u"Наименование (Pr3)"_s}};
    bool first = true;
    for (const QByteArray& line : lines) {
        QString s = lineText(line);
        // Replaced before any cutting, because the escape takes six characters and the positions
        // below count the separator as one.
        s.replace(u"\\u001D"_s, QString(kGS), Qt::CaseInsensitive);
        if (s.isEmpty())
            continue;
        if (first) {
            // Only the first line of the whole list loses what stands before its first "0", not
            // the first line of each file.
            const qsizetype zero = s.indexOf(u'0');
            if (zero > 0)
                s.remove(0, zero);
            first = false;
        }
        Row row;
        row.filled = true;
        row.code = s.left(31);
        // 54 is the length of a tail with separator, 6 characters, separator and 46 characters.
        // The limit keeps the tab columns behind such a tail out of it.
        row.tail = s.mid(31, 54);
        tabColumns(s, row);
        im.rows.push_back(std::move(row));
    }
}

void readOfd(const std::vector<QByteArray>& lines, Import& im)
{
    for (const QByteArray& line : lines) {
        QString s = lineText(line);
        // The outer quotes go first, so a closing quote is told apart from the escaped ones
        // inside. Lines without an opening quote keep their backslashes.
        if (unquote(s))
            s.replace(u"\\\""_s, u"\""_s);
        addSplitRow(im, s);
    }
}

void readExcel(const std::vector<QByteArray>& lines, Import& im)
{
    im.hideNarrowTail = true;
    im.clearNarrowTailTitle = true;
    for (const QByteArray& line : lines) {
        QString s = lineText(line);
        if (unquote(s)) {
            // A quoted cell doubles each quote inside it, so four in a row stand for two in the
            // code. Removing two keeps both, where singleQuotes would leave only one.
            const qsizetype four = s.indexOf(u"\"\"\"\""_s);
            if (four >= 0)
                s.remove(four, 2);
            else
                s = singleQuotes(s);
        }
        // A spreadsheet keeps the group separator as "_x001D_".
        s.replace(u"_x001D_"_s, QString(kGS), Qt::CaseInsensitive);
        // The cut comes last, since "_x001D_" shrinks from seven characters to one and would shift
        // the 31st place.
        addSplitRow(im, s);
    }
}

void readBrackets(const std::vector<QByteArray>& lines, Import& im)
{
    im.hideNarrowTail = true;
    im.clearNarrowTailTitle = true;
    for (const QByteArray& line : lines) {
        QString s = lineText(line);
        if (s.startsWith(u'(')) {
            // The brackets go from right to left so that the earlier positions stay true. In
            // "(01)", 14 digits, "(21)" they stand at 0, 3, 18 and 21.
            if (s.size() >= 22 && s[21] == u')')
                s.remove(21, 1);
            if (s.size() >= 19 && s[18] == u'(')
                s.remove(18, 1);
            if (s.size() >= 4 && s[3] == u')')
                s.remove(3, 1);
            s.remove(0, 1);
        }
        addSplitRow(im, s);
    }
}

Import readRemains(const std::vector<QByteArray>& lines)
{
    Import im;
    im.content = Import::Content::Remains;
    im.colCount = 6;
    im.titles = {{0, u"№"_s},    {1, u"КИ (код идентификации)"_s}, {2, QString()},
                 {3, QString()}, {4, u"Описание товаров"_s},       {5, u"EAN-13"_s}};
    im.hiddenCols = {2, 3};
    for (size_t i = 1; i < lines.size(); ++i) {
        Row row;
        const QByteArray& line = lines[i];
        // A line without its first semicolon right behind 31 bytes, or one that is too long, still
        // adds an unfilled row and so keeps its place in the grid.
        if (line.size() <= CodeImport::kMaxCodeLine && line.indexOf(';') == 31) {
            const QString s = lineText(line);
            row.filled = true;
            row.code = s.left(31);
            const QString rest = s.mid(32);
            const qsizetype semi = rest.indexOf(u';');
            // The first entry is the hidden column 3. A rest of "Boots;123" puts "Boots" into
            // column 4 and "123" into column 5; without a second semicolon all of it goes to
            // column 4.
            row.extra = {QString(), semi >= 0 ? rest.left(semi) : rest,
                         semi >= 0 ? rest.mid(semi + 1) : QString()};
        }
        im.rows.push_back(std::move(row));
    }
    return im;
}

// ---- XML

// Every text between `open` and `close`, in document order. A value whose closing
// text is missing (a cut-off file) ends the search.
void collectBetween(const QString& text, const QString& open, const QString& close, QStringList& out,
                    bool packageId = false)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            return;
        const qsizetype valueAt = start + open.size();
        const qsizetype end = text.indexOf(close, valueAt);
        if (end < 0)
            return;
        QString value = text.mid(valueAt, end - valueAt);
        // An SSCC of 18 digits is written with its two leading zeros.
        if (packageId && value.size() == 18)
            value.prepend(u"00"_s);
        value = SUZ_Unit::XMLtoString(value);
        if (!value.isEmpty())
            out << value;
        // The search goes on behind the closing text, so a closing quote is not read again as part
        // of the next value.
        from = end + close.size();
    }
}

Import readXml(const std::vector<QByteArray>& lines)
{
    QStringList codes;
    const QByteArray forms[] = {"=\"1115131\"", "=\"1175014\""};
    const QByteArray* updLine = nullptr;
    const QByteArray* updForm = nullptr;
    // The first line that holds one of the form codes makes the file a UPD. That line is kept
    // because it also tells the encoding.
    for (const QByteArray& line : lines) {
        for (const QByteArray& form : forms)
            if (line.contains(form)) {
                updForm = &form;
                break;
            }
        if (updForm) {
            updLine = &line;
            break;
        }
    }

    if (updLine) {
        // The lines are joined again so that an element may span lines and one line may hold many
        // values.
        QByteArray whole;
        qsizetype total = 0;
        for (const QByteArray& line : lines)
            total += line.size() + 2;
        whole.reserve(total);
        for (const QByteArray& line : lines) {
            whole += line;
            whole += "\r\n";
        }
        // A single-byte file names its form code after " КНД" in windows-1251; any
        // other is UTF-8. A file that claims neither is taken as single-byte, so
        // its element names still match.
        const QByteArray knd = platform::toCp1251(u" КНД"_s) + *updForm;
        const QString text = updLine->contains(knd) ? platform::fromCp1251(whole) : lineText(whole);
        // Each pass runs over the whole text, so the codes are grouped by element and not in the
        // order of the file.
        collectBetween(text, u"ИдентТрансУпак=\""_s, u"\""_s, codes, true);
        collectBetween(text, u"<НомУпак>"_s, u"</НомУпак>"_s, codes);
        collectBetween(text, u"<КИЗ>"_s, u"</КИЗ>"_s, codes);
    } else {
        // Operator documents: one value per line, opening tag and value on that line.
        for (const QByteArray& line : lines) {
            // The caller must have found `open` in the line already. When `close` is missing, the
            // value runs to the end of the line.
            auto after = [&line](const QByteArray& open, const QByteArray& close) {
                const qsizetype at = line.indexOf(open) + open.size();
                const qsizetype end = line.indexOf(close, at);
                return line.mid(at, end < 0 ? -1 : end - at);
            };
            QString value;
            // CDATA is tested first because it may stand inside the other elements. XML has no
            // escapes in it, so its text is not passed through XMLtoString.
            if (line.contains("[CDATA["))
                value = lineText(after("[CDATA[", "]]"));
            else if (line.contains("<ki>"))
                value = SUZ_Unit::XMLtoString(lineText(after("<ki>", "</ki>")));
            else if (line.contains("<cis>"))
                value = SUZ_Unit::XMLtoString(lineText(after("<cis>", "</cis>")));
            else
                continue;
            if (!value.isEmpty())
                codes << value;
        }
    }

    if (codes.isEmpty())
        return failure(kNoCodesXml);
    Import im;
    im.content = Import::Content::Xml;
    im.hideNarrowTail = true;
    im.selectFirstRow = true;
    im.rows.resize(size_t(codes.size()));
    for (qsizetype i = 0; i < codes.size(); ++i) {
        im.rows[size_t(i)].filled = true;
        // XML codes go whole into column 1, without the cut at 31.
        im.rows[size_t(i)].code = codes[i];
    }
    return im;
}

// ---- JSON

Import readJson(const QStringList& files)
{
    QStringList codes;
    for (const QString& name : files) {
        QFile file(name);
        // One file that fails ends the whole import; codes already taken from earlier files are
        // dropped with it.
        if (!file.open(QIODevice::ReadOnly))
            return failure(u"Не удалось открыть файл "_s + name);
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return failure(u"Не удалось открыть файл "_s + name);
        const QString notParsed = u"Не удалось разобрать json в файле "_s + name;
        const nlohmann::json doc = platform::jsontext::parseOrDiscarded(bytes);
        if (doc.is_discarded() || !doc.is_object())
            return failure(notParsed);
        const nlohmann::json* list = nullptr;
        bool plain = false;
        // The names are tried in this order and the first non-empty array is used, so an empty
        // "sntins" does not hide a filled "products".
        for (const char* member : {"sntins", "products", "products_list"}) {
            const auto it = doc.find(member);
            if (it != doc.end() && it->is_array() && !it->empty()) {
                list = &*it;
                // The entries of "sntins" are the codes themselves; in the other two lists each
                // code is the "cis" member of an object.
                plain = std::strcmp(member, "sntins") == 0;
                break;
            }
        }
        if (!list)
            return failure(notParsed);
        for (const nlohmann::json& element : *list) {
            const nlohmann::json* value = &element;
            if (!plain) {
                if (!element.is_object())
                    continue;
                const auto cis = element.find("cis");
                if (cis == element.end())
                    continue;
                value = &*cis;
            }
            // Entries of another type are passed over without a message.
            if (value->is_string())
                codes << QString::fromStdString(value->get<std::string>());
        }
    }
    if (codes.isEmpty())
        return failure(kNoCodes);
    Import im;
    im.content = Import::Content::Json;
    im.fitBoth = true;
    im.rows.resize(size_t(codes.size()));
    for (qsizetype i = 0; i < codes.size(); ++i)
        splitAt31(codes[i], im.rows[size_t(i)]);
    return im;
}

} // namespace

// ---------------------------------------------------------------------------

namespace Shoes {

QString AddGS(const QString& s)
{
    // Positions below count from 1, as the rules are written.
    auto at = [&s](int pos, const char* text) {
        // mid gives a shorter or empty text beyond the end, so a short code simply fails the
        // comparison and needs no length check.
        return s.mid(pos - 1, qsizetype(std::strlen(text))) == QLatin1String(text);
    };
    QString r = s;
    auto insertGs = [&r](int pos) { r.insert(pos - 1, kGS); };
    auto setGs = [&r](int pos) { r[pos - 1] = kGS; };
    const qsizetype n = s.size();

    if (at(32, "91") && at(38, "92")) {
        // The right separator goes in first. Putting the one at 32 in first would push the "92"
        // from 38 to 39.
        insertGs(38);
        insertGs(32);
    } else if (at(32, "?91") && at(39, "?92")) {
        // Here the "?" already takes the separator's place, so it is overwritten and the length
        // stays. That is also why the second mark is looked for at 39 and not at 38.
        setGs(32);
        setGs(39);
    } else if (at(25, "91") && at(31, "92")) {
        insertGs(31);
        insertGs(25);
    } else if (at(25, "?91") && at(32, "?92")) {
        setGs(25);
        setGs(32);
    } else if (at(39, "91") && at(45, "92")) {
        insertGs(45);
        insertGs(39);
    } else if (at(39, "?91") && at(46, "?92")) {
        setGs(39);
        setGs(46);
    } else if (at(25, "93") && n == 30) {
        // The short tail has a single mark, which could also occur by chance in a serial number,
        // so the total length must fit too: 24 + 6 = 30, or 31 with the "?".
        insertGs(25);
    } else if (at(25, "?93") && n == 31) {
        setGs(25);
    } else if (at(32, "93") && n == 37) {
        insertGs(32);
    } else if (at(32, "?93") && n == 38) {
        setGs(32);
    }
    return r;
}

int SubStrCount(const QString& part, const QString& text)
{
    // An empty part would be found at every position without moving on, and the loop would never
    // end.
    if (part.isEmpty())
        return 0;
    int count = 0;
    // Each search starts behind the last hit, so "aa" counts once in "aaa" and twice in "aaaa".
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.size()))
        ++count;
    return count;
}

// The same count on bytes, for fileKindOf, which works on lines not yet decoded.
int SubStrCount(const QByteArray& part, const QByteArray& text)
{
    if (part.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.size()))
        ++count;
    return count;
}

qint64 FileSizeOf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 size = file.size();
    file.close();
    // An empty file gives 2, so 0 always means that the file could not be opened.
    return size + 2;
}

} // namespace Shoes

// ---------------------------------------------------------------------------

namespace CodeImport {

QString dialogCaption()
{
    return u"Файл с кодами маркировки"_s;
}

QString dialogFilter()
{
    // The pairs must stand in the order of the Filter values, since readFiles gets the position of
    // the chosen pair, counted from 1. A "|" inside a description would break the list.
    return QStringList{u"Файлы полученные из СУЗ ЧЗ (*.csv, *.txt)"_s,
                       u"*.csv;*.txt"_s,
                       u"Файлы полученные из Контур.Маркировка (*.csv)"_s,
                       u"*.csv"_s,
                       u"Файлы полученные из Платформа.ОФД (*.csv)"_s,
                       u"*.csv"_s,
                       u"Коды из документов \"Честного знака\" или УПД (*.xml)"_s,
                       u"*.xml"_s,
                       u"Коды, сохраненные из Excel (*.csv, *.txt)"_s,
                       u"*.csv;*.txt"_s,
                       u"Коды, сохраненные из 1С (со скобками)(*.csv, *.txt)"_s,
                       u"*.csv;*.txt"_s,
                       u"Коды, полученные по API(*.json)"_s,
                       u"*.json"_s}
        .join(u'|');
}

QString startFolder(const QString& remembered)
{
    QString dir = remembered;
    // The host is asked before the folder is looked up, because a lookup on a dead network host
    // can block for long. For "\\srv\codes" the next backslash is at 5, so the host is the 3
    // characters from 2, "srv".
    if (dir.size() > 2 && dir.startsWith(u"\\\\"_s)) {
        const qsizetype end = dir.indexOf(u'\\', 2);
        const QString host = dir.mid(2, end < 0 ? -1 : end - 2);
        if (!Shoes::HostReachable(host, 500))
            dir.clear();
    }
    return !dir.isEmpty() && QFileInfo(dir).isDir() ? dir : QString();
}

QString folderOf(const QString& fileName)
{
    return QFileInfo(fileName).absolutePath();
}

Import readFiles(const QStringList& files, int filter, const QString& kodTG)
{
    if (filter < SuzFile || filter > JsonFile)
        filter = SuzFile;
    // JSON is taken before the line list is built, which would trim the text and drop its short
    // lines.
    if (filter == JsonFile)
        return readJson(files);

    // The buffers stay here until the function returns, as the lines point into them; the readers
    // put only strings of their own into the rows.
    std::vector<QByteArray> buffers, lines;
    if (!readLineList(files, buffers, lines))
        return failure(u"Не удалось открыть файл с кодами маркировки"_s);
    if (lines.empty())
        return failure(kNoCodes);

    Import im;
    // The marker on the first line outweighs the chosen filter, XML included.
    if (lines.front().contains("Acceptance_Textorian")) {
        im = readRemains(lines);
    } else if (filter == XmlFile) {
        return readXml(lines);
    } else {
        // Overlong lines go before fileKindOf, or one of them would be the longest and decide the
        // kind for all. XML has already left by then, since a whole document may stand on one
        // line.
        std::erase_if(lines, [](const QByteArray& l) { return l.size() > kMaxCodeLine; });
        if (lines.empty())
            return failure(kNoCodes);
        im.content = Import::Content::Lines;
        // The kind is worked out for every line filter, but it picks the reader only under
        // SuzFile.
        im.fileKind = fileKindOf(lines);
        im.rows.reserve(lines.size());
        switch (filter) {
        case SuzFile:
            if (im.fileKind == u"Atol") {
                readAtol(lines, im);
            } else if (im.fileKind == u"Kontur") {
                readKontur(lines, true, im);
            } else if (im.fileKind == u"1C") {
                read1C(lines, im);
            } else {
                im.fitBoth = true;
                for (const QByteArray& line : lines)
                    im.rows.push_back(splitSuzLine(line, kodTG));
            }
            break;
        case KonturFile:
            readKontur(lines, false, im);
            break;
        case OfdFile:
            readOfd(lines, im);
            break;
        case ExcelFile:
            readExcel(lines, im);
            break;
        case BracketFile:
            readBrackets(lines, im);
            break;
        default:
            break;
        }
    }
    // A file whose lines all came to nothing leaves the grid as it was.
    if (!anyFilled(im.rows))
        return failure(kNoCodes);
    // At least one row is filled at this point, so the trimming stops at the last filled one.
    dropTrailingEmpty(im.rows);
    return im;
}

} // namespace CodeImport
