#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the marketplace window does with one scanned text before it binds it to an
// assembly task: the scanner's prefixes, stickers and marking codes told apart, lost
// group separators put back, the code's parts, the request bodies of the marketplaces
// and of the operator's code information, and the readers of their answers. Pure
// functions, no window; the answers they read are outside input and are bounded.
namespace FbsUnit {

inline constexpr QChar kGs(29);

// A leading FNC1 (character 232) dropped, then a leading group separator.
QString StripScanPrefix(const QString& text);

// A marketplace sticker's code: Wildberries' begins with "*"; OZON's begins with "ii"
// or is shorter than 24 characters and all digits.
bool IsSticker(const QString& text, bool ozon);

enum class CodeShape
{
    Marking,  // long enough, "01" first and "21" at characters 17-18
    TooShort, // under 30 characters
    Foreign   // some other barcode
};
CodeShape ShapeOfCode(const QString& text);

// The repair rule that matches a code without group separators (1..10, in their
// order, the first that matches), 0 when none does or the code holds a separator.
int RepairRule(const QString& code);
// The code with the separators its rule puts back (inserted before the key "91", "92"
// or "93", or in place of the "?" that stood for one); unchanged when no rule matches.
QString RepairSeparators(const QString& code);

// A code as the bases keep it: the trimmed part before its first group separator and
// the rest from that separator on (empty for a code without one).
struct CodeParts
{
    QString ki;
    QString kiz;
};
CodeParts SplitCode(const QString& code);

// {"sgtins":["<code>"]} for Wildberries' "meta/sgtin": each group separator travels as
// the six characters \u001D.
QString WbSgtinBody(const QString& code);

// The OZON exemplar bodies. The product id and the exemplar id go bare when they are
// digits, as OZON wants them; anything else goes as a text so the body stays JSON. The
// mark's group separators travel as \u001d.
QString OzonValidateBody(const QString& posting, const QString& mark, const QString& productId);
QString OzonSetMarkBody(const QString& posting, const QString& exemplarId, const QString& mark,
                        const QString& productId);

// Answers are read at most this long.
inline constexpr qsizetype kMaxScanAnswerBytes = 4 * 1024 * 1024;

// The validation's first mark: found when the answer has a first product, exemplar
// and mark; valid when its "valid" is true.
struct MarkValidity
{
    bool found = false;
    bool valid = false;
};
MarkValidity ReadMarkValidity(const QString& answer);

// The exemplar answer's first product: whether it is there, whether a mark may be
// set, and its first exemplar's id as text (empty when missing).
struct ExemplarOfPosting
{
    bool product = false;
    bool markPossible = false;
    QString exemplarId;
};
ExemplarOfPosting ReadExemplarOfPosting(const QString& answer);
// The status answer's "status" (empty when it holds none); nothing for an answer that
// is no JSON object.
std::optional<QString> ReadExemplarStatus(const QString& answer);

// The operator's code information of one code.
// The body: a JSON array with the code before its first group separator.
QString CisInfoBody(const QString& code);
struct CisInfo
{
    bool element = false; // the answer has a first element
    QString errorMessage;
    QString cis;
    QString status;
    QString statusEx;
    QString withdrawReason;
    QString ownerInn;
    QString ownerName;
    QString productGroup;
    QString productName;
    QString expirationDate;
};
CisInfo ReadCisInfo(const QString& answer);
// Every element of a code-information answer of several codes.
QList<CisInfo> ReadCisInfos(const QString& answer);
// An error answer's "error_message".
QString ReadCisError(const QString& answer);

// The shipping check's verdict on a code's information for the participant's INN.
struct ShipVerdict
{
    enum class Kind
    {
        Pass,   // in circulation
        Refuse, // `text` shown, the code refused
        Confirm // sold at a distance: `text` asks before shipping it again
    };
    Kind kind = Kind::Refuse;
    QString text;
    bool errorBox = false; // shown as an error rather than a message
};
ShipVerdict JudgeShipment(const CisInfo& info, const QString& participantInn);

// The return list's refusal of a code that may not go back into circulation: one
// message with a line per failed condition; empty when the code may be returned.
QString ReturnRefusal(const CisInfo& info, const QString& participantInn);
// The reason as the return list shows it: the withdrawal reason of a retired or
// written-off code, else the extended status.
QString ReasonOf(const CisInfo& info);

// The day's scanner log "Logs/WBScaner_dd.mm.yyyy.txt" in the home folder; a line is
// appended. Any failure is silent: the scan goes on.
QString ScanLogPath(const QDate& day);
void WriteScanLog(const QString& text, const QDate& day = QDate::currentDate());

// The OZON code template workbook: sheet "Заказы", the header row and one row per
// posting (number, columns 2 and 3 of the list, the code with its tail, the sticker's
// QR code, the SKU, the GTIN). `widths` are the list's pixel widths of its columns 1 to
// 7. False and `error` on a failed save.
struct OzonTemplateRow
{
    QString posting, second, third, code, qr, sku, gtin;
};
bool WriteOzonCodeTemplate(const QString& path, const OzonTemplateRow& header,
                           const QList<OzonTemplateRow>& rows, const QList<int>& widths,
                           QString* error = nullptr);

} // namespace FbsUnit
