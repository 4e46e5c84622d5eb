/*
 * Drives the EDO tab of the session window and the incoming and outgoing document windows against
 * a fake EDO service, and checks what the user sees and what the service receives. init signs in
 * and points the EDO host at the same fake HTTP server that serves the session, so the journals,
 * downloads and events all land in one request record. A test arranges entries or canned replies,
 * presses a button or calls its handler, then reads the shared journal grid, the error label, the
 * recorded prompts or the requests. Modal windows block the click that opens them, so their answer
 * must be queued beforehand.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoLite.h"
#include "edo/EdoSettings.h"
#include "edo/SignForm.h"
#include "edo/SuzEdo.h"
#include "edo/frm_EDO.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGridMode.h"
#include "platform/Cp1251.h"
#include "platform/Desktop.h"
#include "platform/StringGrid.h"
#include "support/FakeEdo.h"
#include "support/Screenshots.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using testsupport::FakeEdo;

namespace {

// init types it into the main window, and the kind A event bodies must carry it back, both in the
// author's name and in the signer's inn.
const QString kInn = u"7707083893"_s;
// The two sample documents differ in more than encoding: this one waits for a signature in the
// journal, while the windows-1251 one is listed as signed. Tests pick the id by the state they
// need.
const QString kUtf8Id = u"in-utf8-0001"_s;
const QString k1251Id = u"in-1251-0002"_s;

using testsupport::screenshot;

using testsupport::whenModal;

// The signer dialog answered with "Подписать и отправить" once it is up.
void signAs(const QString& post)
{
    // The callback runs later, inside the click that opens the dialog, when signAs has already
    // returned. post is therefore captured by value; a reference would dangle.
    whenModal<TSignForm>([post](TSignForm* f) {
        f->edPost->setText(post);
        f->bbSign->click();
    });
}

QByteArray dataFile(const QString& name)
{
    // A file that cannot be opened gives an empty array and no failure here, so it surfaces in the
    // caller's comparison instead.
    QFile f(QStringLiteral(TEST_DATA_DIR) + u"/edo/"_s + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds one journal row. The VAT is a tenth of the total in whole kopecks, the remainder dropped:
// 123456 gives 12345, which the outgoing journal shows as 1234.56 and 123.45.
FakeEdo::Entry entry(const QString& id, qint64 kopecks, int type, int status)
{
    FakeEdo::Entry e;
    e.id = id;
    e.number = u"N-"_s + id;
    e.totalPrice = kopecks;
    e.totalVat = kopecks / 10;
    e.partyName = u"ООО Поставщик"_s;
    e.partyInn = u"7701234567"_s;
    e.type = type;
    e.status = status;
    // Midnight UTC on 1 January 2026. The incoming journal shows Moscow time, so the same instant
    // must read 03:00:00 there.
    e.date = 1767225600;
    e.created = 1767225600;
    return e;
}

} // namespace

// Qt Test runs init and cleanup around each test function, and again for each row of its _data
// function, so every row starts with a new session, new forms and a FakeEdo holding only the
// samples.
class TestEdoJournal : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    std::unique_ptr<FakeEdo> edo;
    QStringList opened; // documents handed to the desktop

    // The cast is not checked at run time; it holds only while the global SuzEdo really points to
    // a TSuzEdo.
    TSuzEdo* edoTab() const { return static_cast<TSuzEdo*>(SuzEdo); }
    // Both journals fill this one grid, and GridMode tells which is loaded. The columns differ:
    // the total is column 2 for incoming rows and column 7 for outgoing ones, while the id is
    // column 9 in both.
    platform::StringGrid* grid() const { return SUZ_Form->sgZakaz; }
    // Matches by the start of the path, without the query, and keeps the order of arrival.
    // signing() relies on that order to tell the event's content from its signature.
    QList<testsupport::RecordedRequest> requests(const QString& pathStart) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : op->http().requests())
            if (r.path.startsWith(pathStart))
                out << r;
        return out;
    }
    // Moving the row is followed by the click handler called by hand, as a user's click would do;
    // the tests check the buttons' enabled state straight afterwards.
    void selectRow(int row)
    {
        grid()->setRow(row);
        SUZ_Form->sgZakazClick();
    }
    // The session window on its EDO tab, for a look at a journal.
    void showEdoTab(const QString& name)
    {
        {
            // The tab is switched with the page control's signals blocked, so no slot reacts to
            // the change. The inner braces end the blocking before the window is shown.
            const QSignalBlocker quiet(SUZ_Form->PageControl1);
            SUZ_Form->PageControl1->setCurrentWidget(SUZ_Form->TabSheet3);
        }
        SUZ_Form->resize(1200, 900);
        SUZ_Form->show();
        // A failed check returns from this helper only. The test is marked as failed, but its own
        // body goes on after the call.
        QVERIFY(QTest::qWaitForWindowExposed(SUZ_Form));
        // resize() is only a request: the layout's minimum sizes can make the window larger, and
        // this check catches controls that push it past 1280 by 1024.
        QVERIFY(SUZ_Form->width() <= 1280 && SUZ_Form->height() <= 1024);
        screenshot(SUZ_Form, name);
    }
    // Row 0 holds the titles, so the search starts at 1. An id that is not in the journal gives
    // -1.
    int rowOf(const QString& id) const
    {
        for (int r = 1; r < grid()->RowCount(); ++r)
            if (grid()->Cells(9, r) == id)
                return r;
        return -1;
    }

private slots:
    void init()
    {
        // When a check in init fails, Qt Test skips the test function itself, so no test runs
        // without a session.
        QVERIFY(startSignedSession());
        home->pointHostAt(u"EDO"_s, op->http());
        edo = std::make_unique<FakeEdo>(*op);
        edo->addSamples();
        createForms();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        // The journal requests carry this token as their Bearer authorization, and exchangeLog()
        // searches the log for it; an empty token would make both meaningless.
        QVERIFY(!Shoes::TokenCRPT.isEmpty());
        Markirovka->INN_CZ->setText(kInn);
        // The quotation marks are deliberate test data: the author's name in a kind A body must
        // show them as &quot;.
        Markirovka->edPolz->setText(u"ООО \"Ромашка\""_s);
        SUZ_Form->edFIO->setText(u"Иванов Иван Иванович"_s);
        opened.clear();
        // Takes the place of the desktop: the path is only recorded, and true reports the document
        // as opened, so no viewer starts during the tests.
        platform::testing::setOpenDocumentHook([this](const QString& path) {
            opened << path;
            return true;
        });
        // Drops whatever the sign-in recorded, because many tests compare the full list of
        // messages with their own.
        prompt->clearRecord();
    }
    void cleanup()
    {
        // The hook captured this test object, so it is taken out before the session ends. cleanup
        // also runs after a failed test, which keeps the hook from outliving it.
        platform::testing::setOpenDocumentHook({});
        endSignedSession();
        edo.reset();
    }

    // The count asked for: anything but 1..100 becomes 100.
    void journalCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("limit");
        // The typed text is put in quotes for the row's name, so that the empty input still shows
        // up in the test output, as ''.
        for (const QString& bad : {u"250"_s, u"0"_s, u"-3"_s, u"abc"_s, u""_s})
            QTest::newRow(qPrintable(u"'"_s + bad + u"'"_s)) << bad << u"100"_s;
        QTest::newRow("7") << u"7"_s << u"7"_s;
    }
    void journalCount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, limit);
        edoTab()->edKolEDO->setText(typed);
        edoTab()->cbInputClick();
        // The corrected count is written back to the field as well as sent, so typing 250 leaves
        // 100 on screen and limit=100 in the request.
        QCOMPARE(edoTab()->edKolEDO->text(), limit);
        const auto asked = requests(u"/api/v3/true-api/elk/incoming-documents"_s);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].param(u"limit"_s), limit);
        // Compared as one string, so the order of the parameters counts too, not just their
        // values.
        QCOMPARE(asked[0].query,
                 u"sortBy=created_at&asc=false&limit="_s + limit + u"&offset=0&page=0&folder=0"_s);
        // The title row and the two sample documents.
        QCOMPARE(grid()->RowCount(), 3);
    }

    // With the range on and nothing in it the latest documents come without the range;
    // the range's seconds count the local dates as UTC.
    void journalRange()
    {
        // The service now answers a request that has a date range with an empty journal, which
        // forces the second request without the range.
        edo->setEmptyInRange(true);
        edoTab()->sbDateEdoVisible->click();
        QVERIFY(!edoTab()->pDateEdo->isHidden());
        SUZ_Form->dtEDO_N->setDate(QDate(2026, 1, 1));
        SUZ_Form->dtEDO_E->setDate(QDate(2026, 1, 31));
        edoTab()->cbInputClick();
        const auto asked = requests(u"/api/v3/true-api/elk/incoming-documents"_s);
        QCOMPARE(asked.size(), 2);
        // 1767225600 is 1 January 2026 00:00:00 UTC. The end, 1769903999, is that plus 31 days of
        // 86400 seconds less one: 31 January 23:59:59, so the last day is included whole.
        QCOMPARE(asked[0].param(u"created_from"_s), u"1767225600"_s);
        QCOMPARE(asked[0].param(u"created_to"_s), u"1769903999"_s);
        QVERIFY2(!asked[1].query.contains(u"created_from"_s), qPrintable(asked[1].query));
        QCOMPARE(grid()->RowCount(), 3);
        QVERIFY(!SUZ_Form->gbDocEdo->isHidden());
        edoTab()->sbDateEdoVisible->click();
        QVERIFY(edoTab()->pDateEdo->isHidden());
    }

    // The incoming journal's rows: money from kopecks, names of types and statuses,
    // Moscow times; the row colours and the buttons per row.
    void incomingRows()
    {
        // Amounts chosen for the money format: 5 kopecks needs a zero before and after the point
        // (0.05), 100 must keep its two decimals (1.00), and 987654 is split as 9876.54.
        edo->addIncoming(entry(u"p5"_s, 5, 523, 0));
        edo->addIncoming(entry(u"p100"_s, 100, 803, 1));
        edo->addIncoming(entry(u"p987654"_s, 987654, 806, 2));
        edo->addIncoming(entry(u"act"_s, 0, -10000, 5));
        edoTab()->cbInputClick();
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::EDO_IN);
        // The titles, the two samples and the four entries added above.
        QCOMPARE(grid()->RowCount(), 7);
        QCOMPARE(grid()->Rows(0), EdoLite::IncomingTitles());
        const int r5 = rowOf(u"p5"_s), r100 = rowOf(u"p100"_s), r987 = rowOf(u"p987654"_s);
        QCOMPARE((QStringList{grid()->Cells(2, r5), grid()->Cells(2, r100), grid()->Cells(2, r987)}),
                 (QStringList{u"0.05"_s, u"1.00"_s, u"9876.54"_s}));
        for (int r : {r5, r100, r987})
            QCOMPARE(grid()->Cells(5, r), u"Неизвестный документ"_s);
        // Statuses 0 and 1 have no name among the incoming ones, although the outgoing window
        // shows status 0 as a draft: the two directions use separate status names.
        QCOMPARE(grid()->Cells(6, r5), u"Неизвестный статус"_s);
        QCOMPARE(grid()->Cells(6, r100), u"Неизвестный статус"_s);
        QCOMPARE(grid()->Cells(7, r5), u"01.01.2026"_s);
        QCOMPARE(grid()->Cells(8, r5), u"01.01.2026  03:00:00"_s);
        // The raw type number stays in column 10 even when column 5 could not name it.
        QCOMPARE(grid()->Cells(10, r5), u"523"_s);
        QVERIFY(!SUZ_Form->gbDocEdo->isHidden());

        // Buttons per row.
        const int signedRow = rowOf(k1251Id), act = rowOf(u"act"_s), open = rowOf(kUtf8Id);
        struct Case
        {
            // view stands for two buttons, the view and the reconciliation, which are enabled and
            // disabled together.
            int row;
            bool sign, view;
        };
        for (const Case& c : {Case{open, true, true}, Case{signedRow, false, true}, Case{act, true, false}}) {
            selectRow(c.row);
            QCOMPARE(edoTab()->sbSign_EDO->isEnabled(), c.sign);
            QCOMPARE(edoTab()->sbViewEDO->isEnabled(), c.view);
            QCOMPARE(edoTab()->sbSkanEDO->isEnabled(), c.view);
        }
        // "Просмотр" on the reconciliation act does nothing.
        selectRow(act);
        op->http().clearRequests();
        // The handler is called directly because the button is disabled on this row, and click()
        // on a disabled button does nothing. This way the handler's own refusal is tested.
        edoTab()->sbViewEDOClick();
        QVERIFY(!frm_EDO->isVisible());
        QCOMPARE(op->http().count(), 0);

        // Colours as painted: red for an unknown status, green for a signed row,
        // pink for one that waits for the signature, grey on the button face for
        // "Подпись не требуется".
        selectRow(act);
        // The act stays selected while the grid is painted, so none of the rows whose colour is
        // compared below is the selected one.
        showEdoTab(u"edo-journal-incoming.png"_s);
        const QImage image = grid()->viewport()->grab().toImage();
        const auto colourAt = [&](int row) {
            // The model does not count the title rows, so a grid row is turned into a model row by
            // subtracting FixedRows; with one fixed row, grid row 1 is model row 0. The rectangle
            // is in viewport coordinates, which is why the viewport and not the whole grid is
            // grabbed.
            const QRect cell = grid()->visualRect(grid()->model()->index(row - grid()->FixedRows(), 3));
            // Samples just inside the left edge at mid-height, to hit the cell's background and
            // not its text.
            return image.pixelColor(cell.left() + 2, cell.center().y()).rgb();
        };
        QCOMPARE(colourAt(r5), QColor(255, 170, 170).rgb());
        QCOMPARE(colourAt(signedRow), QColor(204, 255, 204).rgb());
        QCOMPARE(colourAt(open), QColor(255, 221, 221).rgb());
        // This colour comes from the palette because it depends on the style in use, unlike the
        // three fixed ones above.
        QCOMPARE(colourAt(r987), grid()->palette().color(QPalette::Button).rgb());
    }

    // The outgoing journal: its own request, its columns and rules; an empty one
    // hides "Документ"; an answer that is no JSON is reported with its code.
    void outgoingJournal()
    {
        // No outgoing entry exists yet, so this first request shows the empty journal: the title
        // row alone.
        edoTab()->sbOutputClick();
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::EDO_OU);
        QVERIFY(SUZ_Form->gbDocEdo->isHidden());
        QCOMPARE(grid()->RowCount(), 1);

        edo->addOutgoingEntry(entry(u"o1"_s, 123456, 504, 4));
        edo->addOutgoingEntry(entry(u"o2"_s, 100, -4, 1));
        edoTab()->sbOutputClick();
        QCOMPARE(grid()->RowCount(), 3);
        QCOMPARE(grid()->Rows(0), EdoLite::OutgoingTitles());
        QCOMPARE(grid()->Rows(1),
                 (QStringList{u"1"_s, u"N-o1"_s, u"01.01.2026"_s, u"ООО Поставщик"_s, u"7701234567"_s,
                              u"УПД с функцией СЧФДОП (Счёт-фактура+Накладная)"_s, u"Подписан"_s,
                              u"1234.56"_s, u"123.45"_s, u"o1"_s}));
        QVERIFY(!SUZ_Form->gbDocEdo->isHidden());
        selectRow(1);
        QVERIFY(!edoTab()->sbSign_EDO->isEnabled());
        QVERIFY(edoTab()->sbViewEDO->isEnabled());
        selectRow(2); // "Договор на услуги по предоставлению КМ"
        QVERIFY(!edoTab()->sbViewEDO->isEnabled());
        QVERIFY(!edoTab()->sbSkanEDO->isEnabled());
        // The journal's reconciliation on a contract does nothing.
        op->http().clearRequests();
        // The button is disabled on a contract, so the handler is called directly to see that it
        // also declines by itself.
        edoTab()->sbSkanEDOClick();
        QCOMPARE(op->http().count(), 0);
        selectRow(1);
        showEdoTab(u"edo-journal-outgoing.png"_s);

        // A reply set on the HTTP server takes the place of FakeEdo's answer for this path, and
        // the 403 set further down replaces this one in turn.
        op->http().reply(u"GET"_s, u"/api/v3/true-api/elk/outgoing-documents"_s, 502,
                         "<html>bad gateway</html>", u"text/html"_s);
        edoTab()->sbOutputClick();
        QCOMPARE(SUZ_Form->lbErr->text(),
                 u"Ошибка получения журнала документов.(502) Ответ сервера не прочитан"_s);
        // An error answer that is JSON is shown with both of its fields, error first and then
        // message as the description.
        op->http().replyJson(u"GET"_s, u"/api/v3/true-api/elk/outgoing-documents"_s,
                             {{"error", "Forbidden"}, {"message", "нет доступа"}}, 403);
        edoTab()->sbOutputClick();
        QCOMPARE(SUZ_Form->lbErr->text(),
                 u"Ошибка получения журнала документов.(403) Forbidden. Описание нет доступа"_s);
    }

    // "Просмотр" of an outgoing row opens the outgoing UPD window on that document.
    void outgoingView()
    {
        // The id has to be the sample's, since the window loads the document's content by it; the
        // row count above 1 checked below shows that the content arrived.
        FakeEdo::Entry e = entry(FakeEdo::sampleOutgoingId(), 100, 504, 0);
        edo->addOutgoingEntry(e);
        edoTab()->sbOutputClick();
        selectRow(1);
        QStringList seen;
        // The values are only collected here and compared after the click. A failing check inside
        // the callback would leave just the callback, with the window still open and the click
        // blocked. If no window opens, the list stays empty and the comparison fails.
        whenModal<TEDO_OutForm>([&seen](TEDO_OutForm* f) {
            seen << f->edEDO_id->text() << f->edEdoStatus->text()
                 << QString::number(f->sgEDO->RowCount() > 1);
            f->close();
        });
        edoTab()->sbViewEDOClick();
        QCOMPARE(seen, (QStringList{FakeEdo::sampleOutgoingId(), u"Черновик"_s, u"1"_s}));
    }

    // The incoming journal's failures and the two special answers.
    void incomingFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("label");
        // Status 0 is no HTTP code but this table's mark for a connection that gets no answer.
        QTest::newRow("no answer") << 0 << QByteArray()
                                   << u"Сервер ЭДО не отвечает или отсутствует интернет"_s;
        QTest::newRow("500")
            << 500 << QByteArray("{}")
            << u"Ошибка (500) при получении входящих документов ЭДО. Попробуйте повторить запрос "
               u"позже"_s;
        QTest::newRow("empty answer")
            << 200 << QByteArray() << u"Ошибка получения журнала документов. Нет ответа от сервера"_s;
        // A plain text body that comes with status 200 is still an error and has its own message.
        QTest::newRow("no domain") << 200 << QByteArray("Domain does not exist")
                                   << u"Ошибка: Домен не существует"_s;
        // Valid JSON of the wrong shape: an item without an id and with text where the type number
        // belongs. It must leave the journal empty, without a message.
        QTest::newRow("malformed") << 200 << QByteArray(R"({"items":[{"type":"x"}]})") << u""_s;
    }
    void incomingFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, label);
        if (status == 0)
            op->http().noAnswer(u"GET"_s, u"/api/v3/true-api/elk/incoming-documents"_s);
        else
            op->http().reply(u"GET"_s, u"/api/v3/true-api/elk/incoming-documents"_s, status, body);
        edoTab()->cbInputClick();
        QCOMPARE(SUZ_Form->lbErr->text(), label);
        QCOMPARE(grid()->RowCount(), 1);
        QVERIFY(SUZ_Form->gbDocEdo->isHidden());
    }

    // The same document in UTF-8 and windows-1251 opened from the journal reads alike.
    void incomingWindow_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("utf-8") << kUtf8Id;
        QTest::newRow("windows-1251") << k1251Id;
    }
    void incomingWindow()
    {
        QFETCH(QString, id);
        edoTab()->cbInputClick();
        selectRow(rowOf(id));
        QStringList seen;
        whenModal<Tfrm_EDO>([&seen, id](Tfrm_EDO* f) {
            seen << f->pNameSF->text() << f->edSeller->text() << f->edSellerINN->text() << f->edClient->text()
                 << f->edClientINN->text() << f->edClientAdres->text() << f->pOKV->text()
                 << f->lbItogEDO->text() << (f->Panel3->isHidden() ? u"no codes"_s : u"codes"_s)
                 << (f->Panel4->isHidden() ? u"no downloads"_s : u"downloads"_s)
                 << (f->Panel2->isHidden() ? u"signed"_s : u"to sign"_s);
            const platform::StringGrid* g = f->sgEDO;
            // Widths are read along with the cells because a width of -1 means a hidden column;
            // columns 3 and 12 are expected to be hidden.
            seen << QString::number(g->RowCount()) << g->Cells(5, 1) << g->Cells(8, 1) << g->Cells(10, 1)
                 << QString::number(g->ColWidths(3)) << QString::number(g->ColWidths(12)) << g->Cells(12, 0);
            if (id == kUtf8Id)
                screenshot(f, u"edo-incoming-window.png"_s);
            f->SpeedButton1->click();
        });
        edoTab()->sbViewEDOClick();
        const QString sign = id == kUtf8Id ? u"to sign"_s : u"signed"_s;
        // Both encodings share one expected list and differ only in the signing panel. Item 5, the
        // address, is compared with itself here and checked by its ending below; value() gives an
        // empty string when the list is too short, so a window that never opened fails the
        // comparison without an out-of-range access.
        QCOMPARE(seen, (QStringList{u"  Счет-фактура № УТ-17 от 01.01.2026"_s, u"Сидоров Семён Семёнович"_s,
                                    u"500100732259"_s, u"ООО \"Ромашка\""_s, u"7707083893/770701001"_s,
                                    seen.value(5), u"Валюта: российский рубль, 643"_s,
                                    u"Всего к оплате: 4\u00a0313,50      Кодов в документе: 3"_s, u"codes"_s,
                                    u"downloads"_s, sign, u"3"_s, u"  1234,50"_s, u"0,00"_s, u"3"_s, u"-1"_s,
                                    u"-1"_s, u""_s}));
        QVERIFY(seen.value(5).endsWith(u", 101000, Москва, ул. Тверская, д.1, к.5"_s));
        QCOMPARE(Shoes::SharedList->size(), 3);
        // The shared list keeps the codes as they stand in the XML, entities included. They are
        // resolved only when the codes are loaded into the grid, as reconciliationFromJournal()
        // shows.
        QVERIFY(Shoes::SharedList->first().contains(u"KIZ&quot;00000001"_s));
    }

    // A UPD from another operator: from a file, its folder kept; no downloads or signing.
    void fromFile()
    {
        const QString file = home->write(u"other/a.xml"_s, dataFile(u"incoming_1251.xml"_s));
        prompt->expectFile(file);
        bool shown = false;
        whenModal<Tfrm_EDO>([&shown](Tfrm_EDO* f) {
            // A document from a file has no id in the service, so there is nothing to download or
            // sign by; its codes can still be reconciled.
            shown = f->Panel2->isHidden() && f->Panel4->isHidden() && !f->Panel3->isHidden() &&
                    f->edEDO_id->text().isEmpty() && f->sgEDO->RowCount() == 3;
            f->close();
        });
        edoTab()->sbEDOOpenClick();
        // The flag starts as false, so a window that never opened fails here too.
        QVERIFY(shown);
        QCOMPARE(AppSettings::read(EdoSettings::PathEDO), QFileInfo(file).absolutePath());

        // A file that cannot be opened: its message, no window.
        frm_EDO->ReadEDOFile(home->file(u"missing.xml"_s));
        QCOMPARE(prompt->lastText(), u"Не удалось открыть файл "_s + home->file(u"missing.xml"_s));
    }

    // Saving: the bytes as received under the chosen name, the extension added only
    // when missing; the zip asks for a zip; a failed download says so.
    void saving_data()
    {
        // kind is an index into both the buttons and the expected contents in saving(): 0 is xml,
        // 1 is pdf, 2 is zip. The three orders must stay the same.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("xml with extension")
            << 0 << u"a.xml"_s << u"a.xml"_s << u"Xml-документ успешно сохранен в файл "_s;
        QTest::newRow("xml without") << 0 << u"ON_NSCHFDOPPR_x"_s << u"ON_NSCHFDOPPR_x.xml"_s
                                     << u"Xml-документ успешно сохранен в файл "_s;
        QTest::newRow("pdf") << 1 << u"print"_s << u"print.pdf"_s << u"Документ успешно сохранен в файл "_s;
        // The upper-case extension counts as present: the name stays flow.ZIP and no second .zip
        // is added.
        QTest::newRow("zip") << 2 << u"flow.ZIP"_s << u"flow.ZIP"_s
                             << u"Zip-архив успешно сохранен в файл "_s;
    }
    void saving()
    {
        QFETCH(int, kind);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, message);
        edoTab()->cbInputClick();
        selectRow(rowOf(k1251Id));
        // The answer to the file dialog has to be queued before the click that asks for it.
        prompt->expectFile(home->file(chosen));
        QPushButton* buttons[] = {edoTab()->sbSaveEDO_xml, edoTab()->sbSaveEDO_pdf, edoTab()->sbSaveEDO_zip};
        buttons[kind]->click();
        const QByteArray expected[] = {dataFile(u"incoming_1251.xml"_s), FakeEdo::samplePdf(),
                                       FakeEdo::sampleZip()};
        // The windows-1251 document is used for the xml, so any conversion of the text on its way
        // to the file would change the bytes and fail here.
        QCOMPARE(home->read(written), expected[kind]);
        QCOMPARE(prompt->lastText(), message + home->file(written));
        // Guards against a doubled extension: a.xml must not also appear as a.xml.xml.
        QVERIFY(!QFile::exists(home->file(written + u".xml"_s)));
        if (kind == 2)
            QCOMPARE(op->http().last().header("Accept"), QByteArray("application/zip"));
    }
    void savingFails()
    {
        // With no file name in the window, the proposed name has to come from the id.
        frm_EDO->edFileEDO->clear();
        prompt->expectFile(home->file(u"x"_s));
        frm_EDO->SaveXML_EDO(u"..\\..\\unknown"_s, true);
        QCOMPARE(prompt->lastText(), u"Не удалось скачать xml-документ. Попробуйте позже"_s);
        // The id names no folder of the proposed file.
        const auto asked = prompt->requests();
        QVERIFY(asked.size() >= 2 && asked[asked.size() - 2].kind == platform::PromptRequest::Kind::SaveFile);
        QCOMPARE(asked[asked.size() - 2].fileName, u"unknown"_s);
        QVERIFY(!QFile::exists(home->file(u"x.xml"_s)));
        // Cancelled: nothing asked of the service.
        op->http().clearRequests();
        prompt->expectCancel();
        // The dialog comes before the download, so cancelling it leaves the request count at zero.
        frm_EDO->SavePDF_EDO(kUtf8Id, true);
        QCOMPARE(op->http().count(), 0);
    }

    // The PDF view: the print form in the home's cache under the id, handed to the
    // desktop; then the silent acceptance event, without messages.
    void viewPdf()
    {
        edoTab()->cbInputClick();
        selectRow(rowOf(kUtf8Id));
        edoTab()->sbViewPdfClick();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QFileInfo(opened[0]).fileName(), kUtf8Id + u".pdf"_s);
        QVERIFY(opened[0].startsWith(home->path()));
        QFile pdf(opened[0]);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.readAll(), FakeEdo::samplePdf());
        // No signer dialog was queued for this test: the acceptance event goes out without asking
        // anything.
        QCOMPARE(edo->eventBodies().size(), 1);
        QVERIFY(edo->eventBodies()[0].contains(R"("code":"1")")); // type 524: kind B
        QVERIFY(prompt->texts().isEmpty());
        // Silent also when the service refuses (a signed document).
        selectRow(rowOf(k1251Id));
        edo->setSignatureStatus(201);
        edoTab()->sbViewPdfClick();
        QVERIFY(prompt->texts().isEmpty());
    }

    // Signing the buyer's title: the body the service received, the signature it checked
    // and openssl verifies over exactly the content's bytes; results 201 and 200 succeed,
    // 202 fails.
    void signing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("201") << 201 << true;
        QTest::newRow("200") << 200 << true;
        QTest::newRow("202") << 202 << false;
    }
    void signing()
    {
        QFETCH(int, status);
        QFETCH(bool, ok);
        edo->setSignatureStatus(status);
        edoTab()->cbInputClick();
        const int row = rowOf(kUtf8Id);
        selectRow(row);
        signAs(u"Директор"_s);
        edoTab()->sbSign_EDOClick();
        QCOMPARE(prompt->texts(),
                 QStringList{ok ? u"Документ успешно подписан"_s : u"Не удалось подписать документ"_s});
        // Success changes the status cell in place, in the row noted before signing; after a 202
        // the cell keeps its old text.
        QCOMPARE(grid()->Cells(6, row), ok ? u"Подписан"_s : u"Требуется подпись"_s);
        QCOMPARE(edo->eventBodies().size(), 1);
        const QByteArray body = edo->eventBodies()[0];
        QVERIFY(body.endsWith("}}}\r\n"));
        QVERIFY(
            body.startsWith(R"({"status":4,"content":{"acceptance":{"content_code":{"code":"1"},"date":)"));
        QVERIFY(body.contains(R"("signer":{"name":"Иван","surname":"Иванов","patronymic":"Иванович",)"
                              R"("position":"Директор","way_confirm":"1"})"));
        // Holds for the 202 row as well: the service checks the signature first, and the status it
        // answers with is set separately.
        QCOMPARE(edo->signaturesAccepted(), 1);
        const auto posted = requests(u"/api/v3/true-api/edo/incoming-documents/"_s + kUtf8Id + u"/events/"_s);
        QCOMPARE(posted.size(), 2); // content, signature
        const QByteArray signature = posted[1].body;
        // Takes the second part of the path from the end, which is the event's id: a path ending
        // in /events/ev-1/x gives ev-1.
        const QByteArray content = edo->eventContent(posted[1].path.section(u'/', -2, -2));
        // The window keeps the content it signed. It must equal the bytes the service holds,
        // because a detached difference of even one byte would make the signature fail to verify
        // below.
        QCOMPARE(frm_EDO->EventContent, content);
        QVERIFY(opensslVerifies(signature, content));
    }

    // From the window: kind A for type 504 with the author; a second signing is refused
    // with the service's answer.
    void signingFromWindow()
    {
        // No journal is loaded here: the handler takes the document's id and type from these two
        // fields.
        frm_EDO->edEDO_id->setText(k1251Id);
        frm_EDO->edTipEdo->setText(u"504"_s);
        signAs(u"Директор"_s);
        frm_EDO->SpeedButton3Click();
        QCOMPARE(prompt->texts(), QStringList{u"Документ успешно подписан"_s});
        QVERIFY(
            edo->eventBodies()[0].contains(R"("author":{"name":"ООО &quot;Ромашка&quot;, ИНН 7707083893"})"));
        // Kind A writes the code as the number 1, kind B as the string "1".
        QVERIFY(edo->eventBodies()[0].contains(R"("content_code":{"code":1}})"));

        prompt->clearRecord();
        // Each queued answer serves one dialog, so it is queued again before every signing.
        signAs(u"Директор"_s);
        frm_EDO->SpeedButton3Click();
        // Two messages in a fixed order: the service's own answer first, then the general failure.
        QCOMPARE(prompt->texts(), (QStringList{u"Документ уже подписан ({\"error\":\"already signed\"})"_s,
                                               u"Не удалось подписать документ"_s}));

        // The signer dialog cancelled: nothing is sent.
        prompt->clearRecord();
        const int before = int(edo->eventBodies().size());
        whenModal<TSignForm>([](TSignForm* f) { f->BitBtn3->click(); });
        frm_EDO->SpeedButton3Click();
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(int(edo->eventBodies().size()), before);

        // No answer at all: said so.
        testsupport::FakeHttpService closed;
        const int port = closed.port();
        // Moves the EDO host to a second server for the rest of this test. That server is local
        // and goes away with the test; init points the host back for the next one.
        home->pointHostAt(u"EDO"_s, closed);
        Q_UNUSED(port);
        // The path is a pattern, so that any document id matches. From the window the event is
        // posted under /api/v1, while signing from the journal uses /api/v3/true-api/edo.
        closed.noAnswer(u"POST"_s, u"/api/v1/incoming-documents/[^/]+/events"_s);
        signAs(u"Директор"_s);
        frm_EDO->SpeedButton3Click();
        QCOMPARE(prompt->texts(), (QStringList{u"Сервер ЭДО лайт не отвечает или отсутствует интернет"_s,
                                               u"Не удалось подписать документ"_s}));
    }

    // The event bodies as the service received them, byte for byte: kind A with the
    // number code and the author, kind B with the string code and the date of now.
    void eventBodies_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("kindB");
        QTest::newRow("504") << u"504"_s << false;
        QTest::newRow("500") << u"500"_s << false;
        // A document without a type is treated as kind A.
        QTest::newRow("empty") << u""_s << false;
        QTest::newRow("524") << u"524"_s << true;
    }
    void eventBodies()
    {
        QFETCH(QString, type);
        QFETCH(bool, kindB);
        // The event is requested without the signer dialog, so the fields it would have filled are
        // set directly.
        SignForm->edName->setText(u"Иван"_s);
        SignForm->edFam->setText(u"Иванов"_s);
        SignForm->edOtch->setText(u"Иванович"_s);
        SignForm->edPost->setText(u"Директор"_s);
        // The time is taken before and after the call with the program's own conversion, so the
        // date in the body only has to fall between the two.
        const qint64 before = EdoLite::DateTimeToUnix(QDateTime::currentDateTime());
        QString eventId;
        frm_EDO->GetEventID_EDO(kUtf8Id, type, eventId, true);
        const qint64 after = EdoLite::DateTimeToUnix(QDateTime::currentDateTime());
        QCOMPARE(eventId, u"ev-1"_s);
        QCOMPARE(edo->eventBodies().size(), 1);
        const QByteArray body = edo->eventBodies()[0];
        if (!kindB) {
            // The line end is a separate ordinary literal, since a raw one would keep the
            // backslashes as characters.
            QCOMPARE(body, QByteArray(R"({"status":4,"content":{"acceptance":{"content_code":{"code":1}},)"
                                      R"("author":{"name":"ООО &quot;Ромашка&quot;, ИНН 7707083893"},)"
                                      R"("signer":{"name":"Иван","surname":"Иванов","patronymic":"Иванович",)"
                                      R"("inn":"7707083893","details":"","authority":2,"status":4,)"
                                      R"("grounds":"Должностные обязанности"}}})"
                                      "\r\n"));
            return;
        }
        // The 7 skips the marker "date": itself, quotes and colon included, so that at points to
        // the first digit; the number runs up to the next closing brace.
        const qsizetype at = body.indexOf(R"("date":)") + 7;
        const qint64 date = body.mid(at, body.indexOf('}', at) - at).toLongLong();
        QVERIFY(date >= before && date <= after);
        // The date found is put back into the expected text, so everything around it is still
        // compared byte for byte.
        QCOMPARE(body,
                 QByteArray(R"({"status":4,"content":{"acceptance":{"content_code":{"code":"1"},"date":)") +
                     QByteArray::number(date) +
                     R"(},"signer":{"name":"Иван","surname":"Иванов","patronymic":"Иванович",)"
                     R"("position":"Директор","way_confirm":"1"}}})"
                     "\r\n");
    }

    // An operator's universal transfer document shown from its content.
    void transferDocument()
    {
        const QString content = QString::fromUtf8(dataFile(u"incoming_utf8.xml"_s));
        QStringList seen;
        whenModal<Tfrm_EDO>([&seen](Tfrm_EDO* f) {
            seen << f->edSeller->text() << QString::number(f->sgEDO->RowCount())
                 << (f->Panel4->isHidden() ? u"no downloads"_s : u"downloads"_s) << f->edEDO_id->text();
            f->close();
        });
        // An id left over from an earlier document must be cleared by the new one; otherwise the
        // downloads would be offered for the wrong document.
        frm_EDO->edEDO_id->setText(u"older"_s);
        SuzEdo->viewTransferDocument(content);
        QCOMPARE(seen, (QStringList{u"Сидоров Семён Семёнович"_s, u"3"_s, u"no downloads"_s, u""_s}));
    }

    // A document whose lines hold no codes hides "Сверка кодов".
    void noCodes()
    {
        QString text = QString::fromUtf8(dataFile(u"incoming_utf8.xml"_s));
        // The dot does not match a line break here, so each match stays within one line of the XML
        // and the rest of the document, prices included, is left as it was. The total below is
        // therefore unchanged.
        text.remove(QRegularExpression(u"<НомСредИдентТов>.*</НомСредИдентТов>"_s));
        frm_EDO->ReadEDOString(text);
        frm_EDO->edEDO_id->clear();
        frm_EDO->show();
        QVERIFY(frm_EDO->Panel3->isHidden());
        QCOMPARE(frm_EDO->lbItogEDO->text(), u"Всего к оплате: 4\u00a0313,50      Кодов в документе: 0"_s);
        frm_EDO->close();
    }

    // The exchange log: the outgoing journal's request record, the event's with its
    // body before the conversion; the token never in clear.
    void exchangeLog()
    {
        // Logging is a global switch, so it is turned off again below, before the file is read.
        SUZ_Unit::setLogEnabled(true);
        edoTab()->sbOutputClick();
        SignForm->edName->setText(u"Иван"_s);
        QString eventId;
        frm_EDO->GetEventID_EDO(kUtf8Id, u"504"_s, eventId, true);
        SUZ_Unit::setLogEnabled(false);
        // The log is written in windows-1251 and has to be converted before it is searched for
        // Cyrillic or compared as text.
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        QVERIFY2(
            log.contains(u"Method: GET\r\nRequest: "_s + op->http().baseUrl() +
                         u"/api/v3/true-api/elk/outgoing-documents?sortBy=created_at&asc=false&limit=100&"
                         u"offset=0&page=0&folder=0\r\nContent-Type: application/json; charset=UTF-8\r\n"
                         u"Connection: keep-alive\r\nHeaders: Authorization: Bearer "_s),
            qPrintable(log));
        QVERIFY2(log.contains(u"Method: POST\r\nRequest: "_s + op->http().baseUrl() +
                              u"/api/v1/incoming-documents/"_s + kUtf8Id + u"/events\r\n"_s),
                 qPrintable(log));
        QVERIFY(log.contains(u"\r\nBody: {\"status\":4,"_s));
        QVERIFY(!log.contains(Shoes::TokenCRPT));
    }

    // Only status 201 yields an event id. The same body with 200 must clear the variable, which
    // still holds ev-9 from the first call, and not leave the old id in it.
    void unsignedEvent()
    {
        op->http().replyJson(u"GET"_s, u"/api/v3/true-api/edo/incoming-documents/unsigned-events"_s,
                             {{"id", "ev-9"}}, 201);
        QString id;
        frm_EDO->GetUnsignedEvent(id);
        QCOMPARE(id, u"ev-9"_s);
        op->http().replyJson(u"GET"_s, u"/api/v3/true-api/edo/incoming-documents/unsigned-events"_s,
                             {{"id", "ev-9"}}, 200);
        frm_EDO->GetUnsignedEvent(id);
        QCOMPARE(id, u""_s);
    }

    // Reconciliation from the journal: the codes in the main grid, both windows closed.
    void reconciliationFromJournal()
    {
        // Shown first, so that the check at the end can see the reconciliation close it.
        SUZ_Form->show();
        edoTab()->cbInputClick();
        selectRow(rowOf(kUtf8Id));
        edoTab()->sbSkanEDOClick();
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        const platform::StringGrid* g = Markirovka->sgKod;
        QCOMPARE(g->RowCount(), 3);
        // With the entity resolved the code has 31 characters and stays whole. Written with &quot;
        // it has 36, so a length taken before resolving would have split it.
        QCOMPARE(g->Cells(1, 0), u"0104601234567890215KIZ\"00000001"_s);
        QCOMPARE(g->Cells(3, 0), u"Платье \"Лето\""_s);
        QCOMPARE(g->Cells(5, 2), u"1"_s);
        QVERIFY(!frm_EDO->isVisible());
        QVERIFY(!SUZ_Form->isVisible());
    }

    // From the window by line: a line without codes empties the table; a document
    // without codes says so and touches nothing.
    void reconciliationFromWindow()
    {
        frm_EDO->ReadEDOFile(home->write(u"a.xml"_s, dataFile(u"incoming_utf8.xml"_s)));
        frm_EDO->show();
        frm_EDO->cbVidEDO->setCurrentIndex(1);
        frm_EDO->sgEDO->setRow(2);
        frm_EDO->sbSkanEDOClick();
        QVERIFY(!frm_EDO->isVisible());
        QCOMPARE(Markirovka->sgKod->Cells(1, 0).trimmed(), u""_s);

        Markirovka->sgKod->setRowCount(1);
        Markirovka->sgKod->setCells(1, 0, u"kept"_s);
        // Now the document as a whole has no codes. Unlike an empty line, this stops before the
        // grid is touched, so the text set above must survive and the window stays open.
        Shoes::SharedList->clear();
        frm_EDO->show();
        frm_EDO->sbSkanEDOClick();
        QCOMPARE(prompt->lastText(), u"В выбранном документе отсутствуют коды маркировки"_s);
        QCOMPARE(Markirovka->sgKod->Cells(1, 0), u"kept"_s);
        QVERIFY(frm_EDO->isVisible());
        frm_EDO->close();
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it;
// without that the meta-object code would not be linked in.
TEXTORIAN_TEST_MAIN(TestEdoJournal)
#include "tst_edojournal.moc"
