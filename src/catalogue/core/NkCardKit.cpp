/*
 * Turns catalogue data into the texts, numbers and row order the card forms show, with most
 * wording taken from the profile passed into the call. Status, category and result code lookups
 * walk the profile's tables and fall back to a default when nothing matches. The small text
 * helpers feed ComposeName, which builds a card name part by part and reads the form only through
 * callbacks. Both grid sorts use one windows-1251 comparison, whose byte table is filled on first
 * use and only read afterwards. The column mark that limits FitColumns is kept as a property on
 * the grid itself.
 */
#include "catalogue/core/NkCardKit.h"

#include "catalogue/core/NK_ALL.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "platform/TextWidth.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace NkCardKit {

namespace {

// The windows-1251 byte of every UTF-16 unit, as the conversion writes it (a
// character the code page lacks becomes its replacement byte), made once.
const std::array<quint8, 65536>& cp1251Bytes()
{
    // A function-local static is filled once, even when several threads come first together; a
    // comparison then costs one array read per character instead of a conversion.
    static const std::array<quint8, 65536> table = [] {
        std::array<quint8, 65536> t{};
        QString all(65536, Qt::Uninitialized);
        // The table is indexed by unit, so byte u has to come from unit u. Surrogates are no
        // characters of their own, and a high one next to a low one would count as one character
        // and shift the bytes after it, so each goes in as "?".
        for (int u = 0; u < 65536; ++u)
            all[u] = (u >= 0xD800 && u < 0xE000) ? QChar(u'?') : QChar(char16_t(u));
        const QByteArray bytes = platform::toCp1251(all);
        for (int u = 0; u < 65536; ++u)
            t[size_t(u)] = u < bytes.size() ? quint8(bytes[u]) : quint8('?');
        return t;
    }();
    return table;
}

// Byte order of the texts in windows-1251: unsigned bytes, a shorter text before a
// longer one it begins.
int compareCp1251(const QString& a, const QString& b)
{
    // Because bytes are unsigned, "z" (0x7A) comes before "а" (0xE0); signed bytes would put
    // Cyrillic first. Case counts too: "Б" (0xC1) comes before "а". A result of 0 does not prove
    // equal texts, as characters the code page lacks share one replacement byte.
    const auto& bytes = cp1251Bytes();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 x = bytes[a.at(i).unicode()];
        const quint8 y = bytes[b.at(i).unicode()];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool matches(NkProfile::Match how, const QString& text, const QString& word)
{
    // The direction matters: `text` is searched for `word`, so callers pass the catalogue's text
    // first and the table's status second.
    switch (how) {
    case NkProfile::Match::Exact:
        return text == word;
    case NkProfile::Match::Substring:
        return text.contains(word);
    case NkProfile::Match::SubstringNoCase:
        return text.contains(word, Qt::CaseInsensitive);
    }
    return false;
}

} // namespace

QString CardStatusText(const NkProfile::Profile& profile, const QString& word)
{
    // The first matching row wins. With a substring match, a row "published" placed before
    // "unpublished" would catch both words, so the longer status has to stand first.
    for (const auto& [status, text] : profile.single.words)
        if (matches(profile.single.match, word, status))
            return text;
    return profile.single.otherAsIs ? word : profile.single.other;
}

QString CardStatusesText(const NkProfile::Profile& profile, const QString& text)
{
    QStringList found;
    for (const auto& [status, caption] : profile.multi.words)
        if (matches(profile.multi.match, text, status)) {
            found << caption;
            // With `first` set the table order is a priority: the earliest matching row gives the
            // whole answer and the joiner is not used.
            if (profile.multi.first)
                break;
        }
    return found.isEmpty() ? profile.multi.none : found.join(profile.multi.joiner);
}

QString CardStatusesList(const NkProfile::Profile& profile, const QString& text)
{
    const NkProfile::StatusTable& t = profile.listed;
    if (t.words.isEmpty())
        return CardStatusesText(profile, text);
    QStringList found;
    for (const auto& [status, caption] : t.words)
        if (matches(t.match, text, status))
            found << caption;
    // Unlike CardStatusesText, this can hand back the catalogue's own text when no row matches, so
    // an unknown status stays visible.
    if (found.isEmpty())
        return t.otherAsIs ? text : t.none;
    return found.join(t.joiner);
}

QString KindToCategoryId(const NkProfile::Profile& profile, const QString& name)
{
    // When a category is listed twice, the earlier entry's id is returned.
    for (const auto& [category, id] : profile.categories)
        if (category == name)
            return id;
    return {};
}

QString HttpResultText(const NkProfile::Profile& profile, int code)
{
    // This test comes before the group's map, so a "0" entry in "httpTexts" counts only while
    // `httpNoAnswer` is empty.
    if (code == 0 && !profile.httpNoAnswer.isEmpty())
        return profile.httpNoAnswer;
    // A group may word a code the kit's table does not know (its map "httpTexts").
    const QHash<QString, QString> own = profile.maps.value(u"httpTexts"_s);
    // The map's keys are decimal text: code 404 is looked up as "404". The map is held in a named
    // local because the iterator points into it until the text is returned.
    if (const auto it = own.constFind(QString::number(code)); it != own.cend())
        return it.value();
    return NK_ALL::HttpResultText(code);
}

QString GtinRefusalText(const NkProfile::Profile& profile, const QString& name, const QString& reason)
{
    // A missing map or key reads as empty text, so a group that says nothing gets the worded
    // message, with the reason put in place of its "%1".
    if (profile.maps.value(u"gtinRefusal"_s).value(u"told"_s) == "bare"_L1)
        return reason;
    return profile.text(name).arg(reason);
}

NK_ALL::Auth RequestAuth(const NkProfile::Request& request)
{
    if (request.auth == "bearer"_L1)
        return NK_ALL::Auth::Bearer;
    if (request.auth == "apiKeyAndBearer"_L1)
        return NK_ALL::Auth::ApiKeyAndBearer;
    return NK_ALL::Auth::ApiKeyElseBearer;
}

NK_ALL::LogRecord RequestLog(const NkProfile::Profile& profile, const QString& key,
                             NK_ALL::LogRecord fallback)
{
    // Set to the fallback beforehand, so the record has a definite value even if the lookup below
    // leaves it alone.
    NK_ALL::LogRecord record = fallback;
    NK_ALL::LogRecordNamed(profile.request(key).log, fallback, record);
    return record;
}

platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type, platform::Buttons buttons)
{
    platform::PromptRequest r;
    r.kind = platform::PromptRequest::Kind::Dialog;
    r.text = text;
    r.type = type;
    r.buttons = buttons;
    r.centred = true;
    return platform::prompt().ask(r).result;
}

