// The engine interface is the only way to reach the GOST algorithms of Debian's
// libengine-gost-openssl; OpenSSL 3 marks it deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "platform/CertificateStore.h"
#include "platform/Home.h"
#include "platform/Prompt.h"
#include "platform/ResetRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <openssl/bio.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Passphrases confirmed in this run, by file path. Memory only.
QMutex g_passMutex;
QHash<QString, QByteArray> g_passphrases;

// Handed to ResetRegistry below. After it runs, an encrypted file that is read again has to ask
// for its passphrase again.
void forgetPassphrases()
{
    QMutexLocker lock(&g_passMutex);
    g_passphrases.clear();
}
// Exists for the side effect of its initialiser, which registers the function during static
// initialisation; nothing reads the value. It stands after the mutex and the map so that both are
// constructed first.
[[maybe_unused]] const bool g_resetJoined = ResetRegistry::add(&forgetPassphrases);

// Empties the error queue into one text; an empty queue gives an empty string, which
// gostEngineFailure tests for.
QString opensslErrors()
{
    QStringList texts;
    while (const unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        texts << QString::fromUtf8(buf);
    }
    return texts.join(u"; "_s);
}

// Takes over the caller's reference, so pass only an owned pointer (from d2i or get1), not one
// borrowed through a get0 call.
std::shared_ptr<X509> holdCert(X509* x)
{
    return std::shared_ptr<X509>(x, X509_free);
}

std::shared_ptr<EVP_PKEY> holdKey(EVP_PKEY* k)
{
    return std::shared_ptr<EVP_PKEY>(k, EVP_PKEY_free);
}

// The final 1 forces the dotted number even for objects OpenSSL has a name for, so the lookups and
// prefix tests on this text do not depend on which names are registered. OBJ_obj2txt returns the
// full length needed, which can exceed the buffer, hence the cut to 127 characters.
QString oidText(const ASN1_OBJECT* obj)
{
    char buf[128];
    const int n = OBJ_obj2txt(buf, sizeof buf, obj, 1);
    return n > 0 ? QString::fromLatin1(buf, qMin(n, int(sizeof buf) - 1)) : QString();
}

// The name Windows gives an attribute of a distinguished name.
QString attributeKey(const ASN1_OBJECT* obj)
{
    static const QHash<QString, QString> keys = {
        {u"2.5.4.3"_s, u"CN"_s},
        {u"2.5.4.4"_s, u"SN"_s},
        {u"2.5.4.42"_s, u"G"_s},
        {u"2.5.4.43"_s, u"I"_s},
        {u"2.5.4.12"_s, u"T"_s},
        {u"2.5.4.10"_s, u"O"_s},
        {u"2.5.4.11"_s, u"OU"_s},
        {u"2.5.4.6"_s, u"C"_s},
        {u"2.5.4.8"_s, u"S"_s},
        {u"2.5.4.7"_s, u"L"_s},
        {u"2.5.4.9"_s, u"STREET"_s},
        {u"2.5.4.5"_s, u"SERIALNUMBER"_s},
        {u"2.5.4.17"_s, u"PostalCode"_s},
        {u"2.5.4.13"_s, u"Description"_s},
        {u"1.2.840.113549.1.9.1"_s, u"E"_s},
        {u"0.9.2342.19200300.100.1.25"_s, u"DC"_s},
        {u"1.2.643.100.1"_s, u"OGRN"_s},
        {u"1.2.643.100.5"_s, u"OGRNIP"_s},
        {u"1.2.643.100.3"_s, u"SNILS"_s},
        {u"1.2.643.3.131.1.1"_s, u"INN"_s},
    };
    const QString oid = oidText(obj);
    // An object outside the table keeps its number, for instance "OID.1.2.643.100.4".
    return keys.value(oid, u"OID."_s + oid);
}

