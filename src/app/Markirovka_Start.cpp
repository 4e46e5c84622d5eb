#include "app/MainStart.h"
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

// The first page of that name: the held place, ahead of the tab built for it.
int placeOf(QTabWidget* tabs, const char* name)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName() == QLatin1String(name))
            return i;
    return -1;
}

} // namespace

void MainStart::reserveLaterTabs(QTabWidget* tabs)
{
    for (const LaterTab& t : kLaterTabs) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(t.name));
        tabs->addTab(page, QString::fromUtf8(t.caption));
    }
}

void MainStart::placeLaterTabs(QTabWidget* tabs)
{
    for (const LaterTab& t : kLaterTabs) {
        const int place = placeOf(tabs, t.name);
        if (place < 0)
            continue;
        QWidget* reserved = tabs->widget(place);
        for (int i = tabs->count() - 1; i > place; --i) {
            if (tabs->widget(i)->objectName() != reserved->objectName())
                continue;
            const bool shown = tabs->isTabVisible(place);
            tabs->tabBar()->moveTab(i, place);
            tabs->setTabVisible(place, shown);
            break;
        }
        tabs->removeTab(tabs->indexOf(reserved));
        delete reserved;
    }
}

void MainStart::showLaterTabs(QTabWidget* tabs, const Layout& group)
{
    for (const LaterTab& t : kLaterTabs)
        if (const int place = placeOf(tabs, t.name); place >= 0)
            tabs->setTabVisible(place, t.shown(group));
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
    MainStart::placeLaterTabs(PageControl1);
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
    selectLastGroup();
    static const Layout none;
    const Layout* layout = &none;
    const int row = GroupTables::indexOf(cbGrupp->currentText(), true);
    if (row >= 0) {
        const GroupTables::Caption& c = GroupTables::captions()[size_t(row)];
        Shoes::KodTG = c.kodTG;
        layout = &GroupTables::layoutOf(c.kodTG);
    }
    MainStart::showLaterTabs(PageControl1, *layout);
    readPrintStartup();

    // And those of the activation handler.
    readStickerExtras(false);
    readUserTemplates();
    cbOstatkiClick();
    EnableButton();
    focusStart();
}
