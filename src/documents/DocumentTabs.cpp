#include "documents/DocumentsPart.h"

#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace platform::controls;

namespace {

QDateEdit* date(QWidget* parent, const char* name)
{
    auto* d = platform::make<QDateEdit>(parent, name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(u"dd.MM.yyyy"_s);
    return d;
}

QWidget* tab(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* w = platform::make<QWidget>(tabs, name);
    tabs->addTab(w, caption);
    return w;
}

// A panel holding one row of labelled controls.
QWidget* panel(QWidget* parent, const char* name, std::initializer_list<QWidget*> widgets)
{
    auto* p = platform::make<QWidget>(parent, name);
    auto* h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        w->setParent(p);
        h->addWidget(w);
    }
    h->addStretch(1);
    return p;
}

QPushButton* tnVedButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* b = button(parent, name, u"?"_s);
    b->setToolTip(hint);
    b->setFixedWidth(28);
    return b;
}

void setList(QComboBox* c, const QStringList& items, int selected)
{
    c->clear();
    c->addItems(items);
    if (selected >= 0 && selected < c->count())
        c->setCurrentIndex(selected);
}

void setTabShown(QWidget* page, bool shown)
{
    for (QWidget* p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            tabs->setTabVisible(tabs->indexOf(page), shown);
            return;
        }
}

// [Application] hOsu, 180 when it is no usable height.
int volumeSortPanelHeight()
{
    bool ok = false;
    const int h = AppSettings::read(AppSettings::hOsu).trimmed().toInt(&ok);
    return ok && h > 0 && h <= QWIDGETSIZE_MAX ? h : 180;
}

// Refuses a change of tab by mouse or keyboard while the guard says no.
class TabChangeGuard : public QObject
{
public:
    explicit TabChangeGuard(QWidget* bar) : QObject(bar) { bar->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            return !TDocumentsPart::PageControl1Changing();
        default:
            return false;
        }
    }
};

} // namespace

