#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// Marking codes read back from label files: every page of a PDF rendered by poppler
// and every DataMatrix symbol on it decoded by zxing-cpp, and the rules by which
// the decoded texts become the rows of the code grid. Those two libraries live in a
// module loaded by the first read (see PdfPages.h), so the program starts without
// them.
namespace PdfCodes {

// The text the reader gives for a PDF that cannot be opened; callers compare it.
inline constexpr char kUnreadable[] = "Unable to open file for reading";

struct ReadResult
{
    bool ok = false;
    QString error; // the reader's text when !ok
    // The PDF reading module could not be loaded: no PDF can be read in this
    // process, whatever the file.
    bool noReader = false;
    int pages = 0;
    // One text per symbol, page by page, in reading order on a page (top to bottom,
    // then left to right). Each is the symbol's data with the group separators as
    // byte 29, preceded by one marker character (a group separator standing for
    // the FNC1 that opens a GS1 symbol), which the callers drop.
    QStringList texts;
    // Pages on which the one look at the whole page missed a symbol and which were
    // looked at again piece by piece.
    int pagesLookedAgain = 0;
};

// Renders every page of the PDF at `dpi` and decodes every DataMatrix symbol on it.
// Safe on any thread; `cancel`, when given and set, stops after the current page.
ReadResult readPdf(const QString& path, int dpi, const std::atomic_bool* cancel = nullptr);

// A sticker file as the marketplaces export it, one sticker per page.
struct StickerFile
{
    bool ok = false;
    QString error; // the reader's text when !ok
    bool noReader = false;
    int pages = 0;
    // The pages' text laid out as printed: "\r\n" at the end of every line and a form
    // feed after every page.
    QString text;
    // Every QR code of every page, in page order (top to bottom, then left to right
    // on a page).
    QStringList qrTexts;
};

// Reads the text and the QR codes of every page of a sticker PDF, the pages shared
// among all cores. Safe on any thread.
StickerFile readStickers(const QString& path, int dpi = 150);

// Empty when PDF files can be read; otherwise why not (the module that reads them
// could not be loaded), so that an import can say so before it clears anything.
QString readerError();

// A test seam: the folders the PDF reading module is looked for in, in place of the
// program's folder and the build's output folder (std::nullopt restores those). The
// next read looks for the module again.
void setModuleFolders(std::optional<QStringList> folders);

// [Application] PdfDpi as the reader takes it: a value that is not a whole number
// gives 200.
int dpiOf(const QString& setting);

// One decoded text as the single-PDF import takes it: trimmed of blanks and control
// characters at both ends, brought to the single-byte code page, a leading group
// separator dropped, then the first character unless it is "0", then a leading
// group separator again. Empty when there is no code.
QString normalised(const QString& text);

// A code split into the grid's code and tail columns.
struct GridCode
{
    QString code;
    QString tail;
};
// The single-PDF import: at the first group separator; without one, 78 characters
// after the 24th, 85 or 129 after the 31st, any other length whole.
GridCode splitImported(const QString& code);
// The several-PDFs import: the marker character dropped; up to 31 characters whole,
// longer ones after the 31st.
GridCode splitSeveral(const QString& text);
// The EPS conversion: with a group separator, the characters after the marker up to
// the separator and the rest from it; without one, shorter than 32 whole, longer
// ones the 2nd to 32nd characters and the rest from the 33rd.
GridCode splitConverted(const QString& text);

// The file the codes of an imported PDF are saved to: the PDF's full name followed
// by ".csv" when [Application] SavePdf is "csv", otherwise by ".txt".
QString savedName(const QString& pdf, const QString& savePdf);

// The notice shown before a PDF is read, by its size in bytes (0 when unknown).
QString announcement(qint64 size);

// Writes the lines, one per line in the single-byte code page, replacing the file
// through a save file. False (with the reason) when it cannot be written.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace PdfCodes
