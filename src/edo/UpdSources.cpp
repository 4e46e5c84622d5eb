/*
 * Builds the lines of an outgoing UPD from marking codes, a volume grid or an act, fills in names
 * and prices, and takes refused codes out of a finished XML. Lines first get a GTIN and a
 * quantity; FillNamesAndPrices or FillWildberries then completes them, while LinesFromAct does
 * both itself. For an OZON document RefusedCodes picks the codes and DropRefused removes them from
 * the XML and lowers the counts of the lines. Numbers are kept as text with the caller's decimal
 * separator, which must be the same in each step.
 */
#include "edo/UpdSources.h"

#include "edo/UpdLines.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"

#include <QDomDocument>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Qt::StringLiterals;
using UpdLines::PereshetNDS;

namespace UpdSources {

namespace {

const QChar kRightQuote(0x201D); // byte 148 of the single-byte text

// Quantities carry three decimals: 5 with a comma separator becomes "5,000".
QString quantity(qsizetype count, QChar sep)
{
    return QString::number(count) + sep + u"000"_s;
}

// The length alone decides. Other codes are read as having their GTIN in the 14 characters after
// the first two.
bool isPackage(const QString& code)
{
    return code.size() == 18 || code.size() == 20;
}

// The first code of the grid that contains each 14-digit key, found through the codes'
// GTIN positions first; keys of another form by a plain search.
class CodeIndex
{
public:
    explicit CodeIndex(const QStringList& codes) : m_codes(codes)
    {
        // From the last code up, so that the first code of a GTIN stays.
        for (qsizetype i = codes.size(); i-- > 0;)
            if (codes[i].size() >= 16)
                m_byGtin.insert(codes[i].mid(2, 14), i);
    }
    // The row of the first code containing `key`; -1 without one.
    qsizetype find(const QString& key) const
    {
        // An empty key is contained in any string and would otherwise match the first row.
        if (key.isEmpty())
            return -1;
        // A match at the GTIN position wins, even over an earlier code with the same digits
        // elsewhere. The scan below serves keys such as whole package codes, which are not in the
        // hash.
        if (auto it = m_byGtin.constFind(key); it != m_byGtin.cend())
            return it.value();
        for (qsizetype i = 0; i < m_codes.size(); ++i)
            if (m_codes[i].contains(key))
                return i;
        return -1;
    }

private:
    // A reference, not a copy: the list must outlive the index and stay unchanged, since the
    // stored rows point into it.
    const QStringList& m_codes;
    QHash<QString, qsizetype> m_byGtin;
};

QStringList columnTexts(const platform::StringGrid& grid, int col, int fromRow)
{
    QStringList texts;
    for (int r = fromRow; r < grid.RowCount(); ++r)
        texts << grid.Cells(col, r);
    return texts;
}

} // namespace

// The comparison is exact, so the INN has to come without surrounding blanks.
bool isWildberries(const QString& inn)
{
    return inn == u"9714053621" || inn == u"7721546864";
}

// What codes are grouped by. For "0104600000000017215abc" it is "04600000000017", the 14
// characters after "01"; a package code has no such part and stands for itself.
QString LineKey(const QString& code)
{
    return isPackage(code) ? code : code.mid(2, 14);
}

// Drops empty codes and those that differ only in case, and returns the rest sorted. That order
// puts codes with the same beginning together, which LinesFromCodes needs.
QStringList DistinctCodes(const QStringList& codes)
{
    struct Entry
    {
        QString folded;
        QString code;
        qsizetype at;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(codes.size()));
    for (qsizetype i = 0; i < codes.size(); ++i)
        if (!codes[i].isEmpty())
            entries.push_back({codes[i].toUpper(), codes[i], i});
    // A stable sort keeps equal codes in input order, so the first spelling survives: "01b",
    // "01A", "01B" gives "01A", "01b".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.folded < b.folded; });
    QStringList out;
    out.reserve(qsizetype(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        if (i == 0 || entries[i].folded != entries[i - 1].folded)
            out << entries[i].code;
    return out;
}

QStringList DistinctNames(const QStringList& names)
{
    QStringList out = names;
    // Case is ignored first and used only to break ties. The tie-break puts identical names side
    // by side for std::unique, which compares exactly, so "Чай" and "чай" both stay.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Counts runs of equal keys, so codes of one GTIN must be adjacent; a key that returns later
// starts a second line. Three codes of one GTIN followed by one of another give "3,000" and
// "1,000".
std::vector<UpdLine> LinesFromCodes(const QStringList& sortedCodes, QChar sep)
{
    std::vector<UpdLine> lines;
    qsizetype run = 0;
    QString key;
    for (const QString& code : sortedCodes) {
        const QString k = LineKey(code);
        if (run > 0 && k == key) {
            ++run;
            continue;
        }
        if (run > 0)
            lines.back()[colQty] = quantity(run, sep);
        lines.emplace_back();
        lines.back()[colGtin] = k;
        key = k;
        run = 1;
    }
    // A quantity is written when the next key appears, so the last run has to be closed here. An
    // empty list has no run and no line to write to.
    if (run > 0)
        lines.back()[colQty] = quantity(run, sep);
    return lines;
}

std::vector<UpdLine> LinesFromVolumeSort(const platform::StringGrid& sgOSU)
{
    std::vector<UpdLine> lines;
    // Row 0 is passed over.
    for (int r = 1; r < sgOSU.RowCount(); ++r) {
        const QString qty = sgOSU.Cells(1, r);
        // Trimming serves the test alone; the line receives the quantity as it stands in the grid.
        const QString t = qty.trimmed();
        if (t.isEmpty() || t == u"0" || t.startsWith(u'-'))
            continue;
        UpdLine line;
        line[colGtin] = sgOSU.Cells(2, r);
        line[colQty] = qty;
        line[colName] = sgOSU.Cells(3, r);
        lines.push_back(line);
    }
    return lines;
}

QStringList ReadGtinListLines(const QString& path)
{
    QFile f(path);
    // The size is checked before reading, so an oversized file never reaches memory. It gives the
    // same empty list as a missing one.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > kMaxGtinListBytes)
        return {};
    const QByteArray bytes = f.readAll();
    // A byte order mark selects UTF-8; without it the bytes are read as windows-1251.
    const QString text =
        bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : platform::fromCp1251(bytes);
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // Blank lines at the end go, those between other lines stay.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString NameFromListLine(const QString& line)
{
    QString l = line;
    // Must come before the split, because "&quot;" itself contains the field separator. The third
    // field of 04600000000017;1;&quot;Чай&quot; then reads "Чай" in quotes, and the outer pair is
    // removed below.
    l.replace(u"&quot;"_s, u"\""_s).replace(kRightQuote, u'"');
    QString name = l.section(u';', 2, 2);
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

QByteArray CisInfoBody(const QStringList& codes)
{
    nlohmann::json array = nlohmann::json::array();
    for (const QString& code : codes)
        array.push_back(code.toStdString());
    return QByteArray::fromStdString(array.dump());
}

QList<QPair<QString, QString>> ParseCisInfoNames(const QByteArray& answer)
{
    QList<QPair<QString, QString>> names;
    // With exceptions off, malformed text gives a discarded value, which is not an array and so
    // ends in the empty list.
    const nlohmann::json results =
        nlohmann::json::parse(answer.constData(), answer.constData() + answer.size(), nullptr, false);
    if (!results.is_array())
        return names;
    for (const auto& element : results) {
        if (!element.is_object())
            continue;
        const auto info = element.find("cisInfo");
        if (info == element.end() || !info->is_object())
            continue;
        const auto gtin = info->find("gtin");
        const auto name = info->find("productName");
        // The types are checked because get<std::string>() throws on any other type; an element
        // lacking either value is left out.
        if (gtin == info->end() || !gtin->is_string() || name == info->end() || !name->is_string())
            continue;
        names.append({QString::fromStdString(gtin->get<std::string>()),
                      QString::fromStdString(name->get<std::string>())});
    }
    return names;
}

// Only the first line of a GTIN gets the name, replacing one it may already have. When the answer
// repeats a GTIN, the later name wins.
void ApplyNames(std::vector<UpdLine>& lines, const QList<QPair<QString, QString>>& names)
{
    QHash<QString, size_t> first;
    // Runs from the end because insert overwrites, which leaves the lowest line number for each
    // GTIN.
    for (size_t i = lines.size(); i-- > 0;)
        first.insert(lines[i][colGtin], i);
    for (const auto& [gtin, name] : names)
        if (auto it = first.constFind(gtin); it != first.cend())
            lines[it.value()][colName] = name;
}

QString ParseNkName(const QByteArray& answer)
{
    const nlohmann::json j =
        nlohmann::json::parse(answer.constData(), answer.constData() + answer.size(), nullptr, false);
    if (!j.is_object())
        return {};
    const auto result = j.find("result");
    if (result == j.end() || !result->is_array())
        return {};
    QString name;
    // No break on a match: with several cards the last one that has a name decides.
    for (const auto& card : *result)
        if (card.is_object())
            if (const auto n = card.find("good_name"); n != card.end() && n->is_string())
                name = QString::fromStdString(n->get<std::string>());
    return name;
}

namespace {

// The first list line containing each GTIN: every 14-digit stretch of the lines'
// digit runs is indexed, so a lookup is exact without scanning the list.
class ListIndex
{
public:
    explicit ListIndex(const QStringList& lines) : m_lines(lines)
    {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& l = lines[i];
            qsizetype start = 0;
            while (start < l.size()) {
                while (start < l.size() && !isAsciiDigit(l[start]))
                    ++start;
                qsizetype end = start;
                while (end < l.size() && isAsciiDigit(l[end]))
                    ++end;
                // Each start position counts, so a run of 16 digits yields three stretches and a
                // run shorter than 14 none.
                for (qsizetype at = start; at + 14 <= end; ++at) {
                    const QString stretch = l.mid(at, 14);
                    if (!m_first.contains(stretch))
                        m_first.insert(stretch, i);
                }
                start = end;
            }
        }
    }
    qsizetype find(const QString& gtin) const
    {
        // Any 14 digits in a row lie inside an indexed run, so a miss in the hash is final and
        // needs no scan.
        if (gtin.size() == 14 && std::all_of(gtin.begin(), gtin.end(), isAsciiDigit))
            return m_first.value(gtin, -1);
        if (gtin.isEmpty())
            return -1;
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].contains(gtin))
                return i;
        return -1;
    }

private:
    static bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    // Refers to the caller's list, which must outlive the index.
    const QStringList& m_lines;
    QHash<QString, qsizetype> m_first;
};

bool unnamed(const UpdLine& line)
{
    return line[colName].trimmed().isEmpty();
}

} // namespace

// Takes each line through the name sources in turn: the store, the list file, the operator, the
// national catalogue. The store may replace a name; the later sources are asked for unnamed lines
// only, so their order decides both whose name is used and how many requests are made. Missing
// callbacks are skipped. The returned errors come from the VAT recalculation and do not stop the
// filling.
QStringList FillNamesAndPrices(std::vector<UpdLine>& lines, const NameSources& in)
{
    // The steps add up to ten plus one per operator batch; changing one shifts the total that the
    // callback sees.
    const auto advance = [&in](int n) {
        if (in.advance)
            in.advance(n);
    };
    const QChar sep = in.sep;
    const bool ozon = in.buyerInn.trimmed() == kOzonInn;
    QStringList errors;
    advance(1);
    for (UpdLine& line : lines) {
        const EdoSettings::StoreEntry e = in.store ? in.store(line[colGtin]) : EdoSettings::StoreEntry{};
        if (!e.name.isEmpty())
            line[colName] = e.name;
        line[colUnit] = u"шт"_s;
        QString price = e.price;
        // A stored price may use either mark: "12.50" becomes "12,50" for a comma separator, so
        // that number() is given the separator it is told to expect.
        if (const qsizetype dot = price.indexOf(u'.'); dot >= 0)
            price[dot] = sep;
        if (const qsizetype comma = price.indexOf(u','); comma >= 0)
            price[comma] = sep;
        line[colPrice] = price;
        const auto p = UpdLines::number(line[colPrice], sep);
        const auto q = UpdLines::number(line[colQty], sep);
        // A missing price or quantity gives a cost of zero; "12,50" by "3,000" gives 37.5 before
        // formatting.
        line[colCost] = UpdLines::money(p && q ? *p * *q : 0, sep);
        line[colTotal] = line[colCost];
        // Null and empty differ here: a null rate takes the default, while an empty one from the
        // store stays.
        line[colRate] = e.sno.isNull() ? in.defaultSno : e.sno;
        if (ozon) {
            line[colOzonId] = e.ozonId;
            line[colCode] = e.ozonArt;
        }
        // Runs last, once price, cost, total and rate are in the line it works on.
        if (auto error = PereshetNDS(line, false, sep))
            errors << *error;
    }
    advance(1);

    if (!in.listLines.isEmpty()) {
        const ListIndex index(in.listLines);
        for (UpdLine& line : lines)
            if (unnamed(line))
                if (const qsizetype at = index.find(line[colGtin]); at >= 0)
                    line[colName] = NameFromListLine(in.listLines[at]);
    }
    advance(2);

    // The operator is asked by full code, not by GTIN, so one code from the grid stands for each
    // unnamed line. A line whose GTIN is in no code is not asked about.
    QStringList asked;
    {
        const CodeIndex codes(in.gridCodes);
        for (const UpdLine& line : lines)
            if (unnamed(line))
                if (const qsizetype at = codes.find(line[colGtin]); at >= 0)
                    asked << in.gridCodes[at];
    }
    advance(1);
    // mid() shortens the last batch by itself. The answers are matched back to the lines by GTIN,
    // not by position.
    for (qsizetype from = 0; from < asked.size() && in.cisInfo; from += kCisBatch) {
        advance(1);
        ApplyNames(lines, in.cisInfo(asked.mid(from, kCisBatch)));
    }
    advance(2);

    if (in.nameNK)
        for (UpdLine& line : lines)
            if (unnamed(line))
                line[colName] = in.nameNK(line[colGtin]);
    advance(3);

    // An empty answer leaves the id and article that came from the store.
    if (ozon && in.ozon)
        for (UpdLine& line : lines) {
            if (line[colGtin].trimmed().isEmpty())
                continue;
            const auto [id, art] = in.ozon(line[colGtin]);
            if (!id.isEmpty())
                line[colOzonId] = id;
            if (!art.isEmpty())
                line[colCode] = art;
        }

    // Done at the end, so that names from any of the sources get plain quotes.
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i][colNom] = QString::number(i + 1);
        lines[i][colName].replace(kRightQuote, u'"');
    }
    return errors;
}

namespace {

// Completes a line that is sent without a price. The quantity must already be set, and name and
// GTIN are left alone.
void fillZeroLine(UpdLine& line, size_t number, QChar sep)
{
    line[colNom] = QString::number(number);
    line[colUnit] = u"шт"_s;
    line[colPrice] = UpdLines::zero(sep);
    const auto p = UpdLines::number(line[colPrice], sep);
    const auto q = UpdLines::number(line[colQty], sep);
    line[colCost] = UpdLines::money(p && q ? *p * *q : 0, sep);
    line[colTotal] = line[colCost];
    line[colVat] = line[colCost];
    line[colRate] = u"без НДС"_s;
    PereshetNDS(line, false, sep);
}

} // namespace

void FillWildberries(std::vector<UpdLine>& lines, const platform::StringGrid& sgKod, QChar sep)
{
    // Reading from row 0 keeps list positions equal to grid rows, which the Cells call below
    // relies on.
    const QStringList codes = columnTexts(sgKod, 1, 0);
    const CodeIndex index(codes);
    for (size_t i = 0; i < lines.size(); ++i) {
        const qsizetype row = index.find(lines[i][colGtin]);
        // A line that no code matches is left as it came, its number included.
        if (row < 0)
            continue;
        lines[i][colName] = sgKod.Cells(13, int(row));
        fillZeroLine(lines[i], i + 1, sep);
    }
}

// Joins columns 5, 6 and 7 of each row into a name, which is also written back to column 9. With
// mono each row gives a line in grid order; otherwise each distinct name gives one, sorted by
// name.
std::vector<UpdLine> LinesFromAct(platform::StringGrid& sgKod, bool mono, QChar sep)
{
    QStringList keys;
    for (int r = 0; r < sgKod.RowCount(); ++r) {
        QString key = sgKod.Cells(5, r) + u' ' + sgKod.Cells(6, r);
        const QString size = sgKod.Cells(7, r).trimmed();
        // A size of "0" counts as none: "Туфли", "черные", "38" gives "Туфли черные 38", and with
        // "0" just "Туфли черные".
        if (!size.isEmpty() && size != u"0")
            key += u' ' + size;
        sgKod.setCells(9, r, key);
        keys << key;
    }
    const QStringList names = mono ? keys : DistinctNames(keys);

    std::vector<UpdLine> lines(size_t(names.size()));
    // The rows taken by name, with the package rows marked as they are taken.
    QHash<QString, QList<int>> rowsOf;
    for (int r = 0; r < sgKod.RowCount(); ++r)
        rowsOf[keys[r]].append(r);
    std::vector<bool> taken(size_t(sgKod.RowCount()), false);
    for (size_t i = 0; i < lines.size(); ++i) {
        UpdLine& line = lines[i];
        line[colName] = names[qsizetype(i)];
        qsizetype count = 0;
        for (const int r : rowsOf.value(names[qsizetype(i)])) {
            // With mono, two package rows of the same name give two lines; the mark makes the
            // second line take the second package.
            if (taken[size_t(r)])
                continue;
            const QString code = sgKod.Cells(1, r);
            if (isPackage(code)) {
                bool ok = false;
                // A package brings its own quantity in column 8, or 1 when that is not a number,
                // and its GTIN in column 10, since its code is not cut into parts.
                count = sgKod.Cells(8, r).toInt(&ok);
                if (!ok)
                    count = 1;
                line[colGtin] = sgKod.Cells(10, r);
                taken[size_t(r)] = true;
                break;
            }
            ++count;
            if (line[colGtin].isEmpty())
                line[colGtin] = code.mid(2, 14);
        }
        line[colQty] = quantity(count, sep);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        UpdLine& line = lines[i];
        // Quotes are changed only now, because rowsOf is keyed by the names as they were read.
        line[colName].replace(kRightQuote, u'"').replace(u"&quot;"_s, u"\""_s);
        fillZeroLine(line, i + 1, sep);
    }
    return lines;
}

// Reads the text to its end without building a tree, so too deep a nesting is rejected before
// DropRefused loads the document model. A text that breaks off early ends in a reader error and
// fails as well.
bool CheckStructure(const QString& xml)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // The depth grows on start elements alone, as the second condition is not evaluated for
        // other tokens.
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxXmlDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

// Counts the grid codes per GTIN and writes each count to the first line with the matching OZON
// id: three codes give "3". A GTIN without an id changes no line. Returns the sum over all lines,
// or 0 when any count is not a whole number.
int OzonCounts(std::vector<UpdLine>& lines, const QStringList& gridCodes,
               const QHash<QString, QString>& ozonIds)
{
    QHash<QString, int> perGtin;
    QStringList gtins;
    for (const QString& code : gridCodes) {
        const QString gtin = code.mid(2, 14);
        if (!perGtin.contains(gtin))
            gtins << gtin;
        ++perGtin[gtin];
    }
    for (const QString& gtin : gtins) {
        const QString id = ozonIds.value(gtin);
        if (id.isEmpty() || perGtin.value(gtin) == 0)
            continue;
        for (UpdLine& line : lines)
            if (line[colOzonId] == id) {
                line[colKiz] = QString::number(perGtin.value(gtin));
                break;
            }
    }
    return CodeSum(lines).value_or(0);
}

// A code owned by OZON, or in a status other than the two named, is refused whatever the flags
// say. The flags decide about retired codes and other owners: a retired code of the participant
// stays when dropRetired is false. The result is sorted and free of repeats.
QStringList RefusedCodes(const platform::StringGrid& sgKod, const QString& participantInn, bool dropRetired,
                         bool dropOtherOwner)
{
    QStringList refused;
    const QString own = participantInn.trimmed();
    for (int r = 0; r < sgKod.RowCount(); ++r) {
        const QString code = sgKod.Cells(1, r);
        if (code.isEmpty())
            continue;
        const QString status = sgKod.Cells(3, r);
        const QString owner = sgKod.Cells(12, r);
        if (owner == kOzonInn || (status != u"В ОБОРОТЕ" && status != u"ВЫБЫЛ") ||
            (status == u"ВЫБЫЛ" && dropRetired) || (owner != own && dropOtherOwner))
            refused << code;
    }
    refused.sort();
    refused.removeDuplicates();
    return refused;
}

// Edits the XML and the matching line counts together. The error returns come before the first
// edit, so a failure leaves the lines as they were.
DropResult DropRefused(const QString& xml, QStringList refused, std::vector<UpdLine>& lines)
{
    DropResult result;
    if (refused.isEmpty())
        return result;
    QSet<QString> left(refused.begin(), refused.end());
    QDomDocument dom;
    if (!CheckStructure(xml) || !dom.setContent(xml)) {
        result.error = u"Не удалось разобрать xml"_s;
        return result;
    }
    const QDomElement table =
        dom.documentElement().firstChildElement(u"Документ"_s).firstChildElement(u"ТаблСчФакт"_s);
    // A missing element gives a null element without children, so this also catches a text where
    // either level is absent.
    if (!table.hasChildNodes()) {
        result.error = u"xml не содержит табличной части"_s;
        return result;
    }
    for (QDomElement item = table.firstChildElement(u"СведТов"_s); !item.isNull();
         item = item.nextSiblingElement(u"СведТов"_s)) {
        bool numbered = false;
        const int number = item.attribute(u"НомСтр"_s).toInt(&numbered);
        for (QDomElement extra = item.firstChildElement(u"ДопСведТов"_s); !extra.isNull();
             extra = extra.nextSiblingElement(u"ДопСведТов"_s)) {
            for (QDomNode group = extra.lastChild(); !group.isNull();) {
                // The neighbour is fetched before any removal, because a removed node no longer
                // leads to its siblings; the inner loop does the same.
                const QDomNode previousGroup = group.previousSibling();
                if (group.isElement() && group.nodeName() == u"НомСредИдентТов") {
                    for (QDomNode code = group.lastChild(); !code.isNull();) {
                        const QDomNode previous = code.previousSibling();
                        const QString text = code.toElement().text();
                        if (code.isElement() && left.remove(text)) {
                            group.removeChild(code);
                            // НомСтр counts from 1 and the vector from 0: number 3 lowers the
                            // count in lines[2], say from "5" to "4". A number outside the vector
                            // still loses its code in the XML but touches no line.
                            if (numbered && number >= 1 && size_t(number) <= lines.size()) {
                                QString& kiz = lines[size_t(number - 1)][colKiz];
                                bool ok = false;
                                const int count = kiz.toInt(&ok);
                                if (ok)
                                    kiz = QString::number(count - 1);
                            }
                        }
                        code = previous;
                    }
                    // A group emptied of its codes is removed too, so no empty element is left
                    // behind.
                    if (!group.hasChildNodes())
                        extra.removeChild(group);
                }
                group = previousGroup;
            }
        }
    }
    // The declaration goes back as it was read: the document model only writes the
    // encodings it can convert to, and windows-1251 is not one of them.
    QString declaration;
    if (const QDomNode first = dom.firstChild();
        first.isProcessingInstruction() && first.nodeName() == u"xml") {
        declaration = u"<?xml "_s + first.toProcessingInstruction().data() + u"?>\n"_s;
        dom.removeChild(first);
    }
    // Set once the text has been written anew, whether or not a refused code was found in it.
    result.changed = true;
    result.text = declaration + dom.toString(1);
    return result;
}

// No value at all if one count is empty or not a whole number: "2" and "3" give 5, "2" and "" give
// none. Without lines the sum is 0.
std::optional<int> CodeSum(const std::vector<UpdLine>& lines)
{
    int sum = 0;
    for (const UpdLine& line : lines) {
        bool ok = false;
        const int n = line[colKiz].toInt(&ok);
        if (!ok)
            return std::nullopt;
        sum += n;
    }
    return sum;
}

} // namespace UpdSources
