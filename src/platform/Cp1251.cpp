/*
 * Converts between QString and single-byte code pages by table look-up, and rewrites marked UTF-16
 * data as UTF-8. decodeTable asks iconv for a page's 256 characters, and Tables inverts the
 * windows-1251 result so that encoding is one array index. The tables are built on first use and
 * only read afterwards, so the conversions share them without a lock. The two encoders differ in
 * what they write for a character with no byte.
 */
#include "platform/Cp1251.h"

#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

// A single-byte code page's characters, taken once from iconv; a byte it does not
// map keeps its own value.
std::array<char16_t, 256> decodeTable(const char* codePage)
{
    std::array<char16_t, 256> table{};
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    for (int b = 0; b < 256; ++b) {
        char16_t ch = char16_t(b);
        if (cd != iconv_t(-1)) {
            char in = char(b);
            unsigned char out[4] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            size_t inLeft = 1, outLeft = sizeof out;
            // The call without buffers resets the converter, so a byte it refused leaves no state
            // for the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Exactly two bytes out means one UTF-16 unit, low byte first: CP1251 byte 0xC0 gives
            // 10 04, that is U+0410.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && sizeof out - outLeft == 2)
                ch = char16_t(out[0] | (out[1] << 8));
        }
        table[size_t(b)] = ch;
    }
    if (cd != iconv_t(-1))
        iconv_close(cd);
    return table;
}

struct Tables
{
    // Declared before encode's filling in the constructor body, which reads it.
    std::array<char16_t, 256> decode = decodeTable("CP1251");
    std::array<unsigned char, 0x10000> encode{}; // 0 = not in the code page (except U+0000 itself)

    Tables()
    {
        // Starts at 1 because 0 marks a missing character; the encoders handle U+0000 before the
        // look-up.
        for (int b = 1; b < 256; ++b)
            encode[decode[size_t(b)]] = static_cast<unsigned char>(b);
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

} // namespace

QByteArray toCp1251(const QString& text)
{
    const Tables& t = tables();
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0) {
            out.append('\0');
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i; // one code point, one '?'
        // After a pair was skipped c is still its high half, so a pair and a lone surrogate both
        // end as one '?'.
        const unsigned char b = QChar::isSurrogate(c) ? 0 : t.encode[c];
        out.append(b ? char(b) : '?');
    }
    return out;
}

QByteArray toCp1251Xml(const QString& text)
{
    const Tables& t = tables();
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0) {
            out.append('\0');
            continue;
        }
        char32_t point = c;
        if (QChar::isSurrogate(c)) {
            // U+1F600 arrives as D83D DE00 and leaves as "&#128512;"; the ++i consumes the low
            // half.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode()))
                point = QChar::surrogateToUcs4(c, text.at(++i).unicode());
            else
                point = 0xFFFD;
        } else if (const unsigned char b = t.encode[c]) {
            // '&' and '<' have bytes and pass unchanged, so markup in the text stays markup.
            out.append(char(b));
            continue;
        }
        out.append("&#");
        out.append(QByteArray::number(uint(point)));
        out.append(';');
    }
    return out;
}

QString fromCp1251(const QByteArray& bytes)
{
    const Tables& t = tables();
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(t.decode[static_cast<unsigned char>(bytes[i])]);
    return out;
}

bool utf16ToUtf8(QByteArray& data)
{
    QStringConverter::Encoding encoding;
    if (data.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE;
    else if (data.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE;
    else
        return false;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // Skips the mark and clears the length's lowest bit: 7 bytes give 5, then 4, two UTF-16 units.
    const QString text = decoder.decode(QByteArrayView(data).sliced(2, (data.size() - 2) & ~qsizetype(1)));
    data = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    return true;
}

QString fromCp866(const QByteArray& bytes)
{
    static const std::array<char16_t, 256> table = decodeTable("CP866");
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
    return out;
}

} // namespace platform
