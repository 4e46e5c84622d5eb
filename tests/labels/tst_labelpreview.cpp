/*
 * Drives the label preview window and its print dialog through real clicks and keys, then compares
 * what they show with the renderer's own output and with the settings handed back. A helper
 * fixture builds a renderer from a layout on disk and notes the rows it is asked for, so a test
 * can check both the picture and how much was drawn. Free helpers turn the shown pixmap and a
 * fresh rendering into comparable images. Tests that run a modal dialog queue their clicks before
 * calling exec(), because exec() does not return until the dialog closes.
 */
#include "labels/LabelPreview.h"
#include "labels/LabelPrintDialog.h"
#include "labels/LabelRender.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using labels::LabelPreviewWindow;
using labels::LabelPrintDialog;
using labels::LabelPrintSettings;
using labels::LabelRenderer;
using labels::LabelTemplate;

// Lets the settings travel through QVariant, which addColumn and QFETCH need for the "expected"
// column. The macro has to stand at global scope, ahead of its first use.
Q_DECLARE_METATYPE(LabelPrintSettings)

namespace {

// Labels of the 58x40 layout (one label a page) whose texts and DataMatrix differ
// from row to row; every row the renderer asks for is recorded.
struct Labels
{
    // The text callback captures this, so a Labels object must stay where it was built; a moved
    // one would leave the renderer writing into the old object's set.
    explicit Labels(int count)
    {
        LabelTemplate t;
        QString error;
        // A constructor cannot use QVERIFY to leave the test, so a layout that does not load ends
        // the whole run with its message.
        if (!LabelTemplate::loadFile(QStringLiteral(LABEL_LAYOUT_DIR "/mark58x40.fr3"), t, &error))
            qFatal("layout: %s", qPrintable(error));
        renderer = std::make_unique<LabelRenderer>(
            t, count,
            [this](const QString& field, int row) {
                // Only the text callback records rows. The set folds repeats, so several fields
                // asked for on one label count once.
                rowsAsked.insert(row);
                // Texts count from 1 while rows count from 0: row 0 turns a field name into
                // "name-1".
                return field + u'-' + QString::number(row + 1);
            },
            [](int row, labels::LabelOverrides& o) {
                // The two literals join at compile time, before the row is appended, so row 3
                // encodes 010460123456789321SERIAL3.
                o.setDataMatrix(u"Picture1"_s, "0104601234567893"
                                               "21SERIAL" +
                                                   QByteArray::number(row));
            });
    }
    // Declared before the renderer and therefore destroyed after it, so the set outlives the
    // callback that fills it.
    QSet<int> rowsAsked;
    std::unique_ptr<LabelRenderer> renderer;
};

// Both sides of a comparison are brought to one pixel format, since images of different formats
// compare as unequal even when they look the same.
QImage shown(const LabelPreviewWindow& w)
{
    return w.pageView->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// Renders the page anew at the resolution the window should be using: 96 dpi times zoom times the
// screen's pixel ratio. Zoom 1.5 on a screen of ratio 2 gives 288 dpi.
QImage rendered(LabelRenderer& r, int page, double zoom, const QWidget& w)
{
    return r.renderImage(page, 96 * zoom * w.devicePixelRatioF()).convertToFormat(QImage::Format_RGB32);
}

// The page's logical size on screen.
QSizeF shownSize(const LabelPreviewWindow& w)
{
    // The pixmap counts device pixels, so dividing by its ratio gives sizes that do not depend on
    // the screen the test runs on.
    const QPixmap p = w.pageView->pixmap();
    return QSizeF(p.size()) / p.devicePixelRatio();
}

void saveScreenshot(QWidget& w, const QString& name)
{
    if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
        w.grab().save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(name));
}

// A radio button takes clicks on its circle and caption only.
void clickRadio(QRadioButton* button)
{
    // Six pixels from the left edge at half height lands on the circle; the default click in the
    // middle could miss a short caption in a wide button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Gives null for an action that has no button on the tool bar, so pass only actions that were
// added to it.
QToolButton* button(LabelPreviewWindow& w, QAction* action)
{
    return qobject_cast<QToolButton*>(w.toolBar->widgetForAction(action));
}

} // namespace

// Each test builds its own window or dialog, so no state passes from one to the next. QtTest pairs
// a slot with the one of the same name plus _data and runs it once per row.
class TestLabelPreview : public QObject
{
    Q_OBJECT

private slots:
    // ---- preview ----------------------------------------------------------------

