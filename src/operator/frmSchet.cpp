/*
 * Lets the user request an invoice: it fills the window from the session window and the settings,
 * checks the entries, posts them and reports the outcome. The sum is corrected in two stages, key
 * by key while it is typed and as a whole when its field loses focus. The request button then runs
 * the check, the exchange and the report in that order, and a failed check or a missing answer
 * leaves the window open. The rules for keys, sum text, checks, request body and outcome text come
 * from SUZ_Unit, so the code here is mainly wiring.
 */
#include "operator/frmSchet.h"

#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "common/Hosts.h"
#include "common/Shoes.h"
#include "operator/OperatorSettings.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionData.h"
#include "platform/Guarded.h"
#include "platform/HttpRequest.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmSchet* frmSchet = nullptr;

// Each widget ends up with a Qt parent that deletes it, so the raw pointers kept in the members
// need no delete.
TfrmSchet::TfrmSchet(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"frmSchet"_s);
    setCaption(u"Пополнение лицевого счета"_s);
    auto* root = new QVBoxLayout(this);
    auto* attention = new QHBoxLayout;
    Panel3 = new QLabel(u"ВНИМАНИЕ! Счет будет  выставлен для пополнения баланса товарной группы: "_s, this);
    Panel3->setObjectName(u"Panel3"_s);
    Panel3->setWordWrap(true);
    pGrupp = new QLabel(this);
    pGrupp->setObjectName(u"pGrupp"_s);
    attention->addWidget(Panel3, 1);
    attention->addWidget(pGrupp);
    root->addLayout(attention);

    GroupBox1 = new QGroupBox(u"Данные для выставления счета"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto* form = new QFormLayout(GroupBox1);
    edLS = new QLineEdit(GroupBox1);
    edLS->setObjectName(u"edLS"_s);
    edEMail = new QLineEdit(GroupBox1);
    edEMail->setObjectName(u"edEMail"_s);
    edSumm = new QLineEdit(u"122.00"_s, GroupBox1);
    edSumm->setObjectName(u"edSumm"_s);
    form->addRow(u"Лицевой счет: "_s, edLS);
    form->addRow(u"Отправить счет на E-Mail: "_s, edEMail);
    form->addRow(u"Сумма пополнения: "_s, edSumm);
    root->addWidget(GroupBox1);

    Panel4 = new QLabel(u"Средства будут зачислены на баланс в течении 3 (трех) банковских дней"_s, this);
    Panel4->setObjectName(u"Panel4"_s);
    root->addWidget(Panel4);
    auto* buttons = new QHBoxLayout;
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"Получить счет"_s);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    SpeedButton2->setText(u"Отмена"_s);
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    root->addLayout(buttons);

    // SummKey sees the typed key together with the text already in the field. Its answer is a null
    // character to drop the key, the same key to let it through, or another character to enter
    // instead.
    platform::routeTypedKeys(edSumm, [this](QChar& key) {
        const QChar entered = SUZ_Unit::SummKey(key, edSumm->text());
        if (!entered.isNull() && entered != key) {
            // A point is entered as the comma: type that in its place.
            edSumm->insert(QString(entered));
            // The replacement is already inserted; without clearing the key the original character
            // would be typed after it.
            key = QChar();
            return;
        }
        key = entered;
    });
    edSumm->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::guarded(this, &TfrmSchet::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this,
            platform::guarded(this, &TfrmSchet::SpeedButton2Click));
}

// The sum is left alone, so an amount typed earlier survives a new showing, while an edited e-mail
// is replaced by the stored one. Without a session window the account and group keep their
// previous texts.
void TfrmSchet::FormActivate()
{
    if (SUZ_Form) {
        edLS->setText(SUZ_Form->edLS->text());
        pGrupp->setText(SUZ_Form->pGrupp->text());
    }
    edEMail->setText(AppSettings::read(OperatorSettings::EMail));
}

bool TfrmSchet::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on afterwards, because the line edit needs it for its own focus
    // handling. Qt also sends FocusOut when the whole window loses activation, so the correction
    // can run repeatedly on the same text.
    if (watched == edSumm && event->type() == QEvent::FocusOut)
        edSummExit();
    return platform::TForm::eventFilter(watched, event);
}

void TfrmSchet::edSummExit()
{
    edSumm->setText(SUZ_Unit::SummText(edSumm->text(), Shoes::FS.decimalSeparator));
}

void TfrmSchet::SpeedButton1Click()
{
    // A non-empty message stops the request before anything is sent, and the cursor goes to the
    // field at fault.
    const SUZ_Unit::InvoiceCheck check = SUZ_Unit::CheckInvoice(edEMail->text(), edLS->text());
    if (!check.message.isEmpty()) {
        platform::prompt().showMessage(check.message);
        (check.focus == SUZ_Unit::InvoiceField::LS ? edLS : edEMail)->setFocus();
        return;
    }
    // Emptied before the exchange so that an earlier message is not taken for the result of this
    // request.
    if (SUZ_Form)
        SUZ_Form->lbErr->clear();
    platform::HttpRequest http;
    http.KeepAlive = true;
    http.KeepAliveTimeout = 300;
    http.Log = SUZ_Unit::LogEnabled();
    http.Headers << u"Authorization: Bearer "_s + Shoes::TokenCRPT;
    http.Document = SUZ_Unit::InvoiceBody(edLS->text(), edEMail->text(), edSumm->text());
    http.HTTPMethod(u"POST"_s, Hosts::TrueApi() + u"/api/v3/true-api/elk/crm-api/prequests"_s);
    // Code 0 means that no answer came; the entries stay in place for another try. Any other code,
    // HTTP errors included, goes on to InvoiceOutcome and closes the window.
    if (http.ResultCode == 0) {
        platform::prompt().showMessage(u"Сервер честного знака не отвечает или отсутствует интернет"_s);
        return;
    }
    const QString outcome =
        SUZ_Unit::InvoiceOutcome(http.ResultCode, http.ResponseText(), edSumm->text(), edEMail->text());
    if (SUZ_Form)
        SUZ_Form->lbErr->setText(outcome);
    close();
    // The session window's activation, which follows the close, empties its status
    // line: the outcome is told in a box as well, so that it is seen whatever it was.
    platform::prompt().showMessage(outcome);
}

void TfrmSchet::SpeedButton2Click()
{
    close();
}
