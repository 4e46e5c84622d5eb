#include "app/Markirovka.h"
#include "platform/Widgets.h"

#include "app/About.h"
#include "app/AdminForm.h"
#include "app/CodeListTools.h"
#include "app/Diapazon_frm.h"
#include "app/NewVersForm.h"
#include "app/PartyLookup.h"
#include "app/PendingForms.h"
#include "app/SettingsForm.h"
#include "app/frmDrop.h"
#include "common/AppSettings.h"
#include "common/Hosts.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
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

TMarkirovka* Markirovka = nullptr;

namespace {

using namespace platform::controls;

QDateEdit* date(QWidget* parent, const char* name)
{
    auto* d = platform::make<QDateEdit>(parent, name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

QMenu* namedMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    return m;
}

QAction* namedAction(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

QWidget* tab(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* w = platform::make<QWidget>(tabs, name);
    tabs->addTab(w, caption);
    return w;
}

void selectPosition(QComboBox* c, int pos)
{
    if (pos >= 0 && pos < c->count())
        c->setCurrentIndex(pos);
}

QString S(const char* t)
{
    return QString::fromUtf8(t);
}

} // namespace

TMarkirovka::TMarkirovka(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Markirovka"));
    // The design caption is a single blank; the program shows its name instead.
    setWindowTitle(QStringLiteral("Textorian"));
    buildMenu();
    buildToolBar();
    buildGtinOpeners(mOptions, sbFullTovar);
    buildStatus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pMain"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    buildParticipantPanel();
    buildDocumentArea();
    buildGrid();
    buildStatusCommands();
    v->addWidget(pPG_User);
    v->addWidget(pViborDoc);
    v->addWidget(sgKodZ);
    v->addWidget(sgKod, 1);
    v->addWidget(buildVolumeSortPanel());
    setCentralWidget(central);

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    tmrShow->setInterval(1000);
    tmrShow->setSingleShot(true);
    connect(tmrShow, &QTimer::timeout, this, platform::guarded(this, &TMarkirovka::tmrShowTimer));
    tmrToken = new QTimer(this);
    tmrToken->setObjectName(QStringLiteral("tmrToken"));
    tmrToken->setInterval(TokenState::kTimerInterval);
    connect(tmrToken, &QTimer::timeout, this, platform::guarded(this, &TMarkirovka::tmrTokenTimer));
    tmOtchet = new QTimer(this);
    tmOtchet->setObjectName(QStringLiteral("tmOtchet"));
    tmOtchet->setInterval(1000);

    buildScanner();
    connectScanner();

    platform::setDialogParent(this);
    FormCreate();
}

TMarkirovka::~TMarkirovka()
{
    FormDestroy();
    if (platform::dialogParent() == this)
        platform::setDialogParent(nullptr);
}

// ---------------------------------------------------------------------------
// Building the window

void TMarkirovka::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    mFile = namedMenu(bar, "mFile", S("Файл"));
    nFileOpen = namedAction(mFile, "nFileOpen", S("Открыть файл с кодами маркировки"));
    connect(nFileOpen, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::OpenFileExecute));
    pdf1 = namedAction(mFile, "pdf1", S("Импорт кодов из pdf"));
    connect(pdf1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::pdf1Click));
    pdfall = namedAction(mFile, "pdfall", S("Загрузить несколько файлов pdf"));
    connect(pdfall, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::pdfallClick));
    epspdf1 = namedAction(mFile, "epspdf1", S("Преобразовать eps в pdf и csv"));
    connect(epspdf1, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::epspdf1Click));
    pdf2 = namedAction(mFile, "pdf2", S("Групповое создание этикеток"));
    connect(pdf2, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::pdf2Click));
    mCZ = namedMenu(bar, "N4", S("Честный знак"));
    connect(mCZ, &QMenu::aboutToShow, this, platform::guarded(this, &TMarkirovka::N4Click));
    mmFBS = namedAction(mCZ, "mmFBS", S("Заполнение сборочных заданий FBS"));
    mNK = namedMenu(bar, "nNK", S("Национальный каталог"));
    mOptions = namedMenu(bar, "mOptions", S("Опции"));
    nDuble = namedAction(mOptions, "nDuble", S("Проверить КМ на повторы"));
    connect(nDuble, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nDubleClickClick));
    nRusEng = namedAction(mOptions, "nRusEng", S("Заменить русские символы в кодах на английские"));
    connect(nRusEng, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nRusEngClick));
    nRegister = namedAction(mOptions, "nRegister", S("Инвертировать регистр символов в кодах"));
    connect(nRegister, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::nRegisterClick));
    N11 = namedAction(mOptions, "N11", S("Разбить файл csv на несколько частей"));
    connect(N11, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::N11Click));
    mHelp = namedMenu(bar, "mHelp", S("Помощь"));
    nAbout = namedAction(mHelp, "N6", S("О программе"));
    N8 = namedAction(mHelp, "N8", S("Настройки"));
    connect(N8, &QAction::triggered, this, platform::guarded(this, &TMarkirovka::N8Click));
    nUpdate = namedAction(mHelp, "N12", S("Проверить обновления"));
    connect(nAbout, &QAction::triggered, this, platform::guarded([this] { ShowAboutBox(this); }));
    connect(nUpdate, &QAction::triggered, this, platform::guarded([this] { SelfUpdate::N12Click(this); }));
}

