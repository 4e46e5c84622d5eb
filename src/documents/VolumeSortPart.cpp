/*
 * Builds the volume-sort panel and its switch, and runs the buttons that fill, edit and save one
 * shared grid, sgOSU. The grid is filled from the warehouse balance, the own GTIN list, a workbook
 * or the marking codes in sgKod. Each of these ways gets its source first and only then calls
 * ClearSgOsu, so a source that cannot be read leaves the earlier table in place; after filling,
 * volumeSortCommands brings the commands up to date. The conversions themselves are done in
 * VolumeSort, while widgets and messages are handled here. Both build methods have to run before
 * the others, since most of them use the widgets without testing them.
 */
#include "documents/VolumeSortPart.h"

#include "common/AppSettings.h"
#include "common/GtinList.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/DocumentsSettings.h"
#include "documents/VolumeSort.h"
#include "operator/SUZ_Form.h"
#include "platform/DelimitedText.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"
#include "platform/Xlsx.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;
using platform::controls::button;
using platform::controls::check;

namespace {

// [Application] hOsu, 180 when it is no usable height.
int volumeSortPanelHeight()
{
    // "350" gives 350; an empty text, "abc", "0", a negative number or one above Qt's widget limit
    // gives 180.
    bool ok = false;
    const int h = AppSettings::read(AppSettings::hOsu).trimmed().toInt(&ok);
    return ok && h > 0 && h <= QWIDGETSIZE_MAX ? h : 180;
}

const QString kUnreadable = u"Ответ сервера честного знака не удалось прочитать"_s;
const QString kNoProducts = u"Сервер честного знака не вернул сведения о товарах"_s;

} // namespace

// The panel is created without a parent and hidden; the caller places the returned widget, and
// showVolumeSort makes it visible.
QWidget* TVolumeSortPart::buildVolumeSortPanel()
{
    pOSU = platform::make<QWidget>(nullptr, "pOSU");
    auto* v = new QVBoxLayout(pOSU);
    v->setContentsMargins(0, 0, 0, 0);

    auto* tools = new QHBoxLayout();
    sbSaveGtinXls = button(pOSU, "sbSaveGtinXls", u"Excel"_s);
    sbSaveGtinXls->setToolTip(u"Сохранить в формате Excel"_s);
    sbOpenXls = button(pOSU, "sbOpenXls", u"Открыть"_s);
    sbOpenXls->setToolTip(u"Открыть Excel файл с данными для объемно сортового учета"_s);
    sbClearZ = button(pOSU, "sbClearZ", u"Очистить таблицу"_s);
    sbDelString = button(pOSU, "sbDelString", u"Удалить строку"_s);
    sbMyGtin = button(pOSU, "sbMyGtin", u"Заполнить доступными ГТИН"_s);
    sbKmOsu = button(pOSU, "sbKmOsu", u"Преобразовать для ОСУ"_s);
    sbKmOsu->setEnabled(false);
    sbSkladOSU = button(pOSU, "sbSkladOSU", u"Заполнить остатками на виртуалном складе"_s);
    lbNameTab = platform::make<QLabel>(pOSU, "lbNameTab");
    pSearchOsu = platform::make<QWidget>(pOSU, "pSearchOsu");
    auto* search = new QHBoxLayout(pSearchOsu);
    search->setContentsMargins(0, 0, 0, 0);
    edSearchOSU = platform::make<QLineEdit>(pSearchOsu, "edSearchOSU");
    edSearchOSU->setPlaceholderText(u"Поиск в таблице"_s);
    search->addWidget(edSearchOSU);
    for (QWidget* w : std::initializer_list<QWidget*>{sbSaveGtinXls, sbOpenXls, sbClearZ, sbDelString,
                                                      sbMyGtin, sbKmOsu, sbSkladOSU, lbNameTab})
        tools->addWidget(w);
    tools->addStretch(1);
    tools->addWidget(pSearchOsu);
    v->addLayout(tools);

    sgOSU = new platform::StringGrid(pOSU);
    sgOSU->setObjectName(u"sgOSU"_s);
    v->addWidget(sgOSU, 1);
    pOSU->hide();
    // Has to follow the creation of the grid, the buttons, the search box and the label, because
    // it touches them all. ClearSgOsu is not used here, so the command state is not refreshed
    // while the panel is still being built.
    emptyVolumeSortGrid();

    QWidget* main = mainForm();
    // The main form is the context object, so Qt drops these connections when it is destroyed.
    // Each handler runs through platform::guarded instead of being connected directly.
    const auto on = [this, main](QPushButton* b, void (TVolumeSortPart::*handler)()) {
        QObject::connect(b, &QPushButton::clicked, main, platform::guarded(this, handler));
    };
    on(sbSkladOSU, &TVolumeSortPart::sbSkladOSUClick);
    on(sbMyGtin, &TVolumeSortPart::sbMyGtinClick);
    on(sbOpenXls, &TVolumeSortPart::sbOpenXlsClick);
    on(sbKmOsu, &TVolumeSortPart::sbKmOsuClick);
    on(sbSaveGtinXls, &TVolumeSortPart::sbSaveGtinXlsClick);
    on(sbClearZ, &TVolumeSortPart::sbClearZClick);
    on(sbDelString, &TVolumeSortPart::sbDelStringClick);
    return pOSU;
}

