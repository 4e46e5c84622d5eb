#include "app/Forms.h"
#include "app/Markirovka.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "common/GroupForms.h"
#include "common/Shoes.h"
#include "documents/GroupTables.h"
#include "platform/FormPlacement.h"
#include "platform/FrameExtents.h"
#include "support/FakeCatalogue.h"
#include "support/FakeHttpService.h"
#include "support/LayoutFaults.h"
#include "support/Screenshots.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QSize kScreen(1280, 1024);
const QString kInn = u"7707083893"_s; // passes the INN check

using testsupport::collectLayoutFaults;
using testsupport::controlName;

// The buttons under the editors stand at the foot of the editor's column, under the
// pages and outside their scroll area (they never scroll or move with them), in sight
// and over nothing.
QStringList footOfThePage(const QWidget* form, const QString& path)
{
    const auto* buttons = form->findChild<const QWidget*>(u"pKnopki"_s);
    const auto* pages = form->findChild<const QWidget*>(u"pPages"_s);
    if (!buttons || !pages || !buttons->isVisible())
        return {u"%1: the buttons are not in sight"_s.arg(path)};
    if (pages->isAncestorOf(buttons))
        return {u"%1: the buttons lie in the pages' scroll area"_s.arg(path)};
    const QWidget* column = buttons->parentWidget();
    const QRect at(buttons->mapTo(form, QPoint()), buttons->size());
    const QRect pagesAt(pages->mapTo(form, QPoint()), pages->size());
    const QRect columnAt(column->mapTo(form, QPoint()), column->size());
    QStringList faults;
    if (at.top() <= pagesAt.bottom())
        faults << u"%1: the buttons (top %2) stand over the pages (foot %3)"_s.arg(path).arg(at.top()).arg(
            pagesAt.bottom());
    const int foot =
        columnAt.bottom() - (column->layout() ? column->layout()->contentsMargins().bottom() : 0);
    if (std::abs(at.bottom() - foot) > 1)
        faults
            << u"%1: the buttons end at %2, the editor's column at %3"_s.arg(path).arg(at.bottom()).arg(foot);
    if (!form->rect().contains(at))
        faults << u"%1: the buttons reach beyond the window"_s.arg(path);
    return faults;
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

// Lets the posted layout requests and the window's own placing run.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A message box over the form, closed: the form is activated again, as after every
// box the user answers.
void boxClosedOver(QWidget* form)
{
    QDialog box(form);
    box.show();
    QApplication::setActiveWindow(&box);
    box.hide();
    QApplication::setActiveWindow(form);
    settle();
}

bool managed()
{
    return QGuiApplication::platformName() != "offscreen"_L1;
}

// The frame the window stands in once the program's own placing has run (a move the
// program asks for is its geometry at once): the client area in the frame the window
// manager announced, not Qt's frame geometry, which a frame that changes without a
// move leaves stale.
QRect settledFrame(QWidget* w)
{
    settle();
    return platform::windowFrame(*w);
}

// The work area, as a maximised frame fills it (a window manager may leave a few
// pixels of border).
bool fills(const QRect& frame, const QRect& area)
{
    return std::abs(frame.width() - area.width()) <= 4 && std::abs(frame.height() - area.height()) <= 4 &&
           area.adjusted(-4, -4, 4, 4).contains(frame);
}

// Whether the window manager offers to maximise the window (a manager may offer no
// maximise for a dialog, as icewm does): read off the window's allowed actions.
bool maximisable(const QWidget* w)
{
    if (!managed())
        return true;
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(w->winId()), u"_NET_WM_ALLOWED_ACTIONS"_s});
    if (!xprop.waitForFinished(5000))
        return true;
    return QString::fromLatin1(xprop.readAllStandardOutput()).contains(u"_NET_WM_ACTION_MAXIMIZE_HORZ"_s);
}

