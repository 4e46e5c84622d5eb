#pragma once
#include "platform/DisplayText.h"

#include <QString>

// The small text routines and status-name tables that every work of the marketplace
// window shares. Pure functions, no window.
namespace FbsUnit {

// The text escaped as the JSON writer escapes a string's content (quote, backslash,
// control characters such as the group separator), for a text that a caller puts
// inside a JSON string; bodies are built with the JSON writer itself.
QString JsonEscape(const QString& text);
// True when every character is a digit "0".."9" (also for an empty text).
bool IsDigitsOnly(const QString& text);
using platform::PluralRu;
// "2024-03-05…" → "05.03.2024"; a text of 9 characters or fewer comes back unchanged.
QString DateRu(const QString& iso);
// "2024-03-05T10:20…" → "05.03.2024  10:20"; a text of 15 characters or fewer comes
// back unchanged.
QString DateTimeRu(const QString& iso);

// A text as one query parameter: trimmed, as UTF-8, every byte but the ASCII letters,
// digits, "-", ".", "_" and "~" written as "%" and two upper-case hexadecimal digits.
QString UrlEncode(const QString& text);

// The line a load's message ends with when the answer held records it did not store,
// for want of an id that names one: `before` (a line break) and their count; empty for
// none.
QString RefusedRecordsText(qsizetype refused, const QString& before = QStringLiteral("\r\n"));

// Status names; a value outside its table comes back unchanged.
QString WbStatusName(const QString& status);         // an assembly task's "wbStatus"
QString WbSupplierStatusName(const QString& status); // its "supplierStatus"
QString OzonReturnTypeName(const QString& type);     // the type of an OZON return
// The operator's extended code status; "EMPTY" and unknown values give an empty text.
QString StatusExName(const QString& status);
// The operator's code status by the session window's table, except that "CREATED"
// comes back as it is.
QString StatusKM(const QString& status);
// A withdrawal reason by the session window's table.
QString LK_Prichina(const QString& reason);

} // namespace FbsUnit
