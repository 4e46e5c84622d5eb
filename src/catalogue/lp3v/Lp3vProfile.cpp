#include "catalogue/lp3v/Lp3vProfile.h"

using namespace Qt::StringLiterals;

static void registerLp3vResources()
{
    Q_INIT_RESOURCE(catalogue_lp3v);
}

namespace Lp3vProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerLp3vResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    // The editor, checks and exchanges the two waves share come first, the wave's
    // own files over them.
    if (!NkProfile::readFiles({u":/catalogue/core/clothingwaves.json"_s, u":/catalogue/lp3v/profile.json"_s,
                               u":/catalogue/lp3v/vocabularies.json"_s, u":/catalogue/lp3v/tools.json"_s,
                               u":/catalogue/core/clothingfetch.json"_s},
                              profile, &error))
        qWarning("wave-3 clothing card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace Lp3vProfile
