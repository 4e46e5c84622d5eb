/*
 * Builds the package tab and turns its controls into aggregation, transformation and
 * disaggregation documents for the operator. The document kind, package type and action decide
 * which panels show, and a change of kind or type also resets the action. For aggregation, a
 * single package comes from a field with its contents in column 1 of sgKod, while an aggregation
 * table names a package per row in column 2; isAggregationGrid tells the two apart. Sending runs
 * CheckAgregat, asks the user, then builds and submits the document. Opening a workbook or
 * fetching package contents replaces the table.
 */
#include "aggregation/AggregationDocs.h"
#include "aggregation/AggregationPart.h"
#include "aggregation/AggregationSettings.h"

#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "operator/CisQueries.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/StringGrid.h"
#include "platform/TrayNotifier.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"
#include "platform/Xlsx.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Qt::StringLiterals;
using platform::controls::button;
using platform::controls::check;
namespace Docs = AggregationDocs;

namespace {

// Background of the INN or package field that a check in CheckAgregat has rejected.
const QColor kLightRed(255, 221, 221);
// The order in which these actions are added to cbActionSSCC matters: actionSsccPosition reports a
// bare index, and cbTypeUpakChange selects by position. For an SSCC type kAnyPackages stands at 3,
// for the other types at 1.
const QString kSingle = u"Создание единичной упаковки"_s;
const QString kSsccLabels = u"Генерация SSCC и печать транспортных этикеток"_s;
const QString kSsccPackages = u"Агрегация в упаковки с генерацией SSCC"_s;
const QString kAnyPackages = u"Агрегация в упаковки любого типа"_s;
// This caption and the next one belong to the same check box, cbKillAll, whose meaning changes
// with the document kind.
const QString kOneDocument = u"Единый документ на все агрегации"_s;
const QString kDissolveAll = u"Расформировать все упаковки из таблицы"_s;

// A panel of one row under `parent`, in `layout`.
QWidget* rowPanel(QWidget* parent, const char* name, QVBoxLayout* layout, QHBoxLayout** row = nullptr)
{
    // The row's layout is handed back through `row`, so the caller can add its controls to it
    // after creating them with the panel as parent.
    auto* panel = platform::make<QWidget>(parent, name);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    if (row)
        *row = h;
    return panel;
}

// The workbook of the last mass-aggregation file, kept for the sheet choice.
platform::XlsxBook& aggregationBook()
{
    // One workbook for the whole process: openAggregationBook replaces it and CBAgrSelect reads a
    // sheet from it each time the user picks another, without opening the file again.
    static platform::XlsxBook book;
    return book;
}

// The package code field's focus and Enter key: entering or leaving it for another
// control runs `enter` (a window switch does not), Enter runs `keyPress`.
class AtkFieldEvents : public QObject
{
public:
    // The filter is a child of the field, so it is deleted together with it and needs no owner
    // elsewhere. Both callbacks are wrapped by platform::guarded.
    AtkFieldEvents(QWidget* field, std::function<void()> enter, std::function<void()> keyPress)
        : QObject(field), m_enter(platform::guarded(std::move(enter))),
          m_keyPress(platform::guarded(std::move(keyPress)))
    {
        field->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            // The popup reason is left out as well, so a popup taking or giving back the focus
            // does not count as entering or leaving.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_enter();
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_keyPress();
        }
        // False lets the event travel on, so the field itself still handles its focus changes and
        // keys.
        return false;
    }

private:
    std::function<void()> m_enter;
    std::function<void()> m_keyPress;
};

} // namespace

// ---------------------------------------------------------------------------
// The tab

void TAggregationPart::setPanelHeight(QWidget* panel, int height)
{
    // Sets a panel to a fixed height and switches its layout to match. The layout is disabled in a
    // strip, so it does not try to fit the controls into 6 pixels; at a normal height it is
    // enabled and activated, which places the controls again. cbAgregatChange uses both ways,
    // first 6 and then 28 for an aggregation.
    QLayout* layout = panel->layout();
    // The strips of the tab: 1 pixel (collapsed) and 6 (the action line out of use).
    const bool strip = height <= 6;
    if (layout && strip)
        layout->setEnabled(false);
    panel->setFixedHeight(height);
    if (layout && !strip) {
        layout->setEnabled(true);
        layout->activate();
    }
}

void TAggregationPart::setButtonWidth(QPushButton* button, int width)
{
    // The given width is only a minimum: with 211 asked for and a size hint of 230, the button
    // becomes 230 wide, so a long caption is not cut off.
    button->setFixedWidth(std::max(width, button->sizeHint().width()));
}

