/*
 * Walks one UTF-8 buffer from front to back, with m_pos as the only cursor. The constructor checks
 * the bytes of the whole document and leaves m_pos at the root's "<"; each next() then picks
 * startTag, endTag or a text run by the character found there. Open element names are stacked in
 * m_open so that end tags can be matched, and attribute values and text stay raw until attribute()
 * or appendText() decodes them. Names, values and text are views into the caller's buffer, so it
 * must stay alive and unchanged while the scanner is used. A failure sets m_failed, which is not
 * cleared again.
 */
#include "platform/XmlScan.h"

#include <QRegularExpression>

#include <cstring>

namespace platform::xmlscan {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    // A colon is no name character here: in "<x:c>" the name ends at "x", and startTag then fails
    // on the colon.
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A character XML allows in a document.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Well-formed UTF-8 of characters XML allows.
bool plainUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            // Of the control characters below 0x20, XML 1.0 allows these three alone.
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
                return false;
            ++i;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        // The last continuation byte is at i + extra and must lie inside the buffer: a two-byte
        // lead at the last index gives n >= n and is refused before p is read past its end.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char t = p[i + k];
            if ((t & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and what lies beyond Unicode.
        if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || !isXmlChar(c))
            return false;
        i += extra + 1;
    }
    return true;
}

// Expects a character reference() has accepted, so surrogates and values above 0x10FFFF are not
// checked again. For example 0x416 is written as D0 96.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The character of the reference at raw[at] ("&…;"), and the index after it; false
// for anything but a predefined entity or a numeric reference to an XML character.
bool reference(QByteArrayView raw, qsizetype at, char32_t& c, qsizetype& after)
{
    const qsizetype semi = raw.indexOf(';', at + 1);
    // Bounds the reference to 11 characters between "&" and ";". The longest plain form,
    // "&#x10FFFF;", has 8, so only numbers padded with many zeros are lost.
    if (semi < 0 || semi - at > 12)
        return false;
    const QByteArrayView body = raw.sliced(at + 1, semi - at - 1);
    // Set before the body is judged, so it has no meaning when the function returns false.
    after = semi + 1;
    if (body == "lt")
        c = '<';
    else if (body == "gt")
        c = '>';
    else if (body == "amp")
        c = '&';
    else if (body == "quot")
        c = '"';
    else if (body == "apos")
        c = '\'';
    else if (body.size() >= 2 && body[0] == '#') {
        // Only a small "x" marks hexadecimal; "&#X41;" is taken as decimal and fails at the "X".
        const bool hex = body[1] == 'x';
        const QByteArrayView digits = body.sliced(hex ? 2 : 1);
        if (digits.isEmpty())
            return false;
        char32_t v = 0;
        for (const char d : digits) {
            int x = -1;
            if (d >= '0' && d <= '9')
                x = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                x = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                x = d - 'A' + 10;
            if (x < 0)
                return false;
            v = v * (hex ? 16 : 10) + char32_t(x);
            // Checked after every digit, so v never grows enough to wrap round in 32 bits, however
            // many digits follow.
            if (v > 0x10FFFF)
                return false;
        }
        // Refuses references such as "&#0;" or "&#xD800;", whose characters XML forbids even when
        // written as numbers.
        if (!isXmlChar(v))
            return false;
        c = v;
    } else {
        return false;
    }
    return true;
}

// Whether every reference of the raw text is one the scanner reads.
bool referencesRead(QByteArrayView raw)
{
    for (qsizetype at = raw.indexOf('&'); at >= 0; at = raw.indexOf('&', at)) {
        char32_t c = 0;
        // The same variable is start and result: reference() takes the start by value and writes
        // the index after ";" back, so the search goes on behind this reference.
        if (!reference(raw, at, c, at))
            return false;
    }
    return true;
}

} // namespace

Scanner::Scanner(QByteArrayView document) : m_doc(document)
{
    // An empty document passes the byte check but fails in readProlog, which needs a "<" and a
    // name start.
    m_failed = !plainUtf8(m_doc) || !readProlog();
}

Scanner::Token Scanner::fail()
{
    m_failed = true;
    return Token::Unsupported;
}

