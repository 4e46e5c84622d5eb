/*
 * Asks the medical device registry about one certificate and turns the reply into an Answer.
 * Lookup reads the user key from the settings, builds the URL, sends the request and passes result
 * code and body to ParseAnswer, which needs no network. ParseAnswer sorts the reply into one
 * outcome, and Message turns every outcome but Models into text for the user.
 */
#include "catalogue/wheelchairs/MedRegistry.h"

#include "catalogue/wheelchairs/WheelchairsSettings.h"
#include "common/Hosts.h"
#include "platform/Home.h"
#include "platform/HttpRequest.h"
#include "platform/IniFile.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::json;

namespace MedRegistry {

namespace {

// The order is that of the cells in a row: column c here fills cell c + 1, after the position, and
// Titles() follows the same order.
const char* const kColumns[] = {"Label", "Status_RU", "Status", "Producer", "Registration_date_end"};

} // namespace

// For example "a b." becomes "a%20b%2E", and "№", three bytes in UTF-8, becomes "%E2%84%96".
QString EncodeUrlParam(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Without the cast a signed char would be negative for bytes from 128 up, failing the test
        // and giving a wrong index into hex.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 128 || QByteArrayView("\n\r %&.=@").contains(c)) {
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

// "%7C" is an encoded "|", so the filter reads Registration_number|number|EXACT. The number "A 1"
// goes in as "A%201".
QString LookupUrl(const QString& base, const QString& userKey, const QString& number)
{
    return base + u"/port/rest/data?userKey="_s + userKey + u"&identifier="_s + QLatin1String(kIdentifier) +
           u"&filters=Registration_number%7C"_s + EncodeUrlParam(number.trimmed().toUtf8()) + u"%7CEXACT"_s;
}

// The tests run from the outside in: no reply, size, result code, count, list. Each return leaves
// the rows empty except the last.
Answer ParseAnswer(int code, const QByteArray& body)
{
    Answer a;
    a.code = code;
    if (code == 0)
        return a;
    // Tested before parsing, so an oversized body is never parsed.
    if (body.size() > kMaxAnswerBytes) {
        a.outcome = Outcome::TooLarge;
        return a;
    }
    // Parsed before the code is tested, because a failed reply may carry its reason in
    // "resultText".
    const json root = platform::jsontext::parseOrDiscarded(body);
    if (code != 200) {
        a.outcome = Outcome::Failed;
        a.resultText = platform::jsontext::text(root, "resultText").left(kMaxValue);
        return a;
    }
    // An answer without a count (or none readable) found nothing.
    const json& total = platform::jsontext::member(root, "total");
    if (total.is_null() || total == json(0) || total == json("0")) {
        a.outcome = Outcome::NotFound;
        return a;
    }
    const json& list = platform::jsontext::member(root, "list");
    if (!list.is_array() || list.empty()) {
        a.outcome = Outcome::NoModels;
        return a;
    }
    if (list.size() > size_t(kMaxModels)) {
        a.outcome = Outcome::TooLarge;
        return a;
    }
    int position = 0;
    for (const json& entry : list) {
        // Every row gets six cells, so a model lacking some columns, or an entry that is no array,
        // still fits the grid. When a column comes twice, the first value that is not empty stays.
        QStringList row{QString::number(++position)};
        for (int c = 0; c < 5; ++c)
            row << QString();
        if (entry.is_array())
            for (const json& field : entry) {
                const QString column = platform::jsontext::text(field, "column");
                for (int c = 0; c < 5; ++c)
                    if (column == QLatin1String(kColumns[c]) && row.at(c + 1).isEmpty())
                        row[c + 1] = platform::jsontext::text(field, "value").left(kMaxValue);
            }
        a.rows << row;
    }
    a.outcome = Outcome::Models;
    return a;
}

QStringList Titles()
{
    return {u"№"_s, u"Модель"_s, u"Статус RU"_s, u"Статус"_s, u"Производитель"_s, u"Дата исключения"_s};
}

QString Message(const Answer& answer, const QString& number)
{
    switch (answer.outcome) {
    case Outcome::NoAnswer:
        return u"Реестр Росздравнадзора не доступен или отсутствует интернет"_s;
    case Outcome::NotFound:
        return u"Регистрационное удостоверение не найдено в реестре Росздравнадзора"_s;
    case Outcome::NoModels:
        return u"В реестре Росздравнадзора не найдено ни одной модели для удостоверения "_s + number;
    case Outcome::Failed:
        return u"Ошибка при запросе к реестру Росздравнадзора ("_s + QString::number(answer.code) +
               u")\r\n"_s + answer.resultText;
    case Outcome::TooLarge:
        return u"Ответ реестра Росздравнадзора не принят: в нём больше "_s + QString::number(kMaxModels) +
               u" моделей или он слишком велик"_s;
    case Outcome::Models:
        break;
    }
    return {};
}

Answer Lookup(const QString& number)
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString key = ini.ReadString(QString::fromLatin1(WheelchairsSettings::MedRegistryKey.section),
                                       AppSettings::nameOf(WheelchairsSettings::MedRegistryKey),
                                       QString::fromUtf8(WheelchairsSettings::MedRegistryKey.def))
                            .trimmed();
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 120;
    http.MimeType = u"application/json; charset=UTF-8"_s;
    http.MaxAnswerBytes = kMaxAnswerBytes;
    const bool logged = http.Log;
    // The URL holds the user key, so logging is switched off for the request. The reply is logged
    // by hand below if logging was on and a reply came.
    http.Log = false;
    http.HTTPMethod(u"GET"_s, LookupUrl(Hosts::MedicalRegistry(), key, number));
    if (logged && http.ResultCode != 0) {
        platform::HttpRequest::writeLog(http.HeadersText(), false);
        platform::HttpRequest::writeLog(http.ResponseText(), false);
    }
    return ParseAnswer(http.ResultCode, http.ResponseBody);
}

} // namespace MedRegistry