QString quotedValue(const QString& value)
{
    static const QString special = u",+=\"<>#;\r\n"_s;
    const bool quote = value.isEmpty() || value.startsWith(u' ') || value.endsWith(u' ') ||
                       std::any_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); });
    if (!quote)
        return value;
    QString v = value;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: 5" pipe becomes "5"" pipe".
    v.replace(u"\""_s, u"\"\""_s);
    return u"\""_s + v + u"\""_s;
}

// Walks the name's entries from last to first and gathers neighbours with the same set number into
// one relative name. An encoded order of C=RU, O=X, CN=A gives "CN=A, O=X, C=RU".
QString subjectText(X509* x)
{
    const X509_NAME* name = X509_get_subject_name(x);
    QStringList rdns;
    QStringList current;
    int currentSet = -1;
    for (int i = X509_NAME_entry_count(name) - 1; i >= 0; --i) {
        const X509_NAME_ENTRY* e = X509_NAME_get_entry(name, i);
        const int set = X509_NAME_ENTRY_set(e);
        // A new set number closes the relative name gathered so far. On the first entry `current`
        // is still empty, so nothing is flushed.
        if (set != currentSet && !current.isEmpty()) {
            rdns << current.join(u" + "_s);
            current.clear();
        }
        currentSet = set;
        unsigned char* utf8 = nullptr;
        // On failure the length is negative and `utf8` stays null; the value is then empty and
        // appears as a pair of quotes.
        const int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(e));
        const QString value =
            len >= 0 ? QString::fromUtf8(reinterpret_cast<const char*>(utf8), len) : QString();
        OPENSSL_free(utf8);
        // Values of one multi-valued name keep their encoded order.
        current.prepend(attributeKey(X509_NAME_ENTRY_get_object(e)) + u'=' + quotedValue(value));
    }
    // No change of set follows the last group, so it is flushed here.
    if (!current.isEmpty())
        rdns << current.join(u" + "_s);
    return rdns.join(u", "_s);
}

// Passing a null `der` makes i2d_X509 allocate the buffer, which is copied and freed here. A
// failed encoding gives an empty array.
QByteArray derOf(X509* x)
{
    unsigned char* der = nullptr;
    const int len = i2d_X509(x, &der);
    QByteArray bytes(reinterpret_cast<const char*>(der), qMax(len, 0));
    OPENSSL_free(der);
    return bytes;
}

// Encodes the serial as a DER INTEGER and strips the tag and length, which keeps a leading sign
// byte that a numeric conversion would drop. 02 03 01 E2 40 gives "01E240", and serial 255,
// encoded as 02 02 00 FF, gives "00FF".
QString serialText(X509* x)
{
    unsigned char* der = nullptr;
    const int len = i2d_ASN1_INTEGER(X509_get0_serialNumber(x), &der);
    QByteArray bytes(reinterpret_cast<const char*>(der), qMax(len, 0));
    OPENSSL_free(der);
    if (bytes.size() < 2)
        return {};
    // The short form has one length byte. In the long form the low seven bits of the first byte
    // count the length bytes that follow: 0x81 gives 1 + 1 = 2, so the content starts at offset 3.
    const int lengthBytes = (uchar(bytes[1]) & 0x80) ? 1 + (uchar(bytes[1]) & 0x7f) : 1;
    return QString::fromLatin1(bytes.mid(1 + lengthBytes).toHex().toUpper());
}

QDateTime validToOf(X509* x)
{
    // A date that does not parse gives an invalid QDateTime rather than an error.
    tm t{};
    if (!ASN1_TIME_to_tm(X509_get0_notAfter(x), &t))
        return {};
    // struct tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024. The
    // fields are in GMT, so the value is built as UTC before it is converted to local time.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec),
                     Qt::UTC)
        .toLocalTime();
}

CertificateInfo infoOf(X509* x, const QString& path)
{
    CertificateInfo info;
    info.subject = subjectText(x);
    info.thumbprint =
        QString::fromLatin1(QCryptographicHash::hash(derOf(x), QCryptographicHash::Sha1).toHex().toUpper());
    info.serialNumber = serialText(x);
    info.validTo = validToOf(x);
    info.file = path;
    return info;
}

