/*
 * Runs the sets page, from loading set codes through building the sets to saving, sending and
 * printing them. The grid sgNabor is the working copy: handlers read it into rows with naborRows,
 * hand the rows to the functions of Sets and write them back with setNaborRows. Unit codes come
 * from the code grid sgKod, which after a build is refilled with the finished print list. Buttons
 * are shown and hidden to lead the user through the order load, check, add unit codes, create,
 * save or send. Long steps pump events, so the main handlers first test whether the program is
 * busy.
 */
#include "aggregation/SetsTab.h"

#include "aggregation/AggregationSettings.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/Hosts.h"
#include "common/MainHelpers.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/CisQueries.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/HttpRequest.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using platform::controls::button;

namespace {

const QColor kLightRed(255, 170, 170);
const QColor kLightGreen(204, 255, 204);
const QColor kInnRed(255, 221, 221);

bool tokenHeld()
{
    return !Shoes::TokenCRPT.isEmpty();
}

void showError(const QString& text)
{
    Shoes::MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
}

void showWarning(const QString& text)
{
    Shoes::MessageDlgCenter(text, platform::MsgType::Warning, platform::Button::OK);
}

QString logsFolder()
{
    return platform::homePath(u"Logs"_s);
}

// Every line, the last one too, ends in CR LF, and the text is written in code page 1251 rather
// than UTF-8.
QByteArray linesBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += platform::toCp1251(line) + "\r\n";
    return bytes;
}

} // namespace

namespace Shoes {

// A result code other than 0 becomes an empty string. readCards gives nullopt for that, so
// checkCatalogue marks the row as an error that was not found and moves on to the next GTIN.
QString GetNkProduct(const QString& gtin, const QString& token)
{
    platform::HttpRequest http;
    http.Protocol = u"1.1"_s;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.MimeType = u"application/json; charset=UTF-8"_s;
    http.Headers << u"Authorization: Bearer "_s + token;
    http.HTTPMethod(u"GET"_s, Hosts::NationalCatalogue() + u"/v3/product?gtin="_s + gtin);
    return http.ResultCode == 0 ? QString() : http.ResponseText();
}

// The user has already seen the reason when this returns false, so the caller only has to stop.
bool CheckNaborStatus(const QString& answer)
{
    const QString fault = Sets::judgeSetInfo(answer);
    if (fault.isEmpty())
        return true;
    showError(fault);
    return false;
}

} // namespace Shoes

TSetsTab::TSetsTab()
{
    // A set's codes stay in the order of the set.
    CodeGridKind::slot(CodeGridKind::Kind::NABOR) = {.sortable = false};
}

TSetsTab::~TSetsTab()
{
    // The hook holds a lambda that captures this object, so it is cleared here; otherwise a later
    // call would reach a destroyed tab. The grid kind goes back to its default settings for the
    // same reason of outliving the tab.
    ShowSetCodes = nullptr;
    CodeGridKind::slot(CodeGridKind::Kind::NABOR) = {};
}

