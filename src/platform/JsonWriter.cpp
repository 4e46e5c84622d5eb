/*
 * Builds JSON text by appending to one byte array, so the calls have to follow the nesting of the
 * document: list calls between beginList and endList, and finish last. Commas depend on two flags:
 * m_first serves the object's members and, while a list is open, that list's elements;
 * m_firstField serves the fields of the current element.
 */
#include "platform/JsonWriter.h"

namespace platform {

std::string jsonQuoted(const QString& text)
{
    for (const QChar ch : text)
        if (ch == u'"' || ch == u'\\' || ch.unicode() < 0x20 || ch.isSurrogate())
            return nlohmann::json(text.toStdString())
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    out.reserve(size_t(text.size()) + 2);
    out += '"';
    out += text.toStdString();
    out += '"';
    return out;
}

JsonObjectWriter::JsonObjectWriter(size_t reserve)
{
    m_out.reserve(qsizetype(reserve));
    m_out.append('{');
}

void JsonObjectWriter::comma(bool& first)
{
    if (!first)
        m_out.append(',');
    first = false;
}

void JsonObjectWriter::key(std::string_view key)
{
    m_out.append('"');
    append(key);
    m_out.append("\":", 2);
}

void JsonObjectWriter::memberText(std::string_view name, std::string_view json)
{
    comma(m_first);
    key(name);
    append(json);
}

void JsonObjectWriter::beginList(std::string_view name, size_t reserveBytes)
{
    comma(m_first);
    if (reserveBytes)
        reserveMore(qsizetype(reserveBytes));
    key(name);
    m_out.append('[');
    // The same flag now counts the list's elements, so the first one gets no comma.
    m_first = true;
}

void JsonObjectWriter::element(const nlohmann::ordered_json& value)
{
    comma(m_first);
    append(value.dump());
}

void JsonObjectWriter::beginElement()
{
    comma(m_first);
    m_out.append('{');
    m_firstField = true;
}

void JsonObjectWriter::fieldText(std::string_view name, std::string_view json)
{
    comma(m_firstField);
    key(name);
    append(json);
}

void JsonObjectWriter::endList()
{
    m_out.append(']');
    // The list was itself a member, so the next member needs a comma even when the list stayed
    // empty.
    m_first = false;
}

QByteArray JsonObjectWriter::finish()
{
    m_out.append('}');
    return std::move(m_out);
}

} // namespace platform
