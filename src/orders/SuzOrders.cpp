#include "orders/SuzOrders.h"

#include "common/AppSettings.h"
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/OperatorSettings.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionHelpers.h"
#include "orders/OptionSUZform.h"
#include "orders/OrderEntryPart.h"
#include "orders/OrderStation.h"
#include "orders/OrderTable.h"
#include "platform/CertificateStore.h"
#include "platform/Desktop.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kRed(255, 0, 0);
const QColor kMoneyGreen(192, 220, 192);
const QColor kLightPink(255, 221, 221);
const QString kNoSuzTokenList = u"Не удалось получить динамический токен СУЗ, попробуйте позже"_s;

void setRedText(QLabel* label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kRed);
    label->setPalette(p);
}

QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = platform::make<QToolButton>(parent, name);
    b->setText(caption);
    return b;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = platform::controls::menuItem(menu, name, caption);
    a->setVisible(false);
    return a;
}

} // namespace

TSuzOrders::TSuzOrders(TSUZ_Form& form) : QWidget(form.tsSUZ), m_form(form)
{
    setObjectName(u"SuzOrders"_s);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    gbZakaz = platform::make<QGroupBox>(this, "gbZakaz");
    gbZakaz->setTitle(u"Работа с заказами"_s);
    auto* zakaz = new QHBoxLayout(gbZakaz);
    btnGetKodeTwise =
        platform::controls::button(gbZakaz, "btnGetKodeTwise", u"Скачать повторно массив кодов"_s);
    btnGetKodeTwise->setEnabled(false);
    sbClozeAllZakaz = speedButton(gbZakaz, "sbClozeAllZakaz", u"Закрыть все заказы"_s);
    sbClozeAllZakaz->hide();
    // Enabled by the order list once it lists orders.
    sbClozeAllZakaz->setEnabled(false);
    SpeedButton1 = speedButton(gbZakaz, "SpeedButton1", u"ЛК"_s);
    SpeedButton1->setToolTip(u"Личный кабинет Честного знака"_s);
    // The order buttons of the session window move into the group.
    for (QWidget* w :
         std::initializer_list<QWidget*>{form.btnStatus, form.btnAccess, form.btnGetKode, btnGetKodeTwise,
                                         form.cbViborKod, sbClozeAllZakaz, SpeedButton1})
        zakaz->addWidget(w);
    zakaz->addStretch();
    form.btnAccess->setEnabled(false);
    box->addWidget(gbZakaz);

    auto* statusRow = new QHBoxLayout;
    pStatusZ = platform::make<QFrame>(this, "pStatusZ");
    auto* status = new QHBoxLayout(pStatusZ);
    status->setContentsMargins(0, 0, 0, 0);
    status->addWidget(new QLabel(u"Статус: "_s, pStatusZ));
    cbStatusZakaz = platform::controls::list(pStatusZ, "cbStatusZakaz");
    cbStatusZakaz->setMinimumWidth(200);
    status->addWidget(cbStatusZakaz);
    pStatusZ->hide();
    statusRow->addWidget(pStatusZ);
    pbStat = platform::make<QProgressBar>(this, "pbStat");
    pbStat->hide();
    statusRow->addWidget(pbStat, 1);
    sbAllZ = platform::controls::check(this, "sbAllZ", QString());
    sbAllZ->hide();
    statusRow->addStretch();
    box->addLayout(statusRow);

    if (auto* tab = qobject_cast<QVBoxLayout*>(form.tsSUZ->layout()))
        tab->insertWidget(2, this);

    N1 = menuItem(form.pmZakaz, "N1", u"Получить коды"_s);
    N2 = menuItem(form.pmZakaz, "N2", u"Копировать"_s);
    nView = menuItem(form.pmZakaz, "nView", u"Просмотр"_s);
    pmCloseZ = menuItem(form.pmZakaz, "pmCloseZ", u"Закрыть подзаказ"_s);
    DelString = menuItem(form.pmZakaz, "DelString", u"Удалить из таблицы"_s);
    nSignZakaz = menuItem(form.pmZakaz, "nSignZakaz", u"Аннулировать заказ"_s);

    platform::StringGrid* grid = form.sgZakaz;
    grid->setCellStyle([this](int col, int row, int role) { return drawCell(col, row, role); });
    // The order menu opens on the row clicked, with the items that row allows.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            platform::guarded([this, grid](const QPoint& at) {
                const int row = grid->rowAt(at.y()) + grid->FixedRows();
                if (row >= grid->FixedRows() && row < grid->RowCount())
                    grid->setRow(row);
                sgZakazClick();
                const auto items = m_form.pmZakaz->actions();
                if (std::any_of(items.begin(), items.end(), [](QAction* a) { return a->isVisible(); }))
                    m_form.pmZakaz->popup(grid->viewport()->mapToGlobal(at));
            }));
    connect(form.btnStatus, &QPushButton::clicked, this,
            platform::guarded(this, &TSuzOrders::btnStatusClick));
    connect(form.btnAccess, &QPushButton::clicked, this,
            platform::guarded(this, &TSuzOrders::btnAccessClick));
    connect(cbStatusZakaz, &QComboBox::activated, this,
            platform::guarded([this](int) { cbStatusZakazSelect(); }));
    connect(grid, &platform::StringGrid::cellClicked, this,
            platform::guarded([this](int, int) { sgZakazClick(); }));
    connect(grid, &platform::StringGrid::cellDoubleClicked, this,
            platform::guarded([this](int, int) { sgZakazDblClick(); }));
    connect(grid, &platform::StringGrid::headerClicked, this,
            platform::guarded([this](int col) { sgZakazMouseUp(col); }));
    connect(N1, &QAction::triggered, this, platform::guarded([this] { N1Click(); }));
    connect(N2, &QAction::triggered, this, platform::guarded([this] { N2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::guarded(this, &TSuzOrders::SpeedButton1Click));
    entry = new TOrderEntry(form);
    connectCodeHandlers();
}

TSuzOrders::~TSuzOrders()
{
    if (SuzOrders == this)
        SuzOrders = nullptr;
}

void installSuzOrders(TSUZ_Form& form)
{
    auto* tab = new TSuzOrders(form);
    SuzOrders = tab;
    installOrderTable(form);
    orderTable()->bindOrderEntry(tab->entry->cbTipKM, tab->entry->btnZakasCreate);
}

TSuzOrders* orderTab()
{
    return dynamic_cast<TSuzOrders*>(SuzOrders);
}

// ---- session guard

bool TSuzOrders::btnProverkaClick()
{
    TSUZ_Form& f = m_form;
    f.lbErr->clear();
    f.edIdConnect->setText(f.edIdConnect->text().trimmed());
    const bool active = f.isActiveWindow();
    TMainParts* main = MainParts;

    if (f.edIdConnect->text().isEmpty()) {
        platform::prompt().showMessage(u"Необходимо заполнить идентификатор соединения"_s);
        platform::paintBase(f.edIdConnect, kRed);
        if (active) {
            f.edIdConnect->setFocus();
        } else {
            if (main && main->cbGrupp)
                f.pGrupp->setText(main->cbGrupp->currentText());
            {
                const QSignalBlocker quiet(f.PageControl1);
                f.PageControl1->setCurrentIndex(1);
            }
            f.PageControl1Change();
            platform::paintBase(f.edIdConnect, kRed);
            f.ShowModal();
        }
        return false;
    }
    if (active && f.edIdConnect->text().size() != 36) {
        const auto answer = platform::prompt().messageBox(
            u"Обычно идентификатор соединения состоит из 36 символов\r\nВы уверены, что ввели верный Id соединения?"_s,
            u"Предупреждение о неверной длине Id соединения"_s, platform::Button::Yes | platform::Button::No,
            platform::MsgType::Confirmation);
        if (answer != platform::ModalResult::Yes) {
            platform::paintBase(f.edIdConnect, kLightPink);
            return false;
        }
    }
    if (f.edOMS_ID->text().trimmed().isEmpty()) {
        const SUZ_Unit::OmsIdAnswer profile = SUZ_Unit::GetOmsIdTrueApi(Shoes::TokenCRPT);
        f.edOMS_ID->setText(profile.omsId);
        if (profile.code == 0) {
            platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
            return false;
        }
    }
    if (f.edOMS_ID->text().trimmed().isEmpty()) {
        platform::prompt().showMessage(u"Не удалось получить OMS ID. Настройте связь с ГИС МТ"_s);
        f.PageControl1->setCurrentIndex(0);
        return false;
    }
    QCoreApplication::processEvents();

    if (f.edToken->text().isEmpty()) {
        f.edToken->setText(SUZ_Unit::GetSuzTokenTrueApi());
        if (f.edToken->text().isEmpty()) {
            platform::prompt().showMessage(u"Не удалось получить динамический токен, попробуйте позже"_s);
            return false;
        }
    }
    SUZ_Unit::SuzAnswer ping = SUZ_Unit::PingSuz(f.edOMS_ID->text(), f.edToken->text());
    if (ping.code != 200) {
        // One new token and one more ping: a stored token may have run out.
        f.edToken->setText(SUZ_Unit::GetSuzTokenTrueApi());
        if (f.edToken->text().isEmpty()) {
            platform::prompt().showMessage(kNoSuzTokenList);
            return false;
        }
        ping = SUZ_Unit::PingSuz(f.edOMS_ID->text(), f.edToken->text());
    }
    if (ping.code == 200) {
        platform::paintBase(f.edOMS_ID, kMoneyGreen);
        platform::paintBase(f.edIdConnect, kMoneyGreen);
        const QString section = main && main->INN_CZ ? main->INN_CZ->text() : QString();
        if (!section.isEmpty()) {
            AppSettings::write(section, QString::fromLatin1(OperatorSettings::OMS_ID), f.edOMS_ID->text());
            AppSettings::write(section, QString::fromLatin1(OperatorSettings::Token), f.edToken->text());
            AppSettings::write(section, QString::fromLatin1(OperatorSettings::TokDate),
                               SUZ_Unit::SuzTokenDate(QDateTime::currentDateTime()));
            AppSettings::write(section, QString::fromLatin1(OperatorSettings::IdConnect),
                               f.edIdConnect->text());
        }
        f.btnStatus->setEnabled(true);
        return true;
    }
    f.lbErr->setText(u"Ошибка проверки ("_s + QString::number(ping.code) + u") Описание: "_s +
                     SUZ_Unit::SuzErrorDescription(ping.text));
    platform::paintBase(f.edIdConnect, kRed);
    f.btnStatus->setEnabled(false);
    // The order station refused the session twice: the caller stops, though the
    // new token stays in place for the next try.
    return false;
}

bool TSuzOrders::sessionReady(bool alwaysGuard)
{
    if (alwaysGuard || m_form.edToken->text().isEmpty()) {
        if (!btnProverkaClick()) {
            if (m_form.edToken->text().isEmpty())
                platform::prompt().showMessage(SUZ_Unit::kNoSuzToken);
            return false;
        }
    }
    if (m_form.edToken->text().isEmpty()) {
        platform::prompt().showMessage(SUZ_Unit::kNoSuzToken);
        return false;
    }
    return true;
}

// ---- report transport

QString TSuzOrders::sendReport(bool utilisation, const QString& body)
{
    if (!sessionReady(false))
        return {};
    const QByteArray utf8 = body.toUtf8();
    Shoes::DataText = body;
    std::optional<QString> signature;
    try {
        signature = m_form.Create_X_Signature(utf8);
    } catch (const platform::SigningError& e) {
        platform::prompt().showMessage(QString::fromUtf8(e.what()));
        return {};
    }
    // Without a signature the order station would take the report unsigned: it is
    // not sent (the signing routine has told the user why).
    if (!signature || signature->isEmpty())
        return {};
    const auto kind = utilisation ? SUZ_Unit::ReportKind::Utilisation : SUZ_Unit::ReportKind::Dropout;
    SUZ_Unit::SuzRequest r;
    r.method = u"POST"_s;
    r.pathAndQuery = SUZ_Unit::ReportPath(kind, m_form.edOMS_ID->text());
    r.clientToken = m_form.edToken->text();
    r.body = utf8;
    r.signature = *signature;
    const SUZ_Unit::SuzAnswer a = SUZ_Unit::SendSuz(r);
    const SUZ_Unit::ReportSent sent = SUZ_Unit::ReadReportAnswer(kind, a.code, a.text);
    if (!sent.message.isEmpty())
        platform::prompt().showMessage(sent.message);
    return sent.reportId;
}

QString TSuzOrders::NewReportApplication(const QString& body)
{
    return sendReport(true, body);
}

QString TSuzOrders::KillReportApplication(const QString& body)
{
    return sendReport(false, body);
}

QString TSuzOrders::ReportInfo(const QString& reportId)
{
    if (!sessionReady(true))
        return {};
    SUZ_Unit::SuzRequest r;
    r.pathAndQuery = u"/api/v3/report/info?reportId="_s + reportId + u"&omsId="_s + m_form.edOMS_ID->text();
    r.clientToken = m_form.edToken->text();
    const SUZ_Unit::SuzAnswer a = SUZ_Unit::SendSuz(r);
    const SUZ_Unit::ReportState state = SUZ_Unit::ReadReportInfo(a.code, a.text);
    if (!state.message.isEmpty())
        platform::prompt().showMessage(state.message);
    return state.status;
}

QString TSuzOrders::GetReceipts(const QString& reportId, QString& docId)
{
    if (!sessionReady(true))
        return {};
    SUZ_Unit::SuzRequest r;
    r.pathAndQuery =
        u"/api/v3/receipts/receipt?resultDocId="_s + reportId + u"&omsId="_s + m_form.edOMS_ID->text();
    r.clientToken = m_form.edToken->text();
    const SUZ_Unit::SuzAnswer a = SUZ_Unit::SendSuz(r);
    const SUZ_Unit::Receipt receipt = SUZ_Unit::ReadReceipts(a.code, a.text, docId);
    if (!receipt.message.isEmpty())
        platform::prompt().showMessage(receipt.message);
    docId = receipt.docId;
    return receipt.explanation;
}

QString TSuzOrders::GetDocument(const QString& reportId, const QString& docId)
{
    if (!sessionReady(true))
        return {};
    SUZ_Unit::SuzRequest r;
    r.pathAndQuery = u"/api/v3/receipts/document?resultDocId="_s + reportId + u"&docId="_s + docId +
                     u"&omsId="_s + m_form.edOMS_ID->text();
    r.clientToken = m_form.edToken->text();
    const SUZ_Unit::SuzAnswer a = SUZ_Unit::SendSuz(r);
    if (a.code == 0) {
        platform::prompt().showMessage(SUZ_Unit::kSuzNoAnswer);
        return {};
    }
    if (a.code != 200) {
        platform::prompt().showMessage(u"Ошибка получения документа квитанции ("_s + QString::number(a.code) +
                                       u"):\r\n"_s + SUZ_Unit::ReportErrorText(a.text));
        return {};
    }
    return a.text;
}

void TSuzOrders::sbOptionSuzClick()
{
    if (TOptionSUZform* options = OptionSUZform)
        options->ShowModal();
}

void TSuzOrders::SetGruppOptions()
{
    entry->SetGruppOptions();
}

void TSuzOrders::cbMetodChange()
{
    entry->cbMetodChange();
}

void TSuzOrders::loadOrderOptions()
{
    if (TOptionSUZform* options = OptionSUZform)
        options->FormShow();
}

void TSuzOrders::allowClosingAll(bool on)
{
    gbZakaz->setFixedHeight(on ? 212 : 180);
    sbClozeAllZakaz->setVisible(on);
}

OrderList::MilkOptions TSuzOrders::milkOptions() const
{
    OrderList::MilkOptions m;
    if (const TOptionSUZform* o = OptionSUZform) {
        m.name = o->cbNameTovar->isChecked();
        m.pack = o->cbPackTovar->isChecked();
        m.weight = o->cbVolumeTovar->isChecked();
        m.fat = o->cbFatTovar->isChecked();
    }
    return m;
}

// ---- order list

void TSuzOrders::fitColumns()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    for (int col = 0; col < g.ColCount(); ++col)
        SUZ_Unit::AutoSizeZakazGridColumn(g, col);
}

