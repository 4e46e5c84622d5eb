#include "documents/UtilisationTabs.h"

#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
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

void TUtilisationTabs::buildUtilisationTabs(QTabWidget* pages)
{
    tsUtilisation = tab(pages, "tsUtilisation", u"Нанесение"_s);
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

        auto* row = new QWidget(tsUtilisation);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        sbOtchet = button(row, "sbOtchet", u"Отправить отчет о нанесении"_s);
        cbCheckUtil = check(row, "cbCheckUtil", QString());
        cbCheckUtil->setToolTip(u"Проверка перед нанесением"_s);
        h->addWidget(cbCheckUtil);
        h->addWidget(sbOtchet, 1);
        appendToTab(tsUtilisation, row);
        QObject::connect(cbVidSrok, qOverload<int>(&QComboBox::activated), mainForm(),
                         platform::guarded(this, &TUtilisationTabs::cbVidSrokSelect));
    }
    tsShablon = tab(pages, "tsShablon", u"Шаблон Excel"_s);
    tsFasovka = tab(pages, "tsFasovka", u"Фасовка"_s);
    cbAddFasovka = check(tsFasovka, "cbAddFasovka", u"Добавить переменные характеристики к кодам"_s);
    cbAddFasovka->hide();
    appendToTab(tsFasovka, cbAddFasovka);
}

void TUtilisationTabs::applyUtilisationGroup(const GroupTables::Layout& g)
{
    // The base state.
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
    setTabShown(tsFasovka, false);

    // The group's changes.
    setTabShown(tsUtilisation, g.utilisationTab);
    pFias->setVisible(g.showFias);
    pAdresVib->setVisible(g.showFias);
    if (g.hideSrokGodn)
        pSrokGodn->hide();
    pNambers->setVisible(g.showNambers);
    pAlk->setVisible(g.showAlk);
    pFiasUtil->setVisible(g.showFiasUtil);
    pAddFasovka->setVisible(g.showAddFasovka);
}

void TUtilisationTabs::sizeUtilisationPlace(bool organisation)
{
    acbFiasUtil->setFixedWidth(organisation ? 265 : 401);
    pKppUtil->setVisible(organisation);
}

void TUtilisationTabs::cbVidSrokSelect()
{
    pAlk->setVisible(Shoes::KodTG == QLatin1String("chemistry"));
}

void TUtilisationTabs::edAlkKeyPress(QChar& key)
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
