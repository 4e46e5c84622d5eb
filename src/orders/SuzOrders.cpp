/*
 * Runs the order tab of the session window: it builds the controls, hooks row handlers into the
 * shared grid modes and exchanges orders and reports with the order station. Before a request the
 * session guard checks the ids and leaves a usable token in the form's edToken, where the request
 * then reads it. An order list goes into sgZakaz, is sorted, titled and sized there, and is then
 * copied to sgZakazShad, which serves the status filter; the availability check writes its answers
 * to both grids. SUZ_Unit::GridMode tells whether sgZakaz holds orders or cards and has to change
 * together with its contents.
 */
#include "orders/SuzOrders.h"

#include "common/AppSettings.h"
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/OperatorSettings.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionData.h"
#include "operator/SessionGrid.h"
#include "operator/SessionHelpers.h"
#include "operator/SuzCardListHooks.h"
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
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Field colours of the session guard: red for a connection id that is empty or refused, green for
// ids the order station accepted, light pink for an id whose unusual length the user did not
// confirm. Red is also the text colour of the error label.
const QColor kRed(255, 0, 0);
const QColor kMoneyGreen(192, 220, 192);
const QColor kLightPink(255, 221, 221);
const QString kNoSuzTokenList = u"Не удалось получить динамический токен СУЗ, попробуйте позже"_s;

// Works on a copy of the label's palette and changes only the text role, so the other colours stay
// as they were.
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

// Items start hidden; the click and double-click handlers show the ones that suit the current row.
QAction* menuItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = platform::controls::menuItem(menu, name, caption);
    a->setVisible(false);
    return a;
}

} // namespace

