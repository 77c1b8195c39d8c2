#include "MaintenanceTool.h"

#include "Paths.h"

#include <QCoreApplication>
#include <QProcess>

QString maintenanceToolArgument(MaintenanceMode mode) {
    return mode == MaintenanceMode::Update ? QStringLiteral("--updater")
                                           : QStringLiteral("--checkupdates");
}

QStringList runMaintenanceTool(MaintenanceMode mode, int waitMilliseconds) {
    const QString tool = resolvePath(MaintenanceTool);
    const QString argument = maintenanceToolArgument(mode);
    QStringList messages;
    messages << QStringLiteral("Running: %1 %2").arg(tool, argument);

    if (mode == MaintenanceMode::Update) {
        // The window closes right after this, so the tool must not be a child
        // that dies with it.
        if (!QProcess::startDetached(tool, {argument}))
            messages << QStringLiteral("Maintenance tool could not be started.");
        return messages;
    }

    // Parented to the application, so a tool that outlives the wait is neither
    // killed nor leaked: the process object goes when the tool ends.
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
                     &QObject::deleteLater);
    process->start(tool, {argument});
    if (!process->waitForStarted()) {
        // Without this the default exit status would read as a clean run.
        messages << QStringLiteral("Maintenance tool could not be started: %1")
                        .arg(process->errorString());
        process->deleteLater();
        return messages;
    }
    if (!process->waitForFinished(waitMilliseconds)) {
        messages << QStringLiteral("Maintenance tool still running!");
    } else {
        messages << QStringLiteral("Maintenance tool ") +
                        (process->exitStatus() == QProcess::CrashExit
                             ? QStringLiteral("Crashed")
                             : QStringLiteral("Complete")) +
                        QStringLiteral(" with rv=") + QString::number(process->exitCode());
    }
    const QString output = QString::fromLocal8Bit(process->readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
    if (!output.isEmpty()) messages << output;
    if (!errors.isEmpty()) messages << errors;
    return messages;
}
