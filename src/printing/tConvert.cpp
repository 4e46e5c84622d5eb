/*
 * Converts a list of EPS files to PDF one after another on a worker thread and collects the codes
 * read back from the results. For each file, convertOne has makeTempEps write a cleaned copy, runs
 * Ghostscript on it, renames the PDF to its final name and passes that to PdfCodes::readPdf. The
 * view is touched only inside sync, which holds the worker until the GUI thread has run the call,
 * so such a call can read the worker's members without a lock. Cancelling is a flag and not an
 * error: makeTempEps returns NoError when it is set, so its caller has to test the flag as well.
 */
#include "printing/tConvert.h"

#include "printing/PdfCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace tConvert {

// Meant for real failures: NoError has no case and would give the default text. Failed shows
// `detail` alone, so `path` matters only to the other codes.
QString errorText(int error, const QString& path, const QString& detail)
{
    const QString twoCr = u"\r\r"_s;
    switch (error) {
    case Failed:
        return detail;
    case TempNotCreated:
        return u"Не удалось создать временный файл:"_s + twoCr + path;
    case NotOpened:
        return u"Не удалось открыть файл:"_s + twoCr + path;
    case NoBoundingBox:
        return u"Не удается найти ограничивающую рамку в файле:"_s + twoCr + path;
    case BadBoundingBox:
        return u"Поврежденная ограничивающая рамка в файле:"_s + twoCr + path;
    case TempNotWritten:
        return u"Не удалось записать файл:"_s + twoCr + path;
    default:
        return u"Недокументированная ошибка"_s;
    }
}

