#pragma once
#include <QByteArray>
#include <QString>

// The one signing routine behind the windows' signing operations: the certificate
// of the home's store with the wanted thumbprint signs the bytes as CAdES-BES.
namespace Signing {

// The certificate that signs: the thumbprint of a certificate in the home's store.
struct Signer
{
    QString thumbprint;
};

struct Result
{
    QString signature;     // Base64 without line breaks; empty on failure
    bool notFound = false; // no certificate of the store has the thumbprint
    QString error;         // why the key could not sign (empty otherwise)

    bool ok() const { return !signature.isEmpty(); }
};

inline const QString kCertificateNotFound =
    QStringLiteral("Не найден сертификат, сохраненный в настройках. Настройте связь заново.");

// Signs `data` with the last certificate of the store whose thumbprint equals
// `thumbprint` (compared without regard to case); attached = the signature holds
// the data. Never throws.
Result sign(const QString& thumbprint, const QByteArray& data, bool attached);

// The detached signature of the windows' document signing: a missing certificate
// shows kCertificateNotFound and gives an empty text; a key that cannot sign throws
// platform::SigningError, which ends the caller's operation.
QString signDocument(const QString& thumbprint, const QByteArray& data);

} // namespace Signing
