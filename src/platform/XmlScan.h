#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// A pull reader of the plain XML that spreadsheet parts are written in: UTF-8, an
// optional declaration, elements with unprefixed names, attributes, text with the
// predefined and numeric character references. It is several times faster than
// QXmlStreamReader on megabytes of cells, and it is strict: anything beyond that plain
// form (a comment, CDATA, a processing instruction or DOCTYPE after the declaration,
// another encoding, a prefixed element, an attribute prefix not declared on the root,
// a control character, broken UTF-8, an unknown entity, any error of well-formedness)
// makes it answer Unsupported, and the caller reads the document with the full reader.
// What it does read, it reads as QXmlStreamReader would.
namespace platform::xmlscan {

class Scanner
{
public:
    enum class Token
    {
        Start,      // a start tag (an empty element gives Start, then End)
        End,        // an end tag
        Text,       // character data between tags
        Done,       // the root element closed, nothing but blanks after it
        Unsupported // beyond the plain form, or not well-formed: read it otherwise
    };

    explicit Scanner(QByteArrayView document);

    Token next();

    // The element's name at Start and End.
    QByteArrayView name() const { return m_name; }
    // The value of an unprefixed attribute of the Start tag, decoded; false when absent
    // (or when it cannot be decoded, which also makes the next token Unsupported).
    bool attribute(QByteArrayView name, QString& value);
    // The character data of a Text token, decoded, appended to `out` as UTF-8; false
    // when it cannot be decoded (the next token is then Unsupported).
    bool appendText(QByteArray& out);

private:
    struct Attribute
    {
        QByteArrayView name;
        QByteArrayView raw;
    };

    Token fail();
    bool readProlog();
    Token startTag();
    Token endTag();
    bool decode(QByteArrayView raw, bool attribute, QByteArray& out);

    QByteArrayView m_doc;
    qsizetype m_pos = 0;
    bool m_failed = false;
    bool m_rootClosed = false;
    bool m_pendingEnd = false;
    QByteArrayView m_name;
    QByteArrayView m_text;
    QList<QByteArrayView> m_open;
    QList<Attribute> m_attributes;
    QList<QByteArrayView> m_prefixes; // declared on the root
};

} // namespace platform::xmlscan
