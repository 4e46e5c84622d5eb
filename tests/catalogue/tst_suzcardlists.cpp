/*
 * Presses the card-list buttons of the real session window against a fake operator and compares
 * the requests made, the prompts, the grid and the list file. The main path starts in
 * sbGetGtinClick: the INN is checked, a saved list may be kept, the total is asked, then pages of
 * GTINs, then product details in blocks; a search takes over when published cards are not wanted
 * or not found. State is shared through the global forms and the Shoes statics, so init must
 * create the forms before it sets the token, the group and the INN. The fake's product data is
 * shared as well, and cases fill it just before the click.
 */
#include "app/Markirovka.h"
#include "catalogue/core/SuzCatalogue.h"
#include "common/AppSettings.h"
#include "common/GtinList.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "orders/OrderEntryPart.h"
#include "orders/OrderTable.h"
#include "orders/SuzOrders.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "platform/UserWait.h"
#include "support/Bounded.h"
#include "support/FakeCatalogue.h"
#include "support/FakeOperator.h"
#include "support/HostileHttpServer.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/WaitPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

// Valid as it stands; it is also part of the list file's name, so listPath() depends on it.
const QString kInn = u"7707083893"_s;
// Given both to the fake as an accepted token and to Shoes::TokenCRPT; the two must be equal for
// the requests to be accepted.
const QString kToken = u"operator-token-0123456789"_s;
const QString kClothing = u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s;

// Chooses a product group as a user would. An unknown caption ends the helper before the index is
// changed, and the failure shows the caption.
void selectGroup(const QString& caption)
{
    const int i = Markirovka->cbGrupp->findText(caption);
    QVERIFY2(i >= 0, qPrintable(caption));
    Markirovka->cbGrupp->setCurrentIndex(i);
    // The handler is called directly, so the group takes effect even if a change made in code does
    // not trigger it.
    Markirovka->cbGruppSelect();
}

// Reads the "gtins" array of a product-details request in the order sent; its length is the size
// of the block.
QStringList gtinsOfBody(const QByteArray& body)
{
    QStringList out;
    const json parsed = json::parse(body.toStdString());
    for (const auto& g : parsed["gtins"])
        out << QString::fromStdString(g.get<std::string>());
    return out;
}

} // namespace

// The session window's card lists against the fake operator: the published cards in
// pages and blocks, the product search, the list file they write and the saved list
// shown again, with the clothing group's card form building the lines.
class TestSuzCardLists : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    // Shared with the fake's routes, so products, failures and statuses set after init still
    // affect the answers, and the request bodies the routes collect can be read back here.
    std::shared_ptr<testsupport::ProductData> products;

    // Looked up at each call and not kept, because the part exists only once createForms has run
    // in init.
    TSuzCatalogue& part() { return *suzCatalogue(); }
    platform::StringGrid& grid() { return *SUZ_Form->sgZakaz; }
    // Holds for the clothing group selected in init; showsSavedList asks GtinList::listFile for
    // the name because it changes the group.
    QString listPath() const { return home->file(u"Gtin_lp_"_s + kInn + u".txt"_s); }
    // Keeps arrival order and matches the path exactly. For the published cards and for the
    // search, the first entry is the request for the total and the pages come after it.
    QList<testsupport::RecordedRequest> requestsTo(const QString& path) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : op->http().requests())
            if (r.path == path)
                out << r;
        return out;
    }
    // The sizes of the product-information blocks asked, in order.
    QList<int> blockSizes() const
    {
        // Refused requests count too, so a block asked three times appears three times.
        QList<int> sizes;
        for (const QByteArray& body : products->bodies)
            sizes << int(gtinsOfBody(body).size());
        return sizes;
    }

