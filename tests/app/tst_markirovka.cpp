/*
 * Starts the program's main window against a temporary home folder and checks what the user would
 * find there: its fields, tabs, menus and lists, the group state in Shoes, and the settings
 * written back. A test puts its settings file in place first, then creates the windows, because
 * creation reads the file. Windows come up in one of two ways: all at once through start(), or
 * main window first with the rest of the start left pending until the event loop or an input event
 * completes it. Widgets are reached through the global Markirovka, which is null again after
 * destroyForms().
 */
#include "app/AdminForm.h"
#include "app/Diapazon_frm.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "marketplaces/FbsForm.h"
#include "operator/SUZ_Form.h"
#include "platform/Cp1251.h"
#include "platform/DateBox.h"
#include "platform/Form.h"
#include "platform/PasswordHash.h"
#include "platform/Privileges.h"
#include "platform/Registry.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "printing/EANForm.h"
#include "support/RecordingTray.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QToolBar>

#include <ZXing/ReadBarcode.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Writes a settings file as users' existing files are: windows-1251, CRLF.
void writeSettings(const testsupport::TempHome& home, const QString& text)
{
    // Callers pass bare \n line ends. A \r\n already in the text would turn into \r\r\n, since
    // each \n is replaced wherever it stands.
    QString crlf = text;
    crlf.replace(u"\n"_s, u"\r\n"_s);
    // Has to run before the windows are created: fields such as the INN and the label layout are
    // filled during creation and would otherwise show their defaults.
    home.write(u"Textorian.ini"_s, platform::toCp1251(crlf));
}

// Reads the mark the window puts on a field whose value is missing or fails its check. A widget
// that was never given the property yields an invalid QVariant, so the answer is false, the same
// as for a field found in order.
bool required(QWidget* w)
{
    return w->property("required").toBool();
}

// The windows of the program in their creation order: class and instance names.
const QList<QPair<const char*, const char*>> kForms = {
    {"TMarkirovka", "Markirovka"},
    {"TDiapazon_frm", "Diapazon_frm"},
    {"TfrmSkan", "frmSkan"},
    {"TfrmDrop", "frmDrop"},
    {"TfrmDoc_info", "frmDoc_info"},
    {"TSUZ_Form", "SUZ_Form"},
    {"TTokanCRPTForm", "TokanCRPTForm"},
    {"TInfoKM", "InfoKM"},
    {"Tlp_OpisanieFRM", "lp_OpisanieFRM"},
    {"TAdminForm", "AdminForm"},
    {"TGtin_Frm", "Gtin_Frm"},
    {"TfrmSchet", "frmSchet"},
    {"TEANForm", "EANForm"},
    {"TCrpt_Form", "Crpt_Form"},
    {"Tfrm_EDO", "frm_EDO"},
    {"TSignForm", "SignForm"},
    {"TEDO_OutForm", "EDO_OutForm"},
    {"TAndroidFRM", "AndroidFRM"},
    {"TOptionSUZform", "OptionSUZform"},
    {"TDoverForm", "DoverForm"},
    {"TFastPdfForm", "FastPdfForm"},
    {"TConvertForm", "ConvertForm"},
    {"TNC_lp_frm", "NC_lp_frm"},
    {"TNC_shoes_frm", "NC_shoes_frm"},
    {"TPodborTNVED", "PodborTNVED"},
    {"TNC_perfum_frm", "NC_perfum_frm"},
    {"Tperfumery_OpisanieFRM", "perfumery_OpisanieFRM"},
    {"Tshoes_OpisanieFRM", "shoes_OpisanieFRM"},
    {"Tbio_OpisanieFRM", "bio_OpisanieFRM"},
    {"TNC_bio_frm", "NC_bio_frm"},
    {"Ttires_OpisanieFRM", "tires_OpisanieFRM"},
    {"TNC_tires_frm", "NC_tires_frm"},
    {"Tbicycle_OpisanieFRM", "bicycle_OpisanieFRM"},
    {"Tantiseptic_OpisanieFRM", "antiseptic_OpisanieFRM"},
    {"TNC_antiseptic_frm", "NC_antiseptic_frm"},
    {"Tlp3v_OpisanieFRM", "lp3v_OpisanieFRM"},
    {"Twheelchairs_OpisanieFRM", "wheelchairs_OpisanieFRM"},
    {"TNC_lp3v_frm", "NC_lp3v_frm"},
    {"TNC_bicycle_frm", "NC_bicycle_frm"},
    {"TVeloForm", "VeloForm"},
    {"TNC_wheelchairs_frm", "NC_wheelchairs_frm"},
    {"TditTableEDOfrm", "ditTableEDOfrm"},
    {"TNC_toys_frm", "NC_toys_frm"},
    {"Ttoys_OpisanieFRM", "toys_OpisanieFRM"},
    {"TNC_autofluids_frm", "NC_autofluids_frm"},
    {"Tautofluids_OpisanieFRM", "autofluids_OpisanieFRM"},
    {"TNC_chemistry_frm", "NC_chemistry_frm"},
    {"TAgregatForm", "AgregatForm"},
    {"Tchemistry_OpisanieFRM", "chemistry_OpisanieFRM"},
    {"TInfoRD", "InfoRD"},
    {"TUpakForm", "UpakForm"},
    {"TNC_lp4v_frm", "NC_lp4v_frm"},
    {"Tlp4v_OpisanieFRM", "lp4v_OpisanieFRM"},
    {"TMessageForm", "MessageForm"},
    {"TModFrm", "ModFrm"},
    {"TNC_furslp_frm", "NC_furslp_frm"},
    {"Tfurslp_OpisanieFRM", "furslp_OpisanieFRM"},
    {"TNC_radio_frm", "NC_radio_frm"},
    {"Tradio_OpisanieFRM", "radio_OpisanieFRM"},
    {"TNC_gadgets_frm", "NC_gadgets_frm"},
    {"Tgadgets_OpisanieFRM", "gadgets_OpisanieFRM"},
    {"TNC_softdrinks_frm", "NC_softdrinks_frm"},
    {"Tsoftdrinks_OpisanieFRM", "softdrinks_OpisanieFRM"},
    {"TFbsForm", "FbsForm"}};

} // namespace

