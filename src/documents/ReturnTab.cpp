/*
 * Builds the return tab, connects its signals and sets its panels by return type. buildReturnTab
 * has to run first, because it fills the widget pointers that the other methods use. From then on
 * cbTipDokReturnChange is the centre: it resets what an earlier type changed, shows the panels of
 * the new one and leaves the distance sale to cbCostRetClick. The group switch hides or shows the
 * whole page, and sbSaleClick requests sold codes through SUZ_Form.
 */
#include "documents/ReturnTab.h"

#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/Return.h"
#include "operator/SUZ_Form.h"
#include "platform/Guarded.h"
#include "platform/Widgets.h"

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

void TReturnTab::buildReturnTab(QTabWidget* pages)
{
    QWidget* main = mainForm();
    tsReturn = tab(pages, "tsReturn", u"Возврат в оборот"_s);
    auto* f = new QFormLayout(tsReturn);
    // Both the order and the wording of these items matter: cbTipDokReturnChange goes by index,
    // while cbCostRetClick compares the text with Return::kRemote.
    cbTipDokReturn = list(tsReturn, "cbTipDokReturn",
                          {u"Возврат при розничной реализации"_s, u"Возврат при дистанционной продаже"_s,
                           u"Возврат выведенного в целях, не связанных с продажей"_s,
                           u"Возврат от покупателя, приобретавшего не для продажи"_s,
                           u"Возврат выведенного по сделке с гос. тайной"_s});
    cbVidDokReturn = list(nullptr, "cbVidDokReturn", Return::kDocKinds, true);
    cbVidDokReturn->setCurrentIndex(0);
    pVidRet = panel(tsReturn, "pVidRet", {new QLabel(u"Вид документа:"_s), cbVidDokReturn});
    lbNameDocRet = platform::make<QLabel>(nullptr, "lbNameDocRet");
    lbNameDocRet->setText(u"Наименование документа: "_s);
    edNameDokRet = edit(nullptr, "edNameDokRet");
    pDopRet = panel(tsReturn, "pDopRet", {lbNameDocRet, edNameDokRet});
    edDokNumberReturn = edit(nullptr, "edDokNumberReturn");
    DateReturn = date(nullptr, "DateReturn");
    pDokRet =
        panel(tsReturn, "pDokRet",
              {new QLabel(u"Номер документа:"_s), edDokNumberReturn, new QLabel(u"Дата:"_s), DateReturn});
    cbCostRet = check(nullptr, "cbCostRet", u"Товар был оплачен покупателем"_s);
    pCostRet = panel(tsReturn, "pCostRet", {cbCostRet});
    // This start matches what cbTipDokReturnChange sets for item 0 with the first document kind:
    // no paid switch and no name panel.
    pCostRet->hide();
    pDopRet->hide();
    // placeCostPanel moves pCostRet by fixed row numbers, so a row added or moved here means
    // changing them too.
    f->addRow(u"Тип возврата:"_s, cbTipDokReturn);
    f->addRow(pVidRet);
    f->addRow(pDokRet);
    f->addRow(pDopRet);
    f->addRow(pCostRet);

    sbSale = button(tsReturn, "sbSale", u"Выбывшие по чекам"_s);
    sbSale->setToolTip(u"Запрос выбывших кодов по собственным кассовым чекам"_s);
    sbSale->hide();
    QObject::connect(sbSale, &QPushButton::clicked, sbSale,
                     platform::guarded(this, &TReturnTab::sbSaleClick));
    appendToTab(tsReturn, sbSale);
    const CommandRow r = commandRow(tsReturn, "sbReturnXML", u"Создать файл возврата в оборот"_s, "sbReturn");
    sbReturnXML = r.file;
    sbReturn = r.send;
    appendToTab(tsReturn, r.row);

    markEmptyOnChange(edDokNumberReturn, main);
    markEmptyOnTyping(edNameDokRet);
    // activated reports the user's choice and not setCurrentIndex, so code that changes the type
    // must call the handler itself.
    QObject::connect(cbTipDokReturn, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded([this] { cbTipDokReturnChange(); }));
    // Unlike activated, currentTextChanged and toggled also fire when code changes the value, so
    // these two handlers run in the middle of cbTipDokReturnChange.
    QObject::connect(cbVidDokReturn, &QComboBox::currentTextChanged, main,
                     platform::guarded([this] { cbVidDokReturnChange(); }));
    QObject::connect(cbCostRet, &QCheckBox::toggled, main, platform::guarded([this] { cbCostRetClick(); }));
    QObject::connect(sbReturn, &QPushButton::clicked, main, platform::guarded([this] { sbReturnClick(); }));
    QObject::connect(sbReturnXML, &QPushButton::clicked, main,
                     platform::guarded([this] { sbReturnXMLClick(); }));
    // The signal comes for every page change; with no page left the index is -1, widget() returns
    // null and nothing runs.
    QObject::connect(pages, &QTabWidget::currentChanged, main, platform::guarded([this, pages](int index) {
                         if (pages->widget(index) == tsReturn)
                             tsReturnShow();
                     }));
}

