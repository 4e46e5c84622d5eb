/*
 * Follows a sent report until it is processed and shows the result for its codes in the table.
 * startPolling arms a timer; at each tick tmOtchetTimer asks for the status and m_polling decides
 * whether to ask again, give up or finish with CheckReportStatus. By hand, sbStatusReportClick
 * asks for a status and sbKvitanceClick rebuilds the table from a receipt. Both routes take the
 * report number from the text of cbRep, which therefore must not change while the polling runs.
 */
#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "documents/UtilisationTabs.h"
#include "operator/CisQueries.h"
#include "operator/SuzOrderHooks.h"
#include "operator/Vocabularies.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/TrayNotifier.h"
#include "platform/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;
using platform::MsgType;

namespace {

// The balloon texts begin with the Latin capital C, as the users know them.
QString statusCaption(const QString& rest)
{
    // Callers pass the caption without its first letter, as in "татус отчета о нанесении ".
    return QLatin1Char('C') + rest;
}

void balloon(const QString& text)
{
    platform::trayNotifier().balloon(u"Textorian сообщение!"_s, text, platform::BalloonKind::Info, 10000);
}

} // namespace

void TUtilisationTabs::startPolling()
{
    // The polling is started before its interval is read, so the timer gets the interval of the
    // new run.
    m_polling.start();
    tmOtchet->setInterval(m_polling.interval());
    tmOtchet->start();
    for (QWidget* w :
         {static_cast<QWidget*>(cbRep), static_cast<QWidget*>(sbOtchet), static_cast<QWidget*>(cbCheckUtil),
          static_cast<QWidget*>(sbStatusReport), static_cast<QWidget*>(sbKvitance)})
        w->setEnabled(false);
}

void TUtilisationTabs::endPolling()
{
    // The timer is not touched here: tmOtchetTimer has already stopped it when it calls this.
    for (QWidget* w : {static_cast<QWidget*>(cbRep), static_cast<QWidget*>(sbStatusReport),
                       static_cast<QWidget*>(sbKvitance), static_cast<QWidget*>(sbOtchet),
                       static_cast<QWidget*>(cbCheckUtil)})
        w->setEnabled(true);
}

void TUtilisationTabs::tmOtchetTimer()
{
    // The timer rests while the request and pumpEvents run, otherwise it could fire again inside
    // this call. Of the steps below, only Again arms it once more.
    tmOtchet->stop();
    const QString id = ReportList::reportIdOf(cbRep->currentText());
    const QString status = SuzOrders ? SuzOrders->ReportInfo(id) : QString();
    edStatUtil->setText(status);
    const QString kind =
        cbOtchet->currentIndex() == 1 ? u"татус отчета о отбраковке "_s : u"татус отчета о нанесении "_s;
    balloon(statusCaption(kind) + cbRep->currentText().left(36) + u": "_s + Vocab::ReportStatus(status));
    platform::pumpEvents();
    switch (m_polling.polled(status)) {
    case ReportList::Polling::Step::Again:
        tmOtchet->setInterval(m_polling.interval());
        tmOtchet->start();
        return;
    case ReportList::Polling::Step::GiveUp:
        // The order station did not answer five times in a row: the polling ends, and
        // the user can ask again by hand.
        endPolling();
        platform::prompt().showMessage(u"Не удалось получить статус отчета "_s + id +
                                       u" пять раз подряд. Запросите его позже кнопкой \"Статус\""_s);
        return;
    case ReportList::Polling::Step::Final:
        // The controls are enabled only afterwards, because CheckReportStatus pumps events and a
        // click could otherwise start another request in the middle of it.
        CheckReportStatus();
        endPolling();
        return;
    }
}

void TUtilisationTabs::CheckReportStatus()
{
    const QString id = ReportList::reportIdOf(cbRep->currentText());
    // The processing status goes into column 4, so five columns are needed; a wider grid is left
    // alone.
    for (platform::StringGrid* g : {sgKod, sgKodZ})
        if (g->ColCount() < 5)
            g->setColCount(5);
    sgKodZ->setCells(4, 0, u"Статус обработки"_s);
    for (platform::StringGrid* g : {sgKod, sgKodZ})
        g->setColWidths(4, 150);
    const int rows = sgKod->RowCount();
    ProgressBar1->setMinimum(0);
    // One step for each thousand rows and one more, so 2500 rows give 3. The extra step also keeps
    // the maximum from being 0, which QProgressBar shows as a busy indicator.
    ProgressBar1->setMaximum(rows / 1000 + 1);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    platform::pumpEvents();

    QString docId;
    QString document;
    if (SuzOrders) {
        // GetReceipts fills docId, which GetDocument then takes, so the order matters.
        SuzOrders->GetReceipts(id, docId);
        document = SuzOrders->GetDocument(id, docId);
    }
    // Without a document the work ends here, with neither the status query nor a closing message.
    if (document.isEmpty()) {
        ProgressBar1->hide();
        return;
    }
    const QList<std::pair<QString, QString>> results = ReportList::receiptResults(document);
    // The index over the codes in column 1 is built once, so the table need not be searched for
    // each result. A negative row means that the code is not in the table, and its result is
    // skipped.
    const ReportList::CodeIndex index(sgKod->Cols(1));
    sgKod->beginUpdate();
    for (int i = 0; i < results.size(); ++i) {
        const int row = index.rowOf(results.at(i).first);
        if (row >= 0)
            sgKod->setCells(4, row, results.at(i).second);
        if (i % 1000 == 0) {
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            platform::pumpEvents();
        }
    }
    sgKod->endUpdate();
    platform::pumpWait(100);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    platform::pumpEvents();

    // The status query goes block by block; progress is shown only when there is more than one.
    const QList<std::pair<int, int>> blocks = ReportList::statusBlocks(rows);
    const bool several = blocks.size() > 1;
    if (several) {
        ProgressBar1->setValue(1);
        ProgressBar1->show();
    }
    for (int b = 0; b < blocks.size(); ++b) {
        CisQueries::InfoStatusAllCIS({*sgKod, *sgKodZ}, blocks.at(b).first, blocks.at(b).second,
                                     Shoes::TokenCRPT, SUZ_Unit::LogEnabled());
        if (several) {
            // Moves the cursor to the start of the next block, and back to row 0 after the last.
            sgKod->setRow(b + 1 < blocks.size() ? blocks.at(b + 1).first : 0);
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            platform::pumpEvents();
        }
    }
    if (several) {
        platform::pumpWait(100);
        ProgressBar1->setValue(0);
        ProgressBar1->hide();
    }
    CorrektColumn();

    // tmOtchetTimer left the status here, so it is the one that ended the polling. Any value other
    // than the three named below takes the last branch, which also goes on to showIntroduction.
    const QString status = edStatUtil->text();
    const QString caption = u"Подтверждение получения квитанции"_s;
    if (status == u"FAILED"_s || status == u"REJECTED"_s) {
        platform::prompt().messageBox(
            u"ОШИБКА!\r\nОбработка отчета прервана\r\n\r\nПодробности смотрите в таблице"_s, caption,
            platform::Button::OK, MsgType::Error);
    } else if (status == u"PARTIALLY"_s) {
        platform::prompt().messageBox(
            u"ВНИМАНИЕ!\r\nОтчет обработан частично\r\n\r\nПодробности смотрите в таблице"_s, caption,
            platform::Button::OK, MsgType::Warning);
    } else {
        platform::prompt().messageBox(u"ВНИМАНИЕ!\r\nКвитанция отчета о нанесении успешно получена\r\n\r\nНе "
                                      u"забудьте ввести коды в оборот"_s,
                                      caption, platform::Button::OK, MsgType::Warning);
        showIntroduction();
    }
}

void TUtilisationTabs::sbStatusReportClick()
{
    const QString line = cbRep->currentText().trimmed();
    // The first 36 characters of the line are the report number and the rest is cut off, so a
    // shorter line cannot hold one.
    if (line.size() <= 35) {
        platform::prompt().showMessage(u"Номер отчета должен содержать 36 символов"_s);
        return;
    }
    const QString status = SuzOrders ? SuzOrders->ReportInfo(line.left(36)) : QString();
    pReportStatus->setText(u"        "_s + Vocab::ReportStatus(status));
    // The colour and the button below depend on the exact wording from Vocab::ReportStatus, so
    // these texts must change together. The leading spaces serve the display and are trimmed for
    // the comparison.
    const QString shown = pReportStatus->text().trimmed();
    QString colour = u"black"_s;
    if (shown == u"Отчет обработан с ошибкой"_s || shown == u"Ошибка в запросе"_s ||
        shown == u"Отчет отклонен"_s)
        colour = u"red"_s;
    else if (shown == u"Отчет отправлен"_s)
        colour = u"blue"_s;
    pReportStatus->setStyleSheet(u"color: "_s + colour + u';');
    balloon(statusCaption(u"татус обработки отчета: "_s) + shown);
    // cbRepSelect disables this button; asking for the status enables it again unless the report
    // was rejected.
    sbKvitance->setEnabled(shown != u"Отчет отклонен"_s);
}

