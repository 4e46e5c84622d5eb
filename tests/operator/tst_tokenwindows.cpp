/*
 * Checks the manual signature window and the power-of-attorney window, first by pressing their
 * buttons directly and then inside the sign-in that btnGetTokenClick starts. Input and results
 * pass through the static fields of Shoes, and the set-up tests also compare AppSettings with what
 * the fake operator issued or received. btnGetTokenClick does not return while a window it opened
 * is waiting for the user, so the user's part is queued with whenShown beforehand. Tests that use
 * the session window prepare certificates and stored settings first, then call createForms and
 * FormShow, since the form reads them from there on.
 */
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "operator/DoverForm.h"
#include "operator/OperatorSettings.h"
#include "operator/OperatorToken.h"
#include "operator/SUZ_Form.h"
#include "operator/TokanCRPTForm.h"
#include "platform/Desktop.h"
#include "support/FakeOperator.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Acts on a modal window once it is shown (the set-up's requests run before it).
void whenShown(QWidget* window, std::function<void()> act)
{
    // The zero timer fires on the next pass of the event loop, so this must be called before the
    // blocking click. Passing window as context drops the pending call if the window is destroyed.
    QTimer::singleShot(0, window, [window, act] {
        // The sign-in's requests also run an event loop, so the timer can fire while the window is
        // still hidden. It is then queued again, and act runs once, on the first pass that finds
        // the window visible.
        if (window->isVisible())
            act();
        else
            whenShown(window, act);
    });
}
} // namespace

// The manual signature window and the power-of-attorney window: their handlers, and
// both inside the session window's set-up against the fake operator.
class TestTokenWindows : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    std::unique_ptr<testsupport::ThrowawaySigner> signer;

    // The throw-away certificate with its key as one PEM file of the store.
    void installCertificate() { QVERIFY(signer->installInto(home->file(u"Certificates"_s))); }

