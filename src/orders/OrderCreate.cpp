/*
 * Checks the new-order grid, works out whether the balance covers it, turns its lines into the
 * JSON texts sent to the order station and reads the answer to an accepted order. CheckLines has
 * to pass first: it pads short GTINs in the grid and refuses unusable quantities, and BuildBodies
 * then reads the same cells without checking them again. BuildBodies sorts the lines into groups,
 * addOrders cuts each group into orders and makeBody writes one of them. Each body carries the
 * grid rows it covers, so the caller can remove just the accepted lines when a later order fails.
 */
#include "orders/OrderCreate.h"

#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "operator/Vocabularies.h"
#include "orders/OrderEntry.h"
#include "platform/JsonText.h"
#include "platform/StringGrid.h"

#include <QLocale>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace OrderCreate {

namespace {

using namespace OrderEntry;

// TOrderEntry::btnZakasCreateClick counts the orders for its question with a literal 10 of its
// own, so a change here has to be made there too.
constexpr int kPerOrder = 10;
const QString kFixTable = u"\r\nИсправьте таблицу и загрузите заново"_s;

// A caption outside these five gives an empty text, and makeBody still writes the key with that
// empty value instead of refusing the line.
QString cisType(const QString& codeType)
{
    if (codeType == kUnit)
        return u"UNIT"_s;
    if (codeType == kGroupPack)
        return u"GROUP"_s;
    if (codeType == kSet || codeType == kSetWithItems)
        return u"SET"_s;
    if (codeType == kKit)
        return u"BUNDLE"_s;
    return {};
}

// The order station's code of a release method, without the quotes of its JSON form.
QString releaseCode(const QString& method)
{
    // Fewer than two characters cannot hold both quotes and give an empty code. The quotes have to
    // go because the JSON library puts its own around the value in makeBody.
    const QString quoted = SUZ_Unit::EmissionTypeCode(method);
    return quoted.size() >= 2 ? quoted.mid(1, quoted.size() - 2) : QString();
}

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// What the products of one order share. addOrders takes it by value and refills only the rows, so
// release method, identifier and owner repeat in each order cut from the same group.
struct Order
{
    std::vector<int> rows;
    QString release;
    QString productionOrderId;
    QString producer;
    bool ownerList = false;
};

// The keys come out in the order they are assigned, since the json type here is ordered_json. The
// caller signs the UTF-8 bytes of this text and sends the same bytes, so the text is final once it
// is dumped.
Body makeBody(const platform::StringGrid& g, const Order& order, const BodyOptions& o)
{
    json products = json::array();
    for (const int row : order.rows) {
        json p;
        p["gtin"] = utf8(g.Cells(kGtin, row).trimmed());
        p["quantity"] = ReadQuantity(g.Cells(kQuantity, row));
        p["serialNumberType"] = "OPERATOR";
        p["templateId"] = utf8(o.templateId);
        QString type = cisType(g.Cells(kCodeType, row));
        // In an owner list a kit goes out with an empty type; the other types keep their codes.
        if (order.ownerList && type == u"BUNDLE"_s)
            type.clear();
        p["cisType"] = utf8(type);
        // The owner is written into each product, not into the attributes of the order.
        if (!order.producer.isEmpty())
            p["attributes"] = json{{"producer", utf8(order.producer)}};
        products.push_back(std::move(p));
    }
    json attributes;
    attributes["releaseMethodType"] = utf8(order.release);
    attributes["createMethodType"] = "SELF_MADE";
    static const QStringList unpaid = {u"shoes"_s, u"lp"_s, u"perfumery"_s, u"tires"_s, u"electronics"_s};
    // Index 0 writes the key except for the groups listed above, and index 1 leaves it out for
    // every group. With index 0, "milk" gets paymentType 1 and "shoes" gets none; an owner list
    // ignores the group.
    if (o.paymentIndex == 0 && (order.ownerList || !unpaid.contains(o.kodTG)))
        attributes["paymentType"] = 1;
    if (!order.productionOrderId.isEmpty())
        attributes["productionOrderId"] = utf8(order.productionOrderId);
    json body;
    body["products"] = std::move(products);
    body["productGroup"] = utf8(o.kodTG);
    body["attributes"] = std::move(attributes);
    return Body{QString::fromStdString(body.dump()), order.rows};
}

// Cuts the lines into orders of at most ten.
void addOrders(std::vector<Body>& out, const platform::StringGrid& g, const std::vector<int>& rows,
               Order order, const BodyOptions& o)
{
    // 23 lines give orders of 10, 10 and 3. An empty list of lines adds nothing, so no order
    // without products arises.
    for (size_t first = 0; first < rows.size(); first += kPerOrder) {
        order.rows.assign(rows.begin() + long(first),
                          rows.begin() + long(std::min(rows.size(), first + kPerOrder)));
        out.push_back(makeBody(g, order, o));
    }
}

} // namespace

