/*
 * Turns a password into a text that carries its own salt and iteration count, and checks passwords
 * against such a text. Both directions go through derive, which returns an empty array when
 * OpenSSL fails.
 */
#include "platform/PasswordHash.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace platform {

namespace {
// Used for new hashes only; verifyPassword reads the count from the stored text, so changing this
// leaves existing hashes valid.
constexpr int kIterations = 200000;
// The length is not stored in the text, and verifyPassword compares sizes, so changing this makes
// existing hashes fail.
constexpr int kHashBytes = 32;
const QString kPrefix = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray pw = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}
} // namespace

QString hashPassword(const QString& password)
{
    QByteArray salt(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        return {};
    const QByteArray hash = derive(password, salt, kIterations);
    if (hash.isEmpty())
        return {};
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrefix)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool isPasswordHash(const QString& stored)
{
    // Exactly three separators mean that the split in verifyPassword yields four parts, so indexes
    // 1 to 3 exist.
    return stored.startsWith(kPrefix + QLatin1Char('$')) && stored.count(QLatin1Char('$')) == 3;
}

bool verifyPassword(const QString& password, const QString& stored)
{
    if (!isPasswordHash(stored))
        return password == stored;
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray got = derive(password, salt, iterations);
    // CRYPTO_memcmp needs equal lengths, hence the size check first; an empty result means derive
    // failed and must not match.
    return got.size() == expected.size() && !got.isEmpty() &&
           CRYPTO_memcmp(got.constData(), expected.constData(), size_t(got.size())) == 0;
}

} // namespace platform
