// The shipped architecture files: pseudo-instructions, directives, a program
// written the way students write it, and what the editor reads of Mips2.adf.
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using asmtest::AssemblerSandbox;
using Records = std::vector<std::string>;

namespace {

// Reads a shipped architecture file whole; a missing file gives an empty string, which
// ShippedFilesArePresent checks for.
std::string shippedFile(const char* name) {
    std::ifstream in(std::string(SHIPPED_ADF_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The architecture text is read once for the suite; each test still gets its own sandbox built
// from it.
class Mips1AdfTest : public ::testing::Test {
protected:
    // gtest calls this before constructing any fixture of the suite, so the sandbox initializer
    // below already sees the filled string.
    static void SetUpTestSuite() { architecture = shippedFile("Mips1.adf"); }

    AssemblerSandbox sandbox{architecture.c_str()};

    // Assembles `source`; fails the test when the log shows any diagnostic.
    Records objectOf(const std::string& source) {
        sandbox.assemble(source);
        const Records log = sandbox.lines("prog.log");
        // Four log lines mean a clean build; on any other count the expectation fails, but the
        // object records are still returned, so the caller's comparison reports too.
        EXPECT_EQ(log.size(), 4u) << source << "\n" << sandbox.read("prog.log");
        return sandbox.lines("prog.obj");
    }

    static std::string architecture;
};

std::string Mips1AdfTest::architecture;

// Data around the code: "val" sits at 0x10018000, where the low half of the
// address has bit 15 set and the high half must be rounded up.
std::string inProgram(const std::string& code) {
    // first opens the data section, and 0x7ffc bytes of space put val at 0x10018000; back precedes
    // the code and fwd follows it, so branches go both ways, and both sides of a comparison are
    // wrapped alike, so label addresses match when their expansions have equal length.
    return "\t.data\nfirst:\t.word 0\n\t.space 0x7ffc\nval:\t.word 7\n\t.text\nback:\n" + code +
           "\nfwd:\tjr $ra\n";
}

// Every other test needs Mips1.adf; Mips2.adf only has to be non-empty here.
TEST_F(Mips1AdfTest, ShippedFilesArePresent) {
    ASSERT_FALSE(architecture.empty()) << "Mips1.adf missing in " << SHIPPED_ADF_DIR;
    EXPECT_FALSE(shippedFile("Mips2.adf").empty());
}

// Each pseudo-instruction gives the same object records as the real
// instructions written out by hand.
TEST_F(Mips1AdfTest, PseudoInstructionsExpandToTheirRealSequences) {
    // Worked constants: -5 is 0xfffffffb, giving lui 0xffff and ori 0xfffb; -70000 is 0xfffeee90;
    // for val at 0x10018000 the low half 0x8000 sign-extends to -0x8000, so the high half rounds
    // up to 0x1002, and 0x10020000 - 0x8000 = 0x10018000, while la uses ori, which does not
    // sign-extend, and keeps 0x1001.
    const std::pair<const char*, const char*> cases[] = {
        {"move $t0,$t1", "addu $t0,$t1,$0"},
        {"b fwd", "beq $0,$0,fwd"},
        {"bal back", "bgezal $0,back"},
        {"beqz $t0,fwd", "beq $t0,$0,fwd"},
        {"bnez $t0,back", "bne $t0,$0,back"},
        {"blt $t0,$t1,fwd", "slt $at,$t0,$t1\n bne $at,$0,fwd"},
        {"bgt $t0,$t1,fwd", "slt $at,$t1,$t0\n bne $at,$0,fwd"},
        {"ble $t0,$t1,back", "slt $at,$t1,$t0\n beq $at,$0,back"},
        {"bge $t0,$t1,back", "slt $at,$t0,$t1\n beq $at,$0,back"},
        {"bltu $t0,$t1,fwd", "sltu $at,$t0,$t1\n bne $at,$0,fwd"},
        {"bgtu $t0,$t1,fwd", "sltu $at,$t1,$t0\n bne $at,$0,fwd"},
        {"bleu $t0,$t1,back", "sltu $at,$t1,$t0\n beq $at,$0,back"},
        {"bgeu $t0,$t1,back", "sltu $at,$t0,$t1\n beq $at,$0,back"},
        {"blt $t0,-5,fwd",
         "lui $at,0xffff\n ori $at,$at,0xfffb\n slt $at,$t0,$at\n bne $at,$0,fwd"},
        {"bgt $t0,7,fwd", "lui $at,0\n ori $at,$at,7\n slt $at,$at,$t0\n bne $at,$0,fwd"},
        {"ble $t0,7,fwd", "lui $at,0\n ori $at,$at,7\n slt $at,$at,$t0\n beq $at,$0,fwd"},
        {"bge $t0,0x12345,back",
         "lui $at,1\n ori $at,$at,0x2345\n slt $at,$t0,$at\n beq $at,$0,back"},
        {"bltu $t0,'a,fwd", "lui $at,0\n ori $at,$at,97\n sltu $at,$t0,$at\n bne $at,$0,fwd"},
        {"bgtu $t0,9,fwd", "lui $at,0\n ori $at,$at,9\n sltu $at,$at,$t0\n bne $at,$0,fwd"},
        {"bleu $t0,9,fwd", "lui $at,0\n ori $at,$at,9\n sltu $at,$at,$t0\n beq $at,$0,fwd"},
        {"bgeu $t0,9,fwd", "lui $at,0\n ori $at,$at,9\n sltu $at,$t0,$at\n beq $at,$0,fwd"},
        {"beq $t0,10,fwd", "lui $at,0\n ori $at,$at,10\n beq $t0,$at,fwd"},
        {"bne $t0,-1,back", "lui $at,0xffff\n ori $at,$at,0xffff\n bne $t0,$at,back"},
        {"mul $t0,$t1,$t2", "mult $t1,$t2\n mflo $t0"},
        {"mul $t0,$t1,100", "lui $at,0\n ori $at,$at,100\n mult $t1,$at\n mflo $t0"},
        {"div $t0,$t1,$t2", "bne $t2,$0,ok\n break 7\nok: div $t1,$t2\n mflo $t0"},
        {"divu $t0,$t1,$t2", "bne $t2,$0,ok\n break 7\nok: divu $t1,$t2\n mflo $t0"},
        {"rem $t0,$t1,$t2", "bne $t2,$0,ok\n break 7\nok: div $t1,$t2\n mfhi $t0"},
        {"remu $t0,$t1,$t2", "bne $t2,$0,ok\n break 7\nok: divu $t1,$t2\n mfhi $t0"},
        {"sub $sp,$sp,8", "lui $at,0\n ori $at,$at,8\n sub $sp,$sp,$at"},
        {"subu $t0,$t1,-70000", "lui $at,0xfffe\n ori $at,$at,0xee90\n subu $t0,$t1,$at"},
        {"neg $t0,$t1", "sub $t0,$0,$t1"},
        {"negu $t0,$t1", "subu $t0,$0,$t1"},
        {"not $t0,$t1", "nor $t0,$t1,$0"},
        {"abs $t0,$t1", "sra $at,$t1,31\n xor $t0,$t1,$at\n subu $t0,$t0,$at"},
        {"seq $t0,$t1,$t2", "xor $t0,$t1,$t2\n sltiu $t0,$t0,1"},
        {"sne $t0,$t1,$t2", "xor $t0,$t1,$t2\n sltu $t0,$0,$t0"},
        {"sgt $t0,$t1,$t2", "slt $t0,$t2,$t1"},
        {"sge $t0,$t1,$t2", "slt $t0,$t1,$t2\n xori $t0,$t0,1"},
        {"sle $t0,$t1,$t2", "slt $t0,$t2,$t1\n xori $t0,$t0,1"},
        {"sgtu $t0,$t1,$t2", "sltu $t0,$t2,$t1"},
        {"sgeu $t0,$t1,$t2", "sltu $t0,$t1,$t2\n xori $t0,$t0,1"},
        {"sleu $t0,$t1,$t2", "sltu $t0,$t2,$t1\n xori $t0,$t0,1"},
        {"li $t0,5", "ori $t0,$0,5"},
        {"li $t0,-2", "addi $t0,$0,0xfffe"},
        {"li $t0,0x10000", "lui $t0,1"},
        {"li $t0,0x12345678", "lui $t0,0x1234\n ori $t0,$t0,0x5678"},
        {"li $v0,$print_string", "ori $v0,$0,4"},
        {"li $v0,$refresh_screen", "ori $v0,$0,29"},
        {"la $a0,val", "lui $a0,0x1001\n ori $a0,$a0,0x8000"},
        {"la $t0,8($sp)", "addiu $t0,$sp,8"},
        {"la $t0,($sp)", "addiu $t0,$sp,0"},
        // Label operands: the high half is rounded up when bit 15 of the low half is set.
        {"lw $t0,val", "lui $at,0x1002\n lw $t0,-0x8000($at)"},
        {"lw $t0,first", "lui $at,0x1001\n lw $t0,0($at)"},
        {"lw $t0,val+4", "lui $at,0x1002\n lw $t0,-0x7ffc($at)"},
        {"lw $t0,0x1234fffc", "lui $at,0x1235\n lw $t0,-4($at)"},
        {"lh $t0,val", "lui $at,0x1002\n lh $t0,-0x8000($at)"},
        {"lhu $t0,val", "lui $at,0x1002\n lhu $t0,-0x8000($at)"},
        {"lb $t0,val", "lui $at,0x1002\n lb $t0,-0x8000($at)"},
        {"lbu $t0,val", "lui $at,0x1002\n lbu $t0,-0x8000($at)"},
        {"sw $t0,val", "lui $at,0x1002\n sw $t0,-0x8000($at)"},
        {"sh $t0,first", "lui $at,0x1001\n sh $t0,0($at)"},
        {"sb $t0,val", "lui $at,0x1002\n sb $t0,-0x8000($at)"},
        {"l.s $f2,val", "lui $at,0x1002\n lwc1 $f2,-0x8000($at)"},
        {"s.s $f2,val", "lui $at,0x1002\n swc1 $f2,-0x8000($at)"},
        {"lwc1 $f2,val", "lui $at,0x1002\n lwc1 $f2,-0x8000($at)"},
        {"swc1 $f2,first", "lui $at,0x1001\n swc1 $f2,0($at)"},
        {"l.d $f2,val-4",
         "lui $at,0x1001\n addiu $at,$at,0x7ffc\n lwc1 $f2,0($at)\n lwc1 $f3,4($at)"},
        {"s.d $f4,val",
         "lui $at,0x1002\n addiu $at,$at,-0x8000\n swc1 $f4,0($at)\n swc1 $f5,4($at)"},
        {"l.d $f2,-8($sp)", "lwc1 $f2,-8($sp)\n lwc1 $f3,-4($sp)"},
        {"l.d $f2,($sp)", "lwc1 $f2,0($sp)\n lwc1 $f3,4($sp)"},
        {"s.d $f6,16($t0)", "swc1 $f6,16($t0)\n swc1 $f7,20($t0)"},
        // Named service numbers and the immediate forms of the register mnemonics.
        {"syscall $print_int", "syscall 1"},
        {"add $t0,$t1,-1", "addi $t0,$t1,-1"},
        {"and $t0,$t1,0xff00", "andi $t0,$t1,0xff00"},
        {"sll $t0,$t1,$t2", "sllv $t0,$t1,$t2"},
        // Blanks after some of the commas only.
        {"div $t0,$t1, $t2", "bne $t2,$0,ok\n break 7\nok: div $t1,$t2\n mflo $t0"},
        {"jalr $ra, $t0", "jalr $ra,$t0"},
    };
    // The hand-written sequence is assembled first as the expected records; each half goes through
    // the clean-log check, and the pseudo-instruction names the failing case.
    for (const auto& [pseudo, real] : cases) {
        const Records expected = objectOf(inProgram(std::string("\t") + real));
        EXPECT_EQ(objectOf(inProgram(std::string("\t") + pseudo)), expected) << pseudo;
    }
}

// Without .delay, bne skips only break 7 (offset +1); with .delay the division moves into the
// delay slot after bne, which runs either way, so the offset grows to +2 to skip break and land on
// mflo.
TEST_F(Mips1AdfTest, DelaySlotsMoveTheDivisionIntoTheBranchDelaySlot) {
    const std::pair<const char*, Records> cases[] = {
        // bne $t2,$0,+1; break 7; div $t1,$t2; mflo $t0
        {"\tdiv $t0,$t1,$t2\n", {"*00400000", "15400001", "0007000d", "012a001a", "00004012"}},
        // bne $t2,$0,+2; div $t1,$t2 (delay slot); break 7; mflo $t0
        {"\t.delay\n\tdiv $t0,$t1,$t2\n",
         {"*00400000", "Y", "15400002", "012a001a", "0007000d", "00004012"}},
        {"\t.delay\n\tremu $t0,$t1,$t2\n",
         {"*00400000", "Y", "15400002", "012a001b", "0007000d", "00004010"}},
        // Macros without a delay-slot variant keep their only body.
        {"\t.delay\n\tblt $t0,$t1,0x00400000\n", {"*00400000", "Y", "0109082a", "1420fffe"}},
    };
    // A "Y" record right after the origin marks delay-slot mode; in the blt case bne sits at
    // 0x00400004, and offset 0xfffe gives 0x00400008 - 8 = 0x00400000.
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(objectOf("\t.text\n" + std::string(source)), expected) << source;
}

// Origin records start with '*'; bytes and halves pack little-endian, so .byte 1..5 gives 04030201
// then 05, and .asciiz "AB" gives 004241 with the terminator on top.
TEST_F(Mips1AdfTest, DirectivesWriteTheirRecords) {
    // Aligned data writes an origin record even where nothing moved.
    const std::pair<const char*, Records> cases[] = {
        {"\t.text\n\tnop\n", {"*00400000", "00000000"}},
        {"\t.data\n\t.word 7\n", {"*10010000", "*10010000", "00000007"}},
        {"\t.ktext\n\tnop\n", {"*80000000", "00000000"}},
        {"\t.kdata\n\t.byte 1\n", {"*90000000", "01"}},
        {"\t.data 0x10020000\n\t.half 1,2,3\n", {"*10020000", "*10020000", "00020001", "0003"}},
        {"\t.data\n\t.byte 1,2,3,4,5\n", {"*10010000", "04030201", "05"}},
        {"\t.data\n\t.word 1, 2, 3\n",
         {"*10010000", "*10010000", "00000001", "00000002", "00000003"}},
        {"\t.data\n\t.byte 'a,'\\n\n", {"*10010000", "0a61"}},
        {"\t.data\n\t.word 1,2:2\n",
         {"*10010000", "*10010000", "00000001", "00000002", "00000001", "00000002"}},
        {"\t.data\n\t.byte 1\n\t.word 5\n", {"*10010000", "01", "*10010004", "00000005"}},
        {"\t.data\n\t.byte 1\n\t.align 0\n\t.half 2\n",
         {"*10010000", "01", "*10010001", "*10010001", "0002"}},
        {"\t.data\n\t.byte 1\n\t.align 3\n\t.byte 2\n", {"*10010000", "01", "*10010008", "02"}},
        {"\t.data\n\t.dword -2\n", {"*10010000", "*10010000", "fffffffe", "ffffffff"}},
        {"\t.data\n\t.float 1.5,-2\n", {"*10010000", "*10010000", "3fc00000", "c0000000"}},
        {"\t.data\n\t.double 1.0\n", {"*10010000", "*10010000", "00000000", "3ff00000"}},
        {"\t.data\n\t.ascii \"AB\"\n", {"*10010000", "4241"}},
        {"\t.data\n\t.asciiz \"AB\"\n", {"*10010000", "004241"}},
        {"\t.data\n\t.asciiz \"Hi there\\n\"\n", {"*10010000", "74206948", "65726568", "000a"}},
        {"\t.data\n\t.space 6\n\t.byte 9\n", {"*10010000", "*10010006", "09"}},
        {"\t.text\nmain:\tnop\n\t.globl main\n", {"*00400000", "00000000", "G00400000 main"}},
        {"\t.text\nstart:\tnop\n\t.global start\n", {"*00400000", "00000000", "G00400000 start"}},
        {"\t.delay\n", {"Y"}},
        {"\t.repeat 3\n", {}},
        // Equates and structure members are values for later instructions.
        {"N:\t.equ 10\n\t.text\n\tli $t0,N\n", {"*00400000", "3408000a"}},
        {"pt:\t.struct\nx:\t.word 0\ny:\t.word 0\n\t.text\n\tli $t0,pt.y\n\tli $t1,pt\n",
         {"*00400000", "34080004", "34090008"}},
        // .comm and .extern place variables in the global area, from $gp - 0x8000.
        {"\t.comm a,4\n\t.extern b,8\n\t.text\n\tlw $t0,b($gp)\n\tlw $t1,a($gp)\n",
         {"*00400000", "8f888004", "8f898000"}},
    };
    // Worked placements checked above: .align 3 moves a byte after 0x10010000 up to 0x10010008; in
    // the struct, y is 4 and pt itself is 8; .comm a comes first at $gp - 0x8000, so b is 4 bytes
    // on and encodes as 0x8004, that is -0x7ffc.
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(objectOf(source), expected) << source;
}

// A program the way students write it: blanks after commas, sections,
// .globl, labels with colons, pseudo-instructions and services.
TEST_F(Mips1AdfTest, StudentProgramAssemblesCleanly) {
    // The program loops over 1 to count with blt, add, addi and b; the expected records below show
    // each pseudo-instruction's expansion and the data packed ahead of the code.
    const std::string source = R"(# Sums the numbers 1 to count and prints the total.
        .data
count:  .word 10
msg:    .asciiz "Sum: "
        .text
        .globl main
main:
        lw $t0, count           # loop bound
        li $t1, 1
        move $t2, $zero
loop:   blt $t0, $t1, done
        add $t2, $t2, $t1
        addi $t1, $t1, 1
        b loop
done:   li $v0, 4
        la $a0, msg
        syscall
        li $v0, $print_int
        move $a0, $t2
        syscall
        jr $ra
)";
    const Records object = objectOf(source);
    // The .sig file of this build must hold a single line break and nothing else.
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
    // Data first: 10, then "Sum: " packed little-endian as 3a6d7553 and 0020; msg is 4 bytes past
    // count, so la gives lui 0x1001 and ori 4; bne's +3 lands on done, and beq's 0xfffb, that is
    // -5, returns to loop.
    const Records expected = {
        "*10010000", "*10010000", "0000000a", "3a6d7553", "0020", "*00400000", "G00400000 main",
        "3c011001", // lui $at,0x1001
        "8c280000", // lw $t0,0($at)
        "34090001", // ori $t1,$0,1
        "00005021", // addu $t2,$zero,$0
        "0109082a", // loop: slt $at,$t0,$t1
        "14200003", // bne $at,$0,done
        "01495020", // add $t2,$t2,$t1
        "21290001", // addi $t1,$t1,1
        "1000fffb", // beq $0,$0,loop
        "34020004", // done: ori $v0,$0,4
        "3c041001", // lui $a0,0x1001
        "34840004", // ori $a0,$a0,4
        "0000000c", // syscall
        "34020001", // ori $v0,$0,1
        "01402021", // addu $a0,$t2,$0
        "0000000c", // syscall
        "03e00008", // jr $ra
    };
    EXPECT_EQ(object, expected);
}

// The editor reads the register classes and the text after "#" of Mips2.adf.
TEST_F(Mips1AdfTest, Mips2DescribesEveryNameAndClassesEveryRegister) {
    const std::string mips2 = shippedFile("Mips2.adf");
    // Mips2.adf must be a byte-for-byte prefix of Mips1.adf and must not mention delayslot.
    ASSERT_EQ(architecture.compare(0, mips2.size(), mips2), 0)
        << "Mips2.adf must be the start of Mips1.adf";
    EXPECT_EQ(mips2.find("delayslot"), std::string::npos);

    // A register define passes only when its fourth word is one of these class names.
    const std::set<std::string> classes = {"IntReg", "FltReg",     "DblReg",
                                           "CP0Reg", "ControlReg", "SYSCALL"};
    std::istringstream lines(mips2);
    std::string line;
    std::set<std::string> described;
    std::set<std::string> registers;
    // Each line splits on blanks into name, kind, argument and class word; missing words stay
    // empty, so blank lines match neither branch.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, kind, argument, classWord;
        words >> name >> kind >> argument >> classWord;
        if (kind == "opcode" || kind == "macro" || kind == "pseudo") {
            const std::size_t hash = line.find('#');
            ASSERT_NE(hash, std::string::npos) << "no description: " << line;
            // At least two characters must follow '#', so a bare "#" or "# " fails as an empty
            // description.
            EXPECT_GT(line.size(), hash + 2) << "empty description: " << line;
            described.insert(name);
        } else if (kind == "define" && name[0] == '$') {
            EXPECT_EQ(classes.count(classWord), 1u) << line;
            registers.insert(name);
        }
    }
    // What programs, examples and tests rely on.
    for (const char* name :
         {".text",  ".data",   ".ktext", ".kdata",  ".word",   ".half",   ".byte",   ".dword",
          ".float", ".double", ".ascii", ".asciiz", ".space",  ".align",  ".struct", ".equ",
          ".globl", ".global", ".comm",  ".extern", ".delay",  ".repeat", "li",      "la",
          "move",   "nop",     "b",      "bal",     "beqz",    "bnez",    "blt",     "bgt",
          "ble",    "bge",     "bltu",   "bgtu",    "bleu",    "bgeu",    "mul",     "div",
          "divu",   "rem",     "remu",   "neg",     "negu",    "not",     "abs",     "seq",
          "sne",    "sgt",     "sge",    "sle",     "sgtu",    "sgeu",    "sleu",    "lw",
          "l.d",    "s.d",     "jalr",   "syscall", "break",   "mfc0",    "rfe",     "tlbp",
          "bc0t",   "cfc1",    "bc1f",   "mov.d",   "cvt.w.d", "c.ngt.d"})
        EXPECT_EQ(described.count(name), 1u) << name;
    // Each of these names must be a '$' define with a listed class, covering numbered, named,
    // coprocessor, control and service names.
    for (const char* name : {"$0", "$31", "$zero", "$at", "$s8", "$fp", "$ra", "$f0", "$f31",
                             "$status", "$cause", "$epc", "$badvaddr", "$fcsr", "$fcr31", "$fcr0",
                             "$print_int", "$exit", "$refresh_screen"})
        EXPECT_EQ(registers.count(name), 1u) << name;
}

} // namespace
