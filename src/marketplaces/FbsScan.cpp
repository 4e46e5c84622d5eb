/*
 * Takes a scanned text from raw input to a marking code, writes the JSON bodies that carry it,
 * reads the answers and decides whether the code may be shipped or returned. The text steps build
 * on each other: prefixes must be gone before the repair rules count positions, and separators
 * must be back before SplitCode looks for the first one. The answer readers share one pattern:
 * parse within the size limit, walk down through first elements, and fall back to empty or false
 * values. CisInfo is the link between the operator's answer and the two judgements, JudgeShipment
 * and ReturnRefusal. The scan log and the template workbook are the only files written.
 */
#include "marketplaces/FbsScan.h"

#include "marketplaces/FbsText.h"
#include "marketplaces/FbsWbJson.h"
#include "platform/Home.h"
#include "platform/JsonText.h"
#include "platform/Xlsx.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;
using ojson = nlohmann::ordered_json;

namespace FbsUnit {

namespace {

// One separator-repair rule: texts that must stand at 1-based positions, the code's
// length when the rule names one, and the positions that get a separator, inserted
// before them (from the last, so the earlier positions still hold) or replacing the
// "?" that stands there.
struct RepairRuleDef
{
    // Each pair is a 1-based position and the text that must begin there; all pairs must match.
    QList<std::pair<int, QString>> marks;
    int length = 0;
    bool replace = false;
    QList<int> positions;
};

// The rules come in pairs, first for a lost separator and then for one that arrived as "?". Rule 1
// finds "91" at 32 and "92" at 38; inserting at 38 and then at 32 leaves separators at 32 and 39,
// the very places where rule 2 replaces "?". Inserting at 32 first would push "92" to 39 and put
// the second separator one character too early. The index plus one is the number RepairRule
// returns, so reordering the rows changes the numbers.
const QList<RepairRuleDef>& repairRules()
{
    static const QList<RepairRuleDef> rules{
        {{{32, u"91"_s}, {38, u"92"_s}}, 0, false, {38, 32}},
        {{{32, u"?91"_s}, {39, u"?92"_s}}, 0, true, {32, 39}},
        {{{25, u"91"_s}, {31, u"92"_s}}, 0, false, {31, 25}},
        {{{25, u"?91"_s}, {32, u"?92"_s}}, 0, true, {25, 32}},
        {{{39, u"91"_s}, {45, u"92"_s}}, 0, false, {45, 39}},
        {{{39, u"?91"_s}, {46, u"?92"_s}}, 0, true, {39, 46}},
        {{{25, u"93"_s}}, 30, false, {25}},
        {{{25, u"?93"_s}}, 31, true, {25}},
        {{{32, u"93"_s}}, 37, false, {32}},
        {{{32, u"?93"_s}}, 38, true, {32}},
    };
    return rules;
}

bool holds(const QString& code, const RepairRuleDef& rule)
{
    if (rule.length != 0 && code.size() != rule.length)
        return false;
    // A position past the end gives a shorter or empty view, which cannot equal the text, so short
    // codes fail here without a length check of their own.
    for (const auto& [position, text] : rule.marks)
        if (QStringView(code).mid(position - 1, text.size()) != text)
            return false;
    return true;
}

std::optional<nlohmann::json> readAnswer(const QString& answer)
{
    return answer::parse(answer, kMaxScanAnswerBytes);
}

// Anything but a filled array gives the shared null value, so the readers can chain first elements
// and test only the last one. Otherwise the result refers into the parsed document, which must
// outlive it.
const nlohmann::json& firstOf(const nlohmann::json& array)
{
    static const nlohmann::json none;
    return array.is_array() && !array.empty() ? array.front() : none;
}

// An id OZON takes unquoted: a number when the text is digits, else the text.
ojson bareNumber(const QString& text)
{
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok);
    // The conversion alone would also take a text such as "+12", hence the digit test. Digits too
    // many for 64 bits fail the conversion and go quoted, so no id is rounded or cut.
    if (ok && !text.isEmpty() && IsDigitsOnly(text))
        return n;
    return text.toStdString();
}

// An empty mark gives an empty array, not an element with an empty "mark".
ojson markList(const QString& mark)
{
    ojson marks = ojson::array();
    if (!mark.isEmpty())
        marks.push_back(ojson{{"mark", mark.toStdString()}, {"mark_type", "mandatory_mark"}});
    return marks;
}

} // namespace

QString StripScanPrefix(const QString& text)
{
    QString out = text;
    // The order matters: character 232 followed by a separator loses both, while testing for the
    // separator first would leave it in place. At most one of each is removed.
    if (out.startsWith(QChar(232)))
        out.remove(0, 1);
    if (out.startsWith(kGs))
        out.remove(0, 1);
    return out;
}

