#pragma once
#include "catalogue/core/NkProfile.h"

#include <QString>
#include <QStringList>

namespace platform {
class StringGrid;
}

// A card form's views for other windows, by the group's profile (its `views`): the
// titles of the main window's card columns, the titles of the session window's card
// list and the card lines of that list built from an operator's product answer.
namespace NkViews {

// Writes the code grid's card-column titles into row 0 of its header grid; a hidden
// column (width -1) is left alone, so it keeps its old title.
void TitleSgKod(const NkProfile::Profile& profile, platform::StringGrid& sgKodZ);

// Fits the card list's columns (hiding the narrow ones), writes its titles by the
// profile's three column ranges, then fits and hides again with the titles counted.
void TitleSUZGrid(const NkProfile::Profile& profile, platform::StringGrid& grid);

// The card kind of a product answer's card: "Набор", "Комплект", "Техническая
// карточка" or "Единица товара".
QString CardKind(bool isSet, bool isKit, bool isTechGtin);
// The card kind where industrial-marking cards exist: "Комплект", "Техническая
// карточка", "Набор ИМ" or "Карточка ИМ" (isSim), else "Набор" or "Единица товара".
QString MarkingCardKind(bool isSet, bool isKit, bool isTechGtin, bool isSim);
// The card kind where a group pack has cards of its own: as CardKind, but a card of no
// other kind whose level is "inner-pack" is a "Групповая потреб. упаковка".
QString LevelCardKind(bool isSet, bool isKit, bool isTechGtin, const QString& level);

// Appends the line of each card of the answer's `results` that the group lists: not
// archived, of the group's operator id, published when `onlyPublished`, and (unless
// `allGroups`, and where the profile lists by heading) of one of its headings (`tnVedCode`, else the first
// four characters of `tnVedCode10`; those alone where the profile says so). A line is the card's 1-based
// position in `results`, its GTIN, then the profile's fields, each quoted. False when the answer holds no
// cards.
bool ViewGtinNK(const NkProfile::Profile& profile, const QString& answer, bool allGroups, bool onlyPublished,
                QStringList& lines, QStringList& gtins);

} // namespace NkViews
