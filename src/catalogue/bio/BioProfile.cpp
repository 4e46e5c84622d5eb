/*
 * Loads the supplements profile from two JSON files in the program's resources, which are
 * registered once before the first read.
 */
#include "catalogue/bio/BioProfile.h"

using namespace Qt::StringLiterals;

static void registerBioResources()
{
    // The macro declares a function of global scope, so it cannot stand inside namespace
    // BioProfile.
    Q_INIT_RESOURCE(catalogue_bio);
}

namespace BioProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerBioResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    if (!NkProfile::readFiles({u":/catalogue/bio/profile.json"_s, u":/catalogue/bio/vocabularies.json"_s},
                              profile, &error))
        qWarning("supplements card profile: %s", qPrintable(error));
    return profile;
}

} // namespace BioProfile
