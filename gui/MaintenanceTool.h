#pragma once

#include <QString>
#include <QStringList>

// The installer's maintenance tool, run either to update the installation
// (the caller then closes the window) or to check for updates.
enum class MaintenanceMode { Update, Check };

inline constexpr int maintenanceToolWaitMilliseconds = 30000;

// The argument that selects the mode: "--updater" or "--checkupdates".
QString maintenanceToolArgument(MaintenanceMode mode);

// Starts the tool found beside the installation and returns the lines for the
// Messages pane. Update mode returns as soon as the tool is started; check
// mode waits for it up to waitMilliseconds and reports how it ended and what
// it wrote. A tool still running after the wait is left running.
QStringList runMaintenanceTool(MaintenanceMode mode,
                               int waitMilliseconds = maintenanceToolWaitMilliseconds);
