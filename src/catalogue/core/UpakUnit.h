#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QLineEdit;
class QWidget;
namespace platform {
class StringGrid;
}

// Packaging levels of a product card: the group pack ("inner-pack") and the transport
// box ("box") that hold the consumer units, each with a GTIN of its own.
namespace UpakUnit {

// The packaging table of an opening card form, which the packaging dialog writes: the
// table (0 GTIN, 1 quantity, 2 level, 3 name, 4 contents GTIN, 5 status), the feed-id
// edit and the button that sends the table's levels.
class PackagingTable
{
public:
    virtual ~PackagingTable() = default;
    virtual platform::StringGrid* sgUpak() = 0;
    virtual QLineEdit* edFeed() = 0;
    virtual QWidget* sbUpakModeration() = 0;
};

// The card forms with a packaging table, by their group code (Shoes::KodTG:
// "autofluids", "chemistry", "toys", "radio", "gadgets"); each puts itself here when
// it is created and takes itself out when it goes.
inline QHash<QString, PackagingTable*> packagingForms;
// The form of the group code, or null.
PackagingTable* packagingForm(const QString& kodTG);

// The level code of a level text: "Групповая" gives "inner-pack", any other "box".
QString PackLevelCode(const QString& levelText);

// The GS1 mod-10 check digit of a 13-digit body.
QChar Gs1CheckDigit(const QString& body13);

// The transport-box GTIN of a contents GTIN (13 digits, or 14 whose first is dropped)
// under the indicator digit: the digit, the contents GTIN's first 12 digits and the
// check digit. Nothing for a contents GTIN that is not 13 or 14 digits or a prefix
// that is not one digit.
std::optional<QString> TransportGtin(const QString& contentsGtin, const QString& prefix);

// The package name after the quantity changed: the trimmed name with its trailing
// "<n>Х" word replaced (or, when there is none, appended) as " <quantity>Х"; a name
// ending in "Х" without a blank stays as it is.
QString NameWithQuantity(const QString& name, const QString& quantity);

// The feed of one packaging level, written by the JSON writer in the catalogue's key
// order: the card id (digits) as a number, moderation 1 or 0, the consumer and the
// package entries, the package name (attribute 4424) and the contents GTIN (attribute
// 13763), both bound to the package GTIN. Nothing when the card id or the quantity is
// not a number.
struct Level
{
    QString goodId;
    QString contentsGtin;
    QString packageGtin;
    QString quantity;
    QString levelText;
    QString name;
};
std::optional<QString> FeedJson(const Level& level, bool moderation);

// The caption of a catalogue level code ("trade-unit" "Потребительская", "inner-pack"
// "Групповая", "box" "Транспортная", ...); a code it does not know as it is.
QString LevelUpakText(const QString& code);

// A level added in a card form's packaging table (columns 0 to 4 of its row).
struct AddedLevel
{
    QString gtin, quantity, levelText, name, contents;
};
// The added levels of one catalogue card as one feed to moderation: the card's own
// GTIN as the trade unit with multiplier 1, then each level with its GTIN, level code
// and multiplier; each level's name (4424) and contents GTIN (13763) bound to its GTIN.
// Nothing when the card id or a multiplier is not a number (`badRow` then the index of
// the level, -1 for the card id).
std::optional<QString> LevelsFeedJson(const QString& goodId, const QString& cardGtin,
                                      const QList<AddedLevel>& levels, int* badRow = nullptr);

} // namespace UpakUnit

namespace NK_ALL {
// Puts a packaging level into the table: the row whose column 0 holds the key is
// overwritten, else one row is added at the end; columns 0 key, 1 quantity, 2 level,
// 3 name, 4 contents GTIN, 5 "Новая".
void AddUpakRow(platform::StringGrid& grid, const QString& key, const QString& quantity, const QString& level,
                const QString& name, const QString& contents);
} // namespace NK_ALL
