/*
 * Carries the report data for codes out to an Excel template and back into the code grid. On the
 * way out, FillSgUtil() builds sgUtil from sgKod and the dates on the tab, and SaveShablonUtil()
 * writes that grid to a workbook. On the way back, LoadShablonUtil() reads a workbook into sgUtil
 * and TitleSgUtil() copies its values to the matching codes in columns 4 to 6 of sgKod.
 * CheckShablonUtil() then judges those columns, so it is meaningful only after a template has been
 * applied. sgUtil is shared by both directions, and each run replaces its contents.
 */
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/DocumentsSettings.h"
#include "documents/UtilTemplate.h"
#include "documents/UtilisationTabs.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"
#include "platform/Xlsx.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

using namespace Qt::StringLiterals;
using namespace platform::controls;

namespace {

// Decides whether the extra value is the alcohol content. The group is read afresh at each call,
// so a template is applied by the rules of the group current at that moment, not of the one it was
// filled for.
bool chemistry()
{
    return Shoes::KodTG == u"chemistry"_s;
}

// The groups whose extra template value is the place of activity.
bool placeGroup()
{
    return Shoes::KodTG == u"radio"_s || Shoes::KodTG == u"gadgets"_s;
}

} // namespace

// Needs tsShablon to exist already, as the layout is installed on it. The grid starts with a title
// row and one blank row, under the titles for groups other than chemistry; FillSgUtil() sets them
// again for the current group.
void TUtilisationTabs::buildTemplateTab()
{
    QWidget* form = mainForm();
    auto* v = new QVBoxLayout(tsShablon);
    auto* buttons = new QWidget(tsShablon);
    auto* h = new QHBoxLayout(buttons);
    h->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = button(buttons, "SpeedButton1", u"Сохранить шаблон"_s);
    SpeedButton3 = button(buttons, "SpeedButton3", u"Открыть шаблон"_s);
    h->addWidget(SpeedButton1);
    h->addWidget(SpeedButton3);
    h->addStretch(1);
    sgUtil = platform::make<platform::StringGrid>(tsShablon, "sgUtil");
    sgUtil->setColCount(UtilTemplate::kColumns);
    sgUtil->setRowCount(2);
    sgUtil->setFixedRows(1);
    sgUtil->setMinimumHeight(90);
    const QStringList titles = UtilTemplate::titles(false);
    for (int c = 0; c < titles.size(); ++c)
        sgUtil->setCells(c, 0, titles.at(c));
    v->addWidget(buttons);
    v->addWidget(sgUtil, 1);

    using T = TUtilisationTabs;
    QObject::connect(SpeedButton1, &QPushButton::clicked, form,
                     platform::guarded(this, &T::SpeedButton1Click));
    QObject::connect(SpeedButton3, &QPushButton::clicked, form,
                     platform::guarded(this, &T::SpeedButton3Click));
}

void TUtilisationTabs::FillSgUtil()
{
    const int rows = sgKod->RowCount();
    QStringList codes, column5;
    codes.reserve(rows);
    for (int r = 0; r < rows; ++r)
        codes.append(sgKod->Cells(1, r));
    // Column 5 exists only from six columns on. In a narrower grid the list stays empty, and
    // fillRows() is given no values from it.
    if (sgKod->ColCount() > 5) {
        column5.reserve(rows);
        for (int r = 0; r < rows; ++r)
            column5.append(sgKod->Cells(5, r));
    }
    const QString format = u"dd.MM.yyyy"_s;
    const QList<QStringList> filled =
        UtilTemplate::fillRows(codes, column5, dtpProduce->date().toString(format),
                               dtpSrokGodn->date().toString(format), chemistry() ? edAlk->text() : QString());
    sgUtil->beginUpdate();
    sgUtil->setColCount(UtilTemplate::kColumns);
    // A grid with a fixed title row keeps one row below it.
    sgUtil->setRowCount(int(filled.size()) + 1 + (filled.isEmpty() ? 1 : 0));
    sgUtil->setRows(0, UtilTemplate::titles(chemistry()));
    for (int r = 0; r < filled.size(); ++r)
        sgUtil->setRows(r + 1, filled.at(r));
    // The spare row is blanked explicitly, since it may still hold a line of the former contents.
    if (filled.isEmpty())
        sgUtil->setRows(1, QStringList(UtilTemplate::kColumns, QString()));
    sgUtil->endUpdate();
    for (int c = 0; c < UtilTemplate::kColumns; ++c)
        AutoSizeGridColumn(sgUtil, c);
}

