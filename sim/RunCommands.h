#pragma once

#include <functional>

class Console;
class Machine;
class SimThread;

// The commands that steer a running machine, written once for the window and
// the headless runner. Each acts on the machine's flags and releases the run
// permit as the pause handshake requires; what the caller must do with its
// refresh timer comes back in the outcome.
class RunCommands {
public:
    static constexpr const char* noRunnableCode = "No runnable code in memory";

    struct Outcome {
        bool accepted = false;     // false: no runnable code, nothing released
        bool startRefresh = false; // start the periodic refresh
        bool stopRefresh = false;  // stop the periodic refresh
    };

    explicit RunCommands(SimThread& thread);
    RunCommands(Machine& machine, Console* console, std::function<void()> releasePermit);

    Outcome run();
    Outcome step();
    Outcome stepOver();
    Outcome runUntilReturn();

    // Pauses the machine at its next instruction without releasing a permit,
    // and cancels console input until the next command that resumes it.
    void haltMachine();
    // The flag part of Reset: the same as a halt, before the program is loaded
    // again.
    void resetFlags();

private:
    void resumeInput();

    Machine& machine;
    Console* console;
    std::function<void()> releasePermit;
};