// buildTab() has to run first: the grid modes take pmZakaz from it, and the connections need the
// buttons and actions it creates.
TSuzOrders::TSuzOrders(TSUZ_Form& form) : m_form(form)
{
    setObjectName(u"SuzOrders"_s);
    buildTab();
    registerGridModes();
    connect(btnStatus, &QPushButton::clicked, this, platform::guarded(this, &TSuzOrders::btnStatusClick));
    connect(btnAccess, &QPushButton::clicked, this, platform::guarded(this, &TSuzOrders::btnAccessClick));
    connect(cbStatusZakaz, &QComboBox::activated, this,
            platform::guarded([this](int) { cbStatusZakazSelect(); }));
    connect(N1, &QAction::triggered, this, platform::guarded([this] { N1Click(); }));
    connect(N2, &QAction::triggered, this, platform::guarded([this] { N2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::guarded(this, &TSuzOrders::SpeedButton1Click));
    connectCodeHandlers();
}

// The tab: the session's order-station token, the order form, the order group, the
// new-order grid and the (hidden) notes; it goes in as the window's second tab.
void TSuzOrders::buildTab()
{
    TSUZ_Form& form = m_form;
    tsSUZ = platform::make<QWidget>(nullptr, "tsSUZ");
    // The page becomes the parent of this object, and the tab widget takes over the page on
    // insertTab(), so this part is destroyed together with its page.
    setParent(tsSUZ);
    auto* suz = new QVBoxLayout(tsSUZ);
    auto* tokenRow = new QHBoxLayout;
    tokenRow->addWidget(new QLabel(u"Токен СУЗ:"_s, tsSUZ));
    // The token field is the form's own widget, merely placed here; the session guard and the
    // requests read the token from this same field.
    tokenRow->addWidget(form.edToken, 1);
    form.edToken->show();
    suz->addLayout(tokenRow);

    // The menu is created before the order form because the form takes it as an argument; its
    // items can follow later, since both sides hold the same menu object.
    pmZakaz = platform::make<QMenu>(&form, "pmZakaz");
    entry = new TOrderEntry(form, tsSUZ, pmZakaz);
    suz->addWidget(entry);
    buildOrderGroup();
    // The order of these calls is the order on screen: the order form, the order group (this
    // widget), then the new-order grid, which takes the spare height through its stretch of 1.
    suz->addWidget(this);
    suz->addWidget(entry->pSgNew, 1);

    Panel4 = platform::make<QFrame>(tsSUZ, "Panel4");
    Panel4->setFrameShape(QFrame::StyledPanel);
    auto* memos = new QHBoxLayout(Panel4);
    Memo2 = platform::make<QPlainTextEdit>(Panel4, "Memo2");
    Memo1 = platform::make<QPlainTextEdit>(Panel4, "Memo1");
    memos->addWidget(Memo2);
    memos->addWidget(Memo1);
    Panel4->hide();
    suz->addWidget(Panel4);
    suz->addStretch();
    form.PageControl1->insertTab(1, tsSUZ, u"  СУЗ  "_s);

    N1 = menuItem(pmZakaz, "N1", u"Получить коды"_s);
    N2 = menuItem(pmZakaz, "N2", u"Копировать"_s);
    nView = menuItem(pmZakaz, "nView", u"Просмотр"_s);
    pmCloseZ = menuItem(pmZakaz, "pmCloseZ", u"Закрыть подзаказ"_s);
    DelString = menuItem(pmZakaz, "DelString", u"Удалить из таблицы"_s);
    nSignZakaz = menuItem(pmZakaz, "nSignZakaz", u"Аннулировать заказ"_s);
}

// "Работа с заказами" with the status filter and the progress below it.
void TSuzOrders::buildOrderGroup()
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    gbZakaz = platform::make<QGroupBox>(this, "gbZakaz");
    gbZakaz->setTitle(u"Работа с заказами"_s);
    auto* zakaz = new QHBoxLayout(gbZakaz);
    btnStatus = platform::controls::button(gbZakaz, "btnStatus", u"Получить статус заказов"_s);
    btnAccess = platform::controls::button(gbZakaz, "btnAccess", u"Проверить доступность КМ"_s);
    // Stays off until btnStatusClick() has put at least one order into the grid.
    btnAccess->setEnabled(false);
    btnGetKode = platform::controls::button(gbZakaz, "btnGetKode", u"Скачать массив кодов"_s);
    btnGetKodeTwise =
        platform::controls::button(gbZakaz, "btnGetKodeTwise", u"Скачать повторно массив кодов"_s);
    // Depends on the row: orderRowClick() enables it for an order that is not closed and has 0
    // codes available.
    btnGetKodeTwise->setEnabled(false);
    cbViborKod = platform::controls::list(gbZakaz, "cbViborKod");
    sbClozeAllZakaz = speedButton(gbZakaz, "sbClozeAllZakaz", u"Закрыть все заказы"_s);
    sbClozeAllZakaz->hide();
    // Enabled by the order list once it lists orders.
    sbClozeAllZakaz->setEnabled(false);
    SpeedButton1 = speedButton(gbZakaz, "SpeedButton1", u"ЛК"_s);
    SpeedButton1->setToolTip(u"Личный кабинет Честного знака"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{btnStatus, btnAccess, btnGetKode, btnGetKodeTwise,
                                                      cbViborKod, sbClozeAllZakaz, SpeedButton1})
        zakaz->addWidget(w);
    zakaz->addStretch();
    box->addWidget(gbZakaz);

    auto* statusRow = new QHBoxLayout;
    pStatusZ = platform::make<QFrame>(this, "pStatusZ");
    auto* status = new QHBoxLayout(pStatusZ);
    status->setContentsMargins(0, 0, 0, 0);
    status->addWidget(new QLabel(u"Статус: "_s, pStatusZ));
    cbStatusZakaz = platform::controls::list(pStatusZ, "cbStatusZakaz");
    cbStatusZakaz->setMinimumWidth(200);
    status->addWidget(cbStatusZakaz);
    // Hidden until an order list is loaded, because the filter's entries are taken from the
    // statuses in that list.
    pStatusZ->hide();
    statusRow->addWidget(pStatusZ);
    pbStat = platform::make<QProgressBar>(this, "pbStat");
    pbStat->hide();
    statusRow->addWidget(pbStat, 1);
    sbAllZ = platform::controls::check(this, "sbAllZ", QString());
    sbAllZ->hide();
    statusRow->addStretch();
    box->addLayout(statusRow);
}

// The order list is the order part's mode; on the card lists, which the catalogue
// fills, a row picks the GTIN of the order form.
void TSuzOrders::registerGridModes()
{
    using SessionGrid::Mode;
    // The slots outlive this object and their handlers capture `this`, so whatever is set here has
    // to be cleared in the destructor as well.
    SessionGrid::ModeSlot& orders = SessionGrid::slot(Mode::ZAKAZ);
    orders.columns = OrderList::kColumns;
    orders.click = [this](int row) { orderRowClick(row); };
    orders.doubleClick = [this](int col, int row) { orderDoubleClick(col, row); };
    orders.menu = pmZakaz;
    orders.buttons = [this] {
        // Looked up at the time of the call: the order table is installed only after this
        // constructor has finished, so a pointer taken here would be too early.
        if (TOrderTable* table = orderTable())
            table->pSearsh->hide();
        m_form.sbSaveGtinXls->show();
    };
    // GTIN and EXCEL rows react to a click by picking the card, INN_EXCEL rows do not. A double
    // click picks the card in GTIN mode and looks at the document in the other two modes, where
    // only the column matters.
    for (Mode cards : {Mode::GTIN, Mode::EXCEL, Mode::INN_EXCEL}) {
        SessionGrid::ModeSlot& s = SessionGrid::slot(cards);
        s.menu = pmZakaz;
        if (cards != Mode::INN_EXCEL)
            s.click = [this](int row) { cardRowClick(row); };
        if (cards == Mode::GTIN)
            s.doubleClick = [this](int, int row) { cardDoubleClick(row); };
        else
            s.doubleClick = [this](int col, int) { documentDoubleClick(col); };
    }
}

// The global pointer is reset only if it still names this object, so a successor installed
// meanwhile keeps its place. The order slot is emptied whole, while the card slots lose just the
// three fields set by registerGridModes(), leaving the rest of those slots to their owner.
TSuzOrders::~TSuzOrders()
{
    if (SuzOrders == this)
        SuzOrders = nullptr;
    using SessionGrid::Mode;
    SessionGrid::slot(Mode::ZAKAZ) = {};
    for (Mode cards : {Mode::GTIN, Mode::EXCEL, Mode::INN_EXCEL}) {
        SessionGrid::ModeSlot& s = SessionGrid::slot(cards);
        s.menu = nullptr;
        s.click = nullptr;
        s.doubleClick = nullptr;
    }
}

// The global is set before the order table is installed, so orderTab() already works during that
// step. The new object is not deleted here: its tab page owns it.
void installSuzOrders(TSUZ_Form& form)
{
    auto* tab = new TSuzOrders(form);
    SuzOrders = tab;
    installOrderTable(form, *tab->entry);
}

// Gives null when no order part is installed or when the installed one is of another class, so
// callers have to check the result.
TSuzOrders* orderTab()
{
    return dynamic_cast<TSuzOrders*>(SuzOrders);
}

// ---- session guard

bool TSuzOrders::btnProverkaClick()
{
    // Checks in a fixed order, since each step needs the one before: connection id, OMS ID, token,
    // then a ping with the last two. The first step that fails tells the user and returns false;
    // fields filled on the way keep their values, so the next attempt starts from there.
    TSUZ_Form& f = m_form;
    f.lbErr->clear();
    f.edIdConnect->setText(f.edIdConnect->text().trimmed());
    // Read before any message appears, because a dialog would take the activation away from the
    // window.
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
                // The signal is blocked and the change handler called by hand, so it runs exactly
                // once even when the order tab was already the current one. The modal window lets
                // the user fill in the id, but the guard still returns false afterwards: the
                // action has to be started again.
                const QSignalBlocker quiet(f.PageControl1);
                f.PageControl1->setCurrentIndex(f.PageControl1->indexOf(tsSUZ));
            }
            f.PageControl1Change();
            platform::paintBase(f.edIdConnect, kRed);
            f.ShowModal();
        }
        return false;
    }
    // A length other than 36 is a question, not a refusal: an id of 35 characters passes if the
    // user answers Yes. With the window inactive the question is not asked at all.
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
    // An OMS ID already in the field is used as it is; only an empty one is requested. Code 0
    // means that no answer came, which gets a message of its own.
    if (f.edOMS_ID->text().trimmed().isEmpty()) {
        const SUZ_Unit::OmsIdAnswer profile = SUZ_Unit::GetOmsIdTrueApi(Shoes::TokenCRPT);
        f.edOMS_ID->setText(profile.omsId);
        if (profile.code == 0) {
            platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
            return false;
        }
    }
    // Second check of the same field: the server may have answered and still given no id. The user
    // is then taken to tab 0, the GIS tab, where that connection is set up.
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
    // Both ways arrive here with the latest ping. A first code of 401 followed by 200 with the new
    // token passes; 401 twice falls through to the error text below.
    if (ping.code == 200) {
        platform::paintBase(f.edOMS_ID, kMoneyGreen);
        platform::paintBase(f.edIdConnect, kMoneyGreen);
        const QString section = main && main->INN_CZ ? main->INN_CZ->text() : QString();
        // The session is stored in the settings section named after the participant's INN. Without
        // an INN nothing is written, but the session still counts as good for this run.
        if (!section.isEmpty()) {
            AppSettings::write(section, QString::fromLatin1(OperatorSettings::OMS_ID), f.edOMS_ID->text());
            AppSettings::write(section, QString::fromLatin1(OperatorSettings::Token), f.edToken->text());
            AppSettings::write(section, QString::fromLatin1(OperatorSettings::TokDate),
                               SUZ_Unit::SuzTokenDate(QDateTime::currentDateTime()));
            AppSettings::write(section, QString::fromLatin1(OperatorSettings::IdConnect),
                               f.edIdConnect->text());
        }
        btnStatus->setEnabled(true);
        return true;
    }
    f.lbErr->setText(u"Ошибка проверки ("_s + QString::number(ping.code) + u") Описание: "_s +
                     SUZ_Unit::SuzErrorDescription(ping.text));
    platform::paintBase(f.edIdConnect, kRed);
    // The button comes back with the next successful check, or in formActivate() when both ids are
    // filled in.
    btnStatus->setEnabled(false);
    // The order station refused the session twice: the caller stops, though the
    // new token stays in place for the next try.
    return false;
}

