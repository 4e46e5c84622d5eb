/*
 * Builds the card form of a product group from the group's name and points the matching global at
 * it. newForm() picks the global, and made() creates the form, stores its address there and hands
 * ownership to the caller, so the globals own nothing. Once the returned owner is destroyed, its
 * global keeps the old address until forgetForms() or another newForm() for that group replaces
 * it. A second form of the same group takes over the global while the first may still be alive.
 */
#pragma once
// Every group's card form, made as the program makes it, for the tests that go over all
// the groups.
#include "catalogue/antiseptic/NC_antiseptic_frm.h"
#include "catalogue/autofluids/NC_autofluids_frm.h"
#include "catalogue/bicycle/NC_bicycle_frm.h"
#include "catalogue/bio/NC_bio_frm.h"
#include "catalogue/chemistry/NC_chemistry_frm.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/furslp/NC_furslp_frm.h"
#include "catalogue/gadgets/NC_gadgets_frm.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "catalogue/lp3v/NC_lp3v_frm.h"
#include "catalogue/lp4v/NC_lp4v_frm.h"
#include "catalogue/perfumery/NC_perfum_frm.h"
#include "catalogue/radio/NC_radio_frm.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "catalogue/tires/NC_tires_frm.h"
#include "catalogue/toys/NC_toys_frm.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"

#include <QString>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

// A group's form as the program makes it, under the global name its own parts reach
// it by.
template <class Form> std::unique_ptr<TNkCardForm> made(Form*& global)
{
    // A raw copy of the address is taken while `form` still holds it; the return then moves
    // ownership into the base-class pointer.
    auto form = std::make_unique<Form>();
    global = form.get();
    return form;
}

inline std::unique_ptr<TNkCardForm> newForm(const QString& group)
{
    if (group == "antiseptic"_L1)
        return made(NC_antiseptic_frm);
    if (group == "autofluids"_L1)
        return made(NC_autofluids_frm);
    if (group == "bicycle"_L1)
        return made(NC_bicycle_frm);
    if (group == "bio"_L1)
        return made(NC_bio_frm);
    if (group == "chemistry"_L1)
        return made(NC_chemistry_frm);
    if (group == "furslp"_L1)
        return made(NC_furslp_frm);
    if (group == "gadgets"_L1)
        return made(NC_gadgets_frm);
    if (group == "lp3v"_L1)
        return made(NC_lp3v_frm);
    if (group == "lp4v"_L1)
        return made(NC_lp4v_frm);
    if (group == "perfumery"_L1)
        return made(NC_perfum_frm);
    if (group == "radio"_L1)
        return made(NC_radio_frm);
    if (group == "shoes"_L1)
        return made(NC_shoes_frm);
    if (group == "softdrinks"_L1)
        return made(NC_softdrinks_frm);
    if (group == "tires"_L1)
        return made(NC_tires_frm);
    if (group == "toys"_L1)
        return made(NC_toys_frm);
    if (group == "wheelchairs"_L1)
        return made(NC_wheelchairs_frm);
    // "lp" has no test of its own: it arrives here, and so does any name not matched above, such
    // as "shoe".
    return made(NC_lp_frm);
}

// Clears the seventeen globals and deletes no form. A group added to newForm() needs its line here
// too, or its global outlives the form.
inline void forgetForms()
{
    NC_antiseptic_frm = nullptr;
    NC_autofluids_frm = nullptr;
    NC_bicycle_frm = nullptr;
    NC_bio_frm = nullptr;
    NC_chemistry_frm = nullptr;
    NC_furslp_frm = nullptr;
    NC_gadgets_frm = nullptr;
    NC_lp_frm = nullptr;
    NC_lp3v_frm = nullptr;
    NC_lp4v_frm = nullptr;
    NC_perfum_frm = nullptr;
    NC_radio_frm = nullptr;
    NC_shoes_frm = nullptr;
    NC_softdrinks_frm = nullptr;
    NC_tires_frm = nullptr;
    NC_toys_frm = nullptr;
    NC_wheelchairs_frm = nullptr;
}

} // namespace