bool IsSticker(const QString& text, bool ozon)
{
    if (!ozon)
        return text.startsWith(u'*');
    return text.startsWith(u"ii"_s) || (!text.isEmpty() && text.size() < 24 && IsDigitsOnly(text));
}

CodeShape ShapeOfCode(const QString& text)
{
    if (text.size() < 30)
        return CodeShape::TooShort;
    // The key "01" and the fourteen characters after it fill indexes 0 to 15, so the next key "21"
    // must start at index 16.
    if (QStringView(text).mid(0, 2) != u"01" || QStringView(text).mid(16, 2) != u"21")
        return CodeShape::Foreign;
    return CodeShape::Marking;
}

int RepairRule(const QString& code)
{
    // This also makes the repair repeatable: a repaired code holds a separator, so a second pass
    // leaves it alone.
    if (code.contains(kGs))
        return 0;
    const QList<RepairRuleDef>& rules = repairRules();
    for (qsizetype i = 0; i < rules.size(); ++i)
        if (holds(code, rules[i]))
            return int(i) + 1;
    return 0;
}

QString RepairSeparators(const QString& code)
{
    const int rule = RepairRule(code);
    if (rule == 0)
        return code;
    // Rule numbers start at 1 and the table at 0.
    const RepairRuleDef& def = repairRules()[rule - 1];
    QString out = code;
    for (const int position : def.positions) {
        // Replacing keeps the length, so the order of positions is free; each insertion shifts
        // what follows it, so those rules list the last position first.
        if (def.replace)
            out[position - 1] = kGs;
        else
            out.insert(position - 1, kGs);
    }
    return out;
}

// The separator stays as the first character of the tail. A code that still began with one would
// get an empty `ki`, and a code whose separators were not repaired would go whole into `ki`.
CodeParts SplitCode(const QString& code)
{
    const qsizetype gs = code.indexOf(kGs);
    if (gs < 0)
        return {code.trimmed(), QString()};
    return {code.left(gs).trimmed(), code.mid(gs)};
}

QString WbSgtinBody(const QString& code)
{
    const std::string written = ojson{{"sgtins", ojson::array({code.toStdString()})}}.dump();
    // The writer spells the separator \u001d; Wildberries is sent \u001D. Escapes are
    // walked pair by pair, so a backslash of the code's own never starts one.
    std::string out;
    out.reserve(written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] != '\\' || i + 1 >= written.size()) {
            out += written[i];
            continue;
        }
        if (written.compare(i, 6, "\\u001d") == 0) {
            out += "\\u001D";
            // Five steps here and one from the loop pass the six characters of the escape.
            i += 5;
        } else {
            out += written[i];
            out += written[++i];
        }
    }
    return QString::fromStdString(out);
}

// The ordered JSON type keeps the members in the order written here; the plain one would sort them
// by name.
QString OzonValidateBody(const QString& posting, const QString& mark, const QString& productId)
{
    ojson exemplar{{"marks", markList(mark)}};
    ojson product{{"exemplars", ojson::array({exemplar})}, {"product_id", bareNumber(productId)}};
    ojson body{{"posting_number", posting.toStdString()}, {"products", ojson::array({product})}};
    return QString::fromStdString(body.dump());
}

QString OzonSetMarkBody(const QString& posting, const QString& exemplarId, const QString& mark,
                        const QString& productId)
{
    ojson exemplar{
        {"exemplar_id", bareNumber(exemplarId)}, {"is_gtd_absent", true}, {"marks", markList(mark)}};
    ojson product{{"exemplars", ojson::array({exemplar})}, {"product_id", bareNumber(productId)}};
    ojson body{{"multi_box_qty", 1},
               {"posting_number", posting.toStdString()},
               {"products", ojson::array({product})}};
    return QString::fromStdString(body.dump());
}

MarkValidity ReadMarkValidity(const QString& answer)
{
    const std::optional<nlohmann::json> j = readAnswer(answer);
    if (!j)
        return {};
    const nlohmann::json& product = firstOf(jt::member(*j, "products"));
    const nlohmann::json& exemplar = firstOf(jt::member(product, "exemplars"));
    const nlohmann::json& mark = firstOf(jt::member(exemplar, "marks"));
    // A missing product, exemplar or mark all end up as null here, so this one test covers every
    // level.
    if (!mark.is_object())
        return {};
    const nlohmann::json& valid = jt::member(mark, "valid");
    // The type is tested first because get<bool>() throws on any other type; a "valid" that is
    // missing or a text reads as false.
    return {true, valid.is_boolean() && valid.get<bool>()};
}

ExemplarOfPosting ReadExemplarOfPosting(const QString& answer)
{
    const std::optional<nlohmann::json> j = readAnswer(answer);
    if (!j)
        return {};
    const nlohmann::json& product = firstOf(jt::member(*j, "products"));
    if (!product.is_object())
        return {};
    ExemplarOfPosting out;
    // Set as soon as the product is there, so a caller can still meet an empty `exemplarId` and
    // has to check it separately.
    out.product = true;
    const nlohmann::json& possible = jt::member(product, "is_mandatory_mark_possible");
    out.markPossible = possible.is_boolean() && possible.get<bool>();
    out.exemplarId = jt::text(firstOf(jt::member(product, "exemplars")), "exemplar_id");
    return out;
}

std::optional<QString> ReadExemplarStatus(const QString& answer)
{
    const std::optional<nlohmann::json> j = answer::read(answer, {}, kMaxScanAnswerBytes);
    if (!j)
        return std::nullopt;
    return jt::text(*j, "status");
}

QString CisInfoBody(const QString& code)
{
    // Only the part before the first separator is sent, so the code must have been through
    // RepairSeparators; otherwise its tail would be sent as part of it.
    return QString::fromStdString(ojson::array({SplitCode(code).ki.toStdString()}).dump());
}

namespace {

CisInfo cisInfoOf(const nlohmann::json& element)
{
    CisInfo out;
    out.element = true;
    out.errorMessage = jt::text(element, "errorMessage");
    const nlohmann::json& info = jt::member(element, "cisInfo");
    out.cis = jt::text(info, "cis");
    // The code as it was requested stands in when the answer gives no "cis".
    if (out.cis.isEmpty())
        out.cis = jt::text(info, "requestedCis");
    out.status = jt::text(info, "status");
    out.statusEx = jt::text(info, "statusEx");
    out.withdrawReason = jt::text(info, "withdrawReason");
    out.ownerInn = jt::text(info, "ownerInn");
    out.ownerName = jt::text(info, "ownerName");
    out.productGroup = jt::text(info, "productGroup");
    out.productName = jt::text(info, "productName");
    out.expirationDate = jt::text(info, "expirationDate");
    return out;
}

} // namespace

CisInfo ReadCisInfo(const QString& answer)
{
    const std::optional<nlohmann::json> j = readAnswer(answer);
    if (!j)
        return {};
    // An answer that is an object rather than a list has no first element and gives `element`
    // false; ReadCisError reads the message of such an answer.
    const nlohmann::json& first = firstOf(*j);
    if (first.is_null())
        return {};
    return cisInfoOf(first);
}

QList<CisInfo> ReadCisInfos(const QString& answer)
{
    QList<CisInfo> out;
    const std::optional<nlohmann::json> j = readAnswer(answer);
    if (!j)
        return out;
    // The answer is the list itself, or an object holding it as "results".
    const nlohmann::json& elements = j->is_array() ? *j : jt::member(*j, "results");
    if (!elements.is_array())
        return out;
    for (const nlohmann::json& element : elements)
        if (element.is_object())
            out << cisInfoOf(element);
    return out;
}

QString ReadCisError(const QString& answer)
{
    const std::optional<nlohmann::json> j = readAnswer(answer);
    return j ? jt::text(*j, "error_message") : QString();
}

// The order of the tests decides which message is shown. Ownership comes first, so another
// participant's code is refused whatever its status, and so is one without an owner INN when the
// participant's is filled. Next come codes not yet in circulation, then those withdrawn for a
// reason other than distance selling. Some tests compare the Russian names from StatusKM and
// LK_Prichina, others the raw status, so the spellings here must stay in step with those
// functions.
ShipVerdict JudgeShipment(const CisInfo& info, const QString& participantInn)
{
    using Kind = ShipVerdict::Kind;
    const QString distance = u"Дистанционная продажа"_s;
    if (info.ownerInn != participantInn)
        return {Kind::Refuse,
                u"Вы отсканировали код, который Вам не принадлежит\r\nВладелец кода "_s + info.ownerName +
                    u" ИНН "_s + info.ownerInn + u"\r\nОтсканируйте другую этикетку"_s,
                true};
    const QString name = StatusKM(info.status);
    if (name == u"ЭМИТИРОВАН"_s || name == u"НАНЕСЕН"_s)
        return {Kind::Refuse,
                u"Вы отсканировали код в статусе "_s + name +
                    u"\r\nВведите код маркировки в оборот, потом отгружайте"_s,
                true};
    const QString reason = LK_Prichina(info.withdrawReason);
    if (name == u"ВЫБЫЛ"_s && reason != distance)
        return {Kind::Refuse,
                u"Вы отсканировали код, выбывший по причине "_s + reason +
                    u"\r\nВерните код маркировки в оборот, потом отгружайте"_s,
                true};
    if (info.status == u"INTRODUCED"_s)
        return {Kind::Pass, QString()};
    // The text names distance selling outright because the test above has already refused the
    // other reasons; this relies on StatusKM giving "ВЫБЫЛ" for RETIRED.
    if (info.status == u"RETIRED"_s)
        return {Kind::Confirm, u"Вы отсканировали код, выбывший по причине "_s + distance +
                                   u"\r\nВы уверены, что хотите отгрузить его снова?"_s};
    // Any status not handled above is refused, with its raw name in the text and as a message
    // rather than an error box.
    return {Kind::Refuse, u"Вы пытаетесь отгрузить код в статусе "_s + info.status +
                              u"\r\nОтгрузка возможна только в статусе \"В ОБОРОТЕ\""_s};
}

