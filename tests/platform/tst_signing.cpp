/*
 * Checks that certificates read from a folder can sign data and that OpenSSL accepts the
 * signatures. initTestCase uses the openssl command line to build keys and certificates in a
 * temporary home, shared by the whole class and read by CertificateStore. Tests queue the
 * passphrase, read the store, pick a certificate by file name and sign with signCades; the openssl
 * program and its C library then judge the result independently. The prompt is new for each test,
 * and the program's remembered state is reset before it, so the passphrase is asked again.
 */
#include "platform/CadesSigner.h"
#include "platform/CertificateStore.h"
#include "platform/ResetRegistry.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QProcess>

#include <openssl/cms.h>
#include <openssl/ess.h>
#include <openssl/x509.h>

using namespace Qt::StringLiterals;

namespace {

// The Cyrillic letters also exercise the encoding: the command line that encrypts the file and the
// store that opens it must arrive at the same bytes.
const QString Passphrase = u"Пароль-1"_s;

// The Russian subject: organisation with quotes in its name, signer, OGRN, SNILS,
// the organisation's INN and a personal INN.
const QString RussianSubject = u"/C=RU/O=ООО \"Ромашка\"/CN=ООО \"Ромашка\"/SN=Иванов/GN=Иван Иванович"
                               u"/OGRN=1027700000000/SNILS=12345678901/INNLE=7701234567/INN=007701234567"_s;
// The store's text lists the parts in reverse order of the subject above. A value with quotes is
// wrapped in quotes and its inner ones are doubled: ООО "Ромашка" becomes "ООО ""Ромашка""". The
// organisation's INN appears under its numeric OID.
const QString RussianSubjectText =
    u"INN=007701234567, OID.1.2.643.100.4=7701234567, SNILS=12345678901, OGRN=1027700000000, "
    u"G=Иван Иванович, SN=Иванов, CN=\"ООО \"\"Ромашка\"\"\", O=\"ООО \"\"Ромашка\"\"\", C=RU"_s;

// Dotted form, because signaturesVerify asks OpenSSL for the digest algorithm's number and not its
// name.
const QString Sha256 = u"2.16.840.1.101.3.4.2.1"_s;
const QString Gost256 = u"1.2.643.7.1.1.2.2"_s; // GOST R 34.11-2012, 256 bits

} // namespace

