/*
 * Writes a universal transfer document in format 5.01 as Unicode XML text, appending indented
 * lines to an updxml::Text from top to bottom. TextXmlEdo drives the work: it makes the file id,
 * then adds the exchange block, the header with the parties, the goods table, the transfer section
 * and the signer. The goods lines share one code index and one list of package marks, so they must
 * be written in order and before the check for unlisted codes. Writing changes the document passed
 * in: its GUID, the package marks and, for 5.03 addresses, an empty region name. UpdBytes is a
 * separate last step that turns the finished text into file bytes.
 */
#include "edo/UpdWriter501.h"

#include "edo/EdoTables.h"
#include "edo/UpdXml.h"
#include "platform/Cp1251.h"

using namespace Qt::StringLiterals;
using updxml::kInvoiceAndShipment;
using updxml::kShipment;
using updxml::Tag;

namespace EDO_OUT {
namespace {

// ОбстФормСЧФ of the operations 1..6 of the 5.01 list.
constexpr const char16_t* kOperations501[] = {u"4", u"5", u"6", u"7", u"8", u"10"};

// The XML takes a decimal point, while the cells may hold a comma: "12,000" becomes "12.000".
// Every comma is replaced, so the text must not use commas to group thousands.
QString dot(const QString& text)
{
    QString out = text;
    out.replace(u',', u'.');
    return out;
}

// The goods details of a line: the identification by the mode boxes.
bool goodsDetails501(updxml::Text& out, UpdDocument& doc, updxml::CodeIndex& index, const UpdLine& line,
                     int r, std::vector<std::pair<int, QString>>& marks)
{
    // Left unopened here because whole-package mode hands the tag to packageDetails; the other
    // modes open it themselves. A false result can come only from that mode.
    Tag start(u"ДопСведТов");
    start.fixed(u"ПрТовРаб", u"1").fixed(u"НаимЕдИзм", u"шт");
    if (doc.cbMono)
        return updxml::packageDetails(out, doc, index, line, r, marks, start);
    out.line(16, start.open());
    // Volume accounting names a GTIN and a quantity instead of single codes. The test for unlisted
    // codes in TextXmlEdo repeats this condition in reverse, so the two must change together.
    if (!doc.cbNameWB && doc.cbOsu) {
        out.line(20, u"<НомСредИдентТов>"_s);
        // One string joined from four parts: GTIN 04600000000017 with quantity 5 gives
        // 0204600000000017375.
        out.line(24, u"<НомУпак>"_s + updxml::value(u"02"_s + line[colGtin] + u"37"_s + line[colQty]) +
                         u"</НомУпак>"_s);
        out.line(20, u"</НомСредИдентТов>"_s);
    } else {
        updxml::codeList(out, doc, index, line, {18, 25});
    }
    out.line(16, u"</ДопСведТов>"_s);
    return true;
}

} // namespace

QString TextAdresUPD(UpdDocument& doc, bool isBuyer)
{
    // A non-const reference, because the region name found below is stored in the party.
    UpdParty& p = isBuyer ? doc.buyer : doc.seller;
    const bool v503 = doc.cbFormatSF == 1;
    updxml::Text out;
    out.line(16, u"<Адрес>"_s);
    // Either a street or a house is enough for the structured form; with both blank, the address
    // goes out as one text even if addressAsLine is off.
    if (p.addressAsLine || (p.ulica.trimmed().isEmpty() && p.dom.trimmed().isEmpty())) {
        Tag t(u"АдрИнф");
        if (v503)
            t.fixed(u"НаимСтран", u"РОССИЯ");
        t.fixed(u"КодСтр", u"643").a(u"АдрТекст", p.address.trimmed());
        out.line(20, t.empty());
    } else {
        // The postcode is written only at six characters. Typed with a leading space, " 101000"
        // has seven: the buyer's is left out, the seller's is written as 101000.
        Tag t(u"АдрРФ");
        // The seller's postcode counts after trimming, the buyer's as typed.
        if ((isBuyer ? p.index : p.index.trimmed()).size() == 6)
            t.a(u"Индекс", p.index.trimmed());
        const QString kod = p.regionKod.trimmed();
        if (kod.size() == 1 || kod.size() == 2)
            t.a(u"КодРегион", kod);
        if (v503) {
            // Only a truly empty name is filled; one made of spaces is kept and then left out
            // below. A code that is not a number is looked up as 0. Once stored, the name is used
            // by later calls without looking at the code again.
            if (p.region.isEmpty() && !p.regionKod.isEmpty()) {
                bool ok = false;
                const int code = kod.toInt(&ok);
                p.region = RegionName(ok ? code : 0);
            }
            if (!p.region.trimmed().isEmpty())
                t.a(u"НаимРегион", p.region.trimmed());
        }
        const std::pair<const char16_t*, const QString*> parts[] = {{u"Район", &p.rayon},
                                                                    {u"Город", &p.gorod},
                                                                    {u"НаселПункт", &p.punkt},
                                                                    {u"Улица", &p.ulica},
                                                                    {u"Дом", &p.dom}};
        for (const auto& [name, text] : parts)
            if (!text->trimmed().isEmpty())
                t.a(name, text->trimmed());
        // The seller's block is trimmed, the buyer's written as typed.
        if (!p.korp.trimmed().isEmpty())
            t.a(u"Корпус", isBuyer ? p.korp : p.korp.trimmed());
        if (!p.kvart.trimmed().isEmpty())
            t.a(u"Кварт", p.kvart.trimmed());
        out.line(20, t.empty());
    }
    out.line(16, u"</Адрес>"_s);
    return out.text();
}

QString ExchangeBlock501(const UpdDocument& doc)
{
    updxml::Text out;
    // The sender comes first here, whereas the file id in TextXmlEdo puts the receiver first.
    out.line(4, Tag(u"СвУчДокОбор").a(u"ИдОтпр", doc.edEdo).a(u"ИдПол", doc.edEdoB).open());
    out.line(8, Tag(u"СвОЭДОтпр")
                    .fixed(u"НаимОрг", u"ООО &quot;Оператор-ЦРПТ&quot;")
                    .fixed(u"ИННЮЛ", u"7731376812")
                    .fixed(u"ИдЭДО", u"2LT")
                    .empty());
    out.line(4, u"</СвУчДокОбор>"_s);
    return out.text();
}

QString Signer501(const UpdDocument& doc)
{
    updxml::Text out;
    const QString signer = updxml::fio(doc.edSurnameP, doc.edNameP, doc.edPatronymicP);
    // An INN of 12 characters belongs to a sole proprietor, that of an organization has 10; any
    // other length also takes the organization branch.
    if (doc.seller.inn.size() == 12) {
        // The registration number serves as the basis of authority only at 15 characters;
        // otherwise the job duties are named.
        out.line(8, Tag(u"Подписант")
                        .fixed(u"ОблПолн", u"5")
                        .fixed(u"Статус", u"4")
                        .a(u"ОснПолн", doc.edOGRN.size() == 15 ? doc.edOGRN : u"Должностные обязанности"_s)
                        .open());
        out.line(12, Tag(u"ИП").a(u"ИННФЛ", doc.seller.inn).a(u"СвГосРегИП", doc.edOGRN).open());
        out.line(24, signer);
        out.line(12, u"</ИП>"_s);
    } else {
        out.line(8, Tag(u"Подписант")
                        .fixed(u"ОблПолн", u"5")
                        .fixed(u"Статус", u"1")
                        .fixed(u"ОснПолн", u"Должностные обязанности")
                        .open());
        out.line(12, Tag(u"ЮЛ")
                         .a(u"ИННЮЛ", doc.seller.inn)
                         .a(u"НаимОрг", doc.seller.name)
                         .a(u"Должн", doc.edPost)
                         .open());
        out.line(24, signer);
        out.line(12, u"</ЮЛ>"_s);
    }
    out.line(8, u"</Подписант>"_s);
    return out.text();
}

UpdResult TextXmlEdo(UpdDocument& doc)
{
    // Must come before the id is put together, since the GUID is its last part. The same id names
    // the file and fills ИдФайл, so the two agree.
    doc.edGuid = updxml::fileGuid(doc);
    const QString date = doc.dpDateSF.toString(u"yyyyMMdd"_s);
    const QString id = u"ON_NSCHFDOPPRMARK_"_s + doc.edEdoB + QChar(u'_') + doc.edEdo + QChar(u'_') + date +
                       QChar(u'_') + doc.edGuid;
    UpdResult result;
    result.fileName = id + u".xml"_s;

    // The clock is read once, so the date and time below belong to the same moment even around
    // midnight.
    const QDateTime now = doc.now();
    updxml::Text out;
    out.line(0, updxml::kDeclaration);
    out.line(
        0, Tag(u"Файл").a(u"ИдФайл", id).fixed(u"ВерсФорм", u"5.01").fixed(u"ВерсПрог", u"Textorian").open());
    out.text() += ExchangeBlock501(doc);
    out.line(4, Tag(u"Документ")
                    .fixed(u"КНД", u"1115131")
                    .fixed(u"Функция", doc.cbVidDoc == 0 ? u"СЧФДОП" : u"ДОП")
                    .fixed(u"ПоФактХЖ", kShipment)
                    .fixed(u"НаимДокОпр", kInvoiceAndShipment)
                    .a(u"ДатаИнфПр", now.toString(u"dd.MM.yyyy"_s))
                    .a(u"ВремИнфПр", now.toString(u"hh.mm.ss"_s))
                    .a(u"НаимЭконСубСост", doc.seller.name + u", ИНН: "_s + doc.seller.inn)
                    .open());
    out.line(8, Tag(u"СвСчФакт")
                    .a(u"НомерСчФ", doc.edNamberSF)
                    .a(u"ДатаСчФ", doc.dpDateSF.toString(u"dd.MM.yyyy"_s))
                    .fixed(u"КодОКВ", u"643")
                    .open());
    updxml::partyBlock(out, u"СвПрод"_s, doc.seller, TextAdresUPD(doc, false));
    out.line(12, u"<ГрузОт>"_s + QString(17, u' ') + u"<ОнЖе>он же</ОнЖе>"_s + QString(12, u' ') +
                     u"</ГрузОт>"_s);
    // The buyer is written twice, as consignee and as purchaser, from the same fields.
    updxml::partyBlock(out, u"ГрузПолуч"_s, doc.buyer, TextAdresUPD(doc, true));
    updxml::partyBlock(out, u"СвПокуп"_s, doc.buyer, TextAdresUPD(doc, true));
    // The range test also guards the array index: 1 gives "4" and 6 gives "10", while 0 or a value
    // above 6 writes no element.
    if (doc.cbVidDoc == 1 && doc.cbOborot >= 1 && doc.cbOborot <= 6)
        out.line(12, Tag(u"ДопСвФХЖ1").fixed(u"ОбстФормСЧФ", kOperations501[doc.cbOborot - 1]).empty());
    updxml::withdrawalReason(out, doc);
    out.line(8, u"</СвСчФакт>"_s);
    out.line(8, u"<ТаблСчФакт>"_s);

    // Both live outside the loop: the index serves all lines, and the marks gather what
    // whole-package mode has taken so far, so that a refusal at a later line can undo the earlier
    // ones too.
    updxml::CodeIndex index(doc);
    std::vector<std::pair<int, QString>> marks;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const UpdLine& line = doc.lines[i];
        // Position counted from 1, used for marks and messages; НомСтр comes from the line's own
        // cell instead.
        const int r = int(i) + 1;
        out.line(12, Tag(u"СведТов")
                         .a(u"НомСтр", line[colNom])
                         .a(u"НаимТов", line[colName])
                         .fixed(u"ОКЕИ_Тов", OkeiCode(line[colUnit]))
                         .a(u"КолТов", dot(line[colQty]))
                         .a(u"ЦенаТов", dot(line[colPrice]))
                         .a(u"СтТовБезНДС", dot(line[colCost]))
                         .a(u"НалСт", line[colRate])
                         .a(u"СтТовУчНал", dot(line[colTotal]))
                         .open());
        updxml::exciseAndTax(out, line, dot(line[colVat]));
        // A refusal drops the text built so far and releases the packages marked for this and
        // earlier lines. The new GUID stays in the document.
        if (!goodsDetails501(out, doc, index, line, r, marks)) {
            updxml::undoMarks(doc, marks);
            return {QString(), QString(), updxml::noPackageMessage(r, line)};
        }
        updxml::ozonProductId(out, doc, line);
        out.line(12, u"</СведТов>"_s);
    }
    // Runs after the loop, when every line has had its turn at the index. Volume accounting lists
    // no single codes and is skipped. No marks need undoing here, as they are passed on only in
    // whole-package mode.
    if (!doc.cbMono && (doc.cbNameWB || !doc.cbOsu))
        if (QString error = updxml::unlistedCodesMessage(index); !error.isEmpty())
            return {QString(), QString(), error};

