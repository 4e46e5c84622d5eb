/*
 * Builds the XML text of a transfer document in format 5.03 by joining indented lines into one
 * string. TextXmlEdo503 drives the work: it makes the file id, has the table of goods written by
 * TextLinesUPD or TextLinesKizUPD, and then lays out the document around that finished text. The
 * table comes first because TextLinesKizUPD can refuse the document, which ends the run with an
 * error and no text. A run also changes the document it is given: it stores the GUID, may pad
 * GTINs and may rename rows of the code grid.
 */
#include "edo/UpdWriter503.h"

#include "edo/EdoTables.h"
#include "edo/UpdXml.h"

using namespace Qt::StringLiterals;
using updxml::kInvoiceAndShipment;
using updxml::kShipment;
using updxml::Tag;

namespace EDO_OUT {
namespace {

// An exact match with edEDO_id selects the table without codes and another tail of the file id.
const QString kVikup = u"vikupWB"_s;

// СпОбстФДОП of the operations 1..7 of the 5.03 list.
constexpr const char16_t* kOperations503[] = {u"00005", u"00006", u"00009", u"00030",
                                              u"00031", u"00007", u"00008"};

// 0 means invoice and shipment in one; any other value gives the shipment name alone, in step with
// the Функция attribute.
QString kindName(const UpdDocument& doc)
{
    return doc.cbVidDoc == 0 ? kInvoiceAndShipment : kShipment;
}

// Writes the seller at indent n, so the same data can stand at 20 in СвПрод and at 24 in ГрузОтпр.
// The trimmed INN decides the form: 12 characters give СвИП with the person's name nested inside,
// any other length a single СвЮЛУч element.
void sellerIdent(updxml::Text& out, const UpdDocument& doc, int n)
{
    const UpdParty& p = doc.seller;
    if (p.inn.trimmed().size() == 12) {
        Tag t(u"СвИП");
        t.a(u"ИННФЛ", p.inn.trimmed());
        if (!doc.edOGRN.trimmed().isEmpty())
            t.a(u"ОГРНИП", doc.edOGRN);
        out.line(n, t.open());
        out.line(n + 4, updxml::fio(p.surname, p.firstName, p.patronymic));
        out.line(n, u"</СвИП>"_s);
    } else {
        out.line(n, Tag(u"СвЮЛУч").a(u"НаимОрг", p.name).a(u"ИННЮЛ", p.inn).a(u"КПП", p.kpp).empty());
    }
}

// The start tag of a line, shared by both line writers.
QString lineStart(const UpdDocument& doc, const UpdLine& line)
{
    const QChar sep = doc.decimalSeparator;
    const OkeiUnit unit = OkeiCodeName(line[colUnit]);
    Tag t(u"СведТов");
    t.a(u"НомСтр", line[colNom]).a(u"НаимТов", line[colName]);
    t.fixed(u"ОКЕИ_Тов", unit.code).fixed(u"НаимЕдИзм", unit.name);
    t.a(u"КолТов", DotDecimal(line[colQty], sep));
    const QString price = DotDecimal(line[colPrice], sep);
    // A zero price leaves the attribute out, while cost and total are written even when zero.
    if (price != u"0.00")
        t.a(u"ЦенаТов", price);
    t.a(u"СтТовБезНДС", DotDecimal(line[colCost], sep))
        .a(u"НалСт", line[colRate])
        .a(u"СтТовУчНал", DotDecimal(line[colTotal], sep));
    // The element stays open: the caller adds details and tax and must close СведТов itself.
    return t.open();
}

QString vatOf(const UpdDocument& doc, const UpdLine& line)
{
    return DotDecimal(line[colVat], doc.decimalSeparator);
}

void totals(updxml::Text& out, const UpdDocument& doc)
{
    const QChar sep = doc.decimalSeparator;
    // VAT counts as present only when the field is not blank and its converted text differs from
    // 0.00.
    const QString vat = DotDecimal(doc.edSummNDS, sep);
    updxml::totals(out, DotDecimal(doc.edSummNoNds, sep), DotDecimal(doc.edSummAll, sep), vat,
                   !doc.edSummNDS.trimmed().isEmpty() && vat != u"0.00");
}

} // namespace

bool TextLinesKizUPD(UpdDocument& doc, QString& text, QString& error)
{
    updxml::Text out;
    // Built once before the loop, because the index carries state from line to line: packages
    // leave their queues and written codes are collected.
    updxml::CodeIndex index(doc);
    std::vector<std::pair<int, QString>> marks;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        UpdLine& line = doc.lines[i];
        // Counted from 1, so lines[2] gives 3, the number used in the package mark and in the
        // refusal.
        const int r = int(i) + 1;
        out.line(12, lineStart(doc, line));

        Tag start(u"ДопСведТов");
        // A 13-digit GTIN gains one zero, an empty one becomes fourteen zeros, and a longer one
        // stays as it is.
        if (doc.cbOsu) {
            // A short GTIN is padded to 14 digits, in the table of goods as well.
            while (line[colGtin].size() <= 13)
                line[colGtin].prepend(u'0');
            start.a(u"ГТИН", line[colGtin]);
        } else {
            start.fixed(u"ПрТовРаб", u"1");
        }
        if (!line[colArticle].isEmpty())
            start.a(u"АртикулТов", line[colArticle]);

        // Tested before volume-sort mode, so with both flags set the package branch runs and the
        // ГТИН attribute stays on its tag.
        if (doc.cbMono) {
            if (!updxml::packageDetails(out, doc, index, line, r, marks, start)) {
                // Earlier lines may already have renamed grid rows, so the old names go back
                // before the refusal.
                updxml::undoMarks(doc, marks);
                error = updxml::noPackageMessage(r, line);
                text.clear();
                return false;
            }
        } else {
            if (!line[colCode].isEmpty())
                start.a(u"КодТов", line[colCode]);
            out.line(16, start.open());
            if (doc.cbOsu) {
                out.line(20, Tag(u"НомСредИдентТов").a(u"КолВедМарк", line[colQty]).open());
                out.line(20, u"</НомСредИдентТов>"_s);
            } else {
                updxml::codeList(out, doc, index, line, {18, 20, 25});
            }
            out.line(16, u"</ДопСведТов>"_s);
        }
        updxml::exciseAndTax(out, line, vatOf(doc, line));
        updxml::ozonProductId(out, doc, line);
        out.line(12, u"</СведТов>"_s);
    }
    // Only codeList records written codes. Volume-sort mode does not call it, so this test would
    // refuse any document with codes there. No marks need undoing here, as packages are taken in
    // whole-package mode only.
    if (!doc.cbMono && !doc.cbOsu) {
        error = updxml::unlistedCodesMessage(index);
        if (!error.isEmpty()) {
            text.clear();
            return false;
        }
    }
    totals(out, doc);
    text = out.text();
    return true;
}

