/*
 * Checks the exchange with EDO lite and the counts made before sending. For each test init makes a
 * temporary home and a fake HTTP service and points the TrueApi host at it, so the EDO_OUT calls
 * go to loopback through the ordinary host setting. Upload errors, signatures and fetched content
 * run against the fake's prepared replies, while the multipart test redirects the host to
 * RawRecorder to see the bytes before any parsing. The tests of quantities and reasons work on
 * plain data and send nothing.
 */
#include "edo/UpdSend.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "support/FakeHttpService.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// Returns the raw bytes without decoding, since the comparisons are byte for byte. A file that
// cannot be opened gives an empty array, so a missing file looks the same as an empty one.
QByteArray dataFile(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR) + u"/edo/"_s + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

UpdLine line(const QString& qty, const QString& kiz)
{
    UpdLine l;
    l[colQty] = qty;
    l[colKiz] = kiz;
    return l;
}

// A one-answer HTTP server on this thread that keeps the request's bytes exactly as
// they came over the wire (the fake services parse form data into parts).
class RawRecorder : public QObject
{
public:
    // listen gets no port, so the system picks a free one and url() reports it. The slots run on
    // this thread, so the call under test must spin an event loop while it waits, or no answer
    // would be written.
    explicit RawRecorder(QByteArray answer) : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // A request may arrive in several chunks, so each one is added and the whole is
                // looked at again. The buffer is not cleared between connections, which ties a
                // recorder to a single request.
                m_request += socket->readAll();
                const qsizetype head = m_request.indexOf("\r\n\r\n");
                if (head < 0)
                    return;
                // Header names may come in either case. Lower-casing keeps the length, so
                // positions in this copy fit the head as well.
                const QByteArray lower = m_request.left(head).toLower();
                const qsizetype at = lower.indexOf("content-length: ");
                // 16 is the length of "content-length: ". With the header at 30 and a value of
                // 120, the digits start at 46 and the "\r" stands at 49, so 49 - 30 - 16 = 3
                // characters are read. Without the header the length is 0.
                const qsizetype length =
                    at < 0 ? 0 : lower.mid(at + 16, lower.indexOf('\r', at) - at - 16).toLongLong();
                // The 4 is the blank line's "\r\n\r\n". Answering before the whole body is in
                // would leave body() cut short.
                if (m_request.size() - head - 4 < length)
                    return;
                socket->write("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(m_answer.size()) + "\r\n\r\n" + m_answer);
            });
        });
    }
    QString url() const { return u"http://127.0.0.1:"_s + QString::number(m_server.serverPort()); }
    QByteArray body() const { return m_request.mid(m_request.indexOf("\r\n\r\n") + 4); }
    QByteArray head() const { return m_request.left(m_request.indexOf("\r\n\r\n")); }

private:
    QTcpServer m_server;
    QByteArray m_request;
    QByteArray m_answer;
};

} // namespace

// The upload to EDO lite and the checks before a UPD is sent, without the window.
class TestUpdSend : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home;
    std::unique_ptr<testsupport::FakeHttpService> fake;

