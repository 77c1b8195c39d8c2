#include <gtest/gtest.h>

#include "Encode.h"
#include "TestHost.h"

namespace {

constexpr uint32_t T0 = 8, T1 = 9, T2 = 10, SP = 29, RA = 31;
constexpr uint32_t text = 0x00400000;

// The exception code the last stop message carried, or -1.
TEST(DecodeTable, AssignedEntriesAndRegions)
{
    // Index = region start + field.
    EXPECT_EQ(Machine::specialBase + 32, 192);  // ADD
    EXPECT_EQ(Machine::primaryBase + 35, 259);  // LW
    EXPECT_EQ(Machine::cp0FunctionBase + 16, 16); // RFE
    const auto reserved = Machine::decodeTable[Machine::specialBase + 1];
    int assigned = 0;
    for (auto entry : Machine::decodeTable) assigned += entry != reserved;
    // 5 cp0 functions, 2 cp0 branches, 19 cp0 operations, 4 REGIMM,
    // 28 SPECIAL, 38 primary opcodes.
    EXPECT_EQ(assigned, 5 + 2 + 19 + 4 + 28 + 38);
}

struct UnassignedCase {
    const char* name;
    uint32_t word;
    int exception; // -1: no exception, the word does nothing
};

class UnassignedEncodings : public ::testing::TestWithParam<UnassignedCase> {};

TEST_P(UnassignedEncodings, RaiseTheirException)
{
    MachineRig rig;
    rig.machine->cp0[Machine::Cp0Status] &= ~2u; // kernel mode: cp0 operations allowed
    rig.place(text, {GetParam().word, enc::addiu(T0, 0, 1)});
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.host.lastExceptionCode(), GetParam().exception);
    if (GetParam().exception >= 0) {
        EXPECT_EQ(rig.machine->cp0[Machine::Cp0Cause] >> 2 & 31, uint32_t(GetParam().exception));
    }
    EXPECT_EQ(rig.machine->pc(), text + 4);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, UnassignedEncodings,
    ::testing::Values(UnassignedCase{"special1", enc::r(1, 1, 2, 3), 10},
                      UnassignedCase{"special63", enc::r(63, 0, 0, 0), 10},
                      UnassignedCase{"opcode20", 20u << 26, 10},
                      UnassignedCase{"opcode63", 63u << 26, 10},
                      UnassignedCase{"regimm2", enc::i(1, 0, 2, 0), 10},
                      UnassignedCase{"cfc0", 16u << 26 | 2u << 21, 10},
                      UnassignedCase{"ctc0", 16u << 26 | 6u << 21, 10},
                      UnassignedCase{"cp0func24", 16u << 26 | 16u << 21 | 24, 10},
                      UnassignedCase{"bc0cond2", 16u << 26 | 8u << 21 | 2u << 16, 10},
                      UnassignedCase{"cop2", 18u << 26, 11},
                      UnassignedCase{"cop3", 19u << 26, 11},
                      UnassignedCase{"lwc2", 50u << 26, -1},
                      UnassignedCase{"swc3", 59u << 26, -1},
                      UnassignedCase{"tlbr", 16u << 26 | 16u << 21 | 1, -1},
                      UnassignedCase{"tlbp", 16u << 26 | 16u << 21 | 8, -1},
                      UnassignedCase{"bc0t", 16u << 26 | 8u << 21 | 1u << 16, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// beq $0,$0,+1 skips one instruction; the instruction after the branch adds 1
// to $t0 and the target adds 10.
std::vector<uint32_t> branchProgram()
{
    return {enc::beq(0, 0, 1), enc::addiu(T0, T0, 1), enc::addiu(T0, T0, 10), enc::break_(0)};
}

TEST(Branches, ImmediateBranchSkipsTheNextInstruction)
{
    MachineRig rig;
    rig.place(text, branchProgram());
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T0], 10u);
    EXPECT_EQ(rig.executed(), 3u); // beq, addiu, break
}

TEST(Branches, DelayedBranchExecutesTheDelaySlotOnce)
{
    MachineRig rig;
    rig.machine->setDelayedBranches(1);
    rig.place(text, branchProgram());
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T0], 11u);
    EXPECT_EQ(rig.executed(), 4u);
}

TEST(Branches, LinkDependsOnDelaySlots)
{
    for (int delayed = 0; delayed <= 1; ++delayed) {
        MachineRig rig;
        rig.machine->setDelayedBranches(delayed);
        rig.place(text, {enc::nop, enc::jal(text + 0x40)});
        rig.place(text + 0x40, {enc::break_(0)}, false);
        ASSERT_TRUE(rig.run());
        EXPECT_EQ(rig.machine->gpr[RA], delayed ? text + 12 : text + 8);
        EXPECT_EQ(rig.machine->pc(), text + 0x44); // stopped after the break
    }
}

