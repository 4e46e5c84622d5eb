/*
 * Builds the radio card profile from three JSON resources: make() reads them on each call, while
 * shared() keeps the one copy built at its first use.
 */
#include "catalogue/radio/RadioProfile.h"

using namespace Qt::StringLiterals;

static void registerRadioResources()
{
    Q_INIT_RESOURCE(catalogue_radio);
}

namespace RadioProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerRadioResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    // A failed read is logged and the profile returned all the same.
    if (!NkProfile::readFiles({u":/catalogue/radio/profile.json"_s, u":/catalogue/radio/vocabulary.json"_s,
                               u":/catalogue/radio/fetch.json"_s},
                              profile, &error))
        qWarning("radio-electronics card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace RadioProfile