// Creates the controls of the tab from top to bottom and hides the panels that belong to other
// document kinds or to later steps. Handlers are connected only at the end, so the indexes and
// texts set while building run none of those connected there.
void TAggregationPart::buildPackageTab(QTabWidget* pages)
{
    TabSheet6 = platform::make<QWidget>(pages, "TabSheet6");
    pages->addTab(TabSheet6, u"Формирование упаковки"_s);
    // The panels keep the heights they need to be read and typed into: when the chosen
    // action shows more of them than the tab area holds, the tab scrolls instead of
    // squeezing them.
    auto* scroll = new QScrollArea(TabSheet6);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area stretches the page to its own width and height, and scrolls only when the
    // page needs more room than that.
    scroll->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(TabSheet6);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* v = new QVBoxLayout(page);
    v->setSpacing(2);
    // Reused for each row: rowPanel points it at the layout of the panel just made, so the
    // addWidget calls must follow their own rowPanel call before the next one.
    QHBoxLayout* h = nullptr;

    pActionSSCC = rowPanel(page, "pActionSSCC", v, &h);
    setPanelHeight(pActionSSCC, 28);
    // Left empty here; the actions depend on the package type and are added by fillPackageTypes
    // and cbTypeUpakChange.
    cbActionSSCC = platform::controls::list(pActionSSCC, "cbActionSSCC");
    cbHelpAgregation = button(pActionSSCC, "cbHelpAgregation", u"?"_s);
    cbHelpAgregation->setToolTip(u"Просмотр инструкции на сайте"_s);
    cbHelpAgregation->setFixedWidth(28);
    h->addWidget(new QLabel(u"Действия:"_s, pActionSSCC));
    h->addWidget(cbActionSSCC, 1);
    h->addWidget(cbHelpAgregation);

    pVidAgregat = rowPanel(page, "pVidAgregat", v, &h);
    setPanelHeight(pVidAgregat, 24);
    cbAgregat = platform::controls::list(pVidAgregat, "cbAgregat",
                                         {u"Агрегация"_s, u"Трансформация"_s, u"Расформирование"_s});
    cbAgregat->setCurrentIndex(0);
    h->addWidget(new QLabel(u"Вид документа: "_s, pVidAgregat));
    h->addWidget(cbAgregat, 1);

    pTipUpak = rowPanel(page, "pTipUpak", v, &h);
    setPanelHeight(pTipUpak, 24);
    cbTypeUpak = platform::controls::list(pTipUpak, "cbTypeUpak");
    h->addWidget(new QLabel(u"Тип упаковки: "_s, pTipUpak));
    h->addWidget(cbTypeUpak, 1);

    pSSCC = rowPanel(page, "pSSCC", v, &h);
    setPanelHeight(pSSCC, 25);
    lbSsCc = platform::make<QLabel>(pSSCC, "lbSsCc");
    lbSsCc->setText(u"SSCC-код: "_s);
    edSSCC = platform::controls::edit(pSSCC, "edSSCC");
    edSSCC->setMaxLength(74);
    edSSCC->setFixedWidth(177);
    btnSSCCRnd = button(pSSCC, "btnSSCCRnd", u"Сгенерировать"_s);
    sbPrintSSCC = button(pSSCC, "sbPrintSSCC", u"Печать"_s);
    sbPrintSSCC->setToolTip(u"Распечатать этикетку SSCC"_s);
    cbClearSSCC = button(pSSCC, "cbClearSSCC", u"..."_s);
    cbClearSSCC->setToolTip(u"Изменить параметры рассчета SSCC"_s);
    cbClearSSCC->setFixedWidth(28);
    h->addWidget(lbSsCc);
    h->addWidget(edSSCC);
    h->addWidget(btnSSCCRnd);
    h->addWidget(sbPrintSSCC);
    h->addWidget(cbClearSSCC);
    h->addStretch(1);

    pSSccCreate = platform::make<QWidget>(page, "pSSccCreate");
    {
        auto* box = new QVBoxLayout(pSSccCreate);
        box->setContentsMargins(4, 2, 4, 2);
        box->addWidget(new QLabel(u"Параметры генерации SSCC-кода"_s, pSSccCreate));
        auto* line = new QHBoxLayout();
        edGCP = platform::controls::edit(pSSccCreate, "edGCP");
        edGCP->setMaxLength(10);
        cbRSScc = platform::controls::list(pSSccCreate, "cbRSScc");
        // Index and digit are equal in this list, and bDivSSccClick passes the index on as the
        // extension digit. Reordering or adding entries would change the generated codes.
        for (int digit = 0; digit <= 9; ++digit)
            cbRSScc->addItem(QString::number(digit));
        cbRSScc->setCurrentIndex(0);
        edNmSSCC = platform::controls::edit(pSSccCreate, "edNmSSCC");
        // Seven characters leave room for 1000000, the number that the field would show after
        // serial 999999 has been used.
        edNmSSCC->setMaxLength(7);
        edNmSSCC->setText(u"1"_s);
        line->addWidget(new QLabel(u"Префикс предприятия (GCP):"_s, pSSccCreate));
        line->addWidget(edGCP, 1);
        line->addWidget(new QLabel(u"Расширение: "_s, pSSccCreate));
        line->addWidget(cbRSScc);
        box->addLayout(line);
        auto* second = new QHBoxLayout();
        btnSaveSSCC = button(pSSccCreate, "btnSaveSSCC", u"Сохранить параметры"_s);
        second->addWidget(new QLabel(u"Нумерация с номера: "_s, pSSccCreate));
        second->addWidget(edNmSSCC, 1);
        second->addWidget(btnSaveSSCC);
        box->addLayout(second);
    }
    pSSccCreate->hide();
    v->addWidget(pSSccCreate);

    pKITU = rowPanel(page, "pKITU", v, &h);
    // An editable list: the user may pick a package or type its code, which is why its line edit
    // has a length limit.
    cbATK = platform::controls::list(pKITU, "cbATK", {}, true);
    // Package codes run to 74 characters (a transport package's code), which the
    // checks before sending accept.
    cbATK->lineEdit()->setMaxLength(74);
    btnSSCCGet = button(pKITU, "btnSSCCGet", u"Запросить агрегаты"_s);
    h->addWidget(new QLabel(u"Упаковка (код):"_s, pKITU));
    h->addWidget(cbATK, 1);
    h->addWidget(btnSSCCGet);
    pKITU->hide();

    pTipAgregat = rowPanel(page, "pTipAgregat", v, &h);
    cbTipOperaz = platform::controls::list(pTipAgregat, "cbTipOperaz", {u"Добавление"_s, u"Изъятие"_s});
    cbTipOperaz->setCurrentIndex(0);
    h->addWidget(new QLabel(u"Тип операции: "_s, pTipAgregat));
    h->addWidget(cbTipOperaz, 1);
    pTipAgregat->hide();

    pKillAll = rowPanel(page, "pKillAll", v, &h);
    cbKillAll = check(pKillAll, "cbKillAll", kDissolveAll);
    h->addWidget(cbKillAll);
    pKillAll->hide();

    pOpenXlsTsd = rowPanel(page, "pOpenXlsTsd", v, &h);
    sbManyAgr = button(pOpenXlsTsd, "sbManyAgr", u"Открыть xlsx файл  для агрегации"_s);
    setButtonWidth(sbManyAgr, 211);
    sbTsdAgr = button(pOpenXlsTsd, "sbTsdAgr", u"ТСД"_s);
    sbTsdAgr->setToolTip(u"Открыть файл выгрузки из терминала сбора данных"_s);
    CBAgr = platform::controls::list(pOpenXlsTsd, "CBAgr");
    h->addWidget(sbManyAgr);
    h->addWidget(sbTsdAgr);
    h->addWidget(CBAgr, 1);

    pOpenCsvAgr = rowPanel(page, "pOpenCsvAgr", v, &h);
    sbOpenUpak = button(pOpenCsvAgr, "sbOpenUpak", u"Открыть файл с кодами упаковок"_s);
    h->addWidget(sbOpenUpak);
    h->addStretch(1);
    pOpenCsvAgr->hide();

    pSSCCxxx = platform::make<QWidget>(page, "pSSCCxxx");
    {
        auto* box = new QVBoxLayout(pSSCCxxx);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new QLabel(u"Создание и печать SSCC кодов"_s, pSSCCxxx));
        pGenerateSSCC = rowPanel(pSSCCxxx, "pGenerateSSCC", box, &h);
        sbGenerate = button(pGenerateSSCC, "sbGenerate", u"Сгенерировать"_s);
        edKolSSCC = platform::controls::edit(pGenerateSSCC, "edKolSSCC");
        edKolSSCC->setMaxLength(5);
        edKolSSCC->setText(u"10"_s);
        edKolSSCC->setFixedWidth(60);
        edKolSSCC->setToolTip(u"Количество SSCC-кодов, которое необходимо сгенерировать"_s);
        sbCheckSSCC = button(pGenerateSSCC, "sbCheckSSCC", u"Проверить"_s);
        h->addWidget(sbGenerate);
        h->addWidget(edKolSSCC);
        h->addWidget(sbCheckSSCC);
        h->addStretch(1);
        pDivide = rowPanel(pSSCCxxx, "pDivide", box, &h);
        bDivSScc = button(pDivide, "bDivSScc", u"Распределить по"_s);
        edDivSScc = platform::controls::edit(pDivide, "edDivSScc");
        // Six digits match the limit of 999999 that bDivKituClick puts on the same kind of amount
        // in edDivKitu.
        edDivSScc->setMaxLength(6);
        edDivSScc->setText(u"10"_s);
        edDivSScc->setFixedWidth(60);
        h->addWidget(bDivSScc);
        h->addWidget(edDivSScc);
        h->addWidget(new QLabel(u"шт. в упаковку"_s, pDivide));
        h->addStretch(1);
        pPrintSSCC = rowPanel(pSSCCxxx, "pPrintSSCC", box, &h);
        sbPrintAllSSCC = button(pPrintSSCC, "sbPrintAllSSCC", u"Распечатать все SSCC"_s);
        h->addWidget(sbPrintAllSSCC);
        h->addStretch(1);
        pSaveXlsx = rowPanel(pSSCCxxx, "pSaveXlsx", box, &h);
        sbSaveSsccExcel = button(pSaveXlsx, "sbSaveSsccExcel", u"Сохранить для распечатки"_s);
        h->addWidget(sbSaveSsccExcel);
        h->addStretch(1);
    }
    pSSCCxxx->hide();
    v->addWidget(pSSCCxxx);

    pMassKitu = platform::make<QWidget>(page, "pMassKitu");
    {
        auto* box = new QVBoxLayout(pMassKitu);
        box->setContentsMargins(0, 0, 0, 0);
        pColKITU = platform::make<QLabel>(pMassKitu, "pColKITU");
        box->addWidget(pColKITU);
        pKituAll = platform::make<QWidget>(pMassKitu, "pKituAll");
        auto* kitu = new QVBoxLayout(pKituAll);
        kitu->setContentsMargins(0, 0, 0, 0);
        sgKitu = platform::make<platform::StringGrid>(pKituAll, "sgKitu");
        // Two columns are enough while the grid is empty; sbOpenUpakClick widens it to three for
        // number, code and tail.
        sgKitu->setColCount(2);
        sgKitu->setRowCount(1);
        sgKitu->setMinimumHeight(80);
        kitu->addWidget(sgKitu);
        box->addWidget(pKituAll, 1);
        pKituAll->hide();
        pDivKitu = rowPanel(pMassKitu, "pDivKitu", box, &h);
        bDivKitu = button(pDivKitu, "bDivKitu", u"Распределить по"_s);
        edDivKitu = platform::controls::edit(pDivKitu, "edDivKitu");
        edDivKitu->setMaxLength(6);
        edDivKitu->setText(u"10"_s);
        edDivKitu->setFixedWidth(60);
        h->addWidget(bDivKitu);
        h->addWidget(edDivKitu);
        h->addWidget(new QLabel(u"шт. в упаковку"_s, pDivKitu));
        h->addStretch(1);
        pSaveKiguXls = rowPanel(pMassKitu, "pSaveKiguXls", box, &h);
        sbSaveKiguXls = button(pSaveKiguXls, "sbSaveKiguXls", u"Сохранить для дальнейшей агрегации"_s);
        h->addWidget(sbSaveKiguXls);
        h->addStretch(1);
    }
    pMassKitu->hide();
    v->addWidget(pMassKitu);

    pParamPrint = rowPanel(page, "pParamPrint", v, &h);
    sbStartPrint = button(pParamPrint, "sbStartPrint", u"Подготовить для распечатки"_s);
    h->addWidget(sbStartPrint);
    h->addStretch(1);
    pParamPrint->hide();

    pStopPrint = rowPanel(page, "pStopPrint", v, &h);
    sbStopPrint = button(pStopPrint, "sbStopPrint", u"Отменить печать этикеток"_s);
    h->addWidget(sbStopPrint);
    h->addStretch(1);
    pStopPrint->hide();

    btnAgregat = button(page, "btnAgregat", u"Отправить в ГИС МТ"_s);
    v->addWidget(btnAgregat);
    v->addStretch(1);

    // These calls have to come last, because they connect controls by pointer and each of those
    // must exist by then.
    connectPackageTab();
    connectSsccControls();
    connectPackageFiles();
    connectPrintJob();
}

