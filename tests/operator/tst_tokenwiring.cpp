/*
 * Follows the operator token from the sign-in in the session window to its renewal by the main
 * window, with a fake operator that issues tokens and verifies signatures. The token lives in two
 * places that must agree, the stored AppSettings and the static fields of Shoes, and the tests
 * compare both with the tokens issued. The session window signs with the thumbprint in its combo
 * box, the main window with the stored one. Renewal runs in TTokenThread, so those tests wait with
 * the event loop running before they compare anything.
 */
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "operator/OperatorToken.h"
#include "operator/SUZ_Form.h"
#include "operator/TokenThread.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The operator token through both windows against the fake operator: the session
// window sets the exchange up with a certificate of the home's store, and the main
// window renews an expiring token in the background.
class TestTokenWiring : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    std::unique_ptr<testsupport::ThrowawaySigner> signer;

    // The throw-away certificate with its key as one PEM file of the store.
    void installCertificate()
    {
        // The key files are made in a folder apart from the Certificates store, and installInto
        // then puts the certificate there.
        const QString keys = home->file(u"keys"_s);
        signer = std::make_unique<testsupport::ThrowawaySigner>(keys, u"ООО Ромашка"_s);
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
        QVERIFY(signer->installInto(home->file(u"Certificates"_s)));
    }

