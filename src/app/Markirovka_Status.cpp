/*
 * Runs the commands that look up data for the codes in the grid: their status, product data by
 * GTIN, the contents of packages and extra columns from a csv. Most handlers follow one course:
 * leave if the program is busy, prepare the columns of sgKod and its title grid sgKodZ, fetch,
 * write the cells, then fit the widths. Column 0 holds the row number, column 1 the code and
 * column 2 the tail, with fetched data to the right. The two grids are separate widgets, so column
 * counts, widths and hidden columns have to be set in both. A width of -1 marks a hidden column.
 */
#include "app/Markirovka.h"

#include "app/CodeGrid.h"
#include "app/CodeStatus.h"
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/GroupForms.h"
#include "common/GtinList.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/Remark.h"
#include "labels/DataMatrix.h"
#include "operator/CisQueries.h"
#include "operator/SUZ_Form.h"
#include "operator/SuzCardListHooks.h"
#include "platform/Cp1251.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/PaintPause.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "printing/OpisanieGtin.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolBar>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kNoServer = u"Сервер Честного знака не доступен или отсутствует интернет"_s;
const QString kEmptyAnswer = u"Получен пустой ответ на запрос. Возможно не подключена ЭЦП"_s;

// The status and product-data commands replace any act's names in the grid, so the
// shipment tab stops offering them and offers the EAEU shipment instead.
void leaveActNames(QCheckBox* cbNameWB, QCheckBox* ckbEaES)
{
    // Unchecked before it is hidden, so the option cannot stay on where the user no longer sees
    // it.
    cbNameWB->setChecked(false);
    cbNameWB->setVisible(false);
    ckbEaES->setVisible(true);
}

bool marketplaceGrid()
{
    return CodeGridKind::current().marketplaceReport;
}

} // namespace

// The menus mFile and mOptions, the toolbar actions and cbTail have to exist before this runs,
// since it adds to them or connects them.
void TMarkirovka::buildStatusCommands()
{
    connect(btnCheck, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::btnCheckClick));
    connect(btnFillGTIN, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::btnFillGTINClick));
    connect(btnCheckGS, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::btnCheckGSClick));
    nDopRek = mFile->addAction(u"Открыть файл с дополнительными реквизитами"_s);
    nDopRek->setObjectName(u"nDopRek"_s);
    connect(nDopRek, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nDopRekClick));
    nViwAgregat = mOptions->addAction(u"Просмотр КМ в упаковках"_s);
    nViwAgregat->setObjectName(u"nViwAgregat"_s);
    connect(nViwAgregat, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nViwAgregatClick));
    // The grid's pop-up menu shows it only for unload tasks.
    nShowDoc = new QAction(u"Просмотр документа"_s, this);
    nShowDoc->setObjectName(u"nShowDoc"_s);
    connect(nShowDoc, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nShowDocClick));
    // Connected to clicked, which Qt emits for the user's action and not for setChecked(), so
    // setting the box from code does not redraw anything.
    connect(cbTail, &QCheckBox::clicked, this, platform::guarded(this, &TMarkirovka::cbTailClick));
}

// ---------------------------------------------------------------------------
// Status check

