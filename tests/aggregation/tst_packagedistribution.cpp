/*
 * Calls the main form's packaging handlers as button clicks would and checks the grids, messages,
 * saved files and printed pages they leave. init opens a session, and each test calls start before
 * it uses m(), then fills the grids and runs a handler. Files, answers and modal actions must be
 * queued before the handler is called, because it returns only when its dialogs are done. The kind
 * held by CodeGridKind is shared state that goes with the contents of sgKod: CZ for loose codes,
 * Agregat for units with packages, AgregatPrint for a print list. Print jobs go to a folder as PDF
 * files, whose pages are counted or decoded.
 */
#include "aggregation/AgregatForm.h"
#include "aggregation/Sscc.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "labels/LabelPreview.h"
#include "labels/LabelPrintDialog.h"
#include "labels/LabelReport.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "printing/LabelFields.h"
#include "support/LabelDecode.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::StringLiterals;
using platform::ModalResult;

// Mass packaging on the package tab: package codes from the operator's files, unit
// codes distributed over them or over new SSCCs with the codes left over written to
// files, terminal unloads and the package table.
class TestPackageDistribution : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    const QString gs = QString(QChar(29));
    // The INN set on the form also names the settings section and the table file checked below.
    const QString kInn = u"7707083893"_s;

    // The global is read on each call and not kept, because the forms are created anew in start().
    static TMarkirovka* m() { return Markirovka; }

    // Adding 10000 keeps the number at five digits, so the codes are all 25 characters long:
    // unitCode(7) ends in u10007.
    static QString unitCode(int i) { return u"0104600000000012215u"_s + QString::number(10000 + i); }
    // 24 characters: with its tail "93" + 4 the file's line has 30 and splits.
    static QString packageCode(int i) { return u"0104600000000029215p"_s + QString::number(1000 + i); }

    void start()
    {
        // The forms must exist before m() is used. The record is cleared last, so that a test sees
        // only the prompts it causes itself.
        createForms();
        Shoes::KodTG = u"lp"_s;
        m()->INN_CZ->setText(kInn);
        prompt->clearRecord();
    }

    // The code grid as a code file leaves it: column 1 the code, column 2 its tail.
    void fillUnits(int count)
    {
        m()->btnClearClick();
        platform::StringGrid* g = m()->sgKod;
        g->setRowCount(count);
        for (int r = 0; r < count; ++r)
            g->setRows(
                r, {QString::number(r + 1), unitCode(r), gs + u"93u"_s + QString::number(r % 10) + u"aa"_s});
        // The grid does not tell what its columns mean; that is recorded apart, so filling it by
        // hand must set the kind as well.
        CodeGridKind::hold(CodeGridKind::Kind::CZ);
    }

    // Package codes read from a file as the operator's account gives them.
    void openPackageCodes(int count)
    {
        // The file starts with a UTF-8 byte order mark, and code and tail follow each other with
        // no separator. The reader has to skip the mark and put character 29 before "93" itself.
        QByteArray bytes = "\xEF\xBB\xBF";
        for (int i = 0; i < count; ++i)
            bytes += (packageCode(i) + u"93p"_s + QString::number(i) + u"bb\r\n"_s).toLatin1();
        const QString file = home->write(u"codes.csv"_s, bytes);
        // The file is queued before the click, since the handler asks for it while it runs.
        prompt->expectFiles({file});
        m()->sbOpenUpakClick();
    }

    // A folder that was never made gives an empty list, so a test can ask for files without
    // checking the folder first.
    QStringList ssccFiles() const { return QDir(home->file(u"SSCC"_s)).entryList(QDir::Files, QDir::Name); }

    // The names carry a count and the time of saving, so a test can know only how they begin. An
    // empty result means that no such file was written.
    QString fileNamed(const QString& start) const
    {
        for (const QString& f : ssccFiles())
            if (f.startsWith(start))
                return f;
        return {};
    }

    template <typename W, typename F> static void whenModal(F act)
    {
        // A modal dialog blocks its caller but runs its own event loop, so a timer started
        // beforehand still fires inside it. The timer polls until the active modal widget is a W
        // and ignores other windows; the caller must therefore go on to open a W.
        auto* timer = new QTimer(qApp);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, qApp, [timer, act] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                // The timer is stopped before act runs, because act may open another modal loop in
                // which it would fire again. It is deleted later and not at once, as its own slot
                // is still running.
                timer->stop();
                timer->deleteLater();
                act(w);
            }
        });
        timer->start();
    }

    // An aggregation grid: column 1 the unit, column 2 its package.
    void fillAggregation(const QList<QStringList>& rows)
    {
        m()->btnClearClick();
        platform::StringGrid* g = m()->sgKod;
        // The five columns are number, unit, package, unit tail and package tail. sgKodZ holds the
        // headings and is widened along with the code grid.
        g->setColCount(5);
        m()->sgKodZ->setColCount(5);
        g->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            g->setRows(r, QStringList{QString::number(r + 1)} + rows[r]);
        CodeGridKind::hold(CodeGridKind::Kind::Agregat);
    }

