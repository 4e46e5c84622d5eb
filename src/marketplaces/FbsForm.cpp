/*
 * Builds the marketplace window in code and runs its frame: the choice between Wildberries and
 * OZON, the switch between template mode and the marketplace's cabinet, and the hand-over of the
 * cabinet's keys to the request routines. build() makes the widgets and connects the signals; the
 * first FormActivate then restores the remembered marketplace through cbViborMPSelect, and
 * cbKabinetClick opens or closes the cabinet, which reads its ini file and base. The handlers
 * share FbsUnit::Unit, whose GridMode tells which grid is at work, and the two base pointers,
 * whose state is mirrored in Unit. Keys live in the edit fields: the cabinet readers fill them,
 * and the request wrappers at the end take them from there.
 */
#include "marketplaces/FbsForm.h"

#include "common/AppSettings.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "marketplaces/API_WB.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsRequests.h"
#include "marketplaces/FbsUnit.h"
#include "marketplaces/MarketplacesSettings.h"
#include "platform/DateBox.h"
#include "platform/FormPlacement.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/ResetRegistry.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace platform::controls;
namespace MS = MarketplacesSettings;

// The window in use, if there is one. The destructor sets it back to null, so code that reaches
// the window through it has to test it first.
TFbsForm* FbsForm = nullptr;

namespace {

// Only the initialisation matters: it hands the registry a routine that replaces the unit state
// with a fresh one. The constant itself is not read, hence maybe_unused.
[[maybe_unused]] const bool g_resetJoined =
    platform::ResetRegistry::add([] { FbsUnit::Unit = FbsUnit::State(); });

const QColor kOzonColour(0, 91, 255);
const QColor kWbColour(171, 17, 203);

// Only puts the path together and does not check that the folder is there; the cabinet readers and
// cbViborMPSelect test the folder before they open the file.
QString iniPath(bool ozon)
{
    return FbsUnit::MarketplaceFolder(ozon ? FbsUnit::Marketplace::Ozon : FbsUnit::Marketplace::Wb) +
           (ozon ? u"/OZON.ini"_s : u"/WB.ini"_s);
}

// The cabinet's settings hold the seller's key: the user's alone, also when the file
// came with wider rights.
void keepToUser(const QString& path)
{
    // Qt may report the same rights twice, as the owner's and as the current user's, so both pairs
    // are masked out before the test. A file with mode 0600 leaves nothing and is not touched;
    // with 0644 the group's and others' read bits remain, and the file is narrowed to the owner's
    // reading and writing.
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    if (QFile::exists(path) &&
        (QFile::permissions(path) & ~(owner | QFile::ReadUser | QFile::WriteUser)) != 0)
        QFile::setPermissions(path, owner);
}

// Empty when the main window's parts or its INN field do not exist, and also when the field is
// blank. Callers take all of these as "no participant" and leave the remembered marketplace alone.
QString mainInn()
{
    return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text().trimmed() : QString();
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title)
{
    auto* g = platform::make<QGroupBox>(parent, name);
    g->setTitle(title);
    return g;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = platform::make<QLabel>(parent, name);
    l->setText(text);
    return l;
}

} // namespace

// The clock and the wait are function members, filled before build() runs, so that a step called
// from there already finds both callable.
TFbsForm::TFbsForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"FbsForm"_s);
    setCaption(u"Заполнение сборочных заданий Wildberries"_s);
    now = [] { return QDateTime::currentDateTime(); };
    pause = [](int ms) { platform::pumpWait(ms); };
    build();
    // A new window starts from a new unit state: its first activation picks the
    // participant's marketplace.
    FbsUnit::Unit = FbsUnit::State();
}

// The global is cleared only if it still names this window: when another window has taken its
// place, destroying this one must not wipe the pointer to the other.
TFbsForm::~TFbsForm()
{
    if (FbsForm == this)
        FbsForm = nullptr;
}

