/*
 * Builds the clothing card profile from four resource files, the last of them from the core
 * folder, as a fresh copy or as one shared instance.
 */
#include "catalogue/lp/LpProfile.h"

using namespace Qt::StringLiterals;

static void registerLpResources()
{
    Q_INIT_RESOURCE(catalogue_lp);
}

namespace LpProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerLpResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    if (!NkProfile::readFiles({u":/catalogue/lp/profile.json"_s, u":/catalogue/lp/vocabularies.json"_s,
                               u":/catalogue/lp/headings.json"_s, u":/catalogue/core/clothingfetch.json"_s},
                              profile, &error))
        qWarning("clothing card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    // Initialised at the first call; later callers get the same object, so changed files are not
    // read again.
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace LpProfile
