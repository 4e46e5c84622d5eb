#pragma once
#include "operator/OperatorToken.h"

#include <QString>
#include <QStringList>

// The operator's True API requests for the participant's product cards, on which the
// session window's card lists are built. Each goes to the True API host with the
// operator token passed as the bearer token, keep-alive 300, and is logged while the
// exchange log is on.
namespace SUZ_Unit {

// GET /api/v3/product/search?limit&offset&page&pg=<group>. With code 200 the answer;
// otherwise the answer is the message to show: code 0 "ОШИБКА! Сервер \"Честного
// знака\" не доступен или отсутствует интернет", 403 "ОШИБКА!  Описание: " + the
// answer, any other "ОШИБКА!  при получения GTIN. (<code>). Описание: " + the
// answer's error_message ("unknown error" when unreadable).
TrueApiAnswer ProductSearchTrueApi(int limit, int offset, int page, const QString& group,
                                   const QString& token);

// GET /api/v4/true-api/product/gtin?includeSubaccount=true|false&limit&page&pg=<group>;
// code 0 and an empty answer when none came.
TrueApiAnswer ProductGtinTrueApi(bool includeSubaccount, int limit, int page, const QString& group,
                                 const QString& token);

// POST /api/v4/true-api/product/info with {"gtins":[…]}; code 0 and an empty answer
// when none came.
TrueApiAnswer ProductInfoTrueApi(const QStringList& gtins, const QString& token);

// A plain GET of the URL with the bearer line; code 0 and an empty answer when none came.
TrueApiAnswer GetRequestTrueApi(const QString& url, const QString& token);

// The message of a failed True API request: code 0 "Сервер честного знака не отвечает
// или отсутствует интернет"; otherwise "Ошибка (<code>).  " + the answer's
// error_message (empty when unreadable).
QString TrueApiErrorText(const QString& answer, int code);

} // namespace SUZ_Unit
