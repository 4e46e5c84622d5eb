#pragma once
#include <QChar>
#include <QString>

namespace platform {

// Date, time and number formats in Qt's pattern notation. The application keeps
// one such struct as its shared format; systemFormats() gives the Russian formats
// in which the stored dates and numbers were written.
struct FormatSettings
{
    QString shortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString longTimeFormat = QStringLiteral("hh:mm:ss");
    QChar dateSeparator = QLatin1Char('.');
    QChar timeSeparator = QLatin1Char(':');
    QChar decimalSeparator = QLatin1Char(',');

    // Date and time as written by the system: short date, a blank, long time.
    QString dateTimeFormat() const { return shortDateFormat + QLatin1Char(' ') + longTimeFormat; }
};

// "dd.MM.yyyy", "hh:mm:ss", "dd.MM.yyyy hh:mm:ss", decimal separator ",".
inline FormatSettings systemFormats()
{
    return FormatSettings{};
}

} // namespace platform