// The switch starts unchecked, disabled and hidden, the state resetVolumeSort returns it to.
QWidget* TVolumeSortPart::buildVolumeSortSwitch(QWidget* page)
{
    pSposobOSU = platform::make<QWidget>(page, "pSposobOSU");
    auto* h = new QHBoxLayout(pSposobOSU);
    h->setContentsMargins(0, 0, 0, 0);
    cboxOSU = check(pSposobOSU, "cboxOSU", u"Сортовой учет (ОСУ)"_s);
    cboxOSU->setToolTip(u"Вывод по объемно-сортовому учету"_s);
    // The mode is switched on from the shipment tab, for the groups that have it.
    cboxOSU->setEnabled(false);
    h->addWidget(cboxOSU);
    pSposobOSU->hide();
    return pSposobOSU;
}

// Unlike resetVolumeSort, this lets the check box send its signals, so whatever is connected to it
// runs when the state changes.
void TVolumeSortPart::showVolumeSort(bool on)
{
    cboxOSU->setChecked(on);
    if (on) {
        // The setting is read at each showing, so a changed height takes effect the next time the
        // panel opens.
        pOSU->setFixedHeight(volumeSortPanelHeight());
        pOSU->show();
    } else {
        pOSU->hide();
    }
}

// Takes the mode back without emptying the grid. Its rows no longer count all the same, because
// volumeSortHasValue requires the switch to be checked.
void TVolumeSortPart::resetVolumeSort()
{
    pOSU->hide();
    {
        // The group switch is what the switch's own "off" runs: it is not run again
        // from inside itself.
        const QSignalBlocker quiet(cboxOSU);
        cboxOSU->setChecked(false);
    }
    cboxOSU->setEnabled(false);
    pSposobOSU->hide();
}

void TVolumeSortPart::ClearSgOsu()
{
    emptyVolumeSortGrid();
    refreshCommandState();
}

// The widget half of ClearSgOsu, without the refresh of the command state. It also hides the tools
// that showVolumeSortTools brings up once there are rows.
void TVolumeSortPart::emptyVolumeSortGrid()
{
    sgOSU->clearCells();
    // The fixed row and column are given up before the grid shrinks to a single cell, which leaves
    // no room for a title beside data.
    sgOSU->setFixedRows(0);
    sgOSU->setFixedCols(0);
    // One row means "empty" throughout this class: volumeSortHasValue wants more than one, saving
    // writes the template at one, and sbSkladOSUClick appends its first balance at row 1.
    sgOSU->setRowCount(1);
    sgOSU->setColCount(1);
    sgOSU->setShowGrid(false);
    sgOSU->setDefaultColWidth(-1);
    sbDelString->hide();
    sbClearZ->hide();
    pSearchOsu->hide();
    lbNameTab->clear();
}

bool TVolumeSortPart::volumeSortHasValue() const
{
    // The cell is column 2, row 1: the GTIN of the first data row stands for the whole table. The
    // size tests come first so that the cell exists when it is read.
    return cboxOSU && cboxOSU->isChecked() && sgOSU && sgOSU->RowCount() > 1 && sgOSU->ColCount() > 2 &&
           !sgOSU->Cells(2, 1).trimmed().isEmpty();
}

// ---------------------------------------------------------------------------
// The panel's commands

void TVolumeSortPart::fitVolumeSortGrid()
{
    for (int c = 0; c < sgOSU->ColCount(); ++c)
        DocumentTabKit::fitColumn(sgOSU, c);
}

