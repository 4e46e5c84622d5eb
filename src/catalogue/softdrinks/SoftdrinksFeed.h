#pragma once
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

} // namespace SoftdrinksFeed
