#include "common/AppSettings.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsCatalogue.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "platform/IniFile.h"
#include "support/FakeMarketplaces.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using FbsUnit::Marketplace;
using testsupport::FakeOzon;
using testsupport::FakeWildberries;

// The tab "Товары WB": the OZON products and the Wildberries cards loaded page by
// page into the bases, the colours and countries, and the analytics requests.
class TestFbsCatalogue : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;
    // Both fakes are constructed over this service, so it is declared before them and cleanup()
    // resets it after them.
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeWildberries> wb;
    std::unique_ptr<FakeOzon> ozon;
    // Milliseconds of each pause the form asked for, in order. init() puts a recorder in place of
    // the real wait, so paging runs at full speed and the delays can still be compared.
    QList<int> pauses;

    // A select that fails comes back as an empty list, the same as an empty table. Tests therefore
    // compare with a row count above zero before they index into the result.
    QList<QVariantMap> stored(FbsUnit::MarketBase* base, const QString& table)
    {
        return base->select(table).value_or(QList<QVariantMap>{});
    }
    // Compares the path alone, without the query, and keeps the order of sending. The result is a
    // copy, so it stays usable after clearRequests().
    QList<testsupport::RecordedRequest> requestsTo(const QString& path)
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : http->requests())
            if (r.path == path)
                out << r;
        return out;
    }
    // Opens a Wildberries cabinet ready for the goods buttons. A QVERIFY that fails in here
    // returns from this helper only; the calling test still runs on, so the first failure reported
    // is the one to look at.
    void openWbCabinet()
    {
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Wb)));
        // The token is stored before the cabinet is opened below; analytics() later expects this
        // same token in the Authorization header of its requests.
        MyIniFiles::TIniFile ini(FbsUnit::MarketplaceFolder(Marketplace::Wb) + u"/WB.ini"_s);
        QVERIFY(ini.WriteString(u"API"_s, u"ApiKey"_s, FakeWildberries::sampleToken()));
        f->show();
        // Setting the index or the check mark from code does not emit activated() or clicked(), so
        // each change is followed by a direct call of the form's routine for it.
        f->cbViborMP->setCurrentIndex(0);
        f->cbViborMPSelect();
        f->cbKabinet->setChecked(true);
        f->cbKabinetClick();
        QVERIFY(f->wbBase());
        f->pcOzon->setCurrentWidget(f->TabSheet1);
        // This number is expected back in the "inn" column of the stored cards.
        f->INN_CZ->setText(u"7701234567"_s);
    }
    // The OZON cabinet; its products are loaded by the same button's routine.
    void openOzonCabinet()
    {
        // Unlike the Wildberries helper, this one writes no ini file and does not press cbKabinet:
        // the credentials are typed straight into the fields, and the base is already there once
        // the marketplace is chosen.
        QVERIFY(QDir().mkpath(FbsUnit::MarketplaceFolder(Marketplace::Ozon)));
        f->show();
        f->cbViborMP->setCurrentIndex(1);
        f->cbViborMPSelect();
        QVERIFY(f->ozonBase());
        f->edClientId->setText(FakeOzon::sampleClientId());
        f->edApiKey->setText(FakeOzon::sampleApiKey());
        f->INN_CZ->setText(u"7701234567"_s);
    }

