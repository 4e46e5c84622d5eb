#pragma once
#include <QApplication>
#include <QtTest/QtTest>

#include "platform/Wait.h"

namespace testsupport {

// Runs one Qt Test class headless: offscreen platform, waits scaled to zero.
template <class T> int runTest(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    platform::setWaitScale(0);
    T test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

} // namespace testsupport

#define TEXTORIAN_TEST_MAIN(TestClass)                                                                           \
    int main(int argc, char** argv) { return testsupport::runTest<TestClass>(argc, argv); }
