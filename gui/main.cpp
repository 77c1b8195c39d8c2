/*
 * Starts the GUI: records the program path, creates the application and its main window, and opens
 * the file named by the first command-line argument, if there is one.
 */
#include "GUI.h"
#include "Paths.h"

#include <QApplication>

int main(int argc, char** argv) {
    setProgramPath(argc > 0 ? argv[0] : nullptr);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmar"));

    GUI window;
    window.show();

    if (argc > 1) window.openCommandLineFile(QString::fromLocal8Bit(argv[1]));
    return application.exec();
}
