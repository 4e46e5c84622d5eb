/*
 * Measures the reader of sticker PDFs on two generated files: a long ordinary one drawn with Qt,
 * and a tiny one with an enormous page. Each bench writes its file into a temporary folder before
 * the timer starts, so only reading is timed. The first also checks the texts it gets back against
 * those it drew, while the second reports memory growth and the reader's verdict.
 */
#include "BenchMemory.h"
#include "labels/BarcodeEncoder.h"
#include "marketplaces/FbsStickers.h"
#include "printing/PdfCodes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

// A 1,000-page Wildberries sticker file (a "WB" heading, the sticker number and its
// QR code on each 58x40 mm page) read on all cores (text and QR codes) and its
// numbers paired with the QR texts.

namespace bench {

// The time covers reading the PDF and taking out both the numbers and the QR texts; comparing them
// with the expected values comes after the clock is read.
void runStickersBench()
{
    constexpr int count = 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stickers1000.pdf"));
    {
        // The painter is declared after the writer and so is destroyed first, and both end with
        // this block. That finishes the PDF before it is read below.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QSizeF(58, 40), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 300 dots per inch the page is about 685 by 472 units, so the QR square, from 400 to
        // 660 across and 100 to 360 down, fits on it.
        pdf.setResolution(300);
        QPainter painter(&pdf);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        painter.setFont(font);
        labels::BarcodeEncoder encoder;
        for (int i = 0; i < count; ++i) {
            // The writer starts on its first page; asking for a new one at index 0 would leave a
            // blank page in front.
            if (i > 0)
                pdf.newPage();
            painter.drawText(24, 60, QStringLiteral("WB"));
            painter.drawText(24, 140, QStringLiteral("1234%1").arg(i, 4, 10, QChar(u'0')));
            labels::BarcodeRequest request;
            request.symbology = labels::Symbology::Qr;
            request.data = QStringLiteral("*QR-%1*").arg(i).toUtf8();
            encoder.encode(request)->paint(painter, QRectF(400, 100, 260, 260));
        }
    }
    QElapsedTimer timer;
    timer.start();
    const PdfCodes::StickerFile read = PdfCodes::readStickers(path);
    const QStringList numbers = FbsUnit::StickerNumbers(read.text, FbsUnit::Marketplace::Wb);
    const QStringList qr = FbsUnit::StickerQrTexts(read.qrTexts);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    int right = 0;
    // Pairs are compared by position, so one number or QR text lost in the middle spoils every
    // later pair. Entries missing at the end are never compared, and show up as a count below
    // 1,000.
    for (int i = 0; i < count && i < numbers.size() && i < qr.size(); ++i)
        right += numbers[i] == QStringLiteral("1234%1").arg(i, 4, 10, QChar(u'0')) &&
                 qr[i] == QStringLiteral("*QR-%1*").arg(i);
    std::printf("stickers: %d sticker pages read and paired %9.1f ms (target < 2000 ms), "
                "%d of %d pairs right%s\n",
                count, ms, right, count, read.ok ? "" : qPrintable(QStringLiteral(", ") + read.error));
}

} // namespace bench

namespace bench {

// A sticker file of one page 14,400 points (5 m) square, some 350 bytes written by
// hand: what reading it costs in time and memory, and what the reader says.
void runStickerBombBench()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.pdf"));
    {
        QByteArray pdf = "%PDF-1.4\n";
        std::vector<qsizetype> offsets;
        // Notes where the object begins before appending it, then numbers it by the size of the
        // list, so the first is object 1. The references in the bodies below rely on this order.
        const auto object = [&](const QByteArray& body) {
            offsets.push_back(pdf.size());
            pdf += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
        };
        const QByteArray content = "0 0 m 100 100 l S";
        object("<< /Type /Catalog /Pages 2 0 R >>");
        object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 14400 14400] /Contents 4 0 R >>");
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
               "\nendstream");
        const qsizetype xref = pdf.size();
        // Five entries: the free entry 0 and the four objects. Each has to be exactly 20 bytes,
        // hence the padding and the space before the line end; object 1 follows the 9-byte header,
        // so its offset is 0000000009.
        pdf += "xref\n0 5\n0000000000 65535 f \n";
        for (const qsizetype at : offsets)
            pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
        pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            std::printf("stickerbomb: the file could not be written\n");
    }
    // Resident size is taken before the peak is reset, and the growth printed is the later peak
    // minus this value.
    const long before = statusKb("VmRSS");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const PdfCodes::StickerFile read = PdfCodes::readStickers(path);
    std::printf(
        "stickerbomb: a %lld-byte file of one 14,400 pt page read in %.1f ms, %.0f MB more at the peak; "
        "%s\n",
        static_cast<long long>(QFileInfo(path).size()), double(timer.nsecsElapsed()) / 1e6,
        double(statusKb("VmHWM") - before) / 1024.0,
        read.ok ? "read" : qPrintable(QStringLiteral("refused: ") + read.error));
}

} // namespace bench
