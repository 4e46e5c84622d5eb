#include "app/Forms.h"
#include "app/Markirovka.h"

#include "platform/Application.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/Memory.h"
#include "platform/TempFolders.h"

int main(int argc, char** argv)
{
    platform::tuneAllocator();
    platform::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Textorian"));
    // What killed runs left behind: their temporary folders, the INI writes and the
    // saves into the user's folders cut short.
    platform::removeStaleTempFolders();
    platform::removeIniWriteLeftovers(platform::homeDir());
    platform::removeUnfinishedUserWrites();
    createFormsOnceShown();
    const int rc = QApplication::exec();
    destroyForms();
    return rc;
}
