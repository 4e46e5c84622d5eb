#include "catalogue/core/NkCardKit.h"

#include "catalogue/core/NK_ALL.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace NkCardKit {

namespace {

// Byte order of windows-1251 texts: unsigned bytes, a shorter text before a longer
// one it begins.
bool bytesLess(const QByteArray& a, const QByteArray& b)
{
    const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    return c != 0 ? c < 0 : a.size() < b.size();
}

bool matches(NkProfile::Match how, const QString& text, const QString& word)
{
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
    for (const auto& [status, text] : profile.single.words)
        if (matches(profile.single.match, word, status))
            return text;
    return profile.single.other;
}

QString CardStatusesText(const NkProfile::Profile& profile, const QString& text)
{
    QStringList found;
    for (const auto& [status, caption] : profile.multi.words)
        if (matches(profile.multi.match, text, status))
            found << caption;
    return found.isEmpty() ? profile.multi.none : found.join(profile.multi.joiner);
}

QString KindToCategoryId(const NkProfile::Profile& profile, const QString& name)
{
    for (const auto& [category, id] : profile.categories)
        if (category == name)
            return id;
    return {};
}

QString HttpResultText(const NkProfile::Profile& profile, int code)
{
    if (code == 0 && !profile.httpNoAnswer.isEmpty())
        return profile.httpNoAnswer;
    return NK_ALL::HttpResultText(code);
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
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString FirstUpper(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QString XmlUnescape(const QString& text)
{
    // "&amp;" becomes "&" as a whole entity: dropping "amp;" wherever it stood would
    // also cut it out of a name that holds those letters.
    QString t = text;
    t.replace(u"&lt;"_s, u"<"_s);
    t.replace(u"&gt;"_s, u">"_s);
    t.replace(u"&amp;"_s, u"&"_s);
    t.replace(u"&apos;"_s, u"'"_s);
    t.replace(u"&quot;"_s, u"\""_s);
    return t;
}

QString QuotToEntity(const QString& text)
{
    QString t = text;
    t.replace(u'"', u"&quot;"_s);
    return t;
}

QString CountryCode(const QString& text)
{
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0)
        return text;
    return text.mid(std::max<qsizetype>(0, bar - 2), std::min<qsizetype>(2, bar));
}

QString CountryName(const QString& text)
{
    QString t = text.trimmed();
    if (t.size() <= 5)
        return {};
    if (t.at(3) == u':' && t.at(4) == u' ')
        t = t.mid(5);
    const qsizetype bracket = t.indexOf(u'(');
    if (bracket > 0) {
        t = t.left(bracket);
        if (t.endsWith(u' '))
            t.chop(1);
    }
    return FirstUpper(t);
}

void SortGridByColumn(platform::StringGrid& grid, int col)
{
    const int rows = grid.RowCount();
    const int cols = grid.ColCount();
    if (rows < 3 || col < 0 || col >= cols)
        return;
    // Each row's cells as windows-1251 bytes, once; the rows are then ordered by
    // index and moved in one pass.
    std::vector<QStringList> texts(size_t(rows - 1));
    std::vector<std::vector<QByteArray>> bytes(size_t(rows - 1));
    for (int r = 1; r < rows; ++r) {
        texts[size_t(r - 1)] = grid.Rows(r);
        auto& b = bytes[size_t(r - 1)];
        b.reserve(size_t(cols));
        for (const QString& cell : std::as_const(texts[size_t(r - 1)]))
            b.push_back(platform::toCp1251(cell));
        b.resize(size_t(cols));
    }
    std::vector<int> order(size_t(rows - 1));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ra = bytes[size_t(a)];
        const auto& rb = bytes[size_t(b)];
        const QByteArray& ka = ra[size_t(col)];
        const QByteArray& kb = rb[size_t(col)];
        if (bytesLess(ka, kb))
            return true;
        if (bytesLess(kb, ka))
            return false;
        return std::lexicographical_compare(ra.begin(), ra.end(), rb.begin(), rb.end(), bytesLess);
    });
    grid.beginUpdate();
    for (int r = 1; r < rows; ++r)
        grid.setRows(r, texts[size_t(order[size_t(r - 1)])]);
    grid.endUpdate();
}

void FitColumns(platform::StringGrid& grid, int first, int hideBelow)
{
    const QFontMetrics metrics(grid.font());
    const int line = grid.showGrid() ? 1 : 0;
    const int rows = grid.RowCount();
    for (int c = std::max(0, first); c < grid.ColCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < rows; ++r) {
            const QString cell = grid.Cells(c, r);
            if (!cell.isEmpty())
                widest = std::max(widest, metrics.horizontalAdvance(cell));
        }
        grid.setColWidths(c, widest <= 0 ? -1 : widest + line + 10);
    }
    for (int c = std::max(0, first); c < grid.ColCount(); ++c)
        if (grid.ColWidths(c) < hideBelow)
            grid.setColWidths(c, -1);
}

QString ComposeName(const QList<NkProfile::NamePart>& parts, const NameSource& source)
{
    QString name;
    QString kind;
    for (const NkProfile::NamePart& p : parts) {
        const bool on = p.switchName.isEmpty() || (source.ticked && source.ticked(p.switchName));
        if (p.part == "kind"_L1) {
            kind = FirstUpper(source.text(p.editor)).trimmed();
            if (!p.notListed.isEmpty() && kind == p.notListed)
                kind = FirstUpper(source.text(p.own)).trimmed();
            if (kind.isEmpty())
                return {};
            name = kind;
            continue;
        }
        if (!on || name.isEmpty())
            continue;
        if (p.part == "gender"_L1) {
            if (source.gender)
                name += source.gender(kind, source.item ? source.item(p.editor) : -1);
        } else if (p.part == "brand"_L1) {
            const QString brand = source.text(p.editor).trimmed();
            if (!p.drop.contains(brand.toLower()))
                name += p.prefix + brand;
        } else if (p.part == "text"_L1) {
            const QString value = source.text(p.editor);
            if (p.skipBlank && value.trimmed().isEmpty())
                continue;
            name += p.prefix + (p.transform == "lower"_L1 ? value.toLower() : value);
        } else if (p.part == "article"_L1) {
            name += p.prefix + source.text(p.kindEditor).toLower() + u' ' + source.text(p.editor);
        } else if (p.part == "country"_L1) {
            const QString country = CountryName(source.text(p.editor));
            if (!country.isEmpty())
                name += p.prefix + country;
        }
    }
    return name;
}

} // namespace NkCardKit