bool OnlyDigits(const QString& text)
{
    // Compared with the ASCII range because QChar's own digit test also accepts the digits of
    // other scripts. An empty text passes, so a caller that needs a digit tests for that itself,
    // as WholeNumber does.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<qulonglong> WholeNumber(const QString& text)
{
    // The largest 18-digit number, 999999999999999999, fits 64 bits signed or unsigned, so the
    // conversion below cannot overflow. Leading zeros count towards the length: "007" gives 7.
    if (text.isEmpty() || text.size() > 18 || !OnlyDigits(text))
        return std::nullopt;
    return text.toULongLong();
}

std::optional<qulonglong> CardId(const QString& text)
{
    const std::optional<qulonglong> id = WholeNumber(text);
    // The value is read only after the test that there is one. "000" is a whole number but gives
    // zero, so it is no id.
    return id && *id > 0 ? id : std::nullopt;
}

void DecimalKey(QChar& key, const QString& text)
{
    if ((key >= u'0' && key <= u'9') || key == QChar(8))
        return;
    // With "15" in the field a comma turns into a point; with "1.5" there it falls through and is
    // dropped, like a letter.
    if ((key == u',' || key == u'.') && !text.contains(u'.')) {
        key = u'.';
        return;
    }
    key = QChar();
}

QString FirstUpper(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QString XmlUnescape(const QString& text, Qt::CaseSensitivity cs)
{
    // "&amp;" becomes "&" as a whole entity: dropping "amp;" wherever it stood would
    // also cut it out of a name that holds those letters.
    QString t = text;
    t.replace(u"&lt;"_s, u"<"_s, cs);
    t.replace(u"&gt;"_s, u">"_s, cs);
    // Standing after the two brackets, this leaves "&amp;lt;" as "&lt;". The two replacements
    // below still see its result, so "&amp;apos;" ends as an apostrophe.
    t.replace(u"&amp;"_s, u"&"_s, cs);
    t.replace(u"&apos;"_s, u"'"_s, cs);
    t.replace(u"&quot;"_s, u"\""_s, cs);
    return t;
}

QString QuotToEntity(const QString& text)
{
    QString t = text;
    // Only the quote changes; an "&" stays, so a text already holding "&quot;" is not escaped
    // twice.
    t.replace(u'"', u"&quot;"_s);
    return t;
}

QString HttpResultTextGS1(int code)
{
    // The catalogue's own texts, but for maintenance and answers it does not know.
    switch (code) {
    case 400:
    case 401:
    case 403:
    case 404:
    case 413:
    case 429:
    case 500:
    case 501:
        return NK_ALL::HttpResultText(code);
    case 503:
        return u"Сервис недоступен, техническое обслуживание"_s;
    // Takes in code 0 and every code not listed above, 502 for one; these never reach the shared
    // table.
    default:
        return u"Неизвестный ответ"_s;
    }
}

QString CountryCode(const QString& text)
{
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0)
        return text;
    // In "643: РОССИЯ (RU|RUS)" the bar is at index 15, so two characters are taken from index 13.
    // The limits serve a bar near the start: at index 1 the one character before it comes back, at
    // index 0 nothing.
    return text.mid(std::max<qsizetype>(0, bar - 2), std::min<qsizetype>(2, bar));
}

QString CountryName(const QString& text)
{
    QString t = text.trimmed();
    // Past this test at least six characters remain, so the reads at 3 and 4 below stay inside the
    // text.
    if (t.size() <= 5)
        return {};
    if (t.at(3) == u':' && t.at(4) == u' ')
        t = t.mid(5);
    // "643: РОССИЯ (RU|RUS)" is now "РОССИЯ (RU|RUS)"; cutting at the bracket and dropping the
    // space gives "РОССИЯ", returned as "Россия". A text that starts with a bracket is not cut,
    // since nothing would remain.
    const qsizetype bracket = t.indexOf(u'(');
    if (bracket > 0) {
        t = t.left(bracket);
        if (t.endsWith(u' '))
            t.chop(1);
    }
    return FirstUpper(t);
}

std::vector<int> SortGridByColumn(platform::StringGrid& grid, int col, bool joinedKey)
{
    if (joinedKey)
        return SortGridByJoinedKey(grid, col);
    const int rows = grid.RowCount();
    const int cols = grid.ColCount();
    // Row 0 is the heading, so fewer than three rows leave at most one to sort.
    if (rows < 3 || col < 0 || col >= cols)
        return {};
    // All rows are copied out first, because writing them back in a new order would overwrite rows
    // still to be moved.
    std::vector<QStringList> texts(size_t(rows - 1));
    for (int r = 1; r < rows; ++r)
        texts[size_t(r - 1)] = grid.Rows(r);
    std::vector<int> order(size_t(rows - 1));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QStringList& ra = texts[size_t(a)];
        const QStringList& rb = texts[size_t(b)];
        // value() gives empty text past the end of a shorter row, so uneven rows compare without
        // going out of range.
        if (const int c = compareCp1251(ra.value(col), rb.value(col)); c != 0)
            return c < 0;
        for (int i = 0; i < cols; ++i)
            if (const int c = compareCp1251(ra.value(i), rb.value(i)); c != 0)
                return c < 0;
        return false;
    });
    grid.beginUpdate();
    // An order of {2, 0, 1} puts former row 3 in row 1, former row 1 in row 2 and former row 2 in
    // row 3. A caller can rearrange data it keeps beside the rows in the same way.
    for (int r = 1; r < rows; ++r)
        grid.setRows(r, texts[size_t(order[size_t(r - 1)])]);
    grid.endUpdate();
    return order;
}

