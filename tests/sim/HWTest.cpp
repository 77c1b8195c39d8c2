#include <gtest/gtest.h>

#include "Encode.h"
#include "HW.h"
#include "TestHost.h"

namespace {

constexpr uint32_t base = HW::base;

class HWTest : public ::testing::Test {
protected:
    HW& hw() { return rig.machine->memory->device(); }
    uint32_t& cause() { return rig.machine->cp0[Machine::Cp0Cause]; }
    bool linePending(uint32_t line) { return (cause() >> (8 + line)) & 1; }
    void setPending(uint32_t line) { cause() |= 1u << (8 + line); }
    // peek takes an offset from base, while read and write take absolute addresses.
    uint8_t byteAt(uint32_t offset) { return static_cast<uint8_t>(hw().peek(offset, 1)); }
    std::string lastError() {
        // Gives an empty string when nothing was reported, so the rfind checks fail cleanly
        // instead of indexing an empty vector.
        return rig.host.errors.empty() ? std::string() : rig.host.errors.back().message;
    }

    MachineRig rig;
};

TEST_F(HWTest, ByteAndWordLoadsAtTheKeyboardStatus) {
    hw().setBit(HW::KeyGroup, 1);
    hw().write(base + 1, 1, 0x04);
    hw().write(base + 2, 1, 0x33);
    hw().write(base + 3, 1, 0x44);
    // Bit 1 of the keyboard group is 0x02 in byte 0, and the word read assembles bytes
    // little-endian.
    EXPECT_EQ(hw().read(base, 1), 0x02u);
    EXPECT_EQ(hw().read(base + 1, 1), 0x04u);
    EXPECT_EQ(hw().read(base, 4), 0x44330402u);
    EXPECT_EQ(hw().read(base, 2), 0x0402u);
    EXPECT_TRUE(rig.host.errors.empty());
}

// Sizes wrap modulo 8: 0 and 1 read a byte, 2 reads a halfword, 3 reads three bytes, and 4 through
// 7 read a word, so 8 and 10 behave like 0 and 2.
TEST_F(HWTest, SizeTableAndUnalignedAccessAtTheTop) {
    hw().write(base + 0x68, 4, 0x11223344);
    hw().write(base + 0x6C, 4, 0xAABBCCDD);
    struct Case {
        int size;
        uint32_t expected;
    } cases[] = {{0, 0x44},       {1, 0x44},       {2, 0x3344}, {3, 0x223344},
                 {4, 0x11223344}, {7, 0x11223344}, {8, 0x44},   {10, 0x3344}};
    for (const Case& c : cases)
        EXPECT_EQ(hw().read(base + 0x68, c.size), c.expected) << c.size;
    // A word read two bytes below the end sees zeros past it.
    EXPECT_EQ(hw().read(base + 0x6E, 4), 0xAABBu);
    // A three-byte store writes four bytes.
    hw().write(base + 0x40, 3, 0x01020304);
    // The value's top byte 0x01 lands at offset 0x43.
    EXPECT_EQ(hw().peek(0x40, 4), 0x01020304u);
}

TEST_F(HWTest, AccessesOutsideTheRegistersRaiseAddressErrors) {
    // The addresses are just past the window, far past it, and one byte below it. A failed read
    // yields 0 with exception 4, and a failed store gives exception 5.
    for (uint32_t address : {base + 0x70, base + 0x1000, base - 1}) {
        rig.host.errors.clear();
        EXPECT_EQ(hw().read(address, 4), 0u);
        EXPECT_EQ(lastError().rfind("Exception #4 at PC", 0), 0u) << lastError();
        rig.host.errors.clear();
        hw().write(address, 4, 0x12345678);
        EXPECT_EQ(lastError().rfind("Exception #5 at PC", 0), 0u) << lastError();
    }
}

// Timer n's word sits at 0x50 + 4n, so 0x54, 0x5C and 0x6C acknowledge timer bits 1, 3 and 7.
TEST_F(HWTest, ReadingAnEventWordAcknowledgesItsStatusBit) {
    struct Case {
        uint32_t word;
        int group;
        uint32_t statusByte;
        int bit;
        uint32_t line;
    } cases[] = {
        {0x04, HW::KeyGroup, HW::keyStatus, 0, 2},
        {0x08, HW::KeyGroup, HW::keyStatus, 1, 2},
        {0x0C, HW::KeyGroup, HW::keyStatus, 2, 2},
        {0x20, HW::MouseGroup, HW::mouseStatus, 0, 4},
        {0x28, HW::MouseGroup, HW::mouseStatus, 1, 4},
        {0x30, HW::MouseGroup, HW::mouseStatus, 2, 4},
        {0x3C, HW::MouseGroup, HW::mouseStatus, 3, 4},
        {0x40, HW::MouseGroup, HW::mouseStatus, 4, 4},
        {0x48, HW::MouseGroup, HW::mouseStatus, 5, 4},
        {0x54, HW::TimerGroup, HW::timerStatus, 1, 6},
        {0x5C, HW::TimerGroup, HW::timerStatus, 3, 6},
        {0x6C, HW::TimerGroup, HW::timerStatus, 7, 6},
    };
    for (const Case& c : cases) {
        hw().setBit(c.group, c.bit);
        setPending(c.line);
        // A byte read anywhere in the word triggers the word's action.
        hw().read(base + c.word + 1, 1);
        EXPECT_EQ((byteAt(c.statusByte) >> c.bit) & 1, 0) << std::hex << c.word;
        // No enable bits are set, so no other event can hold the line.
        EXPECT_FALSE(linePending(c.line)) << std::hex << c.word;
    }
}

TEST_F(HWTest, WheelRecordIsAcknowledgedAtItsSecondWord) {
    hw().setBit(HW::MouseGroup, 3);
    setPending(4);
    hw().read(base + 0x38, 4);
    EXPECT_EQ(byteAt(HW::mouseStatus), 0x08);
    EXPECT_TRUE(linePending(4));
    hw().read(base + 0x3C, 4);
    EXPECT_EQ(byteAt(HW::mouseStatus), 0x00);
    EXPECT_FALSE(linePending(4));
}

TEST_F(HWTest, LineIsReleasedOnlyWhenNoEnabledEventWaits) {
    hw().setBit(HW::KeyGroup, 0);
    hw().setBit(HW::KeyGroup, 1);
    // Enable 0x03 covers both pending key bits.
    hw().write(base + HW::keyEnable, 1, 0x03);
    setPending(2);
    hw().read(base + 0x04, 2);
    EXPECT_TRUE(linePending(2)); // the key press still waits
    hw().read(base + 0x08, 2);
    EXPECT_FALSE(linePending(2));

    // A waiting event whose enable bit is clear does not hold the line.
    hw().setBit(HW::KeyGroup, 0);
    hw().setBit(HW::KeyGroup, 2);
    hw().write(base + HW::keyEnable, 1, 0x01);
    setPending(2);
    hw().read(base + 0x04, 2);
    EXPECT_FALSE(linePending(2));
    // Bit 2 stays set in status even though the line was released.
    EXPECT_EQ(byteAt(HW::keyStatus), 0x04);
}

TEST_F(HWTest, ReadingTheAuxWordReleasesLineThreeOnly) {
    hw().setBit(HW::AuxGroup, 0);
    setPending(3);
    hw().read(base + 0x14, 4);
    EXPECT_FALSE(linePending(3));
    // The aux status bit survives the read, unlike the other groups' event words.
    EXPECT_EQ(byteAt(HW::auxStatus), 0x01);
}

// storeRecord writes two bytes little-endian, so 0x0201 gives status 0x01 and enable 0x02 in the
// next byte. Writing the status word back unchanged raises the line only when status and enable
// share a bit. Aux accepts the store at both 0x10 and 0x14.
TEST_F(HWTest, WritingAStatusWordRequestsTheLineOfItsGroup) {
    struct Case {
        uint32_t statusByte;
        uint32_t storeAt;
        uint32_t line;
    } cases[] = {{HW::keyStatus, 0x00, 2},
                 {HW::auxStatus, 0x10, 3},
                 {HW::auxStatus, 0x14, 3},
                 {HW::mouseStatus, 0x18, 4},
                 {HW::timerStatus, 0x50, 6}};
    for (const Case& c : cases) {
        // Status 0x01 and enable 0x02 share no bit: the store requests nothing.
        hw().storeRecord(c.statusByte, 0x0201, 2);
        // Clears Cause so the first check sees only this store.
        cause() = 0;
        hw().write(base + c.storeAt, 4, hw().peek(c.storeAt, 4));
        EXPECT_FALSE(linePending(c.line)) << std::hex << c.storeAt;
        hw().storeRecord(c.statusByte, 0x0202, 2);
        hw().write(base + c.storeAt, 4, hw().peek(c.storeAt, 4));
        EXPECT_TRUE(linePending(c.line)) << std::hex << c.storeAt;
        // Zeroes the record so the next case starts clean.
        hw().storeRecord(c.statusByte, 0, 2);
    }
}

TEST_F(HWTest, WritingATimerPeriodNotifiesTheFrontEnd) {
    hw().write(base + 0x54, 4, 100);
    hw().write(base + 0x5C, 4, 250);
    hw().write(base + 0x6C, 4, 0);
    ASSERT_EQ(rig.host.timerWrites.size(), 3u);
    // The front end receives (timer index, period) pairs in write order.
    EXPECT_EQ(rig.host.timerWrites[0], std::make_pair(1, 100));
    EXPECT_EQ(rig.host.timerWrites[1], std::make_pair(3, 250));
    EXPECT_EQ(rig.host.timerWrites[2], std::make_pair(7, 0));
    EXPECT_EQ(hw().timerPeriodOf(3), 250u);
    // Other words are plain storage and notify nothing.
    hw().write(base + 0x44, 4, 5);
    // 0x44 and 0x4C lie in the mouse range.
    hw().write(base + 0x4C, 4, 5);
    EXPECT_EQ(rig.host.timerWrites.size(), 3u);
}

TEST_F(HWTest, TimerExpirySetsItsStatusBitAndRequestsLineSix) {
    hw().timerExpired(3);
    EXPECT_EQ(byteAt(HW::timerStatus), 0x08);
    EXPECT_TRUE(linePending(6));
    // Indices 0 and 8 leave the status byte unchanged, so only timers 1 to 7 exist.
    hw().timerExpired(0); // not a timer
    hw().timerExpired(8);
    EXPECT_EQ(byteAt(HW::timerStatus), 0x08);
}

TEST_F(HWTest, SetAndClearBitOnlyTouchTheirGroup) {
    hw().setBit(HW::MouseGroup, 2);
    // An out-of-range group or bit is ignored instead of spilling into another byte.
    hw().setBit(9, 0);            // no such group
    hw().setBit(HW::KeyGroup, 8); // no such bit
    EXPECT_EQ(byteAt(HW::mouseStatus), 0x04);
    EXPECT_EQ(byteAt(HW::keyStatus), 0x00);
    hw().clearBit(HW::MouseGroup, 2);
    EXPECT_EQ(byteAt(HW::mouseStatus), 0x00);
}

TEST_F(HWTest, RequestIfEnabledUsesTheGroupLine) {
    hw().setBit(HW::MouseGroup, 0);
    // With the enable byte clear, the call returns false and leaves Cause alone.
    EXPECT_FALSE(hw().requestIfEnabled(HW::MouseGroup));
    EXPECT_FALSE(linePending(4));
    hw().write(base + HW::mouseEnable, 1, 0x01);
    cause() = 0;
    EXPECT_TRUE(hw().requestIfEnabled(HW::MouseGroup));
    EXPECT_TRUE(linePending(4));
}

TEST_F(HWTest, MemoryRoutesTheDeviceWindowToTheBlock) {
    Memory& memory = *rig.machine->memory;
    memory.writeWord(0xA0000010, 0xCAFEF00D);
    EXPECT_EQ(hw().peek(0x10, 4), 0xCAFEF00Du);
    // Device addresses do not count as mapped memory, although loads and stores reach them.
    EXPECT_FALSE(memory.isMapped(0xA0000010));
    EXPECT_EQ(memory.readByte(0xA0000011), 0xF0);
    rig.host.errors.clear();
    // 0xA0001000 is past the window, so a word load reports exception 4.
    memory.readWord(0xA0001000);
    EXPECT_EQ(lastError().rfind("Exception #4 at PC", 0), 0u) << lastError();
}

// A program installs a handler for the timer line with the interrupt service;
// the handler runs in kernel mode, reads the timer's period register (which
// acknowledges the expiry) and returns to the interrupted loop, which then
// exits.
TEST_F(HWTest, RegisteredHandlerServesATimerExpiry) {
    using namespace enc;
    constexpr uint32_t handlerAt = 0x00400100;
    constexpr uint32_t loopAt = 0x00400010;
    // The handler builds 0xA0000000 in $9 and loads timer 3's period word, which acknowledges the
    // expiry. It then counts the call in $17 and returns through $31.
    rig.place(handlerAt, {lui(9, 0xA000), lw(8, 0x5C, 9), addiu(17, 17, 1), jr(31)}, false);
    rig.place(0x00400000, {lui(4, 0x0040), ori(4, 4, 0x0100), addiu(5, 0, 6), syscall_(24),
                           beq(17, 0, -1), syscall_(10)});
    // The period write gives the handler's load a known value, 250.
    hw().write(base + 0x5C, 4, 250);
    // Registration must finish before the expiry, so the rig steps only until the loop is reached.
    ASSERT_TRUE(rig.stepUntil(loopAt, 10));
    const uint32_t status = rig.machine->cp0[Machine::Cp0Status];
    EXPECT_EQ(status & 0x4001, 0x4001u); // line 6 unmasked, interrupts on

    hw().timerExpired(3);
    EXPECT_TRUE(linePending(6));
    ASSERT_TRUE(rig.run());

    EXPECT_EQ(rig.machine->getProgramEnded(), 1);
    // $8 holds 250, which proves the handler read the period word at 0x5C.
    EXPECT_EQ(rig.machine->gpr[8], 250u);
    EXPECT_EQ(rig.machine->gpr[17], 1u); // served exactly once
    EXPECT_EQ(rig.machine->gpr[31], 0u); // the caller's $ra is back
    EXPECT_EQ(rig.machine->cp0[Machine::Cp0Status], status);
    EXPECT_EQ(byteAt(HW::timerStatus), 0);
    EXPECT_FALSE(linePending(6));
}

} // namespace
