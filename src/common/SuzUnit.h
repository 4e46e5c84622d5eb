#pragma once
#include "platform/Prompt.h"

#include <QDateTime>
#include <QString>

#include <stdexcept>

// Small routines of the session window's unit that every subsystem shares: text
// conversions for JSON, URLs, XML and file names, the centred dialog, Unix time
// and the comparers of the grid sorts.
namespace SUZ_Unit {

// ---- texts

// True when every character is one of "0" to "9"; an empty text is true.
bool OnlyDigits(const QString& text);

// The text escaped for use inside a JSON string value, without the surrounding
// quotes: quote, backslash and control characters as the JSON standard says (the
// group separator becomes \u001d). Same as Shoes::JSONtoString.
QString JSONtoString(const QString& text);

// A marking code made safe for a URL query: "%" becomes "%25" and each of
// ! \ " & ' * + - . / _ , : ; = < > ? ( ) its "%XX" form. Every other character,
// the group separator included, stays as it is.
QString UrlEncodeCis(const QString& code);

// A text usable as a file name: "\" and "/" become "-", ":" becomes "_", each of
// * ? " < > + | % ! @ becomes a blank; then blanks and control characters are
// trimmed from both ends.
QString CorrektFileName(const QString& text);

// Replaces the XML entities of a text read from XML, letter case ignored, in this
// order: &lt; &#60; to "<", &gt; &#62; to ">", &amp; &#38; to "&", &apos; &#39; to
// the apostrophe, &quot; &#34; to the double quote. (So "&amp;lt;" gives "&lt;".)
QString XMLtoString(const QString& text);

// "ДА" for exactly "true", "НЕТ" for exactly "false", otherwise empty.
QString BoolToRus(const QString& text);

// Returns the part of `text` before the first `separator` and leaves in `text`
// what follows the separator. Without the separator (or with an empty one) the
// whole text is returned and `text` becomes empty.
QString SplitAt(QString& text, const QString& separator);

// Breaks a report line into lines of at most 87 characters joined by CR LF. A text
// shorter than 88 characters comes back unchanged. Each continuation loses one
// leading blank and then starts with 40 blanks, so it lines up with the values of
// the report's "label: value" lines.
QString WrapReportLine(const QString& text);

// ---- Unix time

// The wall-clock date and time of `seconds` since 1970-01-01 00:00 shifted by the
// bias in minutes (subtracted: -180 gives Moscow time, UTC+3). The result carries
// Qt::LocalTime, like the other date-times the windows show and compare.
QDateTime UnixToDateTimeBias(quint32 seconds, int bias);

// The same value as "dd.mm.yyyy hh:nn".
QString TimestampToStr(quint32 seconds, int bias);

// ---- dialog

// A modal message dialog centred on the main window; returns the pressed button
// (OK as ModalResult::OK).
platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type,
                                       platform::Buttons buttons);

// ---- comparers (negative, zero or positive; usable as platform::CellComparer)

// The two texts compared byte by byte in windows-1251: upper case sorts before
// lower case, and Cyrillic letters in their code-page order (Ё and ё before А).
int CompareStrAsc(const QString& a, const QString& b);
int CompareStrDesc(const QString& a, const QString& b);

// Compares the texts before their first "@" (the whole text when it has none) as
// dates: a key of exactly 10 characters is read as "dd.mm.yyyy", a longer one as a
// date and time "dd.mm.yyyy hh:nn[:ss]"; a key shorter than 10 characters counts
// as 01.01.2100 (so undated entries sort last), and one that does not convert as
// 30.12.1899 (the zero date). Never throws.
int CompareDateKey(const QString& a, const QString& b);

// A text that should have begun with a date and did not.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString& message);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Compares the date and time "dd.mm.yyyy[ hh:nn[:ss]]" with which each text
// begins; whatever follows plays no part. Throws EConvertError ("'<text>' is not
// a valid date and time") when a text does not begin with a date; the caller's
// handler catches it and shows its text (platform::showException).
int CompareDateTime(const QString& a, const QString& b);

} // namespace SUZ_Unit
