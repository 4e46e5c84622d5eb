/*
 * Runs the WB supplies tab of the marketplace window: it lists assembly tasks, puts the checked
 * ones into a new or an existing supply, opens a supply with its marking codes and prints its
 * labels. The grid sgOzon is both display and working store, since later steps read task numbers
 * back from column 1; rows must therefore be filled before statuses, codes or titles are sought.
 * Unit.GridMode records what the grid holds and steers the double click and the title columns.
 * Unit.RowChecks, indexed by grid row, decides which tasks are sent or printed. The local base,
 * when open, supplies stored codes and product titles.
 */
#include "common/Hosts.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsText.h"
#include "marketplaces/FbsUnit.h"
#include "marketplaces/FbsWbTasks.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using FbsUnit::Grid;

namespace {

// The lists here all set this column count, even those that title fewer columns. The column
// indexes below must stay under it.
constexpr int kCols = 20;
constexpr int kCodeCol = 7;
constexpr int kQrCol = 18;

void say(const QString& text)
{
    platform::prompt().showMessage(text);
}

// "добавлен 1 заказ", "добавлены 2 заказа", "добавлены 5 заказов".
QString addedOrders(qsizetype count)
{
    // The singular follows the last digit except for numbers ending in 11: 21 gives "добавлен",
    // while 11 and 111 give "добавлены".
    const bool one = count % 10 == 1 && count % 100 != 11;
    return (one ? u"добавлен "_s : u"добавлены "_s) +
           FbsUnit::PluralRu(count, u"заказ"_s, u"заказа"_s, u"заказов"_s);
}

QString refusedSupply(const QString& id)
{
    return u"Неверный номер поставки: "_s + id;
}

QWidget* stripPanel(QWidget* parent, const char* name, int width, std::initializer_list<QWidget*> content)
{
    auto* p = platform::make<QWidget>(parent, name);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    // The widgets arrive with another parent; moving them into the panel makes them show, hide and
    // be destroyed with it.
    for (QWidget* w : content) {
        w->setParent(p);
        l->addWidget(w);
    }
    p->setFixedWidth(width);
    // A strip starts hidden, and the code that makes its action possible shows it later.
    p->hide();
    return p;
}

QSpinBox* copies(QWidget* parent, const char* name)
{
    auto* s = platform::make<QSpinBox>(parent, name);
    // At least one copy is guaranteed, which the print loops in sbQrPostClick rely on.
    s->setRange(1, 5);
    s->setValue(1);
    return s;
}

} // namespace

void TFbsForm::buildWbSupplies()
{
    auto* page = new QHBoxLayout(tsPostavka);
    gbMain = platform::make<QGroupBox>(tsPostavka, "gbMain");
    gbMain->setTitle(u"Поставки FBS"_s);
    auto* main = new QHBoxLayout(gbMain);
    SpeedButton24 = button(gbMain, "SpeedButton24", u"Новые сборочные задания"_s);
    sbAllZakaz = button(gbMain, "sbAllZakaz", u"Все заказы"_s);
    sbPost = button(gbMain, "sbPost", u"Поставки"_s);
    for (QPushButton* b : {SpeedButton24, sbAllZakaz, sbPost})
        main->addWidget(b);

    gbPostavka = platform::make<QGroupBox>(tsPostavka, "gbPostavka");
    auto* supply = new QHBoxLayout(gbPostavka);
    edNumberPostavka = edit(gbPostavka, "edNumberPostavka");
    edNumberPostavka->setReadOnly(true);
    edNumberPostavka->setMinimumWidth(140);
    sbClose = button(gbPostavka, "sbClose", u"Завершить работу с поставкой"_s);
    auto* print = platform::make<QGroupBox>(gbPostavka, "gbPrint");
    print->setTitle(u"Печать"_s);
    auto* printRows = new QHBoxLayout(print);
    sbQrPost = button(print, "sbQrPost", u"Распечатать этикетки"_s);
    pQrPost = stripPanel(print, "pQrPost", 160, {sbQrPost});
    // Undoes the hide in stripPanel. The strip still stays out of sight until its group gbPostavka
    // is shown.
    pQrPost->show();
    auto* options = new QVBoxLayout;
    ckPrintQr = check(print, "ckPrintQr", u"QR-код поставки"_s);
    ckPrintStick = check(print, "ckPrintStick", u"Стикер"_s);
    ckPrintKiz = check(print, "ckPrintKiz", u"Этикетку ЧЗ"_s);
    ckPrintQr->setChecked(true);
    ckPrintStick->setChecked(true);
    ckPrintKiz->setEnabled(false);
    sPrintQr = copies(print, "sPrintQr");
    sPrintStick = copies(print, "sPrintStick");
    for (auto [option, count] : {std::pair{ckPrintQr, sPrintQr}, std::pair{ckPrintStick, sPrintStick}}) {
        auto* line = new QHBoxLayout;
        line->addWidget(option);
        line->addWidget(count);
        auto* unit = platform::make<QLabel>(print, "lbCopies");
        unit->setText(u"Шт."_s);
        line->addWidget(unit);
        options->addLayout(line);
    }
    options->addWidget(ckPrintKiz);
    printRows->addWidget(pQrPost);
    printRows->addLayout(options);
    supply->addWidget(edNumberPostavka);
    supply->addWidget(sbClose);
    supply->addWidget(print);
    // gbMain and gbPostavka take turns on the tab: showSupplyPanel swaps to the supply,
    // sbCloseClick swaps back.
    gbPostavka->hide();
    page->addWidget(gbMain);
    page->addWidget(gbPostavka);
    page->addStretch();

    sbNewPostavkaWB = button(pKnopki, "sbNewPostavkaWB", u"Создать новую поставку"_s);
    pNewPostavkaWB = stripPanel(pKnopki, "pNewPostavkaWB", 163, {sbNewPostavkaWB});
    sbAddPostawkaWB = button(pKnopki, "sbAddPostawkaWB", u"Добавить в поставку"_s);
    cbPostawkaWB = list(pKnopki, "cbPostawkaWB");
    cbPostawkaWB->setMinimumWidth(250);
    pAddPostawkaWB = stripPanel(pKnopki, "pAddPostawkaWB", 424, {sbAddPostawkaWB, cbPostawkaWB});
    // The two strips go in right after the first item of the button row. With a layout of another
    // type the cast gives null, and they remain children of pKnopki without a place in its layout.
    if (auto* strip = qobject_cast<QHBoxLayout*>(pKnopki->layout())) {
        strip->insertWidget(1, pNewPostavkaWB);
        strip->insertWidget(2, pAddPostawkaWB);
    }

    connect(SpeedButton24, &QPushButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton24Click(); }));
    connect(sbAllZakaz, &QPushButton::clicked, this, platform::guarded([this](bool) { sbAllZakazClick(); }));
    connect(sbPost, &QPushButton::clicked, this, platform::guarded([this](bool) { sbPostClick(); }));
    connect(sbNewPostavkaWB, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbNewPostavkaWBClick(); }));
    connect(sbAddPostawkaWB, &QPushButton::clicked, this,
            platform::guarded([this](bool) { sbAddPostawkaWBClick(); }));
    connect(sbQrPost, &QPushButton::clicked, this, platform::guarded([this](bool) { sbQrPostClick(); }));
    connect(sbClose, &QPushButton::clicked, this, platform::guarded([this](bool) { sbCloseClick(); }));
    // The cell in the signal is ignored; sgOzonDblClick asks the grid for its row instead.
    connect(sgOzon, &platform::StringGrid::cellDoubleClicked, this,
            platform::guarded([this](int, int) { sgOzonDblClick(); }));
}

