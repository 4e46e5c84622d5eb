/*
 * Runs the order form: it builds the fields and the new-order grid, adds typed GTINs as lines and
 * sends the lines as signed orders. SetGruppOptions fits the fields to the product group.
 * actionAddGtinZakazExecute merges a GTIN into a line or appends one, and a set with attachments
 * brings its components with it. btnZakasCreateClick checks the grid, asks for confirmation, has
 * the bodies built and passes them to CreateOrder, which sends them one after another. Because
 * waiting for answers lets other events run, m_sending blocks adding, deleting and a second
 * sending meanwhile. After success tmZakaz and tmr2 time the message that an order is ready.
 */
#include "orders/OrderEntryPart.h"

#include "common/AppSettings.h"
#include "common/MainHelpers.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/OperatorSettings.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGrid.h"
#include "operator/SessionHelpers.h"
#include "orders/OptionSUZform.h"
#include "orders/OrderCreate.h"
#include "orders/OrderEntry.h"
#include "orders/OrderStation.h"
#include "orders/OrderTable.h"
#include "orders/SuzOrders.h"
#include "platform/CertificateStore.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/TrayNotifier.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace OrderEntry;

namespace {

// Background of a field that is empty or fails its check.
const QColor kLightPink(255, 221, 221);

void setTextColor(QLabel* label, const QColor& c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

// Signals are held back while the list is emptied and refilled, so no listener sees the passing
// states. An empty list gets index -1, no selection.
void replaceItems(QComboBox* box, const QStringList& items, int index)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : index);
}

QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// Counts from the first call, so only the difference between two readings means anything. Unlike
// the time of day, it does not jump when the system clock is set.
qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

