#include "app/Markirovka.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsUnit.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeMarketplaces.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <limits>

using namespace Qt::StringLiterals;
using FbsUnit::Grid;
using FbsUnit::Marketplace;
using testsupport::FakeOzon;
using testsupport::FakeResponse;
using testsupport::screenshot;

namespace {

const QString kShopInn = u"7707083893"_s;
const QString kList = u"/ozon/v4/posting/fbs/list"_s;
const QString kShip = u"/ozon/v4/posting/fbs/ship"_s;
const QString kCode = u"0104601234567890215abcdefghijk"_s;
const QString kTail = u"\x1d"
                      "91EE10\x1d"
                      "92crypto=="_s;

// A page of the list answer with the postings numbered from `first`.
QByteArray page(int first, int count, bool hasNext, const QString& cursor)
{
    nlohmann::ordered_json postings = nlohmann::ordered_json::array();
    for (int i = first; i < first + count; ++i) {
        const std::string n = QStringLiteral("%1-1").arg(i, 10, 10, QLatin1Char('0')).toStdString();
        postings.push_back({{"posting_number", n},
                            {"status", "awaiting_packaging"},
                            {"substatus", "posting_created"},
                            {"delivery_method", {{"warehouse", "Склад"}}},
                            {"shipment_date_without_delay", "2026-03-06T14:00:00Z"},
                            {"scanit", "QR" + n},
                            {"products",
                             {{{"offer_id", "A"},
                               {"name", "Товар"},
                               {"sku", 100 + i},
                               {"quantity", 1},
                               {"price", {{"amount", "10.00"}, {"currency", "RUB"}}}}}}});
    }
    nlohmann::ordered_json answer{
        {"postings", postings}, {"has_next", hasNext}, {"cursor", cursor.toStdString()}};
    return QByteArray::fromStdString(answer.dump());
}

FakeResponse json(const QByteArray& body, int status = 200)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    return r;
}

std::string cursorOf(const testsupport::RecordedRequest& r)
{
    const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
    return body.is_object() && body.contains("cursor") && body["cursor"].is_string()
               ? body["cursor"].get<std::string>()
               : std::string();
}

} // namespace