void TMarkirovka::btnCheckClick()
{
    // SUZ_Form sends the status requests, so without it there is nothing to run.
    if (platform::isBusy() || !SUZ_Form)
        return;
    leaveActNames(cbNameWB, ckbEaES);
    cbAddFullCode->setChecked(false);
    const bool marketplace = marketplaceGrid();
    // Kept so that a check that gets nothing leaves the grid as the user had it.
    std::optional<CodeStatus::GridBefore> before;
    // A marketplace report keeps its columns as they are. Any other grid is saved and then cleared
    // from column 3 on, so that old statuses cannot be taken for new ones.
    if (!marketplace) {
        before = CodeStatus::keepGrid(*sgKod, *sgKodZ);
        if (sgKod->ColCount() <= 3) {
            sgKod->setColCount(4);
            sgKodZ->setColCount(4);
        } else {
            sgKod->beginUpdate();
            for (int row = 0; row < sgKod->RowCount(); ++row)
                for (int col = 3; col < sgKod->ColCount(); ++col)
                    sgKod->setCells(col, row, QString());
            sgKod->endUpdate();
            if (sgKodZ->ColCount() < 4)
                sgKodZ->setColCount(4);
            for (int col = 2; col < sgKodZ->ColCount(); ++col)
                sgKodZ->setCells(col, 0, QString());
            // A provisional layout while answers arrive: the tail hidden and column 3 very wide.
            // CorrektColumn or restoreGrid replaces it at the end.
            for (platform::StringGrid* g : {sgKod, sgKodZ}) {
                g->setColWidths(2, -1);
                g->setColWidths(3, 2000);
            }
        }
    }

    sgKod->setRow(0);
    // The block walk pumps events, so the toolbar is disabled to keep its commands from starting
    // in the middle of a check. The restore lambda enables it again.
    CoolBar1->setEnabled(false);
    std::optional<platform::ScopedHourglass> busy(std::in_place);
    const int rows = sgKod->RowCount();
    // Exactly kBlockRows rows still make a single request, without progress bar or fetching ahead.
    const bool blocks = rows > CodeStatus::kBlockRows;
    if (blocks) {
        // Whole blocks plus one for the remainder: rows worth two and a half blocks give 2 + 1 =
        // 3.
        ProgressBar1->setMaximum(rows / CodeStatus::kBlockRows + 1);
        ProgressBar1->setValue(1);
        ProgressBar1->show();
    }
    CodeStatus::Hooks hooks;
    // Every block is asked with the token held when the check starts; in a walk over
    // blocks each next one is on its way while the grid takes in the one before.
    std::optional<CisQueries::RangeFetcher> ahead;
    if (blocks)
        ahead.emplace(Shoes::TokenCRPT, SUZ_Unit::LogEnabled());
    // The token is copied into the hook and ahead is captured by reference, so ahead must outlive
    // the walk. The fetcher pointer is null for a single block; nextBlockLast names the end of the
    // block to fetch in advance. The result code comes back through the code parameter.
    hooks.request = [token = Shoes::TokenCRPT, &ahead, rows](int first, int last, int& code) {
        return SUZ_Form->InfoRangeCISTrueApi(first, last, token, code, ahead ? &*ahead : nullptr,
                                             CodeStatus::nextBlockLast(last, rows));
    };
    // Asked by the walk after a failed block; only Yes lets it go on to the next one.
    hooks.continueAfterError = [](int code) {
        return platform::prompt().messageBox(
                   u"ОШИБКА "_s + QString::number(code) +
                       u"\nНе удалось проверить статус 1000 кодов\nПродолжить проверку?"_s,
                   u"Ошибка проверки статуса"_s, platform::Button::Yes | platform::Button::No,
                   platform::MsgType::Error) == platform::ModalResult::Yes;
    };
    // The grid paints at most every few hundred milliseconds while the blocks are asked,
    // and once when it is filled.
    std::optional<platform::PaintPause> paintPause(std::in_place, *sgKod);
    // Moves the selection to the next row to be checked and advances the bar. The tick comes
    // before pumpEvents, so a repaint that is due can be handled at once.
    hooks.blockDone = [this, blocks, &paintPause](int nextRow) {
        if (!blocks)
            return;
        sgKod->setRow(nextRow);
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        paintPause->tick();
        platform::pumpEvents();
    };
    const CodeStatus::Outcome out = CodeStatus::checkBlocks(rows, hooks);
    // The fetcher is released once the walk has returned, also when the walk ended early.
    ahead.reset();
    // Has to run before any of the messages below, so that they do not appear under an hourglass
    // with the toolbar locked.
    const auto restore = [&] {
        busy.reset();
        CoolBar1->setEnabled(true);
        if (blocks) {
            platform::pumpWait(100);
            ProgressBar1->setValue(0);
            ProgressBar1->hide();
        }
    };
    restore();

    const QString unchecked = u"Статус не проверен в строках "_s + out.uncheckedRows().join(u", "_s);
    QString stopMessage;
    // Picks the message for a stopped check by its code. The order matters: CheckCharsKod scans
    // the codes only when the result is none of 0, 998, 999 and 403. The fit flag says whether the
    // columns still need fitting if the grid is not restored.
    if (out.stopped) {
        bool fit = true;
        if (out.code == 0) {
            stopMessage = kNoServer;
            fit = false;
        } else if (out.code == 998 || out.code == 999) {
            stopMessage = kEmptyAnswer;
        } else if (out.code == 403) {
            stopMessage = u"Ошибка "_s + QString::number(out.code) +
                          u" получения информации о кодах. Расшифровка ошибок в таблице"_s;
        } else if (const QString bad = CheckCharsKod(); !bad.isEmpty()) {
            stopMessage = u"В кодах маркировки "_s + bad + u" обнаружены не допустимые символы"_s +
                          u"\nУдалите эти коды или устраните ошибки. Далее проверьте коды заново"_s;
            fit = false;
        } else {
            stopMessage = u"Ошибка "_s + QString::number(out.code) +
                          u" получения информации о кодах. Попробуйте позже"_s;
        }
        // Rows answered before the stop are laid out below like those of a whole check.
        if (!out.answeredAny(rows)) {
            // Painting is released first, so the restored or refitted grid is shown before the
            // message waits for the user.
            paintPause.reset();
            // The saved grid comes back only if no status text was written; otherwise what was
            // written stays visible. A marketplace grid was never saved, so it falls to the other
            // branch.
            if (before && CodeStatus::noStatusWritten(*sgKod))
                CodeStatus::restoreGrid(*sgKod, *sgKodZ, *before);
            else if (fit)
                CorrektColumn();
            platform::prompt().showMessage(stopMessage + u"\n"_s + unchecked);
            return;
        }
    }

    // Takes the list of unchecked rows so that rows without an answer can be told apart from codes
    // that were asked about and not found.
    CodeStatus::markNotFound(*sgKod, out.unchecked);
    sgKodZ->setColCount(sgKod->ColCount());
    CorrektColumn();
    CodeStatus::setStatusTitles(*sgKodZ, marketplace);
    // Repeated because the titles were set after the first fitting.
    CorrektColumn();
    sgKod->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgKod->setEditable(false);
    sgKod->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    paintPause.reset(); // one paint of the filled grid
    // Rows that got no answer, of a failed block or never asked for after the user or
    // a stop ended the check, keep an empty status: say which.
    if (!out.unchecked.isEmpty())
        platform::prompt().showMessage(stopMessage.isEmpty() ? unchecked : stopMessage + u"\n"_s + unchecked);
}

