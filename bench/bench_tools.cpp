/*
 * Fills the main window's code grid with generated codes, some of them repeated, and times
 * SortKode removing the repeats. The grid belongs to a global window, so it is used only between
 * createForms and destroyForms. For that span TEXTORIAN_HOME points to a temporary folder, and
 * afterwards it is put back.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "platform/StringGrid.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

// The duplicate search of the code grid on 100,000 codes, without questions.
namespace bench {

void runDuplicatesBench()
{
    constexpr int kCodes = 100000;
    constexpr int kRepeats = 2000; // one code in fifty repeats an earlier one

    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("TEXTORIAN_HOME");
    // An unset variable and an empty one both read as empty bytes, so this flag decides between
    // restoring and unsetting.
    const bool hadHome = qEnvironmentVariableIsSet("TEXTORIAN_HOME");
    qputenv("TEXTORIAN_HOME", home.path().toLocal8Bit());
    createForms();

    // A fixed seed gives the same codes on every run, so times can be compared.
    QRandomGenerator random(20240502);
    platform::StringGrid* grid = Markirovka->sgKod;
    grid->beginUpdate();
    grid->setColCount(3);
    grid->setRowCount(kCodes);
    QStringList codes;
    codes.reserve(kCodes);
    for (int i = 0; i < kCodes; ++i) {
        QString code;
        // Rows 50, 100 and so on to 99,950 copy a random earlier row. Row 0 has none to copy,
        // which leaves 1,999 repeats.
        if (i > 0 && i % (kCodes / kRepeats) == 0) {
            code = codes.at(int(random.bounded(i)));
        } else {
            code = QStringLiteral("01") +
                   QString::number(4600000000000LL + random.bounded(1000000), 10).rightJustified(14, u'0') +
                   QStringLiteral("21") +
                   QString::number(random.generate64(), 36).left(13).rightJustified(13, u'x');
        }
        codes.append(code);
        grid->setCells(0, i, QString::number(i + 1));
        grid->setCells(1, i, code);
        // This tail differs in every row, so a repeat equals its source in column 1 only.
        grid->setCells(2, i,
                       QStringLiteral("\x1d"
                                      "91EE06\x1d"
                                      "92") +
                           QString::number(i).rightJustified(44, u'k'));
    }
    grid->endUpdate();

    int count = 0;
    QElapsedTimer watch;
    watch.start();
    Markirovka->SortKode(grid, 1, false, count);
    const double ms = double(watch.nsecsElapsed()) / 1e6;
    std::printf("duplicates: %d codes, %d repeats removed, %d rows left: %8.1f ms\n", kCodes, count,
                grid->RowCount(), ms);

    destroyForms();
    if (hadHome)
        qputenv("TEXTORIAN_HOME", oldHome);
    else
        qunsetenv("TEXTORIAN_HOME");
}

} // namespace bench
