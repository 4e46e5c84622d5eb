/*
 * Submits signed documents to a fake operator and follows them to the message about their
 * processing. signIn() opens the session window, gets a token and sets the product group; it has
 * to come before a submission, since signer, token and group come from that shared state.
 * createDoc() takes the path that talks to the user: create, question, pause, status check,
 * result. newDoc() takes the silent path and gives back the id or an error text with a code. The
 * tests compare the requests the fake recorded with the texts the prompt recorded.
 */
#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGridMode.h"
#include "operator/Vocabularies.h"
#include "platform/Cp1251.h"
#include "platform/UserWait.h"
#include "platform/Wait.h"
#include "support/CmsCheck.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/Screenshots.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"
#include "support/WaitPanel.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

// A signed document sent to the fake operator, and the reading of its processing
// status, as the windows submit: with the certificate chosen in the session window.
class TestDocSubmission : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    const QString kCreate = u"/api/v3/true-api/lk/documents/create"_s;
    // A pattern, not a fixed path: [^/]+ stands for the document id, which the fake makes up for
    // each submission and the tests cannot know beforehand.
    const QString kInfo = u"/api/v4/true-api/doc/[^/]+/info"_s;

    QString typeName() const { return Vocab::TypeDocument(u"LP_INTRODUCE_GOODS"_s); }

    // The session window with an operator token from the fake.
    void signIn()
    {
        // The order matters: the window must exist and have been shown before its button can fetch
        // a token with the chosen certificate.
        createForms();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        QVERIFY(!Shoes::TokenCRPT.isEmpty());
        QCOMPARE(SUZ_Unit::Session.thumbprint, signer->thumbprint());
        // createDoc() passes this shared product group on, and it appears in the request as pg=lp.
        Shoes::KodTG = u"lp"_s;
        // Messages from the sign-in are dropped, so that texts() starts with the first one of the
        // submission.
        prompt->clearRecord();
    }

    // A submission as the document tabs make it: the session's signer and log switch.
    static DocSubmission::Submission sessionSubmission(const QByteArray& document, const QString& type,
                                                       const QString& group, const QString& token)
    {
        // Signer and log switch are read anew at each call. A test that changes the certificate or
        // the logging therefore affects its next submission without signing in again.
        return {.document = document,
                .type = type,
                .group = group,
                .token = token,
                .signer = SUZ_Unit::ChosenSigner(),
                .log = SUZ_Unit::LogEnabled()};
    }
    static void createDoc(const QByteArray& document, const QString& type)
    {
        DocSubmission::CreateDocTrueApi(sessionSubmission(document, type, Shoes::KodTG, Shoes::TokenCRPT));
    }
    // Gives the document id on success and an error text otherwise, so the caller has to look at
    // code to tell them apart: 201 for a created document, 0 when no HTTP answer was received.
    static QString newDoc(const QByteArray& document, const QString& type, const QString& group,
                          const QString& token, int& code)
    {
        return DocSubmission::NewDocTrueApi(sessionSubmission(document, type, group, token), code);
    }

    // Sends a document and answers the question with `answer`; the messages shown.
    QStringList submit(const QByteArray& document, platform::ModalResult answer = platform::ModalResult::OK)
    {
        // The answer is queued first because the question is asked inside createDoc(), which does
        // not return until the whole exchange is over.
        prompt->expectAnswer(answer);
        createDoc(document, u"LP_INTRODUCE_GOODS"_s);
        return prompt->texts();
    }

