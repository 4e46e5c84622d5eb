/*
 * Drives the label printing tab through its widgets and handlers and checks what comes out: grid
 * marks, prompts, PDF files, settings and the print history. A test fills the grid from a code
 * file or directly, queues answers for the dialogs that will open, triggers a print or export,
 * then renders the resulting PDF and decodes its symbols. Answers and modal handlers have to be
 * queued before the triggering call, because that call does not return until its windows are
 * closed. The expected codes are kept beside the grid, so a decoded label can be traced back to
 * its row.
 */
#include "app/CodeImport.h"
#include "app/CodeListTools.h"
#include "app/Diapazon_frm.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "app/frmDrop.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "labels/LabelDesigner.h"
#include "labels/LabelPreview.h"
#include "labels/LabelPrintDialog.h"
#include "labels/LabelReport.h"
#include "platform/Cp1251.h"
#include "platform/Desktop.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "printing/LabelFields.h"
#include "printing/PrintHistory.h"
#include "support/LabelDecode.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;
using testsupport::Decoded;
using testsupport::LabelCode;

namespace {

// Pages are rendered and label rectangles converted to pixels with this one value; if the two
// differed, the crop would miss the symbol.
constexpr double kDpi = 300;
const QChar GS(29);

// Builds a tail by length, because the print check and the one-label print judge a row by the
// length of its tail as well as by its separators.
QString tailOf(int length)
{
    // GS "91" key GS "92" crypto, cut or padded to the length asked for.
    QString t = GS + u"91EE06"_s + GS + u"92"_s;
    // The fixed head has 10 characters, so tailOf(54) appends 44 filler letters. tailOf(7) skips
    // the loop, and left() keeps just GS and "91EE06", which is a complete short tail.
    while (t.size() < length)
        t += u'k';
    return t.left(length);
}

// 31 characters: "01" with 14 digits, then "21" with a 13-character serial. The tests that call
// this "31" rely on the length, so an edit must keep it.
const QString kCode31 = u"0104601234567893215Ab%cdeFGhijk"_s;

// The DataMatrix symbols of a printed PDF, label by label, read from where the
// layout puts Picture1.
std::vector<Decoded> decodeLabels(const QString& pdf, const labels::LabelTemplate& t, int labels)
{
    // The result is shorter than `labels` when the PDF runs out of pages, and empty when the
    // template has no Picture1. Callers therefore compare the size before they look at the
    // entries.
    std::vector<Decoded> out;
    const labels::LabelLayout layout(t);
    const labels::LabelObject* picture = t.find(u"Picture1"_s);
    const std::vector<QImage> pages = testsupport::renderPdf(pdf, kDpi);
    for (int label = 0; label < labels && picture; ++label) {
        const int page = layout.pageOf(label);
        if (page >= int(pages.size()))
            break;
        const auto symbols = testsupport::decodeSymbols(
            pages[size_t(page)], testsupport::pixelsOf(layout.objectRect(*picture, label), 1.5, kDpi),
            ZXing::BarcodeFormat::DataMatrix);
        // A label with no symbol, or with several, still gets an empty entry, so index i in the
        // result keeps meaning label i.
        out.push_back(symbols.size() == 1 ? symbols[0] : Decoded{});
    }
    return out;
}

// Converts the log from its single-byte Cp1251 form. A log that cannot be opened reads as an empty
// string, the same as an empty log, so tests that care about the difference check QFile::exists.
QString readLog(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? platform::fromCp1251(f.readAll()) : QString();
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each of its data rows, so
// a test starts with a new session, unchecked preview and empty `opened`, and may change settings
// freely.
class TestLabelPrint : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    QStringList opened;
    bool openSucceeds = true; // whether the desktop has a program for the document
    // The codes written by the last openCodes(), in grid order: codes[i] belongs to row i.
    // fillGrid() and fillGood() leave this alone, so verifyLabels() makes sense only after
    // openCodes() or when a test sets the list itself.
    std::vector<LabelCode> codes;

    // Reads the global at each call instead of keeping a pointer, since init() runs createForms()
    // again for the next test.
    TMarkirovka* m() { return Markirovka; }

    // A code file of `count` codes, opened as the user opens one.
    QString openCodes(int count, const QString& name = u"order.csv"_s)
    {
        codes = testsupport::makeLabelCodes(count);
        QByteArray bytes;
        // Code and tail are joined without a separator of their own; the GS that starts the tail
        // is the border between them. The file goes through the import code, so the source file
        // name is known to the form, unlike with the two fill helpers.
        for (const LabelCode& c : codes)
            bytes += c.code + c.tail + "\r\n";
        const QString path = home->write(u"in/"_s + name, bytes);
        m()->OpenCodeFiles({path}, CodeImport::SuzFile);
        return path;
    }

    // Puts rows straight into the grid as number, code and tail, with no source file behind them.
    // Setting three columns drops a mark column left by an earlier check, and clearing first
    // leaves cells blank where a given row is short.
    void fillGrid(const QList<QStringList>& rows)
    {
        platform::StringGrid* g = m()->sgKod;
        g->setColCount(3);
        g->setRowCount(int(rows.size()));
        g->clearCells();
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                g->setCells(c, r, rows[r][c]);
    }

    // Fills the grid with rows the print check accepts. The same code is repeated in each row,
    // which is enough for tests that depend on the row count and not on the codes.
    void fillGood(int rows)
    {
        platform::StringGrid* g = m()->sgKod;
        g->setColCount(3);
        g->setRowCount(rows);
        const QString tail = tailOf(54);
        for (int r = 0; r < rows; ++r) {
            g->setCells(0, r, QString::number(r + 1));
            g->setCells(1, r, kCode31);
            g->setCells(2, r, tail);
        }
    }

    // Index 0 is the first print of the test, 1 the second. at() throws if that print never
    // happened, so a missing job does not read out of bounds.
    QString printFile(size_t i) const { return labels::testing::printRecords().at(i).file; }

    // Checks that label i of the PDF, counted from its first page, carries codes[rows[i]]. After
    // printing pages 2-3 of a one-label layout, for instance, `rows` is {1, 2}. It looks at just
    // the first rows.size() labels, so page counts are checked separately.
    void verifyLabels(const QString& pdf, int layout, const std::vector<int>& rows)
    {
        // The symbol is located with the template the report holds now, so this has to run before
        // the test loads another template into the same layout.
        const auto decoded = decodeLabels(pdf, m()->labelReport(layout).labelTemplate(), int(rows.size()));
        QCOMPARE(decoded.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const LabelCode& c = codes[size_t(rows[i])];
            QCOMPARE(decoded[i].bytes, c.code + c.tail);
            // "]d2" is the symbology identifier of a DataMatrix with FNC1 in front, that is, GS1
            // DataMatrix. Equal bytes alone would not tell it from a plain one, which reads as
            // "]d1".
            QCOMPARE(decoded[i].symbology, QByteArray("]d2"));
            QVERIFY(decoded[i].square);
        }
    }

    // Answers the range window once it is up.
    static void answerRange(const QString& first, const QString& last, bool ok)
    {
        // The zero timer fires when an event loop next runs, which is the loop of the range
        // window, so this must be called before the print check that opens it. BitBtn2 accepts the
        // range and BitBtn1 cancels it.
        QTimer::singleShot(0, Diapazon_frm, [=] {
            Diapazon_frm->Edit1->setText(first);
            Diapazon_frm->Edit2->setText(last);
            (ok ? Diapazon_frm->BitBtn2 : Diapazon_frm->BitBtn1)->click();
        });
    }

    // Runs `act` on the first modal window of type W once it is up (the print
    // check lets pending events run before the window opens).
    template <typename W, typename F> static void whenModal(F act)
    {
        // Polls on each pass of the event loop, since one zero timer could fire too early, before
        // the window exists. Polling ends only when a window of type W is active, so use this
        // where that window is certain to open.
        auto* timer = new QTimer(qApp);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, qApp, [timer, act] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                // Stopped before `act` runs: `act` may open a further modal window with its own
                // event loop, where a running timer could call `act` a second time.
                timer->stop();
                timer->deleteLater();
                act(w);
            }
        });
        timer->start();
    }

    // Prints from the preview: the print dialog gets `copies` and all pages.
    static void printFromPreview(int copies)
    {
        whenModal<labels::LabelPreviewWindow>([copies](labels::LabelPreviewWindow* preview) {
            // The preview takes the main window's place.
            QCOMPARE(preview->geometry(), Markirovka->geometry());
            if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
                preview->grab().save(
                    QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"PreviewFromMain.png"_s));
            // The handler for the print dialog is installed before onPrint(), because onPrint()
            // waits in that dialog and a later line could not answer it.
            whenModal<labels::LabelPrintDialog>([copies](labels::LabelPrintDialog* dialog) {
                dialog->seCopies->setValue(copies);
                dialog->rbAll->setChecked(true);
                dialog->accept();
            });
            preview->onPrint();
            // Printing leaves the preview open; closing it lets the print handler that showed it
            // return to the test.
            preview->reject();
        });
    }

