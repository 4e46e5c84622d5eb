/*
 * Signs the participant in to the server and keeps the resulting token with its expiry in the
 * settings. Both ways in start alike: the server hands out a uuid and a text, the text is signed,
 * and the signature goes back with that same uuid. The set-up works through callbacks that sign,
 * ask for an organisation or ask for an INN, and it may try several sign-in requests. The renewal
 * asks nobody, can be stopped between its steps and replaces just the token and its date, relying
 * on the INN that the set-up stored.
 */
#include "operator/OperatorToken.h"

#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "common/Hosts.h"
#include "common/HttpErrors.h"
#include "platform/HttpRequest.h"

#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <set>

namespace SUZ_Unit {

namespace {

const QString kAuthKeyPath = QStringLiteral("/api/v3/true-api/auth/key");
const QString kAuthCertPath = QStringLiteral("/api/v3/auth/cert/");
const QString kSimpleSignInPath = QStringLiteral("/api/v3/true-api/auth/simpleSignIn");
const QString kCrLf = QStringLiteral("\r\n");

// The signature in "data" lets whoever holds it sign in while the uuid is valid, so
// the record keeps only its first characters.
QString maskedBody(const QString& uuid, const QString& signature, const QString& inn)
{
    // A signature of 16 characters "ABCDEFGHIJKLMNOP" is shown as "ABCDEF***", one of 12 or fewer
    // as "***" alone, and an empty one stays empty, so the record still tells that none was given.
    const QString shown = signature.size() > 12 ? signature.left(6) + QStringLiteral("***")
                                                : (signature.isEmpty() ? QString() : QStringLiteral("***"));
    return QString::fromUtf8(SignInBody(uuid, shown, inn));
}

// The request record of a sign-in POST: the header lines, then the body on a line
// of its own.
QString signInRecord(const platform::HttpRequest& http, const QString& url, const QString& uuid,
                     const QString& signature, const QString& inn)
{
    return QStringLiteral("Method: POST") + kCrLf + QStringLiteral("Request: ") + url + kCrLf +
           QStringLiteral("Content-Type: ") + http.MimeType + kCrLf +
           QStringLiteral("Connection: keep-alive") + kCrLf + QStringLiteral("Headers: ") +
           (http.Headers.isEmpty() ? kCrLf : http.HeadersText()) + maskedBody(uuid, signature, inn) + kCrLf;
}

TrueApiAnswer postSignIn(const QString& path, const QString& uuid, const QString& signature,
                         const QString& inn, bool log)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 100;
    http.Log = log;
    http.Document = SignInBody(uuid, signature, inn);
    const QString url = Hosts::TrueApi() + path;
    // The record carries the masked body while Document holds the whole signature. It reads
    // MimeType and Headers, so a change to either belongs above this line.
    http.LogText = signInRecord(http, url, uuid, signature, inn);
    http.HTTPMethod(QStringLiteral("POST"), url);
    return {http.ResultCode, http.ResponseText(), http.ResponseBody};
}

} // namespace

QByteArray SignInBody(const QString& uuid, const QString& signature, const QString& inn)
{
    nlohmann::ordered_json body;
    body["uuid"] = uuid.toStdString();
    body["data"] = signature.toStdString();
    // Without an INN the key is absent, not empty; setUp's first simple sign-in goes out in that
    // form.
    if (!inn.isEmpty())
        body["inn"] = inn.toStdString();
    return QByteArray::fromStdString(body.dump());
}

TrueApiAnswer GetAuthKeyTrueApi()
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 100;
    http.Log = LogFileExists();
    http.HTTPMethod(QStringLiteral("GET"), Hosts::TrueApi() + kAuthKeyPath);
    return {http.ResultCode, http.ResponseText(), http.ResponseBody};
}

TrueApiAnswer AuthCertTrueApi(const QString& uuid, const QString& signature, const QString& inn)
{
    TrueApiAnswer a = postSignIn(kAuthCertPath, uuid, signature, inn, LogEnabled());
    // No answer is reported as a server error. setUp goes on to the simple sign-in after any code
    // but 200, and it is there that a dead connection is recognised by code 0.
    if (a.code == 0)
        a.code = 500;
    return a;
}

TrueApiAnswer SimpleSignInTrueApi(const QString& uuid, const QString& signature, const QString& inn)
{
    return postSignIn(kSimpleSignInPath, uuid, signature, inn, LogFileExists());
}

} // namespace SUZ_Unit

