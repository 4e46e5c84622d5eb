/*
 * Fetches shipping stickers for the orders marked in sgOzon and prints them, by a different path
 * for each marketplace. For Ozon, a label task is created, tmrTicket polls it, a worker thread
 * downloads the finished file, and the marked orders are copied into sgFbs. For the other
 * marketplace one answer carries the pictures as Base64 PNG; they are stored in the wb_cz table
 * and printed through a label report. Both paths take the marks from FbsUnit::Unit.RowChecks,
 * whose index is the grid row, with row 0 as the heading. buildLabels must run first, since it
 * creates the timer, the reports and the picture label the rest relies on.
 */
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsStickers.h"
#include "marketplaces/FbsUnit.h"
#include "marketplaces/ThPdf.h"
#include "platform/Guarded.h"
#include "platform/HttpRequest.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/UserWait.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

ThPdf::ThPdf(const QString& address, const QString& folder, std::shared_ptr<const std::atomic<bool>> stop,
             QObject* parent)
    : QThread(parent), m_address(address), m_folder(folder), m_stop(std::move(stop))
{
    // The thread object deletes itself once it has finished, so whoever starts it must neither
    // delete it nor use the pointer afterwards.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

// Runs in the worker thread and emits exactly one of failed or saved on every path, so a listener
// has its result before finished arrives.
void ThPdf::run()
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 300;
    http.Timeout = 10000;
    http.Headers << u"Accept:application/exe"_s;
    // The request gets a raw pointer; m_stop shares ownership of the flag, which keeps it alive
    // for as long as the request can read it.
    http.StopFlag = m_stop.get();
    if (!http.HTTPMethod(u"GET"_s, m_address) || http.ResultCode != 200) {
        emit failed(FbsUnit::LabelDownloadError(http.ResultCode, http.Failure));
        return;
    }
    QString why;
    // An empty path is the sign of failure, and why then carries the reason.
    const QString path = FbsUnit::SaveLabelFile(m_folder, m_address, http.ResponseBody, &why);
    if (path.isEmpty())
        emit failed(why);
    else
        emit saved(path);
}

namespace {

void say(const QString& text)
{
    platform::prompt().showMessage(text);
}

// Turns an id into the same text whether it was sent as a number or a string: 15 and "15" both
// give 15. Null, booleans, arrays and objects give an empty string, which callers treat as a
// missing value.
QString text(const json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(value.dump());
    return {};
}

} // namespace

void TFbsForm::buildLabels()
{
    tmrTicket = new QTimer(this);
    tmrTicket->setObjectName(u"tmrTicket"_s);
    tmrTicket->setInterval(5000);
    // One request per tick: the tick stops the timer and the answer starts it again.
    connect(tmrTicket, &QTimer::timeout, this, platform::guarded([this] { tmrTicketTimer(); }));
    connect(sbSaveSticker, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbSaveStickerClick(); }));
    openWithShell = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    // The sticker labels: a page holding nothing but the picture.
    const auto stickerLayout = [](const QString& name) {
        // If the resource cannot be opened, the default-constructed layout is returned.
        labels::LabelTemplate layout;
        QFile file(u":/marketplaces/"_s + name);
        if (file.open(QIODevice::ReadOnly))
            labels::LabelTemplate::load(file, layout);
        return layout;
    };
    frxReportWB =
        std::make_unique<labels::LabelReport>(u"frxReportWB"_s, stickerLayout(u"wbSticker58x40.fr3"_s));
    frxReportWb40 =
        std::make_unique<labels::LabelReport>(u"frxReportWb40"_s, stickerLayout(u"wbSticker40x30.fr3"_s));
    // One record is enough because each run of a report carries one picture; PrintStickerList
    // builds a batch by repeating the run.
    for (labels::LabelReport* report : {frxReportWB.get(), frxReportWb40.get()}) {
        report->recordCount = 1;
        report->exportName = u"Стикеры"_s;
    }
    imgSticker = new QLabel(TabSheet1);
    imgSticker->setObjectName(u"imgSticker"_s);
    imgSticker->setAlignment(Qt::AlignCenter);
    if (auto* page = qobject_cast<QBoxLayout*>(TabSheet1->layout()))
        page->insertWidget(1, imgSticker, 0, Qt::AlignCenter);
    nPrintSticker = ppOzon->addAction(u"Распечатать стикер"_s);
    nPrintSticker->setObjectName(u"nPrintSticker"_s);
    nPrintSticker->setVisible(false);
    connect(nPrintSticker, &QAction::triggered, this,
            platform::guarded([this](bool) { nPrintStickerClick(); }));
}

