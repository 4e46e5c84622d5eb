/*
 * Builds the program's main window and runs its life from start-up to exit. The constructor
 * creates the widgets and ends with FormCreate; FormShow fills in dates, participant and product
 * group and starts a one-second timer, whose handler does the remaining start-up work such as
 * printers and scanners. FormActivate and a second timer ask TokenState what to do about the
 * operator token, and runTokenAction carries out the answer, if need be through a renewal thread
 * that calls back into the window. Values are kept in the settings file, mostly under the
 * participant's INN, and in the Shoes globals shared with other windows. Closing the window stops
 * the renewal thread and quits the program.
 */
#include "app/Markirovka.h"
#include "platform/Widgets.h"

#include "app/About.h"
#include "app/AdminForm.h"
#include "app/CodeGrid.h"
#include "app/CodeListTools.h"
#include "app/Diapazon_frm.h"
#include "app/NewVersForm.h"
#include "app/PartyLookup.h"
#include "app/SettingsForm.h"
#include "app/frmDrop.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Hosts.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentsSettings.h"
#include "documents/GroupTables.h"
#include "labels/DataMatrix.h"
#include "labels/LabelReport.h"
#include "operator/CommandStates.h"
#include "operator/InfoKM.h"
#include "operator/OperatorToken.h"
#include "operator/SUZ_Form.h"
#include "operator/Signing.h"
#include "operator/TokenThread.h"
#include "platform/CertificateStore.h"
#include "platform/Cp1251.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "platform/StringGrid.h"
#include "platform/TrayNotifier.h"
#include "platform/Wait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// The constructor below does not set this pointer, so code that runs during construction has to
// use `this`.
TMarkirovka* Markirovka = nullptr;

namespace {

using namespace platform::controls;

// The menu belongs to the bar. Its object name is set because controls are told apart by name, as
// applyTokenCommands does with the code grid.
QMenu* namedMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    return m;
}

// Ignores a position outside the list and keeps the current choice. Saved settings may hold such a
// value: with five items, a stored 7 or -1 changes nothing, whereas setCurrentIndex would clear
// the selection.
void selectPosition(QComboBox* c, int pos)
{
    if (pos >= 0 && pos < c->count())
        c->setCurrentIndex(pos);
}

// Decodes a literal as UTF-8, which the Cyrillic captions need; a Latin-1 conversion would garble
// them.
QString S(const char* t)
{
    return QString::fromUtf8(t);
}

} // namespace

TMarkirovka::TMarkirovka(QWidget* parent, Start start)
    : QMainWindow(parent), m_startPending(start == Start::FirstLook)
{
    setObjectName(QStringLiteral("Markirovka"));
    // The design caption is a single blank; the program shows its name instead.
    setWindowTitle(QStringLiteral("Textorian"));
    // The order matters: buildGtinOpeners uses the Options menu and the descriptions button, which
    // the two calls before it create.
    buildMenu();
    buildToolBar();
    buildGtinOpeners(mOptions, sbFullTovar);
    buildStatus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pMain"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    // These builders create their panels and grids without a parent. They get one, and with it an
    // owner, when the layout of the central widget takes them below, so each must have run before
    // its addWidget.
    buildParticipantPanel();
    buildDocumentArea();
    buildGrid();
    buildStatusCommands();
    // With a pending start some tabs do not exist yet, so the group commands are not connected
    // here.
    if (!m_startPending)
        connectGroupCommands();
    connectSearch();
    buildMainCommands();
    v->addWidget(pPG_User);
    v->addWidget(pViborDoc);
    v->addWidget(sgKodZ);
    // The stretch factor gives the spare height to the code grid; the title grid and the document
    // area above it have fixed heights.
    v->addWidget(sgKod, 1);
    v->addWidget(buildVolumeSortPanel());
    setCentralWidget(central);

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    tmrShow->setInterval(1000);
    // Single shot: FormShow starts the timer and the delayed start-up work runs once for that
    // start.
    tmrShow->setSingleShot(true);
    connect(tmrShow, &QTimer::timeout, this, platform::guarded(this, &TMarkirovka::tmrShowTimer));
    tmrToken = new QTimer(this);
    tmrToken->setObjectName(QStringLiteral("tmrToken"));
    tmrToken->setInterval(TokenState::kTimerInterval);
    connect(tmrToken, &QTimer::timeout, this, platform::guarded(this, &TMarkirovka::tmrTokenTimer));

    buildScanner();
    connectScanner();

    platform::setDialogParent(this);
    registerGridKinds();
    // Runs last because it already uses the tabs, the status panels and the progress bar.
    FormCreate();
}

