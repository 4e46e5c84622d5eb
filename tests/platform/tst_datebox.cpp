#include "platform/DateBox.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"
#include "support/Wheel.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

using namespace Qt::StringLiterals;

// The date box as the user drives it: a click into a section or Ctrl+A, then digits;
// Backspace and Delete; Tab, Ctrl+Tab, Enter, the arrows and the calendar. The box sits
// on the first page of a tab widget with a field and a command button after it, and
// the window has a shortcut, as the program's windows do.
class TestDateBox : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    QTabWidget* pages = nullptr;
    platform::DateBox* box = nullptr;
    QLineEdit* next = nullptr;
    QPushButton* send = nullptr;
    QAction* shortcut = nullptr;
    QLineEdit* other = nullptr;
    const QDate kStart{2026, 12, 18};

    QLineEdit* line() const { return box->findChild<QLineEdit*>(); }
    QString shown() const { return line()->text(); }
    // x of a section's first digit in the box's text (dd.MM.yyyy).
    int sectionX(int section) const
    {
        const QFontMetrics fm(line()->font());
        const int chars = section * 3;
        return fm.horizontalAdvance(shown().left(chars)) + fm.horizontalAdvance(u'0') / 2 + 2;
    }
    void clickSection(int section)
    {
        QTest::mouseClick(line(), Qt::LeftButton, {}, QPoint(sectionX(section), line()->height() / 2));
        QTRY_VERIFY(box->hasFocus());
    }
    void selectAll()
    {
        clickSection(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    }
    static void type(const QString& keys)
    {
        for (const QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
    }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
    }
    // One notch of the mouse wheel over a section of the box's text (up: away from the user).
    void wheel(int section, bool up)
    {
        testsupport::wheel(line(), up ? 1 : -1, QPoint(sectionX(section), line()->height() / 2));
    }

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        pages = new QTabWidget(window.get());
        layout->addWidget(pages);
        auto* first = new QWidget;
        auto* firstLayout = new QVBoxLayout(first);
        box = new platform::DateBox(first);
        box->setDisplayFormat(u"dd.MM.yyyy"_s);
        box->setCalendarPopup(true);
        box->setDate(kStart);
        next = new QLineEdit(first);
        send = new QPushButton(u"Отправить"_s, first);
        firstLayout->addWidget(box);
        firstLayout->addWidget(next);
        firstLayout->addWidget(send);
        pages->addTab(first, u"Документ"_s);
        auto* second = new QWidget;
        other = new QLineEdit(second);
        (new QVBoxLayout(second))->addWidget(other);
        pages->addTab(second, u"Настройки"_s);
        shortcut = new QAction(window.get());
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window->addAction(shortcut);
        window->resize(360, 220);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { window.reset(); }

    // Digits go where they are typed: into the section clicked, or over the whole text.
    void takesTheDateTyped_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("section"); // clicked into; -1: Ctrl+A
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        const QDate start(2026, 12, 18);
        QTest::newRow("day 05") << start << 0 << u"05"_s << QDate(2026, 12, 5);
        QTest::newRow("day 7 alone") << start << 0 << u"7"_s << QDate(2026, 12, 7);
        QTest::newRow("month 3 alone") << start << 1 << u"3"_s << QDate(2026, 3, 18);
        QTest::newRow("year 2025") << start << 2 << u"2025"_s << QDate(2025, 12, 18);
        QTest::newRow("whole date") << start << -1 << u"07.12.2026"_s << QDate(2026, 12, 7);
        QTest::newRow("whole date, no dots") << start << -1 << u"05032025"_s << QDate(2025, 3, 5);
        QTest::newRow("day the shown month lacks")
            << QDate(2026, 2, 10) << -1 << u"31.03.2026"_s << QDate(2026, 3, 31);
        QTest::newRow("day, Tab, month") << start << 0 << u"1\t5"_s << QDate(2026, 5, 1);
        QTest::newRow("leap day of a later year") << start << -1 << u"29.02.2028"_s << QDate(2028, 2, 29);
    }
    void takesTheDateTyped()
    {
        QFETCH(QDate, start);
        QFETCH(int, section);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        box->setDate(start);
        if (section < 0)
            selectAll();
        else
            clickSection(section);
        type(keys);
        key(Qt::Key_Tab);
        QCOMPARE(box->date(), expected);
        QCOMPARE(shown(), expected.toString(u"dd.MM.yyyy"_s));
        QVERIFY(box->impossibleDate().isEmpty());
    }

    // A day the month cannot hold is refused where it is typed: the box shows it
    // marked with the reason, keeps the date it held, and lets no key or click leave
    // it or start a command until the date is mended; no other date is ever given.
    void refusesADayTheMonthCannotHold()
    {
        QSignalSpy changes(box, &QDateEdit::dateChanged);
        QSignalSpy sends(send, &QPushButton::clicked);
        QSignalSpy shortcuts(shortcut, &QAction::triggered);
        selectAll();
        type(u"31.02.2025"_s);
        QCOMPARE(shown(), u"31.02.2025"_s);
        QCOMPARE(box->impossibleDate(), u"31.02.2025"_s);
        QCOMPARE(box->date(), kStart);
        QVERIFY2(box->toolTip().startsWith(u"Даты 31.02.2025 нет: в феврале 2025 года 28 дней."_s),
                 qPrintable(box->toolTip()));
        QVERIFY(box->palette().color(QPalette::Base) != window->palette().color(QPalette::Base));
        auto* note = box->findChild<QLabel*>(u"impossibleDateNote"_s);
        QVERIFY(note);
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->text(), box->toolTip());
        testsupport::screenshot(window.get(), u"datebox_refused.png"_s);

        key(Qt::Key_Tab);
        key(Qt::Key_Tab, Qt::ControlModifier);
        key(Qt::Key_Return);
        QTest::mouseClick(send, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(box->hasFocus());
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(sends.size(), 0);
        QCOMPARE(shortcuts.size(), 0);
        QCOMPARE(shown(), u"31.02.2025"_s);
        QCOMPARE(box->date(), kStart);
        QVERIFY(note->isVisible());
        for (const QList<QVariant>& change : changes)
            QVERIFY2(change.at(0).toDate().month() != 2, qPrintable(change.at(0).toDate().toString()));

        // The day mended: the date is the one typed, and the box lets go.
        clickSection(0);
        type(u"28"_s);
        QCOMPARE(box->date(), QDate(2025, 2, 28));
        QVERIFY(box->impossibleDate().isEmpty());
        QVERIFY(!note->isVisible());
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(sends.size(), 1);
    }

    // A section no date holds is shown as typed and refused as an impossible day is,
    // never dropped for the digits the box had: a month 13, a day 00 or 32, a year cut
    // short or out of the box's range, a whole date typed into the month (whose year
    // typed on past the four digits is cut short).
    void refusesASectionNoDateHolds_data()
    {
        QTest::addColumn<int>("section"); // clicked into
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected"); // shown
        QTest::addColumn<QString>("why");
        QTest::newRow("month 13") << 1 << u"13"_s << u"18.13.2026"_s << u"в году 12 месяцев."_s;
        QTest::newRow("day 00") << 0 << u"00"_s << u"00.12.2026"_s << u"в декабре 2026 года 31 день."_s;
        QTest::newRow("day 32") << 0 << u"32"_s << u"32.12.2026"_s << u"в декабре 2026 года 31 день."_s;
        QTest::newRow("year 1022") << 2 << u"1022"_s << u"18.12.1022"_s
                                   << u"допустимы даты с 14.09.1752 по 31.12.9999."_s;
        QTest::newRow("year cut short")
            << 2 << u"202"_s << u"18.12.0202"_s << u"допустимы даты с 14.09.1752 по 31.12.9999."_s;
        QTest::newRow("a whole date typed into the month")
            << 1 << u"31022025"_s << u"18.03.0025"_s << u"допустимы даты с 14.09.1752 по 31.12.9999."_s;
    }
    void refusesASectionNoDateHolds()
    {
        QFETCH(int, section);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(QString, why);
        QSignalSpy sends(send, &QPushButton::clicked);
        clickSection(section);
        type(keys);
        key(Qt::Key_Tab);
        QCOMPARE(shown(), expected);
        QCOMPARE(box->impossibleDate(), expected);
        QCOMPARE(box->date(), kStart);
        QVERIFY2(box->toolTip().startsWith(u"Даты "_s + expected + u" нет: "_s + why),
                 qPrintable(box->toolTip()));
        QVERIFY(box->hasFocus());
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(sends.size(), 0);
        key(Qt::Key_Escape);
        QCOMPARE(shown(), u"18.12.2026"_s);
        QVERIFY(box->impossibleDate().isEmpty());
    }

    // Esc, the arrows and the calendar leave a refused date for the date kept.
    void leavesARefusedDateForTheDateKept_data()
    {
        QTest::addColumn<int>("keyPressed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QDate(2026, 12, 18);
        QTest::newRow("Up, in the year") << int(Qt::Key_Up) << QDate(2027, 12, 18);
        QTest::newRow("PageDown, in the year") << int(Qt::Key_PageDown) << QDate(2016, 12, 18);
    }
    void leavesARefusedDateForTheDateKept()
    {
        QFETCH(int, keyPressed);
        QFETCH(QDate, expected);
        clickSection(0);
        type(u"31.06"_s);
        QCOMPARE(box->impossibleDate(), u"31.06.2026"_s);
        key(keyPressed);
        QVERIFY(box->impossibleDate().isEmpty());
        QCOMPARE(box->date(), expected);
        QCOMPARE(shown(), expected.toString(u"dd.MM.yyyy"_s));
        QCOMPARE(box->palette().color(QPalette::Base), box->style()->standardPalette().color(QPalette::Base));
        key(Qt::Key_Tab);
        QTRY_VERIFY(!box->hasFocus());
    }

    // The arrows, PageUp/PageDown and the calendar pop-up still set the date.
    void arrowsAndCalendarStillWork()
    {
        clickSection(0);
        key(Qt::Key_Up);
        QCOMPARE(box->date(), QDate(2026, 12, 19));
        key(Qt::Key_PageUp);
        QCOMPARE(box->date(), QDate(2026, 12, 29));
        clickSection(1);
        key(Qt::Key_Down);
        QCOMPARE(box->date(), QDate(2026, 11, 29));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
        QCalendarWidget* calendar = box->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Right);
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(box->date(), QDate(2026, 11, 30));
    }

    // Backspace and Delete clear the digits of the section being typed; what is typed
    // next fills it.
    void backspaceAndDeleteClearTheSection_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("keyPressed");
        QTest::addColumn<QString>("cleared");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("Backspace in the day")
            << 0 << int(Qt::Key_Backspace) << u"  .12.2026"_s << u"05"_s << QDate(2026, 12, 5);
        QTest::newRow("Delete in the month")
            << 1 << int(Qt::Key_Delete) << u"18.  .2026"_s << u"03"_s << QDate(2026, 3, 18);
        QTest::newRow("Backspace in the year")
            << 2 << int(Qt::Key_Backspace) << u"18.12.    "_s << u"2024"_s << QDate(2024, 12, 18);
    }
    void backspaceAndDeleteClearTheSection()
    {
        QFETCH(int, section);
        QFETCH(int, keyPressed);
        QFETCH(QString, cleared);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        clickSection(section);
        type(keys.left(1));
        key(keyPressed);
        QCOMPARE(shown(), cleared);
        QCOMPARE(box->date(), kStart);
        type(keys);
        key(Qt::Key_Tab);
        QCOMPARE(box->date(), expected);
        QCOMPARE(shown(), expected.toString(u"dd.MM.yyyy"_s));
    }

    // A date typed section by section, as the user types it: digits, Tab, digits. A
    // section that completes itself has moved on already, so the Tab after it moves no
    // further; the date is the one typed, and no typed key reaches the next control.
    void sectionsTypedWithTabGiveTheDateTyped_data()
    {
        QTest::addColumn<bool>("whole"); // Ctrl+A first; else a click into the day
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("10, Tab, 06, Tab, 2026") << false << u"10\t06\t2026"_s << QDate(2026, 6, 10);
        QTest::newRow("1, Tab, 5, Tab, 2024") << false << u"1\t5\t2024"_s << QDate(2024, 5, 1);
        QTest::newRow("1, Tab, 06, Tab, 2025") << false << u"1\t06\t2025"_s << QDate(2025, 6, 1);
        QTest::newRow("31, Tab, 1, Tab, 2027") << false << u"31\t1\t2027"_s << QDate(2027, 1, 31);
        QTest::newRow("over the whole text") << true << u"10\t06\t2026"_s << QDate(2026, 6, 10);
        QTest::newRow("10062026") << false << u"10062026"_s << QDate(2026, 6, 10);
        QTest::newRow("10.06.2026") << false << u"10.06.2026"_s << QDate(2026, 6, 10);
        QTest::newRow("10.06.2026 over the whole text") << true << u"10.06.2026"_s << QDate(2026, 6, 10);
    }
    void sectionsTypedWithTabGiveTheDateTyped()
    {
        QFETCH(bool, whole);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        if (whole)
            selectAll();
        else
            clickSection(0);
        const QStringList parts = keys.split(u'\t');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                key(Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), parts.at(i));
        }
        QVERIFY(box->hasFocus());
        QCOMPARE(box->date(), expected);
        QCOMPARE(shown(), expected.toString(u"dd.MM.yyyy"_s));
        QVERIFY(box->impossibleDate().isEmpty());
        // The Tab after the year leaves the box, and the next control holds nothing typed.
        key(Qt::Key_Tab);
        QTRY_VERIFY(next->hasFocus());
        QCOMPARE(next->text(), QString());
        QCOMPARE(box->date(), expected);
    }

    // A box that holds no date (its special text shown) stays empty under Delete or
    // Backspace, and under a day typed and cleared again: no date the user did not give.
    void aClearingKeyLeavesAnEmptyDateEmpty_data()
    {
        QTest::addColumn<QString>("typed"); // before the key
        QTest::addColumn<int>("keyPressed");
        QTest::newRow("Delete") << QString() << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << QString() << int(Qt::Key_Backspace);
        QTest::newRow("a day typed, then Backspace") << u"1"_s << int(Qt::Key_Backspace);
        QTest::newRow("a day typed, then Delete") << u"2"_s << int(Qt::Key_Delete);
    }
    void aClearingKeyLeavesAnEmptyDateEmpty()
    {
        QFETCH(QString, typed);
        QFETCH(int, keyPressed);
        box->setSpecialValueText(u" "_s);
        box->setDate(box->minimumDate());
        clickSection(0);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        key(keyPressed);
        QCOMPARE(box->date(), box->minimumDate());
        QCOMPARE(shown().trimmed(), QString());
        key(keyPressed);
        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_VERIFY(next->hasFocus());
        QCOMPARE(box->date(), box->minimumDate());
        QCOMPARE(shown().trimmed(), QString());
    }

    // The wheel over a refused date moves no date: the box keeps the date it held until
    // the user mends the text or goes back with Esc.
    void aRefusedDateStaysUnderTheWheel()
    {
        selectAll();
        type(u"31.02.2025"_s);
        QCOMPARE(box->impossibleDate(), u"31.02.2025"_s);
        QSignalSpy changes(box, &QDateEdit::dateChanged);
        for (int section : {0, 1, 2}) {
            wheel(section, true);
            wheel(section, false);
            wheel(section, false);
        }
        QCOMPARE(box->date(), kStart);
        QCOMPARE(shown(), u"31.02.2025"_s);
        QCOMPARE(box->impossibleDate(), u"31.02.2025"_s);
        QVERIFY(changes.isEmpty());
        key(Qt::Key_Escape);
        QCOMPARE(box->date(), kStart);
        QCOMPARE(shown(), kStart.toString(u"dd.MM.yyyy"_s));
    }

    // The calendar pop-up speaks Russian on a machine whose locale is another.
    void theCalendarIsRussian()
    {
        const QLocale machine;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        platform::DateBox english;
        QLocale::setDefault(machine);
        english.setDisplayFormat(u"dd.MM.yyyy"_s);
        english.setCalendarPopup(true);
        english.setDate(kStart);
        english.show();
        QVERIFY(QTest::qWaitForWindowExposed(&english));
        QTest::mouseClick(&english, Qt::LeftButton, {}, QPoint(english.width() - 6, english.height() / 2));
        QCalendarWidget* calendar = english.calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        auto* month = calendar->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
        QVERIFY(month);
        QCOMPARE(month->text(), u"декабрь"_s);
        auto* days = calendar->findChild<QTableView*>(u"qt_calendar_calendarview"_s);
        QVERIFY(days);
        QStringList header;
        for (int c = 0; c < days->model()->columnCount(); ++c)
            header << days->model()->index(0, c).data().toString();
        QVERIFY2(header.contains(u"пн"_s) && header.contains(u"вс"_s), qPrintable(header.join(u' ')));
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(english.date(), kStart);
    }

    // Esc in a date box stays in the box: it never closes the window, on a date held,
    // while a section is typed, or on a refused date (where it goes back to the date kept).
    void escNeverClosesTheWindow_data()
    {
        QTest::addColumn<QString>("keys"); // over the whole text
        QTest::addColumn<QDate>("expected");
        QTest::newRow("a date held") << QString() << kStart;
        QTest::newRow("a day typed") << u"05"_s << QDate(2026, 12, 5);
        QTest::newRow("a refused date") << u"31.02.2025"_s << kStart;
    }
    void escNeverClosesTheWindow()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        QDialog dialog;
        auto* dated = new platform::DateBox(&dialog);
        dated->setDisplayFormat(u"dd.MM.yyyy"_s);
        dated->setCalendarPopup(true);
        dated->setDate(kStart);
        auto* field = new QLineEdit(&dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(dated);
        layout->addWidget(field);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* text = dated->findChild<QLineEdit*>();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
        QTRY_VERIFY(dated->hasFocus());
        if (!keys.isEmpty()) {
            key(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), keys);
        }
        key(Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(rejected.size(), 0);
        QVERIFY(dated->hasFocus());
        QCOMPARE(dated->date(), expected);
        QVERIFY(dated->impossibleDate().isEmpty());
        // A second Esc is the box's too.
        key(Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(rejected.size(), 0);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab turn the page from the date box as from a field.
    void ctrlTabTurnsThePage()
    {
        clickSection(0);
        type(u"0"_s);
        key(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 1);
        key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(box->date(), kStart);
    }
};

TEXTORIAN_TEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