// A private key from its PKCS#8 form; a GOST key loads the GOST engine first.
std::shared_ptr<EVP_PKEY> keyFromPkcs8(const PKCS8_PRIV_KEY_INFO* p8)
{
    // The algorithm is read from the wrapper first, because EVP_PKCS82PKEY can decode a GOST key
    // only once the engine has registered its methods. `p8` stays with the caller; the returned
    // key is independent of it.
    const ASN1_OBJECT* alg = nullptr;
    if (!PKCS8_pkey_get0(&alg, nullptr, nullptr, nullptr, p8))
        throw SigningError(u"закрытый ключ не прочитан"_s);
    if (oidText(alg).startsWith(u"1.2.643."_s))
        requireGostEngine();
    EVP_PKEY* key = EVP_PKCS82PKEY(p8);
    if (!key)
        throw SigningError(u"закрытый ключ не прочитан: "_s + opensslErrors());
    return holdKey(key);
}

// Runs `attempt` with the file's passphrase: the one confirmed earlier in this run,
// else an empty one, else what the user types (asked again after a wrong one).
// False when the user cancels. `attempt` returns true when the passphrase fits.
bool withPassphrase(const QString& path, const std::function<bool(const char*, int)>& attempt)
{
    // The stored passphrase is copied out under the lock, so neither `attempt` nor the prompt runs
    // while the mutex is held.
    std::optional<QByteArray> known;
    {
        QMutexLocker lock(&g_passMutex);
        if (g_passphrases.contains(path))
            known = g_passphrases.value(path);
    }
    // A remembered passphrase can stop fitting, for example when the file was replaced during the
    // run; the user is then asked.
    if (known && attempt(known->constData(), int(known->size())))
        return true;
    // PKCS#12 derives different keys from a null passphrase and from an empty string, so both are
    // tried. Neither is remembered on success.
    if (!known && (attempt(nullptr, 0) || attempt("", 0)))
        return true;
    // The failed tries above leave entries in the error queue that would otherwise turn up in a
    // later message.
    ERR_clear_error();
    const QString name = QFileInfo(path).fileName();
    // `retry` starts true only when a remembered passphrase has just failed, so the first question
    // already says that the passphrase was wrong.
    for (bool retry = bool(known);; retry = true) {
        QString typed;
        const QString label = retry ? u"Неверный пароль к файлу «%1». Введите пароль:"_s.arg(name)
                                    : u"Введите пароль к файлу «%1»:"_s.arg(name);
        if (!prompt().passwordQuery(u"Пароль сертификата"_s, label, typed))
            return false;
        const QByteArray pass = typed.toUtf8();
        if (attempt(pass.constData(), int(pass.size()))) {
            // Stored only after it has fitted; insert also replaces a remembered one that no
            // longer fits. If `attempt` throws, the exception leaves the loop and nothing is
            // stored.
            QMutexLocker lock(&g_passMutex);
            g_passphrases.insert(path, pass);
            return true;
        }
        ERR_clear_error();
    }
}

// What one file yields before matching: certificates and keys in the order read, not yet related
// to each other. The PKCS#12 and PEM readers fill it and pairUp matches the two lists.
struct FileContents
{
    std::vector<std::shared_ptr<X509>> certs;
    std::vector<std::shared_ptr<EVP_PKEY>> keys;
};