// Calls back once, at the main window's first paint.
class FirstPaintWatch : public QObject
{
public:
    // Takes over the callback. The watch sees nothing until it is installed as an event filter on
    // the application object, and it has to be there before the window is first shown.
    explicit FirstPaintWatch(std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {}

protected:
    // An application-wide filter sees an event before its receiver does, so the callback runs just
    // ahead of the first painting and catches the state as it is at that moment.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        // The first paint event may go to a child widget rather than to the window itself, so both
        // count. Markirovka is tested for null because other widgets can paint while no main
        // window exists.
        if (m_onPaint && e->type() == QEvent::Paint && w && Markirovka &&
            (w == Markirovka || Markirovka->isAncestorOf(w))) {
            m_onPaint();
            // Emptying the function makes the callback a single shot: later paint events fail the
            // m_onPaint test above.
            m_onPaint = nullptr;
        }
        // False passes the event on. Returning true would swallow the paint, and the window would
        // stay undrawn.
        return false;
    }

private:
    // Doubles as the "not fired yet" flag: it is non-empty until the first matching paint.
    std::function<void()> m_onPaint;
};

// Qt Test runs init() and cleanup() around each test slot and each row of a _data slot, so a row
// starts with a new session and no windows. A test that needs two starts in one session calls
// destroyForms() between them and keeps the same home folder.
class TestMarkirovka : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::RecordingTray> tray;

    // Creates the full set of windows at once, with the timer of the deferred start-up stopped.
    // Tests that need what that step fills in (EAN, certificate, phone listener, administrator
    // values) call tmrShowTimer() themselves, which puts the step at a known point of the test.
    void start()
    {
        createForms();
        QVERIFY(Markirovka);
    }

