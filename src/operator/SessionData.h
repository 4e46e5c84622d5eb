#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The session window's data and the requests that fill it, without the window: the
// participant's order-station session, the certificate lists, the order-station
// client token, the EDO id, the account balance and the top-up invoice.
namespace SUZ_Unit {

// ---- the participant's order-station session (section named by the INN)

struct ParticipantSession
{
    QString omsId;
    QString idConnect;
    QString token; // empty unless its TokDate lies after `now`
    QString edoId;
    QString person;
    QString paymentType;
    QString methodText;
    QString releaseMethod;
};

// True when the stored "dd.mm.yyyy hh:nn:ss" lies after `now`; a text that does not
// convert counts as `now` (so it is not in the future). An empty text is false.
bool StoredDateInFuture(const QString& text, const QDateTime& now);

// Reads the participant's section; an empty INN gives an empty session.
ParticipantSession ReadParticipantSession(const QString& inn, const QDateTime& now);

// The release method to select: the item equal to `methodText` (0 when none is);
// with `methodText` empty the stored index, 0 when it is beyond the list.
int ReleaseMethodIndex(const QStringList& items, const QString& methodText, const QString& releaseMethod);

// The payment type is kept for every group but these four.
bool PaymentTypeApplies(const QString& kodTG);

// ---- order-station client token

// {"uuid","data"} or, with an INN, {"uuid","data","inn"}, compact, UTF-8.
QByteArray SimpleSignInBody(const QString& uuid, const QString& data, const QString& inn);

struct SuzSignIn
{
    QString token; // empty when refused
    QString lbErr; // what the status label is to show; empty: leave it
};
// The order station's sign-in answer (code 0: no connection).
SuzSignIn ReadSuzSignIn(int code, const QString& answer);

// ---- EDO id

// The participant's EDO lite id from the answer: only for 200 with "2LT-" in it.
std::optional<QString> EdoIdFromAnswer(int code, const QString& answer);

// ---- account balance

// The balance URL of the product group on the True API host.
QString BalanceUrl(const QString& host, const QString& kodTG);

// The error text of a balance request: no answer (code 0), empty for 200,
// "Ошибка (<code>) " otherwise.
QString BalanceErrorText(int code);

struct BalanceView
{
    bool shown = false; // pBalans visible
    QString contractId;
    QString balansText;
    bool green = false;
    QString lbErr; // set only when the balance is not shown
};
// What the session window shows for a balance request's outcome.
BalanceView ReadBalance(const QString& errorText, const QString& answer, QChar decimalSeparator);

// ---- top-up invoice

// {"contractId","sendto","amount"} with the amount's first "," as ".", compact, UTF-8.
QByteArray InvoiceBody(const QString& contractId, const QString& email, const QString& amount);

enum class InvoiceField
{
    None,
    EMail,
    LS
};
struct InvoiceCheck
{
    QString message; // empty: the invoice may be requested
    InvoiceField focus = InvoiceField::None;
};
InvoiceCheck CheckInvoice(const QString& email, const QString& contractId);

// The session window's status text after an answer (code not 0).
QString InvoiceOutcome(int code, const QString& answer, const QString& amount, const QString& email);

// A key typed into the amount: digits and backspace pass, "," and "." become ","
// unless the text already holds one; anything else is dropped (a null QChar).
QChar SummKey(QChar key, const QString& text);
// The amount rewritten with two decimals; no number gives "0,00".
QString SummText(const QString& text, QChar decimalSeparator);

// "error_message" of a JSON answer; empty when there is none or it does not parse.
QString ErrorMessage(const QString& answer);

} // namespace SUZ_Unit
