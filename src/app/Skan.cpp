/*
 * Runs the scan window: takes a code, handles it by the chosen mode and sets up the serial and
 * phone scanners. Text from the input field passes through edStringScanerExit into ReadNewDM,
 * which strips and checks it, splits it into code and tail, logs it and calls the main window's
 * handler for the checked mode. FormActivate loads the settings into the controls, BitBtn1Click
 * and the connect buttons write them back, and FormClose offers the printed codes for the main
 * grid. The main window is reached through the global Markirovka, which is tested for null before
 * use.
 */
#include "app/Skan.h"

#include "app/AndroidFRM.h"
#include "app/ComScanner.h"
#include "app/Markirovka.h"
#include "app/ScanCodes.h"
#include "app/ShellSettings.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyboardInput.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/TrayNotifier.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSysInfo>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace platform::controls;

TfrmSkan* frmSkan = nullptr;

namespace {

QRadioButton* radio(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* r = platform::make<QRadioButton>(parent, name);
    r->setText(text);
    r->setToolTip(hint);
    return r;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title)
{
    auto* g = platform::make<QGroupBox>(parent, name);
    g->setTitle(title);
    return g;
}

void showTwoLines(const QString& first, const QString& second)
{
    platform::prompt().showMessage(first + u"\n"_s + second);
}

} // namespace

// Builds the controls first and connects them last, so values set on the way, such as the checked
// rbAdd, run no handler. The settings are read in FormActivate.
TfrmSkan::TfrmSkan(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"frmSkan"_s);
    setCaption(u"Сканируем Data Matrix"_s);
    auto* v = new QVBoxLayout(this);

    // Scanners.
    auto* scanners = new QHBoxLayout;
    auto* com = new QVBoxLayout;
    UseCOMSkan = check(this, "UseCOMSkan", u"СОМ-сканер"_s);
    Panel2 = group(this, "Panel2", u"СОМ-порт"_s);
    auto* comRow = new QHBoxLayout(Panel2);
    SkanerCOM = list(Panel2, "SkanerCOM");
    SkanerCOM->setMinimumWidth(160);
    bbOpen = button(Panel2, "bbOpen", u"Подключить"_s);
    bbClose = button(Panel2, "bbClose", u"Отключить"_s);
    bbClose->hide();
    comRow->addWidget(SkanerCOM, 1);
    comRow->addWidget(bbOpen);
    comRow->addWidget(bbClose);
    Panel2->hide();
    com->addWidget(UseCOMSkan);
    com->addWidget(Panel2);
    com->addStretch();

    auto* phone = new QVBoxLayout;
    cbAndr = check(this, "cbAndr", u"Android-сканер"_s);
    pAndr = group(this, "pAndr", QString());
    auto* andRow = new QHBoxLayout(pAndr);
    cbIpMy = list(pAndr, "cbIpMy");
    cbIpMy->setMinimumWidth(130);
    edPort = edit(pAndr, "edPort");
    edPort->setMaxLength(5);
    edPort->setText(u"7778"_s);
    edPort->setFixedWidth(60);
    // Digits only; Backspace and the clipboard keys work as in any field.
    edPort->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,5}"_s), edPort));
    bbOpenAndro = button(pAndr, "bbOpenAndro", u"Подключить"_s);
    bbCloseAndro = button(pAndr, "bbCloseAndro", u"Отключить"_s);
    bbCloseAndro->hide();
    andRow->addWidget(cbIpMy, 1);
    andRow->addWidget(edPort);
    andRow->addWidget(bbOpenAndro);
    andRow->addWidget(bbCloseAndro);
    pAndr->hide();
    phone->addWidget(cbAndr);
    phone->addWidget(pAndr);
    phone->addStretch();
    scanners->addLayout(com, 1);
    scanners->addLayout(phone, 1);
    v->addLayout(scanners);

    edStringScaner = edit(this, "edStringScaner");
    v->addWidget(edStringScaner);

    gbMode = group(this, "gbMode", u"Режим работы сканера"_s);
    auto* modes = new QGridLayout(gbMode);
    rbAdd = radio(gbMode, "rbAdd", u"Добавление кодов в таблицу"_s,
                  u"Каждый отсканированный код будет добавляться в последнюю строчку таблицы"_s);
    rbVerify =
        radio(gbMode, "rbVerify", u"Сверка кодов в таблице с оригиналом"_s,
              u"При совпадении отсканированного кода с кодом в таблице  строка станет зеленой, если не "
              u"найдена, красной"_s);
    rbDell = radio(gbMode, "rbDell", u"Удаление кодов при совпадении"_s,
                   u"При совпадении кода в таблице с отсканированным, он будет удален в таблице"_s);
    rbInfo = radio(gbMode, "rbInfo", u"Получение информации о коде"_s);
    rbPrint = radio(gbMode, "rbPrint", u"Печать дубликата этикетки"_s);
    rbAdd->setChecked(true);
    cbEanYes = check(gbMode, "cbEanYes", u"Пропускать EAN 13"_s);
    // The order of these items is data: the index is stored as PrintMode, restored in FormActivate
    // and passed to scanPrint as `how`.
    cbPrintStiker = list(gbMode, "cbPrintStiker",
                         {u"Только datamatrix"_s, u"Заполнять по ГТИН"_s, u"Заполнять из ГС1 РУС"_s});
    cbPrintStiker->setCurrentIndex(0);
    cbPrintStiker->hide();
    modes->addWidget(rbAdd, 0, 0);
    modes->addWidget(cbEanYes, 0, 1);
    modes->addWidget(rbVerify, 1, 0);
    modes->addWidget(rbDell, 2, 0);
    modes->addWidget(rbInfo, 3, 0);
    modes->addWidget(rbPrint, 4, 0);
    modes->addWidget(cbPrintStiker, 4, 1);
    v->addWidget(gbMode);

    // Hidden record of the printed labels: number, code and tail. It starts with one row, so a
    // single row with an empty code column means that nothing is recorded.
    sgPrint = platform::make<platform::StringGrid>(this, "sgPrint");
    sgPrint->setColCount(3);
    sgPrint->setRowCount(1);
    sgPrint->hide();

    auto* buttons = new QHBoxLayout;
    sbCheckTSD = button(this, "sbCheckTSD", u"Сравнить с выгрузкой из ТСД"_s);
    BitBtn1 = button(this, "BitBtn1", u"Сохранить настройки"_s);
    bbCloseForm = button(this, "bbCloseForm", u"Закрыть окно"_s);
    buttons->addWidget(sbCheckTSD);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(bbCloseForm);
    v->addLayout(buttons);
    // In a dialog, Enter in a line edit clicks an auto-default button. A scanner that ends its
    // code with Enter would otherwise press one of these with each scan.
    for (QPushButton* b : {bbOpen, bbClose, bbOpenAndro, bbCloseAndro, sbCheckTSD, BitBtn1, bbCloseForm})
        b->setAutoDefault(false);

    // editingFinished comes on Enter and also when the field loses focus, for instance to a
    // message box; m_ready in edStringScanerExit keeps the second signal from handling the code
    // again.
    connect(edStringScaner, &QLineEdit::editingFinished, this,
            platform::guarded(this, &TfrmSkan::edStringScanerExit));
    // Checking a mode, in code as by a click, runs its handler.
    const auto onChecked = [this](QRadioButton* r, void (TfrmSkan::*handler)()) {
        // A change of mode toggles two buttons, and only the one switched on runs its handler.
        // Checking a button that is already checked emits nothing, so FormActivate sets the
        // visibility of cbPrintStiker itself.
        connect(r, &QRadioButton::toggled, this, platform::guarded([this, handler](bool on) {
                    if (on)
                        (this->*handler)();
                }));
    };
    onChecked(rbAdd, &TfrmSkan::rbAddClick);
    onChecked(rbVerify, &TfrmSkan::rbVerifyClick);
    onChecked(rbDell, &TfrmSkan::rbDellClick);
    onChecked(rbInfo, &TfrmSkan::rbInfoClick);
    onChecked(rbPrint, &TfrmSkan::rbPrintClick);
    // Has to be clicked, not toggled: rbVerifyClick, rbDellClick and rbInfoClick uncheck this box
    // in code, and with toggled that would run cbEanYesClick, which switches straight back to
    // rbAdd.
    connect(cbEanYes, &QCheckBox::clicked, this, platform::guarded(this, &TfrmSkan::cbEanYesClick));
    // activated reports only the user's choice, so restoring the index in FormActivate does not
    // clear the input field.
    connect(cbPrintStiker, &QComboBox::activated, this,
            platform::guarded(this, &TfrmSkan::cbPrintStikerChange));
    connect(SkanerCOM, &QComboBox::activated, this, platform::guarded(this, &TfrmSkan::focusInput));
    // toggled also fires for setChecked in code; FormActivate relies on this to show the scanner
    // panels and fill their lists.
    connect(UseCOMSkan, &QCheckBox::toggled, this, platform::guarded(this, &TfrmSkan::UseCOMSkanClick));
    connect(cbAndr, &QCheckBox::toggled, this, platform::guarded(this, &TfrmSkan::cbAndrClick));
    connect(bbOpen, &QPushButton::clicked, this, platform::guarded(this, &TfrmSkan::bbOpenClick));
    connect(bbClose, &QPushButton::clicked, this, platform::guarded(this, &TfrmSkan::bbCloseClick));
    connect(bbOpenAndro, &QPushButton::clicked, this, platform::guarded(this, &TfrmSkan::bbOpenAndroClick));
    connect(bbCloseAndro, &QPushButton::clicked, this, platform::guarded(this, &TfrmSkan::bbCloseAndroClick));
    connect(sbCheckTSD, &QPushButton::clicked, this, platform::guarded(this, &TfrmSkan::sbCheckTSDClick));
    connect(BitBtn1, &QPushButton::clicked, this, platform::guarded(this, &TfrmSkan::BitBtn1Click));
    connect(bbCloseForm, &QPushButton::clicked, this, platform::guarded([this] { close(); }));
    resize(640, 330);
}

// ---------------------------------------------------------------------------
// Showing and activation

void TfrmSkan::FormShow()
{
    // mapTo gives a control's offset inside the main window. With that window at x 100 and
    // PageControl1 at offset 5, the form goes to 100 + 5 + 10 = 115.
    if (Markirovka)
        move(Markirovka->x() + Markirovka->PageControl1->mapTo(Markirovka, QPoint(0, 0)).x() + 10,
             Markirovka->y() + Markirovka->pViborDoc->mapTo(Markirovka, QPoint(0, 0)).y() + 53);
}

void TfrmSkan::FormActivate()
{
    m_ready = true;
    // The layout of the keyboard is not switched here: the desktop owns it. A code
    // typed in the Russian layout is refused with a message instead (ReadNewDM).
    edStringScaner->clear();
    edStringScaner->setFocus();
    SkanerCOM->setEnabled(!Shoes::ComSkanerOn);
    bbClose->setVisible(Shoes::ComSkanerOn);
    bbOpen->setVisible(!Shoes::ComSkanerOn);
    SkanerCOM->clear();

    MyIniFiles::TIniFile ini(platform::settingsFile());
    // The position in this array is the stored SkanerMode, 0 to 4. BitBtn1Click repeats the order,
    // and its tests for modes 1 and 4 mean rbVerify and rbPrint.
    QRadioButton* const modes[] = {rbAdd, rbVerify, rbDell, rbInfo, rbPrint};
    const int mode = AppSettings::readInt(ini, ShellSettings::SkanerMode);
    // The saved mode is shown, not saved again: saving here, before the scanner
    // boxes are read, would close the COM scanner and forget its port.
    m_activating = true;
    // A stored number outside the array, such as 7, selects rbAdd.
    modes[mode >= 0 && mode <= 4 ? mode : 0]->setChecked(true);
    m_activating = false;
    if (rbPrint->isChecked()) {
        cbPrintStiker->show();
        const int print = AppSettings::readInt(ini, ShellSettings::PrintMode);
        cbPrintStiker->setCurrentIndex(print >= 0 && print <= 2 ? print : 0);
    } else {
        cbPrintStiker->hide();
    }
    UseCOMSkan->setChecked(AppSettings::readInt(ini, ShellSettings::UseCOMSkaner) == 1);
    const QString saved = AppSettings::read(ini, ShellSettings::COM);
    const QString name = ComPorts::portName(saved);
    if (AppSettings::readInt(ini, ShellSettings::UseAndroid) == 1) {
        // Comes before the search for the saved address: checking the box fills cbIpMy through
        // cbAndrClick. If the address is no longer in the list, the current selection stays.
        cbAndr->setChecked(true);
        edPort->setText(AppSettings::read(ini, ShellSettings::AndPort));
        const QString ip = AppSettings::read(ini, ShellSettings::AndIP);
        const int at = cbIpMy->findText(ip);
        if (at >= 0)
            cbIpMy->setCurrentIndex(at);
        // The buttons follow the listener itself rather than the setting, since UseAndroid can be
        // 1 while the listener is closed.
        const bool open = Markirovka && Markirovka->phoneListenerActive();
        bbCloseAndro->setVisible(open);
        bbOpenAndro->setVisible(!open);
    } else {
        cbAndr->setChecked(false);
    }
    const int number = ComPorts::portNumber(name);
    // Checking UseCOMSkan above may have filled the list through its handler. It is emptied again
    // so that the saved port can stand alone in it.
    SkanerCOM->clear();
    // The saved port is offered alone while its device still exists; otherwise the ports present
    // now are listed for a new choice.
    if (name.startsWith(u"COM"_s) && number >= 0 && !ComPorts::devicePath(number).isEmpty()) {
        SkanerCOM->addItem(saved);
        SkanerCOM->setCurrentIndex(0);
    } else {
        for (const ComPorts::Port& port : ComPorts::existing())
            SkanerCOM->addItem(ComPorts::listText(port));
    }
}

void TfrmSkan::resetInput()
{
    edStringScaner->clear();
    // A hidden form does not ask for the focus here, unlike in focusInput, which asks in either
    // case.
    if (isVisible())
        edStringScaner->setFocus();
}

void TfrmSkan::focusInput()
{
    edStringScaner->setFocus();
}

// ---------------------------------------------------------------------------
// Codes

void TfrmSkan::edStringScanerExit()
{
    const QString text = edStringScaner->text().trimmed();
    if (text.isEmpty() || !m_ready)
        return;
    // Lowered before the work starts, because messages shown by ReadNewDM take the focus and bring
    // this handler up again. Each return of ReadNewDM has to raise it, or later input in the field
    // would be ignored until the next activation.
    m_ready = false;
    ReadNewDM(text);
}

void TfrmSkan::ReadNewDM(const QString& input)
{
    platform::trayNotifier().hideBalloon();
    QString text = input;
    // At most one character 232 and then one kGs are dropped, in this order: 232, kGs, 01 becomes
    // 01, while kGs, 232, 01 keeps its 232.
    if (text.startsWith(QChar(232)))
        text.remove(0, 1);
    if (text.startsWith(QChar(ScanCodes::kGs)))
        text.remove(0, 1);
    if (text.isEmpty()) {
        m_ready = true;
        return;
    }
    // While AndBatch is set, the keyboard and EAN checks are passed over, and the duplicate search
    // in scanAdd is switched off as well.
    if (!Shoes::AndBatch) {
        const platform::KeyboardInput& keyboard = platform::keyboardInput();
        bool refused = false;
        if (keyboard.capsLockOn()) {
            showTwoLines(u"У Вас нажата клавиша CapsLock. Считанные данные не корректны"_s,
                         u"Отключите ее и повторите сканирование"_s);
            refused = true;
        } else if (keyboard.russianLayout()) {
            showTwoLines(u"У Вас включена русская расклыдка клавиатуры. Считанные данные не корректны"_s,
                         u"Переключите раскладку на английскую и повторите сканирование"_s);
            refused = true;
        }
        if (refused) {
            m_ready = true;
            edStringScaner->clear();
            edStringScaner->setFocus();
            return;
        }
        // The warning comes in either case. With cbEanYes unchecked the code ends here; with it
        // checked the EAN goes on to the chosen mode like another code.
        if (ScanCodes::isEan(text)) {
            TScannerPart::scanWarning(u"Вы отсканировали EAN, вместо DataMatrix"_s, 10000);
            resetInput();
            if (!cbEanYes->isChecked()) {
                m_ready = true;
                return;
            }
        }
    }
    // A text with this mark is answered with a notice and never reaches the log or the grid.
    if (text.contains(u"_ACS_CFG_"_s)) {
        QApplication::beep();
        platform::trayNotifier().balloon(u"Textorian информация!!!"_s,
                                         u"К программе подключен Android сканер"_s,
                                         platform::BalloonKind::Info, 10000);
        resetInput();
        m_ready = true;
        return;
    }
    const ScanCodes::CodeTail code = ScanCodes::splitCodeTail(text, true);
    // Logged before the mode is looked at, so a code that is then refused as a duplicate is in the
    // log too.
    ScanCodes::writeScannerLog(code.whole());
    if (!Markirovka) {
        m_ready = true;
        return;
    }
    if (rbAdd->isChecked()) {
        // A refused code has changed nothing in the grid, so afterScan is skipped; the input is
        // emptied for the next scan.
        if (!Markirovka->scanAdd(code, !Shoes::AndBatch)) {
            resetInput();
            m_ready = true;
            return;
        }
    } else if (rbDell->isChecked()) {
        if (Markirovka->scanDelete(code.code))
            edStringScaner->clear();
    } else if (rbVerify->isChecked()) {
        Markirovka->scanVerify(code.code);
        edStringScaner->clear();
    } else if (rbInfo->isChecked()) {
        Markirovka->scanInfo(code);
    } else if (rbPrint->isChecked()) {
        // Recorded before printing, and scanPrint returns no result, so the record holds the codes
        // sent to print, whatever came of them.
        recordPrinted(code.code, code.tail);
        Markirovka->scanPrint(code, cbPrintStiker->currentIndex());
    }
    Markirovka->afterScan();
    m_ready = true;
    resetInput();
}

