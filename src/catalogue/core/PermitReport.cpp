/*
 * Turns the register's JSON answer about permit documents into coloured text lines. resultOf
 * unwraps the answer, and Build then writes a block for each document, or the errors when there
 * are no documents. Field labels appear only for fields that have a value, while the spacer lines
 * between the parts stay. Nothing is drawn here: colour, size and alignment travel with each line.
 */
#include "catalogue/core/PermitReport.h"

#include "platform/JsonText.h"

using namespace Qt::StringLiterals;

namespace PermitReport {

namespace {

using platform::jsontext::member;
using platform::jsontext::text;

// result of an answer: an object, or a text that holds one.
nlohmann::json resultOf(const QString& answer)
{
    // An answer that cannot be parsed, outside or inside the text form, gives a null value, which
    // Build reports as an error of structure.
    const auto doc = platform::jsontext::parse(answer);
    if (!doc)
        return {};
    const nlohmann::json& result = member(*doc, "result");
    if (result.is_string()) {
        const auto inner = platform::jsontext::parse(text(result));
        return inner ? *inner : nlohmann::json();
    }
    // Returned by value, because the reference points into doc, which ends with this function.
    return result;
}

} // namespace

// The comparison is exact. For an unknown type Build's heading line keeps just the two spaces and
// the number.
QString Heading(const QString& type)
{
    if (type == u"CONFORMITY_CERTIFICATE"_s)
        return u"СЕРТИФИКАТ СООТВЕТСТВИЯ"_s;
    if (type == u"CONFORMITY_DECLARATION"_s)
        return u"ДЕКЛАРАЦИЯ О СООТВЕТСТВИИ"_s;
    if (type == u"STATE_REGISTRATION_CERTIFICATE"_s)
        return u"СВИДЕТЕЛЬСТВО О ГОСУДАРСТВЕННОЙ РЕГИСТРАЦИИ"_s;
    return {};
}

QList<Line> Build(const QString& answer)
{
    QList<Line> lines{Line{}};
    // Kept in a local variable because documents, errors and the loops below hold references into
    // it.
    const nlohmann::json result = resultOf(answer);
    const nlohmann::json& documents = member(result, "documents");
    // Errors are read only when there is no document; as soon as one is present, the "errors" list
    // is not shown.
    if (!documents.is_array() || documents.empty()) {
        const nlohmann::json& errors = member(result, "errors");
        if (!errors.is_array() || errors.empty()) {
            lines << Line{u"Ошибка в структуре принятых данных"_s, kRed};
            return lines;
        }
        for (const nlohmann::json& e : errors)
            lines << Line{text(e, "message"), kRed};
        return lines;
    }
    for (const nlohmann::json& d : documents) {
        lines << Line{Heading(text(d, "type")) + u"  "_s + text(d, "number"), kBlack, 16, true, true};
        lines << Line{text(d, "productType"), kBlack, 16, true, true};
        const nlohmann::json& status = member(d, "status");
        // A status text takes precedence over the "active" flag. Only the three exact words below
        // count as in force, and any other text is shown in red.
        if (!status.is_null()) {
            const QString s = text(status);
            const bool inForce = s == u"Действует"_s || s == u"Продлен"_s || s == u"Возобновлён"_s;
            // The flag's type is tested before it is read, since get<bool> throws on another type.
            // A missing or non-boolean flag therefore ends in the red line.
            lines << Line{u"Статус:    "_s + s, inForce ? kGreen : kRed, 14, true};
        } else if (member(d, "active").is_boolean() && member(d, "active").get<bool>()) {
            lines << Line{u"Статус:    ДЕЙСТВИТЕЛЬНО"_s, kGreen, 14, true};
        } else {
            lines << Line{u"Статус:    НЕ ДЕЙСТВИТЕЛЬНО"_s, kRed, 14, true};
        }
        lines << Line{};
        // Leaves out the whole line, label included, when the value is empty.
        const auto add = [&lines](const QString& label, const QString& value) {
            if (!value.isEmpty())
                lines << Line{label + value};
        };
        add(u"Дата регистрации:        "_s, text(d, "dateFrom"));
        add(u"Действительна до:        "_s, text(d, "dateTo"));
        add(u"Страна производства:     "_s, text(d, "productCountry"));
        // The trim removes the joining space when one part is missing. With both missing it leaves
        // an empty text, so add drops the line instead of printing a bare label.
        add(u"Заявитель:               "_s,
            (text(d, "applicantProductType") + u' ' + text(d, "applicantProductName")).trimmed());
        add(u"Изготовитель:            "_s,
            (text(d, "manufacturerProductType") + u' ' + text(d, "manufacturerProductName")).trimmed());
        add(u"ТН ВЭД:                  "_s, text(d, "productTnved"));
        add(u"Технический регламент:   "_s, text(d, "productTechRegulations"));
        lines << Line{};
        if (const QString name = text(d, "productName"); !name.isEmpty())
            lines << Line{name};
        lines << Line{};
        // This field is a text that itself holds JSON, so it is parsed separately. If that fails,
        // or there is no article in it, the line is left out.
        const QString identification = text(d, "productIdentification");
        if (!identification.isEmpty()) {
            const auto id = platform::jsontext::parse(identification);
            const QString article = id ? text(*id, "article") : QString();
            if (!article.isEmpty())
                lines << Line{article};
        }
    }
    return lines;
}

} // namespace PermitReport