TOrderEntry::TOrderEntry(TSUZ_Form& form, QWidget* tab, QMenu* pmZakaz)
    : QWidget(tab), tickCount(monotonicMs), m_form(form), m_tab(tab)
{
    setObjectName(u"OrderEntry"_s);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    gbOrderForm = platform::make<QGroupBox>(this, "gbOrderForm");
    gbOrderForm->setTitle(u"Данные для заказа"_s);
    auto* formBox = new QVBoxLayout(gbOrderForm);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;

    AddGtinZakaz = platform::controls::menuItem(pmZakaz, "AddGtinZakaz", u"Добавить ГТИН в заказ (F2)"_s);
    AddGtinZakaz->setVisible(false);
    cbGtin = platform::controls::list(gbOrderForm, "cbGtin", {}, true);
    // lineEdit() exists only for an editable combo box, so the list has to stay editable. The
    // limit of 14 is also why the add action tests only for GTINs that are too short.
    cbGtin->lineEdit()->setMaxLength(14);
    cbGtin->setMinimumWidth(150);
    platform::filterTypedKeys(cbGtin, platform::isDigitBackspaceOrCopyPaste);
    edQuantity = platform::controls::edit(gbOrderForm, "edQuantity");
    edQuantity->setText(u"5"_s);
    // Six digits still allow 999999, so the limit of 150000 is checked separately on leaving the
    // field and on adding a line.
    edQuantity->setMaxLength(6);
    edQuantity->setFixedWidth(169);
    platform::filterTypedKeys(edQuantity, platform::isDigitBackspaceOrCopyPaste);
    cbShort = platform::controls::check(gbOrderForm, "cbShort", u"Укороченный КМ"_s);
    cbShort->setToolTip(u"Укороченный код маркировки"_s);
    cbShort->hide();
    cbTipKM = platform::controls::list(gbOrderForm, "cbTipKM", {kUnit});
    cbTipKM->setMinimumWidth(180);
    // These methods stay in place until SetGruppOptions finds the group in the table; a group it
    // does not know keeps them.
    cbMetod = platform::controls::list(
        gbOrderForm, "cbMetod", {kProduction, kImport, kRemark, kCommission, u"Ввезен в РФ из стран ЕАЭС"_s});
    cbMetod->setToolTip(u"Способ выпуска товаров в оборот"_s);
    cbOplata =
        platform::controls::list(gbOrderForm, "cbOplata", {u"Оплата по эмиссии"_s, u"Оплата по нанесению"_s});
    cbOplata->setCurrentIndex(0);
    // Until the product group's options enable it.
    cbOplata->setEnabled(false);
    cbSposobKM =
        platform::controls::list(gbOrderForm, "cbSposobKM", {u"Автоматически"_s, u"Пользователем"_s});
    cbSposobKM->setToolTip(u"Способ формирования серийного номера"_s);
    cbSposobKM->setEnabled(false);
    btnAddGtin = platform::make<QToolButton>(gbOrderForm, "btnAddGtin");
    btnAddGtin->setText(AddGtinZakaz->text());
    btnZakasCreate = platform::controls::button(gbOrderForm, "btnZakasCreate", u"Создать заказ (ы)"_s);
    btnZakasCreate->setEnabled(false);

    first->addWidget(caption(gbOrderForm, u"ГТИН:"_s, cbGtin));
    first->addWidget(cbGtin);
    first->addWidget(caption(gbOrderForm, u"Количество:"_s, edQuantity));
    first->addWidget(edQuantity);
    first->addWidget(cbShort);
    first->addWidget(caption(gbOrderForm, u"Тип кода: "_s, cbTipKM));
    first->addWidget(cbTipKM);
    first->addWidget(btnAddGtin);
    first->addStretch();
    second->addWidget(caption(gbOrderForm, u"Способ выпуска: "_s, cbMetod));
    second->addWidget(cbMetod);
    second->addWidget(caption(gbOrderForm, u"Способ оплаты:"_s, cbOplata));
    second->addWidget(cbOplata);
    second->addWidget(caption(gbOrderForm, u"Номера КМ: "_s, cbSposobKM));
    second->addWidget(cbSposobKM);
    second->addStretch();
    second->addWidget(btnZakasCreate);
    formBox->addLayout(first);
    formBox->addLayout(second);

    // Serial numbers typed by the user; the method box that shows it stays disabled.
    Panel16 = platform::make<QFrame>(gbOrderForm, "Panel16");
    auto* serials = new QVBoxLayout(Panel16);
    serials->setContentsMargins(0, 0, 0, 0);
    sgSN = new platform::StringGrid(Panel16);
    sgSN->setObjectName(u"sgSN"_s);
    sgSN->setMinimumHeight(4 * 18);
    serials->addWidget(sgSN);
    Panel16->hide();
    formBox->addWidget(Panel16);

    gbDopRek = platform::make<QGroupBox>(gbOrderForm, "gbDopRek");
    gbDopRek->setTitle(u"Дополнительные (не обязательные) реквизиты"_s);
    auto* dop = new QHBoxLayout(gbDopRek);
    // The box is only 46 pixels high: the title and one line of fields.
    dop->setContentsMargins(6, 0, 6, 2);
    edID = platform::controls::edit(gbDopRek, "edID");
    edID->setToolTip(u"Идентификатор производственного заказа"_s);
    dop->addWidget(caption(gbDopRek, u"Идентификатор: "_s, edID));
    dop->addWidget(edID, 1);
    pProdInn = platform::make<QFrame>(gbDopRek, "pProdInn");
    auto* owner = new QHBoxLayout(pProdInn);
    owner->setContentsMargins(0, 0, 0, 0);
    edProdInn = platform::controls::edit(pProdInn, "edProdInn");
    edProdInn->setMaxLength(12);
    edProdInn->setToolTip(u"ИНН владельца карточки товара"_s);
    owner->addWidget(caption(pProdInn, u"ИНН владельца: "_s, edProdInn));
    owner->addWidget(edProdInn);
    dop->addWidget(pProdInn);
    formBox->addWidget(gbDopRek);
    showProdInn(false);
    // Never shown: it keeps the id of the last accepted order until tmr2Timer names it in the tray
    // message.
    edZakaz = platform::controls::edit(this, "edZakaz");
    edZakaz->hide();
    box->addWidget(gbOrderForm);

    // The new-order grid below the order group, under the count of the cards listed.
    pSgNew = platform::make<QFrame>(tab, "pSgNew");
    pSgNew->setFrameShape(QFrame::StyledPanel);
    auto* sgNewBox = new QVBoxLayout(pSgNew);
    sgNew = platform::make<platform::StringGrid>(pSgNew, "sgNew");
    // Adding the panel to this layout moves it from the form into pSgNew, so it appears and
    // disappears together with the grid.
    sgNewBox->addWidget(form.pColGtin);
    form.pColGtin->show();
    sgNewBox->addWidget(sgNew);
    pSgNew->hide();

    // The shortcut sits on an action of the form with window context, so F2 works wherever the
    // focus is. The slot therefore checks for itself that the order tab is open.
    actionAddGtinZakaz = new QAction(AddGtinZakaz->text(), &form);
    actionAddGtinZakaz->setObjectName(u"actionAddGtinZakaz"_s);
    actionAddGtinZakaz->setShortcut(QKeySequence(Qt::Key_F2));
    actionAddGtinZakaz->setShortcutContext(Qt::WindowShortcut);
    form.addAction(actionAddGtinZakaz);

    platform::StringGrid* grid = sgNew;
    grid->setDefaultRowHeight(18);
    grid->setMinimumHeight(8 * 18);
    grid->setCellStyle([this](int col, int row, int role) { return drawCell(col, row, role); });
    // Only the quantity can be edited, and only after sgNewDblClick has switched editing on.
    grid->setCanEdit([](int col, int) { return col == kQuantity; });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    pmNew = platform::make<QMenu>(this, "pmNew");
    MenuItem1 = pmNew->addAction(u"Удалить"_s);
    MenuItem1->setObjectName(u"MenuItem1"_s);

    tmZakaz = new QTimer(this);
    tmZakaz->setObjectName(u"tmZakaz"_s);
    tmr2 = new QTimer(this);
    tmr2->setObjectName(u"tmr2"_s);
    tmr2->setSingleShot(true);

    connect(AddGtinZakaz, &QAction::triggered, this,
            platform::guarded(this, &TOrderEntry::actionAddGtinZakazExecute));
    connect(actionAddGtinZakaz, &QAction::triggered, this,
            platform::guarded(this, &TOrderEntry::actionAddGtinZakazExecute));
    connect(btnAddGtin, &QToolButton::clicked, this,
            platform::guarded(this, &TOrderEntry::actionAddGtinZakazExecute));
    connect(btnZakasCreate, &QPushButton::clicked, this,
            platform::guarded(this, &TOrderEntry::btnZakasCreateClick));
    // activated comes only from the user's choice, so setting this box or the code type box from
    // code does not run its handler. cbSposobKM listens to currentIndexChanged and reacts to both.
    connect(cbMetod, &QComboBox::activated, this, platform::guarded([this](int) { cbMetodChange(); }));
    connect(cbSposobKM, &QComboBox::currentIndexChanged, this,
            platform::guarded([this](int) { cbSposobKMChange(); }));
    connect(cbTipKM, &QComboBox::activated, this, platform::guarded([this](int) { cbTipKMSelect(); }));
    connect(cbShort, &QCheckBox::toggled, this, platform::guarded([this](bool) { cbShortClick(); }));
    platform::onLeave(edQuantity, platform::guarded(this, &TOrderEntry::edQuantityExit), false);
    platform::routeTypedKeys(edProdInn, [this](QChar& key) { edProdInnKeyPress(key); });
    connect(edProdInn, &QLineEdit::editingFinished, this,
            platform::guarded(this, &TOrderEntry::edProdInnExit));
    connect(form.edFIO, &QLineEdit::textChanged, this,
            platform::guarded([this](const QString&) { edFIOChange(); }));
    connect(grid, &platform::StringGrid::cellClicked, this,
            platform::guarded([this](int, int) { sgNewClick(); }));
    connect(grid, &platform::StringGrid::cellDoubleClicked, this,
            platform::guarded([this](int, int) { sgNewDblClick(); }));
    connect(grid, &platform::StringGrid::cellEdited, this, platform::guarded([this](int col, int row) {
                // The quantity takes digits only.
                if (col != kQuantity)
                    return;
                QString text = sgNew->Cells(col, row);
                text.removeIf([](QChar c) { return !c.isDigit(); });
                // The cell is written again only when a character was dropped: "12a3" becomes
                // "123", while "123" is left alone.
                if (text != sgNew->Cells(col, row))
                    sgNew->setCells(col, row, text);
            }));
    connect(grid, &QWidget::customContextMenuRequested, this, platform::guarded([this](const QPoint& at) {
                if (sgNew->RowCount() > 1)
                    pmNew->popup(sgNew->viewport()->mapToGlobal(at));
            }));
    connect(MenuItem1, &QAction::triggered, this, platform::guarded(this, &TOrderEntry::MenuItem1Click));
    connect(tmZakaz, &QTimer::timeout, this, platform::guarded(this, &TOrderEntry::tmZakazTimer));
    connect(tmr2, &QTimer::timeout, this, platform::guarded(this, &TOrderEntry::tmr2Timer));
}