// Every list of the form that shows, opened as the user opens it: the list it drops
// down holds its longest entry whole.
QStringList entriesCut(QWidget* form, const QString& path)
{
    QStringList faults;
    for (QComboBox* box : form->findChildren<QComboBox*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->count() == 0)
            continue;
        box->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* view = box->view();
        int widest = 0;
        QString longest;
        for (int r = 0; r < box->count(); ++r) {
            const int w =
                view->sizeHintForIndex(box->model()->index(r, box->modelColumn(), box->rootModelIndex()))
                    .width();
            if (w > widest) {
                widest = w;
                longest = box->itemText(r);
            }
        }
        // An entry wider than the screen shows as much as the screen holds.
        const int chrome = view->window()->width() - view->viewport()->width();
        if (view->viewport()->width() < std::min(widest, box->screen()->availableGeometry().width() - chrome))
            faults << u"%1 / %2: the open list is %3 px wide, \"%4\" needs %5"_s.arg(
                path, controlName(box), QString::number(view->viewport()->width()), longest,
                QString::number(widest));
        box->hidePopup();
        QCoreApplication::processEvents();
    }
    return faults;
}

// Where the editor and the card table stand in the form.
struct Placement
{
    QRect editor;
    QRect table;
    QSize window;
};

Placement placementOf(const QWidget* form)
{
    const auto* editor = form->findChild<const QWidget*>(u"PageControl1"_s);
    const auto* table = form->findChild<const QWidget*>(u"sgNK"_s);
    return {QRect(editor->mapTo(form, QPoint(0, 0)), editor->size()),
            QRect(table->mapTo(form, QPoint(0, 0)), table->size()), form->size()};
}

QString text(const QRect& r)
{
    return u"%1,%2 %3×%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The editor and the table side by side, each whole inside the window.
QStringList sideBySide(const Placement& p, const QString& when)
{
    QStringList faults;
    if (p.editor.intersects(p.table))
        faults << u"%1: the table (%2) lies over the editor (%3)"_s.arg(when, text(p.table), text(p.editor));
    const QRect window(QPoint(0, 0), p.window);
    if (!window.contains(p.editor) || !window.contains(p.table))
        faults << u"%1: the editor (%2) or the table (%3) reaches beyond the window (%4×%5)"_s
                      .arg(when, text(p.editor), text(p.table))
                      .arg(p.window.width())
                      .arg(p.window.height());
    return faults;
}

} // namespace

