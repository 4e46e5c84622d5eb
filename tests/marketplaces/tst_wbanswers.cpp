/*
 * Feeds literal JSON answers to the FbsUnit readers and literal arguments to its body and path
 * builders, then compares the results with exact texts. No request is sent and the slots share no
 * state, so each can be run alone. A slot named with _data fills a table, and Qt Test runs the
 * slot of the same name once per row, fetching the columns by name. The readers report a refused
 * answer in different ways: through readable and foreignId, or through an empty optional, as
 * ReadWbSupplies does.
 */
#include "marketplaces/FbsCatalogue.h"
#include "marketplaces/FbsWbTasks.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Adjacent string literals are joined before the call, so a long answer can be split over several
// lines without a character being added. The text must end in a null byte and hold none inside,
// since no length is passed.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The Wildberries task, supply and catalogue answers as the window reads them, the
// texts it shows, and the bodies and paths as the services read them.
class TestWbAnswers : public QObject
{
    Q_OBJECT

private slots:
    // Hundredths written as units, a comma and two digits, never a thousands separator.
    void priceText_data()
    {
        // The amount is text, not a number, so a missing amount can be told from "0" on the way
        // in, although both are shown as 0,00.
        QTest::addColumn<QString>("hundredths");
        QTest::addColumn<QString>("text");
        // Fewer than three digits need zeros in front: 7 is shown as 0,07 and 45 as 0,45. Without
        // the padding the two digits after the comma would be wrong.
        QTest::newRow("one digit") << u"7"_s << u"0,07"_s;
        QTest::newRow("two digits") << u"45"_s << u"0,45"_s;
        QTest::newRow("three digits") << u"250"_s << u"2,50"_s;
        QTest::newRow("thousands") << u"123400"_s << u"1234,00"_s;
        QTest::newRow("zero") << u"0"_s << u"0,00"_s;
        QTest::newRow("a million") << u"100000000"_s << u"1000000,00"_s;
        QTest::newRow("missing") << QString() << u"0,00"_s;
        // The sign has to be handled apart from the digits. Dividing -5 by 100 in integers gives 0
        // and loses the minus, and padding "-5" as plain text would put the sign among the digits.
        QTest::newRow("negative") << u"-5"_s << u"-0,05"_s;
    }
    void priceText()
    {
        QFETCH(QString, hundredths);
        QFETCH(QString, text);
        QCOMPARE(FbsUnit::WbPriceText(hundredths), text);
    }

    // The task list's row texts: currency, cargo kind, the metadata marks, times.
    void tasksRead()
    {
        // The three orders differ in what they leave out: the second has no article or date and an
        // empty metadata list, the third has no price, currency or date. None of this makes the
        // answer unreadable.
        const FbsUnit::WbTasksAnswer read = FbsUnit::ReadWbTasks(utf8(
            R"({"orders":[{"id":1,"article":"A","convertedPrice":7,"convertedCurrencyCode":643,)"
            R"("createdAt":"2026-03-05T10:20:30Z","cargoType":2,"optionalMeta":["sgtin","expiration"]},)"
            R"({"id":2,"convertedPrice":250000,"convertedCurrencyCode":933,"cargoType":3,"optionalMeta":[]},)"
            R"({"id":3,"cargoType":1,"optionalMeta":["imei"],"supplyId":"WB-GI-1"}]})"));
        QVERIFY(read.readable);
        QCOMPARE(read.tasks.size(), 3);
        QCOMPARE(read.tasks[0].price + u"  "_s + read.tasks[0].currency, u"0,07  RUB"_s);
        // The hour expected is the one written in the answer, 10:20 with Z. The seconds are
        // dropped, and two blanks stand between date and time.
        QCOMPARE(read.tasks[0].createdAt, u"05.03.2026  10:20"_s);
        QCOMPARE(read.tasks[0].cargoType, u"Сверхгабаритный товар (СГТ)"_s);
        QVERIFY(read.tasks[0].needsCode && read.tasks[0].needsExpiration);
        // Currency code 933 gives an empty currency here, unlike 643, which gives RUB. The joined
        // text therefore ends in the two blanks of the separator.
        QCOMPARE(read.tasks[1].price + u"  "_s + read.tasks[1].currency, u"2500,00  "_s);
        QCOMPARE(read.tasks[1].cargoType, u"Kрупногабаритный товар (КГТ+)"_s);
        QVERIFY(!read.tasks[1].needsCode);
        QCOMPARE(read.tasks[2].cargoType, u"Малогабаритный товар (МГТ)"_s);
        // "imei" is a metadata key like the others but sets neither mark: only "sgtin" asks for a
        // code and only "expiration" for a date.
        QVERIFY(!read.tasks[2].needsCode && !read.tasks[2].needsExpiration);
        QCOMPARE(read.tasks[2].supplyId, u"WB-GI-1"_s);
        // An array instead of an object is unreadable, yet foreignId stays false. The two flags
        // together tell a malformed answer from one refused because of an id.
        QVERIFY(!FbsUnit::ReadWbTasks(u"[1,2]"_s).readable);
        QVERIFY(!FbsUnit::ReadWbTasks(u"[1,2]"_s).foreignId);
        QVERIFY(FbsUnit::ReadWbTasks(u"{}"_s).tasks.isEmpty());
    }

