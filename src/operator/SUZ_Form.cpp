/*
 * Builds and runs the session window: its widgets, the certificate lists, the set-up of the
 * operator token and the one grid that the tabs share. The constructor builds and connects
 * everything and then fills it in FormCreate; FormActivate and FormShow read the settings, the
 * session and the certificates again. What a click, a double click or the menu does in the grid
 * depends on SUZ_Unit::GridMode, which selects a handler slot of SessionGrid. Order and EDO work
 * is passed to SuzOrders and SuzEdo when they are there. The chosen certificate is held in
 * SUZ_Unit::Session.thumbprint and the operator token in Shoes::TokenCRPT, and the methods read
 * both at the moment they need them.
 */
#include "operator/SUZ_Form.h"

#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/CisQueries.h"
#include "operator/CisReport.h"
#include "operator/DocSubmission.h"
#include "operator/DoverForm.h"
#include "operator/GetRequestThread.h"
#include "operator/InfoKM.h"
#include "operator/Journal.h"
#include "operator/OperatorSession.h"
#include "operator/OperatorSettings.h"
#include "operator/OperatorToken.h"
#include "operator/SessionGrid.h"
#include "operator/SessionHelpers.h"
#include "operator/Signing.h"
#include "operator/SuzCardListHooks.h"
#include "operator/SuzEdoHooks.h"
#include "operator/SuzOrderHooks.h"
#include "operator/TokanCRPTForm.h"
#include "operator/TokenState.h"
#include "operator/UnloadTasks.h"
#include "operator/Vocabularies.h"
#include "operator/frmSchet.h"
#include "platform/CertificateStore.h"
#include "platform/DateBox.h"
#include "platform/FormPlacement.h"
#include "platform/Guarded.h"
#include "platform/HttpRequest.h"
#include "platform/JsonText.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSslSocket>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The constructor does not set this pointer; GetSuzTokenTrueApi returns an empty token while it is
// null.
TSUZ_Form* SUZ_Form = nullptr;
// May be null: the methods below then skip the order work, or return false or an empty text.
TSuzOrderPart* SuzOrders = nullptr;
TSuzCardListPart* SuzCardList = nullptr;

namespace SUZ_Unit {
// While this is false, PageControl1Changing refuses to leave the current tab.
bool StopFlag = true;
// Runs through 0, 1 and 2 with the clicks on the grid's header; one value serves all columns.
int SortMode = 0;
} // namespace SUZ_Unit

namespace {

// btnEDOClick puts this text into lbErr, and PageControl1Change compares the label with it to
// learn that the connection failed. Both must use this constant, or the EDO journal would be asked
// for without a connection.
const QString kNoTrueApi = u"Сервер \"Честного знака\" не доступен или отсутствует интернет"_s;

// Returns its argument with its own type, so that a widget can be created, named and assigned in
// one expression. Ownership stays with the Qt parent.
template <class W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QFrame* panel(QWidget* parent, const QString& name)
{
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The light red of a missing connection id.
const QColor kMissing(0xFF, 0xAA, 0xAA);

} // namespace

// The widgets must exist before FormCreate fills them. Their signals are connected by then too,
// which is why FormCreate blocks some of them.
TSUZ_Form::TSUZ_Form(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"SUZ_Form"_s);
    setCaption(u"Государственная информационная система мониторинга за оборотом товаров (ГИС МТ)"_s);
    buildWindow();
    FormCreate();
}

TSUZ_Form::~TSUZ_Form()
{
    // A balance request still running is abandoned and joined: no thread outlives the
    // window it reports to.
    // Joining delivers the threads' queued "finished", whose handler erases from the
    // list: the list is taken out first so the loop never walks a changing vector.
    const auto requests = std::move(m_balanceRequests);
    // The handlers of "finished" now find an empty list and erase nothing. The thread objects
    // belong to the local vector and are destroyed only after every one of them has been joined.
    m_balanceRequests.clear();
    for (const auto& request : requests)
        joinRequestThread(*request, this);
    // The slots outlive the window while their handlers hold its address, so the three modes
    // filled in registerGridModes are emptied here. A handler left behind would work on a
    // destroyed window.
    for (SessionGrid::Mode mode :
         {SessionGrid::Mode::VOUCHER, SessionGrid::Mode::DOKUMENT, SessionGrid::Mode::TACK})
        SessionGrid::slot(mode) = {};
}

// The order counts: PageControl1 must exist before the tabs are added, and TabSheet2 before
// buildJournal gets it. connectHandlers comes last because it needs the finished widgets, and
// because adding the first page already makes the tab widget emit currentChanged, which should not
// reach the handler during building.
void TSUZ_Form::buildWindow()
{
    resize(1100, 760);
    auto* root = new QVBoxLayout(this);
    buildHeader(root);
    buildSessionBox(root);
    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    root->addWidget(PageControl1, 3);
    buildGisTab();
    buildEdoTab();
    // ---- tab "Выгрузки"
    tsReport = named(new QWidget, u"tsReport"_s);
    new QVBoxLayout(tsReport);
    PageControl1->addTab(tsReport, u"Выгрузки"_s);
    buildLowerArea(root);

    buildJournal(TabSheet2);
    buildTasks();
    buildOwnCodes();
    // The four boxes show dates in the program's own short format instead of the one that Qt takes
    // from the locale.
    for (QDateEdit* d : {dtDokN, dtDokE, dtEDO_N, dtEDO_E})
        d->setDisplayFormat(Shoes::FS.shortDateFormat);
    registerGridModes();
    connectHandlers();
}

// Group, participant INN and name; the balance here is seen on every tab that asks.
void TSUZ_Form::buildHeader(QVBoxLayout* root)
{
    auto* header = new QHBoxLayout;
    pGrupp = named(new QLabel(this), u"pGrupp"_s);
    pINN = named(new QLabel(this), u"pINN"_s);
    pNameUOT = named(new QLabel(this), u"pNameUOT"_s);
    for (QLabel* l : {pGrupp, pINN, pNameUOT}) {
        l->setFrameShape(QFrame::StyledPanel);
        header->addWidget(l, 1);
    }
    pBalans = panel(this, u"pBalans"_s);
    auto* bal = new QHBoxLayout(pBalans);
    bal->addWidget(new QLabel(u"Лицевой счет № "_s, pBalans));
    edLS = named(new QLineEdit(pBalans), u"edLS"_s);
    edLS->setReadOnly(true);
    // Wide enough for a whole account number.
    edLS->setMinimumWidth(edLS->fontMetrics().horizontalAdvance(u"0000000000000"_s) + 12);
    bal->addWidget(edLS);
    lbBalans = named(new QLabel(pBalans), u"lbBalans"_s);
    bal->addWidget(lbBalans);
    bbSchet = platform::controls::button(pBalans, "bbSchet", u"Пополнить"_s);
    bal->addWidget(bbSchet);
    // Stays out of sight until showBalance has an account to show or btnGetTokenClick ends with
    // the exchange set up.
    pBalans->hide();
    header->addWidget(pBalans);
    root->addLayout(header);
}

