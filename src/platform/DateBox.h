#pragma once
#include <QDate>
#include <QDateEdit>
#include <QString>

namespace platform {

// A date box (dd.MM.yyyy) that takes the date the user types. The stock date edit
// inserts a typed digit beside the section's digits and drops what it cannot take, so
// a click into the day and "05" left the day as it was, and "05.03.2025" typed over
// the whole date gave another date. Here digits typed go into the section they are
// typed in, each section filling from its first digit and handing on to the next
// section when full (or at a separator typed); a whole date typed over a selection of
// the whole text is that date. A day the month typed so far lacks (31 with February
// still shown) waits for the month. The arrow keys and the calendar pop-up work as
// before.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The digits typed into section `m_section` so far; empty: no typing under way.
    QString m_typed;
    int m_section = -1;
    int m_wantedDay = 0;      // a typed day the date could not yet take
    bool m_justMoved = false; // a full section has just handed on to the next
    // The date typing starts from: the one shown, or today while the box shows none.
    QDate base() const;
    void typeDigit(QChar digit);
    // The section's typing ends: what was typed of it stays, and the next section is
    // turned to (none past the last).
    void endSection(bool next);
    void applySection(const QString& digits);
    void forget();
};

} // namespace platform
