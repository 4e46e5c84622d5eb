/*
 * Checks the data of a return to circulation and writes it in two forms, an XML file (returnFile)
 * and a JSON document (Shoes::JsonReturn). The kind of return steers it all: which fields
 * CheckReturn demands, which type name is written and whether a product carries the primary
 * document. CheckReturn is meant to pass before either form is built, since the builders write
 * what they get without testing it. keepReturnRows works on the code grid and reduces it to the
 * rows marked for return.
 */
#include "documents/Return.h"

#include "common/MainHelpers.h"
#include "documents/XmlText.h"
#include "platform/StringGrid.h"

#include <QXmlStreamWriter>

#include <nlohmann/json.hpp>

#include <utility>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace Return {

QString returnType(const QString& kind)
{
    if (kind == kRetail)
        return u"RETAIL_RETURN"_s;
    if (kind == kRemote)
        return u"REMOTE_SALE_RETURN"_s;
    if (kind == kOwnUse)
        return u"OWN_USE_RETURN"_s;
    if (kind == kNotForSale)
        return u"NOT_FOR_SALE_RETURN"_s;
    if (kind == kStateContract)
        return u"STATE_CONTRACT_RETURN"_s;
    return {};
}

QString documentType(const QString& docKind)
{
    // The order has to match kDocKinds, since the position found there indexes this array; a
    // fourth kind there needs a fourth name here.
    static const char* types[] = {"RECEIPT", "SALES_RECEIPT", "OTHER"};
    const qsizetype i = kDocKinds.indexOf(docKind);
    return i < 0 ? QString() : QString::fromLatin1(types[i]);
}

namespace {

// Shows the message and hands back a failed result with the field concerned, so that each check
// can end in a single return.
CheckResult refuse(const QString& message, Field field, bool pale)
{
    Shoes::MessageDlgCenter(message, platform::MsgType::Error, platform::Button::OK);
    return {false, field, pale};
}

// The kinds whose products carry the primary document.
bool withDocument(const Fields& f)
{
    return f.kind == kRetail || (f.kind == kRemote && f.paid);
}

} // namespace

// The checks run in a fixed order and the first failure ends them, so the user sees one message at
// a time. The INN is tested before the kind matters.
CheckResult CheckReturn(const Fields& f, bool noCodes)
{
    if (noCodes)
        return refuse(u"Не введено ни одного кода маркировки, возвращать нечего!\r\nСчитайте Data Matrix "
                      u"сканером или загрузите из файла"_s,
                      Field::None, false);
    const QString inn = f.inn.trimmed();
    if (inn.isEmpty())
        return refuse(u"Вы не указали ИНН участника оборота!"_s, Field::INN_CZ, false);
    if (!Shoes::CheckINN(inn))
        return refuse(u"Введен некорректный ИНН участника оборота"_s, Field::INN_CZ, true);
    // An unpaid remote sale and a return from own use need no document, so the checks end here.
    if ((f.kind == kRemote && !f.paid) || f.kind == kOwnUse)
        return {true, Field::None, false};
    if (f.kind != kStateContract) {
        if (f.number.trimmed().isEmpty())
            return refuse(u"Вы не указали номер первичного документа"_s, Field::edDokNumberReturn, true);
        // The name of the document is required just for the kind kOther; the other kinds are named
        // by their type.
        if (f.docKind != kOther || !f.name.isEmpty())
            return {true, Field::None, false};
        return refuse(u"Вы не указали наименование документа возврата в оборот"_s, Field::edNameDokRet, true);
    }
    // For a state contract f.name holds the contract identifier and not a document name, hence the
    // length test.
    if (f.name.size() == 25)
        return {true, Field::None, false};
    return refuse(u"Идентификатор государственного контракта должен состоять из 25 цифр"_s,
                  Field::edNameDokRet, true);
}