// ---------------------------------------------------------------------------
// Product data

void TMarkirovka::btnFillGTINClick()
{
    if (platform::isBusy())
        return;
    leaveActNames(cbNameWB, ckbEaES);
    // Both files are named only for an INN that passes the check, so that a typed
    // text cannot name a file elsewhere.
    const QString listFile = GtinList::listFile(cbGrupp->currentText(), Shoes::KodTG, INN_CZ->text());
    const QString storeFile = GtinList::storeFile(cbGrupp->currentText(), Shoes::KodTG, INN_CZ->text());
    // An empty name means the INN did not pass the check, and is treated like a missing file.
    // Cancel leaves the codes untouched.
    if (listFile.isEmpty() || !QFile::exists(listFile)) {
        if (Shoes::MessageDlgCenter(u"Для Вашего ИНН нет сохраненных GTIN. Хотите запросить их сейчас?"_s,
                                    platform::MsgType::Warning,
                                    platform::Button::OK | platform::Button::Cancel) !=
            platform::ModalResult::OK)
            return;
        // Without the card list nothing is requested, and the method goes on; a list file that is
        // still missing then simply gives no lines.
        if (TSuzCardListPart* cards = SuzCardList)
            cards->sbGetGtinClick();
    }
    // Data of an earlier run is wiped from column 5 on, so rowsFromGtinList sees only the first
    // five columns.
    for (int row = 0; row < sgKod->RowCount(); ++row)
        for (int col = 5; col < sgKod->ColCount(); ++col)
            sgKod->setCells(col, row, QString());
    sgKod->setColCount(5);
    sgKodZ->setColCount(5);
    std::optional<platform::ScopedHourglass> busy(std::in_place);

    QStringList lines;
    QFile list(listFile);
    // A list larger than kMaxFileBytes is not read at all rather than cut off in the middle; lines
    // then stays empty.
    if (!listFile.isEmpty() && list.open(QIODevice::ReadOnly) && list.size() <= GtinList::kMaxFileBytes)
        lines = platform::fromCp1251(list.read(GtinList::kMaxFileBytes)).split(u'\n');
    // Splitting at the line feed leaves the carriage return of Windows line ends on each line, and
    // it would end up in the last field.
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // Must come before btnClearClick: the new rows are built from the codes still in the grid.
    const QList<QStringList> rows = CodeStatus::rowsFromGtinList(*sgKod, lines);
    btnClearClick();
    sgKod->setColCount(60);
    // An empty result still leaves one row in the grid.
    sgKod->setRowCount(std::max<int>(1, int(rows.size())));
    sgKod->beginUpdate();
    for (int row = 0; row < rows.size(); ++row)
        sgKod->setRows(row, rows[row]);
    if (!storeFile.isEmpty() && QFile::exists(storeFile)) {
        QStringList gtins;
        // Skips the leading "01" and takes the 14 digits after it: 0104601234567890215abc gives
        // 04601234567890.
        for (int row = 0; row < rows.size(); ++row)
            gtins << sgKod->Cells(1, row).mid(2, 14);
        const QHash<QString, OpisanieGtin::Description> found =
            OpisanieGtin::loadDescriptions(storeFile, gtins);
        // Every description column is written, empty where the store has no value.
        for (int row = 0; row < rows.size(); ++row) {
            // A GTIN missing from the store gives a default description, whose values are written
            // over the columns in the same way.
            const OpisanieGtin::Description d = found.value(gtins[row]);
            for (int col = OpisanieGtin::kFirstDescColumn; col <= OpisanieGtin::kLastDescColumn; ++col)
                sgKod->setCells(col, row, d.value(col));
        }
    }
    for (int row = 0; row < rows.size(); ++row) {
        const auto unquote = [&](int col) {
            sgKod->setCells(col, row, sgKod->Cells(col, row).replace(u"&quot;"_s, u"\""_s));
        };
        // The texts can carry the HTML entity for a quotation mark, which the grid would show
        // literally. The group "bio" has four more such columns, 16 to 19.
        for (int col = 5; col <= 9; ++col)
            unquote(col);
        if (Shoes::KodTG == u"bio"_s)
            for (int col = 16; col <= 19; ++col)
                unquote(col);
    }
    sgKod->endUpdate();

    sgKodZ->setColCount(sgKod->ColCount());
    for (int col = 0; col < sgKod->ColCount(); ++col) {
        AutoSizeGridColumn(sgKod, col);
        // A column that measures under 20 after autosizing is hidden in both grids, which removes
        // the unused ones among the 60.
        if (sgKod->ColWidths(col) < 20)
            sgKod->setColWidths(col, -1);
        sgKodZ->setColWidths(col, sgKod->ColWidths(col));
        sgKodZ->setCells(col, 0, QString());
    }
    busy.reset();
    TitleNkForm(cbGrupp->currentText());
    CodeStatus::TitleGtinColumns(*sgKodZ);
    // Second fitting, now that titles are set: each visible column takes the wider of data and
    // title. Data at 120 and a title at 160 make both 160. Hidden columns are skipped, or the
    // autosizing would bring them back.
    for (int col = 0; col < sgKodZ->ColCount(); ++col) {
        if (sgKodZ->ColWidths(col) == -1)
            continue;
        AutoSizeGridColumn(sgKodZ, col);
        const int width = std::max(sgKod->ColWidths(col), sgKodZ->ColWidths(col));
        sgKod->setColWidths(col, width);
        sgKodZ->setColWidths(col, width);
    }
    refreshCommandState();
}

