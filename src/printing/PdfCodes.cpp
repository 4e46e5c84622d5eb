#include "printing/PdfCodes.h"

#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "printing/PdfPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace PdfCodes {

namespace {

const QChar kGs(29);

bool blankOrControl(QChar c)
{
    return c.unicode() <= 32 || c.category() == QChar::Other_Control;
}

// The PDF reading module, loaded by the first read of the process: the program
// starts without the PDF libraries. Tried once; a failure is kept and reported by
// every read, until the test seam changes the folders.
struct ModuleState
{
    std::mutex mutex;
    bool tried = false;
    const PdfPages::Api* api = nullptr;
    QString error;
    std::optional<QStringList> folders;
};

ModuleState& moduleState()
{
    static ModuleState state;
    return state;
}

// Beside the running program; for the tests and benchmarks, which run from folders
// of their own inside the build, also the build's output folder. A program that runs
// from anywhere else never looks there.
QStringList defaultFolders()
{
    QStringList folders;
    const QString build = QDir::cleanPath(QStringLiteral(TEXTORIAN_PDFPAGES_DIR));
    if (QCoreApplication::instance()) {
        const QString own = QDir::cleanPath(QCoreApplication::applicationDirPath());
        folders << own;
        if (own.startsWith(build + u'/'))
            folders << build;
    }
    return folders;
}

// The table of the first module of this build's version found in `folders`; null,
// with the reason, when there is none. Only absolute folders are looked in: never
// the working folder.
const PdfPages::Api* loadModule(const QStringList& folders, QString* reason)
{
    const QString fileName = QStringLiteral(TEXTORIAN_PDFPAGES_FILE);
    QStringList reasons;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
            continue;
        const QString path = QDir(folder).absoluteFilePath(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        // A library once loaded stays loaded: the table's functions live in it.
        QLibrary library(path);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        const auto entry = reinterpret_cast<PdfPages::EntryPoint>(library.resolve(PdfPages::kEntryPoint));
        const PdfPages::Api* api = entry ? entry() : nullptr;
        if (api && api->version == PdfPages::kVersion)
            return api;
        if (!entry)
            reasons << path + u": нет функции "_s + QLatin1String(PdfPages::kEntryPoint);
        else
            reasons << path + u": версия модуля "_s + QString::number(api ? api->version : 0) +
                           u", нужна "_s + QString::number(PdfPages::kVersion);
        library.unload();
    }
    if (reasons.isEmpty())
        reasons << u"файл "_s + fileName + u" не найден в папках "_s + folders.join(u", "_s);
    *reason = reasons.join(u"; "_s);
    return nullptr;
}

const PdfPages::Api* pdfModule(QString* error)
{
    ModuleState& state = moduleState();
    const std::lock_guard lock(state.mutex);
    if (!state.tried) {
        state.tried = true;
        state.api = loadModule(state.folders ? *state.folders : defaultFolders(), &state.error);
    }
    *error = state.error;
    return state.api;
}

struct CloseDocument
{
    const PdfPages::Api* api;
    void operator()(PdfPages::Document* document) const { api->close(document); }
};
using Document = std::unique_ptr<PdfPages::Document, CloseDocument>;

// Files up to this size are read into memory once and every worker's document reads
// them from there: poppler reading the file itself fetches it in small pieces, a
// system call each, on every worker, and on all cores those calls cost as much as the
// rendering. A larger file is read from disk as before.
constexpr qint64 kBytesInMemory = 256LL * 1024 * 1024;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kBytesInMemory)
        return {};
    return file.read(kBytesInMemory);
}

// The pixels of the pages being rendered at one time, at most: every worker renders a
// page and the decoder works on copies of it, so that a page takes some five bytes a
// pixel. The sheets and stickers we print render to a few million pixels each and
// all cores read them at once; pages of tens of millions wait for each other.
constexpr double kPixelsInFlight = 2 * PdfPages::kMaxPagePixels;

class PixelBudget
{
public:
    // Waits until `pixels` more fit, then holds them until release().
    void take(double pixels)
    {
        std::unique_lock lock(m_mutex);
        m_freed.wait(lock, [&] { return m_held + pixels <= kPixelsInFlight; });
        m_held += pixels;
    }
    void release(double pixels)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held -= pixels;
        }
        m_freed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    double m_held = 0;
};

// What became of the pages: which were done, and the first one too large to render
// (-1 when none was), with its size in points.
struct PagesRun
{
    std::vector<char> done;
    int tooLarge = -1;
    QSizeF tooLargeSize;
};

// Runs `page` on every page of the PDF, the pages shared among all cores: each
// worker opens the document itself (a document is not to be shared between threads)
// and takes the next page not yet taken. A page that would render at `dpi` to more
// than the bound of pixels stops the run: no page of it is rendered.
template <typename PageWork>
PagesRun eachPage(const PdfPages::Api* pdf, const QString& path, const QByteArray& bytes, int pages, int dpi,
                  const std::atomic_bool* cancel, const PageWork& page)
{
    PagesRun run;
    run.done.assign(size_t(std::max(0, pages)), 0);
    std::atomic_int next{0};
    std::atomic_bool stop{false};
    std::mutex tooLargeMutex;
    PixelBudget budget;
    const auto work = [&] {
        const Document own(pdf->open(path, bytes), CloseDocument{pdf});
        if (!own)
            return;
        for (int p = next++; p < pages; p = next++) {
            if ((cancel && cancel->load()) || stop.load())
                return;
            const QSizeF size = pdf->pageSize(own.get(), p);
            const double pixels = PdfPages::pagePixels(size, dpi);
            if (pixels > PdfPages::kMaxPagePixels) {
                stop = true;
                const std::lock_guard lock(tooLargeMutex);
                if (run.tooLarge < 0 || p < run.tooLarge) {
                    run.tooLarge = p;
                    run.tooLargeSize = size;
                }
                return;
            }
            budget.take(pixels);
            page(own.get(), p);
            budget.release(pixels);
            run.done[size_t(p)] = 1;
        }
    };
    const int workers = std::clamp(QThread::idealThreadCount(), 1, std::max(1, pages));
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    return run;
}

// The reader's text for a page beyond the bound of pixels.
QString tooLargeText(const PagesRun& run)
{
    const auto mm = [](double points) { return QString::number(qRound(points * 25.4 / 72.0)); };
    return u"Страница "_s + QString::number(run.tooLarge + 1) + u" слишком велика для распознавания: "_s +
           mm(run.tooLargeSize.width()) + u" × "_s + mm(run.tooLargeSize.height()) + u" мм"_s;
}

} // namespace

void setModuleFolders(std::optional<QStringList> folders)
{
    ModuleState& state = moduleState();
    const std::lock_guard lock(state.mutex);
    state.folders = std::move(folders);
    state.tried = false;
    state.api = nullptr;
    state.error.clear();
}

QString readerError()
{
    QString moduleError;
    return pdfModule(&moduleError) ? QString() : u"Не удалось загрузить модуль чтения PDF: "_s + moduleError;
}

namespace {

// The module and the file's page count into the result; null, with the result's error
// told, when the module or the file cannot be opened.
template <typename Result>
const PdfPages::Api* openPages(const QString& path, const QByteArray& bytes, Result& result)
{
    QString moduleError;
    const PdfPages::Api* pdf = pdfModule(&moduleError);
    if (!pdf) {
        result.error = readerError();
        result.noReader = true;
        return nullptr;
    }
    Document doc(pdf->open(path, bytes), CloseDocument{pdf});
    if (!doc) {
        result.error = QString::fromLatin1(kUnreadable);
        return nullptr;
    }
    result.pages = pdf->pageCount(doc.get());
    return pdf;
}

} // namespace

ReadResult readPdf(const QString& path, int dpi, const std::atomic_bool* cancel)
{
    ReadResult result;
    const QByteArray bytes = fileBytes(path);
    const PdfPages::Api* pdf = openPages(path, bytes, result);
    if (!pdf)
        return result;

    std::vector<QStringList> perPage(size_t(std::max(0, result.pages)));
    std::atomic_int lookedAgain{0};
    const PagesRun run =
        eachPage(pdf, path, bytes, result.pages, dpi, cancel, [&](PdfPages::Document* own, int p) {
            bool again = false;
            perPage[size_t(p)] = pdf->readPage(own, p, dpi, &again);
            if (again)
                ++lookedAgain;
        });
    if (run.tooLarge >= 0) {
        result.error = tooLargeText(run);
        return result;
    }
    const std::vector<char>& read = run.done;
    // A cancelled read keeps the pages before the first one not read.
    for (size_t p = 0; p < perPage.size() && read[p]; ++p)
        result.texts << perPage[p];
    result.pagesLookedAgain = lookedAgain.load();
    result.ok = true;
    return result;
}

