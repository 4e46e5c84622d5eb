/*
 * Reads the bicycle profile and the picker's tree from the compiled-in resources, registering the
 * resource set before the first read.
 */
#include "catalogue/bicycle/BicycleProfile.h"

#include "catalogue/core/NkTnVedTree.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Stays outside the namespace: Q_INIT_RESOURCE declares a function and would not link from inside
// one.
static void registerBicycleResources()
{
    Q_INIT_RESOURCE(catalogue_bicycle);
}

namespace BicycleProfile {

static void ensureResources()
{
    // The comma expression registers once, at the first call.
    static const bool registered = (registerBicycleResources(), true);
    Q_UNUSED(registered);
}

NkProfile::Profile make()
{
    ensureResources();
    NkProfile::Profile profile;
    QString error;
    if (!NkProfile::readFiles({u":/catalogue/bicycle/profile.json"_s}, profile, &error))
        qWarning("bicycle card profile: %s", qPrintable(error));
    return profile;
}

const NkProfile::Profile& shared()
{
    static const NkProfile::Profile p = make();
    return p;
}

QByteArray treeText()
{
    ensureResources();
    return NkTnVedTree::readResource(u":/catalogue/bicycle/tnved_tree.txt"_s);
}

} // namespace BicycleProfile