void TfrmSkan::recordPrinted(const QString& code, const QString& tail)
{
    // The first code fills the empty starting row; later ones are appended. With one row filled,
    // the next code goes to row index 1 and gets the number 2. Repeated codes are recorded again.
    if (sgPrint->RowCount() == 1 && sgPrint->Cells(1, 0).isEmpty()) {
        sgPrint->setRows(0, {u"1"_s, code, tail});
        return;
    }
    const int row = sgPrint->RowCount();
    sgPrint->setRowCount(row + 1);
    sgPrint->setRows(row, {QString::number(row + 1), code, tail});
}

// ---------------------------------------------------------------------------
// Modes and options

void TfrmSkan::rbAddClick()
{
    cbPrintStiker->hide();
    focusInput();
}

void TfrmSkan::rbVerifyClick()
{
    cbEanYes->setChecked(false);
    cbPrintStiker->hide();
    // Choosing this mode saves it at once, which also prepares the grids' column 3. If the COM
    // scanner is on, that save closes the window too.
    if (!m_activating)
        BitBtn1Click();
    focusInput();
}

void TfrmSkan::rbDellClick()
{
    cbPrintStiker->hide();
    cbEanYes->setChecked(false);
    focusInput();
}

void TfrmSkan::rbInfoClick()
{
    cbPrintStiker->hide();
    cbEanYes->setChecked(false);
    focusInput();
}

void TfrmSkan::rbPrintClick()
{
    cbPrintStiker->show();
    // The warning needs a visible form and a code in the first grid row; an empty grid has nothing
    // to lose.
    if (isVisible() && Markirovka && !Markirovka->sgKod->Cells(1, 0).isEmpty())
        showTwoLines(u"Внимание! Все данные в таблице будут очищены"_s,
                     u"Сохраните их до первого сканирования"_s);
    focusInput();
}

void TfrmSkan::cbEanYesClick()
{
    // The EAN option belongs to adding, so a click on it, to check or to uncheck, selects that
    // mode. rbAddClick leaves the box as clicked.
    rbAdd->setChecked(true);
    focusInput();
}

void TfrmSkan::cbPrintStikerChange()
{
    edStringScaner->clear();
    focusInput();
}

