#include "StickerPictures.h"
#include "common/AppSettings.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsText.h"
#include "marketplaces/FbsUnit.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/UserWait.h"
#include "support/FakeMarketplaces.h"
#include "support/HostileHttpServer.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/WaitPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Marketplace;
using platform::ModalResult;
using testsupport::FakeWildberries;

// The Wildberries cabinet's tab "Поставки": the task lists, the supply list, a supply
// opened with its codes, supplies created and filled, and their labels printed, each
// driven through the window against the marketplace's fake.
class TestFbsWbSupplies : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeWildberries> wb;
    QList<int> pauses;

    FbsUnit::MarketBase& base() { return *f->wbBase(); }
    QList<QVariantMap> stored(const QString& table)
    {
        return base().select(table).value_or(QList<QVariantMap>{});
    }
    QStringList column(int col)
    {
        QStringList out;
        for (int row = 1; row < f->sgOzon->RowCount(); ++row)
            out << f->sgOzon->Cells(col, row);
        return out;
    }
    QList<testsupport::RecordedRequest> requestsTo(const QString& path)
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : http->requests())
            if (r.path == path)
                out << r;
        return out;
    }

    void openWbCabinet()
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Wb)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(u"WB"_s));
        MyIniFiles::TIniFile ini(FbsUnit::MarketplaceFolder(Marketplace::Wb) + u"/WB.ini"_s);
        QVERIFY(ini.WriteString(u"API"_s, u"ApiKey"_s, FakeWildberries::sampleToken()));
        f->show();
        f->cbViborMP->setCurrentIndex(0);
        f->cbViborMPSelect();
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        QVERIFY(f->wbBase());
        QVERIFY(f->pcOzon->isTabVisible(f->pcOzon->indexOf(f->tsPostavka)));
        f->INN_CZ->setText(u"7701234567"_s);
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        wb = std::make_unique<FakeWildberries>(*http);
        AppSettings::write(AppSettings::HostWbMarketplace, wb->marketplaceRoot());
        createForms();
        f = FbsForm;
        QVERIFY(f);
        pauses.clear();
        f->pause = [this](int ms) { pauses << ms; };
        f->now = [] { return QDateTime(QDate(2026, 3, 5), QTime(10, 20, 45)); };
    }
    void cleanup()
    {
        if (f)
            f->hide();
        endSession();
        wb.reset();
        http.reset();
    }

    // New tasks: their texts, the card titles of the base, the statuses asked for the
    // listed numbers, and only the open supplies offered.
    void newTasks()
    {
        openWbCabinet();
        QVERIFY(base().upsert(u"Tovar"_s, {{u"nmID"_s, 123456789},
                                           {u"vendorCode"_s, u"PL-42-BLACK"_s},
                                           {u"title"_s, u"Платье женское"_s}}) !=
                platform::sql::Upsert::Failed);
        http->replyJson(
            u"POST"_s, u"/wb-marketplace/v3/orders/status"_s,
            {{"orders", {{{"id", 13833711}, {"supplierStatus", "confirm"}, {"wbStatus", "sorted"}}}}});
        f->SpeedButton24->click();
        QCOMPARE(f->sgOzon->RowCount(), 2);
        QCOMPARE(f->sgOzon->Rows(1).mid(0, 10),
                 (QStringList{u"1"_s, u"13833711"_s, u"Платье женское, Арт: PL-42-BLACK"_s, u"1390,00  RUB"_s,
                              u"05.03.2026  10:20"_s, FbsUnit::WbSupplierStatusName(u"confirm"_s),
                              FbsUnit::WbStatusName(u"sorted"_s), u"Малогабаритный товар (МГТ)"_s, u"ДА"_s,
                              QString()}));
        QCOMPARE(f->sgOzon->Cells(7, 0), u"Тип товара"_s);
        QCOMPARE(requestsTo(u"/wb-marketplace/v3/orders/status"_s).value(0).body,
                 QByteArray("{\"orders\":[13833711]}"));
        QCOMPARE(FbsUnit::Unit.RowChecks, (QList<bool>{true, true}));
        QVERIFY(f->pNewPostavkaWB->isVisible());
        // The closed supply is not offered; one without "done" is.
        QStringList offered;
        for (int i = 0; i < f->cbPostawkaWB->count(); ++i)
            offered << f->cbPostawkaWB->itemText(i);
        QCOMPARE(offered,
                 (QStringList{u"Поставка 5 марта WB-GI-1234567"_s, u"Без признака WB-GI-2222222"_s}));
        QVERIFY(f->pAddPostawkaWB->isVisible());
        const auto listed = requestsTo(u"/wb-marketplace/v3/supplies"_s);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].query, u"limit=1000&next=0"_s);
        testsupport::screenshot(f, u"fbs_wb_new_tasks.png"_s);

        // No new task: the grid is emptied.
        http->replyJson(u"GET"_s, u"/wb-marketplace/v3/orders/new"_s, {{"orders", nlohmann::json::array()}});
        f->SpeedButton24->click();
        QCOMPARE(prompt->lastText(), u"Новых сборочных заданий не найдено"_s);
        QCOMPARE(f->sgOzon->RowCount(), 1);
    }

    // All tasks: newest first, prices as hundredths, a task the status answer names twice
    // keeps the later values; each task recorded once and updated on the next list.
    void allTasksRecorded()
    {
        openWbCabinet();
        QVERIFY(f->SaveWbStickerToBase(u"5001"_s, u"23161"_s, u"cG5n"_s, u"7701234567"_s, u"*QR5001"_s));
        f->sbAllZakaz->click();
        QCOMPARE(column(1), (QStringList{u"5003"_s, u"5002"_s, u"5001"_s}));
        QCOMPARE(column(0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(column(3), (QStringList{u"0,00  "_s, u"1234,00  RUB"_s, u"0,07  RUB"_s}));
        QCOMPARE(column(5), (QStringList{QString(), FbsUnit::WbSupplierStatusName(u"confirm"_s),
                                         FbsUnit::WbSupplierStatusName(u"complete"_s)}));
        QCOMPARE(column(6), (QStringList{QString(), FbsUnit::WbStatusName(u"sorted"_s),
                                         FbsUnit::WbStatusName(u"sold"_s)}));
        QCOMPARE(column(7), (QStringList{QString(), QString(), u"WB-GI-1234567"_s}));
        QCOMPARE(f->sgOzon->Cells(6, 0), u"Статус WB"_s);
        QCOMPARE(pauses, QList<int>{500});
        QCOMPARE(requestsTo(u"/wb-marketplace/v3/orders"_s).value(0).query, u"limit=1000&next=0"_s);

        QList<QVariantMap> rows = stored(u"wb_cz"_s);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].value(u"orderId"_s).toString(), u"5001"_s);
        QCOMPARE(rows[0].value(u"price"_s).toString(), u"0,07"_s);
        QCOMPARE(rows[0].value(u"inn"_s).toString(), u"7701234567"_s);
        QCOMPARE(rows[0].value(u"sticker"_s).toString(), u"23161"_s); // the sticker stays
        QCOMPARE(rows[1].value(u"price"_s).toString(), u"1234,00"_s);

        http->replyJson(u"GET"_s, u"/wb-marketplace/v3/orders"_s,
                        {{"orders", {{{"id", 5001}, {"article", "PL-42-NEW"}, {"convertedPrice", 990}}}}});
        f->sbAllZakaz->click();
        rows = stored(u"wb_cz"_s);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].value(u"article"_s).toString(), u"PL-42-NEW"_s);
        QCOMPARE(rows[0].value(u"price"_s).toString(), u"9,90"_s);
        QCOMPARE(rows[0].value(u"sticker"_s).toString(), u"23161"_s);
    }

    // The supply list, newest first, with the offices' addresses; a double click opens
    // a supply: rows from the base, codes asked only for the rows without one, the last
    // value of a key kept, the base updated.
    void supplyOpened()
    {
        openWbCabinet();
        QVERIFY(base().upsert(u"office"_s,
                              {{u"id"_s, 507}, {u"address"_s, u"г. Краснодар, ул. Садовая, д. 12"_s}}) !=
                platform::sql::Upsert::Failed);
        QVERIFY(base().upsert(
                    u"Tovar"_s,
                    {{u"nmID"_s, 1}, {u"vendorCode"_s, u"PL-44-RED"_s}, {u"title"_s, u"Платье красное"_s}}) !=
                platform::sql::Upsert::Failed);
        QVERIFY(f->SaveWbOrderToBase(u"13833711"_s, u"PL-42-BLACK"_s, u"1390,00"_s, u"7701234567"_s));
        QVERIFY(base().upsert(u"wb_cz"_s, {{u"orderId"_s, u"13833713"_s},
                                           {u"article"_s, u"PL-44-RED"_s},
                                           {u"price"_s, u"990,00"_s},
                                           {u"sticker"_s, u"23163"_s},
                                           {u"dm_ki"_s, u"0104600000000031215held"_s},
                                           {u"dm_kiz"_s, u"\x1d"
                                                         u"93cccc"_s},
                                           {u"gtin"_s, u"04600000000031"_s},
                                           {u"qr_zakaz"_s, u"*QR13833713"_s}}) !=
                platform::sql::Upsert::Failed);
        f->sbPost->click();
        QCOMPARE(column(1), (QStringList{u"WB-GI-2222222"_s, u"WB-GI-1111111"_s, u"WB-GI-1234567"_s}));
        QCOMPARE(column(5), (QStringList{QString(), u"999"_s, u"г. Краснодар, ул. Садовая, д. 12"_s}));
        QCOMPARE(column(7), (QStringList{u"Открыта"_s, u"Закрыта"_s, u"Открыта"_s}));
        QCOMPARE(column(4), (QStringList{QString(), u"02.03.2026  18:30"_s, QString()}));
        QCOMPARE(FbsUnit::Unit.GridMode, FbsUnit::Grid::Postavka);

        f->sgOzon->setRow(3);
        const QRect cell = f->sgOzon->visualRect(f->sgOzon->model()->index(2, 2));
        // The view takes a double click on the cell it was pressed on.
        QTest::mousePress(f->sgOzon->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(f->sgOzon->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(FbsUnit::Unit.GridMode, FbsUnit::Grid::PostavkaWB);
        QVERIFY(f->gbPostavka->isVisible());
        QVERIFY(!f->gbMain->isVisible());
        QCOMPARE(f->gbPostavka->title(), u"Поставка 5 марта"_s);
        QCOMPARE(f->edNumberPostavka->text(), u"WB-GI-1234567"_s);
        QCOMPARE(requestsTo(u"/wb-marketplace/marketplace/v3/supplies/WB-GI-1234567/order-ids"_s).size(), 1);
        const auto meta = requestsTo(u"/wb-marketplace/marketplace/v3/orders/meta"_s);
        QCOMPARE(meta.size(), 1);
        QCOMPARE(meta[0].body, QByteArray("{\"orders\":[13833711,13833712]}"));

        const QString last = u"0104600000000024215last\x1d"
                             u"93bbbb"_s;
        QCOMPARE(f->sgOzon->Rows(1).mid(0, 10),
                 (QStringList{u"1"_s, u"13833711"_s, QString(), QString(), u"PL-42-BLACK"_s, u"1390,00"_s,
                              u"04600000000024"_s, last, u"2027-01-31"_s, u"10702070/010326/0001234"_s}));
        // A task without a code keeps an empty code cell, also under one that has one.
        QCOMPARE(f->sgOzon->Cells(7, 2), QString());
        QCOMPARE(f->sgOzon->Rows(3).mid(1, 7), (QStringList{u"13833713"_s, u"23163"_s, u"Платье красное"_s,
                                                            u"PL-44-RED"_s, u"990,00"_s, u"04600000000031"_s,
                                                            u"0104600000000031215held\x1d"
                                                            u"93cccc"_s}));
        QCOMPARE(f->sgOzon->Cells(18, 3), u"*QR13833713"_s);
        QCOMPARE(f->sgOzon->Cells(9, 0), u"Таможенная декларация"_s);
        QVERIFY(f->pAction->isVisible());
        QVERIFY(f->pSaveSticker->isVisible());

        const auto row = base().find(u"wb_cz"_s, {{u"orderId"_s, u"13833711"_s}});
        QVERIFY(row);
        QCOMPARE(row->value(u"dm_ki"_s).toString(), u"0104600000000024215last"_s);
        QCOMPARE(row->value(u"dm_kiz"_s).toString(), u"\x1d"
                                                     u"93bbbb"_s);
        QCOMPARE(row->value(u"gtin"_s).toString(), u"04600000000024"_s);
        QCOMPARE(row->value(u"declaration"_s).toString(), u"10702070/010326/0001234"_s);
        // The task the base does not hold gets no row from its metadata.
        QVERIFY(!base().find(u"wb_cz"_s, {{u"orderId"_s, u"13833712"_s}}));
        testsupport::screenshot(f, u"fbs_wb_supply.png"_s);

        // Leaving the supply lists the supplies again.
        f->sbClose->click();
        QVERIFY(f->gbMain->isVisible());
        QVERIFY(!f->gbPostavka->isVisible());
        QCOMPARE(FbsUnit::Unit.GridMode, FbsUnit::Grid::Postavka);
        QCOMPARE(requestsTo(u"/wb-marketplace/v3/supplies"_s).size(), 2);
    }

    // Numbers from answers that are not numbers of their kind never reach a request.
    void foreignIdsRefused()
    {
        openWbCabinet();
        http->replyJson(u"GET"_s, u"/wb-marketplace/v3/supplies"_s,
                        {{"supplies", {{{"id", "../../v3/orders/new?"}, {"name", "x"}}}}});
        f->sbPost->click();
        f->sgOzon->setRow(1);
        f->sgOzonDblClick();
        QCOMPARE(prompt->lastText(), u"Неверный номер поставки: ../../v3/orders/new?"_s);
        QCOMPARE(http->count(), 1);

        http->replyJson(u"GET"_s, u"/wb-marketplace/marketplace/v3/supplies/WB-GI-1/order-ids"_s,
                        {{"orderIds", {5, "6],\"x\":[7"}}});
        f->OpenWbSupply(u"WB-GI-1"_s, u"Поставка"_s);
        QCOMPARE(prompt->lastText(), u"Неверный номер задания: 6],\"x\":[7"_s);
        QVERIFY(requestsTo(u"/wb-marketplace/marketplace/v3/orders/meta"_s).isEmpty());
    }

    // A task list answer that cannot be read (cut short, a gateway's page, binary sent
    // with 200, an array where the object belongs) or that holds an id that is no task number: the error is
    // shown (never the answer's raw text, never "no tasks") and the rows listed before stay, for the new
    // tasks and all tasks alike.
    void unreadableTaskListKeepsTheRows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("told");
        const QByteArray cut = "{\"orders\":[{\"id\":13833711,\"article\":\"PL-4";
        const QByteArray page = "<html><body><h1>502 Bad Gateway</h1></body></html>";
        const QByteArray binary("\x1f\x8b\x08\x00\xff\xfe{", 7);
        const QByteArray hostile = R"({"orders":[{"id":5},{"id":"1/../../../api/v1/secret"}]})";
        for (const QString& path : {u"/wb-marketplace/v3/orders/new"_s, u"/wb-marketplace/v3/orders"_s}) {
            const QString list = path.endsWith(u"new"_s) ? u"new"_s : u"all"_s;
            QTest::addRow("%s: cut short", qPrintable(list))
                << path << cut << u"ОШИБКА (200): ответ сервера не удалось прочитать (41 байт)"_s;
            QTest::addRow("%s: HTML", qPrintable(list))
                << path << page << u"ОШИБКА (200): ответ сервера не удалось прочитать (50 байт)"_s;
            QTest::addRow("%s: binary", qPrintable(list))
                << path << binary << u"ОШИБКА (200): ответ сервера не удалось прочитать (7 байт)"_s;
            QTest::addRow("%s: []", qPrintable(list))
                << path << QByteArray("[]")
                << u"ОШИБКА (200): ответ сервера не удалось прочитать (2 байта)"_s;
            QTest::addRow("%s: an id that is a path", qPrintable(list))
                << path << hostile << u"Неверный номер задания: 1/../../../api/v1/secret"_s;
        }
    }
    void unreadableTaskListKeepsTheRows()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(QString, told);
        openWbCabinet();
        const bool all = !path.endsWith(u"new"_s);
        QPushButton* list = all ? f->sbAllZakaz : f->SpeedButton24;
        list->click();
        const QStringList rows = column(1);
        QVERIFY(!rows.isEmpty());
        prompt->clearRecord();
        const int before = http->count();

        http->reply(u"GET"_s, path, 200, answer);
        list->click();
        QCOMPARE(prompt->texts(), QStringList{told});
        QCOMPARE(column(1), rows);
        if (QTest::currentDataTag() == QLatin1String("new: HTML"))
            testsupport::screenshot(f, u"fbs_wb_unreadable_list_keeps_rows.png"_s);
        // Nothing further was asked of the marketplace on the strength of that answer.
        for (const auto& r : http->requests().mid(before))
            QVERIFY2(r.path == path || r.path == u"/wb-marketplace/v3/supplies"_s, qPrintable(r.path));
    }

    // A task list answer without its list, or with one of another kind, found no task:
    // the list's own words and an emptied grid, never an answer that could not be read.
    void taskListWithoutListFindsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("told");
        for (const QString& path : {u"/wb-marketplace/v3/orders/new"_s, u"/wb-marketplace/v3/orders"_s}) {
            const QString list = path.endsWith(u"new"_s) ? u"new"_s : u"all"_s;
            const QString none = path.endsWith(u"new"_s) ? u"Новых сборочных заданий не найдено"_s
                                                         : u"Сборочных заданий не найдено"_s;
            QTest::addRow("%s: {}", qPrintable(list)) << path << QByteArray("{}") << none;
            QTest::addRow("%s: the list a text", qPrintable(list))
                << path << QByteArray(R"({"orders":"13833711"})") << none;
            QTest::addRow("%s: the list null", qPrintable(list))
                << path << QByteArray(R"({"orders":null})") << none;
        }
    }
    void taskListWithoutListFindsNothing()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(QString, told);
        openWbCabinet();
        QPushButton* list = path.endsWith(u"new"_s) ? f->SpeedButton24 : f->sbAllZakaz;
        list->click();
        QVERIFY(!column(1).isEmpty());
        prompt->clearRecord();
        http->reply(u"GET"_s, path, 200, answer);
        list->click();
        QCOMPARE(prompt->texts(), QStringList{told});
        QCOMPARE(f->sgOzon->RowCount(), 1);
    }

    // "Новые сборочные задания" is one operation: one stop, in the task list's wait or
    // in the statuses', ends the whole click within seconds; nothing further is asked
    // (the open supplies neither) and the rows already listed stay.
    void oneStopEndsNewTasks_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("task list held") << u"GET"_s << u"/wb-marketplace/v3/orders/new"_s << QStringList{};
        QTest::newRow("statuses held")
            << u"POST"_s << u"/wb-marketplace/v3/orders/status"_s << QStringList{u"13833711"_s};
    }
    void oneStopEndsNewTasks()
    {
        QFETCH(QString, method);
        QFETCH(QString, held);
        QFETCH(QStringList, rows);
        openWbCabinet();
        platform::UserWait::setPanelDelay(0);
        const auto restoreDelay = qScopeGuard([] { platform::UserWait::setPanelDelay(700); });
        QPointer<QWidget> window = f;
        // The held answer comes a byte at a time as the user sees it: not before the
        // user gives up. The stop is pressed once, as soon as its panel shows.
        http->on(method, held, [window](const testsupport::RecordedRequest&) {
            testsupport::FakeResponse answer =
                testsupport::FakeResponse::json({{"orders", nlohmann::json::array()}});
            answer.delayMs = 60000;
            QMetaObject::invokeMethod(window, &testsupport::pressStopWhenShown, Qt::QueuedConnection);
            return answer;
        });
        http->clearRequests();
        QElapsedTimer took;
        took.start();
        f->SpeedButton24->click();
        QVERIFY2(took.elapsed() < 30000, qPrintable(u"took %1 ms"_s.arg(took.elapsed())));
        QCOMPARE(http->requests().last().path, held);
        QCOMPARE(requestsTo(held).size(), 1);
        QVERIFY(requestsTo(u"/wb-marketplace/v3/supplies"_s).isEmpty());
        QCOMPARE(prompt->texts().join(u"\r\n"_s), u"Запрос остановлен: ответ сервера не получен\r\n"_s +
                                                      u"Запрос к серверу API Wildberries не выполнен"_s);
        QCOMPARE(column(1), rows);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!f->findChild<QWidget*>(u"pStopWait"_s));
    }

    // An error answer that holds no words of its own, or no text at all, is told in
    // words: the status's, or that the answer could not be read and its size; never
    // an empty reason or the answer's raw bytes.
    void errorAnswersTold_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("told");
        QTest::newRow("429 of {}") << 429 << QByteArray("{}")
                                   << u"ОШИБКА (429): Превышен лимит запросов к API"_s;
        QTest::newRow("binary with 200") << 200 << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20)
                                         << u"ОШИБКА (200): ответ сервера не удалось прочитать (20 байт)"_s;
        // A gateway's page by its words, not its markup.
        QTest::newRow("HTML page")
            << 502
            << QByteArray(
                   "<html>\r\n<head><title>502 Bad Gateway</title>\r\n<style>h1{color:red}</style></head>"
                   "\r\n<body>\r\n<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx &amp; "
                   "co</center>\r\n<!-- a comment -->\r\n</body>\r\n</html>\r\n")
            << u"ОШИБКА (502): Сервер API Wildberries ответил ошибкой\r\nОтвет сервера Wildberries: 502 Bad "
               u"Gateway nginx & co"_s;
        // Escape sequences go whole, never leaving their tails in the box.
        QTest::newRow("escape sequences")
            << 400 << QByteArray(R"({"title":"badtitle\u001b[2J","detail":"line1\u001b]0;pwn\u0007 end"})")
            << u"ОШИБКА (400): Ошибка в параметрах запроса\r\nОтвет сервера Wildberries: badtitle\r\nline1 end"_s;
    }
    void errorAnswersTold()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, told);
        openWbCabinet();
        http->reply(u"GET"_s, u"/wb-marketplace/v3/orders/new"_s, status, answer);
        f->SpeedButton24->click();
        QCOMPARE(prompt->texts(), QStringList{told});
        for (const QChar c : prompt->lastText())
            QVERIFY2(c == u'\r' || c == u'\n' || c.category() != QChar::Other_Control, qPrintable(told));
    }

    // A task list that failed ends "Новые сборочные задания": no request follows it (the
    // open supplies neither), least of all after a 429 that asked to spare the limit; an
    // answer too large or not done within the deadline is told as such, not as a
    // server out of reach.
    void failedListEndsTheClick_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("told");
        QTest::newRow("429")
            << u"429"_s
            << u"ОШИБКА (429): Превышен лимит запросов к API\r\nОтвет сервера Wildberries: too many "
               u"requests\r\nLimited by global limiter\r\nПревышен лимит запросов. "
               u"Следующий запрос можно выполнить через 12 ms"_s;
        QTest::newRow("server error") << u"500"_s << u"ОШИБКА (500): Внутренняя ошибка сервера"_s;
        QTest::newRow("too large") << u"large"_s
                                   << u"Ответ сервера API Wildberries больше допустимых 1 МБ и не принят"_s;
        QTest::newRow("too slow") << u"slow"_s
                                  << u"Сервер API Wildberries не передал ответ за отведенные 1 с. Повторите "
                                     u"запрос позднее"_s;
        QTest::newRow("statuses limited")
            << u"statuses 429"_s
            << u"ОШИБКА (429): Превышен лимит запросов к API\r\nОтвет сервера Wildberries: too many "
               u"requests\r\nLimited by global limiter\r\nПревышен лимит запросов. "
               u"Следующий запрос можно выполнить через 12 ms"_s;
    }
    void failedListEndsTheClick()
    {
        QFETCH(QString, failure);
        QFETCH(QString, told);
        openWbCabinet();
        std::unique_ptr<testsupport::HostileHttpServer> drip;
        const QString path = u"/wb-marketplace/v3/orders/new"_s;
        const auto limited = [](const testsupport::RecordedRequest&) {
            testsupport::FakeResponse r = testsupport::FakeResponse::json(
                {{"title", "too many requests"}, {"detail", "Limited by global limiter"}}, 429);
            r.headers << qMakePair(QByteArray("X-Ratelimit-Retry"), QByteArray("12"));
            return r;
        };
        if (failure == u"429"_s) {
            http->on(u"GET"_s, path, limited);
        } else if (failure == u"500"_s) {
            http->reply(u"GET"_s, path, 500, "{}");
        } else if (failure == u"large"_s) {
            AppSettings::write(AppSettings::HostMaxAnswerMB, u"1"_s);
            http->reply(u"GET"_s, path, 200,
                        "{\"orders\":[],\"x\":\"" + QByteArray(1100 * 1024, 'x') + "\"}");
        } else if (failure == u"slow"_s) {
            AppSettings::write(AppSettings::HostRequestDeadline, u"1"_s);
            drip = std::make_unique<testsupport::HostileHttpServer>(
                testsupport::HostileHttpServer::Behaviour::Drip);
            AppSettings::write(AppSettings::HostWbMarketplace, drip->url() + u"/wb-marketplace/"_s);
        } else {
            http->on(u"POST"_s, u"/wb-marketplace/v3/orders/status"_s, limited);
        }
        http->clearRequests();
        prompt->clearRecord();
        f->SpeedButton24->click();
        QCOMPARE(prompt->texts(), QStringList{told});
        QVERIFY(requestsTo(u"/wb-marketplace/v3/supplies"_s).isEmpty());
        if (drip)
            QCOMPARE(drip->requests(), 1);
        else
            QCOMPARE(requestsTo(path).size(), 1);
        if (failure == u"429"_s)
            testsupport::screenshot(f, u"fbs_wb_new_tasks_429.png"_s);
    }

    // A new supply from the selected tasks: created with the time in its name, the
    // selected tasks added, offered by its bare number, its print panel hidden.
    void supplyCreated()
    {
        openWbCabinet();
        http->replyJson(u"GET"_s, u"/wb-marketplace/v3/orders/new"_s,
                        {{"orders", {{{"id", 101}, {"convertedPrice", 100}}, {{"id", 102}}, {{"id", 103}}}}});
        f->SpeedButton24->click();
        FbsUnit::Unit.RowChecks[2] = false;
        f->sbNewPostavkaWB->click();
        const auto created = requestsTo(u"/wb-marketplace/v3/supplies"_s).last();
        QCOMPARE(created.method, u"POST"_s);
        QCOMPARE(created.body, u"{\"name\":\"Поставка от 05.03.2026 10:20\"}"_s.toUtf8());
        const auto added = requestsTo(u"/wb-marketplace/marketplace/v3/supplies/WB-GI-7654321/orders"_s);
        QCOMPARE(added.size(), 1);
        QCOMPARE(added[0].method, u"PATCH"_s);
        QCOMPARE(added[0].body, QByteArray("{\"orders\":[101,103]}"));
        QCOMPARE(prompt->lastText(), u"Создана поставка WB-GI-7654321. В нее добавлены 2 заказа"_s);
        QCOMPARE(f->cbPostawkaWB->itemText(f->cbPostawkaWB->count() - 1), u"WB-GI-7654321"_s);
        QCOMPARE(f->gbPostavka->title(), u"Поставка WB-GI-7654321"_s);
        QVERIFY(!f->pQrPost->isVisible());

        // Nothing selected: Cancel sends nothing, OK takes every task.
        FbsUnit::Unit.RowChecks = QList<bool>(f->sgOzon->RowCount(), false);
        const int before = http->count();
        prompt->expectAnswer(ModalResult::Cancel);
        f->sbNewPostavkaWB->click();
        QCOMPARE(http->count(), before);
        prompt->expectAnswer(ModalResult::OK);
        f->sbNewPostavkaWB->click();
        QCOMPARE(requestsTo(u"/wb-marketplace/marketplace/v3/supplies/WB-GI-7654321/orders"_s).last().body,
                 QByteArray("{\"orders\":[101,102,103]}"));
    }

    // Adding to an open supply succeeds only on 204: the supply is then opened under its
    // name; 400 and 200 are refusals that name the tasks not added.
    void tasksAdded_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("204 added") << 204;
        QTest::newRow("400 refused") << 400;
        QTest::newRow("200 is not 204") << 200;
    }
    void tasksAdded()
    {
        QFETCH(int, status);
        openWbCabinet();
        f->SpeedButton24->click();
        if (status != 204)
            http->reply(u"PATCH"_s, u"/wb-marketplace/marketplace/v3/supplies/WB-GI-1234567/orders"_s, status,
                        R"({"title":"bad request","detail":"order is in another supply","status":400})");
        f->cbPostawkaWB->setCurrentIndex(0);
        f->sbAddPostawkaWB->click();
        const auto added = requestsTo(u"/wb-marketplace/marketplace/v3/supplies/WB-GI-1234567/orders"_s);
        QCOMPARE(added.size(), 1);
        QCOMPARE(added[0].body, QByteArray("{\"orders\":[13833711]}"));
        const auto opened = requestsTo(u"/wb-marketplace/marketplace/v3/supplies/WB-GI-1234567/order-ids"_s);
        if (status == 204) {
            QCOMPARE(pauses, QList<int>{2000});
            QVERIFY(prompt->texts().contains(u"В поставку WB-GI-1234567 добавлен 1 заказ"_s));
            QCOMPARE(opened.size(), 1);
            QCOMPARE(f->gbPostavka->title(), u"Поставка 5 марта"_s);
        } else {
            QVERIFY2(
                prompt->lastText().endsWith(u"\r\nНе добавлены в поставку WB-GI-1234567 задания: 13833711"_s),
                qPrintable(prompt->lastText()));
            QVERIFY(opened.isEmpty());
            QCOMPARE(FbsUnit::Unit.GridMode, FbsUnit::Grid::ZakazNew);
            QCOMPARE(f->sgOzon->Cells(1, 1), u"13833711"_s);
        }
    }

    // The supply's QR code and the selected tasks' stickers on 58×40 mm pages, each as
    // many times as asked, read back from the PDF.
    void labelsPrinted()
    {
        openWbCabinet();
        http->replyJson(u"GET"_s, u"/wb-marketplace/marketplace/v3/supplies/WB-GI-1234567/order-ids"_s,
                        {{"orderIds", {7001, 7002, 7003}}});
        http->replyJson(u"POST"_s, u"/wb-marketplace/marketplace/v3/orders/meta"_s,
                        {{"orders", {{{"id", 7001}}}}});
        http->replyJson(u"GET"_s, u"/wb-marketplace/v3/supplies/WB-GI-1234567/barcode"_s,
                        {{"barcode", "WB-GI-1234567"},
                         {"file", testsupport::stickerPicture(u"WB-GI-1234567"_s).toStdString()}});
        for (const QString& task : {u"7001"_s, u"7002"_s, u"7003"_s})
            QVERIFY(f->SaveWbStickerToBase(task, u"2316"_s + task,
                                           testsupport::stickerPicture(u"!ST"_s + task), u"7701234567"_s,
                                           u"*"_s + task));
        f->OpenWbSupply(u"WB-GI-1234567"_s, u"Поставка 5 марта"_s);
        QVERIFY(f->pQrPost->isVisible());
        FbsUnit::Unit.RowChecks[2] = false; // task 7002 is not printed
        f->sPrintQr->setValue(2);
        const QString pdf = QDir(platform::homeDir()).filePath(u"supply.pdf"_s);
        int pages = 0;
        testsupport::onPreview(*f->frxReportWB, pdf, pages, u"fbs_wb_supply_labels.png"_s);
        f->sbQrPost->click();
        QCOMPARE(pages, 4);
        QSizeF pageMm;
        QCOMPARE(testsupport::pageCodes(pdf, pageMm),
                 (QStringList{u"WB-GI-1234567"_s, u"WB-GI-1234567"_s, u"!ST7001"_s, u"!ST7003"_s}));
        QVERIFY(qAbs(pageMm.width() - 58) < 1 && qAbs(pageMm.height() - 40) < 1);
        QCOMPARE(requestsTo(u"/wb-marketplace/v3/supplies/WB-GI-1234567/barcode"_s).value(0).query,
                 u"type=png"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestFbsWbSupplies)
#include "tst_fbswbsupplies.moc"
