/*
 * Prints generated labels to a PDF, then times PdfCodes::readPdf on it and compares every text
 * with the code that was printed. The same file is next read by plainLoop, once on all cores and
 * once on one thread, and the reader's time is divided by each of these. Codes and tails are
 * computed from the row number alone, so printing and checking call the same functions and no list
 * of expected values is kept.
 */
#include "labels/LabelRender.h"
#include "labels/LabelTemplate.h"
#include "printing/LabelFields.h"
#include "printing/PdfCodes.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <ZXing/ReadBarcode.h>
#include <atomic>
#include <cstdio>
#include <memory>
#include <poppler-qt6.h>
#include <thread>
#include <vector>

// The codes of a 1,000-label PDF of the 58x40 layout, printed by the label engine,
// read back at the default resolution: pages per second, and whether every code
// came back.

namespace bench {

namespace {

// The floor: a plain loop on `threads` threads, each opening the file and taking the
// next page not yet taken, rendering it by poppler at the same resolution and reading
// it by zxing-cpp in one pass for every DataMatrix; the number of symbols found, -1
// when the file cannot be read.
int plainLoop(const QString& path, int dpi, int threads)
{
    // The page counter is shared by the workers: next++ is atomic, so each page goes to exactly
    // one thread, and a faster thread simply takes more pages.
    std::atomic_int next{0};
    std::atomic_int found{0};
    std::atomic_bool failed{false};
    const auto work = [&] {
        // Each thread loads its own document, so no poppler object is shared between threads.
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
        if (!document || document->isLocked()) {
            // One failing thread is enough to turn the whole result into -1, even if the others
            // read every page.
            failed = true;
            return;
        }
        document->setRenderHint(Poppler::Document::Antialiasing, true);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
        for (int i = next++; i < document->numPages(); i = next++) {
            const std::unique_ptr<Poppler::Page> page = document->page(i);
            // A page that cannot be loaded is passed over and adds nothing to the count.
            if (!page)
                continue;
            const QImage gray = page->renderToImage(dpi, dpi).convertToFormat(QImage::Format_Grayscale8);
            // The row stride is passed explicitly because QImage pads its rows to four bytes: a
            // width of 457 pixels takes 460 bytes.
            found += int(ZXing::ReadBarcodes({gray.constBits(), gray.width(), gray.height(),
                                              ZXing::ImageFormat::Lum, int(gray.bytesPerLine())},
                                             hints)
                             .size());
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);
    // Joining comes before the result is read, and also keeps the captured locals alive for as
    // long as the workers use them.
    for (std::thread& w : workers)
        w.join();
    return failed ? -1 : found.load();
}

} // namespace

void runPdfReadBench()
{
    labels::LabelTemplate layout;
    QString error;
    if (!LabelFields::loadLayout(LabelFields::Layout::Mark58x40, layout, &error)) {
        std::printf("pdf read: layout not loaded: %s\n", qPrintable(error));
        return;
    }
    constexpr int count = 1000;
    const QString gs(QChar(29));
    auto codeOf = [](int i) {
        // The serial is the row number in base 36, padded to 13 characters: row 35 ends in 0z and
        // row 999 in rr.
        return QStringLiteral("010460123456789321") + QStringLiteral("%1").arg(i, 13, 36, QChar(u'0'));
    };
    auto tailOf = [&](int i) {
        // Row 27 gives 0027 after 91 and 44 letters B after 92, since the letter repeats every 26
        // rows.
        return gs + QStringLiteral("91") + QStringLiteral("%1").arg(i % 10000, 4, 10, QChar(u'0')) + gs +
               QStringLiteral("92") + QString(44, QChar(u'A' + i % 26));
    };
    auto inputsOf = [&](int row) {
        LabelFields::LabelInputs in;
        in.layout = LabelFields::Layout::Mark58x40;
        in.number = QString::number(row + 1);
        in.code = codeOf(row);
        in.tail = tailOf(row);
        in.columnCount = 3;
        in.vid = QStringLiteral("Обувь мужская");
        return in;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels1000.pdf"));
    // The callbacks rebuild the inputs from the row each time they are called, so nothing is held
    // for all 1,000 labels at once.
    labels::LabelRenderer renderer(
        layout, count,
        [&](const QString& field, int row) { return LabelFields::fieldValue(field, inputsOf(row)); },
        [&](int row, labels::LabelOverrides& o) { LabelFields::prepareLabel(inputsOf(row), o); });
    if (!renderer.exportPdf(path, labels::LabelPdfOptions{}, {}, &error)) {
        std::printf("pdf read: labels not printed: %s\n", qPrintable(error));
        return;
    }

    QElapsedTimer timer;
    timer.start();
    const PdfCodes::ReadResult read = PdfCodes::readPdf(path, 200);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    int right = 0;
    for (int i = 0; i < read.texts.size() && i < count; ++i)
        right += read.texts[i] == gs + codeOf(i) + tailOf(i);
    std::printf("pdf read: %d labels 58x40 at 200 dpi %9.1f ms (target < 10000 ms), %.1f pages/s, "
                "%d of %d codes read back\n",
                count, ms, read.pages * 1000.0 / ms, right, count);
    const int cores = QThread::idealThreadCount();
    // Only the run on all cores has a target; the single-thread run is printed for comparison. A
    // failed loop shows as -1 symbols.
    for (const int threads : {cores, 1}) {
        timer.restart();
        const int found = plainLoop(path, 200, threads);
        const double floorMs = double(timer.nsecsElapsed()) / 1e6;
        std::printf(
            "pdf read: a poppler + zxing-cpp loop on %d thread%s %9.1f ms, %d symbols; ratio %.2f%s\n",
            threads, threads == 1 ? "" : "s", floorMs, found, ms / floorMs,
            threads == 1 ? "" : " (target <= 1.0)");
    }
}

} // namespace bench
