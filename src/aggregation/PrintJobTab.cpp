/*
 * Handles two print buttons that each work in two presses, with the button caption as the state:
 * the first press prepares the grid and shows AgregatForm, a later one prints. Preparing through
 * sbPrintAllSSCC also moves sbStartPrint to its printing caption, so the two handlers share that
 * state. Package printing runs in PrepareAgregatPrint while a stop button sets a shared flag; SSCC
 * printing collects codes from sgKod and hands them to showSsccLabels.
 */
#include "aggregation/AggregationDocs.h"
#include "aggregation/AggregationPart.h"
#include "aggregation/AgregatForm.h"
#include "aggregation/PackageFiles.h"
#include "aggregation/Sscc.h"

#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;
namespace Docs = AggregationDocs;

namespace {

// These captions are compared with the button text to choose the step, so text set elsewhere must
// match exactly. With any other caption sbStartPrint does nothing, while sbPrintAllSSCC goes on to
// print.
const QString kPrepare = u"Подготовить для распечатки"_s;
const QString kPrintAll = u"Распечатать все этикетки"_s;
const QString kPrintAllSscc = u"Распечатать все SSCC"_s;
const QString kPrepareSscc = u"Подготовить для печати"_s;

} // namespace

void TAggregationPart::connectPrintJob()
{
    // The page is the context object, so Qt drops these connections when it is destroyed. A second
    // call would connect every button twice.
    QWidget* page = TabSheet6;
    QObject::connect(sbStartPrint, &QPushButton::clicked, page,
                     platform::guarded([this] { sbStartPrintClick(); }));
    QObject::connect(sbPrintAllSSCC, &QPushButton::clicked, page,
                     platform::guarded([this] { sbPrintAllSSCCClick(); }));
    QObject::connect(sbStopPrint, &QPushButton::clicked, page,
                     platform::guarded([this] { sbStopPrintClick(); }));
}

void TAggregationPart::sbStartPrintClick()
{
    if (sbStartPrint->text() == kPrepare) {
        bool otherThanSscc = false;
        // Stops at the first row whose column 2 lacks an SSCC length. An empty grid leaves the
        // flag false and the chosen type as it is.
        for (int r = 0; r < sgKod->RowCount() && !otherThanSscc; ++r)
            otherThanSscc = !PackageFiles::isSsccLength(sgKod->Cells(2, r).size());
        if (otherThanSscc && cbTypeUpak->currentText() == Docs::kSscc)
            cbTypeUpak->setCurrentIndex(0);
        if (AgregatForm)
            AgregatForm->ShowModal();
        CodeGridKind::hold(CodeGridKind::Kind::AgregatPrint);
        if (cbTypeUpak->currentText() != Docs::kSscc) {
            ClearMassKitu();
            sbPrintCsvClick();
        } else {
            sbStartPrint->setText(kPrintAll);
        }
        refreshCommandState();
        return;
    }
    if (sbStartPrint->text() != kPrintAll || !CheckAgregatPrint())
        return;
    // The package template comes with the program and is written when missing.
    if (!CheckSSCC())
        return;
    // Disabled before events are pumped, otherwise a queued click could start a second job inside
    // this one.
    for (QPushButton* b : {sbStartPrint, sbManyAgr, sbTsdAgr})
        b->setEnabled(false);
    pStopPrint->show();
    platform::pumpEvents();
    PrepareAgregatPrint();
    for (QPushButton* b : {sbStartPrint, sbManyAgr, sbTsdAgr})
        b->setEnabled(true);
    pStopPrint->hide();
}

void TAggregationPart::sbStopPrintClick()
{
    // Only raises the flag; the panel is hidden by sbStartPrintClick once PrepareAgregatPrint
    // returns.
    Shoes::StopPrint = true;
    platform::pumpEvents();
}

void TAggregationPart::sbPrintAllSSCCClick()
{
    const CodeGridKind::Slot& kind = CodeGridKind::current();
    const bool aggregation = kind.packages;
    if (!aggregation && !kind.plainCodes)
        return;
    if (sbPrintAllSSCC->text() == kPrepareSscc) {
        if (AgregatForm)
            AgregatForm->ShowModal();
        sbPrintAllSSCC->setText(kPrintAllSscc);
        CodeGridKind::hold(CodeGridKind::Kind::AgregatPrint);
        pDivide->hide();
        sbSaveSsccExcel->setEnabled(false);
        pSSccCreate->hide();
        pSSCCxxx->hide();
        // Index 3 needs at least four items; the handler below runs even if the selection stays
        // put.
        if (cbActionSSCC->count() > 3)
            cbActionSSCC->setCurrentIndex(3);
        cbActionSSCCSelect();
        pParamPrint->show();
        sbStartPrint->setText(kPrintAll);
        pOpenCsvAgr->hide();
        refreshCommandState();
        return;
    }
    if (!CheckSSCC())
        return;
    QStringList ssccs;
    for (int r = 0; r < sgKod->RowCount(); ++r) {
        const QString code = sgKod->Cells(aggregation ? 2 : 1, r).trimmed();
        if (!PackageFiles::isSsccLength(code.size()))
            continue;
        const QString full = Sscc::withIdentifier(code);
        // The rows of one package follow each other: its label is printed once.
        if (aggregation && !ssccs.isEmpty() && ssccs.last() == full)
            continue;
        ssccs << full;
    }
    if (ssccs.isEmpty()) {
        platform::prompt().showMessage(
            u"В таблице нет ни одного кода SSCC транспортной упаковки\r\nРаспечатывать нечего!"_s);
        return;
    }
    showSsccLabels(ssccTemplateFile(), ssccs);
}
