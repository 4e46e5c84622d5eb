/*
 * Connects the serial and the phone scanner to the code grid. Serial bytes arrive in OnRead, are
 * assembled into codes and go to the mode held in Shoes::SkanerMode. Phone messages arrive through
 * PhoneLink and are either typed as keyboard input or passed to the scan window, with a progress
 * bar during a batch. The open serial port, its mode and the batch flag are shared through Shoes.
 * buildScanner has to run before the phone listener can be opened.
 */
#include "app/ScannerPart.h"

#include "app/AndroidFRM.h"
#include "app/ComScanner.h"
#include "app/PhoneLink.h"
#include "app/ScanLookups.h"
#include "app/ShellSettings.h"
#include "app/Skan.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyboardInput.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/TrayNotifier.h"
#include "platform/Wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QHostAddress>
#include <QProgressBar>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

const QString kWarningTitle = u"Textorian предупреждение!!!"_s;

} // namespace

TScannerPart::TScannerPart() = default;

TScannerPart::~TScannerPart()
{
    closeScanners();
}

// The server belongs to the main form and the link to this object. PhoneLink uses the server when
// it closes, so the server has to outlive m_phone.
void TScannerPart::buildScanner()
{
    ServerSocket1 = new QTcpServer(mainForm());
    ServerSocket1->setObjectName(u"ServerSocket1"_s);
    m_phone = std::make_unique<PhoneLink>(ServerSocket1);
    m_phone->onConnected = [this] { ServerSocket1ClientConnect(); };
    m_phone->onMessage = [this](const QByteArray& message) { ServerSocket1ClientRead(message); };
}

// ---------------------------------------------------------------------------
// Start-up and exit

void TScannerPart::startComScanner()
{
    // Cleared first, so each early return below leaves the scanner marked as off.
    Shoes::ComSkanerOn = false;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    if (AppSettings::readInt(ini, ShellSettings::UseCOMSkaner) != 1)
        return;
    const QString name = ComPorts::portName(AppSettings::read(ini, ShellSettings::COM));
    const int number = ComPorts::portNumber(name);
    if (number < 0 || ComPorts::devicePath(number).isEmpty())
        return;
    QString error;
    if (!openComScanner(number, error))
        return;
    const int mode = AppSettings::readInt(ini, ShellSettings::SkanerMode);
    // Values outside 1 to 4 become 0, which OnRead treats as adding to the grid. The modes are
    // read only once the port is open.
    Shoes::SkanerMode = mode >= 1 && mode <= 4 ? mode : 0;
    const int print = AppSettings::readInt(ini, ShellSettings::PrintMode);
    Shoes::SkanerPrint = print == 1 || print == 2 ? print : 0;
}

void TScannerPart::startPhoneListener()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    if (AppSettings::readInt(ini, ShellSettings::UseAndroid) == 1) {
        bool ok = false;
        const int port = AppSettings::read(ini, ShellSettings::AndPort).trimmed().toInt(&ok);
        // The result is not used: a listener that cannot open leaves start-up to go on without a
        // message.
        if (ok)
            openPhoneListener(AppSettings::read(ini, ShellSettings::AndIP), port);
    }
    // Read whether or not the listener is in use, so the keyboard mode is already set when it is
    // opened later.
    Shoes::AndServer = AppSettings::readBool(ini, ShellSettings::AndServer);
}

void TScannerPart::closeScanners()
{
    closeComScanner();
    if (m_phone)
        m_phone->close();
}

// ---------------------------------------------------------------------------
// Serial scanner

bool TScannerPart::openComScanner(int number, QString& error)
{
    // The earlier port is closed before the new one is opened, so the same port can be opened
    // again. If opening then fails, no scanner is left open.
    closeComScanner();
    std::unique_ptr<ComScanner> port = ComScanner::open(number, 9600, error);
    if (!port || !port->IsOpen())
        return false;
    port->OnPortData = [this](const QByteArray& bytes) { OnRead(bytes); };
    // Ownership passes to the shared pointer here; closeComScanner deletes it.
    Shoes::ComSkaner = port.release();
    Shoes::ComSkanerOn = true;
    return true;
}

