/*
 * Builds the code-application page, creates the template and packing pages beside it, and wires
 * their controls to handlers. buildUtilisationTabs() has to run first, because it fills the widget
 * pointers that the remaining methods use without checking them. After that,
 * applyUtilisationGroup() picks the fields a product group needs, and sizeUtilisationPlace() fits
 * the place row to the kind of participant. PageControl1Change() switches the shared code grid
 * between row selection and cell editing as the current page changes, and edAlkKeyPress() filters
 * typing in the alcohol field.
 */
#include "documents/UtilisationTabs.h"

#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;

namespace {

// The list of sent reports is filled from the file each time it drops down.
class DropDownList : public QComboBox
{
public:
    // The callback is fixed at construction and may capture its owner, as the one for cbRep does,
    // so that owner has to stay alive for as long as this widget can be opened.
    DropDownList(QWidget* parent, std::function<void()> onDropDown)
        : QComboBox(parent), m_onDropDown(std::move(onDropDown))
    {
    }
    void showPopup() override
    {
        // The refill has to come before the base call: QComboBox::showPopup() opens nothing when
        // the list has no items, and it sizes the pop-up by the items it finds at that moment.
        platform::guarded(m_onDropDown)();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_onDropDown;
};

} // namespace

// Widgets are made first, laid out second and connected last, so the values set while building
// reach no handler connected at the end. Rows appear in the order of the addRow() calls, not in
// the order of creation, so a row is moved by moving its addRow().
void TUtilisationTabs::buildUtilisationTabs(QTabWidget* tabs)
{
    pages = tabs;
    tsUtilisation = tab(pages, "tsUtilisation", u"Нанесение"_s);
    QWidget* form = mainForm();
    {
        auto* f = new QFormLayout(tsUtilisation);
        pAddFasovka = platform::make<QWidget>(tsUtilisation, "pAddFasovka");
        new QHBoxLayout(pAddFasovka);
        pAddFasovka->layout()->setContentsMargins(0, 0, 0, 0);
        cbAddFasovka = check(pAddFasovka, "cbAddFasovka", u"Добавить переменные характеристики к кодам"_s);
        pAddFasovka->layout()->addWidget(cbAddFasovka);
        // A crowded tab squeezes the rows it can: the switch keeps its line.
        pAddFasovka->setMinimumHeight(cbAddFasovka->sizeHint().height());
        pAddFasovka->hide();

        cbOtchet = list(tsUtilisation, "cbOtchet", {u"Нанесение"_s, u"Отбраковка"_s});
        cbOtchet->setCurrentIndex(0);

        // The list of sent reports, opened and closed by its caption's check box.
        pKvit = platform::make<QWidget>(tsUtilisation, "pKvit");
        auto* kv = new QVBoxLayout(pKvit);
        kv->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QWidget(pKvit);
        auto* ch = new QHBoxLayout(caption);
        ch->setContentsMargins(0, 0, 0, 0);
        sbWievKvit = check(caption, "sbWievKvit", QString());
        pReportStatus = platform::make<QLabel>(caption, "pReportStatus");
        pReportStatus->setText(u"          Список отчетов, на которые не получены квитанции"_s);
        ch->addWidget(sbWievKvit);
        ch->addWidget(pReportStatus, 1);
        auto* listRow = new QWidget(pKvit);
        auto* lr = new QHBoxLayout(listRow);
        lr->setContentsMargins(0, 0, 0, 0);
        // QComboBox has no signal for an opening list, hence the subclass. It is made with plain
        // new, so its object name is set by hand on the next line.
        cbRep = new DropDownList(listRow, [this] { cbRepDropDown(); });
        cbRep->setObjectName(u"cbRep"_s);
        cbRep->setEditable(true);
        sbStatusReport = button(listRow, "sbStatusReport", u"Статус"_s);
        sbKvitance = button(listRow, "sbKvitance", u"Квитанция"_s);
        lr->addWidget(cbRep, 1);
        lr->addWidget(sbStatusReport);
        lr->addWidget(sbKvitance);
        kv->addWidget(caption);
        kv->addWidget(listRow);
        // The block starts closed: the row with the list and its buttons is hidden and the height
        // is pinned to the caption alone. Opening it takes both a visible row and a larger fixed
        // height.
        listRow->hide();
        pKvit->setFixedHeight(21);
        edStatUtil = edit(tsUtilisation, "edStatUtil");
        edStatUtil->hide();
        tmOtchet = new QTimer(form);
        tmOtchet->setObjectName(u"tmOtchet"_s);
        // One start gives one timeout. As the timer is single-shot, each further poll needs a new
        // start, and a slow answer cannot be overtaken by repeated ticks.
        tmOtchet->setInterval(ReportList::Polling::kFirstWait);
        tmOtchet->setSingleShot(true);

        cbTipKod = list(nullptr, "cbTipKod", {u"Единица товара"_s, u"Набор"_s, u"Групповая упаковка"_s});
        pTipStatus = panel(tsUtilisation, "pTipStatus", {new QLabel(u"Тип кода:"_s), cbTipKod});
        cbVidSrok = list(nullptr, "cbVidSrok",
                         {u"День"_s, u"Месяц"_s, u"Год"_s, u"Дата"_s, u"Нет"_s, u"Из шаблона"_s});
        // No kind of expiry is chosen at first, so code reading currentIndex() before a choice
        // gets -1 and must not use it as a position in the list.
        cbVidSrok->setCurrentIndex(-1);
        edSrokDay = edit(nullptr, "edSrokDay");
        // Four characters cap the typed term at 9999, whichever unit is chosen beside it.
        edSrokDay->setMaxLength(4);
        edSrokDay->setFixedWidth(50);
        dtpSrokGodn = date(nullptr, "dtpSrokGodn");
        dtpSrokGodn->setToolTip(u"Дата окончания срока годности"_s);
        dtpSrokGodn->setEnabled(false);
        pSrokGodn = panel(tsUtilisation, "pSrokGodn",
                          {new QLabel(u"Срок годности: "_s), cbVidSrok, edSrokDay, dtpSrokGodn});
        lbProduce = platform::make<QLabel>(tsUtilisation, "lbProduce");
        lbProduce->setText(u"Дата производства:"_s);
        dtpProduce = date(tsUtilisation, "dtpProduce");
        dtpProduce->setToolTip(u"Дата производства"_s);

        acbFias = list(nullptr, "acbFias", {}, true);
        acbFias->setToolTip(u"Идентификатор ВЕТИС места осуществления деятельности"_s);
        acbFias->setMinimumWidth(280);
        bbGetFias = button(nullptr, "bbGetFias", u"..."_s);
        bbGetFias->setToolTip(u"Запросить места осуществления деятельности"_s);
        pFias = panel(tsUtilisation, "pFias", {new QLabel(u"id МОД ВЕТИС:"_s), acbFias, bbGetFias});
        edAdresVib = list(nullptr, "edAdresVib", {}, true);
        edAdresVib->setMinimumWidth(220);
        edKPP = list(nullptr, "edKPP", {}, true);
        bbMyFias = button(nullptr, "bbMyFias", u"Запросить ФИАС ID адреса"_s);
        pAdresVib = panel(
            tsUtilisation, "pAdresVib",
            {new QLabel(u"Адрес производства: "_s), edAdresVib, new QLabel(u"КПП:"_s), edKPP, bbMyFias});

        acbFiasUtil = list(nullptr, "acbFiasUtil", {}, true);
        // lineEdit() is null for a combo box that is not editable, so this list and acbKppUtil
        // must stay editable. The limits follow the identifiers: a FIAS code is a GUID of 32 hex
        // digits and 4 hyphens, 36 characters together, and a KPP has 9.
        acbFiasUtil->lineEdit()->setMaxLength(36);
        acbKppUtil = list(nullptr, "acbKppUtil", {}, true);
        acbKppUtil->lineEdit()->setMaxLength(9);
        pKppUtil = panel(nullptr, "pKppUtil", {new QLabel(u"КПП:"_s), acbKppUtil});
        acbAdresUtil = list(nullptr, "acbAdresUtil", {}, true);
        acbAdresUtil->setMinimumWidth(300);
        bbMyModUtil = button(nullptr, "bbMyModUtil", u"..."_s);
        bbMyModUtil->setToolTip(u"Запросить места осуществления деятельности"_s);
        bbAddModUtil = button(nullptr, "bbAddModUtil", u"+"_s);
        bbAddModUtil->setToolTip(u"Добавить место осуществления деятельности (МОД)"_s);
        // This panel has two lines, so it is put together by hand. Its fields were made without a
        // parent; setParent() hands them to pFiasUtil, which then shows, hides and destroys them
        // together with itself.
        pFiasUtil = platform::make<QWidget>(tsUtilisation, "pFiasUtil");
        {
            auto* v = new QVBoxLayout(pFiasUtil);
            v->setContentsMargins(0, 0, 0, 0);
            auto* first = new QHBoxLayout();
            first->addWidget(new QLabel(u"Код ФИАС: "_s, pFiasUtil));
            acbFiasUtil->setParent(pFiasUtil);
            pKppUtil->setParent(pFiasUtil);
            bbMyModUtil->setParent(pFiasUtil);
            first->addWidget(acbFiasUtil);
            first->addWidget(pKppUtil);
            first->addStretch(1);
            first->addWidget(bbMyModUtil);
            auto* second = new QHBoxLayout();
            second->addWidget(new QLabel(u"Адрес: "_s, pFiasUtil));
            acbAdresUtil->setParent(pFiasUtil);
            bbAddModUtil->setParent(pFiasUtil);
            second->addWidget(acbAdresUtil, 1);
            second->addWidget(bbAddModUtil);
            v->addLayout(first);
            v->addLayout(second);
        }
        // The wide setting matches the one sizeUtilisationPlace() uses for a participant that is
        // not an organisation.
        acbFiasUtil->setFixedWidth(401);
        acbKppUtil->setFixedWidth(100);
        bbMyModUtil->setFixedWidth(32);
        bbAddModUtil->setFixedWidth(32);
        for (QComboBox* c : {acbFiasUtil, acbKppUtil, acbAdresUtil})
            setPlaceFieldStyle(c, PlaceFieldStyle::Plain);

        edPart = edit(nullptr, "edPart");
        edSer = edit(nullptr, "edSer");
        pNambers = panel(tsUtilisation, "pNambers",
                         {new QLabel(u"Номер партии : "_s), edPart, new QLabel(u"Номер серии : "_s), edSer});
        edAlk = edit(nullptr, "edAlk");
        edAlk->setText(u"0"_s);
        edAlk->setToolTip(u"Фактическое содержание этилового спирта, %"_s);
        edAlk->setFixedWidth(60);
        pAlk = panel(tsUtilisation, "pAlk", {new QLabel(u"Спирт, %:"_s), edAlk});
        // The filters get the key by reference and can change it before the field does: a key
        // reset to a null QChar is dropped, anything left alone is typed.
        platform::routeTypedKeys(edAlk, [this](QChar& key) { edAlkKeyPress(key); });
        platform::routeTypedKeys(edSrokDay, [this](QChar& key) { edSrokDayKeyPress(key); });
        cbBrak = list(nullptr, "cbBrak",
                      {u"Брак"_s, u"Истек срок годности"_s, u"Лабораторные образцы "_s, u"Отзыв с рынка"_s,
                       u"Рекламации"_s, u"Тестирование продукта"_s, u"Демонстрационные образцы"_s,
                       u"Другие причины"_s, u"Утрата товаров"_s, u"Уничтожение товаров"_s,
                       u"Ликвидация предприятия"_s, u"Конфискация товаров"_s});
        cbBrak->setCurrentIndex(0);
        pBrak = panel(tsUtilisation, "pBrak", {new QLabel(u"Причина:  "_s), cbBrak});
        // The optional panels start hidden. All of them except pBrak are shown by
        // applyUtilisationGroup() according to the group.
        for (QWidget* p : {pAlk, pFias, pAdresVib, pFiasUtil, pNambers, pBrak})
            p->hide();

        // The label and the date editor were created on the tab itself; adding them to this layout
        // moves them under the row widget. They are still shown and hidden one by one, not through
        // the row.
        auto* produce = new QWidget(tsUtilisation);
        auto* ph = new QHBoxLayout(produce);
        ph->setContentsMargins(0, 0, 0, 0);
        ph->addWidget(lbProduce);
        ph->addWidget(dtpProduce);
        ph->addStretch(1);
        f->addRow(pAddFasovka);
        f->addRow(pKvit);
        f->addRow(u"Отчет:"_s, cbOtchet);
        f->addRow(pTipStatus);
        f->addRow(produce);
        f->addRow(pSrokGodn);
        f->addRow(pBrak);
        f->addRow(pFias);
        f->addRow(pAdresVib);
        f->addRow(pFiasUtil);
        f->addRow(pNambers);
        f->addRow(pAlk);

        auto* row = new QWidget(tsUtilisation);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        sbOtchet = button(row, "sbOtchet", u"Отправить отчет о нанесении"_s);
        // The report cannot be sent straight after building: the button waits for other code to
        // enable it. The check beside it starts ticked and locked.
        sbOtchet->setEnabled(false);
        cbCheckUtil = check(row, "cbCheckUtil", QString());
        cbCheckUtil->setToolTip(u"Проверка перед нанесением"_s);
        cbCheckUtil->setChecked(true);
        cbCheckUtil->setEnabled(false);
        h->addWidget(cbCheckUtil);
        h->addWidget(sbOtchet, 1);
        appendToTab(tsUtilisation, row);
    }
    tsShablon = tab(pages, "tsShablon", u"Шаблон Excel"_s);
    buildTemplateTab();
    // The template page starts hidden; CheckShablonUtil() brings it forward when the loaded data
    // has a problem.
    setTabShown(tsShablon, false);
    tsFasovka = tab(pages, "tsFasovka", u"Фасовка"_s);
    buildPackingTab();

    using T = TUtilisationTabs;
    // The form is the context object of these connections, so Qt drops them when the form is
    // destroyed. activated() fires for a user's choice only: code that calls setCurrentIndex() on
    // these lists must run the handler itself if its effect is wanted.
    QObject::connect(cbVidSrok, qOverload<int>(&QComboBox::activated), form,
                     platform::guarded(this, &T::cbVidSrokSelect));
    QObject::connect(cbOtchet, qOverload<int>(&QComboBox::activated), form,
                     platform::guarded(this, &T::cbOtchetChange));
    QObject::connect(sbOtchet, &QPushButton::clicked, form, platform::guarded(this, &T::sbOtchetClick));
    // textEdited() follows each change the user types, editingFinished() follows Enter or loss of
    // focus. A setText() from code raises neither, so the handler can write to the field without
    // calling itself.
    QObject::connect(edSrokDay, &QLineEdit::textEdited, form, platform::guarded(this, &T::edSrokDayExit));
    QObject::connect(edSrokDay, &QLineEdit::editingFinished, form,
                     platform::guarded(this, &T::edSrokDayExit));
    // Unlike the signals above, dateChanged() also fires when code sets a new date.
    QObject::connect(dtpProduce, &QDateEdit::dateChanged, form,
                     platform::guarded(this, &T::dtpProduceChange));
    // The date picked in the calendar is the editor's once the pop-up has closed.
    QObject::connect(dtpProduce->calendarWidget(), &QCalendarWidget::clicked, form,
                     platform::guarded(this, &T::dtpProduceCloseUp), Qt::QueuedConnection);
    // A date typed by hand never passes through the calendar, so leaving the editor runs the same
    // handler as a click on a day.
    QObject::connect(dtpProduce, &QDateEdit::editingFinished, form,
                     platform::guarded(this, &T::dtpProduceCloseUp));
    QObject::connect(cbTipKod, qOverload<int>(&QComboBox::activated), form,
                     platform::guarded(this, &T::cbTipKodSelect));
    QObject::connect(cbAddFasovka, &QCheckBox::toggled, form, platform::guarded(this, &T::cbAddFasovkaClick));
    QObject::connect(tmOtchet, &QTimer::timeout, form, platform::guarded(this, &T::tmOtchetTimer));
    QObject::connect(sbStatusReport, &QPushButton::clicked, form,
                     platform::guarded(this, &T::sbStatusReportClick));
    QObject::connect(sbKvitance, &QPushButton::clicked, form, platform::guarded(this, &T::sbKvitanceClick));
    QObject::connect(sbWievKvit, &QCheckBox::toggled, form, platform::guarded(this, &T::sbWievKvitClick));
    QObject::connect(bbMyModUtil, &QPushButton::clicked, form, platform::guarded(this, &T::bbMyModUtilClick));
    QObject::connect(bbAddModUtil, &QPushButton::clicked, form,
                     platform::guarded(this, &T::bbAddModUtilClick));
    QObject::connect(acbAdresUtil, qOverload<int>(&QComboBox::activated), form,
                     platform::guarded(this, &T::acbAdresUtilSelect));
    QObject::connect(acbKppUtil, qOverload<int>(&QComboBox::activated), form,
                     platform::guarded(this, &T::acbKppUtilSelect));
    QObject::connect(bbGetFias, &QPushButton::clicked, form, platform::guarded(this, &T::bbGetFiasClick));
    QObject::connect(bbMyFias, &QPushButton::clicked, form, platform::guarded(this, &T::bbMyFiasClick));
    // Connected after the pages exist, so adding the first of them does not call the handler. With
    // no current page the index is -1 and widget() gives null, which counts as a page other than
    // packing.
    QObject::connect(pages, &QTabWidget::currentChanged, form,
                     platform::guarded([this](int index) { PageControl1Change(pages->widget(index)); }));
}

// Everything a former group may have left visible is undone before the new layout is applied, so
// the result does not depend on which group was active before. The report kind in cbOtchet is kept
// and has the last word.
void TUtilisationTabs::applyUtilisationGroup(const GroupTables::Layout& g)
{
    // The base state.
    for (QWidget* p : {pAlk, pFias, pAdresVib, pFiasUtil, pNambers, pAddFasovka})
        p->hide();
    // Clearing a ticked box emits toggled() and so runs cbAddFasovkaClick(); a box already clear
    // emits nothing. The packing page is hidden further down, after that handler has run.
    cbAddFasovka->setChecked(false);
    pSrokGodn->show();
    dtpProduce->show();
    lbProduce->show();
    // This reset does not emit activated(), so cbTipKodSelect() is not run by it.
    cbTipKod->setCurrentIndex(0);
    cbRepSelect();
    setTabShown(tsFasovka, false);

    // The group's changes.
    setTabShown(tsUtilisation, g.utilisationTab);
    // The VETIS place and the production address share one flag and appear together.
    pFias->setVisible(g.showFias);
    pAdresVib->setVisible(g.showFias);
    // The base state has already shown the expiry panel, so the flag only needs to take it away.
    if (g.hideSrokGodn)
        pSrokGodn->hide();
    pNambers->setVisible(g.showNambers);
    pAlk->setVisible(g.showAlk);
    pFiasUtil->setVisible(g.showFiasUtil);
    pAddFasovka->setVisible(g.showAddFasovka);
    // A dropout report shows neither the expiry nor the alcohol content.
    if (cbOtchet->currentIndex() == 1) {
        // This must stay after the group's changes: with showAlk set, the line above would
        // otherwise leave the alcohol panel visible in a dropout report.
        pSrokGodn->hide();
        pAlk->hide();
    }
}

void TUtilisationTabs::sizeUtilisationPlace(bool organisation)
{
    // The FIAS field gives up 136 pixels, from 401 to 265, to make room for the KPP on the same
    // line.
    acbFiasUtil->setFixedWidth(organisation ? 265 : 401);
    // Showing the KPP while pFiasUtil is hidden displays nothing yet; it appears when the whole
    // panel does.
    pKppUtil->setVisible(organisation);
}

void TUtilisationTabs::PageControl1Change(QWidget* page)
{
    const bool packing = page == tsFasovka;
    // What was typed is kept before the cells become read-only.
    if (!packing)
        sgKod->closeCellEditor();
    // Editing has to be allowed before edit() is called below, since a read-only cell opens no
    // editor.
    sgKod->setEditable(packing);
    // Packing works on single cells; on other pages a click takes the whole code row.
    sgKod->setSelectionBehavior(packing ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    // The user can drag column widths only while packing; elsewhere they change from code alone.
    sgKod->horizontalHeader()->setSectionResizeMode(packing ? QHeaderView::Interactive : QHeaderView::Fixed);
    if (packing)
        sgKod->edit(sgKod->currentIndex());
}

void TUtilisationTabs::edAlkKeyPress(QChar& key)
{
    // This is the text before the key is applied, so the checks below judge the field as it stands
    // and not the result of the key.
    const QString text = edAlk->text();
    // Character 8 is Backspace, which has to pass or the field could not be corrected.
    if (key == QChar(8))
        return;
    if (key == u',' || key == u'.') {
        // The key filter only passes or drops keys: a comma is typed as a point here.
        if (!text.contains(u'.'))
            edAlk->insert(u"."_s);
        // The point has been inserted above or is already there, so the key itself is dropped;
        // passing it on would add a second separator.
        key = QChar();
        return;
    }
    if (key.isDigit()) {
        const int point = text.indexOf(u'.');
        const int caret = edAlk->cursorPosition();
        // A digit is dropped when the caret is behind the point and a decimal is already there. In
        // "4.5" with the caret at the end, point is 1, caret is 3 and 3 - 1 - 1 = 1, so the key
        // goes. In "4." the count is 0 and the digit passes; before the point digits pass too, so
        // "4.5" can become "14.5".
        if (point >= 0 && caret > point && text.size() - point - 1 >= 1)
            key = QChar();
        return;
    }
    // Whatever was not handled above, such as letters, signs and spaces, is dropped.
    key = QChar();
}