void TSetsTab::buildSetsTab(QTabWidget* pages)
{
    m_pages = pages;
    tsNabor = platform::make<QWidget>(pages, "tsNabor");
    pages->addTab(tsNabor, u"Наборы"_s);
    auto* v = new QVBoxLayout(tsNabor);
    v->setSpacing(2);

    auto* top = new QHBoxLayout();
    sbOpenKIN = button(tsNabor, "sbOpenKIN", u"Открыть файл с кодами наборов"_s);
    sbCheckNabor = button(tsNabor, "sbCheckNabor", u"Проверить наборы"_s);
    sbCheckNabor->setToolTip(u"Проверить коды наборов в национальном каталоге"_s);
    sbNaborCode = button(tsNabor, "sbNaborCode", u"Открыть файлы с кодами товаров"_s);
    sbCreateNabor = button(tsNabor, "sbCreateNabor", u"Создать наборы"_s);
    for (QPushButton* b : {sbOpenKIN, sbCheckNabor, sbNaborCode, sbCreateNabor})
        top->addWidget(b);
    top->addStretch(1);
    v->addLayout(top);

    auto* save = new QHBoxLayout();
    sbSaveNaborXml = button(tsNabor, "sbSaveNaborXml", u"Сохранить xml с наборами"_s);
    sbSaveNaborXlsx = button(tsNabor, "sbSaveNaborXlsx", u"xlsx"_s);
    sbSaveNaborXlsx->setToolTip(u"Сохранить таблицу в формате xlsx"_s);
    sbSaveGIS = button(tsNabor, "sbSaveGIS", u"Отправить в ГИС МТ"_s);
    for (QPushButton* b : {sbSaveNaborXml, sbSaveNaborXlsx, sbSaveGIS})
        save->addWidget(b);
    save->addStretch(1);
    v->addLayout(save);

    sgNabor = platform::make<platform::StringGrid>(tsNabor, "sgNabor");
    sgNabor->setFont(QFont(u"Courier New"_s, 9));
    sgNabor->setDefaultRowHeight(18);
    sgNabor->setDefaultColWidth(255);
    sgNabor->setColCount(3);
    sgNabor->setRowCount(1);
    sgNabor->setEditable(true);
    // The current row is drawn by the state of its set (sgNaborDrawCell), so the
    // view's own selection colour would hide it.
    sgNabor->setSelectionMode(QAbstractItemView::NoSelection);
    sgNabor->setCellStyle([this](int col, int row, int role) { return sgNaborDrawCell(col, row, role); });
    v->addWidget(sgNabor, 1);

    pmNabor = new QMenu(sgNabor);
    pmNabor->setObjectName(u"pmNabor"_s);
    N18 = pmNabor->addAction(u"Удалить"_s);
    N18->setObjectName(u"N18"_s);
    nClearNabor = pmNabor->addAction(u"Расформировать"_s);
    nClearNabor->setObjectName(u"nClearNabor"_s);
    // With this policy the grid emits customContextMenuRequested, connected below, instead of
    // handling the menu itself.
    sgNabor->setContextMenuPolicy(Qt::CustomContextMenu);

    // The page is the context object of the connections, so Qt drops them when the page is
    // destroyed and no handler runs for a page that is gone.
    QWidget* page = tsNabor;
    const auto click = [page](QPushButton* b, auto handler) {
        QObject::connect(b, &QPushButton::clicked, page, platform::guarded(handler));
    };
    click(sbOpenKIN, [this] { sbOpenKINClick(); });
    click(sbCheckNabor, [this] { sbCheckNaborClick(); });
    click(sbNaborCode, [this] { sbNaborCodeClick(); });
    click(sbCreateNabor, [this] { sbCreateNaborClick(); });
    click(sbSaveNaborXml, [this] { sbSaveNaborXmlClick(); });
    click(sbSaveNaborXlsx, [this] { sbSaveNaborXlsxClick(); });
    click(sbSaveGIS, [this] { sbSaveGISClick(); });
    QObject::connect(N18, &QAction::triggered, page, platform::guarded([this] { N18Click(); }));
    QObject::connect(nClearNabor, &QAction::triggered, page,
                     platform::guarded([this] { nClearNaborClick(); }));
    QObject::connect(sgNabor, &QWidget::customContextMenuRequested, page,
                     platform::guarded([this](const QPoint& at) {
                         // Both menu actions work on the current row, so a right click first makes
                         // the clicked row current. indexAt counts from the first scrolling row,
                         // hence the fixed rows added. A click below the last row leaves the
                         // current row as it was.
                         const QModelIndex index = sgNabor->indexAt(at);
                         if (index.isValid())
                             sgNabor->setRow(index.row() + sgNabor->FixedRows());
                         pmNabor->popup(sgNabor->viewport()->mapToGlobal(at));
                     }));
    QObject::connect(sgNabor, &platform::StringGrid::cellClicked, page,
                     platform::guarded([this](int, int) { sgNaborClick(); }));
    // The highlight follows the current row, so the whole viewport is repainted: the row that was
    // left has to lose its colours as well as the new one gain them.
    QObject::connect(sgNabor->selectionModel(), &QItemSelectionModel::currentRowChanged, page,
                     platform::guarded([this] { sgNabor->viewport()->update(); }));

    // At the start only loading and checking are offered; the other buttons have nothing to work
    // on until set codes are in the grid.
    for (QPushButton* b : {sbNaborCode, sbCreateNabor, sbSaveNaborXml, sbSaveNaborXlsx, sbSaveGIS})
        b->hide();
    ShowSetCodes = [this](const QStringList& lines) { showSetCodes(lines); };
}

