#pragma once
#include "catalogue/core/NK_ALL.h"
#include "platform/Prompt.h"

#include <QString>

namespace platform {
class StringGrid;
}

// The clothing card form's routines under the names the rest of the program calls
// them by; each is the kit's routine with the clothing profile, and those that read
// the form's state (the apikey, the unit lists) act on the clothing form NC_lp_frm.
namespace NkLpUnit {

bool OnlyDigits(const QString& text);
QString CardStatusText(const QString& word);
QString CardStatusesText(const QString& text);
QString KindToCategoryId(const QString& name);
void SortGridByColumn(platform::StringGrid& grid, int col);
platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type,
                                       platform::Buttons buttons);
QString FirstUpper(const QString& text);
QString HttpResultText(int code);
QString HttpResultTextGS1(int code);
// The GTINs of a generation answer into a clothing working table.
void FillDraftGtins(platform::StringGrid& grid, const QString& answer);
QString XmlUnescape(const QString& text);
QString QuotToEntity(const QString& text);
// New GTINs with the form's apikey; without the form, code 0 and no answer.
NK_ALL::Answer GenerateGtin(int quantity);
// ListVid: the linen kinds for the selector 4, the clothing kinds for any other.
void FillVidBelye(int selector);
// ListVid: the accessory kinds for an accessory category, empty for any other.
void FillVidByKategoriya(const QString& category);
// cbPol: the gender list (clothing) or the age list, with its caption and the
// textile row.
void FillPolAge(bool clothing);
// The linen subtype of a 6302 code by its first five digits: 0 "Постельное",
// 1 "Столовое", 2 "Туалетное и кухонное"; -1 for another code.
int LinenSubtype(const QString& code);

} // namespace NkLpUnit