// A CR is held back, not written, until the next byte tells whether an LF belongs to it. Blocks
// "a\r" and "\nb" thus give "a" and then "\r\nb". The held CR lives in the object, so use one
// object per file and feed it the blocks in order.
QByteArray CrLf::convert(const QByteArray& block)
{
    QByteArray out;
    out.reserve(block.size() + block.size() / 16 + 2);
    for (const char c : block) {
        if (m_pendingCr) {
            m_pendingCr = false;
            out += "\r\n";
            if (c == '\n')
                continue;
        }
        // Reached also by a CR that follows a held one: the first has just been written as a break
        // and this one is held in turn, so CR CR stays two breaks.
        if (c == '\r')
            m_pendingCr = true;
        else if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// Works on the first match only and changes `text` only after all four numbers have parsed. For
// "%%BoundingBox: 10 20 110 70" the size is 100 by 50, so the box becomes "0 0 100 50", the page
// size [100 50] and the move "-10 -20 translate".
int FixEpsHeader(QByteArray& text)
{
    static const QByteArray tag("%%BoundingBox:");
    const qsizetype at = text.toLower().indexOf(tag.toLower());
    if (at < 0)
        return NoBoundingBox;
    // Four whole numbers, each after a run of blanks or tabs, on the tag's line.
    const auto blank = [&text](qsizetype i) { return text[i] == ' ' || text[i] == '\t'; };
    const auto lineEnd = [&text](qsizetype i) { return text[i] == '\r' || text[i] == '\n'; };
    qsizetype p = at + tag.size();
    long long v[4] = {};
    for (int i = 0; i < 4; ++i) {
        const qsizetype gap = p;
        while (p < text.size() && blank(p))
            ++p;
        // The first number may touch the colon; a later one needs a blank before it.
        if (i > 0 && p == gap)
            return BadBoundingBox;
        const qsizetype start = p;
        while (p < text.size() && !blank(p) && !lineEnd(p))
            ++p;
        bool ok = false;
        // An empty piece, left when the line ends early, fails to parse, and so do a fraction such
        // as 10.5 and the word "(atend)".
        v[i] = text.mid(start, p - start).toLongLong(&ok);
        if (!ok)
            return BadBoundingBox;
    }
    // The rest of the old line goes; its line break stays.
    qsizetype end = p;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    const long long width = std::llabs(v[2] - v[0]);
    const long long height = std::llabs(v[3] - v[1]);
    const QByteArray w = QByteArray::number(width);
    const QByteArray h = QByteArray::number(height);
    // The gsave has to come before the translate, so that the closing grestore undoes the move
    // too.
    const QByteArray header = "%%BoundingBox: 0 0 " + w + ' ' + h + "\r\n" + "<< /PageSize [" + w + ' ' + h +
                              "] >> setpagedevice\r\n" + "gsave " + QByteArray::number(-v[0]) + ' ' +
                              QByteArray::number(-v[1]) + " translate\r\n";
    text = text.left(at) + header + text.mid(end);
    return NoError;
}

// For "dir/my label.eps" the final PDF is "dir/my label.pdf" and the temporary EPS
// "dir/my-label.eps.eps2pdf.tmp-of-eps". Only the file name loses its blanks, not the directory.
// All the files share one directory, which keeps the later rename within one file system.
Paths pathsOf(const QString& eps)
{
    const QFileInfo info(eps);
    Paths p;
    p.eps = eps;
    const QString suffix = info.suffix();
    p.finalPdf = suffix.isEmpty() ? eps + u".pdf"_s : eps.left(eps.size() - suffix.size()) + u"pdf"_s;
    QString name = info.fileName();
    name.replace(u' ', u'-');
    const QString base = info.dir().filePath(name);
    p.tempEps = base + u".eps2pdf.tmp-of-eps"_s;
    // Not the final name: an earlier PDF stays until this conversion has made its own.
    p.tempPdf = base + u".eps2pdf.tmp-of-pdf"_s;
    return p;
}

QStringList GhostScriptOptions()
{
    // NOPAUSE and BATCH keep Ghostscript from waiting for input after a page or at the end, where
    // the worker would wait with it. AutoRotatePages=/None keeps a label from being turned to suit
    // its text.
    return {u"-q"_s,
            u"-dSAFER"_s,
            u"-dNOPAUSE"_s,
            u"-dBATCH"_s,
            u"-sDEVICE=pdfwrite"_s,
            u"-dPDFSETTINGS=/default"_s,
            u"-r600"_s,
            u"-dProcessColorModel=/DeviceRGB"_s,
            u"-dCompatibilityLevel=1.3"_s,
            u"-dDOINTERPOLATE"_s,
            u"-dUseFlateCompression=true"_s,
            u"-dAutoRotatePages=/None"_s};
}

QStringList ghostScriptArguments(const QString& tempPdf, const QString& tempEps)
{
    // The output file has to be set before the input is named, because Ghostscript handles its
    // arguments in order.
    return GhostScriptOptions() << u"-sOutputFile="_s + tempPdf << u"-f"_s << tempEps;
}

QString findGhostScript()
{
    return QStandardPaths::findExecutable(u"gs"_s);
}

int makeTempEps(const Paths& paths, const std::atomic_bool& cancel, QString* detail)
{
    QFile in(paths.eps);
    if (!in.open(QIODevice::ReadOnly))
        return NotOpened;
    const qint64 size = in.size();
    QFile out(paths.tempEps);
    CrLf crlf;
    auto readBlock = [&](QByteArray& block) {
        block = in.read(kBlock);
        // An empty block alone may just be the end of the file; only together with an error is it
        // a failure.
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            *detail = in.errorString();
            return false;
        }
        return true;
    };
    // The grestore needs a line of its own, so a break goes first when the text does not end with
    // one.
    auto tail = [](const QByteArray& written) {
        return written.endsWith('\n') || written.isEmpty() ? QByteArray("grestore\r\n")
                                                           : QByteArray("\r\ngrestore\r\n");
    };

    // Here the temporary file is opened only after the whole text is ready, so a bad header or a
    // cancel leaves nothing on disk.
    if (size <= kWholeLimit) {
        QByteArray text;
        while (!in.atEnd() && !cancel.load()) {
            QByteArray block;
            if (!readBlock(block))
                return Failed;
            if (block.isEmpty())
                break;
            text += crlf.convert(block);
        }
        text += crlf.convert({});
        if (cancel.load())
            return NoError;
        if (const int rc = FixEpsHeader(text))
            return rc;
        text += tail(text);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size() ||
            !out.flush())
            return TempNotWritten;
        return NoError;
    }

    // The header rewrite sees only this first block, so the bounding box line has to lie within
    // its kBlock bytes.
    QByteArray head;
    if (!readBlock(head))
        return Failed;
    QByteArray text = crlf.convert(head);
    if (const int rc = FixEpsHeader(text))
        return rc;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return TempNotCreated;
    // The last piece that was not empty; tail() needs only its final byte to choose its form.
    QByteArray last = text;
    auto put = [&](const QByteArray& bytes) {
        if (bytes.isEmpty())
            return true;
        last = bytes;
        if (out.write(bytes) == bytes.size())
            return true;
        *detail = out.errorString();
        return false;
    };
    if (!put(text))
        return Failed;
    while (!in.atEnd() && !cancel.load()) {
        QByteArray block;
        if (!readBlock(block))
            return Failed;
        if (block.isEmpty())
            break;
        if (!put(crlf.convert(block)))
            return Failed;
    }
    if (!put(crlf.convert({})) || !put(tail(last)) || !out.flush()) {
        // put() has already stored its own error text; only a failed flush arrives here without
        // one.
        if (detail->isEmpty())
            *detail = out.errorString();
        return Failed;
    }
    return NoError;
}