void TSetsTab::applySetsGroup(bool hidden)
{
    // The group can be applied before the page is built, and then there is no tab to change.
    // Hiding keeps the page and its grid contents, which removing the tab would not make as simple
    // to restore.
    if (!m_pages)
        return;
    m_pages->setTabVisible(m_pages->indexOf(tsNabor), !hidden);
}

// ---------------------------------------------------------------------------
// The grid

QVariant TSetsTab::sgNaborDrawCell(int, int row, int role) const
{
    // Only the two colour roles are answered; an empty QVariant leaves the rest to the grid. The
    // current row gets red text on green, or on light red when its state is an error, even if it
    // has no state yet. Other rows are coloured only when they read "НАБОР" or "ОШИБКА".
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
        return {};
    const QString state = sgNabor->Cells(Sets::kStateCol, row);
    const bool error = state == Sets::kError;
    // The test of the current index keeps a row from being highlighted while the view has no
    // current cell.
    if (row == sgNabor->Row() && sgNabor->currentIndex().isValid()) {
        if (role == Qt::ForegroundRole)
            return QColor(Qt::red);
        return error ? kLightRed : kLightGreen;
    }
    if (!error && state != Sets::kSet)
        return {};
    // The fills are light, so the text is set to black explicitly and stays readable with a dark
    // palette too.
    if (role == Qt::ForegroundRole)
        return QColor(Qt::black);
    return error ? kLightRed : kLightGreen;
}

// Returns copies, so changes show in the grid only after setNaborRows. The grid keeps one row even
// when nothing is loaded, so the result is then a single blank row and not an empty list.
QList<Sets::Row> TSetsTab::naborRows() const
{
    QList<Sets::Row> rows;
    rows.reserve(sgNabor->RowCount());
    for (int r = 0; r < sgNabor->RowCount(); ++r)
        rows << sgNabor->Rows(r);
    return rows;
}