// Order-station data, and the session's order-station token.
void TSUZ_Form::buildSessionBox(QVBoxLayout* root)
{
    gbCUZ =
        named(new QGroupBox(u"      Данные из личного кабинета ЧЗ. Управление заказами"_s, this), u"gbCUZ"_s);
    auto* cuz = new QHBoxLayout(gbCUZ);
    cuz->addWidget(new QLabel(u"ID СУЗ:"_s, gbCUZ));
    edOMS_ID = named(new QLineEdit(gbCUZ), u"edOMS_ID"_s);
    cuz->addWidget(edOMS_ID, 2);
    btnProverka = platform::controls::button(gbCUZ, "btnProverka", u"Проверить"_s);
    cuz->addWidget(btnProverka);
    cuz->addWidget(new QLabel(u"ID соединения:"_s, gbCUZ));
    edIdConnect = named(new QLineEdit(gbCUZ), u"edIdConnect"_s);
    cuz->addWidget(edIdConnect, 2);
    sbOptionSuz = speedButton(gbCUZ, u"sbOptionSuz"_s, u"..."_s);
    cuz->addWidget(sbOptionSuz);
    root->addWidget(gbCUZ);

    // Shown on the order tab, which its part places them on; hidden until then.
    edToken = named(new QLineEdit(this), u"edToken"_s);
    // The field is in no layout yet, so if it were visible it would lie over the window's top left
    // corner.
    edToken->hide();
    pColGtin = named(new QLabel(this), u"pColGtin"_s);
    pColGtin->hide();
}

// ---- tab "ГИС МТ": the certificate, the contact person, the areas of the journals,
// the own-code search and the published cards.
void TSUZ_Form::buildGisTab()
{
    TabSheet2 = named(new QWidget, u"TabSheet2"_s);
    auto* gis = new QVBoxLayout(TabSheet2);
    Panel12 = panel(TabSheet2, u"Panel12"_s);
    auto* warn = new QVBoxLayout(Panel12);
    for (const QString& text : {u"ВНИМАНИЕ!"_s, u"На компьютере не установлен КриптоПРО CSP "_s,
                                u"Многие функции будут недоступны."_s})
        warn->addWidget(new QLabel(text, Panel12));
    // FillCertificateLists shows this warning in place of Panel13 when it gets no listing at all.
    Panel12->hide();
    gis->addWidget(Panel12);
    Panel13 = panel(TabSheet2, u"Panel13"_s);
    auto* cert = new QHBoxLayout(Panel13);
    Label12 = named(new QLabel(Panel13), u"Label12"_s);
    cert->addWidget(Label12);
    cmbCertificates = named(new QComboBox(Panel13), u"cmbCertificates"_s);
    cmbCertificates->setMinimumWidth(420);
    cert->addWidget(cmbCertificates, 1);
    cmbThumbprint = named(new QComboBox(Panel13), u"cmbThumbprint"_s);
    cmbINN = named(new QComboBox(Panel13), u"cmbINN"_s);
    cmbPerson = named(new QComboBox(Panel13), u"cmbPerson"_s);
    cmbSerial = named(new QComboBox(Panel13), u"cmbSerial"_s);
    // These four run parallel to cmbCertificates: row i of each describes the same certificate.
    // Code that refills or moves one list must keep the others on the same row.
    for (QComboBox* hidden : {cmbThumbprint, cmbINN, cmbPerson, cmbSerial}) {
        hidden->setEditable(true); // holds a text of its own, like the stored thumbprint
        hidden->hide();
    }
    btnGetToken = platform::controls::button(Panel13, "btnGetToken", u"Настроить обмен с ГИС МТ"_s);
    btnToken = platform::controls::button(Panel13, "btnToken", u"Обмен с ГИС МТ настроен"_s);
    btnToken->setToolTip(u"Получить новый токен ГИС МТ"_s);
    // The two buttons also carry state: exchangeSetUp takes "btnToken is not hidden" as "the
    // exchange is set up". Hiding or showing btnToken for looks alone would therefore change what
    // the window allows.
    btnToken->hide();
    cert->addWidget(btnGetToken);
    cert->addWidget(btnToken);
    gis->addWidget(Panel13);

    auto* person = new QHBoxLayout;
    person->addWidget(new QLabel(u"Контактное лицо:"_s, TabSheet2));
    edFIO = named(new QLineEdit(TabSheet2), u"edFIO"_s);
    person->addWidget(edFIO, 1);
    btnInfoOneKM = platform::controls::button(TabSheet2, "btnInfoOneKM", u"Информация по CIS"_s);
    btnInfoOneKM->hide();
    person->addWidget(btnInfoOneKM);
    sbBalans = platform::controls::button(TabSheet2, "sbBalans", u"Баланс"_s);
    person->addWidget(sbBalans);
    gis->addLayout(person);

    gbDokument = named(new QGroupBox(u"Документы и кассовые чеки"_s, TabSheet2), u"gbDokument"_s);
    auto* dok = new QHBoxLayout(gbDokument);
    dtDokN = named(new platform::DateBox(gbDokument), u"dtDokN"_s);
    dtDokE = named(new platform::DateBox(gbDokument), u"dtDokE"_s);
    sbAllDok = speedButton(gbDokument, u"sbAllDok"_s, u"Запросить документы"_s);
    dok->addWidget(dtDokN);
    dok->addWidget(dtDokE);
    dok->addWidget(sbAllDok);
    dok->addStretch();
    gis->addWidget(gbDokument);
    gbMyCis = named(new QGroupBox(u"Коды маркировки"_s, TabSheet2), u"gbMyCis"_s);
    auto* myCis = new QHBoxLayout(gbMyCis);
    btnGetMyCIS = speedButton(gbMyCis, u"btnGetMyCIS"_s, u"Запросить доступные коды"_s);
    myCis->addWidget(btnGetMyCIS);
    myCis->addStretch();
    gis->addWidget(gbMyCis);
    auto* cards = new QHBoxLayout;
    sbGetGtin = speedButton(TabSheet2, u"sbGetGtin"_s, u"Запросить опубликованные карточки"_s);
    cbOnlyPub = named(new QCheckBox(TabSheet2), u"cbOnlyPub"_s);
    cards->addWidget(sbGetGtin);
    cards->addWidget(cbOnlyPub);
    cards->addStretch();
    gis->addLayout(cards);
    gis->addStretch();
    PageControl1->addTab(TabSheet2, u"ГИС МТ"_s);
}

// ---- tab "  ЭДО"
void TSUZ_Form::buildEdoTab()
{
    TabSheet3 = named(new QWidget, u"TabSheet3"_s);
    auto* edo = new QVBoxLayout(TabSheet3);
    pEDO = panel(TabSheet3, u"pEDO"_s);
    auto* edoRow = new QHBoxLayout(pEDO);
    edoRow->addWidget(new QLabel(u"Идентификатор ЭДО Lite: "_s, pEDO));
    edEDO = named(new QLineEdit(pEDO), u"edEDO"_s);
    edEDO->setReadOnly(true);
    edoRow->addWidget(edEDO, 1);
    pEDO->hide();
    edo->addWidget(pEDO);
    btnEDO = platform::controls::button(TabSheet3, "btnEDO", u"ЭДО"_s);
    // The button is in no layout; its handler is also run by PageControl1Change when the EDO tab
    // opens.
    btnEDO->hide();
    gbDocEdo = named(new QGroupBox(u"Документ"_s, TabSheet3), u"gbDocEdo"_s);
    new QHBoxLayout(gbDocEdo);
    gbDocEdo->hide();
    edo->addWidget(gbDocEdo);
    auto* edoDates = new QHBoxLayout;
    dtEDO_N = named(new platform::DateBox(TabSheet3), u"dtEDO_N"_s);
    dtEDO_E = named(new platform::DateBox(TabSheet3), u"dtEDO_E"_s);
    edoDates->addWidget(dtEDO_N);
    edoDates->addWidget(dtEDO_E);
    edoDates->addStretch();
    edo->addLayout(edoDates);
    edo->addStretch();
    PageControl1->addTab(TabSheet3, u"  ЭДО"_s);
}

