// Instruction rate of the cycle loop on a tight integer loop at 0x00400000.
#include <benchmark/benchmark.h>

#include <QString>

#include "Machine.h"
#include "MachineHost.h"

namespace {

// Ends the run at the first pause: the benchmark only needs one free run.
class BenchHost : public MachineHost {
public:
    void notifyStartPeriodicRefresh() override {}
    void notifyStopPeriodicRefresh() override {}
    void notifyRefreshOnce() override {}
    void notifyError(const QString&, bool, errorCode) override {}
    void notifyTimerWritten(int, int) override {}
    void waitForRunPermit() override {}
};

uint32_t rType(uint32_t funct, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa = 0)
{
    return rs << 21 | rt << 16 | rd << 11 | sa << 6 | funct;
}
uint32_t iType(uint32_t opcode, uint32_t rs, uint32_t rt, uint32_t imm)
{
    return opcode << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF);
}

// $t0 counts down from iterations; the body is addu, xor, sll, addiu, bne
// (plus a nop in the delay slot when delayed branches are on). It then jumps
// to an address without a page, which ends runLoop.
void runTightLoop(benchmark::State& state, bool delayed)
{
    const uint32_t iterations = 20'000'000;
    BenchHost host;
    Machine machine(&host);
    std::vector<uint32_t> code = {
        iType(15, 0, 8, iterations >> 16),             // lui $t0, hi
        iType(13, 8, 8, iterations & 0xFFFF),          // ori $t0, $t0, lo
        rType(33, 9, 10, 9),                           // loop: addu $t1, $t1, $t2
        rType(38, 9, 11, 10),                          // xor $t2, $t1, $t3
        rType(0, 0, 10, 11, 3),                        // sll $t3, $t2, 3
        iType(9, 8, 8, 0xFFFF),                        // addiu $t0, $t0, -1
        iType(5, 8, 0, uint32_t(-5)),                  // bne $t0, $zero, loop
        0,                                             // nop (delay slot)
        2u << 26,                                      // j 0: no page there, runLoop returns
        0,
    };
    uint64_t executed = 0;
    for (auto _ : state) {
        machine.reset();
        machine.setDelayedBranches(delayed);
        for (size_t n = 0; n < code.size(); ++n)
            machine.memory->writeWord(0x00400000 + 4 * uint32_t(n), code[n]);
        machine.setEntryPoint(0x00400000);
        const uint32_t before = machine.cp0[Machine::Cp0Random];
        machine.runLoop();
        executed += before - machine.cp0[Machine::Cp0Random];
    }
    state.counters["instructions/s"] =
        benchmark::Counter(double(executed), benchmark::Counter::kIsRate);
}

void BM_TightLoopImmediateBranches(benchmark::State& state) { runTightLoop(state, false); }
void BM_TightLoopDelayedBranches(benchmark::State& state) { runTightLoop(state, true); }

} // namespace

// A shared virtual machine's speed wanders from one second to the next: five
// runs each, reported as mean, median and spread.
BENCHMARK(BM_TightLoopImmediateBranches)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TightLoopDelayedBranches)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
