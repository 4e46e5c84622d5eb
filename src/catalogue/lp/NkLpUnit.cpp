/*
 * Forwards the clothing form's helper calls to the shared kit, adding the clothing profile where a
 * routine needs one and passing the arguments through unchanged where it does not. LinenSubtype()
 * is the exception, as it holds its own table of code prefixes.
 */
#include "catalogue/lp/NkLpUnit.h"

#include "catalogue/core/NkCardFeed.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/lp/LpProfile.h"

using namespace Qt::StringLiterals;

namespace NkLpUnit {

namespace {

// These functions read the shared profile, whereas the form is constructed from LpProfile::make().
const NkProfile::Profile& profile()
{
    return LpProfile::shared();
}

} // namespace

bool OnlyDigits(const QString& text)
{
    return NkCardKit::OnlyDigits(text);
}

QString CardStatusText(const QString& word)
{
    return NkCardKit::CardStatusText(profile(), word);
}

QString CardStatusesText(const QString& text)
{
    return NkCardKit::CardStatusesText(profile(), text);
}

QString KindToCategoryId(const QString& name)
{
    return NkCardKit::KindToCategoryId(profile(), name);
}

void SortGridByColumn(platform::StringGrid& grid, int col)
{
    NkCardKit::SortGridByColumn(grid, col);
}

platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type, platform::Buttons buttons)
{
    return NkCardKit::MessageDlgCenter(text, type, buttons);
}

QString FirstUpper(const QString& text)
{
    return NkCardKit::FirstUpper(text);
}

QString HttpResultText(int code)
{
    return NkCardKit::HttpResultText(profile(), code);
}

QString HttpResultTextGS1(int code)
{
    return NkCardKit::HttpResultTextGS1(code);
}

void FillDraftGtins(platform::StringGrid& grid, const QString& answer)
{
    NkCardFeed::FillDraftGtins(profile(), grid, answer);
}

QString XmlUnescape(const QString& text)
{
    return NkCardKit::XmlUnescape(text);
}

QString QuotToEntity(const QString& text)
{
    return NkCardKit::QuotToEntity(text);
}

// left(5) returns a shorter text whole, so "6302" alone matches nothing and gives -1. For example,
// "6302310000" is cut to "63023" and gives 0, "6302400000" gives 1 and "6302600000" gives 2.
int LinenSubtype(const QString& code)
{
    const QString head = code.left(5);
    if (head == "63021"_L1 || head == "63022"_L1 || head == "63023"_L1)
        return 0;
    if (head == "63024"_L1 || head == "63025"_L1)
        return 1;
    if (head == "63026"_L1 || head == "63029"_L1)
        return 2;
    return -1;
}

} // namespace NkLpUnit
