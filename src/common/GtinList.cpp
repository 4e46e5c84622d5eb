/*
 * Converts rows of fields to lines of a text file and back, and builds the file names from a group
 * word and an INN. Reading decodes the whole file, cuts it at line feeds and splits each line into
 * fields; writing joins the fields, encodes the text and hands it over in one call. A double quote
 * inside a field is stored as &quot; and reading leaves it so, which is why unquoteListFields is a
 * separate step after readGtinList.
 */
#include "common/GtinList.h"

#include "common/MainHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace GtinList {

namespace {

// Blanks separate fields; a NUL counts as one, so that every character moves the scan.
bool isBlankChar(QChar c)
{
    return c.unicode() <= 0x20;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// A leading byte-order mark selects UTF-8 and is dropped, so it never becomes part of the first
// field; other content is taken as windows-1251.
QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return QString::fromUtf8(bytes.mid(3));
    return platform::fromCp1251(bytes);
}

// An empty result means no usable name: the word is empty, the INN fails its check, or the word
// holds a disallowed character. writeGtinList refuses such a path.
QString participantFile(const QString& groupCaption, const QString& groupCode, const QString& inn,
                        const QString& extension)
{
    const QString word = groupWord(groupCaption, groupCode);
    const QString number = inn.trimmed();
    if (word.isEmpty() || !Shoes::CheckINN(number))
        return {};
    // Only ASCII letters, digits and underscores pass, so a group code cannot bring a path
    // separator or a dot into the file name.
    for (const QChar c : word)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return {};
    return platform::homePath(u"Gtin_"_s + word + u'_' + number + extension);
}

} // namespace

// Two captions, matched exactly, have words of their own, which keeps their files apart from those
// named by the plain group code.
QString groupWord(const QString& groupCaption, const QString& groupCode)
{
    if (groupCaption == u"ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)"_s)
        return u"lp3v"_s;
    if (groupCaption == u"ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ"_s)
        return u"lp4v"_s;
    return groupCode;
}

QString storeFile(const QString& groupCaption, const QString& groupCode, const QString& inn)
{
    return participantFile(groupCaption, groupCode, inn, u".ini"_s);
}

QString listFile(const QString& groupCaption, const QString& groupCode, const QString& inn)
{
    return participantFile(groupCaption, groupCode, inn, u".txt"_s);
}

// Fields end at a semicolon or a blank, and blanks around a semicolon are ignored: both "a;b" and
// "a b" give two fields, "a;;b" gives an empty one in the middle. A blank line gives no fields.
QStringList splitListLine(const QString& line)
{
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlankChar(line.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < n && fields.size() <= kListColumns) {
        QString field;
        if (line.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (line.at(i) == u'"') {
                    // A doubled quote inside a quoted field stands for one quote; a single one
                    // closes the field. Without a closing quote the field runs to the end of the
                    // line.
                    if (i + 1 < n && line.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line.at(i++);
            }
        } else {
            const qsizetype start = i;
            while (i < n && line.at(i).unicode() > 0x20 && line.at(i) != u';')
                ++i;
            field = line.mid(start, i - start);
        }
        fields << field;
        skipBlanks();
        if (i < n && line.at(i) == u';') {
            if (i + 1 == n)
                fields << QString(); // a closing ";" still gives its empty field
            ++i;
            skipBlanks();
        }
    }
    // The loop may read past the limit, and a closing semicolon may add one more field, so the
    // surplus is cut here.
    if (fields.size() > kListColumns)
        fields.erase(fields.begin() + kListColumns, fields.end());
    return fields;
}

QString joinListLine(const QStringList& fields)
{
    // A line of one empty field is written as an empty quoted field: an empty line
    // holds no field at all.
    if (fields.size() == 1 && fields.front().isEmpty())
        return u"\"\""_s;
    QString out;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const QString& f = fields[k];
        if (k > 0)
            out += u';';
        // splitListLine would end an unquoted field at these characters, so such a field is
        // quoted. Its own quotes become &quot;, not doubled ones: a "b" is written as "a
        // &quot;b&quot;".
        const bool quote = std::any_of(f.begin(), f.end(),
                                       [](QChar c) { return c.unicode() <= 0x20 || c == u';' || c == u'"'; });
        // A line break cannot stand inside a line of the file: it becomes a blank.
        if (quote)
            out += u'"' + QString(f).replace(u"\""_s, u"&quot;"_s).replace(u'\r', u' ').replace(u'\n', u' ') +
                   u'"';
        else
            out += f;
    }
    return out;
}

// An unreadable file gives the same empty list as an empty file. An empty line still gives a row,
// one without fields, so row numbers match line numbers.
QList<QStringList> readGtinList(const QString& path)
{
    QList<QStringList> rows;
    QByteArray bytes;
    if (!platform::readFileAtMost(path, kMaxFileBytes, bytes))
        return rows;
    const QString text = decodeText(bytes);
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > pos && text.at(stop - 1) == u'\r')
            --stop;
        rows << splitListLine(text.mid(pos, stop - pos));
        pos = end + 1;
    }
    return rows;
}

bool writeGtinList(const QString& path, const QList<QStringList>& lines, QString* error)
{
    if (path.isEmpty()) {
        if (error)
            *error = u"no file name"_s;
        return false;
    }
    QString text;
    for (const QStringList& fields : lines)
        text += joinListLine(fields) + u"\r\n"_s;
    QByteArray bytes = platform::toCp1251(text);
    // Single-byte text whose first letters are "п»ї" would read back as UTF-8 after a
    // byte-order mark; such a list is written as UTF-8 with a real mark instead.
    if (bytes.startsWith(kUtf8Bom))
        bytes = kUtf8Bom + text.toUtf8();
    return platform::writeFileAtomically(path, bytes, error);
}

// Works on 0-based columns and skips those a short row lacks. Columns not listed for the group
// keep &quot; as it was read.
void unquoteListFields(QStringList& fields, const QString& groupCode)
{
    auto unquote = [&fields](int col) {
        if (col < fields.size())
            fields[col].replace(u"&quot;"_s, u"\""_s);
    };
    for (int col : {2, 3, 4, 5, 9})
        unquote(col);
    if (groupCode == u"gadgets"_s)
        for (int col : {7, 8})
            unquote(col);
    if (groupCode == u"bio"_s)
        for (int col = 13; col <= 16; ++col)
            unquote(col);
}

} // namespace GtinList
