#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The operator token: the bearer token that every True API request carries. The
// operator issues it for a random text ("data" of auth/key) signed with the
// participant's certificate; it is valid for 10 hours. This unit holds the exchange
// behind the set-up and the renewal and the storage of the token in [CRPT]; the
// windows around it (the session window, the power-of-attorney chooser, the manual
// signature window) hand in their choices through callbacks.
namespace SUZ_Unit {

struct TrueApiAnswer
{
    int code = 0;          // HTTP status; 0 when no answer came (500 for auth/cert, see below)
    QString answer;        // body decoded from UTF-8
    QByteArray bytes = {}; // the body as received, where the caller parses it (large answers)
};

// GET /api/v3/true-api/auth/key (no Authorization). Logs when GridLog.txt exists.
TrueApiAnswer GetAuthKeyTrueApi();
// POST /api/v3/auth/cert/ with {"uuid","data"[,"inn"]}. Logs while the log option is
// on; no answer gives code 500.
TrueApiAnswer AuthCertTrueApi(const QString& uuid, const QString& signature, const QString& inn = {});
// POST /api/v3/true-api/auth/simpleSignIn with the same body. Logs when GridLog.txt
// exists.
TrueApiAnswer SimpleSignInTrueApi(const QString& uuid, const QString& signature, const QString& inn = {});

// The sign-in body: {"uuid":…,"data":…} or with "inn" last, written without blanks.
QByteArray SignInBody(const QString& uuid, const QString& signature, const QString& inn);

} // namespace SUZ_Unit

namespace OperatorToken {

// Signs data; attached = the signature contains the data. The result is Base64
// without line breaks, or empty when signing failed.
using Signer = std::function<QString(const QByteArray& data, bool attached)>;

// Expiry of a "token" answer: now plus 10 hours as "dd.mm.yyyy hh:nn:00".
QString expiryFromNow(const QDateTime& now);
// Expiry of a "uuidToken" answer from its "expireDate" ("2024-03-05T17:45:12…"):
// "05.03.2024 17:45:00". Empty when the text is shorter than 16 characters.
QString expiryFromIso(const QString& expireDate);

// ---- power of attorney

// "fullName ИНН inn" of each organisation of an auth/cert answer, sorted, without
// duplicates.
QStringList organisationItems(const QStringList& fullNames, const QStringList& inns);
// The INN of a chosen item: the text after its first " ИНН ".
QString innOfItem(const QString& item);
// An INN typed in place of a choice is taken when it has 10 or 12 characters.
bool typedInnAccepted(const QString& inn);

struct ChooserLayout
{
    int groupHeight;
    int windowHeight;
};
// Heights of the organisation chooser for n organisations (counted before the
// duplicates are dropped): up to 20 they grow with n, above that the window stays at
// 450 and the group scrolls.
ChooserLayout chooserLayout(int organisations);

// ---- set-up

struct SetupInput
{
    QString thumbprint;      // the chosen certificate's thumbprint; empty: no certificate here
    QString certInn;         // its owner's INN (a leading "00" is dropped)
    QString certCaption;     // its list caption: name + "   до " + end of validity
    QString person;          // the signer
    QString previousMchdInn; // the power-of-attorney INN held so far
    QDateTime now;           // invalid: the system clock
};

struct SetupCallbacks
{
    Signer sign;
    // Without a certificate: the user signs the data elsewhere and pastes the
    // signature (data, uuid) → signature.
    std::function<QString(const QString& data, const QString& uuid)> manualSignature;
    // The user works under a power of attorney: the organisations as items
    // (organisationItems) and their number before duplicates were dropped (it sizes
    // the chooser) → the chosen INN.
    std::function<QString(const QStringList& items, int organisations)> chooseOrganisation;
    // The operator wants an INN: the user types it → the INN.
    std::function<QString()> typeInn;
    // The OpenSSL check when auth/key made no connection: true when present.
    std::function<bool()> checkDll;
    // The organisation's name by its INN.
    std::function<QString(const QString& inn)> nameFromInn;
};

inline const QString kNoManualSignature = QStringLiteral("Подпись не вставлена: вход в ГИС МТ не выполнен");

struct SetupResult
{
    QString statusText;   // for the session window's status label
    QString message;      // for a message box
    bool cleared = false; // the operator refused: [CRPT] was cleared
    // What the windows show after a successful set-up (all empty when no token came).
    QString token, tokenDate;
    QString inn, userName, person;
    QString mchdInn; // the power-of-attorney INN now held
    // The exchange's state, kept for the windows that show it.
    QString authUuid, dataText, signature;

    bool ok() const { return !token.isEmpty(); }
};

// Sets the exchange up: auth/key, the attached signature of its data (without a
// certificate here the one pasted by the user; none pasted ends the set-up with
// kNoManualSignature before any sign-in is sent), auth/cert or
// simpleSignIn (with the power-of-attorney INN when one is chosen or asked for), and
// on success stores [CRPT] ThumbPrint, TokenCRPT, TokenDate, MCHdINN and the
// participant in [Ovner] and the participant's own section.
SetupResult setUp(const SetupInput& input, const SetupCallbacks& callbacks);

// ---- renewal

struct RenewResult
{
    QString error; // empty: success, or a stop on request
    QString token, tokenDate;
    bool stopped = false;
    bool ok() const { return error.isEmpty() && !stopped; }
};

inline const QString kNoStoredCertificate =
    QStringLiteral("Не найден сертификат ЭЦП, сохраненный в настройках. Настройте связь заново");
inline const QString kCannotRenew =
    QStringLiteral("Не удалось продлить токен. Проверьте ЭЦП и настройте связь самостоятельно");

// One renewal: auth/key, the data signed by `sign` (attached), simpleSignIn with
// [CRPT] MCHdINN. On success [CRPT] TokenCRPT and TokenDate hold the new token; on
// any failure nothing is stored and the earlier token stays. `stopRequested` is
// asked before the first request, after it and after signing. Writes nothing to the
// exchange log. Runs on any thread; `sign` is called on the same thread. `clock`
// gives the moment the answer counts as received (empty: the system clock).
RenewResult renew(const Signer& sign, const std::function<bool()>& stopRequested,
                  const std::function<QDateTime()>& clock = {});

} // namespace OperatorToken
