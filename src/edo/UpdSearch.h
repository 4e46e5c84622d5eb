#pragma once
#include <QString>
#include <QStringView>

#include <optional>

// Finding values in a UPD text by searching for names, the first occurrence counting,
// whatever the layout. Every search works on a view of the text and copies only the
// value it returns.
namespace updsearch {

// The value of attribute `name`: the characters after the first `name="`, up to the
// next double quote or to the end of the text; none when the name does not occur.
std::optional<QString> attr(QStringView text, QStringView name);
// The same, empty when the attribute is missing.
QString attrOr(QStringView text, QStringView name);

// The element text of `name`: from the first "<name" to the end of the first "</name>"
// after it. An element written empty ("<name …/>", no end tag) gives its start tag.
// Empty when the element does not occur.
QStringView element(QStringView text, QStringView name);

// Every element "<name" … "</name>" in order, each with its start tag and attributes;
// the last one runs to the end of the text when its end tag is missing.
QList<QStringView> elements(QStringView text, QStringView name);

// Every text between "<name>" and its end tag "</name>", in order.
QList<QStringView> texts(QStringView text, QStringView name);

// Every value of attribute `name`, in order.
QStringList attrs(QStringView text, QStringView name);

} // namespace updsearch
