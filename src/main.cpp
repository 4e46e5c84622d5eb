#include "app/Forms.h"
#include "app/Markirovka.h"

#include "platform/Application.h"

int main(int argc, char** argv)
{
    platform::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Textorian"));
    createForms();
    const int rc = QApplication::exec();
    destroyForms();
    return rc;
}