// Walks the bags of a PKCS#12 safe; false when an encrypted key does not open.
bool readBags(const STACK_OF(PKCS12_SAFEBAG) * bags, const char* pass, int passLen, FileContents& out)
{
    for (int i = 0; i < sk_PKCS12_SAFEBAG_num(bags); ++i) {
        const PKCS12_SAFEBAG* bag = sk_PKCS12_SAFEBAG_value(bags, i);
        switch (PKCS12_SAFEBAG_get_nid(bag)) {
        case NID_keyBag:
            // This structure is borrowed from the bag, unlike the decrypted one in the next case,
            // which is new and must be freed.
            out.keys.push_back(keyFromPkcs8(PKCS12_SAFEBAG_get0_p8inf(bag)));
            break;
        case NID_pkcs8ShroudedKeyBag: {
            PKCS8_PRIV_KEY_INFO* p8 = PKCS12_decrypt_skey(bag, pass, passLen);
            if (!p8)
                return false;
            // The holder frees the decrypted structure even when keyFromPkcs8 throws.
            std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> hold(
                p8, PKCS8_PRIV_KEY_INFO_free);
            out.keys.push_back(keyFromPkcs8(p8));
            break;
        }
        case NID_certBag:
            // Bags with another kind of certificate are skipped. get1 returns a reference of its
            // own, which holdCert takes over.
            if (PKCS12_SAFEBAG_get_bag_nid(bag) == NID_x509Certificate)
                if (X509* x = PKCS12_SAFEBAG_get1_cert(bag))
                    out.certs.push_back(holdCert(x));
            break;
        case NID_safeContentsBag:
            // A nested safe is walked recursively into the same `out`, with the same passphrase.
            if (!readBags(PKCS12_SAFEBAG_get0_safes(bag), pass, passLen, out))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// The contents of a PKCS#12 file with the given passphrase; nullopt when it does
// not fit.
std::optional<FileContents> unpackPkcs12(PKCS12* p12, const char* pass, int passLen)
{
    // The MAC tests the passphrase before anything is decrypted. In a file without one, a wrong
    // passphrase shows only when a later step fails to decrypt.
    if (PKCS12_mac_present(p12) && !PKCS12_verify_mac(p12, pass, passLen))
        return std::nullopt;
    STACK_OF(PKCS7)* safes = PKCS12_unpack_authsafes(p12);
    if (!safes)
        return std::nullopt;
    // The stack and its elements are freed together; the lambda adapts the two-argument pop_free
    // to a deleter that receives only the pointer.
    std::unique_ptr<STACK_OF(PKCS7), void (*)(STACK_OF(PKCS7)*)> holdSafes(
        safes, [](STACK_OF(PKCS7) * s) { sk_PKCS7_pop_free(s, PKCS7_free); });
    // Built afresh for each passphrase tried, so a failed attempt leaves no half-read keys or
    // certificates behind.
    FileContents out;
    for (int i = 0; i < sk_PKCS7_num(safes); ++i) {
        PKCS7* p7 = sk_PKCS7_value(safes, i);
        STACK_OF(PKCS12_SAFEBAG)* bags = nullptr;
        // Plain data needs no passphrase to unpack, though key bags inside it may still be
        // encrypted one by one. Other content types are skipped.
        switch (OBJ_obj2nid(p7->type)) {
        case NID_pkcs7_data:
            bags = PKCS12_unpack_p7data(p7);
            break;
        case NID_pkcs7_encrypted:
            bags = PKCS12_unpack_p7encdata(p7, pass, passLen);
            break;
        default:
            continue;
        }
        if (!bags)
            return std::nullopt;
        const bool ok = readBags(bags, pass, passLen, out);
        // The collected certificates and keys hold references of their own, so the bags can be
        // freed here.
        sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
        if (!ok)
            return std::nullopt;
    }
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SigningError(u"файл не открывается"_s);
    return f.readAll();
}

// Certificates and keys of PEM text; `keyPath` names the file asked about when a
// key is encrypted.
void readPemBlocks(const QByteArray& text, const QString& keyPath, FileContents& out, bool& sawBlock)
{
    // The BIO reads `text` in place, so the array must outlive the loop.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text.constData(), int(text.size())),
                                                  BIO_free);
    for (;;) {
        char* name = nullptr;
        char* header = nullptr;
        unsigned char* data = nullptr;
        long len = 0;
        // Reading fails at the normal end of the text as well as at a malformed block. Both end
        // the loop, and the error is cleared because reaching the end is expected.
        if (!PEM_read_bio(bio.get(), &name, &header, &data, &len)) {
            ERR_clear_error();
            break;
        }
        // Set for a block of any kind, even one ignored below; readPem uses it to tell PEM text
        // from a DER file.
        sawBlock = true;
        const QByteArray kind(name);
        const bool encryptedHeader = QByteArray(header).contains("ENCRYPTED");
        // Name, header and data are copied and the OpenSSL buffers freed at once, so the branches
        // below can throw without leaking them.
        const QByteArray der(reinterpret_cast<const char*>(data), int(len));
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
        // The d2i calls advance `p` and leave `der` itself unchanged.
        const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
        if (kind == "CERTIFICATE" || kind == "X509 CERTIFICATE") {
            if (X509* x = d2i_X509(nullptr, &p, long(der.size())))
                out.certs.push_back(holdCert(x));
            else
                throw SigningError(u"сертификат не прочитан: "_s + opensslErrors());
        } else if (kind == "PRIVATE KEY") {
            PKCS8_PRIV_KEY_INFO* p8 = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, long(der.size()));
            if (!p8)
                throw SigningError(u"закрытый ключ не прочитан: "_s + opensslErrors());
            std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> hold(
                p8, PKCS8_PRIV_KEY_INFO_free);
            out.keys.push_back(keyFromPkcs8(p8));
        } else if (kind == "ENCRYPTED PRIVATE KEY") {
            // This kind also ends in "PRIVATE KEY", so it has to be tested before the general
            // branch below.
            X509_SIG* sig = d2i_X509_SIG(nullptr, &p, long(der.size()));
            if (!sig)
                throw SigningError(u"закрытый ключ не прочитан: "_s + opensslErrors());
            std::unique_ptr<X509_SIG, decltype(&X509_SIG_free)> hold(sig, X509_SIG_free);
            std::shared_ptr<EVP_PKEY> key;
            // `sig` is not consumed by decryption, so each passphrase works on the same object. A
            // null result counts as a wrong passphrase, while a key that decrypts but cannot be
            // decoded throws out of keyFromPkcs8 and ends the asking.
            const bool opened = withPassphrase(keyPath, [&](const char* pass, int passLen) {
                PKCS8_PRIV_KEY_INFO* p8 = PKCS8_decrypt(sig, pass, passLen);
                if (!p8)
                    return false;
                std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> holdP8(
                    p8, PKCS8_PRIV_KEY_INFO_free);
                key = keyFromPkcs8(p8);
                return true;
            });
            // After a cancelled query only this key is skipped; the blocks after it are still
            // read.
            if (opened)
                out.keys.push_back(key);
        } else if (kind.endsWith("PRIVATE KEY")) {
            // The older forms such as "RSA PRIVATE KEY" and "EC PRIVATE KEY" arrive here. Their
            // encryption is announced in the PEM header rather than in the block's name.
            if (encryptedHeader)
                throw SigningError(u"ключ зашифрован в старом формате PEM; нужен формат PKCS#8"_s);
            EVP_PKEY* key = d2i_AutoPrivateKey(nullptr, &p, long(der.size()));
            if (!key)
                throw SigningError(u"закрытый ключ не прочитан: "_s + opensslErrors());
            out.keys.push_back(holdKey(key));
        }
    }
}

} // namespace

