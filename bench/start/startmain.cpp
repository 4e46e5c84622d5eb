#include "FirstFrame.h"

#include "app/Forms.h"
#include "app/Markirovka.h"

#include "platform/Application.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/Memory.h"
#include "platform/TempFolders.h"

#include <cstdio>

// The program's own start (the steps of src/main.cpp, in its order), ended as soon as
// the main window's first frame is painted; the tabs and windows the program builds
// after that frame are not waited for. Timed from outside against the empty window's
// process (scripts/bench-floors.sh).
int main(int argc, char** argv)
{
    platform::tuneAllocator();
    platform::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Textorian"));
    platform::removeStaleTempFolders();
    platform::removeWriteLeftovers(platform::settingsFile());
    createFormsOnceShown();
    if (!Markirovka)
        return 1;
    startprobe::FirstFrame frame(Markirovka);
    const int rc = QApplication::exec();
    // Only the main window may exist when its first frame is out.
    const size_t windows = createdForms().size();
    destroyForms();
    if (windows != 1) {
        std::fprintf(stderr, "startmain: %zu windows existed at the first frame\n", windows);
        return 1;
    }
    return frame.done() ? rc : 1;
}
