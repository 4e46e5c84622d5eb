#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The discrepancy act a marketplace sends through the electronic document flow (form
// code 1175014), turned into a text file of its codes with their product data.
namespace LamodaAct {

// Acts are a few megabytes at most; a larger file is not read.
inline constexpr qint64 kMaxActBytes = 64LL * 1024 * 1024;

// The act's bytes as text in the encoding its XML declaration names (windows-1251 or
// UTF-8; UTF-8 without a declaration), lines joined by CR LF. False for another
// encoding.
bool DecodeAct(const QByteArray& bytes, QString& text);

// Whether the text carries the act's form code: " КНД=" and "1175014" in double quotes.
bool IsAct(const QString& text);

// One line of the result for the text of one element "РезПрием": the code (its XML
// character references decoded), then two tabs and each of the name, product code,
// article and price present, two tabs and "Недостача" or "Излишки" when the element
// has them, and " в строке " with the line of the accompanying document.
QString ParseLamodaAct(const QString& element);

// The lines of every element "РезПрием" of the act, in order.
QStringList ActLines(const QString& text);

// The result file's bytes: the lines each ended by CR LF, in windows-1251 when every
// character has its byte there, otherwise UTF-8 after a byte-order mark.
QByteArray ResultBytes(const QStringList& lines);

// Reads, checks and converts the act at `path` into "<path>.txt", written whole or
// not at all. The outcome and the message for the user.
enum class Outcome
{
    Saved,
    Unreadable, // "Не удалось открыть файл <path>"
    NotAct,     // "Открываемый файл не является актом расхождения"
    NotSaved,   // "Не удалось сохранить результат в текстовый файл"
};
struct Result
{
    Outcome outcome;
    QString message;
    QString resultPath;
};
Result Convert(const QString& path);

} // namespace LamodaAct
