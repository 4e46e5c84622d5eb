/*
 * Checks the inputs for putting marked goods into circulation and writes the matching JSON
 * document. kindOf() finds the row of kinds() that ties a chosen kind to its builder and document
 * type; CheckVvod() goes over the fields, asking the user where needed; the Shoes::JsonVvod
 * builders then turn fields and rows into bytes. CheckVvod() also corrects the fields in place,
 * and the builders do not repeat its checks, so a builder should receive the same Fields object
 * after a passed check. The builders share the helpers for code keys, permit documents and product
 * lists, and differ mainly in key names and in which values they leave out.
 */
#include "documents/Introduction.h"

#include "common/MainHelpers.h"
#include "platform/JsonWriter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"

#include <QSet>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace Introduction {

namespace {

const QString kShort = u"dd.MM.yyyy"_s;

std::string str(const QString& text)
{
    return text.toStdString();
}

// An invalid date gives an empty string, not an error.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// A document object written member by member; the product list element by element.
using Document = platform::JsonObjectWriter;

// The code keys per builder, by the length of the code.
enum class Keys
{
    Own,     // "uitu_code" for 18 and 20 characters, else "uit_code"
    Uit,     // "uitu" for 18, else "uit"
    Kit,     // "kitu" for 18, else "ki"
    UitCode, // "uit_code"
    Cis,     // "cis"
};

// Only the length decides, and the code is not trimmed first, so one stray space moves an
// 18-character code to the other key. The length 20 counts only for Own: such a code goes under
// "uitu_code" there, but under "uit" with Uit and "ki" with Kit.
const char* codeKey(Keys keys, const QString& code)
{
    const qsizetype n = code.size();
    switch (keys) {
    case Keys::Own:
        return n == 18 || n == 20 ? "uitu_code" : "uit_code";
    case Keys::Uit:
        return n == 18 ? "uitu" : "uit";
    case Keys::Kit:
        return n == 18 ? "kitu" : "ki";
    case Keys::UitCode:
        return "uit_code";
    case Keys::Cis:
        return "cis";
    }
    return "cis";
}

using Permit = std::array<QString, 3>; // type, number, date "yyyy-mm-dd"

// The permit document of the tab's inputs, the same for every product.
std::optional<Permit> tabPermit(const Fields& f)
{
    // With the option "from the cards" the tab has no say at all, and a blank number means that no
    // permit document was entered. In both cases the block is left out of the product instead of
    // being written empty.
    if (f.sertFromCards || f.sertNumber.trimmed().isEmpty())
        return std::nullopt;
    return Permit{Shoes::SertCode(f.sertKind), f.sertNumber, iso(f.sertDate)};
}

// The permit document of a row: its own columns with the option "from the cards",
// else the tab's.
std::optional<Permit> rowPermit(const Fields& f, const Row& r, const std::optional<Permit>& tab,
                                const QDate& today)
{
    // The tab's document may itself be absent, and then no row gets one.
    if (!f.sertFromCards)
        return tab;
    const QString kind = r.sertKind.trimmed();
    // A refusal letter, a blank kind or a blank number leaves only this row without a permit
    // document; the other rows are not affected.
    if (kind.isEmpty() || kind == kRefusalLetter || r.sertNumber.trimmed().isEmpty())
        return std::nullopt;
    QString date;
    const QString cell = r.sertDate.trimmed();
    // A blank date becomes today's, taken from the caller's clock. "05.03.2024" becomes
    // "2024-03-05", and text that is not a valid date is passed on as it stands in the row.
    if (cell.isEmpty()) {
        date = iso(today);
    } else {
        const QDate d = shortDate(cell);
        date = d.isValid() ? iso(d) : r.sertDate;
    }
    return Permit{Shoes::SertCode(kind), r.sertNumber, date};
}

// The format wants a list even for a single document, hence the array of one. The json alias is
// the ordered variant, so the members come out in the order they are assigned here.
json certificateBlock(const Permit& p)
{
    json o;
    o["certificate_type"] = str(p[0]);
    o["certificate_number"] = str(p[1]);
    o["certificate_date"] = str(p[2]);
    return json::array({o});
}

// The last value written and its JSON text: neighbouring rows mostly share their
// TN VED and permit document, which are then written once.
template <class Key> class Memo
{
public:
    template <class Make> const std::string& get(const Key& key, Make make)
    {
        // m_valid is needed because a fresh m_key equals an empty key: without it a first row with
        // an empty TN VED would get the empty m_text, which is not even a quoted JSON string. Only
        // one entry is kept, so the returned reference holds its text only until the next get()
        // with a different key.
        if (!m_valid || !(key == m_key)) {
            m_key = key;
            m_text = make();
            m_valid = true;
        }
        return m_text;
    }

private:
    Key m_key{};
    std::string m_text;
    bool m_valid = false;
};

QString tnvedOf(const Fields& f, const Row& r)
{
    return f.tnvedFromCards ? r.tnved : f.tnved;
}

// The products of the kinds that carry a TN VED and a permit document per code.
enum class Tnved
{
    Trimmed, // always, trimmed
    AsIs,    // always, unchanged
    OnlyTen, // unchanged, only with exactly 10 characters
};

// Writes one element per row, taking values as ready JSON text so that repeated ones are quoted
// only once. The tab's permit document and the production date are the same for all rows and are
// prepared before the loop; TN VED and permit document are settled row by row.
void describedProducts(Document& d, const char* listKey, const Fields& f, Rows rows, const Clock& c,
                       Keys keys, bool productionDate, Tnved tnved)
{
    const auto tab = tabPermit(f);
    const std::string produced = platform::jsonQuoted(iso(f.dateVvod));
    Memo<QString> tnText;
    Memo<Permit> permitText;
    d.beginList(listKey);
    bool sized = false;
    for (const Row& r : rows) {
        const qsizetype before = d.size();
        d.beginElement();
        d.fieldText(codeKey(keys, r.code), platform::jsonQuoted(r.code));
        if (productionDate)
            d.fieldText("production_date", produced);
        QString tn = tnvedOf(f, r);
        if (tnved == Tnved::Trimmed)
            tn = tn.trimmed();
        // With Trimmed and AsIs the field is written even when the value is empty. With OnlyTen a
        // value of any other length drops the field from this element.
        if (tnved != Tnved::OnlyTen || tn.size() == 10)
            d.fieldText("tnved_code", tnText.get(tn, [&] { return platform::jsonQuoted(tn); }));
        if (const auto p = rowPermit(f, r, tab, c.today))
            d.fieldText("certificate_document_data",
                        permitText.get(*p, [&] { return certificateBlock(*p).dump(); }));
        d.endElement();
        // Neighbouring elements are about the size of the first: room for all of them
        // at once, instead of growing the document over and over.
        if (!sized) {
            sized = true;
            // Sized from the first element, with 8 characters to spare for each: 100 rows and a
            // first element of 300 characters ask for 30,800. This is an estimate for speed and
            // has no influence on the content.
            d.reserveMore(qsizetype(rows.size()) * (d.size() - before + 8));
        }
    }
    d.endList();
}

void codeOnlyProducts(Document& d, const char* listKey, Rows rows, Keys keys)
{
    // 160 characters per row is a rough advance estimate, also used by the builders that write
    // their own lists.
    d.beginList(listKey, rows.size() * 160);
    for (const Row& r : rows) {
        json e;
        e[codeKey(keys, r.code)] = str(r.code);
        d.element(e);
    }
    d.endList();
}

} // namespace

