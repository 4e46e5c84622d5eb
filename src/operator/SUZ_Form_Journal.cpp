// The session window's documents and receipts journal.
#include "common/ExchangeLog.h"
#include "common/Hosts.h"
#include "common/Shoes.h"
#include "operator/DocSubmission.h"
#include "operator/Journal.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGrid.h"
#include "operator/SessionHelpers.h"
#include "operator/SuzEdoHooks.h"
#include "platform/Guarded.h"
#include "platform/HttpRequest.h"
#include "platform/JsonText.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace SUZ_Unit {
}

namespace {

// Lists the participant's documents or cash receipts from the operator's service in sgZakaz and
// opens a single one for viewing. sbAllDokClick reads the kind chosen in cbTipDoc and hands over
// to listReceipts, listDocuments or openDocumentFile. Receipts arrive page by page, each page
// bringing the token that asks for the next, while documents come in one request. Both set
// SUZ_Unit::GridMode once their rows are in, and nViewDocClick relies on that mode to look the
// selected row up in the right place. The receipt loop pumps events between pages, so the stop
// button can reach it through SUZ_Unit::StopFlag.
const QString kDocuments = u"Запросить документы"_s;
const QString kReceipts = u"Запросить кассовые чеки"_s;

void fitColumns(platform::StringGrid& grid)
{
    for (int c = 0; c < grid.ColCount(); ++c)
        SUZ_Unit::AutoSizeZakazGridColumn(grid, c);
    // The cap comes after the autosizing, which would otherwise undo it; a column 1 of 400 ends at
    // 230, one of 180 stays.
    if (grid.ColWidths(1) > 230)
        grid.setColWidths(1, 230);
}

} // namespace

// Needs gbDokument, with a horizontal layout, and gbMyCis in place already, since both are used
// here without a check.
void TSUZ_Form::buildJournal(QWidget* gisTab)
{
    cbTipDoc = new QComboBox(gbDokument);
    cbTipDoc->setObjectName(u"cbTipDoc"_s);
    // The list is editable, so the text can differ from every item; that is why Journal::KindFor
    // is given the index and the text together.
    cbTipDoc->setEditable(true);
    for (const Journal::Kind& kind : Journal::Kinds())
        cbTipDoc->addItem(kind.caption);
    cbTipDoc->setCurrentIndex(0);
    cbTipDoc->setMinimumWidth(320);
    auto* dok = static_cast<QHBoxLayout*>(gbDokument->layout());
    dok->insertWidget(0, cbTipDoc);
    dok->insertWidget(1, new QLabel(u"С даты:"_s, gbDokument));
    // Index 3 counts the two widgets just inserted plus one the layout already held, so this label
    // lands right behind that one.
    dok->insertWidget(3, new QLabel(u"по дату:"_s, gbDokument));

    pWait = new QFrame(gisTab);
    pWait->setObjectName(u"pWait"_s);
    pWait->setFrameShape(QFrame::StyledPanel);
    auto* wait = new QHBoxLayout(pWait);
    Gauge1 = new QProgressBar(pWait);
    Gauge1->setObjectName(u"Gauge1"_s);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    lbKol = new QLabel(u"0"_s, pWait);
    lbKol->setObjectName(u"lbKol"_s);
    sbStop = new QToolButton(pWait);
    sbStop->setObjectName(u"sbStop"_s);
    sbStop->setText(u"ПРЕРВАТЬ"_s);
    wait->addWidget(Gauge1, 1);
    wait->addWidget(lbKol);
    wait->addWidget(sbStop);
    // The progress panel is hidden except during a paged listing; the own-codes search shows and
    // hides the same panel.
    pWait->hide();
    // Below the code search, above the tab's closing stretch.
    auto* gis = static_cast<QVBoxLayout*>(gisTab->layout());
    gis->insertWidget(gis->indexOf(gbMyCis) + 1, pWait);

    nViewDoc = new QAction(u"Просмотр"_s, this);
    nViewDoc->setObjectName(u"nViewDoc"_s);
    nViewDoc->setVisible(false);

    connect(cbTipDoc, &QComboBox::activated, this, platform::guarded(this, &TSUZ_Form::cbTipDocSelect));
    connect(sbAllDok, &QToolButton::clicked, this, platform::guarded(this, &TSUZ_Form::sbAllDokClick));
    connect(sbStop, &QToolButton::clicked, this, platform::guarded(this, &TSUZ_Form::sbStopClick));
    connect(nViewDoc, &QAction::triggered, this, platform::guarded(this, &TSUZ_Form::nViewDocClick));
}

void TSUZ_Form::cbTipDocSelect()
{
    const Journal::Kind kind = Journal::KindFor(cbTipDoc->currentIndex(), cbTipDoc->currentText());
    sbAllDok->setText(kind.what == Journal::Kind::What::Receipts ? kReceipts : kDocuments);
}

// Only raises the flag. The running loop sees it at its next test, so a request already under way
// is finished first.
void TSUZ_Form::sbStopClick()
{
    SUZ_Unit::StopFlag = true;
}

void TSUZ_Form::sbAllDokClick()
{
    const Journal::Kind kind = Journal::KindFor(cbTipDoc->currentIndex(), cbTipDoc->currentText());
    // The file kind leaves before anything is cleared, so opening a document from disk keeps the
    // current listing in the grid.
    if (kind.what == Journal::Kind::What::File) {
        openDocumentFile();
        return;
    }
    lbErr->clear();
    SUZ_Unit::ClearSgZakaz(*sgZakaz, *sgZakazShad);
    pKnopki->hide();
    pColGtin->clear();
    platform::ScopedHourglass busy;
    // The whole listing goes out with the token held when it starts.
    const QString token = Shoes::TokenCRPT;
    if (kind.what == Journal::Kind::What::Receipts)
        listReceipts(kind.type, token);
    else
        listDocuments(kind.type, token);
}

// Moves the bar by 10 and starts it over at 100, because the number of pages is not known
// beforehand. From the initial 10, the ninth call reaches 100, resets the bar to 0 and switches
// its colour between red and green; after that it takes ten calls a round.
void TSUZ_Form::stepGauge()
{
    Gauge1->setValue(Gauge1->value() + 10);
    if (Gauge1->value() >= 100) {
        Gauge1->setValue(0);
        QPalette p = Gauge1->palette();
        const bool red = p.color(QPalette::Highlight) == QColor(Qt::red);
        p.setColor(QPalette::Highlight, red ? QColor(Qt::green) : QColor(Qt::red));
        Gauge1->setPalette(p);
    }
}

void TSUZ_Form::listReceipts(const QString&, const QString& operatorToken)
{
    SUZ_Unit::StopFlag = false;
    // This is the page token, not the operator's: empty for the first request, then rewritten by
    // each successful page. The loop runs for as long as it is not empty.
    QString token;
    int offset = 0;
    platform::pumpEvents();
    // The result need not be tested here: a failed first page leaves the page token empty, and the
    // loop below is skipped.
    GetReceiptsTrueApi(0, operatorToken, token);
    if (!token.isEmpty()) {
        pWait->show();
        Gauge1->setValue(10);
        lbKol->setText(u"1000"_s);
        platform::pumpEvents();
        while (!token.isEmpty()) {
            // Stopping ends only the paging. The rows already listed stay, and the code after the
            // loop still tidies the grid and sets its mode.
            if (SUZ_Unit::StopFlag) {
                lbKol->clear();
                Gauge1->setValue(0);
                pWait->hide();
                platform::pumpEvents();
                break;
            }
            // The offset only numbers the rows and feeds the counter; the position in the listing
            // is carried by the token. It grows by 1000 a page, so the second page is numbered
            // from 1001 and the label then shows 2000.
            offset += 1000;
            // A page that fails ends the listing: asking again with the same token
            // would go on for as long as the service stays away.
            if (!GetReceiptsTrueApi(offset, operatorToken, token)) {
                platform::prompt().showMessage(lbErr->text().trimmed());
                break;
            }
            stepGauge();
            lbKol->setText(QString::number(offset + 1000));
            platform::pumpEvents();
        }
        Gauge1->setValue(0);
        lbKol->setText(QString::number(sgZakaz->RowCount()));
        platform::pumpEvents();
        // The panel is hidden only after this wait, which leaves the final count on screen for a
        // moment.
        platform::pumpWait(2000);
        pWait->hide();
    }
    if (sgZakaz->RowCount() < 2) {
        pKnopki->hide();
    } else {
        // Drops the blank row that GetReceiptsTrueApi keeps at the bottom for the next receipt.
        sgZakaz->deleteRow(sgZakaz->RowCount() - 1);
        SUZ_Unit::GridMode = SessionGrid::Mode::VOUCHER;
        for (int c = 0; c < sgZakaz->ColCount(); ++c)
            SUZ_Unit::AutoSizeZakazGridColumn(*sgZakaz, c);
        SessionGrid::showButtons(SessionGrid::Mode::VOUCHER);
    }
    SUZ_Unit::StopFlag = true;
}

bool TSUZ_Form::GetReceiptsTrueApi(int offset, const QString& token, QString& pageToken)
{
    const Journal::Kind kind = Journal::KindFor(cbTipDoc->currentIndex(), cbTipDoc->currentText());
    // Any kind other than receipts yields an empty type for the request body.
    const QString receiptType = kind.what == Journal::Kind::What::Receipts ? kind.type : QString();
    platform::HttpRequest http;
    http.Log = SUZ_Unit::LogEnabled();
    http.Headers << u"Authorization: Bearer "_s + token;
    // pageToken goes out in this body and is overwritten further down, so the same variable
    // carries the position from page to page.
    http.Document =
        Journal::ReceiptSearchBody(dtDokN->date(), dtDokE->date(), QDate::currentDate(),
                                   QDateTime::currentDateTimeUtc(), Shoes::KodTG, receiptType, pageToken);
    http.HTTPMethod(u"POST"_s, Hosts::TrueApi() + QString::fromLatin1(Journal::kReceiptSearchPath));
    const Journal::Page page = Journal::ReadReceiptPage(http.ResultCode, http.ResponseText());
    if (!page.lbErr.isEmpty())
        lbErr->setText(page.lbErr);
    if (!page.box.isEmpty())
        platform::prompt().showMessage(page.box);
    // Leaves before pageToken is touched and before the grid is laid out, so a failed page adds no
    // rows.
    if (!page.ok)
        return false;
    pageToken = page.nextPageToken;
    // Only the first page lays the grid out; doing it again would disturb the rows of earlier
    // pages.
    if (offset == 0)
        SessionGrid::layOut(SessionGrid::Mode::VOUCHER, *sgZakaz);
    sgZakaz->beginUpdate();
    for (size_t i = 0; i < page.rows.size(); ++i) {
        // Each receipt fills the last row and then adds a new one, so a blank row always trails.
        // Starting from two rows, three receipts fill rows 1 to 3 and leave row 4 blank.
        const int row = sgZakaz->RowCount() - 1;
        sgZakaz->setRowCount(sgZakaz->RowCount() + 1);
        sgZakaz->setCells(0, row, QString::number(offset + int(i) + 1));
        // Column 0 holds the running number, so the page's values are shifted one column to the
        // right.
        for (int c = 0; c < page.rows[i].size(); ++c)
            sgZakaz->setCells(c + 1, row, page.rows[i][c]);
    }
    sgZakaz->endUpdate();
    if (offset == 0)
        fitColumns(*sgZakaz);
    return true;
}

void TSUZ_Form::listDocuments(const QString& docType, const QString& token)
{
    platform::HttpRequest http;
    http.Log = SUZ_Unit::LogEnabled();
    http.Headers << u"Authorization: Bearer "_s + token;
    http.HTTPMethod(u"GET"_s, Hosts::TrueApi() + Journal::DocListPath(dtDokN->date(), dtDokE->date(),
                                                                      Shoes::KodTG, docType));
    const Journal::Page page = Journal::ReadDocList(http.ResultCode, http.ResponseText());
    if (!page.lbErr.isEmpty())
        lbErr->setText(page.lbErr);
    if (!page.box.isEmpty())
        platform::prompt().showMessage(page.box);
    if (!page.ok)
        return;
    SessionGrid::layOut(SessionGrid::Mode::DOKUMENT, *sgZakaz);
    sgZakaz->beginUpdate();
    for (size_t i = 0; i < page.rows.size(); ++i) {
        const int row = int(i) + 1;
        sgZakaz->setRowCount(sgZakaz->RowCount() + 1);
        sgZakaz->setCells(0, row, QString::number(row));
        for (int c = 0; c < page.rows[i].size(); ++c)
            sgZakaz->setCells(c + 1, row, page.rows[i][c]);
    }
    sgZakaz->endUpdate();
    // The loop adds a row for each document although the layout's first free row is used too,
    // which leaves one blank row at the end.
    sgZakaz->deleteRow(sgZakaz->RowCount() - 1);
    fitColumns(*sgZakaz);
    // Tested after the blank row is gone: fewer than two rows means that no document was listed,
    // and the grid mode is then left as it was.
    if (sgZakaz->RowCount() < 2) {
        pKnopki->hide();
        return;
    }
    SUZ_Unit::GridMode = SessionGrid::Mode::DOKUMENT;
    SessionGrid::showButtons(SessionGrid::Mode::DOKUMENT);
}

// Shows the tool panel with saving as the only one of these four tools left visible.
void TSUZ_Form::showGridTools()
{
    pKnopki->show();
    sbClearZ->hide();
    sbDelString->hide();
    sbOpenXls->hide();
    sbSaveGtinXls->show();
}

void TSUZ_Form::openDocumentFile()
{
    const QString name = platform::prompt().openFile(u"Json-файлы документов из честного знака"_s,
                                                     u"Json файлы (*.json)|*.json"_s);
    if (name.isEmpty())
        return;
    QFile file(name);
    // A file of exactly the limit, 268435456 bytes, is still accepted; the read below is capped at
    // the same figure.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > SUZ_Unit::kMaxDocumentFile) {
        platform::prompt().showMessage(u"Не удалось загрузить документ из выбранного файла"_s);
        return;
    }
    const QString text = QString::fromUtf8(file.read(SUZ_Unit::kMaxDocumentFile));
    if (SUZ_Unit::ShowDocument)
        SUZ_Unit::ShowDocument(text);
}

void TSUZ_Form::nViewDocClick()
{
    lbErr->clear();
    // Column 1 of the selected row holds the identifier in both listings, which is why one handler
    // serves both.
    const QString id = sgZakaz->Cells(1, sgZakaz->Row());
    // The journal shows documents or cash receipts, each looked up where it is kept.
    const SUZ_Unit::TrueApiAnswer status = DocSubmission::GetDocForId(
        id, true, SUZ_Unit::GridMode == SessionGrid::Mode::VOUCHER, Shoes::TokenCRPT, SUZ_Unit::LogEnabled());
    const int code = status.code;
    QString answer = status.answer;
    if (code == 0) {
        platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        return;
    }
    if (code != 200) {
        platform::prompt().showMessage(u"Ошибка получения документа ("_s + QString::number(code) + u") "_s +
                                       Journal::ReadRefusal(answer).message);
        return;
    }
    // Unwraps an answer given as an array of one by cutting its first and last characters:
    // [{"a":1}] becomes {"a":1}.
    if (answer.startsWith(u'['))
        answer = answer.mid(1, answer.size() - 2);
    try {
        const auto doc = platform::jsontext::parseOrThrow(answer);
        // The object test comes first because value() throws on any other JSON type. A transfer
        // document goes to the EDO part only, never to the text viewer.
        if (doc.is_object() && doc.value("type", std::string()) == "UNIVERSAL_TRANSFER_DOCUMENT") {
            if (SuzEdo)
                SuzEdo->viewTransferDocument(QString::fromStdString(doc.value("content", std::string())));
            return;
        }
    } catch (const nlohmann::json::exception&) {
    }
    // Reached by other document types and also by answers that raised a JSON exception, for
    // example a "type" that is not a string; these are shown as plain text.
    if (SUZ_Unit::ShowDocument)
        SUZ_Unit::ShowDocument(answer);
}
