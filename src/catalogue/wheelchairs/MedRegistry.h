#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The lookup of a registration certificate in the public registry of medical devices:
// the query, the bounded reader of the answer (one entry per model, each an array of
// {"column", "value"} objects) and the texts the form shows. No window.
namespace MedRegistry {

// The bounds of an answer: its size, its models, the length of one value. An answer
// beyond them is refused whole.
inline constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;
inline constexpr int kMaxModels = 5000;
inline constexpr int kMaxValue = 2000;

// The registry's data set of medical devices.
inline constexpr const char* kIdentifier = "1.2.643.5.1.13.13.99.2.538";

// Percent-encoding of a query value, byte by byte: line feed, carriage return, blank,
// "%", "&", ".", "=", "@" and every byte from 128 up become "%" and two upper-case
// hexadecimal digits; every other byte stays.
QString EncodeUrlParam(const QByteArray& bytes);

// The lookup's URL on the registry at `base` for the certificate number (trimmed and
// encoded from UTF-8).
QString LookupUrl(const QString& base, const QString& userKey, const QString& number);

enum class Outcome
{
    NoAnswer, // no answer came
    NotFound, // "total" 0 (or none)
    NoModels, // a total, but no entry listed
    Models,   // the models in `rows`
    Failed,   // another result than 200; its "resultText"
    TooLarge, // beyond the bounds
};

struct Answer
{
    Outcome outcome = Outcome::NoAnswer;
    int code = 0;
    QString resultText;
    // One row per model: its position from 1, "Label", "Status_RU", "Status",
    // "Producer", "Registration_date_end".
    QList<QStringList> rows;
};

// Reads an answer of that result code.
Answer ParseAnswer(int code, const QByteArray& body);

// The titles of the model grid.
QStringList Titles();

// The message the form shows for an outcome other than Models.
QString Message(const Answer& answer, const QString& number);

// Asks the registry (its address from the settings) for the certificate; while the
// exchange log is on, the answer goes there as two records (the request does not).
Answer Lookup(const QString& number);

} // namespace MedRegistry