// Can be called repeatedly: deleting a null pointer does nothing, and the pointer is reset after
// each delete.
void TScannerPart::closeComScanner()
{
    delete Shoes::ComSkaner;
    Shoes::ComSkaner = nullptr;
    Shoes::ComSkanerOn = false;
}

void TScannerPart::OnRead(const QByteArray& bytes)
{
    platform::trayNotifier().hideBalloon();
    // SkanBuf keeps the start of a code between reads, so one code may arrive in several calls.
    const ScanCodes::Assembly read = ScanCodes::assemble(Shoes::SkanBuf, bytes);
    // The message does not end the call; codes completed by the same read are still handled below.
    if (read.overflow) {
        platform::prompt().showMessage(u"Ошибка! Сканер не настроен. Установите суффикс перевода строки "
                                       u"сканированием настроечных кодов"_s);
    }
    // Every code the read completed is handled, in order.
    for (const QString& text : read.codes) {
        if (ScanCodes::isEan(text)) {
            scanWarning(u"Вы отсканировали EAN, вместо DataMatrix"_s, 5000);
            // The warning appears in either case. The EAN goes on only when the scan window exists
            // and its box is ticked; otherwise it is neither logged nor handled.
            if (!frmSkan || !frmSkan->cbEanYes->isChecked())
                continue;
        }
        QString scanned = text;
        // A leading separator must go before the split: splitCodeTail would find it at position 0
        // and return an empty code with everything in the tail.
        if (scanned.startsWith(QChar(ScanCodes::kGs)))
            scanned.remove(0, 1);
        const ScanCodes::CodeTail code = ScanCodes::splitCodeTail(scanned);
        // Logged before the mode acts, so a duplicate or a code not found in the grid is in the
        // log too.
        ScanCodes::writeScannerLog(scanned);
        switch (Shoes::SkanerMode) {
        case 1:
            scanVerify(code.code);
            break;
        case 2:
            scanDelete(code.code);
            break;
        case 3:
            scanInfo(code);
            break;
        case 4:
            scanPrint(code, Shoes::SkanerPrint);
            break;
        default:
            scanAdd(code, true);
            break;
        }
        afterScan();
    }
}

// ---------------------------------------------------------------------------
// Modes

int TScannerPart::findCodeRow(const QString& code) const
{
    for (int row = 0; row < sgKod->RowCount(); ++row) {
        if (sgKod->Cells(1, row) == code)
            return row;
    }
    return -1;
}

void TScannerPart::scanWarning(const QString& text, int timeoutMs)
{
    QApplication::beep();
    platform::trayNotifier().hideBalloon();
    platform::trayNotifier().balloon(kWarningTitle, text, platform::BalloonKind::Warning, timeoutMs);
}

// Returns false only for a duplicate, which leaves the grid and its selection as they were.
bool TScannerPart::scanAdd(const ScanCodes::CodeTail& code, bool lookForDuplicate)
{
    // A single row without a code is the empty table. It is filled in place; appending would leave
    // a blank first row.
    if (sgKod->RowCount() == 1 && sgKod->Cells(1, 0).isEmpty()) {
        sgKod->setRows(0, {u"1"_s, code.code, code.tail});
    } else {
        const int found = lookForDuplicate ? findCodeRow(code.code) : -1;
        if (found >= 0) {
            scanWarning(u"Код уже присутствует в таблице (строка "_s + QString::number(found + 1) +
                            u"), он не будет добавлен"_s,
                        10000);
            return false;
        }
        // The old row count is the index of the new row, and the number shown is one higher: with
        // 3 rows the new one has index 3 and number 4.
        const int row = sgKod->RowCount();
        sgKod->setRowCount(row + 1);
        sgKod->setRows(row, {QString::number(row + 1), code.code, code.tail});
    }
    sgKod->setRow(sgKod->RowCount() - 1);
    return true;
}

void TScannerPart::scanVerify(const QString& code)
{
    const int row = findCodeRow(code);
    if (row < 0) {
        platform::prompt().showMessage(
            u"Считанный код не найден в таблице. Попробуйте отсканировать его снова"_s);
        return;
    }
    // The mark goes into column 3, so the grid needs at least four columns; it is widened at the
    // first code found.
    if (sgKod->ColCount() < 4)
        sgKod->setColCount(4);
    sgKod->setRow(row);
    sgKod->setCells(3, row, u"НАЙДЕН"_s);
}