private slots:
    void init()
    {
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        home->pointHostAt(u"TrueApi"_s, op->http());
        // A failed check in installCertificate returns from that helper alone, but Qt Test still
        // counts init as failed and does not run the test.
        installCertificate();
    }
    void cleanup()
    {
        // A renewal may still be running when a test fails early. The thread is joined first,
        // because it works with the session and the fake operator that are taken down next.
        TTokenThread::stopAndJoin();
        endSession();
        signer.reset();
        op.reset();
    }

    void setUpStoresTheExchange()
    {
        createForms();
        SUZ_Form->FormShow();
        // The store holds a single certificate, and FormShow must have selected it without help
        // from the user.
        QCOMPARE(SUZ_Form->cmbThumbprint->currentText(), signer->thumbprint());

        SUZ_Form->btnGetTokenClick();

        const QStringList issued = op->issuedTokens();
        QCOMPARE(issued.size(), 1);
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), issued.first());
        QCOMPARE(AppSettings::read(AppSettings::ThumbPrint), signer->thumbprint());
        QVERIFY(!AppSettings::read(AppSettings::TokenDate).isEmpty());
        QCOMPARE(Shoes::TokenCRPT, issued.first());
        QVERIFY(SUZ_Form->lbErr->text().isEmpty());
        // The two buttons change places: once the exchange is set up, the one for the configured
        // state replaces the one that starts it.
        QVERIFY(!SUZ_Form->btnToken->isHidden());
        QVERIFY(SUZ_Form->btnGetToken->isHidden());
        QCOMPARE(SUZ_Form->pNameUOT->text(), u"ООО Ромашка"_s);
        QVERIFY(op->refusals().isEmpty());
    }

    // Attached signatures of both windows verify and hold the bytes signed; a stored
    // thumbprint without a certificate is told as each routine tells it.
    void signaturesOfBothWindows()
    {
        createForms();
        SUZ_Form->FormShow();
        const QString text = u"Данные для подписи"_s;
        // The signature covers the UTF-8 bytes of the text, which matters here since the text is
        // Cyrillic. The result itself is plain ASCII text, so toLatin1 loses nothing.
        QVERIFY(testsupport::FakeOperator::verifyAttached(SUZ_Form->CreateSignTached(text, false).toLatin1(),
                                                          text.toUtf8()));
        QVERIFY(!SUZ_Form->CreateSign(text).isEmpty());

        // The main window looks its certificate up by the stored thumbprint, so the setting has to
        // be written before its routines can sign.
        AppSettings::write(AppSettings::ThumbPrint, signer->thumbprint());
        const QString renewal = Markirovka->CreateSignTrueApi(u"random-data"_s);
        QVERIFY(testsupport::FakeOperator::verifyAttached(renewal.toLatin1(), "random-data"));
        QVERIFY(!renewal.contains(u'\n') && !renewal.contains(u'\r'));
        QVERIFY(prompt->texts().isEmpty());

        // No certificate has this thumbprint. CreateSignTrueApi returns the error text in place of
        // a signature and stays silent, which suits a background renewal, so its caller must
        // compare the result with kNoStoredCertificate. CreateSign shows a message and returns an
        // empty text.
        AppSettings::write(AppSettings::ThumbPrint, u"00FF"_s);
        QCOMPARE(Markirovka->CreateSignTrueApi(u"random-data"_s), OperatorToken::kNoStoredCertificate);
        QVERIFY(prompt->texts().isEmpty());
        QVERIFY(Markirovka->CreateSign(u"random-data"_s).isEmpty());
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не найден сертификат, сохраненный в настройках. Настройте связь заново."_s});
        SUZ_Form->cmbThumbprint->setEditText(u"00FF"_s);
        const QString before = Shoes::Signature;
        // Failure is an empty optional here, and the signature held before must survive it.
        QVERIFY(!SUZ_Form->Create_X_Signature("random-data").has_value());
        QCOMPARE(Shoes::Signature, before);
        QCOMPARE(prompt->texts().last(), u"Не найден сертификат сохраненный в настройках (00FF)"_s);
    }

    // "Статус" with a token the operator refuses: one message tells the failed check,
    // the refused token is dropped, and the main window's next activation renews it.
    void statusCheckOnARefusedTokenTellsOnceAndRenews()
    {
        createForms();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        const QString refused = Shoes::TokenCRPT;
        QVERIFY(!refused.isEmpty());
        // The 401 is set for the code check alone; sign-in still works, so the renewal below can
        // succeed.
        op->http().replyJson(u"POST"_s, u"/api/v3/true-api/cises/info"_s,
                             {{"error_message", "Доступ запрещен"}}, 401);
        Markirovka->sgKod->setCells(1, 0, u"0104600000000017215AAAAAAAAAAAA"_s);
        // Messages from the set-up are dropped, so the comparison below sees exactly what the
        // check reported.
        prompt->clearRecord();

        Markirovka->btnCheckClick();
        // The code sits in grid row 0 but the message counts rows from 1, hence "1-1" for a single
        // code.
        QCOMPARE(prompt->texts(), QStringList{u"Ошибка 401 получения информации о кодах. Попробуйте позже\n"
                                              u"Статус не проверен в строках 1-1"_s});
        QVERIFY(Shoes::TokenCRPT.isEmpty());
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), QString());

        // Activation finds no token and starts the renewal thread. The QTRY checks keep events
        // running, so the thread's result can reach the main window, and the token is awaited
        // separately from the end of the thread.
        Markirovka->FormActivate();
        QTRY_VERIFY_WITH_TIMEOUT(!TTokenThread::running(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!Shoes::TokenCRPT.isEmpty(), 10000);
        QCOMPARE(Shoes::TokenCRPT, op->issuedTokens().last());
        QVERIFY(Shoes::TokenCRPT != refused);
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), Shoes::TokenCRPT);
    }

    void activationRenewsAnExpiringToken()
    {
        // Two minutes ahead with the seconds written as 00, which leaves between 61 and 120
        // seconds: 10:15:40 gives 10:17:00, 80 seconds away. The token is therefore still valid
        // but close to its end.
        const QString expiring = QDateTime::currentDateTime().addSecs(120).toString(u"dd.MM.yyyy hh:mm:00"_s);
        AppSettings::write(AppSettings::ThumbPrint, signer->thumbprint());
        AppSettings::write(AppSettings::TokenCRPT, u"old-token"_s);
        AppSettings::write(AppSettings::TokenDate, expiring);

        createForms();
        Markirovka->FormActivate();
        QTRY_VERIFY_WITH_TIMEOUT(!TTokenThread::running(), 10000);
        // The stored values are compared once tmrToken runs, not as soon as the thread has
        // stopped.
        QTRY_VERIFY_WITH_TIMEOUT(Markirovka->tmrToken->isActive(), 10000);

        const QStringList issued = op->issuedTokens();
        QVERIFY(!issued.isEmpty());
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), issued.last());
        QCOMPARE(Shoes::TokenCRPT, issued.last());
        // A new date shows that the whole exchange was replaced and not the token alone; the
        // shared field must carry the same date.
        QVERIFY(AppSettings::read(AppSettings::TokenDate) != expiring);
        QCOMPARE(Shoes::TokenDate, AppSettings::read(AppSettings::TokenDate));
        QCOMPARE(AppSettings::read(AppSettings::ThumbPrint), signer->thumbprint());
        QVERIFY(op->refusals().isEmpty());
    }
};

TEXTORIAN_TEST_MAIN(TestTokenWiring)
#include "tst_tokenwiring.moc"
