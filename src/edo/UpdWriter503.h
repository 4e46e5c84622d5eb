#pragma once
#include "edo/UpdWriter501.h"

namespace EDO_OUT {

// The universal transfer document in format 5.03 (same text form and side effects as
// the 5.01 writer; in volume-sort mode a short GTIN is padded in the table of goods).
UpdResult TextXmlEdo503(UpdDocument& doc);

// The <СведТов> elements of all lines with their marking, package or volume-sort
// identification, then the <ВсегоОпл> block. False, with the reason in `error`, when
// whole-package mode finds no package left for a line (the marks made are taken back).
bool TextLinesKizUPD(UpdDocument& doc, QString& text, QString& error);

// The 5.03 signer block (three lines, each ended by a line feed).
QString Signer503(const UpdDocument& doc);

// The same for lines without codes (a Wildberries buy-out document).
QString TextLinesUPD(const UpdDocument& doc);

} // namespace EDO_OUT