// Uses no code index and takes the document as const, so it cannot refuse a line or rename a row.
QString TextLinesUPD(const UpdDocument& doc)
{
    updxml::Text out;
    for (const UpdLine& line : doc.lines) {
        out.line(12, lineStart(doc, line));
        Tag start(u"ДопСведТов");
        start.fixed(u"ПрТовРаб", u"1");
        if (!line[colCode].isEmpty())
            start.a(u"КодТов", line[colCode]);
        if (!line[colArticle].isEmpty())
            start.a(u"АртикулТов", line[colArticle]);
        out.line(16, start.open() + u"</ДопСведТов>"_s);
        updxml::exciseAndTax(out, line, vatOf(doc, line));
        out.line(12, u"</СведТов>"_s);
    }
    totals(out, doc);
    return out.text();
}

QString Signer503(const UpdDocument& doc)
{
    updxml::Text out;
    out.line(4, Tag(u"Подписант")
                    .a(u"Должн", doc.edPost.trimmed())
                    .fixed(u"ТипПодпис", u"1")
                    .fixed(u"СпосПодтПолном", u"6")
                    .open());
    {
        Tag t(u"ФИО");
        t.a(u"Фамилия", doc.edSurnameP.trimmed()).a(u"Имя", doc.edNameP.trimmed());
        if (!doc.edPatronymicP.trimmed().isEmpty())
            t.a(u"Отчество", doc.edPatronymicP.trimmed());
        out.line(6, t.emptySpaced());
    }
    out.line(4, u"</Подписант>"_s);
    return out.text();
}