bool TFbsForm::wbOk(const QString& answer, int code, int expected)
{
    // The expected code differs by request: 200 for a read, 201 for a new supply. The failure is
    // reported here, so a caller simply returns on false. AddOrdersToSupply tests for 204 itself
    // because its message must also name the tasks.
    if (code == expected)
        return true;
    FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
    return false;
}

bool TFbsForm::wbTasksRead(const FbsUnit::WbTasksAnswer& read, const QString& answer, int code)
{
    // Call this after wbOk has accepted the code. A readable answer without tasks passes as well,
    // and the caller deals with the empty list.
    if (read.readable)
        return true;
    // An answer that could not be read is no empty list: it is told, and the rows shown
    // stay, as the OZON lists keep theirs.
    if (read.foreignId)
        say(FbsUnit::RefusedTaskText(read.refused));
    else
        FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
    return false;
}

void TFbsForm::SpeedButton24Click()
{
    // The tasks, their statuses and the open supplies are one operation: a stop in any
    // of its waits ends the rest, and the rows already listed stay.
    platform::ScopedHourglass busy;
    sgFbs->hide();
    sgOzon->show();
    // A list that failed (a 429 among them) ends the click: the next request would
    // spend the limit the answer asked to spare.
    if (!LoadNewWbOrders())
        return;
    platform::pumpEvents();
    // The flag is read after the events are pumped, since a stop pressed meanwhile is delivered by
    // that pump.
    if (platform::operationStopped())
        return;
    ListOpenWbSupplies();
}

void TFbsForm::sbAllZakazClick()
{
    LoadAllWbOrders();
}

void TFbsForm::ReverseRows()
{
    // Rows are swapped from both ends towards the middle, and the header in row 0 is not touched.
    // With five data rows, 1 and 5 change places, then 2 and 4, and row 3 stays. Only cell texts
    // move: Unit.RowChecks keeps its order, so a caller with mixed marks would have to move those
    // too.
    const int last = sgOzon->RowCount() - 1;
    sgOzon->beginUpdate();
    for (int top = 1, bottom = last; top < bottom; ++top, --bottom) {
        const QStringList upper = sgOzon->Rows(top);
        sgOzon->setRows(top, sgOzon->Rows(bottom));
        sgOzon->setRows(bottom, upper);
    }
    // The numbers in column 0 travelled with their rows, so they are written again from 1.
    for (int row = 1; row <= last; ++row)
        sgOzon->setCells(0, row, QString::number(row));
    sgOzon->endUpdate();
}

