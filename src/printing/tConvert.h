#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>

// EPS label files converted to PDF beside them by Ghostscript, and the codes of the
// PDFs read back, in a worker thread.
namespace tConvert {

// Error codes of one file.
enum Error
{
    NoError = 0,
    Failed = -1,         // any other failure; its own text is shown
    TempNotCreated = -2, // the temporary EPS cannot be created (streamed files)
    NotOpened = -3,      // the EPS cannot be opened
    NoBoundingBox = -4,
    BadBoundingBox = -5,
    TempNotWritten = -6, // the temporary EPS cannot be written (whole-read files)
};

// The message of an error about `path`; `detail` is the real text of a failure (-1).
QString errorText(int error, const QString& path, const QString& detail = QString());

// Files up to this size are read whole; larger ones are streamed in blocks.
inline constexpr qint64 kWholeLimit = 1048576;
inline constexpr qint64 kBlock = 1024;

// Line breaks (CR, LF or CR LF) made CR LF, across blocks: a CR at the end of one
// block and the LF at the start of the next are one break.
class CrLf
{
public:
    QByteArray convert(const QByteArray& block);

private:
    bool m_pendingCr = false;
};

// The header rewrite, on text whose line breaks are CR LF: the first %%BoundingBox:
// (any case) becomes a bounding box at the origin of the same size, a page of that
// size and a "gsave" that moves the drawing there; the "grestore" written after the
// text closes it. NoError, NoBoundingBox or BadBoundingBox (the text is then kept).
int FixEpsHeader(QByteArray& text);

// The paths of one EPS file.
struct Paths
{
    QString eps;
    QString finalPdf; // the EPS path with its extension replaced by ".pdf"
    QString tempEps;  // beside it; blanks of the name replaced by "-"
    QString tempPdf;
};
Paths pathsOf(const QString& eps);

// Ghostscript's arguments for one conversion (the program is not among them).
QStringList GhostScriptOptions();
QStringList ghostScriptArguments(const QString& tempPdf, const QString& tempEps);

// Ghostscript's console program found on the search path; empty when it is not
// installed.
QString findGhostScript();

// The temporary EPS of one file: line breaks CR LF, header rewritten, "grestore" as
// the last line. NoError or an error code, with a failure's own text in `detail`.
int makeTempEps(const Paths& paths, const std::atomic_bool& cancel, QString* detail);

// What the worker shows: called on the GUI thread through a blocking call.
class ConvertView
{
public:
    virtual ~ConvertView() = default;
    // A file starts: the view is reset, the first step selected, the file shown.
    virtual void fileStarted(const QString& eps, int percent, int made, int count) = 0;
    // Step 0 to 2 selected (-1 none); `ticked` ticks or clears that step's box.
    virtual void stepState(int step, bool selected, bool ticked) = 0;
    // A file is done.
    virtual void fileDone(int percent, int made, int count) = 0;
    virtual void showError(const QString& text) = 0;
};

// The run over the window's files: each EPS to a temporary EPS, Ghostscript to a
// temporary PDF, moved to the final PDF, whose codes are then read. Lives for one
// run; owned by the window, which waits for it before it lets it go.
class TCnvThread : public QThread
{
    Q_OBJECT
public:
    TCnvThread(QObject* gui, ConvertView* view, QStringList files, QString ghostScriptExe, int dpi,
               QObject* parent = nullptr);
    ~TCnvThread() override;

    // Asks the run to stop: the file in work ends without its PDF, Ghostscript is
    // stopped, no further file starts.
    void cancel();
    bool cancelled() const { return m_cancel.load(); }

    // After the run.
    int made() const { return m_made; }
    const QStringList& codes() const { return m_codes; }
    // The PDF reader could not be loaded: codes() holds none of the run's files.
    bool noReader() const { return m_noReader; }

protected:
    void run() override;

private:
    void convertOne(int index);
    bool runGhostScript(const Paths& paths);
    template <class F> void sync(F&& f);

    QObject* m_gui;
    ConvertView* m_view;
    const QStringList m_files;
    const QString m_exe;
    const int m_dpi;
    std::atomic_bool m_cancel{false};
    int m_made = 0;
    QStringList m_codes;
    bool m_noReader = false;
};

} // namespace tConvert