// Most lists are connected through activated, which only a choice by the user emits, so code that
// sets an index must call the handler itself. cbTipOperaz uses currentIndexChanged and so reacts
// to changes made in code as well.
void TAggregationPart::connectPackageTab()
{
    QWidget* page = TabSheet6;
    QObject::connect(cbAgregat, &QComboBox::activated, page,
                     platform::guarded([this] { cbAgregatChange(); }));
    QObject::connect(cbTypeUpak, &QComboBox::activated, page,
                     platform::guarded([this] { cbTypeUpakChange(); }));
    QObject::connect(cbTipOperaz, &QComboBox::currentIndexChanged, page,
                     platform::guarded([this] { cbTipOperazChange(); }));
    QObject::connect(sbManyAgr, &QPushButton::clicked, page, platform::guarded([this] { sbManyAgrClick(); }));
    QObject::connect(CBAgr, &QComboBox::activated, page, platform::guarded([this] { CBAgrSelect(); }));
    QObject::connect(btnAgregat, &QPushButton::clicked, page,
                     platform::guarded([this] { btnAgregatClick(); }));
    QObject::connect(cbATK, &QComboBox::activated, page, platform::guarded([this] { cbATKEnter(); }));
    new AtkFieldEvents(
        cbATK, [this] { cbATKEnter(); }, [this] { cbATKKeyPress(); });
}