// Columns can only grow here, because the count starts from the present one; a caller that wants a
// narrower grid sets the column count first. In a grid of 5 columns, rows of 5, 8 and 6 cells give
// 8 columns.
void TSetsTab::setNaborRows(const QList<Sets::Row>& rows)
{
    int cols = sgNabor->ColCount();
    for (const Sets::Row& row : rows)
        cols = std::max(cols, int(row.size()));
    sgNabor->beginUpdate();
    sgNabor->setColCount(cols);
    sgNabor->setRowCount(std::max(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r) {
        Sets::Row row = rows[r];
        // Short rows are filled with empty cells so that text left in the grid from earlier
        // contents is overwritten to the full width.
        while (row.size() < cols)
            row << QString();
        sgNabor->setRows(r, row);
    }
    sgNabor->endUpdate();
}

void TSetsTab::fitNaborColumns()
{
    for (int col = 0; col < sgNabor->ColCount(); ++col)
        AutoSizeGridColumn(sgNabor, col);
}

void TSetsTab::sgNaborClick()
{
    sgNabor->closeCellEditor();
    sgNabor->viewport()->update();
}

void TSetsTab::N18Click()
{
    const int row = sgNabor->Row();
    // The last remaining row is emptied rather than removed, since the grid is kept at one row or
    // more.
    if (sgNabor->RowCount() <= 1) {
        for (int col = 0; col < sgNabor->ColCount(); ++col)
            sgNabor->setCells(col, 0, QString());
        return;
    }
    DeleteARow(sgNabor, row);
    // The numbers in column 0 are rewritten because every row below the deleted one has moved up.
    for (int r = 0; r < sgNabor->RowCount(); ++r)
        sgNabor->setCells(0, r, QString::number(r + 1));
    // The same index now holds the row that followed, so repeated deletes run down the table.
    // After deleting index 2 of three rows the count is 2, and the current row is not set.
    if (row < sgNabor->RowCount())
        sgNabor->setRow(row);
}

// Sends only the code in column 1 of the current row, without its tail. The grid is not changed,
// so the row stays in the table after the request.
void TSetsTab::nClearNaborClick()
{
    const QString code = sgNabor->Cells(1, sgNabor->Row());
    DocSubmission::CreateDocTrueApi({.document = Sets::disaggregationDocument(INN_CZ->text(), code),
                                     .type = u"DISAGGREGATION_DOCUMENT"_s,
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
}

// ---------------------------------------------------------------------------
// Set codes

void TSetsTab::sbOpenKINClick()
{
    // The work below pumps events, so a second click can arrive while a handler is still running;
    // it is turned away here.
    if (platform::isBusy())
        return;
    auto& prompt = platform::prompt();
    const QStringList files =
        prompt.openFiles(u"Файл с кодами маркировки наборов"_s,
                         u"Файл полученные из кабинета ЧЗ (*.csv), (*.txt) |*.csv;*.txt"_s,
                         AppSettings::read(AggregationSettings::PathSet));
    if (files.isEmpty())
        return;
    const QString folder = QFileInfo(files.first()).absolutePath();
    AppSettings::write(AggregationSettings::PathSet, folder);
    AppSettings::write(AggregationSettings::PathCis, folder);

    QStringList codes;
    for (const QString& file : files) {
        QByteArray bytes;
        // One unreadable file abandons the whole load. The grid has not been touched at this
        // point, so the previous sets stay in place.
        if (!PackageFiles::readFile(file, bytes)) {
            prompt.showMessage(u"Не удалось открыть файл с кодами наборов"_s);
            return;
        }
        codes += Sets::setCodeLines(bytes);
    }
    if (codes.isEmpty()) {
        prompt.showMessage(u"В выбранном Вами файле отсутствуют коды маркировки"_s);
        return;
    }
    // These buttons act on the sets loaded before, which are about to be replaced. They come back
    // as the new codes pass each step.
    for (QPushButton* b : {sbSaveNaborXml, sbSaveNaborXlsx, sbSaveGIS, sbNaborCode, sbCreateNabor})
        b->hide();
    const bool beer = Sets::isBeerGroup(Shoes::KodTG);
    QList<Sets::Row> rows;
    rows.reserve(codes.size());
    for (int r = 0; r < codes.size(); ++r) {
        const PackageFiles::CodeTail split = Sets::splitLine(codes[r], beer);
        rows << Sets::Row{QString::number(r + 1), split.code, split.tail};
    }
    // Clearing and narrowing to three columns must precede setNaborRows, which only widens:
    // otherwise composition columns of the previous load would remain.
    sgNabor->clearCells();
    sgNabor->setColCount(3);
    setNaborRows(rows);

    // Without a token the catalogue cannot be asked. The codes stay visible in the grid, but the
    // button for unit codes stays hidden, so the user cannot go on to building.
    if (!tokenHeld()) {
        prompt.showMessage(u"Невозможно получить информацию по КИН. Настройте обмен с ГИС МТ"_s);
        sbCreateNabor->hide();
        fitNaborColumns();
        return;
    }
    fitNaborColumns();
    sbCheckNaborClick();
    sgNabor->viewport()->update();
    fitNaborColumns();
    // The check narrows the grid to the five fixed columns, and only a composition widens it
    // again. Exactly five therefore means that sets were found but no card lists its components; a
    // single set with one component would give six.
    if (sgNabor->ColCount() == Sets::kFirstUnitCol) {
        prompt.showMessage(u"Вы загрузили коды наборов в карточках которых не указаны вложенные ГТИН\r\n"
                           u"Создание наборов для таких карточек в программе не возможно!"_s);
        return;
    }
    sbNaborCode->show();
    btnClearClick();
}

// Checks the whole grid and replaces its rows. Run again after a build, it cuts each row back to
// the fixed cells, so unit codes already assigned give way to the compositions of the catalogue.
void TSetsTab::sbCheckNaborClick()
{
    QList<Sets::Row> rows = naborRows();
    // Taken once before the loop, so all requests of one check use the same token even if an event
    // handled in between changes it.
    const QString token = Shoes::TokenCRPT;
    int sets = 0;
    {
        platform::ScopedHourglass busy;
        sets = Sets::checkCatalogue(rows, [&token](const QString& gtin) {
            // Runs before every request, so the window keeps repainting during a long table.
            platform::pumpEvents();
            return Shoes::GetNkProduct(gtin, token);
        });
    }
    sgNabor->clearCells();
    sgNabor->setColCount(Sets::kFirstUnitCol);
    setNaborRows(rows);
    // With no set among the rows there is nothing to build from, so the table just written is
    // emptied down to a single blank cell.
    if (sets == 0) {
        platform::prompt().showMessage(u"В выбранном файле отсутствуют КИН (коды идентификации наборов)"_s);
        sgNabor->clearCells();
        sgNabor->setRowCount(1);
        sgNabor->setColCount(1);
        sgNabor->setColWidths(0, -1);
    }
}

// Takes code lines handed over through ShowSetCodes instead of from a file. They are split as they
// come, without the trimming and length filter of setCodeLines, and the button for unit codes is
// shown even when no token is held.
void TSetsTab::showSetCodes(const QStringList& codeLines)
{
    const bool beer = Sets::isBeerGroup(Shoes::KodTG);
    QList<Sets::Row> rows;
    for (int r = 0; r < codeLines.size(); ++r) {
        const PackageFiles::CodeTail split = Sets::splitLine(codeLines[r], beer);
        rows << Sets::Row{QString::number(r + 1), split.code, split.tail};
    }
    sgNabor->clearCells();
    sgNabor->setColCount(3);
    sgNabor->setShowGrid(true);
    setNaborRows(rows);
    fitNaborColumns();
    sbNaborCode->show();
    if (m_pages)
        m_pages->setCurrentWidget(tsNabor);
    refreshCommandState();
    // The rows are already on screen here; events are pumped so that the new page is painted
    // before the catalogue check starts its requests.
    if (tokenHeld()) {
        platform::pumpEvents();
        sbCheckNaborClick();
        sbCreateNabor->show();
    }
    sgNabor->viewport()->update();
    fitNaborColumns();
}

// ---------------------------------------------------------------------------
// Unit codes and building

void TSetsTab::sbNaborCodeClick()
{
    if (platform::isBusy())
        return;
    OpenFileExecute();
    // The code grid keeps one row even when it is empty, so a count of 1 does not prove that codes
    // were loaded; building is offered from two rows on.
    sbCreateNabor->setVisible(sgKod->RowCount() >= 2);
    refreshCommandState();
    if (!tokenHeld())
        BadToken();
}

// Returns the path the lines really went to, which may be the user's own choice, or an empty
// string when nothing was written. Callers announce the file only for a path that is not empty.
// The third argument is a phrase placed inside the messages and the dialog title.
QString TSetsTab::saveLog(const QString& name, const QStringList& lines, const QString& what)
{
    const QString path = QDir(logsFolder()).filePath(name);
    // The folder may not exist yet. A failure here is not tested separately, since the write that
    // follows fails as well and leads to the question below.
    QDir().mkpath(logsFolder());
    if (platform::writeFileAtomically(path, linesBytes(lines)))
        return path;
    // What cannot be kept in "Logs" is not dropped in silence: the user may keep it
    // elsewhere.
    auto& prompt = platform::prompt();
    if (!prompt.confirmCenter(u"Не удалось сохранить "_s + what + u" в файл "_s + path +
                                  u"\r\nСохранить их в другом месте?"_s,
                              platform::MsgType::Warning))
        return {};
    const QString chosen =
        prompt.saveFile(u"Сохранение "_s + what, u"Текстовый файл (*.txt)|*.txt"_s, QString(), name);
    if (chosen.isEmpty())
        return {};
    const QString file = platform::withExtension(chosen, u".txt"_s);
    if (!platform::writeFileAtomically(file, linesBytes(lines))) {
        prompt.showMessage(u"Ошибка создания файла"_s);
        return {};
    }
    return file;
}

// Returns true only when the unit codes may go into sets; for each false the user has already been
// shown the reason. Without a token there is no way to judge the codes, so that counts as a
// failure too.
bool TSetsTab::checkUnitCodes()
{
    if (!tokenHeld()) {
        BadToken();
        showError(u"ОШИБКА! Настройте обмен с ГИС МТ и попробуйте снова"_s);
        return false;
    }
    GoodToken();
    // The status check goes first, because the columns read below are judged as they stand after
    // it.
    btnCheckClick();
    QList<Sets::UnitRow> units;
    units.reserve(sgKod->RowCount());
    for (int r = 0; r < sgKod->RowCount(); ++r)
        units.append({sgKod->Cells(3, r), sgKod->Cells(4, r), sgKod->Cells(8, r), sgKod->Cells(10, r)});
    const Sets::UnitCheck check = Sets::checkUnits(units);
    if (check.fault == Sets::UnitFault::None)
        return true;
    // This is a step left to do rather than a bad code, so it gets a warning and opens the
    // introduction of the codes. The build still stops, and the user starts it again afterwards.
    if (check.fault == Sets::UnitFault::AllApplied) {
        showWarning(check.message);
        showIntroductionOfRemains();
    } else {
        showError(check.message);
    }
    return false;
}

// Asks for the set codes in batches and stops at the first batch that fails or is refused. 2500
// rows make three requests, for rows 0 to 999, 1000 to 1999 and 2000 to 2499, and the bar gets a
// range of 2500 / 1000 + 1 = 3.
bool TSetsTab::checkSetCodes()
{
    const int rows = sgNabor->RowCount();
    ProgressBar1->setRange(0, rows / Sets::kCheckBatch + 1);
    ProgressBar1->setValue(1);
    ProgressBar1->show();
    // Used by both failing exits, so the progress bar does not stay on screen after an error.
    const auto stop = [this] {
        ProgressBar1->hide();
        return false;
    };
    for (int first = 0; first < rows; first += Sets::kCheckBatch) {
        nlohmann::json codes = nlohmann::json::array();
        // The upper bound is the smaller of the batch end and the row count, which keeps the last,
        // shorter batch within the grid.
        for (int r = first; r < std::min(rows, first + Sets::kCheckBatch); ++r) {
            const QString code = sgNabor->Cells(1, r);
            if (!code.isEmpty())
                codes.push_back(code.toStdString());
        }
        const SUZ_Unit::TrueApiAnswer status = CisQueries::GetInfoCIS(
            QByteArray::fromStdString(codes.dump()), Shoes::TokenCRPT, SUZ_Unit::LogEnabled());
        const int code = status.code;
        const QString& answer = status.answer;
        if (code != 200) {
            showError(u"ОШИБКА ("_s + QString::number(code) +
                      u") при получении информации о кодах наборов\r\n"_s +
                      u"Попробуйте сформировать наборы позже"_s);
            return stop();
        }
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        platform::pumpEvents();
        if (!Shoes::CheckNaborStatus(answer))
            return stop();
    }
    ProgressBar1->hide();
    return true;
}

// Needs the package types in column 10, so it has to follow btnCheckClick. Each call appends
// another column at the right and replaces none.
void TSetsTab::addLabelColumn()
{
    QStringList types;
    for (int r = 0; r < sgKod->RowCount(); ++r)
        types << sgKod->Cells(10, r);
    const QStringList labels = Sets::labelColumn(types);
    // The old column count is the index of the new column. With 11 columns the labels go into
    // column 11, headed "[Pr9]" (11 - 2).
    const int col = sgKod->ColCount();
    sgKod->beginUpdate();
    sgKod->setColCount(col + 1);
    for (int r = 0; r < labels.size(); ++r)
        sgKod->setCells(col, r, labels[r]);
    sgKod->endUpdate();
    // sgKodZ carries the headings, so it gets the same number of columns as the code grid.
    sgKodZ->setColCount(col + 1);
    sgKodZ->setCells(col, 0, u"[Pr"_s + QString::number(col - 2) + u']');
    CorrektColumn();
}

void TSetsTab::sbCreateNaborClick()
{
    if (platform::isBusy())
        return;
    auto& prompt = platform::prompt();
    QList<Sets::Row> rows = naborRows();
    // The two lists run in parallel, one entry per row of the code grid. They are copies, which
    // matters because that grid is cleared and refilled further down.
    QStringList pool;
    QStringList tails;
    for (int r = 0; r < sgKod->RowCount(); ++r) {
        pool << sgKod->Cells(1, r);
        tails << sgKod->Cells(2, r);
    }
    const QStringList left = Sets::assignUnits(rows, pool);
    setNaborRows(rows);
    fitNaborColumns();
    // The assigned codes are already on screen and the columns fitted; marking the rows that kept
    // a GTIN changes only states, which the second write then shows.
    Sets::markIncomplete(rows);
    setNaborRows(rows);

    // Everything not reading "НАБОР" counts as the rest, whether the catalogue refused it or its
    // units ran out. With 10 rows and 7 sets the user is asked whether to build 7 of 10.
    const int sets = Sets::countSets(rows);
    const int others = int(rows.size()) - sets;
    if (sets == 0) {
        prompt.showMessage(u"Не удалось создать ни одного набора. Проверьте открываемые файлы."_s);
        return;
    }
    if (others > 0 &&
        !prompt.confirmCenter(u"ВНИМАНИЕ!!!\r\nПолучится сформировать "_s + QString::number(sets) +
                              u" наборов из "_s + QString::number(rows.size()) + u" возможных\r\nСоздаем "_s +
                              QString::number(sets) + u" наборов?"_s))
        return;
    // Taken once, so the file of unused codes and the file for printing carry the same moment and
    // can be matched to one build.
    const QString moment = Sets::logMoment(QDateTime::currentDateTime());
    // The leftovers are saved before the status checks, so the file exists even when one of those
    // checks ends the build.
    if (!left.isEmpty()) {
        const QString saved = saveLog(u"Не использованные в наборах коды_"_s + moment + u".txt"_s, left,
                                      u"не использованные коды"_s);
        if (!saved.isEmpty())
            showWarning(u"ВНИМАНИЕ!!!\r\nПри формировании наборов были использованы не все коды в таблице\r\n"
                        u"Они сохранены в файл "_s +
                        QDir::toNativeSeparators(saved));
    }
    // Shown but disabled: the file becomes available only after the checks below pass or the user
    // declines them. If a check fails, the return leaves the button disabled.
    sbSaveNaborXml->setEnabled(false);
    sbSaveNaborXml->show();
    sbSaveNaborXlsx->show();

    const bool checked = prompt.confirmCenter(
        u"ВНИМАНИЕ!\r\nВсе коды единиц, входящие в набор должны быть в обороте (кроме ввоза "
        u"наборов в РФ)\r\nБудет проведена проверка которая может занять продолжительное "
        u"время\r\nЕсли Вы уверены, что все коды в обороте, то можете от нее отказаться\r\n\r\n"
        u"Проверить коды в таблице?"_s);
    // The set codes are checked only once the unit codes have passed, and declining the question
    // skips both checks.
    if (checked && (!checkUnitCodes() || !checkSetCodes()))
        return;

    // The print list: each set followed by its units.
    sbSaveGIS->show();
    sbSaveNaborXml->setEnabled(true);
    QStringList list;
    {
        platform::ScopedHourglass busy;
        // 250 rows give a range of 3, matching the calls for rows 0, 100 and 200 when those rows
        // are listed sets.
        ProgressBar1->setRange(0, int(rows.size()) / 100 + 1);
        ProgressBar1->setValue(1);
        ProgressBar1->show();
        platform::pumpEvents();
        // The bar moves every hundred sets and the window repaints meanwhile.
        list = Sets::printList(rows, pool, tails, [this](int) {
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            platform::pumpEvents();
        });
        ProgressBar1->hide();
    }

    // From here on the code grid holds a set list. Its kind is the one the constructor made
    // unsortable, because sorting would part the units from the set they follow.
    CodeGridKind::hold(CodeGridKind::Kind::NABOR);
    btnClearClick();
    for (QPushButton* b : {sbSaveGIS, sbSaveNaborXml, sbSaveNaborXlsx, sbCreateNabor})
        b->show();
    int untailed = 0;
    sgKod->beginUpdate();
    sgKod->setRowCount(std::max(1, int(list.size())));
    for (int r = 0; r < list.size(); ++r) {
        // Each line is split again into code and tail for the grid. Lines with a separator are cut
        // there; the others go by their length, and those that fit no form are counted as having
        // no tail.
        const PackageFiles::CodeTail split = Sets::splitLine(list[r], true);
        sgKod->setCells(0, r, QString::number(r + 1));
        sgKod->setCells(1, r, split.code);
        sgKod->setCells(2, r, split.tail);
        untailed += split.tail.isEmpty();
    }
    sgKod->endUpdate();
    // A single code without a tail withholds the print file for the whole list. The grid has been
    // filled either way, so the user can see which codes are affected.
    if (untailed > 0) {
        showWarning(u"ПРЕДУПРЕЖДЕНИЕ: Файл для печати этикеток не сохранен\r\nВ таблице находятся коды без "
                    u"\"криптохвоста\", всего "_s +
                    QString::number(untailed) +
                    u" шт\r\nИз таких кодов Вы не сможете распечатать этикетки"_s);
    } else {
        const QString saved =
            saveLog(u"Коды для печати наборов_"_s + moment + u".txt"_s, list, u"коды для печати наборов"_s);
        if (!saved.isEmpty())
            showWarning(u"ВНИМАНИЕ!  Коды с готовыми наборами сохранены в файл: \r\n"_s +
                        QDir::toNativeSeparators(saved) + u"\r\nВы можете распечатать их позже!"_s);
    }
    CorrektColumn();
    refreshCommandState();
    // The labels come from package types written by the status check, so they are added only when
    // the user agreed to checking and a token is at hand.
    if (checked && tokenHeld()) {
        btnCheckClick();
        addLabelColumn();
    }
}

// ---------------------------------------------------------------------------
// Saving and sending

bool TSetsTab::checkInn()
{
    // Judged on the trimmed text, so blanks alone count as no INN. On failure the message has been
    // shown and the field has the focus; an INN that fails CheckINN also gets a red background.
    const QString inn = INN_CZ->text().trimmed();
    if (inn.isEmpty()) {
        showError(u"Вы не указали ИНН участника оборота!"_s);
        INN_CZ->setFocus();
        return false;
    }
    if (!Shoes::CheckINN(inn)) {
        showError(u"Введен некорректный ИНН участника оборота"_s);
        platform::paintBase(INN_CZ, kInnRed);
        INN_CZ->setFocus();
        return false;
    }
    return true;
}

void TSetsTab::SaveNaborXml()
{
    const QString inn = INN_CZ->text();
    auto& prompt = platform::prompt();
    const QString chosen = prompt.saveFile(u"Сохранение файла формирования наборов"_s,
                                           u"Файл для формирования наборов (*.xml)|*.xml"_s, QString(),
                                           Sets::proposedXmlName(inn, QDate::currentDate()));
    if (chosen.isEmpty())
        return;
    const QString file = platform::withExtension(chosen, u".xml"_s);
    // The document is built from the grid at this moment. The grid can be edited by hand, so
    // changes made since the build go into the file.
    if (!platform::writeFileAtomically(file, Sets::naborXml(inn, naborRows()))) {
        prompt.showMessage(u"Ошибка создания файла"_s);
        return;
    }
    prompt.showMessage(u"Документ формирования наборов успешно записан в файл  "_s + file);
}

void TSetsTab::sbSaveNaborXmlClick()
{
    if (platform::isBusy() || !checkInn())
        return;
    SaveNaborXml();
}

void TSetsTab::sbSaveNaborXlsxClick()
{
    if (platform::isBusy())
        return;
    auto& prompt = platform::prompt();
    const QString chosen =
        prompt.saveFile(u"Сохранение таблицы"_s, u"Таблица в формате Excel (*.xlsx)|*.xlsx"_s, QString(),
                        u"Описание наборов Textorian ИНН "_s + INN_CZ->text());
    if (chosen.isEmpty())
        return;
    // One width for each grid column: saveTable takes its number of columns from this list, so
    // leaving one out would drop that column from the sheet.
    QList<int> widths;
    for (int col = 0; col < sgNabor->ColCount(); ++col)
        widths << sgNabor->ColWidths(col);
    QString error;
    if (!Sets::saveTable(platform::withExtension(chosen, u".xlsx"_s), naborRows(), widths, &error))
        prompt.showMessage(u"Ошибка создания файла"_s + (error.isEmpty() ? QString() : u"\r\n"_s + error));
}

// Only rows reading "НАБОР" enter the document, and their codes are read from the grid at the time
// of sending.
void TSetsTab::JsonNabor()
{
    DocSubmission::CreateDocTrueApi({.document = Sets::aggregationDocument(INN_CZ->text(), naborRows()),
                                     .type = u"AGGREGATION_DOCUMENT"_s,
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
}

void TSetsTab::sbSaveGISClick()
{
    if (platform::isBusy() || !checkInn())
        return;
    auto& prompt = platform::prompt();
    if (prompt.confirmCenter(u"Вы уверены, что хотите отправить документ в ГИС МТ?"_s,
                             platform::MsgType::Warning)) {
        JsonNabor();
        CodeGridKind::hold(CodeGridKind::Kind::NABOR);
    }
    // Reached even when the user declined to send, so labels can be printed without submitting the
    // document. Without a token the status check needed for the label column cannot be made, and
    // the handler ends here.
    if (!tokenHeld())
        return;
    refreshCommandState();
    if (!prompt.confirmCenter(u"Вы хотите распечатать этикетки?"_s, platform::MsgType::Warning))
        return;
    // The order is fixed: the status check supplies the package types, the label column is derived
    // from them, and only then is the print page opened on the finished grid.
    btnCheckClick();
    addLabelColumn();
    showPrintTab();
}
