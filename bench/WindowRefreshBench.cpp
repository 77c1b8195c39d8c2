// The simulation's instruction rate with the main window open and every
// register field and all five memory tables refreshed every 33 ms, against
// the same program run without a window; and how long an event posted to the
// GUI thread waits while the program runs.
//
// Runs on the offscreen platform: bench/window_refresh_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "GUI.h"
#include "Machine.h"
#include "MachineHost.h"
#include "Memory.h"
#include "Paths.h"
#include "SimThread.h"

namespace {

constexpr uint32_t iterations = 20'000'000;
constexpr uint32_t codeStart = 0x00400000;
constexpr int probeIntervalMs = 20;

uint32_t rType(uint32_t funct, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa = 0) {
    return rs << 21 | rt << 16 | rd << 11 | sa << 6 | funct;
}
uint32_t iType(uint32_t opcode, uint32_t rs, uint32_t rt, uint32_t imm) {
    return opcode << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF);
}

// $t0 counts down; the loop body is addu, xor, sll, addiu, bne; a store each
// round keeps a memory word changing under the Data table. The program ends
// with the exit service.
const std::vector<uint32_t>& program() {
    static const std::vector<uint32_t> code = {
        iType(15, 0, 8, iterations >> 16),    // lui $t0, hi
        iType(13, 8, 8, iterations & 0xFFFF), // ori $t0, $t0, lo
        iType(15, 0, 12, 0x1001),             // lui $t4, 0x1001 (the Data region)
        rType(33, 9, 10, 9),                  // loop: addu $t1, $t1, $t2
        rType(38, 9, 11, 10),                 // xor $t2, $t1, $t3
        rType(0, 0, 10, 11, 3),               // sll $t3, $t2, 3
        iType(43, 12, 9, 0),                  // sw $t1, 0($t4)
        iType(9, 8, 8, 0xFFFF),               // addiu $t0, $t0, -1
        iType(5, 8, 0, uint32_t(-6)),         // bne $t0, $zero, loop
        iType(9, 0, 2, 10),                   // addiu $v0, $zero, 10
        12,                                   // syscall: exit
        2u << 26,                             // j 0: ends a bare machine's runLoop
        0,
    };
    return code;
}

constexpr double instructionsPerRun = 3.0 + 6.0 * iterations + 2.0;

// The index of the exit syscall in program().
constexpr size_t exitCall = 10;

// bare: without the exit call, which a machine without a thread would wait at
// for ever; the jump after it ends the run loop instead.
void loadProgram(Machine& machine, bool bare = false) {
    machine.memory->freeAll();
    machine.reset();
    machine.setDelayedBranches(false);
    const std::vector<uint32_t>& code = program();
    for (size_t n = 0; n < code.size(); ++n)
        machine.memory->writeWord(codeStart + 4 * uint32_t(n), bare && n == exitCall ? 0 : code[n]);
    machine.memory->writeWord(0x10010000, 0);
    machine.setEntryPoint(codeStart);
    machine.setCodeLoaded(1);
}

class QuietHost : public MachineHost {
public:
    void notifyStartPeriodicRefresh() override {}
    void notifyStopPeriodicRefresh() override {}
    void notifyRefreshOnce() override {}
    void notifyError(const QString&, bool, errorCode) override {}
    void notifyTimerWritten(int, int) override {}
    void waitForRunPermit() override {}
};

// The same program on a bare machine in the benchmark's own thread.
void BM_Headless(benchmark::State& state) {
    QuietHost host;
    Machine machine(&host);
    double seconds = 0;
    for (auto _ : state) {
        loadProgram(machine, true);
        QElapsedTimer clock;
        clock.start();
        machine.runLoop();
        seconds += clock.nsecsElapsed() / 1e9;
    }
    state.counters["instructions/s"] = instructionsPerRun * state.iterations() / seconds;
}

// A pretend installation: the window reads Mips2.adf beside its program.
struct Installation {
    QTemporaryDir root;
    bool ready = false;
    Installation() {
        const QString asmFolder = root.filePath(QStringLiteral("Velmar2/asm"));
        ready = root.isValid() && QDir().mkpath(asmFolder) &&
                QDir().mkpath(root.filePath(QStringLiteral("Velmar2/gui/bin"))) &&
                QFile::copy(QStringLiteral(VELMAR_MIPS2_ADF), asmFolder + "/Mips2.adf");
        setProgramPathForTesting(root.filePath(QStringLiteral("Velmar2/gui/bin/Velmar")));
    }
};

// The window open with every pane shown; Run starts the 33 ms refresh. A probe
// posts a queued call every 20 ms and records how long it waited.
void BM_WindowOpen(benchmark::State& state) {
    Installation install;
    if (!install.ready) {
        state.SkipWithError("cannot lay out the installation");
        return;
    }
    GUI window;
    for (const char* pane : {"action_Register", "action_Memory", "actionM_essages"})
        if (!window.action(pane)->isChecked()) window.action(pane)->trigger();
    SimThread& thread = window.simulation().thread();
    Machine& machine = window.simulation().machine();

    std::vector<double> latenciesMs;
    double seconds = 0;
    for (auto _ : state) {
        thread.waitUntilPaused(5000);
        loadProgram(machine);
        QEventLoop loop;
        QObject::connect(&thread, &SimThread::ErrorOccurred, &loop, &QEventLoop::quit);
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, &loop, [&latenciesMs, &loop] {
            QElapsedTimer posted;
            posted.start();
            QMetaObject::invokeMethod(
                &loop,
                [posted, &latenciesMs] { latenciesMs.push_back(posted.nsecsElapsed() / 1e6); },
                Qt::QueuedConnection);
        });
        probe.start(probeIntervalMs);
        QElapsedTimer clock;
        clock.start();
        window.action("action_Run")->trigger();
        loop.exec();
        seconds += clock.nsecsElapsed() / 1e9;
        probe.stop();
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    state.counters["instructions/s"] = instructionsPerRun * state.iterations() / seconds;
    if (!latenciesMs.empty()) {
        state.counters["event_wait_max_ms"] = latenciesMs.back();
        state.counters["event_wait_p99_ms"] = latenciesMs[latenciesMs.size() * 99 / 100];
        state.counters["event_wait_median_ms"] = latenciesMs[latenciesMs.size() / 2];
    }

    // What one refresh of every field and table costs on the GUI thread.
    thread.waitUntilPaused(5000);
    QElapsedTimer clock;
    clock.start();
    constexpr int refreshRounds = 100;
    for (int round = 0; round < refreshRounds; ++round)
        window.updateRegisters();
    state.counters["refresh_ms"] = clock.nsecsElapsed() / 1e6 / refreshRounds;
}

} // namespace

BENCHMARK(BM_Headless)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window's simulation thread is not wound down one by one.
    std::fflush(nullptr);
    std::_Exit(0);
}