void TDocumentsPart::buildDocumentTabs(QTabWidget* pages)
{
    tsUtilisation = tab(pages, "tsUtilisation", u"Нанесение"_s);
    tsShablon = tab(pages, "tsShablon", u"Шаблон Excel"_s);
    tsFasovka = tab(pages, "tsFasovka", u"Фасовка"_s);
    tsIntroduse = tab(pages, "tsIntroduse", u"Ввод в оборот"_s);
    tsShipment = tab(pages, "tsShipment", u"Отгрузка"_s);
    tsReceipt = tab(pages, "tsReceipt", u"Вывод из оборота"_s);
    tsWriteoff = tab(pages, "tsWriteoff", u"Списание"_s);
    tsPriemka = tab(pages, "tsPriemka", u"Приемка"_s);
    tsNabor = tab(pages, "tsNabor", u"Наборы"_s);
    TabSheet6 = tab(pages, "TabSheet6", u"Формирование упаковки"_s);
    TabSheet9 = tab(pages, "TabSheet9", u"АТК"_s);
    tsReturn = tab(pages, "tsReturn", u"Возврат в оборот"_s);
    tsRemark = tab(pages, "tsRemark", u"Перемаркировка"_s);
    tsKorrekt = tab(pages, "tsKorrekt", u"Корректировка"_s);
    // The acceptance tab is never shown.
    pages->setTabVisible(pages->indexOf(tsPriemka), false);
    new TabChangeGuard(pages->tabBar());

    // "Нанесение"
    {
        auto* f = new QFormLayout(tsUtilisation);
        pAddFasovka = platform::make<QWidget>(tsUtilisation, "pAddFasovka");
        new QHBoxLayout(pAddFasovka);
        pAddFasovka->layout()->setContentsMargins(0, 0, 0, 0);
        pAddFasovka->hide();
        pReportStatus = platform::make<QLabel>(tsUtilisation, "pReportStatus");
        cbRep = list(tsUtilisation, "cbRep", {}, true);
        sbKvitance = button(tsUtilisation, "sbKvitance", u"Квитанция"_s);
        cbTipKod =
            list(tsUtilisation, "cbTipKod", {u"Единица товара"_s, u"Набор"_s, u"Групповая упаковка"_s});
        cbVidSrok = list(nullptr, "cbVidSrok",
                         {u"День"_s, u"Месяц"_s, u"Год"_s, u"Дата"_s, u"Нет"_s, u"Из шаблона"_s});
        edSrokDay = edit(nullptr, "edSrokDay");
        edSrokDay->setFixedWidth(50);
        dtpSrokGodn = date(nullptr, "dtpSrokGodn");
        pSrokGodn = panel(tsUtilisation, "pSrokGodn",
                          {new QLabel(u"Срок годности: "_s), cbVidSrok, edSrokDay, dtpSrokGodn});
        lbProduce = platform::make<QLabel>(tsUtilisation, "lbProduce");
        lbProduce->setText(u"Дата производства:"_s);
        dtpProduce = date(tsUtilisation, "dtpProduce");
        acbFias = list(nullptr, "acbFias", {}, true);
        pFias = panel(tsUtilisation, "pFias", {new QLabel(u"Идентификатор:"_s), acbFias});
        pAdresVib = panel(tsUtilisation, "pAdresVib", {});
        acbFiasUtil = list(nullptr, "acbFiasUtil", {}, true);
        acbFiasUtil->lineEdit()->setMaxLength(36);
        acbKppUtil = list(nullptr, "acbKppUtil", {}, true);
        acbKppUtil->lineEdit()->setMaxLength(9);
        pKppUtil = panel(nullptr, "pKppUtil", {new QLabel(u"КПП:"_s), acbKppUtil});
        acbAdresUtil = list(nullptr, "acbAdresUtil", {}, true);
        pFiasUtil = panel(tsUtilisation, "pFiasUtil",
                          {new QLabel(u"Место деятельности:"_s), acbFiasUtil, pKppUtil, acbAdresUtil});
        pNambers = panel(tsUtilisation, "pNambers", {});
        edAlk = edit(nullptr, "edAlk");
        edAlk->setFixedWidth(60);
        pAlk = panel(tsUtilisation, "pAlk",
                     {new QLabel(u"Фактическое содержание этилового спирта, %"_s), edAlk});
        platform::routeTypedKeys(edAlk, [this](QChar& key) { edAlkKeyPress(key); });
        cbBrak = list(tsUtilisation, "cbBrak",
                      {u"Брак"_s, u"Истек срок годности"_s, u"Лабораторные образцы "_s, u"Отзыв с рынка"_s,
                       u"Рекламации"_s, u"Тестирование продукта"_s, u"Демонстрационные образцы"_s,
                       u"Другие причины"_s, u"Утрата товаров"_s, u"Уничтожение товаров"_s,
                       u"Ликвидация предприятия"_s, u"Конфискация товаров"_s});
        for (QWidget* p : {pAlk, pFias, pAdresVib, pFiasUtil, pNambers})
            p->hide();
        auto* report = new QHBoxLayout();
        report->addWidget(cbRep, 1);
        report->addWidget(sbKvitance);
        f->addRow(pAddFasovka);
        f->addRow(pReportStatus);
        f->addRow(u"Отчет:"_s, report);
        f->addRow(u"Тип кода:"_s, cbTipKod);
        f->addRow(lbProduce, dtpProduce);
        f->addRow(pSrokGodn);
        f->addRow(u"Причина выбытия:"_s, cbBrak);
        f->addRow(pFias);
        f->addRow(pAdresVib);
        f->addRow(pFiasUtil);
        f->addRow(pNambers);
        f->addRow(pAlk);
    }
    // "Ввод в оборот"
    {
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
    }
    // "Отгрузка"
    {
        auto* f = new QFormLayout(tsShipment);
        edName_Resiv = edit(tsShipment, "edName_Resiv");
        INN_Resiv = edit(tsShipment, "INN_Resiv");
        INN_Resiv->setMaxLength(12);
        DocNamber = edit(tsShipment, "DocNamber");
        dtpShipment = date(tsShipment, "dtpShipment");
        cbNameWB = check(tsShipment, "cbNameWB", u"Наименования из акта"_s);
        cbNameWB->hide();
        cbEDO = check(tsShipment, "cbEDO", u"Отгрузка по ЭДО (УПД)"_s);
        cbEDO->setChecked(true);
        cbEDO->hide();
        ckbEaES = check(nullptr, "ckbEaES", u"Отгрузка (ЕАЭС)"_s);
        cbContryEAES = list(nullptr, "cbContryEAES");
        pEAES = panel(tsShipment, "pEAES", {new QLabel(u"Страна:"_s), cbContryEAES});
        pEaEsShip = panel(tsShipment, "pEaEsShip", {ckbEaES, pEAES});
        cbOSU = check(nullptr, "cbOSU", u"Объемно-сортовой учет"_s);
        pOsuShip = panel(tsShipment, "pOsuShip", {cbOSU});
        f->addRow(u"Получатель:"_s, edName_Resiv);
        f->addRow(u"ИНН получателя:"_s, INN_Resiv);
        f->addRow(u"Номер документа:"_s, DocNamber);
        f->addRow(u"Дата документа:"_s, dtpShipment);
        f->addRow(cbNameWB);
        f->addRow(pEaEsShip);
        f->addRow(pOsuShip);
        QObject::connect(ckbEaES, &QCheckBox::toggled, cbEDO, [this](bool on) { cbEDO->setChecked(!on); });
        QObject::connect(cbOSU, &QCheckBox::clicked, mainForm(), platform::guarded([this] { cbOSUClick(); }));
    }
    // "Вывод из оборота"
    {
        auto* receipt = new QHBoxLayout(tsReceipt);
        auto* f = new QFormLayout();
        receipt->addLayout(f, 1);
        // The side column: the marketplace panel, then the tab's commands.
        receiptSideColumn = new QVBoxLayout();
        receipt->addLayout(receiptSideColumn);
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
        place->setColumnStretch(1, 1);
        pFiasAdr->hide();
        receiptSideColumn->addWidget(pFiasAdr);
        pOpisan = panel(tsReceipt, "pOpisan", {});
        receiptSideColumn->addWidget(pOpisan);
    }
    // "Списание"
    {
        auto* f = new QFormLayout(tsWriteoff);
        DocKill = edit(tsWriteoff, "DocKill");
        DateKill = date(tsWriteoff, "DateKill");
        f->addRow(u"Номер документа:"_s, DocKill);
        f->addRow(u"Дата документа:"_s, DateKill);
    }
    // "Возврат в оборот"
    {
        auto* f = new QFormLayout(tsReturn);
        cbTipDokReturn = list(tsReturn, "cbTipDokReturn",
                              {u"Возврат при розничной реализации"_s, u"Возврат при дистанционной продаже"_s,
                               u"Возврат выведенного в целях, не связанных с продажей"_s,
                               u"Возврат от покупателя, приобретавшего не для продажи"_s,
                               u"Возврат выведенного по сделке с гос. тайной"_s});
        cbVidDokReturn = list(nullptr, "cbVidDokReturn", {u"Кассовый чек"_s, u"Товарный чек"_s, u"Прочее"_s});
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
        cbCostRet = check(nullptr, "cbCostRet", u"Оплаченный товар"_s);
        pCostRet = panel(tsReturn, "pCostRet", {cbCostRet});
        pCostRet->hide();
        pDopRet->hide();
        f->addRow(u"Тип возврата:"_s, cbTipDokReturn);
        f->addRow(pVidRet);
        f->addRow(pDokRet);
        f->addRow(pDopRet);
        f->addRow(pCostRet);
    }
    // "Перемаркировка"
    {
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
    }
    // "Корректировка"
    {
        auto* f = new QFormLayout(tsKorrekt);
        cbVidDocKorr = list(nullptr, "cbVidDocKorr", GroupTables::basePermits());
        edNameDokKorr = edit(nullptr, "edNameDokKorr");
        dtpDateSertKorr = date(nullptr, "dtpDateSertKorr");
        pDeclaration = panel(tsKorrekt, "pDeclaration",
                             {new QLabel(u"Документ:"_s), cbVidDocKorr, edNameDokKorr, dtpDateSertKorr});
        sbSpravTNVed = tnVedButton(nullptr, "sbSpravTNVed", u"Выбрать код"_s);
        f->addRow(panel(tsKorrekt, "pTnVedKor", {new QLabel(u"ТН ВЭД:"_s), sbSpravTNVed}));
        f->addRow(pDeclaration);
        pSrokGodnKor = platform::make<QWidget>(tsKorrekt, "pSrokGodnKor");
        pVsdKor = platform::make<QWidget>(tsKorrekt, "pVsdKor");
        pVsdKor->setFixedHeight(1);
        f->addRow(pSrokGodnKor);
        f->addRow(pVsdKor);
    }
    connectDocumentFields();
}

