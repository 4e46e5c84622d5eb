/*
 * Turns the bytes of an incoming UPD into a Document by cutting pieces out of the text, with no
 * XML tree built. Bytes go through DecodeDocument first; ParseDocument then takes the text, cuts
 * out the header and the goods table, and hands them to ReadHeaderUPD and ReadLinesUPD. Both write
 * into the one Document passed by reference, so the goods lines must arrive in document order. A
 * code record copies columns of its goods line, so those columns are read before the codes.
 */
#include "edo/IncomingUpd.h"

#include "common/SuzUnit.h"
#include "edo/UpdReader.h"
#include "edo/UpdSearch.h"
#include "platform/Cp1251.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;
using updsearch::attr;
using updsearch::element;

namespace Unit_EDO {

namespace {

// Four characters with no padding, whereas NumberText gives a zero five leading blanks, so the two
// zero texts are not equal.
QString zero(QChar sep)
{
    return u"0"_s + sep + u"00"_s;
}

} // namespace

QString DecodeDocument(const QByteArray& bytes)
{
    const QString cp1251 = platform::fromCp1251(bytes);
    // In UTF-8 each Cyrillic letter is two bytes, which windows-1251 reads as two other
    // characters. The name is therefore not found in a UTF-8 document, and decoding goes on below.
    if (cp1251.contains(u"ИдФайл=\""))
        return cp1251;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? cp1251 : text;
}

QString QuotToEntity(const QString& text)
{
    QString out = text;
    return out.replace(u'"', u"&quot;"_s);
}

QString CodeRecord(const Line& line, const QString& code)
{
    return line[lcNom] + u";\""_s + QuotToEntity(code) + u"\";;\""_s + QuotToEntity(line[lcName]) +
           u"\";\""_s + line[lcPrice] + u"\";"_s + line[lcNom];
}

QString NumberText(const QString& text, QChar sep)
{
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    if (!ok)
        v = 0;
    // The width of 9 pads on the left: 12.5 with a comma separator becomes "    12,50". asprintf
    // writes a point whatever the locale, so the replacement finds it.
    QString out = QString::asprintf("%9.2f", v);
    return out.replace(u'.', sep);
}

QString CurrencyText(const QString& code)
{
    return code == u"643"_s ? u"Валюта: российский рубль, 643"_s : QString();
}

QString ReadAdresUPD(QStringView party)
{
    // A region code that is not a number reads as an unknown region.
    return EDO_OUT::ReadAdresUPD(party);
}

Party ReadPartyUPD(QStringView party)
{
    Party p;
    if (const auto name = attr(party, u"НаимОрг")) {
        p.name = SUZ_Unit::XMLtoString(*name);
    } else {
        // A person has no НаимОрг; the name parts that are present are joined, so a missing one
        // leaves no double blank.
        QStringList parts;
        for (const char16_t* n : {u"Фамилия", u"Имя", u"Отчество"})
            if (const auto v = attr(party, n))
                parts << *v;
        p.name = SUZ_Unit::XMLtoString(parts.join(u' '));
    }
    // КПП marks an organisation. With neither КПП nor ИННФЛ, inn stays without a value, which
    // differs from an empty text.
    if (const auto kpp = attr(party, u"КПП"))
        p.inn = updsearch::attrOr(party, u"ИННЮЛ") + u'/' + *kpp;
    else if (const auto inn = attr(party, u"ИННФЛ"))
        p.inn = *inn;
    if (const auto line = attr(party, u"АдрТекст"))
        p.address = SUZ_Unit::XMLtoString(*line);
    else
        p.address = ReadAdresUPD(party);
    return p;
}

void ReadHeaderUPD(QStringView header, Document& doc)
{
    // Number and date fall back separately, each to its own second attribute name.
    auto number = attr(header, u"НомерСчФ");
    if (!number)
        number = attr(header, u"НомерДок");
    auto date = attr(header, u"ДатаСчФ");
    if (!date)
        date = attr(header, u"ДатаДок");
    // Once a header is read, number has a value, if only an empty one; no value means no header
    // was read.
    doc.number = number.value_or(QString()) + (date ? u" от "_s + *date : QString());
    if (const auto okv = attr(header, u"КодОКВ"))
        doc.currency = CurrencyText(*okv);
    if (const QStringView seller = element(header, u"СвПрод"); header.contains(u"<СвПрод"))
        doc.seller = ReadPartyUPD(seller);
    if (const QStringView buyer = element(header, u"СвПокуп"); header.contains(u"<СвПокуп"))
        doc.buyer = ReadPartyUPD(buyer);
}

void ReadLinesUPD(QStringView text, Document& doc, QChar sep)
{
    // НомСтр opens a new goods line. A piece without it continues the last line: its attributes
    // overwrite and its codes are added.
    if (const auto nom = attr(text, u"НомСтр")) {
        doc.lines.emplace_back();
        doc.lines.back()[lcNom] = *nom;
    } else if (doc.lines.empty()) {
        doc.lines.emplace_back();
    }
    // The reference stays valid because nothing below adds to doc.lines.
    Line& line = doc.lines.back();
    if (const auto v = attr(text, u"НаимТов"))
        line[lcName] = SUZ_Unit::XMLtoString(*v);
    if (const auto v = attr(text, u"ОКЕИ_Тов"))
        line[lcOkei] = *v;
    if (const auto v = attr(text, u"КолТов"))
        line[lcQty] = *v;
    if (const auto v = attr(text, u"ЦенаТов"))
        line[lcPrice] = NumberText(*v, sep);
    if (const auto v = attr(text, u"СтТовБезНДС"))
        line[lcCost] = NumberText(*v, sep);
    if (const auto v = attr(text, u"НалСт"))
        line[lcRate] = *v;
    if (const auto v = attr(text, u"СтТовУчНал"))
        line[lcTotal] = NumberText(*v, sep);
    if (const auto v = attr(text, u"КодТов"))
        line[lcCode] = *v;
    if (const auto v = attr(text, u"АртикулТов"))
        line[lcArticle] = *v;

    // The tax: what follows the first "СумНал" up to the next "</СумНал>"; inside it
    // the value follows the inner "СумНал>".
    const QString tag = u"СумНал"_s;
    if (const qsizetype at = text.indexOf(tag); at >= 0) {
        const qsizetype from = at + tag.size();
        const qsizetype end = text.indexOf(u"</СумНал>", from);
        const QStringView tax = end < 0 ? text.mid(from) : text.mid(from, end - from);
        if (tax.contains(u"БезНДС")) {
            line[lcVat] = zero(sep);
        } else {
            // For <СумНал><СумНал>20.00</СумНал></СумНал> the cut piece is "><СумНал>20.00", and
            // skipping the 7 characters of the inner tag leaves "20.00". Without an inner tag the
            // piece is ">20.00" and only the bracket is dropped.
            const qsizetype inner = tax.indexOf(u"СумНал>");
            const QStringView value = inner >= 0             ? tax.mid(inner + 7)
                                      : tax.startsWith(u'>') ? tax.mid(1)
                                                             : tax;
            line[lcVat] = NumberText(value.toString(), sep);
        }
    } else {
        line[lcVat] = zero(sep);
    }

    QStringList codes;
    for (const QStringView c : updsearch::texts(text, u"КИЗ"))
        codes << c.toString();
    for (const QStringView c : updsearch::texts(text, u"НомУпак"))
        codes << c.toString();
    codes << updsearch::attrs(text, u"ИдентТрансУпак");
    // Records are grouped by kind: КИЗ first, then НомУпак, then ИдентТрансУпак.
    for (const QString& c : std::as_const(codes))
        doc.records << CodeRecord(line, c);
    // An earlier count is kept for a continued line: "2" with 3 more codes becomes "5", and an
    // empty cell counts as 0.
    bool ok = false;
    const int before = line[lcCodes].toInt(&ok);
    line[lcCodes] = QString::number((ok ? before : 0) + int(codes.size()));
}

Document ParseDocument(QStringView text, QChar sep)
{
    Document doc;
    if (text.size() > kMaxDocumentChars)
        return doc;
    doc.fileId = attr(text, u"ИдФайл");
    if (const auto fn = attr(text, u"Функция")) {
        if (*fn == u"СЧФДОП"_s)
            doc.caption = u"  Счет-фактура № "_s;
        else if (*fn == u"ДОП"_s)
            doc.caption = u"  Товарная накладная № "_s;
    }
    if (text.contains(u"<СвСчФакт"))
        ReadHeaderUPD(element(text, u"СвСчФакт"), doc);
    if (text.contains(u"<ТаблСчФакт>")) {
        for (const QStringView line : updsearch::elements(element(text, u"ТаблСчФакт"), u"СведТов"))
            ReadLinesUPD(line, doc, sep);
    }
    return doc;
}

} // namespace Unit_EDO
