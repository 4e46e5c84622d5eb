/*
 * Turns stored settings and server answers into plain values for the session window, and builds
 * the JSON bodies and the URL it sends. Nothing here touches a widget or sends a request: callers
 * pass in the result code and answer text and get back strings or small structs. Answers are read
 * through member(), which turns malformed JSON into an empty string, so parse errors do not reach
 * the callers. No state is kept between calls, and the current time and decimal separator are
 * parameters.
 */
#include "operator/SessionData.h"

#include "common/AppSettings.h"
#include "operator/OperatorSettings.h"
#include "operator/Vocabularies.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace SUZ_Unit {

namespace {

// Malformed JSON becomes nullopt here; other exception types pass through.
std::optional<nlohmann::json> parse(const QString& answer)
{
    try {
        return platform::jsontext::parseOrThrow(answer);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Reads one top-level key as text. A string comes back without quotes, while a number or nested
// value comes back as its JSON text, so 150050 gives "150050". A missing key, null and an empty
// string look the same to the caller.
QString member(const QString& answer, const char* key)
{
    const auto doc = parse(answer);
    if (!doc || !doc->is_object() || !doc->contains(key))
        return {};
    const auto& v = (*doc)[key];
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    if (v.is_null())
        return {};
    return QString::fromStdString(v.dump());
}

} // namespace

bool StoredDateInFuture(const QString& text, const QDateTime& now)
{
    if (text.trimmed().isEmpty())
        return false;
    const QDateTime at = QDateTime::fromString(text.trimmed(), u"dd.MM.yyyy hh:mm:ss"_s);
    // The comparison is strict: a moment equal to now is not in the future.
    return at.isValid() && at > now;
}

ParticipantSession ReadParticipantSession(const QString& inn, const QDateTime& now)
{
    using namespace OperatorSettings;
    ParticipantSession s;
    if (inn.isEmpty())
        return s;
    s.omsId = AppSettings::read(inn, OMS_ID);
    s.idConnect = AppSettings::read(inn, IdConnect);
    // The token is read only while its stored date is ahead, so an empty token tells the caller
    // that a new sign-in is needed.
    if (StoredDateInFuture(AppSettings::read(inn, TokDate), now))
        s.token = AppSettings::read(inn, Token);
    s.edoId = AppSettings::read(inn, EDO_ID);
    s.person = AppSettings::read(inn, Person);
    s.paymentType = AppSettings::read(inn, PaymentType);
    s.methodText = AppSettings::read(inn, MethodText);
    s.releaseMethod = AppSettings::read(inn, ReleaseMethod);
    return s;
}

int ReleaseMethodIndex(const QStringList& items, const QString& methodText, const QString& releaseMethod)
{
    // indexOf gives -1 for an unknown text, which max turns into the first item. The stored index
    // is not consulted in that case.
    if (!methodText.isEmpty())
        return std::max(0, int(items.indexOf(methodText)));
    bool ok = false;
    const int index = releaseMethod.toInt(&ok);
    return ok && index >= 0 && index < items.size() ? index : 0;
}

bool PaymentTypeApplies(const QString& kodTG)
{
    static const QStringList without{u"lp"_s, u"shoes"_s, u"perfumery"_s, u"tires"_s};
    // An empty or unknown group code is not in the list, so the payment type applies to it.
    return !without.contains(kodTG);
}

QByteArray SimpleSignInBody(const QString& uuid, const QString& data, const QString& inn)
{
    // ordered_json keeps the keys in insertion order, which a plain json object would sort.
    nlohmann::ordered_json body;
    body["uuid"] = uuid.toStdString();
    body["data"] = data.toStdString();
    if (!inn.isEmpty())
        body["inn"] = inn.toStdString();
    return QByteArray::fromStdString(body.dump());
}

// Codes other than 0, 200 and 400 leave both fields empty, so the caller sees no token and no
// message.
SuzSignIn ReadSuzSignIn(int code, const QString& answer)
{
    SuzSignIn r;
    if (code == 0) {
        r.lbErr = u"Станция управления заказами (СУЗ) не доступна или отсутствует интернет"_s;
    } else if (code == 200) {
        r.token = member(answer, "token");
    } else if (code == 400) {
        if (member(answer, "description").contains(u"Организация не зарегистрирована"_s))
            r.lbErr = u"Ошибка (400) Организация не зарегистрирована в ГИС МТ"_s;
        else
            r.lbErr = ErrorMessage(answer);
    }
    return r;
}

std::optional<QString> EdoIdFromAnswer(int code, const QString& answer)
{
    // The marker is looked for anywhere in the raw text, but the value comes from the top-level
    // "id", so the result can hold an empty string.
    if (code != 200 || !answer.contains(u"2LT-"_s))
        return std::nullopt;
    return member(answer, "id");
}

QString BalanceUrl(const QString& host, const QString& kodTG)
{
    return host + u"/api/v3/true-api/elk/product-groups/balance"_s + Vocab::GruppaIdParam(kodTG);
}

QString BalanceErrorText(int code)
{
    if (code == 0)
        return u"Сервер \"Честного знака\" не доступен или отсутствует интернет"_s;
    if (code == 200)
        return {};
    return u"Ошибка (%1) "_s.arg(code);
}

BalanceView ReadBalance(const QString& errorText, const QString& answer, QChar decimalSeparator)
{
    BalanceView v;
    // The error text doubles as the failure flag, so it must be empty for a successful request, as
    // BalanceErrorText makes it for 200.
    if (!errorText.isEmpty()) {
        v.lbErr = errorText + ErrorMessage(answer);
        return v;
    }
    v.shown = true;
    v.contractId = member(answer, "contractId");
    double amount = 0;
    const QString balance = member(answer, "balance").trimmed();
    if (!balance.isEmpty()) {
        bool ok = false;
        // The balance arrives in kopecks: 150050 becomes 1500.50 and is shown as "1500,50" with a
        // comma separator. Missing or non-numeric text counts as zero.
        const double kopecks = balance.toDouble(&ok);
        amount = ok ? kopecks / 100.0 : 0.0;
    }
    // One rouble is the threshold: 100 kopecks is green, 99 is not.
    v.green = amount >= 1.0;
    QString text = QString::number(amount, 'f', 2);
    text.replace(u'.', decimalSeparator);
    v.balansText = u"Баланс: "_s + text + u" руб."_s;
    return v;
}

QByteArray InvoiceBody(const QString& contractId, const QString& email, const QString& amount)
{
    QString sum = amount;
    const qsizetype comma = sum.indexOf(u',');
    if (comma >= 0)
        sum[comma] = u'.';
    nlohmann::ordered_json body;
    body["contractId"] = contractId.toStdString();
    body["sendto"] = email.toStdString();
    // The amount is sent as a JSON string, not a number: "1500,50" goes out as "1500.50".
    body["amount"] = sum.toStdString();
    return QByteArray::fromStdString(body.dump());
}

// Checks run in order and the first failure wins, so focus points at the first field to correct.
InvoiceCheck CheckInvoice(const QString& email, const QString& contractId)
{
    if (email.isEmpty())
        return {u"Необходимо ввести E-Mail, на который будет отправлен счет!"_s, InvoiceField::EMail};
    if (!email.contains(u'@') || !email.contains(u'.'))
        return {u"Необходимо ввести корректный E-Mail, на который будет отправлен счет!"_s,
                InvoiceField::EMail};
    if (contractId.isEmpty())
        return {u"Необходимо ввести лицевой счет, который будет пополнен!"_s, InvoiceField::LS};
    return {};
}

QString InvoiceOutcome(int code, const QString& answer, const QString& amount, const QString& email)
{
    if (code == 200)
        return u"Счет на сумму "_s + amount + u" руб. отправлен на E-Mail "_s + email;
    return u"Ошибка (%1) "_s.arg(code) + ErrorMessage(answer);
}

QChar SummKey(QChar key, const QString& text)
{
    if (key.isDigit() || key == QChar(u'\b'))
        return key;
    // With "12" in the field a typed "." becomes ","; with "12,5" it is dropped.
    if (key == u',' || key == u'.')
        return text.contains(u',') ? QChar() : QChar(u',');
    return {};
}

QString SummText(const QString& text, QChar decimalSeparator)
{
    QString number = text.trimmed();
    number.replace(decimalSeparator, u'.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    QString out = QString::number(ok ? value : 0.0, 'f', 2);
    out.replace(u'.', decimalSeparator);
    return out;
}

QString ErrorMessage(const QString& answer)
{
    return member(answer, "error_message");
}

} // namespace SUZ_Unit
