#include "documents/RemarkTab.h"

#include "documents/DocumentTabKit.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;

void TRemarkTab::buildRemarkTab(QTabWidget* pages)
{
    tsRemark = tab(pages, "tsRemark", u"Перемаркировка"_s);
    auto* v = new QVBoxLayout(tsRemark);
    cbReasonRemark = list(nullptr, "cbReasonRemark", GroupTables::baseReasonRemark());
    sbTnVedRemafk = tnVedButton(nullptr, "sbTnVedRemafk", u"Открыть справочник ТН ВЭД ЕАЭС"_s);
    v->addWidget(
        panel(tsRemark, "pReasonRemark", {new QLabel(u"Причина:"_s), cbReasonRemark, sbTnVedRemafk}));
    cbSertDoc = check(nullptr, "cbSertDoc", u"Разрешительный документ"_s);
    cbVidSert = list(nullptr, "cbVidSert", GroupTables::basePermits());
    pSertDoc = panel(tsRemark, "pSertDoc", {cbVidSert});
    v->addWidget(panel(tsRemark, "pSertRemark", {cbSertDoc, pSertDoc}));
    QObject::connect(cbSertDoc, &QCheckBox::clicked, mainForm(),
                     platform::guarded([this] { cbSertDocClick(); }));
    sgOldKod = new platform::StringGrid(tsRemark);
    sgOldKod->setObjectName(u"sgOldKod"_s);
    sgOldKod->setColCount(2);
    sgOldKod->setRowCount(2);
    sgOldKod->setFixedRows(1);
    sgOldKod->setFixedCols(1);
    v->addWidget(sgOldKod, 1);

    // Without direct exchange its file button is the widest, 540 pixels.
    const CommandRow r = commandRow(tsRemark, "sbRemarkXML", u"Создать файл для перемаркировки"_s, "cbRemark",
                                    255, 256, 174, 540);
    sbRemarkXML = r.file;
    cbRemark = r.send;
    appendToTab(tsRemark, r.row);
}

void TRemarkTab::applyRemarkGroup(const GroupTables::Layout& g)
{
    // The base state.
    setTabShown(tsRemark, true);
    sgOldKod->setCells(1, 0, u"Предыдущий код (не обязательно)"_s);
    cbSertDoc->show();
    cbSertDocClick();
    setList(cbVidSert, GroupTables::permitsOf(g), 1);
    setList(cbReasonRemark, GroupTables::baseReasonRemark().mid(0, g.remarkFirstTwo ? 2 : -1), 0);

    // The group's changes.
    if (g.remarkRequiresOldCode) {
        cbSertDoc->hide();
        pSertDoc->hide();
        sgOldKod->setCells(1, 0, u"Предыдущий код (ОБЯЗАТЕЛЬНО!)"_s);
    }
}

void TRemarkTab::cbSertDocClick()
{
    pSertDoc->setVisible(cbSertDoc->isChecked());
}