void TUtilisationTabs::sbKvitanceClick()
{
    const QString line = cbRep->currentText().trimmed();
    if (line.size() <= 35) {
        platform::prompt().showMessage(u"Номер отчета должен содержать 36 символов"_s);
        return;
    }
    if (!SuzOrders)
        return;
    const QString id = line.left(36);
    QString docId;
    const QString explanation = SuzOrders->GetReceipts(id, docId);
    const QString document = SuzOrders->GetDocument(id, docId);
    // The grid is replaced only by a receipt that was read whole; a receipt that cannot
    // be read is all the user hears of, never a result of processing it does not hold.
    const std::optional<QList<std::pair<QString, QString>>> read =
        document.isEmpty() ? std::nullopt : ReportList::readReceipt(document);
    if (!document.isEmpty() && !read) {
        platform::prompt().messageDlg(u"Не удалось прочитать квитанцию отчета "_s + id +
                                          u": в ней нет списка кодов с результатами обработки\r\n"
                                          u"Таблица кодов не изменена"_s,
                                      MsgType::Error, platform::Button::OK);
        return;
    }
    // The explanation is shown even when no document came; the method then ends and the table
    // stays as it was.
    if (!explanation.isEmpty())
        platform::prompt().showMessage(u"Результат обработки: "_s + explanation);
    if (!read)
        return;
    const QList<std::pair<QString, QString>>& results = *read;
    // The old table is lost from here on, so every early return stands above this call.
    btnClearClick();
    for (platform::StringGrid* g : {sgKod, sgKodZ}) {
        g->setColCount(5);
        g->setShowGrid(true);
    }
    sgKodZ->setCells(0, 0, u" № "_s);
    sgKodZ->setCells(4, 0, u"Результат обработки"_s);
    sgKod->beginUpdate();
    // At least one row is kept, so a receipt with an empty list leaves a single row that the loop
    // does not fill.
    sgKod->setRowCount(std::max<int>(1, int(results.size())));
    for (int i = 0; i < results.size(); ++i)
        sgKod->setRows(i,
                       {QString::number(i + 1), results.at(i).first, u" "_s, u" "_s, results.at(i).second});
    sgKod->endUpdate();
    CorrektColumn();
    refreshCommandState();
}

void TUtilisationTabs::cbRepDropDown()
{
    const QStringList lines = ReportList::readReports();
    // Returning before the clear keeps the present entries when no reports are read.
    if (lines.isEmpty())
        return;
    cbRep->clear();
    cbRep->addItems(lines);
    cbRep->setCurrentIndex(0);
}

void TUtilisationTabs::sbWievKvitClick()
{
    // The list shares its row with other controls, so the parent is shown or hidden as a whole.
    // Expanding also reads the reports again.
    QWidget* listRow = cbRep->parentWidget();
    if (sbWievKvit->isChecked()) {
        pKvit->setFixedHeight(71);
        listRow->show();
        cbRepDropDown();
        return;
    }
    pKvit->setFixedHeight(21);
    listRow->hide();
    pReportStatus->setStyleSheet(u"color: maroon;"_s);
    pReportStatus->setText(u"        Список отчетов, на которые не получены квитанции"_s);
}

void TUtilisationTabs::cbRepSelect()
{
    pReportStatus->setStyleSheet(u"color: maroon;"_s);
    pReportStatus->setText(u"        Список отчетов, на которые не получена квитанция"_s);
    // The status of the newly chosen report has not been asked for yet, so its receipt waits for
    // sbStatusReportClick.
    sbKvitance->setEnabled(false);
}
