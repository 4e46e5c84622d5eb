/*
 * Drives the session window and its order tab against a local HTTP server that plays both the
 * operator and the order station. init starts the fakes and makes a throw-away certificate;
 * startWindows then writes the settings file and creates the forms. The tests set up the station's
 * answers, call the button handlers directly and compare three things: the widgets, the settings
 * or journal on disk, and the requests the server recorded. Questions and messages to the user
 * arrive in prompt, where an answer can be queued beforehand.
 */
#include "app/Forms.h"
#include "common/AppSettings.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/OperatorSettings.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGridMode.h"
#include "orders/OrderList.h"
#include "orders/SuzOrders.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/FakeOrderStation.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Also the name of the settings section that holds this participant's keys: startWindows writes it
// and stored() reads it.
const QString kInn = u"7707083893"_s;
const QString kConnection = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s; // 36 characters

// The form in which token dates are stored. The seconds are a literal 00, so they are cut and not
// rounded: 12:30:59 gives 12:30:00.
QString stamp(const QDateTime& at)
{
    return at.toString(u"dd.MM.yyyy hh:mm:00"_s);
}

// The order grid's line of a GTIN; -1 without one.
int lineOf(const platform::StringGrid& g, const QString& gtin)
{
    // Row 0 holds the titles, so the search starts at 1 and a result of 0 cannot occur. If a GTIN
    // repeats, the upper line wins.
    for (int row = 1; row < g.RowCount(); ++row)
        if (g.Cells(3, row) == gtin)
            return row;
    return -1;
}

} // namespace

// The order part of the session window against the fake operator and order station:
// the session guard, the signed reports, the order list with its filter, sort and
// availability check, and the journal.
class TestOrderWindows : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // Built on the HTTP server of op, so it has to be created after op and released before it.
    std::unique_ptr<testsupport::FakeOrderStation> station;
    std::unique_ptr<testsupport::ThrowawaySigner> signer;

    // Writes the settings in Windows-1251 with CRLF line ends. text must come with plain \n,
    // because an existing \r\n would turn into \r\r\n.
    void writeIni(const QString& text)
    {
        QString crlf = text;
        crlf.replace(u"\n"_s, u"\r\n"_s);
        home->write(u"Textorian.ini"_s, platform::toCp1251(crlf));
    }

    // The participant with a stored client token and the exchange set up with the
    // throw-away certificate; omsId as given.
    void startWindows(const QString& omsId, const QString& token = u"stored-token"_s)
    {
        // Both token dates lie an hour ahead, so neither token is out of date when the windows
        // start.
        const QString later = stamp(QDateTime::currentDateTime().addSecs(3600));
        const QString base = op->baseUrl();
        // A single arg() call with several values replaces the markers in one pass: %3 fills both
        // dates, and a percent sign inside a value is left alone. The hosts part has its own arg()
        // and its own %1, and its three services share the one local server.
        writeIni(u"[Ovner]\nINN=%1\nUser=ООО Ромашка\n[CRPT]\nThumbPrint=%2\nTokenCRPT=tok\nTokenDate=%3\n"
                 u"[%1]\nOMS_ID=%4\nIdConnect=%5\nToken=%6\nTokDate=%3\n"_s.arg(
                     kInn, signer->thumbprint(), later, omsId, kConnection, token) +
                 u"[Hosts]\nTrueApi=%1\nSUZ=%1\nNationalCatalog=%1\n"_s.arg(base));
        // The settings must be on disk before the forms are created, because the token in the
        // window is expected to come from them. The operator token is set in memory afterwards;
        // one guard scenario clears it again.
        createForms();
        Shoes::TokenCRPT = u"operator-token"_s;
        QVERIFY(orderTab());
        QCOMPARE(SUZ_Form->edToken->text(), token);
    }

    // Looks at the saved value and not at the window, so a test can tell what was stored from what
    // is merely shown.
    QString stored(const char* key) const { return AppSettings::read(kInn, QString::fromLatin1(key)); }

