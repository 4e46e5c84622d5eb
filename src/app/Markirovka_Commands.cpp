/*
 * Connects the menu items and tool-bar buttons for marketplace files, cash-register exports and
 * code saving, and carries out several of these commands. buildMainCommands makes the connections
 * through platform::guarded; the two marketplace buttons first check platform::isBusy(), then run
 * the handler their menu item uses. An OZON file goes one of two ways by its extension: an xml to
 * showUpdFile, anything else through the code grid sgKod into the withdrawal tab. Saving goes the
 * other way, from sgKod to a file. The file commands remember their folder in ShellSettings keys,
 * so the next dialog starts there.
 */
#include "app/Markirovka.h"

#include "app/ShellSettings.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/CodeExport.h"
#include "fiscal/FileCRPT.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using platform::controls::menuItem;

// The menu and tool-bar commands that open other windows, import marketplace and
// cash-register files and save the grid's codes, and the participant INN's exit.

namespace {

// The receipt date of an OZON report ("2024-03-05" or "05.03.2024"); today when it
// does not read as a date.
QDate ozonReceiptDate(const QString& text)
{
    // An ISO date is cut by position, so "2024-03-05" becomes "05.03.2024" and text after its
    // tenth character is ignored. Dotted text must match dd.MM.yyyy in full: a time after it makes
    // it unreadable and gives today.
    QString dmy = text;
    if (text.contains(u'-'))
        dmy = text.mid(8, 2) + u'.' + text.mid(5, 2) + u'.' + text.left(4);
    const QDate date = QDate::fromString(dmy, u"dd.MM.yyyy"_s);
    return date.isValid() ? date : QDate::currentDate();
}

} // namespace

// Needs the menus, mmFBS, sbWB, sbOzon and INN_CZ to exist already, since it adds to them or
// connects them.
void TMarkirovka::buildMainCommands()
{
    nSaveKM = menuItem(mFile, "nSaveKM", u"Сохранить коды маркировки как...(csv,txt,xlsx)"_s);
    connect(nSaveKM, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nSaveKMClick));
    nSaveCSV = menuItem(mFile, "nSaveCSV", u"Сохранить данные всей таблицы"_s);
    connect(nSaveCSV, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nSaveCSVClick));
    // Shown while the grid holds codes (the command enabling).
    nSaveKM->setVisible(false);
    nSaveCSV->setVisible(false);
    WildBerriz1 = menuItem(mFile, "WildBerriz1", u"Работа с документами от Wildberries"_s);
    connect(WildBerriz1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::WildBerriz1Click));
    OZON1 = menuItem(mFile, "OZON1", u"Работа с документами от OZON"_s);
    connect(OZON1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::OZON1Click));
    Lamoda1 = menuItem(mFile, "Lamoda1", u"Преобразовать акт расхождения Lamoda"_s);
    connect(Lamoda1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::Lamoda1Click));
    // The title "Честный знак" only opens its menu: the session window opens from its item.
    QAction* nChZ = menuItem(mCZ, "nChZ", u"Прямая работа с ГИС МТ"_s);
    // Moves the item to stand just before mmFBS instead of at the place where it was added.
    mCZ->insertAction(mmFBS, nChZ);
    connect(nChZ, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::N4Click));
    crpt1 = menuItem(mOptions, "crpt1", u"Просмотр файла выгрузки из ККТ *.crpt"_s);
    connect(crpt1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::crpt1Click));
    connect(sbWB, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::sbWBClick));
    connect(sbOzon, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::sbOzonClick));
    platform::onLeave(INN_CZ, platform::guarded(this, &TMarkirovka::INN_CZExit), false);
}

void TMarkirovka::sbWBClick()
{
    if (!platform::isBusy())
        WildBerriz1Click();
}

void TMarkirovka::sbOzonClick()
{
    if (!platform::isBusy())
        OZON1Click();
}

// The file kind is settled before anything is touched: a cancelled dialog leaves grid and status
// bar alone, and a UPD leaves the grid's codes in place.
void TMarkirovka::OZON1Click()
{
    const QString fileName =
        chooseFile(u"Выбор файла отчета, акта или УПД от OZON"_s,
                   u"Файлы отчетов или УПД от OZON|*.xlsx;*.xml"_s, ShellSettings::PathOZ);
    if (fileName.isEmpty())
        return;
    // The comparison ignores case, so "UPD.XML" counts as a UPD too; any other extension is read
    // as a report.
    const bool upd = QFileInfo(fileName).suffix().compare(u"xml"_s, Qt::CaseInsensitive) == 0;
    // A report replaces the grid; the clearing empties the status bar too, so the file
    // is named after it, for the user and for the control's protocol.
    if (!upd)
        btnClearClick();
    sBarPanel1->setText(fileName);
    sBar->setToolTip(fileName);
    sBarPanel0->setText(u"Загружен файл: "_s);
    edFirstNMB->setText(u"1"_s);

    if (upd) {
        showUpdFile(fileName, u"xmlOZ"_s);
        return;
    }
    // The withdrawal tab is set up only after a successful read, because its fields are taken from
    // the grid's first row.
    if (OpenXLSX_Ozon(fileName))
        ozonReportToWithdrawal();
}

