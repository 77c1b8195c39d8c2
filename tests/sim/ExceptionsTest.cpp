#include <gtest/gtest.h>

#include "Encode.h"
#include "TestHost.h"

namespace {

using namespace enc;

constexpr uint32_t T0 = 8, T1 = 9, T2 = 10, K0 = 26, K1 = 27, SP = 29, RA = 31;
constexpr uint32_t text = 0x00400000;
constexpr uint32_t kernel = 0x80000000;

uint32_t cause(Machine& m) { return m.cp0[Machine::Cp0Cause]; }
uint32_t status(Machine& m) { return m.cp0[Machine::Cp0Status]; }
uint32_t epc(Machine& m) { return m.cp0[Machine::Cp0Epc]; }

TEST(ExceptionStop, OverflowMessageAndPause)
{
    MachineRig rig;
    rig.machine->gpr[T0] = 0x7FFFFFFF;
    rig.machine->gpr[T1] = 1;
    rig.place(text, {nop, nop, nop, nop, add(T2, T0, T1), addiu(T2, 0, 5), break_(0)});
    ASSERT_TRUE(rig.run());
    ASSERT_EQ(rig.host.errors.size(), 1u);
    EXPECT_EQ(rig.host.errors[0].message,
              "Exception #12 at PC 0x00400010\nArithmetic Overflow exception.\n");
    EXPECT_TRUE(rig.host.errors[0].fatal);
    EXPECT_EQ(rig.host.errors[0].code, UnknownError);
    EXPECT_EQ(rig.machine->pc(), 0x00400014u); // paused before the next instruction
    EXPECT_EQ(rig.machine->gpr[T2], 0u);
    EXPECT_EQ(cause(*rig.machine) >> 2 & 31, 12u);
    EXPECT_EQ(epc(*rig.machine), 0x00400014u); // codes 8..15 restart after the instruction
    // A further Run continues after the instruction.
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T2], 5u);
}

TEST(ExceptionStop, FloatingPointMessageListsCauseBitsAndClearsThem)
{
    TestHost host;
    Machine machine(&host);
    machine.fcsr = (1u << 14) | (1u << 12) | 0x3; // overflow, inexact, RM
    machine.raiseException(ExcFloatingPoint);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].message, "Exception #15 at PC 0x00400000Inexact operation - "
                                      "Overflow - Floating point exception.\n");
    EXPECT_EQ(machine.fcsr, 0x3u);
    EXPECT_EQ(machine.getPauseRequested(), 1);
}

TEST(ExceptionStop, CodesBeyondTheTableAppendNothing)
{
    TestHost host;
    Machine machine(&host);
    machine.raiseException(13);
    machine.raiseException(20);
    EXPECT_EQ(host.errors[0].message, "Exception #13 at PC 0x00400000");
    EXPECT_EQ(host.errors[1].message, "Exception #20 at PC 0x00400000");
}

TEST(ReportError, FatalValueFollowsTheCodeRules)
{
    struct Case {
        errorCode code;
        bool fatal;
        uint8_t kernel;
        bool sent;
    } cases[] = {
        {FloatingPointUnderflow, false, 0, false}, {FloatingPointUnderflow, true, 0, true},
        {FileFailedToOpen, false, 0, false},       {UserBreak, false, 0, true},
        {UserBreak, false, 1, false},              {CoprocessorUnusable, false, 1, false},
        {UninitializedMemory, false, 1, true},     {ExitStatementReached, false, 0, true},
    };
    for (const Case& c : cases) {
        TestHost host;
        Machine machine(&host);
        machine.kernelHandlesExceptions = c.kernel;
        machine.reportError(c.code, c.fatal);
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0].fatal, c.sent) << c.code;
        EXPECT_EQ(host.errors[0].code, c.code);
        EXPECT_EQ(machine.getPauseRequested(), c.fatal ? 1 : 0);
    }
    TestHost host;
    Machine machine(&host);
    machine.reportError(ExitStatementReached, false);
    EXPECT_EQ(host.errors[0].message, "Exit statement reached at PC 0x00400000");
}

// A kernel handler at the general vectors: it records EPC in $k0 and Cause in
// $k1 and then spins on itself, so the test can step into it.
void placeHandler(MachineRig& rig, uint32_t code)
{
    rig.place(kernel + 8 * code, {mfc0(K0, 14), mfc0(K1, 13), beq(0, 0, -1), nop}, false);
}

