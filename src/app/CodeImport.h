#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

// Small text routines of the main window's unit that the code readers share.
namespace Shoes {

// The code text with its lost group separators put back: a long tail ("91" key,
// "92" crypto code) or a short one ("93" check code) right behind an
// identification code of 31, 24 or 38 characters, with the separators missing or
// turned into "?". A code that fits no rule comes back unchanged.
QString AddGS(const QString& code);

// How often `part` occurs in `text`, non-overlapping, counted from the left; 0 for
// an empty part.
int SubStrCount(const QString& part, const QString& text);
int SubStrCount(const QByteArray& part, const QByteArray& text);

// The size of the file in bytes plus 2; 0 when it cannot be opened.
qint64 FileSizeOf(const QString& fileName);

} // namespace Shoes

// Reading code files into the rows of the code grid. Everything here works on
// files and texts only; the main window puts the result into its grids.
namespace CodeImport {

// The kinds of file the open dialog offers, by the index of its filter (from 1).
enum Filter
{
    SuzFile = 1,     // order-station files and the kinds recognised among them
    KonturFile = 2,  // tab-separated code, GTIN, product name
    OfdFile = 3,     // one quoted code per line
    XmlFile = 4,     // operator documents and UPD files
    ExcelFile = 5,   // codes saved from a spreadsheet
    BracketFile = 6, // "(01)GTIN(21)serial..." from 1C
    JsonFile = 7     // answers of the operator's API
};

QString dialogCaption();
// The seven filters as "description|patterns|description|patterns...".
QString dialogFilter();

// The starting folder of the dialog for the remembered folder: empty when that
// folder does not exist, or lies on a network host ("\\host\...") that does not
// answer within 500 ms.
QString startFolder(const QString& remembered);
// The folder to remember for a chosen file.
QString folderOf(const QString& fileName);

// Lines longer than this cannot be code lines (a full code with its longest tail
// and a product name stays far below it); the code readers skip them like lines
// that are too short. XML files are read whole whatever their line lengths.
inline constexpr int kMaxCodeLine = 8192;

// One row of the code grid. An unfilled row stays empty, its number cell too.
struct Row
{
    bool filled = false;
    QString code;      // column 1
    QString tail;      // column 2
    QStringList extra; // columns 3 onward
};

// What was read and how the grids are laid out for it.
struct Import
{
    enum class Content
    {
        None,    // nothing to put into the grid: show the message, leave the grid alone
        Lines,   // a line file of filters 1, 2, 3, 5, 6
        Remains, // a file marked "Acceptance_Textorian"
        Xml,
        Json
    };

    Content content = Content::None;
    QString message;       // shown to the user; with Content::None the command ends there
    QString fileKind;      // "CZ", "1C", "Kontur" or "Atol" (worked out for line files)
    int colCount = 3;      // both grids
    std::vector<Row> rows; // at least one row unless content is None

    // Fitting afterwards: either both grids together (CorrektColumn), or every
    // column of the code grid on its own with the widths copied to the header.
    bool fitBoth = false;
    bool hideNarrowTail = false;       // column 2 hidden when narrower than 50 pixels
    bool clearNarrowTailTitle = false; // ... and its title emptied
    QList<int> hiddenCols;             // hidden after fitting
    QList<QPair<int, QString>> titles; // header titles set by the reading
    bool selectFirstRow = false;
};

// Reads the chosen files as the dialog's filter says (1 to 7; anything else
// counts as 1). `kodTG` is the product-group code, which decides some splits.
Import readFiles(const QStringList& files, int filter, const QString& kodTG);

} // namespace CodeImport