private slots:
    void init() { startSession(); }
    void cleanup()
    {
        // The print folder is a global setting and lies inside the session's home, so it is reset
        // before the session ends.
        labels::testing::setPrintToDirectory(QString());
        endSession();
    }

    void opensPackageCodeFiles()
    {
        start();
        openPackageCodes(3);
        QCOMPARE(m()->sgKitu->RowCount(), 3);
        // The stored tail begins with the separator, although the file has none between code and
        // tail.
        QCOMPARE(m()->sgKitu->Rows(1), (QStringList{u"2"_s, packageCode(1), gs + u"93p1bb"_s}));
        QCOMPARE(m()->pColKITU->text(), u"3"_s);
        QVERIFY(!m()->pKituAll->isHidden());
        QVERIFY(!m()->pDivKitu->isHidden());
        // The folder of the chosen file is remembered in the settings; a fresh TIniFile reads what
        // the handler has written to disk.
        QCOMPARE(
            MyIniFiles::TIniFile(platform::settingsFile()).ReadString(u"Application"_s, u"PathUpak"_s, {}),
            home->path());

        // A file without codes changes nothing.
        prompt->expectFiles({home->write(u"empty.txt"_s, "short\r\n")});
        m()->sbOpenUpakClick();
        QCOMPARE(prompt->lastText(), u"В выбранном Вами файле отсутствуют коды упаковок"_s);
        // The three codes loaded before are still there, so a refused file does not clear the list
        // first.
        QCOMPARE(m()->sgKitu->RowCount(), 3);
    }

    void distributesOverPackageCodes_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("packed");
        QTest::addColumn<int>("leftoverPackages");
        // 25 units at 10 each fill two packages. The question counts the 5 units missing from the
        // third (30 - 25), and the same number is left over, since only two packages are made.
        QTest::newRow("25: two packages, one code and 5 units left")
            << 25
            << u"ВНИМАНИЕ!!!\r\nНе хватает 5 кодов вложений для создания 3 упаковок\r\n"
               u"Создаем 2 упаковок и сохраняем лишние коды упаковок?"_s
            << 20 << 1;
        // Here the package codes are the limit: three of them take 30 units, and no package is
        // made for the last 5.
        QTest::newRow("35: 5 units left")
            << 35
            << u"ВНИМАНИЕ!!!\r\nПри формировании 3 упаковок остаются лишними 5 кодов вложений\r\n"
               u"Создаем 3 упаковок и сохраняем лишние?"_s
            << 30 << 0;
        // An empty question stands for a run with no prompt, as nothing is left on either side.
        QTest::newRow("30: exact") << 30 << QString() << 30 << 0;
    }
    void distributesOverPackageCodes()
    {
        QFETCH(int, units);
        QFETCH(QString, question);
        QFETCH(int, packed);
        QFETCH(int, leftoverPackages);
        start();
        fillUnits(units);
        openPackageCodes(3);
        m()->edDivKitu->setText(u"10"_s);
        // An answer is queued only when a question is due. Clearing the record afterwards drops
        // the prompts of the setup but leaves the queued answer in place.
        if (!question.isEmpty())
            prompt->expectAnswer(ModalResult::OK);
        prompt->clearRecord();
        m()->bDivKituClick();
        // The question is looked up as the first request, because messages about saved files may
        // follow it.
        if (!question.isEmpty())
            QCOMPARE(prompt->requests().first().text, question);

        platform::StringGrid* g = m()->sgKod;
        QCOMPARE(g->RowCount(), packed);
        // Integer division picks the package: row 15 belongs to package 1 and keeps unit tail 5.
        // The unit tail has moved from column 2 to column 3 to make room for the package code.
        for (int r = 0; r < packed; ++r) {
            QCOMPARE(g->Cells(1, r), unitCode(r));
            QCOMPARE(g->Cells(2, r), packageCode(r / 10));
            QCOMPARE(g->Cells(3, r), gs + u"93u"_s + QString::number(r % 10) + u"aa"_s);
            QCOMPARE(g->Cells(4, r), gs + u"93p"_s + QString::number(r / 10) + u"bb"_s);
        }
        QCOMPARE(m()->sgKodZ->Cells(2, 0), u"Упаковки"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::Agregat);
        QVERIFY(m()->cbKillAll->isChecked());
        QVERIFY(!m()->pSaveKiguXls->isHidden());

        const QString packagesFile = fileNamed(u"Не использованные коды упаковок_"_s);
        const QString unitsFile = fileNamed(u"Не использованные в упаковках вложения_"_s);
        // A file is written only for leftovers, so its absence is checked as strictly as its
        // presence.
        QCOMPARE(packagesFile.isEmpty(), leftoverPackages == 0);
        QCOMPARE(unitsFile.isEmpty(), units == packed);
        if (leftoverPackages > 0) {
            QVERIFY(packagesFile.startsWith(u"Не использованные коды упаковок_1шт_"_s));
            // The first two codes are used up in order, so the third is the one saved. In the file
            // the separator stands between code and tail.
            QCOMPARE(home->read(u"SSCC/"_s + packagesFile),
                     (packageCode(2) + gs + u"93p2bb\r\n"_s).toLatin1());
        }
        if (units > packed) {
            // The 5 can be fixed in the pattern because both data rows with leftover units leave
            // five. The rest is the date and time of saving.
            QVERIFY2(QRegularExpression(u"^Не использованные в упаковках вложения_5шт_"
                                        u"\\d\\d\\.\\d\\d\\.\\d{4}_\\d\\d\\.\\d\\d\\.\\d\\d\\.txt$"_s)
                         .match(unitsFile)
                         .hasMatch(),
                     qPrintable(unitsFile));
            QByteArray expected;
            // Units are taken from the top of the grid, so the leftovers are its last rows: 20 to
            // 24 of 25, or 30 to 34 of 35.
            for (int r = packed; r < units; ++r)
                expected += (unitCode(r) + gs + u"93u"_s + QString::number(r % 10) + u"aa\r\n"_s).toLatin1();
            QCOMPARE(home->read(u"SSCC/"_s + unitsFile), expected);
            QVERIFY(
                prompt->texts().contains(u"Не использованные в упаковках вложения сохранены в файл:\r\n"_s +
                                         QDir::toNativeSeparators(home->file(u"SSCC/"_s + unitsFile))));
        }
    }

    // When the leftovers cannot be written, the grid and the package codes stay whole.
    void unwritableFolderRemovesNothing()
    {
        start();
        // A plain file named SSCC makes it impossible to create the folder of that name, which
        // fails on any platform without touching access rights.
        home->write(u"SSCC"_s, "a file where the folder should be");
        fillUnits(25);
        openPackageCodes(3);
        prompt->expectAnswer(ModalResult::OK);
        m()->bDivKituClick();
        QCOMPARE(prompt->lastText(), u"У Вас не достаточно прав для сохранения кодов в папке с программой\r\n"
                                     u"Сохраните их самостоятельно в другом месте"_s);
        QCOMPARE(m()->sgKod->RowCount(), 25);
        // Column 2 still holds the unit's tail and not a package code, so the columns were not
        // rearranged before the save failed.
        QCOMPARE(m()->sgKod->Cells(2, 24), gs + u"93u4aa"_s);
        QCOMPARE(m()->sgKitu->RowCount(), 3);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);

        // The answer "no" changes nothing either.
        prompt->expectAnswer(ModalResult::Cancel);
        // This time the refusal comes from the user, before anything is to be saved.
        m()->bDivKituClick();
        QCOMPARE(m()->sgKod->RowCount(), 25);
    }

    void refusesBadCounts()
    {
        start();
        fillUnits(5);
        openPackageCodes(1);
        // Both limits are tried: 0 is no count at all, and 6 is one more than the five units in
        // the grid.
        m()->edDivKitu->setText(u"0"_s);
        m()->bDivKituClick();
        QCOMPARE(prompt->lastText(), u"Введите количество, которое будет в каждой упаковке"_s);
        m()->edDivKitu->setText(u"6"_s);
        m()->bDivKituClick();
        QCOMPARE(prompt->lastText(),
                 u"Количество в одной упаковке не может быть больше количества кодов вложений"_s);
        // After both refusals column 2 is still the tail, so no package was assigned.
        QCOMPARE(m()->sgKod->Cells(2, 0), gs + u"93u0aa"_s);
    }

    // Ten units per SSCC over 25 units: three SSCCs at rows 0, 10 and 20, the counter
    // three further, the list file; then the table for printing.
    void distributesOverNewSscc()
    {
        start();
        fillUnits(25);
        // The eight-digit prefix is filled up with zeros on the right to ten digits, which gives
        // the 4601234500 expected below.
        m()->edGCP->setText(u"46012345"_s);
        m()->cbRSScc->setCurrentIndex(3);
        m()->edNmSSCC->setText(u"7"_s);
        m()->edDivSScc->setText(u"10"_s);
        m()->bDivSSccClick();
        const QString gcp = u"4601234500"_s;
        for (int r = 0; r < 25; ++r) {
            // Rows 0 to 9 get serial number 7, rows 10 to 19 number 8 and rows 20 to 24 number 9.
            // Unlike the distribution over given codes, the last package is made even with only
            // five units.
            QCOMPARE(m()->sgKod->Cells(2, r), Sscc::build(gcp, 3, 7 + r / 10));
            QCOMPARE(m()->sgKod->Cells(3, r), gs + u"93u"_s + QString::number(r % 10) + u"aa"_s);
        }
        QCOMPARE(m()->sgKodZ->Cells(2, 0), u"Упаковки SSCC"_s);
        // The field moves on to the first unused number, 7 + 3 = 10. It is also stored under the
        // INN, so that the next run does not give out the same SSCCs again.
        QCOMPARE(m()->edNmSSCC->text(), u"10"_s);
        const MyIniFiles::TIniFile ini(platform::settingsFile());
        QCOMPARE(ini.ReadString(u"Agregation "_s + kInn, u"Namber"_s, {}), u"10"_s);
        const QString list = fileNamed(u"SSCC_3шт_"_s);
        QVERIFY(!list.isEmpty());
        // join puts breaks only between the codes, so the one that ends the last line is added by
        // hand.
        QCOMPARE(home->read(u"SSCC/"_s + list),
                 (QStringList{Sscc::build(gcp, 3, 7), Sscc::build(gcp, 3, 8), Sscc::build(gcp, 3, 9)}.join(
                      u"\r\n"_s) +
                  u"\r\n"_s)
                     .toLatin1());
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::Agregat);

        const QString table = home->file(u"packages.xlsx"_s);
        prompt->expectFile(table);
        m()->sbSaveSsccExcelClick();
        // The last request is the message that the table was saved, so the file prompt with the
        // proposed name is the one before it.
        QCOMPARE(prompt->requests()[prompt->requests().size() - 2].fileName,
                 u"Таблица для агрегации Textorian ИНН "_s + kInn);
        QCOMPARE(prompt->lastText(), u"Таблица сохранена в файл  "_s + table);
        QVERIFY(QFileInfo(table).size() > 0);
        QCOMPARE(m()->sbPrintAllSSCC->text(), u"Подготовить для печати"_s);
    }

    // The print-order dialog turns the grid into the print list, in either order.
    void makesThePrintListInTheChosenOrder_data()
    {
        QTest::addColumn<bool>("packagesFirst");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("packages first") << true << QStringList{u"P1"_s, u"U1"_s, u"U2"_s, u"P2"_s, u"U3"_s};
        QTest::newRow("contents first") << false << QStringList{u"U1"_s, u"U2"_s, u"P1"_s, u"U3"_s, u"P2"_s};
    }
    void makesThePrintListInTheChosenOrder()
    {
        QFETCH(bool, packagesFirst);
        QFETCH(QStringList, codes);
        start();
        const QString p1 = u"0104600000000029215P1xxxx"_s;
        const QString p2 = u"0104600000000029215P2xxxx"_s;
        // The second unit has the word "СВОБОДЕН" where a tail would be, to show that it does not
        // end up on a label.
        fillAggregation({{u"U1"_s, p1, gs + u"93u1"_s, gs + u"93p1"_s},
                         {u"U2"_s, p1, u"СВОБОДЕН"_s, gs + u"93p1"_s},
                         {u"U3"_s, p2, gs + u"93u3"_s, gs + u"93p2"_s}});
        m()->cbTypeUpak->setCurrentText(u"Транспортная упаковка (SSCC)"_s);
        m()->sbStartPrint->setText(u"Подготовить для распечатки"_s);
        m()->cbView->setChecked(false);
        m()->edN->setText(u"1"_s);
        // Two packages and three units make a list of five entries.
        m()->edK->setText(u"5"_s);
        // The choice is queued first, because sbStartPrintClick does not return until the order
        // dialog is closed.
        whenModal<TAgregatForm>([packagesFirst](TAgregatForm* form) {
            (packagesFirst ? form->rbUpakFirst : form->RadioButton2)->setChecked(true);
            form->SpeedButton1->click();
        });
        labels::testing::setPrintToDirectory(home->file(u"prints"_s));
        // The folder is created before the click, as the same handler goes straight on to print.
        QDir().mkpath(home->file(u"prints"_s));
        m()->sbStartPrintClick();
        QStringList seen;
        // The long package codes are replaced by short names, so that a failure shows the order at
        // a glance.
        for (const QString& c : m()->sgKod->Cols(1))
            seen << (c == p1 ? u"P1"_s : c == p2 ? u"P2"_s : c);
        QCOMPARE(seen, codes);
        // The rows are numbered afresh for the longer list and do not keep the numbers of the
        // aggregation grid.
        QCOMPARE(m()->sgKod->Cols(0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        // The word is dropped and the tail left empty, while a real package tail is carried over
        // unchanged.
        QCOMPARE(m()->sgKod->Cells(2, codes.indexOf(u"U2"_s)), QString());
        QCOMPARE(m()->sgKod->Cells(2, codes.indexOf(u"P2"_s)), gs + u"93p2"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::AgregatPrint);
        // Package codes that are no SSCCs print as group packages, through the ordinary
        // label print of the list (one print of five labels, straight to the printer).
        QCOMPARE(m()->cbTypeUpak->currentIndex(), 0);
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        QCOMPARE(testsupport::pdfPageCount(labels::testing::printRecords()[0].file), 5);
    }

    // Three SSCC packages of ten units give three labels, each with its SSCC alone.
    void printsEverySsccOnce()
    {
        start();
        QList<QStringList> rows;
        QStringList ssccs;
        for (int p = 0; p < 3; ++p)
            ssccs << Sscc::build(u"4601234567"_s, 0, 40 + p);
        // The second package is stored without its leading "00", as 18 digits. The grid may hold
        // either form, and the label must come out the same.
        for (int r = 0; r < 30; ++r)
            rows.append({unitCode(r), r / 10 == 1 ? ssccs[1].mid(2) : ssccs[r / 10], {}, {}});
        fillAggregation(rows);
        const QString prints = home->file(u"prints"_s);
        QDir().mkpath(prints);
        labels::testing::setPrintToDirectory(prints);
        // The print dialog opens from within the preview, so its action is queued inside the outer
        // one, just before onPrint blocks. Rejecting the preview then lets the click handler
        // return.
        whenModal<labels::LabelPreviewWindow>([](labels::LabelPreviewWindow* preview) {
            whenModal<labels::LabelPrintDialog>([](labels::LabelPrintDialog* dialog) { dialog->accept(); });
            preview->onPrint();
            preview->reject();
        });
        m()->sbPrintAllSSCCClick();
        QCOMPARE(Shoes::PriznakEAN, 0);
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        const auto pages = testsupport::renderPdf(labels::testing::printRecords()[0].file, 300);
        // Thirty rows give three pages, so the label is made once per package and not once per
        // row.
        QCOMPARE(pages.size(), size_t(3));
        for (int p = 0; p < 3; ++p) {
            const auto matrix = testsupport::decodeSymbols(pages[size_t(p)], pages[size_t(p)].rect(),
                                                           ZXing::BarcodeFormat::DataMatrix);
            QCOMPARE(matrix.size(), size_t(1));
            // The decoded bytes are the full 20 digits for the second package too, so its "00" was
            // put back for printing.
            QCOMPARE(matrix[0].bytes, ssccs[p].toLatin1());
            // No FNC1: the symbol is a plain DataMatrix.
            QCOMPARE(matrix[0].symbology, QByteArray("]d1"));
        }

        // A grid without SSCCs has nothing to print.
        fillAggregation({{unitCode(0), u"0104600000000029215P1xxxx"_s, {}, {}}});
        // No modal action is queued here, because the handler has to stop at the message and open
        // no preview.
        m()->sbPrintAllSSCCClick();
        QCOMPARE(prompt->lastText(),
                 u"В таблице нет ни одного кода SSCC транспортной упаковки\r\nРаспечатывать нечего!"_s);
    }

    // A print list of packages and contents: P1, U1, U2, P2, U3 (packages first) or
    // U1, U2, P1, U3, P2. The job's pages decode back in that order: a package label
    // carries its SSCC without FNC1, a unit label its code and tail as GS1. In EAN
    // mode 2 each unit label takes the next EAN-13 once. A stop ends the job at the
    // next package, with the pages made so far.
    void printsTheWholeJob_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("pages");
        QTest::newRow("packages first") << u"P1 U1 U2 P2 U3"_s << false << 5;
        QTest::newRow("contents first") << u"U1 U2 P1 U3 P2"_s << false << 5;
        QTest::newRow("stopped") << u"U1 U2 P1 U3 P2"_s << true << 2;
    }
    void printsTheWholeJob()
    {
        QFETCH(QString, order);
        QFETCH(bool, stop);
        QFETCH(int, pages);
        start();
        const auto codes = testsupport::makeLabelCodes(3);
        QMap<QString, QPair<QString, QString>> entries; // name -> code, tail
        entries[u"P1"_s] = {Sscc::build(u"4601234567"_s, 0, 1), {}};
        // The second package lacks its "00" on purpose; withIdentifier in the check below gives
        // the form that the label must carry.
        entries[u"P2"_s] = {Sscc::build(u"4601234567"_s, 0, 2).mid(2), {}};
        for (int i = 0; i < 3; ++i)
            entries[u"U"_s + QString::number(i + 1)] = {QString::fromLatin1(codes[size_t(i)].code),
                                                        QString::fromLatin1(codes[size_t(i)].tail)};
        // The order string does two jobs: it fills the grid and names the page expected at each
        // position.
        const QStringList names = order.split(u' ');
        m()->btnClearClick();
        m()->sgKod->setRowCount(int(names.size()));
        for (int r = 0; r < names.size(); ++r)
            m()->sgKod->setRows(r,
                                {QString::number(r + 1), entries[names[r]].first, entries[names[r]].second});
        CodeGridKind::hold(CodeGridKind::Kind::AgregatPrint);
        // This layout has room for an EAN-13 besides the DataMatrix, which the checks on the unit
        // labels rely on.
        m()->cbRazm->setCurrentIndex(int(LabelFields::Layout::Mark58x40Ean13));
        Shoes::PriznakEAN = 2;
        const QString firstEan = u"2000000000008"_s;
        m()->edEan13->setText(firstEan);
        m()->sbStartPrint->setText(u"Распечатать все этикетки"_s);
        // The flag is set before the job starts, yet the stopped run still makes two pages: U1 and
        // U2 are printed, and the job ends on reaching P1.
        Shoes::StopPrint = stop;

        const QString prints = home->file(u"prints"_s);
        QDir().mkpath(prints);
        labels::testing::setPrintToDirectory(prints);
        whenModal<labels::LabelPreviewWindow>([](labels::LabelPreviewWindow* preview) {
            whenModal<labels::LabelPrintDialog>([](labels::LabelPrintDialog* dialog) { dialog->accept(); });
            preview->onPrint();
            preview->reject();
        });
        m()->sbStartPrintClick();
        // The job clears the stop flag when it ends, so the next one is not cut short, and the
        // button can be used again.
        QVERIFY(!Shoes::StopPrint);
        QVERIFY(m()->sbStartPrint->isEnabled());
        // Package labels carry no EAN, but the mode must read 2 again once the job is over.
        QCOMPARE(Shoes::PriznakEAN, 2);
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        const auto images = testsupport::renderPdf(labels::testing::printRecords()[0].file, 300);
        QCOMPARE(int(images.size()), pages);
        // The expected EAN is carried from page to page, because each unit label depends on the
        // one before it.
        QString ean = firstEan;
        for (int p = 0; p < pages; ++p) {
            const QImage& page = images[size_t(p)];
            const auto matrix =
                testsupport::decodeSymbols(page, page.rect(), ZXing::BarcodeFormat::DataMatrix);
            QCOMPARE(matrix.size(), size_t(1));
            const QString name = names[p];
            if (name.startsWith(u'P')) {
                QCOMPARE(matrix[0].bytes, Sscc::withIdentifier(entries[name].first).toLatin1());
                QCOMPARE(matrix[0].symbology, QByteArray("]d1"));
                // A package page leaves the loop here, so it does not advance the EAN: in P1 U1 U2
                // the first step belongs to U1.
                continue;
            }
            QCOMPARE(matrix[0].bytes, (entries[name].first + entries[name].second).toLatin1());
            // "]d2" marks a DataMatrix that begins with FNC1, as GS1 requires; a package label
            // gives "]d1" instead.
            QCOMPARE(matrix[0].symbology, QByteArray("]d2"));
            // The step comes before the comparison, so the first unit label carries the number
            // after firstEan and not firstEan itself.
            ean = LabelFields::nextEan13(ean);
            const auto bars = testsupport::decodeSymbols(page, page.rect(), ZXing::BarcodeFormat::EAN13);
            QCOMPARE(bars.size(), size_t(1));
            QCOMPARE(QString::fromLatin1(bars[0].bytes), ean);
        }
        // The field ends on the last number printed. After a stop that is the one of U2, so the
        // next job goes on from there.
        QCOMPARE(m()->edEan13->text(), ean);
    }

    void readsTerminalUnloads()
    {
        start();
        const QString p1 = Sscc::build(u"4600000000"_s, 0, 1);
        // The literal is split after each \x escape, because a hex escape would otherwise swallow
        // the digits that follow it. The three lines hold a unit, an SSCC with ";1" behind it, and
        // a unit with two stray bytes in front and a tail behind.
        const QByteArray unload = "\xEF\xBB\xBF"
                                  "0104600000000012215aaaaaa\r\n" +
                                  p1.toLatin1() +
                                  ";1\r\n\xE8\x1D"
                                  "0104600000000012215bbbbbb\x1D"
                                  "93abcd\r\n";
        prompt->expectFile(home->write(u"unload.txt"_s, unload));
        m()->sbTsdAgrClick();
        QCOMPARE(m()->sgKod->RowCount(), 2);
        // An SSCC applies to the units that come after it. This one stands before the first SSCC
        // and so has no package.
        QCOMPARE(m()->sgKod->Rows(0).mid(0, 3),
                 (QStringList{u"1"_s, u"0104600000000012215aaaaaa"_s, QString()}));
        // The SSCC line makes no row of its own; it becomes the package of this unit without the
        // ";1", and the bytes before the unit's code are gone.
        QCOMPARE(m()->sgKod->Rows(1).mid(0, 3), (QStringList{u"2"_s, u"0104600000000012215bbbbbb"_s, p1}));
        QCOMPARE(m()->cbTypeUpak->currentText(), u"Транспортная упаковка (SSCC)"_s);
        // The package type follows from the SSCCs that were read, so the choice is locked.
        QVERIFY(!m()->cbTypeUpak->isEnabled());
        QCOMPARE(m()->sgKodZ->Cells(2, 0), u"Транспортная упаковка (SSCC)"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::Agregat);
        QCOMPARE(m()->sBarPanel1->text(), home->file(u"unload.txt"_s));

        // An unload of SSCCs alone is refused and the grid stays.
        prompt->expectFile(home->write(u"only.txt"_s, p1.toLatin1() + "\r\n"));
        m()->sbTsdAgrClick();
        QCOMPARE(prompt->lastText(),
                 u"В выбранной выгрузке только SSCC-коды. Не возможно понять, как их агрегировать"_s);
        // The two rows of the first unload are still there, so the new file is checked before the
        // grid is replaced.
        QCOMPARE(m()->sgKod->RowCount(), 2);
    }
};

TEXTORIAN_TEST_MAIN(TestPackageDistribution)
#include "tst_packagedistribution.moc"
