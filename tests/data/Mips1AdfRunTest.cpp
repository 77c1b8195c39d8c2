// Pseudo-instructions of the shipped Mips1.adf run on the simulated machine:
// each small program is assembled by the Assembler, its object records are
// written into memory, and it runs until the break that ends it.
#include "AsmTestSupport.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using asmtest::AssemblerSandbox;

namespace {

constexpr int V0 = 2;
constexpr uint32_t textStart = 0x00400000;

std::string shippedArchitecture() {
    std::ifstream in(std::string(SHIPPED_ADF_DIR) + "/Mips1.adf", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes object records into the machine's memory as the loader places them.
void placeObject(MachineRig& rig, const std::vector<std::string>& records) {
    uint32_t address = textStart;
    for (const std::string& record : records) {
        if (record.empty() || record[0] == 'G') continue;
        if (record == "Y") {
            rig.machine->setDelayedBranches(1);
            continue;
        }
        if (record[0] == '*') {
            address = static_cast<uint32_t>(std::stoul(record.substr(1), nullptr, 16));
            continue;
        }
        const auto value = static_cast<uint32_t>(std::stoul(record, nullptr, 16));
        const std::size_t bytes = record.size() / 2;
        if (bytes == 4) {
            rig.machine->memory->writeWord(address, value);
        } else {
            for (std::size_t i = 0; i < bytes; ++i)
                rig.machine->memory->writeByte(address + static_cast<uint32_t>(i),
                                               static_cast<uint8_t>(value >> (8 * i)));
        }
        address += static_cast<uint32_t>(bytes);
    }
    rig.place(textStart, std::vector<uint32_t>{}, true);
}

class Mips1AdfRunTest : public ::testing::Test {
protected:
    AssemblerSandbox sandbox{shippedArchitecture().c_str()};

    // Assembles `code` inside a program with data around it, runs it to its
    // closing break and returns $v0. "val" is at 0x10018000, where the low
    // half of the address has bit 15 set.
    uint32_t runForV0(const std::string& code) {
        const std::string source = "\t.data\nfirst:\t.word 0x11111111\n\t.space 0x7ffc\n"
                                   "val:\t.word 0x12345678\n\t.word -2\n\t.text\nmain:\n" +
                                   code + "\n\tbreak 0\n";
        sandbox.assemble(source);
        EXPECT_EQ(sandbox.lines("prog.log").size(), 4u) << code << "\n" << sandbox.read("prog.log");
        MachineRig rig;
        placeObject(rig, sandbox.lines("prog.obj"));
        EXPECT_TRUE(rig.run()) << code;
        return rig.machine->gpr[V0];
    }
};

std::string loadPair(int32_t a, int32_t b) {
    return "\tli $t0," + std::to_string(a) + "\n\tli $t1," + std::to_string(b) + "\n";
}

TEST_F(Mips1AdfRunTest, BranchPseudoInstructionsTakeTheRightSide) {
    using Relation = std::function<bool(int32_t, int32_t)>;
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
    const std::pair<int32_t, int32_t> pairs[] = {{-1, 1}, {1, -1}, {5, 5}, {70000, -70000}};
    for (const auto& [mnemonic, relation] : branches) {
        for (const auto& [a, b] : pairs) {
            // The second operand as a register and as a constant.
            for (const std::string& second : {std::string("$t1"), std::to_string(b)}) {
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
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(runForV0(code), expected) << code;
}

// A zero divisor stops the program at the macro's break 7, before $v0 = 2.
TEST_F(Mips1AdfRunTest, DivisionByZeroStopsAtTheBreakInBothDelaySlotModes) {
    for (const char* mode : {"", "\t.delay\n"}) {
        for (const char* divisor : {"0", "2"}) {
            const std::string code = std::string(mode) + "\tli $t0,9\n\tli $t1," + divisor +
                                     "\n\tli $v0,1\n\trem $t2,$t0,$t1\n\tli $v0,2";
            EXPECT_EQ(runForV0(code), divisor[0] == '0' ? 1u : 2u) << code;
        }
    }
}

} // namespace