private slots:
    void init()
    {
        // The session comes first because the host setting and the key folder below are placed in
        // its home.
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        home->pointHostAt(u"TrueApi"_s, op->http());
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s), u"ООО Ромашка"_s);
        // A failed check in init makes Qt Test leave out the test function, so no test runs with a
        // broken key.
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
    }
    void cleanup()
    {
        // The hook set in manualWindowHandlers refers to that test's local list, which no longer
        // exists here. Left in place, it would write to a dead object on the next opened document.
        platform::testing::setOpenDocumentHook({});
        // The session ends before the fake operator is destroyed, because its host setting points
        // at that operator.
        endSession();
        signer.reset();
        op.reset();
    }

    void signatureLineBreaks_data()
    {
        // A CR is removed together with whatever character follows it, and a lone LF is removed by
        // itself. That is why "MIIB\rxAbCd" loses its x, while CR LF is just the case where the
        // following character is the LF.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("saved");
        QTest::newRow("CR LF") << u"MIIB\r\nAbCd\r\n"_s << u"MIIBAbCd"_s;
        QTest::newRow("CR takes the next character") << u"MIIB\rxAbCd"_s << u"MIIBAbCd"_s;
        QTest::newRow("memo line break") << u"MIIB\nAbCd"_s << u"MIIBAbCd"_s;
        QTest::newRow("one line") << u"MIIBAbCd"_s << u"MIIBAbCd"_s;
    }
    void signatureLineBreaks()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, saved);
        QCOMPARE(TTokanCRPTForm::withoutLineBreaks(pasted), saved);
    }

    void manualWindowHandlers()
    {
        // SpeedButton2 and Label3 are both expected to open this stored address at the end of the
        // test.
        AppSettings::write(OperatorSettings::SignDemoPage, u"https://demo.test/sign.html"_s);
        TTokanCRPTForm form;
        // The window takes its input from these static fields. FormActivate is called by hand
        // because the form is not shown yet, and it copies them into the two edits.
        Shoes::DataText = u"random-data"_s;
        Shoes::AuthUUID = u"uuid-1"_s;
        form.FormActivate();
        QCOMPARE(form.edStr->text(), u"random-data"_s);
        QCOMPARE(form.edUIID->text(), u"uuid-1"_s);
        // isHidden reads the widget's own flag. With the form not shown yet, !isVisible would hold
        // for any child and prove nothing.
        QVERIFY(form.edUIID->isHidden());

        QClipboard* clipboard = QGuiApplication::clipboard();
        form.SpeedButton1->click();
        QCOMPARE(clipboard->text(), u"random-data"_s);

        // Any clipboard with text pastes its text: one with the targets an X11 owner
        // offers, one with markup (a web page), plain text.
        auto* x11 = new QMimeData;
        x11->setData(u"TARGETS"_s, QByteArray());
        x11->setData(u"UTF8_STRING"_s, "from another program");
        x11->setText(u"from another program"_s);
        // The clipboard takes ownership of the QMimeData objects handed to it, so the test deletes
        // none of them.
        clipboard->setMimeData(x11);
        form.SpeedButton3->click();
        QCOMPARE(form.Memo1->toPlainText(), u"from another program"_s);
        auto* rich = new QMimeData;
        rich->setText(u"from a page"_s);
        rich->setHtml(u"<b>from a page</b>"_s);
        clipboard->setMimeData(rich);
        form.SpeedButton3->click();
        QCOMPARE(form.Memo1->toPlainText(), u"from a page"_s);
        // With no text on the clipboard the paste must do nothing: the memo keeps "from a page"
        // and is not emptied.
        auto* image = new QMimeData;
        image->setData(u"image/png"_s, "\x89PNG");
        clipboard->setMimeData(image);
        form.SpeedButton3->click();
        QCOMPARE(form.Memo1->toPlainText(), u"from a page"_s);
        clipboard->setText(u"MIIB\r\nAbCd"_s);
        form.SpeedButton3->click();
        // Just the beginning is compared, as QPlainTextEdit returns its line breaks as LF and the
        // pasted CR LF does not come back literally. This is the case the "memo line break" row
        // above covers.
        QVERIFY(form.Memo1->toPlainText().startsWith(u"MIIB"_s));

        // Shown first, as otherwise the check below that the window has closed would pass without
        // SpeedButton4 doing anything.
        form.show();
        form.SpeedButton4->click();
        QCOMPARE(Shoes::Signature, u"MIIBAbCd"_s);
        QCOMPARE(form.Memo1->toPlainText(), u"MIIBAbCd"_s);
        QVERIFY(!form.isVisible());

        QStringList opened;
        // The hook stands in for the browser and records the address. It returns false to play a
        // failed start, and the empty prompt list at the end shows that the failure stays silent.
        platform::testing::setOpenDocumentHook([&](const QString& url) {
            opened << url;
            return false; // the browser not starting is not reported
        });
        form.SpeedButton2->click();
        QTest::mouseClick(form.Label3, Qt::LeftButton);
        QCOMPARE(opened, (QStringList{u"https://demo.test/sign.html"_s, u"https://demo.test/sign.html"_s}));
        QVERIFY(prompt->texts().isEmpty());
    }

    void chooserOk()
    {
        TDoverForm form;
        form.offerOrganisations({u"АО Альфа ИНН 7700000002"_s, u"ООО Бета ИНН 7800000001"_s}, 3);
        // The first organisation is preselected, so the test moves to the second to prove that the
        // choice counts. The INN field stays hidden as long as there is a list to choose from.
        QCOMPARE(form.RRGruppIndex(), 0);
        QVERIFY(form.edInnMcd->isHidden());
        form.show();
        form.setRRGruppIndex(1);
        form.Button1->click();
        // Of the chosen item "ООО Бета ИНН 7800000001" just the number is handed on, without the
        // name.
        QCOMPARE(Shoes::MCHdINN, u"7800000001"_s);
        QVERIFY(!form.isVisible());
    }

    void typedInn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        // The length is judged after trimming: " 7700000002 " counts as 10 characters. Lengths 10
        // and 12 close the window, while 11 and an empty text keep it open.
        QTest::newRow("10") << u" 7700000002 "_s << true;
        QTest::newRow("12") << u"770000000212"_s << true;
        QTest::newRow("11") << u"77000000021"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void typedInn()
    {
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        TDoverForm form;
        form.offerOrganisations({u"АО Альфа ИНН 7700000002"_s}, 1);
        form.askForInn(); // a former choice leaves no item behind
        QVERIFY(form.RRGruppItems().isEmpty());
        form.show();
        form.edInnMcd->setText(typed);
        form.Button1->click();
        // The trimmed text is stored in the refused rows too, so a filled Shoes::MCHdINN alone
        // does not show that the window accepted it. The closing of the window does.
        QCOMPARE(Shoes::MCHdINN, typed.trimmed());
        QCOMPARE(form.isVisible(), !closes);
    }

    // No certificate on this computer: the data is signed elsewhere and pasted.
    void setUpWithPastedSignature()
    {
        createForms();
        SUZ_Form->FormShow();
        // An empty thumbprint is what sends the set-up to the manual window, so this precondition
        // is checked before the click.
        QVERIFY(SUZ_Form->cmbThumbprint->currentText().isEmpty());
        QString shownData, shownUuid;
        // The lambda collects values into locals and the checks follow after the click, since a
        // failing QVERIFY inside it would leave the lambda and not the test. The references stay
        // valid because btnGetTokenClick is still running when it is called.
        whenShown(TokanCRPTForm, [&] {
            shownData = TokanCRPTForm->edStr->text();
            shownUuid = TokanCRPTForm->edUIID->text();
            QString pasted = signer->sign(shownData.toUtf8(), true);
            // Breaks the signature into lines of 64 characters, as signing tools often print it.
            // The step is 66 because an inserted CR LF shifts the rest by two: 150 characters get
            // breaks at 64 and 130, giving lines of 64, 64 and 22.
            for (qsizetype at = 64; at < pasted.size(); at += 66)
                pasted.insert(at, u"\r\n"_s);
            TokanCRPTForm->Memo1->setPlainText(pasted);
            TokanCRPTForm->SpeedButton4->click();
        });
        SUZ_Form->btnGetTokenClick();

        QVERIFY(!shownData.isEmpty());
        QCOMPARE(shownData, Shoes::DataText);
        QCOMPARE(shownUuid, Shoes::AuthUUID);
        // No refusal means the signature still verified after the window had taken the line breaks
        // out again.
        QVERIFY2(op->refusals().isEmpty(), qPrintable(op->refusals().join(u"; ")));
        const QStringList issued = op->issuedTokens();
        QCOMPARE(issued.size(), 1);
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), issued.first());
        QCOMPARE(Shoes::TokenCRPT, issued.first());
        QVERIFY(!SUZ_Form->btnToken->isHidden());
    }

    // Closing the window without a signature sends no sign-in: the exchange stored
    // before stays, and the status line says why nothing happened. A signature saved
    // for an earlier text is not sent for the new one either.
    void closingTheSignatureWindowSendsNothing_data()
    {
        QTest::addColumn<QString>("earlierSignature");
        QTest::newRow("nothing pasted before") << QString();
        QTest::newRow("a signature of an earlier text") << u"MIIBearlier"_s;
    }
    void closingTheSignatureWindowSendsNothing()
    {
        QFETCH(QString, earlierSignature);
        // Lies an hour ahead, so the stored exchange is still current. The text is kept in a
        // variable because the test compares it unchanged at the end.
        const QString date = QDateTime::currentDateTime().addSecs(3600).toString(u"dd.MM.yyyy hh:mm:ss"_s);
        AppSettings::write(AppSettings::ThumbPrint, u"AB12"_s);
        AppSettings::write(AppSettings::TokenCRPT, u"earlier-token"_s);
        AppSettings::write(AppSettings::TokenDate, date);
        createForms();
        SUZ_Form->FormShow();
        QVERIFY(SUZ_Form->cmbThumbprint->currentText().isEmpty());
        // The earlier signature is put both into the shared field and into the memo, the two
        // places from which it could slip into the new sign-in.
        Shoes::Signature = earlierSignature;
        TokanCRPTForm->Memo1->setPlainText(earlierSignature);
        // Proves that the window really opened. Without it the zero request counts below would
        // also hold if the set-up had stopped earlier.
        bool shown = false;
        whenShown(TokanCRPTForm, [&] {
            shown = true;
            TokanCRPTForm->close();
        });
        SUZ_Form->btnGetTokenClick();

        QVERIFY(shown);
        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/auth/cert/"_s), 0);
        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/true-api/auth/simpleSignIn"_s), 0);
        // Closing the window is a user's choice, so no message box appears and the status line
        // alone explains it.
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(SUZ_Form->lbErr->text(), OperatorToken::kNoManualSignature);
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), u"earlier-token"_s);
        QCOMPARE(AppSettings::read(AppSettings::TokenDate), date);
        QCOMPARE(AppSettings::read(AppSettings::ThumbPrint), u"AB12"_s);
        QVERIFY(SUZ_Form->btnGetToken->isEnabled());
    }

    // The operator no longer takes the token held: "Обмен с ГИС МТ настроен" signs in
    // again with the chosen certificate and holds the new token.
    void configuredButtonSignsInAgain()
    {
        // The certificate must be in the store before FormShow, which picks the thumbprint the
        // sign-in uses.
        installCertificate();
        createForms();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        QVERIFY(!SUZ_Form->btnToken->isHidden());
        // Kept as a copy, because the second sign-in overwrites the shared field.
        const QString first = Shoes::TokenCRPT;
        QVERIFY(!first.isEmpty());

        SUZ_Form->btnToken->click();
        const QStringList issued = op->issuedTokens();
        QCOMPARE(issued.size(), 2);
        QCOMPARE(Shoes::TokenCRPT, issued.last());
        QVERIFY(Shoes::TokenCRPT != first);
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), issued.last());
        QVERIFY(!SUZ_Form->btnToken->isHidden());
        QVERIFY(SUZ_Form->btnGetToken->isHidden());
    }

    void setUpUnderPowerOfAttorney()
    {
        installCertificate();
        // Бета comes twice and ahead of Альфа on purpose. The window must offer one item per
        // organisation, sorted by name, so index 1 below means Бета and not the second record.
        op->setOrganisations({{u"ООО Бета"_s, u"7800000001"_s},
                              {u"АО Альфа"_s, u"7700000002"_s},
                              {u"ООО Бета"_s, u"7800000001"_s}});
        createForms();
        SUZ_Form->FormShow();
        QStringList items;
        int windowHeight = 0, groupHeight = 0;
        whenShown(DoverForm, [&] {
            items = DoverForm->RRGruppItems();
            // Sizes are read while the window is open with its two items; the INN form of the same
            // window is lower, 156 against 200.
            windowHeight = DoverForm->height();
            groupHeight = DoverForm->RRGrupp->height();
            DoverForm->setRRGruppIndex(1);
            DoverForm->Button1->click();
        });
        SUZ_Form->btnGetTokenClick();

        QCOMPARE(items, (QStringList{u"АО Альфа ИНН 7700000002"_s, u"ООО Бета ИНН 7800000001"_s}));
        QCOMPARE(windowHeight, 200);
        QCOMPARE(groupHeight, 77);
        // The chosen INN is followed along its whole way: the sign-in request, the shared field,
        // the stored setting and the panel of the session window.
        QCOMPARE(op->lastSignInInn(), u"7800000001"_s);
        QCOMPARE(Shoes::MCHdINN, u"7800000001"_s);
        QCOMPARE(AppSettings::read(AppSettings::MCHdINN), u"7800000001"_s);
        QCOMPARE(SUZ_Form->pINN->text(), u"7800000001"_s);
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), op->issuedTokens().last());
    }

    // The operator refuses the sign-in without an INN: the user types one; a wrong
    // length keeps the window open.
    void setUpWithTypedInn()
    {
        installCertificate();
        op->setAuthCert(false);
        op->setRequireInn(true);
        createForms();
        SUZ_Form->FormShow();
        int windowHeight = 0;
        bool innShown = false, openAfterWrongLength = false;
        QString heading;
        whenShown(DoverForm, [&] {
            windowHeight = DoverForm->height();
            innShown = DoverForm->edInnMcd->isVisible();
            heading = DoverForm->pNameForm->text();
            DoverForm->edInnMcd->setText(u"77000000021"_s);
            DoverForm->Button1->click();
            // Noted between the two presses, as the second one closes the window and wipes out the
            // evidence. The 11 digits must leave it open, and the 10 digits then complete the same
            // sign-in without another window.
            openAfterWrongLength = DoverForm->isVisible();
            DoverForm->edInnMcd->setText(u"7700000002"_s);
            DoverForm->Button1->click();
        });
        SUZ_Form->btnGetTokenClick();

        QCOMPARE(windowHeight, 156);
        QVERIFY(innShown);
        QCOMPARE(heading, u"Введите ИНН организации, от имени которой будете работать"_s);
        QVERIFY(openAfterWrongLength);
        QCOMPARE(op->lastSignInInn(), u"7700000002"_s);
        QCOMPARE(AppSettings::read(AppSettings::MCHdINN), u"7700000002"_s);
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), op->issuedTokens().last());
    }
};

TEXTORIAN_TEST_MAIN(TestTokenWindows)
#include "tst_tokenwindows.moc"
