#pragma once
#include <QByteArray>
#include <QString>

namespace testsupport {

// A throw-away RSA key with a self-signed certificate, made by the openssl command
// line in a folder of the test's home, and CMS signatures made with it through the
// OpenSSL library: an independent signer for the tests of the sign-in flows.
class ThrowawaySigner
{
public:
    // Writes key.pem and cert.pem into folder (created as needed).
    explicit ThrowawaySigner(const QString& folder,
                             const QString& commonName = QStringLiteral("Test Participant"));

    bool isValid() const { return !m_certPem.isEmpty() && !m_keyPem.isEmpty(); }
    QString error() const { return m_error; }
    QString certificateFile() const { return m_certFile; }
    // SHA-1 of the DER certificate, upper-case hexadecimal.
    QString thumbprint() const;

    // A CMS signature of data, attached (the content inside) or detached, as Base64
    // without line breaks; empty on failure.
    QString sign(const QByteArray& data, bool attached) const;

    // Puts the certificate with its key, as one PEM file, into the program's
    // certificate folder (created as needed); false when it cannot be written.
    bool installInto(const QString& certificatesFolder) const;

private:
    QString m_error;
    QString m_certFile;
    QByteArray m_certPem, m_keyPem;
};

} // namespace testsupport