TMarkirovka::~TMarkirovka()
{
    // Timers, renewal thread and scanners are stopped first, while the widgets their handlers use
    // still exist.
    FormDestroy();
    // These slots are global and outlive the window, so they are emptied here.
    CodeGridKind::kindSlots = {};
    // Another window may have become the dialog parent in the meantime; its registration must
    // stay.
    if (platform::dialogParent() == this)
        platform::setDialogParent(nullptr);
}

// ---------------------------------------------------------------------------
// Building the window

void TMarkirovka::buildMenu()
{
    // Each menu must exist before its items are added. The members keep the actions so that other
    // methods can reach them later, as readAdminValues does when it hides N8.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    mFile = namedMenu(bar, "mFile", S("Файл"));
    nFileOpen = menuItem(mFile, "nFileOpen", S("Открыть файл с кодами маркировки"));
    connect(nFileOpen, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::OpenFileExecute));
    pdf1 = menuItem(mFile, "pdf1", S("Импорт кодов из pdf"));
    connect(pdf1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::pdf1Click));
    pdfall = menuItem(mFile, "pdfall", S("Загрузить несколько файлов pdf"));
    connect(pdfall, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::pdfallClick));
    epspdf1 = menuItem(mFile, "epspdf1", S("Преобразовать eps в pdf и csv"));
    connect(epspdf1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::epspdf1Click));
    pdf2 = menuItem(mFile, "pdf2", S("Групповое создание этикеток"));
    connect(pdf2, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::pdf2Click));
    mCZ = namedMenu(bar, "N4", S("Честный знак"));
    mmFBS = menuItem(mCZ, "mmFBS", S("Заполнение сборочных заданий FBS"));
    mNK = namedMenu(bar, "nNK", S("Национальный каталог"));
    mOptions = namedMenu(bar, "mOptions", S("Опции"));
    nDuble = menuItem(mOptions, "nDuble", S("Проверить КМ на повторы"));
    connect(nDuble, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nDubleClickClick));
    nRusEng = menuItem(mOptions, "nRusEng", S("Заменить русские символы в кодах на английские"));
    connect(nRusEng, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nRusEngClick));
    nRegister = menuItem(mOptions, "nRegister", S("Инвертировать регистр символов в кодах"));
    connect(nRegister, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nRegisterClick));
    N11 = menuItem(mOptions, "N11", S("Разбить файл csv на несколько частей"));
    connect(N11, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::N11Click));
    mHelp = namedMenu(bar, "mHelp", S("Помощь"));
    nAbout = menuItem(mHelp, "N6", S("О программе"));
    N8 = menuItem(mHelp, "N8", S("Настройки"));
    connect(N8, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::N8Click));
    nUpdate = menuItem(mHelp, "N12", S("Проверить обновления"));
    connect(nAbout, &QAction::triggered, this, platform::guarded([this] { ShowAboutBox(this); }));
    connect(nUpdate, &QAction::triggered, this, platform::guarded([this] { SelfUpdate::N12Click(this); }));
}

void TMarkirovka::buildToolBar()
{
    CoolBar1 = addToolBar(S("Инструменты"));
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setMovable(false);
    CoolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Creates one text button owned by the tool bar. Object names are plain ASCII, while caption
    // and hint go through S() for their Cyrillic letters.
    auto add = [this](const char* name, const char* text, const char* hint) {
        QAction* a = CoolBar1->addAction(S(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(S(hint));
        return a;
    };
    sbOpenCsv = add("sbOpenCsv", "Открыть", "Открыть файл с кодами маркировки");
    connect(sbOpenCsv, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::OpenFileExecute));
    btnClear = add("btnClear", "Очистить", "Очистить таблицу");
    sbDel = add("sbDel", "Удалить", "Удалить запись");
    sbDelAll = add("sbDelAll", "Диапазон", "Удалить диапазон записей");
    CoolBar1->addSeparator();
    btnCheck = add("btnCheck", "Статус", "Проверить статус кодов");
    btnFillGTIN = add("btnFillGTIN", "По GTIN", "Заполнить таблицу по сохраненным GTIN");
    btnCheckGS = add("btnCheckGS", "Из ГС1", "Заполнить таблицу данными из ГС1");
    // Both need direct exchange with the operator, which switches them on.
    btnCheck->setVisible(false);
    btnCheckGS->setVisible(false);
    CoolBar1->addSeparator();
    sbChZ = add("sbChZ", "ГИС МТ", "Прямая работа с ГИС МТ (Честный знак)");
    connect(sbChZ, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::sbChZClick));
    sbNkGS = add("sbNkGS", "Нац. каталог", "Переход в национальный каталог");
    sbSkaner = add("sbSkaner", "Сканер", "Сканировать этикетки");
    sbFullTovar = add("sbFullTovar", "Описания", "Расширенное описание товаров");
    CoolBar1->addSeparator();
    sbWB = add("sbWB", "Wildberries", "Работа с отчетами, актами и УПД от Wildberries");
    sbOzon = add("sbOzon", "Ozon", "Работа с отчетами и УПД от Ozon");
    sbSaveXlsx = add("sbSaveXlsx", "Excel", "Сохранить таблицу в Excel");
    sbFBS = add("sbFBS", "FBS", "Заполнение сборочных заданий FBS");
    buildExchangeCommands();
}

