#pragma once
#include "platform/Prompt.h"

#include <QChar>
#include <QString>

// The small tables and text conversions of the UPD writers and readers: regions,
// units, decimal numbers, quotes and the centred message of the UPD window.
namespace EDO_OUT {

// The region name a 5.03 address carries in НаимРегион; empty for a code the table
// lacks (no НаимРегион is written then).
QString RegionName(int code);

// The region name that starts an address line read from a UPD (the journal's
// incoming-document window reads it too); "Не известный регион" for a code the table
// lacks. Two names end with a blank, as the readers have always written them.
QString KodRegion(int code);

// OKEI code of a unit text (upper-cased and compared whole); "796" for any other.
QString OkeiCode(const QString& unit);

// OKEI code and unit name, written by the 5.03 writer as the two attributes ОКЕИ_Тов
// and НаимЕдИзм.
struct OkeiUnit
{
    QString code;
    QString name;
};
OkeiUnit OkeiCodeName(const QString& unit);

// Every "," and then every decimal separator of the locale become ".".
QString DotDecimal(const QString& text, QChar decimalSeparator);

// Every double quote becomes "&quot;".
QString QuotToEntity(const QString& text);

// The text as the inside of a JSON string: quote, backslash and control characters
// escaped by the JSON standard (the group separator as \u001d), nothing else changed.
QString JSONtoString(const QString& text);

// Escapes an attribute or element text: "&", the double quote, "<", ">" and the
// apostrophe become entities, "&" first, so nothing is escaped twice.
QString XMLtoString(const QString& text);

// A modal message of the UPD window, centred on the main window; the pressed button.
platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type,
                                       platform::Buttons buttons);

} // namespace EDO_OUT
