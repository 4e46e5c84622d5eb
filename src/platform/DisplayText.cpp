#include "platform/DisplayText.h"

using namespace Qt::StringLiterals;

namespace platform {

namespace {

bool between(char32_t c, char32_t low, char32_t high)
{
    return c >= low && c <= high;
}

// A string's introducer: ESC followed by one of these, or the one C1 character.
bool stringIntroducer(char16_t c)
{
    return c == u']' || c == u'P' || c == u'X' || c == u'^' || c == u'_';
}
bool c1StringIntroducer(char16_t c)
{
    return c == 0x9D || c == 0x90 || c == 0x98 || c == 0x9E || c == 0x9F;
}

} // namespace

QString withoutEscapes(const QString& text, bool keepBell)
{
    const qsizetype n = text.size();
    const auto at = [&](qsizetype i) -> char16_t { return i < n ? text[i].unicode() : 0; };
    // After a control sequence's parameters and intermediates, its final character.
    const auto endOfCsi = [&](qsizetype i) {
        while (between(at(i), 0x30, 0x3F))
            ++i;
        while (between(at(i), 0x20, 0x2F))
            ++i;
        return between(at(i), 0x40, 0x7E) ? i + 1 : i;
    };
    // After a string's terminator (BEL, ST, ESC "\"); a line break ends it unterminated
    // and stays.
    const auto endOfString = [&](qsizetype i) {
        for (; i < n; ++i) {
            const char16_t c = at(i);
            if (c == 0x07 || c == 0x9C)
                return i + 1;
            if (c == 0x1B && at(i + 1) == u'\\')
                return i + 2;
            if (c == u'\n' || c == u'\r')
                return i;
        }
        return n;
    };

    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = at(i);
        if (c == 0x1B) {
            const char16_t next = at(i + 1);
            if (next == u'[') {
                i = endOfCsi(i + 2);
            } else if (stringIntroducer(next)) {
                i = endOfString(i + 2);
            } else if (between(next, 0x21, 0x2F)) {
                qsizetype j = i + 1;
                while (between(at(j), 0x20, 0x2F))
                    ++j;
                i = between(at(j), 0x30, 0x7E) ? j + 1 : i + 1;
            } else if (between(next, 0x30, 0x7E)) {
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        if (c == 0x9B) {
            i = endOfCsi(i + 1);
            continue;
        }
        if (c1StringIntroducer(c)) {
            i = endOfString(i + 1);
            continue;
        }
        ++i;
        if (isStrayControl(c) && !(keepBell && c == 0x07))
            continue;
        out += QChar(c);
    }
    return out;
}

bool isStrayControl(char32_t c)
{
    return QChar::category(c) == QChar::Other_Control && c != u'\n' && c != u'\r' && c != u'\t';
}

bool isInvisible(char32_t c)
{
    // By category: the format characters (direction marks and overrides, zero widths,
    // joiners, the byte-order mark, the soft hyphen, the tag characters, the Arabic,
    // Syriac, Kaithi, Egyptian and musical format marks, whatever a later Unicode adds),
    // the private-use ones, the surrogates and the code points no font can have a glyph
    // for, being unassigned. C0 and C1 controls are isStrayControl's.
    switch (QChar::category(c)) {
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    // The characters meant to be ignored when shown that are marks or letters by
    // category: the combining grapheme joiner, the Hangul fillers, the Khmer inherent
    // vowels, the Mongolian variation selectors, the variation selectors; and the
    // object replacement character, which stands for an object the text does not hold.
    const auto in = [c](char32_t low, char32_t high) { return between(c, low, high); };
    return c == 0x034F || c == 0x115F || c == 0x1160 || in(0x17B4, 0x17B5) || in(0x180B, 0x180F) ||
           c == 0x3164 || in(0xFE00, 0xFE0F) || c == 0xFFA0 || c == 0xFFFC || in(0xE0100, 0xE01EF);
}

QString withoutInvisible(const QString& text)
{
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        // A character beyond the first plane is a pair of surrogates; a lone one is dropped.
        const bool pair = i + 1 < n && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype length = pair ? 2 : 1;
        if (!isInvisible(c) && !isStrayControl(c))
            out.append(QStringView(text).mid(i, length));
        i += length;
    }
    return out.size() == n ? text : out;
}

QString boundedText(const QString& text, qsizetype maxChars, qsizetype* length)
{
    if (length)
        *length = 0;
    QString out = withoutInvisible(text);
    if (maxChars > 0 && out.size() > maxChars) {
        if (length)
            *length = out.size();
        out.truncate(out.at(maxChars - 1).isHighSurrogate() ? maxChars - 1 : maxChars);
    }
    return out;
}

QString PluralRu(qint64 number, const QString& one, const QString& few, const QString& many)
{
    const qint64 n = number < 0 ? -(number % 100) : number % 100;
    const QString& form = (n >= 11 && n <= 19)           ? many
                          : (n % 10 == 1)                ? one
                          : (n % 10 >= 2 && n % 10 <= 4) ? few
                                                         : many;
    return QString::number(number) + u' ' + form;
}

bool looksLikeMarkup(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return c == u'<';
    return false;
}

namespace {

// The words of a page; `inTitle` for the text of its title, where a title or head tag
// is a tag like any other (an unclosed title nested in one would otherwise be read once
// more for each, as deep as the page has them).
QString pageWords(const QString& page, qsizetype maxChars, bool inTitle)
{
    const QString html = page.left(maxChars);
    const qsizetype n = html.size();
    QString words;
    QString title;
    qsizetype i = 0;
    const auto skipPast = [&](qsizetype from, QStringView what) {
        const qsizetype at = html.indexOf(what, from, Qt::CaseInsensitive);
        return at < 0 ? n : at + what.size();
    };
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<') {
            if (QStringView(html).mid(i, 4) == u"<!--") {
                i = skipPast(i + 4, u"-->");
                words += u' ';
                continue;
            }
            qsizetype j = i + 1;
            const bool closing = j < n && html[j] == u'/';
            if (closing)
                ++j;
            const qsizetype nameStart = j;
            while (j < n && (html[j].isLetterOrNumber() || html[j] == u'-'))
                ++j;
            const QString name = html.mid(nameStart, j - nameStart).toLower();
            const qsizetype tagEnd = html.indexOf(u'>', j);
            i = tagEnd < 0 ? n : tagEnd + 1;
            words += u' ';
            if (closing)
                continue;
            if (name == u"script" || name == u"style" ||
                (!inTitle && (name == u"head" || name == u"title"))) {
                const qsizetype close = html.indexOf(u"</"_s + name, i, Qt::CaseInsensitive);
                const qsizetype end = close < 0 ? n : close;
                if (name == u"title" && title.isEmpty())
                    title = pageWords(html.mid(i, end - i), maxChars, true);
                else if (name == u"head" && title.isEmpty()) {
                    // Looked for within the head only: many heads before one far title
                    // would each search the rest of the page.
                    const QStringView head = QStringView(html).mid(i, end - i);
                    const qsizetype t = head.indexOf(u"<title", 0, Qt::CaseInsensitive);
                    if (t >= 0) {
                        const qsizetype open = head.indexOf(u'>', t);
                        const qsizetype shut = head.indexOf(u"</title", t, Qt::CaseInsensitive);
                        if (open >= 0 && shut > open)
                            title = pageWords(head.mid(open + 1, shut - open - 1).toString(), maxChars, true);
                    }
                }
                i = close < 0 ? n : skipPast(close, u">");
            }
            continue;
        }
        if (c == u'&') {
            // A reference ends within ten characters: the search looks no further, so a
            // page of "&" without ";" is read in one pass, not once more for each "&".
            const qsizetype found = QStringView(html).mid(i, 11).indexOf(u';');
            const qsizetype semi = found < 0 ? -1 : i + found;
            if (semi > i && semi - i <= 10) {
                const QString entity = html.mid(i + 1, semi - i - 1);
                QString decoded;
                if (entity == u"amp")
                    decoded = u"&"_s;
                else if (entity == u"lt")
                    decoded = u"<"_s;
                else if (entity == u"gt")
                    decoded = u">"_s;
                else if (entity == u"quot")
                    decoded = u"\""_s;
                else if (entity == u"apos")
                    decoded = u"'"_s;
                else if (entity == u"nbsp")
                    decoded = u" "_s;
                else if (entity.startsWith(u'#')) {
                    bool ok = false;
                    const uint code = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X')
                                          ? entity.mid(2).toUInt(&ok, 16)
                                          : entity.mid(1).toUInt(&ok, 10);
                    if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                        const char32_t point = code;
                        decoded = QString::fromUcs4(&point, 1);
                    }
                }
                if (!decoded.isNull()) {
                    words += decoded;
                    i = semi + 1;
                    continue;
                }
            }
        }
        words += c;
        ++i;
    }
    // Neither a character written into the page nor one a reference names reaches the
    // box: a BEL the box would keep as its bullet, an override that turns the words round.
    // A separator becomes a blank with the other blanks.
    for (QChar& c : words)
        if (c.isSpace())
            c = u' ';
    words = withoutInvisible(words);
    const QString text = words.simplified();
    return text.isEmpty() ? title : text;
}

} // namespace

QString pageText(const QString& page, qsizetype maxChars)
{
    return pageWords(page, maxChars, false);
}

} // namespace platform