bool Scanner::readProlog()
{
    if (m_doc.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    // The blank after "<?xml" tells the declaration from a longer target such as
    // "<?xml-stylesheet"; that one fails at the last check below.
    if (m_doc.sliced(m_pos).startsWith("<?xml") && m_pos + 5 < m_doc.size() && isBlank(m_doc[m_pos + 5])) {
        const qsizetype end = m_doc.indexOf("?>", m_pos);
        if (end < 0)
            return false;
        // Version 1.0, then UTF-8 if an encoding is named, then "yes" or "no" if
        // standalone is said; anything else is left to the full reader.
        static const QRegularExpression declaration(
            QStringLiteral(R"(^\s+version\s*=\s*(["'])1\.0\1(\s+encoding\s*=\s*(["'])[Uu][Tt][Ff]-8\3)?)"
                           R"((\s+standalone\s*=\s*(["'])(yes|no)\5)?\s*$)"));
        // The matched slice lies between "<?xml" and "?>", so it begins with the blank the pattern
        // asks for. Latin-1 turns each byte into one character, whatever it is.
        if (!declaration.match(QString::fromLatin1(m_doc.sliced(m_pos + 5, end - m_pos - 5))).hasMatch())
            return false;
        m_pos = end + 2;
    }
    while (m_pos < m_doc.size() && isBlank(m_doc[m_pos]))
        ++m_pos;
    // The "<" is not consumed, so the first next() goes to startTag, and text cannot come before
    // the root.
    return m_pos + 1 < m_doc.size() && m_doc[m_pos] == '<' && isNameStart(m_doc[m_pos + 1]);
}

Scanner::Token Scanner::next()
{
    if (m_failed)
        return Token::Unsupported;
    // The second half of an empty element: startTag has put its name on m_open, and it is taken
    // off here without moving m_pos. A document of just "<a/>" gives Start, End, Done.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_open.takeLast();
        m_rootClosed = m_open.isEmpty();
        return Token::End;
    }
    const qsizetype size = m_doc.size();
    // Anything but blanks after the root, a second element included, is a failure. Once m_pos
    // reaches the end, further calls answer Done again.
    if (m_rootClosed) {
        while (m_pos < size && isBlank(m_doc[m_pos]))
            ++m_pos;
        return m_pos == size ? Token::Done : fail();
    }
    if (m_pos >= size)
        return fail(); // the document ends inside an element
    if (m_doc[m_pos] == '<') {
        if (m_pos + 1 >= size)
            return fail();
        const char c = m_doc[m_pos + 1];
        if (c == '/')
            return endTag();
        if (!isNameStart(c))
            return fail(); // a comment, CDATA, a processing instruction, or no name at all
        return startTag();
    }
    const qsizetype end = m_doc.indexOf('<', m_pos);
    if (end < 0)
        return fail();
    m_text = m_doc.sliced(m_pos, end - m_pos);
    m_pos = end;
    // XML forbids a bare "]]>" in character data. References are checked here, before the token is
    // handed out, so a caller that skips the text still learns of a bad one.
    if (m_text.contains("]]>") || !referencesRead(m_text))
        return fail();
    return Token::Text;
}

Scanner::Token Scanner::startTag()
{
    const qsizetype size = m_doc.size();
    qsizetype p = m_pos + 1;
    const qsizetype nameStart = p;
    while (p < size && isNameChar(m_doc[p]))
        ++p;
    const QByteArrayView name = m_doc.sliced(nameStart, p - nameStart);
    // Attributes belong to the latest start tag and stay readable until the next one is scanned.
    m_attributes.clear();
    bool empty = false;
    for (;;) {
        const qsizetype blanks = p;
        while (p < size && isBlank(m_doc[p]))
            ++p;
        if (p >= size)
            return fail();
        if (m_doc[p] == '>') {
            ++p;
            break;
        }
        if (m_doc[p] == '/') {
            if (p + 1 >= size || m_doc[p + 1] != '>')
                return fail();
            p += 2;
            empty = true;
            break;
        }
        // p == blanks means no blank stood before this character, which refuses a="1"b="2" as well
        // as a colon right after the element name.
        if (p == blanks || !isNameStart(m_doc[p]))
            return fail();
        const qsizetype attrStart = p;
        while (p < size && (isNameChar(m_doc[p]) || m_doc[p] == ':'))
            ++p;
        const QByteArrayView attrName = m_doc.sliced(attrStart, p - attrStart);
        while (p < size && isBlank(m_doc[p]))
            ++p;
        if (p >= size || m_doc[p] != '=')
            return fail();
        ++p;
        while (p < size && isBlank(m_doc[p]))
            ++p;
        if (p >= size || (m_doc[p] != '"' && m_doc[p] != '\''))
            return fail();
        const char quote = m_doc[p];
        // Only the same quote closes the value, so the other kind may stand inside it.
        const qsizetype close = m_doc.indexOf(quote, p + 1);
        if (close < 0)
            return fail();
        const QByteArrayView raw = m_doc.sliced(p + 1, close - p - 1);
        p = close + 1;
        if (raw.contains('<') || !referencesRead(raw))
            return fail();
        for (const Attribute& a : std::as_const(m_attributes))
            if (a.name == attrName)
                return fail();
        m_attributes.append({attrName, raw});
    }
    // Names: the element's unprefixed; an attribute's prefix "xml", or one the root
    // declares; declarations only on the root.
    const bool root = m_open.isEmpty();
    // All declarations are gathered before any prefix is checked, because a tag may use a prefix
    // ahead of its declaration, as in <a r:id="1" xmlns:r="u">.
    for (const Attribute& a : std::as_const(m_attributes)) {
        const qsizetype colon = a.name.indexOf(':');
        // Names without a colon need no prefix check; the default "xmlns" passes here as an
        // ordinary attribute.
        if (colon < 0)
            continue;
        const QByteArrayView prefix = a.name.first(colon);
        const QByteArrayView local = a.name.sliced(colon + 1);
        // The part after the first colon must be a name of its own: "r:", "r:a:b" and "r:1" are
        // refused.
        if (local.isEmpty() || local.contains(':') || !isNameStart(local[0]))
            return fail();
        if (prefix == "xmlns") {
            if (!root)
                return fail();
            // Kept for the whole document, since the root encloses every later element.
            m_prefixes.append(local);
        }
    }
    QList<QByteArrayView> locals;
    for (const Attribute& a : std::as_const(m_attributes)) {
        const qsizetype colon = a.name.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArrayView prefix = a.name.first(colon);
        if (prefix != "xmlns" && prefix != "xml" && !m_prefixes.contains(prefix))
            return fail();
        // Two prefixes may stand for one namespace: one local name twice is refused.
        const QByteArrayView local = a.name.sliced(colon + 1);
        if (prefix != "xmlns") {
            if (locals.contains(local))
                return fail();
            locals.append(local);
        }
    }
    if (name.isEmpty())
        return fail();
    // The cursor moves and the element opens only after the whole tag has passed. m_open must not
    // grow earlier, because its being empty is what marks the root above.
    m_pos = p;
    m_name = name;
    m_open.append(name);
    m_pendingEnd = empty;
    return Token::Start;
}

