#include "support/TestMain.h"

#include "platform/Wait.h"

#include <QApplication>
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
} // namespace

bool registerTest(const char* className, TestRun run)
{
    registry()[className] = std::move(run);
    return true;
}

} // namespace testsupport

// One program runs the test classes of an area:
//   <program>                      every class
//   <program> TestClass [args...]  one class, with Qt Test's own arguments
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    platform::setWaitScale(0);

    auto& tests = testsupport::registry();
    std::vector<char*> args(argv, argv + argc);
    if (argc > 1) {
        auto it = tests.find(argv[1]);
        if (it != tests.end()) {
            args.erase(args.begin() + 1);
            return it->second(int(args.size()), args.data());
        }
    }
    int failed = 0;
    for (auto& [name, run] : tests)
        failed += run(argc, argv) != 0 ? 1 : 0;
    return failed;
}
