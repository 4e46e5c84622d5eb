/*
 * Takes an assembly template from an Excel file through sticker matching to a saved workbook, with
 * the grid sgFbs as the working copy. PrepareTemplate puts a row-number column in front and
 * records the width in TemplateColCount, by which colouring and saving tell the template's columns
 * from added ones. ReadStickerFile has MatchStickerNumbers append three columns for sticker
 * number, QR text and status, then pairs the QR texts with the rows and opens the scanner panel.
 * It therefore presumes a prepared template. CarryCodesToMain finally hands the marking codes of a
 * Wildberries template to the main window.
 */
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsStickers.h"
#include "marketplaces/FbsUnit.h"
#include "marketplaces/MarketplacesSettings.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"
#include "printing/PdfCodes.h"

#include <algorithm>

#include <QCheckBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
namespace MS = MarketplacesSettings;

namespace {

const QChar kGs(29);
// The workbook's spelling of kGs: hexadecimal 1D is decimal 29.
const QString kGsText = u"_x001D_"_s;
const QColor kOzonColour(0, 91, 255);
const QColor kWbColour(171, 17, 203);

void say(const QString& text)
{
    platform::prompt().showMessage(text);
}

// Only an explicit Yes gives true; any other way of closing the question counts as a refusal.
bool askYes(const QString& text, const QString& caption, platform::ModalResult defaultButton = {})
{
    return platform::prompt().messageBox(text, caption, platform::Button::Yes | platform::Button::No,
                                         platform::MsgType::Warning,
                                         defaultButton) == platform::ModalResult::Yes;
}

QString folderOf(const QString& file)
{
    return QFileInfo(file).absolutePath();
}

// The status colours of a template row.
QVariant statusBackground(const QString& status)
{
    // MatchStickerNumbers writes "0" for a row with a sticker and "5" for one without;
    // ReadStickerFile then turns a paired row into "1" (no marking code yet) or "3" (code
    // present).
    if (status == u"1"_s)
        return QColor(255, 221, 221);
    if (status == u"2"_s)
        return QColor(238, 220, 0);
    if (status == u"3"_s)
        return QColor(204, 255, 204);
    if (status == u"5"_s)
        return QColor(Qt::red);
    if (status == u"0"_s)
        return QColor(Qt::white);
    // An empty or unknown status gives an invalid variant, that is, no colour of its own.
    return {};
}

} // namespace

// The style function reads the status cell whenever it is asked, so no colour is kept anywhere.
// Call this once per form: a second call would connect the buttons again and run each click twice.
void TFbsForm::buildTemplateGrid()
{
    sgFbs->setCellStyle([this](int col, int row, int role) -> QVariant {
        if (row == 0) {
            if (role == Qt::ForegroundRole)
                return QColor(Qt::darkBlue);
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
            return {};
        }
        const int cols = sgFbs->ColCount();
        // The last column is a status only once the three sticker columns are there. With
        // TemplateColCount 11 that takes at least 14 columns; before that the last column is
        // template data and must not be read as a status. Column 0, the row numbers, stays
        // uncoloured.
        if (col == 0 || FbsUnit::Unit.TemplateColCount == 0 || cols < FbsUnit::Unit.TemplateColCount + 3)
            return {};
        if (role == Qt::BackgroundRole)
            return statusBackground(sgFbs->Cells(cols - 1, row));
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        return {};
    });
    connect(sbOpenExcel, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbOpenExcelClick(); }));
    connect(sbOpenPdf, &QPushButton::clicked, this, platform::guarded([this](bool) { sbOpenPdfClick(); }));
    connect(sbSaveShablon, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbSaveShablonClick(); }));
}

// Every column gets its widest text plus 11 pixels, an empty one just 11. This also overwrites a
// width of -1, so callers set that again after the call.
void TFbsForm::fitTemplateColumns()
{
    const QFontMetrics metrics(sgFbs->font());
    for (int col = 0; col < sgFbs->ColCount(); ++col) {
        int width = 0;
        for (int row = 0; row < sgFbs->RowCount(); ++row)
            width = std::max(width, metrics.horizontalAdvance(sgFbs->Cells(col, row)));
        sgFbs->setColWidths(col, width + 11);
    }
}

