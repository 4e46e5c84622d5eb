/*
 * Turns the order station's JSON answers into lines for the order grid and carries status changes
 * of single lines into an ini journal. The reading functions take the HTTP code with the raw
 * answer text and return plain result structures, so the caller decides what reaches a message
 * box, the status line or the grid. Lines from ReadOrderList start without product data;
 * OrdersWithoutName finds those orders, and ApplyProducts fills the lines by GTIN. Columns are
 * addressed by fixed numbers throughout, so the cell order built in ReadOrderList has to agree
 * with the numbers used in the other functions. Nothing is remembered between calls.
 */
#include "orders/OrderList.h"

#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "operator/Vocabularies.h"
#include "orders/OrdersSettings.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"

#include "platform/JsonNumber.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <QSet>

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace OrderList {

namespace {

// The blank stands for "empty" in the grid and blank() trims it away again. The two belong
// together: a placeholder that survives trimming would make OrdersWithoutName take a missing name
// for a real one.
QString cell(const QString& text)
{
    return text.isEmpty() ? u" "_s : text;
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Cutting to 10 characters turns a millisecond stamp into seconds: "1700000000123" gives
// 1700000000. An empty or non-numeric text gives nullopt, and the callers choose their own
// fallback.
std::optional<qint64> seconds(const QString& timestamp)
{
    bool ok = false;
    const qint64 s = timestamp.left(10).toLongLong(&ok);
    return ok ? std::optional<qint64>(s) : std::nullopt;
}

// The product's card kind by its flags.
QString cardKind(const QString& group, const json& p)
{
    const auto flag = [&p](const char* name) { return platform::jsontext::text(p, name) == u"true"_s; };
    const bool set = flag("isSet"), kit = flag("isKit"), tech = flag("isTechGtin");
    // The first flag that holds wins: a product marked both as set and as kit is shown as a set.
    const QString plain = set    ? u"Набор"_s
                          : kit  ? u"Комплект"_s
                          : tech ? u"Техническая карточка"_s
                                 : u"Единица товара"_s;
    static const QStringList noSim = {u"lp"_s, u"furslp"_s, u"toys"_s, u"perfumery"_s, u"chemistry"_s};
    // Shoes look at the technical flag alone, so the set, kit and "isSim" flags have no effect for
    // them.
    if (group == u"shoes"_s)
        return tech ? u"Техническая карточка"_s : u"Единица товара"_s;
    if (noSim.contains(group) || !flag("isSim"))
        return plain;
    // Past this point "isSim" holds and replaces the plain kind: a kit or a technical card with it
    // is shown as "Карточка ИМ", and just the set keeps a kind of its own.
    return set ? u"Набор ИМ"_s : u"Карточка ИМ"_s;
}

// The product members shown in columns 14 and 15.
std::pair<const char*, const char*> attributeMembers(const QString& group)
{
    if (group == u"grocery"_s)
        return {"volumeWeight", "packageType"};
    if (group == u"nabeer"_s)
        return {"consumerPackageVolume", "packageType"};
    if (group == u"sweets"_s)
        return {"netWeight", "packageType"};
    if (group == u"softdrinks"_s)
        return {"volumeProduct", "packageType"};
    if (group == u"lp"_s || group == u"furslp"_s)
        return {"color", "size"};
    if (group == u"toys"_s)
        return {"model", "productMaterial"};
    if (group == u"shoes"_s)
        return {"color", "productSize"};
    if (group == u"radio"_s || group == u"gadgets"_s)
        return {"brand", "model"};
    if (group == u"perfumery"_s || group == u"chemistry"_s)
        return {"brand", "nominalQuantity"};
    // Milk puts the package first and the weight second, the reverse of grocery. ApplyProducts
    // ties the pack option to the first member and the weight option to the second, and
    // AttributeTitles uses the same order, so the three must change together.
    if (group == u"milk"_s)
        return {"packageType", "volumeWeight"};
    // Null members tell ApplyProducts to leave columns 14 and 15 as they are.
    return {nullptr, nullptr};
}

} // namespace

// The offset of -180 is Moscow's three hours in minutes, negative for a zone east of UTC.
QString CreatedText(const QString& timestamp, const QDate& today)
{
    if (const auto s = seconds(timestamp))
        return SUZ_Unit::TimestampToStr(quint32(*s), -180);
    return today.toString(Shoes::FS.shortDateFormat);
}

// The checks run from the outside in: no connection, refused request, short answer, wrong
// structure, then the orders themselves. On return exactly one of lines, message and lbErr is
// filled, so the caller can act on whichever is not empty.
ListResult ReadOrderList(int code, const QString& answer, const QString& group, const QDateTime& now)
{
    ListResult out;
    if (code == 0) {
        out.message = u"Станция управления заказами не доступна. Попробуйте позже"_s;
        return out;
    }
    // Parsed before the code is judged because a refusal carries JSON too. The result may hold
    // nothing, so each use tests it first.
    const auto doc = platform::jsontext::parse(answer);
    if (code != 200) {
        QString errors;
        // The contains() test has to come before the [] access: on a constant JSON object [] does
        // not add a missing key and must not be asked for one. A null or empty "globalErrors"
        // counts as no errors, and the raw answer is shown instead.
        if (doc && doc->is_object() && doc->contains("globalErrors") && !(*doc)["globalErrors"].empty())
            errors = QString::fromStdString((*doc)["globalErrors"].dump());
        out.lbErr = u"Ошибка ("_s + QString::number(code) + u") "_s + (errors.isEmpty() ? answer : errors);
        return out;
    }
    if (answer.size() <= 49) {
        out.message = u"У Вас нет ни одного активного заказа!"_s;
        return out;
    }
    // An answer without the list it should hold is said, not taken as "no orders".
    if (!doc || !doc->is_object() || !doc->contains("orderInfos") || !(*doc)["orderInfos"].is_array()) {
        out.lbErr = u"Ошибка обработки ответа"_s;
        return out;
    }
    const QDate today = now.date();
    const qint64 nowSecs = now.toSecsSinceEpoch();
    for (const json& order : (*doc)["orderInfos"]) {
        if (platform::jsontext::text(order, "productGroup") != group)
            continue;
        const QString status = platform::jsontext::text(order, "orderStatus");
        const QString created = platform::jsontext::text(order, "createdTimestamp");
        const auto createdSecs = seconds(created);
        if (status == u"REJECTED"_s || status == u"DECLINED"_s) {
            // The shown time is the creation in Moscow time; one day after it the
            // refused order drops out of the list.
            const qint64 shown =
                createdSecs ? *createdSecs : QDateTime(today, QTime(0, 0)).toSecsSinceEpoch();
            // With a creation second of 1700000000 the refused order is still listed at 1700086400
            // and is gone at 1700086401. Without a readable stamp the order counts as created at
            // today's midnight, which keeps it listed through a 24-hour day.
            if (shown + 86400 < nowSecs)
                continue;
        }
        if (!order.contains("buffers") || !order["buffers"].is_array())
            continue;
        // Each buffer becomes a line of its own, so an order with two GTIN buffers fills two lines
        // with the same order id.
        for (const json& b : order["buffers"]) {
            QStringList line;
            // The position in this chain is the column number: 1 order id, 3 GTIN, 6 status, 7 to
            // 9 the counts, 10 the creation seconds, 13 the rejection reason, 17 the production
            // order id. Column 12 and columns 14 to 16 are blanks for ApplyProducts to fill.
            // Adding or dropping a cell shifts the meaning of those after it.
            line << u" "_s << cell(platform::jsontext::text(order, "orderId"))
                 << cell(CreatedText(created, today)) << cell(platform::jsontext::text(b, "gtin"))
                 << cell(platform::jsontext::text(b, "totalCodes")) << u" "_s
                 << cell(SUZ_Unit::StatusZakaz(platform::jsontext::text(b, "bufferStatus")))
                 << cell(platform::jsontext::text(b, "totalCodes"))
                 << cell(platform::jsontext::text(b, "totalPassed"))
                 << cell(platform::jsontext::text(b, "availableCodes")) << cell(created.left(10)) << u" "_s
                 << u" "_s << cell(platform::jsontext::text(b, "rejectionReason")) << u" "_s << u" "_s
                 << u" "_s << cell(platform::jsontext::text(b, "productionOrderId"));
            out.lines.push_back(line);
        }
    }
    // Also reached when the answer held orders but the group, the age of a refusal or missing
    // buffers left none of them to show.
    if (out.lines.empty())
        out.message = u"У Вас нет ни одного доступного заказа!"_s;
    return out;
}

QStringList AttributeTitles(const QString& group, const MilkOptions& milk)
{
    if (group == u"grocery"_s || group == u"sweets"_s)
        return {u"Вес/объем"_s, u"Тип упаковки"_s};
    if (group == u"nabeer"_s || group == u"softdrinks"_s)
        return {u"Объем"_s, u"Тип упаковки"_s};
    if (group == u"lp"_s || group == u"furslp"_s || group == u"shoes"_s)
        return {u"Цвет"_s, u"Размер"_s};
    if (group == u"toys"_s)
        return {u"Артикул"_s, u"Материал"_s};
    if (group == u"radio"_s)
        return {u"Товарный знак"_s, u"Артикул"_s};
    if (group == u"chemistry"_s || group == u"perfumery"_s)
        return {u"Брэнд"_s, u"Объем/вес"_s};
    // Milk gives two entries even when an option is off, an empty title holding the place, so the
    // second title stays with column 15.
    if (group == u"milk"_s)
        return {milk.pack ? u"Упаковка"_s : QString(), milk.weight ? u"Вес/Объем"_s : QString()};
    return {};
}

// Each product is compared with every line below the header, because the same GTIN can occur in
// several orders and all those lines need its data. Lines whose GTIN is not in the answer keep
// their cells.
void ApplyProducts(platform::StringGrid& grid, const QString& answer, const QString& group,
                   const MilkOptions& milk)
{
    const auto doc = platform::jsontext::parse(answer);
    if (!doc || !doc->is_object())
        return;
    const bool isMilk = group == u"milk"_s;
    const auto [first, second] = attributeMembers(group);
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const QString gtin = QString::fromStdString(it.key());
        const json& p = it.value();
        for (int row = 1; row < grid.RowCount(); ++row) {
            if (grid.Cells(3, row) != gtin)
                continue;
            if (!isMilk || milk.name)
                grid.setCells(12, row, platform::jsontext::text(p, "name"));
            QString kind = cardKind(group, p);
            // For milk with the fat option on, column 16 shows the fat content in place of the
            // card kind.
            if (isMilk && milk.fat)
                kind = platform::jsontext::text(p, "fat");
            grid.setCells(16, row, kind);
            // The options limit milk alone; for other groups it is enough that the group has a
            // member for the column.
            if (first && (!isMilk || milk.pack))
                grid.setCells(14, row, platform::jsontext::text(p, first));
            if (second && (!isMilk || milk.weight))
                grid.setCells(15, row, platform::jsontext::text(p, second));
        }
    }
}

// Ids are collected once each in grid order: an unnamed order with three buffers gives one id, not
// three.
QStringList OrdersWithoutName(const platform::StringGrid& grid)
{
    QStringList ids;
    for (int row = 1; row < grid.RowCount(); ++row)
        if (blank(grid.Cells(12, row)) && !ids.contains(grid.Cells(1, row)))
            ids << grid.Cells(1, row);
    return ids;
}

// The caller can meet three outcomes. With stop set the whole check ends, with line set the grid
// line takes new values, and with neither this line stays as it was and the check can go on to the
// next.
StatusResult ReadOrderStatus(int code, const QString& answer)
{
    StatusResult out;
    if (code == 0) {
        out.stop = true;
        out.message = u"Станция управления заказами не доступна. Попробуйте позже"_s;
        return out;
    }
    const auto doc = platform::jsontext::parse(answer);
    if (code != 200) {
        QString errors;
        if (doc && doc->is_object() && doc->contains("globalErrors"))
            errors = QString::fromStdString((*doc)["globalErrors"].dump());
        // The search works on the dumped JSON text: dump() writes no space after the bracket and
        // leaves Cyrillic letters unescaped by default. It matches where an array's first element
        // is a string beginning with these words. The counts then become 0 and stop stays false.
        if (errors.contains(u"[\"Идентификатор заказа"_s)) {
            // The order station does not know the order.
            out.line = StatusLine{SUZ_Unit::StatusZakaz(QString()), u"0"_s, u"0"_s, u"0"_s, QString()};
            return out;
        }
        out.stop = true;
        out.lbErr = code == 400 ? u"Ошибка ("_s + QString::number(code) +
                                      u") Операция не выполнена. Неверные входные параметры "_s + errors
                                : u"Ошибка ("_s + QString::number(code) + u")"_s + errors;
        return out;
    }
    // A 200 answer of another shape changes nothing and reports nothing. Of a proper list just the
    // first element is read.
    if (!doc || !doc->is_array() || doc->empty() || !doc->front().is_object())
        return out;
    const json& s = doc->front();
    // The counts are whole numbers of the grid's cells (and the quantity of a later
    // download): a count that is no whole number or does not fit one is refused, and
    // the line keeps its values.
    bool fits = true;
    // A null count is taken as 0 and is no failure. Once one count has failed, fits stays false,
    // so a single bad count refuses the whole line.
    const auto number = [&s, &fits](const char* name) {
        const json& v = platform::jsontext::member(s, name);
        if (v.is_null())
            return u"0"_s;
        int n = 0;
        fits = fits && platform::jsontext::wholeNumber(v, n);
        return QString::number(n);
    };
    StatusLine line{SUZ_Unit::StatusZakaz(platform::jsontext::text(s, "bufferStatus")), number("totalCodes"),
                    number("totalPassed"), number("availableCodes"),
                    platform::jsontext::text(s, "rejectionReason")};
    // Can be tested only after the line is built, because the calls to number() above are what set
    // it.
    if (!fits) {
        out.lbErr = u"Ошибка обработки ответа: количество кодов не является целым числом"_s;
        return out;
    }
    out.line = std::move(line);
    return out;
}

QString JournalPath(const QString& group, const QString& inn)
{
    // The INN and the group name a file: only a valid INN and a plain group word do.
    const QString number = inn.trimmed();
    if (group.isEmpty() || !Shoes::CheckINN(number))
        return {};
    // The bound of 128 is needed because isLetterOrNumber() also accepts Cyrillic and other
    // alphabets. An underscore passes as well, while dots and slashes do not, so the name cannot
    // lead out of the home folder.
    for (const QChar c : group)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return {};
    return platform::homePath(u"Orders_"_s + group + u"_"_s + number + u".ini"_s);
}

void UpdateJournal(const QString& path, const QString& orderId, const QString& gtin, const StatusLine& line)
{
    // An empty path is JournalPath's way of saying there is no journal.
    if (path.isEmpty())
        return;
    IniFiles::TIniFile journal(path);
    const QString section = OrdersSettings::JournalSection(orderId, gtin);
    // Compares with the text shown to the user, so a changed wording of this status would leave
    // closed sections in the journal.
    if (line.status == u"Закрыт"_s) {
        if (journal.SectionExists(section))
            journal.EraseSection(section);
        return;
    }
    if (!journal.SectionExists(section))
        return;
    journal.WriteStrings(section, {{QString::fromLatin1(OrdersSettings::JournalStatus), line.status},
                                   {QString::fromLatin1(OrdersSettings::JournalTotal), line.total},
                                   {QString::fromLatin1(OrdersSettings::JournalPassed), line.passed},
                                   {QString::fromLatin1(OrdersSettings::JournalAvailable), line.available},
                                   {QString::fromLatin1(OrdersSettings::JournalReason), line.reason}});
}

// The shadow grid holds the full list and is only read here, so one filter can follow another
// without asking the station again. Both ways out must reach endUpdate() to balance beginUpdate().
void FilterByStatus(const platform::StringGrid& shadow, platform::StringGrid& grid, const QString& status)
{
    grid.beginUpdate();
    if (status.isEmpty()) {
        grid.setColCount(shadow.ColCount());
        grid.setRowCount(shadow.RowCount());
        for (int row = 0; row < shadow.RowCount(); ++row)
            for (int col = 0; col < shadow.ColCount(); ++col)
                grid.setCells(col, row, shadow.Cells(col, row));
        grid.endUpdate();
        return;
    }
    int n = 0;
    // Shrinking to the header row first drops the lines of the previous filter; the grid then
    // grows by one row per match.
    grid.setRowCount(1);
    for (int col = 0; col < shadow.ColCount(); ++col)
        grid.setCells(col, 0, shadow.Cells(col, 0));
    for (int row = 1; row < shadow.RowCount(); ++row) {
        if (shadow.Cells(6, row) != status)
            continue;
        ++n;
        grid.setRowCount(n + 1);
        for (int col = 0; col <= 16; ++col)
            grid.setCells(col, n, shadow.Cells(col, row));
        grid.setCells(17, n, QString());
        // Replaces the cell just copied from the shadow: if its rows 2 and 5 match, they are
        // numbered 1 and 2 here.
        grid.setCells(0, n, QString::number(n));
    }
    grid.endUpdate();
}

} // namespace OrderList
