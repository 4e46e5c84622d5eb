// The session window's unload tasks.
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/LoadCsvToGrid.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGrid.h"
#include "operator/SessionHelpers.h"
#include "operator/UnloadTasks.h"
#include "operator/Vocabularies.h"
#include "platform/AtomicFile.h"
#include "platform/DateBox.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/HttpRequest.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The parent owns the button through Qt's object tree, so the caller never deletes it.
QToolButton* textButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

void fitAll(platform::StringGrid& grid)
{
    for (int c = 0; c < grid.ColCount(); ++c)
        SUZ_Unit::AutoSizeZakazGridColumn(grid, c);
}

// Returns the same object it was given, so a call can be chained onto it; the request must outlive
// the chain. The token is added as a header, so call this once per request and before HTTPMethod.
platform::HttpRequest& withToken(platform::HttpRequest& http, const QString& token)
{
    http.Log = SUZ_Unit::LogEnabled();
    http.Headers << u"Authorization: Bearer "_s + token;
    return http;
}

} // namespace

// Fills the task page. The page's layout and sbTask_SgKod are used here but not created, so both
// must exist before this runs.
void TSUZ_Form::buildTasks()
{
    // The cast is unchecked: tsReport must already carry a QVBoxLayout.
    auto* page = static_cast<QVBoxLayout*>(tsReport->layout());
    auto* row = new QHBoxLayout;
    auto* kindBox = new QGroupBox(u"Тип данных для выгрузки"_s, tsReport);
    auto* kindLayout = new QHBoxLayout(kindBox);
    cbVidTask = new QComboBox(kindBox);
    cbVidTask->setObjectName(u"cbVidTask"_s);
    // The position in this list is what sbNewTaskClick passes to CreateTaskBody as the kind of
    // task, so reordering the items changes what is requested.
    cbVidTask->addItems({u"Статистика отклонений"_s, u"Карточки товаров"_s});
    kindLayout->addWidget(cbVidTask);
    row->addWidget(kindBox);

    auto* periodBox = new QGroupBox(u"Период фиксации отклонения"_s, tsReport);
    auto* period = new QHBoxLayout(periodBox);
    dtStartViolation = platform::make<platform::DateBox>(periodBox, "dtStartViolation");
    dtStopViolation = platform::make<platform::DateBox>(periodBox, "dtStopViolation");
    // Both boxes start on the same day, 10.03.2021, so the period covers a single date until the
    // user changes it.
    for (QDateEdit* d : {dtStartViolation, dtStopViolation}) {
        d->setDate(QDate(2021, 3, 10));
        d->setDisplayFormat(u"dd.MM.yyyy"_s);
    }
    CheckBox1 = new QCheckBox(periodBox);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setToolTip(u"Учитывать в запросе дату нанесения"_s);
    period->addWidget(new QLabel(u"С:"_s, periodBox));
    period->addWidget(dtStartViolation);
    period->addWidget(new QLabel(u"ПО:"_s, periodBox));
    period->addWidget(dtStopViolation);
    period->addWidget(CheckBox1);
    row->addWidget(periodBox);
    row->addStretch();
    page->addLayout(row);

    auto* buttons = new QHBoxLayout;
    sbNewTask = textButton(tsReport, u"sbNewTask"_s, u"Создать задание на выгрузку"_s);
    sbAllTask = textButton(tsReport, u"sbAllTask"_s, u"Получить статус заданий"_s);
    cbAllTask = new QCheckBox(tsReport);
    cbAllTask->setObjectName(u"cbAllTask"_s);
    sbGetTask = textButton(tsReport, u"sbGetTask"_s, u"Сохранить архив с заданием"_s);
    sbGetTask->setEnabled(false);
    buttons->addWidget(sbNewTask);
    buttons->addWidget(sbAllTask);
    buttons->addWidget(cbAllTask);
    buttons->addWidget(sbGetTask);
    buttons->addStretch();
    page->addLayout(buttons);
    page->addStretch();

    connect(sbNewTask, &QToolButton::clicked, this, platform::guarded(this, &TSUZ_Form::sbNewTaskClick));
    connect(sbAllTask, &QToolButton::clicked, this, platform::guarded(this, &TSUZ_Form::sbAllTaskClick));
    connect(sbGetTask, &QToolButton::clicked, this, platform::guarded(this, &TSUZ_Form::sbGetTaskClick));
    connect(sbTask_SgKod, &QToolButton::clicked, this,
            platform::guarded(this, &TSUZ_Form::sbTask_SgKodClick));
}

