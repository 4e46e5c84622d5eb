#include "platform/DateBox.h"

#include "platform/DisplayText.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The colour of a box whose typed date is refused.
const QColor kRefused(255, 205, 205);

bool isSeparator(const QString& text)
{
    return text == u"." || text == u"," || text == u"/" || text == u"-" || text == u" ";
}

// The section of a shown date at a text position: the separators that follow a digit
// before it.
int sectionAtPosition(const QString& text, int position)
{
    int section = 0;
    const int end = std::min(position, int(text.size()));
    for (int i = 1; i < end; ++i)
        if (!text.at(i).isDigit() && text.at(i - 1).isDigit())
            ++section;
    return section;
}

QString monthIn(int month)
{
    static const char16_t* const names[] = {u"январе",   u"феврале", u"марте",  u"апреле",
                                            u"мае",      u"июне",    u"июле",   u"августе",
                                            u"сентябре", u"октябре", u"ноябре", u"декабре"};
    return QString::fromUtf16(names[std::clamp(month, 1, 12) - 1]);
}

} // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

DateBox::~DateBox()
{
    if (!m_impossible.isEmpty())
        qApp->removeEventFilter(this);
}

bool DateBox::showsNone() const
{
    return !specialValueText().isEmpty() && date() == minimumDate();
}

QDate DateBox::base() const
{
    return showsNone() ? QDate::currentDate() : date();
}