TCnvThread::TCnvThread(QObject* gui, ConvertView* view, QStringList files, QString ghostScriptExe, int dpi,
                       QObject* parent)
    : QThread(parent), m_gui(gui), m_view(view), m_files(std::move(files)), m_exe(std::move(ghostScriptExe)),
      m_dpi(dpi)
{
}

TCnvThread::~TCnvThread()
{
    // The flag has to be set before the wait: the worker may be sitting in sync, waiting for the
    // very thread that waits here.
    cancel();
    wait();
}

void TCnvThread::cancel()
{
    m_cancel.store(true);
}

// Runs `f` on the GUI thread and waits for it, so that the view never lags behind
// the worker. A cancel while the call still waits in the GUI thread's queue
// withdraws it, so the GUI thread may wait for the worker without a deadlock (it
// may be closing the window); a call already running is waited for.
template <class F> void TCnvThread::sync(F&& f)
{
    // After a cancel each further call is dropped at once, so the view may miss the last steps of
    // a file.
    if (m_cancel.load() || !m_view)
        return;
    enum : int
    {
        Pending,
        Taken,
        Withdrawn
    };
    // Shared by both threads, since after a withdrawal the queued lambda can outlive this
    // function. Whichever side changes `state` from Pending first wins, so `f`, captured by
    // reference, is never run once the worker has left.
    struct Call
    {
        std::atomic_int state{Pending};
        QSemaphore done;
    };
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        m_gui,
        [call, &f] {
            int expected = Pending;
            if (!call->state.compare_exchange_strong(expected, Taken))
                return;
            // The worker is blocked until this returns, so a view method must not wait for the
            // worker thread: neither would ever go on.
            f();
            call->done.release();
        },
        Qt::QueuedConnection);
    // Waits in steps of 50 ms, so that a cancel is noticed even when the GUI thread handles no
    // events.
    while (!call->done.tryAcquire(1, 50)) {
        if (!m_cancel.load())
            continue;
        int expected = Pending;
        if (call->state.compare_exchange_strong(expected, Withdrawn))
            return;
        call->done.acquire();
        return;
    }
}