// Empty or unreadable text becomes 0 and a quantity above the limit is lowered to 150000; both put
// the focus back into the field. A typed 0 passes here and is refused only by CheckLines when the
// orders are created.
void TOrderEntry::edQuantityExit()
{
    bool whole = false;
    const int quantity = edQuantity->text().trimmed().toInt(&whole);
    if (!whole) {
        platform::prompt().showMessage(u"Введите количество кодов для заказа"_s);
        edQuantity->setText(u"0"_s);
        edQuantity->setFocus();
    } else if (quantity > kMaxQuantity) {
        platform::prompt().showMessage(
            u"Одна товарная позиция (КТ, GTIN) в одном заказе не должна превышать 150000 "_s);
        edQuantity->setText(QString::number(kMaxQuantity));
        edQuantity->setFocus();
    }
}

// The height of the box is fixed by hand, so it has to be set again whenever the owner field comes
// or goes. For that reason the field is shown and hidden only through this method.
void TOrderEntry::showProdInn(bool on)
{
    pProdInn->setVisible(on);
    // The box's own height, unless its fields need more with the desktop's font.
    gbDopRek->setFixedHeight(std::max(on ? 64 : 46, gbDopRek->minimumSizeHint().height()));
}

// ---- group options

void TOrderEntry::SetGruppOptions()
{
    {
        // The toggled signal is held back, so the reset for a new group does not pass for a choice
        // of the user.
        const QSignalBlocker quiet(cbShort);
        cbShort->setChecked(false);
    }
    cbShort->hide();
    edQuantity->setFixedWidth(169);
    const QString group = Shoes::KodTG;
    const QString groupCaption =
        MainParts && MainParts->cbGrupp ? MainParts->cbGrupp->currentText() : QString();
    // A group without a table row keeps the lists of the group before it. The short code box, the
    // field width and the code type selection are reset in any case.
    if (const std::optional<GroupOptions> o = GroupOptionsFor(group, groupCaption)) {
        replaceItems(cbTipKM, o->codeTypes, 0);
        // Filling the list does not run cbMetodChange, so the owner field and the payment rules
        // tied to a method are not applied at this point.
        replaceItems(cbMetod, o->methods, o->methodIndex);
        // Index 1 is payment on application, index 0 payment on emission. Only index 0 makes the
        // order body carry a payment type, so a disabled box still decides what is sent.
        cbOplata->setCurrentIndex(o->paymentEnabled ? 1 : 0);
        cbOplata->setEnabled(o->paymentEnabled);
        if (o->shortBox) {
            cbShort->show();
            edQuantity->setFixedWidth(49);
        }
    }
    cbTipKM->setCurrentIndex(cbTipKM->count() > 0 ? 0 : -1);
    cbTipKM->setEnabled(group != u"shoes"_s && group != u"tires"_s && group != u"furslp"_s);
}

// Applies what depends on the release method: the owner field, the payment and, for radio and
// gadgets, the code types. The three methods that show the owner field are the ones for which
// BuildBodies sends the owner's INN.
void TOrderEntry::cbMetodChange()
{
    const QString method = cbMetod->currentText();
    const QString group = Shoes::KodTG;
    static const QStringList noOwner = {u"tires"_s, u"furslp"_s, u"water"_s, u"nabeer"_s};
    showProdInn((method == kRemark || method == kRemains || method == kReapply) && !noOwner.contains(group));
    // The same four groups have paymentEnabled false in the group table, and the two lists have to
    // stay in step. For them the payment box is left as it is unless the method is kReapply.
    static const QStringList fixedPayment = {u"lp"_s, u"shoes"_s, u"tires"_s, u"perfumery"_s};
    if (method == kReapply) {
        cbOplata->setCurrentIndex(0);
        cbOplata->setEnabled(false);
    } else if (!fixedPayment.contains(group)) {
        cbOplata->setCurrentIndex(1);
        cbOplata->setEnabled(true);
    }
    // These two groups override the choices above. Under kReapply only single units are offered
    // and the owner field shows; any other method offers sets and group packs as well and hides
    // the field again. The second call of showProdInn therefore has to come after the first.
    if (group == u"radio"_s || group == u"gadgets"_s) {
        if (method == kReapply) {
            replaceItems(cbTipKM, {kUnit}, 0);
            cbTipKM->setEnabled(false);
            showProdInn(true);
        } else {
            replaceItems(cbTipKM, {kUnit, kSet, kGroupPack}, 0);
            cbTipKM->setEnabled(true);
            showProdInn(false);
        }
    }
}

QString TOrderEntry::TemplateId() const
{
    return OrderEntry::TemplateId(Shoes::KodTG, cbShort->isChecked());
}

void TOrderEntry::cbShortClick()
{
    // This only warns. The tick stays, and TemplateId then gives the template of the short code.
    if (cbShort->isChecked())
        platform::prompt().showMessage(
            u"Укороченный код настоятельно не рекомендуется, так как не каждый контрагент его принимает. Подумайте..."_s);
}

