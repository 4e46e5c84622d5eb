#pragma once
#include "labels/BarcodeEncoder.h"
#include "platform/Xlsx.h"

#include <QFont>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

namespace testsupport {

// One sticker page: its text lines from the top, and the text of its QR code (none
// when empty).
struct StickerPage
{
    QStringList lines;
    QString qr;
};

// A sticker PDF of 58×40 mm pages: the lines on the left, one under another with a
// line's height between them (so that the text extractor sees a blank line), the
// QR code at the right.
inline bool writeStickerPdf(const QString& path, const QList<StickerPage>& pages)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(58, 40), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    labels::BarcodeEncoder encoder;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0)
            pdf.newPage();
        int y = 60;
        for (const QString& line : pages[p].lines) {
            painter.drawText(24, y, line);
            y += 80;
        }
        if (!pages[p].qr.isEmpty()) {
            labels::BarcodeRequest request;
            request.symbology = labels::Symbology::Qr;
            request.data = pages[p].qr.toUtf8();
            const auto symbol = encoder.encode(request);
            const double side = 260;
            symbol->paint(painter, QRectF(QPointF(400, 100),
                                          QSizeF(side, side * symbol->size.height() / symbol->size.width())));
        }
    }
    return painter.end();
}

// A template workbook of these rows (row 0 the headings).
inline bool writeTemplate(const QString& path, const QList<QStringList>& rows)
{
    platform::XlsxWriter book;
    book.addSheet(QStringLiteral("Лист1"));
    for (const QStringList& row : rows)
        book.appendRow(row);
    return book.save(path);
}

} // namespace testsupport
