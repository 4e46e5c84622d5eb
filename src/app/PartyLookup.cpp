#include "app/PartyLookup.h"

#include "app/ShellSettings.h"
#include "common/Hosts.h"
#include "common/MainHelpers.h"
#include "platform/Home.h"
#include "platform/HttpRequest.h"
#include "platform/IniFile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Shoes {

namespace {

// Moves the reader into the first child element of that name of the current element;
// false when the current element ends without one.
bool enterChild(QXmlStreamReader& xml, QStringView name)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == name)
            return true;
        xml.skipCurrentElement();
    }
    return false;
}

// The name in a findById/party answer: document element / suggestions / data / name /
// short_with_opf, or full_with_opf when that is blank (the first element of each name).
// Empty when the text is no well-formed XML or the path is missing.
QString nameFromAnswer(const QString& answer)
{
    QXmlStreamReader xml(answer);
    QString shortName, fullName;
    bool haveShort = false, haveFull = false;
    if (xml.readNextStartElement() && enterChild(xml, u"suggestions") && enterChild(xml, u"data") &&
        enterChild(xml, u"name")) {
        while (xml.readNextStartElement()) {
            if (!haveShort && xml.name() == u"short_with_opf") {
                shortName = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                haveShort = true;
            } else if (!haveFull && xml.name() == u"full_with_opf") {
                fullName = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                haveFull = true;
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // The whole document must be well-formed, not only the part read.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError() || !haveShort)
        return {};
    return shortName.trimmed().isEmpty() ? fullName : shortName;
}

QByteArray requestBody(const QString& inn)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartElement(QStringLiteral("req"));
    xml.writeTextElement(QStringLiteral("query"), inn);
    xml.writeEndElement();
    return body;
}

} // namespace

QString SearchNameFromINN(const QString& inn)
{
    if (inn.trimmed().isEmpty())
        return {};

    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString cached = AppSettings::read(ini, inn, ShellSettings::short_name);
    if (!cached.trimmed().isEmpty())
        return cached;

    if (!CheckINN(inn))
        return {};

    platform::HttpRequest http;
    http.Protocol = QStringLiteral("1.1");
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.MimeType = QStringLiteral("application/xml");
    http.Headers << QStringLiteral("HTTPOptions: [hoKeepOrigProtocol]")
                 << QStringLiteral("Accept: application/xml")
                 << QStringLiteral("Authorization: Token ") + Hosts::SuggestionsToken();
    http.Document = requestBody(inn);
    http.HTTPMethod(QStringLiteral("POST"),
                    Hosts::Suggestions() + QStringLiteral("/suggestions/api/4_1/rs/findById/party"));

    const QString answer = http.ResponseText();
    if (http.ResultCode != 200 || answer == QLatin1String("<SuggestResponse/>"))
        return {};

    const QString name = nameFromAnswer(answer);
    AppSettings::write(ini, inn, ShellSettings::short_name, name);
    return name;
}

} // namespace Shoes
