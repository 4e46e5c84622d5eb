#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The session window's card lists as logic: the lines and titles of groups without a
// card form, and the reading of the operator's product answers they are built on.
namespace CardLists {

// The product-information requests ask for at most this many GTINs at once.
inline constexpr int kBlock = 1000;
// One page of the published GTINs holds at most this many.
inline constexpr int kPage = 10000;
// A block that keeps failing is asked at most this many times before the user
// chooses to skip it or stop.
inline constexpr int kBlockAttempts = 3;

// The most cards a published list is asked for. A total beyond it is no participant's
// real list: taken as it stands it would ask the operator page after page (214,749
// pages for the largest int), so it is refused before the first page.
inline constexpr int kMaxTotal = 1'000'000;

// The `total` of an answer; `fallback` when it cannot be read.
int total(const QString& answer, int fallback);
// The `gtin` of each element of the answer's `results`, in order; elements without
// one are left out.
QStringList gtinsOf(const QString& answer);
// The GTINs in blocks of at most kBlock, in order.
QList<QStringList> blocks(const QStringList& gtins);

// The card kind of a group without a card form.
QString CardKind(bool isSet, bool isKit, bool isTechGtin, bool isSim);
// The 13 column titles of the list of a group without a card form, by its code.
QStringList TitleGtinGrid(const QString& kodTG);
// Appends a line for each card of the answer's `results` that the list shows: not
// archived, published when `onlyPublished`, and of the operator's group id for
// "grocery" (37), "nabeer" (22) and "sweets" (45). The line: the card's 1-based
// position, its GTIN, then the 11 fields of the title table, each quoted with ";"
// after it (a quote inside as "&quot;", a column the group does not fill as a blank).
// False when the answer holds no cards.
bool ParseGtinList(const QString& answer, const QString& kodTG, bool onlyPublished, QStringList& lines,
                   QStringList& gtins);

} // namespace CardLists