void TMarkirovka::buildToolBar()
{
    CoolBar1 = addToolBar(S("Инструменты"));
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setMovable(false);
    CoolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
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
    cbGrupp = list(pTgGrupp, "cbGrupp",
                   {S("ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"), S("ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)"),
                    S("ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ"), S("ОБУВНЫЕ ТОВАРЫ"), S("ДУХИ И ТУАЛЕТНАЯ ВОДА"),
                    S("ШИНЫ И ПОКРЫШКИ"), S("БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"), S("ВЕЛОСИПЕДЫ И РАМЫ"),
                    S("МЕДИЦИНСКИЕ ИЗДЕЛИЯ"), S("АНТИСЕПТИКИ"), S("ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"),
                    S("МОТОРНЫЕ МАСЛА"), S("КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"), S("НАТУРАЛЬНЫЙ МЕХ"),
                    S("РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"), S("НОУТБУКИ И СМАРТФОНЫ")});
    cbGrupp->setMaxVisibleItems(16);
    hg->addWidget(new QLabel(S("Товарная группа:"), pTgGrupp));
    hg->addWidget(cbGrupp);
    connect(cbGrupp, qOverload<int>(&QComboBox::activated), this,
            platform::guarded(this, &TMarkirovka::cbGruppSelect));

    pUOT = platform::make<QWidget>(pPG_User, "pUOT");
    auto* hu = new QHBoxLayout(pUOT);
    hu->setContentsMargins(0, 0, 0, 0);
    INN_CZ = edit(pUOT, "INN_CZ");
    INN_CZ->setMaxLength(12);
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
    buildSymbolButton(left);
    lbItog = platform::make<QLabel>(left, "lbItog");
    cbTail = check(left, "cbTail", S("Обрезать криптохвост"));
    cbAddFullCode = check(left, "cbAddFullCode", S("Добавить колонку с полным кодом маркировки"));
    lv->addWidget(imgBarcode, 0, Qt::AlignHCenter);
    lv->addWidget(SpeedButton5, 0, Qt::AlignHCenter);
    lv->addWidget(lbItog);
    lv->addWidget(cbTail);
    lv->addWidget(cbAddFullCode);
    lv->addStretch();

    PageControl1 = platform::make<QTabWidget>(pViborDoc, "PageControl1");
    buildTabs();

    h->addWidget(left);
    h->addWidget(PageControl1, 1);
    pViborDoc->setFixedHeight(250);
}

