#pragma once
#include "operator/Signing.h"

#include <QString>

// What the participant chose in the session window that other windows and worker code
// act on. The session window writes it as the choice changes; readers hand it on
// explicitly to the routines that sign and send.
namespace SUZ_Unit {

struct OperatorSession
{
    // The thumbprint of the certificate chosen in the session window's list; empty
    // while none is chosen.
    QString thumbprint;
};

inline OperatorSession Session;

// The participant's signer: the chosen certificate, else the one the last exchange
// set-up stored.
Signing::Signer ChosenSigner();

} // namespace SUZ_Unit
