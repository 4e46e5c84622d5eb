#include "CrptBuilder.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "fiscal/Crpt_Form.h"
#include "fiscal/ReportTree.h"
#include "labels/LabelReport.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include "fiscal/ReportView.h"
#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kGs(1, char(29));

QByteArray receipt(uint32_t number, bool dated = true)
{
    using namespace crpt;
    const QByteArray milk = text(1030, u"Молоко"_s) + item(1079, le(12345, 3)) +
                            productCode(0x444D, 4601234567890ULL, "ABCDEFGHIJKLM");
    const QByteArray bread = text(1030, u"Хлеб"_s) + item(1079, le(5000, 2)) +
                             item(1163, item(1305, "010460123456789021XYZ" + kGs + "91EE06" + kGs + "92abc"));
    const QByteArray head =
        dated ? item(1012, le(kReceiptTime, 4)) + item(1040, le(number, 4)) : QByteArray();
    return document(3, head + item(1059, milk) + item(1059, bread) +
                           item(1077, QByteArray::fromHex("000012345678")));
}

QByteArray shiftOpening()
{
    using namespace crpt;
    return document(2,
                    item(1012, le(kReceiptTime - 3600, 4)) + item(1038, "\x0C"_ba) + text(1021, u"Иванов"_s));
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The fiscal archive viewer as the user drives it: the main menu's item, the file,
// the report and its tree, saving and printing, the codes in the grid.
class TestCrptViewer : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    // What the viewer showed while it was open.
    struct Seen
    {
        bool timerStarted = false;
        QStringList lines;
        QStringList nodes;
        QStringList receiptLines;
        QSize size;
    };

    // Opens `path` through the menu item; the viewer, once shown, builds its tree (the
    // tick of its timer), runs `act` and is closed with "Закрыть". The save dialogs of
    // `act` answer `saveAs` in turn.
    Seen openThroughMenu(const QString& path, const std::function<void(TCrpt_Form*)>& act = {},
                         const QStringList& saveAs = {})
    {
        Seen seen;
        prompt->expectFile(path);
        for (const QString& name : saveAs)
            prompt->expectFile(name);
        testsupport::whenModal<TCrpt_Form>([&seen, act](TCrpt_Form* w) {
            seen.timerStarted = w->Timer1->isActive();
            w->Timer1Timer();
            seen.lines = w->reCRPT->lines().mid(0);
            auto* tree = static_cast<FileCRPT::ReportTree*>(w->TreeView1->model());
            for (int i = 0; i < tree->documentCount(); ++i)
                seen.nodes += tree->documentText(i);
            if (tree->documentCount() > 1)
                seen.receiptLines = tree->childTexts(1);
            seen.size = w->frameGeometry().size();
            if (act)
                act(w);
            w->SpeedButton3->click();
        });
        Markirovka->crpt1->trigger();
        return seen;
    }

private slots:
    void init()
    {
        startSession();
        createForms();
    }
    void cleanup()
    {
        labels::testing::setPrintToDirectory(QString());
        endSession();
    }

    void viewerRoad()
    {
        const QString path = home->write(u"kkt/day.crpt"_s, crpt::archive({shiftOpening(), receipt(77)}));
        const QString prints = home->path() + u"/prints"_s;
        QDir().mkpath(prints);
        labels::testing::setPrintToDirectory(prints);
        // "report" gets its ".txt"; "report.txt" keeps its name.
        const Seen seen = openThroughMenu(path,
                                          [](TCrpt_Form* w) {
                                              w->TreeView1->expandAll();
                                              testsupport::screenshot(w, u"crpt_viewer.png"_s);
                                              w->SpeedButton1->click();
                                              w->SpeedButton1->click();
                                              w->SpeedButton2->click();
                                          },
                                          {home->path() + u"/report"_s, home->path() + u"/report.txt"_s});

        QVERIFY(seen.timerStarted);
        const QStringList& lines = seen.lines;
        QCOMPARE(lines.count(QString(58, u'=')), 2);
        QVERIFY(lines.contains(u"Фискальный признак документа            0305419896"_s));
        QCOMPARE(seen.nodes, (QStringList{u"Документ:   Отчёт об открытии смены  05.03.2024  13:07:09"_s,
                                          u"Документ:   Кассовый чек  05.03.2024  14:07:09"_s}));
        QCOMPARE(seen.receiptLines.size(), 20);
        QCOMPARE(seen.receiptLines.last(), u"Фискальный признак документа            0305419896"_s);
        QVERIFY(seen.size.width() <= 1280 && seen.size.height() <= 1024);

        // Saved byte for byte: every line with CR LF, in windows-1251.
        const QString saved = home->path() + u"/report.txt"_s;
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), platform::toCp1251(lines.join(u"\r\n"_s) + u"\r\n"_s));
        QVERIFY(!QFile::exists(saved + u".txt"_s));
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Отчет успешно записан в файл  "_s + home->path() + u"/report"_s,
                              u"Отчет успешно записан в файл  "_s + saved}));

        // Printed: the job's pages hold the report's lines.
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        const QString printed = pdfText(labels::testing::printRecords().front().file);
        for (const QString& line :
             {u"Кассовый чек"_s, u"Фискальный признак документа            0305419896"_s,
              u"Код идентификации экземпляра          ABCDEFGHIJKLM"_s, u"Иванов"_s})
            QVERIFY2(printed.contains(line), qPrintable(line));

        // The codes sold are in the code grid, the code of the text with its group
        // separators; the grid holds the operator's codes.
        platform::StringGrid* grid = Markirovka->sgKod;
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(grid->Rows(0), (QStringList{u"1"_s,
                                             u"0104601234567890"
                                             "21ABCDEFGHIJKLM"_s,
                                             u"05.03.2024"_s, u"77"_s, u"    123,45"_s, u"    Молоко"_s}));
        QCOMPARE(grid->Cells(1, 1), u"010460123456789021XYZ\u001D91EE06\u001D92abc"_s);
        QCOMPARE(grid->Cells(0, 1), u"2"_s);
        QCOMPARE(Markirovka->sgKodZ->Rows(0), (QStringList{u"№"_s, u"КИ (код идентификации)"_s, u"Дата"_s,
                                                           u"Номер"_s, u"Цена"_s, u"Наименование"_s}));
        QVERIFY(grid->ColWidths(3) >= 60);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
    }

    // A long report is printed page after page, every line of it.
    void printedPages()
    {
        QList<QByteArray> receipts;
        for (uint32_t n = 1; n <= 12; ++n)
            receipts += receipt(n);
        const QString prints = home->path() + u"/prints"_s;
        QDir().mkpath(prints);
        labels::testing::setPrintToDirectory(prints);
        const Seen seen = openThroughMenu(home->write(u"long.crpt"_s, crpt::archive(receipts)),
                                          [](TCrpt_Form* w) { w->SpeedButton2->click(); });
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        const QStringList pages = pdfText(labels::testing::printRecords().front().file).split(u'\f');
        // pdftotext ends the last page with a form feed too.
        QCOMPARE(pages.size() - 1, int((seen.lines.size() + 71) / 72));
        // pdftotext lays out blanks by the glyphs' places: the columns' widths may vary.
        QCOMPARE(
            pages.join(QString()).count(QRegularExpression(u"Фискальный признак документа\\s+0305419896"_s)),
            12);
        for (uint32_t n = 1; n <= 12; ++n)
            QVERIFY(pages.join(QString()).contains(
                QRegularExpression(u"Номер фискального документа\\s+"_s + QString::number(n) + u"\\n"_s)));
    }

    // A refused file changes nothing; one without codes leaves a marketplace report
    // as it is: neither its kind, nor its rows, nor its titles.
    void gridKeptWithoutCodes()
    {
        Markirovka->btnClearClick();
        Markirovka->sgKod->setCells(1, 0, u"0104601234567890213333333333333"_s);
        CodeGridKind::hold(CodeGridKind::Kind::WB);
        const QStringList titles = Markirovka->sgKodZ->Rows(0);
        const QStringList row = Markirovka->sgKod->Rows(0);

        const QString refused = home->write(u"bad.crpt"_s, "CRXX\x02\0\0\0"_ba);
        prompt->expectFile(refused);
        Markirovka->crpt1->trigger();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Файл, который Вы пытаетесь открыть не является файлом выгрузки из ККТ"_s});
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::WB);

        const Seen seen = openThroughMenu(home->write(u"shift.crpt"_s, crpt::archive({shiftOpening()})));
        QCOMPARE(seen.nodes.size(), 1);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::WB);
        QCOMPARE(Markirovka->sgKodZ->Rows(0), titles);
        QCOMPARE(Markirovka->sgKod->Rows(0), row);
        QCOMPARE(Markirovka->sgKod->RowCount(), 1);
    }

    // An archive without codes keeps the codes the grid holds, and numbers, sizes and
    // titles the grid as any archive does.
    void gridTitledWithoutCodes()
    {
        Markirovka->btnClearClick();
        platform::StringGrid* grid = Markirovka->sgKod;
        grid->setRowCount(2);
        grid->setCells(1, 0, u"0104601234567890213333333333333"_s);
        grid->setCells(1, 1, u"0104601234567890214444444444444"_s);
        grid->setCells(0, 1, QString());

        openThroughMenu(home->write(u"shift.crpt"_s, crpt::archive({shiftOpening()})));
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(grid->Cells(1, 1), u"0104601234567890214444444444444"_s);
        QCOMPARE(grid->Cells(0, 0), u"1"_s);
        QCOMPARE(grid->Cells(0, 1), u"2"_s);
        QCOMPARE(Markirovka->sgKodZ->Rows(0), (QStringList{u"№"_s, u"КИ (код идентификации)"_s, u"Дата"_s,
                                                           u"Номер"_s, u"Цена"_s, u"Наименование"_s}));
        QVERIFY(grid->ColWidths(3) >= 60);
        for (int c = 0; c < grid->ColCount(); ++c)
            QCOMPARE(Markirovka->sgKodZ->ColWidths(c), grid->ColWidths(c));
    }

    // A second file shows only its own documents, and its codes do not take the date
    // of the file read before.
    void secondFile()
    {
        openThroughMenu(home->write(u"first.crpt"_s, crpt::archive({shiftOpening(), receipt(5)})));
        QCOMPARE(Markirovka->sgKod->Cells(2, 0), u"05.03.2024"_s);

        const Seen seen = openThroughMenu(home->write(u"second.crpt"_s, crpt::archive({receipt(0, false)})));
        QCOMPARE(seen.nodes, QStringList{u"Документ:   Кассовый чек"_s});
        QCOMPARE(Markirovka->sgKod->RowCount(), 2);
        QCOMPARE(Markirovka->sgKod->Cells(2, 0), QString());
        QCOMPARE(Markirovka->sgKod->Cells(3, 0), QString());
    }
};

TEXTORIAN_TEST_MAIN(TestCrptViewer)
#include "tst_crptviewer.moc"
