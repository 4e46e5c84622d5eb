/*
 * Fills an UpdDocument from the text of a UPD by looking up tags and attributes, without building
 * a document tree, and returns a record for each code found under the goods lines. ParseXML drives
 * the work: it clears what an earlier document left, settles the format version, then reads
 * signer, header, lines and transfer basis. The version comes first because the later steps choose
 * attribute names by it. Several fields are written more than once, the later source winning, so
 * the order of the steps matters.
 */
#include "edo/UpdReader.h"

#include "common/SuzUnit.h"
#include "edo/EdoTables.h"
#include "edo/UpdSearch.h"

using namespace Qt::StringLiterals;
using updsearch::attr;
using updsearch::attrOr;
using updsearch::element;

namespace EDO_OUT {
namespace {

QString unescaped(const QString& text)
{
    return SUZ_Unit::XMLtoString(text);
}

QDate dateOr(const std::optional<QString>& text, const UpdDocument& doc)
{
    // A missing date and an impossible one such as 31.02.2024 both give the document's current
    // date.
    const QDate d = text ? QDate::fromString(*text, u"dd.MM.yyyy"_s) : QDate();
    return d.isValid() ? d : doc.now().date();
}

QString zero(QChar sep)
{
    return u"0"_s + sep + u"00"_s;
}

// "." replaced by the decimal separator, read as a number (0 when it is none) and
// written with two decimals, right-aligned in 9 characters.
QString money(const QString& text, QChar sep)
{
    QString t = text.trimmed();
    // Turning both separators into a dot lets either be read: with a comma as separator, "12.5"
    // and "12,5" both give "    12,50".
    t.replace(u'.', sep);
    t.replace(sep, u'.');
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok)
        v = 0;
    // asprintf writes a dot whatever the locale, so the separator is put in afterwards.
    QString out = QString::asprintf("%9.2f", v);
    out.replace(u'.', sep);
    return out;
}

int operation501(const QString& value)
{
    // The position in this table, counted from 1, is what cbOborot stores: "10" gives 6.
    // Reordering the entries would change the meaning of stored values.
    static const QString codes[] = {u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"10"_s};
    for (int i = 0; i < 6; ++i)
        if (value == codes[i])
            return i + 1;
    return 0;
}

int operation503(const QString& value)
{
    // The order is not numeric: "00030" gives 4, while "00007" comes after it and gives 6.
    static const QString codes[] = {u"00005"_s, u"00006"_s, u"00009"_s, u"00030"_s,
                                    u"00031"_s, u"00007"_s, u"00008"_s};
    for (int i = 0; i < 7; ++i)
        if (value == codes[i])
            return i + 1;
    return 0;
}

QString quoted(const QString& text)
{
    return u'"' + QuotToEntity(text) + u'"';
}

} // namespace

QString CodeRecord(const UpdLine& line, const QString& code)
{
    // The line number opens and closes the record, and the field after the code stays empty:
    // 3;"code";;"name";"    12,50";3.
    return line[colNom] + u";"_s + quoted(code) + u";;"_s + quoted(line[colName]) + u';' +
           quoted(line[colPrice]) + u';' + line[colNom];
}

QString ReadAdresUPD(QStringView text)
{
    QString out;
    if (const auto kod = attr(text, u"КодРегион")) {
        bool ok = false;
        const int code = kod->trimmed().toInt(&ok);
        // A region that is not a number is looked up as 0.
        out += KodRegion(ok ? code : 0);
    }
    // The pieces come out in this order, whatever their order in the XML. Each brings its own
    // leading comma, so without a region the address starts with one: ", ул. Мира, д.5".
    const std::pair<const char16_t*, const char16_t*> pieces[] = {
        {u"Индекс", u", "}, {u"Город", u", "}, {u"Улица", u", ул. "}, {u"Дом", u", д."}, {u"Кварт", u", к."}};
    for (const auto& [name, prefix] : pieces)
        if (const auto v = attr(text, name))
            out += QString::fromUtf16(prefix) + *v;
    return out;
}

void ReadPartyUPD(QStringView text, UpdParty& party)
{
    party.inn.clear();
    party.kpp.clear();
    party.name.clear();
    party.address.clear();
    if (const auto inn = attr(text, u"ИННЮЛ")) {
        party.inn = *inn;
        party.kppShown = true;
    }
    if (const auto kpp = attr(text, u"КПП"))
        party.kpp = *kpp;
    // Read after ИННЮЛ, so an individual's INN wins when both are there. With neither, kppShown
    // keeps its former value.
    if (const auto inn = attr(text, u"ИННФЛ")) {
        party.inn = *inn;
        party.kppShown = false;
    }
    // Without an organisation name the party is a person, named by whichever of the three name
    // parts are present.
    if (const auto name = attr(text, u"НаимОрг")) {
        party.name = unescaped(*name);
    } else {
        QStringList parts;
        for (const char16_t* n : {u"Фамилия", u"Имя", u"Отчество"})
            if (const auto v = attr(text, n))
                parts << *v;
        party.name = unescaped(parts.join(u' '));
    }
    if (const auto line = attr(text, u"АдрТекст"))
        party.address = unescaped(*line);
    else
        party.address = ReadAdresUPD(text);
}

