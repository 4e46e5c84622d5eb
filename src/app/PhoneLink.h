#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The listener of the phone scanner on a TCP server: one phone at a time, its
// deliveries cut into messages (see ScanCodes::splitPhoneDelivery). A socket error
// on the phone's connection closes the listener and opens it again after a short
// pause, on the same address and port.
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

private:
    void acceptConnection();
    void readClient();
    void clientError();
    void restart();

    QTcpServer* m_server;
    QPointer<QTcpSocket> m_client;
    QTimer* m_restart;
    QHostAddress m_address;
    quint16 m_port = 0;
    bool m_wanted = false; // open was asked for and close was not
};