void TOrderEntry::cbTipKMSelect()
{
    if (SUZ_Unit::GridMode == SessionGrid::Mode::ZAKAZ)
        return;
    const bool setWithItems = cbTipKM->currentText() == kSetWithItems;
    // BuildBodies sends the generated set id as the identifier of a set with attachments, so a
    // text typed here would not be used for it.
    edID->setEnabled(!setWithItems);
    if (setWithItems) {
        platform::paintBase(edID, QGuiApplication::palette().color(QPalette::Button));
    } else {
        platform::paintNormal(edID);
    }
    // The card list shows only the cards of the chosen kind; "то" is part of every
    // other kind's title ("Единица товара").
    TOrderTable* table = orderTable();
    if (!table)
        return;
    // Both kinds of set look for "Набор", because the longer caption would not match cards titled
    // as plain sets.
    const QString type = cbTipKM->currentText();
    const QString kind = type == kSet || type == kSetWithItems ? kSet
                         : type == kKit || type == kGroupPack  ? type
                                                               : u"то"_s;
    TSUZ_Form& f = m_form;
    // The filter works by filling in the order table's own search fields and pressing its button.
    // The fields are emptied afterwards, so the search text does not stay behind as if the user
    // had typed it.
    table->cbSearch->setCurrentIndex(table->cbSearch->findText(u"Тип карточки"_s));
    table->edSearch->setText(kind);
    table->sbSearchClick();
    table->edSearch->clear();
    table->cbSearch->setCurrentIndex(0);
    // The rows have changed under the old selection, so the first card is selected and its click
    // handler is called by hand.
    if (f.sgZakaz->RowCount() > 1) {
        f.sgZakaz->setRow(1);
        f.sgZakazClick();
    }
}

void TOrderEntry::cbSposobKMChange()
{
    Panel16->setVisible(cbSposobKM->currentIndex() == 1);
}

// The key is not yet part of the text, so the check runs on text plus key, and only when that
// makes 10 or 12 digits, the two lengths of an INN. With 10 digits present, an eleventh leaves the
// colour as it was until the field is left.
void TOrderEntry::edProdInnKeyPress(QChar& key)
{
    // Backspace arrives as character 8. It shortens the number, so the field turns pink without a
    // check.
    if (key == QChar(8)) {
        platform::paintBase(edProdInn, kLightPink);
        return;
    }
    if (!key.isDigit()) {
        // A null character drops the key, so it never reaches the field.
        key = QChar();
        return;
    }
    const QString text = edProdInn->text();
    if (text.size() == 9 || text.size() == 11) {
        if (Shoes::CheckINN(text + key))
            platform::paintNormal(edProdInn);
        else
            platform::paintBase(edProdInn, kLightPink);
    }
}

// Judges the finished text, including pasted text that never went through the key handler. It only
// colours the field: a number that fails the check is not removed, and an empty one is allowed.
void TOrderEntry::edProdInnExit()
{
    const QString text = edProdInn->text();
    if (text.isEmpty())
        return;
    if (Shoes::CheckINN(text))
        platform::paintNormal(edProdInn);
    else
        platform::paintBase(edProdInn, kLightPink);
}

void TOrderEntry::edFIOChange()
{
    if (m_form.edFIO->text().isEmpty())
        platform::paintBase(m_form.edFIO, kLightPink);
    else
        platform::paintNormal(m_form.edFIO);
}

// ---- the new-order grid

void TOrderEntry::fitColumns()
{
    platform::StringGrid& g = *sgNew;
    for (int col = 0; col < g.ColCount(); ++col)
        SUZ_Unit::AutoSizeZakazGridColumn(g, col);
}