void TSuzOrders::btnStatusClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    SUZ_Unit::ClearSgZakaz(g, *f.sgZakazShad);
    SUZ_Unit::GridMode = u"ZAKAZ"_s;
    f.lbErr->clear();
    setRedText(f.lbErr);
    g.setColCount(OrderList::kColumns);
    g.setCells(13, 0, QString());
    f.pColGtin->clear();

    if (!btnProverkaClick()) {
        if (f.edToken->text().isEmpty())
            f.lbErr->setText(kNoSuzTokenList);
        return;
    }
    f.btnGetKode->setEnabled(false);
    btnGetKodeTwise->setEnabled(false);
    sbClozeAllZakaz->setEnabled(false);
    f.cbViborKod->hide();

    OrderList::ListResult list;
    {
        platform::ScopedHourglass busy;
        SUZ_Unit::SuzRequest r;
        r.pathAndQuery = u"/api/v3/order/list?omsId="_s + f.edOMS_ID->text();
        r.clientToken = f.edToken->text();
        const SUZ_Unit::SuzAnswer a = SUZ_Unit::SendSuz(r);
        list = OrderList::ReadOrderList(a.code, a.text, Shoes::KodTG, QDateTime::currentDateTime());
    }
    if (!list.lbErr.isEmpty())
        f.lbErr->setText(list.lbErr);
    if (!list.message.isEmpty())
        platform::prompt().showMessage(list.message);
    if (list.lines.empty()) {
        if (!list.message.isEmpty() && !list.message.contains(u"активного"_s))
            f.sbSaveGtinXls->hide();
        SUZ_Unit::ClearSgZakaz(g, *f.sgZakazShad);
        return;
    }

    g.beginUpdate();
    g.setColCount(OrderList::kColumns);
    g.setRowCount(int(list.lines.size()) + 1);
    for (int col = 0; col < OrderList::kColumns; ++col)
        g.setCells(col, 0, QString());
    for (int i = 0; i < int(list.lines.size()); ++i)
        g.setRows(i + 1, list.lines[size_t(i)]);
    g.endUpdate();
    nView->setVisible(false);
    sbAllZ->setChecked(false);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setShowGrid(true);
    SUZ_Unit::SortMode = 2;
    SUZ_Unit::SortGrid(g, 10, 2);
    ProductAttrColumns();
    for (int row = 1; row < g.RowCount(); ++row)
        g.setCells(0, row, QString::number(row));
    fitColumns();

    const OrderList::MilkOptions milk = milkOptions();
    const QString group = Shoes::KodTG;
    const auto title = [&g](int col, const QString& text, int wider) {
        if (wider < 0 || g.ColWidths(col) > wider)
            g.setCells(col, 0, text);
    };
    title(0, u"№"_s, -1);
    title(2, u"Время заказа"_s, -1);
    title(3, u"GTIN товара"_s, -1);
    title(6, u"Статус"_s, -1);
    title(16, u"Тип кодов"_s, -1);
    title(4, u"Кол-во"_s, 10);
    title(5, u"Тип КМ"_s, 10);
    title(7, u"Заказано"_s, 10);
    title(8, u"Получено"_s, 10);
    title(9, u"Доступно"_s, 10);
    title(11, u"Способ выпуска"_s, 10);
    if (group != u"milk"_s || milk.name)
        title(12, u"Наименование"_s, 10);
    title(13, u"Причина отклонения заказа"_s, 20);
    title(17, u"Идентификатор заказа"_s, 20);
    const QStringList attributes = OrderList::AttributeTitles(group, milk);
    for (int i = 0; i < attributes.size(); ++i)
        if (!attributes[i].isEmpty() && (group != u"milk"_s || g.ColWidths(14 + i) > 10))
            g.setCells(14 + i, 0, attributes[i]);
    if (group == u"milk"_s && milk.fat && g.ColWidths(16) > 10)
        g.setCells(16, 0, u"Жирность"_s);
    fitColumns();
    for (int col = 0; col < g.ColCount(); ++col)
        if (col == 1 || col == 10 || g.ColWidths(col) < 10)
            g.setColWidths(col, -1);

    pStatusZ->show();
    sbClozeAllZakaz->setEnabled(true);
    f.pSearsh->hide();
    f.sbSaveGtinXls->show();
    SUZ_Unit::FillStatusZakaz(g, *cbStatusZakaz);
    f.sgZakazShad->beginUpdate();
    f.sgZakazShad->setColCount(g.ColCount());
    f.sgZakazShad->setRowCount(g.RowCount());
    for (int row = 0; row < g.RowCount(); ++row)
        f.sgZakazShad->setRows(row, g.Rows(row));
    f.sgZakazShad->endUpdate();
    f.btnAccess->setEnabled(g.RowCount() > 1);
    g.setRow(1);
    sgZakazClick();
}

