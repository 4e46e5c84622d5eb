// Closing orders from the order grid: one sub-order with its questions, a row dropped
// from the table and the journal, a waiting order cancelled, and every order of the
// table closed one after the other until the user stops it.
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "orders/OrderClosing.h"
#include "orders/OrderList.h"
#include "orders/SuzOrders.h"
#include "platform/CertificateStore.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Works on the session grid sgZakaz, where column 1 holds the order, column 3 the GTIN and column
// 6 the status. Both ways of closing take the same path: build the body, pass it through signBody,
// send it with the OMS id and token from the form, and mark rows closed only after the answer 200.
// The mass closing pumps events between orders, so a second click on its button re-enters the
// handler while the first call is still running; m_closingRuns and m_stopClosing carry that click
// to the loop.
const QString kCloseAll = u"Закрыть все заказы"_s;

// The order station's signature over the body; nullopt when signing failed (the user
// has been told why). An empty signature sends the request without one.
std::optional<QString> signBody(TSUZ_Form& form, const QByteArray& body)
{
    Shoes::DataText = QString::fromUtf8(body);
    try {
        // A missing signature becomes an empty string here, so a nullopt reaching the callers has
        // one meaning: signing threw, and the operation must stop before anything is sent.
        return form.Create_X_Signature(body).value_or(QString());
    } catch (const platform::SigningError& e) {
        platform::prompt().showMessage(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

bool askYesNo(const QString& text, const QString& caption)
{
    return platform::prompt().messageBox(text, caption, platform::Button::Yes | platform::Button::No,
                                         platform::MsgType::Confirmation) == platform::ModalResult::Yes;
}

} // namespace

QString TSuzOrders::journalPath() const
{
    // The journal depends on the product group and the INN; without the main window or its INN
    // field the path is built with an empty INN.
    return OrderList::JournalPath(Shoes::KodTG,
                                  MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString());
}

void TSuzOrders::pmCloseZClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    const int row = g.Row();
    if (row < 1 || row >= g.RowCount())
        return;
    // The cells are compared as text. With 100 in column 7 and 100 in column 9 the first question
    // is asked, with 0 in column 9 the second one; with 100 and 40 neither is, and the request is
    // signed at once.
    if (g.Cells(7, row) == g.Cells(9, row) &&
        !askYesNo(
            u"ВНИМАНИЕ!!!\r\nЕсли закрыть подзаказ сейчас, то средства спишутся, а получить из него коды "
            u"станет невозможным\r\nВы действительно хотите закрыть выбранный подзаказ?"_s,
            u"Подтверждение закрытия подзаказа"_s))
        return;
    if (g.Cells(9, row) == u"0"_s &&
        !askYesNo(u"ПРЕДУПРЕЖДЕНИЕ!\r\nПри закрытии заказа повторное получение кодов невозможно.\r\n"
                  u"Через два дня заказ закроется автоматически и будет не доступен.\r\n\r\n"
                  u"Вы уверены, что хотите закрыть заказ прямо сейчас?"_s,
                  u"Подтверждение закрытия заказа"_s))
        return;
    f.lbErr->clear();
    const QString orderId = g.Cells(1, row), gtin = g.Cells(3, row);
    const QByteArray body = SUZ_Unit::CloseSubOrderBody(orderId, gtin);
    const std::optional<QString> signature = signBody(f, body);
    if (!signature)
        return;
    const SUZ_Unit::SuzAnswer a =
        SUZ_Unit::CloseSubOrder(f.edOMS_ID->text(), f.edToken->text(), body, *signature);
    if (a.code == 0) {
        platform::prompt().showMessage(u"Станция управления заказами не доступна. Попробуйте позже"_s);
        return;
    }
    if (a.code != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(a.code) + u") "_s +
                                       SUZ_Unit::CloseErrorText(a.text));
        return;
    }
    // Reached only after the answer 200, so a refused closing leaves both the row and its journal
    // section as they were.
    g.setCells(6, row, u"Закрыт"_s);
    SUZ_Unit::EraseJournalSection(journalPath(), orderId, gtin);
    f.sbBalansClick();
}

