/*
 * Forwards the window's requests to the simulation thread's machine and run commands, converting
 * the machine's integer flags to bool and back. Clearing and loading replace the machine's
 * contents, so both first wait for the thread to reach its pause, bounded by pauseTimeoutMs. Flag
 * reads and setters go straight to the machine without waiting.
 */
#include "SimulationLink.h"

#include "Machine.h"
#include "Memory.h"
#include "RunCommands.h"
#include "SimThread.h"

namespace {

// How long a halted machine may take to reach its pause.
constexpr int pauseTimeoutMs = 2000;

} // namespace

// runCommands is built over the thread object, so simThread has to be constructed first; the
// member order in the header provides this.
SimulationLink::SimulationLink(QObject* consoleFormReceiver)
    : simThread(std::make_unique<SimThread>(nullptr, consoleFormReceiver)),
      runCommands(std::make_unique<RunCommands>(*simThread)) {}

SimulationLink::~SimulationLink() = default;

Machine& SimulationLink::machine() {
    return simThread->getMachine();
}

void SimulationLink::start() {
    simThread->start(QThread::InheritPriority);
}

QString SimulationLink::programName() const {
    return simThread->getMachine().getProgramName();
}

void SimulationLink::setProgramName(const QString& name) {
    machine().setProgramName(name);
}

bool SimulationLink::codeLoaded() const {
    return simThread->getMachine().getCodeLoaded() != 0;
}

void SimulationLink::setCodeLoaded(bool loaded) {
    machine().setCodeLoaded(loaded ? 1 : 0);
}

void SimulationLink::setDelayedBranches(bool on) {
    machine().setDelayedBranches(on ? 1 : 0);
}

bool SimulationLink::pauseRequested() const {
    return simThread->getMachine().getPauseRequested() != 0;
}

void SimulationLink::halt() {
    runCommands->haltMachine();
}

void SimulationLink::waitForPause() {
    // A thread that is not running has no pause to reach, so the wait is skipped.
    if (simThread->isRunning()) simThread->waitUntilPaused(pauseTimeoutMs);
}

void SimulationLink::clearMachine() {
    waitForPause();
    // Memory is freed and the machine reset only after the wait, while the thread is held at its
    // permit.
    machine().memory->freeAll();
    machine().reset();
}

int SimulationLink::loadObject(const QString& path) {
    waitForPause();
    // The loader's result is passed on as an int, which is -1 when no runnable code was found.
    return static_cast<int>(machine().loadObject(path));
}

uint32_t SimulationLink::heapBreak() {
    return machine().memory->heapBreak();
}