void TSuzOrders::ProductAttrColumns()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    const OrderList::MilkOptions milk = milkOptions();
    for (const QString& orderId : OrderList::OrdersWithoutName(g)) {
        const SUZ_Unit::SuzAnswer a =
            SUZ_Unit::GetOrderProductSuz(m_form.edOMS_ID->text(), m_form.edToken->text(), orderId);
        if (a.code == 200)
            OrderList::ApplyProducts(g, a.text, Shoes::KodTG, milk);
    }
}

void TSuzOrders::btnAccessClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    platform::StringGrid& shadow = *f.sgZakazShad;
    f.lbErr->clear();
    setRedText(f.lbErr);
    f.pColGtin->clear();
    if (!btnProverkaClick()) {
        if (f.edToken->text().isEmpty())
            f.lbErr->setText(kNoSuzTokenList);
        return;
    }
    const QString journal = OrderList::JournalPath(
        Shoes::KodTG, MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString());
    {
        platform::ScopedHourglass busy;
        pbStat->setRange(1, std::max(1, g.RowCount()));
        pbStat->setValue(1);
        pbStat->show();
        static const QStringList done = {u"Активен"_s, u"Закрыт"_s, u"Отклонен"_s, u"Получен"_s};
        for (int row = 1; row < g.RowCount(); ++row) {
            if (done.contains(g.Cells(6, row)))
                continue;
            SUZ_Unit::SuzRequest r;
            r.pathAndQuery = u"/api/v3/order/status?orderId="_s + g.Cells(1, row) + u"&gtin="_s +
                             g.Cells(3, row) + u"&omsId="_s + f.edOMS_ID->text();
            r.clientToken = f.edToken->text();
            r.keepAliveTimeout = 100;
            const SUZ_Unit::SuzAnswer a = SUZ_Unit::SendSuz(r);
            const OrderList::StatusResult s = OrderList::ReadOrderStatus(a.code, a.text);
            if (!s.message.isEmpty())
                platform::prompt().showMessage(s.message);
            if (!s.lbErr.isEmpty())
                f.lbErr->setText(s.lbErr);
            if (s.stop) {
                pbStat->setValue(pbStat->minimum());
                pbStat->hide();
                return;
            }
            if (!s.line)
                continue;
            const OrderList::StatusLine& l = *s.line;
            const std::pair<int, QString> cells[] = {
                {6, l.status}, {7, l.total}, {8, l.passed}, {9, l.available}, {13, l.reason}};
            // The shadow holds the same order: its row has the same order id and GTIN.
            int shadowRow = -1;
            for (int sr = 1; sr < shadow.RowCount(); ++sr)
                if (shadow.Cells(1, sr) == g.Cells(1, row) && shadow.Cells(3, sr) == g.Cells(3, row))
                    shadowRow = sr;
            for (const auto& [col, text] : cells) {
                g.setCells(col, row, text);
                if (shadowRow > 0)
                    shadow.setCells(col, shadowRow, text);
            }
            OrderList::UpdateJournal(journal, g.Cells(1, row), g.Cells(3, row), l);
            pbStat->setValue(std::min(pbStat->maximum(), row + 1));
        }
        pbStat->setValue(pbStat->minimum());
        pbStat->hide();
    }
    for (int row = g.RowCount() - 1; row >= 1; --row)
        if (g.Cells(6, row) == u"Отклонен"_s || g.Cells(6, row) == u"Закрыт"_s)
            g.deleteRow(row);
    if (g.RowCount() < 2) {
        SUZ_Unit::ClearSgZakaz(g, shadow);
        platform::prompt().showMessage(u"Активные заказы отсутствуют"_s);
        // STAND-IN(catalogue part): the saved card list (sbViewGtinClick) is shown here.
        return;
    }
    ProductAttrColumns();
    sgZakazClick();
    for (int row = 1; row < g.RowCount(); ++row)
        g.setCells(0, row, QString::number(row));
    fitColumns();
    for (int col = 0; col < g.ColCount(); ++col)
        if (col == 1 || col == 10 || g.ColWidths(col) < 10)
            g.setColWidths(col, -1);
    SUZ_Unit::FillStatusZakaz(g, *cbStatusZakaz);
}