void ReadHeaderUPD(QStringView text, UpdDocument& doc)
{
    const bool v503 = doc.cbFormatSF == 1;
    doc.edNamberSF = attrOr(text, u"НомерСчФ");
    doc.dpDateSF = dateOr(attr(text, u"ДатаСчФ"), doc);
    // Both values are overwritten even when the 5.03 attributes are missing, which leaves an empty
    // number and the current date.
    if (v503) {
        doc.edNamberSF = attrOr(text, u"НомерДок");
        doc.dpDateSF = dateOr(attr(text, u"ДатаДок"), doc);
    }
    // The kind read from the function stands; an operation makes it a primary document.
    if (const auto op = attr(text, u"ОбстФормСЧФ")) {
        doc.cbVidDoc = 1;
        doc.cbOborot = operation501(*op);
    } else {
        doc.cbOborot = 0;
    }
    // Checked last, so it replaces the operation set above; cbVidDoc is not touched by it.
    if (const auto op = attr(text, u"СпОбстФДОП"))
        doc.cbOborot = operation503(*op);
    // A header without the element leaves the party as it was, because the clearing happens inside
    // ReadPartyUPD.
    if (const QStringView seller = element(text, u"СвПрод"); !seller.isEmpty())
        ReadPartyUPD(seller, doc.seller);
    if (const QStringView buyer = element(text, u"СвПокуп"); !buyer.isEmpty())
        ReadPartyUPD(buyer, doc.buyer);
}

void ReadLinesUPD(QStringView text, UpdDocument& doc, QStringList& records)
{
    const QChar sep = doc.decimalSeparator;
    // A fragment with НомСтр starts a new line; one without it continues the last line, or opens a
    // first one when there is none.
    if (const auto nom = attr(text, u"НомСтр")) {
        doc.lines.emplace_back();
        doc.lines.back()[colNom] = *nom;
    } else if (doc.lines.empty()) {
        doc.lines.emplace_back();
    }
    // Taken only after the line was added, since emplace_back may move the vector's elements and
    // leave an earlier reference dangling.
    UpdLine& line = doc.lines.back();
    if (const auto v = attr(text, u"НаимТов"))
        line[colName] = unescaped(*v);
    if (const auto v = attr(text, u"АртикулТов"))
        line[colArticle] = unescaped(*v);
    if (const auto v = attr(text, u"КодТов"))
        line[colCode] = unescaped(*v);
    if (const auto v = attr(text, u"ОКЕИ_Тов"))
        line[colUnit] = *v;
    if (const auto v = attr(text, u"КолТов"))
        line[colQty] = QString(*v).replace(u'.', sep);
    const auto price = attr(text, u"ЦенаТов");
    // Price and VAT are written on each call, zero when absent; the other columns keep their value
    // if the fragment lacks them.
    line[colPrice] = price ? money(*price, sep) : zero(sep);
    if (const auto v = attr(text, u"СтТовБезНДС"))
        line[colCost] = money(*v, sep);
    if (const auto v = attr(text, u"НалСт"))
        line[colRate] = *v;
    // The tax: the inner СумНал of the line's СумНал, nothing without tax.
    const QStringView tax = element(text, u"СумНал");
    const QString innerOpen = u"<СумНал>"_s;
    // Starting at 1 steps over the outer tag of the same name. In
    // <СумНал><СумНал>20.00</СумНал></СумНал> the inner tag is found at 8 and its amount begins at
    // 16.
    const qsizetype inner = tax.indexOf(innerOpen, 1);
    if (tax.isEmpty() || tax.contains(u"<БезНДС") || inner < 0) {
        line[colVat] = zero(sep);
    } else {
        const qsizetype body = inner + innerOpen.size();
        const qsizetype end = tax.indexOf(u"</СумНал>", body);
        line[colVat] = money((end < 0 ? tax.mid(body) : tax.mid(body, end - body)).toString(), sep);
    }
    if (const auto v = attr(text, u"СтТовУчНал"))
        line[colTotal] = money(*v, sep);
    // The product id only in the form the marketplace writes it, its identifier first.
    const QString ozon = u"<ИнфПолФХЖ2 Идентиф=\"ID товара\" Значен=\""_s;
    if (const qsizetype at = text.indexOf(ozon); at >= 0) {
        const qsizetype start = at + ozon.size();
        const qsizetype end = text.indexOf(u'"', start);
        line[colOzonId] = (end < 0 ? text.mid(start) : text.mid(start, end - start)).toString();
    }
    // The records follow this order: unit codes, then package numbers, then transport packages.
    QStringList codes;
    for (const QStringView c : updsearch::texts(text, u"КИЗ"))
        codes << c.toString();
    for (const QStringView c : updsearch::texts(text, u"НомУпак"))
        codes << c.toString();
    codes << updsearch::attrs(text, u"ИдентТрансУпак");
    for (const QString& c : std::as_const(codes))
        records << CodeRecord(line, c);
    bool ok = false;
    // The count adds up over calls for the same line: "2" with three more codes gives "5". An
    // empty cell counts as 0.
    const int before = line[colKiz].toInt(&ok);
    line[colKiz] = QString::number((ok ? before : 0) + int(codes.size()));
}

