/*
 * Drives the package and ATK tabs of the main form by setting fields and calling button handlers
 * directly, then checks the fields, the code grid, the settings file, recorded prompts, written
 * files and decoded label images. Each test body starts with signIn, which builds the forms,
 * obtains a token and types the INN that names the settings section read and written by the
 * helpers. Expected answers to prompts, server replies and handlers for modal windows have to be
 * queued before the click that needs them, because the click runs through to its end. The session
 * is opened and closed around each test, and the print directory is reset with it.
 */
#include "aggregation/AggregationDocs.h"
#include "aggregation/Sscc.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "labels/LabelPreview.h"
#include "labels/LabelPrintDialog.h"
#include "labels/LabelRender.h"
#include "labels/LabelReport.h"
#include "operator/SUZ_Form.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "printing/LabelFields.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/LabelDecode.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using platform::ModalResult;

// SSCC codes on the package tab (the generators and their stored parameters, the
// list file, the label), the tab's action layouts, and the package and ATK lists and
// the ATK tab's file.
class TestSsccTab : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    const QString kInn = u"7707083893"_s;
    // The section name is "Agregation " followed by the INN, so this text and kInn have to change
    // together; otherwise store and stored would work on a section the form does not use.
    const QString kSection = u"Agregation 7707083893"_s;

    // Reads the global form pointer at each call instead of keeping a copy. The tests call it only
    // after signIn, which creates the forms.
    static TMarkirovka* m() { return Markirovka; }

    // Brings the program to the signed-in state the handlers expect: forms first, then the token
    // through the operator form, then the product group and the INN. The prompts recorded on the
    // way are dropped at the end, so a test sees only those it causes itself.
    void signIn()
    {
        createForms();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        QVERIFY(!Shoes::TokenCRPT.isEmpty());
        // packageLists later looks for this same value in the product group filter of the search
        // request.
        Shoes::KodTG = u"lp"_s;
        m()->INN_CZ->setText(kInn);
        prompt->clearRecord();
    }

    QString stored(const QString& key) const
    {
        const MyIniFiles::TIniFile ini(platform::settingsFile());
        return ini.ReadString(kSection, key, u"<none>"_s);
    }
    // Puts a parameter into the settings file without touching the panel, so that the stored and
    // the typed values can be made to differ on purpose.
    void store(const QString& key, const QString& value) const
    {
        MyIniFiles::TIniFile ini(platform::settingsFile());
        ini.WriteString(kSection, key, value);
    }

    // Saves a picture only when the environment variable names a directory; otherwise it does
    // nothing, and no check depends on it.
    static void screenshot(QWidget* w, const QString& name)
    {
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            w->grab().save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(name));
    }

    // Arms an action for a modal window that is yet to open. The caller's next statement blocks
    // inside that window's own event loop, so the action has to run from a timer there. Polling
    // goes on until the active modal widget is of type W; a modal window of another type is
    // ignored, which lets a second call wait for a dialog opened on top of the first.
    template <typename W, typename F> static void whenModal(F act)
    {
        auto* timer = new QTimer(qApp);
        // A zero interval fires whenever the event loop has no other events waiting, so the window
        // is noticed soon after it becomes active.
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, qApp, [timer, act] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                // Stopped before act runs, because act may open a nested event loop in which a
                // running timer would fire again and repeat the action on the same window.
                timer->stop();
                timer->deleteLater();
                act(w);
            }
        });
        timer->start();
    }