void TSuzOrders::cbStatusZakazSelect()
{
    OrderList::FilterByStatus(*m_form.sgZakazShad, *m_form.sgZakaz,
                              cbStatusZakaz->currentIndex() <= 0 ? QString() : cbStatusZakaz->currentText());
}

void TSuzOrders::sgZakazMouseUp(int col)
{
    SUZ_Unit::SortMode = (SUZ_Unit::SortMode + 1) % 3;
    SUZ_Unit::SortGrid(*m_form.sgZakaz, col, SUZ_Unit::SortMode);
}

// ---- row actions

void TSuzOrders::sgZakazClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    g.setEditable(false);
    for (QAction* a : {N1, N2, nView, pmCloseZ, DelString, nSignZakaz})
        a->setVisible(false);
    DelString->setShortcut(QKeySequence());
    g.viewport()->update();
    if (g.RowCount() < 2)
        return;
    const int row = std::max(1, g.Row());
    const QString mode = SUZ_Unit::GridMode;
    // STAND-IN(EDO part): the EDO journals' buttons (sbSign_EDO, sbViewEDO, sbSkanEDO) follow the row here.
    if (mode == u"EDO_IN"_s)
        return;
    if (mode == u"GTIN"_s || mode == u"EXCEL"_s) {
        f.cbGtin->setEditText(g.Cells(1, row));
        N2->setVisible(true);
        if (Shoes::KodTG == u"milk"_s) {
            const int type = g.Cells(18, row) == u"inner-pack"_s ? 2 : g.Cells(16, row) == u"true"_s ? 1 : 0;
            if (type < entry->cbTipKM->count())
                entry->cbTipKM->setCurrentIndex(type);
        }
    }
    if (mode == u"TACK"_s)
        f.sbGetTask->setEnabled(g.Cells(2, row) == u"AVAILABLE"_s);
    if (mode != u"ZAKAZ"_s)
        return;

    const QString available = g.Cells(9, row).trimmed();
    const QString status = g.Cells(6, row);
    if (available.isEmpty()) {
        f.btnGetKode->setEnabled(false);
        btnGetKodeTwise->setEnabled(false);
        f.cbViborKod->hide();
        N1->setVisible(false);
        return;
    }
    bool ok = false;
    int n = available.toInt(&ok);
    if (!ok)
        n = -1;
    const bool closed = status == u"Закрыт"_s;
    if (n != -1) {
        N1->setVisible(true);
        pmCloseZ->setVisible(!closed);
    }
    btnGetKodeTwise->setEnabled(n == 0 && !closed);
    const bool download = n >= 1 && status == u"Активен"_s;
    f.btnGetKode->setEnabled(download);
    f.cbViborKod->setVisible(download);
    if (status == u"Отклонен"_s || closed) {
        DelString->setVisible(true);
        DelString->setShortcut(QKeySequence(Qt::Key_Delete));
        N1->setVisible(false);
        f.btnGetKode->setEnabled(false);
        btnGetKodeTwise->setEnabled(false);
    }
    if (status == u"Ожидание"_s) {
        DelString->setVisible(true);
        DelString->setShortcut(QKeySequence(Qt::Key_Delete));
        nSignZakaz->setVisible(true);
        f.btnGetKode->setEnabled(false);
        btnGetKodeTwise->setEnabled(false);
    }
}