void TFbsForm::finishWbTaskList(const QStringList& titles)
{
    // The titles go in before the columns are sized, so that their widths count too.
    for (int col = 0; col < titles.size(); ++col)
        sgOzon->setCells(col, 0, titles[col]);
    AutoSizeColumn();
    sgOzon->setColWidths(0, sgOzon->ColWidths(0) + 15);
    FbsUnit::Unit.ShowChecks = true;
    // One mark per grid row, header included, so a row number indexes the list directly: three
    // tasks give four marks. The row count must be final by now.
    FbsUnit::Unit.RowChecks = QList<bool>(sgOzon->RowCount(), true);
    cbCheckAll->setChecked(true);
    cbCheckAll->setToolTip(u"Снять выделение со всех строк"_s);
    pCheckAll->setFixedWidth(24);
    // The list of all orders uses this mode too. It makes a double click do nothing and tells
    // FillTovarTitles that the article stands in column 2.
    FbsUnit::Unit.GridMode = Grid::ZakazNew;
}

bool TFbsForm::LoadNewWbOrders()
{
    int code = 0;
    const QString answer = WbRequest(u"GET"_s, Hosts::WbMarketplace(), u"v3/orders/new"_s, {}, code, true);
    if (!wbOk(answer, code, 200))
        return false;
    const FbsUnit::WbTasksAnswer read = FbsUnit::ReadWbTasks(answer);
    if (!wbTasksRead(read, answer, code))
        return false;
    // No new tasks is a good answer, not a failure: the old rows go, and true lets
    // SpeedButton24Click continue with the open supplies.
    if (read.tasks.isEmpty()) {
        say(u"Новых сборочных заданий не найдено"_s);
        ClearSgOzon();
        return true;
    }
    // The grid is cleared only once the answer has been read, so a failed request leaves the
    // previous list on screen.
    ClearSgOzon();
    InitSgOzon();
    sgOzon->setColCount(kCols);
    sgOzon->setRowCount(int(read.tasks.size()) + 1);
    sgOzon->beginUpdate();
    for (int i = 0; i < read.tasks.size(); ++i) {
        const FbsUnit::WbTask& t = read.tasks[i];
        // Column 1 must hold the task number, the key for every later step. The state and status
        // texts in columns 5 and 6 are provisional; LoadWbOrderStatuses overwrites them.
        sgOzon->setRows(i + 1, {QString::number(i + 1), t.id, t.article, t.price + u"  "_s + t.currency,
                                t.createdAt, u"Ожидает упаковки"_s, u"Создано"_s, t.cargoType,
                                t.needsCode ? u"ДА"_s : QString(), t.needsExpiration ? u"ДА"_s : QString()});
    }
    sgOzon->endUpdate();
    finishWbTaskList({u"№"_s, u"Номер заказа"_s, u"Артикул, название"_s, u"Цена, валюта"_s, u"Создан"_s,
                      u"Состояние"_s, u"Статус"_s, u"Тип товара"_s, u"Маркировка"_s, u"Срок годности"_s});
    pNewPostavkaWB->show();
    platform::pumpEvents();
    if (FbsUnit::Unit.WbBaseOpen)
        FillTovarTitles();
    // The statuses are asked for by the numbers already in the grid. Their failure becomes the
    // result of this method, although the rows remain shown.
    const bool statuses = LoadWbOrderStatuses();
    AutoSizeColumn(1);
    return statuses;
}

void TFbsForm::ListOpenWbSupplies()
{
    // Emptied before the request, so a failure leaves no supply from an earlier load to choose.
    cbPostawkaWB->clear();
    int code = 0;
    const QString answer =
        WbRequest(u"GET"_s, Hosts::WbMarketplace(), u"v3/supplies?limit=1000&next=0"_s, {}, code, false);
    // Another code ends the method without a message from here; a 200 answer that cannot be read
    // is reported below.
    if (code != 200)
        return;
    const auto supplies = FbsUnit::ReadWbSupplies(answer);
    if (!supplies) {
        FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
        return;
    }
    // Closed supplies are left out, as tasks are to be added to the chosen one. The item text is
    // the name, a space and the number, and SupplyOfChoice later takes it apart, so the two must
    // agree. CreateWbSupply adds items holding the number alone.
    for (const FbsUnit::WbSupply& s : *supplies)
        if (!s.done)
            cbPostawkaWB->addItem(s.name + u" "_s + s.id);
    if (cbPostawkaWB->count() == 0)
        return;
    cbPostawkaWB->setCurrentIndex(0);
    pAddPostawkaWB->setFixedWidth(424);
    pAddPostawkaWB->show();
}

bool TFbsForm::LoadWbOrderStatuses()
{
    QStringList ids;
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        ids << sgOzon->Cells(1, row);
    QString body;
    QString refused;
    // One unacceptable number stops the whole request; refused carries it into the message.
    if (!FbsUnit::WbOrdersBody(ids, body, &refused)) {
        say(FbsUnit::RefusedTaskText(refused));
        return false;
    }
    int code = 0;
    const QString answer =
        WbRequest(u"POST"_s, Hosts::WbMarketplace(), u"v3/orders/status"_s, body, code, true);
    if (!wbOk(answer, code, 200))
        return false;
    const QList<FbsUnit::WbTaskStatus> statuses = FbsUnit::ReadWbStatuses(answer);
    // Both lists call this with at least one task in the grid, so an answer without statuses
    // counts as a failure.
    if (statuses.isEmpty()) {
        say(u"Не удалось получить статус заказов"_s);
        return false;
    }
    QHash<QString, int> rowOf;
    // Walking upwards lets the topmost row win when a number occurs twice, because insert replaces
    // the earlier entry: a task in rows 2 and 5 ends up mapped to 2.
    for (int row = sgOzon->RowCount() - 1; row >= 1; --row)
        rowOf.insert(sgOzon->Cells(1, row), row);
    sgOzon->beginUpdate();
    for (const FbsUnit::WbTaskStatus& s : statuses) {
        // Row 0 is the header and can stand for "not found"; without the test below, a status for
        // an unlisted task would overwrite the titles.
        const int row = rowOf.value(s.id, 0);
        if (row == 0)
            continue;
        sgOzon->setCells(5, row, s.supplierStatus);
        sgOzon->setCells(6, row, s.wbStatus);
    }
    sgOzon->endUpdate();
    AutoSizeColumn(1);
    return true;
}

