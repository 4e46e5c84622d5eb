/*
 * Checks the two ways a token is obtained from the operator: OperatorToken::setUp(), called
 * directly with callbacks for the signature and the user's choices, and TTokenThread, which renews
 * on a worker thread. Both fetch data to sign, have it signed and send the signature to a sign-in
 * route of FakeOperator. Results are read back from AppSettings and, for a renewal, from Shoes as
 * well. A refused set-up clears what was stored, while a failed renewal keeps it. A renewal needs
 * this thread's event loop for its signature and its end callback, so tests must run a loop or
 * join the thread.
 */
#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "common/HttpErrors.h"
#include "common/Shoes.h"
#include "operator/OperatorToken.h"
#include "operator/TokenThread.h"
#include "platform/HttpRequest.h"
#include "support/FakeOperator.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QEventLoop>
#include <QFile>

using namespace Qt::StringLiterals;
using OperatorToken::SetupCallbacks;
using OperatorToken::SetupInput;

namespace {

// The odd 40 seconds let the tests see that an expiry is cut to the whole minute.
const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 15, 40));

} // namespace

class TestOperatorToken : public QObject, testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // Made anew in init() with its keys under the session's own folder, so no test depends on a
    // key left by another.
    std::unique_ptr<testsupport::ThrowawaySigner> signer;

    // The certificate data is untidy so that the set-up has something to normalise: the INN has
    // two leading zeros, and the owner's name is followed by blanks and an expiry text. The
    // thumbprint is that of the key that really signs.
    SetupInput input() const
    {
        return {signer->thumbprint(),
                u"007701234567"_s,
                u"ООО \"Ромашка\"   до 01.01.2030 10:00:00"_s,
                u"Иванов Иван"_s,
                {},
                kNow};
    }
    // Only the signature is supplied. Tests in which the operator asks for an INN or an
    // organisation add those callbacks themselves. The lambda uses the signer through this object,
    // so it is valid only between init() and cleanup().
    SetupCallbacks callbacks() const
    {
        SetupCallbacks cb;
        cb.sign = [this](const QByteArray& data, bool attached) { return signer->sign(data, attached); };
        return cb;
    }
    QString crpt(const AppSettings::Key& k) const { return AppSettings::read(k); }

    // A renewal on the worker thread, waited for on the event loop.
    QString renewInThread(bool* started = nullptr)
    {
        // An empty text means success, so the start value must be something else; otherwise a
        // renewal that never reported its end would look successful.
        QString error = u"<not ended>"_s;
        QEventLoop loop;
        TTokenThread* t = TTokenThread::start(
            [this](const QByteArray& data, bool attached) { return signer->sign(data, attached); },
            [&](const TTokenThread& done) {
                error = done.ErrorText();
                loop.quit();
            });
        if (started)
            *started = t != nullptr;
        // A refused start never calls the end callback, so entering the loop would wait forever.
        if (!t)
            return {};
        // The loop does more than wait: the signature is requested from the worker but made on
        // this thread, so without running events the renewal could not go on.
        loop.exec();
        return error;
    }