// Creates the widgets from top to bottom and connects the signals of this frame near the end. The
// order matters: adding the first tab already changes the current page, and pcOzonChange must not
// run before the widgets it touches exist. What starts hidden here is brought out later by the
// handlers.
void TFbsForm::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // Top line: marketplace, cabinet, seller strip.
    pTop = platform::make<QWidget>(this, "pTop");
    auto* top = new QHBoxLayout(pTop);
    top->setContentsMargins(0, 0, 0, 0);
    lbNameMP = label(pTop, "lbNameMP", u"Маркетплейс: "_s);
    // The order is fixed: isOzon() tests for index 1 and FormActivate sets 0 or 1. The texts
    // matter as well, since FormClose stores the current one and FormActivate compares it with
    // "OZON"; a renamed entry would lose the remembered choice.
    cbViborMP = list(pTop, "cbViborMP", {u"Wildberries"_s, u"OZON"_s});
    cbKabinet = check(pTop, "cbKabinet", u"Кабинет"_s);
    pShapka = platform::make<QWidget>(pTop, "pShapka");
    auto* shapka = new QHBoxLayout(pShapka);
    shapka->setContentsMargins(0, 0, 0, 0);
    SpeedButton12 = button(pShapka, "SpeedButton12", u"Загрузить из файла"_s);
    SpeedButton13 = button(pShapka, "SpeedButton13", QString());
    // Kept as the window has them, hidden: nothing shows them.
    SpeedButton12->hide();
    SpeedButton13->hide();
    lbShapka = label(pShapka, "lbShapka", QString());
    // Read-only because it mirrors the cabinet's settings or shop. readPlace looks up the place of
    // activity by this INN, so a wrong value here would bring another seller's place.
    INN_CZ = edit(pShapka, "INN_CZ");
    INN_CZ->setReadOnly(true);
    INN_CZ->setMaximumWidth(120);
    INN_CZ->setMinimumWidth(100);
    cbMagazin = list(pShapka, "cbMagazin");
    cbMagazin->hide();
    // The casts give the list one element type; pointers to different widget classes would not
    // form an initializer list for the loop. The same holds for the other mixed lists in this
    // class.
    for (QWidget* w :
         {static_cast<QWidget*>(SpeedButton12), static_cast<QWidget*>(SpeedButton13),
          static_cast<QWidget*>(lbShapka), static_cast<QWidget*>(INN_CZ), static_cast<QWidget*>(cbMagazin)})
        shapka->addWidget(w);
    shapka->addStretch();
    top->addWidget(lbNameMP);
    top->addWidget(cbViborMP);
    top->addWidget(cbKabinet);
    top->addWidget(pShapka, 1);
    pSettingsAdmin = platform::make<QWidget>(pTop, "pSettingsAdmin");
    auto* adminBar = new QHBoxLayout(pSettingsAdmin);
    adminBar->setContentsMargins(0, 0, 0, 0);
    sbSettingsAdmin = button(pSettingsAdmin, "sbSettingsAdmin", u"Администратор"_s);
    adminBar->addWidget(sbSettingsAdmin);
    // Appears only while the settings page is open, see pcOzonChange; the administrator page is
    // reached through its button.
    pSettingsAdmin->hide();
    top->addWidget(pSettingsAdmin);
    root->addWidget(pTop);

    // Cabinet panel.
    pKabinet = platform::make<QWidget>(this, "pKabinet");
    auto* kab = new QVBoxLayout(pKabinet);
    kab->setContentsMargins(0, 0, 0, 0);
    pcOzon = platform::make<QTabWidget>(pKabinet, "pcOzon");
    tsZakaz = platform::make<QWidget>(pcOzon, "tsZakaz");
    tsPostavka = platform::make<QWidget>(pcOzon, "tsPostavka");
    tsSettings = platform::make<QWidget>(pcOzon, "tsSettings");
    TabSheet1 = platform::make<QWidget>(pcOzon, "TabSheet1");
    tsAdmin = platform::make<QWidget>(pcOzon, "tsAdmin");
    pcOzon->addTab(tsZakaz, u"Заказы"_s);
    pcOzon->addTab(tsPostavka, u"Поставки"_s);
    pcOzon->addTab(tsSettings, u"Настройки"_s);
    pcOzon->addTab(TabSheet1, u"Товары WB"_s);
    pcOzon->addTab(tsAdmin, u"Администратор"_s);
    setTabShown(TabSheet1, false);
    setTabShown(tsAdmin, false);

    auto* orders = new QHBoxLayout(tsZakaz);
    sbNewZakaz = button(tsZakaz, "sbNewZakaz", u"Новые заказы"_s);
    sbZakazGotov = button(tsZakaz, "sbZakazGotov", u"Собранные заказы"_s);
    sbZakazDostavka = button(tsZakaz, "sbZakazDostavka", u"Заказы в доставке"_s);
    sbZakasPVS = button(tsZakaz, "sbZakasPVS", u"Доставленные заказы"_s);
    sbZakazOtkaz = button(tsZakaz, "sbZakazOtkaz", u"Отмененные заказы"_s);
    sbZakazVozvrat = button(tsZakaz, "sbZakazVozvrat", u"Возвраты"_s);
    for (QPushButton* b :
         {sbNewZakaz, sbZakazGotov, sbZakazDostavka, sbZakasPVS, sbZakazOtkaz, sbZakazVozvrat})
        orders->addWidget(b);
    orders->addStretch();
    gbPostavkaOzon = group(tsZakaz, "gbPostavkaOzon", u"ID отгрузки: "_s);
    auto* carriage = new QVBoxLayout(gbPostavkaOzon);
    edNmbPostavkaOzon = edit(gbPostavkaOzon, "edNmbPostavkaOzon");
    edNmbPostavkaOzon->setReadOnly(true);
    edNmbPostavkaOzon->setMinimumWidth(120);
    pSetDelOtgruzka = platform::make<QWidget>(gbPostavkaOzon, "pSetDelOtgruzka");
    auto* carriageButtons = new QHBoxLayout(pSetDelOtgruzka);
    carriageButtons->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = button(pSetDelOtgruzka, "SpeedButton1", u"Подтвердить отгрузку"_s);
    sbDelPostavka = button(pSetDelOtgruzka, "sbDelPostavka", u"Отменить"_s);
    carriageButtons->addWidget(SpeedButton1);
    carriageButtons->addWidget(sbDelPostavka);
    carriage->addWidget(edNmbPostavkaOzon);
    carriage->addWidget(pSetDelOtgruzka);
    pSetDelOtgruzka->hide();
    gbPostavkaOzon->hide();
    orders->addWidget(gbPostavkaOzon);

    auto* settings = new QHBoxLayout(tsSettings);
    gbApiOZON = group(tsSettings, "gbApiOZON", u"API доступ"_s);
    auto* ozonForm = new QFormLayout(gbApiOZON);
    edClientId = edit(gbApiOZON, "edClientId");
    edApiKey = edit(gbApiOZON, "edApiKey");
    edApiKey->setEchoMode(QLineEdit::Password);
    ozonForm->addRow(u"Client ID: "_s, edClientId);
    ozonForm->addRow(u"API key:"_s, edApiKey);
    SpeedButton7 = button(gbApiOZON, "SpeedButton7", u"Проверить доступ"_s);
    ozonForm->addRow(SpeedButton7);
    gbApiWB = group(tsSettings, "gbApiWB", u"API доступ"_s);
    auto* wbForm = new QFormLayout(gbApiWB);
    edApiKeyWB = edit(gbApiWB, "edApiKeyWB");
    edApiKeyWB->setEchoMode(QLineEdit::Password);
    wbForm->addRow(u"Токен:"_s, edApiKeyWB);
    SpeedButton15 = button(gbApiWB, "SpeedButton15", u"Проверить доступ"_s);
    wbForm->addRow(SpeedButton15);
    gbDate = group(tsSettings, "gbDate", u"Общие параметры запросов"_s);
    auto* dates = new QFormLayout(gbDate);
    dtOzon_N = platform::make<platform::DateBox>(gbDate, "dtOzon_N");
    dtOzon_E = platform::make<platform::DateBox>(gbDate, "dtOzon_E");
    for (QDateEdit* d : {dtOzon_N, dtOzon_E}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"dd.MM.yyyy"_s);
    }
    dates->addRow(u"С даты:"_s, dtOzon_N);
    dates->addRow(u"по дату:"_s, dtOzon_E);
    cbWarehouse = list(gbDate, "cbWarehouse");
    dates->addRow(u"Склад:"_s, cbWarehouse);
    edWarehouseId = edit(gbDate, "edWarehouseId");
    edWarehouseId->hide();
    cbTask = list(gbDate, "cbTask");
    cbTask->hide();
    gbMod = group(tsSettings, "gbMod", u"Места осуществления деятельности (МОД)"_s);
    auto* mod = new QFormLayout(gbMod);
    acbFias = list(gbMod, "acbFias", {}, true);
    acbAdres = list(gbMod, "acbAdres", {}, true);
    acbKpp = list(gbMod, "acbKpp", {}, true);
    acbFias->setToolTip(u"Код ФИАС места осуществления деятельности"_s);
    acbKpp->setToolTip(u"КПП"_s);
    acbAdres->setToolTip(u"Адрес места осуществления деятельности"_s);
    mod->addRow(u"ФИАС:"_s, acbFias);
    mod->addRow(u"Адрес:"_s, acbAdres);
    mod->addRow(u"КПП:"_s, acbKpp);
    bbMyMod = button(gbMod, "bbMyMod", u"Запросить МОД из ЧЗ"_s);
    sbSaveMod = button(gbMod, "sbSaveMod", u"Сохранить"_s);
    sbSaveMod->setToolTip(u"Сохранить МОД для вывода из оборота"_s);
    auto* modButtons = new QHBoxLayout;
    modButtons->addWidget(bbMyMod);
    modButtons->addWidget(sbSaveMod);
    modButtons->addStretch();
    mod->addRow(modButtons);
    gbPrintSticker = group(tsSettings, "gbPrintSticker", u"Настройки печати этикеток"_s);
    auto* printSticker = new QFormLayout(gbPrintSticker);
    cbStickerSize = list(gbPrintSticker, "cbStickerSize", {u"58x40"_s, u"40x30"_s});
    printSticker->addRow(u"Размер стикера: "_s, cbStickerSize);
    // Both access groups stand in one column, and cbKabinetClick gives height to the group of the
    // chosen marketplace while squeezing the other to one pixel.
    auto* apiColumn = new QVBoxLayout;
    apiColumn->addWidget(gbApiOZON);
    apiColumn->addWidget(gbApiWB);
    apiColumn->addStretch();
    settings->addLayout(apiColumn);
    settings->addWidget(gbDate);
    settings->addWidget(gbMod, 1);
    settings->addWidget(gbPrintSticker);

    auto* wbGoodsPage = new QVBoxLayout(TabSheet1);
    auto* wbGoods = new QHBoxLayout;
    wbGoodsPage->addLayout(wbGoods);
    wbGoodsPage->addStretch();
    edCity = edit(TabSheet1, "edCity");
    edCity->setText(u"Краснодар"_s);
    sbGetOffice = button(TabSheet1, "sbGetOffice", u"Офисы"_s);
    cbMyOffice = list(TabSheet1, "cbMyOffice");
    cbMyOffice->setMinimumWidth(320);
    SpeedButton21 = button(TabSheet1, "SpeedButton21", u"Офисы WB"_s);
    SpeedButton3 = button(TabSheet1, "SpeedButton3", u"Поставки ОЗОН"_s);
    // The widgets of this page that belong to Wildberries alone. SpeedButton3 stays out of the
    // list because showGoodsTab shows it in the opposite case, for OZON.
    m_wbGoods = {label(TabSheet1, "lbCity", u"Город:"_s), edCity, sbGetOffice, cbMyOffice, SpeedButton21};
    for (QWidget* w : m_wbGoods)
        wbGoods->addWidget(w);
    wbGoods->addWidget(SpeedButton3);
    wbGoods->addStretch();

    auto* admin = new QVBoxLayout(tsAdmin);
    gbScanSettings = group(tsAdmin, "gbScanSettings", u"Действия при сканировании этикетки"_s);
    auto* scan = new QVBoxLayout(gbScanSettings);
    cbChekStatusCode = check(gbScanSettings, "cbChekStatusCode", u"Проверка статуса кодов в ЧЗ"_s);
    cbChekInnCode = check(gbScanSettings, "cbChekInnCode", u"Проверка владельца кодов в ЧЗ"_s);
    cbKript = check(gbScanSettings, "cbKript", u"Добавлять короткий код (без криптохвоста)"_s);
    cbAddKizMP = check(gbScanSettings, "cbAddKizMP", u"Заносить КИЗ в базу маркетплейса"_s);
    for (QCheckBox* c : {cbChekStatusCode, cbChekInnCode, cbKript, cbAddKizMP})
        scan->addWidget(c);
    // Kept, hidden: no check reads it (the owner is checked with the status), so a tick
    // there would promise a check that never runs.
    cbChekInnCode->hide();
    admin->addWidget(gbScanSettings);
    gbBase = group(tsAdmin, "gbBase", u"База данных: "_s);
    auto* baseButtons = new QHBoxLayout(gbBase);
    sbSaveBase = button(gbBase, "sbSaveBase", u"Выгрузить"_s);
    sbOpenBase = button(gbBase, "sbOpenBase", u"Загрузить"_s);
    baseButtons->addWidget(sbSaveBase);
    baseButtons->addWidget(sbOpenBase);
    baseButtons->addStretch();
    admin->addWidget(gbBase);
    admin->addStretch();
    kab->addWidget(pcOzon);
    pKabinet->setMaximumHeight(240);
    pKabinet->hide();
    root->addWidget(pKabinet);

    // Centre: the template grid, the list grid and their strips.
    Panel3 = platform::make<QWidget>(this, "Panel3");
    auto* centre = new QVBoxLayout(Panel3);
    centre->setContentsMargins(0, 0, 0, 0);
    lbFileName = label(Panel3, "lbFileName", QString());
    sgFbs = platform::make<platform::StringGrid>(Panel3, "sgFbs");
    sgFbs->setRowCount(1);
    sgFbs->setColCount(1);
    pInfo = platform::make<QWidget>(Panel3, "pInfo");
    pInfo->hide();
    // Shares the centre with sgFbs, and cbKabinetClick shows one and hides the other. Both are
    // added with the same stretch, so whichever is visible takes the free height.
    sgOzon = platform::make<platform::StringGrid>(Panel3, "sgOzon");
    sgOzon->setRowCount(1);
    sgOzon->setColCount(1);
    sgOzon->hide();
    pKnopki = platform::make<QWidget>(Panel3, "pKnopki");
    pKnopki->hide();
    // Hidden fields that serve as storage rather than input; edLimit, for one, keeps the retry
    // hint of the last Wildberries request, see WbRequest.
    edPdfPath = edit(Panel3, "edPdfPath");
    edLimit = edit(Panel3, "edLimit");
    Edit1 = edit(Panel3, "Edit1");
    for (QLineEdit* e : {edPdfPath, edLimit, Edit1})
        e->hide();
    centre->addWidget(lbFileName);
    centre->addWidget(sgFbs, 1);
    centre->addWidget(pInfo);
    centre->addWidget(sgOzon, 1);
    centre->addWidget(pKnopki);
    root->addWidget(Panel3, 1);

    buildPostingStrip();
    buildOperatorDocs();

    PBar1 = platform::make<QProgressBar>(this, "PBar1");
    PBar1->hide();
    root->addWidget(PBar1);

    // Bottom: the template mode's buttons and the scanner.
    pBottom = platform::make<QWidget>(this, "pBottom");
    auto* bottom = new QHBoxLayout(pBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    sbOpenExcel = button(pBottom, "sbOpenExcel", u"Открыть шаблон загрузки"_s);
    sbOpenPdf = button(pBottom, "sbOpenPdf", u"Открыть файл со стикерами"_s);
    sbSaveShablon = button(pBottom, "sbSaveShablon", u"Сохранить шаблон"_s);
    pScaner = platform::make<QWidget>(pBottom, "pScaner");
    auto* scaner = new QHBoxLayout(pScaner);
    scaner->setContentsMargins(0, 0, 0, 0);
    lbInfo = label(pScaner, "lbInfo", QString());
    edStringScaner = edit(pScaner, "edStringScaner");
    edStringScaner->setAutoFillBackground(true);
    imgQr = label(pScaner, "imgQr", QString());
    imgOZ = label(pScaner, "imgOZ", QString());
    imgDm = label(pScaner, "imgDm", QString());
    for (QWidget* w :
         {static_cast<QWidget*>(lbInfo), static_cast<QWidget*>(edStringScaner), static_cast<QWidget*>(imgQr),
          static_cast<QWidget*>(imgOZ), static_cast<QWidget*>(imgDm)})
        scaner->addWidget(w);
    bottom->addWidget(sbOpenExcel);
    bottom->addWidget(sbOpenPdf);
    bottom->addWidget(sbSaveShablon);
    bottom->addWidget(pScaner, 1);
    bottom->addStretch();
    root->addWidget(pBottom);
    // The starting look of the template mode: only the button that opens a template is offered.
    // ConfirmMarketplaceChange returns to this state when it drops a loaded table.
    sbOpenPdf->hide();
    sbSaveShablon->hide();
    pScaner->hide();

    resize(1142, 728);

    // activated and clicked report the user's own action, not setCurrentIndex or setChecked. Code
    // that changes a choice itself therefore has to call the handler too, as FormActivate,
    // cbViborMPSelect and readOzonCabinet do. currentChanged of the tabs is different: it also
    // comes when code switches the page.
    connect(cbViborMP, &QComboBox::activated, this, platform::guarded([this](int) { cbViborMPSelect(); }));
    connect(cbKabinet, &QCheckBox::clicked, this, platform::guarded([this](bool) { cbKabinetClick(); }));
    connect(pcOzon, &QTabWidget::currentChanged, this, platform::guarded([this](int) { pcOzonChange(); }));
    connect(sbSettingsAdmin, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbSettingsAdminClick(); }));
    connect(SpeedButton7, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton7Click(); }));
    connect(SpeedButton15, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton15Click(); }));
    connect(sbGetOffice, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbGetOfficeClick(); }));
    connect(SpeedButton21, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton21Click(); }));
    connect(sbSaveBase, &QPushButton::clicked, this, platform::guarded([this](bool) { sbSaveBaseClick(); }));
    connect(SpeedButton12, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton12Click(); }));
    connect(SpeedButton13, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton13Click(); }));
    connect(sbOpenBase, &QPushButton::clicked, this, platform::guarded([this](bool) { sbOpenBaseClick(); }));
    connect(bbMyMod, &QPushButton::clicked, this, platform::guarded([this](bool) { bbMyModClick(); }));
    connect(sbSaveMod, &QPushButton::clicked, this, platform::guarded([this](bool) { sbSaveModClick(); }));
    connect(acbFias, &QComboBox::activated, this, platform::guarded([this](int) { acbFiasSelect(); }));
    connect(cbWarehouse, &QComboBox::activated, this,
            platform::guarded([this](int) { cbWarehouseSelect(); }));
    connect(cbMagazin, &QComboBox::activated, this, platform::guarded([this](int) { cbMagazinSelect(); }));
    connect(SpeedButton1, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton1Click(); }));
    connect(sbDelPostavka, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbDelPostavkaClick(); }));
    connect(SpeedButton3, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton3Click(); }));
    buildScanner();
    buildTemplateGrid();
    buildLabels();
    buildWbSupplies();
    buildCatalogue();
}