void TDocumentsPart::applyGroupLayout(const GroupTables::Layout& g)
{
    using GroupTables::Eaes;
    // The base state.
    cbOSU->setChecked(false);
    cbOSU->hide();
    pOsuShip->hide();
    ckbEaES->setChecked(false);
    ckbEaES->hide();
    pEaEsShip->hide();
    pEAES->hide();
    pOSU->hide();
    sbVivodXml->setEnabled(true);
    cboxOSU->setChecked(false);
    cboxOSU->setEnabled(false);
    pSposobOSU->hide();
    for (QWidget* p : {pAlk, pFias, pAdresVib, pFiasUtil, pNambers, pAddFasovka})
        p->hide();
    cbAddFasovka->setChecked(false);
    pSrokGodn->show();
    dtpProduce->show();
    lbProduce->show();
    cbTipKod->setCurrentIndex(0);
    pReportStatus->setStyleSheet(u"color: maroon;"_s);
    pReportStatus->setText(u"        Список отчетов, на которые не получена квитанция"_s);
    sbKvitance->setEnabled(false);
    setTabShown(tsKorrekt, true);
    pDeclaration->show();
    pSrokGodnKor->show();
    pVsdKor->setFixedHeight(1);
    for (QWidget* page : {tsNabor, tsReturn, tsRemark, tsWriteoff})
        setTabShown(page, true);
    setTabShown(tsFasovka, false);
    sgOldKod->setCells(1, 0, u"Предыдущий код (не обязательно)"_s);
    cbSertDoc->show();
    cbSertDocClick();
    pSertVvod->show();

    // The lists: base entries, then the group's additions.
    QStringList permits = GroupTables::basePermits();
    if (g.permitGosReg)
        permits << u"Свидетельство о гос. регистрации"_s;
    setList(cbVvodVid, GroupTables::baseVvodVid() + g.vvodVid, 0);
    setList(cbSertSootv, g.emptyIntroductionPermits ? QStringList() : permits, 1);
    setList(cbVidSert, permits, 1);
    setList(cbVidDocKorr, permits, 1);
    setList(cbReasonRemark, GroupTables::baseReasonRemark().mid(0, g.remarkFirstTwo ? 2 : -1), 0);
    setList(cbPrichina, GroupTables::basePrichina() + g.prichina, 0);
    if (QComboBox* packages = mainForm()->findChild<QComboBox*>(u"cbTypeUpak"_s))
        setList(packages, GroupTables::basePackages().mid(0, g.packagesWithoutSet ? 3 : -1), 1);
    if (!g.eaesCountries.isEmpty())
        setList(cbContryEAES, g.eaesCountries, 0);

    // The group's changes.
    setTabShown(tsUtilisation, g.utilisationTab);
    if (g.hideNabor)
        setTabShown(tsNabor, false);
    if (g.hideReturn)
        setTabShown(tsReturn, false);
    if (g.hideWriteoff)
        setTabShown(tsWriteoff, false);
    pFias->setVisible(g.showFias);
    pAdresVib->setVisible(g.showFias);
    if (g.hideSrokGodn)
        pSrokGodn->hide();
    pNambers->setVisible(g.showNambers);
    pAlk->setVisible(g.showAlk);
    pFiasUtil->setVisible(g.showFiasUtil);
    pAddFasovka->setVisible(g.showAddFasovka);
    if (g.hideSrokGodnKor)
        pSrokGodnKor->hide();
    if (g.hideDeclaration)
        pDeclaration->hide();
    pVsdKor->setFixedHeight(g.vsdKorHeight);
    if (g.eaes != Eaes::Keep) {
        pEaEsShip->show();
        ckbEaES->setVisible(g.eaes == Eaes::Shown);
    }
    if (g.osuShipment) {
        cbOSU->show();
        pOsuShip->show();
    }
    if (g.remarkRequiresOldCode) {
        cbSertDoc->hide();
        pSertDoc->hide();
        sgOldKod->setCells(1, 0, u"Предыдущий код (ОБЯЗАТЕЛЬНО!)"_s);
    }
}

void TDocumentsPart::cbSertDocClick()
{
    pSertDoc->setVisible(cbSertDoc->isChecked());
}

void TDocumentsPart::cbOSUClick()
{
    if (cbOSU->isChecked()) {
        cboxOSU->setChecked(true);
        pEaEsShip->hide();
        pOSU->setFixedHeight(volumeSortPanelHeight());
        pOSU->show();
    } else {
        cboxOSU->setChecked(false);
        pOSU->hide();
        pEaEsShip->show();
    }
}

bool TDocumentsPart::PageControl1Changing()
{
    return !platform::isBusy();
}

void TDocumentsPart::edAlkKeyPress(QChar& key)
{
    const QString text = edAlk->text();
    if (key == QChar(8))
        return;
    if (key == u',' || key == u'.') {
        // The key filter only passes or drops keys: a comma is typed as a point here.
        if (!text.contains(u'.'))
            edAlk->insert(u"."_s);
        key = QChar();
        return;
    }
    if (key.isDigit()) {
        const int point = text.indexOf(u'.');
        const int caret = edAlk->cursorPosition();
        if (point >= 0 && caret > point && text.size() - point - 1 >= 1)
            key = QChar();
        return;
    }
    key = QChar();
}
