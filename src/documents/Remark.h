#pragma once
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace platform {
class StringGrid;
} // namespace platform

// Re-marking without its window: the reasons and permit kinds as the documents
// write them, the old codes as scanned or read from a file, the checks before the
// document is sent or written, the document and the re-marking file. The tab reads
// its controls into Fields and the code grid into Rows.
namespace Remark {

// One row of the code grid with the old code that the old-code grid gives it.
struct Row
{
    QString code;     // column 1, the new code without its tail
    QString oldCode;  // column 1 of the old-code grid's row one below, may be empty
    QString status;   // column 3 of the code status
    QString emission; // column 8
    QString tnved;    // column 16
};
using Rows = std::span<const Row>;

struct Fields
{
    QString inn;                 // INN_CZ as typed
    QString group;               // product group code
    QDate date;                  // DateRemark
    int reason = 0;              // position in cbReasonRemark
    bool tnvedFromCards = false; // cbTnTab
    QString tnved;               // edTnVedRemark
    bool sert = false;           // cbSertDoc
    int sertKind = 1;            // position in cbVidSert
    QString sertKindText;        // its text
    QString sertNumber;          // edSgrRemark as typed
    QDate sertDate;              // dtpSgrRemark
};

// The cause code of a reason position; empty for any other position.
QString RemarkCauseCode(int position);
// The permit kind of a position of the kind list: the document maps by position.
QString SertKindByPosition(int position);

// True for a Cyrillic letter of the Russian alphabet: Ё, ё and А to я.
bool IsRusLetter(QChar c);
bool hasRusLetter(const QString& text);

// A scanned old code as the grid keeps it: its first 31 characters.
QString cutScanned(const QString& code);
// A line of an old-code file cut by the product group: radio electronics and
// laptops to 38 characters, household chemicals to 24, every other group to 31.
QString cutForGroup(const QString& line, const QString& group);
// The old codes of a file's bytes, one per line: each line without its line end,
// cut by the group; a last empty line (after the final line end) adds no code.
QStringList oldCodesOfFile(const QByteArray& bytes, const QString& group);
// The largest old-code file read (bytes).
inline constexpr qint64 kMaxOldCodeFile = 64LL * 1024 * 1024;

// ---- checks

enum class Field
{
    None,
    INN_CZ,
    edTnVedRemark,
};

// What the checks need of the window.
class CheckHost
{
public:
    virtual ~CheckHost() = default;
    // True when the group's TN VED directory holds the code.
    virtual bool tnvedKnown(const QString& code) = 0;
    // Asks the operator for the status of every code and gives the rows again with
    // their status columns; false when the grid has no more than 16 columns then.
    virtual bool checkCodes(std::vector<Row>& rows) = 0;
};

struct CheckResult
{
    bool ok = false;
    Field focus = Field::None;
    bool pale = false;
};

// The checks of the tab in their order; the first failure shows its message and
// stops. `codeRows` is the row count of the code grid and `oldRows` that of the
// old-code grid (with its title row). The trimmed TN VED is written back into `f`
// and the rows may be replaced by the status query.
CheckResult CheckRemark(Fields& f, std::vector<Row>& rows, int codeRows, int oldRows, CheckHost& host);

// ---- documents

// The re-marking document (UTF-8 JSON) of every row.
QByteArray JsonRemark(const Fields& f, Rows rows);
// The re-marking file (UTF-8 XML, lines ending CR LF).
QByteArray RemarkXml(const Fields& f, Rows rows);

} // namespace Remark

namespace Shoes {
// The cause code of a reason position (the document's "remarking_cause").
inline QString RemarkCauseCode(int position)
{
    return Remark::RemarkCauseCode(position);
}
inline bool IsRusLetter(QChar c)
{
    return Remark::IsRusLetter(c);
}
// Copies columns 3 to the last of the code grid from one row onto another; nothing
// when the grid has 3 columns or fewer.
void CopyKodRow(platform::StringGrid& sgKod, int from, int to);
} // namespace Shoes
