/*
 * Checks the FbsUnit functions that turn arguments into request texts, answers into values, and a
 * posting's shown states into a row colour. Each slot whose name ends in _data fills a table, and
 * Qt Test then runs the slot of the same name without that ending once per row, so the two names
 * must stay paired. The other slots carry their cases inline. The class has no fields, so no slot
 * depends on another having run before it.
 */
#include "marketplaces/FbsPostings.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::OzonList;

// Lets OzonList serve as the type of a test data column. The macro has to stand outside every
// namespace and before the first use of the type in addColumn and QFETCH.
Q_DECLARE_METATYPE(FbsUnit::OzonList)

// The OZON postings' requests as OZON reads them, byte for byte, and the reading of
// their answers: lenient where a member is missing, refused where the answer is no
// JSON object.
class TestOzonPostings : public QObject
{
    Q_OBJECT

private slots:
    void listBodies_data()
    {
        // The rows below stream their values in the order of these columns, and QFETCH finds them
        // again by name and type, so a column that is renamed or moved must change in the rows and
        // in listBodies() too.
        QTest::addColumn<OzonList>("list");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QString>("body");

        // The text stops inside the filter object, after a comma, so that a row can go on with
        // either warehouse_ids or statuses. The days are widened to whole ones: 1 March starts at
        // 00:00:00 and 5 March ends at 23:59:59.
        const QString head = u"{\"sort_dir\":\"DESC\",\"filter\":{\"since\":\"2026-03-01T00:00:00Z\",\"to\":"
                             u"\"2026-03-05T23:59:59Z\","_s;
        // The first brace closes the filter that the head left open. The cursor is the empty one
        // of a first page.
        const QString tail = u"},\"limit\":100,\"cursor\":\"\",\"with\":{\"barcodes\":true}}"_s;
        QTest::newRow("new, a warehouse as a bare number")
            << OzonList::New << u"21321684811000"_s << QString()
            << head +
                   u"\"warehouse_ids\":[21321684811000],\"statuses\":[\"awaiting_registration\","
                   u"\"acceptance_in_progress\",\"awaiting_packaging\",\"awaiting_approve\"]"_s +
                   tail;
        // An empty warehouse leaves the whole member out; it does not send an empty list.
        QTest::newRow("ready, no warehouse member without one")
            << OzonList::Ready << QString() << QString()
            << head + u"\"statuses\":[\"awaiting_deliver\"]"_s + tail;
        // Written out instead of using the common tail, since the cursor sits in the middle of it;
        // the filter's closing brace therefore has to be repeated here.
        QTest::newRow("in delivery, a later page")
            << OzonList::Delivering << QString() << u"eyJsYXN0X2lkIjo5OX0="_s
            << head + u"\"statuses\":[\"delivering\"]},\"limit\":100,\"cursor\":\"eyJsYXN0X2lkIjo5OX0=\","
                      u"\"with\":{\"barcodes\":true}}"_s;
        QTest::newRow("delivered") << OzonList::Delivered << QString() << QString()
                                   << head + u"\"statuses\":[\"delivered\"]"_s + tail;
        // An id that is no number still gives JSON, which OZON refuses with its message.
        QTest::newRow("cancelled, a warehouse that is no number")
            << OzonList::Cancelled << u"12\"3"_s << QString()
            << head + u"\"warehouse_ids\":[\"12\\\"3\"],\"statuses\":[\"cancelled\"]"_s + tail;
    }
    void listBodies()
    {
        QFETCH(OzonList, list);
        QFETCH(QString, warehouse);
        QFETCH(QString, cursor);
        QFETCH(QString, body);
        // Texts are compared, not parsed JSON, so the order of the members and the lack of spaces
        // count as well. The two dates must agree with those in the head of listBodies_data().
        QCOMPARE(FbsUnit::OzonPostingsBody(FbsUnit::OzonListOf(list).statuses, QDate(2026, 3, 1),
                                           QDate(2026, 3, 5), warehouse, cursor),
                 body);
    }

    // The names come from the built-in tables; values they lack are shown as they came.
    void stateNames()
    {
        QCOMPARE(FbsUnit::OzonStatusText(u"awaiting_deliver"_s), u"Ожидает отгрузки"_s);
        QCOMPARE(FbsUnit::OzonStatusText(u"not_accepted"_s), u"Не принято на сортировочном центре"_s);
        // posting_created has a name as a substatus but none as a status, and awaiting_deliver
        // below is the reverse case: the two tables are separate, and neither function falls back
        // on the other's.
        QCOMPARE(FbsUnit::OzonStatusText(u"posting_created"_s), u"posting_created"_s);
        QCOMPARE(FbsUnit::OzonSubstatusText(u"posting_split_pending"_s), u"Создано"_s);
        QCOMPARE(FbsUnit::OzonSubstatusText(u"ship_failed"_s), u"Сборка не удалась"_s);
        QCOMPARE(FbsUnit::OzonSubstatusText(u"awaiting_deliver"_s), u"awaiting_deliver"_s);
        QCOMPARE(FbsUnit::OzonSubstatusText(QString()), QString());
    }