// Meant for the first line only: setting one row discards any lines present. Ten columns are set
// before the titles because GridTitles gives ten texts, and this also replaces the narrower shape
// left by an imported list.
void TOrderEntry::setUpGrid()
{
    platform::StringGrid& g = *sgNew;
    pSgNew->show();
    g.setColCount(kColumns);
    g.setRowCount(1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setShowGrid(true);
    g.setRows(0, GridTitles(Shoes::KodTG));
}

void TOrderEntry::actionAddGtinZakazExecute()
{
    TSUZ_Form& f = m_form;
    // F2 reaches this slot from any tab of the form, so it does nothing unless the order tab is
    // the current one.
    if (f.PageControl1->currentWidget() != m_tab)
        return;
    // An imported card-owner list takes no added lines (its menu item is disabled
    // then; the button and F2 obey the same rule).
    if (m_sending || (SUZ_Unit::GridMode == SessionGrid::Mode::INN_EXCEL && sgNew->RowCount() > 1))
        return;
    platform::Prompt& prompt = platform::prompt();
    QString gtin = cbGtin->currentText();
    if (gtin.isEmpty()) {
        prompt.showMessage(u"Вы не ввели GTIN, который хотите добавить в заказ!"_s);
        cbGtin->setFocus();
        return;
    }
    // Only a 13-character GTIN is completed here: "4601234567890" becomes "04601234567890" and is
    // shown so in the field. Shorter ones are refused, although CheckLines would pad them in an
    // imported list. A field of blanks ends up empty and gets the length message.
    gtin = gtin.trimmed();
    if (gtin.size() == 13) {
        gtin.prepend(u'0');
        cbGtin->setEditText(gtin);
    }
    if (gtin.size() < 14) {
        prompt.showMessage(u"Длина GTIN должна быть 14 символов!"_s);
        cbGtin->setFocus();
        return;
    }
    const QString method = cbMetod->currentText();
    const QString codeType = cbTipKM->currentText();
    // This test needs the 14-character form, so it stands after the padding. It applies the rules
    // of CheckTechnical early, while just one GTIN is concerned.
    if (IsTechnicalGtin(gtin)) {
        if (method == kProduction || method == kImport) {
            prompt.showMessage(
                u"Вы добавляете ГТИН технической карточки!\r\nСпособ выпуска для него может быть только "
                u"ПЕРЕМАРКИРОВКА"_s);
            // Some groups, such as milk, do not offer this method. findText then gives -1 and the
            // box keeps its choice.
            const int remark = cbMetod->findText(kRemark);
            if (remark >= 0)
                cbMetod->setCurrentIndex(remark);
            cbMetod->setFocus();
            return;
        }
        if (codeType == kSet || codeType == kSetWithItems) {
            prompt.showMessage(
                u"Вы добавляете ГТИН технической карточки. Он не может использоваться для наборов"_s);
            cbTipKM->setCurrentIndex(std::max(0, cbTipKM->findText(kUnit)));
            cbTipKM->setFocus();
            return;
        }
    }
    platform::StringGrid& g = *sgNew;
    // Taken before setUpGrid or a new row changes the count; the steps below depend on whether
    // there were lines at the start.
    const bool hasLines = g.RowCount() > 1;
    // An imported list has fewer columns than lines added here: the grid is widened
    // to the full titles, its lines stay.
    if (hasLines && g.ColCount() < kColumns) {
        const int had = g.ColCount();
        const QStringList titles = GridTitles(Shoes::KodTG);
        g.setColCount(kColumns);
        for (int col = had; col < kColumns && col < titles.size(); ++col)
            g.setCells(col, 0, titles[col]);
    }
    if (hasLines && method != g.Cells(kMethod, 1)) {
        cbMetod->setFocus();
        SUZ_Unit::MessageDlgCenter(
            u"Способ выпуска товаров в пределах одного заказа должен быть одинаков: "_s + g.Cells(kMethod, 1),
            platform::MsgType::Error, platform::Button::OK);
        return;
    }
    const QString tooMany = u"Количество GTIN в одном заказе не должно превышать 150000!"_s;
    int quantity = ReadQuantity(edQuantity->text());
    // An excessive quantity is lowered, not refused: the field is corrected too, and the line is
    // added with 150000.
    if (quantity > kMaxQuantity) {
        prompt.showMessage(tooMany);
        edQuantity->setText(QString::number(kMaxQuantity));
        quantity = kMaxQuantity;
    }
    pSgNew->show();
    btnZakasCreate->setEnabled(true);
    // A match in GTIN, method and code type raises the quantity of that line and ends here. When
    // the sum passes the limit, the typed quantity replaces the old one: 100000 plus 60000 leaves
    // 60000.
    if (const int line = hasLines ? MergeLine(g, gtin, method, codeType) : -1; line > 0) {
        const Merged merged = MergeQuantity(ReadQuantity(g.Cells(kQuantity, line)), quantity);
        if (merged.overflow)
            prompt.showMessage(tooMany);
        g.setCells(kQuantity, line, QString::number(merged.quantity));
        return;
    }
    // The title row is not counted. The limit of 1000 lines corresponds to the 100 orders of ten
    // named in the message.
    if (hasLines && g.RowCount() - 1 >= kMaxLines) {
        prompt.showMessage(u"Одновременно можно создать не более 100 заказов\r\nСоздайте заказы, получите и "
                           u"продолжите создание оставшихся"_s);
        return;
    }
    if (!hasLines)
        setUpGrid();
    // With the titles in row 0, the old row count is both the index of the new row and its line
    // number.
    const int row = g.RowCount();
    g.setRowCount(row + 1);
    // A grid of the title row alone cannot hold it fixed: it becomes fixed with the
    // first line.
    if (g.FixedRows() < 1)
        g.setFixedRows(1);
    g.setCells(kNumber, row, QString::number(row));
    g.setCells(kGtin, row, gtin);
    g.setCells(kMethod, row, method);
    // The field's text is written as typed; if it was above the limit, it has already been
    // replaced by 150000.
    g.setCells(kQuantity, row, edQuantity->text().trimmed());
    g.setCells(kCodeType, row, codeType);
    if (codeType == kSetWithItems) {
        // Adding the offset from UTC turns the seconds into local time, for instance 10800 more at
        // UTC+3. The row number in the id keeps apart two sets added within the same second.
        const QDateTime now = QDateTime::currentDateTime();
        g.setCells(kSetId, row, SetId(row, now.toSecsSinceEpoch() + now.offsetFromUtc()));
        // GridTitles leaves this title blank, so it appears only once the grid holds a set with
        // attachments.
        g.setCells(kSetId, 0, u"Id набора"_s);
    }
    platform::StringGrid& cards = *f.sgZakaz;
    // sgZakaz shows different lists at different times, and only in this mode are its rows cards.
    // In other modes the line gets no name or attributes.
    if (SUZ_Unit::GridMode == SessionGrid::Mode::GTIN) {
        for (int c = 1; c < cards.RowCount(); ++c) {
            if (cards.Cells(kGtin, c) != gtin)
                continue;
            g.setCells(kName, row, cards.Cells(2, c));
            // The list may be too narrow for the mark, so it is widened first. RemoveLines relies
            // on this column when it takes the mark away again.
            if (cards.ColCount() <= kOrderedMark)
                cards.setColCount(kOrderedMark + 1);
            cards.setCells(kOrderedMark, c, u"1"_s);
            if (const auto columns = CardAttributeColumns(Shoes::KodTG))
                for (int i = 0; i < 3; ++i)
                    g.setCells(6 + i, row, cards.Cells((*columns)[size_t(i)], c));
            break;
        }
    }
    fitColumns();
    f.sbClearZ->show();
    f.sbDelString->show();
    // Comes last because it reads the GTIN, the quantity and the set id back from the finished
    // line.
    if (codeType == kSetWithItems)
        addSetComponents(row);
}

// Asks the national catalogue for the contents of the set in setRow and appends one line per
// component. If that fails, the set line stays in the grid and the message says what the user can
// do.
void TOrderEntry::addSetComponents(int setRow)
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *sgNew;
    SUZ_Unit::SuzAnswer a;
    {
        // The inner block ends the hourglass with the request, so the messages below appear with
        // the normal cursor.
        platform::ScopedHourglass busy;
        a = SUZ_Unit::GetProductNK(g.Cells(kGtin, setRow), Shoes::TokenCRPT);
    }
    const SetCard card = ReadSetCard(a.code, a.text, g.Cells(kQuantity, setRow));
    if (!card.message.isEmpty()) {
        if (card.centred)
            SUZ_Unit::MessageDlgCenter(card.message, platform::MsgType::Error, platform::Button::OK);
        else
            platform::prompt().showMessage(card.message);
        return;
    }
    // The components are looked up in the unfiltered card list, so a card the search
    // has filtered out of the order grid is found too. The ordered mark goes to the
    // order grid's row of the same GTIN while that grid shows the card list: after a
    // search its rows no longer stand at the list's indices.
    const TOrderTable* table = orderTable();
    const platform::StringGrid* cards = table ? table->sgTovarShad : nullptr;
    platform::StringGrid& shown = *f.sgZakaz;
    static const QStringList withAttributes = {u"softdrinks"_s, u"lp"_s, u"chemistry"_s};
    const QString setId = g.Cells(kSetId, setRow);
    for (const SetComponent& c : card.components) {
        // No number is written for a component. RemoveLines tells components from numbered lines
        // by that blank cell after a partly failed sending. The line limit is not tested here, so
        // CheckLines has to refuse a grid that components have made too long.
        const int row = g.RowCount();
        g.setRowCount(row + 1);
        g.setCells(kGtin, row, c.gtin);
        g.setCells(kMethod, row, cbMetod->currentText());
        g.setCells(kQuantity, row, QString::number(c.quantity));
        g.setCells(kCodeType, row, kUnit);
        // This shared id is the only tie between a component and its set, and BuildBodies gathers
        // the order by it.
        g.setCells(kSetId, row, setId);
        for (int r = 1; cards && r < cards->RowCount(); ++r) {
            if (cards->Cells(kGtin, r) != c.gtin)
                continue;
            g.setCells(kName, row, cards->Cells(2, r));
            if (withAttributes.contains(Shoes::KodTG))
                if (const auto columns = CardAttributeColumns(Shoes::KodTG))
                    for (int i = 0; i < 3; ++i)
                        g.setCells(6 + i, row, cards->Cells((*columns)[size_t(i)], r));
            // The mode is tested in the loop condition, so outside the card list no row is
            // touched. The name and attributes above are copied in any mode.
            for (int z = 1; SUZ_Unit::GridMode == SessionGrid::Mode::GTIN && z < shown.RowCount(); ++z) {
                if (shown.Cells(kGtin, z) != c.gtin)
                    continue;
                if (shown.ColCount() <= kOrderedMark)
                    shown.setColCount(kOrderedMark + 1);
                shown.setCells(kOrderedMark, z, u"1"_s);
                break;
            }
            break;
        }
    }
    fitColumns();
}

