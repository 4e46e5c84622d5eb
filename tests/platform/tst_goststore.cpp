#include "platform/CadesSigner.h"
#include "platform/CertificateStore.h"
#include "support/CmsCheck.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDir>

using namespace Qt::StringLiterals;

// GOST certificates in PKCS#12 files, read by a process that has met no GOST key
// before: a file protected with GOST algorithms (GOST MAC and encryption) opens with
// its passphrase as well as one protected the usual way, and both sign.
class TestGostStore : public QObject
{
    Q_OBJECT

private slots:
    void gostPkcs12FilesOpenAndSign_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("GOST-protected") << u"gost2012_gost_encrypted.pfx"_s;
        QTest::newRow("usual protection") << u"gost2012_plain.pfx"_s;
    }
    void gostPkcs12FilesOpenAndSign()
    {
        QFETCH(QString, file);
        testsupport::TempHome home;
        testsupport::ScriptedPrompt prompt;
        QVERIFY(QDir().mkpath(home.file(u"Certificates"_s)));
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/hostile/") + file,
                            home.file(u"Certificates/"_s + file)));
        prompt.expectInput(u"secret"_s);
        const platform::CertificateStore store;
        QVERIFY2(store.errors().isEmpty(), qPrintable(store.errors().join(u"; "_s)));
        QCOMPARE(store.certificates().size(), 1);
        const platform::Certificate& cert = store.certificates().first();
        QVERIFY(cert.isGost());
        QVERIFY2(cert.info().subject.contains(u"O=Textorian"_s), qPrintable(cert.info().subject));
        // The Cyrillic name reads as it was written, as the certificate list shows it.
        QVERIFY2(cert.info().subject.contains(u"CN=Тестовый ГОСТ"_s), qPrintable(cert.info().subject));
        // Asked once, with the plain question: the right passphrase is never called wrong.
        QCOMPARE(prompt.texts().size(), 1);
        QVERIFY2(!prompt.texts().first().startsWith(u"Неверный"_s), qPrintable(prompt.texts().first()));
        const QByteArray data = "{\"a\":1}";
        const QString signature = platform::signCades(cert, data, true);
        QVERIFY(testsupport::cms::opensslVerifiesDetached(signature.toLatin1(), data, home.path()));
    }
};

TEXTORIAN_TEST_MAIN(TestGostStore)
#include "tst_goststore.moc"
