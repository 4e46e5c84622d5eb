#pragma once
#include <QString>

// Texts put into the XML files the document tabs write.
namespace XmlText {

// The text without the characters an XML 1.0 document cannot hold: the control
// characters but tab, line feed and carriage return (a code's group separator among
// them), U+FFFE, U+FFFF and halves of surrogate pairs standing alone. A parser refuses
// a whole file for one of them.
QString clean(const QString& text);

} // namespace XmlText
