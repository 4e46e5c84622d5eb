/*
 * Prepares re-marking: cuts old codes to the length their product group uses, checks the input,
 * and writes it as a JSON document or an XML file. CheckRemark has to run before either writer,
 * because it trims the TN VED code in Fields and may replace the rows with ones that carry queried
 * statuses and TN VED codes. JsonRemark and RemarkXml then read the same Fields and Rows and share
 * the helpers that decide about the permit and the TN VED source, so both outputs agree on these.
 */
#include "documents/Remark.h"
#include "documents/XmlText.h"

#include "common/MainHelpers.h"
#include "documents/Introduction.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"

#include <nlohmann/json.hpp>

#include <array>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace Remark {

namespace {

// toStdString gives UTF-8, the encoding the JSON library expects in its strings.
std::string str(const QString& text)
{
    return text.toStdString();
}

QString iso(const QDate& d)
{
    // Gives yyyy-MM-dd; an invalid date gives an empty string.
    return d.toString(Qt::ISODate);
}

// Shows the message before returning, so a caller just passes the result on. The result keeps ok
// at its default, false.
CheckResult fail(const QString& message, Field focus = Field::None, bool pale = false)
{
    Shoes::MessageDlgCenter(message, platform::MsgType::Error, platform::Button::OK);
    CheckResult r;
    r.focus = focus;
    r.pale = pale;
    return r;
}

// The first row (1-based) whose value fails, 0 when none does.
template <class Bad> int firstBad(const std::vector<Row>& rows, Bad bad)
{
    // Counting from 1 leaves 0 free for "none", so the result serves directly as a condition: a
    // first failure at index 2 gives 3, the row number shown to the user.
    for (size_t i = 0; i < rows.size(); ++i)
        if (bad(rows[i]))
            return int(i) + 1;
    return 0;
}

const QString kRemove = u"\r\nУдалите такие коды из таблицы и попробуйте снова"_s;

// A ticked box with a blank number counts as no permit, and the documents then leave the whole
// permit block out.
bool permitGiven(const Fields& f)
{
    return f.sert && !f.sertNumber.trimmed().isEmpty();
}

// The code comes either from each row or from the single field for all rows; both documents choose
// here.
QString tnvedOf(const Fields& f, const Row& r)
{
    return f.tnvedFromCards ? r.tnved : f.tnved;
}

// Text of an XML element: the markup characters escaped, and the characters XML 1.0
// cannot hold at all left out.
QString xmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Each character is looked at once, so an ampersand written as part of an entity is not
    // escaped again.
    for (const QChar c : XmlText::clean(text)) {
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
    return out;
}

// A CDATA section of the text; a "]]>" inside is split over two sections.
QString cdata(const QString& text)
{
    // Cleaning has to come first: dropping a character that stands between "]]" and ">" would
    // otherwise create a new terminator after the split. The text "a]]>b" ends the first section
    // after "a]]" and starts the second with ">b", which a parser joins to the original.
    QString clean = XmlText::clean(text);
    clean.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
    return u"<![CDATA["_s + clean + u"]]>"_s;
}

} // namespace

QString RemarkCauseCode(int position)
{
    // The order must match the reason list, as the position is the index. Position 1,
    // DESCRIPTION_ERRORS, is also the reason CheckRemark tests by number.
    static const std::array<const char*, 7> codes = {
        "KM_SPOILED",   "DESCRIPTION_ERRORS", "RETAIL_RETURN",    "REMOTE_SALE_RETURN",
        "LEGAL_RETURN", "INTERNAL_RETURN",    "EEC_EXPORT_RETURN"};
    // A list without a selection reports -1, which gives an empty code just like a position past
    // the end.
    if (position < 0 || position >= int(codes.size()))
        return {};
    return QString::fromLatin1(codes[size_t(position)]);
}

