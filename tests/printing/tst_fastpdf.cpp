/*
 * Runs the window that turns a folder of order files into one PDF per file, and reads the codes
 * back from the finished PDFs. The tests write code files and a workbook of GTINs and names into
 * the session's home, queue the answers to the file dialogs, click through the steps and start the
 * run with spb4Click(). The results are then judged by the files in the folder and its "old"
 * subfolder, the recorded messages and the state of the form.
 */
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "platform/Xlsx.h"
#include "printing/FastPdf.h"
#include "printing/FastPdfForm.h"
#include "printing/LabelFields.h"
#include "printing/PdfCodes.h"
#include "support/LabelDecode.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using testsupport::LabelCode;

namespace {

// The two GTINs differ in their last digit only, so a lookup that compared less than the whole
// number would mix up the products.
const QString kGtinA = u"04601234567893"_s;
const QString kGtinB = u"04601234567894"_s;

// The run takes the GTIN from this name, which makes the pattern part of the input: order 1 of
// kGtinA with two codes is order_1_gtin_04601234567893_quantity_2.csv.
QString orderFile(int order, const QString& gtin, int count)
{
    return u"order_%1_gtin_%2_quantity_%3.csv"_s.arg(order).arg(gtin).arg(count);
}

} // namespace

class TestFastPdf : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    QString folder;
    // Refilled by init() with five codes. Tests address them by index, so first + count must not
    // go beyond 5 in the helpers below.
    std::vector<LabelCode> codes;

    // A code file of the given codes, one per line with CR LF.
    void writeCodes(const QString& name, size_t first, size_t count)
    {
        QByteArray bytes;
        for (size_t i = first; i < first + count; ++i)
            bytes += codes[i].code + codes[i].tail + "\r\n";
        home->write(u"orders/"_s + name, bytes);
    }

    QString writeWorkbook(const QList<QStringList>& rows)
    {
        platform::XlsxWriter writer;
        writer.addSheet(u"Лист1"_s);
        for (const QStringList& row : rows)
            writer.appendRow(row);
        // The path is the same at each call, so a second workbook in a test replaces the first. An
        // empty result means that saving failed.
        const QString path = home->file(u"gtin.xlsx"_s);
        return writer.save(path) ? path : QString();
    }

    QString writeTemplate()
    {
        const QString path = home->file(u"label.fr3"_s);
        // QFile::copy refuses to overwrite, so an earlier copy has to go first.
        QFile::remove(path);
        return QFile::copy(LabelFields::layoutResource(LabelFields::Layout::Mark58x40), path) ? path
                                                                                              : QString();
    }

    // The three steps chosen as the user chooses them.
    void chooseSteps(const QString& workbook, const QString& label)
    {
        // Each answer is queued before the click that opens its dialog, because the click does not
        // return until the dialog has been answered.
        prompt->expectDirectory(folder);
        FastPdfForm->spb1Click();
        prompt->expectFile(workbook);
        FastPdfForm->spb2Click();
        // An empty label skips the third step, which a run that only renames does not need.
        if (!label.isEmpty()) {
            prompt->expectFile(label);
            FastPdfForm->spb3Click();
        }
    }

    QStringList codesOf(const QString& pdf)
    {
        QStringList out;
        // The order is kept, so a comparison with expected() also fails when the right codes stand
        // in the wrong sequence.
        for (const QString& t : PdfCodes::readPdf(pdf, 200).texts)
            out << PdfCodes::normalised(t);
        return out;
    }
    QStringList expected(size_t first, size_t count)
    {
        QStringList out;
        for (size_t i = first; i < first + count; ++i)
            out << QString::fromLatin1(codes[i].code + codes[i].tail);
        return out;
    }