std::vector<int> SortGridByJoinedKey(platform::StringGrid& grid, int col)
{
    const int rows = grid.RowCount();
    if (rows < 3 || col < 0 || col >= grid.ColCount())
        return {};
    std::vector<QStringList> texts(size_t(rows - 1));
    std::vector<QString> keys(size_t(rows - 1));
    for (int r = 1; r < rows; ++r) {
        texts[size_t(r - 1)] = grid.Rows(r);
        // The "@" (0x40) takes part in the order: "567" meets it with "7" (0x37) and goes before
        // "56", while "AB" meets it with "B" (0x42) and goes after "A".
        QString key = grid.Cells(col, r) + u'@';
        for (const QString& cell : texts[size_t(r - 1)])
            key += cell + u"\r\n"_s;
        keys[size_t(r - 1)] = key;
    }
    std::vector<int> order(size_t(rows - 1));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compareCp1251(keys[size_t(a)], keys[size_t(b)]) < 0; });
    grid.beginUpdate();
    for (int r = 1; r < rows; ++r)
        grid.setRows(r, texts[size_t(order[size_t(r - 1)])]);
    grid.endUpdate();
    return order;
}

int CarriedColumn(const platform::StringGrid& grid)
{
    bool ok = false;
    // A grid without the property gives ok == false. The stored column may exceed the present
    // column count, so it is cut to that.
    const int col = grid.property("carriedColumn").toInt(&ok);
    return ok && col >= 0 ? std::min(col, grid.ColCount()) : grid.ColCount();
}

void SetCarriedColumn(platform::StringGrid& grid, int col)
{
    // A negative column takes the mark off in effect: CarriedColumn then answers with the column
    // count.
    grid.setProperty("carriedColumn", col);
}