// Stops at the first rule broken. Row 0 holds the titles, so a row number is also the line number
// shown to the user. A grid with titles only passes.
std::optional<Refusal> CheckLines(platform::StringGrid& g)
{
    const int lines = g.RowCount() - 1;
    if (lines > kMaxLines)
        return Refusal{
            u"Количество заказов не может превышать 100 (один заказ 10 строк)\r\nСократите таблицу до "
            u"1000 строк и попробуйте снова"_s};
    // Blank GTINs are looked for in a pass of their own before the padding, which would otherwise
    // turn a blank cell into fourteen zeros.
    for (int row = 1; row <= lines; ++row)
        if (g.Cells(kGtin, row).trimmed().isEmpty())
            return Refusal{u"Не во всех строках таблицы заполнен ГТИН (первая строка "_s +
                               QString::number(row) + u")"_s + kFixTable,
                           row};
    for (int row = 1; row <= lines; ++row) {
        const QString gtin = g.Cells(kGtin, row).trimmed();
        if (gtin.size() > 14)
            return Refusal{u"ГТИН должен состоять из 14 цифр (первая строка c ошибкой "_s +
                               QString::number(row) + u")"_s + kFixTable,
                           row};
        // 13 characters get one zero in front. A GTIN already 14 long is not written back, so
        // blanks around it stay in the cell and later readers trim again.
        if (gtin.size() < 14)
            g.setCells(kGtin, row, gtin.rightJustified(14, u'0'));
    }
    for (int row = 1; row <= lines; ++row)
        if (g.Cells(kQuantity, row).trimmed().isEmpty())
            return Refusal{u"Не во всех строках таблицы заполнено количество (первая строка "_s +
                               QString::number(row) + u")"_s + kFixTable,
                           row};
    for (int row = 1; row <= lines; ++row) {
        // Unreadable text reads as 0 and is refused with the zeros; exactly 150 000 passes. These
        // two refusals name no row, so the caller leaves the selection alone.
        const int n = ReadQuantity(g.Cells(kQuantity, row));
        if (n > kMaxQuantity)
            return Refusal{u"Количество кодов по одному GTIN не должно превышать 150 000"_s};
        if (n <= 0)
            return Refusal{u"Количество заказываемых кодов не должно быть нулевым"_s};
    }
    return std::nullopt;
}

// The first technical GTIN that breaks a rule decides. The method tested is the one chosen in the
// form, not the cell of the line. A technical set under production meets the method rule on the
// first press and the set rule on the next.
std::optional<Technical> CheckTechnical(platform::StringGrid& g, const QString& method,
                                        const QString& groupCaption)
{
    for (int row = 1; row < g.RowCount(); ++row) {
        if (!IsTechnicalGtin(g.Cells(kGtin, row).trimmed()))
            continue;
        if (method == kProduction || method == kImport) {
            Technical t;
            t.forcedMethod = groupCaption == kProtectiveClothes ? kRemains : kRemark;
            t.message =
                u"В таблице присутствуют технические ГТИН. Способ выпуска для них может быть только \""_s +
                t.forcedMethod + u"\""_s;
            // Every line is rewritten, not only the technical ones, because the grid keeps one
            // release method for all its lines.
            for (int r = 1; r < g.RowCount(); ++r)
                g.setCells(kMethod, r, t.forcedMethod);
            return t;
        }
        const QString type = g.Cells(kCodeType, row);
        if (type == kSet || type == kSetWithItems) {
            Technical t;
            t.message = u"В таблице присутствуют технические ГТИН. Они не могут использоваться в наборах"_s;
            t.resetCodeType = true;
            return t;
        }
    }
    return std::nullopt;
}

QString CostWarning(const platform::StringGrid& g, const QString& balanceText)
{
    // 64 bits are needed: 1000 lines of 150 000 codes at 61 kopecks come to 9 150 000 000.
    qint64 codes = 0;
    for (int row = 1; row < g.RowCount(); ++row)
        codes += ReadQuantity(g.Cells(kQuantity, row));
    const qint64 cost = codes * 61;
    // Cuts the 8 characters before the amount and the 5 after it; dropping the separator then
    // leaves kopecks, 34.50 becoming 3450. Against 100 codes, which cost 6100, 26.50 roubles are
    // short. An amount that cannot be read counts as 0.
    QString amount = balanceText.mid(8);
    amount.chop(5);
    amount.remove(u',');
    amount.remove(u'.');
    bool ok = false;
    qint64 balance = amount.toLongLong(&ok);
    if (!ok)
        balance = 0;
    const qint64 shortfall = cost - balance;
    if (shortfall <= 0)
        return {};
    QString roubles = QString::number(double(shortfall) / 100.0, 'f', 2);
    roubles.replace(u'.', Shoes::FS.decimalSeparator);
    return u"ВНИМАНИЕ!!!\r\nНа Вашем счету не достаточно средств для оплаты заказа\r\nНе забудьте пополнить "
           u"счет на "
           u"сумму "_s +
           roubles + u" руб."_s;
}