// With alwaysGuard the whole check runs, ping included, on every call. Without it a token already
// in the field is taken on trust and the check runs only when the field is empty, so a token that
// has run out shows up only in the answer to the request itself.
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
    // Gives the report id from the station's answer, or an empty string when the session, the
    // signature or the connection fails. sessionReady(false) avoids a ping for each report as long
    // as a token is present.
    if (!sessionReady(false))
        return {};
    // The signature is made over exactly these bytes and the same array is sent as the body;
    // converting or reformatting the text between the two steps would make the signature invalid.
    const QByteArray utf8 = body.toUtf8();
    Shoes::DataText = body;
    std::optional<QString> signature;
    try {
        // Signing can fail in two ways: an exception, whose text is shown here, or an empty
        // result, which ends the sending quietly below.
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
    // A message does not rule out an id: the text is shown if there is one, and the id is returned
    // in either case.
    if (!sent.message.isEmpty())
        platform::prompt().showMessage(sent.message);
    return sent.reportId;
}

// Sends the body as a utilisation report; KillReportApplication() takes the same path for a
// dropout report. Both give the report id, empty on failure.
QString TSuzOrders::NewReportApplication(const QString& body)
{
    return sendReport(true, body);
}

QString TSuzOrders::KillReportApplication(const QString& body)
{
    return sendReport(false, body);
}

