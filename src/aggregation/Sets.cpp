/*
 * Carries sets from raw code lines to finished documents, working on plain rows of cells without
 * any window. Lines are split into code and tail, checkCatalogue writes a state and the component
 * GTINs into each row, assignUnits swaps those GTINs for real unit codes, and markIncomplete then
 * turns rows that kept a GTIN into errors. The state cell is what ties the steps together: the
 * counting, the print list and the documents read it to decide which rows count as sets.
 * checkUnits and judgeSetInfo stand apart and only turn status data into a verdict with its
 * message.
 */
#include "aggregation/Sets.h"

#include "platform/DelimitedText.h"
#include "platform/JsonText.h"
#include "platform/Xlsx.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace jt = platform::jsontext;
using ojson = nlohmann::ordered_json;

namespace Sets {

namespace {

const QChar kGS = PackageFiles::kGS;

// The position is counted from 1, as in the code layouts below. When the string ends early, mid
// returns a shorter piece, so the comparison fails instead of reading past the end.
bool at(const QString& s, qsizetype pos1, QStringView what)
{
    return s.mid(pos1 - 1, what.size()) == what;
}

// value gives an empty string for a column the row does not have, so rows of different lengths can
// be read without a size check.
QString cell(const Row& row, int col)
{
    return row.value(col);
}

// Pads a short row with empty cells up to the column, since writing through row[col] past the end
// is not allowed.
void setCell(Row& row, int col, const QString& text)
{
    while (row.size() <= col)
        row << QString();
    row[col] = text;
}

std::string str(const QString& text)
{
    return text.toStdString();
}

// CDATA cannot hold "]]>": the text is split there into two sections.
QString cdata(QString text)
{
    // The first section keeps "]]" and the next one opens with ">", so neither contains the full
    // terminator and a reader that joins them gets the original text back.
    text.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
    return u"<![CDATA["_s + text + u"]]>"_s;
}

} // namespace

// A group separator already in the line decides the cut, and the tail keeps it as its first
// character. Without one, the cut follows from the length together with the identifiers expected
// at fixed positions; both must match. A line that fits no form comes back whole as the code with
// an empty tail, which callers take as a code without a tail.
PackageFiles::CodeTail splitLine(const QString& line, bool beer31)
{
    const qsizetype gs = line.indexOf(kGS);
    if (gs >= 0)
        return {line.left(gs), line.mid(gs)};
    PackageFiles::CodeTail out{line, {}};
    const qsizetype n = line.size();
    // Puts back the separator the line lacks. A line of 30 characters with "93" at position 25
    // gives a code of 24 characters and a tail of the separator plus the last 6.
    const auto cut = [&](qsizetype codeLength) {
        out.code = line.left(codeLength);
        out.tail = kGS + line.mid(codeLength);
    };
    // For tails of two parts: a separator goes before each. With 76 characters the code takes 24,
    // the "91" part 6 and the "92" part the remaining 46, which is why "92" is looked for at
    // position 31 (24 + 6 + 1).
    const auto cutKey = [&](qsizetype codeLength) {
        out.code = line.left(codeLength);
        out.tail = kGS + line.mid(codeLength, 6) + kGS + line.mid(codeLength + 6);
    };
    if (n == 30 && at(line, 25, u"93"))
        cut(24);
    else if (n == 31 && beer31 && at(line, 26, u"93"))
        cut(25);
    else if (n == 32 && at(line, 27, u"93"))
        cut(26);
    else if (n == 76 && at(line, 25, u"91") && at(line, 31, u"92"))
        cutKey(24);
    else if ((n == 83 || n == 127) && at(line, 32, u"91") && at(line, 38, u"92"))
        cutKey(31);
    return out;
}

QStringList setCodeLines(const QByteArray& bytes)
{
    QStringList taken;
    for (const QString& line : PackageFiles::linesOf(bytes)) {
        // The length is measured after trimming, so padding cannot lift a short line over the
        // limit: 24 characters is the shortest line kept.
        const QString t = platform::TrimControls(line);
        if (t.size() > 23)
            taken << t;
    }
    return taken;
}

// The two empty results differ for the caller: nullopt makes checkCatalogue mark the row as not
// found, while an empty list means the catalogue answered but named no card.
std::optional<QList<Card>> readCards(const QString& answer)
{
    if (answer.trimmed().isEmpty())
        return std::nullopt;
    const nlohmann::json root = jt::parseOrDiscarded(answer.toUtf8());
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    QList<Card> cards;
    const nlohmann::json& result = jt::member(root, "result");
    if (!result.is_array())
        return cards;
    // The cells of all cards of the answer together stay within the cap: a card that
    // would pass it, and every card after it, brings no composition.
    qsizetype total = 0;
    bool capped = false;
    for (const nlohmann::json& item : result) {
        Card card;
        card.isSet = jt::text(item, "is_set") == u"true"_s;
        card.name = jt::text(item, "good_name");
        const nlohmann::json& members = jt::member(item, "set_gtins");
        if (card.isSet && members.is_array()) {
            card.tooLarge = capped;
            for (auto m = members.begin(); m != members.end() && !card.tooLarge; ++m) {
                const QString gtin = jt::text(*m, "gtin").trimmed();
                bool ok = false;
                const qint64 quantity = jt::text(*m, "quantity").trimmed().toLongLong(&ok);
                // An empty GTIN takes one cell whatever its quantity. A quantity that is not a
                // number, zero or negative counts as 1, so a listed component does not vanish from
                // the set.
                const qint64 times = gtin.isEmpty() ? 1 : ok ? std::max<qint64>(quantity, 1) : 1;
                // Tested before anything is appended. With 600 cells taken by earlier cards, a
                // component with quantity 400 still fits because the sum is exactly 1000, while
                // 401 sets the cap.
                if (total + card.composition.size() + times > kMaxComposition) {
                    card.tooLarge = capped = true;
                    break;
                }
                for (qint64 i = 0; i < times; ++i)
                    card.composition << gtin;
            }
            if (card.tooLarge)
                card.composition.clear();
            total += card.composition.size();
        }
        cards << card;
    }
    return cards;
}

// Works from the top down, which the reuse of answers depends on: a row can copy its neighbour
// only because the row above has already been filled. Only adjacent rows share an answer, so GTINs
// in the order A, A, B, A lead to three requests.
int checkCatalogue(QList<Row>& rows, const std::function<QString(const QString& gtin)>& fetch)
{
    std::optional<QString> lastAsked;
    for (int r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        // Cutting the row to its fixed cells removes the composition of an earlier check; padding
        // it makes the direct writes to the state and name cells valid.
        if (row.size() > kFirstUnitCol)
            row.resize(kFirstUnitCol);
        while (row.size() < kFirstUnitCol)
            row << QString();
        const QString gtin = gtinOf(cell(row, 1));
        if (r > 0 && lastAsked && gtin == *lastAsked) {
            const Row& above = rows[r - 1];
            // The row keeps its own number, code and tail and takes state, name and composition
            // from above. A failed answer is copied the same way, so a run of rows does not repeat
            // a failing request.
            row = row.mid(0, kStateCol) + above.mid(kStateCol);
            continue;
        }
        lastAsked = gtin;
        const std::optional<QList<Card>> cards = readCards(fetch(gtin));
        if (!cards) {
            row[kStateCol] = kError;
            row[kNameCol] = kNotFound;
            continue;
        }
        // The column runs on across the cards: compositions are laid side by side in the one row,
        // while state and name are overwritten by each card, so those of the last card stand.
        int next = kFirstUnitCol;
        bool tooLarge = false;
        for (const Card& card : *cards) {
            row[kStateCol] = card.isSet ? kSet : kError;
            for (const QString& unit : card.composition)
                setCell(row, next++, unit);
            row[kNameCol] = card.name;
            tooLarge = tooLarge || card.tooLarge;
        }
        // A composition too large to lay out is no set the program can build.
        if (tooLarge) {
            row[kStateCol] = kError;
            row.resize(kFirstUnitCol);
        }
    }
    int sets = 0;
    for (int r = 0; r < rows.size(); ++r) {
        // Cell 0 exists in every row here because the loop above brought each to at least five
        // cells. Counting in this second pass takes in the rows that copied their state.
        rows[r][0] = QString::number(r + 1);
        sets += rows[r][kStateCol] == kSet;
    }
    return sets;
}

// Matching is by containment, so a GTIN cell takes a code that has the GTIN anywhere in it. If
// codes 0 and 2 of the pool contain it, the first such cell gets code 0, the second gets code 2
// and a third keeps its GTIN, which markIncomplete looks for afterwards.
QStringList assignUnits(QList<Row>& rows, const QStringList& pool)
{
    // The first unused code holding a text: each text's codes are listed once, in pool
    // order, and a cursor moves past the used ones, so a GTIN repeated over thousands
    // of sets costs one pass of the pool, not one per cell.
    struct Candidates
    {
        QList<int> codes;
        qsizetype next = 0;
    };
    QHash<QString, Candidates> byText;
    // Shared by all texts, because one code can contain several of them; without it the same unit
    // could end up in two sets.
    std::vector<bool> used(size_t(pool.size()), false);
    for (Row& row : rows)
        for (int col = kFirstUnitCol; col < row.size(); ++col) {
            const QString text = row[col];
            if (text.trimmed().isEmpty())
                continue;
            auto it = byText.find(text);
            if (it == byText.end()) {
                Candidates c;
                for (int i = 0; i < pool.size(); ++i)
                    if (pool[i].contains(text))
                        c.codes << i;
                it = byText.insert(text, c);
            }
            Candidates& c = *it;
            // Codes in this list may have been taken through another text since the last visit, so
            // the cursor skips them before the list is judged exhausted.
            while (c.next < c.codes.size() && used[size_t(c.codes[c.next])])
                ++c.next;
            if (c.next == c.codes.size())
                continue;
            const int chosen = c.codes[c.next++];
            used[size_t(chosen)] = true;
            row[col] = pool[chosen];
        }
    QStringList left;
    for (int i = 0; i < pool.size(); ++i)
        if (!used[size_t(i)])
            left << pool[i];
    return left;
}

// The length of 13 is the sign of a GTIN that found no code. This has to follow assignUnits:
// before it, every row with a GTIN in its composition would be marked. One such cell is enough,
// hence the break.
void markIncomplete(QList<Row>& rows)
{
    for (Row& row : rows)
        for (int col = kFirstUnitCol; col < row.size(); ++col)
            if (row[col].size() == 13) {
                setCell(row, kStateCol, kError);
                break;
            }
}

// Counts the states as they stand now, so after markIncomplete the result can be lower than the
// number checkCatalogue returned.
int countSets(const QList<Row>& rows)
{
    return int(
        std::count_if(rows.cbegin(), rows.cend(), [](const Row& r) { return cell(r, kStateCol) == kSet; }));
}

// The checks run in a fixed order and the first that fails gives the verdict, so a table with
// several faults reports one at a time. A code counts as imported by its emission text alone. An
// empty list passes.
UnitCheck checkUnits(const QList<UnitRow>& rows)
{
    const QString circulating = u"В ОБОРОТЕ"_s;
    const QString applied = u"НАНЕСЕН"_s;
    const auto imported = [](const UnitRow& r) { return r.emission == u"Ввезен в РФ (FOREIGN)"_s; };
    const auto failure = [](UnitFault fault, const QString& text) { return UnitCheck{fault, text}; };
    if (std::any_of(rows.cbegin(), rows.cend(), [](const UnitRow& r) { return r.status == u"ЭМИТИРОВАН"_s; }))
        return failure(UnitFault::Emitted, u"ОШИБКА!\r\nВ таблице присутствуют коды в статусе ЭМИТИРОВАН\r\n"
                                           u"Они еще не обработаны в базе ГИС МТ\r\nПодождите минуту и "
                                           u"попробуйте снова"_s);
    // all_of is true for an empty list, so the emptiness test keeps a table without rows from
    // being reported as fully applied.
    const bool allApplied = !rows.isEmpty() && std::all_of(rows.cbegin(), rows.cend(), [&](const UnitRow& r) {
        return r.status == applied && !imported(r);
    });
    if (allApplied)
        return failure(UnitFault::AllApplied, u"ВНИМАНИЕ!\r\nВсе коды единиц в таблице в статусе НАНЕСЕН\r\n"
                                              u"Введите коды в оборот, потом сформируйте наборы!"_s);
    // Names each status once, sorted, for the rows the given predicate picks out, however many
    // codes share it.
    const auto statusMessage = [&](const auto& counted) {
        QStringList statuses;
        for (const UnitRow& r : rows)
            if (counted(r) && !statuses.contains(r.status))
                statuses << r.status;
        statuses.sort();
        return failure(UnitFault::Status, u"ОШИБКА! В таблице найдены коды в статусе "_s +
                                              statuses.join(u", "_s) +
                                              u"\r\nУдалите эти коды и попробуйте заново"_s);
    };
    if (std::any_of(rows.cbegin(), rows.cend(),
                    [&](const UnitRow& r) { return !imported(r) && r.status != circulating; }))
        return statusMessage([&](const UnitRow& r) { return r.status != circulating; });
    // Imported codes may still be merely applied; other codes must be in circulation already,
    // which the check above has settled by the time this one runs.
    const auto importedFails = [&](const UnitRow& r) {
        return imported(r) && r.status != applied && r.status != circulating;
    };
    if (std::any_of(rows.cbegin(), rows.cend(), importedFails))
        return statusMessage(importedFails);
    if (std::any_of(rows.cbegin(), rows.cend(),
                    [](const UnitRow& r) { return r.extended.contains(u"УПАКОВАН!"_s); }))
        return failure(UnitFault::Packed, u"ОШИБКА!\r\nВ таблице найдены коды уже состоящие в наборе\r\n"
                                          u"Удалите эти коды и попробуйте заново"_s);
    if (std::any_of(rows.cbegin(), rows.cend(),
                    [](const UnitRow& r) { return r.packageType == kSetPackage; }))
        return failure(UnitFault::SetCodes, u"ОШИБКА!\r\nВ таблице с кодами товаров найдены коды наборов\r\n"
                                            u"Удалите эти коды и попробуйте заново"_s);
    return {};
}

// Counts every fault over the whole answer first and only then chooses a message, so the totals
// shown cover the batch. The order matters: units among the sets are reported before any status.
// With 10 codes of which 3 are introduced, the partial message names 3; with all 10 introduced,
// the message for the whole table is used.
QString judgeSetInfo(const QString& answer)
{
    const nlohmann::json root = jt::parseOrDiscarded(answer.toUtf8());
    // An empty array is refused together with unreadable answers. Otherwise the total would be 0
    // and "introduced == all" would hold below with no codes at all.
    if (root.is_discarded() || !root.is_array() || root.empty())
        return u"ОШИБКА!\r\nНе удалось получить информацию по наборам\r\nПопробуйте проверить позже"_s;
    const qsizetype all = qsizetype(root.size());
    qsizetype units = 0, emitted = 0, introduced = 0, formed = 0;
    for (const nlohmann::json& element : root) {
        const nlohmann::json& info = jt::member(element, "cisInfo");
        units += jt::text(info, "packageType") != u"SET"_s;
        const QString status = jt::text(info, "status");
        emitted += status == u"EMITTED"_s;
        introduced += status == u"INTRODUCED"_s;
        const nlohmann::json& child = jt::member(info, "child");
        // A set counts as formed once its list of children holds something; a missing or empty
        // list means it is still open.
        formed += child.is_array() && !child.empty();
    }
    const auto n = [](qsizetype count) { return QString::number(count); };
    if (units > 0)
        return u"ОШИБКА!\r\nВ таблице наборов найдены коды единиц (всего "_s + n(units) +
               u" шт.)\r\nУдалите коды единиц из таблицы наборов и попробуйте заново"_s;
    if (emitted > 0)
        return u"ОШИБКА!\r\nНе все коды в таблице наборов (всего "_s + n(emitted) +
               u" шт.) готовы к формированию\r\nПодождите пару минут и сформируйте наборы заново"_s;
    if (introduced == all)
        return u"ОШИБКА!\r\nВсе коды в таблице наборов уже в обороте\r\nСформировать наборы повторно не возможно"_s;
    if (introduced > 0)
        return u"ОШИБКА!\r\nЧасть кодов в таблице наборов (всего "_s + n(introduced) +
               u" шт.) уже в обороте\r\nУдалите их из таблицы и попробуйте заново"_s;
    if (formed == all)
        return u"ОШИБКА!\r\nВсе коды наборов уже сформированы\r\nСформировать наборы повторно не возможно"_s;
    if (formed > 0)
        return u"ОШИБКА!\r\nЧасть кодов наборов (всего "_s + n(formed) +
               u" шт.) уже сформирована\r\nУдалите их из таблицы и попробуйте заново"_s;
    return {};
}

QStringList printList(const QList<Row>& rows, const QStringList& unitCodes, const QStringList& unitTails,
                      const std::function<void(int row)>& step)
{
    // The first code-grid row of each code, as a scan from the top would find it.
    QHash<QString, int> firstRow;
    firstRow.reserve(unitCodes.size());
    // insert would replace an earlier entry, so the contains test is what keeps the first row when
    // a code occurs twice.
    for (int i = 0; i < unitCodes.size(); ++i)
        if (!firstRow.contains(unitCodes[i]))
            firstRow.insert(unitCodes[i], i);
    QStringList list;
    for (int index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        if (cell(row, kStateCol) != kSet || cell(row, kFirstUnitCol).isEmpty())
            continue;
        if (step && index % 100 == 0)
            step(index);
        // Code and tail are joined into one line. When the tail begins with the group separator,
        // as those from splitLine do, splitting the line again cuts it at the same place.
        list << cell(row, 1) + cell(row, 2);
        for (int col = kFirstUnitCol; col < row.size(); ++col) {
            if (row[col].trimmed().isEmpty())
                continue;
            const auto it = firstRow.constFind(row[col]);
            list << (it == firstRow.cend() ? row[col] : unitCodes[*it] + unitTails.value(*it));
        }
    }
    return list;
}

// Types set, unit, unit, set, unit give "Набор 1", "1/1", "1/2", "Набор 2", "2/1". The result has
// one text per input row, in the same order, so it can be written down a grid column directly.
QStringList labelColumn(const QStringList& packageTypes)
{
    QStringList texts;
    int set = 0, unit = 0;
    for (const QString& type : packageTypes) {
        if (type == kSetPackage) {
            ++set;
            unit = 0;
            texts << u"Набор "_s + QString::number(set);
        } else {
            texts << QString::number(set) + u'/' + QString::number(++unit);
        }
    }
    return texts;
}

QByteArray naborXml(const QString& inn, const QList<Row>& rows)
{
    const QString crlf = u"\r\n"_s;
    QString text;
    text += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + crlf;
    text += u"<unit_pack action_id=\"30\" version=\"1\">"_s + crlf;
    text += u"<organisation>"_s + crlf + u"<id_info>"_s + crlf;
    // The INN sits in an attribute, where CDATA is not possible, so it is escaped; codes sit in
    // element text and go through cdata.
    text += u"<LP_info LP_TIN=\""_s + inn.toHtmlEscaped() + u"\"/>"_s + crlf;
    text += u"</id_info>"_s + crlf + u"</organisation>"_s + crlf;
    for (const Row& row : rows) {
        text += u"<pack_content>"_s + crlf;
        text += u"<pack_code>"_s + cdata(cell(row, 1)) + u"</pack_code>"_s + crlf;
        if (cell(row, kStateCol) == kSet)
            for (int col = kFirstUnitCol; col < row.size(); ++col)
                if (!row[col].isEmpty())
                    text += u"      <cis>"_s + cdata(row[col]) + u"</cis>"_s + crlf;
        text += u"</pack_content>"_s + crlf;
    }
    text += u"</unit_pack>"_s + crlf;
    // The file declares UTF-8, so it is written in UTF-8: for the digits and Latin
    // letters of codes and INN the same bytes as single-byte text.
    return text.toUtf8();
}

QString proposedXmlName(const QString& inn, const QDate& today)
{
    return u"Наборы ИНН"_s + inn + u'_' + today.toString(u"dd.MM.yyyy"_s);
}

// ordered_json writes the keys in the order they are assigned here; the plain json type would sort
// them by name. Blank composition cells are left out of "sntins".
QByteArray aggregationDocument(const QString& inn, const QList<Row>& rows)
{
    ojson document;
    document["participantId"] = str(inn);
    ojson units = ojson::array();
    for (const Row& row : rows) {
        if (cell(row, kStateCol) != kSet)
            continue;
        ojson sntins = ojson::array();
        for (int col = kFirstUnitCol; col < row.size(); ++col) {
            const QString code = row[col].trimmed();
            if (!code.isEmpty())
                sntins.push_back(str(code));
        }
        ojson unit;
        unit["aggregationType"] = "AGGREGATION";
        unit["unitSerialNumber"] = str(cell(row, 1));
        unit["unitSerialNumberType"] = "PRODUCT_SET";
        unit["sntins"] = sntins;
        units.push_back(unit);
    }
    document["aggregationUnits"] = units;
    return QByteArray::fromStdString(document.dump());
}

QByteArray disaggregationDocument(const QString& inn, const QString& setCode)
{
    ojson document;
    document["participant_inn"] = str(inn);
    document["products_list"] = ojson::array({ojson{{"uitu", str(setCode)}}});
    return QByteArray::fromStdString(document.dump());
}

// The number of widths sets the number of columns: a longer row is cut to it and a shorter one
// padded. Three widths and a row of five cells save the first three.
bool saveTable(const QString& path, const QList<Row>& rows, const QList<int>& widths, QString* error)
{
    platform::XlsxWriter book;
    const int framed = book.addStyle({false, false, true});
    book.addSheet(u"Описание наборов"_s);
    for (int col = 0; col < widths.size(); ++col)
        book.setColumnWidthPixels(col, std::max(widths[col], 1));
    book.setPaperSize(9);
    book.setLandscape();
    for (const Row& row : rows) {
        // Every row as wide as the grid, so each of its cells gets its frame; the
        // writer keeps the group separator as the format's "_x001D_" escape.
        Row cells = row.mid(0, widths.size());
        while (cells.size() < widths.size())
            cells << QString();
        book.appendRow(cells, framed);
    }
    return book.save(path, error);
}

QString logMoment(const QDateTime& moment)
{
    // Dots separate the time because a colon is not allowed in Windows file names. Without an
    // AM/PM part in the format, "hh" counts 24 hours.
    return moment.toString(u"dd.MM.yyyy_hh.mm.ss"_s);
}

} // namespace Sets
