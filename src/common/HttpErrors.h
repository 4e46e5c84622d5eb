#pragma once
#include <QString>

namespace SUZ_Unit {

// The Russian texts of HTTP result codes shown to the user. Both routines share one
// table; the first serves the operator-token set-up, the second the product-card report
// of the national catalogue. A code outside the table, 0 included, gives
// "Неизвестный ответ" (callers handle "no answer" with their own message first).
QString HttpErrorText(int code);
QString HttpResultText(int code);

} // namespace SUZ_Unit
