/*
 * Checks a withdrawal of marking codes from circulation and writes it out as a JSON document or an
 * XML file. One table of reasons, built on first use and looked up by caption, decides which
 * fields are required, which members are written and whether the codes carry a price. CheckVivod
 * goes first: it stops on missing fields, may rewrite the grid's price column, and may put a
 * fetched place into the fields. JsonVivod and VivodXml then read the same fields and the rows
 * passed to them, and report no errors themselves.
 */
#include "documents/Withdrawal.h"

#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "documents/DocumentFields.h"
#include "documents/Introduction.h"
#include "documents/XmlText.h"
#include "platform/JsonWriter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"

using namespace Qt::StringLiterals;

namespace Withdrawal {

namespace {

// Each caption is also the key by which kindCode finds a document type, so the kind in the fields
// must match it character for character.
const QString kCash = u"Кассовый чек"_s;
const QString kSales = u"Товарный чек"_s;
const QString kWaybill = u"Товарная накладная"_s;
const QString kUtd = u"Универсальный передаточный документ"_s;
const QString kCustoms = u"Таможенная декларация"_s;
const QString kDestruction = u"Акт уничтожения"_s;
const QString kCertificate = u"Электронный сертификат"_s;
const QString kOrthopedic = u"Акт протезно-ортопедического изделия"_s;

// Starts a reason from the plainest case: no price, no buyer, no description, no place, but a
// document number required. buildReasons then sets only what differs, so a new field of Reason
// needs its default here.
Reason row(const QString& caption, const char* action, QStringList kinds, bool locked, Keys keys)
{
    Reason r;
    r.caption = caption;
    r.action = QString::fromLatin1(action);
    r.kinds = std::move(kinds);
    r.locked = locked;
    r.price = Price::None;
    r.buyer = Buyer::None;
    r.opisan = Opisan::None;
    r.country = false;
    r.numberRequired = true;
    r.place = false;
    r.keys = keys;
    r.xmlCost = false;
    r.xmlPrimary = false;
    return r;
}

std::vector<Reason> buildReasons()
{
    // The choice of giving no document has no entry in kindCode; Keys::PrimaryUnlessNone leaves
    // the primary document out for it.
    const QStringList distance{kNotGiven, kCash, kSales, kWaybill, kUtd, kOther};
    std::vector<Reason> t;
    // The four sales: a price, the place of activity; only the retail sale asks for
    // the document number.
    Reason retail = row(u"Розничная реализация"_s, "RETAIL", {kCash, kSales, kOther}, false, Keys::Primary);
    retail.price = Price::Full;
    retail.place = true;
    retail.xmlCost = true;
    retail.xmlPrimary = true;
    // Parallel to the kinds given to row(): VivodXml picks the type by the index of the chosen
    // kind, so index 1, the sales receipt, gives SALES_RECEIPT. Reordering one list without the
    // other would write the wrong type.
    retail.xmlTypes = {u"RECEIPT"_s, u"SALES_RECEIPT"_s, u"OTHER"_s};
    t.push_back(retail);
    // The two sales differ only in caption and action. The file gets their cost but no primary
    // document lines, since xmlPrimary stays false.
    for (const auto& [caption, action] : {std::pair{u"Дистанционная продажа"_s, "DISTANCE"},
                                          std::pair{u"Демонстрационные образцы"_s, "BY_SAMPLES"}}) {
        Reason r = row(caption, action, distance, false, Keys::PrimaryUnlessNone);
        r.price = Price::Full;
        r.place = true;
        r.numberRequired = false;
        r.xmlCost = true;
        t.push_back(r);
    }
    Reason vending =
        row(u"Реализация через вендинговый аппарат"_s, "VENDING", {kNotGiven, kOther}, false, Keys::Vending);
    vending.price = Price::Full;
    vending.place = true;
    vending.numberRequired = false;
    vending.xmlCost = true;
    t.push_back(vending);

    // The country flag makes CheckVivod ask for the exporter's INN. This reason exists only in the
    // JSON document: VivodXml returns nothing for it.
    Reason eas = row(kEas, "EAS_TRADE", {kNotStated}, true, Keys::Eas);
    eas.country = true;
    eas.numberRequired = false;
    t.push_back(eas);
    Reason export_ = row(u"Экспорт за пределы стран ЕАЭС"_s, "BEYOND_EEC_EXPORT", {kCustoms, kOther}, false,
                         Keys::Primary);
    export_.xmlPrimary = true;
    export_.xmlTypes = {u"CUSTOMS_DECLARATION"_s, u"OTHER"_s};
    t.push_back(export_);
    Reason back = row(u"Возврат физическому лицу"_s, "RETURN", {kOther}, true, Keys::PrimaryOther);
    back.xmlPrimary = true;
    back.xmlTypes = {u"OTHER"_s};
    t.push_back(back);
    // The buyer is optional: an empty INN passes the check and buyer_inn is left out. The price
    // goes into the JSON document only, since xmlCost stays false.
    Reason own = row(u"Использование для собственных нужд"_s, "OWN_USE", {kOther}, true, Keys::BuyerOther);
    own.price = Price::Only;
    own.buyer = Buyer::Optional;
    own.xmlPrimary = true;
    own.xmlTypes = {u"OTHER"_s};
    t.push_back(own);
    t.push_back(
        row(u"Использование при техобслуживании или ремонте"_s, "CAR_SERVICE_USE", {}, false, Keys::None));
    Reason loss = row(u"Утрата"_s, "LOSS", {kOther}, true, Keys::PrimaryOther);
    loss.xmlPrimary = true;
    loss.xmlTypes = {u"OTHER"_s};
    t.push_back(loss);
    Reason destruction = row(u"Уничтожение"_s, "DESTRUCTION", {kDestruction, kOther}, false, Keys::Primary);
    destruction.xmlPrimary = true;
    destruction.xmlTypes = {u"DESTRUCTION_ACT"_s, u"OTHER"_s};
    t.push_back(destruction);
    Reason confiscation =
        row(u"Конфискация"_s, "CONFISCATION", {kWaybill, kUtd, kOther}, false, Keys::Primary);
    confiscation.xmlPrimary = true;
    confiscation.xmlTypes = {u"CONSIGNMENT_NOTE"_s, u"UTD"_s, u"OTHER"_s};
    t.push_back(confiscation);
    Reason utilization = row(u"Утилизация"_s, "UTILIZATION", {kOther}, true, Keys::PrimaryOther);
    utilization.xmlPrimary = true;
    utilization.xmlTypes = {u"OTHER"_s};
    t.push_back(utilization);
    // Buyer::Required makes CheckVivod refuse an empty or invalid buyer INN, which is why the
    // writers add buyer_inn here without testing it.
    Reason donation = row(u"Безвозмездная передача"_s, "DONATION", {kWaybill, kOther}, false, Keys::Donation);
    donation.buyer = Buyer::Required;
    donation.xmlPrimary = true;
    donation.xmlTypes = {u"CONSIGNMENT_NOTE"_s, u"OTHER"_s};
    t.push_back(donation);
    // Two captions share the action STATE_CONTRACT, so an action does not identify a row; the
    // caption does. The description field carries the contract's id for all three, and no document
    // number is asked for.
    for (const auto& [caption, action] :
         {std::pair{u"Продажа по государственному контракту"_s, "STATE_CONTRACT"},
          std::pair{u"Продажа по государственному (муниципальному) контракту"_s, "STATE_CONTRACT"},
          std::pair{u"Продажа по сделке с государственной тайной"_s, "STATE_SECRET"}}) {
        Reason r = row(caption, action, {kNotStated}, true, Keys::Contract);
        r.opisan = Opisan::Contract;
        r.numberRequired = false;
        t.push_back(r);
    }
    // Sends its primary document in JSON only: xmlPrimary stays false, so the kinds listed here
    // need no xmlTypes.
    Reason production = row(u"Использование для производственных целей"_s, "PRODUCTION_USE",
                            {kCertificate, kOrthopedic, kOther}, false, Keys::BuyerPrimary);
    production.price = Price::Only;
    production.buyer = Buyer::Optional;
    t.push_back(production);
    t.push_back(row(u"Использование для медицинского применения"_s, "MEDICAL_USE", {kOther}, true,
                    Keys::PrimaryOther));
    t.push_back(row(u"Истечение срока годности"_s, "EXPIRATION", {kOther}, true, Keys::PrimaryOther));
    t.push_back(
        row(u"Корректировка остатков (ОСУ)"_s, "BALANCE_CORRECTION", {kOther}, true, Keys::PrimaryOther));
    // The description says what the other reason is; it becomes withdrawal_type_other in both
    // outputs.
    Reason other = row(u"Другое"_s, "OTHER", {kOther}, true, Keys::OtherReason);
    other.opisan = Opisan::Description;
    other.xmlPrimary = true;
    other.xmlTypes = {u"OTHER"_s};
    t.push_back(other);
    return t;
}

// Gives yyyy-MM-dd, or an empty string for an invalid date.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// A document object written member by member; the products element by element.
using Document = platform::JsonObjectWriter;

// The primary document: its date, number and type, and the name of the kind "Прочее".
void primary(Document& d, const Reason& r, const Fields& f, const QString& kind)
{
    d.member("document_date", iso(f.docDate));
    d.member("document_number", f.docNumber);
    // The kind "Прочее" is coded directly; another kind must belong to the reason. A kind without
    // a code still leaves the date and number written, but no type.
    const QString code = kind == kOther ? u"OTHER"_s : kindCode(r, kind);
    if (code.isEmpty())
        return;
    d.member("document_type", code);
    if (code == u"OTHER"_s)
        d.member("primary_document_custom_name", f.docName);
}

void buyerWhenGiven(Document& d, const Fields& f)
{
    if (!f.buyer.trimmed().isEmpty())
        d.member("buyer_inn", f.buyer);
}

// Judged by length alone: an organisation's INN has 10 digits, an individual's 12. It decides
// between KPP and FIAS id in checkPlace and whether a KPP is written.
bool organisation(const Fields& f)
{
    return f.inn.trimmed().size() == 10;
}

// The cost of a code in kopecks as the document writes it; "0" for no price.
QString kopecksText(const QString& price)
{
    // An empty price parses as 0 and an unreadable one as nothing, and both come out as "0". For
    // example, "12,5" gives "1250".
    const auto k = parseKopecks(price);
    return k ? QString::number(*k) : u"0"_s;
}

QString costOf(const Fields& f, const Row& row)
{
    return kopecksText(f.tablePrice ? row.price : f.price);
}

// True for Price::Full and Price::Only alike; an unknown reason has no prices.
bool pricedCodes(const Reason* r)
{
    return r && r->price != Price::None;
}

// Shows the message, then returns a result that names the field to focus. Its ok member keeps the
// default; CheckVivod sets it to true only after the last check.
CheckResult fail(const QString& message, Field focus, bool pale = false)
{
    SUZ_Unit::MessageDlgCenter(message, platform::MsgType::Error, platform::Button::OK);
    CheckResult r;
    r.focus = focus;
    r.pale = pale;
    return r;
}

// For stops that follow a question the user has already answered, where an error box would be one
// message too many.
CheckResult failQuietly()
{
    return {};
}

// The exporter's INN length of each country, with its message.
QString exporterMessage(int country)
{
    switch (country) {
    case 0:
        return u"ИНН (или аналог) экспортера в Беларуси должен быть девятиизначным"_s;
    case 1:
        return u"ИНН (или аналог) экспортера в Киргизии должен состоять из 14 чисел"_s;
    case 2:
        return u"ИНН (или аналог) экспортера в Казахстане должен состоять из 12 чисел"_s;
    case 3:
        return u"ИНН (или аналог) экспортера в Армении должен быть восьмизначным"_s;
    default:
        return {};
    }
}

// Step 8: the price column chosen, its empty cells, its values normalised.
std::optional<CheckResult> checkPriceColumn(const Fields& f, platform::StringGrid& grid, QChar separator)
{
    // A negative index means no column is chosen; the result also asks for the column list to be
    // dropped down.
    if (f.priceColumn < 0) {
        CheckResult r = fail(u"Вы не выбрали колонку с ценами для вывода из оборота"_s, Field::cbPriceKol);
        r.dropDown = true;
        return r;
    }
    const int col = f.priceColumn;
    const int rows = grid.RowCount();
    // The first empty cell is enough to ask about them all. This pass changes nothing, so a
    // refusal here leaves the grid as it was.
    for (int i = 0; i < rows; ++i)
        if (grid.Cells(col, i).trimmed().isEmpty()) {
            if (!platform::prompt().confirmCenter(u"Не для всех позиций в таблице указаны цены (первая "_s +
                                                      QString::number(i + 1) +
                                                      u")\r\nЗаполнить их нулевой ценой?"_s,
                                                  platform::MsgType::Warning))
                return failQuietly();
            break;
        }
    // One consent covers every unreadable price, so the question comes up at most once per check.
    bool asked = false;
    const QString zero = priceText(0, separator);
    for (int i = 0; i < rows; ++i) {
        // Empty cells parse as 0 and become the zero price without a second question, as the loop
        // above has already asked about them. With a comma as separator "7.5" becomes "7,50", and
        // "abc" becomes "0,00" once the user agrees.
        const auto k = parseKopecks(grid.Cells(col, i));
        QString value = zero;
        if (k) {
            value = priceText(*k, separator);
        } else if (!asked) {
            // A refusal ends the check, but the rows above this one keep their normalised prices.
            if (!platform::prompt().confirmCenter(
                    u"Не все цены в таблице содержат числовое значение (первая "_s + QString::number(i + 1) +
                        u")\r\nЗаполнить их нулевой ценой?"_s,
                    platform::MsgType::Warning))
                return failQuietly();
            asked = true;
        }
        // Written only when the text differs, so a second run over a normalised column sets no
        // cells.
        if (grid.Cells(col, i) != value)
            grid.setCells(col, i, value);
    }
    return std::nullopt;
}

// Step 9: the KPP of an organisation's place, or the FIAS id of an individual's.
std::optional<CheckResult> checkPlace(Fields& f, CheckHost& host)
{
    // The length is the whole test: 9 characters for a KPP, 36 for a FIAS id. A value that already
    // fits passes without a question or a request.
    const bool byKpp = organisation(f);
    const int length = byKpp ? 9 : 36;
    const QString value = (byKpp ? f.kpp : f.fias).trimmed();
    if (value.size() == length)
        return std::nullopt;
    QString question;
    if (byKpp)
        question = value.isEmpty() ? u"Вы не указали КПП места осуществления деятельности "_s
                                   : u"КПП места осуществления деятельности должен состоять из 9 символов "_s;
    else
        question = value.isEmpty()
                       ? u"Вы не указали код ФИАС места осуществления деятельности "_s
                       : u"Код ФИАС места осуществления деятельности должен состоять из 36 символов "_s;
    if (!platform::prompt().confirmCenter(
            question + u"\r\n\r\nЗапросить существующие МОД из профиля честного знака?"_s,
            platform::MsgType::Warning))
        return failQuietly();
    // Asks the host for the places and reads back the one value that matters for this kind of
    // participant, with its number of entries.
    const CheckHost::Places p = host.requestPlaces();
    const QString now = (byKpp ? p.kpp : p.fias).trimmed();
    const int entries = byKpp ? p.kppEntries : p.fiasEntries;
    if (now.isEmpty())
        return failQuietly();
    if (entries >= 2) {
        platform::prompt().showMessage(u"У Вас описано "_s + QString::number(p.fiasEntries) +
                                       u" существующих МОД\r\nВыберите нужное по адресу и повторите вывод"_s);
        return failQuietly();
    }
    // Even a single fetched place stops the check, so that the user sees the address before the
    // withdrawal is repeated; the next run finds the field filled and passes it.
    if (entries == 1) {
        platform::prompt().showMessage(
            u"Место осуществления деятельности (МОД) получено\r\nПроверьте адрес выбытия и повторите вывод"_s);
        return failQuietly();
    }
    // Nothing was fetched: the field passes only when it now has its length, so a
    // place of the wrong length is never sent.
    if (now.size() != length)
        return failQuietly();
    // The document carries the place that passed.
    (byKpp ? f.kpp : f.fias) = now;
    return std::nullopt;
}

// The withdrawal file's text: escaped, UTF-8.
void xmlText(QByteArray& out, const QString& text)
{
    const QString value = XmlText::clean(text);
    // The first special character escapes the whole value in one go, so the loop must return at
    // once or the text would be written twice. Text without such characters skips the escaping.
    for (const QChar ch : value)
        if (ch == u'&' || ch == u'<' || ch == u'>' || ch == u'"') {
            out.append(value.toHtmlEscaped().toUtf8());
            return;
        }
    out.append(value.toUtf8());
}

// The value is escaped but the tag name is not, so the name must be a valid XML tag.
void xmlLine(QByteArray& out, const char* name, const QString& value)
{
    out.append('<').append(name).append('>');
    xmlText(out, value);
    out.append("</").append(name).append(">\r\n");
}

// A code in CDATA, split where it holds "]]>".
void xmlCode(QByteArray& out, const QString& code)
{
    out.append("<cis><![CDATA[");
    // A code "a]]>b" is written as two CDATA sections, "a]]" and ">b", which a parser joins back
    // into the same code.
    out.append(XmlText::clean(code).replace(u"]]>"_s, u"]]]]><![CDATA[>"_s).toUtf8());
    out.append("]]></cis>\r\n");
}

} // namespace

const std::vector<Reason>& reasons()
{
    // Built on the first call and never changed, so the pointers from reasonOf stay valid while
    // the program runs. The first call must come after the caption constants of this unit are
    // initialised, so not from another unit's static initialiser.
    static const std::vector<Reason> table = buildReasons();
    return table;
}

// Compares the exact caption and returns null for an unknown one; callers have to handle null.
const Reason* reasonOf(const QString& caption)
{
    for (const Reason& r : reasons())
        if (r.caption == caption)
            return &r;
    return nullptr;
}

QString kindCode(const Reason& reason, const QString& kind)
{
    // A kind that the reason does not offer gets no code, even when the table below knows it. This
    // keeps a kind left over from another reason out of the document.
    if (!reason.kinds.contains(kind))
        return {};
    static const std::pair<QString, QString> codes[] = {
        {kCash, u"RECEIPT"_s},
        {kSales, u"SALES_RECEIPT"_s},
        {kWaybill, u"CONSIGNMENT_NOTE"_s},
        {kUtd, u"UTD"_s},
        {kCustoms, u"CUSTOMS_DECLARATION"_s},
        {kDestruction, u"DESTRUCTION_ACT"_s},
        {kCertificate, u"DIGITAL_CERTIFICATE"_s},
        {kOrthopedic, u"ORTHOPEDIC_PRODUCT_ACT"_s},
        {kOther, u"OTHER"_s},
    };
    for (const auto& [name, code] : codes)
        if (name == kind)
            return code;
    return {};
}

bool placeShown(const QString& group)
{
    static const QStringList groups = {u"shoes"_s,      u"perfumery"_s, u"tires"_s, u"toys"_s,
                                       u"bicycle"_s,    u"chemistry"_s, u"radio"_s, u"gadgets"_s,
                                       u"softdrinks"_s, u"lp"_s,        u"furslp"_s};
    return groups.contains(group);
}

// The place is shown for "chemistry" too but not checked, so CheckVivod neither asks about it nor
// requests it.
bool placeChecked(const QString& group)
{
    return placeShown(group) && group != u"chemistry"_s;
}

// ---- prices

std::optional<qint64> parseKopecks(const QString& text)
{
    // Reads a price as whole kopecks without floating point. "12,5" gives 1250 and "12,345" gives
    // 1235. Empty text is 0, while letters, signs, inner spaces, a second mark or a mark without
    // digits give no value.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Thirteen whole digits are far beyond any price and keep the sum in range.
    constexpr int kMaxWhole = 13;
    qint64 whole = 0;
    int wholeDigits = 0;
    int decimals = 0;
    qint64 cents = 0;
    bool roundUp = false;
    bool mark = false;
    bool anyDigit = false;
    for (const QChar ch : t) {
        if (ch == u',' || ch == u'.') {
            if (mark)
                return std::nullopt;
            mark = true;
            continue;
        }
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        anyDigit = true;
        const int digit = ch.unicode() - u'0';
        if (!mark) {
            // Leading zeros do not count towards the limit, so "000012" has two whole digits.
            if (wholeDigits == 0 && digit == 0)
                continue;
            if (++wholeDigits > kMaxWhole)
                return std::nullopt;
            whole = whole * 10 + digit;
        } else {
            // Two decimals are kept and the third alone decides the rounding; later digits are
            // only checked to be digits.
            if (decimals < 2)
                cents = cents * 10 + digit;
            else if (decimals == 2)
                roundUp = digit >= 5;
            ++decimals;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // A single decimal stands for tens of kopecks: in "12,5" the 5 becomes 50.
    if (decimals == 1)
        cents *= 10;
    // Rounding up carries into the rubles by itself: "0,995" is 99 + 1 = 100 kopecks.
    return whole * 100 + cents + (roundUp ? 1 : 0);
}

// Expects an amount that is not negative, as parseKopecks returns. The kopecks are padded to two
// digits: 1205 gives "12,05", where plain numbers would give "12,5".
QString priceText(qint64 kopecks, QChar separator)
{
    const QString cents = QString::number(kopecks % 100).rightJustified(2, u'0');
    return QString::number(kopecks / 100) + separator + cents;
}

// Text that is no price turns into zero here without a question.
QString normalisePrice(const QString& text, QChar separator)
{
    return priceText(parseKopecks(text).value_or(0), separator);
}

// Moves the comma two places left and drops what followed it: "1234,00" becomes "12,34" and "5,00"
// becomes "0,05". Text without a comma comes back unchanged.
QString reportPriceToKopecks(const QString& text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return text;
    // A whole of fewer than three characters is padded, so the comma always has a
    // place and two digits after it.
    const QString whole = text.left(comma).rightJustified(3, u'0');
    return whole.left(whole.size() - 2) + u',' + whole.right(2);
}

// The reverse move: "12,34" becomes "1234,00". It relies on two digits after the comma, and text
// without a comma is left alone.
QString reportPriceToRubles(const QString& text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return text;
    return QString(text).remove(comma, 1) + u",00"_s;
}

// ---- checks

CheckResult CheckVivod(Fields& f, platform::StringGrid& grid, QuantityRows quantities, QChar separator,
                       CheckHost& host)
{
    // The checks stop at the first failure. A reason outside the table gives null: the document
    // number is then required, and the checks for country, buyer, price and place are skipped.
    const Reason* r = reasonOf(f.reason);
    if (grid.RowCount() <= 1 && grid.Cells(1, 0).isEmpty())
        return fail(
            u"Не введено ни одного кода маркировки, выводить/списывать нечего!\r\n    Считайте Data Matrix "
            u"сканером или загрузите из csv."_s,
            Field::None);
    if (f.volumeSort) {
        // One filled quantity is enough; JsonVivod leaves out the rows without one.
        bool any = false;
        for (const QuantityRow& q : quantities)
            if (!q.quantity.trimmed().isEmpty()) {
                any = true;
                break;
            }
        // A document without products would only be refused by the operator.
        if (!any)
            return fail(
                u"  Ни в одной строке не указано количество кодов, отгружать нечего!\r\nВведите количество "
                u"кодов для отгрузки в одноименную колонку таблицы "_s,
                Field::None);
    }
    const QString inn = f.inn.trimmed();
    if (inn.isEmpty())
        return fail(u"Вы не указали ИНН участника оборота!"_s, Field::INN_CZ, true);
    if (!Shoes::CheckINN(inn))
        return fail(u"Введен некорректный ИНН участника оборота"_s, Field::INN_CZ, true);
    if ((!r || r->numberRequired) && f.docNumber.trimmed().isEmpty())
        return fail(u"Вы не указали номер первичного документа"_s, Field::DocVivod);
    if (r && r->country) {
        const QString exporter = f.exporter.trimmed();
        if (exporter.isEmpty())
            return fail(u"Вы не указали ИНН (или аналог) экспортера"_s, Field::edINNexp);
        // A length of 0 or less means that no length is set for the country, and any exporter
        // number that is not empty passes.
        const int length = DocumentFields::exporterInnLength(f.country);
        if (length > 0 && exporter.size() != length)
            return fail(exporterMessage(f.country), Field::edINNexp);
    }
    if (f.kind == kOther && f.docName.trimmed().isEmpty())
        return fail(u"Вы не указали наименование документа для вывода из оборота"_s, Field::edNameDoc, true);
    if (r && r->buyer == Buyer::Required) {
        const QString buyer = f.buyer.trimmed();
        if (buyer.isEmpty())
            return fail(u"Вы не указали ИНН покупателя для безвозмездной передачи"_s, Field::edPokINN, true);
        if (!Shoes::CheckINN(buyer))
            return fail(u"Введен некорректный ИНН покупателя"_s, Field::edPokINN, true);
    }
    // The price and place checks come last because they can ask questions, change the grid or send
    // a request, which is pointless while a plain field is still wrong.
    if (pricedCodes(r) && f.tablePrice)
        if (auto failed = checkPriceColumn(f, grid, separator))
            return *failed;
    if (r && r->place && placeChecked(f.group))
        if (auto failed = checkPlace(f, host))
            return *failed;
    CheckResult ok;
    ok.ok = true;
    return ok;
}

// ---- the document and the file

QString documentType(const Fields& f)
{
    // Has to agree with the products that JsonVivod writes: GTINs with quantities in the
    // volume-sort mode, single codes otherwise.
    return f.volumeSort ? u"LK_GTIN_RECEIPT"_s : u"LK_RECEIPT"_s;
}

QByteArray JsonVivod(const Fields& f, Rows rows, QuantityRows quantities)
{
    const Reason* r = reasonOf(f.reason);
    // The size is only an estimate that spares reallocations.
    Document d(256 + rows.size() * 64 + quantities.size() * 64);
    d.member("inn", f.inn.trimmed());
    d.member("action", Shoes::PrichinaToCode(f.reason));
    d.member("action_date", iso(f.actionDate));
    // Without a known reason the document holds only the INN, action, date and products.
    if (r) {
        switch (r->keys) {
        case Keys::None:
            break;
        case Keys::Primary:
            primary(d, *r, f, f.kind);
            break;
        // When no document is given, its date and number are left out as well.
        case Keys::PrimaryUnlessNone:
            if (f.kind != kNotGiven)
                primary(d, *r, f, f.kind);
            break;
        case Keys::Vending:
            // Vending writes only the type and name of another document, never a date or number.
            if (f.kind == kOther) {
                d.member("document_type", u"OTHER"_s);
                d.member("primary_document_custom_name", f.docName);
            }
            break;
        case Keys::Eas:
            d.member("destination_country_code", Shoes::OksmCode(f.country));
            d.member("importer_id", f.exporter);
            break;
        // These reasons offer a single kind, so it is passed as a constant and does not depend on
        // the kind in the fields.
        case Keys::PrimaryOther:
            primary(d, *r, f, kOther);
            break;
        case Keys::BuyerOther:
            buyerWhenGiven(d, f);
            primary(d, *r, f, kOther);
            break;
        case Keys::BuyerPrimary:
            buyerWhenGiven(d, f);
            primary(d, *r, f, f.kind);
            break;
        case Keys::Donation:
            d.member("buyer_inn", f.buyer);
            primary(d, *r, f, f.kind);
            break;
        case Keys::Contract:
            d.member("state_contract_id", f.description);
            break;
        case Keys::OtherReason:
            d.member("withdrawal_type_other", f.description);
            primary(d, *r, f, kOther);
            break;
        }
        if (r->place) {
            const QString fias = f.fias.trimmed();
            const QString kpp = f.kpp.trimmed();
            if (!fias.isEmpty())
                d.member("fias_id", fias);
            // The FIAS id is written for any participant that has one, the KPP only for an
            // organisation.
            if (organisation(f) && !kpp.isEmpty())
                d.member("kpp", kpp);
        }
    }
    d.beginList("products");
    // The report comes before the volume-sort mode and gives exactly one product, whatever rows
    // were passed.
    if (f.marketplaceReport) {
        // The report's price stands in the field in kopecks; leaving the field gave it
        // two decimals, which are no part of the kopecks.
        const auto k = parseKopecks(f.price);
        d.beginElement();
        d.field("cis", f.cisWB);
        d.field("product_cost", k ? QString::number(*k / 100) : u"0"_s);
        d.endElement();
    } else if (f.volumeSort) {
        const QString action = r ? r->action : QString();
        // In the volume-sort mode a cost goes only with these three actions, and only when a buyer
        // is given.
        const bool buyerCost =
            (action == u"OWN_USE"_s || action == u"DONATION"_s || action == u"PRODUCTION_USE"_s) &&
            !f.buyer.trimmed().isEmpty();
        QString cost;
        if (buyerCost) {
            // Removing the mark turns a price with two decimals into kopecks: "12,50" becomes
            // "1250", and an empty price "000". The digits are not parsed, so the price must
            // already have its two decimals.
            cost = f.price.trimmed().isEmpty() ? u"000"_s : f.price;
            cost.remove(u',');
            cost.remove(u'.');
        }
        for (const QuantityRow& q : quantities) {
            if (q.quantity.trimmed().isEmpty())
                continue;
            d.beginElement();
            d.field("gtin", q.gtin);
            d.field("gtin_quantity", q.quantity);
            if (buyerCost)
                d.field("product_cost", cost);
            d.endElement();
        }
    } else {
        const bool priced = pricedCodes(r);
        // The field's price is the same for every code, so it is converted once; with table prices
        // each row is converted by itself.
        const QString fieldCost = kopecksText(f.price);
        for (const Row& row : rows) {
            d.beginElement();
            d.field("cis", row.code);
            if (priced)
                d.field("product_cost", f.tablePrice ? costOf(f, row) : fieldCost);
            d.endElement();
        }
    }
    d.endList();
    return d.finish();
}

// Takes code rows only, so volume-sort quantities have no part in this file. An empty result means
// that the reason has no file form.
QByteArray VivodXml(const Fields& f, Rows rows)
{
    const Reason* r = reasonOf(f.reason);
    if (f.reason == kEas)
        return {};
    const QString action = Shoes::PrichinaToCode(f.reason);
    QByteArray out;
    out.reserve(512 + qsizetype(rows.size()) * 160);
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    out.append("<withdrawal version=\"8\">\r\n");
    xmlLine(out, "trade_participant_inn", f.inn);
    xmlLine(out, "withdrawal_type", action);
    xmlLine(out, "withdrawal_date", iso(f.actionDate));
    // A donation always writes the buyer, since CheckVivod requires one; own use writes it only
    // when it is given.
    if (action == u"DONATION"_s || (action == u"OWN_USE"_s && !f.buyer.trimmed().isEmpty()))
        xmlLine(out, "buyer_inn", f.buyer);
    if (r && r->opisan == Opisan::Contract)
        xmlLine(out, "state_contract_id", f.description);
    if (action == u"OTHER"_s)
        xmlLine(out, "withdrawal_type_other", f.description);
    if (r && r->place) {
        const QString fias = f.fias.trimmed();
        const QString kpp = f.kpp.trimmed();
        if (!fias.isEmpty())
            xmlLine(out, "fias_id", fias);
        if (organisation(f) && !kpp.isEmpty())
            xmlLine(out, "kpp", kpp);
    }
    out.append("<products_list>\r\n");
    // The lines after the code are the same for every product: built once.
    QByteArray tail;
    const bool cost = r && r->xmlCost;
    if (r && r->xmlPrimary) {
        xmlLine(tail, "primary_document_number", f.docNumber);
        xmlLine(tail, "primary_document_date", iso(f.docDate));
        // An index of -1 or one past the list leaves out the type and name, while the number and
        // date stay.
        if (f.kindIndex >= 0 && f.kindIndex < r->xmlTypes.size()) {
            const QString type = r->xmlTypes[f.kindIndex];
            xmlLine(tail, "primary_document_type", type);
            if (type == u"OTHER"_s)
                xmlLine(tail, "primary_document_custom_name", f.docName);
        }
    }
    // The tail closes the element that the loop below opens, so it must be added after the code
    // and the cost of each product.
    tail.append("</product>\r\n");
    const QString fieldCost = kopecksText(f.price);
    for (const Row& row : rows) {
        out.append("<product>\r\n");
        xmlCode(out, row.code);
        if (cost)
            xmlLine(out, "cost", f.tablePrice ? costOf(f, row) : fieldCost);
        out.append(tail);
    }
    out.append("</products_list>\r\n");
    out.append("</withdrawal>\r\n");
    return out;
}

} // namespace Withdrawal