// ---- lower area: the grid's tools, the session grid, the log switch and the
// status line.
void TSUZ_Form::buildLowerArea(QVBoxLayout* root)
{
    pKnopki = panel(this, u"pKnopki"_s);
    auto* knopki = new QHBoxLayout(pKnopki);
    sbSaveGtinXls = speedButton(pKnopki, u"sbSaveGtinXls"_s, u"Сохранить в формате Excel"_s);
    sbOpenXls =
        speedButton(pKnopki, u"sbOpenXls"_s, u"Открыть Excel файл с данными для заказа кодов маркировки"_s);
    sbClearZ = speedButton(pKnopki, u"sbClearZ"_s, u"Очистить таблицу"_s);
    sbDelString = speedButton(pKnopki, u"sbDelString"_s, u"Удалить строку"_s);
    sbTask_SgKod = speedButton(pKnopki, u"sbTask_SgKod"_s, u"В таблицу кодов"_s);
    for (QWidget* w :
         std::initializer_list<QWidget*>{sbSaveGtinXls, sbOpenXls, sbClearZ, sbDelString, sbTask_SgKod})
        knopki->addWidget(w);
    knopki->addStretch();
    root->addWidget(pKnopki);
    sgZakaz = named(new platform::StringGrid(this), u"sgZakaz"_s);
    root->addWidget(sgZakaz, 4);
    // A hidden companion of sgZakaz. Each ClearSgZakaz call here gets both grids, so that they are
    // emptied together.
    sgZakazShad = named(new platform::StringGrid(this), u"sgZakazShad"_s);
    sgZakazShad->hide();
    auto* bottom = new QHBoxLayout;
    cb1 = named(new QCheckBox(u"Сохранять протокол обмена"_s, this), u"cb1"_s);
    lbErr = named(new QLabel(this), u"lbErr"_s);
    bottom->addWidget(cb1);
    bottom->addWidget(lbErr, 1);
    root->addLayout(bottom);
}

// The operator's own grid modes: the journal's receipts and documents, the unload
// tasks. The order part registers its modes when it is installed.
// The EDO part registers the EDO journals (EDO_IN, EDO_OU).
// The catalogue part registers the card list's buttons (GTIN); the order part registers
// what a card row does to the order.
void TSUZ_Form::registerGridModes()
{
    using SessionGrid::Mode;
    // slot gives a reference to the shared entry of the mode, so the assignments below stay in
    // force after this method returns.
    SessionGrid::ModeSlot& receipts = SessionGrid::slot(Mode::VOUCHER);
    receipts.columns = 8;
    receipts.titles = Journal::kReceiptTitles;
    SessionGrid::ModeSlot& documents = SessionGrid::slot(Mode::DOKUMENT);
    documents.columns = 8;
    documents.titles = Journal::kDocumentTitles;
    for (SessionGrid::ModeSlot* journal : {&receipts, &documents}) {
        // Editing is opened for columns 1, 3 and 8 only, and it lasts until the next single click,
        // because sgZakazClick closes it again.
        journal->doubleClick = [this](int col, int) {
            sgZakaz->setEditable(col == 1 || col == 3 || col == 8);
            nViewDocClick();
        };
        journal->buttons = [this] { showGridTools(); };
    }
    SessionGrid::ModeSlot& tasks = SessionGrid::slot(Mode::TACK);
    tasks.columns = 8;
    tasks.titles = UnloadTasks::kListTitles;
    // The task can be fetched only when column 2 of the clicked row reads "AVAILABLE"; any other
    // text turns the button off.
    tasks.click = [this](int row) { sbGetTask->setEnabled(sgZakaz->Cells(2, row) == u"AVAILABLE"_s); };
}

// Runs for a left click and, through popUpGridMenu, before the menu opens. The menu items are
// hidden first, and the click handler of the mode can then bring back those that suit the row; the
// other way round its choice would be lost.
void TSUZ_Form::sgZakazClick()
{
    platform::StringGrid& g = *sgZakaz;
    g.setEditable(false);
    SessionGrid::hideMenuItems();
    g.viewport()->update();
    // Fewer than two rows means that there is only the title row, so no row can be handed to the
    // mode.
    if (g.RowCount() < 2)
        return;
    // A mode without a click handler has an empty function, which tests false. The lower bound of
    // 1 keeps the title row out: row 0 or -1 is handed on as 1.
    if (const auto& click = SessionGrid::slot(SUZ_Unit::GridMode).click)
        click(std::max(1, g.Row()));
}

void TSUZ_Form::sgZakazDblClick()
{
    // Unlike a click, the row is passed as it is, without the lower bound.
    if (const auto& doubleClick = SessionGrid::slot(SUZ_Unit::GridMode).doubleClick)
        doubleClick(sgZakaz->Col(), sgZakaz->Row());
}

void TSUZ_Form::sgZakazMouseUp(int col)
{
    // Starting from 0, the clicks give 1, 2 and 0 again. The count goes on when another column is
    // clicked, so the first click on a new column does not have to give 1.
    SUZ_Unit::SortMode = (SUZ_Unit::SortMode + 1) % 3;
    SUZ_Unit::SortGrid(*sgZakaz, col, SUZ_Unit::SortMode);
}

// The mode's menu opens on the row clicked, with the items that row allows.
void TSUZ_Form::popUpGridMenu(const QPoint& at)
{
    platform::StringGrid* grid = sgZakaz;
    // rowAt counts without the title rows, so they are added: with one title row, 0 becomes grid
    // row 1. Where no row is hit, -1 becomes 0, which the test below rejects, and the selection
    // stays.
    const int row = grid->rowAt(at.y()) + grid->FixedRows();
    if (row >= grid->FixedRows() && row < grid->RowCount())
        grid->setRow(row);
    // Must come after the row is selected and before the menu is read, because it decides which
    // items are visible.
    sgZakazClick();
    QMenu* menu = SessionGrid::slot(SUZ_Unit::GridMode).menu;
    if (!menu)
        return;
    const auto items = menu->actions();
    // A menu whose items are all hidden is not opened, as it would show up as an empty frame.
    if (std::any_of(items.begin(), items.end(), [](QAction* a) { return a->isVisible(); }))
        menu->popup(grid->viewport()->mapToGlobal(at));
}

