#pragma once
#include <QByteArray>
#include <QList>

#include <cstdint>

// Fiscal archive bytes for the tests: items (tag, length, value), documents (kind,
// length field, items) and the archive around them ("CRPT", N, offsets).
namespace crpt {

inline QByteArray le(uint64_t v, int size)
{
    QByteArray b;
    for (int i = 0; i < size; ++i)
        b += char((v >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray be(uint64_t v, int size)
{
    QByteArray b;
    for (int i = size - 1; i >= 0; --i)
        b += char((v >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray item(uint16_t tag, const QByteArray& value)
{
    return le(tag, 2) + le(uint64_t(value.size()), 2) + value;
}

// Code page 866 bytes of a Russian text (its letters only: А-я and ё are enough here).
inline QByteArray cp866(const QString& text)
{
    QByteArray b;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            b += char(u);
        else if (u >= u'А' && u <= u'п')
            b += char(0x80 + (u - u'А'));
        else if (u >= u'р' && u <= u'я')
            b += char(0xE0 + (u - u'р'));
        else if (u == u'Ё')
            b += char(0xF0);
        else if (u == u'ё')
            b += char(0xF1);
        else
            b += '?';
    }
    return b;
}

inline QByteArray text(uint16_t tag, const QString& value)
{
    return item(tag, cp866(value));
}

// A product code of tag 1162: the kind and the GTIN big-endian, then the serial.
inline QByteArray productCode(uint16_t kind, uint64_t gtin, const QByteArray& serial)
{
    return item(1162, be(kind, 2) + be(gtin, 6) + serial);
}

inline QByteArray document(uint16_t kind, const QByteArray& items, int lengthField = -1)
{
    return le(kind, 2) + le(uint64_t(lengthField < 0 ? items.size() : lengthField), 2) + items;
}

// The archive of the documents: N = documents + 1 boundaries.
inline QByteArray archive(const QList<QByteArray>& documents)
{
    QByteArray out = "CRPT" + le(uint64_t(documents.size() + 1), 4);
    uint32_t offset = 0;
    QByteArray body;
    for (const QByteArray& d : documents) {
        out += le(offset, 4);
        offset += uint32_t(d.size());
        body += d;
    }
    out += le(offset, 4);
    return out + body;
}

// The same from raw parts: an entry count and offsets of one's own choosing.
inline QByteArray rawArchive(int32_t entries, const QList<uint32_t>& offsets, const QByteArray& body)
{
    QByteArray out = "CRPT" + le(uint32_t(entries), 4);
    for (uint32_t o : offsets)
        out += le(o, 4);
    return out + body;
}

// Seconds of 2024-03-05 14:07:09 UTC.
inline constexpr uint32_t kReceiptTime = 1709647629;

} // namespace crpt
