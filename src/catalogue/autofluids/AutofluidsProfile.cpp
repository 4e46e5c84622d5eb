/*
 * Builds the vehicle-fluids card profile from three JSON resources; make() reads them anew for
 * each call, while shared() keeps one profile from its first use.
 */
#include "catalogue/autofluids/AutofluidsProfile.h"

using namespace Qt::StringLiterals;

static void registerAutofluidsProfileResources()
{
    Q_INIT_RESOURCE(catalogue_autofluids);
}

namespace AutofluidsProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerAutofluidsProfileResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    // A failed read is only logged: the caller gets the profile object all the same and no sign of
    // the failure.
    if (!NkProfile::readFiles({u":/catalogue/autofluids/profile.json"_s,
                               u":/catalogue/autofluids/vocabularies.json"_s,
                               u":/catalogue/autofluids/fetch.json"_s},
                              profile, &error))
        qWarning("vehicle-fluids card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace AutofluidsProfile
