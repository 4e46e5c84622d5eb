#pragma once
#include <QApplication>

namespace platform {

// The application object. Handlers are connected through platform::guarded, so no
// exception should get here; one that still does (from an event handler) is shown
// as an error box with its text instead of ending the program.
class TApplication : public QApplication
{
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
