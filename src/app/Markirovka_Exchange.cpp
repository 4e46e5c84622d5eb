/*
 * Moves codes between the code grid and files the user picks: the grid is written to xlsx and
 * filled from xlsx or a TSD unload file, while a UPD xml is only read as text and shown in
 * EDO_OutForm. The commands that open a file get its path from chooseFile and stop when it comes
 * back empty. Both grid imports take their data into memory before clearing or resizing sgKod,
 * then mark the grid as kind CZ and refresh the commands. sgKodZ holds the titles above sgKod, so
 * saving and the Excel import bring its column count into line.
 */
#include "app/Markirovka.h"

#include "app/CodeImport.h"
#include "app/GridExchange.h"
#include "app/ShellSettings.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include <optional>

using namespace Qt::StringLiterals;
using platform::controls::menuItem;

// The code grid to and from spreadsheets, TSD unload files and UPD files.

// A failed write of the remembered folder is of no concern.
QString TMarkirovka::chooseFile(const QString& caption, const QString& filter,
                                const AppSettings::Key& folderKey)
{
    platform::PromptRequest request;
    request.kind = platform::PromptRequest::Kind::OpenFile;
    request.caption = caption;
    request.filter = filter;
    // The dialog starts in the folder stored under folderKey, so each kind of file can keep a
    // folder of its own.
    request.directory = CodeImport::startFolder(AppSettings::read(folderKey));
    const platform::PromptAnswer answer = platform::prompt().ask(request);
    // Cancelling gives an empty name, which callers test for, and leaves the remembered folder as
    // it was.
    if (answer.files.isEmpty())
        return {};
    AppSettings::write(folderKey, CodeImport::folderOf(answer.files.first()));
    return answer.files.first();
}

// Excel1, nTSD and xml1 are created here, but sbSaveXlsx, mFile and mOptions are used as they
// stand and have to exist before this call.
void TMarkirovka::buildExchangeCommands()
{
    connect(sbSaveXlsx, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::sbSaveXlsxClick));
    Excel1 = menuItem(mFile, "Excel1", u"Импорт таблицы из Excel"_s);
    connect(Excel1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::Excel1Click));
    nTSD = menuItem(mOptions, "nTSD", u"Просмотр файла выгрузки из ТСД"_s);
    connect(nTSD, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nTSDClick));
    xml1 = menuItem(mOptions, "xml1", u"Изменить налоговую ставку в xml УПД"_s);
    connect(xml1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::xml1Click));
}

void TMarkirovka::sbSaveXlsxClick()
{
    if (platform::isBusy())
        return;
    const QString chosen =
        platform::prompt().saveFile(QString(), u"Таблица в формате Excel (*.xlsx)|*.xlsx|"_s, QString(),
                                    u"Описание кодов Textorian ИНН "_s + INN_CZ->text());
    if (chosen.isEmpty())
        return;
    const QString fileName = platform::withExtension(chosen, u".xlsx"_s);
    // Both grids go into the file, so the titles first get as many columns as the codes: with four
    // code columns, a three-column sgKodZ grows to four.
    sgKodZ->setColCount(sgKod->ColCount());
    platform::pumpWait(1000);
    QString error;
    if (GridExchange::saveGridXlsx(fileName, *sgKodZ, *sgKod, &error))
        Shoes::MessageDlgCenter(u"Таблица сохранена в файл  "_s + fileName, platform::MsgType::Information,
                                platform::Button::OK);
    else
        Shoes::MessageDlgCenter(u"Не удалось сохранить таблицу в файл "_s + fileName,
                                platform::MsgType::Error, platform::Button::OK);
}

