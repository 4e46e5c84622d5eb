/*
 * Loads the fur card profile from three JSON files built into the program; shared() calls make()
 * once and keeps the result.
 */
#include "catalogue/furslp/FurslpProfile.h"

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays outside FurslpProfile.
static void registerFurslpResources()
{
    Q_INIT_RESOURCE(catalogue_furslp);
}

namespace FurslpProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerFurslpResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    if (!NkProfile::readFiles({u":/catalogue/furslp/profile.json"_s,
                               u":/catalogue/furslp/vocabularies.json"_s,
                               u":/catalogue/furslp/headings.json"_s},
                              profile, &error))
        qWarning("fur card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace FurslpProfile
