/*
 * Plain rules behind the document fields, free of widgets and stored state: text, keys or a grid
 * go in, and unusable input comes back as a neutral value such as a null key, zero, -1 or an
 * invalid date.
 */
#include "documents/DocumentFields.h"

#include "platform/StringGrid.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace DocumentFields {

QByteArray receiptCancelDocument(const QString& inn, const QString& receiptId)
{
    nlohmann::ordered_json doc;
    doc["inn"] = inn.trimmed().toStdString();
    doc["lk_gtin_receipt_id"] = receiptId.toStdString();
    doc["version"] = 1;
    return QByteArray::fromStdString(doc.dump());
}

QChar priceKey(const QString& text, QChar key, QChar separator)
{
    if (key == u',' || key == u'.')
        return text.contains(separator) ? QChar() : separator;
    if ((key >= u'0' && key <= u'9') || key == QChar(8))
        return key;
    return {};
}

QString priceOnLeave(const QString& text, QChar separator)
{
    QString t = text.trimmed();
    t.replace(separator, u'.');
    bool ok = false;
    double value = t.isEmpty() ? 0.0 : t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        value = 0.0;
    QString out = QString::number(value, 'f', 2);
    out.replace(u'.', separator);
    return out;
}

int exporterInnLength(int country)
{
    static const int lengths[4] = {9, 14, 12, 8};
    return country >= 0 && country < 4 ? lengths[country] : 0;
}

int findRow(const platform::StringGrid& grid, const QString& text, int from)
{
    for (int r = qMax(0, from); r < grid.RowCount(); ++r)
        for (int c = 1; c < grid.ColCount(); ++c)
            if (grid.Cells(c, r).contains(text))
                return r;
    return -1;
}

QDate declarationDate(const QString& number)
{
    const QString n = number.trimmed();
    // The length is tested first, which keeps at(8) and at(15) in range. For
    // "10702070/150324/0012345" the six characters from index 9 are "150324", read as 15.03.2024.
    if (n.size() != 23 || (n.at(8) != u'/' && n.at(15) != u'/'))
        return {};
    const QString d = n.mid(9, 6);
    return QDate::fromString(d.mid(0, 2) + u'.' + d.mid(2, 2) + QStringLiteral(".20") + d.mid(4, 2),
                             QStringLiteral("dd.MM.yyyy"));
}

} // namespace DocumentFields