    void readPage()
    {
        // The three postings differ on purpose: one is complete, one has an unknown status, an
        // empty product list and a text where an object belongs, and one has a product without a
        // name and with an empty price. The line breaks inside the raw string fall between JSON
        // members, where they are mere white space.
        const FbsUnit::OzonPostingsPage page = FbsUnit::ReadOzonPostings(
            uR"({"postings":[{"posting_number":"P-1","status":"awaiting_packaging","substatus":"posting_created",
            "delivery_method":{"warehouse":"Склад"},"shipment_date_without_delay":"2026-03-06T14:05:00Z",
            "scanit":"QR1","products":[{"offer_id":"A-1","name":"Платье","sku":1234567890,"quantity":2,
            "price":{"amount":"1390.00","currency":"RUB"}},{"offer_id":"B","sku":5,"quantity":9}]},
            {"posting_number":"P-2","status":"on_the_moon","shipment_date_without_delay":"2026-03-06T1405",
            "products":[],"delivery_method":"not an object"},
            {"posting_number":"P-3","products":[{"offer_id":"C","price":{}}]}],
            "has_next":true,"cursor":"next"})"_s);
        QVERIFY(page.readable);
        QVERIFY(page.hasNext);
        QCOMPARE(page.cursor, u"next"_s);
        QCOMPARE(page.postings.size(), 3);
        // The article is offer_id, three spaces and the name; the price is the amount, two spaces
        // and the currency. The time is rearranged without a shift of zone: 2026-03-06T14:05:00Z
        // becomes 06.03.2026  14:05. The second product's B, 5 and 9 must appear nowhere.
        const FbsUnit::OzonPosting& full = page.postings[0];
        // Only the first product counts.
        QCOMPARE(QStringList({full.number, full.article, full.price, full.shipmentDate, full.status,
                              full.substatus, full.quantity, full.sku, full.warehouse, full.scanit}),
                 QStringList({u"P-1"_s, u"A-1   Платье"_s, u"1390.00  RUB"_s, u"06.03.2026  14:05"_s,
                              u"Ожидает упаковки"_s, u"Создано"_s, u"2"_s, u"1234567890"_s, u"Склад"_s,
                              u"QR1"_s}));
        const FbsUnit::OzonPosting& bare = page.postings[1];
        // Six empty strings: a default QString equals an empty one here, so the check does not
        // tell null from empty.
        QCOMPARE(
            QStringList({bare.article, bare.price, bare.quantity, bare.sku, bare.warehouse, bare.scanit}),
            QStringList(6));
        // The text lacks the colon in its time and is 15 characters long, so it is passed through
        // as it came.
        QCOMPARE(bare.shipmentDate, u"2026-03-06T1405"_s); // 16 characters would be rewritten
        QCOMPARE(bare.status, u"on_the_moon"_s);
        // An empty price object gives an empty text, not the two spaces that would join amount and
        // currency.
        QCOMPARE(page.postings[2].price, QString());
        // With a product present the three spaces stay even when the name is missing, whereas the
        // posting above, with no products, has an empty article.
        QCOMPARE(page.postings[2].article, u"C   "_s);
    }

    // A page is read when it is a JSON object: a list or a flag of another kind, or
    // missing, reads as empty or false, as do the members of a posting.
    void lenientReading_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("postings");
        QTest::addColumn<bool>("hasNext");

        QTest::newRow("empty object") << u"{}"_s << true << 0 << false;
        QTest::newRow("postings no array")
            << u"{\"postings\":{\"a\":1},\"has_next\":true}"_s << true << 0 << true;
        QTest::newRow("postings null") << u"{\"postings\":null,\"has_next\":false}"_s << true << 0 << false;
        // The text "true" is not converted: only a JSON boolean sets the flag.
        QTest::newRow("has_next as text")
            << u"{\"postings\":[{}],\"has_next\":\"true\"}"_s << true << 1 << false;
        QTest::newRow("has_next missing") << u"{\"postings\":[{}]}"_s << true << 1 << false;
        // Elements of the wrong kind are not skipped. The number and the null each yield a
        // posting, so the count stays 2.
        QTest::newRow("a posting that is no object")
            << u"{\"postings\":[7,null],\"has_next\":true}"_s << true << 2 << true;
        QTest::newRow("an empty page") << u"{\"postings\":[],\"has_next\":false}"_s << true << 0 << false;
        QTest::newRow("gateway page") << u"<html>502</html>"_s << false << 0 << false;
        // Nothing is salvaged from a broken answer: the posting already begun is not counted.
        QTest::newRow("cut off") << u"{\"postings\":[{\"posting_number\":\"1"_s << false << 0 << false;
        QTest::newRow("an array") << u"[{\"postings\":[]}]"_s << false << 0 << false;
        QTest::newRow("nested too deep") << QString(300, u'[') + QString(300, u']') << false << 0 << false;
        QTest::newRow("empty") << QString() << false << 0 << false;
    }
    void lenientReading()
    {
        QFETCH(QString, answer);
        QFETCH(bool, readable);
        QFETCH(int, postings);
        QFETCH(bool, hasNext);
        const FbsUnit::OzonPostingsPage page = FbsUnit::ReadOzonPostings(answer);
        QCOMPARE(page.readable, readable);
        QCOMPARE(page.postings.size(), postings);
        QCOMPARE(page.hasNext, hasNext);
    }

    void shipBodies_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("body");

        // One package holds one unit, so the quantity inside it stays 1 and a larger order repeats
        // the whole package.
        const QString one = u"{\"products\":[{\"product_id\":1234567890,\"quantity\":1}]}"_s;
        QTest::newRow("one unit") << u"1"_s << u"1234567890"_s
                                  << u"{\"packages\":["_s + one + u"],\"posting_number\":\"P-1\"}"_s;
        QTest::newRow("three units, three packages")
            << u"3"_s << u"1234567890"_s
            << u"{\"packages\":["_s + one + u","_s + one + u","_s + one + u"],\"posting_number\":\"P-1\"}"_s;
        // An empty body in this table means that the quantity gives no packages and no request is
        // to be built.
        QTest::newRow("no number: not shipped") << u"abc"_s << u"1"_s << QString();
        QTest::newRow("zero: not shipped") << u"0"_s << u"1"_s << QString();
        QTest::newRow("negative: not shipped") << u"-2"_s << u"1"_s << QString();
        QTest::newRow("empty: not shipped") << QString() << u"1"_s << QString();
        // The SKU follows the rule of the warehouse ids: digits go out as a bare number, anything
        // else as a quoted and escaped text.
        QTest::newRow("an SKU that is no number stays JSON")
            << u"1"_s << u"12\"x"_s
            << u"{\"packages\":[{\"products\":[{\"product_id\":\"12\\\"x\",\"quantity\":1}]}],"
               u"\"posting_number\":\"P-1\"}"_s;
    }
    void shipBodies()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, sku);
        QFETCH(QString, body);
        const int packages = FbsUnit::OzonShipPackages(quantity);
        // Ties the two columns together: zero packages exactly where the row expects no body.
        // OzonShipBody() is then called only with a positive count.
        QCOMPARE(packages == 0, body.isEmpty());
        if (packages > 0)
            QCOMPARE(FbsUnit::OzonShipBody(u"P-1"_s, sku, packages), body);
    }

    void shipAnswers()
    {
        // Acceptance needs a result that is an array with something in it; an empty array, a plain
        // text or a missing member all count as refusal.
        QVERIFY(FbsUnit::OzonShipAccepted(u"{\"result\":[\"P-1\"]}"_s));
        QVERIFY(!FbsUnit::OzonShipAccepted(u"{\"result\":[]}"_s));
        QVERIFY(!FbsUnit::OzonShipAccepted(u"{\"result\":\"P-1\"}"_s));
        QVERIFY(!FbsUnit::OzonShipAccepted(u"{}"_s));
        QVERIFY(!FbsUnit::OzonShipAccepted(u"<html>"_s));
    }

    void carriageBodies()
    {
        // The QDateTime is in local time, and its clock reading is written unchanged with a Z
        // after it. Converting it to UTC would make this result depend on the zone of the machine
        // running the test.
        QCOMPARE(FbsUnit::CarriageCreateBody(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))),
                 u"{\"all_blr_traceable\":false,\"departure_date\":\"2026-03-05T07:08:09Z\"}"_s);
        QCOMPARE(FbsUnit::CarriageIdBody(u"15004123"_s), u"{\"carriage_id\":15004123}"_s);
        // No number: still JSON, and OZON's refusal is shown.
        QCOMPARE(FbsUnit::CarriageIdBody(QString()), u"{\"carriage_id\":\"\"}"_s);
        // The first date is the later one here: the arguments are written in the order given and
        // are not swapped.
        QCOMPARE(FbsUnit::AssemblyListBody(QDate(2026, 3, 5), QDate(2026, 3, 1)),
                 u"{\"sort_dir\":\"DESC\",\"filter\":{\"cutoff_from\":\"2026-03-05T00:00:00Z\",\"cutoff_to\":"
                 u"\"2026-03-01T23:59:59Z\"},\"limit\":1000,\"cursor\":\"\"}"_s);
        using FbsUnit::answer::Kind;
        QCOMPARE(FbsUnit::OzonAnswerText(u"{\"carriage_id\":15004123}"_s, "carriage_id", Kind::Integer),
                 u"15004123"_s);
        // A member that is present but empty is still found and compares equal to an empty text,
        // unlike the missing ones below, which give no value at all.
        QCOMPARE(FbsUnit::OzonAnswerText(u"{\"error\":\"\"}"_s, "error", Kind::Text), QString());
        // An answer without the member, or with it of another kind, holds none.
        QVERIFY(!FbsUnit::OzonAnswerText(u"not json"_s, "error", Kind::Text));
        QVERIFY(!FbsUnit::OzonAnswerText(u"{}"_s, "error", Kind::Text));
        // The kind is matched strictly: digits inside quotes are a text, so asking for an integer
        // finds nothing.
        QVERIFY(!FbsUnit::OzonAnswerText(u"{\"carriage_id\":\"15004123\"}"_s, "carriage_id", Kind::Integer));
        QCOMPARE(FbsUnit::ExemplarBody(u"P-\"1"_s), u"{\"posting_number\":\"P-\\\"1\"}"_s);
        // Takes the first mark of the first exemplar of the first product; where a level on the
        // way is empty or missing, the result is an empty text.
        QCOMPARE(FbsUnit::ReadFirstMark(u"{\"products\":[{\"exemplars\":[{\"marks\":[{\"mark\":\"010\"},"
                                        u"{\"mark\":\"020\"}]}]}]}"_s),
                 u"010"_s);
        QCOMPARE(FbsUnit::ReadFirstMark(u"{\"products\":[{\"exemplars\":[{\"marks\":[]}]}]}"_s), QString());
        QCOMPARE(FbsUnit::ReadFirstMark(u"{\"products\":[{}]}"_s), QString());
    }

    // The first rule that holds decides the row's colour.
    void rowColours_data()
    {
        // State and substatus are the Russian names as shown, not OZON's codes: "Ожидает отгрузки"
        // is what OzonStatusText() gives for awaiting_deliver. New wording in those tables has to
        // be matched in the colour rules.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("substatus");
        QTest::addColumn<QString>("codeStatus");
        QTest::addColumn<QColor>("colour");

        const QColor pink(255, 221, 221), yellow(255, 255, 170), green(204, 255, 204), sand(253, 236, 199),
            sky(168, 247, 253), red(240, 128, 128);
        // Both the pink and the yellow rule fit this row, so it fixes their order: the substatus
        // "Создано" wins over the state.
        QTest::newRow("created before awaiting shipment")
            << u"Ожидает отгрузки"_s << u"Создано"_s << QString() << pink;
        QTest::newRow("withdrawn code") << QString() << QString() << u"ВЫБЫЛ"_s << pink;
        QTest::newRow("awaiting shipment before cancelled")
            << u"Ожидает отгрузки"_s << u"Отменено"_s << QString() << yellow;
        QTest::newRow("applied code") << QString() << u"В пути в Ваш город"_s << u"НАНЕСЕН"_s << yellow;
        QTest::newRow("received") << QString() << u"Получено"_s << QString() << green;
        // Green is tested before red: a code in circulation outweighs a cancelled substatus.
        QTest::newRow("code in circulation") << QString() << u"Отменено"_s << u"В ОБОРОТЕ"_s << green;
        QTest::newRow("pick-up point") << QString() << u"В пункте выдачи"_s << QString() << sand;
        QTest::newRow("sorted") << QString() << u"Отсортирован"_s << QString() << sky;
        QTest::newRow("cancelled by a part of the text")
            << u"Отменено"_s << u"Отменено из-за разделения"_s << QString() << red;
        QTest::newRow("written-off code") << QString() << QString() << u"СПИСАН"_s << red;
        QTest::newRow("anything else")
            << u"Доставляется"_s << u"Курьер в пути"_s << QString() << QColor(Qt::white);
        // The text contains "Создано" but is not equal to it, so the pink rule must not fire and
        // the row stays white.
        QTest::newRow("whole texts only")
            << QString() << u"Создано заново"_s << QString() << QColor(Qt::white);
    }
    void rowColours()
    {
        QFETCH(QString, state);
        QFETCH(QString, substatus);
        QFETCH(QString, codeStatus);
        QFETCH(QColor, colour);
        QCOMPARE(FbsUnit::OzonRowColour(state, substatus, codeStatus), colour);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the code moc generates for it has to be
// included below, after the class; without it the meta-object would be undefined at link time.
TEXTORIAN_TEST_MAIN(TestOzonPostings)
#include "tst_ozonpostings.moc"
