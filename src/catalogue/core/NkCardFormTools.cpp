// The two tools that prepare a client's order table: "1" converts and checks it,
// "2" writes the GTINs and card ids of the participant's catalogue cards into it.
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkCardList.h"
#include "catalogue/core/NkCardRek.h"
#include "common/Hosts.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimeEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Turns the order table in sgNK into the form's working layout, then completes it with data
// fetched from the national catalogue. sbCheckClick converts in place, handing over to
// orderTableTool for the "order" style. Both build the product name out of other columns, report
// what they cannot resolve, and merge rows of one name by summing their quantities. sbPereborClick
// then prepares two columns for GetAllGoodsNK, which matches cards to rows by the name in column
// 1. The conversion therefore has to come first, since it settles the names. Row 0 holds the
// titles throughout, so data loops start at 1.
void box(const QString& text)
{
    platform::prompt().showMessage(text);
}

// A sorted list without duplicates.
QStringList sortedUnique(QStringList values)
{
    // std::unique drops only neighbouring equals, so the sort has to come before it.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Replaces a report file beside the program: windows-1251, CR LF; a failure is
// left unreported, as the report is only a help.
void writeReport(const QString& name, const QStringList& values)
{
    QByteArray bytes;
    for (const QString& v : values)
        bytes += platform::toCp1251(v) + "\r\n";
    platform::writeFileAtomically(platform::homePath(name), bytes);
}

// Two spaces follow each value, the last one included, which sets the list apart from the text
// appended after it.
QString listed(const QStringList& values)
{
    QString out;
    for (const QString& v : values)
        out += v + u"  "_s;
    return out;
}

// Compares the trimmed text in lower case, so a blank cell, " НЕТ " and "Без товарного знака" all
// count as no brand.
bool realBrand(const QString& brand)
{
    const QString lower = brand.trimmed().toLower();
    return !lower.isEmpty() && lower != u"без товарного знака"_s && lower != u"нет"_s;
}

// What tool "1" tells when it is done: the codes ordered and the codes left after it.
QString orderCounts(long long ordered, long long after)
{
    return u"Количество кодов в заказе клиента: "_s + QString::number(ordered) + u"\r\n"_s +
           u"Количество кодов  после  обработки: "_s + QString::number(after);
}

} // namespace

