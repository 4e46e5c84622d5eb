#include "labels/BarcodeEncoder.h"
#include "marketplaces/FbsStickers.h"
#include "printing/PdfCodes.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

// A 1,000-page Wildberries sticker file (a "WB" heading, the sticker number and its
// QR code on each 58x40 mm page) read on all cores (text and QR codes) and its
// numbers paired with the QR texts.

namespace bench {

void runStickersBench()
{
    constexpr int count = 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stickers1000.pdf"));
    {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QSizeF(58, 40), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        QPainter painter(&pdf);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        painter.setFont(font);
        labels::BarcodeEncoder encoder;
        for (int i = 0; i < count; ++i) {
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
    for (int i = 0; i < count && i < numbers.size() && i < qr.size(); ++i)
        right += numbers[i] == QStringLiteral("1234%1").arg(i, 4, 10, QChar(u'0')) &&
                 qr[i] == QStringLiteral("*QR-%1*").arg(i);
    std::printf("stickers: %d sticker pages read and paired %9.1f ms (target < 2000 ms), "
                "%d of %d pairs right%s\n",
                count, ms, right, count, read.ok ? "" : qPrintable(QStringLiteral(", ") + read.error));
}

} // namespace bench