// Accepts only the full form dd.MM.yyyy. A well-formed but impossible date such as "31.02.2024"
// yields an invalid QDate, as malformed text does, so callers test isValid().
QDate shortDate(const QString& text)
{
    // The length test comes first because at() must not be given a position beyond the end of the
    // text.
    if (text.size() != 10 || text.at(2) != u'.' || text.at(5) != u'.')
        return {};
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 3, 6};
    const int length[3] = {2, 2, 4};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < length[i]; ++k) {
            const QChar ch = text.at(from[i] + k);
            // Compared with the plain digits 0 to 9, since the subtraction below gives the right
            // value only for those; QChar::isDigit() would let digits of other scripts through.
            if (ch < u'0' || ch > u'9')
                return {};
            parts[i] = parts[i] * 10 + (ch.unicode() - u'0');
        }
    // "05.03.2024" has filled parts with 5, 3 and 2024, while QDate takes year, month, day.
    return QDate(parts[2], parts[1], parts[0]);
}

// The customs kind has two rows with the same document type and different builders, one for each
// state of closedSegment. All builders share one signature so that they fit this table, which is
// why some take a Clock they do not use.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> table = {
        {kRF, false, &Shoes::JsonVvodRF, u"LP_INTRODUCE_GOODS"_s},
        {kContract, false, &Shoes::JsonVvodContract, u"LK_CONTRACT_COMMISSIONING"_s},
        {kIndi, false, &Shoes::JsonVvodIndi, u"LK_INDI_COMMISSIONING"_s},
        {kCross, false, &Shoes::JsonVvodCross, u"CROSSBORDER"_s},
        {kFts, false, &Shoes::JsonVvodFts, u"LP_FTS_INTRODUCE"_s},
        {kFts, true, &Shoes::JsonVvodFtsRd, u"LP_FTS_INTRODUCE"_s},
        {kImport, false, &Shoes::JsonVvodImport, u"LP_GOODS_IMPORT"_s},
        {kReason, false, &Shoes::JsonVvodReason, u"LK_UNIVERSAL_INTRODUCE"_s},
        {kOst, false, &Shoes::JsonVvodOst, u"LP_INTRODUCE_OST"_s},
    };
    return table;
}