// toStdString produces UTF-8, which text() decodes again, so Cyrillic messages survive the trip
// through what().
SigningError::SigningError(const QString& text) : std::runtime_error(text.toStdString()) {}

// The pointers are borrowed: they stay valid while this certificate, or a copy sharing its chain,
// exists, and the caller must not free them.
std::vector<X509*> Certificate::chain() const
{
    std::vector<X509*> certs;
    for (const auto& c : m_chain)
        certs.push_back(c.get());
    return certs;
}

bool Certificate::isGost() const
{
    const int id = EVP_PKEY_get_base_id(m_key.get());
    return id == NID_id_GostR3410_2012_256 || id == NID_id_GostR3410_2012_512;
}

QString CertificateStore::defaultFolder()
{
    return homePath(u"Certificates"_s);
}

CertificateStore::CertificateStore(const QString& folder)
{
    // Before any file is read: a PKCS#12 file protected with GOST algorithms (its MAC,
    // its encryption) opens only with the engine in place. Without it only GOST files
    // fail, each with the reason naming the package.
    gostEngineFailure();
    ERR_clear_error();
    // Name filters ignore case by default and the suffix is lower-cased below, so "A.PFX" is read
    // as PKCS#12. Files ending in .key are not listed; readPem picks them up beside their
    // certificate. A missing folder gives an empty list.
    const QFileInfoList files = QDir(folder).entryInfoList(
        {u"*.pfx"_s, u"*.p12"_s, u"*.pem"_s, u"*.crt"_s, u"*.cer"_s}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        const QString suffix = file.suffix().toLower();
        // Each file has its own try block, so a failure costs only that file. Both readers append
        // to m_certificates as their last step, so a throw leaves no partial result.
        try {
            if (suffix == u"pfx"_s || suffix == u"p12"_s)
                readPkcs12(path);
            else
                readPem(path);
        } catch (const SigningError& e) {
            m_errors << file.fileName() + u": "_s + e.text();
        }
        ERR_clear_error();
    }
}

