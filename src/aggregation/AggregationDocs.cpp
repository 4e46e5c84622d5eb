/*
 * Builds the JSON bodies of package documents from codes, and turns workbook sheets and the
 * operator's answers into rows, codes and messages. The functions work on their arguments alone
 * and keep nothing between calls but one compiled pattern, so they need no order of calls. The
 * three document builders pass their text through str and finish in bytesOf. packageContents and
 * packagesOfType check for an array before walking it, so an answer of another shape ends in a
 * fault value or in a count of -1.
 */
#include "aggregation/AggregationDocs.h"

#include "operator/Vocabularies.h"
#include "platform/JsonText.h"
#include "platform/Xlsx.h"

#include <QHash>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
namespace jsontext = platform::jsontext;

namespace AggregationDocs {

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

QByteArray bytesOf(const json& document)
{
    // dump throws on a string that is not valid UTF-8, which is why text enters a document through
    // str and not as raw bytes.
    return QByteArray::fromStdString(document.dump());
}

} // namespace

QString serialNumberType(const QString& packageType)
{
    if (packageType == kSet)
        return QStringLiteral("PRODUCT_SET");
    if (packageType == kGroup)
        return QStringLiteral("GROUP");
    // Any caption not matched above lands here, an unknown or empty one included.
    return QStringLiteral("BOX");
}

bool packageLengthFits(const QString& packageType, qsizetype length)
{
    if (packageType == kSscc)
        return length == 18 || length == 20;
    if (packageType == kKitu)
        return length >= 18 && length <= 74;
    // The group lengths are also the fallback: an unknown caption is measured by them, although
    // serialNumberType calls it a BOX.
    return length == 24 || length == 25 || length == 31 || length == 38;
}

QList<Package> listPackages(const QStringList& packageColumn)
{
    QList<Package> packages;
    // Holds positions in the list and not pointers, since appending can move the packages.
    QHash<QString, qsizetype> index;
    for (int row = 0; row < packageColumn.size(); ++row) {
        const QString code = packageColumn[row].trimmed();
        if (code.isEmpty())
            continue;
        auto it = index.find(code);
        if (it == index.end()) {
            // The size before the append is the position the new package is about to take, so this
            // must stay ahead of it. A column of "A", "", "B", "A " gives A with rows 0 and 3 and
            // B with row 2.
            it = index.insert(code, packages.size());
            packages.append(Package{code, {}});
        }
        packages[*it].rows.append(row);
    }
    return packages;
}

QByteArray aggregation(const QString& inn, const QString& unitType, const QList<Unit>& units)
{
    json document;
    // The json type here is the ordered one: keys are written in the order they are first
    // assigned, so moving these statements changes the document.
    document["participantId"] = str(inn);
    // Started as an array so that an empty list of units is written as [] and not as null.
    json list = json::array();
    for (const Unit& unit : units) {
        json sntins = json::array();
        for (const QString& code : unit.codes)
            sntins.push_back(str(code));
        json u;
        u["unitSerialNumber"] = str(unit.package);
        u["aggregationType"] = "AGGREGATION";
        u["unitSerialNumberType"] = str(unitType);
        u["sntins"] = std::move(sntins);
        list.push_back(std::move(u));
    }
    document["aggregationUnits"] = std::move(list);
    return bytesOf(document);
}

QByteArray reaggregation(const QString& inn, bool adding, const QString& package, const QStringList& codes)
{
    json document;
    document["participant_inn"] = str(inn);
    document["reaggregation_type"] = adding ? "ADDING" : "REMOVING";
    json list = json::array();
    for (const QString& code : codes) {
        // The length alone decides, with no look at the content, so codes must come without blanks
        // or tails that would change it.
        const bool transport = code.size() == 18 || code.size() == 20;
        // The double braces make an object with one key; single ones would make an array of two
        // strings.
        list.push_back(json{{transport ? "kitu" : "uit_uitu", str(code)}});
    }
    document["uit_uitu_list"] = std::move(list);
    document["uitu"] = str(package);
    return bytesOf(document);
}

QByteArray disaggregation(const QString& inn, const QStringList& packages)
{
    json document;
    document["participant_inn"] = str(inn);
    json list = json::array();
    for (const QString& package : packages)
        list.push_back(json{{"uitu", str(package)}});
    document["products_list"] = std::move(list);
    return bytesOf(document);
}