// With no entry selected the index is -1, which counts as Wildberries.
bool TFbsForm::isOzon() const
{
    return cbViborMP->currentIndex() == 1;
}

// Runs for switches by the user and by code alike. The administrator page lasts only while it is
// open: moving to another page hides its tab again, and the button leading to it is visible on the
// settings page alone.
void TFbsForm::pcOzonChange()
{
    QWidget* shown = pcOzon->currentWidget();
    // Without this exit the tab just opened by sbSettingsAdminClick would be hidden again at once
    // by the last line.
    if (shown == tsAdmin)
        return;
    pSettingsAdmin->setVisible(shown == tsSettings);
    setTabShown(tsAdmin, false);
}

void TFbsForm::sbSettingsAdminClick()
{
    showTab(tsAdmin);
}

// The page stays in the tab widget with its contents and position, so indexOf finds it whether its
// tab is visible or not.
void TFbsForm::setTabShown(QWidget* tab, bool shown)
{
    pcOzon->setTabVisible(pcOzon->indexOf(tab), shown);
}

// The tab is made visible first, so that the page selected next has a tab the user can see.
void TFbsForm::showTab(QWidget* tab)
{
    setTabShown(tab, true);
    pcOzon->setCurrentWidget(tab);
}

// One page serves both marketplaces. Its contents are set by the marketplace chosen at the time of
// the call, even when the tab is being hidden, so the choice in cbViborMP has to be made before.
void TFbsForm::showGoodsTab(bool shown)
{
    const bool ozon = isOzon();
    for (QWidget* w : m_wbGoods)
        w->setVisible(!ozon);
    SpeedButton3->setVisible(ozon);
    setTabShown(TabSheet1, shown);
}

