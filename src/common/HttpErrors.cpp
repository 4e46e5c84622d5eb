/*
 * Maps an HTTP status code to a fixed Russian text through one switch, so both public routines
 * word a code alike and a new code is added in one place.
 */
#include "common/HttpErrors.h"

namespace SUZ_Unit {

namespace {

QString textOf(int code)
{
    switch (code) {
    case 400:
        return QStringLiteral("Ошибка в параметрах запроса");
    case 401:
        return QStringLiteral("Не авторизован, в запросе отсутствует apikey/token");
    case 403:
        return QStringLiteral("Нет доступа к запрашиваемой информации");
    case 404:
        return QStringLiteral("Запрашиваемая информация не найдена");
    case 413:
        return QStringLiteral("Размер запроса превышает лимит");
    case 429:
        return QStringLiteral("Превышен лимит запросов к API");
    case 500:
        return QStringLiteral("Внутренняя ошибка сервера");
    case 501:
        return QStringLiteral("Метод не существует");
    case 503:
        return QStringLiteral("Сервис недоступен, техническое обслуживание");
    // A success code such as 200 lands here too, as does 502, so this text alone does not tell
    // success from failure.
    default:
        return QStringLiteral("Неизвестный ответ");
    }
}

} // namespace

QString HttpErrorText(int code)
{
    return textOf(code);
}

QString HttpResultText(int code)
{
    return textOf(code);
}

} // namespace SUZ_Unit
