/*
 * Turns order rows into windows-1251 JSON text and parses such text back into rows. Writing builds
 * the text by hand, column by column, and converts it to the code page as the last step. Reading
 * goes the other way: code page to Unicode, raw control characters to escapes, then a strict parse
 * and a check of each element. Both directions take their columns from the same list, so a column
 * added there is written and read alike.
 */
#include "marketplaces/FbsBackup.h"

#include "platform/Cp1251.h"
#include "platform/JsonText.h"
#include "platform/JsonWriter.h"

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;

namespace FbsUnit {

namespace {

void appendEscape(QString& out, char16_t c)
{
    out += QString::asprintf("\\u%04x", unsigned(c));
}

// A JSON string written as the JSON writer writes it, with every character the code
// page cannot hold turned into its escape (a pair of them beyond the first plane).
QString cp1251Quoted(const QString& text)
{
    const QString quoted = QString::fromStdString(platform::jsonQuoted(text));
    QString out;
    out.reserve(quoted.size());
    for (const QChar c : quoted) {
        // A character is kept when it comes back unchanged from a trip through the code page. The
        // test sees one UTF-16 unit at a time, so each half of a surrogate pair gets its own
        // escape.
        if (c.unicode() < 0x80 || platform::fromCp1251(platform::toCp1251(QString(c))) == QString(c))
            out += c;
        else
            appendEscape(out, c.unicode());
    }
    return out;
}

// The copy's text with the control characters that stand raw inside its strings
// escaped, so that a strict JSON reader takes them.
QString escapeRawControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inString = false;
    bool escaped = false;
    for (const QChar c : text) {
        // Only controls inside strings are replaced, since line breaks between elements are legal
        // JSON whitespace. In "a\"b" the backslash sets escaped, so the quote after it does not
        // end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
            else if (c.unicode() < 0x20) {
                appendEscape(out, c.unicode());
                continue;
            }
        } else if (c == u'"') {
            inString = true;
        }
        out += c;
    }
    return out;
}

} // namespace

const QStringList& BackupColumns()
{
    static const QStringList columns{u"zakaz"_s, u"qr_zakaz"_s, u"dm_ki"_s, u"dm_kiz"_s};
    return columns;
}

QByteArray BackupText(const QList<QVariantMap>& rows)
{
    QString text = u"{\"postings\":["_s;
    bool firstRow = true;
    for (const QVariantMap& row : rows) {
        if (!firstRow)
            text += u',';
        firstRow = false;
        text += u'{';
        bool firstColumn = true;
        for (const QString& column : BackupColumns()) {
            const QVariant value = row.value(column);
            // A column the row lacks yields an invalid QVariant, which is null as well, so it is
            // left out like a NULL one.
            if (value.isNull())
                continue;
            if (!firstColumn)
                text += u',';
            firstColumn = false;
            text += u'"' + column + u"\":"_s + cp1251Quoted(value.toString());
        }
        text += u'}';
    }
    text += u"]}\n"_s;
    return platform::toCp1251(text);
}

std::optional<QList<QVariantMap>> ReadBackup(const QByteArray& bytes)
{
    if (bytes.size() > kMaxBackupBytes)
        return std::nullopt;
    const nlohmann::json copy = jt::parseOrDiscarded(escapeRawControls(platform::fromCp1251(bytes)));
    const nlohmann::json& postings = jt::member(copy, "postings");
    // One test refuses text that did not parse, a top level without the key and a key of another
    // kind.
    if (!postings.is_array())
        return std::nullopt;
    QList<QVariantMap> records;
    records.reserve(qsizetype(postings.size()));
    for (const nlohmann::json& element : postings) {
        if (!element.is_object())
            return std::nullopt;
        QVariantMap record;
        for (const QString& column : BackupColumns()) {
            const nlohmann::json& value = jt::member(element, column.toLatin1().constData());
            if (!value.is_null() && !value.is_string())
                return std::nullopt;
            record.insert(column, value.is_string() ? jt::text(value) : QString(u""_s));
        }
        records << record;
    }
    return records;
}

} // namespace FbsUnit