Scanner::Token Scanner::endTag()
{
    const qsizetype size = m_doc.size();
    qsizetype p = m_pos + 2;
    const qsizetype nameStart = p;
    while (p < size && isNameChar(m_doc[p]))
        ++p;
    const QByteArrayView name = m_doc.sliced(nameStart, p - nameStart);
    while (p < size && isBlank(m_doc[p]))
        ++p;
    // The emptiness test must come before last(), which needs an element. "</ a>" fails too: its
    // name is empty, and no open name is.
    if (p >= size || m_doc[p] != '>' || m_open.isEmpty() || m_open.last() != name)
        return fail();
    m_pos = p + 1;
    m_open.removeLast();
    m_name = name;
    m_rootClosed = m_open.isEmpty();
    return Token::End;
}

// Compares the name as written, prefix included, and leaves `value` untouched when it returns
// false.
bool Scanner::attribute(QByteArrayView name, QString& value)
{
    for (const Attribute& a : std::as_const(m_attributes))
        if (a.name == name) {
            QByteArray out;
            if (!decode(a.raw, true, out)) {
                m_failed = true;
                return false;
            }
            value = QString::fromUtf8(out);
            return true;
        }
    return false;
}

// Adds to what `out` already holds; after a failure `out` may keep the part decoded before it.
bool Scanner::appendText(QByteArray& out)
{
    if (!decode(m_text, false, out)) {
        m_failed = true;
        return false;
    }
    return true;
}

bool Scanner::decode(QByteArrayView raw, bool attribute, QByteArray& out)
{
    qsizetype i = 0;
    const qsizetype n = raw.size();
    while (i < n) {
        // Bytes that need no change are copied as one run, and only the character that ended the
        // run is treated singly: "a&lt;b" appends "a", then "<", then "b".
        qsizetype run = i;
        while (run < n) {
            const char c = raw[run];
            if (c == '&' || c == '\r' || (attribute && (c == '\n' || c == '\t')))
                break;
            ++run;
        }
        out.append(raw.sliced(i, run - i));
        i = run;
        if (i >= n)
            break;
        const char c = raw[i];
        if (c == '&') {
            char32_t ch = 0;
            if (!reference(raw, i, ch, i))
                return false;
            // A referenced character goes out as it is, past the line end rules below: "&#10;" in
            // an attribute stays a line feed, while a literal one becomes a blank.
            appendUtf8(out, ch);
        } else if (c == '\r') {
            // A line end is one line feed, CR LF and a lone CR alike; in an attribute
            // value it is one blank, as a tab and a line feed are.
            i += (i + 1 < n && raw[i + 1] == '\n') ? 2 : 1;
            out += attribute ? ' ' : '\n';
        } else {
            ++i;
            out += ' ';
        }
    }
    return true;
}

} // namespace platform::xmlscan