void TVolumeSortPart::showVolumeSortTools()
{
    sbDelString->show();
    sbClearZ->show();
    pSearchOsu->show();
}

// The withdrawal file is disabled after the refresh, so that the refresh cannot switch it on again
// while the mode is on.
void TVolumeSortPart::volumeSortCommands()
{
    refreshCommandState();
    if (cboxOSU->isChecked())
        enableWithdrawalFile(false);
}

// Makes two requests: the balances, which give quantity and GTIN, and then the product information
// for those GTINs. If the second one fails, the table from the first stays; if it succeeds,
// FillSkladOsu reduces the table to the rows of the current group.
void TVolumeSortPart::sbSkladOSUClick()
{
    const VolumeSort::Answer a = VolumeSort::RequestWarehouseBalance(Shoes::TokenCRPT);
    if (a.code == 0) {
        platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        return;
    }
    // An error status is reported with the server's own text; the body is read as balances only
    // for 200.
    if (a.code != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(a.code) + u") "_s +
                                       VolumeSort::ErrorMessage(a.text));
        return;
    }
    const VolumeSort::Balances balances = VolumeSort::ParseBalances(a.text);
    if (!balances.readable) {
        platform::prompt().showMessage(kUnreadable);
        return;
    }
    // From here on the old table is gone; the three failures above leave it untouched.
    ClearSgOsu();
    sgOSU->beginUpdate();
    sgOSU->setColCount(VolumeSort::kWarehouseCols);
    sgOSU->setDefaultColWidth(100);
    sgOSU->setShowGrid(true);
    for (const VolumeSort::Balance& b : balances.rows) {
        // After the clearing the grid has one row, so the first balance goes to row 1 and row 0
        // stays free for the titles.
        const int r = sgOSU->RowCount();
        sgOSU->setRowCount(r + 1);
        sgOSU->setCells(VolumeSort::kQuantity, r, b.quantity);
        sgOSU->setCells(VolumeSort::kGtin, r, b.gtin);
    }
    sgOSU->endUpdate();
    // The grid already has its 18 columns by now, so it is cleared again to get back to the empty
    // state.
    if (balances.rows.empty()) {
        ClearSgOsu();
        platform::prompt().showMessage(u"На складе отсутствуют остатки по товарной группе "_s +
                                       cbGrupp->currentText());
        return;
    }
    // Fixed only now that there is at least one data row below the titles.
    sgOSU->setFixedRows(1);
    sgOSU->setFixedCols(1);
    sgOSU->setCells(0, 0, u"N"_s);
    sgOSU->setCells(VolumeSort::kQuantity, 0, u"Количество"_s);
    sgOSU->setCells(VolumeSort::kGtin, 0, u"GTIN"_s);
    for (int r = 1; r < sgOSU->RowCount(); ++r)
        sgOSU->setCells(0, r, QString::number(r));
    fitVolumeSortGrid();
    sgOSU->setRow(1);

    int code = 0;
    QString answer;
    SUZ_Form->GetInfoGtinTrueApi(VolumeSort::gtinsOf(*sgOSU), Shoes::TokenCRPT, code, answer);
    // The quantities and GTINs stay in the grid, so the commands still have to be refreshed before
    // leaving.
    if (code != 200) {
        SUZ_Form->PrintErrorTrueApi(answer, code);
        volumeSortCommands();
        return;
    }
    // The fitting is passed in as a function, because VolumeSort works on the grid without knowing
    // DocumentTabKit.
    const VolumeSort::Merge merged = VolumeSort::FillSkladOsu(
        *sgOSU, answer, Shoes::KodTG, [this](int col) { DocumentTabKit::fitColumn(sgOSU, col); });
    if (merged == VolumeSort::Merge::NoResults) {
        // The quantities and GTINs stay for the user to complete by hand.
        platform::prompt().showMessage(kNoProducts);
    } else if (merged == VolumeSort::Merge::NoneLeft) {
        // FillSkladOsu returns NoneLeft with the unmatched rows still in the grid, so they are
        // removed here.
        ClearSgOsu();
        platform::prompt().showMessage(u"На складе отсутствуют остатки по товарной группе "_s +
                                       cbGrupp->currentText());
    } else if (merged == VolumeSort::Merge::Merged) {
        showVolumeSortTools();
        sgOSU->viewport()->update();
    }
    volumeSortCommands();
}

