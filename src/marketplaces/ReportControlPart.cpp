/*
 * Checks a marketplace report in the code grid before its codes are withdrawn. sbCheckWBClick
 * first tests the INN, the direct exchange and, for some product groups, the place of activity. It
 * then copies the grid into a list of rows, lets the ReportControl stages cut that list down and
 * puts it back with putReportRows, so list and grid have to be brought in step around
 * btnCheckClick. The stages add their lines to one protocol, shown in mmWB. The withdrawal button
 * is enabled only when rows are left at the end.
 */
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "marketplaces/MarketplacesPart.h"
#include "marketplaces/ReportControl.h"
#include "marketplaces/ReportImport.h"
#include "platform/AtomicFile.h"
#include "platform/Home.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

void errorBox(const QString& text)
{
    Shoes::MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
}

// The groups whose withdrawals name the place of activity.
bool placeNeeded(const QString& group)
{
    static const QStringList groups = {u"shoes"_s, u"perfumery"_s, u"tires"_s,   u"softdrinks"_s, u"radio"_s,
                                       u"toys"_s,  u"water"_s,     u"gadgets"_s, u"lp"_s};
    return groups.contains(group);
}

} // namespace

QList<QStringList> TMarketplacesPart::reportRows() const
{
    QList<QStringList> rows;
    // A lone row without a code counts as no report at all; otherwise callers that test isEmpty()
    // would go on with one blank row.
    if (sgKod->Cells(1, 0).isEmpty() && sgKod->RowCount() <= 1)
        return rows;
    rows.reserve(sgKod->RowCount());
    for (int r = 0; r < sgKod->RowCount(); ++r)
        rows.append(sgKod->Rows(r));
    return rows;
}

void TMarketplacesPart::saveProtocol(const QStringList& lines, bool wildberries, const QString& saved,
                                     const QString& notSaved)
{
    // Named by the moment of saving, which follows the operator's answers.
    const QString path = platform::homePath(ReportControl::protocolFileName(wildberries, reportClock()));
    // The file gets the lines alone. The outcome is added to the shown copy only, because it is
    // known only after the write.
    QStringList shown = lines;
    shown << (platform::writeFileAtomically(path, ReportControl::protocolBytes(lines)) ? saved + path
                                                                                       : notSaved);
    mmWB->setPlainText(shown.join(u'\n'));
}

void TMarketplacesPart::nothingToWithdraw()
{
    pDopKKT->hide();
    pFiasAdr->hide();
    sbVivodWB->setEnabled(false);
    // The grid, emptied by the stage, stays the report's: clearing it would take the
    // report's panel, and with it the protocol the user reads to learn why nothing is left.
}

QStringList TMarketplacesPart::checkedTitles() const
{
    const bool wb = CodeGridKind::held() == CodeGridKind::Kind::WB;
    // The fixed indexes below go up to 11. The Wildberries titles are twelve, while the OZON list
    // is just as long as the grid is wide, so the grid must have at least twelve columns when this
    // is called.
    QStringList titles = wb ? ReportImport::wbTitles() : ReportImport::ozonTitles(sgKod->ColCount());
    while (titles.size() < sgKod->ColCount())
        titles << QString();
    titles[3] = u"Статус"_s;
    titles[10] = u"ИНН"_s;
    titles[11] = u"Наименование"_s;
    return titles;
}

void TMarketplacesPart::handReportToWithdrawalTab()
{
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    refreshCommandState();
    cbPrichina->setEnabled(true);
    cbPrichinaChange();
    const int other = cbVidDoc->findText(u"Прочее"_s);
    if (other >= 0)
        cbVidDoc->setCurrentIndex(other);
    // The handler is called directly, so it runs even if the entry is missing or was already
    // current, when Qt reports no index change.
    cbVidDocChange();
    cbVidDoc->setEnabled(true);
    ckbTabPrice->setChecked(true);
    ckbTabPriceClick();
    cbPriceKol->hidePopup();
    const int price = cbPriceKol->findText(u"Цена"_s);
    if (price >= 0)
        cbPriceKol->setCurrentIndex(price);
    edNameDoc->setText(u"Поставка ООО \"РВБ\""_s);
    Shoes::PaintRequired(edNameDoc, false);
    DocVivod->setText(edPostavka->text());
}

