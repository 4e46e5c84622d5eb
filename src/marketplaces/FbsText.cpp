/*
 * Turns the status codes and ISO dates of the marketplaces and the marking operator into the
 * Russian text the window shows, and prepares text for JSON strings and URLs. Each result depends
 * on the arguments alone. The marketplace tables are static locals, built at the first call and
 * not changed afterwards, and they are read through lookup, which hands back a code it does not
 * know. The operator's texts differ: StatusExName drops an unknown code, while StatusKM and
 * LK_Prichina pass the question on to Vocab.
 */
#include "marketplaces/FbsText.h"

#include "common/MainHelpers.h"
#include "operator/Vocabularies.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace FbsUnit {

namespace {

QString lookup(const QHash<QString, QString>& table, const QString& value)
{
    // One search serves both the test and the result, and a key whose text is empty stays distinct
    // from a missing key.
    const auto it = table.constFind(value);
    return it == table.constEnd() ? value : *it;
}

} // namespace

QString JsonEscape(const QString& text)
{
    // The JSON writer's escaping: a quote, a backslash or a control character in the
    // text (a code's group separator) never breaks the string it is pasted into.
    return Shoes::JSONtoString(text);
}

bool IsDigitsOnly(const QString& text)
{
    // The plain range test refuses digits of other scripts, which QChar::isDigit would accept.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString DateRu(const QString& iso)
{
    // The cuts below reach index 9, so ten characters are the least they need. Only the length is
    // tested; the ISO order is the caller's duty.
    if (iso.size() <= 9)
        return iso;
    return iso.mid(8, 2) + u'.' + iso.mid(5, 2) + u'.' + iso.left(4);
}

QString UrlEncode(const QString& text)
{
    static const char* const hex = "0123456789ABCDEF";
    QString out;
    // Escaping works on UTF-8 bytes, not characters: "Я" is the bytes D0 AF and becomes "%D0%AF",
    // and an inner space becomes "%20".
    for (const char c : text.trimmed().toUtf8()) {
        // Plain char may be signed; without the cast a byte from 0x80 up would be negative and
        // index outside hex.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '.' || b == '_' || b == '~') {
            out += QLatin1Char(c);
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0F]);
        }
    }
    return out;
}

QString DateTimeRu(const QString& iso)
{
    // The minutes end at index 15, so sixteen characters are needed. Seconds and a zone suffix are
    // dropped, and the hour is not converted.
    if (iso.size() <= 15)
        return iso;
    return DateRu(iso) + u"  "_s + iso.mid(11, 5);
}

QString RefusedRecordsText(qsizetype refused, const QString& before)
{
    // An empty result lets a caller append this text without a test of its own.
    if (refused == 0)
        return {};
    return before + u"Не записано записей с неверным номером: "_s + QString::number(refused);
}

QString WbStatusName(const QString& status)
{
    static const QHash<QString, QString> table{{u"waiting"_s, u"В работе"_s},
                                               {u"sorted"_s, u"В пути в Ваш город"_s},
                                               {u"sold"_s, u"Получен"_s},
                                               {u"canceled"_s, u"Отменен"_s},
                                               {u"canceled_by_client"_s, u"Отменен при получении"_s},
                                               {u"declined_by_client"_s, u"Отменен сразу"_s},
                                               {u"defect"_s, u"Отменен из-за брака"_s},
                                               {u"ready_for_pickup"_s, u"В пункте выдачи"_s},
                                               {u"accepted_by_carrier"_s, u"В доставке"_s},
                                               {u"sent_to_carrier"_s, u"На складе доставки"_s},
                                               {u"canceled_by_carrier"_s, u"Отменен первозчиком"_s}};
    return lookup(table, status);
}

QString WbSupplierStatusName(const QString& status)
{
    static const QHash<QString, QString> table{{u"new"_s, u"Новый"_s},
                                               {u"confirm"_s, u"На сборке"_s},
                                               {u"complete"_s, u"В доставке"_s},
                                               {u"cancel"_s, u"Отменен продавцом"_s},
                                               {u"cancel_carrier"_s, u"Отменен первозчиком"_s}};
    return lookup(table, status);
}

QString OzonReturnTypeName(const QString& type)
{
    static const QHash<QString, QString> table{{u"Cancellation"_s, u"Отмена (до вручения)"_s},
                                               {u"FullReturn"_s, u"Отказ (при вручении)"_s},
                                               {u"PartialReturn"_s, u"Частичный отказ"_s},
                                               {u"ClientReturn"_s, u"Возврат (после вручения)"_s},
                                               {u"Unknown"_s, u"Технический возврат"_s}};
    return lookup(table, type);
}

QString StatusExName(const QString& status)
{
    static const QHash<QString, QString> table{{u"EMPTY"_s, QString()},
                                               {u"WAIT_SHIPMENT"_s, u"Ожидает приемку"_s},
                                               {u"WAIT_TRANSFER_TO_OWNER"_s, u"Ожидает передачу"_s},
                                               {u"REMARK_RETIRED"_s, u"Перемаркирован"_s},
                                               {u"RETIRED_CANCELLATION"_s, u"Списание"_s},
                                               {u"WAIT_REMARK"_s, u"Ожидает перемаркировку"_s}};
    // value() gives an empty text for a missing key, so an unknown status looks the same as
    // "EMPTY" here.
    return table.value(status);
}

QString StatusKM(const QString& status)
{
    // The window shows a code not yet emitted by its raw status.
    if (status == u"CREATED"_s)
        return status;
    return Vocab::StatusKM(status);
}

QString LK_Prichina(const QString& reason)
{
    return Vocab::LK_Prichina(reason);
}

} // namespace FbsUnit
