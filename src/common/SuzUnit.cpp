/*
 * Text, time and sorting helpers, some of them plain forwards to Shoes. The comparers rest on two
 * conversions: cp1251Byte gives a character its sort byte, and scanDateTime turns a date text into
 * milliseconds from one zero date. Of the two date comparers, one replaces an unreadable date by a
 * fixed value and the other throws. The static tables and patterns are built at first use and only
 * read afterwards.
 */
#include "common/SuzUnit.h"

#include "common/MainHelpers.h"
#include "platform/Cp1251.h"

#include <QRegularExpression>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace SUZ_Unit {

namespace {

// Covers everything up to U+0020, so tabs, line ends and the group separator count, but a no-break
// space does not.
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

// For a text of blanks only, b reaches e and the second loop does not run, which gives an empty
// text.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlankOrControl(s.at(b)))
        ++b;
    while (e > b && isBlankOrControl(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// The windows-1251 byte of each UTF-16 unit; '?' for what the code page lacks
// (as platform::toCp1251 writes it).
struct ByteTable
{
    // One entry for each possible UTF-16 unit, so a lookup needs no range check.
    std::array<unsigned char, 0x10000> byte;

    ByteTable()
    {
        // The fill must come first: the loop below overwrites only the characters that the code
        // page has.
        byte.fill('?');
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString chars = platform::fromCp1251(all);
        for (int b = 0; b < 256; ++b)
            byte[chars.at(b).unicode()] = static_cast<unsigned char>(b);
    }
};

unsigned char cp1251Byte(QChar c)
{
    static const ByteTable table;
    return table.byte[c.unicode()];
}

constexpr qint64 kMsPerDay = 86'400'000;

// Milliseconds since 30.12.1899 00:00, the zero date of the stored date values.
qint64 dateValue(const QDate& date, const QTime& time = QTime(0, 0))
{
    // Whole days are counted by Julian day, so no time zone or clock change plays a part.
    // 31.12.1899 06:00 gives 86,400,000 + 21,600,000 = 108,000,000.
    return (date.toJulianDay() - QDate(1899, 12, 30).toJulianDay()) * kMsPerDay + time.msecsSinceStartOfDay();
}

// Reads "d.m.yyyy", optionally followed by blanks and "h:n[:s[.zzz]]", at the start
// of the text. `whole` demands that only blanks follow; otherwise anything may
// follow that does not continue a number.
std::optional<qint64> scanDateTime(const QString& text, bool whole, bool allowTime)
{
    static const QRegularExpression re(
        uR"(^\s*([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4})(?:\s+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:\.([0-9]{1,3}))?)?)?)"_s);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool hasTime = m.capturedLength(4) > 0;
    if (hasTime && !allowTime)
        return std::nullopt;
    const QString rest = text.mid(m.capturedEnd(0));
    // Without `whole`, "01.02.2024 abc" passes, while "01.02.20245" fails because a digit follows
    // the four-digit year.
    if (whole ? !trimBlanks(rest).isEmpty() : (!rest.isEmpty() && rest.at(0) >= u'0' && rest.at(0) <= u'9'))
        return std::nullopt;

    // The pattern checks only the shape; a date such as 31.02.2024 is refused here.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (hasTime) {
        int ms = 0;
        // Padding on the right makes the digits a decimal fraction: ".5" becomes "500", that is
        // 500 ms and not 5.
        if (m.capturedLength(7) > 0)
            ms = m.captured(7).leftJustified(3, u'0').toInt();
        // Seconds left out are an empty capture, which toInt reads as 0. An hour of 24 makes the
        // time invalid.
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
        if (!time.isValid())
            return std::nullopt;
    }
    return dateValue(date, time);
}

// Reduces the difference before it becomes an int: 25 days in milliseconds already exceed the int
// range.
int sign(qint64 v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// The length of the key is tested before its content, so a short key gets the 2100 date even if it
// could be read as a date.
qint64 dateKeyValue(const QString& item)
{
    const qsizetype at = item.indexOf(u'@');
    const QString key = at >= 0 ? item.left(at) : item;
    if (key.size() < 10)
        return dateValue(QDate(2100, 1, 1));
    return scanDateTime(key, true, key.size() != 10).value_or(0);
}

qint64 leadingDateTime(const QString& item)
{
    if (const auto v = scanDateTime(item, false, true))
        return *v;
    throw EConvertError(u"'%1' is not a valid date and time"_s.arg(item));
}

} // namespace

// ---- texts

bool OnlyDigits(const QString& text)
{
    return Shoes::OnlyDigits(text);
}

QString JSONtoString(const QString& text)
{
    return Shoes::JSONtoString(text);
}

// Works on the source characters one by one, so the "%" signs it writes are not encoded again:
// "A+B" becomes "A%2BB".
QString UrlEncodeCis(const QString& code)
{
    static const QString special = u"%!\\\"&'*+-./_,:;=<>?()"_s;
    QString out;
    out.reserve(code.size() * 2);
    for (const QChar c : code) {
        if (special.contains(c))
            out += u'%' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

QString CorrektFileName(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == u'\\' || c == u'/')
            c = u'-';
        else if (c == u':')
            c = u'_';
        else if (u"*?\"<>+|%!@"_s.contains(c))
            c = u' ';
    }
    // Trimming comes last because the replacements can leave blanks at the ends: "*12/05*" gives
    // "12-05", and "***" an empty name.
    return trimBlanks(out);
}

QString XMLtoString(const QString& text)
{
    static const std::pair<QString, QString> entities[] = {
        {u"&lt;"_s, u"<"_s},    {u"&#60;"_s, u"<"_s},  {u"&gt;"_s, u">"_s},   {u"&#62;"_s, u">"_s},
        {u"&amp;"_s, u"&"_s},   {u"&#38;"_s, u"&"_s},  {u"&apos;"_s, u"'"_s}, {u"&#39;"_s, u"'"_s},
        {u"&quot;"_s, u"\""_s}, {u"&#34;"_s, u"\""_s},
    };
    QString out = text;
    // Each replacement runs over the result of the earlier ones, so the order of the table
    // matters: "&amp;quot;" first becomes "&quot;" and then a double quote.
    for (const auto& [entity, character] : entities)
        out.replace(entity, character, Qt::CaseInsensitive);
    return out;
}

QString BoolToRus(const QString& text)
{
    if (text == u"true")
        return u"ДА"_s;
    if (text == u"false")
        return u"НЕТ"_s;
    return {};
}

// Repeated calls walk through a list: "a;b" gives "a" and leaves "b", then gives "b" and leaves
// nothing. A trailing separator therefore yields no extra empty part if the caller stops at an
// empty rest.
QString SplitAt(QString& text, const QString& separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (at < 0) {
        QString whole;
        whole.swap(text);
        return whole;
    }
    const QString head = text.left(at);
    text.remove(0, at + separator.size());
    return head;
}

QString WrapReportLine(const QString& text)
{
    constexpr qsizetype kWidth = 87;
    if (text.size() <= kWidth)
        return text;
    const QString indent(40, u' ');
    auto continuation = [&indent](QString rest) {
        if (rest.startsWith(u' '))
            rest.remove(0, 1);
        return indent + rest;
    };
    QString result = text.left(kWidth);
    QString rest = continuation(text.mid(kWidth));
    // The indent takes 40 of the 87 places, so each pass uses up at least 47 characters of the
    // text; an indent as wide as the line would never end. 150 characters without blanks give
    // lines of 87, 87 and 56.
    while (rest.size() > kWidth) {
        result += u"\r\n"_s + rest.left(kWidth);
        rest = continuation(rest.mid(kWidth));
    }
    return result + u"\r\n"_s + rest;
}

// ---- Unix time

QDateTime UnixToDateTimeBias(quint32 seconds, int bias)
{
    // Whole seconds and minutes, so integer arithmetic gives the exact wall clock.
    const QDateTime utc =
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(seconds) - qint64(bias) * 60);
    // Only relabels the clock reading as local time, without converting it: 0 seconds with bias
    // -180 reads 01.01.1970 03:00 whatever the computer's zone.
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

QString TimestampToStr(quint32 seconds, int bias)
{
    const QDateTime utc =
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(seconds) - qint64(bias) * 60);
    // Formatted from the UTC value, so local clock changes cannot alter the text. Seconds are cut
    // off, not rounded.
    return utc.toString(u"dd.MM.yyyy hh:mm"_s);
}

// ---- dialog

platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type, platform::Buttons buttons)
{
    return Shoes::MessageDlgCenter(text, type, buttons);
}

// ---- comparers

int CompareStrAsc(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a.at(i) == b.at(i))
            continue;
        // Unsigned bytes put the Cyrillic half of the code page after Latin. Two different
        // characters that both become "?" count as equal here, and the following characters or the
        // lengths decide.
        const unsigned char x = cp1251Byte(a.at(i)), y = cp1251Byte(b.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompareStrDesc(const QString& a, const QString& b)
{
    return CompareStrAsc(b, a);
}

int CompareDateKey(const QString& a, const QString& b)
{
    return sign(dateKeyValue(a) - dateKeyValue(b));
}

// what() gets the message as UTF-8, while m_text keeps the Unicode text for display.
EConvertError::EConvertError(const QString& message)
    : std::runtime_error(message.toStdString()), m_text(message)
{
}

int CompareDateTime(const QString& a, const QString& b)
{
    return sign(leadingDateTime(a) - leadingDateTime(b));
}

} // namespace SUZ_Unit
