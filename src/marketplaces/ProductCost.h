#pragma once
#include <QString>

#include <optional>
#include <string>

// The price of a sold code as the distance-sale documents carry it in "product_cost":
// whole kopecks written as an integer text. The marketplace window's withdrawal of
// listed orders and the main window's withdrawal of a report's codes both write it
// here, so the operator gets one spelling of one price.
namespace ProductCost {

// A price in roubles ("1234,56", "1390.00", "1 234.5": blanks group the thousands) in
// whole kopecks, a third decimal and beyond rounded half away from zero ("99.999" is
// 10000, "12,345" is 1235); nullopt for an empty text and for anything that is no
// price.
std::optional<qint64> kopecks(const QString& roubles);

// The member's text: 0 -> "0", 10000 -> "10000".
std::string text(qint64 kopecks);

} // namespace ProductCost