void TSUZ_Form::connectHandlers()
{
    // The tab widget reports a change only after it has happened, so a refusal has to be undone:
    // when PageControl1Changing says no, the old tab is set again with the signals blocked.
    // m_lastTab keeps the tab being left until the change is accepted, and PageControl1Changing
    // relies on that.
    connect(PageControl1, &QTabWidget::currentChanged, this, platform::guarded([this](int index) {
                if (index == m_lastTab)
                    return;
                if (!PageControl1Changing()) {
                    const QSignalBlocker quiet(PageControl1);
                    PageControl1->setCurrentIndex(m_lastTab);
                    return;
                }
                m_lastTab = index;
                PageControl1Change();
            }));
    connect(btnInfoOneKM, &QPushButton::clicked, this,
            platform::guarded(this, &TSUZ_Form::btnInfoOneKMClick));
    // The signal activated comes only from a choice by the user, so filling the list or setting
    // its row in code does not count as a change of certificate.
    connect(cmbCertificates, &QComboBox::activated, this,
            platform::guarded(this, &TSUZ_Form::cmbCertificatesChange));
    connect(cmbThumbprint, &QComboBox::activated, this,
            platform::guarded(this, &TSUZ_Form::cmbThumbprintChange));
    // This signal also follows text typed or set in code, so Session.thumbprint keeps up with the
    // box. Places that block the signals have to call rememberChosenCertificate themselves.
    connect(cmbThumbprint, &QComboBox::currentTextChanged, this,
            platform::guarded(this, &TSUZ_Form::rememberChosenCertificate));
    connect(btnGetToken, &QPushButton::clicked, this, platform::guarded(this, &TSUZ_Form::btnGetTokenClick));
    // A token the operator no longer takes is set up again from here too.
    connect(btnToken, &QPushButton::clicked, this, platform::guarded(this, &TSUZ_Form::btnGetTokenClick));
    connect(btnEDO, &QPushButton::clicked, this, platform::guarded(this, &TSUZ_Form::btnEDOClick));
    connect(btnProverka, &QPushButton::clicked, this, platform::guarded([this] { btnProverkaClick(); }));
    connect(sbBalans, &QPushButton::clicked, this, platform::guarded(this, &TSUZ_Form::sbBalansClick));
    connect(bbSchet, &QPushButton::clicked, this, platform::guarded(this, &TSUZ_Form::bbSchetClick));
    connect(sbOptionSuz, &QToolButton::clicked, this, platform::guarded(this, &TSUZ_Form::sbOptionSuzClick));
    connect(cb1, &QCheckBox::toggled, this, platform::guarded([](bool on) { SUZ_Unit::setLogEnabled(on); }));
    // Typing in these three fields only takes away the colour that marks them as missing or wrong;
    // the typed character is not changed.
    platform::routeTypedKeys(edOMS_ID, [this](QChar&) { edOMS_IDKeyPress(); });
    platform::routeTypedKeys(edToken, [this](QChar&) { edTokenKeyPress(); });
    platform::routeTypedKeys(edIdConnect, [this](QChar&) { edIdConnectKeyPress(); });
    cmbCertificates->installEventFilter(this);

    platform::StringGrid* grid = sgZakaz;
    // The mode is looked up anew for each question, so a change of GridMode takes effect at the
    // next painting with no new registration. The alignment is answered before the mode's own
    // paint function, which therefore is not asked for it; a mode without one gets the status
    // colours.
    grid->setCellStyle([grid](int col, int row, int role) {
        const SessionGrid::ModeSlot& mode = SessionGrid::slot(SUZ_Unit::GridMode);
        if (role == Qt::TextAlignmentRole)
            return QVariant(SessionGrid::alignment(mode, col, row));
        if (mode.paint)
            return mode.paint(col, row, role);
        return SessionGrid::statusPaint(*grid, col, row, role);
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            platform::guarded(this, &TSUZ_Form::popUpGridMenu));
    connect(grid, &platform::StringGrid::cellClicked, this,
            platform::guarded([this](int, int) { sgZakazClick(); }));
    connect(grid, &platform::StringGrid::cellDoubleClicked, this,
            platform::guarded([this](int, int) { sgZakazDblClick(); }));
    connect(grid, &platform::StringGrid::headerClicked, this,
            platform::guarded([this](int col) { sgZakazMouseUp(col); }));
}

// An empty result covers a missing main window, a missing field and an empty field alike. Callers
// take it as "no participant" and then leave the settings sections alone.
QString TSUZ_Form::participantInn() const
{
    TMainParts* main = MainParts;
    return main && main->INN_CZ ? main->INN_CZ->text().trimmed() : QString();
}

QString TSUZ_Form::groupCaption() const
{
    TMainParts* main = MainParts;
    return main && main->cbGrupp ? main->cbGrupp->currentText() : QString();
}

void TSUZ_Form::FormCreate()
{
    SUZ_Unit::SortMode = 0;
    SUZ_Unit::StopFlag = true;
    {
        // The handler is already connected, so a change of tab here would run PageControl1Change
        // while the window is still being constructed.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
        m_lastTab = 0;
    }
    const QDate today = QDate::currentDate();
    dtEDO_E->setDate(today);
    // addMonths keeps to valid dates: one month before 31 March is the last day of February.
    dtEDO_N->setDate(today.addMonths(-1));
    dtDokE->setDate(today);
    dtDokN->setDate(today.addMonths(-1));
    {
        // The box only mirrors whether the log file exists. Without the blocker, ticking it would
        // call setLogEnabled as if the user had switched the log on.
        const QSignalBlocker quiet(cb1);
        cb1->setChecked(SUZ_Unit::LogFileExists());
    }
    Label12->setText(u"Сертификат участника:"_s);
    // A stored thumbprint changes the box's text and so reaches Session.thumbprint through
    // rememberChosenCertificate, before any certificate list has been read.
    cmbThumbprint->setEditText(AppSettings::read(AppSettings::ThumbPrint));
    readSessionKeys(false);
}

// The participant's order-station session from the section of the INN the main
// window shows; creation reads the token, the ids and the signer, activation the
// order options too.
void TSUZ_Form::readSessionKeys(bool activation)
{
    // The INN names the settings section. Without one nothing is read, and the fields keep what
    // they show.
    const QString inn = participantInn();
    if (inn.isEmpty())
        return;
    const SUZ_Unit::ParticipantSession s =
        SUZ_Unit::ReadParticipantSession(inn, QDateTime::currentDateTime());
    edOMS_ID->setText(s.omsId);
    edIdConnect->setText(s.idConnect);
    edEDO->setText(s.edoId);
    edToken->setText(s.token);
    // The signer's name is set on this path only, so a later activation does not overwrite what
    // the user typed into edFIO. btnGetTokenClick comes this way too and therefore updates pEDO
    // itself afterwards.
    if (!activation) {
        edFIO->setText(s.person);
        return;
    }
    pEDO->setVisible(!edEDO->text().isEmpty());
    if (TSuzOrderPart* orders = SuzOrders)
        orders->sessionRead(s);
}

bool TSUZ_Form::exchangeSetUp() const
{
    // isHidden looks at the button's own flag. isVisible would also be false while the window or
    // the tab around it is not shown, and the exchange would then look as if it were not set up.
    return !btnToken->isHidden();
}

void TSUZ_Form::FormActivate()
{
    if (TMainParts* main = MainParts; main && main->mainForm())
        platform::placeOverAtShow(*this, main->mainForm()->geometry());
    // The three query buttons start switched off and come back at the end of this method only if
    // the exchange is set up, after the stored token date has been judged.
    for (QWidget* w : std::initializer_list<QWidget*>{sbGetGtin, sbAllDok, btnGetMyCIS})
        w->setEnabled(false);
    lbErr->clear();
    platform::paintNormal(edOMS_ID);
    cbOnlyPub->setEnabled(AppSettings::readBool(OperatorSettings::SuzNotPablic));
    readSessionKeys(true);

    const QString tokenDate = AppSettings::read(AppSettings::TokenDate);
    const int edoTab = PageControl1->indexOf(TabSheet3);
    if (!tokenDate.isEmpty()) {
        // The stored expiry decides which of the two token buttons is seen and whether the EDO tab
        // is there. An expired date thus leads the user back to the set-up.
        const bool valid = SUZ_Unit::StoredDateInFuture(tokenDate, QDateTime::currentDateTime());
        btnToken->setVisible(valid);
        btnGetToken->setVisible(!valid);
        PageControl1->setTabVisible(edoTab, valid);
    } else {
        // Without a stored date only the EDO tab is hidden; the token buttons keep their present
        // state.
        PageControl1->setTabVisible(edoTab, false);
    }
    // Rows already in the grid survive a new activation; only a grid without data rows is reset.
    if (sgZakaz->RowCount() < 2)
        SUZ_Unit::ClearSgZakaz(*sgZakaz, *sgZakazShad);
    update();
    if (TSuzOrderPart* orders = SuzOrders)
        orders->formActivate();
    // Asked last because the answer depends on btnToken, which may have been shown or hidden
    // above.
    if (exchangeSetUp())
        for (QWidget* w : std::initializer_list<QWidget*>{sbGetGtin, sbAllDok, btnGetMyCIS})
            w->setEnabled(true);
}

void TSUZ_Form::FormShow()
{
    sbGtinfromFile->setToolTip(
        u"Загрузить список ГТИН из текстового файла\nКаждый ГТИН должен быть в отдельной "
        u"строке\nи состоять из 13 или 14 (первый 0) цифр"_s);
    dtEmisEnd->setDate(QDate::currentDate());
    if (TSuzOrderPart* orders = SuzOrders)
        orders->formShow();
    if (edIdConnect->text().isEmpty())
        platform::paintBase(edIdConnect, kMissing);

    const QString caption = groupCaption();
    // The label carries three blanks in front of the caption, hence the trimming. At the first
    // showing the label is empty, so any group caption counts as a change and the grid starts
    // fresh.
    if (pGrupp->text().trimmed() != caption) {
        if (TSuzOrderPart* orders = SuzOrders)
            orders->groupChanged();
        SUZ_Unit::ClearSgZakaz(*sgZakaz, *sgZakazShad);
        SUZ_Unit::GridMode = SessionGrid::Mode::GTIN;
        lbErr->clear();
        // The tab is set back silently and PageControl1Change is called by hand below. It
        // therefore runs once whether or not the first tab was open already, and m_lastTab has to
        // be set here since the signal handler does not do it.
        if (PageControl1->currentIndex() != 0) {
            const QSignalBlocker quiet(PageControl1);
            PageControl1->setCurrentIndex(0);
        }
        m_lastTab = 0;
        PageControl1Change();
    }
    pGrupp->setText(u"   "_s + caption);
    TMainParts* main = MainParts;
    pINN->setText(u" ИНН: "_s + (main && main->INN_CZ ? main->INN_CZ->text() : QString()));
    pNameUOT->setText(main && main->edPolz ? main->edPolz->text() : QString());
    // A flag for one use: it is reset after the showing that saw it, even when there is no order
    // part to act on it.
    if (Shoes::GruppReady) {
        if (TSuzOrderPart* orders = SuzOrders)
            orders->SetGruppOptions();
        Shoes::GruppReady = false;
    }
    // The store is read anew at every showing, so certificates put into the folder
    // while the program runs are offered too.
    const platform::CertificateStore store;
    FillCertificateLists(CertificateChoice::listCertificates(
        store.infos(), AppSettings::read(AppSettings::ThumbPrint), QDateTime::currentDateTime()));
    // A file left out says why (a missing GOST module names its package), instead of
    // the certificate silently missing from the lists.
    if (!store.errors().isEmpty())
        lbErr->setText(u"Не прочитаны файлы сертификатов:\r\n"_s + store.errors().join(u"\r\n"_s));
}

// No listing at all swaps the certificate row for the warning and leaves the lists untouched. A
// listing, even an empty one, refills all five boxes in step.
void TSUZ_Form::FillCertificateLists(const std::optional<CertificateChoice::Lists>& listing)
{
    if (!listing) {
        Panel12->setFixedHeight(50);
        Panel12->show();
        Panel13->hide();
        return;
    }
    Panel12->hide();
    Panel13->show();
    edFIO->setText(AppSettings::read(OperatorSettings::OvnerPerson));
    QComboBox* lists[] = {cmbCertificates, cmbThumbprint, cmbINN, cmbPerson, cmbSerial};
    const QStringList* texts[] = {&listing->certificates, &listing->thumbprints, &listing->inns,
                                  &listing->persons, &listing->serials};
    // The signals are blocked because clearing and filling cmbThumbprint changes its text, and
    // each passing value would be taken over as the chosen certificate.
    for (int i = 0; i < 5; ++i) {
        const QSignalBlocker quiet(lists[i]);
        lists[i]->clear();
        lists[i]->addItems(*texts[i]);
    }
    // A selected row outside the list falls back to the first one: -1 becomes 0, for example.
    const int selected =
        listing->selected >= 0 && listing->selected < cmbCertificates->count() ? listing->selected : 0;
    for (QComboBox* list : lists) {
        const QSignalBlocker quiet(list);
        // All boxes get the same row to stay parallel; a box without entries gets -1, which means
        // no choice.
        list->setCurrentIndex(list->count() > 0 ? selected : -1);
    }
    // Called by hand because the blocked signals did not report the new thumbprint.
    rememberChosenCertificate();
    sgZakaz->setFocus();
}

// Moves the parallel lists to the chosen row and then treats the exchange as not set up. With
// btnToken hidden, exchangeSetUp is false until a set-up succeeds or an activation finds a valid
// stored date. The token in the settings is not touched here.
void TSUZ_Form::cmbCertificatesChange()
{
    const int index = cmbCertificates->currentIndex();
    for (QComboBox* list : {cmbThumbprint, cmbINN, cmbPerson, cmbSerial}) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
    }
    rememberChosenCertificate();
    btnGetToken->show();
    btnGetToken->setEnabled(true);
    btnToken->hide();
    cmbCertificates->setToolTip(cmbCertificates->currentText());
}