UpdResult TextXmlEdo503(UpdDocument& doc)
{
    // Stored before the lines are built, so it is set even when the document is then refused.
    doc.edGuid = updxml::fileGuid(doc);
    const QString flags = doc.edEDO_id == kVikup ? u"_0_0_0_0_0_00"_s : u"_0_1_0_0_0_00"_s;
    const QString date = doc.dpDateSF.toString(u"yyyyMMdd"_s);
    const QString id = u"ON_NSCHFDOPPR_"_s + doc.edEdoB.trimmed() + QChar(u'_') + doc.edEdo.trimmed() +
                       QChar(u'_') + date + QChar(u'_') + doc.edGuid + flags;

    QString lines;
    QString error;
    if (doc.edEDO_id == kVikup)
        lines = TextLinesUPD(doc);
    else if (!TextLinesKizUPD(doc, lines, error))
        return {QString(), QString(), error};

    const QString sfDate = doc.dpDateSF.toString(u"dd.MM.yyyy"_s);
    // Read once, so the date and the time written below belong to the same moment, even around
    // midnight.
    const QDateTime now = doc.now();
    updxml::Text out;
    out.line(0, updxml::kDeclaration);
    out.line(
        0, Tag(u"Файл").a(u"ИдФайл", id).fixed(u"ВерсФорм", u"5.03").fixed(u"ВерсПрог", u"Textorian").open());
    out.line(4, Tag(u"Документ")
                    .fixed(u"КНД", u"1115131")
                    .fixed(u"Функция", doc.cbVidDoc == 0 ? u"СЧФДОП" : u"ДОП")
                    .fixed(u"ПоФактХЖ", kShipment)
                    .fixed(u"НаимДокОпр", kindName(doc))
                    .a(u"ДатаИнфПр", now.toString(u"dd.MM.yyyy"_s))
                    .a(u"ВремИнфПр", now.toString(u"hh.mm.ss"_s))
                    .open());
    out.line(8, Tag(u"СвСчФакт").a(u"НомерДок", doc.edNamberSF.trimmed()).a(u"ДатаДок", sfDate).open());

    out.line(12, u"<СвПрод>"_s);
    out.line(16, u"<ИдСв>"_s);
    sellerIdent(out, doc, 20);
    out.line(16, u"</ИдСв>"_s);
    // The address is appended as it stands, without Text::line, so it must bring its own indents
    // and line feeds. One text serves both seller blocks.
    const QString sellerAddress = TextAdresUPD(doc, false);
    out.text() += sellerAddress;
    out.line(12, u"</СвПрод>"_s);
    out.line(12, u"<ГрузОт>"_s);
    out.line(16, u"<ГрузОтпр>"_s);
    out.line(20, u"<ИдСв>"_s);
    sellerIdent(out, doc, 24);
    out.line(20, u"</ИдСв>"_s);
    out.text() += sellerAddress;
    out.line(16, u"</ГрузОтпр>"_s);
    out.line(12, u"</ГрузОт>"_s);

    updxml::partyBlock(out, u"ГрузПолуч"_s, doc.buyer, TextAdresUPD(doc, true));
    out.line(12, Tag(u"ДокПодтвОтгрНом")
                     .fixed(u"РеквНаимДок", kindName(doc))
                     .a(u"РеквНомерДок", doc.edNamberSF.trimmed())
                     .a(u"РеквДатаДок", sfDate)
                     .open());
    out.line(12, u"</ДокПодтвОтгрНом>"_s);
    updxml::partyBlock(out, u"СвПокуп"_s, doc.buyer, TextAdresUPD(doc, true));
    out.line(12, Tag(u"ДенИзм").fixed(u"КодОКВ", u"643").fixed(u"НаимОКВ", u"Российский рубль").empty());
    // The range test guards the array: choice 6 reads index 5, "00007", while 0 or 8 writes no
    // element.
    if (doc.cbVidDoc == 1 && doc.cbOborot >= 1 && doc.cbOborot <= 7)
        out.line(12, Tag(u"ДопСвФХЖ1").fixed(u"СпОбстФДОП", kOperations503[doc.cbOborot - 1]).empty());
    updxml::withdrawalReason(out, doc);
    out.line(8, u"</СвСчФакт>"_s);
    out.line(8, u"<ТаблСчФакт>"_s);
    // This text already ends with the ВсегоОпл block, so it goes in whole.
    out.text() += lines;
    out.line(8, u"</ТаблСчФакт>"_s);

    out.line(8, u"<СвПродПер>"_s);
    out.line(12, Tag(u"СвПер").fixed(u"СодОпер", u"Товары переданы").a(u"ДатаПер", sfDate).open());
    // The number alone decides: when it is blank, the name and date are ignored and БезДокОснПер
    // is written.
    if (!doc.edNamberdok.trimmed().isEmpty())
        out.line(19, Tag(u"ОснПер")
                             .a(u"РеквНаимДок", doc.edNamedok.trimmed())
                             .a(u"РеквНомерДок", doc.edNamberdok.trimmed())
                             .a(u"РеквДатаДок", doc.dtpDateDok.toString(u"dd.MM.yyyy"_s))
                             .open() +
                         u"</ОснПер>"_s);
    else
        out.line(16, u"<БезДокОснПер>1</БезДокОснПер>"_s);
    out.line(12, u"</СвПер>"_s);
    out.line(8, u"</СвПродПер>"_s);

    out.text() += Signer503(doc);
    out.line(2, u"</Документ>"_s);
    // No line feed follows, so the text ends exactly at the closing tag.
    out.text() += u"</Файл>";
    return {id + u".xml"_s, out.text(), QString()};
}

} // namespace EDO_OUT
