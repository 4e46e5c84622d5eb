/*
 * Serves registry lookups by certificate number from a single route whose outcome depends on the
 * number inside the "filters" parameter. The handler checks the key and data set, records the
 * filter, validates its form and then picks one of the fixed answers. It captures this, so the
 * object must outlive any request the service may still answer, and m_mutex guards the recorded
 * filters that tests read through filters().
 */
#include "support/FakeMedRegistry.h"

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace testsupport {

namespace {

std::string str(const QString& s)
{
    return s.toStdString();
}

// A row is an array of column and value pairs, not an object keyed by column. Position 3 is the
// excluded model with an end date; the others are active and have an empty one.
json entry(int position)
{
    return json::array(
        {json{{"column", "Registration_number"}, {"value", str(FakeMedRegistry::threeModels())}},
         json{{"column", "Label"}, {"value", str(FakeMedRegistry::model(position))}},
         json{{"column", "Status_RU"}, {"value", "Действует"}},
         json{{"column", "Status"}, {"value", position == 3 ? "Исключено" : "Активно"}},
         json{{"column", "Producer"}, {"value", "ООО \"Ортоника\""}},
         json{{"column", "Registration_date_end"}, {"value", position == 3 ? "01.02.2024" : ""}}});
}

} // namespace

QString FakeMedRegistry::model(int position)
{
    return QStringLiteral("Кресло-коляска SK-%1").arg(position);
}

FakeMedRegistry::FakeMedRegistry(FakeHttpService& http, const QString& userKey) : m_http(http), m_key(userKey)
{
    m_http.on(QStringLiteral("GET"), QStringLiteral("/port/rest/data"), [this](const RecordedRequest& r) {
        if (r.param(QStringLiteral("userKey")) != m_key ||
            r.param(QStringLiteral("identifier")) != QStringLiteral("1.2.643.5.1.13.13.99.2.538"))
            return FakeResponse::json(json{{"resultText", "Неверный ключ пользователя"}}, 403);
        const QString filters = r.param(QStringLiteral("filters"));
        {
            // Recording comes after the key check and before the form check, so a request refused
            // with 403 is not listed while one refused with 400 is.
            std::lock_guard lock(m_mutex);
            m_filters << filters;
        }
        const QString prefix = QStringLiteral("Registration_number|");
        const QString suffix = QStringLiteral("|EXACT");
        if (!filters.startsWith(prefix) || !filters.endsWith(suffix))
            return FakeResponse::json(json{{"resultText", "Неверный фильтр"}}, 400);
        // For "Registration_number|РЗН 2019/8641|EXACT" this takes 39 - 20 - 6 = 13 characters
        // from index 20, the bare number.
        const QString number = filters.mid(prefix.size(), filters.size() - prefix.size() - suffix.size());
        if (number == threeModels())
            return FakeResponse::json(
                json{{"total", 3}, {"list", json::array({entry(1), entry(2), entry(3)})}});
        // The one answer whose total disagrees with its list.
        if (number == emptyList())
            return FakeResponse::json(json{{"total", 2}, {"list", json::array()}});
        if (number == failing())
            return FakeResponse::json(json{{"resultText", "Внутренняя ошибка сервиса"}}, 500);
        return FakeResponse::json(json{{"total", 0}, {"list", json::array()}});
    });
}

QStringList FakeMedRegistry::filters() const
{
    std::lock_guard lock(m_mutex);
    return m_filters;
}

} // namespace testsupport
