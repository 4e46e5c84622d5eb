/*
 * Builds XML text by joining strings and assigns a document's marking codes to its lines. Variable
 * texts pass through value() on their way into a Tag or an element, and finished tags go into a
 * Text as indented lines. CodeIndex is filled once per document; after that takePackage uses up
 * its package queues, while codeList reads its lists and notes the codes it writes.
 * unlistedCodesMessage compares lists and notes, so it makes sense only after the last line has
 * been written.
 */
#include "edo/UpdXml.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace updxml {

QString value(const QString& text)
{
    // Escaping comes first, so the ampersands of the character references added below are not
    // escaped again. Text without control characters returns after one scan. Otherwise a filtered
    // copy is made, in which a tab becomes &#9; and U+0001 disappears.
    QString out = EDO_OUT::XMLtoString(text);
    bool clean = true;
    for (const QChar c : std::as_const(out))
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            clean = false;
            break;
        }
    if (clean)
        return out;
    QString kept;
    kept.reserve(out.size() + 8);
    for (const QChar c : std::as_const(out)) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r')
            kept += u"&#"_s + QString::number(int(u)) + u';';
        else if (u >= 0x20 && u != 0xFFFE && u != 0xFFFF)
            kept += c;
    }
    return kept;
}

QString cp1251Declared(const QString& text)
{
    // rest and declaration are views into text, so nothing is copied until out is put together.
    QStringView rest(text);
    const auto skipBlanks = [&rest] {
        while (!rest.isEmpty() && (rest.front() == QChar(0xFEFF) || rest.front().isSpace()))
            rest = rest.mid(1);
    };
    skipBlanks();
    // "<?xml" followed by a blank opens a declaration; "<?xml-stylesheet" and the like
    // are processing instructions of the document and stay.
    QStringView declaration;
    int declarations = 0;
    // Each pass strips one declaration and the blanks after it. Without a closing "?>" the loop
    // stops and that piece stays in the text.
    while (rest.startsWith(u"<?xml") && rest.size() > 5 && rest[5].isSpace()) {
        const qsizetype end = rest.indexOf(u"?>");
        if (end < 0)
            break;
        declaration = rest.left(end + 2);
        ++declarations;
        rest = rest.mid(end + 2);
        skipBlanks();
    }
    // A single declaration that names windows-1251 already is kept as it is written.
    static const QRegularExpression cp1251(uR"(\sencoding\s*=\s*(["'])windows-1251\1)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    // After two declarations even a matching last one is replaced. The pattern's back-reference
    // demands the same quote on both sides of the name.
    const bool keep = declarations == 1 && cp1251.match(declaration).hasMatch();
    QString out;
    out.reserve(kDeclaration.size() + 1 + rest.size());
    out += keep ? declaration : QStringView(kDeclaration);
    out += u'\n';
    out += rest;
    return out;
}

Tag::Tag(QStringView name) : m_text(QChar(u'<') + name.toString()) {}

Tag& Tag::a(QStringView name, const QString& text)
{
    return fixed(name, value(text));
}

// Nothing is escaped or checked: a quote, "<" or "&" in the text would break the markup, and a
// repeated name would be written twice.
Tag& Tag::fixed(QStringView name, QStringView text)
{
    m_text += u' ';
    m_text += name;
    m_text += u"=\"";
    m_text += text;
    m_text += u'"';
    return *this;
}

QString Tag::open() const
{
    return m_text + u'>';
}

QString Tag::empty() const
{
    return m_text + u"/>"_s;
}

QString Tag::emptySpaced() const
{
    return m_text + u" />"_s;
}

// Only the start is indented, so a text with line feeds inside must bring the blanks of its
// further lines itself.
void Text::line(int indent, const QString& text)
{
    m_text += QString(indent, u' ');
    m_text += text;
    m_text += u'\n';
}

// A longer code beginning 010460000000000121 gives the key 04600000000001. A code of two
// characters or fewer gives an empty key.
QString codeKey(const QString& code)
{
    return code.size() == 18 || code.size() == 20 ? code : code.mid(2, 14);
}

// Both the index and the lookup must go through this function, or equal names would miss each
// other: Кеды &quot;Бег&quot; and Кеды "Бег" share one key.
QString nameKey(const QString& name)
{
    QString key = name.trimmed();
    key.replace(QChar(0x201D), u'"').replace(u"&quot;"_s, u"\""_s);
    return key;
}

CodeIndex::CodeIndex(const UpdDocument& doc)
{
    // Without a code source the maps stay empty, so lines get no codes and whole-package mode
    // finds no package.
    if (!doc.codes)
        return;
    const UpdCodeRows& rows = *doc.codes;
    const int n = rows.count();
    QSet<QString> seenByKey;
    QSet<QString> seenByName;
    for (int r = 0; r < n; ++r) {
        const QString code = rows.code(r);
        if (code.isEmpty())
            continue;
        // The modes exclude each other, so one document fills one map. Here codes of other lengths
        // are passed over, and duplicates are not looked for.
        if (doc.cbMono) {
            if (code.size() == 18 || code.size() == 20)
                packagesByName[nameKey(rows.name(r))].push_back(r);
        } else if (doc.cbNameWB) {
            // A code repeats only if it comes again under the same name; the same code under
            // another name is listed there too.
            const QString name = nameKey(rows.name(r));
            if (!seenByName.contains(name + u'\n' + code)) {
                seenByName.insert(name + u'\n' + code);
                byName[name].append(code);
            }
        } else if (!seenByKey.contains(code)) {
            seenByKey.insert(code);
            byKey[codeKey(code)].append(code);
        }
    }
}

int takePackage(UpdDocument& doc, CodeIndex& index, const UpdLine& line, int rowNumber,
                std::vector<std::pair<int, QString>>& marks)
{
    const auto it = index.packagesByName.find(nameKey(line[colName]));
    if (it == index.packagesByName.end() || it->empty())
        return -1;
    const int row = it->front();
    it->pop_front();
    const QString old = doc.codes->name(row);
    marks.emplace_back(row, old);
    doc.codes->setName(row, old + QChar(u'_') + QString::number(rowNumber));
    return row;
}

void undoMarks(UpdDocument& doc, const std::vector<std::pair<int, QString>>& marks)
{
    // Goes from last to first, so a row listed twice would end with its oldest name. The queues of
    // the index are not refilled.
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        doc.codes->setName(it->first, it->second);
}

QString noPackageMessage(int rowNumber, const UpdLine& line)
{
    // The number is filled in first and the name last, so a percent sign in the name is not taken
    // for a placeholder.
    return u"Строка %1 \"%2\": не осталось кода транспортной упаковки с этим наименованием. "
           u"УПД не сформирован."_s.arg(rowNumber)
               .arg(line[colName].trimmed());
}

QString fileGuid(const UpdDocument& doc)
{
    const QString registry = doc.newGuid ? doc.newGuid() : QString();
    // Also covers a document without a generator. Otherwise the first and last characters are cut
    // without being looked at: {AB-12} becomes ab-12.
    if (registry.size() <= 4)
        return {};
    return registry.mid(1, registry.size() - 2).toLower();
}

QString fio(const QString& surname, const QString& firstName, const QString& patronymic)
{
    Tag t(u"ФИО");
    t.a(u"Фамилия", surname).a(u"Имя", firstName);
    if (!patronymic.trimmed().isEmpty())
        t.a(u"Отчество", patronymic);
    return t.empty();
}

void partyIdent(Text& out, const UpdParty& p)
{
    if (p.inn.size() == 12) {
        out.line(20, Tag(u"СвИП").a(u"ИННФЛ", p.inn).open());
        out.line(24, fio(p.surname, p.firstName, p.patronymic));
        out.line(20, u"</СвИП>"_s);
    } else {
        out.line(20, Tag(u"СвЮЛУч").a(u"ИННЮЛ", p.inn).a(u"КПП", p.kpp).a(u"НаимОрг", p.name).empty());
    }
}

void partyBlock(Text& out, const QString& element, const UpdParty& p, const QString& address)
{
    out.line(12, QChar(u'<') + element + u'>');
    out.line(16, u"<ИдСв>"_s);
    partyIdent(out, p);
    out.line(16, u"</ИдСв>"_s);
    out.text() += address;
    out.line(12, u"</"_s + element + u'>');
}

void withdrawalReason(Text& out, const UpdDocument& doc)
{
    // Any other value, such as 0, writes nothing at all.
    if (doc.cbReasonVib < 1 || doc.cbReasonVib > 4)
        return;
    out.line(12, u"<ИнфПолФХЖ1>"_s);
    out.line(16, Tag(u"ТекстИнф")
                     .fixed(u"Идентиф", u"СвВыбытияМАРК")
                     .fixed(u"Значен", QString::number(doc.cbReasonVib))
                     .empty());
    out.line(12, u"</ИнфПолФХЖ1>"_s);
}

void exciseAndTax(Text& out, const UpdLine& line, const QString& vat)
{
    out.line(16, u"<Акциз>"_s);
    out.line(20, u"<БезАкциз>без акциза</БезАкциз>"_s);
    out.line(16, u"</Акциз>"_s);
    out.line(16, u"<СумНал>"_s);
    // Only the exact text без НДС selects the exempt form; a rate of 0% still writes a sum.
    out.line(20, line[colRate] == u"без НДС" ? u"<БезНДС>без НДС</БезНДС>"_s
                                             : u"<СумНал>"_s + value(vat) + u"</СумНал>"_s);
    out.line(16, u"</СумНал>"_s);
}

void totals(Text& out, const QString& withoutVat, const QString& withVat, const QString& vat, bool hasVat)
{
    out.line(12, Tag(u"ВсегоОпл").a(u"СтТовБезНДСВсего", withoutVat).a(u"СтТовУчНалВсего", withVat).open());
    out.line(16, u"<СумНалВсего>"_s);
    out.line(20, hasVat ? u"<СумНал>"_s + value(vat) + u"</СумНал>"_s : u"<БезНДС>без НДС</БезНДС>"_s);
    out.line(16, u"</СумНалВсего>"_s);
    out.line(12, u"</ВсегоОпл>"_s);
}

bool packageDetails(Text& out, UpdDocument& doc, CodeIndex& index, const UpdLine& line, int rowNumber,
                    std::vector<std::pair<int, QString>>& marks, Tag start)
{
    // The package is taken before anything is written here, so a failure adds nothing to out.
    const int row = takePackage(doc, index, line, rowNumber, marks);
    if (row < 0)
        return false;
    // start is a copy, so the caller's tag is unchanged. КодТов carries the GTIN here, not the
    // text of colCode.
    start.a(u"КодТов", line[colGtin].trimmed());
    out.line(16, start.open() +
                     Tag(u"НомСредИдентТов").a(u"ИдентТрансУпак", doc.codes->code(row)).emptySpaced() +
                     u"</ДопСведТов>"_s);
    return true;
}

void codeList(Text& out, const UpdDocument& doc, CodeIndex& index, const UpdLine& line,
              std::initializer_list<int> packageLengths)
{
    const auto entry = [](const QString& code, bool package) {
        return package ? u"<НомУпак>"_s + value(code) + u"</НомУпак>"_s
                       : u"<КИЗ>"_s + value(code) + u"</КИЗ>"_s;
    };
    QStringList list;
    if (doc.cbNameWB) {
        // The act names its packages by their 25-character codes only.
        for (const QString& code : index.byName.value(nameKey(line[colName]))) {
            list << entry(code, code.size() == 25);
            // Noted for unlistedCodesMessage, which would otherwise refuse the document because of
            // this code.
            index.written.insert(code);
        }
    } else {
        for (const QString& code : index.byKey.value(line[colGtin].trimmed())) {
            list << entry(code, std::find(packageLengths.begin(), packageLengths.end(), int(code.size())) !=
                                    packageLengths.end());
            index.written.insert(code);
        }
    }
    // A line without codes gets no element rather than an empty one.
    if (list.isEmpty())
        return;
    out.line(20, u"<НомСредИдентТов>"_s);
    for (const QString& e : std::as_const(list))
        out.line(24, e);
    out.line(20, u"</НомСредИдентТов>"_s);
}

QString unlistedCodesMessage(const CodeIndex& index)
{
    qsizetype missing = 0;
    QString first;
    for (const auto* lists : {&index.byKey, &index.byName})
        for (const QStringList& codes : *lists)
            for (const QString& code : codes)
                if (!index.written.contains(code)) {
                    // A hash has no fixed order, so the smallest code is kept, which makes the
                    // example in the message the same on each run.
                    if (missing++ == 0 || code < first)
                        first = code;
                }
    if (missing == 0)
        return {};
    return u"Кодов маркировки, не вошедших ни в одну строку УПД: %1 (например, %2). УПД не сформирован."_s
        .arg(missing)
        .arg(first);
}

void ozonProductId(Text& out, const UpdDocument& doc, const UpdLine& line)
{
    // Needs both the exact buyer INN and a product id that is not blank.
    if (doc.buyer.inn == kOzonInn && !line[colOzonId].trimmed().isEmpty())
        out.line(12,
                 Tag(u"ИнфПолФХЖ2").a(u"Значен", line[colOzonId]).fixed(u"Идентиф", u"ID товара").empty());
}
} // namespace updxml
