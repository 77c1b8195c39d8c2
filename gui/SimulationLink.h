#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class Machine;
class QObject;
class RunCommands;
class SimThread;

// The window's one way to the simulated machine: the simulation thread with
// its machine and console, the shared run commands, and the loading of
// object files. Everything the window does to the machine passes through
// here.
class SimulationLink {
public:
    // The console window is created through consoleFormReceiver's
    // CreateGuiConsoleForm(Console*,HW*) slot as the console comes up.
    explicit SimulationLink(QObject* consoleFormReceiver);
    ~SimulationLink();
    SimulationLink(const SimulationLink&) = delete;
    SimulationLink& operator=(const SimulationLink&) = delete;

    SimThread& thread() { return *simThread; }
    Machine& machine();
    RunCommands& commands() { return *runCommands; }

    // Starts the simulation thread; it waits at once for its first permit.
    void start();

    // The current source file; "new.asm" while the source has no file.
    QString programName() const;
    void setProgramName(const QString& name);

    bool codeLoaded() const;
    void setCodeLoaded(bool loaded);
    void setDelayedBranches(bool on);
    bool pauseRequested() const;

    // Asks the machine to stop before its next instruction and wakes a read
    // that waits for console input.
    void halt();
    // Frees all simulated memory and resets the machine.
    void clearMachine();

    // Loads the object file into the machine and puts the PC at main; -1 when
    // the loader finds no runnable code.
    int loadObject(const QString& path);
    // The heap break after the last load.
    uint32_t heapBreak();

private:
    // The machine's state may only change while the thread waits for a
    // permit; a halted machine gets there within one instruction.
    void waitForPause();

    std::unique_ptr<SimThread> simThread;
    std::unique_ptr<RunCommands> runCommands;
};