    // A task list or a supply's task list holding an id that is no task number (it
    // would go into a request's path) is refused whole and names it.
    void listsRefuseIdsThatAreNoTaskNumbers_data()
    {
        // The id is a raw piece of JSON, with its quotes where it has them, because it is spliced
        // into the answer as it stands. That lets a row choose between a string, a number and
        // null.
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("refused");
        QTest::newRow("path") << QByteArray(R"("1/../../../api/v1/secret")") << u"1/../../../api/v1/secret"_s;
        QTest::newRow("query") << QByteArray(R"("5?key=1")") << u"5?key=1"_s;
        QTest::newRow("negative") << QByteArray("-5") << u"-5"_s;
        QTest::newRow("fraction") << QByteArray("5.5") << u"5.5"_s;
        // A null id is refused with an empty text, so refused alone cannot show that something was
        // refused; foreignId has to be asked.
        QTest::newRow("missing") << QByteArray("null") << QString();
    }
    void listsRefuseIdsThatAreNoTaskNumbers()
    {
        QFETCH(QByteArray, id);
        QFETCH(QString, refused);
        // A valid task number comes first on purpose. An empty task list then proves that the
        // whole answer was dropped, not just the bad order.
        const FbsUnit::WbTasksAnswer tasks = FbsUnit::ReadWbTasks(
            QString::fromUtf8(R"({"orders":[{"id":13833711},{"id":)" + id + R"(,"article":"A"}]})"));
        QVERIFY(!tasks.readable);
        QVERIFY(tasks.tasks.isEmpty());
        QVERIFY(tasks.foreignId);
        QCOMPARE(tasks.refused, refused);
        // Here the ids are bare elements of an array instead of fields of an object, but the
        // outcome must be the same as for the task list.
        const FbsUnit::WbSupplyOrders orders =
            FbsUnit::ReadWbSupplyOrderIds(QString::fromUtf8(R"({"orderIds":[13833711,)" + id + "]}"));
        QVERIFY(!orders.readable);
        QVERIFY(orders.ids.isEmpty());
        QVERIFY(orders.foreignId);
        QCOMPARE(orders.refused, refused);
    }

