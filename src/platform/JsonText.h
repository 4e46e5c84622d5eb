#pragma once
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Reading the operator's JSON answers as text, the one way every client does it.
namespace platform::jsontext {

// A value as text: a string as it stands, null as empty, anything else as its JSON.
inline QString text(const nlohmann::json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

// A member of an object; a null value for no object or a missing member.
inline const nlohmann::json& member(const nlohmann::json& object, const char* key)
{
    static const nlohmann::json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// A member as text; empty for no object, a missing member or null.
inline QString text(const nlohmann::json& object, const char* key)
{
    return text(member(object, key));
}

// A whole answer; nullopt when it is not JSON.
inline std::optional<nlohmann::json> parse(const QString& answer)
{
    nlohmann::json j = nlohmann::json::parse(answer.toUtf8().toStdString(), nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

} // namespace platform::jsontext
