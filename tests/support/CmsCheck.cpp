// The GOST algorithms of Debian's libengine-gost-openssl are reached through the
// engine interface, which OpenSSL 3 marks deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "support/CmsCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace testsupport::cms {

namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using ContentInfo = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;
using Store = std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)>;

} // namespace

// The static initialiser runs once per process, so a failed load is remembered as well and not
// tried again.
bool loadGostEngine()
{
    // The checker is independent of the program's code: it loads the engine itself,
    // as the operator's side would, so a GOST signature verifies in a process where
    // the program never ran.
    static const bool loaded = [] {
        ENGINE_load_builtin_engines();
        ENGINE* e = ENGINE_by_id("gost");
        bool ok = false;
        if (e && ENGINE_init(e)) {
            ok = ENGINE_set_default(e, ENGINE_METHOD_ALL) == 1;
            // On success the reference taken by ENGINE_init is kept, so the engine stays usable
            // for the rest of the process. ENGINE_free below drops the separate reference from
            // ENGINE_by_id in both cases.
            if (!ok)
                ENGINE_finish(e);
        }
        if (e)
            ENGINE_free(e);
        // A failed lookup leaves entries in OpenSSL's error queue, which later calls on this
        // thread would otherwise find there.
        ERR_clear_error();
        return ok;
    }();
    return loaded;
}

namespace {

// Gives a null pointer for empty input or broken DER, so callers must test it before use. The
// engine's result is ignored here: without it, decoding still runs and a GOST signature fails
// later, at verification.
ContentInfo decode(const QByteArray& base64)
{
    loadGostEngine();
    const QByteArray der = QByteArray::fromBase64(base64);
    if (der.isEmpty())
        return {nullptr, CMS_ContentInfo_free};
    Bio in(BIO_new_mem_buf(der.constData(), int(der.size())), BIO_free);
    return {d2i_CMS_bio(in.get(), nullptr), CMS_ContentInfo_free};
}

} // namespace

// An empty signed content gives an empty array, while nullopt means undecodable input, a detached
// signature or a failed check.
std::optional<QByteArray> attachedContent(const QByteArray& base64)
{
    const ContentInfo cms = decode(base64);
    if (!cms || CMS_is_detached(cms.get()))
        return std::nullopt;
    Store store(X509_STORE_new(), X509_STORE_free);
    Bio out(BIO_new(BIO_s_mem()), BIO_free);
    // No certificates are passed in, so the signer's must be inside the message. The store can
    // stay empty because the flags skip the chain check: success proves that signature and content
    // match, not who issued the certificate.
    if (CMS_verify(cms.get(), nullptr, store.get(), nullptr, out.get(),
                   CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) != 1)
        return std::nullopt;
    char* bytes = nullptr;
    const long n = BIO_get_mem_data(out.get(), &bytes);
    // The bytes belong to the memory BIO, so they are copied before it is freed on return.
    return QByteArray(bytes, int(n));
}

// Reads the first certificate in the message without verifying the signature. The second OID is
// tried only when the first is absent or blank, and an empty string means that nothing was found.
QString signerInn(const QByteArray& base64)
{
    const ContentInfo cms = decode(base64);
    if (!cms)
        return {};
    STACK_OF(X509)* certs = CMS_get1_certs(cms.get());
    if (!certs)
        return {};
    QString found;
    if (sk_X509_num(certs) > 0) {
        X509_NAME* subject = X509_get_subject_name(sk_X509_value(certs, 0));
        for (const char* oid : {"1.2.643.100.4", "1.2.643.3.131.1.1"}) {
            ASN1_OBJECT* object = OBJ_txt2obj(oid, 1);
            const int at = object ? X509_NAME_get_index_by_OBJ(subject, object, -1) : -1;
            ASN1_OBJECT_free(object);
            if (at < 0)
                continue;
            // The value points into the certificate, so the text is copied into a QString before
            // the stack is freed below.
            const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at));
            found = QString::fromUtf8(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                                      ASN1_STRING_length(value))
                        .trimmed();
            if (!found.isEmpty())
                break;
        }
    }
    sk_X509_pop_free(certs, X509_free);
    // A ten-digit number may be padded to twelve with zeros: 001234567890 becomes 1234567890,
    // while twelve digits with another start stay whole.
    if (found.size() == 12 && found.startsWith(QStringLiteral("00")))
        found.remove(0, 2);
    return found;
}

// A message that carries its own content is refused, so the result always concerns the content
// passed in.
bool verifyDetached(const QByteArray& base64, const QByteArray& content)
{
    const ContentInfo cms = decode(base64);
    if (!cms || !CMS_is_detached(cms.get()))
        return false;
    Store store(X509_STORE_new(), X509_STORE_free);
    Bio data(BIO_new_mem_buf(content.constData(), int(content.size())), BIO_free);
    return CMS_verify(cms.get(), nullptr, store.get(), data.get(), nullptr,
                      CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
}

bool opensslVerifiesDetached(const QByteArray& base64, const QByteArray& content, const QString& folder)
{
    const QString sig = QDir(folder).filePath(QStringLiteral("sig.der"));
    const QString data = QDir(folder).filePath(QStringLiteral("content.bin"));
    QFile s(sig), d(data);
    if (!s.open(QIODevice::WriteOnly) || !d.open(QIODevice::WriteOnly))
        return false;
    s.write(QByteArray::fromBase64(base64));
    d.write(content);
    // Closing flushes both files; the child process could otherwise read them incomplete.
    s.close();
    d.close();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-engine"),
                   QStringLiteral("gost"), QStringLiteral("-binary"), QStringLiteral("-inform"),
                   QStringLiteral("DER"), QStringLiteral("-in"), sig, QStringLiteral("-content"), data,
                   QStringLiteral("-noverify"), QStringLiteral("-out"), QStringLiteral("/dev/null")});
    // A program that cannot start, runs past 30 seconds, crashes or exits with a non-zero code
    // counts as a failed verification.
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

} // namespace testsupport::cms
