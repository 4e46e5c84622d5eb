/*
 * Fills the package column of the code table from package-code files, from newly generated SSCCs
 * or from a terminal unload, and writes the table out as xlsx. Each handler checks its input
 * before it rewrites sgKod, with the unit code in column 1 and its package in column 2.
 * PackageFiles does the reading, the arithmetic and the table file. Filling ends by holding the
 * grid as kind Agregat, which checking and sending rely on. Distribution over ready package codes
 * needs sbOpenUpakClick to have filled sgKitu first.
 */
#include "aggregation/AggregationDocs.h"
#include "aggregation/AggregationPart.h"
#include "aggregation/AggregationSettings.h"
#include "aggregation/PackageFiles.h"
#include "aggregation/Sscc.h"

#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "platform/AtomicFile.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

using namespace Qt::StringLiterals;
namespace Docs = AggregationDocs;
namespace Files = PackageFiles;

namespace {

const QString kOneDocument = u"Единый документ на все агрегации"_s;
const QString kNoRights = u"У Вас не достаточно прав для сохранения кодов в папке с программой\r\n"
                          u"Сохраните их самостоятельно в другом месте"_s;

// The integer value of a field's text, 0 when it is no number.
qint64 numberOf(const QLineEdit* edit)
{
    // Text such as 12a or an empty field yields 0, so one test for n <= 0 in a caller catches
    // missing and malformed input alike.
    bool ok = false;
    const qint64 n = edit->text().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString ssccFolder()
{
    return platform::homePath(u"SSCC"_s);
}

void showError(const QString& text)
{
    Shoes::MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
}

} // namespace

void TAggregationPart::connectPackageFiles()
{
    QWidget* page = TabSheet6;
    const auto click = [page](QPushButton* b, auto handler) {
        QObject::connect(b, &QPushButton::clicked, page, platform::guarded(handler));
    };
    click(sbOpenUpak, [this] { sbOpenUpakClick(); });
    click(bDivKitu, [this] { bDivKituClick(); });
    click(bDivSScc, [this] { bDivSSccClick(); });
    click(sbTsdAgr, [this] { sbTsdAgrClick(); });
    click(sbSaveSsccExcel, [this] { sbSaveSsccExcelClick(); });
    click(sbSaveKiguXls, [this] { sbSaveKiguXlsClick(); });
    // The filter lets copy and paste through, so pasted text may still hold other characters;
    // numberOf turns such text into 0.
    for (QLineEdit* number : {edDivKitu, edDivSScc})
        platform::filterTypedKeys(number, platform::isDigitBackspaceOrCopyPaste);
}

// ---------------------------------------------------------------------------
// Package codes from the operator's files

void TAggregationPart::sbOpenUpakClick()
{
    if (platform::isBusy())
        return;
    auto& prompt = platform::prompt();
    const QStringList files =
        prompt.openFiles(u"Файл с кодами маркировки упаковок"_s,
                         u"Файл полученные из кабинета ЧЗ (*.csv), (*.txt) |*.csv;*.txt"_s,
                         AppSettings::read(AggregationSettings::PathUpak));
    if (files.isEmpty())
        return;
    AppSettings::write(AggregationSettings::PathUpak, QFileInfo(files.first()).absolutePath());

    // The codes of all chosen files are gathered before the grid is touched, so one unreadable
    // file leaves the loaded package codes as they were.
    QStringList taken;
    for (const QString& file : files) {
        QByteArray bytes;
        if (!Files::readFile(file, bytes)) {
            prompt.showMessage(u"Не удалось открыть файл с кодами упаковок"_s);
            return;
        }
        taken += Files::packageCodeLines(Files::linesOf(bytes));
    }
    if (taken.isEmpty()) {
        prompt.showMessage(u"В выбранном Вами файле отсутствуют коды упаковок"_s);
        return;
    }
    const bool transport = std::any_of(taken.cbegin(), taken.cend(),
                                       [](const QString& l) { return Files::isSsccLength(l.size()); });
    if (transport) {
        const int position = cbTypeUpak->findText(Docs::kSscc);
        // Falls back to the second type when the list has no SSCC entry. Setting the index in code
        // does not emit activated, so the handler is called by hand.
        cbTypeUpak->setCurrentIndex(position >= 0 ? position : 1);
        // Must come before the panels below are shown: it runs ClearMassKitu, which empties sgKitu
        // and hides pMassKitu and pDivKitu.
        cbTypeUpakChange();
    }
    pMassKitu->show();
    pKituAll->show();
    pDivKitu->show();
    sgKitu->beginUpdate();
    sgKitu->clearCells();
    sgKitu->setColCount(3);
    sgKitu->setRowCount(int(taken.size()));
    for (int r = 0; r < taken.size(); ++r) {
        // Code and tail are kept apart because the distribution copies them to columns 2 and 4 of
        // sgKod.
        const Files::CodeTail split = Files::splitPackageLine(taken[r], Shoes::KodTG);
        sgKitu->setRows(r, {QString::number(r + 1), split.code, split.tail});
    }
    sgKitu->endUpdate();
    for (int col = 0; col < sgKitu->ColCount(); ++col)
        AutoSizeGridColumn(sgKitu, col);
    sgKitu->setColWidths(1, sgKitu->ColWidths(1) + 15);
    pColKITU->setText(QString::number(sgKitu->RowCount()));
    pColKITU->show();
    pSaveKiguXls->hide();
    pOpenXlsTsd->hide();
    pParamPrint->hide();
}

// ---------------------------------------------------------------------------
// Distribution over package codes

QString TAggregationPart::saveLeftovers(const QString& fileName, const QStringList& lines,
                                        const QString& saved, const QString& failed)
{
    // Returns the path on success and an empty string on failure, telling the user either way. The
    // caller takes the empty string as its signal to stop before a table is shortened.
    const QString path = QDir(ssccFolder()).filePath(fileName);
    if (!platform::writeFileAtomically(path, Sscc::listFileBytes(lines))) {
        platform::prompt().showMessage(failed);
        return {};
    }
    platform::prompt().showMessage(saved + QDir::toNativeSeparators(path));
    return path;
}

// Spreads the unit codes over the loaded package codes in row order, n to a package. The order of
// steps matters: check, ask, write the leftover files, shorten both grids, then fill the package
// columns. A refusal or a failed write returns before anything is shortened.
void TAggregationPart::bDivKituClick()
{
    auto& prompt = platform::prompt();
    const qint64 typed = numberOf(edDivKitu);
    // Clamped while still 64-bit, so the narrowing to int cannot wrap.
    const int n = int(std::clamp<qint64>(typed, 0, 999999));
    const int units = sgKod->RowCount();
    const int packages = sgKitu->RowCount();
    if (n <= 0) {
        prompt.showMessage(u"Введите количество, которое будет в каждой упаковке"_s);
        edDivKitu->setFocus();
        return;
    }
    if (units < n) {
        prompt.showMessage(u"Количество в одной упаковке не может быть больше количества кодов вложений"_s);
        edDivKitu->setFocus();
        return;
    }
    // With n = 10, 95 units and 10 packages, 100 units would be needed: Shortage, 9 packages take
    // 90 units, and 1 package code and 5 units are left over. With 125 units it is Surplus and 25
    // units remain.
    const Files::Distribution plan = Files::distribute(n, units, packages);
    // Computed in 64 bits because n may be 999999 and the product can pass the range of int.
    const qint64 capacity = qint64(n) * packages;
    if (plan.kind == Files::Distribution::Kind::Shortage) {
        if (!prompt.confirmCenter(u"ВНИМАНИЕ!!!\r\nНе хватает "_s + QString::number(capacity - units) +
                                  u" кодов вложений для создания "_s + QString::number(packages) +
                                  u" упаковок"_s + u"\r\n"_s + u"Создаем "_s + QString::number(units / n) +
                                  u" упаковок и сохраняем лишние коды упаковок?"_s))
            return;
    } else if (plan.kind == Files::Distribution::Kind::Surplus) {
        if (!prompt.confirmCenter(u"ВНИМАНИЕ!!!\r\nПри формировании "_s + QString::number(packages) +
                                  u" упаковок остаются лишними "_s + QString::number(units - capacity) +
                                  u" кодов вложений"_s + u"\r\n"_s + u"Создаем "_s +
                                  QString::number(packages) + u" упаковок и сохраняем лишние?"_s))
            return;
    }

    // The codes left over leave the tables only once their files hold them: when a
    // file cannot be written, nothing is shortened and the user keeps every code.
    if (plan.packages < packages || plan.units < units) {
        if (!QDir().mkpath(ssccFolder())) {
            prompt.showMessage(kNoRights);
            return;
        }
        // One moment serves both file names, so the two leftover files of a run carry the same
        // stamp.
        const QDateTime moment = QDateTime::currentDateTime();
        QString packagesFile;
        if (plan.packages < packages) {
            QStringList lines;
            // Rows count from 0, so the first unused package is row plan.packages. Code and tail
            // are joined again to give the full line.
            for (int r = plan.packages; r < packages; ++r)
                lines << sgKitu->Cells(1, r) + sgKitu->Cells(2, r);
            packagesFile = saveLeftovers(Files::leftoverPackagesFileName(int(lines.size()), moment), lines,
                                         u"Не использованные коды упаковок сохранены в файл:\r\n"_s,
                                         u"Не использованные коды упаковок сохранить не удалось\r\n"
                                         u"Сохраните их самостоятельно"_s);
            if (packagesFile.isEmpty())
                return;
        }
        if (plan.units < units) {
            QStringList lines;
            lines.reserve(units - plan.units);
            // Before the distribution column 2 is taken as the rest of the unit code, so it is
            // joined to column 1.
            for (int r = plan.units; r < units; ++r)
                lines << sgKod->Cells(1, r) + sgKod->Cells(2, r);
            const QString unitsFile =
                saveLeftovers(Files::leftoverUnitsFileName(int(lines.size()), moment), lines,
                              u"Не использованные в упаковках вложения сохранены в файл:\r\n"_s,
                              u"Не использованные в упаковках вложения не удалось сохранить\r\n"
                              u"Сохраните их самостоятельно"_s);
            if (unitsFile.isEmpty()) {
                // Nothing was taken out, so the package file would list codes that stay.
                if (!packagesFile.isEmpty())
                    QFile::remove(packagesFile);
                return;
            }
        }
        // The leftover files that were needed are written by now. The grid keeps at least one row,
        // while the label shows the number of packages used.
        sgKitu->setRowCount(std::max(plan.packages, 1));
        pColKITU->setText(QString::number(plan.packages));
        sgKod->setRowCount(plan.units);
    }

    sgKod->beginUpdate();
    if (sgKod->ColCount() < 5)
        sgKod->setColCount(5);
    if (sgKodZ->ColCount() < 5)
        sgKodZ->setColCount(5);
    for (int r = 0; r < plan.units; ++r) {
        // Column 2 is about to be overwritten. Its old text moves to column 3 as the unit's tail,
        // unless it is blank or has the length of an SSCC, in which case it is dropped.
        const QString package = sgKod->Cells(2, r);
        const QString trimmed = package.trimmed();
        if (!trimmed.isEmpty() && !Files::isSsccLength(trimmed.size()))
            sgKod->setCells(3, r, package);
        // Integer division picks the package: with n = 10, rows 0 to 9 go to package 0 and row 23
        // to package 2.
        const int p = r / n;
        sgKod->setCells(2, r, sgKitu->Cells(1, p));
        sgKod->setCells(4, r, sgKitu->Cells(2, p));
    }
    sgKod->endUpdate();
    sgKodZ->setCells(1, 0, u"Вложения"_s);
    sgKodZ->setCells(2, 0, u"Упаковки"_s);
    CorrektColumn();
    // Width 0 keeps the two tail columns out of sight, yet their cells stay filled and
    // savePackageTable still writes column 3.
    for (platform::StringGrid* g : {sgKod, sgKodZ}) {
        g->setColWidths(3, 0);
        g->setColWidths(4, 0);
    }
    // Agregat carries the packages flag that isAggregationGrid reads, so checking and sending now
    // take the packages from column 2.
    CodeGridKind::hold(CodeGridKind::Kind::Agregat);
    showKillAll(kOneDocument);
    // With the box checked, btnAgregatClick offers one common document instead of one for each
    // package.
    cbKillAll->setChecked(true);
    sgKitu->clearCells();
    sgKitu->setRowCount(1);
    pKituAll->hide();
    pColKITU->hide();
    refreshCommandState();
    platform::pumpEvents();
    pSaveKiguXls->show();
}

// ---------------------------------------------------------------------------
// Distribution over new SSCCs

void TAggregationPart::saveSsccList(const QStringList& codes)
{
    // A failure here stops nothing: the codes are already in the table when bDivSSccClick calls
    // this, so the user is only told to save them.
    auto& prompt = platform::prompt();
    const QString folder = ssccFolder();
    if (!QDir().mkpath(folder)) {
        prompt.showMessage(kNoRights);
        return;
    }
    const QString file =
        QDir(folder).filePath(Sscc::listFileName(int(codes.size()), QDateTime::currentDateTime()));
    if (platform::writeFileAtomically(file, Sscc::listFileBytes(codes)))
        prompt.showMessage(u"Сгенерированные SSCC-коды успешно сохранены в файл:\r\n"_s +
                           QDir::toNativeSeparators(file));
    else
        prompt.showMessage(
            u"Сгенерированные SSCC-коды не удалось сохранить\r\nСохраните их самостоятельно"_s);
}

// Gives each run of n rows a newly built SSCC. Prefix, start number, amount and highest serial are
// checked before the first cell of the table changes, so a refusal leaves the codes alone.
void TAggregationPart::bDivSSccClick()
{
    auto& prompt = platform::prompt();
    if (!checkTypedGcp())
        return;
    const qint64 start = numberOf(edNmSSCC);
    if (start <= 0) {
        prompt.showMessage(u"Введите номер, с которого пойдет нумерация SSCC"_s);
        edNmSSCC->setText(u"1"_s);
        edNmSSCC->setFocus();
        return;
    }
    const QString gcp = Sscc::widenGcp(edGCP->text());
    edGCP->setText(gcp);
    const qint64 n = numberOf(edDivSScc);
    if (n <= 0) {
        prompt.showMessage(u"Введите количество, которое будет в каждой упаковке"_s);
        edDivSScc->setFocus();
        return;
    }
    const int rows = sgKod->RowCount();
    // A serial beyond six digits would make a longer code than an SSCC.
    const qint64 needed = (rows + n - 1) / n;
    // The count is rounded up: 25 rows at 10 each need 3 codes, and from start 5 the last serial
    // is 7. That last serial must stay within kMaxSerial.
    if (start + needed - 1 > Sscc::kMaxSerial) {
        prompt.showMessage(u"Порядковый номер SSCC не может быть больше "_s +
                           QString::number(Sscc::kMaxSerial) +
                           u"\r\nДля новых кодов нужен другой префикс (GCP) или другое расширение"_s);
        return;
    }

    sgKod->beginUpdate();
    if (sgKod->ColCount() < 4)
        sgKod->setColCount(4);
    if (sgKodZ->ColCount() < 4)
        sgKodZ->setColCount(4);
    const int extension = cbRSScc->currentIndex();
    qint64 serial = start;
    QStringList generated;
    QString current;
    for (int r = 0; r < rows; ++r) {
        const QString package = sgKod->Cells(2, r);
        const QString trimmed = package.trimmed();
        // Saves the old column 2 text as bDivKituClick does; this has to precede the write of the
        // new SSCC below.
        if (!trimmed.isEmpty() && !Files::isSsccLength(trimmed.size()))
            sgKod->setCells(3, r, package);
        // A new code opens at rows 0, n, 2n and so on. The last package takes the rows that
        // remain: 25 rows at 10 each give 10, 10 and 5.
        if (r % n == 0) {
            current = Sscc::build(gcp, extension, serial++);
            generated << current;
        }
        sgKod->setCells(2, r, current);
    }
    sgKod->endUpdate();
    // The serial has already moved past the last code built, so the field shows the next number
    // and another run continues from it.
    edNmSSCC->setText(QString::number(serial));
    sgKodZ->setCells(1, 0, u"Вложения"_s);
    sgKodZ->setCells(2, 0, u"Упаковки SSCC"_s);
    CorrektColumn();
    if (!INN_CZ->text().trimmed().isEmpty())
        Sscc::writeNamber(INN_CZ->text(), edNmSSCC->text().trimmed());
    saveSsccList(generated);
    sgKod->setColWidths(3, -1);
    sgKodZ->setColWidths(3, -1);
    CodeGridKind::hold(CodeGridKind::Kind::Agregat);
    showKillAll(kOneDocument);
    cbKillAll->setChecked(true);
    sbSaveSsccExcel->show();
    sbPrintAllSSCC->setText(u"Распечатать все SSCC"_s);
    refreshCommandState();
}

// ---------------------------------------------------------------------------
// Terminal unloads

void TAggregationPart::sbTsdAgrClick()
{
    // Loads a terminal unload as a ready aggregation table. The file is read and parsed before
    // btnClearClick runs, so one that is unreadable or lacks SSCCs or contents leaves the present
    // codes in place.
    auto& prompt = platform::prompt();
    const QString file = prompt.openFile(u"Файл выгрузки из ТСД"_s, u"Файлы выгрузки из ТСД (*.txt)|*.txt"_s,
                                         AppSettings::read(AggregationSettings::PathTSD));
    if (file.isEmpty())
        return;
    AppSettings::write(AggregationSettings::PathTSD, QFileInfo(file).absolutePath());
    setFirstLabelNumber(u"1"_s);

    QByteArray bytes;
    if (!Files::readFile(file, bytes)) {
        prompt.showMessage(u"Не удалось открыть файл выгрузки из ТСД"_s);
        return;
    }
    QList<Files::UnloadRow> rows;
    switch (Files::readTerminalUnload(bytes, rows)) {
    case Files::UnloadFault::NoSscc:
        prompt.showMessage(u"В выбранной выгрузке нет ни одного кода SSCC"_s);
        return;
    case Files::UnloadFault::OnlySscc:
        prompt.showMessage(
            u"В выбранной выгрузке только SSCC-коды. Не возможно понять, как их агрегировать"_s);
        return;
    case Files::UnloadFault::None:
        break;
    }

    btnClearClick();
    // The file's name stays in the status bar, which clearing the grid empties.
    sBarPanel0->setText(u"Загружен файл: "_s);
    sBarPanel1->setText(file);
    sBarPanel1->setToolTip(file);
    sgKod->beginUpdate();
    sgKod->setShowGrid(true);
    sgKod->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        sgKod->setRows(r, {QString::number(r + 1), rows[r].unit, rows[r].package});
    sgKod->endUpdate();

    const int position = cbTypeUpak->findText(Docs::kSscc);
    cbTypeUpak->setCurrentIndex(position >= 0 ? position : 1);
    cbTypeUpakChange();
    // The packages of an unload are SSCCs, so the type is locked; openAggregationBook unlocks it.
    cbTypeUpak->setEnabled(false);
    sgKodZ->setCells(2, 0, cbTypeUpak->currentText());
    CodeGridKind::hold(CodeGridKind::Kind::Agregat);
    showKillAll(kOneDocument);
    cbKillAll->setChecked(true);
    CorrektColumn();
    refreshCommandState();
    pParamPrint->hide();
    pOpenCsvAgr->hide();
}

// ---------------------------------------------------------------------------
// The package table

bool TAggregationPart::savePackageTable(const QString& proposedName, bool hourglass)
{
    // Asks for a file, writes columns 1 to 3 of sgKod and reports the outcome. Returns true only
    // when the file was written; a cancelled dialog gives false without a message.
    auto& prompt = platform::prompt();
    QString folder = AppSettings::read(AggregationSettings::PathSSCC);
    if (folder.isEmpty())
        folder = ssccFolder();
    QString file = prompt.saveFile(u"Сохранение таблицы"_s, u"Таблица в формате Excel (*.xlsx)|*.xlsx"_s,
                                   folder, proposedName);
    if (file.isEmpty())
        return false;
    file = platform::withExtension(file, u".xlsx"_s);
    AppSettings::write(AggregationSettings::PathSSCC, QFileInfo(file).absolutePath());

    platform::pumpWait(1000);
    QList<QStringList> rows;
    rows.reserve(sgKod->RowCount());
    for (int r = 0; r < sgKod->RowCount(); ++r)
        rows.append({sgKod->Cells(1, r), sgKod->Cells(2, r), sgKod->Cells(3, r)});
    bool saved = false;
    {
        // The optional turns the hourglass on only on request, and the block ends it before either
        // message box opens.
        std::optional<platform::ScopedHourglass> busy;
        if (hourglass)
            busy.emplace();
        saved = Files::savePackageTable(file, rows, sgKod->ColWidths(1), sgKod->ColWidths(2));
    }
    if (!saved) {
        showError(u"Не удалось сохранить таблицу в файл "_s + file);
        return false;
    }
    Shoes::MessageDlgCenter(u"Таблица сохранена в файл  "_s + file, platform::MsgType::Information,
                            platform::Button::OK);
    return true;
}

void TAggregationPart::sbSaveSsccExcelClick()
{
    if (platform::isBusy())
        return;
    if (savePackageTable(u"Таблица для агрегации Textorian ИНН "_s + INN_CZ->text(), true))
        sbPrintAllSSCC->setText(u"Подготовить для печати"_s);
}

// The proposed name carries the INN, KodTG and the time to the minute. A cancelled or failed save
// returns before the print panel is shown.
void TAggregationPart::sbSaveKiguXlsClick()
{
    if (platform::isBusy())
        return;
    const QString name = u"Агрегация ИНН "_s + INN_CZ->text() + u" "_s + Shoes::KodTG + u" "_s +
                         QDateTime::currentDateTime().toString(u"dd.MM.yyyy_hh.mm"_s);
    if (!savePackageTable(name, false))
        return;
    pSaveKiguXls->show();
    pParamPrint->show();
}