private slots:
    void init()
    {
        // A new home for each test keeps a host setting, such as the one multipartBody writes,
        // from reaching the next test.
        home = std::make_unique<testsupport::TempHome>();
        fake = std::make_unique<testsupport::FakeHttpService>();
        home->pointHostAt(u"TrueApi"_s, *fake);
    }
    void cleanup()
    {
        // The fake goes before the home, the reverse of init, as the home's settings point at it.
        fake.reset();
        home.reset();
    }

    // The body goes out byte for byte as the golden: the windows-1251 document
    // unconverted, the Cyrillic file name in UTF-8 with its quotes and line breaks gone.
    void multipartBody()
    {
        const QByteArray document = dataFile(u"upload_document.xml"_s);
        // Stops here when the data file is missing, which would otherwise show up as a wrong body.
        QVERIFY(!document.isEmpty());
        RawRecorder raw(R"({"id":"doc-1"})");
        // Replaces the host that init had set to the fake. It has to come before the upload, which
        // would otherwise reach the fake.
        MyIniFiles::TIniFile(platform::settingsFile()).WriteString(u"Hosts"_s, u"TrueApi"_s, raw.url());
        // The quotes and the line break in the name would end the file name or the header line of
        // the part if they were sent. On success the returned string is the id from the answer; on
        // failure the same string carries an error text, as uploadErrors shows.
        QCOMPARE(EDO_OUT::PostOutgoingEDO(document, u"ON_Отгрузка_\"2LT\"\r\n-1.xml"_s, u"tok"_s),
                 u"doc-1"_s);
        QCOMPARE(raw.body(), dataFile(u"upload_golden.bin"_s));
        const QByteArray head = raw.head();
        QVERIFY(head.startsWith("POST /api/v3/true-api/edo/outgoing-documents HTTP/1.1\r\n"));
        // The boundary is a fixed text, which keeps the body the same on every run; a random one
        // could not be matched with a golden file.
        QVERIFY(head.contains(
            "\r\nContent-Type: multipart/form-data; boundary=----WebKitFormBoundary7MA4YWxkTrZu0gW\r\n"));
        QVERIFY(head.contains("\r\nAuthorization: Bearer tok\r\n"));
    }

    // The error texts of the upload's answers.
    void uploadErrors_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("400 with two errors")
            << 400
            << QByteArray(R"({"errors":[{"error_message":"Неверный формат"},{"error_message":"Нет ИНН"}]})")
            << u"Ошибка (400)! Неверный формат\r\nНет ИНН\r\n"_s;
        // A message that is itself JSON is opened once more: an inner err_message or error_message
        // is taken with a blank in front, and {"x":1}, which has neither, stays as it came.
        QTest::newRow("bare array, one message nested JSON")
            << 422
            << QByteArray("[{\"err_message\":\"Уже "
                          "загружен\"},{\"err_message\":\"{\\\"err_message\\\":\\\"ИНН не найден\\\"}\"},"
                          "{\"err_message\":\"{\\\"error_message\\\":\\\"Вложенная\\\"}\"},{\"err_message\":"
                          "\"{\\\"x\\\":1}\"}]")
            << u"Ошибка (422)! Уже загружен\r\n ИНН не найден\r\n Вложенная\r\n{\"x\":1}\r\n"_s;
        QTest::newRow("not JSON")
            << 500 << QByteArray("<html>Bad gateway</html>")
            << u"Ошибка (500)!  Не удалось расшифровать содержание ошибки\r\n<html>Bad gateway</html>"_s;
        // An error_message outside an errors array is not picked out; the whole answer is quoted
        // after the notice.
        QTest::newRow("object without errors")
            << 403 << QByteArray(R"({"error_message":"Доступ запрещен"})")
            << u"Ошибка (403)!  Не удалось расшифровать содержание ошибки\r\n{\"error_message\":\"Доступ запрещен\"}"_s;
        QTest::newRow("no answer")
            << 0 << QByteArray()
            << u"Ошибка (0)!  Нет ответа от сервера ЭДО лайт. Проверьте доступность интернета"_s;
    }
    void uploadErrors()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        const QString path = u"/api/v3/true-api/edo/outgoing-documents"_s;
        // Zero is this table's mark for a connection without an answer, not a status the fake
        // could send.
        if (status == 0)
            fake->noAnswer(u"POST"_s, path);
        else
            fake->reply(u"POST"_s, path, status, answer);
        QCOMPARE(EDO_OUT::PostOutgoingEDO("<a/>", u"a.xml"_s, u"tok"_s), text);
    }

    // Signature answers: only 201 is success; 200 is a refusal.
    void signatureAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("201") << 201 << QByteArray("{}") << true << QString();
        // Without an errors array the refusal quotes the body as it came, here "{}".
        QTest::newRow("200 is a refusal")
            << 200 << QByteArray("{}") << false << u"Документ отклонен по причине: {}"_s;
        // With an errors array the messages start on a new line, each ending in a line break.
        QTest::newRow("400 with errors")
            << 400
            << QByteArray(
                   R"({"errors":[{"error_message":"Подпись неверна"},{"error_message":"Сертификат"}]})")
            << false << u"Документ отклонен по причине: \r\nПодпись неверна\r\nСертификат\r\n"_s;
        QTest::newRow("no answer") << 0 << QByteArray() << false
                                   << u"Не удалось подписать документ. Сервер ЭДО не доступен"_s;
    }
    void signatureAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        // The id is sent percent-encoded; the fake sees it decoded.
        const QString decoded = u"/api/v3/true-api/edo/outgoing-documents/a/b/signature"_s;
        if (status == 0)
            fake->noAnswer(u"POST"_s, decoded);
        else
            fake->reply(u"POST"_s, decoded, status, answer);
        QString said;
        QCOMPARE(EDO_OUT::PostOutgoingSignature(u"a/b"_s, u"QUJD"_s, u"tok"_s, said), ok);
        QCOMPARE(said, message);
        // The row without an answer skips the request checks and ends with the message.
        if (status != 0) {
            const testsupport::RecordedRequest r = fake->last();
            QCOMPARE(r.body, "QUJD");
            QVERIFY(r.header("Content-Type").startsWith("text/plain"));
            QCOMPARE(r.header("Content-encoding"), "base64");
        }
    }

    // The fetched document is the answer's bytes, not decoded; nothing unless 200.
    void content()
    {
        const QByteArray bytes = dataFile(u"upload_document.xml"_s);
        fake->reply(u"GET"_s, u"/api/v3/true-api/elk/outgoing-documents/d1/content"_s, 200, bytes);
        // The 404 has a body of its own, so the empty result expected below means that an error's
        // body is not passed off as a document.
        fake->reply(u"GET"_s, u"/api/v3/true-api/elk/outgoing-documents/d2/content"_s, 404, "{}");
        QCOMPARE(EDO_OUT::GetOutgoingContentEDO(u"d1"_s, u"t"_s), bytes);
        QVERIFY(EDO_OUT::GetOutgoingContentEDO(u"d2"_s, u"t"_s).isEmpty());
    }

    // Code counts against quantities, compared as numbers.
    void kizQuantity()
    {
        const QChar sep = u',';
        // "2,000" and "2" agree as numbers. Counts of "0" and of nothing both make a line without
        // codes and are not mismatches as well, although the quantities are 1 and 3.
        std::vector<UpdLine> lines{line(u"2,000"_s, u"2"_s), line(u"1"_s, u"0"_s), line(u"3"_s, u""_s)};
        EDO_OUT::KizQuantity k = EDO_OUT::CheckKizLines(lines, sep);
        QCOMPARE(k.withoutCodes, 2);
        QCOMPARE(k.mismatches, 0);
        QVERIFY(k.list.isEmpty());

        lines.clear();
        // Index 5 has 4 against 4 and agrees. The other twelve set a quantity of i + 2, from 2 to
        // 14, against one code.
        for (int i = 0; i < 13; ++i)
            lines.push_back(i == 5 ? line(u"4"_s, u"4"_s) : line(QString::number(i + 2), u"1"_s));
        k = EDO_OUT::CheckKizLines(lines, sep);
        QCOMPARE(k.withoutCodes, 0);
        QCOMPARE(k.mismatches, 12);
        const QStringList listed = k.list.split(u"\r\n"_s);
        QCOMPARE(listed.size(), 11);
        QCOMPARE(listed.first(), u"Строка 1\tКоличество 2\tКодов 1"_s);
        QCOMPARE(listed.at(5), u"Строка 7\tКоличество 8\tКодов 1"_s); // line 6 agrees
        QCOMPARE(listed.last(), u"и еще в 2 строках"_s);
        QCOMPARE(EDO_OUT::MismatchQuestion(k.list),
                 u"ВНИМАНИЕ!\r\nКоличество кодов маркировки не соответствует количеству товаров\r\n\r\n"_s +
                     k.list + u"\r\n\r\nОтправить УПД c несоответствиями?"_s);
    }

    // The reasons a code cannot stay in an OZON UPD.
    void reasons()
    {
        const QString me = u"7707083893"_s, ozon = u"7704217370"_s, other = u"5003052454"_s;
        const QStringList statuses{u"В ОБОРОТЕ"_s, u"ВЫБЫЛ"_s,     u"ВЫБЫЛ"_s, u"ВЫБЫЛ"_s,
                                   u"В ОБОРОТЕ"_s, u"В ОБОРОТЕ"_s, u""_s,      u"НАНЕСЕН"_s};
        const QStringList owners{me, me, me, me, other, other, me, ozon};
        // Statuses and owners are matched by index. The first code has no reason against it, and
        // the last counts twice, for its status and for ozon as its owner, but not under owner.
        // The blanks around the INN must be ignored, or the codes owned by me would count as
        // foreign.
        const EDO_OUT::CodeReasons r = EDO_OUT::CountReasons(statuses, owners, u" 7707083893 "_s);
        QCOMPARE(r.retired, 3);
        QCOMPARE(r.owner, 2);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.ozon, 1);
        QVERIFY(!EDO_OUT::CountReasons({u"В ОБОРОТЕ"_s}, {me}, me).any());
    }
};

TEXTORIAN_TEST_MAIN(TestUpdSend)
#include "tst_updsend.moc"
