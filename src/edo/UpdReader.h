#pragma once
#include "edo/UpdDocument.h"

#include <QStringList>

// Reading a UPD text (the program's own, a marketplace's or one held by EDO lite) into
// the outgoing window's data, by searching the text for element and attribute names.
namespace EDO_OUT {

// The longest text the reader takes: far beyond any real UPD (a document of 100,000
// codes is some 7 million characters); a longer one reads as an empty document.
inline constexpr qsizetype kMaxUpdChars = 256 * 1024 * 1024;

// Reads the whole text into `doc` and returns the document's code records, one per
// code: line number, the code in quotes, an empty field, the product name in quotes,
// the price in quotes, the line number again, separated by ";" (a quote inside the
// code or the name as "&quot;"). Dates that do not convert take the day of doc.now().
QStringList ParseXML(const QString& text, UpdDocument& doc);

// The СвСчФакт element text: number, date, operation, seller and buyer.
void ReadHeaderUPD(QStringView text, UpdDocument& doc);

// A seller (isBuyer false) or buyer element text: INN, KPP, name and address line.
void ReadPartyUPD(QStringView text, UpdParty& party);

// A structured address as one line: the region's name, then postcode, city, street,
// house and flat.
QString ReadAdresUPD(QStringView text);

// One <СведТов> element into a new line (or the last one when it has no НомСтр);
// its codes are appended to `records`.
void ReadLinesUPD(QStringView text, UpdDocument& doc, QStringList& records);

// The parts of the file id and the file's signer, from the whole text.
void ReadSignerUPD(QStringView text, UpdDocument& doc);

// A code record of a line.
QString CodeRecord(const UpdLine& line, const QString& code);

} // namespace EDO_OUT