QString SertKindByPosition(int position)
{
    // The default position 1 in Fields is the declaration.
    static const std::array<const char*, 3> kinds = {"CONFORMITY_CERTIFICATE", "CONFORMITY_DECLARATION",
                                                     "STATE_REGISTRATION_CERTIFICATE"};
    if (position < 0 || position >= int(kinds.size()))
        return {};
    return QString::fromLatin1(kinds[size_t(position)]);
}

bool IsRusLetter(QChar c)
{
    const char16_t u = c.unicode();
    // А to я form one unbroken range in Unicode, while Ё (0401) and ё (0451) lie outside it and
    // need their own tests.
    return u == 0x0401 || u == 0x0451 || (u >= 0x0410 && u <= 0x044F);
}

bool hasRusLetter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return IsRusLetter(c); });
}

QString cutScanned(const QString& code)
{
    // A code of 31 characters or fewer stays whole; one of 32 loses its last character.
    return code.size() >= 32 ? code.left(31) : code;
}

QString cutForGroup(const QString& line, const QString& group)
{
    // A line of 40 characters comes out with 38, and one of exactly 38 is unchanged. Shorter lines
    // are not padded or rejected.
    if (group == u"radio"_s || group == u"gadgets"_s)
        return line.size() > 38 ? line.left(38) : line;
    if (group == u"chemistry"_s)
        return line.size() > 24 ? line.left(24) : line;
    return line.size() >= 31 ? line.left(31) : line;
}

QStringList oldCodesOfFile(const QByteArray& bytes, const QString& group)
{
    QStringList codes;
    const QString text = QString::fromUtf8(bytes);
    qsizetype start = 0;
    // Blank lines inside the file are kept as empty codes, so later codes keep their positions:
    // lines "A", "", "B" give three entries.
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        // The carriage return goes before the cut, otherwise it would count towards the group's
        // length.
        if (line.endsWith(u'\r'))
            line.chop(1);
        codes << cutForGroup(line, group);
        // After a final line end, start equals the size and the loop stops without an extra entry;
        // for a last line without one, start goes past the size.
        start = end + 1;
    }
    return codes;
}