void TfrmSkan::BitBtn1Click()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    QRadioButton* const modes[] = {rbAdd, rbVerify, rbDell, rbInfo, rbPrint};
    int mode = 0;
    for (int i = 0; i < 5; ++i) {
        if (modes[i]->isChecked())
            mode = i;
    }
    AppSettings::write(ini, ShellSettings::SkanerMode, QString::number(mode));
    Shoes::SkanerMode = mode;
    // Empties column 3 in both grids, adding it where it is missing, so earlier marks, including
    // the status texts of sbCheckTSDClick, do not mix with a new verification. Width 0 then keeps
    // the column out of sight.
    if (mode == 1 && Markirovka) {
        for (platform::StringGrid* grid : {Markirovka->sgKod, Markirovka->sgKodZ}) {
            if (grid->ColCount() < 4)
                grid->setColCount(4);
            for (int row = 0; row < grid->RowCount(); ++row)
                grid->setCells(3, row, QString());
        }
        for (int col = 0; col < Markirovka->sgKod->ColCount(); ++col)
            Markirovka->sgKodZ->setColWidths(col, Markirovka->sgKod->ColWidths(col));
        Markirovka->sgKod->setColWidths(3, 0);
        Markirovka->sgKodZ->setColWidths(3, 0);
    }
    // Other modes leave the stored print choice alone, so it is back when printing is chosen
    // again.
    if (mode == 4) {
        AppSettings::write(ini, ShellSettings::PrintMode, QString::number(cbPrintStiker->currentIndex()));
        Shoes::SkanerPrint = cbPrintStiker->currentIndex();
    }
    // Only the switch-off is saved here. The value 1 is written by bbOpenAndroClick, once the
    // pairing window has been accepted.
    if (!cbAndr->isChecked())
        AppSettings::write(ini, ShellSettings::UseAndroid, u"0"_s);
    // An unchecked box closes the port and deletes its key, so the next activation lists the
    // existing ports instead of a saved one.
    if (!UseCOMSkan->isChecked()) {
        if (Markirovka)
            Markirovka->closeComScanner();
        Shoes::ComSkanerOn = false;
        AppSettings::write(ini, ShellSettings::UseCOMSkaner, u"0"_s);
        ini.DeleteKey(AppSettings::sectionOf(ShellSettings::COM), AppSettings::nameOf(ShellSettings::COM));
        focusInput();
    } else if (Shoes::ComSkanerOn) {
        // Reached only with an open scanner. If the box is checked but no port is open, no COM
        // settings are written and the window stays open for bbOpenClick.
        AppSettings::write(ini, ShellSettings::UseCOMSkaner, u"1"_s);
        AppSettings::write(ini, ShellSettings::COM, SkanerCOM->currentText());
        close();
    }
}

// ---------------------------------------------------------------------------
// COM scanner

void TfrmSkan::FillComList()
{
    SkanerCOM->clear();
    for (const ComPorts::Port& port : ComPorts::existing())
        SkanerCOM->addItem(ComPorts::listText(port));
    if (SkanerCOM->count() > 0)
        SkanerCOM->setCurrentIndex(0);
}

void TfrmSkan::UseCOMSkanClick()
{
    Panel2->setVisible(UseCOMSkan->isChecked());
    if (UseCOMSkan->isChecked())
        FillComList();
}

void TfrmSkan::bbOpenClick()
{
    const QString text = SkanerCOM->currentText();
    if (text.isEmpty()) {
        platform::prompt().messageDlg(u"Вы не выбрали порт подключения сканера ШК"_s,
                                      platform::MsgType::Error, platform::Button::OK);
        SkanerCOM->setFocus();
        return;
    }
    // Drops the three letters in front of the number: COM12 gives 12. A remainder that is no
    // integer is reported as a missing port.
    const QString rest = ComPorts::portName(text).mid(3);
    bool ok = false;
    const int number = rest.toInt(&ok);
    if (!ok) {
        platform::prompt().showMessage(u"Порта "_s + rest + u" не существует"_s);
        return;
    }
    if (!Markirovka)
        return;
    QString error;
    // The settings are written only after the port has opened, so a failed attempt leaves the
    // earlier choice stored.
    if (!Markirovka->openComScanner(number, error)) {
        platform::prompt().messageDlg(error, platform::MsgType::Error, platform::Button::OK);
        return;
    }
    MyIniFiles::TIniFile ini(platform::settingsFile());
    AppSettings::write(ini, ShellSettings::UseCOMSkaner, u"1"_s);
    AppSettings::write(ini, ShellSettings::COM, text);
    close();
}

