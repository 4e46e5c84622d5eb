#include "edo/UpdWriter501.h"

#include "edo/EdoTables.h"
#include "edo/UpdXml.h"
#include "platform/Cp1251.h"

using namespace Qt::StringLiterals;
using updxml::kInvoiceAndShipment;
using updxml::kOzonInn;
using updxml::kShipment;
using updxml::Tag;

namespace EDO_OUT {
namespace {

// ОбстФормСЧФ of the operations 1..6 of the 5.01 list.
constexpr const char16_t* kOperations501[] = {u"4", u"5", u"6", u"7", u"8", u"10"};

QString dot(const QString& text)
{
    QString out = text;
    out.replace(u',', u'.');
    return out;
}

QString fio(const QString& surname, const QString& firstName, const QString& patronymic)
{
    Tag t(u"ФИО");
    t.a(u"Фамилия", surname).a(u"Имя", firstName);
    if (!patronymic.trimmed().isEmpty())
        t.a(u"Отчество", patronymic);
    return t.empty();
}

void partyIdent501(updxml::Text& out, const UpdParty& p)
{
    if (p.inn.size() == 12) {
        out.line(20, Tag(u"СвИП").a(u"ИННФЛ", p.inn).open());
        out.line(24, fio(p.surname, p.firstName, p.patronymic));
        out.line(20, u"</СвИП>"_s);
    } else {
        out.line(20, Tag(u"СвЮЛУч").a(u"ИННЮЛ", p.inn).a(u"КПП", p.kpp).a(u"НаимОрг", p.name).empty());
    }
}

void partyBlock501(updxml::Text& out, UpdDocument& doc, const QString& element, bool isBuyer)
{
    out.line(12, QChar(u'<') + element + u'>');
    out.line(16, u"<ИдСв>"_s);
    partyIdent501(out, isBuyer ? doc.buyer : doc.seller);
    out.line(16, u"</ИдСв>"_s);
    out.text() += TextAdresUPD(doc, isBuyer);
    out.line(12, u"</"_s + element + u'>');
}

// The goods details of a line: the identification by the mode boxes.
bool goodsDetails501(updxml::Text& out, UpdDocument& doc, updxml::CodeIndex& index, const UpdLine& line,
                     int r, std::vector<std::pair<int, QString>>& marks)
{
    Tag start(u"ДопСведТов");
    start.fixed(u"ПрТовРаб", u"1").fixed(u"НаимЕдИзм", u"шт");
    if (doc.cbMono) {
        const int row = updxml::takePackage(doc, index, line, r, marks);
        if (row < 0)
            return false;
        start.a(u"КодТов", line[colGtin].trimmed());
        out.line(16, start.open() +
                         Tag(u"НомСредИдентТов").a(u"ИдентТрансУпак", doc.codes->code(row)).emptySpaced() +
                         u"</ДопСведТов>"_s);
        return true;
    }
    out.line(16, start.open());
    QStringList list;
    if (doc.cbNameWB) {
        for (const QString& code : index.byName.value(updxml::nameKey(line[colName])))
            list << (code.size() == 25 ? u"<НомУпак>"_s + updxml::value(code) + u"</НомУпак>"_s
                                       : u"<КИЗ>"_s + updxml::value(code) + u"</КИЗ>"_s);
    } else if (doc.cbOsu) {
        list << u"<НомУпак>"_s + updxml::value(u"02"_s + line[colGtin] + u"37"_s + line[colQty]) +
                    u"</НомУпак>"_s;
    } else {
        for (const QString& code : index.byKey.value(line[colGtin].trimmed()))
            list << (code.size() == 18 || code.size() == 25
                         ? u"<НомУпак>"_s + updxml::value(code) + u"</НомУпак>"_s
                         : u"<КИЗ>"_s + updxml::value(code) + u"</КИЗ>"_s);
    }
    if (!list.isEmpty()) {
        out.line(20, u"<НомСредИдентТов>"_s);
        for (const QString& entry : std::as_const(list))
            out.line(24, entry);
        out.line(20, u"</НомСредИдентТов>"_s);
    }
    out.line(16, u"</ДопСведТов>"_s);
    return true;
}

} // namespace

QString TextAdresUPD(UpdDocument& doc, bool isBuyer)
{
    UpdParty& p = isBuyer ? doc.buyer : doc.seller;
    const bool v503 = doc.cbFormatSF == 1;
    updxml::Text out;
    out.line(16, u"<Адрес>"_s);
    if (p.addressAsLine || (p.ulica.trimmed().isEmpty() && p.dom.trimmed().isEmpty())) {
        Tag t(u"АдрИнф");
        if (v503)
            t.fixed(u"НаимСтран", u"РОССИЯ");
        t.fixed(u"КодСтр", u"643").a(u"АдрТекст", p.address.trimmed());
        out.line(20, t.empty());
    } else {
        Tag t(u"АдрРФ");
        // The seller's postcode counts after trimming, the buyer's as typed.
        if ((isBuyer ? p.index : p.index.trimmed()).size() == 6)
            t.a(u"Индекс", p.index.trimmed());
        const QString kod = p.regionKod.trimmed();
        if (kod.size() == 1 || kod.size() == 2)
            t.a(u"КодРегион", kod);
        if (v503) {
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
    const QString signer = fio(doc.edSurnameP, doc.edNameP, doc.edPatronymicP);
    if (doc.seller.inn.size() == 12) {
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
    doc.edGuid = updxml::fileGuid(doc);
    const QString date = doc.dpDateSF.toString(u"yyyyMMdd"_s);
    const QString id = u"ON_NSCHFDOPPRMARK_"_s + doc.edEdoB + QChar(u'_') + doc.edEdo + QChar(u'_') + date +
                       QChar(u'_') + doc.edGuid;
    UpdResult result;
    result.fileName = id + u".xml"_s;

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
    partyBlock501(out, doc, u"СвПрод"_s, false);
    out.line(12, u"<ГрузОт>"_s + QString(17, u' ') + u"<ОнЖе>он же</ОнЖе>"_s + QString(12, u' ') +
                     u"</ГрузОт>"_s);
    partyBlock501(out, doc, u"ГрузПолуч"_s, true);
    partyBlock501(out, doc, u"СвПокуп"_s, true);
    if (doc.cbVidDoc == 1 && doc.cbOborot >= 1 && doc.cbOborot <= 6)
        out.line(12, Tag(u"ДопСвФХЖ1").fixed(u"ОбстФормСЧФ", kOperations501[doc.cbOborot - 1]).empty());
    if (doc.cbReasonVib >= 1 && doc.cbReasonVib <= 4) {
        out.line(12, u"<ИнфПолФХЖ1>"_s);
        out.line(16, Tag(u"ТекстИнф")
                         .fixed(u"Идентиф", u"СвВыбытияМАРК")
                         .fixed(u"Значен", QString::number(doc.cbReasonVib))
                         .empty());
        out.line(12, u"</ИнфПолФХЖ1>"_s);
    }
    out.line(8, u"</СвСчФакт>"_s);
    out.line(8, u"<ТаблСчФакт>"_s);

    updxml::CodeIndex index(doc);
    std::vector<std::pair<int, QString>> marks;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const UpdLine& line = doc.lines[i];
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
        out.line(16, u"<Акциз>"_s);
        out.line(20, u"<БезАкциз>без акциза</БезАкциз>"_s);
        out.line(16, u"</Акциз>"_s);
        out.line(16, u"<СумНал>"_s);
        out.line(20, line[colRate] == u"без НДС"
                         ? u"<БезНДС>без НДС</БезНДС>"_s
                         : u"<СумНал>"_s + updxml::value(dot(line[colVat])) + u"</СумНал>"_s);
        out.line(16, u"</СумНал>"_s);
        if (!goodsDetails501(out, doc, index, line, r, marks)) {
            updxml::undoMarks(doc, marks);
            return {QString(), QString(), updxml::noPackageMessage(r, line)};
        }
        if (doc.buyer.inn == kOzonInn && !line[colOzonId].trimmed().isEmpty())
            out.line(
                12, Tag(u"ИнфПолФХЖ2").a(u"Значен", line[colOzonId]).fixed(u"Идентиф", u"ID товара").empty());
        out.line(12, u"</СведТов>"_s);
    }

    const QString zero = u"0"_s + doc.decimalSeparator + u"00"_s;
    out.line(12, Tag(u"ВсегоОпл")
                     .a(u"СтТовБезНДСВсего", dot(doc.edSummNoNds))
                     .a(u"СтТовУчНалВсего", dot(doc.edSummAll))
                     .open());
    out.line(16, u"<СумНалВсего>"_s);
    out.line(20, !doc.edSummNDS.trimmed().isEmpty() && doc.edSummNDS != zero
                     ? u"<СумНал>"_s + updxml::value(dot(doc.edSummNDS)) + u"</СумНал>"_s
                     : u"<БезНДС>без НДС</БезНДС>"_s);
    out.line(16, u"</СумНалВсего>"_s);
    out.line(12, u"</ВсегоОпл>"_s);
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
    out.text() += u"</Файл>";
    result.text = out.text();
    return result;
}

QByteArray UpdBytes(const QString& text)
{
    if (text.isEmpty())
        return {};
    return platform::toCp1251Xml(updxml::cp1251Declared(text));
}

} // namespace EDO_OUT