void TFbsForm::LoadAllWbOrders()
{
    int code = 0;
    // One page: the list shows the first thousand tasks.
    const QString answer =
        WbRequest(u"GET"_s, Hosts::WbMarketplace(), u"v3/orders?limit=1000&next=0"_s, {}, code, false);
    if (!wbOk(answer, code, 200))
        return;
    const FbsUnit::WbTasksAnswer read = FbsUnit::ReadWbTasks(answer);
    if (!wbTasksRead(read, answer, code))
        return;
    if (read.tasks.isEmpty()) {
        say(u"Сборочных заданий не найдено"_s);
        ClearSgOzon();
        return;
    }
    ClearSgOzon();
    InitSgOzon();
    sgOzon->setColCount(kCols);
    sgOzon->setRowCount(int(read.tasks.size()) + 1);
    // Both conditions are needed, as the pointer is dereferenced below. The answer is taken once
    // and used for the saving and for the titles.
    const bool base = FbsUnit::Unit.WbBaseOpen && m_wbBase;
    const QString inn = INN_CZ->text().trimmed();
    sgOzon->beginUpdate();
    // Fills the grid and, with an open base, stores each task in the same pass. It returns true
    // even if a record was not written: SaveWbOrderToBase reports that one, and the rest of the
    // list goes on.
    const auto fill = [&] {
        for (int i = 0; i < read.tasks.size(); ++i) {
            const FbsUnit::WbTask& t = read.tasks[i];
            // Columns 5 and 6 stay blank until the statuses arrive. Column 7 holds the supply
            // number here, where the list of new tasks has the cargo type.
            sgOzon->setRows(i + 1, {QString::number(i + 1), t.id, t.article, t.price + u"  "_s + t.currency,
                                    t.createdAt, QString(), QString(), t.supplyId});
            if (base)
                SaveWbOrderToBase(t.id, t.article, t.price, inn);
        }
        return true;
    };
    // The records of a long list are written in one transaction.
    if (base)
        m_wbBase->batch(fill);
    else
        fill();
    sgOzon->endUpdate();
    finishWbTaskList({u"№"_s, u"Номер заказа"_s, u"Артикул, название"_s, u"Цена, валюта"_s, u"Создан"_s,
                      u"Статус"_s, u"Статус WB"_s, u"Поставка"_s});
    platform::pumpEvents();
    if (base)
        FillTovarTitles();
    AutoSizeColumn(1);
    pNewPostawkaOZ->hide();
    pause(500);
    // The result is not used: without statuses the list is still shown, with those columns blank.
    LoadWbOrderStatuses();
    // Puts the rows in the reverse of the answer's order. Statuses are matched by task number, so
    // they were already on the right rows and move with them.
    ReverseRows();
}

bool TFbsForm::SaveWbOrderToBase(const QString& orderId, const QString& article, const QString& price,
                                 const QString& inn)
{
    if (!m_wbBase)
        return false;
    // An outcome other than Failed counts as success, so loading the same list again is no error.
    if (m_wbBase->upsert(
            u"wb_cz"_s,
            {{u"orderId"_s, orderId}, {u"article"_s, article}, {u"inn"_s, inn}, {u"price"_s, price}}) !=
        platform::sql::Upsert::Failed)
        return true;
    // A refused write inserted nothing: the row there now was there before.
    const bool known = m_wbBase->find(u"wb_cz"_s, {{u"orderId"_s, orderId}}).has_value();
    say(known ? u"Не удалось обновить данные о заказе "_s + orderId
              : u"Не удалось добавить в базу данных заказ "_s + orderId);
    return false;
}

void TFbsForm::FillTovarTitles()
{
    if (!m_wbBase)
        return;
    // One read of the cards: a lookup by article per row.
    const std::optional<QList<QVariantMap>> cards = m_wbBase->select(u"Tovar"_s);
    if (!cards)
        return;
    QHash<QString, QString> titles;
    // When several cards share an article, the first one read gives the title, even if that title
    // is empty.
    for (const QVariantMap& card : *cards) {
        const QString article = card.value(u"vendorCode"_s).toString();
        if (!titles.contains(article))
            titles.insert(article, card.value(u"title"_s).toString());
    }
    // In an open supply the article is in column 4 and the title goes to column 3; in a task list
    // both share column 2. GridMode must therefore be set before this method is called.
    const bool supply = FbsUnit::Unit.GridMode == Grid::PostavkaWB;
    sgOzon->beginUpdate();
    for (int row = 1; row < sgOzon->RowCount(); ++row) {
        // In a task list the cell "A-1" with the title "Boots" becomes "Boots, Арт: A-1". The bare
        // article is gone afterwards, so a second pass over the same rows finds no card for it.
        const QString article = sgOzon->Cells(supply ? 4 : 2, row);
        const auto it = titles.constFind(article);
        // A row whose article has no card, or a card without a title, keeps its text.
        if (it == titles.constEnd() || it->isEmpty())
            continue;
        if (supply)
            sgOzon->setCells(3, row, *it);
        else
            sgOzon->setCells(2, row, *it + u", Арт: "_s + article);
    }
    sgOzon->endUpdate();
    AutoSizeColumn(1);
}

