#pragma once
#include "labels/BarcodeEncoder.h"
#include "labels/LabelPreview.h"
#include "labels/LabelReport.h"
#include "support/LabelDecode.h"
#include "support/Screenshots.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>

namespace testsupport {

// A Wildberries sticker picture as Base64 PNG: white, with the sticker's barcode text
// as a QR code on the left, as the pictures the service sends.
inline QString stickerPicture(const QString& barcode, QSize size = {464, 320})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    labels::BarcodeEncoder encoder;
    labels::BarcodeRequest request;
    request.symbology = labels::Symbology::Qr;
    request.data = barcode.toUtf8();
    const double side = size.height() * 0.7;
    encoder.encode(request)->paint(painter, QRectF(size.height() * 0.15, size.height() * 0.15, side, side));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    // The service breaks its Base64 into lines: they are skipped when decoding.
    QString text = QString::fromLatin1(png.toBase64());
    for (qsizetype at = 76; at < text.size(); at += 78)
        text.insert(at, QStringLiteral("\r\n"));
    return text;
}

// When the report's preview opens: the page count it shows, its report written to a
// PDF, the preview closed; `picture` names a screenshot of it.
inline void onPreview(labels::LabelReport& report, const QString& pdf, int& pages,
                      const QString& picture = {})
{
    whenModal<labels::LabelPreviewWindow>(
        [&report, pdf, &pages, picture](labels::LabelPreviewWindow* preview) {
            pages = report.pageCount();
            if (!picture.isEmpty())
                screenshot(preview, picture);
            report.exportPdf(pdf, {});
            preview->reject();
        });
}

// The QR text of each page of a PDF, and the page size in millimetres.
inline QStringList pageCodes(const QString& pdf, QSizeF& pageMm)
{
    const double dpi = 300;
    QStringList codes;
    for (const QImage& page : renderPdf(pdf, dpi)) {
        pageMm = QSizeF(page.width() * 25.4 / dpi, page.height() * 25.4 / dpi);
        const auto found = decodeSymbols(page, page.rect(), ZXing::BarcodeFormat::QRCode);
        codes << (found.size() == 1 ? QString::fromUtf8(found[0].bytes)
                                    : QStringLiteral("(%1 codes)").arg(found.size()));
    }
    return codes;
}

} // namespace testsupport
