/*
 * Checks how marking codes are read out of PDF files and how EPS files are turned into PDFs, from
 * single text rules up to clicks in the main window. Labels are made on the spot, by the program's
 * own label engine or by zint, and what is read back is compared with the codes they were made
 * from. Window tests queue their file choices in the prompt before the click, then look at the
 * grid, the messages and the files beside the sources. The folders of the PDF reading module
 * outlive a test, so cleanup() resets them. Conversions that run Ghostscript are skipped where it
 * is not installed.
 */
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "labels/LabelRender.h"
#include "labels/LabelTemplate.h"
#include "platform/StringGrid.h"
#include "printing/ConvertForm.h"
#include "printing/LabelFields.h"
#include "printing/PdfCodes.h"
#include "printing/PdfPages.h"
#include "printing/tConvert.h"
#include "support/Bounded.h"
#include "support/LabelDecode.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <zint.h>

using namespace Qt::StringLiterals;
using testsupport::LabelCode;

namespace {

// Group separator, ASCII 29. It stands between the fields inside a code, and the reader also
// reports it as the first character of a decoded label, so a raw text is GS, then the code, then
// its tail.
const QChar GS(29);

// The labels of `codes` printed through a built-in layout to a PDF, as the print tab
// prints them.
QString printLabels(const QString& path, LabelFields::Layout layoutId, const std::vector<LabelCode>& codes)
{
    labels::LabelTemplate layout;
    // The folder is made first because callers pass paths such as in/labels.pdf, whose folder may
    // not exist yet. An empty result stands for a layout that cannot be loaded, a folder that
    // cannot be made and a failed export alike.
    if (!LabelFields::loadLayout(layoutId, layout) || !QDir().mkpath(QFileInfo(path).path()))
        return {};
    // Rows count from 0, the number printed on the label from 1. The lambda holds `codes` and
    // `layoutId` by reference, which is enough because the renderer does not outlive this
    // function.
    auto inputsOf = [&](int row) {
        LabelFields::LabelInputs in;
        in.layout = layoutId;
        in.number = QString::number(row + 1);
        in.code = QString::fromLatin1(codes[size_t(row)].code);
        in.tail = QString::fromLatin1(codes[size_t(row)].tail);
        in.columnCount = 3;
        in.vid = u"Обувь мужская"_s;
        return in;
    };
    // Both callbacks build their inputs from the row number alone, so the field texts and the
    // overrides of one label come from the same code.
    labels::LabelRenderer renderer(
        layout, int(codes.size()),
        [&](const QString& field, int row) { return LabelFields::fieldValue(field, inputsOf(row)); },
        [&](int row, labels::LabelOverrides& o) { LabelFields::prepareLabel(inputsOf(row), o); });
    return renderer.exportPdf(path, labels::LabelPdfOptions{}) ? path : QString();
}

// The text a label's symbol should carry once the leading marker is gone. Raw results of readPdf
// are compared with GS + full(c), normalised ones with full(c).
QString full(const LabelCode& c)
{
    return QString::fromLatin1(c.code + c.tail);
}

// An EPS of one GS1 DataMatrix made by zint.
bool writeZintEps(const QString& path, const LabelCode& c)
{
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_DATAMATRIX;
    z->option_3 = DM_SQUARE;
    // GS1 mode makes zint read the input as bracketed field identifiers followed by their data.
    // The second flag skips its check of the data, which made-up codes need not pass.
    z->input_mode = GS1_MODE | GS1NOCHECK_MODE;
    // Fields in a GS1 DataMatrix can be separated by FNC1 or by GS. This picks GS, the character
    // the codes themselves use.
    z->output_options = GS1_GS_SEPARATOR;
    z->scale = 2;
    // The code has fixed places: "01", 14 digits, "21", then the serial from index 18. So
    // 0104601234567893215Ab%cdeFGhijk becomes [01]04601234567893[21]5Ab%cdeFGhijk.
    QByteArray bracketed = "[01]" + c.code.mid(2, 14) + "[21]" + c.code.mid(18);
    // A tail of GS 91EE06 GS 92abc is added as [91]EE06[92]abc. Splitting at a leading GS gives an
    // empty first piece, which has to be left out or it would add a field with no identifier.
    for (const QByteArray& element : c.tail.split(GS.toLatin1()))
        if (!element.isEmpty())
            bracketed += "[" + element.left(2) + "]" + element.mid(2);
    // zint chooses the output format by the extension of outfile, so `path` has to end in .eps.
    qstrncpy(z->outfile, QFile::encodeName(path).constData(), sizeof z->outfile);
    const int rc = ZBarcode_Encode_and_Print(z, reinterpret_cast<const unsigned char*>(bracketed.constData()),
                                             int(bracketed.size()), 0);
    ZBarcode_Delete(z);
    // Codes below ZINT_ERROR are success or mere warnings, after which the file has still been
    // written.
    return rc < ZINT_ERROR;
}

QByteArray readAll(const QString& path)
{
    // A missing file reads as empty, so a comparison with expected content fails on it without a
    // separate check that the file exists.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PDF of one empty page of `width` x `height` points, a few hundred bytes written
// by hand.
bool writeOnePagePdf(const QString& path, int width, int height)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    // Appends one numbered object. The offset is noted before the text is added, and the count
    // after noting it is the object's number, so numbering starts at 1. The references written
    // below (2 0 R, 3 0 R, 4 0 R) are fixed text and hold only while the four calls keep their
    // order.
    const auto object = [&](const QByteArray& body) {
        offsets << pdf.size();
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const QByteArray content = "0 0 m 100 100 l S";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(width) + " " +
           QByteArray::number(height) + "] /Contents 4 0 R >>");
    object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    // The cross-reference table starts here. Its position has to be taken before the table is
    // appended, as startxref at the end of the file points to it.
    const qsizetype xref = pdf.size();
    // Five entries: the free entry 0 that the format demands, then the four objects. /Size in the
    // trailer is the same 5, so adding an object means changing both numbers.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    // A table entry must be exactly 20 bytes long: ten digits of offset and the ten bytes of "
    // 00000 n \n". The blank before the line feed is part of that length.
    for (const qsizetype at : offsets)
        pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    // A short write counts as failure too, since a cut file would be refused for being damaged and
    // not for its page size.
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
}

} // namespace

