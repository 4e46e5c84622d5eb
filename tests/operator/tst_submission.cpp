/*
 * Runs DocSubmission::Submit against a fake operator and checks both sides: the Outcome that comes
 * back, and the request and document the fake recorded. Before each test, init builds the fake and
 * a certificate of its own; submission() then fills a valid request from the two, and a test
 * alters just the field it is about. The success case takes the recorded POST apart and has
 * openssl check the signature in it. The failure table breaks one thing per row and expects an
 * Outcome with a reason, a code and a text, but no id.
 */
#include "operator/DocSubmission.h"
#include "support/CmsCheck.h"
#include "support/FakeOperator.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QApplication>
#include <QRegularExpression>
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;
using DocSubmission::Failure;

// A document submitted from a plain object, as worker code does: everything the
// submission needs is handed in, no window exists, nothing is asked.
class TestSubmission : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    const QString kCreate = u"/api/v3/true-api/lk/documents/create"_s;

    std::unique_ptr<testsupport::FakeOperator> op;
    std::unique_ptr<testsupport::ThrowawaySigner> signer;

    // Needs a live op and signer, since it asks the fake for a token and the signer for its
    // thumbprint. A test that wants the operator gone has to call this first and reset op
    // afterwards. The format is left at its default here.
    DocSubmission::Submission submission(const QByteArray& document)
    {
        return {.document = document,
                .type = u"LP_INTRODUCE_GOODS"_s,
                .group = u"shoes"_s,
                .token = op->issueToken(),
                .signer = {signer->thumbprint()},
                .log = false};
    }

private slots:
    void init()
    {
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        // A Submission is given no address, so the host named TrueApi is redirected to the fake
        // here, before any test can submit.
        home->pointHostAt(u"TrueApi"_s, op->http());
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
        // The Submission names its signer by thumbprint alone, so the certificate has to be
        // installed before Submit can find it; a thumbprint without a certificate ends in
        // CertificateNotFound, as the first failure row shows.
        QVERIFY(signer->installInto(home->file(u"Certificates"_s)));
    }
    void cleanup()
    {
        // topLevelWidgets also lists hidden windows, so a dialog that was created but not shown,
        // or closed and not deleted, is caught as well.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        endSession();
        signer.reset();
        // May already be null, because the "silent" row resets it inside the test; a second reset
        // does nothing.
        op.reset();
    }

    // The operator takes the document: the fake checked its detached signature over
    // the bytes it decoded, and openssl checks the one sent over exactly the bytes
    // handed in; group, token and format are the ones handed in.
    void submitsWithoutAWindow()
    {
        // Cyrillic, a dash outside ASCII and the six characters of a JSON escape, not a raw
        // control byte: a document that was re-encoded or re-serialised on its way would no longer
        // match byte for byte.
        const QByteArray document =
            u"{\"description\":\"Ввод — партия\",\"cis\":\"01046\\u001d93dGVz\"}"_s.toUtf8();
        DocSubmission::Submission s = submission(document);
        s.format = u"CSV"_s;

        const DocSubmission::Outcome out = DocSubmission::Submit(s);

        QVERIFY(out.created());
        QCOMPARE(out.code, 201);
        // fromString gives a null UUID for text that is not one, so this checks the form of the
        // id; that it is the id the fake gave out is compared further down.
        QVERIFY(!QUuid::fromString(out.id).isNull());
        QCOMPARE(DocSubmission::OutcomeText(out), out.id);
        const auto taken = op->takenDocuments();
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().document, document);
        QCOMPARE(taken.first().group, u"shoes"_s);
        QCOMPARE(taken.first().id, out.id);

        // Takes the latest request the fake saw, so the check relies on Submit sending nothing
        // after the POST.
        const testsupport::RecordedRequest post = op->http().last();
        QCOMPARE(post.path, kCreate);
        QCOMPARE(post.header("Authorization"), "Bearer " + s.token.toLatin1());
        // Anchored at both ends, so an extra field, another key order or a space between the
        // fields fails the match. The only capture is the signature. The group has no place in
        // this body and is checked through the taken document instead.
        static const QRegularExpression shape(
            uR"re(^\{"document_format":"CSV","product_document":"[A-Za-z0-9+/=]+","signature":"([A-Za-z0-9+/=]+)","type":"LP_INTRODUCE_GOODS"\}$)re"_s);
        const auto m = shape.match(QString::fromLatin1(post.body));
        QVERIFY2(m.hasMatch(), post.body.constData());
        const QByteArray signature = m.captured(1).toLatin1();
        QVERIFY(testsupport::cms::opensslVerifiesDetached(signature, document, home->path()));
        // One added space must break the verification; without this counter-check a verifier that
        // accepted everything would pass too.
        QVERIFY(!testsupport::cms::opensslVerifiesDetached(signature, document + " ", home->path()));
        QVERIFY(prompt->texts().isEmpty());
    }

    // Each failure comes back as a value, never as a dialog or an exception.
    void failuresAreValues_data()
    {
        // The failure travels as an int and is cast back to one for the comparison. A code of 0
        // stands for no HTTP answer, as in the first two rows; the refused rows carry the HTTP
        // status.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("no such certificate")
            << u"certificate"_s << int(Failure::CertificateNotFound) << 0 << DocSubmission::kNoSignature;
        QTest::newRow("nobody answers")
            << u"silent"_s << int(Failure::NoAnswer) << 0 << DocSubmission::kNoServer;
        QTest::newRow("refused") << u"refused"_s << int(Failure::Refused) << 400 << u"Неверный ИНН"_s;
        QTest::newRow("foreign token") << u"token"_s << int(Failure::Refused) << 401 << u"Доступ запрещен"_s;
    }
    void failuresAreValues()
    {
        QFETCH(QString, situation);
        QFETCH(int, failure);
        QFETCH(int, code);
        QFETCH(QString, text);
        // Comes before the branches because the "silent" row destroys the fake, and the token has
        // to be issued while it still exists.
        DocSubmission::Submission s = submission("{}");
        if (situation == u"certificate"_s)
            s.signer = {u"00FF"_s};
        else if (situation == u"silent"_s)
            op.reset();
        else if (situation == u"refused"_s)
            op->http().reply(u"POST"_s, kCreate, 400, QByteArray(R"({"error_message":"Неверный ИНН"})"));
        else
            s.token = u"token-the-operator-never-issued"_s;

        const DocSubmission::Outcome out = DocSubmission::Submit(s);

        QCOMPARE(int(out.failure), failure);
        QCOMPARE(out.code, code);
        QVERIFY(out.id.isEmpty());
        QCOMPARE(DocSubmission::OutcomeText(out), text);
        // In the "silent" row there is no fake left to ask.
        if (op)
            QCOMPARE(op->takenDocuments().size(), 0);
        QVERIFY(prompt->texts().isEmpty());
    }
};

TEXTORIAN_TEST_MAIN(TestSubmission)
#include "tst_submission.moc"
