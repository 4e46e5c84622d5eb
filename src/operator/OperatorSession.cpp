/*
 * Registers a reset that empties the shared session, and picks the signer: the session's
 * thumbprint, else the stored one.
 */
#include "operator/OperatorSession.h"

#include "common/AppSettings.h"
#include "platform/ResetRegistry.h"

namespace SUZ_Unit {

namespace {
[[maybe_unused]] const bool g_resetJoined = platform::ResetRegistry::add([] { Session = {}; });
} // namespace

Signing::Signer ChosenSigner()
{
    return {Session.thumbprint.isEmpty() ? AppSettings::read(AppSettings::ThumbPrint) : Session.thumbprint};
}

} // namespace SUZ_Unit