private slots:
    void init()
    {
        startSession();
        tray = std::make_unique<testsupport::RecordingTray>();
        // With the answer fixed to false, results do not depend on the account that runs the
        // tests. administratorValuesAndMenu switches it to true for itself.
        platform::testing::setAdminOverride(false);
    }

    void cleanup()
    {
        // The session ends first and the tray goes last, so the tray outlives the windows being
        // taken down. nullopt lifts the override, so the answer set for one test does not carry
        // over into the next.
        endSession();
        platform::testing::setAdminOverride(std::nullopt);
        tray.reset();
    }

    // The INN field takes digits only, and the keys of any field: select all, then
    // typing replaces; Tab moves on.
    void innFieldTakesEditingKeys()
    {
        start();
        TMarkirovka* m = Markirovka;
        m->show();
        m->activateWindow();
        // Keyboard focus is given only inside an active window, so the test waits for activation
        // before it asks for focus.
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->INN_CZ->setFocus();
        QTRY_VERIFY(m->INN_CZ->hasFocus());
        m->INN_CZ->clear();
        QTest::keyClicks(m->INN_CZ, u"5x"_s);
        // The letter is dropped while the digit stays: "5x" leaves "5".
        QCOMPARE(m->INN_CZ->text(), u"5"_s);
        QTest::keyClick(m->INN_CZ, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m->INN_CZ, u"10"_s);
        // Shows that Ctrl+A got past the digit filter: had the key been refused, "10" would have
        // been appended and the field would hold "510".
        QCOMPARE(m->INN_CZ->text(), u"10"_s);
        QTest::keyClick(m->INN_CZ, Qt::Key_Tab);
        QTRY_VERIFY(!m->INN_CZ->hasFocus());
    }

    // A pasted INN loses the blanks around it before the field's 12 characters are
    // counted, so a 12-digit INN with a blank in front keeps its last digit.
    void innFieldTrimsAPastedInn_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        // The text has 13 characters. Cut to 12 before trimming, it would end at "50010073225" and
        // lose the final 9; trimmed first, all 12 digits fit.
        QTest::newRow("blank in front") << u" 500100732259"_s << u"500100732259"_s;
        QTest::newRow("blanks and a tab around") << u"\t 7707083893  "_s << u"7707083893"_s;
        // Trimming leaves 13 digits here, and the length limit then drops the last one, the 1.
        QTest::newRow("too long after trimming") << u" 5001007322591"_s << u"500100732259"_s;
    }
    void innFieldTrimsAPastedInn()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        start();
        TMarkirovka* m = Markirovka;
        m->INN_CZ->clear();
        QApplication::clipboard()->setText(pasted);
        m->INN_CZ->paste();
        QCOMPARE(m->INN_CZ->text(), kept);
        // The mark has to agree with Shoes::CheckINN on the text kept in the field, not on the
        // text pasted: all three rows end up with a number that has been trimmed or cut.
        QCOMPARE(m->INN_CZ->property("required").toBool(), !Shoes::CheckINN(kept));
    }

    void createsEveryWindowInOrder()
    {
        start();
        const auto& forms = createdForms();
        // The sizes are compared first, because the loop uses one index for both lists and would
        // run past the shorter one.
        QCOMPARE(int(forms.size()), int(kForms.size()));
        for (int i = 0; i < int(forms.size()); ++i) {
            QCOMPARE(forms[i]->metaObject()->className(), kForms[i].first);
            QCOMPARE(forms[i]->objectName(), QString::fromLatin1(kForms[i].second));
            // Only the main window shows; every other window waits hidden.
            QCOMPARE(forms[i]->isVisible(), i == 0);
        }
        // The globals are checked against positions of the list: the sixth window and the last
        // one. A new window inserted before SUZ_Form shifts the index 5 as well as the table
        // kForms.
        QCOMPARE(static_cast<QWidget*>(SUZ_Form), forms[5]);
        QCOMPARE(static_cast<QWidget*>(FbsForm), forms.back());
        // Destroying has to do two things: empty the list of created windows and reset the global
        // pointers, so that nothing later follows a pointer to a deleted window.
        destroyForms();
        QVERIFY(createdForms().empty());
        // Globals of every kind of window: the main window, an app window, a printing
        // window, placeholders first and last.
        QVERIFY(!Markirovka);
        QVERIFY(!Diapazon_frm);
        QVERIFY(!EANForm);
        QVERIFY(!SUZ_Form);
        QVERIFY(!FbsForm);
    }

    // Every box of the program's windows that shows a date is the platform's date
    // box, which takes the date typed; the stock date edit takes none.
    void everyDateBoxTakesTypedDates()
    {
        start();
        QStringList stock;
        int dates = 0;
        // allWidgets() also returns widgets of hidden windows, so the boxes are found without
        // opening each window.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* edit = qobject_cast<QDateTimeEdit*>(w);
                edit && edit->displayedSections() & QDateTimeEdit::DateSections_Mask) {
                // Reached by edits that show a day, month or year section. An edit that shows a
                // time alone fails the mask test and is neither counted nor required to be a
                // DateBox.
                ++dates;
                if (!qobject_cast<platform::DateBox*>(edit))
                    stock << edit->objectName();
            }
        // The names of the offending boxes are joined into the failure message, so one run lists
        // them all.
        QVERIFY2(stock.isEmpty(), qPrintable(stock.join(u", "_s)));
        QVERIFY(Markirovka->findChild<platform::DateBox*>(u"DateVvod"_s));
        QVERIFY(SUZ_Form->findChild<platform::DateBox*>(u"dtDokN"_s));
        // Guards against an empty pass: if the sweep found no date boxes at all, the list of stock
        // ones would be empty too and the check above would succeed.
        QVERIFY(dates > 20);
    }

    // The program's start paints the main window before it creates the others, and
    // creates them before the event loop hands it anything else.
    void startShowsTheMainWindowBeforeTheOthers()
    {
        // Stays -1 if no paint of the main window is seen, which the comparison with 1 below would
        // report.
        int formsAtFirstPaint = -1;
        FirstPaintWatch watch([&] { formsAtFirstPaint = int(createdForms().size()); });
        qApp->installEventFilter(&watch);
        createFormsOnceShown();
        QVERIFY(Markirovka);
        // The call returns with the main window alone. The others are made once QTRY_COMPARE below
        // lets the event loop run.
        QVERIFY(!SUZ_Form);
        QTRY_COMPARE(int(createdForms().size()), int(kForms.size()));
        qApp->removeEventFilter(&watch);
        // The number counts the main window itself: 1 means it was painted while no other window
        // had been created.
        QCOMPARE(formsAtFirstPaint, 1);
        QVERIFY(SUZ_Form && FbsForm);
        createOtherForms(); // a second call creates nothing more
        QCOMPARE(int(createdForms().size()), int(kForms.size()));
        destroyForms();
        QVERIFY(!Markirovka && !SUZ_Form);
    }

    // The first frame comes before the tabs out of sight are built and before the show
    // and activation handlers run; it shows exactly what the started window shows.
    void firstFrameShowsTheStartedWindow_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("userTemplates");
        QTest::newRow("first start") << QString() << false;
        QTest::newRow("participant") << u"[Ovner]\nINN=7707083893\nUser=Иванов Иван\n"
                                        u"[Sticker]\nTipLabel=5\nPrintCZ=0\nManufacturelp=Россия\n"
                                        u"Ds3lp=Состав: хлопок\n[7707083893]\nLastReport=rep-1\n"_s
                                     << false;
        QTest::newRow("wrong INN, user templates")
            << u"[Ovner]\nINN=12345\n[Sticker]\nPath=D:\\labels\\B.fr3\nPreview=0\n"_s << true;
        QTest::newRow("last group toys") << u"[Application]\nLastGrupp=ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ\n"
                                            u"[Sticker]\nManufacturetoys=Китай\n"_s
                                         << false;
    }
    void firstFrameShowsTheStartedWindow()
    {
        QFETCH(QString, settings);
        QFETCH(bool, userTemplates);
        // An empty string writes no file at all, so the first row covers a start in a home folder
        // without settings, not one with an empty file.
        if (!settings.isEmpty())
            writeSettings(*home, settings);
        if (userTemplates) {
            home->write(u"Шаблоны/A.fr3"_s, "<xml/>");
            home->write(u"Шаблоны/B.fr3"_s, "<xml/>");
        }
        // A steady text cursor: both pictures are taken in the same blink phase.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        // The guard puts the blink time back on each way out, including the early return a failed
        // QVERIFY makes. The setting belongs to the application and would otherwise reach the
        // later tests.
        const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });

        createFormsOnceShown();
        TMarkirovka* m = Markirovka;
        // The settings' reading a second after the show handler (which runs once the
        // start completes) is a later step than the start compared here; on a busy
        // machine that second could pass before the pictures are taken.
        m->tmrShow->setInterval(std::chrono::hours(1));
        QVERIFY(m->startPending());
        QVERIFY(!m->cbPrichina && !m->cbVvodVid); // out of sight, not built yet
        // What the event loop does before it paints the frame: the posted layout work,
        // and the window made active, as the window system does when it maps it.
        QCoreApplication::sendPostedEvents();
        // Without this the first picture would show an inactive window and the second an active
        // one, and they could differ in focus and highlight though the content is the same.
        QApplication::setActiveWindow(m);
        QVERIFY(m->startPending());
        const QImage first = m->grab().toImage();
        struct ActionState
        {
            // QPointer turns null if the action is deleted while the start completes, so the loop
            // below reports a replaced action instead of reading freed memory.
            QPointer<QAction> action;
            bool visible, enabled, checked;
            QString text;
        };
        QList<ActionState> actions;
        // The picture shows what is drawn, while actions inside closed menus are not. Their
        // visibility, enabled and checked state and text are therefore recorded here and compared
        // once the start is complete.
        for (QAction* a : m->findChildren<QAction*>())
            actions.append({a, a->isVisible(), a->isEnabled(), a->isChecked(), a->text()});

        // Runs the event loop until the remaining windows exist. The rest of the start, including
        // the tabs built late, is complete by then, as the checks below confirm.
        QTRY_COMPARE(int(createdForms().size()), int(kForms.size()));
        QVERIFY(!m->startPending());
        QVERIFY(m->cbPrichina && m->cbVvodVid);
        const QImage started = m->grab().toImage();
        // The pictures are saved before the check below, because a failed QVERIFY2 leaves the
        // function at once.
        if (started != first && qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS")) {
            const QDir dir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"));
            first.save(dir.filePath(u"first-look.png"_s));
            started.save(dir.filePath(u"started.png"_s));
        }
        QVERIFY2(started == first, "the first frame differs from the started window");
        for (const ActionState& a : actions) {
            QVERIFY(a.action);
            QVERIFY2(a.action->isVisible() == a.visible && a.action->isEnabled() == a.enabled &&
                         a.action->isChecked() == a.checked && a.action->text() == a.text,
                     qPrintable(a.action->objectName()));
        }
        // The tabs built late stand in their places of the tab row, none held twice.
        const QStringList names = {u"tsPrint"_s,     u"tsUtilisation"_s, u"tsShablon"_s, u"tsFasovka"_s,
                                   u"tsIntroduse"_s, u"tsShipment"_s,    u"tsReceipt"_s, u"tsWriteoff"_s,
                                   u"tsPriemka"_s,   u"tsNabor"_s,       u"TabSheet6"_s, u"TabSheet9"_s,
                                   u"tsReturn"_s,    u"tsRemark"_s,      u"tsKorrekt"_s};
        QCOMPARE(m->PageControl1->count(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(m->PageControl1->widget(i)->objectName(), names[i]);
        QCOMPARE(m->PageControl1->widget(4), m->tsIntroduse);
        QCOMPARE(m->PageControl1->currentWidget(), m->tsPrint);
    }

    // Input that comes before the start is complete finds the whole window: the start
    // completes first, then the key reaches its field.
    void inputWaitsForTheWholeStart()
    {
        createFormsOnceShown();
        TMarkirovka* m = Markirovka;
        QVERIFY(m->startPending());
        m->INN_CZ->setFocus();
        // No event loop has run since the window was made, so the key event itself has to bring
        // the start to its end. The 7 must then still arrive in the field and not be lost on the
        // way.
        QTest::keyClick(m->INN_CZ, Qt::Key_7);
        QVERIFY(!m->startPending());
        QCOMPARE(int(createdForms().size()), int(kForms.size()));
        QCOMPARE(m->INN_CZ->text(), u"7"_s);
        QVERIFY(m->cbPrichina);
    }

    // A click on the caption of a tab not built yet opens that tab, built in the
    // caption's place.
    void clickOnATabNotBuiltYetOpensIt()
    {
        createFormsOnceShown();
        TMarkirovka* m = Markirovka;
        // Settles the posted layout work so that tabRect() gives the caption's final place. It
        // does not complete the start, which is checked just before the click.
        QCoreApplication::sendPostedEvents();
        QTabBar* bar = m->PageControl1->tabBar();
        // The page is looked up by object name, since its caption already stands in the row while
        // the tab is unbuilt. The member tsShipment is checked after the click, when the tab has
        // to exist.
        const QPoint caption =
            bar->tabRect(m->PageControl1->indexOf(m->findChild<QWidget*>(u"tsShipment"_s))).center();
        QVERIFY(m->startPending());
        QTest::mouseClick(bar, Qt::LeftButton, {}, caption);
        QVERIFY(!m->startPending());
        QVERIFY(m->tsShipment);
        QCOMPARE(m->PageControl1->currentWidget(), m->tsShipment);
    }

    // The window closed, or the program ended, before the start completed: the tabs
    // never built are not reached, and the closing still keeps the group.
    void endsBeforeTheStartCompletes()
    {
        createFormsOnceShown();
        TMarkirovka* m = Markirovka;
        QVERIFY(m->startPending());
        QVERIFY(m->close());
        // Closing must not finish the start as a side effect: the window goes away with its late
        // tabs still unbuilt.
        QVERIFY(m->startPending());
        destroyForms();
        QVERIFY(!Markirovka);
        // Read back after the windows are gone, so the value comes from the settings and not from
        // the list box.
        QCOMPARE(AppSettings::read(AppSettings::LastGrupp), u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s);

        // The second case skips close() and destroys a half-started window directly.
        createFormsOnceShown();
        QVERIFY(Markirovka->startPending());
        destroyForms();
        QVERIFY(createdForms().empty());
    }

    void startsWithoutSettingsFile()
    {
        // The program's own start, whose deferred start-up stays armed (the tests'
        // createForms stops it).
        QVERIFY(!Shoes::SharedList);
        createMainForm();
        createOtherForms();
        TMarkirovka* m = Markirovka;
        QVERIFY(m);
        // A fixed expectation: a change of the window's designed size has to be made here too.
        QCOMPARE(m->size(), QSize(1142, 728));
        QCOMPARE(Shoes::KodTG, u"lp"_s);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
        QVERIFY(Shoes::GruppReady);
        QVERIFY(Shoes::XmlGrupp);
        QVERIFY(!Shoes::StopPrint);
        QCOMPARE(Shoes::FS.shortDateFormat, u"dd.MM.yyyy"_s);
        QCOMPARE(m->cbGrupp->currentText(), u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s);
        QVERIFY(m->pTgGrupp->isVisible());
        // The marketplace window's way in is shown.
        QVERIFY(m->sbFBS->isVisible());
        // An action can be visible while its button on the tool bar is not, for instance when a
        // parent is hidden, so the button is checked as well as the action.
        QVERIFY(m->CoolBar1->widgetForAction(m->sbFBS)->isVisibleTo(m));
        QVERIFY(m->mmFBS->isVisible());

        QVERIFY(m->INN_CZ->text().isEmpty());
        // An empty INN counts as missing: the field is marked from the start, before the user
        // types anything.
        QVERIFY(required(m->INN_CZ));
        QVERIFY(m->edPolz->text().isEmpty());
        QCOMPARE(m->cbRazm->currentIndex(), 0);
        QCOMPARE(m->cbRazm->count(), 9);
        QVERIFY(m->cbView->isChecked());
        QVERIFY(m->cbNom->isChecked());
        QVERIFY(m->cbCZ->isChecked());
        QVERIFY(!m->cbOstatki->isChecked());
        QCOMPARE(m->PageControl1->currentWidget(), m->tsPrint);
        QVERIFY(!m->ProgressBar1->isVisible());
        QCOMPARE(m->dtpSrokGodn->date(), QDate::currentDate().addMonths(12));
        QCOMPARE(m->DateSpisan->date(), QDate::currentDate());
        // The deferred start-up runs by itself a moment after the show (on a busy
        // machine already while the other forms were being made).
        QVERIFY(m->tmrShow->isActive() || Shoes::SharedList);
        // Waits for the timer to fire through the event loop. The checks below it concern values
        // this step fills in, so they cannot move above this line.
        QTRY_VERIFY_WITH_TIMEOUT(Shoes::SharedList, 10000);
        QVERIFY(!m->tmrShow->isActive());
        QVERIFY(tray->visible());
        QCOMPARE(m->edEan13->text(), u"2900000000018"_s);
        QCOMPARE(Shoes::PriznakEAN, 0);
        QVERIFY(!Shoes::ComSkanerOn);
        QVERIFY(!m->ServerSocket1->isListening());
        QCOMPARE(m->edPriceWB->text(), u"0,00"_s);
        // Cells takes the column first and the row second: (1, 0) is the heading of the second
        // column, (0, 1) the number of the first data row.
        QCOMPARE(m->sgOldKod->Cells(1, 0), u"Предыдущий код (не обязательно)"_s);
        QCOMPARE(m->sgOldKod->Cells(0, 1), u"1"_s);
        QVERIFY(Shoes::AdminPass.isEmpty());
        // Without administrator rights the administrator settings are not offered.
        QVERIFY(!m->N8->isVisible());
        // Nothing was written but the group caption.
        QVERIFY(!platform::fromCp1251(home->read(u"Textorian.ini"_s)).contains(u"dateStopGS"_s));
    }

    // The user starts on the group chosen last: its list is in sight, and the tabs,
    // the group code and the card form follow that group; a caption the list does not
    // offer starts on clothing.
    void startsOnTheLastGroup_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("kodTG");
        QTest::addColumn<bool>("utilisation");
        QTest::addColumn<bool>("nabor");
        QTest::newRow("toys") << u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s << u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s << u"toys"_s
                              << true << true;
        QTest::newRow("footwear") << u"ОБУВНЫЕ ТОВАРЫ"_s << u"ОБУВНЫЕ ТОВАРЫ"_s << u"shoes"_s << false
                                  << false;
        QTest::newRow("soft drinks") << u"СОКОВАЯ ПРОДУКЦИЯ"_s << u"СОКОВАЯ ПРОДУКЦИЯ"_s << u"softdrinks"_s
                                     << false << true;
        // A caption missing from the list falls back to clothing together with everything that
        // depends on it: the code becomes "lp", the utilisation tab is hidden and the sets tab is
        // shown. The empty row gives the same through a key that is present but blank.
        QTest::newRow("unknown") << u"ПИВО"_s << u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s << u"lp"_s << false << true;
        QTest::newRow("empty") << QString() << u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s << u"lp"_s << false << true;
    }
    void startsOnTheLastGroup()
    {
        QFETCH(QString, last);
        QFETCH(QString, caption);
        QFETCH(QString, kodTG);
        QFETCH(bool, utilisation);
        QFETCH(bool, nabor);
        writeSettings(*home, u"[Application]\nLastGrupp="_s + last + u"\n"_s);
        createFormsOnceShown();
        TMarkirovka* m = Markirovka;
        // The group's effect on the tabs is checked on the completed start, because some tabs are
        // built late and their member pointers are not ready before that.
        QTRY_VERIFY(!m->startPending());
        QVERIFY(m->pTgGrupp->isVisible());
        QVERIFY(m->cbGrupp->isVisible());
        QCOMPARE(m->cbGrupp->currentText(), caption);
        QCOMPARE(Shoes::KodTG, kodTG);
        QCOMPARE(m->PageControl1->isTabVisible(m->PageControl1->indexOf(m->tsUtilisation)), utilisation);
        QCOMPARE(m->PageControl1->isTabVisible(m->PageControl1->indexOf(m->tsNabor)), nabor);
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
            m->grab().save(QDir(dir).filePath(u"start-group-"_s + QTest::currentDataTag() + u".png"_s));

        // The user's next choice is where the next start begins.
        const int chemistry = m->cbGrupp->findText(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        // findText() returns -1 when the caption is absent. Being above 0 also means the entry is
        // not the first in the list.
        QVERIFY(chemistry > 0);
        m->cbGrupp->setCurrentIndex(chemistry);
        // setCurrentIndex() from code does not emit activated(), which Qt sends for a choice made
        // by the user, so the signal is emitted by hand to run the window's handler.
        emit m->cbGrupp->activated(chemistry);
        QCOMPARE(Shoes::KodTG, u"chemistry"_s);
        // There is no close() here, so the new group has to survive without the closing handler
        // being asked to write it. The second start then reads it from the same home folder.
        destroyForms();
        createFormsOnceShown();
        QTRY_VERIFY(!Markirovka->startPending());
        QCOMPARE(Markirovka->cbGrupp->currentText(), u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        QCOMPARE(Shoes::KodTG, u"chemistry"_s);
    }

    // The user picks a group in the list and opens "Национальный каталог": the card
    // form of that group opens, placed inside the screen.
    void chosenGroupsCardFormOnScreen()
    {
        createFormsOnceShown();
        TMarkirovka* m = Markirovka;
        QTRY_VERIFY(!m->startPending());
        QVERIFY(QTest::qWaitForWindowExposed(m));
        const int toys = m->cbGrupp->findText(u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s);
        m->cbGrupp->setCurrentIndex(toys);
        emit m->cbGrupp->activated(toys);
        QString opened;
        QRect frame;
        // Set up before nNKClick(), which does not return while the card form is open. The lambda
        // runs inside that modal loop, and its reject() lets the call below come back.
        testsupport::whenModal<platform::TForm>([&](platform::TForm* form) {
            // Pending layout and move events are worked off first, so that the frame recorded is
            // where the window finally stands.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            opened = form->objectName();
            frame = form->frameGeometry();
            if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
                form->grab().save(QDir(dir).filePath(u"card-form-toys.png"_s));
            form->reject();
        });
        m->nNKClick();
        // If no form had opened, the string would still be empty and this comparison would fail.
        QCOMPARE(opened, u"NC_toys_frm"_s);
        const QRect area = m->screen()->availableGeometry();
        // Measured with the frame, title bar included, against the area left free by task bars. On
        // failure the message gives both, in the form "x,y widthxheight in widthxheight".
        QVERIFY2(area.contains(frame), qPrintable(u"%1,%2 %3x%4 in %5x%6"_s.arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(area.width())
                                                      .arg(area.height())));
    }

    void tabsAndGridLayout()
    {
        start();
        TMarkirovka* m = Markirovka;
        // This list and the names below run in parallel, in tab order. A tab added or moved has to
        // be changed at the same position in both, and in the name list of
        // firstFrameShowsTheStartedWindow.
        const QStringList captions = {
            u"Печать кодов"_s,     u"Нанесение"_s,      u"Шаблон Excel"_s,          u"Фасовка"_s,
            u"Ввод в оборот"_s,    u"Отгрузка"_s,       u"Вывод из оборота"_s,      u"Списание"_s,
            u"Приемка"_s,          u"Наборы"_s,         u"Формирование упаковки"_s, u"АТК"_s,
            u"Возврат в оборот"_s, u"Перемаркировка"_s, u"Корректировка"_s};
        const QStringList names = {u"tsPrint"_s,     u"tsUtilisation"_s, u"tsShablon"_s, u"tsFasovka"_s,
                                   u"tsIntroduse"_s, u"tsShipment"_s,    u"tsReceipt"_s, u"tsWriteoff"_s,
                                   u"tsPriemka"_s,   u"tsNabor"_s,       u"TabSheet6"_s, u"TabSheet9"_s,
                                   u"tsReturn"_s,    u"tsRemark"_s,      u"tsKorrekt"_s};
        QCOMPARE(m->PageControl1->count(), 15);
        for (int i = 0; i < 15; ++i) {
            QCOMPARE(m->PageControl1->tabText(i), captions[i]);
            QCOMPARE(m->PageControl1->widget(i)->objectName(), names[i]);
        }
        // Index 8 is tsPriemka, "Приемка": the page is part of the row and counts among the 15,
        // but its caption is not shown for the starting group.
        QVERIFY(!m->PageControl1->isTabVisible(8));

        const QStringList titles = {u"№"_s, u"КИ (код идентификации)"_s, u"Ключ и код проверки"_s};
        const int widths[] = {62, 260, 800};
        QCOMPARE(m->sgKod->ColCount(), 3);
        QCOMPARE(m->sgKod->RowCount(), 1);
        QCOMPARE(m->sgKod->FixedRows(), 0);
        QCOMPARE(m->sgKodZ->ColCount(), 3);
        // Both code grids share the column widths, so that a code stands alike in either. The
        // titles are checked in sgKodZ, which holds them in its row 0.
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(m->sgKodZ->Cells(c, 0), titles[c]);
            QCOMPARE(m->sgKod->ColWidths(c), widths[c]);
            QCOMPARE(m->sgKodZ->ColWidths(c), widths[c]);
        }
        // TEXTORIAN_SCREENSHOTS=<folder> keeps a picture of the window for a look by eye.
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            m->grab().save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"Markirovka.png"_s));
        // Looks the parts up by object name as QObject, which covers widgets, the menu, timers and
        // the server alike. The name is the failure message, so a missing part is named directly.
        for (const char* name :
             {"CoolBar1", "pPG_User", "pUOT", "INN_CZ", "edPolz", "BitBtn6", "sbSettings", "pViborDoc",
              "imgBarcode", "lbItog", "cbTail", "cbAddFullCode", "sBar", "ProgressBar1", "MainMenu1",
              "tmrShow", "tmrToken", "tmOtchet", "ServerSocket1"})
            QVERIFY2(m->findChild<QObject*>(QString::fromLatin1(name)), name);
    }

    // The marketplace report panel of the withdrawal tab, hidden while the grid holds
    // no marketplace report.
    void marketplacePanel()
    {
        start();
        TMarkirovka* m = Markirovka;
        QCOMPARE(m->pWB->parentWidget(), m->tsReceipt);
        // isHidden() is used because isVisible() would be false anyway on a tab that is not in
        // front. isHidden() tells that the panel itself has been hidden.
        QVERIFY(m->pWB->isHidden());
        QVERIFY(m->edCisWB->isHidden());
        for (QWidget* w : std::initializer_list<QWidget*>{m->imgWB, m->imgOZ, m->sbCheckWB, m->sbVivodWB,
                                                          m->mmWB, m->pPriceWB, m->rgPrice})
            QVERIFY2(m->pWB->isAncestorOf(w), qPrintable(w->objectName()));
        QCOMPARE(m->sbCheckWB->text(), u"Контроль"_s);
        QCOMPARE(m->sbVivodWB->text(), u"Вывод"_s);
        QCOMPARE(m->rgPriceItems->button(0)->text(), u"в рублях"_s);
        QCOMPARE(m->rgPriceItems->button(1)->text(), u"в копейках"_s);
        QCOMPARE(m->rgPriceItems->checkedId(), 0);
        // Exactly one widget may carry each name: a second copy would make findChild() by name
        // ambiguous.
        for (const char* name :
             {"pWB", "imgWB", "imgOZ", "sbCheckWB", "sbVivodWB", "mmWB", "pPriceWB", "rgPrice", "edCisWB"})
            QCOMPARE(m->findChildren<QWidget*>(QString::fromLatin1(name)).size(), 1);
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS")) {
            m->PageControl1->setCurrentWidget(m->tsReceipt);
            m->pWB->show();
            m->pPriceWB->show();
            // The panels have just been shown, and their layout work is normally posted for later.
            // Activating the layout now gives them their places before the picture is taken.
            m->tsReceipt->layout()->activate();
            m->grab().save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"pWB.png"_s));
        }
    }

    void readsParticipantSettings()
    {
        // Borrows a free port from the system: listening without a port number makes it choose
        // one, and closing the probe frees that number for the program's own listener.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        // The port goes into the file with a blank on each side ("AndPort= %1 "), so the listener
        // check further down also shows that the blanks are removed. The last section is named
        // after the INN given under [Ovner], which is how values are kept per participant.
        writeSettings(
            *home,
            QStringLiteral(
                "[Ovner]\nINN=7707083893\nUser=Иванов Иван\n"
                "[Sticker]\nTipLabel=5\nPrintCZ=0\nPreview=0\nManufacturelp=Россия\nDs3lp=Состав: хлопок\n"
                "PathMaket=C:\\Шаблоны\\my.fr3\n"
                "[RECEIPT]\nVidReceipt=2\nVidDok=1\nCountry=0\nINN_Cross=123456789\nPrice=10,50\n"
                "[Shipment]\nRecipient=ООО Ромашка\nRecipient_INN=7707083893\n"
                "[Skaner]\nUseCOMSkaner=0x0\nUseAndroid=1\nAndIP=127.0.0.1\nAndPort= %1 \nAndServer=1\n"
                "[7707083893]\nEAN13=2900000000025\nPriznakEAN=3\nEAN_Col=7\nSertK_N=РОСС RU.123\nSertK_T=0\n"
                "SertK_D=01.02.2024\nNumberSF=15\nLastReport=rep-1\nvetisGuid=abc\n")
                .arg(port));
        start();
        TMarkirovka* m = Markirovka;
        QCOMPARE(m->INN_CZ->text(), u"7707083893"_s);
        QVERIFY(!required(m->INN_CZ));
        QCOMPARE(m->edPolz->text(), u"Иванов Иван"_s);
        QCOMPARE(m->cbRazm->currentIndex(), 5);
        QVERIFY(m->pEAN13->isVisibleTo(m));
        QVERIFY(!m->cbCZ->isChecked());
        QVERIFY(!m->cbView->isChecked());
        // The file has no key for this box, so it keeps its checked default, while PrintCZ=0 and
        // Preview=0 clear the two boxes above.
        QVERIFY(m->cbNom->isChecked());
        QCOMPARE(m->cbProduction->currentText(), u"Россия"_s);
        QCOMPARE(m->edDS3->text(), u"Состав: хлопок"_s);
        QVERIFY(m->cbOstatki->isChecked());
        QCOMPARE(Shoes::PathMaket, u"C:\\Шаблоны\\my.fr3"_s);
        QCOMPARE(m->cbRep->currentText(), u"rep-1"_s);

        // Splits the test in two: what is checked above is filled by the creation of the windows,
        // what follows after the deferred step has run.
        m->tmrShowTimer();
        QCOMPARE(m->edEan13->text(), u"2900000000025"_s);
        QCOMPARE(Shoes::PriznakEAN, 3);
        QCOMPARE(Shoes::EanCol, 7);
        QCOMPARE(m->edNameDokKorr->text(), u"РОСС RU.123"_s);
        QCOMPARE(m->cbVidDocKorr->currentIndex(), 0);
        // The stored text 01.02.2024 is read day first, giving 1 February and not 2 January.
        QCOMPARE(m->dtpDateSertKorr->date(), QDate(2024, 2, 1));
        QCOMPARE(m->acbFias->currentText(), u"abc"_s);
        QCOMPARE(m->DocNamber->text(), u"15"_s);
        QCOMPARE(m->edName_Resiv->text(), u"ООО Ромашка"_s);
        QCOMPARE(m->cbPrichina->currentIndex(), 2);
        QCOMPARE(m->cbVidDoc->currentIndex(), 1);
        QCOMPARE(m->edPriceWB->text(), u"10,50"_s);
        // A nine-character exporter INN fits the first country.
        QVERIFY(!required(m->edINNexp));
        QVERIFY(m->ServerSocket1->isListening());
        QCOMPARE(m->ServerSocket1->serverPort(), port);
        QVERIFY(Shoes::AndServer);

        // Today's date went to the participant's section, the file stays windows-1251.
        const QByteArray raw = home->read(u"Textorian.ini"_s);
        // Searched as windows-1251 bytes in the raw file: had the program saved the Cyrillic name
        // in UTF-8, the bytes would differ and the search would fail.
        QVERIFY(raw.contains(platform::toCp1251(u"User=Иванов Иван"_s)));
        QVERIFY(platform::fromCp1251(raw).contains(u"dateStopGS="_s +
                                                   QDate::currentDate().toString(u"dd.MM.yyyy"_s)));
    }

    void layoutPositionFromSettings_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("eanPanel");
        QTest::newRow("ean layout") << u"5"_s << 5 << true;
        QTest::newRow("user layout") << u"6"_s << 6 << true;
        QTest::newRow("last") << u"8"_s << 8 << false;
        // The list has nine entries, positions 0 to 8, so 8 is still taken and 9 falls back to 0.
        // Text that is not a number, as in the next row, ends at 0 as well.
        QTest::newRow("out of range") << u"9"_s << 0 << false;
        QTest::newRow("letter") << u"x"_s << 0 << false;
    }
    void layoutPositionFromSettings()
    {
        QFETCH(QString, tip);
        QFETCH(int, position);
        QFETCH(bool, eanPanel);
        writeSettings(*home, u"[Sticker]\nTipLabel="_s + tip + u"\n"_s);
        start();
        QCOMPARE(Markirovka->cbRazm->currentIndex(), position);
        // isVisibleTo() asks whether the panel would be seen if the main window were shown, so the
        // result does not hang on the state of the window itself.
        QCOMPARE(Markirovka->pEAN13->isVisibleTo(Markirovka), eanPanel);
    }

    void phoneListenerRefusesBadPort()
    {
        writeSettings(*home, u"[Skaner]\nUseAndroid=1\nAndPort=abc\n"_s);
        start();
        // The listener belongs to the deferred step. Without this call it would be off in any
        // case, and the check below would say nothing about the port.
        Markirovka->tmrShowTimer();
        QVERIFY(!Markirovka->ServerSocket1->isListening());
    }

    void userTemplatesReplaceLayouts()
    {
        home->write(u"Шаблоны/A.fr3"_s, "<xml/>");
        home->write(u"Шаблоны/B.fr3"_s, "<xml/>");
        writeSettings(*home, u"[Sticker]\nPath=D:\\labels\\B.fr3\n"_s);
        start();
        QComboBox* c = Markirovka->cbRazm;
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        // Sorted before comparing, since the order in which the folder's files reach the list is
        // not part of what is tested.
        items.sort();
        QCOMPARE(items, QStringList({u"A"_s, u"B"_s}));
        // Only the file name of the stored path matters here: D:\labels\B.fr3 selects the entry
        // "B", although that folder is not the one the list was filled from.
        QCOMPARE(c->currentText(), u"B"_s);
        QVERIFY(Shoes::UserMaket);
    }

    // The tool button and the item of the "Честный знак" menu open the session window;
    // a busy window leaves the tool button without effect. A click on the menu's title
    // only drops the menu down; the window opens once its item is chosen, and the menu
    // has closed by then.
    void sessionWindowOpeners()
    {
        start();
        QVERIFY(SUZ_Form->isHidden());
        {
            // The program counts as busy while this object lives. The inner block ends it before
            // the next trigger(), which is then expected to open the window.
            const platform::ScopedHourglass busy;
            Markirovka->sbChZ->trigger();
            QVERIFY(SUZ_Form->isHidden());
        }
        Markirovka->sbChZ->trigger();
        QVERIFY(SUZ_Form->isVisible());
        SUZ_Form->hide();

        TMarkirovka* m = Markirovka;
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QMenuBar* bar = m->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m->mCZ->menuAction()).center());
        QTRY_VERIFY(m->mCZ->isVisible());
        // Gives a window wrongly opened by the title click the chance to appear, so that the
        // hidden check below means something.
        QCoreApplication::processEvents();
        QVERIFY(SUZ_Form->isHidden());
        auto* session = m->mCZ->findChild<QAction*>(u"nChZ"_s);
        QVERIFY(session && session->isVisible());
        QCOMPARE(session->text(), u"Прямая работа с ГИС МТ"_s);
        // Taken after the menu is open, because an item's geometry is settled once the menu has
        // been laid out for showing.
        const QPoint item = m->mCZ->actionGeometry(session).center();
        // The pointer is moved on to the item first, as a real mouse would be, so that the menu
        // has it as the current item when the click arrives.
        QTest::mouseMove(m->mCZ, item);
        QTest::mouseClick(m->mCZ, Qt::LeftButton, {}, item);
        QTRY_VERIFY(SUZ_Form->isVisible());
        QTRY_VERIFY(!m->mCZ->isVisible());
        SUZ_Form->hide();
    }

    void administratorValuesAndMenu()
    {
        const QString hash = platform::hashPassword(u"секрет"_s);
        platform::testing::setAdminOverride(true); // only an administrator sets them
        {
            // The block closes the registry object before the program starts and reads the same
            // key.
            platform::TRegistry reg;
            QVERIFY(reg.OpenKey(AdminRegistryKey(), true));
            QVERIFY(reg.WriteString(u"ID_v"_s, hash));
            QVERIFY(reg.WriteString(u"ID_Path"_s, u"/var/log/print.log"_s));
        }
        start();
        Markirovka->tmrShowTimer();
        // The stored hash is taken over unchanged: AdminPass holds the hash, not the password's
        // text.
        QCOMPARE(Shoes::AdminPass, hash);
        QCOMPARE(Shoes::PathLog, u"/var/log/print.log"_s);
        QVERIFY(Markirovka->N8->isVisible());
    }

    void closeWritesGroupAndDestroyFreesState()
    {
        start();
        // Fills SharedList. Without this step it would be null from the start, and the check after
        // destroyForms() would prove nothing.
        Markirovka->tmrShowTimer();
        QVERIFY(Shoes::SharedList);
        Markirovka->close();
        QVERIFY(platform::fromCp1251(home->read(u"Textorian.ini"_s))
                    .contains(u"LastGrupp=ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s));
        destroyForms();
        QVERIFY(!Shoes::SharedList);
    }

    void participantInnField()
    {
        start();
        QLineEdit* inn = Markirovka->INN_CZ;
        inn->clear();
        // The letter, the hyphen and the blank are dropped as they are typed, and the ten digits
        // left form an INN that passes.
        QTest::keyClicks(inn, u"77a07-083 893"_s);
        QCOMPARE(inn->text(), u"7707083893"_s);
        QVERIFY(!required(inn));
        // The last digit checks the nine before it. Weighted by 2, 4, 10, 3, 5, 9, 4, 6, 8 the
        // digits of 770708389 sum to 267, and 267 mod 11 is 3, so ending in 3 passes and ending in
        // 4 does not.
        inn->setText(u"7707083894"_s);
        QVERIFY(required(inn));
        // An INN that fails the check is never sent to the lookup; the name is emptied.
        Markirovka->edPolz->setText(u"old"_s);
        Markirovka->BitBtn6->click();
        QVERIFY(Markirovka->edPolz->text().isEmpty());
        // Nothing happens while a long operation runs.
        Markirovka->edPolz->setText(u"old"_s);
        {
            platform::ScopedHourglass busy;
            // The handler is called directly while busy. The name would have been emptied had it
            // gone past its busy check, as the click above showed, so an unchanged "old" means it
            // returned early.
            Markirovka->BitBtn6Click();
        }
        QCOMPARE(Markirovka->edPolz->text(), u"old"_s);
    }

    void receiverInnField_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("valid");
        QTest::newRow("organisation") << u"7707083893"_s << true;
        QTest::newRow("organisation, wrong check digit") << u"7707083894"_s << false;
        // Twelve digits carry two check digits. For 5001007322 the first comes to 148 mod 11 = 5
        // and the second to 141 mod 11 = 9, hence the ending 59; the next row ends in 50 and fails
        // on the second one.
        QTest::newRow("person") << u"500100732259"_s << true;
        QTest::newRow("person, wrong check digits") << u"500100732250"_s << false;
        // An INN has 10 or 12 digits, so 11 are refused by their length.
        QTest::newRow("eleven digits") << u"77070838931"_s << false;
    }
    void receiverInnField()
    {
        QFETCH(QString, inn);
        QFETCH(bool, valid);
        start();
        Markirovka->INN_Resiv->setText(inn);
        // Called by hand with the number already in the field, so the mark is worked out by the
        // activation handler for this number and not left over from the empty field.
        Markirovka->FormActivate();
        QCOMPARE(required(Markirovka->INN_Resiv), !valid);
    }

    // The preview starts with a symbol of the maker's site that reads back.
    void startingPictureReadsBack()
    {
        writeSettings(*home, u"[Hosts]\nUpdateSite=https://maker.example\n"_s);
        start();
        // Grayscale8 stores one byte of brightness per pixel, the layout that ImageFormat::Lum
        // below expects.
        const QImage img =
            Markirovka->imgBarcode->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!img.isNull());
        // A quiet zone round the symbol, as a reader expects.
        QImage framed(img.width() + 40, img.height() + 40, QImage::Format_Grayscale8);
        // White all over, then the symbol is drawn at 20, 20: the 40 added to each dimension
        // leaves a margin of 20 pixels on every side.
        framed.fill(255);
        // The painter is a temporary and ends with this statement, so the drawing is finished
        // before the pixels are read.
        QPainter(&framed).drawImage(20, 20, img);
        // The view points into framed without copying it, so framed must live until the reading is
        // done. The row length is passed because QImage pads its rows to 4 bytes: a width of 101
        // takes 104.
        const ZXing::ImageView view(framed.constBits(), framed.width(), framed.height(),
                                    ZXing::ImageFormat::Lum, int(framed.bytesPerLine()));
        ZXing::DecodeHints hints;
        // Restricts the search to Data Matrix, so a picture holding another kind of symbol would
        // not count as read.
        hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
        const auto result = ZXing::ReadBarcode(view, hints);
        QVERIFY(result.isValid());
        QCOMPARE(QString::fromStdString(result.text()), u"https://maker.example"_s);
    }

    void versionIsCompiledIn()
    {
        // Four groups of digits parted by dots, as in 1.2.3.4. The anchors refuse any prefix or
        // suffix, and an empty version fails too.
        QVERIFY(
            QRegularExpression(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_s).match(Shoes::GetFileVersion()).hasMatch());
    }
};

// The Q_OBJECT class lives in this .cpp, so the moc file has to be included below it: the
// generated code needs the full class, and without it the slots could not be found and run.
TEXTORIAN_TEST_MAIN(TestMarkirovka)
#include "tst_markirovka.moc"
