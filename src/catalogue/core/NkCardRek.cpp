#include "catalogue/core/NkCardRek.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace NkCardRek {

namespace {

void put(QStringList& row, int col, const QString& value)
{
    if (col >= 0 && col < row.size())
        row[col] = value;
}

QString cell(const QStringList& row, int col)
{
    return col >= 0 && col < row.size() ? row.at(col) : QString();
}

QString esc(QString text)
{
    return text.replace(u'"', u"&quot;"_s);
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// A category code rather than a name: its first two characters (the only one of a
// one-character name) are digits.
bool codeLike(const QString& text)
{
    const QStringView head = QStringView(text).left(2);
    return std::all_of(head.begin(), head.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

NK_ALL::Answer RequestOwnCardsByGtins(const QString& base, const QString& gtins, const QString& token)
{
    NK_ALL::Request r;
    r.method = u"GET"_s;
    r.url = base + u"/v3/feed-product?gtins="_s + gtins;
    r.auth = NK_ALL::Auth::Bearer;
    r.token = token;
    r.keepAliveTimeout = 120;
    r.maxAnswerBytes = 16 * 1024 * 1024;
    return NK_ALL::Send(r);
}

QString CountryEntryOf(const QString& value, const QHash<QString, QString>& aliases)
{
    static const QHash<QString, QString> kAliases{{u"КНР (КИТАЙСКАЯ НАРОДНАЯ РЕСПУБЛИКА)"_s, u"КИТАЙ"_s},
                                                  {u"США"_s, u"СОЕДИНЕННЫЕ ШТАТЫ"_s}};
    QString name = value.trimmed().toUpper();
    name = aliases.value(name, kAliases.value(name, name));
    if (name.isEmpty())
        return {};
    // "840: СОЕДИНЕННЫЕ ШТАТЫ (US|USA)": the name runs from ": " to " (", the codes
    // stand in the brackets. A name that is part of a longer one ("СОЕДИНЕННЫЕ ШТАТЫ
    // МАЛЫХ УДАЛЕННЫХ ОСТРОВОВ"), or a code that is part of another's, takes nothing.
    const QString alpha2 = u'(' + name + u'|';
    const QString alpha3 = u'|' + name + u')';
    for (const QString& entry : NkProfile::countries()) {
        if (entry == name || (name.size() == 2 && entry.contains(alpha2)) ||
            (name.size() == 3 && entry.contains(alpha3)))
            return entry;
        const qsizetype from = entry.indexOf(u": "_s);
        const qsizetype to = entry.lastIndexOf(u" ("_s);
        if (from >= 0 && to > from && QStringView(entry).mid(from + 2, to - from - 2) == name)
            return entry;
    }
    return {};
}

QString CountryCodeOf(const NkProfile::Rek& rek, const QString& text)
{
    const QString entry = CountryEntryOf(text, rek.countryAliases);
    const qsizetype bar = entry.indexOf(u'|');
    return bar >= 2 ? entry.mid(bar - 2, 2) : QString();
}

void ApplyCard(const NkProfile::Profile& p, const NkCardAnswers::Card& card, const QString& statusText,
               QStringList& row)
{
    const NkProfile::Rek& rek = p.rek;
    const NkProfile::Feed& f = p.feed;
    while (row.size() < std::max(rek.columns, rek.statusCol + 1))
        row << QString();
    put(row, f.colGoodId, card.goodId);
    put(row, rek.statusCol, statusText);
    put(row, f.colGtin, cell(row, f.colName));
    put(row, f.colName, card.name);
    put(row, f.colBrand, card.brand);
    for (int c = 3; c <= 8; ++c)
        put(row, c, QString());
    // The card type: a later flag wins over an earlier one.
    QString type = u"Единица товара"_s;
    if (card.isKit)
        type = u"Комплект"_s;
    if (card.isSet)
        type = u"Набор"_s;
    if (card.isTech)
        type = u"Техническая карточка"_s;
    // A group whose map "rekKinds" names the industrial-marking cards ("sim",
    // "simSet") tells them apart; the flags it does not name ("kit", "tech") leave the
    // kind to the others, the ones it names come first in that order.
    if (p.maps.contains(u"rekKinds"_s)) {
        const QHash<QString, QString> words = p.maps.value(u"rekKinds"_s);
        type = card.isSet ? u"Набор"_s : u"Единица товара"_s;
        if (card.isSim)
            type = words.value(card.isSet ? u"simSet"_s : u"sim"_s, type);
        if (card.isTech && words.contains(u"tech"_s))
            type = words.value(u"tech"_s);
        if (card.isKit && words.contains(u"kit"_s))
            type = words.value(u"kit"_s);
    }
    put(row, f.colKind, rek.kindWords.value(type, type));
    // The category: the last name that is not a numeric code; an empty one is none.
    for (auto it = card.categories.crbegin(); it != card.categories.crend(); ++it)
        if (!it->isEmpty() && !codeLike(*it)) {
            put(row, f.colCategory, *it);
            break;
        }
    // The heading: the heading attribute, else the start of the TN VED code. A group
    // without a heading attribute leaves column 0 to its own attributes, so that a card
    // without one keeps what the list's row held there.
    if (!rek.headingAttr.isEmpty()) {
        QString heading;
        bool byHeading = false;
        for (const NkCardAnswers::Attr& a : card.attrs)
            if (a.id == rek.headingAttr) {
                heading = rek.headingLength > 0 ? a.value.trimmed().left(rek.headingLength) : a.value;
                byHeading = true;
                break;
            }
        // An empty heading attribute tells no more than a missing one.
        if (!byHeading || heading.trimmed().isEmpty())
            for (const NkProfile::RekAttr& how : rek.attrs)
                if (how.how == "code"_L1)
                    for (const NkCardAnswers::Attr& a : card.attrs)
                        if (a.id == how.id && heading.isEmpty())
                            heading = a.value.left(4);
        put(row, 0, heading);
    }

    for (const NkCardAnswers::Attr& a : card.attrs) {
        if (!rek.headingAttr.isEmpty() && a.id == rek.headingAttr)
            continue;
        for (const NkProfile::RekAttr& how : rek.attrs) {
            if (how.id != a.id)
                continue;
            if (how.how == "country"_L1) {
                const QString code = CountryCodeOf(rek, a.value);
                if (!code.isEmpty())
                    put(row, how.col, code);
            } else if (how.how == "permit"_L1) {
                const int at = a.value.indexOf(u":::"_s);
                if (at < 0)
                    continue;
                const QString date = a.value.mid(at + 3);
                put(row, how.col, a.value.left(at));
                put(row, how.alsoCol, date.mid(8, 2) + u'.' + date.mid(5, 2) + u'.' + date.left(4));
            } else {
                const bool other = !how.heading.isEmpty() && cell(row, 0) == how.heading;
                put(row, other ? how.headingCol : how.col, a.value);
                put(row, how.typeCol, a.type);
                put(row, how.alsoCol, a.value);
            }
        }
    }
}

QString ListHeader(const NkProfile::Rek& rek)
{
    QString line;
    for (const NkProfile::RekField& f : rek.fields)
        line += (f.quotedName ? quoted(f.name) : f.name) + u';';
    line += QString(rek.emptyFields, u';');
    return line;
}

QString ListLine(const NkProfile::Rek& rek, const QStringList& row, const QString& inn)
{
    const bool linen = !rek.linenHeading.isEmpty() && cell(row, 0) == rek.linenHeading;
    QString line;
    for (const NkProfile::RekField& f : rek.fields) {
        const bool alt = linen && !f.linenTake.isEmpty();
        const QString& take = alt ? f.linenTake : f.take;
        const int col = alt ? f.linenCol : f.col;
        QString v;
        if (take == "zero"_L1) {
            v = u"0"_s;
        } else if (take == "gtin"_L1) {
            v = cell(row, col).rightJustified(14, u'0');
        } else if (take == "quoted"_L1) {
            v = quoted(cell(row, col));
        } else if (take == "quotedEsc"_L1) {
            v = quoted(esc(cell(row, col)));
        } else if (take == "quotedKindOrOwn"_L1) {
            // The kind, or the own kind (`col2`) where the kind is not in the list.
            const QString kind = cell(row, col);
            v = quoted(kind == u"НЕТ В СПРАВОЧНИКЕ"_s ? cell(row, f.col2) : kind);
        } else if (take == "quotedPair"_L1) {
            v = quoted(cell(row, col) + u' ' + cell(row, f.col2));
        } else if (take == "quotedPairEsc"_L1) {
            v = quoted(cell(row, col) + u' ' + esc(cell(row, f.col2)));
        } else if (take == "quotedOwn"_L1) {
            v = quoted(cell(row, cell(row, col) == f.ownWhen ? f.col2 : col));
        } else if (take == "countryEntry"_L1) {
            v = quoted(CountryEntryOf(cell(row, col)));
        } else if (take == "inn"_L1) {
            v = inn.trimmed();
        } else if (take == "quotedInn"_L1) {
            v = quoted(inn.trimmed());
        } else {
            v = cell(row, col);
        }
        line += v + u';';
    }
    line += QString(rek.lineEmptyFields, u';');
    return line + rek.lineEnd;
}

} // namespace NkCardRek
