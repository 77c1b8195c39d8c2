/*
 * Records the machine's notifications under one mutex and meters its loop with permits: each
 * waitForRunPermit counts a numbered wait, then blocks until release adds a permit or quit is set.
 * MachineRig runs the machine on a worker thread. It turns each command into one release and then
 * waits for the next numbered wait, so the test thread touches the machine only while the machine
 * is blocked.
 */
#include "TestHost.h"

#include <chrono>
#include <cstdio>

namespace {
// Thrown out of waitForRunPermit to unwind run() on quit, and the worker catches it without
// calling markFinished.
struct QuitRequested {};
} // namespace

void TestHost::record(const char* event)
{
    std::lock_guard<std::mutex> guard(mutex);
    events.push_back(event);
}

void TestHost::notifyError(const QString& message, bool fatal, errorCode code)
{
    std::lock_guard<std::mutex> guard(mutex);
    errors.push_back({message.toStdString(), fatal, code});
}

void TestHost::notifyTimerWritten(int timer, int value)
{
    std::lock_guard<std::mutex> guard(mutex);
    timerWrites.push_back({timer, value});
}

int TestHost::lastExceptionCode()
{
    std::lock_guard<std::mutex> guard(mutex);
    for (auto it = errors.rbegin(); it != errors.rend(); ++it) {
        int code;
        // Scans newest first. sscanf returns 1 only when the message starts with the prefix and a
        // number follows it, so other messages are skipped.
        if (std::sscanf(it->message.c_str(), "Exception #%d", &code) == 1) return code;
    }
    return -1;
}

void TestHost::waitForRunPermit()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Counting and notifying before blocking lets waitForPause see this wait: the start is wait 1
    // and ensureStarted's pause is wait 2.
    ++waits;
    changed.notify_all();
    changed.wait(lock, [this] { return permits > 0 || quitting; });
    // Unwinding is how a test ends the machine's thread; the real thread has
    // its own way out.
    if (quitting) throw QuitRequested{};
    --permits;
}

void TestHost::release(int count)
{
    std::lock_guard<std::mutex> guard(mutex);
    permits += count;
    changed.notify_all();
}

bool TestHost::waitForPause(int waitNumber, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        // With permits == 0, a wait counted before its permit was consumed cannot end this wait
        // early.
        return (waits >= waitNumber && permits == 0) || finished;
    });
}

int TestHost::waitCount()
{
    std::lock_guard<std::mutex> guard(mutex);
    return waits;
}

void TestHost::markFinished()
{
    std::lock_guard<std::mutex> guard(mutex);
    finished = true;
    changed.notify_all();
}

bool TestHost::isFinished()
{
    std::lock_guard<std::mutex> guard(mutex);
    return finished;
}

void TestHost::quit()
{
    std::lock_guard<std::mutex> guard(mutex);
    quitting = true;
    changed.notify_all();
}

MachineRig::MachineRig() : machine(std::make_unique<Machine>(&host)) {}

MachineRig::~MachineRig()
{
    if (!started) return;
    // Requesting a pause makes a running loop reach waitForRunPermit, where quit makes it throw.
    machine->setPauseRequested(1);
    machine->setAttention(1);
    host.quit();
    worker.join();
}

void MachineRig::place(uint32_t address, std::initializer_list<uint32_t> words, bool entry)
{
    place(address, std::vector<uint32_t>(words), entry);
}

void MachineRig::place(uint32_t address, const std::vector<uint32_t>& words, bool entry)
{
    uint32_t at = address;
    for (uint32_t word : words) {
        machine->memory->writeWord(at, word);
        at += 4;
    }
    if (entry) {
        machine->setEntryPoint(address);
        // executed() measures the drop of Cp0Random from this reading.
        startCount = machine->cp0[Machine::Cp0Random];
    }
}

void MachineRig::ensureStarted()
{
    if (started) return;
    started = true;
    worker = std::thread([this] {
        try {
            machine->run();
        } catch (const QuitRequested&) {
            return;
        }
        host.markFinished();
    });
    // Wait for the start permit, give it with a pause requested, and wait for
    // the loop's first pause: from here on every permit is one command.
    host.waitForPause(1);
    machine->setPauseRequested(1);
    machine->setAttention(1);
    host.release();
    host.waitForPause(2);
    // Read again after start-up, replacing the value place stored, so executed() counts from the
    // first command.
    startCount = machine->cp0[Machine::Cp0Random];
}

bool MachineRig::releaseAndWait()
{
    // The machine's next wait will be number before + 1.
    int before = host.waitCount();
    host.release();
    if (!host.waitForPause(before + 1)) {
        // A runaway program: make it pause so the rig can end cleanly.
        machine->setPauseRequested(1);
        machine->setAttention(1);
        host.waitForPause(before + 1);
        return false;
    }
    // A finished loop also ends the wait, so this check tells a pause apart from the end of the
    // loop.
    return !host.isFinished();
}

bool MachineRig::run()
{
    ensureStarted();
    machine->setPauseRequested(0);
    machine->setProgramEnded(0);
    return releaseAndWait();
}

bool MachineRig::step()
{
    ensureStarted();
    machine->setPauseRequested(1);
    machine->setAttention(1);
    return releaseAndWait();
}

bool MachineRig::resume()
{
    ensureStarted();
    return releaseAndWait();
}

bool MachineRig::stepUntil(uint32_t address, int limit)
{
    for (int n = 0; n < limit; ++n) {
        // PC is checked before each step, so an address already reached returns true with no step,
        // and a limit of 0 only compares.
        if (machine->pc() == address) return true;
        if (!step()) return false;
    }
    return machine->pc() == address;
}