private slots:
    void init()
    {
        startSession();
        op = std::make_unique<testsupport::FakeOperator>();
        products = std::make_shared<testsupport::ProductData>();
        products->tokens << kToken;
        testsupport::addProductRoutes(*op, products);
        // The fake has its routes and the host setting points at it before the forms are created,
        // so the forms start with everything in place.
        home->pointHostAt(u"TrueApi"_s, op->http());
        createForms();
        Shoes::TokenCRPT = kToken;
        // Needs the main form's group box, so it has to come after createForms. Cases that use
        // another group select it again themselves.
        selectGroup(kClothing);
        Markirovka->INN_CZ->setText(kInn);
        // Most cases here want the published cards; those about the search untick it.
        SUZ_Form->cbOnlyPub->setChecked(true);
    }
    void cleanup()
    {
        // The session ends while the fake operator is still up, so a late request would find its
        // server.
        endSession();
        op.reset();
    }

    // Bad input: its message, nothing requested, nothing written.
    void refusesWithoutValidInn_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QString() << u"Для получения списка GTIN нужен ИНН собственника."_s;
        QTest::newRow("11 digits") << u"77070838931"_s
                                   << u"Для получения списка GTIN нужен ИНН собственника."_s;
        // Ten digits, but the last is wrong. The first nine weighted by 2, 4, 10, 3, 5, 9, 4, 6, 8
        // sum to 267, and 267 mod 11 is 3, so the number must end in 3. Length and check digit
        // have separate messages.
        QTest::newRow("check digit") << u"7707083894"_s << u"Введен некорректный ИНН собственника"_s;
    }
    void refusesWithoutValidInn()
    {
        QFETCH(QString, inn);
        QFETCH(QString, message);
        // Cards are available, so an empty request count means the INN stopped the work, not a
        // lack of data.
        products->products = testsupport::clothingProducts(3);
        Markirovka->INN_CZ->setText(inn);
        part().sbGetGtinClick();
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(op->http().count(), 0);
        // The mask covers the list file of any group, not just the clothing one.
        QVERIFY(QDir(home->path()).entryList({u"Gtin_*"_s}).isEmpty());
    }

    // Up to 10,000 published cards: one page, then blocks of 1,000 GTINs; the list is
    // numbered, titled by the clothing form and written whole.
    void publishedCardsInBlocks_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QList<int>>("blocks");
        QTest::newRow("one card") << 1 << QList<int>{1};
        // One card past a full block: 1001 GTINs are split into 1000 and a last block of 1.
        QTest::newRow("1001 cards") << 1001 << QList<int>{1000, 1};
    }
    void publishedCardsInBlocks()
    {
        QFETCH(int, cards);
        QFETCH(QList<int>, blocks);
        products->products = testsupport::clothingProducts(cards);
        part().sbGetGtinClick();
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(blockSizes(), blocks);
        const auto pages = requestsTo(u"/api/v4/true-api/product/gtin"_s);
        // One request learns the total and a second takes the page, whose limit is that total,
        // here 1 or 1001.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[1].param(u"limit"_s), QString::number(cards));
        // The sub-account box is left unticked here; moreThanTenThousand ticks it and expects
        // "true".
        QCOMPARE(pages[1].param(u"includeSubaccount"_s), u"false"_s);
        QCOMPARE(grid().RowCount(), cards + 1);
        QCOMPARE(grid().Cells(1, 0), u"GTIN"_s);
        QCOMPARE(grid().Cells(0, cards), QString::number(cards));
        QCOMPARE(part().cbGtin->count(), cards);
        QCOMPARE(SUZ_Form->pColGtin->text(), QString::number(cards) + u"  "_s);
        // The file has the title line first, so card n is file[n] and the size is one more than
        // the number of cards.
        const QList<QStringList> file = GtinList::readGtinList(listPath());
        QCOMPARE(file.size(), cards + 1);
        QCOMPARE(file[0].mid(0, 3), (QStringList{u"№"_s, u"GTIN"_s, u"Наименование товара"_s}));
        // The last line belongs to the last product, so the order survives the split into blocks.
        QCOMPARE(file[cards][1],
                 QString::fromStdString(products->products.back()["gtin"].get<std::string>()));
        QCOMPARE(file[1][2], u"Платье женское 1"_s);
    }

    // More than 10,000: the question; Yes asks every page (with the sub-account box as
    // ticked) and splits each into blocks; No takes the first 10,000; Cancel nothing.
    void moreThanTenThousand_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("listed");
        // 25,000 cards at 10,000 a page need pages 0, 1 and 2. The last page is asked with the
        // full limit too, although 5,000 cards remain.
        QTest::newRow("Yes") << int(ModalResult::Yes) << QList<int>{0, 1, 2} << 25000;
        QTest::newRow("No") << int(ModalResult::No) << QList<int>{0} << 10000;
        QTest::newRow("Cancel") << int(ModalResult::Cancel) << QList<int>{} << 0;
    }
    void moreThanTenThousand()
    {
        QFETCH(int, answer);
        QFETCH(QList<int>, pages);
        QFETCH(int, listed);
        products->products = testsupport::clothingProducts(25000);
        part().cbSubAkk->setChecked(true);
        prompt->expectAnswer(ModalResult(answer));
        part().sbGetGtinClick();
        QCOMPARE(prompt->texts(), QStringList{u"У Вас описано более 10 000 GTIN ( Всего 25000 )\r\n"
                                              u"Вы уверены что хотите запросить все карточки?"_s});
        // The first request, for the total, is made before the question and so happens even on
        // Cancel; it is cut off here.
        const auto asked = requestsTo(u"/api/v4/true-api/product/gtin"_s).mid(1);
        QList<int> pagesAsked;
        for (const auto& r : asked) {
            pagesAsked << r.param(u"page"_s).toInt();
            QCOMPARE(r.param(u"limit"_s), u"10000"_s);
            QCOMPARE(r.param(u"includeSubaccount"_s), u"true"_s);
        }
        QCOMPARE(pagesAsked, pages);
        // Pages of 10,000 and 5,000 divide evenly by 1,000, so the blocks are all full: 25 for
        // Yes, 10 for No and none for Cancel.
        QCOMPARE(blockSizes(), QList<int>(listed / 1000, 1000));
        if (listed == 0) {
            QVERIFY(!QFile::exists(listPath()));
            // Cancel must not be taken for "no published cards", which would start the product
            // search.
            QCOMPARE(requestsTo(u"/api/v3/product/search"_s).size(), 0);
            return;
        }
        QCOMPARE(grid().RowCount(), listed + 1);
        QCOMPARE(GtinList::readGtinList(listPath()).size(), listed + 1);
    }

    // A total no participant has, which would ask for 214,749 pages of the largest
    // int, is refused with its message before the first page; nothing else is asked.
    void overLargeTotalRefused()
    {
        testsupport::HostileHttpServer server(testsupport::HostileHttpServer::Behaviour::Whole,
                                              R"({"total":9999999999,"results":[]})");
        // Replaces the address init set, so the click goes to this server and not to the fake
        // operator.
        AppSettings::write(AppSettings::HostTrueApi, server.url());
        part().sbGetGtinClick();
        // The total 9999999999 does not fit an int; the message shows it held at 2147483647, the
        // largest int, instead of wrapped to some small or negative number that might pass the
        // limit.
        QCOMPARE(prompt->texts(), QStringList{u"Ответ ГИС МТ не принят: количество карточек 2147483647 "
                                              u"больше допустимого (1000000)"_s});
        QCOMPARE(server.requests(), 1);
        QVERIFY(!QFile::exists(listPath()));
    }

    // "Published only" and no published card: the message, then the product search,
    // which keeps to published cards too and so finds none to order.
    void noPublishedCard()
    {
        products->products = testsupport::clothingProducts(2);
        for (auto& p : products->products)
            p["goodStatus"] = "draft";
        part().sbGetGtinClick();
        QCOMPARE(prompt->texts(),
                 (QStringList{u"У Вас нет опубликованных карточек для товарной группы "_s + kClothing,
                              u"Карточки товаров для заказа кодов не найдены"_s}));
        // The total and one page, as with the published cards; with nothing found, no product
        // details are asked.
        QCOMPARE(requestsTo(u"/api/v3/product/search"_s).size(), 2);
        QVERIFY(products->bodies.isEmpty());
        QVERIFY(!QFile::exists(listPath()));
    }

    // A block the operator keeps refusing: asked three times, then the user skips it
    // (named in lbErr, the rest listed) or stops (nothing written).
    void blockKeepsFailing_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("skip") << true;
        QTest::newRow("stop") << false;
    }
    void blockKeepsFailing()
    {
        QFETCH(bool, skip);
        products->products = testsupport::clothingProducts(1500);
        // Equal to the number of attempts, so the first block uses up every refusal and the second
        // block, if reached, succeeds at once.
        products->infoFailures = 3;
        prompt->expectAnswer(skip ? ModalResult::Yes : ModalResult::No);
        part().sbGetGtinClick();
        const QStringList texts = prompt->texts();
        // Three refusals, each with its own message, and then the question; only the question
        // needs an answer.
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[0], u"Ошибка (500).  Внутренняя ошибка"_s);
        QCOMPARE(texts[3], u"Сведения о карточках 1 - 1000 не получены после 3 попыток.\r\n"
                           u"Пропустить эти карточки и продолжить?"_s);
        if (!skip) {
            // The same first block three times: after No the 500 remaining cards are not asked.
            QCOMPARE(blockSizes(), (QList<int>{1000, 1000, 1000}));
            QVERIFY(!QFile::exists(listPath()));
            QCOMPARE(requestsTo(u"/api/v3/product/search"_s).size(), 0);
            return;
        }
        QCOMPARE(blockSizes(), (QList<int>{1000, 1000, 1000, 500}));
        QVERIFY(SUZ_Form->lbErr->text().startsWith(u"Пропущены карточки 1 - 1000 (GTIN "_s));
        // The title row and the 500 cards of the second block; the skipped thousand leaves no
        // empty rows.
        QCOMPARE(grid().RowCount(), 501);
        QCOMPARE(GtinList::readGtinList(listPath()).size(), 501);
    }

    // The user stops the list while a page is asked: one message for the stopped list,
    // no later page asked, nothing listed or written.
    void stoppedListSaysSoOnce()
    {
        // The panel with the stop button normally appears after a delay. It is set to 0 here, and
        // the guard puts 700 back even when a failed check returns early, since the setting is
        // static and would reach later cases.
        platform::UserWait::setPanelDelay(0);
        const auto restoreDelay = qScopeGuard([] { platform::UserWait::setPanelDelay(700); });
        products->products = testsupport::clothingProducts(25000);
        // A QPointer becomes null if the window is destroyed, so the route's handler does not keep
        // a dangling pointer.
        QPointer<QWidget> window = SUZ_Form;
        const std::shared_ptr<testsupport::ProductData> data = products;
        // Takes the place of the route from init so that one page can be held back. The request
        // for the total has no special treatment: a missing page number reads as 0.
        op->http().on(
            u"GET"_s, u"/api/v4/true-api/product/gtin"_s,
            [data, window](const testsupport::RecordedRequest& r) {
                const int limit = r.param(u"limit"_s).toInt();
                const int page = r.param(u"page"_s).toInt();
                json results = json::array();
                // The upper bound is clamped to the 25,000 cards: page 2 would run to 30,000 and
                // past the end of the products.
                for (int i = page * limit; i < std::min<int>((page + 1) * limit, 25000); ++i)
                    results.push_back(json{{"gtin", data->products[size_t(i)]["gtin"]}});
                auto answer = testsupport::FakeResponse::json(json{{"results", results}, {"total", 25000}});
                if (page == 1) {
                    // Held back for a minute, so the list is still waiting for page 1 when the
                    // stop is pressed.
                    answer.delayMs = 60000;
                    // Queued, so the press runs in the window's event loop while sbGetGtinClick
                    // waits there, and not inside the server's handler.
                    QMetaObject::invokeMethod(window, &testsupport::pressStopWhenShown, Qt::QueuedConnection);
                }
                return answer;
            });
        prompt->expectAnswer(ModalResult::Yes);
        testsupport::BoundedRun run;
        part().sbGetGtinClick();
        TEXTORIAN_VERIFY_BOUNDED(run, 20000, 256);
        // Lets events still queued run before the prompts are counted, so a second message
        // arriving late would be noticed.
        QCoreApplication::processEvents();
        const QStringList texts = prompt->texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[1].startsWith(u"Запрос остановлен: ответ сервера не получен"_s), qPrintable(texts[1]));
        QList<int> pagesAsked;
        for (const auto& r : requestsTo(u"/api/v4/true-api/product/gtin"_s).mid(1))
            pagesAsked << r.param(u"page"_s).toInt();
        // Page 0 was answered and page 1 was stopped; page 2 was not asked, and the cards from
        // page 0 are not written either.
        QCOMPARE(pagesAsked, (QList<int>{0, 1}));
        QVERIFY(!QFile::exists(listPath()));
        QCOMPARE(requestsTo(u"/api/v3/product/search"_s).size(), 0);
    }

    // All cards: the product search lists those of the group that are not archived,
    // from the fixture's answer.
    void searchWhenNonePublished()
    {
        QFile f(QStringLiteral(TEST_DATA_DIR "/catalogue/product_info.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const json fixture = json::parse(f.readAll().toStdString());
        for (const auto& card : fixture["results"]) {
            json draft = card;
            // Published cards are turned into drafts and archived ones stay archived, so what the
            // search leaves out can be told from what it lists.
            draft["goodStatus"] = card["goodStatus"] == "archived" ? "archived" : "draft";
            products->products.push_back(draft);
        }
        SUZ_Form->cbOnlyPub->setChecked(false);
        part().sbGetGtinClick();
        // No message about missing published cards, unlike noPublishedCard: with the box unticked
        // their absence is nothing to report.
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(requestsTo(u"/api/v3/product/search"_s).size(), 2);
        QCOMPARE(requestsTo(u"/api/v3/product/search"_s)[1].param(u"limit"_s), u"10000"_s);
        QCOMPARE(grid().Cols(1).mid(1),
                 (QStringList{u"04601234567893"_s, u"04601234567800"_s, u"04601234567848"_s}));
        // Numbered without gaps, although cards of the fixture were left out.
        QCOMPARE(grid().Cols(0).mid(1), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(grid().Cells(2, 1), u"Платье \"Лето\""_s);
        QCOMPARE(grid().Cells(18, 2), u"Черновик"_s);
        const QList<QStringList> file = GtinList::readGtinList(listPath());
        QCOMPARE(file.size(), 4);
        // The grid shows real quotes while the file holds "&quot;", since the file puts quotes
        // around the field itself.
        QCOMPARE(file[1][2], u"Платье &quot;Лето&quot;"_s);
        QVERIFY(home->read(u"Gtin_lp_"_s + kInn + u".txt"_s)
                    .contains(platform::toCp1251(
                        u"1;04601234567893;\"Платье &quot;Лето&quot;\";Ромашка;ПЛАТЬЕ;A-77;"_s)));
    }

    // More than 10,000 cards in the search: the limit's message, the first 10,000 listed.
    void searchOverTenThousand()
    {
        // One more than the limit, the smallest total that brings up the message.
        products->products = testsupport::clothingProducts(10001);
        for (auto& p : products->products)
            p["goodStatus"] = "draft";
        SUZ_Form->cbOnlyPub->setChecked(false);
        part().sbGetGtinClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"У Вас описано 10001 карточек\r\n"
                             u"Получить более 10 000 ГТИН методами API ГИС МТ не возможно\r\n"
                             u"Используйте методы национального каталога"_s});
        // The title row plus 10,000 cards. That it equals the number of products is a coincidence:
        // the last one is not listed.
        QCOMPARE(grid().RowCount(), 10001);
    }

    // A saved list comes back when the user keeps it; nothing is requested.
    void keepsSavedList()
    {
        QVERIFY(GtinList::writeGtinList(listPath(), {{u"№"_s, u"GTIN"_s, u"Наименование товара"_s},
                                                     {u"1"_s, u"04601234567893"_s, u"Платье"_s}}));
        // The question is whether to ask again, so No is the answer that keeps the saved list.
        prompt->expectAnswer(ModalResult::No);
        part().sbGetGtinClick();
        QCOMPARE(prompt->texts(), QStringList{u"Для Вашего ИНН уже есть сохраненные GTIN.\r\n\r\n"
                                              u"Вы уверены, что хотите запросить их заново?"_s});
        QCOMPARE(op->http().count(), 0);
        QCOMPARE(grid().Cells(2, 1), u"Платье"_s);
    }

    // The saved list shown: 30 columns, "&quot;" shown as a quote in the group's
    // columns, the search titles, and the order marks of the GTINs the new order holds.
    void showsSavedList_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("unquoted");
        // The columns in which "&quot;" turns into a quote for this group; elsewhere between 2 and
        // 17 the text must stay as stored.
        QTest::newRow("clothing") << kClothing << QList<int>{2, 3, 4, 5, 9};
        QTest::newRow("gadgets") << u"НОУТБУКИ И СМАРТФОНЫ"_s << QList<int>{2, 3, 4, 5, 7, 8, 9};
        QTest::newRow("bio") << u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s
                             << QList<int>{2, 3, 4, 5, 9, 13, 14, 15, 16};
    }
    void showsSavedList()
    {
        QFETCH(QString, caption);
        QFETCH(QList<int>, unquoted);
        selectGroup(caption);
        // The last two titles, a pair of quotes and a blank, are there to be left out of the
        // search box.
        QStringList titles{u"№"_s, u"GTIN"_s, u"Наименование"_s, u"\"\""_s, u" "_s};
        QStringList row{u"1"_s, u"04601234567893"_s};
        // Every cell from 2 to 17 starts with the same entity, followed by its column number, so
        // each column shows by itself whether it was converted.
        for (int col = 2; col < 18; ++col)
            row << u"&quot;"_s + QString::number(col);
        // Read after selectGroup, because KodTG follows the chosen group and the file name depends
        // on it.
        const QString path = GtinList::listFile(caption, Shoes::KodTG, kInn);
        QVERIFY(GtinList::writeGtinList(path, {titles, row, {u"2"_s, u"04601234567800"_s, u"Юбка"_s}}));
        orderTab()->entry->sgNew->setRowCount(2);
        // The new order holds the second card, so the mark is expected in row 2 and not in row 1.
        orderTab()->entry->sgNew->setCells(1, 1, u"04601234567800"_s);

        part().sbViewGtinClick();

        // Wider than the file, whose title line has 5 cells and whose longest row has 18; the
        // order mark in column 21 needs the extra width.
        QCOMPARE(grid().ColCount(), 30);
        QCOMPARE(grid().RowCount(), 3);
        // A converted cell starts with a quote and an unconverted one with "&", so one comparison
        // covers both the columns that must change and those that must not.
        for (int col = 2; col < 18; ++col)
            QCOMPARE(grid().Cells(col, 1).startsWith(u'"'), unquoted.contains(col));
        QCOMPARE(grid().Cells(21, 2), u"1"_s);
        QCOMPARE(grid().Cells(21, 1), QString());
        QComboBox* search = orderTable()->cbSearch;
        QStringList items;
        for (int i = 0; i < search->count(); ++i)
            items << search->itemText(i);
        // The prompt line comes first, then the usable titles; the number column is left out along
        // with the two empty titles.
        QCOMPARE(items, (QStringList{u"Выберите колонку для поиска"_s, u"GTIN"_s, u"Наименование"_s}));
        QCOMPARE(part().cbGtin->count(), 2);
        QCOMPARE(SUZ_Form->pColGtin->text(), u"2  "_s);
        QCOMPARE(orderTable()->sgTovarShad->RowCount(), 3);
    }

    // The order tab shows the saved list, marks the GTINs the new order holds, and a
    // click on a card puts its GTIN into the order form.
    void orderTabTakesGtinsFromList()
    {
        products->products = testsupport::clothingProducts(3);
        SUZ_Form->show();
        part().sbGetGtinClick();
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(grid().RowCount(), 4);
        // Saves a picture when the variable names a folder; the checks do not depend on it.
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            SUZ_Form->grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"SUZ_Form_cards.png"_s));
        QStringList gtins;
        for (const auto& p : products->products)
            gtins << QString::fromStdString(p["gtin"].get<std::string>());
        orderTab()->entry->sgNew->setRowCount(2);
        orderTab()->entry->sgNew->setCells(1, 1, gtins[2]);
        // Over to the card tab (which empties the grid) and back to the order tab.
        for (QWidget* page : {static_cast<QWidget*>(SUZ_Form->TabSheet2), orderTab()->tsSUZ}) {
            {
                // Signals are blocked so that changing the page does not run the handler by
                // itself. The inner braces release the blocker before PageControl1Change is
                // called, which then runs once per page.
                const QSignalBlocker quiet(SUZ_Form->PageControl1);
                SUZ_Form->PageControl1->setCurrentWidget(page);
            }
            SUZ_Form->PageControl1Change();
        }
        // The grid was emptied on the way, so these GTINs were loaded again when the order tab
        // came back.
        QCOMPARE(grid().Cols(1), QStringList{u"GTIN"_s} + gtins);
        // gtins[2] is the third card and stands in row 3, below the title row.
        QCOMPARE(grid().Cells(21, 3), u"1"_s);
        QCOMPARE(grid().Cells(21, 1), QString());
        grid().setRow(2);
        SUZ_Form->sgZakazClick();
        // Row 2 is the second card, hence gtins[1]; the click handler works from the grid's
        // current row, which is why setRow comes first.
        QCOMPARE(part().cbGtin->currentText(), gtins[1]);
    }
};

TEXTORIAN_TEST_MAIN(TestSuzCardLists)
#include "tst_suzcardlists.moc"