    void navigation_data()
    {
        // "start" and "expected" count pages from 0, while the page field counts from 1: typing 4
        // leads to page 3.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("expected");
        QTest::newRow("next") << 1 << u"next"_s << 2;
        QTest::newRow("next at last page") << 4 << u"next"_s << 4;
        QTest::newRow("prior") << 3 << u"prior"_s << 2;
        QTest::newRow("prior at first page") << 0 << u"prior"_s << 0;
        QTest::newRow("first") << 3 << u"first"_s << 0;
        QTest::newRow("last") << 1 << u"last"_s << 4;
        QTest::newRow("PgDn") << 2 << u"PgDn"_s << 3;
        QTest::newRow("PgUp") << 2 << u"PgUp"_s << 1;
        QTest::newRow("PgDn at last page") << 4 << u"PgDn"_s << 4;
        QTest::newRow("Home") << 3 << u"Home"_s << 0;
        QTest::newRow("End") << 1 << u"End"_s << 4;
        QTest::newRow("typed number") << 0 << u"type 4"_s << 3;
        QTest::newRow("typed number past the last page") << 2 << u"type 9"_s << 4;
        // The keys x and y leave nothing behind, so the field holds 2 and Return goes to page 1.
        QTest::newRow("typed letters are dropped") << 4 << u"type x2y"_s << 1;
        QTest::newRow("Home in the page field edits the field") << 3 << u"field Home"_s << 3;
        QTest::newRow("set past the end") << 0 << u"set 99"_s << 4;
        QTest::newRow("set before the start") << 2 << u"set -3"_s << 0;
    }

    void navigation()
    {
        QFETCH(int, start);
        QFETCH(QString, command);
        QFETCH(int, expected);
        Labels labels(5);
        LabelPreviewWindow w(*labels.renderer);
        w.show();
        // Focus and key handling depend on the window being active, so nothing is sent before
        // that.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.pageCount(), 5);
        w.setCurrentPage(start);
        // Home and End move the cursor while the page field has focus, so the focus is first put
        // on the scroll area.
        w.scrollArea->setFocus();

        const QHash<QString, Qt::Key> keys{{u"PgDn"_s, Qt::Key_PageDown},
                                           {u"PgUp"_s, Qt::Key_PageUp},
                                           {u"Home"_s, Qt::Key_Home},
                                           {u"End"_s, Qt::Key_End}};
        const QHash<QString, QAction*> actions{{u"next"_s, w.actNext},
                                               {u"prior"_s, w.actPrior},
                                               {u"first"_s, w.actFirst},
                                               {u"last"_s, w.actLast}};
        if (keys.contains(command)) {
            QTest::keyClick(w.scrollArea, keys[command]);
        } else if (actions.contains(command)) {
            // A button disabled at the bound ignores the click.
            QTest::mouseClick(button(w, actions[command]), Qt::LeftButton);
        } else if (command.startsWith(u"type ")) {
            // Selecting the old number makes the typed one replace it; otherwise "4" typed beside
            // "1" would give a two-digit number. mid(5) cuts off "type ".
            w.edPage->setFocus();
            w.edPage->selectAll();
            QTest::keyClicks(w.edPage, command.mid(5));
            QTest::keyClick(w.edPage, Qt::Key_Return);
        } else if (command == u"field Home") {
            w.edPage->setFocus();
            QTest::keyClick(w.edPage, Qt::Key_Home);
            QCOMPARE(w.edPage->cursorPosition(), 0);
        } else {
            // What remains is "set N": mid(4) leaves the number, sign included, so "set -3" passes
            // -3.
            w.setCurrentPage(command.mid(4).toInt());
        }

        // Whatever route was taken, the page index, the field, the four actions and the picture
        // must agree. The bounds 0 and 4 come from the five labels.
        QCOMPARE(w.currentPage(), expected);
        QCOMPARE(w.edPage->text(), QString::number(expected + 1));
        QCOMPARE(w.lbPageCount->text().trimmed(), u"из 5"_s);
        QCOMPARE(w.actPrior->isEnabled(), expected > 0);
        QCOMPARE(w.actFirst->isEnabled(), expected > 0);
        QCOMPARE(w.actNext->isEnabled(), expected < 4);
        QCOMPARE(w.actLast->isEnabled(), expected < 4);
        QCOMPARE(shown(w), rendered(*labels.renderer, expected, 1.0, w));
    }

    void shownPageIsTheRenderersPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<double>("zoom");
        QTest::newRow("first page, real size") << 0 << 1.0;
        QTest::newRow("fourth page, real size") << 3 << 1.0;
        QTest::newRow("fourth page, 150%") << 3 << 1.5;
        QTest::newRow("last page, 50%") << 4 << 0.5;
    }

    void shownPageIsTheRenderersPage()
    {
        QFETCH(int, page);
        QFETCH(double, zoom);
        Labels labels(5);
        LabelPreviewWindow w(*labels.renderer);
        w.show();
        // Zoom is set before the page, so the new page has to be drawn at a zoom that is already
        // in force.
        w.setZoom(zoom);
        w.setCurrentPage(page);
        const QImage image = shown(w);
        QCOMPARE(image, rendered(*labels.renderer, page, zoom, w));
        // The pages really differ, so the comparison above tells them apart.
        QVERIFY(image != rendered(*labels.renderer, page == 0 ? 1 : 0, zoom, w));
    }

    // A hundred thousand labels: opening the preview and jumping to the end draws
    // the two pages shown and no other.
    void onlyShownPagesAreDrawn()
    {
        Labels labels(100000);
        LabelPreviewWindow w(*labels.renderer);
        w.show();
        QCOMPARE(w.pageCount(), 100000);
        QCOMPARE(w.lbPageCount->text().trimmed(), u"из 100000"_s);
        // With one label a page, the rows asked for are the pages drawn: just page 0 after
        // opening.
        QCOMPARE(labels.rowsAsked, QSet<int>{0});
        w.actLast->trigger();
        QCOMPARE(labels.rowsAsked, (QSet<int>{0, 99999}));
        // A zoom redraws the page shown only.
        labels.rowsAsked.clear();
        w.actZoomIn->trigger();
        QCOMPARE(labels.rowsAsked, QSet<int>{99999});
    }

