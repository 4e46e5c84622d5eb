/*
 * Builds the chemistry card profile from three JSON resources, after registering them once. make()
 * hands out a fresh copy, shared() one kept instance.
 */
#include "catalogue/chemistry/ChemistryProfile.h"

using namespace Qt::StringLiterals;

static void registerChemistryProfileResources()
{
    Q_INIT_RESOURCE(catalogue_chemistry);
}

namespace ChemistryProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerChemistryProfileResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    if (!NkProfile::readFiles({u":/catalogue/chemistry/profile.json"_s,
                               u":/catalogue/chemistry/vocabularies.json"_s,
                               u":/catalogue/chemistry/fetch.json"_s},
                              profile, &error))
        qWarning("chemistry card profile: %s", qPrintable(error));
    // A failed read is only logged; the caller still receives the profile as readFiles() left it.
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace ChemistryProfile
