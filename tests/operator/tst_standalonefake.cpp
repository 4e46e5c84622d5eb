#include "support/TestMain.h"

#include <QProcess>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

// The standalone fake as a program of its own.
class TestStandaloneFake : public QObject
{
    Q_OBJECT

    // Starts the fake on the port (0: any) and returns its address; empty when it
    // did not start listening.
    static QString start(QProcess& fake, int port)
    {
        fake.start(QStringLiteral(FAKE_OPERATOR), {u"--port"_s, QString::number(port)});
        if (!fake.waitForStarted(30000) || !fake.waitForReadyRead(30000))
            return {};
        return QString::fromLatin1(fake.readLine()).trimmed();
    }

private slots:
    // Started again at once on the port it served on, while the connections of the run
    // before still linger, it listens there; a second fake on a port in use does not.
    void restartsOnTheSamePort()
    {
        QProcess first;
        const QString url = start(first, 0);
        QVERIFY2(url.startsWith(u"http://127.0.0.1:"_s), qPrintable(url));
        const int port = url.section(u':', -1).toInt();

        QProcess second;
        QVERIFY(start(second, port).isEmpty());
        QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 1);

        // A client that keeps its connection open, as the program does between requests.
        QTcpSocket client;
        client.connectToHost(u"127.0.0.1"_s, quint16(port));
        QVERIFY(client.waitForConnected(10000));
        client.write(
            "GET /api/v3/true-api/auth/key HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(client.waitForReadyRead(10000));
        QVERIFY(client.readAll().startsWith("HTTP/1.1 200"));
        first.kill();
        QVERIFY(first.waitForFinished(30000));

        QProcess again;
        const QString restarted = start(again, port);
        QCOMPARE(restarted, url);
        again.kill();
        again.waitForFinished(30000);
    }
};

TEXTORIAN_TEST_MAIN(TestStandaloneFake)
#include "tst_standalonefake.moc"
