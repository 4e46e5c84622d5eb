/*
 * Reads the footwear card's profile from three embedded JSON files, once for all callers of
 * shared().
 */
#include "catalogue/shoes/ShoesProfile.h"

using namespace Qt::StringLiterals;

static void registerShoesResources()
{
    Q_INIT_RESOURCE(catalogue_shoes);
}

namespace ShoesProfile {

NkProfile::Profile make()
{
    // The static initialiser registers the resources on the first call, before readFiles opens any
    // ":/" path.
    static const bool registered = (registerShoesResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    // A failed read is just logged.
    if (!NkProfile::readFiles({u":/catalogue/shoes/profile.json"_s, u":/catalogue/shoes/vocabularies.json"_s,
                               u":/catalogue/shoes/headings.json"_s},
                              profile, &error))
        qWarning("footwear card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace ShoesProfile
