#include "operator/Signing.h"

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
        r.signature.clear();
        r.error = e.text();
    }
    return r;
}

} // namespace Signing