void TMarkirovka::buildParticipantPanel()
{
    pPG_User = platform::make<QWidget>(nullptr, "pPG_User");
    auto* h = new QHBoxLayout(pPG_User);
    h->setContentsMargins(0, 0, 0, 0);

    pSearsh = platform::make<QWidget>(pPG_User, "pSearsh");
    auto* hs = new QHBoxLayout(pSearsh);
    hs->setContentsMargins(0, 0, 0, 0);
    edSearch = edit(pSearsh, "edSearch");
    edSearch->setPlaceholderText(S("Поиск в таблице"));
    sbSearch = platform::make<QPushButton>(pSearsh, "sbSearch");
    sbSearch->setText(S("Найти"));
    hs->addWidget(edSearch);
    hs->addWidget(sbSearch);

    pTgGrupp = platform::make<QWidget>(pPG_User, "pTgGrupp");
    auto* hg = new QHBoxLayout(pTgGrupp);
    hg->setContentsMargins(0, 0, 0, 0);
    cbGrupp = list(pTgGrupp, "cbGrupp");
    // The list takes the order of the caption table, so a position in it is also a position in
    // that table.
    for (const GroupTables::Caption& c : GroupTables::captions())
        cbGrupp->addItem(c.caption);
    // As many visible rows as entries, so the open list need not scroll.
    cbGrupp->setMaxVisibleItems(cbGrupp->count());
    hg->addWidget(new QLabel(S("Товарная группа:"), pTgGrupp));
    hg->addWidget(cbGrupp);
    // The activated signal comes from a choice by the user, not from a selection made in code.
    // That is why FormShow calls cbGruppSelect itself after selecting the last group.
    connect(cbGrupp, qOverload<int>(&QComboBox::activated), this,
            platform::guarded(this, &TMarkirovka::cbGruppSelect));

    pUOT = platform::make<QWidget>(pPG_User, "pUOT");
    auto* hu = new QHBoxLayout(pUOT);
    hu->setContentsMargins(0, 0, 0, 0);
    INN_CZ = edit(pUOT, "INN_CZ");
    // The change handler keeps the INN at its 12 characters after trimming: a cap of
    // the field itself would cut a pasted INN with a blank in front of it before that.
    INN_CZ->setMaxLength(64);
    INN_CZ->setFixedWidth(110);
    BitBtn6 = platform::make<QPushButton>(pUOT, "BitBtn6");
    BitBtn6->setText(S("?"));
    BitBtn6->setToolTip(S("Получить информацию по ИНН"));
    BitBtn6->setFixedWidth(28);
    edPolz = edit(pUOT, "edPolz");
    hu->addWidget(new QLabel(S("ИНН участника:"), pUOT));
    hu->addWidget(INN_CZ);
    hu->addWidget(BitBtn6);
    hu->addWidget(new QLabel(S("Пользователь:"), pUOT));
    hu->addWidget(edPolz, 1);

    sbSettings = platform::make<QPushButton>(pPG_User, "sbSettings");
    sbSettings->setText(S("Настройки"));
    sbSettings->setToolTip(S("Расширенные настройки приложения"));
    connect(sbSettings, &QPushButton::clicked, this, platform::guarded(this, &TMarkirovka::sbSettingsClick));
    // The filter deals with typed keys; text that arrives by paste or from the settings is put
    // right in INN_CZChange.
    platform::filterTypedKeys(INN_CZ, &TMarkirovka::INN_CZKeyPress);
    connect(INN_CZ, &QLineEdit::textChanged, this, platform::guarded(this, &TMarkirovka::INN_CZChange));
    connect(BitBtn6, &QPushButton::clicked, this, platform::guarded(this, &TMarkirovka::BitBtn6Click));

    h->addWidget(pSearsh);
    h->addWidget(pTgGrupp);
    h->addWidget(pUOT, 1);
    h->addWidget(sbSettings);
}