TEST(FastFetch, StraightLineCodeCrossesAPage)
{
    MachineRig rig;
    const uint32_t start = 0x00400FF8;
    rig.place(start, {enc::addiu(T0, T0, 1), enc::addiu(T0, T0, 1), enc::addiu(T0, T0, 1),
                      enc::addiu(T0, T0, 1), enc::break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T0], 4u);
    EXPECT_EQ(rig.machine->pc(), 0x0040100Cu); // stopped after the break
}

TEST(FastFetch, RunningOffTheLastPageEndsTheLoop)
{
    MachineRig rig;
    rig.place(0x00400FF8, {enc::addiu(T0, T0, 1), enc::addiu(T0, T0, 1)});
    EXPECT_FALSE(rig.run());
    EXPECT_TRUE(rig.finished());
    ASSERT_EQ(rig.host.errors.size(), 1u);
    EXPECT_EQ(rig.host.errors[0].message,
              "Attempted Access to Uninitialized Memory at PC 0x00401000");
    EXPECT_EQ(rig.machine->gpr[T0], 2u);
}

TEST(FastFetch, BranchIntoAnotherPageLooksItUp)
{
    MachineRig rig;
    rig.place(text, {enc::jmp(0x00402000)});
    rig.place(0x00402000, {enc::addiu(T1, 0, 5), enc::break_(0)}, false);
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T1], 5u);
}

TEST(FastFetch, StoresAheadOfPcInTheSamePageAreSeen)
{
    MachineRig rig;
    // sw writes "addiu $t1,$0,77" over the nop two words ahead.
    const uint32_t patch = enc::addiu(T1, 0, 77);
    rig.place(text, {enc::lui(T0, patch >> 16), enc::ori(T0, T0, patch & 0xFFFF),
                     enc::lui(T2, text >> 16), enc::sw(T0, 20, T2), enc::nop, enc::nop,
                     enc::break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T1], 77u);
}

TEST(FastFetch, UnalignedJalrTargetNeverReadsPastThePage)
{
    MachineRig rig;
    rig.place(text, {enc::lui(T0, 0x0040), enc::ori(T0, T0, 0x0FFE), enc::jalr(RA, T0)});
    rig.place(0x00400FFC, {enc::addiu(T1, 0, 3)}, false);
    // The page after 0x00400FFE does not exist: the fetch must stop there.
    EXPECT_FALSE(rig.run());
    EXPECT_TRUE(rig.finished());
    EXPECT_EQ(rig.host.errors.back().code, UninitializedMemory);
}

TEST(Counter, RandomCountsExecutedInstructions)
{
    MachineRig rig;
    rig.place(text, {enc::addiu(T0, 0, 3), enc::addiu(T0, T0, -1), enc::bne(T0, 0, -2),
                     enc::break_(0)});
    const uint32_t before = rig.machine->cp0[Machine::Cp0Random];
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(before - rig.machine->cp0[Machine::Cp0Random], 1u + 3 * 2 + 1);
}

TEST(Stepping, StepExecutesExactlyOneInstruction)
{
    MachineRig rig;
    rig.place(text, {enc::addiu(T0, 0, 1), enc::addiu(T1, 0, 2), enc::addiu(T2, 0, 3)});
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T0], 1u);
    EXPECT_EQ(rig.machine->gpr[T1], 0u);
    EXPECT_EQ(rig.machine->pc(), text + 4);
    EXPECT_EQ(rig.machine->ir, enc::addiu(T1, 0, 2)); // ir shows the next instruction
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T1], 2u);
    EXPECT_EQ(rig.executed(), 2u);
}

TEST(Stepping, StepAfterTheDelaySlotModeChangedExecutesOneInstruction)
{
    MachineRig rig;
    rig.place(text, {enc::addiu(T0, 0, 1), enc::addiu(T1, 0, 2), enc::addiu(T2, 0, 3)});
    for (uint8_t delayed : {1, 0, 1}) {
        // As when a program of the other mode is loaded while the machine waits.
        rig.machine->setDelayedBranches(delayed);
        const uint32_t before = rig.executed();
        ASSERT_TRUE(rig.step());
        EXPECT_EQ(rig.executed(), before + 1);
    }
    EXPECT_EQ(rig.machine->gpr[T2], 3u);
    // A Run that crosses the change does not make a later Step skip its pause.
    rig.place(text, {enc::addiu(T0, T0, 1), enc::addiu(T0, T0, 1), enc::break_(0),
                     enc::addiu(T1, T1, 1), enc::addiu(T1, T1, 1)});
    rig.machine->setDelayedBranches(0);
    rig.run();
    EXPECT_EQ(rig.machine->gpr[T0], 3u);
    rig.host.errors.clear();
    rig.machine->setPc(text + 12);
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T1], 3u);
    EXPECT_EQ(rig.machine->pc(), text + 16);
}

