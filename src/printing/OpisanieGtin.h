#pragma once
#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "common/AppSettings.h"
#include "common/GtinList.h"

// The GTIN description store and the participant's GTIN list beside it.
//
// The store "Gtin_<group>_<INN>.ini" keeps, per participant and product group, the
// local description of each product: one section per GTIN (14 digits), one key per
// description field, no empty values. The GTIN list "Gtin_<group>_<INN>.txt" holds
// the participant's product cards: a header line, then one line of ";"-separated
// fields per card (0 row number, 1 GTIN, 2 name, 3 brand, further fields by group).
//
// Both grids that show them (the card window's and the code grid) hold the list's
// fields in columns 0 to 30 and the description in columns 31 to 57.
namespace OpisanieGtin {

inline constexpr int kListColumns = GtinList::kListColumns;
inline constexpr int kFirstDescColumn = 31;
inline constexpr int kLastDescColumn = 57;
inline constexpr int kDescColumns = kLastDescColumn - kFirstDescColumn + 1;

// A description key with the grid column it is shown in.
struct StoreKey
{
    AppSettings::Key key;
    int column;
};
// Every description key in the order a new section receives them.
const std::array<StoreKey, kDescColumns>& storeKeys();

// The file names and the list routines live with the GTIN list file itself.
using GtinList::groupWord;
using GtinList::listFile;
using GtinList::storeFile;

// A GTIN left-padded with "0" to 14 characters; a longer text is kept.
QString padGtin(const QString& gtin);

// ---- the GTIN list

using GtinList::joinListLine;
using GtinList::readGtinList;
using GtinList::splitListLine;
using GtinList::unquoteListFields;
using GtinList::writeGtinList;

// ---- the store

// The description of one product: column (31..57) -> value, for the keys present.
using Description = QMap<int, QString>;

// The description stored for the GTIN, exactly as named; empty when there is none.
Description findDescription(const QString& storeFile, const QString& gtin);
// The descriptions of the given GTINs (each exactly as named) that have one.
QHash<QString, Description> loadDescriptions(const QString& storeFile, const QStringList& gtins);

// A card to save: texts by description column, index = column - 31 (print name at
// 0, ..., picture path at 26), as the user typed them.
using CardTexts = std::array<QString, kDescColumns>;
inline QString& cardText(CardTexts& card, int column)
{
    return card[size_t(column - kFirstDescColumn)];
}
inline const QString& cardText(const CardTexts& card, int column)
{
    return card[size_t(column - kFirstDescColumn)];
}

// The text a description is stored as: carriage returns removed, line feeds turned
// into blanks, trimmed.
QString oneLine(const QString& description);
// Zero with two fraction digits and the decimal separator: "0,00".
QString zeroPrice(QChar decimal = u',');
// A price text as a number: blanks trimmed, "," and "." both read as the decimal
// point; nothing for a text that is not a finite number.
std::optional<double> priceValue(const QString& text);
// The number written as fixed point with exactly two fraction digits.
QString formatPrice(double value, QChar decimal = u',');

// Writes the card's section (14-digit GTIN) in one replacement of the file: each
// key the trimmed text or removed when blank; the print name and brand only when
// they differ from the list's name and brand; price and VAT rate together, removed
// (with pNDC) when the price is blank or zero. False, with the reason, when the
// file could not be written; the file is then unchanged.
bool saveDescription(const QString& storeFile, const QString& gtin, const CardTexts& card,
                     const QString& listName, const QString& listBrand, QString* error = nullptr);
// Erases the GTIN's section (trimmed) when it exists.
bool eraseDescription(const QString& storeFile, const QString& gtin, QString* error = nullptr);

// What an import file gives: a price, an EAN-13 or an OZON id per GTIN.
enum class ImportKind
{
    Price,
    Ean13,
    OzonId
};
// The kind of the import combo's text ("Цена", "EAN13", "ОЗОН Id").
std::optional<ImportKind> importKindOf(const QString& text);
// The values the import file's text gives the GTINs: for each GTIN (its 13 last
// digits when it has 14), the first line containing it, the text after the line's
// first ";"; a price reformatted with two fraction digits (skipped when not a
// number). GTINs without a line or value are left out.
QMap<QString, QString> importValues(ImportKind kind, const QStringList& gtins, const QString& fileText);
// Stores the values in one replacement of the file; a price with the VAT rate.
bool storeImported(const QString& storeFile, ImportKind kind, const QMap<QString, QString>& values,
                   const QString& vatRate, QString* error = nullptr);

} // namespace OpisanieGtin