namespace OperatorToken {

namespace {

using json = nlohmann::json;
using platform::jsontext::text;

json parse(const QString& text)
{
    json j = platform::jsontext::parseOrDiscarded(text);
    // An array, a bare value or unreadable text becomes an empty object, so callers can use find()
    // without checking the type.
    return j.is_object() ? j : json::object();
}

QDateTime clockNow(const QDateTime& now)
{
    // An invalid time stands for the real clock; a valid one lets the caller fix the moment.
    return now.isValid() ? now : QDateTime::currentDateTime();
}

const QString kNoServer = QStringLiteral("Сервер честного знака не доступен или отсутствует интернет");

// Writes the four [CRPT] values of a set-up, or clears them.
void writeExchange(const QString& thumbprint, const QString& token, const QString& date,
                   const QString& mchdInn)
{
    AppSettings::write(AppSettings::ThumbPrint, thumbprint);
    AppSettings::write(AppSettings::TokenCRPT, token);
    AppSettings::write(AppSettings::TokenDate, date);
    AppSettings::write(AppSettings::MCHdINN, mchdInn);
}

} // namespace

QString expiryFromNow(const QDateTime& now)
{
    // Ten hours on, with the seconds cut to zero: 05.03.2024 18:30:45 gives "06.03.2024 04:30:00".
    return now.addSecs(10 * 3600).toString(QStringLiteral("dd.MM.yyyy hh:mm")) + QStringLiteral(":00");
}

QString expiryFromIso(const QString& expireDate)
{
    if (expireDate.size() < 16)
        return {};
    // Gives the same layout as expiryFromNow, taken by position and without a time zone change:
    // "2024-03-06T04:30:15Z" gives "06.03.2024 04:30:00".
    return expireDate.mid(8, 2) + u'.' + expireDate.mid(5, 2) + u'.' + expireDate.left(4) + u' ' +
           expireDate.mid(11, 5) + QStringLiteral(":00");
}

QStringList organisationItems(const QStringList& fullNames, const QStringList& inns)
{
    // The set sorts the items and drops equal ones, so a position in the result does not match one
    // in the answer; innOfItem gets the INN back from the text. A name without a matching INN gets
    // an empty one.
    std::set<QString> items;
    for (qsizetype i = 0; i < fullNames.size(); ++i)
        items.insert(fullNames[i] + QStringLiteral(" ИНН ") + inns.value(i));
    return QStringList(items.begin(), items.end());
}

QString innOfItem(const QString& item)
{
    const qsizetype at = item.indexOf(QStringLiteral(" ИНН "));
    // The separator with its two blanks is 5 characters long: "A ИНН 1234567890" gives
    // "1234567890", and a text without it gives an empty INN.
    return at < 0 ? QString() : item.mid(at + 5);
}

bool typedInnAccepted(const QString& inn)
{
    // Only the length counts, after outer blanks are dropped; digits are not checked.
    const qsizetype n = inn.trimmed().size();
    return n == 10 || n == 12;
}

ChooserLayout chooserLayout(int n)
{
    // 20 items give 400 and 540, 21 give 399 and 450: beyond 20 the second value no longer grows.
    if (n <= 20)
        return {19 * n + 20, 20 * n + 140};
    return {19 * n, 450};
}

// Runs the whole sign-in and stores the exchange once a token is there. A result with an empty
// token means no sign-in, with the reason, where one is known, in statusText or message. The early
// returns leave the stored exchange as it was, except for the refusal that sets cleared. The
// callbacks may be empty; each is tested before its call.
SetupResult setUp(const SetupInput& in, const SetupCallbacks& cb)
{
    SetupResult r;
    r.mchdInn = in.previousMchdInn;

    const SUZ_Unit::TrueApiAnswer key = SUZ_Unit::GetAuthKeyTrueApi();
    if (key.code != 200) {
        if (key.code != 0)
            r.statusText = QStringLiteral("Ошибка (") + QString::number(key.code) +
                           QStringLiteral(") при запросе к \"Честному знаку\" ") +
                           SUZ_Unit::HttpErrorText(key.code);
        else if (!cb.checkDll || cb.checkDll())
            r.statusText = QStringLiteral("Сервер \"Честного знака\" не доступен или отсутствует интернет");
        else
            r.statusText =
                QStringLiteral("Для дальнейшей работы необходимы библиотеки OpenSSL (пакет libssl3)");
        return r;
    }
    const json keyAnswer = parse(key.answer);
    r.dataText = text(keyAnswer, "data");
    r.authUuid = text(keyAnswer, "uuid");

    if (!in.thumbprint.isEmpty()) {
        r.signature = cb.sign ? cb.sign(r.dataText.toUtf8(), true) : QString();
        if (r.signature.isEmpty()) {
            r.message = QStringLiteral("Не удалось создать прикрепленную подпись. Проверьте ЭЦП");
            return r;
        }
    } else {
        r.signature = cb.manualSignature ? cb.manualSignature(r.dataText, r.authUuid) : QString();
        // A window closed without a signature sends nothing: an empty one would only be
        // refused, and the refusal would clear the exchange stored before.
        if (r.signature.isEmpty()) {
            r.statusText = kNoManualSignature;
            return r;
        }
    }

    SUZ_Unit::TrueApiAnswer last = SUZ_Unit::AuthCertTrueApi(r.authUuid, r.signature);
    if (last.code == 200) {
        const json cert = parse(last.answer);
        const auto mchd = cert.find("mchdUser");
        // The type is tested first because get<bool>() throws on other types; a missing or
        // non-boolean value counts as false.
        const bool mchdUser = mchd != cert.end() && mchd->is_boolean() && mchd->get<bool>();
        // With no organisations in the answer, or no way to choose one, the INN of the previous
        // set-up stays in force.
        if (mchdUser) {
            const auto orgs = cert.find("organisations");
            if (orgs != cert.end() && orgs->is_array() && !orgs->empty() && cb.chooseOrganisation) {
                QStringList names, inns;
                for (const json& o : *orgs) {
                    names << text(o, "fullName");
                    inns << text(o, "inn");
                }
                r.mchdInn =
                    cb.chooseOrganisation(organisationItems(names, inns), int(names.size())).trimmed();
            }
        } else {
            // Otherwise the INN kept from an earlier set-up would trigger the second sign-in
            // below.
            r.mchdInn.clear();
        }
    } else {
        last = SUZ_Unit::SimpleSignInTrueApi(r.authUuid, r.signature);
        if (last.code == 0) {
            r.statusText = kNoServer;
            return r;
        }
        if (last.code == 200) {
            r.mchdInn.clear();
        } else {
            const QString error = text(parse(last.answer), "error_message").trimmed();
            // The server's request for an INN is recognised by its wording alone. Any other
            // refusal ends the set-up and clears the stored exchange.
            if (!error.contains(QStringLiteral("Укажите в запросе inn"))) {
                writeExchange({}, {}, {}, {});
                r.cleared = true;
                if (!error.isEmpty())
                    r.message = QStringLiteral("Ошибка (") + QString::number(last.code) +
                                QStringLiteral(") ") + error;
                return r;
            }
            // An empty INN skips the next request; the refusal then holds no token to store.
            r.mchdInn = cb.typeInn ? cb.typeInn().trimmed() : QString();
        }
    }

    // Signs in again for the chosen organisation with the same uuid and signature. This answer
    // replaces the earlier one, so the token is taken from here.
    if (!r.mchdInn.isEmpty())
        last = SUZ_Unit::SimpleSignInTrueApi(r.authUuid, r.signature, r.mchdInn);

    const json answer = parse(last.answer);
    QString token = text(answer, "token").trimmed();
    QString date;
    // A "token" comes with no date that is read here, so its expiry is counted from the clock; a
    // "uuidToken" brings its own expireDate.
    if (!token.isEmpty()) {
        date = expiryFromNow(clockNow(in.now));
    } else {
        token = text(answer, "uuidToken").trimmed();
        date = expiryFromIso(text(answer, "expireDate"));
    }
    // Nothing has been written on the way here, so an earlier exchange stays stored.
    if (token.isEmpty())
        return r;

    r.token = token;
    r.tokenDate = date;
    writeExchange(in.thumbprint, token, date, r.mchdInn);
    if (!r.mchdInn.isEmpty()) {
        r.inn = r.mchdInn;
        r.userName = cb.nameFromInn ? cb.nameFromInn(r.inn) : QString();
    } else {
        // A ten-digit INN stands in a twelve-character certificate field behind two zeros:
        // "001234567890" gives "1234567890".
        r.inn = in.certInn.startsWith(QStringLiteral("00")) ? in.certInn.mid(2) : in.certInn;
        // The caption is cut before its validity date: "A   до 01.02.2030" gives "A".
        const qsizetype until = in.certCaption.indexOf(QStringLiteral("   до "));
        r.userName = until < 0 ? in.certCaption : in.certCaption.left(until);
    }
    r.person = in.person;
    AppSettings::write(AppSettings::OvnerINN, r.inn);
    AppSettings::write(AppSettings::OvnerUser, r.userName);
    AppSettings::write(AppSettings::OvnerPerson, r.person);
    // The INN names the settings section, so without one there is no place for this second copy.
    if (!r.inn.isEmpty())
        AppSettings::write(r.inn, AppSettings::nameOf(AppSettings::Person), r.person);
    return r;
}

// Gets a new token without asking the participant. Stop is tested before the first request, before
// signing and before sending; once the signature is sent, a token that arrives is stored even if a
// stop was asked for meanwhile. Each failure returns before the settings are written, so the
// earlier token remains.
RenewResult renew(const Signer& sign, const std::function<bool()>& stopRequested,
                  const std::function<QDateTime()>& clock)
{
    RenewResult r;
    const auto stop = [&] { return stopRequested && stopRequested(); };
    // An empty text means success, which here is any 2xx code, whereas setUp accepts 200 alone.
    const auto failed = [](const platform::HttpRequest& http) {
        if (http.ResultCode == 0)
            return kNoServer;
        if (http.ResultCode < 200 || http.ResultCode > 299)
            return QStringLiteral("HTTP status %1: %2").arg(http.ResultCode).arg(http.ResultString);
        return QString();
    };
    if (stop()) {
        r.stopped = true;
        return r;
    }

    QString data, uuid;
    {
        platform::HttpRequest http;
        http.Log = false;
        http.KeepAliveTimeout = 300;
        http.Timeout = 10000;
        http.Deadline = 10000; // the whole exchange, however slowly bytes come
        http.HTTPMethod(QStringLiteral("GET"),
                        Hosts::TrueApi() + QStringLiteral("/api/v3/true-api/auth/key"));
        r.error = failed(http);
        if (!r.error.isEmpty())
            return r;
        const json answer = parse(http.ResponseText());
        data = text(answer, "data");
        uuid = text(answer, "uuid");
    }
    if (data.isEmpty()) {
        r.error =
            QStringLiteral("Не удалось продлить токен: сервер честного знака не прислал данные для подписи");
        return r;
    }
    if (stop()) {
        r.stopped = true;
        return r;
    }

    const QString signature = sign ? sign(data.toUtf8(), true) : QString();
    // The signer may return this text in place of a signature, so it must be caught before the
    // result is sent as one.
    if (signature == kNoStoredCertificate) {
        r.error = signature;
        return r;
    }
    if (signature.isEmpty()) {
        r.error = kCannotRenew;
        return r;
    }
    if (stop()) {
        r.stopped = true;
        return r;
    }

    platform::HttpRequest http;
    // Logging stays off: unlike postSignIn, this request sets no masked LogText.
    http.Log = false;
    http.KeepAliveTimeout = 300;
    http.Timeout = 10000;
    http.Deadline = 10000; // the whole exchange, however slowly bytes come
    // The INN stored by the set-up keeps the renewal with the same organisation; an empty one is
    // left out of the body.
    http.Document = SUZ_Unit::SignInBody(uuid, signature, AppSettings::read(AppSettings::MCHdINN));
    http.HTTPMethod(QStringLiteral("POST"),
                    Hosts::TrueApi() + QStringLiteral("/api/v3/true-api/auth/simpleSignIn"));
    r.error = failed(http);
    if (!r.error.isEmpty())
        return r;
    const QString token = text(parse(http.ResponseText()), "token").trimmed();
    if (token.isEmpty()) {
        // Storing an empty token would end the exchange without a word; the earlier
        // token may still be valid for a while.
        r.error = QStringLiteral("Не удалось продлить токен: сервер честного знака не выдал токен");
        return r;
    }
    r.token = token;
    // The clock is read after the answer has come, so waiting and signing do not count towards the
    // ten hours.
    r.tokenDate = expiryFromNow(clock ? clock() : QDateTime::currentDateTime());
    AppSettings::write(AppSettings::TokenCRPT, r.token);
    AppSettings::write(AppSettings::TokenDate, r.tokenDate);
    return r;
}

} // namespace OperatorToken
