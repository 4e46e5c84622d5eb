#include "app/PhoneLink.h"

#include "app/ScanCodes.h"
#include "platform/Guarded.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

PhoneLink::PhoneLink(QTcpServer* server, QObject* parent)
    : QObject(parent), m_server(server), m_restart(new QTimer(this)), m_idle(new QTimer(this))
{
    m_restart->setSingleShot(true);
    m_restart->setInterval(kRestartMs);
    connect(m_restart, &QTimer::timeout, this, platform::guarded(this, &PhoneLink::restart));
    m_idle->setSingleShot(true);
    m_idle->setInterval(kIdleMs);
    connect(m_idle, &QTimer::timeout, this, platform::guarded(this, &PhoneLink::flushPending));
    connect(m_server, &QTcpServer::newConnection, this,
            platform::guarded(this, &PhoneLink::acceptConnection));
}

PhoneLink::~PhoneLink()
{
    onConnected = nullptr;
    onMessage = nullptr;
    close();
}

void PhoneLink::setIdleMs(int ms)
{
    m_idle->setInterval(ms);
}

void PhoneLink::dropClient()
{
    m_idle->stop();
    m_pending.clear();
    if (m_client) {
        m_client->disconnect(this);
        m_client->abort();
        m_client->deleteLater();
        m_client.clear();
    }
}

bool PhoneLink::open(const QHostAddress& address, quint16 port)
{
    m_restart->stop();
    // A listener opened anew starts without the connection of the last one.
    dropClient();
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
    dropClient();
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
        // One phone at a time: the new connection replaces the earlier one, which may
        // be a phone that went away without a word.
        dropClient();
        m_client = socket;
        socket->setParent(this);
        socket->setReadBufferSize(64 * 1024);
        connect(socket, &QTcpSocket::readyRead, this, platform::guarded(this, &PhoneLink::readClient));
        connect(socket, &QTcpSocket::errorOccurred, this, platform::guarded(this, &PhoneLink::clientError));
        connect(socket, &QTcpSocket::disconnected, this, platform::guarded([this, socket] {
                    if (m_client == socket) {
                        flushPending();
                        m_client.clear();
                    }
                    socket->deleteLater();
                }));
        if (onConnected)
            onConnected();
    }
}

void PhoneLink::readClient()
{
    if (!m_client)
        return;
    m_pending += m_client->readAll();
    // The messages that have their line end go now; the rest waits for its line end
    // or for the phone to fall quiet.
    qsizetype end = m_pending.size();
    while (end > 0 && m_pending.at(end - 1) != '\r' && m_pending.at(end - 1) != '\n')
        --end;
    const QByteArray complete = m_pending.left(end);
    m_pending.remove(0, end);
    if (m_pending.size() > kMaxPending)
        m_pending.clear();
    if (m_pending.isEmpty())
        m_idle->stop();
    else
        m_idle->start();
    deliver(ScanCodes::splitPhoneDelivery(complete));
}

void PhoneLink::flushPending()
{
    m_idle->stop();
    if (m_delivering && !m_pending.isEmpty()) {
        // Later bytes wait until the messages before them are handled.
        m_idle->start();
        return;
    }
    const QByteArray message = m_pending;
    m_pending.clear();
    deliver(ScanCodes::splitPhoneDelivery(message));
}

void PhoneLink::deliver(const QList<QByteArray>& messages)
{
    const QPointer<PhoneLink> alive(this);
    const bool outer = !m_delivering;
    m_delivering = true;
    for (const QByteArray& message : messages) {
        if (!alive)
            return;
        if (!onMessage)
            break;
        const auto handler = onMessage;
        handler(message);
    }
    if (alive && outer)
        m_delivering = false;
}

void PhoneLink::clientError()
{
    // The phone going away is reported as an error too; either way the listener
    // starts again for the next connection, after a pause rather than at once. What
    // it sent before going is still a message.
    const QPointer<PhoneLink> alive(this);
    flushPending();
    if (!alive)
        return;
    dropClient();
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
