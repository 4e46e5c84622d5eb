#include "catalogue/lp4v/Lp4vProfile.h"

using namespace Qt::StringLiterals;

static void registerLp4vResources()
{
    Q_INIT_RESOURCE(catalogue_lp4v);
}

namespace Lp4vProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerLp4vResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    // The editor, checks and exchanges the two waves share come first, the wave's
    // own files over them.
    if (!NkProfile::readFiles({u":/catalogue/core/clothingwaves.json"_s, u":/catalogue/lp4v/profile.json"_s,
                               u":/catalogue/lp4v/vocabularies.json"_s,
                               u":/catalogue/core/clothingfetch.json"_s},
                              profile, &error))
        qWarning("wave-4 clothing card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace Lp4vProfile
