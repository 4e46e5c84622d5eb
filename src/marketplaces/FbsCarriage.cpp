/*
 * Carries out the Ozon shipping steps of the window: sending marked orders to assembly, creating a
 * carriage, approving or cancelling it, and fetching product marks. Each handler sends one kind of
 * request through OzonRequest() and tests the HTTP code before it relies on the answer. The
 * carriage number passes from creation to approval and cancellation only through the text of
 * edNmbPostavkaOzon. Order data is read from sgOzon by column number, with the posting number in
 * column 1, so moving a column means changing these calls too.
 */
#include "marketplaces/FbsAnswer.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsPostings.h"
#include "marketplaces/FbsText.h"
#include "marketplaces/FbsUnit.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {

// The mark list can be shorter than the grid; a row past its end counts as unmarked instead of
// being read out of range.
bool marked(int row)
{
    return row < FbsUnit::Unit.RowChecks.size() && FbsUnit::Unit.RowChecks[row];
}

} // namespace

void TFbsForm::sbNewPostawkaOZClick()
{
    QList<int> rows;
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        if (marked(row))
            rows << row;
    const bool bar = rows.size() > 1;
    if (rows.isEmpty()) {
        if (!platform::prompt().confirmCenter(
                u"Вы не выбрали ни одного заказа для сборки\r\nДобавить все заказы в сборку?"_s,
                platform::MsgType::Warning))
            return;
        // QCheckBox::setChecked() does not emit clicked(), so the click handler is called by hand.
        cbCheckAll->setChecked(true);
        cbCheckAllClick();
        for (int row = 1; row < sgOzon->RowCount(); ++row)
            rows << row;
    }
    if (bar) {
        PBar1->setRange(0, int(rows.size()));
        PBar1->setValue(0);
        PBar1->show();
    }
    const auto stopBar = [this] {
        PBar1->setValue(0);
        PBar1->hide();
    };
    // The rows to ship are the ones marked at the click: a mark changed while the
    // requests run neither adds a posting nor counts one as shipped.
    int shipped = 0;
    // A run cut short names only what went; a finished one names its count, none included.
    const auto reportShipped = [&](bool evenNone) {
        if (shipped > 0 || evenNone)
            platform::prompt().showMessage(FbsUnit::PluralRu(shipped, u"заказ передан в сборку"_s,
                                                             u"заказа переданы в сборку"_s,
                                                             u"заказов передано в сборку"_s));
    };
    for (const int row : rows) {
        const int packages = FbsUnit::OzonShipPackages(sgOzon->Cells(8, row));
        // Zero packages means there is nothing to ship: the row loses its mark without a request
        // and is not counted in shipped. It also makes allShipped false further down.
        if (packages == 0) {
            FbsUnit::Unit.RowChecks[row] = false;
            continue;
        }
        const QString posting = sgOzon->Cells(1, row);
        int code = 0;
        const QString answer =
            OzonRequest(u"v4/posting/fbs/ship"_s,
                        FbsUnit::OzonShipBody(posting, sgOzon->Cells(9, row), packages), code, true);
        // Code 200 alone is not success, because the body must also be accepted. Which of the two
        // tests failed decides the message below.
        if (code != 200 || !FbsUnit::OzonShipAccepted(answer)) {
            // The failing posting stays marked with its error; the ones shipped before it
            // lose their marks and are counted, so a second run does not ship them again.
            stopBar();
            if (code != 200)
                FbsUnit::OzonErrorMessage(answer, code);
            else
                platform::prompt().showMessage(u"Не удалось собрать заказ "_s + posting +
                                               u"\r\nСоберите его самостоятельно в личном кабинете"_s);
            reportShipped(false);
            sgOzon->viewport()->update();
            return;
        }
        ++shipped;
        // The mark goes as soon as its posting is accepted, not at the end of the run, so that a
        // later failure leaves the finished rows unmarked.
        FbsUnit::Unit.RowChecks[row] = false;
        if (bar)
            PBar1->setValue(PBar1->value() + 1);
        QCoreApplication::processEvents();
    }
    stopBar();
    bool allShipped = true;
    // True only if every order in the grid was in this run and had packages to ship. With RowCount
    // 4 and rows {1, 3}, row 2 is missing, so the loop stops there and sbNewZakazClick() follows;
    // with {1, 2, 3}, all having packages, sbZakazGotovClick() does.
    for (int row = 1; row < sgOzon->RowCount() && allShipped; ++row)
        allShipped = rows.contains(row) && FbsUnit::OzonShipPackages(sgOzon->Cells(8, row)) > 0;
    platform::pumpWait(2000);
    reportShipped(true);
    if (allShipped)
        sbZakazGotovClick();
    else
        sbNewZakazClick();
}

