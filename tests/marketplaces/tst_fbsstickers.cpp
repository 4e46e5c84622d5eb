#include "StickerFixtures.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsStickers.h"
#include "marketplaces/FbsUnit.h"
#include "platform/Home.h"
#include "platform/StringGrid.h"
#include "printing/PdfCodes.h"
#include "support/Bounded.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/Workbooks.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using FbsUnit::Marketplace;
using platform::ModalResult;
using testsupport::screenshot;
using testsupport::StickerPage;

namespace {

const QString G(QChar(29));
QString code(int n)
{
    return u"0104601234567890"_s + u"21SER%1"_s.arg(n, 8, 10, QLatin1Char('0')) + G + u"93ABCD"_s;
}

} // namespace

// Sticker files and assembly templates: the sticker numbers and QR codes of a
// generated sticker PDF, paired with the template rows of each marketplace; the
// filled template saved and read back independently; the codes carried to the main
// window.
class TestFbsStickers : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    TFbsForm* f = nullptr;

    QString file(const QString& name) const { return QDir(platform::homeDir()).filePath(name); }
    void choose(bool ozon)
    {
        f->show();
        f->cbViborMP->setCurrentIndex(ozon ? 1 : 0);
        f->cbViborMPSelect();
    }
    QString status(int row) const { return f->sgFbs->Cells(f->sgFbs->ColCount() - 1, row); }
    // A Wildberries template of three tasks, the second with a code already, and its
    // sticker file.
    void wildberriesTemplate(QList<StickerPage> pages = {})
    {
        const QString xlsx = file(u"wb.xlsx"_s);
        QVERIFY(testsupport::writeTemplate(
            xlsx, {{u"№ задания"_s, u"Стикер"_s, u"КИЗ"_s, u"Артикул"_s},
                   {u"1001"_s, u"12345678 0001"_s, QString(), u"A-1"_s},
                   {QString(), QString(), QString(), u"stray"_s},
                   {u"1002"_s, u"12345678 0002"_s, code(2).replace(G, u"_x001D_"_s), u"A-2"_s},
                   {u"1003"_s, u"12345678 0003"_s, QString(), u"A-3"_s}}));
        prompt->expectFile(xlsx);
        prompt->expectAnswer(ModalResult::No); // keep the code already there
        f->sbOpenExcel->click();
        if (pages.isEmpty())
            for (int i = 1; i <= 3; ++i)
                pages << StickerPage{{u"WB"_s, u"12345678 000%1"_s.arg(i)}, u"*wb-qr-%1*"_s.arg(i)};
        QVERIFY(testsupport::writeStickerPdf(file(u"wb.pdf"_s), pages));
    }