// The input is checked before any question or query, and the count of old codes last. A failed
// result without a focus field means that the message was already shown or the user cancelled.
CheckResult CheckRemark(Fields& f, std::vector<Row>& rows, int codeRows, int oldRows, CheckHost& host)
{
    // A grid with a single row may hold nothing but a blank line, so the first code is looked at
    // as well.
    if (codeRows <= 1 && (rows.empty() || rows.front().code.isEmpty()))
        return fail(
            u"Не введено ни одного кода маркировки, перемаркировывать нечего!\r\n        Считайте Data "
            u"Matrix сканером или загрузите из csv."_s);
    const QString inn = f.inn.trimmed();
    if (inn.isEmpty())
        return fail(u"Вы не указали ИНН участника оборота!"_s, Field::INN_CZ);
    if (!Shoes::CheckINN(inn))
        return fail(u"Введен некорректный ИНН участника оборота"_s, Field::INN_CZ, true);

    if (!f.tnvedFromCards) {
        // Written back so that the documents use the trimmed code and not the text as typed.
        f.tnved = f.tnved.trimmed();
        if (f.tnved.size() != 10)
            return fail(u"Вы не указали 10-значный код ТН ВЭД или указали неверный"_s, Field::edTnVedRemark,
                        true);
        // The question appears only for a code missing from the directory; a known code passes
        // without asking.
        if (!host.tnvedKnown(f.tnved) &&
            !platform::prompt().confirmCenter(
                u"ВНИМАНИЕ!!!\r\nКод ТН ВЭД, который Вы указали, не найден в справочнике\r\nВы уверены, что "
                u"хотите оставить такой код "_s +
                    f.tnved + u" ?"_s,
                platform::MsgType::Warning)) {
            // Built by hand instead of through fail, because the user has just answered the
            // question and needs no second message.
            CheckResult r;
            r.focus = Field::edTnVedRemark;
            r.pale = true;
            return r;
        }
    } else {
        // Asked before checkCodes, since the query can take long and the user can still go back to
        // entering one code by hand.
        if (!platform::prompt().confirmCenter(
                u"При заполнении ТН ВЭД из карточек будет произведен запрос ТНВЭД и последующая проверка "
                u"кодов\r\nЭто может занять значительное время и, если Вы уверены, что все коды имеют "
                u"одинаковый ТН ВЭД\r\nНажмите кнопку \"Отмена\", снимите галку \"Заполнять из карточек\" и "
                u"введите ТН ВЭД в ручную\r\n\r\n================  Вы уверены, что хотите заполнить ТН ВЭД "
                u"из карточек?  ================"_s,
                platform::MsgType::Warning))
            return {};
        // The three checks below read the emission, status and TN VED that this call puts into the
        // rows, so they cannot be moved above it.
        if (!host.checkCodes(rows)) {
            platform::prompt().showMessage(
                u"Не удалось проверить статус кодов в таблице\r\nНастройте обмен с "
                u"ГИС МТ и попробуйте снова"_s);
            return {};
        }
        // The row number lives just inside the condition; 0 means that every row has one of the
        // two accepted emission types.
        if (const int r = firstBad(rows, [](const Row& x) {
                return x.emission != u"Перемаркировка (REMARK)"_s &&
                       x.emission != u"Маркировка вне производства (REAPPLY)"_s;
            })) {
            platform::prompt().showMessage(
                u"Не у всех кодов в таблице тип эмиссии \"Перемаркировка\" (первая ошибка в строке "_s +
                QString::number(r) + u")"_s + kRemove);
            return {};
        }
        if (const int r = firstBad(rows, [](const Row& x) { return x.status != u"НАНЕСЕН"_s; })) {
            platform::prompt().showMessage(
                u"Не у всех кодов в таблице допустимый статус \"НАНЕСЕН\" (первая ошибка в строке "_s +
                QString::number(r) + u")"_s + kRemove);
            return {};
        }
        if (const int r = firstBad(rows, [](const Row& x) { return x.tnved.trimmed().size() != 10; })) {
            // Shows the value found in the failing row before the explanation; the row number
            // counts from 1, hence the minus one.
            platform::prompt().showMessage(rows[size_t(r - 1)].tnved);
            platform::prompt().showMessage(
                u"Не у всех кодов в таблице заполнен ТН ВЭД (первая ошибка в строке "_s + QString::number(r) +
                u")"_s + kRemove);
            return {};
        }
    }

    // Applies to both TN VED sources. The old-code count includes the title row and the new-code
    // count does not, so 5 new codes need oldRows to be 6; with oldRows at 4 the message reports 5
    // new and 3 old. For group bio the reason does not matter.
    if ((f.group == u"bio"_s || f.reason == 1) && oldRows != codeRows + 1)
        return fail(u"При перемаркировке с причиной \"Ошибочное описание\" на каждый новый код требуется "
                    u"указать старый\r\nУ Вас в таблице "_s +
                    QString::number(codeRows) + u" новых кодов и "_s + QString::number(oldRows - 1) +
                    u" старых. Выровняйте количество"_s);
    CheckResult ok;
    ok.ok = true;
    return ok;
}

QByteArray JsonRemark(const Fields& f, Rows rows)
{
    // Formatted once and used for the document as well as for each product, so the dates cannot
    // differ.
    const std::string date = str(iso(f.date));
    json doc;
    doc["participant_inn"] = str(f.inn);
    doc["remarking_date"] = date;
    doc["remarking_cause"] = str(RemarkCauseCode(f.reason));
    json products = json::array();
    for (const Row& r : rows) {
        json p;
        // The key is left out when there is no old code, not written as an empty string.
        if (!r.oldCode.isEmpty())
            p["last_uin"] = str(r.oldCode);
        p["new_uin"] = str(r.code);
        p["remarking_date"] = date;
        // The same permit is repeated in every product, as an array holding one object.
        if (permitGiven(f))
            p["certificate_document_data"] =
                json::array({json{{"certificate_type", str(SertKindByPosition(f.sertKind))},
                                  {"certificate_date", str(iso(f.sertDate))},
                                  {"certificate_number", str(f.sertNumber)}}});
        p["tnved_10"] = str(tnvedOf(f, r));
        products.push_back(std::move(p));
    }
    doc["products"] = std::move(products);
    // Written without indentation, with keys in the order they were added, because json here is
    // the ordered variant.
    return QByteArray::fromStdString(doc.dump());
}

