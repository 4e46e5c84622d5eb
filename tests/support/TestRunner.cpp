#include "support/TestMain.h"

#include "platform/BoxWheel.h"
#include "platform/Wait.h"

#include <QApplication>
#include <QSize>
#include <QTemporaryFile>
#include <QTimer>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

namespace {
std::map<std::string, TestRun>& registry()
{
    static std::map<std::string, TestRun> tests;
    return tests;
}

std::map<std::string, QSize>& screens()
{
    static std::map<std::string, QSize> sizes;
    return sizes;
}

// The offscreen platform on one screen of `size`, through its configuration file
// (kept until the program ends); a platform chosen otherwise is left as it is.
void startOnScreen(const QSize& size, QTemporaryFile& config)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen") || !config.open())
        return;
    config.write(
        QStringLiteral("{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"Screen\", \"x\": 0, "
                       "\"y\": 0, \"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                       "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
            .arg(size.width())
            .arg(size.height())
            .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}
} // namespace

bool registerTest(const char* className, TestRun run)
{
    registry()[className] = std::move(run);
    return true;
}

bool registerTestOnScreen(const char* className, TestRun run, int width, int height)
{
    screens()[className] = QSize(width, height);
    return registerTest(className, std::move(run));
}

} // namespace testsupport

// One program runs the test classes of an area:
//   <program>                      every class
//   <program> TestClass [args...]  one class, with Qt Test's own arguments
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryFile screenConfig;
    if (argc > 1)
        if (auto it = testsupport::screens().find(argv[1]); it != testsupport::screens().end())
            testsupport::startOnScreen(it->second, screenConfig);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    platform::setWaitScale(0);
    // As the program's application object does.
    platform::keepFocusOfDisabledControls();
    platform::wheelOnlyForFocusedBoxes();

    auto& tests = testsupport::registry();
    std::vector<char*> args(argv, argv + argc);
    int failed = 0;
    if (auto it = argc > 1 ? tests.find(argv[1]) : tests.end(); it != tests.end()) {
        args.erase(args.begin() + 1);
        failed = it->second(int(args.size()), args.data());
    } else {
        for (auto& [name, run] : tests)
            failed += run(argc, argv) != 0 ? 1 : 0;
    }
    // The run ends as the program does: the application quits, so what goes when it
    // quits (the notification-area icon) goes before the window system does.
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(); });
    QApplication::exec();
    return failed;
}
