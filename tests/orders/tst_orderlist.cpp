/*
 * Feeds literal status codes, JSON bodies and grid cells to the OrderList functions and compares
 * the cells, messages, colours and paths that come back. Three of the checks are table driven: Qt
 * Test calls the slot ending in _data first, then runs its namesake once per row, where QFETCH
 * reads the columns by name. The names and types given to addColumn must therefore match the
 * QFETCH lines. The slots share no state, since each builds its own inputs, so one can be run
 * alone.
 */
#include "orders/OrderList.h"
#include "platform/StringGrid.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The order list's reading rules without the window: the product columns per group,
// the order status answers and the row colours.
class TestOrderList : public QObject
{
    Q_OBJECT

private slots:
    // One product answered for one line: columns 12, 14, 15 and 16 by group.
    void productColumns_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("milk"); // bits: 1 name, 2 pack, 4 weight, 8 fat
        QTest::addColumn<QStringList>("cells");
        // A fragment without braces that ends in a comma; the row using it adds the opening brace
        // and a last field, or the JSON would not parse.
        const QString flags = uR"("name":"N","isSim":"true","isSet":"true","color":"c","size":"s",)"_s;
        QTest::newRow("grocery, a set of the internet shop")
            << u"grocery"_s
            << uR"({"name":"N","isSim":"true","isSet":"true","volumeWeight":"1 кг","packageType":"п"})"_s << 0
            << QStringList{u"N"_s, u"1 кг"_s, u"п"_s, u"Набор ИМ"_s};
        // With isSim, isSet and isKit all true, the set wins over the kit, and isSim does not turn
        // it into the shop set as it does for grocery.
        QTest::newRow("lp ignores isSim") << u"lp"_s << u"{"_s + flags + uR"("isKit":"true"})"_s << 0
                                          << QStringList{u"N"_s, u"c"_s, u"s"_s, u"Набор"_s};
        // isSet is true here, yet the last column still reads as a single item. The size comes
        // from productSize, not from size as for lp.
        QTest::newRow("shoes: only the technical card")
            << u"shoes"_s << uR"({"name":"N","isSet":"true","color":"c","productSize":"40"})"_s << 0
            << QStringList{u"N"_s, u"c"_s, u"40"_s, u"Единица товара"_s};
        QTest::newRow("toys: kit") << u"toys"_s
                                   << uR"({"name":"N","isKit":"true","model":"m","productMaterial":"x"})"_s
                                   << 0 << QStringList{u"N"_s, u"m"_s, u"x"_s, u"Комплект"_s};
        // With no bits set even the name stays a blank, and column 16 falls back to the kind of
        // item.
        QTest::newRow("milk without options")
            << u"milk"_s << uR"({"name":"N","packageType":"p","volumeWeight":"1 л","fat":"3,2"})"_s << 0
            << QStringList{u" "_s, u" "_s, u" "_s, u"Единица товара"_s};
        // 15 = 1 + 2 + 4 + 8 turns on all four options; the fat content then takes column 16 in
        // place of the kind of item.
        QTest::newRow("milk with every option")
            << u"milk"_s << uR"({"name":"N","packageType":"p","volumeWeight":"1 л","fat":"3,2"})"_s << 15
            << QStringList{u"N"_s, u"p"_s, u"1 л"_s, u"3,2"_s};
    }
    void productColumns()
    {
        QFETCH(QString, group);
        QFETCH(QString, product);
        QFETCH(int, milk);
        QFETCH(QStringList, cells);
        platform::StringGrid g;
        g.setColCount(OrderList::kColumns);
        g.setRowCount(3);
        // Row 0 is skipped as the heading. A single space stands for an empty cell, both here and
        // in the expected values.
        for (int row = 1; row < 3; ++row)
            for (int col = 0; col < OrderList::kColumns; ++col)
                g.setCells(col, row, u" "_s);
        g.setCells(1, 1, u"ord"_s);
        g.setCells(3, 1, u"04600000000017"_s);
        g.setCells(3, 2, u"04600000000024"_s);
        // Must run before ApplyProducts, while column 12 is blank in both rows. The result holds
        // column 1 of each, so the second entry is the blank of row 2.
        QCOMPARE(OrderList::OrdersWithoutName(g), QStringList({u"ord"_s, u" "_s}));
        const OrderList::MilkOptions options{bool(milk & 1), bool(milk & 2), bool(milk & 4), bool(milk & 8)};
        // The answer is an object keyed by GTIN, so only row 1 finds its product.
        OrderList::ApplyProducts(g, u"{\"04600000000017\":"_s + product + u"}"_s, group, options);
        QCOMPARE(QStringList({g.Cells(12, 1), g.Cells(14, 1), g.Cells(15, 1), g.Cells(16, 1)}), cells);
        QCOMPARE(g.Cells(12, 2), u" "_s); // another GTIN is left alone
        // An unreadable answer must not wipe what an earlier one filled in.
        OrderList::ApplyProducts(g, u"not json"_s, group, options);
        QCOMPARE(g.Cells(16, 1), cells.last());
    }

    void orderStatus_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lbErr");
        QTest::newRow("closed") << 200
                                << uR"([{"bufferStatus":"CLOSED","totalCodes":5,"availableCodes":"0"}])"_s
                                << false << u"Закрыт"_s << QString();
        QTest::newRow("unknown order") << 400 << uR"({"globalErrors":["Идентификатор заказа не найден"]})"_s
                                       << false << u"Неизвестен"_s << QString();
        // Code 400 alone does not decide: the unknown order above yields a status and goes on,
        // while any other error text here stops with a message.
        QTest::newRow("bad parameters")
            << 400 << uR"({"globalErrors":["omsId"]})"_s << true << QString()
            << u"Ошибка (400) Операция не выполнена. Неверные входные параметры [\"omsId\"]"_s;
        QTest::newRow("other refusal")
            << 500 << uR"({"globalErrors":["x"]})"_s << true << QString() << u"Ошибка (500)[\"x\"]"_s;
        // Neither a stop nor an error, and no new status, so the caller has nothing to overwrite
        // the row with.
        QTest::newRow("unreadable keeps the line") << 200 << u"{}"_s << false << QString() << QString();
    }
    void orderStatus()
    {
        QFETCH(int, code);
        QFETCH(QString, answer);
        QFETCH(bool, stop);
        QFETCH(QString, status);
        QFETCH(QString, lbErr);
        const OrderList::StatusResult r = OrderList::ReadOrderStatus(code, answer);
        QCOMPARE(r.stop, stop);
        QCOMPARE(r.lbErr, lbErr);
        QCOMPARE(r.line ? r.line->status : QString(), status);
        // Reading line is safe to do here because QCOMPARE leaves the slot on failure: a missing
        // line would have given an empty status above.
        if (status == u"Неизвестен"_s)
            QCOMPARE(r.line->available, u"0"_s);
    }

    void rowColours()
    {
        // Starts as true so that the false checked below proves the call wrote it; the later call
        // has to turn it back to true.
        bool shaded = true;
        QCOMPARE(OrderList::RowColour(u"Ошибка обработки документа"_s, QString(), &shaded),
                 QColor(255, 170, 170));
        QVERIFY(!shaded);
        // Later rules win: a refused row marked as ordered is green.
        QCOMPARE(OrderList::RowColour(u"Отклонен"_s, u"1"_s), QColor(204, 255, 204));
        QCOMPARE(OrderList::RowColour(u"Ожидание"_s, QString()), QColor(255, 221, 221));
        // An invalid QColor means the row gets no colour of its own.
        QVERIFY(!OrderList::RowColour(u"Закрыт"_s, QString(), &shaded).isValid());
        QVERIFY(shaded);
        QVERIFY(!OrderList::RowColour(u"Подтвержден"_s, QString()).isValid());
    }

    void listAnswers()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(OrderList::ReadOrderList(200, u"{\"orderInfos\":[]}"_s, u"lp"_s, now).message,
                 u"У Вас нет ни одного активного заказа!"_s);
        // The only order belongs to milk while lp is asked for, so it is filtered out, with a
        // different message from that of an empty list.
        const QString otherGroup =
            uR"({"omsId":"o","orderInfos":[{"orderId":"1","productGroup":"milk","createdTimestamp":1700000000000,"buffers":[{"gtin":"1"}]}]})"_s;
        QCOMPARE(OrderList::ReadOrderList(200, otherGroup, u"lp"_s, now).message,
                 u"У Вас нет ни одного доступного заказа!"_s);
        // Readable JSON with code 200 but no orderInfos counts as a failure and goes to lbErr, not
        // to message.
        QCOMPARE(OrderList::ReadOrderList(
                     200, u"{\"omsId\":\"o\",\"orders\":[],\"padding\":\"0123456789012345\"}"_s, u"lp"_s, now)
                     .lbErr,
                 u"Ошибка обработки ответа"_s);
        QCOMPARE(OrderList::ReadOrderList(401, uR"({"globalErrors":["Нет доступа"]})"_s, u"lp"_s, now).lbErr,
                 u"Ошибка (401) [\"Нет доступа\"]"_s);
        // Code 0 with an empty body stands for no answer at all and is reported through message.
        QCOMPARE(OrderList::ReadOrderList(0, QString(), u"lp"_s, now).message,
                 u"Станция управления заказами не доступна. Попробуйте позже"_s);
        // 1700000000123 ms is 14.11.2023 22:13:20 UTC, so the expected text is three hours ahead,
        // past midnight. The date passed in is used only when the text is not a number, as in the
        // next check, and then without a time.
        QCOMPARE(OrderList::CreatedText(u"1700000000123"_s, QDate(2020, 1, 1)), u"15.11.2023 01:13"_s);
        QCOMPARE(OrderList::CreatedText(u"завтра"_s, QDate(2020, 1, 2)), u"02.01.2020"_s);
    }

    // The journal's name takes the INN only when it passes the INN check, and the group
    // only as a plain word: nothing else names a file, and no journal is written then.
    void journalNamedByCheckedInn_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("name");
        // The spaces around the INN are dropped. Its check digit holds: the weights 2, 4, 10, 3,
        // 5, 9, 4, 6, 8 give 267, and 267 mod 11 = 3, the last digit. Ending in 4, as in a later
        // row, it fails.
        QTest::newRow("valid") << u"lp"_s << u" 7707083893 "_s << u"Orders_lp_7707083893.ini"_s;
        QTest::newRow("twelve digits")
            << u"shoes"_s << u"500100732259"_s << u"Orders_shoes_500100732259.ini"_s;
        QTest::newRow("wrong check digit") << u"lp"_s << u"7707083894"_s << QString();
        QTest::newRow("path in the INN") << u"lp"_s << u"../../etc/x"_s << QString();
        QTest::newRow("path in the group") << u"../lp"_s << u"7707083893"_s << QString();
        QTest::newRow("empty") << u"lp"_s << QString() << QString();
    }
    void journalNamedByCheckedInn()
    {
        QFETCH(QString, group);
        QFETCH(QString, inn);
        QFETCH(QString, name);
        // Has to exist before JournalPath is called, since the expected path lies inside this
        // temporary home.
        testsupport::TempHome home;
        const QString path = OrderList::JournalPath(group, inn);
        QCOMPARE(path, name.isEmpty() ? QString() : home.file(name));
        // Runs for the valid names too: no journal exists beforehand, and an update is expected
        // not to create one. With an empty path it must do nothing.
        OrderList::UpdateJournal(path, u"o1"_s, u"04600000000017"_s,
                                 {u"Активен"_s, u"1"_s, u"0"_s, u"1"_s, {}});
        QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList());
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the slot table would not be linked in.
TEXTORIAN_TEST_MAIN(TestOrderList)
#include "tst_orderlist.moc"