void TFbsForm::sbPostClick()
{
    int code = 0;
    const QString answer =
        WbRequest(u"GET"_s, Hosts::WbMarketplace(), u"v3/supplies?limit=1000&next=0"_s, {}, code, false);
    if (!wbOk(answer, code, 200))
        return;
    const auto read = FbsUnit::ReadWbSupplies(answer);
    // An unreadable answer is kept apart from an empty list: here the old rows stay, while an
    // empty list clears them.
    if (!read) {
        FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
        return;
    }
    const QList<FbsUnit::WbSupply>& supplies = *read;
    if (supplies.isEmpty()) {
        say(u"Поставок не найдено"_s);
        ClearSgOzon();
        return;
    }
    ClearSgOzon();
    InitSgOzon();
    sgOzon->setColCount(kCols);
    sgOzon->setRowCount(int(supplies.size()) + 1);
    // This mode is what lets a double click open a supply. sgOzonDblClick then takes the number
    // from column 1 and the name from column 2.
    FbsUnit::Unit.GridMode = Grid::Postavka;
    sgOzon->beginUpdate();
    for (int i = 0; i < supplies.size(); ++i) {
        const FbsUnit::WbSupply& s = supplies[i];
        // Unlike the drop-down list, this one shows closed supplies too. Column 5 first holds the
        // office as it came in the answer; ShowSupplyOffices may replace it with an address.
        sgOzon->setRows(i + 1, {QString::number(i + 1), s.id, s.name, s.createdAt, s.closedAt, s.office,
                                s.cargoType, s.done ? u"Закрыта"_s : u"Открыта"_s});
    }
    sgOzon->setRows(0, {u"№"_s, u"Номер поставки"_s, u"Название поставки"_s, u"Время создания"_s,
                        u"Время завершения"_s, u"Пункт поставки"_s, u"Тип товара"_s, u"Статус поставки"_s});
    sgOzon->endUpdate();
    AutoSizeColumn();
    ReverseRows();
    if (FbsUnit::Unit.WbBaseOpen)
        ShowSupplyOffices();
}

void TFbsForm::ShowSupplyOffices()
{
    if (!m_wbBase)
        return;
    sgOzon->beginUpdate();
    m_wbBase->batch([&] {
        for (int row = 1; row < sgOzon->RowCount(); ++row) {
            bool number = false;
            // A cell that is not a whole number, such as an empty one or an address already filled
            // in, is passed over, so a repeated call does no harm.
            const qlonglong id = sgOzon->Cells(5, row).toLongLong(&number);
            if (!number)
                continue;
            const auto office = m_wbBase->find(u"office"_s, {{u"id"_s, id}});
            // An office missing from the base, or stored without an address, leaves its number in
            // the cell.
            const QString address = office ? office->value(u"address"_s).toString() : QString();
            if (!address.isEmpty())
                sgOzon->setCells(5, row, address);
        }
        return true;
    });
    sgOzon->endUpdate();
    AutoSizeColumn(1);
}

void TFbsForm::sgOzonDblClick()
{
    // In the other modes column 1 does not hold a supply number to open.
    if (FbsUnit::Unit.GridMode != Grid::Postavka)
        return;
    const int row = sgOzon->Row();
    // Row 0 holds the titles and opens nothing.
    if (row >= 1)
        OpenWbSupply(sgOzon->Cells(1, row), sgOzon->Cells(2, row));
}

void TFbsForm::showSupplyPanel(const QString& caption, const QString& id)
{
    gbMain->hide();
    gbPostavka->setTitle(caption);
    gbPostavka->show();
    // sbQrPostClick reads the supply number back from this field, so it must match the supply on
    // screen.
    edNumberPostavka->setText(id);
}

