#pragma once
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace platform {
class StringGrid;
}

// The soft-drinks working table (31 columns) as the catalogue's card document: one
// object per row by its card kind, the head then the 23 attributes in the catalogue's
// order with their conditions. Written without blanks, but for the one the catalogue
// expects before "attr_value" in the packaging type and material.
namespace SoftdrinksFeed {

struct Built
{
    QString feed;    // the document with its closing line break; empty when refused
    QString refusal; // why nothing is sent (a permit date that is no date)
};

// `categoryId` gives the catalogue's id of a category name, empty for none.
Built tableDocument(const platform::StringGrid& grid, int moderation,
                    const std::function<QString(const QString& category)>& categoryId);

// The card in the editors, for its one-card document.
struct Card
{
    QString goodId;   // a card read from the catalogue; empty for a new one
    bool set = false; // a set card
    QString gtin, code, brand, name, categoryId;
    QList<QPair<QString, QString>> members; // a set's members: GTIN, quantity
    QString type, vid, material, charack, volume, unit, taste, composition;
    bool juices = false, child = false, co2 = false, specialised = false, tonic = false, sweet = false,
         excise = false;
    QString sweetener, carbs;
    // The optional page, sent only while it is switched on.
    bool optional = false;
    QString country; // the country entry; its two letters before "|" are sent
    QString age, quality, gmo, recommendations, shelfLife, shelfLifeUnit, minT, maxT, minWet, maxWet, width,
        height, depth, computedVolume, gross;
};

// The one-card document (an array of one object). The GMO entry "???" goes as
// "НЕ ОПРЕДЕЛЕНО"; a computed volume of "0" is not sent.
Built cardDocument(const Card& card, int moderation);

} // namespace SoftdrinksFeed