private slots:
    // When this check fails, Qt Test does not run the test function, so no test works on a session
    // that did not start.
    void init() { QVERIFY(startSignedSession()); }
    void cleanup()
    {
        // The print directory is global to the process; clearing it here also covers a test that
        // stopped halfway through.
        labels::testing::setPrintToDirectory(QString());
        endSignedSession();
    }

    // The single generator works from the stored parameters, whatever the panel
    // shows unsaved; without a stored counter it starts at 1 and stores 2.
    void singleGeneratorUsesStoredParameters()
    {
        signIn();
        store(u"GCP"_s, u"46012345"_s);
        store(u"SRN"_s, u"2"_s);
        // The typed prefix and number differ from the stored ones, so a generator reading the
        // panel would give another code. With prefix 46012345, extension 2 and no counter, the
        // expected result is 00, 2, 4601234500, 000001 and check digit 6, that is
        // 00246012345000000016.
        m()->edGCP->setText(u"99999999"_s);
        m()->edNmSSCC->setText(u"41"_s);
        m()->btnSSCCRndClick();
        const QString gcp = u"4601234500"_s;
        QCOMPARE(m()->edSSCC->text(), Sscc::build(gcp, 2, 1));
        // The click also overwrites the panel: the unsaved 99999999 gives way to the stored prefix
        // in its widened form, and the 41 to the serial just used.
        QCOMPARE(m()->edGCP->text(), gcp);
        QCOMPARE(m()->edNmSSCC->text(), u"1"_s);
        QCOMPARE(stored(u"Namber"_s), u"2"_s);
        // The second click has to take the 2 stored by the first, which shows that the counter
        // travels through the settings file.
        m()->btnSSCCRndClick();
        QCOMPARE(m()->edSSCC->text(), Sscc::build(gcp, 2, 2));
        QCOMPARE(stored(u"Namber"_s), u"3"_s);
        QVERIFY(prompt->texts().isEmpty());

        // A counter beyond six digits is refused and stays where it is. The SSCC handed
        // out before leaves the package field, so that no send takes it a second time.
        store(u"Namber"_s, u"1000000"_s);
        // 1000000 has seven digits, one more than the serial part of the code can hold.
        m()->btnSSCCRndClick();
        QCOMPARE(m()->edSSCC->text(), QString());
        QCOMPARE(stored(u"Namber"_s), u"1000000"_s);
        QVERIFY(prompt->lastText().startsWith(u"Порядковый номер SSCC не может быть больше 999999"_s));
        prompt->clearRecord();
        // With the field emptied, sending stops at the missing package code. The record was
        // cleared just before, so this has to be the only prompt.
        m()->btnAgregatClick();
        QCOMPARE(prompt->texts(), QStringList{u"Вы не указали код упаковки для агрегации"_s});

        // Without an INN nothing is made.
        m()->INN_CZ->clear();
        m()->btnSSCCRndClick();
        QVERIFY(prompt->lastText().startsWith(u"Заполните ИНН организации"_s));
        // isHidden reads the widget's own flag, so the parameter panel can be checked although the
        // main window was never shown.
        QVERIFY(!m()->pSSccCreate->isHidden());
    }

    // The list generator takes the typed parameters: 41..43 fill the grid and the
    // list file, leave 44 in the field and store it with the widened prefix.
    void listGeneratorUsesTypedParameters()
    {
        signIn();
        store(u"GCP"_s, u"46012345"_s);
        // The typed nine-digit prefix differs from the stored eight-digit one, and the stored
        // value has to be replaced by 4601234560, one zero being added on the right.
        m()->edGCP->setText(u"460123456"_s);
        // The index of this list serves as the extension digit: 5 goes into the codes and is
        // stored as SRN.
        m()->cbRSScc->setCurrentIndex(5);
        m()->edNmSSCC->setText(u"41"_s);
        m()->edKolSSCC->setText(u"3"_s);
        m()->sbGenerateClick();

        const QString gcp = u"4601234560"_s;
        const QStringList codes{Sscc::build(gcp, 5, 41), Sscc::build(gcp, 5, 42), Sscc::build(gcp, 5, 43)};
        QCOMPARE(m()->sgKod->RowCount(), 3);
        QCOMPARE(m()->sgKod->Cols(1), codes);
        // Cells takes the column first and then the row. Column 0 numbers the rows from 1, so row
        // 2 shows 3, while column 1 holds the codes.
        QCOMPARE(m()->sgKod->Cells(0, 2), u"3"_s);
        QCOMPARE(m()->sgKodZ->Cells(1, 0), u"КИТУ (SSCC)"_s);
        // The field moves on to the first unused number, 41 + 3 = 44, and the same value is
        // stored, so the next list continues without repeating a code.
        QCOMPARE(m()->edNmSSCC->text(), u"44"_s);
        QCOMPARE(m()->edSSCC->text(), codes.last());
        QCOMPARE(stored(u"Namber"_s), u"44"_s);
        QCOMPARE(stored(u"GCP"_s), gcp);
        QCOMPARE(stored(u"SRN"_s), u"5"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);

        const QStringList files = QDir(home->file(u"SSCC"_s)).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // The name contains the moment of generation, which the test cannot know, so only its
        // shape and the count of 3 are matched.
        QVERIFY2(QRegularExpression(u"^SSCC_3шт_\\d\\d\\.\\d\\d\\.\\d{4}_\\d\\d\\.\\d\\d\\.\\d\\d\\.txt$"_s)
                     .match(files[0])
                     .hasMatch(),
                 qPrintable(files[0]));
        // The last code is followed by a line break as well, hence the extra CRLF after the join.
        QCOMPARE(home->read(u"SSCC/"_s + files[0]), (codes.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
        QCOMPARE(prompt->lastText(), u"Сгенерированные SSCC-коды успешно сохранены в файл:\r\n"_s +
                                         QDir::toNativeSeparators(home->file(u"SSCC/"_s + files[0])));

        // A grid with codes is replaced only after the warning.
        prompt->expectAnswer(ModalResult::Cancel);
        // The answer queued above is Cancel, so the codes have to stay as they were. The warning
        // also has to be the last prompt, which means no success message came after it.
        m()->sbGenerateClick();
        QCOMPARE(m()->sgKod->Cols(1), codes);
        QVERIFY(
            prompt->requests().last().text.startsWith(u"ВНИМАНИЕ!!!\r\nДанные в таблице будут очищены"_s));
    }

    // Each row gives the typed start and count, the beginning of the expected message, and what
    // the start field holds afterwards. Only the unreadable start is replaced, by 1; the other
    // rows keep what was typed.
    void listGeneratorRefusals_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("startAfter");
        QTest::newRow("letters") << u"4x"_s << u"3"_s << u"Введите номер, с которого пойдет нумерация SSCC"_s
                                 << u"1"_s;
        QTest::newRow("1,000,000") << u"1000000"_s << u"1"_s
                                   << u"Порядковый номер SSCC не может быть больше 999999"_s << u"1000000"_s;
        // The start alone is still allowed, but the last code of the list would get 999999 + 2 - 1
        // = 1000000, so the whole list is refused and not cut short.
        QTest::newRow("beyond with the count")
            << u"999999"_s << u"2"_s << u"Порядковый номер SSCC не может быть больше 999999"_s << u"999999"_s;
        QTest::newRow("no count") << u"5"_s << u""_s
                                  << u"Введите количество кодов, которые нужно сгенерировать"_s << u"5"_s;
    }
    void listGeneratorRefusals()
    {
        QFETCH(QString, start);
        QFETCH(QString, count);
        QFETCH(QString, message);
        QFETCH(QString, startAfter);
        signIn();
        m()->edGCP->setText(u"46012345"_s);
        m()->edNmSSCC->setText(start);
        m()->edKolSSCC->setText(count);
        m()->sbGenerateClick();
        QVERIFY2(prompt->lastText().startsWith(message), qPrintable(prompt->lastText()));
        QCOMPARE(m()->edNmSSCC->text(), startAfter);
        // A refusal has to come before any work is done: the grid stays empty, the list directory
        // is not even created, and the number over the limit is not stored.
        QVERIFY(m()->sgKod->Cells(1, 0).isEmpty());
        QVERIFY(!QDir(home->file(u"SSCC"_s)).exists());
        QVERIFY(stored(u"Namber"_s) != u"1000000"_s);
    }

    // The label of the package field: an 18-digit code is printed in its 20-digit
    // form, which both symbols carry; the template comes with the program.
    void ssccLabelReadsBack()
    {
        signIn();
        const QString sscc = Sscc::build(u"4601234567"_s, 0, 17);
        const QString prints = home->file(u"prints"_s);
        QDir().mkpath(prints);
        labels::testing::setPrintToDirectory(prints);
        // Dropping the leading 00 leaves 18 digits, here 046012345670000176, and the blanks around
        // them have to be trimmed as well. After the click the field holds the full
        // 00046012345670000176.
        m()->edSSCC->setText(u" "_s + sscc.mid(2) + u" "_s);
        // Both windows block, so the handlers are nested: the outer one is armed before the click,
        // the inner one before onPrint opens the print dialog. The final reject closes the
        // preview, which lets the click return.
        whenModal<labels::LabelPreviewWindow>([](labels::LabelPreviewWindow* preview) {
            screenshot(preview, u"SsccLabelPreview.png"_s);
            whenModal<labels::LabelPrintDialog>([](labels::LabelPrintDialog* dialog) { dialog->accept(); });
            preview->onPrint();
            preview->reject();
        });
        m()->sbPrintSSCCClick();
        QCOMPARE(m()->edSSCC->text(), sscc);
        QVERIFY(QFile::exists(home->file(u"SSCC.fr3"_s)));
        // Printing must leave these shared flags switched off, since they outlive the click and
        // would still be set for whatever reads them next.
        QCOMPARE(Shoes::PriznakEAN, 0);
        QVERIFY(!Shoes::PrintSSCC);
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
        const auto pages = testsupport::renderPdf(labels::testing::printRecords()[0].file, 300);
        QCOMPARE(pages.size(), size_t(1));
        const auto matrix =
            testsupport::decodeSymbols(pages[0], pages[0].rect(), ZXing::BarcodeFormat::DataMatrix);
        QCOMPARE(matrix.size(), size_t(1));
        QCOMPARE(matrix[0].bytes, sscc.toLatin1());
        // The identifier ]d2 marks a Data Matrix with FNC1 in first position, the GS1 form; equal
        // digits alone would not show that.
        QCOMPARE(matrix[0].symbology, QByteArray("]d2"));
        const labels::LabelTemplate& printed =
            m()->labelReport(int(LabelFields::Layout::User)).labelTemplate();
        // The linear symbol is looked for only where the template places BarCode1, so the check
        // covers its position as well as its content. The rectangle is converted at 300, the
        // resolution the page was rendered with.
        const QRectF bars = labels::LabelLayout(printed).objectRect(*printed.find(u"BarCode1"_s), 0);
        const auto linear = testsupport::decodeSymbols(pages[0], testsupport::pixelsOf(bars, 2, 300),
                                                       ZXing::BarcodeFormat::Code128);
        QCOMPARE(linear.size(), size_t(1));
        QCOMPARE(linear[0].bytes, sscc.toLatin1());

        // 19 characters are no SSCC.
        m()->edSSCC->setText(sscc.left(19));
        m()->sbPrintSSCCClick();
        QCOMPARE(prompt->lastText(), u"Ошибка! SSCC-код должен состоять из 20 цифр"_s);
        // The count is still 1 from the first label, so the refused code printed nothing.
        QCOMPARE(labels::testing::printRecords().size(), size_t(1));
    }

    // The four actions of the SSCC type lay the tab out; pictures of each.
    void actionLayouts()
    {
        signIn();
        // The window has to be shown and its events processed, because the height check below
        // needs a layout that has actually been applied.
        m()->show();
        m()->PageControl1->setCurrentWidget(m()->TabSheet6);
        m()->cbTypeUpak->setCurrentText(AggregationDocs::kSscc);
        m()->cbTypeUpakChange();
        QCOMPARE(m()->cbActionSSCC->count(), 4);
        const QStringList names{u"PackageSingle"_s, u"PackageSsccLabels"_s, u"PackageSsccPacks"_s,
                                u"PackageAnyPacks"_s};
        for (int action = 0; action < 4; ++action) {
            m()->cbActionSSCC->setCurrentIndex(action);
            // The handler is called directly after the index is set, so the check does not rely on
            // which signal the form connects to it.
            m()->cbActionSSCCSelect();
            QApplication::processEvents();
            screenshot(m(), names[action] + u".png"_s);
            // Action 0 shows the full pSSCC, action 1 adds pSSCCxxx, action 2 hides the generator
            // and locks the package type, and action 3 opens pMassKitu and pKillAll. pSSCC is
            // folded to a height of 1 instead of being hidden, hence the comparison by height.
            QCOMPARE(m()->pSSCCxxx->isHidden(), action == 0 || action == 3);
            QCOMPARE(m()->pSSCC->height() == 1, action != 0);
            QCOMPARE(m()->pGenerateSSCC->isHidden(), action == 2);
            QCOMPARE(m()->cbTypeUpak->isEnabled(), action != 2);
            QCOMPARE(m()->pMassKitu->isHidden(), action != 3);
            QCOMPARE(m()->pKillAll->isHidden(), action != 3);
        }
        QCOMPARE(m()->cbKillAll->text(), u"Единый документ на все агрегации"_s);

        // Another package type offers the first and the last action only.
        m()->cbTypeUpak->setCurrentText(AggregationDocs::kGroup);
        m()->cbTypeUpakChange();
        QCOMPARE(m()->cbActionSSCC->count(), 2);
        // Action 3 was selected when the type changed. In the shortened list the last action sits
        // at index 1, so the choice is kept although its index is different.
        QCOMPARE(m()->cbActionSSCC->currentIndex(), 1);
        QCOMPARE(m()->lbSsCc->text(), u"Код упаковки: "_s);
        QVERIFY(m()->btnSSCCRnd->isHidden());

        // The document kinds.
        m()->cbAgregat->setCurrentIndex(2);
        m()->cbAgregatChange();
        QVERIFY(!m()->pKITU->isHidden());
        QVERIFY(m()->pTipUpak->isHidden());
        // The same check box serves two purposes, and its caption changes with the document kind;
        // code reading it has to look at the kind too.
        QCOMPARE(m()->cbKillAll->text(), u"Расформировать все упаковки из таблицы"_s);
        QVERIFY(!m()->pKillAll->isHidden());
        // No handler is called here: ticking the box must by itself disable the package list and
        // the button that fills it, as the whole table is then meant.
        m()->cbKillAll->setChecked(true);
        QVERIFY(!m()->cbATK->isEnabled());
        QVERIFY(!m()->btnSSCCGet->isEnabled());
        m()->cbAgregat->setCurrentIndex(1);
        m()->cbAgregatChange();
        QVERIFY(!m()->pTipAgregat->isHidden());
        QVERIFY(m()->pKillAll->isHidden());
    }

    // Whatever the action and with the SSCC parameters open, every control the tab
    // shows keeps the height it needs to be read and typed into, in a window that
    // fits 1280x1024.
    void panelsKeepTheirHeight()
    {
        signIn();
        m()->show();
        m()->resize(1280, 1024);
        // A window system may apply a resize later, so the size is waited for rather than read at
        // once.
        QTRY_COMPARE(m()->size(), QSize(1280, 1024));
        m()->PageControl1->setCurrentWidget(m()->TabSheet6);
        m()->cbTypeUpak->setCurrentText(AggregationDocs::kSscc);
        m()->cbTypeUpakChange();
        QWidget* panels = m()->pSSccCreate->parentWidget();
        // The parts inside a list, a grid or a field are the control's own.
        const auto inner = [panels](QWidget* w) {
            for (QWidget* p = w->parentWidget(); p && p != panels; p = p->parentWidget())
                if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QComboBox*>(p) ||
                    qobject_cast<QLineEdit*>(p))
                    return true;
            return false;
        };
        // Each action is checked with the parameter panel opened by cbClearSSCCClick, which is
        // when the tab has the most to fit in.
        for (int action = 0; action < 4; ++action) {
            m()->cbActionSSCC->setCurrentIndex(action);
            m()->cbActionSSCCSelect();
            m()->cbClearSSCCClick();
            QApplication::processEvents();
            screenshot(m(), u"PackageParameters"_s + QString::number(action) + u".png"_s);
            QVERIFY(m()->pSSccCreate->isVisibleTo(m()));
            int checked = 0;
            for (QWidget* w : panels->findChildren<QWidget*>()) {
                // Separate windows are left out because they do not take their height from this
                // panel, even when they are its children in the object tree.
                if (!w->isVisibleTo(m()) || inner(w) || w->isWindow())
                    continue;
                // A strip the layout cuts on purpose (a collapsed line) is its own.
                if (w->minimumHeight() == w->maximumHeight())
                    continue;
                const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                     qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w);
                // A control needs the larger of its two hints so that its text is not cut. A
                // container needs only its minimum hint; a plain widget without a layout reports
                // an invalid one, -1, and passes.
                const int needed = control ? std::max(w->minimumSizeHint().height(), w->sizeHint().height())
                                           : w->minimumSizeHint().height();
                QVERIFY2(w->height() >= needed,
                         qPrintable(QString::number(action) + u" "_s + w->objectName() + u" "_s +
                                    w->metaObject()->className() + u" "_s + QString::number(w->height()) +
                                    u" < "_s + QString::number(needed)));
                ++checked;
            }
            // Guards against an empty pass: if the filters above skipped nearly everything, the
            // loop would succeed without having measured anything.
            QVERIFY(checked > 5);
        }
        QVERIFY(m()->minimumSizeHint().height() <= 1024);
        QVERIFY(m()->minimumSizeHint().width() <= 1280);
    }

    // The participant's transport packages fill the package list; an answer with no
    // ATK among its packages empties the ATK list.
    void packageLists()
    {
        signIn();
        const QString search = u"/api/v4/true-api/cises/search"_s;
        // The reply is queued before the click, since the handler sends its request and fills the
        // list before it returns.
        op->http().reply(u"POST"_s, search, 200, testsupport::cisesFixture(u"search_packages.json"_s));
        m()->btnSSCCGetClick();
        QCOMPARE(m()->cbATK->count(), 2);
        QCOMPARE(m()->cbATK->currentText(), u"00046012345000000011"_s);
        const auto asked = nlohmann::json::parse(op->http().last().body.toStdString());
        QCOMPARE(asked["filter"]["productGroups"][0], "lp");

        // An entry from an earlier answer is put in first, so an empty list afterwards proves that
        // it was cleared and not just left unfilled.
        m()->cbATK_A->addItem(u"old"_s);
        op->http().reply(u"POST"_s, search, 200,
                         R"({"result":[{"cis":"00046012345000000011","generalPackageType":"BOX"}]})");
        m()->sbAtkGetClick();
        QCOMPARE(m()->cbATK_A->count(), 0);
        QCOMPARE(prompt->lastText(), u"Не найдено ни одного агрегированного таможенного кода"_s);

        // A failed request is treated differently from an empty answer: the error text is shown
        // and the two packages already listed stay.
        op->http().reply(u"POST"_s, search, 403, R"({"error_message":"Нет доступа"})");
        m()->btnSSCCGetClick();
        QCOMPARE(prompt->lastText(), u"Ошибка (403) Нет доступа"_s);
        QCOMPARE(m()->cbATK->count(), 2);
    }

    // The ATK tab's kinds, its checks and the formation file.
    void atkTab()
    {
        signIn();
        m()->show();
        m()->PageControl1->setCurrentWidget(m()->TabSheet9);
        m()->sgKod->setRowCount(2);
        m()->sgKod->setCells(1, 0, u"0104601234567890215unit0001"_s);
        m()->sgKod->setCells(1, 1, u"0104601234567890215unit0002"_s);
        // The cells were filled directly, so the form is told to work out again which commands are
        // available.
        m()->refreshCommandState();
        m()->cBoxATK->setCurrentIndex(1);
        m()->cBoxATKChange();
        QApplication::processEvents();
        screenshot(m(), u"AtkTransformation.png"_s);
        QVERIFY(m()->sbATK_XML->isHidden());
        // With the file button hidden, the send button takes over its place at the left edge; in
        // the formation kind it starts at 256 instead.
        QCOMPARE(m()->btnATK->geometry().left(), 2);
        QCOMPARE(m()->btnATK->width(), 430);
        QVERIFY(!m()->pKodATK->isHidden());
        QVERIFY(!m()->pTipATK->isHidden());

        // Clearing the record first and comparing the whole list means that exactly one message
        // appears, so a refused ATK neither passes on to a later check nor reaches the sending
        // question.
        const auto refused = [this](const QString& atk, const QString& message) {
            prompt->clearRecord();
            m()->cbATK_A->setCurrentText(atk);
            m()->btnATKClick();
            QCOMPARE(prompt->texts(), QStringList{message});
        };
        refused(QString(), u"Вы не указали АТК, с которым собираетесь работать!"_s);
        // This one has 24 characters. In the 25-character form used below, the INN stands after
        // three leading zeros: 000, 7707083893, 000000000012.
        refused(u"000770708389300000000001"_s, u"Длина АТК должна быть точно 25 символов"_s);
        refused(u"0007701234567000000000012"_s,
                u"Вы пытаетесь работать с АТК, принадлежащим другому юр. лицу. Введите свой АТК."_s);
        // The last digit of the INN is changed, so its check digit no longer fits. The ATK below
        // carries the same wrong number, which gets it past the ownership check and leaves the INN
        // itself as the only reason for refusal.
        m()->INN_CZ->setText(u"7707083890"_s);
        refused(u"0007707083890000000000012"_s, u"Введен некорректный ИНН участника оборота"_s);
        // The valid INN has to be back before the formation checks, which expect it in the
        // proposed file name.
        m()->INN_CZ->setText(kInn);

        // Back to the formation: the file button again, the send button beside it.
        m()->cBoxATK->setCurrentIndex(0);
        m()->cBoxATKChange();
        QApplication::processEvents();
        screenshot(m(), u"AtkFormation.png"_s);
        QVERIFY(!m()->sbATK_XML->isHidden());
        QVERIFY(m()->pKodATK->isHidden());
        QCOMPARE(m()->btnATK->geometry().left(), 256);
        QVERIFY(!m()->btnATK->geometry().intersects(m()->sbATK_XML->geometry()));

        prompt->clearRecord();
        // The name is given without an extension: the file is written as atk.xml, while the final
        // message repeats the name as it was chosen. The second save below shows that an existing
        // .xml is not doubled.
        prompt->expectFile(home->file(u"atk"_s));
        m()->sbATK_XMLClick();
        const platform::PromptRequest save = prompt->requests().first();
        QCOMPARE(save.caption, u"Сохранение файла для документа \"Формирование АТК\""_s);
        QVERIFY(save.fileName.startsWith(u"Формирование АТК ИНН 7707083893_"_s));
        QVERIFY(home->read(u"atk.xml"_s).contains("<ki><![CDATA[0104601234567890215unit0002]]></ki>"));
        QCOMPARE(prompt->lastText(),
                 u"Документ для формирования АТК успешно записан в файл  "_s + home->file(u"atk"_s));
        prompt->expectFile(home->file(u"second.xml"_s));
        m()->sbATK_XMLClick();
        QVERIFY(QFile::exists(home->file(u"second.xml"_s)));
        QVERIFY(!QFile::exists(home->file(u"second.xml.xml"_s)));

        // An INN pasted with blanks around it: the file and its proposed name carry the
        // INN alone, and the participant's own ATK is taken.
        m()->INN_CZ->setText(u" "_s + kInn + u" "_s);
        prompt->clearRecord();
        prompt->expectFile(home->file(u"blank.xml"_s));
        m()->sbATK_XMLClick();
        QVERIFY(prompt->requests().first().fileName.startsWith(u"Формирование АТК ИНН 7707083893_"_s));
        QVERIFY(
            home->read(u"blank.xml"_s).contains("<trade_participant_inn>7707083893</trade_participant_inn>"));
        m()->cBoxATK->setCurrentIndex(2);
        m()->cBoxATKChange();
        m()->cbATK_A->setCurrentText(u"0007707083893000000000012"_s);
        prompt->clearRecord();
        // The confirmation question is the only prompt, so the ATK passed the length, ownership
        // and INN checks despite the blanks. Answering Cancel ends the test there without sending
        // the document.
        prompt->expectAnswer(ModalResult::Cancel);
        m()->btnATKClick();
        QCOMPARE(prompt->texts(), QStringList{u"Вы уверены, что хотите отправить документ в ГИС МT?"_s});
    }
};

// The test class is declared in this source file and uses Q_OBJECT, so the moc output has to be
// included after it for the signals and slots to link.
TEXTORIAN_TEST_MAIN(TestSsccTab)
#include "tst_sscctab.moc"