// Converts the table in one pass over the rows, resolves countries in a second, then merges rows
// by name. It returns false only when a quantity cannot be read, and nothing has been changed
// then. A country left unresolved stops it later, with the conversion already written to the grid
// but no rows merged.
bool TNkCardForm::orderTableTool()
{
    const NkProfile::Tools& t = m_profile.tools;
    platform::StringGrid& g = *sgNK;
    const auto cell = [&g](int col, int row) { return g.Cells(col, row); };
    const auto put = [&g](int col, int row, const QString& v) { g.setCells(col, row, v); };
    // Gives 0 for a text that is no whole number, an empty one included; only a caller that passes
    // `ok` can tell this from a real 0.
    const auto quantity = [&](int r, bool* ok = nullptr) {
        return cell(t.quantityCol, r).trimmed().toLongLong(ok);
    };
    // Every quantity is read before anything changes: a table with one that is no whole
    // number stays as it was, rather than half converted.
    for (int r = 1; r < g.RowCount(); ++r) {
        bool ok = false;
        quantity(r, &ok);
        if (!ok) {
            g.setRow(r);
            box(u"Не удалось просчитать количество кодов в заказе. Проверьте первую колонку"_s);
            return false;
        }
    }
    // A switch the form does not have is looked up as null and counts as off.
    const auto on = [this](const QString& name) {
        const QCheckBox* s = switches.value(name);
        return s && s->isChecked();
    };
    const QString noBrand = u"Без товарного знака"_s;
    g.beginUpdate();
    if (t.orderColumns > 0)
        g.setColCount(t.orderColumns);
    for (int r = 1; r < g.RowCount(); ++r) {
        const QString brand = cell(t.brandCol, r).trimmed();
        // Gives a missing brand one exact spelling, which the comparison with noBrand further down
        // relies on.
        put(t.brandCol, r, brand.isEmpty() || brand.toLower() == u"без товарного знака"_s ? noBrand : brand);
        for (int c : t.trimmedCols)
            put(c, r, cell(c, r).trimmed());
        for (int c : t.upperCols)
            put(c, r, cell(c, r).trimmed().toUpper());
        put(t.kindCol, r, t.kindText);
        QString name = cell(t.nameCol, r).trimmed();
        // The full name is stored in its own column first, because the working name then loses
        // everything up to its first comma: "A12, shirt" is kept as it is there and goes on as
        // "shirt". A name without a comma is used whole.
        if (t.originalNameCol >= 0) {
            put(t.originalNameCol, r, name);
            if (const qsizetype comma = name.indexOf(u','); comma >= 0)
                name = name.mid(comma + 1).trimmed();
        }
        if (on(t.brandSwitch) && cell(t.brandCol, r).trimmed() != noBrand)
            name += u", "_s + cell(t.brandCol, r).trimmed();
        // The volume is joined to its unit in lower case, so 50 and "МЛ" add ", 50 мл" to the
        // name.
        if (on(t.volumeSwitch))
            name += u", "_s + cell(t.volumeCol, r).trimmed() + u' ' + cell(t.unitCol, r).trimmed().toLower();
        put(t.nameCol, r, name);
    }
    // Countries by name into their codes.
    for (int r = 1; r < g.RowCount(); ++r) {
        const QString entry = NkCardRek::CountryEntryOf(cell(t.countryCol, r), t.countryAliases);
        if (!entry.isEmpty()) {
            // The code is the two characters just before the bar: with the bar at position 5 these
            // are positions 3 and 4. An entry without a bar is written whole, and a country with
            // no entry keeps its text for the check below to find.
            const qsizetype bar = entry.indexOf(u'|');
            put(t.countryCol, r, bar < 0 ? entry : entry.mid(std::max<qsizetype>(0, bar - 2), 2));
        }
    }
    g.endUpdate();
    for (int r = 1; r < g.RowCount(); ++r) {
        const QString country = cell(t.countryCol, r).trimmed();
        // Only the length is tested: two characters pass as a code, and an empty country is
        // allowed. The first row that fails is selected and ends the run.
        if (!country.isEmpty() && country.size() != 2) {
            g.setRow(r);
            box(u"Не удалось определить страну производства в таблице "_s + country +
                u" исправьте ее и попробуйте снова"_s);
            return true;
        }
    }
    if (!t.regulationEditor.isEmpty())
        for (int r = 1; r < g.RowCount(); ++r)
            if (cell(t.regulationCol, r).trimmed().isEmpty())
                put(t.regulationCol, r, textOf(t.regulationEditor));

    // Summed before the merge, to be shown beside the total taken after it. Merging moves
    // quantities between rows without dropping them, so the two figures should agree.
    long long ordered = 0;
    for (int r = 1; r < g.RowCount(); ++r)
        ordered += quantity(r);
    box(u"Количество кодов в заказе: "_s + QString::number(ordered));
    // Later rows of the same name add their quantity to the first and are dropped.
    g.beginUpdate();
    for (int r = 1; r < g.RowCount(); ++r) {
        // Every quantity was checked at the start, so an empty one here belongs to a row already
        // merged into an earlier one.
        if (cell(t.quantityCol, r).trimmed().isEmpty())
            continue;
        const long long own = quantity(r);
        long long total = own;
        for (int other = r + 1; other < g.RowCount(); ++other)
            if (cell(t.nameCol, other) == cell(t.nameCol, r) &&
                !cell(t.quantityCol, other).trimmed().isEmpty()) {
                total += quantity(other);
                put(t.quantityCol, other, QString());
            }
        // Rows of 5, 3 and 2 with one name leave 10 in the first and two emptied cells. If the
        // later rows add 0, the first keeps its text as typed.
        if (total != own)
            put(t.quantityCol, r, QString::number(total));
    }
    // Goes from the bottom up, so that deleting a row does not shift the ones still to be visited.
    for (int r = g.RowCount() - 1; r >= 1; --r)
        if (cell(t.quantityCol, r).isEmpty())
            DeleteARow(&g, r);
    g.endUpdate();
    long long after = 0;
    for (int r = 1; r < g.RowCount(); ++r)
        after += quantity(r);
    box(orderCounts(ordered, after));
    AutoSizeSgNK(0);
    lbItog->setText(QString::number(g.RowCount() - 1));
    box(u"Сохраните таблицу для последующей работы"_s);
    return true;
}

