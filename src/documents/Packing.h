#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The packing characteristics of the tab "Фасовка" without its window: the element
// a code's tail carries for the quantity, length, volume or weight of the goods, its
// removal, the check of the one value for all codes and the reading of a filled
// characteristic table. The tab reads its grid into these routines and writes the
// results back.
namespace Packing {

// The characteristics in the order of cbTipCharakt.
enum class Kind
{
    Quantity,
    Length,
    Volume,
    Weight
};
inline constexpr int kKinds = 4;

struct KindInfo
{
    const char* ai; // GS1 application identifier
    QString unit;   // lbVolumeUtil
    QString title;  // title of column 3
    int maxLength;  // of the value (edVolumeUtil)
};
const KindInfo& info(Kind kind);
// The items of cbTipCharakt.
QStringList kindNames();
// The characteristic a column title names; none for any other title.
std::optional<Kind> kindOfTitle(const QString& title);

// Byte 29, the identifier and the value: as typed for a quantity, left-padded with
// zeros to six digits for the others.
QString element(Kind kind, const QString& value);

// Whether a value may stand in a tail: 1 to the kind's length in digits.
bool validValue(Kind kind, const QString& value);

// The refusal of the one value for all codes: the message and the value the field is
// reset to. None for a valid value.
struct Refusal
{
    QString message;
    QString reset;
};
std::optional<Refusal> checkValue(Kind kind, const QString& trimmedValue);

// Where a tail's characteristic element starts (the tail's length when it holds
// none); see Shoes::CutFasovka.
qsizetype elementStart(QStringView tail);

// Rewrites a tail with the element of `value` in place of any old one.
QString withElement(Kind kind, const QString& tail, const QString& value);

// One row of a filled characteristic table: the value is kept and the tail gets its
// element, or the value is emptied, the tail loses its element and the row counts as
// missing (an empty cell too). Returns true when the row was counted.
bool applyTableValue(Kind kind, QString& value, QString& tail);

// The same value for every tail (the grid's column 2).
void applyToAll(Kind kind, const QString& value, QStringList& tails);

} // namespace Packing

namespace Shoes {

// Position (from 1) of the n-th occurrence of `sub` in `text`; 0 when n is 0 or less,
// either text is empty or there are fewer occurrences.
int NthPos(const QString& sub, const QString& text, int n);

// The tail without its characteristic element: with three group separators
// everything from the third on is cut; with two, when characters 2-3 are "93" (the
// short tail), everything from the second on. Any other tail comes back unchanged.
QString CutFasovka(const QString& tail);

} // namespace Shoes
