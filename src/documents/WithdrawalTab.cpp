#include "documents/WithdrawalTab.h"

#include "documents/PlaceFields.h"

#include "common/Shoes.h"
#include "documents/DocumentFields.h"
#include "documents/DocumentTabKit.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;

void TWithdrawalTab::buildWithdrawalTab(QTabWidget* pages,
                                        const std::function<QWidget*(QWidget* page)>& sidePanel)
{
    QWidget* main = mainForm();
    tsReceipt = tab(pages, "tsReceipt", u"Вывод из оборота"_s);
    auto* receipt = new QHBoxLayout(tsReceipt);
    auto* f = new QFormLayout();
    receipt->addLayout(f, 1);
    // The side column: the place of activity, the marketplace panel, then the tab's
    // commands.
    auto* side = new QVBoxLayout();
    receipt->addLayout(side);
    cbPrichina = list(tsReceipt, "cbPrichina", GroupTables::basePrichina());
    cbVidDoc = list(tsReceipt, "cbVidDoc", {u"Кассовый чек"_s, u"Товарный чек"_s, u"Прочее"_s}, true);
    DocVivod = edit(tsReceipt, "DocVivod");
    DateSpisan = date(tsReceipt, "DateSpisan");
    edPriceWB = edit(tsReceipt, "edPriceWB");
    edPriceWB->setText(u"0.00"_s);
    edPriceWB->setToolTip(u"Введите любую цену или оставьте 0.00 (проверка не осуществляется)"_s);
    cbOKSM = list(tsReceipt, "cbOKSM", {u"Беларусь"_s, u"Киргизия"_s, u"Казахстан"_s, u"Армения"_s});
    edINNexp = edit(tsReceipt, "edINNexp");
    edNameDoc = edit(tsReceipt, "edNameDoc");
    edPokINN = edit(tsReceipt, "edPokINN");
    edPokINN->setMaxLength(12);
    edPokName = edit(tsReceipt, "edPokName");
    // The tab's commands share its width: long reasons do not widen the lists.
    for (QComboBox* c : {cbPrichina, cbVidDoc, cbOKSM}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
    }
    f->addRow(u"Причина вывода:"_s, cbPrichina);
    f->addRow(u"Вид документа:"_s, cbVidDoc);
    f->addRow(u"Номер документа:"_s, DocVivod);
    f->addRow(u"Дата документа:"_s, DateSpisan);
    f->addRow(u"Наименование документа:"_s, edNameDoc);
    f->addRow(u"Цена:"_s, edPriceWB);
    f->addRow(u"Страна:"_s, cbOKSM);
    f->addRow(u"ИНН экспортера"_s, edINNexp);
    f->addRow(u"ИНН покупателя (обязателен)"_s, edPokINN);
    f->addRow(u"Покупатель:"_s, edPokName);
    // The place of activity, at the top of the side column: the FIAS id on a line
    // of its own, then the KPP (organisations only) and the address.
    acbFiasReceipt = list(nullptr, "acbFiasReceipt", {}, true);
    acbFiasReceipt->lineEdit()->setMaxLength(36);
    acbKppReceipt = list(nullptr, "acbKppReceipt", {}, true);
    acbKppReceipt->lineEdit()->setMaxLength(9);
    pKpp = panel(nullptr, "pKpp", {new QLabel(u"КПП:"_s), acbKppReceipt});
    acbAdresReceipt = list(nullptr, "acbAdresReceipt", {}, true);
    pFiasAdr = platform::make<QWidget>(tsReceipt, "pFiasAdr");
    auto* place = new QGridLayout(pFiasAdr);
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(new QLabel(u"Место деятельности:"_s, pFiasAdr), 0, 0, 1, 2);
    place->addWidget(acbFiasReceipt, 1, 0, 1, 2, Qt::AlignLeft);
    pKpp->setParent(pFiasAdr);
    acbAdresReceipt->setParent(pFiasAdr);
    place->addWidget(pKpp, 2, 0);
    place->addWidget(acbAdresReceipt, 2, 1);
    bbMyMod = button(pFiasAdr, "bbMyMod", u"..."_s);
    bbMyMod->setToolTip(u"Запросить места осуществления деятельности"_s);
    bbAddMod = button(pFiasAdr, "bbAddMod", u"+"_s);
    bbAddMod->setToolTip(u"Добавить место осуществления деятельности (МОД)"_s);
    place->addWidget(bbMyMod, 1, 2);
    place->addWidget(bbAddMod, 2, 2);
    for (QComboBox* c : {acbFiasReceipt, acbKppReceipt, acbAdresReceipt})
        setPlaceFieldStyle(c, PlaceFieldStyle::Plain);
    place->setColumnStretch(1, 1);
    pFiasAdr->hide();
    side->addWidget(pFiasAdr);
    pOpisan = panel(tsReceipt, "pOpisan", {});
    side->addWidget(pOpisan);
    side->addWidget(sidePanel(tsReceipt), 1);

    pNameDocVivod = platform::make<QWidget>(tsReceipt, "pNameDocVivod");
    pDopVivod = platform::make<QWidget>(tsReceipt, "pDopVivod");
    pDopKKT = platform::make<QWidget>(tsReceipt, "pDopKKT");
    for (QWidget* p : {pNameDocVivod, pDopVivod, pDopKKT})
        p->hide();
    appendToTab(tsReceipt, buildVolumeSortSwitch(tsReceipt));
    const CommandRow r = commandRow(tsReceipt, "sbVivodXml", u"Создать файл вывода из оборота"_s, "sbVivod");
    sbVivodXml = r.file;
    sbVivod = r.send;
    appendToTab(tsReceipt, r.row);

    platform::routeTypedKeys(edPokINN, [this](QChar& key) {
        innKeyPress(edPokINN, edPokName, key, [this](const QString& inn) { return SearchNameFromINN(inn); });
    });
    platform::routeTypedKeys(edINNexp, [this](QChar& key) {
        if (key == kBackspace) {
            Shoes::PaintRequired(edINNexp, true);
            return;
        }
        if (!key.isDigit()) {
            key = QChar();
            return;
        }
        const int length = DocumentFields::exporterInnLength(cbOKSM->currentIndex());
        if (edINNexp->text().size() == length - 1)
            Shoes::PaintRequired(edINNexp, false);
    });
    QObject::connect(cbOKSM, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded([this] { cbOKSMChange(); }));
    markEmptyOnTyping(edNameDoc);
    platform::routeTypedKeys(edPriceWB, [this](QChar& key) {
        const QChar typed = DocumentFields::priceKey(edPriceWB->text(), key, Shoes::FS.decimalSeparator);
        // The key filter only passes or drops keys: a replaced mark is typed here.
        if (!typed.isNull() && typed != key) {
            edPriceWB->insert(QString(typed));
            key = QChar();
            return;
        }
        key = typed;
    });
    platform::onLeave(edPriceWB, platform::guarded([this] { edPriceWBExit(); }));
    QObject::connect(cbPrichina, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded(this, &TWithdrawalTab::cbPrichinaChange));
}

void TWithdrawalTab::applyWithdrawalGroup(const GroupTables::Layout& g)
{
    sbVivodXml->setEnabled(true);
    resetVolumeSort();
    setList(cbPrichina, GroupTables::basePrichina() + g.prichina, 0);
}

void TWithdrawalTab::sizeWithdrawalPlace(bool organisation)
{
    acbFiasReceipt->setFixedWidth(organisation ? 265 : 401);
    pKpp->setVisible(organisation);
}

// STAND-IN(the withdrawal tab's layout and place of activity per reason, src/documents): does nothing.
void TWithdrawalTab::cbPrichinaChange() {}

void TWithdrawalTab::cbOKSMChange()
{
    const int length = DocumentFields::exporterInnLength(cbOKSM->currentIndex());
    if (length <= 0)
        return;
    // Judged before the new limit applies, which would cut a longer INN to size.
    if (edINNexp->text().size() != length) {
        edINNexp->clear();
        Shoes::PaintRequired(edINNexp, true);
    }
    edINNexp->setMaxLength(length);
}

void TWithdrawalTab::edPriceWBExit()
{
    edPriceWB->setText(DocumentFields::priceOnLeave(edPriceWB->text(), Shoes::FS.decimalSeparator));
}
