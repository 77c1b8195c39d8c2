/*
 * Executes single SYSCALL instructions on a MachineRig and checks each system service's effect on
 * registers, memory, the console and the errors recorded by the rig's host. The fixture attaches
 * an 80x25 console and answers its line and character requests at once from answer, so input
 * services finish within one step. call() selects a service by a nonzero code field, while
 * callV0() uses code zero with the service number in $v0. parseConsoleInt is also tested directly
 * over the number forms it accepts.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <cstring>
#include <string>

#include "Console.h"
#include "Encode.h"
#include "HW.h"
#include "TestHost.h"

namespace {

constexpr uint32_t codeAt = 0x00400000;

class ServicesTest : public ::testing::Test {
protected:
    // Signal and receiver share one thread, so these lambdas run synchronously inside the service.
    // Each records the requested size, counts the request and completes the input.
    ServicesTest() {
        m().setConsole(&console);
        QObject::connect(&console, &Console::RequestLine, [this](char* buffer, int size) {
            ++requests;
            requestedSize = size;
            Console::storeLine(buffer, size, answer);
            console.completeInput();
        });
        QObject::connect(&console, &Console::RequestChar, [this] {
            ++requests;
            // An empty answer delivers a zero character.
            console.deliverChar(answer.isEmpty() ? '\0' : answer.at(0));
        });
        QObject::connect(&console, &Console::ScreenUpdate, [this] { ++updates; });
    }

    Machine& m() { return *rig.machine; }
    uint32_t& reg(int r) { return m().gpr[r]; }

    // Executes one SYSCALL with the code field.
    void call(uint32_t code) {
        // Each call rewrites the instruction at codeAt before stepping.
        rig.place(codeAt, {enc::syscall_(code)});
        ASSERT_TRUE(rig.step());
    }
    void callV0(uint32_t service) {
        reg(Machine::RegV0) = service;
        call(0);
    }
    std::string row(int r, int n = 20) {
        std::string text;
        for (int c = 0; c < n; ++c)
            text.push_back(console.cellAt(c, r));
        // Trailing spaces are trimmed. For a blank row find_last_not_of gives npos, and npos + 1
        // wraps to 0, giving an empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    void writeString(uint32_t address, const char* text) {
        // Runs to strlen inclusive, so the terminating zero is written too.
        for (size_t i = 0; i <= std::strlen(text); ++i)
            m().memory->writeByte(address + static_cast<uint32_t>(i),
                                  static_cast<uint8_t>(text[i]));
    }
    std::string readString(uint32_t address) { return m().memory->readCString(address); }
    bool reported(errorCode code, bool fatal) {
        for (const ReportedError& e : rig.host.errors)
            if (e.code == code && e.fatal == fatal) return true;
        return false;
    }
    bool syscallException() {
        for (const ReportedError& e : rig.host.errors)
            if (e.message.rfind("Exception #8 at PC 0x00400000", 0) == 0) return true;
        return false;
    }

    // Declared before rig, so it is built before the machine and destroyed after it.
    Console console{80, 25};
    MachineRig rig;
    QByteArray answer;
    int requests = 0;
    int requestedSize = 0;
    int updates = 0;
};

TEST_F(ServicesTest, DispatchByCodeFieldAndByV0) {
    // A zero code defers to $v0: 1 and 17 are services, while 0, 18, 24 and all-ones raise
    // exception 8. Nonzero codes 27 and 29 work whatever $v0 holds, and 30 and 0xFFFFF raise. Each
    // case uses a fresh rig, so errors from one case cannot leak into the next.
    struct Case {
        uint32_t code;
        uint32_t v0;
        bool exception;
    } cases[] = {
        {0, 1, false},         {0, 17, false}, {0, 0, true},   {0, 18, true}, {0, 24, true},
        {0, 0xFFFFFFFF, true}, {27, 0, false}, {29, 0, false}, {30, 1, true}, {0xFFFFF, 1, true},
    };
    for (const Case& c : cases) {
        MachineRig fresh;
        fresh.machine->setConsole(&console);
        fresh.machine->gpr[Machine::RegV0] = c.v0;
        fresh.place(codeAt, {enc::syscall_(c.code)});
        fresh.step();
        bool raised = false;
        for (const ReportedError& e : fresh.host.errors)
            raised |=
                e.message.rfind("Exception #8 at PC 0x00400000\nSyscall exception).\n", 0) == 0;
        EXPECT_EQ(raised, c.exception) << "code " << c.code << " v0 " << c.v0;
        if (c.exception) {
            // A raised exception leaves $v0 untouched.
            EXPECT_EQ(fresh.machine->gpr[Machine::RegV0], c.v0);
        }
    }
}

TEST_F(ServicesTest, CodeEighteenFreesWhileV0EighteenDoesNot) {
    reg(Machine::RegA0) = 1;
    callV0(9);
    const uint32_t block = reg(Machine::RegV0);
    reg(Machine::RegA0) = block;
    // Code 18 frees the block in $a0, so the next one-byte allocation returns the same address.
    call(18);
    reg(Machine::RegA0) = 1;
    callV0(9);
    EXPECT_EQ(reg(Machine::RegV0), block);
}

TEST_F(ServicesTest, PrintNumbersAndCharacters) {
    reg(Machine::RegA0) = static_cast<uint32_t>(-42);
    callV0(1);
    reg(Machine::RegA0) = 0x141; // only the low byte prints
    callV0(11);
    float single = 3.14159274f;
    std::memcpy(&m().fpr[12], &single, 4);
    callV0(2);
    reg(Machine::RegA0) = ' ';
    callV0(11);
    double value = 0.1;
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    // A double is split across two registers, the low word in $f12 and the high word in $f13.
    m().fpr[12] = static_cast<uint32_t>(bits);
    m().fpr[13] = static_cast<uint32_t>(bits >> 32);
    callV0(3);
    // Expected output: -42, 'A' from 0x141, the single with eight significant digits, a space,
    // then the double with seventeen.
    EXPECT_EQ(row(0, 80), "-42A3.1415927 0.10000000000000001");

    single = 1e20f;
    std::memcpy(&m().fpr[12], &single, 4);
    callV0(2);
    // A large single switches to exponent form.
    EXPECT_EQ(row(0, 80), "-42A3.1415927 0.10000000000000001"
                          "1e+20");
}

TEST_F(ServicesTest, PrintStringCrossesPagesAndStopsAtAMissingPage) {
    // Starts four bytes before a page end, so the string spans two pages. The tab advances to
    // column 8 (abc plus five spaces), and the newline moves output to row 1.
    writeString(0x10010FFC, "abc\tdefgh\n");
    reg(Machine::RegA0) = 0x10010FFC;
    callV0(4);
    EXPECT_EQ(row(0), "abc     defgh");
    EXPECT_TRUE(rig.host.errors.empty());

    m().memory->writeWord(0x10030FFC, 0x7A797877); // "wxyz" with no end in this page
    reg(Machine::RegA0) = 0x10030FFC;
    callV0(4);
    EXPECT_EQ(row(1), "wxyz");
    // With no terminator and no next page, printing stops at the page end and a fatal
    // UninitializedMemory is reported.
    EXPECT_TRUE(reported(UninitializedMemory, true));
}

// Accepts 0x or x, 0b and 0o prefixes and repeated leading minus signs, and stops at the first
// non-digit. A leading space, "B2" or no digits at all gives 0, and results wrap to 32 bits:
// 4294967297 gives 1.
TEST(ParseConsoleInt, Forms) {
    struct Case {
        const char* line;
        int32_t value;
    } cases[] = {
        {"0x1F", 31},
        {"x1f", 31},
        {"0b101", 5},
        {"0o17", 15},
        {"-12", -12},
        {"12-", 12},
        {"--3", -3},
        {" 5", 0},
        {"", 0},
        {"0x", 0},
        {"0x10", 16},
        {"B2", 0},
        {"xb", 11},
        {"0xB1", 177},
        {"42abc", 42},
        {"4294967297", 1},
        {"-2147483648", INT32_MIN},
        {"0o9", 0},
        {"007", 7},
        {"-", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Machine::parseConsoleInt(c.line), c.value) << c.line;
}

TEST_F(ServicesTest, ReadIntegerUsesAThirtySixByteLine) {
    answer = "0x10";
    callV0(5);
    EXPECT_EQ(requestedSize, 36);
    EXPECT_EQ(reg(Machine::RegV0), 16u);
    answer = "-7";
    callV0(5);
    EXPECT_EQ(reg(Machine::RegV0), static_cast<uint32_t>(-7));
}

TEST_F(ServicesTest, ReadFloatingPointNumbers) {
    answer = "2.5";
    callV0(6);
    // Service 6 stores the single result in $f0; unparsable text stores 0.
    EXPECT_EQ(m().fpr[0], 0x40200000u);
    answer = "abc";
    callV0(6);
    EXPECT_EQ(m().fpr[0], 0u);

    answer = "-0.125";
    callV0(7);
    EXPECT_EQ(m().fpr[0], 0u);
    // Service 7 stores a double with its low word in $f0 and its high word in $f1.
    EXPECT_EQ(m().fpr[1], 0xBFC00000u);
    answer = "1e400"; // out of range: infinity
    callV0(7);
    EXPECT_EQ(m().fpr[1], 0x7FF00000u);
}

TEST_F(ServicesTest, ReadStringStoresTheLineAndItsLength) {
    m().memory->writeWord(0x10010000, 0xFFFFFFFF);
    m().memory->writeWord(0x10010004, 0xFFFFFFFF);
    answer = "hello world";
    reg(Machine::RegA0) = 0x10010000;
    reg(Machine::RegA1) = 5;
    // The line size comes from $a1. With 5, the buffer holds four characters plus the zero, byte 5
    // keeps its 0xFF, and $v0 returns the length 4.
    callV0(8);
    EXPECT_EQ(requestedSize, 5);
    EXPECT_EQ(readString(0x10010000), "hell");
    EXPECT_EQ(m().memory->readByte(0x10010005), 0xFF);
    EXPECT_EQ(reg(Machine::RegV0), 4u);

    // Across a page boundary.
    m().memory->writeWord(0x10020FFC, 0);
    m().memory->writeWord(0x10021000, 0);
    answer = "abcdef";
    // Starts two bytes before a page end, so the stored text crosses into the next page.
    reg(Machine::RegA0) = 0x10020FFE;
    reg(Machine::RegA1) = 100;
    callV0(8);
    EXPECT_EQ(readString(0x10020FFE), "abcdef");
}

TEST_F(ServicesTest, ReadStringRefusesASizeBelowOne) {
    // Both 0 and 0xFFFFFFFF (-1 as a signed value) are below one: a fatal IllegalParameter is
    // reported and the console is never asked.
    for (uint32_t size : {0u, 0xFFFFFFFFu}) {
        rig.host.errors.clear();
        reg(Machine::RegA1) = size;
        reg(Machine::RegV0) = 8;
        call(8);
        EXPECT_TRUE(reported(IllegalParameter, true));
        EXPECT_EQ(requests, 0);
    }
}

TEST_F(ServicesTest, ReadStringIntoABufferWithoutAPageCreatesIt) {
    // A buffer reserved with .space at the end of the data has no page yet.
    answer = "abc";
    // Two bytes before the end of a page that does not exist yet: the page is created, the text
    // spills over, and no error is recorded.
    reg(Machine::RegA0) = 0x10050FFE;
    reg(Machine::RegA1) = 10;
    callV0(8);
    EXPECT_TRUE(rig.host.errors.empty());
    EXPECT_EQ(reg(Machine::RegV0), 3u);
    EXPECT_EQ(m().memory->readCString(0x10050FFE), "abc");
}

TEST_F(ServicesTest, ReadStringIntoTheDeviceWindowIsReported) {
    answer = "abc";
    // An address in the device window is not written; a fatal UninitializedMemory is reported
    // instead.
    reg(Machine::RegA0) = 0xA0001000;
    reg(Machine::RegA1) = 10;
    callV0(8);
    EXPECT_TRUE(reported(UninitializedMemory, true));
}

TEST_F(ServicesTest, ReadCharacterSignExtends) {
    // 0xE9 has its top bit set, so sign extension gives 0xFFFFFFE9.
    answer = QByteArray(1, static_cast<char>(0xE9));
    callV0(12);
    EXPECT_EQ(reg(Machine::RegV0), 0xFFFFFFE9u);
    answer = "k";
    callV0(12);
    EXPECT_EQ(reg(Machine::RegV0), static_cast<uint32_t>('k'));
}

TEST_F(ServicesTest, AllocateOnAFreshMachine) {
    reg(Machine::RegA0) = 1;
    callV0(9);
    // On a fresh machine the first block is at 0x10020004, and a one-byte request moves the next
    // block 16 bytes on; a size of zero returns 0.
    EXPECT_EQ(reg(Machine::RegV0), 0x10020004u);
    callV0(9);
    EXPECT_EQ(reg(Machine::RegV0), 0x10020014u);
    reg(Machine::RegA0) = 0;
    callV0(9);
    EXPECT_EQ(reg(Machine::RegV0), 0u);
}

TEST_F(ServicesTest, ExitReportsAndPointsBackAtTheEntry) {
    // Exit at codeAt + 4 is reported, and the run result counts the one instruction before it. The
    // PC is set back to codeAt, so a second run executes the first addiu again.
    rig.place(codeAt, {enc::addiu(8, 8, 1), enc::syscall_(10), enc::addiu(9, 9, 1)});
    ASSERT_TRUE(rig.run());
    ASSERT_EQ(rig.host.errors.size(), 1u);
    EXPECT_EQ(rig.host.errors[0].message, "Exit statement reached at PC 0x00400004");
    EXPECT_EQ(rig.host.errors[0].code, ExitStatementReached);
    EXPECT_EQ(m().getProgramEnded(), 1);
    EXPECT_EQ(m().getPauseRequested(), 0); // the report itself does not halt
    EXPECT_EQ(m().getRunResult(), 1u);     // the instructions before the exit
    EXPECT_EQ(m().pc(), codeAt);

    // A further Run starts the program again from its beginning.
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(reg(8), 2u);
    EXPECT_EQ(reg(9), 0u);
}

TEST_F(ServicesTest, ExitRestartsAtTheEntryWithDelaySlotsToo) {
    rig.place(codeAt,
              {enc::addiu(8, 8, 1), enc::syscall_(10), enc::addiu(9, 9, 1), enc::addiu(10, 10, 1)});
    // With delayed branches on, the word after the exit still does not run.
    m().setDelayedBranches(1);
    ASSERT_TRUE(rig.run());
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(reg(8), 2u);
    EXPECT_EQ(reg(9), 0u);
    EXPECT_EQ(reg(10), 0u);
}

TEST_F(ServicesTest, ExitWithValueStoresTheValue) {
    reg(Machine::RegA0) = 77;
    // Service 17 stores $a0 as the run result and ends the program like a plain exit.
    callV0(17);
    EXPECT_EQ(m().getRunResult(), 77u);
    EXPECT_EQ(m().getProgramEnded(), 1);
    ASSERT_EQ(rig.host.errors.size(), 1u);
    EXPECT_EQ(rig.host.errors[0].code, ExitStatementReached);
    EXPECT_EQ(m().pc(), codeAt);
}

TEST_F(ServicesTest, SetInterruptHandlerMasksAndEnables) {
    uint32_t& status = m().cp0[Machine::Cp0Status];
    status = 0x20000200; // line 1 unmasked, interrupts off
    reg(Machine::RegA0) = 0x00400100;
    reg(Machine::RegA1) = 10; // line 2
    call(24);
    EXPECT_EQ(m().interruptHandler[2], 0x00400100u);
    EXPECT_EQ(status, 0x20000601u);

    reg(Machine::RegA0) = 0;
    call(24);
    EXPECT_EQ(m().interruptHandler[2], 0u);
    EXPECT_EQ(status, 0x20000201u); // line 1 still unmasked: interrupts stay on
    reg(Machine::RegA1) = 1;
    call(24);
    // With $a1 = 1 and no handler, both 0x200 and bit 0 clear, leaving 0x20000000.
    EXPECT_EQ(status, 0x20000000u);
}

TEST_F(ServicesTest, DeviceRegisterServices) {
    HW& hw = m().memory->device();
    reg(Machine::RegA0) = 0xA0000058;
    reg(Machine::RegA1) = 4;
    reg(Machine::RegA2) = 250;
    // Writing 250 to 0xA0000058 with code 26 is reported to the host as a write of delay 250 to
    // timer 2.
    call(26);
    ASSERT_EQ(rig.host.timerWrites.size(), 1u);
    EXPECT_EQ(rig.host.timerWrites[0], std::make_pair(2, 250));

    hw.setBit(HW::TimerGroup, 2);
    // Code 25 reads 250 back from the same address and clears the timer's status byte.
    call(25); // reads the period and acknowledges the timer
    EXPECT_EQ(reg(Machine::RegV0), 250u);
    EXPECT_EQ(hw.peek(HW::timerStatus, 1), 0u);

    reg(Machine::RegA0) = 0xA0000070;
    // Reading 0xA0000070 fails: $v0 becomes 0 and address exception 4 is reported.
    call(25);
    EXPECT_EQ(reg(Machine::RegV0), 0u);
    bool addressError = false;
    for (const ReportedError& e : rig.host.errors)
        addressError |= e.message.rfind("Exception #4 at PC", 0) == 0;
    EXPECT_TRUE(addressError);
}

TEST_F(ServicesTest, CounterReadsTheDownCounter) {
    m().cp0[Machine::Cp0Random] = 1000;
    // Code 27 returns the counter, and the step itself then lowers it by one.
    call(27);
    EXPECT_EQ(reg(Machine::RegV0), 1000u);
    EXPECT_EQ(m().cp0[Machine::Cp0Random], 999u);
}

TEST_F(ServicesTest, ReservedServices) {
    struct Case {
        uint32_t a0;
        uint32_t a1;
        bool cleared;
    } cases[] = {{1, 1, false}, {135, 256, false}, {0, 5, true},         {136, 5, true},
                 {5, 0, true},  {5, 257, true},    {0xFFFFFFFF, 5, true}};
    for (const Case& c : cases) {
        reg(Machine::RegA0) = c.a0;
        reg(Machine::RegA1) = c.a1;
        reg(Machine::RegV0) = 99;
        call(21);
        EXPECT_EQ(reg(Machine::RegV0), c.cleared ? 0u : 99u) << c.a0 << "," << c.a1;
    }
    reg(Machine::RegV0) = 99;
    // Code 23 leaves $v0 at 99.
    call(23);
    EXPECT_EQ(reg(Machine::RegV0), 99u);
}

TEST_F(ServicesTest, ReadScreenMovesTheCursor) {
    // Puts R at row 1, column 3. Code 20 returns the character at column $a0, row $a1 and moves
    // the cursor there; an off-screen column returns a space.
    console.putText("\n   R", 0);
    reg(Machine::RegA0) = 3;
    reg(Machine::RegA1) = 1;
    call(20);
    EXPECT_EQ(reg(Machine::RegV0), static_cast<uint32_t>('R'));
    EXPECT_EQ(console.getCursorColumn(), 3);
    reg(Machine::RegA0) = 200; // outside the screen
    call(20);
    EXPECT_EQ(reg(Machine::RegV0), static_cast<uint32_t>(' '));
}

TEST_F(ServicesTest, SelectConsoleFallsBackToTheFirst) {
    Console second(80, 25);
    // Code 22 selects the console with index $a0; an unknown index such as 49 falls back to
    // console 0.
    reg(Machine::RegA0) = static_cast<uint32_t>(second.getIndex());
    call(22);
    EXPECT_EQ(m().getConsole(), &second);
    reg(Machine::RegA0) = 49;
    call(22);
    EXPECT_EQ(m().getConsole(), Console::consoleByIndex(0));
}

TEST_F(ServicesTest, HoldAndRefreshScreenUpdates) {
    // Code 28 holds screen updates, so printing 'x' emits none; code 29 releases them with a
    // single update.
    call(28);
    reg(Machine::RegA0) = 'x';
    call(11);
    EXPECT_EQ(updates, 0);
    call(29);
    EXPECT_EQ(updates, 1);
}

} // namespace
