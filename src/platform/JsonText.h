#pragma once
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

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

// Answers nest objects and arrays a few levels deep; a text nested deeper than this
// is refused before parsing, since writing or walking such a value recurses once per
// level and would exhaust the stack.
inline constexpr int kMaxDepth = 256;

// Whether the text nests objects and arrays at most maxDepth deep (brackets inside
// strings do not count). One pass, no allocation.
inline bool nestsWithin(std::string_view text, int maxDepth = kMaxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The one way every reader parses JSON from outside (answers, files): a discarded
// value (is_discarded()) when the text is no JSON or nests deeper than kMaxDepth.
inline nlohmann::json parseOrDiscarded(std::string_view text)
{
    if (!nestsWithin(text))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}
inline nlohmann::json parseOrDiscarded(const QByteArray& text)
{
    return parseOrDiscarded(std::string_view(text.constData(), size_t(text.size())));
}
inline nlohmann::json parseOrDiscarded(const QString& text)
{
    return parseOrDiscarded(text.toUtf8());
}

// As parseOrDiscarded, throwing nlohmann::json::parse_error instead.
inline nlohmann::json parseOrThrow(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::string_view view(bytes.constData(), size_t(bytes.size()));
    if (!nestsWithin(view))
        throw nlohmann::json::parse_error::create(101, 0, "nested too deep", nullptr);
    return nlohmann::json::parse(view);
}

// Whether the text is JSON that parseOrDiscarded takes.
inline bool accept(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::string_view view(bytes.constData(), size_t(bytes.size()));
    return nestsWithin(view) && nlohmann::json::accept(view);
}

// A whole answer; nullopt when it is not JSON or nests too deep.
inline std::optional<nlohmann::json> parse(const QString& answer)
{
    nlohmann::json j = parseOrDiscarded(answer);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

} // namespace platform::jsontext
