#pragma once
#include <QApplication>

namespace platform {

// The application object. An exception that escapes a handler is shown as an error
// box with its text instead of ending the program.
class TApplication : public QApplication
{
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
