/*
 * Runs the settings tab's check buttons against fake marketplaces and compares the dialogs, form
 * fields, database rows, ini files and requests that result. init() builds the session, points the
 * host settings at the fakes and makes the forms; a test then prepares the marketplace folder,
 * opens the cabinet, fills in credentials and clicks. The tests share the form f, the fake service
 * and the session's prompt, which records dialogs and hands out queued answers. Order matters: the
 * folder goes before the cabinet is opened, and replaced replies and queued answers go before the
 * click that uses them.
 */
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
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
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Marketplace;
using testsupport::FakeOzon;
using testsupport::FakeWildberries;
using testsupport::screenshot;

namespace {

// Each of the two INNs also serves as the foreign one in the other marketplace's "INN differs"
// row, so they must stay different.
const QString kShopInn = u"7707083893"_s; // the OZON fake's seller
const QString kWbInn = u"500100732259"_s; // the Wildberries fake's seller
const QString kInnWarning = u"ВНИМАНИЕ! ИНН владельца магазина не совпадает с ИНН владельца ЭЦП\r\n"
                            u"Вы не сможете создавать документы в \"Честном знаке\""_s;
const QString kAskBase =
    u"На вашем компьютере отсутствует база данных\r\n\r\n                   Создать ее сейчас?"_s;
const QString kNoBase = u"Без базы данных привязка КИЗ к заказам будет не возможна"_s;
// Its date comes from the answer to the roles request. The text appears as soon as that step
// passes, so it also heads the lists of checks that fail later, on the seller's data.
const QString kValid = u"API ключ валиден до 05.03.2027  10:20"_s;

// Looks at the group and other bits alone: 0600 passes, 0640 does not. A path that does not exist
// has no bits and passes too, so callers first compare values read from the file.
bool usersAlone(const QString& path)
{
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    return !(QFile::permissions(path) & others);
}

// How a test row leaves the marketplace's base before the check. It decides both whether the
// folder is made beforehand and which answer is queued for the question about creating it.
enum class Base
{
    Open,     // the folder and its base are there when the window opens
    Made,     // missing: the user lets the check make it
    Declined, // missing: the user declines
};

// Where the credentials must lie after the check. The places exclude each other: a row in the base
// means no settings file, and the settings file means no row.
enum class Kept
{
    // Besides storing nothing, such a check leaves the form's INN empty and the settings tab in
    // front.
    Nothing,
    Market, // a row of `market`, no settings file
    Ini,    // the settings file's four keys
};

} // namespace

// QTest keeps the values of its data columns by metatype. The macro specialises a template of
// Qt's, so it stands at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Base)
Q_DECLARE_METATYPE(Kept)