private slots:
    void init() { QVERIFY(startSignedSession()); }
    void cleanup() { endSignedSession(); }

    // The submission object: its keys in order, the Base64 of exactly the bytes held
    // (single-byte Cyrillic, long enough to wrap at 76), one line, and a detached
    // signature of those bytes that openssl verifies.
    void submissionObjectCarriesTheExactBytes()
    {
        signIn();
        // In this single-byte encoding the Cyrillic letters are not valid UTF-8. A document passed
        // through a text conversion on its way to Base64 would come out with other bytes.
        QByteArray document =
            platform::toCp1251(u"{\"description\":\"Ввод в оборот — партия\",\"products\":["_s);
        for (int i = 0; i < 20; ++i)
            document += "{\"cis\":\"0104600000000017215abc\\u001d93dGVz\"},";
        document += "{}]}";

        const QStringList shown = submit(document);

        const auto requests = op->http().requests();
        // The create request is searched for by path, since the status request comes after it and
        // last() would give that one.
        const auto post =
            std::find_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == kCreate; });
        QVERIFY(post != requests.end());
        QCOMPARE(post->param(u"pg"_s), u"lp"_s);
        QVERIFY(post->header("Authorization") == "Bearer " + Shoes::TokenCRPT.toLatin1());
        // Anchored at both ends, so extra members, another order or spaces between members fail.
        // The character class admits neither a line break nor a backslash, so wrapped Base64
        // cannot match in either raw or escaped form.
        static const QRegularExpression shape(
            uR"re(^\{"document_format":"MANUAL","product_document":"([A-Za-z0-9+/=]+)","signature":"([A-Za-z0-9+/=]+)","type":"LP_INTRODUCE_GOODS"\}$)re"_s);
        const auto m = shape.match(QString::fromLatin1(post->body));
        QVERIFY2(m.hasMatch(), post->body.constData());
        QCOMPARE(QByteArray::fromBase64(m.captured(1).toLatin1()), document);
        QVERIFY(opensslVerifies(m.captured(2).toLatin1(), document));
        // A single added space must break the signature, which shows that the check above really
        // depends on the content.
        QVERIFY(!opensslVerifies(m.captured(2).toLatin1(), document + " "));

        // The first text is the question after creation, the second the result of processing.
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].startsWith(u"Документ "_s + typeName() + u" № "_s));
        QVERIFY(
            shown[0].endsWith(u" успешно создан в системе\r\nВы хотите узнать результат его обработки?"_s));
        QVERIFY(prompt->requests().first().centred);
        QVERIFY(shown[1].endsWith(u" успешно обработан"_s));
    }

    // The submission object is the JSON of its parts whatever the document's length and
    // bytes (base64 padding of none, one or two) and whatever the type holds.
    void submissionBodyIsTheJsonOfItsParts_data()
    {
        // Padding by length: no bytes give an empty text, one byte gives "/w==", "{}" gives "e30="
        // and "{ }" gives "eyB9". The last row has 257 bytes, two more than a multiple of three,
        // and so ends in one "=".
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("type");
        QByteArray every;
        for (int b = 0; b < 256; ++b)
            every += char(b);
        QTest::newRow("empty") << QByteArray() << u"LP_INTRODUCE_GOODS"_s;
        QTest::newRow("one byte") << QByteArray("\xff") << u"LP_INTRODUCE_GOODS"_s;
        QTest::newRow("two bytes") << QByteArray("{}") << u"LP_INTRODUCE_GOODS"_s;
        QTest::newRow("three bytes") << QByteArray("{ }") << u"LP_INTRODUCE_GOODS"_s;
        // The type contains a quote and a backslash. Put into the body unescaped, they would end
        // the string early or change its meaning.
        QTest::newRow("every byte, a quoted type") << every + every.left(1) << u"A\"B\\C"_s;
    }
    void submissionBodyIsTheJsonOfItsParts()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, type);
        const QByteArray body = DocSubmission::SubmissionBody(document, u"c2ln"_s, type);
        const json parsed = json::parse(body.toStdString());
        // The document is compared as Base64 text, which also rules out line breaks inside it;
        // decoding would have hidden them.
        QCOMPARE(QByteArray::fromStdString(parsed.at("product_document").get<std::string>()),
                 document.toBase64());
        QCOMPARE(QString::fromStdString(parsed.at("type").get<std::string>()), type);
        QCOMPARE(parsed.at("signature").get<std::string>(), std::string("c2ln"));
        // The json alias is the ordered kind, so begin() is the first member as written in the
        // body, not the first by alphabet.
        QCOMPARE(parsed.begin().key(), std::string("document_format"));
        QCOMPARE(parsed.size(), size_t(4));
    }

    // The exchange log's "JSON:" line shows the document's letters, whether its bytes
    // are UTF-8 or single-byte text.
    void exchangeLogShowsTheDocument_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("UTF-8") << true;
        QTest::newRow("single-byte") << false;
    }
    void exchangeLogShowsTheDocument()
    {
        QFETCH(bool, utf8);
        signIn();
        const QString text = u"{\"description\":\"Ввод в оборот — партия\"}"_s;
        // The switch must be on before submit(), which reads it when it builds the submission. It
        // is shared state and is turned off again afterwards.
        SUZ_Unit::setLogEnabled(true);
        submit(utf8 ? text.toUtf8() : platform::toCp1251(text));
        SUZ_Unit::setLogEnabled(false);
        QFile log(SUZ_Unit::LogFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log is read as single-byte text in both cases. UTF-8 bytes copied into it
        // unconverted would turn into other letters here, and the search for the original text
        // would fail.
        const QString written = platform::fromCp1251(log.readAll());
        QVERIFY2(written.contains(u"JSON: "_s + text + u"\r\n"_s), qPrintable(written.left(2000)));
    }

    void statusOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected"); // "%1" stands for "Документ <type> № <id>"

        // The operator's answer may be a list with one element or a bare object, as in the next
        // row; both must be understood.
        QTest::newRow("checked, list of one")
            << 200 << QByteArray(R"([{"status":"CHECKED_OK"}])") << u"%1 успешно обработан"_s;
        QTest::newRow("in progress")
            << 200 << QByteArray(R"({"status":"IN_PROGRESS"})")
            << u"%1 находится на проверке\r\nПроверьте результат обработки в журнале документов"_s;
        QTest::newRow("waiting")
            << 200 << QByteArray(R"({"status":"WAIT_FOR_CONTINUATION"})")
            << u"%1 находится на проверке\r\nПроверьте результат обработки в журнале документов"_s;
        // The errors follow the status, each on a line of its own, and the line break stands after
        // the last one too.
        QTest::newRow("refused with errors")
            << 200 << testsupport::cisesFixture(u"doc_checked_not_ok.json"_s)
            << u"Статус обработки документа "_s + Vocab::StatusDocument(u"CHECKED_NOT_OK"_s) +
                   u"\r\nКод 010460 не найден\r\nКод 010461 принадлежит другому участнику\r\n"_s;
        // A 404 soon after creation is told as "still being processed", not as a failure. Its text
        // does not name the document, so it has no %1.
        QTest::newRow("not yet known")
            << 404 << QByteArray(R"({"error_message":"Документ не найден в ГИС МТ"})")
            << u"Документ обрабатывается. Проверьте результат в журнале документов"_s;
        QTest::newRow("other error")
            << 403 << QByteArray(R"({"error_message":"Доступ запрещен"})")
            << u"Не удалось получить результат обработки документа. Ошибка (403) Доступ запрещен"_s;
        // The status is 200, but without readable JSON there is no result. The text reports the
        // failure with the code and an empty description, which leaves a space at the end.
        QTest::newRow("not json") << 200 << QByteArray("<html>bad gateway</html>")
                                  << u"Не удалось получить результат обработки документа. Ошибка (200) "_s;
    }
    void statusOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        signIn();
        op->http().reply(u"GET"_s, kInfo, status, answer);

        const QStringList shown = submit("{}");

        QCOMPARE(shown.size(), 2);
        // The id is the part before the last: for /api/v4/true-api/doc/abc/info it is "abc".
        const QString id = op->http().last().path.section(u'/', -2, -2);
        const QString named = u"Документ "_s + typeName() + u" № "_s + id;
        // arg() is applied only where there is a %1 to fill; without one, Qt prints a warning.
        QCOMPARE(shown[1], expected.contains(u"%1"_s) ? expected.arg(named) : expected);
        // One question about the status is enough for each outcome: a document still in progress
        // is not asked about again.
        QCOMPARE(op->http().hits(u"GET"_s, kInfo), 1);
    }

    void cancelAsksNoStatus()
    {
        signIn();
        // Declining the question ends the exchange after creation, so the question is the one
        // message shown.
        const QStringList shown = submit("{}", platform::ModalResult::Cancel);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(op->http().count(), 3); // auth/key, sign-in, create
        QCOMPARE(op->http().last().path, kCreate);
    }

    // The pause before the result (its 8 s shortened here) shows that the window waits
    // and how long is left, with its stop, and the keys typed into the window meanwhile
    // go nowhere. Waited out, the result is read and told; Esc ends it: the user no
    // longer waits for the result, and nothing more is asked, as when declined.
    void pauseBeforeTheResult_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("waited out") << false;
        QTest::newRow("Esc") << true;
    }
    void pauseBeforeTheResult()
    {
        QFETCH(bool, esc);
        signIn();
        platform::UserWait::setPanelDelay(0);
        // 8 s times 0.05 is 0.4 s, long enough for the panel to show and for the keys to be typed.
        // The panel rounds the rest up, hence the "1 с" expected below.
        platform::setWaitScale(0.05);
        // The settings are global to the test program. The guard puts them back even when a failed
        // check leaves the function early.
        const auto restore = qScopeGuard([] {
            platform::UserWait::setPanelDelay(700);
            platform::setWaitScale(0);
        });
        QWidget window;
        auto* edit = new QLineEdit(&window);
        window.resize(500, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        // Without an active window and a focused field, the keys would miss the field anyway, and
        // an empty text would prove nothing about the wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QString shown;
        bool stop = false;
        // Registered before submit(), which does not return until the wait is over; the callback
        // runs in the middle of it and fills shown and stop for the checks afterwards.
        testsupport::whenTheWaitShows(
            &window,
            [&] {
                // More than one panel of this name may exist in the window. The loop prefers a
                // visible one; if none is visible, the last one found is taken.
                QWidget* panel = nullptr;
                for (QWidget* p : window.findChildren<QWidget*>(u"pStopWait"_s))
                    panel = p->isVisible() ? p : panel;
                QVERIFY(panel);
                shown = panel->findChild<QLabel*>()->text();
                stop = panel->findChild<QPushButton*>(u"btnStopWait"_s) != nullptr;
                testsupport::screenshot(&window, u"result-pause.png"_s);
                QTest::keyClicks(edit, u"123"_s);
                // Esc goes to the native window handle and not to the field, so it takes the path
                // of a real key press through the window.
                if (esc)
                    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
            },
            u"Ожидание… осталось"_s);
        const QStringList told = submit("{}");
        QCOMPARE(shown, u"Ожидание… осталось 1 с"_s);
        QVERIFY(stop);
        QCOMPARE(edit->text(), QString());
        // Counted by the end of the path, since the record also holds the sign-in and create
        // requests.
        int asked = 0;
        for (const testsupport::RecordedRequest& r : op->http().requests())
            asked += r.path.endsWith(u"/info"_s) ? 1 : 0;
        QCOMPARE(asked, esc ? 0 : 1);
        QCOMPARE(told.size(), esc ? 1 : 2);
        if (!esc)
            QVERIFY(told[1].endsWith(u" успешно обработан"_s));
    }

    // The status check asks for a receipt or a document and for the body as it is
    // told; a submitted document's status is the document's even while the session
    // grid lists cash receipts.
    void statusCheckTakesWhatItAsks()
    {
        signIn();
        // The second argument picks receipt or document in the path, the third adds the query that
        // asks for the body. The fake does not know the id "abc", hence 404; what matters here is
        // the address asked.
        QCOMPARE(DocSubmission::GetDocForId(u"abc"_s, true, true, Shoes::TokenCRPT, false).code, 404);
        QCOMPARE(op->http().last().path, u"/api/v4/true-api/receipt/abc/info"_s);
        QCOMPARE(op->http().last().query, u"body=true&content=true"_s);
        DocSubmission::GetDocForId(u"abc"_s, false, false, Shoes::TokenCRPT, false);
        QCOMPARE(op->http().last().path, u"/api/v4/true-api/doc/abc/info"_s);
        QVERIFY(op->http().last().query.isEmpty());

        // The grid mode is shared by the whole program. It is set back right after the submission,
        // before the checks, so that a failed check does not leave it behind.
        SUZ_Unit::GridMode = SessionGrid::Mode::VOUCHER;
        const QStringList shown = submit("{}");
        SUZ_Unit::GridMode = SessionGrid::Mode::ZAKAZ;
        QCOMPARE(shown.size(), 2);
        QVERIFY2(op->http().last().path.startsWith(u"/api/v4/true-api/doc/"_s),
                 qPrintable(op->http().last().path));
        QVERIFY(shown[1].endsWith(u" успешно обработан"_s));
    }

    void refusedSubmission_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("error_message")
            << 400 << QByteArray(R"({"error_message":"Неверный ИНН"})") << u"Неверный ИНН"_s;
        // An empty "error_message" does not count as a description; the text of "error" is used
        // instead.
        QTest::newRow("error") << 401 << QByteArray(R"({"error_message":"","error":"invalid_token"})")
                               << u"invalid_token"_s;
        // An answer that is not JSON is shown as it came.
        QTest::newRow("not json") << 502 << QByteArray("<html>Bad Gateway</html>")
                                  << u"<html>Bad Gateway</html>"_s;
    }
    void refusedSubmission()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        signIn();
        op->http().reply(u"POST"_s, kCreate, status, answer);

        createDoc("{}", u"LP_INTRODUCE_GOODS"_s);
        // createDoc() shows the refusal as its one message: there is no question about the result,
        // because no document exists to ask about.
        QCOMPARE(prompt->texts(), QStringList{u"Ошибка создания документа "_s + typeName() + u" ("_s +
                                              QString::number(status) + u") Описание:  \r\n"_s + error});

        int code = -1;
        const QString text = newDoc("{}", u"LP_INTRODUCE_GOODS"_s, u"shoes"_s, Shoes::TokenCRPT, code);
        QCOMPARE(code, status);
        // The 400 answer has Cyrillic in UTF-8, which fromLatin1() would garble, so the expected
        // text is used directly. The other two answers are plain ASCII and can go through
        // ErrorText().
        QCOMPARE(text, status == 400 ? error : DocSubmission::ErrorText(QString::fromLatin1(answer)));
        // The group comes from the argument "shoes", although the shared group set by signIn() is
        // "lp".
        QCOMPARE(op->http().last().param(u"pg"_s), u"shoes"_s);
    }

    void silentSubmissionGivesTheId()
    {
        signIn();
        int code = -1;
        const QString id = newDoc("{\"a\":1}", u"LK_RECEIPT"_s, u"milk"_s, Shoes::TokenCRPT, code);
        QCOMPARE(code, 201);
        QVERIFY(!QUuid::fromString(id).isNull());
        // Unlike createDoc(), this path neither asks nor reports anything.
        QVERIFY(prompt->texts().isEmpty());
    }

    // The order station's signature and a submission take what they are handed: the
    // bytes to sign, whatever the shared signing buffer holds meanwhile, and the
    // token, whatever the shared token has become since the action started.
    void signingAndRequestsTakeTheirInputs()
    {
        signIn();
        const QByteArray body = u"{\"omsId\":\"Заказ №1\"}"_s.toUtf8();
        const QString elsewhere = u"текст другого окна"_s;
        // The shared buffer is filled with a foreign text, so signing from it in place of the
        // argument would give a signature that the checks below reject.
        Shoes::DataText = elsewhere;
        const std::optional<QString> signature = SUZ_Form->Create_X_Signature(body);
        QVERIFY(signature && !signature->isEmpty());
        // The signature is returned and also left in the shared field, while the shared text must
        // stay as it was.
        QCOMPARE(Shoes::Signature, *signature);
        QCOMPARE(Shoes::DataText, elsewhere);
        QVERIFY(opensslVerifies(signature->toLatin1(), body));
        QVERIFY(!opensslVerifies(signature->toLatin1(), elsewhere.toUtf8()));

        // The token is copied before the shared one is overwritten, as an action would hold it
        // from its start. The request must carry the copy.
        const QString issued = Shoes::TokenCRPT;
        Shoes::TokenCRPT = u"token-of-another-session"_s;
        int code = -1;
        const QString id = newDoc("{\"a\":1}", u"LK_RECEIPT"_s, u"milk"_s, issued, code);
        QCOMPARE(code, 201);
        QVERIFY(!QUuid::fromString(id).isNull());
        QCOMPARE(op->http().last().header("Authorization"), "Bearer " + issued.toLatin1());
    }

    void noServerAndNoSignature()
    {
        signIn();
        op.reset(); // nobody answers on that port any more
        int code = -1;
        // The failed request gives the same text both ways: newDoc() returns it, createDoc() shows
        // it. The single message expected below is therefore the one from createDoc().
        QCOMPARE(newDoc("{}", u"LK_RECEIPT"_s, u"lp"_s, Shoes::TokenCRPT, code), DocSubmission::kNoServer);
        QCOMPARE(code, 0);
        createDoc("{}", u"LK_RECEIPT"_s);
        QCOMPARE(prompt->texts(), QStringList{DocSubmission::kNoServer});

        prompt->clearRecord();
        SUZ_Form->cmbThumbprint->setEditText(u"00FF"_s); // no such certificate
        // The fake is still gone, yet the answer is kNoSignature and not kNoServer: signing comes
        // before the request, and without a signature nothing is sent.
        QCOMPARE(newDoc("{}", u"LK_RECEIPT"_s, u"lp"_s, Shoes::TokenCRPT, code), DocSubmission::kNoSignature);
        QCOMPARE(code, 0);
        createDoc("{}", u"LK_RECEIPT"_s);
        // Only the last message is compared, so messages shown before it do not matter here.
        QCOMPARE(prompt->texts().last(), DocSubmission::kNoSignature);
    }
};

TEXTORIAN_TEST_MAIN(TestDocSubmission)
#include "tst_docsubmission.moc"