// Gives the state of a report sent earlier, by the id sendReport() returned. The full check with
// its ping runs on each call. The request sets no method, body or signature, so those keep the
// defaults of SuzRequest.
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

// docId works both ways: the value passed in goes to the reader of the answer and is then replaced
// by the id found there. If the session is not ready it stays unchanged and the result is empty.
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

// Gives the document exactly as the station sent it, without parsing. An empty string means
// failure, and the user has been told why: code 0 is reported as no answer, any other code but 200
// with its number and error text.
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

// Runs the option form's show handler without opening the form; milkOptions() reads the check
// boxes of that same form.
void TSuzOrders::loadOrderOptions()
{
    if (TOptionSUZform* options = OptionSUZform)
        options->FormShow();
}

// ---- the window's events

void TSuzOrders::formActivate()
{
    TSUZ_Form& f = m_form;
    // No row has been clicked yet, so there is nothing to download; orderRowClick() decides about
    // this button later.
    btnGetKode->setEnabled(false);
    btnStatus->setEnabled(!f.edOMS_ID->text().isEmpty() && !f.edIdConnect->text().isEmpty());
    platform::StringGrid& g = *entry->sgNew;
    // A row count below 2 means no line under the titles. Only then is the grid set up afresh, so
    // lines already entered survive when the user switches to another window and back.
    if (g.RowCount() < 2)
        SUZ_Unit::ClearSgNew(g, f.sbClearZ, f.sbDelString, entry->AddGtinZakaz, *f.sgZakaz);
    cbMetodChange();
}

