/*
 * Signs a byte array as a CMS structure built in stages. An empty partial structure comes first,
 * then the signer, the certificate-binding signed attribute and the chain; CMS_final comes last,
 * because it digests the data and signs the attributes gathered so far. The digest is chosen from
 * the key type before any of this, which also loads the GOST engine when the key needs it. OpenSSL
 * failures surface as SigningError, with the drained error queue appended to the message.
 */
#include "platform/CadesSigner.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

QString failure(const QString& what)
{
    QStringList texts;
    // ERR_get_error removes the entry it returns, oldest first, so the loop ends with the queue
    // empty.
    while (const unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        texts << QString::fromUtf8(buf);
    }
    return texts.isEmpty() ? what : what + u": "_s + texts.join(u"; "_s);
}

const EVP_MD* digestFor(const Certificate& certificate)
{
    int nid = NID_sha256;
    switch (EVP_PKEY_get_base_id(certificate.key())) {
    case NID_id_GostR3410_2012_256:
        nid = NID_id_GostR3411_2012_256;
        break;
    case NID_id_GostR3410_2012_512:
        nid = NID_id_GostR3411_2012_512;
        break;
    default:
        break;
    }
    // The engine supplies the GOST digests, so it has to be in place before the lookup below.
    if (nid != NID_sha256)
        requireGostEngine();
    const EVP_MD* md = EVP_get_digestbynid(nid);
    if (!md)
        throw SigningError(
            failure(u"Алгоритм хэширования %1 недоступен"_s.arg(QString::fromLatin1(OBJ_nid2sn(nid)))));
    return md;
}

// signing-certificate-v2: the hash of the signer's certificate with the signing
// digest, and its issuer and serial number.
void addSigningCertificateV2(CMS_SignerInfo* si, const EVP_MD* md, X509* cert)
{
    ESS_SIGNING_CERT_V2* sc = OSSL_ESS_signing_cert_v2_new_init(md, cert, nullptr, 1);
    if (!sc)
        throw SigningError(failure(u"Атрибут signing-certificate-v2 не построен"_s));
    unsigned char* der = nullptr;
    const int len = i2d_ESS_SIGNING_CERT_V2(sc, &der);
    ESS_SIGNING_CERT_V2_free(sc);
    // The add1 call stores a copy, so `der` is freed on success and failure alike, before the
    // throw.
    const bool added = len > 0 && CMS_signed_add1_attr_by_NID(si, NID_id_smime_aa_signingCertificateV2,
                                                              V_ASN1_SEQUENCE, der, len);
    OPENSSL_free(der);
    if (!added)
        throw SigningError(failure(u"Атрибут signing-certificate-v2 не добавлен"_s));
}

} // namespace

QString signCades(const Certificate& certificate, const QByteArray& data, bool detached)
{
    // Errors left by earlier OpenSSL calls would otherwise appear in this signature's failure
    // text.
    ERR_clear_error();
    const EVP_MD* md = digestFor(certificate);
    // CMS_PARTIAL keeps the structure open for the attribute and the chain; CMS_BINARY stops
    // line-end translation, so exactly the given bytes are signed.
    const unsigned int flags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP | (detached ? CMS_DETACHED : 0u);
    std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
        CMS_sign(nullptr, nullptr, nullptr, nullptr, flags), CMS_ContentInfo_free);
    if (!cms)
        throw SigningError(failure(u"Подпись не создана"_s));
    // `si` belongs to `cms` and is not freed here. This call also adds the signer's own
    // certificate, which is why chain() leaves it out.
    CMS_SignerInfo* si = CMS_add1_signer(cms.get(), certificate.x509(), certificate.key(), md, flags);
    if (!si)
        throw SigningError(failure(u"Подписант не добавлен"_s));
    addSigningCertificateV2(si, md, certificate.x509());
    for (X509* other : certificate.chain())
        if (!CMS_add1_cert(cms.get(), other))
            throw SigningError(failure(u"Цепочка сертификатов не добавлена"_s));
    if (!CMS_set_detached(cms.get(), detached ? 1 : 0))
        throw SigningError(failure(u"Подпись не создана"_s));
    // The BIO reads `data` in place without copying it.
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(data.constData(), int(data.size())),
                                                 BIO_free);
    if (!in || !CMS_final(cms.get(), in.get(), nullptr, CMS_BINARY))
        throw SigningError(failure(u"Данные не подписаны"_s));
    unsigned char* der = nullptr;
    const int len = i2d_CMS_ContentInfo(cms.get(), &der);
    if (len <= 0)
        throw SigningError(failure(u"Подпись не закодирована"_s));
    const QByteArray bytes(reinterpret_cast<const char*>(der), len);
    OPENSSL_free(der);
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace platform
