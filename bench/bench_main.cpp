#include "platform/Memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

// Benchmarks of the heavy paths on generated data. Each prints its figure; the
// program is a measurement, not a test.
namespace bench {
void runGridBench();
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::tuneAllocator();
    QApplication app(argc, argv);
    bench::runGridBench();
    return 0;
}
