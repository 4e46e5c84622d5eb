#pragma once
#include "app/ScanCodes.h"
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/MainWindowHost.h"
#include "common/ProgressHost.h"

#include <QByteArray>
#include <QString>

#include <memory>

class PhoneLink;
class QTcpServer;

// The main window's scanners: the barcode scanner on a serial port, whose reads
// reach OnRead, and the phone scanner's listener ServerSocket1, whose codes go to
// the scan window or, in keyboard mode, are typed into the focused window of the
// desktop. The code handling by scanner mode lives here too, shared by OnRead and
// the scan window.
class TScannerPart : public virtual TMainWindowHost,
                     public virtual TCodeGridHost,
                     public virtual TProgressHost,
                     public virtual TCommandStateHost
{
public:
    TScannerPart();
    ~TScannerPart() override;

    // Creates the listener and the phone link, children of the main window.
    void buildScanner();

    // Start-up: the serial scanner of [Skaner] COM when UseCOMSkaner is 1, and the
    // listener when UseAndroid is 1; failures leave them off without a message.
    void startComScanner();
    void startPhoneListener();
    // Exit: closes the serial port and the listener.
    void closeScanners();

    // The serial scanner on port `number` at 9600 baud, its reads to OnRead; false,
    // with the reason in `error`, when the port does not open.
    bool openComScanner(int number, QString& error);
    void closeComScanner();
    // One read of the serial scanner.
    void OnRead(const QByteArray& bytes);

    // The phone link's listener on `address` and `port`; false when it cannot listen.
    bool openPhoneListener(const QString& address, int port);
    void closePhoneListener();
    bool phoneListenerActive() const;
    // The phone link's handlers.
    void ServerSocket1ClientConnect();
    void ServerSocket1ClientRead(const QByteArray& message);

    // The code handling of the modes, for a code split into code and tail.
    // Add: false when the code is refused as already in the grid (only looked for
    // with `lookForDuplicate`).
    bool scanAdd(const ScanCodes::CodeTail& code, bool lookForDuplicate);
    void scanVerify(const QString& code);
    // Delete: false when the code is not in the grid.
    bool scanDelete(const QString& code);
    void scanInfo(const ScanCodes::CodeTail& code);
    void scanPrint(const ScanCodes::CodeTail& code, int how);
    // After every handled code: the count field, the grid kind and the commands.
    void afterScan();
    // The first grid row whose code is `code`; -1 when none.
    int findCodeRow(const QString& code) const;
    // The warning sound and balloon of a scanner.
    static void scanWarning(const QString& text, int timeoutMs);

    // Filled by the main window: the count field edK, the grid's delete command.
    virtual void showCodeCount() = 0;
    virtual void deleteSelectedCodeRow() = 0;

    // Phone-scanner listener.
    QTcpServer* ServerSocket1 = nullptr;

private:
    std::unique_ptr<PhoneLink> m_phone;
};
