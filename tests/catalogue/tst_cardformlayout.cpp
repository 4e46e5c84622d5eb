#include "app/Forms.h"
#include "app/Markirovka.h"
#include "catalogue/core/NkCardForm.h"
#include "common/GroupForms.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

const QSize kScreen(1280, 1024);

QString nameOf(const QWidget* w)
{
    QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += u" \""_s + b->text() + u'"';
    else if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
        name += u" \""_s + l->text() + u'"';
    return name;
}

// Qt's own composite controls lay their parts out themselves (a list's edit, a grid's
// bars, a date editor's field): they are looked at as one control.
bool composite(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

// What the user would see wrong in the laid-out controls under `parent`: a control
// that reaches beyond its parent's edge, two visible siblings over each other, a
// button or a caption narrower than its text.
void collectFaults(const QWidget* parent, const QString& path, QStringList& faults)
{
    QList<const QWidget*> shown;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && !w->isWindow() && w->isVisible())
            shown.append(w);
    }
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget* w = shown.at(i);
        const QString here = path + u" / "_s + nameOf(w);
        if (!parent->rect().contains(w->geometry()))
            faults << here + u" reaches beyond its parent (%1,%2 %3×%4 in %5×%6)"_s.arg(w->x())
                                 .arg(w->y())
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(parent->width())
                                 .arg(parent->height());
        for (int j = i + 1; j < shown.size(); ++j)
            if (w->geometry().intersects(shown.at(j)->geometry()))
                faults << here + u" overlaps "_s + nameOf(shown.at(j));
        QString text;
        int room = w->width();
        if (const auto* b = qobject_cast<const QPushButton*>(w)) {
            text = b->text().trimmed();
            room -= 6; // the button's frame and a little air
        } else if (const auto* l = qobject_cast<const QLabel*>(w);
                   l && !l->wordWrap() && l->textFormat() != Qt::RichText) {
            text = l->text().trimmed();
        }
        if (!text.isEmpty() && w->fontMetrics().horizontalAdvance(text) > room)
            faults << here + u" does not show its caption whole (%1 of %2 px)"_s.arg(room).arg(
                                 w->fontMetrics().horizontalAdvance(text));
        if (!composite(w))
            collectFaults(w, here, faults);
    }
}

// The buttons under the editors stand at the foot of the page the user works on.
QStringList footOfThePage(const QWidget* form, const QWidget* page, const QString& path)
{
    const auto* buttons = form->findChild<const QWidget*>(u"pKnopki"_s);
    if (!buttons || buttons->parentWidget() != page || !page->layout())
        return {u"%1: the buttons are not on the page"_s.arg(path)};
    const int foot = page->height() - 1 - page->layout()->contentsMargins().bottom();
    if (std::abs(buttons->geometry().bottom() - foot) > 1)
        return {u"%1: the buttons end at %2, the page at %3"_s.arg(path)
                    .arg(buttons->geometry().bottom())
                    .arg(foot)};
    return {};
}

// A GTIN-14 shows whole in the GTIN box.
QStringList wholeGtin(QWidget* form, const QString& path)
{
    auto* box = form->findChild<QComboBox*>(u"acGtinBox"_s);
    if (!box || !box->isVisible())
        return {};
    const QString gtin = u"04601234567890"_s;
    {
        const QSignalBlocker quiet(box);
        box->setEditText(gtin);
    }
    QCoreApplication::processEvents();
    const QLineEdit* text = box->lineEdit();
    const int needs = text->fontMetrics().horizontalAdvance(gtin) + 4;
    if (needs > text->width())
        return {
            u"%1: the GTIN box shows %2 of the %3 px of a GTIN"_s.arg(path).arg(text->width()).arg(needs)};
    return {};
}

} // namespace

// Every group's card form as the main window opens it on a 1280×1024 screen: the
// whole window on the screen, its controls each in its place, the buttons under the
// editors at the foot of the page and a whole GTIN in the GTIN box.
class TestCardFormLayout : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void everyGroupsFormOnTheScreen()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), kScreen);
        createFormsOnceShown();
        TMarkirovka* m = Markirovka;
        QTRY_VERIFY(!m->startPending());
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QSet<QString> seen;
        QStringList faults;
        for (int i = 0; i < m->cbGrupp->count(); ++i) {
            m->cbGrupp->setCurrentIndex(i);
            emit m->cbGrupp->activated(i);
            const QString caption = m->cbGrupp->currentText();
            QString opened;
            testsupport::whenModal<TNkCardForm>([&](TNkCardForm* form) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                opened = form->objectName();
                if (!seen.contains(opened)) {
                    const QRect frame = form->frameGeometry();
                    if (!form->screen()->availableGeometry().contains(frame))
                        faults << u"%1: %2,%3 %4×%5 off the screen"_s.arg(opened)
                                      .arg(frame.x())
                                      .arg(frame.y())
                                      .arg(frame.width())
                                      .arg(frame.height());
                    auto* pages = form->findChild<QTabWidget*>(u"PageControl1"_s);
                    for (int p = 0; p < pages->count(); ++p) {
                        if (!pages->isTabVisible(p))
                            continue;
                        pages->setCurrentIndex(p);
                        QCoreApplication::processEvents();
                        const QString at = opened + u" ["_s + pages->tabText(p) + u']';
                        collectFaults(form, at, faults);
                        faults << footOfThePage(form, pages->currentWidget(), at);
                    }
                    pages->setCurrentIndex(0);
                    QCoreApplication::processEvents();
                    faults << wholeGtin(form, opened);
                    if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
                        form->grab().save(QDir(dir).filePath(opened + u".png"_s));
                }
                form->reject();
            });
            m->nNKClick();
            QVERIFY2(!opened.isEmpty(), qPrintable(caption));
            seen.insert(opened);
        }
        QSet<GroupForms::CardForm*> forms;
        for (const GroupForms::Slot& slot : GroupForms::groupSlots)
            if (slot.card)
                forms.insert(slot.card);
        QCOMPARE(seen.size(), forms.size());
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(),
                 qPrintable(u"%1 faults, the first: %2"_s.arg(faults.size()).arg(faults.value(0))));
    }
};

TEXTORIAN_TEST_MAIN_ON_SCREEN(TestCardFormLayout, 1280, 1024)
#include "tst_cardformlayout.moc"
