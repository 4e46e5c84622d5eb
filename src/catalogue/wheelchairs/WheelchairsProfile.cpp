/*
 * Loads the medical-device card profile from embedded resources, either as a fresh copy or as one
 * shared instance.
 */
#include "catalogue/wheelchairs/WheelchairsProfile.h"

using namespace Qt::StringLiterals;

// Kept outside the namespace because Q_INIT_RESOURCE does not work inside one.
static void registerWheelchairsResources()
{
    Q_INIT_RESOURCE(catalogue_wheelchairs);
}

namespace WheelchairsProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerWheelchairsResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    // A failed read is only logged; the caller still receives the profile object.
    if (!NkProfile::readFiles(
            {u":/catalogue/wheelchairs/profile.json"_s, u":/catalogue/wheelchairs/vocabularies.json"_s},
            profile, &error))
        qWarning("medical-device card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    // Built on first use and kept until exit.
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace WheelchairsProfile
