/*
 * Sends the checked report to the operator, one document per receipt, and then, if the user
 * wishes, asks how the documents were processed. sbVivodWBClick submits the receipts one after
 * another and writes each outcome to the Created column of the receipt's first row, with a "+" on
 * its other rows. readProcessingResults reads the document ids back from that column, so it must
 * run after the sending. Both add to one protocol list, which saveSendingProtocol writes to the
 * day's file. Events are pumped between requests, so the window can react meanwhile.
 */
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "marketplaces/MarketplacesPart.h"
#include "marketplaces/ProductCost.h"
#include "marketplaces/ReportControl.h"
#include "marketplaces/ReportImport.h"
#include "marketplaces/ReportWithdrawal.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "platform/AtomicFile.h"
#include "platform/Home.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

using namespace Qt::StringLiterals;
namespace W = ReportWithdrawal;

namespace {

platform::ModalResult askOkCancel(const QString& text)
{
    return Shoes::MessageDlgCenter(text, platform::MsgType::Warning,
                                   platform::Button::OK | platform::Button::Cancel);
}

} // namespace

void TMarketplacesPart::sbVivodWBClick()
{
    if (askOkCancel(
            u"         Вы уверены, что хотите вывести коды из оборота?\r\nВся работа в программе будет "
            u"заблокирована, до окончания вывода"_s) != platform::ModalResult::OK)
        return;
    const bool wb = CodeGridKind::held() == CodeGridKind::Kind::WB;
    // Widened before reportRows reads the rows, so that the Group, Created and Processed columns
    // exist by then.
    for (platform::StringGrid* g : {sgKod, sgKodZ})
        g->setColCount(W::kColumns);
    sgKodZ->setCells(W::Created, 0, u"Результат создания"_s);
    sgKodZ->setCells(W::Processed, 0, u"Результат обработки"_s);
    mmWB->clear();
    QStringList protocol{wb ? u"     ПРОТОКОЛ ВЫВОДА ИЗ ОБОРОТА ПО ОТЧЕТУ WILDBERRIES "_s
                            : u"     ПРОТОКОЛ ВЫВОДА ИЗ ОБОРОТА ПО ОТЧЕТУ OZON "_s,
                         QString()};
    // A copy taken before the sending: what is written to sgKod below, such as the "+" marks, does
    // not show up in it.
    const QList<QStringList> rows = reportRows();
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
    // animation instead of progress.
    ProgressBar1->setMaximum(std::max<int>(1, int(rows.size())));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // Held in an optional so that endProgress can end the hourglass before a dialog opens, not
    // only when the method returns.
    std::optional<platform::ScopedHourglass> busy(std::in_place);
    const auto endProgress = [&] {
        ProgressBar1->setValue(0);
        ProgressBar1->hide();
        busy.reset();
    };
    // Place and token are read once, so they are the same for each receipt even though pumpEvents
    // lets the form react in between.
    const W::Place place{INN_CZ->text(), acbFiasReceipt->currentText(), acbKppReceipt->currentText()};
    const QString token = Shoes::TokenCRPT;
    // The documents the operator made: only they have a result to look up.
    int made = 0;

    for (const W::ReceiptRows& receipt : W::receipts(rows)) {
        const int first = receipt.first;
        if (sgKod->Cells(W::Created, first) == W::kMore)
            continue;
        sgKod->setRow(first);
        rowToFields(first);
        protocol << u"Выводим из оборота код "_s + rows[first].value(W::Code) + u" ..."_s;
        QList<W::Product> products;
        // A row without a price would be withdrawn at zero: that receipt waits for a
        // corrected report, the others go.
        QString unpriced;
        // Goes through all rows even after a missing price, so the marks and protocol lines are
        // complete; the first such price is the one told. The 0 put in its place is not sent,
        // because a filled unpriced keeps the document from being built.
        for (int r : receipt.rows) {
            const QString price = rows[r].value(W::Price);
            const std::optional<qint64> cost = ProductCost::kopecks(price);
            if (!cost && unpriced.isEmpty())
                unpriced = W::withoutPriceText(price, r + 1);
            products.append({rows[r].value(W::Code), cost.value_or(0)});
            if (r == first)
                continue;
            // Its outcome stands on the receipt's first row; readProcessingResults passes over
            // this mark.
            sgKod->setCells(W::Created, r, W::kMore);
            protocol << u"   +дополнительный код "_s + rows[r].value(W::Code);
        }
        // A receipt date that does not read would date the sale today: that receipt
        // waits for a corrected report too.
        const QString dateText = rows[first].value(W::ReceiptDate).trimmed();
        // An empty date falls back to the one chosen on the form; a date that is there but
        // unreadable stays invalid and holds the receipt back.
        const QDate date = dateText.isEmpty() ? DateSpisan->date() : ReportImport::receiptDate(dateText);
        QString result;
        if (!unpriced.isEmpty()) {
            result = unpriced;
            platform::prompt().showMessage(result);
        } else if (!date.isValid()) {
            result = u"Дата чека \""_s + dateText + u"\" в строке "_s + QString::number(first + 1) +
                     u" не распознана. Документ по этому чеку не создан"_s;
            platform::prompt().showMessage(result);
        } else {
            const DocSubmission::Outcome out =
                DocSubmission::Submit({.document = W::document(date, DocVivod->text(), place, products),
                                       .type = u"LK_RECEIPT"_s,
                                       .group = rows[first].value(W::Group),
                                       .token = token,
                                       .signer = SUZ_Unit::ChosenSigner(),
                                       .log = SUZ_Unit::LogEnabled()});
            // None and Refused let the loop go on with the next receipt; the other failures end
            // the whole sending.
            switch (out.failure) {
            case DocSubmission::Failure::None:
                result = W::createdText(out.id, date);
                ++made;
                break;
            case DocSubmission::Failure::Refused:
                result = W::refusedText(DocSubmission::ErrorText(out.answer));
                break;
            case DocSubmission::Failure::NoAnswer:
            case DocSubmission::Failure::CertificateNotFound:
            case DocSubmission::Failure::SigningFailed: {
                // Nothing more can go: neither without the operator nor without a
                // signature. A signature that could not be made is told as such.
                result = out.failure == DocSubmission::Failure::NoAnswer ? W::kNoServer
                         : out.failure == DocSubmission::Failure::CertificateNotFound
                             ? Signing::kCertificateNotFound
                             : DocSubmission::kNoSignature;
                // The return below passes over the common lines after the switch, so grid,
                // protocol and button are dealt with here. endProgress comes before the message so
                // that no hourglass stays over it.
                sgKod->setCells(W::Created, first, result);
                protocol << result;
                mmWB->setPlainText(protocol.join(u'\n'));
                endProgress();
                sbVivodWB->setEnabled(false);
                platform::prompt().showMessage(result);
                return;
            }
            }
        }
        sgKod->setCells(W::Created, first, result);
        protocol << result;
        ProgressBar1->setValue(first);
        platform::pumpEvents();
    }
    endProgress();
    CorrektColumn();
    // Off again, since a second click would send the same receipts once more; a new check turns it
    // on.
    sbVivodWB->setEnabled(false);
    mmWB->setPlainText(protocol.join(u'\n'));

    // A sending whose every receipt was refused or held back made no document: asking
    // for the result of their processing would promise one.
    if (made > 0 &&
        askOkCancel(u"Отправка документов завершена\r\nВы хотите узнать результат их обработки?"_s) ==
            platform::ModalResult::OK) {
        // Declining the first question goes straight to saving; only after the results are read is
        // the user asked whether to save. With no answer from the server the handler ends here.
        if (!readProcessingResults(protocol))
            return;
        if (askOkCancel(u"Отправка документов завершена\r\nВы хотите сохранить протокол?"_s) !=
            platform::ModalResult::OK) {
            mmWB->setPlainText(protocol.join(u'\n'));
            return;
        }
    }
    saveSendingProtocol(protocol, wb);
}

