#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSerialPort;

// The serial ports under the names "COM1" … "COM255" that settings and users know.
// A link "dosdevices/com<N>" in the home folder names the device of COMN (any
// device, a USB adapter or a pseudo-terminal); without one, COMN is the serial
// device the system reports as /dev/ttyS<N-1>, and USB adapters follow from
// COM33 on (/dev/ttyUSB0 is COM33) and modems from COM65 on (/dev/ttyACM0 is COM65).
namespace ComPorts {

struct Port
{
    int number = 0;
    QString device;
};

// The device of port `number`; empty when there is none.
QString devicePath(int number);
// Every existing port from 0 to 255, by number.
QList<Port> existing();
// "COM<N>" and the device, as the port list shows a port.
QString listText(const Port& port);
// The port name of a list text or setting: everything before its first blank.
QString portName(const QString& text);
// The number of a port name ("COM12" → 12); -1 when the rest after the first three
// characters is no number.
int portNumber(const QString& name);

} // namespace ComPorts

// A barcode scanner on a serial port: 8 data bits, no parity, one stop bit. The port
// is read on the GUI thread as bytes arrive; each read is handed to OnPortData.
class ComScanner : public QObject
{
    Q_OBJECT
public:
    // Opens port `number` at `baud`; null, with the reason in `error` ("Error
    // opening port COM3" …), when it does not open.
    static std::unique_ptr<ComScanner> open(int number, int baud, QString& error);
    ~ComScanner() override;

    bool IsOpen() const;
    QString portName() const { return m_name; }

    // Receives the bytes of every read.
    std::function<void(const QByteArray&)> OnPortData;

private:
    ComScanner(QSerialPort* port, const QString& name);
    void readPort();

    QSerialPort* m_port;
    QString m_name;
};
