/*
 * Finds a certificate by its thumbprint, signs the bytes with it and reports the outcome as a
 * Result. sign turns a SigningError into error text. signDocument builds on it for detached
 * signatures, showing a message for a missing certificate and throwing for any other failure.
 */
#include "operator/Signing.h"

#include "platform/Prompt.h"

#include "platform/CadesSigner.h"
#include "platform/CertificateStore.h"

namespace Signing {

Result sign(const QString& thumbprint, const QByteArray& data, bool attached)
{
    Result r;
    const QString wanted = thumbprint.trimmed().toUpper();
    try {
        const platform::CertificateStore store;
        const platform::Certificate* cert = wanted.isEmpty() ? nullptr : store.find(wanted);
        if (!cert) {
            r.notFound = true;
            return r;
        }
        r.signature = platform::signCades(*cert, data, !attached);
        if (r.signature.isEmpty())
            r.error = QStringLiteral("Не удалось создать подпись");
    } catch (const platform::SigningError& e) {
        // ok() looks only at the signature, so it has to be empty on failure.
        r.signature.clear();
        r.error = e.text();
    }
    return r;
}

QString signDocument(const QString& thumbprint, const QByteArray& data)
{
    const Result r = sign(thumbprint, data, false);
    if (r.notFound) {
        platform::prompt().showMessage(kCertificateNotFound);
        return {};
    }
    if (!r.ok())
        throw platform::SigningError(r.error);
    return r.signature;
}

} // namespace Signing
