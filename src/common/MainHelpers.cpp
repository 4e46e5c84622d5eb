/*
 * Independent helpers for checking numbers and codes, escaping JSON, locking controls, numbering
 * invoices, asking the user and probing a host. CheckInnUot builds on CheckINN, and
 * MalformedKodRows finds the rows that MalformedKodMessage puts into words. What outlasts a call
 * is the number NewNamberSF stores, the enabled state set by the lock pair and the colour
 * CheckInnUot leaves on its field.
 */
#include "common/MainHelpers.h"

#include "common/AppSettings.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QHostAddress>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Shoes {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Blanks and control characters off both ends, as the settings and fields are
// trimmed everywhere in the program.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    // Everything up to U+0020 goes, but a no-break space stays, unlike with QString::trimmed(). A
    // text of blanks alone ends with b equal to e and gives an empty result.
    while (b < e && s.at(b).unicode() <= u' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= u' ')
        --e;
    return s.mid(b, e - b);
}

// Weighted sum of the first weights.size() digits, reduced to one control digit;
// -1 when one of them is not a digit.
int controlDigit(const QString& inn, std::initializer_list<int> weights)
{
    int sum = 0;
    int i = 0;
    for (const int w : weights) {
        // There is no bounds check here: CheckINN tests the length first, so the text is always
        // longer than the list of weights.
        const QChar c = inn.at(i++);
        if (!isDigit(c))
            return -1;
        sum += (c.unicode() - u'0') * w;
    }
    // A remainder of 10 becomes 0. For "1234567894" the weighted sum of the first nine digits is
    // 279, 279 % 11 is 4, and the tenth digit 4 matches.
    return sum % 11 % 10;
}

bool digitIs(const QString& inn, int index, int value)
{
    const QChar c = inn.at(index);
    // The -1 that controlDigit returns for a non-digit fails here, so a bad character anywhere
    // makes the number invalid.
    return value >= 0 && isDigit(c) && c.unicode() - u'0' == value;
}

void setEnabled(const QList<QWidget*>& widgets, const QList<QAction*>& actions, bool on)
{
    for (QWidget* w : widgets)
        if (w)
            w->setEnabled(on);
    for (QAction* a : actions)
        if (a)
            a->setEnabled(on);
}

} // namespace

bool CheckINN(const QString& inn)
{
    if (inn.size() == 10)
        return digitIs(inn, 9, controlDigit(inn, {2, 4, 10, 3, 5, 9, 4, 6, 8}));
    // The second control digit is computed over eleven digits, the first control digit included,
    // so both must agree with the same text.
    if (inn.size() == 12)
        return digitIs(inn, 10, controlDigit(inn, {7, 2, 4, 10, 3, 5, 9, 4, 6, 8})) &&
               digitIs(inn, 11, controlDigit(inn, {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}));
    return false;
}

bool CheckInnUot(QLineEdit* INN_CZ)
{
    if (!INN_CZ)
        return false;
    const QString inn = trimBlanks(INN_CZ->text());
    QString error;
    // Length is tested before the control digits, so an empty field asks for the number instead of
    // calling it incorrect.
    if (inn.size() != 10 && inn.size() != 12)
        error = u"Необходимо указать ИНН УОТ (участника оборота торговли)"_s;
    else if (!CheckINN(inn))
        error = u"Введен некорректный ИНН УОТ (участника оборота торговли)"_s;
    if (error.isEmpty())
        return true;

    platform::prompt().showMessage(error);
    QPalette p = INN_CZ->palette();
    p.setColor(QPalette::Base, QColor(255, 0, 0));
    INN_CZ->setPalette(p);
    INN_CZ->setFocus();
    return false;
}

bool OnlyDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool IsKodChar(QChar c)
{
    const char16_t u = c.unicode();
    // The range from "%" to "?" takes in the digits and most punctuation. "#", "$" and "@" fall
    // between the ranges and are refused, as is the blank.
    return u == u'!' || u == u'"' || (u >= u'%' && u <= u'?') || (u >= u'A' && u <= u'Z') || u == u'_' ||
           (u >= u'a' && u <= u'z');
}

QList<int> MalformedKodRows(const QStringList& codes)
{
    QList<int> rows;
    for (int i = 0; i < codes.size(); ++i) {
        // A file of full codes keeps the tail in the code column, behind its group
        // separator: the identification code before it is what is looked at.
        const QString& code = codes[i];
        const qsizetype gs = code.indexOf(QChar(0x1d));
        const auto end = gs < 0 ? code.cend() : code.cbegin() + gs;
        // An empty range passes all_of, so an empty code, or one that starts with the separator,
        // is not reported.
        if (!std::all_of(code.cbegin(), end, IsKodChar))
            rows.append(i + 1);
    }
    return rows;
}