void TMarkirovka::btnCheckGSClick()
{
    if (platform::isBusy())
        return;
    leaveActNames(cbNameWB, ckbEaES);
    cbAddFullCode->setChecked(false);
    // Groups with a card form of their own are handled by that form, and the row-by-row lookup
    // below is not reached.
    if (CodeStatus::hasCardForm(Shoes::KodTG)) {
        GroupForms::CardForm* form = CodeStatus::fetchForm(Shoes::KodTG);
        if (!form)
            return;
        const QList<QWidget*> locked{CoolBar1, pPG_User, pViborDoc, sgKod, sgKodZ};
        const QList<QAction*> menus = menuBar()->actions();
        Shoes::LockForm(locked, menus);
        // Unlocks with the same lists on every way out, including an exception. The hourglass is
        // declared later and so is destroyed first, before the form is unlocked.
        const auto unlock = qScopeGuard([&] { Shoes::UnlockForm(locked, menus); });
        platform::ScopedHourglass busy;
        platform::pumpEvents();
        form->GetAllRekvizitGS();
        return;
    }
    std::optional<platform::ScopedHourglass> busy(std::in_place);
    const int rows = sgKod->RowCount();
    ProgressBar1->setMaximum(rows);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    for (int row = 0; row < rows; ++row)
        for (int col = 5; col < sgKod->ColCount(); ++col)
            sgKod->setCells(col, row, QString());
    for (int col = 5; col < sgKodZ->ColCount(); ++col)
        sgKodZ->setCells(col, 0, QString());
    for (platform::StringGrid* g : {sgKod, sgKodZ}) {
        g->setColCount(6);
        for (int col = 2; col <= 4; ++col)
            g->setColWidths(col, -1);
        g->setColWidths(5, 2000);
    }
    // Sorting by code brings equal GTINs next to each other, which lets the loop below ask once
    // per run of them. The numbers in column 0 are moved by the sort, so they are written again.
    Shoes::SortGrid(*sgKod, 1, QString());
    for (int row = 0; row < rows; ++row)
        sgKod->setCells(0, row, QString::number(row + 1));
    sgKod->setColCount(50);
    sgKodZ->setColCount(50);

    QString lastGtin;
    int lookedUpRow = -1;
    for (int row = 0; row < rows; ++row) {
        // The bar moves at rows 9, 19, 29 and so on, ten at a time, which also limits how often
        // events are pumped.
        if (row % 10 == 9) {
            ProgressBar1->setValue(ProgressBar1->value() + 10);
            platform::pumpEvents();
        }
        const QString code = sgKod->Cells(1, row).trimmed();
        const auto n = code.size();
        // Codes of these lengths are not looked up and keep blank data columns.
        if (n <= 12 || n == 18 || n == 25)
            continue;
        // A bare code of 13 or 14 characters is used whole. From a longer one, the "01" and the
        // first digit of the GTIN are skipped: 0104601234567890215abc gives 4601234567890.
        const QString gtin = (n == 13 || n == 14) ? code : code.mid(3, 13);
        // The same GTIN as the last one looked up is copied from that row, without another
        // request.
        if (gtin == lastGtin && lookedUpRow >= 0) {
            Shoes::CopyKodRow(*sgKod, lookedUpRow, row);
            continue;
        }
        int result = CodeStatus::InfoTovarGS_sgKod(gtin, row);
        // HTTP 429 means too many requests; it is tried once more, and the second result stands
        // whatever it is.
        if (result == 429)
            result = CodeStatus::InfoTovarGS_sgKod(gtin, row);
        // Either result ends the whole lookup; the rows below keep their blank columns. Any other
        // result counts as an answer for this GTIN, so its neighbours copy the row.
        if (result == 0 || result == 65535)
            break;
        lastGtin = gtin;
        lookedUpRow = row;
    }
    CorrektColumn();
    // Hidden again because the fitting just before may have given the tail column a width.
    for (platform::StringGrid* g : {sgKod, sgKodZ})
        g->setColWidths(2, -1);
    sgKodZ->setCells(2, 0, QString());
    sgKodZ->setCells(5, 0, u"Наименование (Pr3)"_s);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
}