// Tells whether the caller may go on. With nothing marked it offers to take the whole table, so a
// true result can also mean that the "check all" box has just been switched on here.
bool TFbsForm::anyRowMarked()
{
    for (int row = 1; row < FbsUnit::Unit.RowChecks.size(); ++row)
        if (FbsUnit::Unit.RowChecks[row])
            return true;
    if (!platform::prompt().confirmCenter(u"Вы не выбрали ни одного заказа для распечатки стикеров\r\n"_s
                                          u"Получить стикеры для всех заказов в таблице?"_s,
                                          platform::MsgType::Warning))
        return false;
    cbCheckAll->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called directly.
    cbCheckAllClick();
    // The marks are kept in RowChecks and not in the grid's cells, so the grid is told to repaint.
    sgOzon->viewport()->update();
    return true;
}

void TFbsForm::sbSaveStickerClick()
{
    if (!anyRowMarked())
        return;
    QStringList marked;
    // RowChecks may be shorter than the grid, hence the bounds test before the index. Column 1
    // holds the order's number, the key used in requests and in the table.
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        if (row < FbsUnit::Unit.RowChecks.size() && FbsUnit::Unit.RowChecks[row])
            marked << sgOzon->Cells(1, row).trimmed();
    if (!isOzon()) {
        wbStickers(marked);
        return;
    }
    // Stays disabled until the task ends in a file or an error. A second click meanwhile would
    // refill cbTask and reset ticketPolls under the running poll. Every exit from here on must
    // enable it again.
    sbSaveSticker->setEnabled(false);
    json body{{"posting_numbers", json::array()}};
    for (const QString& posting : marked)
        body["posting_numbers"].push_back(posting.toStdString());
    // Handles pending events, such as the repaint of the button just disabled, before the request
    // starts.
    platform::pumpEvents();
    int code = 0;
    const QString answer = OzonRequest(u"v3/posting/fbs/package-label/create"_s,
                                       QString::fromStdString(body.dump()), code, true);
    if (code != 200) {
        FbsUnit::OzonErrorMessage(answer, code);
        sbSaveSticker->setEnabled(true);
        return;
    }
    // With exceptions turned off, broken JSON yields a discarded value that is not an object, so
    // it ends in the "no task" message below.
    const json parsed = json::parse(answer.toStdString(), nullptr, false);
    const json* tasks = nullptr;
    if (parsed.is_object()) {
        // The task list is accepted both at the top level and inside "result".
        if (parsed.contains("tasks"))
            tasks = &parsed["tasks"];
        else if (parsed.contains("result") && parsed["result"].is_object() &&
                 parsed["result"].contains("tasks"))
            tasks = &parsed["result"]["tasks"];
    }
    if (!tasks || !tasks->is_array() || tasks->empty()) {
        say(u"Не удалось создать задание на формирование этикеток"_s);
        sbSaveSticker->setEnabled(true);
        return;
    }
    cbTask->clear();
    // Each item reads "id : type", and tmrTicketTimer cuts the id off again at the same separator.
    // Task 15 of type big_label becomes "15 : big_label" and is polled as 15. Change the separator
    // in both places.
    for (const json& task : *tasks)
        if (task.is_object())
            cbTask->addItem(text(task.value("task_id", json())) + u" : "_s +
                            text(task.value("task_type", json())));
    cbTask->setCurrentIndex(0);
    // Each new task starts with a full allowance of polls.
    ticketPolls = 0;
    tmrTicket->start();
}