void TMarkirovka::buildTabs()
{
    buildPrintTab(PageControl1);
    tsUtilisation = tab(PageControl1, "tsUtilisation", S("Нанесение"));
    tsShablon = tab(PageControl1, "tsShablon", S("Шаблон Excel"));
    tsFasovka = tab(PageControl1, "tsFasovka", S("Фасовка"));
    tsIntroduse = tab(PageControl1, "tsIntroduse", S("Ввод в оборот"));
    tsShipment = tab(PageControl1, "tsShipment", S("Отгрузка"));
    tsReceipt = tab(PageControl1, "tsReceipt", S("Вывод из оборота"));
    tsWriteoff = tab(PageControl1, "tsWriteoff", S("Списание"));
    tsPriemka = tab(PageControl1, "tsPriemka", S("Приемка"));
    tsNabor = tab(PageControl1, "tsNabor", S("Наборы"));
    TabSheet6 = tab(PageControl1, "TabSheet6", S("Формирование упаковки"));
    TabSheet9 = tab(PageControl1, "TabSheet9", S("АТК"));
    tsReturn = tab(PageControl1, "tsReturn", S("Возврат в оборот"));
    tsRemark = tab(PageControl1, "tsRemark", S("Перемаркировка"));
    tsKorrekt = tab(PageControl1, "tsKorrekt", S("Корректировка"));
    // The acceptance tab is never shown.
    PageControl1->setTabVisible(PageControl1->indexOf(tsPriemka), false);

    // "Нанесение"
    {
        auto* f = new QFormLayout(tsUtilisation);
        cbRep = list(tsUtilisation, "cbRep", {}, true);
        cbVidSrok = list(tsUtilisation, "cbVidSrok",
                         {S("День"), S("Месяц"), S("Год"), S("Дата"), S("Нет"), S("Из шаблона")});
        connect(cbVidSrok, qOverload<int>(&QComboBox::activated), this,
                platform::guarded(this, &TMarkirovka::cbVidSrokSelect));
        edSrokDay = edit(tsUtilisation, "edSrokDay");
        dtpProduce = date(tsUtilisation, "dtpProduce");
        dtpSrokGodn = date(tsUtilisation, "dtpSrokGodn");
        acbFias = list(tsUtilisation, "acbFias", {}, true);
        cbBrak = list(tsUtilisation, "cbBrak",
                      {S("Брак"), S("Истек срок годности"), S("Лабораторные образцы "), S("Отзыв с рынка"),
                       S("Рекламации"), S("Тестирование продукта"), S("Демонстрационные образцы"),
                       S("Другие причины"), S("Утрата товаров"), S("Уничтожение товаров"),
                       S("Ликвидация предприятия"), S("Конфискация товаров")});
        pAlk = platform::make<QWidget>(tsUtilisation, "pAlk");
        pAlk->hide();
        f->addRow(S("Отчет:"), cbRep);
        f->addRow(S("Дата производства:"), dtpProduce);
        f->addRow(S("Срок годности:"), cbVidSrok);
        f->addRow(edSrokDay);
        f->addRow(dtpSrokGodn);
        f->addRow(S("Причина выбытия:"), cbBrak);
        f->addRow(S("Идентификатор:"), acbFias);
    }
    // "Ввод в оборот"
    {
        auto* f = new QFormLayout(tsIntroduse);
        cbVvodVid = list(tsIntroduse, "cbVvodVid", {S("Производство РФ")});
        connect(cbVvodVid, qOverload<int>(&QComboBox::activated), this,
                platform::guarded(this, &TMarkirovka::cbVvodVidChange));
        eOpisan = edit(tsIntroduse, "eOpisan");
        dtpVvod = date(tsIntroduse, "dtpVvod");
        f->addRow(S("Вид ввода в оборот:"), cbVvodVid);
        f->addRow(S("Дата:"), dtpVvod);
        f->addRow(S("Описание:"), eOpisan);
    }
    // "Отгрузка"
    {
        auto* f = new QFormLayout(tsShipment);
        edName_Resiv = edit(tsShipment, "edName_Resiv");
        INN_Resiv = edit(tsShipment, "INN_Resiv");
        DocNamber = edit(tsShipment, "DocNamber");
        dtpShipment = date(tsShipment, "dtpShipment");
        f->addRow(S("Получатель:"), edName_Resiv);
        f->addRow(S("ИНН получателя:"), INN_Resiv);
        f->addRow(S("Номер документа:"), DocNamber);
        f->addRow(S("Дата документа:"), dtpShipment);
    }
    // "Вывод из оборота"
    {
        auto* receipt = new QHBoxLayout(tsReceipt);
        auto* f = new QFormLayout();
        receipt->addLayout(f, 1);
        // The side column: the marketplace panel, then the tab's commands.
        auto* side = new QVBoxLayout();
        side->addWidget(buildMarketplacePanel(tsReceipt), 1);
        receipt->addLayout(side);
        cbPrichina =
            list(tsReceipt, "cbPrichina",
                 {S("Розничная реализация"), S("Демонстрационные образцы"), S("Дистанционная продажа"),
                  S("Использование для собственных нужд"), S("Безвозмездная передача"),
                  S("Продажа по сделке с государственной тайной"), S("Продажа по государственному контракту"),
                  S("Экспорт за пределы стран ЕАЭС"), S("Трансграничная продажа в страны ЕАЭС"), S("Утрата"),
                  S("Уничтожение"), S("Конфискация"), S("Другое"), S("Утилизация")});
        connect(cbPrichina, qOverload<int>(&QComboBox::activated), this,
                platform::guarded(this, &TMarkirovka::cbPrichinaChange));
        cbVidDoc = list(tsReceipt, "cbVidDoc", {S("Кассовый чек"), S("Товарный чек"), S("Прочее")}, true);
        DocVivod = edit(tsReceipt, "DocVivod");
        DateSpisan = date(tsReceipt, "DateSpisan");
        edPriceWB = edit(tsReceipt, "edPriceWB");
        cbOKSM = list(tsReceipt, "cbOKSM", {S("Беларусь"), S("Киргизия"), S("Казахстан"), S("Армения")});
        connect(cbOKSM, qOverload<int>(&QComboBox::activated), this,
                platform::guarded(this, &TMarkirovka::cbOKSMChange));
        edINNexp = edit(tsReceipt, "edINNexp");
        edNameDoc = edit(tsReceipt, "edNameDoc");
        edPokINN = edit(tsReceipt, "edPokINN");
        // The tab's commands share its width: long reasons do not widen the lists.
        for (QComboBox* c : {cbPrichina, cbVidDoc, cbOKSM}) {
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(12);
        }
        f->addRow(S("Причина вывода:"), cbPrichina);
        f->addRow(S("Вид документа:"), cbVidDoc);
        f->addRow(S("Номер документа:"), DocVivod);
        f->addRow(S("Дата документа:"), DateSpisan);
        f->addRow(S("Наименование документа:"), edNameDoc);
        f->addRow(S("Цена:"), edPriceWB);
        f->addRow(S("Страна:"), cbOKSM);
        f->addRow(S("ИНН экспортера"), edINNexp);
        f->addRow(S("ИНН покупателя:"), edPokINN);
    }
    // "Списание"
    {
        auto* f = new QFormLayout(tsWriteoff);
        DocKill = edit(tsWriteoff, "DocKill");
        DateKill = date(tsWriteoff, "DateKill");
        f->addRow(S("Номер документа:"), DocKill);
        f->addRow(S("Дата документа:"), DateKill);
    }
    // "Возврат в оборот"
    {
        auto* f = new QFormLayout(tsReturn);
        cbTipDokReturn =
            list(tsReturn, "cbTipDokReturn",
                 {S("Возврат при розничной реализации"), S("Возврат при дистанционной продаже")});
        cbVidDokReturn =
            list(tsReturn, "cbVidDokReturn", {S("Кассовый чек"), S("Товарный чек"), S("Прочее")});
        edNameDokRet = edit(tsReturn, "edNameDokRet");
        edDokNumberReturn = edit(tsReturn, "edDokNumberReturn");
        DateReturn = date(tsReturn, "DateReturn");
        f->addRow(S("Тип возврата:"), cbTipDokReturn);
        f->addRow(S("Вид документа:"), cbVidDokReturn);
        f->addRow(S("Наименование документа:"), edNameDokRet);
        f->addRow(S("Номер документа:"), edDokNumberReturn);
        f->addRow(S("Дата документа:"), DateReturn);
    }
    // "Перемаркировка"
    {
        auto* v = new QVBoxLayout(tsRemark);
        cbReasonRemark = list(tsRemark, "cbReasonRemark",
                              {S("Испорчен или утерян"), S("Ошибки описания"), S("Возврат по кассовому чеку"),
                               S("Возврат интернет-продажи"), S("Возврат накладной от ЮЛ (ИП)"),
                               S("Продажа приобретенного не для продажи"), S("Возврат из ЕАЭС")});
        sgOldKod = new platform::StringGrid(tsRemark);
        sgOldKod->setObjectName(QStringLiteral("sgOldKod"));
        sgOldKod->setColCount(2);
        sgOldKod->setRowCount(2);
        sgOldKod->setFixedRows(1);
        sgOldKod->setFixedCols(1);
        v->addWidget(cbReasonRemark);
        v->addWidget(sgOldKod, 1);
    }
    // "Корректировка"
    {
        auto* f = new QFormLayout(tsKorrekt);
        cbVidDocKorr =
            list(tsKorrekt, "cbVidDocKorr", {S("Сертификат соответствия"), S("Декларация о соответствии")});
        edNameDokKorr = edit(tsKorrekt, "edNameDokKorr");
        dtpDateSertKorr = date(tsKorrekt, "dtpDateSertKorr");
        f->addRow(S("Вид документа:"), cbVidDocKorr);
        f->addRow(S("Номер документа:"), edNameDokKorr);
        f->addRow(S("Дата документа:"), dtpDateSertKorr);
    }
    // The document and package commands go below each tab's fields.
    buildDocumentCommands(PageControl1);
    buildAggregationCommands(PageControl1);
}

