#pragma once
#include "marketplaces/FbsWbTasks.h"
#include "platform/JsonText.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Reading the marketplaces' JSON answers the way the task and catalogue readers both do.
namespace FbsUnit::wbjson {

// The answer as a JSON object; nothing for one that is too long, no JSON or no object.
inline std::optional<nlohmann::json> readObject(const QString& answer)
{
    const QByteArray bytes = answer.toUtf8();
    if (bytes.size() > kMaxWbAnswerBytes)
        return std::nullopt;
    nlohmann::json j = platform::jsontext::parseOrDiscarded(bytes);
    if (!j.is_object())
        return std::nullopt;
    return j;
}

// A member that is an array; an empty array for anything else.
inline const nlohmann::json& arrayOf(const nlohmann::json& object, const char* key)
{
    static const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json& value = platform::jsontext::member(object, key);
    return value.is_array() ? value : none;
}

} // namespace FbsUnit::wbjson