const Kind* kindOf(const QString& item, bool closedSegment)
{
    // closedSegment is compared only for kFts. For any other kind it is ignored, so asking for kRF
    // with true still finds its row. An unknown item gives nullptr, which the caller has to test.
    for (const Kind& k : kinds())
        if (k.item == item && (k.item != kFts || k.closedSegment == closedSegment))
            return &k;
    return nullptr;
}

// Index 1 and every value outside the list, such as -1 for no selection, fall through to
// COMMISSIONAIRE.
QString reasonType(int index)
{
    if (index == 0)
        return u"DISMANTLING"_s;
    if (index == 2)
        return u"RESALE"_s;
    return u"COMMISSIONAIRE"_s;
}

// Gives the index that reasonType() reads: radio leads to 0 and DISMANTLING, autofluids to 2 and
// RESALE, and the other groups to 1 and COMMISSIONAIRE.
int reasonIndexOf(const QString& group)
{
    if (group == u"radio"_s)
        return 0;
    if (group == u"autofluids"_s)
        return 2;
    return 1;
}

bool hasXmlLayout(const QString& kind)
{
    return kind == kRF || kind == kContract || kind == kIndi || kind == kFts;
}

QStringList rdGtins(const QStringList& codes, const QString& inn)
{
    QSet<QString> seen;
    QStringList gtins;
    for (const QString& code : codes) {
        const qsizetype n = code.size();
        // Codes of 18 or 20 characters are skipped, as are those under 16, too short for the 14
        // characters cut out below. A code of 25 characters is skipped when it contains the
        // participant's number; the isEmpty() test matters because an empty number is contained in
        // every text and would drop all codes of that length.
        if (n == 18 || n == 20 || n < 16 || (n == 25 && !inn.isEmpty() && code.contains(inn)))
            continue;
        // Skips the two leading characters and takes the next 14: "010460123456789021abc" gives
        // "04601234567890".
        const QString gtin = code.mid(2, 14);
        if (!seen.contains(gtin)) {
            seen.insert(gtin);
            gtins << gtin;
        }
    }
    // Sorting makes the result independent of the order in which the codes were read.
    gtins.sort();
    return gtins;
}

