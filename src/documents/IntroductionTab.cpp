#include "documents/IntroductionTab.h"

#include "documents/DocumentTabKit.h"
#include "platform/Guarded.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;

void TIntroductionTab::buildIntroductionTab(QTabWidget* pages)
{
    tsIntroduse = tab(pages, "tsIntroduse", u"Ввод в оборот"_s);
    auto* f = new QFormLayout(tsIntroduse);
    cbVvodVid = list(tsIntroduse, "cbVvodVid", GroupTables::baseVvodVid());
    eOpisan = edit(tsIntroduse, "eOpisan");
    dtpVvod = date(tsIntroduse, "dtpVvod");
    cbSertSootv = list(nullptr, "cbSertSootv", GroupTables::basePermits());
    btnTNVED = tnVedButton(nullptr, "btnTNVED", u"Открыть справочник ТН ВЭД ЕАЭС"_s);
    pSertVvod = panel(tsIntroduse, "pSertVvod", {new QLabel(u"Разрешительный документ:"_s), cbSertSootv});
    f->addRow(u"Вид ввода в оборот:"_s, cbVvodVid);
    f->addRow(u"Дата:"_s, dtpVvod);
    auto* description = new QHBoxLayout();
    description->addWidget(eOpisan, 1);
    description->addWidget(btnTNVED);
    btnTNVED->setParent(tsIntroduse);
    f->addRow(u"Описание:"_s, description);
    f->addRow(pSertVvod);

    sbSertGS = check(tsIntroduse, "sbSertGS", u"Заполнение из карточек"_s);
    sbSertGS->hide();
    appendToTab(tsIntroduse, sbSertGS);
    const CommandRow r = commandRow(tsIntroduse, "btnVvodOborotXML", u"Создать файл ввода в оборот"_s,
                                    "btnGisSendVvod", 255, 254, 182);
    btnVvodOborotXML = r.file;
    btnGisSendVvod = r.send;
    appendToTab(tsIntroduse, r.row);
    QObject::connect(cbVvodVid, qOverload<int>(&QComboBox::activated), mainForm(),
                     platform::guarded(this, &TIntroductionTab::cbVvodVidChange));
}

void TIntroductionTab::applyIntroductionGroup(const GroupTables::Layout& g)
{
    pSertVvod->show();
    setList(cbVvodVid, GroupTables::baseVvodVid() + g.vvodVid, 0);
    setList(cbSertSootv, g.emptyIntroductionPermits ? QStringList() : GroupTables::permitsOf(g), 1);
}

// STAND-IN(the introduction tab's layout per kind, src/documents): does nothing.
void TIntroductionTab::cbVvodVidChange() {}