void TMarkirovka::buildGrid()
{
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
    InitGrid();
}

void TMarkirovka::InitGrid()
{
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
    sBar->addWidget(sBarPanel1, 1);
    sBar->addPermanentWidget(ProgressBar1);
    edThreadError = platform::make<QLineEdit>(this, "edThreadError");
    edThreadError->hide();
}

QList<QDateEdit*> TMarkirovka::documentDates() const
{
    return PageControl1->findChildren<QDateEdit*>();
}

// ---------------------------------------------------------------------------
// Life cycle

void TMarkirovka::FormCreate()
{
    resize(1142, 728);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    Shoes::KodTG = QStringLiteral("lp");
    Shoes::GruppReady = false;
    Shoes::FS = platform::FormatSettings();
    Shoes::SkanBuf.clear();
    Shoes::TipGrid = QStringLiteral("CZ");
    Shoes::StopPrint = false;
    Shoes::XmlGrupp = true;

    // Hints stay ten seconds.
    setProperty("hintHidePause", 10000);
    PageControl1->setCurrentWidget(tsPrint);
    sBarPanel1->clear();
    sBar->setToolTip(sBarPanel1->text());
    ProgressBar1->hide();
}

void TMarkirovka::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
        m_activation.shown();
        FormActivate();
    }
}