// This is the value that CreateSignTached, Create_X_Signature and the set-up sign with, so it must
// follow every change of the box.
void TSUZ_Form::rememberChosenCertificate()
{
    SUZ_Unit::Session.thumbprint = cmbThumbprint->currentText().trimmed();
}

void TSUZ_Form::cmbCertificatesClick()
{
    cmbCertificates->setToolTip(cmbCertificates->currentText());
}

void TSUZ_Form::cmbThumbprintChange()
{
    const int index = cmbThumbprint->currentIndex();
    cmbCertificates->setCurrentIndex(index);
    cmbSerial->setCurrentIndex(index);
}

// Only refreshes the tooltip; the event then goes on through the base class, so the press still
// opens the list.
bool TSUZ_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmbCertificates && event->type() == QEvent::MouseButtonPress)
        cmbCertificatesClick();
    return platform::TForm::eventFilter(watched, event);
}

void TSUZ_Form::edOMS_IDKeyPress()
{
    platform::paintNormal(edOMS_ID);
}

void TSUZ_Form::edTokenKeyPress()
{
    platform::paintNormal(edToken);
}

void TSUZ_Form::edIdConnectKeyPress()
{
    platform::paintNormal(edIdConnect);
}

void TSUZ_Form::sbOptionSuzClick()
{
    if (TSuzOrderPart* orders = SuzOrders)
        orders->sbOptionSuzClick();
}

// Without an order part the check counts as failed.
bool TSUZ_Form::btnProverkaClick()
{
    TSuzOrderPart* orders = SuzOrders;
    return orders && orders->btnProverkaClick();
}

// This method and the next four pass the call to the order part. An empty text comes back when
// there is no such part, so callers have to treat it as "nothing received".
QString TSUZ_Form::NewReportApplication(const QString& body)
{
    TSuzOrderPart* orders = SuzOrders;
    return orders ? orders->NewReportApplication(body) : QString();
}

QString TSUZ_Form::KillReportApplication(const QString& body)
{
    TSuzOrderPart* orders = SuzOrders;
    return orders ? orders->KillReportApplication(body) : QString();
}

QString TSUZ_Form::ReportInfo(const QString& reportId)
{
    TSuzOrderPart* orders = SuzOrders;
    return orders ? orders->ReportInfo(reportId) : QString();
}

// docId is filled by the order part; without one it keeps the value that the caller gave it.
QString TSUZ_Form::GetReceipts(const QString& reportId, QString& docId)
{
    TSuzOrderPart* orders = SuzOrders;
    return orders ? orders->GetReceipts(reportId, docId) : QString();
}

QString TSUZ_Form::GetDocument(const QString& reportId, const QString& docId)
{
    TSuzOrderPart* orders = SuzOrders;
    return orders ? orders->GetDocument(reportId, docId) : QString();
}

