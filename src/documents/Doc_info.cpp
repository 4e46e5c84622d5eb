/*
 * Turns the JSON text of an operator's document into a View: header lines, memo text, a table and
 * the flags of the panels and buttons. The build function reads the header, then the body, then
 * takes one branch by document type; a body it cannot show ends in the raw view, with the header
 * kept. In a branch the titles come before the rows, because they set the column count to which
 * rows are padded. The small readers at the top let branches walk missing or odd members without
 * testing each one. The remaining functions write the outgoing acceptance and cancellation
 * documents and prepare text for saving.
 */
#include "documents/Doc_info.h"

#include "operator/Vocabularies.h"
#include "platform/JsonText.h"

#include <QHash>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace Doc_info {

namespace {

// One shared null value, so that helpers returning a reference have something lasting to refer to.
// A null json is empty and a loop over it runs zero times, which lets callers skip the test.
const json& none()
{
    static const json n;
    return n;
}

const json& member(const json& o, const char* key)
{
    return platform::jsontext::member(o, key);
}

QString text(const json& o, const char* key)
{
    return platform::jsontext::text(o, key);
}

// Used where emptiness decides whether a line appears, so that a value of blanks counts as empty.
QString trimmed(const json& o, const char* key)
{
    return text(o, key).trimmed();
}

// A member that holds an object or an array, or JSON text of one; null otherwise.
json structured(const json& value)
{
    if (value.is_object() || value.is_array())
        return value;
    if (value.is_string()) {
        // A body may come as a string with JSON inside it. Text that parses to a bare number, or
        // does not parse, is neither object nor array and falls through to null.
        json parsed = platform::jsontext::parseOrDiscarded(value.get_ref<const std::string&>());
        if (parsed.is_object() || parsed.is_array())
            return parsed;
    }
    return json();
}

// The text of a member as the document wrote it: a string as it is, anything else
// compact.
QString written(const json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    // Numbers, flags and nested values keep their JSON spelling: 5 gives "5", true gives "true",
    // an empty array gives "[]". The error list in build depends on that last form.
    return QString::fromStdString(value.dump());
}

// Only a real array passes. A missing member, an object or a string with an array written in it
// gives the shared null, so the caller's loop has no elements.
const json& array(const json& o, const char* key)
{
    const json& a = member(o, key);
    return a.is_array() ? a : none();
}

// Resets the table part and nothing else: number, status, labels and memo stay, so the header is
// still shown above the raw text. Callers return right after it, except for setting labels or the
// save button's visibility, so saveEnabled stays false.
void setRaw(View& v)
{
    v.raw = true;
    v.saveEnabled = false;
    v.rows.clear();
    v.tnved.clear();
    v.colCount = 1;
    v.titles.clear();
}

// The number column is added here, so colCount is one more than the titles given: four titles make
// five columns. An empty title still makes a column, just without a caption. An empty list leaves
// the number column alone.
void table(View& v, const QStringList& titles)
{
    v.titles = QStringList{u"№"_s} + titles;
    v.colCount = int(v.titles.size());
}

// Adds a row numbered by the element's position (from 1).
void addRow(View& v, size_t position, QStringList cells)
{
    cells.prepend(QString::number(position));
    // Short rows are filled up to the column count. A bare code in the five-column aggregation
    // table has two cells with its number and gets three blank ones. This is why the titles must
    // be set first.
    while (cells.size() < v.colCount)
        cells << QString();
    v.rows.push_back(std::move(cells));
}

// The rows of an array, one per element the cells function takes.
void rowsOf(View& v, const json& list, const std::function<std::optional<QStringList>(const json&)>& cells)
{
    if (!list.is_array())
        return;
    v.rows.reserve(v.rows.size() + list.size());
    size_t i = 0;
    for (const json& e : list) {
        // Counted before the cells function decides, so skipped elements leave gaps: when the
        // second of three is refused, the rows are numbered 1 and 3, still matching the positions
        // in the document.
        ++i;
        if (auto c = cells(e))
            addRow(v, i, std::move(*c));
    }
}

// For codes that stand under one of two names, depending on the element. The second is read only
// when the first is empty.
QString firstOf(const json& e, const char* a, const char* b)
{
    const QString first = text(e, a);
    return first.isEmpty() ? text(e, b) : first;
}

// Gives null for a missing, wrong or empty array, so calls can be chained down several levels.
// Calling front() on an empty json array would be undefined behaviour.
const json& firstElement(const json& o, const char* key)
{
    const json& a = array(o, key);
    return a.empty() ? none() : a.front();
}

// Also true when the member is missing or is not an array, so one test covers each case of there
// being no rows.
bool emptyArray(const json& o, const char* key)
{
    return array(o, key).empty();
}

// The memo lines of a withdrawal.
void withdrawalMemo(View& v, const json& body)
{
    // Lines are added only for members with text, so a document with few details gives a short
    // memo.
    const QString action = trimmed(body, "action");
    if (!action.isEmpty())
        v.memo << u"Причина вывода из оборота: "_s + Vocab::LK_Prichina(action) + u" ("_s + action + u")"_s;
    const QString kind = trimmed(body, "document_type");
    // For OTHER the type says nothing to the reader, so the custom name stands alone. A RECEIPT
    // with number 12 and date 2024-03-05T00:00:00 gives "Кассовый чек № 12 от 05.03.2024".
    QString primary = (kind == u"OTHER"_s ? QString() : PrimaryDocName(kind)) +
                      trimmed(body, "primary_document_custom_name");
    if (const QString n = trimmed(body, "document_number"); !n.isEmpty())
        primary += u" № "_s + n;
    if (const QString d = trimmed(body, "document_date"); !d.isEmpty())
        primary += u" от "_s + IsoDateToStr(d);
    if (!primary.isEmpty())
        v.memo << u"Первичный документ: "_s + primary;
    const QString country = trimmed(body, "destination_country_code");
    const QString importer = trimmed(body, "importer_id");
    // Either member is enough for the line. The trim at the end removes the blank left after the
    // caption when the country is unknown and the importer is given, or the reverse.
    if (!country.isEmpty() || !importer.isEmpty()) {
        QString line = u"Код страны импортера: "_s + EaesCountryName(country);
        if (!importer.isEmpty())
            line += u"   ИНН (или аналог) импортера: "_s + importer;
        v.memo << line.trimmed();
    }
    // The order of this array is the order of the lines in the memo.
    const std::pair<const char*, QString> lines[] = {
        {"buyer_inn", u"ИНН Покупателя: "_s},
        {"withdrawal_type_other", u"Описание причины: "_s},
        {"state_contract_id", u"Идентификатор гос. контракта: "_s}};
    for (const auto& [key, caption] : lines)
        if (const QString t = trimmed(body, key); !t.isEmpty())
            v.memo << caption + t;
}

// The seller's or buyer's lines of a universal transfer document.
void partyLines(View& v, const json& info, const QString& caption)
{
    // The party may be an object or JSON text of one; both end up as an object here. The first
    // line is written even when the name is missing, while the address and operator lines need a
    // value.
    const json party = structured(info);
    QString line = caption + text(party, "name");
    if (const QString inn = text(party, "inn"); !inn.isEmpty())
        line += u"  ИНН: "_s + inn;
    if (const QString kpp = text(party, "kpp"); !kpp.isEmpty())
        line += u"  КПП: "_s + kpp;
    v.memo << line;
    if (const QString a = text(party, "address"); !a.isEmpty())
        v.memo << u"АДРЕС: "_s + a;
    if (const QString e = text(party, "edoOperatorName"); !e.isEmpty())
        v.memo << u"Оператор ЭДО: "_s + e;
}

// Expects a type already passed through baseType; with a "_CSV" ending none of the names would
// match.
bool atkType(const QString& base)
{
    return base == u"ATK_AGGREGATION"_s || base == u"ATK_TRANSFORMATION"_s || base == u"ATK_DISAGGREGATION"_s;
}

} // namespace