// Collects the GTINs that sgKod marks as sets, then gives each row of sgRd a status in column 5.
// The result is true when no row is left without a status, which includes a table with no rows
// below its first.
bool MarkRdTable(platform::StringGrid& sgRd, const platform::StringGrid& sgKod)
{
    const QString set = u"Набор (SET)"_s;
    QSet<QString> setGtins;
    for (int r = 0; r < sgKod.RowCount(); ++r)
        if (sgKod.Cells(10, r) == set)
            setGtins.insert(sgKod.Cells(7, r));
    bool ready = true;
    for (int r = 1; r < sgRd.RowCount(); ++r) {
        // A filled column 1 wins over the set mark, so a set with its own permit document is shown
        // as having one.
        if (!sgRd.Cells(1, r).trimmed().isEmpty()) {
            sgRd.setCells(5, r, u"РД указан"_s);
        } else if (setGtins.contains(sgRd.Cells(0, r))) {
            sgRd.setCells(2, r, u"РД не нужен \"Набор(SET)\""_s);
            sgRd.setCells(5, r, u"РД не нужен"_s);
        }
        // Tests the cell, not the branch taken above: a status that already stood in column 5
        // counts as well, since nothing here clears it.
        if (sgRd.Cells(5, r).trimmed().isEmpty())
            ready = false;
    }
    return ready;
}

// ---- checks

namespace {

const QString kInnOwner =
    u"Для формирования файла ввода в оборот необходимо ввести корректный ИНН собственника"_s;
const QString kInnProducer =
    u"Для формирования файла ввода в оборот необходимо ввести корректный ИНН производителя"_s;
const QString kTnvedLength = u"Код ТН ВЭД должен быть десятизначным"_s;
const QString kDeclarationForm = u"Введите номер в формате 12345678/123456/1234567"_s;
// Built from kDeclarationForm, which therefore has to be defined above it: objects of one file are
// initialised in order of definition.
const QString kBadDeclaration = u" Введен неверный номер таможенной декларации\r\n"_s + kDeclarationForm;
const QString kCountry = u"Выберите страну производства из предложенного списка или введите трех значный код "
                         u"страны из справочника ОКСМ"_s;

// Shows the message itself and leaves ok unset, so the caller only has to act on the focus and the
// flags.
CheckResult fail(const QString& message, Field focus, bool pale = false)
{
    platform::prompt().showMessage(message);
    CheckResult r;
    r.focus = focus;
    r.pale = pale;
    return r;
}

CheckResult pass()
{
    CheckResult r;
    r.ok = true;
    return r;
}

bool slashed(const QString& number)
{
    return number.at(8) == u'/' || number.at(15) == u'/';
}

// Text after the third character is not examined, so "123 Name" passes. The builders cut the
// country with the same left(3), which would send "123".
bool threeDigits(const QString& text)
{
    return text.size() >= 3 && Shoes::OnlyDigits(text.left(3));
}

// The unknown-code question; nullopt when the code is in the directory.
std::optional<bool> unknownTnved(const QString& code, CheckHost& host)
{
    // Three outcomes: nullopt when there was nothing to ask, true when the user keeps the unknown
    // code, false when the user gives it up.
    if (host.tnvedKnown(code))
        return std::nullopt;
    return platform::prompt().confirmCenter(
        u"ВНИМАНИЕ!!!\r\nКод ТН ВЭД, который Вы указали, не найден в справочнике.\r\nВы уверены, что хотите "
        u"оставить код "_s +
            code + u" ?"_s,
        platform::MsgType::Warning);
}

const QString kCardsQuestion =
    u"При заполнении ТН ВЭД или разрешительных документов из карточек будет произведен запрос к базе ЧЗ и "
    u"проверка всех кодов\r\nЭто может занять значительное время и, если Вы уверены, что все коды имеют "
    u"одинаковый ТН ВЭД и разрешительный документ\r\nНажмите кнопку \"Отмена\", снимите галку \"Заполнять из "
    u"карточек\" и введите ТН ВЭД и/или разрешительный документ в ручную\r\n\r\n================  Вы "
    u"уверены, что хотите заполнить ТН ВЭД и разрешительную документацию из карточек?  ================"_s;

} // namespace

