/*
 * Answers, from a product group's code, what the order form offers, which template an order uses
 * and how the grid is titled, and holds the rules for merging, reading and removing grid lines.
 * Each lookup treats an unknown group in its own way: no options, an empty template id, blank
 * titles or no columns to copy. TOrderEntry calls these while lines are entered, and OrderCreate
 * later reads the same columns and captions. RemoveLines is the one routine here that changes a
 * grid; the others only return values.
 */
#include "orders/OrderEntry.h"

#include "platform/JsonText.h"
#include "platform/StringGrid.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace OrderEntry {

namespace {

// One row serves all groups with the same offer. methodIndex is a position in this row's own
// methods, so a method inserted before it shifts the default.
struct GroupRow
{
    QStringList groups;
    QStringList codeTypes;
    QStringList methods;
    int methodIndex;
    bool paymentEnabled;
    bool shortBox;
};

// The table is built on the first call and kept, so the reference stays valid. The search takes
// the first row naming a group, so a group belongs in one row only. Index 2 of the reapply list
// makes kReapply the default for toys, radio and gadgets.
const std::vector<GroupRow>& groupTable()
{
    const QStringList food = {kUnit, kSet, kSetWithItems, kGroupPack};
    const QStringList twoMethods = {kProduction, kImport};
    const QStringList threeMethods = {kProduction, kImport, kRemark};
    const QStringList reapply = {kProduction, kImport, kReapply};
    const QStringList fourReapply = {kProduction, kImport, kRemark, kReapply};
    static const std::vector<GroupRow> table = {
        {{u"nabeer"_s}, food, threeMethods, 0, true, false},
        {{u"grocery"_s, u"sweets"_s}, food, twoMethods, 0, true, true},
        {{u"softdrinks"_s}, food, twoMethods, 0, true, false},
        {{u"milk"_s}, {kUnit, kSet, kGroupPack}, twoMethods, 0, true, false},
        {{u"water"_s, u"wheelchairs"_s}, {kUnit, kGroupPack}, threeMethods, 0, true, false},
        {{u"lp"_s},
         {kUnit, kKit, kSet, kSetWithItems},
         {kProduction, kImport, kRemark, kCommission},
         0,
         false,
         false},
        {{u"toys"_s}, {kUnit, kSet}, reapply, 2, true, false},
        {{u"autofluids"_s}, {kUnit, kSet, kGroupPack}, reapply, 0, true, true},
        {{u"radio"_s, u"gadgets"_s}, {kUnit}, reapply, 2, true, true},
        {{u"tires"_s}, {kUnit}, threeMethods, 0, false, false},
        {{u"perfumery"_s}, {kUnit, kSet, kSetWithItems}, threeMethods, 0, false, false},
        {{u"shoes"_s}, {kUnit}, {kProduction, kImport, kRemark, kCommission}, 0, false, false},
        {{u"bio"_s}, {kUnit, kGroupPack, kSet}, fourReapply, 0, true, true},
        {{u"bicycle"_s}, {kUnit, kGroupPack}, fourReapply, 0, true, false},
        {{u"antiseptic"_s}, {kUnit, kGroupPack, kSet}, threeMethods, 0, true, true},
        {{u"chemistry"_s}, {kUnit, kGroupPack, kSet, kSetWithItems}, reapply, 0, true, true},
        {{u"furslp"_s}, {kUnit}, reapply, 0, true, false},
    };
    return table;
}

} // namespace

std::optional<GroupOptions> GroupOptionsFor(const QString& kodTG, const QString& groupCaption)
{
    const auto& table = groupTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&kodTG](const GroupRow& r) { return r.groups.contains(kodTG); });
    if (row == table.end())
        return std::nullopt;
    GroupOptions o;
    o.codeTypes = row->codeTypes;
    o.methods = row->methods;
    o.methodIndex = row->methodIndex;
    o.paymentEnabled = row->paymentEnabled;
    o.shortBox = row->shortBox;
    // Both clothing captions share the code "lp", so only the caption tells that the kit is not
    // offered here.
    if (kodTG == u"lp"_s && groupCaption == kClothesLayer)
        o.codeTypes = {kUnit, kSet, kSetWithItems};
    // TOrderEntry::SetGruppOptions tests the same three codes itself, so a new group has to be
    // added in both places.
    o.codeTypeFixed = kodTG == u"shoes"_s || kodTG == u"tires"_s || kodTG == u"furslp"_s;
    return o;
}

