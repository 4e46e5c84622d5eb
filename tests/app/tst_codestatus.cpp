/*
 * Runs the code grid's commands on the real forms against an in-process fake operator and compares
 * the cells, titles, messages and requests they leave behind. Before each test a session is
 * started, the operator's host is pointed at the fake, a sign-in is carried out and the forms are
 * created, so a test body starts with a token and an empty request log. A test then fills the
 * grid, scripts the operator's replies and the user's answers to questions, runs one command and
 * reads the results back. The grids, the product group, the catalogue lookup and the paint
 * interval are global state, so a test that swaps in a lambda over its own locals replaces it
 * again before its first comparison.
 */
#include "app/CodeStatus.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/ScanLookups.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "operator/InfoKM.h"
#include "operator/OperatorToken.h"
#include "operator/Vocabularies.h"
#include "platform/Cp1251.h"
#include "platform/PaintPause.h"
#include "platform/StringGrid.h"
#include "platform/UserWait.h"
#include "printing/OpisanieGtin.h"
#include "support/Bounded.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"
#include "support/WaitPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <nlohmann/json.hpp>

#include <map>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

// The main window's commands that add the operator's status, product data, package
// contents and extra label columns to the code grid, against the fake operator.
class TestCodeStatus : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // Both the status check and the package view post to this path, so a handler set on it serves
    // whichever command the test runs.
    const QString kInfo = u"/api/v3/true-api/cises/info"_s;

    // Builds 01, a 14-digit GTIN, 21 and a serial of 5 plus twelve digits: code(1) is
    // 0104600000000017215100000000001. Adding i to 100000000000 keeps the length fixed, so text
    // order and number order agree.
    static QString code(int i) { return u"0104600000000017215"_s + QString::number(100000000000LL + i); }

    // Sizes the code grid to the list and writes only the row number, from 1, and the code. The
    // title grid and the columns from 2 on are not written, so a test that needs earlier statuses,
    // tails or titles sets them after this call.
    void fill(const QStringList& codes, int cols = 3)
    {
        platform::StringGrid* g = Markirovka->sgKod;
        g->setColCount(cols);
        g->setRowCount(int(codes.size()));
        for (int i = 0; i < codes.size(); ++i) {
            g->setCells(0, i, QString::number(i + 1));
            g->setCells(1, i, codes[i]);
        }
    }
    QStringList column(int col) const { return Markirovka->sgKod->Cols(col); }
    // The codes of each cises/info request, in order.
    QList<int> requestSizes() const
    {
        // The body of a status request is a JSON array of codes, so its length is the number of
        // codes in that block.
        QList<int> sizes;
        for (const auto& r : op->http().requests())
            if (r.path == kInfo)
                sizes << int(json::parse(r.body.toStdString()).size());
        return sizes;
    }
    // cises/info answering the requests numbered in `failing` (from 1) with `status`,
    // the others as usual.
    void failRequests(const QList<int>& failing, int status)
    {
        // The count is held by shared pointer because the handler outlives this method and may be
        // copied; all copies must number the requests together.
        auto count = std::make_shared<std::atomic<int>>(0);
        op->http().on(u"POST"_s, kInfo, [count, failing, status](const testsupport::RecordedRequest& r) {
            // The increment comes before the lookup, so the first request is number 1. With
            // failing = {2}, the second block gets the error status and the first and third are
            // answered.
            if (failing.contains(++*count))
                return testsupport::FakeResponse::json(json::object(), status);
            json answer = json::array();
            for (const auto& c : json::parse(r.body.toStdString()))
                answer.push_back(testsupport::defaultCisInfo(QString::fromStdString(c.get<std::string>())));
            return testsupport::FakeResponse::json(answer);
        });
    }