private slots:
    void init()
    {
        // startSession comes first because the signer puts its keys and the installed certificate
        // under home.
        startSession();
        Shoes::KodTG = u"lp"_s;
        op = std::make_unique<testsupport::FakeOperator>();
        station = std::make_unique<testsupport::FakeOrderStation>(op->http());
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
        QVERIFY(signer->installInto(home->file(u"Certificates"_s)));
    }
    void cleanup()
    {
        // The session ends while both fakes still exist, so the forms do not outlive the server
        // they talk to.
        endSession();
        station.reset();
        op.reset();
        signer.reset();
    }

    void guard_data()
    {
        // signIns is the number of tokens the station had to issue, messages the prompts shown. A
        // refused ping leads to one sign-in and one more ping. If that is refused as well, the
        // reason goes to the window's error label and no message appears.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("signIns");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("ping ok") << u"ok"_s << true << 0 << QStringList();
        QTest::newRow("ping refused, new token accepted") << u"retry"_s << true << 1 << QStringList();
        QTest::newRow("refused twice") << u"twice"_s << false << 1 << QStringList();
        QTest::newRow("profile refused")
            << u"profile"_s << false << 0
            << QStringList{u"Не удалось получить OMS ID. Настройте связь с ГИС МТ"_s};
        QTest::newRow("no answer") << u"silent"_s << false << 0
                                   << QStringList{
                                          u"Сервер честного знака не отвечает или отсутствует интернет"_s};
    }
    void guard()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, confirmed);
        QFETCH(int, signIns);
        QFETCH(QStringList, messages);
        // These two scenarios start with a blank OMS_ID in the settings; the others have oms-42
        // stored and must still have it after a confirmed check.
        const bool noOmsId = scenario == u"profile"_s || scenario == u"silent"_s;
        // The retry scenario needs no setup: the station does not know stored-token and refuses
        // it, then accepts the token it has issued itself.
        if (scenario == u"ok"_s)
            station->acceptToken(u"stored-token"_s);
        if (scenario == u"twice"_s)
            station->setRefuseAll(true);
        startWindows(noOmsId ? QString() : u"oms-42"_s);
        if (scenario == u"profile"_s)
            Shoes::TokenCRPT.clear(); // the profile lookup is refused without "omsId"
        // Sends the order station's traffic to a local port where no server is expected. It has to
        // follow startWindows, which writes the hosts as part of the settings file.
        if (scenario == u"silent"_s)
            AppSettings::write(u"Hosts"_s, u"SUZ"_s, u"http://127.0.0.1:1"_s);
        const QDateTime before = QDateTime::currentDateTime();

        QCOMPARE(SUZ_Form->btnProverkaClick(), confirmed);

        // The failure text includes the error label, since a refusal may be reported there and not
        // in a prompt.
        QVERIFY2(prompt->texts() == messages,
                 qPrintable(prompt->texts().join(u" | "_s) + u" / "_s + SUZ_Form->lbErr->text()));
        QCOMPARE(station->issuedTokens().size(), signIns);
        if (!noOmsId)
            QCOMPARE(orderTab()->btnStatus->isEnabled(), confirmed);
        if (confirmed) {
            // Whichever token passed the ping, the stored one or the new one, must be both in the
            // window and in the settings.
            const QString token = signIns ? station->issuedTokens().first() : u"stored-token"_s;
            QCOMPARE(SUZ_Form->edToken->text(), token);
            QCOMPARE(stored(OperatorSettings::Token), token);
            QCOMPARE(stored(OperatorSettings::OMS_ID), u"oms-42"_s);
            QCOMPARE(stored(OperatorSettings::IdConnect), kConnection);
            // The saved date is 36000 seconds, or 10 hours, ahead and cut to the minute. If the
            // clock passes a minute boundary during the click, the stamp comes out one minute
            // later, which the value with 36060 allows for.
            const QString tokDate = stored(OperatorSettings::TokDate);
            QVERIFY2(tokDate == stamp(before.addSecs(36000)) || tokDate == stamp(before.addSecs(36060)),
                     qPrintable(tokDate));
            QCOMPARE(SUZ_Form->edIdConnect->palette().color(QPalette::Base), QColor(192, 220, 192));
        } else {
            // A token that was not accepted must not replace the stored one, even when the window
            // already shows a new one, as after the second refusal.
            QCOMPARE(stored(OperatorSettings::Token), u"stored-token"_s);
        }
        if (scenario == u"twice"_s) {
            // Two pings, the second with the new token, which stays for the next try.
            QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/ping"_s), 2);
            QCOMPARE(SUZ_Form->edToken->text(), station->issuedTokens().first());
            QCOMPARE(SUZ_Form->lbErr->text(), u"Ошибка проверки (401) Описание: [\"Неверный токен\"]"_s);
            QCOMPARE(SUZ_Form->edIdConnect->palette().color(QPalette::Base), QColor(255, 0, 0));
        }
        // Without an OMS ID the check ends before any ping, and the window is expected on its
        // first page.
        if (scenario == u"profile"_s) {
            QCOMPARE(SUZ_Form->PageControl1->currentIndex(), 0);
            QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/ping"_s), 0);
        }
    }

    // A connection id that is not 36 characters long is questioned only when the user
    // checks it in the session window itself.
    void connectionIdLength_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("in the window, Yes") << true << int(platform::ModalResult::Yes) << true;
        QTest::newRow("in the window, No") << true << int(platform::ModalResult::No) << false;
        QTest::newRow("for another window") << false << -1 << true;
    }
    void connectionIdLength()
    {
        QFETCH(bool, active);
        QFETCH(int, answer);
        QFETCH(bool, confirmed);
        station->acceptToken(u"stored-token"_s);
        startWindows(u"oms-42"_s);
        // The question depends on the window being active, so the test waits until it is; a click
        // made earlier could pass without the question. In the third case the window stays hidden.
        if (active) {
            SUZ_Form->show();
            SUZ_Form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(SUZ_Form));
        }
        // Queued before the click, because the question comes up inside the click handler.
        if (answer >= 0)
            prompt->expectAnswer(platform::ModalResult(answer));
        // The blanks around the 35 characters must be gone from the field after the click,
        // whatever the answer.
        SUZ_Form->edIdConnect->setText(u"  "_s + kConnection.left(35) + u" "_s);
        QCOMPARE(SUZ_Form->btnProverkaClick(), confirmed);
        QCOMPARE(SUZ_Form->edIdConnect->text(), kConnection.left(35));
        if (answer >= 0) {
            const platform::PromptRequest asked = prompt->requests().first();
            QCOMPARE(asked.caption, u"Предупреждение о неверной длине Id соединения"_s);
            QCOMPARE(asked.text, u"Обычно идентификатор соединения состоит из 36 символов\r\n"
                                 u"Вы уверены, что ввели верный Id соединения?"_s);
        }
        // After No nothing is sent and the field turns pale red. After Yes, or when no question
        // was asked, the short id is stored as it is.
        if (!confirmed) {
            QCOMPARE(SUZ_Form->edIdConnect->palette().color(QPalette::Base), QColor(255, 221, 221));
            QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/ping"_s), 0);
        } else {
            QCOMPARE(stored(OperatorSettings::IdConnect), kConnection.left(35));
        }
        SUZ_Form->hide();
    }

    // Reports leave as the exact UTF-8 bytes with a detached signature over them that
    // the openssl command line verifies; the fake verifies it too.
    void reportsAreSignedOverTheSentBytes_data()
    {
        // utilisation selects the window method to call. The two requests must agree in everything
        // checked below except the path.
        QTest::addColumn<bool>("utilisation");
        QTest::addColumn<QString>("path");
        QTest::newRow("utilisation") << true << u"/api/v3/utilisation"_s;
        QTest::newRow("dropout") << false << u"/api/v3/dropout"_s;
    }
    void reportsAreSignedOverTheSentBytes()
    {
        QFETCH(bool, utilisation);
        QFETCH(QString, path);
        station->acceptToken(u"stored-token"_s);
        startWindows(u"oms-42"_s);
        const QString body =
            u"{\"sntins\":[\"0104600000000017215abc\\u001d93dGVz\"],\"productionLineId\":\"Линия №1\"}"_s;
        const QString id =
            utilisation ? SUZ_Form->NewReportApplication(body) : SUZ_Form->KillReportApplication(body);
        QVERIFY2(id.startsWith(u"b7a8c0de-"_s), qPrintable(prompt->texts().join(u" | "_s)));
        QCOMPARE(id.size(), 36);
        QCOMPARE(station->reports().size(), 1);
        // The ping of the guard comes before the report, so the last recorded request is the
        // report itself.
        const testsupport::RecordedRequest r = op->http().last();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.path, path);
        QCOMPARE(r.query, u"omsId=oms-42"_s);
        QCOMPARE(r.header("clientToken"), QByteArray("stored-token"));
        QCOMPARE(r.body, body.toUtf8());
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));

        // The header carries the DER signature in Base64. It is detached, so openssl gets the body
        // through -content. -binary keeps it from converting line ends, and -noverify skips the
        // check of the certificate's issuer, as this certificate was made for the test; the
        // signature over the bytes is still checked.
        home->write(u"sig.der"_s, QByteArray::fromBase64(r.header("X-Signature")));
        home->write(u"body.bin"_s, r.body);
        QProcess openssl;
        openssl.setWorkingDirectory(home->path());
        openssl.start(u"openssl"_s,
                      {u"cms"_s, u"-verify"_s, u"-binary"_s, u"-inform"_s, u"DER"_s, u"-in"_s, u"sig.der"_s,
                       u"-content"_s, u"body.bin"_s, u"-noverify"_s, u"-out"_s, u"checked.bin"_s});
        // This is also false when openssl cannot be started, so the test needs the command on the
        // search path.
        QVERIFY(openssl.waitForFinished(60000));
        QVERIFY2(openssl.exitCode() == 0, openssl.readAllStandardError().constData());
        // -out receives the content that was verified, so equality shows that the signature covers
        // exactly the bytes of body.
        QCOMPARE(home->read(u"checked.bin"_s), body.toUtf8());
        QVERIFY(prompt->texts().isEmpty());
    }

    // Without the certificate a report is not sent at all.
    void reportWithoutCertificateIsNotSent()
    {
        station->acceptToken(u"stored-token"_s);
        startWindows(u"oms-42"_s);
        // No installed certificate has this thumbprint. The token itself is accepted, so it is the
        // missing certificate that stops the report: an empty id, one message and no POST.
        SUZ_Form->cmbThumbprint->setEditText(u"00FF"_s);
        QVERIFY(SUZ_Form->NewReportApplication(u"{}"_s).isEmpty());
        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/utilisation"_s), 0);
        QCOMPARE(prompt->texts(), QStringList{u"Не найден сертификат сохраненный в настройках (00FF)"_s});
    }

    void reportStatusReceiptAndDocument()
    {
        station->acceptToken(u"stored-token"_s);
        startWindows(u"oms-42"_s);
        const QString id = u"b7a8c0de-0000-4000-8000-000000000007"_s;
        QCOMPARE(SUZ_Form->ReportInfo(id), u"SUCCESS"_s);
        QString docId;
        // GetReceipts fills docId, which GetDocument needs, so the two calls cannot change places.
        QVERIFY(!SUZ_Form->GetReceipts(id, docId).isEmpty());
        QCOMPARE(docId, u"doc-"_s + id);
        const QString document = SUZ_Form->GetDocument(id, docId);
        QVERIFY(document.contains(u"cisList"_s));
        const testsupport::RecordedRequest r = op->http().last();
        QCOMPARE(r.path, u"/api/v3/receipts/document"_s);
        QCOMPARE(r.query, u"resultDocId="_s + id + u"&docId=doc-"_s + id + u"&omsId=oms-42"_s);
        // Each of the three ran the guard: three pings.
        QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/ping"_s), 3);
        QVERIFY(prompt->texts().isEmpty());
    }

    // The order list of two groups with rejected old and new orders and 13-digit
    // timestamps, its filter, title sort and the availability check with the journal.
    void orderListFilterSortAndJournal()
    {
        station->acceptToken(u"stored-token"_s);
        // One moment serves both the sample orders and the expected times, so a minute that passes
        // during the test does no harm.
        const QDateTime now = QDateTime::currentDateTime();
        station->setOrderList(testsupport::FakeOrderStation::sampleOrderList(now));
        startWindows(u"oms-42"_s);
        TSuzOrders* orders = orderTab();
        platform::StringGrid& g = *SUZ_Form->sgZakaz;

        orders->btnStatusClick();
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::ZAKAZ);
        QCOMPARE(g.ColCount(), 18);
        QCOMPARE(g.RowCount(), 4); // the old rejected lp order and the milk order are left out
        QVERIFY(lineOf(g, u"04600000000048"_s) < 0 && lineOf(g, u"04600000000055"_s) < 0);
        // Newest first: the order rejected an hour ago.
        QCOMPARE(g.Cells(3, 1), u"04600000000031"_s);
        // Gives the time the stated number of seconds ago as UTC plus 3 hours, so the result does
        // not depend on the machine's time zone. With now at 12:00 UTC, 3600 gives 14:00.
        const auto moscow = [&now](qint64 before) {
            return QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() - before, Qt::UTC)
                .addSecs(3 * 3600)
                .toString(u"dd.MM.yyyy hh:mm"_s);
        };
        QCOMPARE(g.Cells(2, 1), moscow(3600));
        // Column 10 holds the time in whole seconds, although the station sends it with 13 digits,
        // in milliseconds.
        QCOMPARE(g.Cells(10, 1), QString::number(now.toSecsSinceEpoch() - 3600));
        QCOMPARE(g.Cells(6, 1), u"Отклонен"_s);
        QCOMPARE(g.Cells(13, 1), u"Карточка \"не\" опубликована"_s);
        QCOMPARE(g.Cells(16, 1), u"Техническая карточка"_s);
        const int active = lineOf(g, u"04600000000017"_s);
        // The whole line is compared so that a shifted column shows. Columns 7 to 9 fit together,
        // 100 = 20 + 80, and a missing value becomes a single space, as in column 5.
        const QStringList expectedLine = {QString::number(active),
                                          u"ord-active"_s,
                                          moscow(3 * 3600),
                                          u"04600000000017"_s,
                                          u"100"_s,
                                          u" "_s,
                                          u"Активен"_s,
                                          u"100"_s,
                                          u"20"_s,
                                          u"80"_s,
                                          QString::number(now.toSecsSinceEpoch() - 3 * 3600),
                                          u" "_s,
                                          u"Платье женское"_s,
                                          u" "_s,
                                          u"синий"_s,
                                          u"44"_s,
                                          u"Комплект"_s,
                                          u"p-1"_s};
        QCOMPARE(g.Rows(active).mid(0, 18), expectedLine);
        QCOMPARE(g.Cells(6, lineOf(g, u"04600000000024"_s)), u"Ожидание"_s);
        QCOMPARE(g.Cells(0, 0), u"№"_s);
        QCOMPARE(g.Cells(2, 0), u"Время заказа"_s);
        QCOMPARE(g.Cells(14, 0), u"Цвет"_s);
        QCOMPARE(g.Cells(15, 0), u"Размер"_s);
        // A width of -1 hides a column but leaves its cells filled, as the full line above shows
        // for columns 1 and 10.
        QCOMPARE(g.ColWidths(1), -1);
        QCOMPARE(g.ColWidths(10), -1);
        QCOMPARE(g.ColWidths(5), -1); // a column of blanks
        QVERIFY(orderTab()->btnAccess->isEnabled());
        QCOMPARE(OrderList::RowColour(g.Cells(6, 1), QString()), QColor(255, 170, 170));

        // Filter by status and back.
        QComboBox* filter = orders->cbStatusZakaz;
        // Entry 0 stands for no filter, so a status has to be found above it; findText gives -1
        // for a missing text. setCurrentIndex does not emit the signal of a user's choice, so the
        // handler is called by hand.
        const int pending = filter->findText(u"Ожидание"_s);
        QVERIFY(pending > 0);
        filter->setCurrentIndex(pending);
        orders->cbStatusZakazSelect();
        QCOMPARE(g.RowCount(), 2);
        QCOMPARE(g.Cells(3, 1), u"04600000000024"_s);
        QCOMPARE(g.Cells(17, 1), QString());
        filter->setCurrentIndex(0);
        orders->cbStatusZakazSelect();
        QCOMPARE(g.RowCount(), 4);

        // The load leaves the sort state at descending; title clicks go on from there:
        // line-number order, ascending, descending.
        QCOMPARE(SUZ_Unit::SortMode, 2);
        g.setCells(0, 1, u"3"_s); // renumbered by hand, so the line-number order shows
        g.setCells(0, 3, u"1"_s);
        // Read before the click moves the lines. Rows 1 and 3 have traded numbers, so the line now
        // in row 3 must come out on top.
        const QString firstByNumber = g.Cells(3, 3);
        SUZ_Form->sgZakazMouseUp(3);
        QCOMPARE(g.Cells(3, 1), firstByNumber);
        SUZ_Form->sgZakazMouseUp(3);
        QCOMPARE(g.Cols(3).mid(1),
                 QStringList({u"04600000000017"_s, u"04600000000024"_s, u"04600000000031"_s}));
        SUZ_Form->sgZakazMouseUp(3);
        QCOMPARE(g.Cols(3).mid(1),
                 QStringList({u"04600000000031"_s, u"04600000000024"_s, u"04600000000017"_s}));

        // The journal: a section for the pending line exists; the station does not
        // know the order, so it becomes "Неизвестен" with no codes; the rejected line
        // goes.
        const QString journal = OrderList::JournalPath(u"lp"_s, kInn);
        IniFiles::TIniFile(journal).WriteString(u"ord-active_04600000000024"_s, u"orderStatus"_s,
                                                u"Ожидание"_s);
        orders->btnAccessClick();
        // The title, the active line and the pending line; the rejected one has been removed.
        QCOMPARE(g.RowCount(), 3);
        const int line = lineOf(g, u"04600000000024"_s);
        QCOMPARE(g.Cells(6, line), u"Неизвестен"_s);
        QCOMPARE(g.Cells(9, line), u"0"_s);
        {
            // Opened anew after the click to see what is on disk, and closed with the block before
            // the next click changes the journal.
            const IniFiles::TIniFile ini(journal);
            QCOMPARE(ini.ReadString(u"ord-active_04600000000024"_s, u"orderStatus"_s, QString()),
                     u"Неизвестен"_s);
            QCOMPARE(ini.ReadString(u"ord-active_04600000000024"_s, u"availableCodes"_s, QString()), u"0"_s);
            QVERIFY(!ini.SectionExists(u"ord-new-rejected_04600000000031"_s));
        }
        // Closed at the station: the line and its section go.
        station->setStatus(
            u"ord-active"_s, u"04600000000024"_s,
            json{{"bufferStatus", "CLOSED"}, {"totalCodes", 50}, {"totalPassed", 50}, {"availableCodes", 0}});
        orders->btnAccessClick();
        QCOMPARE(g.RowCount(), 2);
        QVERIFY(!IniFiles::TIniFile(journal).SectionExists(u"ord-active_04600000000024"_s));
        QVERIFY(prompt->texts().isEmpty());

        // A look at the order tab with the list: shown first, as the user opens it.
        SUZ_Form->resize(1200, 700);
        // The second page is chosen before the load, to check that loading the list leaves the
        // user on that page.
        SUZ_Form->show();
        SUZ_Form->PageControl1->setCurrentIndex(1);
        orders->btnStatusClick();
        QCOMPARE(SUZ_Form->PageControl1->currentIndex(), 1);
        QCOMPARE(g.RowCount(), 4); // the list itself still holds the three lp lines
        // The picture has a fixed name in the system's temporary directory, so a later run
        // overwrites it.
        QVERIFY(SUZ_Form->grab().save(QDir::temp().filePath(u"orders-tab.png"_s)));
        SUZ_Form->hide();
    }

    void rowActionsFollowTheStatus_data()
    {
        // offered lists object names in the order of the loop in the test body. download and again
        // are the states of the two code buttons: the first is on for an active order with codes
        // left, the second for a received order with none, and no case has both.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("available");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("again");
        QTest::newRow("received, none left")
            << u"Получен"_s << u"0"_s << QStringList{u"N1"_s, u"pmCloseZ"_s} << false << true;
        QTest::newRow("closed") << u"Закрыт"_s << u"0"_s << QStringList{u"DelString"_s} << false << false;
        QTest::newRow("pending") << u"Ожидание"_s << u"0"_s
                                 << QStringList{u"N1"_s, u"pmCloseZ"_s, u"DelString"_s, u"nSignZakaz"_s}
                                 << false << false;
        QTest::newRow("active with codes")
            << u"Активен"_s << u"80"_s << QStringList{u"N1"_s, u"pmCloseZ"_s} << true << false;
        // An amount that is not a number switches everything off, even for an active order, where
        // 80 offers two actions and the download.
        QTest::newRow("not a number") << u"Активен"_s << u"x"_s << QStringList() << false << false;
    }
    void rowActionsFollowTheStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, available);
        QFETCH(QStringList, offered);
        QFETCH(bool, download);
        QFETCH(bool, again);
        startWindows(u"oms-42"_s);
        platform::StringGrid& g = *SUZ_Form->sgZakaz;
        // The line is laid out by hand, without a load from the station: the grid mode, the status
        // in column 6, the available codes in column 9 and the current row. They must be set
        // before the click, which works out the actions.
        SUZ_Unit::GridMode = SessionGrid::Mode::ZAKAZ;
        g.setColCount(18);
        g.setRowCount(2);
        g.setFixedRows(1);
        g.setCells(6, 1, status);
        g.setCells(9, 1, available);
        g.setRow(1);
        TSuzOrders* orders = orderTab();
        SUZ_Form->sgZakazClick();
        QStringList shown;
        // N2 and nView are in the loop although no case expects them, so the test also checks that
        // they stay hidden. isVisible() is the action's own flag, so the menu need not be open.
        for (QAction* a :
             {orders->N1, orders->N2, orders->nView, orders->pmCloseZ, orders->DelString, orders->nSignZakaz})
            if (a->isVisible())
                shown << a->objectName();
        QCOMPARE(shown, offered);
        QCOMPARE(orderTab()->btnGetKode->isEnabled(), download);
        QCOMPARE(orders->btnGetKodeTwise->isEnabled(), again);
        // The Delete key belongs to the action and is checked only where deleting the line is
        // offered.
        if (offered.contains(u"DelString"_s))
            QCOMPARE(orders->DelString->shortcut(), QKeySequence(Qt::Key_Delete));
    }
};

TEXTORIAN_TEST_MAIN(TestOrderWindows)
#include "tst_orderwindows.moc"