// Writes sgUtil as it stands, title row included. Cancelling the dialog leaves no file, and a
// failed save is reported with the writer's own error text.
void TUtilisationTabs::SaveShablonUtil()
{
    auto& ask = platform::prompt();
    const QString chosen = ask.saveFile(QString(), u"Таблица в формате Excel (*.xlsx)|*.xlsx"_s, QString(),
                                        u"Шаблон для отчета о нанесении Textorian ИНН "_s + INN_CZ->text());
    if (chosen.isEmpty())
        return;
    const QString fileName = platform::withExtension(chosen, u".xlsx"_s);
    platform::XlsxWriter book;
    platform::XlsxStyle bordered;
    bordered.thinBorder = true;
    const int style = book.addStyle(bordered);
    book.addSheet(u"Данные для отчета о нанесении"_s);
    // The sheet takes over the widths seen on screen; a negative width is raised to 0.
    for (int c = 0; c < sgUtil->ColCount(); ++c)
        book.setColumnWidthPixels(c, std::max(0, sgUtil->ColWidths(c)));
    book.setPaperSize(9);
    book.setLandscape();
    for (int r = 0; r < sgUtil->RowCount(); ++r)
        book.appendRow(sgUtil->Rows(r), style);
    platform::pumpWait(1000);
    QString error;
    if (!book.save(fileName, &error))
        ask.showMessage(u"Ошибка: "_s + error);
}

void TUtilisationTabs::SpeedButton1Click()
{
    // Filling comes first so the file reflects the current codes and dates. It also overwrites a
    // template opened earlier, even if the save dialog is then cancelled.
    FillSgUtil();
    SaveShablonUtil();
}

void TUtilisationTabs::SpeedButton3Click()
{
    auto& ask = platform::prompt();
    // An empty code grid still has one row, so emptiness is told by a single row with no code in
    // it.
    if (sgKod->RowCount() == 1 && sgKod->Cells(1, 0).isEmpty()) {
        ask.showMessage(u"Сначала загрузите в таблицу коды маркировки, для которых требуется сделать отчет о "
                        u"нанесении"_s);
        return;
    }
    const QString fileName = ask.openFile(u"Выбор файла с данными для отчета о нанесении"_s,
                                          u"Таблица в формате Excel(*.xlsx)|*.xlsx"_s,
                                          AppSettings::read(DocumentsSettings::PathUtilXls));
    if (fileName.isEmpty())
        return;
    // The folder is remembered before reading, so the next dialog starts there even if this file
    // turns out to be unreadable.
    AppSettings::write(DocumentsSettings::PathUtilXls, QFileInfo(fileName).absolutePath());
    std::optional<platform::ScopedHourglass> hourglass(std::in_place);
    const bool read = LoadShablonUtil(fileName);
    // The hourglass is held in an optional so that it can end here, before the result is applied
    // or the message below waits for the user, and not at the end of the method.
    hourglass.reset();
    if (read)
        TitleSgUtil();
    else
        ask.showMessage(u"Ошибка! Не удалось открыть файл с данными Excel"_s);
}

// Row 0 of the result is treated as the title by TitleSgUtil(). If reading fails, the method
// returns before touching the grid, so the former contents stay.
bool TUtilisationTabs::LoadShablonUtil(const QString& fileName)
{
    platform::XlsxSheet sheet;
    QString error;
    if (!platform::readXlsxFirstSheet(fileName, sheet, &error)) {
        platform::prompt().showMessage(u"Ошибка: "_s + error);
        return false;
    }
    const QList<QStringList> rows = UtilTemplate::readRows(sheet);
    sgUtil->beginUpdate();
    sgUtil->setColCount(UtilTemplate::kColumns);
    // At least two rows are kept, a title and one below it, even when the sheet yields none.
    // Clearing the cells afterwards removes leftovers that shorter new rows would not cover.
    sgUtil->setRowCount(std::max(2, int(rows.size())));
    sgUtil->clearCells();
    for (int r = 0; r < rows.size(); ++r)
        sgUtil->setRows(r, rows.at(r));
    sgUtil->endUpdate();
    for (int c = 0; c < UtilTemplate::kColumns; ++c)
        AutoSizeGridColumn(sgUtil, c);
    return true;
}

