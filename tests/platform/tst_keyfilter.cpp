/*
 * Sends key events to a line edit filtered by isDigitOrBackspace and checks the text, clipboard
 * and focus that result. Before each test a fresh, active window gets two fields: the filtered one
 * and a plain one that serves as the target when focus moves on.
 */
#include "platform/KeyFilter.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

// A number field drops the printable characters it does not take and nothing else:
// moving on with Tab, Enter, Delete and the editing shortcuts work as in any field.
class TestKeyFilter : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    QLineEdit* digits = nullptr;
    QLineEdit* next = nullptr;

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        digits = new QLineEdit(window.get());
        next = new QLineEdit(window.get());
        layout->addWidget(digits);
        layout->addWidget(next);
        platform::filterTypedKeys(digits, platform::isDigitOrBackspace);
        window->show();
        window->activateWindow();
        // Keyboard focus needs an active window, so activation is awaited before setFocus; a
        // failure here ends init and the test function is not run.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        digits->setFocus();
        QTRY_VERIFY(digits->hasFocus());
    }
    // Deleting the window deletes both fields, so digits and next dangle until the next init.
    void cleanup() { window.reset(); }

    void dropsOnlyWhatItDoesNotTake()
    {
        // Of the five characters typed, the letter, the blank and the comma are dropped, leaving
        // 57.
        QTest::keyClicks(digits, u"5a7 ,"_s);
        QCOMPARE(digits->text(), u"57"_s);
        QTest::keyClick(digits, Qt::Key_Backspace);
        QCOMPARE(digits->text(), u"5"_s);
    }

    void selectAllThenTypeReplaces()
    {
        QTest::keyClicks(digits, u"5"_s);
        // If the filter swallowed Ctrl+A, the 5 would stay and the text would read 510.
        QTest::keyClick(digits, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(digits, u"10"_s);
        QCOMPARE(digits->text(), u"10"_s);
    }

    void editingShortcutsAndDelete()
    {
        QTest::keyClicks(digits, u"123"_s);
        QTest::keyClick(digits, Qt::Key_Home);
        QTest::keyClick(digits, Qt::Key_Delete);
        QCOMPARE(digits->text(), u"23"_s);
        QTest::keyClick(digits, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(digits, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(digits->text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), u"23"_s);
        QTest::keyClick(digits, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(digits->text(), u"23"_s);
        // End drops any selection left by the undo, so the paste appends to 23 instead of
        // replacing it.
        QTest::keyClick(digits, Qt::Key_End);
        QTest::keyClick(digits, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(digits->text(), u"2323"_s);
    }

    void enterAndTabMoveOn()
    {
        QSignalSpy entered(digits, &QLineEdit::returnPressed);
        QTest::keyClick(digits, Qt::Key_Return);
        QCOMPARE(entered.size(), 1);
        QTest::keyClick(digits, Qt::Key_Tab);
        QTRY_VERIFY(next->hasFocus());
    }
};

TEXTORIAN_TEST_MAIN(TestKeyFilter)
#include "tst_keyfilter.moc"
