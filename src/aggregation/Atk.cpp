/*
 * Checks a customs code against its owner's INN and builds the operator documents as JSON bytes
 * and the formation file as XML bytes. Nothing here keeps state or touches the screen or the disk;
 * the functions work from their arguments alone. The builders do not validate, so check has to run
 * before them where a customs code is involved.
 */
#include "aggregation/Atk.h"

#include <QDate>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace Atk {

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

json kiList(const QStringList& codes)
{
    // Starting from an explicit array keeps an empty code list as [] instead of null.
    json list = json::array();
    for (const QString& code : codes)
        list.push_back(json{{"ki", str(code)}});
    return list;
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// CDATA cannot hold "]]>": the text is split there into two sections.
QString cdata(QString text)
{
    // The split runs before the wrapper is added; done afterwards it would also break the closing
    // mark. An XML reader joins the two sections back into the original text.
    text.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + text + QStringLiteral("]]>");
}

} // namespace

// The first fault found is returned. The INN must not be empty: an empty text is contained in any
// other and would pass the owner test.
Fault check(const QString& atk, const QString& inn)
{
    if (atk.isEmpty())
        return Fault::Empty;
    if (atk.size() != kLength)
        return Fault::Length;
    if (!atk.contains(inn))
        return Fault::OtherOwner;
    return Fault::None;
}

QByteArray aggregation(const QString& inn, const QStringList& codes)
{
    // ordered_json writes the keys in the order they are assigned here, where plain json would
    // sort them.
    json document;
    document["trade_participant_inn"] = str(inn);
    document["products_list"] = kiList(codes);
    return QByteArray::fromStdString(document.dump());
}

QByteArray transformation(const QString& inn, const QString& atk, bool adding, const QStringList& codes)
{
    json document;
    document["trade_participant_inn"] = str(inn);
    document["atk"] = str(atk);
    document["transformation_type"] = adding ? "ADDING" : "REMOVING";
    document["products_list"] = kiList(codes);
    return QByteArray::fromStdString(document.dump());
}

QByteArray disaggregation(const QString& inn, const QString& atk)
{
    json document;
    document["trade_participant_inn"] = str(inn);
    document["products_list"] = json::array({json{{"atk", str(atk)}}});
    return QByteArray::fromStdString(document.dump());
}

QByteArray formationXml(const QString& inn, const QStringList& codes)
{
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    text += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + crlf;
    text += QStringLiteral("<atk_aggregation version=\"1\">") + crlf;
    text += QStringLiteral("    <trade_participant_inn>") + escaped(inn) +
            QStringLiteral("</trade_participant_inn>") + crlf;
    text += QStringLiteral("    <product_list>") + crlf;
    for (const QString& code : codes) {
        text += QStringLiteral("        <packing_product>") + crlf;
        text += QStringLiteral("            <ki>") + cdata(code) + QStringLiteral("</ki>") + crlf;
        text += QStringLiteral("        </packing_product>") + crlf;
    }
    text += QStringLiteral("    </product_list>") + crlf;
    text += QStringLiteral("</atk_aggregation>") + crlf;
    // The file declares UTF-8, so it is written in UTF-8 (for the digits and Latin
    // letters of codes and INN the same bytes as single-byte text).
    return text.toUtf8();
}

QString proposedFileName(const QString& inn, const QDate& today)
{
    // No extension is added here; the caller appends it after the dialog.
    return QStringLiteral("Формирование АТК ИНН ") + inn + QStringLiteral("_") +
           today.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace Atk
