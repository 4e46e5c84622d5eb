#include "OrderGridFixture.h"

#include "common/ExchangeLog.h"
#include "orders/OrderClosing.h"
#include "orders/OrderList.h"
#include "orders/OrdersSettings.h"
#include "platform/HttpRequest.h"
#include "platform/IniFile.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;
using platform::ModalResult;

namespace {

const QString kGtin = u"04600000000017"_s;
const QString kFirstQuestion =
    u"ВНИМАНИЕ!!!\r\nЕсли закрыть подзаказ сейчас, то средства спишутся, а получить из "
    u"него коды станет невозможным\r\nВы действительно хотите закрыть выбранный подзаказ?"_s;
const QString kSecondQuestion =
    u"ПРЕДУПРЕЖДЕНИЕ!\r\nПри закрытии заказа повторное получение кодов невозможно.\r\n"
    u"Через два дня заказ закроется автоматически и будет не доступен.\r\n\r\n"
    u"Вы уверены, что хотите закрыть заказ прямо сейчас?"_s;

} // namespace

// Closing sub-orders and orders against the fake order station: the questions and
// their answers, the signed close requests, the journal, the mass closing with its
// stop, and the order-station document requests.
class TestOrderClosing : public QObject, protected testsupport::OrderGridFixture
{
    Q_OBJECT

    QString journal() const { return OrderList::JournalPath(u"lp"_s, kInn); }
    void writeJournal(const QStringList& sections)
    {
        IniFiles::TIniFile ini(journal());
        for (const QString& s : sections)
            ini.WriteString(s, QString::fromLatin1(OrdersSettings::JournalStatus), u"ACTIVE"_s);
    }
    QStringList journalSections() const
    {
        IniFiles::TIniFile ini(journal());
        QStringList out;
        ini.ReadSections(out);
        return out;
    }

private slots:
    void init() { startOrderSession(); }
    void cleanup() { endOrderSession(); }

    // "Заказано" equal to "Доступно" asks the first question, "Доступно" 0 the second, a
    // partly fetched sub-order none; Yes closes with a signed request and erases the
    // sub-order's journal section only.
    void closeSubOrder_data()
    {
        QTest::addColumn<QString>("available");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<int>("answer");
        QTest::newRow("nothing fetched, Yes")
            << u"100"_s << QStringList{kFirstQuestion} << int(ModalResult::Yes);
        QTest::newRow("nothing fetched, No")
            << u"100"_s << QStringList{kFirstQuestion} << int(ModalResult::No);
        QTest::newRow("partly fetched") << u"40"_s << QStringList() << -1;
        QTest::newRow("all fetched, Yes") << u"0"_s << QStringList{kSecondQuestion} << int(ModalResult::Yes);
        QTest::newRow("all fetched, No") << u"0"_s << QStringList{kSecondQuestion} << int(ModalResult::No);
    }
    void closeSubOrder()
    {
        QFETCH(QString, available);
        QFETCH(QStringList, questions);
        QFETCH(int, answer);
        testsupport::OrderLine line{u"o1"_s, kGtin};
        line.ordered = u"100"_s;
        line.available = available;
        fillOrders({line, {u"o2"_s, kGtin}});
        writeJournal({u"o1_"_s + kGtin, u"o2_"_s + kGtin});
        if (answer >= 0)
            prompt->expectAnswer(ModalResult(answer));
        orderTab()->pmCloseZClick();

        QCOMPARE(prompt->texts(), questions);
        const QStringList captions{u"Подтверждение закрытия подзаказа"_s, u"Подтверждение закрытия заказа"_s};
        if (!questions.isEmpty())
            QCOMPARE(prompt->requests().first().caption, captions[available == u"0"_s ? 1 : 0]);
        const bool closed = answer != int(ModalResult::No);
        QCOMPARE(column(6), (QStringList{closed ? u"Закрыт"_s : u"Активен"_s, u"Активен"_s}));
        const QStringList sections =
            closed ? QStringList{u"o2_"_s + kGtin} : QStringList{u"o1_"_s + kGtin, u"o2_"_s + kGtin};
        QCOMPARE(journalSections(), sections);
        std::lock_guard lock(codes->mutex);
        const QList<QByteArray> bodies{"{\"orderId\":\"o1\",\"gtin\":\"04600000000017\"}"};
        QCOMPARE(codes->closeBodies, closed ? bodies : QList<QByteArray>());
        QCOMPARE(codes->closeSigned, closed ? QList<bool>{true} : QList<bool>());
    }

