#include "app/Markirovka.h"

#include "common/Hosts.h"
#include "common/Shoes.h"
#include "documents/GroupTables.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

// The program's start shows the main window as soon as what its first frame shows is
// in place. Building the tabs the user does not see yet costs more than everything
// else the first frame needs; they are built right after it, before the program takes
// any input, and only then do the show and activation handlers run, on the whole
// window, in their usual order.

namespace {

using Layout = GroupTables::Layout;

// The tabs the first look leaves out, in the order of the tab row, with their
// captions and whether a group's tab switch shows them.
struct LaterTab
{
    const char* name;
    const char* caption;
    bool (*shown)(const Layout&);
};

bool always(const Layout&)
{
    return true;
}
bool never(const Layout&)
{
    return false;
}

const LaterTab kLaterTabs[] = {
    {"tsUtilisation", "Нанесение", [](const Layout& g) { return g.utilisationTab; }},
    {"tsShablon", "Шаблон Excel", never},
    {"tsFasovka", "Фасовка", never},
    {"tsIntroduse", "Ввод в оборот", always},
    {"tsShipment", "Отгрузка", always},
    {"tsReceipt", "Вывод из оборота", always},
    {"tsWriteoff", "Списание", [](const Layout& g) { return !g.hideWriteoff; }},
    {"tsPriemka", "Приемка", never},
    {"tsNabor", "Наборы", [](const Layout& g) { return !g.hideNabor; }},
    {"TabSheet6", "Формирование упаковки", always},
    {"TabSheet9", "АТК", always},
    {"tsReturn", "Возврат в оборот", [](const Layout& g) { return !g.hideReturn; }},
    {"tsRemark", "Перемаркировка", always},
    {"tsKorrekt", "Корректировка", always},
};

} // namespace

void TMarkirovka::reserveHiddenTabs()
{
    for (const LaterTab& t : kLaterTabs) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(t.name));
        PageControl1->addTab(page, QString::fromUtf8(t.caption));
        m_reservedPages.push_back(page);
    }
}

void TMarkirovka::placeHiddenTabs()
{
    // Each tab built now went to the end of the row: it takes the place held for it,
    // shown or hidden as that place was.
    for (QWidget* reserved : m_reservedPages) {
        const int place = PageControl1->indexOf(reserved);
        for (int i = PageControl1->count() - 1; i > place; --i) {
            if (PageControl1->widget(i)->objectName() != reserved->objectName())
                continue;
            const bool shown = PageControl1->isTabVisible(place);
            PageControl1->tabBar()->moveTab(i, place);
            PageControl1->setTabVisible(place, shown);
            break;
        }
        PageControl1->removeTab(PageControl1->indexOf(reserved));
        delete reserved;
    }
    m_reservedPages.clear();
}

void TMarkirovka::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (m_startPending)
        showFirstLook();
    else
        runShowHandlers();
}

void TMarkirovka::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange &&
        m_activation.changed(isActiveWindow(), m_shown, QApplication::activeWindow() != nullptr))
        FormActivate();
}

void TMarkirovka::runShowHandlers()
{
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    m_activation.shown();
    FormActivate();
}

void TMarkirovka::completeStart()
{
    if (!m_startPending)
        return;
    m_startPending = false;
    buildHiddenTabs();
    placeHiddenTabs();
    connectGroupCommands();
    if (isVisible())
        runShowHandlers();
}

void TMarkirovka::showFirstLook()
{
    // The steps of the show handler that reach the controls in sight, in its order.
    DrawDataMatrix(Hosts::UpdateSite().toUtf8());
    Shoes::PaintRequired(INN_CZ, true);
    InitGrid();
    showParticipant();
    cbGrupp->setCurrentIndex(0);
    static const Layout none;
    const Layout* layout = &none;
    const int row = GroupTables::indexOf(cbGrupp->currentText(), true);
    if (row >= 0) {
        const GroupTables::Caption& c = GroupTables::captions()[size_t(row)];
        Shoes::KodTG = c.kodTG;
        layout = &GroupTables::layoutOf(c.kodTG);
    }
    for (size_t i = 0; i < m_reservedPages.size(); ++i)
        PageControl1->setTabVisible(PageControl1->indexOf(m_reservedPages[i]), kLaterTabs[i].shown(*layout));
    pTgGrupp->hide();
    readPrintStartup();

    // And those of the activation handler.
    readStickerExtras(false);
    readUserTemplates();
    cbOstatkiClick();
    EnableButton();
    focusStart();
}