void TSuzOrders::sgZakazDblClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    const QString mode = SUZ_Unit::GridMode;
    const int row = g.Row(), col = g.Col();
    if (mode == u"TACK"_s)
        return;
    if (mode == u"GTIN"_s) {
        g.setEditable(true);
        N2->setVisible(true);
        f.cbGtin->setEditText(g.Cells(1, row));
        return;
    }
    if (mode == u"ZAKAZ"_s) {
        const QString text = g.Cells(col, row);
        const bool codes = col == 7 && !text.isEmpty() && text != u" "_s;
        g.setEditable(!codes);
        N1->setVisible(codes);
        N2->setVisible(!codes);
        return;
    }
    // STAND-IN(EDO part): the incoming and outgoing EDO documents open here (EDO_IN, EDO_OU).
    if (mode == u"EDO_IN"_s || mode == u"EDO_OU"_s)
        return;
    const bool copy = col == 1 || col == 3 || col == 8;
    g.setEditable(copy);
    N2->setVisible(copy);
    if (copy)
        N1->setVisible(false);
    f.nViewDocClick();
}

void TSuzOrders::N1Click()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    if (g.Cells(9, g.Row()).trimmed().isEmpty())
        return;
    m_form.cbViborKod->setCurrentIndex(1);
    if (g.Cells(9, g.Row()).trimmed() == u"0"_s)
        btnGetKodeTwiseClick();
    else
        btnGetKodeClick();
}