void TMarkirovka::buildDocumentArea()
{
    pViborDoc = platform::make<QWidget>(nullptr, "pViborDoc");
    auto* h = new QHBoxLayout(pViborDoc);
    h->setContentsMargins(0, 0, 0, 0);

    auto* left = new QWidget(pViborDoc);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    imgBarcode = platform::make<QLabel>(left, "imgBarcode");
    imgBarcode->setFixedSize(140, 140);
    imgBarcode->setAlignment(Qt::AlignCenter);
    imgBarcode->setStyleSheet(QStringLiteral("background: white; border: 1px solid #c0c0c0;"));
    // Has to come before the layout calls below, which already use SpeedButton5.
    buildSymbolButton(left);
    lbItog = platform::make<QLabel>(left, "lbItog");
    cbTail = check(left, "cbTail", S("Обрезать криптохвост"));
    cbAddFullCode = check(left, "cbAddFullCode", S("Добавить колонку с полным кодом маркировки"));
    cbAddFullCode->setToolTip(S("Добавить колонку с полным кодом маркировки"));
    lv->addWidget(imgBarcode, 0, Qt::AlignHCenter);
    lv->addWidget(SpeedButton5, 0, Qt::AlignHCenter);
    lv->addWidget(lbItog);
    lv->addWidget(cbTail);
    lv->addWidget(cbAddFullCode);
    lv->addStretch();

    // The tab control must exist before buildTabs fills it.
    PageControl1 = platform::make<QTabWidget>(pViborDoc, "PageControl1");
    buildTabs();

    h->addWidget(left);
    h->addWidget(PageControl1, 1);
    // The fixed height keeps the document area from competing with the code grid for space.
    pViborDoc->setFixedHeight(250);
}

void TMarkirovka::buildGrid()
{
    // Two grids act as one table: sgKodZ is a single row of titles and sgKod holds the codes. The
    // titles therefore have no scroll bars of their own, and column widths must be kept equal in
    // both.
    sgKodZ = new platform::StringGrid(nullptr);
    sgKodZ->setObjectName(QStringLiteral("sgKodZ"));
    sgKod = new platform::StringGrid(nullptr);
    sgKod->setObjectName(QStringLiteral("sgKod"));

    QFont headerFont(QStringLiteral("MS Sans Serif"));
    headerFont.setPixelSize(11);
    headerFont.setBold(true);
    sgKodZ->setFont(headerFont);
    sgKodZ->setFixedHeight(21);
    sgKodZ->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgKodZ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgKodZ->setStyleSheet(QStringLiteral("QHeaderView::section { color: navy; font-weight: bold; }"));

    QFont gridFont(QStringLiteral("Courier New"));
    gridFont.setPixelSize(13);
    gridFont.setBold(true);
    sgKod->setFont(gridFont);
    sgKod->setDefaultColWidth(150);
    sgKod->setDefaultRowHeight(20);
    sgKod->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Scrolling, title clicks, row colours and the row tools of the tool bar.
    connectCodeGrid();
    connectPackingGrid();
    InitGrid();
}

void TMarkirovka::InitGrid()
{
    // Brings both grids back to the three code columns with one empty row. Codes held in the grid
    // are lost, so callers use it for a fresh start; each width goes to both grids to keep titles
    // above their columns.
    const int widths[3] = {62, 260, 800};
    sgKodZ->setFixedCols(0);
    sgKodZ->setColCount(3);
    sgKodZ->setRowCount(1);
    sgKodZ->setFixedRows(1);
    sgKod->setFixedRows(0);
    sgKod->setFixedCols(0);
    sgKod->setColCount(3);
    sgKod->setRowCount(1);
    sgKod->clearCells();
    for (int c = 0; c < 3; ++c) {
        sgKodZ->setColWidths(c, widths[c]);
        sgKod->setColWidths(c, widths[c]);
    }
    sgKodZ->setCells(0, 0, S("№"));
    sgKodZ->setCells(1, 0, S("КИ (код идентификации)"));
    sgKodZ->setCells(2, 0, S("Ключ и код проверки"));
}

void TMarkirovka::buildStatus()
{
    sBar = statusBar();
    sBar->setObjectName(QStringLiteral("sBar"));
    sBarPanel0 = new QLabel(sBar);
    sBarPanel0->setObjectName(QStringLiteral("sBarPanel0"));
    sBarPanel1 = new QLabel(sBar);
    sBarPanel1->setObjectName(QStringLiteral("sBarPanel1"));
    ProgressBar1 = new QProgressBar(sBar);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximumWidth(300);
    sBar->addWidget(sBarPanel0);
    // The stretch lets this panel take the free width, which pushes the permanent widgets to the
    // right edge.
    sBar->addWidget(sBarPanel1, 1);
    sBar->addPermanentWidget(ProgressBar1);
    mSleep = platform::make<QPlainTextEdit>(sBar, "mSleep");
    mSleep->setReadOnly(true);
    mSleep->setFixedSize(60, 22);
    mSleep->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mSleep->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sBar->addPermanentWidget(mSleep);
    mSleep->hide();
    // Hidden field that takes the error text of a failed token renewal; see the last callback in
    // startTokenRenewal.
    edThreadError = platform::make<QLineEdit>(this, "edThreadError");
    edThreadError->hide();
}