// Every group's card form as the main window opens it on a 1280×1024 screen: the
// whole window on the screen, its controls each in its place, the buttons under the
// editors at the foot of the editor, outside the pages' scroll, and a whole GTIN in the GTIN box.
class TestCardFormLayout : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    // A new kvass card in the soft-drinks editors that passes the check.
    static void kvass(TNC_softdrinks_frm& form)
    {
        const auto box = [&](const char* name) {
            return form.findChild<QComboBox*>(QLatin1StringView(name));
        };
        QComboBox* codes = box("edTNVED");
        codes->setCurrentIndex(codes->findText(u"2206005901"_s, Qt::MatchStartsWith));
        box("acGtinBox")->setEditText(u"4600000000017"_s);
        form.findChild<QCheckBox*>(u"ckbMy"_s)->setChecked(true);
        form.findChild<QPlainTextEdit*>(u"mmNK"_s)->setPlainText(u"Квас \"Хлебный\""_s);
        box("ACcbBrand")->setEditText(u"Без товарного знака"_s);
        form.cbTipTNVed->setEditText(u"КВАС"_s);
        box("ACcbVid")->setEditText(u"БУТЫЛКА"_s);
        form.AcCbBox->setEditText(u"СТЕКЛО"_s);
        form.accbCharack->setCurrentIndex(0);
        form.edVolume->setText(u"1"_s);
        form.cbEi->setCurrentIndex(1);
        form.accbSyrie->setEditText(u"ХЛЕБНЫЙ"_s);
        form.mSostav->setPlainText(u"вода, солод"_s);
        for (QCheckBox* tick :
             {form.ckbChild, form.cbCO2, form.cbSpec, form.cbTonic, form.cvSladko, form.ckbAkcz})
            tick->setChecked(false);
        form.edUglevod->setText(u"5"_s);
    }

    // The program started and its main window shown, the participant filled in and
    // `caption` chosen as the group, so that "Описание карточек…" opens its card form.
    static TMarkirovka* mainWindowOnGroup(const QString& caption)
    {
        createFormsOnceShown();
        TMarkirovka* m = Markirovka;
        if (!QTest::qWaitFor([m] { return !m->startPending(); }) || !QTest::qWaitForWindowExposed(m))
            return nullptr;
        Shoes::TokenCRPT = u"operator-token"_s;
        m->INN_CZ->setText(kInn);
        const int at = m->cbGrupp->findText(caption);
        if (at < 0)
            return nullptr;
        m->cbGrupp->setCurrentIndex(at);
        emit m->cbGrupp->activated(at);
        return m;
    }

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // The editor stays where it opened while the user works: "Добавить в таблицу"
    // pressed four times on the empty form, each box answered and the form activated
    // again after it, then the window maximised and set back: the editor keeps its
    // place and size, the table beside it, never over it; the form's controls fit
    // the screen without being squeezed below what they need. Where a card is sent
    // ("Отправить одну карточку на модерацию", then the draft), the answer and the feed
    // status box closed over the form, the editor keeps its whole place, its rows apart.
    void editorKeepsItsPlace_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("send");
        QSet<QString> forms;
        for (const GroupTables::Caption& c : GroupTables::captions())
            if (!c.kodTG.isEmpty() && !c.cardForm.isEmpty() && !forms.contains(c.cardForm)) {
                forms.insert(c.cardForm);
                QTest::newRow(qPrintable(c.cardForm)) << c.caption << (c.cardForm == "NC_softdrinks_frm"_L1);
            }
    }
    void editorKeepsItsPlace()
    {
        QFETCH(QString, caption);
        QFETCH(bool, send);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        TMarkirovka* m = mainWindowOnGroup(caption);
        QVERIFY(m);
        QStringList faults;
        bool opened = false;
        testsupport::whenModal<TNkCardForm>([&](TNkCardForm* form) {
            opened = true;
            settle();
            const QRect area = form->screen()->availableGeometry();
            const QSize least = form->minimumSizeHint();
            if (least.width() > area.width() || least.height() > area.height())
                faults << u"the controls need %1×%2 on a %3×%4 screen"_s.arg(least.width())
                              .arg(least.height())
                              .arg(area.width())
                              .arg(area.height());
            const Placement opening = placementOf(form);
            faults << sideBySide(opening, u"opened"_s);
            const auto unmoved = [&](const QString& when) {
                const Placement now = placementOf(form);
                faults << sideBySide(now, when);
                if (now.editor.left() != opening.editor.left() ||
                    now.editor.width() != opening.editor.width() || now.table.left() != opening.table.left())
                    faults << u"%1: the editor %2 and the table's left edge %3, opened at %4 and %5"_s.arg(
                        when, text(now.editor), QString::number(now.table.left()), text(opening.editor),
                        QString::number(opening.table.left()));
            };
            for (int press = 1; press <= 4; ++press) {
                form->findChild<QPushButton*>(u"sbSaveGtin"_s)->click();
                boxClosedOver(form);
                unmoved(u"after press %1"_s.arg(press));
            }
            if (auto* drinks = qobject_cast<TNC_softdrinks_frm*>(form); send && drinks) {
                kvass(*drinks);
                settle();
                const QRect editor = placementOf(form).editor;
                for (QPushButton* button : {form->findChild<QPushButton*>(u"sbModerationOne"_s),
                                            form->findChild<QPushButton*>(u"sbSaveOneKard"_s)}) {
                    const QString when = u"after \"%1\""_s.arg(button->text());
                    const qsizetype sent = catalogue.feeds().size();
                    // A new card sent leaves the GTIN box empty: each send gives it anew.
                    form->findChild<QComboBox*>(u"acGtinBox"_s)->setEditText(u"4600000000017"_s);
                    button->click();
                    if (catalogue.feeds().size() != sent + 1)
                        faults << when + u": no card reached the catalogue"_s;
                    boxClosedOver(form); // the answer
                    boxClosedOver(form); // the feed status
                    const Placement now = placementOf(form);
                    faults << sideBySide(now, when);
                    if (now.editor != editor)
                        faults << u"%1: the editor %2, before the send %3"_s.arg(when, text(now.editor),
                                                                                 text(editor));
                    collectLayoutFaults(form->findChild<QTabWidget*>(u"PageControl1"_s)->currentWidget(),
                                        when, faults);
                }
            }
            form->setWindowState(Qt::WindowMaximized);
            settle();
            faults << sideBySide(placementOf(form), u"maximised"_s);
            form->setWindowState(Qt::WindowNoState);
            boxClosedOver(form);
            unmoved(u"set back"_s);
            form->reject();
        });
        m->nNKClick();
        QVERIFY2(opened, qPrintable(caption));
        // The questions were answered with Cancel, the messages with OK.
        prompt->clearRecord();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
    }

    // The one-card send buttons stand where they stood while the user clicks into a memo
    // that grows and types into it (the supplements' storage conditions, the cosmetics'
    // composition), the form at the height its controls need: a click aimed at
    // "Отправить одну карточку на модерацию" lands on it. Closed and opened again, the
    // form opens as it opened first, its memo folded.
    void sendButtonsStayWhileAMemoGrows_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("memoName");
        QTest::newRow("supplements") << u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s << u"mUslovia"_s;
        QTest::newRow("cosmetics") << u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s << u"mmSostav"_s;
    }
    void sendButtonsStayWhileAMemoGrows()
    {
        QFETCH(QString, caption);
        QFETCH(QString, memoName);
        TMarkirovka* m = mainWindowOnGroup(caption);
        QVERIFY(m);
        QStringList faults;
        QSize first;
        int firstMemo = 0;
        int opened = 0;
        const auto open = [&](const std::function<void(TNkCardForm*, QPlainTextEdit*)>& act) {
            testsupport::whenModal<TNkCardForm>([&, act](TNkCardForm* form) {
                ++opened;
                if (managed())
                    (void)QTest::qWaitFor([form] { return platform::placedInFrame(*form); }, 10000);
                (void)settledFrame(form);
                auto* memo = form->findChild<QPlainTextEdit*>(memoName);
                if (!memo || !memo->isVisible())
                    faults << memoName + u" is not in sight"_s;
                else
                    act(form, memo);
                form->reject();
            });
            m->nNKClick();
        };
        open([&](TNkCardForm* form, QPlainTextEdit* memo) {
            first = form->size();
            firstMemo = memo->height();
            // As on a screen no taller than the form needs: its pages fill it.
            form->resize(form->width(), form->minimumHeight());
            (void)settledFrame(form);
            QList<QPushButton*> buttons;
            QList<QPoint> stood;
            for (const char* name : {"sbModerationOne", "sbSaveOneKard"}) {
                buttons << form->findChild<QPushButton*>(QLatin1StringView(name));
                stood << buttons.last()->mapToGlobal(QPoint(0, 0));
            }
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            // Latin letters: the test keyboard types no others.
            QTest::keyClicks(memo, u"5-25 C, dry place"_s);
            (void)settledFrame(form);
            if (memo->height() <= firstMemo)
                faults << u"the memo did not grow (%1 px)"_s.arg(memo->height());
            for (int i = 0; i < buttons.size(); ++i) {
                QPushButton* button = buttons.at(i);
                const QPoint now = button->mapToGlobal(QPoint(0, 0));
                if (now != stood.at(i))
                    faults << u"\"%1\" moved from %2,%3 to %4,%5"_s.arg(button->text())
                                  .arg(stood.at(i).x())
                                  .arg(stood.at(i).y())
                                  .arg(now.x())
                                  .arg(now.y());
                const QPoint aim = form->mapFromGlobal(stood.at(i) + button->rect().center());
                if (!button->isVisible() || form->childAt(aim) != button)
                    faults << u"a click where \"%1\" stood lands on %2"_s.arg(
                        button->text(), form->childAt(aim) ? controlName(form->childAt(aim)) : u"nothing"_s);
            }
        });
        open([&](TNkCardForm* form, QPlainTextEdit* memo) {
            if (form->size() != first || memo->height() != firstMemo)
                faults << u"opened again %1×%2 with the memo %3 px high, first %4×%5 and %6 px"_s
                              .arg(form->width())
                              .arg(form->height())
                              .arg(memo->height())
                              .arg(first.width())
                              .arg(first.height())
                              .arg(firstMemo);
        });
        QCOMPARE(opened, 2);
        prompt->clearRecord();
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
    }

    // The form stays where it opened while the user works: its frame is the same after
    // the card list, the choice of a service life, a click into each memo, "Добавить в
    // таблицу" and a send with its boxes. A maximise holds until the form is restored,
    // and the restore brings back the frame it had. The lists it drops down hold their
    // entries whole. Run under a window manager too, where frames come and change
    // after the program's own requests.
    void formKeepsItsFrame_data()
    {
        QTest::addColumn<QString>("caption");
        QSet<QString> forms;
        for (const GroupTables::Caption& c : GroupTables::captions())
            if (!c.kodTG.isEmpty() && !c.cardForm.isEmpty() && !forms.contains(c.cardForm)) {
                forms.insert(c.cardForm);
                QTest::newRow(qPrintable(c.cardForm)) << c.caption;
            }
    }
    void formKeepsItsFrame()
    {
        QFETCH(QString, caption);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        TMarkirovka* m = mainWindowOnGroup(caption);
        QVERIFY(m);
        QStringList faults;
        bool opened = false;
        testsupport::whenModal<TNkCardForm>([&](TNkCardForm* form) {
            opened = true;
            const QString name = form->objectName();
            form->pause = [](int) {};
            const QRect area = form->screen()->availableGeometry();
            // Under a window manager the opening frame is the one the form stands in once
            // the window manager has framed it and the form has taken its place in it.
            if (managed() && !QTest::qWaitFor([&] { return platform::placedInFrame(*form); }, 10000))
                faults << u"%1: not placed in a frame"_s.arg(name);
            const QRect opening = settledFrame(form);
            if (!area.contains(opening))
                faults << u"%1: opened at %2, off the work area %3"_s.arg(name, text(opening), text(area));
            faults << entriesCut(form, name);
            const auto unchanged = [&](const QString& when) {
                const QRect now = settledFrame(form);
                if (now != opening)
                    faults << u"%1 after %2: the frame %3, opened at %4"_s.arg(name, when, text(now),
                                                                               text(opening));
            };
            // A card list of the group's own kind of goods.
            QString code;
            for (const NkProfile::Heading& h : form->profile().headings)
                if (code.isEmpty() && !h.code.isEmpty())
                    code = (h.code + u"000000"_s).left(10);
            std::vector<nlohmann::ordered_json> goods;
            for (int i = 0; i < 3; ++i)
                goods.push_back(testsupport::FakeCatalogue::listedGood(
                    u"046000000%1"_s.arg(10000 + i), u"Товар №%1"_s.arg(i + 1), u"draft"_s, {u"draft"_s},
                    100 + i, code.isEmpty() ? u"6204420000"_s : code));
            catalogue.setListed(std::move(goods));
            form->findChild<QPushButton*>(u"sbGetAll"_s)->click();
            boxClosedOver(form);
            unchanged(u"the card list"_s);
            for (QComboBox* box : form->findChildren<QComboBox*>()) {
                const int life = box->findText(u"СРОК СЛУЖБЫ"_s);
                if (life < 0 || !box->isVisible() || !box->isEnabled())
                    continue;
                box->setCurrentIndex(life);
                emit box->activated(life);
                unchanged(u"\"СРОК СЛУЖБЫ\" in "_s + controlName(box));
            }
            for (QPlainTextEdit* memo : form->findChildren<QPlainTextEdit*>()) {
                if (!memo->isVisible() || memo->isReadOnly() || !memo->isEnabled())
                    continue;
                QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
                unchanged(u"a click into "_s + controlName(memo));
            }
            form->findChild<QPushButton*>(u"sbSaveGtin"_s)->click();
            boxClosedOver(form);
            unchanged(u"\"Добавить в таблицу\""_s);
            form->findChild<QPushButton*>(u"sbModerationOne"_s)->click();
            boxClosedOver(form); // the answer
            boxClosedOver(form); // the feed status
            unchanged(u"\"Отправить одну карточку на модерацию\""_s);

            const QRect normal = settledFrame(form);
            if (!maximisable(form)) {
                qInfo("%s: the window manager offers no maximise", qPrintable(name));
                form->reject();
                return;
            }
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
            if (!QTest::qWaitFor([&] { return fills(platform::windowFrame(*form), area); }, 10000))
                faults << u"%1: maximised to %2 on a work area %3"_s.arg(
                    name, text(platform::windowFrame(*form)), text(area));
            boxClosedOver(form);
            if (!form->isMaximized() || !fills(settledFrame(form), area))
                faults << u"%1: no longer maximised (%2, the state %3)"_s
                              .arg(name, text(platform::windowFrame(*form)))
                              .arg(int(form->windowState()));
            form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
            (void)QTest::qWaitFor([&] { return platform::windowFrame(*form) == normal; }, 10000);
            if (const QRect back = settledFrame(form); back != normal)
                faults << u"%1: restored to %2, before the maximise %3"_s.arg(name, text(back), text(normal));
            form->reject();
        });
        m->nNKClick();
        QVERIFY2(opened, qPrintable(caption));
        prompt->clearRecord();
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
    }

    // The forms that stood past the screen's foot, opened as the user opens them: the
    // main window where the window manager put it, the group chosen and the tool button
    // "Нац. каталог" clicked, twice. Each opening is whole on the screen, and the second
    // stands where the first stood, at its size.
    void opensWholeFromTheMainWindow_data()
    {
        QTest::addColumn<QString>("caption");
        for (const char* caption : {"СОКОВАЯ ПРОДУКЦИЯ", "БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ",
                                    "МЕДИЦИНСКИЕ ИЗДЕЛИЯ", "НОУТБУКИ И СМАРТФОНЫ", "ВЕЛОСИПЕДЫ И РАМЫ"})
            QTest::newRow(caption) << QString::fromUtf8(caption);
    }
    void opensWholeFromTheMainWindow()
    {
        QFETCH(QString, caption);
        TMarkirovka* m = mainWindowOnGroup(caption);
        QVERIFY(m);
        QList<QRect> frames;
        for (int i = 0; i < 2; ++i) {
            testsupport::whenModal<TNkCardForm>([&](TNkCardForm* form) {
                if (managed())
                    (void)QTest::qWaitFor([form] { return platform::placedInFrame(*form); }, 10000);
                frames << settledFrame(form);
                form->reject();
            });
            QTest::mouseClick(m->CoolBar1->widgetForAction(m->sbNkGS), Qt::LeftButton);
        }
        prompt->clearRecord();
        QCOMPARE(frames.size(), 2);
        const QRect area = m->screen()->availableGeometry();
        qInfo("%s: %s, then %s", qPrintable(caption), qPrintable(text(frames[0])),
              qPrintable(text(frames[1])));
        for (const QRect& frame : frames)
            QVERIFY2(area.contains(frame), qPrintable(text(frame) + u" off "_s + text(area)));
        QVERIFY2(frames[1] == frames[0],
                 qPrintable(text(frames[1]) + u", the first time "_s + text(frames[0])));
    }

    void everyGroupsFormOnTheScreen()
    {
        if (!managed())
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
                    // Under a window manager the frame comes after the show: the form
                    // takes its place inside it once framed.
                    if (managed())
                        (void)QTest::qWaitFor([form] { return platform::placedInFrame(*form); }, 10000);
                    const QRect frame = settledFrame(form);
                    const bool placed = form->screen()->availableGeometry().contains(frame);
                    if (!placed)
                        faults << u"%1: %2,%3 %4×%5 off the screen"_s.arg(opened)
                                      .arg(frame.x())
                                      .arg(frame.y())
                                      .arg(frame.width())
                                      .arg(frame.height());
                    // The optional details shown too: their page is looked at as well.
                    if (auto* optional = form->findChild<QCheckBox*>(u"cbNotMandat"_s);
                        optional && optional->isVisible() && !optional->isChecked())
                        optional->click();
                    QCoreApplication::processEvents();
                    auto* pages = form->findChild<QTabWidget*>(u"PageControl1"_s);
                    for (int p = 0; p < pages->count(); ++p) {
                        if (!pages->isTabVisible(p))
                            continue;
                        pages->setCurrentIndex(p);
                        QCoreApplication::processEvents();
                        const QString at = opened + u" ["_s + pages->tabText(p) + u']';
                        collectLayoutFaults(form, at, faults);
                        faults << footOfThePage(form, at);
                    }
                    // The settings page, which its button opens.
                    if (auto* settings = form->findChild<QPushButton*>(u"sbSettingsGS"_s);
                        settings && settings->isVisible()) {
                        QTest::mouseClick(settings, Qt::LeftButton);
                        QCoreApplication::processEvents();
                        collectLayoutFaults(form, opened + u" [Настройки]"_s, faults);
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