void TReturnTab::applyReturnGroup(const GroupTables::Layout& g)
{
    setTabShown(tsReturn, !g.hideReturn);
}

void TReturnTab::cbTipDokReturnChange()
{
    // Undoes what items 3 and 4 leave behind: the locked document kind and the contract wording of
    // the label.
    cbVidDokReturn->setEnabled(true);
    lbNameDocRet->setText(u"Наименование документа: "_s);
    // A tick left over from a distance sale would otherwise travel on in Fields::paid. Unchecking
    // may call cbCostRetClick, which returns at once because the type has already changed.
    auto noCost = [this] {
        pCostRet->hide();
        cbCostRet->setChecked(false);
    };
    switch (cbTipDokReturn->currentIndex()) {
    case 0: // at retail
        noCost();
        pVidRet->show();
        pDokRet->show();
        pDopRet->setVisible(cbVidDokReturn->currentText() == u"Прочее"_s);
        break;
    case 1: // of a distance sale
        pCostRet->show();
        pVidRet->hide();
        pDokRet->hide();
        // Called directly because the switch need not toggle here. Unpaid hides the document
        // panels again; a tick kept when the same type is picked twice brings them back.
        cbCostRetClick();
        break;
    case 2: // withdrawn for purposes other than sale
        noCost();
        pVidRet->hide();
        pDokRet->hide();
        pDopRet->hide();
        break;
    case 3: // from a buyer who bought not for sale
        noCost();
        pVidRet->show();
        // Item 2 of kDocKinds is "Прочее", the one kind allowed here. It stays selected
        // afterwards: going from item 3 to item 0 unlocks the list but still shows the name panel.
        cbVidDokReturn->setCurrentIndex(2);
        cbVidDokReturn->setEnabled(false);
        pDokRet->show();
        pDopRet->show();
        break;
    case 4: // withdrawn under a state-secret deal
        noCost();
        pVidRet->hide();
        pDokRet->hide();
        // The contract identifier is typed into edNameDokRet, the same field as the document name,
        // so it reaches the document as Fields::name.
        pDopRet->show();
        lbNameDocRet->setText(u"Идентификатор контракта: "_s);
        break;
    // With nothing selected (index -1) the panels stay as they are.
    default:
        break;
    }
}

void TReturnTab::sbSaleClick()
{
    if (!SUZ_Form)
        return;
    // Item 0 asks for retail sales; any other type, not just the distance sale, asks for
    // REMOTE_SALE.
    SUZ_Form->MyCISReturn(cbTipDokReturn->currentIndex() == 0 ? u"RETAIL"_s : u"REMOTE_SALE"_s,
                          DateReturn->date().toString(Shoes::FS.shortDateFormat), Shoes::TokenCRPT);
}
