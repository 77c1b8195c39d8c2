/*
 * Tests the assembler's directives by assembling short sources in a sandbox and comparing the
 * object records, listing lines, log messages and signature file it writes. Each TEST_F gets a
 * fresh fixture, but the assemblies within one test share the sandbox, so each check reads the
 * files right after the assembly it judges. The dataRecords helper puts a .data line in front of
 * the source, expects the success signature, and strips the section's origin record so that each
 * case compares only what its own lines produce. Records starting with '*' carry the address where
 * the following data goes; the others are hex data.
 */
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

using asmtest::AssemblerSandbox;
using Records = std::vector<std::string>;

namespace {

class DirectivesTest : public ::testing::Test {
protected:
    // Every assemble call on this sandbox writes prog.obj, prog.lst, prog.log and prog.sig, which
    // the checks then read by name.
    AssemblerSandbox sandbox{asmtest::richArchitecture().c_str()};

    // Object records of `source` assembled after a ".data" line, without the
    // origin record of that line.
    Records dataRecords(const std::string& source) {
        sandbox.assemble("\t.data\n" + source);
        // A signature holding just a newline marks success; ErrorsOfDirectives expects "fail\n"
        // instead. The source is streamed so a failing case names itself.
        EXPECT_EQ(sandbox.read("prog.sig"), "\n") << source;
        Records records = sandbox.lines("prog.obj");
        // On a missing origin the records are returned whole, so the caller's comparison still
        // shows what the assembler produced.
        if (records.empty() || records[0] != "*10010000") {
            ADD_FAILURE() << "no origin record for .data";
            return records;
        }
        // Dropping the .data origin leaves any further origin records, which the cases expect
        // whenever a directive moves the counter.
        records.erase(records.begin());
        return records;
    }
};

TEST_F(DirectivesTest, DataOfEverySize) {
    // Bytes pack up to four per record, printed highest address first: .byte 1,2,3,4,5 gives
    // 04030201 and then 05. 0x141 keeps only its low byte 41. ".word 7:3" fills 0x10010000 to
    // 0x1001000b, so "after" sits at 0x1001000c and stores its own address. Wider values put the
    // low word first: .double 1.0 gives 00000000 then 3ff00000, and -2 as .dword gives fffffffe
    // then ffffffff. After .byte 1, .space 3 moves the counter from 0x10010001 to 0x10010004,
    // which shows as an origin record.
    const std::pair<const char*, Records> cases[] = {
        {"\t.byte 1,2,3,4,5\n", {"04030201", "05"}},
        {"\t.byte 'A,-1,0x141\n", {"41ff41"}},
        {"\t.byte 1,2:2\n", {"0201", "0201"}},
        {"\t.half 1,2,3\n", {"*10010000", "00020001", "0003"}},
        {"\t.word 7:3\nafter:\t.word after\n",
         {"*10010000", "00000007", "00000007", "00000007", "*1001000c", "1001000c"}},
        {"\t.float 1.5\n", {"*10010000", "3fc00000"}},
        {"\t.double 1.0\n", {"*10010000", "00000000", "3ff00000"}},
        {"\t.dword -2,3\n", {"*10010000", "fffffffe", "ffffffff", "00000003", "00000000"}},
        {"\t.asciiz \"AB\"\n", {"004241"}},
        {"\t.ascii \"ABCDE\"\n", {"44434241", "45"}},
        {"\t.ascii \"a\\tb\\x41\\\"\"\n", {"41620961", "22"}},
        {"\t.asciiz \"a b # c\"\n", {"20622061", "00632023"}},
        {"\t.tick 'ab\"\n", {"6261"}}, // any delimiter opens, only a double quote closes
        {"\t.byte 1\n\t.space 3\n\t.byte 2\n", {"01", "*10010004", "02"}},
        {"\t.repeat 5\n\t.nothing 1,2\n\t.byte 3\n", {"03"}},
    };
    // Each case runs a fresh assembly on the same sandbox through dataRecords.
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(dataRecords(source), expected) << source;
}

TEST_F(DirectivesTest, AutomaticAlignmentMovesTheLabel) {
    // After one byte the counter is at 0x10010001. The words move to 0x10010004 and w takes that
    // address, so ".word w" stores 10010004. Three words later, e is at 0x10010010.
    EXPECT_EQ(dataRecords("\t.byte 9\nw:\t.word 1,2,3\ne:\t.word w,e\n"),
              (Records{"09", "*10010004", "00000001", "00000002", "00000003", "*10010010",
                       "10010004", "10010010"}));
    EXPECT_EQ(sandbox.lines("prog.lst")[2], "    3 10010004 00000001\tw:\t.word 1,2,3");
    // A label alone on its line follows too.
    EXPECT_EQ(dataRecords("\t.byte 9\nw:\n\t.half w\n"), (Records{"09", "*10010002", "0002"}));
    // "align 0" turns the automatic alignment off until the next section.
    EXPECT_EQ(dataRecords("\t.byte 1\n\t.align 0\n\t.half 5\n"),
              (Records{"01", "*10010001", "*10010001", "0005"}));
    // ".align 3" rounds 0x10010001 up to the next multiple of 2^3 = 8, which is 0x10010008, and q
    // takes that address.
    EXPECT_EQ(dataRecords("\t.byte 1\n\t.align 3\nq:\t.word q\n"),
              (Records{"01", "*10010008", "*10010008", "10010008"}));
}

// Each listing line is a five-wide line number, then an address column and a value column of fixed
// widths, then the source text. .equ leaves the address empty and shows its value 42 as 0000002a.
// .space shows only its start address. .asciiz starts at 0x10010003, right after the three spaced
// bytes. .double is placed at 0x10010008.
TEST_F(DirectivesTest, ListingColumnsOfDirectives) {
    sandbox.assemble("\t.data\n"
                     "\t.repeat 5\n"
                     "v\t.equ 42\n"
                     "\t.space 3\n"
                     "\t.asciiz \"AB\"\n"
                     "\t.double 1.0\n"
                     "\t.globl v\n");
    const auto listing = sandbox.lines("prog.lst");
    // Asserting the size first stops the test before the indexed reads below could run past a
    // shorter listing.
    ASSERT_EQ(listing.size(), 8u);
    EXPECT_EQ(listing[0], "    1                  \t\t.data");
    EXPECT_EQ(listing[1], "    2 \t.repeat 5");
    EXPECT_EQ(listing[2], "    3          0000002a\tv\t.equ 42");
    EXPECT_EQ(listing[3], "    4 10010000         \t\t.space 3");
    EXPECT_EQ(listing[4], "    5 10010003 004241\t\t.asciiz \"AB\"");
    EXPECT_EQ(listing[5], "    6 10010008 3ff00000\t\t.double 1.0");
    EXPECT_EQ(listing[6], "    7 0000002a         \t\t.globl v");
}

TEST_F(DirectivesTest, SectionsKeepTheirOwnCounters) {
    // Each section resumes where it stopped. The second .text goes on at 0x00400004 after the
    // first jr, and the second .data at 0x10010004 after word 1. .kdata starts at 0x90000000, and
    // ".text 0x00400100" sets the text counter to the given address.
    sandbox.assemble("\tjr $ra\n"
                     "\t.data\n\t.word 1\n"
                     "\t.text\n\tjr $ra\n"
                     "\t.data\n\t.word 2\n"
                     "\t.kdata\n\t.word 3\n"
                     "\t.text 0x00400100\n\tjr $ra\n");
    EXPECT_EQ(sandbox.lines("prog.obj"),
              (Records{"03e00008", "*10010000", "*10010000", "00000001", "*00400004", "03e00008",
                       "*10010004", "*10010004", "00000002", "*90000000", "*90000000", "00000003",
                       "*00400100", "03e00008"}));
}

TEST_F(DirectivesTest, StructureMembersAndSize) {
    // ".struct" lays out members from offset 0. Its two words make x 0 and y 4, and point itself
    // takes the size 8, hence the records 00000008, 00000000 and 00000004. The data counter is
    // still at 0x10010000 when .data returns, so that origin record repeats.
    EXPECT_EQ(dataRecords("point\t.struct\n"
                          "x:\t.word 0\n"
                          "y:\t.word 0\n"
                          "\t.data\n"
                          "\t.word point,point.x,point.y\n"),
              (Records{"*10010000", "*10010000", "00000008", "00000000", "00000004"}));
    const auto listing = sandbox.lines("prog.lst");
    // The struct line's address column shows the size 8, and a member line shows its offset.
    EXPECT_EQ(listing[1], "    2 00000008         \tpoint\t.struct");
    EXPECT_EQ(listing[2], "    3 00000000         \tx:\t.word 0");
}

TEST_F(DirectivesTest, GlobalsAreAllocatedFromTheGlobalPointer) {
    // Each ".extern name,size" takes the next slot, counted from offset ffff8000 (-0x8000). a is
    // at ffff8000; b follows a's 4 bytes at ffff8004; c follows b's 8 bytes at ffff800c.
    EXPECT_EQ(dataRecords("\t.extern a,4\n\t.extern b,8\n\t.extern c,1\n\t.word a,b,c\n"),
              (Records{"*10010000", "ffff8000", "ffff8004", "ffff800c"}));
    // The listing gives b the address 0x10000004 while the word holds ffff8004 (-0x7ffc). The two
    // agree with a base of 0x10000004 + 0x7ffc = 0x10008000.
    EXPECT_EQ(sandbox.lines("prog.lst")[2], "    3 10000004 ffff8004\t\t.extern b,8");
}

TEST_F(DirectivesTest, ExternalNamesBecomeGlobalSymbolRecords) {
    // A .globl gives a G record with the address and the name. A name defined nowhere still gets
    // one, with address 0, and the assembly succeeds, as the signature shows.
    sandbox.assemble("main:\tjr $ra\n\t.globl main\n\t.globl nowhere\n");
    EXPECT_EQ(sandbox.lines("prog.obj"),
              (Records{"03e00008", "G00400000 main", "G00000000 nowhere"}));
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
}

TEST_F(DirectivesTest, DelayDirectiveChoosesTheDelaySlotVariants) {
    // Before .delay, "b x" is the single word 1000ffff, a branch to itself with offset -1. After
    // the directive, a Y record appears, "b y" gains a zero word after it, and "tail x" becomes
    // the jump 08100000 to 0x00400000 followed by another zero word.
    sandbox.assemble("x:\tb x\n\t.delay\ny:\tb y\n\ttail x\n");
    EXPECT_EQ(sandbox.lines("prog.obj"),
              (Records{"1000ffff", "Y", "1000ffff", "00000000", "08100000", "00000000"}));
    // Without the directive the delay-slot-only macro is undefined.
    sandbox.assemble("x:\ttail x\n");
    EXPECT_EQ(sandbox.lines("prog.log").back(),
              "line 1 undefined opcode or wrong number or type of operands at character 0 in "
              "field 2");
}

TEST_F(DirectivesTest, ErrorsOfDirectives) {
    const std::pair<const char*, const char*> cases[] = {
        {"\t.space -4\n", "line 2 .space requires a positive quantity."},
        {"\t.equ 5\n", "line 2 an equate needs a label on its line."},
        {"v:\n\t.equ 5\n", "line 3 an equate needs a label on its line."},
        {"\t.asciiz \"AB\n", "line 2 field 2 Syntax error at character 3 - expected: \""},
    };
    for (const auto& [source, message] : cases) {
        sandbox.assemble(std::string("\t.data\n") + source);
        EXPECT_EQ(sandbox.lines("prog.log").back(), message);
        EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
    }
}

} // namespace