// Makes one poll of the task selected in cbTask. It ends in an error message, a restart of the
// timer while the task is at work, or the download.
void TFbsForm::tmrTicketTimer()
{
    tmrTicket->stop();
    QString task = cbTask->currentText().trimmed();
    const qsizetype at = task.indexOf(u" : "_s);
    if (at >= 0)
        task = task.left(at).trimmed();
    const json body{{"task_id", task.toStdString()}};
    int code = 0;
    const QString answer =
        OzonRequest(u"v2/posting/fbs/package-label/get"_s, QString::fromStdString(body.dump()), code, true);
    // An answer of success that could not be read (it comes as none) is told with the
    // task below, as one without the task's status is.
    const bool unread = code == 0 && FbsUnit::LastNoAnswer().unreadStatus != 0;
    if (code != 200 && !unread) {
        FbsUnit::OzonErrorMessage(answer, code);
        sbSaveSticker->setEnabled(true);
        return;
    }
    // An empty or broken answer parses to a value that is not an object, so status stays empty and
    // the unreadable-answer message below is shown.
    const json parsed = json::parse(answer.toStdString(), nullptr, false);
    const json result = parsed.is_object() && parsed.contains("result") ? parsed["result"] : parsed;
    QString status;
    QString fileUrl;
    if (result.is_object()) {
        if (result.contains("status")) {
            // The status may be plain text or an object with a code: "completed" and {"code":
            // "completed"} give the same result.
            const json& s = result["status"];
            status = s.is_object() ? text(s.value("code", json())) : text(s);
        }
        fileUrl = text(result.value("file_url", json()));
    }
    // An answer without the task's status is not a task still at work: polling it would
    // never end.
    if (status.isEmpty()) {
        say(u"Не удалось прочитать ответ OZON о задании на формирование этикеток "_s + task +
            u"\r\nСкачайте этикетки в личном кабинете OZON"_s);
        sbSaveSticker->setEnabled(true);
        return;
    }
    if (status != u"completed"_s) {
        // Counted before the comparison, so polling gives up on unfinished answer number
        // kMaxTicketPolls, after about that many five-second intervals plus the time of the
        // requests.
        if (++ticketPolls >= kMaxTicketPolls) {
            say(u"OZON не подготовил этикетки за "_s + QString::number(kMaxTicketPolls) +
                u" проверок задания "_s + task + u"\r\nСкачайте этикетки в личном кабинете OZON"_s);
            sbSaveSticker->setEnabled(true);
            return;
        }
        tmrTicket->start();
        return;
    }
    if (fileUrl.isEmpty()) {
        sbSaveSticker->setEnabled(true);
        return;
    }
    downloadLabelFile(fileUrl);
}

// Looks synchronous to the caller although the transfer runs in ThPdf: a local event loop keeps
// the window alive until the thread has ended, and only then is the result handled.
void TFbsForm::downloadLabelFile(const QString& fileUrl)
{
    struct Outcome
    {
        bool ended = false;
        QString path;
        QString why;
    };
    const auto outcome = std::make_shared<Outcome>();
    // Shared with the thread, so the flag stays valid for the worker whichever side lets go of it
    // first.
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    // Created without a parent because the thread deletes itself; the pointer is not used after
    // start().
    auto* download =
        new ThPdf(fileUrl, FbsUnit::MarketplaceFolder(FbsUnit::Marketplace::Ozon), stop, nullptr);
    // The thread's ends arrive queued, in order, while the window waits below; the
    // window answers them once the wait is over, so no question is asked inside it.
    QEventLoop loop;
    // With the loop as context object the slots run in this thread, and the connections vanish
    // with the loop when the function returns.
    connect(download, &ThPdf::saved, &loop,
            platform::guarded([outcome](const QString& path) { outcome->path = path; }));
    connect(download, &ThPdf::failed, &loop,
            platform::guarded([outcome](const QString& why) { outcome->why = why; }));
    // finished is delivered after saved or failed, so path or why is already filled in when ended
    // turns true.
    connect(download, &QThread::finished, &loop, platform::guarded([outcome, &loop] {
                outcome->ended = true;
                loop.quit();
            }));
    // A range of 0 to 0 shows a busy bar, as no progress is measured.
    PBar1->setRange(0, 0);
    PBar1->show();
    download->start();
    {
        // The inner block ends the wait before any dialog about the result is opened.
        platform::UserWait wait;
        // Stopping only raises the flag. The wait still goes on until the thread has really ended.
        wait.setOnStop([stop] { stop->store(true); });
        // Only ended closes the wait: if exec returns for another reason, the loop is entered
        // again. User input is let through only while wait is active.
        while (!outcome->ended)
            loop.exec(wait.active() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (wait.stoppedHere())
            platform::HttpRequest::noteUserStop();
    }
    if (outcome->path.isEmpty())
        labelDownloadFailed(outcome->why);
    else
        labelFileSaved(outcome->path);
}

void TFbsForm::labelFileSaved(const QString& path)
{
    PBar1->hide();
    sbSaveSticker->setEnabled(true);
    if (!platform::prompt().confirmCenter(u"Файл со стикерами получен и сохранен в папке !OZON!\r\n"_s
                                          u"Вы хотите распечатать стикеры?"_s)) {
        edPdfPath->clear();
        return;
    }
    // The path must be in the edit before edPdfPathChange runs, because that method reads it from
    // there.
    edPdfPath->setText(path);
    openWithShell(path);
    edPdfPathChange();
}

void TFbsForm::labelDownloadFailed(const QString& why)
{
    PBar1->hide();
    say(u"He удалось скачать файл со стикерами. Скачайте его в личном кабинете OZON"_s +
        (why.isEmpty() ? QString() : u"\r\n"_s + why));
    sbSaveSticker->setEnabled(true);
}

// Rebuilds sgFbs from the marked rows of sgOzon and then reads the sticker file into it. With an
// empty path or nothing marked it returns before touching sgFbs.
void TFbsForm::edPdfPathChange()
{
    const QString path = edPdfPath->text();
    if (path.isEmpty() || FbsUnit::Unit.RowChecks.isEmpty())
        return;
    QList<int> marked;
    for (int row = 1; row < sgOzon->RowCount() && row < FbsUnit::Unit.RowChecks.size(); ++row)
        if (FbsUnit::Unit.RowChecks[row])
            marked << row;
    if (marked.isEmpty())
        return;
    cbKabinet->setChecked(false);
    cbKabinetClick();
    ClearSgFbs();
    sgFbs->setColCount(8);
    // One row more than the orders, for the heading.
    sgFbs->setRowCount(int(marked.size()) + 1);
    sgFbs->setFixedRows(1);
    sgFbs->setFixedCols(1);
    sgFbs->setDefaultRowHeight(20);
    const QStringList heading{
        sgOzon->Cells(0, 0),       sgOzon->Cells(1, 0), sgOzon->Cells(2, 0), sgOzon->Cells(3, 0),
        u"Код маркировки (КИЗ)"_s, u"Qr-код стикера"_s, sgOzon->Cells(9, 0), u"ГТИН"_s};
    sgFbs->setRows(0, heading);
    for (int i = 0; i < marked.size(); ++i) {
        const int from = marked[i];
        // Source columns 18, 9 and 17 land in columns 5, 6 and 7. Column 4, the marking code,
        // starts empty, and column 0 is numbered further down.
        sgFbs->setRows(i + 1,
                       {QString(), sgOzon->Cells(1, from), sgOzon->Cells(2, from), sgOzon->Cells(3, from),
                        QString(), sgOzon->Cells(18, from), sgOzon->Cells(9, from), sgOzon->Cells(17, from)});
    }
    // Goes from the bottom up, so that deleting a row does not shift those still to be checked.
    for (int row = sgFbs->RowCount() - 1; row >= 1; --row)
        if (sgFbs->Cells(1, row).isEmpty())
            sgFbs->deleteRow(row);
    // Numbered after the deletion to avoid gaps: if the second of three rows is dropped, the
    // others become 1 and 2.
    for (int row = 1; row < sgFbs->RowCount(); ++row)
        sgFbs->setCells(0, row, QString::number(row));
    for (int col = 0; col < 4; ++col)
        sgFbs->setColWidths(col, sgOzon->ColWidths(col));
    sgFbs->setColWidths(4, 200);
    sgFbs->setColWidths(5, 150);
    FbsUnit::Unit.TemplateColCount = 8;
    ReadStickerFile(path, true);
    edPdfPath->clear();
    FbsUnit::Unit.GridMode = FbsUnit::Grid::FBS;
}

bool TFbsForm::SaveWbStickerToBase(const QString& orderId, const QString& sticker, const QString& png,
                                   const QString& inn, const QString& qrZakaz)
{
    // Looked up before the write, since afterwards the row would exist either way. It only chooses
    // the wording of the error; without a base both this and written are false.
    const bool known = m_wbBase && m_wbBase->find(u"wb_cz"_s, {{u"orderId"_s, orderId}}).has_value();
    const bool written =
        m_wbBase && m_wbBase->upsert(u"wb_cz"_s, {{u"orderId"_s, orderId},
                                                  {u"sticker"_s, sticker},
                                                  {u"qr_zakaz"_s, qrZakaz},
                                                  {u"inn"_s, inn},
                                                  {u"png"_s, png}}) != platform::sql::Upsert::Failed;
    if (!written)
        say(known ? u"Не удалось изменить данные о стикерах заказа "_s + orderId
                  : u"Не удалось добавить в базу данных стикер для заказа"_s);
    return written;
}

void TFbsForm::wbStickers(const QStringList& marked)
{
    // Only the exact text 40x30 selects the small label; any other choice gives 58x40.
    const bool small = cbStickerSize->currentText() == u"40x30"_s;
    // Task ids are numbers: a cell that is none is not sent.
    json body{{"orders", json::array()}};
    for (const QString& id : marked) {
        bool number = false;
        const qlonglong value = id.toLongLong(&number);
        if (number)
            body["orders"].push_back(value);
    }
    const QString path = u"v3/orders/stickers?type=png&width="_s + (small ? u"40"_s : u"58"_s) +
                         u"&height="_s + (small ? u"30"_s : u"40"_s);
    int code = 0;
    const QString answer =
        WbRequest(u"POST"_s, Hosts::WbMarketplace(), path, QString::fromStdString(body.dump()), code, true);
    if (code != 200) {
        FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
        return;
    }
    const json parsed = json::parse(answer.toStdString(), nullptr, false);
    if (!parsed.is_object() || !parsed.contains("stickers") || !parsed["stickers"].is_array() ||
        parsed["stickers"].empty()) {
        say(u"Не удалось получить ни одного стикера, попробуйте скачать заново"_s);
        return;
    }
    // If the base is still absent after this, the first save below fails with its message and ends
    // the method.
    if (!m_wbBase)
        ConnectWbBase();
    QStringList pictures;
    for (const json& sticker : parsed["stickers"]) {
        if (!sticker.is_object())
            continue;
        pictures << text(sticker.value("file", json()));
        const QString orderId = text(sticker.value("orderId", json()));
        // The two parts are joined as text, not added: 231648 and 9753 give 2316489753.
        const QString number = text(sticker.value("partA", json())) + text(sticker.value("partB", json()));
        const QString barcode = text(sticker.value("barcode", json()));
        // One failed save ends the whole run: stickers stored before it remain in the base, but
        // nothing is printed.
        if (!SaveWbStickerToBase(orderId, number, pictures.last(), INN_CZ->text().trimmed(), barcode))
            return;
        for (int row = 1; row < sgOzon->RowCount(); ++row)
            if (sgOzon->Cells(1, row) == orderId) {
                // Column 2 shows the sticker number. Column 18 keeps the barcode, which
                // edPdfPathChange takes as the sticker's QR code.
                sgOzon->setCells(2, row, number);
                sgOzon->setCells(18, row, barcode);
                break;
            }
    }
    // Looks at every order in the grid, not just the marked ones, so pSaveSticker is hidden only
    // when no row lacks a sticker number.
    bool missing = false;
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        missing = missing || sgOzon->Cells(2, row).isEmpty();
    if (!missing)
        pSaveSticker->hide();
    if (platform::prompt().confirmCenter(u"Стикеры успешно получены\r\nВы хотите их все распечатать?"_s,
                                         platform::MsgType::Warning))
        PrintStickerList(pictures, small ? u"40"_s : u"58"_s);
}

// The size is the label's width alone: 58 selects the large report, and any other text the 40 mm
// one.
labels::LabelReport& TFbsForm::stickerReport(const QString& size)
{
    return size == u"58"_s ? *frxReportWB : *frxReportWb40;
}

// Prepares one picture without showing it; the caller opens the result with showPrepared. With
// anew the prepared pages start afresh, otherwise the sticker is appended to them.
bool TFbsForm::PrintStickerImage(const QString& png, const QString& size, bool anew)
{
    imgSticker->clear();
    // Characters outside the Base64 alphabet (line breaks) are skipped.
    QImage picture;
    // Decoded before the report is touched, so an unreadable picture leaves the pages prepared so
    // far as they were.
    if (!picture.loadFromData(QByteArray::fromBase64(png.toLatin1()), "PNG")) {
        say(u"Не удалось прочитать картинку стикера: это не изображение PNG"_s);
        return false;
    }
    imgSticker->setPixmap(QPixmap::fromImage(picture));
    imgSticker->setFixedSize(picture.size());
    platform::pumpEvents();
    labels::LabelReport& report = stickerReport(size);
    // The picture is put into a copy of the layout, which is then handed back to the report.
    labels::LabelTemplate layout = report.labelTemplate();
    if (labels::LabelObject* object = layout.find(u"Picture1"_s))
        object->setImage(picture);
    report.showPrintDialog = true;
    report.setTemplate(std::move(layout), !anew);
    if (anew)
        report.prepare();
    else
        report.prepareAppending();
    return true;
}

void TFbsForm::PrintStickerList(const QStringList& pngs, const QString& size)
{
    // Only the first picture starts a new set, so three pictures end up in one preview. A picture
    // that cannot be read stops the list, and nothing is shown.
    for (qsizetype i = 0; i < pngs.size(); ++i)
        if (!PrintStickerImage(pngs[i], size, i == 0))
            return;
    if (!pngs.isEmpty())
        stickerReport(size).showPrepared(this);
}

// Returns the stored Base64 text. An empty string stands alike for no base, no such order and no
// stored picture.
QString TFbsForm::GetStickerPng(const QString& orderId)
{
    if (!m_wbBase)
        ConnectWbBase();
    // Connecting may leave the base absent, so it is tested again before use.
    if (!m_wbBase)
        return {};
    const auto row = m_wbBase->find(u"wb_cz"_s, {{u"orderId"_s, orderId}});
    return row ? row->value(u"png"_s).toString() : QString();
}

void TFbsForm::nPrintStickerClick()
{
    const int row = sgOzon->Row();
    // Row 0 is the heading and a smaller number means no selection; both end in the "no stickers
    // yet" message.
    const QString png = row >= 1 ? GetStickerPng(sgOzon->Cells(1, row).trimmed()) : QString();
    if (png.isEmpty()) {
        say(u"Вы еще не получали стикеры для этого заказа"_s);
        return;
    }
    // A single sticker always goes on the 58×40 mm label.
    if (PrintStickerImage(png, u"58"_s, true))
        frxReportWB->showPrepared(this);
}
