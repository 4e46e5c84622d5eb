/*
 * Loads the toys card's profile from three JSON resources, anew with make() or once for all
 * callers with shared().
 */
#include "catalogue/toys/ToysProfile.h"

using namespace Qt::StringLiterals;

static void registerToysProfileResources()
{
    Q_INIT_RESOURCE(catalogue_toys);
}

namespace ToysProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerToysProfileResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    // A failed read is only logged: the caller still gets the profile object and no sign of the
    // failure.
    if (!NkProfile::readFiles({u":/catalogue/toys/profile.json"_s, u":/catalogue/toys/vocabularies.json"_s,
                               u":/catalogue/toys/fetch.json"_s},
                              profile, &error))
        qWarning("toys card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace ToysProfile
