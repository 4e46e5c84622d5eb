/*
 * Checks marking codes and turns them into the JSON bodies of dropout, utilisation and division
 * reports. Callers pass codes through checkCode first, since the body builders join code and tail
 * without looking at them again. A report with one set of dates goes straight to utilisationBody,
 * while a template run goes through splitParts, which groups grid rows by their values, and then
 * partBody for each group. The functions keep no state between calls, and the ordered JSON type
 * writes members in insertion order, so the order of the assignments is the order in the body.
 */
#include "documents/UtilisationReports.h"
#include "documents/UtilTemplate.h"

#include <nlohmann/json.hpp>

#include <map>

using namespace Qt::StringLiterals;
using ojson = nlohmann::ordered_json;

namespace UtilisationReports {

namespace {

const QChar kGS(29);
const QChar kRS(30);

std::string s(const QString& text)
{
    return text.toStdString();
}

QString dump(const ojson& body)
{
    return QString::fromStdString(body.dump());
}

bool isOneOf(const QString& group, std::initializer_list<const char*> groups)
{
    for (const char* g : groups)
        if (group == QLatin1String(g))
            return true;
    return false;
}

ojson sntins(const QList<Code>& codes)
{
    ojson list = ojson::array();
    for (const Code& c : codes)
        list.push_back(s(c.code + c.tail));
    return list;
}

QString isoDate(const QDate& d)
{
    return d.toString(u"yyyy-MM-dd"_s);
}

} // namespace

QString trimControls(const QString& text)
{
    // The bound of 32 also takes in GS, which QString::trimmed would leave. A tail of GS alone
    // therefore trims to empty and checkCode reports it as missing. A text of blanks only ends
    // with first equal to last and gives an empty string.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

CodeFault checkCode(const QString& group, const QString& code, const QString& tail)
{
    int length = 31;
    QString rule = u"Длина кода ТГ "_s + group + u" должна быть 31 символ"_s;
    if (group == u"chemistry"_s) {
        length = 24;
        rule = u"Длина кода ТГ chemistry должна быть 24 символа"_s;
    } else if (isOneOf(group, {"radio", "gadgets"})) {
        length = 38;
        rule = u"Длина кода ТГ "_s + group + u" должна быть 38 символа"_s;
    }
    // The layout is "01", 14 digits of product code, "21", then the serial number, so "21" sits at
    // index 16. The length decides the serial: 31 leaves 13 characters, 24 leaves 6 and 38 leaves
    // 20. A failure here is a code fault, and the tail is not looked at.
    if (code.size() != length || !code.startsWith(u"01"_s) || code.mid(16, 2) != u"21"_s)
        return {rule, false};
    if (trimControls(tail).isEmpty())
        return {u"Отсутствует криптографический ключ и код проверки"_s, true};
    if (!tail.startsWith(kGS))
        return {u"Отсутствует начальный разделитель GS"_s, true};
    // In a tail of GS, "91", four key characters and GS, the second separator falls on index 7 (1
    // + 2 + 4). The size test comes first because at(7) needs eight characters; tails with another
    // identifier than "91" skip this rule.
    if (tail.size() >= 8 && tail.mid(1, 2) == u"91"_s && tail.at(7) != kGS)
        return {u"Отсутствует разделитель GS после кода проверки"_s, true};
    return {};
}

QDate expiryDate(const QDate& produced, Expiry kind, int amount)
{
    switch (kind) {
    case Expiry::Day:
        return produced.addDays(amount);
    case Expiry::Month:
        // QDate::addMonths clamps the day to the end of a shorter month.
        return produced.addMonths(amount);
    case Expiry::Year:
        return produced.addYears(amount);
    // Date, None and Template carry no amount to count, so the production date comes back
    // unchanged.
    default:
        return produced;
    }
}

bool hasExpiry(const QString& group)
{
    return isOneOf(group, {"bio", "wheelchairs", "autofluids", "toys", "chemistry", "antiseptic"});
}

QString dropoutBody(const QString& group, const QString& reason, const QList<Code>& codes)
{
    ojson body;
    body["productGroup"] = s(group);
    body["dropoutReason"] = s(reason);
    body["sntins"] = sntins(codes);
    return dump(body);
}

QString utilisationBody(const UtilFields& f, const QList<Code>& codes)
{
    ojson body;
    body["productGroup"] = s(f.group);
    body["sntins"] = sntins(codes);
    // Other code types end here, with the group and the codes but no "attributes" member.
    if (!f.unit)
        return dump(body);
    ojson a;
    a["productionDate"] = s(isoDate(f.produced));
    if (hasExpiry(f.group) && !f.noExpiry)
        a["expirationDate"] = s(isoDate(f.expires));
    if (f.group == u"bio"_s && !f.vetisGuid.trimmed().isEmpty())
        a["vetisGuid"] = s(f.vetisGuid.trimmed());
    if (f.group == u"wheelchairs"_s) {
        if (!f.batch.trimmed().isEmpty())
            a["batchNumber"] = s(f.batch.trimmed());
        if (!f.series.trimmed().isEmpty())
            a["seriesNumber"] = s(f.series.trimmed());
    }
    if (f.group == u"chemistry"_s)
        a["alcoholVolume"] = s(f.alcohol.trimmed());
    if (isOneOf(f.group, {"radio", "gadgets"})) {
        // A 12-digit INN belongs to an individual entrepreneur, who has no KPP, so the place is
        // named by its FIAS id. A 10-digit INN of a legal entity sends the KPP.
        if (f.inn.trimmed().size() > 10)
            a["fiasId"] = s(f.fiasId.trimmed());
        else
            a["kpp"] = s(f.kpp.trimmed());
    }
    body["attributes"] = a;
    return dump(body);
}

QString divisionMarkBody(const QString& group, const QString& inn, const QString& bigCode,
                         const QList<Code>& codes)
{
    ojson body;
    body["productGroup"] = s(group);
    body["utilisationType"] = "DIVISIONMARK";
    ojson list = ojson::array();
    for (const Code& c : codes)
        list.push_back(s(c.code + c.tail + kRS + bigCode.trimmed()));
    body["sntins"] = list;
    body["attributes"] = ojson{{"participantId", s(inn.trimmed())}};
    return dump(body);
}

QString templateDate(const QString& text)
{
    return UtilTemplate::isoDate(text);
}

QString partBody(const QString& group, bool unit, const QString& inn, const Part& part)
{
    ojson body;
    body["productGroup"] = s(group);
    ojson list = ojson::array();
    for (const QString& c : part.sntins)
        list.push_back(s(c));
    body["sntins"] = list;
    if (!unit)
        return dump(body);
    ojson a;
    a["productionDate"] = s(templateDate(part.produced));
    // Softdrinks can carry an expiry date here although hasExpiry leaves the group out, so only
    // template runs send it for them. An empty cell omits the member.
    if ((hasExpiry(group) || group == u"softdrinks"_s) && !part.expires.trimmed().isEmpty())
        a["expirationDate"] = s(templateDate(part.expires));
    if (group == u"chemistry"_s && !part.extra1.isEmpty())
        a["alcoholVolume"] = s(part.extra1);
    if (isOneOf(group, {"radio", "gadgets"})) {
        if (inn.trimmed().size() > 10)
            a["fiasId"] = s(part.extra1);
        else
            a["kpp"] = s(part.extra1);
    }
    body["attributes"] = a;
    return dump(body);
}

std::vector<Part> splitParts(const QString& group, const QList<TemplateRow>& rows)
{
    // The count sets which cells separate parts. With 2 columns, rows that differ only in column 6
    // fall into the same part.
    const int columns = isOneOf(group, {"chemistry", "bio", "radio", "gadgets"}) ? 3
                        : group == u"wheelchairs"_s                              ? 4
                                                                                 : 2;
    // The key joins the part's values with a separator no template cell holds.
    std::map<QString, Part> parts;
    for (const TemplateRow& r : rows) {
        QStringList values{r.col4, r.col5, r.col6, r.col7};
        values = values.mid(0, columns);
        const QString key = values.join(QChar(31));
        auto it = parts.find(key);
        if (it == parts.end()) {
            Part p;
            p.produced = r.col4;
            p.expires = r.col5;
            if (columns >= 3)
                p.extra1 = r.col6;
            if (columns >= 4)
                p.extra2 = r.col7;
            it = parts.emplace(key, p).first;
        }
        it->second.sntins << r.code.code + r.code.tail;
    }
    std::vector<Part> out;
    out.reserve(parts.size());
    // The map orders its keys as text, so a part produced "02.01.2025" comes before one produced
    // "03.01.2024". Moving the parts out spares a copy of their code lists.
    for (auto& [key, part] : parts)
        out.push_back(std::move(part));
    return out;
}

StatusVerdict judgeStatuses(const QStringList& statuses, int& notEmitted)
{
    int applied = 0, introduced = 0, emitted = 0;
    for (const QString& st : statuses) {
        if (st == u"НАНЕСЕН"_s)
            ++applied;
        else if (st == u"В ОБОРОТЕ"_s)
            ++introduced;
        else if (st == u"ЭМИТИРОВАН"_s)
            ++emitted;
    }
    const int n = int(statuses.size());
    // This counts codes in any other status, unknown ones included: 10 codes with 7 emitted give
    // 3. For an empty list it is 0 and the verdict is AllEmitted, because the first two verdicts
    // require n > 0.
    notEmitted = n - emitted;
    if (n > 0 && applied == n)
        return StatusVerdict::AllApplied;
    if (n > 0 && introduced == n)
        return StatusVerdict::AllIntroduced;
    if (emitted == n)
        return StatusVerdict::AllEmitted;
    return StatusVerdict::Mixed;
}

} // namespace UtilisationReports
