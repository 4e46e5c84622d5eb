/*
 * Drives the label designer window as a user would, with mouse and key events on its canvas and
 * panel, and checks the template it edits. A Designer owns both the template and the window
 * working on it, so a test acts on widgets and then reads the result directly from the template.
 * Expected positions are in millimetres and hold because the zoom makes the 0.1 mm grid fall on
 * whole pixels. Dialogs are answered by a scripted prompt and files go to a temporary home, both
 * renewed around each test run.
 */
#include "labels/LabelDesigner.h"
#include "labels/LabelTemplate.h"
#include "platform/AtomicFile.h"
#include "support/PromptFixture.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

using namespace Qt::StringLiterals;
using labels::LabelDesignerCanvas;
using labels::LabelDesignerWindow;
using labels::LabelTemplate;

namespace {

// The field names offered in the window's list, from which a double click inserts one into the
// text in square brackets.
const QStringList kFields = {u"GTIN"_s, u"KM"_s, u"Vid"_s, u"Prz"_s, u"Nm"_s};

// The 58x40 layout in a designer at 10 pixels per millimetre, where every 0.1 mm
// is one whole pixel, so that mouse positions land exactly on the grid.
struct Designer
{
    // Declared before the window, which works on this very object: members are destroyed in
    // reverse order, so the window goes first. For the same reason a Designer has to stay where it
    // was built.
    LabelTemplate tmpl;
    std::unique_ptr<LabelDesignerWindow> window;

    // With an empty path the window has no file yet, and saving has to ask for one.
    explicit Designer(const QString& filePath = {})
    {
        QString error;
        // A constructor cannot end the test the way QVERIFY does, so a layout that fails to load
        // aborts the program.
        if (!LabelTemplate::loadFile(QStringLiteral(LABEL_LAYOUT_DIR "/mark58x40.fr3"), tmpl, &error))
            qFatal("layout: %s", qPrintable(error));
        window = std::make_unique<LabelDesignerWindow>(tmpl, kFields, filePath);
        window->setZoom(10);
        window->show();
    }
    LabelDesignerCanvas* canvas() const { return window->canvas(); }
    // Rounds to the nearest pixel; at this zoom a multiple of 0.1 mm loses nothing by it.
    QPoint at(QPointF mm) const { return canvas()->toPixel(mm).toPoint(); }
    template <class W> W* child(const char* name) const
    {
        // Finds a widget by its object name. An unknown name or a wrong type gives null, which
        // callers here do not check.
        return window->findChild<W*>(QString::fromLatin1(name));
    }
    // Returns a copy of the rectangle as it is now. The object must exist, since find() gives null
    // for an unknown name.
    QRectF rect(const QString& name) const { return tmpl.find(name)->rect; }
    // Press, two moves and release, all in canvas pixels. The stop halfway makes the canvas follow
    // a drag in steps, so a step that added up wrongly would show in the final position.
    void drag(QPoint from, QPoint to) const
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas(), (from + to) / 2);
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    }
    // Dark pixels of the drawn label inside a box (millimetres), frames left out.
    int inkIn(const QRectF& mm) const
    {
        const QImage image = canvas()->grab().toImage();
        // Three pixels, or 0.3 mm at this zoom, are taken off each side so that a frame along the
        // edge is not counted as ink.
        const QRect box = QRectF(canvas()->toPixel(mm.topLeft()), canvas()->toPixel(mm.bottomRight()))
                              .toRect()
                              .adjusted(3, 3, -3, -3);
        int ink = 0;
        // QRect::bottom() and right() are the last pixels inside, so the loops include them.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    }
};

} // namespace

// PromptFixture supplies the scripted prompt and the temporary home. Qt Test calls init() and
// cleanup() around every data row, so no row sees files or answers of another.
class TestLabelDesigner : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

