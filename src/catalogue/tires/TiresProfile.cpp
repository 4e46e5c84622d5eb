/*
 * Loads the tyre card's profile from two JSON resources: make() reads them anew at each call,
 * shared() reads them once and hands out that one object.
 */
#include "catalogue/tires/TiresProfile.h"

using namespace Qt::StringLiterals;

// Kept outside the namespace, because Q_INIT_RESOURCE does not work inside one.
static void registerTiresResources()
{
    Q_INIT_RESOURCE(catalogue_tires);
}

namespace TiresProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerTiresResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    if (!NkProfile::readFiles({u":/catalogue/tires/profile.json"_s, u":/catalogue/tires/vocabularies.json"_s},
                              profile, &error))
        qWarning("tyre card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace TiresProfile