TEST(KernelHandler, SyscallVectorsWithEpcAfterTheInstruction)
{
    MachineRig rig;
    rig.machine->kernelHandlesExceptions = 1;
    placeHandler(rig, 8);
    rig.place(text, {nop, syscall_(30), nop});
    ASSERT_TRUE(rig.step());
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->pc(), kernel + 64);
    EXPECT_TRUE(rig.host.errors.empty());
    EXPECT_EQ(epc(*rig.machine), text + 8);
    EXPECT_EQ(cause(*rig.machine) >> 2 & 31, 8u);
    EXPECT_EQ(status(*rig.machine) & 0x3F, 0x0Cu); // kernel mode, interrupts off, old pushed
}

TEST(KernelHandler, AddressErrorVectorsWithEpcAtTheInstruction)
{
    MachineRig rig;
    rig.machine->kernelHandlesExceptions = 1;
    placeHandler(rig, 4);
    rig.machine->gpr[T0] = 1;
    rig.place(text, {lw(T1, 0, T0), nop});
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->pc(), kernel + 32);
    EXPECT_EQ(epc(*rig.machine), text);
    EXPECT_EQ(cause(*rig.machine) & 0x80000000u, 0u);
}

TEST(KernelHandler, DelaySlotFaultSetsBdAndRestartsTheBranch)
{
    MachineRig rig;
    rig.machine->kernelHandlesExceptions = 1;
    rig.machine->setDelayedBranches(1);
    placeHandler(rig, 4);
    rig.machine->gpr[T0] = 1;
    rig.place(text, {nop, beq(0, 0, 4), lw(T1, 0, T0), nop});
    ASSERT_TRUE(rig.stepUntil(kernel + 32, 5));
    EXPECT_EQ(epc(*rig.machine), text + 4);
    EXPECT_NE(cause(*rig.machine) & 0x80000000u, 0u);
}

TEST(Cp0, MoveRequiresKernelModeOrCu0)
{
    MachineRig rig;
    rig.machine->gpr[T0] = 0x1234;
    rig.place(text, {mtc0(T0, 9), mfc0(T1, 12), nop});
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.host.errors.size(), 1u);
    EXPECT_EQ(rig.host.errors[0].message.rfind("Exception #11 at PC 0x00400000", 0), 0u);
    EXPECT_EQ(rig.machine->cp0[9], 0u);

    rig.machine->cp0[Machine::Cp0Status] |= 0x10000000; // CU0
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T1], 0x30000203u);
}

TEST(Cp0, KernelModeAfterTheVectorMayWriteCp0)
{
    MachineRig rig;
    rig.machine->kernelHandlesExceptions = 1;
    rig.machine->gpr[T0] = 0x77;
    rig.place(kernel + 64, {mtc0(T0, 9), nop}, false);
    rig.place(text, {syscall_(30), nop});
    ASSERT_TRUE(rig.stepUntil(kernel + 68, 3));
    EXPECT_EQ(rig.machine->cp0[9], 0x77u);
}

TEST(Cp0, RfePopsTheModeStack)
{
    MachineRig rig;
    rig.machine->cp0[Machine::Cp0Status] = 0x1000003C; // CU0, old and previous set
    rig.place(text, {rfe(), nop});
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(status(*rig.machine), 0x1000003Fu);
}

// Interrupts are delivered at the top of a cycle while the machine runs (a
// pause request takes precedence, so single steps never enter a handler).
// Main adds 1 to $t0 three times; a handler copies $t0 into a register of its
// own, adds to $t2, acknowledges its line (it runs in kernel mode) and returns.
std::vector<uint32_t> lineHandler(uint32_t line, uint32_t copyTo, int16_t add)
{
    return {or_(copyTo, T0, 0),          addiu(T2, T2, add),    mfc0(K0, 13),
            addiu(K1, 0, 0x100 << line), nor(K1, K1, 0),        and_(K0, K0, K1),
            mtc0(K0, 13),                jr(RA)};
}

struct InterruptRig : MachineRig {
    InterruptRig()
    {
        place(text, {addiu(T0, T0, 1), addiu(T0, T0, 1), addiu(T0, T0, 1), break_(0)});
        place(0x00401000, lineHandler(2, T1, 1), false);
        place(0x00401100, lineHandler(4, 11, 100), false);
    }
    void registerHandler(uint32_t line, uint32_t address)
    {
        machine->interruptHandler[line] = address;
        machine->cp0[Machine::Cp0Status] |= (0x100u << line) | 1;
    }
};

