#include "GUI.h"
#include "Paths.h"

#include <QApplication>

int main(int argc, char** argv) {
    setProgramPath(argc > 0 ? argv[0] : nullptr);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmar"));

    GUI window;
    window.show();

    if (argc > 1) {
        const QString argument = QString::fromLocal8Bit(argv[1]);
        if (argument.endsWith(QLatin1String(".asm")))
            window.openSource(argument);
        else if (argument.endsWith(QLatin1String(".obj")))
            window.openObj(argument);
    }
    return application.exec();
}