namespace {

// Pairs each certificate of a file with its key; the others form its chain.
QList<Certificate> pairUp(FileContents& contents, const QString& path)
{
    // A GOST certificate read before its key loaded the GOST engine has no public
    // key yet: read it again.
    for (auto& cert : contents.certs) {
        if (X509_get0_pubkey(cert.get()))
            continue;
        const QByteArray der = derOf(cert.get());
        const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
        // The public key is decoded while the certificate is parsed, which is why parsing again
        // helps. If that fails, the old object stays.
        if (X509* again = d2i_X509(nullptr, &p, long(der.size())))
            cert = holdCert(again);
    }
    ERR_clear_error();
    QList<Certificate> found;
    for (const auto& cert : contents.certs) {
        for (const auto& key : contents.keys) {
            // Each comparison that does not match can leave an error in the queue, which is
            // cleared after the loops.
            if (X509_check_private_key(cert.get(), key.get()) != 1)
                continue;
            std::vector<std::shared_ptr<X509>> chain;
            // The chain takes the file's other certificates by content, without repeats: with A,
            // B, B, C and a key for A, it is B, C. A certificate that has a key of its own still
            // appears in the chains of the others.
            for (const auto& other : contents.certs)
                if (X509_cmp(other.get(), cert.get()) != 0 &&
                    std::none_of(chain.begin(), chain.end(),
                                 [&](const auto& c) { return X509_cmp(c.get(), other.get()) == 0; }))
                    chain.push_back(other);
            found << Certificate(infoOf(cert.get(), path), cert, key, chain);
            // The first matching key ends the search, so a key present twice, say in the PEM file
            // and in its .key file, does not list the certificate twice.
            break;
        }
    }
    ERR_clear_error();
    return found;
}

} // namespace

void CertificateStore::readPkcs12(const QString& path)
{
    const QByteArray bytes = readFile(path);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, long(bytes.size()));
    if (!p12)
        throw SigningError(u"файл не в формате PKCS#12"_s);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> hold(p12, PKCS12_free);
    // A file whose MAC is a GOST digest cannot be checked without the engine: any
    // passphrase would look wrong.
    const X509_ALGOR* macAlgorithm = nullptr;
    // The MAC's algorithm can be read without the passphrase, so the engine is required before the
    // user is asked anything.
    if (PKCS12_mac_present(p12)) {
        PKCS12_get0_mac(nullptr, &macAlgorithm, nullptr, nullptr, p12);
        const ASN1_OBJECT* oid = nullptr;
        if (macAlgorithm)
            X509_ALGOR_get0(&oid, nullptr, nullptr, macAlgorithm);
        if (oid && oidText(oid).startsWith(u"1.2.643."_s))
            requireGostEngine();
    }
    std::optional<FileContents> contents;
    // Each attempt overwrites `contents`, and success means it holds a value, so the dereference
    // below is valid. A cancelled query returns without an entry in the error list.
    if (!withPassphrase(path, [&](const char* pass, int passLen) {
            contents = unpackPkcs12(p12, pass, passLen);
            return contents.has_value();
        }))
        return;
    const QList<Certificate> found = pairUp(*contents, path);
    if (found.isEmpty())
        throw SigningError(u"нет сертификата с закрытым ключом"_s);
    m_certificates << found;
}

