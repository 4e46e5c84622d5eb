/*
 * Registers the group's resources and reads three JSON files from them into one profile, either
 * afresh for each caller or once for those sharing it.
 */
#include "catalogue/gadgets/GadgetsProfile.h"

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must stand outside a namespace, hence not inside GadgetsProfile.
static void registerGadgetsResources()
{
    Q_INIT_RESOURCE(catalogue_gadgets);
}

namespace GadgetsProfile {

NkProfile::Profile make()
{
    // Registration has to precede readFiles, which opens paths inside these resources.
    static const bool registered = (registerGadgetsResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    if (!NkProfile::readFiles({u":/catalogue/gadgets/profile.json"_s,
                               u":/catalogue/gadgets/vocabulary.json"_s, u":/catalogue/gadgets/fetch.json"_s},
                              profile, &error))
        qWarning("computers and phones card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace GadgetsProfile
