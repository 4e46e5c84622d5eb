#pragma once
#include "edo/UpdWriter501.h"

#include <QHash>

// Finishing a UPD that somebody else prepared (an OZON or Wildberries document, or any
// UPD whose prices and VAT are changed): only what the seller must supply is changed,
// the rest of the source text is kept.
namespace EDO_OUT {

// An OZON document: a new file id and the seller's signer (for 5.01 also the exchange
// block). A 5.02/5.03 source without ИдФайл is refused with the message in `error`.
UpdResult TextXmlEdoOZ(UpdDocument& doc, const QString& source);

// A Wildberries document: the file id filled in, the signer (and for 5.01 the exchange
// block) added.
UpdResult TextXmlEdoWB(UpdDocument& doc, const QString& source);

// An OZON document without codes: a new file id, and under each line the codes of the
// GTIN whose OZON product id the line carries (the first such line takes them all), in
// the reverse of their grid order, each code once. `gridCodes` is column 1 of the code
// grid; `ozonIds` gives the product id of each GTIN. A source that does not parse comes
// back unchanged in `text` with the message in `error` and no file name.
UpdResult PrepareMarketUpdXml(UpdDocument& doc, const QString& source, const QStringList& gridCodes,
                              const QHash<QString, QString>& ozonIds);
// The GTINs (characters 3 to 16) of the grid's codes, sorted, each once.
QStringList MarketGtins(const QStringList& gridCodes);

// Prices, VAT rates and VAT sums of every line and of the totals rewritten from the
// table of goods; the file keeps its name (`fileName` is the opened file's path).
UpdResult UpdatePricesXml(const UpdDocument& doc, const QString& source, const QString& openedFile);

// One <СведТов> element with the values of its table line (by НомСтр), and the totals
// tail from "<ВсегоОп" on.
QString ReplaceLinePrices(const UpdDocument& doc, const QString& line);
QString ReplaceTotals(const UpdDocument& doc, const QString& tail);

} // namespace EDO_OUT