void TOrderEntry::MenuItem1Click()
{
    // While orders go out, their bodies refer to lines by row number; deleting a line would make
    // those numbers point at other lines.
    if (m_sending)
        return;
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *sgNew;
    const int row = g.Row();
    if (row < 1 || row >= g.RowCount())
        return;
    // Passing true numbers all lines left, components included. RemoveLines also clears the
    // ordered marks in the card list, which is why that grid is repainted next.
    const int left = RemoveLines(g, {row}, f.sgZakaz, true);
    f.sgZakaz->viewport()->update();
    // With the last line gone, the form returns to the state it has after a successful sending: no
    // grid shown and nothing to create.
    if (left == 0) {
        SUZ_Unit::ClearSgNew(g, f.sbClearZ, f.sbDelString, AddGtinZakaz, *f.sgZakaz);
        pSgNew->hide();
        btnZakasCreate->setEnabled(false);
    }
}

void TOrderEntry::sgNewDblClick()
{
    platform::StringGrid& g = *sgNew;
    // The second click of a double click comes after the first one has switched editing off, so
    // editing stays on. In another column this switches it off.
    g.setEditable(g.Col() == kQuantity);
}

void TOrderEntry::sgNewClick()
{
    sgNew->setEditable(false);
    // drawCell colours the whole current row, so moving to another row changes more than the
    // clicked cell and the visible part is repainted.
    sgNew->viewport()->update();
}

