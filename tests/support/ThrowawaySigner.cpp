/*
 * Makes a short-lived signing identity by running the openssl command once, then keeps its
 * certificate and key as PEM text in memory. The const methods work from that text and parse it
 * afresh on each call, so they share no OpenSSL objects. When the command fails, both PEM fields
 * stay empty, so isValid() is false and thumbprint() and sign() return empty strings.
 */
#include "support/ThrowawaySigner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace testsupport {

namespace {

template <class T, void (*Free)(T*)> struct Deleter
{
    void operator()(T* p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

// The BIO reads straight from the array's storage without a copy, so `bytes` must outlive it and
// stay unchanged.
Bio memory(const QByteArray& bytes)
{
    return Bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

ThrowawaySigner::ThrowawaySigner(const QString& folder, const QString& commonName)
{
    QDir().mkpath(folder);
    const QString key = QDir(folder).filePath(QStringLiteral("key.pem"));
    m_certFile = QDir(folder).filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    // -nodes leaves the key unencrypted, which lets sign() load it without a passphrase; -utf8
    // lets the common name hold non-ASCII letters.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), m_certFile, QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName, QStringLiteral("-utf8")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(openssl.readAllStandardError());
        return;
    }
    m_keyPem = readFile(key);
    m_certPem = readFile(m_certFile);
}

QString ThrowawaySigner::thumbprint() const
{
    Bio in = memory(m_certPem);
    Cert cert(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr));
    if (!cert)
        return {};
    unsigned char* der = nullptr;
    // Given a null `der`, i2d_X509 allocates the buffer itself, hence the OPENSSL_free once the
    // bytes are copied.
    const int n = i2d_X509(cert.get(), &der);
    const QByteArray bytes(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper());
}

QString ThrowawaySigner::sign(const QByteArray& data, bool attached) const
{
    Bio certIn = memory(m_certPem), keyIn = memory(m_keyPem);
    Cert cert(PEM_read_bio_X509(certIn.get(), nullptr, nullptr, nullptr));
    Key key(PEM_read_bio_PrivateKey(keyIn.get(), nullptr, nullptr, nullptr));
    if (!cert || !key)
        return {};
    Bio content = memory(data);
    // CMS_BINARY signs the data byte for byte, without converting line endings; with CMS_DETACHED
    // the verifier must supply the same bytes.
    Cms cms(
        CMS_sign(cert.get(), key.get(), nullptr, content.get(), CMS_BINARY | (attached ? 0 : CMS_DETACHED)));
    if (!cms)
        return {};
    Bio out(BIO_new(BIO_s_mem()));
    if (i2d_CMS_bio(out.get(), cms.get()) != 1)
        return {};
    char* bytes = nullptr;
    // `bytes` points into memory that `out` owns, so it is not freed here and must be encoded
    // before `out` goes.
    const long n = BIO_get_mem_data(out.get(), &bytes);
    return QString::fromLatin1(QByteArray(bytes, int(n)).toBase64());
}

bool ThrowawaySigner::installInto(const QString& certificatesFolder) const
{
    if (!QDir().mkpath(certificatesFolder))
        return false;
    QFile out(QDir(certificatesFolder).filePath(QStringLiteral("participant.pem")));
    // Comparing the count written with both sizes turns a short write into false.
    return out.open(QIODevice::WriteOnly) &&
           out.write(m_certPem + m_keyPem) == m_certPem.size() + m_keyPem.size();
}

} // namespace testsupport