// ---------------------------------------------------------------------------
// Packages, receipts, extra columns, the tail

void TMarkirovka::nViwAgregatClick()
{
    const auto emptyGrid = [this] {
        for (int row = 0; row < sgKod->RowCount(); ++row)
            if (!sgKod->Cells(1, row).trimmed().isEmpty())
                return false;
        return true;
    };
    const QString scanHint = u"\nСчитайте КИТУ (КИГУ) сканером или загрузите из csv (pdf)."_s;
    if (emptyGrid()) {
        Shoes::MessageDlgCenter(u"Не введено ни одного кода маркировки, смотреть нечего!"_s + scanHint,
                                platform::MsgType::Error, platform::Button::OK);
        return;
    }
    int removed = 0;
    SortKode(sgKod, 1, false, removed);
    // Packages and single codes are taken out of the grid here, before btnClearClick empties it;
    // from then on codes is the only copy.
    const CodeStatus::SortedCodes codes = CodeStatus::sortPackageCodes(sgKod->Cols(1));
    if (codes.packages.isEmpty()) {
        Shoes::MessageDlgCenter(u"В таблице отсутствуют КИТУ (КИГУ), смотреть нечего!"_s + scanHint,
                                platform::MsgType::Error, platform::Button::OK);
        return;
    }
    btnClearClick();
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    sgKod->setColCount(2);
    sgKod->setColWidths(1, 259);
    {
        platform::ScopedHourglass busy;
        // One copy of the token serves all packages of this run.
        const QString token = Shoes::TokenCRPT;
        ProgressBar1->setMaximum(int(codes.packages.size()));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        for (const QString& package : codes.packages) {
            int code = 0;
            // The question appears only when a package fails. Yes moves on to the next package and
            // the bar counts the failed one too; No ends the loop, and what was loaded so far
            // stays.
            if (!Shoes::GetAgregatInfo(*sgKod, package, token, code) &&
                platform::prompt().messageBox(
                    u"Не удалось просмотреть коды в упаковке "_s + package + u"\nПродолжить проверку?"_s,
                    u"Ошибка просмотра упаковки"_s, platform::Button::Yes | platform::Button::No,
                    platform::MsgType::Error) != platform::ModalResult::Yes)
                break;
            ProgressBar1->setValue(ProgressBar1->value() + 1);
        }
    }
    ProgressBar1->hide();
    // Single codes go below the package contents: with 5 rows and 3 units the grid grows to 8, and
    // the units take rows 5 to 7.
    int row = sgKod->RowCount();
    sgKod->setRowCount(row + int(codes.units.size()));
    for (const QString& unit : codes.units)
        sgKod->setCells(1, row++, unit);
    // Removes a blank row left at the top of the cleared grid. A grid with a single row keeps it.
    if (sgKod->RowCount() > 1 && sgKod->Cells(1, 0).isEmpty())
        sgKod->deleteRow(0);
    // Numbered last, since the deletion shifts the rows.
    for (int r = 0; r < sgKod->RowCount(); ++r)
        sgKod->setCells(0, r, QString::number(r + 1));
    refreshCommandState();
}