// An unlisted type is returned unchanged, so a new type appears under its own code instead of
// vanishing from the memo.
QString PrimaryDocName(const QString& type)
{
    static const QHash<QString, QString> names = {{u"RECEIPT"_s, u"Кассовый чек"_s},
                                                  {u"SALES_RECEIPT"_s, u"Товарный чек"_s},
                                                  {u"CONSIGNMENT_NOTE"_s, u"Товарная накладная"_s},
                                                  {u"CUSTOMS_DECLARATION"_s, u"Таможенная декларация"_s},
                                                  {u"UTD"_s, u"Универсальный передаточный документ"_s},
                                                  {u"DESTRUCTION_ACT"_s, u"Акт уничтожения"_s},
                                                  {u"OTHER"_s, u"OTHER"_s}};
    return names.value(type, type);
}

// Keys are three-character text, so the leading zero counts: "051" is found, "51" comes back as it
// is.
QString EaesCountryName(const QString& code)
{
    static const QHash<QString, QString> names = {{u"112"_s, u"Республика Беларусь (112)"_s},
                                                  {u"398"_s, u"Казахстан (398)"_s},
                                                  {u"417"_s, u"Киргизия (417)"_s},
                                                  {u"051"_s, u"Армения (051)"_s}};
    return names.value(code, code);
}

// A different numbering from EaesCountryName: small ordinals from 1 to 5 instead of three-digit
// country codes. Other numbers are shown as digits; text that could not be read as a number
// arrives as 0.
QString EaesCountryShort(int number)
{
    switch (number) {
    case 1:
        return u"Армения"_s;
    case 2:
        return u"Беларусь"_s;
    case 3:
        return u"Казахстан"_s;
    case 4:
        return u"Киргизия"_s;
    case 5:
        return u"Россия"_s;
    default:
        return QString::number(number);
    }
}

// Cuts by position without checking the characters, and only when the text is longer than a bare
// date: "2024-03-05T10:00:00" gives "05.03.2024", while "2024-03-05" is returned unchanged.
QString IsoDateToStr(const QString& text)
{
    if (text.size() <= 10)
        return text;
    return text.mid(8, 2) + u'.' + text.mid(5, 2) + u'.' + text.left(4);
}

