#include "marketplaces/FbsErrors.h"

#include "common/HttpErrors.h"
#include "marketplaces/FbsAnswer.h"
#include "marketplaces/FbsText.h"
#include "platform/DisplayText.h"
#include "platform/JsonText.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;

namespace FbsUnit {

namespace {

// The answer as a JSON object, when it is one and short enough to read.
std::optional<nlohmann::json> errorObject(const QString& answer)
{
    return answer::read(answer, {}, kMaxErrorAnswerBytes);
}

// Whether the answer is text a message may show: no byte that was no UTF-8 and no
// stray control character.
bool readable(const QString& answer)
{
    return std::none_of(answer.cbegin(), answer.cend(), [](QChar c) {
        return c == QChar::ReplacementCharacter || platform::isStrayControl(c.unicode());
    });
}

// A text of the answer's members as a message shows it: escape sequences dropped whole,
// and the control and invisible characters the program never takes in (an override that
// turns the words round).
QString shown(const QString& text)
{
    return platform::withoutInvisible(platform::withoutEscapes(text));
}

// The size of the answer as it came: each byte that was no UTF-8 stands as one
// replacement character in the decoded text.
qsizetype receivedBytes(const QString& answer)
{
    return answer.toUtf8().size() - 2 * answer.count(QChar::ReplacementCharacter);
}

QString unreadText(qint64 bytes)
{
    return u"ответ сервера не удалось прочитать ("_s + PluralRu(bytes, u"байт"_s, u"байта"_s, u"байт"_s) +
           u")"_s;
}

bool success(int code)
{
    return code >= 200 && code < 300;
}

// The head of an answer that is no JSON object, never ending in half a character: a
// gateway's HTML page by its words, not its markup; an answer that is no text (binary
// sent with 200, say) is told by its size, as its bytes would garble the message.
QString head(const QString& answer)
{
    if (!readable(answer))
        return unreadText(receivedBytes(answer));
    QString out = platform::looksLikeMarkup(answer) ? platform::pageText(answer) : shown(answer);
    out.truncate(kShownAnswerChars);
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

thread_local NoAnswer t_noAnswer;

// The words for a request that brought no answer, by its cause.
QString noAnswerText(const QString& service, const NoAnswer& cause, const QString& unreachable)
{
    const auto seconds = [](qint64 ms) { return QString::number(ms / 1000.0).replace(u'.', u','); };
    const auto size = [](qint64 bytes) {
        constexpr qint64 mb = 1024 * 1024;
        return bytes >= mb && bytes % mb == 0 ? QString::number(bytes / mb) + u" МБ"_s
                                              : PluralRu(bytes, u"байт"_s, u"байта"_s, u"байт"_s);
    };
    switch (cause.failure) {
    case platform::HttpFailure::Timeout:
        return u"Сервер "_s + service + u" не отвечает дольше "_s + seconds(cause.limit) +
               u" с. Повторите запрос позднее"_s;
    case platform::HttpFailure::Deadline:
        return u"Сервер "_s + service + u" не передал ответ за отведенные "_s + seconds(cause.limit) +
               u" с. Повторите запрос позднее"_s;
    case platform::HttpFailure::TooLarge:
        return u"Ответ сервера "_s + service + u" больше допустимых "_s + size(cause.limit) +
               u" и не принят"_s;
    case platform::HttpFailure::Broken:
        return u"Ответ сервера "_s + service +
               u" оборван или не по протоколу HTTP. Повторите запрос позднее"_s;
    case platform::HttpFailure::Stopped:
        return u"Запрос к серверу "_s + service + u" не выполнен"_s;
    case platform::HttpFailure::None:
    case platform::HttpFailure::Connection:
        break;
    }
    return unreachable;
}

QString ozonMessage(const QString& message)
{
    if (message == u"NO_POSTINGS_FOR_BATCH_DOWNLOAD"_s)
        return u"В запросе нет заказов со статусом \"Ожидает отгрузки\""_s;
    if (message == u"POSTING_NUMBERS_IS_INCORRECT_FOR_COMPANY"_s)
        return u"Номер отправления имеет не корректный формат"_s;
    if (message == u"INVALID_POSTING_STATE"_s)
        return u"Не допустимый статус отправления для добавления КИЗ"_s;
    return message;
}

QString tryLater(int code)
{
    return u"Ошибка ("_s + QString::number(code) + u"). Повторите запрос позднее"_s;
}

bool hasRussian(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.isLetter() && c.script() == QChar::Script_Cyrillic; });
}

// A marketplace's own words about an error status. Words without a Russian one (its
// English messages, a gateway's page) come after what the status means in Russian: the
// user reads why the request failed, and the service's text only as its answer.
QString marketWords(const QString& words, int code, const QString& service, const QString& market)
{
    if (hasRussian(words))
        return words;
    QString meaning = SUZ_Unit::HttpErrorText(code);
    // A status outside the table of texts.
    if (meaning == SUZ_Unit::HttpErrorText(0))
        meaning = u"Сервер "_s + service + u" ответил ошибкой"_s;
    return meaning + u"\r\nОтвет сервера "_s + market + u": "_s + words;
}

QString ozonWords(const QString& words, int code)
{
    return marketWords(words, code, u"API Озона"_s, u"OZON"_s);
}

QString wbWords(const QString& words, int code)
{
    return marketWords(words, code, u"API Wildberries"_s, u"Wildberries"_s);
}

} // namespace

