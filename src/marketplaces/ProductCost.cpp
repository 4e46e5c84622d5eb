#include "marketplaces/ProductCost.h"

#include "documents/Withdrawal.h"

namespace ProductCost {

std::optional<qint64> kopecks(const QString& roubles)
{
    QString amount = roubles;
    // A blank, also the no-break one spreadsheets write, only groups the thousands.
    amount.remove(QChar(' ')).remove(QChar(0xA0));
    // An empty cell is no price of zero: the sale's price is unknown.
    if (amount.trimmed().isEmpty())
        return std::nullopt;
    return Withdrawal::parseKopecks(amount);
}

std::string text(qint64 kopecks)
{
    return std::to_string(kopecks);
}

} // namespace ProductCost
