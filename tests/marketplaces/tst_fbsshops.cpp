/*
 * Drives the FBS window's OZON cabinet over a real local database and a fake HTTP service, and
 * checks which shops and warehouses it offers, chooses and remembers. A test first seeds the
 * settings file and the database tables, then opens the cabinet and compares the widgets, the
 * prompt's texts, the recorded requests and the rows left in the database. Seeding has to come
 * before the opening, since that is when the cabinet fills its lists. The session, the fakes and
 * the forms are made anew for every test and taken down afterwards.
 */
#include "app/Markirovka.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsUnit.h"
#include "platform/IniFile.h"
#include "support/FakeMarketplaces.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Marketplace;
using testsupport::FakeOzon;

namespace {

const QString kShopInn = u"7707083893"_s; // the OZON fake's seller
const QString kOtherInn = u"500100732259"_s;
// Stands first in the warehouse box where it is offered; choosing it must leave the warehouse id
// empty.
const QString kAll = u"Все склады FBS"_s;

// One row of the "warehouse" table, with all values as text. The tests fill it by position, so the
// order of the fields matters: with name and type swapped, the brace lists would still compile.
struct Warehouse
{
    QString id;
    QString name;
    QString type;
    // Ties the warehouse to a seller; the cabinet is expected to offer just those of the current
    // seller's INN.
    QString inn;
};

} // namespace

// Lets a QTest data column hold the list. The macro specialises a Qt template, so it has to stand
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Warehouse>)

