/*
 * Turns the front end's run, step, step-over and run-until-return commands into machine flag
 * changes followed by one permit release. A halt sets flags without releasing anything. Each
 * command returns an empty outcome when no code is loaded. The outcome tells the caller how to
 * change its refresh timer.
 */
#include "RunCommands.h"

#include "Console.h"
#include "Machine.h"
#include "SimThread.h"

RunCommands::RunCommands(SimThread& thread)
    : RunCommands(thread.getMachine(), &thread.getConsole(),
                  [&thread] { thread.releaseRunPermit(); }) {}

RunCommands::RunCommands(Machine& target, Console* targetConsole, std::function<void()> release)
    : machine(target), console(targetConsole), releasePermit(std::move(release)) {}

void RunCommands::resumeInput() {
    Console* reading = machine.getConsole();
    if (reading != nullptr) reading->resumeInput();
    // Skips the construction console when the machine already reads from it, so it is not resumed
    // twice.
    if (console != nullptr && console != reading) console->resumeInput();
}

RunCommands::Outcome RunCommands::run() {
    if (!machine.getCodeLoaded()) return {};
    resumeInput();
    machine.setPauseRequested(0);
    machine.setProgramEnded(0);
    releasePermit();
    return {true, true, false};
}

RunCommands::Outcome RunCommands::step() {
    if (!machine.getCodeLoaded()) return {};
    resumeInput();
    // Stepping from a running state sets stopRefresh, since the machine now pauses after one
    // instruction.
    const bool wasRunning = machine.getPauseRequested() == 0;
    // Flags first: the woken thread must see them.
    machine.setPauseRequested(1);
    machine.setAttention(1);
    releasePermit();
    return {true, false, wasRunning};
}

RunCommands::Outcome RunCommands::stepOver() {
    if (!machine.getCodeLoaded()) return {};
    resumeInput();
    machine.stepOver();
    releasePermit();
    return {true, false, false};
}

RunCommands::Outcome RunCommands::runUntilReturn() {
    if (!machine.getCodeLoaded()) return {};
    resumeInput();
    machine.runUntilReturn();
    releasePermit();
    return {true, true, false};
}

void RunCommands::haltMachine() {
    machine.setPauseRequested(1);
    machine.setAttention(1);
    // A select-console service may have moved the machine to another console.
    Console* reading = machine.getConsole();
    if (reading != nullptr) reading->haltInput();
    if (console != nullptr && console != reading) console->haltInput();
}

void RunCommands::resetFlags() {
    haltMachine();
}