// To be called once the client id and the key are in their fields: it brings back the orders tab
// that readOzonCabinet hid, and the pages it opens send requests with those fields.
void TFbsForm::showOzonWork()
{
    showGoodsTab(true);
    showTab(tsZakaz);
}

// Each widget's own palette is copied and only the text roles change. Three roles are set because
// the widget kinds draw with different ones: labels with WindowText, input fields with Text,
// buttons with ButtonText.
void TFbsForm::applyColour()
{
    const QColor colour = isOzon() ? kOzonColour : kWbColour;
    for (QWidget* w : {static_cast<QWidget*>(lbNameMP), static_cast<QWidget*>(cbViborMP),
                       static_cast<QWidget*>(cbKabinet), static_cast<QWidget*>(cbMagazin),
                       static_cast<QWidget*>(pShapka), static_cast<QWidget*>(lbShapka)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, colour);
        p.setColor(QPalette::Text, colour);
        p.setColor(QPalette::ButtonText, colour);
        w->setPalette(p);
    }
    platform::paintBase(edStringScaner, colour);
}

// Sets the request period to the last 30 days, overwriting dates picked before. Shown on 31 March,
// the window asks from 1 March to 31 March.
void TFbsForm::FormShow()
{
    dtOzon_E->setDate(QDate::currentDate());
    dtOzon_N->setDate(QDate::currentDate().addDays(-30));
}