namespace {

// The file id parts and the file's signer: what one document's reading left there must
// not pass for a part of the next one.
void clearFileEdits(UpdDocument& doc)
{
    doc.edNameUpdFile.clear();
    doc.edEdoBFile.clear();
    doc.edEdoFile.clear();
    doc.edDateEdoFile.clear();
    doc.edUidEdoFile.clear();
    doc.edPriznakEdoFile.clear();
    doc.edSurnameFile.clear();
    doc.edNameFile.clear();
    doc.edPatronymicFile.clear();
}

} // namespace

void ReadSignerUPD(QStringView text, UpdDocument& doc)
{
    clearFileEdits(doc);
    const QString id = attrOr(text, u"ИдФайл");
    // Each part counts only when an underscore follows it.
    QStringList parts = id.split(u'_');
    const QString rest = parts.size() > 6 ? QStringList(parts.mid(6)).join(u'_') : QString();
    // ON_NSCHFDOPPR_AAA_BBB_20240305_GUID_0_1_0_0_0_00 has 12 parts, 11 of them complete:
    // recipient AAA, sender BBB, and the tail 0_1_0_0_0_00 joined again. An id ending at GUID has
    // 5 complete parts, so GUID is not taken. An empty id sets nothing.
    const int complete = int(parts.size()) - 1; // parts followed by an underscore
    if (complete >= 2)
        doc.edNameUpdFile = parts[0] + u'_' + parts[1];
    if (complete >= 3)
        doc.edEdoB = doc.edEdoBFile = parts[2];
    if (complete >= 4)
        doc.edEdo = doc.edEdoFile = parts[3];
    if (complete >= 5)
        doc.edDateEdoFile = parts[4];
    if (complete >= 6) {
        doc.edUidEdoFile = parts[5];
        doc.edPriznakEdoFile = rest;
    }
    // The search for names starts at the signer, because the parties earlier in the text can carry
    // the same attributes.
    const qsizetype signer = text.indexOf(u"<Подписант");
    if (signer >= 0) {
        const QStringView from = text.mid(signer);
        doc.edSurnameFile = attrOr(from, u"Фамилия");
        doc.edNameFile = attrOr(from, u"Имя");
        doc.edPatronymicFile = attrOr(from, u"Отчество");
    }
}

QStringList ParseXML(const QString& text, UpdDocument& doc)
{
    QStringList records;
    doc.edEdo.clear();
    doc.edEdoB.clear();
    doc.edVersUPD.clear();
    clearFileEdits(doc);
    doc.edNamberdok.clear();
    doc.cbMono = false;
    doc.edSummNoNds.clear();
    doc.lines.clear();
    // Checked after the clearing, so a text that is too long yields no lines and no records
    // instead of those of the previous document.
    if (text.size() > kMaxUpdChars)
        return records;

    const auto vers = attr(text, u"ВерсФорм");
    // Anything but exactly "5.01", a missing version included, is read as 5.03.
    doc.cbFormatSF = vers && *vers == u"5.01" ? 0 : 1;
    doc.edVersUPD = doc.cbFormatSF == 0 ? u"5.01"_s : u"5.03"_s;
    if (doc.cbFormatSF == 1)
        ReadSignerUPD(text, doc);
    doc.cbVidDoc = text.contains(u"Функция=\"СЧФДОП\"") ? 0 : 1;
    // Read after the file id, so the participants named in the exchange block replace those taken
    // from the id.
    if (const auto v = attr(text, u"ИдОтпр"))
        doc.edEdo = *v;
    if (const auto v = attr(text, u"ИдПол"))
        doc.edEdoB = *v;
    if (text.contains(u"<СвСчФакт"))
        ReadHeaderUPD(element(text, u"СвСчФакт"), doc);
    if (text.contains(u"<ТаблСчФакт>")) {
        for (const QStringView line : updsearch::elements(element(text, u"ТаблСчФакт"), u"СведТов"))
            ReadLinesUPD(line, doc, records);
    }
    if (text.contains(u"<ОснПер")) {
        const QStringView osn = element(text, u"ОснПер");
        doc.edNamberdok = attrOr(osn, u"НомОсн");
        doc.dtpDateDok = dateOr(attr(osn, u"ДатаОсн"), doc);
        if (const auto v = attr(osn, u"НаимОсн"))
            doc.edNamedok = *v;
    }
    if (doc.cbFormatSF == 1) {
        const QStringView transfer = element(text, u"СвПродПер");
        // For 5.03 the number and date come from here even when the attributes are missing,
        // replacing what ОснПер gave; the document's name is replaced only when present.
        doc.edNamberdok = attrOr(transfer, u"РеквНомерДок");
        doc.dtpDateDok = dateOr(attr(transfer, u"РеквДатаДок"), doc);
        if (const auto v = attr(transfer, u"РеквНаимДок"))
            doc.edNamedok = *v;
    }
    return records;
}

} // namespace EDO_OUT