void DateBox::finishTyping()
{
    endSection(false);
    forget();
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    const int key = event->key();
    if (plain && text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9') {
        typeDigit(text.at(0));
        event->accept();
        return;
    }
    if (plain && isSeparator(text) && sectionCount() > 1) {
        if (m_section < 0)
            startTyping(lineEdit()->cursorPosition());
        // A separator right after a full section that handed on already stays there.
        if (!std::exchange(m_justMoved, false))
            endSection(true, true);
        event->accept();
        return;
    }
    if (plain && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        clearSection();
        event->accept();
        return;
    }
    russianCalendar();
    const bool ctrlTab =
        (key == Qt::Key_Tab || key == Qt::Key_Backtab) && event->modifiers() & Qt::ControlModifier;
    // What was typed of the section is taken first, so that a key that leaves the box
    // or starts a command finds a date no calendar holds refused.
    finishTyping();
    // Esc goes back to the date kept where one is refused, and is the box's in any
    // case: a window whose Esc closes it never closes from a date box.
    if (key == Qt::Key_Escape) {
        cancelRefusal();
        event->accept();
        return;
    }
    if (!m_impossible.isEmpty()) {
        if (ctrlTab || key == Qt::Key_Return || key == Qt::Key_Enter) {
            sayWhy();
            event->accept();
            return;
        }
        // Stepping goes from the date kept.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            cancelRefusal();
    }
    // The page tabs around the box turn the page, as from any other field.
    if (ctrlTab) {
        event->ignore();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

QValidator::State DateBox::validate(QString& input, int& pos) const
{
    if (!m_shown.isEmpty() && input == m_shown)
        return QValidator::Acceptable;
    return QDateEdit::validate(input, pos);
}

QDateTime DateBox::dateTimeFromText(const QString& text) const
{
    if (!m_shown.isEmpty() && text == m_shown)
        return dateTime();
    return QDateEdit::dateTimeFromText(text);
}

QString DateBox::textFromDateTime(const QDateTime& dt) const
{
    if (!m_shown.isEmpty() && dt == dateTime())
        return m_shown;
    return QDateEdit::textFromDateTime(dt);
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    if (!m_impossible.isEmpty())
        sayWhy();
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    if (m_note)
        m_note->hide();
    finishTyping();
    // A section cleared and left shows the date held again; a refused date stays.
    if (m_impossible.isEmpty())
        m_shown.clear();
    QDateEdit::focusOutEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent* event)
{
    // The calendar button and the step buttons choose from the date kept.
    cancelRefusal();
    russianCalendar();
    QDateEdit::mousePressEvent(event);
}

void DateBox::stepBy(int steps)
{
    if (!m_impossible.isEmpty())
        return;
    finishTyping();
    QDateEdit::stepBy(steps);
}

void DateBox::russianCalendar()
{
    // The pop-up is a window of its own, which takes the machine's locale and not the
    // box's; it is made when first asked for.
    if (!calendarPopup())
        return;
    if (QCalendarWidget* calendar = calendarWidget();
        calendar && calendar->locale().language() != QLocale::Russian)
        calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
}

void DateBox::hideEvent(QHideEvent* event)
{
    // A page turned or a window closed by the program; a window minimised keeps it.
    if (!event->spontaneous())
        cancelRefusal();
    if (m_note)
        m_note->hide();
    QDateEdit::hideEvent(event);
}

bool DateBox::focusNextPrevChild(bool next)
{
    // A section full has handed on already: the Tab the user presses after it, as
    // after any section, moves no further.
    if (next && std::exchange(m_justMoved, false))
        return true;
    // Tab moves between the sections as in the stock box; it only leaves the box from
    // its last (Shift+Tab: first) section, and not while the date is refused. What was
    // typed of the section is taken first.
    finishTyping();
    const int section = currentSectionIndex();
    const bool leaves = next ? section >= sectionCount() - 1 : section <= 0;
    if (!m_impossible.isEmpty() && leaves) {
        sayWhy();
        return true;
    }
    return QDateEdit::focusNextPrevChild(next);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A click puts the typing where the user clicked.
    if (watched == lineEdit() && type == QEvent::MouseButtonPress) {
        finishTyping();
    }
    // While a typed date is refused (the filter is then the application's), nothing
    // else of the window takes a click, and no shortcut of it runs.
    if (!m_impossible.isEmpty()) {
        auto* w = qobject_cast<QWidget*>(watched);
        const bool click = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if ((click && w && w->window() == window() && !isAncestorOf(w)) ||
            (type == QEvent::Shortcut && isActiveWindow())) {
            sayWhy();
            return true;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateBox::startTyping(int at)
{
    // Typing starts in the section the cursor is in; over a selection of more than
    // one section (the whole text), in the first section selected.
    QLineEdit* line = lineEdit();
    if (line->hasSelectedText()) {
        const QString selected = line->selectedText();
        if (std::any_of(selected.cbegin(), selected.cend(), [](QChar c) { return !c.isDigit(); }))
            at = line->selectionStart();
    }
    m_section = showsNone() ? 0 : std::clamp(sectionAtPosition(line->text(), at), 0, sectionCount() - 1);
    // A refused date is typed on from what it shows.
    if (m_impossible.isEmpty()) {
        m_fromNone = showsNone();
        const QDate from = base();
        m_parts = {from.day(), from.month(), from.year()};
        m_before = date();
    }
    m_sectionStart = m_parts;
    m_typingStart = m_parts;
}

void DateBox::typeDigit(QChar digit)
{
    m_justMoved = false;
    if (m_section < 0)
        startTyping(lineEdit()->cursorPosition());
    m_typed += digit;
    const Section s = sectionAt(m_section);
    const int width = s == YearSection ? 4 : 2;
    // A first digit no second one can follow (a day's 4 to 9, a month's 2 to 9) fills
    // its section.
    const bool full =
        m_typed.size() >= width ||
        (m_typed.size() == 1 && ((s == DaySection && digit > u'3') || (s == MonthSection && digit > u'1')));
    if (s != YearSection || full)
        applySection(m_typed, full);
    if (full) {
        const int was = m_section;
        m_typed.clear();
        endSection(true);
        m_justMoved = m_section != was;
    }
}

void DateBox::clearSection()
{
    // A box that shows no date has none to clear.
    if (m_section < 0 && showsNone())
        return;
    if (m_section < 0)
        startTyping(lineEdit()->cursorPosition());
    m_justMoved = false;
    m_typed.clear();
    m_parts = m_sectionStart;
    // Cleared back to where the typing began in a box without a date: it shows none
    // again, not the day's date the typing started from.
    if (m_fromNone && m_parts == m_typingStart) {
        endRefusal();
        m_shown.clear();
        forget();
        setDate(minimumDate());
        return;
    }
    showParts();
    writeText(m_section);
}

void DateBox::applySection(const QString& digits, bool complete)
{
    Parts typed = m_parts;
    const int value = digits.toInt();
    switch (sectionAt(m_section)) {
    case DaySection:
        typed.day = value;
        break;
    case MonthSection:
        typed.month = value;
        break;
    case YearSection:
        // Two digits are a year of this century. Three are no year while typed; left
        // so, they are the year given and refused, never dropped for the year held.
        if (digits.size() == 3)
            complete = true;
        typed.year = digits.size() <= 2 ? 2000 + value : value;
        break;
    default:
        return;
    }
    // A section still being typed shows its digits only where a date can hold them; a
    // section complete is shown as typed, and refused when no date holds it (a month
    // 13, a day 00 or 32, a year out of the box's range), never dropped for another.
    if (!complete) {
        const QDate first(typed.year, typed.month, 1);
        if (typed.day < 1 || typed.day > 31 || !first.isValid() ||
            QDate(typed.year, typed.month, first.daysInMonth()) < minimumDate() || first > maximumDate())
            return;
    }
    m_parts = typed;
    showParts();
}

void DateBox::showParts()
{
    const QDate typed(m_parts.year, m_parts.month, m_parts.day);
    if (!typed.isValid() || typed < minimumDate() || typed > maximumDate()) {
        refuse();
        return;
    }
    endRefusal();
    m_shown.clear();
    setDate(typed);
    setCurrentSectionIndex(m_section);
}

void DateBox::writeText(int blank)
{
    // The display format's day, month and year fields, the rest as it stands.
    const QString format = displayFormat();
    QString text;
    int section = 0;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        int value = -1;
        if (c == u'd')
            value = m_parts.day;
        else if (c == u'M')
            value = m_parts.month;
        else if (c == u'y')
            value = run == 2 ? m_parts.year % 100 : m_parts.year;
        if (value < 0) {
            text += format.mid(i, run);
        } else {
            const QString digits = QString::number(value).rightJustified(run == 1 ? 1 : run, u'0');
            text += section == blank ? QString(digits.size(), u' ') : digits;
            ++section;
        }
        i += run;
    }
    m_shown = text;
    showDate();
    if (m_section >= 0)
        setCurrentSectionIndex(m_section);
}

void DateBox::showDate()
{
    setDate(date());
}

void DateBox::refuse()
{
    if (m_impossible.isEmpty()) {
        m_ownToolTip = toolTip();
        paintBase(this, kRefused);
        qApp->installEventFilter(this);
        if (date() != m_before)
            setDate(m_before);
    }
    writeText();
    m_impossible = m_shown;
    const QDate first(m_parts.year, m_parts.month, 1);
    QString why;
    if (m_parts.month < 1 || m_parts.month > 12) {
        why = u"в году 12 месяцев"_s;
    } else if (first.isValid() && (m_parts.day < 1 || m_parts.day > first.daysInMonth())) {
        why = u"в %1 %2 года %3"_s.arg(monthIn(m_parts.month), QString::number(m_parts.year),
                                       PluralRu(first.daysInMonth(), u"день"_s, u"дня"_s, u"дней"_s));
    } else {
        const QString format = displayFormat();
        why = u"допустимы даты с %1 по %2"_s.arg(minimumDate().toString(format),
                                                 maximumDate().toString(format));
    }
    m_reason =
        u"Даты %1 нет: %2. Исправьте дату или нажмите Esc, чтобы вернуть прежнюю."_s.arg(m_impossible, why);
    setToolTip(m_reason);
    if (hasFocus())
        sayWhy();
}

void DateBox::endRefusal()
{
    if (m_impossible.isEmpty())
        return;
    m_impossible.clear();
    m_shown.clear();
    m_reason.clear();
    qApp->removeEventFilter(this);
    paintNormal(this);
    setToolTip(m_ownToolTip);
    if (m_note)
        m_note->hide();
}

void DateBox::cancelRefusal()
{
    if (m_impossible.isEmpty())
        return;
    endRefusal();
    forget();
    showDate();
}

void DateBox::sayWhy()
{
    if (!m_note) {
        // A hint's look that stays while the date is refused (a tool tip closes at
        // the next key or click).
        m_note = new QLabel(this, Qt::ToolTip);
        m_note->setObjectName(u"impossibleDateNote"_s);
        m_note->setForegroundRole(QPalette::ToolTipText);
        m_note->setBackgroundRole(QPalette::ToolTipBase);
        m_note->setAutoFillBackground(true);
        m_note->setFrameShape(QFrame::Box);
        m_note->setMargin(3);
        m_note->setWordWrap(true);
        m_note->setMaximumWidth(420);
    }
    m_note->setText(m_reason);
    m_note->adjustSize();
    m_note->move(mapToGlobal(QPoint(0, height())));
    m_note->show();
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void DateBox::endSection(bool next, bool complete)
{
    if (m_section < 0)
        return;
    // What was typed of the section is taken when it is left (a year of one or two
    // digits is a year of this century).
    if (!m_typed.isEmpty())
        applySection(m_typed, complete);
    m_typed.clear();
    if (next && m_section + 1 < sectionCount())
        ++m_section;
    m_sectionStart = m_parts;
    setCurrentSectionIndex(m_section);
}

void DateBox::forget()
{
    m_typed.clear();
    m_section = -1;
    m_justMoved = false;
}

} // namespace platform