QString LabelDownloadError(int resultCode, platform::HttpFailure failure)
{
    if (resultCode != 0)
        return u"Сервер OZON ответил ошибкой "_s + QString::number(resultCode);
    switch (failure) {
    case platform::HttpFailure::Connection:
        return u"Нет связи с сервером OZON: он не доступен или отказал в подключении"_s;
    case platform::HttpFailure::Timeout:
    case platform::HttpFailure::Deadline:
        return u"Сервер OZON не ответил вовремя"_s;
    case platform::HttpFailure::TooLarge:
        return u"Файл с сервера OZON больше допустимого размера и не принят"_s;
    case platform::HttpFailure::Stopped:
        return u"Загрузка файла остановлена"_s;
    case platform::HttpFailure::None:
    case platform::HttpFailure::Broken:
        break;
    }
    return kLabelNotPdf;
}

void NoteNoAnswer(const platform::HttpRequest& http)
{
    t_noAnswer = http.ResultCode != 0 ? NoAnswer{} : NoAnswer{http.Failure, http.FailureLimit};
}

NoAnswer LastNoAnswer()
{
    return t_noAnswer;
}

bool NoteUnreadable(int status, const QByteArray& body)
{
    if (!success(status) || status == 204)
        return false;
    // Read from the bytes received: an answer of many megabytes is not copied again.
    const std::string_view text(body.constData(), size_t(body.size()));
    const auto first = text.find_first_not_of(" \t\r\n");
    // Read as the readers read it: nested no deeper than they go. A check of the syntax
    // alone, without building the value, for answers of many megabytes.
    if (first != std::string_view::npos && (text[first] == '{' || text[first] == '[') &&
        jt::nestsWithin(text) && nlohmann::json::accept(text))
        return false;
    t_noAnswer = NoAnswer{};
    t_noAnswer.unreadStatus = status;
    t_noAnswer.unreadBytes = body.size();
    return true;
}

QString OzonErrorText(const QString& answer, int code, const NoAnswer& cause)
{
    if (code == 0 && cause.unreadStatus != 0)
        return u"ОШИБКА "_s + QString::number(cause.unreadStatus) + u": "_s + unreadText(cause.unreadBytes);
    if (code == 0)
        return noAnswerText(u"API Озона"_s, cause,
                            u"Сервер API Озона не доступен или отсутствует интернет"_s);
    const auto j = errorObject(answer);
    // A success whose answer the caller could not read: its bytes are no error's words.
    if (success(code) && (!j || (jt::text(*j, "code").isEmpty() && jt::text(*j, "message").isEmpty())))
        return u"ОШИБКА "_s + QString::number(code) + u": "_s + unreadText(receivedBytes(answer));
    if (answer.isEmpty())
        return tryLater(code);
    if (!j)
        return u"ОШИБКА "_s + QString::number(code) + u": "_s + ozonWords(head(answer), code);
    // An answer without its own code or message (a 429 of a gateway, say) is told by
    // the HTTP status, never as a bare "ОШИБКА : ".
    QString errorCode = shown(jt::text(*j, "code"));
    QString message = shown(ozonMessage(jt::text(*j, "message")));
    if (errorCode.isEmpty())
        errorCode = QString::number(code);
    if (message.isEmpty())
        message = SUZ_Unit::HttpErrorText(code);
    return u"ОШИБКА "_s + errorCode + u": "_s + ozonWords(message, code);
}

QString WbErrorText(const QString& answer, const QString& retryHint, int code, const NoAnswer& cause)
{
    if (code == 0 && cause.unreadStatus != 0)
        return u"ОШИБКА ("_s + QString::number(cause.unreadStatus) + u"): "_s + unreadText(cause.unreadBytes);
    if (code == 0)
        return noAnswerText(u"API Wildberries"_s, cause,
                            u"Сервер API Wildberries не доступен или отсутствует интернет"_s);
    const auto j = errorObject(answer);
    // A success whose answer the caller could not read: its bytes are no error's words.
    if (success(code) && (!j || (jt::text(*j, "title").isEmpty() && jt::text(*j, "detail").isEmpty())))
        return u"ОШИБКА ("_s + QString::number(code) + u"): "_s + unreadText(receivedBytes(answer));
    if (answer.isEmpty())
        return tryLater(code);
    QString text;
    if (j && jt::text(*j, "detail") == u"scope is not allowed for this resource"_s)
        return u"Токен API не позволяет выполнить данный запрос"_s;
    const QString title = j ? shown(jt::text(*j, "title")) : QString();
    const QString detail = j ? shown(jt::text(*j, "detail")) : QString();
    if (j && title.isEmpty() && detail.isEmpty())
        // An answer without its own words ("{}" of a gateway's 429, say) is told by the
        // HTTP status, never as a bare "ОШИБКА (429): ".
        text = u"ОШИБКА ("_s + QString::number(code) + u"): "_s + SUZ_Unit::HttpErrorText(code);
    else if (j)
        text = u"ОШИБКА ("_s + QString::number(code) + u"): "_s + wbWords(title + u"\r\n"_s + detail, code);
    else
        text = u"ОШИБКА ("_s + QString::number(code) + u"): "_s + wbWords(head(answer), code);
    if (!retryHint.isEmpty())
        text +=
            u"\r\nПревышен лимит запросов. Следующий запрос можно выполнить через "_s + retryHint + u" ms"_s;
    return text;
}

QString OzonBlankText(const QString& member)
{
    return u"ОШИБКА 200: в ответе сервера не заполнено поле \""_s + member + u"\""_s;
}

QString WbBlankText(const QString& member)
{
    return u"ОШИБКА (200): в ответе сервера не заполнено поле \""_s + member + u"\""_s;
}

void OzonErrorMessage(const QString& answer, int code)
{
    platform::prompt().showMessage(OzonErrorText(answer, code));
}

void WbErrorMessage(const QString& answer, const QString& retryHint, int code)
{
    platform::prompt().showMessage(WbErrorText(answer, retryHint, code));
}

} // namespace FbsUnit