private slots:
    void init() { startSession(); }
    void cleanup()
    {
        // The write failure is a global switch set by one test. Clearing it here covers a test
        // that stopped at a failed check too, before the session is closed.
        platform::testing::clearWriteFailure();
        endSession();
    }

    void clickSelectsTopmostObject_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("selected");
        QTest::newRow("picture") << QPointF(14, 14) << u"Picture1"_s;
        // [Pr3] lies over the [Vid] line and is drawn after it.
        QTest::newRow("covered text") << QPointF(41, 15) << u"Memo6"_s;
        QTest::newRow("bottom line") << QPointF(5, 33) << u"Memo7"_s;
        // A point on the label that no object covers; the empty name stands for no selection.
        QTest::newRow("empty corner") << QPointF(1, 38) << QString();
    }
    // After a click the canvas, the object list, the size field and the Delete button must agree
    // on the selection.
    void clickSelectsTopmostObject()
    {
        QFETCH(QPointF, point);
        QFETCH(QString, selected);
        Designer d;
        // Something else is selected beforehand, so the empty corner has to clear a selection and
        // not merely leave none.
        d.window->selectObject(u"Memo4"_s);
        QTest::mouseClick(d.canvas(), Qt::LeftButton, {}, d.at(point));
        QCOMPARE(d.window->selectedObject(), selected);
        auto* list = d.child<QListWidget>("lbObjects");
        // Without a selection the list has no current item, hence the test for null.
        QCOMPARE(list->currentItem() ? list->currentItem()->text() : QString(), selected);
        if (!selected.isEmpty())
            QCOMPARE(d.child<QDoubleSpinBox>("edWidth")->value(), d.rect(selected).width());
        QCOMPARE(d.child<QPushButton>("btnDelete")->isEnabled(), !selected.isEmpty());
    }

    void dragMovesObject_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<double>("startLeft"); // 0: as the layout has it
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<QRectF>("expected");
        // From 3, 3 by 5 and 2 to 8, 5; the size of 22 x 22 is kept.
        QTest::newRow("right and down") << u"Picture1"_s << 0.0 << QPointF(5, 2) << QRectF(8, 5, 22, 22);
        QTest::newRow("up") << u"Memo1"_s << 0.0 << QPointF(2, -1.2) << QRectF(5, 25.3, 25, 3.8);
        // An object off the grid lands on it.
        QTest::newRow("snaps") << u"Picture1"_s << 3.04 << QPointF(1, 0) << QRectF(4, 3, 22, 22);
    }
    // Drags an object by its centre. In the last row the left edge starts at 3.04 and moves by 1;
    // the 4.04 is snapped to 4, so it is the resulting position that lands on the grid, not the
    // distance.
    void dragMovesObject()
    {
        QFETCH(QString, object);
        QFETCH(double, startLeft);
        QFETCH(QPointF, by);
        QFETCH(QRectF, expected);
        Designer d;
        if (startLeft > 0) {
            d.tmpl.find(object)->rect.moveLeft(startLeft);
            // The rectangle was changed behind the canvas's back, so it has to be told before it
            // handles the mouse.
            d.canvas()->templateChanged();
        }
        const QPointF grip = d.rect(object).center();
        d.drag(d.at(grip), d.at(grip + by));
        QCOMPARE(d.window->selectedObject(), object);
        QCOMPARE(d.rect(object), expected);
        // The panel has to follow a change made on the canvas.
        QCOMPARE(d.child<QDoubleSpinBox>("edLeft")->value(), expected.left());
        QCOMPARE(d.child<QDoubleSpinBox>("edTop")->value(), expected.top());

        // A click without a move leaves the object where it is.
        QTest::mouseClick(d.canvas(), Qt::LeftButton, {}, d.at(d.rect(object).center()));
        QCOMPARE(d.rect(object), expected);
    }

    void handleResizesObject_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<QRectF>("expected");
        // Picture1 stands at 3, 3 with 22 x 22.
        QTest::newRow("bottom right")
            << int(LabelDesignerCanvas::BottomRight) << QPointF(2, 1) << QRectF(3, 3, 24, 23);
        // A side handle follows one axis: the left edge goes from 3 to 2, the width grows to 23,
        // and the 5 mm downwards are ignored.
        QTest::newRow("left") << int(LabelDesignerCanvas::Left) << QPointF(-1, 5) << QRectF(2, 3, 23, 22);
        // A corner moves two edges while the opposite corner stays at 25, 25, leaving 20.5 x 21.5.
        QTest::newRow("top left") << int(LabelDesignerCanvas::TopLeft) << QPointF(1.5, 0.5)
                                  << QRectF(4.5, 3.5, 20.5, 21.5);
        // Dragged 30 mm down, the top would pass the bottom at 25. It stops 1 mm short, at 24, and
        // the rectangle does not turn over.
        QTest::newRow("top past bottom")
            << int(LabelDesignerCanvas::Top) << QPointF(0, 30) << QRectF(3, 24, 22, 1);
        // The same limit on the other axis: the left edge stays at 3 and the width ends at 1.
        QTest::newRow("right past left")
            << int(LabelDesignerCanvas::Right) << QPointF(-40, 0) << QRectF(3, 3, 1, 22);
    }
    void handleResizesObject()
    {
        QFETCH(int, handle);
        QFETCH(QPointF, by);
        QFETCH(QRectF, expected);
        Designer d;
        // Selection comes first, as the handle position asked for next is that of the selected
        // object.
        QVERIFY(d.window->selectObject(u"Picture1"_s));
        const QPointF grip = d.canvas()->handlePosition(LabelDesignerCanvas::Handle(handle));
        // The handle position is already in pixels while the distance is in millimetres, so it is
        // scaled by the zoom: 2 mm are 20 pixels.
        d.drag(grip.toPoint(), (grip + by * d.canvas()->zoom()).toPoint());
        QCOMPARE(d.rect(u"Picture1"_s), expected);
        QCOMPARE(d.child<QDoubleSpinBox>("edHeight")->value(), expected.height());
    }

    void arrowKeysNudge_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QPointF>("topLeft");
        // Memo1 stands at 3, 26.5.
        QTest::newRow("right") << int(Qt::Key_Right) << false << 1 << QPointF(3.1, 26.5);
        // A plain arrow key moves by 0.1 mm: three presses take 3 to 2.7.
        QTest::newRow("left thrice") << int(Qt::Key_Left) << false << 3 << QPointF(2.7, 26.5);
        QTest::newRow("shift down") << int(Qt::Key_Down) << true << 1 << QPointF(3, 27.5);
        // With Shift the step is 1 mm, so two presses take 26.5 to 24.5.
        QTest::newRow("shift up twice") << int(Qt::Key_Up) << true << 2 << QPointF(3, 24.5);
    }
    void arrowKeysNudge()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, presses);
        QFETCH(QPointF, topLeft);
        Designer d;
        QVERIFY(d.window->selectObject(u"Memo1"_s));
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(d.canvas(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        // The size is compared as well: nudging must not stretch the object.
        QCOMPARE(d.rect(u"Memo1"_s), QRectF(topLeft, QSizeF(25, 3.8)));
        QCOMPARE(d.child<QDoubleSpinBox>("edLeft")->value(), topLeft.x());
    }

    // The text, a field inserted at the cursor, a line break, and the other
    // properties go straight into the caller's template and onto the canvas.
    void panelEditsTheCallersTemplate()
    {
        Designer d;
        QTest::mouseClick(d.canvas(), Qt::LeftButton, {}, d.at(QPointF(10, 28)));
        QCOMPARE(d.window->selectedObject(), u"Memo1"_s);
        auto* text = d.child<QPlainTextEdit>("memText");
        QCOMPARE(text->toPlainText(), u"(01) [GTIN]"_s);
        // Kept as a copy, because the width is changed further down and the later ink check needs
        // the original area.
        const QRectF memo1 = d.rect(u"Memo1"_s);
        // Proves that the text is drawn at first, without which finding no ink after hiding it
        // would mean nothing.
        QVERIFY(d.inkIn(memo1) > 0);

        // Cursor after "(01)": a field goes in there, not at the end.
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(4);
        text->setTextCursor(cursor);
        auto* fields = d.child<QListWidget>("lbFields");
        QListWidgetItem* km = fields->findItems(u"KM"_s, Qt::MatchExactly).value(0);
        QVERIFY(km);
        // The list scrolls inside its viewport: item rectangles are in viewport coordinates, and
        // the mouse events must go there too.
        const QPoint kmAt = fields->visualItemRect(km).center();
        // A full double click consists of several events. The whole sequence may insert the field
        // once only, as the text compared below shows.
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, kmAt);
        QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, kmAt);
        QTest::mouseRelease(fields->viewport(), Qt::LeftButton, {}, kmAt);
        QCOMPARE(d.tmpl.find(u"Memo1"_s)->text, u"(01)[KM] [GTIN]"_s);
        QTest::keyClick(text, Qt::Key_End);
        // The editor's line break is stored in the template as a carriage return and a line feed.
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, u"ok"_s);
        QCOMPARE(d.tmpl.find(u"Memo1"_s)->text, u"(01)[KM] [GTIN]\r\nok"_s);

        d.child<QSpinBox>("edFontSize")->setValue(9);
        d.child<QCheckBox>("cbBold")->setChecked(false);
        auto* align = d.child<QComboBox>("cbHAlign");
        // The entry is looked up by its caption, so the test does not depend on the order of the
        // alignments.
        align->setCurrentIndex(align->findText(u"Вправо"_s));
        d.child<QDoubleSpinBox>("edWidth")->setValue(30.4);
        // A reference into the template, good while no object is added or removed; the edits here
        // only change properties.
        const labels::LabelObject& o = *d.tmpl.find(u"Memo1"_s);
        QCOMPARE(o.font.pointSize(), 9);
        QCOMPARE(o.font.bold, false);
        QCOMPARE(o.hAlign, Qt::AlignRight);
        // Only the width differs from the layout's 25; position and height are untouched.
        QCOMPARE(o.rect, QRectF(3, 26.5, 30.4, 3.8));

        d.child<QCheckBox>("cbVisible")->setChecked(false);
        QCOMPARE(d.tmpl.find(u"Memo1"_s)->visible, false);
        QCOMPARE(d.inkIn(memo1), 0);

        d.child<QDoubleSpinBox>("edBandHeight")->setValue(30);
        d.child<QDoubleSpinBox>("edPageWidth")->setValue(60);
        QCOMPARE(d.tmpl.bandHeight, 30.0);
        QCOMPARE(d.tmpl.pageWidth, 60.0);
        // The label on the canvas is as wide as the page but as high as the band, not the page.
        QCOMPARE(d.canvas()->labelSize(), QSizeF(60, 30));

        // Saves a picture of the window when the variable names a folder. The text is made visible
        // again for it; no check depends on this part.
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS")) {
            d.child<QCheckBox>("cbVisible")->setChecked(true);
            d.window->grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"LabelDesigner.png"_s));
        }
    }

    void addAndDeleteObjects()
    {
        Designer d;
        const size_t before = d.tmpl.objects.size();
        QTest::mouseClick(d.child<QPushButton>("btnAddText"), Qt::LeftButton);
        QCOMPARE(d.tmpl.objects.size(), before + 1);
        // The first name the layout does not use yet.
        QCOMPARE(d.window->selectedObject(), u"Memo2"_s);
        // New objects go to the end of the list, which also puts them on top, as later objects are
        // drawn over earlier ones.
        QCOMPARE(d.tmpl.objects.back().kind, labels::LabelObjectKind::Memo);
        // Typed without clearing the field first: the result is exactly this word, so a new object
        // may not leave default text in front of it.
        QTest::keyClicks(d.child<QPlainTextEdit>("memText"), u"Price"_s);
        QCOMPARE(d.tmpl.find(u"Memo2"_s)->text, u"Price"_s);
        QVERIFY(d.inkIn(d.rect(u"Memo2"_s)) > 0);

        // Deletes once by key and once by button. After either the name must be gone from the
        // template.
        QVERIFY(d.window->selectObject(u"Picture2"_s));
        QTest::keyClick(d.canvas(), Qt::Key_Delete);
        QVERIFY(!d.tmpl.find(u"Picture2"_s));
        QVERIFY(d.window->selectedObject().isEmpty());
        QVERIFY(d.window->selectObject(u"Memo2"_s));
        QTest::mouseClick(d.child<QPushButton>("btnDelete"), Qt::LeftButton);
        QVERIFY(!d.tmpl.find(u"Memo2"_s));
        // One object added and two deleted leave one fewer than at the start, in the template and
        // in the list alike.
        QCOMPARE(d.tmpl.objects.size(), before - 1);
        QCOMPARE(d.child<QListWidget>("lbObjects")->count(), int(before - 1));
    }

    void saveAsWritesAFileThatLoadsBack_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // The extension is added when missing; the other rows show that an existing one is kept,
        // whatever its case.
        QTest::newRow("save as, no extension") << u"btnSaveAs"_s << u"mine"_s << u"mine.fr3"_s;
        QTest::newRow("save as, extension") << u"btnSaveAs"_s << u"mine.fr3"_s << u"mine.fr3"_s;
        // With no file to save to, the plain Save button has to ask just like Save As.
        QTest::newRow("save without a file") << u"btnSave"_s << u"Mine.FR3"_s << u"Mine.FR3"_s;
    }
    // Makes two edits first, a moved picture and a text with a line break, so that the reloaded
    // file shows whether fractions and line breaks survive writing.
    void saveAsWritesAFileThatLoadsBack()
    {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        Designer d;
        const QPointF grip = d.rect(u"Picture1"_s).center();
        d.drag(d.at(grip), d.at(grip + QPointF(1.3, 0.7)));
        QVERIFY(d.window->selectObject(u"Memo7"_s));
        auto* text = d.child<QPlainTextEdit>("memText");
        QTest::keyClick(text, Qt::Key_End);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, u"[Nm]"_s);
        QCOMPARE(d.tmpl.find(u"Memo7"_s)->text, u"(21) [KM]\r\n[Nm]"_s);

        // The answer is queued before the click, because the dialog opens and is answered while
        // the click is being handled.
        prompt->expectFile(home->file(chosen));
        QTest::mouseClick(d.window->findChild<QPushButton*>(button), Qt::LeftButton);
        // value(0) yields a default request if none was made, so the comparisons fail instead of
        // reading past the end.
        const platform::PromptRequest request = prompt->requests().value(0);
        QCOMPARE(request.kind, platform::PromptRequest::Kind::SaveFile);
        QCOMPARE(request.filter, u"Файлы макетов этикеток (*.fr3)|*.fr3"_s);
        // The window remembers the name actually written, extension included, and the second save
        // below depends on that.
        QCOMPARE(d.window->filePath(), home->file(written));
        LabelTemplate loaded;
        QVERIFY(LabelTemplate::loadFile(home->file(written), loaded));
        // Compares the whole template, so a property lost in writing or reading is noticed even if
        // not named here.
        QVERIFY(loaded == d.tmpl);
        QCOMPARE(loaded.find(u"Picture1"_s)->rect.topLeft(), QPointF(4.3, 3.7));

        // Save again: to the same file, without asking.
        QVERIFY(d.window->selectObject(u"Picture1"_s));
        // Moves the picture 1 mm further, from 4.3 to 5.3, so that the second save has something
        // new to write.
        QTest::keyClick(d.canvas(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::mouseClick(d.child<QPushButton>("btnSave"), Qt::LeftButton);
        // Still the one request from the first save.
        QCOMPARE(prompt->requests().size(), 1);
        QVERIFY(LabelTemplate::loadFile(home->file(written), loaded));
        QVERIFY(loaded == d.tmpl);
        QCOMPARE(loaded.find(u"Picture1"_s)->rect.left(), 5.3);
    }

    void cancelledSaveAsWritesNothing()
    {
        // The path only names a file; nothing exists there, so the folder must still be empty at
        // the end.
        Designer d(home->file(u"given.fr3"_s));
        prompt->expectCancel();
        QTest::mouseClick(d.child<QPushButton>("btnSaveAs"), Qt::LeftButton);
        // The dialog starts from the current file, split into its folder and its name.
        QCOMPARE(prompt->requests().value(0).directory, home->path());
        QCOMPARE(prompt->requests().value(0).fileName, u"given.fr3"_s);
        // Cancelling leaves the window with the file it had.
        QCOMPARE(d.window->filePath(), home->file(u"given.fr3"_s));
        QCOMPARE(QDir(home->path()).entryList(QDir::Files), QStringList());
    }

    void saveFailureIsShownAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("failWrite");
        QTest::newRow("missing folder") << u"no/such/folder/label.fr3"_s << false;
        // The target exists in this row and writing to it fails midway, so a direct overwrite
        // would destroy the old contents.
        QTest::newRow("write breaks off") << u"label.fr3"_s << true;
    }
    // Both rows must give exactly one message naming the file, in the platform's notation for
    // paths, and leave the disk as it was.
    void saveFailureIsShownAndKeepsTheOldFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, failWrite);
        const QString path = home->file(target);
        if (failWrite)
            home->write(target, "old");
        Designer d(path);
        // Armed only after the old file has been written, since the setup itself needs a working
        // write.
        if (failWrite)
            platform::testing::failWritesAfter(10);
        QTest::mouseClick(d.child<QPushButton>("btnSave"), Qt::LeftButton);
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY2(prompt->lastText().contains(QDir::toNativeSeparators(path)), qPrintable(prompt->lastText()));
        if (failWrite)
            QCOMPARE(home->read(target), QByteArray("old"));
        else
            QVERIFY(!QFile::exists(path));
    }
};

TEXTORIAN_TEST_MAIN(TestLabelDesigner)
#include "tst_labeldesigner.moc"
