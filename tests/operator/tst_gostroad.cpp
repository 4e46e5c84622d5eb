#include "common/AppSettings.h"
#include "operator/OperatorToken.h"
#include "operator/Signing.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QProcess>

using namespace Qt::StringLiterals;

// The README's road with a GOST R 34.10-2012 certificate: the standalone fake runs as
// a program of its own (where none of the program's signing code runs) and issues a
// token for the GOST signature of its text, whichever way the PKCS#12 file is protected.
class TestGostRoad : public QObject, testsupport::PromptFixture
{
    Q_OBJECT

    static inline const QString kThumbprint = u"15BC1EA688531ECBD0317D3C0D09675B9DE2C99B"_s;

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void gostCertificateSignsInAtTheStandaloneFake_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("GOST-protected PKCS#12") << u"gost2012_gost_encrypted.pfx"_s;
        QTest::newRow("usual PKCS#12") << u"gost2012_plain.pfx"_s;
    }
    void gostCertificateSignsInAtTheStandaloneFake()
    {
        QFETCH(QString, file);
        QProcess fake;
        fake.start(QStringLiteral(FAKE_OPERATOR), {u"--port"_s, u"0"_s});
        QVERIFY(fake.waitForReadyRead(30000));
        const QString url = QString::fromLatin1(fake.readLine()).trimmed();
        QVERIFY2(url.startsWith(u"http://127.0.0.1:"_s), qPrintable(url));

        QVERIFY(QDir().mkpath(home->file(u"Certificates"_s)));
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/hostile/") + file,
                            home->file(u"Certificates/"_s + file)));
        AppSettings::write(AppSettings::HostTrueApi, url);
        AppSettings::write(AppSettings::ThumbPrint, kThumbprint);
        prompt->expectInput(u"secret"_s);
        const OperatorToken::RenewResult r = OperatorToken::renew(
            [](const QByteArray& data, bool attached) {
                return Signing::sign(kThumbprint, data, attached).signature;
            },
            {});
        fake.kill();
        fake.waitForFinished();
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(!r.token.isEmpty());
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), r.token);
    }
};

TEXTORIAN_TEST_MAIN(TestGostRoad)
#include "tst_gostroad.moc"
