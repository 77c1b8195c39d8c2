/*
 * Tests Memory through a Machine whose TestHost records every reported error. The tests cover
 * address classification, byte order, what a read of a missing page reports, which pages two
 * machines share, the device window, C strings across page ends, the heap break, freeAll, and
 * unaligned accesses that cross pages.
 */
#include <gtest/gtest.h>

#include "HW.h"
#include "Machine.h"
#include "TestHost.h"

namespace {

// Members are initialised in declaration order, so host exists before machine takes its address,
// and memory binds only after machine is built.
class MemoryTest : public ::testing::Test {
protected:
    TestHost host;
    Machine machine{&host};
    Memory& memory = *machine.memory;
};

// Both ends of each range are checked: 0x00000000 to 0x7FFFFFFF is user, 0x80000000 to 0x9FFFFFFF
// is kernel, 0xA0000000 to 0xBFFFFFFF is device, and 0xC0000000 upward is kernel again.
TEST_F(MemoryTest, ClassifiesAddressesByTheirTopBits)
{
    struct Case {
        uint32_t address;
        Memory::AddressClass expected;
    } cases[] = {
        {0x00000000, Memory::AddressClass::User},   {0x7FFFFFFF, Memory::AddressClass::User},
        {0x80000000, Memory::AddressClass::Kernel}, {0x9FFFFFFF, Memory::AddressClass::Kernel},
        {0xA0000000, Memory::AddressClass::Device}, {0xBFFFFFFF, Memory::AddressClass::Device},
        {0xC0000000, Memory::AddressClass::Kernel}, {0xFFFFFFFF, Memory::AddressClass::Kernel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Memory::classify(c.address), c.expected) << std::hex << c.address;
}

TEST_F(MemoryTest, WordsAreLittleEndian)
{
    // 0x11223344 is stored as 44 33 22 11, and writing 0xBEEF to the low half replaces only 44 33.
    memory.writeWord(0x10010000, 0x11223344);
    EXPECT_EQ(memory.readByte(0x10010000), 0x44);
    EXPECT_EQ(memory.readByte(0x10010001), 0x33);
    EXPECT_EQ(memory.readByte(0x10010002), 0x22);
    EXPECT_EQ(memory.readByte(0x10010003), 0x11);
    EXPECT_EQ(memory.readHalf(0x10010002), 0x1122);
    memory.writeHalf(0x10010000, 0xBEEF);
    EXPECT_EQ(memory.readWord(0x10010000), 0x1122BEEFu);
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(MemoryTest, ReadOfMissingPageReportsAndRaisesAddressError)
{
    // A missing page reads as zero, reports a fatal UninitializedMemory error followed by
    // exception 4, and is not created. A later write creates it, filled with zeros.
    EXPECT_EQ(memory.readWord(0x10040000), 0u);
    ASSERT_EQ(host.errors.size(), 2u);
    EXPECT_EQ(host.errors[0].message, "Attempted Access to Uninitialized Memory at PC 0x00400000");
    EXPECT_TRUE(host.errors[0].fatal);
    EXPECT_EQ(host.errors[0].code, UninitializedMemory);
    EXPECT_EQ(host.errors[1].message.rfind("Exception #4 at PC 0x00400000", 0), 0u);
    EXPECT_FALSE(memory.isMapped(0x10040000));

    memory.writeWord(0x10040008, 7);
    EXPECT_TRUE(memory.isMapped(0x10040000));
    EXPECT_EQ(memory.readWord(0x10040008), 7u);
    EXPECT_EQ(memory.readWord(0x10040FFC), 0u); // the rest of a new page is zero
    EXPECT_EQ(host.errors.size(), 2u);
}

// A second Machine with its own host sees kernel pages but not user pages.
TEST_F(MemoryTest, KernelPagesAreSharedUserPagesAreNot)
{
    TestHost otherHost;
    Machine other(&otherHost);
    memory.writeWord(0x80001230, 0xCAFEF00D);
    memory.writeWord(0x00401230, 0x12345678);
    EXPECT_EQ(other.memory->readWord(0x80001230), 0xCAFEF00Du);
    EXPECT_FALSE(other.memory->isMapped(0x00401230));
}

TEST_F(MemoryTest, DeviceWindowGoesToTheDeviceBlock)
{
    memory.writeWord(0xA0000010, 1);
    EXPECT_FALSE(memory.isMapped(0xA0000010));
    EXPECT_EQ(memory.pageFor(0xA0000010, true), nullptr);
    host.errors.clear();
    memory.readWord(0xA0001000);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(host.errors.back().message.rfind("Exception #4 ", 0), 0u);
    // The exception-code field of Cause is bits 2 to 6, so code 4 reads as 0x10 under the mask
    // 0x7C.
    EXPECT_EQ(machine.cp0[Machine::Cp0Cause] & 0x7C, 4u << 2);
}

TEST_F(MemoryTest, CStringStopsAtZeroAndAtAMissingPage)
{
    const char text[] = "across";
    // The seven bytes, including the terminator, run from 0x10010FFD to 0x10011003, crossing into
    // the next page.
    for (uint32_t n = 0; n < sizeof text; ++n) memory.writeByte(0x10010FFD + n, uint8_t(text[n]));
    EXPECT_EQ(memory.readCString(0x10010FFD), "across");

    memory.writeByte(0x10020FFE, 'o');
    memory.writeByte(0x10020FFF, 'k');
    host.errors.clear();
    // Only the page at 0x10020000 exists, so the read stops at 0x10021000, returns what it has
    // read so far, and reports the missing page once.
    EXPECT_EQ(memory.readCString(0x10020FFE), "ok");
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, UninitializedMemory);
}

TEST_F(MemoryTest, BreakAboveLimitIsReportedAndStillStored)
{
    EXPECT_EQ(memory.heapBreak(), 0x10020000u);
    // The break is stored even though it lies above user space, and one fatal error is reported.
    memory.setBreak(0x80000004);
    EXPECT_EQ(memory.heapBreak(), 0x80000004u);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].message, "Insufficient Memory at PC 0x00400000");
    EXPECT_TRUE(host.errors[0].fatal);
}

