#pragma once
#include <QtTest/QtTest>

#include <functional>

namespace testsupport {

using TestRun = std::function<int(int argc, char** argv)>;

// Registers a Qt Test class with the area's test program. The program's main (in
// the support library) runs every registered class, or the one named by its first
// argument, headless, with waits scaled to zero.
bool registerTest(const char* className, TestRun run);
// The same for a class that runs on an offscreen screen of its own size: run on its
// own (as CTest runs every class), the program starts on such a screen instead of the
// platform's usual 800×600 one.
bool registerTestOnScreen(const char* className, TestRun run, int width, int height);

} // namespace testsupport

#define TEXTORIAN_TEST_MAIN(TestClass)                                                                       \
    static const bool textorianRegistered_##TestClass =                                                      \
        testsupport::registerTest(#TestClass, [](int argc, char** argv) {                                    \
            TestClass test;                                                                                  \
            return QTest::qExec(&test, argc, argv);                                                          \
        });

#define TEXTORIAN_TEST_MAIN_ON_SCREEN(TestClass, width, height)                                              \
    static const bool textorianRegistered_##TestClass = testsupport::registerTestOnScreen(                   \
        #TestClass,                                                                                          \
        [](int argc, char** argv) {                                                                          \
            TestClass test;                                                                                  \
            return QTest::qExec(&test, argc, argv);                                                          \
        },                                                                                                   \
        width, height);
