/*
 * Runs single MIPS loads and stores on a MachineRig and checks the resulting register or memory
 * value together with the last exception the host saw. Each test seeds memory at data, puts the
 * address in $t0 and a value or sentinel in $t1, places the instruction at text, and then either
 * executes one step or runs to a break. The parameterized suites cover widths, extension,
 * alignment, and user-mode access to kernel and device addresses. The single tests cover
 * displacement wraparound, unaligned pairs, a partial store to a missing page, kernel-mode stores
 * and coprocessor 1 words.
 */
#include <gtest/gtest.h>

#include "Encode.h"
#include "TestHost.h"

namespace {

using namespace enc;

// Register indexes of $t0, $t1 and $t2 in the MIPS numbering, used both as gpr subscripts and as
// encoder operands.
constexpr uint32_t T0 = 8, T1 = 9, T2 = 10;
constexpr uint32_t text = 0x00400000;
constexpr uint32_t data = 0x10010000;

// The expected exception is the host's last code: -1 for none and 4 for the address error on a
// load.
struct LoadCase {
    const char* name;
    uint32_t word; // loads into $t1 from 0($t0)
    uint32_t address;
    uint32_t expected;
    int exception;
};

class Loads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(Loads, ReadMemoryWithTheirWidthAndChecks)
{
    const LoadCase& c = GetParam();
    MachineRig rig;
    // Memory is little-endian, so the bytes from data upward read FF 7F 01 80 11 22 33 44, and
    // every expected value in the table comes from these bytes.
    rig.machine->memory->writeWord(data, 0x80017FFF);
    rig.machine->memory->writeWord(data + 4, 0x44332211);
    rig.machine->gpr[T0] = c.address;
    // A load that faults leaves this sentinel in place, so the failing cases expect 0xDEADBEEF.
    rig.machine->gpr[T1] = 0xDEADBEEF;
    rig.place(text, {c.word, nop});
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T1], c.expected) << std::hex << rig.machine->gpr[T1];
    EXPECT_EQ(rig.host.lastExceptionCode(), c.exception);
}

