#pragma once

#include <QString>

#include <cstdint>

// The window's one way to the simulated machine: it creates the machine, sets
// its run-control flags, puts object files into it and starts whatever runs
// it. Everything the window does to the machine passes through here.
class SimulationLink {
public:
    SimulationLink();
    ~SimulationLink();
    SimulationLink(const SimulationLink&) = delete;
    SimulationLink& operator=(const SimulationLink&) = delete;

    // Starts running the machine; it waits at once for its first permit.
    void start();

    // The current source file; "new.asm" while the source has no file.
    QString programName() const;
    void setProgramName(const QString& name);

    bool codeLoaded() const;
    void setCodeLoaded(bool loaded);
    void setDelayedBranches(bool on);
    bool pauseRequested() const;
    // Asks the machine to stop before its next instruction.
    void requestPause();

    // Frees all simulated memory and resets the machine.
    void clearMachine();

    // Loads the object file into the machine; -1 when the loader refuses it.
    int loadObject(const QString& path);
    // The heap break after the last load.
    uint32_t heapBreak() const;

private:
    QString name;
    bool loaded = false;
    bool delayed = false;
    bool paused = true;
};
