#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Machine.h"
#include "MachineHost.h"

// Thrown by TestHost when the machine would wait for a permit that the test
// did not give: it unwinds the cycle loop back to the test, which sees the
// machine exactly as the front end would see it while paused.
struct MachinePaused {};

struct ReportedError {
    std::string message;
    bool fatal;
    errorCode code;
};

// A single-threaded stand-in for the simulation thread.
class TestHost : public MachineHost {
public:
    void notifyStartPeriodicRefresh() override { events.push_back("start"); }
    void notifyStopPeriodicRefresh() override { events.push_back("stop"); }
    void notifyRefreshOnce() override { events.push_back("refresh"); }
    void notifyError(const QString& message, bool fatal, errorCode code) override
    {
        errors.push_back({message.toStdString(), fatal, code});
    }
    void notifyTimerWritten(int timer, int value) override
    {
        timerWrites.push_back({timer, value});
    }
    void waitForRunPermit() override
    {
        ++waits;
        if (permits == 0) throw MachinePaused{};
        --permits;
    }

    int permits = 0;
    int waits = 0;
    std::vector<std::string> events;
    std::vector<ReportedError> errors;
    std::vector<std::pair<int, int>> timerWrites;
};

// A machine with a test host, code placed in memory, and run helpers.
class MachineRig {
public:
    MachineRig();

    // Writes the words from the address on and, when entry is set, makes the
    // first of them the entry point.
    void place(uint32_t address, std::initializer_list<uint32_t> words, bool entry = true);
    void place(uint32_t address, const std::vector<uint32_t>& words, bool entry = true);

    // Releases one permit and runs until the machine pauses again (or the
    // loop ends on a missing page). Returns true when it paused.
    bool run();
    // Executes exactly one instruction the way the front end's Step does.
    bool step();
    // Executes instructions one by one until PC reaches the address or the
    // limit is hit; returns whether the address was reached.
    bool stepUntil(uint32_t address, int limit = 100000);
    // Instructions executed, read from the down-counter.
    uint32_t executed() const { return startCount - machine->cp0[Machine::Cp0Random]; }

    TestHost host;
    std::unique_ptr<Machine> machine;
    uint32_t startCount = 0;
};
