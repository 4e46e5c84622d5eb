#pragma once
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// Shipment without its window: the code check that runs before a UPD to a
// Wildberries warehouse (the verdict marks, the status queries and their answers, the
// summary of the notice dialog) and the EAEU shipment document with its checks. The
// tab copies the code grid into Rows and the marks back.
namespace Shipment {

// The buyers whose warehouses take a UPD only for codes that pass the code check.
inline const QStringList kWildberriesInns = {QStringLiteral("9714053621"), QStringLiteral("7721546864")};
bool wildberriesInn(const QString& inn);

// Verdict marks of the check (grid column 14).
inline constexpr QChar kStays = u'0';
inline constexpr QChar kRepeat = u'1';
inline constexpr QChar kChars = u'2';
inline constexpr QChar kLength = u'3';
inline constexpr QChar kStatus = u'4';
inline constexpr QChar kOtherOwner = u'5';
inline constexpr QChar kOwnerWb = u'6';
inline constexpr QChar kWithdrawn = u'7';
inline constexpr QChar kNotFound = u'8';
inline constexpr QChar kApplied = u'9';

// The grid's columns the check reads and writes.
inline constexpr int kColCode = 1;
inline constexpr int kColStatus = 3;
inline constexpr int kColError = 4;
inline constexpr int kColOwnerInn = 11;
inline constexpr int kColOwnerName = 12;
inline constexpr int kColProduct = 13;
inline constexpr int kColMark = 14;
inline constexpr int kColGroup = 15;
// The grid is cut to this many columns before the check.
inline constexpr int kColumns = 16;

// One row of the code grid as the check sees it.
struct Row
{
    QString code;        // column 1
    QString status;      // column 3: the status text, or what the check wrote
    QString error;       // column 4
    QString ownerInn;    // column 11
    QString ownerName;   // column 12
    QString productName; // column 13
    QString group;       // column 15
    QChar mark = kStays; // column 14
};

// True for a character of the GS1 character set 82.
bool gs1Char82(QChar c);

// Steps before any query: every mark "0", then the repeats (every later row of a code
// pointing at its first row), the length (less than 24 characters, except the 18 and
// 20 of an SSCC) and the characters. Returns the number of codes that repeat.
int markLocal(std::vector<Row>& rows);

// The bodies of the status queries: the non-empty codes of the rows still "0", 1000
// rows a batch, each a JSON array of strings.
inline constexpr int kBatch = 1000;
std::vector<QByteArray> statusBatches(const std::vector<Row>& rows);

// Matches the codes of the grid to their rows: the first row of a code wins.
class CodeIndex
{
public:
    explicit CodeIndex(const std::vector<Row>& rows);
    int rowOf(const QString& code) const { return m_rows.value(code, -1); }

private:
    QHash<QString, int> m_rows;
};

// Writes one answer of the status query into the rows: for each element the first row
// of its "cis" gets the status text, owner, product name and group. False (and
// nothing written) when the answer is no JSON array or an empty one.
bool readStatusAnswer(const QByteArray& answer, std::vector<Row>& rows, const CodeIndex& index);

// The checks of the answered status, for the rows still "0", in their order.
void markStatus(std::vector<Row>& rows, const QString& participantInn);

// The counts of the notice dialog.
struct Summary
{
    int repeats = 0; // codes that repeat (not rows)
    int length = 0;
    int chars = 0;
    int ownerWb = 0;
    int withdrawn = 0;
    int notFound = 0;
    int applied = 0;
    int status = 0;
    int otherOwner = 0;
    int stays = 0; // rows still "0"
    bool anyMarked() const
    {
        return repeats + length + chars + ownerWb + withdrawn + notFound + applied + status + otherOwner > 0;
    }
};
Summary summarize(const std::vector<Row>& rows, int repeats);

// The user's choices: withdrawn codes or codes of another owner that stay.
void keepChoices(std::vector<Row>& rows, bool dropWithdrawn, bool dropOtherOwner);

// ---- EAEU

inline constexpr int kMaxEaesCodes = 30000;
inline const QString kBelarus = QStringLiteral("Республика Беларусь");

struct EaesFields
{
    QString senderInn;   // INN_CZ as typed
    QString receiverInn; // INN_Resiv as typed
    QString country;     // text of cbContryEAES
    QString gln;         // edGln as typed
    QString docNum;      // DocNamber as typed
    QDate docDate;       // DateDoc
    QDate transferDate;  // DateOtgr
};

// The country code of a destination; empty for any other text.
QString countryCode(const QString& country);

enum class EaesField
{
    None,
    DocNamber,
    edGln
};
struct EaesProblem
{
    QString message; // empty when the document may go
    EaesField field = EaesField::None;
    bool pale = false;
};
// The checks of the number of codes, the document number and the GLN.
EaesProblem checkEaes(const EaesFields& f, int rowCount);

} // namespace Shipment

namespace Shoes {

// Descending text order of two entries of a list: 1 when the first text sorts before
// the second, -1 when after, 0 when equal.
int CompareDesc(const QStringList& list, int index1, int index2);

// The UTF-8 text of "EAS_CROSSBORDER_EXPORT" for the codes.
QByteArray JsonShipEaes(const Shipment::EaesFields& f, const QStringList& codes);

} // namespace Shoes