private slots:
    // The order matters: the host is redirected before the first request is made, and the sign-in
    // needs that redirect to reach the fake operator.
    void init()
    {
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        home->pointHostAt(u"TrueApi"_s, op->http());
        const testsupport::ThrowawaySigner signer(home->file(u"keys"_s));
        // Sign-in takes two steps: the operator hands out a uuid with data to sign, then the
        // signature goes back with the same uuid and the answer carries the token.
        const auto key = json::parse(SUZ_Unit::GetAuthKeyTrueApi().answer.toStdString());
        const auto signIn = SUZ_Unit::SimpleSignInTrueApi(
            QString::fromStdString(key["uuid"]), signer.sign(QByteArray::fromStdString(key["data"]), true));
        createForms();
        Shoes::TokenCRPT = QString::fromStdString(json::parse(signIn.answer.toStdString())["token"]);
        // Drops the sign-in's own requests, so that the counts and the last request seen by a test
        // come from the command under test.
        op->http().clearRequests();
    }
    // The session ends while the operator still exists. Resetting the operator again is harmless
    // for the tests that have already taken it down themselves.
    void cleanup()
    {
        endSession();
        op.reset();
    }

    // The two sides of the block limit: 1000 codes must go in one request with no empty second
    // one, and the 1001st code must open a second block of one.
    void blocksOfAThousand_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("requests");
        QTest::newRow("1000") << 1000 << QList<int>{1000};
        QTest::newRow("1001") << 1001 << QList<int>{1000, 1};
    }
    // The rows keep their order, every row is filled, and the titles are set.
    void blocksOfAThousand()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, requests);
        QStringList codes;
        // The codes run downwards, so they are not in sorted order; a check that sorted the grid
        // would fail the comparison of column 1.
        for (int i = rows - 1; i >= 0; --i)
            codes << code(i);
        fill(codes);

        // Goes through the toolbar action and not the handler, so the connection between the two
        // is covered as well.
        Markirovka->btnCheck->trigger();

        QCOMPARE(requestSizes(), requests);
        QCOMPARE(column(1), codes);
        // The check widens the grid from 3 to 25 columns, and the title grid must follow or the
        // titles would stand over the wrong columns.
        QCOMPARE(Markirovka->sgKod->ColCount(), 25);
        QCOMPARE(Markirovka->sgKodZ->ColCount(), 25);
        QCOMPARE(column(3), QStringList(rows, Vocab::StatusKM(u"INTRODUCED"_s)));
        // The last row is the one that falls into the second block when there are 1001 rows, so
        // this also shows that the block's answer lands at the right offset.
        QCOMPARE(Markirovka->sgKod->Cells(7, rows - 1), u"04600000000017"_s);
        QCOMPARE(Markirovka->sgKodZ->Cells(3, 0), u"Статус"_s);
        QCOMPARE(Markirovka->sgKodZ->Cells(5, 0), u"Наименование (Pr3)"_s);
        QCOMPARE(Markirovka->sgKodZ->Cells(15, 0), u"Дата эмиссии"_s);
        // Columns that stayed empty are hidden and get no title.
        QCOMPARE(Markirovka->sgKodZ->Cells(17, 0), QString());
        // The toolbar must be usable again after the check, the grid must not be open to editing,
        // and a check without errors shows no message.
        QVERIFY(Markirovka->CoolBar1->isEnabled());
        QVERIFY(!Markirovka->sgKod->Editable());
        QVERIFY(prompt->texts().isEmpty());
    }

    // A long check paints the shown grid a handful of times, not inside every block's
    // wait: 2,500 codes in three blocks, the grid repainted once at the end.
    void repaintsOfALongCheck()
    {
        QStringList codes;
        for (int i = 0; i < 2500; ++i)
            codes << code(i);
        fill(codes);
        // A scrolling view receives its paint events on the viewport, so that is the widget to
        // watch. A hidden one would get none, hence the check that it is visible.
        QWidget* view = Markirovka->sgKod->viewport();
        QVERIFY(view->isVisible());
        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                // Returning false lets the event go on to the view, so counting does not suppress
                // the painting.
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        QCoreApplication::processEvents(); // the fill's own paint
        // No paint on the way through the blocks, however slow the machine.
        const int interval = platform::PaintPause::defaultInterval();
        platform::PaintPause::setDefaultInterval(60000);
        // The interval is shared by the whole process; the guard restores it also when a failed
        // comparison returns from the method early.
        const auto restoreInterval =
            qScopeGuard([interval] { platform::PaintPause::setDefaultInterval(interval); });
        // The counter goes on only after the fill's paint has been processed, and events are
        // processed once more before it comes off so that a repaint still pending is counted.
        view->installEventFilter(&counter);
        Markirovka->btnCheck->trigger();
        QCoreApplication::processEvents();
        view->removeEventFilter(&counter);
        QCOMPARE(requestSizes(), (QList<int>{1000, 1000, 500}));
        QCOMPARE(column(3), QStringList(2500, Vocab::StatusKM(u"INTRODUCED"_s)));
        // At least one paint is required too, since a view that never repainted would not show the
        // statuses.
        QVERIFY2(counter.paints >= 1 && counter.paints <= 2, qPrintable(QString::number(counter.paints)));
    }

    void commandsLeaveActNames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("status") << u"btnCheck"_s;
        QTest::newRow("saved GTIN") << u"btnFillGTIN"_s;
        QTest::newRow("catalogue") << u"btnCheckGS"_s;
    }
    // The status and product-data commands untick and hide "Наименования из акта" and
    // show "Отгрузка (ЕАЭС)".
    void commandsLeaveActNames()
    {
        QFETCH(QString, command);
        fill({code(1)});
        // Each control starts in the state opposite to the expected one, so the checks below pass
        // only if the command changes all three.
        Markirovka->cbNameWB->setVisible(true);
        Markirovka->cbNameWB->setChecked(true);
        Markirovka->ckbEaES->setVisible(false);
        if (command == u"btnFillGTIN"_s)
            prompt->expectAnswer(platform::ModalResult::Cancel); // no saved GTIN list yet
        if (command == u"btnCheck"_s)
            Markirovka->btnCheckClick();
        else if (command == u"btnFillGTIN"_s)
            Markirovka->btnFillGTINClick();
        else {
            // A group whose fill is the main window's own: the clothing form would ask
            // the catalogue.
            Shoes::KodTG = u"milk"_s;
            Markirovka->btnCheckGSClick();
        }
        QVERIFY(!Markirovka->cbNameWB->isChecked());
        // isHidden reads the widget's own flag, while isVisible would also be false because of a
        // hidden parent.
        QVERIFY(Markirovka->cbNameWB->isHidden());
        QVERIFY(!Markirovka->ckbEaES->isHidden());
    }

    void blockErrorQuestion_data()
    {
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QList<int>>("requests");
        QTest::addColumn<QString>("unchecked");
        QTest::addColumn<QList<bool>>("statusOfRows"); // rows 0, 999, 1000, 2000, 2499
        // In these 2500 rows the second request covers rows 1001-2000. After Yes only that block
        // stays unchecked.
        QTest::newRow("yes") << QList<int>{2} << QList<bool>{true} << QList<int>{1000, 1000, 500}
                             << u"1001-2000"_s << QList<bool>{true, true, false, true, true};
        // Stopping leaves the rows never asked for as they were, and names them too.
        QTest::newRow("no") << QList<int>{2} << QList<bool>{false} << QList<int>{1000, 1000} << u"1001-2500"_s
                            << QList<bool>{true, true, false, false, false};
        // Failing blocks 1 and 3 leave an answered block between them, so two separate ranges must
        // be named, the last one ending at 2500 and not at a full thousand.
        QTest::newRow("two failed blocks")
            << QList<int>{1, 3} << QList<bool>{true, true} << QList<int>{1000, 1000, 500}
            << u"1-1000, 2001-2500"_s << QList<bool>{false, false, true, false, false};
    }
    // A block that fails asks whether to go on; the rows of the answered blocks are
    // filled, the rows that got no answer keep an empty status and every range of
    // them is named.
    void blockErrorQuestion()
    {
        QFETCH(QList<int>, failing);
        QFETCH(QList<bool>, answers);
        QFETCH(QList<int>, requests);
        QFETCH(QString, unchecked);
        QFETCH(QList<bool>, statusOfRows);
        QStringList codes;
        for (int i = 0; i < 2500; ++i)
            codes << code(i);
        fill(codes);
        failRequests(failing, 500);
        // One answer is queued for each failing block, in the order in which the questions appear.
        for (bool goOn : answers)
            prompt->expectAnswer(goOn ? platform::ModalResult::Yes : platform::ModalResult::No);

        Markirovka->btnCheckClick();

        QCOMPARE(requestSizes(), requests);
        const QStringList texts = prompt->texts();
        // One question per failed block, then a single closing message that names the rows.
        QCOMPARE(texts.size(), answers.size() + 1);
        // The first block to fail holds 1000 codes in every case here, so the count in the
        // question is the same for all of them.
        QCOMPARE(texts[0], u"ОШИБКА 500\nНе удалось проверить статус 1000 кодов\nПродолжить проверку?"_s);
        QCOMPARE(prompt->requests()[0].caption, u"Ошибка проверки статуса"_s);
        // Neighbouring unchecked rows form one range: after No, the failed rows 1001-2000 and the
        // rows 2001-2500 that were not asked for read as 1001-2500.
        QCOMPARE(texts.last(), u"Статус не проверен в строках "_s + unchecked);
        const QString ok = Vocab::StatusKM(u"INTRODUCED"_s);
        // Grid rows count from 0 and the message counts from 1. These are both ends of the first
        // block, the start of the second, and both ends of the third.
        const int rows[] = {0, 999, 1000, 2000, 2499};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Markirovka->sgKod->Cells(3, rows[i]), statusOfRows[i] ? ok : QString());
        QCOMPARE(Markirovka->sgKodZ->Cells(3, 0), u"Статус"_s);
        QVERIFY(Markirovka->ProgressBar1->isHidden());
    }

    // Failures of a check that fits into one request. An empty body and an empty array count as no
    // answer even with status 200, and an error body that is not JSON still has to give a readable
    // message.
    void singleRequestFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << 200 << QByteArray()
                               << u"Получен пустой ответ на запрос. Возможно не подключена ЭЦП"_s;
        QTest::newRow("no elements") << 200 << QByteArray("[]")
                                     << u"Получен пустой ответ на запрос. Возможно не подключена ЭЦП"_s;
        QTest::newRow("per-code errors")
            << 403 << testsupport::cisesFixture(u"info_errors.json"_s)
            << u"Ошибка 403 получения информации о кодах. Расшифровка ошибок в таблице"_s;
        QTest::newRow("not json") << 502 << QByteArray("<html>")
                                  << u"Ошибка 502 получения информации о кодах. Попробуйте позже"_s;
    }
    void singleRequestFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        fill({code(1), u"0104600000000024215BBBBBBBBBBBB"_s});
        op->http().reply(u"POST"_s, kInfo, status, answer);
        Markirovka->btnCheckClick();
        // Comparing the whole list shows that there was exactly one message: with no further block
        // to go on to, no question is asked, and the unchecked rows are added to the error text.
        QCOMPARE(prompt->texts(), QStringList{message + u"\nСтатус не проверен в строках 1-2"_s});
        QVERIFY(Markirovka->CoolBar1->isEnabled());
        QCOMPARE(Markirovka->sgKod->Cells(3, 0), QString()); // not marked "НЕ НАЙДЕН"
    }

    void badCharactersAndNoServer()
    {
        // The second code ends in Cyrillic letters, and the operator refuses the whole request
        // with 400.
        fill({code(1), u"0104600000000017215абв"_s});
        op->http().reply(u"POST"_s, kInfo, 400, "{}");
        Markirovka->btnCheckClick();
        QCOMPARE(prompt->texts().size(), 1);
        // Only the beginning and the end of the message are compared, so on failure the full text
        // is printed.
        QVERIFY2(prompt->texts()[0].startsWith(u"В кодах маркировки 2"_s), qPrintable(prompt->texts()[0]));
        QVERIFY(prompt->texts()[0].endsWith(
            u" обнаружены не допустимые символы\nУдалите эти коды или устраните ошибки. "
            u"Далее проверьте коды заново\nСтатус не проверен в строках 1-2"_s));
        // Clears the recorded messages so that the next comparison sees only the second check.
        prompt->clearRecord();
        // With the operator gone its address no longer answers, which is the case of no
        // connection.
        op.reset();
        Markirovka->btnCheckClick();
        QCOMPARE(prompt->texts(), QStringList{u"Сервер Честного знака не доступен или отсутствует интернет\n"
                                              u"Статус не проверен в строках 1-2"_s});
    }

    // A check that gets no answer leaves the grid as the user had it: the tails shown,
    // the titles and the statuses of an earlier check kept.
    void noAnswerLeavesTheGridAsItWas()
    {
        fill({code(1), code(2)}, 5);
        platform::StringGrid* g = Markirovka->sgKod;
        platform::StringGrid* z = Markirovka->sgKodZ;
        // fill sizes only the code grid, so the title grid is widened by hand before its titles
        // are set.
        z->setColCount(5);
        const QStringList titles{u"№"_s, u"КИ (код идентификации)"_s, u"Ключ и код проверки"_s, u"Статус"_s,
                                 u"Расширенный статус"_s};
        z->setRows(0, titles);
        // A row as an earlier check would leave it. The number, code and tail must come through
        // the failed check, while both status cells must end up empty.
        g->setRows(1, {u"2"_s, code(2), u"\u001d93tail"_s, u"В ОБОРОТЕ"_s, u"old"_s});
        // Both grids get the same widths, and the two columns get different ones, so a width put
        // back on the wrong column or on one grid only would be noticed.
        for (platform::StringGrid* grid : {g, z}) {
            grid->setColWidths(2, 120);
            grid->setColWidths(3, 90);
        }
        op.reset();
        Markirovka->btnCheckClick();
        QCOMPARE(prompt->texts(), QStringList{u"Сервер Честного знака не доступен или отсутствует интернет\n"
                                              u"Статус не проверен в строках 1-2"_s});
        QCOMPARE(g->ColCount(), 5);
        QCOMPARE(z->ColCount(), 5);
        QCOMPARE(z->Rows(0), titles);
        // Layout back, but no earlier status that would pass for this check's.
        QCOMPARE(g->Rows(1), (QStringList{u"2"_s, code(2), u"\u001d93tail"_s, QString(), QString()}));
        for (platform::StringGrid* grid : {g, z}) {
            QCOMPARE(grid->ColWidths(2), 120);
            QCOMPARE(grid->ColWidths(3), 90);
        }
        QVERIFY(Markirovka->CoolBar1->isEnabled());
    }

    // Two ways for the second block to end the check: the connection gives no answer at all, or
    // the answer arrives with nothing in it.
    void stopAfterAnsweredBlocks_data()
    {
        QTest::addColumn<bool>("noAnswer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no answer") << true << u"Сервер Честного знака не доступен или отсутствует интернет"_s;
        QTest::newRow("empty answer")
            << false << u"Получен пустой ответ на запрос. Возможно не подключена ЭЦП"_s;
    }
    // A check that stops in its second block of 3,500 rows keeps what the first block
    // got, titled, and names every row it left unchecked in the one message.
    void stopAfterAnsweredBlocks()
    {
        QFETCH(bool, noAnswer);
        QFETCH(QString, message);
        QStringList codes;
        for (int i = 0; i < 3500; ++i)
            codes << code(i);
        fill(codes);
        // code(1000) opens the second block, so the handler recognises that block by its content
        // and not by counting requests.
        const std::string stopAt = code(1000).toStdString();
        op->http().on(u"POST"_s, kInfo, [stopAt, noAnswer](const testsupport::RecordedRequest& r) {
            const json asked = json::parse(r.body.toStdString());
            if (asked.at(0) == stopAt) {
                testsupport::FakeResponse stop;
                // Without this flag the default response is sent, which is the empty answer of the
                // second case.
                stop.noAnswer = noAnswer;
                return stop;
            }
            json answer = json::array();
            for (const auto& c : asked)
                answer.push_back(testsupport::defaultCisInfo(QString::fromStdString(c.get<std::string>())));
            return testsupport::FakeResponse::json(answer);
        });

        Markirovka->btnCheckClick();

        // Unlike an error status in the middle of a check, this stop asks no question. The rows of
        // the failed block and of the two blocks after it make one range, 1001-3500.
        QCOMPARE(prompt->texts(), QStringList{message + u"\nСтатус не проверен в строках 1001-3500"_s});
        // code(2000) would open the third block; no request may start with it once the second
        // block has stopped the check.
        for (const auto& r : op->http().requests())
            QVERIFY(json::parse(r.body.toStdString()).at(0) != code(2000).toStdString());
        const QString ok = Vocab::StatusKM(u"INTRODUCED"_s);
        QCOMPARE(Markirovka->sgKod->Cells(3, 0), ok);
        QCOMPARE(Markirovka->sgKod->Cells(3, 999), ok);
        // Row 1000 is the first of the failed block, next to the last answered row 999, so the
        // pair pins the border exactly.
        QCOMPARE(Markirovka->sgKod->Cells(3, 1000), QString());
        QCOMPARE(Markirovka->sgKod->Cells(3, 3499), QString());
        QCOMPARE(Markirovka->sgKodZ->Cells(3, 0), u"Статус"_s);
        QVERIFY(Markirovka->ProgressBar1->isHidden());
        QVERIFY(Markirovka->CoolBar1->isEnabled());
    }

    // The next block is asked for while the grid takes in the one before; the user
    // stops the check while it is on its way (a server that holds its answer for a
    // minute): the wait ends at once, the answered rows stay, and the stop heads the
    // message naming the rows left unchecked.
    void stopWhileTheNextBlockIsOnItsWay()
    {
        // With no delay the waiting panel appears at once and its stop button can be pressed; the
        // guard sets 700 again however the test ends.
        platform::UserWait::setPanelDelay(0);
        const auto restoreDelay = qScopeGuard([] { platform::UserWait::setPanelDelay(700); });
        QStringList codes;
        for (int i = 0; i < 3500; ++i)
            codes << code(i);
        fill(codes);
        const std::string heldBlock = code(1000).toStdString();
        // The handler stays with the operator, which is destroyed after the session; the guarded
        // pointer turns null if the window goes first.
        QPointer<QWidget> window = Markirovka;
        op->http().on(u"POST"_s, kInfo, [heldBlock, window](const testsupport::RecordedRequest& r) {
            const json asked = json::parse(r.body.toStdString());
            json answer = json::array();
            for (const auto& c : asked)
                answer.push_back(testsupport::defaultCisInfo(QString::fromStdString(c.get<std::string>())));
            testsupport::FakeResponse response = testsupport::FakeResponse::json(answer);
            if (asked.at(0) == heldBlock) {
                response.delayMs = 60000;
                // Queued, so the press runs from the window's event loop during the wait and not
                // inside this handler.
                QMetaObject::invokeMethod(window, &testsupport::pressStopWhenShown, Qt::QueuedConnection);
            }
            return response;
        });

        testsupport::BoundedRun run;
        Markirovka->btnCheckClick();
        // The first limit, 10000, is far below the 60000 of the held answer, so a wait that did
        // not end with the stop would fail here.
        TEXTORIAN_VERIFY_BOUNDED(run, 10000, 64);

        // The stop's note heads the message, or shows just before it when the event loop
        // ran in between.
        QCOMPARE(prompt->texts().join(u"\r\n"_s),
                 u"Запрос остановлен: ответ сервера не получен\r\n"_s +
                     u"Сервер Честного знака не доступен или отсутствует интернет"_s +
                     u"\nСтатус не проверен в строках 1001-3500"_s);
        // The second request had already gone out when the stop came; the third and fourth must
        // not follow.
        QCOMPARE(requestSizes(), (QList<int>{1000, 1000}));
        const QString ok = Vocab::StatusKM(u"INTRODUCED"_s);
        QCOMPARE(Markirovka->sgKod->Cells(3, 999), ok);
        QCOMPARE(Markirovka->sgKod->Cells(3, 1000), QString());
        QVERIFY(Markirovka->CoolBar1->isEnabled());
        // The waiting panel must be gone from the window too, not merely hidden.
        QVERIFY(!Markirovka->findChild<QWidget*>(u"pStopWait"_s));
    }

    // A grid checked before: its old status columns are emptied first.
    void oldStatusIsEmptied()
    {
        // Five columns, so the grid has both the status column 3 and the extended status column 4
        // to be emptied.
        fill({code(1), code(2)}, 5);
        Markirovka->sgKod->setCells(3, 1, u"old"_s);
        Markirovka->sgKod->setCells(4, 1, u"old"_s);
        // The answer covers only the first of the two codes asked for.
        op->http().on(u"POST"_s, kInfo, [](const auto&) {
            return testsupport::FakeResponse::json(json::array({testsupport::defaultCisInfo(code(1))}));
        });
        Markirovka->btnCheckClick();
        // A code absent from an answered block is marked as not found, whereas rows of a block
        // that got no answer keep an empty status. Column 4 shows that the old text is cleared and
        // not merely overwritten.
        QCOMPARE(Markirovka->sgKod->Cells(3, 1), u"НЕ НАЙДЕН"_s);
        QCOMPARE(Markirovka->sgKod->Cells(4, 1), QString());
    }

    void marketplaceTitles()
    {
        // The held kind decides the column layout: under this one the name goes to column 11,
        // where the ordinary check has it in column 5.
        CodeGridKind::hold(CodeGridKind::Kind::WB);
        fill({code(1)}, 16);
        for (int c = 5; c < 16; ++c)
            Markirovka->sgKod->setCells(c, 0, u"report"_s);
        Markirovka->btnCheckClick();
        // The grid shrinks from 16 to 14 columns, yet the report's own text in column 5 must stay.
        QCOMPARE(Markirovka->sgKod->ColCount(), 14);
        QCOMPARE(Markirovka->sgKodZ->Cells(4, 0), QString()); // empty column 4: hidden, no title
        QCOMPARE(Markirovka->sgKodZ->Cells(10, 0), u"ИНН владельца"_s);
        QCOMPARE(Markirovka->sgKodZ->Cells(11, 0), u"Наименование"_s);
        QCOMPARE(Markirovka->sgKod->Cells(5, 0), u"report"_s);
    }

    // Product data from the saved GTIN list and the GTIN description store.
    void fillFromSavedGtins()
    {
        Markirovka->INN_CZ->setText(u"7700000009"_s);
        // The list and the description store share this base name, made of the group word and the
        // INN, and differ only in their extension.
        const QString base = u"Gtin_"_s +
                             OpisanieGtin::groupWord(Markirovka->cbGrupp->currentText(), Shoes::KodTG) +
                             u"_7700000009"_s;
        QFile list(home->file(base + u".txt"_s));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // The first line tests the quoting: the entity inside the name becomes a plain quote mark,
        // and the semicolon within quotes does not split the field, so a;b lands in one cell. The
        // second line has no quotes at all.
        list.write(platform::toCp1251(u"\"04600000000017\";x;\"Платье &quot;Лето&quot;\";Ромашка;\"a;b\"\r\n"
                                      u"04600000000099;x;Юбка;Фабрика\r\n"_s));
        list.close();
        QFile store(home->file(base + u".ini"_s));
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.write(
            platform::toCp1251(u"[04600000000017]\r\nnameprint=Платье для печати\r\npicture=p.png\r\n"_s));
        store.close();
        // The second code's GTIN, 04600000000024, is in neither file, so its row must stay empty
        // from column 5 on.
        fill({code(1), u"0104600000000024215BBBBBBBBBBBB"_s}, 5);
        // Column 4 lies before the product columns, and a fill must leave it alone.
        Markirovka->sgKod->setCells(4, 1, u"keep"_s);

        Markirovka->btnFillGTINClick();

        QCOMPARE(Markirovka->sgKod->ColCount(), 60);
        // The third, fourth and fifth fields of the line go to columns 5 to 7; the second field is
        // not shown there.
        QCOMPARE(Markirovka->sgKod->Rows(0).mid(5, 3),
                 (QStringList{u"Платье \"Лето\""_s, u"Ромашка"_s, u"a;b"_s}));
        QCOMPARE(Markirovka->sgKod->Cells(31, 0), u"Платье для печати"_s);
        QCOMPARE(Markirovka->sgKod->Cells(57, 0), u"p.png"_s);
        QCOMPARE(Markirovka->sgKod->Cells(4, 1), u"keep"_s);
        QCOMPARE(Markirovka->sgKod->Rows(1).mid(5).join(QString()), QString());
        // The number in these titles is the column less 2: column 31 reads 29 and column 57 reads
        // 55.
        QCOMPARE(Markirovka->sgKodZ->Cells(31, 0), u"Наименование для печати (29)"_s);
        QCOMPARE(Markirovka->sgKodZ->Cells(57, 0), u"Рисунок (55)"_s);
        QCOMPARE(Markirovka->sgKodZ->Cells(40, 0), QString()); // empty "ean": hidden, untitled
    }

    // No list for the INN: asked; an INN failing the check names no file, even when
    // one of its name exists.
    void fillWithoutGtinListAsks_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("listOfThatName");
        QTest::newRow("no list") << u"7700000009"_s << false;
        QTest::newRow("unchecked INN") << u"7700000001"_s << true;
    }
    void fillWithoutGtinListAsks()
    {
        QFETCH(QString, inn);
        QFETCH(bool, listOfThatName);
        Markirovka->INN_CZ->setText(inn);
        // Writes a list under exactly the name this INN would give, so the question can come only
        // from the INN being refused and not from the file's absence.
        if (listOfThatName)
            home->write(u"Gtin_"_s +
                            OpisanieGtin::groupWord(Markirovka->cbGrupp->currentText(), Shoes::KodTG) + u'_' +
                            inn + u".txt"_s,
                        QByteArray("04600000000017;x;Name\r\n"));
        fill({code(1)});
        prompt->expectAnswer(platform::ModalResult::Cancel);
        Markirovka->btnFillGTINClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Для Вашего ИНН нет сохраненных GTIN. Хотите запросить их сейчас?"_s});
        // After Cancel the grid keeps its three columns; the fill must not widen it before it has
        // data.
        QCOMPARE(Markirovka->sgKod->ColCount(), 3);
    }

    // The scanners' information mode: the operator's answer on the code becomes the
    // report of the code information window, which shows modally; an EAN-13 is a
    // product, not a code, and asks the operator nothing.
    void scannedCodeInformation_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<bool>("asksOperator");
        QTest::newRow("code") << code(1) << true;
        QTest::newRow("EAN-13") << u"4600000000017"_s << false;
    }
    void scannedCodeInformation()
    {
        QFETCH(QString, scanned);
        QFETCH(bool, asksOperator);
        // Only a marking code has a tail, set off by the group separator character; the EAN-13 is
        // passed on bare.
        const QString tail = asksOperator ? u"\u001d93abcd"_s : QString();
        QString shown;
        QString caption;
        // The window is modal, so the call below returns only once it is closed. The timer fires
        // inside the window's own event loop, reads the text and closes it.
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, InfoKM, [&] {
            if (!InfoKM->isVisible())
                return;
            // Stopped before the window closes, so a later tick cannot read it again.
            watch.stop();
            shown = InfoKM->reKod->toPlainText();
            caption = InfoKM->windowTitle();
            InfoKM->close();
        });
        watch.start();
        scanLookups().showCodeInformation(scanned, scanned + tail);

        // The caption is filled only if the window was seen, so this also proves that it opened
        // for the EAN-13.
        QCOMPARE(caption, u"Информация о коде маркировки в ГИС МТ и ГС1"_s);
        QCOMPARE(shown.contains(u"ИНФОРМАЦИЯ О КОДЕ МАРКИРОВКИ"_s), asksOperator);
        // The report names the code as scanned, with its tail.
        QCOMPARE(shown.contains(scanned) && shown.contains(u"93abcd"_s), asksOperator);
        QCOMPARE(requestSizes(), asksOperator ? QList<int>{1} : QList<int>{});
        // The operator is asked about the code alone; the tail appears in the report but not in
        // the request.
        if (asksOperator)
            QCOMPARE(json::parse(op->http().last().body.toStdString()), json::array({scanned.toStdString()}));
    }

    // The scanners' print mode fills the product columns with the grid's own
    // commands: 1 from the saved GTIN list, 2 from the national catalogue.
    void scannedProductColumns()
    {
        fill({code(1)});
        prompt->expectAnswer(platform::ModalResult::Cancel);
        scanLookups().fillProductColumns(1);
        QCOMPARE(prompt->texts(),
                 QStringList{u"Для Вашего ИНН нет сохраненных GTIN. Хотите запросить их сейчас?"_s});

        Shoes::KodTG = u"milk"_s;
        QStringList asked;
        // The lookup is a replaceable function, so the test can record the GTINs asked for without
        // a catalogue.
        CodeStatus::InfoTovarGS_sgKod = [&](const QString& gtin, int) {
            asked << gtin;
            return 200;
        };
        scanLookups().fillProductColumns(2);
        // Replaced before the comparison, because a failing QCOMPARE returns at once and would
        // leave a lambda that refers to locals already gone.
        CodeStatus::InfoTovarGS_sgKod = [](const QString&, int) { return 0; };
        // The 14-digit 04600000000017 of the code is looked up without its leading zero.
        QCOMPARE(asked, QStringList{u"4600000000017"_s});
    }

    // Product data from the national catalogue (its lookup stands in here): one lookup
    // per run of one GTIN, the rows between copied; a 429 is asked again once.
    void fillFromCatalogue()
    {
        Shoes::KodTG = u"milk"_s;
        QStringList asked;
        int tooMany = 1;
        CodeStatus::InfoTovarGS_sgKod = [&](const QString& gtin, int row) {
            asked << gtin;
            // Only GTINs ending in 9 reach the decrement, so the first lookup of 4600000000099
            // returns 429 and the second one succeeds.
            if (gtin.endsWith(u'9') && tooMany-- > 0)
                return 429;
            // The lookup itself writes the cells of the row it is given; the command has to copy
            // them to the other rows of that GTIN.
            Markirovka->sgKod->setCells(5, row, u"Товар "_s + gtin);
            Markirovka->sgKod->setCells(6, row, u"attr"_s);
            return 200;
        };
        // Deliberately out of order, with the two codes of one GTIN after another GTIN and an
        // 18-digit package code at the end.
        fill({u"0104600000000099215X"_s, code(2), code(1), u"046000000000000017"_s});
        Markirovka->btnCheckGSClick();
        CodeStatus::InfoTovarGS_sgKod = [](const QString&, int) { return 0; };

        // Three lookups for four rows: one for the pair sharing a GTIN, two for the one refused at
        // first, none for the package code.
        QCOMPARE(asked, (QStringList{u"4600000000017"_s, u"4600000000099"_s, u"4600000000099"_s}));
        // The rows come out sorted by code, which brings equal GTINs together so that one lookup
        // serves the whole run.
        QCOMPARE(column(1),
                 (QStringList{u"0104600000000017215100000000001"_s, u"0104600000000017215100000000002"_s,
                              u"0104600000000099215X"_s, u"046000000000000017"_s}));
        // Row 1 holds the copy: the lookup ran once for this GTIN, yet both rows have the name and
        // the attribute.
        QCOMPARE(Markirovka->sgKod->Cells(5, 1), u"Товар 4600000000017"_s);
        QCOMPARE(Markirovka->sgKod->Cells(6, 1), u"attr"_s);
        QCOMPARE(Markirovka->sgKod->Cells(5, 3), QString());
        QCOMPARE(Markirovka->sgKod->ColCount(), 50);
        QCOMPARE(Markirovka->sgKodZ->Cells(5, 0), u"Наименование (Pr3)"_s);
    }

    void packageContents_data()
    {
        QTest::addColumn<QStringList>("firstChildren");
        QTest::addColumn<QStringList>("secondChildren");
        QTest::newRow("three and two")
            << QStringList{u"c1"_s, u"c2"_s, u"c3"_s} << QStringList{u"d1"_s, u"d2"_s};
        // A package whose only child fills the cleared grid's one row: the next
        // package's children come after it.
        QTest::newRow("lone first child") << QStringList{u"c1"_s} << QStringList{u"d1"_s, u"d2"_s};
        QTest::newRow("two lone children") << QStringList{u"c1"_s} << QStringList{u"d1"_s};
    }
    // Two packages and two unit codes: each package's contents in turn, then the units.
    void packageContents()
    {
        QFETCH(QStringList, firstChildren);
        QFETCH(QStringList, secondChildren);
        const QString sscc1 = u"046000000000000017"_s, sscc2 = u"046000000000000024"_s;
        // Captured by value in the handler below, which stays with the operator after this method
        // has returned.
        const std::map<std::string, QStringList> contents{{sscc1.toStdString(), firstChildren},
                                                          {sscc2.toStdString(), secondChildren}};
        op->http().on(u"POST"_s, kInfo, [contents](const testsupport::RecordedRequest& r) {
            const json asked = json::parse(r.body.toStdString());
            // Anything other than a single known package gets 400, so sending a unit code, or two
            // packages together, would show up as an error message.
            if (asked.size() != 1 || !contents.contains(asked[0].get<std::string>()))
                return testsupport::FakeResponse::json(json::object(), 400);
            json child = json::array();
            for (const QString& c : contents.at(asked[0].get<std::string>()))
                child.push_back(c.toStdString());
            return testsupport::FakeResponse::json(
                json::array({json{{"cisInfo", {{"cis", asked[0]}, {"child", child}}}}}));
        });
        // Units and packages alternate, so the expected order, with the units last, cannot come
        // about by leaving rows in place. In the first case it is c1, c2, c3, d1, d2, code(1),
        // code(2).
        fill({code(1), sscc1, code(2), sscc2});
        Markirovka->nViwAgregat->trigger();
        const QStringList expected = firstChildren + secondChildren + QStringList{code(1), code(2)};
        QCOMPARE(column(1), expected);
        // Column 0 must be renumbered from 1 over the new rows, since the old numbers belong to
        // the grid before the packages were opened.
        QStringList numbers;
        for (int i = 1; i <= expected.size(); ++i)
            numbers << QString::number(i);
        QCOMPARE(column(0), numbers);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QVERIFY(prompt->texts().isEmpty());
    }

    void packageFailures()
    {
        // A grid with unit codes only has nothing to open, and the command says so.
        fill({code(1)});
        Markirovka->nViwAgregatClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"В таблице отсутствуют КИТУ (КИГУ), смотреть нечего!\n"
                             u"Считайте КИТУ (КИГУ) сканером или загрузите из csv (pdf)."_s});
        prompt->clearRecord();
        // The answer has the code's information but no list of children, which counts as a package
        // without contents.
        op->http().replyJson(u"POST"_s, kInfo, json::array({json{{"cisInfo", {{"cis", "x"}}}}}));
        fill({u"046000000000000017"_s, u"046000000000000024"_s});
        prompt->expectAnswer(platform::ModalResult::No);
        Markirovka->nViwAgregatClick();
        QCOMPARE(prompt->texts(), (QStringList{u"Код 046000000000000017 не содержит вложенных элементов"_s,
                                               u"Не удалось просмотреть коды в упаковке 046000000000000017\n"
                                               u"Продолжить проверку?"_s}));
        // Two packages but one request: No after the first one stops the view before the second is
        // asked for.
        QCOMPARE(op->http().hits(u"POST"_s, kInfo), 1);
    }

    void receiptOfARow()
    {
        // Ten columns, because the receipt's identifier is read from column 9, the last one; it
        // then becomes part of the request path.
        fill({code(1)}, 10);
        Markirovka->sgKod->setCells(9, 0, u"rcpt-1"_s);
        Markirovka->nShowDoc->trigger();
        QCOMPARE(op->http().last().path, u"/api/v4/true-api/receipt/rcpt-1/info"_s);
        QCOMPARE(op->http().last().query, u"body=true&content=true"_s);
        QVERIFY(prompt->texts().isEmpty());
    }

    // Extra label columns: titles from the first line, rows in order, lines beyond the
    // grid's rows left out.
    void extraColumnsFromCsv()
    {
        const QString csv = home->file(u"extra.csv"_s);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Three data lines for a grid of two rows: the first line gives the titles, and the line
        // with 50 has no row to go to.
        f.write(platform::toCp1251(u"Размер;Цвет\r\n46;синий\r\n48;красный\r\n50;белый\r\n"_s));
        f.close();
        fill({code(1), code(2)});
        prompt->expectFile(csv);
        Markirovka->nDopRek->trigger();
        QCOMPARE(prompt->requests().first().caption, u"Файл с дополнительными параметрами этикетки"_s);
        // The three columns present grow by the two in the file, and the new ones start at column
        // 3, right after the tail.
        QCOMPARE(Markirovka->sgKod->ColCount(), 5);
        QCOMPARE(Markirovka->sgKodZ->Rows(0).mid(3), (QStringList{u"Размер"_s, u"Цвет"_s}));
        QCOMPARE(Markirovka->sgKod->Rows(1).mid(3), (QStringList{u"48"_s, u"красный"_s}));
        QCOMPARE(Markirovka->sgKod->ColWidths(2), -1);

        // A path that does not exist must end in a message about file access.
        prompt->expectFile(home->file(u"missing.csv"_s));
        Markirovka->nDopRekClick();
        QCOMPARE(prompt->lastText(), u"Ошибка доступа к файлу"_s);
    }

    void tailSwitch()
    {
        fill({code(1)});
        // The literal is split after the separator because a hex escape takes in every hex digit
        // that follows: written in one piece, the 9 and 2 would become part of the character.
        Markirovka->sgKod->setCells(2, 0,
                                    u"91EE07\x1d"
                                    u"92tail"_s);
        // Lays out the columns first, so that the tail column has a real width before it is
        // hidden.
        Markirovka->CorrektColumn();
        QVERIFY(Markirovka->sgKod->ColWidths(2) > 0);
        Markirovka->cbTail->setChecked(true);
        // Setting the box from code does not emit clicked, so the handler is called directly.
        Markirovka->cbTailClick();
        // A width of -1 is how the grid reports a hidden column; both grids must agree so the
        // titles stay over their columns.
        QCOMPARE(Markirovka->sgKod->ColWidths(2), -1);
        QCOMPARE(Markirovka->sgKodZ->ColWidths(2), -1);
        // Keeps the symbol drawn without the tail, to compare it with the one drawn after the tail
        // is switched on again.
        const QImage cut = Markirovka->imgBarcode->pixmap().toImage();
        Markirovka->cbTail->setChecked(false);
        Markirovka->cbTailClick();
        QVERIFY(Markirovka->sgKod->ColWidths(2) > 0);
        QCOMPARE(Markirovka->sgKodZ->ColWidths(2), Markirovka->sgKod->ColWidths(2));
        QVERIFY(Markirovka->imgBarcode->pixmap().toImage() != cut); // the tail is back in the symbol
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class definition.
TEXTORIAN_TEST_MAIN(TestCodeStatus)
#include "tst_codestatus.moc"