    void zoom()
    {
        Labels labels(5);
        LabelPreviewWindow w(*labels.renderer);
        w.resize(800, 600);
        w.show();
        QCOMPARE(w.zoom(), 1.0);
        QCOMPARE(w.lbZoom->text(), u"100%"_s);
        // 58 x 40 mm at 96 dpi.
        const QSizeF real(58 / 25.4 * 96, 40 / 25.4 * 96);
        // 58 mm comes to about 219.2 pixels and 40 mm to about 151.2, while a pixmap has whole
        // pixels, hence the slack of one.
        QVERIFY(std::abs(shownSize(w).width() - real.width()) <= 1);
        QVERIFY(std::abs(shownSize(w).height() - real.height()) <= 1);

        w.setZoom(2.0);
        QVERIFY(std::abs(shownSize(w).width() - 2 * real.width()) <= 1);
        QVERIFY(std::abs(shownSize(w).height() - 2 * real.height()) <= 1);

        w.actZoomIn->trigger();
        QVERIFY(w.zoom() > 2.0);
        // The extra pixel puts the growth beyond the rounding slack allowed above.
        QVERIFY(shownSize(w).width() > 2 * real.width() + 1);
        // One step in and two steps out end below 2.0, which shows that the steps out really undo
        // the step in.
        w.actZoomOut->trigger();
        w.actZoomOut->trigger();
        QVERIFY(w.zoom() < 2.0);
        QCOMPARE(w.lbZoom->text(), u"%1%"_s.arg(std::lround(w.zoom() * 100)));
        w.actZoom100->trigger();
        QCOMPARE(w.zoom(), 1.0);
        QCOMPARE(shown(w), rendered(*labels.renderer, 0, 1.0, w));

        // Bounds: the buttons stop at them.
        w.setZoom(1000);
        // A request outside the range is clamped, not refused, and the button that would go
        // further is disabled.
        QCOMPARE(w.zoom(), LabelPreviewWindow::kMaxZoom);
        QVERIFY(!w.actZoomIn->isEnabled());
        w.setZoom(0);
        QCOMPARE(w.zoom(), LabelPreviewWindow::kMinZoom);
        QVERIFY(!w.actZoomOut->isEnabled());

        // Fit page: the whole page in view, touching the view on one side, and
        // following the window's size.
        const auto fits = [&w] {
            QCoreApplication::processEvents(); // the scroll bars go on their own time
            // The viewport is the area left after the scroll bars, so a bar that stays visible
            // shrinks the room the page must fit.
            const QSize room = w.scrollArea->viewport()->size();
            const QSize page = w.pageView->size();
            return page.width() <= room.width() && page.height() <= room.height() &&
                   (room.width() - page.width() <= 2 || room.height() - page.height() <= 2);
        };
        w.actZoomFit->trigger();
        // The width allows at most about 800 / 219.2 = 3.6, so 2.0 leaves ample margin for frame
        // and tool bar.
        QVERIFY(w.zoom() > 2.0); // a 58 mm label in an 800-pixel window
        QVERIFY(fits());
        const double fitted = w.zoom();
        w.resize(500, 400);
        // Read straight after the resize, before fits() processes events, so the new fit must come
        // with the resize itself.
        QVERIFY(w.zoom() < fitted);
        QVERIFY(fits());
        // Any other zoom ends the fitting.
        w.actZoom100->trigger();
        w.resize(800, 600);
        QCOMPARE(w.zoom(), 1.0);
    }

    void commandsOfTheCaller()
    {
        Labels labels(5);
        LabelPreviewWindow w(*labels.renderer);
        int prints = 0;
        w.onPrint = [&prints] { ++prints; };
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(button(w, w.actPrint)->isVisible());
        QVERIFY(!button(w, w.actExportPdf)->isVisible()); // no export command given

        QTest::mouseClick(button(w, w.actPrint), Qt::LeftButton);
        QCOMPARE(prints, 1);
        // Ctrl+P is sent to the scroll area, not to the button, and must still reach the print
        // command.
        QTest::keyClick(w.scrollArea, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(prints, 2);

        int exports = 0;
        w.onExportPdf = [&exports] { ++exports; };
        w.onPrint = nullptr;
        // The commands are exchanged and the window shown again before the buttons are checked, so
        // the test covers button visibility as of showing, not a change while visible.
        w.hide();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(!button(w, w.actPrint)->isVisible());
        QTest::keyClick(w.scrollArea, Qt::Key_P, Qt::ControlModifier); // no print command: nothing
        QTest::mouseClick(button(w, w.actExportPdf), Qt::LeftButton);
        QCOMPARE(exports, 1);
        QCOMPARE(prints, 2);
    }

    // Shown with exec(): modal, in the place the caller gave, and closed by Esc or
    // the close button.
    void modalInTheCallersPlace_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("Esc") << true;
        QTest::newRow("close button") << false;
    }