QByteArray RemarkXml(const Fields& f, Rows rows)
{
    const QString date = iso(f.date);
    const QString b4(4, u' ');
    const QString b6(6, u' ');
    const QString b8(8, u' ');
    const QString b12(12, u' ');
    const QString nl = u"\r\n"_s;
    QString out;
    // An estimate that saves reallocations: 1000 rows reserve 240256 characters. Longer output
    // still grows as needed.
    out.reserve(256 + qsizetype(rows.size()) * 240);
    out += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + nl;
    out += u"<remark version=\"7\">"_s + nl;
    out += b4 + u"<trade_participant_inn>"_s + xmlText(f.inn) + u"</trade_participant_inn>"_s + nl;
    out += b4 + u"<remark_date>"_s + date + u"</remark_date>"_s + nl;
    out += b4 + u"<remark_cause>"_s + RemarkCauseCode(f.reason) + u"</remark_cause>"_s + nl;
    out += b4 + u"<products_list>"_s + nl;
    // Neither the permit nor its kind depends on a row, so both are worked out once before the
    // loop.
    const bool permit = permitGiven(f);
    // The file names the kind by its text, which gives the same three values.
    const QString kind = Shoes::SertCode(f.sertKindText);
    for (const Row& r : rows) {
        out += b8 + u"<product>"_s + nl;
        // Codes go into CDATA because they can contain characters such as "<" and "&"; other typed
        // values are escaped through xmlText.
        if (!r.oldCode.isEmpty())
            out += b12 + u"<last_ki>"_s + cdata(r.oldCode) + u"</last_ki>"_s + nl;
        out += b12 + u"<new_ki>"_s + cdata(r.code) + u"</new_ki>"_s + nl;
        out += b12 + u"<tnved_code_10>"_s + xmlText(tnvedOf(f, r)) + u"</tnved_code_10>"_s + nl;
        out += b12 + u"<remark_date>"_s + date + u"</remark_date>"_s + nl;
        // The block is repeated for every product. It writes the number before the date, while the
        // JSON document has the date first.
        if (permit) {
            out += b6 + u"<certificate_document_data>"_s + nl;
            out += b6 + u"<product>"_s + nl;
            out += b6 + u"<certificate_type>"_s + xmlText(kind) + u"</certificate_type>"_s + nl;
            out += b6 + u"<certificate_number>"_s + xmlText(f.sertNumber) + u"</certificate_number>"_s + nl;
            out += b6 + u"<certificate_date>"_s + iso(f.sertDate) + u"</certificate_date>"_s + nl;
            out += b6 + u"</product>"_s + nl;
            out += b6 + u"</certificate_document_data>"_s + nl;
        }
        out += b8 + u"</product>"_s + nl;
    }
    out += b4 + u"</products_list>"_s + nl;
    out += u"</remark>"_s + nl;
    return out.toUtf8();
}

} // namespace Remark

namespace Shoes {

void CopyKodRow(platform::StringGrid& sgKod, int from, int to)
{
    // The target row keeps its own columns 0 to 2, among them the new code in column 1; the rest
    // is overwritten.
    for (int col = 3; col < sgKod.ColCount(); ++col)
        sgKod.setCells(col, to, sgKod.Cells(col, from));
}

} // namespace Shoes