// Works on the digits as text, so there is no rounding. Padding to three characters ensures a
// digit before the comma: "12345" gives "123,45", "5" becomes "005" and gives "0,05", and empty
// text gives "0,00".
QString KopecksToRubles(const QString& amount)
{
    QString t = amount;
    while (t.size() < 3)
        t.prepend(u'0');
    return t.left(t.size() - 2) + u',' + t.right(2);
}

// Removes one ending, and both are four characters long: "LP_RETURN_CSV" gives "LP_RETURN". The
// match is case-sensitive.
QString baseType(const QString& type)
{
    if (type.endsWith(u"_XML"_s) || type.endsWith(u"_CSV"_s))
        return type.left(type.size() - 4);
    return type;
}

// The header is read before the body is judged, so each early return still carries number, status
// and errors, provided the text is a JSON object. The INN serves one test only, that of package
// documents holding nothing but the participant's own INN.
View build(const QString& source, const QString& innCz)
{
    View v;
    // A file's text may end with a line end after the closing bracket.
    QString textIn = source.trimmed();
    // A document may come wrapped in a one-element array: "[{...}]" becomes "{...}". The last
    // character is dropped as the closing bracket, so the trim above must come first, or a line
    // end would be dropped in its place.
    if (textIn.startsWith(u'['))
        textIn = textIn.mid(1, textIn.size() - 2);
    const std::string utf8 = textIn.toStdString();
    const json doc = platform::jsontext::parseOrDiscarded(utf8);
    if (!doc.is_object()) {
        setRaw(v);
        return v;
    }

    // The header.
    v.number = text(doc, "number");
    if (v.number.isEmpty())
        v.number = text(doc, "documentId");
    QString date = text(doc, "docDate");
    // The time is read from positions 11 to 15, which needs at least 16 characters:
    // "2024-03-05T14:07:00" gives "  от 05.03.2024 14:07". The lead-in is part of the text because
    // it is appended to both edit1 and label1.
    if (date.size() > 15)
        date = u"  от "_s + date.mid(8, 2) + u'.' + date.mid(5, 2) + u'.' + date.left(4) + u' ' +
               date.mid(11, 5);
    v.edit1 = v.number + date;
    // The download status wins over the general one. The chosen value later decides the colour,
    // the signing panel and, for some types, whether saving is enabled, so it is trimmed before
    // being compared.
    v.status = trimmed(doc, "downloadStatus");
    if (v.status.isEmpty())
        v.status = trimmed(doc, "status");
    v.label4Green =
        v.status == u"CHECKED_OK"_s || v.status == u"ACCEPTED"_s || v.status == u"WAIT_ACCEPTANCE"_s;
    v.label4 = u"СТАТУС: "_s + Vocab::StatusDocument(v.status) + u"  "_s + text(doc, "downloadDesc");
    const json& errors = member(doc, "errors");
    const QString errorsText = written(errors).trimmed();
    // No errors can mean a missing member, an empty array or the text "[]"; the first turns into
    // empty text, the others into "[]".
    if (!errorsText.isEmpty() && errorsText != u"[]"_s) {
        v.pKKT = true;
        v.memo << u"СПИСОК ОШИБОК"_s;
        // An array gives one line per error; any other value becomes a single line.
        if (errors.is_array())
            for (const json& e : errors)
                v.memo << written(e);
        else
            v.memo << errorsText;
    }
    v.typeCode = text(doc, "type");
    v.label1 = u"Документ: "_s + Vocab::TypeDocument(v.typeCode) + u" ("_s + v.typeCode + u")"_s + date;

    // Both forms are kept because some types change their layout with the ending:
    // LP_FTS_INTRODUCE_XML names its codes "ki", plain LP_FTS_INTRODUCE names them "cis". Branches
    // that test type must not be switched to base, or such layouts would merge.
    const QString type = v.typeCode;
    const QString base = baseType(type);

    // Types shown without a body of their own.
    if (type == u"UNIVERSAL_CANCEL_DOCUMENT"_s) {
        setRaw(v);
        v.label5 = u"ОТПРАВИТЕЛЬ: "_s + text(doc, "senderName") + u"  ИНН: "_s + text(doc, "senderInn");
        return v;
    }
    const bool receipt = type == u"RECEIPT"_s || type == u"RECEIPT_RETURN"_s;
    if (receipt) {
        // Written before the body is examined, so a receipt that ends in the raw view still names
        // its sender. When only the INN is known, the caption is put in front of it.
        QString line;
        if (const QString n = text(doc, "senderName"); !n.isEmpty())
            line = u"Отправитель: "_s + n;
        if (const QString inn = text(doc, "senderInn"); !inn.isEmpty())
            line += (line.isEmpty() ? u"Отправитель:"_s : QString()) + u"  ИНН: "_s + inn;
        if (const QString kpp = text(doc, "senderKpp"); !kpp.isEmpty())
            line += u",  КПП: "_s + kpp;
        v.memo << line;
    }

    // The body: empty, "{}" or not readable gives the raw view.
    const json& bodyMember = member(doc, receipt ? "content" : "body");
    // Needed before the body is known to be usable: for these two types the raw view hides the
    // save button instead of only disabling it.
    const bool introduction = base == u"LP_INTRODUCE_OST"_s || base == u"LP_INTRODUCE_GOODS"_s;
    const json body = structured(bodyMember);
    // An array also passes the structured helper, but the branches read named members, so anything
    // except a filled object goes to the raw view.
    if (!body.is_object() || body.empty()) {
        setRaw(v);
        if (introduction)
            v.saveVisible = false;
        return v;
    }
    // The package documents of only the participant's INN have nothing to show.
    if (atkType(base) && body.size() == 1 && member(body, "trade_participant_inn").is_string() &&
        text(body, "trade_participant_inn") == innCz) {
        setRaw(v);
        return v;
    }

    if (base == u"OST_DESCRIPTION"_s) {
        table(v, {u"GTIN"_s, u"Целевой пол"_s, u"Способ выпуска"_s, u"Код ТН ВЭД"_s});
        // Set from inside the row function, which rowsOf runs to the end before returning, so the
        // value is final when saveVisible is assigned. One element with a GTIN is enough to show
        // the button.
        bool gtin = false;
        rowsOf(v, array(body, "products_list"), [&gtin](const json& e) -> std::optional<QStringList> {
            const QString g = text(e, "gtin");
            gtin = gtin || !g.isEmpty();
            return QStringList{g, text(e, "product_gender"), text(e, "release_method"),
                               text(e, "tnved_code_2")};
        });
        v.saveCaption = u"Сохранить GTIN"_s;
        v.saveVisible = gtin;
    } else if (base == u"LP_INTRODUCE_OST"_s) {
        // A body without products is treated like an empty one, including the hidden save button;
        // the goods branch below does the same.
        if (emptyArray(body, "products_list")) {
            setRaw(v);
            v.saveVisible = false;
            return v;
        }
        table(v, {u"КИ (Код идентификации)"_s});
        rowsOf(v, array(body, "products_list"), [](const json& e) { return QStringList{text(e, "ki")}; });
    } else if (base == u"LP_INTRODUCE_GOODS"_s) {
        if (emptyArray(body, "products")) {
            setRaw(v);
            v.saveVisible = false;
            return v;
        }
        table(v, {u"КИ (Код идентификации)"_s, u"Дата производства"_s, u"Код ТН ВЭД"_s});
        rowsOf(v, array(body, "products"), [](const json& e) {
            return QStringList{firstOf(e, "uit_code", "uitu_code"), text(e, "production_date"),
                               text(e, "tnved_code")};
        });
    } else if (type == u"EAS_CROSSBORDER_EXPORT"_s || type == u"EAS_CROSSBORDER_EXPORT_CSV"_s) {
        table(v, {u"КИ (Код идентификации)"_s, u"Описание"_s, u"Упаковка"_s, u"ГТИН"_s});
        rowsOf(v, array(body, "products"), [](const json& e) {
            return QStringList{text(e, "uit_code"), text(e, "product_description"), text(e, "pack_type"),
                               text(e, "gtin")};
        });
        // Takes the place of the status text set in the header step. The receiver is read from the
        // document itself, not from its body.
        v.label4 = u"Получатель ИНН: "_s + text(doc, "receiverInn");
    } else if (type == u"CIS_INFORMATION_CHANGE"_s) {
        table(v, {u"КИ (Код идентификации)"_s, u"Разрешительные документы"_s});
        // One item lists several codes that share its permits, so the rows need a counter running
        // across items: items with two and three codes are numbered 1 to 5. With rowsOf there
        // would be a single row per item.
        size_t n = 0;
        for (const json& item : array(body, "codes")) {
            QString permits;
            for (const json& p : array(item, "permitDocs")) {
                const json& kind = member(p, "permitDocType");
                // The kind may be a number or text with a number in it. Text that is no number
                // gives 0, and the permit is then shown without a kind in front.
                const int k = kind.is_number_integer() ? kind.get<int>() : text(p, "permitDocType").toInt();
                const QString prefix = k == 1   ? u"Сертификат соответствия № "_s
                                       : k == 2 ? u"Декларация соответствия №"_s
                                       : k == 4 ? u"Свидетельство о гос. регистрации №"_s
                                                : QString();
                permits += prefix + text(p, "permitDocNumber") + u" от "_s + text(p, "permitDocDate");
            }
            for (const json& c : array(item, "code"))
                addRow(v, ++n, {written(c), permits});
        }
    } else if (base == u"SETS_AGGREGATION"_s) {
        if (emptyArray(body, "aggregationUnits")) {
            setRaw(v);
            return v;
        }
        table(v, {u"Код вложения(КИЗ)"_s, u"Код набора (КИН)"_s});
        // Runs across the sets, and the set's code is repeated on each row: sets of two and one
        // codes give rows 1 to 3.
        size_t n = 0;
        for (const json& unit : array(body, "aggregationUnits")) {
            const QString set = text(unit, "unitSerialNumber");
            for (const json& e : array(unit, "sntins"))
                addRow(v, ++n, {written(e), set});
        }
        v.pKode = true;
        v.newOld = {u"Коды вложений"_s, u"Коды наборов"_s};
    } else if (base == u"CROSSBORDER"_s) {
        table(v, {u"КИ (Код идентификации)"_s, u"Код ТН ВЭД"_s, u"Разрешительный документ"_s,
                  u"Номер разрешительного документа"_s, u"Дата"_s});
        rowsOf(v, array(body, "products_list"), [](const json& e) {
            // Only the first certificate of a product is shown, since the table has one group of
            // columns for it.
            const json& permit = firstElement(e, "certificate_document_data");
            return QStringList{firstOf(e, "ki", "kitu"), text(e, "tnved_code"),
                               text(permit, "certificate_type"), text(permit, "certificate_number"),
                               text(permit, "certificate_date")};
        });
        v.label5 = u"Экспортер: "_s + text(body, "exporter_name");
        v.label4 = u"Страна экспортер: "_s + EaesCountryName(text(body, "country_oksm"));
    } else if (base == u"LK_INDI_COMMISSIONING"_s) {
        const json& list = array(body, "products_list");
        // A first pass over the products decides which columns exist, as the titles must be fixed
        // before the first row is added. One product with a value is enough to give the column to
        // all rows.
        bool dates = false;
        bool names = false;
        for (const json& e : list) {
            dates = dates || !text(e, "product_receiving_date").isEmpty();
            names = names || !text(e, "productName").isEmpty();
        }
        QStringList titles{u"КИ (Код идентификации)"_s};
        if (dates)
            titles << u"Дата приемки"_s;
        if (dates && names)
            titles << u"Наименование товара"_s;
        table(v, titles);
        rowsOf(v, list, [dates, names](const json& e) {
            // These conditions must stay the same as those for the titles above, or cells would
            // land under the wrong caption. Names appear only together with dates; without dates
            // there is just the code column.
            QStringList c{text(e, "uit")};
            if (dates)
                c << IsoDateToStr(text(e, "product_receiving_date"));
            if (dates && names)
                c << text(e, "productName");
            return c;
        });
    } else if (type == u"LP_FTS_INTRODUCE_XML"_s || type == u"LP_FTS_INTRODUCE_CSV"_s) {
        table(v, {u"КИ (Код идентификации)"_s});
        rowsOf(v, array(body, "products_list"), [](const json& e) { return QStringList{text(e, "ki")}; });
    } else if (type == u"LP_FTS_INTRODUCE"_s) {
        table(v, {u"КИ (Код идентификации)"_s, QString()});
        rowsOf(v, array(body, "products_list"), [](const json& e) {
            return QStringList{text(e, "cis"), text(e, "packType")};
        });
    } else if (type == u"LP_FTS_INTRODUCE_RESPONSE"_s) {
        // The codes lie three arrays deep, inside content that may itself be JSON text. The parsed
        // value needs a name of its own, because the references taken below point into it and
        // would dangle with a temporary.
        const json content = structured(member(body, "content"));
        const json& marked = firstElement(content, "markedProducts");
        const json& info = firstElement(marked, "cisInfoList");
        const json& list = array(info, "cisDtoList");
        if (list.empty()) {
            setRaw(v);
            return v;
        }
        table(v, {u"КИ (Код идентификации)"_s});
        rowsOf(v, list, [](const json& e) { return QStringList{text(e, "cis")}; });
    } else if (type == u"EAS_CROSSBORDER"_s) {
        table(v,
              {u"КИ (Код идентификации)"_s, u"Цена"_s, u"НДС"_s, u"Эмитент"_s, u"Разрешительный документ"_s});
        const json& list = array(body, "products");
        // The TN VED code has no column and goes to this side list. The row function adds to it
        // once per product and skips none, so entry i belongs to row i; a skipped product would
        // break the pairing.
        v.tnved.reserve(qsizetype(list.size()));
        rowsOf(v, list, [&v](const json& e) {
            const json& country = member(e, "emission_country_code");
            const int n =
                country.is_number_integer() ? country.get<int>() : text(e, "emission_country_code").toInt();
            const json& permit = firstElement(e, "certificate_document_data");
            QString doc = text(permit, "certificate_number");
            // The date is added only when there is a certificate, so that a product without one
            // gets an empty cell instead of a lone "от".
            if (!permit.is_null())
                doc += u" от "_s + IsoDateToStr(text(permit, "certificate_date"));
            v.tnved << text(e, "tnved_code");
            return QStringList{text(e, "cis"), text(e, "product_cost"), text(e, "product_tax"),
                               EaesCountryShort(n), doc};
        });
        // Clears what the header step put there, leaving the memo to the three party lines below.
        v.memo.clear();
        // Kept as separate values besides the memo text, in the structure AcceptGoods takes to
        // write the acceptance document.
        CrossBorder& c = v.cross;
        c.idTax = text(body, "exporter_taxpayer_id");
        c.nameTax = text(body, "exporter_name");
        c.idSender = text(body, "sender_inn");
        c.nameSender = text(body, "sender");
        c.idRes = text(body, "receiver_inn");
        c.nameRes = text(body, "receiver");
        c.docN = text(body, "document_num");
        c.docDate = text(body, "document_date");
        c.transDate = text(body, "transfer_date");
        v.memo << u"Экспортер:  "_s + c.nameTax + u"    ID: "_s + c.idTax
               << u"Оператор ЕЭАС:  "_s + c.nameSender + u"    ID: "_s + c.idSender
               << u"Получатель:  "_s + c.nameRes + u"    ИНН: "_s + c.idRes;
        v.pKKT = true;
        // Signing is offered only while the document still waits for acceptance.
        v.pSign = v.status == u"WAIT_ACCEPTANCE"_s;
    } else if (type == u"LP_ACCEPT_GOODS"_s) {
        if (emptyArray(body, "products")) {
            setRaw(v);
            return v;
        }
        table(v, {u"КИ (Код идентификации)"_s, QString(), QString()});
        rowsOf(v, array(body, "products"), [](const json& e) {
            return QStringList{text(e, "uit_code"), text(e, "product_description"), text(e, "accepted")};
        });
    } else if (base == u"LP_SHIP_GOODS"_s || base == u"LP_SHIP_RECEIPT"_s) {
        // A shipment that only says it neither withdraws nor sells has no codes to show.
        if (body.size() == 2 && member(body, "withdrawal_from_turnover") == json(false) &&
            member(body, "sale") == json(false)) {
            setRaw(v);
            return v;
        }
        table(v, {u"КИ (Код идентификации)"_s, u"Наименование"_s});
        rowsOf(v, array(body, "products"), [](const json& e) -> std::optional<QStringList> {
            // Products without a code of either kind are left out, and the numbers of the others
            // keep their positions.
            const QString code = firstOf(e, "uit_code", "uitu_code");
            if (code.isEmpty())
                return std::nullopt;
            return QStringList{code, text(e, "product_description")};
        });
    } else if (base == u"LK_RECEIPT"_s || type == u"LK_GTIN_RECEIPT"_s) {
        // Both withdrawals share the memo and the status rule but not the table: one lists codes
        // with prices, the other GTINs with quantities. The first also accepts the "_XML" and
        // "_CSV" endings, the second only its exact name.
        const bool gtins = type == u"LK_GTIN_RECEIPT"_s;
        if (gtins) {
            table(v, {u"ГТИН (GTIN)"_s, u"Количество"_s});
            rowsOf(v, array(body, "products"), [](const json& e) {
                return QStringList{text(e, "gtin"), text(e, "gtin_quantity")};
            });
            v.saveCaption = u"ВЕРНУТЬ В ОБОРОТ"_s;
        } else {
            table(v, {u"КИ (Код идентификации)"_s, u"Цена"_s});
            rowsOf(v, array(body, "products"), [](const json& e) {
                return QStringList{text(e, "cis"), KopecksToRubles(text(e, "product_cost"))};
            });
            v.pVozvrat = true;
        }
        v.pKKT = true;
        // Only a withdrawal that was accepted by the check can be worked with further. The rule at
        // the end of the function still switches this off when there are no rows.
        v.saveEnabled = v.status == u"CHECKED_OK"_s;
        withdrawalMemo(v, body);
    } else if (base == u"LP_RETURN"_s) {
        table(v, {u"КИ (Код идентификации)"_s});
        rowsOf(v, array(body, "products_list"), [](const json& e) { return QStringList{text(e, "ki")}; });
        v.saveEnabled = v.status == u"CHECKED_OK"_s;
    } else if (base == u"LK_REMARK"_s) {
        table(v, {u"КИ (новый)"_s, u"КИ (старый)"_s, u"Наименование товара"_s, u"ГТИН"_s, u"ТН ВЭД"_s,
                  u"Дата"_s});
        rowsOf(v, array(body, "products"), [](const json& e) {
            QString d = text(e, "remarking_date");
            if (d.size() > 10)
                d = IsoDateToStr(d);
            return QStringList{text(e, "new_uin"), text(e, "last_uin"), text(e, "name"),
                               text(e, "gtin"),    text(e, "tnved_10"), d};
        });
        v.label5 = u"Причина перемаркировки: "_s + Vocab::LK_Prichina(text(body, "remarking_cause"));
        v.label5Maroon = true;
        v.pKode = true;
    } else if (type == u"LK_RECEIPT_CANCEL"_s || type == u"LK_GTIN_RECEIPT_CANCEL"_s) {
        v.pKKT = true;
        // The two cancellations name the same kind of reference differently, so the member is
        // chosen by type. No titles are set here; the end of the function supplies the number
        // column.
        v.memo << u"Id документа для отмены: "_s +
                      text(body, type == u"LK_RECEIPT_CANCEL"_s ? "lk_receipt_id" : "lk_gtin_receipt_id");
        v.saveEnabled = false;
    } else if (base == u"LK_APPLIED_KM_CANCELLATION"_s || base == u"LK_KM_CANCELLATION"_s) {
        table(v, {u"КИ (Код идентификации)"_s, QString()});
        rowsOf(v, array(body, "km_list"), [](const json& e) {
            return QStringList{text(e, "uit"), text(e, "cancellation_reason")};
        });
    } else if (type == u"WRITE_OFF"_s) {
        table(v, {u"КИ (Код идентификации)"_s});
        rowsOf(v, array(body, "sntins"), [](const json& e) { return QStringList{written(e)}; });
        v.pKKT = true;
        v.memo << u"Причина выбытия: "_s + Vocab::LK_Prichina(text(body, "dropoutReason"))
               << u"Адрес выбытия:  "_s + text(body, "address")
               << u"Первичный документ №:  "_s + text(body, "sourceDocNum") + u" от "_s +
                      text(body, "sourceDocDate");
        // The table is hidden when no codes are listed, while the memo with the reason and the
        // source document stays visible.
        if (v.rows.empty()) {
            v.tableHidden = true;
            v.saveEnabled = false;
        }
    } else if (base == u"AGGREGATION_DOCUMENT"_s) {
        table(v, {u"КИ (Код идентификации)"_s, u"Наименование товара"_s, u"Группа"_s, u"Тип эмиссии"_s});
        // Two layouts exist. The flat one is taken only when there are no units: its codes are in
        // cisesList and the package code comes from the first product. Its elements are bare
        // codes, so the other columns stay blank.
        if (!member(body, "aggregationUnits").is_array() && member(body, "cisesList").is_array()) {
            v.edKITU = text(firstElement(body, "products"), "cis");
            v.panel5 = !v.edKITU.isEmpty();
            rowsOf(v, array(body, "cisesList"), [](const json& e) { return QStringList{written(e)}; });
            v.widenColumn1 = 20;
        } else {
            // Shared by both inner lists and all units: a unit with two uitus and one sntins takes
            // 1 to 3, and the next unit starts at 4. Elements of uitus are objects with details,
            // those of sntins are bare codes.
            size_t n = 0;
            for (const json& unit : array(body, "aggregationUnits")) {
                v.edKITU = text(unit, "unitSerialNumber");
                v.panel5 = !v.edKITU.isEmpty();
                for (const json& e : array(unit, "uitus"))
                    addRow(v, ++n,
                           {text(e, "sntin"), text(e, "name"), Vocab::TovarGruppa(text(e, "productGroup")),
                            Vocab::EmissionType(text(e, "emissionType"))});
                for (const json& e : array(unit, "sntins"))
                    addRow(v, ++n, {written(e)});
            }
        }
    } else if (base == u"ATK_AGGREGATION"_s || base == u"ATK_TRANSFORMATION"_s) {
        // Decides the titles here and the cells below; both have to agree, or names would have no
        // column.
        const bool transformation = base == u"ATK_TRANSFORMATION"_s;
        if (transformation)
            table(v, {u"КИ (Код идентификации)"_s, u"Наименование"_s});
        else
            table(v, {u"КИ (Код идентификации)"_s});
        rowsOf(v, array(body, "products_list"), [transformation](const json& e) {
            return transformation ? QStringList{text(e, "ki"), text(e, "name")} : QStringList{text(e, "ki")};
        });
        // The package code reuses the field and panel of the aggregation branch, so the caption
        // has to be replaced as well. A transformation appends its type to the same field.
        if (const QString atk = text(body, "atk"); !atk.isEmpty()) {
            v.panel5 = true;
            v.label6 = kAtkCaption;
            v.edKITU = atk;
            if (transformation)
                v.edKITU += u"    "_s + text(body, "transformation_type");
        }
    } else if (base == u"ATK_DISAGGREGATION"_s) {
        table(v, {u"ATK"_s});
        rowsOf(v, array(body, "products_list"), [](const json& e) { return QStringList{text(e, "atk")}; });
    } else if (type == u"UNIVERSAL_TRANSFER_DOCUMENT"_s) {
        table(v, {u"КИ (Код идентификации)"_s, u"Наименование товара"_s, u"Артикул"_s, u"Тип кода"_s});
        rowsOf(v, array(body, "products"), [](const json& e) {
            return QStringList{text(e, "code"), text(e, "name"), text(e, "article"), text(e, "codeType")};
        });
        v.pKKT = true;
        v.headerHeight = 250;
        v.kktHeight = 170;
        partyLines(v, member(body, "sellerInfo"), u"ОТПРАВИТЕЛЬ: "_s);
        // A blank line keeps the sender's block apart from the receiver's, as both are written by
        // the same function.
        v.memo << QString();
        partyLines(v, member(body, "buyerInfo"), u"ПОЛУЧАТЕЛЬ: "_s);
    } else if (receipt) {
        table(v, {u"КИ (Код идентификации)"_s, u"Код проверки"_s, u"Наименование товара"_s, u"Цена"_s});
        v.pKKT = true;
        const json& r = member(body, "receipt");
        QString place;
        if (const QString a = text(r, "retailAddress"); !a.isEmpty())
            place = u"Адрес расчета: "_s + a + u"  "_s;
        if (const QString p = text(r, "retailPlace"); !p.isEmpty())
            place += u"Место расчета: "_s + p;
        if (!place.isEmpty())
            v.memo << place;
        if (const QString f = text(r, "fiscalDriveNumber"); !f.isEmpty())
            v.memo << u"Фискальный накопитель №: "_s + f;
        if (const QString o = text(r, "operator"); !o.isEmpty())
            v.memo << u"Кассир: "_s + o;
        rowsOf(v, array(r, "items"), [](const json& e) {
            QString code = text(e, "codeString");
            QString check;
            if (!code.isEmpty()) {
                // The separator comes as six written characters and has to become the single
                // character 29 before the cut below, which counts characters.
                code.replace(u"\\u001D"_s, QString(QChar(29)));
                // The first 31 characters go to the code column and the rest to the check column:
                // a code of 40 characters splits into 31 and 9. A shorter code leaves the check
                // cell empty. Items without a code string show their product id.
                check = code.mid(31);
                code = code.left(31);
            } else {
                code = text(e, "productId");
            }
            return QStringList{code, check, text(e, "name"), KopecksToRubles(text(e, "price"))};
        });
    } else {
        // A type without a table: the header only.
        table(v, {});
    }
    // Catches the branches that set no titles, such as the cancellations, so that a view which is
    // not raw has at least the number column.
    if (v.titles.isEmpty())
        table(v, {});
    // Moving nothing would only empty the user's grid.
    if (v.rows.empty())
        v.saveEnabled = false;
    return v;
}