TEST(Stepping, PauseHandshakeSignalsInOrder)
{
    MachineRig rig;
    rig.place(text, {enc::nop, enc::nop, enc::break_(0)});
    ASSERT_TRUE(rig.step());
    rig.host.events.clear();
    ASSERT_TRUE(rig.run());
    // Resuming without a pause request restarts the refresh; pausing stops it
    // and asks for one refresh.
    std::vector<std::string> expected = {"start", "stop", "refresh"};
    EXPECT_EQ(rig.host.events, expected);
}

TEST(Breakpoints, RunStopsAtBreakpointAndStepExecutesTheReplacedWord)
{
    MachineRig rig;
    rig.place(text, {enc::addiu(T0, 0, 1), enc::addiu(T1, 0, 2), enc::addiu(T2, 0, 3),
                     enc::break_(0)});
    rig.machine->addBreakpoint(text + 4);
    EXPECT_EQ(rig.machine->memory->readWord(text + 4), (0x80000u * 64) + 13);
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->pc(), text + 4);
    EXPECT_EQ(rig.machine->gpr[T0], 1u);
    EXPECT_EQ(rig.machine->gpr[T1], 0u);
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T1], 2u);
    EXPECT_EQ(rig.machine->pc(), text + 8);
    // The breakpoint stays planted; the replaced word counted once.
    EXPECT_EQ(rig.machine->memory->readWord(text + 4), (0x80000u * 64) + 13);
    EXPECT_EQ(rig.executed(), 2u);
    EXPECT_TRUE(rig.host.errors.empty());
}

TEST(Breakpoints, ProgramLoadedWhilePausedAtABreakpointStartsCleanly)
{
    MachineRig rig;
    rig.place(text, {enc::addiu(T0, 0, 1), enc::addiu(T1, 0, 2)});
    rig.machine->addBreakpoint(text + 4);
    ASSERT_TRUE(rig.run());
    // A new program is loaded while the machine waits inside the BREAK.
    rig.place(text + 0x100, {enc::addiu(T2, T2, 1), enc::addiu(SP, SP, 1), enc::nop});
    ASSERT_TRUE(rig.step());
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T2], 1u) << "the first instruction runs once";
    EXPECT_EQ(rig.machine->gpr[SP], Machine::initialSp + 1);
    EXPECT_EQ(rig.machine->pc(), text + 0x108);
}

TEST(Breakpoints, SlotsAreReusedAndRefusalsAreSilent)
{
    MachineRig rig;
    std::vector<uint32_t> code(300, enc::nop);
    rig.place(text, code);
    Machine& m = *rig.machine;
    m.addBreakpoint(0);
    EXPECT_EQ(m.breakpointCount, 0);
    m.addBreakpoint(text);
    m.addBreakpoint(text);
    EXPECT_EQ(m.breakpointCount, 1);
    for (uint32_t n = 1; n < 256; ++n) m.addBreakpoint(text + 4 * n);
    EXPECT_EQ(m.breakpointCount, 256);
    m.addBreakpoint(text + 4 * 256); // a 257th is refused
    EXPECT_EQ(m.memory->readWord(text + 4 * 256), enc::nop);
    EXPECT_EQ(m.breakpointCount, 256);

    m.removeBreakpoint(text + 4 * 7);
    EXPECT_EQ(m.memory->readWord(text + 4 * 7), enc::nop);
    EXPECT_EQ(m.breakpointCount, 256); // the high-water mark stays
    m.addBreakpoint(text + 4 * 260);
    EXPECT_EQ(m.breakpointAddr[7], text + 4 * 260);
    EXPECT_EQ(m.memory->readWord(text + 4 * 260), (0x80000u + 7) * 64 + 13);

    m.clearBreakpoints();
    EXPECT_EQ(m.breakpointCount, 0);
    for (uint32_t n = 0; n < 300; ++n) EXPECT_EQ(m.memory->readWord(text + 4 * n), enc::nop);
}

// main: jal f; addiu $t1,$0,9; break    f: addiu $t0,$t0,1; jr $ra
std::vector<uint32_t> callProgram()
{
    return {enc::jal(text + 0x20), enc::addiu(T1, 0, 9), enc::break_(0), enc::nop,
            enc::nop,              enc::nop,             enc::nop,    enc::nop,
            enc::addiu(T0, T0, 1), enc::jr(RA)};
}