QList<QDateEdit*> TMarkirovka::documentDates() const
{
    // The date fields that FormShow sets to today; a field added here gets the same start value.
    return {dtpProduce, dtpSrokGodn, DateVvod,   DateDoc,        DateOtgr,
            DateSpisan, DateKill,    DateReturn, dtpDateSertKorr};
}

// ---------------------------------------------------------------------------
// Life cycle

void TMarkirovka::FormCreate()
{
    // The size is set before centring because rect() must already have it. On a free area of 1920
    // by 1040 at the origin, the centres are (959, 519) and (570, 363), so the window moves to
    // (389, 156).
    resize(1142, 728);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // These globals outlive a window. Setting them here keeps values of an earlier window in the
    // same process, as in tests, from reaching this one.
    Shoes::KodTG = QStringLiteral("lp");
    Shoes::GruppReady = false;
    Shoes::FS = platform::FormatSettings();
    Shoes::SkanBuf.clear();
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    Shoes::StopPrint = false;
    Shoes::XmlGrupp = true;

    // Hints stay ten seconds.
    setProperty("hintHidePause", 10000);
    PageControl1->setCurrentWidget(tsPrint);
    sBarPanel1->clear();
    sBar->setToolTip(sBarPanel1->text());
    ProgressBar1->hide();
}

void TMarkirovka::FormShow()
{
    // The symbol preview starts with the maker's site address.
    DrawDataMatrix(Hosts::UpdateSite().toUtf8());
    tmrShow->start();

    // Marks the fields as still required. Later steps take the mark off where a stored value
    // proves good, for example INN_CZChange, FormActivate and readReceiptStartup.
    for (QLineEdit* e : {DocVivod, DocKill, edINNexp, INN_Resiv, edPokINN, edNameDoc, eOpisan, INN_CZ,
                         edDokNumberReturn, edNameDokRet})
        Shoes::PaintRequired(e, true);

    // Read once, so that all fields agree even if midnight passes during the loop.
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : documentDates())
        d->setDate(today);
    // Must follow the loop, which has just set this field to today as well. Qt shortens the day if
    // need be: 29 February plus 12 months gives 28 February.
    dtpSrokGodn->setDate(today.addMonths(12));

    InitGrid();

    // The participant comes first, since many settings are stored under the INN. The group handler
    // runs after the group has been selected because selecting it in code does not trigger it.
    showParticipant();
    selectLastGroup();
    cbGruppSelect();

    readPrintStartup();
}

void TMarkirovka::showParticipant()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    INN_CZ->setText(AppSettings::read(ini, AppSettings::OvnerINN));
    // Called directly as well, because setText sends no change signal when the text stays the
    // same. An empty stored INN would otherwise leave the field's mark unrefreshed.
    INN_CZChange();
    edPolz->setText(AppSettings::read(ini, AppSettings::OvnerUser));
}

void TMarkirovka::FormActivate()
{
    Shoes::SearchRow = 0;
    Shoes::UserMaket = false;
    const QString inn = INN_CZ->text().trimmed();
    {
        // The block ends the life of the settings object before the readers below run.
        MyIniFiles::TIniFile ini(platform::settingsFile());
        if (!inn.isEmpty()) {
            const QString last = AppSettings::read(ini, inn, AppSettings::LastReport);
            if (!last.isEmpty()) {
                // The last report replaces the whole list as its single entry; without a stored
                // one the list stays untouched.
                cbRep->clear();
                cbRep->addItem(last);
                cbRep->setCurrentIndex(0);
            }
        }
    }
    readStickerExtras(false);
    // An empty field keeps the mark that FormShow gave it; a filled one is marked only if its INN
    // fails the check.
    if (!INN_Resiv->text().isEmpty())
        Shoes::PaintRequired(INN_Resiv, !Shoes::CheckINN(INN_Resiv->text()));
    EnableButton();

    readUserTemplates();

    // The handlers are run by hand so that the controls depending on these three choices match
    // them from the start.
    cbVvodVidChange();
    cbOstatkiClick();
    cbOKSMChange();
    focusStart();
    runTokenAction(TokenState::activationCheck(QDateTime::currentDateTime()));
}

void TMarkirovka::tmrTokenTimer()
{
    runTokenAction(TokenState::timerTick(QDateTime::currentDateTime()));
}

void TMarkirovka::runTokenAction(TokenState::Action action)
{
    // Shared by activation and timer. Taking a token also starts the timer, so later ticks keep
    // checking it; a bad token leaves the timer as it is.
    switch (action) {
    case TokenState::Action::Nothing:
        break;
    case TokenState::Action::StartRenewal:
        startTokenRenewal();
        break;
    case TokenState::Action::TakeToken:
        tmrToken->start();
        GoodToken();
        break;
    case TokenState::Action::BadToken:
        BadToken();
        break;
    }
}