    // The metadata: a key given twice keeps its last value; orders without details are
    // passed over; no orders at all is no answer.
    void metaRead()
    {
        // Order 12 has an empty metaDetails and order 13 has none at all. Both are passed over,
        // which leaves only order 11.
        const FbsUnit::WbMetaAnswer meta = FbsUnit::ReadWbOrdersMeta(
            utf8(R"({"orders":[{"id":11,"metaDetails":[{"key":"sgtin","value":"first"},)"
                 R"({"key":"expiration","value":"2027-01-31"},{"key":"sgtin","value":"last"},)"
                 R"({"key":"customsDeclaration","value":"DT-1"}]},{"id":12,"metaDetails":[]},{"id":13}]})"));
        QVERIFY(meta.readable);
        QCOMPARE(meta.orders.size(), 1);
        QCOMPARE(meta.orders[0].id, u"11"_s);
        QCOMPARE(meta.orders[0].code, u"last"_s);
        QCOMPARE(meta.orders[0].expiration, u"2027-01-31"_s);
        QCOMPARE(meta.orders[0].declaration, u"DT-1"_s);
        // An object in place of the list is unreadable here, just as an empty list is.
        // ReadWbSupplies is more lenient and takes both a missing list and an object as an answer
        // with no supplies.
        QVERIFY(!FbsUnit::ReadWbOrdersMeta(u"{\"orders\":[]}"_s).readable);
        QVERIFY(!FbsUnit::ReadWbOrdersMeta(u"{\"orders\":{}}"_s).readable);
        // The GTIN is the fourteen digits after the leading "01"; the "21" and the serial "5abc"
        // behind it are left off.
        QCOMPARE(FbsUnit::GtinOfCode(u"0104600000000017215abc"_s), u"04600000000017"_s);
    }