StickerFile readStickers(const QString& path, int dpi)
{
    StickerFile result;
    const QByteArray bytes = fileBytes(path);
    const PdfPages::Api* pdf = openPages(path, bytes, result);
    if (!pdf)
        return result;
    std::vector<QString> texts(size_t(std::max(0, result.pages)));
    std::vector<QStringList> codes(texts.size());
    const PagesRun run =
        eachPage(pdf, path, bytes, result.pages, dpi, nullptr, [&](PdfPages::Document* own, int p) {
            texts[size_t(p)] = pdf->pageText(own, p);
            codes[size_t(p)] = pdf->readQrPage(own, p, dpi);
        });
    if (run.tooLarge >= 0) {
        result.error = tooLargeText(run);
        return result;
    }
    if (std::find(run.done.begin(), run.done.end(), 0) != run.done.end()) {
        result.error = QString::fromLatin1(kUnreadable);
        return result;
    }
    for (size_t p = 0; p < texts.size(); ++p) {
        // The extractor ends a page with a form feed of its own: one is put back below.
        QString page = texts[p];
        page.remove(QChar(12));
        page.replace(u"\r\n"_s, u"\n"_s);
        page.replace(u'\n', u"\r\n"_s);
        if (!page.isEmpty() && !page.endsWith(u"\r\n"_s))
            page += u"\r\n"_s;
        result.text += page + QChar(12);
        result.qrTexts << codes[p];
    }
    result.ok = true;
    return result;
}

int dpiOf(const QString& setting)
{
    bool ok = false;
    const int dpi = setting.trimmed().toInt(&ok);
    return ok && dpi > 0 ? dpi : 200;
}

QString normalised(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blankOrControl(text[from]))
        ++from;
    while (to > from && blankOrControl(text[to - 1]))
        --to;
    QString s = platform::fromCp1251(platform::toCp1251(text.mid(from, to - from)));
    if (s.isEmpty())
        return s;
    if (s.startsWith(kGs))
        s.remove(0, 1);
    if (!s.startsWith(u'0'))
        s.remove(0, 1);
    if (s.startsWith(kGs))
        s.remove(0, 1);
    return s;
}

GridCode splitImported(const QString& code)
{
    const qsizetype gs = code.indexOf(kGs);
    if (gs >= 0)
        return {code.left(gs), code.mid(gs)};
    if (code.size() == 78)
        return {code.left(24), code.mid(24)};
    if (code.size() == 85 || code.size() == 129)
        return {code.left(31), code.mid(31)};
    return {code, QString()};
}

GridCode splitSeveral(const QString& text)
{
    const QString code = text.mid(1);
    if (code.size() < 32)
        return {code, QString()};
    return {code.left(31), code.mid(31)};
}

GridCode splitConverted(const QString& text)
{
    // The marker character is not part of the code: the search starts after it.
    const qsizetype gs = text.indexOf(kGs, 1);
    if (gs >= 0)
        return {text.mid(1, gs - 1), text.mid(gs)};
    if (text.size() < 32)
        return {text, QString()};
    return {text.mid(1, 31), text.mid(32)};
}

QString savedName(const QString& pdf, const QString& savePdf)
{
    return pdf + (savePdf == QLatin1String("csv") ? u".csv"_s : u".txt"_s);
}

QString announcement(qint64 size)
{
    const qint64 n = size + 2;
    if (n <= 5000000)
        return u"Обработка pdf файла займет значительное время. Вы можете продолжать работу"_s + u'\n' +
               u"Не закрывайте программу, пока не получите сообщение о готовности"_s;
    return u"Обработка pdf файла займет приблизительно "_s + QString::number(n / 100000) + u" секунд"_s +
           u'\n' + u"По ее окончании Вы получите сообщение"_s;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += platform::toCp1251(line) + "\r\n";
    return platform::writeFileAtomically(path, bytes, error);
}

} // namespace PdfCodes
