/*
 * Runs the sticker buttons of the marketplace window against local fake servers and checks the
 * requests sent, the files and database rows stored, the tables filled and the pages printed. For
 * OZON, postings() fills the table and labelTask() scripts the server; a click creates the task,
 * and the tests then call the timer's handler by hand, one call per poll, before waiting for the
 * download thread. For Wildberries, wbTasks() prepares the table and the answer is handled within
 * the click itself. Server replies and prompt answers must be set before the step that uses them.
 * The fakes share one HTTP service, which has to outlive both them and the window.
 */
#include "StickerFixtures.h"
#include "StickerPictures.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "labels/BarcodeEncoder.h"
#include "labels/LabelPreview.h"
#include "labels/LabelReport.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsStickers.h"
#include "marketplaces/FbsUnit.h"
#include "platform/AtomicFile.h"
#include "platform/Home.h"
#include "platform/StringGrid.h"
#include "support/Bounded.h"
#include "support/FakeMarketplaces.h"
#include "support/HostileHttpServer.h"
#include "support/LabelDecode.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Marketplace;
using platform::ModalResult;
using testsupport::FakeOzon;
using testsupport::FakeResponse;
using testsupport::HostileHttpServer;
using testsupport::StickerPage;

// OZON package labels: the label task created and polled once per tick until it is
// completed, the file fetched on a thread of its own into "!OZON!" under a clean
// name, and read into the assembly table.
class TestFbsLabels : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    // The fakes below are built on this service, so it is created before them and released after
    // them.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeOzon> ozon;
    // Empty until a Wildberries test makes it; the OZON tests never do.
    std::unique_ptr<testsupport::FakeWildberries> wb;
    // Paths the window wanted to open, collected by the replacement for openWithShell set in
    // init().
    QStringList opened;

    // Two new postings listed, both marked.
    void postings()
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        f->show();
        f->cbViborMP->setCurrentIndex(1);
        f->cbViborMPSelect();
        // The credentials are typed straight into the fields, so no cabinet file is needed.
        f->edClientId->setText(FakeOzon::sampleClientId());
        f->edApiKey->setText(FakeOzon::sampleApiKey());
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        f->ClearSgOzon();
        f->InitSgOzon();
        // Twenty columns, because cells as far right as 18 are used.
        f->sgOzon->setColCount(20);
        f->sgOzon->setRowCount(3);
        const QStringList titles{u"№"_s, u"Номер заказа"_s, u"Артикул, название"_s, u"Цена, валюта"_s};
        for (int col = 0; col < titles.size(); ++col)
            f->sgOzon->setCells(col, 0, titles[col]);
        f->sgOzon->setCells(9, 0, u"SKU"_s);
        for (int row = 1; row <= 2; ++row) {
            f->sgOzon->setCells(0, row, QString::number(row));
            // Gives 0123456789-0001-1 and 0123456789-0002-1, the numbers that labelPdf() prints.
            // The two must stay equal, or the stickers would find no posting.
            f->sgOzon->setCells(1, row, u"0123456789-000%1-1"_s.arg(row));
            f->sgOzon->setCells(2, row, u"PL-42 Платье"_s);
            f->sgOzon->setCells(9, row, u"11%1"_s.arg(row));
        }
        // Indexed by table row, so there is one entry for the heading and two for the postings.
        FbsUnit::Unit.RowChecks = QList<bool>(3, true);
        // Set last, because the marketplace and cabinet handlers called above set the mode
        // themselves.
        FbsUnit::Unit.GridMode = FbsUnit::Grid::ZakazNew;
    }
    // A failure gives an empty array, which the caller has to check. The file is read in full
    // before the temporary folder goes away with the function.
    QByteArray labelPdf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"l.pdf"_s);
        // The second page carries its number in two pieces, "0123456789-0002" and "-1", so reading
        // it back works only if neighbouring pieces are joined.
        if (!testsupport::writeStickerPdf(path, {{{u"0123456789-0001-1"_s}, u"OZ-QR-1"_s},
                                                 {{u"0123456789-0002"_s, u"-1"_s}, u"OZ-QR-2"_s}}))
            return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Scripts a whole task: creation answers with tasks 5001 and 5002, the first poll finds the
    // task pending and the second finds it completed with the given file address. A test therefore
    // needs two ticks to reach the download.
    void labelTask(const QString& fileUrl)
    {
        http->replyJson(u"POST"_s, u"/ozon/v3/posting/fbs/package-label/create"_s,
                        {{"tasks",
                          {{{"task_id", 5001}, {"task_type", "big_label"}},
                           {{"task_id", 5002}, {"task_type", "small_label"}}}}});
        http->replySequence(
            u"POST"_s, u"/ozon/v2/posting/fbs/package-label/get"_s,
            {FakeResponse::json({{"result", {{"status", "pending"}, {"file_url", ""}}}}),
             FakeResponse::json(
                 {{"result", {{"status", "completed"}, {"file_url", fileUrl.toStdString()}}}})});
    }
    // Wildberries tasks 7001... listed, all marked, at the chosen sticker size.
    void wbTasks(int count, const QString& size)
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Wb)));
        wb = std::make_unique<testsupport::FakeWildberries>(*http);
        // Written before the window is used, so its requests go to the fake and not to the real
        // service.
        AppSettings::write(AppSettings::HostWbMarketplace, wb->marketplaceRoot());
        f->show();
        f->cbViborMP->setCurrentIndex(0);
        f->cbViborMPSelect();
        f->edApiKeyWB->setText(testsupport::FakeWildberries::sampleToken());
        f->cbStickerSize->setCurrentText(size);
        f->InitSgOzon();
        f->sgOzon->setColCount(20);
        // One row more than the tasks, for the heading; row 1 holds task 7001, row 2 holds 7002
        // and so on.
        f->sgOzon->setRowCount(count + 1);
        for (int row = 1; row <= count; ++row)
            f->sgOzon->setCells(1, row, QString::number(7000 + row));
        FbsUnit::Unit.RowChecks = QList<bool>(count + 1, true);
    }
    // Every file under the home, by its path relative to it.
    QStringList homeFiles() const
    {
        QStringList files;
        // Without QDir::Hidden in the filter, names that begin with a dot are left out of the
        // list.
        QDirIterator it(platform::homeDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(platform::homeDir()).relativeFilePath(it.next());
        return files;
    }

private slots:
    // The server runs and its address is in the settings before the forms exist, so the window
    // cannot pick up another host.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        ozon = std::make_unique<FakeOzon>(*http);
        AppSettings::write(AppSettings::HostOzon, ozon->root());
        createForms();
        f = FbsForm;
        QVERIFY(f);
        opened.clear();
        // Stands in for the system's file opener: nothing is started on the machine, and the test
        // can see which file would have been.
        f->openWithShell = [this](const QString& path) { opened << path; };
    }
    // The session ends while the service is still alive, so closing forms cannot reach a freed
    // server. After that the fakes go before the service they were built on.
    void cleanup()
    {
        if (f)
            f->hide();
        endSession();
        wb.reset();
        ozon.reset();
        http.reset();
    }

    // The rows fix the naming rule: drop the query, take what follows the last slash or backslash,
    // keep a limited set of characters and end in .pdf. For "C:\Windows\evil.exe" the last part is
    // evil.exe, which lacks the ending and becomes evil.exe.pdf.
    void labelFileName_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("OZON's own") << u"https://cdn.example/labels/ticket-45.pdf"_s << u"ticket-45.pdf"_s;
        QTest::newRow("up the tree") << u"../../x"_s << u"x.pdf"_s;
        QTest::newRow("absolute path") << u"/etc/passwd"_s << u"passwd.pdf"_s;
        QTest::newRow("Windows path") << u"C:\\Windows\\evil.exe"_s << u"evil.exe.pdf"_s;
        // The query has to go before the last slash is looked for; otherwise the name would come
        // out as y.pdf.
        QTest::newRow("query") << u"https://h/t/ticket-9?name=../../y.pdf"_s << u"ticket-9.pdf"_s;
        // Nothing usable is left of two dots, so a fixed name takes over.
        QTest::newRow("dots only") << u"https://h/.."_s << u"labels.pdf"_s;
        // The percent sign, semicolon and space are dropped while the digits after the percent
        // sign stay. The ending is recognised in capitals and written in small letters, not added
        // a second time.
        QTest::newRow("other characters") << u"https://h/a%20b;rm -rf.PDF"_s << u"a20brm-rf.pdf"_s;
    }
    void labelFileName()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(FbsUnit::LabelFileName(address), name);
    }

    // Two tasks listed, the first polled: one request per tick, the timer going again
    // while the task is pending and stopping once it is completed; the file fetched
    // into "!OZON!", opened, and its stickers paired with the marked postings.
    void labelTaskCompleted()
    {
        postings();
        labelTask(http->baseUrl() + u"/files/ticket-77.pdf"_s);
        const QByteArray pdf = labelPdf();
        QVERIFY(!pdf.isEmpty());
        http->reply(u"GET"_s, u"/files/ticket-77.pdf"_s, 200, pdf, u"application/pdf"_s);
        f->sbSaveSticker->click();
        const auto create = http->last();
        QCOMPARE(create.path, u"/ozon/v3/posting/fbs/package-label/create"_s);
        // Both marked postings go into one request instead of one request each.
        QCOMPARE(QJsonDocument::fromJson(create.body).object()[u"posting_numbers"_s].toArray().size(), 2);
        QCOMPARE(f->cbTask->count(), 2);
        // The list shows "number : type", and the first entry is the one that gets polled.
        QCOMPARE(f->cbTask->currentText(), u"5001 : big_label"_s);
        QVERIFY(f->tmrTicket->isActive());
        // Five seconds between polls. The test does not wait for them but calls the handler
        // itself.
        QCOMPARE(f->tmrTicket->interval(), 5000);
        // The button stays off from the click until the download has ended, so a second task
        // cannot be started meanwhile; other tests wait for it to come back as the sign of the
        // end.
        QVERIFY(!f->sbSaveSticker->isEnabled());

        f->tmrTicketTimer();
        QCOMPARE(http->hits(u"POST"_s, u"/ozon/v2/posting/fbs/package-label/get"_s), 1);
        // The task number came as a JSON number but is sent as a string; toString() on a number
        // would give an empty text and fail here.
        QCOMPARE(QJsonDocument::fromJson(http->last().body).object()[u"task_id"_s].toString(), u"5001"_s);
        QVERIFY(f->tmrTicket->isActive());

        // Queued before the second tick, which leads to the question. OK opens the file, while
        // Cancel leaves it saved but unopened.
        prompt->expectAnswer(ModalResult::OK);
        f->tmrTicketTimer();
        QCOMPARE(http->hits(u"POST"_s, u"/ozon/v2/posting/fbs/package-label/get"_s), 2);
        QVERIFY(!f->tmrTicket->isActive());
        const QString saved =
            QDir(FbsUnit::MarketplaceFolder(Marketplace::Ozon)).filePath(u"ticket-77.pdf"_s);
        // The download runs on its own thread, so the result is awaited with the event loop
        // turning; a plain comparison here would come too early.
        QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{saved}, 20000);
        QVERIFY(f->sbSaveSticker->isEnabled());
        QCOMPARE(f->sgFbs->ColCount(), 11);
        // The number printed in two pieces has been joined and matched with the second posting.
        QCOMPARE(f->sgFbs->Cells(1, 2), u"0123456789-0002-1"_s);
        QCOMPARE(f->sgFbs->Cells(9, 2), u"OZ-QR-2"_s);
        QCOMPARE(f->sgFbs->Cells(5, 1), u"OZ-QR-1"_s);
        QCOMPARE(f->sgFbs->Cells(10, 1), u"1"_s);
        QVERIFY(f->edPdfPath->text().isEmpty());
        // The table had been in ZakazNew mode; reading the stickers moves the window over to the
        // assembly template.
        QCOMPARE(FbsUnit::Unit.GridMode, FbsUnit::Grid::FBS);
        QVERIFY(prompt->verifyDone());
    }

    // A downloaded label file without sticker numbers: the seller is told to open it by
    // hand, and the button to do so is offered.
    void labelFileWithoutNumbers()
    {
        postings();
        labelTask(http->baseUrl() + u"/files/ticket-78.pdf"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"l.pdf"_s);
        // The pages carry codes but the word "OZON" where a posting number would be, so there is
        // nothing to pair with the table.
        QVERIFY(
            testsupport::writeStickerPdf(path, {{{u"OZON"_s}, u"OZ-QR-1"_s}, {{u"OZON"_s}, u"OZ-QR-2"_s}}));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        http->reply(u"GET"_s, u"/files/ticket-78.pdf"_s, 200, pdf.readAll(), u"application/pdf"_s);
        f->sbSaveSticker->click();
        f->tmrTicketTimer();
        prompt->expectAnswer(ModalResult::OK);
        f->tmrTicketTimer();
        QTRY_COMPARE_WITH_TIMEOUT(prompt->lastText(),
                                  u"Не удалось извлечь номера стикеров из файла\r\n"
                                  u"Попробуйте открыть файл со стикерами самостоятельно"_s,
                                  20000);
        QVERIFY(f->sbOpenPdf->isVisible());
        QVERIFY(!f->pScaner->isVisible());
        QVERIFY(f->edPdfPath->text().isEmpty());
        QVERIFY(prompt->verifyDone());
    }

    // A hostile address is saved inside "!OZON!" under a clean name; a body that is
    // no PDF is refused and nothing is written.
    void hostileLabelFile_data()
    {
        // An empty saved name marks a row where the file must be refused.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("saved");
        QTest::newRow("up the tree") << u"?to=../../../x.pdf"_s << QByteArray("%PDF-1.4\n%%EOF\n")
                                     << u"label.pdf"_s;
        // The reply still claims to be application/pdf, so the refusal has to come from the body
        // itself.
        QTest::newRow("not a PDF") << QString() << QByteArray("<html>login</html>") << QString();
    }
    void hostileLabelFile()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QFETCH(QString, saved);
        postings();
        labelTask(http->baseUrl() + u"/files/label"_s + query);
        http->reply(u"GET"_s, u"/files/label"_s, 200, body, u"application/pdf"_s);
        f->sbSaveSticker->click();
        // Taken before the polling, so whatever the download adds shows up as a difference.
        const QStringList before = homeFiles();
        f->tmrTicketTimer();
        if (saved.isEmpty()) {
            f->tmrTicketTimer();
            QTRY_COMPARE_WITH_TIMEOUT(
                prompt->lastText(),
                u"He удалось скачать файл со стикерами. Скачайте его в личном кабинете OZON\r\n"_s +
                    FbsUnit::kLabelNotPdf,
                20000);
            QCOMPARE(homeFiles(), before);
        } else {
            prompt->expectAnswer(ModalResult::Cancel);
            f->tmrTicketTimer();
            QTRY_VERIFY_WITH_TIMEOUT(f->sbSaveSticker->isEnabled(), 20000);
            QStringList after = homeFiles();
            // Strikes out what was there before; what remains is exactly what the download
            // created, wherever under the home it was put.
            for (const QString& file : before)
                after.removeOne(file);
            // The dots in the query have no effect: the last part of the path is "label", the
            // ending is added, and the file lands in the marketplace folder.
            QCOMPARE(after, QStringList{u"!OZON!/"_s + saved});
            QVERIFY(opened.isEmpty());
        }
        QVERIFY(prompt->verifyDone());
    }

    // A label file that does not arrive: the seller reads one Russian text per cause,
    // never the socket's own words, and may ask again.
    void labelDownloadFailed_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("told");
        QTest::newRow("refused") << u"refused"_s
                                 << u"Нет связи с сервером OZON: он не доступен или отказал в подключении"_s;
        QTest::newRow("error status") << u"404"_s << u"Сервер OZON ответил ошибкой 404"_s;
        // The body starts like a PDF and is cut short, and the seller gets the same words as for a
        // file that is no PDF.
        QTest::newRow("broken off") << u"broken"_s << FbsUnit::kLabelNotPdf;
        QTest::newRow("too slow") << u"drip"_s << u"Сервер OZON не ответил вовремя"_s;
    }
    void labelDownloadFailed()
    {
        QFETCH(QString, cause);
        QFETCH(QString, told);
        postings();
        // Declared outside the branches because the server must live until the download has ended,
        // well after its branch is left.
        std::unique_ptr<testsupport::HostileHttpServer> hostile;
        QString address = http->baseUrl() + u"/files/ticket-79.pdf"_s;
        if (cause == u"refused"_s) {
            // A port that was just free: nothing listens there.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            // The port is read while the probe still listens, because a closed QTcpServer reports
            // port 0.
            address = u"http://127.0.0.1:%1/ticket-79.pdf"_s.arg(probe.serverPort());
            probe.close();
        } else if (cause == u"404"_s) {
            http->reply(u"GET"_s, u"/files/ticket-79.pdf"_s, 404, "Not Found", u"text/plain"_s);
        } else {
            // Dripping one byte at a time outlasts the request's deadline of a second.
            AppSettings::write(AppSettings::HostRequestDeadline, u"1"_s);
            SUZ_Unit::installExchangeLog();
            using B = testsupport::HostileHttpServer::Behaviour;
            // Both behaviours begin with a proper PDF heading, so the first bytes alone do not
            // give the failure away.
            hostile = std::make_unique<testsupport::HostileHttpServer>(
                cause == u"broken"_s ? B::DropMidBody : B::Drip, "%PDF-1.4\n");
            address = hostile->url() + u"/ticket-79.pdf"_s;
        }
        labelTask(address);
        f->sbSaveSticker->click();
        // The first tick finds the task pending; the second finds it completed and starts the
        // download.
        f->tmrTicketTimer();
        f->tmrTicketTimer();
        QTRY_VERIFY_WITH_TIMEOUT(f->sbSaveSticker->isEnabled(), 20000);
        // The first line is the same for each cause, and the second names the cause.
        QCOMPARE(prompt->lastText(),
                 u"He удалось скачать файл со стикерами. Скачайте его в личном кабинете OZON\r\n"_s + told);
        QVERIFY(
            !QFile::exists(QDir(FbsUnit::MarketplaceFolder(Marketplace::Ozon)).filePath(u"ticket-79.pdf"_s)));
        QVERIFY(prompt->verifyDone());
    }

    // A label task whose status never comes "completed" is polled a bounded number of
    // times; an answer that cannot be read ends the polling at once. Either way the
    // seller is told and may ask again.
    void labelTaskPollingEnds_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("polls");
        QTest::addColumn<QString>("told");
        const QString unread = u"Не удалось прочитать ответ OZON о задании на формирование этикеток 5001\r\n"
                               u"Скачайте этикетки в личном кабинете OZON"_s;
        // The expected text spells out 60, so it has to change together with kMaxTicketPolls.
        QTest::newRow("never completed")
            << QByteArray(R"({"result":{"status":"in_progress","file_url":""}})") << TFbsForm::kMaxTicketPolls
            << u"OZON не подготовил этикетки за 60 проверок задания 5001\r\n"
               u"Скачайте этикетки в личном кабинете OZON"_s;
        QTest::newRow("truncated JSON") << QByteArray("{\"result\":{\"status\":\"in_pro") << 1 << unread;
        QTest::newRow("HTML page") << QByteArray("<html><body>502 Bad Gateway</body></html>") << 1 << unread;
        // The length is given because the data begins with a zero byte; without it the array would
        // end there and be empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\x89PNG\r\n", 9) << 1 << unread;
        QTest::newRow("no status") << QByteArray(R"({"result":{"file_url":""}})") << 1 << unread;
    }
    // Each row names the exact number of requests: as many as the limit for a task that stays in
    // progress, and a single one for an answer that cannot be read.
    void labelTaskPollingEnds()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, polls);
        QFETCH(QString, told);
        postings();
        labelTask(QString());
        // Takes the place of the pending and completed answers set by labelTask(), so each poll
        // gets the same reply.
        http->reply(u"POST"_s, u"/ozon/v2/posting/fbs/package-label/get"_s, 200, answer);
        f->sbSaveSticker->click();
        // The five spare ticks let a timer that runs past its limit be noticed, while the bound
        // keeps the loop from running for ever. With a limit of 60 the loop makes at most 65
        // turns.
        for (int tick = 0; tick < polls + 5 && f->tmrTicket->isActive(); ++tick)
            f->tmrTicketTimer();
        QVERIFY(!f->tmrTicket->isActive());
        QCOMPARE(http->hits(u"POST"_s, u"/ozon/v2/posting/fbs/package-label/get"_s), polls);
        QCOMPARE(prompt->texts(), QStringList{told});
        QVERIFY(f->sbSaveSticker->isEnabled());

        // Asked again, the new task is polled afresh.
        f->sbSaveSticker->click();
        QVERIFY(f->tmrTicket->isActive());
        f->tmrTicketTimer();
        QCOMPARE(http->hits(u"POST"_s, u"/ozon/v2/posting/fbs/package-label/get"_s), polls + 1);
        // Shows that the count starts anew: after a full run of polls the new task's first one
        // leaves the timer going. In the rows with an unreadable answer that first poll ends it
        // again.
        QCOMPARE(f->tmrTicket->isActive(), polls > 1);
        // Stopped by hand so that no late tick sends a request during cleanup; the messages from
        // the second round are then dropped from the record.
        f->tmrTicket->stop();
        prompt->clearRecord();
    }

    // A label file that drips in: the window waits with the stop panel shown on it,
    // and the user's stop ends the download at once; nothing is saved, the button is
    // back and the seller is told.
    void labelDownloadStopped()
    {
        // Longer than the 20 seconds the test waits, so the download cannot end by its deadline
        // and only the stop can explain a timely finish.
        AppSettings::write(AppSettings::HostRequestDeadline, u"60"_s);
        postings();
        HostileHttpServer drip(HostileHttpServer::Behaviour::Drip);
        labelTask(drip.url() + u"/files/ticket-9.pdf"_s);
        bool panelShown = false;
        // Becomes null if the window is destroyed, so a late call of the function below ends
        // quietly.
        QPointer<TFbsForm> window = f;
        // Looks for the stop button and, while it is not yet visible, calls itself again in 10 ms.
        // It is a std::function because it has to refer to itself by name.
        std::function<void()> stopWhenShown = [&] {
            if (!window)
                return;
            auto* button = window->findChild<QPushButton*>(u"btnStopWait"_s);
            if (button && button->isVisible()) {
                panelShown = true;
                testsupport::screenshot(window.data(), u"fbs_ozon_label_download_stop.png"_s);
                button->click();
                return;
            }
            QTimer::singleShot(10, window.data(), stopWhenShown);
        };
        // The queued call runs the search from the window's own event loop instead of inside the
        // server's callback. Starting at the first byte means the download is really under way
        // when it is stopped.
        drip.onFirstDrip(
            [&] { QMetaObject::invokeMethod(window.data(), stopWhenShown, Qt::QueuedConnection); });
        QApplication::setActiveWindow(f);
        f->sbSaveSticker->click();
        f->tmrTicketTimer();
        const QStringList before = homeFiles();
        // Started just before the tick that begins the download, so the whole wait up to the
        // button's return is measured.
        testsupport::BoundedRun run;
        f->tmrTicketTimer();
        QTRY_VERIFY_WITH_TIMEOUT(f->sbSaveSticker->isEnabled(), 20000);
        TEXTORIAN_VERIFY_BOUNDED(run, 10000, 64);
        QVERIFY(panelShown);
        // Searched for by name: the panel must be gone from the window, not merely hidden.
        QVERIFY(!f->findChild<QWidget*>(u"pStopWait"_s));
        QVERIFY(!f->PBar1->isVisible());
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY2(prompt->lastText().startsWith(u"Запрос остановлен: ответ сервера не получен\r\n"_s),
                 qPrintable(prompt->lastText()));
        QCOMPARE(homeFiles(), before);
        QVERIFY(opened.isEmpty());
    }

    // A save of a label file killed while it wrote leaves its copy in "!OZON!"; the
    // next start removes it and keeps the user's own files there.
    void killedSaveClearedAtStart()
    {
        const QDir folder(FbsUnit::MarketplaceFolder(Marketplace::Ozon));
        QVERIFY(QDir().mkpath(folder.path()));
        // The second name begins with a dot and contains that of the file saved below, so clearing
        // by a loose name match would wrongly take it.
        for (const QString& own : {u"ticket-1.pdf"_s, u".ticket-2.pdf.notes"_s}) {
            QFile file(folder.filePath(own));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4\n");
        }
        // Hidden files are listed as well, because one of the user's files starts with a dot.
        // entryList() sorts by name, so the lists can be compared directly.
        const QStringList own = folder.entryList(QDir::Files | QDir::Hidden);
        // The write breaks off after 1 << 20 bytes, which is 1 MiB, while the file saved next is a
        // little over 2 MiB, so it is interrupted part of the way through.
        platform::testing::abandonNextUserWriteAfter(1 << 20);
        QVERIFY(FbsUnit::SaveLabelFile(folder.path(), u"https://cdn.example/ticket-2.pdf"_s,
                                       "%PDF-1.4\n" + QByteArray(2 << 20, 'x'))
                    .isEmpty());
        // One file more than before: the unfinished copy, still lying there until the forms are
        // created again.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), own.size() + 1);

        destroyForms();
        createForms();
        f = FbsForm;
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), own);
    }

    // Wildberries stickers of the marked tasks at the chosen size: each stored in
    // `wb_cz` with its PNG as Base64 and shown in the list; the panel hidden once
    // every task has its sticker.
    void wildberriesStickers()
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Wb)));
        wb = std::make_unique<testsupport::FakeWildberries>(*http);
        AppSettings::write(AppSettings::HostWbMarketplace, wb->marketplaceRoot());
        f->show();
        f->cbViborMP->setCurrentIndex(0);
        f->cbViborMPSelect();
        f->edApiKeyWB->setText(testsupport::FakeWildberries::sampleToken());
        // Typed here because the stored row must carry this INN, which is checked below.
        f->INN_CZ->setText(u"7707083893"_s);
        f->cbStickerSize->setCurrentText(u"40x30"_s);
        f->InitSgOzon();
        f->sgOzon->setColCount(20);
        f->sgOzon->setRowCount(3);
        f->sgOzon->setCells(1, 1, u"5001"_s);
        f->sgOzon->setCells(1, 2, u"5002"_s);
        FbsUnit::Unit.RowChecks = QList<bool>(3, true);
        // Shown first, so that finding it hidden at the end proves the download did it.
        f->pSaveSticker->show();
        QStringList pngs;
        // The first picture is white and the second black, so stickers stored under each other's
        // task would show in the colour.
        for (int i = 1; i <= 2; ++i) {
            QImage image(80, 60, QImage::Format_RGB32);
            image.fill(i == 1 ? Qt::white : Qt::black);
            QByteArray png;
            QBuffer buffer(&png);
            QVERIFY(image.save(&buffer, "PNG"));
            pngs << QString::fromLatin1(png.toBase64());
        }
        nlohmann::ordered_json stickers = nlohmann::ordered_json::array();
        for (int i = 1; i <= 2; ++i)
            stickers.push_back({{"orderId", 5000 + i},
                                {"partA", "1234567"},
                                {"partB", std::to_string(i)},
                                {"barcode", "*QR" + std::to_string(i) + "*"},
                                {"file", pngs[i - 1].toStdString()}});
        // The path is a pattern in which "api/" may be absent, so both forms of the address are
        // answered.
        http->replyJson(u"POST"_s, u"/wb-marketplace/(api/)?v3/orders/stickers"_s, {{"stickers", stickers}});
        prompt->expectAnswer(ModalResult::Cancel); // not printed now
        f->sbSaveSticker->click();
        const auto asked = http->last();
        // The chosen size "40x30" is split at the x into a width of 40 and a height of 30.
        QCOMPARE(asked.param(u"type"_s), u"png"_s);
        QCOMPARE(asked.param(u"width"_s), u"40"_s);
        QCOMPARE(asked.param(u"height"_s), u"30"_s);
        // The table holds the task numbers as text, but they are sent as JSON numbers; strings
        // would not equal this array.
        QCOMPARE(QJsonDocument::fromJson(asked.body).object()[u"orders"_s].toArray(),
                 (QJsonArray{5001, 5002}));
        // A separate connection to the same database file, so the rows are read as stored and not
        // from the window's memory.
        FbsUnit::MarketBase base(Marketplace::Wb, FbsUnit::MarketplaceBasePath(Marketplace::Wb));
        const auto row = base.find(u"wb_cz"_s, {{u"orderId"_s, u"5002"_s}});
        QVERIFY(row.has_value());
        QCOMPARE(row->value(u"png"_s).toString(), pngs[1]);
        // The sticker number is partA followed by partB: "1234567" and "2" make "12345672".
        QCOMPARE(row->value(u"sticker"_s).toString(), u"12345672"_s);
        QCOMPARE(row->value(u"qr_zakaz"_s).toString(), u"*QR2*"_s);
        QCOMPARE(row->value(u"inn"_s).toString(), u"7707083893"_s);
        QVERIFY(QImage::fromData(QByteArray::fromBase64(row->value(u"png"_s).toString().toLatin1()))
                    .pixelColor(1, 1) == QColor(Qt::black));
        QCOMPARE(f->sgOzon->Cells(2, 1), u"12345671"_s);
        QCOMPARE(f->sgOzon->Cells(18, 2), u"*QR2*"_s);
        // isVisibleTo() asks whether the panel would show if the window did, so the result does
        // not depend on the window being on screen.
        QVERIFY(!f->pSaveSticker->isVisibleTo(f));
        QVERIFY(prompt->verifyDone());
    }

    // Downloaded stickers printed when the seller agrees: one preview of the chosen
    // label size, one page per sticker in answer order, each page's picture carrying
    // its sticker's barcode.
    void wildberriesStickersPrinted_data()
    {
        // The page is in millimetres, and the numbers are the same as in the size's name.
        QTest::addColumn<QString>("size");
        QTest::addColumn<QSizeF>("page");
        QTest::newRow("58x40") << u"58x40"_s << QSizeF(58, 40);
        QTest::newRow("40x30") << u"40x30"_s << QSizeF(40, 30);
    }
    void wildberriesStickersPrinted()
    {
        QFETCH(QString, size);
        QFETCH(QSizeF, page);
        wbTasks(3, size);
        const QStringList barcodes{u"!uKEtQZVx"_s, u"!7f2aQ9Lm"_s, u"!Zz81pPqR"_s};
        nlohmann::ordered_json stickers = nlohmann::ordered_json::array();
        // The answer's order is not the grid's: the pages follow the answer.
        for (int i : {2, 0, 1})
            stickers.push_back({{"orderId", 7001 + i},
                                {"partA", "2316"},
                                {"partB", std::to_string(i)},
                                {"barcode", barcodes[i].toStdString()},
                                {"file", testsupport::stickerPicture(barcodes[i]).toStdString()}});
        http->replyJson(u"POST"_s, u"/wb-marketplace/(api/)?v3/orders/stickers"_s, {{"stickers", stickers}});
        prompt->expectAnswer(ModalResult::OK);
        // Each size has a report of its own, and the preview hook must sit on the one that will be
        // used, or the preview would open without it.
        labels::LabelReport& report = size == u"58x40"_s ? *f->frxReportWB : *f->frxReportWb40;
        const QString pdf = QDir(platform::homeDir()).filePath(u"stickers.pdf"_s);
        int pages = 0;
        testsupport::onPreview(report, pdf, pages, u"wb-sticker-preview-%1.png"_s.arg(size));
        f->sbSaveSticker->click();
        QCOMPARE(pages, 3);
        QSizeF pageMm;
        // The answer lists the stickers 2, 0, 1, that is tasks 7003, 7001 and 7002, so the codes
        // read from the pages must come in that order and not in the table's.
        QCOMPARE(testsupport::pageCodes(pdf, pageMm), (QStringList{barcodes[2], barcodes[0], barcodes[1]}));
        // Half a millimetre is allowed because page sizes in a PDF are kept in points and do not
        // convert evenly.
        QVERIFY2(qAbs(pageMm.width() - page.width()) < 0.5 && qAbs(pageMm.height() - page.height()) < 0.5,
                 qPrintable(u"%1 x %2 mm"_s.arg(pageMm.width()).arg(pageMm.height())));
        QCOMPARE(prompt->texts().last(), u"Стикеры успешно получены\r\nВы хотите их все распечатать?"_s);
        QVERIFY(prompt->verifyDone());
    }

    // "Распечатать стикер": the stored sticker of the current task on a 58×40 label
    // whatever size is chosen; a task without a stored picture is told so.
    void printStoredSticker()
    {
        // The small size is chosen so that a 58×40 page below shows that the choice was not
        // followed.
        wbTasks(3, u"40x30"_s);
        // Wildberries' base is not opened by showing the window in template mode, so it is
        // connected by hand before anything is stored.
        f->ConnectWbBase();
        QVERIFY(f->SaveWbStickerToBase(u"7002"_s, u"23161"_s, testsupport::stickerPicture(u"!Stored01"_s), {},
                                       u"!Stored01"_s));
        // Task 7003 gets a row with a code but no picture, while 7001 gets no row at all; they are
        // the two cases tried at the end.
        QVERIFY(f->SaveWbStickerToBase(u"7003"_s, u"23162"_s, {}, {}, u"!Stored02"_s));
        f->sgOzon->setRow(2);
        // Moving the row from code does not stand for a click, so the click handler is called; the
        // print item is expected to show after it.
        f->sgOzonClick();
        QVERIFY(f->nPrintSticker->isVisible());
        const QString pdf = QDir(platform::homeDir()).filePath(u"one.pdf"_s);
        int pages = 0;
        testsupport::onPreview(*f->frxReportWB, pdf, pages);
        f->nPrintSticker->trigger();
        QCOMPARE(pages, 1);
        QSizeF pageMm;
        QCOMPARE(testsupport::pageCodes(pdf, pageMm), QStringList{u"!Stored01"_s});
        QVERIFY(qAbs(pageMm.width() - 58) < 0.5 && qAbs(pageMm.height() - 40) < 0.5);
        QVERIFY(f->frxReportWB->showPrintDialog);
        // No row, and a row without a picture: the message, no preview.
        for (int row : {1, 3}) {
            // Cleared on each turn, so the comparison expects exactly one message for each row.
            prompt->clearRecord();
            f->sgOzon->setRow(row);
            f->nPrintSticker->trigger();
            QCOMPARE(prompt->texts(), QStringList{u"Вы еще не получали стикеры для этого заказа"_s});
        }
        QVERIFY(prompt->verifyDone());
    }

    // A text that is no PNG picture ends the printing with a message: no preview, and
    // the pages prepared before it stay as they were.
    void notAPicture()
    {
        wbTasks(1, u"58x40"_s);
        // Prepares one good page, so that the failing call below has something it must leave
        // alone.
        QVERIFY(f->PrintStickerImage(testsupport::stickerPicture(u"!First001"_s), u"58"_s, true));
        QCOMPARE(f->frxReportWB->pageCount(), 1);
        bool previewed = false;
        // A preview should not open here. If one does, it closes itself as soon as the event loop
        // turns, so the test fails on the flag instead of waiting for someone to close it.
        f->frxReportWB->onPreview = [&previewed](labels::LabelReport&, QWidget& preview) {
            previewed = true;
            QTimer::singleShot(0, &preview, [&preview] { preview.close(); });
        };
        // The first picture is good and the second decodes from Base64 but is no PNG. The list is
        // refused as a whole: the page count stays at 1, with no page added for the good one.
        f->PrintStickerList({testsupport::stickerPicture(u"!Second02"_s),
                             QString::fromLatin1(QByteArray("%PDF-1.4").toBase64())},
                            u"58"_s);
        QCOMPARE(prompt->texts().size(), 1);
        QCOMPARE(f->frxReportWB->pageCount(), 1);
        // The hook refers to the local flag, so it has to be removed before the function returns.
        f->frxReportWB->onPreview = {};
        QVERIFY(!previewed);
        prompt->clearRecord();
        QVERIFY(prompt->verifyDone());
    }
};

// As the class with its Q_OBJECT is declared in this source, its .moc has to be included after it.
TEXTORIAN_TEST_MAIN(TestFbsLabels)
#include "tst_fbslabels.moc"
