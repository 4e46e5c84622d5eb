#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class StringGrid;
}

// The code download of the order grid without the window: the names of the code
// files, the download request and the saving of its codes, the merged copy of a run,
// the code blocks of a repeated download and the filling of a code grid. Every
// routine takes the session values and the folder as parameters.
namespace CodeDownload {

// What a download writes is named from what the order station sends (order id,
// GTIN, count): each such part passes through this before it becomes part of a file
// name, so a name never holds a folder separator or "..".
QString SafePart(const QString& text);

// "order_" + order id + "_gtin_" + GTIN + "_quantity_" + count + ".csv".
QString DefaultName(const QString& orderId, const QString& gtin, const QString& count);
// The name of a repeated download: "order_" + id + "_gtin_" + GTIN + "_quantity_" +
// ordered + "duble.csv".
QString RepeatName(const QString& orderId, const QString& gtin, const QString& ordered);

// The parts of a group file name the extended options tick: the renaming switch and
// the parts from columns 12, 14 and 15 (the group's own check boxes).
struct NameParts
{
    bool rename = false;
    bool col12 = false;
    bool col14 = false;
    bool col15 = false;
};

// The name of a row's code file from the group's rule: the row whose default name
// equals `defaultName` gives its name, count, attributes and code type; without such a
// row, without attributes, or for a group that is not renamed, the default name.
QString GroupFileName(const platform::StringGrid& grid, const QString& group, const NameParts& parts,
                      const QString& defaultName);

// The name under which a row's codes are saved: the group's name, or the name chosen
// in the save dialog when there is one, made unique in the folder. Empty, with the
// message in tooLong, when folder + name would be longer than kMaxPath.
QString SaveCodesFile(const platform::StringGrid& grid, const QString& group, const NameParts& parts,
                      const QString& folder, const QString& defaultName, const QString& chosenName,
                      QString* tooLong);

// The name itself when folder + name does not exist yet, else the name less its last
// four characters + "(n).csv" for the first n = 1, 2 … that does not.
QString UniqueName(const QString& folder, const QString& name);

inline constexpr int kMaxPath = 258;
// True when folder + name is longer than the longest path the download writes.
bool PathTooLong(const QString& folder, const QString& name);
QString LongPathMessage(const QString& folder, const QString& name);

// True when name is a plain file name (no separator, not "." or "..", no "..") so
// that folder + name lies inside folder.
bool InsideFolder(const QString& name);

// The code lines of an answer's "codes" array (each element as text, the escape of
// the group separator replaced by byte 29); empty when the array is missing, empty
// or the answer is no JSON object.
QStringList CodeLines(const QByteArray& answer);

// "Error: " + the "error" of each element of "globalErrors", each followed by CR LF,
// the whole trimmed; "Error: " + the whole answer when that is empty.
QString ErrorResult(const QString& answer);

// The session of an order-station request.
struct Session
{
    QString omsId;
    QString clientToken;
};

// The download of one sub-order and the saving of its codes.
struct Result
{
    int code = 0;   // the HTTP status; 0 when no exchange took place
    QString result; // the saved file's path, "Error: …", or empty without an exchange
    QString lbErr;  // what the status line shows (empty: unchanged)
    QStringList lines;
    // Where the time went: the exchange, reading the answer, writing the files.
    qint64 requestMs = 0;
    qint64 parseMs = 0;
    qint64 writeMs = 0;
    bool saved() const
    {
        return code == 200 && !result.isEmpty() && !result.startsWith(QLatin1String("Error: "));
    }
};
// GET /api/v3/codes for the quantity, then the codes to folder + fileName; the raw
// answer is kept in the home folder until the codes are saved under that name.
Result GetCodesSuz(const Session& session, const QString& orderId, const QString& gtin,
                   const QString& quantity, const QString& folder, const QString& fileName,
                   const QDateTime& now);

// The raw answer copy's name: "order_" + id + "_gtin_" + GTIN + "_quantity_" + count +
// "_" + "ddmmyy_hhnn" + ".txt".
QString RawCopyName(const QString& orderId, const QString& gtin, const QString& quantity,
                    const QDateTime& now);

// The merged copy of a run: the lines of the set files, then of the ordinary files,
// written to Logs/AllCode_<INN>_<dd.mm.yyyy_hh.nn.ss>.txt in the home folder; its path,
// or empty when it could not be written.
QString SaveMergedCopy(const QStringList& setFiles, const QStringList& ordinaryFiles, const QString& inn,
                       const QDateTime& now);

// The code blocks of a sub-order for a repeated download.
struct Blocks
{
    QStringList ids; // the "blockId" of each block, in order
    QString message; // what to tell the user when there is nothing to download
};
Blocks ReadBlocks(int code, const QString& answer, const QString& omsId, const QString& gtin,
                  const QString& orderId);

// The first element of "globalErrors" as text (empty when there is none).
QString FirstGlobalError(const QString& answer);

// The codes into a code grid: row i holds i + 1, the code and its tail, 3 columns,
// no title row.
void FillCodeGrid(platform::StringGrid& grid, const QStringList& lines);

} // namespace CodeDownload