    // Ids from answers reach a path or a body only in their own alphabet.
    void idsRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("task");
        QTest::addColumn<bool>("supply");
        QTest::newRow("task number") << u"13833711"_s << true << true;
        QTest::newRow("supply number") << u"WB-GI-1234567"_s << false << true;
        QTest::newRow("path") << u"../../v3/orders"_s << false << false;
        QTest::newRow("query") << u"WB-1?x=1"_s << false << false;
        // This id holds no literal dot or slash, so a check for those two characters alone would
        // let it through.
        QTest::newRow("encoded dot") << u"%2e%2e"_s << false << false;
        QTest::newRow("blank") << u"WB GI"_s << false << false;
        QTest::newRow("empty") << QString() << false << false;
        // A supply number may hold a hyphen, as WB-GI-1234567 does, so "-5" passes as a supply
        // while a task number takes no sign.
        QTest::newRow("number with sign") << u"-5"_s << false << true;
        // Twenty nines are all digits but exceed the range of a 64-bit integer, so digits alone do
        // not make a task number. A supply number is only text and has no such limit.
        QTest::newRow("too long for a number") << u"99999999999999999999"_s << false << true;
    }
    void idsRefused()
    {
        QFETCH(QString, id);
        QFETCH(bool, task);
        QFETCH(bool, supply);
        QCOMPARE(FbsUnit::IsWbTaskId(id), task);
        QCOMPARE(FbsUnit::IsWbSupplyId(id), supply);
    }

    // The body of task numbers: unquoted, in order; one that is no number builds none.
    void ordersBody()
    {
        QString body;
        QString refused;
        QVERIFY(FbsUnit::WbOrdersBody({u"5"_s, u"13833711"_s}, body, &refused));
        QCOMPARE(body, u"{\"orders\":[5,13833711]}"_s);
        // Joined in unchecked, this element would close the array and add a key of its own:
        // {"orders":[5,6],"x":[7]} is still valid JSON. The refused text names the offending
        // element, not the valid 5 before it. The body is not compared after a failure, so nothing
        // is promised about it.
        QVERIFY(!FbsUnit::WbOrdersBody({u"5"_s, u"6],\"x\":[7"_s}, body, &refused));
        QCOMPARE(refused, u"6],\"x\":[7"_s);
    }

    // A choice names its supply from the first "WB" on; without "WB" the text is the
    // number.
    void supplyChoice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        // The blank in front of "WB" belongs to neither part: the name comes back without it.
        QTest::newRow("named") << u"Поставка 5 марта WB-GI-1234567"_s << u"WB-GI-1234567"_s
                               << u"Поставка 5 марта"_s;
        QTest::newRow("bare") << u"WB-GI-7654321"_s << u"WB-GI-7654321"_s << QString();
        // The whole text becomes the number, blank included. IsWbSupplyId refuses a blank, so such
        // a choice would not pass as a supply id.
        QTest::newRow("no WB") << u"Поставка 12345"_s << u"Поставка 12345"_s << QString();
    }
    void supplyChoice()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QFETCH(QString, name);
        const FbsUnit::WbSupplyChoice choice = FbsUnit::SupplyOfChoice(text);
        QCOMPARE(choice.number, number);
        QCOMPARE(choice.name, name);
    }

    // A supply without "done" is open; its times and cargo kind as the list shows them.
    void suppliesRead()
    {
        // The optional is dereferenced without a check, which is valid only because this literal
        // is a JSON object. The list is copied out before the temporary optional goes.
        const QList<FbsUnit::WbSupply> supplies = *FbsUnit::ReadWbSupplies(utf8(
            R"({"supplies":[{"id":"WB-1","name":"N","done":true,"createdAt":"2026-03-01T09:00:00Z",)"
            R"("closedAt":"2026-03-02T18:30:00Z","cargoType":2,"destinationOfficeId":507},{"id":"WB-2"}]})"));
        QCOMPARE(supplies.size(), 2);
        QVERIFY(supplies[0].done);
        QCOMPARE(supplies[0].closedAt, u"02.03.2026  18:30"_s);
        // The office is a number in the answer but is kept as text.
        QCOMPARE(supplies[0].office, u"507"_s);
        QVERIFY(!supplies[1].done);
        // WB-2 gives no cargoType and is shown with the text that type 1 has in the task list.
        QCOMPARE(supplies[1].cargoType, u"Малогабаритный товар (МГТ)"_s);
        // A list missing or of another kind found no supply; an answer that is no object
        // is none.
        for (const char* other : {"{}", R"({"supplies":null})", R"({"supplies":{"id":"WB-1"}})"})
            QVERIFY2(FbsUnit::ReadWbSupplies(utf8(other)).value_or(QList<FbsUnit::WbSupply>{{}}).isEmpty(),
                     other);
        // These answers must give an empty optional, not an empty list. The loop above keeps the
        // two apart as well: its fallback list holds one element, so an empty optional there would
        // fail the isEmpty check.
        for (const char* other : {"[]", "not json"})
            QVERIFY2(!FbsUnit::ReadWbSupplies(utf8(other)), other);
    }

    // The catalogue and analytics requests byte for byte.
    void bodies_data()
    {
        // The builders run while the table is being filled. Their results are compared as text and
        // not as parsed JSON, so the order of keys and the lack of blanks count too.
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        const QDate from(2026, 3, 1);
        const QDate to(2026, 2, 15); // the end before the start goes as picked
        // The first page still writes last_id, as an empty string, whereas the first Wildberries
        // cards page leaves its cursor fields out altogether.
        QTest::newRow("OZON list, first page")
            << FbsUnit::OzonProductListBody({})
            << utf8(
                   R"({"filter":{"offer_id":[],"product_id":[],"skus":[],"visibility":"ALL"},"last_id":"","limit":1000})");
        // QuotedProductId adds the quotes and escapes the id, so a"b is written as "a\"b". The
        // caller joins the ids with commas, and the body puts that list between the brackets.
        QTest::newRow("OZON attributes")
            << FbsUnit::OzonProductInfoBody(FbsUnit::QuotedProductId(u"12"_s) + u","_s +
                                            FbsUnit::QuotedProductId(u"a\"b"_s))
            << u"{\"offer_id\":[],\"product_id\":[\"12\",\"a\\\"b\"],\"sku\":[]}"_s;
        QTest::newRow("cards, first page")
            << FbsUnit::WbCardsBody(true)
            << utf8(
                   R"({"settings":{"sort":{"ascending":true},"cursor":{"limit":100},"filter":{"withPhoto":-1}}})");
        // A later page continues from the last position: nmID goes in as a bare number and
        // updatedAt as a quoted string, both beside the limit.
        QTest::newRow("cards, later page")
            << FbsUnit::WbCardsBody(false, 123456790, u"2026-03-01T10:00:00Z"_s)
            << utf8(R"({"settings":{"sort":{"ascending":true},"cursor":{"limit":100,"nmID":123456790,)"
                    R"("updatedAt":"2026-03-01T10:00:00Z"},"filter":{"withPhoto":-1}}})");
        QTest::newRow("excise report path")
            << FbsUnit::WbExciseReportPath(from, to)
            << u"v1/analytics/excise-report?dateFrom=2026-03-01&dateTo=2026-02-15"_s;
        QTest::newRow("returns path") << FbsUnit::WbReturnsPath(from, to)
                                      << u"analytics/v1/item-returns?dateFrom=2026-03-01&dateTo=2026-02-15"_s;
        // The end runs to 23:59:59, so the last day is included whole. The offset +03:00 is part
        // of the expected text and must not follow the time zone of the machine.
        QTest::newRow("order feed")
            << FbsUnit::WbOrderFeedBody(from, to)
            << utf8(
                   R"({"selectedPeriod":{"start":"2026-03-01T00:00:00.00000+03:00","end":"2026-02-15T23:59:59.00000+03:00"},)"
                   R"("nmIds":[],"subjectIds":[],"brandNames":[],"tagIds":[],"pagination":{"offset":0,"limit":10000}})");
        QTest::newRow("new supply") << FbsUnit::WbNewSupplyBody(u"05.03.2026 10:20"_s)
                                    << u"{\"name\":\"Поставка от 05.03.2026 10:20\"}"_s;
    }
    void bodies()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // The card page's cursor and the attributes' barcodes: empty ones dropped.
    void catalogueRead()
    {
        const FbsUnit::WbCardsPage page =
            FbsUnit::ReadWbCards(utf8(R"({"cards":[{"nmID":5,"title":"T","vendorCode":"V"}],)"
                                      R"("cursor":{"updatedAt":"U","nmID":5,"total":100}})"));
        QCOMPARE(page.cards.size(), 1);
        QCOMPARE(page.cards[0].nmID, qint64(5));
        // The total is the cursor's own figure, 100, not a count of the cards, of which there is
        // one.
        QCOMPARE(page.total, qint64(100));
        QCOMPARE(page.updatedAt, u"U"_s);
        const QList<FbsUnit::OzonProductInfo> info =
            FbsUnit::ReadOzonProductInfo(utf8(R"({"items":[{"id":7,"name":"N","barcodes":["46","",3]}]})"));
        QCOMPARE(info.size(), 1);
        QCOMPARE(info[0].id, u"7"_s);
        // The numeric barcode 3 is kept as the text "3"; only the empty string between the two
        // goes.
        QCOMPARE(info[0].barcodes, (QStringList{u"46"_s, u"3"_s}));
        const FbsUnit::OzonProductsPage products = FbsUnit::ReadOzonProducts(
            utf8(R"({"result":{"items":[{"product_id":1,"archived":true}],"total_items":2,"last_id":"x"}})"));
        QCOMPARE(products.items.size(), 1);
        // The item does not mention FBS stocks, and the missing flag reads as false.
        QVERIFY(products.items[0].archived && !products.items[0].hasFbsStocks);
        QCOMPARE(products.lastId, u"x"_s);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included below, after the class
// definition it needs.
TEXTORIAN_TEST_MAIN(TestWbAnswers)
#include "tst_wbanswers.moc"