void TMarkirovka::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && m_activation.changed(isActiveWindow(), m_shown))
        FormActivate();
}

void TMarkirovka::FormShow()
{
    // The symbol preview starts with the maker's site address.
    DrawDataMatrix(Hosts::UpdateSite().toUtf8());
    tmrShow->start();

    for (QLineEdit* e : {DocVivod, DocKill, edINNexp, INN_Resiv, edPokINN, edNameDoc, eOpisan, INN_CZ,
                         edDokNumberReturn, edNameDokRet})
        Shoes::PaintRequired(e, true);

    const QDate today = QDate::currentDate();
    for (QDateEdit* d : documentDates())
        d->setDate(today);
    dtpSrokGodn->setDate(today.addMonths(12));

    InitGrid();

    sbFBS->setVisible(false);
    mmFBS->setVisible(false);
    // The tool bar may be laid out already; its button must go as well.
    if (QWidget* b = CoolBar1->widgetForAction(sbFBS))
        b->setVisible(false);

    {
        MyIniFiles::TIniFile ini(platform::settingsFile());
        INN_CZ->setText(AppSettings::read(ini, AppSettings::OvnerINN));
        INN_CZChange();
        edPolz->setText(AppSettings::read(ini, AppSettings::OvnerUser));
    }

    cbGrupp->setCurrentIndex(0);
    cbGruppSelect();
    pTgGrupp->hide();

    readPrintStartup();
}