// Runs the whole set-up: it clears the ids shown, hands the chosen certificate and the dialogs to
// OperatorToken::setUp and then shows the result. A status text, a message or a cleared session
// ends the method early. Otherwise it reads the participant's keys, fetches the order-station
// token when there is a connection id, and opens the queries if the exchange is set up.
void TSUZ_Form::btnGetTokenClick()
{
    lbErr->clear();
    btnGetToken->setEnabled(false);
    btnProverka->setEnabled(false);
    pBalans->hide();
    edOMS_ID->clear();
    platform::paintNormal(edOMS_ID);
    edIdConnect->clear();
    // Declared outside the block so that the hourglass is gone before a message box about the
    // result can open.
    OperatorToken::SetupResult r;
    {
        platform::ScopedHourglass busy;
        repaint();

        OperatorToken::SetupInput in;
        // The thumbprint comes from the session, the other values from the boxes that run parallel
        // to it, so all of them must describe the same certificate.
        in.thumbprint = SUZ_Unit::Session.thumbprint;
        in.certInn = cmbINN->currentText();
        in.certCaption = cmbCertificates->currentText();
        in.person = cmbPerson->currentText();
        in.previousMchdInn = AppSettings::read(AppSettings::MCHdINN);

        OperatorToken::SetupCallbacks cb;
        // The attached flag is not needed, since CreateSignTached makes an attached signature in
        // any case. Its own false means "not the stored certificate": a certificate chosen a
        // moment ago signs before it has reached the settings.
        cb.sign = [this](const QByteArray& data, bool) {
            return CreateSignTached(QString::fromUtf8(data), false);
        };
        // Without a certificate here the user signs the data elsewhere and pastes
        // the signature; what the window's "Сохранить" leaves in Shoes::Signature is
        // used. A signature of an earlier text is of no use for this one: closing the
        // window without saving leaves none.
        cb.manualSignature = [this](const QString& data, const QString& uuid) {
            Shoes::DataText = data;
            Shoes::AuthUUID = uuid;
            Shoes::Signature.clear();
            if (TokanCRPTForm) {
                TokanCRPTForm->Memo1->clear();
                // An arrow is laid over the hourglass while the user works in the signature
                // window. The restore after ShowModal must match it, or the cursor stack would be
                // left one level too deep.
                QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
                btnGetToken->setEnabled(true);
                btnProverka->setEnabled(true);
                TokanCRPTForm->ShowModal();
                QGuiApplication::restoreOverrideCursor();
            }
            return Shoes::Signature;
        };
        // The choice is read from Shoes::MCHdINN once the modal window has closed. Without
        // DoverForm the INN held so far is returned.
        cb.chooseOrganisation = [](const QStringList& items, int organisations) {
            if (DoverForm) {
                DoverForm->offerOrganisations(items, organisations);
                DoverForm->ShowModal();
            }
            return Shoes::MCHdINN;
        };
        cb.typeInn = [] {
            if (DoverForm) {
                DoverForm->askForInn();
                DoverForm->ShowModal();
            }
            return Shoes::MCHdINN;
        };
        cb.checkDll = [this] { return CheckDll(); };
        cb.nameFromInn = [](const QString& inn) {
            TMainParts* main = MainParts;
            return main ? main->SearchNameFromINN(inn) : QString();
        };
        r = OperatorToken::setUp(in, cb);
    }
    btnGetToken->setEnabled(true);
    btnProverka->setEnabled(true);

    // Copied before the early return below, so that the windows that show the exchange's state
    // have it after a failed set-up as well.
    Shoes::DataText = r.dataText;
    Shoes::Signature = r.signature;
    Shoes::AuthUUID = r.authUuid;
    Shoes::MCHdINN = r.mchdInn;
    if (!r.statusText.isEmpty())
        lbErr->setText(r.statusText);
    if (!r.message.isEmpty())
        platform::prompt().showMessage(r.message);
    if (r.cleared) {
        btnToken->hide();
        btnGetToken->show();
    }
    // Anything already reported ends the method here, so a failure does not go on to the
    // order-station sign-in.
    if (!r.statusText.isEmpty() || !r.message.isEmpty() || r.cleared)
        return;

    TMainParts* main = MainParts;
    // A result without token and without text gets past the return above, so success is tested on
    // its own.
    if (r.ok()) {
        TokenState::holdToken(r.token, r.tokenDate);
        if (main && main->INN_CZ)
            main->INN_CZ->setText(r.inn);
        if (main && main->edPolz)
            main->edPolz->setText(r.userName);
        pINN->setText(r.inn);
        pNameUOT->setText(r.userName);
        edFIO->setText(r.person);
        btnToken->show();
        btnGetToken->hide();
        btnProverka->setEnabled(true);
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), true);
    }

    // After a success the main window already holds the new INN, so the keys are read from the new
    // participant's section. Reading them before INN_CZ was set would bring back those of the
    // earlier one.
    if (!participantInn().isEmpty()) {
        readSessionKeys(false);
        pEDO->setVisible(!edEDO->text().isEmpty());
    }
    // Depends on the step before, which filled edIdConnect from the settings. The text received is
    // stored even when it is empty and then takes the place of the earlier order-station token.
    if (!edIdConnect->text().isEmpty()) {
        edToken->setText(SUZ_Unit::GetSuzTokenTrueApi());
        AppSettings::write(participantInn(), OperatorSettings::Token, edToken->text());
    }
    // Tests the button instead of r.ok(), so an exchange that still counts as set up keeps its
    // queries available.
    if (!btnToken->isHidden()) {
        pBalans->show();
        btnProverka->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{sbGetGtin, sbAllDok, btnGetMyCIS})
            w->setEnabled(true);
        if (main)
            main->cbGruppSelect();
    }
}

// Signs the UTF-8 bytes with the data contained in the signature. useStored picks the certificate
// from the settings, otherwise the one chosen in the window is used. Failures are reported here, a
// missing certificate in a message box and any other error in the status line, so the caller only
// has to look at the text returned.
QString TSUZ_Form::CreateSignTached(const QString& text, bool useStored)
{
    const QString thumbprint =
        useStored ? AppSettings::read(AppSettings::ThumbPrint) : SUZ_Unit::Session.thumbprint;
    const Signing::Result r = Signing::sign(thumbprint, text.toUtf8(), true);
    if (r.notFound)
        platform::prompt().showMessage(Signing::kCertificateNotFound);
    else if (!r.ok())
        lbErr->setText(r.error);
    return r.signature;
}

bool TSUZ_Form::CheckDll()
{
    // The TLS libraries come with the system's packages: nothing is downloaded, the
    // user is told which package to install when they are missing.
    if (QSslSocket::supportsSsl())
        return true;
    platform::prompt().showMessage(
        u"ОШИБКА!!!\nНа вашем компьютере отсутствуют необходимые для работы\n"
        u"библиотеки OpenSSL. Установите пакет libssl3 и запустите программу заново."_s);
    return false;
}

// Signs with the certificate that ChosenSigner names, not directly with the session's thumbprint.
// The text is signed as UTF-8; the overload below takes bytes that must be signed exactly as they
// are.
QString TSUZ_Form::CreateSign(const QString& text)
{
    return Signing::signDocument(SUZ_Unit::ChosenSigner().thumbprint, text.toUtf8());
}

QString TSUZ_Form::CreateSign(const QByteArray& data)
{
    return Signing::signDocument(SUZ_Unit::ChosenSigner().thumbprint, data);
}