// The path depends on the group name, the group code and the INN, so it changes with the
// selection. It may be empty, which sbMyGtinClick treats like a file that does not exist.
QString TVolumeSortPart::gtinListFile() const
{
    return GtinList::listFile(cbGrupp->currentText(), Shoes::KodTG, INN_CZ->text());
}

void TVolumeSortPart::sbMyGtinClick()
{
    const QString path = gtinListFile();
    // The list is requested only when there is no file yet; a file already there is used as it is.
    if ((path.isEmpty() || !QFile::exists(path)) && requestGtinList)
        requestGtinList();
    platform::pumpEvents();
    // Gives a list just requested time to appear before the second look at the disk. The wait also
    // runs when the file was there from the start.
    platform::pumpWait(1000);
    if (path.isEmpty() || !QFile::exists(path)) {
        Shoes::MessageDlgCenter(u"Ваша организация не зарегистрировала ни одного GTIN"_s,
                                platform::MsgType::Error, platform::Button::OK);
        return;
    }
    bool read = false;
    const QStringList lines = VolumeSort::ReadGtinList(path, read);
    if (!read) {
        Shoes::MessageDlgCenter(u"Ваша организация не зарегистрировала ни одного GTIN"_s,
                                platform::MsgType::Error, platform::Button::OK);
        return;
    }
    // The first line holds the titles, so a single line means no GTINs; the present table is kept
    // and nothing is reported.
    if (lines.size() < 2)
        return;
    ClearSgOsu();
    sgOSU->beginUpdate();
    sgOSU->setRowCount(int(lines.size()));
    sgOSU->setColCount(VolumeSort::kGtinListCols);
    sgOSU->setShowGrid(true);
    for (int r = 0; r < lines.size(); ++r)
        platform::SetDelimitedRow(*sgOSU, r, lines[r], u';');
    // The file's first field stays in column 0, its GTIN moves to column 2.
    sgOSU->setColCount(VolumeSort::kGtinListCols + 1);
    // Makes room for the quantity: "1;0460;Milk" was read as 1, 0460, Milk and becomes 1, blank,
    // 0460, Milk. The cell removed at the end is the one the widening added, so none of the 21
    // columns read from the file is lost.
    for (int r = 0; r < sgOSU->RowCount(); ++r) {
        QStringList row = sgOSU->Rows(r);
        row.insert(VolumeSort::kQuantity, QString());
        row.removeLast();
        sgOSU->setRows(r, row);
    }
    sgOSU->setFixedRows(1);
    sgOSU->setFixedCols(1);
    // Written after the shift, which left this title cell blank.
    sgOSU->setCells(VolumeSort::kQuantity, 0, u"Количество"_s);
    // Starts at row 0, so the curly quotes in the file's titles are replaced too, which
    // WorkbookRows does not do.
    for (int r = 0; r < sgOSU->RowCount(); ++r)
        for (const int c : {VolumeSort::kGtin, VolumeSort::kFirstInfo})
            sgOSU->setCells(c, r, QString(sgOSU->Cells(c, r)).replace(QChar(0x201D), u'"'));
    sgOSU->endUpdate();
    fitVolumeSortGrid();
    // A width of -1 hides the column. This has to follow the fitting, which sets the widths
    // compared here.
    for (int c = 0; c < sgOSU->ColCount(); ++c)
        if (sgOSU->ColWidths(c) < 20)
            sgOSU->setColWidths(c, -1);
    sgOSU->setRow(1);
    showVolumeSortTools();
    sgOSU->viewport()->update();
    volumeSortCommands();
}

void TVolumeSortPart::sbOpenXlsClick()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString name = platform::prompt().openFile(u"Выбор файла для документов ОСУ"_s,
                                                     u"Файлы для документов ОСУ(*.xlsx)|*.xlsx"_s,
                                                     AppSettings::read(ini, DocumentsSettings::PathOSU));
    if (name.isEmpty())
        return;
    // The folder is stored before loading, so it is offered next time even if this workbook cannot
    // be read.
    AppSettings::write(ini, DocumentsSettings::PathOSU, QFileInfo(name).absolutePath());
    LoadXlsxOsu(name);
}

