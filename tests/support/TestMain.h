#pragma once
#include <QtTest/QtTest>

#include <functional>

namespace testsupport {

using TestRun = std::function<int(int argc, char** argv)>;

// Registers a Qt Test class with the area's test program. The program's main (in
// the support library) runs every registered class, or the one named by its first
// argument, headless, with waits scaled to zero.
bool registerTest(const char* className, TestRun run);

} // namespace testsupport

#define TEXTORIAN_TEST_MAIN(TestClass)                                                                       \
    static const bool textorianRegistered_##TestClass =                                                      \
        testsupport::registerTest(#TestClass, [](int argc, char** argv) {                                    \
            TestClass test;                                                                                  \
            return QTest::qExec(&test, argc, argv);                                                          \
        });
