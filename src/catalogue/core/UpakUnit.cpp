/*
 * Works out what a packaging level needs: its transport GTIN, its name with the quantity, and the
 * JSON feed for one level or for a list of them. TransportGtin builds on Gs1CheckDigit, and both
 * feed builders take the level code from PackLevelCode and return nothing when a number in the
 * input is not usable. The shared packagingForms hash is only read here. AddUpakRow stands apart
 * and writes a level into a grid.
 */
#include "catalogue/core/UpakUnit.h"

#include "catalogue/core/NkCardFeed.h"
#include "catalogue/core/NkCardKit.h"

#include "platform/StringGrid.h"

#include <QHash>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace UpakUnit {

namespace {

// ASCII digits only, where QChar::isDigit would also take digits of other scripts. An empty text
// is refused, so callers need no check of their own for it.
bool allDigits(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

PackagingTable* packagingForm(const QString& kodTG)
{
    return packagingForms.value(kodTG, nullptr);
}

QString PackLevelCode(const QString& levelText)
{
    // The comparison is exact: a stray blank after "Групповая" would give "box", so LevelsFeedJson
    // trims the text before the call.
    return levelText == u"Групповая"_s ? u"inner-pack"_s : u"box"_s;
}

QChar Gs1CheckDigit(const QString& body13)
{
    int sum = 0;
    for (qsizetype i = 0; i < body13.size() && i < 13; ++i) {
        const int d = body13.at(i).digitValue();
        // Weights run 3, 1, 3 from the left. For 1460123456789 the sum is 120, so 10 - 0 gives 10
        // and the outer % 10 turns it into 0.
        sum += i % 2 == 0 ? d * 3 : d;
    }
    return QChar(u'0' + (10 - sum % 10) % 10);
}

std::optional<QString> TransportGtin(const QString& contentsGtin, const QString& prefix)
{
    QString gtin = contentsGtin.trimmed();
    if (!allDigits(gtin) || (gtin.size() != 13 && gtin.size() != 14) || prefix.size() != 1 ||
        !allDigits(prefix))
        return std::nullopt;
    if (gtin.size() == 14)
        gtin.remove(0, 1);
    // Either length is now 13 digits, and the old check digit goes because the new leading digit
    // changes the sum. 4601234567893 under prefix 1 becomes the body 1460123456789 and the result
    // 14601234567890.
    gtin.chop(1);
    const QString body = prefix + gtin;
    return body + Gs1CheckDigit(body);
}

QString NameWithQuantity(const QString& name, const QString& quantity)
{
    const QString trimmed = name.trimmed();
    // The same letter is tested here and appended below, so a second call replaces the quantity
    // instead of adding another: "Шуба 10Х" with 20 gives "Шуба 20Х".
    if (trimmed.endsWith(u'Х')) {
        const qsizetype blank = trimmed.lastIndexOf(u' ');
        if (blank < 0)
            return trimmed;
        return trimmed.left(blank) + u' ' + quantity + u'Х';
    }
    return trimmed + u' ' + quantity + u'Х';
}

std::optional<QString> FeedJson(const Level& level, bool moderation)
{
    const QString goodId = level.goodId.trimmed();
    const QString quantity = level.quantity.trimmed();
    // Both go into the feed as numbers; a text of more digits than a number holds is
    // no card id or quantity either.
    const std::optional<qulonglong> id = NkCardKit::CardId(goodId);
    // The limit of nine digits keeps toInt() below within an int: 999999999 fits, ten digits may
    // not.
    if (!id || !allDigits(quantity) || quantity.size() > 9)
        return std::nullopt;
    using nlohmann::ordered_json;
    const std::string package = level.packageGtin.toStdString();
    const std::string contents = level.contentsGtin.toStdString();
    // ordered_json writes keys in the order they are assigned, so moving these lines changes the
    // feed's text.
    ordered_json card;
    card["good_id"] = *id;
    card["moderation"] = moderation ? 1 : 0;
    card["identified_by"] = ordered_json::array(
        {ordered_json{{"value", contents}, {"type", "gtin"}, {"multiplier", 1}, {"level", "trade-unit"}},
         ordered_json{{"value", package},
                      {"type", "gtin"},
                      {"multiplier", quantity.toInt()},
                      {"level", PackLevelCode(level.levelText).toStdString()}}});
    card["good_attrs"] = ordered_json::array(
        {ordered_json{
             {"attr_id", 4424}, {"attr_value", level.name.trimmed().toStdString()}, {"gtin", package}},
         ordered_json{
             {"attr_id", 13763}, {"attr_value_type", "gtin"}, {"attr_value", contents}, {"gtin", package}}});
    ordered_json document = ordered_json::array({card});
    NkCardFeed::CleanTexts(document);
    return QString::fromStdString(document.dump());
}

QString LevelUpakText(const QString& code)
{
    static const QHash<QString, QString> captions{
        {u"trade-unit"_s, u"Потребительская"_s},
        {u"inner-pack"_s, u"Групповая"_s},
        {u"box"_s, u"Транспортная"_s},
        {u"layer"_s, u"Слой на паллете"_s},
        {u"pallet"_s, u"Паллета"_s},
        {u"metro-unit"_s, u"Метро-юнит"_s},
        {u"show-pack"_s, u"Шоу-пак"_s},
    };
    return captions.value(code, code);
}

std::optional<QString> LevelsFeedJson(const QString& goodId, const QString& cardGtin,
                                      const QList<AddedLevel>& levels, int* badRow)
{
    using nlohmann::ordered_json;
    // One bad level refuses the whole feed. badRow is written only on refusal, so it means
    // something only after an empty result.
    const auto refuse = [badRow](int row) -> std::optional<QString> {
        if (badRow)
            *badRow = row;
        return std::nullopt;
    };
    // The card id and the multipliers are numbers in the feed; a text of more digits
    // than a number holds is none either.
    const std::optional<qulonglong> id = NkCardKit::CardId(goodId.trimmed());
    if (!id)
        return refuse(-1);
    ordered_json ids = ordered_json::array();
    ordered_json attrs = ordered_json::array();
    ids.push_back(ordered_json{{"value", cardGtin.trimmed().toStdString()},
                               {"type", "gtin"},
                               {"multiplier", 1},
                               {"level", "trade-unit"}});
    // Each level adds one entry to ids and two to attrs: three levels make four ids with the trade
    // unit, and six attributes. An empty list still gives a feed, with the trade unit alone.
    for (int i = 0; i < levels.size(); ++i) {
        const AddedLevel& l = levels.at(i);
        const QString quantity = l.quantity.trimmed();
        if (!allDigits(quantity) || quantity.size() > 9)
            return refuse(i);
        const std::string gtin = l.gtin.trimmed().toStdString();
        ids.push_back(ordered_json{{"value", gtin},
                                   {"type", "gtin"},
                                   {"multiplier", quantity.toInt()},
                                   {"level", PackLevelCode(l.levelText.trimmed()).toStdString()}});
        attrs.push_back(
            ordered_json{{"attr_id", 4424}, {"attr_value", l.name.trimmed().toStdString()}, {"gtin", gtin}});
        attrs.push_back(ordered_json{{"attr_id", 13763},
                                     {"attr_value_type", "gtin"},
                                     {"attr_value", l.contents.trimmed().toStdString()},
                                     {"gtin", gtin}});
    }
    ordered_json card;
    card["good_id"] = *id;
    card["moderation"] = 1;
    card["identified_by"] = std::move(ids);
    card["good_attrs"] = std::move(attrs);
    ordered_json document = ordered_json::array({card});
    NkCardFeed::CleanTexts(document);
    return QString::fromStdString(document.dump());
}

} // namespace UpakUnit

namespace NK_ALL {

void AddUpakRow(platform::StringGrid& grid, const QString& key, const QString& quantity, const QString& level,
                const QString& name, const QString& contents)
{
    int row = -1;
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.Cells(0, r) == key) {
            row = r;
            break;
        }
    if (row < 0) {
        // With max() an empty grid keeps row 0 for the heading and takes the level in row 1; a
        // grid of five rows takes it in row 5.
        row = std::max(grid.RowCount(), 1);
        grid.setRowCount(row + 1);
    }
    if (grid.ColCount() < 6)
        grid.setColCount(6);
    // An overwritten row goes back to "Новая" as well, whatever status it had.
    const QStringList cells{key, quantity, level, name, contents, u"Новая"_s};
    for (int col = 0; col < cells.size(); ++col)
        grid.setCells(col, row, cells[col]);
}

} // namespace NK_ALL