// Posts a new task built from the chosen kind, the two dates and the current product group. On
// success the grid is replaced by a heading row and one row describing the created task; on any
// failure it keeps its contents.
void TSUZ_Form::sbNewTaskClick()
{
    platform::HttpRequest http;
    // Document is set on the same request that withToken returns, and it has to be filled before
    // HTTPMethod is called.
    withToken(http, Shoes::TokenCRPT).Document =
        UnloadTasks::CreateTaskBody(cbVidTask->currentIndex(), dtStartViolation->date(),
                                    dtStopViolation->date(), Vocab::GruppaId(Shoes::KodTG));
    http.HTTPMethod(u"POST"_s, Hosts::TrueApi() + QString::fromLatin1(UnloadTasks::kTasksPath));
    const QString answer = http.ResponseText();
    if (http.ResultCode != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(http.ResultCode) + u") "_s +
                                       UnloadTasks::ErrorMessage(answer));
        return;
    }
    // An empty list means there is nothing to display, so the handler leaves before the grid is
    // reshaped.
    const QStringList task = UnloadTasks::ReadCreatedTask(answer);
    if (task.isEmpty())
        return;
    sgZakaz->setColCount(10);
    sgZakaz->setRowCount(2);
    sgZakaz->setFixedRows(1);
    sgZakaz->setFixedCols(1);
    for (int c = 0; c < UnloadTasks::kCreatedTitles.size(); ++c)
        sgZakaz->setCells(c, 0, UnloadTasks::kCreatedTitles[c]);
    sgZakaz->setCells(0, 1, u"1"_s);
    // Column 0 holds the row number, so the values shift right by one: task[0] goes to column 1.
    // The titles above are not shifted, because their list starts with column 0.
    for (int c = 0; c < task.size(); ++c)
        sgZakaz->setCells(c + 1, 1, task[c]);
    fitAll(*sgZakaz);
}

// Reloads the list of tasks. The grid is cleared and switched to task mode before the request, so
// after an error or an empty list no old rows remain.
void TSUZ_Form::sbAllTaskClick()
{
    SUZ_Unit::ClearSgZakaz(*sgZakaz, *sgZakazShad);
    SUZ_Unit::GridMode = SessionGrid::Mode::TACK;
    sbGetTask->setEnabled(false);
    platform::pumpEvents();
    platform::HttpRequest http;
    withToken(http, Shoes::TokenCRPT)
        .HTTPMethod(u"GET"_s, Hosts::TrueApi() + UnloadTasks::TaskListPath(Vocab::GruppaId(Shoes::KodTG)));
    const QString answer = http.ResponseText();
    if (http.ResultCode != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(http.ResultCode) + u"). "_s +
                                       UnloadTasks::ErrorMessage(answer));
        return;
    }
    const auto rows = UnloadTasks::ReadTaskList(answer, cbAllTask->isChecked());
    if (rows.empty()) {
        platform::prompt().showMessage(u"У Вас нет заданий, доступных для скачивания"_s);
        return;
    }
    sgZakaz->beginUpdate();
    SessionGrid::layOut(SessionGrid::Mode::TACK, *sgZakaz);
    // One extra row for the headings: three tasks give four rows, and rows[0] lands in row 1.
    sgZakaz->setRowCount(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = int(i) + 1;
        sgZakaz->setCells(0, row, QString::number(row));
        for (int c = 0; c < rows[i].size(); ++c)
            sgZakaz->setCells(c + 1, row, rows[i][c]);
        // Value 6 is shown in column 7 because of the same shift by one. value() yields an empty
        // string for a shorter row, and the heading is set as soon as one task has text there.
        if (!rows[i].value(6).trimmed().isEmpty())
            sgZakaz->setCells(7, 0, u"Ошибка"_s);
    }
    sgZakaz->endUpdate();
    fitAll(*sgZakaz);
}