void TSuzOrders::sessionRead(const SUZ_Unit::ParticipantSession& s)
{
    QComboBox* cbOplata = entry->cbOplata;
    QComboBox* cbMetod = entry->cbMetod;
    // For groups without a payment type the stored value is ignored and the current choice stays.
    // Text that is not a number converts to 0 and selects the first entry.
    if (SUZ_Unit::PaymentTypeApplies(Shoes::KodTG))
        cbOplata->setCurrentIndex(s.paymentType.toInt());
    // The method is looked up in the entries the combo box holds now, so the list has to be filled
    // for the current product group before this runs.
    QStringList methods;
    for (int i = 0; i < cbMetod->count(); ++i)
        methods << cbMetod->itemText(i);
    cbMetod->setCurrentIndex(SUZ_Unit::ReleaseMethodIndex(methods, s.methodText, s.releaseMethod));
}

void TSuzOrders::formShow()
{
    SetGruppOptions();
    loadOrderOptions();
    entry->AddGtinZakaz->setEnabled(true);
}

void TSuzOrders::groupChanged()
{
    TSUZ_Form& f = m_form;
    // Lines and GTINs of the former group must not end up in an order of the new one, so both the
    // grid and the GTIN choice are emptied.
    SUZ_Unit::ClearSgNew(*entry->sgNew, f.sbClearZ, f.sbDelString, entry->AddGtinZakaz, *f.sgZakaz);
    entry->cbGtin->clear();
}

void TSuzOrders::tabChanged(QWidget* page, bool wasZakaz)
{
    // The code buttons refer to a selected order; when the caller says the grid was not showing
    // orders, they are switched off and the code choice is hidden.
    if (!wasZakaz) {
        btnAccess->setEnabled(false);
        btnGetKode->setEnabled(false);
        cbViborKod->hide();
    }
    if (page == tsSUZ) {
        showTab();
        return;
    }
    // The EDO tab keeps the new orders in view until the exchange is set up.
    if (page != m_form.TabSheet3 || m_form.exchangeSetUp())
        entry->pSgNew->hide();
}

// The order tab shown: the order-station data and the balance above it; a card list
// in the grid comes back with the marks of the GTINs ordered.
void TSuzOrders::showTab()
{
    TSUZ_Form& f = m_form;
    f.gbCUZ->show();
    f.pKnopki->show();
    f.sbOpenXls->show();
    f.sbSaveGtinXls->hide();
    // The card list is brought back first, because everything below works on the rows it leaves in
    // sgZakaz.
    if (TSuzCardListPart* cards = SuzCardList)
        cards->sbViewGtinClick();
    if (f.exchangeSetUp())
        f.sbBalansClick();
    platform::StringGrid& z = *f.sgZakaz;
    if (z.RowCount() < 2)
        return;
    // From here the grid holds cards, so the mode has to say so before the user can click a row.
    SUZ_Unit::GridMode = SessionGrid::Mode::GTIN;
    f.pKnopki->show();
    f.sbOpenXls->show();
    f.sbSaveGtinXls->show();
    const platform::StringGrid& sgNew = *entry->sgNew;
    if (sgNew.RowCount() < 2) {
        entry->pSgNew->hide();
    } else {
        f.sbDelString->show();
        // Clearing the whole grid is offered from two lines on: a row count of 2 is the titles and
        // one line, for which deleting the line is enough.
        f.sbClearZ->setVisible(sgNew.RowCount() > 2);
        entry->pSgNew->show();
    }
    entry->cbGtin->clear();
    f.pColGtin->setText(QString::number(z.RowCount() - 1) + u"  "_s);
    // Marks the first card with the GTIN of each new line and stops there, so further cards with
    // the same GTIN stay unmarked. A GTIN missing from the list is passed over.
    for (int n = 1; n < sgNew.RowCount(); ++n) {
        const QString gtin = sgNew.Cells(1, n);
        for (int row = 1; row < z.RowCount(); ++row)
            if (z.Cells(1, row) == gtin) {
                // The mark lives in column 21, which exists only from 22 columns on: a list 16
                // columns wide is widened to 22 before the mark is written.
                if (z.ColCount() <= 21)
                    z.setColCount(22);
                z.setCells(21, row, u"1"_s);
                break;
            }
    }
}

