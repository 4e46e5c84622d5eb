#include "documents/WriteoffTab.h"

#include "documents/DocumentTabKit.h"
#include "platform/Widgets.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace DocumentTabKit;

void TWriteoffTab::buildWriteoffTab(QTabWidget* pages)
{
    tsWriteoff = tab(pages, "tsWriteoff", u"Списание"_s);
    auto* f = new QFormLayout(tsWriteoff);
    DocKill = platform::controls::edit(tsWriteoff, "DocKill");
    DateKill = date(tsWriteoff, "DateKill");
    f->addRow(u"Номер документа:"_s, DocKill);
    f->addRow(u"Дата документа:"_s, DateKill);
    const CommandRow r = commandRow(tsWriteoff, "sbKillXml", u"Создать файл списания"_s, "sbKill");
    sbKillXml = r.file;
    sbKill = r.send;
    appendToTab(tsWriteoff, r.row);
}

void TWriteoffTab::applyWriteoffGroup(const GroupTables::Layout& g)
{
    setTabShown(tsWriteoff, !g.hideWriteoff);
}
