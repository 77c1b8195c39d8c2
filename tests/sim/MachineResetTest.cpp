/*
 * Checks a Machine's power-on state, what reset() clears and what it keeps, the flags set by
 * endProgram and orKernelHandlesExceptions, and setEntryPoint's need for a mapped page. When a
 * TestHost is passed in, it collects the reported errors.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "Machine.h"
#include "TestHost.h"

namespace {

TEST(MachineReset, PowerOnState)
{
    TestHost host;
    Machine machine(&host);
    EXPECT_EQ(machine.cp0[Machine::Cp0Status], 0x20000203u);
    EXPECT_EQ(machine.gpr[29], 0x7FFFEFF0u);
    EXPECT_EQ(machine.gpr[28], 0x10008000u);
    EXPECT_EQ(machine.pc(), 0x00400000u);
    EXPECT_EQ(machine.fcr0, 0x280u);
    EXPECT_EQ(machine.fcsr, 0u);
    EXPECT_EQ(machine.hi, 0u);
    EXPECT_EQ(machine.lo, 0u);
    EXPECT_EQ(machine.fetchValid, int32_t(0xFFFFFFFE));
    EXPECT_EQ(machine.returnWatchSp, 0x7FFFFFFF);
    EXPECT_EQ(machine.stepOverAddr, 1u);
    EXPECT_EQ(machine.getCodeLoaded(), 0);
    EXPECT_EQ(machine.getDelayedBranches(), 0);
    EXPECT_EQ(machine.getProgramName(), QString("new.asm"));
    EXPECT_TRUE(machine.programDir.isEmpty());
    // The stack pointer addresses a "Bottom of Stack" string; its 15 characters from 0x7FFFEFF0
    // put the terminating zero at 0x7FFFEFFF.
    EXPECT_EQ(machine.memory->readCString(0x7FFFEFF0), "Bottom of Stack");
    EXPECT_EQ(machine.memory->readByte(0x7FFFEFFF), 0);
    EXPECT_TRUE(host.errors.empty());
}

TEST(MachineReset, ResetKeepsHandlersMemoryAndOpenHostFiles)
{
    TestHost host;
    Machine machine(&host);
    machine.interruptHandler[3] = 0x00400100;
    machine.memory->writeWord(0x10010000, 0x55AA55AA);
    machine.memory->writeWord(0x7FFFEFE0, 0x12345678);
    // A real temporary file shows whether reset closes handles or only forgets them.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    machine.openFiles[0] = file;
    machine.openFileCount = 1;
    machine.gpr[8] = 99;
    machine.setProgramName("prog.asm");
    machine.setDelayedBranches(1);
    machine.kernelHandlesExceptions = 1;

    machine.reset();

    // Interrupt handlers and memory, including the stack area, survive reset, while registers,
    // program name, delay-slot mode and the kernel flag return to their power-on values.
    EXPECT_EQ(machine.interruptHandler[3], 0x00400100u);
    EXPECT_EQ(machine.memory->readWord(0x10010000), 0x55AA55AAu);
    EXPECT_EQ(machine.memory->readWord(0x7FFFEFE0), 0x12345678u);
    EXPECT_EQ(machine.openFiles[0], nullptr);
    EXPECT_EQ(machine.openFileCount, 0);
    // The handle was dropped, not closed: it still works.
    EXPECT_EQ(std::fputc('x', file), 'x');
    // reset left the file open, so the test closes it itself.
    std::fclose(file);
    EXPECT_EQ(machine.gpr[8], 0u);
    EXPECT_EQ(machine.getProgramName(), QString("new.asm"));
    EXPECT_EQ(machine.getDelayedBranches(), 0);
    EXPECT_EQ(machine.kernelHandlesExceptions, 0);
}

TEST(MachineReset, EndProgramSetsFlagsAndResult)
{
    Machine machine;
    machine.endProgram(42);
    EXPECT_EQ(machine.getProgramEnded(), 1);
    EXPECT_EQ(machine.getAttention(), 1);
    EXPECT_EQ(machine.getRunResult(), 42u);
}

// Only bit 31 of the argument counts, and the flag is ORed in, so a later zero cannot clear it.
TEST(MachineReset, KernelFlagIsOrSetFromBit31Only)
{
    Machine machine;
    machine.orKernelHandlesExceptions(0x7FFFFFFF);
    EXPECT_EQ(machine.kernelHandlesExceptions, 0);
    machine.orKernelHandlesExceptions(0x80000000);
    EXPECT_EQ(machine.kernelHandlesExceptions, 1);
    machine.orKernelHandlesExceptions(0);
    EXPECT_EQ(machine.kernelHandlesExceptions, 1);
}

// With no page at the entry address, one UninitializedMemory error is reported and no code counts
// as loaded. Once a word is written there, pc becomes the entry with its low two bits cleared,
// nextPc follows four bytes later, and ir holds the fetched word.
TEST(MachineReset, SetEntryPointNeedsAPage)
{
    TestHost host;
    Machine machine(&host);
    machine.setEntryPoint(0x00400000);
    EXPECT_EQ(machine.getCodeLoaded(), 0);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, UninitializedMemory);
    machine.memory->writeWord(0x00400010, 0x24080007);
    machine.setEntryPoint(0x00400013); // low bits are dropped
    EXPECT_EQ(machine.getCodeLoaded(), 1);
    EXPECT_EQ(machine.getEntryPoint(), 0x00400013u);
    EXPECT_EQ(machine.pc(), 0x00400010u);
    EXPECT_EQ(machine.nextPc(), 0x00400014u);
    EXPECT_EQ(machine.ir, 0x24080007u);
}

} // namespace
