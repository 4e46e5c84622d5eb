/*
 * Creates the application's forms in a temporary home, fills the main form's code grid and calls
 * the tab's own handlers directly, timing each one. The template step runs on the grid as the
 * first step left it, so their order is part of the measurement. The forms must exist before
 * Markirovka is used and are destroyed at the end.
 */
#include "BenchHome.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "platform/StringGrid.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

// The packing tab and the utilisation template on a full grid: one value appended to
// 100,000 codes, and the template values of 1,000 GTINs put into the codes.
namespace bench {

void runPackingBench()
{
    bench::TempHome home;
    createForms();
    TMarkirovka* m = Markirovka;

    const int codes = 100000;
    const int gtins = 1000;
    const QString gs(QChar(29));
    // Gives 14 digits: i = 7 becomes 0460000 followed by 0100007.
    auto gtin = [](int i) { return u"0460000"_s + QString::number(100000 + i).rightJustified(7, u'0'); };
    platform::StringGrid& grid = *m->sgKod;
    grid.beginUpdate();
    grid.setColCount(3);
    grid.setRowCount(codes);
    for (int r = 0; r < codes; ++r)
        grid.setRows(r, {QString::number(r + 1), u"01"_s + gtin(r % gtins) + u"21"_s + QString::number(r),
                         gs + u"91EE10"_s + gs + u"92dGVzdEJ5dGVzZm9yYmVuY2g="_s});
    grid.endUpdate();

    QElapsedTimer timer;
    timer.start();
    m->edVolumeUtil->setText(u"12"_s);
    m->sbStartPXClick();
    std::printf("packing: %-40s %8lld ms (target < 300)\n", "one value on 100,000 codes",
                static_cast<long long>(timer.elapsed()));

    platform::StringGrid& util = *m->sgUtil;
    // Row 0 is left out of the values, hence one row more than there are GTINs.
    util.setRowCount(gtins + 1);
    for (int i = 0; i < gtins; ++i)
        util.setRows(
            i + 1, {QString::number(i + 1), gtin(i), u"01.02.2026"_s, u"01.02.2027"_s, QString(), QString()});
    // Restarted after the template grid is filled, so only TitleSgUtil is timed.
    timer.restart();
    m->TitleSgUtil();
    std::printf("packing: %-40s %8lld ms (target < 500)\n", "template of 1,000 GTINs on 100,000 codes",
                static_cast<long long>(timer.elapsed()));

    destroyForms();
}

} // namespace bench