// Traces: lh at data+2 reads 01 80, which is the half 0x8001, sign-extended to 0xFFFF8001. lwr at
// data+5 puts 22 33 44 into the low three bytes and keeps the sentinel's top byte, giving
// 0xDE443322. lwl at data+4 puts 11 into the top byte only, giving 0x11ADBEEF.
INSTANTIATE_TEST_SUITE_P(
    All, Loads,
    ::testing::Values(LoadCase{"lw", lw(T1, 0, T0), data, 0x80017FFF, -1},
                      LoadCase{"lwMisaligned", lw(T1, 0, T0), data + 2, 0xDEADBEEF, 4},
                      LoadCase{"lhSignExtends", lh(T1, 0, T0), data + 2, 0xFFFF8001, -1},
                      LoadCase{"lhuZeroExtends", lhu(T1, 0, T0), data + 2, 0x00008001, -1},
                      LoadCase{"lhMisaligned", lh(T1, 0, T0), data + 1, 0xDEADBEEF, 4},
                      LoadCase{"lbSignExtends", lb(T1, 0, T0), data + 3, 0xFFFFFF80, -1},
                      LoadCase{"lbu", lbu(T1, 0, T0), data + 3, 0x80, -1},
                      LoadCase{"lbUnaligned", lb(T1, 0, T0), data + 5, 0x22, -1},
                      LoadCase{"lwKernelInUserMode", lw(T1, 0, T0), 0x80000000, 0xDEADBEEF, 4},
                      LoadCase{"lwDeviceInUserMode", lw(T1, 0, T0), 0xA0000000, 0xDEADBEEF, 4},
                      LoadCase{"lwlOffset0", lwl(T1, 0, T0), data + 4, 0x11ADBEEF, -1},
                      LoadCase{"lwlOffset3", lwl(T1, 0, T0), data + 7, 0x44332211, -1},
                      LoadCase{"lwrOffset0", lwr(T1, 0, T0), data + 4, 0x44332211, -1},
                      LoadCase{"lwrOffset3", lwr(T1, 0, T0), data + 7, 0xDEADBE44, -1},
                      LoadCase{"lwrOffset1", lwr(T1, 0, T0), data + 5, 0xDE443322, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The displacement -8 is sign-extended and added to data+8, so the load lands on data.
TEST(Loads, NegativeDisplacementWraps)
{
    MachineRig rig;
    rig.machine->memory->writeWord(data, 77);
    rig.machine->gpr[T0] = data + 8;
    rig.place(text, {lw(T1, -8, T0), nop});
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->gpr[T1], 77u);
}

TEST(UnalignedPairs, LwlLwrAssembleTheWordAtEveryAlignment)
{
    for (uint32_t offset = 0; offset < 4; ++offset) {
        MachineRig rig;
        for (uint32_t n = 0; n < 8; ++n) rig.machine->memory->writeByte(data + n, uint8_t(0x10 + n));
        const uint32_t address = data + offset;
        rig.machine->gpr[T0] = address;
        // lwl at address+3 and lwr at address together fill $t1 and must match the unaligned
        // readWord at that address; for offset 1 both give 0x14131211.
        rig.place(text, {lwl(T1, 3, T0), lwr(T1, 0, T0), break_(0)});
        ASSERT_TRUE(rig.run());
        const uint32_t expected = rig.machine->memory->readWord(address);
        EXPECT_EQ(rig.machine->gpr[T1], expected) << "offset " << offset;
    }
}

TEST(UnalignedPairs, SwlSwrStoreTheWordAtEveryAlignment)
{
    for (uint32_t offset = 0; offset < 4; ++offset) {
        MachineRig rig;
        for (uint32_t n = 0; n < 8; ++n) rig.machine->memory->writeByte(data + n, 0xEE);
        rig.machine->gpr[T0] = data + offset;
        rig.machine->gpr[T1] = 0x44332211;
        rig.place(text, {swl(T1, 3, T0), swr(T1, 0, T0), break_(0)});
        ASSERT_TRUE(rig.run());
        Memory& m = *rig.machine->memory;
        EXPECT_EQ(m.readWord(data + offset), 0x44332211u) << "offset " << offset;
        for (uint32_t n = 0; n < 8; ++n) {
            // Only the four bytes starting at data+offset may change.
            if (n < offset || n >= offset + 4) {
                EXPECT_EQ(m.readByte(data + n), 0xEE) << n;
            }
        }
    }
}

// swl at byte offset 1 writes the register's two high bytes into 0x10050000 and 0x10050001 of a
// page that the store creates, so the word reads 0x0000AABB. The missing page is first reported as
// UninitializedMemory.
TEST(UnalignedPairs, SwlOnAMissingPageReportsThenCreatesIt)
{
    MachineRig rig;
    rig.machine->gpr[T0] = 0x10050001;
    rig.machine->gpr[T1] = 0xAABBCCDD;
    rig.place(text, {swl(T1, 0, T0), nop});
    ASSERT_TRUE(rig.step());
    ASSERT_GE(rig.host.errors.size(), 2u);
    EXPECT_EQ(rig.host.errors[0].code, UninitializedMemory);
    EXPECT_EQ(rig.machine->memory->readWord(0x10050000), 0x0000AABBu);
}

// Code 5 is the address error on a store, and the faulting cases leave the seeded 0xEEEEEEEE
// unchanged.
struct StoreCase {
    const char* name;
    uint32_t word; // stores $t1 at 0($t0)
    uint32_t address;
    uint32_t expectedWordAtData;
    int exception;
};

class Stores : public ::testing::TestWithParam<StoreCase> {};

TEST_P(Stores, WriteMemoryWithTheirWidthAndChecks)
{
    const StoreCase& c = GetParam();
    MachineRig rig;
    rig.machine->memory->writeWord(data, 0xEEEEEEEE);
    rig.machine->gpr[T0] = c.address;
    rig.machine->gpr[T1] = 0x11223344;
    rig.place(text, {c.word, nop});
    ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.machine->memory->readWord(data), c.expectedWordAtData);
    EXPECT_EQ(rig.host.lastExceptionCode(), c.exception);
}

// sh at data+2 puts 44 33 into the top half, giving 0x3344EEEE; sb at data+1 puts 44 into the
// second byte, giving 0xEEEE44EE.
INSTANTIATE_TEST_SUITE_P(
    All, Stores,
    ::testing::Values(StoreCase{"sw", sw(T1, 0, T0), data, 0x11223344, -1},
                      StoreCase{"swMisaligned", sw(T1, 0, T0), data + 2, 0xEEEEEEEE, 5},
                      StoreCase{"sh", sh(T1, 0, T0), data + 2, 0x3344EEEE, -1},
                      StoreCase{"shMisaligned", sh(T1, 0, T0), data + 1, 0xEEEEEEEE, 5},
                      StoreCase{"sb", sb(T1, 0, T0), data + 1, 0xEEEE44EE, -1},
                      StoreCase{"sbKernelInUserMode", sb(T1, 0, T0), 0x80001000, 0xEEEEEEEE, 5},
                      StoreCase{"swDeviceInUserMode", sw(T1, 0, T0), 0xA0000010, 0xEEEEEEEE, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Stores, KernelModeWritesKernelPages)
{
    MachineRig rig;
    // With bit 1 of Status cleared, the same sb that faults as sbKernelInUserMode succeeds without
    // any error.
    rig.machine->cp0[Machine::Cp0Status] &= ~2u;
    rig.machine->gpr[T0] = 0x80001000;
    rig.machine->gpr[T1] = 0x5A;
    rig.place(text, {sb(T1, 0, T0), nop});
    ASSERT_TRUE(rig.step());
    EXPECT_TRUE(rig.host.errors.empty());
    EXPECT_EQ(rig.machine->memory->readByte(0x80001000), 0x5A);
}

TEST(FloatingPointWords, Lwc1AndSwc1MoveRawBits)
{
    MachineRig rig;
    rig.machine->memory->writeWord(data, 0x3F800000);
    rig.machine->gpr[T0] = data;
    // The lwc1 from data+2 is misaligned, so it leaves fpr[5] at zero.
    rig.place(text, {lwc1(4, 0, T0), swc1(4, 8, T0), lwc1(5, 2, T0), break_(0)});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.machine->fpr[4], 0x3F800000u);
    EXPECT_EQ(rig.machine->memory->readWord(data + 8), 0x3F800000u);
    EXPECT_EQ(rig.host.lastExceptionCode(), 4); // the misaligned lwc1
    EXPECT_EQ(rig.machine->fpr[5], 0u);
}

} // namespace
