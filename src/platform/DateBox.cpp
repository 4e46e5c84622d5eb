#include "platform/DateBox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace platform {

namespace {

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

} // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

QDate DateBox::base() const
{
    const bool none = !specialValueText().isEmpty() && date() == minimumDate();
    return none ? QDate::currentDate() : date();
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    if (plain && text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9') {
        typeDigit(text.at(0));
        event->accept();
        return;
    }
    if (plain && isSeparator(text) && sectionCount() > 1) {
        if (m_section < 0)
            m_section = sectionAtPosition(lineEdit()->text(), lineEdit()->cursorPosition());
        // A separator right after a full section that handed on already stays there.
        if (!std::exchange(m_justMoved, false))
            endSection(true);
        event->accept();
        return;
    }
    endSection(false);
    forget();
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    endSection(false);
    forget();
    QDateEdit::focusOutEvent(event);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    // A click puts the typing where the user clicked.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        endSection(false);
        forget();
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateBox::typeDigit(QChar digit)
{
    m_justMoved = false;
    if (m_section < 0) {
        // Typing starts in the section the cursor is in; over a selection of more than
        // one section (the whole text), in the first section selected.
        QLineEdit* line = lineEdit();
        const QString shown = line->text();
        int at = line->cursorPosition();
        if (line->hasSelectedText()) {
            const QString selected = line->selectedText();
            if (std::any_of(selected.cbegin(), selected.cend(), [](QChar c) { return !c.isDigit(); }))
                at = line->selectionStart();
        }
        const bool none = !specialValueText().isEmpty() && date() == minimumDate();
        m_section = none ? 0 : std::clamp(sectionAtPosition(shown, at), 0, sectionCount() - 1);
        m_wantedDay = 0;
    }
    m_typed += digit;
    const Section s = sectionAt(m_section);
    const int width = s == YearSection ? 4 : 2;
    // A first digit no second one can follow (a day's 4 to 9, a month's 2 to 9) fills
    // its section.
    const bool full =
        m_typed.size() >= width ||
        (m_typed.size() == 1 && ((s == DaySection && digit > u'3') || (s == MonthSection && digit > u'1')));
    if (s != YearSection || full)
        applySection(m_typed);
    if (full) {
        endSection(true);
        m_justMoved = true;
    }
}

void DateBox::applySection(const QString& digits)
{
    const QDate from = base();
    int year = from.year(), month = from.month(), day = from.day();
    const int value = digits.toInt();
    switch (sectionAt(m_section)) {
    case DaySection:
        if (value < 1 || value > 31)
            return;
        m_wantedDay = value;
        break;
    case MonthSection:
        if (value < 1 || value > 12)
            return;
        month = value;
        break;
    case YearSection:
        // Two digits are a year of this century; three are no year yet.
        if (digits.size() == 3)
            return;
        year = digits.size() <= 2 ? 2000 + value : value;
        break;
    default:
        return;
    }
    if (m_wantedDay > 0)
        day = m_wantedDay;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return;
    const QDate typed(year, month, std::min(day, first.daysInMonth()));
    if (typed < minimumDate() || typed > maximumDate())
        return;
    setDate(typed);
    setCurrentSectionIndex(m_section);
}

void DateBox::endSection(bool next)
{
    if (m_section < 0)
        return;
    // A year of one or two digits is taken when its section is left.
    if (!m_typed.isEmpty() && sectionAt(m_section) == YearSection && m_typed.size() < 4)
        applySection(m_typed);
    m_typed.clear();
    if (next && m_section + 1 < sectionCount())
        ++m_section;
    setCurrentSectionIndex(m_section);
}

void DateBox::forget()
{
    m_typed.clear();
    m_section = -1;
    m_wantedDay = 0;
    m_justMoved = false;
}

} // namespace platform