// The OZON shops and warehouses the window keeps in its database: how the cabinet
// lists and chooses them, and what it remembers of the choice.
class TestFbsShops : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    // Declared before the OZON fake, which is built on it, so that it is also destroyed after it.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeOzon> ozon;

    // A made OZON database and the cabinet's settings file of the given seller, as a
    // former access check without the database left them.
    void prepareOzon(const QString& inn)
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(u"OZON"_s));
        MyIniFiles::TIniFile ini(FbsUnit::MarketplaceFolder(Marketplace::Ozon) + u"/OZON.ini"_s);
        QVERIFY(ini.WriteString(u"API"_s, u"ClientId"_s, FakeOzon::sampleClientId()));
        QVERIFY(ini.WriteString(u"API"_s, u"ApiKey"_s, FakeOzon::sampleApiKey()));
        QVERIFY(ini.WriteString(u"API"_s, u"Seller"_s, u"ООО Ромашка"_s));
        // The tests pass kShopInn here, the same number init() puts into the main window, so the
        // file and the main window agree on the seller.
        QVERIFY(ini.WriteString(u"API"_s, u"Inn"_s, inn));
    }
    void store(const QString& table, const QList<QVariantMap>& rows)
    {
        // The base object lives for this call only, so the test holds no handle of its own while
        // the window works.
        FbsUnit::MarketBase base(Marketplace::Ozon, FbsUnit::MarketplaceBasePath(Marketplace::Ozon));
        QVERIFY(base.isOpen());
        QVERIFY(base.upsertAll(table, rows));
    }
    // Turns the warehouses into column maps for store(); the keys must be the table's column
    // names.
    void storeWarehouses(const QList<Warehouse>& list)
    {
        QList<QVariantMap> rows;
        for (const Warehouse& w : list)
            rows << QVariantMap{{u"warehouse_id"_s, w.id},
                                {u"warehouse_name"_s, w.name},
                                {u"warehouse_type"_s, w.type},
                                {u"inn"_s, w.inn}};
        store(u"warehouse"_s, rows);
    }
    QList<QVariantMap> stored(const QString& table)
    {
        FbsUnit::MarketBase base(Marketplace::Ozon, FbsUnit::MarketplaceBasePath(Marketplace::Ozon));
        // A select that gives no result reads as an empty list, so callers can compare rows and
        // sizes directly.
        return base.select(table).value_or(QList<QVariantMap>{});
    }
    void openOzonCabinet()
    {
        f->show();
        // Index 1 is OZON and 0 is Wildberries. Setting the index from code does not emit
        // activated, so the selection handler is called by hand.
        f->cbViborMP->setCurrentIndex(1);
        f->cbViborMPSelect();
        // setChecked does not emit clicked either; the box is set first so that the handler finds
        // it checked.
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
    }
    QStringList items(QComboBox* box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        ozon = std::make_unique<FakeOzon>(*http);
        // Points the OZON host at the fake before the forms exist, so that no request of theirs
        // goes to the real service.
        AppSettings::write(AppSettings::HostOzon, ozon->root());
        createForms();
        f = FbsForm;
        QVERIFY(f);
        Markirovka->INN_CZ->setText(kShopInn);
    }
    void cleanup()
    {
        // Null if init() stopped before the form was there. The window is hidden while its session
        // still stands.
        if (f)
            f->hide();
        endSession();
        // Released before the HTTP service it was built on.
        ozon.reset();
        http.reset();
    }

    // Opening the cabinet lists the seller's stored warehouses and picks the one
    // remembered; a seller with none stored gets them from OZON.
    void warehouseChoice_data()
    {
        QTest::addColumn<QList<Warehouse>>("warehouses");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("id");

        // Two warehouses of the seller that differ in type, and a third of another seller that
        // must not be offered while its type alone would admit it.
        const Warehouse fbs{u"11"_s, u"Склад на Тверской"_s, u"fbs"_s, kShopInn};
        const Warehouse express{u"12"_s, u"Экспресс Тверская"_s, u"express"_s, kShopInn};
        const Warehouse foreign{u"13"_s, u"Склад соседа"_s, u"fbs"_s, kOtherInn};
        // Three are stored and two are the seller's, so the box has three entries: the "all" entry
        // and those two. Nothing is remembered, so "all" is chosen and the id stays empty.
        QTest::newRow("one FBS and one other type, both listed")
            << QList<Warehouse>{fbs, express, foreign} << QString()
            << QStringList{kAll, fbs.name, express.name} << kAll << QString();
        // With the foreign one dropped, one warehouse is left: no "all" entry is added, and its id
        // 12 is filled in without any choice by hand.
        QTest::newRow("a single one is the choice")
            << QList<Warehouse>{foreign, express} << QString() << QStringList{express.name} << express.name
            << express.id;
        // The choice is remembered by name, not by id: the stored name of the express warehouse
        // has to lead back to id 12.
        QTest::newRow("the remembered one")
            << QList<Warehouse>{fbs, express} << express.name << QStringList{kAll, fbs.name, express.name}
            << express.name << express.id;
        // A remembered name that matches no stored warehouse falls back to the "all" entry,
        // without a message.
        QTest::newRow("a remembered one that is gone")
            << QList<Warehouse>{fbs, express} << u"Склад на Арбате"_s
            << QStringList{kAll, fbs.name, express.name} << kAll << QString();
        // None of this seller's: loaded from OZON, only the FBS ones offered.
        QTest::newRow("none stored") << QList<Warehouse>{foreign} << QString()
                                     << QStringList{kAll, u"Склад на Тверской"_s} << kAll << QString();
    }
    void warehouseChoice()
    {
        QFETCH(QList<Warehouse>, warehouses);
        QFETCH(QString, remembered);
        QFETCH(QStringList, offered);
        QFETCH(QString, chosen);
        QFETCH(QString, id);

        prepareOzon(kShopInn);
        storeWarehouses(warehouses);
        // An empty value means that no settings row exists at all, not a row with an empty value.
        if (!remembered.isEmpty())
            store(u"settings"_s, {{{u"namest"_s, u"warehouse_id"_s}, {u"valuest"_s, remembered}}});
        openOzonCabinet();

        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(f->pcOzon->currentWidget(), f->tsZakaz);
        QCOMPARE(items(f->cbWarehouse), offered);
        QCOMPARE(f->cbWarehouse->currentText(), chosen);
        QCOMPARE(f->edWarehouseId->text(), id);
        // True when no seeded warehouse has the seller's INN, which among the data rows holds only
        // for "none stored".
        const bool loaded = std::none_of(warehouses.begin(), warehouses.end(),
                                         [](const Warehouse& w) { return w.inn == kShopInn; });
        // Stored warehouses must be listed without any request; an absent list costs exactly one.
        QCOMPARE(http->requests().size(), loaded ? 1 : 0);
        // One foreign row plus the two loaded make 3. Both loaded ones are stored, although the
        // box offers only one of them.
        if (loaded) // kept for the seller, so the next opening lists them from the base
            QCOMPARE(stored(u"warehouse"_s).size(), warehouses.size() + 2);

        // Choosing by hand: a warehouse gives its id, all of them none.
        const int last = f->cbWarehouse->count() - 1;
        // activated is emitted by hand because Qt sends it only for a choice made by the user. The
        // last entry is a warehouse in every data row, even where it is also the first.
        f->cbWarehouse->setCurrentIndex(last);
        emit f->cbWarehouse->activated(last);
        QVERIFY(!f->edWarehouseId->text().isEmpty());
        // Skipped for the single-warehouse row, whose box has no "all" entry.
        if (f->cbWarehouse->itemText(0) == kAll) {
            f->cbWarehouse->setCurrentIndex(0);
            emit f->cbWarehouse->activated(0);
            QVERIFY(f->edWarehouseId->text().isEmpty());
        }
    }

    // A warehouse without its id (missing, null, blank, or no whole number) is left out:
    // neither stored nor offered, and counted; the others are kept and offered.
    void warehousesWithoutIdLeftOut_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("told");
        const QByteArray kept = R"({"warehouse_id":21,"name":"Склад на Тверской","warehouse_type":"fbs"})";
        // The id is pasted in as raw JSON together with its trailing comma, so an empty argument
        // leaves the key out and the object stays valid.
        const auto without = [](const QByteArray& id, const QByteArray& name) {
            return "{" + id + "\"name\":\"" + name + "\",\"warehouse_type\":\"fbs\"}";
        };
        // Of three warehouses two have no usable id: one is kept and the message counts 2. The one
        // kept is offered alone, without the "all" entry.
        QTest::newRow("missing and null") << R"({"warehouses":[)" + kept + "," + without("", "Без номера") +
                                                 "," + without("\"warehouse_id\":null,", "Пустой") + "]}"
                                          << QStringList{u"Склад на Тверской"_s}
                                          << QStringList{u"Не записано записей с неверным номером: 2"_s};
        QTest::newRow("blank and a word")
            << R"({"warehouses":[)" + without("\"warehouse_id\":\" \",", "Пробел") + "," + kept + "," +
                   without("\"warehouse_id\":\"склад\",", "Слово") + "]}"
            << QStringList{u"Склад на Тверской"_s}
            << QStringList{u"Не записано записей с неверным номером: 2"_s};
        // Both objects lack an id, so nothing is left to offer: the text about the failed list
        // comes first and the count of 2 follows in the same message.
        QTest::newRow("only empty objects")
            << QByteArray(R"({"warehouses":[{},{}]})") << QStringList{}
            << QStringList{
                   u"Не удалось получить список складов\r\nНе записано записей с неверным номером: 2"_s};
    }
    void warehousesWithoutIdLeftOut()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, told);
        prepareOzon(kShopInn);
        // Sets the answer for the warehouse request before the cabinet opens. No warehouse is
        // stored here, so the opening has to ask for the list.
        http->reply(u"POST"_s, u"/ozon/v2/warehouse/list"_s, 200, answer);
        openOzonCabinet();
        QCOMPARE(prompt->texts(), told);
        QCOMPARE(items(f->cbWarehouse), offered);
        // Id and name are joined to check both at once; the numeric 21 of the answer has to come
        // back from the base as the text "21".
        QStringList kept;
        for (const QVariantMap& row : stored(u"warehouse"_s))
            kept << row.value(u"warehouse_id"_s).toString() + u' ' +
                        row.value(u"warehouse_name"_s).toString();
        QCOMPARE(kept, offered.isEmpty() ? QStringList{} : QStringList{u"21 Склад на Тверской"_s});
        QCOMPARE(f->edWarehouseId->text(), offered.isEmpty() ? QString() : u"21"_s);
    }

    // Two shops: the remembered one opens with its own credentials, seller, INN and
    // warehouses; choosing the other switches all of them; closing remembers the
    // choice, a second close updates it.
    void shopChoice()
    {
        prepareOzon(kShopInn);
        store(u"market"_s, {{{u"namemarket"_s, u"Ромашка Маркет"_s},
                             {u"clientId"_s, FakeOzon::sampleClientId()},
                             {u"apiKey"_s, FakeOzon::sampleApiKey()},
                             {u"inn"_s, kShopInn},
                             {u"seller"_s, u"ООО Ромашка"_s}},
                            {{u"namemarket"_s, u"Лютик"_s},
                             {u"clientId"_s, u"777"_s},
                             {u"apiKey"_s, u"other-key"_s},
                             {u"inn"_s, kOtherInn},
                             {u"seller"_s, u"ИП Лютиков"_s}}});
        // The settings file holds the first shop's credentials, while the remembered shop is the
        // second. The values checked after the opening can therefore come only from the shop's own
        // row.
        store(u"settings"_s, {{{u"namest"_s, u"magazin_id"_s}, {u"valuest"_s, u"Лютик"_s}}});
        // One warehouse for each INN, so either shop gets a single entry that is chosen at once,
        // and a mix-up of sellers would show in the id.
        storeWarehouses({{u"11"_s, u"Склад на Тверской"_s, u"fbs"_s, kShopInn},
                         {u"21"_s, u"Склад Лютика"_s, u"fbs"_s, kOtherInn}});
        openOzonCabinet();

        QVERIFY(f->cbMagazin->isVisible());
        QCOMPARE(items(f->cbMagazin), (QStringList{u"Ромашка Маркет"_s, u"Лютик"_s}));
        QCOMPARE(f->cbMagazin->currentText(), u"Лютик"_s);
        QCOMPARE(f->edClientId->text(), u"777"_s);
        QCOMPARE(f->edApiKey->text(), u"other-key"_s);
        QCOMPARE(f->lbShapka->text(), u"ИП Лютиков"_s);
        QCOMPARE(f->INN_CZ->text(), kOtherInn);
        QCOMPARE(items(f->cbWarehouse), QStringList{u"Склад Лютика"_s});
        QCOMPARE(f->edWarehouseId->text(), u"21"_s);

        f->cbMagazin->setCurrentIndex(0);
        emit f->cbMagazin->activated(0);
        QCOMPARE(f->edClientId->text(), FakeOzon::sampleClientId());
        QCOMPARE(f->edApiKey->text(), FakeOzon::sampleApiKey());
        QCOMPARE(f->lbShapka->text(), u"ООО Ромашка"_s);
        QCOMPARE(f->INN_CZ->text(), kShopInn);
        QCOMPARE(items(f->cbWarehouse), QStringList{u"Склад на Тверской"_s});
        QCOMPARE(f->edWarehouseId->text(), u"11"_s);
        // Opening and switching both work from the database alone.
        QVERIFY(http->requests().isEmpty());

        // Reads the table afresh at each call as "name=value" lines, so it shows what the latest
        // close has written.
        const auto settings = [&] {
            QStringList out;
            for (const QVariantMap& row : stored(u"settings"_s))
                out << row.value(u"namest"_s).toString() + u'=' + row.value(u"valuest"_s).toString();
            return out;
        };
        f->FormClose();
        QCOMPARE(settings(),
                 (QStringList{u"magazin_id=Ромашка Маркет"_s, u"warehouse_id=Склад на Тверской"_s}));
        // A stored name gives its value, and a name without a row gives an empty string.
        QCOMPARE(f->ReadBaseSetting(u"magazin_id"_s), u"Ромашка Маркет"_s);
        QCOMPARE(f->ReadBaseSetting(u"nothing"_s), QString());
        f->cbMagazin->setCurrentIndex(1);
        emit f->cbMagazin->activated(1);
        f->FormClose();
        // Still exactly two rows: the second close replaces the values instead of adding rows.
        QCOMPARE(settings(), (QStringList{u"magazin_id=Лютик"_s, u"warehouse_id=Склад Лютика"_s}));
    }

    // The warehouse box is the cabinet's own: after the OZON cabinet the Wildberries
    // settings show no OZON warehouse (nor its id), and OZON shows its own again.
    void warehouseStaysWithItsMarketplace()
    {
        prepareOzon(kShopInn);
        storeWarehouses({{u"11"_s, u"Склад на Тверской"_s, u"fbs"_s, kShopInn}});
        openOzonCabinet();
        QCOMPARE(items(f->cbWarehouse), QStringList{u"Склад на Тверской"_s});
        QCOMPARE(f->edWarehouseId->text(), u"11"_s);

        f->cbViborMP->setCurrentIndex(0);
        f->cbViborMPSelect();
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        // The warehouse box is checked with the settings page in front, where an OZON name left
        // over would be seen.
        f->pcOzon->setCurrentWidget(f->tsSettings);
        QCOMPARE(items(f->cbWarehouse), QStringList{});
        QCOMPARE(f->cbWarehouse->currentText(), QString());
        QCOMPARE(f->edWarehouseId->text(), QString());

        // Goes through the whole opening again, so the box has to be refilled after Wildberries
        // left it empty.
        openOzonCabinet();
        QCOMPARE(items(f->cbWarehouse), QStringList{u"Склад на Тверской"_s});
        QCOMPARE(f->edWarehouseId->text(), u"11"_s);
    }

    // Without any stored shop the shop list keeps what it shows.
    void noStoredShop()
    {
        prepareOzon(kShopInn);
        openOzonCabinet();
        // Puts in a shop name that the database does not have. The "market" table was never
        // filled, so ListShops must neither clear the box nor replace the entry.
        f->cbMagazin->clear();
        f->cbMagazin->addItem(u"Ромашка Маркет"_s);
        f->ListShops();
        QCOMPARE(items(f->cbMagazin), QStringList{u"Ромашка Маркет"_s});
        // With no shop row to take them from, the credentials remain those of the settings file.
        QCOMPARE(f->edClientId->text(), FakeOzon::sampleClientId());
    }
};

// The Q_OBJECT class is defined in this source and not in a header, so its moc output is included
// below, after the complete class.
TEXTORIAN_TEST_MAIN(TestFbsShops)
#include "tst_fbsshops.moc"
