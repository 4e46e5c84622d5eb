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
    m_out.reserve(reserve);
    m_out += '{';
}

void JsonObjectWriter::comma(bool& first)
{
    if (!first)
        m_out += ',';
    first = false;
}

void JsonObjectWriter::key(std::string_view key)
{
    m_out += '"';
    m_out += key;
    m_out += "\":";
}

void JsonObjectWriter::memberText(std::string_view name, std::string_view json)
{
    comma(m_first);
    key(name);
    m_out += json;
}

void JsonObjectWriter::beginList(std::string_view name, size_t reserveBytes)
{
    comma(m_first);
    if (reserveBytes)
        m_out.reserve(m_out.size() + reserveBytes);
    key(name);
    m_out += '[';
    m_first = true;
}

void JsonObjectWriter::element(const nlohmann::ordered_json& value)
{
    comma(m_first);
    m_out += value.dump();
}

void JsonObjectWriter::beginElement()
{
    comma(m_first);
    m_out += '{';
    m_firstField = true;
}

void JsonObjectWriter::fieldText(std::string_view name, std::string_view json)
{
    comma(m_firstField);
    key(name);
    m_out += json;
}

void JsonObjectWriter::endList()
{
    m_out += ']';
    m_first = false;
}

QByteArray JsonObjectWriter::finish()
{
    m_out += '}';
    return QByteArray::fromStdString(m_out);
}

} // namespace platform