// Works through numbered steps on the whole table. The checks of steps 6 to 8 only report and let
// the run go on, while a failed TN VED check in step 9 or 10 ends it before anything is merged.
// `rows` stays valid until step 13, the first to change the row count.
void TNkCardForm::sbCheckClick()
{
    const NkProfile::Tools& t = m_profile.tools;
    if (t.style == "order"_L1) {
        orderTableTool();
        return;
    }
    platform::StringGrid& g = *sgNK;
    const int rows = g.RowCount();
    const auto cell = [&g](int col, int row) { return g.Cells(col, row); };
    const auto put = [&g](int col, int row, const QString& v) { g.setCells(col, row, v); };

    g.beginUpdate();
    // 1. The client's columns into the working table's places.
    bool client = !t.clientTitles.isEmpty();
    // The layout counts as the client's only if every expected heading stands in its place;
    // otherwise the columns are left where they are.
    for (int c = 0; c < t.clientTitles.size(); ++c)
        client = client && cell(c, 0) == t.clientTitles.at(c);
    if (client) {
        // The converted table keeps the working table's columns, so that the card id
        // tool "2" writes stays with the table.
        if (g.ColCount() < t.columns)
            g.setColCount(t.columns);
        // Copies run one after another in the given order, so a column that is both source and
        // target must be read before it is overwritten. Row 0 is copied too, and the titles
        // written last replace what it brought along.
        for (const auto& [from, to] : t.copies)
            for (int r = 0; r < rows; ++r)
                put(to, r, cell(from, r));
        for (int c : t.emptied)
            for (int r = 0; r < rows; ++r)
                put(c, r, QString());
        for (auto it = t.titles.cbegin(); it != t.titles.cend(); ++it)
            put(it.key(), 0, it.value());
    }
    // The steps below write up to column 15, so they need at least 16 columns, and t.columns has
    // to provide them.
    if (g.ColCount() < 16)
        g.setColCount(t.columns);
    // The profile's own regulation goes first, then the second entry of cbStandart if there is
    // one, else nothing. It only fills cells that are empty.
    const QString regulation = !t.regulation.isEmpty()   ? t.regulation
                               : cbStandart->count() > 1 ? cbStandart->itemText(1)
                                                         : QString();
    for (int r = 1; r < rows; ++r) {
        // 2. and 3. Brands, article types, upper-cased attributes and defaults.
        if (!realBrand(cell(2, r)))
            put(2, r, u"Без товарного знака"_s);
        else
            put(2, r, cell(2, r).trimmed());
        const QString type = cell(3, r).trimmed();
        put(3, r, type.isEmpty() || type.toLower() == u"артикул"_s ? u"Артикул"_s : type);
        put(4, r, cell(4, r).trimmed());
        for (int c : {5, 6, 7, 8})
            put(c, r, cell(c, r).trimmed().toUpper());
        // "---" marks a row without a size. The naming step tests for exactly this text, so both
        // places must change together.
        if (cell(8, r).isEmpty())
            put(8, r, u"---"_s);
        for (int c : {9, 10, 11, 13})
            put(c, r, cell(c, r).trimmed());
        if (cell(12, r).isEmpty())
            put(12, r, regulation);
        put(15, r, t.technicalWord);
    }
    // 4. The product names.
    const auto on = [this](const char* name) {
        const QCheckBox* s = switches.value(QLatin1String(name));
        return s && s->isChecked();
    };
    const QStringList& genders = m_profile.list(u"genders"_s);
    for (int r = 1; r < rows; ++r) {
        const QString kind = NkCardKit::FirstUpper(cell(5, r)).trimmed();
        QString name = kind;
        // The match is exact and column 7 was upper-cased above, so the list has to be in upper
        // case as well. Positions 0, 1 and 3 add a word; position 2 and a value not in the list
        // (-1) add none.
        const int item = genders.indexOf(cell(7, r));
        if (item == 0 || item == 1 || item == 3)
            name += toolGenderWord(kind, item);
        if (on("cbBrand") && realBrand(cell(2, r)))
            name += u' ' + cell(2, r).trimmed();
        if (on(qPrintable(t.colourSwitch)))
            name += t.colourPrefix + cell(t.colourColumn, r).toLower();
        // Column 8 decides whether a size is named at all, and column 9 supplies the text.
        if (cell(8, r) != u"---"_s && on(qPrintable(t.sizeSwitch)))
            name += u", размер "_s + cell(9, r);
        if (on("cbArt"))
            name += u", "_s + cell(3, r).toLower() + u' ' + cell(4, r);
        if (t.composition && on("cbMaterial"))
            name += u", состав: "_s + cell(10, r).toLower();
        // The name takes the country as typed, which is why names are built before step 5 turns
        // the column into codes.
        if (on("cbCountry") && !cell(t.countryColumn, r).trimmed().isEmpty())
            name += u", "_s + cell(t.countryColumn, r).trimmed();
        put(1, r, name);
    }
    // 5. Countries into their codes.
    QHash<QString, QString> codes; // country text -> code (empty: none found)
    for (int r = 1; r < rows && t.countries; ++r) {
        QString country = cell(t.countryColumn, r).trimmed().toUpper();
        // Aliases are sought by the upper-cased text, so their keys must be upper case; a country
        // without an alias stands for itself.
        country = t.countryAliases.value(country, country);
        if (!codes.contains(country)) {
            const QString entry = NkCardRek::CountryEntryOf(country);
            codes.insert(country, entry.isEmpty() ? QString() : NkCardKit::CountryCode(entry));
        }
        const QString code = codes.value(country);
        // An unresolved country either stays as typed or is replaced by its upper-cased,
        // alias-resolved form, as the profile asks. Unless it has exactly two characters, step 6
        // collects it.
        if (!code.isEmpty())
            put(t.countryColumn, r, code);
        else if (!t.unknownCountryAsTyped)
            put(t.countryColumn, r, country);
    }
    g.endUpdate();

    // 6. to 8. Countries, colours and kinds that are not in their lists.
    const QSet<QString> colours(m_profile.list(m_profile.tableCheck.colourList).cbegin(),
                                m_profile.list(m_profile.tableCheck.colourList).cend());
    const QStringList kindList = t.kindList.isEmpty() ? QStringList() : unitList(t.kindList);
    const QSet<QString> kinds(kindList.cbegin(), kindList.cend());
    QStringList badCountries, badColours, badKinds;
    for (int r = 1; r < rows; ++r) {
        const QString country = cell(t.countryColumn, r).trimmed();
        if (t.countries && !country.isEmpty() && country.size() != 2)
            badCountries << country;
        if (t.colours && !cell(6, r).isEmpty() && !colours.contains(cell(6, r)))
            badColours << cell(6, r);
        // The comparison is exact and the column is in upper case by now. With no kind list named,
        // `kinds` is empty and every filled kind lands here, so reportOrder decides whether that
        // is shown.
        if (!cell(5, r).isEmpty() && !kinds.contains(cell(5, r)))
            badKinds << cell(5, r);
    }
    const struct Report
    {
        const char* name;
        QStringList values;
        const char16_t* file;
        const char16_t* head;
        const char16_t* tail;
    } reports[] = {{"countries", sortedUnique(badCountries), u"Страны не существуют.txt",
                    u"Не удалось определить страну производства в таблице ",
                    u" исправьте ее и попробуйте снова"},
                   {"colours", sortedUnique(badColours), u"Цвет не возможен.txt",
                    u"Цвета отсутствуют в списке допустимых ", u" исправьте их и попробуйте снова"},
                   {"kinds", sortedUnique(badKinds), u"Вид изделия кривой.txt",
                    u"Вид изделия отсутствуют в списке допустимых ", u" исправьте его и попробуйте снова"}};
    // The profile picks the reports and their order by name; an unknown name is passed over. A
    // report without values is skipped before writing, so its file from an earlier run stays as it
    // was.
    for (const QString& name : t.reportOrder) {
        const Report* found = std::find_if(std::begin(reports), std::end(reports),
                                           [&](const Report& r) { return name == QLatin1String(r.name); });
        if (found == std::end(reports) || found->values.isEmpty())
            continue;
        const Report& report = *found;
        writeReport(QString::fromUtf16(report.file), report.values);
        box(QString::fromUtf16(report.head) + u"\r\n"_s + listed(report.values) +
            QString::fromUtf16(report.tail));
    }

    // 9. and 10. The TN VED codes: ten digits, and a node of the picker's tree.
    for (int r = 1; r < rows; ++r)
        if (cell(11, r).trimmed().size() != 10) {
            box(u"Не все строки содержат 10 знаков ТН ВЭД. Первая ("_s + QString::number(r) +
                u"). Исправьте и попробуйте снова"_s);
            return;
        }
    // Without a host callback the list is empty, and then every row fails the lookup below.
    const QStringList nodes = host.tnvedNodes ? host.tnvedNodes() : QStringList();
    QSet<QString> known;
    // Node 0 is skipped, as are texts shorter than ten characters. Of the others only the first
    // ten count, so "1234567890 text" is known as "1234567890".
    for (int i = 1; i < nodes.size(); ++i)
        if (nodes.at(i).size() >= 10)
            known.insert(nodes.at(i).left(10));
    int firstUnknown = 0;
    // Every unknown code is marked, though only the first row is named in the message. A marked
    // code has 14 characters, so the next run stops at the length check until it is corrected.
    for (int r = 1; r < rows; ++r)
        if (!known.contains(cell(11, r))) {
            put(11, r, cell(11, r) + u"_НЕТ"_s);
            if (!firstUnknown)
                firstUnknown = r;
        }
    if (firstUnknown) {
        AutoSizeSgNK(0);
        box(u"Не все строки содержат допустимый ТН ВЭД. Первая ("_s + QString::number(firstUnknown) +
            u"). Сохраните таблицу и отправьте клиенту для редактирования"_s);
        return;
    }

    // 11. The ordered total; a quantity that is not a whole number counts as 0.
    const auto quantity = [&](int r, bool* ok = nullptr) { return cell(0, r).trimmed().toLongLong(ok); };
    long long ordered = 0;
    // Unlike orderTableTool, a quantity that cannot be read does not stop the run: each such row
    // brings its own message and the sum goes on.
    for (int r = 1; r < rows; ++r) {
        bool ok = false;
        const long long q = quantity(r, &ok);
        if (ok)
            ordered += q;
        else
            box(u"Не удалось просчитать количество кодов в заказе. Проверьте первую колонку"_s);
    }
    box(u"Количество кодов в заказе: "_s + QString::number(ordered));

    // 12. Rows of the same name merged into the first that holds a quantity.
    g.beginUpdate();
    // Indexing the rows by name once spares a scan of the whole table for each row. The lists hold
    // rows in ascending order.
    QHash<QString, QList<int>> byName;
    for (int r = 1; r < rows; ++r)
        byName[cell(1, r)] << r;
    for (int r = 1; r < rows; ++r) {
        if (cell(0, r).trimmed().isEmpty())
            continue;
        // `value` returns a copy, which the const reference keeps alive for this pass.
        const QList<int>& same = byName.value(cell(1, r));
        long long total = quantity(r);
        bool changed = false;
        for (int other : same) {
            if (other <= r)
                continue;
            // A row that is already empty adds 0. All later rows of the name are emptied here, so
            // the outer loop skips them when it reaches them.
            total += quantity(other);
            put(0, other, QString());
            changed = true;
        }
        if (changed && total != quantity(r))
            put(0, r, QString::number(total));
    }
    // 13. The merged rows go.
    QList<QStringList> kept{g.Rows(0)};
    for (int r = 1; r < rows; ++r)
        if (!cell(0, r).isEmpty())
            kept << g.Rows(r);
    g.setRowCount(int(kept.size()));
    for (int r = 0; r < kept.size(); ++r)
        g.setRows(r, kept.at(r));
    g.endUpdate();

    // 14. and 15.
    long long after = 0;
    // `rows` still holds the count from before the merge, so the grid has to be asked again from
    // here on.
    for (int r = 1; r < g.RowCount(); ++r)
        after += quantity(r);
    box(orderCounts(ordered, after));
    AutoSizeSgNK(0);
    if (t.hideCheckAfter)
        sbCheck->hide();
    lbItog->setText(QString::number(g.RowCount() - 1));
    box(u"Сохраните таблицу для последующей работы"_s);
}