Bodies BuildBodies(const platform::StringGrid& g, const BodyOptions& o)
{
    Bodies out;
    const int lines = g.RowCount() - 1;
    if (o.ownerList) {
        // The set holds each owner once, in text order. A line whose name cell is not a number of
        // 10 or 12 digits goes into no order.
        std::set<QString> inns;
        for (int row = 1; row <= lines; ++row) {
            const QString inn = g.Cells(kName, row).trimmed();
            if ((inn.size() == 10 || inn.size() == 12) && SUZ_Unit::OnlyDigits(inn))
                inns.insert(inn);
        }
        if (inns.empty()) {
            out.message = u"Не найдено ни одного ИНН владельца карточки"_s;
            return out;
        }
        // Owners never share an order: 12 lines of one and 3 of another make three orders, of 10,
        // 2 and 3 lines.
        for (const QString& inn : inns) {
            std::vector<int> rows;
            for (int row = 1; row <= lines; ++row)
                if (g.Cells(kName, row).trimmed() == inn)
                    rows.push_back(row);
            Order order;
            order.ownerList = true;
            order.release = releaseCode(o.method);
            order.producer = inn;
            order.productionOrderId = o.productionOrderId;
            addOrders(out.bodies, g, rows, order, o);
        }
        return out;
    }

    // Sets with attachments first, each with its components; a line belongs to one
    // order only, so a set without an id takes no other line along.
    std::vector<bool> taken(size_t(lines) + 1, false);
    for (int row = 1; row <= lines; ++row) {
        if (g.Cells(kCodeType, row) != kSetWithItems || taken[size_t(row)])
            continue;
        const QString setId = g.Cells(kSetId, row);
        // The set line comes first, its components follow in grid order. A set with 12 components
        // makes 13 lines and so two orders under the same identifier.
        std::vector<int> rows{row};
        taken[size_t(row)] = true;
        for (int other = 1; other <= lines; ++other)
            if (other != row && !setId.isEmpty() && !taken[size_t(other)] &&
                g.Cells(kSetId, other) == setId) {
                rows.push_back(other);
                taken[size_t(other)] = true;
            }
        Order order;
        // Unlike the ordinary lines below, a set takes the method from its own line, and its set
        // id stands in for the identifier typed in the form.
        order.release = releaseCode(g.Cells(kMethod, row));
        order.productionOrderId = setId;
        addOrders(out.bodies, g, rows, order, o);
    }
    std::vector<int> ordinary;
    // A component whose set line has been removed still has its "Nabor" id and is not ordered as
    // an ordinary line.
    for (int row = 1; row <= lines; ++row)
        if (!taken[size_t(row)] && !g.Cells(kSetId, row).contains(u"Nabor"_s))
            ordinary.push_back(row);
    Order order;
    order.release = releaseCode(o.method);
    // With any other method the owner's INN is ignored, even when the field is filled.
    if (o.method == kRemark || o.method == kRemains || o.method == kReapply)
        order.producer = o.ownerInn.trimmed();
    order.productionOrderId = o.productionOrderId;
    addOrders(out.bodies, g, ordinary, order, o);
    return out;
}

QString WaitTimeText(const QString& milliseconds)
{
    bool ok = false;
    qint64 ms = milliseconds.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    // Whole division drops the rest: 60000 gives 60 seconds, 60001 gives 1 minute and 150000 gives
    // 2.
    if (ms <= 60000)
        return QString::number(ms / 1000) + u" сек."_s;
    return QString::number(ms / 60000) + u" мин."_s;
}

Accepted ReadAccepted(const QString& answer)
{
    namespace jt = platform::jsontext;
    // An answer that yields no JSON is replaced by a null value. The expected time is passed on as
    // text in milliseconds, the form that WaitTimeText and the timer in CreateOrder read.
    const nlohmann::json root = jt::parse(answer).value_or(nlohmann::json());
    return Accepted{jt::text(root, "orderId"), jt::text(root, "expectedCompleteTimestamp")};
}

} // namespace OrderCreate