// Stops at the first input that fails, so the order of the steps decides which message the user
// sees. The fields are changed on the way: a malformed declaration number is cleared, TN VED and
// permit number may be trimmed, and the declaration date may be replaced.
CheckResult CheckVvod(Fields& f, CheckHost& host)
{
    // 1, 2: the participant.
    if (f.inn.size() != 10 && f.inn.size() != 12)
        return fail(f.kind == kContract && f.hu == 0 ? kInnProducer : kInnOwner, Field::INN_CZ);
    if (!Shoes::CheckINN(f.inn))
        return fail(u"Введен некорректный ИНН УОТ (участника оборота торговли)"_s, Field::INN_CZ, true);
    // 3: the other party of a contract.
    if (f.kind == kContract && f.huInn.size() != 10 && f.huInn.size() != 12)
        return fail(f.hu == 0 ? kInnOwner : kInnProducer, Field::edHu, true);
    // 4: the exporter.
    if (f.kind == kCross) {
        if (f.pdNumber.trimmed().isEmpty())
            return fail(u"Необходимо заполнить номер первичного документа"_s, Field::edPDNamber);
        if (f.exportInn.trimmed().isEmpty())
            return fail(u"Необходимо заполнить номер налогоплательщика отправителя"_s, Field::eExportInn);
        if (f.exportName.trimmed().isEmpty())
            return fail(u"Необходимо заполнить наименование экспортера"_s, Field::eNameInn);
    }
    // 5: the declaration.
    if (f.kind == kFts || f.kind == kImport) {
        const QString number = f.fts.trimmed();
        if (number.isEmpty())
            return fail(u"Необходимо заполнить номер таможенной декларации"_s, Field::edFTS);
        // Has to come before slashed(), which reads positions 8 and 15 without checking the
        // length. The 23 characters are 8 + 1 + 6 + 1 + 7.
        if (number.size() != 23)
            return fail(
                u"Неверная длина номера таможенной декларации!\r\nНомер должен состоять из трех блоков по "
                u"8/6/7 чисел\r\n"_s +
                    kDeclarationForm,
                Field::edFTS);
        if (!slashed(number)) {
            f.fts.clear();
            return fail(kBadDeclaration, Field::edFTS);
        }
        // The middle block is read as day, month and two-digit year, always in the 2000s:
        // "12345678/050324/1234567" gives "05.03.2024".
        const QString named = number.mid(9, 2) + u"."_s + number.mid(11, 2) + u".20"_s + number.mid(13, 2);
        const QString picked = f.ftsDate.toString(kShort);
        // The question appears only when the two dates differ. If the user declines, the picked
        // date stays and the check goes on.
        if (named != picked &&
            platform::prompt().confirmCenter(u"ВНИМАНИЕ!!!\r\nВ номере декларации указана дата "_s + named +
                                                 u"\r\nВы указали дату декларации "_s + picked +
                                                 u"\r\nИзменить дату на "_s + named + u" ?"_s,
                                             platform::MsgType::Warning)) {
            const QDate d = QDate::fromString(named, kShort);
            // The digits need not form a real date: "12345678/123456/1234567" gives "12.34.2056",
            // and the picked date is then kept.
            if (d.isValid())
                f.ftsDate = d;
        }
    }
    // 6: the closed segment.
    if (f.kind == kFts && f.addRd) {
        const QString country = f.country.trimmed();
        if (country.size() <= 2 || !threeDigits(country)) {
            // The rejected text is replaced by a single character, the letter for input of up to
            // two characters and "1" for longer input, before openCountry is set for the caller.
            f.country = country.size() <= 2 ? u"А"_s : u"1"_s;
            CheckResult r = fail(kCountry, Field::ACcbCountry);
            r.openCountry = true;
            return r;
        }
        if (!f.tnvedFromCards) {
            f.tnved = f.tnved.trimmed();
            if (f.tnved.size() != 10)
                return fail(kTnvedLength, Field::edTnVED);
            if (const auto keep = unknownTnved(f.tnved, host))
                return *keep ? pass() : CheckResult{};
        }
    }
    // 7: the remains.
    if (f.kind == kOst) {
        if (f.split) {
            bool whole = false;
            const int n = f.splitCount.toInt(&whole);
            // Text such as "12.5" or an empty field fails the conversion and leaves whole false;
            // zero is refused separately because it does convert.
            if (!whole || n == 0)
                return fail(u"Количество кодов в документе должно быть целым числом"_s, Field::edSplitFile);
        }
        const QString country = f.country.trimmed();
        if (country.size() > 2 && !threeDigits(country))
            return fail(u"Выберите страну производства из предложенного списка или очистите поле"_s,
                        Field::ACcbCountry);
        const QString number = f.custom.trimmed();
        // Optional for the remains: with a blank number both checks are skipped, and JsonVvodOst()
        // leaves out the declaration number and its date.
        if (!number.isEmpty()) {
            if (number.size() != 23)
                return fail(
                    u"  Неверная длина номера таможенной декларации!\r\nНомер должен состоять из трех "
                    u"блоков по 8/6/7 чисел\r\n  "_s +
                        kDeclarationForm,
                    Field::edCustom);
            if (!slashed(number)) {
                f.custom.clear();
                return fail(kBadDeclaration, Field::edCustom);
            }
        }
    }
    // 8: TN VED and permit documents.
    if (f.kind == kIndi || f.kind == kOst || f.kind == kReason)
        return pass();
    if (!f.tnvedFromCards && !f.sertFromCards) {
        // The customs kind needs no TN VED test here: for the closed segment step 6 has made it,
        // and the plain customs document carries no TN VED.
        if (f.kind != kFts) {
            f.tnved = f.tnved.trimmed();
            if (f.tnved.size() != 10)
                return fail(kTnvedLength, Field::edTnVED);
            if (const auto keep = unknownTnved(f.tnved, host))
                return *keep ? pass() : CheckResult{};
        }
        f.sertNumber = f.sertNumber.trimmed();
        return pass();
    }
    // Asked before the host is called, because the check of all codes can take long. Cancelling
    // returns a refused result without a further message.
    if (!platform::prompt().confirmCenter(kCardsQuestion, platform::MsgType::Warning))
        return {};
    host.checkCodes();
    // The host is asked to fill from the cards only after checkCodes(), and only when permit
    // documents are wanted from there. If some cards have none, showRdTable tells the caller to
    // show the table of permit documents.
    if (f.sertFromCards && !host.fillFromCards()) {
        CheckResult r = fail(u"Не во всех карточках присутствует разрешительная документация"_s, Field::None);
        r.showRdTable = true;
        return r;
    }
    f.sertNumber = f.sertNumber.trimmed();
    return pass();
}

} // namespace Introduction