// Makes room for the two result columns and titles them before the fetch, which writes into them.
// With exactColumns the grid is set to the profile's width even if it was wider; otherwise it is
// only ever widened.
void TNkCardForm::sbPereborClick()
{
    const NkProfile::Tools& t = m_profile.tools;
    if (t.exactColumns || sgNK->ColCount() < t.columns)
        sgNK->setColCount(t.columns);
    sgNK->setCells(t.gtinColumn, 0, u"GTIN"_s);
    sgNK->setCells(t.idColumn, 0, u"good_ID"_s);
    platform::pumpEvents();
    GetAllGoodsNK();
    platform::pumpEvents();
    AutoSizeSgNK(0);
}

// Requests the first page, whose answer also gives the total, and derives the further pages from
// that. Each page is written to the grid as it arrives, so a later failure leaves the earlier
// cards in place.
void TNkCardForm::GetAllGoodsNK()
{
    auto busy = std::make_unique<platform::ScopedHourglass>();
    NkCardList::Query q;
    q.startDate = dtpStartGS->date();
    q.stopDate = dtpStopGS->date();
    q.startTime = dtpStartTime->time();
    q.stopTime = dtpStopTime->time();
    // The status shown in the box is turned back into its catalogue word. The first match wins,
    // with the single table searched before the multi one.
    for (const NkProfile::StatusTable* table : {&m_profile.single, &m_profile.multi})
        for (const auto& [word, text] : table->words)
            if (text == cbStatusNK->currentText() && q.status.isEmpty())
                q.status = word;
    q.apikey = ApiKeyGS;
    q.token = host.token ? host.token() : QString();
    const QString base = Hosts::NationalCatalogue();
    const QString none = u"У Вас нет черновиков и карточек в статусе: "_s + cbStatusNK->currentText();
    const auto failure = [this](int code) {
        return u"Ошибка ("_s + QString::number(code) + u") при запросе карточек. Описание: "_s +
               HttpResultText(code);
    };
    // The first row of each name.
    QHash<QString, int> rowOf;
    // Runs upwards because insert replaces an earlier entry: for a name in rows 7 and 2, row 2 is
    // stored last and stays.
    for (int r = sgNK->RowCount() - 1; r >= 1; --r)
        rowOf.insert(sgNK->Cells(1, r), r);
    const auto fill = [&](const QList<NkCardList::CardLine>& lines) {
        for (const NkCardList::CardLine& l : lines) {
            // Names must match exactly; a card whose name is not in the table is passed over. If
            // two cards share a name, the later one overwrites the earlier.
            const int r = rowOf.value(l.name, -1);
            if (r < 1)
                continue;
            // The added leading zero turns a 13-digit number into 14 digits.
            sgNK->setCells(m_profile.tools.gtinColumn, r, u'0' + l.gtin);
            sgNK->setCells(m_profile.tools.idColumn, r, l.goodId);
        }
    };

    const NK_ALL::Answer first = NkCardList::RequestProductList(base, 0, q);
    if (first.code == 413) {
        // The hourglass is released before the message opens, here and at the other early exits.
        busy.reset();
        QString total;
        const QString errors = NkCardList::ErrorLines(first.text, &total);
        box(errors + u"Количество Ваших карточек в Национальном каталоге "_s + total + u"\r\n"_s +
            u"Измените диапазон дат запроса в настройках и повторите запрос"_s);
        sbSettingsGSClick();
        return;
    }
    if (first.code != 200) {
        busy.reset();
        box(m_profile.tools.firstFailureDescribed
                ? failure(first.code)
                : u"Ошибка ("_s + QString::number(first.code) + u") при запросе карточек. "_s +
                      HttpResultText(first.code));
        return;
    }
    int total = 0;
    bool noGoods = true;
    QList<NkCardList::CardLine> lines;
    // An answer that cannot be parsed and one without cards end in the same message.
    if (!NkCardList::ParseProductList(first.text, m_profile.tools.headings, total, lines, &noGoods) ||
        noGoods) {
        busy.reset();
        box(none);
        return;
    }
    if (const QString refused = NkCardList::overLargeTotal(total); !refused.isEmpty()) {
        busy.reset();
        box(refused);
        return;
    }
    sgNK->beginUpdate();
    fill(lines);
    sgNK->endUpdate();
    // The first page is already in the grid, so counting starts at 1. With pages of 1000, a total
    // of 2500 means 2 further pages either way, while 2000 means 1 with pagesBelowTotal and 2
    // without.
    if (total > NkCardList::kPageSize) {
        // Either one further page per full thousand (an empty last page after an exact
        // thousand), or only the pages that can hold a card.
        const int pages = m_profile.tools.pagesBelowTotal ? (total - 1) / NkCardList::kPageSize
                                                          : total / NkCardList::kPageSize;
        for (int j = 1; j <= pages; ++j) {
            // The last request can be narrowed to the remainder: 500 for a total of 2500 at 1000 a
            // page.
            if (j == pages && m_profile.switches.lastPageRest)
                q.limit = total % NkCardList::kPageSize;
            const NK_ALL::Answer page = NkCardList::RequestProductList(base, j * NkCardList::kPageSize, q);
            // A page that fails is reported and skipped, and the following ones are still
            // requested; a page without cards ends the loop instead.
            if (page.code != 200) {
                box(failure(page.code));
                continue;
            }
            // Emptied so that only this page's cards reach `fill`. The page's total goes into a
            // variable of its own, because `total` still sizes the last request.
            lines.clear();
            int pageTotal = 0;
            if (!NkCardList::ParseProductList(page.text, m_profile.tools.headings, pageTotal, lines,
                                              &noGoods) ||
                noGoods) {
                box(none);
                break;
            }
            sgNK->beginUpdate();
            fill(lines);
            sgNK->endUpdate();
        }
    }
}