void TFbsForm::OpenWbSupply(const QString& id, const QString& name)
{
    // The number goes into the request's path.
    if (!FbsUnit::IsWbSupplyId(id)) {
        say(refusedSupply(id));
        return;
    }
    int code = 0;
    const QString answer = WbRequest(u"GET"_s, Hosts::WbMarketplace(),
                                     u"marketplace/v3/supplies/"_s + id + u"/order-ids"_s, {}, code, true);
    if (!wbOk(answer, code, 200))
        return;
    const FbsUnit::WbSupplyOrders orders = FbsUnit::ReadWbSupplyOrderIds(answer);
    // A refused task number leaves the present rows alone, whereas the unreadable or empty answer
    // below clears the grid. A supply without tasks is thus reported as one whose orders could not
    // be obtained.
    if (orders.foreignId) {
        say(FbsUnit::RefusedTaskText(orders.refused));
        return;
    }
    if (!orders.readable || orders.ids.isEmpty()) {
        say(u"Не удалось получить заказы из поставки "_s + id);
        ClearSgOzon();
        return;
    }
    ClearSgOzon();
    InitSgOzon();
    showSupplyPanel(name, id);
    pQrPost->show();
    // Set before the titles are filled, because FillTovarTitles chooses its columns by this mode.
    FbsUnit::Unit.GridMode = Grid::PostavkaWB;
    sgOzon->setColCount(kCols);
    sgOzon->setRowCount(int(orders.ids.size()) + 1);
    // The answer gives task numbers only. The other columns are found through them, first in the
    // base and then by the request for codes.
    for (int i = 0; i < orders.ids.size(); ++i)
        sgOzon->setCells(1, i + 1, orders.ids[i]);
    if (FbsUnit::Unit.WbBaseOpen) {
        // The order matters: the base supplies the articles in column 4 that the titles are sought
        // by, and the stored codes that spare GetWbOrdersMeta from asking for those tasks again.
        FillWbSupplyFromBase();
        FillTovarTitles();
    }
    // The result is ignored, so the supply opens even when no codes could be fetched.
    GetWbOrdersMeta();
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        sgOzon->setCells(0, row, QString::number(row));
    const QStringList titles{
        u"№"_s,    u"№ задания"_s, u"Стикер"_s, u"Наименование товара"_s, u"Артикул продавца"_s,
        u"Цена"_s, u"ГТИН"_s,      u"КИЗ"_s};
    for (int col = 0; col < titles.size(); ++col)
        sgOzon->setCells(col, 0, titles[col]);
    sgOzon->setCells(kQrCol, 0, u"QR код стикера"_s);
    AutoSizeColumn();
    // Columns 8 and 9 have been sized without a title, so a width above 20 is taken as the sign
    // that some row has a value there. Titling them before AutoSizeColumn would defeat the test.
    if (sgOzon->ColWidths(8) > 20)
        sgOzon->setCells(8, 0, u"Срок годности"_s);
    if (sgOzon->ColWidths(9) > 20)
        sgOzon->setCells(9, 0, u"Таможенная декларация"_s);
    sgOzon->setColWidths(0, sgOzon->ColWidths(0) + 15);
    FbsUnit::Unit.ShowChecks = true;
    AutoSizeColumn(1);
    FbsUnit::Unit.RowChecks = QList<bool>(sgOzon->RowCount(), true);
    cbCheckAll->setChecked(true);
    pCheckAll->setFixedWidth(24);
    bool code7 = false;
    bool noQr = false;
    // One row is enough either way: a single marking code brings up pAction and pVivod, and a
    // single missing sticker QR code brings up pSaveSticker.
    for (int row = 1; row < sgOzon->RowCount(); ++row) {
        code7 = code7 || !sgOzon->Cells(kCodeCol, row).isEmpty();
        noQr = noQr || sgOzon->Cells(kQrCol, row).isEmpty();
    }
    if (code7) {
        pAction->show();
        pVivod->setFixedWidth(155);
        pVivod->show();
    }
    if (noQr) {
        pSaveSticker->setFixedWidth(123);
        pSaveSticker->show();
    }
}

void TFbsForm::FillWbSupplyFromBase()
{
    if (!m_wbBase)
        return;
    sgOzon->beginUpdate();
    m_wbBase->batch([&] {
        for (int row = 1; row < sgOzon->RowCount(); ++row) {
            const auto task = m_wbBase->find(u"wb_cz"_s, {{u"orderId"_s, sgOzon->Cells(1, row)}});
            // A task the base does not know keeps its number, and its other cells are left for the
            // request that follows.
            if (!task)
                continue;
            // A null field leaves the cell as it is instead of writing an empty text over it.
            const auto put = [&](int col, const char16_t* column) {
                const QVariant value = task->value(QString::fromUtf16(column));
                if (!value.isNull())
                    sgOzon->setCells(col, row, value.toString());
            };
            put(2, u"sticker");
            put(4, u"article");
            put(5, u"price");
            put(6, u"gtin");
            put(8, u"expiration");
            put(9, u"declaration");
            put(kQrCol, u"qr_zakaz");
            // SaveWbMetaToBase stores a code in two parts, and joining them restores it whole,
            // since the second part keeps its leading group separator. With both parts null the
            // cell is empty, and GetWbOrdersMeta will ask for the code.
            sgOzon->setCells(kCodeCol, row,
                             task->value(u"dm_ki"_s).toString() + task->value(u"dm_kiz"_s).toString());
        }
        return true;
    });
    sgOzon->endUpdate();
    AutoSizeColumn(1);
}

