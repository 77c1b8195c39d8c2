#pragma once

#include "ErrorCode.h"

class QString;

// What the machine needs of the thread that runs it: the refresh and error
// notifications sent to the front end, and the run permit it waits on while
// paused. The simulation thread implements it with queued signals and a
// semaphore; tests implement it directly.
class MachineHost {
public:
    virtual ~MachineHost() = default;
    virtual void notifyStartPeriodicRefresh() = 0;
    virtual void notifyStopPeriodicRefresh() = 0;
    virtual void notifyRefreshOnce() = 0;
    virtual void notifyError(const QString& message, bool fatal, errorCode code) = 0;
    virtual void notifyTimerWritten(int timer, int value) = 0;
    // Blocks until the front end releases one permit.
    virtual void waitForRunPermit() = 0;
};
