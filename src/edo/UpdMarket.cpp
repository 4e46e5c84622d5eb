/*
 * Finishes UPD XML prepared by somebody else: it gives the document a new file id and signer,
 * hangs marking codes under the goods lines, or writes the amounts of the table of goods into it.
 * Most of the work is plain text search and replacement on the source; PrepareMarketUpdXml goes
 * through QDomDocument instead because it adds nested elements. The values come from an
 * UpdDocument, whose file id parts and file signer must have been read from the same source by
 * ParseXML beforehand. Where a new guid is made, it stays in that document as edGuid, and the
 * outcome travels in an UpdResult.
 */
#include "edo/UpdMarket.h"

#include "edo/EdoTables.h"
#include "edo/UpdSearch.h"
#include "edo/UpdWriter503.h"
#include "edo/UpdXml.h"

#include <QDomDocument>
#include <QSet>

#include <map>
#include <set>

using namespace Qt::StringLiterals;
using updxml::kDeclaration;
using updxml::Tag;

namespace EDO_OUT {
namespace {

// Replaces the value of the first `name="…"` with `value`; false when there is none.
bool replaceAttr(QString& text, QStringView name, const QString& value)
{
    // The first match in the text wins, whichever element it stands in, so callers pass a fragment
    // or a name for which that is the right one. `value` goes in as it is, which is why callers
    // run it through updxml::value first.
    const QString key = name.toString() + u"=\""_s;
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return false;
    const qsizetype start = at + key.size();
    qsizetype end = text.indexOf(u'"', start);
    // Without a closing quote the old value is taken to run to the end of the text.
    if (end < 0)
        end = text.size();
    text.replace(start, end - start, value);
    return true;
}

// Everything after the first "</СвПродПер>" becomes the 5.03 signer and the ends of the
// document.
void new503Signer(QString& text, const UpdDocument& doc)
{
    const QString mark = u"</СвПродПер>"_s;
    const qsizetype at = text.indexOf(mark);
    // Without the mark there is no place to cut, and the text stays as it was, old signer
    // included.
    if (at < 0)
        return;
    // The cut takes the old signer and the closing tags with it, so both end tags have to be
    // written again after the new signer.
    text.truncate(at + mark.size());
    text += u'\n' + Signer503(doc) + u"  </Документ>\n</Файл>"_s;
}

// The signer of a 5.01 OZON document, written in one piece.
QString ozonSigner501(const UpdDocument& doc)
{
    Tag fio(u"ФИО");
    fio.a(u"Фамилия", doc.edSurnameP).a(u"Имя", doc.edNameP);
    if (!doc.edPatronymicP.trimmed().isEmpty())
        fio.a(u"Отчество", doc.edPatronymicP);
    QString out;
    // An INN of 12 characters belongs to an individual, so the signer is written as an
    // entrepreneur (Статус 4, ИП); any other length gives an organisation (Статус 1, ЮЛ) with its
    // name and the signer's post.
    if (doc.seller.inn.size() == 12) {
        Tag signer(u"Подписант");
        signer.fixed(u"ОблПолн", u"3").fixed(u"Статус", u"4");
        Tag ip(u"ИП");
        // A 15-character registration number serves twice, as the basis of authority and as
        // СвГосРегИП. With any other length the basis is the fixed wording and СвГосРегИП is left
        // out.
        if (doc.edOGRN.size() == 15) {
            signer.a(u"ОснПолн", doc.edOGRN);
            ip.a(u"ИННФЛ", doc.seller.inn).a(u"СвГосРегИП", doc.edOGRN);
        } else {
            signer.fixed(u"ОснПолн", u"Должностные обязанности");
            ip.a(u"ИННФЛ", doc.seller.inn);
        }
        // The opening tags are produced only here because the branch above still adds attributes
        // to both of them.
        out = signer.open() + ip.open() + fio.empty() + u"</ИП>"_s;
    } else {
        out = Tag(u"Подписант")
                  .fixed(u"ОблПолн", u"3")
                  .fixed(u"Статус", u"1")
                  .fixed(u"ОснПолн", u"Должностные обязанности")
                  .open() +
              Tag(u"ЮЛ")
                  .a(u"ИННЮЛ", doc.seller.inn)
                  .a(u"НаимОрг", doc.seller.name)
                  .a(u"Должн", doc.edPost)
                  .open() +
              fio.empty() + u"</ЮЛ>"_s;
    }
    return out + u"</Подписант>"_s;
}

bool sameSigner(const UpdDocument& doc)
{
    auto same = [](const QString& a, const QString& b) {
        // Blanks at the ends and letter case do not count: " иванов" and "Иванов" are the same
        // signer.
        return a.trimmed().toUpper() == b.trimmed().toUpper();
    };
    return same(doc.edSurnameFile, doc.edSurnameP) && same(doc.edNameFile, doc.edNameP) &&
           same(doc.edPatronymicFile, doc.edPatronymicP);
}

QString dateId(const UpdDocument& doc)
{
    // 5 March 2024 gives 20240305, the form of the date inside a file id.
    return doc.dpDateSF.toString(u"yyyyMMdd"_s);
}

// Marks the codes of a line while the document is serialised (a private-use character
// no document of ours holds).
const QChar kMark(0xE000);

// The serialised document with every marked code list written out as the code
// elements the document model writes: each on a line of its own, one indent deeper
// than its list, the list's end tag back at the list's indent.
QString expandCodeLists(const QString& text)
{
    // The mark directly after the tag separates the lists added here from НомСредИдентТов elements
    // the source already had, which are copied untouched.
    const QString open = u"<НомСредИдентТов>"_s + kMark;
    const QString close = kMark + u"</НомСредИдентТов>"_s;
    QString out;
    out.reserve(text.size() + text.size() / 2);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(open, from);
        if (at < 0)
            break;
        const qsizetype end = text.indexOf(close, at + open.size());
        // A list whose end is not found stops the loop; the rest, from the last copied position
        // on, is appended after it unchanged.
        if (end < 0)
            break;
        // When no line break precedes the tag, lastIndexOf gives -1 and the line starts at 0. The
        // width from there to the tag is the list's indent, which holds because the serialiser
        // puts only blanks before it.
        const qsizetype lineStart = text.lastIndexOf(u'\n', at) + 1;
        const QString indent(at - lineStart, u' ');
        out += QStringView(text).mid(from, at - from);
        out += u"<НомСредИдентТов>\n"_s;
        // The codes were escaped when the document was serialised, so they are copied as they
        // stand; escaping them again would change them.
        const QStringView codes = QStringView(text).mid(at + open.size(), end - at - open.size());
        for (const QStringView code : codes.split(u'\n')) {
            out += indent;
            // Four blanks match the toString(4) of PrepareMarketUpdXml: a list at column 12 gets
            // its codes at column 16. A change of one needs a change of the other.
            out += u"    <КИЗ>"_s;
            out += code;
            out += u"</КИЗ>\n"_s;
        }
        out += indent;
        out += u"</НомСредИдентТов>"_s;
        from = end + close.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

UpdResult TextXmlEdoOZ(UpdDocument& doc, const QString& source)
{
    UpdResult result;
    QString text = source;
    // Any version text other than these two, an empty one included, takes the 5.01 path, where the
    // head and the signer are built anew.
    if (doc.edVersUPD != u"5.02" && doc.edVersUPD != u"5.03") {
        doc.edGuid = updxml::fileGuid(doc);
        const QString id = u"ON_NSCHFDOPPRMARK_"_s + doc.edEdoB.trimmed() + u'_' + doc.edEdo.trimmed() +
                           u'_' + dateId(doc) + u'_' + doc.edGuid;
        const QString head = kDeclaration + u'\n' +
                             Tag(u"Файл")
                                 .a(u"ИдФайл", id)
                                 .fixed(u"ВерсФорм", u"5.01")
                                 .fixed(u"ВерсПрог", u"Textorian")
                                 .open() +
                             Tag(u"СвУчДокОбор").a(u"ИдОтпр", doc.edEdo).a(u"ИдПол", doc.edEdoB).open() +
                             Tag(u"СвОЭДОтпр")
                                 .fixed(u"НаимОрг", u"ООО &quot;Оператор-ЦРПТ&quot;")
                                 .fixed(u"ИННЮЛ", u"7731376812")
                                 .fixed(u"ИдЭДО", u"2LT")
                                 .empty() +
                             u"</СвУчДокОбор>"_s;
        // Everything before the document element gives way to the new head, so the source's
        // declaration, Файл tag and exchange block do not appear twice.
        if (const qsizetype at = text.indexOf(u"<Документ КНД="); at >= 0)
            text = head + text.mid(at);
        const QString signer = ozonSigner501(doc);
        // From the old signer on the text is dropped, which is why the two end tags are written
        // again here; the branch below keeps the source's own.
        if (const qsizetype at = text.indexOf(u"<Подписант ОблПолн="); at >= 0) {
            text = text.left(at) + signer + u"</Документ></Файл>"_s;
        } else if (const qsizetype end = text.indexOf(u"</Документ>"); end >= 0) {
            // A source without a signer gets the new one before the document's end.
            text.insert(end, signer);
        }
        result.text = updxml::cp1251Declared(text);
        result.fileName = u"ON_NSCHFDOPPRMARK_"_s + doc.edEdoB + u'_' + doc.edEdo + u'_' + dateId(doc) +
                          u'_' + doc.edGuid + u".xml"_s;
        return result;
    }

    // The flag below is derived from edKM, and the document keeps the "0" set here.
    if (doc.edKM.isEmpty())
        doc.edKM = u"0"_s;
    // A count of "12" gives 0_1_0_0_0_00, while "0" or a text that is not a number gives
    // 0_0_0_0_0_00. It has to be set before the id is put together, since it is the id's last
    // part.
    doc.edPriznakEdoFile = doc.edKM.toInt() != 0 ? u"0_1_0_0_0_00"_s : u"0_0_0_0_0_00"_s;
    // The name, date and unique part are those ReadSignerUPD took from the source's own id; the
    // two participants come from the current fields, recipient first. No new guid is made on this
    // path.
    const QString id = doc.edNameUpdFile + u'_' + doc.edEdoB + u'_' + doc.edEdo + u'_' + doc.edDateEdoFile +
                       u'_' + doc.edUidEdoFile + u'_' + doc.edPriznakEdoFile;
    // The attribute gets the id through updxml::value, the file name below gets it plain. On
    // failure `text` and `fileName` stay empty.
    if (!replaceAttr(text, u"ИдФайл", updxml::value(id))) {
        result.error = u"В загруженном файле отсутствует обязательный реквизит \"ИдФайл\"\r\n"
                       u"Подписать его невозможно"_s;
        return result;
    }
    // With an unchanged name the source's signer block stays in place; otherwise everything after
    // the transfer block is rewritten from the document's fields.
    if (!sameSigner(doc))
        new503Signer(text, doc);
    result.text = updxml::cp1251Declared(text);
    result.fileName = id + u".xml"_s;
    return result;
}

UpdResult TextXmlEdoWB(UpdDocument& doc, const QString& source)
{
    doc.edGuid = updxml::fileGuid(doc);
    // The source's own declaration (Wildberries writes UTF-8) gives way to the one of
    // the bytes written.
    QString text = updxml::cp1251Declared(source);
    const QString key = u"ИдФайл=\""_s;
    // The position is taken after the declaration was exchanged, because that may shift the text.
    const qsizetype at = text.indexOf(key);
    UpdResult result;
    QString id;
    if (doc.cbFormatSF == 1) {
        id = u"ON_NSCHFDOPPR_"_s + doc.edEdoB.trimmed() + u'_' + doc.edEdo.trimmed() + u'_' + dateId(doc) +
             u'_' + doc.edGuid + u"_0_1_0_0_0_00"_s;
        // The id is inserted in front of what the attribute holds and replaces nothing, so the
        // source is expected to come with an empty ИдФайл. Without the attribute the text gets no
        // id, though the file name still carries it.
        if (at >= 0)
            text.insert(at + key.size(), updxml::value(id));
        new503Signer(text, doc);
    } else {
        id = u"ON_NSCHFDOPPRMARK_"_s + doc.edEdoB + u'_' + doc.edEdo + u'_' + dateId(doc) + u'_' + doc.edGuid;
        if (at >= 0)
            text.insert(at + key.size(), updxml::value(id));
        // These positions are searched for after the id went in; offsets found earlier would be
        // too small by its length. The blank after the name keeps longer tag names from matching.
        if (const qsizetype d = text.indexOf(u"<Документ "); d >= 0)
            text.insert(d, ExchangeBlock501(doc));
        if (const qsizetype e = text.indexOf(u"</Документ>"); e >= 0)
            text.insert(e, Signer501(doc));
    }
    result.text = text;
    result.fileName = id + u".xml"_s;
    return result;
}

QString ReplaceLinePrices(const UpdDocument& doc, const QString& line)
{
    bool ok = false;
    // НомСтр picks the row by position, not by comparing column 0: 3 takes doc.lines[2]. The rows
    // must therefore stand in the order of the file's numbers. A missing, non-numeric or
    // out-of-range number returns the element unchanged.
    const int number = updsearch::attrOr(line, u"НомСтр").toInt(&ok);
    if (!ok || number <= 0 || size_t(number) > doc.lines.size())
        return line;
    const UpdLine& row = doc.lines[size_t(number - 1)];
    const QChar sep = doc.decimalSeparator;
    QString out = line;
    // An attribute the element lacks is not added; only existing ones get a new value.
    if (updsearch::attr(out, u"НалСт"))
        replaceAttr(out, u"НалСт", updxml::value(row[colRate]));
    // ParseXML pads amounts with blanks on the left, so they are trimmed before they go into the
    // XML.
    if (updsearch::attr(out, u"ЦенаТов"))
        replaceAttr(out, u"ЦенаТов", updxml::value(DotDecimal(row[colPrice].trimmed(), sep)));
    if (updsearch::attr(out, u"СтТовБезНДС"))
        replaceAttr(out, u"СтТовБезНДС", updxml::value(DotDecimal(row[colCost].trimmed(), sep)));
    // The tax: the inner sum takes the new amount; a line without VAT says so, and a
    // former "без НДС" line with a rate set gets the sum in place of its mark.
    const QString outerOpen = u"<СумНал>"_s;
    const qsizetype outer = out.indexOf(outerOpen);
    if (outer >= 0) {
        // Inner and outer element share one name, so the outer end is the last closing tag; the
        // first one would be the inner element's.
        const qsizetype outerEnd = out.lastIndexOf(u"</СумНал>");
        const qsizetype body = outer + outerOpen.size();
        if (outerEnd > body) {
            const QString vat =
                row[colRate] == u"без НДС"
                    ? u"<БезНДС>без НДС</БезНДС>"_s
                    : u"<СумНал>"_s + updxml::value(DotDecimal(row[colVat].trimmed(), sep)) + u"</СумНал>"_s;
            const QStringView inside = QStringView(out).mid(body, outerEnd - body);
            // Only the span from the first "<" to the last ">" is exchanged, so line breaks and
            // indents around the inner element survive. <СумНал>5.00</СумНал> with no element
            // inside has no such span and stays as it is.
            const qsizetype first = inside.indexOf(u'<');
            const qsizetype last = inside.lastIndexOf(u'>');
            if (first >= 0 && last > first)
                out.replace(body + first, last + 1 - first, vat);
        }
    }
    return out;
}

QString ReplaceTotals(const UpdDocument& doc, const QString& tail)
{
    const QChar sep = doc.decimalSeparator;
    QString out = tail;
    if (updsearch::attr(out, u"СтТовБезНДСВсего"))
        replaceAttr(out, u"СтТовБезНДСВсего", updxml::value(DotDecimal(doc.edSummNoNds.trimmed(), sep)));
    // In the totals the sum stands directly inside this tag, so the first closing tag after it is
    // the right one. The ">" in the search text passes over longer names such as СумНалВсего.
    const QString open = u"<СумНал>"_s;
    const qsizetype at = out.indexOf(open);
    if (at >= 0) {
        const qsizetype body = at + open.size();
        const qsizetype end = out.indexOf(u"</СумНал>", body);
        if (end >= 0)
            out.replace(body, end - body, updxml::value(DotDecimal(doc.edSummNDS.trimmed(), sep)));
    }
    return out;
}

QStringList MarketGtins(const QStringList& gridCodes)
{
    // The set does both the sorting and the removal of duplicates.
    std::set<QString> gtins;
    for (const QString& code : gridCodes)
        if (code.trimmed().size() > 16)
            gtins.insert(code.trimmed().mid(2, 14));
    return QStringList(gtins.begin(), gtins.end());
}

UpdResult PrepareMarketUpdXml(UpdDocument& doc, const QString& source, const QStringList& gridCodes,
                              const QHash<QString, QString>& ozonIds)
{
    // The codes by GTIN, grouped once, in grid order, each once.
    std::map<QString, QStringList> codesByGtin;
    QSet<QString> seen;
    seen.reserve(gridCodes.size());
    for (const QString& cell : gridCodes) {
        const QString code = cell.trimmed();
        if (code.size() <= 16)
            continue;
        // The set grows only when the code is new, so comparing sizes tells a duplicate without a
        // second lookup.
        const qsizetype before = seen.size();
        seen.insert(code);
        if (seen.size() != before)
            codesByGtin[code.mid(2, 14)].append(code);
    }
    // GTIN entries in GTIN order: the product id, "0" when the file has none.
    // The first GTIN of each product id.
    QHash<QString, QString> gtinOfId;
    // The map runs in GTIN order, so when several GTINs share a product id the smallest one gets
    // it and the codes of the others are not placed. GTINs without an id compete for the key "0"
    // in the same way.
    for (const auto& [gtin, codes] : codesByGtin) {
        const QString id = ozonIds.value(gtin);
        const QString key = id.isEmpty() ? u"0"_s : id;
        if (!gtinOfId.contains(key))
            gtinOfId.insert(key, gtin);
    }

    UpdResult result;
    QDomDocument dom;
    if (!dom.setContent(source)) {
        result.text = source;
        result.error = u"ОШИБКА!\r\nЗагружен xml-документ с некорректной структурой"_s;
        return result;
    }
    // Set only after the source has parsed, so a refused source leaves the document's guid alone.
    doc.edGuid = updxml::fileGuid(doc);
    const QString id = u"ON_NSCHFDOPPR_"_s + doc.edEdoB.trimmed() + u'_' + doc.edEdo.trimmed() + u'_' +
                       dateId(doc) + u'_' + doc.edGuid +
                       (doc.edKM == u"0" ? u"_0_0_0_0_0_00"_s : u"_0_1_0_0_0_00"_s);
    QDomElement root = dom.documentElement();
    // The document model escapes attribute values itself, so the plain id goes in here, without
    // updxml::value.
    root.setAttribute(u"ИдФайл"_s, id);
    result.fileName = id + u".xml"_s;

    // A hundred thousand code elements cost the document model most of its time: the
    // codes of a line go in as one marked text instead, unless the source itself holds
    // the mark.
    const bool marked = !source.contains(kMark);
    // If either element is absent this is a null element, the loop below does not run, and the
    // text comes back with a new id only.
    const QDomElement table = root.firstChildElement(u"Документ"_s).firstChildElement(u"ТаблСчФакт"_s);
    for (QDomElement line = table.firstChildElement(u"СведТов"_s); !line.isNull();
         line = line.nextSiblingElement(u"СведТов"_s)) {
        // A line without the product id or without goods details is left as it is.
        const QDomElement info = line.firstChildElement(u"ИнфПолФХЖ2"_s);
        QDomElement details = line.firstChildElement(u"ДопСведТов"_s);
        if (info.isNull() || details.isNull())
            continue;
        const QString productId = info.attribute(u"Значен"_s);
        if (productId.isEmpty())
            continue;
        const QString gtin = gtinOfId.value(productId);
        const auto codes = codesByGtin.find(gtin);
        // The list is also empty when an earlier line with the same product id has taken the
        // codes, so a repeated id adds no second list.
        if (gtin.isEmpty() || codes == codesByGtin.end() || codes->second.isEmpty())
            continue;
        QDomElement ids = dom.createElement(u"НомСредИдентТов"_s);
        details.appendChild(ids);
        // Grid order A, B, C becomes C, B, A.
        QStringList newestFirst(codes->second.crbegin(), codes->second.crend());
        // Emptying the list marks the GTIN as used up for the lines that follow.
        codes->second.clear();
        if (marked) {
            // One text node per line, escaped by the document itself, written out as
            // the code elements after serialising.
            ids.appendChild(dom.createTextNode(kMark + newestFirst.join(u'\n') + kMark));
            continue;
        }
        // The slow way, for a source that contains the mark itself: expandCodeLists could not tell
        // that character from its own.
        for (const QString& code : newestFirst) {
            QDomElement kiz = dom.createElement(u"КИЗ"_s);
            kiz.appendChild(dom.createTextNode(code));
            ids.appendChild(kiz);
        }
    }
    result.text = dom.toString(4);
    if (marked)
        result.text = expandCodeLists(result.text);
    result.text = updxml::cp1251Declared(result.text);
    return result;
}

UpdResult UpdatePricesXml(const UpdDocument& doc, const QString& source, const QString& openedFile)
{
    UpdResult result;
    // Set before the first return, so a document without goods lines also comes back under the
    // opened name.
    result.fileName = openedFile;
    const qsizetype first = source.indexOf(u"<СведТов");
    if (first < 0) {
        result.text = updxml::cp1251Declared(source);
        return result;
    }
    QString text = source.left(first);
    const QString close = u"</СведТов>"_s;
    qsizetype from = first;
    while (true) {
        // Searching runs over `source`, which does not change, while the result grows in `text`;
        // replaced values of another length therefore do not disturb the offsets.
        const qsizetype start = source.indexOf(u"<СведТов", from);
        if (start < 0)
            break;
        const qsizetype end = source.indexOf(close, start);
        if (end < 0)
            break;
        text += ReplaceLinePrices(doc, source.mid(start, end + close.size() - start));
        from = end + close.size();
    }
    // The tail reaches to the end of the source, so the signer and closing tags come along with
    // the totals.
    if (const qsizetype tail = source.indexOf(u"<ВсегоОп"); tail >= 0)
        text += ReplaceTotals(doc, source.mid(tail));
    result.text = updxml::cp1251Declared(text);
    return result;
}

} // namespace EDO_OUT
