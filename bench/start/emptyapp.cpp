#include "FirstFrame.h"

#include <QApplication>
#include <QWidget>

// The floor of the program's start: a process that starts Qt, shows one empty window
// of the main window's size, ends as soon as the window's first frame is painted,
// and exits as a Qt program does.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1142, 728);
    window.show();
    startprobe::FirstFrame frame(&window);
    const int rc = QApplication::exec();
    return frame.done() ? rc : 1;
}