void TCnvThread::run()
{
    const int n = int(m_files.size());
    for (int i = 0; i < n && !m_cancel.load(); ++i) {
        // With three files the starts show 0, 33 and 67 percent and the ends 33, 67 and 100.
        sync([&] { m_view->fileStarted(m_files[i], int(std::lround((i * 100.0) / n)), m_made, n); });
        convertOne(i);
        if (m_cancel.load())
            break;
        sync([&] { m_view->fileDone(int(std::lround(((i + 1) * 100.0) / n)), m_made, n); });
    }
}

// False only when the program could not be started; a killed run returns true as well, so the
// caller has to look at the cancel flag and the PDF.
bool TCnvThread::runGhostScript(const Paths& paths)
{
    QProcess gs;
    gs.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gs.setStandardOutputFile(QProcess::nullDevice());
    gs.start(m_exe, ghostScriptArguments(paths.tempPdf, paths.tempEps));
    if (!gs.waitForStarted())
        return false;
    // Its exit code does not count: the PDF it leaves does. A cancel stops it.
    while (!gs.waitForFinished(100)) {
        // waitForFinished() also returns false for a process that has already ended; without this
        // test the loop would never stop.
        if (gs.state() == QProcess::NotRunning)
            break;
        if (m_cancel.load()) {
            gs.kill();
            gs.waitForFinished();
            break;
        }
    }
    return true;
}

void TCnvThread::convertOne(int index)
{
    const Paths paths = pathsOf(m_files[index]);
    QString detail;
    int rc = makeTempEps(paths, m_cancel, &detail);
    bool made = rc == NoError;
    if (made && !m_cancel.load()) {
        sync([&] {
            m_view->stepState(0, false, true);
            m_view->stepState(1, true, false);
        });
        // A PDF left over from an earlier run has to go first: below, its size alone tells whether
        // Ghostscript made one.
        QFile::remove(paths.tempPdf);
        if (!runGhostScript(paths)) {
            made = false;
            sync([&] { m_view->showError(u"Не удалось запустить GhostScript!"_s); });
        }
        sync([&] { m_view->stepState(1, false, true); });
    }
    if (rc != NoError) {
        sync([&] {
            // Names the file that the error is about: the temporary EPS when that could not be
            // created or written, otherwise the source.
            m_view->showError(errorText(
                rc, rc == TempNotCreated || rc == TempNotWritten ? paths.tempEps : paths.eps, detail));
        });
    } else if (!made) {
        sync([&] {
            m_view->showError(u"Произошла ошибка в GhostScript!"_s + u"\r\r"_s + u"при конвертации файла:"_s +
                              u"\r\r"_s + paths.eps);
        });
    }

    if (m_cancel.load()) {
        QFile::remove(paths.tempPdf);
    } else if (QFileInfo(paths.tempPdf).size() > 0) {
        ++m_made;
        // rename() replaces an earlier PDF in one step: there is never a moment
        // without either the old file or the new one.
        if (std::rename(QFile::encodeName(paths.tempPdf).constData(),
                        QFile::encodeName(paths.finalPdf).constData()) == 0) {
            const PdfCodes::ReadResult read = PdfCodes::readPdf(paths.finalPdf, m_dpi, &m_cancel);
            if (read.ok)
                m_codes += read.texts;
            // Without the PDF reader no file's codes can be read: said once, and the
            // conversions go on.
            if (read.noReader && !std::exchange(m_noReader, true))
                sync([&] { m_view->showError(read.error); });
            sync([&] {
                m_view->stepState(0, false, false);
                m_view->stepState(2, true, true);
            });
        } else {
            const QString text = u"Не удалось записать файл:"_s + u"\r\r"_s + paths.finalPdf;
            sync([&] { m_view->showError(text); });
        }
    } else {
        QFile::remove(paths.tempPdf);
    }
    // No branch above returns early, so the temporary EPS is removed after success, failure and
    // cancel alike.
    QFile::remove(paths.tempEps);
}

} // namespace tConvert