void TMarkirovka::startTokenRenewal()
{
    // The timer rests while a renewal runs, so no tick can begin a second one. TokenThreadDone
    // starts it again.
    tmrToken->stop();
    // The end of a renewal may be delivered after the window is gone.
    const QPointer<TMarkirovka> self(this);
    TTokenThread::start(
        [self](const QByteArray& data, bool) {
            // With the window gone the pointer is null, and the thread gets an empty signature
            // instead of a call into a destroyed object.
            return self ? self->CreateSignTrueApi(QString::fromUtf8(data)) : QString();
        },
        [self](const TTokenThread& thread) {
            if (self)
                self->TokenThreadDone(thread);
        },
        [self](const QString& error) {
            if (self)
                self->edThreadError->setText(error);
        });
}

void TMarkirovka::TokenThreadDone(const TTokenThread& thread)
{
    // TokenState judges the result; this method only carries out its flags, which are tested
    // independently of one another. SUZ_Form is checked because the other windows may be created
    // later than this one.
    const TokenState::DoneOutcome out =
        TokenState::threadDone(thread.ErrorText(), QDateTime::currentDateTime());
    if (!out.message.isEmpty())
        platform::prompt().showMessage(out.message);
    if (out.goodToken)
        GoodToken();
    if (out.badToken)
        BadToken();
    if (out.showSession && SUZ_Form)
        SUZ_Form->show();
    // Restarted at the very end, so no tick falls between the message and the commands.
    tmrToken->start();
}

void TMarkirovka::focusStart()
{
    // With a phone listener running or an INN already present, the focus goes to the title grid,
    // so stray keystrokes do not change the INN. Otherwise the INN field waits for input.
    if (phoneListenerActive() || !INN_CZ->text().isEmpty())
        sgKodZ->setFocus();
    else
        INN_CZ->setFocus();
}

void TMarkirovka::tmrShowTimer()
{
    tmrShow->stop();
    // FormDestroy deletes this list and resets the pointer, so a later window creates a new one
    // here.
    if (!Shoes::SharedList)
        Shoes::SharedList = new QStringList;
    platform::trayNotifier().show(windowIcon(), QStringLiteral("Textorian"));

    sgOldKod->setColWidths(0, 30);
    sgOldKod->setColWidths(1, 406);
    sgOldKod->setCells(0, 0, S("№"));
    sgOldKod->setCells(1, 0, S("Предыдущий код (не обязательно)"));
    sgOldKod->setCells(0, 1, S("1"));

    readParticipantStartup();
    ReadUtilIni();
    readReceiptStartup();
    readShipmentStartup();
    // The title set above is the neutral one; now that the stored values have been read, group
    // "bio" gets the wording that makes the previous code mandatory.
    sgOldKod->setCells(1, 0,
                       Shoes::KodTG == QLatin1String("bio") ? S("Предыдущий код (ОБЯЗАТЕЛЬНО!)")
                                                            : S("Предыдущий код (не обязательно)"));
    fillPrinters();
    startComScanner();
    startPhoneListener();
    readAdminValues();
    // Repeated although FormActivate has done it, because the phone listener may have become
    // active just above and changes the answer.
    focusStart();
}

void TMarkirovka::readParticipantStartup()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString inn = INN_CZ->text().trimmed();
    if (!inn.isEmpty()) {
        AppSettings::write(ini, inn, AppSettings::dateStopGS,
                           QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    }
    // Runs with or without an INN. What follows the return needs one, because those values are
    // stored in a section named after it.
    readEanStartup();
    if (inn.isEmpty())
        return;

    acbFias->setEditText(AppSettings::read(ini, inn, AppSettings::vetisGuid));
    edNameDokKorr->setText(AppSettings::read(ini, inn, AppSettings::SertK_N));
    const int kind = AppSettings::readInt(ini, inn, AppSettings::SertK_T);
    // A stored kind outside the list falls back to position 1, so a stored -1 selects the second
    // entry.
    cbVidDocKorr->setCurrentIndex(kind >= 0 && kind < cbVidDocKorr->count() ? kind : 1);
    const QString sertDate = AppSettings::read(ini, inn, AppSettings::SertK_D);
    const QDate d = QDate::fromString(sertDate, Shoes::FS.shortDateFormat);
    // Text that does not parse in the program's short date format gives an invalid date, and today
    // is used instead.
    dtpDateSertKorr->setDate(d.isValid() ? d : QDate::currentDate());
}