void TMarkirovka::nShowDocClick()
{
    QString answer;
    int code = 0;
    // The document is taken from column 9 of the current row. Of the results only code 0 is
    // reported here, as a server that could not be reached.
    Shoes::GetReceiptInfo(sgKod->Cells(9, sgKod->Row()), u"VOUCHER"_s, true, Shoes::TokenCRPT, answer, code);
    if (code == 0)
        platform::prompt().showMessage(u"Сервер честного знака не доступен или отсутствует интернет"_s);
}

void TMarkirovka::nDopRekClick()
{
    const QString file = platform::prompt().openFile(u"Файл с дополнительными параметрами этикетки"_s,
                                                     u"Файлы формата Exel (*.csv)|*.csv"_s);
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        platform::prompt().showMessage(u"Ошибка доступа к файлу"_s);
        return;
    }
    QStringList lines = platform::fromCp1251(f.readAll()).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // A file that ends in a line break yields an empty last element. Only trailing blanks go;
    // blank lines in between stay, so later lines keep their positions.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    CodeStatus::addCsvColumns(*sgKod, *sgKodZ, lines);
    CorrektColumn();
    // With extra columns present the tail is hidden in both grids, after CorrektColumn so that the
    // fitting cannot show it again.
    if (sgKod->ColCount() > 3) {
        sgKod->setColWidths(2, -1);
        sgKodZ->setColWidths(2, -1);
        sgKodZ->setCells(2, 0, QString());
    }
}

// Switches between showing codes with and without their tail, and redraws the Data Matrix of the
// current row to match. The tail is only hidden: its text stays in column 2 and goes back into the
// symbol when the box is cleared.
void TMarkirovka::cbTailClick()
{
    if (sgKod->RowCount() <= 1 && sgKod->Cells(1, 0).isEmpty())
        return;
    const int row = sgKod->Row();
    const QString code = sgKod->Cells(1, row);
    if (cbTail->isChecked()) {
        if (sgKod->ColCount() > 2) {
            sgKod->setColWidths(2, -1);
            sgKodZ->setColWidths(2, -1);
        }
        DrawDataMatrix(platform::toCp1251(code));
        return;
    }
    CorrektColumn();
    // The title grid takes the width that the fitting gave the tail column, so that the two stay
    // aligned.
    if (sgKod->ColCount() > 2)
        sgKodZ->setColWidths(2, sgKod->ColWidths(2));
    DrawDataMatrix(
        labels::gs1DataMatrixPayload(platform::toCp1251(code), platform::toCp1251(sgKod->Cells(2, row))));
}