// Expects the report's rows in sgKod, in the column order read below: 1 for edCisWB, 5 for the
// document, 6 for the date, 8 for the price. A change of the report's grid layout must be followed
// here.
void TMarkirovka::ozonReportToWithdrawal()
{
    CodeGridKind::hold(CodeGridKind::Kind::OZ);
    pWB->show();
    imgOZ->show();
    imgWB->hide();
    pNameDocVivod->hide();
    pOpisan->hide();
    PageControl1->setCurrentWidget(tsReceipt);
    pDopVivod->show();
    pDopKKT->hide();
    pFiasAdr->hide();
    // findText gives -1 when the list lacks this reason; the current choice then stays, though the
    // list is still locked.
    const int distance = cbPrichina->findText(u"Дистанционная продажа"_s);
    if (distance >= 0)
        cbPrichina->setCurrentIndex(distance);
    cbPrichina->setEnabled(false);
    cbVidDoc->setCurrentIndex(0);
    cbVidDoc->setEnabled(false);
    DocVivod->setEnabled(false);
    DateSpisan->setEnabled(false);
    edCisWB->setText(sgKod->Cells(1, 0));
    DocVivod->setText(sgKod->Cells(5, 0));
    // The report's price in roubles with two decimals becomes kopecks: the separator
    // before the last two digits goes.
    QString price = sgKod->Cells(8, 0);
    // Cutting by position serves a point and a comma alike: "1234.50" has 7 characters, the one at
    // index 4 goes, and "123450" remains. Text shorter than three characters, an empty cell
    // included, passes unchanged.
    if (price.size() >= 3)
        price.remove(price.size() - 3, 1);
    edPriceWB->setText(price);
    const QString receiptDate = sgKod->Cells(6, 0).trimmed();
    // An empty cell keeps the date already in the picker, whereas a filled but unreadable one sets
    // today.
    if (!receiptDate.isEmpty())
        DateSpisan->setDate(ozonReceiptDate(receiptDate));
    sbCheckWB->setEnabled(true);
    EnableButton();
    // Comes after EnableButton so that the button ends up disabled whatever state that call gave
    // it.
    sbVivodWB->setEnabled(false);
}

void TMarkirovka::crpt1Click()
{
    const QString fileName = chooseFile(
        u"Файл выгрузки из ККТ"_s, u"Файлы выгруженные из ККТ (*.crpt)|*.crpt"_s, ShellSettings::PathCrpt);
    if (fileName.isEmpty())
        return;
    QString message;
    // The message is shown only when the read reports failure; a successful read ends without one
    // here.
    if (!FileCRPT::ReadCrptFile(fileName, message))
        platform::prompt().showMessage(message);
}

void TMarkirovka::nSaveKMClick()
{
    platform::PromptRequest request;
    request.kind = platform::PromptRequest::Kind::SaveFile;
    request.filter = CodeExport::dialogFilter();
    request.directory = AppSettings::read(ShellSettings::PathSaveCsv);
    request.fileName = u"Коды маркировки Textorian ИНН "_s + INN_CZ->text();
    const platform::PromptAnswer answer = platform::prompt().ask(request);
    if (answer.files.isEmpty())
        return;
    // The dialog's choice counts from 0 and the kinds from 1: choice 2 gives kind 3. A choice
    // outside 0 to 3 falls back to kind 1.
    const auto kind = CodeExport::Kind(answer.choice >= 0 && answer.choice < 4 ? answer.choice + 1 : 1);
    QString fileName = answer.files.first();
    // A name without an extension takes that of the chosen file type.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += CodeExport::extensionOf(kind);
    // Stored before the writing starts, so the folder is remembered even when the file cannot be
    // created.
    AppSettings::write(ShellSettings::PathSaveCsv, QFileInfo(fileName).absolutePath());

    const QStringList values = CodeExport::savedValues(*sgKod, cbTail->isChecked());
    const QString done = u"Коды маркировки сохранены в файл  "_s + fileName;
    if (kind == CodeExport::Kind::Xlsx) {
        QString error;
        // The widths of columns 1 and 2 are added, a negative one counting as zero: 200 and -1
        // give 200.
        if (!CodeExport::saveXlsx(fileName, values,
                                  std::max(sgKod->ColWidths(1), 0) + std::max(sgKod->ColWidths(2), 0),
                                  &error)) {
            platform::showException(error);
            return;
        }
        Shoes::MessageDlgCenter(done, platform::MsgType::Information, platform::Button::OK);
        return;
    }
    QFile file(fileName);
    // Opened without the Text flag, so the bytes from textFile reach the file with no line-end
    // translation. Truncate drops the content of an existing file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        platform::prompt().showMessage(u"Ошибка создания файла"_s);
        return;
    }
    file.write(CodeExport::textFile(values, kind == CodeExport::Kind::EscapedCsv));
    // The file object lives until the handler returns, so the buffer is emptied before the message
    // appears.
    file.flush();
    Shoes::MessageDlgCenter(done, platform::MsgType::Information, platform::Button::OK);
}

void TMarkirovka::nSaveCSVClick()
{
    sbSaveXlsxClick();
}

void TMarkirovka::INN_CZExit()
{
    // The lookup result replaces the content of edPolz unconditionally, a name typed there
    // included.
    edPolz->setText(SearchNameFromINN(INN_CZ->text()));
}