// Lists the contents of the package in cbATK when a transformation is being prepared. It runs on
// focus changes, on a choice from the list and, through cbATKKeyPress, on Enter. Codes whose
// length is not 18 or 20 are passed over without a message, so a half-typed code does no harm to
// the table.
void TAggregationPart::cbATKEnter()
{
    const QString package = cbATK->currentText().trimmed();
    if (cbAgregat->currentText() != u"Трансформация"_s || (package.size() != 18 && package.size() != 20))
        return;
    // Every focus change would otherwise ask the operator for the same package again.
    if (package == m_atkListed)
        return;
    // Remembered before the request is made, so a request that fails is not repeated by the next
    // focus change either; pressing Enter repeats it.
    m_atkListed = package;
    platform::paintNormal(cbATK);
    btnClearClick();
    // The package code becomes the first row of a cleared table, with its number in column 0 and
    // the code in column 1, before nViwAgregatClick is run.
    sgKod->setCells(0, 0, u"1"_s);
    sgKod->setCells(1, 0, package);
    nViwAgregatClick();
    refreshCommandState();
}

// Forgetting the last listed package first makes Enter an explicit refresh: the same code is asked
// for again, which a mere focus change does not do.
void TAggregationPart::cbATKKeyPress()
{
    m_atkListed.clear();
    cbATKEnter();
}

void TAggregationPart::fillPackageTypes(const QStringList& types)
{
    cbTypeUpak->clear();
    cbTypeUpak->addItems(types);
    // The second type is preselected when there is one. With a single type the list stays on it,
    // since a list that gets its first entry selects that entry.
    if (cbTypeUpak->count() > 1)
        cbTypeUpak->setCurrentIndex(1);
    // The actions that the chosen type offers.
    const bool sscc = cbTypeUpak->currentText() == Docs::kSscc;
    cbActionSSCC->clear();
    if (sscc)
        cbActionSSCC->addItems({kSingle, kSsccLabels, kSsccPackages, kAnyPackages});
    else
        cbActionSSCC->addItems({kSingle, kAnyPackages});
    cbActionSSCC->setCurrentIndex(0);
}

// Gives 0 while the tab is not built yet, and -1 when the list of actions is empty.
int TAggregationPart::actionSsccPosition() const
{
    return cbActionSSCC ? cbActionSSCC->currentIndex() : 0;
}

// Sets the grid flags of the two aggregation kinds for as long as this object lives; the
// destructor puts both slots back to their defaults.
TAggregationPart::TAggregationPart()
{
    // A package's contents follow its SSCC, and a print list its packages: neither
    // is sorted.
    CodeGridKind::slot(CodeGridKind::Kind::Agregat) = {.sortable = false, .packages = true};
    CodeGridKind::slot(CodeGridKind::Kind::AgregatPrint) = {.sortable = false, .packagePrintList = true};
}

TAggregationPart::~TAggregationPart()
{
    CodeGridKind::slot(CodeGridKind::Kind::Agregat) = {};
    CodeGridKind::slot(CodeGridKind::Kind::AgregatPrint) = {};
}

// The answer comes from the flags of the grid's current kind, not from the cells. The handlers
// that load or build a package table make it true with CodeGridKind::hold for Agregat, whose slot
// has the packages flag.
bool TAggregationPart::isAggregationGrid() const
{
    return CodeGridKind::current().packages;
}

// Returns column 1 with one entry per row, blank rows included. List index and row number
// therefore agree, which the senders depend on when they look up codes[row] for the rows of a
// package; skipping blanks here would shift codes into other packages.
QStringList TAggregationPart::gridCodes(bool trimmed) const
{
    QStringList codes;
    codes.reserve(sgKod->RowCount());
    for (int row = 0; row < sgKod->RowCount(); ++row)
        codes << (trimmed ? sgKod->Cells(1, row).trimmed() : sgKod->Cells(1, row));
    return codes;
}