bool TFbsForm::GetWbOrdersMeta()
{
    QStringList ids;
    // Only tasks still without a code are asked about. When every row has one, no request is made
    // and the result is false.
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        if (sgOzon->Cells(kCodeCol, row).isEmpty())
            ids << sgOzon->Cells(1, row);
    if (ids.isEmpty())
        return false;
    QString body;
    QString refused;
    if (!FbsUnit::WbOrdersBody(ids, body, &refused)) {
        say(FbsUnit::RefusedTaskText(refused));
        return false;
    }
    int code = 0;
    const QString answer =
        WbRequest(u"POST"_s, Hosts::WbMarketplace(), u"marketplace/v3/orders/meta"_s, body, code, false);
    if (!wbOk(answer, code, 200))
        return false;
    const FbsUnit::WbMetaAnswer meta = FbsUnit::ReadWbOrdersMeta(answer);
    if (!meta.readable) {
        say(u"Не удалось получить коды маркировки"_s);
        return false;
    }
    QHash<QString, int> rowOf;
    for (int row = sgOzon->RowCount() - 1; row >= 1; --row)
        rowOf.insert(sgOzon->Cells(1, row), row);
    // True in the end means that at least one task in the answer matched a row, not that every
    // code was found.
    bool any = false;
    for (const FbsUnit::WbTaskMeta& m : meta.orders) {
        const int row = rowOf.value(m.id, 0);
        if (row == 0)
            continue;
        // The GTIN is derived from the code just received, so columns 6 and 7 agree with each
        // other whatever the base had put there.
        sgOzon->setCells(6, row, FbsUnit::GtinOfCode(m.code));
        sgOzon->setCells(kCodeCol, row, m.code);
        if (FbsUnit::Unit.WbBaseOpen)
            SaveWbMetaToBase(m.id, m.code, m.declaration, m.expiration);
        sgOzon->setCells(8, row, m.expiration);
        sgOzon->setCells(9, row, m.declaration);
        any = true;
    }
    return any;
}

void TFbsForm::SaveWbMetaToBase(const QString& orderId, const QString& code, const QString& declaration,
                                const QString& expiration)
{
    // Only a task already stored is updated. Without this check the upsert could add a record
    // lacking the article and the price.
    if (!m_wbBase || !m_wbBase->find(u"wb_cz"_s, {{u"orderId"_s, orderId}}))
        return;
    // The code is cut before its first group separator (character 29): for "ABC", the separator
    // and "91X", gs is 3, dm_ki gets "ABC" and dm_kiz the separator with "91X". A code without a
    // separator goes whole into dm_ki.
    const qsizetype gs = code.indexOf(QChar(29));
    m_wbBase->upsert(u"wb_cz"_s, {{u"orderId"_s, orderId},
                                  {u"dm_ki"_s, gs < 0 ? code : code.left(gs)},
                                  {u"dm_kiz"_s, gs < 0 ? QString() : code.mid(gs)},
                                  {u"gtin"_s, FbsUnit::GtinOfCode(code)},
                                  {u"expiration"_s, expiration},
                                  {u"declaration"_s, declaration}});
}

QString TFbsForm::CreateWbSupply()
{
    // The supply is described by the current date and time, for example "05.03.2024 10:20".
    const QString body = FbsUnit::WbNewSupplyBody(now().toString(u"dd.MM.yyyy hh:mm"_s));
    int code = 0;
    const QString answer = WbRequest(u"POST"_s, Hosts::WbMarketplace(), u"v3/supplies"_s, body, code, true);
    if (!wbOk(answer, code, 201))
        return {};
    const QString id = FbsUnit::ReadWbNewSupplyId(answer);
    // A 201 answer may still lack a usable number. The empty result tells the caller to stop, and
    // the user has been told by then.
    if (id.isEmpty()) {
        say(u"Не удалось создать поставку"_s);
        return {};
    }
    cbPostawkaWB->addItem(id);
    showSupplyPanel(u"Поставка "_s + id, id);
    // Label printing stays hidden for the supply just made; OpenWbSupply shows it again.
    pQrPost->hide();
    return id;
}

bool TFbsForm::AddOrdersToSupply(const QString& body, const QString& supply)
{
    // The number becomes part of the request's path, so it is checked here for both callers, one
    // of which takes it from the drop-down list.
    if (!FbsUnit::IsWbSupplyId(supply)) {
        say(refusedSupply(supply));
        return false;
    }
    int code = 0;
    const QString answer = WbRequest(u"PATCH"_s, Hosts::WbMarketplace(),
                                     u"marketplace/v3/supplies/"_s + supply + u"/orders"_s, body, code, true);
    if (code == 204)
        return true;
    // Only 204 says the tasks are in the supply; the message names those that are not.
    QStringList tasks;
    static const QRegularExpression number(u"\\d+"_s);
    // The task numbers are recovered from the body itself. The search starts at the opening
    // bracket, so digits before the array are not taken for tasks: "[11,12]" gives "11, 12".
    for (auto it = number.globalMatch(body.mid(body.indexOf(u'['))); it.hasNext();)
        tasks << it.next().captured();
    say(FbsUnit::WbErrorText(answer, edLimit->text(), code) + u"\r\nНе добавлены в поставку "_s + supply +
        u" задания: "_s + tasks.join(u", "_s));
    return false;
}