void TFbsForm::sbDostavkaClick()
{
    int code = 0;
    const QString answer =
        OzonRequest(u"v1/carriage/create"_s, FbsUnit::CarriageCreateBody(now()), code, true);
    if (code != 200) {
        FbsUnit::OzonErrorMessage(answer, code);
        EnableOrderButtons();
        return;
    }
    // An answer of 200 without a whole-number carriage_id is handled as a failure, since approval
    // and cancellation would have no number to send. The panels are switched only after this
    // point, so either failure leaves them as they were.
    const std::optional<QString> created =
        FbsUnit::OzonAnswerText(answer, "carriage_id", FbsUnit::answer::Kind::Integer);
    if (!created) {
        FbsUnit::OzonErrorMessage(answer, code);
        EnableOrderButtons();
        return;
    }
    const QString id = *created;
    pDostavka->hide();
    gbPostavkaOzon->show();
    edNmbPostavkaOzon->setText(id);
    pSetDelOtgruzka->show();
    platform::prompt().showMessage(u"Выбранные заказы передаются в доставку. Номер доставки "_s + id +
                                   u"\r\nПодтвердите отгрузку или отмените"_s);
}

void TFbsForm::SpeedButton1Click()
{
    // Read once, so that the request and the message name the same carriage. Approval does not
    // clear the number or change the panels.
    const QString carriage = edNmbPostavkaOzon->text();
    int code = 0;
    const QString answer =
        OzonRequest(u"v1/carriage/approve"_s, FbsUnit::CarriageIdBody(carriage), code, true);
    if (code != 200) {
        FbsUnit::OzonErrorMessage(answer, code);
        return;
    }
    platform::prompt().showMessage(u"Отгрузка "_s + carriage + u" подтверждена"_s);
}

// Cancellation passes three tests in turn: the HTTP code, an answer that is a JSON object, and an
// empty "error" text. Only then is the number cleared and the panel for creating a carriage shown
// again, so a refused cancellation keeps its number for another try.
void TFbsForm::sbDelPostavkaClick()
{
    int code = 0;
    const QString answer =
        OzonRequest(u"v1/carriage/cancel"_s, FbsUnit::CarriageIdBody(edNmbPostavkaOzon->text()), code, true);
    if (code != 200) {
        FbsUnit::OzonErrorMessage(answer, code);
        return;
    }
    // A missing "error" is none: the carriage is cancelled.
    const std::optional<nlohmann::json> cancelled = FbsUnit::answer::read(answer, {});
    // Even with no needed members, read() insists on a JSON object: an array or a text cut off
    // midway ends here.
    if (!cancelled) {
        FbsUnit::OzonErrorMessage(answer, code);
        return;
    }
    const QString error = FbsUnit::answer::text(*cancelled, "error");
    if (!error.isEmpty()) {
        platform::prompt().showMessage(u"Не удалось отменить отгрузку "_s + error);
        return;
    }
    edNmbPostavkaOzon->clear();
    gbPostavkaOzon->hide();
    platform::prompt().showMessage(u"Отгрузка отменена"_s);
    pDostavka->show();
}

void TFbsForm::SpeedButton3Click()
{
    int code = 0;
    // The answer is kept by the exchange log only; the window shows none of it.
    const QString answer =
        OzonRequest(u"v1/assembly/fbs/posting/list"_s,
                    FbsUnit::AssemblyListBody(dtOzon_N->date(), dtOzon_E->date()), code, true);
    if (code != 200)
        FbsUnit::OzonErrorMessage(answer, code);
}

void TFbsForm::sbKizOzonClick()
{
    GetOzonMarks();
}

// Asks for the first mark of each marked order, one request per row, and puts it into column 7. A
// failed request is skipped without a message, so it does not keep the remaining rows from being
// asked.
void TFbsForm::GetOzonMarks()
{
    for (int row = 1; row < sgOzon->RowCount(); ++row) {
        if (!marked(row))
            continue;
        int code = 0;
        const QString answer = OzonRequest(u"v6/fbs/posting/product/exemplar/create-or-get"_s,
                                           FbsUnit::ExemplarBody(sgOzon->Cells(1, row)), code, true);
        if (code != 200)
            continue;
        const QString mark = FbsUnit::ReadFirstMark(answer);
        // An answer without a mark leaves the cell as it was, so a mark already shown is not
        // wiped.
        if (!mark.isEmpty())
            sgOzon->setCells(7, row, mark);
    }
    AutoSizeColumn(1);
}