    // Without a chosen certificate the close request is not sent unsigned.
    void noCertificateNothingSent()
    {
        testsupport::OrderLine line{u"o1"_s, kGtin};
        line.ordered = u"100"_s;
        line.available = u"40"_s;
        fillOrders({line});
        SUZ_Form->cmbThumbprint->setEditText(QString());
        orderTab()->pmCloseZClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не найден сертификат сохраненный в настройках (сертификат не выбран)"_s});
        QCOMPARE(column(6), QStringList{u"Активен"_s});
        std::lock_guard lock(codes->mutex);
        QCOMPARE(codes->closeBodies, QList<QByteArray>());
    }

    // The order menu opens on the row clicked with the closing items that row allows;
    // mass closing waits for an order list.
    void orderMenuOnTheGrid()
    {
        QVERIFY(!orderTab()->sbClozeAllZakaz->isEnabled()); // until orders are listed
        testsupport::OrderLine line{u"o1"_s, kGtin};
        line.available = u"1"_s;
        // Shown first: showing the window empties the order grid.
        SUZ_Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(SUZ_Form));
        fillOrders({{u"o0"_s, kGtin}, line});
        platform::StringGrid* grid = SUZ_Form->sgZakaz;
        QCoreApplication::processEvents();
        QVERIFY(grid->rowViewportPosition(1) > 0);
        const QPoint at(5, grid->rowViewportPosition(1) + 2);
        emit grid->customContextMenuRequested(at);
        QCOMPARE(grid->Row(), 2);
        QVERIFY(orderTab()->pmZakaz->isVisible());
        QVERIFY(orderTab()->pmCloseZ->isVisible());
        orderTab()->pmZakaz->hide();
    }

    // The order grid aligns its numbers right and the rest left, by the grid's mode;
    // the titles are centred.
    void orderGridAlignment_data()
    {
        QTest::addColumn<SessionGrid::Mode>("mode");
        QTest::addColumn<QList<int>>("rightColumns");
        QTest::newRow("orders") << SessionGrid::Mode::ZAKAZ << QList<int>{0, 7, 8, 9};
        QTest::newRow("incoming EDO") << SessionGrid::Mode::EDO_IN << QList<int>{0, 2};
    }
    void orderGridAlignment()
    {
        QFETCH(SessionGrid::Mode, mode);
        QFETCH(QList<int>, rightColumns);
        fillOrders({{u"o0"_s, kGtin}, {u"o1"_s, kGtin}});
        SUZ_Unit::GridMode = mode;
        const QAbstractItemModel* m = SUZ_Form->sgZakaz->model();
        QCOMPARE(m->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        for (int row = 0; row < 2; ++row) // the current row and another
            for (int col = 0; col < 12; ++col) {
                const int align = m->data(m->index(row, col), Qt::TextAlignmentRole).toInt();
                QVERIFY2(align & (rightColumns.contains(col) ? Qt::AlignRight : Qt::AlignLeft),
                         qPrintable(u"row %1 column %2"_s.arg(row).arg(col)));
            }
    }

    // A refused close tells the station's error and changes nothing; without a journal
    // section closing and dropping still work and write nothing.
    void refusedCloseAndDroppedRow()
    {
        codes->refuseClose << u"o1"_s;
        testsupport::OrderLine line{u"o1"_s, kGtin};
        line.available = u"1"_s;
        fillOrders({line, {u"o2"_s, kGtin}});
        orderTab()->pmCloseZClick();
        QCOMPARE(prompt->texts(), QStringList{u"Ошибка (400) Заказ нельзя закрыть"_s});
        QCOMPARE(column(6).first(), u"Активен"_s);

        SUZ_Form->sgZakaz->setRow(2);
        orderTab()->DelStringClick();
        QCOMPARE(column(1), QStringList{u"o1"_s});
        QVERIFY(!QFile::exists(journal()));

        writeJournal({u"o1_"_s + kGtin, u"x_1"_s});
        SUZ_Form->sgZakaz->setRow(1);
        orderTab()->DelStringClick();
        QCOMPARE(SUZ_Form->sgZakaz->RowCount(), 1);
        QCOMPARE(journalSections(), QStringList{u"x_1"_s});
    }

    // "Аннулировать заказ" deletes the order's document: answered 200, nothing is shown
    // and the grid stays; refused, the status line tells why.
    void cancelWaitingOrder()
    {
        testsupport::OrderLine line{u"o1"_s, kGtin};
        line.status = u"Ожидание"_s;
        fillOrders({line});
        orderTab()->nSignZakazClick();
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(column(6), QStringList{u"Ожидание"_s});
        QCOMPARE(op->http().last().method, u"DELETE"_s);
        QCOMPARE(op->http().last().query, u"omsId=oms-42&docId=o1"_s);

        op->http().replyJson(u"DELETE"_s, u"/api/v3/documents/delete"_s,
                             {{"globalErrors", {{{"error", "Документ не найден"}}}}}, 404);
        orderTab()->nSignZakazClick();
        QCOMPARE(SUZ_Form->lbErr->text(), u"Ошибка удаления заказа (404) Документ не найден"_s);
    }

    // Mass closing: each open order once, all its rows closed; a refusal ends the run
    // with the answer in the status line; the button stays until everything was closed.
    void closeAll_data()
    {
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("closeRequests");
        QTest::newRow("A, A, closed B")
            << QStringList{u"A"_s, u"A"_s, u"B"_s} << QStringList{u"Активен"_s, u"Получен"_s, u"Закрыт"_s}
            << QString() << QStringList{u"Закрыт"_s, u"Закрыт"_s, u"Закрыт"_s} << QStringList{u"A"_s};
        QTest::newRow("B refused") << QStringList{u"A"_s, u"B"_s, u"C"_s}
                                   << QStringList{u"Активен"_s, u"Активен"_s, u"Ожидание"_s} << u"B"_s
                                   << QStringList{u"Закрыт"_s, u"Активен"_s, u"Ожидание"_s}
                                   << QStringList{u"A"_s, u"B"_s};
    }
    void closeAll()
    {
        QFETCH(QStringList, orders);
        QFETCH(QStringList, statuses);
        QFETCH(QString, refuse);
        QFETCH(QStringList, after);
        QFETCH(QStringList, closeRequests);
        QList<testsupport::OrderLine> lines;
        for (int i = 0; i < orders.size(); ++i) {
            testsupport::OrderLine l{orders[i], kGtin};
            l.status = statuses[i];
            lines << l;
        }
        fillOrders(lines);
        if (!refuse.isEmpty())
            codes->refuseClose << refuse;
        orderTab()->allowClosingAll(true);
        prompt->expectAnswer(ModalResult::Yes);
        orderTab()->sbClozeAllZakazClick();

        QCOMPARE(prompt->requests().first().caption, u"Подтверждение закрытия заказов"_s);
        QCOMPARE(column(6), after);
        QStringList closedIds;
        {
            std::lock_guard lock(codes->mutex);
            for (const QByteArray& body : codes->closeBodies)
                closedIds << QString::fromUtf8(body).section(u'"', 3, 3);
            QVERIFY(!codes->closeSigned.contains(false));
        }
        QCOMPARE(closedIds, closeRequests);
        QCOMPARE(orderTab()->sbClozeAllZakaz->text(), u"Закрыть все заказы"_s);
        QCOMPARE(orderTab()->sbClozeAllZakaz->isVisibleTo(orderTab()), !refuse.isEmpty());
        QCOMPARE(orderTab()->gbZakaz->height(), refuse.isEmpty() ? 180 : 212);
        QCOMPARE(SUZ_Form->lbErr->text(),
                 refuse.isEmpty()
                     ? QString()
                     : u"{\"success\":false,\"globalErrors\":[{\"error\":\"Заказ нельзя закрыть\"}]}"_s);
        QVERIFY(SUZ_Unit::StopFlag);
    }

    // A second click while the run closes its first order stops it before the next one.
    void stopInTheMiddle()
    {
        fillOrders({{u"A"_s, kGtin}, {u"B"_s, kGtin}, {u"C"_s, kGtin}});
        orderTab()->allowClosingAll(true);
        TSuzOrders* tab = orderTab();
        op->http().on(u"POST"_s, u"/api/v3/order/close"_s, [tab](const testsupport::RecordedRequest&) {
            // The user's second click arrives while the window waits for this answer.
            QMetaObject::invokeMethod(
                tab, [tab] { tab->sbClozeAllZakazClick(); }, Qt::QueuedConnection);
            return testsupport::FakeResponse::json({{"omsId", "oms-42"}});
        });
        prompt->expectAnswer(ModalResult::Yes);
        QVERIFY(SUZ_Unit::StopFlag);
        tab->sbClozeAllZakazClick();

        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/order/close"_s), 1);
        QCOMPARE(column(6), (QStringList{u"Закрыт"_s, u"Активен"_s, u"Активен"_s}));
        QCOMPARE(tab->sbClozeAllZakaz->text(), u"Закрыть все заказы"_s);
        QVERIFY(tab->sbClozeAllZakaz->isVisibleTo(tab));
        QVERIFY(SUZ_Unit::StopFlag);
        QCOMPARE(prompt->texts().size(), 1); // the stop asks nothing
    }

    // The request bodies, the whole-order close's one-line log record, and the document
    // requests no window calls yet.
    void requestsOfTheClient()
    {
        QCOMPARE(SUZ_Unit::CloseSubOrderBody(u"o\"1"_s, u"  "_s), QByteArray("{\"orderId\":\"o\\\"1\"}"));
        QStringList records;
        platform::HttpRequest::setExchangeLog({[] { return true; },
                                               [&records](const QString& text, bool request) {
                                                   if (request)
                                                       records << text;
                                               }});
        // The station takes its own client token and a close signed over its body.
        const QString token = u"stored-token"_s;
        const QByteArray body = SUZ_Unit::CloseOrderBody(u"A"_s);
        const QString signature = signer->sign(body, false);
        const SUZ_Unit::SuzAnswer closed = SUZ_Unit::CloseOrder(u"oms-42"_s, token, body, signature);
        SUZ_Unit::installExchangeLog();
        QCOMPARE(closed.code, 200);
        QVERIFY2(records.value(0).startsWith(u"Method: POST     Request: "_s + op->baseUrl() +
                                             u"/api/v3/order/close?omsId=oms-42\r\n"_s),
                 qPrintable(records.value(0)));
        QCOMPARE(op->http().last().header("X-Signature"), signature.toLatin1());
        // Unsigned, or with a token the station never issued, it is refused.
        QCOMPARE(SUZ_Unit::CloseOrder(u"oms-42"_s, token, body, QString()).code, 400);
        QCOMPARE(SUZ_Unit::CloseOrder(u"oms-42"_s, u"t"_s, body, signature).code, 401);

        codes->contents[u"d1"_s] = u"{\"a\":1}"_s;
        QCOMPARE(SUZ_Unit::GetDocumentContentSuz(u"oms-42"_s, token, u"d1"_s), u"{\"a\":1}"_s);
        QCOMPARE(SUZ_Unit::GetDocumentContentSuz(u"oms-42"_s, token, u"d2"_s), QString());
        QCOMPARE(SUZ_Unit::SignDocumentSuz(u"oms-42"_s, token, "{\"x\":1}").code, 200);
        QCOMPARE(op->http().last().hasHeader("X-Signature"), false);
        {
            std::lock_guard lock(codes->mutex);
            QCOMPARE(codes->signBodies, QList<QByteArray>{"{\"x\":1}"});
        }
        QCOMPARE(SUZ_Unit::CloseErrorText(u"{\"globalErrors\":[{\"error\":\"e1\"},{\"error\":\"e2\"}]}"_s),
                 u"e1"_s);
        QCOMPARE(SUZ_Unit::CloseErrorText(u"plain"_s), u"plain"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestOrderClosing)
#include "tst_orderclosing.moc"
