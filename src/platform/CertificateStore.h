#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <openssl/types.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {

// The participant's certificates live as files in the home's "Certificates" folder:
// PKCS#12 files (*.pfx, *.p12) and PEM files (*.pem, *.crt, *.cer) that hold the
// certificate and its private key, the key possibly in a same-named *.key file
// beside it. Every certificate of a file that has its private key in the file is
// one certificate of the store; the other certificates of the file (the issuing
// CAs) are its chain.

// A certificate as the certificate list shows it.
struct CertificateInfo
{
    // The subject as one text in the form Windows shows SubjectName: the relative
    // names from the last to the first, "KEY=value" joined by ", " (several values
    // of one name by " + "). Keys: CN, SN, G, I, T, O, OU, C, S, L, STREET, E,
    // SERIALNUMBER, PostalCode, DC, Description, and for the Russian names OGRN
    // (1.2.643.100.1), OGRNIP (1.2.643.100.5), SNILS (1.2.643.100.3), INN
    // (1.2.643.3.131.1.1) and "OID.1.2.643.100.4" for the organisation's INN; any
    // other name as "OID.<dotted number>". A value that holds one of , + = " < > # ;
    // or a line break, begins or ends with a blank or is empty is enclosed in double
    // quotes, its own double quotes doubled: CN="ООО ""Ромашка""".
    QString subject;
    QString thumbprint;   // SHA-1 of the DER certificate, upper-case hexadecimal
    QString serialNumber; // the serial's DER content octets, upper-case hexadecimal
    QDateTime validTo;    // end of validity, local time
    QString file;         // the file it was read from
};

// A failure to read a key or to sign; what() is the UTF-8 text for the user.
class SigningError : public std::runtime_error
{
public:
    explicit SigningError(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

// One certificate of the store with its private key and the chain from its file.
class Certificate
{
public:
    Certificate(CertificateInfo info, std::shared_ptr<X509> cert, std::shared_ptr<EVP_PKEY> key,
                std::vector<std::shared_ptr<X509>> chain)
        : m_info(std::move(info)), m_cert(std::move(cert)), m_key(std::move(key)), m_chain(std::move(chain))
    {
    }

    const CertificateInfo& info() const { return m_info; }
    X509* x509() const { return m_cert.get(); }
    EVP_PKEY* key() const { return m_key.get(); }
    // The other certificates of the certificate's file, in file order.
    std::vector<X509*> chain() const;
    // True for a GOST R 34.10-2012 key (256 or 512 bits).
    bool isGost() const;

private:
    CertificateInfo m_info;
    std::shared_ptr<X509> m_cert;
    std::shared_ptr<EVP_PKEY> m_key;
    std::vector<std::shared_ptr<X509>> m_chain;
};

class CertificateStore
{
public:
    // Reads every certificate file of the folder in the order of the file names,
    // certificates of one file in file order. An encrypted PKCS#12 file (or an
    // encrypted PEM key) asks its passphrase through the prompt, once per file and
    // run: a confirmed passphrase is kept in memory until the program ends and
    // never written anywhere; a cancelled query leaves the file out. A file that
    // cannot be read is left out, its reason kept in errors().
    explicit CertificateStore(const QString& folder = defaultFolder());

    // The home's "Certificates" folder.
    static QString defaultFolder();

    const QList<Certificate>& certificates() const { return m_certificates; }
    QList<CertificateInfo> infos() const;
    // The last certificate whose thumbprint is `thumbprint`, or nullptr.
    const Certificate* find(const QString& thumbprint) const;
    // "<file name>: <reason>" for every file left out, in file order.
    QStringList errors() const { return m_errors; }

private:
    void readPkcs12(const QString& path);
    void readPem(const QString& path);

    QList<Certificate> m_certificates;
    QStringList m_errors;
};

// Loads OpenSSL's "gost" engine (Debian package libengine-gost-openssl) once and
// makes it the default for its algorithms; GOST keys, digests and signatures need
// it. Throws SigningError with a text naming the package when it cannot be loaded.
void requireGostEngine();
// The same without throwing: empty when the engine is loaded, else the text naming
// the package.
QString gostEngineFailure();

} // namespace platform