// The group box is given 32 pixels more height while the button for closing all orders is shown.
void TSuzOrders::allowClosingAll(bool on)
{
    gbZakaz->setFixedHeight(on ? 212 : 180);
    sbClozeAllZakaz->setVisible(on);
}

// Without an option form the defaults of MilkOptions apply.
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

// Reads the order list anew and rebuilds the grid. The order of steps matters: fill, sort,
// complete the names, number, measure, title, hide, and at the end copy to the shadow, so that the
// shadow holds the finished list.
void TSuzOrders::btnStatusClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    // The old list goes and the mode changes before the session is checked, so a failed check
    // leaves an empty order grid and not old rows that look current.
    SUZ_Unit::ClearSgZakaz(g, *f.sgZakazShad);
    SUZ_Unit::GridMode = SessionGrid::Mode::ZAKAZ;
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
    // These controls referred to rows that are gone; they stay off until a row of the new list is
    // chosen.
    btnGetKode->setEnabled(false);
    btnGetKodeTwise->setEnabled(false);
    sbClozeAllZakaz->setEnabled(false);
    cbViborKod->hide();

    OrderList::ListResult list;
    {
        // The block ends the hourglass before the messages below are shown.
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
        // The save button is hidden only for a message that does not contain "активного". With
        // that word, or with no message at all, it stays as it was.
        if (!list.message.isEmpty() && !list.message.contains(u"активного"_s))
            f.sbSaveGtinXls->hide();
        SUZ_Unit::ClearSgZakaz(g, *f.sgZakazShad);
        return;
    }

    g.beginUpdate();
    g.setColCount(OrderList::kColumns);
    g.setRowCount(int(list.lines.size()) + 1);
    // Title cells are blanked so that the first fitColumns() measures the data alone; the width
    // then shows whether a column holds anything.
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
    // Has to come before the columns are measured: names and attributes fetched here decide
    // whether their columns are wide enough to get a title.
    ProductAttrColumns();
    // Numbered after sorting, so that the numbers run from 1 in the order shown.
    for (int row = 1; row < g.RowCount(); ++row)
        g.setCells(0, row, QString::number(row));
    fitColumns();

    const OrderList::MilkOptions milk = milkOptions();
    const QString group = Shoes::KodTG;
    // A negative limit sets the title in any case; otherwise the column must be wider than the
    // limit. With a limit of 10, a column 60 wide gets its title, while one 8 wide stays untitled
    // and is hidden further down.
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
    // Attribute titles start at column 14, so entry 2 goes to column 16 and replaces "Тип кодов"
    // there. An empty entry leaves the column's title alone. Only for milk does the width decide;
    // other groups get their titles in any case.
    for (int i = 0; i < attributes.size(); ++i)
        if (!attributes[i].isEmpty() && (group != u"milk"_s || g.ColWidths(14 + i) > 10))
            g.setCells(14 + i, 0, attributes[i]);
    if (group == u"milk"_s && milk.fat && g.ColWidths(16) > 10)
        g.setCells(16, 0, u"Жирность"_s);
    // Measured a second time because the titles now count too and may be wider than the data.
    fitColumns();
    // Columns 1 and 10 are needed by the code but not by the user: the order id sent in requests
    // and the sort column. They are given width -1 along with the columns that turned out too
    // narrow to hold data.
    for (int col = 0; col < g.ColCount(); ++col)
        if (col == 1 || col == 10 || g.ColWidths(col) < 10)
            g.setColWidths(col, -1);

    pStatusZ->show();
    sbClozeAllZakaz->setEnabled(true);
    SessionGrid::showButtons(SessionGrid::Mode::ZAKAZ);
    SUZ_Unit::FillStatusZakaz(g, *cbStatusZakaz);
    // The copy includes the title row and is taken after sorting and titling, so a filter that
    // refills the grid from it needs no further work on the rows.
    f.sgZakazShad->beginUpdate();
    f.sgZakazShad->setColCount(g.ColCount());
    f.sgZakazShad->setRowCount(g.RowCount());
    for (int row = 0; row < g.RowCount(); ++row)
        f.sgZakazShad->setRows(row, g.Rows(row));
    f.sgZakazShad->endUpdate();
    btnAccess->setEnabled(g.RowCount() > 1);
    // Selects the first order and runs the click handler by hand, so the buttons match that row
    // without a click by the user.
    g.setRow(1);
    f.sgZakazClick();
}

