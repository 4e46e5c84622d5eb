/*
 * Loads marking codes from files the user picks and lays them out in the code grid sgKod and its
 * title grid sgKodZ. OpenFileExecute gets the files and the filter and hands both to
 * OpenCodeFiles. The reading itself is done by CodeImport::readFiles, whose result also carries
 * the column count, the titles and the columns to hide. The old grid is cleared only after a read
 * that gave something, and malformed codes are reported last, when the grid is complete.
 */
#include "app/Markirovka.h"

#include "app/CodeImport.h"
#include "app/ShellSettings.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

// Code file import: the open dialog and putting what was read into the grids.

void TMarkirovka::OpenFileExecute()
{
    if (platform::isBusy())
        return;
    CodeGridKind::hold(CodeGridKind::Kind::CZ);

    platform::PromptRequest request;
    request.kind = platform::PromptRequest::Kind::OpenFiles;
    request.caption = CodeImport::dialogCaption();
    request.filter = CodeImport::dialogFilter();
    request.directory = CodeImport::startFolder(AppSettings::read(ShellSettings::PathCIS));
    // The answer's choice carries the index of the filter the user picked (from 0).
    const platform::PromptAnswer answer = platform::prompt().ask(request);
    if (answer.files.isEmpty())
        return;
    // Stored before anything is read, so the folder is remembered even if the files turn out to
    // hold no codes.
    AppSettings::write(ShellSettings::PathCIS, CodeImport::folderOf(answer.files.first()));
    // Filter numbers count from 1 here and the answer's choice from 0, so choice 2 becomes filter
    // 3. A negative choice falls back to SuzFile.
    OpenCodeFiles(answer.files, answer.choice >= 0 ? answer.choice + 1 : int(CodeImport::SuzFile));
}

void TMarkirovka::OpenCodeFiles(const QStringList& files, int filterIndex)
{
    using Content = CodeImport::Import::Content;
    if (files.isEmpty())
        return;
    std::optional<platform::ScopedHourglass> hourglass;
    if (filterIndex != CodeImport::JsonFile)
        hourglass.emplace();

    const CodeImport::Import im = CodeImport::readFiles(files, filterIndex, Shoes::KodTG);
    if (im.content == Content::None) {
        hourglass.reset();
        platform::prompt().showMessage(im.message);
        return;
    }

    // Comes after the check for Content::None, so a read that gives nothing leaves the grid as it
    // was.
    btnClearClick();

    if (im.content != Content::Json) {
        if (im.content == Content::Lines && files.size() > 1) {
            sBarPanel1->clear();
            sBarPanel0->setText(u"Загружено файлов: "_s + QString::number(files.size()));
        } else {
            sBarPanel1->setText(files.first());
            sBar->setToolTip(files.first());
            sBarPanel0->setText(u"Загружен файл: "_s);
        }
        edFirstNMB->setText(u"1"_s);
    }

    const int cols = im.colCount;
    const int rows = int(im.rows.size());
    sgKodZ->setColCount(cols);
    sgKod->beginUpdate();
    sgKod->setColCount(cols);
    sgKod->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const CodeImport::Row& row = im.rows[size_t(r)];
        // An unfilled row keeps its place, with even its number blank, so that grid rows stay in
        // step with im.rows.
        if (!row.filled) {
            for (int c = 0; c < cols; ++c)
                sgKod->setCells(c, r, QString());
            continue;
        }
        sgKod->setCells(0, r, QString::number(r + 1));
        sgKod->setCells(1, r, row.code);
        sgKod->setCells(2, r, row.tail);
        // Column 3 takes extra[0], column 4 extra[1] and so on; value() yields an empty string
        // where a row has fewer extras.
        for (int c = 3; c < cols; ++c)
            sgKod->setCells(c, r, row.extra.value(c - 3));
    }
    sgKod->endUpdate();
    for (const auto& [col, title] : im.titles)
        sgKodZ->setCells(col, 0, title);
    if (im.selectFirstRow)
        sgKod->setRow(0);

    if (im.fitBoth) {
        CorrektColumn();
    } else {
        for (int c = 0; c < cols; ++c)
            AutoSizeGridColumn(sgKod, c);
        // Has to follow the autosizing above, because the measured width decides whether the tail
        // column is hidden.
        if (im.hideNarrowTail && sgKod->ColWidths(2) < 50) {
            sgKod->setColWidths(2, -1);
            if (im.clearNarrowTailTitle)
                sgKodZ->setCells(2, 0, QString());
        }
        for (int c : im.hiddenCols)
            sgKod->setColWidths(c, -1);
        // Done after the hiding, so the title grid takes over the hidden columns along with the
        // widths.
        for (int c = 0; c < cols; ++c)
            sgKodZ->setColWidths(c, sgKod->ColWidths(c));
    }

    // Lines that are no marking codes go into the grid as they came, but marked
    // "ERROR" in column 3 where that column holds nothing of the file, and named.
    QStringList codes;
    codes.reserve(rows);
    // An unfilled row adds an empty string, which keeps list positions equal to grid rows.
    for (const CodeImport::Row& row : im.rows)
        codes << (row.filled ? row.code : QString());
    const QList<int> malformed = Shoes::MalformedKodRows(codes);
    const bool markFree = std::all_of(im.rows.cbegin(), im.rows.cend(), [](const CodeImport::Row& row) {
        return row.extra.value(0).isEmpty();
    });
    if (!malformed.isEmpty() && markFree) {
        if (cols < 4) {
            sgKod->setColCount(4);
            sgKodZ->setColCount(4);
        }
        // Malformed rows are counted from 1 and grid rows from 0: number 5 is marked in grid row
        // 4.
        for (const int row : malformed)
            sgKod->setCells(3, row - 1, u"ERROR"_s);
        AutoSizeGridColumn(sgKod, 3);
        sgKodZ->setColWidths(3, sgKod->ColWidths(3));
    }

    // The hourglass goes before the closing warning, which waits for the user.
    hourglass.reset();
    if (im.content == Content::Lines || im.content == Content::Remains)
        edK->setText(QString::number(sgKod->RowCount()));
    EnableButton();
    if (!Shoes::TokenCRPT.isEmpty())
        GoodToken();
    else
        BadToken();
    if (!malformed.isEmpty())
        platform::prompt().messageDlg(Shoes::MalformedKodMessage(malformed), platform::MsgType::Warning,
                                      platform::Button::OK);
}

QString TMarkirovka::AddGS(const QString& code) const
{
    return Shoes::AddGS(code);
}
