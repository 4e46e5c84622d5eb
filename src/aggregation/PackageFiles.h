#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The files of mass packaging and the arithmetic between them: package-code files
// from the operator's account, the distribution of unit codes over packages and the
// files of the codes left over, terminal (TSD) unloads and the package table.
namespace PackageFiles {

// A file larger than this is not read: the largest real unloads are a few megabytes.
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

inline constexpr QChar kGS = QChar(29);

struct CodeTail
{
    QString code;
    QString tail; // from the group separator on; empty when the line has none
};

// The lines of a text file's bytes: split at LF (a CR before it dropped, a last line
// without its end counted), each decoded from windows-1251. A UTF-8 byte-order mark
// at the very start is dropped.
QStringList linesOf(const QByteArray& bytes);
// The bytes of a file of at most kMaxFileBytes; false when it cannot be read or is
// larger.
bool readFile(const QString& path, QByteArray& bytes);

// The package codes of a file's lines: each trimmed, those of more than 17 characters.
QStringList packageCodeLines(const QStringList& lines);
// A package-code line split into code and tail. The 31-character form is split only
// for the beer groups (`groupCode` "beer" or "nabeer").
CodeTail splitPackageLine(const QString& line, const QString& groupCode);

inline bool isSsccLength(qsizetype n)
{
    return n == 18 || n == 20;
}

// How n unit codes per package share U units over P packages.
struct Distribution
{
    enum class Kind
    {
        Exact,    // n·P = U
        Shortage, // n·P > U: only U div n packages fill
        Surplus,  // n·P < U: units are left over
    };
    Kind kind = Kind::Exact;
    int packages = 0; // packages that are used (the first ones)
    int units = 0;    // units that are packed (the first ones)
};
// n ≥ 1 and U ≥ n (the caller refuses the rest).
Distribution distribute(int perPackage, int units, int packages);

// "Не использованные коды упаковок_" + count + "шт_" + moment + ".txt".
QString leftoverPackagesFileName(int count, const QDateTime& moment);
// "Не использованные в упаковках вложения_" + count + "шт_" + moment + ".txt".
QString leftoverUnitsFileName(int count, const QDateTime& moment);

// --- Terminal unloads

struct UnloadRow
{
    QString unit;    // the unit code without its tail
    QString package; // the SSCC it was scanned into, as written; empty before the first
};
enum class UnloadFault
{
    None,
    NoSscc,   // no SSCC at all
    OnlySscc, // nothing but SSCCs
};
// Reads a terminal unload: every SSCC opens a package and the codes after it are
// packed into it.
UnloadFault readTerminalUnload(const QByteArray& bytes, QList<UnloadRow>& rows);
// An entry of an unload that is an SSCC: 18 or 20 digits with a right check digit.
bool isCheckedSscc(const QString& entry);
// A unit code of an unload without its crypto tail.
QString unitWithoutTail(const QString& entry);

// --- The package table

// Writes the package table: one sheet "Описания упаковок", a row per entry of three
// texts (columns A to C) framed thin on every side, widths of A and B in pixels (B at
// least 100), A4 landscape, company "Textorian". False with the reason on failure.
bool savePackageTable(const QString& path, const QList<QStringList>& rows, int widthA, int widthB,
                      QString* error = nullptr);

} // namespace PackageFiles