TEST(Interrupts, RegisteredHandlerRunsBeforeTheNextInstructionAndReturns)
{
    InterruptRig rig;
    rig.registerHandler(2, 0x00401000);
    rig.machine->gpr[RA] = 0x1234;
    rig.machine->gpr[T1] = 0xFFFF;
    ASSERT_TRUE(rig.step()); // first addiu; the machine is paused at text + 4
    const uint32_t statusBefore = status(*rig.machine);
    EXPECT_TRUE(rig.machine->raiseInterrupt(2));
    // Run: the instruction shown while paused executes, then the handler.
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T1], 2u);
    EXPECT_EQ(rig.machine->gpr[T2], 1u);
    EXPECT_EQ(rig.machine->gpr[T0], 3u);
    EXPECT_EQ(rig.machine->gpr[RA], 0x1234u);
    EXPECT_EQ(rig.machine->cp0[31], 0x1234u);
    EXPECT_EQ(status(*rig.machine) & 0xF, statusBefore & 0xF);
    EXPECT_EQ(cause(*rig.machine) & 0xFF00, 0u);
}

TEST(Interrupts, HigherLineIsServedFirst)
{
    InterruptRig rig;
    rig.registerHandler(2, 0x00401000);
    rig.registerHandler(4, 0x00401100);
    rig.machine->gpr[T1] = 0xFFFF;
    rig.machine->gpr[11] = 0xFFFF;
    ASSERT_TRUE(rig.step());
    rig.machine->raiseInterrupt(2);
    rig.machine->raiseInterrupt(4);
    ASSERT_TRUE(rig.run());
    // Line 4 entered first; line 2 followed as soon as line 4 returned.
    EXPECT_EQ(rig.machine->gpr[11], 2u);
    EXPECT_EQ(rig.machine->gpr[T1], 2u);
    EXPECT_EQ(rig.machine->gpr[T2], 101u);
    EXPECT_EQ(rig.machine->gpr[T0], 3u);
}

TEST(Interrupts, StillPendingLineIsDeliveredAgainAfterReturn)
{
    MachineRig rig;
    // The handler counts its entries in $t2 and acknowledges only the second.
    rig.place(text, {addiu(T0, T0, 1), addiu(T0, T0, 1), break_(0)});
    rig.place(0x00401000,
              {addiu(T2, T2, 1), slti(T1, T2, 2), bne(T1, 0, 5), mfc0(K0, 13),
               addiu(K1, 0, 0x400), nor(K1, K1, 0), and_(K0, K0, K1), mtc0(K0, 13), jr(RA)},
              false);
    rig.machine->interruptHandler[2] = 0x00401000;
    rig.machine->cp0[Machine::Cp0Status] |= 0x400 | 1;
    ASSERT_TRUE(rig.step());
    rig.machine->raiseInterrupt(2);
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->gpr[T2], 2u);
    EXPECT_EQ(rig.machine->gpr[T0], 2u);
}

TEST(Interrupts, RefusedWhenMaskedDisabledOrWithoutHandler)
{
    TestHost host;
    Machine machine(&host);
    EXPECT_FALSE(machine.raiseInterrupt(8));
    EXPECT_FALSE(machine.raiseInterrupt(2)); // masked
    EXPECT_NE(machine.cp0[Machine::Cp0Cause] & 0x400u, 0u); // but pending
    machine.cp0[Machine::Cp0Status] |= 0x400;
    EXPECT_FALSE(machine.raiseInterrupt(2)); // no handler in user mode
    machine.interruptHandler[2] = 0x00401000;
    machine.cp0[Machine::Cp0Status] &= ~1u;
    EXPECT_FALSE(machine.raiseInterrupt(2)); // interrupts disabled
    machine.cp0[Machine::Cp0Status] |= 1;
    EXPECT_TRUE(machine.raiseInterrupt(2));
    EXPECT_EQ(machine.interruptPending, 1);
    EXPECT_EQ(machine.getAttention(), 1);
}

TEST(Interrupts, KernelHandlerTakesInterruptsAtVectorZero)
{
    MachineRig rig;
    rig.machine->kernelHandlesExceptions = 1;
    placeHandler(rig, 0);
    rig.machine->addBreakpoint(kernel + 8); // stop in the handler's spin
    rig.place(text, {nop, nop, nop, nop});
    rig.machine->cp0[Machine::Cp0Status] |= 0x800;
    // In user mode a line is accepted only with a registered handler, even
    // when the kernel code takes the interrupt at the vector.
    EXPECT_FALSE(rig.machine->raiseInterrupt(3));
    rig.machine->interruptHandler[3] = 0x00401000;
    ASSERT_TRUE(rig.step());
    EXPECT_TRUE(rig.machine->raiseInterrupt(3));
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->pc(), kernel + 8);
    EXPECT_EQ(rig.machine->gpr[K0], text + 8); // EPC: the instruction not yet executed
    EXPECT_EQ(rig.machine->gpr[K1] >> 2 & 31, 0u);
    EXPECT_EQ(status(*rig.machine) & 0x3F, 0x0Cu);
}

} // namespace
