#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The listener of the phone scanner on a TCP server: one phone at a time, the one
// that connected last (a phone that reconnects, or another phone, replaces a
// connection that went silent). The network may cut what the phone sent anywhere,
// so the connection's bytes are gathered and cut into messages at their line ends
// (see ScanCodes::splitPhoneDelivery); bytes without a line end are one message once
// the phone has sent nothing more for kIdleMs. A socket error on the phone's
// connection closes the listener and opens it again after a short pause, on the
// same address and port.
class PhoneLink : public QObject
{
    Q_OBJECT
public:
    explicit PhoneLink(QTcpServer* server, QObject* parent = nullptr);
    ~PhoneLink() override;

    // Listens on `address` (any address for an empty or null one) and `port`; false
    // when it cannot.
    bool open(const QHostAddress& address, quint16 port);
    void close();
    bool isOpen() const;

    // A phone has connected.
    std::function<void()> onConnected;
    // One message of the phone, with the line end that ended it, if any.
    std::function<void(const QByteArray& message)> onMessage;

    // Pause before the listener opens again after an error.
    static constexpr int kRestartMs = 100;
    // Quiet time after which bytes without a line end make a message.
    static constexpr int kIdleMs = 300;
    // Bytes without a line end kept at most; more is no code and is dropped.
    static constexpr int kMaxPending = 4096;

    void setIdleMs(int ms);
    // Bytes of the connection waiting for their line end.
    qsizetype pendingBytes() const { return m_pending.size(); }

private:
    void acceptConnection();
    void readClient();
    void clientError();
    void restart();
    void dropClient();
    void deliver(const QList<QByteArray>& messages);
    void flushPending();

    QTcpServer* m_server;
    QPointer<QTcpSocket> m_client;
    QTimer* m_restart;
    QTimer* m_idle;
    QByteArray m_pending;
    bool m_delivering = false;
    QHostAddress m_address;
    quint16 m_port = 0;
    bool m_wanted = false; // open was asked for and close was not
};