// The access checks of the settings tab against the marketplaces' fakes: what they ask,
// show and keep, and the shops and warehouses they store.
class TestFbsAccess : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    // Declared before the two fakes because both are built on it: members are destroyed in reverse
    // order, so the service outlives them.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeOzon> ozon;
    std::unique_ptr<FakeWildberries> wb;

    // OZON.ini is expected only when the user declined the base, while WB.ini is expected after a
    // passed check even though the base is there.
    QString ozonIni() const { return FbsUnit::MarketplaceFolder(Marketplace::Ozon) + u"/OZON.ini"_s; }
    QString wbIni() const { return FbsUnit::MarketplaceFolder(Marketplace::Wb) + u"/WB.ini"_s; }
    // The check paints its verdict into the field's background: (192, 220, 192) after a pass,
    // (255, 221, 221) after a Wildberries check that failed.
    QColor base(QWidget* w) const { return w->palette().color(QPalette::Base); }

    // The rows of a table of the marketplace's database, looked at from outside.
    QList<QStringList> rows(Marketplace m, const QString& select)
    {
        // A base that does not open or a query that fails gives an empty list, the same as a table
        // without rows. Where the difference matters, ask for count(*): it gives "0" only when the
        // table was really read.
        QList<QStringList> out;
        {
            // A connection of its own name leaves the program's connections alone. The inner block
            // ends the query and the database handle before removeDatabase(), which otherwise
            // warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"look"_s);
            db.setDatabaseName(FbsUnit::MarketplaceBasePath(m));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(select))
                    while (q.next()) {
                        // Columns are compared as text: a number 3 becomes "3", and NULL becomes a
                        // null string, which QCOMPARE takes as equal to an empty one.
                        QStringList row;
                        for (int i = 0; i < q.record().count(); ++i)
                            row << q.value(i).toString();
                        out << row;
                    }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(u"look"_s);
        return out;
    }

    // Brings up the settings tab of the chosen marketplace, index 1 being OZON and 0 Wildberries.
    // A base is opened along the way if the folder is there, so tests that need it make the folder
    // first.
    void openCabinet(bool onOzon)
    {
        f->show();
        f->cbViborMP->setCurrentIndex(onOzon ? 1 : 0);
        // Setting the index or the tick from code emits neither activated() nor clicked(), so the
        // two handlers are called by hand in the order a user would trigger them.
        f->cbViborMPSelect();
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        // Opening may bring another tab forward, for instance when credentials are already kept,
        // while the fields and check buttons used next are on this one.
        f->pcOzon->setCurrentWidget(f->tsSettings);
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        ozon = std::make_unique<FakeOzon>(*http);
        wb = std::make_unique<FakeWildberries>(*http);
        // The hosts are written before the forms are made, so whatever a form reads from the
        // settings while being built already names the fakes. The Wildberries supplies host is not
        // set here; the test that needs it sets it.
        AppSettings::write(AppSettings::HostOzon, ozon->root());
        AppSettings::write(AppSettings::HostWbCommon, wb->commonRoot());
        createForms();
        f = FbsForm;
        QVERIFY(f);
    }
    void cleanup()
    {
        if (f)
            f->hide();
        // The session ends while the fakes still stand, and the fakes go before the service they
        // were built on.
        endSession();
        wb.reset();
        ozon.reset();
        http.reset();
    }

    // The texts column is the complete list of dialogs in order, and it shows the steps of a
    // check: empty fields, the question about the base, the key's validity, and last the warning
    // about the INN.
    void ozonCheck_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<Base>("baseState");
        QTest::addColumn<bool>("sellerRefused");
        QTest::addColumn<QString>("mainInn");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<Kept>("kept");

        const QString id = FakeOzon::sampleClientId();
        const QString key = FakeOzon::sampleApiKey();
        // The expected text is built by the program's own formatter, so these rows prove which
        // answer is reported, not its wording. The body must match the one ozonCheck() puts in
        // place of the seller's data.
        const QString refused =
            FbsUnit::OzonErrorText(u"{\"code\":7,\"message\":\"Company is blocked\"}"_s, 403);
        // Blanks alone count as a missing id, and the check stops before any other dialog.
        QTest::newRow("no client id") << u"  "_s << key << Base::Open << false << kShopInn
                                      << QStringList{u"Укажите Ваш идентификатор клиента (Client ID) из "
                                                     u"личного кабинета OZON"_s}
                                      << Kept::Nothing;
        QTest::newRow("no api key")
            << id << QString() << Base::Open << false << kShopInn
            << QStringList{u"Укажите ключ API (API Key) созданный в личном кабинетe OZON"_s} << Kept::Nothing;
        // The body and status repeat what the fake answers to a wrong key. If the fake's refusal
        // changes, this literal has to change with it.
        QTest::newRow("key refused") << id << u"wrong"_s << Base::Open << false << kShopInn
                                     << QStringList{FbsUnit::OzonErrorText(
                                            u"{\"code\":16,\"message\":\"Client-Id and Api-Key headers are "
                                            u"required\",\"details\":[]}"_s,
                                            401)}
                                     << Kept::Nothing;
        // The roles request succeeds, so the key is reported as valid first. The refused seller
        // request still means that neither the base nor the settings file gets anything.
        QTest::newRow("roles pass, seller info fails")
            << id << key << Base::Open << true << kShopInn << QStringList{kValid, refused} << Kept::Nothing;
        // The blanks around the id and the key must be gone from what is stored: the test compares
        // the row with the plain samples.
        QTest::newRow("base open") << u" "_s + id << key + u" "_s << Base::Open << false << kShopInn
                                   << QStringList{kValid} << Kept::Market;
        QTest::newRow("base made") << id << key << Base::Made << false << kShopInn
                                   << QStringList{kAskBase, kValid} << Kept::Market;
        // Declining does not stop the check. The user is told what will not work without a base,
        // the key is checked all the same, and the credentials go to OZON.ini.
        QTest::newRow("base declined") << id << key << Base::Declined << false << kShopInn
                                       << QStringList{kAskBase, kNoBase, kValid} << Kept::Ini;
        // Trailing blanks in the main window's INN are no difference, so no warning follows.
        QTest::newRow("INN trailing blank")
            << id << key << Base::Open << false << kShopInn + u"  "_s << QStringList{kValid} << Kept::Market;
        // A foreign INN brings a warning but refuses nothing: the shop is stored as in a plain
        // pass.
        QTest::newRow("INN differs") << id << key << Base::Open << false << kWbInn
                                     << QStringList{kValid, kInnWarning} << Kept::Market;
    }
    void ozonCheck()
    {
        QFETCH(QString, clientId);
        QFETCH(QString, apiKey);
        QFETCH(Base, baseState);
        QFETCH(bool, sellerRefused);
        QFETCH(QString, mainInn);
        QFETCH(QStringList, texts);
        QFETCH(Kept, kept);

        // This is the main window's INN, against which the check compares the shop owner's.
        Markirovka->INN_CZ->setText(mainInn);
        // The folder alone is enough. The cabinet opened below then has its base open, as the
        // comparison of OzonBaseOpen confirms.
        if (baseState == Base::Open)
            QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        // Replaces the fake's answer for this one path, so the roles request before it still
        // passes.
        if (sellerRefused)
            http->reply(u"POST"_s, u"/ozon/v1/seller/info"_s, 403,
                        R"({"code":7,"message":"Company is blocked"})");
        openCabinet(true);
        QCOMPARE(FbsUnit::Unit.OzonBaseOpen, baseState == Base::Open);
        // Queued after the cabinet was opened: opening must ask nothing, and the answer is meant
        // for the question the check itself raises.
        if (baseState != Base::Open)
            prompt->expectAnswer(baseState == Base::Made ? platform::ModalResult::Yes
                                                         : platform::ModalResult::No);
        f->edClientId->setText(clientId);
        f->edApiKey->setText(apiKey);
        home->write(u"LogOzon.txt"_s, QByteArray()); // the exchange log switched on
        f->SpeedButton7->click();

        // The whole list is compared, so an extra dialog fails the row just as a missing one does.
        QCOMPARE(prompt->texts(), texts);
        QVERIFY(prompt->unexpected().isEmpty());
        const QList<QStringList> shops =
            rows(Marketplace::Ozon, u"SELECT namemarket, clientId, apiKey, inn, seller FROM market"_s);
        // A failed check must leave no trace in either store, and it must not move the user off
        // the settings tab.
        if (kept == Kept::Nothing) {
            QVERIFY(shops.isEmpty());
            QVERIFY(!QFile::exists(ozonIni()));
            QVERIFY(f->INN_CZ->text().isEmpty());
            QCOMPARE(f->pcOzon->currentWidget(), f->tsSettings);
            return;
        }
        // The header joins the ownership form and the legal name, while the shop list below shows
        // the company's trade name.
        QCOMPARE(f->lbShapka->text(), u"ООО Ромашка"_s);
        QCOMPARE(f->INN_CZ->text(), kShopInn);
        QCOMPARE(f->cbMagazin->count(), 1);
        QCOMPARE(f->cbMagazin->currentText(), u"Ромашка Маркет"_s);
        QCOMPARE(base(f->edApiKey), QColor(192, 220, 192));
        QCOMPARE(base(f->edClientId), QColor(192, 220, 192));
        // A passed check leads on to the orders, whether the credentials went to the base or to
        // the file.
        QCOMPARE(f->pcOzon->currentWidget(), f->tsZakaz);
        const QString id = FakeOzon::sampleClientId();
        const QString key = FakeOzon::sampleApiKey();
        if (kept == Kept::Market) {
            QVERIFY(!QFile::exists(ozonIni()));
            QCOMPARE(shops, (QList<QStringList>{{u"Ромашка Маркет"_s, id, key, kShopInn, u"ООО Ромашка"_s}}));
            // Both warehouses are kept, only the FBS one is offered, with the choice of all.
            QCOMPARE(
                rows(Marketplace::Ozon, u"SELECT warehouse_id, warehouse_name, warehouse_type, phone, inn, "
                                        u"address, utc FROM warehouse ORDER BY warehouse_name"_s),
                (QList<QStringList>{{u"21321684811000"_s, u"Склад на Тверской"_s, u"fbs"_s, u"+74951234567"_s,
                                     kShopInn, u"г Москва, ул Тверская, д 1"_s, u"3"_s},
                                    {u"1020001234567000"_s, u"Экспресс Тверская"_s, u"express"_s, QString(),
                                     kShopInn, u"г Москва, ул Тверская, д 3"_s, u"3"_s}}));
            // Two entries from two stored warehouses: the choice of all plus the one of type
            // "fbs". The "express" one is stored but not listed.
            QCOMPARE(f->cbWarehouse->count(), 2);
            QCOMPARE(f->cbWarehouse->itemText(0), u"Все склады FBS"_s);
            QCOMPARE(f->cbWarehouse->itemText(1), u"Склад на Тверской"_s);
            QCOMPARE(f->cbWarehouse->currentIndex(), 0);
            // With all warehouses chosen there is no single id to show.
            // ozonCheckTwiceAndSingleWarehouse() covers the opposite case.
            QVERIFY(f->edWarehouseId->text().isEmpty());
        } else {
            QVERIFY(shops.isEmpty());
            MyIniFiles::TIniFile ini(ozonIni());
            QCOMPARE(ini.ReadString(u"API"_s, u"ClientId"_s, QString()), id);
            QCOMPARE(ini.ReadString(u"API"_s, u"ApiKey"_s, QString()), key);
            QCOMPARE(ini.ReadString(u"API"_s, u"Seller"_s, QString()), u"ООО Ромашка"_s);
            QCOMPARE(ini.ReadString(u"API"_s, u"Inn"_s, QString()), kShopInn);
            // The file holds the API key in readable form, hence the demand that group and others
            // have no access.
            QVERIFY(usersAlone(ozonIni()));
        }
        // The exchange log shows the requests but never the key.
        QFile log(home->path() + u"/LogOzon.txt"_s);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // An answer with has_next is expected in the log just when the shop went to the base. The
        // run that kept its credentials in OZON.ini must end without one.
        QCOMPARE(logged.contains("has_next"), kept == Kept::Market);
        QVERIFY(!logged.contains(key.toUtf8()));
    }

    // The credentials a check kept (in the base's shops when it is open, else in
    // OZON.ini) open the cabinet again on "Заказы" with the shop, its place of activity
    // and working requests: ticked again, and in a new window after a restart.
    void ozonCabinetReopensWithItsShop_data()
    {
        // The rows differ in where the first check leaves the credentials, and so in where the
        // reopened cabinet has to find them.
        QTest::addColumn<Base>("baseState");
        QTest::addColumn<Kept>("kept");
        QTest::newRow("kept in the base") << Base::Open << Kept::Market;
        QTest::newRow("kept in OZON.ini") << Base::Declined << Kept::Ini;
    }
    void ozonCabinetReopensWithItsShop()
    {
        QFETCH(Base, baseState);
        QFETCH(Kept, kept);
        const QString id = FakeOzon::sampleClientId();
        const QString key = FakeOzon::sampleApiKey();
        const QString fias = u"5f9f4f6c-2c33-4f4e-9d3a-1b2c3d4e5f60"_s;
        const QString adres = u"г Москва, ул Тверская, д 1"_s;
        const QString kpp = u"770701001"_s;
        Markirovka->INN_CZ->setText(kShopInn);
        // In the second row the queued "No" waits through the opening of the cabinet, which asks
        // nothing, and is used up by the check's question about the base.
        if (baseState == Base::Open)
            QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        else
            prompt->expectAnswer(platform::ModalResult::No);
        openCabinet(true);
        f->edClientId->setText(id);
        f->edApiKey->setText(key);
        f->SpeedButton7->click();
        QCOMPARE(f->pcOzon->currentWidget(), f->tsZakaz);
        // Proves that the row really set up its source; without this, both rows might reopen from
        // the same place unnoticed.
        QCOMPARE(QFile::exists(ozonIni()), kept == Kept::Ini);
        // The place of activity kept for the shop.
        f->pcOzon->setCurrentWidget(f->tsSettings);
        // The three values belong together and are kept by one click on the save button. They must
        // come back with the shop, although no check is run again.
        f->acbFias->setCurrentText(fias);
        f->acbAdres->setCurrentText(adres);
        f->acbKpp->setCurrentText(kpp);
        f->sbSaveMod->click();
        // Forgets the dialogs of the check and the saving, so that opensWithShop can demand an
        // empty list and thereby prove that reopening shows none.
        prompt->clearRecord();

        // Holds what must be true after either way of reopening. A failed QVERIFY or QCOMPARE
        // returns from the lambda alone, so a caller with further steps has to ask
        // currentTestFailed() itself.
        const auto opensWithShop = [&](const char* when) {
            const QByteArray what = when;
            QVERIFY2(f->pcOzon->isTabVisible(f->pcOzon->indexOf(f->tsZakaz)), what);
            QVERIFY2(f->pcOzon->currentWidget() == f->tsZakaz, what);
            QCOMPARE(f->edClientId->text(), id);
            QCOMPARE(f->edApiKey->text(), key);
            // A key filled in from the store must be masked just like one that was typed and
            // checked.
            QCOMPARE(f->edApiKey->echoMode(), QLineEdit::Password);
            QCOMPARE(f->lbShapka->text(), u"ООО Ромашка"_s);
            QCOMPARE(f->INN_CZ->text(), kShopInn);
            QCOMPARE(f->acbFias->currentText(), fias);
            QCOMPARE(f->acbAdres->currentText(), adres);
            QCOMPARE(f->acbKpp->currentText(), kpp);
            QCOMPARE(f->acbFias->toolTip(), u"КПП "_s + kpp + u"  "_s + adres);
            if (kept == Kept::Market) {
                QVERIFY2(f->cbMagazin->isVisible(), what);
                QCOMPARE(f->cbMagazin->currentText(), u"Ромашка Маркет"_s);
            }
            // The orders are asked with the shop's credentials.
            http->clearRequests();
            f->sbNewZakaz->click();
            // Without this the loop below would pass on an empty list and prove nothing about the
            // headers.
            QVERIFY2(!http->requests().isEmpty(), what);
            for (const auto& r : http->requests()) {
                QCOMPARE(r.header("Client-Id"), id.toUtf8());
                QCOMPARE(r.header("Api-Key"), key.toUtf8());
            }
            QVERIFY2(f->sgOzon->RowCount() > 1, what);
            QCOMPARE(prompt->texts(), QStringList{});
        };
        // click(), unlike setChecked(), runs the handler as a user's press does. The first press
        // closes the cabinet, the second opens it from what was kept.
        f->cbKabinet->click();
        QVERIFY(!f->cbKabinet->isChecked());
        f->cbKabinet->click();
        opensWithShop("ticked again");
        if (QTest::currentTestFailed())
            return;
        screenshot(f, u"fbs_ozon_cabinet_reopened.png"_s);

        // A restart: the window closed, a new one made.
        f->reject();
        destroyForms();
        createForms();
        // The old pointer dangles once the forms are destroyed, so it has to be taken again before
        // any use. The fakes and the stored files stay as they were.
        f = FbsForm;
        // The main window is new as well, so its INN has to be entered again.
        Markirovka->INN_CZ->setText(kShopInn);
        f->show();
        // openCabinet() is not used here on purpose of the test's claim: the new window must come
        // up with OZON already chosen, remembered from the previous one.
        QCOMPARE(f->cbViborMP->currentText(), u"OZON"_s);
        f->cbKabinet->click();
        opensWithShop("a new window");
    }

    // A second check updates the shop and its warehouses instead of adding rows; a
    // single warehouse is the choice itself, with its id.
    void ozonCheckTwiceAndSingleWarehouse()
    {
        Markirovka->INN_CZ->setText(kShopInn);
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        openCabinet(true);
        f->edClientId->setText(FakeOzon::sampleClientId());
        f->edApiKey->setText(FakeOzon::sampleApiKey());
        f->SpeedButton7->click();
        QVERIFY(f->cbMagazin->isVisible());
        f->pcOzon->setCurrentWidget(f->tsSettings);
        screenshot(f, u"fbs_settings_ozon_checked.png"_s);
        // From here on the list holds one warehouse, with an id already stored and a changed name.
        // The comma in the name must survive both the storing and the choice.
        http->reply(u"POST"_s, u"/ozon/v2/warehouse/list"_s, 200,
                    R"({"warehouses":[{"warehouse_id":21321684811000,"name":"Склад на Тверской, 1",)"
                    R"("warehouse_type":"fbs","phone":"","address_info":{"address":"г Москва"}}]})");
        f->SpeedButton7->click();
        QCOMPARE(prompt->texts(), (QStringList{kValid, kValid}));
        // The second check finds the shop by what is already stored and leaves one row, not two.
        QCOMPARE(rows(Marketplace::Ozon, u"SELECT count(*) FROM market"_s), QList<QStringList>{{u"1"_s}});
        // The ids sort as text here: "1020001234567000" precedes "21321684811000", though it is
        // the larger number. The express warehouse stays stored although the second answer no
        // longer lists it, and the other one carries its new name.
        QCOMPARE(rows(Marketplace::Ozon, u"SELECT warehouse_name FROM warehouse ORDER BY warehouse_id"_s),
                 (QList<QStringList>{{u"Экспресс Тверская"_s}, {u"Склад на Тверской, 1"_s}}));
        // One warehouse of type "fbs" needs no entry for all: the list has a single item, and the
        // id field is filled at once.
        QCOMPARE(f->cbWarehouse->count(), 1);
        QCOMPARE(f->cbWarehouse->currentText(), u"Склад на Тверской, 1"_s);
        QCOMPARE(f->edWarehouseId->text(), u"21321684811000"_s);
        QVERIFY(f->edApiKey->echoMode() == QLineEdit::Password);

        // No warehouse at all: the choice is emptied and the user told.
        http->reply(u"POST"_s, u"/ozon/v2/warehouse/list"_s, 200, R"({"warehouses":[]})");
        f->SpeedButton7->click();
        // Only the last text is compared, since the check reports the valid key before it reaches
        // the warehouses.
        QCOMPARE(prompt->texts().last(), u"Не удалось получить список складов"_s);
        QCOMPARE(f->cbWarehouse->count(), 0);
    }

    // The administrator tab is reached only through its button on the settings tab and
    // goes as soon as another tab is shown.
    void administratorTab()
    {
        f->show();
        f->pcOzon->setCurrentWidget(f->tsSettings);
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick(); // Wildberries without a token opens on the settings
        QCOMPARE(f->pcOzon->currentWidget(), f->tsSettings);
        QVERIFY(f->pSettingsAdmin->isVisible());
        // The cabinet is closed before the marketplace is changed, so openCabinet() starts from an
        // unticked box.
        f->cbKabinet->setChecked(false);
        f->cbKabinetClick();
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        openCabinet(true);
        // Asks whether the tab is offered in the tab bar at all, which is a different question
        // from whether it is the current one.
        const auto adminShown = [&] { return f->pcOzon->isTabVisible(f->pcOzon->indexOf(f->tsAdmin)); };
        QVERIFY(f->pSettingsAdmin->isVisible());
        QVERIFY(!adminShown());
        f->sbSettingsAdmin->click();
        QVERIFY(adminShown());
        QCOMPARE(f->pcOzon->currentWidget(), f->tsAdmin);
        // The button's panel belongs to two tabs: it is shown on the settings and stays while the
        // administrator tab is in front, but goes on the orders.
        QVERIFY(f->pSettingsAdmin->isVisible());
        // The scan options that act are offered; the owner check, which nothing reads
        // (the status check judges the owner), is not.
        for (QCheckBox* option : {f->cbChekStatusCode, f->cbKript, f->cbAddKizMP})
            QVERIFY(option->isVisible());
        QVERIFY(!f->cbChekInnCode->isVisible());
        screenshot(f, u"fbs_administrator_tab.png"_s);
        f->pcOzon->setCurrentWidget(f->tsZakaz);
        QVERIFY(!adminShown());
        QVERIFY(!f->pSettingsAdmin->isVisible());
        f->pcOzon->setCurrentWidget(f->tsSettings);
        // Coming back to the settings restores the button but not the tab; that takes another
        // press.
        QVERIFY(f->pSettingsAdmin->isVisible());
        QVERIFY(!adminShown());
    }

    // A Wildberries pass shows no text of its own, so an empty list means success here, unlike in
    // the OZON rows, where the validity text is expected.
    void wildberriesCheck_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("retry"); // null: not limited
        QTest::addColumn<QString>("mainInn");
        QTest::addColumn<QStringList>("texts");

        const QString token = FakeWildberries::sampleToken();
        // The two bodies repeat the fake's own answers, because the expected texts are formatted
        // from them. They change together with the fake.
        const QString limited =
            R"({"title":"too many requests","detail":"Limited by global limiter","status":429})";
        const QString refused =
            R"({"title":"unauthorized","detail":"token is malformed: could not parse","status":401})";
        QTest::newRow("no token") << u"  "_s << QString() << kWbInn
                                  << QStringList{u"Укажите токен созданный в личном кабинетe Wildberries"_s};
        QTest::newRow("refused") << u"wrong"_s << QString() << kWbInn
                                 << QStringList{FbsUnit::WbErrorText(refused, QString(), 401)};
        // The 7 travels two ways: into the error text and into the limit field of the form, both
        // of which are compared.
        QTest::newRow("limited") << token << u"7"_s << kWbInn
                                 << QStringList{FbsUnit::WbErrorText(limited, u"7"_s, 429)};
        // The leading blank must not reach the service or WB.ini; the stored key is compared with
        // the plain sample.
        QTest::newRow("passes") << u" "_s + token << QString() << kWbInn << QStringList{};
        QTest::newRow("INN differs") << token << QString() << kShopInn << QStringList{kInnWarning};
    }
    void wildberriesCheck()
    {
        QFETCH(QString, token);
        QFETCH(QString, retry);
        QFETCH(QString, mainInn);
        QFETCH(QStringList, texts);

        Markirovka->INN_CZ->setText(mainInn);
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Wb)));
        // With the folder and the base prepared, the check has no reason to ask about creating
        // them, so the lists of texts hold the check's own dialogs alone.
        QVERIFY(FbsUnit::DownloadMarketplaceBase(u"WB"_s));
        openCabinet(false);
        // Leftovers of an earlier seller. A failed check must clear them, or the header would go
        // on naming a shop that the token in the field does not open.
        f->lbShapka->setText(u"прежний продавец"_s);
        f->INN_CZ->setText(u"111111111111"_s);
        f->edApiKeyWB->setText(token);
        // isNull() and not isEmpty(): a null string from the data row means that the service is
        // not limited. The limit has to be set before the click, as it applies to the next
        // request.
        if (!retry.isNull())
            wb->limitNext(retry);
        f->SpeedButton15->click();

        QCOMPARE(prompt->texts(), texts);
        // Without a token nothing more is compared than the request to enter one.
        if (token.trimmed().isEmpty())
            return;
        // Success is read from the expected texts: none at all, or the INN warning alone, which
        // does not stop the check.
        const bool passed = texts.isEmpty() || texts == QStringList{kInnWarning};
        if (!passed) {
            QVERIFY(f->lbShapka->text().isEmpty());
            QVERIFY(f->INN_CZ->text().isEmpty());
            QCOMPARE(base(f->edApiKeyWB), QColor(255, 221, 221));
            // The field shows the wait when the service limited the request, and is empty after a
            // plain refusal.
            QCOMPARE(f->edLimit->text(), retry.isNull() ? QString() : retry);
            QVERIFY(!QFile::exists(wbIni()));
            return;
        }
        // The header is the trade mark, four blanks, then the seller's name. The same string goes
        // to WB.ini, so a change of the separator shows in both places.
        QCOMPARE(f->lbShapka->text(), u"Северянка    ИП Иванов Иван Иванович"_s);
        QCOMPARE(f->INN_CZ->text(), kWbInn);
        QCOMPARE(base(f->edApiKeyWB), QColor(192, 220, 192));
        QCOMPARE(f->pcOzon->currentWidget(), f->tsPostavka);
        // The seller's data is the last thing asked: moving to the supplies tab sends no request
        // by itself.
        QCOMPARE(http->last().path, u"/wb-common/v1/seller-info"_s);
        MyIniFiles::TIniFile ini(wbIni());
        QCOMPARE(ini.ReadString(u"API"_s, u"ApiKey"_s, QString()), FakeWildberries::sampleToken());
        QCOMPARE(ini.ReadString(u"API"_s, u"Seller"_s, QString()), u"Северянка    ИП Иванов Иван Иванович"_s);
        QCOMPARE(ini.ReadString(u"API"_s, u"Inn"_s, QString()), kWbInn);
        // The token lies in this file in readable form, so it is held to the same rule as
        // OZON.ini.
        QVERIFY(usersAlone(wbIni()));
        QCOMPARE(f->edApiKeyWB->echoMode(), QLineEdit::Password);
        f->pcOzon->setCurrentWidget(f->tsSettings);
        screenshot(f, u"fbs_settings_wildberries_checked.png"_s);
    }

    // An answer of 200 that the check cannot read is no answer: one cut short (its
    // length announced to match), or JSON of another shape (an empty object, an array,
    // a field of the wrong kind or null). The check says it could not be read, stores
    // nothing (the seller kept from an earlier check stays) and asks nothing further on
    // its strength.
    void unreadAnswerChangesNothing_data()
    {
        // The path names the one answer that is replaced; the others stay the fake's. That is why
        // the rows for the OZON seller expect the validity text first and the rows for the roles
        // do not.
        QTest::addColumn<bool>("onOzon");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("texts");
        const QString wbSeller = u"/wb-common/v1/seller-info"_s;
        const QString roles = u"/ozon/v1/roles"_s;
        const QString ozonSeller = u"/ozon/v1/seller/info"_s;
        // The size is the body's length in bytes with the matching Russian noun form: "2 байта"
        // and "73 байта", but "25 байт" and "110 байт".
        const auto wbUnread = [](const QString& size) {
            return QStringList{u"ОШИБКА (200): ответ сервера не удалось прочитать ("_s + size + u")"_s};
        };
        const auto ozonUnread = [](const QString& size) {
            return u"ОШИБКА 200: ответ сервера не удалось прочитать ("_s + size + u")"_s;
        };
        QTest::newRow("Wildberries seller cut")
            << false << wbSeller
            << QByteArray(
                   "{\"name\":\"ИП Иванов Иван Иванович\",\"sid\":\"e8923014-e233-47q8-898e-3cd2b87c4ed1\","
                   "\"tin\":\"5001")
            << wbUnread(u"110 байт"_s);
        QTest::newRow("Wildberries seller {}")
            << false << wbSeller << QByteArray("{}") << wbUnread(u"2 байта"_s);
        QTest::newRow("Wildberries seller []")
            << false << wbSeller << QByteArray("[]") << wbUnread(u"2 байта"_s);
        // The digits are right but the kind is not, and that is enough to refuse the answer. The
        // size counts UTF-8 bytes: the name's 20 Cyrillic letters take 40 of the 73, so editing a
        // body means counting again.
        QTest::newRow("Wildberries seller INN a number")
            << false << wbSeller << QByteArray("{\"name\":\"ИП Иванов Иван Иванович\",\"tin\":500100732259}")
            << wbUnread(u"73 байта"_s);
        QTest::newRow("Wildberries seller name null")
            << false << wbSeller << QByteArray("{\"name\":null,\"tin\":\"500100732259\"}")
            << wbUnread(u"34 байта"_s);
        QTest::newRow("OZON roles cut")
            << true << roles
            << QByteArray("{\"roles\":[{\"name\":\"Admin\",\"methods\":[\"/v1/roles\",\"/v1/seller/info\"")
            << QStringList{ozonUnread(u"66 байт"_s)};
        QTest::newRow("OZON roles {}")
            << true << roles << QByteArray("{}") << QStringList{ozonUnread(u"2 байта"_s)};
        QTest::newRow("OZON roles []")
            << true << roles << QByteArray("[]") << QStringList{ozonUnread(u"2 байта"_s)};
        QTest::newRow("OZON roles date a number")
            << true << roles << QByteArray("{\"expires_at\":1804328430}")
            << QStringList{ozonUnread(u"25 байт"_s)};
        QTest::newRow("OZON roles date null")
            << true << roles << QByteArray("{\"expires_at\":null}") << QStringList{ozonUnread(u"19 байт"_s)};
        // The roles were read properly, so the validity text stands; the seller's answer breaks
        // off inside a string, and the check ends there.
        QTest::newRow("OZON seller cut")
            << true << ozonSeller
            << QByteArray("{\"company\":{\"country\":\"RU\",\"currency\":\"RUB\","
                          "\"inn\":\"7707083893\",\"legal_name\":\"Рома")
            << QStringList{kValid, ozonUnread(u"85 байт"_s)};
        QTest::newRow("OZON seller {}")
            << true << ozonSeller << QByteArray("{}") << QStringList{kValid, ozonUnread(u"2 байта"_s)};
        QTest::newRow("OZON seller []")
            << true << ozonSeller << QByteArray("[]") << QStringList{kValid, ozonUnread(u"2 байта"_s)};
        QTest::newRow("OZON seller INN a number")
            << true << ozonSeller
            << QByteArray("{\"company\":{\"name\":\"Ромашка "
                          "Маркет\",\"inn\":7707083893,\"legal_name\":\"Ромашка\"}}")
            << QStringList{kValid, ozonUnread(u"97 байт"_s)};
        QTest::newRow("OZON seller company null") << true << ozonSeller << QByteArray("{\"company\":null}")
                                                  << QStringList{kValid, ozonUnread(u"16 байт"_s)};
        // A blank seller, INN, shop name or date (nothing but blanks and characters that
        // show nothing) is no seller's data: told, and nothing stored is replaced by it.
        const auto wbBlank = [](const QString& member) {
            // This message names the field instead of giving a size, since the answer could be
            // read and only its content is missing.
            return QStringList{u"ОШИБКА (200): в ответе сервера не заполнено поле \""_s + member + u"\""_s};
        };
        const auto ozonBlank = [](const QString& member) {
            return u"ОШИБКА 200: в ответе сервера не заполнено поле \""_s + member + u"\""_s;
        };
        // Both fields are empty but one is reported: the name is judged before the INN. The OZON
        // row with three empty fields likewise reports company.name alone.
        QTest::newRow("Wildberries seller blank")
            << false << wbSeller << QByteArray(R"({"name":"","tin":""})") << wbBlank(u"name"_s);
        QTest::newRow("Wildberries seller INN blanks")
            << false << wbSeller << QByteArray(R"({"name":"ИП Иванов Иван Иванович","tin":"   "})")
            << wbBlank(u"tin"_s);
        // The raw literal passes the escapes on to the JSON parser, which turns them into a
        // zero-width space, a direction override and a bell. Nothing visible remains, so the name
        // counts as blank.
        QTest::newRow("Wildberries seller name invisible")
            << false << wbSeller << QByteArray(R"({"name":"\u200b\u202e\u0007","tin":"500100732259"})")
            << wbBlank(u"name"_s);
        QTest::newRow("OZON roles date blank") << true << roles << QByteArray(R"({"expires_at":" "})")
                                               << QStringList{ozonBlank(u"expires_at"_s)};
        QTest::newRow("OZON seller blank")
            << true << ozonSeller << QByteArray(R"({"company":{"name":"","inn":"","legal_name":""}})")
            << QStringList{kValid, ozonBlank(u"company.name"_s)};
        QTest::newRow("OZON seller INN blank")
            << true << ozonSeller
            << QByteArray(R"({"company":{"name":"Ромашка Маркет","inn":" ","legal_name":"Ромашка"}})")
            << QStringList{kValid, ozonBlank(u"company.inn"_s)};
        QTest::newRow("OZON seller legal name blank")
            << true << ozonSeller
            << QByteArray(R"({"company":{"name":"Ромашка Маркет","inn":"7707083893","legal_name":""}})")
            << QStringList{kValid, ozonBlank(u"company.legal_name"_s)};
    }
    void unreadAnswerChangesNothing()
    {
        QFETCH(bool, onOzon);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, texts);
        // The values of an earlier passed check, in the form in which it would have stored them.
        const QString seller = onOzon ? u"ООО Ромашка"_s : u"Северянка    ИП Иванов Иван Иванович"_s;
        const QString inn = onOzon ? kShopInn : kWbInn;
        const Marketplace m = onOzon ? Marketplace::Ozon : Marketplace::Wb;
        const QString ini = onOzon ? ozonIni() : wbIni();
        Markirovka->INN_CZ->setText(inn);
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(m)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(onOzon ? u"OZON"_s : u"WB"_s));
        {
            // What an earlier check kept.
            MyIniFiles::TIniFile kept(ini);
            // The writer's scope ends before the file is read back, so the bytes taken below are
            // those of the finished file.
            kept.WriteString(u"API"_s, u"Seller"_s, seller);
            kept.WriteString(u"API"_s, u"Inn"_s, inn);
        }
        QFile before(ini);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // Comparing bytes and not values also catches a check that rewrites the file with the same
        // seller or adds a key.
        const QByteArray keptBytes = before.readAll();
        before.close();
        openCabinet(onOzon);
        // Both marketplaces' fields are filled in whichever row runs; the button clicked below
        // decides which of them are used.
        f->edClientId->setText(FakeOzon::sampleClientId());
        f->edApiKey->setText(FakeOzon::sampleApiKey());
        f->edApiKeyWB->setText(FakeWildberries::sampleToken());
        http->reply(onOzon ? u"POST"_s : u"GET"_s, path, 200, body);
        // Leaves in the record just what the check sends, so that last() further down cannot be a
        // request from opening the cabinet.
        http->clearRequests();
        (onOzon ? f->SpeedButton7 : f->SpeedButton15)->click();

        QCOMPARE(prompt->texts(), texts);
        QVERIFY(prompt->unexpected().isEmpty());
        QFile after(ini);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), keptBytes);
        if (onOzon) {
            // A count of "0" proves that the table exists and is empty, whereas an empty list of
            // rows might also come from a failed query.
            QCOMPARE(rows(m, u"SELECT count(*) FROM market"_s), QList<QStringList>{{u"0"_s}});
            QCOMPARE(rows(m, u"SELECT count(*) FROM warehouse"_s), QList<QStringList>{{u"0"_s}});
        }
        // The unread answer is the last one asked for: after bad roles no seller request follows,
        // and after a bad seller no warehouse list.
        QCOMPARE(http->last().path, path);
        QCOMPARE(f->pcOzon->currentWidget(), f->tsSettings);
        if (!onOzon)
            QCOMPARE(base(f->edApiKeyWB), QColor(255, 221, 221));
    }

    // The seller's texts of an answer are kept and shown without the control and
    // invisible characters that show other words than they hold, and bounded: a name of
    // a megabyte heads the window and lies in the settings at its bound.
    void sellerTextsCleanedAndBounded_data()
    {
        // The bodies are valid answers with unwelcome characters or lengths, so in contrast to
        // unreadAnswerChangesNothing() these checks must pass and store the cleaned text.
        QTest::addColumn<bool>("onOzon");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("seller"); // as the header shows and the check keeps it
        QTest::addColumn<QString>("shop");   // OZON: the shop's name as offered and kept
        QTest::addColumn<QStringList>("texts");
        const QString wbSeller = u"/wb-common/v1/seller-info"_s;
        const QString ozonSeller = u"/ozon/v1/seller/info"_s;
        // 1,048,576 one-byte letters, of which 256 are expected to remain.
        const QByteArray huge(1024 * 1024, 'W');
        // Removing the escape character leaves "[2J" behind as ordinary text: characters that show
        // are kept, whatever they meant after it. A character taken out of the middle of a word
        // joins its halves.
        QTest::newRow("Wildberries: controls and overrides")
            << false << wbSeller
            << QByteArray(
                   "{\"name\":\"ИП \\u202eИванов\\u0007\\u001b[2J\",\"tradeMark\":\"Север\\u200bянка\","
                   "\"tin\":\"500100732259\"}")
            << u"Северянка    ИП Иванов[2J"_s << QString() << QStringList{};
        // The bound applies to the name by itself, not to the joined header: 9 letters of trade
        // mark, 4 blanks and 256 letters make 269 characters.
        QTest::newRow("Wildberries: a name of a megabyte")
            << false << wbSeller
            << "{\"name\":\"" + huge + "\",\"tradeMark\":\"Северянка\",\"tin\":\"500100732259\"}"
            << u"Северянка    "_s + QString(256, u'W') << QString() << QStringList{};
        // The INN ends in a zero-width space and must still equal the main window's, so no warning
        // is expected. In the raw part of the literal an escape has one backslash, in the ordinary
        // part two; both reach the parser alike.
        QTest::newRow("OZON: controls and overrides")
            << true << ozonSeller
            << QByteArray(R"({"company":{"name":"Ромашка\u202e Маркет","inn":"7707083893\u200b",)"
                          "\"legal_name\":\"Ромашка\\u0000\",\"ownership_form\":\"ООО\\u2066\"}}")
            << u"ООО Ромашка"_s << u"Ромашка Маркет"_s << QStringList{kValid};
        // The long text is the shop's name, so the bound shows in the shop list and the base,
        // while the header, made of other fields, stays whole.
        QTest::newRow("OZON: a shop name of a megabyte")
            << true << ozonSeller
            << "{\"company\":{\"name\":\"" + huge +
                   "\",\"inn\":\"7707083893\",\"legal_name\":\"Ромашка\",\"ownership_form\":\"ООО\"}}"
            << u"ООО Ромашка"_s << QString(256, u'W') << QStringList{kValid};
        // The date is shown as text after cleaning and is not required to be a date. The seller's
        // answer is the fake's usual one here.
        QTest::newRow("OZON: the date's garbage")
            << true << u"/ozon/v1/roles"_s << QByteArray(R"({"expires_at":"\u202eнавсегда\u0007"})")
            << u"ООО Ромашка"_s << u"Ромашка Маркет"_s << QStringList{u"API ключ валиден до навсегда"_s};
    }
    void sellerTextsCleanedAndBounded()
    {
        QFETCH(bool, onOzon);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, seller);
        QFETCH(QString, shop);
        QFETCH(QStringList, texts);
        const Marketplace m = onOzon ? Marketplace::Ozon : Marketplace::Wb;
        Markirovka->INN_CZ->setText(onOzon ? kShopInn : kWbInn);
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(m)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(onOzon ? u"OZON"_s : u"WB"_s));
        openCabinet(onOzon);
        f->edClientId->setText(FakeOzon::sampleClientId());
        f->edApiKey->setText(FakeOzon::sampleApiKey());
        f->edApiKeyWB->setText(FakeWildberries::sampleToken());
        http->reply(onOzon ? u"POST"_s : u"GET"_s, path, 200, body);
        (onOzon ? f->SpeedButton7 : f->SpeedButton15)->click();

        QCOMPARE(prompt->texts(), texts);
        QCOMPARE(f->lbShapka->text(), seller);
        QCOMPARE(f->INN_CZ->text(), onOzon ? kShopInn : kWbInn);
        if (onOzon) {
            QCOMPARE(f->cbMagazin->currentText(), shop);
            // The shop and the seller must be stored exactly as the form shows them, so cleaning
            // for display alone would fail here.
            QCOMPARE(rows(m, u"SELECT namemarket, inn, seller FROM market"_s),
                     (QList<QStringList>{{shop, kShopInn, seller}}));
            return;
        }
        MyIniFiles::TIniFile ini(wbIni());
        QCOMPARE(ini.ReadString(u"API"_s, u"Seller"_s, QString()), seller);
        QCOMPARE(ini.ReadString(u"API"_s, u"Inn"_s, QString()), kWbInn);
        // A second guard on the whole file: the bounded name fits easily into 4096 bytes, and a
        // megabyte stored under any key would not.
        QVERIFY(QFileInfo(wbIni()).size() < 4096);
    }

    // A first Wildberries check in a cabinet without "!WB!" (an OZON check done before,
    // its credentials still in their fields): the window then shows the supplies of
    // the Wildberries cabinet without switching the cabinet off and on, brings no
    // OZON tab forward, and whatever the user presses there reaches Wildberries alone.
    void wildberriesCheckStaysInItsCabinet()
    {
        // init() leaves this host alone, but here the buttons of the supplies tab are pressed, and
        // their requests must reach the fake.
        AppSettings::write(AppSettings::HostWbMarketplace, wb->marketplaceRoot());
        Markirovka->INN_CZ->setText(kWbInn);
        // No folder was made beforehand, so the cabinet opens with neither the supplies nor the
        // orders on offer.
        openCabinet(false);
        const auto tabShown = [this](QWidget* tab) {
            return f->pcOzon->isTabVisible(f->pcOzon->indexOf(tab));
        };
        QVERIFY(!tabShown(f->tsPostavka));
        QVERIFY(!tabShown(f->tsZakaz));
        // Usable OZON credentials are left in their fields deliberately: a request going to the
        // wrong marketplace would then have what it needs and show up in the record.
        f->edClientId->setText(FakeOzon::sampleClientId());
        f->edApiKey->setText(FakeOzon::sampleApiKey());
        f->edApiKeyWB->setText(FakeWildberries::sampleToken());
        prompt->expectAnswer(platform::ModalResult::Yes); // the base made
        f->SpeedButton15->click();
        QVERIFY(QDir(FbsUnit::MarketplaceFolder(Marketplace::Wb)).exists());
        // The supplies tab was hidden until now, so the check itself has to offer it as well as
        // bring it forward.
        QCOMPARE(f->pcOzon->currentWidget(), f->tsPostavka);
        QVERIFY(tabShown(f->tsPostavka));
        QVERIFY(!tabShown(f->tsZakaz));
        screenshot(f, u"fbs_wildberries_checked_supplies.png"_s);

        http->clearRequests();
        int pressed = 0;
        // The list of buttons is taken once, but visibility and enabling are judged at each
        // button's turn, after the presses before it have had their effect.
        for (QPushButton* button : f->pcOzon->currentWidget()->findChildren<QPushButton*>())
            if (button->isVisibleTo(f) && button->isEnabled()) {
                button->click();
                ++pressed;
            }
        // Together with the demand for at least one request, this keeps the path check below from
        // passing merely because nothing was pressed or sent.
        QVERIFY(pressed >= 3);
        QVERIFY(!http->requests().isEmpty());
        for (const auto& request : http->requests())
            QVERIFY2(request.path.startsWith(u"/wb-"_s), qPrintable(request.path));
        QVERIFY(prompt->verifyDone());
    }
};

// The test class is defined in a source file, so the moc output for its Q_OBJECT is included at
// the end, where the class is complete.
TEXTORIAN_TEST_MAIN(TestFbsAccess)
#include "tst_fbsaccess.moc"