private slots:
    void init()
    {
        // The session comes first because the paths below are built from `home`. Prints are turned
        // into PDF files in its "prints" folder, which has to exist before a test prints.
        startSession();
        createForms();
        QDir().mkpath(home->file(u"prints"_s));
        labels::testing::setPrintToDirectory(home->file(u"prints"_s));
        opened.clear();
        openSucceeds = true;
        // Stands in for the desktop's program launcher. The path is recorded even when
        // openSucceeds is false, so a test can see the attempt as well as the failure.
        platform::testing::setOpenDocumentHook([this](const QString& p) {
            opened << p;
            return openSucceeds;
        });
        // Direct printing is the starting state; a test that wants the preview checks the box
        // itself.
        m()->cbView->setChecked(false);
    }
    void cleanup()
    {
        // The open hook captures `this`, so it is removed together with the print directory and
        // cannot act on behalf of a later test.
        endSession();
        labels::testing::setPrintToDirectory({});
        platform::testing::setOpenDocumentHook({});
    }

    // ---- the print check

    void checkMarksFaultyRows_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("mark");
        const QString none;
        QTest::newRow("SSCC 18 without tail") << u"lp"_s << u"046012345678901234"_s << none << none;
        QTest::newRow("SSCC 20 without tail") << u"lp"_s << u"00046012345678901234"_s << none << none;
        QTest::newRow("31 without tail") << u"lp"_s << kCode31 << none << u"ОТСУТСТВУЕТ КРИПТОХВОСТ"_s;
        // The six characters are also not an accepted length, yet the missing separator is what
        // has to be reported: the GS test wins over the length test.
        QTest::newRow("tail without GS")
            << u"lp"_s << kCode31 << u"91EE06"_s << u"ОТСУТСТВУЕТ РАЗДЕЛИТЕЛЬ GS"_s;
        for (int n : {7, 54, 98})
            QTest::addRow("tail %d", n) << u"lp"_s << kCode31 << tailOf(n) << none;
        for (int n : {53, 55, 97})
            QTest::addRow("tail %d", n) << u"lp"_s << kCode31 << tailOf(n) << u"ОШИБКА ДЛИНЫ КОДА"_s;
        QTest::newRow("radio 7") << u"radio"_s << kCode31 << tailOf(7) << none;
        QTest::newRow("radio 98 with GS 3")
            << u"radio"_s << kCode31 << (tailOf(40) + GS + u"3"_s + QString(57, u'x')) << none;
        // The same tail that passes in the "lp" group is refused in "radio", so the check must
        // look at Shoes::KodTG before it judges the length.
        QTest::newRow("radio 98 plain") << u"radio"_s << kCode31 << tailOf(98) << u"ОШИБКА ДЛИНЫ КОДА"_s;
    }
    void checkMarksFaultyRows()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        QFETCH(QString, tail);
        QFETCH(QString, mark);
        Shoes::KodTG = group;
        // Checked on purpose: the check has to turn the cut tail column off again, which is
        // asserted after the call.
        m()->cbTail->setChecked(true);
        fillGrid({{u"1"_s, code, tail}});
        const bool ok = m()->CheckBeforePrint();
        QVERIFY(!m()->cbTail->isChecked());
        // The check adds a fourth column for its marks, so column 3 exists even when the row is in
        // order and its mark is empty.
        QCOMPARE(m()->sgKod->ColCount(), 4);
        QCOMPARE(m()->sgKod->Cells(3, 0), mark);
        // The return value and the marks must agree: the print may go on exactly when the one row
        // has no mark.
        QCOMPARE(ok, mark.isEmpty());
        if (!mark.isEmpty())
            QCOMPARE(prompt->lastText(),
                     u"ПЕЧАТЬ НЕ ВОЗМОЖНА!\r\n\r\nВ кодах  1,  обнаружены ошибки\r\nТакие этикетки не будут "
                     "соответствовать стандартам GS1 Data Matrix\r\nУдалите ошибочные коды (выделены красным "
                     "цветом "
                     "в таблице) и попробуйте рапечатать этикетки еще раз\r\n\r\n"_s);
    }

    // Thirty faulty rows and a good one at the end. The total in the message must be 30, not 31,
    // and the last row must stay unmarked.
    void longFaultListIsCut()
    {
        QList<QStringList> rows;
        for (int i = 0; i < 30; ++i)
            rows << QStringList{QString::number(i + 1), kCode31, QString()};
        rows << QStringList{u"31"_s, kCode31, tailOf(54)};
        fillGrid(rows);
        QVERIFY(!m()->CheckBeforePrint());
        QString list;
        // The list would be 111 characters long and is cut at 49: "1, " to "9, " take 27, "10, "
        // to "14, " take 20, and the last two are "15". The text therefore breaks off after "15",
        // followed by the total.
        for (int i = 1; i <= 30; ++i)
            list += QString::number(i) + u", "_s;
        QVERIFY(prompt->lastText().startsWith(u"ПЕЧАТЬ НЕ ВОЗМОЖНА!\r\n\r\nВ кодах  "_s + list.left(49) +
                                              u" ... и других (всего 30) обнаружены ошибки\r\n"_s));
        QVERIFY(m()->sgKod->Cells(3, 30).isEmpty());
    }

    // More than 6000 rows asks first; the answer decides.
    void largeGridGuard()
    {
        // 6000 is the last count that passes without a question and 6001 the first that asks; the
        // message itself recommends no more than 5000.
        fillGood(6000);
        QVERIFY(m()->CheckBeforePrint());
        QVERIFY(prompt->requests().isEmpty());

        fillGood(6001);
        prompt->expectAnswer(platform::ModalResult::No);
        // No means "do not reduce", so the check carries on and allows the print of the whole
        // grid. Cancel, tried next, stops the print and leaves the grid as it was.
        QVERIFY(m()->CheckBeforePrint());
        QCOMPARE(prompt->lastText(),
                 u"ВНИМАНИЕ! Количество кодов в таблице 6001\r\nРекомендуется распечатывать не "
                 "более 5000\r\n\r\n     Уменьшить количество кодов?"_s);
        QCOMPARE(prompt->requests().last().caption, u"Предупреждение о большом файле"_s);
        QCOMPARE(m()->sgKod->RowCount(), 6001);

        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!m()->CheckBeforePrint());
        QCOMPARE(m()->sgKod->RowCount(), 6001);

        // The range proposed starts at row 5001; cancelling it ends the print.
        prompt->expectAnswer(platform::ModalResult::Yes);
        // Reads the proposed range inside the open window. With 6001 rows it is 5001 to 6001, the
        // part above the recommended 5000.
        QTimer::singleShot(0, Diapazon_frm, [] {
            QCOMPARE(Diapazon_frm->Edit1->text(), u"5001"_s);
            QCOMPARE(Diapazon_frm->Edit2->text(), u"6001"_s);
            Diapazon_frm->BitBtn1->click();
        });
        QVERIFY(!m()->CheckBeforePrint());
        QCOMPARE(m()->sgKod->RowCount(), 6001);

        prompt->expectAnswer(platform::ModalResult::Yes);
        answerRange(u"5001"_s, u"6001"_s, true);
        // Rows 5001 to 6001 are removed, 1001 in number, which leaves 5000. The check still
        // returns false, so shortening the grid does not start the print by itself.
        QVERIFY(!m()->CheckBeforePrint());
        QCOMPARE(m()->sgKod->RowCount(), 5000);

        // The whole grid: emptied, and the empty row is then refused.
        fillGood(6001);
        prompt->expectAnswer(platform::ModalResult::Yes);
        answerRange(u"1"_s, u"6001"_s, true);
        QVERIFY(!m()->CheckBeforePrint());
        QCOMPARE(m()->sgKod->RowCount(), 1);
        QCOMPARE(m()->sgKod->Cells(3, 0), u"ОТСУТСТВУЕТ КРИПТОХВОСТ"_s);
    }

    // With the source file known, the warning offers to split it.
    void largeFileGuard()
    {
        openCodes(6001);
        prompt->expectAnswer(platform::ModalResult::No);
        QVERIFY(m()->CheckBeforePrint());
        QCOMPARE(prompt->lastText(),
                 u"ВНИМАНИЕ!!!\r\nВы выбрали файл с 6001 кодами маркировки\r\nРекомендуется "
                 "распечатывать не более 5000 кодов.\r\nРазделить исходный файл на насколько "
                 "частей?"_s);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!m()->CheckBeforePrint());
        QCOMPARE(m()->sgKod->RowCount(), 6001);

        // The split window closed without splitting reports no earlier split.
        Shoes::CountParts = 3;
        // The two questions asked above are dropped from the record, so the count at the end
        // covers this last run alone.
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::Yes);
        whenModal<TfrmDrop>([](TfrmDrop* w) { w->reject(); });
        QVERIFY(!m()->CheckBeforePrint());
        QCOMPARE(prompt->requests().size(), 1);
    }

    // With the package kind held, codes of 18 and 16 characters may stand without a tail, a
    // 31-character code may not, and a tail that is present has to contain its GS.
    void packageJobUsesItsOwnCheck()
    {
        CodeGridKind::hold(CodeGridKind::Kind::AgregatPrint);
        fillGrid({{u"1"_s, u"046012345678901234"_s, QString()},
                  {u"2"_s, kCode31, QString()},
                  {u"3"_s, kCode31, u"91EE06"_s},
                  {u"4"_s, u"0104601234567893"_s, QString()},
                  {u"5"_s, u"0104601234567893"_s, u"  "_s}});
        QVERIFY(!m()->CheckAgregatPrint());
        QCOMPARE(m()->sgKod->Cells(3, 0), QString());
        QCOMPARE(m()->sgKod->Cells(3, 1), u"ОТСУТСТВУЕТ КРИПТОХВОСТ"_s);
        QCOMPARE(m()->sgKod->Cells(3, 2), u"ОШИБКА GS"_s);
        QCOMPARE(m()->sgKod->Cells(3, 3), QString());
        QCOMPARE(m()->sgKod->Cells(3, 4), u"ОШИБКА GS"_s);
        QVERIFY(prompt->lastText().contains(u"В кодах  2, 3, 5,  обнаружены ошибки"_s));
        m()->sgKod->setCells(2, 4, QString());
        // The ordinary check hands over unchanged.
        m()->sgKod->setCells(2, 1, tailOf(54));
        m()->sgKod->setCells(2, 2, tailOf(54));
        QVERIFY(m()->CheckBeforePrint());
    }

    // ---- printing

    // Direct print: printer, one copy and the page range of the tab; every label
    // decodes to its code and tail as a square GS1 DataMatrix.
    void directPrintRoundTrip()
    {
        openCodes(5);
        // Opening the file sets the last page to the number of codes. The print range is taken
        // from these fields, which is why "1-5" is expected further down without the test typing
        // it.
        QCOMPARE(m()->edK->text(), u"5"_s);
        // The name is added to the list and picked as its last entry, since the machine running
        // the test need not have a printer of that name.
        m()->cbPrint->addItem(u"Label-Printer"_s);
        m()->cbPrint->setCurrentIndex(m()->cbPrint->count() - 1);
        m()->sbPrintCsv->click();
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        const auto& record = labels::testing::printRecords()[0];
        QCOMPARE(record.printer, u"Label-Printer"_s);
        QCOMPARE(record.copies, 1);
        QCOMPARE(m()->labelReport(0).pageNumbers, u"1-5"_s);
        QCOMPARE(testsupport::pdfPageCount(record.file), 5);
        verifyLabels(record.file, 0, {0, 1, 2, 3, 4});

        // The settings of the tab were stored.
        MyIniFiles::TIniFile ini(platform::settingsFile());
        QCOMPARE(ini.ReadString(u"Sticker"_s, u"Printer"_s, QString()), u"Label-Printer"_s);
        QCOMPARE(ini.ReadString(u"Sticker"_s, u"Preview"_s, QString()), u"0"_s);

        // A page range prints just those labels.
        m()->edN->setText(u"2"_s);
        m()->edK->setText(u"3"_s);
        m()->sbPrintCsv->click();
        QCOMPARE(testsupport::pdfPageCount(printFile(1)), 2);
        // Page 2 holds the second code, so the range 2-3 gives rows 1 and 2 counted from zero.
        verifyLabels(printFile(1), 0, {1, 2});
    }

    // The range fields count pages, not labels: 40 labels fill two sheets here, so 1-2 prints them
    // all.
    void sheetLayoutPrints()
    {
        openCodes(40);
        m()->cbRazm->setCurrentIndex(int(LabelFields::Layout::MarkA4x36));
        m()->edN->setText(u"1"_s);
        m()->edK->setText(u"2"_s);
        m()->sbPrintCsv->click();
        QCOMPARE(testsupport::pdfPageCount(printFile(0)), 2);
        std::vector<int> all;
        for (int i = 0; i < 40; ++i)
            all.push_back(i);
        verifyLabels(printFile(0), int(LabelFields::Layout::MarkA4x36), all);
    }

    void pdfExport()
    {
        const QString source = openCodes(3, u"партия.csv"_s);
        // Given without an extension; the export has to add ".pdf" by itself, as the paths
        // compared below show.
        const QString target = home->file(u"out/labels"_s);
        QDir().mkpath(home->file(u"out"_s));
        prompt->expectFile(target);
        m()->sbPrintPdfClick();
        const platform::PromptRequest request = prompt->requests().last();
        // The proposed name is the source file's name with its extension replaced, while the
        // folder is the home directory and not the "in" folder the source lies in.
        QCOMPARE(request.fileName, u"партия.pdf"_s);
        QCOMPARE(request.directory, platform::homeDir());
        QCOMPARE(opened, QStringList{target + u".pdf"_s});
        QCOMPARE(testsupport::pdfTitle(target + u".pdf"_s), u"Этикетки из Textorian"_s);
        verifyLabels(target + u".pdf"_s, 0, {0, 1, 2});
        // An export must not count as a print job, although it draws the same labels.
        QVERIFY(labels::testing::printRecords().empty());
        // The viewer shows the file: no message after the file dialog.
        QCOMPARE(prompt->requests().last().kind, platform::PromptRequest::Kind::SaveFile);
        Q_UNUSED(source);

        // Without a program for PDF files the user is told where the file is.
        openSucceeds = false;
        const QString other = home->file(u"out/other.pdf"_s);
        prompt->expectFile(other);
        m()->sbPrintPdfClick();
        // The hook notes the path before it reports failure, so the attempt is visible here, and
        // the message that follows is the fallback.
        QCOMPARE(opened.last(), other);
        QVERIFY(QFile::exists(other));
        QCOMPARE(prompt->requests().last().type, platform::MsgType::Information);
        QCOMPARE(prompt->lastText(), u"Файл сохранен: "_s + QDir::toNativeSeparators(other));
        openSucceeds = true;

        // The name typed again: the file with the extension is not replaced unasked.
        prompt->expectFile(target);
        prompt->expectAnswer(platform::ModalResult::No);
        m()->sbPrintPdfClick();
        QVERIFY(prompt->lastText().contains(u"уже существует"_s));
        QCOMPARE(opened.size(), 2);
    }

    // An export that fails leaves the file it was to replace as it was, and no
    // temporary file beside it.
    void failedPdfExportKeepsOldFile()
    {
        openCodes(3);
        QDir().mkpath(home->file(u"out"_s));
        const QString target = home->file(u"out/labels.pdf"_s);
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 the earlier labels");
        old.close();
        m()->edN->setText(u"5"_s); // no such page: nothing can be written
        m()->edK->setText(u"2"_s);
        prompt->expectFile(target);
        m()->sbPrintPdfClick();
        QCOMPARE(prompt->lastText(), u"PDF-файл не сохранен\r\nНет страниц для вывода"_s);
        QVERIFY(opened.isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("%PDF-1.4 the earlier labels"));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // show up.
        QCOMPARE(QDir(home->file(u"out"_s)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"labels.pdf"_s});
    }

    // Codes that came from no file: the dialog proposes the layout's name.
    void pdfExportNamedByTheLayout()
    {
        fillGood(2);
        m()->EnableButton();
        // The dialog is cancelled because just its proposal matters here; the request is recorded
        // either way.
        prompt->expectCancel();
        m()->sbPrintPdfClick();
        const platform::PromptRequest request = prompt->requests().last();
        QCOMPARE(request.kind, platform::PromptRequest::Kind::SaveFile);
        // The layout's caption passes through CorrektFileName() before it becomes a file name. The
        // next check makes sure that it is the caption and not an internal name beginning with
        // "frx".
        QCOMPARE(request.fileName, SUZ_Unit::CorrektFileName(m()->cbRazm->currentText()) + u".pdf"_s);
        QVERIFY(!request.fileName.startsWith(u"frx"_s));
        QCOMPARE(request.directory, platform::homeDir());
    }

    void pdfExportWithoutUserTemplate()
    {
        openCodes(2);
        m()->cbRazm->setCurrentIndex(int(LabelFields::Layout::User));
        // The user layout is chosen while its template path leads nowhere, so the export must stop
        // with a message instead of producing a file.
        Shoes::PathMaket = home->file(u"missing.fr3"_s);
        m()->sbPrintPdfClick();
        QCOMPARE(prompt->lastText(), u"Не найден макет для печати этикетки"_s);
        QVERIFY(opened.isEmpty());
    }

    // The preview prints through its dialog with the copies chosen there.
    void previewPrintsCopies()
    {
        openCodes(3);
        m()->cbView->setChecked(true);
        // Only installs the handlers; the preview opens in the following call, which returns once
        // the handlers have printed and closed it.
        printFromPreview(2);
        m()->sbPrintCsvClick();
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        QCOMPARE(labels::testing::printRecords()[0].copies, 2);
        // Three labels in two copies give six pages. The next line finds codes 0, 1 and 2 on the
        // first three pages, so the copies come as whole sets and not label by label.
        QCOMPARE(testsupport::pdfPageCount(printFile(0)), 6);
        verifyLabels(printFile(0), 0, {0, 1, 2});
    }

    // ---- print history

    void printHistory()
    {
        // The history tests set both the password and the log path, so that an entry can be
        // expected at all.
        Shoes::AdminPass = u"hash"_s;
        Shoes::PathLog = home->file(u"log/print.txt"_s);
        // The folder has to exist beforehand: as printHistoryOff() shows, a log path in a missing
        // folder gets no file.
        QDir().mkpath(home->file(u"log"_s));
        const QString file = openCodes(4);
        m()->cbPrint->addItem(u"Label-Printer"_s);
        m()->cbPrint->setCurrentIndex(m()->cbPrint->count() - 1);
        // Ends the range one before the last of the four codes, so the entry must list three and
        // leave out the fourth.
        m()->edK->setText(u"3"_s);
        m()->sbPrintCsvClick();
        m()->sbPrintCsvClick(); // the same second: a second entry all the same
        const QString log = readLog(Shoes::PathLog);
        // The full text of one entry without its date line, which varies. Label numbers are padded
        // to five characters: "1" is followed by four blanks, "40" by three.
        const QString entry = u"Info=Коды отправлены на печать\r\nФайл: "_s + file +
                              u"\r\nПринтер: Label-Printer Этикетка: 58х40 принтер этикеток\r\n"
                              "Диапазон печати:  1-3\r\n"_s +
                              u"(№1    ) "_s + QString::fromLatin1(codes[0].code) + u"\r\n(№2    ) "_s +
                              QString::fromLatin1(codes[1].code) + u"\r\n(№3    ) "_s +
                              QString::fromLatin1(codes[2].code) + u"\r\n"_s;
        QCOMPARE(log.count(entry), 2);
        // Entries begin with "[" at the start of a line. The one at the very beginning of the file
        // has no line break before it, so it is counted separately.
        QCOMPARE(log.count(u"\r\n["_s) + (log.startsWith(u'[') ? 1 : 0), 2);

        // Pages 5-2 give the header alone.
        m()->edN->setText(u"5"_s);
        m()->edK->setText(u"2"_s);
        QFile::remove(Shoes::PathLog);
        m()->sbPrintCsvClick();
        QVERIFY(readLog(Shoes::PathLog).endsWith(u"Диапазон печати:  5-2\r\n"_s));
    }

    // The preview's print dialog decides copies and pages, so the entry must follow that dialog
    // and not the range fields: two copies of 40 labels are 80 lines.
    void printHistoryListsCopiesAndSheets()
    {
        Shoes::AdminPass = u"hash"_s;
        Shoes::PathLog = home->file(u"print.txt"_s);
        openCodes(40);
        m()->cbView->setChecked(true);
        m()->cbRazm->setCurrentIndex(int(LabelFields::Layout::MarkA4x36));
        printFromPreview(2);
        m()->sbPrintCsvClick();
        const QString log = readLog(Shoes::PathLog);
        QVERIFY(log.contains(u"Info=ВНИМАНИЕ! Коды распечатаны в 2 экземплярах\r\n"_s));
        QVERIFY(log.contains(u"Диапазон печати:  Все страницы\r\n"_s));
        // Every label of both sheets, once per copy.
        QCOMPARE(log.count(u"(№"_s), 80);
        QCOMPARE(log.count(u"(№40   ) "_s + QString::fromLatin1(codes[39].code)), 2);
    }

    // A print adds its entry after reading only the end of a large log.
    void printHistoryReadsOnlyTheEnd()
    {
        Shoes::AdminPass = u"hash"_s;
        Shoes::PathLog = home->file(u"print.txt"_s);
        QByteArray earlier;
        // The literal is split after "\xb9" because a hex escape takes in all hex digits that
        // follow, and the "1" would become part of it. The byte is the number sign in Cp1251.
        const QByteArray line = "(\xb9"
                                "1    ) 0104601234567893215Ab%cdeFGhijk\r\n";
        // Builds at least 4 MB of older entries, far more than the 128 KB the print may read
        // below.
        while (earlier.size() < 4 * 1024 * 1024)
            earlier += "[01.02.2024 10:00:00]\r\nInfo=\xca\xee\xe4\xfb\r\n" + line.repeated(100);
        home->write(u"print.txt"_s, earlier);
        openCodes(2);
        // Reset right before the print, so that reading done while the codes were opened is not
        // counted.
        PrintHistory::testing::resetBytesRead();
        m()->sbPrintCsvClick();
        const qint64 read = PrintHistory::testing::bytesRead();
        // More than zero shows that the counter works and the end of the log was looked at; the
        // upper limit shows that the rest was not.
        QVERIFY2(read > 0 && read <= 128 * 1024, qPrintable(QString::number(read)));
        const QString log = readLog(Shoes::PathLog);
        QVERIFY(log.startsWith(platform::fromCp1251(earlier)));
        // A size in bytes can serve as a character position because Cp1251 uses one byte per
        // character. The new entry must start exactly where the old text ends.
        QVERIFY(log.mid(earlier.size()).startsWith(u"["_s));
        QVERIFY(log.endsWith(u"(№2    ) "_s + QString::fromLatin1(codes[1].code) + u"\r\n"_s));
    }

    // One case lacks the log's folder; the other two have it but use a small layout that is not
    // logged. Each must print as usual.
    void printHistoryOff_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("folder");
        QTest::newRow("no folder") << 0 << false;
        QTest::newRow("15x15") << int(LabelFields::Layout::Mark15x15) << true;
        QTest::newRow("20x20") << int(LabelFields::Layout::Mark20x20) << true;
    }
    void printHistoryOff()
    {
        QFETCH(int, layout);
        QFETCH(bool, folder);
        // Set here as well, so that the missing folder or the layout is the reason for the missing
        // log and not an empty password.
        Shoes::AdminPass = u"hash"_s;
        Shoes::PathLog = home->file(folder ? u"print.txt"_s : u"nowhere/print.txt"_s);
        openCodes(2);
        m()->cbRazm->setCurrentIndex(layout);
        m()->sbPrintCsvClick();
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        QVERIFY(!QFile::exists(Shoes::PathLog));
    }

    // ---- user templates, the designer and the EAN-13 series

    // A template changed and saved by the designer is listed from the folder
    // "Шаблоны", loads back identical and prints.
    void designedTemplatePrints()
    {
        openCodes(3);
        const QString path = home->file(u"Шаблоны/Мой макет.fr3"_s);
        QDir().mkpath(home->file(u"Шаблоны"_s));
        labels::LabelTemplate designed;
        QVERIFY(LabelFields::loadLayout(LabelFields::Layout::Mark43x25, designed));
        // Moves the picture a little so the template differs from the built-in one it came from;
        // loading the wrong one would then show in the comparison.
        designed.find(u"Picture1"_s)->rect.translate(1, 0.5);

        m()->cbRazm->setCurrentIndex(int(LabelFields::Layout::User));
        // The designer asks for a template file in the user layout, so the answer is queued and
        // the file written before sbEdTiketClick() runs.
        prompt->expectFile(path);
        QVERIFY(designed.saveFile(path));
        whenModal<labels::LabelDesignerWindow>([path](labels::LabelDesignerWindow* w) {
            QVERIFY(w->selectObject(u"Memo1"_s));
            w->insertField(u"User"_s);
            QVERIFY(w->saveTo(path));
            w->accept();
        });
        m()->sbEdTiketClick();
        labels::LabelTemplate saved;
        QVERIFY(labels::LabelTemplate::loadFile(path, saved));
        // The report must hold what the designer saved, not the template as it was before the
        // field was inserted.
        QCOMPARE(saved, m()->labelReport(int(LabelFields::Layout::User)).labelTemplate());
        QVERIFY(saved.find(u"Memo1"_s)->text.contains(u"[User]"_s));

        // Activating the form reads the template folder. From then on the list holds the file
        // names without extension in place of the built-in layouts, here a single one.
        m()->FormActivate();
        QVERIFY(Shoes::UserMaket);
        QCOMPARE(m()->cbRazm->count(), 1);
        QCOMPARE(m()->cbRazm->currentText(), u"Мой макет"_s);
        m()->sbPrintCsvClick();
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        QCOMPARE(
            MyIniFiles::TIniFile(platform::settingsFile()).ReadString(u"Sticker"_s, u"Path"_s, QString()),
            path);
        // The list index is 0 now, but templates from the folder print through the report of the
        // user layout, so that one is named here.
        verifyLabels(printFile(0), int(LabelFields::Layout::User), {0, 1, 2});
    }

    // Mode 2 gives every label the next code of the series; after a print with
    // the user template the code after the last label is stored for next time.
    // A template whose extension is written in capitals is listed, printed and
    // opened in the designer like any other.
    void upperCaseTemplateExtension()
    {
        openCodes(2);
        QDir().mkpath(home->file(u"Шаблоны"_s));
        labels::LabelTemplate t;
        QVERIFY(LabelFields::loadLayout(LabelFields::Layout::Mark43x25, t));
        t.find(u"Picture1"_s)->rect.translate(1, 0);
        QVERIFY(t.saveFile(home->file(u"Шаблоны/Большой.FR3"_s)));
        m()->FormActivate();
        QVERIFY(Shoes::UserMaket);
        QCOMPARE(m()->cbRazm->count(), 1);
        QCOMPARE(m()->cbRazm->currentText(), u"Большой"_s);

        m()->sbPrintCsvClick();
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        QCOMPARE(m()->labelReport(int(LabelFields::Layout::User)).labelTemplate(), t);
        verifyLabels(printFile(0), int(LabelFields::Layout::User), {0, 1});

        m()->labelReport(int(LabelFields::Layout::User)).loadFromFile(home->file(u"none.fr3"_s));
        // Shows that the designer really opened: if the template were not found, the handler would
        // not run and the flag would stay false.
        bool designed = false;
        whenModal<labels::LabelDesignerWindow>([&designed](labels::LabelDesignerWindow* w) {
            designed = true;
            w->reject();
        });
        m()->sbEdTiketClick();
        QVERIFY(designed);
        QCOMPARE(m()->labelReport(int(LabelFields::Layout::User)).labelTemplate(), t);
    }

    // Each code is the previous 12-digit body plus one with a new check digit. For 290000000001
    // the weighted sum is 2 + 27 + 3 = 32, so the check digit is 8; the next body gives 35 and 5.
    // The second row shows that a leading zero survives the counting.
    void eanSeries_data()
    {
        QTest::addColumn<QStringList>("series");
        QTest::newRow("default start")
            << QStringList{u"2900000000018"_s, u"2900000000025"_s, u"2900000000032"_s, u"2900000000049"_s};
        QTest::newRow("leading zero")
            << QStringList{u"0460000000002"_s, u"0460000000019"_s, u"0460000000026"_s, u"0460000000033"_s};
    }
    void eanSeries()
    {
        QFETCH(QStringList, series);
        openCodes(3);
        QDir().mkpath(home->file(u"Шаблоны"_s));
        const QString path = home->file(u"Шаблоны/ean.fr3"_s);
        labels::LabelTemplate t;
        QVERIFY(LabelFields::loadLayout(LabelFields::Layout::Mark58x40Ean13, t));
        QVERIFY(t.saveFile(path));
        m()->FormActivate();
        // Mode 2 counts the code up from label to label, starting with the one in the field, which
        // is therefore set before the print.
        Shoes::PriznakEAN = 2;
        m()->edEan13->setText(series[0]);
        m()->cbEAN13->setChecked(true);
        m()->sbPrintCsvClick();
        // The labels took the first three codes; the field and the settings offer the next.
        QCOMPARE(m()->edEan13->text(), series[3]);
        QCOMPARE(
            MyIniFiles::TIniFile(platform::settingsFile()).ReadString(u"Codexan"_s, u"EAN13"_s, QString()),
            series[3]);

        // Taken from the report after the print, so the bar code is looked for where the printed
        // template has it.
        const labels::LabelTemplate& printed =
            m()->labelReport(int(LabelFields::Layout::User)).labelTemplate();
        const labels::LabelLayout layout(printed);
        const std::vector<QImage> pages = testsupport::renderPdf(printFile(0), kDpi);
        QCOMPARE(int(pages.size()), 3);
        const QStringList expected = series.mid(0, 3);
        for (int i = 0; i < 3; ++i) {
            const auto ean = testsupport::decodeSymbols(
                pages[size_t(i)],
                testsupport::pixelsOf(layout.objectRect(*printed.find(u"BarCode1"_s), i), 3, kDpi),
                ZXing::BarcodeFormat::EAN13);
            QCOMPARE(int(ean.size()), 1);
            QCOMPARE(QString::fromLatin1(ean[0].bytes), expected[i]);
        }
    }

    // The built-in EAN-13 layout: a failed export and a preview closed unprinted leave
    // the series where it was; an export that wrote its file moves it past its last
    // label and stores that code, and the next job starts there.
    void eanSeriesMovesOnOnlyWhenUsed()
    {
        const QStringList series{u"2900000000018"_s, u"2900000000025"_s, u"2900000000032"_s,
                                 u"2900000000049"_s, u"2900000000056"_s};
        openCodes(3);
        m()->cbRazm->setCurrentIndex(int(LabelFields::Layout::Mark58x40Ean13));
        m()->cbRazmChange();
        QVERIFY(m()->cbEAN13->isChecked());
        Shoes::PriznakEAN = 2;
        m()->edEan13->setText(series[0]);
        // Opens the settings file at each call and so sees what is stored at that moment. An empty
        // result means that no code has been stored.
        const auto stored = [] {
            return MyIniFiles::TIniFile(platform::settingsFile())
                .ReadString(u"Codexan"_s, u"EAN13"_s, QString());
        };
        QDir().mkpath(home->file(u"out"_s));

        m()->edN->setText(u"5"_s); // no such page: the export fails
        m()->edK->setText(u"2"_s);
        prompt->expectFile(home->file(u"out/failed.pdf"_s));
        m()->sbPrintPdfClick();
        QVERIFY(prompt->lastText().startsWith(u"PDF-файл не сохранен"_s));
        QCOMPARE(m()->edEan13->text(), series[0]);
        QCOMPARE(stored(), QString());

        m()->cbView->setChecked(true);
        // Closes the preview without printing. The labels were drawn for it, but the series must
        // not move.
        whenModal<labels::LabelPreviewWindow>([](labels::LabelPreviewWindow* preview) { preview->reject(); });
        m()->sbPrintCsvClick();
        QCOMPARE(m()->edEan13->text(), series[0]);
        QCOMPARE(stored(), QString());
        m()->cbView->setChecked(false);

        // Reads the bar code of the first label. It returns an empty string unless exactly one
        // symbol is found, so a missing or doubled code fails the comparison.
        const auto eanOfFirstLabel = [this](const QString& pdf) {
            const labels::LabelTemplate& t =
                m()->labelReport(int(LabelFields::Layout::Mark58x40Ean13)).labelTemplate();
            const std::vector<QImage> pages = testsupport::renderPdf(pdf, kDpi);
            const auto ean = testsupport::decodeSymbols(
                pages.at(0),
                testsupport::pixelsOf(labels::LabelLayout(t).objectRect(*t.find(u"BarCode1"_s), 0), 3, kDpi),
                ZXing::BarcodeFormat::EAN13);
            return ean.size() == 1 ? QString::fromLatin1(ean[0].bytes) : QString();
        };
        // The failed export left 5-2 in the range fields; a valid range is needed before the next
        // export.
        m()->edN->setText(u"1"_s);
        m()->edK->setText(u"3"_s);
        prompt->expectFile(home->file(u"out/first.pdf"_s));
        m()->sbPrintPdfClick();
        QCOMPARE(eanOfFirstLabel(home->file(u"out/first.pdf"_s)), series[0]);
        QCOMPARE(m()->edEan13->text(), series[3]);
        QCOMPARE(stored(), series[3]);

        prompt->expectFile(home->file(u"out/second.pdf"_s));
        m()->sbPrintPdfClick();
        // Neither the field nor the range was touched in between, so the second file can begin
        // with series[3] only if the first export moved the series on.
        QCOMPARE(eanOfFirstLabel(home->file(u"out/second.pdf"_s)), series[3]);
    }

    // A fault met in a click handler is shown there as an error and the job stops;
    // nothing leaves the handler. The buttons are clicked, so the connection runs.
    void faultsShowAtTheHandler_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("message");
        QTest::newRow("print, unreadable template") << u"print"_s << QString();
        QTest::newRow("preview, unreadable template") << u"preview"_s << QString();
        QTest::newRow("pdf, unreadable template") << u"pdf"_s << QString();
        // The field holds 12 characters and the message quotes 11: the last one is taken off as
        // the check digit before the rest is converted to a number.
        QTest::newRow("ean series, not a number")
            << u"ean"_s << u"\"29x00000000\" не является целым числом"_s;
    }
    void faultsShowAtTheHandler()
    {
        QFETCH(QString, job);
        QFETCH(QString, message);
        openCodes(3);
        QDir().mkpath(home->file(u"Шаблоны"_s));
        const QString path = home->file(u"Шаблоны/ean.fr3"_s);
        if (job == u"ean"_s) {
            labels::LabelTemplate t;
            QVERIFY(LabelFields::loadLayout(LabelFields::Layout::Mark58x40Ean13, t));
            QVERIFY(t.saveFile(path));
            m()->FormActivate();
            Shoes::PriznakEAN = 2;
            m()->edEan13->setText(u"29x000000001"_s);
            m()->cbEAN13->setChecked(true);
        } else {
            QFile broken(path);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            // XML that breaks off inside a tag, so the file is found and listed but cannot be
            // loaded as a template.
            broken.write("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage");
            broken.close();
            m()->FormActivate();
            m()->cbView->setChecked(job == u"preview"_s);
        }
        // Forgets earlier prompts, so the count of one below means a single error for the click
        // and no follow-up message.
        prompt->clearRecord();
        (job == u"pdf"_s ? m()->sbPrintPdf : m()->sbPrintCsv)->click();

        QCOMPARE(prompt->requests().size(), 1);
        const platform::PromptRequest shown = prompt->requests().first();
        QCOMPARE(shown.type, platform::MsgType::Error);
        if (message.isEmpty())
            QVERIFY(!shown.text.isEmpty());
        else
            QCOMPARE(shown.text, message);
        QVERIFY(labels::testing::printRecords().empty());
        QVERIFY(opened.isEmpty());
        if (job == u"ean"_s)
            QCOMPARE(m()->edEan13->text(), u"29x000000001"_s);
    }

    // ---- the tab's controls and the symbol picture

    void tabControls()
    {
        m()->cbView->setChecked(true);
        // isHidden() is used because the form has not been shown yet: isVisible() would be false
        // for each child, whatever the check box did.
        QVERIFY(m()->Panel24->isHidden());
        QVERIFY(m()->sbPrintPdf->isHidden());
        m()->cbView->setChecked(false);
        QVERIFY(!m()->Panel24->isHidden());
        QVERIFY(!m()->sbPrintPdf->isHidden());

        m()->cbRazm->setCurrentIndex(int(LabelFields::Layout::Mark58x40Ean13));
        m()->cbRazmChange();
        QVERIFY(!m()->pEAN13->isHidden());
        QVERIFY(m()->cbEAN13->isChecked());
        QVERIFY(!m()->edEan13->isHidden());
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS")) {
            m()->resize(1140, 720);
            m()->show();
            m()->grab().save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"PrintTab.png"_s));
        }
        m()->cbRazm->setCurrentIndex(0);
        m()->cbRazmChange();
        QVERIFY(m()->pEAN13->isHidden());

        m()->edN->clear();
        m()->show();
        // The form is shown before this, since a widget of a hidden window cannot take the
        // keyboard focus.
        m()->edN->setFocus();
        QTest::keyClicks(m()->edN, u"1a-2"_s);
        // U+0661 is a digit to Unicode but not to the page range. It is sent as a hand-made event
        // that carries the text, so the field must accept only 0 to 9 and still read "12".
        QKeyEvent arabicDigit(QEvent::KeyPress, 0, Qt::NoModifier, u"١"_s);
        QApplication::sendEvent(m()->edN, &arabicDigit);
        QCOMPARE(m()->edN->text(), u"12"_s);

        m()->cbNom->setChecked(false);
        QCOMPARE(m()->cbNom->text(), u"Печатать номер этикетки"_s);
        QVERIFY(m()->edFirstNMB->isHidden());
    }

    // Every control of the tab keeps the height it needs, and the EAN-13 field
    // shows all 13 digits, in every layout with and without the extra lines, at the
    // window's first size and maximised.
    void tabKeepsControlsUsable()
    {
        const QString shots = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS");
        m()->show();
        for (const bool maximised : {false, true}) {
            if (maximised)
                m()->showMaximized();
            for (int layout = 0; layout < m()->cbRazm->count(); ++layout)
                for (const bool extras : {false, true}) {
                    // Names the combination under test, since one failure message has to tell
                    // which of the many layouts and sizes went wrong.
                    const QString state =
                        u"%1 %2%3"_s.arg(m()->cbRazm->itemText(layout), extras ? u"extras"_s : u"plain"_s,
                                         maximised ? u" maximised"_s : QString());
                    m()->cbRazm->setCurrentIndex(layout);
                    m()->cbRazmChange();
                    m()->cbEAN13->setChecked(true);
                    m()->cbEAN13Click();
                    m()->cbOstatki->setChecked(extras);
                    m()->edEan13->setText(u"4600000000003"_s);
                    // Lets the layouts settle after the changes above; without it the heights and
                    // widths measured next would be those of the previous state.
                    QApplication::processEvents();
                    for (QWidget* w : m()->tsPrint->findChildren<QWidget*>()) {
                        if (!w->isVisibleTo(m()->tsPrint) || !w->parentWidget() ||
                            !(w->parentWidget() == m()->tsPrint ||
                              w->parentWidget()->parentWidget() == m()->tsPrint))
                            continue; // the parts inside a list or field are the control's own
                        // The larger of the two hints counts, so a control fails both when it is
                        // squeezed below its minimum and when it is lower than its preferred
                        // height.
                        const int needed = std::max(w->minimumSizeHint().height(), w->sizeHint().height());
                        QVERIFY2(w->height() >= needed, qPrintable(state + u": "_s + w->objectName() +
                                                                   u" "_s + w->metaObject()->className() +
                                                                   u" "_s + QString::number(w->height()) +
                                                                   u" < "_s + QString::number(needed)));
                    }
                    QLineEdit* ean = m()->edEan13;
                    if (ean->isVisibleTo(m()->tsPrint)) {
                        // The field needs the text, a frame on both sides and 4 pixels more. The
                        // width is measured with the widget's own font, so the check holds for
                        // other fonts and styles too.
                        const int frame =
                            ean->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ean);
                        const int text = ean->fontMetrics().horizontalAdvance(u"4600000000003"_s);
                        QVERIFY2(ean->width() >= text + 2 * frame + 4, qPrintable(state));
                    }
                    if (!shots.isEmpty() && extras)
                        m()->PageControl1->grab().save(QDir(shots).filePath(
                            u"PrintTab-%1%2.png"_s.arg(layout).arg(maximised ? u"-max"_s : QString())));
                }
        }
        m()->showNormal();
    }

    // The number field is applied by the print, not while typing: three rows starting at 10 must
    // read 10, 11 and 12 afterwards.
    void firstNumberRenumbers()
    {
        openCodes(3);
        m()->edFirstNMB->setText(u"10"_s);
        m()->sbPrintCsvClick();
        QCOMPARE(m()->sgKod->Cells(0, 0), u"10"_s);
        QCOMPARE(m()->sgKod->Cells(0, 2), u"12"_s);
    }

    void gridClickDrawsSymbol()
    {
        openCodes(2);
        m()->sgKod->setRow(1);
        m()->sgKodClick();
        // The picture fills its box; the reader needs a quiet zone around it.
        const QImage shown = m()->imgBarcode->pixmap().toImage();
        // Adds a white border of 20 pixels on each side; the picture is drawn at 20, 20 for that
        // reason.
        QImage picture(shown.size() + QSize(40, 40), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter(&picture).drawImage(20, 20, shown);
        const auto symbols =
            testsupport::decodeSymbols(picture, picture.rect(), ZXing::BarcodeFormat::DataMatrix);
        QCOMPARE(int(symbols.size()), 1);
        QCOMPARE(symbols[0].bytes, codes[1].code + codes[1].tail);
        QCOMPARE(symbols[0].symbology, QByteArray("]d2"));

        prompt->expectFile(home->file(u"symbol.bmp"_s));
        m()->SpeedButton5Click();
        QVERIFY(QFile::exists(home->file(u"symbol.bmp"_s)));
        // The saved picture has a fixed size of its own, independent of the box on the form.
        QCOMPARE(QImage(home->file(u"symbol.bmp"_s)).size(), QSize(720, 720));
    }

    // ---- the one-label print of the grid's pop-up menu

    QAction* printItem() { return m()->findChild<QAction*>(u"N2"_s); }

    // Only the selected row goes to the printer named in the tab, as one page of one
    // label carrying its tail even while the tail column was cut; the print history
    // names that code alone. The label's extra columns come from the copy of the row.
    void oneLabelPrint()
    {
        Shoes::AdminPass = u"hash"_s;
        Shoes::PathLog = home->file(u"print.txt"_s);
        openCodes(3);
        m()->cbTail->setChecked(true);
        m()->cbPrint->addItem(u"Label-Printer"_s);
        m()->cbPrint->setCurrentIndex(m()->cbPrint->count() - 1);
        m()->sgKod->setRow(1);
        QVERIFY(printItem());
        printItem()->trigger();

        QVERIFY(!m()->cbTail->isChecked());
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        const auto& record = labels::testing::printRecords()[0];
        QCOMPARE(record.printer, u"Label-Printer"_s);
        QCOMPARE(record.copies, 1);
        // The range "1" counts pages of the one-label job and not grid rows: the label printed is
        // the second row, which the history also lists as number 2.
        QCOMPARE(m()->labelReport(0).pageNumbers, u"1"_s);
        QCOMPARE(testsupport::pdfPageCount(record.file), 1);
        verifyLabels(record.file, 0, {1});
        QCOMPARE(m()->sgKod->Row(), 1);
        // This flag marks the one-label mode. It stays set after the print and is cleared by the
        // next print of the whole tab, as the end of this test shows.
        QVERIFY(Shoes::PrintSSCC);
        // The report's extra columns are read from this one-row copy, so it must match the grid in
        // width and content.
        QCOMPARE(m()->sgKodData->ColCount(), m()->sgKod->ColCount());
        QCOMPARE(m()->sgKodData->Rows(0), m()->sgKod->Rows(1));
        const QString log = readLog(Shoes::PathLog);
        QCOMPARE(log.count(u"(№"_s), 1);
        QVERIFY(log.contains(u"(№2    ) "_s + QString::fromLatin1(codes[1].code)));
        QCOMPARE(
            MyIniFiles::TIniFile(platform::settingsFile()).ReadString(u"Sticker"_s, u"Printer"_s, QString()),
            u"Label-Printer"_s);

        // A print of the tab leaves the one-label mode and prints the whole grid again.
        m()->sbPrintCsvClick();
        QVERIFY(!Shoes::PrintSSCC);
        QCOMPARE(testsupport::pdfPageCount(printFile(1)), 3);
    }

    // The row's code and tail lengths decide; a refused row prints nothing.
    void oneLabelLengths_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArray>("payload"); // empty: refused
        QTest::addColumn<QByteArray>("symbology");
        const QString none;
        const QByteArray gs1("]d2");
        const QByteArray plain("]d1");
        const auto bytes = [](const QString& code, const QString& tail) { return (code + tail).toLatin1(); };
        const int square15 = int(LabelFields::Layout::Mark15x15);
        const int square20 = int(LabelFields::Layout::Mark20x20);
        QTest::newRow("31 + 54") << kCode31 << tailOf(54) << 0 << bytes(kCode31, tailOf(54)) << gs1;
        QTest::newRow("31 + 98") << kCode31 << tailOf(98) << 0 << bytes(kCode31, tailOf(98)) << gs1;
        QTest::newRow("31 + 7") << kCode31 << tailOf(7) << square20 << bytes(kCode31, tailOf(7)) << gs1;
        // An 18-digit code is printed with "00" put in front, which makes 20 digits; the 20-digit
        // code below goes out unchanged. Both come as plain DataMatrix without the GS1 mark.
        QTest::newRow("SSCC 18") << u"046012345678901234"_s << none << square15
                                 << QByteArray("00046012345678901234") << plain;
        QTest::newRow("SSCC 20") << u"00146012345678901234"_s << none << square20
                                 << QByteArray("00146012345678901234") << plain;
        // From here on the rows are refused. The empty payload tells the test to expect the error
        // and no print.
        QTest::newRow("31 without tail") << kCode31 << none << 0 << QByteArray() << QByteArray();
        QTest::newRow("31 + 53") << kCode31 << tailOf(53) << 0 << QByteArray() << QByteArray();
        QTest::newRow("31 + 55") << kCode31 << tailOf(55) << 0 << QByteArray() << QByteArray();
    }
    void oneLabelLengths()
    {
        QFETCH(QString, code);
        QFETCH(QString, tail);
        QFETCH(int, layout);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, symbology);
        // The first row is always a good one and the tested row is the second, so a print that
        // took the wrong row would give the wrong payload, or print where it should refuse.
        fillGrid({{u"1"_s, kCode31, tailOf(54)}, {u"2"_s, code, tail}});
        m()->cbRazm->setCurrentIndex(layout);
        m()->sgKod->setRow(1);
        printItem()->trigger();

        if (payload.isEmpty()) {
            QVERIFY(labels::testing::printRecords().empty());
            // The refusal has to come before the one-label mode is switched on, otherwise the flag
            // would stay set with no label printed.
            QVERIFY(!Shoes::PrintSSCC);
            QCOMPARE(prompt->requests().size(), 1);
            QCOMPARE(prompt->requests().last().type, platform::MsgType::Error);
            QCOMPARE(prompt->lastText(), u"  ОШИБКА !  ПЕЧАТЬ  ЭТИКЕТКИ  НЕ  ВОЗМОЖНА !\r\n\r\n"
                                         u"Длина кода не соответствует стандартам GS1 Data Matrix\r\n"
                                         u"Попробуйте  распечатать  другую  этикетку  из таблицы"_s);
            return;
        }
        QVERIFY(prompt->requests().isEmpty());
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        // Decoded directly instead of through verifyLabels(): the rows were typed in and `codes`
        // does not hold them, and the expected symbology differs from row to row.
        const auto decoded = decodeLabels(printFile(0), m()->labelReport(layout).labelTemplate(), 1);
        QCOMPARE(decoded.size(), size_t(1));
        QCOMPARE(decoded[0].bytes, payload);
        QCOMPARE(decoded[0].symbology, symbology);
    }

    // With preview the label is shown with its print dialog; the printer, copies
    // and pages are chosen there.
    void oneLabelPreview()
    {
        openCodes(3);
        m()->cbView->setChecked(true);
        m()->sgKod->setRow(2);
        printFromPreview(2);
        printItem()->trigger();
        QVERIFY(m()->labelReport(0).showPrintDialog);
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        QCOMPARE(labels::testing::printRecords()[0].copies, 2);
        // One label in two copies is two pages; verifyLabels() then reads the first of them.
        QCOMPARE(testsupport::pdfPageCount(printFile(0)), 2);
        verifyLabels(printFile(0), 0, {2});
    }

    // The user template: a missing file is picked before the preview and then kept;
    // a direct print without the file prints the template loaded last, unasked; a
    // template of the folder "Шаблоны" is printed from its file.
    void oneLabelUserTemplate()
    {
        openCodes(2);
        const int user = int(LabelFields::Layout::User);
        labels::LabelTemplate picked;
        QVERIFY(LabelFields::loadLayout(LabelFields::Layout::Mark43x25, picked));
        // Shifted so that it differs from the built-in layout. The template saved later in the
        // folder is shifted in another direction, so the comparisons can tell all three apart.
        picked.find(u"Picture1"_s)->rect.translate(1, 0.5);
        const QString pickedFile = home->file(u"макеты/picked.fr3"_s);
        QDir().mkpath(home->file(u"макеты"_s));
        QVERIFY(picked.saveFile(pickedFile));
        m()->cbRazm->setCurrentIndex(user);
        m()->sgKod->setRow(1);
        Shoes::PathMaket = home->file(u"missing.fr3"_s);
        m()->cbView->setChecked(true);

        // Cancelling the choice prints nothing and shows no preview.
        {
            bool previewed = false;
            // A local timer instead of whenModal(), because no preview is expected: it ends with
            // this block and leaves no polling behind. Should a preview open after all, it is
            // closed so the test can fail instead of hanging.
            QTimer guard;
            guard.setInterval(0);
            QObject::connect(&guard, &QTimer::timeout, [&previewed] {
                if (auto* w = qobject_cast<labels::LabelPreviewWindow*>(QApplication::activeModalWidget())) {
                    previewed = true;
                    w->reject();
                }
            });
            guard.start();
            prompt->expectCancel();
            printItem()->trigger();
            QVERIFY(!previewed);
            QVERIFY(labels::testing::printRecords().empty());
            // A cancelled choice must leave the path as it was, even though that file does not
            // exist.
            QCOMPARE(Shoes::PathMaket, home->file(u"missing.fr3"_s));
        }

        prompt->clearRecord();
        prompt->expectFile(pickedFile);
        printFromPreview(1);
        printItem()->trigger();
        // The first request has to be the choice of the file: the preview can only be built once a
        // template is loaded.
        const platform::PromptRequest request = prompt->requests().first();
        QCOMPARE(request.kind, platform::PromptRequest::Kind::OpenFile);
        QCOMPARE(request.caption, u"Выбор файла макета этикетки"_s);
        QCOMPARE(Shoes::PathMaket, pickedFile);
        QCOMPARE(m()->labelReport(user).labelTemplate(), picked);
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        verifyLabels(printFile(0), user, {1});

        m()->cbView->setChecked(false);
        // The path leads nowhere again, but the report still holds the template picked before, and
        // a direct print has to use that without asking.
        Shoes::PathMaket = home->file(u"missing.fr3"_s);
        prompt->clearRecord();
        printItem()->trigger();
        QVERIFY(prompt->requests().isEmpty());
        QCOMPARE(labels::testing::printRecords().size(), size_t(2));
        verifyLabels(printFile(1), user, {1});

        labels::LabelTemplate listed;
        QVERIFY(LabelFields::loadLayout(LabelFields::Layout::Mark43x25, listed));
        listed.find(u"Picture1"_s)->rect.translate(0, 1);
        QDir().mkpath(home->file(u"Шаблоны"_s));
        QVERIFY(listed.saveFile(home->file(u"Шаблоны/Склад.fr3"_s)));
        m()->FormActivate();
        QCOMPARE(m()->cbRazm->currentText(), u"Склад"_s);
        m()->sgKod->setRow(0);
        printItem()->trigger();
        // Printing replaces the path left over from above with the file chosen in the list.
        QCOMPARE(Shoes::PathMaket, home->file(u"Шаблоны/Склад.fr3"_s));
        QCOMPARE(m()->labelReport(user).labelTemplate(), listed);
        verifyLabels(printFile(2), user, {0});
    }

    // The scanner's print mode puts the scanned code into the grid and prints it.
    void scannerPrintModePrintsTheLabel()
    {
        // Set by hand because no file is opened: the grid must be filled by the scan itself, and
        // verifyLabels() still needs the expected code.
        codes = testsupport::makeLabelCodes(1);
        m()->scanPrint({QString::fromLatin1(codes[0].code), QString::fromLatin1(codes[0].tail)}, 0);
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        verifyLabels(printFile(0), 0, {0});
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this .cpp and not
// in a header; without it the meta-object would be missing when linking.
TEXTORIAN_TEST_MAIN(TestLabelPrint)
#include "tst_labelprint.moc"