// Downloads the selected task's archive into the TASK folder, unpacks it into a subfolder named by
// the id and loads the CSV into the grid. Each step returns early on failure, so later steps can
// rely on the earlier ones.
void TSUZ_Form::sbGetTaskClick()
{
    const QString folder = platform::homePath(u"TASK"_s);
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        platform::prompt().showMessage(u"У Вас не достаточно прав для создания папки "_s + folder +
                                       u"\r\nПеренесите программу на рабочий стол или в папку документы"_s);
        return;
    }
    // Column 1 of the current row holds the first value that sbAllTaskClick read for the task.
    const QString id = sgZakaz->Cells(1, sgZakaz->Row()).trimmed();
    // The id names the archive and its folder: only a plain one is taken.
    if (!UnloadTasks::ValidTaskId(id)) {
        platform::prompt().showMessage(u"Неверный идентификатор задания: "_s + id);
        return;
    }
    platform::HttpRequest http;
    withToken(http, Shoes::TokenCRPT).Headers << u"Accept:application/zip"_s;
    // The request runs with its own logging off; the headers and text are written by hand
    // afterwards, only if logging was on and an answer arrived.
    const bool log = http.Log;
    http.Log = false;
    http.HTTPMethod(u"GET"_s, Hosts::TrueApi() + u"/api/v3/true-api/dispenser/results/"_s + id + u"/file"_s);
    if (log && http.ResultCode != 0) {
        platform::HttpRequest::writeLog(http.ResultHeaders.join(u"\r\n"_s), false);
        platform::HttpRequest::writeLog(http.ResponseText(), false);
    }
    // Code 0 is tested first, because the next check would otherwise report a missing connection
    // as "Ошибка (0)".
    if (http.ResultCode == 0) {
        platform::prompt().showMessage(
            u"Сервер выгрузок не доступен или отсутствует интернет. Попробуйте позже"_s);
        return;
    }
    if (http.ResultCode != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(http.ResultCode) +
                                       u") при скачивании выгрузки. Попробуйте позже"_s);
        return;
    }
    const QString zipPath = QDir(folder).filePath(u"file-"_s + id + u".zip"_s);
    if (!platform::writeUserFile(zipPath, http.ResponseBody)) {
        platform::prompt().showMessage(
            u"Не удалось распаковать скачанный отчет. Сделайте это самостоятельно"_s);
        return;
    }
    platform::prompt().showMessage(u"Выгрузка успешно сохранена в файл "_s +
                                   QDir::toNativeSeparators(zipPath));
    // The archive's entries are written only inside the task's own folder.
    const QString target = QDir(folder).filePath(id);
    if (!QDir().mkpath(target)) {
        platform::prompt().showMessage(
            u"Не удалось распаковать скачанный отчет. Сделайте это самостоятельно"_s);
        return;
    }
    // An empty string means success. On an error the archive stays on disk, so the user can unpack
    // it by hand as the message suggests.
    const QString error = UnloadTasks::Unpack(zipPath, target);
    if (!error.isEmpty()) {
        platform::prompt().showMessage(
            u"Не удалось распаковать скачанный отчет. Сделайте это самостоятельно"_s + u"\r\n"_s + error);
        return;
    }
    QFile::remove(zipPath);
    // For the id "abc" this is TASK/abc/file-abc.csv. If the archive held no such file, the grid
    // keeps the task list.
    const QString csv = QDir(target).filePath(u"file-"_s + id + u".csv"_s);
    if (QFile::exists(csv))
        SUZ_Unit::LoadCsvToGrid(*sgZakaz, csv);
}

// Copies the session grid into the main window's code grid and closes this window. Without the
// main window or either of its grids it does nothing.
void TSUZ_Form::sbTask_SgKodClick()
{
    TMainParts* main = MainParts;
    if (!main || !main->sgKod || !main->sgKodZ)
        return;
    platform::StringGrid& kod = *main->sgKod;
    kod.beginUpdate();
    kod.setRowCount(sgZakaz->RowCount());
    // The transfer below writes up to column 10, so at least 11 columns are needed even when the
    // source has 10.
    kod.setColCount(std::max(sgZakaz->ColCount(), 11));
    main->sgKodZ->setColCount(kod.ColCount());
    CodeGridKind::hold(CodeGridKind::Kind::TASK);
    // Pairs of source and target columns: {8, 1} moves column 8 to column 1. Source columns 4 and
    // 5 are not carried over, and targets 2 to 5 are not written here.
    static const std::pair<int, int> transfer[] = {{0, 0}, {8, 1}, {1, 6}, {2, 7}, {3, 8}, {7, 9}, {6, 10}};
    for (const auto& [from, to] : transfer)
        for (int r = 0; r < sgZakaz->RowCount(); ++r)
            kod.setCells(to, r, sgZakaz->Cells(from, r));
    // Row 0 was copied along with the data, so it holds the headings. They must reach sgKodZ
    // before deleteRow(0) removes them; after that, source row 1 is row 0 of the code grid.
    for (int c = 0; c < kod.ColCount(); ++c)
        main->sgKodZ->setCells(c, 0, kod.Cells(c, 0));
    kod.deleteRow(0);
    kod.endUpdate();
    main->CorrektColumn();
    close();
}
