/*
 * Turns marking codes into the bytes of a code file and back. Save runs BadCode over the lines
 * first and writes the output of Bytes only when nothing was found, so a rejected list does not
 * reach the disk. CodeLine prepares a received code for such a file, and CodePart and TailPart cut
 * a line at its first group separator.
 */
#include "orders/KodFile.h"

#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"

#include <QFile>
#include <QRegularExpression>

namespace KodFile {

QByteArray Bytes(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (const QString& line : lines) {
        out += platform::toCp1251(line);
        out += "\r\n";
    }
    return out;
}

// An empty line has no characters and so is not the one returned, which lets Save take an empty
// result as "nothing found".
QString BadCode(const QStringList& lines)
{
    for (const QString& line : lines)
        for (const QChar c : line)
            if ((c.unicode() < 0x20 && c != kGS) || c.unicode() == 0x7F)
                return line;
    return {};
}

QString Visible(const QString& code)
{
    QString out;
    for (const QChar c : code) {
        if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if ((c.unicode() < 0x20 && c != kGS) || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString BadCodeMessage(const QString& code)
{
    return QStringLiteral("Код маркировки содержит управляющий символ, коды не сохранены: ") + Visible(code);
}

bool Save(const QString& path, const QStringList& lines, QString* error)
{
    const QString bad = BadCode(lines);
    if (!bad.isEmpty()) {
        if (error)
            *error = BadCodeMessage(bad);
        return false;
    }
    return platform::writeFileAtomically(path, Bytes(lines), error);
}

QStringList Read(const QString& path, bool* ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    const QByteArray bytes = f.readAll();
    QStringList lines;
    qsizetype start = 0;
    // A closing LF ends the loop, so "A\r\nB\r\n" gives two lines, not three.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        // The stop > start test keeps an empty line from looking at a byte before its own start.
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines << platform::fromCp1251(bytes.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

QString CodeLine(const QString& code)
{
    if (!code.contains(QLatin1String("\\u001"), Qt::CaseInsensitive))
        return code;
    static const QRegularExpression escape(QStringLiteral("\\\\u001d"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = code;
    out.replace(escape, QString(kGS));
    return out;
}

// A line without byte 29 is all code with an empty tail, so CodePart + TailPart gives back the
// line.
QString CodePart(const QString& line)
{
    const qsizetype gs = line.indexOf(kGS);
    return gs < 0 ? line : line.left(gs);
}

QString TailPart(const QString& line)
{
    const qsizetype gs = line.indexOf(kGS);
    return gs < 0 ? QString() : line.mid(gs);
}

} // namespace KodFile
