#include "CardFormHost.h"
#include "GroupForms.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kInn = u"7707083893"_s;

// The editor's text, an edit's or a memo's.
QString textOf(const QWidget* editor)
{
    if (auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    return qobject_cast<const QPlainTextEdit*>(editor)->toPlainText();
}

// Where the editor takes the mouse and drops: a memo's viewport, an edit itself.
QWidget* surface(QWidget* editor)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        return memo->viewport();
    return editor;
}

// The editor's own menu, as the right button opens it, with its "Paste" chosen by its
// letter.
void pasteFromMenu(QWidget* editor)
{
    QTimer::singleShot(0, editor, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_P);
    });
    QWidget* at = surface(editor);
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(4, 4), at->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(at, &open);
}

// The text dragged from another program and let go over the editor.
void drop(QWidget* editor, const QString& text)
{
    QWidget* at = surface(editor);
    QMimeData data;
    data.setText(text);
    const QPointF point(4, 4);
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(at, &enter);
    QDragMoveEvent move(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(at, &move);
    QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(at, &dropped);
}

} // namespace

// Text that arrives in a card form's editor by any road (Ctrl+V, Shift+Insert, the
// editor's menu, the middle button's paste of the selection, a drop) is held to the
// editor's own bound at once, and the user is told that bound: "Артикул" keeps 50
// characters, a memo as many as the catalogue takes, a count says it takes digits.
class TestEditorPaste : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNkCardForm> form;

private slots:
    void init() { startSession(); }
    void cleanup()
    {
        form.reset();
        forgetForms();
        endSession();
    }

    void everyRoadIsBoundedAlike_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("told");
        // Longer than any editor's bound.
        const QString words = u"Хлопок 95%, эластан 5% "_s.repeated(3000);
        const QString digits = u"0123456789"_s.repeated(10);
        const QString cut = u"Вставленный текст длиннее допустимого: поле принимает не более %1 символов, "
                            u"остальное не вставлено"_s;
        const QString cutDigits = u"Вставленный текст длиннее допустимого: поле принимает только цифры, не "
                                  u"более %1, остальное не вставлено"_s;
        const QString notDigits = u"Поле принимает только цифры: вставленный текст не вставлен"_s;
        for (const QString& road :
             {u"Ctrl+V"_s, u"Shift+Insert"_s, u"menu"_s, u"middle button"_s, u"drop"_s}) {
            const auto row = [&road](const QString& what) { return qPrintable(what + u" / "_s + road); };
            QTest::newRow(row(u"Состав изделия"_s))
                << u"lp"_s << u"mmSostav"_s << road << words << 4000 << cut.arg(4000);
            QTest::newRow(row(u"Артикул"_s))
                << u"lp"_s << u"edArtikul"_s << road << words << 50 << cut.arg(50);
            QTest::newRow(row(u"count, digits"_s))
                << u"bio"_s << u"edKolUpak"_s << road << digits << 50 << cutDigits.arg(50);
            QTest::newRow(row(u"count, letters"_s))
                << u"bio"_s << u"edKolUpak"_s << road << u"12 шт"_s << 0 << notDigits;
        }
    }
    void everyRoadIsBoundedAlike()
    {
        QFETCH(QString, group);
        QFETCH(QString, editor);
        QFETCH(QString, road);
        QFETCH(QString, pasted);
        QFETCH(int, kept);
        QFETCH(QString, told);
        if (road == "middle button"_L1 && !QApplication::clipboard()->supportsSelection())
            QSKIP("no selection to paste on this platform");
        form = newForm(group);
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
        form->show();
        form->FormActivate();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QWidget* box = form->findChild<QWidget*>(editor);
        QVERIFY(box);
        auto* pages = form->findChild<QTabWidget*>(u"PageControl1"_s);
        for (int page = 0; pages && !box->isVisible() && page < pages->count(); ++page)
            pages->setCurrentIndex(page);
        QVERIFY(box->isVisible() && box->isEnabled());
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->clear();
        else
            qobject_cast<QPlainTextEdit*>(box)->clear();
        QTest::mouseClick(surface(box), Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(box->hasFocus());
        prompt->clearRecord();

        QApplication::clipboard()->setText(pasted);
        if (road == "Ctrl+V"_L1) {
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (road == "Shift+Insert"_L1) {
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (road == "menu"_L1) {
            pasteFromMenu(box);
        } else if (road == "middle button"_L1) {
            QApplication::clipboard()->setText(u"другое"_s);
            QApplication::clipboard()->setText(pasted, QClipboard::Selection);
            QTest::mouseClick(surface(box), Qt::MiddleButton, {}, QPoint(4, 4));
        } else {
            drop(box, pasted);
        }
        QCOMPARE(textOf(box).size(), kept);
        QCOMPARE(textOf(box), pasted.left(kept));
        QCOMPARE(prompt->texts(), QStringList{told});
    }
};

TEXTORIAN_TEST_MAIN(TestEditorPaste)
#include "tst_editorpaste.moc"
