#pragma once
#include "platform/Prompt.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QLineEdit;
class QWidget;

// Small routines of the main window's unit that the whole program calls.
namespace Shoes {

// The taxpayer number check: 10 digits with one control digit or 12 digits with
// two. The text is taken as it is (callers trim it); any other length, or a
// character other than "0".."9", makes it invalid.
bool CheckINN(const QString& inn);

// Checks the participant INN field: on a wrong length shows "Необходимо указать
// ИНН УОТ (участника оборота торговли)", on a failed check "Введен некорректный ИНН
// УОТ (участника оборота торговли)", and then paints the field red and gives it the
// focus. The colour is not reset here; the field's own change handler does that.
bool CheckInnUot(QLineEdit* INN_CZ);

// True when every character is one of "0" to "9"; an empty text is true.
bool OnlyDigits(const QString& text);

// Characters a code may hold: those of GS1 element strings ("!", the double quote,
// "%" to "?", "A" to "Z", "_", "a" to "z").
bool IsKodChar(QChar c);
// The numbers (from 1) of the codes whose identification code (the text before a
// group separator, when the tail came along) holds a character IsKodChar refuses: a
// blank, a Cyrillic letter, a tab. Empty codes are not counted.
QList<int> MalformedKodRows(const QStringList& codes);
// "Коды маркировки в строках 2, 5 содержат недопустимые символы", a line break and
// "Удалите эти коды или устраните ошибки"; a long list names its first 20 rows and
// how many more there are.
QString MalformedKodMessage(const QList<int>& rows);

// The text escaped for use inside a JSON string value, without the surrounding
// quotes: quote, backslash and control characters by the JSON standard (the group
// separator becomes \u001d), exactly as nlohmann::json writes strings.
QString JSONtoString(const QString& text);

// Disable / enable the parts of the main window that a long operation must not
// reach (tool bar, top-level menu items, participant and document-choice panels,
// both code grids). The caller passes them; null entries are skipped. Unlock
// enables every one of them, whatever its state before the lock.
void LockForm(const QList<QWidget*>& widgets, const QList<QAction*>& actions);
void UnlockForm(const QList<QWidget*>& widgets, const QList<QAction*>& actions);

// The next invoice number after the shipment document number `docNamber`: its
// trailing digits plus one, zero-padded to their old length, after the same prefix
// ("УПД-0009" gives "УПД-0010", "ABC" gives "ABC1"). Stored under NumberSF in the
// participant's section (named by the trimmed INN). An empty participant INN gives
// "1" and stores nothing.
QString NewNamberSF(const QString& innCz, const QString& docNamber);

// A modal message dialog centred on the main window; returns the pressed button.
platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type,
                                       platform::Buttons buttons);

// The GS1 check digit of an SSCC. The argument is "0" followed by the 17 data
// digits; the result is '0'..'9', or a null QChar when the argument is not 18
// decimal digits.
QChar SsccCheckDigit(const QString& digits);

// True when a TCP connection to the dotted IPv4 address and port (445, the file-share
// port, unless told otherwise) is established within timeoutMs. Anything but a dotted
// IPv4 address (a host name included) is false at once, without waiting.
bool HostReachable(const QString& address, int timeoutMs, quint16 port = 445);

} // namespace Shoes