QString TemplateId(const QString& kodTG, bool shortCode)
{
    // Full code first, short code second: "grocery" gives 42 or 43. Where both numbers are equal,
    // as for "milk", the short code changes nothing. The empty text for an unknown group would
    // reach the order body as it is.
    static const std::map<QString, std::pair<int, int>> ids = {
        {u"shoes"_s, {1, 1}},        {u"tobacco"_s, {3, 3}},        {u"tires"_s, {7, 7}},
        {u"electronics"_s, {8, 8}},  {u"perfumery"_s, {9, 9}},      {u"lp"_s, {10, 10}},
        {u"bicycle"_s, {11, 11}},    {u"wheelchairs"_s, {12, 12}},  {u"otp"_s, {14, 14}},
        {u"water"_s, {16, 16}},      {u"beer"_s, {18, 18}},         {u"milk"_s, {20, 20}},
        {u"bio"_s, {30, 23}},        {u"antiseptic"_s, {31, 25}},   {u"petfood"_s, {26, 41}},
        {u"seafood"_s, {27, 38}},    {u"nabeer"_s, {28, 28}},       {u"softdrinks"_s, {29, 29}},
        {u"meat"_s, {74, 32}},       {u"toys"_s, {34, 59}},         {u"radio"_s, {36, 37}},
        {u"titan"_s, {39, 39}},      {u"vegetableoil"_s, {40, 51}}, {u"grocery"_s, {42, 43}},
        {u"opticfiber"_s, {44, 45}}, {u"chemistry"_s, {46, 47}},    {u"conserve"_s, {48, 49}},
        {u"vetpharma"_s, {50, 50}},  {u"books"_s, {52, 52}},        {u"construction"_s, {54, 53}},
        {u"fire"_s, {56, 55}},       {u"heater"_s, {58, 57}},       {u"autofluids"_s, {61, 60}},
        {u"cableraw"_s, {63, 62}},   {u"polymer"_s, {65, 64}},      {u"sweets"_s, {67, 66}},
        {u"carparts"_s, {69, 68}},   {u"nicotindev"_s, {71, 70}},   {u"gadgets"_s, {73, 72}},
        {u"homeware"_s, {78, 77}},   {u"furslp"_s, {85, 85}},
    };
    const auto it = ids.find(kodTG);
    if (it == ids.end())
        return {};
    return QString::number(shortCode ? it->second.second : it->second.first);
}

QStringList GridTitles(const QString& kodTG)
{
    // Three blanks stand in for groups without attributes, so the list always has 6 + 3 + 1 = 10
    // titles, one for each of kColumns.
    QStringList attributes = {QString(), QString(), QString()};
    if (kodTG == u"grocery"_s || kodTG == u"sweets"_s)
        attributes = {u"Объем, вес нетто"_s, u"Тип упаковки"_s, u"Материал упаковки"_s};
    else if (kodTG == u"softdrinks"_s)
        attributes = {u"Объем"_s, u"Тип упаковки"_s, u"Материал упаковки"_s};
    else if (kodTG == u"lp"_s || kodTG == u"furslp"_s || kodTG == u"shoes"_s)
        attributes = {u"Цвет"_s, u"Размер"_s, u"Артикул"_s};
    else if (kodTG == u"chemistry"_s || kodTG == u"perfumery"_s)
        attributes = {u"Брэнд"_s, u"Объем/вес"_s, u"Вид товара"_s};
    else if (kodTG == u"milk"_s)
        attributes = {u"Упаковка"_s, u"Вес/Объем"_s, u"Жирность"_s};
    else if (kodTG == u"radio"_s || kodTG == u"gadgets"_s)
        attributes = {u"Брэнд"_s, u"Артикул"_s, u"Вид товара"_s};
    return QStringList{u"№"_s, u"GTIN"_s, u"Способ выпуска"_s, u"Кол-во"_s, u"Тип КМ"_s, u"Наименование"_s} +
           attributes + QStringList{QString()};
}

std::optional<std::array<int, 3>> CardAttributeColumns(const QString& kodTG)
{
    // The order must follow the titles of GridTitles: for "lp", card columns 6, 7 and 5 land under
    // colour, size and article.
    static const std::map<QString, std::array<int, 3>> columns = {
        {u"milk"_s, {5, 7, 13}},      {u"grocery"_s, {5, 6, 7}},   {u"sweets"_s, {5, 6, 7}},
        {u"softdrinks"_s, {7, 5, 6}}, {u"lp"_s, {6, 7, 5}},        {u"furslp"_s, {7, 8, 5}},
        {u"shoes"_s, {6, 7, 5}},      {u"chemistry"_s, {3, 5, 4}}, {u"perfumery"_s, {3, 7, 4}},
        {u"radio"_s, {3, 5, 4}},
    };
    const auto it = columns.find(kodTG);
    if (it == columns.end())
        return std::nullopt;
    return it->second;
}

// The prefix includes the leading zero of the 14-digit form, so a shorter GTIN has to be padded
// before the call. Both callers do that.
bool IsTechnicalGtin(const QString& gtin)
{
    return gtin.startsWith(u"029"_s);
}

