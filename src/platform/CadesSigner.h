#pragma once
#include "platform/CertificateStore.h"

#include <QByteArray>
#include <QString>

namespace platform {

// A CAdES-BES signature of exactly `data` with the certificate's key, as Base64 on
// one line (no CR or LF). Signed attributes: content type, message digest, signing
// time and signing-certificate-v2 (the certificate's hash and issuer and serial).
// The whole chain of the certificate's file goes into the signature. Digest:
// GOST R 34.11-2012 of the key's size for GOST R 34.10-2012 keys, SHA-256 for the
// others. Attached: the signature holds the data; detached: it holds none.
// Throws SigningError when signing fails.
QString signCades(const Certificate& certificate, const QByteArray& data, bool detached);

} // namespace platform