// ---------------------------------------------------------------------------
// Documents

QByteArray AcceptGoods(const QString& number, const CrossBorder& c,
                       const std::vector<AcceptedProduct>& products, const QDateTime& acceptedUtc)
{
    const auto s = [](const QString& t) { return t.toStdString(); };
    // A cell that is no number is sent as 0.
    const auto number_ = [](const QString& cell) {
        // The arguments turn exceptions off, so bad text gives a discarded value that is no
        // number. The cell must follow JSON spelling: "12.50" is sent as 12.5, while "12,50",
        // "012" or an empty cell becomes 0.
        const json n = json::parse(cell.trimmed().toStdString(), nullptr, false);
        return n.is_number() ? ojson(n) : ojson(0);
    };
    // The ordered variant writes members in the order of assignment, so the sequence below is the
    // sequence in the document.
    ojson d;
    d["release_order_number"] = s(number);
    d["trade_sender_inn"] = s(c.idSender);
    // Names are optional and left out when blank, while the identifiers next to them are written
    // even when empty. Only the test trims; the name itself goes out as given.
    if (!c.nameSender.trimmed().isEmpty())
        d["trade_sender_name"] = s(c.nameSender);
    d["trade_recipient_inn"] = s(c.idRes);
    if (!c.nameRes.trimmed().isEmpty())
        d["trade_recipient_name"] = s(c.nameRes);
    d["exporter_taxpayer_id"] = s(c.idTax);
    if (!c.nameTax.trimmed().isEmpty())
        d["exporter_name"] = s(c.nameTax);
    d["document_number"] = s(c.docN);
    d["document_date"] = s(c.docDate);
    d["transfer_date"] = s(c.transDate);
    // The "Z" is appended as plain text, so the conversion to UTC must come first: 15:00 at +03:00
    // is written as 12:00:00.000Z.
    d["acceptance_date"] = s(acceptedUtc.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u"Z"_s);
    d["request_type"] = "ACCEPTANCE";
    d["release_method"] = "CROSSBORDER";
    // Created as an array on purpose: without products it is written as [], where a default value
    // would become null.
    ojson list = ojson::array();
    for (const AcceptedProduct& p : products) {
        ojson e;
        e["uit_code"] = s(p.code);
        // Written as text, not as a JSON flag. Each product passed in is marked accepted, so the
        // choice between them belongs to the caller.
        e["accepted"] = "true";
        if (!p.tnved.isEmpty())
            e["tnved_code"] = s(p.tnved);
        e["product_cost"] = number_(p.cost);
        e["product_tax"] = number_(p.tax);
        list.push_back(std::move(e));
    }
    d["products"] = std::move(list);
    return QByteArray::fromStdString(d.dump());
}

// Neither value is checked, so an empty id would be written as empty text. The build function
// reads the same "lk_receipt_id" member when it shows a cancellation.
QByteArray ReceiptCancel(const QString& inn, const QString& receiptId)
{
    ojson d;
    d["inn"] = inn.toStdString();
    d["lk_receipt_id"] = receiptId.toStdString();
    return QByteArray::fromStdString(d.dump());
}

// Brings mixed line ends to CR LF in UTF-8. The order matters: everything is first reduced to LF,
// so that an existing CR LF is not doubled. "a\r\nb\rc" passes through "a\nb\nc" and ends as
// "a\r\nb\r\nc".
QByteArray savedText(const QString& text)
{
    QString t = text;
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    t.replace(u"\n"_s, u"\r\n"_s);
    return t.toUtf8();
}

} // namespace Doc_info