// Asks the station once for each order id that has no name in the grid. An answer other than 200
// is passed over without a message: that order stays without a name and the rest are still
// completed.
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

// Asks for the state of each unfinished order, row by row, and writes the answer to the grid, the
// shadow and the journal. Rejected and closed orders then leave the grid.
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
        // The range starts at 1 and its upper end is kept at 1 or more, so it stays valid for an
        // empty grid as well.
        pbStat->setRange(1, std::max(1, g.RowCount()));
        pbStat->setValue(1);
        pbStat->show();
        // Orders in these states are not asked about; they keep the figures they already have.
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
            // Ends the whole run, not just this row. Rows answered before keep their new values,
            // but the removal and renumbering below do not take place.
            if (s.stop) {
                pbStat->setValue(pbStat->minimum());
                pbStat->hide();
                return;
            }
            // An answer without a status line leaves the row as it is, and the next order is
            // tried.
            if (!s.line)
                continue;
            const OrderList::StatusLine& l = *s.line;
            const std::pair<int, QString> cells[] = {
                {6, l.status}, {7, l.total}, {8, l.passed}, {9, l.available}, {13, l.reason}};
            // The shadow holds the same order: its row has the same order id and GTIN.
            int shadowRow = -1;
            // Searched by content because the row numbers of the two grids can differ once the
            // status filter has been used. Order id and GTIN are needed together, since one order
            // can contain several GTINs.
            for (int sr = 1; sr < shadow.RowCount(); ++sr)
                if (shadow.Cells(1, sr) == g.Cells(1, row) && shadow.Cells(3, sr) == g.Cells(3, row))
                    shadowRow = sr;
            for (const auto& [col, text] : cells) {
                g.setCells(col, row, text);
                if (shadowRow > 0)
                    shadow.setCells(col, shadowRow, text);
            }
            OrderList::UpdateJournal(journal, g.Cells(1, row), g.Cells(3, row), l);
            // Row 1 moves the bar to 2: with 5 grid rows the range is 1 to 5 and the last order,
            // row 4, brings it to the end.
            pbStat->setValue(std::min(pbStat->maximum(), row + 1));
        }
        pbStat->setValue(pbStat->minimum());
        pbStat->hide();
    }
    // Goes from the bottom up, because deleting a row moves the ones below it up; going down would
    // skip the row after each deletion.
    for (int row = g.RowCount() - 1; row >= 1; --row)
        if (g.Cells(6, row) == u"Отклонен"_s || g.Cells(6, row) == u"Закрыт"_s)
            g.deleteRow(row);
    // Only the titles are left: both grids are cleared and the card list, if that part is
    // installed, takes the place of the orders.
    if (g.RowCount() < 2) {
        SUZ_Unit::ClearSgZakaz(g, shadow);
        platform::prompt().showMessage(u"Активные заказы отсутствуют"_s);
        if (TSuzCardListPart* cards = SuzCardList)
            cards->sbViewGtinClick();
        return;
    }
    ProductAttrColumns();
    f.sgZakazClick();
    // Deleted rows leave gaps in the numbers, so the numbering is done again.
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
    // No selection (-1) and the first entry (0) both pass an empty status, which stands for no
    // filter; from entry 1 on the entry's text is the status looked for.
    OrderList::FilterByStatus(*m_form.sgZakazShad, *m_form.sgZakaz,
                              cbStatusZakaz->currentIndex() <= 0 ? QString() : cbStatusZakaz->currentText());
}

// ---- row actions

void TSuzOrders::cardRowClick(int row)
{
    platform::StringGrid& g = *m_form.sgZakaz;
    entry->cbGtin->setEditText(g.Cells(1, row));
    N2->setVisible(true);
    if (Shoes::KodTG == u"milk"_s) {
        // Index of the code type for milk: 2 for an inner pack, 1 for a set, 0 for a single unit.
        // Column 18 is looked at first, so a card marked as both counts as an inner pack.
        const int type = g.Cells(18, row) == u"inner-pack"_s ? 2 : g.Cells(16, row) == u"true"_s ? 1 : 0;
        // The combo box may hold fewer types than the card calls for; the current choice then
        // stays.
        if (type < entry->cbTipKM->count())
            entry->cbTipKM->setCurrentIndex(type);
    }
}

