/*
 * Finds attribute values and elements in a UPD text by plain substring search, without parsing the
 * XML. The functions for a single value stop at the first match, while those returning lists
 * resume after the end of the previous match. Results that are views point into the caller's text,
 * so that text must outlive them.
 */
#include "edo/UpdSearch.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace updsearch {
namespace {

// The equals sign and quote close the name on the right, so "Ном" does not match НомСтр="1".
QString attrKey(QStringView name)
{
    return name.toString() + u"=\""_s;
}

} // namespace

std::optional<QString> attr(QStringView text, QStringView name)
{
    const QString key = attrKey(name);
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + key.size();
    const qsizetype end = text.indexOf(u'"', start);
    return (end < 0 ? text.mid(start) : text.mid(start, end - start)).toString();
}

QString attrOr(QStringView text, QStringView name)
{
    return attr(text, name).value_or(QString());
}

QStringView element(QStringView text, QStringView name)
{
    // No ">" here, so a start tag with attributes matches too.
    const QString open = u'<' + name.toString();
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    const QString close = u"</"_s + name.toString() + u'>';
    const qsizetype end = text.indexOf(close, start);
    if (end >= 0)
        return text.mid(start, end + close.size() - start);
    // Without an end tag the element is taken to be its start tag alone.
    const qsizetype gt = text.indexOf(u'>', start);
    return gt < 0 ? text.mid(start) : text.mid(start, gt + 1 - start);
}

QList<QStringView> elements(QStringView text, QStringView name)
{
    const QString open = u'<' + name.toString();
    const QString close = u"</"_s + name.toString() + u'>';
    QList<QStringView> out;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(close, start);
        const qsizetype stop = end < 0 ? text.size() : end + close.size();
        out.append(text.mid(start, stop - start));
        // Resuming past the end tag means a match is not found twice; a missing end tag puts this
        // at the end of the text, which ends the loop.
        from = stop;
    }
    return out;
}

QList<QStringView> texts(QStringView text, QStringView name)
{
    // With the ">" included, start tags that carry attributes are passed over.
    const QString open = u'<' + name.toString() + u'>';
    const QString close = u"</"_s + name.toString() + u'>';
    QList<QStringView> out;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype body = start + open.size();
        const qsizetype end = text.indexOf(close, body);
        if (end < 0)
            break;
        out.append(text.mid(body, end - body));
        from = end + close.size();
    }
    return out;
}

QStringList attrs(QStringView text, QStringView name)
{
    const QString key = attrKey(name);
    QStringList out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(key, from);
        if (at < 0)
            break;
        const qsizetype start = at + key.size();
        const qsizetype end = text.indexOf(u'"', start);
        out.append((end < 0 ? text.mid(start) : text.mid(start, end - start)).toString());
        if (end < 0)
            break;
        // Skips the closing quote, so the value just read is not searched again.
        from = end + 1;
    }
    return out;
}

} // namespace updsearch