// The placement over the main window is repeated at each activation; the rest runs only while
// FirstActivation is set, so that coming back to the window does not reset the user's choice and
// table.
void TFbsForm::FormActivate()
{
    if (MainParts)
        if (QWidget* main = MainParts->mainForm())
            platform::placeOverAtShow(*this, main->geometry());
    if (!FbsUnit::Unit.FirstActivation)
        return;
    FbsUnit::Unit.OzonBaseOpen = false;
    FbsUnit::Unit.WbBaseOpen = false;
    // The marketplace is remembered per participant, under the main window's INN. Without an INN,
    // or with a stored text other than "OZON", the window starts with Wildberries.
    const QString inn = mainInn();
    bool ozon = false;
    if (!inn.isEmpty())
        ozon = AppSettings::read(inn, MS::Cabinet) == u"OZON"_s;
    cbViborMP->setCurrentIndex(ozon ? 1 : 0);
    cbViborMPSelect();
    // Cleared last: if the choice above throws, the next activation tries again.
    FbsUnit::Unit.FirstActivation = false;
}

// Saves what the next opening restores: the marketplace under the participant's INN and, when the
// window closes in a list mode of OZON with its base open, the shop and warehouse in that base. In
// template mode the scanned codes go to the main window instead.
void TFbsForm::FormClose()
{
    const QString inn = mainInn();
    if (!inn.isEmpty())
        AppSettings::write(inn, AppSettings::nameOf(MS::Cabinet), cbViborMP->currentText());
    if (FbsUnit::Unit.GridMode != FbsUnit::Grid::FBS && isOzon() && m_ozonBase) {
        const QList<std::pair<QString, QString>> chosen{{u"magazin_id"_s, cbMagazin->currentText()},
                                                        {u"warehouse_id"_s, cbWarehouse->currentText()}};
        // An empty choice is skipped, so a cabinet closed before its shops or warehouses were
        // listed does not erase the ones remembered earlier.
        for (const auto& [name, value] : chosen)
            if (!value.isEmpty())
                WriteBaseSetting(name, value);
    }
    if (FbsUnit::Unit.GridMode == FbsUnit::Grid::FBS)
        CarryCodesToMain();
}

