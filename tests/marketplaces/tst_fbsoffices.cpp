/*
 * Drives the marketplace window against an in-process fake of the Wildberries service and checks
 * three ends of each load: the request that went out, the text shown in the message box, and the
 * rows left in the Wildberries database. Each test starts from init(), which points the program's
 * host setting at the fake, and most then open the Wildberries cabinet and press one of the two
 * load buttons. Canned replies put on the fake stand in for its usual answers when a test needs an
 * error, an empty list or a malformed record. The database is read through its own connection, so
 * the checks see what was really written and not what the window still holds.
 */
#include "common/AppSettings.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "platform/IniFile.h"
#include "support/FakeMarketplaces.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Marketplace;
using testsupport::FakeWildberries;

namespace {

// The message is compared letter by letter, so this text and the program's must change together.
// The 2 is the number of points the fake gives when no reply is set.
const QString kStored = u"В базу данных успешно записано 2 пунктов одгрузки"_s;

} // namespace

// The Wildberries shipping points and warehouses of the tab "Товары WB", asked from the
// marketplace's fake and kept in the Wildberries database.
class TestFbsOffices : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    // wb is built on *http, so http is created first and released last.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeWildberries> wb;

    // Opens the base anew for each call and reads the whole table. A failed select comes back as
    // an empty list, which is why the tests compare the size before they index a row.
    QList<QVariantMap> stored(const QString& table)
    {
        FbsUnit::MarketBase base(Marketplace::Wb, FbsUnit::MarketplaceBasePath(Marketplace::Wb));
        return base.select(table).value_or(QList<QVariantMap>{});
    }
    bool tabShown(QWidget* tab) const { return f->pcOzon->isTabVisible(f->pcOzon->indexOf(tab)); }

    // The Wildberries cabinet of a seller whose token was checked before.
    void openWbCabinet()
    {
        // The folder has to exist before the base and the ini file are put in it, and the token
        // has to be in the ini file before the cabinet is opened below.
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Wb)));
        QVERIFY(FbsUnit::DownloadMarketplaceBase(u"WB"_s));
        MyIniFiles::TIniFile ini(FbsUnit::MarketplaceFolder(Marketplace::Wb) + u"/WB.ini"_s);
        QVERIFY(ini.WriteString(u"API"_s, u"ApiKey"_s, FakeWildberries::sampleToken()));
        f->show();
        f->cbViborMP->setCurrentIndex(0);
        // Setting an index or a check mark from code emits neither activated() nor clicked(),
        // which Qt keeps for the user's own actions, so the handlers are called by name after each
        // change.
        f->cbViborMPSelect();
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        // An open base shows that the cabinet was really entered; the load buttons are pressed
        // after this point.
        QVERIFY(f->wbBase());
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        wb = std::make_unique<FakeWildberries>(*http);
        // The fake's address is written before createForms(), so the forms meet it whenever they
        // come to read the setting.
        AppSettings::write(AppSettings::HostWbMarketplace, wb->marketplaceRoot());
        createForms();
        f = FbsForm;
        QVERIFY(f);
    }
    void cleanup()
    {
        // The window is hidden and the session ended while the fakes still stand; they are
        // released afterwards, wb before the http service it was built on.
        if (f)
            f->hide();
        endSession();
        wb.reset();
        http.reset();
    }

    // The tab is there in the Wildberries cabinet only.
    void tabInWildberriesCabinet()
    {
        openWbCabinet();
        QVERIFY(tabShown(f->TabSheet1));
        f->pcOzon->setCurrentWidget(f->TabSheet1);
        QVERIFY(f->sbGetOffice->isVisible());
        // Leaving the cabinet must hide the tab again, though Wildberries is still the chosen
        // marketplace.
        f->cbKabinet->setChecked(false);
        f->cbKabinetClick();
        QVERIFY(!tabShown(f->TabSheet1));
        // Index 1 is another marketplace. Its cabinet is opened in the same way, so this tells "a
        // cabinet is open" from "the Wildberries cabinet is open".
        f->cbViborMP->setCurrentIndex(1);
        f->cbViborMPSelect();
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        QVERIFY(!tabShown(f->TabSheet1));
    }

    // The city reaches the service as one parameter, trimmed and percent-encoded as
    // UTF-8, whatever it holds.
    void shippingPointsOfTheCity_data()
    {
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("sent");
        // A null city leaves the field as the form fills it, so this row checks the form's own
        // default, Краснодар. The hyphen of the next row stays as it is under percent-encoding,
        // while the outer blanks are gone before encoding.
        QTest::newRow("default") << QString() << u"%D0%9A%D1%80%D0%B0%D1%81%D0%BD%D0%BE%D0%B4%D0%B0%D1%80"_s;
        QTest::newRow("blanks and a hyphen")
            << u" Ростов-на-Дону "_s
            << u"%D0%A0%D0%BE%D1%81%D1%82%D0%BE%D0%B2-%D0%BD%D0%B0-%D0%94%D0%BE%D0%BD%D1%83"_s;
        // Unencoded, the ampersand would start a new parameter, the hash would cut the query off
        // and the plus could be read as a blank. Encoded they are %26, %23 and %2B, with %20 for
        // the blank and %3D for the equals sign.
        QTest::newRow("ampersand and hash") << u"A&B #1=2+3"_s << u"A%26B%20%231%3D2%2B3"_s;
    }
    void shippingPointsOfTheCity()
    {
        QFETCH(QString, city);
        QFETCH(QString, sent);
        openWbCabinet();
        // isNull() and not isEmpty(): a null string means "do not touch the field".
        if (!city.isNull())
            f->edCity->setText(city);
        f->sbGetOffice->click();
        const testsupport::RecordedRequest r = http->last();
        QCOMPARE(r.path, u"/wb-marketplace/marketplace/v3/fbs/shipping-points"_s);
        // The raw query proves the encoding; the decoded parameters below prove that the service
        // sees exactly two of them, with the city whole.
        QCOMPARE(r.query, u"city="_s + sent + u"&cargoType=1"_s);
        const QString expected = city.isNull() ? u"Краснодар"_s : city.trimmed();
        QCOMPARE(r.params, (QList<QPair<QString, QString>>{{u"city"_s, expected}, {u"cargoType"_s, u"1"_s}}));
        QCOMPARE(prompt->texts(), QStringList{kStored});
    }

    // The points are stored with their columns and offered by address; a second load
    // updates them; an answer with errors says so; no point keeps the list.
    void shippingPointsStored()
    {
        // Two loads of the same two points must leave two rows, which shows that a row is replaced
        // by its id and not added again.
        openWbCabinet();
        f->sbGetOffice->click();
        f->sbGetOffice->click();
        QCOMPARE(prompt->texts(), (QStringList{kStored, kStored}));
        const QList<QVariantMap> rows = stored(u"office"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(u"id"_s).toLongLong(), 507);
        QCOMPARE(rows[0].value(u"nameoffice"_s).toString(), u"Краснодар Садовая"_s);
        // The list of cargo types is kept as its JSON text in one column, and the flag of the
        // fulfillment column as 1 or 0.
        QCOMPARE(rows[0].value(u"cargoTypes"_s).toString(), u"[1,2]"_s);
        QCOMPARE(rows[0].value(u"latitude"_s).toString(), u"45.035"_s);
        QCOMPARE(rows[0].value(u"fulfillment"_s).toInt(), 1);
        QCOMPARE(rows[1].value(u"fulfillment"_s).toInt(), 0);
        QCOMPARE(f->cbMyOffice->count(), 2);
        QCOMPARE(f->cbMyOffice->currentText(), u"г. Краснодар, ул. Садовая, д. 12"_s);
        f->pcOzon->setCurrentWidget(f->TabSheet1);
        testsupport::screenshot(f, u"fbs_wildberries_offices.png"_s);

        // The answer now holds one of the two points, under a shorter name, together with an error
        // text. Both parts must have their effect: the error is told first, then the count of what
        // was stored.
        http->reply(u"GET"_s, u"/wb-marketplace/marketplace/v3/fbs/shipping-points"_s, 200,
                    R"({"shippingPoints":[{"id":507,"name":"Садовая","address":"Садовая, 12"}],)"
                    R"("errorText":"нет координат"})");
        f->sbGetOffice->click();
        QCOMPARE(prompt->lastText(), u"Обнаружены ошибки в базе пунктов одгрузки нет координат\r\n"
                                     u"В базу данных успешно записано 1 пунктов одгрузки"_s);
        // Point 507 is renamed in place, and the point absent from this answer keeps its row:
        // loading updates and adds but does not delete.
        QCOMPARE(stored(u"office"_s).size(), 2);
        QCOMPARE(stored(u"office"_s)[0].value(u"nameoffice"_s).toString(), u"Садовая"_s);

        http->reply(u"GET"_s, u"/wb-marketplace/marketplace/v3/fbs/shipping-points"_s, 200,
                    R"({"shippingPoints":[]})");
        f->sbGetOffice->click();
        QCOMPARE(prompt->lastText(),
                 u"Не удалось получить список пунктов одгрузки, попробуйте изменить населенный пункт"_s);
        // One entry, not two: the box was refilled from the one-point answer before, not from the
        // two rows of the table, and the empty answer left it alone.
        QCOMPARE(f->cbMyOffice->count(), 1);
    }

    // The Wildberries warehouses: stored with their kind and mark, updated by a second
    // load; an error answer or none at all stores nothing.
    void wildberriesWarehouses()
    {
        openWbCabinet();
        f->SpeedButton21->click();
        f->SpeedButton21->click();
        const QString done = u"В базу данных успешно записано 2 складов WB"_s;
        QCOMPARE(prompt->texts(), (QStringList{done, done}));
        const QList<QVariantMap> rows = stored(u"officeWB"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(u"id"_s).toLongLong(), 15);
        QCOMPARE(rows[0].value(u"nameoffice"_s).toString(), u"Коледино"_s);
        QCOMPARE(rows[0].value(u"federalDistrict"_s).toString(), u"Центральный"_s);
        QCOMPARE(rows[0].value(u"selected"_s).toInt(), 1);
        QCOMPARE(rows[1].value(u"deliveryType"_s).toInt(), 2);
        QCOMPARE(rows[1].value(u"selected"_s).toInt(), 0);
        // A warehouse without a district reads as empty text. Qt holds null and empty strings
        // equal, so the check passes for either.
        QCOMPARE(rows[1].value(u"federalDistrict"_s).toString(), QString());

        // The next request is refused with status 429 and the value 3. The expected text is built
        // by WbErrorText() itself, so the check is that body, value and status all reach it, not
        // how the sentence is worded.
        wb->limitNext(u"3"_s);
        f->SpeedButton21->click();
        QCOMPARE(
            prompt->lastText(),
            FbsUnit::WbErrorText(
                u"{\"title\":\"too many requests\",\"detail\":\"Limited by global limiter\",\"status\":429}"_s,
                u"3"_s, 429));
        http->reply(u"GET"_s, u"/wb-marketplace/v3/offices"_s, 200, "[]");
        f->SpeedButton21->click();
        QCOMPARE(prompt->lastText(), u"Не удалось получить список складов WB"_s);
        // Neither the refusal nor the empty list may clear what the earlier loads stored.
        QCOMPARE(stored(u"officeWB"_s).size(), 2);
    }

    // An error's words reach the box without the characters that would show the user other
    // words than the answer says: "exe.txt" turned round by an override, a tag character.
    void anErrorIsToldWithoutInvisibleCharacters()
    {
        openWbCabinet();
        http->reply(
            u"GET"_s, u"/wb-marketplace/v3/offices"_s, 403,
            uR"({"title":"Платье \u202Eexe.txt\u202C летнее","detail":"нет\u200B доступа\uDB40\uDC7F\u0007"})"_s
                .toUtf8());
        f->SpeedButton21->click();
        QCOMPARE(prompt->texts(), QStringList{u"ОШИБКА (403): Платье exe.txt летнее\r\nнет доступа"_s});
    }

    // A record without its id (missing, null, or one no office has) is left out and
    // counted, never stored as office 0.
    void officesWithoutIdLeftOut_data()
    {
        QTest::addColumn<QByteArray>("id"); // the member as it stands in the answer, or none
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("null") << QByteArray("\"id\":null,");
        QTest::newRow("zero") << QByteArray("\"id\":0,");
        QTest::newRow("negative") << QByteArray("\"id\":-3,");
    }
    void officesWithoutIdLeftOut()
    {
        QFETCH(QByteArray, id);
        openWbCabinet();
        // The member is spliced in with its own trailing comma, so the "missing" row still gives
        // valid JSON with the address alone.
        http->reply(u"GET"_s, u"/wb-marketplace/marketplace/v3/fbs/shipping-points"_s, 200,
                    R"({"shippingPoints":[{"id":507,"address":"Садовая, 12"},{)" + id +
                        "\"address\":\"Без номера\"}]}");
        f->sbGetOffice->click();
        QCOMPARE(prompt->lastText(), u"В базу данных успешно записано 1 пунктов одгрузки\r\n"_s
                                     u"Не записано записей с неверным номером: 1"_s);
        QCOMPARE(stored(u"office"_s).size(), 1);
        QCOMPARE(stored(u"office"_s)[0].value(u"id"_s).toLongLong(), 507);
        // The left-out record must not be offered for choice either.
        QCOMPARE(f->cbMyOffice->count(), 1);

        // Both records have a valid delivery type, so the id alone can be the cause of the
        // refusal.
        http->reply(u"GET"_s, u"/wb-marketplace/v3/offices"_s, 200,
                    R"([{"id":15,"deliveryType":1},{)" + id + "\"name\":\"Без номера\",\"deliveryType\":1}]");
        f->SpeedButton21->click();
        QCOMPARE(prompt->lastText(), u"В базу данных успешно записано 1 складов WB\r\n"_s
                                     u"Не записано записей с неверным номером: 1"_s);
        QCOMPARE(stored(u"officeWB"_s).size(), 1);
        QCOMPARE(stored(u"officeWB"_s)[0].value(u"id"_s).toLongLong(), 15);
    }

    // An office answer whose id (or a warehouse's delivery type) is no whole number in
    // range: that record is refused and said, the others are stored.
    void hostileNumbersRefuseTheRecord_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::newRow("beyond any integer") << QByteArray("1e300");
        // This is 2^64-1: it fits an unsigned 64-bit integer but not a signed one, whose limit is
        // 2^63-1. A careless conversion would turn it into -1.
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615");
        QTest::newRow("fraction") << QByteArray("5.5");
        // The quotes belong to the value, so the JSON holds a string where a number is due.
        QTest::newRow("no number") << QByteArray(R"("x12")");
    }
    void hostileNumbersRefuseTheRecord()
    {
        QFETCH(QByteArray, number);
        openWbCabinet();
        http->reply(u"GET"_s, u"/wb-marketplace/marketplace/v3/fbs/shipping-points"_s, 200,
                    R"({"shippingPoints":[{"id":507,"address":"Садовая, 12"},{"id":)" + number +
                        R"(,"address":"Чужой"}]})");
        f->sbGetOffice->click();
        QCOMPARE(prompt->lastText(), u"В базу данных успешно записано 1 пунктов одгрузки\r\n"_s
                                     u"Не записано записей с неверным номером: 1"_s);
        QCOMPARE(stored(u"office"_s).size(), 1);
        QCOMPARE(stored(u"office"_s)[0].value(u"id"_s).toLongLong(), 507);
        QCOMPARE(f->cbMyOffice->count(), 1);

        // Three records: 15 is sound, the second has the bad value as its id, and 16 has a good id
        // but the bad value as its delivery type. So one is stored and two are counted as left
        // out.
        http->reply(u"GET"_s, u"/wb-marketplace/v3/offices"_s, 200,
                    R"([{"id":15,"deliveryType":1},{"id":)" + number + R"(},{"id":16,"deliveryType":)" +
                        number + "}]");
        f->SpeedButton21->click();
        QCOMPARE(prompt->lastText(), u"В базу данных успешно записано 1 складов WB\r\n"_s
                                     u"Не записано записей с неверным номером: 2"_s);
        QCOMPARE(stored(u"officeWB"_s).size(), 1);
        QCOMPARE(stored(u"officeWB"_s)[0].value(u"id"_s).toLongLong(), 15);
    }
};

// The .moc file included below is needed because the Q_OBJECT class is defined in a .cpp file; Qt
// Test finds the private slots through it.
TEXTORIAN_TEST_MAIN(TestFbsOffices)
#include "tst_fbsoffices.moc"