    void modalInTheCallersPlace()
    {
        QFETCH(bool, byEsc);
        Labels labels(5);
        LabelPreviewWindow w(*labels.renderer);
        const QRect place(40, 50, 640, 480);
        w.setGeometry(place);
        int commands = 0;
        w.onPrint = [&commands] { ++commands; };
        w.onExportPdf = [&commands] { ++commands; };
        QRect seen;
        bool modal = false;
        // Queued before exec(), this runs inside the dialog's own event loop. It only stores what
        // it sees: a failed QCOMPARE in a lambda would leave just the lambda, so the checks wait
        // until exec() has returned.
        QTimer::singleShot(0, &w, [&] {
            seen = w.geometry();
            modal = QApplication::activeModalWidget() == &w;
            saveScreenshot(w, u"LabelPreview.png"_s);
            if (byEsc) {
                w.edPage->setFocus(); // the page field lets Esc through
                QTest::keyClick(w.edPage, Qt::Key_Escape);
            } else
                QTest::mouseClick(button(w, w.actClose), Qt::LeftButton);
        });
        // Both ways of closing must give Rejected, and the shared counter shows that neither sets
        // off a command.
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QVERIFY(modal);
        QCOMPARE(seen, place);
        QCOMPARE(commands, 0);
        QCOMPARE(w.zoom(), 1.0);
        QVERIFY(!w.isVisible());
    }

    // ---- print dialog -----------------------------------------------------------

    void printDialog_data()
    {
        QTest::addColumn<QString>("given");   // the printer of the settings given
        QTest::addColumn<QString>("printer"); // chosen, empty: left as selected
        QTest::addColumn<QString>("copies");  // typed into the copies box
        QTest::addColumn<QString>("pages");   // "all", "current" or the typed numbers
        QTest::addColumn<LabelPrintSettings>("expected");
        QTest::newRow("defaults") << u"Beta"_s << QString() << QString() << u"all"_s
                                  << LabelPrintSettings{u"Beta"_s, 1, QString()};
        QTest::newRow("other printer, copies") << u"Beta"_s << u"Gamma"_s << u"12"_s << u"all"_s
                                               << LabelPrintSettings{u"Gamma"_s, 12, QString()};
        // The dialog gets the current page as index 2, and the settings name it as "3".
        QTest::newRow("current page")
            << u"Alpha"_s << QString() << u"2"_s << u"current"_s << LabelPrintSettings{u"Alpha"_s, 2, u"3"_s};
        QTest::newRow("numbers") << u"Beta"_s << QString() << QString() << u"1-2, 4"_s
                                 << LabelPrintSettings{u"Beta"_s, 1, u"1-2, 4"_s};
        // The keys a, b and the semicolon are dropped, which leaves 1-3,5.
        QTest::newRow("letters are not typed") << u"Beta"_s << QString() << QString() << u"1a-b3;,5"_s
                                               << LabelPrintSettings{u"Beta"_s, 1, u"1-3,5"_s};
        // Zeta is not among the printers, so the first one is chosen. Of the typed 5000 the box
        // keeps 500, as the last digit is not taken.
        QTest::newRow("unknown printer given: first") << u"Zeta"_s << QString() << u"5000"_s << u"all"_s
                                                      << LabelPrintSettings{u"Alpha"_s, 500, QString()};
    }

