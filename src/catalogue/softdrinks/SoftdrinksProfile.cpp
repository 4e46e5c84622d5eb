/*
 * Loads the soft-drinks card profile from two JSON resources; shared() builds it once, on first
 * use, and hands out that one object.
 */
#include "catalogue/softdrinks/SoftdrinksProfile.h"

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE has to be expanded outside any namespace, hence this free function.
static void registerSoftdrinksResources()
{
    Q_INIT_RESOURCE(catalogue_softdrinks);
}

namespace SoftdrinksProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerSoftdrinksResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    if (!NkProfile::readFiles(
            {u":/catalogue/softdrinks/profile.json"_s, u":/catalogue/softdrinks/vocabularies.json"_s},
            profile, &error))
        qWarning("soft-drinks card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace SoftdrinksProfile
