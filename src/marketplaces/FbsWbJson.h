#pragma once
#include "marketplaces/FbsAnswer.h"
#include "marketplaces/FbsWbTasks.h"
#include "platform/JsonText.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Reading the marketplaces' JSON answers the way the task and catalogue readers both do.
namespace FbsUnit::wbjson {

// The answer as a JSON object holding what the reader needs; nothing for one that is
// too long, no JSON, no object or of another shape.
inline std::optional<nlohmann::json> readObject(const QString& answer, answer::Needs needs = {})
{
    return answer::read(answer, needs, kMaxWbAnswerBytes);
}

// A member that is an array; an empty array for anything else.
using answer::list;
inline const nlohmann::json& arrayOf(const nlohmann::json& object, const char* key)
{
    return answer::list(object, key);
}

} // namespace FbsUnit::wbjson