bool TMarketplacesPart::readProcessingResults(QStringList& protocol)
{
    protocol << QString() << u"ПРОВЕРКА РЕЗУЛЬТАТОВ ОБРАБОТКИ ДОКУМЕНТОВ"_s << QString();
    const int rows = sgKod->RowCount();
    // The rows with a document to look up: a receipt whose document was not created has none.
    QList<QPair<int, QString>> documents;
    for (int r = 0; r < rows; ++r) {
        const QString created = sgKod->Cells(W::Created, r);
        const QString id = W::documentIdOf(created);
        if (!created.isEmpty() && created != W::kMore && !id.isEmpty())
            documents.append({r, id});
    }
    ProgressBar1->setMaximum(rows);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    for (qsizetype d = 0; d < documents.size(); ++d) {
        const auto& [r, id] = documents.at(d);
        ProgressBar1->setValue(r + 1);
        protocol << u"Проверяем результат обработки документа "_s + id;
        mmWB->setPlainText(protocol.join(u'\n'));
        platform::pumpEvents();
        // The wait comes before each lookup, the first one too, which gives the operator time to
        // process the document.
        if (!platform::pumpWait(DocSubmission::kStatusWaitMs, platform::Pause::Stoppable)) {
            // The user stopped the wait: the documents left are not looked up, and both the
            // user and the protocol say which they are.
            QStringList note{u"Ожидание прервано: результат обработки не проверен для документов:"_s};
            // Starts at d itself: the wait was stopped before this document was asked about.
            for (qsizetype left = d; left < documents.size(); ++left)
                note << documents.at(left).second;
            note << u"Смотрите результат в журнале документов"_s;
            protocol << note;
            platform::prompt().showMessage(note.join(u"\r\n"_s));
            // Leaves only the loop: the results read so far are shown and true is returned, so the
            // caller still offers to save the protocol.
            break;
        }
        platform::pumpEvents();
        const SUZ_Unit::TrueApiAnswer answer =
            DocSubmission::GetDocForId(id, false, false, Shoes::TokenCRPT, SUZ_Unit::LogEnabled());
        // Code 0 is told as a server that cannot be reached, and the caller stops on false; codes
        // other than 200 still carry an answer, worded by refusalText.
        if (answer.code == 0) {
            platform::prompt().showMessage(
                u"Сервер честного знака не доступен. Смотрите результат в журнале документов"_s);
            ProgressBar1->setValue(0);
            ProgressBar1->hide();
            return false;
        }
        const QString text =
            answer.code == 200 ? W::statusText(answer.answer) : W::refusalText(answer.answer);
        sgKod->setCells(W::Processed, r, text);
        protocol << text << QString();
    }
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    CorrektColumn();
    mmWB->setPlainText(protocol.join(u'\n'));
    return true;
}

void TMarketplacesPart::saveSendingProtocol(const QStringList& lines, bool wildberries)
{
    QString path = platform::homePath(W::protocolFileName(wildberries, reportClock().date()));
    // A second sending of the same day goes after the first one's protocol.
    QByteArray bytes;
    QFile earlier(path);
    if (earlier.exists()) {
        // An earlier protocol that cannot be read must not be replaced by the new one alone, so
        // the emptied path leads to the failure text below.
        if (!earlier.open(QIODevice::ReadOnly))
            path.clear();
        else
            bytes = earlier.readAll();
    }
    // Added behind the old bytes, because the atomic write replaces the file as a whole.
    bytes += ReportControl::protocolBytes(lines);
    QStringList shown = lines;
    if (!path.isEmpty() && platform::writeFileAtomically(path, bytes)) {
        shown << u"Протокол отправки успешно сохранен в файл "_s + path;
        mmWB->setPlainText(shown.join(u'\n'));
        return;
    }
    shown << u"Протокол отправки сохранить не удалось"_s;
    mmWB->setPlainText(shown.join(u'\n'));
    platform::prompt().showMessage(u"Отправка документов завершена. Протокол сохранить не удалось."_s);
}
