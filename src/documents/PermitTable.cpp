// The permit-document table of the introduction tab (its template workbook) and the
// lookup of a permit document in the operator's register.
#include "documents/IntroductionTab.h"

#include "catalogue/core/InfoRD.h"
#include "catalogue/core/PermitDocuments.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/DocumentsSettings.h"
#include "documents/Introduction.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Xlsx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A template fills at most this many columns of the table.
constexpr int kTemplateCols = 15;

} // namespace

// Asks the operator's register about one document and shows the answer's text in the InfoRD
// window. Nothing goes back to the caller, so the user judges the answer by reading it.
void DocumentTabKit::lookUpPermit(QLineEdit* number, const QString& kind, const QDate& issued)
{
    const QString n = number->text().trimmed();
    if (n.isEmpty()) {
        platform::prompt().showMessage(u"Вы не указали номер разрешительного документа для проверки"_s);
        Shoes::PaintRequired(number, true);
        // Focus is set after the message is closed, since the message box takes it while open.
        number->setFocus();
        return;
    }
    // The kind is sent as the code SertCode gives for its name, and the date with the year first,
    // as in 2024-03-05.
    const NK_ALL::Answer a =
        NK_ALL::RdListTrueApi(Shoes::SertCode(kind), n, issued.toString(u"yyyy-MM-dd"_s), Shoes::TokenCRPT);
    // Code 0 stands for no answer at all and needs its own message, so it is tested before the
    // general check for 200.
    if (a.code == 0) {
        platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        return;
    }
    if (a.code != 200) {
        platform::prompt().showMessage(u"Сервер честного знака вернул ошибку ("_s + QString::number(a.code) +
                                       u") "_s + a.text + u"\r\n"_s +
                                       u"Возможно Вы ошиблись с видом документа или номером"_s);
        return;
    }
    InfoRD->reRd->clear();
    // Plain text keeps any markup in the answer visible as written instead of being rendered.
    InfoRD->reRd->setPlainText(a.text);
    InfoRD->ShowModal();
}

void TIntroductionTab::ClearSgRd()
{
    // The cells are emptied before the row count drops to two, so the rows that remain are blank
    // as well.
    sgRd->clearCells();
    sgRd->setRowCount(2);
}

void TIntroductionTab::sbSaveShablonRDClick()
{
    // Events are pumped further down, so a click can arrive while other work is still running;
    // such a click is ignored.
    if (platform::isBusy())
        return;
    const QString chosen =
        platform::prompt().saveFile({}, u"Таблица в формате Excel (*.xlsx)|*.xlsx"_s, {},
                                    u"Шаблон для заполнения РД Textorian ИНН "_s + INN_CZ->text());
    if (chosen.isEmpty())
        return;
    const QString name = platform::withExtension(chosen, u".xlsx"_s);
    platform::pumpEvents();
    platform::XlsxWriter book;
    book.addSheet(u"Разрешительные документы"_s);
    book.setPaperSize(9);
    book.setLandscape();
    // A negative grid width is raised to zero before it reaches the workbook.
    for (int c = 0; c < sgRd->ColCount(); ++c)
        book.setColumnWidthPixels(c, std::max(0, sgRd->ColWidths(c)));
    // Rows go out from row 0 in grid order, the same positions OpenShablonRD reads them back into.
    for (int r = 0; r < sgRd->RowCount(); ++r)
        book.appendRow(sgRd->Rows(r));
    platform::pumpWait(1000);
    platform::pumpEvents();
    QString error;
    if (!book.save(name, &error))
        platform::showException(error);
}

// Returns true only when the table was refilled; a cancelled choice or an unreadable file gives
// false.
bool TIntroductionTab::OpenShablonRD()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString name =
        platform::prompt().openFile(u"Файл c данными о разрешительной документации"_s,
                                    u"Файлы c данными о разрешительной документации (*.xlsx)|*.xlsx"_s,
                                    AppSettings::read(ini, DocumentsSettings::PathRD));
    if (name.isEmpty())
        return false;
    // The folder is remembered before the file is read, so the next dialog opens there even if
    // this file fails.
    AppSettings::write(ini, DocumentsSettings::PathRD, QFileInfo(name).absolutePath());
    platform::ScopedHourglass busy;
    // The workbook is read before the table is emptied, so that a file that cannot
    // be read leaves the table as it was.
    platform::XlsxSheet sheet;
    QString why;
    if (!platform::readXlsxFirstSheet(name, sheet, &why)) {
        platform::prompt().showMessage(platform::xlsxReadFailure(why));
        return false;
    }
    ClearSgRd();
    // A sheet of 20 columns is cut to 15, while an empty one still gives one column and, below,
    // two rows.
    const int cols = std::clamp(sheet.columnCount, 1, kTemplateCols);
    sgRd->beginUpdate();
    sgRd->setShowGrid(true);
    sgRd->setColCount(cols);
    sgRd->setRowCount(std::max(sheet.rowCount, 2));
    // Cells beyond the last kept column are skipped; every row fits because the row count was
    // taken from the sheet.
    for (const platform::XlsxCell& cell : sheet.cells)
        if (cell.col < cols)
            sgRd->setCells(cell.col, cell.row, cell.text);
    sgRd->endUpdate();
    return true;
}

void TIntroductionTab::sbOpenShablonRDClick()
{
    // The result is not needed here: after a cancelled choice the columns are simply fitted to the
    // table as it stands.
    OpenShablonRD();
    for (int c = 0; c < sgRd->ColCount(); ++c)
        AutoSizeGridColumn(sgRd, c);
}

void TIntroductionTab::sbCloseTabGtinClick()
{
    pDopVvod->show();
    // Unchecking a checked button runs its handler through the change signal. An unchecked button
    // would emit no signal, so the handler is called directly, and it runs once either way.
    if (sbSertGS->isChecked())
        sbSertGS->setChecked(false); // its handler runs on the change
    else
        sbSertGSClick();
    pTabGtin->hide();
}

// Passes the number, kind and date now in the tab's fields, so the lookup covers unsaved edits
// too.
void TIntroductionTab::sbRdInfoClick()
{
    DocumentTabKit::lookUpPermit(edSertSootv, cbSertSootv->currentText(), DateSertSootv->date());
}