QByteArray returnFile(const Fields& f, const QStringList& codes)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(4);
    x.writeStartDocument();
    x.writeStartElement(u"return"_s);
    x.writeAttribute(u"version"_s, u"1"_s);
    x.writeTextElement(u"trade_participant_inn"_s, XmlText::clean(f.inn));
    if (f.kind == kRetail || f.kind == kRemote)
        x.writeTextElement(u"return_type"_s, returnType(f.kind));
    x.writeStartElement(u"products_list"_s);
    // One document covers the whole return, so its type is worked out once and repeated in each
    // product.
    const QString type = documentType(f.docKind);
    for (const QString& code : codes) {
        x.writeStartElement(u"product"_s);
        x.writeStartElement(u"ki"_s);
        // Marking codes can contain characters such as < and &, which CDATA carries without
        // escaping.
        x.writeCDATA(XmlText::clean(code));
        x.writeEndElement();
        if (f.kind == kRemote)
            x.writeTextElement(u"paid"_s, f.paid ? u"true"_s : u"false"_s);
        if (withDocument(f)) {
            x.writeTextElement(u"primary_document_number"_s, XmlText::clean(f.number));
            x.writeTextElement(u"primary_document_date"_s, f.date.toString(u"dd.MM.yyyy"_s));
            // A document kind missing from kDocKinds has an empty type, and then neither the type
            // nor the custom name is written.
            if (!type.isEmpty()) {
                x.writeTextElement(u"primary_document_type"_s, type);
                if (f.docKind == kOther)
                    x.writeTextElement(u"primary_document_custom_name"_s, XmlText::clean(f.name));
            }
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    // The lines end in CR LF; a parser reads either ending the same.
    out.replace("\n", "\r\n");
    return out;
}

bool keepReturnRows(platform::StringGrid& grid)
{
    // Column 9 holds the return mark, so the grid needs at least 10 columns before it is read.
    if (grid.ColCount() < 10)
        grid.setColCount(10);
    // At most columns 0 to 10 are carried over; a wider grid loses the rest for the kept rows.
    const int columns = std::min(grid.ColCount(), 11);
    std::vector<QStringList> kept;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        if (grid.Cells(9, r) != kReturnRow)
            continue;
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << grid.Cells(c, r);
        kept.push_back(std::move(row));
    }
    // Without a marked row the existing rows stay untouched and the caller learns it from false.
    if (kept.empty())
        return false;
    grid.beginUpdate();
    // The cells can be cleared because the kept rows were copied out first.
    grid.clearCells();
    grid.setRowCount(grid.FixedRows() + int(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) {
        const int r = grid.FixedRows() + int(i);
        for (int c = 0; c < kept[i].size(); ++c)
            grid.setCells(c, r, kept[i].at(c));
        // Column 0 is numbered anew: rows 2 and 5, if they alone were marked, become 1 and 2.
        grid.setCells(0, r, QString::number(i + 1));
    }
    grid.endUpdate();
    return true;
}

} // namespace Return

namespace Shoes {

// Builds the compact JSON form. ordered_json keeps the members in the order they are added, where
// the plain json type would sort them by name.
QByteArray JsonReturn(const Return::Fields& f, const QStringList& codes)
{
    using namespace Return;
    const QString type = documentType(f.docKind);
    // The date is written year first here, while returnFile writes it day first.
    const QString date = f.date.toString(u"yyyy-MM-dd"_s);
    json products = json::array();
    for (const QString& code : codes) {
        json p;
        // toStdString gives UTF-8, which dump requires; control characters inside a code are
        // escaped by dump.
        p["ki"] = code.toStdString();
        if (f.kind == kRemote)
            p["paid"] = f.paid;
        if (withDocument(f)) {
            p["primary_document_date"] = date.toStdString();
            p["primary_document_number"] = f.number.toStdString();
            if (f.docKind == kOther)
                p["primary_document_custom_name"] = f.name.toStdString();
            if (!type.isEmpty())
                p["primary_document_type"] = type.toStdString();
        } else if (f.kind == kNotForSale) {
            // This kind carries the document whatever f.docKind says: its type is fixed as OTHER
            // and the name is written along with it.
            p["primary_document_date"] = date.toStdString();
            p["primary_document_number"] = f.number.toStdString();
            p["primary_document_custom_name"] = f.name.toStdString();
            p["primary_document_type"] = "OTHER";
        }
        products.push_back(std::move(p));
    }
    json doc;
    doc["products_list"] = std::move(products);
    doc["return_type"] = returnType(f.kind).toStdString();
    // The contract identifier belongs to the document as a whole and not to a product.
    if (f.kind == kStateContract)
        doc["state_contract_id"] = f.name.trimmed().toStdString();
    doc["trade_participant_inn"] = f.inn.trimmed().toStdString();
    return QByteArray::fromStdString(doc.dump());
}

} // namespace Shoes