namespace Shoes {

using namespace Introduction;

// Matches the exact wording of the permit lists in GroupTables; any other text gives an empty
// code. The comparison does not trim, so rowPermit() does that beforehand.
QString SertCode(const QString& kind)
{
    if (kind == u"Сертификат соответствия"_s)
        return u"CONFORMITY_CERTIFICATE"_s;
    if (kind == u"Декларация о соответствии"_s)
        return u"CONFORMITY_DECLARATION"_s;
    if (kind == u"Свидетельство о гос. регистрации"_s)
        return u"STATE_REGISTRATION_CERTIFICATE"_s;
    return {};
}

QString OksmCode(int index)
{
    // Kept as text because a number would lose the leading zero of "051". The order has to follow
    // the list whose index is passed in; an index outside it gives an empty string.
    static const QStringList codes = {u"112"_s, u"417"_s, u"398"_s, u"051"_s};
    return index >= 0 && index < codes.size() ? codes[index] : QString();
}

QByteArray JsonVvodRF(const Fields& f, Rows rows, const Clock& c)
{
    const QString inn = f.inn.trimmed();
    Document d;
    d.member("participant_inn", inn);
    // dateProd governs the date in two places: here for the whole document, and through
    // describedProducts() in each product.
    if (f.dateProd)
        d.member("production_date", iso(f.dateVvod));
    d.member("producer_inn", inn);
    d.member("owner_inn", inn);
    d.member("production_type", u"OWN_PRODUCTION"_s);
    describedProducts(d, "products", f, rows, c, Keys::Own, f.dateProd, Tnved::Trimmed);
    return d.finish();
}

QByteArray JsonVvodContract(const Fields& f, Rows rows, const Clock& c)
{
    Document d;
    // With hu equal to 0 the participant is the producer and huInn the owner; otherwise the two
    // change places. CheckVvod() picks its messages by the same rule.
    d.member("producer_inn", f.hu == 0 ? f.inn : f.huInn);
    d.member("owner_inn", f.hu == 0 ? f.huInn : f.inn);
    if (f.dateProd)
        d.member("production_date", iso(f.dateVvod));
    d.member("production_order", u"CONTRACT_PRODUCTION"_s);
    describedProducts(d, "products_list", f, rows, c, Keys::Uit, f.dateProd, Tnved::AsIs);
    return d.finish();
}

QByteArray JsonVvodIndi(const Fields& f, Rows rows, const Clock& c)
{
    // The day of the picker at the present time of day, both as the clock shows them:
    // the operator's format carries a "Z", but turned to UTC the day the user picked
    // would become the day before in the small hours east of Greenwich, unlike the same
    // document's XML file.
    const QString receiving =
        f.dateVvod.toString(u"yyyy-MM-dd"_s) + u'T' + c.now.time().toString(u"HH:mm:ss.zzz"_s) + u"Z"_s;
    // A name of blanks only counts as empty, and productName is then left out; any other name is
    // sent with its spaces unchanged.
    const QString name = f.nameTovar.trimmed().isEmpty() ? QString() : f.nameTovar;
    Document d;
    d.member("participant_inn", f.inn);
    d.member("product_receiving_date", receiving);
    d.beginList("products_list", rows.size() * 160);
    for (const Row& r : rows) {
        json e;
        e[codeKey(Keys::Uit, r.code)] = str(r.code);
        e["product_receiving_date"] = str(receiving);
        if (!name.isEmpty())
            e["productName"] = str(name);
        d.element(e);
    }
    d.endList();
    return d.finish();
}

QByteArray JsonVvodReason(const Fields& f, Rows rows, const Clock&)
{
    Document d;
    d.member("participant_inn", f.inn.trimmed());
    d.member("reason_type", reasonType(f.reason));
    // Every code goes under "uit_code" whatever its length, with neither TN VED nor permit
    // document.
    codeOnlyProducts(d, "products", rows, Keys::UitCode);
    return d.finish();
}

QByteArray JsonVvodCross(const Fields& f, Rows rows, const Clock& c)
{
    Document d;
    d.member("trade_participant_inn", f.inn);
    d.member("sender_tax_number", f.exportInn);
    d.member("exporter_name", f.exportName);
    d.member("country_oksm", OksmCode(f.trans));
    d.member("import_date", iso(f.dateVvod));
    d.member("primary_document_number", f.pdNumber);
    d.member("primary_document_date", iso(f.pdDate));
    // No production date is written for this kind, while the TN VED field is always present,
    // exactly as it stands in the tab or the row.
    describedProducts(d, "products_list", f, rows, c, Keys::Kit, false, Tnved::AsIs);
    return d.finish();
}

QByteArray JsonVvodImport(const Fields& f, Rows rows, const Clock& c)
{
    Document d;
    d.member("participant_inn", f.inn);
    d.member("declaration_number", f.fts);
    d.member("declaration_date", iso(f.ftsDate));
    d.member("customs_code", f.kodTo);
    // Only the first two characters of the chosen text are sent; whatever follows them is dropped.
    d.member("decision_code", f.reshTamog.left(2));
    // OnlyTen makes the TN VED optional here: a missing or incomplete one leaves its field out.
    describedProducts(d, "products", f, rows, c, Keys::UitCode, false, Tnved::OnlyTen);
    return d.finish();
}

QByteArray JsonVvodFts(const Fields& f, Rows rows, const Clock&)
{
    Document d;
    d.member("trade_participant_inn", f.inn);
    d.member("declaration_number", f.fts);
    d.member("declaration_date", iso(f.ftsDate));
    // The plain customs document lists bare codes under "cis"; country, TN VED and permit document
    // belong to JsonVvodFtsRd().
    codeOnlyProducts(d, "products_list", rows, Keys::Cis);
    return d.finish();
}

QByteArray JsonVvodFtsRd(const Fields& f, Rows rows, const Clock& c)
{
    const QString country = f.country.trimmed().left(3);
    // The tab's permit document counts only while its panel is shown.
    std::optional<Permit> tab = f.sertPanelShown ? tabPermit(f) : std::nullopt;
    Document d;
    d.member("trade_participant_inn", f.inn.trimmed());
    d.member("declaration_number", f.fts.trimmed());
    d.member("declaration_date", iso(f.ftsDate));
    d.beginList("products_list", rows.size() * 160);
    for (const Row& r : rows) {
        json e;
        e["cis"] = str(r.code);
        if (!country.isEmpty())
            e["production_country_code"] = str(country);
        const QString tn = f.tnvedFromCards ? r.tnved : f.tnved.trimmed();
        if (tn.size() == 10)
            e["tn_ved"] = str(tn);
        // With the option "from the cards" rowPermit() ignores the tab's document, so a hidden
        // panel affects only the documents entered on the tab. The member names differ from those
        // of certificateBlock(), hence the separate object.
        if (const auto p = rowPermit(f, r, tab, c.today)) {
            json o;
            o["approvement_document_type"] = str((*p)[0]);
            o["approvement_document_number"] = str((*p)[1]);
            o["approvement_document_date"] = str((*p)[2]);
            e["approv_doc_list"] = json::array({o});
        }
        d.element(e);
    }
    d.endList();
    return d.finish();
}

QByteArray JsonVvodOst(const Fields& f, Rows rows, const Clock& c)
{
    const QString country = f.country.trimmed().left(3);
    const QString declaration = f.custom.trimmed();
    const auto tab = tabPermit(f);
    Document d;
    d.beginList("products_list", rows.size() * 160);
    for (const Row& r : rows) {
        json e;
        e[codeKey(Keys::Kit, r.code)] = str(r.code);
        // Without addRd an element holds nothing but its code, even if country, declaration or
        // permit fields are filled in.
        if (f.addRd) {
            if (!country.isEmpty())
                e["country"] = str(country);
            // The declaration date depends on the number: the picker always has some date, which
            // would mean nothing alone.
            if (!declaration.isEmpty()) {
                e["declaration_number"] = str(declaration);
                e["declaration_date"] = str(iso(f.customDate));
            }
            if (const auto p = rowPermit(f, r, tab, c.today))
                e["certificate_document_data"] = certificateBlock(*p);
        }
        d.element(e);
    }
    d.endList();
    // Written after the list, so it follows the products in the output, unlike in the other
    // builders.
    d.member("trade_participant_inn", f.inn);
    return d.finish();
}

} // namespace Shoes
