#pragma once
#include <QDate>
#include <QDateEdit>
#include <QString>

class QLabel;

namespace platform {

// The program's one box for a date the user types (dd.MM.yyyy). The stock date edit
// inserts a typed digit beside the section's digits and drops what it cannot take, so
// a click into the day and "05" left the day as it was, and "05.03.2025" typed over
// the whole date gave another date. Here digits typed go into the section they are
// typed in, each section filling from its first digit and handing on to the next
// section when full (or at a separator typed); a whole date typed over a selection of
// the whole text is that date. A Tab right after a section handed on by itself moves
// no further, so day, Tab, month, Tab, year is the date typed and no digit of it goes
// to the next control. Backspace and Delete clear the digits of the section being
// typed; in a box that shows no date they leave it showing none. The arrow keys,
// PageUp/PageDown and the calendar pop-up (Russian whatever the machine's locale) work
// as before, and Ctrl+Tab goes to the page tabs around the box as from any other field.
// Esc is the box's own: it never closes the window.
//
// A day the month cannot hold ("31.02.2025"), a month 13, a day 00, a year of three
// digits or one outside the box's range is never turned into another date nor
// dropped: the box shows what
// was typed, marked, says why, and keeps the date it held before
// (date() and dateChanged never carry the impossible one). While it holds such a
// text the box does not let the user leave it: Tab, Enter, Ctrl+Tab, a click on
// another control of its window and a window's shortcut are refused with the reason,
// so no command starts with a date the user did not mean. A date typed that exists
// ends the refusal; Esc, the arrow keys or the calendar go back to the date kept. The
// wheel moves no refused date.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    ~DateBox() override;

    // The typed date no calendar holds, as shown ("31.02.2025"); empty while the box
    // shows the date it holds. A road that takes the date refuses while it is set.
    QString impossibleDate() const { return m_impossible; }

protected:
    // While the box shows a text of its own (a refused date, a section cleared), the
    // stock box takes that text as the one of the date it holds: it neither mends it
    // into another date nor writes the date over it.
    QValidator::State validate(QString& input, int& pos) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    QString textFromDateTime(const QDateTime& dt) const override;
    void keyPressEvent(QKeyEvent* event) override;
    // Steps from the date held once the typing under way is taken; none while a typed
    // date is refused (the wheel), so the date kept is the one Esc goes back to.
    void stepBy(int steps) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Parts
    {
        int day = 1, month = 1, year = 2000;
        bool operator==(const Parts&) const = default;
    };
    // The digits typed into section `m_section` so far; empty: no typing under way.
    QString m_typed;
    int m_section = -1;
    bool m_justMoved = false; // a full section has just handed on to the next
    Parts m_parts;            // the date being typed, section by section
    Parts m_sectionStart;     // what it was when the section's typing began
    Parts m_typingStart;      // what it was when the typing began
    bool m_fromNone = false;  // the typing began in a box that showed no date
    QDate m_before;           // the date held when the typing began
    QString m_shown;          // the text shown instead of the date's own; empty: none
    QString m_impossible;     // see impossibleDate()
    QString m_reason;         // why, as the box's hint says it
    QString m_ownToolTip;     // the box's hint while no date is refused
    QLabel* m_note = nullptr; // the reason, shown under the box while it has the focus
    // The date typing starts from: the one shown, or today while the box shows none.
    QDate base() const;
    void startTyping(int at);
    void typeDigit(QChar digit);
    void clearSection();
    // The section's typing ends: what was typed of it stays, and the next section is
    // turned to (none past the last).
    // `complete` (a separator typed after them): the digits typed are all the section
    // gets, refused when no date holds them. Otherwise (the box left, another key) they
    // are taken only where a date holds them, and the box shows the date it holds.
    void endSection(bool next, bool complete = false);
    void applySection(const QString& digits, bool complete);
    // Shows the parts typed: a date that exists becomes the box's date, one that
    // does not is refused.
    void showParts();
    // Shows the parts in the text without the box taking them as its date; the
    // section `blank` (if any) shows no digits.
    void writeText(int blank = -1);
    // The text of the date held again.
    void showDate();
    void refuse();
    void endRefusal();
    // Back to the date kept: the refusal ends and the box shows its date.
    void cancelRefusal();
    // Tells again why the box keeps the focus.
    void sayWhy();
    void forget();
    // The typing under way ends (endSection, then forget).
    void finishTyping();
    // The box shows its special text for "no date".
    bool showsNone() const;
    // The calendar pop-up, made Russian before it first shows.
    void russianCalendar();
};

} // namespace platform