bool TScannerPart::scanDelete(const QString& code)
{
    const int row = findCodeRow(code);
    if (row < 0) {
        scanWarning(u"Отсканированный код не найден в таблице"_s, 10000);
        return false;
    }
    // deleteSelectedCodeRow takes no row, so the one to delete has to be selected first.
    sgKod->setRow(row);
    deleteSelectedCodeRow();
    return true;
}

void TScannerPart::scanInfo(const ScanCodes::CodeTail& code)
{
    // whole() includes the separators splitCodeTail put in, so it can differ from the text the
    // scanner sent.
    scanLookups().showCodeInformation(code.code, code.whole());
}

// The grid is cut down to this one code, so codes gathered before are gone after a print scan.
void TScannerPart::scanPrint(const ScanCodes::CodeTail& code, int how)
{
    if (sgKod->RowCount() > 1)
        btnClearClick();
    sgKod->setRows(0, {u"1"_s, code.code, code.tail});
    // The label is printed for the selected row, so the row is selected and its product columns
    // are filled before printing. With `how` at 0 the columns are not filled.
    sgKod->setRow(0);
    if (how == 1 || how == 2)
        scanLookups().fillProductColumns(how);
    scanLookups().printSelectedLabel();
}

// Runs after each handled code in all modes, also when the code was refused or not found.
void TScannerPart::afterScan()
{
    showCodeCount();
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    refreshCommandState();
}

// ---------------------------------------------------------------------------
// Phone scanner

bool TScannerPart::openPhoneListener(const QString& address, int port)
{
    // The range is checked before the cast below, which would turn 65536 into 0.
    if (!m_phone || port <= 0 || port > 65535)
        return false;
    QHostAddress host;
    // A blank address leaves `host` null, which PhoneLink::open takes as any IPv4 address. Other
    // text that is no address is refused.
    if (!address.trimmed().isEmpty() && !host.setAddress(address.trimmed()))
        return false;
    return m_phone->open(host, quint16(port));
}

void TScannerPart::closePhoneListener()
{
    if (m_phone)
        m_phone->close();
}

// Asks the server itself, so it is also false during the short pause before PhoneLink listens
// again after an error.
bool TScannerPart::phoneListenerActive() const
{
    return ServerSocket1 && ServerSocket1->isListening();
}

void TScannerPart::ServerSocket1ClientConnect()
{
    if (AndroidFRM)
        AndroidFRM->accept();
}

// Gets one message at a time from PhoneLink. Batch marks only set the flag and the bar; a code
// then goes one way, to the keyboard or to the scan window.
void TScannerPart::ServerSocket1ClientRead(const QByteArray& message)
{
    const ScanCodes::PhoneMessage m = ScanCodes::parsePhoneMessage(message);
    switch (m.kind) {
    case ScanCodes::PhoneMessage::Kind::Nothing:
        return;
    case ScanCodes::PhoneMessage::Kind::BatchEnd:
        ProgressBar1->setValue(0);
        ProgressBar1->hide();
        Shoes::AndBatch = false;
        return;
    case ScanCodes::PhoneMessage::Kind::BatchStart:
        Shoes::AndBatch = true;
        ProgressBar1->setMaximum(m.count);
        // The bar starts at 1 and each code adds 1. With a count of 5 it is full after the fourth
        // code; the fifth would set 6, which QProgressBar ignores as out of range.
        ProgressBar1->setValue(1);
        ProgressBar1->show();
        platform::pumpEvents();
        return;
    case ScanCodes::PhoneMessage::Kind::Code:
        break;
    }
    if (Shoes::AndServer) {
        const QString typed = ScanCodes::keyboardText(m.text);
        // A message without typeable characters is skipped. The wait follows only when the text
        // was typed, and it separates one code's input from the next.
        if (!typed.isEmpty() && platform::keyboardInput().typeText(typed)) {
            platform::pumpEvents();
            platform::pumpWait(20, platform::Pause::TakesInput);
        }
        return;
    }
    if (frmSkan)
        frmSkan->ReadNewDM(ScanCodes::phoneCode(m.text));
    // Outside a batch the bar is left alone. Events are handled here so that it is redrawn while
    // more codes follow.
    if (Shoes::AndBatch) {
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        platform::pumpEvents();
    }
}
