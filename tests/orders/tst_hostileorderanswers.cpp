/*
 * Feeds chosen JSON bodies to the order station readers through a real HTTP exchange and compares
 * what they hand back. A data row's bytes go into ask(), which serves them from a server of its
 * own, and the code and text it returns go on to ReadReportAnswer, ReadReceipts or
 * ReadOrderStatus. The tests check for code 200 first, so a refusal comes from the content and not
 * from a failed exchange. ask() writes a setting, so it relies on the temporary home that init()
 * makes afresh before each row.
 */
#include "common/AppSettings.h"
#include "orders/OrderList.h"
#include "orders/OrderStation.h"
#include "support/HostileHttpServer.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using testsupport::HostileHttpServer;

// Answers of an order station that cannot be trusted, served whole over HTTP: an id
// that would leave its place in the report list and numbers that no type of theirs
// holds are refused with a message, never taken.
class TestHostileOrderAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home;

    // What the order station answers with `body` to a request of that path.
    static SUZ_Unit::SuzAnswer ask(const QByteArray& body, const QString& path)
    {
        // Local to this call, so SendSuz has to finish the whole exchange before it returns.
        HostileHttpServer server(HostileHttpServer::Behaviour::Whole, body);
        // The request below gets only a path and a token, so the station's address has to reach
        // SendSuz through this setting, and each call has a new server.
        AppSettings::write(AppSettings::HostSUZ, server.url());
        SUZ_Unit::SuzRequest r;
        r.pathAndQuery = path;
        r.clientToken = u"client-token"_s;
        return SUZ_Unit::SendSuz(r);
    }

private slots:
    void init() { home = std::make_unique<testsupport::TempHome>(); }
    void cleanup() { home.reset(); }

    void reportIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("taken");
        QTest::newRow("uuid") << u"3fa85f64-5717-4562-b3fc-2c963f66afa6"_s << true;
        QTest::newRow("parent folder") << u"../../Textorian"_s << false;
        // Written raw into INI text, this id would end its own line and open a section with a key
        // in it.
        QTest::newRow("line break and a section") << u"r-1\r\n[Hosts]\r\nSUZ=http://x"_s << false;
        QTest::newRow("equals sign") << u"r=1"_s << false;
        QTest::newRow("slash") << u"r/1"_s << false;
        QTest::newRow("blank") << u"r 1"_s << false;
        QTest::newRow("letter of another script") << u"отчет-1"_s << false;
        // The letter 'a' also occurs in the accepted uuid, so only the length of 65 can cause this
        // refusal.
        QTest::newRow("longer than any id") << QString(65, u'a') << false;
    }
    void reportIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, taken);
        // dump() escapes the line break of the section row, so the body stays valid JSON and the
        // reader gets the exact characters of the id back after parsing.
        const QByteArray body =
            QByteArray::fromStdString(nlohmann::json{{"reportId", id.toStdString()}}.dump());
        const auto kind = SUZ_Unit::ReportKind::Utilisation;
        const SUZ_Unit::SuzAnswer a = ask(body, SUZ_Unit::ReportPath(kind, u"oms-1"_s));
        QCOMPARE(a.code, 200);
        const SUZ_Unit::ReportSent sent = SUZ_Unit::ReadReportAnswer(kind, a.code, a.text);
        QCOMPARE(sent.reportId, taken ? id : QString());
        QCOMPARE(sent.message, taken ? QString()
                                     : u"Ошибка создания отчета о нанесении (200):\r\n"
                                       u"В ответе недопустимый идентификатор отчета (reportId)"_s);
    }

    void receiptCodes_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("explanation");
        const QString unreadable = u"Ошибка обработки ответа"_s;
        QTest::newRow("whole") << QByteArray("0") << u"Обработка кода завершена успешно"_s;
        QTest::newRow("1e300") << QByteArray("1e300") << unreadable;
        // Cut to a whole number, 0.5 would become 0, the code of success in the first row.
        QTest::newRow("fraction") << QByteArray("0.5") << unreadable;
        // This is 2 to the power 32: kept to its low 32 bits it would be 0 and pass for success.
        QTest::newRow("beyond int") << QByteArray("4294967296") << unreadable;
        QTest::newRow("text beyond int") << QByteArray("\"99999999999\"") << unreadable;
    }
    void receiptCodes()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, explanation);
        // The code is spliced in as raw JSON, so the row's bytes decide its type: 0 arrives as a
        // number, the last row's quoted digits as text.
        const SUZ_Unit::SuzAnswer a = ask(
            R"({"results":[{"code":)" + code +
                R"(,"description":"x","operations":[{"operationType":"RNMS_GIS_PROCESSED","docId":"d-1"}]}]})",
            u"/api/v3/receipts/receipt?resultDocId=r-1&omsId=oms-1"_s);
        QCOMPARE(a.code, 200);
        QCOMPARE(SUZ_Unit::ReadReceipts(a.code, a.text, u"caller"_s).explanation, explanation);
    }

    void orderStatusCounts_data()
    {
        QTest::addColumn<QByteArray>("counts");
        QTest::addColumn<QStringList>("line"); // total, passed, available; none: refused
        // totalPassed comes as text here and is accepted beside the plain numbers.
        QTest::newRow("whole counts") << QByteArray(R"("totalCodes":5,"totalPassed":"2","availableCodes":3)")
                                      << QStringList{u"5"_s, u"2"_s, u"3"_s};
        QTest::newRow("a count left out")
            << QByteArray(R"("totalCodes":5)") << QStringList{u"5"_s, u"0"_s, u"0"_s};
        QTest::newRow("1e300") << QByteArray(R"("totalCodes":1e300,"totalPassed":0,"availableCodes":0)")
                               << QStringList();
        // 3000000000 exceeds 2147483647, the largest 32-bit int. The missing totalPassed is no
        // reason to refuse, as the row above it shows.
        QTest::newRow("beyond int") << QByteArray(R"("totalCodes":5,"availableCodes":3000000000)")
                                    << QStringList();
        QTest::newRow("fraction") << QByteArray(R"("totalCodes":5,"availableCodes":2.5)") << QStringList();
        // Reading only the leading digits would give 5, so the whole text has to be a number.
        QTest::newRow("text of no number")
            << QByteArray(R"("totalCodes":"5; rm","availableCodes":1)") << QStringList();
    }
    void orderStatusCounts()
    {
        QFETCH(QByteArray, counts);
        QFETCH(QStringList, line);
        const SUZ_Unit::SuzAnswer a = ask(R"([{"bufferStatus":"ACTIVE",)" + counts + "}]",
                                          u"/api/v3/order/status?orderId=o-1&gtin=1&omsId=oms-1"_s);
        QCOMPARE(a.code, 200);
        const OrderList::StatusResult s = OrderList::ReadOrderStatus(a.code, a.text);
        // Holds for the refused rows too: bad counts leave the line empty and set a message, but
        // do not set stop.
        QVERIFY(!s.stop);
        if (line.isEmpty()) {
            QVERIFY(!s.line);
            QCOMPARE(s.lbErr, u"Ошибка обработки ответа: количество кодов не является целым числом"_s);
            return;
        }
        // QVERIFY leaves the function when it fails, so the line is not dereferenced while empty.
        QVERIFY(s.line);
        QCOMPARE((QStringList{s.line->total, s.line->passed, s.line->available}), line);
        QVERIFY(s.lbErr.isEmpty());
    }
};

TEXTORIAN_TEST_MAIN(TestHostileOrderAnswers)
#include "tst_hostileorderanswers.moc"
