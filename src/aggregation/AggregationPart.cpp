/*
 * Creates the controls of the package and ATK tabs, adds the tabs as pages and keeps pointers to
 * the controls in the part's members. buildPackageTab has to run before fillPackageTypes and
 * cbTipOperazChange, which use its controls without a null test; actionSsccPosition can be asked
 * earlier. The operation list is the one control connected here, and its change shows or withdraws
 * the kill-all panel.
 */
#include "aggregation/AggregationPart.h"

#include "platform/Guarded.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::controls::button;
using platform::controls::check;

void TAggregationPart::buildPackageTab(QTabWidget* pages)
{
    TabSheet6 = platform::make<QWidget>(pages, "TabSheet6");
    pages->addTab(TabSheet6, u"Формирование упаковки"_s);
    QWidget* page = TabSheet6;
    auto* v = new QVBoxLayout(page);
    pActionSSCC = platform::make<QWidget>(page, "pActionSSCC");
    auto* action = new QHBoxLayout(pActionSSCC);
    action->setContentsMargins(0, 0, 0, 0);
    // actionSsccPosition hands out the choice as a position, so reordering these captions changes
    // what its callers get.
    cbActionSSCC =
        platform::controls::list(pActionSSCC, "cbActionSSCC",
                                 {u"Создание единичной упаковки"_s, u"Агрегация в упаковки любого типа"_s});
    cbActionSSCC->setCurrentIndex(0);
    auto* help = button(pActionSSCC, "cbHelpAgregation", u"?"_s);
    help->setToolTip(u"Просмотр инструкции на сайте"_s);
    action->addWidget(new QLabel(u"Действия:"_s, pActionSSCC));
    action->addWidget(cbActionSSCC, 1);
    action->addWidget(help);
    v->addWidget(pActionSSCC);
    // Left empty here; fillPackageTypes supplies the types.
    cbTypeUpak = platform::controls::list(page, "cbTypeUpak");
    v->addWidget(cbTypeUpak);
    auto* operation = new QHBoxLayout();
    // cbTipOperazChange compares these captions as text, so both places must be changed together.
    cbTipOperaz = platform::controls::list(page, "cbTipOperaz", {u"Добавление"_s, u"Изъятие"_s});
    cbTipOperaz->setCurrentIndex(0);
    operation->addWidget(new QLabel(u"Операция с упаковкой:"_s, page));
    operation->addWidget(cbTipOperaz, 1);
    v->addLayout(operation);
    // Under the operation: shown for "Изъятие" only.
    pKillAll = platform::make<QWidget>(page, "pKillAll");
    auto* killAll = new QHBoxLayout(pKillAll);
    killAll->setContentsMargins(0, 0, 0, 0);
    cbKillAll = check(pKillAll, "cbKillAll", u"Расформировать все упаковки из таблицы"_s);
    cbKillAll->hide();
    killAll->addWidget(cbKillAll);
    // Set by hand to match "Добавление" chosen above, because the handler is not connected yet and
    // did not run for that choice.
    pKillAll->hide();
    v->addWidget(pKillAll);
    // Connected once the panel and its check box exist, as the handler uses both. With the page as
    // context, the connection ends when the page is destroyed.
    QObject::connect(cbTipOperaz, &QComboBox::currentIndexChanged, page,
                     platform::guarded([this] { cbTipOperazChange(); }));

    auto* buttons = new QHBoxLayout();
    btnSSCCGet = button(page, "btnSSCCGet", u"Запросить агрегаты"_s);
    sbCheckSSCC = button(page, "sbCheckSSCC", u"Проверить"_s);
    bDivSScc = button(page, "bDivSScc", u"Распределить по SSCC"_s);
    bDivKitu = button(page, "bDivKitu", u"Распределить по КИТУ"_s);
    sbPrintAllSSCC = button(page, "sbPrintAllSSCC", u"Распечатать все SSCC"_s);
    sbSaveSsccExcel = button(page, "sbSaveSsccExcel", u"Сохранить для распечатки"_s);
    // The order in this list is the order from left to right; the stretch added after it takes the
    // spare width.
    for (QPushButton* b : {btnSSCCGet, sbCheckSSCC, bDivSScc})
        buttons->addWidget(b);
    buttons->addStretch(1);
    v->addLayout(buttons);
    auto* prints = new QHBoxLayout();
    for (QPushButton* b : {bDivKitu, sbPrintAllSSCC, sbSaveSsccExcel})
        prints->addWidget(b);
    prints->addStretch(1);
    v->addLayout(prints);
    btnAgregat = button(page, "btnAgregat", u"Отправить в ГИС МТ"_s);
    v->addWidget(btnAgregat);
    v->addStretch(1);
}

void TAggregationPart::buildAtkTab(QTabWidget* pages)
{
    TabSheet9 = platform::make<QWidget>(pages, "TabSheet9");
    pages->addTab(TabSheet9, u"АТК"_s);
    QWidget* page = TabSheet9;
    auto* v = new QVBoxLayout(page);
    sbAtkGet = button(page, "sbAtkGet", u"Запросить ATK"_s);
    v->addWidget(sbAtkGet, 0, Qt::AlignLeft);
    // The direct-exchange switch places and sizes the two by pixels: no layout.
    auto* row = new QWidget(page);
    // Without a layout the row gets no size from its buttons, so it is given here: 27 holds their
    // height of 25, and 440 holds the right edge of the second, 256 + 174 = 430.
    row->setFixedHeight(27);
    row->setMinimumWidth(440);
    sbATK_XML = button(row, "sbATK_XML", u"Создать файл"_s);
    sbATK_XML->setGeometry(0, 0, 255, 25);
    btnATK = button(row, "btnATK", u"Отправить в ГИС МТ"_s);
    btnATK->setGeometry(256, 0, 174, 25);
    v->addWidget(row);
    v->addStretch(1);
}

void TAggregationPart::fillPackageTypes(const QStringList& types)
{
    cbTypeUpak->clear();
    cbTypeUpak->addItems(types);
    // A single type stays chosen as the first entry, and an empty list leaves no choice (index
    // -1).
    if (cbTypeUpak->count() > 1)
        cbTypeUpak->setCurrentIndex(1);
}

int TAggregationPart::actionSsccPosition() const
{
    // Before the tab is built this answers 0, the same as the first action.
    return cbActionSSCC ? cbActionSSCC->currentIndex() : 0;
}

void TAggregationPart::cbTipOperazChange()
{
    if (cbTipOperaz->currentText() == u"Изъятие"_s) {
        pKillAll->show();
        cbKillAll->setText(u"Очистить все упаковки из таблицы"_s);
    } else if (cbTipOperaz->currentText() == u"Добавление"_s) {
        // The tick is cleared along with hiding the panel, so that a choice made for "Изъятие"
        // does not stay set out of sight.
        cbKillAll->setChecked(false);
        pKillAll->hide();
    }
}
