/*
 * Builds an upload workbook from a JSON description and adds the table's cards of one heading to
 * its first sheet. write checks the description, then passes each sheet through readSheet and
 * writeRows; the card rows follow on the first sheet only. The target path is used solely by the
 * final save, so a malformed sheet ends the work before any file is written.
 */
#include "catalogue/core/NkUploadTemplate.h"

#include "platform/JsonText.h"
#include "platform/Xlsx.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace NkUploadTemplate {

namespace {

using json = nlohmann::json;
namespace jt = platform::jsontext;

// Zero-based cell bounds, the last row and column included, in the order the description lists
// them.
struct Range
{
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
};

// The result is false in every case, so a caller can report and leave in one return statement.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// A sheet's rows (texts) and merged ranges; false for members of the wrong form.
bool readSheet(const json& sheet, QString& name, QList<QStringList>& rows, QList<Range>& merges)
{
    if (!sheet.is_object() || !sheet.contains("name") || !sheet["name"].is_string())
        return false;
    name = jt::text(sheet, "name");
    const json& r = jt::member(sheet, "rows");
    if (!r.is_array())
        return false;
    for (const json& row : r) {
        if (!row.is_array())
            return false;
        QStringList texts;
        for (const json& cell : row) {
            if (!cell.is_string())
                return false;
            texts << QString::fromStdString(cell.get<std::string>());
        }
        rows << texts;
    }
    // Merges are optional: when the member is no array, the sheet is read without them. A
    // malformed range inside the array refuses the sheet.
    const json& m = jt::member(sheet, "merges");
    if (m.is_array())
        for (const json& range : m) {
            if (!range.is_array() || range.size() != 4)
                return false;
            int v[4];
            for (size_t i = 0; i < 4; ++i) {
                // The type is tested before the value is fetched, since get<int> throws on a
                // string or another non-number.
                if (!range[i].is_number_integer() || range[i].get<int>() < 0 || range[i].get<int>() > 255)
                    return false;
                v[i] = range[i].get<int>();
            }
            merges.append({v[0], v[1], v[2], v[3]});
        }
    return true;
}

// The rows of a sheet, a merged range's text written once over its cells.
void writeRows(platform::XlsxWriter& w, const QList<QStringList>& rows, const QList<Range>& merges)
{
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            // For a range 0, 0, 0, 2 the cell (0, 0) writes the merge with its text, while (0, 1)
            // and (0, 2) are inside but not first and are skipped. Writing them as plain cells
            // would put content into the merged area.
            bool inside = false, first = false;
            for (const Range& m : merges)
                if (r >= m.firstRow && r <= m.lastRow && c >= m.firstCol && c <= m.lastCol) {
                    inside = true;
                    first = r == m.firstRow && c == m.firstCol;
                    if (first)
                        w.mergeRange(m.firstRow, m.firstCol, m.lastRow, m.lastCol, rows.at(r).at(c));
                }
            if (!inside)
                w.setCell(r, c, rows.at(r).at(c));
        }
}

} // namespace

bool write(const QByteArray& description, const QList<QStringList>& table, const QString& heading,
           const QString& path, QString* error)
{
    if (description.isEmpty() || description.size() > kMaxBytes)
        return fail(error, u"Не удалось прочитать шаблон для загрузки"_s);
    const json doc = jt::parseOrDiscarded(description);
    const json& sheets = jt::member(doc, "sheets");
    if (!sheets.is_array())
        return fail(error, u"Не удалось прочитать шаблон для загрузки"_s);
    if (sheets.empty())
        return fail(error, u"В шаблоне для загрузки нет ни одного листа"_s);
    platform::XlsxWriter w;
    bool firstSheet = true;
    for (const json& sheet : sheets) {
        QString name;
        QList<QStringList> rows;
        QList<Range> merges;
        if (!readSheet(sheet, name, rows, merges))
            return fail(error, u"Не удалось прочитать шаблон для загрузки"_s);
        w.addSheet(name);
        writeRows(w, rows, merges);
        // exchange hands back the old value, true on the first pass and false afterwards, so later
        // sheets stop here without cards.
        if (!std::exchange(firstSheet, false))
            continue;
        // Cards start at index 4, the fifth row, or directly below a longer head: three head rows
        // give 4, six give 6.
        int at = std::max(4, int(rows.size()));
        // Row 0 of the table holds titles, not a card.
        for (int r = 1; r < table.size(); ++r) {
            const QStringList& card = table.at(r);
            // value() gives an empty string for a missing column, so a short row is simply
            // compared as empty here and leaves blank cells below.
            if (card.value(0) != heading)
                continue;
            w.setNumber(at, 0, heading.toDouble());
            for (int c = 1; c <= 9; ++c)
                w.setCell(at, c, card.value(c));
            w.setCell(at, 10, u"На модерации"_s);
            ++at;
        }
    }
    // A heading without matching cards is no failure: the template is saved with its own rows
    // alone.
    return w.save(path, error);
}

} // namespace NkUploadTemplate