// Sets buttons and menu items from the number of available codes (column 9) and the status (column
// 6). The number decides first, then the status blocks at the end override it, so their order
// matters.
void TSuzOrders::orderRowClick(int row)
{
    platform::StringGrid& g = *m_form.sgZakaz;
    // The Delete key is taken away first and given back below only for orders that may be removed
    // from the table.
    DelString->setShortcut(QKeySequence());
    const QString available = g.Cells(9, row).trimmed();
    const QString status = g.Cells(6, row);
    // No figure yet, as for an order whose availability has not been reported: nothing can be
    // downloaded in either way.
    if (available.isEmpty()) {
        btnGetKode->setEnabled(false);
        btnGetKodeTwise->setEnabled(false);
        cbViborKod->hide();
        N1->setVisible(false);
        return;
    }
    bool ok = false;
    int n = available.toInt(&ok);
    // Text that is not a number becomes -1, which is neither 0 nor at least 1, so both download
    // buttons stay off.
    if (!ok)
        n = -1;
    const bool closed = status == u"Закрыт"_s;
    if (n != -1) {
        N1->setVisible(true);
        pmCloseZ->setVisible(!closed);
    }
    // An active order with 0 codes left offers the repeated download, one with 5 left the normal
    // download; a closed order offers neither.
    btnGetKodeTwise->setEnabled(n == 0 && !closed);
    const bool download = n >= 1 && status == u"Активен"_s;
    btnGetKode->setEnabled(download);
    cbViborKod->setVisible(download);
    if (status == u"Отклонен"_s || closed) {
        DelString->setVisible(true);
        DelString->setShortcut(QKeySequence(Qt::Key_Delete));
        N1->setVisible(false);
        btnGetKode->setEnabled(false);
        btnGetKodeTwise->setEnabled(false);
    }
    // A waiting order can also be cancelled, which is why this status alone shows nSignZakaz.
    if (status == u"Ожидание"_s) {
        DelString->setVisible(true);
        DelString->setShortcut(QKeySequence(Qt::Key_Delete));
        nSignZakaz->setVisible(true);
        btnGetKode->setEnabled(false);
        btnGetKodeTwise->setEnabled(false);
    }
}

void TSuzOrders::cardDoubleClick(int row)
{
    platform::StringGrid& g = *m_form.sgZakaz;
    g.setEditable(true);
    N2->setVisible(true);
    entry->cbGtin->setEditText(g.Cells(1, row));
}

void TSuzOrders::orderDoubleClick(int col, int row)
{
    platform::StringGrid& g = *m_form.sgZakaz;
    const QString text = g.Cells(col, row);
    // A filled cell in column 7, the ordered quantity, offers fetching the codes and locks
    // editing; other cells can be edited and copied. A single blank counts as empty, because grids
    // filled from a list write empty cells that way.
    const bool codes = col == 7 && !text.isEmpty() && text != u" "_s;
    g.setEditable(!codes);
    N1->setVisible(codes);
    N2->setVisible(!codes);
}

// A card list beside an order list read from a file: the cell may be copied, and the
// journal's document of the row's id is looked at.
void TSuzOrders::documentDoubleClick(int col)
{
    const bool copy = col == 1 || col == 3 || col == 8;
    m_form.sgZakaz->setEditable(copy);
    N2->setVisible(copy);
    if (copy)
        N1->setVisible(false);
    m_form.nViewDocClick();
}

void TSuzOrders::N1Click()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    // Without a figure for available codes there is nothing to fetch, so the menu item does
    // nothing.
    if (g.Cells(9, g.Row()).trimmed().isEmpty())
        return;
    // The choice is set before either download starts, so the menu item works with the second
    // entry whatever was selected before.
    cbViborKod->setCurrentIndex(1);
    // "0" means no new codes are left and the ones already received are fetched again; any other
    // figure, such as "5", starts the normal download. The handlers are called directly, so the
    // enabled state of the two buttons plays no part here.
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