void TMarkirovka::readReceiptStartup()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    selectPosition(cbPrichina, AppSettings::readInt(ini, DocumentsSettings::VidReceipt));
    edPriceWB->setText(DocumentsSettings::readPrice(ini));
    selectPosition(cbOKSM, AppSettings::readInt(ini, DocumentsSettings::Country));
    edINNexp->setText(AppSettings::read(ini, DocumentsSettings::INN_Cross));
    cbPrichinaChange();
    // The reason fills the kinds first, so the kind kept comes back among them.
    selectPosition(cbVidDoc, AppSettings::readInt(ini, DocumentsSettings::VidDok));
    cbVidDocChange();
    // Expected length of the foreign number for the first four countries of the list, by position:
    // at position 2 a stored number of 12 characters loses its required mark. Any other length or
    // country leaves the mark alone.
    static const int lengths[4] = {9, 14, 12, 8};
    const int pos = cbOKSM->currentIndex();
    if (pos >= 0 && pos < 4 && edINNexp->text().size() == lengths[pos])
        Shoes::PaintRequired(edINNexp, false);
}

void TMarkirovka::readShipmentStartup()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    edName_Resiv->setText(AppSettings::read(ini, DocumentsSettings::Recipient));
    INN_Resiv->setText(AppSettings::read(ini, DocumentsSettings::Recipient_INN));
    // The document number is kept per participant, unlike the recipient, so without an INN it is
    // not read.
    const QString inn = INN_CZ->text().trimmed();
    if (!inn.isEmpty())
        DocNamber->setText(AppSettings::read(ini, inn, AppSettings::NumberSF));
    if (DocNamber->text().isEmpty())
        Shoes::PaintRequired(DocNamber, true);
}

void TMarkirovka::readAdminValues()
{
    platform::TRegistry reg(S("HKEY_LOCAL_MACHINE"));
    // Opened for reading, which does not ask for write access to the machine-wide key. If the key
    // cannot be opened, both values are cleared so that none from before remain in the globals.
    if (reg.OpenKeyReadOnly(AdminRegistryKey())) {
        Shoes::AdminPass = reg.ReadString(QString::fromLatin1(AppSettings::RegAdminPass));
        Shoes::PathLog = reg.ReadString(QString::fromLatin1(AppSettings::RegPathLog));
    } else {
        Shoes::AdminPass.clear();
        Shoes::PathLog.clear();
    }
    // Only a process with administrator rights offers the administrator settings.
    if (!Shoes::SetPrivilege(true, S("SeDebugPrivilege")))
        N8->setVisible(false);
}

void TMarkirovka::closeEvent(QCloseEvent* e)
{
    // Runs before the base class, while the window and its group list are still intact.
    FormClose();
    QMainWindow::closeEvent(e);
}

void TMarkirovka::FormClose()
{
    // No renewal may outlive the window that signs for it.
    TTokenThread::stopAndJoin();
    MyIniFiles::TIniFile ini(platform::settingsFile());
    ini.ShowWriteErrors = false;
    // Saves the caption of the group, not its position in the list.
    AppSettings::write(ini, AppSettings::LastGrupp, cbGrupp->currentText());
    // Closing the main window ends the program.
    QApplication::quit();
}

void TMarkirovka::FormDestroy()
{
    // A second call finds the flag set and does nothing, so a call made ahead of the destructor's
    // own does no harm.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // A window destroyed without being closed (the tests) must not leave a renewal
    // whose end handler would reach it.
    TTokenThread::stopAndJoin();
    tmrShow->stop();
    tmrToken->stop();
    // The report timer may never have been created, hence the test.
    if (tmOtchet)
        tmOtchet->stop();
    delete Shoes::SharedList;
    Shoes::SharedList = nullptr;
    closeScanners();
}

// ---------------------------------------------------------------------------
// Commands

void TMarkirovka::sbSettingsClick()
{
    // The form is created anew for each opening and destroyed on return. It must therefore have
    // taken over or saved its values by the time ShowModal ends.
    auto form = std::make_unique<TSettingsForm>(this);
    form->ShowModal();
}

void TMarkirovka::N8Click()
{
    // The administrator window may not exist yet, since the other windows can be created after
    // this one.
    if (AdminForm)
        AdminForm->ShowModal();
}

// ---------------------------------------------------------------------------
// Handlers that later work fills in; start-up runs them already.

void TMarkirovka::applyTokenCommands(const TokenState::Commands& commands)
{
    // The general part comes first; the loop then adds two properties of the code grid. Both are
    // optional values, so an unset one leaves the grid unchanged: a line width of 0 hides the grid
    // lines, 1 shows them.
    TokenState::applyCommands(this, commands);
    for (const TokenState::ControlState& s : commands.controls) {
        if (s.name != sgKod->objectName())
            continue;
        if (s.gridLineWidth)
            sgKod->setShowGrid(*s.gridLineWidth > 0);
        if (s.popupMenu)
            sgKod->setContextMenuPolicy(*s.popupMenu ? Qt::CustomContextMenu : Qt::NoContextMenu);
    }
    // The switches below are on tabs that a pending start has not built yet; the
    // activation handler that follows it applies them.
    if (m_startPending)
        return;
    if (commands.withdrawalReason) {
        const int i = cbPrichina->findText(S("Дистанционная продажа"));
        // A reason missing from the list gives -1, and the current choice stays.
        if (i >= 0)
            cbPrichina->setCurrentIndex(i);
    }
    if (commands.withdrawalReportLeft)
        withdrawalReportLeft();
    if (commands.edoShipmentSwitch)
        cbEDOClick();
}