bool TFbsForm::selectedTasks(const QString& question, QStringList& ids)
{
    bool any = false;
    // The bound on RowChecks matters because the list and the grid are sized separately; a row
    // beyond its end counts as unchecked.
    for (int row = 1; row < sgOzon->RowCount() && !any; ++row)
        any = row < FbsUnit::Unit.RowChecks.size() && FbsUnit::Unit.RowChecks[row];
    if (!any) {
        // With nothing checked the user may agree to take every task. A refusal is the one way
        // this method returns false.
        if (!platform::prompt().confirmCenter(question, platform::MsgType::Warning))
            return false;
        cbCheckAll->setChecked(true);
        // The handler is called directly to turn the row marks on; the pass below reads RowChecks
        // afresh and so picks them up.
        cbCheckAllClick();
        sgOzon->viewport()->update();
    }
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        if (row < FbsUnit::Unit.RowChecks.size() && FbsUnit::Unit.RowChecks[row])
            ids << sgOzon->Cells(1, row);
    return true;
}

void TFbsForm::sbNewPostavkaWBClick()
{
    QStringList ids;
    if (!selectedTasks(u"Вы не выбрали ни одного задания для добавления в поставку\r\n"_s
                       u"Добавить все задания в новую поставку?"_s,
                       ids))
        return;
    // The tasks are checked before the supply is made: a supply is not left empty for
    // a task number that could never be sent.
    QString body;
    QString refused;
    if (!FbsUnit::WbOrdersBody(ids, body, &refused)) {
        say(FbsUnit::RefusedTaskText(refused));
        return;
    }
    // Creating the supply and filling it are two requests. If the second fails, the new supply
    // remains, and AddOrdersToSupply has already named the tasks that are not in it.
    const QString supply = CreateWbSupply();
    if (supply.isEmpty())
        return;
    if (AddOrdersToSupply(body, supply))
        say(u"Создана поставка "_s + supply + u". В нее "_s + addedOrders(ids.size()));
}

void TFbsForm::sbAddPostawkaWBClick()
{
    QStringList ids;
    if (!selectedTasks(u"Вы не выбрали ни одного заказа для добавления в поставку\r\n"_s
                       u"Добавить в поставку все заказы из таблицы?"_s,
                       ids))
        return;
    QString body;
    QString refused;
    if (!FbsUnit::WbOrdersBody(ids, body, &refused)) {
        say(FbsUnit::RefusedTaskText(refused));
        return;
    }
    // The choice is read before events are pumped, so a change in the drop-down list meanwhile
    // cannot redirect the tasks.
    const FbsUnit::WbSupplyChoice supply = FbsUnit::SupplyOfChoice(cbPostawkaWB->currentText());
    platform::pumpEvents();
    if (!AddOrdersToSupply(body, supply.number))
        return;
    // Leaves a gap between the change and the request in OpenWbSupply that reads the supply's
    // tasks back.
    pause(2000);
    say(u"В поставку "_s + supply.number + u" "_s + addedOrders(ids.size()));
    platform::pumpEvents();
    // Replaces the task list with the supply's own contents, so the user sees what it now holds.
    OpenWbSupply(supply.number, supply.name);
}

void TFbsForm::sbQrPostClick()
{
    const QString supply = edNumberPostavka->text();
    if (!FbsUnit::IsWbSupplyId(supply)) {
        say(refusedSupply(supply));
        return;
    }
    int code = 0;
    // The supply's QR code is fetched even when only stickers are to be printed, so a failure here
    // ends the whole job.
    const QString answer = WbRequest(u"GET"_s, Hosts::WbMarketplace(),
                                     u"v3/supplies/"_s + supply + u"/barcode?type=png"_s, {}, code, false);
    if (!wbOk(answer, code, 200))
        return;
    const QString qr = FbsUnit::ReadWbSupplyQr(answer);
    if (qr.isEmpty()) {
        FbsUnit::WbErrorMessage(answer, edLimit->text(), code);
        return;
    }
    // Tracks whether an image has been sent to print. The last argument of PrintStickerImage is
    // true for the first image of the job and false after it: two QR copies pass true and false,
    // and the stickers then pass false. With the QR code switched off, the first sticker passes
    // true.
    bool started = false;
    if (ckPrintQr->isChecked()) {
        for (int copy = 0; copy < sPrintQr->value(); ++copy)
            if (!PrintStickerImage(qr, u"58"_s, copy == 0))
                return;
        started = true;
    }
    if (ckPrintStick->isChecked())
        for (int row = 1; row < sgOzon->RowCount(); ++row) {
            // A row is skipped if it is unchecked or its sticker cell in column 2 is empty.
            if (row >= FbsUnit::Unit.RowChecks.size() || !FbsUnit::Unit.RowChecks[row] ||
                sgOzon->Cells(2, row).isEmpty())
                continue;
            // Fetched once per task and reused for all its copies.
            const QString png = GetStickerPng(sgOzon->Cells(1, row));
            for (int copy = 0; copy < sPrintStick->value(); ++copy) {
                // A failed image ends the method at once, so the prepared report is not shown.
                if (!PrintStickerImage(png, u"58"_s, !started))
                    return;
                started = true;
            }
        }
    // QR codes and stickers are shown together, once all of them have been prepared.
    frxReportWB->showPrepared(this);
}

void TFbsForm::sbCloseClick()
{
    gbMain->show();
    gbPostavka->hide();
    sgOzonClick();
    platform::pumpEvents();
    // Clearing comes before the new request: should that fail, no rows of the supply just left
    // remain under the main panel.
    ClearSgOzon();
    platform::pumpEvents();
    // Reloads the list of supplies, which also sets GridMode back to Postavka so that a double
    // click can open another one.
    sbPostClick();
}