// Switches the window to the marketplace in cbViborMP. The steps depend on their order: the open
// cabinet is closed first, then the previous seller's data and list are cleared, and only then are
// the new marketplace's settings read.
void TFbsForm::cbViborMPSelect()
{
    // setChecked sends no clicked signal, so the handler is called by hand. The combo box already
    // holds the new marketplace here, and it is that one's closing branch that runs.
    if (cbKabinet->isChecked()) {
        cbKabinet->setChecked(false);
        cbKabinetClick();
    }
    lbShapka->clear();
    INN_CZ->clear();
    // The warehouses are the OZON cabinet's: another marketplace shows none of them,
    // and OZON's cabinet lists its own again when it opens.
    cbWarehouse->clear();
    edWarehouseId->clear();
    ClearSgOzon();
    // Has to follow ClearSgOzon, which sets the mode to None and hides pBottom; the bottom strip
    // is shown again at the end for the same reason.
    FbsUnit::Unit.GridMode = FbsUnit::Grid::FBS;
    applyColour();
    pShapka->show();
    cbKabinet->show();
    if (isOzon()) {
        setCaption(u"Личный кабинет ОЗОН"_s);
        gbPrintSticker->hide();
        // The base is opened as soon as OZON is chosen, but this call only records the outcome in
        // Unit.OzonBaseOpen. The message about a damaged base comes from openCabinetBase, when the
        // cabinet is opened.
        ConnectOzonBase();
    } else {
        setCaption(u"Личный кабинет Wildberries"_s);
        gbPrintSticker->show();
        cbMagazin->hide();
        if (QDir(FbsUnit::MarketplaceFolder(FbsUnit::Marketplace::Wb)).exists()) {
            keepToUser(iniPath(false));
            MyIniFiles::TIniFile ini(iniPath(false));
            edApiKeyWB->setText(AppSettings::read(ini, MS::ApiKey));
        }
    }
    ConfirmMarketplaceChange();
    pBottom->show();
}

// Drops the template table and returns the bottom strip to its starting state. The question is
// asked from three rows on: a cleared grid has one row, and a grid of two is cleared without
// asking. On a refusal the table and buttons stay as they are and the result is false.
bool TFbsForm::ConfirmMarketplaceChange()
{
    if (sgFbs->RowCount() >= 3 &&
        !platform::prompt().confirmCenter(
            u"Вы уверены, что хотите изменить маркетплейс?\r\nВсе данные в таблице будут потеряны"_s,
            platform::MsgType::Warning))
        return false;
    ClearSgFbs();
    pScaner->hide();
    sbSaveShablon->hide();
    sbOpenPdf->hide();
    return true;
}

// Swaps the template grid and bottom strip for the cabinet panel, the list grid and its buttons,
// or back. Wildberries has no orders page and OZON no supplies page; the settings page is there
// for both, so keys can be entered even when none are stored.
void TFbsForm::cbKabinetClick()
{
    const bool on = cbKabinet->isChecked();
    // Wildberries' goods, shipping points and warehouses are reached in its cabinet;
    // OZON's goods once its credentials are read (showOzonWork).
    showGoodsTab(on && !isOzon());
    if (!isOzon()) {
        setTabShown(tsZakaz, false);
        setTabShown(tsSettings, true);
        // The other marketplace's access group is squeezed to one pixel, not hidden; the OZON
        // branch below does the reverse.
        gbApiOZON->setFixedHeight(1);
        gbApiWB->setFixedHeight(103);
        if (on) {
            pKabinet->show();
            sgFbs->hide();
            sgOzon->show();
            pKnopki->show();
            pBottom->hide();
            readWbCabinet();
        } else {
            pKabinet->hide();
            sgFbs->show();
            sgOzon->hide();
            pKnopki->hide();
            pBottom->show();
            returnTemplateBar();
            // readWbCabinet hides this tab when the marketplace folder does not exist, so closing
            // the cabinet restores it for the next opening. The OZON branch does the same for the
            // orders tab.
            setTabShown(tsPostavka, true);
            lbShapka->clear();
            FbsUnit::Unit.GridMode = FbsUnit::Grid::FBS;
        }
        return;
    }
    setTabShown(tsPostavka, false);
    setTabShown(tsSettings, true);
    gbApiOZON->setFixedHeight(127);
    gbApiWB->setFixedHeight(1);
    if (on) {
        pKabinet->show();
        sgFbs->hide();
        // Set before the cabinet is read: FormClose saves the shop and warehouse only in a mode
        // other than FBS, and would otherwise take the window for one in template mode.
        FbsUnit::Unit.GridMode = FbsUnit::Grid::None;
        sgOzon->show();
        pKnopki->show();
        pBottom->hide();
        readOzonCabinet();
    } else {
        pKabinet->hide();
        sgFbs->show();
        FbsUnit::Unit.GridMode = FbsUnit::Grid::FBS;
        sgOzon->hide();
        pKnopki->hide();
        pBottom->show();
        returnTemplateBar();
        setTabShown(tsZakaz, true);
        lbShapka->clear();
        cbMagazin->hide();
    }
}

// The INN has to be in its field before readPlace is called, since that is where readPlace takes
// it from.
void TFbsForm::readSeller(const QString& path)
{
    MyIniFiles::TIniFile ini(path);
    lbShapka->setText(AppSettings::read(ini, MS::Seller));
    INN_CZ->setText(AppSettings::read(ini, MS::Inn));
    readPlace(path);
}