private slots:
    void init()
    {
        startSession();
        createForms();
        codes = testsupport::makeLabelCodes(5);
        folder = home->file(u"orders"_s);
        // The folder must exist before a test chooses it or looks into it.
        QVERIFY(QDir().mkpath(folder));
    }
    void cleanup() { endSession(); }

    // Three order files, two of them for one GTIN: three PDFs whose symbols are the
    // files' codes, the sources moved to "old", the paths remembered.
    void makesOnePdfPerFile()
    {
        writeCodes(orderFile(1, kGtinA, 2), 0, 2);
        writeCodes(orderFile(2, kGtinB, 1), 2, 1);
        writeCodes(orderFile(3, kGtinA, 2), 3, 2);
        const QString workbook = writeWorkbook(
            {{u"GTIN"_s, u"Наименование"_s}, {kGtinA, u"Ботинки мужские"_s}, {kGtinB, u"Сапоги"_s}});
        const QString label = writeTemplate();
        QVERIFY(!workbook.isEmpty() && !label.isEmpty());
        chooseSteps(workbook, label);

        FastPdfForm->spb4Click();

        QCOMPARE(prompt->lastText(), u"Все задачи выполнены"_s);
        QCOMPARE(codesOf(folder + u"/Ботинки мужские.pdf"_s), expected(0, 2));
        QCOMPARE(codesOf(folder + u"/Сапоги.pdf"_s), expected(2, 1));
        // The third file has the same product name as the first, so its PDF gets the suffix (2)
        // instead of replacing the other one.
        QCOMPARE(codesOf(folder + u"/Ботинки мужские (2).pdf"_s), expected(3, 2));
        QCOMPARE(QDir(folder + u"/old"_s).entryList(QDir::Files).size(), 3);
        QVERIFY(QDir(folder).entryList({u"order_*"_s}, QDir::Files).isEmpty());
        QVERIFY(FastPdfForm->spb4->isEnabled());
        // The run clears the chosen paths from the form, which is why the second run below goes
        // through the steps again.
        QVERIFY(FastPdfForm->edGtin->text().isEmpty());
        // isVisibleTo asks whether the grid would show if its window did, so the check holds even
        // though the main window is never opened here.
        QVERIFY(Markirovka->sgKod->isVisibleTo(Markirovka));

        // A later run for the same product keeps the earlier run's files.
        writeCodes(orderFile(4, kGtinB, 1), 4, 1);
        chooseSteps(workbook, label);
        // The earlier run's product tables have no order name to be read by: left alone.
        prompt->expectAnswer(platform::ModalResult::OK);
        FastPdfForm->spb4Click();
        QCOMPARE(codesOf(folder + u"/Сапоги.pdf"_s), expected(2, 1));
        // The suffix also counts files left by an earlier run: Сапоги.pdf is already there, so the
        // new one becomes Сапоги (2).pdf.
        QCOMPARE(codesOf(folder + u"/Сапоги (2).pdf"_s), expected(4, 1));
        QCOMPARE(codesOf(folder + u"/Ботинки мужские.pdf"_s), expected(0, 2));
    }

    // A file without a description is confirmed and left alone; rename only makes
    // the copies and no PDF.
    void renameOnlyAndUnknownGtin()
    {
        writeCodes(orderFile(1, kGtinA, 2), 0, 2);
        writeCodes(orderFile(2, kGtinB, 1), 2, 1);
        const QString workbook = writeWorkbook({{kGtinA, u"Ботинки"_s}});
        chooseSteps(workbook, QString());
        FastPdfForm->cbOnlyName->setChecked(true);

        prompt->expectAnswer(platform::ModalResult::OK);
        FastPdfForm->spb4Click();
        // Two messages end the run, the question about the unknown GTIN and then the final report,
        // so the question is the last but one.
        QCOMPARE(prompt->texts().at(prompt->texts().size() - 2),
                 u"ВНИМАНИЕ! Для части файлов (1) не найдены описания ГТИН. Продолжаем?"_s);
        QCOMPARE(prompt->lastText(),
                 u"Все файлы успешно переименованы. Оригинальные файлы находятся в папке old"_s);
        QVERIFY(QFile::exists(folder + u"/Ботинки.csv"_s));
        // The file without a description keeps its name and place, while the renamed one leaves
        // its original in "old".
        QVERIFY(QFile::exists(folder + u"/"_s + orderFile(2, kGtinB, 1)));
        QVERIFY(QFile::exists(folder + u"/old/"_s + orderFile(1, kGtinA, 2)));
        QVERIFY(QDir(folder).entryList({u"*.pdf"_s}, QDir::Files).isEmpty());
        QVERIFY(FastPdfForm->spb4->isEnabled());
    }

    void refusals()
    {
        home->write(u"orders/list.csv"_s, "x\r\n");
        // The name is to become a file name, so the slash makes the whole workbook unacceptable.
        // Row 0 in the message is the first row, counted from zero.
        const QString workbook = writeWorkbook({{kGtinA, u"Ботинки/туфли"_s}});
        prompt->expectDirectory(folder);
        FastPdfForm->spb1Click();
        prompt->expectFile(workbook);
        FastPdfForm->spb2Click();
        QCOMPARE(prompt->lastText(),
                 u"В названиях товаров (1) присутствуют не допустимые символы \\ / : * \" ? < > |\n"
                 u"Строка 0\nЗамените эти символы и попробуйте открыть файл снова"_s);
        QVERIFY(FastPdfForm->edNameGtin->text().isEmpty());

        const QString good = writeWorkbook({{kGtinA, u"Ботинки"_s}});
        prompt->expectFile(good);
        FastPdfForm->spb2Click();
        FastPdfForm->cbOnlyName->setChecked(true);
        FastPdfForm->spb4Click();
        QCOMPARE(prompt->lastText(), u"В выбранной Вами папке не найдены csv-файлы из Честного знака"_s);
        QVERIFY(QFile::exists(folder + u"/list.csv"_s));
        // With nothing to process the run stops before it creates the "old" folder, and the
        // foreign file stays where it was.
        QVERIFY(!QDir(folder + u"/old"_s).exists());
    }

    void fileNames()
    {
        QCOMPARE(FastPdf::gtinOfFile(u"order_1_gtin_04601234567893_quantity_2"_s), kGtinA);
        QVERIFY(FastPdf::gtinOfFile(u"codes"_s).isNull());
        // The tail is whatever follows the first 31 characters: a line of exactly 31 has none, and
        // one of 33 leaves two.
        QCOMPARE(FastPdf::splitLine(QString(31, u'a')).tail, QString());
        QCOMPARE(FastPdf::splitLine(QString(33, u'a')).tail, u"aa"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestFastPdf)
#include "tst_fastpdf.moc"
