// Programs built with the shipped Mips1.adf, loaded from their object files
// and run on the simulated machine until they end, checked by their results
// in registers and on the console.
#include "AsmTestSupport.h"
#include "Console.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <functional>
#include <sstream>

using asmtest::AssemblerSandbox;

namespace {

// Reads the whole shipped Mips1.adf as bytes; if the file cannot be opened, nothing is copied and
// the result is an empty string.
std::string shippedArchitecture() {
    std::ifstream in(std::string(SHIPPED_ADF_DIR) + "/Mips1.adf", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own fixture: a sandbox holding the shipped architecture, one console shared
// by every program the test builds, and a machine that build replaces.
class Mips1AdfRunTest : public ::testing::Test {
protected:
    AssemblerSandbox sandbox{shippedArchitecture().c_str()};
    Console console{80, 25};
    // Null until the first build; each build swaps in a new rig, so registers and reported errors
    // never carry over from the previous program, while the console text does.
    std::unique_ptr<MachineRig> rig;

    // Assembles and loads `source`, and runs it until it pauses: at its end,
    // or at an exception. False when the build or the load failed.
    bool build(const std::string& source) {
        sandbox.assemble(source);
        const std::vector<std::string> log = sandbox.lines("prog.log");
        // A clean build writes exactly four log lines; on any other count the source and the whole
        // log go into the failure message.
        EXPECT_EQ(log.size(), 4u) << source << "\n" << sandbox.read("prog.log");
        rig = std::make_unique<MachineRig>();
        rig->machine->setConsole(&console);
        const QString object = QString::fromStdString((sandbox.dir.path() / "prog.obj").string());
        // Both conditions must hold; a load result of 0xFFFFFFFF counts as a failed load.
        return log.size() == 4u && rig->machine->loadObject(object) != 0xFFFFFFFF;
    }
    // True when any error the host recorded carries ExitStatementReached; the division test
    // expects it false for a program stopped by a break.
    bool ended() const {
        for (const ReportedError& e : rig->host.errors)
            if (e.code == ExitStatementReached) return true;
        return false;
    }
    // Returns row r with trailing blanks cut; on an all-blank row find_last_not_of gives npos,
    // npos + 1 wraps to 0, and the result is empty.
    std::string row(int r) const {
        std::string text;
        for (int c = 0; c < console.columnCount(); ++c)
            text.push_back(console.cellAt(c, r));
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    // Runs `code` as the body of main, with data around it, and returns $v0.
    // "val" is at 0x10018000, where the low half of the address has bit 15 set.
    uint32_t runForV0(const std::string& code, bool toTheEnd = true) {
        // first is followed by 0x7ffc bytes of space, so val lands 4 + 0x7ffc = 0x8000 bytes past
        // first, followed by the word -2; the code ends in jr $ra back to whoever called main.
        const std::string source = "\t.data\nfirst:\t.word 0x11111111\n\t.space 0x7ffc\n"
                                   "val:\t.word 0x12345678\n\t.word -2\n\t.text\n\t.globl main\n"
                                   "main:\n" +
                                   code + "\n\tjr $ra\n";
        // 0xDEADBEEF makes the caller's comparison fail when the build or load did not succeed.
        if (!build(source)) return 0xDEADBEEF;
        EXPECT_TRUE(rig->run()) << code;
        EXPECT_EQ(ended(), toTheEnd) << code;
        // $v0 is read even when the program stopped early, so it holds the value at the stopping
        // point.
        return rig->machine->gpr[Machine::RegV0];
    }
};

// Both values go through li, so constants past 16 bits, like 70000, take li's lui/ori form.
std::string loadPair(int32_t a, int32_t b) {
    return "\tli $t0," + std::to_string(a) + "\n\tli $t1," + std::to_string(b) + "\n";
}

// 10 mnemonics, 4 pairs and 2 spellings of the second operand give 80 programs; each sets $v0 to 1
// only on the taken path.
TEST_F(Mips1AdfRunTest, BranchPseudoInstructionsTakeTheRightSide) {
    using Relation = std::function<bool(int32_t, int32_t)>;
    // Each relation is the expected outcome computed in C++; the unsigned ones cast to uint32_t,
    // so -1 becomes 0xffffffff and bltu -1,1 is not taken.
    const std::pair<const char*, Relation> branches[] = {
        {"blt", [](int32_t a, int32_t b) { return a < b; }},
        {"bgt", [](int32_t a, int32_t b) { return a > b; }},
        {"ble", [](int32_t a, int32_t b) { return a <= b; }},
        {"bge", [](int32_t a, int32_t b) { return a >= b; }},
        {"bltu", [](int32_t a, int32_t b) { return uint32_t(a) < uint32_t(b); }},
        {"bgtu", [](int32_t a, int32_t b) { return uint32_t(a) > uint32_t(b); }},
        {"bleu", [](int32_t a, int32_t b) { return uint32_t(a) <= uint32_t(b); }},
        {"bgeu", [](int32_t a, int32_t b) { return uint32_t(a) >= uint32_t(b); }},
        {"beq", [](int32_t a, int32_t b) { return a == b; }},
        {"bne", [](int32_t a, int32_t b) { return a != b; }},
    };
    // Mixed signs split signed from unsigned results, the equal pair tests the edge of <= and >=,
    // and 70000 does not fit 16 bits, so the constant form needs a full load.
    const std::pair<int32_t, int32_t> pairs[] = {{-1, 1}, {1, -1}, {5, 5}, {70000, -70000}};
    for (const auto& [mnemonic, relation] : branches) {
        for (const auto& [a, b] : pairs) {
            // The second operand as a register and as a constant.
            for (const std::string& second : {std::string("$t1"), std::to_string(b)}) {
                // Taken jumps to taken, which sets $v0 to 1; not taken falls into b out, which
                // skips it and leaves 0.
                const std::string code = loadPair(a, b) + "\tli $v0,0\n\t" + mnemonic + " $t0," +
                                         second + ",taken\n\tb out\ntaken:\tli $v0,1\nout:";
                EXPECT_EQ(runForV0(code), relation(a, b) ? 1u : 0u) << code;
            }
        }
    }
    EXPECT_EQ(runForV0("\tli $t0,0\n\tli $v0,0\n\tbeqz $t0,taken\n\tb out\ntaken:\tli $v0,1\nout:"),
              1u);
    EXPECT_EQ(runForV0("\tli $t0,0\n\tli $v0,0\n\tbnez $t0,taken\n\tb out\ntaken:\tli $v0,1\nout:"),
              0u);
}

// Each of the 8 set mnemonics over 3 pairs must write exactly 1 or 0 to $v0, as the C++ relation
// says.
TEST_F(Mips1AdfRunTest, SetPseudoInstructionsGiveOneOrZero) {
    using Relation = std::function<bool(int32_t, int32_t)>;
    const std::pair<const char*, Relation> sets[] = {
        {"seq", [](int32_t a, int32_t b) { return a == b; }},
        {"sne", [](int32_t a, int32_t b) { return a != b; }},
        {"sgt", [](int32_t a, int32_t b) { return a > b; }},
        {"sge", [](int32_t a, int32_t b) { return a >= b; }},
        {"sle", [](int32_t a, int32_t b) { return a <= b; }},
        {"sgtu", [](int32_t a, int32_t b) { return uint32_t(a) > uint32_t(b); }},
        {"sgeu", [](int32_t a, int32_t b) { return uint32_t(a) >= uint32_t(b); }},
        {"sleu", [](int32_t a, int32_t b) { return uint32_t(a) <= uint32_t(b); }},
    };
    const std::pair<int32_t, int32_t> pairs[] = {{-1, 1}, {1, -1}, {5, 5}};
    for (const auto& [mnemonic, relation] : sets)
        for (const auto& [a, b] : pairs) {
            const std::string code = loadPair(a, b) + "\t" + mnemonic + " $v0,$t0,$t1";
            EXPECT_EQ(runForV0(code), relation(a, b) ? 1u : 0u) << code;
        }
}

// Worked expectations: div -7,2 truncates toward zero to -3 with rem -1; as unsigned, -7 is
// 0xfffffff9, so divu gives 0x7ffffffc and remu gives 1; sh writes the low half of the
// little-endian word, so 0x11111111 becomes 0x11115555.
TEST_F(Mips1AdfRunTest, ArithmeticPseudoInstructions) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"\tli $t0,-7\n\tabs $v0,$t0", 7},
        {"\tli $t0,7\n\tabs $v0,$t0", 7},
        {"\tli $t0,7\n\tneg $v0,$t0", uint32_t(-7)},
        {"\tli $t0,7\n\tnegu $v0,$t0", uint32_t(-7)},
        {"\tli $t0,0x0f0f0f0f\n\tnot $v0,$t0", 0xf0f0f0f0},
        {"\tli $t0,6\n\tli $t1,-7\n\tmul $v0,$t0,$t1", uint32_t(-42)},
        {"\tli $t0,6\n\tmul $v0,$t0,100000", 600000},
        {"\tli $t0,-7\n\tli $t1,2\n\tdiv $v0,$t0,$t1", uint32_t(-3)},
        {"\tli $t0,-7\n\tli $t1,2\n\trem $v0,$t0,$t1", uint32_t(-1)},
        {"\tli $t0,-7\n\tli $t1,2\n\tdivu $v0,$t0,$t1", 0x7ffffffc},
        {"\tli $t0,-7\n\tli $t1,2\n\tremu $v0,$t0,$t1", 1},
        {"\tli $t0,10\n\tsub $v0,$t0,70000", uint32_t(10 - 70000)},
        {"\tli $t0,10\n\tsubu $v0,$t0,-3", 13},
        {"\tli $t0,0x12345678\n\tmove $v0,$t0", 0x12345678},
        {"\tli $v0,$print_string", 4},
        // Label operands reach the word at 0x10018000 and the one after it.
        {"\tlw $v0,val", 0x12345678},
        {"\tlw $v0,val+4", uint32_t(-2)},
        {"\tlh $v0,val+2", 0x1234},
        {"\tlbu $v0,val+4", 0xfe},
        {"\tlb $v0,val+4", uint32_t(-2)},
        {"\tla $t0,val\n\tlw $v0,0($t0)", 0x12345678},
        {"\tli $t0,99\n\tsw $t0,val\n\tlw $v0,val", 99},
        {"\tli $t0,0x5555\n\tsh $t0,first\n\tlw $v0,first", 0x11115555},
        {"\tli $t0,0x77\n\tsb $t0,val\n\tlw $v0,val", 0x12345677},
    };
    // Every case builds and runs a new program; lh val+2 reads the upper half 0x1234 of
    // 0x12345678, and lb val+4 sign-extends the low byte 0xfe of -2.
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(runForV0(code), expected) << code;
}

// A zero divisor stops the program at the macro's break 7, before $v0 = 2.
TEST_F(Mips1AdfRunTest, DivisionByZeroStopsAtTheBreakInBothDelaySlotModes) {
    for (const char* mode : {"", "\t.delay\n"}) {
        for (const bool zero : {true, false}) {
            // $v0 is 1 before the rem and 2 after it, so its value shows whether the program got
            // past the division.
            const std::string code = std::string(mode) + "\tli $t0,9\n\tli $t1," +
                                     (zero ? "0" : "2") +
                                     "\n\tli $v0,1\n\trem $t2,$t0,$t1\n\tli $v0,2";
            EXPECT_EQ(runForV0(code, !zero), zero ? 1u : 2u) << code;
            // mode[0] is the null character for the empty mode, so 0 delayed branches are expected
            // there and 1 with .delay.
            EXPECT_EQ(rig->machine->getDelayedBranches(), mode[0] ? 1 : 0);
            if (zero) {
                ASSERT_FALSE(rig->host.errors.empty());
                // rfind starting at 0 can only match at position 0, so this checks that the last
                // message begins with "Exception #9".
                EXPECT_EQ(rig->host.errors.back().message.rfind("Exception #9", 0), 0u);
            }
        }
    }
}

// A program written the way students write it, run to its end.
TEST_F(Mips1AdfRunTest, StudentProgramPrintsItsSum) {
    // The list sums to 3 + 5 + 7 + 11 = 26; the program prints "Sum: ", then the sum, then the
    // character after the quote, which is the raw string's line break.
    ASSERT_TRUE(build(R"(# Sums the numbers in a list and prints the total.
        .data
list:   .word 3, 5, 7, 11
count:  .word 4
msg:    .asciiz "Sum: "
        .text
        .globl main
main:
        la $s0, list
        lw $t0, count
        li $t1, 0               # index
        move $t2, $zero         # sum
loop:   bge $t1, $t0, done
        sll $t3, $t1, 2
        addu $t3, $t3, $s0
        lw $t4, 0($t3)
        add $t2, $t2, $t4
        addi $t1, $t1, 1
        b loop
done:   li $v0, $print_string
        la $a0, msg
        syscall
        li $v0, 1
        move $a0, $t2
        syscall
        li $a0, '

        syscall $print_char
        jr $ra
)"));
    ASSERT_TRUE(rig->run());
    EXPECT_TRUE(ended());
    EXPECT_EQ(row(0), "Sum: 26");
}

// Data directives read back by a program and printed by the services.
TEST_F(Mips1AdfRunTest, DataDirectivesReadBackThroughTheServices) {
    // Expected output worked through: "Hi" has no terminator, so printing greet runs on into ",
    // you"; then come a blank, -3 from half, -2 from byte+1, 1.5 and -2.25, with no separators:
    // "Hi, you -3-21.5-2.25".
    ASSERT_TRUE(build(R"(        .data
greet:  .ascii "Hi"
        .asciiz ", you"
half:   .half -3, 4
byte:   .byte 1, -2
single: .float 1.5
double: .double -2.25
        .comm counter,4
        .text
        .globl main
main:   la $a0, greet
        syscall $print_string
        li $a0, ' 
        syscall $print_char
        lh $a0, half
        syscall $print_int
        lb $a0, byte+1
        syscall $print_int
        l.s $f12, single
        syscall $print_float
        l.d $f12, double
        syscall $print_double
        li $t0, 42
        sw $t0, counter($gp)
        lw $v0, counter($gp)
        jr $ra
)"));
    ASSERT_TRUE(rig->run());
    EXPECT_TRUE(ended());
    EXPECT_EQ(row(0), "Hi, you -3-21.5-2.25");
    EXPECT_EQ(rig->machine->gpr[Machine::RegV0], 42u);
}

} // namespace
