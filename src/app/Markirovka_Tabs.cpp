/*
 * Fills PageControl1 with its pages and controls how the user moves between them. buildTabs makes
 * the print page at once, then either builds the remaining pages or, while m_startPending is set,
 * has MainStart reserve them. The event filter on the tab bar asks PageControl1Changing about each
 * click, key press and wheel turn; page switches made from code, as in the two show methods, do
 * not pass through it.
 */
#include "app/MainStart.h"
#include "app/Markirovka.h"

#include "platform/Wait.h"

#include <QComboBox>
#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Refuses a change of tab by mouse or keyboard while the guard says no.
class TabChangeGuard : public QObject
{
public:
    // The bar is the guard's parent, so Qt deletes the guard with it and buildTabs need not keep
    // the pointer.
    explicit TabChangeGuard(QWidget* bar) : QObject(bar) { bar->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            return !TMarkirovka::PageControl1Changing();
        default:
            return false;
        }
    }
};

} // namespace

void TMarkirovka::buildTabs()
{
    // Each part builds its tabs as the next pages, in the order of the tab row.
    buildPrintTab(PageControl1);
    if (m_startPending)
        MainStart::reserveLaterTabs(PageControl1);
    else
        buildHiddenTabs();
    new TabChangeGuard(PageControl1->tabBar());
}

void TMarkirovka::buildHiddenTabs()
{
    buildUtilisationTabs(PageControl1);
    buildIntroductionTab(PageControl1);
    buildShipmentTab(PageControl1);
    buildWithdrawalTab(PageControl1, [this](QWidget* page) { return buildMarketplacePanel(page); });
    connectPlaces();
    // Copies edCisWB and connects rgPriceItems, mmFBS and sbFBS, so these must exist by now.
    connectWithdrawal();
    buildWriteoffTab(PageControl1);
    buildAcceptanceTab(PageControl1);
    buildSetsTab(PageControl1);
    buildPackageTab(PageControl1);
    buildAtkTab(PageControl1);
    buildReturnTab(PageControl1);
    buildRemarkTab(PageControl1);
    buildCorrectionTab(PageControl1);
}

bool TMarkirovka::PageControl1Changing()
{
    return !platform::isBusy();
}

void TMarkirovka::showIntroductionOfRemains()
{
    PageControl1->setCurrentWidget(tsIntroduse);
    const QString remains = QStringLiteral("Маркировка остатков");
    if (cbGrupp->currentText() != QStringLiteral("ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)") ||
        cbVvodVid->currentText() == remains)
        return;
    const int position = cbVvodVid->findText(remains);
    // findText gives -1 for a missing entry; the page has still been switched by then.
    if (position < 0)
        return;
    cbVvodVid->setCurrentIndex(position);
    cbVvodVidChange();
}

void TMarkirovka::showPrintTab()
{
    PageControl1->setCurrentWidget(tsPrint);
}
