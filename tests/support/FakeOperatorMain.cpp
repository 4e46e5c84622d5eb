// The operator's fake services as a program of their own:
//   textorian_fake_operator --port 8080
// serves on 127.0.0.1 until it is killed. Point the [Hosts] keys of the settings file
// that the README names at http://127.0.0.1:8080 and set the exchange up with any
// certificate of the home's Certificates folder: the fake accepts every attached
// signature that verifies over the text it issued.
#include "support/FakeStandalone.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <zint.h>

namespace {

using Page = testsupport::FakeStandalone::Options::LabelPage;

// Painting belongs to the application's thread: the fake's worker threads hand it over.
template <typename Work> QByteArray onAppThread(Work work)
{
    QByteArray out;
    if (QThread::currentThread() == qApp->thread())
        out = work();
    else
        QMetaObject::invokeMethod(
            qApp, [&] { out = work(); }, Qt::BlockingQueuedConnection);
    return out;
}

// A QR code of `text` filling `box` (its modules square, from the top left).
void paintQr(QPainter& painter, const QRectF& box, const QString& text)
{
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol)
        return;
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray data = text.toUtf8();
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) <
        5) {
        const int rows = std::clamp(symbol->rows, 0, int(std::size(symbol->encoded_data)));
        const int columns = std::clamp(symbol->width, 0, int(sizeof symbol->encoded_data[0]) * 8);
        const double module = std::min(box.width(), box.height()) / std::max({rows, columns, 1});
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                if ((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1)
                    painter.fillRect(
                        QRectF(box.left() + column * module, box.top() + row * module, module, module),
                        Qt::black);
    }
    ZBarcode_Delete(symbol);
}

// OZON's package labels: the sticker file the marketplace window reads, one 58×40 mm
// page a posting, its lines on the left with a line's height between them (the text
// the window reads the numbers from), its QR code on the right.
QByteArray labelPdf(const QList<Page>& pages)
{
    return onAppThread([&pages] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QSizeF(58, 40), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        QPainter painter;
        if (!painter.begin(&pdf))
            return QByteArray();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        painter.setFont(font);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            if (p > 0)
                pdf.newPage();
            int y = 60;
            for (const QString& line : pages[p].lines) {
                painter.drawText(24, y, line);
                y += 80;
            }
            paintQr(painter, QRectF(400, 100, 260, 260), pages[p].qr);
        }
        painter.end();
        buffer.close();
        return out;
    });
}

// A Wildberries sticker picture, 58×40 mm at 8 dots a millimetre: its lines on the left,
// its QR code on the right.
QByteArray stickerPng(const Page& page)
{
    return onAppThread([&page] {
        QImage picture(464, 320, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        int y = 60;
        for (const QString& line : page.lines) {
            painter.drawText(16, y, line);
            y += 60;
        }
        paintQr(painter, QRectF(250, 100, 190, 190), page.qr);
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return png;
    });
}

} // namespace

int main(int argc, char** argv)
{
    // The fake paints label files but shows nothing: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake operator services on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption inn(QStringLiteral("require-inn"),
                                 QStringLiteral("simpleSignIn asks for an INN (power of attorney)."));
    testsupport::FakeStandalone::Options options;
    QCommandLineOption suggestToken(QStringLiteral("suggest-token"),
                                    QStringLiteral("The token the suggestion service takes."),
                                    QStringLiteral("token"), options.suggestToken);
    const QCommandLineOption participant(
        QStringLiteral("participant-inn"),
        QStringLiteral(
            "The owner the code information names (default: the INN of the signed-in certificate)."),
        QStringLiteral("inn"));
    const QCommandLineOption answer(
        QStringLiteral("answer"),
        QStringLiteral("Answer METHOD PATH with 200 and the file's bytes instead of the fake's own "
                       "answer, to try the program on an answer it rarely meets; repeatable."),
        QStringLiteral("METHOD PATH FILE"));
    parser.addOptions({port, inn, suggestToken, participant, answer});
    parser.process(app);

    options.port = parser.value(port).toInt();
    options.requireInn = parser.isSet(inn);
    options.suggestToken = parser.value(suggestToken);
    options.participantInn = parser.value(participant);
    options.labelPdf = labelPdf;
    options.stickerPng = stickerPng;
    testsupport::FakeStandalone fake(options);
    if (!fake.isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    for (const QString& given : parser.values(answer)) {
        const QStringList parts = given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QFile file(parts.value(2));
        if (parts.size() != 3 || !file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "--answer takes \"METHOD PATH FILE\" of a readable file: %s\n",
                         qPrintable(given));
            return 1;
        }
        fake.op().http().reply(parts[0], parts[1], 200, file.readAll());
    }
    std::printf("%s\n", qPrintable(fake.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