// Like the three wrappers after it, this one reads the log switch at each call and copies the
// answer into the two output parameters, whatever the code is.
void TSUZ_Form::InfoCIS_Short(const QByteArray& body, const QString& token, int& code, QString& answer)
{
    const auto a = CisQueries::InfoCIS_Short(body, token, SUZ_Unit::LogEnabled());
    code = a.code;
    answer = a.answer;
}

void TSUZ_Form::InfoCIS_History(const QString& encodedCis, const QString& token, int& code, QString& answer)
{
    const auto a = CisQueries::InfoCIS_History(encodedCis, token, SUZ_Unit::LogEnabled());
    code = a.code;
    answer = a.answer;
}

void TSUZ_Form::InfoCIS_Full(const QByteArray& body, const QString& token, int& code, QString& answer)
{
    const auto a = CisQueries::InfoCIS_Full(body, token, SUZ_Unit::LogEnabled());
    code = a.code;
    answer = a.answer;
}

void TSUZ_Form::GetInfoCIS(const QByteArray& body, const QString& token, int& code, QString& answer)
{
    const auto a = CisQueries::GetInfoCIS(body, token, SUZ_Unit::LogEnabled());
    code = a.code;
    answer = a.answer;
}

// Works on the main window's two code grids, so nothing happens without that window. The token is
// passed in, which lets a caller use the same one for a series of calls.
void TSUZ_Form::InfoStatusAllCIS(int first, int last, const QString& token)
{
    if (!MainParts)
        return;
    CisQueries::InfoStatusAllCIS({*MainParts->sgKod, *MainParts->sgKodZ}, first, last, token,
                                 SUZ_Unit::LogEnabled());
}

bool TSUZ_Form::InfoRangeCISTrueApi(int first, int last, const QString& token, int& code,
                                    CisQueries::RangeFetcher* ahead, int nextLast)
{
    // Reset first, so that a missing main window gives false together with code 0 and not with a
    // code left from an earlier call.
    code = 0;
    if (!MainParts)
        return false;
    return CisQueries::InfoRangeCISTrueApi({*MainParts->sgKod, *MainParts->sgKodZ}, first, last,
                                           CodeGridKind::current().marketplaceReport, code, token,
                                           SUZ_Unit::LogEnabled(), ahead, nextLast);
}

// Fills the report of the information window without opening it; btnInfoOneKMClick does that once
// the history has been added. The EAN field gets the value that the report reader hands back.
void TSUZ_Form::PrintInfoOneCisTrueApi(const QString& answer, const QString& code)
{
    if (!InfoKM)
        return;
    QString ean;
    CisReport::PrintInfoOneCis(InfoKM->report, answer, code, ean);
    InfoKM->showReport();
    InfoKM->edEanT->setText(ean);
}

void TSUZ_Form::PrintHistoryCisTrueApi(const QString& answer, const QString& token)
{
    if (!InfoKM)
        return;
    // The report gets the documents behind the history entries through this callback, which asks
    // with the caller's token and not with the one held at that moment.
    CisReport::PrintHistoryCis(InfoKM->report, answer, [this, &token](const QString& id) {
        // The entries of a code's history are documents, whatever list the session grid shows.
        return DocSubmission::GetDocForId(id, false, false, token, SUZ_Unit::LogEnabled());
    });
    InfoKM->showReport();
}

// Asks for the full information on the code in the current row of the main grid, then for its
// history, and shows both in one window. If the history query fails, the window opens with the
// first part only.
void TSUZ_Form::btnInfoOneKMClick()
{
    if (!MainParts || !InfoKM)
        return;
    // One token for both queries, whatever a renewal does while they run.
    const QString token = Shoes::TokenCRPT;
    // Held in an optional so that the hourglass can be taken away early, before each message box
    // and before the modal window.
    std::optional<platform::ScopedHourglass> busy(std::in_place);
    platform::pumpEvents();
    platform::StringGrid* grid = MainParts->sgKod;
    const QString cell = grid->Cells(1, grid->Row());
    int code = 0;
    QString answer;
    InfoCIS_Full(SUZ_Unit::CodeArray({cell.trimmed()}), token, code, answer);
    if (code == 0) {
        busy.reset();
        platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        return;
    }
    if (code != 200) {
        // An error answer without "error_message" is reported like an answer.
        const auto parsed = platform::jsontext::parseOrDiscarded(answer);
        // Only a non-empty text in "error_message" stops here. parseOrDiscarded does not throw, so
        // an unreadable answer ends up at parsed.end() and goes on to the report.
        const auto it = parsed.is_object() ? parsed.find("error_message") : parsed.end();
        if (it != parsed.end() && it->is_string() && !it->get<std::string>().empty()) {
            busy.reset();
            platform::prompt().showMessage(u"Ошибка: "_s + QString::fromStdString(it->get<std::string>()));
            return;
        }
    }
    InfoKM->Panel2->setVisible(true);
    PrintInfoOneCisTrueApi(answer, cell);
    code = 0;
    InfoCIS_History(SUZ_Unit::UrlEncodeCis(cell), token, code, answer);
    if (code == 200)
        PrintHistoryCisTrueApi(answer, token);
    busy.reset();
    platform::pumpEvents();
    InfoKM->ShowModal();
}

// Signs with the attached flag off, unlike CreateSignTached, and has three outcomes. A missing
// certificate is reported and gives nullopt, any other failure throws SigningError, and success
// returns the signature and also leaves it in Shoes::Signature. Callers have to deal with both the
// empty optional and the exception.
std::optional<QString> TSUZ_Form::Create_X_Signature(const QByteArray& text)
{
    const QString thumbprint = SUZ_Unit::Session.thumbprint;
    const Signing::Result r = Signing::sign(thumbprint, text, false);
    if (r.notFound) {
        // Named, so that the user knows which certificate to put back or to choose.
        platform::prompt().showMessage(u"Не найден сертификат сохраненный в настройках ("_s +
                                       (thumbprint.isEmpty() ? u"сертификат не выбран"_s : thumbprint) +
                                       u")"_s);
        return std::nullopt;
    }
    if (!r.ok())
        throw platform::SigningError(r.error);
    Shoes::Signature = r.signature;
    return r.signature;
}

// Returning false keeps the tab. The tab widget already shows the new page when this runs, so the
// page being left is found through m_lastTab.
bool TSUZ_Form::PageControl1Changing()
{
    if (!SUZ_Unit::StopFlag)
        return false;
    // Leaving the tab of the published cards or the EDO journals empties the grid.
    const QWidget* leaving = PageControl1->widget(m_lastTab);
    if (leaving == TabSheet2 || leaving == TabSheet3)
        SUZ_Unit::ClearSgZakaz(*sgZakaz, *sgZakazShad);
    return true;
}