bool TFbsForm::LoadTemplateXlsx(const QString& fileName)
{
    ClearSgFbs();
    BeginBusy();
    QList<QStringList> rows;
    QString why;
    const bool read = FbsUnit::ReadAssemblyTemplate(
        fileName, isOzon() ? FbsUnit::Marketplace::Ozon : FbsUnit::Marketplace::Wb, rows, &why);
    if (read) {
        // Starting at 1 keeps a column in the grid even if the rows turn out empty.
        int cols = 1;
        for (const QStringList& r : rows)
            cols = std::max(cols, int(r.size()));
        sgFbs->setColCount(cols);
        // One row more than the sheet has: a heading and 20 data rows make 22 grid rows.
        // PrepareTemplate deletes the spare one along with the other blank rows.
        sgFbs->setRowCount(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                sgFbs->setCells(c, r, rows[r][c]);
    }
    EndBusy();
    return read;
}

// Expects the sheet as LoadTemplateXlsx left it, with the headings starting in column 0. Run it
// once per load: after the shift column 0 is headed "№", so a second call would fail the heading
// check and clear the grid.
bool TFbsForm::PrepareTemplate()
{
    const bool ozon = isOzon();
    if (!FbsUnit::TemplateHeadingsFit(sgFbs->Rows(0),
                                      ozon ? FbsUnit::Marketplace::Ozon : FbsUnit::Marketplace::Wb)) {
        ClearSgFbs();
        say(ozon ? u"Вы открываете не тот файл. В шаблоне загрузки первая колонка должна быть \"Номер "
                   u"заказа\", "
                   u"вторая \"Артикул, название\", четвертая \"Код маркировки (КИЗ)\""_s
                 : u"Вы открываете не тот файл. В шаблоне загрузки первая колонка должна быть \"№ задания\", "
                   u"вторая \"Стикер\", третья \"КИЗ\""_s);
        return false;
    }
    // Goes from the bottom up because deleting a row moves the ones below it. It comes before the
    // numbering so that the row numbers have no gaps.
    for (int row = sgFbs->RowCount() - 1; row >= 1; --row)
        if (sgFbs->Cells(0, row).isEmpty() && sgFbs->Cells(1, row).isEmpty())
            sgFbs->deleteRow(row);
    // The row-number column in front.
    const int cols = sgFbs->ColCount();
    sgFbs->setColCount(cols + 1);
    for (int row = 0; row < sgFbs->RowCount(); ++row) {
        // Right to left, so that each cell is read before it is overwritten: with 4 columns, 3
        // moves to 4, then 2 to 3, down to 0 to 1.
        for (int col = cols; col >= 1; --col)
            sgFbs->setCells(col, row, sgFbs->Cells(col - 1, row));
        sgFbs->setCells(0, row, QString());
    }
    // The count includes the row-number column: 10 columns in the file give 11 here.
    FbsUnit::Unit.TemplateColCount = sgFbs->ColCount();
    const int codeCol = templateCodeCol();
    int filled = 0;
    for (int row = 1; row < sgFbs->RowCount(); ++row) {
        sgFbs->setCells(0, row, QString::number(row));
        QString code = sgFbs->Cells(codeCol, row);
        // Restores the real separator, in either letter case of the escape, because
        // CarryCodesToMain splits the codes at that character.
        code.replace(kGsText, QString(kGs), Qt::CaseInsensitive);
        sgFbs->setCells(codeCol, row, code);
        if (!code.isEmpty())
            ++filled;
    }
    sgFbs->setCells(0, 0, u"№"_s);
    sgFbs->setFixedCols(1);
    sgFbs->setFixedRows(1);
    sgFbs->setDefaultRowHeight(20);
    fitTemplateColumns();
    // Codes that are kept count as already scanned: ReadStickerFile gives their rows status "3"
    // instead of "1".
    if (filled > 0 && askYes(u"В таблице уже заполнены коды маркировки "_s + QString::number(filled) +
                                 u" шт."_s + u"\r\n"_s + u"Очистить таблицу от старых кодов?"_s,
                             u"Предупреждение о заполненной таблице"_s))
        for (int row = 1; row < sgFbs->RowCount(); ++row)
            sgFbs->setCells(codeCol, row, QString());
    // A new template makes any earlier sticker reading void, so scanning and saving stay hidden
    // until ReadStickerFile succeeds.
    pScaner->hide();
    sbSaveShablon->hide();
    sbOpenPdf->show();
    FbsUnit::Unit.StickersLoaded = false;
    return true;
}

void TFbsForm::sbOpenExcelClick()
{
    const QString file = platform::prompt().openFile(
        u"Открыть шаблон подбора"_s, u"Таблица Excel (*.xlsx)|*.xlsx"_s, AppSettings::read(MS::PathFBS));
    if (file.isEmpty())
        return;
    // Stored before loading, so the folder is remembered even if the file cannot be read. The PDF
    // and save dialogs start from the same setting.
    AppSettings::write(MS::PathFBS, folderOf(file));
    if (!LoadTemplateXlsx(file)) {
        say(u"Ошибка! Не удалось открыть файл с данными Excel"_s);
        return;
    }
    // This path is also the name sbSaveShablonClick suggests for saving.
    lbFileName->setText(file);
    PrepareTemplate();
}

void TFbsForm::sbOpenPdfClick()
{
    // Checked before the dialog, so the user does not pick a file that could not be read anyway.
    const QString missing = PdfCodes::readerError();
    if (!missing.isEmpty()) {
        // Nothing is downloaded: the reading needs the system's PDF and barcode
        // libraries, which the installation brings.
        platform::prompt().messageBox(
            u"На вашем компьютере отсутствуют компоненты для работы с pdf: "_s
            u"библиотеки poppler-cpp и zxing-cpp (системные пакеты libpoppler-cpp "_s
            u"и libzxing). Установите их и откройте файл со стикерами заново.\r\n"_s +
                missing,
            u"Предупреждение об отсутствии dll"_s, platform::Button::OK, platform::MsgType::Warning);
        return;
    }
    const QString file = platform::prompt().openFile(
        u"Открыть файл со стикерами"_s, u"Документ(*.pdf)|*.pdf"_s, AppSettings::read(MS::PathFBS));
    if (file.isEmpty())
        return;
    AppSettings::write(MS::PathFBS, folderOf(file));
    ReadStickerFile(file);
}

// Gives true only when as many QR texts as numbers were read, since the two lists are paired by
// position. labelFile marks a downloaded file and only affects what is offered when no numbers are
// found.
bool TFbsForm::ReadStickerFile(const QString& pdf, bool labelFile)
{
    BeginBusy();
    lbInfo->setText(u"Распознаем стикеры из pdf. Ожидайте....."_s);
    pInfo->show();
    // Lets the notice appear before readStickers holds up the window.
    platform::pumpEvents();
    const PdfCodes::StickerFile read = PdfCodes::readStickers(pdf);
    // Every return below goes through this, which balances BeginBusy, hides the notice and keeps
    // StickersLoaded equal to the returned value.
    const auto finish = [this](bool paired) {
        EndBusy();
        pInfo->hide();
        if (pScaner->isVisible())
            resetScanner();
        FbsUnit::Unit.ScanKind = FbsUnit::Scan::QR;
        FbsUnit::Unit.StickersLoaded = paired;
        return paired;
    };
    if (!read.ok) {
        QString text = u"Не удалось прочитать pdf-файл: "_s + read.error;
        if (read.error == QLatin1String(PdfCodes::kUnreadable))
            text += u"\r\n"_s + u"Синтаксическая ошибка в имени файла, имени папки или метке тома"_s;
        say(text);
        return finish(false);
    }
    const QStringList numbers =
        FbsUnit::StickerNumbers(read.text, isOzon() ? FbsUnit::Marketplace::Ozon : FbsUnit::Marketplace::Wb);
    if (numbers.isEmpty()) {
        // A downloaded label file is not the seller's own: he may still open it by hand.
        say(u"Не удалось извлечь номера стикеров из файла"_s +
            (labelFile ? u"\r\nПопробуйте открыть файл со стикерами самостоятельно"_s : QString()));
        if (labelFile)
            sbOpenPdf->show();
        return finish(false);
    }
    // Kept so that the columns MatchStickerNumbers appends can be taken off again.
    const int before = sgFbs->ColCount();
    if (!MatchStickerNumbers(numbers))
        return finish(false);
    const QStringList qr = FbsUnit::StickerQrTexts(read.qrTexts);
    const int cols = sgFbs->ColCount();
    // With 11 columns before matching, the number is in column 11, the QR text in 12 and the
    // status in 13.
    const int qrCol = cols - 2;
    const int statusCol = cols - 1;
    const int codeCol = templateCodeCol();
    // With 20 numbers and 19 QR texts there is no telling which sticker was missed, and every
    // later pair could be shifted, so the whole match is undone. The check must also precede the
    // loop, which indexes qr by the position of the number.
    if (qr.size() != numbers.size()) {
        platform::prompt().messageDlg(u"ОШИБКА!!!\r\nНе удалось распознать все QR-коды из стикеров\r\n"_s
                                      u"Попробуйте открыть pdf файл повторно"_s,
                                      platform::MsgType::Error, platform::Button::OK);
        pScaner->hide();
        sbSaveShablon->hide();
        sbOpenPdf->show();
        // The cells are blanked before the columns go, because a retry tests the status cell for
        // emptiness and must not meet an old value.
        for (int row = 0; row < sgFbs->RowCount(); ++row)
            for (int col = before; col < cols; ++col)
                sgFbs->setCells(col, row, QString());
        sgFbs->setColCount(before);
        return finish(false);
    }
    for (int row = 1; row < sgFbs->RowCount(); ++row) {
        for (int i = 0; i < numbers.size(); ++i) {
            const QString& number = numbers[i];
            if (isOzon()) {
                if (number != sgFbs->Cells(1, row) && number != sgFbs->Cells(5, row))
                    continue;
                sgFbs->setCells(qrCol, row, qr[i]);
                // Equal columns 1 and 5 are what MatchStickerNumbers leaves after filling an empty
                // column 5 with the number; the QR text now takes that place. A differing value
                // from the template stays.
                if (sgFbs->Cells(5, row) == sgFbs->Cells(1, row))
                    sgFbs->setCells(5, row, qr[i]);
            } else {
                if (number != sgFbs->Cells(2, row))
                    continue;
                sgFbs->setCells(qrCol, row, qr[i]);
            }
            // Rows without a sticker never get here and keep the "5" from MatchStickerNumbers.
            sgFbs->setCells(statusCol, row, sgFbs->Cells(codeCol, row).isEmpty() ? u"1"_s : u"3"_s);
        }
    }
    pScaner->show();
    sbOpenPdf->hide();
    sbSaveShablon->show();
    platform::paintBase(edStringScaner, isOzon() ? kOzonColour : kWbColour);
    cbKript->hide();
    lbInfo->setText(u"Отсканируйте QR-код стикера"_s);
    imgDm->hide();
    imgQr->setVisible(!isOzon());
    imgOZ->setVisible(isOzon());
    fitTemplateColumns();
    // Has to follow fitTemplateColumns, which would give the three sticker columns a width again.
    for (int col = cols - 3; col < cols; ++col)
        sgFbs->setColWidths(col, -1);
    return finish(true);
}

// Appends the three sticker columns and marks each row as matched or not. When it returns false
// the grid is unchanged, so the caller has nothing to undo.
bool TFbsForm::MatchStickerNumbers(const QStringList& numbers)
{
    if (numbers.isEmpty())
        return false;
    const int rows = sgFbs->RowCount() - 1;
    // The heading row is not counted. A difference is allowed if the user agrees, with No as the
    // preset answer.
    if (numbers.size() != rows &&
        !askYes(u"ВНИМАНИЕ!!!\r\nКоличество строк в шаблоне ("_s + QString::number(rows) +
                    u") и количество стикеров ("_s + QString::number(numbers.size()) + u") не совпадает"_s +
                    u"\r\n"_s + u"Продолжить заполнение?"_s,
                u"Предупреждение о различии в количестве"_s, platform::ModalResult::No))
        return false;
    const int first = sgFbs->ColCount();
    sgFbs->setColCount(first + 3);
    const int statusCol = first + 2;
    const bool ozon = isOzon();
    for (int row = 1; row < sgFbs->RowCount(); ++row) {
        for (const QString& number : numbers) {
            if (ozon) {
                if (number != sgFbs->Cells(1, row) && number != sgFbs->Cells(5, row))
                    continue;
                if (sgFbs->Cells(5, row).isEmpty())
                    sgFbs->setCells(5, row, number);
            } else if (number != sgFbs->Cells(2, row)) {
                continue;
            }
            sgFbs->setCells(first, row, number);
            sgFbs->setCells(statusCol, row, u"0"_s);
        }
        // The status is still empty only if no number matched the row.
        if (sgFbs->Cells(statusCol, row).isEmpty())
            sgFbs->setCells(statusCol, row, u"5"_s);
    }
    fitTemplateColumns();
    sgFbs->setColWidths(statusCol, -1);
    return true;
}

// Writes the headings and all data rows. A TemplateColCount of 11 gives 10 columns, taken from
// grid columns 1 to 10; the clamp keeps the count from going negative or past the grid.
bool TFbsForm::SaveTemplate(const QString& fileName)
{
    // Every column the template came with, and none of those added to it: the row
    // number before them and the sticker columns after them.
    const int columns = std::clamp(FbsUnit::Unit.TemplateColCount - 1, 0, std::max(0, sgFbs->ColCount() - 1));
    QList<QStringList> rows;
    for (int row = 0; row < sgFbs->RowCount(); ++row) {
        QStringList texts;
        for (int col = 0; col < columns; ++col)
            texts << sgFbs->Cells(col + 1, row);
        rows << texts;
    }
    QList<int> widths;
    for (int col = 0; col < columns; ++col)
        widths << sgFbs->ColWidths(col + 1);
    return FbsUnit::WriteAssemblyTemplate(fileName, rows, widths);
}

void TFbsForm::sbSaveShablonClick()
{
    const QString chosen =
        platform::prompt().saveFile(QString(), u"Таблица в формате Excel (*.xlsx)|*.xlsx|"_s,
                                    AppSettings::read(MS::PathFBS), lbFileName->text());
    if (chosen.isEmpty())
        return;
    const QString fileName = platform::withExtension(chosen, u".xlsx"_s);
    platform::pumpWait(1000);
    if (SaveTemplate(fileName))
        say(u"Таблица сохранена в файл  "_s + fileName);
    else
        say(u"Не удалось сохранить таблицу в файл "_s + fileName);
}

// Does nothing for OZON, without a prepared template or without the main grid, and asks nothing if
// no codes were collected.
void TFbsForm::CarryCodesToMain()
{
    if (isOzon() || FbsUnit::Unit.TemplateColCount == 0 || !MainParts || !MainParts->sgKod)
        return;
    const int codeCol = templateCodeCol();
    QStringList codes;
    for (int row = 1; row < sgFbs->RowCount(); ++row)
        if (!sgFbs->Cells(codeCol, row).isEmpty())
            codes << sgFbs->Cells(codeCol, row);
    if (codes.isEmpty() ||
        !askYes(u"Вы добавили в шаблон "_s + QString::number(codes.size()) + u" шт. кодов маркировки"_s +
                    u"\r\n"_s + u"Перенести их в программу для дальнейшей работы?"_s,
                u"Просмотр отсканированных кодов"_s))
        return;
    // The main table is cleared only after the user has agreed, because the codes replace its
    // contents.
    MainParts->btnClearClick();
    platform::StringGrid* grid = MainParts->sgKod;
    grid->setRowCount(int(codes.size()));
    grid->setColCount(3);
    for (int i = 0; i < codes.size(); ++i) {
        // The code is cut at its first separator, which stays with the second part: if it is at
        // position 31, cell 1 gets the first 31 characters and cell 2 starts with the separator.
        // Joining the two gives the full code again. Without a separator cell 2 is empty.
        const qsizetype gs = codes[i].indexOf(kGs);
        grid->setCells(0, i, QString::number(i + 1));
        grid->setCells(1, i, gs < 0 ? codes[i] : codes[i].left(gs));
        grid->setCells(2, i, gs < 0 ? QString() : codes[i].mid(gs));
    }
    MainParts->CorrektColumn();
    MainParts->refreshCommandState();
    if (!Shoes::TokenCRPT.isEmpty())
        MainParts->GoodToken();
}