// Qt Test runs the private slots as tests, taking the rows of a slot from the one of the same name
// ending in _data. The fixture supplies `home`, the folder for the test's files, and `prompt`,
// which answers file dialogs and collects the messages shown.
class TestPdfCodes : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TMarkirovka* m() { return Markirovka; }

    // Joins the first three columns of each row, number, code and tail, with a bar. Comparing the
    // whole list also catches surplus rows and a wrong order. A code without a tail ends in a bare
    // bar, as in "3|code|".
    QStringList gridRows() const
    {
        QStringList rows;
        const platform::StringGrid* g = Markirovka->sgKod;
        for (int r = 0; r < g->RowCount(); ++r)
            rows << g->Cells(0, r) + u'|' + g->Cells(1, r) + u'|' + g->Cells(2, r);
        return rows;
    }

private slots:
    // Runs before every test and every data row, so each starts with a new session and new forms
    // and depends on no grid content left by another.
    void init()
    {
        startSession();
        createForms();
    }
    // Runs after a failed test as well. Without the reset, folders set by a module test would stay
    // in force and the reads of later tests would find no module.
    void cleanup()
    {
        PdfCodes::setModuleFolders(std::nullopt);
        endSession();
    }

    // The codes printed by our own label engine come back exactly, in label order,
    // from one label per page and from 36 per A4 sheet.
    void readsPrintedLabels_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("count");
        // Whether one look at each whole page finds its symbol: the decoder finds one
        // symbol per look, so a sheet is looked at again piece by piece.
        QTest::addColumn<bool>("onePass");
        QTest::newRow("58x40, one per page") << int(LabelFields::Layout::Mark58x40) << 5 << true;
        // 40 labels fill one sheet of 36 and leave 4 for a second. Both pages carry more than one
        // symbol, so both have to be looked at again.
        QTest::newRow("A4, 36 per page, a sheet and a part")
            << int(LabelFields::Layout::MarkA4x36) << 40 << false;
    }
    void readsPrintedLabels()
    {
        QFETCH(int, layout);
        QFETCH(int, count);
        QFETCH(bool, onePass);
        const std::vector<LabelCode> codes = testsupport::makeLabelCodes(count);
        const QString pdf = printLabels(home->file(u"labels.pdf"_s), LabelFields::Layout(layout), codes);
        QVERIFY(!pdf.isEmpty());

        // The labels are read at 200 dots per inch, the same value dpiOf() falls back to.
        const PdfCodes::ReadResult read = PdfCodes::readPdf(pdf, 200);
        QVERIFY(read.ok);
        QCOMPARE(read.texts.size(), qsizetype(count));
        if (onePass)
            QCOMPARE(read.pagesLookedAgain, 0);
        else
            QCOMPARE(read.pagesLookedAgain, read.pages);
        // Going by index checks the order as well as the content: text i has to belong to label i.
        // The first comparison pins the raw text with its GS marker, the second the text after
        // normalised() has removed it.
        for (int i = 0; i < count; ++i) {
            QCOMPARE(read.texts[i], GS + full(codes[size_t(i)]));
            QCOMPARE(PdfCodes::normalised(read.texts[i]), full(codes[size_t(i)]));
        }
    }

    // A scan is grey all over: both labels of a page scanned in dim light (paper at
    // 100 of 255, print near black, a little noise, kept as JPEG) are found. The page
    // gets a border of its own paper (a white one blinds the decoder's local
    // threshold), and the look for a symbol left must not take it for black on white.
    void readsDimScan()
    {
        const std::vector<LabelCode> codes = testsupport::makeLabelCodes(2);
        const QString printed =
            printLabels(home->file(u"labels.pdf"_s), LabelFields::Layout::Mark58x40, codes);
        QVERIFY(!printed.isEmpty());
        // The printed PDF is turned back into images, one per page, so that they can be darkened
        // and put side by side as one scanned page.
        const std::vector<QImage> labels = testsupport::renderPdf(printed, 200);
        QCOMPARE(labels.size(), size_t(2));
        QImage scan(labels[0].width() * 2, labels[0].height(), QImage::Format_Grayscale8);
        // A fixed seed gives the same noise in every run, so a failure can be repeated. The
        // unsigned arithmetic below wraps on overflow, which the generator relies on.
        quint32 noise = 12345;
        for (int y = 0; y < scan.height(); ++y) {
            uchar* row = scan.scanLine(y);
            for (int x = 0; x < scan.width(); ++x) {
                // The column picks the label: with labels 457 pixels wide, x = 500 falls in the
                // second one, at its column 43.
                const QImage& label = labels[size_t(x / labels[0].width())];
                noise = noise * 1103515245u + 12345u;
                // Brightness is scaled from 0..255 to 0..100 and the top three bits of the noise
                // add 0 to 7. Paper becomes 100 to 107 and print 0 to 7, so the sum cannot
                // overflow a byte.
                row[x] = uchar(qGray(label.pixel(x % label.width(), y)) * 100 / 255 + (noise >> 29));
            }
        }
        QPdfWriter writer(home->file(u"scan.pdf"_s));
        // The resolution matches that of the rendered labels, so the scan is drawn pixel for
        // pixel. The page is two labels of 58 mm wide, 116 mm, and 40 mm high, without margins.
        writer.setResolution(200);
        writer.setPageSize(QPageSize(QSizeF(116, 40), QPageSize::Millimeter));
        writer.setPageMargins({});
        {
            // The painter has a block of its own because the PDF is finished when painting ends.
            // Reading the file before that would meet an incomplete document.
            QPainter painter(&writer);
            painter.drawImage(QPoint(0, 0), scan);
        }
        const PdfCodes::ReadResult read = PdfCodes::readPdf(home->file(u"scan.pdf"_s), 200);
        QVERIFY(read.ok);
        QCOMPARE(read.texts, QStringList({GS + full(codes[0]), GS + full(codes[1])}));
    }

    // A page of a few hundred bytes that would render to gigabytes (5 m square) is
    // refused by both readers before anything is rendered; a long narrow page within
    // the bound of pixels is read.
    void hugePageRefused()
    {
        const QString huge = home->file(u"huge.pdf"_s);
        // 14400 points are 200 inches, or 5080 mm, the figure in the refusal. At 200 dots per inch
        // the page would be 40,000 by 40,000 pixels, 1.6 billion in all.
        QVERIFY(writeOnePagePdf(huge, 14400, 14400));
        QVERIFY(QFileInfo(huge).size() < 500);
        const QString refusal = u"Страница 1 слишком велика для распознавания: 5080 × 5080 мм"_s;
        // The refusal alone would not show that nothing was rendered first, so the growth of peak
        // memory is limited too. Each reader gets its own BoundedRun, created before the call.
        const auto bounded = [](const testsupport::BoundedRun& run) {
            return run.addedPeakBytes() < qint64(600) * 1024 * 1024;
        };
        {
            const testsupport::BoundedRun run;
            const PdfCodes::StickerFile read = PdfCodes::readStickers(huge);
            QVERIFY(!read.ok);
            QCOMPARE(read.error, refusal);
            QVERIFY2(bounded(run), qPrintable(QString::number(run.addedPeakBytes() >> 20) + u" MB"_s));
        }
        {
            const testsupport::BoundedRun run;
            const PdfCodes::ReadResult read = PdfCodes::readPdf(huge, 200);
            QVERIFY(!read.ok);
            QCOMPARE(read.error, refusal);
            QVERIFY(read.texts.isEmpty());
            QVERIFY2(bounded(run), qPrintable(QString::number(run.addedPeakBytes() >> 20) + u" MB"_s));
        }
        const QString strip = home->file(u"strip.pdf"_s);
        // As long as the refused page but only 100 points high. At 200 dots per inch that is about
        // 40,000 by 278 pixels, some 11 million, so the limit cannot be one on the length of a
        // side.
        QVERIFY(writeOnePagePdf(strip, 14400, 100));
        const PdfCodes::StickerFile read = PdfCodes::readStickers(strip);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.pages, 1);
        // The page holds a single stroked line and no symbol: reading succeeds with an empty list,
        // which is a different result from a failure.
        QVERIFY(read.qrTexts.isEmpty());
    }

    void unreadableFile()
    {
        const QString notPdf = home->write(u"x.pdf"_s, "not a pdf");
        const PdfCodes::ReadResult read = PdfCodes::readPdf(notPdf, 200);
        QVERIFY(!read.ok);
        QCOMPARE(read.error, QString::fromLatin1(PdfCodes::kUnreadable));
    }

    // The PDF libraries are in a module loaded by the first read, from the folders
    // given, in turn; one that is missing, not a library or of another build is
    // passed over, and without any the read fails with the reason. A relative
    // folder is never looked in, even when the working folder holds the module.
    void moduleFolders_data()
    {
        // Folders by name: "empty", "garbage" (a file of the module's name that is not
        // a library), "stale" (a module of another version), "module" (the build's);
        // anything else as it is.
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("reason"); // empty: the codes are read; <name> is the folder's path
        // The stale module reports a version one above the expected one, so a newer build is
        // turned down as well: only an equal number will do.
        const QString version =
            u": версия модуля %1, нужна %2"_s.arg(PdfPages::kVersion + 1).arg(PdfPages::kVersion);
        QTest::newRow("none") << QStringList{u"empty"_s} << u"файл <file> не найден в папках <empty>"_s;
        QTest::newRow("not a library") << QStringList{u"garbage"_s} << u"<garbage>/<file>"_s;
        QTest::newRow("another build") << QStringList{u"stale"_s} << u"<stale>/<file>"_s + version;
        QTest::newRow("relative") << QStringList{QString(), u"."_s} << u"файл <file> не найден в папках"_s;
        // All three kinds of unusable folder come before the good one, so the search has to go on
        // after each kind of failure.
        QTest::newRow("the next folder")
            << QStringList{u"empty"_s, u"garbage"_s, u"stale"_s, u"module"_s} << QString();
    }
    void moduleFolders()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, reason);
        const QFileInfo module(QStringLiteral(PDFPAGES_MODULE));
        const QString garbage = home->write(u"garbage/"_s + module.fileName(), "not a library");
        QVERIFY(QDir().mkpath(home->file(u"empty"_s)));
        const QMap<QString, QString> paths{
            {u"empty"_s, home->file(u"empty"_s)},
            {u"garbage"_s, QFileInfo(garbage).path()},
            {u"stale"_s, QFileInfo(QStringLiteral(STALE_PDFPAGES_MODULE)).path()},
            {u"module"_s, module.path()}};
        // Names found in the map become absolute paths. Others, here the empty string and ".",
        // pass through unchanged and so stay relative. Only the fetched copy is altered, not the
        // data table.
        for (QString& folder : folders)
            folder = paths.value(folder, folder);
        reason.replace(u"<file>"_s, module.fileName());
        for (auto it = paths.begin(); it != paths.end(); ++it)
            reason.replace(u'<' + it.key() + u'>', it.value());
        const std::vector<LabelCode> codes = testsupport::makeLabelCodes(2);
        const QString pdf = printLabels(home->file(u"labels.pdf"_s), LabelFields::Layout::Mark58x40, codes);
        QVERIFY(!pdf.isEmpty());

        // The working folder holds the module: a relative folder would find it.
        const QString working = QDir::currentPath();
        // The working folder belongs to the whole process. It is set back right after the read and
        // before the results are checked, because a failing check leaves the function at once and
        // later tests would run in the wrong folder.
        QVERIFY(QDir::setCurrent(module.path()));
        PdfCodes::setModuleFolders(folders);
        const PdfCodes::ReadResult read = PdfCodes::readPdf(pdf, 200);
        QVERIFY(QDir::setCurrent(working));

        if (reason.isEmpty()) {
            QVERIFY2(read.ok, qPrintable(read.error));
            QCOMPARE(read.texts, (QStringList{GS + full(codes[0]), GS + full(codes[1])}));
            return;
        }
        QVERIFY(!read.ok);
        // noReader tells a missing module apart from a PDF that cannot be read, so a caller can
        // see that trying the next file would not help.
        QVERIFY(read.noReader);
        QVERIFY(read.texts.isEmpty());
        QVERIFY2(read.error.startsWith(u"Не удалось загрузить модуль чтения PDF: "_s),
                 qPrintable(read.error));
        QVERIFY2(read.error.contains(reason), qPrintable(read.error + u" / "_s + reason));
    }

    // Without the module the imports say so before they clear anything, and write no
    // code file.
    void importsWithoutTheModule()
    {
        const QString pdf = printLabels(home->file(u"in/labels.pdf"_s), LabelFields::Layout::Mark58x40,
                                        testsupport::makeLabelCodes(1));
        QVERIFY(!pdf.isEmpty());
        // This folder is absolute and exists but holds only the printed PDF. Earlier tests have
        // already loaded the module, so the test also relies on new folders making the next read
        // search again.
        PdfCodes::setModuleFolders(QStringList{home->file(u"in"_s)});
        // A mark in the grid: if either import cleared the grid before finding out that the module
        // is missing, this text would be gone at the end.
        m()->sgKod->setCells(1, 0, u"kept"_s);

        prompt->expectFile(pdf);
        m()->pdf1Click();
        QVERIFY2(prompt->lastText().startsWith(
                     u"Не удалось прочитать pdf-файл: Не удалось загрузить модуль чтения PDF: "_s),
                 qPrintable(prompt->lastText()));
        // The two imports save under different endings here, .txt for a single PDF and .csv for
        // several, so each is checked for its own.
        QVERIFY(!QFile::exists(pdf + u".txt"_s));

        prompt->expectFiles({pdf});
        m()->pdfallClick();
        // The import of several files shows the reason by itself, without the words about the pdf
        // file that the single import puts in front.
        QVERIFY2(prompt->lastText().startsWith(u"Не удалось загрузить модуль чтения PDF: "_s),
                 qPrintable(prompt->lastText()));
        QVERIFY(!QFile::exists(pdf + u".csv"_s));
        QVERIFY(m()->ProgressBar1->isHidden());
        QCOMPARE(m()->sgKod->Cells(1, 0), u"kept"_s); // nothing was cleared
    }

    void normalised_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        // Only the GS at the start goes. The one between the fields stays, as the code is later
        // split there.
        QTest::newRow("marker GS") << GS + u"0104601234567893215Ab"_s + GS + u"91EE06"_s
                                   << u"0104601234567893215Ab"_s + GS + u"91EE06"_s;
        // The first character is taken for a marker when it is not "0", since a code begins with
        // "01". Here "]" is dropped, while the row that starts with 0 loses nothing.
        QTest::newRow("other marker dropped") << u"]0104"_s << u"0104"_s;
        QTest::newRow("blanks and controls trimmed") << u" \t"_s + GS + u"0104\r\n"_s << u"0104"_s;
        // Dropping the marker can bring a GS to the front, and that has to go as well: x, GS, 0104
        // ends as 0104.
        QTest::newRow("marker then GS") << u"x"_s + GS + u"0104"_s << u"0104"_s;
        QTest::newRow("starts with 0: kept") << u"0104"_s << u"0104"_s;
        QTest::newRow("empty") << u" "_s + GS << QString();
        // The euro sign exists in the code page and is kept. The letter ä does not and becomes a
        // question mark, so the text keeps its length.
        QTest::newRow("outside the code page") << u"x01€ä"_s << u"01€?"_s;
    }
    void normalised()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(PdfCodes::normalised(text), code);
    }

    void splits_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        // 31 characters: "01", 14 digits, "21" and a serial of 13. The tail `t` begins with its
        // own GS, and the splits keep that GS in the tail.
        const QString c31 = u"0104601234567893215Ab%cdeFGhijk"_s;
        const QString t = GS + u"91EE06"_s + GS + u"92abc"_s;
        // 0: one PDF, 1: several PDFs, 2: EPS conversion.
        QTest::newRow("one: at the separator") << 0 << c31 + t << c31 << t;
        // Without a separator the total length decides where to cut: 85 is 31 + 54, 129 is 31 + 98
        // and 78 is 24 + 54. Any length not known, such as 40, stays whole as the code with an
        // empty tail.
        QTest::newRow("one: 85 without separator")
            << 0 << QString(85, u'a') << QString(31, u'a') << QString(54, u'a');
        QTest::newRow("one: 129") << 0 << QString(129, u'a') << QString(31, u'a') << QString(98, u'a');
        QTest::newRow("one: 78 after the 24th")
            << 0 << QString(78, u'b') << QString(24, u'b') << QString(54, u'b');
        QTest::newRow("one: other length whole") << 0 << QString(40, u'c') << QString(40, u'c') << QString();
        // This rule drops the first character as the marker: x and 31 characters leave the code
        // alone, while two more give the tail "99".
        QTest::newRow("several: marker dropped, 31 whole") << 1 << u"x"_s + c31 << c31 << QString();
        QTest::newRow("several: longer split after 31") << 1 << u"x"_s + c31 + u"99"_s << c31 << u"99"_s;
        // The text starts with a GS that is only the marker, so the search for the separator has
        // to begin behind it. Cutting at the first GS would give an empty code.
        QTest::newRow("eps: separator after the marker") << 2 << GS + c31 + t << c31 << t;
        QTest::newRow("eps: 32 without separator") << 2 << u"x"_s + c31 << c31 << QString();
        QTest::newRow("eps: 31 whole") << 2 << c31 << c31 << QString();
        // Of the 40 characters the first is the marker, characters 2 to 32 are the code and the
        // remaining 8, from the 33rd on, are the tail.
        QTest::newRow("eps: 40 from the 33rd") << 2 << u"x"_s + c31 + u"12345678"_s << c31 << u"12345678"_s;
    }
    void splits()
    {
        QFETCH(int, rule);
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, tail);
        // The three functions take the same text and return the same pair, and differ only in how
        // they treat the marker and the lengths. The parentheses-free chain picks 0, then 1, and
        // anything else as the conversion rule.
        const PdfCodes::GridCode got = rule == 0   ? PdfCodes::splitImported(text)
                                       : rule == 1 ? PdfCodes::splitSeveral(text)
                                                   : PdfCodes::splitConverted(text);
        QCOMPARE(got.code, code);
        QCOMPARE(got.tail, tail);
    }

    void notices()
    {
        // The smaller size gets a general warning, the larger one an estimate in seconds:
        // 10,000,000 bytes are announced as 100 seconds.
        QVERIFY(
            PdfCodes::announcement(4999998).startsWith(u"Обработка pdf файла займет значительное время"_s));
        QCOMPARE(
            PdfCodes::announcement(10000000),
            u"Обработка pdf файла займет приблизительно 100 секунд\nПо ее окончании Вы получите сообщение"_s);
        QCOMPARE(PdfCodes::dpiOf(u"300"_s), 300);
        // Text that is not a number, here with the letter o in it, gives 200 instead of an error
        // or zero.
        QCOMPARE(PdfCodes::dpiOf(u"3o0"_s), 200);
        // The new ending is added after .pdf and does not replace it, so the saved codes cannot
        // take the name of the source file.
        QCOMPARE(PdfCodes::savedName(u"/a/labels.pdf"_s, u"csv"_s), u"/a/labels.pdf.csv"_s);
        QCOMPARE(PdfCodes::savedName(u"/a/labels.pdf"_s, u"txt"_s), u"/a/labels.pdf.txt"_s);
    }

    // "Импорт кодов из pdf": the grid gets code and tail, the codes are saved beside
    // the PDF as SavePdf says, and a code without its tail is reported.
    void importsOnePdf()
    {
        std::vector<LabelCode> codes = testsupport::makeLabelCodes(3);
        // The third label is printed without a tail. It still has to be imported and saved, with
        // an empty tail column, and be reported afterwards.
        codes[2].tail.clear();
        const QString pdf =
            printLabels(home->file(u"in/labels.pdf"_s), LabelFields::Layout::Mark58x40, codes);
        QVERIFY(!pdf.isEmpty());
        // Written after init() has created the forms, so the setting must take effect without a
        // restart of the program.
        home->write(u"Textorian.ini"_s, "[Application]\r\nSavePdf=csv\r\n");

        prompt->expectFile(pdf);
        m()->pdf1Click();

        QCOMPARE(gridRows(), (QStringList{u"1|"_s + QString::fromLatin1(codes[0].code + '|' + codes[0].tail),
                                          u"2|"_s + QString::fromLatin1(codes[1].code + '|' + codes[1].tail),
                                          u"3|"_s + QString::fromLatin1(codes[2].code) + u'|'}));
        // One code with its tail per line, ended by CR LF, the last line included. Nothing is put
        // between code and tail beyond the GS the tail brings along.
        QCOMPARE(readAll(pdf + u".csv"_s), codes[0].code + codes[0].tail + "\r\n" + codes[1].code +
                                               codes[1].tail + "\r\n" + codes[2].code + "\r\n");
        const QStringList texts = prompt->texts();
        // The order matters as well: the announcement before the work, then the name of the saved
        // file, then the report on the code without a tail.
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].startsWith(u"Обработка pdf файла займет значительное время"_s));
        QCOMPARE(texts[1], u"Коды успешно сохранены в файл\n"_s + pdf + u".csv"_s);
        QVERIFY2(texts[2].startsWith(u"В кодах маркировки 3, "_s), qPrintable(texts[2]));
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
    }

    void oneUnreadablePdf()
    {
        // The content begins like a real PDF, so the failure comes from opening the document and
        // not from a wrong first line.
        const QString bad = home->write(u"bad.pdf"_s, "%PDF-1.4 broken");
        prompt->expectFile(bad);
        m()->pdf1Click();
        QCOMPARE(prompt->lastText(), u"Не удалось прочитать pdf-файл: Unable to open file for reading\n"
                                     u"Синтаксическая ошибка в имени файла, имени папки или метке тома"_s);
        QVERIFY(!QFile::exists(bad + u".txt"_s));
    }

    // "Загрузить несколько файлов pdf": every PDF's codes in order, one csv each;
    // one unreadable file and no code reaches the grid.
    void importsSeveralPdfs()
    {
        const std::vector<LabelCode> codes = testsupport::makeLabelCodes(5);
        const QString a =
            printLabels(home->file(u"a.pdf"_s), LabelFields::Layout::Mark58x40, {codes[0], codes[1]});
        const QString b = printLabels(home->file(u"b.pdf"_s), LabelFields::Layout::Mark58x40, {codes[2]});
        // The third file uses the A4 layout, so sheets and single labels are mixed in one import.
        const QString c =
            printLabels(home->file(u"c.pdf"_s), LabelFields::Layout::MarkA4x36, {codes[3], codes[4]});
        prompt->expectFiles({a, b, c});
        m()->pdfallClick();

        QStringList expected;
        // Numbers run on across the files: the two codes of the third PDF are rows 4 and 5.
        for (int i = 0; i < 5; ++i)
            expected << QString::number(i + 1) + u'|' + QString::fromLatin1(codes[size_t(i)].code) + u'|' +
                            QString::fromLatin1(codes[size_t(i)].tail);
        QCOMPARE(gridRows(), expected);
        QCOMPARE(readAll(b + u".csv"_s), codes[2].code + codes[2].tail + "\r\n");
        QCOMPARE(readAll(c + u".csv"_s),
                 codes[3].code + codes[3].tail + "\r\n" + codes[4].code + codes[4].tail + "\r\n");
        QVERIFY(prompt->texts().isEmpty());
        QVERIFY(m()->ProgressBar1->isHidden());

        // The grid still holds the five codes of the first import and is cleared, so that an empty
        // cell at the end shows that the second import added nothing.
        m()->btnClearClick();
        const QString bad = home->write(u"bad.pdf"_s, "broken");
        // The bad file stands between two good ones: the codes of the file before it must not
        // reach the grid either.
        prompt->expectFiles({a, bad, c});
        m()->pdfallClick();
        QCOMPARE(prompt->lastText(), u"Не удалось открыть файл с кодами маркировки"_s);
        QVERIFY(m()->sgKod->Cells(1, 0).isEmpty());
        QVERIFY(m()->ProgressBar1->isHidden());
    }

    // The header rewrite, byte for byte.
    void fixEpsHeader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QByteArray>("fixed");
        // 10 20 110 70 is a box of 110 - 10 = 100 by 70 - 20 = 50, which moves to the origin by a
        // shift of -10 -20. The keyword is found in any case and written back in its usual
        // spelling. The gsave added here is closed by the grestore that makeTempEps puts last.
        QTest::newRow("moved to the origin")
            << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\r\n%%boundingbox: 10 20 110 70\r\n%%EndComments\r\n") << 0
            << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 100 50\r\n"
                          "<< /PageSize [100 50] >> setpagedevice\r\ngsave -10 -20 translate\r\n"
                          "\r\n%%EndComments\r\n");
        // The size is the distance between the corners without a sign: 15 - (-5) = 20 wide, and 0
        // and 30 give 30 high, although the larger number comes first.
        QTest::newRow("negative and reversed corners")
            << QByteArray("%%BoundingBox:  -5 30 15 0 \r\nx") << 0
            << QByteArray("%%BoundingBox: 0 0 20 30\r\n<< /PageSize [20 30] >> setpagedevice\r\n"
                          "gsave 5 -30 translate\r\n\r\nx");
        QTest::newRow("tabs and runs of blanks")
            << QByteArray("%%BoundingBox:\t10  20\t\t110 \t 70\r\nx") << 0
            << QByteArray("%%BoundingBox: 0 0 100 50\r\n<< /PageSize [100 50] >> setpagedevice\r\n"
                          "gsave -10 -20 translate\r\n\r\nx");
        // From here on the header cannot be used. The code tells a line that is present but
        // unreadable from one that is absent, and the text must come back unchanged.
        QTest::newRow("too few numbers")
            << QByteArray("%%BoundingBox: 0 0 20\r\n") << int(tConvert::BadBoundingBox)
            << QByteArray("%%BoundingBox: 0 0 20\r\n");
        QTest::newRow("no bounding box") << QByteArray("%!PS\r\nshowpage\r\n") << int(tConvert::NoBoundingBox)
                                         << QByteArray("%!PS\r\nshowpage\r\n");
        QTest::newRow("deferred") << QByteArray("%%BoundingBox: (atend)\r\n") << int(tConvert::BadBoundingBox)
                                  << QByteArray("%%BoundingBox: (atend)\r\n");
        QTest::newRow("not a whole number")
            << QByteArray("%%BoundingBox: 0 0 10.5 20\r\n") << int(tConvert::BadBoundingBox)
            << QByteArray("%%BoundingBox: 0 0 10.5 20\r\n");
    }
    void fixEpsHeader()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, rc);
        QFETCH(QByteArray, fixed);
        // The text is rewritten in place, so both the return code and the variable itself are
        // checked.
        QCOMPARE(tConvert::FixEpsHeader(text), rc);
        QCOMPARE(text, fixed);
    }

    // The temporary EPS: line breaks CR LF (also a CR LF split between two blocks),
    // the header rewritten, "grestore" last; large files streamed the same way.
    void tempEps_data()
    {
        QTest::addColumn<int>("padding");
        QTest::newRow("read whole") << 100;
        // Padding of the size of the limit, together with the header, makes the file larger than
        // the limit and so forces the streamed way. The expected bytes are the same for both rows.
        QTest::newRow("streamed") << int(tConvert::kWholeLimit);
    }
    void tempEps()
    {
        QFETCH(int, padding);
        QByteArray body = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 1 2 31 42\n";
        // A CR LF that the first block of 1,024 bytes cuts in two.
        const qsizetype fill = 1023 - body.size();
        // A lone CR and a lone LF follow, and both must come out as CR LF.
        body += QByteArray(fill, '%') + "\r\n" + "a\rb\n";
        QByteArray line(padding, 'x');
        body += line + "\nshowpage";
        const QString eps = home->write(u"in/a b.eps"_s, body);
        const tConvert::Paths paths = tConvert::pathsOf(eps);
        // The PDF keeps the blank of the source name, as the user will look for it under that
        // name, while the temporary file gets a name without blanks.
        QCOMPARE(paths.finalPdf, home->file(u"in/a b.pdf"_s));
        QVERIFY(!QFileInfo(paths.tempEps).fileName().contains(u' '));

        std::atomic_bool cancel{false};
        QString detail;
        QCOMPARE(tConvert::makeTempEps(paths, cancel, &detail), 0);
        QByteArray expected = "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 30 40\r\n"
                              "<< /PageSize [30 40] >> setpagedevice\r\ngsave -1 -2 translate\r\n\r\n";
        // The body ends without a line break, so one has to be added: otherwise grestore would run
        // together with showpage into one word.
        expected += QByteArray(fill, '%') + "\r\n" + "a\r\nb\r\n" + line + "\r\nshowpage\r\ngrestore\r\n";
        QCOMPARE(readAll(paths.tempEps), expected);
    }

    void streamedHeaderBeyondFirstBlock()
    {
        // The box line starts at byte 2,025 (24 + 2,000 + 1), behind the first block of 1,024. A
        // streamed file with its box that far in is reported as having none.
        QByteArray body = "%!PS-Adobe-3.0 EPSF-3.0\n" + QByteArray(2000, '%') + "\n%%BoundingBox: 0 0 1 1\n";
        body += QByteArray(tConvert::kWholeLimit, 'x');
        const QString eps = home->write(u"big.eps"_s, body);
        std::atomic_bool cancel{false};
        QString detail;
        QCOMPARE(tConvert::makeTempEps(tConvert::pathsOf(eps), cancel, &detail),
                 int(tConvert::NoBoundingBox));
        QCOMPARE(tConvert::errorText(tConvert::NoBoundingBox, eps),
                 u"Не удается найти ограничивающую рамку в файле:\r\r"_s + eps);
    }

    void ghostScriptArguments()
    {
        // The arguments are joined only to compare them in one go. As list elements the names need
        // no quoting: the blank and the semicolon stay inside their own argument.
        QCOMPARE(
            tConvert::ghostScriptArguments(u"/t/a b.pdf"_s, u"/t/a;rm x.eps"_s).join(u'|'),
            u"-q|-dSAFER|-dNOPAUSE|-dBATCH|-sDEVICE=pdfwrite|-dPDFSETTINGS=/default|-r600|"
            "-dProcessColorModel=/DeviceRGB|-dCompatibilityLevel=1.3|-dDOINTERPOLATE|"
            "-dUseFlateCompression=true|-dAutoRotatePages=/None|-sOutputFile=/t/a b.pdf|-f|/t/a;rm x.eps"_s);
    }

    // EPS files made by zint, converted by Ghostscript in the window's worker: a PDF
    // beside each (blanks of the name kept), the codes read into the grid, a file
    // without a bounding box reported and skipped.
    void convertsEpsFiles()
    {
        if (tConvert::findGhostScript().isEmpty())
            QSKIP("Ghostscript (gs) is not installed");
        const std::vector<LabelCode> codes = testsupport::makeLabelCodes(2);
        const QString a = home->file(u"eps/first label.eps"_s);
        const QString c = home->file(u"eps/third.eps"_s);
        QVERIFY(QDir().mkpath(home->file(u"eps"_s)));
        QVERIFY(writeZintEps(a, codes[0]));
        // Valid but for the missing bounding box, and placed between two good files, so the run
        // has to go on after the failure.
        const QString b = home->write(u"eps/second.eps"_s, "%!PS-Adobe-3.0 EPSF-3.0\nshowpage\n");
        QVERIFY(writeZintEps(c, codes[1]));

        prompt->expectFiles({a, b, c});
        m()->epspdf1Click();
        // The click returns while the worker is still running, so the window is already visible.
        // The waits below keep the event loop going, first until the worker has ended and then
        // until the window has hidden itself.
        QVERIFY(ConvertForm->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!ConvertForm->running(), 60000);
        QTRY_VERIFY(!ConvertForm->isVisible());

        QVERIFY(QFile::exists(home->file(u"eps/first label.pdf"_s)));
        QVERIFY(!QFile::exists(home->file(u"eps/second.pdf"_s)));
        QVERIFY(QFile::exists(home->file(u"eps/third.pdf"_s)));
        // Three EPS files and two PDFs make five.
        QCOMPARE(QDir(home->file(u"eps"_s)).entryList(QDir::Files).size(), 5); // no temporary file left
        const QStringList texts = prompt->texts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], u"Не удается найти ограничивающую рамку в файле:\r\r"_s + b);
        QCOMPARE(texts[1], u"2 файл(ов) cконвертировано из 3"_s);
        // The skipped file leaves no gap in the numbering: the code of the third file is row 2.
        QCOMPARE(gridRows(),
                 (QStringList{u"1|"_s + QString::fromLatin1(codes[0].code + '|' + codes[0].tail),
                              u"2|"_s + QString::fromLatin1(codes[1].code + '|' + codes[1].tail)}));
    }

    // Without the PDF reader the EPS files are still converted; the missing reader is
    // said once, and the grid keeps the codes it had.
    void convertsWithoutTheReader()
    {
        if (tConvert::findGhostScript().isEmpty())
            QSKIP("Ghostscript (gs) is not installed");
        const std::vector<LabelCode> codes = testsupport::makeLabelCodes(2);
        const QString a = home->file(u"eps/a.eps"_s);
        const QString b = home->file(u"eps/b.eps"_s);
        QVERIFY(QDir().mkpath(home->file(u"eps"_s)));
        QVERIFY(writeZintEps(a, codes[0]));
        QVERIFY(writeZintEps(b, codes[1]));
        m()->sgKod->setCells(1, 0, u"kept"_s);
        // The folder exists but holds only EPS files, so the conversion succeeds and reading the
        // new PDFs does not.
        PdfCodes::setModuleFolders(QStringList{home->file(u"eps"_s)});

        prompt->expectFiles({a, b});
        m()->epspdf1Click();
        QTRY_VERIFY_WITH_TIMEOUT(!ConvertForm->running(), 60000);
        QTRY_VERIFY(!ConvertForm->isVisible());

        QVERIFY(QFile::exists(home->file(u"eps/a.pdf"_s)));
        QVERIFY(QFile::exists(home->file(u"eps/b.pdf"_s)));
        const QStringList texts = prompt->texts();
        // Two files could not be read, yet there is one message about the module and one with the
        // count. The count covers conversions, so it says 2 of 2.
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith(u"Не удалось загрузить модуль чтения PDF: "_s), qPrintable(texts[0]));
        QCOMPARE(texts[1], u"2 файл(ов) cконвертировано из 2"_s);
        QCOMPARE(m()->sgKod->Cells(1, 0), u"kept"_s);
    }

    // Closing the window during a run stops the worker and waits for it; a second
    // start while it runs is refused.
    void closingStopsTheRun()
    {
        if (tConvert::findGhostScript().isEmpty())
            QSKIP("Ghostscript (gs) is not installed");
        QStringList files;
        // Six files give the run enough work to be still busy when the window is closed.
        // makeLabelCodes(i + 1).back() is the last of i + 1 codes.
        for (int i = 0; i < 6; ++i) {
            const QString eps = home->file(u"eps/%1.eps"_s.arg(i));
            QVERIFY(QDir().mkpath(QFileInfo(eps).path()));
            QVERIFY(writeZintEps(eps, testsupport::makeLabelCodes(i + 1).back()));
            files << eps;
        }
        prompt->expectFiles(files);
        m()->epspdf1Click();
        QVERIFY(ConvertForm->running());
        prompt->expectFiles(files);
        m()->epspdf1Click(); // the second start changes nothing
        QVERIFY(ConvertForm->running());
        ConvertForm->close();
        // No event loop runs between close() and this check, so close() itself has to wait until
        // the worker has stopped.
        QVERIFY(!ConvertForm->running());
        QVERIFY(!ConvertForm->isVisible());
        // No half-made file stays behind.
        for (const QString& f : QDir(home->file(u"eps"_s)).entryList(QDir::Files))
            QVERIFY2(f.endsWith(u".eps"_s) || f.endsWith(u".pdf"_s), qPrintable(f));
        // Neither the refused second start nor the stopped run shows a message, not even the count
        // of converted files.
        QVERIFY(prompt->texts().isEmpty());
    }
};

// The class with Q_OBJECT stands in this source file, so the file generated by moc has to be
// included here, after the class is complete.
TEXTORIAN_TEST_MAIN(TestPdfCodes)
#include "tst_pdfcodes.moc"
