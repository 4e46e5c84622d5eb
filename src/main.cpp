#include "app/Forms.h"
#include "app/Markirovka.h"

#include "platform/Application.h"
#include "platform/Memory.h"

int main(int argc, char** argv)
{
    platform::tuneAllocator();
    platform::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Textorian"));
    createForms();
    const int rc = QApplication::exec();
    destroyForms();
    return rc;
}
