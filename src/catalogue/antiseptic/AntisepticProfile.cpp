/*
 * Loads the antiseptic card profile from two JSON resources, as a fresh copy from make() or one
 * instance from shared().
 */
#include "catalogue/antiseptic/AntisepticProfile.h"

using namespace Qt::StringLiterals;

// Kept outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void registerAntisepticResources()
{
    Q_INIT_RESOURCE(catalogue_antiseptic);
}

namespace AntisepticProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerAntisepticResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    // A failed read only logs a warning.
    if (!NkProfile::readFiles(
            {u":/catalogue/antiseptic/profile.json"_s, u":/catalogue/antiseptic/vocabularies.json"_s},
            profile, &error))
        qWarning("antiseptic card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace AntisepticProfile