TEST(StepOver, RunsTheWholeCallAndPausesAtTheReturnAddress)
{
    MachineRig rig;
    rig.place(text, callProgram());
    ASSERT_TRUE(rig.step()); // the loop now shows the jal in ir
    rig.machine->setPc(text);
    rig.machine->stepOver();
    EXPECT_EQ(rig.machine->memory->readWord(text + 4), Machine::stepOverBreakWord);
    ASSERT_TRUE(rig.resume());
    EXPECT_EQ(rig.machine->pc(), text + 4);
    EXPECT_EQ(rig.machine->gpr[T0], 1u);
    EXPECT_EQ(rig.machine->memory->readWord(text + 4), enc::addiu(T1, 0, 9));
    EXPECT_EQ(rig.machine->stepOverAddr, 1u);
    EXPECT_TRUE(rig.host.errors.empty());
}

TEST(StepOver, NonCallIsAPlainStep)
{
    MachineRig rig;
    rig.place(text, {enc::addiu(T0, 0, 1), enc::addiu(T0, T0, 1), enc::addiu(T0, T0, 1)});
    ASSERT_TRUE(rig.step());
    rig.machine->stepOver();
    ASSERT_TRUE(rig.resume());
    EXPECT_EQ(rig.machine->gpr[T0], 2u);
    EXPECT_EQ(rig.machine->pc(), text + 8);
}

TEST(RunUntilReturn, PausesAfterTheLeafReturns)
{
    MachineRig rig;
    rig.place(text, callProgram());
    ASSERT_TRUE(rig.step()); // into f
    ASSERT_EQ(rig.machine->pc(), text + 0x20);
    rig.machine->runUntilReturn();
    ASSERT_TRUE(rig.resume());
    EXPECT_EQ(rig.machine->pc(), text + 4);
    EXPECT_EQ(rig.machine->gpr[T0], 1u);
    EXPECT_EQ(rig.machine->returnWatch, 0);
}

TEST(RunUntilReturn, ACalleeReturningToTheWatchedFunctionDoesNotEndTheWatch)
{
    MachineRig rig;
    // g: jal f; addiu $t2,$0,1; jr $s0 (return to main, saved in $s0)
    // f: jr $ra (leaf at the same stack depth)
    constexpr uint32_t S0 = 16;
    rig.place(text, {enc::lui(S0, 0x0040), enc::ori(S0, S0, 0x0010), enc::jal(text + 0x40),
                     enc::nop, enc::break_(0)});
    rig.place(text + 0x40, {enc::jal(text + 0x80), enc::addiu(T2, 0, 1), enc::jr(S0)}, false);
    rig.place(text + 0x80, {enc::jr(RA)}, false);
    ASSERT_TRUE(rig.stepUntil(text + 0x40));
    rig.machine->runUntilReturn();
    ASSERT_TRUE(rig.resume());
    EXPECT_EQ(rig.machine->gpr[T2], 1u);
    EXPECT_EQ(rig.machine->pc(), text + 0x10);
}

} // namespace

namespace {

// An endless counting loop stops after exactly the allowed number of
// instructions, in both delay-slot modes; a program that ends earlier is not
// marked as stopped by the limit.
TEST(StepLimit, PausesAfterExactlyTheAllowedInstructions)
{
    for (int delayed = 0; delayed <= 1; ++delayed) {
        MachineRig rig;
        rig.machine->setDelayedBranches(delayed);
        rig.place(text, {enc::addiu(T0, T0, 1), enc::beq(0, 0, -2), enc::nop});
        rig.machine->setStepLimit(1001);
        ASSERT_TRUE(rig.run());
        EXPECT_TRUE(rig.machine->getStepLimitReached());
        EXPECT_EQ(rig.executed(), 1001u);
        EXPECT_EQ(rig.machine->gpr[T0], delayed ? 334u : 501u); // the nop is a delay slot

        // Without a limit the next Run goes on until something else stops it.
        rig.machine->clearStepLimit();
        rig.place(text + 12, {enc::break_(0)}, false);
        rig.machine->memory->writeWord(text + 4, enc::beq(T0, T0, 1));
        ASSERT_TRUE(rig.run());
        EXPECT_FALSE(rig.machine->getStepLimitReached());
    }

    MachineRig rig;
    rig.place(text, {enc::addiu(T0, T0, 1), enc::break_(0)});
    rig.machine->setStepLimit(5);
    ASSERT_TRUE(rig.run());
    EXPECT_FALSE(rig.machine->getStepLimitReached());
    EXPECT_EQ(rig.executed(), 2u);
}

} // namespace