void TMarketplacesPart::sbCheckWBClick()
{
    mmWB->clear();
    pPriceWB->hide();
    if (!Shoes::CheckINN(INN_CZ->text())) {
        errorBox(u"Введен некорректный ИНН участника оборота"_s);
        Shoes::PaintRequired(INN_CZ, true);
        INN_CZ->setFocus();
        return;
    }
    if (!Shoes::TrueApiOn) {
        errorBox(u"Для списания кодов необходимо настроить прямой обмен с ГИС МТ"_s);
        return;
    }
    if (placeNeeded(Shoes::KodTG)) {
        // Ten characters mean an organisation's INN, the case in which the document can also carry
        // a KPP.
        sizeWithdrawalPlace(INN_CZ->text().trimmed().size() == 10);
        // The field is tested again after each attempt to fill it: after ReadModIni, then after
        // bbMyModClick, which may succeed and still leave it empty.
        ReadModIni();
        // A request that failed has told why; the place it could not fetch is not
        // the user's to add.
        if (acbFiasReceipt->currentText().trimmed().isEmpty() && !bbMyModClick())
            return;
        if (acbFiasReceipt->currentText().trimmed().isEmpty()) {
            platform::prompt().showMessage(u"Вывод из оборота без указания места осуществления деятельности "
                                           u"не возможен\r\nДобавьте МОД в "
                                           u"профиле личного кабинета честного знака и повторите вывод"_s);
            return;
        }
    }

    const bool wb = CodeGridKind::held() == CodeGridKind::Kind::WB;
    const QString saved = u"Протокол проверки успешно сохранен в файл "_s;
    const QString notSaved = u"Протокол проверки сохранить не удалось"_s;
    // The stages edit this copy; the grid keeps its old rows until putReportRows.
    QList<QStringList> rows = reportRows();
    QStringList protocol = ReportControl::head(wb, sBarPanel1->text(), sgKod->RowCount());
    protocol << ReportControl::removeRepeats(rows);
    protocol << ReportControl::removeBadCharacters(rows);
    const int columns = sgKod->ColCount();
    putReportRows(rows, columns);
    refreshCommandState();
    // Captures by reference, so its lines land in the protocol itself and a saveProtocol called
    // afterwards writes them too.
    const auto nothingLeft = [&] {
        protocol << ReportControl::kNothingLeft << QString();
        mmWB->setPlainText(protocol.join(u'\n'));
        platform::prompt().showMessage(ReportControl::kNothingLeft);
        nothingToWithdraw();
    };
    if (rows.isEmpty()) {
        nothingLeft();
        return;
    }
    // Yes ends the check here with the rows left after the first two stages; No goes on with the
    // receipt and status stages.
    if (ReportControl::noOperations(rows)) {
        mmWB->setPlainText(protocol.join(u'\n'));
        if (Shoes::MessageDlgCenter(u"ВНИМАНИЕ! Во всех кодах в таблице не указан тип операции\r\nВы хотите "
                                    u"вывести их самостоятельно?"_s,
                                    platform::MsgType::Confirmation,
                                    platform::Button::Yes | platform::Button::No) ==
            platform::ModalResult::Yes) {
            handReportToWithdrawalTab();
            return;
        }
    }
    protocol << ReportControl::removeWithoutReceipt(rows);
    putReportRows(rows, columns);
    refreshCommandState();
    if (rows.isEmpty()) {
        nothingLeft();
        saveProtocol(protocol, wb, saved, notSaved);
        return;
    }
    mmWB->setPlainText(protocol.join(u'\n'));

    // The status check works on the grid, not on the list, so the rows had to be put back before
    // it and are read anew after it; the column count is taken afresh below as well.
    btnCheckClick();
    rows = reportRows();
    protocol << ReportControl::statusStages(rows, INN_CZ->text());
    putReportRows(rows, sgKod->ColCount());
    refreshCommandState();
    layoutReportColumns(checkedTitles());
    CorrektColumn();
    if (rows.isEmpty())
        nothingToWithdraw();
    else
        sbVivodWB->setEnabled(true);
    // The check button goes off whether or not rows are left, so the same report is not run
    // through the stages twice.
    sbCheckWB->setEnabled(false);
    saveProtocol(protocol, wb, saved, notSaved);
    // A report the status check emptied is told as one the earlier stages emptied.
    if (rows.isEmpty())
        platform::prompt().showMessage(ReportControl::kNothingLeft);
}