private slots:
    // Runs before each test function and each data row, so every case starts with its own session,
    // services and forms.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        wb = std::make_unique<FakeWildberries>(*http);
        ozon = std::make_unique<FakeOzon>(*http);
        // The four addresses are written before createForms(), so the forms exist only with the
        // settings already pointing at the fakes.
        AppSettings::write(AppSettings::HostWbMarketplace, wb->marketplaceRoot());
        AppSettings::write(AppSettings::HostWbContent, wb->contentRoot());
        AppSettings::write(AppSettings::HostWbAnalytics, wb->analyticsRoot());
        AppSettings::write(AppSettings::HostOzon, ozon->root());
        createForms();
        // The global form is set once createForms() has run. This pointer only borrows it: nothing
        // here deletes it.
        f = FbsForm;
        QVERIFY(f);
        pauses.clear();
        f->pause = [this](int ms) { pauses << ms; };
    }
    // Takes things down in the reverse order of init(): the form is hidden, the session ends while
    // the services still exist, then the fakes go before the service they were built over.
    void cleanup()
    {
        if (f)
            f->hide();
        endSession();
        ozon.reset();
        wb.reset();
        http.reset();
    }

    // Two pages by the cursor; a new card gets no description until the next load; a
    // second load adds no row.
    void wildberriesCards()
    {
        openWbCabinet();
        f->btnTovar->click();
        const auto asked = requestsTo(u"/wb-content/content/v2/get/cards/list"_s);
        // Three cards take two requests. The first body has no cursor, the second carries the card
        // number and the time of the last update that the first answer gave.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].query, u"locale=ru"_s);
        QCOMPARE(QString::fromUtf8(asked[0].body), FbsUnit::WbCardsBody(true));
        QCOMPARE(QString::fromUtf8(asked[1].body),
                 FbsUnit::WbCardsBody(false, 123456790, u"2026-03-01T10:00:00Z"_s));
        // The whole list is compared, so an extra pause, a missing one or a changed order fails as
        // surely as a different length.
        QCOMPARE(pauses, (QList<int>{25, 700}));
        QCOMPARE(prompt->lastText(), u"В базу данных успешно записано 3 товаров"_s);
        QList<QVariantMap> cards = stored(f->wbBase(), u"Tovar"_s);
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0].value(u"nmID"_s).toLongLong(), 123456789);
        QCOMPARE(cards[0].value(u"vendorCode"_s).toString(), u"PL-42-BLACK"_s);
        QCOMPARE(cards[0].value(u"inn"_s).toString(), u"7701234567"_s);
        QCOMPARE(cards[2].value(u"title"_s).toString(), u"Платье синее"_s);
        // The first load leaves the description empty; the check after the second click shows that
        // the row already stored is filled in, while the count stays at three.
        QCOMPARE(cards[0].value(u"description"_s).toString(), QString());
        testsupport::screenshot(f, u"fbs_wb_goods.png"_s);

        f->btnTovar->click();
        cards = stored(f->wbBase(), u"Tovar"_s);
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0].value(u"description"_s).toString(), u"Платье из хлопка"_s);
    }

    // Paging ends on a page without cards and on a cursor given again.
    void cardPagingEnds_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("cards");
        // 200 cards at 100 a page fill two pages, and only the third, empty answer tells the form
        // that there is nothing more: 3 requests.
        QTest::newRow("empty page") << false << 3 << 200;
        // Here the cursor does not move on, so asking again would go round for ever. Loading stops
        // after 2 requests, and the cards of both pages are still stored: 200.
        QTest::newRow("repeated cursor") << true << 2 << 200;
    }
    void cardPagingEnds()
    {
        QFETCH(bool, repeat);
        QFETCH(int, requests);
        QFETCH(int, cards);
        openWbCabinet();
        // Replaces the fake's default cards, so it has to come before the click.
        wb->setCards(200, 100, repeat);
        f->btnTovar->click();
        QCOMPARE(requestsTo(u"/wb-content/content/v2/get/cards/list"_s).size(), requests);
        QCOMPARE(stored(f->wbBase(), u"Tovar"_s).size(), cards);
        QCOMPARE(prompt->lastText(), u"В базу данных успешно записано %1 товаров"_s.arg(cards));
    }

    // A card without its id, or with one that names no card (null, 0, negative, a
    // fraction, a text), is left out and counted; the cards told as written are the ones
    // written.
    void cardsWithoutIdLeftOut_data()
    {
        QTest::addColumn<QByteArray>("id"); // the member as it stands in the answer, or none
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("null") << QByteArray("\"nmID\":null,");
        QTest::newRow("zero") << QByteArray("\"nmID\":0,");
        QTest::newRow("negative") << QByteArray("\"nmID\":-5,");
        // A plain conversion to an integer would turn 1.5 into 1 and store a card under a number
        // nobody sent.
        QTest::newRow("fraction") << QByteArray("\"nmID\":1.5,");
        QTest::newRow("text") << QByteArray("\"nmID\":\"абв\",");
        // This is valid JSON but far beyond a 64-bit integer. Converting such a double to an
        // integer is undefined in C++, so the range has to be looked at before the conversion.
        QTest::newRow("huge") << QByteArray("\"nmID\":1e300,");
    }
    void cardsWithoutIdLeftOut()
    {
        QFETCH(QByteArray, id);
        openWbCabinet();
        // The tested member brings its own trailing comma, so the empty "missing" case still gives
        // valid JSON. The faulty card stands between two good ones: number 12 being stored shows
        // that the loop goes on after leaving one out.
        const QByteArray answer =
            R"({"cards":[{"nmID":11,"title":"Первая"},{)" + id +
            "\"title\":\"Безымянная\"},{\"nmID\":12,\"title\":\"Вторая\"}],"
            "\"cursor\":{\"nmID\":12,\"updatedAt\":\"2026-03-01T10:00:00Z\",\"total\":3}}";
        http->reply(u"POST"_s, u"/wb-content/content/v2/get/cards/list"_s, 200, answer);
        f->btnTovar->click();
        // Comparing the whole list of messages also proves that there was just one: of the three
        // cards, 2 are told as written and 1 as left out.
        QCOMPARE(prompt->texts(), QStringList{u"В базу данных успешно записано 2 товаров\r\n"
                                              u"Не записано записей с неверным номером: 1"_s});
        QStringList titles;
        for (const QVariantMap& card : stored(f->wbBase(), u"Tovar"_s))
            titles << card.value(u"nmID"_s).toString() + u' ' + card.value(u"title"_s).toString();
        // Numbers and titles are checked together, so a good number stored with the nameless
        // card's title would be noticed.
        QCOMPARE(titles, (QStringList{u"11 Первая"_s, u"12 Вторая"_s}));
    }

    // An answer of success without its list, or with one of another kind, found
    // nothing: the road's own words, never an answer that could not be read.
    void listMissingFindsNothing_data()
    {
        QTest::addColumn<bool>("onOzon");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("told");
        const QString cards = u"/wb-content/content/v2/get/cards/list"_s;
        const QString colours = u"/wb-content/content/v2/directory/colors"_s;
        const QString countries = u"/wb-content/content/v2/directory/countries"_s;
        const QString products = u"/ozon/v3/product/list"_s;
        const QString noGoods = u"Не удалось получить базу товаров"_s;
        QTest::newRow("cards: {}") << false << cards << QByteArray("{}") << noGoods;
        // Differs from the row above in having a list that is present but empty; the missing
        // cursor must not turn this into an error of reading.
        QTest::newRow("cards: no cursor") << false << cards << QByteArray(R"({"cards":[]})") << noGoods;
        QTest::newRow("cards: a text") << false << cards << QByteArray(R"({"cards":"none"})") << noGoods;
        QTest::newRow("colours: {}") << false << colours << QByteArray("{}")
                                     << u"Не удалось получить базу цветов изделий"_s;
        QTest::newRow("countries: null") << false << countries << QByteArray(R"({"data":null})")
                                         << u"Не удалось получить базу стран производства"_s;
        QTest::newRow("OZON products: {}") << true << products << QByteArray("{}") << noGoods;
        QTest::newRow("OZON products: no last_id")
            << true << products << QByteArray(R"({"result":{"items":[],"total":0}})") << noGoods;
    }
    void listMissingFindsNothing()
    {
        QFETCH(bool, onOzon);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(QString, told);
        if (onOzon)
            openOzonCabinet();
        else
            openWbCabinet();
        // The product list and the card list are asked for by POST, the two directories by GET.
        // The reply is set for a method and a path together, so a wrong method here would leave
        // the fake's normal answer in force.
        http->reply(onOzon || path == u"/wb-content/content/v2/get/cards/list"_s ? u"POST"_s : u"GET"_s, path,
                    200, answer);
        // Colours and countries have buttons of their own; the remaining paths, in either cabinet,
        // go through btnTovar.
        if (path.endsWith(u"colors"_s))
            f->SpeedButton18->click();
        else if (path.endsWith(u"countries"_s))
            f->sbGetCountriesWB->click();
        else
            f->btnTovar->click();
        // One message and no other: a second one about an unreadable answer would fail the
        // comparison.
        QCOMPARE(prompt->texts(), QStringList{told});
    }

    // OZON: pages by "last_id" until an empty one, then the attributes in batches of at
    // most 1000 quoted ids; barcodes stored once; a second load adds no row.
    void ozonProducts()
    {
        openOzonCabinet();
        f->btnTovarClick();
        const auto lists = requestsTo(u"/ozon/v3/product/list"_s);
        QCOMPARE(lists.size(), 3);
        // The position is an opaque text to the form: what one page gave as "last_id" goes back
        // unchanged in the next request.
        QCOMPARE(QString::fromUtf8(lists[1].body), FbsUnit::OzonProductListBody(u"WzIyMzY4MTk0NV0="_s));
        QCOMPARE(prompt->texts().value(0), u"В локальную базу данных записано 2 товаров"_s);
        const auto info = requestsTo(u"/ozon/v3/product/info/list"_s);
        QCOMPARE(info.size(), 1);
        // Compared as bytes, so the ids must be quoted strings and the unused filters must be
        // present as empty lists.
        QCOMPARE(info[0].body,
                 QByteArray(R"({"offer_id":[],"product_id":["223681945","223681946"],"sku":[]})"));
        const QList<QVariantMap> products = stored(f->ozonBase(), u"Tovar"_s);
        QCOMPARE(products.size(), 2);
        QCOMPARE(products[0].value(u"offer_id"_s).toString(), u"PL-42-BLACK"_s);
        QCOMPARE(products[0].value(u"nametovar"_s).toString(), u"Платье чёрное"_s);
        // The flags of the answer are kept in the base as numbers, here 1 for true.
        QCOMPARE(products[0].value(u"has_fbo_stocks"_s).toInt(), 1);
        QCOMPARE(products[1].value(u"archived"_s).toInt(), 1);
        QCOMPARE(products[1].value(u"inn"_s).toString(), u"7701234567"_s);
        QCOMPARE(stored(f->ozonBase(), u"barcodes"_s).size(), 2);
        // The progress panel has to be gone once the load has ended.
        QVERIFY(!f->pInfoOzon->isVisible());

        // Drops the record of the first load, so the positions and batches below belong to the
        // second one alone.
        http->clearRequests();
        ozon->setProducts(2500);
        f->btnTovarClick();
        QStringList positions;
        // A missing "last_id" and an empty one both read as an empty text here, so the first
        // position does not tell them apart.
        for (const auto& r : requestsTo(u"/ozon/v3/product/list"_s))
            positions << QString::fromStdString(
                nlohmann::json::parse(r.body.toStdString()).value("last_id", ""));
        // 2500 products come as 1000, 1000 and 500; the fourth request, from position 2500, gets
        // the empty page that ends the loop.
        QCOMPARE(positions, (QStringList{QString(), u"1000"_s, u"2000"_s, u"2500"_s}));
        QList<int> batches;
        // The batch size is the number of ids in each request: 2500 new products and the 2 stored
        // earlier make 2502, split as 1000, 1000 and 502.
        for (const auto& r : requestsTo(u"/ozon/v3/product/info/list"_s))
            batches << int(nlohmann::json::parse(r.body.toStdString())["product_id"].size());
        // The two products stored before are asked for as well.
        QCOMPARE(batches, (QList<int>{1000, 1000, 502}));
        QCOMPARE(stored(f->ozonBase(), u"Tovar"_s).size(), 2502);
        QCOMPARE(stored(f->ozonBase(), u"barcodes"_s).size(), 2504);
        // The third load brings the same products again. Both counts must stay as they were, which
        // covers the barcodes as well as the products.
        f->btnTovarClick();
        QCOMPARE(stored(f->ozonBase(), u"Tovar"_s).size(), 2502);
        QCOMPARE(stored(f->ozonBase(), u"barcodes"_s).size(), 2504);
    }

    // The goods tab serves the cabinet that is open, with that cabinet's credentials:
    // in OZON's its products and the period's assembled postings, in Wildberries' its
    // cards, lists, offices and reports. A cabinet without its credentials shows no such
    // tab, and no button sends one marketplace's request from the other's cabinet.
    void goodsTabOfEachCabinet_data()
    {
        QTest::addColumn<bool>("ozonCabinet");
        QTest::newRow("OZON") << true;
        QTest::newRow("Wildberries") << false;
    }
    void goodsTabOfEachCabinet()
    {
        QFETCH(bool, ozonCabinet);
        // The index is looked up at each call because isTabVisible() takes a position, not a page.
        const auto tabShown = [this] { return f->pcOzon->isTabVisible(f->pcOzon->indexOf(f->TabSheet1)); };
        // These widgets must be visible in the Wildberries cabinet and hidden in the OZON one;
        // SpeedButton3 is the opposite case and is checked on its own.
        const QList<QWidget*> wbOnly{
            f->edCity,           f->sbGetOffice,   f->cbMyOffice,   f->SpeedButton21, f->SpeedButton18,
            f->sbGetCountriesWB, f->SpeedButton20, f->SpeedButton4, f->SpeedButton5,  f->SpeedButton6};
        if (ozonCabinet) {
            const QString folder = FbsUnit::MarketplaceFolder(Marketplace::Ozon);
            QVERIFY(QDir().mkpath(folder));
            f->show();
            f->cbViborMP->setCurrentIndex(1);
            f->cbViborMPSelect();
            // Opens the cabinet while no ini file has been written: the panel appears, but its
            // goods tab must not. Real mouse clicks are used, so the check box and its signal take
            // part too.
            QTest::mouseClick(f->cbKabinet, Qt::LeftButton);
            QVERIFY(f->pKabinet->isVisible());
            QVERIFY2(!tabShown(), "no credentials, no goods of OZON");
            // The second click closes the cabinet again, so that the click after the ini file is
            // written is an opening one and picks up the credentials.
            QTest::mouseClick(f->cbKabinet, Qt::LeftButton);

            MyIniFiles::TIniFile ini(folder + u"/OZON.ini"_s);
            QVERIFY(ini.WriteString(u"API"_s, u"ClientId"_s, FakeOzon::sampleClientId()));
            QVERIFY(ini.WriteString(u"API"_s, u"ApiKey"_s, FakeOzon::sampleApiKey()));
            QVERIFY(ini.WriteString(u"API"_s, u"Seller"_s, u"ООО \"Ромашка\""_s));
            QVERIFY(ini.WriteString(u"API"_s, u"Inn"_s, u"7701234567"_s));
            QTest::mouseClick(f->cbKabinet, Qt::LeftButton);
            QVERIFY(f->ozonBase());
        } else {
            openWbCabinet();
        }
        QVERIFY(tabShown());
        // A widget on a page that is not current reports itself as not visible, so the tab has to
        // be in front before the buttons are checked.
        f->pcOzon->setCurrentWidget(f->TabSheet1);
        QVERIFY(f->btnTovar->isVisible());
        QCOMPARE(f->SpeedButton3->isVisible(), ozonCabinet);
        // The object's name goes into the failure message; without it a failure in this loop would
        // not say which widget was wrong.
        for (QWidget* w : wbOnly)
            QVERIFY2(w->isVisible() == !ozonCabinet, qPrintable(w->objectName()));
        testsupport::screenshot(f, ozonCabinet ? u"fbs_ozon_goods.png"_s : u"fbs_wb_goods_tab.png"_s);
        if (!ozonCabinet)
            return;

        // Forgets what opening the cabinet sent and told, so the checks below cover the two clicks
        // only.
        http->clearRequests();
        prompt->clearRecord();
        QTest::mouseClick(f->btnTovar, Qt::LeftButton);
        QTest::mouseClick(f->SpeedButton3, Qt::LeftButton);
        const auto lists = requestsTo(u"/ozon/v3/product/list"_s);
        const auto assembled = requestsTo(u"/ozon/v1/assembly/fbs/posting/list"_s);
        // The loop that follows would pass over empty lists without checking anything, so both
        // kinds of request must be there first.
        QVERIFY(!lists.isEmpty() && !assembled.isEmpty());
        // The credentials expected here came from the ini file, not from typing into the fields as
        // in openOzonCabinet().
        for (const auto& r : lists + requestsTo(u"/ozon/v3/product/info/list"_s) + assembled) {
            QCOMPARE(r.header("Client-Id"), FakeOzon::sampleClientId().toUtf8());
            QCOMPARE(r.header("Api-Key"), FakeOzon::sampleApiKey().toUtf8());
        }
        // Two buttons were pressed but one message is expected: the request for assembled postings
        // succeeds without telling anything.
        QCOMPARE(prompt->texts(), QStringList{u"В локальную базу данных записано 2 товаров"_s});
        const QList<QVariantMap> products = stored(f->ozonBase(), u"Tovar"_s);
        QCOMPARE(products.size(), 2);
        QCOMPARE(products[0].value(u"nametovar"_s).toString(), u"Платье чёрное"_s);
        QCOMPARE(products[0].value(u"inn"_s).toString(), u"7701234567"_s);
    }

    // Colours and countries stored, then updated in place; an answer's error text is
    // told; an empty list stores nothing.
    void coloursAndCountries()
    {
        openWbCabinet();
        f->SpeedButton18->click();
        QCOMPARE(prompt->lastText(), u"В базу данных успешно записано 2 оттенков цвета"_s);
        f->sbGetCountriesWB->click();
        QCOMPARE(prompt->lastText(), u"В базу данных успешно записано 2 стран производства"_s);
        // value(1) gives an empty map when the row is absent, so a short table fails the
        // comparison instead of stopping the program.
        QCOMPARE(stored(f->wbBase(), u"countries"_s).value(1).value(u"fullNameru"_s).toString(),
                 u"Китайская Народная Республика"_s);

        // The answer holds data and an error text at once. Both are told in one message, the error
        // first, and the colour is stored all the same.
        http->replyJson(
            u"GET"_s, u"/wb-content/content/v2/directory/colors"_s,
            {{"data", {{{"name", "бордовый"}, {"parentName", "коричневый"}}}}, {"errorText", "сбой"}});
        f->SpeedButton18->click();
        QCOMPARE(prompt->lastText(),
                 u"Обнаружены ошибки в цвете сбой\r\nВ базу данных успешно записано 1 оттенков цвета"_s);
        const QList<QVariantMap> colours = stored(f->wbBase(), u"colors"_s);
        // One known colour came back with another parent: two rows remain, and the second has the
        // new parent.
        QCOMPARE(colours.size(), 2);
        QCOMPARE(colours[1].value(u"parentName"_s).toString(), u"коричневый"_s);

        // Country 2 returns with a short name. Its row is rewritten, so the count stays at two;
        // "name" of the answer is the column "nameru".
        http->replyJson(
            u"GET"_s, u"/wb-content/content/v2/directory/countries"_s,
            {{"data", {{{"id", 2}, {"name", "КНР"}, {"fullName", "Китайская Народная Республика"}}}}});
        f->sbGetCountriesWB->click();
        const QList<QVariantMap> countries = stored(f->wbBase(), u"countries"_s);
        QCOMPARE(countries.size(), 2);
        QCOMPARE(countries[1].value(u"nameru"_s).toString(), u"КНР"_s);

        http->replyJson(u"GET"_s, u"/wb-content/content/v2/directory/countries"_s,
                        {{"data", nlohmann::json::array()}});
        f->sbGetCountriesWB->click();
        QCOMPARE(prompt->lastText(), u"Не удалось получить базу стран производства"_s);

        // The categories are only counted in the message; the request has to ask for the Russian
        // names.
        f->SpeedButton20->click();
        QCOMPARE(requestsTo(u"/wb-content/content/v2/object/parent/all"_s).value(0).query, u"locale=ru"_s);
        QCOMPARE(prompt->lastText(), u"Получено родительских категорий: 2"_s);
    }

    // The three reports of a fixed period, the end before the start sent as picked.
    void analytics()
    {
        openWbCabinet();
        f->dtOzon_N->setDate(QDate(2026, 3, 1));
        f->dtOzon_E->setDate(QDate(2026, 2, 15));
        f->SpeedButton4->click();
        f->SpeedButton5->click();
        f->SpeedButton6->click();
        const QList<testsupport::RecordedRequest> sent = http->requests();
        // The record was not cleared after the cabinet was opened, so exactly three also means
        // that opening it sent nothing. The order is that of the clicks.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].method + u" "_s + sent[0].path + u"?"_s + sent[0].query,
                 u"POST /wb-analytics/v1/analytics/excise-report?dateFrom=2026-03-01&dateTo=2026-02-15"_s);
        // The first report carries its period in the query and the country in the body; the second
        // has the period in the query and no body at all.
        QCOMPARE(sent[0].body, QByteArray(R"({"countries":["RU"]})"));
        QCOMPARE(sent[1].method + u" "_s + sent[1].path + u"?"_s + sent[1].query,
                 u"GET /wb-analytics/analytics/v1/item-returns?dateFrom=2026-03-01&dateTo=2026-02-15"_s);
        QVERIFY(sent[1].body.isEmpty());
        QCOMPARE(sent[2].method + u" "_s + sent[2].path, u"POST /wb-analytics/analytics/v1/order-feed"_s);
        // The third report has its period in the body. The picked days are widened to whole ones,
        // from 00:00:00 to 23:59:59 at +03:00, and the member order counts because bytes are
        // compared.
        QCOMPARE(sent[2].body,
                 QByteArray(R"({"selectedPeriod":{"start":"2026-03-01T00:00:00.00000+03:00",)"
                            R"("end":"2026-02-15T23:59:59.00000+03:00"},"nmIds":[],"subjectIds":[],)"
                            R"("brandNames":[],"tagIds":[],"pagination":{"offset":0,"limit":10000}})"));
        for (const auto& r : sent)
            QCOMPARE(r.header("Authorization"), FakeWildberries::sampleToken().toUtf8());
        QCOMPARE(prompt->texts(), QStringList(3, u"Отчет получен"_s));

        // Makes the fake refuse the next request with status 429 and the value 7. The expected
        // text is built by WbErrorText() itself, so this checks that the answer's body, the 7 and
        // the status reach the user, not how they are worded.
        wb->limitNext(u"7"_s);
        f->SpeedButton6->click();
        QCOMPARE(
            prompt->lastText(),
            FbsUnit::WbErrorText(
                u"{\"title\":\"too many requests\",\"detail\":\"Limited by global limiter\",\"status\":429}"_s,
                u"7"_s, 429));
    }
};

TEXTORIAN_TEST_MAIN(TestFbsCatalogue)
#include "tst_fbscatalogue.moc"