// The OZON posting lists of the cabinet against the fake seller API: paging, the
// grid's rows and colours, the join with the base, check marks, assembly and the
// carriage.
class TestOzonLists : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeOzon> ozon;

    void openOzonCabinet()
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(u"OZON"_s));
        MyIniFiles::TIniFile ini(FbsUnit::MarketplaceFolder(Marketplace::Ozon) + u"/OZON.ini"_s);
        QVERIFY(ini.WriteString(u"API"_s, u"ClientId"_s, FakeOzon::sampleClientId()));
        QVERIFY(ini.WriteString(u"API"_s, u"ApiKey"_s, FakeOzon::sampleApiKey()));
        QVERIFY(ini.WriteString(u"API"_s, u"Inn"_s, kShopInn));
        // One stored warehouse: the cabinet chooses it without asking OZON.
        bind({}, {{u"warehouse_id"_s, u"21321684811000"_s},
                  {u"warehouse_name"_s, u"Склад на Тверской"_s},
                  {u"warehouse_type"_s, u"fbs"_s},
                  {u"inn"_s, kShopInn}});
        f->show();
        f->cbViborMP->setCurrentIndex(1);
        f->cbViborMPSelect();
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        QVERIFY(FbsUnit::Unit.OzonBaseOpen);
        QCOMPARE(f->edWarehouseId->text(), u"21321684811000"_s);
        f->dtOzon_N->setDate(QDate(2026, 3, 1));
        f->dtOzon_E->setDate(QDate(2026, 3, 5));
        http->clearRequests();
    }
    // Codes bound to postings (and a warehouse) written into the OZON base.
    void bind(const QList<QVariantMap>& codes, const QVariantMap& warehouse = {})
    {
        FbsUnit::MarketBase base(Marketplace::Ozon, FbsUnit::MarketplaceBasePath(Marketplace::Ozon));
        QVERIFY(base.isOpen());
        if (!codes.isEmpty())
            QVERIFY(base.upsertAll(u"oz_cz"_s, codes));
        if (!warehouse.isEmpty())
            QVERIFY(base.upsertAll(u"warehouse"_s, {warehouse}));
    }
    QList<testsupport::RecordedRequest> requestsTo(const QString& path) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : http->requests())
            if (r.path == path)
                out << r;
        return out;
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int row = 1; row < f->sgOzon->RowCount(); ++row)
            out << f->sgOzon->Cells(col, row);
        return out;
    }
    QRect cellRect(int col, int row) const
    {
        return f->sgOzon->visualRect(f->sgOzon->gridModel()->index(row - f->sgOzon->FixedRows(), col));
    }
    QList<bool> checks() const { return FbsUnit::Unit.RowChecks; }
    // The grid as the new list fills it, n postings of one unit each, all marked.
    void newListOf(int n)
    {
        f->ClearSgOzon();
        f->InitSgOzon();
        f->sgOzon->setColCount(20);
        f->sgOzon->setRowCount(n + 1);
        for (int row = 1; row <= n; ++row) {
            f->sgOzon->setCells(1, row, u"P-%1"_s.arg(row));
            f->sgOzon->setCells(8, row, u"1"_s);
            f->sgOzon->setCells(9, row, u"%1"_s.arg(500 + row));
        }
        FbsUnit::Unit.ShowChecks = true;
        FbsUnit::Unit.RowChecks = QList<bool>(n + 1, true);
        FbsUnit::Unit.GridMode = Grid::ZakazNew;
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        ozon = std::make_unique<FakeOzon>(*http);
        AppSettings::write(AppSettings::HostOzon, ozon->root());
        createForms();
        f = FbsForm;
        QVERIFY(f);
        Markirovka->INN_CZ->setText(kShopInn);
        openOzonCabinet();
    }
    void cleanup()
    {
        if (f)
            f->hide();
        endSession();
        ozon.reset();
        http.reset();
    }

    // Two pages: the second asked with the first's cursor, its rows going on at the
    // next row; columns as the list fills them; the bound code joined from the base.
    void newListOverTwoPages()
    {
        bind({{{u"zakaz"_s, u"0123456789-0002-1"_s},
               {u"qr_zakaz"_s, u"OZ0002"_s},
               {u"dm_ki"_s, kCode},
               {u"dm_kiz"_s, kTail},
               {u"inn"_s, kShopInn}}});
        f->sbNewZakaz->click();

        const auto lists = requestsTo(kList);
        QCOMPARE(lists.size(), 2);
        QCOMPARE(
            lists[0].body,
            QByteArray("{\"sort_dir\":\"DESC\",\"filter\":{\"since\":\"2026-03-01T00:00:00Z\",\"to\":"
                       "\"2026-03-05T23:59:59Z\",\"warehouse_ids\":[21321684811000],\"statuses\":["
                       "\"awaiting_registration\",\"acceptance_in_progress\",\"awaiting_packaging\","
                       "\"awaiting_approve\"]},\"limit\":100,\"cursor\":\"\",\"with\":{\"barcodes\":true}}"));
        QVERIFY(lists[1].body.contains("\"cursor\":\"page-2\""));
        QCOMPARE(prompt->texts(), QStringList{});

        QCOMPARE(f->sgOzon->RowCount(), 6);
        QCOMPARE(column(0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        QCOMPARE(column(1),
                 (QStringList{u"0123456789-0001-1"_s, u"0123456789-0002-1"_s, u"0123456789-0003-1"_s,
                              u"0123456789-0004-1"_s, u"0123456789-0005-1"_s}));
        QCOMPARE(f->sgOzon->Rows(1).mid(0, 10),
                 (QStringList{u"1"_s, u"0123456789-0001-1"_s, u"PL-42-BLACK   Платье женское, чёрное, 42"_s,
                              u"1390.00  RUB"_s, u"06.03.2026  14:00"_s, u"Ожидает упаковки"_s, u"Создано"_s,
                              QString(), u"1"_s, u"1234567890"_s}));
        QCOMPARE(f->sgOzon->Cells(16, 1), u"Склад на Тверской"_s);
        QCOMPARE(f->sgOzon->Cells(18, 1), u"OZ0001"_s);
        // A posting without products and a state outside the vocabulary.
        QCOMPARE(f->sgOzon->Rows(3).mid(2, 8),
                 (QStringList{QString(), QString(), u"2026-03-08"_s, u"on_the_moon"_s, u"В пункте выдачи"_s,
                              QString(), QString(), QString()}));
        // The join.
        QCOMPARE(f->sgOzon->Cells(7, 2), kCode);
        QCOMPARE(f->sgOzon->Cells(19, 2), kTail);
        QCOMPARE(f->sgOzon->ColWidths(19), -1);
        QCOMPARE(f->sgOzon->Cells(7, 0), u"Код маркировки (КИЗ)"_s);
        QCOMPARE(f->sgOzon->Cells(8, 0), u"Количество"_s);

        QCOMPARE(FbsUnit::Unit.GridMode, Grid::ZakazNew);
        QVERIFY(FbsUnit::Unit.ShowChecks);
        QCOMPARE(checks(), QList<bool>(6, true));
        QVERIFY(f->pNewPostawkaOZ->isVisible());
        QVERIFY(f->pKizOzon->isVisible());
        QVERIFY(f->pAction->isVisible());
        QVERIFY(!f->pSaveXlsx->isVisible()); // one posting has no sticker code
        QVERIFY(f->sbNewZakaz->isEnabled());
        QCOMPARE(f->ReadBaseSetting(u"warehouse_id"_s), u"Склад на Тверской"_s);
    }

    // The warehouse chosen for the new list is the one chosen again when the shop's
    // warehouses are listed anew.
    void rememberedWarehouse()
    {
        bind({}, {{u"warehouse_id"_s, u"22"_s},
                  {u"warehouse_name"_s, u"Склад на Арбате"_s},
                  {u"warehouse_type"_s, u"fbs"_s},
                  {u"inn"_s, kShopInn}});
        f->cbMagazinSelect();
        const int arbat = f->cbWarehouse->findText(u"Склад на Арбате"_s);
        QVERIFY(arbat > 0);
        f->cbWarehouse->setCurrentIndex(arbat);
        emit f->cbWarehouse->activated(arbat);
        f->sbNewZakaz->click();
        QVERIFY(requestsTo(kList).value(0).body.contains("\"warehouse_ids\":[22]"));
        f->cbWarehouse->setCurrentIndex(0);
        f->cbMagazinSelect();
        QCOMPARE(f->cbWarehouse->currentText(), u"Склад на Арбате"_s);
        QCOMPARE(f->edWarehouseId->text(), u"22"_s);
    }

    // The list of each button: its statuses, its mode, check marks only for the new
    // and the ready list.
    void eachList_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("marks");

        QTest::newRow("ready") << u"sbZakazGotov"_s << u"[\"awaiting_deliver\"]"_s << int(Grid::Zakaz)
                               << true;
        QTest::newRow("in delivery") << u"sbZakazDostavka"_s << u"[\"delivering\"]"_s << int(Grid::ZakazAuto)
                                     << false;
        QTest::newRow("delivered") << u"sbZakasPVS"_s << u"[\"delivered\"]"_s << int(Grid::ZakazEnd) << false;
        QTest::newRow("cancelled") << u"sbZakazOtkaz"_s << u"[\"cancelled\"]"_s << int(Grid::ZakazStop)
                                   << false;
    }
    void eachList()
    {
        QFETCH(QString, button);
        QFETCH(QString, statuses);
        QFETCH(int, mode);
        QFETCH(bool, marks);
        f->findChild<QPushButton*>(button)->click();
        const auto lists = requestsTo(kList);
        QCOMPARE(lists.size(), 2);
        QVERIFY2(lists[0].body.contains("\"statuses\":" + statuses.toUtf8() + "},\"limit\":100"),
                 lists[0].body.constData());
        QCOMPARE(int(FbsUnit::Unit.GridMode), mode);
        QCOMPARE(FbsUnit::Unit.ShowChecks, marks);
        QCOMPARE(f->sgOzon->RowCount(), 6);
        // Quantity, SKU and warehouse belong to the new and the ready list only.
        QCOMPARE(f->sgOzon->Cells(9, 1).isEmpty(), !marks);
        QVERIFY(f->sbZakazVozvrat->isEnabled());
        QCOMPARE(prompt->texts(), QStringList{});
    }

    // "Передать в доставку" is hidden when every posting is already in a carriage.
    void readyListCarriagePanel()
    {
        http->on(u"POST"_s, kList, [](const testsupport::RecordedRequest&) {
            return json(R"({"postings":[{"posting_number":"1","substatus":"posting_in_carriage"},
                {"posting_number":"2","substatus":"posting_in_carriage"}],"has_next":false})");
        });
        f->sbZakazGotov->click();
        QVERIFY(!f->pDostavka->isVisible());
        QVERIFY(f->pSaveSticker->isVisible());
        QCOMPARE(f->sgOzon->Cells(7, 0), u"КИЗ"_s);
    }

    // An empty later page ends the list with the rows already read; a failing or
    // unreadable later page shows its message and keeps them too.
    void laterPages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("third");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("mode");

        QTest::newRow("empty") << 200 << QByteArray(R"({"postings":[],"has_next":false})") << QString()
                               << int(Grid::ZakazNew);
        // A missing or unreadable list or flag reads as empty or false: nothing more found.
        QTest::newRow("no postings member") << 200 << QByteArray("{}") << QString() << int(Grid::ZakazNew);
        QTest::newRow("postings null")
            << 200 << QByteArray(R"({"postings":null,"has_next":false})") << QString() << int(Grid::ZakazNew);
        QTest::newRow("has_next a text")
            << 200 << QByteArray(R"({"postings":[],"has_next":"false"})") << QString() << int(Grid::ZakazNew);
        // A page, a cut answer or JSON of another shape sent with 200 is no answer, told
        // without its raw text, never taken for the list's end.
        QTest::newRow("an array") << 200 << QByteArray("[]")
                                  << u"ОШИБКА 200: ответ сервера не удалось прочитать (2 байта)"_s
                                  << int(Grid::None);
        QTest::newRow("gateway page")
            << 200 << QByteArray("<html>bad gateway</html>")
            << u"ОШИБКА 200: ответ сервера не удалось прочитать (24 байта)"_s << int(Grid::None);
        QTest::newRow("cut short") << 200
                                   << QByteArray(
                                          R"({"postings":[{"posting_number":"0000000006-1","order_id":6)")
                                   << u"ОШИБКА 200: ответ сервера не удалось прочитать (58 байт)"_s
                                   << int(Grid::None);
        QTest::newRow("refused")
            << 400 << QByteArray(R"({"code":3,"message":"cursor expired"})")
            << u"ОШИБКА 3: Ошибка в параметрах запроса\r\nОтвет сервера OZON: cursor expired"_s
            << int(Grid::None);
    }
    void laterPages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, third);
        QFETCH(QString, message);
        QFETCH(int, mode);
        http->on(u"POST"_s, kList, [status, third](const testsupport::RecordedRequest& r) {
            const std::string cursor = cursorOf(r);
            if (cursor.empty())
                return json(page(1, 3, true, u"c2"_s));
            if (cursor == "c2")
                return json(page(4, 2, true, u"c3"_s));
            return json(third, status);
        });
        f->sbNewZakaz->click();
        QCOMPARE(requestsTo(kList).size(), 3);
        QCOMPARE(f->sgOzon->RowCount(), 6);
        QCOMPARE(column(0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        QCOMPARE(f->sgOzon->Cells(1, 5), u"0000000005-1"_s);
        QCOMPARE(int(FbsUnit::Unit.GridMode), mode);
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    // Nothing on the first page (an empty, missing or unreadable list): the list's
    // message and an empty grid.
    void emptyFirstPage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty list") << QByteArray(R"({"postings":[],"has_next":true,"cursor":"x"})");
        QTest::newRow("no list") << QByteArray("{}");
        QTest::newRow("list a text") << QByteArray(R"({"postings":"none","has_next":false})");
    }
    void emptyFirstPage()
    {
        QFETCH(QByteArray, body);
        http->on(u"POST"_s, kList, [body](const testsupport::RecordedRequest&) { return json(body); });
        f->sbZakazOtkaz->click();
        QCOMPARE(requestsTo(kList).size(), 1);
        QCOMPARE(prompt->texts(), QStringList{u"Отмененные заказы отсутствуют"_s});
        QCOMPARE(f->sgOzon->RowCount(), 1);
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::None);
    }

    // A page without "has_next" (or with one of another kind) is the last: its rows are
    // the list, no further page is asked for and nothing is told.
    void pageWithoutHasNext_data()
    {
        QTest::addColumn<QByteArray>("hasNext");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("null") << QByteArray(R"("has_next":null,)");
        QTest::newRow("a text") << QByteArray(R"("has_next":"true",)");
    }
    void pageWithoutHasNext()
    {
        QFETCH(QByteArray, hasNext);
        QByteArray body = page(1, 3, true, u"c2"_s);
        body.replace(R"("has_next":true,)", hasNext);
        http->on(u"POST"_s, kList, [body](const testsupport::RecordedRequest&) { return json(body); });
        f->sbNewZakaz->click();
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(requestsTo(kList).size(), 1);
        QCOMPARE(f->sgOzon->RowCount(), 4);
        QCOMPARE(f->sgOzon->Cells(1, 3), u"0000000003-1"_s);
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::ZakazNew);
    }

    // A cursor that leads nowhere new ends the list instead of asking for ever.
    void repeatedCursor()
    {
        http->on(u"POST"_s, kList,
                 [](const testsupport::RecordedRequest&) { return json(page(1, 2, true, u"same"_s)); });
        f->sbZakasPVS->click();
        QCOMPARE(requestsTo(kList).size(), 2);
        QCOMPARE(f->sgOzon->RowCount(), 5);
    }

    // Rows coloured by state on the grabbed grid; the current row highlighted.
    void colours()
    {
        bind({{{u"zakaz"_s, u"0123456789-0004-1"_s}, {u"dm_ki"_s, kCode}, {u"dm_kiz"_s, kTail}}});
        f->sbNewZakaz->click();
        FbsUnit::Unit.RowChecks[2] = false;
        f->sgOzon->setRow(5);
        f->resize(1400, 800);
        QCoreApplication::processEvents();
        const QImage image = f->sgOzon->viewport()->grab().toImage();
        const auto at = [&](int row) {
            const QRect cell = cellRect(2, row);
            return image.pixelColor(cell.right() - 3, cell.center().y());
        };
        QCOMPARE(at(1), QColor(255, 221, 221)); // created
        QCOMPARE(at(2), QColor(255, 255, 170)); // awaiting shipment
        QCOMPARE(at(3), QColor(253, 236, 199)); // in the pick-up point
        QCOMPARE(at(4), QColor(204, 255, 204)); // received
        QCOMPARE(at(5), f->sgOzon->palette().color(QPalette::Active, QPalette::Highlight));
        f->sgOzon->setRow(1);
        QCoreApplication::processEvents();
        const QImage moved = f->sgOzon->viewport()->grab().toImage();
        const QRect cancelled = cellRect(2, 5);
        QCOMPARE(moved.pixelColor(cancelled.right() - 3, cancelled.center().y()), QColor(240, 128, 128));
        screenshot(f, u"ozon_new_list.png"_s);
    }

    // A click in a row's check box toggles its mark; beside the box, in another
    // column, with the right button or in a list without marks nothing changes.
    void checkClicks()
    {
        f->sbNewZakaz->click();
        QWidget* view = f->sgOzon->viewport();
        const QRect box = f->checkBoxRect(cellRect(0, 2));
        QVERIFY(!box.isEmpty());
        QTest::mouseClick(view, Qt::LeftButton, {}, box.center());
        QList<bool> expected(6, true);
        expected[2] = false;
        QCOMPARE(checks(), expected);
        QTest::mouseClick(view, Qt::LeftButton, {}, box.center());
        expected[2] = true;
        QCOMPARE(checks(), expected);

        const QRect cell = cellRect(0, 3);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(cell.right() - 1, cell.center().y()));
        QTest::mouseClick(view, Qt::LeftButton, {}, cellRect(1, 3).center());
        QTest::mouseClick(view, Qt::RightButton, {}, f->checkBoxRect(cell).center());
        QCOMPARE(checks(), expected);

        f->cbCheckAll->click();
        QCOMPARE(checks(), QList<bool>(6, false));
        QCOMPARE(f->cbCheckAll->toolTip(), u"Выделить все строки"_s);
        QTest::mouseClick(view, Qt::LeftButton, {}, f->checkBoxRect(cellRect(0, 4)).center());
        QCOMPARE(checks(), (QList<bool>{false, false, false, false, true, false}));
        screenshot(f, u"ozon_new_list_marks.png"_s);

        f->sbZakazDostavka->click();
        QVERIFY(!FbsUnit::Unit.ShowChecks);
        QTest::mouseClick(view, Qt::LeftButton, {}, f->checkBoxRect(cellRect(0, 2)).center());
        QVERIFY(checks().isEmpty());
    }

    // Two postings of 1 and 3 units: one package per unit; the others unmarked stay
    // in the new list, which is shown again.
    void assembly()
    {
        f->sbNewZakaz->click();
        for (int row : {3, 4, 5})
            FbsUnit::Unit.RowChecks[row] = false;
        http->clearRequests();
        f->sbNewPostawkaOZ->click();

        const auto ships = requestsTo(kShip);
        QCOMPARE(ships.size(), 2);
        QCOMPARE(ships[0].body,
                 QByteArray("{\"packages\":[{\"products\":[{\"product_id\":1234567890,\"quantity\":1}"
                            "]}],\"posting_number\":\"0123456789-0001-1\"}"));
        const QByteArray unit = "{\"products\":[{\"product_id\":2233445566,\"quantity\":1}]}";
        QCOMPARE(ships[1].body, "{\"packages\":[" + unit + "," + unit + "," + unit +
                                    "],\"posting_number\":\"0123456789-0002-1\"}");
        QCOMPARE(prompt->texts(), QStringList{u"2 заказа переданы в сборку"_s});
        QVERIFY(!f->PBar1->isVisible());
        // Shown again: the new list.
        QCOMPARE(requestsTo(kList).size(), 2);
        QVERIFY(requestsTo(kList)[0].body.contains("awaiting_packaging"));
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::ZakazNew);
    }

    // A failing posting is reported with its error and stays marked; the ones shipped
    // before it are counted, unmarked, and nothing else is said to be shipped.
    void assemblyFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");

        QTest::newRow("no result")
            << 200 << QByteArray(R"({"result":[]})")
            << u"Не удалось собрать заказ P-2\r\nСоберите его самостоятельно в личном кабинете"_s;
        QTest::newRow("refused") << 400 << QByteArray(R"({"code":3,"message":"POSTING_ALREADY_SHIPPED"})")
                                 << u"POSTING_ALREADY_SHIPPED"_s;
    }
    void assemblyFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        newListOf(3);
        http->replySequence(u"POST"_s, kShip, {json(R"({"result":["P-1"]})"), json(answer, status)});
        f->sbNewPostawkaOZ->click();
        QCOMPARE(requestsTo(kShip).size(), 2);
        QCOMPARE(prompt->texts().size(), 2);
        QVERIFY2(prompt->texts()[0].contains(error), qPrintable(prompt->texts()[0]));
        QCOMPARE(prompt->texts()[1], u"1 заказ передан в сборку"_s);
        QCOMPARE(checks(), (QList<bool>{true, false, true, true}));
        QCOMPARE(requestsTo(kList).size(), 0); // the grid is not refreshed
        QVERIFY(!f->PBar1->isVisible());
    }

    // The summary's plural forms; every posting shipped ends with the ready list.
    void assemblySummary_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("summary");
        QTest::newRow("1") << 1 << u"1 заказ передан в сборку"_s;
        QTest::newRow("2") << 2 << u"2 заказа переданы в сборку"_s;
        QTest::newRow("5") << 5 << u"5 заказов передано в сборку"_s;
        QTest::newRow("21") << 21 << u"21 заказ передан в сборку"_s;
    }
    void assemblySummary()
    {
        QFETCH(int, count);
        QFETCH(QString, summary);
        newListOf(count);
        f->PBar1->setRange(0, 100);
        f->sbNewPostawkaOZClick();
        QCOMPARE(requestsTo(kShip).size(), count);
        // The progress bar is set up for more than one marked posting only.
        QCOMPARE(f->PBar1->maximum(), count > 1 ? count : 100);
        QCOMPARE(prompt->texts(), QStringList{summary});
        QVERIFY(requestsTo(kList)[0].body.contains("awaiting_deliver"));
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::Zakaz);
    }

    // Marked postings of no unit are unmarked and not shipped; the run still ends with
    // its count, and the new list is shown again.
    void assemblyOfNoUnits()
    {
        newListOf(2);
        f->sgOzon->setCells(8, 1, u"0"_s);
        f->sgOzon->setCells(8, 2, u"none"_s);
        f->sbNewPostawkaOZClick();
        QCOMPARE(requestsTo(kShip).size(), 0);
        QCOMPARE(prompt->texts(), QStringList{u"0 заказов передано в сборку"_s});
        QVERIFY(requestsTo(kList).value(0).body.contains("awaiting_packaging"));
        QCOMPARE(FbsUnit::Unit.GridMode, Grid::ZakazNew);
    }

    // Nothing marked: asked first; Cancel sends nothing, OK ships every posting.
    void assemblyOfNoneMarked()
    {
        newListOf(2);
        FbsUnit::Unit.RowChecks = QList<bool>(3, false);
        f->cbCheckAll->setChecked(false);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        f->sbNewPostawkaOZClick();
        QCOMPARE(requestsTo(kShip).size(), 0);
        prompt->expectAnswer(platform::ModalResult::OK);
        f->PBar1->setRange(0, 100);
        f->sbNewPostawkaOZClick();
        QCOMPARE(requestsTo(kShip).size(), 2);
        QCOMPARE(f->PBar1->maximum(), 100); // none was marked at the click
        QCOMPARE(prompt->texts().last(), u"2 заказа переданы в сборку"_s);
    }

    // Created with the departure at the clock's local time, approved, cancelled.
    void carriage()
    {
        f->resize(1400, 800);
        f->sbZakazGotov->click();
        QVERIFY(f->pDostavka->isVisible());
        f->now = [] { return QDateTime(QDate(2026, 3, 5), QTime(18, 4, 59)); };
        f->sbDostavka->click();
        QCOMPARE(requestsTo(u"/ozon/v1/carriage/create"_s).value(0).body,
                 QByteArray("{\"all_blr_traceable\":false,\"departure_date\":\"2026-03-05T18:04:59Z\"}"));
        QCOMPARE(f->edNmbPostavkaOzon->text(), u"15004123"_s);
        QVERIFY(f->gbPostavkaOzon->isVisible());
        QVERIFY(f->pSetDelOtgruzka->isVisible());
        QVERIFY(!f->pDostavka->isVisible());
        QCOMPARE(prompt->lastText(), u"Выбранные заказы передаются в доставку. Номер доставки "
                                     u"15004123\r\nПодтвердите отгрузку или отмените"_s);
        screenshot(f, u"ozon_carriage.png"_s);

        f->SpeedButton1->click();
        QCOMPARE(requestsTo(u"/ozon/v1/carriage/approve"_s).value(0).body,
                 QByteArray("{\"carriage_id\":15004123}"));
        QCOMPARE(prompt->lastText(), u"Отгрузка 15004123 подтверждена"_s);
        QVERIFY(f->gbPostavkaOzon->isVisible());

        // Refused or answered with an error: the carriage stays.
        http->replySequence(u"POST"_s, u"/ozon/v1/carriage/cancel"_s,
                            {json(R"({"code":5,"message":"not found"})", 404),
                             json(R"({"error":"carriage is approved"})"), json(R"({"error":""})")});
        f->sbDelPostavka->click();
        QVERIFY2(prompt->lastText().contains(u"not found"_s), qPrintable(prompt->lastText()));
        f->sbDelPostavka->click();
        QCOMPARE(prompt->lastText(), u"Не удалось отменить отгрузку carriage is approved"_s);
        QCOMPARE(f->edNmbPostavkaOzon->text(), u"15004123"_s);
        QVERIFY(f->gbPostavkaOzon->isVisible());
        f->sbDelPostavka->click();
        QCOMPARE(requestsTo(u"/ozon/v1/carriage/cancel"_s).value(2).body,
                 QByteArray("{\"carriage_id\":15004123}"));
        QCOMPARE(prompt->lastText(), u"Отгрузка отменена"_s);
        QVERIFY(f->edNmbPostavkaOzon->text().isEmpty());
        QVERIFY(!f->gbPostavkaOzon->isVisible());
        QVERIFY(f->pDostavka->isVisible());

        // A carriage OZON does not create changes nothing; a refusal re-enables the list.
        http->replySequence(u"POST"_s, u"/ozon/v1/carriage/create"_s,
                            {json("{}"), json(R"({"code":7,"message":"no postings"})", 400)});
        f->sbDostavka->click();
        QVERIFY(!f->gbPostavkaOzon->isVisible());
        QCOMPARE(prompt->lastText(), u"ОШИБКА 200: ответ сервера не удалось прочитать (2 байта)"_s);
        const int shown = int(prompt->texts().size());
        f->DisableOrderButtons();
        f->sbDostavka->click();
        QCOMPARE(prompt->texts().size(), shown + 1);
        QVERIFY(f->sbNewZakaz->isEnabled());
    }

    // "Поставки ОЗОН" asks for the period's assembled postings; "КИЗ в OZON" puts the
    // first mark OZON holds for each marked posting into the code column.
    void assembledAndMarks()
    {
        f->dtOzon_N->setDate(QDate(2026, 3, 5));
        f->dtOzon_E->setDate(QDate(2026, 3, 1));
        f->SpeedButton3Click();
        QCOMPARE(requestsTo(u"/ozon/v1/assembly/fbs/posting/list"_s).value(0).body,
                 QByteArray("{\"sort_dir\":\"DESC\",\"filter\":{\"cutoff_from\":\"2026-03-05T00:00:00Z\","
                            "\"cutoff_to\":\"2026-03-01T23:59:59Z\"},\"limit\":1000,\"cursor\":\"\"}"));
        QCOMPARE(prompt->texts(), QStringList{});

        newListOf(3);
        FbsUnit::Unit.RowChecks[2] = false;
        const QString exemplar = u"/ozon/v6/fbs/posting/product/exemplar/create-or-get"_s;
        http->replySequence(u"POST"_s, exemplar,
                            {json(R"({"products":[{"exemplars":[{"marks":[{"mark":"010A"}]}]}]})"),
                             json(R"({"code":5,"message":"not found"})", 404)});
        f->sbKizOzon->click();
        const auto asked = requestsTo(exemplar);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].body, QByteArray("{\"posting_number\":\"P-1\"}"));
        QCOMPARE(asked[1].body, QByteArray("{\"posting_number\":\"P-3\"}"));
        QCOMPARE(column(7), (QStringList{u"010A"_s, QString(), QString()}));
        QCOMPARE(prompt->texts(), QStringList{});
    }

    // The time the list takes beyond the fake's own answering, with `count` postings
    // (in pages of 100) joined with as many bindings and shown. Each figure is the best
    // of three rounds, so that other work on the machine counts as little as it can.
    qint64 listTimeBeyondTheFake(int count)
    {
        QList<QVariantMap> codes;
        for (int i = 1; i <= count; ++i)
            codes << QVariantMap{{u"zakaz"_s, u"%1-1"_s.arg(i, 10, 10, QLatin1Char('0'))},
                                 {u"dm_ki"_s, kCode + QString::number(i)},
                                 {u"dm_kiz"_s, kTail},
                                 {u"inn"_s, kShopInn}};
        bind(codes);
        const int pageCount = count / 100;
        QList<QByteArray> pages;
        for (int p = 0; p < pageCount; ++p)
            pages << page(p * 100 + 1, 100, p < pageCount - 1, u"c%1"_s.arg(p + 1));
        http->on(u"POST"_s, kList, [pages](const testsupport::RecordedRequest& r) {
            const std::string cursor = cursorOf(r);
            return json(pages.value(cursor.empty() ? 0 : std::stoi(cursor.substr(1))));
        });
        // The fake's own time: the same requests with nothing done with the answers.
        qint64 fakeMs = std::numeric_limits<qint64>::max();
        qint64 listMs = fakeMs;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            for (int p = 0; p < pageCount; ++p) {
                int code = 0;
                f->OzonRequest(u"v4/posting/fbs/list"_s,
                               u"{\"cursor\":\"%1\"}"_s.arg(p == 0 ? QString() : u"c%1"_s.arg(p)), code,
                               true);
                if (code != 200)
                    return -1;
            }
            fakeMs = std::min(fakeMs, timer.elapsed());
            timer.restart();
            f->sbNewZakaz->click();
            f->sgOzon->repaint();
            listMs = std::min(listMs, timer.elapsed());
        }
        if (f->sgOzon->RowCount() != count + 1 ||
            f->sgOzon->Cells(7, count) != kCode + QString::number(count))
            return -1;
        qInfo("%d postings over %d pages: %lld ms in all, %lld ms of it the fake's answers, %lld ms beyond",
              count, pageCount, listMs, fakeMs, listMs - fakeMs);
        return std::max<qint64>(listMs - fakeMs, 1);
    }

    // 5,000 postings over 50 pages, joined with 5,000 bindings and shown, take about ten
    // times what 500 take: a join or a fill that grows with the square of the rows
    // takes a hundred times. Timed against the smaller list, not against a clock, so
    // that a busy machine slows both alike.
    void fiveThousandPostings()
    {
        const qint64 tenth = listTimeBeyondTheFake(500);
        QVERIFY(tenth > 0);
        const qint64 whole = listTimeBeyondTheFake(5000);
        QVERIFY(whole > 0);
        QVERIFY2(
            whole < 25 * tenth + 300,
            qPrintable(
                u"5,000 postings %1 ms, 500 postings %2 ms beyond the fake's time"_s.arg(whole).arg(tenth)));
    }
};

TEXTORIAN_TEST_MAIN(TestOzonLists)
#include "tst_ozonlists.moc"