    // Compared with the VAT sum before its comma is replaced, hence the document's own separator:
    // with a comma, "0,00" counts as no VAT, and so does a blank sum.
    const QString zero = u"0"_s + doc.decimalSeparator + u"00"_s;
    updxml::totals(out, dot(doc.edSummNoNds), dot(doc.edSummAll), dot(doc.edSummNDS),
                   !doc.edSummNDS.trimmed().isEmpty() && doc.edSummNDS != zero);
    out.line(8, u"</ТаблСчФакт>"_s);

    out.line(8, u"<СвПродПер>"_s);
    out.line(12, Tag(u"СвПер").fixed(u"СодОпер", u"Товары переданы").open());
    if (!doc.edNamberdok.trimmed().isEmpty())
        out.line(16, Tag(u"ОснПер")
                         .a(u"ДатаОсн", doc.dtpDateDok.toString(u"dd.MM.yyyy"_s))
                         .a(u"НомОсн", doc.edNamberdok.trimmed())
                         .a(u"НаимОсн", doc.edNamedok.trimmed())
                         .empty());
    else
        out.line(16, Tag(u"ОснПер").fixed(u"НаимОсн", u"Без документа-основания").empty());
    out.line(12, u"</СвПер>"_s);
    out.line(8, u"</СвПродПер>"_s);

    out.text() += Signer501(doc);
    out.line(4, u"</Документ>"_s);
    // Appended directly, because line() would end it with a line feed and the text must finish
    // without one.
    out.text() += u"</Файл>";
    result.text = out.text();
    return result;
}

QByteArray UpdBytes(const QString& text)
{
    // A refused document has an empty text and so yields an empty array.
    if (text.isEmpty())
        return {};
    // The declaration is replaced while the text is still Unicode, so that it names the encoding
    // applied next.
    return platform::toCp1251Xml(updxml::cp1251Declared(text));
}

} // namespace EDO_OUT