void TMarkirovka::FormActivate()
{
    Shoes::SearchRow = 0;
    Shoes::UserMaket = false;
    const QString inn = INN_CZ->text().trimmed();
    {
        MyIniFiles::TIniFile ini(platform::settingsFile());
        if (!inn.isEmpty()) {
            const QString last = AppSettings::read(ini, inn, AppSettings::LastReport);
            if (!last.isEmpty()) {
                cbRep->clear();
                cbRep->addItem(last);
                cbRep->setCurrentIndex(0);
            }
        }
    }
    readStickerExtras(false);
    if (!INN_Resiv->text().isEmpty())
        Shoes::PaintRequired(INN_Resiv, !Shoes::CheckINN(INN_Resiv->text()));
    EnableButton();

    readUserTemplates();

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
    tmrToken->stop();
    // The end of a renewal may be delivered after the window is gone.
    const QPointer<TMarkirovka> self(this);
    TTokenThread::start(
        [self](const QByteArray& data, bool) {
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
    const TokenState::DoneOutcome out = TokenState::threadDone(thread.ErrorText());
    if (!out.message.isEmpty())
        platform::prompt().showMessage(out.message);
    if (out.goodToken)
        GoodToken();
    if (out.badToken)
        BadToken();
    if (out.showSession && SUZ_Form)
        SUZ_Form->show();
    tmrToken->start();
}

void TMarkirovka::focusStart()
{
    if (phoneListenerActive() || !INN_CZ->text().isEmpty())
        sgKodZ->setFocus();
    else
        INN_CZ->setFocus();
}

void TMarkirovka::tmrShowTimer()
{
    tmrShow->stop();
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
    sgOldKod->setCells(1, 0,
                       Shoes::KodTG == QLatin1String("bio") ? S("Предыдущий код (ОБЯЗАТЕЛЬНО!)")
                                                            : S("Предыдущий код (не обязательно)"));
    fillPrinters();
    startComScanner();
    startPhoneListener();
    readAdminValues();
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
    readEanStartup();
    if (inn.isEmpty())
        return;

    acbFias->setEditText(AppSettings::read(ini, inn, AppSettings::vetisGuid));
    edNameDokKorr->setText(AppSettings::read(ini, inn, AppSettings::SertK_N));
    const int kind = AppSettings::readInt(ini, inn, AppSettings::SertK_T);
    cbVidDocKorr->setCurrentIndex(kind >= 0 && kind < cbVidDocKorr->count() ? kind : 1);
    const QString sertDate = AppSettings::read(ini, inn, AppSettings::SertK_D);
    const QDate d = QDate::fromString(sertDate, Shoes::FS.shortDateFormat);
    dtpDateSertKorr->setDate(d.isValid() ? d : QDate::currentDate());
}

void TMarkirovka::readReceiptStartup()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    selectPosition(cbPrichina, AppSettings::readInt(ini, AppSettings::VidReceipt));
    selectPosition(cbVidDoc, AppSettings::readInt(ini, AppSettings::VidDok));
    edPriceWB->setText(AppSettings::readPrice(ini));
    selectPosition(cbOKSM, AppSettings::readInt(ini, AppSettings::Country));
    edINNexp->setText(AppSettings::read(ini, AppSettings::INN_Cross));
    cbPrichinaChange();
    static const int lengths[4] = {9, 14, 12, 8};
    const int pos = cbOKSM->currentIndex();
    if (pos >= 0 && pos < 4 && edINNexp->text().size() == lengths[pos])
        Shoes::PaintRequired(edINNexp, false);
}

void TMarkirovka::readShipmentStartup()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    edName_Resiv->setText(AppSettings::read(ini, AppSettings::Recipient));
    INN_Resiv->setText(AppSettings::read(ini, AppSettings::Recipient_INN));
    const QString inn = INN_CZ->text().trimmed();
    if (!inn.isEmpty())
        DocNamber->setText(AppSettings::read(ini, inn, AppSettings::NumberSF));
    if (DocNamber->text().isEmpty())
        Shoes::PaintRequired(DocNamber, true);
}

