#include "SimThread.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include "Console.h"
#include "HW.h"
#include "Machine.h"

namespace {

std::atomic<SimThread*> currentSimThread{nullptr};

// Unwinds the cycle loop out of its pause when the thread is asked to end;
// caught in SimThread::run and nowhere else.
struct ThreadQuit {};

} // namespace

SimThread::SimThread(QObject* parent, QObject* consoleFormReceiver) : QThread(parent) {
    qRegisterMetaType<errorCode>("errorCode");
    machine = std::make_unique<Machine>(this);
    currentSimThread.store(this);
    console = std::make_unique<Console>(80, 25);
    if (consoleFormReceiver != nullptr) {
        connect(console.get(), SIGNAL(SetUpGuiForm(Console*, HW*)), consoleFormReceiver,
                SLOT(CreateGuiConsoleForm(Console*, HW*)));
    }
    machine->setConsole(console.get());
}

SimThread::~SimThread() {
    shutdown();
    wait();
    // The thread's last act is a locked section of run(): taking the lock
    // once more orders everything it did before the machine goes, in terms
    // that race checkers see (QThread::wait itself is opaque to them).
    { QMutexLocker locker(&pauseLock); }
    SimThread* self = this;
    currentSimThread.compare_exchange_strong(self, nullptr);
    // The machine goes before the console it points to.
    machine.reset();
    console.reset();
}

SimThread* SimThread::current() {
    return currentSimThread.load();
}

Machine* SimThread::currentMachine() {
    SimThread* thread = currentSimThread.load();
    return thread != nullptr ? thread->machine.get() : nullptr;
}

void SimThread::run() {
    try {
        machine->run();
    } catch (const ThreadQuit&) {
    }
    QMutexLocker locker(&pauseLock);
    waiting = false;
    runEnded = true;
    pauseChanged.wakeAll();
}

void SimThread::releaseRunPermit() {
    if (!firstPermitGiven.exchange(true)) passFirstPause = machine->getPauseRequested() != 0;
    givePermit();
}

void SimThread::givePermit() {
    // Under the lock, so that "paused" never holds while a permit is on its way.
    QMutexLocker locker(&pauseLock);
    waiting = false;
    runSemaphore.release();
}

void SimThread::shutdown() {
    quitRequested.store(true);
    // A running program stops at its next instruction; a program blocked in
    // console input is woken and reaches that pause too.
    machine->setPauseRequested(1);
    machine->setAttention(1);
    console->closeInput();
    givePermit();
}

bool SimThread::waitUntilPaused(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker locker(&pauseLock);
    while (!waiting && !runEnded) {
        if (!pauseChanged.wait(&pauseLock, deadline)) break;
    }
    return waiting;
}

bool SimThread::isPaused() {
    QMutexLocker locker(&pauseLock);
    return waiting;
}

int SimThread::pauseCount() {
    QMutexLocker locker(&pauseLock);
    return pausesEntered;
}

void SimThread::notifyStartPeriodicRefresh() {
    emit startPeriodicRefresh();
}

void SimThread::notifyStopPeriodicRefresh() {
    if (!passFirstPause) emit stopPeriodicRefresh();
}

void SimThread::notifyRefreshOnce() {
    if (!passFirstPause) emit refreshOnce();
}

void SimThread::notifyError(const QString& message, bool fatal, errorCode code) {
    emit ErrorOccurred(message, fatal, code);
}

void SimThread::notifyTimerWritten(int timer, int value) {
    emit timerWritten(timer, value);
}

void SimThread::waitForRunPermit() {
    if (quitRequested.load()) throw ThreadQuit{};
    if (started && passFirstPause) {
        passFirstPause = false;
        return;
    }
    {
        QMutexLocker locker(&pauseLock);
        if (runSemaphore.available() == 0) {
            waiting = true;
            pausesEntered += 1;
            pauseChanged.wakeAll();
        }
    }
    runSemaphore.acquire();
    {
        QMutexLocker locker(&pauseLock);
        waiting = false;
    }
    started = true;
    if (quitRequested.load()) throw ThreadQuit{};
}
