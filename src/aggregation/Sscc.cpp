/*
 * Builds 20-digit SSCC codes from a company prefix, an extension digit and a serial number, and
 * keeps the generation parameters of each INN in the settings file. A typed prefix passes
 * checkGcp, then widenGcp, then build, which refuses a prefix that is not 10 digits. Nothing is
 * remembered between calls: the parameter functions open the settings anew, so the caller must
 * store the next serial itself.
 */
#include "aggregation/Sscc.h"

#include "aggregation/AggregationSettings.h"
#include "common/MainHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

// Q_INIT_RESOURCE must not be used inside a namespace, so this helper stands before namespace
// Sscc.
static void initResources()
{
    Q_INIT_RESOURCE(aggregation_labels);
}

namespace Sscc {

GcpFault checkGcp(const QString& gcp)
{
    // The length is judged first: "12ab" gives Length, not NotDigits.
    if (gcp.size() < 8 || gcp.size() > 10)
        return GcpFault::Length;
    if (!Shoes::OnlyDigits(gcp))
        return GcpFault::NotDigits;
    return GcpFault::None;
}

QString widenGcp(const QString& gcp)
{
    QString wide = gcp.trimmed();
    // "12345678" becomes "1234567800"; 10 or more characters pass unchanged.
    while (wide.size() < 10)
        wide += u'0';
    return wide;
}

QString build(const QString& gcp10, int extension, qint64 serial)
{
    if (gcp10.size() != 10 || !Shoes::OnlyDigits(gcp10) || extension < 0 || extension > 9 || serial < 1 ||
        serial > kMaxSerial)
        return {};
    // Prefix 1234567800, extension 3 and serial 42 give the 18 digits 0 3 1234567800 000042. The
    // return adds the second zero in front and the check digit behind, which makes 20.
    const QString body = QStringLiteral("0") + QString::number(extension) + gcp10 +
                         QString::number(serial).rightJustified(6, u'0');
    const QChar check = Shoes::SsccCheckDigit(body);
    if (check.isNull())
        return {};
    return QStringLiteral("0") + body + check;
}

QString withIdentifier(const QString& code)
{
    return code.size() == 18 ? QStringLiteral("00") + code : code;
}

QString listFileName(int count, const QDateTime& moment)
{
    return QStringLiteral("SSCC_") + QString::number(count) + QStringLiteral("шт_") +
           moment.toString(QStringLiteral("dd.MM.yyyy_hh.mm.ss")) + QStringLiteral(".txt");
}

QByteArray listFileBytes(const QStringList& codes)
{
    QByteArray bytes;
    // 20 digits and CR LF per code; only a reservation, so other lengths still fit.
    bytes.reserve(codes.size() * 22);
    for (const QString& code : codes) {
        bytes += platform::toCp1251(code);
        bytes += "\r\n";
    }
    return bytes;
}

Params readParams(const QString& inn, const QString& namberDefault)
{
    const MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString section = AggregationSettings::participantSection(inn);
    Params p;
    p.gcp = AppSettings::read(ini, section, AggregationSettings::GCP);
    p.srn = AppSettings::readInt(ini, section, AggregationSettings::SRN);
    // Read with the caller's own default, because callers want different starting values.
    p.namber = ini.ReadString(section, AppSettings::nameOf(AggregationSettings::Namber), namberDefault);
    return p;
}

void writeParams(const QString& inn, const Params& params)
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString section = AggregationSettings::participantSection(inn);
    AppSettings::write(ini, section, AggregationSettings::GCP, params.gcp);
    AppSettings::write(ini, section, AggregationSettings::SRN, QString::number(params.srn));
    AppSettings::write(ini, section, AggregationSettings::Namber, params.namber);
}

void writeNamber(const QString& inn, const QString& namber)
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    AppSettings::write(ini, AggregationSettings::participantSection(inn), AggregationSettings::Namber,
                       namber);
}

QByteArray builtInTemplate()
{
    initResources();
    QFile file(QStringLiteral(":/labels/SSCC.fr3"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool ensureTemplate(const QString& path, QString* error)
{
    // A file already there is kept whatever it holds, so an edited template survives.
    if (QFileInfo::exists(path))
        return true;
    const QByteArray bytes = builtInTemplate();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("нет встроенного макета");
        return false;
    }
    return platform::writeFileAtomically(path, bytes, error);
}

} // namespace Sscc
