#include "documents/IntroductionTab.h"

#include "documents/DocumentFields.h"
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
    edTnVED = edit(nullptr, "edTnVED");
    cbTnvedGS = check(nullptr, "cbTnvedGS", QString());
    cbTnvedGS->setToolTip(u"Заполнять ТН ВЭД данными из карточки товара"_s);
    cbTnvedGS->setFixedWidth(18);
    f->addRow(u"ТН ВЭД:"_s, panel(tsIntroduse, "pTnVed", {edTnVED, cbTnvedGS}));
    edFTS = edit(nullptr, "edFTS");
    edFTS->setToolTip(u"Номер декларации на товары"_s);
    dtFTS = date(nullptr, "dtFTS");
    dtFTS->setToolTip(u"Дата декларации на товары"_s);
    f->addRow(u"Декларация №: "_s, panel(tsIntroduse, "pFTS", {edFTS, new QLabel(u"Дата ДТ:"_s), dtFTS}));
    edCustom = edit(nullptr, "edCustom");
    edCustom->setToolTip(u"Номер таможенной декларации на товары"_s);
    dtCustom = date(nullptr, "dtCustom");
    dtCustom->setToolTip(u"Дата таможенной декларации на товары"_s);
    f->addRow(u"Декларация №: "_s,
              panel(tsIntroduse, "pCustom", {edCustom, new QLabel(u"Дата ДТ:"_s), dtCustom}));
    for (QLineEdit* e : {edFTS, edCustom})
        e->setFixedWidth(200);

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
    QObject::connect(edFTS, &QLineEdit::editingFinished, mainForm(),
                     platform::guarded(this, &TIntroductionTab::edFTSExit));
    QObject::connect(edCustom, &QLineEdit::editingFinished, mainForm(),
                     platform::guarded(this, &TIntroductionTab::edCustomExit));
    QObject::connect(cbTnvedGS, &QCheckBox::toggled, mainForm(),
                     platform::guarded(this, &TIntroductionTab::cbTnvedGSClick));
}

void TIntroductionTab::edFTSExit()
{
    const QDate d = DocumentFields::declarationDate(edFTS->text());
    if (d.isValid())
        dtFTS->setDate(d);
}

void TIntroductionTab::edCustomExit()
{
    const QDate d = DocumentFields::declarationDate(edCustom->text());
    if (d.isValid())
        dtCustom->setDate(d);
}

void TIntroductionTab::cbTnvedGSClick()
{
    const bool cards = cbTnvedGS->isChecked();
    edTnVED->setVisible(!cards);
    btnTNVED->setVisible(!cards);
    cbTnvedGS->setText(cards ? u"Заполнять из карточек"_s : QString());
    cbTnvedGS->setFixedWidth(cards ? 144 : 18);
}

void TIntroductionTab::applyIntroductionGroup(const GroupTables::Layout& g)
{
    pSertVvod->show();
    setList(cbVvodVid, GroupTables::baseVvodVid() + g.vvodVid, 0);
    setList(cbSertSootv, g.emptyIntroductionPermits ? QStringList() : GroupTables::permitsOf(g), 1);
}

// STAND-IN(the introduction tab's layout per kind, src/documents): does nothing.
void TIntroductionTab::cbVvodVidChange() {}
