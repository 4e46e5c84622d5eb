/*
 * Writes the request bodies and one curl configuration listing them, then times a single curl run
 * over it, so preparing the files stays outside the measured time. A missing curl, a file that
 * cannot be opened or a failed run gives -1.
 */
#include "BenchCurlFloor.h"

#include "operator/CisQueries.h"
#include "platform/StringGrid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace bench {

double curlFloor(const platform::StringGrid& grid, int rows, int block, const QString& url,
                 const QString& folder)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        return -1;
    QFile config(folder + QStringLiteral("/curl.cfg"));
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    // With 25 rows and a block of 10, body0, body1 and body2 hold 10, 10 and 5 codes. The block
    // must be above 0, or the loop would not advance.
    for (int first = 0, n = 0; first < rows; first += block, ++n) {
        QStringList codes;
        for (int row = first; row < std::min(rows, first + block); ++row)
            codes << grid.Cells(1, row);
        const QString body = QStringLiteral("%1/body%2.json").arg(folder).arg(n);
        QFile file(body);
        if (!file.open(QIODevice::WriteOnly) || file.write(SUZ_Unit::CodeArray(codes)) < 0)
            return -1;
        // "next" starts a transfer with fresh options, so the header and output lines are repeated
        // for each body.
        config.write((first ? QStringLiteral("next\n") : QString()).toLatin1() +
                     (QStringLiteral("url = \"") + url + QStringLiteral("\"\n") +
                      QStringLiteral("data-binary = \"@") + body + QStringLiteral("\"\n") +
                      QStringLiteral("header = \"Content-Type: application/json\"\n"
                                     "header = \"Authorization: Bearer t\"\n"
                                     "output = \"/dev/null\"\n"))
                         .toLatin1());
    }
    // Closing flushes the buffered text, which curl must find complete on disk.
    config.close();
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(curl,
                  {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-K"), config.fileName()});
    // The argument -1 lifts the default 30 s limit on the wait.
    const bool ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    return ok ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

} // namespace bench