void FitColumns(platform::StringGrid& grid, int first, int hideBelow)
{
    const int line = grid.showGrid() ? 1 : 0;
    const int carried = CarriedColumn(grid);
    for (int c = carried; c < grid.ColCount(); ++c)
        grid.setColWidths(c, -1);
    for (int c = std::max(0, first); c < carried; ++c) {
        const int widest = platform::widestAdvance(grid.Cols(c), grid.font());
        // A widest text of 40 pixels with grid lines on gives 40 + 1 + 10 = 51; the column is
        // hidden if `hideBelow` is 60. A width of -1 is the hidden state.
        const int w = widest <= 0 ? -1 : widest + line + 10;
        grid.setColWidths(c, w < hideBelow ? -1 : w);
    }
}

QString GenderWord(const QString& kind, int item)
{
    if (kind.isEmpty())
        return {};
    if (item == 3)
        return u" унисекс"_s;
    if (item != 0 && item != 1)
        return {};
    const bool female = item == 0;
    // The empty kind has returned above, so there is a last letter: "Обувь" takes " женская",
    // "Платье" " женское", "Брюки" " женские", "Костюм" " женский". The leading space lets the
    // word be appended directly.
    const QChar last = kind.back();
    if (QStringView(u"аяьх").contains(last))
        return female ? u" женская"_s : u" мужская"_s;
    if (QStringView(u"ое").contains(last))
        return female ? u" женское"_s : u" мужское"_s;
    if (QStringView(u"иы").contains(last))
        return female ? u" женские"_s : u" мужские"_s;
    return female ? u" женский"_s : u" мужской"_s;
}

// A part's "transform" also says, for the kind, "ownAsTyped": the own kind goes in as
// typed; for the brand, "asTyped": the brand is compared with "drop" as typed, letter
// case included. An article part that may be blank adds nothing without its text.
QString ComposeName(const QList<NkProfile::NamePart>& parts, const NameSource& source)
{
    QString name;
    QString kind;
    bool started = false; // the kind part came (a blank kind ends the name unless it may be blank)
    for (const NkProfile::NamePart& p : parts) {
        // A part without a switch is on; one that names a switch is off when the form gives no
        // `ticked` callback. The kind part does not look at this.
        const bool on = p.switchName.isEmpty() || (source.ticked && source.ticked(p.switchName));
        if (p.part == "kind"_L1) {
            kind = FirstUpper(source.text(p.editor)).trimmed();
            // The comparison follows FirstUpper, so `notListed` matches only if written that way:
            // first letter upper-case, the rest lower-case.
            if (!p.notListed.isEmpty() && kind == p.notListed)
                kind = p.transform == "ownAsTyped"_L1 ? source.text(p.own).trimmed()
                                                      : FirstUpper(source.text(p.own)).trimmed();
            if (kind.isEmpty() && !p.skipBlank)
                return {};
            // Assigned, not appended: the kind opens the name, and parts listed before it are
            // passed over while `started` is false.
            name = kind;
            started = true;
            continue;
        }
        if (!on || !started)
            continue;
        if (source.shown && !source.shown(p.editor))
            continue;
        if (p.part == "gender"_L1) {
            if (source.gender)
                name += source.gender(kind, source.item ? source.item(p.editor) : -1);
        } else if (p.part == "brand"_L1) {
            const QString brand = source.text(p.editor).trimmed();
            if (p.skipBlank && brand.isEmpty())
                continue;
            // Unless the part says "asTyped", the entries of `drop` have to be lower-case to
            // match, as the brand is lowered for the test. The name takes the brand as typed
            // either way.
            if (!p.drop.contains(p.transform == "asTyped"_L1 ? brand : brand.toLower()))
                name += p.prefix + brand;
        } else if (p.part == "text"_L1) {
            const QString value = source.text(p.editor);
            if (p.skipBlank && value.trimmed().isEmpty())
                continue;
            // Trimming serves only the blank test above; the value goes in with its own spaces.
            name += p.prefix + (p.transform == "lower"_L1 ? value.toLower() : value);
        } else if (p.part == "article"_L1) {
            if (p.skipBlank && source.text(p.editor).trimmed().isEmpty())
                continue;
            const QString articleKind = source.text(p.kindEditor);
            // Two controls make this part: with prefix ", ", kind "Артикул" and text "A-12" it
            // adds ", артикул A-12".
            name += p.prefix + (p.transform == "asTyped"_L1 ? articleKind : articleKind.toLower()) + u' ' +
                    source.text(p.editor);
        } else if (p.part == "country"_L1) {
            const QString country = CountryName(source.text(p.editor));
            if (!country.isEmpty())
                name += p.prefix + country;
        }
    }
    return name;
}

} // namespace NkCardKit