// Used where one document is the whole job. The senders that go package by package call
// NewDocTrueApi instead, because they need the response code of each document.
void TAggregationPart::sendDocument(const QByteArray& document, const QString& type)
{
    DocSubmission::CreateDocTrueApi({.document = document,
                                     .type = type,
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
}

// Changes the caption and shows the row but leaves the tick as it is; callers that need the box
// checked or cleared do that themselves.
void TAggregationPart::showKillAll(const QString& caption)
{
    cbKillAll->setText(caption);
    // At the top of the panels below the package line.
    pKillAll->show();
}

// ---------------------------------------------------------------------------
// Document kind and package type

void TAggregationPart::cbAgregatChange()
{
    // Brings the tab to a common starting state first, with the SSCC panels hidden and the action
    // line collapsed, and then opens the panels of the chosen document kind. The switch between
    // kinds thus does not depend on the one before.
    pSSccCreate->hide();
    pSSCCxxx->hide();
    pMassKitu->hide();
    setPanelHeight(pActionSSCC, 6);
    if (cbActionSSCC->count() > 0)
        cbActionSSCC->setCurrentIndex(0);
    // Called directly so that the panels of the first action are applied before the kind-specific
    // lines below show or hide their own.
    cbActionSSCCSelect();

    const QString kind = cbAgregat->currentText();
    if (kind == u"Агрегация"_s) {
        pKITU->hide();
        pTipAgregat->hide();
        pTipUpak->show();
        pSSCC->show();
        pOpenXlsTsd->show();
        setPanelHeight(pActionSSCC, 28);
        // One common document is a choice only for a table of several packages; a single package
        // has nothing to combine.
        if (isAggregationGrid())
            showKillAll(kOneDocument);
        else
            pKillAll->hide();
    } else if (kind == u"Трансформация"_s) {
        pSSCC->hide();
        pTipUpak->hide();
        pOpenXlsTsd->hide();
        pKillAll->hide();
        pKITU->show();
        pTipAgregat->show();
        // Whether the check box shows depends on the operation as well: offered for removal,
        // hidden for adding.
        cbTipOperazChange();
    } else if (kind == u"Расформирование"_s) {
        pSSCC->hide();
        pTipUpak->hide();
        pTipAgregat->hide();
        pOpenXlsTsd->hide();
        pKITU->show();
        // Checked, all packages of the table are dissolved; unchecked, only the one in cbATK.
        showKillAll(kDissolveAll);
    }
}

void TAggregationPart::cbTipOperazChange()
{
    if (cbTipOperaz->currentText() == u"Изъятие"_s) {
        showKillAll(u"Очистить все упаковки из таблицы"_s);
    } else if (cbTipOperaz->currentText() == u"Добавление"_s) {
        // The tick has to go together with the box: btnAgregatClick looks at cbKillAll before the
        // operation type, so a hidden tick would start the removal from all packages instead of
        // adding.
        cbKillAll->setChecked(false);
        pKillAll->hide();
    }
}

void TAggregationPart::cbTypeUpakChange()
{
    // Rebuilds the panels and the list of actions for the chosen package type. It also empties the
    // package field and, through ClearMassKitu, the loaded package codes, so code that fills
    // sgKitu has to call this beforehand, as sbOpenUpakClick does.
    btnSSCCRnd->show();
    cbClearSSCC->show();
    pSSccCreate->hide();
    pSSCCxxx->hide();
    setPanelHeight(pActionSSCC, 28);
    pSSCC->show();
    edSSCC->setFixedWidth(177);
    edSSCC->clear();
    ClearMassKitu();
    // The action is kept by its text, since its position differs between the types: kAnyPackages
    // moves from 3 to 1 when the type changes from SSCC to another.
    const QString keptAction = cbActionSSCC->currentText();
    cbActionSSCC->clear();

    const QString type = cbTypeUpak->currentText();
    const bool sscc = type == Docs::kSscc;
    // Fills the emptied list and selects one action; `chosen` is a position in `actions`, so the
    // two must be changed together.
    const auto offer = [this](const QStringList& actions, int chosen) {
        cbActionSSCC->addItems(actions);
        cbActionSSCC->setCurrentIndex(chosen);
    };
    if (!isAggregationGrid()) {
        if (sscc) {
            lbSsCc->setText(u"SSCC-код: "_s);
            btnSSCCRnd->show();
            sbPrintSSCC->show();
            cbClearSSCC->show();
            setButtonWidth(sbManyAgr, 211);
            sbTsdAgr->show();
            pMassKitu->hide();
            // Only kAnyPackages survives a change of type; after any other action the list goes
            // back to the single package at 0.
            offer({kSingle, kSsccLabels, kSsccPackages, kAnyPackages}, keptAction == kAnyPackages ? 3 : 0);
        } else {
            lbSsCc->setText(u"Код упаковки: "_s);
            btnSSCCRnd->hide();
            sbPrintSSCC->hide();
            cbClearSSCC->hide();
            pSSCCxxx->hide();
            edSSCC->setFixedWidth(337);
            setButtonWidth(sbManyAgr, 237);
            sbTsdAgr->hide();
            offer({kSingle, kAnyPackages}, keptAction == kAnyPackages ? 1 : 0);
        }
    } else {
        // In an aggregation table the packages come from column 2, so the field for a single
        // package is not needed.
        pSSCC->hide();
        const auto titleColumn2 = [this](const QString& title) {
            // The header grid may still have fewer than three columns, in which case there is no
            // package column to title.
            if (sgKodZ->ColCount() > 2)
                sgKodZ->setCells(2, 0, title);
        };
        if (sscc) {
            setButtonWidth(sbManyAgr, 211);
            sbTsdAgr->show();
            const QString first = sgKod->Cells(2, 0).trimmed();
            // The first row stands for the table here: its package is copied when it has 18 or 20
            // characters, otherwise the field stays empty.
            edSSCC->setText(first.size() == 18 || first.size() == 20 ? first : QString());
            titleColumn2(type);
            btnSSCCRnd->hide();
            edSSCC->setFixedWidth(265);
            pMassKitu->hide();
            pOpenCsvAgr->hide();
            // Position 3 is kAnyPackages, the action that fits a table already filled with
            // packages; in the shorter list below it is position 1.
            offer({kSingle, kSsccLabels, kSsccPackages, kAnyPackages}, 3);
        } else {
            setButtonWidth(sbManyAgr, 237);
            sbTsdAgr->hide();
            titleColumn2(type == Docs::kSet ? u"Упаковка набора (КИН)"_s : type);
            pSSCC->hide();
            pSSCCxxx->hide();
            offer({kSingle, kAnyPackages}, 1);
        }
    }
    // Comes last because it works on the action that was just selected.
    cbActionSSCCSelect();
}

// ---------------------------------------------------------------------------
// Mass-aggregation workbook

void TAggregationPart::sbManyAgrClick()
{
    const QString folder = AppSettings::read(AggregationSettings::PathAgr);
    const QString file = platform::prompt().openFile(
        u"Файл c данными для агрегации"_s, u"Файлы с данными для агрегации (*.xlsx)|*.xlsx"_s, folder);
    if (file.isEmpty())
        return;
    // The folder is remembered as soon as a file is chosen, whether or not the workbook can then
    // be read.
    AppSettings::write(AggregationSettings::PathAgr, QFileInfo(file).absolutePath());
    openAggregationBook(file);
}

// Reads a workbook, lists its sheets in CBAgr and loads the first one. The old table is cleared
// before the reading starts, so after a failure the codes shown earlier are gone.
void TAggregationPart::openAggregationBook(const QString& path)
{
    btnClearClick();
    // Undoes the lock that loading a terminal unload puts on the package type.
    cbTypeUpak->setEnabled(true);
    sBarPanel1->setText(path);
    sBarPanel1->setToolTip(path);
    sBarPanel0->setText(u"Загружен файл: "_s);
    setFirstLabelNumber(u"1"_s);

    platform::XlsxBook& book = aggregationBook();
    // The previous workbook is dropped before the read, so its sheets cannot be mistaken for those
    // of the new file; the range check in CBAgrSelect covers an index without a sheet.
    book = {};
    {
        platform::ScopedHourglass busy;
        QString error;
        if (!platform::readXlsx(path, book, &error)) {
            platform::prompt().showMessage(
                platform::xlsxReadFailure(error, u"Ошибка! Не удалось открыть файл с данными Excel"_s));
            return;
        }
    }
    CBAgr->clear();
    for (const platform::XlsxSheet& sheet : book.sheets)
        CBAgr->addItem(sheet.name);
    if (CBAgr->count() > 0) {
        CBAgr->setCurrentIndex(0);
        // Setting the index in code does not emit activated, so the first sheet is loaded by a
        // direct call.
        CBAgrSelect();
    }
}

void TAggregationPart::CBAgrSelect()
{
    // Loads the chosen sheet into sgKod as an aggregation table. An index outside the workbook is
    // ignored, which also covers an empty list, where the index is -1.
    const platform::XlsxBook& book = aggregationBook();
    const int index = CBAgr->currentIndex();
    if (index < 0 || index >= book.sheets.size())
        return;
    QList<Docs::SheetRow> rows;
    {
        platform::ScopedHourglass busy;
        rows = Docs::readSheet(book.sheets[index]);
    }
    // Cleared after the parsing but before the result is judged, so a sheet of the wrong format
    // leaves an empty table rather than the rows of the sheet before.
    btnClearClick();
    if (rows.isEmpty()) {
        platform::prompt().showMessage(
            u"Вы открыли таблицу не соответствующую формату для массовой агрегации"_s);
        return;
    }
    sbStartPrint->setText(u"Подготовить для распечатки"_s);
    {
        platform::ScopedHourglass busy;
        sgKod->beginUpdate();
        // Five columns: number, content, package, tail of the content and tail of the package.
        sgKod->setColCount(5);
        sgKodZ->setColCount(5);
        sgKod->setRowCount(int(rows.size()));
        bool transport = false;
        for (int r = 0; r < rows.size(); ++r) {
            const Docs::SheetRow& row = rows[r];
            sgKod->setRows(
                r, {QString::number(r + 1), row.content, row.package, row.contentTail, row.packageTail});
            // One package code of 18 or 20 characters in any row is enough to switch the type to
            // SSCC for the whole sheet.
            transport = transport || row.package.size() == 18 || row.package.size() == 20;
        }
        sgKod->endUpdate();
        if (transport)
            cbTypeUpak->setCurrentText(Docs::kSscc);
    }
    sgKodZ->setCells(2, 0, cbTypeUpak->currentText());
    CorrektColumn();
    // Must come before cbTypeUpakChange below, which asks isAggregationGrid: held as Agregat, the
    // table keeps its packages in column 2 and the action for filled tables is selected.
    CodeGridKind::hold(CodeGridKind::Kind::Agregat);
    showKillAll(kOneDocument);
    cbKillAll->setChecked(true);
    cbTypeUpakChange();
    refreshCommandState();
    pParamPrint->show();
    pOpenCsvAgr->hide();
}

// ---------------------------------------------------------------------------
// Checks and sending

bool TAggregationPart::CheckAgregat()
{
    // Decides whether the document may be built and shows a message for the first fault only. The
    // INN is checked for all kinds; then a transformation or disaggregation needs a package in
    // cbATK, a single aggregation a code in edSSCC, and a table a fitting code in each row.
    auto& prompt = platform::prompt();
    const QString inn = INN_CZ->text().trimmed();
    // Length is tested first, 10 or 12 digits, and CheckINN then judges a number of the right
    // length.
    if (inn.size() != 10 && inn.size() != 12) {
        prompt.showMessage(u"Для формирования упаковок необходимо ввести корректный ИНН собственника"_s);
        INN_CZ->setFocus();
        return false;
    }
    if (!Shoes::CheckINN(inn)) {
        prompt.showMessage(u"Введен некорректный ИНН участника"_s);
        platform::paintBase(INN_CZ, kLightRed);
        INN_CZ->setFocus();
        return false;
    }
    const QString kind = cbAgregat->currentText();
    if (kind == u"Трансформация"_s || kind == u"Расформирование"_s) {
        // With the box checked the packages come from the table or from the operator, so the code
        // in cbATK is not looked at.
        if (cbKillAll->isChecked())
            return true;
        const QString package = cbATK->currentText().trimmed();
        QString message;
        if (package.isEmpty())
            message = u"Вы не выбрали упаковку для трансформирования"_s;
        else if (package.size() < 18 || package.size() > 74)
            message = u"Длина кода упаковки должна быть от 18 или 74 символов"_s;
        if (!message.isEmpty()) {
            prompt.showMessage(message);
            cbATK->setFocus();
            platform::paintBase(cbATK, kLightRed);
            return false;
        }
        return true;
    }

    const QString type = cbTypeUpak->currentText();
    if (!isAggregationGrid()) {
        // The allowed length depends on the package type: packageLengthFits decides, and the
        // branches below only choose the wording.
        const QString package = edSSCC->text().trimmed();
        QString message;
        if (package.isEmpty())
            message = u"Вы не указали код упаковки для агрегации"_s;
        else if (!Docs::packageLengthFits(type, package.size())) {
            if (type == Docs::kSscc)
                message = u"SSCC-код для агрегации транспортной упаковки должен состоять из 18 или 20 цифр"_s;
            else if (type == Docs::kKitu)
                message = u"Длина кода транспортной упаковки должна быть от 18 до 74 символов"_s;
            else
                message = u"Код групповой упаковки должен состоять из 24, 25, 31 или 38 символов"_s;
        }
        if (!message.isEmpty()) {
            prompt.showMessage(message);
            edSSCC->setFocus();
            return false;
        }
        return true;
    }

    // Stops at the first row whose package does not fit the type. That row is selected in the grid
    // and named counting from 1, so the fault in row index 4 is reported as row 5.
    for (int row = 0; row < sgKod->RowCount(); ++row) {
        if (Docs::packageLengthFits(type, sgKod->Cells(2, row).trimmed().size()))
            continue;
        QString message;
        if (type == Docs::kSscc)
            message = u"Код SSCC транспортной упаковки должен состоять из 18 или 20 цифр (00 в начале)\r\n"
                      u"Первая строка с неверной длиной  "_s;
        else if (type == Docs::kKitu)
            message = u"Длина кода транспортной упаковки должна быть от 18 до 74 символов\r\n"
                      u"Первая строка с неверной длиной "_s;
        else
            message = u"Код групповой упаковки должен состоять из 24, 25, 31 или 38 символов\r\n"
                      u"Первая строка с неверной длинной "_s;
        message += QString::number(row + 1) + u"\r\nИсправьте ошибки в шаблоне и откройте его заново"_s;
        sgKod->setRow(row);
        Shoes::MessageDlgCenter(message, platform::MsgType::Error, platform::Button::OK);
        return false;
    }
    return true;
}

// Picks the sender from three things: the document kind, whether the table is an aggregation
// table, and the cbKillAll tick. Each path asks for confirmation first, and a refusal ends it
// without sending a document.
void TAggregationPart::btnAgregatClick()
{
    if (!CheckAgregat())
        return;
    const auto ask = [](const QString& question) { return platform::prompt().confirmCenter(question); };
    const QString kind = cbAgregat->currentText();
    if (kind == u"Агрегация"_s) {
        if (!isAggregationGrid()) {
            if (ask(u"Вы уверены, что хотите отправить документ агрегации в ГИС МТ?"_s))
                JsonAgregat();
            return;
        }
        // Sets go out in one document whatever the tick says, so this test has to stay ahead of
        // the one for cbKillAll.
        if (cbTypeUpak->currentText() == Docs::kSet) {
            if (!ask(u"Вы уверены, что хотите сформировать наборы в ГИС МТ?"_s))
                return;
            JsonAgregatMany();
        } else if (cbKillAll->isChecked()) {
            if (!ask(u"Вы уверены, что хотите создать один общий документ агрегации в ГИС МТ?"_s))
                return;
            JsonAgregatMany();
        } else {
            // The question names the number of documents: 25 rows spread over 3 packages make 3
            // documents.
            if (!ask(u"Вы уверены, что хотите создать "_s + QString::number(CountPackages()) +
                     u" шт. документов агрегация в ГИС МТ?"_s))
                return;
            SendAgregatEach();
        }
        pParamPrint->show();
        return;
    }
    if (kind == u"Трансформация"_s) {
        if (!cbKillAll->isChecked()) {
            if (ask(u"Вы уверены, что хотите отправить документ трансформации в ГИС МТ?"_s))
                JsonReagregat();
            return;
        }
        const QString removeAll = u"Вы уверены, что хотите изъять все коды из упаковок?"_s;
        // An aggregation table already pairs codes with packages, so nothing has to be fetched
        // before the removal.
        if (isAggregationGrid()) {
            if (ask(removeAll))
                RemoveFromUpak();
            return;
        }
        if (!ask(u"Для изъятия всех кодов из упаковок необходимо их получить \r\n"
                 u"из ГИС МТ. Этот процесс может занять продолжительное время\r\n\r\n"
                 u"Вы уверены, что Вам это действительно нужно?"_s))
            return;
        // The order is needed: GetUpakContent fills the table, CheckStatusUpak reads a column it
        // has just filled, and only then is the user asked. A failure in either step ends the
        // chain before the question.
        if (GetUpakContent() && CheckStatusUpak() && ask(removeAll))
            RemoveFromUpak();
        return;
    }
    if (kind == u"Расформирование"_s) {
        const QString question =
            cbKillAll->isChecked()
                ? u"ВНИМАНИЕ!\r\nБудут расформированы ВСЕ!!! упаковки в таблице и Вы не сможете их больше "
                  u"использовать\r\nВы уверены, что именно этого хотите?"_s
                : u"ВНИМАНИЕ!\r\nУпаковка будет расформирована и Вы не сможете ее больше использовать\r\n"
                  u"Вы уверены, что хотите расформировать упаковку в ГИС МТ?"_s;
        if (ask(question))
            JsonDisagregat();
    }
}

int TAggregationPart::CountPackages() const
{
    // Groups the rows with the same call that the senders use, so the number in the question
    // equals the number of documents they make.
    return int(Docs::listPackages(sgKod->Cols(2)).size());
}

// Sends one package: its code from edSSCC and all codes of column 1, exactly as they stand in the
// grid, without trimming.
void TAggregationPart::JsonAgregat()
{
    const Docs::Unit unit{edSSCC->text().trimmed(), gridCodes(false)};
    sendDocument(Docs::aggregation(INN_CZ->text().trimmed(),
                                   Docs::serialNumberType(cbTypeUpak->currentText()), {unit}),
                 u"AGGREGATION_DOCUMENT"_s);
}

// Sends one document with a unit for each package. If rows 0 to 9 name package A and rows 10 to 19
// package B, it holds two units of ten codes each.
void TAggregationPart::JsonAgregatMany()
{
    const QStringList codes = gridCodes(true);
    QList<Docs::Unit> units;
    for (const Docs::Package& package : Docs::listPackages(sgKod->Cols(2))) {
        Docs::Unit unit{package.code, {}};
        unit.codes.reserve(package.rows.size());
        // package.rows holds row numbers of the grid, which are valid in codes because gridCodes
        // keeps one entry per row.
        for (int row : package.rows)
            unit.codes << codes[row];
        units << unit;
    }
    sendDocument(
        Docs::aggregation(INN_CZ->text().trimmed(), Docs::serialNumberType(cbTypeUpak->currentText()), units),
        u"AGGREGATION_DOCUMENT"_s);
}

// Sends a separate document for each package and asks after a refused one whether to go on. Table,
// token and unit type are read before the loop, so events processed between two documents do not
// change what the rest contain.
void TAggregationPart::SendAgregatEach()
{
    const QString inn = INN_CZ->text().trimmed();
    const QString unitType = Docs::serialNumberType(cbTypeUpak->currentText());
    const QString token = Shoes::TokenCRPT;
    const QStringList codes = gridCodes(true);
    const QList<Docs::Package> packages = Docs::listPackages(sgKod->Cols(2));
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(int(packages.size()));
    ProgressBar1->show();
    bool allTaken = true;
    for (const Docs::Package& package : packages) {
        Docs::Unit unit{package.code, {}};
        for (int row : package.rows)
            unit.codes << codes[row];
        int code = 0;
        const QString answer =
            DocSubmission::NewDocTrueApi({.document = Docs::aggregation(inn, unitType, {unit}),
                                          .type = u"AGGREGATION_DOCUMENT"_s,
                                          .group = Shoes::KodTG,
                                          .token = token,
                                          .signer = SUZ_Unit::ChosenSigner(),
                                          .log = SUZ_Unit::LogEnabled()},
                                         code);
        // Only 200 and 201 count as accepted, and only these advance the progress bar.
        if (code == 200 || code == 201) {
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            platform::pumpEvents();
            continue;
        }
        // Stays false for the rest of the run, so the closing message speaks of partial sending
        // even when the later documents were accepted.
        allTaken = false;
        if (!platform::prompt().confirmCenter(u"Ошибка создания документа агрегации: \r\n"_s + answer +
                                              u"\r\nПродолжить дальнейшее создание?"_s))
            break;
    }
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    // The "y" of "yспешно" is a Latin letter in the message users know.
    platform::prompt().showMessage(allTaken ? u"Все документы агрегации yспешно отправлены"_s
                                            : u"Документы агррегации отправлены частично"_s);
}

// Adds or removes the codes of column 1 for the one package in cbATK. The flag is true for adding;
// any other operation text means removal.
void TAggregationPart::JsonReagregat()
{
    sendDocument(Docs::reaggregation(INN_CZ->text().trimmed(), cbTipOperaz->currentText() == u"Добавление"_s,
                                     cbATK->currentText().trimmed(), gridCodes(true)),
                 u"REAGGREGATION_DOCUMENT"_s);
}

// Collects the packages from one of three places: the cbATK field when the box is clear, column 2
// of an aggregation table, or column 1 of an ordinary table.
void TAggregationPart::JsonDisagregat()
{
    QStringList packages;
    if (!cbKillAll->isChecked()) {
        packages << cbATK->currentText().trimmed();
    } else if (isAggregationGrid()) {
        // Column 1 of an aggregation table holds the contents; the packages to
        // dissolve are those of column 2, each once.
        for (const Docs::Package& package : Docs::listPackages(sgKod->Cols(2)))
            packages << package.code;
    } else {
        // In an ordinary table column 1 itself lists the packages, as GetUpakContent also assumes.
        packages = gridCodes(true);
    }
    sendDocument(Docs::disaggregation(INN_CZ->text().trimmed(), packages), u"DISAGGREGATION_DOCUMENT"_s);
}

// ---------------------------------------------------------------------------
// Taking every code out of its package

bool TAggregationPart::GetUpakContent()
{
    // Asks the operator about the packages listed in column 1 and replaces the table with their
    // contents. It returns true only when the new table is complete, so the caller can go on to
    // check the statuses and remove the codes.
    nlohmann::json body;
    body["cisList"] = nlohmann::json::array();
    for (const QString& code : gridCodes(true))
        body["cisList"].push_back(code.toStdString());
    const SUZ_Unit::TrueApiAnswer status = CisQueries::InfoCIS_Short(
        QByteArray::fromStdString(body.dump()), Shoes::TokenCRPT, SUZ_Unit::LogEnabled());
    const int code = status.code;
    const QString& answer = status.answer;
    // Code 0 is handled as no connection at all, apart from an answer that arrived but cannot be
    // read.
    if (code == 0) {
        platform::prompt().showMessage(u"Сервер честного знака не доступен или отсутствует интернет"_s);
        return false;
    }
    QList<QStringList> rows;
    // Both faults return before the table is cleared, so the list of packages remains and the user
    // can try again.
    switch (Docs::packageContents(answer, rows)) {
    case Docs::ContentsFault::Unreadable:
        platform::prompt().showMessage(u"Не удалось получить информацию по упаковкам"_s);
        return false;
    case Docs::ContentsFault::NoPackages:
        platform::prompt().showMessage(u"Не найдено ни одной упаковки с вложениями"_s);
        return false;
    case Docs::ContentsFault::None:
        break;
    }
    btnClearClick();
    sgKod->beginUpdate();
    sgKod->setColCount(6);
    sgKodZ->setColCount(6);
    sgKod->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        sgKod->setRows(r, QStringList{QString::number(r + 1)} + rows[r]);
    sgKod->endUpdate();
    sgKodZ->setCells(2, 0, u"Упаковка"_s);
    // This column is left without a title, although CheckStatusUpak takes its values from it.
    sgKodZ->setCells(3, 0, QString());
    sgKodZ->setCells(4, 0, u"Статус упаковки"_s);
    sgKodZ->setCells(5, 0, u"Вид упаковки"_s);
    CorrektColumn();
    CodeGridKind::hold(CodeGridKind::Kind::Agregat);
    refreshCommandState();
    return true;
}

// Needs the table that GetUpakContent builds, since it reads column 3. An empty message means no
// status stands in the way; otherwise the text is shown and the removal does not start.
bool TAggregationPart::CheckStatusUpak()
{
    const QString message = Docs::forbiddenStatuses(sgKod->Cols(3));
    if (message.isEmpty())
        return true;
    platform::prompt().showMessage(message);
    return false;
}

// Sends one removal document per package with all its codes from the table. Unlike SendAgregatEach
// it does not ask after a refusal but counts it and goes on. The codes and packages are copied
// before the loop, so events processed during the waits do not alter them.
void TAggregationPart::RemoveFromUpak()
{
    const QString inn = INN_CZ->text().trimmed();
    const QString token = Shoes::TokenCRPT;
    const QStringList codes = gridCodes(true);
    const QList<Docs::Package> packages = Docs::listPackages(sgKod->Cols(2));
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(int(packages.size()));
    ProgressBar1->show();
    int refused = 0;
    for (const Docs::Package& package : packages) {
        QStringList content;
        for (int row : package.rows)
            content << codes[row];
        // False selects removal, the same flag that JsonReagregat sets to true for adding.
        const QByteArray document = Docs::reaggregation(inn, false, package.code, content);
        // Advanced before the sending, so the bar counts packages handled, not documents accepted.
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        platform::pumpEvents();
        int code = 0;
        const QString answer = DocSubmission::NewDocTrueApi({.document = document,
                                                             .type = u"REAGGREGATION_DOCUMENT"_s,
                                                             .group = Shoes::KodTG,
                                                             .token = token,
                                                             .signer = SUZ_Unit::ChosenSigner(),
                                                             .log = SUZ_Unit::LogEnabled()},
                                                            code);
        if (code != 200 && code != 201)
            ++refused;
        platform::TrayNotifier& tray = platform::trayNotifier();
        // The balloon of the previous package is taken down first, so the new answer does not have
        // to wait for its ten seconds to pass.
        tray.hideBalloon();
        tray.balloon(u"Textorian уведомление!!!"_s, u"Создан документ: "_s + answer,
                     platform::BalloonKind::Warning, 10000);
        platform::pumpEvents();
        // Half a second between the packages, during which events are still processed and the
        // window stays responsive.
        platform::pumpWait(500);
    }
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    // Every package is sent whatever the answers; the user learns how many the
    // operator refused.
    if (refused > 0)
        platform::prompt().showMessage(u"Оператор не принял документы изъятия по "_s +
                                       QString::number(refused) + u" из "_s +
                                       QString::number(packages.size()) + u" упаковок"_s);
}

void TAggregationPart::ClearMassKitu()
{
    // Takes the loading of package codes back to its start: the codes are dropped and the panels
    // for distributing, saving and printing hidden. The grid keeps one empty row, as
    // buildPackageTab gives it, so its row count alone does not tell whether codes are loaded.
    pDivKitu->hide();
    pSaveKiguXls->hide();
    pParamPrint->hide();
    sgKitu->clearCells();
    sgKitu->setRowCount(1);
    pKituAll->hide();
    pColKITU->clear();
    pMassKitu->hide();
}