void TUtilisationTabs::TitleSgUtil()
{
    // Columns up to index 6 must exist before they are written. sgKodZ holds the titles over
    // sgKod, so it is given the same number of columns.
    widenGrids(7);
    sgKodZ->setColCount(sgKod->ColCount());
    const bool chem = chemistry();
    const bool place = placeGroup();
    sgKodZ->setCells(4, 0, u"Дата производства"_s);
    sgKodZ->setCells(5, 0, u"Дата истечения срока годности"_s);
    if (chem)
        sgKodZ->setCells(6, 0, u"Содержание спирта %"_s);
    else if (place)
        sgKodZ->setCells(6, 0,
                         INN_CZ->text().trimmed().size() > 10 ? u"Код ФИАС адреса"_s : u"КПП по адресу"_s);

    QList<QStringList> templateRows;
    templateRows.reserve(sgUtil->RowCount());
    // The title row is skipped, so position 0 in templateRows is row 1 of sgUtil. The positions
    // returned by matchRows() refer to this list.
    for (int r = 1; r < sgUtil->RowCount(); ++r)
        templateRows.append(sgUtil->Rows(r));
    const int rows = sgKod->RowCount();
    QStringList codes;
    codes.reserve(rows);
    for (int r = 0; r < rows; ++r)
        codes.append(sgKod->Cells(1, r));
    // Gives one entry per code: the position of its template row, or a negative number when there
    // is none. Rows are thus joined by code, and the template may be in another order than the
    // grid.
    const QList<int> match = UtilTemplate::matchRows(templateRows, codes);
    const bool extraColumn = sgKod->ColCount() > 7;
    sgKod->beginUpdate();
    for (int r = 0; r < rows; ++r) {
        // A code without its template row keeps nothing in these columns (such as a
        // status), so the completeness check finds it rather than a report taking it.
        const QStringList& t = match.at(r) >= 0 ? templateRows.at(match.at(r)) : QStringList();
        // value() gives an empty string beyond the end of a list, so short template rows and
        // unmatched codes both clear the cell.
        sgKod->setCells(4, r, t.value(2));
        sgKod->setCells(5, r, t.value(3));
        // Only chemistry and the place groups take an extra value from the template;
        // the parts of a template run must not be keyed on anything else there.
        sgKod->setCells(6, r, chem || place ? t.value(4) : QString());
        if (extraColumn)
            sgKod->setCells(7, r, QString());
    }
    sgKod->endUpdate();
    CorrektColumn();
    if (chem) {
        // Title and data grids get the same width, which keeps the alcohol title above its column.
        sgKod->setColWidths(6, 140);
        sgKodZ->setColWidths(6, 140);
    }
}

bool TUtilisationTabs::CheckShablonUtil()
{
    const int rows = sgKod->RowCount();
    QStringList produced, expires, alcohol;
    produced.reserve(rows);
    expires.reserve(rows);
    alcohol.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        produced.append(sgKod->Cells(4, r));
        expires.append(sgKod->Cells(5, r));
        alcohol.append(sgKod->Cells(6, r));
    }
    // Missing values are looked for first, and dates are checked only when nothing is missing, so
    // the user sees one message at a time. Column 6 is passed for every group; the flag tells
    // whether it holds alcohol content.
    QString message = UtilTemplate::missingMessage(produced, alcohol, chemistry());
    if (message.isEmpty())
        message = UtilTemplate::badDateMessage(produced, expires);
    if (message.isEmpty())
        return true;
    platform::prompt().showMessage(message);
    // The page may be hidden, as it is after building, so it is shown before being made current.
    DocumentTabKit::setTabShown(tsShablon, true);
    pages->setCurrentWidget(tsShablon);
    return false;
}