// Closes the port for now but leaves UseCOMSkaner and COM stored, so the scanner is tried again at
// the next start; BitBtn1Click with the box unchecked forgets them.
void TfrmSkan::bbCloseClick()
{
    if (Markirovka)
        Markirovka->closeComScanner();
    Shoes::ComSkanerOn = false;
    bbClose->hide();
    bbOpen->show();
    SkanerCOM->setEnabled(true);
    FillComList();
}

// ---------------------------------------------------------------------------
// Phone scanner

void TfrmSkan::FillLocalIpList()
{
    const QStringList addresses = ScanCodes::localAddresses();
    cbIpMy->addItems(addresses);
    if (cbIpMy->count() == 0) {
        showTwoLines(u"Сетевые интерфейсы на компьютере не обнаружены"_s,
                     u"Ипользовать смартфон не получится"_s);
        return;
    }
    // The index counts in `addresses` and fits the combo box only because cbAndrClick empties it
    // first; addItems appends.
    cbIpMy->setCurrentIndex(ScanCodes::preselectedAddress(addresses));
}

void TfrmSkan::cbAndrClick()
{
    pAndr->setVisible(cbAndr->isChecked());
    if (cbAndr->isChecked()) {
        cbIpMy->clear();
        FillLocalIpList();
    }
}

void TfrmSkan::bbOpenAndroClick()
{
    if (!AndroidFRM || !Markirovka)
        return;
    AndroidFRM->edQR->setText(
        ScanCodes::pairingText(edPort->text(), QSysInfo::machineHostName(), cbIpMy->currentText()));
    // Opened before the modal window, which blocks this method, so that a phone can connect while
    // the pairing text is on the screen.
    Markirovka->openPhoneListener(cbIpMy->currentText(), edPort->text().trimmed().toInt());
    MyIniFiles::TIniFile ini(platform::settingsFile());
    if (AndroidFRM->ShowModal() == QDialog::Accepted) {
        bbOpenAndro->hide();
        bbCloseAndro->show();
        AppSettings::write(ini, ShellSettings::UseAndroid, u"1"_s);
        AppSettings::writeBool(ini, ShellSettings::AndServer, AndroidFRM->cbServer->isChecked());
        Shoes::AndServer = AndroidFRM->cbServer->isChecked();
        AppSettings::write(ini, ShellSettings::AndIP, cbIpMy->currentText());
        AppSettings::write(ini, ShellSettings::AndPort, edPort->text());
        close();
    } else {
        // A window closed without acceptance undoes the attempt: the listener is closed, and both
        // stored flags and Shoes::AndServer are reset.
        Markirovka->closePhoneListener();
        AppSettings::write(ini, ShellSettings::UseAndroid, u"0"_s);
        AppSettings::writeBool(ini, ShellSettings::AndServer, false);
        Shoes::AndServer = false;
    }
}

// Stops the listener but keeps UseAndroid stored; it becomes 0 when the settings are saved with
// cbAndr unchecked.
void TfrmSkan::bbCloseAndroClick()
{
    if (Markirovka)
        Markirovka->closePhoneListener();
    bbOpenAndro->show();
    bbCloseAndro->hide();
}

// ---------------------------------------------------------------------------
// Terminal comparison