QString MalformedKodMessage(const QList<int>& rows)
{
    constexpr int kNamed = 20;
    QStringList named;
    for (int i = 0; i < rows.size() && i < kNamed; ++i)
        named << QString::number(rows[i]);
    QString list = named.join(u", "_s);
    // With 23 rows the first 20 are named and " и еще 3" follows.
    if (rows.size() > kNamed)
        list += u" и еще "_s + QString::number(rows.size() - kNamed);
    return u"Коды маркировки в строках "_s + list +
           u" содержат недопустимые символы\r\nУдалите эти коды или устраните ошибки"_s;
}

QString JSONtoString(const QString& text)
{
    const std::string quoted =
        nlohmann::json(text.toStdString()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // dump() gives the string with its quotes; the callers want only the inside.
    return QString::fromStdString(quoted.substr(1, quoted.size() - 2));
}

void LockForm(const QList<QWidget*>& widgets, const QList<QAction*>& actions)
{
    setEnabled(widgets, actions, false);
}

void UnlockForm(const QList<QWidget*>& widgets, const QList<QAction*>& actions)
{
    setEnabled(widgets, actions, true);
}

QString NewNamberSF(const QString& innCz, const QString& docNamber)
{
    const QString inn = trimBlanks(innCz);
    if (inn.isEmpty())
        return u"1"_s;

    const QString doc = trimBlanks(docNamber);
    qsizetype start = doc.size();
    // Walks back from the end to the first non-digit, so only the last run of digits counts:
    // "12/A-7" splits into "12/A-" and "7".
    while (start > 0 && isDigit(doc.at(start - 1)))
        --start;
    const QString prefix = doc.left(start);
    const QString run = doc.mid(start);

    // A run that does not fit a 32-bit integer starts the numbering again.
    bool ok = false;
    const qint64 read = run.toInt(&ok);
    // The sum is 64-bit, so 2147483647 still goes up by one to 2147483648. That longer number no
    // longer fits toInt, and the next call gives 1 padded to ten digits.
    const qint64 number = ok ? read + 1 : 1;
    // rightJustified pads but does not cut, so "A-99" grows to "A-100".
    const QString result = prefix + QString::number(number).rightJustified(run.size(), u'0');

    MyIniFiles::TIniFile ini(platform::settingsFile());
    AppSettings::write(ini, inn, AppSettings::NumberSF, result);
    return result;
}

platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type, platform::Buttons buttons)
{
    platform::PromptRequest r;
    r.kind = platform::PromptRequest::Kind::Dialog;
    r.text = text;
    r.type = type;
    r.buttons = buttons;
    r.centred = true;
    return platform::prompt().ask(platform::withPendingNote(r)).result;
}

QChar SsccCheckDigit(const QString& digits)
{
    // The length test comes first because the loop reads exactly 18 positions.
    if (digits.size() != 18 || !OnlyDigits(digits))
        return {};
    int s1 = 0, s3 = 0;
    for (int i = 0; i < 18; ++i) {
        const int d = digits.at(i).unicode() - u'0';
        // Positions count from 1: even ones weigh 3, odd ones 1.
        if (i % 2 == 1)
            s3 += d;
        else
            s1 += d;
    }
    // The outer % 10 turns a 10 into 0. For "012345678901234567" s3 is 41 and s1 is 32, so 3 * 41
    // + 32 = 155 and the check digit is 5.
    return QChar(u'0' + (10 - (3 * s3 + s1) % 10) % 10);
}

bool HostReachable(const QString& address, int timeoutMs, quint16 port)
{
    static const QRegularExpression dotted(QStringLiteral(R"(^\d{1,3}(\.\d{1,3}){3}$)"));
    QHostAddress host;
    if (!dotted.match(address).hasMatch() || !host.setAddress(address) ||
        host.protocol() != QAbstractSocket::IPv4Protocol)
        return false;

    QTcpSocket socket;
    socket.connectToHost(host, port);
    // Blocks the calling thread until the connection stands, fails or times out. A negative
    // timeout would make Qt wait without limit, hence the floor of 0.
    const bool connected = socket.waitForConnected(qMax(0, timeoutMs));
    socket.abort();
    return connected;
}

} // namespace Shoes