private slots:
    void init()
    {
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        // Has to come before any request, since it sends calls for this host to the fake.
        home->pointHostAt(u"TrueApi"_s, op->http());
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s));
        // Qt Test skips the test function when init() fails, so an unusable key is reported here
        // and not as a puzzling refusal later.
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
    }
    void cleanup()
    {
        // The thread goes first because a running renewal may still use the fake operator and the
        // signer destroyed below. The clock is shared by all renewals and would otherwise carry a
        // fixed time into the next test.
        TTokenThread::stopAndJoin();
        TTokenThread::setClock({});
        // Must run while the service still exists, so before op is reset.
        op->http().verifyDone();
        op.reset();
        signer.reset();
        endSession();
    }

    // ---- set-up

    void setUpWithTheCertificateStoresTheExchange()
    {
        QFile log(SUZ_Unit::LogFilePath());
        QVERIFY(log.open(QIODevice::WriteOnly)); // the set-up's requests log while the file exists
        log.close();
        SUZ_Unit::setLogEnabled(true);
        const auto r = OperatorToken::setUp(input(), callbacks());
        QVERIFY2(r.ok(), qPrintable(r.statusText + r.message + op->refusals().join(u"; ")));
        QCOMPARE(op->issuedTokens(), QStringList{r.token});
        // The certificate route gave the token, so the second sign-in route must not be used at
        // all.
        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/true-api/auth/simpleSignIn"_s), 0);
        // The token lasts ten hours from the given time, with seconds dropped: 09:15:40 becomes
        // 19:15:00.
        QCOMPARE(r.tokenDate, u"05.03.2026 19:15:00"_s);
        QCOMPARE(crpt(AppSettings::ThumbPrint), signer->thumbprint());
        QCOMPARE(crpt(AppSettings::TokenCRPT), r.token);
        QCOMPARE(crpt(AppSettings::TokenDate), r.tokenDate);
        // No INN was asked for, so none is stored for later renewals to send.
        QCOMPARE(crpt(AppSettings::MCHdINN), QString());
        // "007701234567" loses its two leading zeros, and the owner's name below loses the "до
        // ..." part and the blanks before it.
        QCOMPARE(AppSettings::read(AppSettings::OvnerINN), u"7701234567"_s);
        QCOMPARE(AppSettings::read(AppSettings::OvnerUser), u"ООО \"Ромашка\""_s);
        QCOMPARE(AppSettings::read(AppSettings::OvnerPerson), u"Иванов Иван"_s);
        // The person is also stored under the owner's INN, in addition to the general entry
        // checked above.
        QCOMPARE(AppSettings::read(u"7701234567"_s, AppSettings::Person), u"Иванов Иван"_s);

        // Neither the signature sent nor the token received is in the log in full.
        const QString text = QString::fromUtf8(home->read(u"GridLog.txt"_s));
        // Shows that logging really took place; without it, the two checks that follow would also
        // pass on an empty log. The last check expects the signature cut to its first six
        // characters and "***".
        QVERIFY(text.contains(u"/api/v3/auth/cert/"_s));
        QVERIFY(!text.contains(r.signature));
        QVERIFY(!text.contains(r.token));
        QVERIFY(text.contains(r.signature.left(6) + u"***"_s));
    }

    void aSignatureOverOtherDataIsRefused()
    {
        // The signature itself is well formed but covers a text the operator did not hand out, so
        // the refusal comes from comparing the signed data.
        auto cb = callbacks();
        cb.sign = [this](const QByteArray&, bool attached) { return signer->sign("other text", attached); };
        const auto r = OperatorToken::setUp(input(), cb);
        QVERIFY(!r.ok());
        QVERIFY(r.cleared);
        QCOMPARE(r.message, u"Ошибка (401) Подпись не прошла проверку"_s);
        QVERIFY(op->issuedTokens().isEmpty());
    }

    // The operator refuses simpleSignIn: the stored exchange is cleared.
    void refusalClearsTheStoredExchange()
    {
        // All four values are filled beforehand, so that finding them empty afterwards proves they
        // were cleared and not merely never written.
        AppSettings::write(AppSettings::ThumbPrint, u"AB12"_s);
        AppSettings::write(AppSettings::TokenCRPT, u"old-token"_s);
        AppSettings::write(AppSettings::TokenDate, u"05.03.2026 12:00:00"_s);
        AppSettings::write(AppSettings::MCHdINN, u"7700000000"_s);
        // With the certificate route switched off, the set-up has to go on to simpleSignIn, the
        // route whose refusal is tested. The callback there ignores the requested form and signs
        // detached, which the operator rejects.
        op->setAuthCert(false);
        auto cb = callbacks();
        cb.sign = [this](const QByteArray& data, bool) { return signer->sign(data, false); }; // detached
        const auto r = OperatorToken::setUp(input(), cb);
        QVERIFY(r.cleared);
        QCOMPARE(r.message, u"Ошибка (401) Подпись не прошла проверку"_s);
        for (const auto* k : {&AppSettings::ThumbPrint, &AppSettings::TokenCRPT, &AppSettings::TokenDate,
                              &AppSettings::MCHdINN})
            QCOMPARE(crpt(*k), QString());
    }

    // "Укажите в запросе inn": the user types the INN and the sign-in is repeated with it.
    void operatorAsksForTheInn()
    {
        // Two settings work together: without the certificate route the set-up reaches
        // simpleSignIn, and that route then insists on an INN.
        op->setAuthCert(false);
        op->setRequireInn(true);
        auto cb = callbacks();
        int asked = 0;
        // The answer has blanks on both sides; they must be gone both from the request and from
        // the stored value. The counter shows that the user is asked once.
        cb.typeInn = [&] {
            ++asked;
            return u" 7707083893 "_s;
        };
        cb.nameFromInn = [](const QString& inn) { return u"ПАО Организация "_s + inn; };
        const auto r = OperatorToken::setUp(input(), cb);
        QCOMPARE(asked, 1);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(op->lastSignInInn(), u"7707083893"_s);
        QCOMPARE(crpt(AppSettings::MCHdINN), u"7707083893"_s);
        // The owner is now the organisation whose INN was typed, not the certificate's own, and
        // its name comes from nameFromInn.
        QCOMPARE(AppSettings::read(AppSettings::OvnerINN), u"7707083893"_s);
        QCOMPARE(AppSettings::read(AppSettings::OvnerUser), u"ПАО Организация 7707083893"_s);
        // uuid, data and inn in this order, without blanks.
        const QByteArray body = op->http().last().body;
        QVERIFY2(body.startsWith("{\"uuid\":\"") && body.contains("\",\"data\":\"") &&
                     body.endsWith("\",\"inn\":\"7707083893\"}"),
                 body.constData());
    }

    void powerOfAttorneyChoice()
    {
        // One organisation is listed twice and the list is unsorted, so the offered items show
        // both the sorting and the removal of duplicates: three entries become two, with "АО
        // Альфа" first.
        op->setOrganisations({{u"ООО Бета"_s, u"7800000001"_s},
                              {u"АО Альфа"_s, u"7700000002"_s},
                              {u"ООО Бета"_s, u"7800000001"_s}});
        auto cb = callbacks();
        QStringList offered;
        int counted = 0;
        cb.chooseOrganisation = [&](const QStringList& items, int organisations) {
            offered = items;
            counted = organisations;
            // Takes the INN back out of the item's text: "ООО Бета ИНН 7800000001" gives
            // "7800000001". Items and innOfItem() therefore have to agree on the format.
            return OperatorToken::innOfItem(items.last());
        };
        cb.nameFromInn = [](const QString&) { return u"ООО Бета"_s; };
        const auto r = OperatorToken::setUp(input(), cb);
        QVERIFY2(r.ok(), qPrintable(r.message + op->refusals().join(u"; ")));
        QCOMPARE(offered, (QStringList{u"АО Альфа ИНН 7700000002"_s, u"ООО Бета ИНН 7800000001"_s}));
        QCOMPARE(counted, 3); // counted before the duplicate was dropped
        QCOMPARE(op->lastSignInInn(), u"7800000001"_s);
        QCOMPARE(r.token, op->issuedTokens().last()); // the token of the sign-in with the INN
        QCOMPARE(crpt(AppSettings::MCHdINN), u"7800000001"_s);
    }

    // A service that answers with an error and one that does not answer at all produce different
    // texts, since only the first has a status to report.
    void authKeyFailures_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("status");
        QTest::newRow("answered 503")
            << true << u"Ошибка (503) при запросе к \"Честному знаку\" "_s + SUZ_Unit::HttpErrorText(503);
        QTest::newRow("no connection")
            << false << u"Сервер \"Честного знака\" не доступен или отсутствует интернет"_s;
    }
    void authKeyFailures()
    {
        QFETCH(bool, answered);
        QFETCH(QString, status);
        if (answered)
            op->http().reply(u"GET"_s, u"/api/v3/true-api/auth/key"_s, 503, "{}");
        else
            op->http().noAnswer(u"GET"_s, u"/api/v3/true-api/auth/key"_s);
        // The failure comes before anything was signed or refused, so this stored token must
        // survive, unlike after a refused sign-in.
        AppSettings::write(AppSettings::TokenCRPT, u"old-token"_s);
        // Counts the calls: without data from the operator there is nothing to sign, so the signer
        // must not be asked.
        int signatures = 0;
        auto cb = callbacks();
        cb.sign = [&](const QByteArray&, bool) { return QString::number(++signatures); };
        const auto r = OperatorToken::setUp(input(), cb);
        QCOMPARE(r.statusText, status);
        QCOMPARE(signatures, 0);
        QCOMPARE(crpt(AppSettings::TokenCRPT), u"old-token"_s);
    }

    // An answer with "uuidToken" expires at its own "expireDate", seconds dropped.
    void uuidTokenAnswer()
    {
        // The blanks around the token are to be trimmed. The expiry is taken from the answer,
        // 17:45:12 becoming 17:45:00, and not computed as ten hours from kNow; the Z causes no
        // shift of the hour.
        op->http().reply(
            u"POST"_s, u"/api/v3/auth/cert/"_s, 200,
            R"({"uuidToken":" 3fa85f64-5717 ","expireDate":"2024-03-05T17:45:12.000Z","mchdUser":false})");
        const auto r = OperatorToken::setUp(input(), callbacks());
        QCOMPARE(r.token, u"3fa85f64-5717"_s);
        QCOMPARE(crpt(AppSettings::TokenDate), u"05.03.2024 17:45:00"_s);
    }

    // The token the fake issued opens its other routes; any other token does not.
    void issuedTokenOpensTheAccountRoutes()
    {
        op->setEdoId(u"7701234567"_s, u"2LT-7701234567-0001"_s);
        op->setBalance(u"1000000042"_s, 12345);
        const auto r = OperatorToken::setUp(input(), callbacks());
        QVERIFY(r.ok());
        // The method follows from the body: a request without one goes as GET, with one as POST.
        // Status and text are returned together so that a check can use either or both.
        const auto get = [&](const QString& token, const QString& path, const QByteArray& body = {}) {
            platform::HttpRequest http;
            http.Headers << u"Authorization: Bearer "_s + token;
            http.Document = body;
            http.HTTPMethod(body.isEmpty() ? u"GET"_s : u"POST"_s, op->baseUrl() + path);
            return QPair<int, QString>(http.ResultCode, http.ResponseText());
        };
        QCOMPARE(get(r.token, u"/api/v4/true-api/edo/inn/7701234567"_s).second,
                 uR"({"id":"2LT-7701234567-0001","inn":"7701234567"})"_s);
        QCOMPARE(get(r.token, u"/api/v3/true-api/elk/product-groups/balance?productGroupId=1"_s).second,
                 uR"({"contractId":"1000000042","balance":12345})"_s);
        // The contract number must be the one set above: 1000000042 is accepted, while 1000000043
        // gives 400 in the next check although the token is good.
        QCOMPARE(get(r.token, u"/api/v3/true-api/elk/crm-api/prequests"_s,
                     R"({"contractId":"1000000042","sendto":"a@b.ru","amount":"122.00"})")
                     .first,
                 200);
        QCOMPARE(get(r.token, u"/api/v3/true-api/elk/crm-api/prequests"_s,
                     R"({"contractId":"1000000043","sendto":"a@b.ru","amount":"122.00"})"),
                 qMakePair(400, uR"({"error_message":"Лицевой счет не найден"})"_s));
        // A token the operator never issued gives 401, so the answers above did depend on the
        // token.
        QCOMPARE(get(u"forged"_s, u"/api/v3/true-api/elk/product-groups/balance/all"_s).first, 401);
    }

    void chooserLayout_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("window");
        // The group heights fit 19 * n + 20 up to 20 items (3 gives 77, 20 gives 400) and 19 * n
        // from 21 on (21 gives 399, 25 gives 475). The window drops from 540 to 450 at that step
        // and stays there while the group grows.
        QTest::newRow("3") << 3 << 77 << 200;
        QTest::newRow("20") << 20 << 400 << 540;
        QTest::newRow("21") << 21 << 399 << 450;
        QTest::newRow("25") << 25 << 475 << 450;
    }
    void chooserLayout()
    {
        QFETCH(int, n);
        QFETCH(int, group);
        QFETCH(int, window);
        const auto l = OperatorToken::chooserLayout(n);
        QCOMPARE(l.groupHeight, group);
        QCOMPARE(l.windowHeight, window);
    }

    void expiryTexts()
    {
        // The offset is ignored: 17:45 at +03:00 stays 17:45.
        QCOMPARE(OperatorToken::expiryFromIso(u"2024-03-05T17:45:12+03:00"_s), u"05.03.2024 17:45:00"_s);
        // Ten hours after 20:05 on 31 December fall on the next day, so day, month and year all
        // have to carry over.
        QCOMPARE(OperatorToken::expiryFromNow(QDateTime(QDate(2024, 12, 31), QTime(20, 5, 59))),
                 u"01.01.2025 06:05:00"_s);
        // Eleven digits are refused. Twelve are accepted even with blanks around them, so the
        // length is judged after trimming.
        QVERIFY(!OperatorToken::typedInnAccepted(u"77012345678"_s));
        QVERIFY(OperatorToken::typedInnAccepted(u" 770123456789 "_s));
    }

    // ---- renewal

    void renewalStoresTheNewToken()
    {
        // The stored INN takes the place of the question to the user: a renewal sends it on its
        // own.
        AppSettings::write(AppSettings::MCHdINN, u"7707083893"_s);
        // The renewal takes no time as an argument, so its clock is replaced, and this must happen
        // before it starts.
        TTokenThread::setClock([] { return kNow; });
        // The log file exists and logging is on, so a file still empty afterwards means the
        // renewal chose not to write, not that it could not.
        home->write(u"GridLog.txt"_s, {});
        SUZ_Unit::setLogEnabled(true);
        QCOMPARE(renewInThread(), QString());
        QCOMPARE(home->read(u"GridLog.txt"_s), QByteArray()); // the renewal does not log
        QCOMPARE(op->issuedTokens().size(), 1);
        QCOMPARE(op->lastSignInInn(), u"7707083893"_s);
        QCOMPARE(crpt(AppSettings::TokenCRPT), op->issuedTokens().first());
        QCOMPARE(crpt(AppSettings::TokenDate), u"05.03.2026 19:15:00"_s);
        // A renewal updates the copy in memory as well as the stored settings, and the two must
        // agree.
        QCOMPARE(Shoes::TokenCRPT, op->issuedTokens().first());
        QCOMPARE(Shoes::TokenDate, u"05.03.2026 19:15:00"_s);
    }

    // A renewal that gets no token reports it and keeps what was held before.
    void failedRenewalKeepsTheEarlierToken_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QByteArray>("keyAnswer");
        QTest::addColumn<QByteArray>("signInAnswer");
        QTest::addColumn<QString>("error");
        const QByteArray key = R"({"uuid":"u-1","data":"TEXT"})";
        const QString noToken = u"Не удалось продлить токен: сервер честного знака не выдал токен"_s;
        const QString noData =
            u"Не удалось продлить токен: сервер честного знака не прислал данные для подписи"_s;
        // "uuidToken" is accepted by the set-up from the certificate route, but an answer with
        // nothing else counts as no token for a renewal.
        QTest::newRow("no token, earlier held")
            << u"old-token"_s << key << QByteArray(R"({"uuidToken":"x"})") << noToken;
        QTest::newRow("no token, none held") << QString() << key << QByteArray("{}") << noToken;
        // Empty data ends the renewal before the sign-in, so it has an error text of its own and
        // the sign-in answer does not matter.
        QTest::newRow("empty data") << u"old-token"_s << QByteArray(R"({"uuid":"u-1","data":""})")
                                    << QByteArray() << noData;
        // A page that is not JSON, sent with status 200, must end as an ordinary "no token" error
        // and not as a parse failure.
        QTest::newRow("not JSON") << u"old-token"_s << key << QByteArray("<html>") << noToken;
    }
    void failedRenewalKeepsTheEarlierToken()
    {
        QFETCH(QString, earlier);
        QFETCH(QByteArray, keyAnswer);
        QFETCH(QByteArray, signInAnswer);
        // The earlier token and date are put both in the settings and in memory, so a renewal that
        // overwrote just one of the four values would be noticed.
        AppSettings::write(AppSettings::TokenCRPT, earlier);
        AppSettings::write(AppSettings::TokenDate, u"05.03.2026 09:18:00"_s);
        Shoes::TokenCRPT = earlier;
        Shoes::TokenDate = u"05.03.2026 09:18:00"_s;
        // Both routes answer with 200, so the failure has to be recognised from the contents
        // alone.
        op->http().reply(u"GET"_s, u"/api/v3/true-api/auth/key"_s, 200, keyAnswer);
        op->http().reply(u"POST"_s, u"/api/v3/true-api/auth/simpleSignIn"_s, 200, signInAnswer);
        QFETCH(QString, error);
        QCOMPARE(renewInThread(), error);
        QCOMPARE(crpt(AppSettings::TokenCRPT), earlier);
        QCOMPARE(crpt(AppSettings::TokenDate), u"05.03.2026 09:18:00"_s);
        QCOMPARE(Shoes::TokenCRPT, earlier);
        QCOMPARE(Shoes::TokenDate, u"05.03.2026 09:18:00"_s);
    }

    void renewalErrors()
    {
        // A failed request gives the plain HTTP status text, not the set-up's message about the
        // service.
        op->http().reply(u"GET"_s, u"/api/v3/true-api/auth/key"_s, 503, "{}");
        QCOMPARE(renewInThread(), u"HTTP status 503: Service Unavailable"_s);
        op->http().reply(u"GET"_s, u"/api/v3/true-api/auth/key"_s, 200, R"({"uuid":"u","data":"D"})");
        QEventLoop loop;
        QString error;
        // An empty signature stands for a certificate that could not sign; the renewal must then
        // stop with kCannotRenew.
        TTokenThread::start([](const QByteArray&, bool) { return QString(); },
                            [&](const TTokenThread& t) {
                                error = t.ErrorText();
                                loop.quit();
                            });
        loop.exec();
        QCOMPARE(error, OperatorToken::kCannotRenew);
    }

    // A second start while one renewal runs is refused; the first one ends normally.
    void onlyOneRenewalAtATime()
    {
        QString error = u"<not ended>"_s;
        QEventLoop loop;
        // The flags below start with the values that would fail the checks, so a signature
        // callback that never ran cannot pass unnoticed.
        int signatures = 0;
        bool secondStarted = true;
        bool onGuiThread = false;
        // The first renewal is certainly still running inside this callback, as it waits for the
        // value returned here. That makes it a dependable moment to try the second start.
        const auto sign = [&](const QByteArray& data, bool attached) {
            ++signatures;
            onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            // Asked while the first renewal waits for its signature on this thread.
            secondStarted =
                TTokenThread::start([](const QByteArray&, bool) { return QString(); }, {}) != nullptr;
            return signer->sign(data, attached);
        };
        QVERIFY(TTokenThread::start(sign, [&](const TTokenThread& t) {
            error = t.ErrorText();
            loop.quit();
        }));
        // Holds right after the start: the signature needs this thread's event loop, which has not
        // been entered yet, so the renewal cannot have finished.
        QVERIFY(TTokenThread::running());
        loop.exec();
        QCOMPARE(error, QString());
        QCOMPARE(signatures, 1);
        QVERIFY(onGuiThread); // the certificate store is used on the GUI thread only
        QVERIFY(!secondStarted);
        QCOMPARE(op->issuedTokens().size(), 1);
        // By the time the end callback has quit the loop, the place is free for another renewal.
        QVERIFY(!TTokenThread::running());
    }

    // At exit: the renewal stops without signing (the GUI thread serves the pending
    // call only while it waits, and refuses it) and without an error that would drop
    // the stored exchange.
    void stopAndJoinEndsARenewalWithoutAnError()
    {
        // Both values are stored first, because an end reported as an error could lead to their
        // being dropped.
        AppSettings::write(AppSettings::ThumbPrint, u"AB12"_s);
        AppSettings::write(AppSettings::TokenCRPT, u"old-token"_s);
        QString error = u"<not ended>"_s;
        int signatures = 0;
        QVERIFY(TTokenThread::start(
            [&](const QByteArray& d, bool a) {
                ++signatures;
                return signer->sign(d, a);
            },
            [&](const TTokenThread& t) { error = t.ErrorText(); }));
        // No events are served between the start and this call, so a signature request can be met
        // only by the join itself, which must refuse it rather than sign.
        TTokenThread::stopAndJoin();
        QVERIFY(!TTokenThread::running());
        // Delivers the end callback if it is still queued. The callback does have to arrive:
        // otherwise the text would remain "<not ended>" and the next check would fail.
        QCoreApplication::processEvents();
        QCOMPARE(error, QString());
        QCOMPARE(signatures, 0);
        QVERIFY(op->issuedTokens().isEmpty());
        QCOMPARE(crpt(AppSettings::TokenCRPT), u"old-token"_s);
        QCOMPARE(crpt(AppSettings::ThumbPrint), u"AB12"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestOperatorToken)
#include "tst_operatortoken.moc"