void TSuzOrders::N2Click()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    QGuiApplication::clipboard()->setText(g.Cells(g.Col(), g.Row()));
}

void TSuzOrders::SpeedButton1Click()
{
    platform::openUrl(Hosts::OperatorSite() + u"/login-kep"_s);
}

// ---- painting

QVariant TSuzOrders::drawCell(int col, int row, int role) const
{
    const platform::StringGrid& g = *m_form.sgZakaz;
    if (role == Qt::TextAlignmentRole) {
        if (row == 0)
            return int(Qt::AlignCenter);
        // Numbers (the row number, the counts) are right-aligned; the incoming EDO
        // documents have theirs in columns 0 and 2.
        const bool right = SUZ_Unit::GridMode == u"EDO_IN"_s ? (col == 0 || col == 2)
                                                             : (col == 0 || col == 7 || col == 8 || col == 9);
        return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    if (row == 0)
        return role == Qt::ForegroundRole ? QVariant(QColor(0, 0, 128)) : QVariant();
    if (col < 1)
        return {};
    const QPalette palette = g.palette();
    if (row == g.Row()) {
        if (role == Qt::BackgroundRole)
            return palette.color(QPalette::Highlight);
        return role == Qt::ForegroundRole ? QVariant(QColor(Qt::white)) : QVariant();
    }
    bool shaded = false;
    const QColor c =
        OrderList::RowColour(g.Cells(6, row), g.ColCount() > 21 ? g.Cells(21, row) : QString(), &shaded);
    if (role == Qt::BackgroundRole) {
        if (shaded)
            return palette.color(QPalette::Button);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::ForegroundRole)
        return shaded ? palette.color(QPalette::Dark) : QColor(Qt::black);
    return {};
}