    void printDialog()
    {
        QFETCH(QString, given);
        QFETCH(QString, printer);
        QFETCH(QString, copies);
        QFETCH(QString, pages);
        QFETCH(LabelPrintSettings, expected);
        // The settings given are followed by the current page, counted from 0, the number of pages
        // and the printers to offer.
        LabelPrintDialog d(LabelPrintSettings{given, 1, QString()}, 2, 5, nullptr,
                           {u"Alpha"_s, u"Beta"_s, u"Gamma"_s});
        QCOMPARE(d.windowTitle(), u"Печать"_s);
        QTimer::singleShot(0, &d, [&] {
            if (!printer.isEmpty())
                d.cbPrinter->setCurrentText(printer);
            if (!copies.isEmpty()) {
                // Without the selection the typed digits would join the 1 already in the box.
                d.seCopies->selectAll();
                QTest::keyClicks(d.seCopies, copies);
            }
            if (pages == u"current")
                clickRadio(d.rbCurrent);
            else if (pages != u"all")
                QTest::keyClicks(d.edNumbers, pages); // typing chooses "Номера:"
            saveScreenshot(d, u"LabelPrintDialog.png"_s);
            QTest::mouseClick(d.btnOk, Qt::LeftButton);
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        const LabelPrintSettings s = d.settings();
        // Compared field by field, so a failure names the part that differs.
        QCOMPARE(s.printer, expected.printer);
        QCOMPARE(s.copies, expected.copies);
        QCOMPARE(s.pageNumbers, expected.pageNumbers);
    }

    void printDialogStartsFromTheSettings()
    {
        LabelPrintDialog d(LabelPrintSettings{u"Gamma"_s, 7, u"2-3"_s}, 0, 5, nullptr,
                           {u"Alpha"_s, u"Beta"_s, u"Gamma"_s});
        QCOMPARE(d.cbPrinter->currentText(), u"Gamma"_s);
        QCOMPARE(d.seCopies->value(), 7);
        // Page numbers in the settings select this choice by themselves; the current page given
        // plays no part.
        QVERIFY(d.rbNumbers->isChecked());
        QCOMPARE(d.edNumbers->text(), u"2-3"_s);
        QCOMPARE(d.rbAll->text(), u"Все"_s);
        QCOMPARE(d.rbCurrent->text(), u"Текущая"_s);
        QCOMPARE(d.rbNumbers->text(), u"Номера:"_s);
        QCOMPARE(d.btnOk->text(), u"ОК"_s);
        QCOMPARE(d.btnCancel->text(), u"Отмена"_s);

        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.btnCancel, Qt::LeftButton); });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
    }

    void printDialogWithoutPrinters()
    {
        LabelPrintDialog d(LabelPrintSettings{}, 0, 5, nullptr, {});
        // An empty list does not ensure an empty box, so the check is skipped where printers turn
        // up anyway.
        if (d.cbPrinter->count() > 0)
            QSKIP("this machine has printers");
        QVERIFY(!d.btnOk->isEnabled());
    }

    // OK takes only numbers that are well formed and name a page (5 pages).
    void pageNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("range") << u"1-3"_s << true;
        QTest::newRow("one page") << u"5"_s << true;
        QTest::newRow("list") << u"1,3,5"_s << true;
        QTest::newRow("blanks") << u" 2 - 4 , 1 "_s << true;
        // Accepted because part of the range exists: of 3-9, pages 3 to 5 do.
        QTest::newRow("range past the end") << u"3-9"_s << true;
        QTest::newRow("some pages past the end") << u"5,9"_s << true;
        QTest::newRow("empty parts") << u"1,,2,"_s << true;
        QTest::newRow("empty") << u""_s << false;
        QTest::newRow("only past the end") << u"6"_s << false;
        QTest::newRow("zero") << u"0"_s << false;
        QTest::newRow("backwards") << u"3-1"_s << false;
        QTest::newRow("open end") << u"4-"_s << false;
        QTest::newRow("open start") << u"-2"_s << false;
        QTest::newRow("two dashes") << u"1-2-3"_s << false;
        // Blanks may surround numbers, dashes and commas, but may not split a number.
        QTest::newRow("blank inside a number") << u"1 2"_s << false;
        // Larger than a 32-bit int can hold; it must be refused, not wrapped round to some page.
        QTest::newRow("huge number") << u"99999999999"_s << false;
    }

    void pageNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        LabelPrintDialog d(LabelPrintSettings{}, 0, 5, nullptr, {u"Alpha"_s});
        d.show();
        clickRadio(d.rbNumbers);
        // Set in one go instead of typed, so the whole text reaches the check without passing
        // through the key filter.
        d.edNumbers->setText(text);
        QCOMPARE(d.btnOk->isEnabled(), accepted);
        // The other choices do not depend on the numbers field.
        clickRadio(d.rbAll);
        // The text is still in the field, so for the refused rows this shows OK coming back once
        // the numbers no longer count.
        QVERIFY(d.btnOk->isEnabled());
    }
};

// The class with Q_OBJECT lives in a .cpp, so its moc output is included below; without it the
// class would not link.
TEXTORIAN_TEST_MAIN(TestLabelPreview)
#include "tst_labelpreview.moc"