QList<SheetRow> readSheet(const platform::XlsxSheet& sheet)
{
    static const QRegularExpression separator(QStringLiteral("_x001D_"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString gs(QChar(29));
    // The code before its first separator, and the tail from it on; a code without
    // one leaves the tail column as the sheet has it. The workbook reader already
    // turns the file's own "_x001D_" escapes into the separator; a text that spells
    // it out (in any case) stands for it too.
    const auto split = [&](QString code, QString& tail) {
        code.replace(separator, gs);
        const qsizetype at = code.indexOf(gs);
        if (at < 0)
            return code;
        // The tail is cut before the code is shortened and keeps its separator: "ABC_x001d_93xy"
        // gives the code "ABC" and a tail of the separator followed by "93xy".
        tail = code.mid(at);
        return code.left(at);
    };
    QList<SheetRow> rows;
    for (int r = 0; r < sheet.rowCount; ++r) {
        const QString content = sheet.cell(r, 0);
        const QString package = sheet.cell(r, 1);
        // Measured on the raw cells, tail and blanks included, so a kept row can still end up with
        // a code shorter than 18 characters.
        if (content.size() <= 17 || package.size() <= 17)
            continue;
        SheetRow row;
        // The sheet's tails go in first, because split overwrites them only when it finds a
        // separator.
        row.contentTail = sheet.cell(r, 2);
        row.packageTail = sheet.cell(r, 3);
        row.content = split(content, row.contentTail).trimmed();
        row.package = split(package, row.packageTail).trimmed();
        // Matters for tails taken from the sheet's own columns; one set by split is already
        // converted.
        row.contentTail.replace(separator, gs);
        row.packageTail.replace(separator, gs);
        rows.append(row);
    }
    return rows;
}

ContentsFault packageContents(const QString& answer, QList<QStringList>& rows)
{
    // Emptied before any check, so the caller's earlier rows do not survive a fault.
    rows.clear();
    const json list = jsontext::parseOrDiscarded(answer);
    if (!list.is_array() || list.empty())
        return ContentsFault::Unreadable;
    for (const json& element : list) {
        const json& result = jsontext::member(element, "result");
        const json& children = jsontext::member(result, "children");
        if (!children.is_array() || children.empty())
            continue;
        const QString package = jsontext::text(result, "cis");
        const QString status = Vocab::StatusKM(jsontext::text(result, "status"));
        const QString statusEx = Vocab::StatusExtKM(jsontext::text(result, "statusEx"));
        const QString type = Vocab::TipUpak(jsontext::text(result, "packageType"));
        // The package's fields are repeated for each child: three children give three rows that
        // differ only in the first column.
        for (const json& child : children)
            rows.append({jsontext::text(child), package, status, statusEx, type});
    }
    return rows.isEmpty() ? ContentsFault::NoPackages : ContentsFault::None;
}

QString forbiddenStatuses(const QStringList& statusColumn)
{
    QStringList findings;
    // The statuses drive the loop, so findings come in this order, one line at most for each. The
    // match is exact, with no trimming: "СПИСАН" at indexes 1 and 4 is reported once, as row 2.
    for (const QString& status : {QStringLiteral("СПИСАН"), QStringLiteral("РАСФОРМИРОВАН")}) {
        const qsizetype row = statusColumn.indexOf(status);
        if (row >= 0)
            findings << status + QStringLiteral(" (строка ") + QString::number(row + 1) + QStringLiteral(")");
    }
    if (findings.isEmpty())
        return {};
    return QStringLiteral("В таблице найдены упаковки с не допустимым статусом:\r\n") +
           findings.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nУдалите их из таблицы и попробуйте снова");
}

PackageSearch packagesOfType(const QString& answer, const QString& type)
{
    PackageSearch search;
    // Named so that it outlives result, which is bound by reference and may point into it.
    const json parsed = jsontext::parseOrDiscarded(answer);
    const json& result = jsontext::member(parsed, "result");
    if (!result.is_array())
        return search;
    // Counts elements of every type, so a caller can tell an empty answer (0) from one without
    // this type (above 0 with no codes).
    search.found = int(result.size());
    for (const json& element : result)
        if (jsontext::text(element, "generalPackageType") == type)
            search.codes << jsontext::text(element, "cis");
    return search;
}

QString errorMessage(const QString& answer)
{
    return jsontext::text(jsontext::parseOrDiscarded(answer), "error_message");
}

} // namespace AggregationDocs