void TMarkirovka::EnableButton()
{
    applyTokenCommands(TokenState::enableButton(tokenGridView()));
}
void TMarkirovka::GoodToken()
{
    // The commands are worked out from the present state of the grid, and the global flag is set
    // once they have been applied.
    applyTokenCommands(TokenState::goodToken(tokenGridView()));
    Shoes::TrueApiOn = true;
}
void TMarkirovka::BadToken()
{
    applyTokenCommands(TokenState::badToken());
    TokenState::dropToken();
}

QString TMarkirovka::CreateSignTrueApi(const QString& text)
{
    // Signs for the renewal thread. An empty result means that no certificate is chosen, while a
    // chosen one that is not in the store gives kNoStoredCertificate, so the two cases can be told
    // apart. The text is signed as windows-1251 bytes, and the signature holds for exactly those
    // bytes.
    const QString thumbprint = AppSettings::read(AppSettings::ThumbPrint).trimmed();
    if (thumbprint.isEmpty())
        return {};
    const Signing::Result r = Signing::sign(thumbprint, platform::toCp1251(text), true);
    if (r.notFound)
        return OperatorToken::kNoStoredCertificate;
    return r.signature;
}

QString TMarkirovka::CreateSign(const QString& text)
{
    return Signing::signDocument(AppSettings::read(AppSettings::ThumbPrint), platform::toCp1251(text));
}

// ---------------------------------------------------------------------------
// Helpers the other windows call

bool TMarkirovka::CheckINN(const QString& inn) const
{
    return Shoes::CheckINN(inn);
}

QString TMarkirovka::SearchNameFromINN(const QString& inn)
{
    return Shoes::SearchNameFromINN(inn);
}

QString TMarkirovka::NewNamberSF(const QString& inn, const QString& docNamber)
{
    return Shoes::NewNamberSF(inn, docNamber);
}

bool TMarkirovka::askRowRange(int& first, int& last)
{
    // The range travels through two globals: the caller's values go in as the proposal and the
    // dialog's come back. After a cancel, `first` and `last` keep their values and the result is
    // false.
    Shoes::DiapBegin = first;
    Shoes::DiapEnd = last;
    if (Diapazon_frm->ShowModal() != QDialog::Accepted)
        return false;
    first = Shoes::DiapBegin;
    last = Shoes::DiapEnd;
    return true;
}

int TMarkirovka::splitCodeFile()
{
    // A split window closed without splitting reports no earlier split.
    Shoes::CountParts = 0;
    frmDrop->ShowModal();
    return Shoes::CountParts;
}

void TMarkirovka::setCodeInfoCaption(const QString& caption)
{
    if (InfoKM)
        InfoKM->setWindowTitle(caption);
}

// ---------------------------------------------------------------------------
// Participant INN field

bool TMarkirovka::INN_CZKeyPress(QChar key)
{
    return platform::isDigitBackspaceOrCopyPaste(key);
}

void TMarkirovka::INN_CZChange()
{
    // Typing gives digits only; a paste may bring blanks around the INN.
    const QString text = INN_CZ->text();
    // Each rewrite shortens the text, so the repeated calls come to an end. "12345678901 23" is
    // cut to 12 characters, which leaves a blank at the end; the next call trims it to 11 digits,
    // and the call after that finds nothing to change and sets the mark.
    const QString kept = text.trimmed().left(12);
    if (kept != text) {
        INN_CZ->setText(kept); // runs this handler again on the kept text
        return;
    }
    Shoes::PaintRequired(INN_CZ, !CheckINN(text));
}

void TMarkirovka::N4Click()
{
    // Show alone would leave a window that is already open behind the others; the next two calls
    // bring it to the front and give it the focus.
    SUZ_Form->show();
    SUZ_Form->raise();
    SUZ_Form->activateWindow();
}

void TMarkirovka::sbChZClick()
{
    // A click that arrives while a long operation is running is dropped, not queued.
    if (!platform::isBusy())
        N4Click();
}

void TMarkirovka::BitBtn6Click()
{
    if (platform::isBusy())
        return;
    // The result of the lookup replaces whatever the user field held before.
    edPolz->setText(SearchNameFromINN(INN_CZ->text()));
}
