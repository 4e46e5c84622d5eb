/*
 * Splits delimited text into fields in one forward scan, puts such fields into a grid row, and
 * trims the ends of lines. Blank here means any code up to 0x20, so a no-break space (0xA0) stays
 * as text.
 */
#include "platform/DelimitedText.h"

#include "platform/StringGrid.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

} // namespace

QStringList SplitDelimitedRow(const QString& text, QChar delimiter, QChar quote)
{
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isBlankOrControl(text[i]))
            ++i;
    };
    skipBlanks();
    // Each pass starts on a non-blank character and takes a field, a delimiter or both, so the
    // loop ends. Text right after a closing quote is a new field: "a"b gives a and b.
    while (i < n) {
        QString field;
        if (text[i] == quote) {
            ++i;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        field += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlankOrControl(text[i]) && text[i] != delimiter)
                ++i;
            field = text.mid(start, i - start);
        }
        fields << field;
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            // The loop would end before reading a field after the last delimiter: "a," gives a and
            // an empty one.
            if (i + 1 == n)
                fields << QString();
            ++i;
            skipBlanks();
        }
    }
    return fields;
}

void SetDelimitedRow(StringGrid& grid, int row, const QString& text, QChar delimiter, QChar quote)
{
    const QStringList fields = SplitDelimitedRow(text, delimiter, quote);
    // Entries without a field stay null, unlike the blank for an empty field: "a,," in four
    // columns gives a, blank, blank, null.
    QStringList cells(grid.ColCount());
    const int count = std::min<int>(int(fields.size()), grid.ColCount());
    for (int c = 0; c < count; ++c)
        cells[c] = fields[c].isEmpty() ? u" "_s : fields[c];
    grid.setRows(row, cells);
}

QByteArray TrimControls(const QByteArray& line)
{
    qsizetype b = 0;
    qsizetype e = line.size();
    // Where char is signed, bytes from 0x80 up would be negative without the cast and cut as
    // controls.
    while (b < e && quint8(line[b]) <= 0x20)
        ++b;
    while (e > b && quint8(line[e - 1]) <= 0x20)
        --e;
    return line.mid(b, e - b);
}

QString TrimControls(const QString& line)
{
    qsizetype b = 0;
    qsizetype e = line.size();
    while (b < e && line[b].unicode() <= 0x20)
        ++b;
    while (e > b && line[e - 1].unicode() <= 0x20)
        --e;
    return line.mid(b, e - b);
}

} // namespace platform