QString ReasonOf(const CisInfo& info)
{
    return info.status == u"RETIRED"_s || info.status == u"WRITTEN_OFF"_s ? info.withdrawReason
                                                                          : info.statusEx;
}

QString ReturnRefusal(const CisInfo& info, const QString& participantInn)
{
    const QString name = StatusKM(info.status);
    const QString reason = LK_Prichina(ReasonOf(info));
    const QString bullet(QChar(7));
    QString lines;
    // The reason is judged only for a withdrawn code, so status and reason never both complain.
    // The owner test below is independent: another participant's code in circulation gets two
    // lines, one for the status and one for the owner.
    if (name != u"ВЫБЫЛ"_s)
        lines += bullet + u" КИЗ в статусе "_s + name + u" а для возврата нужен статус ВЫБЫЛ\r\n"_s;
    else if (reason != u"Дистанционная продажа"_s)
        lines += bullet + u" КИЗ выбыл по причине \""_s + reason +
                 u"\" а для возврата нужна причина \"Дистанционная продажа\"\r\n"_s;
    if (info.ownerInn != participantInn)
        lines +=
            bullet + u" Владельцем КИЗ являетесь не Вы, а "_s + info.ownerName + u" ИНН "_s + info.ownerInn;
    if (lines.isEmpty())
        return {};
    return u"Вы не сможете вернуть отсканированный КИЗ в оборот по причинам:\r\n"_s + lines;
}

QString ScanLogPath(const QDate& day)
{
    // The day is part of the name, so each day has its own file. In the format "MM" is the month;
    // "mm" would give minutes.
    return platform::homePath(u"Logs/WBScaner_"_s + day.toString(u"dd.MM.yyyy"_s) + u".txt"_s);
}

void WriteScanLog(const QString& text, const QDate& day)
{
    // mkpath also succeeds when the folder already exists, so only a real failure ends the call
    // here.
    if (!QDir().mkpath(platform::homePath(u"Logs"_s)))
        return;
    QFile file(ScanLogPath(day));
    // Append mode creates the day's file on its first line and keeps the earlier ones; the file
    // closes when the function returns.
    if (!file.open(QIODevice::Append))
        return;
    file.write(text.toUtf8() + "\r\n");
}

bool WriteOzonCodeTemplate(const QString& path, const OzonTemplateRow& header,
                           const QList<OzonTemplateRow>& rows, const QList<int>& widths, QString* error)
{
    platform::XlsxWriter book;
    const int headStyle = book.addStyle({true, true, true});
    book.addSheet(u"Заказы"_s);
    for (qsizetype col = 0; col < widths.size() && col < 7; ++col)
        book.setColumnWidthPixels(int(col), widths[col]);
    // Set after the loop so that these widths win over the list's own. Columns count from 0 here:
    // 3 is the code, 4 the QR code and 6 the GTIN.
    book.setColumnWidthPixels(3, 296);
    book.setColumnWidthPixels(4, 100);
    book.setColumnWidthPixels(6, 100);
    book.setPaperSize(9);
    book.setLandscape();
    // Header and rows share this one order, which keeps the titles above their values. A new
    // column also needs the limit of 7 above and the fixed column numbers adjusted.
    const auto texts = [](const OzonTemplateRow& r) {
        return QStringList{r.posting, r.second, r.third, r.code, r.qr, r.sku, r.gtin};
    };
    book.appendRow(texts(header), headStyle);
    for (const OzonTemplateRow& row : rows)
        book.appendRow(texts(row));
    return book.save(path, error);
}

} // namespace FbsUnit