// Works in two passes: LoadXlsxToGrid puts the raw sheet into sgKod, then importSheet derives
// rows, width and titles from a copy of the cells, and the grid is rewritten from that result.
void TMarkirovka::Excel1Click()
{
    const QString fileName =
        chooseFile(u"Выбор файла для печати этикеток"_s,
                   u"Файлы для печати этикеток из Excel(*.xlsx)|*.xlsx"_s, ShellSettings::PathReadXls);
    if (fileName.isEmpty())
        return;
    // Held in an optional so that the failure branch can end the hourglass before its message
    // appears; otherwise it lasts to the end of the method.
    std::optional<platform::ScopedHourglass> hourglass(std::in_place);
    if (!Shoes::LoadXlsxToGrid(fileName, *this)) {
        hourglass.reset();
        platform::prompt().showMessage(u"Ошибка! Не удалось открыть файл с данными Excel"_s);
        return;
    }
    sBarPanel1->setText(fileName);
    sBar->setToolTip(fileName);
    sBarPanel0->setText(u"Загружен файл: "_s);

    // The cells are copied out because the clearing and resizing below would destroy the only
    // source of the import.
    QList<QStringList> cells;
    cells.reserve(sgKod->RowCount());
    for (int r = 0; r < sgKod->RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < sgKod->ColCount(); ++c)
            row.append(sgKod->Cells(c, r));
        cells.append(row);
    }
    const GridExchange::SheetImport im = GridExchange::importSheet(cells);
    // Without a recognised table the whole form state is reset through btnClearClick; with one,
    // the titles are replaced further down instead.
    if (!im.table)
        btnClearClick();
    sgKod->beginUpdate();
    sgKod->setColCount(im.colCount);
    // The grid keeps at least one row, so an import of 0 rows still gives a row count of 1.
    sgKod->setRowCount(std::max(int(im.rows.size()), 1));
    for (int r = 0; r < im.rows.size(); ++r) {
        for (int c = 0; c < im.colCount; ++c)
            sgKod->setCells(c, r, im.rows[r].value(c));
    }
    // The one row left by an empty import may still hold text from the raw sheet, so it is blanked
    // by hand.
    if (im.rows.isEmpty()) {
        for (int c = 0; c < im.colCount; ++c)
            sgKod->setCells(c, 0, QString());
    }
    sgKod->endUpdate();
    if (im.table) {
        sgKodZ->setColCount(im.colCount);
        for (int c = 0; c < im.colCount; ++c)
            sgKodZ->setCells(c, 0, im.titles.value(c));
    }
    // Widths are fitted only now because CorrektColumn takes the wider of code and title for each
    // column, so both grids must be filled.
    CorrektColumn();
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    refreshCommandState();
}

void TMarkirovka::nTSDClick()
{
    const QString fileName =
        chooseFile(u"Файл выгрузки из ТСД"_s, u"Файлы выгрузки из ТСД|*.*"_s, ShellSettings::PathTSD);
    if (fileName.isEmpty())
        return;
    sBarPanel1->setText(fileName);
    sBar->setToolTip(fileName);
    edFirstNMB->setText(u"1"_s);
    sBarPanel0->setText(u"Загружен файл: "_s);

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::prompt().showMessage(u"Не удалось открыть файл выгрузки из ТСД"_s);
        return;
    }
    // Reached only when the file has opened, so a failed open leaves the codes already in the grid
    // in place.
    const QStringList entries = GridExchange::tsdEntries(file.readAll());

    btnClearClick();
    // btnClearClick ends the previous grid kind through CodeGridKind::cleared, so the new kind
    // must be set after it.
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    sgKod->beginUpdate();
    // Columns 0 to 2 are written below, so three is the minimum; a grid that is already wider
    // keeps its width.
    sgKod->setColCount(std::max(sgKod->ColCount(), 3));
    sgKod->setRowCount(std::max(int(entries.size()), 1));
    for (int r = 0; r < entries.size(); ++r) {
        const QString entry = entries[r].trimmed();
        // A blank entry keeps its place: if the second of three is blank, rows 0 and 2 are filled
        // and numbered 1 and 3.
        if (entry.isEmpty())
            continue;
        const QStringList parts = GridExchange::splitTsdEntry(entry);
        sgKod->setCells(0, r, QString::number(r + 1));
        // Relies on splitTsdEntry returning at least two strings for every non-blank entry.
        sgKod->setCells(1, r, parts[0]);
        sgKod->setCells(2, r, parts[1]);
    }
    sgKod->endUpdate();
    edK->setText(QString::number(sgKod->RowCount()));
    refreshCommandState();
}

void TMarkirovka::xml1Click()
{
    const QString fileName = chooseFile(u"Выбор файла УПД"_s, u"Файл УПД|*.xml"_s, ShellSettings::PathDM);
    if (fileName.isEmpty())
        return;
    // Clearing comes before the status texts because btnClearClick empties both panels and the
    // tooltip.
    btnClearClick();
    sBarPanel1->setText(fileName);
    sBar->setToolTip(fileName);
    edFirstNMB->setText(u"1"_s);
    sBarPanel0->setText(u"Загружен файл: "_s);

    showUpdFile(fileName, u"xmlDM"_s);
}

// Passes straight to chooseFile, so it too remembers the folder and returns an empty string on
// cancel.
QString TMarkirovka::askFileToOpen(const QString& caption, const QString& filter,
                                   const AppSettings::Key& folderKey)
{
    return chooseFile(caption, filter, folderKey);
}

void TMarkirovka::showUpdFile(const QString& fileName, const QString& key)
{
    QFile file(fileName);
    // DataText is shared state and is set before the modal form opens. A file that cannot be read
    // makes it empty, so text from an earlier document does not linger, and the form is shown all
    // the same.
    Shoes::DataText = file.open(QIODevice::ReadOnly) ? GridExchange::updText(file.readAll()) : QString();
    EDO_OutForm->edEDO_id->setText(key);
    EDO_OutForm->edEdoStatus->setText(u"Черновик"_s);
    EDO_OutForm->ShowModal();
}