void TSuzOrders::DelStringClick()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    const int row = g.Row();
    if (row < 1 || row >= g.RowCount())
        return;
    // The journal section is found by the order and GTIN of this row, so it must be erased while
    // the row still exists. No request goes to the station here.
    SUZ_Unit::EraseJournalSection(journalPath(), g.Cells(1, row), g.Cells(3, row));
    g.deleteRow(row);
    // An empty key sequence takes the shortcut off the action, so pressing the key again does not
    // delete a further row until a shortcut is set anew.
    DelString->setShortcut(QKeySequence());
}

void TSuzOrders::nSignZakazClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    const int row = g.Row();
    if (row < 1 || row >= g.RowCount())
        return;
    f.lbErr->clear();
    // Only the order id is sent, so the request concerns the whole order and not just the GTIN of
    // the current row.
    const SUZ_Unit::SuzAnswer a =
        SUZ_Unit::DeleteDocumentSuz(f.edOMS_ID->text(), f.edToken->text(), g.Cells(1, row));
    if (a.code == 0)
        platform::prompt().showMessage(
            u"Станция управлениями заказами не доступна или отсутствует интернет"_s);
    else if (a.code != 200)
        f.lbErr->setText(u"Ошибка удаления заказа ("_s + QString::number(a.code) + u") "_s +
                         SUZ_Unit::CloseErrorText(a.text));
}

void TSuzOrders::sbClozeAllZakazClick()
{
    if (m_closingRuns) {
        // The running mass closing sees this before its next order.
        m_stopClosing = true;
        return;
    }
    if (!askYesNo(
            u"ВНИМАНИЕ! Будут закрыты все заказы, присутствующие в таблице и получение кодов из них станет "
            u"не возможным\r\nВы действительно хотите закрыть все заказы?"_s,
            u"Подтверждение закрытия заказов"_s))
        return;
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    f.lbErr->clear();
    std::optional<platform::ScopedHourglass> busy(std::in_place);
    sbClozeAllZakaz->setText(u"Прекратить закрытие заказов"_s);
    SUZ_Unit::StopFlag = false;
    m_closingRuns = true;
    m_stopClosing = false;
    // However the run ends, the window is idle again afterwards.
    struct Idle
    {
        TSuzOrders* self;
        ~Idle()
        {
            self->m_closingRuns = false;
            self->m_stopClosing = false;
            SUZ_Unit::StopFlag = true;
        }
    } idle{this};
    // Serves the early exits: caption, cursor and repaint. The flags are left to the destructor of
    // Idle, which also runs when an exception leaves the handler.
    const auto endRun = [&] {
        sbClozeAllZakaz->setText(kCloseAll);
        busy.reset();
        g.viewport()->update();
    };

    // The list is taken once, before the first closing, so the status changes made below cannot
    // shift the index i.
    const QStringList orders = SUZ_Unit::OrdersToClose(g);
    for (int i = 0; i < orders.size(); ++i) {
        if (m_stopClosing) {
            endRun();
            return;
        }
        const QByteArray body = SUZ_Unit::CloseOrderBody(orders[i]);
        const std::optional<QString> signature = signBody(f, body);
        if (!signature) {
            endRun();
            return;
        }
        const SUZ_Unit::SuzAnswer a =
            SUZ_Unit::CloseOrder(f.edOMS_ID->text(), f.edToken->text(), body, *signature);
        // Code 0 counts as a failure too. The run ends at the first refused order, and the orders
        // closed before it keep their new status.
        if (a.code != 200) {
            f.lbErr->setText(a.text);
            endRun();
            return;
        }
        // One pass marks the rows of this order and finds the first row of the next. With order A
        // in rows 1 and 2 and B in row 3, closing A marks rows 1 and 2 and moves the cursor to row
        // 3. The test of i + 1 keeps the last order from reading past the list.
        int next = -1;
        for (int row = 1; row < g.RowCount(); ++row) {
            if (g.Cells(1, row) == orders[i])
                g.setCells(6, row, u"Закрыт"_s);
            else if (next < 0 && i + 1 < orders.size() && g.Cells(1, row) == orders[i + 1])
                next = row;
        }
        if (next > 0)
            g.setRow(next);
        // Lets a click on the stop button through; without it m_stopClosing could not change
        // between two orders.
        platform::pumpEvents();
        g.viewport()->update();
    }
    g.viewport()->update();
    sbClozeAllZakaz->setText(kCloseAll);
    // Reached when the list has been worked through to its end; a stopped or refused run returns
    // earlier and leaves the option as it is.
    allowClosingAll(false);
    platform::pumpEvents();
    busy.reset();
    f.sbBalansClick();
}
