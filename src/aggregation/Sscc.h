#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// SSCC codes (GS1 Serial Shipping Container Codes) as the program holds them: 20
// digits, the application identifier "00", the extension digit, the company prefix
// widened to 10 digits, a 6-digit serial reference and the GS1 check digit. And the
// participant's generation parameters, the list files and the label template.
namespace Sscc {

// The largest serial number a 6-digit serial reference carries.
inline constexpr qint64 kMaxSerial = 999999;

enum class GcpFault
{
    None,
    Length,    // not 8 to 10 characters
    NotDigits, // anything but digits
};
// The check of a company prefix (the caller trims it).
GcpFault checkGcp(const QString& gcp);

// The prefix trimmed and filled with "0" on the right to 10 characters.
QString widenGcp(const QString& gcp);

// The 20-digit SSCC of a widened prefix, an extension digit (0 to 9) and a serial
// number (1 to kMaxSerial). Empty when the prefix is not 10 digits, the extension
// not a digit or the serial out of range: a longer serial would make a longer code.
QString build(const QString& gcp10, int extension, qint64 serial);

// An 18-digit code gets "00" in front; any other text stays.
QString withIdentifier(const QString& code);

// "SSCC_" + count + "шт_" + the moment as dd.MM.yyyy_hh.mm.ss + ".txt".
QString listFileName(int count, const QDateTime& moment);
// One code per line, each line ending in CR LF, single-byte text.
QByteArray listFileBytes(const QStringList& codes);

// The participant's parameters (section "Agregation <INN>").
struct Params
{
    QString gcp;
    int srn = 0;
    QString namber;
};
// Reads them; Namber gives `namberDefault` when it is not stored.
Params readParams(const QString& inn, const QString& namberDefault);
void writeParams(const QString& inn, const Params& params);
void writeNamber(const QString& inn, const QString& namber);

// The built-in SSCC label template, written to `path` when no file is there. False,
// with the reason, when it could not be written.
bool ensureTemplate(const QString& path, QString* error = nullptr);
// The built-in template's bytes.
QByteArray builtInTemplate();

} // namespace Sscc
