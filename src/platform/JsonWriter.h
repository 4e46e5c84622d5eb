#pragma once
#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace platform {

// A string value as the JSON writer writes it, quotes included. Text with nothing to
// escape is copied as it stands; any other goes through nlohmann's writer, with
// invalid UTF-8 replaced.
std::string jsonQuoted(const QString& text);

// A JSON object written member by member into one growing text: documents of many
// codes are written element by element and never held twice. Keys are the program's
// own names and are written as given; every string value goes through jsonQuoted.
class JsonObjectWriter
{
public:
    explicit JsonObjectWriter(size_t reserve = 256);

    // A member with a string value.
    void member(std::string_view key, const QString& value) { memberText(key, jsonQuoted(value)); }
    // A member whose value is JSON text written by the caller.
    void memberText(std::string_view key, std::string_view json);
    // A member with a nlohmann value.
    void memberJson(std::string_view key, const nlohmann::ordered_json& value)
    {
        memberText(key, value.dump());
    }

    // A list member; reserveBytes grows the text once for the elements to come.
    void beginList(std::string_view key, size_t reserveBytes = 0);
    // A whole element as a nlohmann value.
    void element(const nlohmann::ordered_json& value);
    // An object element written field by field.
    void beginElement();
    void field(std::string_view key, const QString& value) { fieldText(key, jsonQuoted(value)); }
    void fieldText(std::string_view key, std::string_view json);
    void endElement() { m_out.append('}'); }
    void endList();

    // The bytes written so far, and room for more: a caller that knows the size of
    // one element can reserve for all of them once.
    qsizetype size() const { return m_out.size(); }
    void reserveMore(qsizetype bytes) { m_out.reserve(m_out.size() + bytes); }

    // The whole object; the writer is spent.
    QByteArray finish();

private:
    void comma(bool& first);
    void key(std::string_view key);

    void append(std::string_view text) { m_out.append(text.data(), qsizetype(text.size())); }

    // Written straight into the array the caller gets: a document of many codes is
    // never copied whole.
    QByteArray m_out;
    bool m_first = true;
    bool m_firstField = true;
};

} // namespace platform