class TestSigning : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home;
    std::unique_ptr<testsupport::ScriptedPrompt> prompt;
    // Set in initTestCase when the GOST engine loads; it decides whether the GOST file exists and
    // whether the GOST rows run.
    bool gost = false;

    // Keys, requests and signatures go to "work", out of the store's sight; files meant for the
    // store go to "Certificates".
    QString work(const QString& name) const { return home->file(u"work/"_s + name); }
    QString certs(const QString& name) const { return home->file(u"Certificates/"_s + name); }

    // Runs the openssl command line; its output, or "FAILED" (shown unless expected).
    QByteArray openssl(const QStringList& args, bool engine = false, bool failureExpected = false)
    {
        QProcess p;
        // Bare file names in the arguments, such as "ca.crt", resolve against this folder.
        p.setWorkingDirectory(home->file(u"work"_s));
        QStringList all = args;
        // The engine option must follow the subcommand: "cms -verify" becomes "cms -engine gost
        // -verify".
        if (engine)
            all.insert(1, u"-engine"_s), all.insert(2, u"gost"_s);
        p.start(u"openssl"_s, all);
        // A program that cannot start, runs longer than 60 seconds, crashes or returns a non-zero
        // code ends in the same "FAILED".
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (!failureExpected)
                qWarning().noquote() << "openssl" << all.join(u' ') << "\n" << p.readAllStandardError();
            return QByteArray("FAILED");
        }
        return p.readAllStandardOutput();
    }
    void must(const QStringList& args, bool engine = false)
    {
        // A failing check returns from this helper only. The test is marked as failed, but its
        // caller carries on with the next step.
        QVERIFY2(openssl(args, engine) != "FAILED", qPrintable(args.join(u' ')));
    }
    void concat(const QStringList& parts, const QString& to)
    {
        // The parts keep the order given, which matters to the tests: the files differ in whether
        // the key, the certificate or the CA comes first.
        QByteArray all;
        for (const QString& p : parts) {
            QFile f(work(p));
            QVERIFY(f.open(QIODevice::ReadOnly));
            all += f.readAll();
        }
        home->write(u"Certificates/"_s + to, all);
    }
    // A key and a self-signed certificate.
    void selfSigned(const QString& name, const QStringList& keyArgs, const QString& subject,
                    bool engine = false)
    {
        // The "-nodes" option leaves the key unencrypted, so PEM files need no passphrase and the
        // PKCS#12 file stays the only one that asks. The "-utf8" option is needed for the Cyrillic
        // subjects.
        must(QStringList{u"req"_s, u"-config"_s, u"oids.cnf"_s, u"-x509"_s, u"-utf8"_s, u"-nodes"_s,
                         u"-days"_s, u"30"_s, u"-keyout"_s, name + u".key"_s, u"-out"_s, name + u".crt"_s,
                         u"-subj"_s, subject} +
                 keyArgs,
             engine);
    }
    // A key and a certificate issued by `ca`, valid for `days`.
    void issued(const QString& name, const QString& ca, const QStringList& keyArgs, const QString& subject,
                const QString& days)
    {
        // Two steps: a signing request with a new key, then the certificate signed by the CA. The
        // CA's .crt and .key must already be in "work".
        must(QStringList{u"req"_s, u"-config"_s, u"oids.cnf"_s, u"-new"_s, u"-utf8"_s, u"-nodes"_s,
                         u"-keyout"_s, name + u".key"_s, u"-out"_s, name + u".csr"_s, u"-subj"_s, subject} +
             keyArgs);
        // The first significant byte of this serial, A1, has its top bit set, so the encoded
        // number needs a leading 00. storeListsEveryCertificateWithItsKey relies on that.
        must({u"x509"_s, u"-req"_s, u"-in"_s, name + u".csr"_s, u"-CA"_s, ca + u".crt"_s, u"-CAkey"_s,
              ca + u".key"_s, u"-set_serial"_s, u"0x00A1B2C3D4"_s, u"-days"_s, days, u"-out"_s,
              name + u".crt"_s});
    }

    std::unique_ptr<platform::CertificateStore> readStore()
    {
        // The folder is read while the store is constructed, so answers to the passphrase query
        // must be queued before this call.
        return std::make_unique<platform::CertificateStore>();
    }

    const platform::Certificate* byFile(const platform::CertificateStore& store, const QString& file)
    {
        // The result points into the store, which must outlive it; null means that no certificate
        // from that file was accepted.
        for (const platform::Certificate& c : store.certificates())
            if (QFileInfo(c.info().file).fileName() == file)
                return &c;
        return nullptr;
    }

