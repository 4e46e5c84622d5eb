#pragma once
#include "platform/DisplayText.h"
#include "platform/JsonText.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string_view>

// What a road reads from a marketplace's answer of success, named once per road: the
// members it cannot go on without and their kinds. An answer of another shape (an array
// where an object belongs, such a member missing, a number sent as text, a null) is no
// success: the road tells it as an answer that could not be read, keeps what it stored
// and ends. A member the road can read as empty or false (a list, a flag, a cursor) is
// no need: missing or of another kind, it reads so ("nothing found" is an answer).
namespace FbsUnit::answer {

enum class Kind
{
    Object,
    Array,
    Text,    // a string, empty or not
    Integer, // a whole number, not a string of digits
    Boolean,
};

// A member the road needs: its key, or a path of keys through nested objects
// ("company.inn"), and its kind. Null is of no kind.
struct Need
{
    std::string_view path;
    Kind kind;
};
using Needs = std::initializer_list<Need>;

inline bool isKind(const nlohmann::json& value, Kind kind)
{
    switch (kind) {
    case Kind::Object:
        return value.is_object();
    case Kind::Array:
        return value.is_array();
    case Kind::Text:
        return value.is_string();
    case Kind::Integer:
        return value.is_number_integer();
    case Kind::Boolean:
        return value.is_boolean();
    }
    return false;
}

// The member at a dotted path; nullptr where a step is missing or no object.
inline const nlohmann::json* at(const nlohmann::json& value, std::string_view path)
{
    const nlohmann::json* node = &value;
    while (true) {
        const size_t dot = path.find('.');
        const std::string_view key = path.substr(0, dot);
        if (!node->is_object())
            return nullptr;
        const auto it = node->find(key);
        if (it == node->end())
            return nullptr;
        node = &*it;
        if (dot == std::string_view::npos)
            return node;
        path.remove_prefix(dot + 1);
    }
}

// Whether the value is an object holding every needed member of its kind.
inline bool holds(const nlohmann::json& value, Needs needs)
{
    if (!value.is_object())
        return false;
    for (const Need& need : needs) {
        const nlohmann::json* member = at(value, need.path);
        if (!member || !isKind(*member, need.kind))
            return false;
    }
    return true;
}

// The longest text of an answer the program keeps or shows (a name, an address, a
// card's description): a longer one is cut here.
inline constexpr qsizetype kMaxTextChars = 5000;
// The longest seller's, shop's or warehouse's name kept: it heads the window and lies
// in the cabinet's settings.
inline constexpr qsizetype kMaxNameChars = 256;

// A member as the program keeps or shows it: its text (jsontext::text), without the
// control and invisible characters that show other words than it holds, and bounded.
inline QString text(const nlohmann::json& object, const char* key, qsizetype maxChars = kMaxTextChars)
{
    return platform::boundedText(platform::jsontext::text(object, key), maxChars);
}

// A member that is a list; an empty one for a missing member or one of another kind.
inline const nlohmann::json& list(const nlohmann::json& object, const char* key)
{
    static const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json& value = platform::jsontext::member(object, key);
    return value.is_array() ? value : none;
}

// A member that is true; false for a missing member or one of another kind.
inline bool flag(const nlohmann::json& object, const char* key)
{
    const nlohmann::json& value = platform::jsontext::member(object, key);
    return value.is_boolean() && value.get<bool>();
}

// Answers longer than this are not read.
inline constexpr qsizetype kMaxAnswerBytes = 64 * 1024 * 1024;

// The answer as JSON; nothing for one longer than maxBytes or no JSON.
inline std::optional<nlohmann::json> parse(const QString& answer, qsizetype maxBytes)
{
    const QByteArray bytes = answer.toUtf8();
    if (bytes.size() > maxBytes)
        return std::nullopt;
    nlohmann::json j = platform::jsontext::parseOrDiscarded(bytes);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

// The answer as the road reads it: a JSON object no longer than maxBytes that holds
// every needed member of its kind; nothing for any other.
inline std::optional<nlohmann::json> read(const QString& answer, Needs needs,
                                          qsizetype maxBytes = kMaxAnswerBytes)
{
    std::optional<nlohmann::json> j = parse(answer, maxBytes);
    if (!j || !holds(*j, needs))
        return std::nullopt;
    return j;
}

} // namespace FbsUnit::answer