private slots:
    void init()
    {
        startSession();
        createForms();
        f = FbsForm;
        QVERIFY(f);
    }
    void cleanup()
    {
        if (f)
            f->hide();
        endSession();
    }

    // The numbers of generated sticker files by each marketplace's text rules.
    void stickerNumbers_data()
    {
        QTest::addColumn<int>("marketplace");
        QTest::addColumn<QList<QStringList>>("pages");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("Wildberries: WB heading, indented number")
            << int(Marketplace::Wb)
            << QList<QStringList>{{u"WB"_s, u"   12345678 0001"_s}, {u"WB"_s, u"12345678 0002"_s}}
            << QStringList{u"12345678 0001"_s, u"12345678 0002"_s};
        QTest::newRow("OZON: blanks, a line with _, a short line, a continuation")
            << int(Marketplace::Ozon)
            << QList<QStringList>{{u"0123456789-0001"_s, u"-1"_s, u"OZON_FBS"_s, u"ПВЗ 12"_s},
                                  {u"0123 456789-0002-1"_s, u"1 из 1"_s}}
            << QStringList{u"0123456789-0001-1"_s, u"0123456789-0002-1"_s};
    }
    void stickerNumbers()
    {
        QFETCH(int, marketplace);
        QFETCH(QList<QStringList>, pages);
        QFETCH(QStringList, numbers);
        QList<StickerPage> stickers;
        for (const QStringList& lines : pages)
            stickers << StickerPage{lines, QString()};
        const QString pdf = file(u"numbers.pdf"_s);
        QVERIFY(testsupport::writeStickerPdf(pdf, stickers));
        const PdfCodes::StickerFile read = PdfCodes::readStickers(pdf);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.pages, pages.size());
        QCOMPARE(read.text.count(QChar(12)), pages.size());
        QCOMPARE(FbsUnit::StickerNumbers(read.text, Marketplace(marketplace)), numbers);
    }

    // The text rules on the extractor's own form: form feeds at the page ends, "WB"
    // lines with a blank after them, and for OZON the form feed after a line end.
    void stickerNumbersOfText()
    {
        QCOMPARE(FbsUnit::StickerNumbers(u"WB\r\n\r\n111 2\r\n\fWB\r\n\r\n111 3\r\n\f"_s, Marketplace::Wb),
                 (QStringList{u"111 2"_s, u"111 3"_s}));
        QCOMPARE(FbsUnit::StickerNumbers(u"12345678-0001\r\n-2\r\n\f\r\n\r\n87654321-0009-1\r\n_x_\r\n\f"_s,
                                         Marketplace::Ozon),
                 (QStringList{u"12345678-0001-2"_s, u"87654321-0009-1"_s}));
        QCOMPARE(FbsUnit::StickerQrTexts({u" a "_s, u"a"_s, QString(), u"b"_s, u"a"_s}),
                 (QStringList{u"a"_s, u"b"_s, u"a"_s}));
    }

    // A Wildberries template loaded, its stickers read: the stray row dropped, rows
    // numbered, the code's "_x001D_" turned into the separator, each row its sticker's
    // QR text and status, the three sticker columns hidden and the scanner shown.
    void wildberriesPaired()
    {
        choose(false);
        wildberriesTemplate();
        QCOMPARE(f->sgFbs->RowCount(), 4);
        QCOMPARE(FbsUnit::Unit.TemplateColCount, 5);
        QCOMPARE(f->sgFbs->Cells(0, 0), u"№"_s);
        QCOMPARE(f->sgFbs->Cells(3, 2), code(2));
        QVERIFY(f->sbOpenPdf->isVisibleTo(f));
        QVERIFY(f->ReadStickerFile(file(u"wb.pdf"_s)));
        QCOMPARE(f->sgFbs->ColCount(), 8);
        for (int row = 1; row <= 3; ++row) {
            QCOMPARE(f->sgFbs->Cells(5, row), u"12345678 000%1"_s.arg(row));
            QCOMPARE(f->sgFbs->Cells(6, row), u"*wb-qr-%1*"_s.arg(row));
            QCOMPARE(f->sgFbs->ColWidths(4 + row), -1);
        }
        QCOMPARE((QStringList{status(1), status(2), status(3)}), (QStringList{u"1"_s, u"3"_s, u"1"_s}));
        QCOMPARE(f->sgFbs->gridModel()
                     ->data(f->sgFbs->gridModel()->index(1, 1), Qt::BackgroundRole)
                     .value<QColor>(),
                 QColor(204, 255, 204));
        QVERIFY(f->pScaner->isVisibleTo(f));
        QVERIFY(f->sbSaveShablon->isVisibleTo(f));
        QVERIFY(!f->sbOpenPdf->isVisibleTo(f));
        QVERIFY(FbsUnit::Unit.StickersLoaded);
        QVERIFY(prompt->verifyDone());
        screenshot(f, u"fbsstickers-paired.png"_s);
    }

    // An OZON template: a posting's number in the PDF pairs by column 1, its empty
    // sticker text takes the number and then the QR text.
    void ozonPaired()
    {
        choose(true);
        const QString xlsx = file(u"oz.xlsx"_s);
        QVERIFY(testsupport::writeTemplate(
            xlsx, {{u"Номер заказа"_s, u"Артикул, название"_s, u"Цена"_s, u"Код маркировки (КИЗ)"_s,
                    u"Qr-код стикера"_s, u"SKU"_s, u"ГТИН"_s},
                   {u"0123456789-0001-1"_s, u"PL-1 Платье"_s, u"100"_s, QString(), QString(), u"111"_s},
                   {u"0123456789-0002-1"_s, u"PL-2 Платье"_s, u"100"_s, QString(), QString(), u"222"_s}}));
        prompt->expectFile(xlsx);
        f->sbOpenExcel->click();
        QVERIFY(
            testsupport::writeStickerPdf(file(u"oz.pdf"_s), {{{u"0123456789-0001"_s, u"-1"_s}, u"OZ-QR-1"_s},
                                                             {{u"0123456789-0002-1"_s}, u"OZ-QR-2"_s}}));
        QVERIFY(f->ReadStickerFile(file(u"oz.pdf"_s)));
        QCOMPARE(f->sgFbs->Cells(5, 1), u"OZ-QR-1"_s);
        QCOMPARE(f->sgFbs->Cells(f->sgFbs->ColCount() - 2, 2), u"OZ-QR-2"_s);
        QCOMPARE(status(1), u"1"_s);
        QVERIFY(prompt->verifyDone());
    }

    // A workbook without the marketplace's template headings is read no further than
    // its headings: however large, it is told as the wrong file at once, in memory far
    // below its own, and the grid stays empty.
    void wrongFileReadNoFurtherThanItsHeadings_data()
    {
        QTest::addColumn<bool>("ozon");
        QTest::addColumn<QString>("message");
        QTest::newRow("Wildberries, an OZON template") << false
                                                       << u"Вы открываете не тот файл. В шаблоне загрузки "
                                                          u"первая колонка должна быть \"№ задания\", вторая "
                                                          u"\"Стикер\", третья \"КИЗ\""_s;
        QTest::newRow("OZON, a Wildberries template")
            << true
            << u"Вы открываете не тот файл. В шаблоне загрузки первая колонка должна быть \"Номер заказа\", "
               u"вторая \"Артикул, название\", четвертая \"Код маркировки (КИЗ)\""_s;
    }
    void wrongFileReadNoFurtherThanItsHeadings()
    {
        QFETCH(bool, ozon);
        QFETCH(QString, message);
        choose(ozon);
        const QStringList other = ozon ? QStringList{u"№ задания"_s, u"Стикер"_s, u"КИЗ"_s}
                                       : QStringList{u"Номер заказа"_s, u"Артикул, название"_s, u"Цена"_s,
                                                     u"Код маркировки (КИЗ)"_s};
        const QString xlsx = testsupport::packWorkbook(
            *home, u"large.xlsx"_s, testsupport::sheetXml(testsupport::tableRows(other, 100000, 12)));
        prompt->expectFile(xlsx);
        const qint64 before = testsupport::restartPeakResident();
        QElapsedTimer took;
        took.start();
        f->sbOpenExcel->click();
        QVERIFY2(took.elapsed() < 3000, qPrintable(u"took %1 ms"_s.arg(took.elapsed())));
        if (before >= 0)
            QVERIFY2(testsupport::peakResidentSinceRestart() - before < (48 << 20),
                     qPrintable(u"peak memory grew by %1 MB"_s.arg(
                         (testsupport::peakResidentSinceRestart() - before) >> 20)));
        QCOMPARE(prompt->lastText(), message);
        QCOMPARE(f->sgFbs->RowCount(), 1);
        QCOMPARE(f->sgFbs->Cells(0, 0), QString());
        QVERIFY(prompt->verifyDone());
    }

    // Numbers and QR codes that do not pair (a QR code missing, or the same code on
    // two stickers running) are refused: the grid goes back to its columns; a
    // damaged file says so and leaves the grid as it was.
    void mismatchRefused()
    {
        choose(false);
        wildberriesTemplate({{{u"WB"_s, u"12345678 0001"_s}, u"Q1"_s},
                             {{u"WB"_s, u"12345678 0002"_s}, u"Q1"_s},
                             {{u"WB"_s, u"12345678 0003"_s}, u"Q3"_s}});
        const QStringList before = f->sgFbs->Rows(1);
        QVERIFY(!f->ReadStickerFile(file(u"wb.pdf"_s)));
        QVERIFY(prompt->lastText().startsWith(u"ОШИБКА!!!\r\nНе удалось распознать все QR-коды"_s));
        QCOMPARE(f->sgFbs->ColCount(), 5);
        QCOMPARE(f->sgFbs->Rows(1), before);
        QVERIFY(!f->pScaner->isVisibleTo(f));
        QVERIFY(f->sbOpenPdf->isVisibleTo(f));

        QFile damaged(file(u"damaged.pdf"_s));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("%PDF-1.4\n garbage");
        damaged.close();
        QVERIFY(!f->ReadStickerFile(damaged.fileName()));
        QVERIFY(prompt->lastText().startsWith(u"Не удалось прочитать pdf-файл: "_s));
        QCOMPARE(f->sgFbs->ColCount(), 5);
        QCOMPARE(f->sgFbs->Rows(1), before);

        // More stickers than rows: asked; declining pairs nothing.
        QVERIFY(
            testsupport::writeStickerPdf(file(u"more.pdf"_s), {{{u"WB"_s, u"12345678 0001"_s}, u"Q1"_s},
                                                               {{u"WB"_s, u"12345678 0002"_s}, u"Q2"_s},
                                                               {{u"WB"_s, u"12345678 0003"_s}, u"Q3"_s},
                                                               {{u"WB"_s, u"12345678 0004"_s}, u"Q4"_s}}));
        prompt->expectAnswer(ModalResult::No);
        QVERIFY(!f->ReadStickerFile(file(u"more.pdf"_s)));
        QCOMPARE(f->sgFbs->ColCount(), 5);
        // Accepting pairs the three rows; the surplus sticker matches none.
        prompt->expectAnswer(ModalResult::Yes);
        QVERIFY(f->ReadStickerFile(file(u"more.pdf"_s)));
        QCOMPARE(status(3), u"1"_s);
        QVERIFY(prompt->verifyDone());
    }

    // Without the PDF reading module the window names what is missing and neither
    // asks for a file nor touches the grid.
    void readerMissing()
    {
        choose(false);
        wildberriesTemplate();
        const QStringList before = f->sgFbs->Rows(1);
        PdfCodes::setModuleFolders(QStringList{platform::homeDir()});
        f->sbOpenPdf->click();
        PdfCodes::setModuleFolders(std::nullopt);
        QVERIFY(
            prompt->lastText().startsWith(u"На вашем компьютере отсутствуют компоненты для работы с pdf"_s));
        QVERIFY(prompt->lastText().contains(u"libpoppler-cpp"_s));
        QCOMPARE(f->sgFbs->ColCount(), 5);
        QCOMPARE(f->sgFbs->Rows(1), before);
        QVERIFY(prompt->verifyDone());
    }

    // The filled template saved: every column the template came with and none the
    // window added, the code's separator as "_x001D_" in the file (openpyxl reads it as
    // that text), and the file opened again as a template gives back the same rows,
    // the separator restored.
    void saveAndReload_data()
    {
        QTest::addColumn<bool>("ozon");
        QTest::addColumn<int>("columns");
        QTest::newRow("Wildberries") << false << 4;
        QTest::newRow("OZON") << true << 8;
    }
    void saveAndReload()
    {
        QFETCH(bool, ozon);
        QFETCH(int, columns);
        choose(ozon);
        if (ozon) {
            const QString xlsx = file(u"oz.xlsx"_s);
            QVERIFY(testsupport::writeTemplate(
                xlsx, {{u"Номер заказа"_s, u"Артикул, название"_s, u"Цена"_s, u"Код маркировки (КИЗ)"_s,
                        u"Qr-код стикера"_s, u"SKU"_s, u"ГТИН"_s, u"Прочее"_s},
                       {u"0123456789-0001-1"_s, u"PL-1"_s, u"100"_s, QString(), u"S1"_s, u"111"_s, u"g"_s,
                        u"x"_s}}));
            prompt->expectFile(xlsx);
            f->sbOpenExcel->click();
            QVERIFY(testsupport::writeStickerPdf(file(u"s.pdf"_s), {{{u"0123456789-0001-1"_s}, u"Q"_s}}));
        } else {
            wildberriesTemplate();
            QVERIFY(
                testsupport::writeStickerPdf(file(u"s.pdf"_s), {{{u"WB"_s, u"12345678 0001"_s}, u"Q1"_s},
                                                                {{u"WB"_s, u"12345678 0002"_s}, u"Q2"_s},
                                                                {{u"WB"_s, u"12345678 0003"_s}, u"Q3"_s}}));
        }
        QVERIFY(f->ReadStickerFile(file(u"s.pdf"_s)));
        const int codeCol = ozon ? 4 : 3;
        f->sgFbs->setCells(codeCol, 1, code(7));
        // What the seller sees of the template: the row number and the template's columns.
        const auto shown = [this] {
            QList<QStringList> rows;
            for (int row = 0; row < f->sgFbs->RowCount(); ++row)
                rows << f->sgFbs->Rows(row).mid(0, FbsUnit::Unit.TemplateColCount);
            return rows;
        };
        const QList<QStringList> before = shown();
        QCOMPARE(before[0].size(), columns + 1);
        const QString saved = file(u"saved.xlsx"_s);
        prompt->expectFile(saved);
        f->sbSaveShablon->click();
        QCOMPARE(prompt->lastText(), u"Таблица сохранена в файл  "_s + saved);
        QString error;
        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {saved}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = seen[u"sheets"_s][0].toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Сборочные задания"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows[0].toArray().size(), columns);
        QCOMPARE(rows[1].toArray()[codeCol - 1].toString(), code(7).replace(G, u"_x001D_"_s));
        QVERIFY(sheet[u"a1"_s][u"bold"_s].toBool());
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);

        // Opened again as a template (its codes kept): the same rows, the code with its
        // separator.
        prompt->expectFile(saved);
        prompt->expectAnswer(ModalResult::No);
        f->sbOpenExcel->click();
        QCOMPARE(f->sgFbs->Cells(codeCol, 1), code(7));
        QCOMPARE(shown(), before);
        QVERIFY(prompt->verifyDone());
    }

    // On closing, the scanned Wildberries codes go to the main grid, split at their
    // first separator, after asking.
    void codesCarriedToMain()
    {
        choose(false);
        wildberriesTemplate();
        f->sgFbs->setCells(3, 3, u"0104601234567890215short"_s);
        prompt->expectAnswer(ModalResult::Yes);
        f->FormClose();
        QVERIFY(prompt->lastText().startsWith(u"Вы добавили в шаблон 2 шт. кодов маркировки"_s));
        platform::StringGrid* grid = Markirovka->sgKod;
        QCOMPARE(grid->Cells(1, 0), code(2).left(code(2).indexOf(G)));
        QCOMPARE(grid->Cells(2, 0), code(2).mid(code(2).indexOf(G)));
        QCOMPARE(grid->Cells(1, 1), u"0104601234567890215short"_s);
        QCOMPARE(grid->Cells(2, 1), QString());
        QVERIFY(prompt->verifyDone());
    }
};

TEXTORIAN_TEST_MAIN(TestFbsStickers)
#include "tst_fbsstickers.moc"