// Fills the place of activity kept under the seller's INN, so one settings file can hold the
// places of several sellers. Without an INN the fields keep what they show. The tooltip joins the
// parts: with a KPP it reads "КПП ", the KPP, two blanks and the address; without one it is the
// address alone.
void TFbsForm::readPlace(const QString& path)
{
    const QString inn = INN_CZ->text().trimmed();
    if (inn.isEmpty())
        return;
    MyIniFiles::TIniFile ini(path);
    const QString fias = AppSettings::read(ini, inn, MS::ModFias);
    const QString adres = AppSettings::read(ini, inn, MS::ModAdres);
    const QString kpp = AppSettings::read(ini, inn, MS::ModKpp);
    acbFias->setCurrentText(fias);
    acbAdres->setCurrentText(adres);
    acbKpp->setCurrentText(kpp);
    acbFias->setToolTip(kpp.isEmpty() ? adres : u"КПП "_s + kpp + u"  "_s + adres);
}

// Opens the cabinet as far as the stored data allow: without the folder the supplies tab is
// hidden, and without a key neither the seller nor the base is read. The base comes last, so the
// key and seller are already shown when a message about a damaged base appears.
void TFbsForm::readWbCabinet()
{
    if (!QDir(FbsUnit::MarketplaceFolder(FbsUnit::Marketplace::Wb)).exists()) {
        setTabShown(tsPostavka, false);
        return;
    }
    const QString path = iniPath(false);
    keepToUser(path);
    MyIniFiles::TIniFile ini(path);
    const QString key = AppSettings::read(ini, MS::ApiKey);
    if (key.isEmpty())
        return;
    edApiKeyWB->setText(key);
    readSeller(path);
    showTab(tsPostavka);
    openCabinetBase(false);
}

// The orders tab is hidden first and comes back only through showOzonWork, so a return on the way
// leaves a cabinet without it. Both values in the ini file open the cabinet; neither leads to the
// shop kept in the base; with the client id alone only its field is filled, and with the key alone
// nothing is.
void TFbsForm::readOzonCabinet()
{
    setTabShown(tsZakaz, false);
    if (!QDir(FbsUnit::MarketplaceFolder(FbsUnit::Marketplace::Ozon)).exists())
        return;
    const QString path = iniPath(true);
    keepToUser(path);
    MyIniFiles::TIniFile ini(path);
    // Tests whether the entries exist, not what they hold: an entry with an empty value counts as
    // present and keeps readOzonShop from being tried.
    const bool clientId =
        ini.ValueExists(AppSettings::sectionOf(MS::ClientId), AppSettings::nameOf(MS::ClientId));
    const bool apiKey = ini.ValueExists(AppSettings::sectionOf(MS::ApiKey), AppSettings::nameOf(MS::ApiKey));
    if (!clientId && !apiKey) {
        // The access check keeps a shop in the base's `market` when the base is open
        // and writes nothing here then: the cabinet opens with the shop kept there.
        readOzonShop(path);
        return;
    }
    if (!clientId)
        return;
    edClientId->setText(AppSettings::read(ini, MS::ClientId));
    if (!apiKey)
        return;
    edApiKey->setText(AppSettings::read(ini, MS::ApiKey));
    readSeller(path);
    // The orders page opens before the base, so it is there even when the base cannot be opened;
    // only the choice of shop and warehouse then falls away.
    showOzonWork();
    openCabinetBase(true);
    if (!FbsUnit::Unit.OzonBaseOpen)
        return;
    chooseOzonShop();
    // The shop was set by code, which sends no activated signal, so its handler is called here to
    // go on with the warehouses.
    cbMagazinSelect();
}

// Opens the cabinet from the shops in the base when the settings file holds no credentials. Each
// missing piece (the base file, the connection, a row in `market`, the client id or the key) ends
// it without a message, and the orders tab stays hidden.
void TFbsForm::readOzonShop(const QString& path)
{
    if (!QFile::exists(FbsUnit::MarketplaceBasePath(FbsUnit::Marketplace::Ozon)))
        return;
    ConnectOzonBase();
    if (!FbsUnit::Unit.OzonBaseOpen)
        return;
    const auto shops = ozonBase()->select(u"market"_s);
    if (!shops || shops->isEmpty())
        return;
    chooseOzonShop();
    // Loading the shop is expected to fill the client id and key fields tested next. The test
    // trims them as OzonRequest does, so credentials of blanks alone do not open the orders page.
    LoadShop(cbMagazin->currentText());
    if (edClientId->text().trimmed().isEmpty() || edApiKey->text().trimmed().isEmpty())
        return;
    // The shop names the seller; the place of activity is kept by the seller's INN in
    // the cabinet's settings file.
    readPlace(path);
    showOzonWork();
    cbMagazinSelect();
}

// Needs the OZON base open and only selects the shop; the callers load it or run cbMagazinSelect
// afterwards. The remembered name, saved by FormClose, is matched whole and case-sensitively; if
// it is no longer listed, findText gives -1 and the selection left by ListShops stands.
void TFbsForm::chooseOzonShop()
{
    // The shop and warehouse chosen last time; the shop's choice lists its warehouses
    // and picks the remembered one.
    ListShops();
    cbMagazin->show();
    if (cbMagazin->count() > 1) {
        const int remembered = cbMagazin->findText(ReadBaseSetting(u"magazin_id"_s), Qt::MatchExactly);
        if (remembered >= 0)
            cbMagazin->setCurrentIndex(remembered);
    }
}

// Connects the base and tells the user when that fails, unlike the bare Connect routines. It
// returns nothing, so callers that need the base test the flag in Unit.
void TFbsForm::openCabinetBase(bool ozon)
{
    if (ozon)
        ConnectOzonBase();
    else
        ConnectWbBase();
    const bool open = ozon ? FbsUnit::Unit.OzonBaseOpen : FbsUnit::Unit.WbBaseOpen;
    if (!open)
        platform::prompt().showMessage(
            FbsUnit::DamagedBaseMessage(ozon ? FbsUnit::Marketplace::Ozon : FbsUnit::Marketplace::Wb));
}

