#include "CardFormHost.h"
#include "GroupForms.h"
#include "catalogue/core/NkCardForm.h"
#include "platform/StringGrid.h"
#include "platform/UserWait.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"
#include "support/WaitPanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kInn = u"7707083893"_s;

int listRequests(const testsupport::FakeHttpService& http)
{
    int n = 0;
    for (const testsupport::RecordedRequest& r : http.requests())
        n += r.path.endsWith(u"/product-list"_s) ? 1 : 0;
    return n;
}

} // namespace

// Every group's card-list button "Запросить карточки из ГС1 Rus в статусе:" while its
// run lasts, against the fake catalogue over loopback.
class TestCardListBusy : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    // A group's form, shown, over the fake catalogue that lists three cards of the
    // group's own kind of goods.
    std::unique_ptr<TNkCardForm> listingForm(const QString& group, testsupport::FakeHttpService& http,
                                             testsupport::FakeCatalogue& catalogue)
    {
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = newForm(group);
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
        form->show();
        form->FormActivate();
        if (!QTest::qWaitForWindowExposed(form.get()))
            return {};
        QString code = form->profile().views.tnVedGroups.value(0);
        for (const NkProfile::Heading& h : form->profile().headings)
            if (code.isEmpty() && !h.code.isEmpty())
                code = h.code;
        code = (code + u"000000"_s).left(10);
        std::vector<nlohmann::ordered_json> goods;
        for (int i = 0; i < 3; ++i)
            goods.push_back(testsupport::FakeCatalogue::listedGood(u"046000000%1"_s.arg(10000 + i),
                                                                   u"Товар №%1"_s.arg(i + 1), u"draft"_s,
                                                                   {u"draft"_s}, 100 + i, code));
        catalogue.setListed(std::move(goods));
        return form;
    }

private slots:
    void init() { startSession(); }
    void cleanup()
    {
        forgetForms();
        endSession();
    }

    // Pressed again while the list is being read (a click and four Space presses on the
    // button, as a user does who sees nothing happen yet), the button starts nothing:
    // one list request reaches the catalogue, the list fills the table once, and the
    // button takes presses again when the run has ended.
    void theListRunsOnceWhilePressedAgain_data()
    {
        QTest::addColumn<QString>("group");
        for (const char* group :
             {"antiseptic", "autofluids", "bicycle", "bio", "chemistry", "furslp", "gadgets", "lp", "lp3v",
              "lp4v", "perfumery", "radio", "shoes", "softdrinks", "tires", "toys", "wheelchairs"})
            QTest::newRow(group) << QString::fromLatin1(group);
    }
    void theListRunsOnceWhilePressedAgain()
    {
        QFETCH(QString, group);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        auto form = listingForm(group, http, catalogue);
        QVERIFY(form);
        auto* button = form->findChild<QPushButton*>(u"sbGetAll"_s);
        auto* grid = form->findChild<platform::StringGrid*>(u"sgNK"_s);
        QVERIFY(button && grid);
        int pressedAgain = 0;
        // The run keeps the window alive while it works: the presses come then.
        QTimer::singleShot(0, form.get(), [&] {
            ++pressedAgain;
            QTest::mouseClick(button, Qt::LeftButton);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(button, Qt::Key_Space);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressedAgain, 1);
        QCOMPARE(listRequests(http), 1);
        QCOMPARE(grid->RowCount(), 4);
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(listRequests(http), 2);
    }

    // Started by Space on the focused button, the run waits for the catalogue; the
    // user presses on meanwhile at the window (the arrows, Space, F4 and letters, clicks
    // on the button and on the status list beside it). None of it starts or changes
    // anything, then or after the run: the list is asked once, the status list keeps
    // its item and stays closed, and the button has the focus back.
    void inputDuringTheRunGoesNowhere_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("clothing") << u"lp"_s;
        QTest::newRow("footwear") << u"shoes"_s;
    }
    void inputDuringTheRunGoesNowhere()
    {
        QFETCH(QString, group);
        platform::UserWait::setPanelDelay(0);
        const auto restoreDelay = qScopeGuard([] { platform::UserWait::setPanelDelay(700); });
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        auto form = listingForm(group, http, catalogue);
        QVERIFY(form);
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* button = form->findChild<QPushButton*>(u"sbGetAll"_s);
        auto* status = form->findChild<QComboBox*>(u"cbStatusNK"_s);
        auto* grid = form->findChild<platform::StringGrid*>(u"sgNK"_s);
        QVERIFY(button && status && grid);
        button->setFocus();
        const int item = status->currentIndex();
        QWindow* window = form->windowHandle();
        bool pressed = false;
        testsupport::whenTheWaitShows(form.get(), [&] {
            pressed = true;
            for (const Qt::Key key :
                 {Qt::Key_Down, Qt::Key_Down, Qt::Key_Space, Qt::Key_F4, Qt::Key_O, Qt::Key_Up})
                QTest::keyClick(window, key);
            for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(status)})
                QTest::mouseClick(window, Qt::LeftButton, {}, w->mapTo(form.get(), w->rect().center()));
        });
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(pressed);
        QCoreApplication::processEvents();
        QCOMPARE(listRequests(http), 1);
        QCOMPARE(grid->RowCount(), 4);
        QCOMPARE(status->currentIndex(), item);
        QVERIFY(!status->view()->isVisible());
        QCOMPARE(QApplication::focusWidget(), button);
    }
};

TEXTORIAN_TEST_MAIN(TestCardListBusy)
#include "tst_cardlistbusy.moc"
