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

// Loads Qt's own Russian translations (qtbase_ru from Qt's translations folder), so
// the standard dialogs, buttons and Qt's error texts speak Russian; the application
// object does this at start. False when the translation file is missing (package
// qt6-translations-l10n); the texts then stay English.
bool installQtTranslations();

} // namespace platform