TEST_F(MemoryTest, FreeAllDropsUserPagesKeepsKernelPages)
{
    memory.writeWord(0x10010000, 1);
    memory.writeWord(0x80002000, 2);
    memory.freeAll();
    EXPECT_FALSE(memory.isMapped(0x10010000));
    EXPECT_TRUE(memory.isMapped(0x80002000));
}

TEST_F(MemoryTest, UnalignedRequestsStayInsideTheirPages)
{
    // Only the first page exists: an unaligned word at its last bytes must not
    // read past it, and writes create the next page instead of overrunning.
    memory.writeWord(0x10030FFC, 0xAABBCCDD);
    host.errors.clear();
    // 0xAABBCCDD at 0x10030FFC puts BB AA at 0x10030FFE, so the low half of the unaligned read is
    // 0xAABB.
    const uint32_t value = memory.readWord(0x10030FFE);
    EXPECT_EQ(value & 0xFFFF, 0xAABBu);
    EXPECT_FALSE(host.errors.empty()); // the missing next page is reported
    // The write splits: 44 33 stay in the first page, and 22 11 create the page at 0x10031000.
    memory.writeWord(0x10030FFE, 0x11223344);
    EXPECT_EQ(memory.readHalf(0x10030FFE), 0x3344u);
    EXPECT_EQ(memory.readHalf(0x10031000), 0x1122u);
    memory.writeHalf(0x10031FFF, 0x5566);
    EXPECT_EQ(memory.readByte(0x10031FFF), 0x66u);
    EXPECT_EQ(memory.readByte(0x10032000), 0x55u);
}

} // namespace