// An empty value leaves the grid's own drawing in place. Titles are centred and dark blue, numbers
// and quantities stand to the right, and the current row is highlighted from column 1 on, so the
// number column keeps its look.
QVariant TOrderEntry::drawCell(int col, int row, int role) const
{
    const platform::StringGrid& g = *sgNew;
    if (role == Qt::TextAlignmentRole) {
        if (row == 0)
            return int(Qt::AlignCenter);
        return int((col == 0 || col == kQuantity ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (row == 0)
        return role == Qt::ForegroundRole ? QVariant(QColor(0, 0, 128)) : QVariant();
    if (col < 1 || row != g.Row() || g.RowCount() < 2)
        return {};
    if (role == Qt::BackgroundRole)
        return g.palette().color(QPalette::Highlight);
    if (role == Qt::ForegroundRole)
        return QColor(Qt::white);
    return {};
}

// ---- order creation

void TOrderEntry::btnZakasCreateClick()
{
    if (m_sending)
        return;
    // From here on the session checks and the orders wait for answers, which lets
    // other events run: nothing may order, add or delete lines meanwhile.
    const QScopedValueRollback sending(m_sending, true);
    TSUZ_Form& f = m_form;
    platform::Prompt& prompt = platform::prompt();
    platform::StringGrid& g = *sgNew;
    f.lbErr->clear();
    if (f.edIdConnect->text().isEmpty()) {
        prompt.showMessage(u"Необходимо заполнить идентификатор соединения"_s);
        platform::paintBase(f.edIdConnect, QColor(255, 0, 0));
        f.edIdConnect->setFocus();
        return;
    }
    // Has to come before CheckTechnical: the padding gives a 13-character GTIN beginning with "29"
    // the leading zero by which technical cards are recognised.
    if (const auto refused = OrderCreate::CheckLines(g)) {
        prompt.showMessage(refused->message);
        if (refused->row > 0)
            g.setRow(refused->row);
        return;
    }
    const QString groupCaption =
        MainParts && MainParts->cbGrupp ? MainParts->cbGrupp->currentText() : QString();
    // Stops even though the method has been corrected, so the user sees the change and has to
    // press again. The forced method passes on that second press, unless a technical GTIN belongs
    // to a set.
    if (const auto technical = OrderCreate::CheckTechnical(g, cbMetod->currentText(), groupCaption)) {
        prompt.showMessage(technical->message);
        if (!technical->forcedMethod.isEmpty()) {
            const int forced = cbMetod->findText(technical->forcedMethod);
            if (forced >= 0)
                cbMetod->setCurrentIndex(forced);
        }
        if (technical->resetCodeType)
            cbTipKM->setCurrentIndex(cbTipKM->count() > 0 ? 0 : -1);
        return;
    }
    // Only a warning: the sending goes on after it, whatever the balance.
    const QString warning = OrderCreate::CostWarning(g, f.lbBalans->text());
    if (!warning.isEmpty())
        SUZ_Unit::MessageDlgCenter(warning, platform::MsgType::Warning, platform::Button::OK);
    // A failed connection check stops here, as it does for the order list: the check
    // has said why.
    if (!f.btnProverkaClick())
        return;
    if (f.edToken->text().isEmpty()) {
        prompt.showMessage(SUZ_Unit::kNoSuzToken);
        return;
    }
    const int lines = g.RowCount() - 1;
    const auto yes = platform::Button::Yes | platform::Button::No;
    if (lines > 10) {
        // Rounds up: 11 lines give 2, 20 give 2 and 21 give 3. Only lines are counted here;
        // BuildBodies starts a new order for each set and each owner, which can raise the real
        // number.
        const int orders = (lines + 9) / 10;
        if (prompt.messageBox(
                u"Количество позиций в одном заказе не может превышать 10 (Один заказ - 10 GTIN). "
                u"Создаем "_s +
                    QString::number(orders) + u"  заказов?"_s,
                u"Подтверждение создания нескольких заказов"_s, yes,
                platform::MsgType::Confirmation) != platform::ModalResult::Yes)
            return;
    }
    const TOptionSUZform* options = OptionSUZform;
    // The option suppresses this question and the one about the ready message in CreateOrder. The
    // question about several orders above is asked regardless.
    const bool quiet = options && options->cbDialog->isChecked();
    if (!quiet && prompt.messageBox(u"Вы уверены, что хотите создать заказ в СУЗ?"_s,
                                    u"Подтверждение создания заказа"_s, yes,
                                    platform::MsgType::Confirmation) != platform::ModalResult::Yes)
        return;

    OrderCreate::BodyOptions o;
    o.kodTG = Shoes::KodTG;
    o.method = cbMetod->currentText();
    o.paymentIndex = cbOplata->currentIndex();
    o.productionOrderId = edID->text();
    o.ownerInn = edProdInn->text();
    o.templateId = TemplateId();
    // Both conditions are needed: an imported list in a group other than toys is ordered as
    // ordinary lines.
    o.ownerList = SUZ_Unit::GridMode == SessionGrid::Mode::INN_EXCEL && Shoes::KodTG == u"toys"_s;
    // All bodies exist before the first is sent. Their row numbers refer to the grid as it stands
    // now and hold because m_sending keeps the lines unchanged.
    const OrderCreate::Bodies built = OrderCreate::BuildBodies(g, o);
    if (!built.message.isEmpty()) {
        prompt.showMessage(built.message);
        return;
    }
    // The two lists run in parallel: rows[i] holds the grid lines ordered by bodies[i].
    std::vector<QString> bodies;
    std::vector<std::vector<int>> rows;
    for (const OrderCreate::Body& b : built.bodies) {
        bodies.push_back(b.text);
        rows.push_back(b.rows);
    }
    QString result;
    {
        // The grid's own tools stay off while the orders go out.
        const bool clear = f.sbClearZ->isEnabled(), del = f.sbDelString->isEnabled();
        // The tools get back the state they had before, instead of simply being switched on.
        f.sbClearZ->setEnabled(false);
        f.sbDelString->setEnabled(false);
        result = CreateOrder(bodies, rows);
        f.sbClearZ->setEnabled(clear);
        f.sbDelString->setEnabled(del);
    }
    if (result == u"OK"_s) {
        SUZ_Unit::ClearSgNew(g, f.sbClearZ, f.sbDelString, AddGtinZakaz, *f.sgZakaz);
        pSgNew->hide();
        btnZakasCreate->setEnabled(false);
        f.lbErr->setText(u"Все заказы успешно созданы в СУЗ. Дождитесь их обработки"_s);
        edProdInn->clear();
        platform::paintNormal(edProdInn);
        const QString inn = MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text().trimmed() : QString();
        // The settings are stored under the INN, so without one nothing is remembered. They are
        // written only after success and keep the choices that were actually sent.
        if (!inn.isEmpty()) {
            AppSettings::write(inn, QString::fromLatin1(OperatorSettings::PaymentType),
                               QString::number(cbOplata->currentIndex()));
            AppSettings::write(inn, QString::fromLatin1(OperatorSettings::ReleaseMethod),
                               QString::number(cbMetod->currentIndex()));
            AppSettings::write(inn, QString::fromLatin1(OperatorSettings::MethodText),
                               cbMetod->currentText());
        }
    }
    // Owner lines left after a refusal keep the list's mode (and its add lock), so a
    // second press sends them with their owners.
    if (o.ownerList && (result == u"OK"_s || g.RowCount() < 2)) {
        SUZ_Unit::GridMode = SessionGrid::Mode::GTIN;
        AddGtinZakaz->setEnabled(true);
    }
}

// Sends the bodies in order and stops at the first that is not signed or not answered with 200;
// those after it are not sent. "OK" therefore means that every order was accepted, while after
// "Error" some may still exist at the station.
QString TOrderEntry::CreateOrder(const std::vector<QString>& bodies,
                                 const std::vector<std::vector<int>>& rows)
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *sgNew;
    TSuzOrders* orders = orderTab();
    QProgressBar* progress = orders ? orders->pbStat : nullptr;
    f.lbErr->clear();
    setTextColor(f.lbErr, QColor(255, 0, 0));
    if (progress) {
        // One step more than there are orders, so each accepted order moves the bar by one: with
        // three it runs from 1 to 4.
        progress->setRange(1, int(bodies.size()) + 1);
        progress->setValue(1);
        progress->show();
    }
    const auto endProgress = [progress] {
        if (progress) {
            progress->setValue(progress->minimum());
            progress->hide();
        }
    };
    QString lastId;
    // Collects row numbers as they were before sending. Nothing is deleted between orders, so they
    // all stay valid until RemoveLines takes them out in one go.
    std::vector<int> accepted;
    for (size_t i = 0; i < bodies.size(); ++i) {
        Shoes::DataText = bodies[i];
        // The signature is made over exactly these bytes and the request sends the same ones;
        // converting or formatting the text again in between could break the match.
        const QByteArray body = bodies[i].toUtf8();
        SUZ_Unit::SuzAnswer a;
        bool signedOk = true;
        QString signature;
        try {
            // An order is signed or not sent: without a certificate the signing
            // routine names what is missing.
            const std::optional<QString> made = f.Create_X_Signature(body);
            // A missing signature and an empty one are treated alike: nothing is sent.
            signedOk = made && !made->isEmpty();
            signature = made.value_or(QString());
        } catch (const platform::SigningError& e) {
            platform::prompt().showMessage(QString::fromUtf8(e.what()));
            signedOk = false;
        }
        if (signedOk) {
            SUZ_Unit::SuzRequest r;
            r.method = u"POST"_s;
            r.pathAndQuery = u"/api/v3/order?omsId="_s + f.edOMS_ID->text();
            r.mimeType = u"application/json"_s;
            r.headers << u"Content-Type: application/json;charset=UTF-8"_s;
            r.clientToken = f.edToken->text();
            r.body = body;
            r.signature = signature;
            a = SUZ_Unit::SendSuz(r);
        }
        if (!signedOk || a.code != 200) {
            // A code other than 0 shows the station's own description of the error. Code 0 after a
            // signed request means that no answer came. Without a signature nothing is added,
            // because the signing step has already spoken.
            if (a.code != 0) {
                f.lbErr->setText(u"Ошибка создания заказа ("_s + QString::number(a.code) +
                                 u"). Описание: "_s + SUZ_Unit::SuzErrorDescription(a.text));
            } else if (signedOk) {
                const QString down = u"Станция управления заказами не доступна или отсутствует интернет"_s;
                f.lbErr->setText(down);
                SUZ_Unit::MessageDlgCenter(u"ПРОБЛЕМА!!!\r\n"_s + down, platform::MsgType::Error,
                                           platform::Button::OK);
            }
            // The orders already accepted are created and paid for: their lines leave
            // the grid, so a second press orders only the rest.
            if (!accepted.empty()) {
                // Passing false leaves the components without numbers. If sets with attachments
                // went out first and an ordinary order failed, the ordinary lines remain and are
                // numbered from 1.
                if (RemoveLines(g, accepted, f.sgZakaz, false) == 0) {
                    SUZ_Unit::ClearSgNew(g, f.sbClearZ, f.sbDelString, AddGtinZakaz, *f.sgZakaz);
                    pSgNew->hide();
                    btnZakasCreate->setEnabled(false);
                }
            }
            tmZakaz->stop();
            endProgress();
            return u"Error"_s;
        }
        const OrderCreate::Accepted ok = OrderCreate::ReadAccepted(a.text);
        if (i < rows.size())
            accepted.insert(accepted.end(), rows[i].begin(), rows[i].end());
        lastId = ok.orderId;
        edZakaz->setText(ok.orderId);
        f.lbErr->setText(u"Заказ "_s + ok.orderId + u"  успешно создан в системе"_s);
        if (!ok.expected.isEmpty()) {
            // Kept for the text shown after the loop. An order without an expected time leaves the
            // value of the one before it.
            m_lastExpected = ok.expected;
            bool readable = false;
            // Milliseconds, used directly as the timer interval. Text that cannot be read, or a
            // number beyond int, gives 0, and with 0 the timer is not started.
            const int interval = ok.expected.trimmed().toInt(&readable);
            tmZakaz->setInterval(readable ? interval : 0);
            // Restarted by each order that reports a time, so the wait is reckoned from the last
            // of them.
            m_waitStart = tickCount();
            if (!tmZakaz->isActive() && tmZakaz->interval() != 0)
                tmZakaz->start();
        }
        // The pause between orders keeps handling events, so buttons and F2 stay live here; the
        // m_sending guard makes them harmless.
        platform::pumpWait(500);
        if (progress)
            progress->setValue(std::min(progress->maximum(), progress->value() + 1));
        platform::pumpEvents();
    }

    SUZ_Unit::ClearSgNew(g, f.sbClearZ, f.sbDelString, AddGtinZakaz, *f.sgZakaz);
    pSgNew->hide();
    btnZakasCreate->setEnabled(false);
    const TOptionSUZform* options = OptionSUZform;
    // With the dialogs off nobody is asked about a message, so the timer stops, the stored id is
    // dropped and only the green text reports the last order.
    if (options && options->cbDialog->isChecked()) {
        tmZakaz->stop();
        edZakaz->clear();
        setTextColor(f.lbErr, QColor(0, 128, 0));
        f.lbErr->setText(u"В системе создан заказ № "_s + lastId);
    } else {
        const auto answer = platform::prompt().messageBox(
            u"\r\nУСПЕШНО!!!\r\n\r\nЗаказ "_s + lastId +
                u" создан в системе\r\nПримерное время подготовки заказа "_s +
                OrderCreate::WaitTimeText(m_lastExpected) +
                u"\r\n\r\nВы хотите получить сообщение о готовности?"_s,
            u"Предупреждение о готовности заказа"_s, platform::Button::Yes | platform::Button::No,
            platform::MsgType::Information);
        if (answer == platform::ModalResult::Yes) {
            // The time the user took to answer counts as waiting: of 45000 ms expected, an answer
            // after 20000 leaves 25000. If the time has already run out, the message comes after 1
            // second.
            const qint64 elapsed = tickCount() - m_waitStart;
            // Readable even if tmZakaz has fired in the meantime, because stopping a timer does
            // not change its interval.
            const int interval = tmZakaz->interval();
            tmr2->setInterval(elapsed > interval ? 1000 : int(interval - elapsed));
            tmZakaz->stop();
            tmr2->start();
        } else {
            // Without a wanted message tmr2 is never started, so the stored id has no further use.
            tmZakaz->stop();
            edZakaz->clear();
        }
    }
    endProgress();
    platform::pumpEvents();
    // Reached only when all orders were accepted; an error returns earlier and leaves the order
    // list as it was.
    if (orders)
        orders->btnStatusClick();
    return u"OK"_s;
}

void TOrderEntry::tmZakazTimer()
{
    // Nothing else happens when the time runs out. tmZakaz serves to hold the interval, from which
    // CreateOrder works out the start of tmr2.
    tmZakaz->stop();
}

void TOrderEntry::tmr2Timer()
{
    tmr2->stop();
    // The message rests on the expected time alone; the station is not asked first. The id has to
    // be read before the field is cleared below.
    platform::trayNotifier().balloon(u"Textorian сообщение!"_s,
                                     u"Заказ "_s + edZakaz->text() + u" готов к получению"_s,
                                     platform::BalloonKind::Info, 10000);
    edZakaz->clear();
    if (TSuzOrders* orders = orderTab())
        orders->btnStatusClick();
}
