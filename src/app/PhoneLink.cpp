#include "app/PhoneLink.h"

#include "app/ScanCodes.h"
#include "platform/Guarded.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

PhoneLink::PhoneLink(QTcpServer* server, QObject* parent)
    : QObject(parent), m_server(server), m_restart(new QTimer(this))
{
    m_restart->setSingleShot(true);
    m_restart->setInterval(kRestartMs);
    connect(m_restart, &QTimer::timeout, this, platform::guarded(this, &PhoneLink::restart));
    connect(m_server, &QTcpServer::newConnection, this,
            platform::guarded(this, &PhoneLink::acceptConnection));
}

PhoneLink::~PhoneLink()
{
    onConnected = nullptr;
    onMessage = nullptr;
    close();
}

bool PhoneLink::open(const QHostAddress& address, quint16 port)
{
    m_restart->stop();
    if (m_server->isListening())
        m_server->close();
    m_address = address.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : address;
    m_port = port;
    m_wanted = m_server->listen(m_address, m_port);
    return m_wanted;
}

void PhoneLink::close()
{
    m_wanted = false;
    m_restart->stop();
    if (m_client) {
        m_client->disconnect(this);
        m_client->abort();
        m_client->deleteLater();
        m_client.clear();
    }
    if (m_server->isListening())
        m_server->close();
}

bool PhoneLink::isOpen() const
{
    return m_server->isListening();
}

void PhoneLink::acceptConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_client) {
            // One phone at a time: a second one is turned away.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_client = socket;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, platform::guarded(this, &PhoneLink::readClient));
        connect(socket, &QTcpSocket::errorOccurred, this, platform::guarded(this, &PhoneLink::clientError));
        connect(socket, &QTcpSocket::disconnected, this, platform::guarded([this, socket] {
                    if (m_client == socket)
                        m_client.clear();
                    socket->deleteLater();
                }));
        if (onConnected)
            onConnected();
    }
}

void PhoneLink::readClient()
{
    QPointer<QTcpSocket> socket = m_client;
    if (!socket)
        return;
    const QByteArray delivery = socket->readAll();
    for (const QByteArray& message : ScanCodes::splitPhoneDelivery(delivery)) {
        if (onMessage)
            onMessage(message);
    }
}

void PhoneLink::clientError()
{
    // The phone going away is reported as an error too; either way the listener
    // starts again for the next connection, after a pause rather than at once.
    if (m_client) {
        m_client->disconnect(this);
        m_client->deleteLater();
        m_client.clear();
    }
    if (!m_wanted)
        return;
    if (m_server->isListening())
        m_server->close();
    m_restart->start();
}

void PhoneLink::restart()
{
    if (m_wanted && !m_server->isListening())
        m_server->listen(m_address, m_port);
}
