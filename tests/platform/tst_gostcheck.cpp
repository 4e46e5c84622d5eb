#include "support/CmsCheck.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QProcess>

using namespace Qt::StringLiterals;

// The tests' signature checker on its own: a GOST R 34.10-2012 signature made by the
// openssl command line verifies in this process, where none of the program's signing
// code runs, so the checker (and the standalone fake that uses it) loads the GOST
// engine itself.
class TestGostCheck : public QObject
{
    Q_OBJECT

private slots:
    void verifiesGostSignatureOfTheCommandLine()
    {
        testsupport::TempHome home;
        const QByteArray content = "{\"document\":\"ГОСТ\"}";
        const QString in = home.write(u"content.json"_s, content);
        const QString sig = home.file(u"sig.der"_s);
        QProcess openssl;
        openssl.start(u"openssl"_s,
                      {u"cms"_s, u"-sign"_s, u"-engine"_s, u"gost"_s, u"-binary"_s, u"-in"_s, in,
                       u"-signer"_s, QStringLiteral(TEST_DATA_DIR "/hostile/gost2012_cert.pem"), u"-inkey"_s,
                       QStringLiteral(TEST_DATA_DIR "/hostile/gost2012_key.pem"), u"-md"_s,
                       u"md_gost12_256"_s, u"-outform"_s, u"DER"_s, u"-out"_s, sig});
        QVERIFY(openssl.waitForFinished(30000));
        QVERIFY2(openssl.exitCode() == 0, openssl.readAllStandardError().constData());
        QFile f(sig);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray base64 = f.readAll().toBase64();

        QVERIFY(testsupport::cms::verifyDetached(base64, content));
        QVERIFY(!testsupport::cms::verifyDetached(base64, content + ' '));
        QVERIFY(testsupport::cms::opensslVerifiesDetached(base64, content, home.path()));
    }
};

TEXTORIAN_TEST_MAIN(TestGostCheck)
#include "tst_gostcheck.moc"