// Returns false only when the workbook cannot be read. One without usable rows still gives true
// and leaves the grid empty with its tools hidden.
bool TVolumeSortPart::LoadXlsxOsu(const QString& path)
{
    platform::XlsxSheet sheet;
    QList<QStringList> rows;
    {
        // The hourglass lasts until the end of this block, so it is gone before the commands are
        // refreshed.
        platform::ScopedHourglass busy;
        platform::pumpEvents();
        QString why;
        if (!platform::readXlsxFirstSheet(path, sheet, &why)) {
            platform::prompt().showMessage(
                platform::xlsxReadFailure(why, u"Ошибка! Не удалось открыть файл с заказом"_s));
            return false;
        }
        // Cleared only after a successful read, so a broken file does not cost the user the
        // present table.
        ClearSgOsu();
        rows = VolumeSort::WorkbookRows(sheet);
        if (!rows.isEmpty()) {
            int cols = 0;
            for (const QStringList& row : rows)
                cols = std::max(cols, int(row.size()));
            sgOSU->beginUpdate();
            sgOSU->setShowGrid(true);
            sgOSU->setColCount(cols);
            sgOSU->setRowCount(int(rows.size()));
            for (int r = 0; r < rows.size(); ++r)
                sgOSU->setRows(r, rows[r]);
            sgOSU->setFixedCols(1);
            sgOSU->setFixedRows(1);
            sgOSU->endUpdate();
            fitVolumeSortGrid();
            sgOSU->setRow(1);
            for (int c = 0; c < sgOSU->ColCount(); ++c)
                if (sgOSU->ColWidths(c) < 20)
                    sgOSU->setColWidths(c, -1);
            showVolumeSortTools();
        }
        sgOSU->viewport()->update();
    }
    volumeSortCommands();
    return true;
}

void TVolumeSortPart::sbKmOsuClick()
{
    QStringList codes;
    for (int r = 0; r < sgKod->RowCount(); ++r)
        codes << sgKod->Cells(1, r);
    // Blank cells would otherwise be counted as a code with an empty key and get a row of their
    // own.
    codes.removeAll(QString());
    const std::vector<VolumeSort::Count> counts = VolumeSort::CountCodes(codes);
    if (counts.empty())
        return;
    ClearSgOsu();
    sgOSU->beginUpdate();
    sgOSU->setColCount(3);
    sgOSU->setShowGrid(true);
    sgOSU->setRowCount(int(counts.size()) + 1);
    sgOSU->setRows(0, {u"№"_s, u"Количество"_s, u"GTIN"_s});
    // Three different codes, two of them with the GTIN A and one with B, give the rows 1, 2, A and
    // 2, 1, B.
    for (size_t i = 0; i < counts.size(); ++i)
        sgOSU->setRows(int(i) + 1, {QString::number(i + 1), QString::number(counts[i].count), counts[i].key});
    sgOSU->setFixedRows(1);
    sgOSU->setFixedCols(1);
    sgOSU->endUpdate();
    fitVolumeSortGrid();
    showVolumeSortTools();
    volumeSortCommands();
}

void TVolumeSortPart::sbSaveGtinXlsClick()
{
    const QString chosen =
        platform::prompt().saveFile({}, u"Таблица в формате Excel (*.xlsx)|*.xlsx"_s, {},
                                    u"Список товаров для ОСУ Textorian ИНН "_s + INN_CZ->text());
    if (chosen.isEmpty())
        return;
    const QString name = platform::withExtension(chosen, u".xlsx"_s);
    QString error;
    // A grid with no data rows is saved as the blank template, so the button also serves to get a
    // form to fill in.
    const bool empty = sgOSU->RowCount() <= 1;
    const bool saved =
        empty ? VolumeSort::SaveTemplate(name, &error) : VolumeSort::SaveWorkbook(*sgOSU, name, &error);
    if (empty)
        ClearSgOsu();
    if (!saved)
        platform::showException(error);
}

void TVolumeSortPart::sbClearZClick()
{
    ClearSgOsu();
}

void TVolumeSortPart::sbDelStringClick()
{
    // With only one data row left the whole grid is cleared, whichever row is current, so that no
    // titles remain without data and the tools are hidden.
    if (sgOSU->RowCount() == 2) {
        ClearSgOsu();
        return;
    }
    const int row = sgOSU->Row();
    // Row 0 holds the titles and is never deleted; without a valid current row nothing happens.
    if (row < 1 || row >= sgOSU->RowCount())
        return;
    DeleteARow(sgOSU, row);
    // Closes the gap in the numbers: after row 2 of 3 is deleted, the former row 3 is numbered 2.
    for (int r = 1; r < sgOSU->RowCount(); ++r)
        sgOSU->setCells(0, r, QString::number(r));
}
