/*
 * Runs the macros of the rich architecture through a sandbox: li, la and move, plus the test
 * macros twice, tagged and again. It compares the object records they produce and the listing,
 * which shows each call followed by its expansions under the same line number. For refused or
 * runaway expansions it checks the log and prog.sig.
 */
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

using asmtest::AssemblerSandbox;
using Records = std::vector<std::string>;

namespace {

class MacroTest : public ::testing::Test {
protected:
    AssemblerSandbox sandbox{asmtest::richArchitecture().c_str()};
};

// li picks its shape from the value, as the cases show: ori for small positives, lui alone when
// the low half is zero, addi for small negatives, and lui then ori otherwise. For example, -70000
// is 0xFFFEEE90, so lui takes 0xfffe and ori takes 0xee90.
TEST_F(MacroTest, LoadImmediateShapes) {
    const std::pair<const char*, Records> cases[] = {
        {"5", {"34080005"}},                      // ori $t0,$0,0x05
        {"0x10000", {"3c080001"}},                // lui $t0,0x01
        {"-2", {"2008fffe"}},                     // addi $t0,$0,0xFFFE
        {"0x12345678", {"3c081234", "35085678"}}, // lui, ori
        {"-70000", {"3c08fffe", "3508ee90"}},
        {"'A", {"34080041"}},
        {"known", {"3408002a"}},
    };
    for (const auto& [value, expected] : cases) {
        // Each round reassembles the whole source in the same sandbox, so the listing read
        // afterwards belongs to the last case, known.
        sandbox.assemble(std::string("known\t.equ 42\n\tli $t0,") + value + "\n");
        EXPECT_EQ(sandbox.lines("prog.obj"), expected) << value;
    }
    const auto listing = sandbox.lines("prog.lst");
    ASSERT_EQ(listing.size(), 4u);
    // The call line keeps its line number but leaves address and code blank; the expansion below
    // it repeats number 2 and writes the value as 0x2A.
    EXPECT_EQ(listing[1], "    2                  \t\tli $t0,known");
    EXPECT_EQ(listing[2], "    2 00400000 3408002a\t\tori\t$t0,$0,0x2A");
}

TEST_F(MacroTest, LoadImmediateRefusesLocalAndLaterLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"\tli $t0,1f\n1:\tjr $ra\n", "Error local label in li macro. Cannot continue.\n"},
        {"\tli $t0,later\nlater:\tjr $ra\n",
         "Error undefined symbol in li macro. Cannot continue.\n"},
    };
    for (const auto& [source, stderrText] : cases) {
        const auto result = sandbox.assemble(source);
        // li refuses a local label and a label defined later: it prints to standard error, logs a
        // field 3 error and the run reads fail.
        EXPECT_NE(result.errorOutput.find(stderrText), std::string::npos);
        const auto log = sandbox.lines("prog.log");
        ASSERT_EQ(log.size(), 5u);
        EXPECT_EQ(log[4],
                  "line 1 undefined opcode or wrong number or type of operands at character "
                  "0 in field 3");
        EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
    }
}

TEST_F(MacroTest, LoadAddressIsAlwaysTwoInstructions) {
    // la always emits lui and ori, even for 4. The label later sits at 0x00400010, after the four
    // instructions of both la lines, so lui takes 0x0040 and ori takes 0x0010.
    sandbox.assemble("\tla $t0,4\n\tla $t1,later\nlater:\tjr $ra\n");
    EXPECT_EQ(sandbox.lines("prog.obj"),
              (Records{"3c080000", "35080004", "3c090040", "35290010", "03e00008"}));
}

TEST_F(MacroTest, ParametersAreReplacedTextually) {
    sandbox.assemble("\ttwice $t1,$t2\n\tmove $t1,$t2\n");
    EXPECT_EQ(sandbox.lines("prog.obj"), (Records{"014a4820", "01404821"}));
    const auto listing = sandbox.lines("prog.lst");
    // There are five lines: each call with its expansion, then one last line.
    ASSERT_EQ(listing.size(), 5u);
    EXPECT_EQ(listing[0], "    1                  \t\ttwice $t1,$t2");
    EXPECT_EQ(listing[1], "    1 00400000 014a4820\t\tadd $t1,$t2,$t2");
    EXPECT_EQ(listing[3], "    2 00400004 01404821\t\taddu $t1,$t2,$0 "); // the comment is dropped
}

TEST_F(MacroTest, LabelInABodyIsDefinedAtEachExpansion) {
    sandbox.assemble("\ttagged foo\nfoo:\tjr $ra\n\ttagged foo\n");
    // "lx" is replaced inside the label word as well.
    EXPECT_EQ(sandbox.lines("prog.obj"), (Records{"08100001", "03e00008", "08100001"}));
    const auto log = sandbox.lines("prog.log");
    ASSERT_EQ(log.size(), 5u);
    // Both expansions define foo_end, so the second draws a duplicate-label warning; a warning
    // leaves prog.sig as it is on success.
    EXPECT_EQ(log[4], "Warning, duplicate label:foo_end on line 3.");
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
}

TEST_F(MacroTest, SelfCallingMacroStopsWithAnError) {
    // The macro again calls itself; expansion stops with a logged error, and the process still
    // exits with 0.
    const auto result = sandbox.assemble("\tagain 1\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(sandbox.lines("prog.log").back(), "line 1 macro expansions nested too deeply.");
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
}

} // namespace
