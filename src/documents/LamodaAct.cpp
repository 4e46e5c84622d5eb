/*
 * Turns the XML of a discrepancy act into a plain text file beside the source, one output line for
 * each acceptance element. Convert runs the steps in order: a size-limited read, decoding, the
 * form-code check, extraction and the write. The first step that fails decides the outcome and
 * ends the run. The XML is searched as text and not parsed, so tags and attributes are found by
 * their exact spelling.
 */
#include "documents/LamodaAct.h"

#include "common/SuzUnit.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace LamodaAct {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");
const QString kTab2 = u"\t\t"_s;

// The encoding named by the XML declaration at the start, lower case; empty without one.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    // The declaration counts only from the very first byte; otherwise the result is empty, which
    // DecodeAct takes as UTF-8.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    // The closing "?>" must start within the first 1024 bytes, or the text counts as having no
    // declaration.
    if (end < 0 || end > 1024)
        return {};
    static const QRegularExpression encoding(uR"(encoding\s*=\s*["']([^"']*)["'])"_s);
    const QRegularExpressionMatch m = encoding.match(QString::fromLatin1(bytes.left(end)));
    return m.hasMatch() ? m.captured(1).trimmed().toLower().toLatin1() : QByteArray();
}

// The value of the attribute `name` in the element text: after name, "=" and a double
// quote up to the next double quote or the end; null when the element lacks it.
QString attribute(const QString& element, const QString& name)
{
    const QString opening = name + u"=\""_s;
    const qsizetype at = element.indexOf(opening);
    if (at < 0)
        return {};
    const qsizetype from = at + opening.size();
    const qsizetype to = element.indexOf(u'"', from);
    const QString value = element.mid(from, to < 0 ? -1 : to - from);
    // Null tells the callers that the attribute is missing, so an attribute present but empty must
    // come back as a non-null empty string.
    return value.isNull() ? u""_s : value;
}

} // namespace

bool DecodeAct(const QByteArray& bytes, QString& text)
{
    QString decoded;
    // A byte-order mark outranks whatever encoding the declaration names.
    if (bytes.startsWith(kBom)) {
        decoded = QString::fromUtf8(bytes.mid(kBom.size()));
    } else {
        const QByteArray encoding = declaredEncoding(bytes);
        if (encoding == "windows-1251" || encoding == "cp1251")
            decoded = platform::fromCp1251(bytes);
        else if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8")
            decoded = QString::fromUtf8(bytes);
        else
            return false;
    }
    // Splitting on LF and dropping one CR from each piece gives uniform CR LF ends for input that
    // mixes both styles, without doubling a CR.
    QStringList lines = decoded.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    text = lines.join(u"\r\n"_s);
    return true;
}

bool IsAct(const QString& text)
{
    // The leading space keeps a longer attribute name that merely ends in these letters from
    // matching.
    return text.contains(u" КНД=\"1175014\""_s);
}

QString ParseLamodaAct(const QString& element)
{
    // With the code X, the name Shoe and document row 3, the line becomes X, two tabs, Shoe and "
    // в строке 3".
    QString line;
    static const QString kizOpen = u"<КИЗ>"_s, kizClose = u"</КИЗ>"_s;
    if (const qsizetype at = element.indexOf(kizOpen); at >= 0) {
        const qsizetype from = at + kizOpen.size();
        const qsizetype to = element.indexOf(kizClose, from);
        line = SUZ_Unit::XMLtoString(element.mid(from, to < 0 ? -1 : to - from));
    }
    for (const QString& name : {u"НаимТов"_s, u"КодТов"_s, u"АртикулТов"_s, u"ЦенаПрин"_s}) {
        const QString value = attribute(element, name);
        if (!value.isNull())
            line += kTab2 + value;
    }
    if (element.contains(u"<Недостача"_s))
        line += kTab2 + u"Недостача"_s;
    if (element.contains(u"<Излишки"_s))
        line += kTab2 + u"Излишки"_s;
    if (const QString row = attribute(element, u"НомСтрСопрДок"_s); !row.isNull())
        line += u" в строке "_s + row;
    return line;
}

QStringList ActLines(const QString& text)
{
    static const QString open = u"<РезПрием"_s, close = u"</РезПрием>"_s;
    QStringList lines;
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, pos);
        if (start < 0)
            break;
        // An element left open runs to the end of the act.
        const qsizetype end = text.indexOf(close, start);
        // The next search starts past the closing tag; for an element left open it starts at the
        // end of the text, finds nothing and ends the loop.
        const qsizetype stop = end < 0 ? text.size() : end + close.size();
        lines << ParseLamodaAct(text.mid(start, stop - start));
        pos = stop;
    }
    return lines;
}

QByteArray ResultBytes(const QStringList& lines)
{
    QString all;
    for (const QString& line : lines)
        all += line + u"\r\n"_s;
    const QByteArray single = platform::toCp1251(all);
    // A character without a windows-1251 byte does not survive the trip there and back, so the
    // comparison fails and UTF-8 is used.
    if (platform::fromCp1251(single) == all)
        return single;
    return kBom + all.toUtf8();
}

Result Convert(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    bool read = file.open(QIODevice::ReadOnly) && file.size() <= kMaxActBytes;
    if (read) {
        // Asking for one byte over the limit exposes a file that grew after its size was checked.
        bytes = file.read(kMaxActBytes + 1);
        read = bytes.size() <= kMaxActBytes && file.error() == QFileDevice::NoError;
    }
    QString text;
    if (!read || !DecodeAct(bytes, text))
        return {Outcome::Unreadable, u"Не удалось открыть файл "_s + path, {}};
    if (!IsAct(text))
        return {Outcome::NotAct, u"Открываемый файл не является актом расхождения"_s, {}};
    // The suffix is added to the full name, so act.xml gives act.xml.txt.
    const QString target = path + u".txt"_s;
    if (!platform::writeFileAtomically(target, ResultBytes(ActLines(text))))
        return {Outcome::NotSaved, u"Не удалось сохранить результат в текстовый файл"_s, {}};
    return {Outcome::Saved, u"Результат успешно сохранен в текстовый файл, рядом с исходным\r\n"_s + target,
            target};
}

} // namespace LamodaAct