// The old connection is released before the new one is opened. The assignment alone would open the
// second while the first was still alive, because its right side is evaluated first. On failure
// the pointer stays null and the flag false, so the two agree.
void TFbsForm::ConnectOzonBase()
{
    m_ozonBase.reset();
    m_ozonBase = FbsUnit::ConnectMarketplaceBase(FbsUnit::Marketplace::Ozon);
    FbsUnit::Unit.OzonBaseOpen = m_ozonBase != nullptr;
}

void TFbsForm::ConnectWbBase()
{
    m_wbBase.reset();
    m_wbBase = FbsUnit::ConnectMarketplaceBase(FbsUnit::Marketplace::Wb);
    FbsUnit::Unit.WbBaseOpen = m_wbBase != nullptr;
}

// Does not count its calls: Qt stacks override cursors, and m_busy makes sure only one is pushed,
// so two calls in a row are ended by a single EndBusy. The buttons are disabled before the events
// are processed, so a click already waiting cannot start a second file operation, and the window
// is redrawn before the long work begins.
void TFbsForm::BeginBusy()
{
    if (!m_busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busy = true;
    for (QPushButton* b : {sbOpenExcel, sbOpenPdf, sbSaveShablon})
        b->setEnabled(false);
    QCoreApplication::processEvents();
}

// May be called without a BeginBusy before it: the cursor is restored only if one was set, so
// another routine's override cursor is not popped by mistake.
void TFbsForm::EndBusy()
{
    if (m_busy)
        QApplication::restoreOverrideCursor();
    m_busy = false;
    for (QPushButton* b : {sbOpenExcel, sbOpenPdf, sbSaveShablon})
        b->setEnabled(true);
    QCoreApplication::processEvents();
}

// Independent of BeginBusy and not counted either: one EnableOrderButtons undoes any number of
// calls. Both routines must name the same buttons, or one left out there would stay disabled.
void TFbsForm::DisableOrderButtons()
{
    for (QPushButton* b :
         {sbNewZakaz, sbZakazGotov, sbZakazDostavka, sbZakasPVS, sbZakazOtkaz, sbZakazVozvrat})
        b->setEnabled(false);
}

void TFbsForm::EnableOrderButtons()
{
    for (QPushButton* b :
         {sbNewZakaz, sbZakazGotov, sbZakazDostavka, sbZakasPVS, sbZakazOtkaz, sbZakazVozvrat})
        b->setEnabled(true);
}

// One row and one column is the empty state on which the row test of ConfirmMarketplaceChange
// relies. The sticker flag and the template's column count describe the table just dropped, so
// they are reset with it.
void TFbsForm::ClearSgFbs()
{
    sgFbs->setRowCount(1);
    sgFbs->setColCount(1);
    sgFbs->clearCells();
    lbFileName->clear();
    FbsUnit::Unit.StickersLoaded = false;
    FbsUnit::Unit.TemplateColCount = 0;
}

// Empties the list and hides the strips and actions that belong to particular lists, so that the
// next list shows only its own. It also hides pBottom and leaves GridMode at None; a caller
// returning to template mode has to restore both. The widgets are used without a null check, so
// build() must have finished.
void TFbsForm::ClearSgOzon()
{
    sgOzon->setRowCount(1);
    sgOzon->setColCount(1);
    sgOzon->clearCells();
    for (QWidget* w : {pSaveXlsx, pSaveSticker, pNewPostawkaOZ, pOptionVozvrat, pAction, pVivod, pDostavka,
                       pKizOzon, pBottom, pNewPostavkaWB, pAddPostawkaWB})
        w->hide();
    pCheckAll->setFixedWidth(1);
    nScanOzon->setVisible(false);
    nClearOzon->setVisible(false);
    nPrintSticker->setVisible(false);
    FbsUnit::Unit.GridMode = FbsUnit::Grid::None;
    // The ticks and the scan row refer to rows of the list just removed; kept, they would apply to
    // whichever rows come next.
    FbsUnit::Unit.RowChecks.clear();
    FbsUnit::Unit.ShowChecks = false;
    FbsUnit::Unit.ScanRow = 0;
}

// The credentials are taken from the fields at each call, so a client id or key just typed is used
// by the next request before it is saved. The blanks that come with a pasted key are trimmed.
// `code` receives the result.
QString TFbsForm::OzonRequest(const QString& path, const QString& body, int& code, bool log)
{
    return FbsUnit::OzonApiRequest(path, body, edClientId->text().trimmed(), edApiKey->text().trimmed(), code,
                                   log);
}

// Like OzonRequest, with the token from its field, but it also leaves the service's retry hint in
// edLimit for the caller. A non-empty hint makes WbErrorText add its rate-limit line: "200" ends
// that line with "200 ms".
QString TFbsForm::WbRequest(const QString& method, const QString& baseAddress, const QString& path,
                            const QString& body, int& code, bool log)
{
    // Cleared before the request, so that the hint of an earlier refusal is not taken for this
    // one's while it runs or if it throws.
    edLimit->clear();
    QString hint;
    const QString answer =
        API_WB::WbApiRequest(method, baseAddress, path, body, edApiKeyWB->text().trimmed(), code, log, &hint);
    edLimit->setText(hint);
    return answer;
}

// The token is read at the time of the call, so one renewed in the meantime is used. The FbsUnit::
// prefix is needed: inside the class the bare name would mean this method, which takes no token.
QString TFbsForm::CisesInfoRequest(const QString& body, int& code)
{
    return FbsUnit::CisesInfoRequest(body, Shoes::TokenCRPT, code);
}
