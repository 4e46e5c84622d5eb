#pragma once
#include "marketplaces/FbsScan.h"
#include "operator/Signing.h"
#include "platform/TrayNotifier.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The operator documents of the marketplace window: returns of sold codes into
// circulation and their withdrawal as distance sales, their submission and the
// result notices. Window-free: the window hands in the rows, the participant and the
// signer.
namespace FbsUnit {

// ---- submission and result

// Signs exactly `document` (UTF-8 JSON) and submits it under the product group: the
// new document's id, or a text beginning "Ошибка!" (no signature, no answer, the
// operator's refusal with its code and error). A group that is not a plain group
// code is refused before anything is signed.
QString SendDocTrueApi(const QByteArray& document, const QString& group, const QString& type,
                       const QString& token, const Signing::Signer& signer, bool log);

// True for a product-group code as the operator names them (letters, digits, "_").
bool IsGroupCode(const QString& group);

// The tray notice for a document's information answer (`code` its result, not 0):
// nothing for a document still in another state.
struct DocNotice
{
    QString title;
    QString text;
    platform::BalloonKind kind = platform::BalloonKind::None;
};
std::optional<DocNotice> DocResultNotice(int code, const QString& answer);

// ---- the returns list of OZON

struct OzonReturn
{
    QString posting;
    QString product; // "offer_id", three blanks, "name"
    QString price;   // "price", a blank, "currency_code"
    QString type;    // through the return-type names
    QString reason;
    QString place;
    QString returnDate; // "dd.mm.yyyy  hh:nn" or empty
    QString finalMoment;
};
// The "returns" of a list answer in the answer's order; nothing for an answer that
// is not JSON or holds no "returns" array. Bounded as every marketplace answer.
std::optional<QList<OzonReturn>> ReadOzonReturns(const QString& answer);
// The list request for a period: FBS returns by their return date, 500 at most.
QString OzonReturnsBody(const QDate& from, const QDate& to);

// The code-information body of several codes: each before its first group
// separator, trimmed, empty ones left out.
QString CisInfoListBody(const QStringList& codes);
// The error elements of a refused check as the window shows them, one line each.
QString CisErrorsText(const QString& answer);

// ---- the rows a document is built from

// A list row with what the operator said of its code (columns 7 and 10 to 15).
struct CodeRow
{
    QString code;   // without its tail
    QString status; // the status's Russian name
    QString reason; // the withdrawal reason or extended status, in Russian
    QString ownerInn;
    QString group;    // product group
    QString posting;  // column 1
    QString price;    // column 3
    QString deadline; // column 4, "dd.mm.yyyy  hh:nn"
};

// Rows that may go back into circulation: withdrawn as a distance sale and owned by
// the participant.
bool Returnable(const CodeRow& row, const QString& inn);
// Rows that may be withdrawn: owned and in circulation.
bool Withdrawable(const CodeRow& row, const QString& inn);
// The distinct product groups of the rows that `pick` keeps, sorted.
QStringList GroupsOf(const QList<CodeRow>& rows, const std::function<bool(const CodeRow&)>& pick);

// Why the other rows of a returns list cannot go back ("" when every row can).
QString ReturnReasons(const QList<CodeRow>& rows, const QString& inn);
// The reasons of a withdrawal check, one line each ("" when every row can go).
QString WithdrawalReasons(const QList<CodeRow>& rows, const QString& inn);

// The return document of one group's codes (UTF-8).
QByteArray ReturnDocument(const QStringList& codes, const QString& inn);

// A price text of the list ("1390.00  RUB") in kopecks: its decimal value times 100,
// rounded to whole kopecks (ProductCost::kopecks). Another currency and an empty
// amount give 0; nullopt when the amount is no number.
std::optional<qint64> PriceKopecks(const QString& price);
// The same price in roubles for the main window's grid, with `separator` before the
// kopecks ("1390,00"); a price that is no number gives "0" + separator + "00".
QString PriceRoubles(const QString& price, QChar separator);

// The withdrawal document of one group's rows (UTF-8), or the reason it cannot be
// built (a price or a shipment date that is none, naming the posting).
struct Built
{
    QByteArray document;
    QString error;
};
Built DistanceWithdrawalDocument(const QString& inn, const QString& fias, const QString& kpp,
                                 const QDate& today, const QList<CodeRow>& rows);

} // namespace FbsUnit
