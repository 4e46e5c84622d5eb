#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// Correction of code attributes without its window: the permit-document table, the
// checks before the correction is sent and its document.
namespace Correction {

inline const QString kStateRegistration = QStringLiteral("Свидетельство о гос. регистрации");
// The date cell of a state registration added by the send button.
inline const QString kNoDate = QStringLiteral("----------");
// The most codes one correction carries.
inline constexpr int kMaxCodes = 35000;

// A row of the permit-document table.
struct Permit
{
    QString kind;   // as shown in cbVidDocKorr
    QString number; // as entered
    QString date;   // "dd.mm.yyyy" or kNoDate
};

// The permit table: rows in table order.
class PermitTable
{
public:
    const std::vector<Permit>& rows() const { return m_rows; }
    bool empty() const { return m_rows.empty(); }
    // True when a row's number equals the number, both trimmed.
    bool contains(const QString& number) const;
    // Appends a row; false (and nothing added) when the trimmed number is empty or
    // already listed.
    bool add(const Permit& permit);
    // Removes one row (0-based); the whole table when it holds one.
    void remove(int index);
    void clear() { m_rows.clear(); }

private:
    std::vector<Permit> m_rows;
};

// "permitDocType": 1 certificate, 2 declaration, 4 any other kind.
int permitDocType(const QString& kind);

struct Fields
{
    QString inn;                 // INN_CZ as typed
    QString group;               // product group code
    bool tnved = false;          // cbTnvedKor
    QString tnvedText;           // edTnVedKorr
    bool productionDate = false; // cbDatePrKor
    QDate production;            // dtpDatePrKor
    bool expirationDate = false; // cbSrokGodnKor
    QDate expiration;            // dtpSrokGodnKor
    bool emission = false;       // ckbTipEmicKor
    int emissionIndex = 0;       // cbTipEmisKor: 0 made in Russia, 1 imported
    QString vsd;                 // TntEdit1
    int permitOperation = 0;     // rgSert: 0 add to the existing ones, 1 replace them
    std::vector<Permit> permits;
};

// The groups whose codes carry an expiry date.
bool sendsExpiration(const QString& group);

// What the check needs of the window.
class CheckHost
{
public:
    virtual ~CheckHost() = default;
    // The participant INN check with its own messages.
    virtual bool innValid() = 0;
    // True when the group's TN VED directory holds the code.
    virtual bool tnvedKnown(const QString& code) = 0;
};

enum class Focus
{
    None,
    edTnVedKorr,
};

struct CheckResult
{
    bool ok = false;
    Focus focus = Focus::None;
};

// The checks in their order; the first failure shows its message. The TN VED text
// is trimmed in `f`.
CheckResult CheckKorr(Fields& f, int codeCount, CheckHost& host);

// The correction document (UTF-8 JSON) for the codes.
QByteArray JsonCisChange(const Fields& f, const QStringList& codes);

} // namespace Correction
