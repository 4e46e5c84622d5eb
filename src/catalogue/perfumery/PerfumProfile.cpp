/*
 * Builds the perfumery card profile from two JSON resources: make() reads them on each call, while
 * shared() reads them once and hands out that one copy.
 */
#include "catalogue/perfumery/PerfumProfile.h"

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must not be expanded inside a namespace, hence this global function.
static void registerPerfumResources()
{
    Q_INIT_RESOURCE(catalogue_perfumery);
}

namespace PerfumProfile {

NkProfile::Profile make()
{
    static const bool registered = (registerPerfumResources(), true);
    Q_UNUSED(registered);
    NkProfile::Profile profile;
    QString error;
    if (!NkProfile::readFiles(
            {u":/catalogue/perfumery/profile.json"_s, u":/catalogue/perfumery/vocabularies.json"_s}, profile,
            &error))
        qWarning("perfumery card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

} // namespace PerfumProfile
