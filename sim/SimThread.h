#pragma once

#include <QMetaType>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

#include "ErrorCode.h"
#include "MachineHost.h"

class Console;
class Machine;

Q_DECLARE_METATYPE(errorCode)

// The worker thread that owns and runs one machine and its console. The
// machine pauses on the run semaphore whenever it waits for the user; every
// run command of the front end releases it once.
class SimThread : public QThread, public MachineHost {
    Q_OBJECT

public:
    // consoleFormReceiver, when given, has its CreateGuiConsoleForm(Console*,HW*)
    // slot connected before the console is attached, so the console window is
    // built while the thread is constructed.
    explicit SimThread(QObject* parent = nullptr, QObject* consoleFormReceiver = nullptr);
    // Brings the thread to its end before the object goes away.
    ~SimThread() override;

    // The thread and machine the front end commands (the last one created).
    static SimThread* current();
    static Machine* currentMachine();

    Machine& getMachine() { return *machine; }
    Console& getConsole() { return *console; }

    // One permit for the machine. The first permit of the process, when it is
    // given for a step (pauseRequested set), also carries the machine past the
    // pause at the top of its first cycle, so that a Step before any Run
    // executes exactly one instruction.
    void releaseRunPermit();
    int availablePermits() const { return runSemaphore.available(); }

    // Waits until the simulation thread blocks on the run semaphore, or the
    // time runs out, or the thread has finished. Returns whether it waits.
    bool waitUntilPaused(int timeoutMs);
    bool isPaused();
    // How often the thread has blocked on the run semaphore so far.
    int pauseCount();

    // Ends the thread: it leaves at its next pause point. Console input is
    // cancelled for good. Safe to call more than once.
    void shutdown();

    // MachineHost
    void notifyStartPeriodicRefresh() override;
    void notifyStopPeriodicRefresh() override;
    void notifyRefreshOnce() override;
    void notifyError(const QString& message, bool fatal, errorCode code) override;
    void notifyTimerWritten(int timer, int value) override;
    void waitForRunPermit() override;

signals:
    void startPeriodicRefresh();
    void stopPeriodicRefresh();
    void refreshOnce();
    void timerWritten(int ind, int delay);
    void SetUpNewConsoleForm(Console* console);
    void ErrorOccurred(QString message, bool fatal, errorCode errorCode);

protected:
    void run() override;

private:
    void givePermit();

    std::unique_ptr<Console> console;
    std::unique_ptr<Machine> machine;
    QSemaphore runSemaphore{0};

    std::atomic<bool> quitRequested{false};
    std::atomic<bool> firstPermitGiven{false};
    // Set by the start permit of a step: the pause that immediately follows
    // the start is passed without emitting or waiting.
    bool passFirstPause = false;
    bool started = false;

    QMutex pauseLock;
    QWaitCondition pauseChanged;
    bool waiting = false;
    bool runEnded = false;
    int pausesEntered = 0;
};