void TSUZ_Form::PageControl1Change()
{
    // Noted before the branches overwrite GridMode, because the order part is told at the end
    // whether its order list was on show.
    const bool wasZakaz = SUZ_Unit::GridMode == SessionGrid::Mode::ZAKAZ;
    gbDocEdo->setVisible(SUZ_Unit::GridMode == SessionGrid::Mode::EDO_IN);
    lbErr->clear();
    update();
    sbTask_SgKod->hide();

    QWidget* page = PageControl1->currentWidget();
    // Each of the three pages handled here sets its own grid mode. On any other page the mode
    // stays as it was until tabChanged is called at the end.
    if (page == TabSheet2) {
        gbCUZ->hide();
        pColGtin->clear();
        SUZ_Unit::ClearSgZakaz(*sgZakaz, *sgZakazShad);
        SUZ_Unit::GridMode = SessionGrid::Mode::GTIN;
        pKnopki->setVisible(sgZakaz->RowCount() >= 2);
    } else if (page == TabSheet3) {
        gbCUZ->hide();
        pKnopki->hide();
        pColGtin->clear();
        // Set before the requests below, so that the rows they bring in are painted and clicked by
        // the rules of the EDO journal.
        SUZ_Unit::GridMode = SessionGrid::Mode::EDO_IN;
        if (exchangeSetUp() && !participantInn().isEmpty()) {
            btnEDOClick();
            // lbErr was cleared at the start of this method, so the text found here can only come
            // from the request just made. After a lost connection the journal is not asked for as
            // well.
            if (SuzEdo && lbErr->text() != kNoTrueApi)
                SuzEdo->cbInputClick();
        }
        if (sgZakaz->RowCount() > 1) {
            pKnopki->show();
            sbClearZ->hide();
            sbDelString->hide();
            sbOpenXls->hide();
        }
    } else if (page == tsReport) {
        pKnopki->show();
        sbTask_SgKod->show();
        SUZ_Unit::ClearSgZakaz(*sgZakaz, *sgZakazShad);
        SUZ_Unit::GridMode = SessionGrid::Mode::TACK;
    }
    // Comes last, so that the order part finds the mode and the buttons already set for the new
    // page and can still change them.
    if (TSuzOrderPart* orders = SuzOrders)
        orders->tabChanged(page, wasZakaz);
}

// Asks for the participant's EDO identifier and waits for the answer. The panel is hidden first
// and returns only with an identifier, so neither a failure nor an answer without one leaves an
// old value on view.
void TSUZ_Form::btnEDOClick()
{
    platform::ScopedHourglass busy;
    pEDO->hide();
    update();
    const QString inn = participantInn();
    platform::HttpRequest http;
    // This request is kept out of the exchange log, even while the log option is on.
    http.Log = false;
    http.KeepAlive = false;
    http.Headers << u"Authorization: Bearer "_s + Shoes::TokenCRPT;
    http.HTTPMethod(u"GET"_s, Hosts::TrueApi() + u"/api/v4/true-api/edo/inn/"_s + inn);
    if (http.ResultCode == 0) {
        lbErr->setText(kNoTrueApi);
        return;
    }
    if (const auto id = SUZ_Unit::EdoIdFromAnswer(http.ResultCode, http.ResponseText())) {
        edEDO->setText(*id);
        pEDO->show();
        // Stored in the participant's own section, from which readSessionKeys can fetch it at the
        // next activation; without an INN there is no section to write to.
        if (!inn.isEmpty())
            AppSettings::write(inn, OperatorSettings::EDO_ID, *id);
    }
}

// Starts the balance request on a thread of its own and returns at once; the answer arrives in
// showBalance. Each press adds a request to the list, so more than one can be running.
void TSUZ_Form::sbBalansClick()
{
    edLS->clear();
    lbBalans->clear();
    pBalans->hide();
    const QString url = SUZ_Unit::BalanceUrl(Hosts::TrueApi(), Shoes::KodTG);
    auto request = std::make_unique<TGetRequestThread>(
        url, Shoes::TokenCRPT, this, [this](const TGetRequestThread& done) { showBalance(done); });
    TGetRequestThread* thread = request.get();
    // Connected before the start, so that even a very quick thread is noticed. The raw pointer
    // only serves to find the entry; erasing it destroys the thread object, which must not happen
    // before the thread has finished.
    connect(thread, &QThread::finished, this, platform::guarded([this, thread] {
                std::erase_if(m_balanceRequests, [thread](const auto& r) { return r.get() == thread; });
            }));
    // The list takes ownership before the thread starts, so the entry is there when "finished"
    // arrives and the destructor can join the thread.
    m_balanceRequests.push_back(std::move(request));
    thread->start();
}

// Either the account with its balance or the error text is shown. The amount is green or red as
// view.green says. BalanceShown is emitted in both cases, so a listener is told about a failure
// too.
void TSUZ_Form::showBalance(const TGetRequestThread& request)
{
    const SUZ_Unit::BalanceView view =
        SUZ_Unit::ReadBalance(request.ErrorText, request.Answer, Shoes::FS.decimalSeparator);
    if (!view.shown) {
        pBalans->hide();
        lbErr->setText(view.lbErr);
    } else {
        edLS->setText(view.contractId);
        pBalans->show();
        QPalette p = lbBalans->palette();
        p.setColor(QPalette::WindowText, view.green ? QColor(0, 128, 0) : QColor(255, 0, 0));
        lbBalans->setPalette(p);
        lbBalans->setText(view.balansText);
    }
    emit BalanceShown();
}

int TSUZ_Form::runningBalanceRequests() const
{
    // A thread counts until its "finished" has been handled, so the number can still include one
    // whose answer is already on show.
    return int(m_balanceRequests.size());
}

void TSUZ_Form::bbSchetClick()
{
    if (frmSchet)
        frmSchet->ShowModal();
}

namespace SUZ_Unit {

// Fetches the order-station token: a key with random data, an attached signature of that data,
// then a sign-in for the connection id shown in the window. An empty text means failure, which is
// reported in a message box or in lbErr where there is something to say. It needs the window and a
// filled edIdConnect, which btnGetTokenClick checks before calling.
QString GetSuzTokenTrueApi()
{
    TSUZ_Form* form = SUZ_Form;
    if (!form)
        return {};
    form->lbErr->clear();

    const TrueApiAnswer key = GetAuthKeyTrueApi();
    // No connection is told apart from an empty answer: only the former opens a message box. Both
    // clear Shoes::DataText, so that no text of an earlier exchange stays behind.
    if (key.code == 0) {
        platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        Shoes::DataText.clear();
        return {};
    }
    const QString& keyAnswer = key.answer;
    if (keyAnswer.isEmpty()) {
        Shoes::DataText.clear();
        return {};
    }
    if (key.code != 200) {
        form->lbErr->setText(keyAnswer);
        return {};
    }
    QString uuid;
    QString data;
    // The catch also covers JSON of the wrong shape, since value throws on anything but an object
    // and on a member that is not text. Both variables are then empty, unless data was read before
    // uuid failed.
    try {
        const auto doc = platform::jsontext::parseOrThrow(keyAnswer);
        data = QString::fromStdString(doc.value("data", std::string()));
        uuid = QString::fromStdString(doc.value("uuid", std::string()));
    } catch (const nlohmann::json::exception&) {
        // An answer that is not JSON leaves nothing to sign.
    }
    Shoes::DataText = data;
    // The sign-in is sent even when the signature is empty.
    const QString signature = form->CreateSignTached(data, false);
    Shoes::Signature = signature;
    // Read from the settings at each call, so the sign-in uses the power-of-attorney INN that the
    // last successful set-up stored.
    const QString mchdInn = AppSettings::read(AppSettings::MCHdINN);

    platform::HttpRequest http;
    http.KeepAliveTimeout = 100;
    http.Log = LogEnabled();
    http.Document = SimpleSignInBody(uuid, signature, mchdInn);
    // Built after the document is set, because the record contains the body.
    http.LogText = u"Headers: "_s + http.HeadersText() + u"Body: "_s + QString::fromUtf8(http.Document);
    // The connection id is the last part of the path and decides which connection the token is
    // for. It is taken from the field as shown, not from the settings.
    http.HTTPMethod(u"POST"_s,
                    Hosts::TrueApi() + u"/api/v3/true-api/auth/simpleSignIn/"_s + form->edIdConnect->text());
    // The status line is written only when there is an error text, so a successful sign-in leaves
    // the label as cleared at the start, unless signing put a message there.
    const SuzSignIn result = ReadSuzSignIn(http.ResultCode, http.ResponseText());
    if (!result.lbErr.isEmpty())
        form->lbErr->setText(result.lbErr);
    return result.token;
}

} // namespace SUZ_Unit