void CertificateStore::readPem(const QString& path)
{
    const QByteArray bytes = readFile(path);
    FileContents contents;
    bool sawBlock = false;
    readPemBlocks(bytes, path, contents, sawBlock);
    if (!sawBlock) {
        // A certificate file in DER form.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        // Reached only when the file has no PEM block. DER holds just the certificate here, so its
        // key has to come from the .key file.
        if (X509* x = d2i_X509(nullptr, &p, long(bytes.size())))
            contents.certs.push_back(holdCert(x));
        else
            throw SigningError(u"в файле нет сертификата"_s);
    }
    const QFileInfo file(path);
    // completeBaseName drops only the last suffix: "ivan.work.crt" looks for "ivan.work.key".
    const QString keyPath = file.dir().filePath(file.completeBaseName() + u".key"_s);
    if (QFileInfo::exists(keyPath)) {
        bool sawKey = false;
        // The key file's blocks join the same `contents`, so pairUp sees both files as one. An
        // encrypted key is asked about, and its passphrase remembered, under the key file's path.
        readPemBlocks(readFile(keyPath), keyPath, contents, sawKey);
    }
    const QList<Certificate> found = pairUp(contents, path);
    if (found.isEmpty())
        throw SigningError(u"нет сертификата с закрытым ключом"_s);
    m_certificates << found;
}

QList<CertificateInfo> CertificateStore::infos() const
{
    QList<CertificateInfo> list;
    for (const Certificate& c : m_certificates)
        list << c.info();
    return list;
}

// The loop does not stop at a match, so a later duplicate wins. The comparison is case-sensitive
// and thumbprints are stored in upper case. The pointer refers into m_certificates and must not
// outlive the store.
const Certificate* CertificateStore::find(const QString& thumbprint) const
{
    const Certificate* found = nullptr;
    for (const Certificate& c : m_certificates)
        if (c.info().thumbprint == thumbprint)
            found = &c;
    return found;
}

QString gostEngineFailure()
{
    // The static runs the loading once per process, even with several threads calling. The outcome
    // is kept either way, so after a failure an engine installed later is noticed only on the next
    // start.
    static const QString failure = [] {
        ENGINE_load_builtin_engines();
        ENGINE* e = ENGINE_by_id("gost");
        bool loaded = false;
        // ENGINE_by_id gives a structural reference and ENGINE_init a functional one. The
        // functional one is given back only if the engine cannot be made the default.
        if (e && ENGINE_init(e)) {
            loaded = ENGINE_set_default(e, ENGINE_METHOD_ALL);
            if (!loaded)
                ENGINE_finish(e);
        }
        // Collected before ENGINE_free, so the text holds only errors from loading. It also
        // empties the queue when loading succeeded.
        const QString text = opensslErrors();
        if (e)
            ENGINE_free(e); // the functional reference from ENGINE_init stays
        if (loaded)
            return QString();
        return u"Для ключей ГОСТ Р 34.10-2012 нужен модуль OpenSSL «gost» из пакета libengine-gost-openssl, "
               u"он не загружен (%1)"_s.arg(text.isEmpty() ? u"нет сведений"_s : text);
    }();
    return failure;
}

void requireGostEngine()
{
    const QString failure = gostEngineFailure();
    if (!failure.isEmpty())
        throw SigningError(failure);
}

} // namespace platform