void TMarkirovka::readAdminValues()
{
    platform::TRegistry reg(S("HKEY_LOCAL_MACHINE"));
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
    FormClose();
    QMainWindow::closeEvent(e);
}

void TMarkirovka::FormClose()
{
    // No renewal may outlive the window that signs for it.
    TTokenThread::stopAndJoin();
    MyIniFiles::TIniFile ini(platform::settingsFile());
    ini.ShowWriteErrors = false;
    AppSettings::write(ini, AppSettings::LastGrupp, cbGrupp->currentText());
    // Closing the main window ends the program.
    QApplication::quit();
}

void TMarkirovka::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // A window destroyed without being closed (the tests) must not leave a renewal
    // whose end handler would reach it.
    TTokenThread::stopAndJoin();
    tmrShow->stop();
    tmrToken->stop();
    tmOtchet->stop();
    delete Shoes::SharedList;
    Shoes::SharedList = nullptr;
    closeScanners();
}

// ---------------------------------------------------------------------------
// Commands

void TMarkirovka::sbSettingsClick()
{
    auto form = std::make_unique<TSettingsForm>(this);
    form->ShowModal();
}

void TMarkirovka::N8Click()
{
    if (AdminForm)
        AdminForm->ShowModal();
}

// ---------------------------------------------------------------------------
// Handlers that later work fills in; start-up runs them already.

void TMarkirovka::cbGruppSelect()
{
    static const QStringList codes = {S("lp"),          S("lp"),         S("lp"),    S("shoes"),
                                      S("perfumery"),   S("tires"),      S("bio"),   S("bicycle"),
                                      S("wheelchairs"), S("antiseptic"), S("toys"),  S("autofluids"),
                                      S("chemistry"),   S("furslp"),     S("radio"), S("gadgets")};
    Shoes::GruppReady = true;
    Shoes::XmlGrupp = true;
    const int pos = cbGrupp->currentIndex();
    if (pos >= 0 && pos < codes.size()) {
        Shoes::KodTG = codes[pos];
        Shoes::XmlGrupp = pos <= 9;
    }
    MyIniFiles::TIniFile ini(platform::settingsFile());
    AppSettings::write(ini, AppSettings::LastGrupp, cbGrupp->currentText());
    readStickerExtras(false);
    const bool extras = !cbProduction->currentText().isEmpty() || !cbGender->currentText().isEmpty();
    cbOstatki->setChecked(extras);
    cbOstatkiClick();
}

