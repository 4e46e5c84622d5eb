/*
 * Reacts to the return tab's controls and carries a return out of the window. Both commands take
 * the same path: CheckReturn snapshots the controls and yields values only if they pass, gridCodes
 * copies the codes, and a builder turns the two into a document that is submitted or written to
 * disk. The remaining handlers decide which panels show and, for a marketplace report, which grid
 * rows remain. The widgets must already have been built, as the pointers are used without a test.
 */
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/Return.h"
#include "documents/ReturnTab.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Gives one entry per grid row, starting at row 0, so the list is as long as the grid and an empty
// cell becomes an empty string.
QStringList gridCodes(const platform::StringGrid& g)
{
    QStringList codes;
    codes.reserve(g.RowCount());
    for (int r = 0; r < g.RowCount(); ++r)
        codes << g.Cells(1, r);
    return codes;
}

// The paid switch's panel above the document panels (unpaid) or below them.
void placeCostPanel(QWidget* pCostRet, bool bottom)
{
    // The panel must already have a parent with a layout; if that is not a form layout, the order
    // stays as it was.
    auto* form = qobject_cast<QFormLayout*>(pCostRet->parentWidget()->layout());
    if (!form)
        return;
    // takeRow detaches the row without deleting the panel, which removeRow would do. The rows left
    // are the type (0), pVidRet (1), pDokRet (2) and pDopRet (3), so 1 lands right under the type
    // and 4 right after pDopRet.
    form->takeRow(pCostRet);
    form->insertRow(bottom ? 4 : 1, pCostRet);
}

} // namespace

void TReturnTab::cbCostRetClick()
{
    // Clearing the switch for another return type also fires this handler; without the test it
    // would show pCostRet again.
    if (cbTipDokReturn->currentText() != Return::kRemote)
        return;
    if (cbCostRet->isChecked()) {
        pVidRet->show();
        pDokRet->show();
        placeCostPanel(pCostRet, true);
        pDopRet->setVisible(cbVidDokReturn->currentText() == Return::kOther);
    } else {
        pVidRet->hide();
        pDokRet->hide();
        pDopRet->hide();
        placeCostPanel(pCostRet, false);
    }
    pCostRet->show();
}

void TReturnTab::cbVidDokReturnChange()
{
    pDopRet->setVisible(cbVidDokReturn->currentText() == Return::kOther);
}

void TReturnTab::tsReturnShow()
{
    if (!CodeGridKind::current().reportReturns)
        return;
    // setCurrentIndex does not emit activated, so the panels for item 1, the distance sale, have
    // to be set by a direct call.
    cbTipDokReturn->setCurrentIndex(1);
    cbTipDokReturnChange();
    if (!Return::keepReturnRows(*sgKod)) {
        platform::prompt().showMessage(u"КИЗ для возврата отсутствуют в отчете"_s);
        return;
    }
    refreshCommandState();
}

std::optional<Return::Fields> TReturnTab::CheckReturn()
{
    using Return::Field;
    // The values are positional and must follow the member order of Fields: two swapped texts
    // would still compile.
    const Return::Fields f{INN_CZ->text(),
                           cbTipDokReturn->currentText(),
                           cbVidDokReturn->currentText(),
                           edDokNumberReturn->text(),
                           DateReturn->date(),
                           edNameDokRet->text(),
                           cbCostRet->isChecked()};
    const bool noCodes = sgKod->RowCount() == 1 && sgKod->Cells(1, 0).isEmpty();
    const Return::CheckResult r = Return::CheckReturn(f, noCodes);
    // A failure without a field gives null here, and the focus stays where it is.
    QWidget* field = r.focus == Field::INN_CZ              ? static_cast<QWidget*>(INN_CZ)
                     : r.focus == Field::edDokNumberReturn ? edDokNumberReturn
                     : r.focus == Field::edNameDokRet      ? edNameDokRet
                                                           : nullptr;
    if (field) {
        if (r.pale)
            Shoes::PaintRequired(field, true);
        field->setFocus();
    }
    if (!r.ok)
        return std::nullopt;
    return f;
}

void TReturnTab::sbReturnClick()
{
    const std::optional<Return::Fields> f = CheckReturn();
    if (!f)
        return;
    // The document is built before the question, so what is sent is the grid as it stood when the
    // user was asked.
    const QByteArray document = Shoes::JsonReturn(*f, gridCodes(*sgKod));
    if (!platform::prompt().confirmCenter(
            u"ВНИМАНИЕ! Все коды из таблицы будут возвращены в оборот\r\n    Вы "
            u"уверены, что хотите отправить документ в ГИС МT?"_s,
            platform::MsgType::Warning))
        return;
    // The guard lives to the end of the method and so spans the submission, even if that throws.
    platform::ScopedHourglass busy;
    platform::pumpEvents();
    DocSubmission::CreateDocTrueApi({.document = document,
                                     .type = u"LP_RETURN"_s,
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
}

void TReturnTab::sbReturnXMLClick()
{
    const std::optional<Return::Fields> f = CheckReturn();
    if (!f)
        return;
    // An empty name means that no file was chosen, and nothing is written.
    const QString chosen = platform::prompt().saveFile(u"Сохранение файла для возврата в оборот"_s,
                                                       u"Файлы возврата товаров в оборот (*.xml)|*.xml"_s,
                                                       QString(), u"Возврат в оборот "_s);
    if (chosen.isEmpty())
        return;
    // The dialog adds the extension already; a second one would only confuse.
    const QString name = platform::withExtension(chosen, u".xml"_s);
    const QByteArray text = Return::returnFile(*f, gridCodes(*sgKod));
    // A failed write ends here, so the success message cannot follow it.
    if (!DocumentTabKit::writeDocumentFile(name, text, u"Ошибка создания файла"_s))
        return;
    platform::prompt().showMessage(u"Возврат товаров в оборот успешно записан в файл  "_s + name);
}
