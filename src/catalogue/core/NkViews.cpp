/*
 * Prepares a group's cards for other windows, with the profile deciding titles, filters and
 * fields. The two title functions write row 0 of a grid and respect hidden columns, which are
 * marked by width -1. ViewGtinNK parses a product answer, filters its cards and builds one
 * semicolon-separated line for each that remains, using the kind functions to name what a card is.
 */
#include "catalogue/core/NkViews.h"

#include "catalogue/core/NkCardKit.h"
#include "common/GtinList.h"
#include "operator/SessionHelpers.h"
#include "platform/JsonText.h"
#include "platform/StringGrid.h"

using namespace Qt::StringLiterals;
using nlohmann::json;
using platform::jsontext::member;

namespace NkViews {

namespace {

// The type is tested before the value is fetched; a value of another type, such as the string "1",
// counts as false.
bool flag(const json& card, const char* key)
{
    // Told as true or as the number 1.
    const json& v = member(card, key);
    return (v.is_boolean() && v.get<bool>()) || (v.is_number_integer() && v.get<long long>() == 1);
}

// Every column fitted to its widest text; those narrower than the limit hidden.
void fitAndHide(platform::StringGrid& grid, int narrower)
{
    for (int col = 0; col < grid.ColCount(); ++col) {
        SUZ_Unit::AutoSizeZakazGridColumn(grid, col);
        if (grid.ColWidths(col) < narrower)
            grid.setColWidths(col, -1);
    }
}

} // namespace

void TitleSgKod(const NkProfile::Profile& profile, platform::StringGrid& sgKodZ)
{
    const QStringList& titles = profile.views.codeGridTitles;
    // Stops at the shorter of the two, so a profile may name fewer or more titles than the grid
    // has columns.
    for (int col = 0; col < titles.size() && col < sgKodZ.ColCount(); ++col)
        if (sgKodZ.ColWidths(col) != -1)
            sgKodZ.setCells(col, 0, titles[col]);
}

void TitleSUZGrid(const NkProfile::Profile& profile, platform::StringGrid& grid)
{
    const NkProfile::Views& v = profile.views;
    // Has to run before the titles are written, because the choice below depends on which columns
    // this pass hid and how wide it left the others.
    fitAndHide(grid, v.narrowerHidden);
    for (int col = 0; col < v.sessionTitles.size() && col < grid.ColCount(); ++col) {
        const int width = grid.ColWidths(col);
        // With alwaysTitledTo 2 and titledUnlessHiddenTo 5, column 1 is titled even when hidden,
        // column 4 unless it is hidden, and column 7 only when wider than the limit.
        const bool titled = col <= v.alwaysTitledTo
                                ? true
                                : (col <= v.titledUnlessHiddenTo ? width != -1 : width > v.narrowerHidden);
        if (titled)
            grid.setCells(col, 0, v.sessionTitles[col]);
    }
    fitAndHide(grid, v.narrowerHidden);
}

// The order of the tests settles cards with several flags: set wins over kit, and kit over
// technical card.
QString CardKind(bool isSet, bool isKit, bool isTechGtin)
{
    if (isSet)
        return u"Набор"_s;
    if (isKit)
        return u"Комплект"_s;
    if (isTechGtin)
        return u"Техническая карточка"_s;
    return u"Единица товара"_s;
}

// The level counts only when no flag is set, so a set at level "inner-pack" is still named a set.
QString LevelCardKind(bool isSet, bool isKit, bool isTechGtin, const QString& level)
{
    if (!isSet && !isKit && !isTechGtin && level == u"inner-pack"_s)
        return u"Групповая потреб. упаковка"_s;
    return CardKind(isSet, isKit, isTechGtin);
}

// Kit and technical card are tested before set here, unlike in CardKind: a card flagged as both
// set and kit is "Комплект" here and "Набор" there.
QString MarkingCardKind(bool isSet, bool isKit, bool isTechGtin, bool isSim)
{
    if (isKit)
        return u"Комплект"_s;
    if (isTechGtin)
        return u"Техническая карточка"_s;
    if (isSim)
        return isSet ? u"Набор ИМ"_s : u"Карточка ИМ"_s;
    return isSet ? u"Набор"_s : u"Единица товара"_s;
}

// lines and gtins are appended to, not cleared, and grow together, one entry each per listed card.
// The result is true once the answer holds cards, even if the filters drop them all.
bool ViewGtinNK(const NkProfile::Profile& profile, const QString& answer, bool allGroups, bool onlyPublished,
                QStringList& lines, QStringList& gtins)
{
    const json root = platform::jsontext::parseOrDiscarded(answer);
    const json& results = member(root, "results");
    if (!results.is_array() || results.empty())
        return false;
    const NkProfile::Views& v = profile.views;
    int position = 0;
    for (const json& card : results) {
        // Counted before any filter, so the number stays the card's place in the answer: if the
        // first card is archived, the second is still listed as 2.
        ++position;
        if (!card.is_object())
            continue;
        const QString status = platform::jsontext::text(card, "goodStatus");
        if (status == u"archived"_s)
            continue;
        // everyCard lifts both this test and the heading test below; the archived and published
        // tests still apply.
        if (!v.everyCard && platform::jsontext::text(card, "productGroupId") != v.productGroupId)
            continue;
        if (onlyPublished && status != u"published"_s)
            continue;
        if (!allGroups && v.sessionByHeading && !v.everyCard) {
            // Starting from an empty heading forces the fallback: with headingFromCode10 set, a
            // tnVedCode10 of "1234567890" gives "1234" and tnVedCode is not read.
            QString heading = v.headingFromCode10 ? QString() : platform::jsontext::text(card, "tnVedCode");
            if (heading.isEmpty())
                heading = platform::jsontext::text(card, "tnVedCode10").left(4);
            if (!v.tnVedGroups.contains(heading))
                continue;
        }
        const QString gtin = platform::jsontext::text(card, "gtin");
        // A GTIN is digits; anything else is quoted so that it stays one field.
        QString line = QString::number(position) + u';' + GtinList::joinListLine({gtin});
        // Names beginning with @ are worked out from one or more members of the card; any other
        // name is read as a member key directly. For @kindTechFirst the set flag is dropped when
        // the kit flag is also set, so there the order is technical card, kit, set.
        for (const QString& from : v.lineFields) {
            QString value;
            if (from == u"@status"_s)
                value = NkCardKit::CardStatusText(profile, status);
            else if (from == u"@kind"_s)
                value = CardKind(flag(card, "isSet"), flag(card, "isKit"), flag(card, "isTechGtin"));
            else if (from == u"@kindTechFirst"_s)
                value = flag(card, "isTechGtin") ? u"Техническая карточка"_s
                                                 : CardKind(flag(card, "isSet") && !flag(card, "isKit"),
                                                            flag(card, "isKit"), false);
            else if (from == u"@kindLevel"_s)
                value = LevelCardKind(flag(card, "isSet"), flag(card, "isKit"), flag(card, "isTechGtin"),
                                      platform::jsontext::text(card, "level"));
            else if (from == u"@kindMarking"_s)
                value = MarkingCardKind(flag(card, "isSet"), flag(card, "isKit"), flag(card, "isTechGtin"),
                                        flag(card, "isSim"));
            else if (from == u"@kindOwn"_s) {
                value = platform::jsontext::text(card, "productKind");
                if (value == u"НЕТ В СПРАВОЧНИКЕ"_s)
                    value = platform::jsontext::text(card, "productKindOther");
            } else
                value = platform::jsontext::text(card, from.toUtf8().constData());
            // Must come before the "&quot;" step: in these fields no straight quote is left for
            // that step to replace. The list is matched by the field's name in the profile, @
            // names included.
            if (v.curlyQuotes.contains(from))
                value.replace(u'"', u'\u201D');
            // Every quote inside becomes "&quot;": a bare one would end the quoted
            // field early and shift the rest of the line.
            line += u";\""_s + value.replace(u"\""_s, u"&quot;"_s) + u'"';
        }
        lines << line;
        gtins << gtin;
    }
    return true;
}

} // namespace NkViews