TokenState::GridView TMarkirovka::tokenGridView() const
{
    TokenState::GridView g;
    g.holdsCodes = sgKod->RowCount() > 1 && !sgKod->Cells(1, 1).trimmed().isEmpty();
    g.rowCount = sgKod->RowCount();
    g.tipGrid = Shoes::TipGrid;
    g.xmlGrupp = Shoes::XmlGrupp;
    g.returnTabActive = PageControl1->currentWidget() == tsReturn;
    g.osuValue = volumeSortHasValue();
    g.actionSsccIndex = actionSsccPosition();
    g.actionSsccCaption = cbActionSSCC->currentText();
    return g;
}

void TMarkirovka::applyTokenCommands(const TokenState::Commands& commands)
{
    TokenState::applyCommands(this, commands);
    for (const TokenState::ControlState& s : commands.controls) {
        if (s.name != sgKod->objectName())
            continue;
        if (s.gridLineWidth)
            sgKod->setShowGrid(*s.gridLineWidth > 0);
        if (s.popupMenu)
            sgKod->setContextMenuPolicy(*s.popupMenu ? Qt::CustomContextMenu : Qt::NoContextMenu);
    }
    if (commands.withdrawalReason) {
        const int i = cbPrichina->findText(S("Дистанционная продажа"));
        if (i >= 0)
            cbPrichina->setCurrentIndex(i);
    }
    if (commands.withdrawalDateNow)
        DateSpisan->setDate(QDate::currentDate());
    // STAND-IN(the EDO shipment switch): commands.edoShipmentSwitch has nothing to run yet.
}

void TMarkirovka::EnableButton()
{
    applyTokenCommands(TokenState::enableButton(tokenGridView()));
}
void TMarkirovka::GoodToken()
{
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

void TMarkirovka::ReadUtilIni()
{
    const QString inn = INN_CZ->text().trimmed();
    if (inn.isEmpty())
        return;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    bool ok = false;
    int kind = AppSettings::read(ini, inn, AppSettings::Ut_vid).toInt(&ok);
    selectPosition(cbVidSrok, ok ? kind : 0);
    edSrokDay->setText(AppSettings::read(ini, inn, AppSettings::Ut_srok));
    const QDate d =
        QDate::fromString(AppSettings::read(ini, inn, AppSettings::Ut_date), Shoes::FS.shortDateFormat);
    dtpProduce->setDate(d.isValid() ? d : QDate::currentDate());
    cbVidSrokSelect();
}

void TMarkirovka::cbVidSrokSelect()
{
    pAlk->setVisible(Shoes::KodTG == QLatin1String("chemistry"));
}

// STAND-IN(the withdrawal tab's layout and place of activity per reason, src/documents): does nothing.
void TMarkirovka::cbPrichinaChange() {}
// STAND-IN(the introduction tab's layout per kind, src/documents): does nothing.
void TMarkirovka::cbVvodVidChange() {}

// STAND-IN(the importer-country rules of the INN field): does nothing.
void TMarkirovka::cbOKSMChange() {}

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
    // Digits, backspace, Ctrl+C and Ctrl+V.
    return platform::isDigitOrBackspace(key) || key == QChar(3) || key == QChar(22);
}

void TMarkirovka::INN_CZChange()
{
    Shoes::PaintRequired(INN_CZ, !CheckINN(INN_CZ->text()));
}

void TMarkirovka::N4Click()
{
    SUZ_Form->show();
    SUZ_Form->raise();
    SUZ_Form->activateWindow();
}

void TMarkirovka::sbChZClick()
{
    if (!platform::isBusy())
        N4Click();
}

void TMarkirovka::BitBtn6Click()
{
    if (platform::isBusy())
        return;
    edPolz->setText(SearchNameFromINN(INN_CZ->text()));
}
