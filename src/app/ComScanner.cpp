#include "app/ComScanner.h"

#include "platform/Guarded.h"
#include "platform/Home.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace ComPorts {

namespace {

// Number ranges of the system's serial device kinds.
struct DeviceKind
{
    const char* prefix;
    int firstNumber;
    int count;
};
constexpr DeviceKind kKinds[] = {{"ttyS", 1, 32}, {"ttyUSB", 33, 32}, {"ttyACM", 65, 32}};

QString linkOf(int number)
{
    return platform::homePath(QStringLiteral("dosdevices/com") + QString::number(number));
}

// The port number of a system serial device; 0 for other devices.
int numberOfDevice(const QString& systemLocation)
{
    const QString name = QFileInfo(systemLocation).fileName();
    for (const DeviceKind& kind : kKinds) {
        const QLatin1String prefix(kind.prefix);
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        const int index = name.mid(prefix.size()).toInt(&ok);
        if (ok && index >= 0 && index < kind.count)
            return kind.firstNumber + index;
    }
    return 0;
}

} // namespace

QString devicePath(int number)
{
    if (number < 0 || number > 255)
        return {};
    const QFileInfo link(linkOf(number));
    if (link.exists())
        return link.filePath();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (numberOfDevice(info.systemLocation()) == number)
            return info.systemLocation();
    }
    return {};
}

QList<Port> existing()
{
    // The system's list is read once: reading it costs far more than the links.
    QMap<int, QString> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (const int n = numberOfDevice(info.systemLocation()); n > 0)
            devices.insert(n, info.systemLocation());
    }
    QList<Port> ports;
    for (int n = 0; n <= 255; ++n) {
        const QFileInfo link(linkOf(n));
        if (link.exists())
            ports.append({n, link.filePath()});
        else if (devices.contains(n))
            ports.append({n, devices.value(n)});
    }
    return ports;
}

QString listText(const Port& port)
{
    return QStringLiteral("COM") + QString::number(port.number) + QLatin1Char(' ') + port.device;
}

QString portName(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

int portNumber(const QString& name)
{
    bool ok = false;
    const int n = name.mid(3).toInt(&ok);
    return ok ? n : -1;
}

} // namespace ComPorts

ComScanner::ComScanner(QSerialPort* port, const QString& name) : m_port(port), m_name(name)
{
    m_port->setParent(this);
    connect(m_port, &QSerialPort::readyRead, this, platform::guarded(this, &ComScanner::readPort));
}

ComScanner::~ComScanner()
{
    OnPortData = nullptr;
    if (m_port->isOpen())
        m_port->close();
}

std::unique_ptr<ComScanner> ComScanner::open(int number, int baud, QString& error)
{
    // The names the messages give a port, as users know them.
    const QString name =
        (number <= 9 ? QStringLiteral("COM") : QStringLiteral("\\\\.\\COM")) + QString::number(number);
    const QString device = ComPorts::devicePath(number);
    auto port = std::make_unique<QSerialPort>();
    // A link in the home folder is opened as the device it names.
    port->setPortName(device.isEmpty() ? name : QFileInfo(device).canonicalFilePath());
    if (device.isEmpty() || !port->open(QIODevice::ReadWrite)) {
        error = QStringLiteral("Error opening port ") + name;
        return nullptr;
    }
    if (!port->setBaudRate(baud) || !port->setDataBits(QSerialPort::Data8) ||
        !port->setParity(QSerialPort::NoParity) || !port->setStopBits(QSerialPort::OneStop)) {
        error = QStringLiteral("Error setting port ") + name + QStringLiteral(" state");
        return nullptr;
    }
    if (!port->clear(QSerialPort::AllDirections)) {
        error = QStringLiteral("Error purging port ") + name;
        return nullptr;
    }
    return std::unique_ptr<ComScanner>(new ComScanner(port.release(), name));
}

bool ComScanner::IsOpen() const
{
    return m_port->isOpen();
}

void ComScanner::readPort()
{
    // Only the bytes actually read are handed on, all of them. A handler may open a
    // window with its own event loop (a message, the code information, a preview);
    // the bytes of a scan made meanwhile wait in the port's buffer, and the port does
    // not signal them again, so whatever is buffered after a handler is handled too.
    // The loop ends when a handler ran without new bytes arriving.
    const QPointer<ComScanner> alive(this);
    while (alive && m_port->isOpen() && m_port->bytesAvailable() > 0 && OnPortData) {
        const QByteArray bytes = m_port->readAll();
        if (bytes.isEmpty())
            break;
        // A copy, so that a handler that closes the scanner does not destroy the
        // function it runs in.
        const auto handler = OnPortData;
        handler(bytes);
    }
}
