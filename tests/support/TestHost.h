#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Machine.h"
#include "MachineHost.h"

struct ReportedError {
    std::string message;
    bool fatal;
    errorCode code;
};

// A stand-in for the simulation thread: it records what the machine tells the
// front end and hands out run permits the way the real run semaphore does.
class TestHost : public MachineHost {
public:
    void notifyStartPeriodicRefresh() override { record("start"); }
    void notifyStopPeriodicRefresh() override { record("stop"); }
    void notifyRefreshOnce() override { record("refresh"); }
    void notifyError(const QString& message, bool fatal, errorCode code) override;
    void notifyTimerWritten(int timer, int value) override;
    void waitForRunPermit() override;

    // Test side. All of these lock; read the recorded vectors only while the
    // machine is paused or finished.
    void release(int count = 1);
    // Waits until the machine waits for a permit for the time numbered
    // waitNumber (1 = the start), or the loop has finished. False on time-out.
    bool waitForPause(int waitNumber, int timeoutMs = 10000);
    int waitCount();
    void markFinished();
    bool isFinished();
    void quit();

    // The code of the last "Exception #n at PC ..." stop message, or -1.
    int lastExceptionCode();

    std::vector<std::string> events;
    std::vector<ReportedError> errors;
    std::vector<std::pair<int, int>> timerWrites;

private:
    void record(const char* event);

    std::mutex mutex;
    std::condition_variable changed;
    int permits = 0;
    int waits = 0;
    bool finished = false;
    bool quitting = false;
};

// A machine running on its own thread with a TestHost; code is placed in
// memory and driven with the front end's Run and Step.
class MachineRig {
public:
    MachineRig();
    ~MachineRig();
    MachineRig(const MachineRig&) = delete;
    MachineRig& operator=(const MachineRig&) = delete;

    // Writes the words from the address on and, when entry is set, makes the
    // first of them the entry point.
    void place(uint32_t address, std::initializer_list<uint32_t> words, bool entry = true);
    void place(uint32_t address, const std::vector<uint32_t>& words, bool entry = true);

    // Run: clears the pause and end flags and releases one permit, then waits
    // until the machine pauses again. False when the loop ended instead (a
    // fetch from a missing page) or the machine did not pause in time.
    bool run();
    // Step: executes exactly one instruction and pauses.
    bool step();
    // Releases one permit without touching the flags (Step Over, Run Until
    // Return after the test called the machine operation).
    bool resume();
    // Steps until PC reaches the address; false if the limit is hit first.
    bool stepUntil(uint32_t address, int limit = 100000);
    // Instructions executed since the entry point was set.
    uint32_t executed() const { return startCount - machine->cp0[Machine::Cp0Random]; }
    bool finished() { return host.isFinished(); }

    TestHost host;
    std::unique_ptr<Machine> machine;
    uint32_t startCount = 0;

private:
    void ensureStarted();
    bool releaseAndWait();

    std::thread worker;
    bool started = false;
};