private slots:
    // The certificates of the home's "Certificates" folder, made once.
    void initTestCase()
    {
        home = std::make_unique<testsupport::TempHome>();
        QDir().mkpath(home->file(u"work"_s));
        QDir().mkpath(home->file(u"Certificates"_s));
        // OpenSSL 3.0 has no name for the organisation's INN.
        home->write(u"work/oids.cnf"_s, "oid_section = oids\n[oids]\nINNLE = 1.2.643.100.4\n"
                                        "[req]\ndistinguished_name = dn\n[dn]\n");
        // Key options for the certificates below; both RSA and elliptic-curve keys are covered.
        const QStringList rsa{u"-newkey"_s, u"rsa:2048"_s};
        const QStringList ec{u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s};

        selfSigned(u"russian"_s, rsa, RussianSubject);
        // Certificate first here, key first in the next file. Both orders must load, and the equal
        // thumbprints serve the test of find().
        concat({u"russian.crt"_s, u"russian.key"_s}, u"a_russian.pem"_s);
        concat({u"russian.key"_s, u"russian.crt"_s}, u"a_russian_again.pem"_s); // the same certificate again

        selfSigned(u"ec"_s, ec, u"/CN=Эллиптический/SN=Петров/GN=Пётр"_s);
        // Certificate and key in separate files with the same base name; the store has to bring
        // them together and list them as b_ec.crt.
        concat({u"ec.crt"_s}, u"b_ec.crt"_s);
        concat({u"ec.key"_s}, u"b_ec.key"_s);

        // CA + leaf in a PKCS#12 with a passphrase and in a PEM file.
        selfSigned(u"ca"_s, rsa, u"/CN=Тестовый УЦ"_s);
        issued(u"leaf"_s, u"ca"_s, rsa, u"/CN=Лист PKCS12"_s, u"30"_s);
        must({u"pkcs12"_s, u"-export"_s, u"-inkey"_s, u"leaf.key"_s, u"-in"_s, u"leaf.crt"_s, u"-certfile"_s,
              u"ca.crt"_s, u"-passout"_s, u"pass:"_s + Passphrase, u"-out"_s, certs(u"c_chain.p12"_s)});
        issued(u"pemleaf"_s, u"ca"_s, ec, u"/CN=Лист PEM"_s, u"30"_s);
        // The CA stands first, so the store cannot simply take the first certificate: it has to
        // pick the one that belongs to the key and keep the CA as chain.
        concat({u"ca.crt"_s, u"pemleaf.crt"_s, u"pemleaf.key"_s}, u"d_chain.pem"_s);

        // A validity of -1 days puts the end in the past. An expired certificate is still expected
        // in the list.
        issued(u"expired"_s, u"ca"_s, ec, u"/CN=Просрочен"_s, u"-1"_s);
        concat({u"expired.crt"_s, u"expired.key"_s}, u"e_expired.pem"_s);

        // Called through openssl() and not must(), because a missing engine should skip the GOST
        // tests, not fail the setup.
        gost = openssl({u"engine"_s, u"gost"_s, u"-t"_s}) != "FAILED";
        if (gost) {
            selfSigned(u"gost"_s, {u"-newkey"_s, u"gost2012_256"_s, u"-pkeyopt"_s, u"paramset:A"_s},
                       u"/CN=ГОСТ/INN=7701234567"_s, true);
            concat({u"gost.crt"_s, u"gost.key"_s}, u"f_gost.pem"_s);
        }

        // Left out with a reason: no key, not a certificate.
        concat({u"ca.crt"_s}, u"y_nokey.cer"_s);
        home->write(u"Certificates/z_broken.pem"_s,
                    "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
        home->write(u"Certificates/notes.txt"_s, "not a certificate file");
    }
    void cleanupTestCase() { home.reset(); }

    void init()
    {
        prompt = std::make_unique<testsupport::ScriptedPrompt>();
        // Forgets the passphrase remembered by an earlier test. Otherwise it would not be asked
        // again, the queued answer would stay unused and verifyDone would fail the test in
        // cleanup.
        platform::ResetRegistry::resetAll();
    }
    void cleanup()
    {
        prompt->verifyDone();
        prompt.reset();
    }

    void storeListsEveryCertificateWithItsKey()
    {
        // A wrong passphrase first, then the right one, to check that the query is repeated with a
        // different text.
        prompt->expectInput(u"неверный"_s);
        prompt->expectInput(Passphrase);
        const auto store = readStore();

        QStringList files;
        for (const platform::Certificate& c : store->certificates())
            files << QFileInfo(c.info().file).fileName();
        QStringList expected{u"a_russian.pem"_s, u"a_russian_again.pem"_s, u"b_ec.crt"_s,
                             u"c_chain.p12"_s,   u"d_chain.pem"_s,         u"e_expired.pem"_s};
        // The GOST file sorts last by its prefix, so it can simply be appended.
        if (gost)
            expected << u"f_gost.pem"_s;
        QCOMPARE(files, expected);

        // Two errors also mean that notes.txt and the separate b_ec.key were passed over without a
        // complaint.
        QCOMPARE(store->errors().size(), 2);
        QVERIFY(store->errors()[0].startsWith(u"y_nokey.cer: нет сертификата с закрытым ключом"_s));
        QVERIFY(store->errors()[1].startsWith(u"z_broken.pem: "_s));

        // The passphrase query: masked, asked again after a wrong one.
        const auto requests = prompt->requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[0].secret && requests[1].secret);
        QCOMPARE(requests[0].text, u"Введите пароль к файлу «c_chain.p12»:"_s);
        QCOMPARE(requests[1].text, u"Неверный пароль к файлу «c_chain.p12». Введите пароль:"_s);

        // Against the openssl command line's own reading of each certificate.
        const QList<std::pair<QString, QString>> pairs{{u"a_russian.pem"_s, u"russian.crt"_s},
                                                       {u"b_ec.crt"_s, u"ec.crt"_s},
                                                       {u"c_chain.p12"_s, u"leaf.crt"_s},
                                                       {u"d_chain.pem"_s, u"pemleaf.crt"_s},
                                                       {u"e_expired.pem"_s, u"expired.crt"_s}};
        for (const auto& [file, crt] : pairs) {
            const platform::Certificate* c = byFile(*store, file);
            QVERIFY2(c, qPrintable(file));
            const QByteArray fp =
                openssl({u"x509"_s, u"-in"_s, crt, u"-noout"_s, u"-fingerprint"_s, u"-sha1"_s});
            // The program prints a label, "=" and hex pairs with colons: the part after "=" is
            // taken and "AA:BB" becomes "AABB".
            QCOMPARE(c->info().thumbprint, QString::fromLatin1(fp.trimmed().split('=').last()).remove(u':'));
            // openssl shows the number's magnitude; the store shows the encoded octets,
            // with the 00 that keeps a number with its top bit set positive.
            QString serial = QString::fromLatin1(
                openssl({u"x509"_s, u"-in"_s, crt, u"-noout"_s, u"-serial"_s}).trimmed().split('=').last());
            // A first hex digit of 8 or more means the top bit is set. Letters sort after digits,
            // so "A1B2C3D4" becomes "00A1B2C3D4", while a number starting with 7 stays as it is.
            if (serial.at(0) >= u'8')
                serial.prepend(u"00"_s);
            QCOMPARE(c->info().serialNumber, serial);
            const QByteArray end =
                openssl({u"x509"_s, u"-in"_s, crt, u"-noout"_s, u"-enddate"_s, u"-dateopt"_s, u"iso_8601"_s});
            // The blank between date and time is replaced by "T" so that Qt can parse the text; it
            // is in UTC, while the store gives local time.
            QCOMPARE(
                c->info().validTo,
                QDateTime::fromString(
                    QString::fromLatin1(end.trimmed().split('=').last()).replace(u' ', u'T'), Qt::ISODate)
                    .toLocalTime());
        }
        QCOMPARE(byFile(*store, u"c_chain.p12"_s)->info().serialNumber, u"00A1B2C3D4"_s);
        QVERIFY(byFile(*store, u"e_expired.pem"_s)->info().validTo < QDateTime::currentDateTime());
        QCOMPARE(byFile(*store, u"a_russian.pem"_s)->info().subject, RussianSubjectText);
        QCOMPARE(byFile(*store, u"b_ec.crt"_s)->info().subject, u"G=Пётр, SN=Петров, CN=Эллиптический"_s);
        // The chain leaves out the signer's own certificate: one entry, the CA, for the issued
        // ones, and none for a self-signed one.
        QCOMPARE(byFile(*store, u"c_chain.p12"_s)->chain().size(), size_t(1));
        QCOMPARE(byFile(*store, u"d_chain.pem"_s)->chain().size(), size_t(1));
        QCOMPARE(byFile(*store, u"a_russian.pem"_s)->chain().size(), size_t(0));

        // Equal thumbprints: the later file's certificate is found.
        const platform::Certificate* found =
            store->find(byFile(*store, u"a_russian.pem"_s)->info().thumbprint);
        QVERIFY(found);
        QCOMPARE(QFileInfo(found->info().file).fileName(), u"a_russian_again.pem"_s);
        QVERIFY(!store->find(u"0000"_s));

        // The passphrase is asked once per run; the store keeps it nowhere on disk.
        prompt->clearRecord();
        // The second store lists as many certificates without a query, so the PKCS#12 file was
        // opened again with the remembered passphrase.
        QCOMPARE(readStore()->certificates().size(), store->certificates().size());
        QVERIFY(prompt->requests().isEmpty());
        // Searches every file under the home, the openssl working files included, for the
        // passphrase as UTF-8 bytes.
        QDirIterator it(home->path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(Passphrase.toUtf8()), qPrintable(f.fileName()));
        }
    }

    void cancelledPassphraseLeavesFileOut()
    {
        // One cancel is enough: the file is dropped without a second query and without an entry in
        // errors().
        prompt->expectCancel();
        const auto store = readStore();
        QVERIFY(!byFile(*store, u"c_chain.p12"_s));
        QVERIFY(byFile(*store, u"d_chain.pem"_s));
        QCOMPARE(store->errors().size(), 2); // only the two broken files
    }

    void signaturesVerify_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("detached");
        QTest::addColumn<QString>("caFile"); // empty: self-signed, verified with -noverify
        // Number of certificates embedded in the signature: 1 for a self-signed signer, 2 for a
        // leaf together with its CA.
        QTest::addColumn<int>("certificates");
        QTest::addColumn<QString>("digest"); // its OID
        QTest::newRow("RSA attached") << u"a_russian.pem"_s << false << QString() << 1 << Sha256;
        QTest::newRow("RSA detached") << u"a_russian.pem"_s << true << QString() << 1 << Sha256;
        QTest::newRow("EC detached") << u"b_ec.crt"_s << true << QString() << 1 << Sha256;
        QTest::newRow("PKCS#12 chain attached") << u"c_chain.p12"_s << false << u"ca.crt"_s << 2 << Sha256;
        QTest::newRow("PEM chain detached") << u"d_chain.pem"_s << true << u"ca.crt"_s << 2 << Sha256;
        QTest::newRow("GOST attached") << u"f_gost.pem"_s << false << QString() << 1 << Gost256;
        QTest::newRow("GOST detached") << u"f_gost.pem"_s << true << QString() << 1 << Gost256;
    }
    void signaturesVerify()
    {
        QFETCH(QString, file);
        QFETCH(bool, detached);
        QFETCH(QString, caFile);
        QFETCH(int, certificates);
        QFETCH(QString, digest);
        const bool isGost = file.contains(u"gost"_s);
        // Skipped before an answer is queued, so cleanup finds nothing unused.
        if (isGost && !gost)
            QSKIP("the GOST engine (libengine-gost-openssl) is not installed");

        // Needed in every row, whichever certificate signs, because reading the store always meets
        // the PKCS#12 file.
        prompt->expectInput(Passphrase);
        const auto store = readStore();
        const platform::Certificate* cert = byFile(*store, file);
        QVERIFY(cert);
        QCOMPARE(cert->isGost(), isGost);

        // Bytes that no text conversion would leave alone.
        const QByteArray data = QByteArray("\xc4\xee\xea\xf3\xec\xe5\xed\xf2\r\nline\n\0\xff end", 22);
        const QString base64 = platform::signCades(*cert, data, detached);
        QVERIFY(!base64.isEmpty());
        QVERIFY(!base64.contains(u'\r') && !base64.contains(u'\n'));
        // Strict decoding returns an empty array at the first invalid character, which the check
        // below catches.
        const QByteArray der =
            QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(!der.isEmpty());
        home->write(u"work/sig.der"_s, der);
        home->write(u"work/data.bin"_s, data);
        // The output of an earlier row must not pass for this one's.
        QFile::remove(work(u"out.bin"_s));

        // The "-binary" option keeps openssl from converting line ends, which would break the byte
        // comparison. The "-certsout" option writes out the embedded certificates for the count
        // below.
        QStringList verify{u"cms"_s,     u"-verify"_s, u"-binary"_s, u"-inform"_s,   u"DER"_s,   u"-in"_s,
                           u"sig.der"_s, u"-out"_s,    u"out.bin"_s, u"-certsout"_s, u"in.pem"_s};
        verify << (caFile.isEmpty() ? QStringList{u"-noverify"_s} : QStringList{u"-CAfile"_s, caFile});
        if (detached)
            verify << u"-content"_s << u"data.bin"_s;
        must(verify, isGost);
        QCOMPARE(home->read(u"work/out.bin"_s), data);
        QCOMPARE(int(home->read(u"work/in.pem"_s).count("BEGIN CERTIFICATE")), certificates);

        // A detached signature holds no data and verifies against no other bytes.
        QByteArray other = data;
        other[0] = 'X';
        // Replaces the file that "-content" names, so the same command now sees changed data and
        // must fail. An attached signature carries its own copy, hence the condition.
        home->write(u"work/data.bin"_s, other);
        if (detached)
            QCOMPARE(openssl(verify, isGost, true), QByteArray("FAILED"));

        const QString printed = QString::fromUtf8(openssl({u"cms"_s, u"-cmsout"_s, u"-print"_s, u"-noout"_s,
                                                           u"-inform"_s, u"DER"_s, u"-in"_s, u"sig.der"_s},
                                                          isGost));
        QVERIFY(printed.contains(u"(1.2.840.113549.1.9.3)"_s));       // contentType
        QVERIFY(printed.contains(u"(1.2.840.113549.1.9.4)"_s));       // messageDigest
        QVERIFY(printed.contains(u"(1.2.840.113549.1.9.5)"_s));       // signingTime
        QVERIFY(printed.contains(u"(1.2.840.113549.1.9.16.2.47)"_s)); // signingCertificateV2
        QCOMPARE(printed.contains(u"eContent: <ABSENT>"_s), detached);

        // Exactly those four signed attributes, and signing-certificate-v2 names the
        // signer's certificate by its hash.
        const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
        std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
            d2i_CMS_ContentInfo(nullptr, &p, long(der.size())), CMS_ContentInfo_free);
        QVERIFY(cms);
        // Borrowed from cms, as are the algorithm and attribute read from it below; none of them
        // may be freed here.
        CMS_SignerInfo* si = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms.get()), 0);
        QCOMPARE(CMS_signed_get_attr_count(si), 4);
        X509_ALGOR* digestAlg = nullptr;
        CMS_SignerInfo_get0_algs(si, nullptr, nullptr, &digestAlg, nullptr);
        const ASN1_OBJECT* digestObj = nullptr;
        X509_ALGOR_get0(&digestObj, nullptr, nullptr, digestAlg);
        char oid[64];
        // The last argument asks for the numeric form even if OpenSSL knows a name, to match the
        // constants at the top.
        OBJ_obj2txt(oid, sizeof oid, digestObj, 1);
        QCOMPARE(QString::fromLatin1(oid), digest);
        // With -3 the lookup fails unless the attribute occurs once and holds exactly one value,
        // so a duplicate shows up as null.
        const auto* value = static_cast<const ASN1_STRING*>(CMS_signed_get0_data_by_OBJ(
            si, OBJ_nid2obj(NID_id_smime_aa_signingCertificateV2), -3, V_ASN1_SEQUENCE));
        QVERIFY(value);
        const unsigned char* v = ASN1_STRING_get0_data(value);
        ESS_SIGNING_CERT_V2* sc = d2i_ESS_SIGNING_CERT_V2(nullptr, &v, ASN1_STRING_length(value));
        QVERIFY(sc);
        // The stack only borrows the certificate: pushing takes no reference, and sk_X509_free
        // releases the stack alone. Freeing the elements too would take the certificate away from
        // the store.
        STACK_OF(X509)* signer = sk_X509_new_null();
        sk_X509_push(signer, cert->x509());
        const int matches = OSSL_ESS_check_signing_certs(nullptr, sc, signer, 1);
        sk_X509_free(signer);
        ESS_SIGNING_CERT_V2_free(sc);
        // Compared after the frees, because a failing QCOMPARE returns immediately and would leak
        // both objects.
        QCOMPARE(matches, 1);
    }

    void signsEmptyData()
    {
        prompt->expectInput(Passphrase);
        const auto store = readStore();
        // Attached, so the signature has to carry an empty content that openssl can extract again,
        // not a missing one.
        const QString base64 = platform::signCades(*byFile(*store, u"b_ec.crt"_s), QByteArray(), false);
        home->write(u"work/sig.der"_s, QByteArray::fromBase64(base64.toLatin1()));
        // An output file left by signaturesVerify would hide a verification that wrote nothing.
        QFile::remove(work(u"out.bin"_s));
        must({u"cms"_s, u"-verify"_s, u"-binary"_s, u"-inform"_s, u"DER"_s, u"-in"_s, u"sig.der"_s,
              u"-noverify"_s, u"-out"_s, u"out.bin"_s});
        QCOMPARE(home->read(u"work/out.bin"_s), QByteArray());
    }
};

TEXTORIAN_TEST_MAIN(TestSigning)
#include "tst_signing.moc"
