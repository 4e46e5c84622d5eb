/*
 * Carries a recognised acceptance act or buyout notice from the sheet into the window and the
 * outgoing document form. Both readers return false for a sheet that is not theirs, so a caller
 * can try something else, and true once they have dealt with it, even if there was nothing to
 * ship. An act fills the report grid and prepares the shipment tab; a notice fills the form's own
 * grid and opens the form at once.
 */
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoSettings.h"
#include "marketplaces/MarketplacesPart.h"
#include "marketplaces/ReportActs.h"
#include "platform/FormatSettings.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

using namespace Qt::StringLiterals;
namespace A = ReportActs;

namespace {

// GoodToken is called only while a token is held; otherwise this does nothing. An act uses it on
// the path that ships and on the one where no code was left.
void tokenCommands(TCommandStateHost& host)
{
    if (!Shoes::TokenCRPT.isEmpty())
        host.GoodToken();
}

} // namespace

bool TMarketplacesPart::readAcceptanceAct(const QList<QStringList>& sheet, int columnCount)
{
    const A::Act act = A::recogniseAct(sheet, QDate::currentDate());
    // Depends on the buyer alone, so the recipient is also filled in for an act that turns out to
    // have no codes.
    if (act.buyer) {
        INN_Resiv->setText(act.buyerInn);
        Shoes::PaintRequired(INN_Resiv, false);
        edName_Resiv->setText(act.buyerName);
    }
    if (act.withoutCodes()) {
        ProgressBar1->hide();
        btnClearClick();
        CodeGridKind::hold(CodeGridKind::Kind::CZ);
        platform::prompt().showMessage(u"В акте приемки не указаны КИЗ. Отгружать нечего"_s);
        refreshCommandState();
        return true;
    }
    if (!act.isAct())
        return false;

    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    // The product group KodTG decides to what length actRows cuts the codes, so it must be set
    // before the act is read.
    const A::ActRows read = A::actRows(sheet, columnCount, act.kizColumn, act.kizRow, Shoes::KodTG);
    // An act may have a code column and still leave no rows. The count of unmarked goods tells the
    // two cases apart: everything was dropped as unmarked, or there was no code at all.
    if (read.rows.isEmpty()) {
        ProgressBar1->hide();
        btnClearClick();
        platform::prompt().showMessage(
            read.unmarked > 0 ? u"ВНИМАНИЕ!\r\nВ акте присутствовли товары без маркировки. Всего ("_s +
                                    QString::number(read.unmarked) +
                                    u")\r\nОни были удалены. Для отгрузки кодов не осталось"_s
                              : u"ВНИМАНИЕ!\r\nВ акте нет ни одного кода (КИЗ). Отгружать нечего"_s);
        tokenCommands(*this);
        return true;
    }
    putReportRows(read.rows, 12);
    ProgressBar1->hide();

    EDO_OutForm->edEDO_id->clear();
    pWB->hide();
    imgWB->hide();
    imgOZ->hide();
    showShipmentTab();
    cbEDO->setChecked(true);
    EDO_OutForm->edNamedok->setText(u"Акт приемки товара"_s);
    EDO_OutForm->edNamberdok->setText(act.number);
    EDO_OutForm->dtpDateDok->setDate(act.date);
    EDO_OutForm->cbVidDoc->setCurrentIndex(1);
    EDO_OutForm->cbVidDocChange();
    EDO_OutForm->cbFormatSF->setCurrentIndex(1);
    EDO_OutForm->cbFormatSFChange();
    EDO_OutForm->cbOborot->setEnabled(true);
    EDO_OutForm->cbOborot->setCurrentIndex(1);
    Shoes::PaintRequired(EDO_OutForm->cbOborot, false);
    cbPrichina->setEnabled(true);
    cbVidDoc->setEnabled(true);

    // The titles must match the layout actRows produces: 5 holds the sheet's column 1, 6 its
    // column 4, 7 its column 5 and 10 its column 3. Columns left untitled get an empty text.
    QStringList titles(12);
    titles[0] = u"№"_s;
    titles[1] = u"КИ (код идентификации)"_s;
    titles[5] = u"Наименование"_s;
    titles[6] = u"Артикул продавца"_s;
    titles[7] = u"Размер"_s;
    titles[8] = u"Количество"_s;
    titles[10] = u"Баркод"_s;
    layoutReportColumns(titles);
    CorrektColumn();
    refreshCommandState();
    if (read.unmarked > 0)
        platform::prompt().showMessage(u"ВНИМАНИЕ!\r\nВ акте присутствуют товары без маркировки. Всего ("_s +
                                       QString::number(read.unmarked) + u")\r\nОни были удалены"_s);
    cbNameWB->show();
    // These are the defaults for ordinary codes; they come first because the package case below
    // overrides two of them. There the names box stays checked but can no longer be changed.
    cbNameWB->setChecked(true);
    cbNameWB->setEnabled(true);
    ckbEaES->setChecked(false);
    ckbEaES->hide();
    EDO_OutForm->cbMono->setChecked(false);
    // Package codes carry no names of their own: the act's names stay, one line each.
    if (read.packages) {
        cbNameWB->setEnabled(false);
        EDO_OutForm->cbMono->setChecked(true);
    }
    tokenCommands(*this);
    return true;
}

// The form is cleared before anything is written to it, then filled completely before it is shown;
// the window itself is cleared only afterwards.
bool TMarketplacesPart::readBuyoutNotice(const QList<QStringList>& sheet)
{
    const A::Notice notice = A::recogniseNotice(sheet, QDate::currentDate());
    if (!notice.found)
        return false;
    EDO_OutForm->ClearTabEDO_OUT();
    // The setting is read from the section named by the participant's INN. Its default is an empty
    // text, which makes noticeLines use the rate of each line.
    const QString rate =
        AppSettings::read(INN_CZ->text().trimmed(), AppSettings::nameOf(EdoSettings::SnoWB), QString());
    platform::StringGrid* grid = EDO_OutForm->sgEDO;
    // The highest column written below is 14, so the grid needs at least 15; a wider grid keeps
    // its width.
    grid->setColCount(std::max(grid->ColCount(), 15));
    for (const A::UpdLine& l :
         A::noticeLines(sheet, notice.headerRow, rate, platform::systemFormats().decimalSeparator)) {
        const int row = grid->RowCount();
        grid->setRowCount(row + 1);
        // Pairs of grid column and text; the unit in column 4 and the "1" in column 14 are the
        // same for every line, the rest comes from the notice.
        const std::pair<int, QString> cells[] = {{0, l.number}, {12, l.code}, {2, l.name}, {3, l.quantity},
                                                 {4, u"шт"_s},  {7, l.rate},  {9, l.sum},  {8, l.vat},
                                                 {6, l.cost},   {5, l.price}, {14, u"1"_s}};
        for (const auto& [col, text] : cells)
            grid->setCells(col, row, text);
    }
    // recogniseNotice returns no buyer, so a notice is made out to this one in every case.
    INN_Resiv->setText(A::kRvbInn);
    Shoes::PaintRequired(INN_Resiv, false);
    edName_Resiv->setText(A::kRvbName);
    DateDoc->setDate(notice.date);
    EDO_OutForm->edNamberdok->setText(notice.number);
    EDO_OutForm->dtpDateDok->setDate(notice.date);
    EDO_OutForm->edNamedok->setText(u"Уведомление о выкупе"_s);
    EDO_OutForm->edEDO_id->setText(u"vikupWB"_s);
    EDO_OutForm->edEdoStatus->setText(u"Черновик"_s);
    EDO_OutForm->ShowModal();
    btnClearClick();
    return true;
}
