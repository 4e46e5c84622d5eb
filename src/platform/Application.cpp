/*
 * Prepares translations and input behaviour once QApplication exists, then runs event delivery
 * inside a catch that keeps exceptions out of Qt's event loop.
 */
#include "platform/Application.h"

#include "platform/BoxWheel.h"
#include "platform/Prompt.h"
#include "platform/Wait.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installQtTranslations();
    keepFocusOfDisabledControls();
    wheelOnlyForFocusedBoxes();
}

bool installQtTranslations()
{
    // Parented to the application, since installTranslator keeps only the pointer and the
    // translator must outlive this call.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showException(QString::fromUtf8(e.what()));
    } catch (...) {
        showException(QStringLiteral("Неизвестная ошибка"));
    }
    // Reached only after an exception: the sender sees the event as unhandled.
    return false;
}

} // namespace platform