void TfrmSkan::sbCheckTSDClick()
{
    if (!Markirovka)
        return;
    const QString path = platform::prompt().openFile(
        u"Файл выгрузки из ТСД"_s, u"Файлы выгрузки из ТСД|*.*"_s, AppSettings::read(ShellSettings::PathTSD));
    if (path.isEmpty())
        return;
    AppSettings::write(ShellSettings::PathTSD, QFileInfo(path).absolutePath());
    platform::StringGrid* grid = Markirovka->sgKod;
    platform::StringGrid* header = Markirovka->sgKodZ;
    // The codes are copied out and the file is read before btnClearClick, since the result
    // replaces the grid. A file that does not open leaves the grid as it was.
    QStringList gridCodes;
    for (int row = 0; row < grid->RowCount(); ++row)
        gridCodes.append(grid->Cells(1, row));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::prompt().showMessage(u"Не удалось открыть файл выгрузки из ТСД"_s);
        return;
    }
    const ScanCodes::TerminalComparison cmp =
        ScanCodes::compareWithTerminal(gridCodes, ScanCodes::terminalCodes(file.readAll()));

    Markirovka->btnClearClick();
    for (platform::StringGrid* g : {grid, header}) {
        g->setColCount(4);
        g->setColWidths(2, -1);
        g->setColWidths(3, 100);
    }
    header->setCells(3, 0, u"Статус"_s);
    QList<QStringList> rows;
    // The number comes from the rows gathered so far and runs on across the groups: after 2
    // missing and 1 extra code, the matched ones start at 4. The differences thus stand on top.
    const auto add = [&rows](const QStringList& codes, const QString& status) {
        for (const QString& code : codes)
            rows.append({QString::number(rows.size() + 1), code, QString(), status});
    };
    add(cmp.missing, u"НЕ НАЙДЕН"_s);
    add(cmp.extra, u"ЛИШНИЙ"_s);
    add(cmp.matched, u"НАЙДЕН"_s);
    // An empty result still needs one row, because an empty grid is recognised by a blank code in
    // row 0, as in FormClose.
    grid->setRowCount(std::max<int>(1, int(rows.size())));
    for (int i = 0; i < rows.size(); ++i)
        grid->setRows(i, rows.at(i));

    platform::prompt().showMessage(u"Сверка кодов с ТСД проведена успешно: \n"_s +
                                   u"Совпадений : \t\t\t\t"_s + QString::number(cmp.matched.size()) +
                                   u"\nОтсутствуют: \t\t\t\t"_s + QString::number(cmp.missing.size()) +
                                   u"\nЛишние в ТСД:\t\t\t\t"_s + QString::number(cmp.extra.size()));
    Markirovka->EnableButton();
    for (int col = 0; col < grid->ColCount(); ++col)
        Markirovka->AutoSizeGridColumn(grid, col);
    // The sizing loop has just changed column 2, whose cells are empty in this result; a narrow
    // one goes back to the -1 set above.
    if (grid->ColWidths(2) < 50)
        grid->setColWidths(2, -1);
    // Copied after the last width change, so that the header columns line up with the grid.
    for (int col = 0; col < grid->ColCount(); ++col)
        header->setColWidths(col, grid->ColWidths(col));
    if (!Shoes::TokenCRPT.isEmpty())
        Markirovka->GoodToken();
    close();
}

// ---------------------------------------------------------------------------
// Closing

void TfrmSkan::FormClose()
{
    if (!Markirovka)
        return;
    platform::StringGrid* grid = Markirovka->sgKod;
    // Asks only in print mode with something recorded. Yes replaces the main grid with the record,
    // row for row; any other answer leaves the grid alone.
    if (rbPrint->isChecked() && !sgPrint->Cells(1, 0).isEmpty()) {
        const platform::ModalResult answer = platform::prompt().messageBox(
            u"Вы распечатали "_s + QString::number(sgPrint->RowCount()) +
                u" шт. этикеток\nПоказать дублированные коды?"_s,
            u"Просмотр отсканированных кодов"_s, platform::Button::Yes | platform::Button::No,
            platform::MsgType::Confirmation);
        if (answer == platform::ModalResult::Yes) {
            Markirovka->btnClearClick();
            grid->setRowCount(sgPrint->RowCount());
            for (int row = 0; row < sgPrint->RowCount(); ++row)
                grid->setRows(row, sgPrint->Rows(row));
        }
    }
    // Emptied whatever the answer or the mode, back to the single blank row that recordPrinted and
    // the test above take for an empty record.
    sgPrint->clear();
    sgPrint->setColCount(3);
    sgPrint->setRowCount(1);
    // One row with a blank code counts as an empty grid and is cleared; a grid with codes only has
    // its columns adjusted.
    if (grid->RowCount() == 1 && grid->Cells(1, 0).trimmed().isEmpty())
        Markirovka->btnClearClick();
    else
        Markirovka->CorrektColumn();
    Markirovka->refreshCommandState();
    ScanCodes::copyScannerLog();
}
