/*
 * Tests Machine::heapAlloc and heapFree, which carve blocks from Memory's break starting at
 * 0x10020000. Each block starts with a 4-byte header holding its total size, and the caller gets
 * the address just after it. Totals round up to a multiple of 8 with a 16-byte minimum. Freed
 * blocks wait in heapBlocks and are reused only by a later request of the same total, in the order
 * they were freed. Bad frees and failed allocations are reported to the host.
 */
#include <gtest/gtest.h>

#include "TestHost.h"

namespace {

class HeapTest : public ::testing::Test {
protected:
    TestHost host;
    Machine machine{&host};
    Memory& memory = *machine.memory;
};

TEST_F(HeapTest, BlockSizesRoundUpWithTheHeader)
{
    struct Case {
        int32_t request;
        uint32_t consumed;
    } cases[] = {{1, 16}, {11, 16}, {12, 16}, {13, 24}, {20, 24}, {21, 32}, {100, 104}};
    for (const Case& c : cases) {
        const uint32_t before = memory.heapBreak();
        const uint32_t payload = machine.heapAlloc(c.request);
        EXPECT_EQ(payload, before + 4) << c.request;
        EXPECT_EQ(memory.heapBreak() - before, c.consumed) << c.request;
        EXPECT_EQ(memory.readWord(before), c.consumed);
    }
}

TEST_F(HeapTest, FirstBlockSitsAtTheInitialBreak)
{
    EXPECT_EQ(machine.heapAlloc(8), 0x10020004u);
}

TEST_F(HeapTest, NonPositiveRequestsGiveZero)
{
    EXPECT_EQ(machine.heapAlloc(0), 0u);
    EXPECT_EQ(machine.heapAlloc(-5), 0u);
    // Rejected requests leave the break untouched.
    EXPECT_EQ(memory.heapBreak(), 0x10020000u);
}

TEST_F(HeapTest, FreedBlocksAreReusedOnlyForTheSameSizeInFifoOrder)
{
    // a and b take 16 bytes each, and big takes 24.
    const uint32_t a = machine.heapAlloc(8);
    const uint32_t b = machine.heapAlloc(8);
    const uint32_t big = machine.heapAlloc(20);
    machine.heapFree(a);
    machine.heapFree(b);
    machine.heapFree(big);
    EXPECT_EQ(memory.readWord(a), a); // a waiting block holds its own address
    // Requests of 4 and 12 both total 16, so the two 16-byte blocks come back in free order.
    EXPECT_EQ(machine.heapAlloc(4), a);
    EXPECT_EQ(machine.heapAlloc(12), b);
    const uint32_t before = memory.heapBreak();
    // 9 + 4 totals 16 and the 24-byte block does not match, so the break grows instead.
    EXPECT_EQ(machine.heapAlloc(9), before + 4); // 16 bytes: the 24-byte block stays
    EXPECT_EQ(machine.heapAlloc(20), big);
    EXPECT_TRUE(machine.heapBlocks.empty());
}

TEST_F(HeapTest, FreeOfAnUnmappedAddressIsReportedAndNotRecorded)
{
    // The address lies beyond anything the break has reached, so the free is rejected with
    // UninitializedMemory.
    machine.heapFree(0x10400000);
    EXPECT_TRUE(machine.heapBlocks.empty());
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, UninitializedMemory);
}

TEST_F(HeapTest, AllocationPastTheLimitReportsAndGivesNothing)
{
    memory.setBreak(0x7FFFFF00);
    EXPECT_EQ(machine.heapAlloc(0x1000), 0u);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, InsufficientMemory);
    EXPECT_GT(memory.heapBreak(), memory.heapLimitAddress()); // the break still moved
    host.errors.clear();
    // A request near 2^31 must not wrap into a small block.
    memory.setBreak(0x10020000);
    // Adding the header and rounding take this request past 2^31, and exactly one
    // InsufficientMemory report is expected.
    EXPECT_EQ(machine.heapAlloc(0x7FFFFFFF), 0u);
    EXPECT_EQ(host.errors.size(), 1u);
}

} // namespace