// A fraction, a blank between digits and a number too large for int all read as 0. A negative
// number is returned as it is; CheckLines refuses both.
int ReadQuantity(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

int MergeLine(const platform::StringGrid& sgNew, const QString& gtin, const QString& method,
              const QString& codeType)
{
    // An imported list can lack the code type column, and then nothing in it can match. The texts
    // are compared exactly, without trimming, and the first matching row wins.
    if (sgNew.ColCount() <= kCodeType)
        return -1;
    for (int row = 1; row < sgNew.RowCount(); ++row)
        if (sgNew.Cells(kGtin, row) == gtin && sgNew.Cells(kMethod, row) == method &&
            sgNew.Cells(kCodeType, row) == codeType)
            return row;
    return -1;
}

Merged MergeQuantity(int lineQuantity, int typed)
{
    // Added in 64 bits, so two large quantities cannot overflow. 100000 and 50000 give 150000,
    // which is still allowed; 100000 and 60000 give 60000 with the overflow flag.
    const qint64 sum = qint64(lineQuantity) + typed;
    if (sum > kMaxQuantity)
        return {typed, true};
    return {int(sum), false};
}

QString SetId(int lineNumber, qint64 localSeconds)
{
    return u"Nabor"_s + QString::number(lineNumber) + QString::number(localSeconds);
}

// An empty message means success, and components are filled only then. The tests run from the
// outside in: no answer, a refused request, no result, not a set, no components.
SetCard ReadSetCard(int code, const QString& answer, const QString& setQuantity)
{
    namespace jt = platform::jsontext;
    SetCard card;
    if (code == 0) {
        card.message =
            u"Не удалось получить информацию о составе набора\r\nНациональный каталог не доступен или "
            u"отсутствует интернет"_s;
        return card;
    }
    if (code != 200) {
        card.message = u"Ошибка получения информации о наборе ("_s + QString::number(code) +
                       u")\r\nПопробуйте позже или добавьте коды единиц самостоятельно"_s;
        return card;
    }
    const QString noSets = u"ОШИБКА!\r\nНе удалось получить информацию по наборам\r\nПопробуйте позже или "
                           u"добавьте коды единиц самостоятельно"_s;
    // Refusals found inside the answer are shown in the centred dialog; the flag is taken back
    // once there are components to read.
    card.centred = true;
    const nlohmann::json root = jt::parse(answer).value_or(nlohmann::json());
    const nlohmann::json& result = jt::member(root, "result");
    if (!result.is_array() || result.empty()) {
        card.message = noSets;
        return card;
    }
    const nlohmann::json& first = result.front();
    if (jt::text(first, "is_set") != u"true"_s) {
        card.message =
            u"ОШИБКА!\r\nВы добавляете ГТИН не от набора и он не содержит вложений\r\nВыберите другой "
            u"ГТИН для заказа наборов с вложениями"_s;
        return card;
    }
    const nlohmann::json& items = jt::member(first, "set_gtins");
    if (!items.is_array() || items.empty()) {
        card.message = noSets;
        return card;
    }
    card.centred = false;
    bool ok = false;
    // A readable number is used as typed, 0 included; only unreadable text counts as one set.
    int sets = setQuantity.trimmed().toInt(&ok);
    if (!ok)
        sets = 1;
    for (const nlohmann::json& item : items) {
        SetComponent c;
        c.gtin = jt::text(item, "gtin").rightJustified(14, u'0');
        // 3 pieces per set and 50 sets give 150; 200 pieces and 1000 sets would give 200000 and
        // are held at 150001. An unreadable number of pieces gives 1, whatever the number of sets.
        const int each = jt::text(item, "quantity").trimmed().toInt(&ok);
        // Both numbers come from outside; a product beyond the line limit is kept just
        // above it, so the line checks refuse it.
        c.quantity = ok ? int(std::min<qint64>(qint64(each) * sets, kMaxQuantity + 1)) : 1;
        card.components.push_back(c);
    }
    return card;
}

int RemoveLines(platform::StringGrid& sgNew, std::vector<int> rows, platform::StringGrid* cards,
                bool numberAll)
{
    // Rows are deleted from the bottom up, so a deletion does not shift the rows still to come.
    // Duplicates go first, or the second deletion would hit the line that moved up: {2, 5, 2}
    // becomes 5, 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList gtins;
    for (const int row : rows) {
        // Row 0 and rows past the end are skipped, which keeps the titles even if a caller passes
        // them.
        if (row < 1 || row >= sgNew.RowCount())
            continue;
        gtins << sgNew.Cells(kGtin, row);
        if (sgNew.RowCount() > 2) {
            sgNew.deleteRow(row);
        } else {
            // The title row stays: the last line is emptied.
            for (int col = 0; col < sgNew.ColCount(); ++col)
                sgNew.setCells(col, row, QString());
            sgNew.setRowCount(1);
        }
    }
    // Without numberAll a blank number stays blank and does not advance the count, so set
    // components remain unnumbered between numbered lines.
    int number = 0;
    for (int row = 1; row < sgNew.RowCount(); ++row)
        if (numberAll || !sgNew.Cells(kNumber, row).isEmpty())
            sgNew.setCells(kNumber, row, QString::number(++number));
    if (cards && cards->ColCount() > kOrderedMark) {
        // Only the first card with the GTIN is cleared, matching the way lines are added, where
        // only the first one is marked.
        for (const QString& gtin : gtins)
            for (int row = 1; row < cards->RowCount(); ++row)
                if (cards->Cells(kGtin, row) == gtin) {
                    cards->setCells(kOrderedMark, row, QString());
                    break;
                }
    }
    return sgNew.RowCount() - 1;
}

} // namespace OrderEntry
